// The program brought up as the main routine does it, on a real database:
// start-up and the connection sequence, the three lists and their filters,
// the login strip and rights, the card buttons' passing login, deleting a
// workstation, the month menu, the debug and database information windows.
#include "app/ui/formmain.h"
#include "app/ui/dbinfo.h"
#include "services/ui/dbbackupform.h"
#include "app/ui/kfactory.h"
#include "app/ui/mt.h"
#include "app/ui/program.h"
#include "cards/cardrights.h"
#include "cards/kdb.h"
#include "cards/tkk.h"
#include "cards/tkp.h"
#include "oee/reports/ui/raportokna.h"
#include "framework/ui/dictionary.h"
#include "framework/ui/multiedit.h"
#include "framework/ui/veltragrid.h"
#include "oee/ui/analizaokno.h"
#include "services/config/xdorskplus.h"
#include "services/config/zephini.h"
#include "services/log/zephlog.h"
#include "services/db/dbcreate.h"
#include "services/db/fibdataset.h"
#include "services/ui/kdebugform.h"
#include "services/ui/richlabel.h"
#include "services/utils/win1250.h"
#include "services/formstest.h"
#include "services/db/structure.h"
#include "services/ui/forms/formsbase.h"
#include "services/ui/dbrestoreform.h"
#include "services/ui/minilogview.h"
#include "services/ui/log1view.h"
#include "services/db/dbbackup.h"
#include "support/screenfit.h"
#include "support/testdb.h"
#include "users/passwordstore.h"
#include "users/zephusr.h"
#include "support/gallery.h"
#include "support/gridmenutest.h"
#include "support/testjpeg.h"
#include "services/photo/ui/fotopasek.h"
#include "services/ui/gridmenu.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QHeaderView>
#include <QSplitter>
#include <QTableView>
#include <QStyle>
#include <QToolTip>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QComboBox>
#include <QSignalSpy>
#include <QTableWidget>
#include <QSpinBox>
#include <QTest>
#include <QTextDocument>
#include <QTextStream>
#include <QTimer>
#include <QWindow>

#include <functional>
#include <utility>

#include <gtest/gtest.h>

namespace {

// The scripted facade, with a look at the program at the moment the
// password is asked for.
class Dialog : public TScriptedDialog {
public:
    // Runs each time the program asks for a password, before the scripted answer is taken, so a
    // test can look at the program at that moment.
    std::function<void()> onPassword;
    std::function<void()> onYesNo;  // once, at the next question
    bool YesNo(const QString &Q, bool Red) override
    {
        // std::exchange empties onYesNo before calling it, so it runs exactly once, even if the
        // hook itself leads to another question.
        if (onYesNo)
            std::exchange(onYesNo, {})();
        // The hook only looks at or changes the world; the scripted answer still decides the
        // question.
        return TScriptedDialog::YesNo(Q, Red);
    }
    QString GetPassword(const QString &aValue, const QString &aHTMLCaption) override
    {
        if (onPassword)
            onPassword();
        return TScriptedDialog::GetPassword(aValue, aHTMLCaption);
    }
};

// Returns the folder under the test temp dir with a trailing slash, creating it if needed, so
// callers append file names directly.
QString dir(const QString &sub)
{
    const QString d = testdb::TempDir() + QLatin1Char('/') + sub + QLatin1Char('/');
    QDir().mkpath(d);
    return d;
}

// What the suite's database holds.
struct Plant {
    int g1 = 0, g2 = 0;                                  // groups "Obróbka", "Montaż"
    // A and B are in group "Obróbka", Prasa and Pusta in "Montaż"; Pusta never gets a card, and
    // stArch is the only archived workstation.
    int stA = 0, stB = 0, stPrasa = 0, stPusta = 0, stArch = 0;
    int c1 = 0, c2 = 0, c3 = 0, c4 = 0;                 // c1, c2 this month; c3 another month; c4 last year
    // The users' ids, with profiles 0 to 4 in this order.
    int uAdmin = 0, uSzef = 0, uOp = 0, uAnal = 0, uAud = 0;
    int year = 0, month = 0, otherMonth = 0;
};
// Filled once by SetUpTestSuite and read by every test of the suite.
Plant P;

// Appends "returning id" to a single insert and gives back the new row's id.
int insert(TFibDatabase &db, const QString &sql, const QVariantList &params)
{
    return testdb::Scalar(db, sql + QStringLiteral(" returning id"), params).toInt();
}

class MainWindow : public ::testing::Test {
protected:
    // Sets the data folder for every suite run; the static flag seeds the shared database only
    // once per process, since the rows below would otherwise be inserted twice.
    static void SetUpTestSuite()
    {
        qputenv("ORBANTA_DATA_DIR", dir(QStringLiteral("app-data")).toUtf8());
        static bool seeded = false;
        if (seeded)
            return;
        seeded = true;
        // Makes the database file with the program's schema script; the assertion returns from
        // this static function when that fails.
        const TDbCreateResult r = CreateFirebirdDatabase(dbName(), QStringLiteral("SYSDBA"), QStringLiteral("masterkey"),
                                                         OrbantaSchemaScript());
        ASSERT_TRUE(r.ok) << r.error.toStdString();
        auto db = std::make_unique<TFibDatabase>(QStringLiteral("seed"));
        db->DBName = dbName();
        db->DBParams = QStringList{"user_name=SYSDBA", "password=masterkey", "lc_ctype=WIN1250"};
        db->Open();
        TFibDatabase &d = *db;
        // Row 3 of zeph_system holds a settings text in WIN1250; its [names] fn1 value is read
        // back as the company name, "Zakład Testowy".
        testdb::Exec(d, "update or insert into zeph_system (id, ini) values (3, :ini) matching (id)",
                     {ToWin1250(QStringLiteral("[names]\r\nfn1=Zakład Testowy\r\n"))});
        // Dictionary entries of typ 1 are the workstation groups the group filter picks from.
        P.g1 = insert(d, "insert into zeph_dict (typ, fraza) values (1, :f)", {QStringLiteral("Obróbka")});
        P.g2 = insert(d, "insert into zeph_dict (typ, fraza) values (1, :f)", {QStringLiteral("Montaż")});
        // One card template, 8 of BazaH and three shifts, is stored on every workstation.
        TKP k;
        k.BazaH = 8;
        k.IleZmian = 3;
        const QString st = "insert into stanowiska (nazwa, kopis, id_g, zmian, arch, karta) values (:n, :k, :g, :z, :a, :c)";
        P.stA = insert(d, st, {QStringLiteral("Tokarka A"), QStringLiteral("toczenie wałków"), P.g1, 3, 0, k.ToBytes()});
        P.stB = insert(d, st, {QStringLiteral("tokarka B"), QString(), P.g1, 2, 0, k.ToBytes()});
        P.stPrasa = insert(d, st, {QStringLiteral("Prasa"), QString(), P.g2, 1, 0, k.ToBytes()});
        P.stPusta = insert(d, st, {QStringLiteral("Pusta"), QString(), P.g2, 1, 0, k.ToBytes()});
        // The archived saw is listed only when the archive box is checked.
        P.stArch = insert(d, st, {QStringLiteral("Stara piła"), QString(), P.g1, 1, 1, k.ToBytes()});

        // Accounts with passwords as an older installation kept them (hashed at the first login).
        const QString u = "insert into zeph_users (nazwisko, imie, funkcja, wydzial, pass, passa, status, profil, u1, u2, "
                          "u3, u4, u5, u6, u7, u8, u9) values (:n, :i, :f, :w, :p, '', 0, :pr, :u1, :u2, :u3, :u4, :u5, "
                          ":u6, :u7, :u8, :u9)";
        // Turns a list of right numbers into the nine 0/1 values of u1 to u9; for example {2, 3,
        // 5, 6} gives 0, 1, 1, 0, 1, 1, 0, 0, 0.
        const auto rights = [](std::initializer_list<int> on) {
            QVariantList v;
            for (int n = 1; n <= 9; ++n)
                v << (std::find(on.begin(), on.end(), n) != on.end() ? 1 : 0);
            return v;
        };
        // The parameters follow the placeholders of u: surname, first name, function, department,
        // password and profile, then the nine rights.
        const auto account = [&](const char *n, const char *i, const char *pass, int profil, std::initializer_list<int> r) {
            return insert(d, u, QVariantList{QString::fromUtf8(n), QString::fromUtf8(i), QStringLiteral("Funkcja"),
                                             QStringLiteral("Dział"), QString::fromUtf8(pass), profil}
                                    + rights(r));
        };
        // The administrator's profile is 0, with no separate right bits.
        P.uAdmin = account("Kowalska", "Anna", "admin1", 0, {});
        P.uSzef = account("Nowak", "Piotr", "szef1", 1, {1, 2, 4, 6, 7, 9});
        P.uOp = account("Wiśniewski", "Marek", "oper1", 2, {2, 3, 5, 6});
        P.uAnal = account("Wójcik", "Katarzyna", "anal1", 3, {9});
        P.uAud = account("Kamińska", "Ewa", "audyt1", 4, {8, 9});

        const QDate today = QDate::currentDate();
        P.year = today.year();
        P.month = today.month();
        // Another month of the same year, 2 in January and 1 otherwise, so c3 never falls in the
        // current month.
        P.otherMonth = P.month == 1 ? 2 : 1;
        const QString card = "insert into karty (id_sr, rok, mc, dz, zr, status, ok, id_u, id_u_ok) "
                             "values (:s, :r, :m, :d, :z, :st, :ok, :u, :uok)";
        // c1 is still open (status 0); c2 is ready (status 1) and approved by the foreman account.
        P.c1 = insert(d, card, {P.stA, P.year, P.month, 1, 1, 0, 0, P.uOp, 0});
        P.c2 = insert(d, card, {P.stA, P.year, P.month, 2, 2, 1, 1, P.uOp, P.uSzef});
        P.c3 = insert(d, card, {P.stA, P.year, P.otherMonth, 3, 1, 1, 0, P.uOp, 0});
        // c4 is dated in December of the previous year, reached only by changing the year.
        P.c4 = insert(d, card, {P.stA, P.year - 1, 12, 5, 1, 1, 0, P.uOp, 0});
        // Events of typ 0 are "Dodano nową kartę" entries and typ 4 is a note, the kind the
        // notes-only filter keeps.
        const QString ev = "insert into kev (czas, mode, typ, id_kk, id_st, id_user, ev) values (:c, 0, :t, :k, :s, :u, :e)";
        const QDateTime t(QDate(P.year, P.month, 1), QTime(6, 10));
        insert(d, ev, {t, 0, P.c1, P.stA, P.uOp, QStringLiteral("Dodano nową kartę")});
        // The note is an hour after the card was added, so it lists before that entry.
        insert(d, ev, {t.addSecs(3600), 4, P.c1, P.stA, P.uSzef, QStringLiteral("Notatka szefa")});
        insert(d, ev, {t.addDays(1), 0, P.c2, P.stA, P.uOp, QStringLiteral("Dodano nową kartę")});
    }

    // Every test uses the same database file, so a test that adds rows removes them again.
    static QString dbName() { return dir(QStringLiteral("app-db")) + QStringLiteral("ORBANTA_DB.FDB"); }
    static QString programDir() { return dir(QStringLiteral("app-prog")); }

    // Every test gets a program of its own.
    void SetUp() override { create(); }
    void TearDown() override
    {
        // The program goes first, then the server path it was made with, because X outlives the
        // test.
        prog.reset();
        X.CFG.DB.set_serwer_path.clear();
    }

