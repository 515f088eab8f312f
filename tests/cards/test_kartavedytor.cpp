// The card value editor driven through its widgets on a real database: the
// layout that follows the configuration, typing with the live summary line,
// storing, editing, closing, the preview, and the failures it mends.
#include "app/polaczenia.h"
#include "cards/cardstore.h"
#include "cards/kartawartosci.h"
#include "cards/kdb.h"
#include "cards/tkk.h"
#include "cards/ui/kartavedytor.h"
#include "framework/ui/multiedit.h"
#include "services/config/xdorskplus.h"
#include "services/formstest.h"
#include "services/ui/forms/formsbase.h"
#include "services/ui/richlabel.h"
#include "services/utils/veltrax.h"
#include "support/gallery.h"
#include "support/screenfit.h"
#include "support/testdb.h"
#include "users/zephusr.h"

#include <QApplication>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// The data module on this run's database, user 7 logged in, and one
// workstation with three stop reasons, two defect categories (limit 10,
// split), two assessment items and two check-list items.
class CardEditor : public ::testing::Test {
protected:
    // Each test starts from no cards and no events, so counts, the events() list and dlg->calls
    // start empty. The template is filled in before store(), which serialises kk.K into the
    // workstation row. The dating is set after it and belongs to the card being opened, not to the
    // workstation.
    CardEditor()
    {
        // The raw pointer is taken before the move, since d is empty afterwards. The tests script
        // the dialog through dlg: answers are handed out in order and every shown dialog is logged
        // in calls.
        auto d = std::make_unique<TScriptedDialog>();
        dlg = d.get();
        X.SetDialog(std::move(d));
        // The data module is connected first, then its connection is opened on this run's database
        // and made the configuration's base database.
        PolaczModulDanych(X, k);
        testdb::Open(k.pFIBDatabase1);
        X.CFG.DB.BaseDataBase = &k.pFIBDatabase1;
        // User 7 is who the editor names as having filled the card in ("Nowak Piotr"). The same id
        // ends up in id_u, id_u_ok and the id_user of each event.
        k.Usr.CU.zalogowany = true;
        k.Usr.CU.id = 7;
        k.Usr.CU.user2 = QStringLiteral("Nowak Piotr");
        testdb::Exec(*f.db, "delete from kev");
        testdb::Exec(*f.db, "delete from karty");
        // The TKK is reset before the template is set, so nothing from a default or earlier state
        // is left in it.
        kk.reset();
        TKP &K = kk.K;
        K.BazaH = 8;
        // The stop classes are 1, 2 and 5. In the store test, t1 = 30 and t2 = 20 come out as tpp
        // = 30 and tpnp = 20. Nothing is entered for the third reason, so tawaria stays 0.
        K.KSTOP.ppostoju[1] = {QStringLiteral("Brak zleceń"), 1};
        K.KSTOP.ppostoju[2] = {QStringLiteral("Brak materiału"), 2};
        K.KSTOP.ppostoju[3] = {QStringLiteral("Awaria"), 5};
        K.KSTOP.mode = 0;
        // A new card starts with a cycle time of 30 s and a multiplicity of 4. The two user_ flags
        // show the boxes for changing them (AdvSpinEdit1 and SpinEdit_k).
        K.KSTOP.cc = 30;
        K.KSTOP.krotnosc = 4;
        K.KSTOP.user_cc = true;
        K.KSTOP.user_k = true;
        K.KBR.mode = 0;
        K.KBR.kb[1] = QStringLiteral("Rysy");
        K.KBR.kb[2] = QStringLiteral("Pęknięcia");
        // With the split flag on, a defect category has a second count (column 5) beside the first
        // (column 2), and column 8 sums them. The alert is the limit above which the first count
        // turns red.
        K.KBR.bnpn = true;
        K.KBR.alert = 10;
        K.KSO.not_use = false;
        K.KSO.names[1] = QStringLiteral("Porządek");
        K.KSO.names[2] = QStringLiteral("Dyscyplina");
        K.TPM.not_use = false;
        K.TPM.g1name = QStringLiteral("Przed zmianą");
        K.TPM.g2name = QStringLiteral("Po zmianie");
        // Group 1 has a name only in item 1, and group 2 in items 1 and 2. So sg_tpm1 has no item
        // at row 2, column 2, while sg_tpm2 does.
        K.TPM.names[1][1] = QStringLiteral("Osłony");
        K.TPM.names[2][1] = QStringLiteral("Porządek");
        K.TPM.names[2][2] = QStringLiteral("Wpis do książki");
        // From here on kk.CS.id is the id of the stored workstation, and the template stored there
        // matches kk.K.
        store();
        kk.DT.rok = 2026;
        kk.DT.miesiac = 3;
        kk.DT.dzien = 9;
        kk.DT.zmiana = 1;
    }

