/*
 * Tests for password hashing and for the login, logout, permission and user-lookup paths of
 * TZeph_Usr, run against a database made for this run. The Login fixture connects a TXDorskPlus to
 * a scripted dialog, a query on the test database, five profile names, nine rights entries and an
 * in-memory password store. seed() rewrites zeph_users before a case, and granted() reads back
 * rights 1 to 30. Each test then calls logowanie_s (direct entry), logowanie (prompted entry), TU
 * or the picker, and checks the CU fields, the CFG.CS profile fields, the dialog's call log and
 * the stored columns.
 */
#include "app/polaczenia.h"
#include "services/config/xdorskplus.h"
#include "services/config/zephdebug.h"
#include "services/config/zephini.h"
#include "services/log/zephlog.h"
#include "services/db/fibdb.h"
#include "support/testdb.h"
#include "users/passhash.h"
#include "users/passwordstore.h"
#include "users/zephusr.h"

#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>
#include <set>

namespace {

// The fixture puts this value into X.CFG.S.a_pass, and SpecialPasswords also writes it as a_pass
// in its serwer.ini text, so the tests treat it as the configured emergency password.
const QString kEmergency = QStringLiteral("k3j9x2m7q");

// One zeph_users row for seed(); the fields not given here are filled with fixed values (imie
// 'Jan', funkcja 'monter', wydzial 'W1'), which the user2 and usser_full checks rely on.
struct Account {
    int id;
    QString nazwisko;
    QString pass;
    QString passa;
    // A nonzero status marks a blocked account: PasswordEntries expects the password of status 1
    // to be refused.
    int status = 0;
    // After login, CU.profil and CS.profil_c_id are one higher than this stored value, e.g. stored
    // 3 gives 4 and the name "Analityk".
    int profil = 2;              // stored index: 0 = Administrator
    std::set<int> rights = {};   // u-columns set to 1
};

// A session object on this run's database with the program's permissions and profiles.
class Login : public ::testing::Test {
protected:
    Login()
    {
        // dlg keeps a raw pointer to the dialog that X owns after the move, so it stays valid only
        // as long as X.
        auto d = std::make_unique<TScriptedDialog>();
        dlg = d.get();
        X.SetDialog(std::move(d));
        PolaczLogowanie(X, usr);
        // Login statements run through this query on the test database;
        // DatabaseFailureOfTheLoginStatementReachesTheCaller swaps it for a query on a closed
        // database.
        X.CFG.DB.TOOLIBQ = f.q.get();
        X.CFG.S.a_pass = kEmergency;
        // Names go to p_names[1..5], so stored profil 0 reads p_names[1], "Administrator".
        const char *names[] = {"Administrator", "Szef", "Operator", "Analityk", "Audytor"};
        for (int i = 0; i < 5; ++i)
            usr.uset.p_names[size_t(i + 1)] = QString::fromUtf8(names[i]);
        usr.uset.p_max = 5;
        // Rights u1 to u9; the third argument is true only for 3 and 5, and the tests expect
        // exactly these two to hold after logout and to be absent from the administrator's full
        // grant.
        for (int n = 1; n <= 9; ++n)
            usr.AddU(n, QStringLiteral("u%1").arg(n), n == 3 || n == 5);
        // logowanie(true) reads the remembered password from this store, and the dxsk migration
        // test expects the password to be written here.
        usr.SetPasswordStore(&store);
    }

    // The password dialog answers these, in order; then it is cancelled.
    void type(const QStringList &entries)
    {
        for (const QString &e : entries)
            dlg->answers << e;
    }
    // Counts only the password prompts in the dialog's call log, ignoring messages.
    int prompts() const { return dlg->count(QStringLiteral("GetPassword")); }
    // The OK_Stop messages, kept in the order they were shown, for comparing with an expected
    // list.
    QStringList stops() const { return dlg->calls.filter(QRegularExpression(QStringLiteral("^OK_Stop: "))); }