    // May also be called within a test to start the program again; the old TOrbanta goes before
    // the new one is made, with a fresh scripted dialog.
    void create()
    {
        prog.reset();
        auto d = std::make_unique<Dialog>();
        dlg = d.get();
        // X owns the dialog; dlg stays valid until the next create().
        X.SetDialog(std::move(d));
        X.CFG.ProgramDir = programDir();
        // Without a server path the program works on the local database of the user folder; with
        // the app-db folder it opens dbName().
        if (onLocalDatabase)
            X.CFG.DB.set_serwer_path.clear();
        else
            X.CFG.DB.set_serwer_path = dir(QStringLiteral("app-db"));
        prog = std::make_unique<TOrbanta>(X);
        // Passwords the program keeps go to an in-memory store, not to the computer's.
        prog->Create(&store);
        // Ending the program only counts, so a test can see that the program would have ended
        // without the test process ending.
        X.DBTools.Terminate = [this] { ++terminated; };
        // The users list window is replaced: its window name is recorded and 0 is returned.
        X.USR->UsersListScreen = [this](const TZephUsersListParams &p) {
            usersLists << p.wname;
            return 0;
        };
        F = prog->Form.get();
    }

    // The first activation, answering the start-up login with `password`
    // (none: the login is cancelled).
    void start(const QVariant &password = QVariant())
    {
        dlg->answers << password;
        F->FormActivate();
        dlg->calls.clear();
    }

    TMT &mt() { return *prog->Controller; }
    // Dataset 1 is the workstation list, 2 the card list of the selected workstation and 3 the
    // event list of the selected card.
    TFibDataSet *ds(int n) { return mt().DSA.DS(n); }
    // Lets the dataset array's timer settle the lists.
    void settle()
    {
        // The dataset array reloads the dependent lists on its third tick after the selection
        // stops moving, as ListsReloadOnceTheRowsSettle shows; three ticks therefore settle one
        // level.
        for (int i = 0; i < 3; ++i)
            mt().DSA.Timer1Timer();
    }
    QStringList column(int n, const QString &field)
    {
        QStringList out;
        for (int r = 0; r < ds(n)->RecordCount(); ++r)
            out << ds(n)->FieldValue(r, field).toString();
        return out;
    }
    QList<int> ids(int n)
    {
        QList<int> out;
        for (int r = 0; r < ds(n)->RecordCount(); ++r)
            out << ds(n)->FieldValue(r, QStringLiteral("ID")).toInt();
        return out;
    }
    // Selects a workstation and lets its cards load.
    void selectStation(int id)
    {
        // An assertion fails when the workstation is not in the current list, for example because
        // a filter hides it.
        ASSERT_TRUE(mt().DSA.LocateId(1, id));
        settle();
    }
    // Finds a menu action by its exact text; a missing one is reported with that text.
    QAction *action(QMenu *menu, const QString &text)
    {
        for (QAction *a : menu->actions())
            if (a->text() == text)
                return a;
        ADD_FAILURE() << text.toStdString();
        return nullptr;
    }
    // Opens its own connection, named "check", with the password the program uses, so a test can
    // read or change rows beside the program.
    std::unique_ptr<TFibDatabase> db() { return connectTo(dbName()); }
    static std::unique_ptr<TFibDatabase> connectTo(const QString &name)
    {
        auto d = std::make_unique<TFibDatabase>(QStringLiteral("check"));
        d->DBName = name;
        d->DBParams = QStringList{"user_name=SYSDBA", "password=masterkey", "lc_ctype=WIN1250"};
        d->Open();
        return d;
    }

    // X is the process-wide object, so whatever a test leaves on it reaches the next test;
    // TearDown clears the server path for that reason.
    TXDorskPlus &X = XDP();
    TMemoryPasswordStore store;
    std::unique_ptr<TOrbanta> prog;
    Dialog *dlg = nullptr;
    TForm_main *F = nullptr;
    int terminated = 0;
    QStringList usersLists;
    bool onLocalDatabase = false;  // as a station without a server: the local database of the user folder
};

TEST_F(MainWindow, StartsInOrderAndConnectsOnTheFirstActivationOnly)
{
    // The group filter preset of the settings file (key written as "f_ID").
    TZephIniFile &ini = *X.CFG.A.AppIniFile;
    ini.WriteInteger("filtr", "fmode", 1);
    ini.WriteString("filtr", "f_name", QStringLiteral("Montaż"));
    ini.WriteInteger("filtr", "f_ID", P.g2);

    // Nothing connects before the first activation.
    EXPECT_FALSE(prog->DM->pFIBDatabase1.Connected());
    bool connectedAtLogin = false, listsAtLogin = true;
    QString panelAtLogin, versionAtLogin;
    QString companyAtLogin;
    // Recorded at the moment the start-up login asks for the password.
    dlg->onPassword = [&] {
        connectedAtLogin = prog->DM->pFIBDatabase1.Connected();
        panelAtLogin = F->Label6->text();
        versionAtLogin = F->Label7->text();
        companyAtLogin = prog->Factory->Sets.nazwa_firmy;
        // The lists do not exist yet at that moment.
        listsAtLogin = ds(1) != nullptr;
    };
    dlg->answers << QStringLiteral("oper1");
    F->FormActivate();
    // Removed after the first load, so later tests start without a group filter.
    ini.EraseSection("filtr");

    // Connected, settings read and version texts built before the login; the lists after it.
    EXPECT_TRUE(connectedAtLogin);
    EXPECT_EQ(panelAtLogin, QStringLiteral("Połączono z bazą danych"));
    // The first number is the database structure version.
    EXPECT_EQ(versionAtLogin, QStringLiteral("Wersja :PID:%1.0 c:0").arg(OrbantaStructureVersion()));
    EXPECT_EQ(companyAtLogin, QStringLiteral("Zakład Testowy"));
    // The lists are built only after the login.
    EXPECT_FALSE(listsAtLogin);
    EXPECT_EQ(dlg->count("GetPassword"), 1);
    // FittedText gives the label's whole text: two spaces, then the surname of the logged-in user.
    EXPECT_EQ(zephforms::FittedText(F->Panel_log), QStringLiteral("  Wiśniewski"));
    // The network version text, because this program was made with a server path.
    EXPECT_EQ(F->Label8->text(), QStringLiteral("Wersja Wielostanowiskowa (sieciowa)"));
    EXPECT_EQ(F->sbPanel1->text(), QStringLiteral("PID:<b>%1.0</b> c:0").arg(OrbantaStructureVersion()));
    EXPECT_EQ(zephforms::FittedText(F->sbPanel2), QStringLiteral("Zakład Testowy"));
    EXPECT_EQ(F->windowTitle(), QStringLiteral("Orbanta"));

    // Year and month of today; the preset group filter applied to the first load.
    EXPECT_EQ(F->SpinEdit1->value(), P.year);
    EXPECT_EQ(F->SpinEdit2->value(), P.month);
    EXPECT_TRUE(F->MultiFiltr1->filtr_on());
    EXPECT_EQ(F->MultiFiltr1->idd, P.g2);
    // Only the two stations of the preset group, in name order.
    EXPECT_EQ(column(1, "nazwa"), (QStringList{"Prasa", "Pusta"}));

    // The panel hides on the third tick of the window timer.
    EXPECT_EQ(F->sp_count, 3);
    F->Timer1Timer();
    F->Timer1Timer();
    EXPECT_FALSE(F->Panel_connect->isHidden());
    F->Timer1Timer();
    EXPECT_TRUE(F->Panel_connect->isHidden());
    // Once the panel hides, the third status panel holds some text.
    EXPECT_FALSE(F->sbPanel3->text().trimmed().isEmpty());

    // A second activation reconnects nothing and reloads nothing.
    int reloads = 0;
    // Counts every reopening of the workstation list from now on.
    QObject::connect(ds(1), &TFibDataSet::AfterOpen, [&] { ++reloads; });
    F->FormActivate();
    EXPECT_EQ(dlg->count("GetPassword"), 1);
    EXPECT_EQ(reloads, 0);
}

// A database error the program goes on after is written to log1 with the logged-in user's surname
// and first name, the message and type 2.
TEST_F(MainWindow, DatabaseErrorsTheProgramGoesOnWithoutAreLogged)
{
    start(QStringLiteral("szef1"));
    prog->TraceDatabaseError(QStringLiteral("GetInteger: brak tabeli"));
    auto d = db();
    EXPECT_EQ(testdb::Scalar(*d, "select usr || '|' || ev || '|' || te from log1 order by id desc rows 1").toString(),
              QStringLiteral("Nowak Piotr|GetInteger: brak tabeli|2"));
}

// The server address names port 1 on the local host, so the connection fails. The program reports
// it once, with the full database path, and ends; no password is asked, no settings are read and
// no lists are made.
TEST_F(MainWindow, UnreachableDatabaseGivesOneReportAndEndsTheProgram)
{
    X.CFG.A.path_SerwerDataBase = QStringLiteral("127.0.0.1/1:/nie/ma/");
    QSignalSpy closed(F, &TForm_main::closed);
    dlg->answers << QStringLiteral("oper1");
    F->FormActivate();
    // The single call is the database error: the login was never reached.
    ASSERT_EQ(dlg->calls.size(), 1) << dlg->calls.join('\n').toStdString();
    EXPECT_TRUE(dlg->calls.first().startsWith("DBError: Brak połączenia z bazą danych|127.0.0.1/1:/nie/ma/ORBANTA_DB.FDB|"));
    // Ending was asked for once and the window closed once.
    EXPECT_EQ(terminated, 1);
    EXPECT_EQ(closed.count(), 1);
    EXPECT_TRUE(prog->Factory->Sets.nazwa_firmy.isEmpty());
    EXPECT_EQ(ds(1), nullptr);
    EXPECT_FALSE(X.USR->CU.zalogowany);
}

// A local database folder without a database: the first start makes the database and opens it with
// an empty workstation list, even though the login is cancelled.
TEST_F(MainWindow, MissingLocalDatabaseIsMadeAtTheFirstStart)
{
    const QString fresh = dir(QStringLiteral("app-fresh"));
    X.CFG.A.path_SerwerDataBase = fresh;
    start();
    EXPECT_TRUE(QFileInfo::exists(fresh + "ORBANTA_DB.FDB"));
    EXPECT_TRUE(prog->DM->pFIBDatabase1.Connected());
    EXPECT_EQ(ds(1)->RecordCount(), 0);
    EXPECT_EQ(terminated, 0);
}

// A serwer.ini that is there but cannot be used leaves the station on its
// local database, where cards never reach the server: the status bar says
// so in red and the title says so for as long as the program runs, and
// every start writes it to log1.
TEST_F(MainWindow, LocalDatabaseInsteadOfTheServerIsNeverSilent)
{
    // The ini file sits in the program folder, and the struct's destructor removes it on every way
    // out of the test.
    const QString ini = programDir() + QStringLiteral("serwer.ini");
    struct Remove {
        QString file;
        ~Remove() { QFile::remove(file); }
    } remove{ini};
    {
        QFile f(ini);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The only key is outside a [sql] section, so the file is there but nothing in it can be
        // used.
        f.write("baza=serwer1:/var/lib/firebird/3.0/data/\r\n");  // no section [sql]
    }
    // The local database, as create() sets up below.
    onLocalDatabase = true;
    // Counts log1 rows of the local-database type in the local database, where this station's
    // starts are written.
    const auto logged = [&] {
        auto d = connectTo(X.CFG.DB.Local_Database_path + QStringLiteral("ORBANTA_DB.FDB"));
        return testdb::Scalar(*d, "select count(*) from log1 where te = :te", {TZeph_Log::kBazaLokalna}).toInt();
    };
    const QString warning = TForm_main::BazaLokalnaText();
    // Each start writes one row, so after run 1 there is one row and after run 2 two.
    for (int run = 1; run <= 2; ++run) {
        SCOPED_TRACE(run);
        create();
        start();
        ASSERT_TRUE(prog->DM->pFIBDatabase1.Connected());
        EXPECT_EQ(prog->DM->pFIBDatabase1.DBName, X.CFG.DB.Local_Database_path + QStringLiteral("ORBANTA_DB.FDB"));
        EXPECT_EQ(F->windowTitle(), warning + QStringLiteral(" – Orbanta"));
        // The window is shown and events processed, so isVisible and the grab below see the
        // painted panel.
        F->show();
        QApplication::processEvents();
        ASSERT_TRUE(F->sbPanelLokalna->isVisible());
        EXPECT_EQ(F->sbPanelLokalna->text(), warning);
        EXPECT_TRUE(F->sbPanelLokalna->toolTip().contains(QStringLiteral("klucze poza sekcją [sql] są pomijane: baza")));
        // Counts strongly red pixels, red above 200 with green and blue below 80; more than 20 of
        // them means the panel is painted red.
        const QImage shot = F->sbPanelLokalna->grab().toImage();
        int red = 0;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x) {
                const QColor c = shot.pixelColor(x, y);
                red += c.red() > 200 && c.green() < 80 && c.blue() < 80 ? 1 : 0;
            }
        EXPECT_GT(red, 20);
        EXPECT_EQ(logged(), run);
    }
    auto d = connectTo(X.CFG.DB.Local_Database_path + QStringLiteral("ORBANTA_DB.FDB"));
    const QString ev = testdb::Scalar(*d, "select ev from log1 where te = :te order by id desc rows 1",
                                      {TZeph_Log::kBazaLokalna})
                           .toString();
    // The logged text is the warning, the reason taken from the ini file and this computer's name.
    EXPECT_EQ(ev, warning + QStringLiteral(": klucze poza sekcją [sql] są pomijane: baza; komputer ")
                      + X.CFG.A.Computer_Name);
    // The connection is closed before the program starts again on the same file.
    d.reset();

