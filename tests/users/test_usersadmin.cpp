// The user administration screen on this run's database: what it stores is
// what the login of TZeph_Usr reads.
#include "app/polaczenia.h"
#include "framework/ui/gridmenuitems.h"
#include "services/config/xdorskplus.h"
#include "services/formstest.h"
#include "support/testdb.h"
#include "users/passhash.h"
#include "users/passwordstore.h"
#include "users/ui/usersadmin.h"
#include "users/useraccounts.h"
#include "users/zephusr.h"
#include "support/gallery.h"
#include "support/gridmenutest.h"

#include <QCheckBox>
#include <QComboBox>
#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <gtest/gtest.h>

using formstest::Click;
using formstest::Find;

namespace {

// Only the surname varies between accounts. Profile 2 is a stored profile index counted from 0,
// which the fixture's names make Operator, not Administrator.
TUserAccount account(const QString &nazwisko)
{
    TUserAccount a;
    a.nazwisko = nazwisko;
    a.imie = QStringLiteral("Jan");
    a.profil = 2;
    return a;
}

// What the editor of one account is told to do (null texts are left as they are).
struct Entry {
    // A null QString leaves its box as it is. An empty but non-null text, as in the "no surname"
    // case, is typed in.
    QString nazwisko = {}, funkcja = {}, wydzial = {};
    // Both boxes are always written, so an Entry without a password empties them. For an existing
    // account that means the stored password is kept.
    QString pass = {}, pass2 = {};  // typed into the first password's two boxes
    int profil = -1;      // combo index; -1 leaves it
    // Maps a right number to the wanted state of box CheckU<n>. Numbers not listed keep what the
    // editor showed.
    std::map<int, bool> ticks = {};
    // Picks the status combo's second item, which the tests use to block the account.
    bool block = false;
};

class UsersAdmin : public ::testing::Test {
protected:
    UsersAdmin()
    {
        auto d = std::make_unique<TScriptedDialog>();
        dlg = d.get();
        // X takes ownership of the scripted dialog; dlg keeps a plain pointer for feeding answers
        // and reading the calls made.
        X.SetDialog(std::move(d));
        PolaczLogowanie(X, usr);
        X.CFG.DB.TOOLIBQ = f.q.get();
        const char *names[] = {"Administrator", "Szef", "Operator", "Analityk", "Audytor"};
        // p_names counts from 1, so the editor's profile index 0 is Administrator at p_names[1]. A
        // stored profil of 2 therefore shows as Operator.
        for (int i = 0; i < 5; ++i)
            usr.uset.p_names[size_t(i + 1)] = QString::fromUtf8(names[i]);
        usr.uset.p_max = 5;
        // 19 is also the zeph_dict type whose rows are rewritten below and offered as departments
        // in the editor.
        usr.uset.w_sl = 19;
        // Registers the rights this program uses: 1, 2, 3 and 5. The last argument marks a
        // restriction, which the editor labels "[ograniczenie]" and a new account starts with
        // ticked.
        usr.AddU(1, QStringLiteral("dodawanie i edycja stanowisk, edycja słowników"), false);
        usr.AddU(2, QStringLiteral("dodawanie kart kontrolnych "), false);
        usr.AddU(3, QStringLiteral("dodawanie kart kontrolnych tylko +/- 1 dzień "), true);
        usr.AddU(5, QStringLiteral("edycja kart kontrolnych o statusie „realizowane”"), true);
        usr.wyloguj();
        // With the screen routine replaced, UsersList opens nothing and only keeps the parameters
        // it would pass. The admin screen is then built straight from params.
        usr.UsersListScreen = [this](const TZephUsersListParams &p) {
            params = p;
            return 0;
        };
        usr.UsersList(QStringLiteral("Lista użytkownikow"), true);
        // Each test starts with no accounts and exactly two departments.
        testdb::Exec(*f.db, "delete from zeph_users");
        testdb::Exec(*f.db, "delete from zeph_dict where typ = 19");
        testdb::Exec(*f.db, "insert into zeph_dict (typ, fraza) values (19, 'Tłocznia')");
        testdb::Exec(*f.db, "insert into zeph_dict (typ, fraza) values (19, 'Lakiernia')");
        // The screen reads and writes accounts through store, which uses the fixture's connection,
        // so the test's SQL checks see its changes.
        admin = std::make_unique<TZephUsersAdmin>(&store, params, dlg);
        admin->show();
    }

