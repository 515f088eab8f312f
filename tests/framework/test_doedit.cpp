// The generic record editor on a table of its own in this run's database,
// driven through its controls with a scripted facade.
#include "framework/iuc.h"
#include "framework/ui/dictionary.h"
#include "framework/ui/doedit.h"
#include "framework/ui/multiedit.h"
#include "framework/veltradataobject.h"
#include "services/config/xdorskplus.h"
#include "services/dialogs/zephdialog.h"
#include "services/formstest.h"
#include "support/gallery.h"
#include "support/testdb.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <gtest/gtest.h>

using formstest::Click;
using formstest::Find;

namespace {

// Must match exactly, trailing spaces included, since the test searches the dialog's recorded
// calls for it.
const QString kRequired = QStringLiteral("OK_Stop: Oznaczone pola nie mogą być puste!  ");

// Every kind of editor, a dictionary key with its shown text, a long text and
// a detail key; names are unique, so a write can fail.
void createTable(TFibDatabase &db)
{
    // The schema is created by the first fixture only; later fixtures reuse it and only delete its
    // rows.
    static bool made = false;
    if (made)
        return;
    made = true;
    // nazwa is unique, so storing a second "Tokarka" fails; the GoEditor cases rely on that failed
    // write.
    testdb::Exec(db, "create table recedit (id integer not null primary key, nazwa varchar(40) unique, "
                     "ilosc integer default 0, waga double precision, data_p date, czas timestamp, "
                     "aktywny smallint default 0, id_g integer default 0, grupa varchar(100), "
                     "opis blob sub_type 1, id_d integer default 0, plik varchar(200))");
    testdb::Exec(db, "create generator gen_recedit_id");
    testdb::Exec(db, "create generator gen_recedit_key");
    // Keys from gen_recedit_key start at 5000, apart from the trigger's keys and below the
    // 9000-range keys the other station writes.
    testdb::Exec(db, "alter sequence gen_recedit_key restart with 5000");
    // The trigger supplies a key only when the insert leaves id null.
    testdb::Exec(db, "create trigger recedit_bi for recedit active before insert position 0 as begin "
                     "if (new.id is null) then new.id = gen_id(gen_recedit_id, 1); end");
}

// Slot 0 is the key (marked for the editor, still never a row); then one
// slot per kind and the group key shown by its text column "grupa".
// Rows: nazwa, ilosc, waga, data_p, czas, aktywny, id_g (id_g first when
// joinFirst).
TVeltraDataObject machines(bool joinFirst = false)
{
    TVeltraDataObject o;
    o.Tabela = "recedit";
    // Slot 0 is marked for the editor, yet no test finds a row for it; the rows start with slot 1.
    o.FasInteger(0, "ID", "ID", false, 40);
    o.F[0].Editor.use = true;
    int i = 1;
    // Adds the id_g key slot: its row shows text from the grupa column, its button picks from
    // dictionary 3, and JoinFieldReset gives it the "X" clear button.
    auto join = [&] {
        o.FasInteger(quint8(i), "id_g", "Klucz grupy", false, 40);
        o.EditorSet(i, false, false, 0);
        TVFConfigEdit &e = o.F[size_t(i)].Editor;
        e.JoinField = true;
        e.JoinFieldName = "grupa";
        e.JoinFieldDict = 3;
        e.JoinFieldReset = true;
        ++i;
    };
    // With joinFirst, id_g is row 1 and everything after moves down one row, so nazwa becomes row
    // 2.
    if (joinFirst)
        join();
    o.FasString(quint8(i), "nazwa", "Nazwa", true, 150, 0, 0);
    // nazwa is the only slot passed true here, and the only row the tests see as required.
    o.EditorSet(i++, true, false, 0);
    o.FasInteger(quint8(i), "ilosc", "Ilość", true, 50);
    o.EditorSet(i, false, false, 0);
    // The unit text appears in a label at x = 155 + editor width + 20.
    o.F[size_t(i++)].Editor.unit_name = "szt.";
    o.FasFloat(quint8(i), "waga", "Waga", true, 60, "0.00");
    o.EditorSet(i++, false, false, 0);
    o.FasDate(quint8(i), "data_p", "Data przeglądu", true);
    o.EditorSet(i++, false, false, 0);
    o.FasDateTime(quint8(i), "czas", "Ostatni postój", true);
    o.EditorSet(i++, false, false, 0);
    o.FasBool(quint8(i), "aktywny", "Aktywna", true, 0);
    o.EditorSet(i, false, false, 0);
    // The boolean editor shows txton for true and txtoff for false; a new record holding 0 reads
    // "wyłączona".
    o.F[size_t(i)].AsBool.txton = "w ruchu";
    o.F[size_t(i++)].AsBool.txtoff = "wyłączona";
    if (!joinFirst)
        join();
    // grupa gets no EditorSet, so it has no row of its own and only provides the key row's text.
    o.FasString(quint8(i), "grupa", "Grupa", true, 100, 0, 0);
    o.Editor.Header1 = "Maszyna";
    o.Editor.Header2 = "Dane maszyny parku maszynowego";
    o.Editor.MemoField = "opis";
    o.Editor.MemoLabel = "Opis";
    // id_d receives the detail key given to the form when a record is added; an edit or a clone
    // keeps the stored value.
    o.Editor.DIDField = "id_d";
    return o;
}

TMultiEdit *row(QWidget *form, int n)
{
    return Find<TMultiEdit>(form, QStringLiteral("MultiEdit%1").arg(n).toUtf8().constData());
}

class RecordEditor : public ::testing::Test {
protected:
    RecordEditor()
    {
        createTable(*f.db);
        testdb::Exec(*f.db, "delete from recedit");
        dic.Dialog = &dlg;
        dic.DB = f.db.get();
    }

