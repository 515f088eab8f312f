/*
 * Tests the filter and search tools over the five-row in-memory list from sampleList. First it
 * checks that one TFiltrDef yields a matching expression, description and row predicate. It then
 * drives the TZeph_Filtry filter box and find box as a user would, including saving the find
 * inputs to an ini file and reading them back. TMultiEdit's input rules, modes and settings files,
 * TMultiFiltr, and the TZeph_DICTIONARY picker follow. The picker is fed by a scripted dialog
 * whose queued replies stand for the user's choices.
 */
#include "framework/filterexpr.h"
#include "framework/ui/dictionary.h"
#include "framework/ui/filtry.h"
#include "framework/ui/multiedit.h"
#include "services/config/zephini.h"
#include "services/dialogs/zephdialog.h"
#include "services/richlabel/richtext.h"
#include "services/ui/richlabel.h"
#include "services/utils/ostatniblad.h"
#include "support/testdb.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

namespace {

// An in-memory list: nazwa (text), ilosc (integer), waga (float).
std::unique_ptr<TFibDataSet> sampleList()
{
    // Fields are added before OpenEmpty, so the dataset opens with the three columns and no rows.
    auto ds = std::make_unique<TFibDataSet>();
    ds->AddField("NAZWA");
    ds->AddField("ILOSC");
    ds->AddField("WAGA");
    ds->OpenEmpty();
    const QList<std::tuple<QString, int, double>> rows = {
        {"Tokarka", 5, 1.5}, {"frezarka", 12, 2.25}, {"Prasa", 0, 10.0}, {"tokarka CNC", 7, 1.504}, {"", 3, 0}};
    for (const auto &[n, i, w] : rows) {
        const int r = ds->Append();
        ds->SetFieldValue(r, "NAZWA", n);
        ds->SetFieldValue(r, "ILOSC", i);
        ds->SetFieldValue(r, "WAGA", w);
    }
    // Moving to the first record makes searches start from row 0.
    ds->First();
    return ds;
}

// The caption is the lower-case field name, which is what the descriptions show.
TFiltrCondition cond(const QString &field, TFiltrKind k, int op, const QString &text, qint64 i = 0, double f = 0)
{
    TFiltrCondition c;
    c.field = field;
    c.caption = field.toLower();
    c.kind = k;
    c.op = op;
    c.text = text;
    c.ivalue = i;
    c.fvalue = f;
    return c;
}

// While a filter is on, RecordCount and AsString see only the rows that match; column 0 is NAZWA.
QStringList visibleNames(const TFibDataSet &ds)
{
    QStringList l;
    for (int r = 0; r < ds.RecordCount(); ++r)
        l << ds.AsString(r, 0);
    return l;
}

}  // namespace