    // Opens the editor with `button` and fills it as `e` says, then "OK"
    // (and "Anuluj" when the editor refuses to close). True when it closed on "OK".
    bool runEditor(const char *button, const Entry &e, TZephUserEditDialog **seen = nullptr)
    {
        bool closed = false;
        // The handler is set before the click below, which opens the editor modally. It fills the
        // editor, and closed is set inside the handler before that click returns.
        formstest::WhenModal([&](QDialog *d) {
            if (seen)
                *seen = qobject_cast<TZephUserEditDialog *>(d);
            if (!e.nazwisko.isNull())
                Find<QLineEdit>(d, "EditNazwisko")->setText(e.nazwisko);
            if (!e.funkcja.isNull())
                Find<QLineEdit>(d, "EditFunkcja")->setText(e.funkcja);
            if (!e.wydzial.isNull())
                Find<QComboBox>(d, "ComboWydzial")->setCurrentText(e.wydzial);
            Find<QLineEdit>(d, "EditPass")->setText(e.pass);
            Find<QLineEdit>(d, "EditPass2")->setText(e.pass2);
            if (e.profil >= 0)
                Find<QComboBox>(d, "ComboProfil")->setCurrentIndex(e.profil);
            for (auto [n, on] : e.ticks)
                Find<QCheckBox>(d, QStringLiteral("CheckU%1").arg(n).toUtf8().constData())->setChecked(on);
            if (e.block)
                Find<QComboBox>(d, "ComboStatus")->setCurrentIndex(1);
            Click(d, "BtnOK");
            // An entry that is refused leaves the editor open after OK. Anuluj then closes it, so
            // the opening click can return and the test goes on.
            closed = !d->isVisible();
            if (!closed)
                Click(d, "BtnAnuluj");
        });
        Click(admin.get(), button);
        return closed;
    }

    void select(int id)
    {
        // Rereads the list and makes account id the current row, which Edytuj and Zablokuj act on.
        admin->reload(id);
        ASSERT_EQ(admin->currentId(), id);
    }
    // The highest id, which is the account's own id when a test has made only one.
    int onlyId() { return testdb::Scalar(*f.db, "select max(id) from zeph_users").toInt(); }
    QString col(int id, const char *c)
    {
        // The column name is pasted into the SQL text, while the id is a bound parameter.
        return testdb::Scalar(*f.db, QStringLiteral("select %1 from zeph_users where id = :id").arg(c), {id}).toString();
    }
    bool login(const QString &pass)
    {
        // Logging out first makes each check a fresh login by password alone.
        usr.wyloguj();
        return usr.logowanie_s(pass);
    }

    // Order matters: usr needs X.CFG and f.fib, and store needs f.db, so both are built after
    // those members.
    DbFixture f;
    TXDorskPlus X;
    TScriptedDialog *dlg = nullptr;
    TZeph_Usr usr{X.CFG, f.fib};
    TZephUsersListParams params;
    TUserAccounts store{f.db.get()};
    std::unique_ptr<TZephUsersAdmin> admin;
};

}  // namespace