    void seed(const QList<Account> &accounts)
    {
        // Clearing first gives each case the same rows; an empty list leaves a plant with no
        // accounts.
        testdb::Exec(*f.db, "delete from zeph_users");
        for (const Account &a : accounts) {
            QString cols = QStringLiteral("id, nazwisko, imie, funkcja, wydzial, pass, passa, status, profil");
            QString vals = QStringLiteral(":id, :n, 'Jan', 'monter', 'W1', :p, :pa, :s, :pr");
            // Each right adds a u<n> column set to 1; the other u columns keep their table
            // default.
            for (int u : a.rights) {
                cols += QStringLiteral(", u%1").arg(u);
                vals += QStringLiteral(", 1");
            }
            // The values bind in placeholder order: :id, :n, :p, :pa, :s, :pr.
            testdb::Exec(*f.db, QStringLiteral("insert into zeph_users (%1) values (%2)").arg(cols, vals),
                         {a.id, a.nazwisko, a.pass, a.passa, a.status, a.profil});
        }
    }

    QString column(int id, const char *col)
    {
        // col is pasted into the SQL text as it stands, so only fixed column names are passed in.
        return testdb::Scalar(*f.db, QStringLiteral("select %1 from zeph_users where id = :id").arg(QLatin1String(col)),
                              {id})
            .toString();
    }

    std::set<int> granted() const
    {
        std::set<int> s;
        // Checks 1 to 30, the same range as kFullGrant.
        for (int n = 1; n <= 30; ++n)
            if (usr.TUNR(n))
                s.insert(n);
        return s;
    }

    DbFixture f;
    TXDorskPlus X;
    TScriptedDialog *dlg = nullptr;
    TMemoryPasswordStore store;
    // Declared after f and X because its initializer reads X.CFG and f.fib, and members are built
    // in declaration order.
    TZeph_Usr usr{X.CFG, f.fib};
};

// Every right from 1 to 30 except the restrictions 3 and 5, 28 numbers in all; expected for an
// Administrator-profile login and for a special-password login.
const std::set<int> kFullGrant = {1, 2, 4, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18,
                                  19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30};

}  // namespace

TEST(PassHash, HashIsSaltedArgon2idOfTheUpperCasedPassword)
{
    const QString h1 = passhash::Hash(QStringLiteral("Zażółć1"));
    const QString h2 = passhash::Hash(QStringLiteral("Zażółć1"));
    EXPECT_TRUE(h1.startsWith(QStringLiteral("$argon2id$"))) << h1.toStdString();
    // The salt is random, so hashing the same text twice gives different strings.
    EXPECT_NE(h1, h2);
    EXPECT_LE(h1.size(), 200);  // fits zeph_users.pass
    EXPECT_TRUE(passhash::IsHash(h1));
    EXPECT_FALSE(passhash::NeedsRehash(h1));

    bool plain = true;
    // Hash upper-cases its input before hashing, so the upper-case entry matches, and wasPlain is
    // cleared because the stored value is a hash.
    EXPECT_TRUE(passhash::Matches(h1, QStringLiteral("ZAŻÓŁĆ1"), &plain));
    EXPECT_FALSE(plain);
    EXPECT_TRUE(passhash::Matches(h2, QStringLiteral("zażółć1")));
    EXPECT_FALSE(passhash::Matches(h1, QStringLiteral("zażółć2")));
    // An empty entry never matches, even against a valid hash.
    EXPECT_FALSE(passhash::Matches(h1, QString()));

    // A plain-text stored value is compared without regard to case and sets wasPlain so the caller
    // can store it hashed.
    EXPECT_TRUE(passhash::Matches(QStringLiteral("Tajne"), QStringLiteral("tAJNE"), &plain));
    EXPECT_TRUE(plain);
    EXPECT_FALSE(passhash::Matches(QString(), QString()));
}

