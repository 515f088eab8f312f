// The workstation editor driven through its controls on this run's database:
// a new workstation, editing and cloning one, the gap warnings of the
// template's lists, the short lists, the previews and a failing write.
#include "app/polaczenia.h"
#include "cards/kdb.h"
#include "cards/tkk.h"
#include "cards/ui/stanowiskoedytor.h"
#include "framework/ui/dictionary.h"
#include "framework/ui/multiedit.h"
#include "services/config/xdorskplus.h"
#include "services/formstest.h"
#include "services/photo/ui/fotopasek.h"
#include "services/photo/ui/notatkaform.h"
#include "services/ui/richlabel.h"
#include "services/utils/win1250.h"
#include "support/gallery.h"
#include "support/testdb.h"
#include "support/testjpeg.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>
#include <gtest/gtest.h>

#include <functional>
#include <iterator>
#include <limits>

using formstest::Click;
using formstest::Find;

namespace {

// The background the editor gives a grid's name cell when it marks a row as a gap; the gap test
// expects exactly one cell with this colour in a grid, or none, and every other cell white.
const QColor kGap(0xFF, 0xBF, 0xBF);

// A configuration with something in every list, values the boxes show
// rounded, and stored bytes no field stands for.
QByteArray craftedKarta()
{
    // Starts from a default TKP and fills every list. The new-workstation test loads it into kk.K
    // to show which fields a new form resets: shift length 12 shows as 8, two shifts as 3, and
    // reasons 2 and 3 are cleared. It also shows which fields it keeps: krotnosc 4, user_cc and
    // the first check-list title.
    TKP k;
    k.BazaH = 12;
    k.IleZmian = 2;
    k.KSTOP.ppostoju[1] = {QStringLiteral("Brak zleceń"), 1};
    k.KSTOP.ppostoju[2] = {QStringLiteral("Awaria prasy"), 5};
    k.KSTOP.ppostoju[3] = {QStringLiteral("Przezbrojenie"), 3};
    k.KSTOP.mode = 2;
    // The speed box shows this as 1.23, but the edit and clone test expects the stored bytes back
    // unchanged, so the rounded box value must not be written over it when nothing was typed
    // there.
    k.KSTOP.cc = 1.2345f;
    k.KSTOP.krotnosc = 4;
    k.KSTOP.user_cc = true;
    k.KSTOP.pomin_la = true;
    k.KSTOP.klasyfikacja_u = 1;
    k.KSTOP.walidacja_pp = 45;
    k.KSTOP.s2 = 3.5f;
    k.KSTOP.i4 = -7;
    k.KBR.mode = 1;
    k.KBR.kb[1] = QStringLiteral("Rysa");
    k.KBR.kb[2] = QStringLiteral("Pęknięcie");
    k.KBR.alert = 500;
    k.KBR.bnpn = true;
    k.KSO.names[1] = QStringLiteral("Czystość");
    k.KSO.kryteria[1] = QStringLiteral("0-5");
    k.TPM.g1name = QStringLiteral("Start zmiany");
    k.TPM.names[1][1] = QStringLiteral("Smarowanie");
    k.TPM.names[2][3] = QStringLiteral("Ciśnienie");
    // The writes that follow change bytes of the ToBytes record. The edit and clone test compares
    // the stored column with this whole array, so an OK with no changes has to leave each of these
    // bytes as it is, the switch stored as 2 included.
    QByteArray b = k.ToBytes();
    b[4 + 116 + 110] = 0x5A;        // unused tail of stop entry 2
    b[4 + 1 + 50] = 'Z';            // behind the text of stop reason 1
    b[2405 + 5 * 101 + 50] = 'q';   // behind an empty defect name
    b[7716] = 2;                    // a true switch stored as 2
    b[7718] = 0x77;                 // padding
    return b;
}

// The data module on this run's database, a scripted facade and the group
// dictionary behind it.
class Editor : public ::testing::Test {
protected:
    // The scripted dialog is installed first, so every note, question and error the forms raise is
    // recorded in dlg->calls and answered from dlg->answers instead of opening a window. X owns it
    // through the unique_ptr, and dlg is only a pointer into it.
    Editor()
    {
        auto d = std::make_unique<TScriptedDialog>();
        dlg = d.get();
        X.SetDialog(std::move(d));
        PolaczModulDanych(X, k);
        testdb::Open(k.pFIBDatabase1);
        // The data module's own query is put into the configuration, so configuration reads go
        // through the database that testdb::Open has just opened for k.
        X.CFG.DB.TOOLIBQ = &k.pFIBQueryP1;
        dic.Dialog = dlg;
        dic.DB = f.db.get();
        X.DIC = &dic;
        // Deleted first, then inserted, so group 9001 "Prasy" exists once, whatever an earlier
        // test left. station() stores id_g 9001, and the editor is expected to show it as "Prasy".
        testdb::Exec(*f.db, "delete from zeph_dict where id = 9001");
        testdb::Exec(*f.db, "insert into zeph_dict (id, typ, fraza) values (9001, 1, 'Prasy')");
    }

    // Inserts a workstation named 'Prasa 3' in 'hala B', group 9001, with 2 shifts and the given
    // card bytes, archive flag and description, and returns the new id. The tests compare the
    // form's fields against these fixed values.
    int station(const QByteArray &karta, int arch = 0, const QString &opis = QString())
    {
        return testdb::Scalar(*f.db,
                              "insert into stanowiska (nazwa, kopis, id_g, karta, zmian, arch, opis, opis2) values "
                              "('Prasa 3', 'hala B', 9001, :k, 2, :a, :o, 'dla analityka') returning id",
                              {karta, arch, opis})
            .toInt();
    }
    // The column name is pasted into the SQL text and only the id is bound, so callers pass fixed
    // column names.
    QVariant column(int id, const char *name)
    {
        return testdb::Scalar(*f.db, QStringLiteral("select %1 from stanowiska where id = :id").arg(name), {id});
    }
    // Counts every workstation in the shared database, so the tests compare it with a count taken
    // just before the action, not with a fixed number.
    int rows() { return testdb::Scalar(*f.db, "select count(*) from stanowiska").toInt(); }

