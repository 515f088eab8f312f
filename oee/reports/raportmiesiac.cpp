/*
 * Builds one workstation's monthly report. For each day, dzien runs an aggregation for shifts 1 to
 * 3 and then for the whole day (k = 4), turns each THD_K result into an entry with wpis, takes the
 * chart values from the whole-day result and appends four table rows. RaportMiesiacZSum loads the
 * day and shift sums with FromSums (RaportMiesiacTabela reads those sums once with CzytajMiesiac).
 * RaportMiesiacHRaport runs HRaport for every day and shift instead. The finished TRaportMiesiac
 * is then drawn as a chart view, laid out as pages, or written as JSON.
 */
#include "oee/reports/raportmiesiac.h"

#include "cards/tkk.h"
#include "framework/report.h"
#include "oee/engine/oeejson.h"
#include "oee/reports/raportpasy.h"

#include <QPainter>

namespace {

// Number pattern that nz uses to format the quantity cells.
const QString kNum = QStringLiteral("# ### ##0.##");

// Entry k of a day from the aggregation's last result.
TRaportZmianaWpis wpis(const THD_K &hd)
{
    // With no card summed, karty stays false, soee shows "---" and every other figure stays empty.
    TRaportZmianaWpis e;
    if (hd.ile_kart == 0) {
        e.soee = QStringLiteral("---");
        return e;
    }
    e.karty = true;
    e.produkt = hd.produkt_netto;
    e.braki = hd.KB_Suma;
    e.brakiprocent = hd.KB_BrakiProcentStr;
    e.soee = hd.OEE.OEE.AsString;
    e.soeed = hd.OEE.Dostepnosc.ProcentTXT;
    e.soeew = hd.OEE.Wykorzystanie.ProcentTXT;
    e.soeej = hd.OEE.Jakosc.ProcentStr;
    e.stotald = hd.OEE.Dostepnosc.total_procent_txt;
    e.stotaloee = hd.OEE.OEE.TotalAsString;
    return e;
}

// A zero quantity gives an empty cell rather than "0". Any other value is formatted with kNum.
QString nz(qint64 v) { return v == 0 ? QString() : TmyStr::MyFormatFloat(kNum, double(v)); }

// One day: `aggregate(k)` leaves in hd the figures of shift k (1..3) or of
// all shifts (k = 4); the day's rows are appended unless skipped.
void dzien(TRaportMiesiac &r, int dz, THD_K &hd, const std::function<void(int)> &aggregate)
{
    // Indexed by k from 1 to 4, so slot 0 is never used.
    std::array<TRaportZmianaWpis, 5> z;
    bool any = false;
    for (int k = 1; k <= 4; ++k) {
        aggregate(k);
        z[std::size_t(k)] = wpis(hd);
        // A shift without cards zeroes the day in all four series. k = 4 runs last, so when the
        // day has cards its whole-day values overwrite these zeros.
        if (!z[std::size_t(k)].karty) {
            for (auto &series : r.chart_oee)
                series[std::size_t(dz)] = 0;
            continue;
        }
        any = true;
        if (k == 4) {
            const TOEEEngine &e = hd.OEE;
            // Whole percents rounded half to even, for example 72.5 becomes 72 and 73.5 becomes
            // 74.
            r.chart_oee[0][std::size_t(dz)] = qint32(RoundHalfEven(double(e.OEE.AsSingle)));
            r.chart_oee[1][std::size_t(dz)] = qint32(RoundHalfEven(double(e.Dostepnosc.Procent)));
            r.chart_oee[2][std::size_t(dz)] = qint32(RoundHalfEven(double(e.Wykorzystanie.Procent)));
            // Quality loss is 100 minus quality. For example, quality 97.4 gives 2.6, which is
            // stored as 3. A result of zero or below is stored as 0.
            const double strata = 100.0 - double(e.Jakosc.Procent);
            r.chart_oee[3][std::size_t(dz)] = strata > 0 ? qint32(RoundHalfEven(strata)) : 0;
        }
    }
    // With pomin set, a day where none of the four entries had cards adds no rows. Without it,
    // such a day still adds four rows showing "---".
    if (r.pomin && !any)
        return;
    // Each day appends its rows in the order shift 1, 2, 3, then the sum. RaportMiesiacDoc relies
    // on consecutive rows sharing a day.
    for (int k = 1; k <= 4; ++k) {
        const TRaportZmianaWpis &e = z[std::size_t(k)];
        TRaportMiesiacWiersz w;
        w.dzien = dz;
        w.zmiana = k;
        w.zmianastr = k <= 3 ? QStringLiteral("Zmiana %1").arg(k) : QStringLiteral("suma zmian");
        w.produkt_s = nz(e.produkt);
        w.braki_s = nz(e.braki);
        w.brakiprocent_s = e.brakiprocent;
        w.soee = e.soee;
        w.soeed = e.soeed;
        w.soeew = e.soeew;
        w.soeej = e.soeej;
        w.stotald = e.stotald;
        w.stotaloee = e.stotaloee;
        r.wiersze.append(w);
    }
}

// dni comes from the calendar, so the day loops stop at the month's length. chart_oee starts
// zeroed, so unused days read as 0.
TRaportMiesiac start(int rok, int mc, bool pomin)
{
    TRaportMiesiac r;
    r.rok = rok;
    r.mc = mc;
    r.pomin = pomin;
    r.dni = Tmytime::Dni_w_miesiacu(mc, rok);
    return r;
}

}  // namespace

