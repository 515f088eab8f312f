// Memo phrases (store, window, GetMemoSlStr) and the widget helpers of
// TZeph_VCL that keep settings.
#include "../services/formstest.h"
#include "framework/memophrases.h"
#include "framework/ui/dictionary.h"
#include "framework/ui/memophraseform.h"
#include "framework/ui/multiedit.h"
#include "framework/ui/zephvcl.h"
#include "services/config/zephini.h"
#include "services/dialogs/zephdialog.h"
#include "support/gallery.h"
#include "support/testdb.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableView>
#include <gtest/gtest.h>

// Tests the memo phrases and the settings helpers of TZeph_VCL. TMemoPhraseStore keeps each
// phrase's name and text in zeph_dict under a single key per phrase, grouped by a number.
// TZeph_DICTIONARY::GetMemoSlStr asks its MemoWindow hook for a phrase id and returns that
// phrase's text. TZeph_MemoPhraseForm lists, adds, deletes and chooses phrases through the store
// and a scripted dialog. TZeph_VCL saves and restores filter boxes and grid layouts in a
// TZephIniFile, and also provides month names, today's label, a toggle for the left panel and tab
// heights.
TEST(MemoPhrases, StoreKeepsNameAndTextUnderOneKey)
{
    auto db = testdb::Connect();
    TMemoPhraseStore store(db.get());
    // Someone else's large key in the dictionary: the new key comes from the insert.
    testdb::Exec(*db, "insert into zeph_dict (id, typ, fraza) values (90000, 7, 'obca')");
    const QString text = QStringLiteral("Przegląd maszyny wykonano.\nBrak uwag — żółty znacznik.");
    // The id must come from the insert, not from the largest key plus one, since a row with id
    // 90000 already sits in the dictionary.
    const int id = store.Add(31, "Przegląd", text);
    ASSERT_GT(id, 0);
    EXPECT_NE(id, 90000);
    EXPECT_EQ(store.Text(id), text);
    const int second = store.Add(31, "awaria", "Awaria napędu");
    QList<TMemoPhrase> rows = store.List(31);
    ASSERT_EQ(rows.size(), 2);
    // List sorts by name ignoring letter case, so "awaria" comes before "Przegląd".
    EXPECT_EQ(rows[0].fraza, "awaria");  // by name, letter case ignored
    EXPECT_EQ(rows[1].sx, text);
    store.Update(second, "Awaria", "Awaria napędu głównego");
    EXPECT_EQ(store.Text(second), "Awaria napędu głównego");
    store.Delete(id);
    EXPECT_EQ(store.List(31).size(), 1);
    EXPECT_TRUE(store.Text(id).isEmpty());
    EXPECT_EQ(testdb::Scalar(*db, "select count(*) from zeph_dict where id = :id", {id}).toInt(), 0);
}

TEST(MemoPhrases, GetMemoSlStrReturnsTheChosenText)
{
    auto db = testdb::Connect();
    TMemoPhraseStore store(db.get());
    const int id = store.Add(32, "Uwaga", "Sprawdzić smarowanie.");
    TZeph_DICTIONARY dic;
    dic.DB = db.get();
    QString asked;
    // The stub stands in for the phrase window: it records what it was asked and returns the id of
    // the chosen phrase.
    dic.MemoWindow = [&](int nr, const QString &wname, bool, bool, const QString &) {
        asked = QStringLiteral("%1 %2").arg(nr).arg(wname);
        return id;
    };
    EXPECT_EQ(dic.GetMemoSlStr(32, "Frazy", true, true, QString()), "Sprawdzić smarowanie.");
    EXPECT_EQ(dic.Return_id, id);
    EXPECT_EQ(asked, "32 Frazy");
    // A window that returns 0 means nothing was chosen: the text is empty and Return_id is 0.
    dic.MemoWindow = [](int, const QString &, bool, bool, const QString &) { return 0; };
    EXPECT_TRUE(dic.GetMemoSlStr(32, "Frazy", true, true, QString()).isEmpty());
    EXPECT_EQ(dic.Return_id, 0);
}

