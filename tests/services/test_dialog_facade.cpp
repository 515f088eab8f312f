/*
 * Exercises TScriptedDialog, a dialog facade that takes its answers from a queue instead of a
 * user, and TZeph_Tools. Input calls take answers from the front of d.answers in order, where a
 * null QVariant acts as a cancel. Each shown window is recorded in d.calls as "Name: text" so
 * tests can check what would have appeared. Help and text-viewer calls read files that the helper
 * writes into testdb::TempDir(). The component hooks set up by one test are reset before it ends,
 * because ZephEditHooks() is global.
 */
#include "services/dialogs/zephdialog.h"
#include "services/dialogs/zephtools.h"
#include "support/testdb.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {
// Truncates on open, so a rerun overwrites the earlier content, and returns the full path.
QString writeFile(const QString &name, const QByteArray &content)
{
    const QString path = QDir(testdb::TempDir()).filePath(name);
    QFile f(path);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(content);
    return path;
}
}  // namespace

TEST(ScriptedDialog, InputsReturnTheScriptOrTheStartValueOnCancel)
{
    TScriptedDialog d;
    // The answers map one to one onto the calls below: cancel, 42, cancel (GetFloat), 500, "abc",
    // cancel, 2.5.
    d.answers = {QVariant(), 42, QVariant(), 500, QStringLiteral("abc"), QVariant(), 2.5};
    // A cancel returns the start value, 7, and sets LastAccepted to false.
    EXPECT_EQ(d.GetInteger("Ilość", "sztuk", 7, 0, 100), 7);  // cancelled
    EXPECT_FALSE(d.LastAccepted);
    EXPECT_EQ(d.GetInteger("Ilość", "sztuk", 7, 0, 100), 42);
    EXPECT_TRUE(d.LastAccepted);
    EXPECT_FLOAT_EQ(d.GetFloat("Waga", "kg", 1.5f, 0, 10), 1.5f);
    // 500 lies outside 0..100 and is clamped to 100 rather than refused.
    EXPECT_EQ(d.GetInteger("Ilość", "sztuk", 7, 0, 100), 100);  // held to the range
    EXPECT_EQ(d.GetText("start", "Nazwa", "", 0, 0, false), QStringLiteral("abc"));
    // A cancelled GetText returns its first argument, the start text.
    EXPECT_EQ(d.GetText("start", "Nazwa", "", 0, 0, false), QStringLiteral("start"));
    EXPECT_DOUBLE_EQ(d.MiniCalc("Kalkulator", 1), 2.5);
    // Each entry is the call name plus its title, and count() tallies entries by call name: three
    // GetInteger calls here.
    EXPECT_EQ(d.calls.first(), QStringLiteral("GetInteger: Ilość"));
    EXPECT_EQ(d.count("GetInteger"), 3);
}

TEST(ScriptedDialog, DatesRangesAndYear)
{
    TScriptedDialog d;
    const QDate a(2024, 3, 1), b(2024, 3, 31);
    // Cancel for GetDate, a start/stop pair for the range, cancel for the first GetFromYear, and a
    // pair for the second.
    d.answers = {QVariant(), QVariantList{QDateTime(a, QTime(6, 0)), QDateTime(b, QTime(22, 0))}, QVariant(),
                 QVariantList{QDateTime(a, QTime()), QDateTime(b, QTime())}};
    // A cancelled GetDate returns the passed date and sets DT_Return.abort.
    EXPECT_EQ(d.GetDate("Data", a), a);
    EXPECT_TRUE(d.DT_Return.abort);
    const TDLL_DTR r = d.GetDateTimeZ("Zakres", QDateTime(), QDateTime());
    EXPECT_FALSE(r.abort);
    // The range answer is both returned and kept in DT_Return.
    EXPECT_EQ(d.DT_Return.stopdt, QDateTime(b, QTime(22, 0)));

    // A valid start is set beforehand, so the next check proves that the cancel cleared it.
    d.DT_Return.startdt = QDateTime(a, QTime());
    EXPECT_FALSE(d.GetFromYear(2024, true));  // cancel clears the last result
    EXPECT_FALSE(d.DT_Return.startdt.isValid());
    EXPECT_TRUE(d.GetFromYear(2024, false));
    EXPECT_EQ(d.DT_Return.startdt.date(), a);
    EXPECT_FALSE(d.DT_Return.stopdt.isValid());  // only with aSelect
}