TEST_F(Login, PasswordEntries)
{
    // Accounts 20 (hashed) and 21 (plain) share one password; the expected winner is 20, the lower
    // id.
    const QList<Account> accounts = {
        {10, "Nowak", "tajne1", ""},
        {11, "Kowal", "", "drugie"},
        {12, "Zablokowany", "zablok", "", 1},
        {20, "Pierwszy", passhash::Hash("wspolne"), ""},
        {21, "Drugi", "wspolne", ""},
    };
    struct Case {
        const char *entry;
        bool ok;
        int id;
        const char *user;
    } cases[] = {
        {"  TaJnE1", true, 10, "Nowak"},    // leading spaces dropped, case ignored
        {"tajne1 ", false, 0, ""},          // trailing spaces kept
        {"DRUGIE", true, 11, "Kowal"},      // second password
        {"zablok", false, 0, ""},           // blocked account
        {"wspolne", true, 20, "Pierwszy"},  // shared: the first by id wins
        {"", false, 0, ""},
        {"   ", false, 0, ""},
        {"zle", false, 0, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.entry);
        // Reseeding before each case matters because a successful login rewrites a plain password
        // as a hash, which would change the next case's rows.
        seed(accounts);
        // Logging out first keeps CU from carrying the previous case's user into the checks.
        usr.wyloguj();
        EXPECT_EQ(usr.logowanie_s(QString::fromUtf8(c.entry)), c.ok);
        EXPECT_EQ(usr.CU.zalogowany, c.ok);
        EXPECT_EQ(usr.CU.id, c.id);
        EXPECT_EQ(usr.CU.user, QString::fromUtf8(c.user));
        EXPECT_FALSE(usr.CU.em_pass);
    }
}

TEST_F(Login, TableLoginFillsTheUserAndCallsTheLoginEvent)
{
    // Stored profile 3 with rights 6 and 9 only, so granted() must give exactly {6, 9}.
    seed({{7, "Wiśniewska", "haslo", "", 0, 3, {6, 9}}});
    int event = -1;
    usr.OnLoginEvent = [&](int id) { event = id; };
    ASSERT_TRUE(usr.logowanie_s("HASLO"));
    EXPECT_EQ(event, 7);
    EXPECT_EQ(usr.CU.user2, QStringLiteral("Wiśniewska Jan"));
    // Built as user2, two spaces, funkcja, one space, wydzial.
    EXPECT_EQ(usr.CU.usser_full, QStringLiteral("Wiśniewska Jan  monter W1"));
    EXPECT_EQ(usr.CU.profil, 4);
    EXPECT_EQ(X.CFG.CS.profil_c_id, 4);
    EXPECT_EQ(X.CFG.CS.profil_c_name, QStringLiteral("Analityk"));
    EXPECT_EQ(granted(), (std::set<int>{6, 9}));
}

TEST_F(Login, RightsPerProfile)
{
    // Every account holds the same flags; only the Administrator profile
    // overrides them with the full grant (restrictions 3 and 5 lifted).
    const std::set<int> flags = {2, 3, 5, 8};
    const char *names[] = {"Administrator", "Szef", "Operator", "Analityk", "Audytor"};
    for (int profil = 0; profil < 5; ++profil) {
        SCOPED_TRACE(profil);
        // Same flags for each stored profile 0 to 4; only stored 0 must come out as kFullGrant.
        seed({{30, "Profil", "p", "", 0, profil, flags}});
        ASSERT_TRUE(usr.logowanie_s("p"));
        EXPECT_EQ(usr.CU.profil, profil + 1);
        EXPECT_EQ(X.CFG.CS.profil_c_name, QString::fromUtf8(names[profil]));
        EXPECT_EQ(granted(), profil == 0 ? kFullGrant : flags);
    }
}