    // The name "Tokarka" reappears in the title panel and in the template-changed message. The
    // description reappears in AdvMemo1.
    void store()
    {
        TFibUnitOfWork uow(*f.db);
        TStanowiskoRec st;
        st.nazwa = QStringLiteral("Tokarka");
        st.opis = QStringLiteral("Opis dla pracownika");
        st.karta = kk.K.ToBytes();
        kk.CS.id = cardstore::InsertStanowisko(uow, st);
        kk.CS.nazwa = st.nazwa;
        uow.Commit();
    }

    // Mode 0 is a new card, 1 edits card id and 5 is the preview. A new form replaces the previous
    // one, which is destroyed then. So a reference returned earlier must not be used after the
    // next open().
    TKarta_VEdytor &open(int mode, int id = 0)
    {
        form = std::make_unique<TKarta_VEdytor>(k, kk, mode, id);
        form->show();
        return *form;
    }
    // This sets the value on the item the way an edit does. The table's itemChanged signal
    // follows, and the tests expect the summary line and the sums to follow that.
    static void type(QTableWidget *g, int row, int col, int v) { g->item(row, col)->setData(Qt::EditRole, v); }
    static int cell(QTableWidget *g, int row, int col) { return g->item(row, col)->data(Qt::EditRole).toInt(); }
    // isTabVisible is asked by index, so a page the configuration hides is still in the page
    // control; it is only not shown.
    bool tab(QWidget *page) { return form->AdvPageControl1->isTabVisible(form->AdvPageControl1->indexOf(page)); }
    // The column list is pasted into the SQL text, so cols may be a Firebird || expression. "t1 ||
    // '|' || dz", for example, gives "11|9".
    QString row(int id, const char *cols)
    {
        return testdb::Scalar(*f.db, QStringLiteral("select %1 from karty where id = :id").arg(cols), {id}).toString();
    }
    // Each event reads as type|card|workstation|user|text, in the order stored. This is how a new
    // card comes out as "0|<card>|<station>|7|Dodano nową kartę …".
    QStringList events()
    {
        QStringList out;
        TFibTransaction tr(f.db.get(), TFibTrKind::Read);
        TFibQuery q(tr);
        q.SQL = {"select typ || '|' || id_kk || '|' || id_st || '|' || id_user || '|' || ev from kev order by id"};
        for (q.ExecQuery(); !q.Eof(); q.Next())
            out << q.Fields(0).toString();
        return out;
    }

    // The declaration order matters. k is built from X and f, so both come first. form is declared
    // last, so the editor is destroyed before the module and database it uses.
    DbFixture f;
    TXDorskPlus X;
    TScriptedDialog *dlg = nullptr;
    TK_DB k{X.CFG, X.DBTools, f.fib};
    TKK kk;
    std::unique_ptr<TKarta_VEdytor> form;
};

}  // namespace

