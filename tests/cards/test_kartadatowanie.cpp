// The new-card and dating-correction forms and the short-list picker,
// driven through their controls on this run's database.
#include "app/polaczenia.h"
#include "cards/kartawartosci.h"
#include "cards/kdb.h"
#include "cards/tkk.h"
#include "cards/ui/kartadatowanie.h"
#include "cards/ui/listasl.h"
#include "services/config/xdorskplus.h"
#include "services/formstest.h"
#include "services/richlabel/richtext.h"
#include "services/ui/richlabel.h"
#include "services/utils/win1250.h"
#include "support/testdb.h"
#include "support/gallery.h"

#include <QCalendarWidget>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QSpinBox>
#include <QTest>
#include <gtest/gtest.h>

using formstest::Click;
using formstest::Find;

namespace {

// This is the facade call for a taken dating, compared whole: kind, colon, message.
const QString kTaken = QStringLiteral("OK_Note: Karta dla wybranej daty i zmiany jest już w systemie");

// The data module on this run's database, a scripted facade, the program's
// permissions (nobody logged in: every restriction holds) and workstation 4.
class Dating : public ::testing::Test {
protected:
    // Events are emptied before cards, so each test sees only the cards that card() makes.
    Dating()
    {
        auto d = std::make_unique<TScriptedDialog>();
        dlg = d.get();
        X.SetDialog(std::move(d));
        PolaczModulDanych(X, k);
        testdb::Open(k.pFIBDatabase1);
        X.CFG.DB.TOOLIBQ = &k.pFIBQueryP1;
        k.RegisterUserModule();
        kk.CS.id = 4;
        testdb::Exec(*f.db, "delete from kev");
        testdb::Exec(*f.db, "delete from karty");
    }

    // testdb::Workstation is called for the station first. The bare card's id then comes back
    // through the insert's RETURNING clause.
    int card(int station, int rok, int mc, int dz, int zr)
    {
        testdb::Workstation(*f.db, station);
        return testdb::Scalar(*f.db,
                              "insert into karty (id_sr, rok, mc, dz, zr) values (:s, :r, :m, :d, :z) returning id",
                              {station, rok, mc, dz, zr})
            .toInt();
    }
    // The dating is given unpadded as year-month-day/shift, for example 2025-5-10/1, the form the
    // expectations use.
    QString dating(int id)
    {
        return testdb::Scalar(*f.db,
                              "select rok || '-' || mc || '-' || dz || '/' || zr from karty where id = :id", {id})
            .toString();
    }

    DbFixture f;
    TXDorskPlus X;
    TScriptedDialog *dlg = nullptr;
    TK_DB k{X.CFG, X.DBTools, f.fib};
    TKK kk;
};

}  // namespace

// Permission 3 is uprawnienia[3]. When it is restricted, the calendar allows only today plus or
// minus one day. The form is given 2 shifts, which shows as "z 2" and caps the shift box at 2.
TEST_F(Dating, NewCardStartsOnTodayAndLimitsTheDateWithPermissionThree)
{
    const QDate today = QDate::currentDate();
    for (bool restricted : {true, false}) {
        k.Usr.CU.uprawnienia[3] = restricted;
        TKarta_Nowa form(k, kk, 2, nullptr);
        form.show();
        EXPECT_EQ(form.windowTitle(), "Nowa karta");
        EXPECT_EQ(Find<QLabel>(&form, "Label1")->text(), " Zmiana");
        EXPECT_EQ(Find<QLabel>(&form, "Label2")->text(), "z 2");
        auto *shift = Find<QSpinBox>(&form, "SpinEdit1");
        EXPECT_EQ(shift->minimum(), 1);
        EXPECT_EQ(shift->maximum(), 2);
        auto *cal = Find<QCalendarWidget>(&form, "AdvSmoothCalendar1");
        EXPECT_EQ(cal->selectedDate(), today);
        EXPECT_EQ(cal->minimumDate() == today.addDays(-1), restricted);
        EXPECT_EQ(cal->maximumDate() == today.addDays(1), restricted);
        // Five days back lies outside the restricted range, so the calendar keeps a date inside
        // it. Unrestricted, it takes the date.
        cal->setSelectedDate(today.addDays(-5));
        if (restricted)
            EXPECT_TRUE(cal->selectedDate() >= today.addDays(-1) && cal->selectedDate() <= today.addDays(1));
        else
            EXPECT_EQ(cal->selectedDate(), today.addDays(-5));

        // Every change goes into the dating and the long text.
        shift->setValue(2);
        // Changing the shift writes the calendar date and the shift into kk.DT.
        EXPECT_EQ(QDate(kk.DT.rok, kk.DT.miesiac, kk.DT.dzien), cal->selectedDate());
        EXPECT_EQ(kk.DT.zmiana, 2);
        EXPECT_EQ(Find<TRichLabel>(&form, "HTMLabel1")->text(), kk.DT.asHTMLStringLong());
        if (!restricted)
            Shoot(&form, QStringLiteral("cards_nowa"));
    }
}

