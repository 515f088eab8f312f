/*
 * Tests the dataset array TDSARRAY against a test database, plus the in-memory TVeltraSVDS dataset
 * at the end. Each test builds an ArrayFixture, which fills table stanowiska with ten rows and
 * points the array at a scripted dialog and a temporary ini file. The test then creates numbered
 * slots with CreateDS, opens them and moves through them. Slots are numbered from 1, while the
 * per-slot state in A is indexed from 0, so slot n lives in A[n - 1]. The assertions cover the
 * timer-driven delayed scroll callback, grid binding, harmless reads on unused slots, confirmed
 * deletes, marker updates, sort strings and index check lists.
 */
#include "framework/dsarray.h"
#include "framework/ui/veltragrid.h"
#include "services/config/zephini.h"
#include "services/dialogs/zephdialog.h"
#include "services/richlabel/richtext.h"
#include "support/testdb.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Workstations (table stanowiska) with a dataset array over them.
struct ArrayFixture : DbFixture {
    // One scripted dialog serves as both the message and the choice dialog; tests queue replies in
    // answers and read what was asked back from calls.
    TScriptedDialog dlg;
    // OrderStringsSave writes its keys to this ini file.
    TZephIniFile ini{testdb::TempDir() + QStringLiteral("/dsarray.ini")};
    TDSARRAY A;
    // Ids are kept in insertion order, so ids[i] is row i of any list that open() sorts by id;
    // rows with an odd index get arch 1 (i % 2).
    QList<int> ids;
    ArrayFixture()
    {
        // Emptying the table first makes counts and row positions exact: ten rows named st0 to
        // st9.
        testdb::Exec(*db, "delete from stanowiska");
        for (int i = 0; i < 10; ++i)
            ids << testdb::Scalar(*db, "insert into stanowiska (nazwa, arch) values (:n, :a) returning id",
                                  {QStringLiteral("st%1").arg(i), i % 2})
                       .toInt();
        // Every test relies on these four pointers being set before it creates a slot.
        A.DB = db.get();
        A.Komunikaty = &dlg;
        A.Wybory = &dlg;
        A.LocalIni = &ini;
    }
    // Replaces the slot's select and reopens it. The where text goes between the table name and
    // the order clause, so "where id < 0" yields an empty list.
    void open(int n, const QString &where = QString())
    {
        A.DS(n)->SelectSQL = {QStringLiteral("select id, nazwa, arch from stanowiska ") + where
                              + QStringLiteral(" order by id")};
        A.DS(n)->Open();
    }
    // Counts straight from the database, not from the dataset, so a delete is checked against the
    // stored rows.
    int count(const QString &where)
    {
        return testdb::Scalar(*db, QStringLiteral("select count(*) from stanowiska ") + where).toInt();
    }
};

}  // namespace

// Runs the same scenario in every slot from 1 to 10, each with its own counters.
TEST(DsArray, DelayedNotificationFiresOnceAfterFastMovesInEverySlot)
{
    ArrayFixture f;
    for (int n = 1; n <= 10; ++n) {
        int scrolls = 0, delayed = 0, delayedId = 0;
        // The scroll callback fires on every record move, unlike the delayed one.
        f.A.CreateDS(n, [&](TFibDataSet *) { ++scrolls; }, nullptr, QStringLiteral("stanowiska"));
        // The last argument, 2, is the delay in ticks. The callback reads ID(n) when it fires,
        // which shows which record was current at that moment.
        f.A.ScrollTimerSet(n, [&](TFibDataSet *) {
            ++delayed;
            delayedId = f.A.ID(n);
        }, 2);
        // Registering a delayed callback starts the shared Timer1.
        EXPECT_TRUE(f.A.Timer1.isActive());
        f.open(n);
        // Opening may itself scroll, so the count restarts and only the ten moves are measured.
        scrolls = 0;
        // A new move arrives each tick, before the 2-tick delay can pass, so the delayed callback
        // never fires during the run.
        for (int i = 0; i < 10; ++i) {  // the user runs down the list, one tick between moves
            f.A.DS(n)->MoveTo(i);
            f.A.Timer1Timer();
        }
        EXPECT_EQ(scrolls, 10) << "slot " << n;
        EXPECT_EQ(delayed, 0) << "slot " << n;
        // Five idle ticks outlast the delay, yet the callback fires only once, for the record the
        // user stopped on.
        for (int t = 0; t < 5; ++t)  // and stops
            f.A.Timer1Timer();
        EXPECT_EQ(delayed, 1) << "slot " << n;
        EXPECT_EQ(delayedId, f.ids.last());
        // IDx holds the current record's id and OldID the one before it: the last two moves were
        // to rows 8 and 9.
        EXPECT_EQ(f.A.A[n - 1].IDx, f.ids.last());
        EXPECT_EQ(f.A.A[n - 1].OldID, f.ids[8]);
    }
}