TRaportMiesiac RaportMiesiacZSum(const TMiesiacSumy &sumy, TKK &kk, bool pomin, const TRaportPostep &postep)
{
    TRaportMiesiac r = start(sumy.rok, sumy.mc, pomin);
    TAnalizaFiltr unused;
    // One THD_K with no database is reused for every day. Each aggregate call loads it with one
    // day and shift's sums.
    THD_K hd(nullptr, kk, unused);
    for (int d = 1; d <= r.dni; ++d) {
        if (postep)
            postep(d);
        // k = 4 maps to shift 0, and Sumy(d, 0) returns dzien[d]: all of that day's cards,
        // whatever their shift.
        dzien(r, d, hd, [&](int k) { hd.FromSums(sumy.Sumy(d, k == 4 ? 0 : k)); });
    }
    return r;
}

TRaportMiesiac RaportMiesiacTabela(TFibDatabase *db, TKK &kk, int rok, int mc, bool pomin, const TRaportPostep &postep)
{
    return RaportMiesiacZSum(CzytajMiesiac(db, kk.CS.id, rok, mc), kk, pomin, postep);
}

TRaportMiesiac RaportMiesiacHRaport(TFibDatabase *db, TKK &kk, int rok, int mc, bool pomin)
{
    TRaportMiesiac r = start(rok, mc, pomin);
    for (int d = 1; d <= r.dni; ++d) {
        TAnalizaFiltr unused;
        // A new THD_K over the database is made for each day. Reset runs before each of its four
        // HRaport calls.
        THD_K hd(db, kk, unused);
        dzien(r, d, hd, [&](int k) {
            hd.Reset();
            hd.HRaport(std::uint16_t(rok), std::uint16_t(mc), std::uint16_t(d), std::uint16_t(k == 4 ? 0 : k));
        });
    }
    return r;
}

QString RaportMiesiacJakoscTytul(const TRaportMiesiac &r)
{
    // Days past dni are still 0, so scanning all 31 days does not change the maximum.
    qint32 max = 0;
    for (int d = 1; d <= 31; ++d)
        max = std::max(max, r.chart_oee[3][std::size_t(d)]);
    QString t = QStringLiteral("Jakość [100-%]");
    if (max > 0)
        t += QStringLiteral("     max: ") + QString::number(max) + QLatin1Char('%');
    return t;
}