    static QTableWidget *grid(QWidget *form, const char *name) { return Find<QTableWidget>(form, name); }
    // Each stop-reason row has its own class combo named sgsr_kl followed by the row index;
    // findChild gives null for a row the form did not build.
    static QComboBox *klasa(QWidget *form, int row)
    {
        return form->findChild<QComboBox *>(QStringLiteral("sgsr_kl%1").arg(row));
    }
    // Column 1 of each grid holds the editable name; gap colouring and short-list picks are
    // checked on this item too.
    static QString cell(QWidget *form, const char *g, int row) { return grid(form, g)->item(row, 1)->text(); }
    // Gives the index of the checked radio button in the group's findChildren order, or -1 when
    // none is checked. The edit test expects 2 for a stored stop mode 2.
    static int checkedMethod(QWidget *form, const char *group)
    {
        const auto buttons = Find<QGroupBox>(form, group)->findChildren<QRadioButton *>();
        for (int i = 0; i < buttons.size(); ++i)
            if (buttons[i]->isChecked())
                return i;
        return -1;
    }

    // Members are built in declaration order, and k's initializer uses X.CFG, X.DBTools and f.fib,
    // so f and X must stay declared above k.
    DbFixture f;
    TXDorskPlus X;
    TScriptedDialog *dlg = nullptr;
    TK_DB k{X.CFG, X.DBTools, f.fib};
    TKK kk;
    TZeph_DICTIONARY dic;
};

}  // namespace

TEST_F(Editor, NewWorkstationStartsFromTheDefaultsAndIsStoredWithItsId)
{
    // The configuration last held in memory: reset keeps what it does not set.
    kk.K.FromBytes(craftedKarta());
    TKarta_edytor form(k, kk);
    form.Dictionary = &dic;
    // Mode 0 builds a new workstation. The later tests use 1 to edit idd in place and 2 to store a
    // copy of idd under a new id.
    form.mode = 0;
    ASSERT_TRUE(form.Buduj());
    form.show();

    EXPECT_EQ(form.windowTitle(), "Dodaj stanowisko z kartą stanowiska");
    EXPECT_FALSE(Find<TRichLabel>(&form, "HTMLabel1")->isVisible());
    // The memory held IleZmian 2 and BazaH 12, yet the boxes show 3 shifts and 8 hours: a new
    // workstation resets both.
    EXPECT_EQ(Find<QSpinBox>(&form, "SpinEdit_ilez")->value(), 3);
    EXPECT_EQ(Find<QSpinBox>(&form, "SpinEdit_ileg")->value(), 8);
    EXPECT_EQ(cell(&form, "sgsr", 0), "Brak zleceń");
    EXPECT_EQ(klasa(&form, 0)->currentText(), "POSTÓJ PLANOWANY");
    // The stop grid has 20 rows. Rows 1 to 19 are empty and switched off even though the memory
    // held reasons 2 and 3.
    for (int r = 1; r < 20; ++r) {
        EXPECT_EQ(cell(&form, "sgsr", r), "") << r;
        EXPECT_EQ(klasa(&form, r)->currentText(), "WYŁĄCZONY") << r;
    }
    // The defect, 5S and both check-list grids have 10 rows each, all empty for a new workstation.
    for (const char *g : {"sg_br", "sg_so", "sg_tpm1", "sg_tpm2"})
        for (int r = 0; r < 10; ++r)
            EXPECT_EQ(cell(&form, g, r), "") << g << r;
    EXPECT_EQ(checkedMethod(&form, "AdvOfficeRadioGroup1"), 0);
    EXPECT_EQ(checkedMethod(&form, "AdvOfficeRadioGroup2"), 0);
    // The speed resets to 1.0, while the multiplier, the user-speed switch and the check-list
    // title below keep what memory held.
    EXPECT_EQ(Find<QDoubleSpinBox>(&form, "AdvSpinEdit_cc")->value(), 1.0);
    EXPECT_EQ(Find<QSpinBox>(&form, "SpinEdit_krotnosc")->value(), 4) << "not reset";
    EXPECT_TRUE(Find<QCheckBox>(&form, "CheckBox_user_cc")->isChecked()) << "not reset";
    EXPECT_EQ(Find<QLineEdit>(&form, "Edit3")->text(), "Start zmiany") << "not reset";
    EXPECT_TRUE(Find<QLabel>(&form, "Label_oee_alert")->isHidden());

    // The name is required; a longer one is stored with its first 200 characters.
    auto *name = Find<TMultiEdit>(&form, "MultiEdit1");
    const int before = rows();
    // A missing name and a name of spaces only are both refused. Each press shows the same note,
    // keeps the form open and stores no row.
    for (const QString &typed : {QString(), QStringLiteral("   ")}) {
        dlg->calls.clear();
        name->SetEditText(typed);
        Click(&form, "XiButton3");
        EXPECT_EQ(dlg->calls, QStringList{"OK_Note: Nazwa jest wymagana"}) << typed.size();
        EXPECT_TRUE(form.isVisible());
        EXPECT_EQ(rows(), before);
    }
    dlg->calls.clear();
    // 250 characters typed; the stored name keeps only the first 200.
    name->SetEditText(QString(250, QChar(u'ż')));
    Find<TMultiEdit>(&form, "MultiEdit3")->SetEditText(QStringLiteral("hala A"));
    // This is the answer to the dictionary window that MultiEdit2's button opens: group id 9001,
    // shown as "Prasy", and an empty third element.
    dlg->answers << QVariant(QVariantList{9001, QStringLiteral("Prasy"), QString()});
    Find<TMultiEdit>(&form, "MultiEdit2")->ButtonClick();
    EXPECT_EQ(Find<TMultiEdit>(&form, "MultiEdit2")->text(), "Prasy");
    // The button switches the archive field to "Tak", which is stored as arch 1.
    Find<TMultiEdit>(&form, "MultiEdit4")->ButtonClick();  // "Tak"
    Find<QSpinBox>(&form, "SpinEdit_ilez")->setValue(2);
    Find<QSpinBox>(&form, "SpinEdit_ileg")->setValue(10);
    // The description is typed with 16000 characters and stored with 15000.
    Find<QPlainTextEdit>(&form, "AdvMemo1")->setPlainText(QString(16000, QLatin1Char('x')));
    Click(&form, "XiButton3");

    // The dictionary window is the only dialog call: a successful OK shows no note of its own.
    EXPECT_EQ(dlg->calls.size(), 1);
    EXPECT_EQ(dlg->count("DictWindow"), 1);
    EXPECT_FALSE(form.isVisible());
    // Tag 10 marks a stored workstation. The tests expect 0 after Anuluj, a failed write or a
    // refused conflict.
    EXPECT_EQ(form.Tag, 10);
    const int id = form.idd_out;
    // The id the form reports is the largest in the table, because its row was just inserted.
    EXPECT_EQ(id, testdb::Scalar(*f.db, "select max(id) from stanowiska").toInt());
    EXPECT_EQ(rows(), before + 1);
    EXPECT_EQ(column(id, "nazwa").toString(), QString(200, QChar(u'ż')));
    EXPECT_EQ(column(id, "kopis").toString(), "hala A");
    EXPECT_EQ(column(id, "id_g").toInt(), 9001);
    EXPECT_EQ(column(id, "zmian").toInt(), 2);
    EXPECT_EQ(column(id, "arch").toInt(), 1);
    EXPECT_EQ(column(id, "opis").toString().size(), 15000);
    TKP stored;
    stored.FromBytes(column(id, "karta").toByteArray());
    EXPECT_EQ(column(id, "karta").toByteArray().size(), TKP::Size);
    // BazaH comes from SpinEdit_ileg (10) and IleZmian from SpinEdit_ilez (2), not from the values
    // held in memory.
    EXPECT_EQ(stored.BazaH, 10);
    EXPECT_EQ(stored.IleZmian, 2);
    EXPECT_EQ(stored.KSTOP.ppostoju[1], (TPPostoju{QStringLiteral("Brak zleceń"), 1}));
    // After OK, the stored record equals kk.K, so the configuration in memory is the one that was
    // written.
    EXPECT_EQ(stored, kk.K);
}