TEST_F(Dating, NewCardRefusesATakenDatingAndAcceptsAFreeOne)
{
    const QDate today = QDate::currentDate();
    // Today's shift 1 is taken on workstation 4. Shift 2 is taken only on 5, so it is free for 4.
    card(4, today.year(), today.month(), today.day(), 1);
    card(5, today.year(), today.month(), today.day(), 2);  // another workstation

    TKarta_Nowa form(k, kk, 3, nullptr);
    form.show();
    struct Step {
        int shift;
        QStringList calls;
        bool open;
    } steps[] = {{1, {kTaken}, true}, {2, {}, false}};
    for (const Step &s : steps) {
        dlg->calls.clear();
        Find<QSpinBox>(&form, "SpinEdit1")->setValue(s.shift);
        Click(&form, "XiButton1");
        EXPECT_EQ(dlg->calls, s.calls) << s.shift;
        EXPECT_EQ(form.isVisible(), s.open) << s.shift;
    }
    // Tag 10 marks acceptance. The new-card form only picks a dating into kk.DT, so no row is
    // written.
    EXPECT_EQ(form.Tag, 10);
    EXPECT_EQ(QDate(kk.DT.rok, kk.DT.miesiac, kk.DT.dzien), today);
    EXPECT_EQ(kk.DT.zmiana, 2);
    EXPECT_EQ(testdb::Scalar(*f.db, "select count(*) from karty").toInt(), 2) << "nothing written";

    TKarta_Nowa cancelled(k, kk, 3, nullptr);
    cancelled.show();
    Click(&cancelled, "XiButton2");
    // Cancel leaves Tag at 0 and closes the form.
    EXPECT_EQ(cancelled.Tag, 0);
    EXPECT_FALSE(cancelled.isVisible());
}

TEST(DatingCheck, RealCalendarDateAndShiftInRange)
{
    struct Case {
        int rok, mc, dz, zr, ilez;
        bool ok;
    } cases[] = {
        {2024, 2, 29, 1, 3, true},  {2025, 2, 29, 1, 3, false}, {2025, 4, 31, 1, 3, false},
        {2025, 0, 10, 1, 3, false}, {2025, 5, 0, 1, 3, false},  {0, 5, 10, 1, 3, false},
        {2025, 5, 10, 0, 3, false}, {2025, 5, 10, 3, 2, false}, {2025, 12, 31, 2, 2, true},
    };
    // An empty text means valid. 29 February is valid in 2024 but not in 2025, and a shift must
    // lie in 1..ilez, so shift 3 of 2 fails while 2 of 2 passes.
    for (const Case &c : cases)
        EXPECT_EQ(KartaDatowanieBlad(c.rok, c.mc, c.dz, c.zr, c.ilez).isEmpty(), c.ok)
            << c.rok << "-" << c.mc << "-" << c.dz << "/" << c.zr << " of " << c.ilez;
}