TEST_F(Login, SpecialPasswords)
{
    seed({{5, "Nowak", "tajne", ""}});
    // With accounts in the database only passwords set in serwer.ini work.
    TZephIniFile ini;
    // s_pass and a_pass both come from this text, so with account 5 in the table the special
    // passwords are taken from here.
    ini.SetText(QStringLiteral("[sql]\r\ns_pass=WRZOSIEC\r\na_pass=%1\r\n").arg(kEmergency));
    usr.ReadPasswordSettings(ini);
    struct Case {
        QString entry;
        bool closeEm;
        bool ok;
        const char *name;
    } cases[] = {
        {kEmergency.toUpper(), false, true, "Hasło AWARYJNE"},
        {QStringLiteral(" ") + kEmergency, false, true, "Hasło AWARYJNE"},
        {kEmergency, true, false, ""},
        {QStringLiteral("wrzosiec"), false, true, "Hasło SPEC"},
        {QStringLiteral("WRZOSIEC"), true, true, "Hasło SPEC"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.entry.toStdString());
        // Reset before the ordinary login so close_em_pass cannot block it; the case's own value
        // is set after.
        usr.uset.close_em_pass = false;
        // The special login must keep CU.id at 5, the id of the account logged in here.
        ASSERT_TRUE(usr.logowanie_s("tajne"));  // someone logged in before: the id stays
        usr.uset.close_em_pass = c.closeEm;
        // Cleared so the check for 1 shows the special login set it.
        X.CFG.CS.profil_c_id = 0;
        EXPECT_EQ(usr.logowanie_s(c.entry), c.ok);
        if (!c.ok)
            continue;
        EXPECT_EQ(usr.CU.user, QString::fromUtf8(c.name));
        EXPECT_EQ(usr.CU.usser_full, QString::fromUtf8(c.name));
        EXPECT_TRUE(usr.CU.em_pass);
        EXPECT_EQ(usr.CU.profil, 1);
        EXPECT_EQ(X.CFG.CS.profil_c_id, 1);
        EXPECT_EQ(usr.CU.id, 5);
        EXPECT_EQ(granted(), kFullGrant);
    }
}

TEST_F(Login, SpecialPasswordsComeFromTheServerSettings)
{
    TZephIniFile ini;
    // a_pass given as a hash: the entry "Nowe4Awar" matches because the entry is upper-cased
    // before the check.
    ini.SetText(QStringLiteral("[sql]\r\ns_pass=inneserw\r\na_pass=%1\r\n").arg(passhash::Hash("nowe4awar")));
    usr.ReadPasswordSettings(ini);
    // Once serwer.ini names its own service password, the built-in one is refused.
    EXPECT_FALSE(usr.logowanie_s("WRZOSIEC"));
    EXPECT_FALSE(usr.logowanie_s(kEmergency));
    EXPECT_TRUE(usr.logowanie_s("INNESERW"));
    EXPECT_TRUE(usr.logowanie_s("Nowe4Awar"));
    EXPECT_EQ(usr.CU.user, QStringLiteral("Hasło AWARYJNE"));

    TZephIniFile none;
    // A fresh object reading an ini with no [sql] keys falls back to the built-in service
    // password.
    TZeph_Usr other(X.CFG, f.fib);
    other.ReadPasswordSettings(none);
    EXPECT_EQ(other.ServicePassword, TZeph_Usr::DefaultServicePassword());
}

// The README's example of the special passwords, as a serwer.ini file: the
// comment after a value is no password, also once the value is emptied to
// switch the password off.
TEST_F(Login, CommentAfterASpecialPasswordIsNoPassword)
{
    QFile readme(qEnvironmentVariable("ORBANTA_SOURCE_DIR") + QStringLiteral("/README.md"));
    // The README is found through ORBANTA_SOURCE_DIR; without it the test is skipped, not failed.
    if (!readme.open(QIODevice::ReadOnly))
        GTEST_SKIP() << "ORBANTA_SOURCE_DIR not set (run through ctest)";
    const QString text = QString::fromUtf8(readme.readAll());
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("```ini\n(\\[sql\\]\na_pass=[^`]*)```")).match(text);
    ASSERT_TRUE(m.hasMatch());
    const QString example = m.captured(1);
    const QString comment = QStringLiteral("emergency password (empty = switched off)");
    ASSERT_TRUE(example.contains(QStringLiteral("a_pass=m4rt9kq2z      ; ") + comment)) << example.toStdString();
    // The value emptied, the comment left standing.
    QString emptied = example;
    // Every "=" followed by a run of non-space characters loses that run, e.g. "a_pass=m4rt9kq2z
    // ; c" becomes "a_pass=      ; c", so each value is empty and each comment stays.
    emptied.replace(QRegularExpression(QStringLiteral("=\\S+")), QStringLiteral("="));

    // An active account means a built-in special password alone would be refused, so acceptance
    // below comes only from the file's values.
    seed({{5, "Nowak", "tajne", ""}});
    const QString fn = testdb::TempDir() + QStringLiteral("/serwer.ini");
    for (const QString &ini : {example, emptied}) {
        SCOPED_TRACE(ini.toStdString());
        QFile file(fn);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(ini.toUtf8());
        file.close();
        TZeph_Usr u(X.CFG, f.fib);
        // Each pass starts from the built-in emergency password before the file is read.
        X.CFG.S.a_pass = TZeph_Usr::DefaultEmergencyPassword();
        u.ReadPasswordSettings(TZephIniFile(fn));
        for (const QString &entry :
             {comment, QStringLiteral("; ") + comment, QStringLiteral("service password (empty = switched off)")}) {
            EXPECT_FALSE(u.logowanie_s(entry)) << entry.toStdString();
            EXPECT_FALSE(u.CU.em_pass);
        }
        const bool on = ini == example;
        // Both passwords work only with the file as in the README; the emptied file switches them
        // off.
        EXPECT_EQ(u.logowanie_s(QStringLiteral("m4rt9kq2z")), on);
        EXPECT_EQ(u.logowanie_s(QStringLiteral("wrzosiec")), on);
        EXPECT_EQ(u.CU.em_pass, on);
    }
}

