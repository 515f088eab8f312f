#pragma once
// The short-list picker: one entry of a short list (stop reasons, defect
// categories, assessment items, check-list items).
//
//   InstallListPicker(*K_DB());     // once at start: TK_DB::GetFromSLlist then shows it
//   QString s = TListaSl::Pick(entries, this);   // empty when nothing was chosen
#include <QDialog>
#include <QStringList>

class QListWidget;
class QPushButton;
class TK_DB;

class TListaSl : public QDialog {
    Q_OBJECT
public:
    explicit TListaSl(QWidget *parent = nullptr);

    QString sn;  // the chosen entry, empty when nothing was chosen

    void SetEntries(const QStringList &entries);
    void XiButton1Click();  // "OK": the selected entry (empty without a selection)
    void XiButton2Click();  // "Anuluj"
    int exec() override;

    static QString Pick(const QStringList &entries, QWidget *parent = nullptr);

private:
    QListWidget *ListBox1;
    QPushButton *XiButton1, *XiButton2;
};

// Makes TListaSl the picker of `db` (TK_DB::ListPicker).
void InstallListPicker(TK_DB &db);