TEST_F(UsersAdmin, NewAccountIsStoredHashedAndLogsInWithItsRights)
{
    EXPECT_EQ(admin->windowTitle(), QStringLiteral("Lista użytkownikow"));
    TZephUserEditDialog *ed = nullptr;
    // Profile index 2 is Operator. Right 2 is ticked, and restriction 3 is cleared, although a new
    // account starts with it.
    ASSERT_TRUE(runEditor("BtnDodaj",
                          {.nazwisko = "Nowak",
                           .funkcja = "operator prasy",
                           .wydzial = QStringLiteral("Tłocznia"),
                           .pass = "Tajne 12",
                           .pass2 = "Tajne 12",
                           .profil = 2,
                           .ticks = {{2, true}, {3, false}}},
                          &ed));
    // The fixture emptied zeph_users, so the highest id belongs to the account just made.
    const int id = onlyId();
    ASSERT_GT(id, 0);
    // The stored value is a hash and holds no case-insensitive trace of the typed text.
    EXPECT_TRUE(passhash::IsHash(col(id, "pass")));
    EXPECT_FALSE(col(id, "pass").contains("Tajne", Qt::CaseInsensitive));
    EXPECT_EQ(col(id, "profil"), "2");
    EXPECT_EQ(col(id, "profiln"), "Operator");
    EXPECT_EQ(col(id, "wydzial"), QStringLiteral("Tłocznia"));

    // The list shows the account; the password logs in without regard to case.
    auto *grid = Find<QTableWidget>(admin.get(), "Grid1");
    ASSERT_EQ(grid->rowCount(), 1);
    QStringList row;
    for (int c = 0; c < grid->columnCount(); ++c)
        row << grid->item(0, c)->text();
    // Surname, first name, function, department, status and profile name. The first name is empty
    // because the Entry typed none.
    EXPECT_EQ(row, (QStringList{"Nowak", "", "operator prasy", QStringLiteral("Tłocznia"), "aktywne", "Operator"}));
    ASSERT_TRUE(login("tajne 12"));
    EXPECT_EQ(usr.CU.id, id);
    EXPECT_TRUE(usr.TUNR(2));
    EXPECT_FALSE(usr.TUNR(3)) << "restriction cleared in the editor";
    EXPECT_TRUE(usr.TUNR(5)) << "a new account starts restricted";
    EXPECT_FALSE(usr.TUNR(1));
}

// The list of accounts has the data grids' menu; the export is the list as
// it shows, the blocked account and the profile names included.
TEST_F(UsersAdmin, TheListHasTheGridMenu)
{
    gridmenu::Install();
    // Rows are inserted straight into the table. Status 1 is the blocked account, and profiles 1
    // and 2 must show as names in the list.
    for (const char *sql : {"insert into zeph_users (nazwisko, imie, funkcja, wydzial, status, profil) values "
                            "('Nowak', 'Piotr', 'mistrz', 'Tłocznia', 0, 1)",
                            "insert into zeph_users (nazwisko, imie, funkcja, wydzial, status, profil) values "
                            "('Kowalska', 'Anna', 'operator', 'Lakiernia', 1, 2)"})
        testdb::Exec(*f.db, QString::fromUtf8(sql));
    // Without rereading, the grid would still show the list as it was when the fixture opened it.
    admin->reload();
    auto *grid = Find<QTableWidget>(admin.get(), "Grid1");
    EXPECT_EQ(gridmenutest::Items(gridmenutest::RightClick(grid)), gridmenutest::kItems);
    // The menu opened to read its items is closed, so the export's own right click starts with no
    // popup open.
    if (QWidget *menu = QApplication::activePopupWidget())
        menu->close();
    const QList<QStringList> shown = gridmenutest::Shown(grid);
    // One title row plus the two accounts.
    ASSERT_EQ(shown.size(), 3);
    EXPECT_TRUE(shown[1].contains(QStringLiteral("zablokowane")) || shown[2].contains(QStringLiteral("zablokowane")));
    EXPECT_EQ(gridmenutest::Exported(grid), shown);
}