    // Modes seen in these tests: 0 adds ("Dodaj ..."), 1 edits ("Edytuj ...") and 2 clones
    // ("Sklonuj ....") the record idd; BuildForm must report success.
    std::unique_ptr<TDO_EDIT> form(TVeltraDataObject &o, int mode, int idd, int detail = 0)
    {
        auto e = std::make_unique<TDO_EDIT>(o, f.db.get(), &dlg, &dic);
        e->mode = quint8(mode);
        e->idd = idd;
        e->id_detail = detail;
        EXPECT_TRUE(e->BuildForm());
        e->show();
        return e;
    }

    // Stores a fully filled record and returns the key the trigger gave it; id_g 4, grupa "Montaż"
    // and id_d 21 are the values the editor is expected to read back.
    int source(const QString &nazwa = "Tokarka")
    {
        return testdb::Scalar(*f.db,
                              "insert into recedit (nazwa, ilosc, waga, data_p, czas, aktywny, id_g, grupa, opis, "
                              "id_d) values (:n, 3, 1.25, :d, :t, 1, 4, :g, :o, 21) returning id",
                              {nazwa, QDate(2023, 1, 2), QDateTime(QDate(2023, 1, 2), QTime(6, 0)),
                               QStringLiteral("Montaż"), QStringLiteral("stary opis")})
            .toInt();
    }
    QVariant col(int id, const QString &column)
    {
        // The column text is pasted into the statement, so callers can pass an expression such as
        // a cast.
        return testdb::Scalar(*f.db, "select " + column + " from recedit where id = :id", {id});
    }
    int count() { return testdb::Scalar(*f.db, "select count(*) from recedit").toInt(); }

    // Declared before dlg and dic; the constructor uses f.db to wire the dictionary.
    DbFixture f;
    TScriptedDialog dlg;
    TZeph_DICTIONARY dic;
};

}  // namespace

