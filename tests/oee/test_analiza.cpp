// The analysis: its texts and the plausibility check as plain functions, and
// the window with its controller on a real database: the card list for the
// filter combinations, the selected card and the summary against the
// aggregation, the debounced reload, the day fields, the rights, the status
// menu and the events.
#include "app/polaczenia.h"
#include "cards/cardrights.h"
#include "cards/kartawartosci.h"
#include "cards/kdb.h"
#include "cards/tkk.h"
#include "framework/ui/veltragrid.h"
#include "framework/dtselect.h"
#include "framework/ui/dtselector.h"
#include "framework/ui/gridmenuitems.h"
#include "oee/analysis/analiza.h"
#include "oee/analysis/analizaokres.h"
#include "oee/analysis/kartauwagi.h"
#include "oee/ui/analizaokno.h"
#include "oee/ui/analizaokresmenu.h"
#include "services/config/zephini.h"
#include "services/config/xdorskplus.h"
#include "services/db/fibdataset.h"
#include "services/formstest.h"
#include "services/ui/richlabel.h"
#include "support/combotest.h"
#include "support/gallery.h"
#include "support/gridmenutest.h"
#include "support/screenfit.h"
#include "support/testdb.h"
#include "users/zephusr.h"

#include <QCheckBox>
#include <QDate>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <QApplication>
#include <gtest/gtest.h>

#include <set>

#include <map>