// Shows that the link between a grid and a slot works both ways, and that the grid survives the
// slot being closed.
TEST(DsArray, GridFollowsTheSlotAndOutlivesIt)
{
    ArrayFixture f;
    TVeltraXDBGrid grid;
    f.A.CreateDS(1, nullptr, &grid, "stanowiska");
    f.open(1);
    EXPECT_EQ(grid.model()->rowCount(), 10);
    // Picking a row in the grid moves the dataset.
    grid.setCurrentIndex(grid.model()->index(4, 0));  // the user picks a row
    EXPECT_EQ(f.A.ID(1), f.ids[4]);
    // Moving the dataset by id moves the grid's current row.
    f.A.LocateId(1, f.ids[7]);  // the program moves the list
    EXPECT_EQ(grid.currentIndex().row(), 7);
    // CloseAll empties the grid's model, but the grid itself stays usable.
    f.A.CloseAll();
    EXPECT_EQ(grid.model()->rowCount(), 0);
    EXPECT_TRUE(f.A.NoRecord(1));
}

// Shows that reads on an uncreated slot, an out-of-range slot or an empty list return neutral
// values instead of failing.
TEST(DsArray, SafeReadsOnUnusedSlotsAndEmptyLists)
{
    ArrayFixture f;
    // Slot 3 was never created.
    EXPECT_EQ(f.A.ID(3), 0);
    // An unused slot gives 0 or empty text, and "------" for every formatted date, time or number.
    EXPECT_TRUE(f.A.NoRecord(3));
    EXPECT_EQ(f.A.FBN(3, "nazwa"), "");
    EXPECT_EQ(f.A.FBNI(3, "arch"), 0);
    EXPECT_EQ(f.A.FBNIasS(3, "arch"), "");
    EXPECT_FALSE(f.A.FBNL(3, "arch"));
    EXPECT_EQ(f.A.FBNDate(3, "x"), "------");
    EXPECT_EQ(f.A.FBNDateTime(3, "x"), "------");
    EXPECT_EQ(f.A.FBNFloat(3, "x", "0.00"), "------");
    EXPECT_FALSE(f.A.LocateId(3, f.ids[0]));
    // Navigating and switching events on an unused slot must just return.
    f.A.DSNawigate(3, 4);
    f.A.E_SEvent(3, true);
    // Slot 11 is past the last slot, 10.
    EXPECT_EQ(f.A.ID(11), 0);  // out of range

    // An empty list.
    f.A.CreateDS(1, nullptr, nullptr, "stanowiska");
    // An empty list differs from an unused slot: FBNIasS formats the missing integer as "0" there,
    // not as an empty string.
    f.open(1, "where id < 0");
    EXPECT_TRUE(f.A.NoRecord(1));
    EXPECT_EQ(f.A.ID(1), 0);
    EXPECT_EQ(f.A.FBN(1, "nazwa"), "");
    EXPECT_EQ(f.A.FBNIasS(1, "arch"), "0");
    EXPECT_EQ(f.A.FBNDate(1, "nazwa"), "------");

    // A list with rows: texts, dates.
    f.A.CreateDS(2, nullptr, nullptr, "kev");
    testdb::Exec(*f.db, "delete from kev");
    testdb::Exec(*f.db, "insert into kev (czas, ev) values ('2024-03-05 06:07:08', 'a')");
    // The zero column is a null timestamp, used to check how a null date is shown.
    f.A.DS(2)->SelectSQL = {"select id, czas, ev, cast(null as timestamp) as zero from kev"};
    f.A.DS(2)->Open();
    EXPECT_EQ(f.A.FBN(2, "ev"), "a");
    EXPECT_EQ(f.A.FBNDate(2, "czas"), "2024-03-05");
    // A null date shows the same "------" placeholder as a missing slot.
    EXPECT_EQ(f.A.FBNDate(2, "zero"), "------");
    EXPECT_TRUE(f.A.FBNDateTime(2, "czas").startsWith("2024-03-05("));
    // Builds a line break, the caption in a blue font tag after an indent of the given width, then
    // the field value after another indent.
    EXPECT_EQ(f.A.HTML_FIELD_LIST(2, 1, {"Zdarzenie"}, {"ev"}, 100),
              "<br><ind=\"100\"><font color=\"clBlue\">Zdarzenie</font><ind=\"100\">a");
}