TEST_F(RecordEditor, RowsComeFromEditableSlotsAfterTheKeyAtMostSixteen)
{
    TVeltraDataObject o;
    o.Tabela = "recedit";
    o.FasInteger(0, "ID", "ID", false, 40);
    o.F[0].Editor.use = true;
    for (int i = 1; i <= 20; ++i) {
        o.FasString(quint8(i), QStringLiteral("f%1").arg(i), QStringLiteral("Pole %1").arg(i), true, 50, 0, 0);
        o.EditorSet(i, false, false, 0);
    }
    // Twenty editable slots after the key; only 16 rows fit.
    auto e = form(o, 0, 0);
    for (int r = 1; r <= 16; ++r) {
        EXPECT_FALSE(Find<QFrame>(e.get(), QStringLiteral("Panel%1").arg(r).toUtf8())->isHidden()) << r;
        EXPECT_EQ(Find<QLabel>(e.get(), QStringLiteral("LabelA%1").arg(r).toUtf8())->text(),
                  QStringLiteral("Pole %1").arg(r));
    }
    // There is no row 17 editor, and Panel17, the long text panel, stays hidden because no
    // MemoField is set.
    EXPECT_EQ(e->findChild<TMultiEdit *>("MultiEdit17"), nullptr);
    EXPECT_TRUE(Find<QFrame>(e.get(), "Panel17")->isHidden());
    EXPECT_EQ(e->IU.Used().size(), 16);
    EXPECT_EQ(e->IU.C[0].field, "f1");
    // RT records the slot behind each row: row 16 comes from slot 16, since the key slot is
    // skipped.
    EXPECT_EQ(e->RT[15].id, 16);
    // The window height is the two panels plus 16 rows of RowHeight.
    EXPECT_EQ(e->height(), e->PanelTop->height() + e->PanelBottom->height() + 16 * TDO_EDIT::RowHeight);
    EXPECT_EQ(e->windowTitle(), "Dodaj ...");
}

TEST_F(RecordEditor, EditorsFollowTheFieldKinds)
{
    TVeltraDataObject o = machines();
    // aWidth overrides the kind's default editor width: waga gets 90 instead of a float's.
    o.F[3].Editor.aWidth = 90;       // waga
    o.F[4].Editor.noButton = true;   // data_p
    // Slot 8 (grupa) has no editor, so godz in slot 9 becomes row 8.
    o.FasTime(9, "godz", "Godzina", true);
    o.EditorSet(9, false, false, 0);
    auto e = form(o, 0, 0);
    EXPECT_EQ(e->Label33->text(), "Maszyna");
    EXPECT_EQ(e->Label34->text(), "Dane maszyny parku maszynowego");

    // Default widths by kind: string 314, integer 120, date 100, date-time 150, boolean 80; a time
    // editor reuses the date-time kind at 100.
    struct Case {
        int row;
        TMultiEditTyp kind;
        int width;
        const char *caption;
        const char *unit;  // null: no unit label
        bool button;
        bool required;
        bool reset;  // the "X" button beside the editor
    } cases[] = {
        {1, meString, 314, "Nazwa", nullptr, true, true, false},
        {2, meInteger, 120, "Ilość", "szt.", true, false, false},
        {3, meFloat, 90, "Waga", nullptr, true, false, false},
        {4, meDate, 100, "Data przeglądu", nullptr, false, false, false},
        {5, meDateTime, 150, "Ostatni postój", nullptr, true, false, false},
        {6, meBool, 80, "Aktywna", nullptr, true, false, false},
        {7, meString, 314, "Grupa", nullptr, true, false, true},
        {8, meDateTime, 100, "Godzina", nullptr, true, false, false},
    };
    for (const Case &c : cases) {
        const QByteArray n = QByteArray::number(c.row);
        TMultiEdit *me = row(e.get(), c.row);
        EXPECT_EQ(me->MeMode(), c.kind) << c.row;
        EXPECT_EQ(me->geometry(), QRect(155, 4, c.width, 20)) << c.row;
        EXPECT_EQ(Find<QLabel>(e.get(), "LabelA" + n)->text(), QString::fromUtf8(c.caption));
        EXPECT_EQ(me->MeButton(), c.button) << c.row;
        EXPECT_EQ(me->dbi_notnull(), c.required) << c.row;
        auto *unit = Find<QLabel>(e.get(), "LabelB" + n);
        EXPECT_EQ(!unit->isHidden(), c.unit != nullptr) << c.row;
        if (c.unit) {
            EXPECT_EQ(unit->text(), QString::fromUtf8(c.unit));
            EXPECT_EQ(unit->x(), 155 + c.width + 20);
        }
        // Clear buttons are numbered row + 2, since XiButton1 and XiButton2 are the form's OK and
        // cancel buttons.
        auto *x = Find<QPushButton>(e.get(), "XiButton" + QByteArray::number(c.row + 2));
        EXPECT_EQ(x->text(), "X");
        EXPECT_EQ(!x->isHidden(), c.reset) << c.row;
        if (c.reset) {
            // The clear button sits one pixel right of the editor.
            EXPECT_EQ(x->x(), 155 + c.width + 1);
        }
    }
    // The key row is read-only; it changes only through its picker or the X.
    EXPECT_TRUE(row(e.get(), 7)->ROnly());
    EXPECT_EQ(row(e.get(), 6)->text(), "wyłączona");
}

