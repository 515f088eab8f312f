// The shared settings in zeph_system row 3, the station presets in the
// settings files, and the settings form driven through its controls.
#include "app/polaczenia.h"
#include "app/ksettings.h"
#include "app/ui/ksetform.h"
#include "cards/kdb.h"
#include "framework/ui/dictionary.h"
#include "framework/ui/multiedit.h"
#include "services/config/xdorskplus.h"
#include "services/config/zephini.h"
#include "services/formstest.h"
#include "services/utils/win1250.h"
#include "support/testdb.h"
#include "users/zephusr.h"
#include "support/gallery.h"

#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

using formstest::Click;
using formstest::Find;

namespace {

// The framework object on this run's database with a scripted dialog facade,
// a login object, the group dictionary and fresh settings files.
class Settings : public ::testing::Test {
protected:
    // Wiring runs in dependency order: the dialog facade is handed to X first, so the data module,
    // login and dictionary built after it can reach it. X.CFG then gets the query, the user and
    // the dictionary. Each test gets its own pair of settings files, and shared settings row 3 is
    // removed, so every test starts with nothing stored.
    Settings()
    {
        auto d = std::make_unique<TScriptedDialog>();
        // The raw pointer is taken before the move because ownership passes to X and d is empty
        // afterwards.
        dlg = d.get();
        X.SetDialog(std::move(d));
        PolaczModulDanych(X, dm);
        PolaczLogowanie(X, usr);
        testdb::Open(dm.pFIBDatabase1);
        X.CFG.DB.TOOLIBQ = &dm.pFIBQueryP1;
        X.USR = &usr;
        dic.Dialog = dlg;
        dic.DB = f.db.get();
        X.DIC = &dic;
        // The counter grows with every fixture in the run, so the second test uses
        // "settings2Sets.ini" and "settings2SetsLSets.ini" and never reads files left by the
        // first.
        static int n = 0;
        const QString base = testdb::TempDir() + QStringLiteral("/settings%1").arg(++n);
        X.CFG.A.AppIniFile = std::make_unique<TZephIniFile>(base + QStringLiteral("Sets.ini"));
        X.CFG.A.AppLIniFile = std::make_unique<TZephIniFile>(base + QStringLiteral("SetsLSets.ini"));
        testdb::Exec(*f.db, "delete from zeph_system where id = 3");
    }

    // Returns the raw bytes of the ini column so tests can compare encoding, line ends and the
    // absence of a byte-order mark exactly.
    QByteArray storedBlob()
    {
        return testdb::Scalar(*f.db, "select ini from zeph_system where id = 3").toByteArray();
    }
    // Counts rows with id 3, which tells an insert apart from an update: a second OK must leave
    // exactly one row.
    int rows3() { return testdb::Scalar(*f.db, "select count(*) from zeph_system where id = 3").toInt(); }

    DbFixture f;
    TXDorskPlus X;
    TScriptedDialog *dlg = nullptr;
    // usr and dm are initialised in declaration order from X.CFG and f.fib, so f and X must stay
    // declared above them.
    TZeph_Usr usr{X.CFG, f.fib};
    TK_DB dm{X.CFG, X.DBTools, f.fib};
    TZeph_DICTIONARY dic;
    // Passed to the form by reference; after OK the form refills it from the database.
    TSets sets;
};

}  // namespace

TEST_F(Settings, FirstOkCreatesRowThreeAndSecondUpdatesIt)
{
    // With row 3 deleted, every field is empty, and the footer is the two empty footer lines
    // joined by "\n\r".
    sets = GetSetup(f.fib, *f.q);
    EXPECT_EQ(sets.nazwa_firmy, "");
    EXPECT_EQ(sets.stopka, "\n\r");

    struct Step {
        const char *firma, *stopka1;
    } steps[] = {{"Zakład Łódź „Północ”", "Wydział ść"}, {"", "tylko stopka"}};
    for (const Step &s : steps) {
        TK_SetForm form(X, dm, sets);
        form.show();
        EXPECT_EQ(Find<QLineEdit>(&form, "Edit1")->text(), sets.nazwa_firmy);
        // Edit3 exists on the form but stays hidden.
        EXPECT_FALSE(Find<QLineEdit>(&form, "Edit3")->isVisible());
        Find<QLineEdit>(&form, "Edit1")->setText(QString::fromUtf8(s.firma));
        Find<QLineEdit>(&form, "Edit2")->setText(QString::fromUtf8(s.stopka1));
        Click(&form, "XiButton_yes");
        EXPECT_FALSE(form.isVisible());
        // Still one row after the second OK: the first OK inserted row 3 and the second updated
        // it.
        EXPECT_EQ(rows3(), 1);
        // Only section "names", Windows-1250, CR LF, no byte-order mark.
        const QByteArray want = ToWin1250(QStringLiteral("[names]\r\nfn1=%1\r\nfsn1=\r\nfsn2=\r\nfsn3=\r\nstopka1=%2\r\n"
                                                         "stopka2=\r\n\r\n")
                                              .arg(QString::fromUtf8(s.firma), QString::fromUtf8(s.stopka1)));
        EXPECT_EQ(storedBlob(), want);
        EXPECT_EQ(sets.nazwa_firmy, QString::fromUtf8(s.firma)) << "GetSetup ran after OK";
        // stopka joins stopka1 and stopka2 with "\n\r"; stopka2 is empty here, so "tylko stopka"
        // becomes "tylko stopka\n\r".
        EXPECT_EQ(sets.stopka, QString::fromUtf8(s.stopka1) + "\n\r");
    }
    // Neither save showed any dialog.
    EXPECT_EQ(dlg->calls, QStringList());
}