TEST(ScriptedDialog, TapPopUpOffersTheFirst32NonEmptyTexts)
{
    TScriptedDialog d;
    QStringList texts;
    // Forty texts, with slot 3 empty. Only the first 32 positions (0..31) are considered and empty
    // ones are dropped, giving 31 entries. Each entry keeps its original index, so the last one is
    // 31.
    for (int i = 0; i < 40; ++i)
        texts << (i == 3 ? QString() : QStringLiteral("t%1").arg(i));
    EXPECT_EQ(TZeph_Dialog::TapPopUpEntries(texts).size(), 31);
    EXPECT_EQ(TZeph_Dialog::TapPopUpEntries(texts).last().first, 31);
    // 5 is among the offered positions. 35 is not, so it returns -1, the same as the cancel that
    // follows.
    d.answers = {5, 35, QVariant()};
    EXPECT_EQ(d.TapPopUp(texts), 5);
    EXPECT_EQ(d.TapPopUp(texts), -1);  // not offered
    EXPECT_EQ(d.TapPopUp(texts), -1);
    // The recorded call lists the offered texts: t31 is there, t32 is not.
    EXPECT_FALSE(d.calls.first().contains("t32"));
    EXPECT_TRUE(d.calls.first().contains("t31"));
}

TEST(ScriptedDialog, CheckListAnchorsAndPickers)
{
    TScriptedDialog d;
    d.check_list_set.windowname = "Indeks";
    d.check_list_set.count = 2;
    d.check_list_set.ch = {};
    // The tick list is copied into ch on accept. The null answer cancels the second CheckList.
    d.answers = {QVariantList{true, false, true}, QVariant(), QStringLiteral("dalej"),
                 QVariantList{7, "Kowalski", "Jan", "Mistrz Produkcja"}, QVariantList{12, "Prasy", "PR"}};
    EXPECT_TRUE(d.CheckList(400, 500));
    EXPECT_TRUE(d.check_list_set.accept);
    EXPECT_TRUE(d.check_list_set.ch[0]);
    EXPECT_FALSE(d.check_list_set.ch[1]);
    EXPECT_TRUE(d.check_list_set.ch[2]);
    // A cancel returns false and sets accept to false, but leaves ch untouched.
    EXPECT_FALSE(d.CheckList(400, 500));
    EXPECT_FALSE(d.check_list_set.accept);
    EXPECT_TRUE(d.check_list_set.ch[2]);  // a cancel leaves the marks alone

    // The answer comes back upper-cased. IMGXn markers in either case become <img "idx:n"> in the
    // recorded text.
    EXPECT_EQ(d.InfoBoxAnchor("a IMGX3 imgx0 b", "Info", true), QStringLiteral("DALEJ"));
    EXPECT_TRUE(d.calls.last().contains("a <img \"idx:3\"> <img \"idx:0\"> b"));
    // The list answer fills id and then the texts in order, so t3 receives the fourth element.
    const TZephUserPick u = d.UserPick(nullptr, "Wybierz", "", "", "", false);
    EXPECT_EQ(u.id, 7);
    EXPECT_EQ(u.t3, QStringLiteral("Mistrz Produkcja"));
    TZephDictRequest req;
    req.typ = 1;
    req.title = "Grupa stanowisk";
    // The list fills id, name and kod. The second call finds no answer left and returns id 0.
    // Every request, answered or not, is kept in dictRequests.
    const TZephDictResult r = d.DictWindow(req);
    EXPECT_EQ(r.id, 12);
    EXPECT_EQ(r.kod, QStringLiteral("PR"));
    EXPECT_EQ(d.DictWindow(req).id, 0);
    EXPECT_EQ(d.dictRequests.size(), 2);
}

