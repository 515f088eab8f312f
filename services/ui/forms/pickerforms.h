#pragma once
// User picker, dictionary window and the read-only SQL editor.
#include "services/dialogs/formsdata.h"
#include "services/ui/forms/formsbase.h"

#include <functional>

class QLineEdit;
class QLabel;
class QCheckBox;
class QTableWidget;
class QPlainTextEdit;
class QPushButton;
class TFibDatabase;

// Picks a person from zeph_users; the search box filters as you type.
class TZephUserPicker : public TZephForm {
    Q_OBJECT
public:
    TZephUserPicker(TUserListProvider *provider, const QString &caption, const QString &sql0, const QString &sql1,
                    const QString &checkName, bool check, QWidget *parent = nullptr);
    TZephUserPick Result() const { return m_result; }
    void accept() override;
    void reload();

protected:
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void applyFilter();
    TUserListProvider *m_provider;
    QString m_sql0, m_sql1;
    QList<TUserRow> m_rows;
    QLineEdit *m_search;
    QCheckBox *m_check = nullptr;
    QTableWidget *m_grid;
    QLabel *m_info;
    TZephUserPick m_result;
};

// Entry editor of the dictionary window.
class TZephDictEntryDialog : public TZephForm {
    Q_OBJECT
public:
    TZephDictEntryDialog(const TZephDictRequest &r, const TDictEntry &e, QWidget *parent = nullptr);
    TDictEntry entry() const;
    void accept() override;

private:
    TDictEntry m_entry;
    QLineEdit *m_fraza, *m_kod = nullptr, *m_uwagi = nullptr;
    QLabel *m_note;
};

// One dictionary: list, search, add, change and delete (with master_edit),
// pick. Returns id, phrase and code; id 0 = nothing chosen.
class TZephDictWindow : public TZephForm {
    Q_OBJECT
public:
    TZephDictWindow(TZephDictStore *store, const TZephDictRequest &r, QWidget *parent = nullptr);
    TZephDictResult Result() const { return m_result; }
    void accept() override;
    void reload(int selectId = 0);
    void addEntry();
    void editEntry();
    void deleteEntry();

    // Questions and entry editing, replaceable in tests.
    std::function<bool(const QString &question)> Confirm;
    std::function<bool(TDictEntry &e)> EditEntry;

protected:
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    int currentIndex() const;  // index into m_rows, -1 none
    void applyFilter();
    void showError(const QString &what, const QString &error);
    TZephDictStore *m_store;
    TZephDictRequest m_req;
    QList<TDictEntry> m_rows;
    QLineEdit *m_search;
    QTableWidget *m_grid;
    QLabel *m_info;
    TZephDictResult m_result;
};

// Runs one select typed by the user and shows its rows; nothing else runs.
class TZephSQLEditor : public TZephForm {
    Q_OBJECT
public:
    explicit TZephSQLEditor(TFibDatabase *db, QWidget *parent = nullptr);
    void run();
    QPlainTextEdit *memo() const { return m_sql; }

protected:
    void keyPressEvent(QKeyEvent *e) override;

private:
    TFibDatabase *m_db;
    QPlainTextEdit *m_sql;
    QTableWidget *m_grid;
    QLabel *m_info;
};
