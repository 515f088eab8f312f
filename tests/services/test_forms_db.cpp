// The pickers and the SQL editor on a real database.
#include "formstest.h"

#include "services/dialogs/formsdata.h"
#include "services/ui/forms/pickerforms.h"
#include "services/ui/qtdialog.h"
#include "support/testdb.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTableWidget>
#include <QTest>

using formstest::Click;
using formstest::Find;
using formstest::WhenModal;

namespace {
// Dictionary numbers and user ids of these tests (the database is shared by
// the whole test program).
constexpr int kTyp = 41;

struct DictFixture : ::testing::Test {
    std::unique_ptr<TFibDatabase> db = testdb::Connect();
    TZephDictRequest req;
    int prasy = 0, tokarki = 0;

    void SetUp() override
    {
        // Both dictionaries are cleared first, so rows left by earlier tests (such as the added
        // Lakiernia) are gone: after SetUp, count(kTyp) is exactly 3 and count(42) is exactly 1.
        testdb::Exec(*db, "delete from zeph_dict where typ in (41, 42)");
        prasy = insert(kTyp, "Prasy", "PR", "hala A");
        tokarki = insert(kTyp, "Tokarki", "TK", "");
        insert(kTyp, "Spawalnia", "SP", "hala B");
        // An entry in a second dictionary, so the tests can check that listing, searching and
        // deleting in dictionary 41 never reach dictionary 42.
        insert(42, "Inny słownik", "X", "");
        // The request every test starts from points at dictionary 41 on this connection; req.db
        // borrows the pointer owned by db, so db must outlive every window built from req.
        req.typ = kTyp;
        req.title = QStringLiteral("Grupa stanowisk");
        req.c_name = QStringLiteral("Grupa");
        req.db = db.get();
    }
    // Returns the new row's id through "returning id". id_o defaults to 0; the two-level test
    // passes a parent entry's id here, which a request with master_id then lists.
    int insert(int typ, const char *fraza, const char *kod, const char *uwagi, int id_o = 0)
    {
        return testdb::Scalar(*db,
                              "insert into zeph_dict (typ, fraza, kod, uwagi, id_o) values (:t, :f, :k, :u, :o) returning id",
                              {typ, QString::fromUtf8(fraza), QString::fromUtf8(kod), QString::fromUtf8(uwagi), id_o})
            .toInt();
    }
    // Counts rows straight in the table rather than through the store, so tests check what was
    // really written or deleted.
    int count(int typ) { return testdb::Scalar(*db, "select count(*) from zeph_dict where typ = :t", {typ}).toInt(); }
};

// Collects column 0 of the rows that are not hidden, in grid order. Hidden rows count as filtered
// out, so the result is what the search leaves on screen, whatever rowCount says.
QStringList visibleRows(QTableWidget *g)
{
    QStringList out;
    for (int i = 0; i < g->rowCount(); ++i)
        if (!g->isRowHidden(i))
            out << g->item(i, 0)->text();
    return out;
}
}  // namespace

// Without master_edit the window lists only dictionary 41, sorted by phrase rather than by
// insertion order, uses c_name as the column header, and Enter in the search field accepts.
TEST_F(DictFixture, ListsOneDictionarySortedAndPicksBySearch)
{
    TZephDictStore store(db.get());
    TZephDictWindow w(&store, req);
    w.show();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Grupa stanowisk"));
    auto *grid = Find<QTableWidget>(&w, "Grid1");
    EXPECT_EQ(visibleRows(grid), (QStringList{"Prasy", "Spawalnia", "Tokarki"}));
    EXPECT_EQ(grid->horizontalHeaderItem(0)->text(), QStringLiteral("Grupa"));
    // Column 1 stays hidden because req.c_k_name was left empty.
    EXPECT_TRUE(grid->isColumnHidden(1));  // no code caption given
    // master_edit off: no editing buttons, and editing does nothing
    EXPECT_FALSE(Find<QPushButton>(&w, "BtnDodaj")->isVisibleTo(&w));
    // The edit hook fails the test if it is ever reached, so addEntry() here proves that editing
    // is refused before the editor is called.
    w.EditEntry = [](TDictEntry &) { ADD_FAILURE() << "editing without master_edit"; return false; };
    w.addEntry();

    // "TOK" matches "Tokarki" regardless of case, leaving one row.
    QTest::keyClicks(Find<QLineEdit>(&w, "EditSzukaj"), QStringLiteral("TOK"));
    EXPECT_EQ(visibleRows(grid), QStringList{"Tokarki"});
    // Enter in the search field accepts with the visible row; Result() then carries its id, phrase
    // and code.
    QTest::keyClick(Find<QLineEdit>(&w, "EditSzukaj"), Qt::Key_Return);  // Enter picks
    EXPECT_EQ(w.result(), QDialog::Accepted);
    EXPECT_EQ(w.Result().id, tokarki);
    EXPECT_EQ(w.Result().fraza, QStringLiteral("Tokarki"));
    EXPECT_EQ(w.Result().kod, QStringLiteral("TK"));
}