TEST_F(Login, PlainPasswordIsStoredHashedAfterLogin)
{
    // Both columns hold plain text; the login uses the second one.
    seed({{40, "Stary", "Pierwsze", "Drugie"}});
    ASSERT_TRUE(usr.logowanie_s("DRUGIE"));
    EXPECT_EQ(column(40, "pass"), QStringLiteral("Pierwsze"));  // the other column is left alone
    const QString h = column(40, "passa");
    EXPECT_TRUE(h.startsWith(QStringLiteral("$argon2id$"))) << h.toStdString();

    usr.wyloguj();
    EXPECT_TRUE(usr.logowanie_s("drugie"));
    EXPECT_EQ(column(40, "passa"), h);  // a current hash is not rewritten
    EXPECT_EQ(usr.CU.id, 40);
    // A wrong entry still fails after the column was rehashed.
    EXPECT_FALSE(usr.logowanie_s("trzecie"));
}

TEST_F(Login, LogoutLeavesOnlyTheRestrictions)
{
    // Stored profile 0, Administrator, so the login holds the full grant before logout.
    seed({{8, "Nowak", "x", "", 0, 0}});
    ASSERT_TRUE(usr.logowanie_s("x"));
    usr.wyloguj();
    EXPECT_FALSE(usr.CU.zalogowany);
    EXPECT_EQ(usr.CU.id, 0);
    EXPECT_EQ(usr.CU.profil, 0);
    EXPECT_TRUE(usr.CU.user.isEmpty() && usr.CU.user2.isEmpty() && usr.CU.usser_full.isEmpty());
    EXPECT_EQ(X.CFG.CS.profil_c_id, 0);
    EXPECT_TRUE(X.CFG.CS.profil_c_name.isEmpty());
    // Only the restrictions 3 and 5 remain, the two lifted while the administrator was logged in.
    EXPECT_EQ(granted(), (std::set<int>{3, 5}));
}

TEST_F(Login, FailedPromptShowsTheMessageAndLogsOut)
{
    seed({{8, "Nowak", "x", "", 0, 2, {2}}});
    // One answer for each of the two prompted logins below.
    type({"x", "zle"});
    EXPECT_TRUE(usr.logowanie(false));
    EXPECT_FALSE(usr.logowanie(false));
    // The right entry shows no message; only the wrong one adds OK_Stop.
    EXPECT_EQ(dlg->calls, (QStringList{"GetPassword: ", "GetPassword: ", "OK_Stop: Hasło nieprawidłowe ! "}));
    EXPECT_FALSE(usr.CU.zalogowany);
    EXPECT_EQ(X.CFG.CS.profil_c_id, 0);

    // With the keypad switched on, the keypad asks instead of the dialog.
    usr.uset.lcd = true;
    dlg->calls.clear();
    type({"x"});
    EXPECT_TRUE(usr.logowanie(false));
    // The keypad prompt replaces GetPassword, and no message follows a right entry.
    EXPECT_EQ(dlg->calls, QStringList{"LCDKey: Podaj Hasło"});
}