// Shows that a record is deleted only when the user answers yes.
TEST(DsArray, DeleteAsksAndDeletesOnlyOnYes)
{
    ArrayFixture f;
    f.A.CreateDS(1, nullptr, nullptr, "stanowiska");
    f.open(1);
    f.A.DS(1)->MoveTo(2);
    // Two moves leave ids[2] as OldID and ids[3] as current; the reload at the end returns to
    // ids[2].
    f.A.DS(1)->MoveTo(3);  // OldID = ids[2]

    // A false answer and the Enter reply both count as "no".
    for (const QVariant &no : {QVariant(false), TScriptedDialog::Enter()}) {
        f.dlg.answers = {no};
        EXPECT_FALSE(f.A.RecordDelete(1, "nazwa"));
        // The question shows the named field of the current record in bold after a line break.
        EXPECT_EQ(f.dlg.calls.last(), "YesNo: Usunąć rekord<br><b>st3</b>");
        EXPECT_EQ(f.count(QStringLiteral("where id = %1").arg(f.ids[3])), 1);
    }

    f.dlg.answers = {true};
    EXPECT_TRUE(f.A.RecordDelete(1, "nazwa"));
    EXPECT_EQ(f.count(QStringLiteral("where id = %1").arg(f.ids[3])), 0);
    EXPECT_EQ(f.count(""), 9);
    // The caller reloads and returns to the record that was current before.
    f.open(1);
    EXPECT_TRUE(f.A.LocateLockId(1));
    EXPECT_EQ(f.A.ID(1), f.ids[2]);

    // Through the stored procedure.
    f.A.DS(1)->MoveTo(0);
    f.dlg.answers = {true};
    // The procedure variant adds its extra text after one more line break in the question.
    EXPECT_TRUE(f.A.RecordDeleteProcedure(1, "STANOWISKO_DELETE", "nazwa", "z kartami"));
    EXPECT_EQ(f.dlg.calls.last(), "YesNo: Usunąć rekord<br><b>st0</b><br>z kartami");
    EXPECT_EQ(f.count(QStringLiteral("where id = %1").arg(f.ids[0])), 0);

    // A failing statement is reported and not taken for a deletion.
    f.A.DS(1)->MoveTo(1);
    f.dlg.answers = {true};
    // A missing procedure makes the statement fail: the error is shown in one Message and the call
    // returns false.
    EXPECT_FALSE(f.A.RecordDeleteProcedure(1, "NO_SUCH_PROCEDURE", "nazwa", ""));
    EXPECT_EQ(f.dlg.count("Message"), 1);
}

// Both guards stop before any question is asked and before any row is touched.
TEST(DsArray, DeleteStopsForAnUnusedSlotOrAMissingTable)
{
    ArrayFixture f;
    EXPECT_FALSE(f.A.RecordDelete(5, "nazwa"));
    EXPECT_EQ(f.dlg.calls.last(), "OK_Stop: DS nieaktywny");
    // An empty table name leaves the slot without a table to delete from.
    f.A.CreateDS(1, nullptr, nullptr, QString());
    f.open(1);
    EXPECT_FALSE(f.A.RecordDelete(1, "nazwa"));
    EXPECT_EQ(f.dlg.calls.last(), "OK_Stop: nie zdefiniowana tabela");
    EXPECT_EQ(f.dlg.count("YesNo"), 0);
    EXPECT_EQ(f.count(""), 10);
}