// WhenModal queues what the user does in the modal window that the next DictWindow call opens, so
// the facade can be driven without a person.
TEST_F(DictFixture, PickAndCancelThroughTheFacade)
{
    TQtDialog dlg;
    WhenModal([](QDialog *d) {
        auto *g = Find<QTableWidget>(d, "Grid1");
        // Row 0 is Prasy because the list is sorted by phrase.
        g->selectRow(0);
        Click(d, "BtnOK");
    });
    const TZephDictResult r = dlg.DictWindow(req);
    EXPECT_EQ(r.id, prasy);
    EXPECT_EQ(r.fraza, QStringLiteral("Prasy"));
    EXPECT_EQ(r.kod, QStringLiteral("PR"));

    // Escape cancels: the result has id 0 and an empty phrase, which is how a caller sees that
    // nothing was picked.
    WhenModal([](QDialog *d) { QTest::keyClick(d, Qt::Key_Escape); });
    const TZephDictResult c = dlg.DictWindow(req);
    EXPECT_EQ(c.id, 0);
    EXPECT_TRUE(c.fraza.isEmpty());

    // a search that finds nothing leaves nothing to pick
    WhenModal([](QDialog *d) {
        QTest::keyClicks(Find<QLineEdit>(d, "EditSzukaj"), QStringLiteral("brak takiej"));
        Click(d, "BtnOK");
        // With no visible row, OK leaves the dialog open; only Anuluj closes it, so DictWindow
        // returns id 0.
        EXPECT_TRUE(d->isVisible());
        Click(d, "BtnAnuluj");
    });
    EXPECT_EQ(dlg.DictWindow(req).id, 0);
}