TEST(MemoPhrases, WindowAddsTheCallersTextAndChoosesIt)
{
    auto db = testdb::Connect();
    TMemoPhraseStore store(db.get());
    store.Add(33, "Stara", "stary tekst");
    TScriptedDialog dialog;
    TZeph_MemoPhraseForm w(store, &dialog, 33, "Frazy notatek", true, true, "Wymiana filtra\nco 500 h");
    EXPECT_EQ(w.windowTitle(), "Frazy notatek");
    ASSERT_EQ(w.List1->count(), 1);
    EXPECT_EQ(w.Memo1->toPlainText(), "stary tekst");
    // The new phrase takes its name from the first line of the caller's text and keeps the whole
    // text.
    formstest::Click(&w, "BtnDodaj");
    ASSERT_EQ(w.List1->count(), 2);
    EXPECT_EQ(w.EditFraza->text(), "Wymiana filtra");  // the new one is the current one
    EXPECT_EQ(w.Memo1->toPlainText(), "Wymiana filtra\nco 500 h");
    // "Usuń" asks in red: Enter keeps the phrase.
    dialog.answers = {TScriptedDialog::Enter()};
    formstest::Click(&w, "BtnUsun");
    EXPECT_EQ(dialog.calls.last(), "YesNo: Czy usunąć frazę <b>Wymiana filtra</b> ?");
    EXPECT_EQ(w.List1->count(), 2);
    Shoot(&w, QStringLiteral("memo_phrases"));
    formstest::Click(&w, "BtnWybierz");
    EXPECT_EQ(w.result(), QDialog::Accepted);
    // Chosen holds the id of the current phrase, the one just added.
    EXPECT_EQ(store.Text(w.Chosen), "Wymiana filtra\nco 500 h");

    // Without editing rights the phrases are only shown.
    TZeph_MemoPhraseForm ro(store, &dialog, 33, "Frazy", false, true, QString());
    // isVisibleTo is used because the form is never shown.
    EXPECT_FALSE(ro.BtnDodaj->isVisibleTo(&ro));
    EXPECT_TRUE(ro.Memo1->isReadOnly());
}

TEST(ZephVcl, FilterBoxAndGridLayoutKeptInTheLocalSettings)
{
    TZephIniFile ini;
    TZeph_VCL vcl(&ini);
    TMultiFiltr mf;
    mf.set_filtr("Grupa A", 4);
    // Saves under the section given, in keys made from the prefix: grupa_n holds the filter text
    // and grupa_id the id.
    vcl.MultiFiltrSave(&mf, "okno_main", "grupa");
    EXPECT_EQ(ini.ReadString("okno_main", "grupa_n", ""), mf.filtr_txt());
    EXPECT_EQ(ini.ReadInteger("okno_main", "grupa_id", 0), 4);
    TMultiFiltr back;
    vcl.MultiFiltrLoad(&back, "okno_main", "grupa");
    EXPECT_EQ(back.idd, 4);
    EXPECT_TRUE(back.filtr_on());

    QStandardItemModel model(3, 3);
    QTableView grid;
    grid.setObjectName("Grid1");
    grid.setModel(&model);
    // With true the layout is tracked, so the resize and move below are written to section
    // karty_Grid1 straight away.
    vcl.XdbgridLayout(&grid, "karty", true);
    grid.horizontalHeader()->resizeSection(1, 177);
    grid.horizontalHeader()->moveSection(2, 0);
    EXPECT_EQ(ini.ReadInteger("karty_Grid1", "c1_w", 0), 177);
    QTableView other;
    other.setObjectName("Grid1");
    other.setModel(&model);
    // A second view with the same object name and false reads the stored width and column order
    // back.
    vcl.XdbgridLayout(&other, "karty", false);
    EXPECT_EQ(other.horizontalHeader()->sectionSize(1), 177);
    EXPECT_EQ(other.horizontalHeader()->logicalIndex(0), 2);

    EXPECT_EQ(TZeph_VCL::MonthName(1), "Styczeń");
    EXPECT_EQ(TZeph_VCL::MonthName(12), "Grudzień");
    EXPECT_TRUE(TZeph_VCL::TodayText(QDate(2026, 3, 9)).startsWith("\"dzisiaj\"  "));
    EXPECT_TRUE(TZeph_VCL::TodayText(QDate(2026, 3, 9)).endsWith("/03, 2026"));

    QWidget panel;
    QPushButton button;
    panel.show();
    // Mode 0 only sets the arrow to match the visible panel; mode 1 toggles the panel and flips
    // the arrow.
    vcl.LeftPanelButtonSet(0, &button, &panel);
    EXPECT_EQ(button.text(), "<");
    vcl.LeftPanelButtonSet(1, &button, &panel);
    EXPECT_FALSE(panel.isVisible());
    EXPECT_EQ(button.text(), ">");
    vcl.LeftPanelButtonSet(1, &button, &panel);
    EXPECT_TRUE(panel.isVisible());

    QTabWidget tabs;
    tabs.addTab(new QWidget, "a");
    tabs.addTab(new QWidget, "b");
    // Each tab has its own height: the first tab is current, so 120 applies; after ADVTabPI
    // switches to tab 1, the limit becomes 240.
    vcl.ADVTabHeights(&tabs, {120, 240});
    EXPECT_EQ(tabs.height(), 120);
    vcl.ADVTabPI(&tabs, 1);
    EXPECT_EQ(tabs.maximumHeight(), 240);
}
