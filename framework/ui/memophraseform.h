#pragma once
// The memo-phrase window: the phrases of one dictionary on the left, the
// chosen one's text on the right; pick one, or (when editing is allowed)
// add, change and delete them.
#include "framework/memophrases.h"

#include <QDialog>

class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class TZeph_Dialog;

class TZeph_MemoPhraseForm : public QDialog {
    Q_OBJECT
public:
    // `ed`: entries may be changed; `sel`: a phrase may be chosen (false: only
    // kept up); `stx`: the caller's current text, offered for a new phrase.
    TZeph_MemoPhraseForm(TMemoPhraseStore &store, TZeph_Dialog *dialog, int typ, const QString &wname, bool ed,
                         bool sel, const QString &stx, QWidget *parent = nullptr);

    QListWidget *List1;
    QLineEdit *EditFraza;
    QPlainTextEdit *Memo1;
    QPushButton *BtnWybierz, *BtnDodaj, *BtnZapisz, *BtnUsun, *BtnAnuluj;
    int Chosen = 0;

    void Reload(int selectId = 0);

private:
    void showCurrent();
    int currentId() const;
    void add();
    void save();
    void remove();
    bool guarded(const std::function<void()> &fn);

    TMemoPhraseStore &m_store;
    TZeph_Dialog *D;
    int m_typ;
    bool m_ed;
    QString m_stx;
    QList<TMemoPhrase> m_rows;
};