// Choosing a profile (as the user does, with the keys) offers its usual
// rights: "Tak" ticks exactly those of the rights the program uses, "Nie"
// leaves the ticks; nothing is asked where the ticks are those already or
// the profile has no usual rights.
TEST_F(UsersAdmin, ChoosingAProfileOffersItsUsualRights)
{
    usr.uset.p_rights[2] = {1, 2, 4};  // Szef; 4 is not a right of this program
    usr.uset.p_rights[3] = {2, 3, 5};  // Operator
    // UsersList runs again so that params carry the usual rights just set, which the editor
    // offers.
    usr.UsersList(QStringLiteral("Lista użytkownikow"), true);
    TUserAccount a;
    a.nazwisko = QStringLiteral("Nowy");
    a.u[1] = true;
    a.u[4] = true;  // unused numbers keep their stored value
    TZephUserEditDialog d(params, a, {}, dlg);
    d.show();
    auto *combo = Find<QComboBox>(&d, "ComboProfil");
    // Rights 1 to 30 are read whether used or not, so the unused number 4 shows in the lists.
    const auto ticks = [&] {
        QList<int> on;
        for (int n = 1; n <= 30; ++n)
            if (d.findChild<QCheckBox *>(QStringLiteral("CheckU%1").arg(n))->isChecked())
                on << n;
        return on;
    };
    const QString operatorQuestion =
        "YesNo: Zaznaczyć uprawnienia zwykłe dla profilu <b>Operator</b> ?<br><br>2. dodawanie kart kontrolnych<br>"
        "3. dodawanie kart kontrolnych tylko +/- 1 dzień   [ograniczenie]<br>5. edycja kart kontrolnych o statusie "
        "„realizowane”   [ograniczenie]<br><br>Pozostałe uprawnienia zostaną odznaczone.";
    // Traced from ticks {1, 4}. Nie to Szef keeps {1, 4}. Tak to Operator ticks 2, 3 and 5 and
    // clears 1, while the unused 4 stays. Analityk has no usual rights, and back on Operator the
    // ticks already match, so neither asks. Enter to Szef acts as Tak, giving {1, 2, 4}.
    const struct {
        Qt::Key key;
        QVariant answer;
        const char *profile;
        QStringList calls;
        QList<int> ticks;
    } steps[] = {
        {Qt::Key_Down, false, "Szef", {"YesNo: Zaznaczyć uprawnienia zwykłe dla profilu <b>Szef</b> ?<br><br>1. "
                                      "dodawanie i edycja stanowisk, edycja słowników<br>2. dodawanie kart "
                                      "kontrolnych<br><br>Pozostałe uprawnienia zostaną odznaczone."},
         {1, 4}},
        {Qt::Key_Down, true, "Operator", {operatorQuestion}, {2, 3, 4, 5}},
        {Qt::Key_Down, QVariant(), "Analityk", {}, {2, 3, 4, 5}},  // no usual rights: not asked
        {Qt::Key_Up, QVariant(), "Operator", {}, {2, 3, 4, 5}},    // ticked so already: not asked
        {Qt::Key_Up, TScriptedDialog::Enter(), "Szef", {"YesNo: Zaznaczyć uprawnienia zwykłe dla profilu <b>Szef</b> "
                                                        "?<br><br>1. dodawanie i edycja stanowisk, edycja słowników<br>2. "
                                                        "dodawanie kart kontrolnych<br><br>Pozostałe uprawnienia zostaną "
                                                        "odznaczone."},
         {1, 2, 4}},
    };
    for (const auto &s : steps) {
        SCOPED_TRACE(s.profile);
        dlg->calls.clear();
        // One answer is queued per step, replacing the last. A null answer marks a step where no
        // question may come, as the empty calls check.
        dlg->answers = {s.answer};
        QTest::keyClick(combo, s.key);
        EXPECT_EQ(combo->currentText(), QString::fromUtf8(s.profile));
        EXPECT_EQ(dlg->calls, s.calls);
        EXPECT_EQ(ticks(), s.ticks);
    }
    // What is ticked is stored with the account.
    EXPECT_EQ(d.account().profil, 1);
    // Szef is stored as profil 1, its index in the combo. Its rights 1 and 2 are stored ticked,
    // together with the unused 4, while 3 is cleared.
    EXPECT_TRUE(d.account().u[1] && d.account().u[2] && d.account().u[4] && !d.account().u[3]);
}

TEST_F(UsersAdmin, EditorOffersDepartmentsAndNeverShowsPasswords)
{
    // Insert takes the account and a change for each of its two passwords. keep() leaves the
    // second one unset.
    const int id = store.Insert(account("Kowal"), TPasswordChange::set("abc"), TPasswordChange::keep());
    select(id);
    bool checked = false;
    formstest::WhenModal([&](QDialog *d) {
        auto *wydzial = Find<QComboBox>(d, "ComboWydzial");
        // Only the two type-19 dictionary rows are offered, with Lakiernia first although it was
        // inserted second.
        EXPECT_EQ(wydzial->count(), 2);
        EXPECT_EQ(wydzial->itemText(0), "Lakiernia");
        // None of the four password boxes is filled from what is stored, and each echoes as a
        // password.
        for (const char *name : {"EditPass", "EditPass2", "EditPassA", "EditPassA2"}) {
            EXPECT_TRUE(Find<QLineEdit>(d, name)->text().isEmpty()) << name;
            EXPECT_EQ(Find<QLineEdit>(d, name)->echoMode(), QLineEdit::Password) << name;
        }
        // The labels only say whether a password exists: "zapisane" for the first, which was set,
        // and "brak" for the second, which never was.
        EXPECT_EQ(Find<QWidget>(d, "LabelPass")->property("text").toString(), "zapisane");
        EXPECT_EQ(Find<QWidget>(d, "LabelPassA")->property("text").toString(), "brak");
        EXPECT_TRUE(Find<QCheckBox>(d, "CheckU3")->text().contains("[ograniczenie]"));
        EXPECT_FALSE(Find<QCheckBox>(d, "CheckU2")->text().contains("[ograniczenie]"));
        EXPECT_FALSE(Find<QCheckBox>(d, "CheckU30")->isVisibleTo(d)) << "unused numbers are not offered";
        checked = true;
        Shoot(d, QStringLiteral("users_edit"));
        Click(d, "BtnAnuluj");
    });
    Click(admin.get(), "BtnEdytuj");
    // Shows that the handler ran, so Edytuj really opened the editor.
    EXPECT_TRUE(checked);
    Shoot(admin.get(), QStringLiteral("users_list"));
}