// The marker pair changes a flag column in the database and brings the list back to the marked
// record after a reopen.
TEST(DsArray, MarkerToggleAndReset)
{
    ArrayFixture f;
    int scrolls = 0;
    f.A.CreateDS(1, [&](TFibDataSet *) { ++scrolls; }, nullptr, "stanowiska");
    f.open(1);
    f.A.DS(1)->MoveTo(4);  // arch 0
    // Row 4 has arch 0, so the toggle sets it to 1 directly in the table.
    f.A.MarkerChange_before(1, "arch");
    EXPECT_EQ(testdb::Scalar(*f.db, "select arch from stanowiska where id = :id", {f.ids[4]}).toInt(), 1);
    scrolls = 0;
    // Between the before and end calls the slot's events stay off, so reopening fires no scroll.
    f.open(1);  // events are off while the owner reopens
    EXPECT_EQ(scrolls, 0);
    // MarkerChange_end turns events back on, fires one scroll and returns to the marked record.
    f.A.MarkerChange_end(1);
    EXPECT_EQ(scrolls, 1);
    EXPECT_EQ(f.A.ID(1), f.ids[4]);
    EXPECT_TRUE(f.A.FBNL(1, "arch"));

    // The reset variant sets the column to 0 on every row, not only the current one.
    f.A.MarkerReset_before(1, "arch");
    f.open(1);
    f.A.MarkerChange_end(1);
    EXPECT_EQ(f.count("where arch <> 0"), 0);
}

// Covers saving and loading sort strings to the ini file, the local in-memory sort, and the
// record-count label.
TEST(DsArray, SortStringsLocalSortAndLabelCount)
{
    ArrayFixture f;
    f.A.CreateDS(1, nullptr, nullptr, "stanowiska");
    f.open(1);
    f.A.A[0].SortString = "nazwa";
    f.A.A[0].OrderString = "order by upper(nazwa)";
    // For slot 1, the values go to section "lista" under the keys order1A and order1B.
    f.A.OrderStringsSave(1, "lista");
    f.A.A[0].SortString.clear();
    f.A.OrderStringsLoad(1, "lista");
    EXPECT_EQ(f.A.A[0].OrderString, "order by upper(nazwa)");
    f.open(1, "where id < 0");
    // Saving while the list is empty writes empty strings for both keys.
    f.A.OrderStringsSave(1, "lista");  // an empty list clears both
    EXPECT_EQ(f.ini.ReadString("lista", "order1A", "x"), "");
    EXPECT_EQ(f.ini.ReadString("lista", "order1B", "x"), "");

    // Only upper() around the named field is removed; any other field is left as it is.
    EXPECT_EQ(TDSARRAY::OrderStringRemoveUpper("order by upper(nazwa) DESC", "nazwa"), "order by nazwa DESC");
    EXPECT_EQ(TDSARRAY::OrderStringRemoveUpper("order by upper(nazwa)", "grupa"), "order by upper(nazwa)");

    f.open(1);
    f.A.DS(1)->MoveTo(3);
    // arch DESC puts the odd rows st1, st3, st5, st7 and st9 at positions 0 to 4, with st0 next at
    // 5; the current record does not change.
    f.A.LocalSort(1, "arch DESC, nazwa");
    EXPECT_EQ(f.A.FBN(1, "nazwa"), "st3");  // the current record stays
    EXPECT_EQ(f.A.DS(1)->AsString(0, 1), "st1");
    EXPECT_EQ(f.A.DS(1)->AsString(4, 1), "st9");
    EXPECT_EQ(f.A.DS(1)->AsString(5, 1), "st0");
    // There is one flag per sort term: true for the DESC term, false for the ascending one.
    EXPECT_EQ(f.A.A[0].LocalOrderDirect, (QVector<bool>{true, false}));

    // The label shows the image index and the record count. Its gradient colours change with the
    // count: the test checks colorTo for ten rows and colorFrom for none.
    TLabelCountLook l = f.A.LabelCount(1, 3);
    EXPECT_EQ(l.html, "&nbsp;<IMG src=\"idx:3\"> <b>10</b> rec.");
    EXPECT_EQ(l.colorTo, 61952u);
    f.open(1, "where id < 0");
    l = f.A.LabelCount(1, 3);
    EXPECT_EQ(l.html, "&nbsp;<IMG src=\"idx:3\"> <b>0</b> rec.");
    EXPECT_EQ(l.colorFrom, 9079551u);
}