TEST_F(RecordEditor, RowButtonsPickIntoTheirEditor)
{
    TVeltraDataObject o = machines();
    o.F[1].Editor.TextDict = 2;  // nazwa from a dictionary of phrases
    o.FasString(9, "plik", "Rysunek", true, 100, 0, 0);
    o.EditorSet(9, false, false, 0);
    // With TextDict -5 the button asks FileChooser for a path, and no dictionary is requested.
    o.F[9].Editor.TextDict = -5;
    auto e = form(o, 0, 0);
    e->FileChooser = [](const QString &) { return QStringLiteral("/srv/rysunki/prasa.pdf"); };
    // The key row starts holding key 4 and text "Montaż".
    row(e.get(), 7)->tag = 4;
    row(e.get(), 7)->SetEditText("Montaż");

    // Cases run in order on one form, each starting from what the previous left: a cancelled pick
    // keeps "Obróbka" and 7 from the first case.
    struct Case {
        const char *name;
        int row;
        bool reset;       // the "X" instead of the editor's button
        QVariant answer;  // of the dictionary window
        int typ;          // dictionary asked for (0: none)
        const char *text;
        int tag;
    } cases[] = {
        {"key from its dictionary", 7, false, QVariantList{7, "Obróbka", "OB"}, 3, "Obróbka", 7},
        {"cancelled picker keeps the key", 7, false, QVariant(), 3, "Obróbka", 7},
        {"X clears the key", 7, true, QVariant(), 0, "", 0},
        {"text from a dictionary", 1, false, QVariantList{12, "Prasa hydrauliczna", ""}, 2, "Prasa hydrauliczna", 12},
        {"file name", 8, false, QVariant(), 0, "/srv/rysunki/prasa.pdf", 0},
    };
    for (const Case &c : cases) {
        dlg.dictRequests.clear();
        dlg.answers = {c.answer};
        TMultiEdit *me = row(e.get(), c.row);
        if (c.reset)
            Click(e.get(), QStringLiteral("XiButton%1").arg(c.row + 2).toUtf8());
        else
            me->ButtonClick();
        EXPECT_EQ(dlg.dictRequests.size(), c.typ ? 1 : 0) << c.name;
        if (c.typ && !dlg.dictRequests.isEmpty()) {
            EXPECT_EQ(dlg.dictRequests[0].typ, c.typ) << c.name;
        }
        EXPECT_EQ(me->text(), QString::fromUtf8(c.text)) << c.name;
        EXPECT_EQ(me->tag, c.tag) << c.name;
    }
}