TEST_F(DictFixture, AddChangeAndDeleteWithMasterEdit)
{
    req.master_edit = true;
    req.c_k_name = QStringLiteral("Kod");
    TZephDictStore store(db.get());
    TZephDictWindow w(&store, req);
    EXPECT_TRUE(Find<QPushButton>(&w, "BtnDodaj")->isVisibleTo(&w));
    auto *grid = Find<QTableWidget>(&w, "Grid1");

    // The search text is typed first because the editor is offered it as the new entry's phrase.
    QTest::keyClicks(Find<QLineEdit>(&w, "EditSzukaj"), QStringLiteral("Lakiernia"));
    w.EditEntry = [](TDictEntry &e) {
        EXPECT_EQ(e.fraza, QStringLiteral("Lakiernia"));  // the search text is offered
        e.kod = QStringLiteral("LK");
        return true;
    };
    w.addEntry();
    // Three entries from SetUp plus Lakiernia make 4.
    EXPECT_EQ(count(kTyp), 4);
    EXPECT_EQ(testdb::Scalar(*db, "select kod from zeph_dict where typ = 41 and fraza = 'Lakiernia'").toString(),
              QStringLiteral("LK"));
    // After adding, the grid selects the new row, which is why the following editEntry() renames
    // Lakiernia and not another entry.
    EXPECT_EQ(grid->item(grid->currentRow(), 0)->text(), QStringLiteral("Lakiernia"));  // the new entry is selected

    w.EditEntry = [](TDictEntry &e) {
        e.fraza = QStringLiteral("Lakiernia proszkowa");
        return true;
    };
    w.editEntry();
    EXPECT_EQ(testdb::Scalar(*db, "select count(*) from zeph_dict where fraza = 'Lakiernia proszkowa'").toInt(), 1);

    // The window's own question: Enter, where the user's Enter goes, keeps the entry.
    WhenModal([](QDialog *d) { QTest::keyClick(d->focusWidget() ? d->focusWidget() : d, Qt::Key_Return); });
    w.deleteEntry();
    EXPECT_EQ(count(kTyp), 4);

    QString asked;
    // The Confirm hook replaces the question; returning false refuses the delete, and the recorded
    // text shows the entry's phrase in bold.
    w.Confirm = [&](const QString &q) {
        asked = q;
        return false;
    };
    w.deleteEntry();
    EXPECT_EQ(count(kTyp), 4);  // refused
    EXPECT_EQ(asked, QStringLiteral("Czy usunąć wpis <b>Lakiernia proszkowa</b> ?"));
    w.Confirm = [](const QString &) { return true; };
    // An entry a registered column still holds is kept, and the window says
    // why; free again, it goes.
    const int lakiernia =
        testdb::Scalar(*db, "select id from zeph_dict where typ = 41 and fraza = 'Lakiernia proszkowa'").toInt();
    // Registers stanowiska.id_g as a column holding dictionary 41 ids. With two stations pointing
    // at the entry, delete is refused and LabelInfo reports the count of 2.
    RegisterDictReference({kTyp, QStringLiteral("stanowiska"), QStringLiteral("id_g"), QStringLiteral("stanowiska")});
    for (const char *name : {"Piec 1", "Piec 2"})
        testdb::Exec(*db, "insert into stanowiska (nazwa, zmian, id_g) values (:n, 1, :g)", {QString::fromUtf8(name), lakiernia});
    w.deleteEntry();
    EXPECT_EQ(count(kTyp), 4);
    EXPECT_EQ(Find<QLabel>(&w, "LabelInfo")->text(),
              QStringLiteral("Nie można usunąć wpisu: wpis jest przypisany (stanowiska: 2); najpierw przypisz im inny "
                             "wpis albo żaden"));
    // Once no station refers to the entry it can go: 4 becomes 3, while dictionary 42 still has
    // its single row.
    testdb::Exec(*db, "update stanowiska set id_g = 0");
    w.deleteEntry();
    EXPECT_EQ(count(kTyp), 3);
    EXPECT_EQ(count(42), 1);  // other dictionaries untouched

    // an empty phrase is refused by the entry editor
    TZephDictEntryDialog e(req, TDictEntry());
    Click(&e, "BtnOK");
    EXPECT_EQ(e.result(), QDialog::Rejected);
    EXPECT_EQ(Find<QLabel>(&e, "LabelInfo")->text(), QStringLiteral("Fraza nie może być pusta"));
}

TEST_F(DictFixture, TwoLevelOldTableAndProgramSelect)
{
    const int child = insert(kTyp, "Prasa 100t", "P1", "", prasy);
    TZephDictStore store(db.get());
    TZephDictRequest two = req;
    // With master_id set to Prasy, only entries whose id_o is Prasy are listed: the child alone,
    // not Prasy itself or its siblings.
    two.master_id = prasy;
    const auto rows = store.List(two);
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].id, child);
    TZephDictWindow w(&store, two);
    Click(&w, "BtnOK");
    EXPECT_EQ(w.Result().id, child);
    // fraza2 carries the parent's phrase for a child entry.
    EXPECT_EQ(w.Result().fraza2, QStringLiteral("Prasy"));

    // Clears dictionary 41 in the old table so the single row listed after Add is exact.
    testdb::Exec(*db, "delete from slownik where typ = 41");
    TZephDictRequest old = req;
    old.old_table = true;
    old.master_edit = true;
    // With old_table set, Add writes to slownik instead of zeph_dict and returns the new id.
    const int id = store.Add(old, {0, QStringLiteral("Stary wpis"), QString(), QString(), 0});
    EXPECT_EQ(testdb::Scalar(*db, "select fraza from slownik where id = :id", {id}).toString(), QStringLiteral("Stary wpis"));
    EXPECT_EQ(store.List(old).size(), 1);

    TZephDictRequest sel = req;
    // A program-supplied select with aliased columns; fkFname and ffFname say which of its columns
    // give the id and the phrase.
    sel.sql = QStringLiteral("select id as nr, fraza as nazwa from zeph_dict where typ = 42");
    sel.fkFname = QStringLiteral("nr");
    sel.ffFname = QStringLiteral("nazwa");
    const auto s = store.List(sel);
    ASSERT_EQ(s.size(), 1);
    EXPECT_EQ(s[0].fraza, QStringLiteral("Inny słownik"));
    // A statement that is not a select throws EFibError, and count(42) still being 1 shows that
    // nothing was deleted.
    sel.sql = QStringLiteral("delete from zeph_dict");
    EXPECT_THROW(store.List(sel), EFibError);
    EXPECT_EQ(count(42), 1);
}