    // A station meant to work alone, without a serwer.ini: nothing to say.
    QFile::remove(ini);
    // Without serwer.ini the station works on its local database by intention: no warning, and the
    // log count stays at 2.
    create();
    start();
    F->show();
    QApplication::processEvents();
    EXPECT_EQ(F->windowTitle(), QStringLiteral("Orbanta"));
    EXPECT_FALSE(F->sbPanelLokalna->isVisible());
    EXPECT_EQ(logged(), 2);
}

// The window as a 1024 × 768 shop-floor PC shows it: the screen less a task
// bar, and a window frame of its window manager.
constexpr QSize kSmallScreen(1024, 740);
// Subtracted from kSmallScreen this leaves 1016 × 710 for the window itself.
constexpr QSize kFrame(8, 30);

// Everything of the window a user must reach lies inside it, whole.
void expectReachable(QWidget *window)
{
    const QRect inside = window->rect();
    int checked = 0;
    for (QWidget *w : window->findChildren<QWidget *>()) {
        if (!w->isVisibleTo(window) || w->isWindow())
            continue;
        // Buttons, spin boxes, line edits, data grids, text editors and multi-filters; labels and
        // panels are not reached by the user.
        if (!qobject_cast<QAbstractButton *>(w) && !qobject_cast<QAbstractSpinBox *>(w) && !qobject_cast<QLineEdit *>(w)
            && !qobject_cast<TVeltraXDBGrid *>(w) && !qobject_cast<QPlainTextEdit *>(w) && !qobject_cast<TMultiFiltr *>(w))
            continue;
        QWidget *owner = w->parentWidget();
        if (qobject_cast<QAbstractItemView *>(owner) || qobject_cast<QAbstractSpinBox *>(owner)
            || qobject_cast<TMultiFiltr *>(owner))
            continue;  // parts of a composite control, placed by it
        SCOPED_TRACE(w->objectName().toStdString() + " " + w->metaObject()->className());
        // The control's rectangle in the window's coordinates, whatever panels lie between.
        const QRect r(w->mapTo(window, QPoint(0, 0)), w->size());
        EXPECT_TRUE(inside.contains(r)) << r.x() << "," << r.y() << " " << r.width() << "x" << r.height();
        // Not cut by the panel that holds it, and not squeezed below its least size.
        EXPECT_TRUE(w->parentWidget()->rect().contains(w->geometry()));
        // (a size set on the control counts, as in a layout)
        const QSize least(w->minimumWidth() > 0 ? w->minimumWidth() : w->minimumSizeHint().width(),
                          w->minimumHeight() > 0 ? w->minimumHeight() : w->minimumSizeHint().height());
        EXPECT_GE(w->width(), least.width());
        EXPECT_GE(w->height(), least.height());
        ++checked;
    }
    // More than 30 controls checked shows that the filters above did not skip the whole window.
    EXPECT_GT(checked, 30);
}

// Shows the main window at three sizes, the smallest being the 1024 × 768 screen less task bar and
// frame. Each size is checked with and without the widened workstation panel, then screenshots are
// taken.
TEST_F(MainWindow, FitsASmallScreenWithEverythingReachable)
{
    start("admin1");
    selectStation(P.stA);
    ASSERT_TRUE(mt().DSA.LocateId(2, P.c1));
    settle();
    F->Timer1Timer(), F->Timer1Timer(), F->Timer1Timer();  // the connection panel hides
    // room is 1016 × 710; the window's least size must fit it in both ways Qt reports it.
    const QSize room = kSmallScreen - kFrame;
    EXPECT_LE(F->minimumSizeHint().width(), room.width());
    EXPECT_LE(F->minimumSizeHint().height(), room.height());
    EXPECT_LE(F->minimumSize().width(), room.width());
    EXPECT_LE(F->minimumSize().height(), room.height());

    // The whole small screen, the room inside the frame, and a 1280 × 720 screen.
    for (const QSize &size : {kSmallScreen, room, QSize(1280, 720)}) {
        SCOPED_TRACE(size.width());
        F->resize(size);
        F->show();
        QApplication::processEvents();
        // The window takes exactly the size given, rather than growing past it.
        EXPECT_EQ(F->size(), size);
        expectReachable(F);
        // With the workstation panel widened as well.
        F->XiButton14->click();
        QApplication::processEvents();
        expectReachable(F);
        F->XiButton14->click();
        QApplication::processEvents();
    }
    F->resize(kSmallScreen);
    QApplication::processEvents();
    Shoot(F, QStringLiteral("app_main_window_1024"));
    F->XiButton14->click();
    QApplication::processEvents();
    Shoot(F, QStringLiteral("app_main_window_1024_wide"));
}

// A workstation, its description, a user and the company of 200 characters
// each (a slip of the hand, a pasted text) leave the window on the screen.
TEST_F(MainWindow, LongNamesDoNotWidenTheWindowPastTheScreen)
{
    // LongName gives 200 characters by default.
    const QString name = screenfit::LongName();
    TFibDatabase d;
    d.DBName = dbName();
    d.DBParams = QStringList{"user_name=SYSDBA", "lc_ctype=WIN1250"};
    d.Open();
    // Puts the station, the administrator's name and the company back on every way out of the
    // test, so later tests see the seeded names.
    struct Restore {
        TFibDatabase &d;
        Plant &p;
        QVariant ini;
        ~Restore()
        {
            testdb::Exec(d, "update stanowiska set nazwa = 'Tokarka A', kopis = 'toczenie wałków' where id = :id", {p.stA});
            testdb::Exec(d, "update zeph_users set nazwisko = 'Kowalska', imie = 'Anna' where id = :id", {p.uAdmin});
            testdb::Exec(d, "update zeph_system set ini = :ini where id = 3", {ini});
        }
    } restore{d, P, testdb::Scalar(d, "select ini from zeph_system where id = 3")};
    // The same long text as the name and as the short description.
    testdb::Exec(d, "update stanowiska set nazwa = :n, kopis = :k where id = :id", {name, name, P.stA});
    // A surname and a first name hold 100 characters each.
    testdb::Exec(d, "update zeph_users set nazwisko = :n, imie = :i where id = :id",
                 {screenfit::LongName(100), screenfit::LongName(100), P.uAdmin});
    testdb::Exec(d, "update zeph_system set ini = :ini where id = 3",
                 {ToWin1250(QStringLiteral("[names]\r\nfn1=") + name + QStringLiteral("\r\n"))});
    start("admin1");
    selectStation(P.stA);
    F->Timer1Timer(), F->Timer1Timer(), F->Timer1Timer();
    // The window still fits the screen.
    screenfit::ExpectFits(F);
    // The label still holds the whole name, even where it cannot show all of it.
    EXPECT_EQ(zephforms::FittedText(F->Label1), name);
    Shoot(F, QStringLiteral("app_main_window_long_names"));
}

// ">>" moves the division between the workstations and the cards inside the
// window; "<<" puts it back where it was.
TEST_F(MainWindow, WideningTheWorkstationPanelRedividesTheWindow)
{
    // Checks both a division the user set (340) and the standard one (352), at the small and at
    // the larger screen.
    start("admin1");
    for (const QSize &size : {kSmallScreen - kFrame, QSize(1280, 720)}) {
        SCOPED_TRACE(size.width());
        F->resize(size);
        F->show();
        QApplication::processEvents();
        // A division of the user's own first, then the standard one.
        for (int panel : {340, 352}) {
            // The splitter's second part gets the rest of its width.
            F->Splitter_st->setSizes({panel, F->Splitter_st->width() - panel});
            QApplication::processEvents();
            const QList<int> before = F->Splitter_st->sizes();
            QWidget *cards = F->Splitter_st->widget(1);
            // The division is set exactly before the button is tried.
            ASSERT_EQ(F->Panel_st->width(), panel);

            F->XiButton14->click();
            QApplication::processEvents();
            EXPECT_EQ(F->size(), size);
            EXPECT_EQ(F->XiButton14->text(), QStringLiteral("<<"));
            EXPECT_GE(F->Panel_st->width(), 360);
            if (size.width() >= 1280) {
                // On the wide screen the panel widens to 600.
                EXPECT_EQ(F->Panel_st->width(), 600);
            }
            // The window keeps its size: the panel's gain is taken from the cards' part alone.
            EXPECT_EQ(F->Panel_st->width() + cards->width(), before[0] + before[1]);
            EXPECT_LT(cards->width(), before[1]);

            F->XiButton14->click();
            QApplication::processEvents();
            EXPECT_EQ(F->size(), size);
            EXPECT_EQ(F->XiButton14->text(), QStringLiteral(">>"));
            // "<<" gives back the exact division from before, the user's own included.
            EXPECT_EQ(F->Splitter_st->sizes(), before);
        }
    }
}

// A note's photos are in the card's history: the event list counts them,
// and the selected note shows them as thumbnails under its text (none, no row).
TEST_F(MainWindow, ANotesPhotosShowInTheCardsHistory)
{
    {
        // The block closes this connection before the program starts.
        auto d = db();
        const int ev = testdb::Scalar(*d, "select id from kev where ev = 'Notatka szefa'").toInt();
        // A photo row joined to the note's event through id1.
        testdb::Exec(*d, "insert into fotografie (foto, orgfilename, rozmiar, idp, id1) values (:f, 'wiór.jpg', 1, 1, :e)",
                     {testjpeg::Jpeg(), ev});
    }
    start("admin1");
    F->resize(1024, 740);
    F->show();
    selectStation(P.stA);
    ASSERT_TRUE(mt().DSA.LocateId(2, P.c1));
    settle();
    // Two events on card 1: the new-card entry and the note.
    ASSERT_EQ(ds(3)->RecordCount(), 2);
    const QList<QStringList> shown = gridmenutest::Shown(F->NXDBGrid_EV);
    // The first shown row holds the titles, so the two events are rows 1 and 2.
    ASSERT_EQ(shown.size(), 3);
    EXPECT_EQ(shown[0].last(), QStringLiteral("Zdj."));
    for (int r = 1; r <= 2; ++r) {
        const bool note = shown[r].contains(QStringLiteral("Notatka szefa"));
        // The photo column shows the count on the note's row and nothing on the other.
        EXPECT_EQ(shown[r].last(), note ? QStringLiteral("1") : QString()) << r;
        // Grid rows count from 0, while row 0 of shown is the titles.
        F->NXDBGrid_EV->selectRow(r - 1);
        settle();
        // The strip is shown only for the row that has photos.
        EXPECT_EQ(F->Pasek_ev->isVisible(), note) << r;
        if (note) {
            ASSERT_EQ(F->Pasek_ev->count(), 1);
            EXPECT_EQ(F->Pasek_ev->Zdjecia()[0].nazwa, QStringLiteral("wiór.jpg"));
            screenfit::ExpectFits(F);
        }
    }
}