TEST_F(CardEditor, PagesAndBoxesFollowTheConfiguration)
{
    struct Case {
        const char *what;
        std::function<void(TKP &)> set;
        std::array<bool, 4> pages;  // stops, defects, assessment, check list
        QStringList shown;          // input boxes shown
    } cases[] = {
        {"as configured", [](TKP &) {}, {true, true, true, true},
         {"SpinEdit_iw", "AdvSpinEdit1", "SpinEdit_lpz", "SpinEdit_la", "SpinEdit_k"}},
        {"working time entered, defects as one value, quantities skipped",
         [](TKP &K) {
             // Mode 1 means the working time is entered (SpinEdit_cp), and KBR mode 1 means the
             // defects are a single value (SpinEdit_braki) with no defects page. The pomin_ flags
             // hide the pieces, la and lpz boxes.
             K.KSTOP.mode = 1;
             K.KBR.mode = 1;
             K.KSTOP.pomin_iw = K.KSTOP.pomin_la = K.KSTOP.pomin_lpz = true;
         },
         {true, false, true, true}, {"SpinEdit_cp", "SpinEdit_braki"}},
        {"the rest of the shift, cycle time and multiplicity fixed",
         [](TKP &K) {
             // In mode 2 the working time is the rest of the shift, so no time box is shown. With
             // both user_ flags off, the cycle time and multiplicity boxes are hidden. KBR mode 2
             // leaves no defect input at all.
             K.KSTOP.mode = 2;
             K.KSTOP.user_cc = K.KSTOP.user_k = false;
             K.KBR.mode = 2;
         },
         {true, false, true, true}, {"SpinEdit_iw", "SpinEdit_lpz", "SpinEdit_la"}},
        {"everything off",
         [](TKP &K) {
             // The description page is the only one that no setting hides; it is checked visible
             // in every case.
             K.KSTOP.not_use = true;
             K.KBR.mode = 2;
             K.KSO.not_use = true;
             K.TPM.not_use = true;
         },
         {false, false, false, false}, {}},
    };
    // The boxes are checked in this order, so each case's expected list keeps it.
    const QStringList boxes = {"SpinEdit_iw", "SpinEdit_cp", "SpinEdit_braki", "AdvSpinEdit1",
                               "SpinEdit_lpz", "SpinEdit_la", "SpinEdit_k"};
    // Each case starts again from the fixture's template, since set() changes kk.K in place. Only
    // kk.K changes; the workstation row still holds the fixture's template.
    const TKP base = kk.K;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        kk.K = base;
        c.set(kk.K);
        TKarta_VEdytor &e = open(0);
        EXPECT_EQ(tab(e.AdvTabSheet2), c.pages[0]);
        EXPECT_EQ(tab(e.AdvTabSheet1), c.pages[1]);
        EXPECT_EQ(tab(e.AdvTabSheet3), c.pages[2]);
        EXPECT_EQ(tab(e.AdvTabSheet4), c.pages[3]);
        EXPECT_TRUE(tab(e.AdvTabSheet5));
        if (c.pages[0]) {
            QStringList shown;
            for (const QString &b : boxes)
                if (!e.findChild<QWidget *>(b)->isHidden())
                    shown << b;
            EXPECT_EQ(shown, c.shown);
            // Four rows for three stop reasons.
            EXPECT_EQ(e.sg_oee->rowCount(), 4);
        } else {
            // Only the description is left: it is the page shown.
            EXPECT_EQ(e.AdvPageControl1->currentWidget(), e.AdvTabSheet5);
        }
        EXPECT_EQ(e.AdvMemo1->toPlainText(), QStringLiteral("Opis dla pracownika"));
    }
    // A new card starts with the workstation's cycle time; the dating reads long.
    kk.K = base;
    TKarta_VEdytor &e = open(0);
    EXPECT_DOUBLE_EQ(e.AdvSpinEdit1->value(), 30.0);
    // Panel3 shows the text after fitting, with its leading space.
    EXPECT_EQ(zephforms::FittedText(e.Panel3), QStringLiteral(" karta kontrolna stanowiska: Tokarka"));
    EXPECT_EQ(e.HTMLabel1->text(), kk.DT.asHTMLStringLong());
    EXPECT_EQ(e.MultiEdit1->vString(), QStringLiteral("Nowak Piotr"));
    EXPECT_EQ(e.MultiEdit2->text(), QStringLiteral("Karta realizowana"));
    EXPECT_EQ(e.sg_kb->rowCount(), 3);
    EXPECT_EQ(e.sg_so->rowCount(), 3);
    EXPECT_EQ(e.sg_tpm1->rowCount(), 3);
    // No box appears for an item without a name, as in group 1's second item.
    EXPECT_EQ(e.sg_tpm1->item(2, 2), nullptr) << "no box for an item without a name";
    EXPECT_NE(e.sg_tpm2->item(2, 2), nullptr);
    Shoot(&e, QStringLiteral("cards_kartavedytor"));
}