TEST_F(Editor, EditAndCloneKeepTheStoredConfigurationByteForByte)
{
    const QByteArray karta = craftedKarta();
    const QString opis = QStringLiteral("linia 1\r\nlinia 2");
    // Mode 1 must update the source row; mode 2 must add a new row and leave the source as it was.
    struct Case {
        int mode;
        bool newRow;
    } cases[] = {{1, false}, {2, true}};
    for (const Case &c : cases) {
        // Each case gets a fresh source with the archive flag set and a CRLF description. It also
        // gets a card referring to it, which is why the UWAGA label about existing cards must
        // show.
        const int src = station(karta, 1, opis);
        testdb::Exec(*f.db, "insert into karty (id_sr, rok, mc, dz, zr) values (:s, 2025, 5, 10, 1)", {src});
        const int before = rows();
        TKarta_edytor form(k, kk);
        form.mode = c.mode;
        form.idd = src;
        ASSERT_TRUE(form.Buduj()) << c.mode;
        form.show();

        EXPECT_EQ(form.windowTitle(), "Edytuj stanowisko");
        auto *uwaga = Find<TRichLabel>(&form, "HTMLabel1");
        EXPECT_TRUE(uwaga->isVisible()) << "the workstation has cards";
        EXPECT_TRUE(uwaga->text().startsWith("<font color=\"#FF0000\"><b>UWAGA</b></font> - na podstawie"));
        EXPECT_EQ(Find<TMultiEdit>(&form, "MultiEdit1")->text(), "Prasa 3");
        EXPECT_EQ(Find<TMultiEdit>(&form, "MultiEdit2")->text(), "Prasy");
        EXPECT_EQ(Find<TMultiEdit>(&form, "MultiEdit4")->text(), "Tak");
        EXPECT_EQ(Find<QSpinBox>(&form, "SpinEdit_ilez")->value(), 2);
        // In edit mode the boxes show the stored 2 shifts and 12 hours, unlike the reset a new
        // workstation gets.
        EXPECT_EQ(Find<QSpinBox>(&form, "SpinEdit_ileg")->value(), 12);
        EXPECT_EQ(cell(&form, "sgsr", 1), "Awaria prasy");
        EXPECT_EQ(klasa(&form, 1)->currentText(), "AWARIA");
        EXPECT_EQ(checkedMethod(&form, "AdvOfficeRadioGroup1"), 2);
        EXPECT_EQ(checkedMethod(&form, "AdvOfficeRadioGroup2"), 1);
        EXPECT_DOUBLE_EQ(Find<QDoubleSpinBox>(&form, "AdvSpinEdit_cc")->value(), 1.23);
        EXPECT_EQ(Find<QComboBox>(&form, "ComboBox2")->currentIndex(), 1);
        EXPECT_EQ(Find<QSpinBox>(&form, "SpinEdit_wpp")->value(), 45);
        EXPECT_EQ(Find<QSpinBox>(&form, "SpinEdit_kbmax")->value(), 500);
        EXPECT_EQ(cell(&form, "sg_br", 1), "Pęknięcie");
        EXPECT_EQ(cell(&form, "sg_so", 0), "Czystość");
        EXPECT_EQ(cell(&form, "sg_tpm2", 2), "Ciśnienie");
        // The memo shows LF line ends, yet the stored description keeps its CRLF after OK.
        EXPECT_EQ(Find<QPlainTextEdit>(&form, "AdvMemo1")->toPlainText(), "linia 1\nlinia 2");
        if (c.mode == 1) {
            Find<QTabWidget>(&form, "PageControl1")->setCurrentIndex(1);
            // A gallery picture of the second page is taken in the edit case only.
            Shoot(&form, QStringLiteral("cards_kartaedytor"));
        }

        Click(&form, "XiButton3");
        // No dialog call: with nothing changed and nothing changed elsewhere, OK stores without a
        // question.
        EXPECT_EQ(dlg->calls, QStringList()) << c.mode;
        EXPECT_EQ(form.Tag, 10);
        const int out = form.idd_out;
        EXPECT_EQ(out != src, c.newRow) << c.mode;
        EXPECT_EQ(rows(), before + (c.newRow ? 1 : 0)) << c.mode;
        // The copied or updated record must equal the crafted bytes exactly, including the bytes
        // no field reads.
        EXPECT_EQ(column(out, "karta").toByteArray(), karta) << c.mode;
        EXPECT_EQ(column(out, "arch").toInt(), 1) << c.mode;
        EXPECT_EQ(column(out, "id_g").toInt(), 9001) << c.mode;
        EXPECT_EQ(column(out, "nazwa").toString(), "Prasa 3") << c.mode;
        EXPECT_EQ(column(out, "opis").toString(), opis) << "line ends kept, mode " << c.mode;
        // The source's record is checked as well, so a clone must not touch it.
        EXPECT_EQ(column(src, "karta").toByteArray(), karta) << c.mode;
    }
}