// The event list fills its width (no column cut to "Pr"), however wide the
// window and the panel are.
TEST_F(MainWindow, EventColumnsFillTheGridAndTheirTitlesFit)
{
    // Checks the event grid at three window sizes, each with the panel also widened.
    start("admin1");
    selectStation(P.stA);
    ASSERT_TRUE(mt().DSA.LocateId(2, P.c1));
    settle();
    ASSERT_EQ(ds(3)->RecordCount(), 2);
    TVeltraXDBGrid *g = F->NXDBGrid_EV;
    const auto check = [&] {
        for (int i = 0; i < 3; ++i)
            QApplication::processEvents();
        QHeaderView *h = g->horizontalHeader();
        int sum = 0;
        for (int i = 0; i < h->count(); ++i)
            sum += h->isSectionHidden(i) ? 0 : h->sectionSize(i);
        // The visible columns add up to the viewport's width exactly: no gap and no scroll.
        EXPECT_EQ(sum, g->viewport()->width());
        // Each title fits between the header's margins, also in bold (the
        // titles of a grid with a selected row).
        const int margin = g->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, h);
        QFont bold = h->font();
        bold.setBold(true);
        for (int i = 0; i < h->count(); ++i) {
            const QString title = h->model()->headerData(i, Qt::Horizontal).toString();
            // The bold title's width plus the header margin on both sides must fit in its section.
            EXPECT_GE(h->sectionSize(i), QFontMetrics(bold).horizontalAdvance(title) + 2 * margin) << title.toStdString();
        }
        EXPECT_EQ(h->model()->headerData(3, Qt::Horizontal).toString(), QStringLiteral("Pracownik"));
        EXPECT_EQ(h->sectionSize(1), 20);  // the icon column keeps its width
    };
    for (const QSize &size : {kSmallScreen - kFrame, QSize(1280, 720), QSize(1600, 900)}) {
        SCOPED_TRACE(size.width());
        F->resize(size);
        F->show();
        check();
        F->XiButton14->click();
        check();
        F->XiButton14->click();
    }
}

// Card ids are shown whole: the id column is as wide as the widest id of
// the list, and narrows again for a list of short ids.
TEST_F(MainWindow, CardIdColumnFitsTheWidestId)
{
    // The ids 7 and 12345 must be unused before the test gives them to cards.
    auto d = db();
    ASSERT_EQ(testdb::Scalar(*d, "select count(*) from karty where id in (7, 12345)").toInt(), 0);
    const QString card = "insert into karty (id, id_sr, rok, mc, dz, zr) values (:i, :s, :r, :m, 9, 1)";
    // Two cards of the current month: a five-digit id on the press and a one-digit id on tokarka
    // B.
    testdb::Exec(*d, card, {12345, P.stPrasa, P.year, P.month});
    testdb::Exec(*d, card, {7, P.stB, P.year, P.month});
    start("admin1");
    F->resize(kSmallScreen - kFrame);
    F->show();
    TVeltraXDBGrid *g = F->NXDBGrid_k;
    // The room taken on each side of a cell's text.
    const int margin = g->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, g) + 1;
    // The press comes back last, so the column has to widen again after narrowing for 7.
    for (const auto &[station, id] : {std::pair{P.stPrasa, 12345}, std::pair{P.stB, 7}, std::pair{P.stPrasa, 12345}}) {
        SCOPED_TRACE(id);
        selectStation(station);
        QApplication::processEvents();
        // Each workstation has only that one card this month.
        ASSERT_EQ(ids(2), QList<int>{id});
        const QModelIndex cell = g->model()->index(0, 0);
        ASSERT_EQ(cell.data().toString(), QString::number(id));
        // The text fits the cell between the item view's margins.
        const int room = g->visualRect(cell).width() - 2 * margin;
        EXPECT_GE(room, g->fontMetrics().horizontalAdvance(QString::number(id)));
        if (id == 7) {
            EXPECT_EQ(g->columnWidth(0), 30);  // the list's own width when the ids are short
        }
    }
    // The two cards are deleted so the other tests do not see them.
    testdb::Exec(*d, "delete from karty where id in (7, 12345)");
}

// Hints show on a lime background in every window, also where a control
// has a style sheet of its own.
TEST_F(MainWindow, HintsAreLime)
{
    start("admin1");
    F->resize(kSmallScreen - kFrame);
    F->show();
    QApplication::processEvents();
    // The application-wide tooltip colour is pure lime.
    EXPECT_EQ(QToolTip::palette().color(QPalette::ToolTipBase), QColor(0x00, 0xFF, 0x00));
    // The login strip, and a button that has a style sheet of its own.
    for (QWidget *w : {static_cast<QWidget *>(F->Panel_log), static_cast<QWidget *>(F->XiButton_wdefault)}) {
        SCOPED_TRACE(w->objectName().toStdString());
        // The strip is asked for its own hint, and a text is supplied when it has none.
        QToolTip::showText(w->mapToGlobal(QPoint(4, 4)), w->toolTip().isEmpty() ? QStringLiteral("Kowalska Anna") : w->toolTip(), w);
        QApplication::processEvents();
        QWidget *tip = nullptr;
        // QTipLabel is the class of the window Qt shows tooltips in.
        for (QWidget *t : QApplication::topLevelWidgets())
            if (t->inherits("QTipLabel") && t->isVisible())
                tip = t;
        ASSERT_NE(tip, nullptr);
        const QImage img = tip->grab().toImage();
        // A pixel 4 px from the left at half height lies inside the tip's border.
        EXPECT_EQ(img.pixelColor(4, img.height() / 2), QColor(0x00, 0xFF, 0x00));
        QToolTip::hideText();
        QApplication::processEvents();
    }
}