TEST_F(CardEditor, TypingShowsTheSummaryAndOkStoresTheCardWithItsEvent)
{
    TKarta_VEdytor &e = open(0);
    // Column 3 of rows 1 and 2 holds the minutes of the first two reasons.
    type(e.sg_oee, 1, 3, 30);
    type(e.sg_oee, 2, 3, 20);
    // 50 minutes of reasons in a shift of 8 h × 60 = 480 min. With no working time yet, 480 − 50 −
    // 0 = 430 minutes are left unmarked.
    EXPECT_EQ(e.Panel_w->text(),
              QStringLiteral("  Suma czasów przyczyn : 50 min.  czas pracy: 0 min.    suma:50 z 480 min.   czas "
                             "nioznaczony: 430"));
    // 600 pieces at 4 a cycle is 150 cycles. At 30 s each that is 4500 s, or 75 min of work.
    e.SpinEdit_k->setValue(4);
    e.SpinEdit_iw->setValue(600);  // 600 pieces, 4 a cycle: 150 cycles of 30 s
    EXPECT_TRUE(e.Panel_w->text().contains(QStringLiteral("czas pracy: 75 min.")));
    EXPECT_TRUE(e.changed);

    // Defects: over the limit red, at it green; the sum column.
    type(e.sg_kb, 1, 2, 11);
    // 11 is over the alert of 10, so the cell turns red; at exactly 10 it is green.
    EXPECT_EQ(e.sg_kb->item(1, 2)->background().color(), QColor(0xFF, 0x9F, 0x9F));
    type(e.sg_kb, 1, 2, 10);
    EXPECT_EQ(e.sg_kb->item(1, 2)->background().color(), QColor(0xA7, 0xFC, 0xBE));
    // The split count 3 beside the 10 gives 13 in the sum column. These are stored as kb1 = 10,
    // kbn1 = 3 and braki = 13.
    type(e.sg_kb, 1, 5, 3);
    EXPECT_EQ(cell(e.sg_kb, 1, 8), 13);
    // A mark: one box of the row ticked, the number beside.
    e.sg_so->item(2, 6)->setCheckState(Qt::Checked);
    e.sg_so->item(2, 4)->setCheckState(Qt::Checked);
    EXPECT_EQ(cell(e.sg_so, 2, 9), 2);
    int ticked = 0;
    for (int c = 2; c <= 7; ++c)
        ticked += e.sg_so->item(2, c)->checkState() == Qt::Checked ? 1 : 0;
    EXPECT_EQ(ticked, 1);
    // This ticks item 2 of the second group (stored lkb2 = 1), while lka1 stays 0.
    e.sg_tpm2->item(2, 2)->setCheckState(Qt::Checked);
    // The state switch turns "realizowana" into "gotowa". The card is stored with status 1 and the
    // event text says "Gotowa".
    e.PrzelaczStan();
    EXPECT_EQ(e.MultiEdit2->text(), QStringLiteral("Karta gotowa"));

    // XiButton1 is OK. A successful store hides the form, sets Tag to 10 and gives the new card's
    // id in id_out.
    formstest::Click(&e, "XiButton1");
    EXPECT_FALSE(e.isVisible());
    EXPECT_EQ(e.Tag, 10);
    ASSERT_GT(e.id_out, 0);
    EXPECT_EQ(row(e.id_out, "id_sr || '|' || rok || '-' || mc || '-' || dz || '/' || zr || '|' || status || '|' || "
                            "id_u || '|' || ok"),
              QString("%1|2026-3-9/1|1|7|0").arg(kk.CS.id));
    // The expected stored row: t1..t3 are 30,20,0; the class sums tpp, tpnp and tawaria come out
    // the same; iw is 600, tpracy 75 and cc 30. The defect and mark values are as typed above,
    // with a multiplicity of 4.
    EXPECT_EQ(row(e.id_out, "t1 || ',' || t2 || ',' || t3 || '|' || tpp || ',' || tpnp || ',' || tawaria || '|' || iw "
                            "|| '|' || tpracy || '|' || cc || '|' || kb1 || ',' || kbn1 || '|' || braki || '|' || so2 "
                            "|| '|' || lkb2 || ',' || lka1 || '|' || krotnosc"),
              QStringLiteral("30,20,0|30,20,0|600|75|30.00000000000000|10,3|13|2|1,0|4"));
    EXPECT_EQ(events(), QStringList{QString("0|%1|%2|7|Dodano nową kartę  stan: \"Gotowa\"").arg(e.id_out).arg(kk.CS.id)});
    // A clean store shows no dialog at all.
    EXPECT_TRUE(dlg->calls.isEmpty()) << dlg->calls.join('\n').toStdString();
}

TEST_F(CardEditor, CalculatorAndThePersonWhoFilledTheCardIn)
{
    TKarta_VEdytor &e = open(0);
    // The calculator answers are used in turn: 0.0, then 45.5, then 46.5.
    dlg->answers = {0.0, 45.5, 46.5};
    e.OeeCalc(1);
    // A result of 0 leaves the cell alone, and the form does not count as changed.
    EXPECT_EQ(cell(e.sg_oee, 1, 3), 0) << "0 changes nothing";
    EXPECT_FALSE(e.changed);
    e.OeeCalc(1);
    // 45.5 rounds half to even, giving 46. The summary line follows at once.
    EXPECT_EQ(cell(e.sg_oee, 1, 3), 46) << "rounded, halves to even";
    EXPECT_TRUE(e.Panel_w->text().startsWith(QStringLiteral("  Suma czasów przyczyn : 46 min.")));
    // The next answer, 46.5, also rounds to the even 46. The sum column 8 follows the cell it
    // lands in.
    e.KbCalc(2, 6);
    EXPECT_EQ(cell(e.sg_kb, 2, 5), 46);
    EXPECT_EQ(cell(e.sg_kb, 2, 8), 46);
    EXPECT_TRUE(dlg->calls.first().startsWith("MiniCalc: Czas"));
    EXPECT_TRUE(dlg->calls.last().startsWith("MiniCalc: Braki"));

    // An empty answer is a cancelled pick, so the name shown stays.
    dlg->answers = {QVariant()};
    e.WybierzUzytkownika();
    EXPECT_EQ(e.MultiEdit1->vString(), QStringLiteral("Nowak Piotr")) << "cancelled: kept";
    // The picked row gives the id and "surname first-name". The id, 12, goes into the card's
    // values as id_u.
    dlg->answers = {QVariantList{12, "Zielińska", "Joanna", ""}};
    e.WybierzUzytkownika();
    EXPECT_TRUE(dlg->calls.last().startsWith("UserPick: Kartę wypełnił"));
    EXPECT_EQ(e.MultiEdit1->vString(), QStringLiteral("Zielińska Joanna"));
    EXPECT_EQ(e.Wartosci().id_u, 12);
}