TEST_F(Settings, SharedSettingsReadWhatIsThereAndNothingElse)
{
    struct Case {
        const char *name;
        QByteArray blob;
        TSets want;
    } cases[] = {
        {"all keys, any letter case",
         ToWin1250("[NAMES]\r\nFN1=Huta\r\nfsn1=H1\r\nfsn2=H2\r\nfsn3=H3\r\nStopka1=dół\r\nstopka2=góra\r\n"),
         {"Huta", "H1", "H2", "H3", "dół", "góra", "dół\n\rgóra"}},
        {"missing keys", ToWin1250("[names]\nfn1=Tylko nazwa\n[inne]\nstopka1=nie ta sekcja\n"),
         {"Tylko nazwa", "", "", "", "", "", "\n\r"}},
        {"not INI text", QByteArray::fromHex("0001fffe") + " binary", {"", "", "", "", "", "", "\n\r"}},
    };
    // The row is inserted once; each case then only replaces its blob.
    testdb::Exec(*f.db, "insert into zeph_system (id, ini) values (3, '')");
    for (const Case &c : cases) {
        // In case one, section and key names match in any letter case, and the footer becomes
        // "dół\n\rgóra". Case two accepts LF-only lines and ignores stopka1 under another section.
        // Case three, non-INI bytes, yields all defaults.
        testdb::Exec(*f.db, "update zeph_system set ini = :b where id = 3", {c.blob});
        const TSets s = GetSetup(f.fib, *f.q);
        // Fields are compared as lists so a failure shows every field of the case at once.
        const QStringList got = {s.nazwa_firmy, s.snazwa_firmy1, s.snazwa_firmy2, s.snazwa_firmy3,
                                 s.stopka1,     s.stopka2,      s.stopka};
        const QStringList want = {c.want.nazwa_firmy, c.want.snazwa_firmy1, c.want.snazwa_firmy2, c.want.snazwa_firmy3,
                                  c.want.stopka1,     c.want.stopka2,      c.want.stopka};
        EXPECT_EQ(got, want) << c.name;
    }
}

TEST_F(Settings, StreamFormIsWindows1250WithCrLfAndRewinds)
{
    TZephIniFile a;
    a.WriteString("names", "fn1", QStringLiteral("Żółć"));
    QBuffer buf;
    buf.open(QIODevice::ReadWrite);
    ASSERT_TRUE(a.SaveToStream(buf));
    // The trailing "\r\n" after the last key is the blank line that ends the section.
    EXPECT_EQ(buf.data(), ToWin1250(QStringLiteral("[names]\r\nfn1=Żółć\r\n\r\n")));
    TZephIniFile b;
    b.WriteString("stare", "x", "1");
    b.LoadFromStream(buf);  // the stream stands at its end: it is rewound, the old content replaced
    // Loading drops the earlier section "stare" instead of merging into it.
    EXPECT_EQ(b.ReadSections(), QStringList{"names"});
    EXPECT_EQ(b.ReadString("NAMES", "FN1", ""), QStringLiteral("Żółć"));
}

TEST_F(Settings, FormShowsTheStationPresets)
{
    struct Case {
        const char *name;
        const char *appIni;    // program settings file
        const char *localIni;  // local settings file
        int mode;
        const char *filter;
        int id;
        bool autoLogin;
    } cases[] = {
        {"no section filtr", "[inne]\r\nx=1\r\n", "", 0, "", 0, false},
        {"f_ID found as f_id", "[filtr]\r\nfmode=2\r\nf_ID=7\r\nf_name=Prasy\r\n", "[gs]\r\nal=1\r\n", 2, "Prasy", 7,
         true},
        {"mode out of range", "[FILTR]\r\nFMODE=9\r\nf_id=3\r\nF_NAME=Piece\r\n", "[gs]\r\nal=0\r\n", 0, "Piece", 3,
         false},
    };
    for (const Case &c : cases) {
        // Both files are rewritten for each case; an empty localIni truncates the local file, so
        // nothing carries over from the previous case.
        const std::pair<TZephIniFile *, const char *> files[] = {{X.CFG.A.AppIniFile.get(), c.appIni},
                                                                 {X.CFG.A.AppLIniFile.get(), c.localIni}};
        for (auto [ini, text] : files) {
            QFile file(ini->FileName());
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(text);
            file.close();
            // Reload makes the in-memory object pick up the text just written to disk.
            ini->Reload();
        }
        const TFilterPreset p = ReadFilterPreset(*X.CFG.A.AppIniFile);
        EXPECT_EQ(p.f_ID, c.id) << c.name;

        TK_SetForm form(X, dm, sets);
        form.show();
        // The combo has three entries, so FMODE=9 falls outside 0..2 and the form shows index 0
        // while keeping the id and filter name.
        EXPECT_EQ(Find<QComboBox>(&form, "ComboBox1")->currentIndex(), c.mode) << c.name;
        EXPECT_EQ(Find<QComboBox>(&form, "ComboBox1")->count(), 3);
        auto *mf = Find<TMultiFiltr>(&form, "MultiFiltr1");
        EXPECT_EQ(mf->FCaption(), "Filtr Grupa");
        EXPECT_EQ(mf->filtr_txt(), QString::fromUtf8(c.filter)) << c.name;
        EXPECT_EQ(mf->idd, c.id) << c.name;
        EXPECT_EQ(Find<QCheckBox>(&form, "CheckBox1")->isChecked(), c.autoLogin) << c.name;
    }
}