namespace {

using Cols = std::map<QString, QVariant>;

// One card's figures from column values (missing columns read as 0).
void fill(THD_K &hd, const Cols &cols)
{
    // The same THD_K is refilled for every case below, so it is reset first; otherwise a figure
    // set by one case and left out of the next would still count.
    hd.Reset();
    // The card reader asks for columns by name, and the lambda answers from cols with a
    // case-insensitive match, so a key written as "tpracy" also serves a request for "TPRACY".
    hd.DataFromDS(TCardRow([&](const QString &c) {
        for (const auto &[k, v] : cols)
            if (k.compare(c, Qt::CaseInsensitive) == 0)
                return v;
        // A column not listed in cols reads as 0, so each case only needs to name its non-zero
        // figures.
        return QVariant(0);
    }));
}

TEST(AnalizaTexts, StarsFollowTheScore)
{
    // Any score outside 1..5 gives no stars: 0, 6 and -1 all give an empty string.
    EXPECT_EQ(AnalizaGwiazdki(0), QString());
    EXPECT_EQ(AnalizaGwiazdki(6), QString());
    EXPECT_EQ(AnalizaGwiazdki(-1), QString());
    // A score n gives n image tags, each pointing at picture index n-1: 1 gives one idx:0, 3 gives
    // three idx:2.
    EXPECT_EQ(AnalizaGwiazdki(1), QStringLiteral("<IMG src=\"idx:0\">"));
    EXPECT_EQ(AnalizaGwiazdki(3), QStringLiteral("<IMG src=\"idx:2\"><IMG src=\"idx:2\"><IMG src=\"idx:2\">"));
    EXPECT_EQ(AnalizaGwiazdki(5).count(QStringLiteral("idx:4")), 5);

    // The data object is built with no database (nullptr), on a configuration with one named
    // assessment item at index 1, so the text functions are tested without any query.
    TKK kk;
    kk.K.KSO.names[1] = QStringLiteral("Porządek");
    const TAnalizaFiltr filtr;
    THD_K hd(nullptr, kk, filtr);
    hd.SO_Pozycji = 1;
    hd.SO[1].nazwa = QStringLiteral("Porządek");
    // Averages round half to even; no stars for 0.
    const struct {
        float avg;
        QString shown;
        int stars;
    } cases[] = {{0.0f, "0.0", 0}, {2.5f, "2.5", 2}, {3.5f, "3.5", 4}, {4.4f, "4.4", 4}, {1.0f, "1.0", 1}};
    for (const auto &c : cases) {
        hd.SO[1].srednia = c.avg;
        const QString s = AnalizaSOGrupy(hd);
        // The group text is a bold heading, a rule, the item name, an indent tag of 310, the
        // average to one decimal in bold and two spaces before any stars.
        EXPECT_TRUE(s.startsWith(QStringLiteral("<b>Subiektywna ocena wszystkich kart</b><hr><br>Porządek<ind=\"310\"><b>")
                                 + c.shown + QStringLiteral("</b>  ")))
            << s.toStdString();
        EXPECT_EQ(s.count(QStringLiteral("<IMG")), c.stars) << c.avg;
        if (c.stars > 0) {
            // The star picture follows the star count, so for the 3.5 case with four stars every
            // image is idx:3.
            EXPECT_TRUE(s.contains(QStringLiteral("idx:%1").arg(c.stars - 1)));
        }
    }
    // The single-card text shows the score as a whole number without a decimal, and a score of 0
    // adds no stars.
    hd.SO[1].ocena = 0;
    EXPECT_EQ(AnalizaSOKarty(hd),
              QStringLiteral("<b>Subiektywna ocena wyranej karty</b><hr><br>Porządek<ind=\"310\"><b>0</b>  <br>"));
    // The expected height of the assessment block when one item is configured.
    EXPECT_EQ(AnalizaSOHeight(hd), 56);
}

TEST(AnalizaTexts, PlausibilityFindings)
{
    TKK kk;
    // With BazaH 8 the shift is 480 minutes, the figure the expected messages quote.
    kk.K.BazaH = 8;
    kk.K.KSTOP.ppostoju[1] = {QStringLiteral("Brak zleceń"), 1};
    kk.K.KSTOP.ppostoju[2] = {QStringLiteral("Awaria"), 5};
    kk.K.KSTOP.mode = 1;  // working time entered
    kk.K.KBR.kb[1] = QStringLiteral("Rysy");
    const TAnalizaFiltr filtr;
    // As above, no database is used; each case is loaded through fill and only KartaUwagi's
    // findings are compared.
    THD_K hd(nullptr, kk, filtr);
    const struct {
        const char *what;
        Cols card;
        QStringList expected;
    } cases[] = {
        {"sound card", {{"t1", 60}, {"tpp", 60}, {"tpracy", 400}, {"iw", 800}, {"kb1", 5}}, {}},
        {"marked minutes above the shift",
         {{"t1", 60}, {"t2", 30}, {"tpp", 60}, {"tawaria", 30}, {"tpracy", 420}, {"iw", 900}},
         {"Czas oznaczony (postoje 90 min + czas pracy 420 min = 510 min) przekracza czas zmiany (480 min) o 30 min.",
          "Wykorzystanie 107.69% przekracza 100% (czas pracy 420 min przy czasie dostępnym 390 min)."}},
        {"defects above the quantity", {{"tpracy", 400}, {"iw", 10}, {"kb1", 12}},
         {"Braki (12 szt.) przekraczają ilość wykonaną (10 szt.)."}},
        {"negative working time", {{"tpracy", -15}, {"iw", 0}}, {"Czas pracy jest ujemny (-15 min)."}},
        {"work without a quantity", {{"tpracy", 240}}, {"Brak ilości wykonanej przy czasie pracy 240 min."}},
        {"negative values stored before the database refused them",
         {{"t2", -15}, {"tawaria", -15}, {"tpracy", 400}, {"iw", 800}, {"kb1", -2}, {"la", -1}},
         {"Karta ma wartości ujemne (czas postoju „Awaria”: -15 min; braki „Rysy”: -2; ilość awarii: -1)."}},
    };
    for (const auto &c : cases) {
        fill(hd, c.card);
        // KartaUwagi returns the findings in a fixed order, so the whole list is compared, not
        // just its members.
        EXPECT_EQ(KartaUwagi(hd, kk.K), c.expected) << c.what;
    }
    // A workstation that records no quantity is not asked about the quantity.
    kk.K.KSTOP.pomin_iw = true;
    // Besides the missing quantity, 3 defects against a quantity of 0 are not reported either
    // while pomin_iw is set.
    fill(hd, {{"tpracy", 240}, {"kb1", 3}});
    EXPECT_EQ(KartaUwagi(hd, kk.K), QStringList{});
    // The card value editor asks the same check of what is being typed.
    kk.K.KSTOP.pomin_iw = false;
    TKartaWartosci w;
    // Worked: 500 minutes of stops plus 10 of work is 510, 30 over the 480-minute shift, the same
    // message the stored card gives.
    w.minutyPostojow[1] = 500;
    w.cp = 10;
    w.iw = 5;
    const QStringList typed = KartaUwagiWartosci(kk, w);
    ASSERT_FALSE(typed.isEmpty());
    EXPECT_EQ(typed.first(), QStringLiteral("Czas oznaczony (postoje 500 min + czas pracy 10 min = 510 min) przekracza "
                                            "czas zmiany (480 min) o 30 min."));
    // The question escapes each finding as HTML ("<" becomes "&lt;"), writes it as a "- " line
    // ended by <br> and closes with the question.
    const QString q = KartaUwagiPytanie({QStringLiteral("a < b")});
    EXPECT_TRUE(q.contains(QStringLiteral("- a &lt; b<br>")));
    EXPECT_TRUE(q.endsWith(QStringLiteral("Czy mimo to zatwierdzić kartę ?")));
}

// The selector's ranges as the analysis period and back: a year, a month
// or days of one month are periods, anything else is not; a period shows
// as the item that names it, else as the free range.
TEST(AnalizaOkres, RangesAndPeriods)
{
    // A range starts at midnight of its first day and ends at dtsel::EndOfDay of its last day, as
    // the selector produces them.
    const auto day = [](int y, int m, int d) { return QDateTime(QDate(y, m, d), QTime(0, 0)); };
    const auto end = [](int y, int m, int d) { return dtsel::EndOfDay(QDate(y, m, d)); };
    const struct {
        const char *what;
        QDateTime from, to;
        bool ok;
        int rok, mc, d1, d2;
    } ranges[] = {
        {"a year", day(2026, 1, 1), end(2026, 12, 31), true, 2026, 0, 0, 0},
        {"a month", day(2026, 2, 1), end(2026, 2, 28), true, 2026, 2, 0, 0},
        {"February of a leap year", day(2024, 2, 1), end(2024, 2, 29), true, 2024, 2, 0, 0},
        {"days", day(2026, 3, 5), end(2026, 3, 12), true, 2026, 3, 5, 12},
        {"one day", day(2026, 3, 17), end(2026, 3, 17), true, 2026, 3, 17, 0},
        {"two months", day(2026, 3, 20), end(2026, 4, 2), false, 0, 0, 0, 0},
        {"across the new year", day(2025, 12, 20), end(2026, 1, 5), false, 0, 0, 0, 0},
        {"eleven months", day(2026, 1, 1), end(2026, 11, 30), false, 0, 0, 0, 0},
    };
    for (const auto &r : ranges) {
        TAnalizaFiltr f;
        // zr is set to 2 before the call and expected as 2 afterwards, so converting a range never
        // touches the shift.
        f.zr = 2;
        // A year gives mc 0, a month gives day fields 0, one day gives only dz_od; a range
        // spanning two months, a year boundary or eleven months is refused.
        EXPECT_EQ(AnalizaOkresZakresu(r.from, r.to, f), r.ok) << r.what;
        if (r.ok) {
            EXPECT_EQ(QList<int>({f.rok, f.mc, f.dz_od, f.dz_do, f.zr}), QList<int>({r.rok, r.mc, r.d1, r.d2, 2}))
                << r.what;
        }
    }

    // A fixed today, 17 March 2026, keeps the items that depend on the current date stable.
    const QDate today(2026, 3, 17);
    const struct {
        int rok, mc, d1, d2;
        int item;
        QDateTime from, to;
    } periods[] = {
        {2026, 0, 0, 0, dtsel::kRok, day(2026, 1, 1), end(2026, 12, 31)},
        {2025, 0, 0, 0, dtsel::kMinionyRok, day(2025, 1, 1), end(2025, 12, 31)},
        {2023, 0, 0, 0, dtsel::kOdDo, day(2023, 1, 1), end(2023, 12, 31)},
        {2026, 3, 0, 0, dtsel::kMiesiac, day(2026, 3, 1), end(2026, 3, 31)},
        {2026, 2, 0, 0, dtsel::kStyczen + 1, day(2026, 2, 1), end(2026, 2, 28)},
        {2025, 3, 0, 0, dtsel::kStyczen + 2, day(2025, 3, 1), end(2025, 3, 31)},
        {2026, 3, 0, 12, dtsel::kMiesiac, day(2026, 3, 1), end(2026, 3, 31)},  // day to alone
        {2026, 3, 17, 0, dtsel::kDoba, day(2026, 3, 17), end(2026, 3, 17)},
        {2026, 3, 5, 0, dtsel::kOdDo, day(2026, 3, 5), end(2026, 3, 5)},
        {2026, 3, 5, 12, dtsel::kOdDo, day(2026, 3, 5), end(2026, 3, 12)},
        {2026, 3, 20, 10, -1, {}, {}},
    };
    for (const auto &p : periods) {
        SCOPED_TRACE(QStringLiteral("%1-%2 %3..%4").arg(p.rok).arg(p.mc).arg(p.d1).arg(p.d2).toStdString());
        TAnalizaFiltr f;
        f.rok = std::uint16_t(p.rok);
        f.mc = std::uint16_t(p.mc);
        f.dz_od = std::uint16_t(p.d1);
        f.dz_do = std::uint16_t(p.d2);
        QDateTime from, to;
        // AnalizaZakresOkresu returns the selector item and fills from and to: the current year is
        // kRok, the year before kMinionyRok, an older year only a free range kOdDo, a single day
        // today kDoba, another single day kOdDo.
        EXPECT_EQ(AnalizaZakresOkresu(f, today, from, to), p.item);
        if (p.item < 0)
            continue;
        EXPECT_EQ(from, p.from);
        EXPECT_EQ(to, p.to);
        // The item's range is the same period again.
        TAnalizaFiltr back;
        // Round trip: turning the item's range back into a period must succeed and give the same
        // year and month.
        ASSERT_TRUE(AnalizaOkresZakresu(from, to, back));
        EXPECT_EQ(QList<int>({back.rok, back.mc}), QList<int>({p.rok, p.mc}));
    }
}

// The data module on this run's database, a workstation with three stop
// reasons, a defect category, two assessment items and two check-list items,
// and its cards of 2026.
class Analysis : public ::testing::Test {
protected:
    Analysis()
    {
        // The window's dialogs go to this scripted dialog; the fixture keeps a raw pointer so
        // tests can queue answers and read the calls after X has taken ownership.
        auto d = std::make_unique<TScriptedDialog>();
        dlg = d.get();
        X.SetDialog(std::move(d));
        PolaczModulDanych(X, k);
        testdb::Open(k.pFIBDatabase1);
        X.CFG.DB.BaseDataBase = &k.pFIBDatabase1;
        // Rights 4, 6 and 8 are the default; ButtonsFollowTheRights shows 8 enabling the status
        // button, 6 the note button and 4 or 5 editing.
        login({4, 6, 8});
        // Every test starts with no events and no cards, so the ids, counts and sums below come
        // from this fixture alone.
        testdb::Exec(*f.db, "delete from kev");
        testdb::Exec(*f.db, "delete from karty");
        TKP &K = kk.K;
        K.BazaH = 8;
        K.KSTOP.ppostoju[1] = {QStringLiteral("Brak zleceń"), 1};
        K.KSTOP.ppostoju[2] = {QStringLiteral("Awaria prasy"), 5};
        K.KSTOP.ppostoju[3] = {QStringLiteral("Zmiana formy"), 3};
        K.KSTOP.mode = 1;
        K.KSTOP.klasyfikacja_p = 1;
        K.KBR.kb[1] = QStringLiteral("Rysy");
        K.KSO.names[1] = QStringLiteral("Porządek");
        K.KSO.names[2] = QStringLiteral("Bezpieczeństwo");
        K.TPM.g1name = QStringLiteral("Przed zmianą");
        K.TPM.g2name = QStringLiteral("Po zmianie");
        K.TPM.names[1][1] = QStringLiteral("Osłony");
        K.TPM.names[1][2] = QStringLiteral("Smarowanie");
        // The workstation's two descriptions are what the window shows in Memo_opis1 and
        // Memo_opis2.
        kk.CS.id = testdb::Scalar(*f.db, QStringLiteral("insert into stanowiska (nazwa, opis, opis2) values ('Prasa', "
                                                         "'Dla operatora', 'Dla analityka') returning id"))
                       .toInt();
        kk.CS.nazwa = QStringLiteral("Prasa");
        // The same user is both the one who added card a (id_u) and who checked it (id_u_ok), so
        // the header shows the name twice.
        u1 = testdb::Scalar(*f.db, "insert into zeph_users (nazwisko, imie) values ('Nowak', 'Piotr') returning id").toInt();
        // Card a, 5 March shift 1, approved (ok 1), carries every figure the detail texts test:
        // quantities, defects, cycle time, counts, two assessments and one check-list item.
        a = card(2026, 3, 5, 1, {{"t1", 30}, {"t2", 20}, {"tpp", 30}, {"tawaria", 20}, {"tpracy", 400}, {"iw", 800},
                                 {"braki", 4}, {"kb1", 4}, {"cc", 2.5}, {"la", 1}, {"lpz", 2}, {"so1", 5}, {"so2", 2},
                                 {"lka1", 1}, {"ok", 1}, {"id_u", u1}, {"id_u_ok", u1}});
        b = card(2026, 3, 5, 2, {{"t3", 40}, {"tpz", 40}, {"tpracy", 380}, {"iw", 700}, {"lpz", 1}, {"so1", 3}});
        // Card c has ok 2, so it is neither approved nor unapproved in the "only unapproved" case.
        c = card(2026, 3, 12, 1, {{"tpracy", 300}, {"iw", 600}, {"kb1", 9}, {"ok", 2}});
        // 510 minutes is 30 over the 480-minute shift, so approving d20 raises the plausibility
        // question.
        d20 = card(2026, 3, 20, 3, {{"tpracy", 450}, {"iw", 100}, {"t1", 60}, {"tpp", 60}});  // 510 min marked
        d25 = card(2026, 3, 25, 1, {{"tpracy", 200}, {"iw", 300}});
        // April 2026 and March 2025 lie outside every March filter; the April card is the sixth
        // card of the whole-year case.
        card(2026, 4, 1, 1, {{"tpracy", 100}, {"iw", 100}});
        card(2025, 3, 5, 1, {{"tpracy", 100}, {"iw", 100}});
        // Three events on card a: one of type 0 and two notes of type 4, one by a user id with no
        // row, which still shows when only notes are listed.
        for (const auto &[typ, user, text] : std::initializer_list<std::tuple<int, int, const char *>>{
                 {0, u1, "Dodano nową kartę"}, {4, u1, "Uwaga: wymiana noża"}, {4, 99, "Druga notatka"}})
            testdb::Exec(*f.db, "insert into kev (czas, typ, id_kk, id_st, id_user, ev) values "
                                "(current_timestamp, :t, :k, :s, :u, :e)",
                         {typ, a, kk.CS.id, user, QString::fromUtf8(text)});
    }