TEST_F(Dating, CorrectionRefusesTakenAndImpossibleDatings)
{
    // id is the card being corrected. 2025-5-11/2 is taken on 4, while the card on 7 holds a
    // dating that is free on 4.
    const int id = card(4, 2025, 5, 10, 1);
    card(4, 2025, 5, 11, 2);
    const int elsewhere = card(7, 2025, 6, 1, 1);
    Q_UNUSED(elsewhere);

    struct Case {
        const char *name;
        int rok, mc, dz, zr;
        const char *call;  // the message, a prefix of it
    } cases[] = {
        {"own dating", 2025, 5, 10, 1, "OK_Note: Karta dla wybranej daty i zmiany jest już w systemie"},
        {"another card's dating", 2025, 5, 11, 2, "OK_Note: Karta dla wybranej daty i zmiany jest już w systemie"},
        {"30 February", 2025, 2, 30, 1, "OK_Stop: Datowanie <b>2025-02-30</b> nie jest prawidłową datą kalendarzową."},
        {"month 0", 2025, 0, 10, 1, "OK_Stop: Datowanie <b>2025-00-10</b>"},
        {"day 0", 2025, 5, 0, 1, "OK_Stop: Datowanie <b>2025-05-00</b>"},
        {"year 0", 0, 5, 10, 1, "OK_Stop: Datowanie <b>0-05-10</b>"},
        {"shift 0", 2025, 5, 12, 0, "OK_Stop: Zmiana <b>0</b> jest nieprawidłowa."},
    };
    TKarta_KDatowania form(k, kk, id, 2, nullptr);
    form.show();
    EXPECT_EQ(form.windowTitle(), "Korekta datowania karety");
    EXPECT_EQ(Find<QSpinBox>(&form, "SpinEdit4")->maximum(), 2);
    const QList<QSpinBox *> boxes = {Find<QSpinBox>(&form, "SpinEdit1"), Find<QSpinBox>(&form, "SpinEdit2"),
                                     Find<QSpinBox>(&form, "SpinEdit3"), Find<QSpinBox>(&form, "SpinEdit4")};
    // The four boxes open on the card's stored dating.
    EXPECT_EQ((QList<int>{boxes[0]->value(), boxes[1]->value(), boxes[2]->value(), boxes[3]->value()}),
              (QList<int>{2025, 5, 10, 1}));
    Shoot(&form, QStringLiteral("cards_kdatowania"));
    // Each case sets all four boxes and presses OK. It must get exactly one message, keep the form
    // open and leave Tag at 0; the card's own dating counts as taken too.
    for (const Case &c : cases) {
        dlg->calls.clear();
        const int v[] = {c.rok, c.mc, c.dz, c.zr};
        for (int i = 0; i < 4; ++i)
            boxes[i]->setValue(v[i]);
        Click(&form, "XiButton1");
        ASSERT_EQ(dlg->calls.size(), 1) << c.name;
        EXPECT_TRUE(dlg->calls[0].startsWith(QString::fromUtf8(c.call))) << c.name << ": " << dlg->calls[0].toStdString();
        EXPECT_TRUE(form.isVisible()) << c.name;
        EXPECT_EQ(form.Tag, 0) << c.name;
    }
    // After every refusal the stored dating is unchanged.
    EXPECT_EQ(dating(id), "2025-5-10/1");

    // The dating of a card on another workstation is free here.
    dlg->calls.clear();
    // 2025-6-1/1 is taken only on workstation 7, so it is accepted and, unlike a new card, written
    // to the card row.
    const int v[] = {2025, 6, 1, 1};
    for (int i = 0; i < 4; ++i)
        boxes[i]->setValue(v[i]);
    Click(&form, "XiButton1");
    EXPECT_EQ(dlg->calls, QStringList());
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(form.Tag, 10);
    EXPECT_EQ(dating(id), "2025-6-1/1");
}

TEST_F(Dating, CorrectionCancelAndADatingTakenOnTheCardsWorkstation)
{
    const int id = card(4, 2025, 5, 10, 1);
    {
        TKarta_KDatowania form(k, kk, id, 3, nullptr);
        form.show();
        Find<QSpinBox>(&form, "SpinEdit3")->setValue(20);
        // Cancel after editing the day writes nothing.
        Click(&form, "XiButton2");
        EXPECT_EQ(form.Tag, 0);
        EXPECT_EQ(dating(id), "2025-5-10/1");
    }
    // The dating is checked on the card's own workstation, whichever the
    // window shows: a dating taken there is said, the form stays.
    const int other = card(9, 2025, 7, 7, 1);
    card(9, 2025, 7, 8, 1);
    TKarta_KDatowania form(k, kk, other, 3, nullptr);
    form.show();
    // The card on 9 is moved to 2025-7-8, which is taken on 9.
    Find<QSpinBox>(&form, "SpinEdit3")->setValue(8);
    Click(&form, "XiButton1");
    EXPECT_EQ(dlg->calls, QStringList{"OK_Note: Karta dla wybranej daty i zmiany jest już w systemie"});
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(form.Tag, 0);
    EXPECT_EQ(dating(other), "2025-7-7/1");
}