void RaportMiesiacWykres(TTMSChView &view, const TRaportMiesiac &r, const TTMSCh &tool)
{
    struct PaneDef {
        bool visible;
        QString title;
        TColor colour;
        int height;
        int series;
    };
    // Four visible panes show series 0 to 3. The fifth pane is hidden and reuses series 0.
    const PaneDef defs[5] = {
        {true, QStringLiteral("OEE [%]"), RGBColor(0, 255, 0), 110, 0},
        {true, QStringLiteral("Dostępność [%]"), RGBColor(0, 128, 128), 80, 1},
        {true, QStringLiteral("Wykorzystanie [%]"), RGBColor(0, 128, 0), 80, 2},
        {true, RaportMiesiacJakoscTytul(r), RGBColor(255, 0, 0), 80, 3},
        {false, QStringLiteral("OEE2"), RGBColor(0, 0, 255), 100, 0},
    };
    view.ClearSeries();
    view.panes.clear();
    for (int i = 0; i < 5; ++i) {
        const PaneDef &d = defs[i];
        TTMSChPane p;
        p.visible = d.visible;
        p.legend = false;
        p.height = d.height;
        view.panes.append(p);
        // The x axis always runs from 1 to 31, whatever the month's length. Each pane receives 32
        // values, and slot 0 is the unused one.
        tool.tool.SetTitle(view, i, d.title);
        tool.tool.SetxAxis(view, i, 0, 1, 31, true);
        tool.bar.BarColor(view, i, 0, d.colour, 35, 100);
        QVector<double> v(32);
        for (int x = 0; x < 32; ++x)
            v[x] = r.chart_oee[std::size_t(d.series)][std::size_t(x)];
        view.panes[i].values = v;
    }
    tool.tool.panesHeight(view, true);
}

TRaportNaglowki RaportMiesiacNaglowki(const QString &stanowisko, int rok, int mc, const QString &stopka)
{
    TRaportNaglowki n;
    n.header = QStringLiteral("Raport miesięczny dla ") + stanowisko;
    n.header2 = QStringLiteral("rok: ") + QString::number(rok) + QStringLiteral(" miesiąc: ")
                + Tmytime::MiesiacAsString(mc);
    n.stopka = stopka;
    return n;
}