TEST_F(CardEditor, NoNegativeValueGetsInNorPastTheStoringRoutine)
{
    TKarta_VEdytor &e = open(0);
    type(e.sg_oee, 2, 3, 10);
    // 10 - 25 in the calculator: refused with a message, the cell keeps 10.
    dlg->answers = {-15.0, 1e9};
    e.OeeCalc(2);
    EXPECT_EQ(cell(e.sg_oee, 2, 3), 10);
    EXPECT_EQ(dlg->calls.last(), QStringLiteral("OK_Stop: Wynik kalkulatora (-15) nie został wpisany: czas postoju nie "
                                                "może być ujemny."));
    // 1000000000 is above the cap of 99999999, so the cell keeps 0 and the refusal names the
    // value.
    e.KbCalc(1, 3);
    EXPECT_EQ(cell(e.sg_kb, 1, 2), 0);
    EXPECT_EQ(dlg->calls.last(), QStringLiteral("OK_Stop: Wynik kalkulatora (1000000000) nie został wpisany: liczba "
                                                "braków nie może być większa niż 99999999."));

    // The storing routine the editor and the card import share refuses one
    // whatever reached it, naming it; nothing is written.
    TKartaWartosci w = e.Wartosci();
    // Negative values are put straight into the values, past the editor's own checks.
    w.minutyPostojow[2] = -15;
    w.kb[1] = -2;
    TFibUnitOfWork uow(*f.db);
    // ZapiszNowa throws a Check error that names each negative value by its template name.
    // Reaching the next line means it stored the card.
    try {
        kartawartosci::ZapiszNowa(uow, kk, w, 7);
        ADD_FAILURE() << "stored";
    } catch (const EFibError &err) {
        EXPECT_EQ(err.Kind, TFibErrorKind::Check);
        EXPECT_EQ(err.Message.toStdString(), QStringLiteral("Karta ma wartości ujemne (czas postoju „Brak materiału”: -15 min; braki "
                                              "„Rysy”: -2); czas, ilość, braki ani czas cyklu nie mogą być ujemne. "
                                              "Karty nie zapisano.")
                                               .toStdString());
    }
    // Nothing may be left from the failed attempt; the count shows no card.
    uow.Rollback();
    EXPECT_EQ(testdb::Scalar(*f.db, "select count(*) from karty").toInt(), 0);
    // Past the routine the database itself refuses it.
    EXPECT_THROW(testdb::Exec(*f.db, "insert into karty (id_sr, rok, mc, dz, zr, tu) values (:s, 2026, 1, 1, 1, -1)",
                              {kk.CS.id}),
                 EFibError);
}

TEST_F(CardEditor, ShiftOverrunIsRedAndTheApprovalRemarksShowWhileTyping)
{
    // The check before approval, as the program passes it in.
    int asked = 0;
    // The fifth constructor argument is the check made before approval. Here it gives one remark
    // whenever the first reason's minutes exceed 480. The counter shows the editor calls it while
    // typing, not only when storing.
    form = std::make_unique<TKarta_VEdytor>(k, kk, 0, 0, nullptr, [&](TKK &, const TKartaWartosci &w) {
        ++asked;
        return w.minutyPostojow[1] > 480 ? QStringList{QStringLiteral("Czas oznaczony przekracza czas zmiany.")} : QStringList();
    });
    form->show();
    TKarta_VEdytor &e = *form;
    EXPECT_FALSE(e.Label_uwagi->isVisible());
    // 662 − 480 = 182 minutes over the shift.
    type(e.sg_oee, 1, 3, 662);  // 182 minutes over an 8-hour shift
    EXPECT_TRUE(e.Panel_w->text().endsWith(QStringLiteral("czas zmiany przekroczony o: 182")));
    EXPECT_TRUE(e.Panel_w->styleSheet().contains(QStringLiteral("#FF6060")));
    EXPECT_TRUE(e.Label_uwagi->isVisible());
    EXPECT_EQ(e.Label_uwagi->text(), QStringLiteral("Czas oznaczony przekracza czas zmiany."));
    EXPECT_GT(asked, 0);
    // Back within the shift, the red and the remark both go away.
    type(e.sg_oee, 1, 3, 30);
    EXPECT_FALSE(e.Panel_w->styleSheet().contains(QStringLiteral("#FF6060")));
    EXPECT_FALSE(e.Label_uwagi->isVisible());
}

TEST_F(CardEditor, EnterInAFieldGoesToTheNextOnlyOkOrCtrlEnterStores)
{
    TKarta_VEdytor &e = open(0);
    type(e.sg_oee, 1, 3, 30);
    // Return in any of these boxes moves the focus on without storing. The card count afterwards
    // confirms nothing was written.
    for (QWidget *box : std::initializer_list<QWidget *>{e.SpinEdit_lpz, e.SpinEdit_la, e.SpinEdit_iw, e.AdvSpinEdit1}) {
        box->setFocus();
        QTest::keyClick(box, Qt::Key_Return);
        EXPECT_TRUE(e.isVisible()) << box->objectName().toStdString();
        EXPECT_NE(QApplication::focusWidget(), box) << box->objectName().toStdString();
    }
    EXPECT_EQ(testdb::Scalar(*f.db, "select count(*) from karty").toInt(), 0);
    e.SpinEdit_lpz->setFocus();
    // Ctrl+Return stores and closes, as OK does.
    QTest::keyClick(e.SpinEdit_lpz, Qt::Key_Return, Qt::ControlModifier);
    EXPECT_FALSE(e.isVisible());
    EXPECT_GT(e.id_out, 0);
}