TEST_F(Editor, GapWarningsFollowEveryEditAndPick)
{
    // Every short-list pick in this test returns this entry, whatever list is offered.
    k.ListPicker = [](const QStringList &) { return QStringLiteral("Czystość stanowiska"); };
    // Each step edits one row of one grid: a text (null: unchanged) and, in
    // the stop grid, a class (-1: unchanged); then the red row (-1: none).
    struct Step {
        const char *grid;
        int row;
        const char *text;
        int klasa;
        int red;
        const char *why;
    } steps[] = {
        {"sgsr", 0, nullptr, -1, -1, "the defaults"},
        {"sgsr", 2, "Awaria", 5, 1, "rows 1 and 3 in use"},
        {"sgsr", 1, "Zmiana narzędzia", -1, 1, "row 2 named but switched off"},
        {"sgsr", 1, nullptr, 3, -1, "row 2 filled"},
        {"sgsr", 5, "Mycie", 1, 4, "the first row not in use above the last one in use"},
        {"sgsr", 5, "", -1, -1, "a class without a name is not in use"},
        {"sg_br", 1, "Rysa", -1, 0, "category 1 empty"},
        {"sg_br", 2, "Wgniecenie", -1, 0, "category 1 empty"},
        {"sg_br", 3, "Zadzior", -1, 0, "categories 2-4 filled, 1 empty"},
        {"sg_br", 0, "Pęknięcie", -1, -1, "category 1 filled"},
        {"sg_so", 2, "pick", -1, 1, "an item picked from the short list"},
        {"sg_so", 0, "pick", -1, 1, "items 1 and 3 picked"},
        {"sg_so", 1, "pick", -1, -1, "items 1-3 picked"},
    };
    // The steps run on one form, so each expected red row depends on all earlier steps. For
    // example, the second step fills the third stop row while the second is empty, and expects the
    // second row red.
    const QMap<QString, QString> labels = {
        {"sgsr", "Label_oee_alert"}, {"sg_br", "Label_br_alert"}, {"sg_so", "Label_so_alert"}};

    TKarta_edytor form(k, kk);
    form.mode = 0;
    ASSERT_TRUE(form.Buduj());
    form.show();
    EXPECT_EQ(Find<QLabel>(&form, "Label_oee_alert")->text(), "pusty (wylączony) wierszy pomiędzy wypelnionymi !");
    EXPECT_EQ(Find<QLabel>(&form, "Label_br_alert")->text(), "pusty wierszy pomiędzy wypelnionymi !");
    for (const Step &s : steps) {
        QTableWidget *g = grid(&form, s.grid);
        // "pick" presses the row's short-list button, named grid_slROW, so the name comes from
        // ListPicker rather than being typed.
        if (s.text && QString(s.text) == "pick")
            form.findChild<QToolButton *>(QStringLiteral("%1_sl%2").arg(s.grid).arg(s.row))->click();
        else if (s.text)
            g->item(s.row, 1)->setText(QString::fromUtf8(s.text));
        if (s.klasa >= 0)
            klasa(&form, s.row)->setCurrentIndex(s.klasa);
        // Every row is checked, so a red left over from an earlier step fails as well as a missing
        // one.
        for (int r = 0; r < g->rowCount(); ++r)
            EXPECT_EQ(g->item(r, 1)->background().color(), r == s.red ? kGap : QColor(Qt::white))
                << s.why << ": " << s.grid << " row " << r;
        // Each grid's warning label is shown exactly when that grid has a red row.
        EXPECT_EQ(Find<QLabel>(&form, labels[s.grid].toUtf8().constData())->isHidden(), s.red < 0) << s.why;
    }
    // The check-list grids have no warning.
    grid(&form, "sg_tpm1")->item(4, 1)->setText("Oliwienie");
    // Row 4 is named with rows 0 to 3 empty, and row 0 stays white: the check-list grids never
    // mark a gap.
    EXPECT_EQ(grid(&form, "sg_tpm1")->item(0, 1)->background().color(), QColor(Qt::white));
}

TEST_F(Editor, ShortListsOfEachGrid)
{
    // Picks take the first entry of whatever list the button offers.
    k.ListPicker = [&](const QStringList &entries) { return entries.value(0); };
    // Lists 1 to 4 are rewritten as one Win-1250 line ending in CRLF. Deleting first keeps the
    // insert from meeting a row left by an earlier test.
    for (int nr = 1; nr <= 4; ++nr) {
        testdb::Exec(*f.db, "delete from spl where id = :id", {nr});
        testdb::Exec(*f.db, "insert into spl (id, lista) values (:id, :l)",
                     {nr, ToWin1250(QStringLiteral("lista %1\r\n").arg(nr))});
    }
    struct Case {
        const char *grid;
        const char *slownik;
        int list;
    } cases[] = {{"sgsr", "XiButton5", 1}, {"sg_br", "XiButton6", 2}, {"sg_so", "XiButton7", 3},
                 {"sg_tpm1", "XiButton8", 4}, {"sg_tpm2", "XiButton8", 4}};
    TKarta_edytor form(k, kk);
    form.mode = 0;
    ASSERT_TRUE(form.Buduj());
    form.show();
    for (const Case &c : cases) {
        form.findChild<QToolButton *>(QStringLiteral("%1_sl4").arg(c.grid))->click();
        // The picked entry lands in the row without its CRLF.
        EXPECT_EQ(cell(&form, c.grid, 4), QStringLiteral("lista %1").arg(c.list)) << c.grid;

        dlg->calls.clear();
        dlg->answers << QStringLiteral("nowa %1").arg(c.list);
        Click(&form, c.slownik);
        // The list button opens the memo editor on the stored list. The answer replaces the list,
        // and SLList then reads back that one entry.
        EXPECT_EQ(dlg->calls, QStringList{QStringLiteral("ADVMemoEdit: lista %1").arg(c.list)}) << c.slownik;
        EXPECT_EQ(k.SLList(c.list), QStringList{QStringLiteral("nowa %1").arg(c.list)}) << c.slownik;
        // The list is put back, so the next grid, which may share it, picks "lista N" again.
        testdb::Exec(*f.db, "update spl set lista = :l where id = :id",
                     {ToWin1250(QStringLiteral("lista %1\r\n").arg(c.list)), c.list});
    }
    // A cancelled pick leaves the row as it was.
    k.ListPicker = [](const QStringList &) { return QString(); };
    form.findChild<QToolButton *>(QStringLiteral("sgsr_sl0"))->click();
    EXPECT_EQ(cell(&form, "sgsr", 0), "Brak zleceń");
}