// Indeks_SetD shows a check list of the dictionary entries of one type. Ticks come from link rows
// for the given owner id (42), and only the ticks the user changed are written back.
TEST(DsArray, IndexAssignmentWritesOnlyChangedTicks)
{
    ArrayFixture f;
    testdb::Exec(*f.db, "recreate table test_link (id_s integer, id_m integer)");
    testdb::Exec(*f.db, "delete from zeph_dict where typ = 7");
    const int a = testdb::Scalar(*f.db, "insert into zeph_dict (typ, fraza, uwagi) values (7, 'beta', 'b') returning id").toInt();
    const int b = testdb::Scalar(*f.db, "insert into zeph_dict (typ, fraza) values (7, 'alfa') returning id").toInt();
    testdb::Exec(*f.db, "insert into test_link (id_s, id_m) values (:a, 42)", {a});
    f.A.CreateDS(1, nullptr, nullptr, "stanowiska");
    auto links = [&] {
        return testdb::Scalar(*f.db, "select list(id_s) from (select id_s from test_link where id_m = 42 order by id_s)")
            .toString();
    };

    // Nothing changed: nothing written.
    f.dlg.answers = {QVariantList{false, true}};
    EXPECT_FALSE(f.A.Indeks_SetD(1, 42, 7, "test_link", "id_s", "id_m", "Nagłówek"));
    EXPECT_EQ(f.dlg.check_list_set.windowname, "Indeks");
    EXPECT_EQ(f.dlg.check_list_set.htmltxt, "Nagłówek");
    // count is the index of the last entry, not the number of entries; the entries are names[0]
    // and names[1].
    EXPECT_EQ(f.dlg.check_list_set.count, 1);
    EXPECT_EQ(f.dlg.check_list_set.names[0], "<b>alfa</b> ");
    // Each entry is the phrase in bold, a space, and any remarks in italics.
    EXPECT_EQ(f.dlg.check_list_set.names[1], "<b>beta</b> <i>b</i>");
    EXPECT_EQ(links(), QString::number(a));

    // Swap the ticks: one insert, one delete.
    f.dlg.answers = {QVariantList{true, false}};
    EXPECT_TRUE(f.A.Indeks_SetD(1, 42, 7, "test_link", "id_s", "id_m", ""));
    EXPECT_EQ(links(), QString::number(b));

    // Cancelled: nothing written.
    EXPECT_FALSE(f.A.Indeks_SetD(1, 42, 7, "test_link", "id_s", "id_m", ""));
    EXPECT_EQ(links(), QString::number(b));

    // One of two changes refused by the database: neither is written, the
    // refusal is shown.
    testdb::Exec(*f.db, QStringLiteral("alter table test_link add constraint test_link_no_a check (id_s <> %1)").arg(a));
    f.dlg.calls.clear();
    f.dlg.answers = {QVariantList{false, true}};
    // Swapping back would delete b and insert a. The insert is refused and the delete is not kept
    // either, so b stays linked.
    EXPECT_FALSE(f.A.Indeks_SetD(1, 42, 7, "test_link", "id_s", "id_m", ""));
    EXPECT_EQ(links(), QString::number(b));
    EXPECT_EQ(f.dlg.count("Message"), 1);
}