TEST(FilterBox, ExpressionDescriptionAndRows)
{
    struct Case {
        TFiltrDef def;
        QString expr;
        QString descr;
        QStringList rows;
    };
    // link 0 uses c1 alone; 1 joins the two conditions with "and", 2 with "and not", 3 with "or".
    auto def = [](bool neg, TFiltrCondition c1, int link = 0, TFiltrCondition c2 = {}) {
        TFiltrDef s;
        s.negate = neg;
        s.c1 = c1;
        s.link = link;
        s.c2 = c2;
        return s;
    };
    const auto T = TFiltrKind::Text, I = TFiltrKind::Integer, F = TFiltrKind::Float;
    // For text, op 0 is equal, 1 is not equal and 2 is contains, compared in upper case. For
    // numbers, ops 0 to 3 are "=", ">", "<" and "<>".
    const QList<Case> cases = {
        {def(false, cond("NAZWA", T, 2, "ab")), "(upper(NAZWA) LIKE '%AB%') ", " = [ nazwa Zawiera \"ab\" ]", {}},
        {def(false, cond("NAZWA", T, 2, "tok")), "(upper(NAZWA) LIKE '%TOK%') ", " = [ nazwa Zawiera \"tok\" ]",
         {"Tokarka", "tokarka CNC"}},
        {def(false, cond("NAZWA", T, 0, "tokarka")), "(upper(NAZWA)= 'TOKARKA') ",
         " = [ nazwa Równy \"tokarka\" ]", {"Tokarka"}},
        {def(true, cond("NAZWA", T, 1, "prasa")), "Not ( upper(NAZWA)<>'PRASA') ",
         "<> [ nazwa Różny \"prasa\" ]", {"Prasa"}},
        {def(false, cond("ILOSC", I, 1, "", 5), 1, cond("WAGA", F, 2, "", 0, 5.0)),
         "(ILOSC> 5) and (WAGA< 5) ", " = [ ilosc > \"5\" ]\nI  [ waga < \"5\" ]", {"frezarka", "tokarka CNC"}},
        {def(false, cond("ILOSC", I, 0, "", 0), 3, cond("WAGA", F, 0, "", 0, 1.5)),
         "(ILOSC= 0) or (WAGA= 1.5) ", " = [ ilosc = \"0\" ]\nAlbo  [ waga = \"1.5\" ]",
         {"Tokarka", "Prasa"}},  // 1.504 is not 1.5
        {def(false, cond("ILOSC", I, 3, "", 0), 2, cond("NAZWA", T, 2, "ark")),
         "(ILOSC<> 0) and not (upper(NAZWA) LIKE '%ARK%') ", " = [ ilosc <> \"0\" ]\nI NIE [ nazwa Zawiera \"ark\" ]",
         {""}},
        {def(false, cond("NAZWA", T, 0, "x'); drop table t; --")), "(upper(NAZWA)= 'X'); DROP TABLE T; --') ",
         " = [ nazwa Równy \"x'); drop table t; --\" ]", {}},
    };
    // The same definition must give the expected SQL text, the description and the rows the
    // predicate keeps.
    for (const Case &c : cases) {
        EXPECT_EQ(FiltrExpression(c.def), c.expr);
        EXPECT_EQ(FiltrDescription(c.def), c.descr);
        auto ds = sampleList();
        ds->SetFilter(FiltrPredicate(c.def));
        ds->SetFiltered(true);
        EXPECT_EQ(visibleNames(*ds), c.rows) << c.expr.toStdString();
        // Turning the filter off brings back all five rows.
        ds->SetFiltered(false);
        EXPECT_EQ(ds->RecordCount(), 5);
    }
}

// The box filters rows already loaded in the dataset; the reset button removes the filter.
TEST(FilterBox, WidgetFiltersTheLoadedRowsAndResets)
{
    auto ds = sampleList();
    TZeph_Filtry filtry;
    TOstatniBlad blad;
    filtry.Blad = &blad;
    TZeph_Filtry_Filtrbox1 *box = filtry.Filtrbox();
    // The arguments are dictionary numbers per field (only WAGA has one, 3), type letters,
    // captions and field names.
    box->Setup(1, ds.get(), {0, 0, 3}, {"S", "I", "F"}, {"Nazwa", "Ilość", "Waga"}, {"NAZWA", "ILOSC", "WAGA"});
    EXPECT_FALSE(box->ResetButton()->isEnabled());
    // A text field offers three operators, the last being "Zawiera".
    EXPECT_EQ(box->Operator(1)->count(), 3);
    EXPECT_EQ(box->Operator(1)->itemText(2), "Zawiera");

    // Choosing the integer field changes the operator list and the editor.
    box->Field(1)->setCurrentIndex(1);  // integer: "=", ">", "<", "<>" and an integer editor at 0
    EXPECT_EQ(box->Operator(1)->itemText(3), "<>");
    EXPECT_EQ(box->Value(1)->MeMode(), meInteger);
    EXPECT_EQ(box->Value(1)->text(), "0");
    box->Field(2)->setCurrentIndex(2);
    EXPECT_EQ(box->Value(2)->MeMode(), meFloat);
    EXPECT_EQ(box->Value(2)->tag, 3);  // dictionary number kept in the editor's tag

    box->Operator(1)->setCurrentIndex(1);
    box->Value(1)->setVInt(4);
    // ILOSC > 4 keeps Tokarka (5), frezarka (12) and tokarka CNC (7).
    box->FilterButton()->click();
    EXPECT_TRUE(ds->Filtered());
    EXPECT_EQ(visibleNames(*ds), (QStringList{"Tokarka", "frezarka", "tokarka CNC"}));
    EXPECT_EQ(box->filter_label, " = [ Ilość > \"4\" ]");
    EXPECT_EQ(box->Label()->toolTip(), box->filter_label);
    // The filter expression is passed to the error holder's ecmt.
    EXPECT_EQ(blad.ecmt, "(ILOSC> 4) ");
    EXPECT_TRUE(box->ResetButton()->isEnabled());

    box->ResetButton()->click();
    EXPECT_FALSE(ds->Filtered());
    EXPECT_EQ(ds->RecordCount(), 5);
    EXPECT_FALSE(box->ResetButton()->isEnabled());

    // The facade's button variant: hint and warning look of the reset button.
    QPushButton shown, reset;
    box->Operator(1)->setCurrentIndex(0);
    box->Value(1)->setVInt(0);
    box->FilterButton()->click();
    filtry.filter_label = box->filter_label;
    filtry.filtrButtonReset(&shown, &reset, ds.get());
    EXPECT_FALSE(ds->Filtered());
    EXPECT_FALSE(reset.isEnabled());
    EXPECT_TRUE(shown.toolTip().isEmpty());
}