    void login(std::initializer_list<int> rights)
    {
        k.Usr.CU.zalogowany = true;
        k.Usr.CU.id = 7;
        // All rights are cleared first so each call sets exactly the listed ones, whatever a
        // previous call gave.
        k.Usr.CU.uprawnienia.fill(false);
        for (int r : rights)
            k.Usr.CU.uprawnienia[size_t(r)] = true;
    }

    // Inserts a card on the fixture's workstation with status 1 and the given columns, binding
    // each value by a parameter named after its column, and returns the new id.
    int card(int rok, int mc, int dz, int zr, const Cols &cols)
    {
        QStringList names{"id_sr", "rok", "mc", "dz", "zr", "status"};
        QVariantList values{kk.CS.id, rok, mc, dz, zr, 1};
        for (const auto &[n, v] : cols) {
            names << n;
            values << v;
        }
        QStringList marks;
        for (const QString &n : names)
            marks << QLatin1Char(':') + n;
        return testdb::Scalar(*f.db,
                              QStringLiteral("insert into karty (%1) values (%2) returning id")
                                  .arg(names.join(QLatin1Char(',')), marks.join(QLatin1Char(','))),
                              values)
            .toInt();
    }

    TAnaliza &open()
    {
        // Each call replaces w, so a test can reopen the window after changing the rights or the
        // configuration.
        w = std::make_unique<TAnaliza>(X, k, kk);
        w->show();
        return *w;
    }