TEST_F(Editor, PreviewsSeeTheEditedTemplateAndStoreNothing)
{
    const QByteArray karta = craftedKarta();
    const int id = station(karta);
    const int before = rows();
    struct Case {
        const char *button;
        // With the hooks set, the preview buttons call them. Without them, each button shows a
        // note that the preview is not yet available.
        bool hook;
        const char *note;
    } cases[] = {
        {"XiButton1", true, nullptr},
        {"XiButton2", true, nullptr},
        {"XiButton1", false,
         "OK_Note: <b>Podgląd karty wirtualnej</b><br>Ta funkcja nie jest jeszcze dostępna w tej wersji programu."},
        {"XiButton2", false,
         "OK_Note: <b>Podgląd karty drukowanej</b><br>Ta funkcja nie jest jeszcze dostępna w tej wersji programu."},
    };
    for (const Case &c : cases) {
        dlg->calls.clear();
        TKarta_edytor form(k, kk);
        form.mode = 1;
        form.idd = id;
        QStringList seen;  // which preview ran, with the stop reason 4 it saw
        if (c.hook) {
            // The hooks read kk.K when they run. Seeing "Sprzątanie" as reason 4 shows that the
            // form copied grid row 3 into memory before calling the preview.
            form.PodgladWirtualny = [&] { seen << "wirtualny " + kk.K.KSTOP.ppostoju[4].nazwa; };
            form.PodgladDrukowany = [&] {
                seen << "drukowany " + kk.K.KSTOP.ppostoju[4].nazwa;
                // During the printed preview, kk.CS.nazwa holds the typed name; afterwards the
                // earlier value is expected back.
                EXPECT_EQ(kk.CS.nazwa, Find<TMultiEdit>(&form, "MultiEdit1")->text().trimmed());
            };
        }
        kk.CS.nazwa = QStringLiteral("wybrane stanowisko");
        ASSERT_TRUE(form.Buduj());
        form.show();
        grid(&form, "sgsr")->item(3, 1)->setText("Sprzątanie");
        // The shift length is changed to 6, yet BazaH stays 12 after the preview.
        Find<QSpinBox>(&form, "SpinEdit_ileg")->setValue(6);
        Click(&form, c.button);
        if (c.hook)
            EXPECT_EQ(seen, QStringList{(QString(c.button) == "XiButton1" ? "wirtualny " : "drukowany ")
                                        + QStringLiteral("Sprzątanie")});
        else
            EXPECT_EQ(dlg->calls, QStringList{QString::fromUtf8(c.note)});
        EXPECT_EQ(kk.K.BazaH, 12) << "the shift length is taken at OK only";
        EXPECT_EQ(kk.CS.nazwa, QStringLiteral("wybrane stanowisko"));  // the preview borrowed it only
        EXPECT_TRUE(form.isVisible());
        // Anuluj after a preview closes with Tag 0 and no id, and the stored record is unchanged.
        Click(&form, "XiButton4");
        EXPECT_FALSE(form.isVisible());
        EXPECT_EQ(form.Tag, 0);
        EXPECT_EQ(form.idd_out, 0);
        EXPECT_EQ(column(id, "karta").toByteArray(), karta) << c.button;
        EXPECT_EQ(rows(), before);
    }
}

// Escape and closing the window ask before typed changes are lost; with
// nothing changed (a preview changes nothing) they just close, and
// "Anuluj" is the answer itself, as in the card value editor.
TEST_F(Editor, LeavingWithChangesAsksFirst)
{
    const int id = station(craftedKarta(), 0, QStringLiteral("opis"));
    const QString question = QStringLiteral("YesNo: Nie zatwierdzono zmian<br>Zamknąć okno edytora ?");
    // Four kinds of edit: a grid cell, a spin box, the second memo and a check box. Each must
    // count as a change.
    const std::function<void(TKarta_edytor &)> changes[] = {
        [](TKarta_edytor &f) { grid(&f, "sgsr")->item(5, 1)->setText("Nowa przyczyna"); },
        [](TKarta_edytor &f) { Find<QSpinBox>(&f, "SpinEdit_ilez")->setValue(3); },
        [](TKarta_edytor &f) { Find<QPlainTextEdit>(&f, "AdvMemo2")->setPlainText("inny opis"); },
        [](TKarta_edytor &f) { Find<QCheckBox>(&f, "CheckBox_tpm")->toggle(); },
    };
    // The workstation opened for editing, with a preview to run.
    const auto open = [&](TKarta_edytor &f) {
        f.mode = 1;
        f.idd = id;
        // An empty hook, so the preview button runs without showing a note.
        f.PodgladWirtualny = [] {};
        ASSERT_TRUE(f.Buduj());
        f.show();
    };
    const std::function<void(TKarta_edytor &)> leave[] = {
        [](TKarta_edytor &f) { f.reject(); },  // Escape
        [](TKarta_edytor &f) { f.close(); },   // the window's close button
    };
    // Each change is tried with both ways out, each on a fresh form: eight forms in all.
    for (size_t c = 0; c < std::size(changes); ++c)
        for (size_t l = 0; l < std::size(leave); ++l) {
            SCOPED_TRACE(testing::Message() << "change " << c << ", way out " << l);
            TKarta_edytor form(k, kk);
            open(form);
            // The preview runs before the edit. The case with no edit further down shows that a
            // preview alone raises no question.
            Click(&form, "XiButton1");  // runs the template into memory: no change of its own
            changes[c](form);
            dlg->calls.clear();
            // The first answer "Nie" must keep the form. The second, "Tak", must close it, and
            // both times the same single question is asked.
            dlg->answers = {false};
            leave[l](form);
            EXPECT_EQ(dlg->calls, QStringList{question});
            EXPECT_TRUE(form.isVisible()) << "\"Nie\" keeps the form with what was typed";
            dlg->calls.clear();
            dlg->answers = {true};
            leave[l](form);
            EXPECT_EQ(dlg->calls, QStringList{question});
            EXPECT_FALSE(form.isVisible());
            EXPECT_EQ(form.idd_out, 0);
        }
    // None of the eight forms wrote to the stored record.
    EXPECT_EQ(column(id, "karta").toByteArray(), craftedKarta());

    // Nothing changed (a preview included): no question.
    TKarta_edytor form(k, kk);
    open(form);
    Click(&form, "XiButton1");
    dlg->calls.clear();
    form.close();
    EXPECT_EQ(dlg->calls, QStringList());
    EXPECT_FALSE(form.isVisible());

    // "Anuluj" after a change: closed at once, nothing stored.
    TKarta_edytor again(k, kk);
    open(again);
    grid(&again, "sgsr")->item(5, 1)->setText("Nowa przyczyna");
    // Anuluj closes without a question even after an edit, and stores nothing.
    Click(&again, "XiButton4");
    EXPECT_EQ(dlg->calls, QStringList());
    EXPECT_FALSE(again.isVisible());
    EXPECT_EQ(column(id, "karta").toByteArray(), craftedKarta());
}