TEST_F(CardEditor, EditingAStoredCardKeepsWhatWasNotTouched)
{
    // The card is stored by the same routine the editor uses, but outside it. Its events are then
    // cleared, so only the edit's own event is counted.
    TKartaWartosci w;
    w.id_u = 7;
    w.minutyPostojow[3] = 25;
    w.cc = 12.5;
    w.krotnosc = 3;
    w.iw = 100;
    w.so[1] = 5;
    int id = 0;
    {
        TFibUnitOfWork uow(*f.db);
        id = kartawartosci::ZapiszNowa(uow, kk, w, 7);
        uow.Commit();
    }
    testdb::Exec(*f.db, "delete from kev");
    // The row is read back as editor values, so it can be compared whole with what was there
    // before.
    const auto read = [&] {
        TFibTransaction tr(f.db.get(), TFibTrKind::Read);
        return kartawartosci::ZKarty(cardstore::ReadKarta(tr, id));
    };
    const TKartaWartosci before = read();
    // The dating is cleared so that opening the card must fill it in from the card itself.
    kk.DT = TDatowanie();
    TKarta_VEdytor &e = open(1, id);
    EXPECT_DOUBLE_EQ(e.AdvSpinEdit1->value(), 12.5) << "the card's own cycle time, not the workstation's";
    EXPECT_EQ(e.SpinEdit_k->value(), 3);
    EXPECT_EQ(cell(e.sg_oee, 3, 3), 25);
    EXPECT_EQ(kk.DT.asString(), QStringLiteral("Rok: 2026   Miesiąc: 3   Dzień :9   Zmiana: 1"));
    // Loading a stored card does not count as a change.
    EXPECT_FALSE(e.changed);
    // OK with nothing touched writes the same values back. It adds one event of type 1, with the
    // card's state "Realizowana".
    formstest::Click(&e, "XiButton1");
    EXPECT_EQ(e.id_out, id);
    EXPECT_EQ(read(), before);
    EXPECT_EQ(events(), QStringList{QString("1|%1|%2|7|Edycja karty  stan: \"Realizowana\"").arg(id).arg(kk.CS.id)});
}

TEST_F(CardEditor, ClosingWithChangesAsksAndTheCancelButtonDoesNot)
{
    TKarta_VEdytor &e = open(0);
    type(e.sg_oee, 1, 3, 5);
    // No to the question keeps the editor open; reject() goes through the same question as
    // closing.
    dlg->answers = {false};
    static_cast<QDialog &>(e).reject();
    EXPECT_TRUE(e.isVisible());
    EXPECT_EQ(dlg->calls, QStringList{"YesNo: Nie zatwierdzono zmian<br>Zamknąć okno edytora ?"});
    // Yes lets the close go through.
    dlg->answers = {true};
    e.close();
    EXPECT_FALSE(e.isVisible());

    TKarta_VEdytor &g = open(0);
    type(g.sg_oee, 1, 3, 5);
    dlg->calls.clear();
    // XiButton2 is Cancel. It closes without asking, even with changes, and stores nothing.
    formstest::Click(&g, "XiButton2");
    EXPECT_FALSE(g.isVisible());
    EXPECT_TRUE(dlg->calls.isEmpty());
    EXPECT_EQ(g.id_out, 0);
    EXPECT_EQ(testdb::Scalar(*f.db, "select count(*) from karty").toInt(), 0);
}

TEST_F(CardEditor, PreviewStoresNothing)
{
    // Preview mode: the dating line reads "Podgląd karty". OK neither stores nor closes.
    TKarta_VEdytor &e = open(5);
    EXPECT_EQ(e.HTMLabel1->text(), QStringLiteral("Podgląd karty"));
    type(e.sg_oee, 1, 3, 5);
    formstest::Click(&e, "XiButton1");
    EXPECT_TRUE(e.isVisible());
    EXPECT_EQ(testdb::Scalar(*f.db, "select count(*) from karty").toInt(), 0);
}