    // Sets the period fields as a user would and lets the countdown run out.
    void period(int rok, int mc, int d1 = 0, int d2 = 0, int zr = 0)
    {
        w->SpinEdit_rok->setValue(rok);
        w->SpinEdit_mc->setValue(mc);
        w->SpinEdit_dz1->setValue(d1);
        w->SpinEdit_dz2->setValue(d2);
        w->SpinEdit_zr->setValue(zr);
        w->ApplyFilter(true);  // as a change does, also when no field changed
        // The reload fires five ticks after the last change (see the typed-year test), so six
        // ticks always let it run.
        ticks(6);
    }
    void ticks(int n)
    {
        // The window's timer slot is called directly, one call per tick, so the tests need no real
        // waiting.
        for (int i = 0; i < n; ++i)
            w->Timer1Timer();
    }
    // The rested cursor: the delayed detail view runs.
    void rest()
    {
        for (int i = 0; i < 4; ++i)
            w->AN->DSA.Timer1Timer();
    }
    QList<int> ids()
    {
        QList<int> out;
        // Dataset 1 is the card list; ids come in its row order, which the expected lists show as
        // newest date first, then higher shift first.
        const TFibDataSet *ds = w->AN->DSA.DS(1);
        for (int r = 0; r < ds->RecordCount(); ++r)
            out << ds->FieldValue(r, "ID").toInt();
        return out;
    }
    int ok(int id) { return testdb::Scalar(*f.db, "select ok from karty where id = :id", {id}).toInt(); }
    // The Base colour of a spin box is how the window marks a day field as unused, set or
    // reversed.
    QColor color(QSpinBox *s) { return s->palette().color(QPalette::Base); }