// Go with a direction code moves through the rows that match the phrase, and State tells whether
// the search found a match.
TEST(FindBox, SearchesAndRemembersItsInputs)
{
    auto ds = sampleList();
    TZephIniFile ini(testdb::TempDir() + "/find.ini");
    TZeph_Filtry filtry;
    filtry.LocalIni = &ini;
    TZeph_Filtry_Findbox1 *box = filtry.Findbox();
    EXPECT_EQ(box->windowTitle(), "szukaj");
    // The arguments are the box number 7, the dataset, dictionary 0, captions and field names.
    box->Setup(7, ds.get(), 0, {"Nazwa", "Ilość"}, {"NAZWA", "ILOSC"});
    EXPECT_EQ(box->MatchBox()->currentIndex(), 2);  // defaults: first field, similar phrase
    EXPECT_EQ(box->FieldBox()->currentIndex(), 0);
    EXPECT_TRUE(box->IgnoreCase()->isChecked());
    EXPECT_EQ(box->State(), 0);

    // With case ignored, "KARKA" is found in row 0 (Tokarka) and row 3 (tokarka CNC).
    box->Phrase()->setText("KARKA");
    box->Go(3);
    EXPECT_EQ(box->State(), 1);
    EXPECT_EQ(ds->CurrentRow(), 3);  // next from the first row
    // No later row matches, so the record stays on row 3 and State becomes 2.
    box->Go(3);
    EXPECT_EQ(box->State(), 2);
    EXPECT_EQ(ds->CurrentRow(), 3);
    box->Go(2);
    EXPECT_EQ(box->State(), 1);
    EXPECT_EQ(ds->CurrentRow(), 0);
    // Go(4) lands on row 4, the last row, and State goes back to 0.
    box->Go(4);
    EXPECT_EQ(box->State(), 0);
    EXPECT_EQ(ds->CurrentRow(), 4);

    // With match mode 1 and case on, "toka" matches row 3 but not row 0, whose name starts with a
    // capital T.
    box->MatchBox()->setCurrentIndex(1);
    box->Phrase()->setText("toka");
    box->IgnoreCase()->setChecked(false);
    box->Go(2);
    EXPECT_EQ(ds->CurrentRow(), 3);
    box->FieldBox()->setCurrentIndex(1);
    // The inputs are stored in section "fbx1_" plus the box number: lf is the field, ow the match
    // mode, fraza the phrase.
    box->done(0);  // closing stores the inputs
    EXPECT_EQ(ini.ReadInteger("fbx1_7", "lf", -1), 1);
    EXPECT_EQ(ini.ReadInteger("fbx1_7", "ow", -1), 1);
    EXPECT_EQ(ini.ReadString("fbx1_7", "fraza", ""), "toka");

    // A new facade reading the same file gets the stored inputs back.
    TZeph_Filtry other;  // a new session reads them back
    TZephIniFile again(testdb::TempDir() + "/find.ini");
    other.LocalIni = &again;
    other.Findbox()->Setup(7, ds.get(), 0, {"Nazwa", "Ilość"}, {"NAZWA", "ILOSC"});
    EXPECT_EQ(other.Findbox()->FieldBox()->currentIndex(), 1);
    EXPECT_EQ(other.Findbox()->MatchBox()->currentIndex(), 1);
    EXPECT_EQ(other.Findbox()->Phrase()->text(), "toka");
    // Box 8 reads another section, which holds no phrase.
    other.Findbox()->Setup(8, ds.get(), 0, {"Nazwa"}, {"NAZWA"});
    EXPECT_EQ(other.Findbox()->Phrase()->text(), "");

    // In similar mode, % stands for any run of characters and _ for any one character.
    EXPECT_TRUE(FindMatches("Tokarka CNC", "kar%C", fmSimilar, true));
    EXPECT_TRUE(FindMatches("a.b", "a_b", fmSimilar, false));
    EXPECT_FALSE(FindMatches("a.b", "a_c", fmSimilar, false));
    // Whole mode compares the entire text, so brackets count as plain characters.
    EXPECT_TRUE(FindMatches("(x)", "(x)", fmWhole, false));
}