TEST_F(Login, AutomaticLogin)
{
    seed({{8, "Nowak", "dobre", ""}});
    usr.uset.autologowanie = true;
    const QStringList twoMessages = {"OK_Stop: Hasło nieprawidłowe ! ",
                                     "OK_Stop: " + TZeph_Usr::WrongAutoLoginText()};
    {
        SCOPED_TRACE("remembered password is right");
        store.value = "dobre";
        // The remembered password logs in with no prompt or message at all.
        EXPECT_TRUE(usr.logowanie(true));
        EXPECT_TRUE(dlg->calls.isEmpty());
    }
    {
        SCOPED_TRACE("wrong: two messages, one manual prompt; false even when it succeeds");
        usr.wyloguj();
        store.value = "stare";
        type({"dobre"});
        EXPECT_FALSE(usr.logowanie(true));
        EXPECT_EQ(prompts(), 1);
        EXPECT_EQ(stops(), twoMessages);
        // The manual prompt logged the user in even though logowanie returned false.
        EXPECT_TRUE(usr.CU.zalogowany);
    }
    {
        SCOPED_TRACE("only the login at start uses the remembered password");
        dlg->calls.clear();
        store.value = "dobre";
        type({"dobre"});
        EXPECT_TRUE(usr.logowanie(false));
        EXPECT_EQ(prompts(), 1);
    }
}

TEST_F(Login, RememberedPasswordOfAnOlderSettingsFileMovesToTheStore)
{
    // The account password holds non-ASCII letters; the migrated value must reach the store
    // unchanged.
    seed({{8, "Nowak", "Zażółć", ""}});
    usr.uset.autologowanie = true;
    const QString file = testdb::TempDir() + QStringLiteral("/usersets.ini");
    // usersets.ini goes to a temp file so the test can check whether the dxsk key remains.
    X.CFG.A.AppIniFile = std::make_unique<TZephIniFile>(file);
    struct Case {
        QString dxsk;
        bool ok;
        bool keyLeft;
    } cases[] = {
        {QString::fromLatin1(QByteArray("ZA\xbf\xf3\xb3\xe6").toBase64()) + QStringLiteral("   "), true, false},
        {QStringLiteral("%%%nie-base64"), false, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.dxsk.toStdString());
        usr.wyloguj();
        store.value.clear();
        dlg->calls.clear();
        // Each case starts with its own dxsk value in the spec_sys_set section.
        X.CFG.A.AppIniFile->WriteString("spec_sys_set", "dxsk", c.dxsk);
        EXPECT_EQ(usr.logowanie(true), c.ok);
        EXPECT_EQ(prompts(), c.ok ? 0 : 1);
        // A bad value gives three messages and one prompt; a good one gives none.
        EXPECT_EQ(stops().size(), c.ok ? 0 : 3);  // the cancelled manual prompt fails too
        EXPECT_EQ(store.value, c.ok ? QStringLiteral("ZAżółć") : QString());
        // The key is removed only when its value was moved to the store.
        EXPECT_EQ(TZephIniFile(file).ValueExists("spec_sys_set", "dxsk"), c.keyLeft);
    }
}

TEST_F(Login, PermissionTestPromptsForALogin)
{
    // An operator with right 2 and an administrator at stored profile 0.
    seed({{8, "Operator", "op", "", 0, 2, {2}}, {9, "Admin", "adm", "", 0, 0}});
    {
        SCOPED_TRACE("cancelled prompt");
        // With nobody logged in, TU prompts; a cancelled prompt gives false and one message.
        EXPECT_FALSE(usr.TU(2, false));
        EXPECT_EQ(prompts(), 1);
        EXPECT_EQ(stops(), QStringList{"OK_Stop: Hasło nieprawidłowe ! "});
    }
    dlg->calls.clear();
    type({"op"});
    EXPECT_TRUE(usr.TU(2, false));
    EXPECT_FALSE(usr.TU(4, true));  // logged in now: no further prompt
    // With true as the second argument, a denied right adds the OK_Stop message.
    EXPECT_EQ(dlg->calls, (QStringList{"GetPassword: ", "OK_Stop: Nie masz uprawnień !!! "}));
    // 31 lies outside the rights range, so it is refused.
    EXPECT_FALSE(usr.TU(31, false));

    usr.wyloguj();
    type({"adm"});
    EXPECT_TRUE(usr.TU(3, true));   // profile 1 with profil1_full
    EXPECT_FALSE(usr.TU(3, false)); // the restriction itself is off for the administrator
}

