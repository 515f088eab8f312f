#pragma once
// The station's own log (the mini-log file beside the program or in the
// user folder): what this computer did and could not write to the
// database's log. Four logs of the newest 501 entries each.
#include "services/log/zephlog.h"

#include <QDialog>
#include <QStringList>

class QComboBox;
class QPushButton;
class QTableWidget;

class TZeph_MiniLogView : public QDialog {
    Q_OBJECT
public:
    // `names`: the four logs' names, log 1 first.
    TZeph_MiniLogView(TZeph_Log &log, const QStringList &names, QWidget *parent = nullptr);

    QComboBox *ComboLog;
    QTableWidget *Grid;
    QPushButton *BtnZapisz, *BtnZamknij;

    // Shows log `nr` (1–4).
    void ShowLog(int nr);
    // Writes the log shown as a text file; the file written, empty on failure.
    QString SaveAsText(const QString &file);

private:
    TZeph_Log &m_log;
};