// In integer mode only digits are accepted, and in float mode only one separator. A value outside
// MeMin..MeMax is kept but flagged.
TEST(MultiEdit, IntegerAndFloatInputRules)
{
    TMultiEdit e;
    e.setMeMode(meInteger);
    e.show();
    e.Edit()->setFocus();
    QSignalSpy changes(&e, &TMultiEdit::OnChangeV);
    QTest::keyClicks(e.Edit(), "12");
    EXPECT_EQ(e.text(), "12");
    EXPECT_EQ(e.vInt(), 12);
    // A minus sign, a letter and a dot are all refused.
    QTest::keyClicks(e.Edit(), "-a.");
    EXPECT_EQ(e.text(), "12");  // refused keys
    QTest::keyClick(e.Edit(), Qt::Key_Backspace);
    EXPECT_EQ(e.vInt(), 1);
    EXPECT_GE(changes.count(), 3);
    EXPECT_FALSE(e.NumberError());  // MeMin and MeMax 0: no range
    e.MeMax = 10;
    e.MeMin = 2;
    // Typing 5 after 1 gives 15, above MeMax 10, so NumberError is set and the border colour
    // changes.
    QTest::keyClicks(e.Edit(), "5");
    EXPECT_EQ(e.vInt(), 15);
    EXPECT_TRUE(e.NumberError());
    EXPECT_EQ(e.BorderColor(), 255u);
    // Cleared text reads as "0", which is below MeMin 2.
    e.Edit()->clear();  // empty text is 0, below the minimum
    EXPECT_EQ(e.text(), "0");
    EXPECT_TRUE(e.NumberError());
    QTest::keyClick(e.Edit(), Qt::Key_Backspace);
    QTest::keyClicks(e.Edit(), "7");
    EXPECT_EQ(e.vInt(), 7);
    EXPECT_FALSE(e.NumberError());
    EXPECT_EQ(e.BorderColor(), 0u);
    // A required field with a valid value gets its own border colour.
    e.setDbi_notnull(true);
    EXPECT_EQ(e.BorderColor(), 128u);
    e.MeMax = 0;
    e.MeMin = 0;
    // Text that is not a number reads as 0 and is shown as "0".
    e.Edit()->setText("12ab");  // pasted: no number
    EXPECT_EQ(e.vInt(), 0);
    EXPECT_EQ(e.text(), "0");
    // A number too large for an int is flagged even though no range is set.
    e.Edit()->setText("99999999999");
    EXPECT_TRUE(e.NumberError());

    TMultiEdit f;
    f.setMeMode(meFloat);
    f.show();
    f.Edit()->setFocus();
    f.Edit()->clear();
    // The second separator and the minus sign are dropped.
    QTest::keyClicks(f.Edit(), "1.5.2-");
    EXPECT_EQ(f.text(), "1.52");  // one separator only, no minus
    EXPECT_FLOAT_EQ(f.vFloat(), 1.52f);
    // With MeMax 1, typing another digit gives 1.521: it is flagged but still stored.
    f.MeMax = 1;
    QTest::keyClicks(f.Edit(), "1");
    EXPECT_TRUE(f.NumberError());
    EXPECT_FLOAT_EQ(f.vFloat(), 1.521f);  // still stored: marked, not refused
    // Setting a float shows it with two decimals.
    f.setVFloat(2.5f);
    EXPECT_EQ(f.text(), "2.50");
}