TEST(UserPicker, SearchAsYouTypeOnTheUserTable)
{
    auto db = testdb::Connect();
    // Ids 9001 to 9010 are reserved for this test in the shared user table; clearing the range
    // first makes the three inserts repeatable.
    testdb::Exec(*db, "delete from zeph_users where id between 9001 and 9010");
    const char *users[][4] = {{"Kowalski", "Jan", "Mistrz", "Produkcja"},
                              {"Nowak", "Anna", "Operator", "Tłocznia"},
                              {"Żak", "Łukasz", "Kierownik", "Jakość"}};
    for (int i = 0; i < 3; ++i)
        testdb::Exec(*db, "insert into zeph_users (id, nazwisko, imie, funkcja, wydzial) values (:i, :n, :m, :f, :w)",
                     {9001 + i, QString::fromUtf8(users[i][0]), QString::fromUtf8(users[i][1]),
                      QString::fromUtf8(users[i][2]), QString::fromUtf8(users[i][3])});
    TFibUserListProvider provider(db.get());
    // A where condition limiting the provider to the test rows, so other users in the shared
    // database do not change counts or order.
    const QString only = QStringLiteral("id between 9001 and 9010");
    ASSERT_EQ(provider.Users(only).size(), 3);

    // The fourth argument is a second condition that applies when CheckBox1 is checked, with the
    // fifth as its caption; q below checks it and sees only Nowak.
    TZephUserPicker p(&provider, "Wybierz osobę", only, QStringLiteral("id = 9002"), QStringLiteral("tylko operatorzy"), false);
    p.show();
    auto *grid = Find<QTableWidget>(&p, "Grid1");
    QStringList headers;
    for (int c = 0; c < grid->columnCount(); ++c)
        headers << grid->horizontalHeaderItem(c)->text();
    EXPECT_EQ(headers, (QStringList{"Nazwisko", "Imię", "Funkcja", "Wydział"}));
    EXPECT_EQ(visibleRows(grid), (QStringList{"Kowalski", "Nowak", "Żak"}));
    auto *search = Find<QLineEdit>(&p, "EditSzukaj");
    // "lukasz" finds "Łukasz": the search ignores case and Polish diacritics.
    QTest::keyClicks(search, QStringLiteral("lukasz"));  // diacritics and case ignored
    EXPECT_EQ(visibleRows(grid), QStringList{"Żak"});
    search->clear();
    // "o" keeps all three rows because the search covers more than the surname; Żak matches
    // through "Kierownik".
    QTest::keyClicks(search, QStringLiteral("o"));
    EXPECT_EQ(visibleRows(grid), (QStringList{"Kowalski", "Nowak", "Żak"}));
    // Down in the search field moves the current row from Kowalski to Nowak, so Enter picks id
    // 9002.
    QTest::keyClick(search, Qt::Key_Down);  // arrows move in the list
    QTest::keyClick(search, Qt::Key_Return);
    EXPECT_EQ(p.result(), QDialog::Accepted);
    EXPECT_EQ(p.Result().id, 9002);
    EXPECT_EQ(p.Result().t1, QStringLiteral("Nowak"));
    EXPECT_EQ(p.Result().t2, QStringLiteral("Anna"));
    // t3 is compared as exact text, doubled space included.
    EXPECT_EQ(p.Result().t3, QStringLiteral("Nowak Anna  Operator Tłocznia"));

    TZephUserPicker q(&provider, "Wybierz", only, QStringLiteral("id = 9002"), QStringLiteral("tylko operatorzy"), false);
    Find<QCheckBox>(&q, "CheckBox1")->setChecked(true);  // the second condition
    EXPECT_EQ(visibleRows(Find<QTableWidget>(&q, "Grid1")), QStringList{"Nowak"});

    TQtDialog dlg;
    // DefaultDatabase is set because UserPick is given no provider here; cancelling returns id 0.
    dlg.DefaultDatabase = db.get();
    WhenModal([](QDialog *d) { Click(d, "BtnAnuluj"); });
    EXPECT_EQ(dlg.UserPick(nullptr, "Wybierz", only, "", "", false).id, 0);
}