TEST_F(Editor, FailedWriteIsSaidAndTheFormKeepsWhatWasEntered)
{
    const QByteArray karta = craftedKarta();
    const int id = station(karta);
    TKarta_edytor form(k, kk);
    form.mode = 1;
    form.idd = id;
    ASSERT_TRUE(form.Buduj());
    form.show();
    Find<TMultiEdit>(&form, "MultiEdit1")->SetEditText("Prasa 3a");
    grid(&form, "sg_br")->item(2, 1)->setText("Zadzior");

    // With the module's database closed, the OK write fails.
    k.pFIBDatabase1.Close();
    Click(&form, "XiButton3");
    ASSERT_EQ(dlg->calls.size(), 1);
    // The error call joins its parts with "|": the message, the database name, then more text that
    // must include the advice to press OK again.
    EXPECT_TRUE(dlg->calls[0].startsWith("DBError: Nie udało się zapisać stanowiska|" + k.pFIBDatabase1.DBName + "|"))
        << dlg->calls[0].toStdString();
    EXPECT_TRUE(dlg->calls[0].contains("\n\nWpisane wartości zostają w oknie: naciśnij OK ponownie, gdy serwer znów "
                                       "działa.|"))
        << dlg->calls[0].toStdString();
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(form.Tag, 0);
    EXPECT_EQ(form.idd_out, 0);
    // The typed name and defect stay in the form, and the row keeps its old name and record.
    EXPECT_EQ(Find<TMultiEdit>(&form, "MultiEdit1")->text(), "Prasa 3a");
    EXPECT_EQ(cell(&form, "sg_br", 2), "Zadzior");
    EXPECT_EQ(column(id, "nazwa").toString(), "Prasa 3");
    EXPECT_EQ(column(id, "karta").toByteArray(), karta);

    // The same form joins the database again at the next OK and stores it.
    dlg->calls.clear();
    // The same form, with no new setup, stores on the next OK under the same id.
    Click(&form, "XiButton3");
    EXPECT_EQ(dlg->calls, QStringList());
    EXPECT_EQ(form.Tag, 10);
    EXPECT_EQ(form.idd_out, id);
    EXPECT_EQ(column(id, "nazwa").toString(), "Prasa 3a");

    // A workstation deleted meanwhile: said, nothing inserted in its place.
    TKarta_edytor gone(k, kk);
    gone.mode = 1;
    gone.idd = id;
    ASSERT_TRUE(gone.Buduj());
    gone.show();
    // The row is deleted after the form has read it. OK must then say so with OK_Stop and must not
    // insert a row in its place.
    testdb::Exec(*f.db, "delete from stanowiska where id = :id", {id});
    const int before = rows();
    dlg->calls.clear();
    Click(&gone, "XiButton3");
    EXPECT_EQ(dlg->count("OK_Stop"), 1);
    EXPECT_TRUE(gone.isVisible());
    EXPECT_EQ(gone.Tag, 0);
    EXPECT_EQ(rows(), before);
}

// Another station stored the workstation while it was open here: asked
// before its change is overwritten; "Nie" keeps the form and the other
// station's values.
TEST_F(Editor, AWorkstationChangedOnAnotherStationIsNotOverwrittenWithoutAsking)
{
    const int id = station(craftedKarta());
    TKarta_edytor form(k, kk);
    form.mode = 1;
    form.idd = id;
    ASSERT_TRUE(form.Buduj());
    form.show();
    Find<TMultiEdit>(&form, "MultiEdit1")->SetEditText("Prasa 3a");
    // The row is changed behind the form's back after it was read.
    testdb::Exec(*f.db, "update stanowiska set kopis = 'opis z innego komputera' where id = :id", {id});

    // Enter answers the question with the choice that keeps the other station's values: the form
    // stays open and neither column changes.
    dlg->answers = {TScriptedDialog::Enter()};  // Enter keeps the other computer's values
    Click(&form, "XiButton3");
    ASSERT_EQ(dlg->calls.size(), 1);
    EXPECT_TRUE(dlg->calls[0].startsWith("YesNo: Stanowisko zostało zmienione na innym komputerze od chwili otwarcia "
                                         "edytora."))
        << dlg->calls[0].toStdString();
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(form.Tag, 0);
    EXPECT_EQ(column(id, "nazwa").toString(), "Prasa 3");
    EXPECT_EQ(column(id, "kopis").toString(), "opis z innego komputera");

    dlg->calls.clear();
    // "Tak" overwrites: the typed name is stored and Tag becomes 10.
    dlg->answers = {true};
    Click(&form, "XiButton3");
    EXPECT_EQ(dlg->count("YesNo"), 1);
    EXPECT_EQ(form.Tag, 10);
    EXPECT_EQ(column(id, "nazwa").toString(), "Prasa 3a");

    // Nothing changed elsewhere: stored without a question.
    TKarta_edytor again(k, kk);
    again.mode = 1;
    again.idd = id;
    ASSERT_TRUE(again.Buduj());
    again.show();
    Find<TMultiEdit>(&again, "MultiEdit1")->SetEditText("Prasa 3b");
    dlg->calls.clear();
    Click(&again, "XiButton3");
    EXPECT_EQ(dlg->calls, QStringList());
    EXPECT_EQ(column(id, "nazwa").toString(), "Prasa 3b");
}