// Covers each TMultiEdit mode, the background colours, the global edit hooks, and saving values
// per mode to an ini file.
TEST(MultiEdit, ModesTextsColoursAndSettings)
{
    TMultiEdit e;
    e.setObjectName("MultiEdit1");
    e.setMeMode(meDate);
    EXPECT_TRUE(e.Edit()->isReadOnly());
    // An invalid date shows ten dashes; an invalid date-time shows sixteen.
    e.setVDate(QDate());
    EXPECT_EQ(e.text(), "----------");
    e.setVDate(QDate(2024, 2, 29));
    EXPECT_EQ(e.text(), "2024-02-29");
    // Text set in date mode is ignored.
    e.setVString("ignored in date mode");
    EXPECT_EQ(e.text(), "2024-02-29");
    e.setMeMode(meDateTime);
    e.setVDateTime(QDateTime());
    EXPECT_EQ(e.text(), "----------------");
    e.setVDateTime(QDateTime(QDate(2024, 2, 29), QTime(6, 5, 4)));
    EXPECT_EQ(e.text(), "2024-02-29 06:05:04");

    e.setMeMode(meBool);
    // In bool mode, clicking the button switches the value on.
    e.ButtonClick();
    EXPECT_TRUE(e.vBool());
    EXPECT_EQ(e.text(), "Tak");
    e.SetIntAsBool(0);
    EXPECT_EQ(e.text(), "Nie");

    // idd is the index into VList that selects the shown text.
    e.VList = {"zero", "jeden", "dwa"};
    e.idd = 2;
    e.setMeMode(meStringList);
    EXPECT_EQ(e.text(), "dwa");
    // ListChooser returns the chosen index; the click also emits OnButtonClick.
    e.ListChooser = [](const QStringList &) { return 1; };
    QSignalSpy clicked(&e, &TMultiEdit::OnButtonClick);
    e.ButtonClick();
    EXPECT_EQ(e.idd, 1);
    EXPECT_EQ(e.text(), "jeden");
    EXPECT_EQ(clicked.count(), 1);

    e.setMeMode(meString);
    e.setVString("");
    // RecNoColor sets a background from the row number, but empty text keeps the white background.
    e.RecNoColor(0);
    EXPECT_EQ(e.EditColor(), 16777215u);  // empty text stays white
    e.setVString("abc");
    e.RecNoColor(0);
    EXPECT_EQ(e.EditColor(), 10790143u);
    e.RecNoColor(3);
    EXPECT_EQ(e.EditColor(), 10813348u);

    // Calculator and date hooks of the dialog facade.
    TScriptedDialog dlg;
    // The hooks are global, so they are saved here and restored at the end of this block.
    TZephEditHooks saved = ZephEditHooks();
    dlg.RegisterDialogForComponents();
    // The integer button takes the first queued reply (42.4, shown as 42) and the date button
    // takes the second.
    dlg.answers = {42.4, QDate(2023, 1, 2)};
    e.setMeMode(meInteger);
    e.ButtonClick();
    EXPECT_EQ(e.vInt(), 42);
    e.setMeMode(meDate);
    e.ButtonClick();
    EXPECT_EQ(e.vDate(), QDate(2023, 1, 2));
    ZephEditHooks() = saved;

    const QString file = testdb::TempDir() + "/me.ini";
    // Settings are keyed by object name plus a suffix for each mode, so the date saved here and
    // the integer saved next are kept side by side.
    e.SetSave(file, "okno");
    e.setMeMode(meInteger);
    e.setVInt(77);
    e.SetSave(file, "okno");
    TMultiEdit g;
    g.setObjectName("MultiEdit1");
    g.setMeMode(meDate);
    g.SetLoad(file, "okno");
    EXPECT_EQ(g.vDate(), QDate(2023, 1, 2));
    g.setMeMode(meInteger);
    g.SetLoad(file, "okno");
    EXPECT_EQ(g.vInt(), 77);
    g.setMeMode(meBool);
    // Nothing was saved for bool mode, so loading gives false.
    g.SetLoad(file, "okno");  // default
    EXPECT_FALSE(g.vBool());
    EXPECT_EQ(TZephIniFile(file).ReadInteger("okno", "MultiEdit1mei", 0), 77);
}