// Runs the workstation list through the archive box, the search text and the group filter. Each
// query is run through ST_Get, then the "X" button is checked.
TEST_F(MainWindow, WorkstationListFollowsArchiveSearchAndGroup)
{
    start();
    struct Case {
        bool archive;
        QString text;
        bool group;
        QStringList names;
    } cases[] = {
        {false, "", false, {"Prasa", "Pusta", "Tokarka A", "tokarka B"}},
        {true, "", false, {"Prasa", "Pusta", "Stara piła", "Tokarka A", "tokarka B"}},
        {false, "TOKARKA", false, {"Tokarka A", "tokarka B"}},
        {true, "a", true, {"Stara piła", "Tokarka A", "tokarka B"}},
        {false, "' or ''='", false, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        F->CheckBox2->setChecked(c.archive);
        F->Edit1->setText(c.text);
        if (c.group)
            F->MultiFiltr1->ustaw_filtr(1, QStringLiteral("Obróbka"), P.g1);
        else
            F->MultiFiltr1->reset_filtr();
        // ST_Get loads the list with the settings made above.
        mt().ST_Get();
        EXPECT_EQ(column(1, "nazwa"), c.names);
    }
    // "X" empties the search box: all workstations again.
    F->CheckBox2->setChecked(false);
    F->MultiFiltr1->reset_filtr();
    F->Edit1->setText("Prasa");
    // The "X" button empties the search box, and the list reloads with it.
    F->XiButton15->click();
    EXPECT_TRUE(F->Edit1->text().isEmpty());
    EXPECT_EQ(ds(1)->RecordCount(), 4);
}

TEST_F(MainWindow, CardListByYearOrMonthAndEventListByFilters)
{
    start();
    selectStation(P.stA);
    EXPECT_EQ(zephforms::FittedText(F->Label1), QStringLiteral("Tokarka A"));
    EXPECT_EQ(zephforms::FittedText(F->Label2), QStringLiteral("toczenie wałków"));
    // Newer dating first: c2 is on day 2 and c1 on day 1.
    EXPECT_EQ(ids(2), (QList<int>{P.c2, P.c1}));

    // A whole year sorts by month as well; in January otherMonth is 2, so c3 comes first, and in
    // any other month otherMonth is 1, so c3 comes last.
    const QList<int> wholeYear = P.otherMonth > P.month ? QList<int>{P.c3, P.c2, P.c1} : QList<int>{P.c2, P.c1, P.c3};
    struct Case {
        bool onlyOpen;
        int month;
        QList<int> cards;
    } cases[] = {
        {false, P.month, {P.c2, P.c1}},
        {true, P.month, {P.c1}},
        {false, 0, wholeYear},
        {true, 0, {P.c1}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.month);
        // dblock keeps the two control changes from loading the list themselves, so K_Get below
        // does the one load.
        F->dblock = true;
        F->CheckBox1->setChecked(c.onlyOpen);
        F->SpinEdit2->setValue(c.month);
        F->dblock = false;
        mt().K_Get();
        EXPECT_EQ(ids(2), c.cards);
        // Month 0 stands for the whole year, and the month box turns pink for it.
        EXPECT_EQ(F->SpinEdit2->palette().color(QPalette::Base),
                  c.month == 0 ? QColor(0xFF, 0xD5, 0xD5) : QColor(Qt::white));
    }
    F->CheckBox1->setChecked(false);
    ASSERT_TRUE(mt().DSA.LocateId(2, P.c2));
    // The card list names both the user who added a card and the one who approved it.
    EXPECT_EQ(mt().DSA.FBN(2, "user_d"), QStringLiteral("Wiśniewski Marek"));
    EXPECT_EQ(mt().DSA.FBN(2, "user_z"), QStringLiteral("Nowak Piotr"));
    EXPECT_EQ(mt().DSA.FBN(2, "cStan"), TKK::GetStanName(1, false));
    EXPECT_EQ(TMT::CzasText(2, 2024, 3, 5), QStringLiteral(" Zm 2  2024  Marzec  5 (Wtorek)"));

    // Events of card 1.
    ASSERT_TRUE(mt().DSA.LocateId(2, P.c1));
    settle();
    struct EvCase {
        bool notesOnly;
        int userId;
        QStringList texts;
    } evCases[] = {
        {false, 0, {"Notatka szefa", "Dodano nową kartę"}},
        {true, 0, {"Notatka szefa"}},
        {false, P.uOp, {"Dodano nową kartę"}},
        {true, P.uOp, {}},
    };
    for (const EvCase &c : evCases) {
        SCOPED_TRACE(c.userId);
        // The blocker keeps the box from reloading the events itself, so EV_Get loads them once.
        QSignalBlocker b(F->CheckBox3);
        F->CheckBox3->setChecked(c.notesOnly);
        if (c.userId)
            F->MultiFiltr2->set_filtr(QStringLiteral("Wiśniewski"), c.userId);
        else
            F->MultiFiltr2->reset_filtr();
        mt().EV_Get();
        EXPECT_EQ(column(3, "ev"), c.texts);
        // The memo shows the first event's text, and is empty when the list is.
        EXPECT_EQ(F->AdvMemo1->toPlainText(), c.texts.value(0));
    }

    // The employee filter's pick: the user picker titled "Pracownik ".
    F->MultiFiltr2->reset_filtr();
    // The picker's answer: the user id, surname, first name, and function with department.
    dlg->answers << QVariant(QVariantList{P.uSzef, "Nowak", "Piotr", "Funkcja Dział"});
    F->MultiFiltr2->B1()->click();
    EXPECT_TRUE(dlg->calls.last().startsWith("UserPick: Pracownik "));
    EXPECT_EQ(F->MultiFiltr2->idd, P.uSzef);
    EXPECT_EQ(column(3, "ev"), QStringList{"Notatka szefa"});

    // A workstation without cards empties the card and event lists.
    selectStation(P.stPusta);
    EXPECT_EQ(ds(2)->RecordCount(), 0);
    EXPECT_EQ(ds(3)->RecordCount(), 0);
    EXPECT_TRUE(F->AdvMemo1->toPlainText().isEmpty());
}

// Moves through every workstation at once. The labels follow each move, but the card list reloads
// only on the third tick after the last move, and only once.
TEST_F(MainWindow, ListsReloadOnceTheRowsSettle)
{
    start();
    settle();
    int cardReloads = 0;
    QObject::connect(ds(2), &TFibDataSet::AfterOpen, [&] { ++cardReloads; });
    // The last row in name order is tokarka B.
    for (int r = 0; r < ds(1)->RecordCount(); ++r)
        ds(1)->MoveTo(r);
    EXPECT_EQ(zephforms::FittedText(F->Label1), QStringLiteral("tokarka B"));  // follows at once
    EXPECT_EQ(KK().CS.id, P.stB);
    mt().DSA.Timer1Timer();
    mt().DSA.Timer1Timer();
    EXPECT_EQ(cardReloads, 0);
    mt().DSA.Timer1Timer();
    // One reload for all the moves.
    EXPECT_EQ(cardReloads, 1);
    settle();
    EXPECT_EQ(cardReloads, 1);
}

// The menu's year and month entries change both spin boxes and still reload the card list once.
TEST_F(MainWindow, CurrentYearAndMonthReloadOnce)
{
    start();
    selectStation(P.stA);
    int reloads = 0;
    QObject::connect(ds(2), &TFibDataSet::AfterOpen, [&] { ++reloads; });

    action(F->AdvPopupMenu1, QStringLiteral("bieżący rok"))->trigger();
    EXPECT_EQ(reloads, 1);
    EXPECT_EQ(F->SpinEdit1->value(), P.year);
    EXPECT_EQ(F->SpinEdit2->value(), 0);
    // The whole year holds c1, c2 and c3.
    EXPECT_EQ(ds(2)->RecordCount(), 3);

    action(F->AdvPopupMenu1, QStringLiteral("bieżący miesiąc"))->trigger();
    EXPECT_EQ(reloads, 2);
    EXPECT_EQ(F->SpinEdit2->value(), P.month);
    EXPECT_EQ(ds(2)->RecordCount(), 2);

    // The user's own change of the year reloads at once.
    F->SpinEdit1->setValue(P.year - 1);
    // A year changed by hand reloads at once.
    EXPECT_EQ(reloads, 3);
    F->SpinEdit2->setValue(0);
    // The previous year's only card is c4.
    EXPECT_EQ(ids(2), QList<int>{P.c4});
}

// Logs in with every profile, then logs out, checking the login strip, its hint and the
// rights-dependent controls. It then tries the built-in emergency password without and with one
// set in serwer.ini.
TEST_F(MainWindow, LoginStripAndRightsFollowTheProfile)
{
    start();
    struct Case {
        QString password;  // empty: "wyloguj"
        QString strip;
        bool panel5, cardMenu, analysis;
    } cases[] = {
        {"admin1", "  Kowalska", true, true, true},     {"szef1", "  Nowak", true, true, true},
        {"oper1", "  Wiśniewski", false, false, false}, {"anal1", "  Wójcik", false, false, true},
        {"audyt1", "  Kamińska", false, false, true},   {"", "  Nikt nie jest zalogowany", false, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.password.toStdString());
        if (c.password.isEmpty()) {
            F->XiButton2->click();
        } else {
            dlg->answers << c.password;
            F->XiButton1->click();
        }
        const bool in = !c.password.isEmpty();
        EXPECT_EQ(X.USR->CU.zalogowany, in);
        EXPECT_EQ(zephforms::FittedText(F->Panel_log), c.strip);
        EXPECT_EQ(F->Panel_log->toolTip().isEmpty(), !in);
        EXPECT_EQ(F->XiButton2->isEnabled(), in);
        // The editing panel, its button and the dictionary's editing mode follow the same rights:
        // administrator and foreman only.
        EXPECT_EQ(!F->Panel5->isHidden(), c.panel5);
        EXPECT_EQ(F->XiButton3->isEnabled(), c.panel5);
        EXPECT_EQ(X.DIC->S.master_edit, c.panel5);
        EXPECT_EQ(F->XiButton19->isEnabled(), c.cardMenu);
        EXPECT_EQ(F->XiButton12->isEnabled(), c.analysis);
    }
    EXPECT_EQ(dlg->count("OK_Stop"), 0);

    // The built-in emergency password does not open a plant that has accounts;
    // the attempt is in the application log.
    dlg->answers << X.CFG.S.a_pass.toLower();
    F->XiButton1->click();
    EXPECT_FALSE(X.USR->CU.zalogowany);
    // No users list opened.
    EXPECT_TRUE(usersLists.isEmpty());
    EXPECT_EQ(dlg->calls.last(), QStringLiteral("OK_Stop: ") + TZeph_Usr::WrongPasswordText());
    const QString logged =
        testdb::Scalar(*db(), "select usr || '|' || te || '|' || ev from log1 order by id desc rows 1").toString();
    // The refused attempt is logged under "Hasło AWARYJNE" with type 3, naming this computer.
    EXPECT_TRUE(logged.startsWith(QStringLiteral("Hasło AWARYJNE|3|Hasło AWARYJNE: odrzucone"))) << logged.toStdString();
    EXPECT_TRUE(logged.contains(QStringLiteral("komputer ") + X.CFG.A.Computer_Name)) << logged.toStdString();

    // The emergency password set in serwer.ini: the note, the user list, and nobody is logged in.
    TZephIniFile serwerIni;
    // Only the [sql] section of serwer.ini is read, so the key is placed there.
    serwerIni.SetText(QStringLiteral("[sql]\r\na_pass=Awaria-77\r\n"));
    X.USR->ReadPasswordSettings(serwerIni);
    dlg->answers << X.CFG.S.a_pass.toLower();
    F->XiButton1->click();
    // With the emergency password set, the program shows a note and the users list instead of
    // logging anyone in.
    EXPECT_EQ(dlg->calls.last(), QStringLiteral("OK_Note: ") + TForm_main::EmergencyPasswordText());
    EXPECT_EQ(usersLists, QStringList{"Lista użytkownikow"});
    EXPECT_FALSE(X.USR->CU.zalogowany);
    EXPECT_EQ(zephforms::FittedText(F->Panel_log), QStringLiteral("  Nikt nie jest zalogowany"));
    EXPECT_TRUE(F->Panel5->isHidden());
    // No right is given either.
    EXPECT_FALSE(X.USR->TUNR(1));
}

// With nobody logged in, each card button asks for a password, checks the right, does the one
// operation and logs out again. A user already logged in is not asked and stays in.
TEST_F(MainWindow, CardButtonsLogInForOneOperation)
{
    start();
    selectStation(P.stA);
    ASSERT_TRUE(mt().DSA.LocateId(2, P.c2));
    QList<QPair<int, int>> newCardForms;
    // Records the workstation and its number of shifts instead of opening the new card form.
    prog->Factory->F.NowaKarta = [&](int ids, int zmian) {
        newCardForms.append({ids, zmian});
        return 0;
    };
    QList<QPair<int, int>> editors;
    // Records the mode and card id instead of opening the card value editor.
    prog->Factory->F.KartaVEdit = [&](int mode, int id) {
        editors.append({mode, id});
        return 0;
    };
    const QString refused = "OK_Stop: Nie masz uprawnień";
    struct Case {
        QPushButton *button;
        QVariantList answers;
        QStringList calls;  // after the password
        int forms;
    } cases[] = {
        {F->XiButton6, {"oper1"}, {}, 1},
        {F->XiButton6, {"anal1"}, {refused}, 0},
        {F->XiButton6, {QVariant()}, {"OK_Stop: " + TZeph_Usr::WrongPasswordText()}, 0},
        {F->XiButton7, {"oper1"}, {"OK_Stop: " + CardRights::ReadyCardRefusedText()}, 0},  // right 5 on a ready card
        {F->XiButton7, {"szef1"}, {}, 0},
        {F->XiButton7, {"audyt1"}, {refused}, 0},
        {F->XiButton16, {"anal1"}, {refused}, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE((c.button->text() + " " + c.answers.first().toString()).toStdString());
        dlg->calls.clear();
        newCardForms.clear();
        dlg->answers = c.answers;
        c.button->click();
        ASSERT_FALSE(dlg->calls.isEmpty());
        EXPECT_TRUE(dlg->calls.first().startsWith("GetPassword"));
        EXPECT_EQ(dlg->calls.mid(1), c.calls);
        EXPECT_EQ(newCardForms.size(), c.forms);
        // Every case ends logged out, whatever happened.
        EXPECT_FALSE(X.USR->CU.zalogowany);
        EXPECT_EQ(zephforms::FittedText(F->Panel_log), QStringLiteral("  Nikt nie jest zalogowany"));
    }

    // Only the foreman's "Edytuj" opened the card value editor on the ready card; the
    // operator's right opens a card still being filled in.
    EXPECT_EQ(editors, (QList<QPair<int, int>>{{1, P.c2}}));
    ASSERT_TRUE(mt().DSA.LocateId(2, P.c1));
    dlg->calls.clear();
    // Card 1 is still being filled in, so the operator's right is enough here.
    dlg->answers = {"oper1"};
    F->XiButton7->click();
    EXPECT_EQ(dlg->calls.mid(1), QStringList{});
    EXPECT_EQ(editors, (QList<QPair<int, int>>{{1, P.c2}, {1, P.c1}}));

    // A note by a user logged in for it: stored under that user, listed, logged out again.
    dlg->calls.clear();
    // The password first, then the note's text.
    dlg->answers = {"szef1", "Sprawdzić narzędzie"};
    F->XiButton16->click();
    EXPECT_FALSE(X.USR->CU.zalogowany);
    EXPECT_EQ(column(3, "ev").value(0), QStringLiteral("Sprawdzić narzędzie"));
    EXPECT_EQ(column(3, "dodal").value(0), QStringLiteral("Nowak Piotr"));
    // The note is removed so the event lists of later tests stay as seeded.
    testdb::Exec(*db(), "delete from kev where ev = :e", {QStringLiteral("Sprawdzić narzędzie")});

    // Logged in already: no password, still logged in afterwards.
    dlg->answers << "oper1";
    // A login by the "Zaloguj" button, so the card button finds someone logged in.
    F->XiButton1->click();
    dlg->calls.clear();
    F->XiButton6->click();
    EXPECT_EQ(dlg->count("GetPassword"), 0);
    ASSERT_EQ(newCardForms.size(), 1);
    // The selected workstation and its three shifts.
    EXPECT_EQ(newCardForms.last(), qMakePair(P.stA, 3));
    EXPECT_TRUE(X.USR->CU.zalogowany);
}

// A double click on a card row opens the card: in the card value editor
// where the logged-in user may edit it (the path of "Edytuj"), otherwise,
// nobody logged in included, in the print preview of the filled card.
TEST_F(MainWindow, DoubleClickOnACardEditsItOrShowsItsPrint)
{
    start();
    F->resize(1280, 720);
    F->show();
    selectStation(P.stA);
    QList<QPair<int, int>> editors;
    prog->Factory->F.KartaVEdit = [&](int mode, int id) {
        editors.append({mode, id});
        return 0;
    };
    struct Case {
        QVariant user;  // logged in for the case (none: nobody)
        int card;
        bool edits;
    } cases[] = {
        {QVariant(), P.c1, false}, {QVariant(), P.c2, false},          // browsing: the print, no password asked
        {"oper1", P.c1, true},     {"oper1", P.c2, false},             // restriction 5: a ready card is shown
        {"szef1", P.c2, true},     {"anal1", P.c1, false},
    };
    // Each case logs in when it names a user, double clicks the card's row, and logs out at its
    // end.
    for (const Case &c : cases) {
        SCOPED_TRACE((c.user.toString() + " " + QString::number(c.card)).toStdString());
        if (!c.user.isNull()) {
            dlg->answers << c.user;
            F->XiButton1->click();
        }
        dlg->calls.clear();
        editors.clear();
        settle();
        const int row = ids(2).indexOf(c.card);
        ASSERT_GE(row, 0);
        QString shown;
        QTimer watch;  // the preview is modal: looked at and closed once it shows
        watch.setInterval(5);
        // Polls every 5 ms from inside the preview's modal loop, records the dialog's class and
        // text, and rejects it so the click returns.
        QObject::connect(&watch, &QTimer::timeout, [&] {
            if (auto *d = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
                watch.stop();
                shown = QString::fromLatin1(d->metaObject()->className());
                if (auto *w = qobject_cast<TRaportOkno *>(d))
                    shown += QLatin1Char('|') + w->Doc().AllText();
                d->reject();
            }
        });
        watch.start();
        int col = 0;
        // The first column that is shown and has a width, so the click lands on a real cell.
        while (F->NXDBGrid_k->isColumnHidden(col) || F->NXDBGrid_k->columnWidth(col) == 0)
            ++col;
        const QRect cell = F->NXDBGrid_k->visualRect(F->NXDBGrid_k->model()->index(row, col));
        // The cell's middle is inside the viewport, where the clicks are sent.
        ASSERT_TRUE(F->NXDBGrid_k->viewport()->rect().contains(cell.center()));
        // As the system delivers a double click: press and release, then the double click.
        QTest::mouseClick(F->NXDBGrid_k->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseDClick(F->NXDBGrid_k->viewport(), Qt::LeftButton, {}, cell.center());
        watch.stop();
        // The double click selects the card it was on.
        EXPECT_EQ(mt().DSA.ID(2), c.card);
        const QList<QPair<int, int>> opened = c.edits ? QList<QPair<int, int>>{{1, c.card}} : QList<QPair<int, int>>{};
        EXPECT_EQ(editors, opened);
        if (c.edits) {
            EXPECT_TRUE(shown.isEmpty()) << shown.toStdString();
        } else {
            EXPECT_TRUE(shown.startsWith(QStringLiteral("TKarta_print_gotowa|"))) << shown.left(80).toStdString();
            // The filled card's print carries its dating: shift 1 for c1, shift 2 for c2, and the
            // year.
            EXPECT_TRUE(shown.contains(QStringLiteral("Datowanie: Zmiana %1  %2")
                                           .arg(c.card == P.c1 ? 1 : 2)
                                           .arg(P.year)));
        }
        // A double click never asks for a password and never refuses.
        EXPECT_EQ(dlg->count("GetPassword"), 0);
        EXPECT_EQ(dlg->count("OK_Stop"), 0);
        F->XiButton2->click();  // wyloguj
    }
}

// What users type is shown as typed: markup in a workstation's name or short
// description, in a user's name or in the company name is not obeyed (a
// label that obeyed it would be narrower than the typed text).
TEST_F(MainWindow, TypedMarkupIsShownAsText)
{
    auto d = db();
    const QString name = QStringLiteral("<b>Piła</b> & <i>1</i>");
    const QString opis = QStringLiteral("<font color=\"red\">tnie</font><br>deski");
    // A workstation whose name and description hold markup.
    const int st = insert(*d, "insert into stanowiska (nazwa, kopis, id_g, zmian, arch) values (:n, :k, :g, 1, 0)",
                          {name, opis, P.g2});
    // A user whose surname and function hold markup, with profile 2 and password znacznik1.
    const int user = insert(*d, "insert into zeph_users (nazwisko, imie, funkcja, wydzial, pass, passa, status, profil) "
                                "values (:n, 'Jan', '<u>mistrz</u>', 'Dział', 'znacznik1', '', 0, 2)",
                            {QStringLiteral("<b>Nowy</b>")});
    const auto company = [&](const QString &fn1) {
        testdb::Exec(*d, "update zeph_system set ini = :ini where id = 3",
                     {ToWin1250(QStringLiteral("[names]\r\nfn1=%1\r\n").arg(fn1))});
    };
    company(QStringLiteral("<i>Zakład</i> Testowy"));
    start("znacznik1");
    F->resize(1280, 720);
    F->show();
    selectStation(st);
    const struct {
        QLabel *label;
        QString text;
    } shown[] = {{F->Label1, name},
                 {F->Label2, opis},
                 {F->Panel_log, QStringLiteral("  <b>Nowy</b>")},
                 {F->sbPanel2, QStringLiteral("<i>Zakład</i> Testowy")}};
    for (const auto &s : shown) {
        SCOPED_TRACE(s.label->objectName().toStdString());
        EXPECT_EQ(zephforms::FittedText(s.label), s.text);
        EXPECT_EQ(s.label->textFormat(), Qt::PlainText);
        // A label that obeyed the markup would measure narrower than the raw text.
        EXPECT_GE(s.label->sizeHint().width(), s.label->fontMetrics().horizontalAdvance(s.text));
    }
    // The tooltip is HTML; its plain text must be the typed text, markup characters included.
    QTextDocument tip;
    tip.setHtml(F->Panel_log->toolTip());
    EXPECT_EQ(tip.toPlainText(), QStringLiteral("<b>Nowy</b> Jan  <u>mistrz</u> Dział"));

    // The company name and the extra rows go back as seeded.
    company(QStringLiteral("Zakład Testowy"));
    testdb::Exec(*d, "delete from zeph_users where id = :i", {user});
    testdb::Exec(*d, "execute procedure STANOWISKO_DELETE(:p)", {st});
}

TEST_F(MainWindow, WorkstationButtonsOpenTheEditorAndSelectWhatItStored)
{
    start("szef1");
    selectStation(P.stB);
    QList<QPair<int, int>> opened;
    // Cancels in mode 0 and stores the press in any other mode.
    prog->Factory->F.EdytorKarty = [&](int mode, int id) {
        opened.append({mode, id});
        return mode == 0 ? 0 : P.stPrasa;  // cancelled, then stored
    };
    F->XiButton8->click();
    EXPECT_EQ(mt().DSA.ID(1), P.stB) << "cancelled: the selection stays";
    F->XiButton9->click();
    EXPECT_EQ(mt().DSA.ID(1), P.stPrasa) << "stored: that workstation is selected";
    F->XiButton10->click();
    // The three buttons open the editor in modes 0, 1 and 2 on the selection of that moment.
    EXPECT_EQ(opened, (QList<QPair<int, int>>{{0, P.stB}, {1, P.stB}, {2, P.stPrasa}}));
    EXPECT_TRUE(dlg->calls.isEmpty()) << dlg->calls.join('\n').toStdString();
}

TEST_F(MainWindow, AnalysisOpensOnTheSelectedWorkstationWithItsCardsOfThisMonth)
{
    start("szef1");
    selectStation(P.stA);
    const int card = mt().DSA.ID(2);
    const int status = mt().DSA.FBNI(2, QStringLiteral("status"));
    int shown = 0;
    // Runs while the analysis window is open, in place of its modal run.
    prog->Factory->F.Analiza = [&](TAnaliza &a) {
        ++shown;
        // What the analysis changes on a card ...
        testdb::Exec(*db(), "update karty set status = :s where id = :id", {1 - status, card});
        a.show();
        EXPECT_EQ(a.KK.CS.id, P.stA);
        EXPECT_EQ(zephforms::FittedText(a.Label_nazwa), QStringLiteral("Tokarka A"));
        EXPECT_EQ(a.AN->DSA.DS(1)->RecordCount(), 2);  // c1 and c2 of this month
        EXPECT_FALSE(a.Button_status->isEnabled());  // approving is not this foreman's right
        EXPECT_TRUE(a.Button_edytuj->isEnabled());
        EXPECT_TRUE(a.AN->Hooks.DrukujKarte && a.AN->Hooks.RaportMiesieczny && a.AN->Hooks.RaportZmianowy);
        int edited = 0;
        prog->Factory->F.KartaVEdit = [&](int mode, int id) {
            edited = mode * 1000 + id;
            return 0;
        };
        a.Button_edytuj->click();
        // "Edytuj" opens the card value editor in mode 1 on the analysis's selected card.
        EXPECT_EQ(edited, 1000 + a.AN->DSA.ID(1));
        a.close();
    };
    F->XiButton12->click();
    EXPECT_EQ(shown, 1);
    EXPECT_TRUE(dlg->calls.isEmpty()) << dlg->calls.join('\n').toStdString();
    // ... the main window's list shows when the analysis closes, on that card.
    EXPECT_EQ(mt().DSA.ID(2), card);
    // On closing, the main window reloads and lands on the same card with the changed status.
    EXPECT_EQ(mt().DSA.FBNI(2, QStringLiteral("status")), 1 - status);
}

// Every grid of the main window and of the analysis has the data grids'
// menu, and its export is what the grid shows.
TEST_F(MainWindow, EveryGridHasTheMenuOfSearchExportAndColumns)
{
    start("szef1");
    F->resize(1280, 720);
    F->show();
    selectStation(P.stA);
    ASSERT_TRUE(mt().DSA.LocateId(2, P.c1));  // the card with events
    settle();
    // Every table view of a window must offer the standard menu items and export the rows it
    // shows.
    const auto check = [](QWidget *window) {
        const QList<QTableView *> grids = window->findChildren<QTableView *>();
        EXPECT_FALSE(grids.isEmpty());
        for (QTableView *grid : grids) {
            SCOPED_TRACE(grid->objectName().toStdString());
            EXPECT_EQ(gridmenutest::Items(gridmenutest::RightClick(grid)), gridmenutest::kItems);
            // A menu left open by the right click is closed.
            if (QMenu *menu = GridMenu(grid))
                menu->close();
            const QList<QStringList> shown = gridmenutest::Shown(grid);
            EXPECT_GT(shown.size(), 1) << "rows to export";
            EXPECT_EQ(gridmenutest::Exported(grid), shown);
        }
    };
    check(F);
    int shown = 0;
    prog->Factory->F.Analiza = [&](TAnaliza &a) {
        ++shown;
        a.show();
        a.AN->DSA.LocateId(1, P.c1);
        // Four ticks settle the analysis's lists down to the card's events.
        for (int i = 0; i < 4; ++i)
            a.AN->DSA.Timer1Timer();  // the events of the card
        check(&a);
        a.close();
    };
    F->XiButton12->click();
    EXPECT_EQ(shown, 1);
}

// The reports open on the month the analysis shows, not on the current one.
TEST_F(MainWindow, ReportsOpenOnTheMonthOfTheAnalysis)
{
    start("szef1");
    selectStation(P.stA);
    QStringList opened;
    prog->Factory->F.Analiza = [&](TAnaliza &a) {
        a.show();
        // December of the previous year, never the current month.
        a.UstawOkres(P.year - 1, 12, 0, 0);
        for (QAction *report : a.PopupMenu_raporty->actions()) {
            QTimer watch;  // the report window is modal: looked at and closed once it shows
            watch.setInterval(5);
            QObject::connect(&watch, &QTimer::timeout, [&] {
                if (auto *r = qobject_cast<TRaportZaMiesiac *>(QApplication::activeModalWidget())) {
                    watch.stop();
                    opened << QStringLiteral("%1 %2 %3")
                                  .arg(QString::fromLatin1(r->metaObject()->className()))
                                  .arg(r->SpinEdit1->value())
                                  .arg(r->SpinEdit2->value());
                    r->reject();
                }
            });
            watch.start();
            report->trigger();
        }
        a.close();
    };
    F->XiButton12->click();
    // Both reports open on December of the previous year.
    EXPECT_EQ(opened, (QStringList{QStringLiteral("TRaport_miesiac %1 12").arg(P.year - 1),
                                   QStringLiteral("TRaport_Zmiany %1 12").arg(P.year - 1)}));
}

TEST_F(MainWindow, DeletingAWorkstationWithCardsTakesTheAdministrator)
{
    start();
    // The question shown when a workstation has cards.
    const QString question = "do stanowiska Do usunięcia przypisane są karty kontrolne<br>usunięcie stanowiska jest "
                             "jednoznaczne z usunieciem wszytskich kart<br>";
    struct Case {
        QString password;
        bool cards;
        QVariantList answers;
        QStringList calls;
        bool deleted;
    } cases[] = {
        {"szef1", true, {}, {"OK_Stop: " + question + "<b>Tylko administrator moze wykonać tę operację</b> "}, false},
        {"admin1", true, {true, true},
         {"YesNo: " + question + "<b>KONTYNUOWAĆ ??\?</b> ", "YesNo: Usunąć rekord<br><b>Do usunięcia</b><br>"}, true},
        {"admin1", true, {false}, {"YesNo: " + question + "<b>KONTYNUOWAĆ ??\?</b> "}, false},
        {"admin1", true, {TScriptedDialog::Enter()}, {"YesNo: " + question + "<b>KONTYNUOWAĆ ??\?</b> "}, false},
        {"admin1", true, {true, TScriptedDialog::Enter()},
         {"YesNo: " + question + "<b>KONTYNUOWAĆ ??\?</b> ", "YesNo: Usunąć rekord<br><b>Do usunięcia</b><br>"}, false},
        {"szef1", false, {TScriptedDialog::Enter()}, {"YesNo: Usunąć rekord<br><b>Do usunięcia</b><br>"}, false},
        {"szef1", false, {true}, {"YesNo: Usunąć rekord<br><b>Do usunięcia</b><br>"}, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE((c.password + (c.cards ? " z kartami" : "")).toStdString());
        auto d = db();
        // A fresh workstation for each case.
        const int id = insert(*d, "insert into stanowiska (nazwa, id_g, arch) values ('Do usunięcia', 0, 0)", {});
        if (c.cards)
            insert(*d, "insert into karty (id_sr, rok, mc, dz, zr) values (:s, 2020, 1, 1, 1)", {id});
        dlg->answers << c.password;
        F->XiButton1->click();
        // ST_Get lists the new workstation before it is selected.
        mt().ST_Get();
        ASSERT_TRUE(mt().DSA.LocateId(1, id));
        dlg->calls.clear();
        dlg->answers = c.answers;
        F->XiButton13->click();
        EXPECT_EQ(dlg->calls, c.calls);
        const int left = testdb::Scalar(*d, "select count(*) from stanowiska where id = :i", {id}).toInt();
        const int cards = testdb::Scalar(*d, "select count(*) from karty where id_sr = :i", {id}).toInt();
        EXPECT_EQ(left, c.deleted ? 0 : 1);
        // Deleting the workstation deletes its cards with it.
        EXPECT_EQ(cards, c.deleted || !c.cards ? 0 : 1);
        EXPECT_EQ(column(1, "nazwa").contains("Do usunięcia"), !c.deleted);
        // Removes the workstation and its cards whatever the case left.
        testdb::Exec(*d, "execute procedure STANOWISKO_DELETE(:p)", {id});
    }
}

TEST_F(MainWindow, DeletingACardAsksWithItsDating)
{
    start("szef1");
    auto d = db();
    // Day 28, shift 3, so the question shows this card's own dating.
    const int id = insert(*d, "insert into karty (id_sr, rok, mc, dz, zr) values (:s, :r, :m, 28, 3)",
                          {P.stA, P.year, P.month});
    selectStation(P.stA);
    ASSERT_TRUE(mt().DSA.LocateId(2, id));
    const QString question = "YesNo: Usunąć rekord<br><b>" + TMT::CzasText(3, P.year, P.month, 28) + "</b><br>";
    dlg->answers << TScriptedDialog::Enter();  // Enter keeps the card
    // The menu entry's text is looked up exactly as the menu has it.
    action(F->AdvPopupMenu_edit, QStringLiteral("Unuń kartę"))->trigger();
    EXPECT_EQ(dlg->calls, QStringList{question});
    EXPECT_EQ(testdb::Scalar(*d, "select count(*) from karty where id = :i", {id}).toInt(), 1);
    // Keeping the card keeps it selected.
    ASSERT_TRUE(mt().DSA.LocateId(2, id));
    dlg->calls.clear();
    dlg->answers << true;
    action(F->AdvPopupMenu_edit, QStringLiteral("Unuń kartę"))->trigger();
    EXPECT_EQ(dlg->calls, QStringList{question});
    EXPECT_EQ(testdb::Scalar(*d, "select count(*) from karty where id = :i", {id}).toInt(), 0);
    EXPECT_FALSE(ids(2).contains(id));
}

// What another station does while the delete question is open is looked
// at when the delete is stored: a card it deleted is said, a card it
// changed is asked about again (Enter keeps it), and a workstation it gave a
// card is deleted only by the administrator, asked.
TEST_F(MainWindow, ADeleteSeesWhatAnotherStationDidWhileItAsked)
{
    start("szef1");
    auto d = db();
    // The question asked again when the card changed after it was read.
    const QString changed = "YesNo: Karta została zmieniona na innym stanowisku od chwili jej odczytania.<br>Usunąć "
                            "ją mimo to ?";
    struct Case {
        const char *name;
        const char *other;  // with the card's id, while the question is open
        QStringList after;  // the calls after the question
        int left;
    } cases[] = {
        {"deleted", "execute procedure karta_delete(:id)",
         {"OK_Stop: Karta nie istnieje: została usunięta na innym stanowisku."}, 0},
        {"changed", "update karty set iw = 7 where id = :id", {changed}, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const int id = insert(*d, "insert into karty (id_sr, rok, mc, dz, zr) values (:s, :r, :m, 27, 1)",
                              {P.stA, P.year, P.month});
        selectStation(P.stA);
        ASSERT_TRUE(mt().DSA.LocateId(2, id));
        dlg->calls.clear();
        // A yes to the delete question, then Enter at any second question.
        dlg->answers = {true, TScriptedDialog::Enter()};
        // Another station's change, made while the first question is open.
        dlg->onYesNo = [&] { testdb::Exec(*d, QString::fromUtf8(c.other), {id}); };
        action(F->AdvPopupMenu_edit, QStringLiteral("Unuń kartę"))->trigger();
        EXPECT_EQ(dlg->calls, QStringList{"YesNo: Usunąć rekord<br><b>" + TMT::CzasText(1, P.year, P.month, 27)
                                          + "</b><br>"} + c.after);
        EXPECT_EQ(testdb::Scalar(*d, "select count(*) from karty where id = :i", {id}).toInt(), c.left);
        EXPECT_EQ(ids(2).contains(id), c.left == 1);
        // Removes whatever is left of the case's card.
        testdb::Exec(*d, "execute procedure karta_delete(:id)", {id});
    }

    const int st = insert(*d, "insert into stanowiska (nazwa, id_g, arch) values ('Do usunięcia', 0, 0)", {});
    mt().ST_Get();
    ASSERT_TRUE(mt().DSA.LocateId(1, st));
    dlg->calls.clear();
    dlg->answers = {true};
    // The other station gives the empty workstation a card while the question is open, so the
    // foreman's delete is refused as if the card had been there from the start.
    dlg->onYesNo = [&] { insert(*d, "insert into karty (id_sr, rok, mc, dz, zr) values (:s, 2020, 1, 1, 1)", {st}); };
    F->XiButton13->click();
    EXPECT_EQ(dlg->calls, (QStringList{"YesNo: Usunąć rekord<br><b>Do usunięcia</b><br>",
                                       "OK_Stop: do stanowiska Do usunięcia przypisane są karty kontrolne<br>usunięcie "
                                       "stanowiska jest jednoznaczne z usunieciem wszytskich kart<br><b>Tylko "
                                       "administrator moze wykonać tę operację</b> "}));
    // The other station's card stays.
    EXPECT_EQ(testdb::Scalar(*d, "select count(*) from karty where id_sr = :i", {st}).toInt(), 1);
    testdb::Exec(*d, "execute procedure STANOWISKO_DELETE(:p)", {st});
}

TEST_F(MainWindow, WidthToggleAboutPanelHelpAndClosing)
{
    start();
    F->resize(1280, 720);
    F->show();
    QApplication::processEvents();
    F->XiButton14->click();
    // The widened panel is 600 px and the standard one 352 px at this window size.
    EXPECT_EQ(F->Panel_st->width(), 600);
    EXPECT_EQ(F->XiButton14->text(), QStringLiteral("<<"));
    F->XiButton14->click();
    EXPECT_EQ(F->Panel_st->width(), 352);
    EXPECT_EQ(F->XiButton14->text(), QStringLiteral(">>"));

    // With the tick count at 0 the window timer does not hide the panel while the test looks at
    // it.
    F->sp_count = 0;
    F->Panel_connect->hide();
    // The about button shows the connection panel with an OK button, and OK hides it.
    F->XiButton4->click();
    EXPECT_FALSE(F->Panel_connect->isHidden());
    EXPECT_FALSE(F->XiButton_ok->isHidden());
    F->XiButton_ok->click();
    EXPECT_TRUE(F->Panel_connect->isHidden());

    // Without the guide's file there is a note and nothing is opened; with the file there, it is
    // opened.
    const QString guide = programDir() + "orbanta_podrecznik.pdf";
    QFile::remove(guide);
    F->XiButton5->click();
    EXPECT_EQ(dlg->count("OdpalPodrecznik"), 0);
    EXPECT_EQ(dlg->count("OK_Note"), 1);
    QFile f(guide);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    F->XiButton5->click();
    EXPECT_EQ(dlg->count("OdpalPodrecznik"), 1);
    QFile::remove(guide);

    // Closing keeps the window's place for the next start.
    X.CFG.A.AppLIniFile->EraseSection("OGP");
    QSignalSpy closed(F, &TForm_main::closed);
    F->close();
    EXPECT_EQ(closed.count(), 1);
    // The window's size is stored in AppLIniFile's OGP section when it closes.
    EXPECT_TRUE(X.CFG.A.AppLIniFile->ValueExists("OGP", "FormSize"));
}

TEST_F(MainWindow, DatabaseInformationShowsNameAndSize)
{
    start();
    TZeph_DB_DBINFO w(X, F);
    // The window shows the open database's name and its size in bytes.
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Lokalizacja baz programu Orbanta"));
    EXPECT_EQ(w.Edit1->text(), dbName());
    const qint64 size = TZeph_DB_DBINFO::DatabaseSize(prog->DM->pFIBDatabase1);
    EXPECT_EQ(size, QFileInfo(dbName()).size());
    EXPECT_EQ(w.Label1->text(), "Rozmiar: " + TZeph_DB_DBINFO::SizeText(size) + " B");
    EXPECT_TRUE(w.Panel2->isHidden());
    EXPECT_TRUE(w.Panel3->isHidden());
    // Thousands are set apart by spaces.
    EXPECT_EQ(TZeph_DB_DBINFO::SizeText(1234567), QStringLiteral("1 234 567"));
}

TEST_F(MainWindow, DebugWindowOnlyWithDebugSettings)
{
    // The debug window exists only when _debug.ini in the program folder turns it on.
    const QString ini = programDir() + "_debug.ini";
    for (bool use : {true, false}) {
        SCOPED_TRACE(use);
        {
            QFile f(ini);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Text));
            QTextStream(&f) << "[set]\nuse=" << (use ? 1 : 0) << "\n";
        }
        // The program is made after the file is written, so it reads it.
        create();
        ASSERT_EQ(prog->DebugForm != nullptr, use);
        X.KDebug->SMessage("pierwszy", false);
        X.KDebug->SMessage("drugi", false);
        X.KDebug->IncCount(2);
        X.KDebug->IncCount(2);
        if (use) {
            TZeph_KDEBUG_FORM &w = *prog->DebugForm;
            EXPECT_EQ(w.Panel1->text(), QStringLiteral("Orbanta"));
            EXPECT_TRUE(w.MemoStart->toPlainText().startsWith("appname: Orbanta"));
            // The newest message first.
            EXPECT_EQ(w.MemoMessages->toPlainText(), QStringLiteral("drugi\npierwszy"));
            EXPECT_EQ(w.PanelCount[1]->text(), QStringLiteral("2"));
            X.KDebug->SMessage("trzeci", true);
            // A message with true empties the list before it is added.
            EXPECT_EQ(w.MemoMessages->toPlainText(), QStringLiteral("trzeci"));
        } else {
            // Without the window, counts are not kept.
            EXPECT_EQ(X.KDebug->Count(2), 0);
        }
    }
    QFile::remove(ini);
}

// The debug window opens in front of the main window and stays there: a
// tool window of the main window, shown after it, raised and active.
TEST_F(MainWindow, DebugWindowOpensInFrontOfTheMainWindow)
{
    const QString ini = programDir() + "_debug.ini";
    {
        QFile f(ini);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Text));
        QTextStream(&f) << "[set]\nuse=1\n";
    }
    create();
    // The file is gone at once, so any later create() runs without the debug window.
    QFile::remove(ini);
    ASSERT_NE(prog->DebugForm, nullptr);
    QWidget *debug = prog->DebugForm.get();
    prog->Show();
    QApplication::processEvents();
    EXPECT_TRUE(F->isVisible());
    EXPECT_TRUE(debug->isVisible());
    EXPECT_TRUE(debug->isWindow());
    EXPECT_EQ(debug->windowType(), Qt::Tool);
    EXPECT_EQ(debug->parentWidget(), F);
    ASSERT_NE(debug->windowHandle(), nullptr);
    EXPECT_EQ(debug->windowHandle()->transientParent(), F->windowHandle());
    // The debug window, shown after the main window, ends up the active one.
    EXPECT_EQ(QApplication::activeWindow(), debug);
    // The main window's first activation still connects.
    start("admin1");
    EXPECT_TRUE(prog->DM->pFIBDatabase1.Connected());
    EXPECT_TRUE(debug->isVisible());
    create();  // the next tests run without it
}

TEST_F(MainWindow, CardDatingAndNewCardGoThroughTheirForms)
{
    start("szef1");
    auto d = db();
    const int id = insert(*d, "insert into karty (id_sr, rok, mc, dz, zr) values (:s, :r, :m, 27, 1)",
                          {P.stA, P.year, P.month});
    selectStation(P.stA);
    ASSERT_TRUE(mt().DSA.LocateId(2, id));
    // The next modal dialog gets shift 2 and is confirmed.
    formstest::WhenModal([](QDialog *w) {
        w->findChild<QSpinBox *>("SpinEdit4")->setValue(2);
        w->findChild<QPushButton *>("XiButton1")->click();
    });
    action(F->AdvPopupMenu_edit, QStringLiteral("Zmień datowanie karty"))->trigger();
    EXPECT_EQ(mt().DSA.ID(2), id);
    // The card keeps its id and now has shift 2.
    EXPECT_EQ(mt().DSA.FBNI(2, "zr"), 2);
    testdb::Exec(*d, "delete from karty where id = :i", {id});

    // A new card: the form, then the card value editor for it.
    QList<QPair<int, int>> editors;
    prog->Factory->F.KartaVEdit = [&](int mode, int id) {
        editors.append({mode, id});
        return 0;
    };
    formstest::WhenModal([](QDialog *w) {
        // The new card form gets 3 in SpinEdit1 and is confirmed; the card value editor then opens
        // in mode 0 with id 0.
        w->findChild<QSpinBox *>("SpinEdit1")->setValue(3);
        w->findChild<QPushButton *>("XiButton1")->click();
    });
    dlg->calls.clear();
    F->XiButton6->click();
    // No dialog message on the way.
    EXPECT_TRUE(dlg->calls.isEmpty()) << dlg->calls.join('\n').toStdString();
    EXPECT_EQ(editors, (QList<QPair<int, int>>{{0, 0}}));
}

TEST_F(MainWindow, SettingsMenuOpensTheSettingsForm)
{
    start("admin1");
    QString opened;
    formstest::WhenModal([&](QDialog *d) {
        opened = QString::fromLatin1(d->metaObject()->className());
        d->reject();
    });
    action(F->AdvPopupMenu2, QStringLiteral("Ustawienia programu, uprawnienia personelu"))->trigger();
    // The menu entry opens the settings form.
    EXPECT_EQ(opened, QStringLiteral("TK_SetForm"));
}

TEST_F(MainWindow, BlankCardPrintOfTheSelectedWorkstationAndOfTheTemplateInMemory)
{
    start("szef1");
    selectStation(P.stA);
    QString title, text;
    // Records the window's title and, for a report window, its whole text, then closes it.
    auto look = [&](QDialog *d) {
        title = d->windowTitle();
        if (auto *w = qobject_cast<TRaportOkno *>(d))
            text = w->Doc().AllText();
        d->reject();
    };
    formstest::WhenModal(look);
    F->XiButton11->click();
    EXPECT_EQ(title, QStringLiteral("Karta kontrolna"));
    EXPECT_TRUE(text.contains(QStringLiteral("karta kontrolna dla stanowiska : Tokarka A")));
    EXPECT_TRUE(text.contains(QStringLiteral("Zakład Testowy")));  // the company as the second header
    // The stop "Szlifowanie" does not exist yet in the template.
    EXPECT_FALSE(text.contains(QStringLiteral("Szlifowanie")));
    EXPECT_TRUE(dlg->calls.isEmpty()) << dlg->calls.join('\n').toStdString();

    // The template editor's preview prints the configuration in memory, unloaded.
    TKK &kk = prog->Factory->KK;
    // The second unplanned stop of the template in memory, set without storing it.
    kk.K.KSTOP.ppostoju[1] = {QStringLiteral("Szlifowanie"), 2};
    formstest::WhenModal(look);
    // true prints the template in memory rather than the stored one.
    prog->Factory->KartaPrint(true);
    EXPECT_TRUE(text.contains(QStringLiteral("Szlifowanie")));
    EXPECT_TRUE(text.contains(QStringLiteral("POSTÓJ NIEPLANOWANY")));
}

TEST_F(MainWindow, BackupEntryBacksUpTheOpenDatabaseWithTheServersLines)
{
    start("admin1");
    int lines = 0;
    bool ok = false;
    QString steps;
    // Starts the backup, waits up to two minutes for backupFinished, whose first argument says
    // whether it worked, then reads both memos and closes.
    formstest::WhenModal([&](QDialog *d) {
        auto *w = qobject_cast<TZeph_DBTools_Backup *>(d);
        ASSERT_NE(w, nullptr);
        QSignalSpy done(w, &TZeph_DBTools_Backup::backupFinished);
        w->BtnWykonaj->click();
        if (done.wait(120000))
            ok = done.at(0).at(0).toBool();
        lines = w->Memo1->blockCount();
        steps = w->Memo2->toPlainText();
        w->BtnZamknij->click();
    });
    action(F->AdvPopupMenu2, QStringLiteral("Kopia zapasowa bazy danych"))->trigger();
    EXPECT_TRUE(ok) << dlg->calls.join("\n").toStdString();
    EXPECT_GT(lines, 20);
    EXPECT_TRUE(steps.startsWith("Start generowania kopii bazy " + QFileInfo(dbName()).fileName())) << steps.toStdString();
    // One backup beside the database, named after its base name with a suffix.
    const QStringList gbk = QFileInfo(dbName()).dir().entryList({QFileInfo(dbName()).completeBaseName() + "_*.gbk"});
    EXPECT_EQ(gbk.size(), 1);
}

// The administrator finds every database tool in one menu; a restore from
// it makes a checked new database, and this computer's own log says so.
TEST_F(MainWindow, DatabaseToolsAreTheAdministratorsInOneMenu)
{
    start("szef1");
    // The database menu is disabled for the foreman and enabled for the administrator.
    EXPECT_FALSE(F->AdvPopupMenuDB->menuAction()->isEnabled());
    F->XiButton2->click();  // wyloguj
    dlg->answers << QVariant("admin1");
    F->XiButton1->click();  // Zaloguj
    ASSERT_TRUE(F->AdvPopupMenuDB->menuAction()->isEnabled());
    QStringList texts;
    for (QAction *a : F->AdvPopupMenuDB->actions())
        texts << a->text();
    EXPECT_EQ(texts, (QStringList{"Kopia zapasowa bazy danych", "Odtworzenie kopii do nowej bazy", "Kopiowanie plików kopii",
                                  "Aktualizator bazy danych SQL", "Informacja o bazie danych", "Dziennik zdarzeń programu",
                                  "Dziennik lokalny stanowiska"}));

    // A backup of the open database, restored into a new one from the menu.
    const QString dir = QFileInfo(dbName()).absolutePath();
    const QString gbk = dir + QStringLiteral("/narzedzia.gbk");
    QFile::remove(gbk);
    // Side files of an earlier run are removed with the backup.
    RemoveBackupFiles(gbk);
    // A backup made directly, without the window, as the source for the restore.
    MakeBackup(dbName(), gbk, TBackupRun());
    const QString target = dir + QStringLiteral("/narzedzia_odtworzona.fdb");
    QFile::remove(target);
    bool restored = false;
    formstest::WhenModal([&](QDialog *d) {
        auto *w = qobject_cast<TZeph_DBTools_Restore *>(d);
        ASSERT_NE(w, nullptr);
        screenfit::ExpectFits(w);
        w->EditKopia->setText(gbk);
        w->EditBaza->setText(target);
        QSignalSpy done(w, &TZeph_DBTools_Restore::restoreFinished);
        w->BtnWykonaj->click();
        // A success needs both the signal within two minutes and its argument true.
        restored = done.wait(120000) && done.at(0).at(0).toBool();
        w->BtnZamknij->click();
    });
    action(F->AdvPopupMenuDB, QStringLiteral("Odtworzenie kopii do nowej bazy"))->trigger();
    EXPECT_TRUE(restored) << dlg->calls.join("\n").toStdString();
    EXPECT_TRUE(QFile::exists(target));
    ASSERT_FALSE(dlg->calls.isEmpty());
    // The last message says the database was restored and checked.
    EXPECT_TRUE(dlg->calls.last().startsWith("OK_Info: Odtworzono i sprawdzono bazę danych")) << dlg->calls.last().toStdString();

    // The restore is in this computer's own log; the database's log names its types.
    QStringList local, types;
    formstest::WhenModal([&](QDialog *d) {
        auto *w = qobject_cast<TZeph_MiniLogView *>(d);
        ASSERT_NE(w, nullptr);
        w->ComboLog->setCurrentIndex(2);  // "Kopie i odtwarzanie"
        for (int r = 0; r < w->Grid->rowCount(); ++r)
            local << w->Grid->item(r, 1)->text();
        EXPECT_EQ(gridmenutest::Items(gridmenutest::RightClick(w->Grid)), gridmenutest::kItems);
        if (QMenu *menu = GridMenu(w->Grid))
            menu->close();
        w->BtnZamknij->click();
    });
    action(F->AdvPopupMenuDB, QStringLiteral("Dziennik lokalny stanowiska"))->trigger();
    ASSERT_FALSE(local.isEmpty());
    // The newest entry of this computer's log names the backup and the new database.
    EXPECT_EQ(local.first(), QStringLiteral("Odtworzono kopię %1 do %2").arg(gbk, target));
    formstest::WhenModal([&](QDialog *d) {
        auto *w = qobject_cast<TZeph_Log1View *>(d);
        ASSERT_NE(w, nullptr);
        for (int i = 0; i < w->ComboTyp->count(); ++i)
            types << w->ComboTyp->itemText(i);
        d->accept();
    });
    action(F->AdvPopupMenuDB, QStringLiteral("Dziennik zdarzeń programu"))->trigger();
    // The log's type filter lists all types, then each type by name.
    EXPECT_EQ(types, (QStringList{"wszystkie", "1", "Błąd bazy danych", "Logowanie hasłem specjalnym",
                                  "Baza lokalna zamiast serwera", "Aktualizacja struktury bazy danych"}));
    // The copy window packs the backups with their side files.
    QString copyClass;
    formstest::WhenModal([&](QDialog *d) {
        copyClass = QString::fromLatin1(d->metaObject()->className());
        d->reject();
    });
    action(F->AdvPopupMenuDB, QStringLiteral("Kopiowanie plików kopii"))->trigger();
    // The copy entry opens the backup copying window.
    EXPECT_EQ(copyClass, QStringLiteral("TZeph_DBTools_KopiaBaz"));
    // The restored database and the backup files are removed.
    QFile::remove(target);
    RemoveBackupFiles(gbk);
}

// Renders the main window to <build>/gallery/app_main_window.png.
TEST_F(MainWindow, Gallery)
{
    start("admin1");
    selectStation(P.stA);
    settle();
    for (int i = 0; i < 3; ++i)
        F->Timer1Timer();
    F->resize(1280, 720);
    // Written as app_main_window in the gallery.
    Shoot(F, QStringLiteral("app_main_window"));
}

}  // namespace
