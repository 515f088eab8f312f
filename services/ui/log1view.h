#pragma once
// The log1 viewer: the newest rows of the application log, each row in the
// colours of its event type, with a type filter.
#include "services/log/zephlog.h"

#include <QDialog>

class QComboBox;
class QTableWidget;

class TZeph_Log1View : public QDialog {
    Q_OBJECT
public:
    TZeph_Log1View(const TLog1set &set, const QList<TLog1Row> &rows, QWidget *parent = nullptr);

    QTableWidget *Grid;
    QComboBox *ComboTyp;  // "wszystkie" or one type

    // Rows shown for the type chosen (0: all).
    void ShowType(int te);

private:
    TLog1set m_set;
    QList<TLog1Row> m_rows;
};

// Log1View: reads the log and shows the viewer modally.
void ZephLog1View(TZeph_Log &log, QWidget *parent = nullptr);