// Another station moved or deleted the card while the form was open: said,
// and what that station did is kept.
TEST_F(Dating, CorrectionOfACardMovedOrDeletedOnAnotherStation)
{
    const int id = card(4, 2025, 5, 10, 1);
    TKarta_KDatowania form(k, kk, id, 3, nullptr);
    form.show();
    // This update bypasses the form. The refusal names the dating now stored, 2025-05-14 shift 1,
    // and leaves it in place.
    testdb::Exec(*f.db, "update karty set dz = 14 where id = :id", {id});
    Find<QSpinBox>(&form, "SpinEdit3")->setValue(15);
    Click(&form, "XiButton1");
    ASSERT_EQ(dlg->calls.size(), 1);
    EXPECT_TRUE(dlg->calls[0].startsWith("OK_Stop: Datowanie karty zostało zmienione na innym stanowisku od chwili "
                                         "otwarcia okna: teraz <b>2025-05-14, zmiana 1</b>."))
        << dlg->calls[0].toStdString();
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(form.Tag, 0);
    EXPECT_EQ(dating(id), "2025-5-14/1");

    testdb::Exec(*f.db, "delete from karty where id = :id", {id});
    dlg->calls.clear();
    // A second OK after the card is deleted gives the deleted-card text.
    Click(&form, "XiButton1");
    EXPECT_EQ(dlg->calls, QStringList{"OK_Stop: " + kartawartosci::KartaUsunietaText()});
    EXPECT_EQ(form.Tag, 0);
}

// sn is the picked entry, or empty. Both OK without a selection and cancel after selecting give
// empty.
TEST_F(Dating, ShortListPicker)
{
    struct Case {
        const char *name;
        int row;  // -1: none selected
        const char *action;
        const char *sn;
    } cases[] = {
        {"OK with a selection", 1, "XiButton1", "Awaria prasy"},
        {"OK without a selection", -1, "XiButton1", ""},
        {"double click", 2, "dbl", "Brak zleceń"},
        {"cancel after a selection", 0, "XiButton2", ""},
    };
    const QStringList entries = {"Przezbrojenie", "Awaria prasy", QStringLiteral("Brak zleceń")};
    for (const Case &c : cases) {
        TListaSl f;
        f.SetEntries(entries);
        f.show();
        EXPECT_EQ(f.windowTitle(), "ListaSl");
        auto *list = Find<QListWidget>(&f, "ListBox1");
        if (c.row >= 0)
            list->setCurrentRow(c.row);
        if (c.row == 1)
            Shoot(&f, QStringLiteral("cards_listasl"));
        if (QString(c.action) == "dbl")
            emit list->itemDoubleClicked(list->item(c.row));
        else
            Click(&f, c.action);
        EXPECT_EQ(f.sn, QString::fromUtf8(c.sn)) << c.name;
        EXPECT_FALSE(f.isVisible()) << c.name;
    }

    // Installed as the data module's picker: the entries of list 2.
    testdb::Exec(*f.db, "delete from spl where id = 2");
    // List 2 is replaced with WIN1250 entries separated by CR LF. The picker shows two entries, so
    // the trailing line break adds no empty one.
    testdb::Exec(*f.db, "insert into spl (id, lista) values (2, :l)", {ToWin1250("Pęknięcie\r\nRysa\r\n")});
    InstallListPicker(k);
    // The callback runs when the modal picker opens. It selects the first entry and presses OK, so
    // GetFromSLlist(2) returns that entry.
    formstest::WhenModal([](QDialog *d) {
        auto *list = Find<QListWidget>(d, "ListBox1");
        EXPECT_EQ(list->count(), 2);
        list->setCurrentRow(0);
        Click(d, "XiButton1");
    });
    EXPECT_EQ(k.GetFromSLlist(2), QStringLiteral("Pęknięcie"));
}