void RaportMiesiacDoc(TReportDoc &doc, const TRaportMiesiac &r, const TRaportNaglowki &n, bool bezWykresu)
{
    doc.pages.clear();
    doc.title = n.header;
    TReportBuilder b(doc);
    RaportPasy(b, n.header, n.header2, n.stopka, true);
    b.NewPage();

    if (!bezWykresu) {
        auto view = std::make_shared<TTMSChView>();
        RaportMiesiacWykres(*view, r);
        view->width = 700;
        const qreal h = view->height;
        const qreal top = b.Band(h + 8);
        b.Drawing(QRectF(b.Left() + (b.Width() - 700) / 2, top, 700, h),
                  [view](QPainter &p, const QRectF &rect, qreal dpi) { TTMSCh::Draw(*view, p, rect, dpi); });
    }

    // Columns: the shift name, then the figures.
    const QStringList titles{QString(),
                             QStringLiteral("Dostępność"),
                             QStringLiteral("Wykorzystanie"),
                             QStringLiteral("Jakość"),
                             QStringLiteral("OEE"),
                             QStringLiteral("T dostępność"),
                             QStringLiteral("Total OEE"),
                             QStringLiteral("Produkt"),
                             QStringLiteral("Braki"),
                             QStringLiteral("Braki %")};
    // The last width is a placeholder: column 9 stretches from its left edge to the right margin.
    // The 11 entries of x are the column boundaries.
    const qreal widths[10] = {74, 72, 84, 62, 62, 78, 70, 74, 56, 0};
    QVector<qreal> x(11);
    x[0] = b.Left();
    for (int i = 0; i < 10; ++i)
        x[i + 1] = x[i] + (i == 9 ? b.Right() - x[i] : widths[i]);

    const qreal barH = 18, titleH = 15, rowH = 15;
    TRepFont bold;
    bold.bold = true;
    TRepFont head;
    head.size = 8;
    head.bold = true;
    TRepFont cell;
    cell.size = 8;
    TRepFont sumCell = cell;
    sumCell.bold = true;
    const QColor grey(204, 204, 204), green(157, 255, 157), rule(150, 150, 150);

    // Counts the run of n rows that share one day, normally 4. The whole group (day bar, titles,
    // rows and the 6-point gap) is requested at once through KeepTogether.
    for (int i = 0; i < r.wiersze.size();) {
        const int dz = r.wiersze.at(i).dzien;
        int n = 0;
        while (i + n < r.wiersze.size() && r.wiersze.at(i + n).dzien == dz)
            ++n;
        b.KeepTogether(barH + titleH + n * rowH + 6);
        qreal y = b.Band(barH);
        b.Text(QRectF(b.Left(), y, b.Width(), barH), QStringLiteral("Dzień: ") + QString::number(dz), bold,
               Qt::AlignLeft | Qt::AlignVCenter, Qt::black, grey);
        y = b.Band(titleH);
        // Column 0, the shift name, has no title, so titles are drawn from column 1.
        for (int c = 1; c < 10; ++c)
            b.Text(QRectF(x[c], y, x[c + 1] - x[c], titleH), titles[c], head, Qt::AlignRight | Qt::AlignVCenter);
        b.Line(QPointF(b.Left(), y + titleH), QPointF(b.Right(), y + titleH), rule, 0.5);
        for (int k = 0; k < n; ++k) {
            const TRaportMiesiacWiersz &w = r.wiersze.at(i + k);
            y = b.Band(rowH);
            // The whole-day row (zmiana 4) gets a green background and bold text.
            const bool sum = w.zmiana == 4;
            if (sum)
                b.Box(QRectF(b.Left(), y, b.Width(), rowH), green, QColor());
            const QString v[10] = {w.zmianastr, w.soeed, w.soeew, w.soeej,   w.soee,
                                   w.stotald,   w.stotaloee, w.produkt_s, w.braki_s, w.brakiprocent_s};
            for (int c = 0; c < 10; ++c)
                b.Text(QRectF(x[c], y, x[c + 1] - x[c], rowH), v[c], sum ? sumCell : cell,
                       (c == 0 ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter);
        }
        b.Skip(6);
        // Moves past the whole day group, which is what advances the outer loop.
        i += n;
    }
    b.Finish();
}

void RaportMiesiacJson(TJsonOut &j, const TRaportMiesiac &r, const TRaportNaglowki &n, bool bezWykresu)
{
    j.beginObject();
    j.value("naglowek", n.header).value("naglowek2", n.header2).value("stopka", n.stopka);
    // pomin is written so that a reader can tell why some days have no rows.
    j.value("rok", r.rok).value("mc", r.mc).value("dni", r.dni).value("pomin_dni_bez_kart", r.pomin);
    j.beginArray("wiersze");
    for (const TRaportMiesiacWiersz &w : r.wiersze) {
        j.beginObject()
            .value("dzien", w.dzien)
            .value("zmiana", w.zmiana)
            .value("zmianastr", w.zmianastr)
            .value("czasp_s", w.czasp_s)
            .value("czasawarii_s", w.czasawarii_s)
            .value("czaspostojunp_s", w.czaspostojunp_s)
            .value("produktw_s", w.produktw_s)
            .value("produkt_s", w.produkt_s)
            .value("soee", w.soee)
            .value("soeed", w.soeed)
            .value("soeew", w.soeew)
            .value("soeej", w.soeej)
            .value("braki_s", w.braki_s)
            .value("brakiprocent_s", w.brakiprocent_s)
            .value("stotald", w.stotald)
            .value("stotaloee", w.stotaloee)
            .endObject();
    }
    j.endArray();
    // Each series array holds days 1 to dni only, so element 0 of the array is day 1. Series 3 is
    // the quality loss, not the quality.
    if (!bezWykresu) {
        static const char *const names[4] = {"oee", "dostepnosc", "wykorzystanie", "jakosc_strata"};
        j.beginObject("wykres");
        j.value("jakosc_tytul", RaportMiesiacJakoscTytul(r));
        for (int s = 0; s < 4; ++s) {
            j.beginArray(names[s]);
            for (int d = 1; d <= r.dni; ++d)
                j.item(r.chart_oee[std::size_t(s)][std::size_t(d)]);
            j.endArray();
        }
        j.endObject();
    }
    j.endObject();
}
