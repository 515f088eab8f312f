#pragma once
// The user administration screen: the accounts of zeph_users, adding,
// editing and blocking them, and the screen that remembers the password of
// the automatic login.
//
// The program installs both as screens of its login object once at start:
//   InstallUserScreens(usr, X.D, X.DIC);   // usr.UsersList("Lista użytkownikow", true) then opens it
#include "users/useraccounts.h"
#include "users/zephusr.h"

#include <QDialog>
#include <QList>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class TFibDatabase;
class TRememberedPasswordStore;
class TRichLabel;
class TZeph_DICTIONARY;
class TZeph_Dialog;

// One account: names, department, status, profile, permissions, the two
// passwords (typed twice, never shown) and the contact lines.
class TZephUserEditDialog : public QDialog {
    Q_OBJECT
public:
    TZephUserEditDialog(const TZephUsersListParams &p, const TUserAccount &a, const QStringList &departments,
                        TZeph_Dialog *dialog, QWidget *parent = nullptr);

    TUserAccount account() const;
    TPasswordChange passChange() const;
    TPasswordChange passaChange() const;
    // Checks the entries first; stays open with a message when they are not right.
    void accept() override;

private:
    struct PassRow {
        QLineEdit *a, *b;
        QCheckBox *clear;
        QLabel *state;
    };
    PassRow passRow(const QString &name, bool stored, class QGridLayout *g, int row);
    TPasswordChange change(const PassRow &r) const;
    QString entry(const QLineEdit *e) const;
    void profileChanged();
    // A profile chosen by the user: its usual rights are offered (asked, never set silently).
    void offerProfileRights();

    const TZephUsersListParams &m_p;
    TUserAccount m_a;
    TZeph_Dialog *m_dialog;
    QLineEdit *m_nazwisko, *m_imie, *m_funkcja, *m_k1, *m_k2;
    QComboBox *m_wydzial, *m_status, *m_profil;
    QLabel *m_profilNote;
    QList<QCheckBox *> m_u;  // 1..30 at index n - 1
    PassRow m_pass{}, m_passa{};
};

// The list of accounts with "Dodaj", "Edytuj", "Zablokuj"/"Odblokuj".
class TZephUsersAdmin : public QDialog {
    Q_OBJECT
public:
    TZephUsersAdmin(TUserAccounts *store, const TZephUsersListParams &p, TZeph_Dialog *dialog,
                    QWidget *parent = nullptr);
    int exec() override;

    void reload(int selectId = 0);
    void addAccount();
    void editAccount();
    void blockAccount();  // blocks the selected account, or makes a blocked one active again
    int currentId() const;
    const QList<TUserAccount> &accounts() const { return m_rows; }

private:
    bool edit(TUserAccount a);
    void failed(const QString &what, const QString &error);
    void selectionChanged();
    QString profileName(int profil) const;

    TUserAccounts *m_store;
    TZephUsersListParams m_p;
    TZeph_Dialog *m_dialog;
    QList<TUserAccount> m_rows;
    QTableWidget *m_grid;
    TRichLabel *m_info;
    QPushButton *m_add, *m_edit, *m_block, *m_close;
};

// Remembers the password of the automatic login in `store` (typed twice,
// never shown); "Usuń" forgets it.
class TZephAutoLoginForm : public QDialog {
    Q_OBJECT
public:
    TZephAutoLoginForm(bool autologowanie, TRememberedPasswordStore *store, TZeph_Dialog *dialog,
                       QWidget *parent = nullptr);
    void accept() override;
    void forget();

private:
    TRememberedPasswordStore *m_store;
    TZeph_Dialog *m_dialog;
    QLineEdit *m_a, *m_b;
};

// Makes the two screens those of `usr`: UsersListScreen (on `db`, by default
// the main database) and AutoLoginScreen, both asking through `dialog`; fills
// DictionaryTexts from the dictionary object `dic` when it is not set. The
// administration opens only for a logged-in user with permission 1 or the
// Administrator profile.
void InstallUserScreens(TZeph_Usr &usr, TZeph_Dialog *dialog, TZeph_DICTIONARY *dic, TFibDatabase *db = nullptr);