// TMultiFiltr holds a filter text and an id; set_filtr, the clear button and ustaw_filtr change
// them.
TEST(MultiFiltr, SetResetAndLock)
{
    TMultiFiltr f;
    EXPECT_EQ(f.B1()->text(), ".....");
    EXPECT_EQ(f.B2()->toolTip(), "Usuń filtr");
    // With no filter set, empty text leaves the filter off.
    f.set_filtr("", 0);
    EXPECT_FALSE(f.filtr_on());
    f.set_filtr("Grupa A", 5);
    EXPECT_TRUE(f.filtr_on());
    EXPECT_EQ(f.filtr_txt(), "Grupa A");
    EXPECT_EQ(f.idd, 5);
    EXPECT_EQ(f.ShapeColor(), 11206655u);
    EXPECT_TRUE(f.ClearWarning());
    // Empty text does not clear a filter that is already on: idd stays 5.
    f.set_filtr("", 0);  // unchanged
    EXPECT_EQ(f.idd, 5);

    QSignalSpy cleared(&f, &TMultiFiltr::OnB2Click);
    // The clear button turns the filter off, sets idd to 0 and emits OnB2Click once.
    f.B2()->click();
    EXPECT_FALSE(f.filtr_on());
    EXPECT_EQ(f.idd, 0);
    EXPECT_EQ(cleared.count(), 1);
    EXPECT_EQ(f.ShapeColor(), 16777215u);

    // Mode 2 locks both buttons and sets idd; the mode 3 call that follows leaves idd at 9.
    f.ustaw_filtr(2, "zablokowany", 9);
    EXPECT_FALSE(f.B1()->isEnabled());
    EXPECT_FALSE(f.B2()->isEnabled());
    EXPECT_EQ(f.idd, 9);
    f.ustaw_filtr(3, "x", 1);
    EXPECT_EQ(f.idd, 9);
}