TEST_F(CardEditor, AFailedStoreKeepsTheFormAndEverythingTyped)
{
    // The dating taken meanwhile by another station.
    TKarta_VEdytor &e = open(0);
    type(e.sg_oee, 1, 3, 42);
    // Another station takes the same workstation and dating, so storing is refused with the dating
    // written out in full.
    testdb::Exec(*f.db, "insert into karty (id_sr, rok, mc, dz, zr) values (:s, 2026, 3, 9, 1)", {kk.CS.id});
    formstest::Click(&e, "XiButton1");
    EXPECT_TRUE(e.isVisible());
    EXPECT_EQ(dlg->calls, QStringList{"OK_Stop: " + TKarta_VEdytor::DatowanieZajeteText("2026-03-09, zmiana 1")});
    EXPECT_EQ(cell(e.sg_oee, 1, 3), 42);
    EXPECT_EQ(e.id_out, 0);
    EXPECT_TRUE(events().isEmpty());

    // The database gone: its error report, the form stays.
    testdb::Exec(*f.db, "delete from karty");
    dlg->calls.clear();
    k.pFIBDatabase1.Close();
    formstest::Click(&e, "XiButton1");
    EXPECT_TRUE(e.isVisible());
    ASSERT_EQ(dlg->calls.size(), 1);
    EXPECT_TRUE(dlg->calls.first().startsWith("DBError: Nie udało się zapisać karty|")) << dlg->calls.first().toStdString();
    EXPECT_EQ(cell(e.sg_oee, 1, 3), 42);
    EXPECT_EQ(testdb::Scalar(*f.db, "select count(*) from karty").toInt(), 0);
}