TEST_F(Editor, AWorkstationThatCannotBeReadIsNotOpened)
{
    // A 100-byte record, shorter than the TKP record, which the editor is expected to refuse as
    // unreadable.
    const int shortRecord = station(QByteArray(100, '\0'));
    struct Case {
        int id;
        const char *call;
    } cases[] = {{shortRecord, "OK_Stop: Nie można odczytać konfiguracji karty stanowiska <b>Prasa 3</b>"},
                 {987654, "OK_Stop: Stanowisko nie istnieje."}};
    for (const Case &c : cases) {
        dlg->calls.clear();
        kk.K.FromBytes(craftedKarta());
        // Run returns 0 for both an unreadable record and a missing row. kk.K is reloaded before
        // each case, so the equality check shows the failed open left it untouched.
        EXPECT_EQ(TKarta_edytor::Run(k, kk, 1, c.id, nullptr, {}, {}), 0);
        ASSERT_EQ(dlg->calls.size(), 1);
        EXPECT_TRUE(dlg->calls[0].startsWith(QString::fromUtf8(c.call))) << dlg->calls[0].toStdString();
        EXPECT_EQ(kk.K.ToBytes(), craftedKarta()) << "the configuration in memory is untouched";
    }
}

// A record the cards cannot be computed from still opens to be repaired: the
// fields show brought into range, a note says which were wrong, and OK stores
// a record that loads again.
TEST_F(Editor, AConfigurationOutOfRangeOpensClampedWithANote)
{
    TKP bad;
    bad.FromBytes(craftedKarta());
    // Each of these fields is set outside the range the editor accepts; the speed is set to NaN.
    bad.BazaH = 0;
    bad.IleZmian = 7;
    bad.KSTOP.mode = 9;
    bad.KBR.mode = 200;
    bad.KSTOP.cc = std::numeric_limits<float>::quiet_NaN();
    const int id = station(bad.ToBytes());
    // The <, > and & in the name must appear escaped in the HTML note.
    testdb::Exec(*f.db, "update stanowiska set nazwa = 'Prasa <3> & co' where id = :id", {id});
    TKK check;
    // The card loader throws on this record, while the editor still opens it.
    EXPECT_THROW(check.LoadFromDB(id, *f.db), ETKPError);

    TKarta_edytor form(k, kk);
    form.mode = 1;
    form.idd = id;
    ASSERT_TRUE(form.Buduj());
    form.show();
    ASSERT_EQ(dlg->calls.size(), 1);
    const QString note = dlg->calls[0];
    EXPECT_TRUE(note.startsWith("OK_Note: Konfiguracja karty stanowiska <b>Prasa &lt;3&gt; &amp; co</b> ma wartości "
                                "spoza zakresu:<br>- długość zmiany (BazaH) = 0 h"))
        << note.toStdString();
    for (const char *field : {"IleZmian) = 7", "KSTOP.mode) = 9", "KBR.mode) = 200", "KSTOP.cc) = nan"})
        EXPECT_TRUE(note.contains(QLatin1String(field))) << field;
    // The clamped values: shift length 0 shows as 1, stop mode 9 and defect mode 200 show as
    // method 2, and a NaN speed shows as 0.
    EXPECT_EQ(Find<QSpinBox>(&form, "SpinEdit_ileg")->value(), 1);
    EXPECT_EQ(checkedMethod(&form, "AdvOfficeRadioGroup1"), 2);
    EXPECT_EQ(checkedMethod(&form, "AdvOfficeRadioGroup2"), 2);
    EXPECT_EQ(Find<QDoubleSpinBox>(&form, "AdvSpinEdit_cc")->value(), 0.0);

    dlg->calls.clear();
    Find<QSpinBox>(&form, "SpinEdit_ileg")->setValue(8);
    Click(&form, "XiButton3");
    EXPECT_EQ(dlg->calls, QStringList());
    EXPECT_EQ(form.Tag, 10);
    ASSERT_TRUE(check.LoadFromDB(id, *f.db));
    EXPECT_EQ(check.K.BazaH, 8);
    // The stored shift count comes from the row's zmian column (2), not from the 7 in the record.
    EXPECT_EQ(check.K.IleZmian, 2);  // the workstation's number of shifts
    EXPECT_EQ(check.K.KSTOP.mode, 2);
    EXPECT_EQ(check.K.KBR.mode, 2);
    EXPECT_EQ(check.K.KSTOP.cc, 0.0f);
    EXPECT_EQ(check.K.KSTOP.ppostoju[2].nazwa, QStringLiteral("Awaria prasy"));  // the rest kept
}

// On a 1024 × 768 shop-floor PC (the screen less a task bar and a window
// frame) the editor opens whole, every page of it.
TEST_F(Editor, FitsASmallScreen)
{
    // The room is 1016 by 710 pixels.
    const QSize room(1024 - 8, 740 - 30);
    TKarta_edytor form(k, kk);
    form.mode = 1;
    form.idd = station(craftedKarta());
    ASSERT_TRUE(form.Buduj());
    EXPECT_LE(form.minimumSizeHint().width(), room.width());
    EXPECT_LE(form.minimumSizeHint().height(), room.height());
    EXPECT_LE(form.width(), room.width());
    EXPECT_LE(form.height(), room.height());
    // At its minimum size, each page's directly placed visible widgets must lie wholly inside the
    // page.
    form.resize(form.minimumSizeHint());
    form.show();
    auto *tabs = Find<QTabWidget>(&form, "PageControl1");
    for (int i = 0; i < tabs->count(); ++i) {
        SCOPED_TRACE(tabs->tabText(i).toStdString());
        tabs->setCurrentIndex(i);
        // Events are processed so that the page just selected is laid out before its widgets are
        // measured.
        QApplication::processEvents();
        QWidget *page = tabs->widget(i);
        for (QWidget *w : page->findChildren<QWidget *>()) {
            if (!w->isVisibleTo(page) || w->parentWidget() != page)
                continue;
            EXPECT_TRUE(page->rect().contains(w->geometry())) << w->objectName().toStdString();
        }
    }
}