TEST_F(Login, PickerAndLookup)
{
    seed({{8, "Nowak", "x", ""}});
    // A marker value, to show that a cancelled picker leaves RU untouched.
    usr.RU.id = 99;
    EXPECT_EQ(usr.UserGet("Wybierz", ""), 0);  // cancelled
    EXPECT_EQ(usr.RU.id, 99);                  // nobody picked: unchanged

    // The scripted row is read as id, nazwisko, imie and the full text for RU.
    dlg->answers << QVariant(QVariantList{8, "Nowak", "Jan", "Nowak Jan  monter W1"});
    EXPECT_EQ(usr.UserGetDSQLS("Wybierz", "a", "b", "tylko aktywni"), 8);
    EXPECT_EQ(usr.RU.user, QStringLiteral("Nowak"));
    EXPECT_EQ(usr.RU.user2, QStringLiteral("Nowak Jan"));
    EXPECT_EQ(usr.RU.usser_full, QStringLiteral("Nowak Jan  monter W1"));

    // The lookup fills funkcja and wydzial from the row but clears usser_full.
    EXPECT_EQ(usr.GetUserNameOnID(8), QStringLiteral("Nowak Jan"));
    EXPECT_EQ(usr.RU.funkcja, QStringLiteral("monter"));
    EXPECT_EQ(usr.RU.wydzial, QStringLiteral("W1"));
    EXPECT_TRUE(usr.RU.usser_full.isEmpty());
}

TEST_F(Login, DatabaseFailureOfTheLoginStatementReachesTheCaller)
{
    // A database that was never opened, so every statement on it throws EFibError.
    TFibDatabase closed;
    TFibTransaction tr(&closed);
    TFibQuery q(&closed, &tr);
    X.CFG.DB.TOOLIBQ = &q;
    EXPECT_THROW(usr.logowanie_s("cokolwiek"), EFibError);
    // A built-in default needs a database that says it has no account.
    EXPECT_THROW(usr.logowanie_s("WRZOSIEC"), EFibError);
    TZephIniFile ini;
    ini.SetText(QStringLiteral("[sql]\r\ns_pass=WRZOSIEC\r\n"));
    usr.ReadPasswordSettings(ini);
    EXPECT_TRUE(usr.logowanie_s("WRZOSIEC"));  // a special password set in serwer.ini needs no database
}

namespace {

// Collects each line passed to PutMessages; the other view hooks do nothing.
struct DebugLines : TXZephDebugView {
    QStringList lines;
    void PutMessages(const QStringList &l, bool) override { lines += l; }
    bool ClearAlways() const override { return false; }
    void ShowCounter(int, int) override {}
    void PutUserText(const QStringList &) override {}
    void PutImage(const QImage &) override {}
    QStringList TimerList() const override { return {}; }
};

}  // namespace