TEST_F(Settings, OkStoresThePresetsAndCancelStoresNothing)
{
    // Cancel runs before OK, so the cancel checks see files and row 3 untouched by any earlier
    // save.
    for (bool ok : {false, true}) {
        TK_SetForm form(X, dm, sets);
        form.show();
        // The queued answer is the dictionary pick: id 5, name "Tłocznie", and an empty third
        // value.
        dlg->answers.append(QVariant(QVariantList{5, QStringLiteral("Tłocznie"), QString()}));
        Click(Find<TMultiFiltr>(&form, "MultiFiltr1"), "B1");
        // Dictionary requests accumulate across both passes, so the OK pass sees the second one;
        // typ 1 is the group dictionary.
        ASSERT_EQ(dlg->dictRequests.size(), ok ? 2 : 1);
        EXPECT_EQ(dlg->dictRequests.last().typ, 1);
        Find<QComboBox>(&form, "ComboBox1")->setCurrentIndex(1);
        Find<QCheckBox>(&form, "CheckBox1")->setChecked(true);
        Find<QLineEdit>(&form, "Edit1")->setText("Firma");
        Click(&form, ok ? "XiButton_yes" : "XiButton_no");
        EXPECT_FALSE(form.isVisible());

        // Fresh objects on the same file names read what is on disk, not the form's in-memory
        // copies.
        const TFilterPreset p = ReadFilterPreset(TZephIniFile(X.CFG.A.AppIniFile->FileName()));
        const TZephIniFile local(X.CFG.A.AppLIniFile->FileName());
        EXPECT_EQ(p.fmode, ok ? 1 : 0);
        EXPECT_EQ(p.f_ID, ok ? 5 : 0);
        EXPECT_EQ(p.f_name, ok ? QStringLiteral("Tłocznie") : QString());
        EXPECT_EQ(local.ValueExists("gs", "al"), ok);
        EXPECT_EQ(ReadAutoLogin(local), ok);
        EXPECT_EQ(usr.uset.autologowanie, ok);
        // After cancel, row 3 is still absent because the fixture deleted it; OK creates it.
        EXPECT_EQ(rows3(), ok ? 1 : 0);
        EXPECT_EQ(sets.nazwa_firmy, ok ? "Firma" : "");
    }
    // The key is written as "f_ID".
    EXPECT_TRUE(X.CFG.A.AppIniFile->ReadSection("filtr").contains("f_ID"));
}

TEST_F(Settings, FailedStoreIsSaidAndTheFormStays)
{
    // With the database closed before the form opens, saving row 3 on OK must fail.
    dm.pFIBDatabase1.Close();
    TK_SetForm form(X, dm, sets);
    form.show();
    Find<QCheckBox>(&form, "CheckBox1")->setChecked(true);
    Click(&form, "XiButton_yes");
    EXPECT_TRUE(form.isVisible());
    // The failure is reported through exactly one OK_Stop dialog, and the auto-login preset is
    // written neither to the local file nor to the user object.
    ASSERT_EQ(dlg->count("OK_Stop"), 1);
    EXPECT_FALSE(X.CFG.A.AppLIniFile->ValueExists("gs", "al")) << "nothing stored";
    EXPECT_FALSE(usr.uset.autologowanie);
}

TEST_F(Settings, ButtonsOpenThePasswordAndUserScreens)
{
    QStringList opened;
    // Both screens are replaced by recorders, so the clicks only log which screen each button
    // opens.
    usr.AutoLoginScreen = [&](bool, TRememberedPasswordStore *) { opened << "autologin"; };
    usr.UsersListScreen = [&](const TZephUsersListParams &p) {
        opened << p.wname;
        return 0;
    };
    TK_SetForm form(X, dm, sets);
    form.show();
    EXPECT_EQ(Find<QPushButton>(&form, "XiButton1")->text(), "wprowadź hasło ");
    Click(&form, "XiButton1");
    Click(&form, "XiButton2");
    EXPECT_EQ(opened, (QStringList{"autologin", QStringLiteral("Lista użytkownikow")}));
    // Neither button closes the settings form.
    EXPECT_TRUE(form.isVisible());
    Shoot(&form, QStringLiteral("app_ksetform"));
}