// The machine's photo: taken from a JPEG file (anything else refused and
// said), stored with the workstation at "OK", shown again when it is edited,
// copied to a clone, removed by "Usuń zdjęcie"; "Anuluj" stores nothing.
TEST_F(Editor, TheMachinePhotoIsStoredWithTheWorkstation)
{
    const QString dir = testdb::TempDir();
    const QByteArray jpeg = testjpeg::Jpeg(320, 240);
    const QString good = testjpeg::Write(dir + "/prasa.jpg", jpeg);
    // Only a PNG signature, so the content check refuses it whatever its extension.
    const QString png = testjpeg::Write(dir + "/prasa.png", "\x89PNG\r\n\x1a\n");
    // A JPEG padded past 3 MB, which is refused with its size shown as "3,0 MB".
    const QString big = testjpeg::Write(dir + "/duże.jpg", jpeg + QByteArray(3000001, 'x'));
    // Counts the photo rows kept for workstation st, found with idp 2 and id1 set to the
    // workstation's id.
    const auto stored = [&](int st) {
        return testdb::Scalar(*f.db, "select count(*) from fotografie where idp = 2 and id1 = :s", {st}).toInt();
    };
    const int src = station(craftedKarta());
    {
        TKarta_edytor form(k, kk);
        form.mode = 1;
        form.idd = src;
        ASSERT_TRUE(form.Buduj());
        EXPECT_EQ(form.Image_maszyna->text(), "brak zdjęcia");
        EXPECT_FALSE(form.BtnUsunZdjecie->isEnabled());
        // Each refused file leaves the form without a photo and gives one OK_Stop naming the file
        // and the reason.
        EXPECT_FALSE(form.WczytajZdjecie(png));
        EXPECT_FALSE(form.WczytajZdjecie(big));
        EXPECT_EQ(dlg->calls, (QStringList{"OK_Stop: Nie wczytano zdjęcia <b>prasa.png</b>: plik nie jest zdjęciem w "
                                           "formacie JPEG.",
                                           "OK_Stop: Nie wczytano zdjęcia <b>duże.jpg</b>: zdjęcie ma 3,0 MB, a "
                                           "najwięcej można zapisać 3 MB."}));
        dlg->calls.clear();
        EXPECT_TRUE(form.WczytajZdjecie(good));
        EXPECT_FALSE(form.Image_maszyna->icon().isNull());
        EXPECT_TRUE(form.BtnUsunZdjecie->isEnabled());
        Click(&form, "XiButton3");
        EXPECT_EQ(dlg->calls, QStringList());
        EXPECT_EQ(form.Tag, 10);
    }
    EXPECT_EQ(stored(src), 1);
    int clone = 0;
    // Mode 1 removes the photo and then cancels, so the source keeps it. Mode 2 stores a clone,
    // which must get a photo row of its own.
    for (int mode : {1, 2}) {
        TKarta_edytor form(k, kk);
        form.mode = mode;
        form.idd = src;
        ASSERT_TRUE(form.Buduj());
        EXPECT_EQ(form.Zdjecie().nazwa, "prasa.jpg") << mode;
        EXPECT_EQ(form.Zdjecie().jpeg, jpeg) << mode;
        if (mode == 1) {
            form.UsunZdjecie();
            Click(&form, "XiButton4");  // "Anuluj"
        } else {
            Click(&form, "XiButton3");
            clone = form.idd_out;
        }
    }
    EXPECT_EQ(stored(src), 1) << "cancelled";
    EXPECT_EQ(stored(clone), 1) << "the clone has its own copy";
    {
        TKarta_edytor form(k, kk);
        form.mode = 1;
        form.idd = clone;
        ASSERT_TRUE(form.Buduj());
        // Removing the clone's photo and pressing OK deletes only the clone's row; the source
        // keeps its photo.
        form.UsunZdjecie();
        EXPECT_EQ(form.Image_maszyna->text(), "brak zdjęcia");
        Click(&form, "XiButton3");
    }
    EXPECT_EQ(stored(clone), 0);
    EXPECT_EQ(stored(src), 1);
}

// The note editor takes the JPEG files among those chosen, says which it
// left and why, and drops the selected one on "Usuń zdjęcie".
TEST(NoteEditor, TakesPhotosAndSaysWhatItLeft)
{
    const QString dir = testdb::TempDir();
    TZeph_D_Notatka d;
    d.setWindowTitle("Komentarz dla karty ");
    d.resize(560, 420);
    d.show();
    // Four files are chosen: a JPEG, a text file, a path with no file, and a JPEG named .jpeg.
    // Only the two JPEGs are taken, in the order chosen.
    d.DodajPliki({testjpeg::Write(dir + "/a.jpg", testjpeg::Jpeg()), testjpeg::Write(dir + "/b.txt", "tekst"),
                  dir + "/nie-ma.jpg", testjpeg::Write(dir + "/c.jpeg", testjpeg::Jpeg(30, 60, Qt::green))});
    ASSERT_EQ(d.Zdjecia().size(), 2);
    EXPECT_EQ(d.Zdjecia()[0].nazwa, "a.jpg");
    EXPECT_EQ(d.Zdjecia()[1].nazwa, "c.jpeg");
    EXPECT_EQ(d.Pasek->count(), 2);
    EXPECT_TRUE(d.LabelZdjecia->isVisible());
    // Each file left out is named with its reason, and the entries are joined by "; ".
    EXPECT_EQ(d.LabelZdjecia->text(), "Nie dodano: b.txt: plik nie jest zdjęciem w formacie JPEG; nie-ma.jpg: nie "
                                      "można odczytać pliku");
    Shoot(&d, QStringLiteral("cards_notatka_zdjecia"));
    // With the first thumbnail selected, "Usuń zdjęcie" removes a.jpg and leaves c.jpeg.
    d.Pasek->setCurrentRow(0);
    Click(&d, "BtnUsunZdjecie");
    ASSERT_EQ(d.Zdjecia().size(), 1);
    EXPECT_EQ(d.Zdjecia()[0].nazwa, "c.jpeg");
    // Adding no files hides the label, so it reports only the latest call.
    d.DodajPliki({});
    EXPECT_FALSE(d.LabelZdjecia->isVisible());
}