TEST_F(UsersAdmin, EmptyPasswordKeepsTheStoredOneAndBlockingStopsLogin)
{
    const int id = store.Insert(account("Kowal"), TPasswordChange::set("stare"), TPasswordChange::keep());
    const QString hash = col(id, "pass");
    select(id);
    // Only funkcja is typed. The empty password boxes must leave the stored hash unchanged, which
    // is compared as text below.
    ASSERT_TRUE(runEditor("BtnEdytuj", {.funkcja = "mistrz"}));
    EXPECT_EQ(col(id, "pass"), hash);
    EXPECT_EQ(col(id, "funkcja"), "mistrz");
    EXPECT_TRUE(login("stare"));

    // Each press of Zablokuj asks one Yes/No question. Nie leaves status 0. Enter on the blocking
    // question answers Nie. Tak blocks the account: status 1, no login, and the button says
    // Odblokuj. Enter on the unblocking question answers Tak, so status goes back to 0.
    struct Step {
        QVariant answer;  // to the question
        const char *status;
        bool logsIn;
        const char *buttonAfter;
    } steps[] = {{false, "0", true, "Zablokuj"},
                 {TScriptedDialog::Enter(), "0", true, "Zablokuj"},  // blocking: Enter answers "Nie"
                 {true, "1", false, "Odblokuj"},
                 {TScriptedDialog::Enter(), "0", true, "Zablokuj"}};
    for (const Step &s : steps) {
        // Answers are appended, and one is used by each press.
        dlg->answers << s.answer;
        Click(admin.get(), "BtnZablokuj");
        EXPECT_EQ(col(id, "status"), s.status);
        EXPECT_EQ(login("stare"), s.logsIn) << s.status;
        EXPECT_EQ(Find<QPushButton>(admin.get(), "BtnZablokuj")->text(), s.buttonAfter);
    }
    EXPECT_EQ(dlg->count("YesNo"), 4);

    // A new password replaces the old one.
    select(id);
    // The first box's leading spaces do not make it differ from the repeat. The new password also
    // logs in typed in capitals.
    ASSERT_TRUE(runEditor("BtnEdytuj", {.pass = "  nowe", .pass2 = "nowe"}));
    EXPECT_FALSE(login("stare"));
    EXPECT_TRUE(login("NOWE"));
    // Blocking from the editor, too.
    ASSERT_TRUE(runEditor("BtnEdytuj", {.block = true}));
    // Blocked through the status combo, the account no longer logs in with its current password.
    EXPECT_FALSE(login("nowe"));
}