// Each queued reply is {id, phrase, code}. The dictionary passes it to an editor, a filter or its
// Return fields; when no reply is queued, it is a cancel.
TEST(Dictionary, PickAndCancelPaths)
{
    TScriptedDialog dlg;
    TZeph_DICTIONARY dic;
    dic.Dialog = &dlg;
    dic.SetDict(1, "Grupa stanowisk", "Grupa", "", "");
    dic.SetDict(4, "Przyczyny", "", "Uwagi", "Kod");
    // SetDict(n) fills S.D[n - 1]. With no phrase caption, the title is used instead.
    EXPECT_EQ(dic.S.D[3].c_name, "Przyczyny");  // no phrase caption: the title
    EXPECT_EQ(dic.S.D[3].c_k_name, "Kod");

    TMultiEdit e;
    e.setVString("poprzedni");
    e.tag = 11;
    dlg.answers = {QVariantList{5, "Montaż", "M1"}};
    // The editor shows the phrase and its tag becomes the chosen id; Return_Field_HTML is the code
    // in bold, then the phrase.
    EXPECT_EQ(dic.ToMultiEdit(1, &e), 5);
    EXPECT_EQ(e.text(), "Montaż");
    EXPECT_EQ(e.tag, 5);
    EXPECT_EQ(dic.Return_Field_HTML, "<b>M1</b> Montaż");
    ASSERT_EQ(dlg.dictRequests.size(), 1);
    EXPECT_EQ(dlg.dictRequests[0].typ, 1);
    EXPECT_EQ(dlg.dictRequests[0].title, "Grupa stanowisk");
    EXPECT_EQ(dlg.dictRequests[0].c_name, "Grupa");

    // Cancel: the editor keeps its text and tag, the return fields are cleared.
    EXPECT_EQ(dic.ToMultiEdit(1, &e), 0);
    EXPECT_EQ(e.text(), "Montaż");
    EXPECT_EQ(e.tag, 5);
    EXPECT_EQ(dic.Return_id, 0);
    EXPECT_EQ(dic.Return_Field, "");

    dlg.answers = {QVariantList{8, "Awaria", "A"}};
    EXPECT_EQ(dic.K_ToMultiEdit(4, &e), 8);
    // The K_ variant shows the code in brackets, two spaces, then the phrase.
    EXPECT_EQ(e.text(), "[A]  Awaria");

    TMultiFiltr mf;
    dlg.answers = {QVariantList{9, "Linia", "L"}};
    EXPECT_EQ(dic.K_ToMultiFiltr(4, &mf), 9);
    EXPECT_EQ(mf.filtr_txt(), "<b>L</b> Linia");
    EXPECT_EQ(mf.idd, 9);
    // A cancelled pick leaves the filter's id at 9.
    EXPECT_EQ(dic.ToMultiFiltr(4, &mf), 0);
    EXPECT_EQ(mf.idd, 9);

    // A phrase and a code are the user's text: the filter label shows them as stored.
    dlg.answers = {QVariantList{10, "Linia <A&B>", "<b>"}};
    EXPECT_EQ(dic.K_ToMultiFiltr(4, &mf), 10);
    // The code and the phrase are escaped in the filter text, so plain text shows them as typed.
    EXPECT_EQ(mf.filtr_txt(), "<b>&lt;b&gt;</b> Linia &lt;A&amp;B&gt;");
    EXPECT_EQ(RichPlainText(mf.filtr_txt()), "<b> Linia <A&B>");
    dlg.answers = {QVariantList{11, "Hala \"B\" <nowa>", "H"}};
    EXPECT_EQ(dic.ToMultiFiltr(4, &mf), 11);
    EXPECT_EQ(RichPlainText(mf.filtr_txt()), "Hala \"B\" <nowa>");
    EXPECT_EQ(dic.Return_Field, "Hala \"B\" <nowa>");  // the phrase itself is kept as it is

    dlg.answers = {QVariantList{3, "Prasa", "P"}};
    EXPECT_EQ(dic.GetFraza(1), "Prasa");
    // The second call has no reply, so it returns empty text and clears Return_kod.
    EXPECT_EQ(dic.GetFraza(1), "");
    EXPECT_EQ(dic.Return_kod, "");

    // The menu lists the described dictionaries in number order; choosing opens the picker.
    dic.FillMenu();
    const QList<QAction *> acts = dic.DpopMenu->actions();
    ASSERT_EQ(acts.size(), 2);
    EXPECT_EQ(acts[0]->text(), "Grupa stanowisk");
    EXPECT_EQ(acts[0]->data().toInt(), 1);
    EXPECT_EQ(acts[1]->data().toInt(), 4);
    dlg.answers = {QVariantList{6, "Brak", ""}};
    acts[1]->trigger();
    EXPECT_EQ(dlg.dictRequests.last().typ, 4);
    EXPECT_EQ(dic.Return_Field, "Brak");

    // The find box's "...." button fills the phrase from its dictionary.
    auto ds = sampleList();
    TZeph_Filtry filtry;
    TZephIniFile ini(testdb::TempDir() + "/dict.ini");
    filtry.LocalIni = &ini;
    filtry.Dictionary = &dic;
    // The find box is set up with dictionary 4, which its dictionary button opens.
    filtry.Findbox()->Setup(1, ds.get(), 4, {"Nazwa"}, {"NAZWA"});
    dlg.answers = {QVariantList{2, "Prasa", ""}};
    filtry.Findbox()->findChild<QPushButton *>("Button_dict")->click();
    EXPECT_EQ(filtry.Findbox()->Phrase()->text(), "Prasa");
}