// Names and phrases from the database placed into the markup of a question,
// a field list or a check list show as they are stored.
TEST(DsArray, StoredTextsInMarkupShowAsStored)
{
    // Shows that names and phrases from the database containing markup characters are escaped
    // wherever they are put into markup, so they show as stored.
    ArrayFixture f;
    // The name holds angle brackets, an ampersand, quotes and a tag-like part.
    const QString name = QStringLiteral("Prasa <P-1> & \"Nowa\" <b>");
    testdb::Exec(*f.db, "update stanowiska set nazwa = :n where id = :id", {name, f.ids[4]});
    testdb::Exec(*f.db, "recreate table test_link (id_s integer, id_m integer)");
    testdb::Exec(*f.db, "delete from zeph_dict where typ = 8");
    // The category phrase contains a tag, and the next entry points to it through id_o.
    const int cat = testdb::Scalar(*f.db, "insert into zeph_dict (typ, fraza) values (8, '<i>Grupa') returning id").toInt();
    testdb::Exec(*f.db, "insert into zeph_dict (typ, fraza, uwagi, id_o) values (8, 'Linia <A&B>', '<br>', :o)", {cat});
    f.A.CreateDS(1, nullptr, nullptr, "stanowiska");
    f.open(1);
    f.A.DS(1)->MoveTo(4);
    // RichPlainText turns each line break in the question into a newline.
    const QString shown = QStringLiteral("Usunąć rekord\n") + name;

    struct Case {
        const char *what;
        std::function<void()> ask;
        QString plain;  // what the question shows
    } cases[] = {
        {"RecordDelete", [&] { f.A.RecordDelete(1, "nazwa"); }, shown},
        {"RecordDeleteWith", [&] { f.A.RecordDeleteWith(1, "nazwa", "z kartami", [](TFibTransaction &, int) {}); },
         shown + QStringLiteral("\nz kartami")},
        {"RecordDeleteProcedure", [&] { f.A.RecordDeleteProcedure(1, "STANOWISKO_DELETE", "nazwa", ""); },
         shown + QStringLiteral("\n")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        f.dlg.calls.clear();
        // Answering no means none of the three calls deletes anything; the final count confirms
        // this.
        f.dlg.answers = {false};
        c.ask();
        ASSERT_EQ(f.dlg.calls.size(), 1);
        // Strips the "YesNo: " prefix the dialog adds to each recorded call.
        const QString question = f.dlg.calls[0].mid(QStringLiteral("YesNo: ").size());
        // The field value must appear escaped inside the bold tags.
        EXPECT_TRUE(question.contains(QStringLiteral("<b>Prasa &lt;P-1&gt; &amp; &quot;Nowa&quot; &lt;b&gt;</b>")))
            << question.toStdString();
        EXPECT_EQ(RichPlainText(question), c.plain);
    }
    EXPECT_EQ(f.count(QStringLiteral("where id = %1").arg(f.ids[4])), 1);
    EXPECT_EQ(RichPlainText(f.A.HTML_FIELD_LIST(1, 0, {"Nazwa"}, {"nazwa"}, 100)), QStringLiteral("\tNazwa\t") + name);

    // Mode 1 lists the phrase and remarks; mode 2 (Indeks_SetDK) puts the category phrase, a tab,
    // then the phrase.
    for (int mode : {1, 2}) {
        SCOPED_TRACE(mode);
        // With no reply queued the dialog is cancelled, and only the list it was shown is checked.
        f.dlg.answers = {};
        if (mode == 1)
            f.A.Indeks_SetD(1, 42, 8, "test_link", "id_s", "id_m", "");
        else
            f.A.Indeks_SetDK(1, 42, 8, "test_link", "id_s", "id_m", "");
        QStringList plain;
        // The loop runs to count inclusive because count is the last index.
        for (int i = 0; i <= f.dlg.check_list_set.count; ++i)
            plain << RichPlainText(f.dlg.check_list_set.names[i]);
        EXPECT_TRUE(plain.contains(mode == 1 ? QStringLiteral("Linia <A&B> <br>") : QStringLiteral("<i>Grupa\tLinia <A&B>")))
            << plain.join('|').toStdString();
    }
}

// TVeltraSVDS declares typed columns, then builds its dataset with CreateDS; the Nz setters leave
// a field empty for a zero value.
TEST(VeltraSVDS, NzTextsAndRows)
{
    TVeltraSVDS v;
    v.AddInt("n");
    // The 5 is the text width: "abcdefgh" is stored as "abcde".
    v.AddStr("t", 5);
    v.AddFloat("x");
    v.AddStr("czas", 20);
    v.CreateDS();
    EXPECT_EQ(v.VDS.RecordCount(), 0);
    v.VDS.Append();
    v.SInt("n", 7);
    v.SStr("t", "abcdefgh");
    v.Sfloat("x", 1.5);
    v.VDS.Append();
    // 29 leaves the time field empty, while 30 shows as 00:00:30.
    v.VDfTimeNz("czas", 29);
    EXPECT_EQ(v.VDS.AsString("czas"), "");
    v.VDfTimeNz("czas", 30);
    EXPECT_EQ(v.VDS.AsString("czas"), "00:00:30");
    v.VDfIntNz("n", 0);
    EXPECT_EQ(v.VDS.AsString("n"), "");
    v.VDfFloatNz("x", 0, "0.00");
    EXPECT_EQ(v.VDS.AsString("x"), "");
    v.VDfFloatNz("x", 2.5, "0.00");
    EXPECT_EQ(v.VDS.AsString("x"), "2.50");
    EXPECT_EQ(v.VDS.RecordCount(), 2);
    EXPECT_EQ(v.VDS.AsString(0, 1), "abcde");
    EXPECT_EQ(v.VDS.FieldValue(0, "n").toInt(), 7);
}