// The login knows an account by its password alone: a password another
// account has (either of its two, in any letter case) is refused, and the
// account keeps the one that logs it in.
TEST_F(UsersAdmin, APasswordAnotherAccountHasIsRefused)
{
    const auto set = [](const char *p) { return TPasswordChange::set(QString::fromUtf8(p)); };
    // Nowak holds both szef and zapasowe, the two passwords the refused cases try to reuse.
    const int nowak = store.Insert(account("Nowak"), set("szef"), set("zapasowe"));
    const int kowal = store.Insert(account("Kowal"), set("kowal"), TPasswordChange::keep());
    // Each case loads Kowal afresh and calls Update. A refusal throws EFibError with the reason
    // and must leave both stored hashes as they were.
    const struct {
        const char *what;
        TPasswordChange pass, passa;
        bool stored;
    } cases[] = {
        {"another's first password", set("SZEF"), TPasswordChange::keep(), false},
        {"another's second password", TPasswordChange::keep(), set("zapasowe"), false},
        {"its own password again", set("kowal"), TPasswordChange::keep(), true},
        {"a free one", set("tokarz"), TPasswordChange::keep(), true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        TUserAccount a = store.Load(kowal);
        // Both hashes joined, to compare the row before and after a refused update.
        const QString before = col(kowal, "pass") + col(kowal, "passa");
        try {
            store.Update(a, c.pass, c.passa);
            EXPECT_TRUE(c.stored);
        } catch (const EFibError &e) {
            EXPECT_FALSE(c.stored);
            EXPECT_TRUE(e.Message.startsWith(QStringLiteral("To hasło ma już inne konto"))) << e.Message.toStdString();
            EXPECT_EQ(col(kowal, "pass") + col(kowal, "passa"), before);
        }
    }
    // Insert is refused in the same way, here for Nowak's second password.
    EXPECT_THROW(store.Insert(account("Wiśniewski"), set("zapasowe"), TPasswordChange::keep()), EFibError);
    // Each password still logs into its own account: szef into Nowak, and tokarz, stored by the
    // last case, into Kowal.
    ASSERT_TRUE(login("szef"));
    EXPECT_EQ(usr.CU.id, nowak);
    ASSERT_TRUE(login("tokarz"));
    EXPECT_EQ(usr.CU.id, kowal);

    // On the screen the reason is said and the editor opens again with what
    // was typed.
    select(kowal);
    dlg->calls.clear();
    bool reopened = false;
    formstest::WhenModal([&](QDialog *d) {
        Find<QLineEdit>(d, "EditPass")->setText("szef");
        Find<QLineEdit>(d, "EditPass2")->setText("szef");
        // Set before OK is clicked, for the editor the screen opens again after the refused save.
        formstest::WhenModal([&](QDialog *again) {
            reopened = Find<QLineEdit>(again, "EditPass")->text() == QStringLiteral("szef");
            Click(again, "BtnAnuluj");
        });
        Click(d, "BtnOK");
    });
    Click(admin.get(), "BtnEdytuj");
    EXPECT_TRUE(reopened);
    // The refused save produces exactly one message, the OK_Stop with the reason, and asks nothing
    // else.
    ASSERT_EQ(dlg->calls.size(), 1);
    EXPECT_TRUE(dlg->calls[0].startsWith(QStringLiteral("OK_Stop: Nie udało się zapisać konta<br><br>To hasło ma już "
                                                        "inne konto")))
        << dlg->calls[0].toStdString();
}

TEST_F(UsersAdmin, ClearedRestrictionIsLiftedAtTheNextLogin)
{
    // For each restriction, 3 and 5: the account is restricted at login while its box is ticked.
    // Clearing the tick lifts the restriction at the next login, and profile index 0,
    // Administrator, lifts it even when it is ticked again.
    for (int n : {3, 5}) {
        TUserAccount a = account(QStringLiteral("Konto%1").arg(n));
        a.u[size_t(n)] = true;
        const QString pass = QStringLiteral("haslo%1").arg(n);
        const int id = store.Insert(a, TPasswordChange::set(pass), TPasswordChange::keep());
        ASSERT_TRUE(login(pass));
        EXPECT_TRUE(usr.TUNR(n)) << n;
        select(id);
        ASSERT_TRUE(runEditor("BtnEdytuj", {.ticks = {{n, false}}}));
        ASSERT_TRUE(login(pass));
        EXPECT_FALSE(usr.TUNR(n)) << n;
        // The Administrator profile lifts it whatever the flag says.
        ASSERT_TRUE(runEditor("BtnEdytuj", {.profil = 0, .ticks = {{n, true}}}));
        ASSERT_TRUE(login(pass));
        EXPECT_FALSE(usr.TUNR(n)) << n;
        EXPECT_EQ(col(id, "profiln"), "Administrator");
    }
}

TEST_F(UsersAdmin, EditorRefusesIncompleteEntries)
{
    // Each entry must be refused with exactly one OK_Stop message, and runEditor then cancels the
    // editor. A password of only spaces counts as no password.
    struct Case {
        const char *name;
        Entry e;
        const char *stop;
    } cases[] = {
        {"no surname", {.nazwisko = "", .pass = "abc", .pass2 = "abc"}, "Podaj nazwisko"},
        {"passwords differ", {.nazwisko = "Nowak", .pass = "abc", .pass2 = "abd"},
         "Hasło i jego powtórzenie nie są zgodne"},
        {"new account without a password", {.nazwisko = "Nowak"}, "Nowe konto musi mieć hasło: podaj je dwa razy"},
        {"only spaces", {.nazwisko = "Nowak", .pass = "   ", .pass2 = "   "},
         "Nowe konto musi mieć hasło: podaj je dwa razy"},
    };
    for (const Case &c : cases) {
        dlg->calls.clear();
        EXPECT_FALSE(runEditor("BtnDodaj", c.e)) << c.name;
        EXPECT_EQ(dlg->calls, QStringList{QStringLiteral("OK_Stop: ") + QString::fromUtf8(c.stop)}) << c.name;
    }
    // None of the refused entries reached the table.
    EXPECT_EQ(testdb::Scalar(*f.db, "select count(*) from zeph_users").toInt(), 0);
}

TEST_F(UsersAdmin, InstalledScreenAsksForALoginWithTheRight)
{
    // From here, UsersList goes through the installed user screens, with the password prompt and
    // rights check the counts below show, instead of the fixture's routine.
    InstallUserScreens(usr, X.D, X.DIC, f.db.get());
    usr.wyloguj();
    // Nobody logged in: the password prompt is cancelled, the screen does not open.
    EXPECT_EQ(usr.UsersList(QStringLiteral("Lista użytkownikow"), true), 0);
    EXPECT_EQ(dlg->count("GetPassword"), 1);
    EXPECT_EQ(dlg->count("OK_Stop"), 1);

    // The emergency password opens it (Administrator profile).
    X.CFG.S.a_pass = "awaria123";
    ASSERT_TRUE(usr.logowanie_s("awaria123"));
    bool shown = false;
    // The list screen opens modally with the title passed to UsersList, and Zamknij closes it so
    // the call returns.
    formstest::WhenModal([&](QDialog *d) {
        shown = d->windowTitle() == QStringLiteral("Lista użytkownikow");
        Click(d, "BtnZamknij");
    });
    usr.UsersList(QStringLiteral("Lista użytkownikow"), true);
    EXPECT_TRUE(shown);
}

TEST_F(UsersAdmin, AutoLoginPasswordGoesToTheStoreOnly)
{
    // Each case starts a memory store holding "poprzednie". Matching boxes with OK store the text
    // and close the form. Differing or empty boxes with OK keep the old value and leave the form
    // open. Usun stores an empty text and closes.
    struct Case {
        const char *a, *b;
        const char *button;
        const char *stored;  // null: unchanged
        bool closes;
    } cases[] = {
        {"tajne", "tajne", "BtnOK", "tajne", true},
        {"tajne", "inne", "BtnOK", nullptr, false},
        {"", "", "BtnOK", nullptr, false},
        {"", "", "BtnUsun", "", true},
    };
    for (const Case &c : cases) {
        TMemoryPasswordStore mem;
        mem.value = "poprzednie";
        TZephAutoLoginForm form(true, &mem, dlg);
        form.show();
        Find<QLineEdit>(&form, "EditPass")->setText(c.a);
        Find<QLineEdit>(&form, "EditPass2")->setText(c.b);
        // Only the case that saves and closes is shot, while its boxes are still filled.
        if (c.closes && QString(c.button) == "BtnOK")
            Shoot(&form, QStringLiteral("users_autologin"));
        Click(&form, c.button);
        EXPECT_EQ(mem.value, c.stored ? QString(c.stored) : QString("poprzednie")) << c.a << c.b << c.button;
        EXPECT_EQ(form.isVisible(), !c.closes) << c.a << c.b << c.button;
    }
    // A store that refuses is said.
    TMemoryPasswordStore locked;
    // A store that refuses writes makes OK fail: the form stays open and reports it with one
    // OK_Stop.
    locked.writable = false;
    dlg->calls.clear();
    TZephAutoLoginForm form(false, &locked, dlg);
    form.show();
    Find<QLineEdit>(&form, "EditPass")->setText("x");
    Find<QLineEdit>(&form, "EditPass2")->setText("x");
    Click(&form, "BtnOK");
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(dlg->count("OK_Stop"), 1);
}