// SqlIsSingleSelect accepts one select or with query, allowing comments, a trailing semicolon and
// a semicolon inside a string; it rejects a second statement, other verbs, a select that appears
// only in a comment, an unclosed quote and empty text.
TEST(SqlEditor, OnlyASingleSelectRuns)
{
    const struct {
        const char *sql;
        bool ok;
    } cases[] = {
        {"select 1 from rdb$database", true},
        {"  -- komentarz\n SELECT * from zeph_dict;  ", true},
        {"/* x */ with a as (select 1 x from rdb$database) select * from a", true},
        {"select ';' from rdb$database", true},
        {"select 1 from rdb$database; delete from zeph_dict", false},
        {"delete from zeph_dict", false},
        {"/* select */ update zeph_dict set fraza = ''", false},
        {"execute block as begin end", false},
        {"select 'abc from rdb$database", false},
        {"", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(SqlIsSingleSelect(QString::fromUtf8(c.sql)), c.ok) << c.sql;

    auto db = testdb::Connect();
    testdb::Exec(*db, "delete from zeph_dict where typ = 43");
    for (int i = 0; i < 5; ++i)
        testdb::Exec(*db, "insert into zeph_dict (typ, fraza) values (43, :f)", {QStringLiteral("w%1").arg(i)});
    // A limit of 3 on five matching rows returns 3 rows with truncated set; column names come back
    // in upper case.
    const TSqlRows r = RunReadOnlySelect(db.get(), "select fraza, typ from zeph_dict where typ = 43 order by fraza", 3);
    EXPECT_EQ(r.columns, (QStringList{"FRAZA", "TYP"}));
    EXPECT_EQ(r.rows.size(), 3);
    EXPECT_TRUE(r.truncated);
    EXPECT_THROW(RunReadOnlySelect(db.get(), "delete from zeph_dict where typ = 43"), EFibError);

    // The editor runs the memo text on Wykonaj: five rows fill the grid and are counted in
    // LabelInfo, a non-select is refused with a message, a bad table gives a non-empty error, and
    // the final count shows the delete never ran.
    TZephSQLEditor ed(db.get());
    auto *memo = Find<QPlainTextEdit>(&ed, "MemoSQL");
    memo->setPlainText(QStringLiteral("select fraza from zeph_dict where typ = 43 order by fraza"));
    Click(&ed, "BtnWykonaj");
    auto *grid = Find<QTableWidget>(&ed, "Grid1");
    EXPECT_EQ(grid->rowCount(), 5);
    EXPECT_EQ(grid->item(4, 0)->text(), QStringLiteral("w4"));
    EXPECT_EQ(Find<QLabel>(&ed, "LabelInfo")->text(), QStringLiteral("Wierszy: 5"));
    memo->setPlainText(QStringLiteral("delete from zeph_dict where typ = 43"));
    Click(&ed, "BtnWykonaj");
    EXPECT_EQ(Find<QLabel>(&ed, "LabelInfo")->text(), QStringLiteral("Dozwolone jest tylko zapytanie SELECT"));
    memo->setPlainText(QStringLiteral("select * from no_such_table"));
    Click(&ed, "BtnWykonaj");
    EXPECT_FALSE(Find<QLabel>(&ed, "LabelInfo")->text().isEmpty());
    EXPECT_EQ(testdb::Scalar(*db, "select count(*) from zeph_dict where typ = 43").toInt(), 5);
}