TEST_F(RecordEditor, AddEditAndCloneStoreTheRowAndReturnItsKey)
{
    // A second connection that writes rows while a form is open.
    auto other = testdb::Connect();  // another station
    testdb::Exec(*f.db, "delete from zeph_dict where id = 90004");
    // Phrase 90004 is what the own select shows for id_g 4, joined through id_g + 90000.
    testdb::Exec(*f.db, "insert into zeph_dict (id, typ, fraza) values (90004, 3, :f)", {QStringLiteral("Montaż ręczny")});

    struct Case {
        const char *name;
        int mode;
        bool generator;
        bool ownSelect;  // the record read by the data object's own statement
        bool joinFirst;
    } cases[] = {
        {"add", 0, false, false, false},
        {"add, key from a generator", 0, true, false, false},
        {"edit", 1, false, false, false},
        {"edit, key row first, own select", 1, false, true, true},
        {"clone", 2, false, false, false},
        {"clone, key from a generator", 2, true, false, false},
    };
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        testdb::Exec(*f.db, "delete from recedit");
        dlg.calls.clear();
        // Edit and clone start from a stored source record; add has none.
        const int src = c.mode ? source() : 0;
        TVeltraDataObject o = machines(c.joinFirst);
        o.Editor.use_generator = c.generator;
        o.Editor.Generator = "gen_recedit_key";
        if (c.ownSelect) {
            o.Editor.UseExtSQL = true;
            o.Editor.ExtSQL = "select r.id, r.nazwa, r.ilosc, r.waga, r.data_p, r.czas, r.aktywny, r.id_g, r.opis, "
                              "r.id_d, d.fraza as grupa from recedit r left join zeph_dict d on d.id = r.id_g + 90000 "
                              "where r.id = :id";
        }
        auto e = form(o, c.mode, src, 33);
        // Row numbers shift by one when the key row comes first.
        const int first = c.joinFirst ? 2 : 1;  // the row of nazwa
        const int key = c.joinFirst ? 1 : 7;    // the row of id_g
        auto me = [&](int r) { return row(e.get(), r + first - 1); };

        if (c.mode) {
            EXPECT_EQ(e->windowTitle(), c.mode == 1 ? "Edytuj ..." : "Sklonuj ....");
            EXPECT_EQ(me(1)->text(), "Tokarka");
            EXPECT_EQ(me(2)->vInt(), 3);
            EXPECT_FLOAT_EQ(me(3)->vFloat(), 1.25f);
            EXPECT_EQ(me(4)->vDate(), QDate(2023, 1, 2));
            EXPECT_EQ(me(5)->vDateTime(), QDateTime(QDate(2023, 1, 2), QTime(6, 0)));
            EXPECT_TRUE(me(6)->vBool());
            EXPECT_EQ(me(6)->text(), "w ruchu");
            // The default read shows the stored grupa text, the own select the joined phrase.
            EXPECT_EQ(row(e.get(), key)->text(), c.ownSelect ? "Montaż ręczny" : "Montaż");
            EXPECT_EQ(row(e.get(), key)->tag, 4);
            EXPECT_EQ(e->AdvMemo1->toPlainText(), "stary opis");
            // The length limit follows the varchar(40) column.
            EXPECT_EQ(me(1)->Edit()->maxLength(), 40);
            if (c.mode == 1 && !c.ownSelect)
                Shoot(e.get(), "framework_doedit");
        }
        const QString name = QStringLiteral("Frezarka %1").arg(++n);
        me(1)->SetEditText(name);
        me(2)->setVInt(7);
        me(3)->setVFloat(2.5f);
        me(4)->setVDate(QDate(2024, 5, 6));
        me(5)->setVDateTime(QDateTime(QDate(2024, 5, 6), QTime(7, 30)));
        // aktywny is set true only when adding, so each mode's write of it can be checked.
        me(6)->setVBool(c.mode == 0);
        dlg.answers = {QVariantList{7, "Obróbka", ""}};
        row(e.get(), key)->ButtonClick();
        e->AdvMemo1->setPlainText("nowy opis");
        // Another station writes a row with a larger key meanwhile.
        testdb::Exec(*other, "insert into recedit (id, nazwa) values (:id, :n)", {9000 + n, "stacja " + name});

        Click(e.get(), "XiButton1");
        EXPECT_EQ(dlg.count("DBError"), 0) << dlg.calls.join('\n').toStdString();
        EXPECT_FALSE(e->isVisible());
        // A successful OK hides the form and leaves tag 10 and the record's key in idd.
        EXPECT_EQ(e->tag, 10);
        const int id = e->idd;
        if (c.mode == 1) {
            EXPECT_EQ(id, src);
            // The edited source plus the other station's row.
            EXPECT_EQ(count(), 2);
        } else {
            EXPECT_EQ(id, testdb::Scalar(*f.db, "select id from recedit where nazwa = :n", {name}).toInt());
            EXPECT_NE(id, src);
            EXPECT_LT(id, 9000);
            // Add leaves the new row and the other station's row; clone adds the kept source as
            // well.
            EXPECT_EQ(count(), c.mode == 2 ? 3 : 2);
            if (c.generator) {
                // With a generator the key is the generator's current value.
                EXPECT_EQ(id, testdb::Scalar(*f.db, "select gen_id(gen_recedit_key, 0) from rdb$database").toInt());
            }
        }
        if (c.mode == 2) {
            EXPECT_EQ(col(src, "nazwa").toString(), "Tokarka");  // the original stays
        }
        EXPECT_EQ(col(id, "nazwa").toString(), name);
        EXPECT_EQ(col(id, "ilosc").toInt(), 7);
        EXPECT_DOUBLE_EQ(col(id, "waga").toDouble(), 2.5);
        EXPECT_EQ(col(id, "data_p").toDate(), QDate(2024, 5, 6));
        EXPECT_EQ(col(id, "czas").toDateTime(), QDateTime(QDate(2024, 5, 6), QTime(7, 30)));
        EXPECT_EQ(col(id, "aktywny").toInt(), c.mode == 0 ? 1 : 0);
        EXPECT_EQ(col(id, "id_g").toInt(), 7);
        EXPECT_EQ(col(id, "cast(opis as varchar(100))").toString(), "nowy opis");
        // The detail key: given to a new record, read with an existing one.
        EXPECT_EQ(col(id, "id_d").toInt(), c.mode == 0 ? 33 : 21);
    }
}