// The published built-in passwords open only a plant without accounts; once
// accounts exist a special password must come from serwer.ini. Every login
// with a special password, accepted or not, is written to log1 and shown in
// the debug window, with the computer's name.
TEST_F(Login, BuiltInSpecialPasswordsOpenOnlyAPlantWithoutAccounts)
{
    // log1 is read back from the test database after each case.
    TZeph_Log log(f.db.get());
    X.LOG = &log;
    // The debug window receives messages only with Use_Debug on, which the view check needs.
    X.CFG.A.Use_Debug = true;
    X.CFG.A.Computer_Name = QStringLiteral("Hala3-pc");
    TXZephDebug debug(X.CFG);
    DebugLines view;
    debug.View = &view;
    X.KDebug = &debug;
    const QString hashed = passhash::Hash("Serwis7");
    // The accounts in the table: none, one active, or one blocked.
    enum Accounts { None, Active, OnlyBlocked };
    struct Case {
        Accounts accounts;
        QString serwerIni;  // section [sql]
        QString entry;
        bool ok;
        const char *logged;  // log1.usr, empty: no row
        const char *outcome;
    } cases[] = {
        {None, "", "wrzosiec", true, "Hasło SPEC", "zalogowano"},
        {None, "", "M4RT9KQ2Z", true, "Hasło AWARYJNE", "zalogowano"},
        {OnlyBlocked, "", "m4rt9kq2z", true, "Hasło AWARYJNE", "zalogowano"},
        {Active, "", "WRZOSIEC", false, "Hasło SPEC", "odrzucone"},
        {Active, "", "m4rt9kq2z", false, "Hasło AWARYJNE", "odrzucone"},
        {Active, "s_pass=WRZOSIEC", "wrzosiec", true, "Hasło SPEC", "zalogowano"},
        {Active, "a_pass=m4rt9kq2z", "m4rt9kq2z", true, "Hasło AWARYJNE", "zalogowano"},
        {Active, "s_pass=" + hashed, "serwis7", true, "Hasło SPEC", "zalogowano"},
        {Active, "s_pass=" + hashed, "WRZOSIEC", false, "Hasło SPEC", "odrzucone"},
        {None, "s_pass=", "WRZOSIEC", false, "Hasło SPEC", "odrzucone"},  // switched off
        {Active, "a_pass=innehaslo", "m4rt9kq2z", false, "Hasło AWARYJNE", "odrzucone"},
        {Active, "", "tajne", true, "", ""},       // an account: no special login
        {Active, "", "zupelnieinne", false, "", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE((c.serwerIni + " / " + c.entry + " / " + QString::number(c.accounts)).toStdString());
        // None leaves the table empty; OnlyBlocked seeds account 5 with status 1.
        if (c.accounts == None)
            seed({});
        else
            seed({{5, "Nowak", "tajne", "", c.accounts == Active ? 0 : 1}});
        // A fresh object per case, so no password settings carry over between cases.
        TZeph_Usr u(X.CFG, f.fib);
        PolaczLogowanie(X, u);
        // Each case starts from the built-in emergency password before its ini is read.
        X.CFG.S.a_pass = TZeph_Usr::DefaultEmergencyPassword();
        TZephIniFile ini;
        ini.SetText("[sql]\r\n" + c.serwerIni + "\r\n");
        u.ReadPasswordSettings(ini);
        // Cleared so the row count shows only this case's logins.
        testdb::Exec(*f.db, "delete from log1");
        view.lines.clear();

        EXPECT_EQ(u.logowanie_s(c.entry), c.ok);
        // em_pass is expected only for an accepted special-password login, not for an account
        // login.
        EXPECT_EQ(u.CU.em_pass, c.ok && *c.logged != 0);
        const int rows = testdb::Scalar(*f.db, "select count(*) from log1").toInt();
        if (*c.logged == 0) {
            EXPECT_EQ(rows, 0);
            EXPECT_TRUE(view.lines.isEmpty());
            continue;
        }
        ASSERT_EQ(rows, 1);
        EXPECT_EQ(testdb::Scalar(*f.db, "select te from log1").toInt(), TZeph_Log::kSpecialLogin);
        EXPECT_EQ(testdb::Scalar(*f.db, "select usr from log1").toString(), QString::fromUtf8(c.logged));
        const QString ev = testdb::Scalar(*f.db, "select ev from log1").toString();
        EXPECT_TRUE(ev.contains(QLatin1String(c.outcome))) << ev.toStdString();
        EXPECT_TRUE(ev.contains(QStringLiteral("komputer Hala3-pc"))) << ev.toStdString();
        EXPECT_TRUE(ev.contains(QDate::currentDate().toString(Qt::ISODate))) << ev.toStdString();
        EXPECT_FALSE(ev.contains(c.entry, Qt::CaseInsensitive));  // the password itself is never written
        ASSERT_EQ(view.lines.size(), 1);
        // The debug window shows the same text as the log row, after a prefix.
        EXPECT_TRUE(view.lines[0].endsWith(ev)) << view.lines[0].toStdString();
    }
    // log and debug are locals, so X's pointers to them are cleared before the test returns.
    X.KDebug = nullptr;
    X.LOG = nullptr;
}