    // The declaration order matters: k is built from members of X and f, so both must be
    // constructed before it.
    DbFixture f;
    TXDorskPlus X;
    TScriptedDialog *dlg = nullptr;
    TK_DB k{X.CFG, X.DBTools, f.fib};
    TKK kk;
    std::unique_ptr<TAnaliza> w;
    int u1 = 0, a = 0, b = 0, c = 0, d20 = 0, d25 = 0;
};

TEST_F(Analysis, CardListFollowsTheFilterButTheSummaryIgnoresOnlyUnapproved)
{
    open();
    // The window opens on the current year and month, not on the cards' period.
    EXPECT_EQ(w->SpinEdit_rok->value(), QDate::currentDate().year());
    EXPECT_EQ(w->SpinEdit_mc->value(), QDate::currentDate().month());
    EXPECT_EQ(w->Memo_opis1->toPlainText(), QStringLiteral("Dla operatora"));
    EXPECT_EQ(w->Memo_opis2->toPlainText(), QStringLiteral("Dla analityka"));

    const struct {
        const char *what;
        int mc, d1, d2, zr;
        bool unapproved;
        QList<int> cards;
        int summed;
    } cases[] = {
        {"month", 3, 0, 0, 0, false, {d25, d20, c, b, a}, 5},
        {"one day", 3, 5, 0, 0, false, {b, a}, 2},
        {"day range", 3, 6, 20, 0, false, {d20, c}, 2},
        {"day to alone: no day restriction", 3, 0, 12, 0, false, {d25, d20, c, b, a}, 5},
        {"shift", 3, 0, 0, 1, false, {d25, c, a}, 3},
        {"only unapproved", 3, 0, 0, 0, true, {d25, d20, b}, 5},
        {"whole year", 0, 0, 0, 0, false, {}, 6},
    };
    for (const auto &x : cases) {
        w->CheckBox_niezatwierdzone->setChecked(x.unapproved);
        period(2026, x.mc, x.d1, x.d2, x.zr);
        // An empty expected list means only the count is checked, not the order.
        if (!x.cards.isEmpty())
            EXPECT_EQ(ids(), x.cards) << x.what;
        else
            EXPECT_EQ(ids().size(), 6) << x.what;
        // The summary's card count is taken from HDG, the aggregation the window builds for the
        // filter.
        EXPECT_EQ(w->AN->HDG->ile_kart, x.summed) << x.what;
    }
}

TEST_F(Analysis, SelectedCardAndAllCardsTextsAreTheAggregations)
{
    open();
    period(2026, 3);
    // The first row is the newest card, d25 from the 25th.
    ASSERT_EQ(ids().first(), d25);
    w->AN->DSA.LocateId(1, a);
    // The header and the quantities follow the cursor at once ...
    EXPECT_EQ(w->Label_naglowek->text(),
              QStringLiteral("datowanie:<ind=\"100\">Zmiana <b>1</b>  2026  Marzec  5 (Czwartek)<br><br>"
                             "kartę dodał:<ind=\"100\">Nowak Piotr<br>Stan:<ind=\"100\">")
                  + TKK::GetStanName(1, true) + QStringLiteral("<br>Status:<ind=\"100\">") + TKK::GetStatusName(1, true)
                  + QStringLiteral("<br>kartę sprawdził:<ind=\"100\">Nowak Piotr<br>"));
    // Card a's figures: 800 made, 4 defects, a cycle of 2.5 seconds, one failure and two
    // changeovers.
    EXPECT_EQ(w->Label_ilosci->text(), QStringLiteral("Ilość:<ind=\"80\">800<br>Braki:<ind=\"80\">4<br><br>"
                                                      "Czas cyklu:<ind=\"80\">2.5 sec.<br>Awarii:<ind=\"80\">1<br>"
                                                      "Przezb.:<ind=\"80\">2<br>"));
    // ... the detail only once the cursor has rested.
    EXPECT_TRUE(w->Label_so1->text().isEmpty() || !w->Label_so1->text().contains(QStringLiteral("<b>5</b>")));
    rest();
    // Card a is loaded again on its own through a read transaction, so the window's texts are
    // compared with what THD_K makes of the stored row.
    THD_K one(f.db.get(), kk, w->AN->Filtr);
    {
        TFibTransaction tr(f.db.get(), TFibTrKind::Read);
        TFibQuery q(tr);
        q.SQL = {"select * from karty where id = :id"};
        q.SetParam("id", a);
        q.ExecQuery();
        one.DataFromDS(q);
    }
    EXPECT_EQ(w->Label_walidacja->text(), one.walidacja_html);
    EXPECT_EQ(w->Label_so1->text(), AnalizaSOKarty(one));
    // A score of 5 gives five idx:4 pictures after the bold score.
    EXPECT_TRUE(w->Label_so1->text().contains(QStringLiteral("Porządek<ind=\"310\"><b>5</b>  ")
                                              + QStringLiteral("<IMG src=\"idx:4\">").repeated(5)));
    // Lines with stars are taller than the 16 px a line is given: both
    // assessment labels show their whole text, one under the other, and the
    // page scrolls over both.
    EXPECT_GE(w->Label_so1->height(), w->Label_so1->sizeHint().height());
    EXPECT_GE(w->Label_so2->height(), w->Label_so2->sizeHint().height());
    // The second label starts 10 pixels below the first label's last row.
    EXPECT_EQ(w->Label_so2->y(), w->Label_so1->geometry().bottom() + 1 + 10);
    EXPECT_GE(w->Label_so2->parentWidget()->height(), w->Label_so2->geometry().bottom() + 1);
    EXPECT_EQ(w->Label_tpm1->text(), QStringLiteral("<b>Przed zmianą</b><hr><br><img src=\"idx:1\">  Osłony<br>"
                                                    "<img src=\"idx:0\">  Smarowanie<br>"));
    EXPECT_EQ(w->Label_straty->text(),
              QStringLiteral("Przezbrajanie jest stratą<br>Ustawianie nie jest stratą<br><br>"));

    // All five cards of March.
    THD_K all(f.db.get(), kk, w->AN->Filtr);
    // GetAllCard aggregates every card the filter selects, the same aggregation the summary labels
    // are built from.
    all.GetAllCard(false);
    // Worked: gross 800 + 700 + 600 + 100 + 300 = 2 500; defects 4 from a and 9 from c = 13; net 2
    // 500 - 13 = 2 487.
    EXPECT_EQ(w->Label_sum1->text(), QStringLiteral("kart w podsumowaniu:<ind=\"150\">5<br>"
                                                    "ilość brutto:<ind=\"150\">2 500<br>"
                                                    "ilość netto:<ind=\"150\">2 487<br>"
                                                    "braki:<ind=\"150\">13<br><br>"));
    // One failure of 20 minutes from a; changeovers 2 from a plus 1 from b = 3, and 40 minutes
    // from b.
    EXPECT_EQ(w->Label_sum2->text(), QStringLiteral("ilość awarii:<ind=\"150\">1<br>"
                                                    "Czas awarii:<ind=\"150\">00:20:00 [ 20 ] min.<br>"
                                                    "ilość przezbrojeń:<ind=\"150\">3<br>"
                                                    "Czas przezbrojeń:<ind=\"150\">00:40:00 [ 40 ] min.<br>"
                                                    "Czas ustawień:<ind=\"150\">00:00:00 [ 0 ] min.<br>"));
    // The percentages are compared with the aggregation's own texts, so the test does not fix the
    // OEE formulas.
    EXPECT_EQ(w->Label_sum3->text(), QStringLiteral("Dostępność:<ind=\"150\">") + all.OEE.Dostepnosc.ProcentTXT
                                         + QStringLiteral("<br>Wykorzystanie:<ind=\"150\">")
                                         + all.OEE.Wykorzystanie.ProcentTXT + QStringLiteral("<br>Jakość:<ind=\"150\">")
                                         + all.OEE.Jakosc.ProcentStr + QStringLiteral("<br>OEE:<ind=\"150\">")
                                         + all.OEE.OEE.AsString + QStringLiteral("<br>"));
    EXPECT_EQ(w->Label_so2->text(), AnalizaSOGrupy(all.SO_Pozycji ? all : *w->AN->HDG));
    // Worked: only a (5) and b (3) have a first assessment, and the average is 8 / 2 = 4.0; the
    // other three cards are not counted, which would give 8 / 5 = 1.6.
    EXPECT_TRUE(w->Label_so2->text().contains(QStringLiteral("Porządek<ind=\"310\"><b>4.0</b>  ")));

    // The events of the card, then only its notes.
    EXPECT_EQ(w->AN->DSA.DS(2)->RecordCount(), 3);
    // With only notes, the two type-4 events remain, including the one by a user with no row.
    w->CheckBox_notatki->click();
    const TFibDataSet *ev = w->AN->DSA.DS(2);
    ASSERT_EQ(ev->RecordCount(), 2);
    for (int r = 0; r < 2; ++r)
        EXPECT_EQ(ev->FieldValue(r, "typ").toInt(), 4);
    Shoot(w.get(), QStringLiteral("analiza_karta"));

    // The six pictures; each lower one 10 px under the upper one.
    for (const auto &[upper, lower] : {std::pair{w->Image_pp1, w->Image_pp2}, std::pair{w->Image_oee1, w->Image_oee2},
                                       std::pair{w->Image_kb1, w->Image_kb2}}) {
        ASSERT_FALSE(upper->pixmap().isNull()) << upper->objectName().toStdString();
        ASSERT_FALSE(lower->pixmap().isNull()) << lower->objectName().toStdString();
        // Each upper picture sits at the top of its page, so the lower one's y is the upper's
        // height plus 10.
        EXPECT_EQ(lower->y(), upper->height() + 10);
    }
    // The pareto switch draws both stop charts again.
    const qint64 before = w->Image_pp1->pixmap().cacheKey(), beforeAll = w->Image_pp2->pixmap().cacheKey();
    w->CheckBox_pareto_pp->click();
    EXPECT_NE(w->Image_pp1->pixmap().cacheKey(), before);
    EXPECT_NE(w->Image_pp2->pixmap().cacheKey(), beforeAll);
    const char *tabs[] = {"karta", "postoje", "oee", "braki", "ocena", "lista", "opis"};
    // Tab 0 was shot above as analiza_karta; the others are shot from index 1 with their names
    // from tabs.
    for (int t = 1; t < w->PageControl1->count(); ++t) {
        w->PageControl1->setCurrentIndex(t);
        Shoot(w.get(), QStringLiteral("analiza_") + QString::fromLatin1(tabs[t]));
    }
}

// A card's long texts (a shift overrun says the most) do not make the
// window wider than a 1024 × 768 screen: they wrap inside it.
TEST_F(Analysis, LongCardTextsDoNotWidenTheWindow)
{
    // The room left on a 1024 × 768 screen after a margin, 1016 × 710 pixels.
    const QSize room(1024 - 8, 740 - 30);
    open();
    w->resize(room);
    period(2026, 3);
    std::set<int> least;  // the window's least width with each card: one, whatever the texts
    for (int id : ids()) {
        SCOPED_TRACE(id);
        w->AN->DSA.LocateId(1, id);
        rest();
        // Pending events are processed so the layout takes the new texts before the widths are
        // read.
        QApplication::processEvents();
        least.insert(w->minimumSizeHint().width());
        EXPECT_LE(w->minimumSizeHint().width(), room.width());
        EXPECT_EQ(w->width(), room.width());
    }
    // One value in the set means the least width is the same for every card, whatever its texts.
    EXPECT_EQ(least.size(), 1u);
    w->AN->DSA.LocateId(1, d20);
    rest();
    // d20's 510 minutes produce the longest validation text, the shift overrun.
    EXPECT_TRUE(w->Label_walidacja->text().contains(QStringLiteral("przekroczył czas zmiany")));
}

TEST_F(Analysis, ALongWorkstationNameDoesNotWidenTheWindow)
{
    kk.CS.nazwa = screenfit::LongName();
    open();
    screenfit::ExpectFits(w.get());
}

TEST_F(Analysis, TypedYearReloadsOnceHalfASecondAfterTheLastKey)
{
    open();
    const int before = w->AN->Przeladowania;
    QLineEdit *edit = w->SpinEdit_rok->findChild<QLineEdit *>();
    ASSERT_NE(edit, nullptr);
    edit->selectAll();
    for (const char *key : {"2", "0", "2", "6"}) {
        QTest::keyClicks(edit, QString::fromLatin1(key));
        // Four ticks are 400 ms; each key restarts the countdown, so five ticks never pass while
        // typing.
        ticks(4);  // 400 ms between keys
    }
    EXPECT_EQ(w->AN->Przeladowania, before);
    // The fifth tick after the last key is the first to reach half a second, and it reloads once.
    ticks(1);
    EXPECT_EQ(w->AN->Przeladowania, before + 1);
    EXPECT_EQ(w->AN->Filtr.rok, 2026);
    // Twenty more ticks give no second reload: one countdown gives one reload.
    ticks(20);
    EXPECT_EQ(w->AN->Przeladowania, before + 1);
}

TEST_F(Analysis, DayFieldsColoursAndTheReversedRange)
{
    open();
    period(2026, 3);
    EXPECT_EQ(color(w->SpinEdit_mc), QColor(Qt::white));
    // Fields at 0, which restrict nothing, show light red; a set month shows white.
    EXPECT_EQ(color(w->SpinEdit_zr), TAnaliza::JasnoCzerwony());
    EXPECT_EQ(color(w->SpinEdit_dz1), TAnaliza::JasnoCzerwony());
    EXPECT_EQ(color(w->SpinEdit_dz2), TAnaliza::JasnoCzerwony());

    w->SpinEdit_dz2->setValue(12);  // day to alone
    EXPECT_EQ(color(w->SpinEdit_dz1), TAnaliza::JasnoCzerwony());
    EXPECT_EQ(color(w->SpinEdit_dz2), QColor(Qt::white));

    w->SpinEdit_dz1->setValue(20);
    ticks(6);
    const int before = w->AN->Przeladowania;
    // Day from 20 and day to 10 are reversed: both turn red and the countdown ends without
    // reloading.
    w->SpinEdit_dz2->setValue(10);  // reversed: red, no reload
    EXPECT_EQ(color(w->SpinEdit_dz1), TAnaliza::Czerwony());
    EXPECT_EQ(color(w->SpinEdit_dz2), TAnaliza::Czerwony());
    ticks(10);
    EXPECT_EQ(w->AN->Przeladowania, before);

    w->SpinEdit_dz2->setValue(25);
    // 20 to 25 is a valid range again: both white, one reload, and d20 and d25 listed.
    EXPECT_EQ(color(w->SpinEdit_dz1), QColor(Qt::white));
    ticks(6);
    EXPECT_EQ(w->AN->Przeladowania, before + 1);
    EXPECT_EQ(ids(), (QList<int>{d25, d20}));

    // With only day from set, the filter is that single day, the 20th.
    w->SpinEdit_dz2->setValue(0);  // day from alone: that day
    ticks(6);
    EXPECT_EQ(color(w->SpinEdit_dz1), QColor(Qt::white));
    EXPECT_EQ(color(w->SpinEdit_dz2), QColor(Qt::white));
    EXPECT_EQ(ids(), QList<int>{d20});

    // The period menu sets the fields without a countdown of their own.
    w->Okres(2);
    // The period menu's choice 2 clears the month and the day from, and ctimer stays 0, so no
    // countdown is pending after it.
    EXPECT_EQ(w->SpinEdit_mc->value(), 0);
    EXPECT_EQ(w->SpinEdit_dz1->value(), 0);
    EXPECT_EQ(w->ctimer, 0);
    w->Okres(1);
    EXPECT_EQ(w->SpinEdit_dz1->value(), QDate::currentDate().day());
    // Choice 1 sets the day from to today and the filter takes it at once, without ticks.
    EXPECT_EQ(w->AN->Filtr.dz_od, QDate::currentDate().day());
}

TEST_F(Analysis, ButtonsFollowTheRights)
{
    const struct {
        std::initializer_list<int> rights;
        bool status, notatka, edytuj;
    } cases[] = {{{4, 6, 8}, true, true, true}, {{8}, true, false, false}, {{6}, false, true, false},
                 {{4}, false, false, true},     {{5}, false, false, true},    {{}, false, false, false}};
    for (const auto &x : cases) {
        login(x.rights);
        open();
        EXPECT_EQ(w->Button_status->isEnabled(), x.status);
        EXPECT_EQ(w->Button_notatka->isEnabled(), x.notatka);
        EXPECT_EQ(w->Button_edytuj->isEnabled(), x.edytuj);
    }
    k.Usr.CU.zalogowany = false;
    // Without a login every button stays disabled even with all rights set.
    k.Usr.CU.uprawnienia.fill(true);
    open();
    EXPECT_FALSE(w->Button_status->isEnabled());
}

// "Edytuj" keeps the main window's rule: restriction 5, while it holds,
// leaves only cards being filled in open to editing.
TEST_F(Analysis, EditingKeepsRestrictionFiveAsTheMainWindowDoes)
{
    // b gets status 0 while a keeps status 1 from the fixture.
    testdb::Exec(*f.db, "update karty set status = 0 where id = :id", {b});  // b is being filled in, a is ready
    const struct {
        std::initializer_list<int> rights;
        bool ready;  // a ready card opens
    } cases[] = {{{4}, true}, {{5}, false}, {{4, 5}, false}};
    for (const auto &x : cases) {
        SCOPED_TRACE(x.ready ? "edits every card" : "restricted");
        login(x.rights);
        open();
        period(2026, 3);
        ASSERT_TRUE(w->Button_edytuj->isEnabled());
        int edited = 0;
        // The hook stands in for the card editor and records which card it was asked to open.
        w->AN->Hooks.EdytujKarte = [&](int idk) {
            edited = idk;
            return idk;
        };
        for (const auto &[card, opens] : {std::pair{a, x.ready}, std::pair{b, true}}) {
            edited = 0;
            dlg->calls.clear();
            ASSERT_TRUE(w->AN->DSA.LocateId(1, card));
            w->Button_edytuj->click();
            EXPECT_EQ(edited, opens ? card : 0);
            // A refused card opens no editor; the dialog shows the refusal text in an OK_Stop call
            // instead.
            EXPECT_EQ(dlg->calls, opens ? QStringList() : QStringList{"OK_Stop: " + CardRights::ReadyCardRefusedText()});
        }
    }
}

TEST_F(Analysis, StatusMenuAndThePlausibilityQuestion)
{
    open();
    period(2026, 3);
    w->AN->DSA.LocateId(1, b);
    int reloads = w->AN->Przeladowania;

    // Menu index 0 is "Anuluj": no status is written and no reload runs.
    dlg->answers = {0};  // "Anuluj"
    w->StatusClick();
    EXPECT_EQ(dlg->calls.last(), "TapPopUp: Anuluj|Niesprawdzona|Zatwierdzona|Niepewna|ANULOWANA");
    EXPECT_EQ(ok(b), 0);
    EXPECT_EQ(w->AN->Przeladowania, reloads);
    dlg->answers = {};  // the menu closed
    w->StatusClick();
    EXPECT_EQ(ok(b), 0);

    // The status stored is the menu index minus one: "Zatwierdzona" at index 2 gives ok 1,
    // "ANULOWANA" at index 4 gives ok 3.
    dlg->answers = {2};  // "Zatwierdzona": a sound card is approved at once
    dlg->calls.clear();
    w->StatusClick();
    EXPECT_EQ(ok(b), 1);
    EXPECT_FALSE(dlg->calls.join("|").contains("YesNo"));
    EXPECT_EQ(w->AN->DSA.ID(1), b);  // back on the card after the reload
    EXPECT_GT(w->AN->Przeladowania, reloads);

    dlg->answers = {4};  // "ANULOWANA"
    w->StatusClick();
    EXPECT_EQ(ok(b), 3);

    // 510 minutes marked on an eight-hour shift.
    w->AN->DSA.LocateId(1, d20);
    // The popup answer is followed by an Enter on the question, which counts as not approving.
    dlg->answers = {2, TScriptedDialog::Enter()};  // Enter does not approve
    dlg->calls.clear();
    w->StatusClick();
    EXPECT_EQ(ok(d20), 0);
    // Two calls: the status popup, then the question listing the findings.
    ASSERT_EQ(dlg->calls.size(), 2);
    EXPECT_TRUE(dlg->calls[1].startsWith("YesNo: <b>Dane karty budzą wątpliwości:</b>"));
    EXPECT_TRUE(dlg->calls[1].contains("przekracza czas zmiany (480 min) o 30 min."));
    dlg->answers = {2, true};
    w->StatusClick();
    EXPECT_EQ(ok(d20), 1);
    // Approving after a yes writes one type-3 event for d20.
    EXPECT_EQ(testdb::Scalar(*f.db, "select count(*) from kev where id_kk = :k and typ = 3", {d20}).toInt(), 1);

    // Changed on another station since the list was read (a sound card
    // there, 600 minutes of work on an eight-hour shift now): the question
    // weighs the card as it is stored.
    w->AN->DSA.LocateId(1, d25);
    // The list still holds d25's old 200 minutes; the stored 600 exceed the 480-minute shift, so
    // the question still comes.
    testdb::Exec(*f.db, "update karty set tpracy = 600 where id = :id", {d25});
    dlg->answers = {2, false};
    dlg->calls.clear();
    w->StatusClick();
    EXPECT_EQ(ok(d25), 0);
    ASSERT_EQ(dlg->calls.size(), 2);
    EXPECT_TRUE(dlg->calls[1].startsWith("YesNo: <b>Dane karty budzą wątpliwości:</b>")) << dlg->calls[1].toStdString();

    // Deleted there: said; nothing is written, and no other card is touched.
    w->AN->DSA.LocateId(1, a);
    testdb::Exec(*f.db, "delete from karty where id = :id", {a});
    // The event count is taken before the attempt, so no event written for the deleted card would
    // go unnoticed.
    const int events = testdb::Scalar(*f.db, "select count(*) from kev").toInt();
    dlg->answers = {2};
    dlg->calls.clear();
    w->StatusClick();
    ASSERT_EQ(dlg->calls.size(), 2);
    EXPECT_EQ(dlg->calls[1], "OK_Stop: " + kartawartosci::KartaUsunietaText());
    EXPECT_EQ(testdb::Scalar(*f.db, "select count(*) from kev").toInt(), events);
    // Only d20 has ok 1: a is deleted, b was set to 3 and c has 2.
    EXPECT_EQ(testdb::Scalar(*f.db, "select count(*) from karty where ok = 1").toInt(), 1);  // d20 alone
}

TEST_F(Analysis, EditingNotesAndTheLegendGoThroughTheirOperations)
{
    open();
    period(2026, 3);
    w->AN->DSA.LocateId(1, c);
    int edited = 0;
    w->AN->Hooks.EdytujKarte = [&](int idk) {
        edited = idk;
        return idk;
    };
    w->Button_edytuj->click();
    EXPECT_EQ(edited, c);
    // After editing, the cursor is still on card c.
    EXPECT_EQ(w->AN->DSA.ID(1), c);

    dlg->answers = {QStringLiteral("Sprawdzić wymiar")};
    w->Button_notatka->click();
    EXPECT_EQ(testdb::Scalar(*f.db, "select ev from kev where id_kk = :k and typ = 4", {c}).toString(),
              QStringLiteral("Sprawdzić wymiar"));
    // Card c had no events, so the new note is its only one.
    EXPECT_EQ(w->AN->DSA.DS(2)->RecordCount(), 1);

    dlg->calls.clear();
    w->Button_legenda->click();
    ASSERT_EQ(dlg->calls.size(), 1);
    EXPECT_TRUE(dlg->calls[0].startsWith("InfoBox: "));

    w->Button_szerokosc->click();
    // The width button toggles the card panel between 700 and 313 pixels, showing "<<" while it is
    // wide.
    EXPECT_EQ(w->Panel_karty->width(), 700);
    EXPECT_EQ(w->Button_szerokosc->text(), QStringLiteral("<<"));
    w->Button_szerokosc->click();
    EXPECT_EQ(w->Panel_karty->width(), 313);
}

// The period menu holds the framework's date-range selector: it shows the
// period of the fields, a range chosen in it becomes the period (a range
// of two months is refused with a note), the reports open on the period's
// month, and the analysis opens again on the range last chosen there.
TEST_F(Analysis, PeriodMenuSelectorSetsKeepsAndReportsThePeriod)
{
    // The ini file is removed first, so no range kept by an earlier run decides the period the
    // window opens on.
    const QString iniFile = testdb::TempDir() + QStringLiteral("/analiza-okres.ini");
    QFile::remove(iniFile);
    X.CFG.A.AppLIniFile = std::make_unique<TZephIniFile>(iniFile);
    // The selector's today: June 2026, the year of the cards.
    const auto openOn2026 = [&] {
        w = std::make_unique<TAnaliza>(X, k, kk);
        // The selector's clock is fixed at 15 June 2026, so the month items name months of the
        // cards' year.
        w->Okresy->Selector->Now = [] { return QDateTime(QDate(2026, 6, 15), QTime(10, 0)); };
        w->show();
    };
    openOn2026();
    THTMLComboBox *cb = w->Okresy->Combo;
    const auto openMenu = [&] {
        QTest::mouseClick(w->Button_okres, Qt::LeftButton);
        EXPECT_TRUE(w->PopupMenu_okres->isVisible());
        EXPECT_TRUE(cb->isVisible());
    };
    const auto fields = [&] {
        return QList<int>({w->SpinEdit_rok->value(), w->SpinEdit_mc->value(), w->SpinEdit_dz1->value(),
                           w->SpinEdit_dz2->value(), w->SpinEdit_zr->value()});
    };
    period(2026, 6);
    openMenu();
    EXPECT_EQ(cb->currentIndex(), dtsel::kMiesiac);
    // 17 items are expected, none of them switching the period off.
    EXPECT_EQ(cb->count(), 17) << "no entry switching the period off";

    period(2026, 3, 0, 0, 2);
    // The queued answer is the range the free-range dialog returns.
    dlg->answers = {QVariant(QVariantList{QDate(2026, 3, 5), QDate(2026, 3, 12)})};
    openMenu();
    combotest::ChooseItem(cb, dtsel::kOdDo);
    EXPECT_EQ(dlg->calls, QStringList{"GetDateZ: Podaj zakres czasu"});
    EXPECT_FALSE(w->PopupMenu_okres->isVisible());
    // A range inside one month becomes that month's days, and the shift set to 2 before is reset
    // to 0.
    EXPECT_EQ(fields(), QList<int>({2026, 3, 5, 12, 0}));
    EXPECT_EQ(ids(), (QList<int>{c, b, a}));

    // The menu shows the period again; another month of its year is one choice away.
    period(2026, 2);
    openMenu();
    // February 2026 is shown as the second month item, marked with its year.
    EXPECT_EQ(cb->currentIndex(), dtsel::kStyczen + 1);
    EXPECT_TRUE(cb->currentText().contains(QStringLiteral("(2026)")));
    combotest::ChooseItem(cb, dtsel::kStyczen + 2);
    EXPECT_EQ(fields(), QList<int>({2026, 3, 0, 0, 0}));
    EXPECT_EQ(ids(), (QList<int>{d25, d20, c, b, a}));

    dlg->calls.clear();
    dlg->answers = {QVariant(QVariantList{QDate(2026, 3, 20), QDate(2026, 4, 2)})};
    openMenu();
    combotest::ChooseItem(cb, dtsel::kOdDo);
    EXPECT_EQ(dlg->calls, (QStringList{"GetDateZ: Podaj zakres czasu",
                                       "OK_Note: Analiza obejmuje rok, miesiąc albo dni jednego miesiąca.<br>"
                                       "Wybierz zakres w obrębie jednego miesiąca."}));
    EXPECT_EQ(fields(), QList<int>({2026, 3, 0, 0, 0}));
    w->PopupMenu_okres->hide();

    // Both reports open on the month shown.
    QList<QList<int>> reports;
    w->AN->Hooks.RaportMiesieczny = [&](int rok, int mc) { reports.append({1, rok, mc}); };
    w->AN->Hooks.RaportZmianowy = [&](int rok, int mc) { reports.append({2, rok, mc}); };
    for (QAction *r : w->PopupMenu_raporty->actions())
        r->trigger();
    // Each report action passes the year and month of the fields, March 2026 here.
    EXPECT_EQ(reports, (QList<QList<int>>{{1, 2026, 3}, {2, 2026, 3}}));

    // Days of January chosen and kept: the next analysis opens on them.
    dlg->answers = {QVariant(QVariantList{QDate(2026, 1, 2), QDate(2026, 1, 3)})};
    openMenu();
    combotest::ChooseItem(cb, dtsel::kOdDo);
    // Closing the window keeps the last chosen range, which the next window opens on.
    w->reject();
    openOn2026();
    EXPECT_EQ(fields(), QList<int>({2026, 1, 2, 3, 0}));
    EXPECT_EQ(w->AN->Filtr.dz_do, 3);
}

// The card and the event list have the data grids' menu; each exports what it shows.
TEST_F(Analysis, CardAndEventListsHaveTheGridMenu)
{
    gridmenu::Install();
    open();
    period(2026, 3);
    w->AN->DSA.LocateId(1, a);
    rest();
    ASSERT_EQ(w->AN->DSA.DS(2)->RecordCount(), 3);
    for (TVeltraXDBGrid *grid : {w->NXDBGrid_k, w->NXDBGrid_ev}) {
        SCOPED_TRACE(grid->objectName().toStdString());
        EXPECT_EQ(gridmenutest::Items(gridmenutest::RightClick(grid)), gridmenutest::kItems);
        // The right-click menu stays open as the active popup; it is closed before the grid's
        // content is read.
        if (QWidget *menu = QApplication::activePopupWidget())
            menu->close();
        const QList<QStringList> shown = gridmenutest::Shown(grid);
        EXPECT_GT(shown.size(), 1);
        // The export of each grid must give the same rows of text the grid shows.
        EXPECT_EQ(gridmenutest::Exported(grid), shown);
    }
}

}  // namespace