TEST_F(RecordEditor, RequiredDatesAndTextsBlockOkNumbersDoNot)
{
    struct Case {
        const char *name;
        int slot;  // the required one
        bool fill;  // a value entered into it
        bool blocked;
    } cases[] = {
        {"empty required text", 1, false, true},
        {"required date holding 0", 4, false, true},
        {"required date-time holding 0", 5, false, true},
        {"required date entered", 4, true, false},
        {"required integer holding 0", 2, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        testdb::Exec(*f.db, "delete from recedit");
        dlg.calls.clear();
        TVeltraDataObject o = machines();
        // Only the slot named by the case is required for this run.
        o.F[1].Editor.notNull = false;
        o.F[size_t(c.slot)].Editor.notNull = true;
        auto e = form(o, 0, 0);
        if (c.slot != 1)
            row(e.get(), 1)->SetEditText("Wiertarka");
        if (c.fill)
            row(e.get(), c.slot)->setVDate(QDate(2024, 2, 29));
        Click(e.get(), "XiButton1");
        EXPECT_EQ(dlg.calls.contains(kRequired), c.blocked);
        EXPECT_EQ(e->isVisible(), c.blocked);
        EXPECT_EQ(count(), c.blocked ? 0 : 1);
        const QColor box = row(e.get(), c.slot)->Edit()->palette().color(QPalette::Base);
        // A blocking field gets a red editor background.
        EXPECT_EQ(box == QColor(255, 140, 140), c.blocked);
    }
}

TEST_F(RecordEditor, LongTextPanelFullOrMini)
{
    // Both layouts have seven rows, nazwa to id_g.
    for (bool mini : {false, true}) {
        SCOPED_TRACE(mini ? "mini" : "full");
        TVeltraDataObject o = machines();
        o.Editor.MemoMini = mini;
        auto e = form(o, 0, 0);
        auto *panel = Find<QFrame>(e.get(), "Panel17");
        auto *button = Find<QPushButton>(e.get(), "XiButton19");
        EXPECT_FALSE(panel->isHidden());
        EXPECT_EQ(Find<QLabel>(e.get(), "LabelMemo")->text(), "Opis");
        // Mini gives a 70-high panel with a 64-high memo and hides its button XiButton19; full
        // gives 130.
        EXPECT_EQ(panel->height(), mini ? 70 : 130);
        if (mini) {
            EXPECT_EQ(e->AdvMemo1->height(), 64);
        }
        EXPECT_EQ(button->isHidden(), mini);
        EXPECT_EQ(e->height(),
                  e->PanelTop->height() + e->PanelBottom->height() + 7 * TDO_EDIT::RowHeight + panel->height());
        if (mini)
            continue;
        e->AdvMemo1->setPlainText("ab");
        // The first answer replaces the text with "cd"; the null second answer cancels and keeps
        // it.
        dlg.answers = {QStringLiteral("cd"), QVariant()};
        button->click();
        EXPECT_EQ(e->AdvMemo1->toPlainText(), "cd");
        button->click();  // cancelled: the text stays
        EXPECT_EQ(e->AdvMemo1->toPlainText(), "cd");
        // The memo dialog receives the current text.
        EXPECT_TRUE(dlg.calls.contains("ADVMemoEdit: ab"));
    }
}

TEST_F(RecordEditor, GoEditorReturnsTheKeyOrKeepsTheFormOpenOnAFailedWrite)
{
    TXDorskPlus X;
    auto d = std::make_unique<TScriptedDialog>();
    TScriptedDialog *xd = d.get();
    X.SetDialog(std::move(d));
    X.CFG.DB.BaseDataBase = f.db.get();
    X.DIC = &dic;
    const auto saved = TVeltraDataObject::EditorHook;
    // Replaces EditorHook; the saved hook is put back at the end of the test.
    InstallRecordEditor(X);
    auto other = testdb::Connect();

    struct Case {
        const char *name;
        int mode;
        const char *target;  // the row edited (null: a new one)
        const char *typed;   // name typed into the form
        bool deleteMeanwhile;
        const char *error;   // shown on OK; null: stored
    } cases[] = {
        {"add", 0, nullptr, "Wiertarka", false, nullptr},
        {"add with a name taken", 0, nullptr, "Tokarka", false, "Nie udało się zapisać rekordu|"},
        {"edit to a name taken", 1, "Frezarka", "Tokarka", false, "Nie udało się zapisać rekordu|"},
        {"edit of a row another station deleted", 1, "Frezarka", "Szlifierka", true,
         "Rekordu nie ma już w bazie danych"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        testdb::Exec(*f.db, "delete from recedit");
        xd->calls.clear();
        source("Tokarka");
        const int target = source("Frezarka");
        TVeltraDataObject o = machines();
        bool seen = false;
        // Runs when GoEditor opens its modal form: types into it, presses OK and, when an error is
        // expected, checks that the form and its entries remain before pressing cancel.
        formstest::WhenModal([&](QDialog *w) {
            seen = true;
            row(w, 1)->SetEditText(QString::fromUtf8(c.typed));
            row(w, 2)->setVInt(12);
            if (c.deleteMeanwhile)
                testdb::Exec(*other, "delete from recedit where id = :id", {target});
            Click(w, "XiButton1");
            if (!c.error)
                return;
            // Nothing stored, everything entered still there.
            EXPECT_TRUE(w->isVisible());
            EXPECT_EQ(row(w, 1)->text(), QString::fromUtf8(c.typed));
            EXPECT_EQ(row(w, 2)->vInt(), 12);
            Click(w, "XiButton2");
        });
        // Returns the stored key, or 0 when the form was cancelled after the error.
        const int id = o.GoEditor(c.mode, c.target ? target : 0, 0);
        EXPECT_TRUE(seen);
        if (c.error) {
            EXPECT_EQ(id, 0);
            ASSERT_EQ(xd->count("DBError"), 1) << xd->calls.join('\n').toStdString();
            EXPECT_TRUE(xd->calls.join('\n').contains(QString::fromUtf8(c.error)));
            // ilosc 12 was typed in every case, so a zero count shows that nothing was written.
            EXPECT_EQ(testdb::Scalar(*f.db, "select count(*) from recedit where ilosc = 12").toInt(), 0);
        } else {
            EXPECT_EQ(id, testdb::Scalar(*f.db, "select id from recedit where nazwa = :n", {c.typed}).toInt());
            EXPECT_GT(id, 0);
        }
    }

    // A record that cannot be read is not offered for editing.
    xd->calls.clear();
    // An unreadable key gives 0 and one read error without opening the form.
    EXPECT_EQ(machines().GoEditor(1, 999999, 0), 0);
    EXPECT_EQ(xd->count("DBError"), 1);
    EXPECT_TRUE(xd->calls.join('\n').contains("Nie udało się odczytać rekordu"));
    TVeltraDataObject::EditorHook = saved;
}

TEST_F(RecordEditor, ExtraKeyColumnIsWrittenOnlyWithANewRecord)
{
    TIUC iu;
    iu.DB = f.db.get();
    iu.tabela = "recedit";
    // The extra key column is set only when OK inserts.
    iu.id_key_field = "id_d";
    iu.id_key = 77;
    int i = 0;
    TCg &c = iu.Bind(i, 0, "nazwa");
    c.value = QStringLiteral("Szlifierka");
    // mode is not set here, and OK inserts, writing id_d = 77 and returning the new key.
    const int id = iu.OK();
    EXPECT_EQ(col(id, "id_d").toInt(), 77);
    iu.mode = 1;
    iu.idd = id;
    // In update mode the new id_key is not written; id_d keeps 77 while nazwa changes.
    iu.id_key = 88;
    c.value = QStringLiteral("Szlifierka taśmowa");
    EXPECT_EQ(iu.OK(), id);
    EXPECT_EQ(col(id, "nazwa").toString(), "Szlifierka taśmowa");
    EXPECT_EQ(col(id, "id_d").toInt(), 77);
}