TEST_F(CardEditor, ACardDeletedOrChangedByAnotherStation)
{
    const auto stored = [&](int t1) {
        TKartaWartosci w;
        w.minutyPostojow[1] = t1;
        TFibUnitOfWork uow(*f.db);
        const int id = kartawartosci::ZapiszNowa(uow, kk, w, 7);
        uow.Commit();
        return id;
    };

    // Gone before it is opened: said, and the editor closes.
    open(1, 999999);
    // The missing-card message and the close only happen once events are processed.
    QCoreApplication::processEvents();
    EXPECT_EQ(dlg->calls, QStringList{"OK_Stop: " + TKarta_VEdytor::KartaUsunietaText()});
    EXPECT_FALSE(form->isVisible());

    // Gone while it is edited: stored again as a new card with its dating, when wanted.
    int id = stored(10);
    TKarta_VEdytor &e = open(1, id);
    type(e.sg_oee, 1, 3, 11);
    testdb::Exec(*f.db, "delete from karty where id = :id", {id});
    dlg->calls.clear();
    dlg->answers = {false};
    formstest::Click(&e, "XiButton1");
    EXPECT_TRUE(e.isVisible());
    ASSERT_EQ(dlg->calls.size(), 1);
    EXPECT_TRUE(dlg->calls.first().contains("2026-03-09, zmiana 1"));
    dlg->answers = {true};
    formstest::Click(&e, "XiButton1");
    EXPECT_FALSE(e.isVisible());
    EXPECT_NE(e.id_out, id);
    // The typed 11 is stored with the card's own day, 9.
    EXPECT_EQ(row(e.id_out, "t1 || '|' || dz"), QStringLiteral("11|9"));

    // Changed by another station since it was opened: asked, with who and when.
    testdb::Exec(*f.db, "delete from karty");
    id = stored(20);
    TKarta_VEdytor &g = open(1, id);
    type(g.sg_oee, 1, 3, 21);
    // Another station changes t1, and an event of type 1 for that card records the user and time.
    // The question quotes both.
    testdb::Exec(*f.db, "update karty set t1 = 99 where id = :id", {id});
    const int other = testdb::Scalar(*f.db, "insert into zeph_users (nazwisko, imie) values ('Kowalska', 'Anna') "
                                            "returning id")
                          .toInt();
    const QDateTime when = QDateTime(QDate::currentDate().addDays(1), QTime(6, 5, 4));
    testdb::Exec(*f.db, "insert into kev (czas, typ, id_kk, id_user, ev) values (:c, 1, :k, :u, 'x')",
                 {when, id, other});
    dlg->calls.clear();
    dlg->answers = {false};
    formstest::Click(&g, "XiButton1");
    EXPECT_TRUE(g.isVisible());
    ASSERT_EQ(dlg->calls.size(), 1);
    EXPECT_TRUE(dlg->calls.first().startsWith("YesNo: Karta została zmieniona na innym stanowisku od chwili jej "
                                              "otwarcia (Kowalska Anna, "
                                              + Tmytime::DateTimeStr(when) + ")."))
        << dlg->calls.first().toStdString();
    // Answering No writes nothing, so the other station's 99 stays.
    EXPECT_EQ(row(id, "t1"), QStringLiteral("99"));
    dlg->answers = {true};
    formstest::Click(&g, "XiButton1");
    EXPECT_FALSE(g.isVisible());
    // The second OK, answered Yes, stores over the other station's 99.
    EXPECT_EQ(row(id, "t1"), QStringLiteral("21"));

    // Approved on another station since it was opened: asked too (the
    // approver has not seen the values typed here).
    testdb::Exec(*f.db, "delete from karty");
    id = stored(25);
    TKarta_VEdytor &a = open(1, id);
    type(a.sg_oee, 1, 3, 26);
    // An approval alone counts as a change too. Storing over it afterwards keeps ok = 1.
    testdb::Exec(*f.db, "update karty set ok = 1 where id = :id", {id});
    dlg->calls.clear();
    dlg->answers = {false};
    formstest::Click(&a, "XiButton1");
    EXPECT_TRUE(a.isVisible());
    ASSERT_EQ(dlg->calls.size(), 1);
    EXPECT_TRUE(dlg->calls.first().startsWith("YesNo: Karta została zmieniona na innym stanowisku od chwili jej "
                                              "otwarcia"))
        << dlg->calls.first().toStdString();
    EXPECT_EQ(row(id, "t1"), QStringLiteral("25"));
    dlg->answers = {true};
    formstest::Click(&a, "XiButton1");
    EXPECT_FALSE(a.isVisible());
    EXPECT_EQ(row(id, "t1 || '|' || ok"), QStringLiteral("26|1"));

    // The workstation's template changed on another station since the card
    // was opened (a stop class, the shift count): not stored by the old one.
    for (const bool newCard : {false, true}) {
        SCOPED_TRACE(newCard ? "new card" : "stored card");
        testdb::Exec(*f.db, "delete from karty");
        id = stored(40);
        TKarta_VEdytor &t = newCard ? open(0) : open(1, id);
        // For a new card the stored one is removed, so its dating is free and only the template
        // change can stop the store.
        if (newCard)
            testdb::Exec(*f.db, "delete from karty");
        type(t.sg_oee, 1, 3, 41);
        TKP changedK = kk.K;
        // Class 1 and 2 are swapped for the first reason, and the shift count is set to 1.
        changedK.KSTOP.ppostoju[1].klasa = std::uint8_t(changedK.KSTOP.ppostoju[1].klasa == 1 ? 2 : 1);
        changedK.IleZmian = 1;
        testdb::Exec(*f.db, "update stanowiska set karta = :k where id = :id", {changedK.ToBytes(), kk.CS.id});
        dlg->calls.clear();
        formstest::Click(&t, "XiButton1");
        EXPECT_TRUE(t.isVisible());
        ASSERT_EQ(dlg->calls.size(), 1);
        EXPECT_TRUE(dlg->calls[0].startsWith("OK_Stop: Wzór karty stanowiska <b>Tokarka</b> został zmieniony na innym "
                                             "komputerze od chwili otwarcia karty"))
            << dlg->calls[0].toStdString();
        EXPECT_EQ(cell(t.sg_oee, 1, 3), 41);
        EXPECT_EQ(testdb::Scalar(*f.db, "select count(*) from karty where t1 = 41").toInt(), 0);
        // The original template is put back for the next pass.
        testdb::Exec(*f.db, "update stanowiska set karta = :k where id = :id", {kk.K.ToBytes(), kk.CS.id});
    }

    // Gone with its workstation: not stored again (nobody would ever see
    // it), said, and the typed values stay in the form.
    testdb::Exec(*f.db, "delete from karty");
    id = stored(30);
    TKarta_VEdytor &h = open(1, id);
    type(h.sg_oee, 1, 3, 31);
    // Both the card and its workstation are gone. The first dialog asks whether to store again,
    // and the Yes answer leads to a second one, the database error that names the deleted
    // workstation.
    testdb::Exec(*f.db, "delete from karty where id = :id", {id});
    testdb::Exec(*f.db, "delete from stanowiska where id = :s", {kk.CS.id});
    dlg->calls.clear();
    dlg->answers = {true};
    formstest::Click(&h, "XiButton1");
    EXPECT_TRUE(h.isVisible());
    ASSERT_EQ(dlg->calls.size(), 2);
    EXPECT_TRUE(dlg->calls[1].startsWith("DBError: Nie udało się zapisać karty|")) << dlg->calls[1].toStdString();
    EXPECT_TRUE(dlg->calls[1].contains(kartawartosci::StanowiskoUsunieteText())) << dlg->calls[1].toStdString();
    EXPECT_EQ(cell(h.sg_oee, 1, 3), 31);
    EXPECT_EQ(testdb::Scalar(*f.db, "select count(*) from karty").toInt(), 0);
}

// A workstation or a user of a 200-character name does not make the editor
// wider than a 1024 × 768 screen: "OK", "Anuluj" and "kartę wypełnił" stay on it.
TEST_F(CardEditor, ALongNameDoesNotWidenTheEditorPastTheScreen)
{
    // The 200-character name goes both to the workstation and to the logged-in user.
    kk.CS.nazwa = screenfit::LongName();
    k.Usr.CU.user2 = screenfit::LongName();
    TKarta_VEdytor &e = open(0);
    screenfit::ExpectFits(&e);
    // Panel3 may show the name cut short, but its tooltip holds the whole of it.
    EXPECT_TRUE(e.Panel3->toolTip().contains(kk.CS.nazwa));  // the whole name on a hint
}