TEST(ScriptedDialog, FastHelpAndTextFileView)
{
    // Lines starting with '#' are skipped, and "###" followed by digits opens a topic with that
    // number. Topic lines are joined with nothing between them, so "Pierwszy " and "temat." give
    // "Pierwszy temat.". Topic 2 has no lines, so nothing is shown for it.
    const QString help = writeFile("help.txt", "# comment\n###0001\nPierwszy \n#skip\ntemat.\n###0002\n###0003\nTrzeci\n");
    TScriptedDialog d;
    d.FastHelpFile = help;
    d.FastHelp(1, "Pomoc");
    d.FastHelp(2, "Pomoc");  // no text lines: nothing shown
    d.FastHelp(3, "Pomoc");
    ASSERT_EQ(d.calls.size(), 2);
    EXPECT_EQ(d.calls[0], QStringLiteral("InfoBox: Pierwszy temat.|Pomoc"));
    EXPECT_EQ(d.calls[1], QStringLiteral("InfoBox: Trzeci|Pomoc"));
    d.FastHelpFile = help + ".none";
    d.FastHelp(1, "Pomoc");
    // A missing help file produces an OK_Stop with the path, not an InfoBox.
    EXPECT_EQ(d.calls.last(), QStringLiteral("OK_Stop: Brak pliku ") + help + ".none");

    d.calls.clear();
    // CRLF ends are split off and the lines joined with \n in the record. The missing file in the
    // next call records nothing at all.
    d.TxtFileView(writeFile("lines.txt", "jeden\r\nza\xbf\xf3\xb3\xe6\r\n"), "Plik");  // Windows-1250
    d.TxtFileView(help + ".none", "Plik");
    ASSERT_EQ(d.calls.size(), 1);
    EXPECT_EQ(d.calls[0], QStringLiteral("StringListView: Plik|jeden\nzażółć"));
}

TEST(ScriptedDialog, ComponentHooksUseTheCalculatorAndDatePicker)
{
    TScriptedDialog d;
    // IntCalc rounds the calculator's answer: 2.5 gives 2 and 3.5 gives 4, both landing on the
    // even neighbour.
    d.RegisterDialogForComponents();
    d.answers = {2.5, 3.5, QDate(2024, 1, 2)};
    EXPECT_EQ(ZephEditHooks().IntCalc("Ilość", 1), 2);  // half to even
    EXPECT_EQ(ZephEditHooks().IntCalc("Ilość", 1), 4);
    EXPECT_EQ(ZephEditHooks().DatePick("Data", QDate()), QDate(2024, 1, 2));
    // Restores the default hooks so later tests do not reach this dialog.
    ZephEditHooks() = TZephEditHooks();
}

TEST(ZephTools, StopwatchAndAlerts)
{
    TZeph_Tools t;
    qint64 now = 1000;
    // Injected clock: starting at 1000 and stopping at 13345 gives 12345, formatted with a space
    // as the thousands separator. tick_stop keeps the raw difference.
    t.Clock = [&] { return now; };
    t.pomiar_start();
    now += 12345;
    EXPECT_EQ(t.pomiar_stop_txt(), QStringLiteral("12 345"));
    EXPECT_EQ(t.tick_stop, 12345);

    int shown = 0;
    t.OnShowAlerts = [&](const QList<TZeph_Tools::Alert> &a) { shown = int(a.size()); };
    // With false the alert is only kept. The next call with true hands OnShowAlerts every alert
    // kept so far, two of them.
    t.AlertWindow("<b>a</b>", 1, false);
    EXPECT_EQ(shown, 0);
    t.AlertWindow("b", 2, true);
    EXPECT_EQ(shown, 2);
}
