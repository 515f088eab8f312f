// The analysis charts: the drawn items (bars, panels, markers, texts,
// colours) for fixed figures, the rendered pictures, and `orbanta-cli chart`.
#include "oee/aggregation/hdk.h"
#include "oee/charts/agtool.h"
#include "support/gallery.h"
#include "support/testdb.h"

#include <QFile>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <gtest/gtest.h>

namespace {

// Turns corner coordinates into a QRect, so box(5, 27, 435, 66) is QRect(5, 27, 430, 39); the
// right and bottom edges are exclusive, as in the drawn items compared against it.
QRect box(int x1, int y1, int x2, int y2)
{
    return QRect(x1, y1, x2 - x1, y2 - y1);
}

int width(const TChartCanvas &c, const QString &tag)
{
    // Only gradient items count, so a bar drawn as a one-pixel line, or not drawn at all, reads as
    // width 0.
    const auto g = c.Tagged(tag, TChartItem::Gradient);
    // front() is reached only when the list is non-empty; with several gradients under one tag the
    // first one drawn wins.
    return g.empty() ? 0 : g.front().rect.width();
}

// Figures of a fixed shift: 8 h ordered, 48 min planned stops, 1 h of
// breakdowns (2) and 26:24 unplanned stops, 3:36 work, 1000 made, 40 bad:
// operating time 90 %, availability 80 %, performance 62.5 %, quality 96 %.
struct Figures {
    TKK kk;
    TAnalizaFiltr filtr;
    // kk and filtr are declared above hd, so they are already constructed when this initializer
    // uses them.
    THD_K hd{nullptr, kk, filtr};

    Figures()
    {
        // All times are seconds: 28800 = 8 h, 2880 = 48 min, 3600 = 1 h, 1584 = 26:24, 12960 =
        // 3:36. Traced: (28800 - 2880) / 28800 = 90 %, (25920 - 3600 - 1584) / 25920 = 20736 /
        // 25920 = 80 %, 12960 / 20736 = 62.5 %, 960 / 1000 = 96 %, and 0.8 × 0.625 × 0.96 = 48 %.
        ToeeE_dwe &d = hd.OEE.dwe;
        d.CzasZamowiony = 28800;
        d.CPostojuP = 2880;
        d.CAwarii = 3600;
        d.CPostojuNP = 1584;
        d.CPracy = 12960;
        d.Wykonane = 1000;
        d.Braki = 40;
        d.ile_awarii = 2;
        // Policz derives the percentages from the raw figures, so it must run after they are set
        // and again after any change, as the defect case below does.
        hd.OEE.Policz();
        // The breakdown count shown in the reliability panel comes from hd itself, not from the
        // OEE figures, so both copies are kept equal here.
        hd.ile_awarii = 2;
        // The panel prints this string verbatim after "TW=".
        hd.w_as_str = QStringLiteral("1 000 x 2.5sec.");
    }

    // Each call draws onto a new canvas, so edits to hd between calls show in the next picture.
    TChartCanvas oee()
    {
        TChartCanvas c(kOEEChartWidth, kOEEChartHeight);
        TAGTool().BigOEEChart(c, hd, QStringLiteral("Zmiana robocza"), QStringLiteral("Wybrana karta"));
        return c;
    }
};

void saveToGallery(const QImage &img, const QString &name)
{
    // A failed save is reported with the file path but does not stop the remaining checks.
    const QString file = GalleryDir() + QLatin1Char('/') + name + QStringLiteral(".png");
    EXPECT_TRUE(img.save(file)) << file.toStdString();
}

}  // namespace

TEST(OEEChart, CascadeNarrowsFromOrderedTimeToGoodProduction)
{
    struct Case {
        float cop, d, w, j;
        int lengths[4];  // bars 1..4 (operating, availability, performance, quality)
        int parts[4];    // their coloured parts
    } cases[] = {
        {100, 100, 100, 100, {430, 430, 430, 430}, {430, 430, 430, 430}},
        {100, 50, 100, 100, {430, 430, 215, 215}, {430, 215, 215, 215}},
        // The coloured part takes the rounded percentage (62.5 -> 62), the
        // next bar the unrounded one.
        {90, 80, 62.5f, 96, {430, 387, 310, 194}, {387, 310, 192, 186}},
        {150, 120, 100, 100, {430, 430, 430, 430}, {430, 430, 430, 430}},  // above 100 counts as 100
        {-20, 80, 50, 50, {430, 0, 0, 0}, {0, 0, 0, 0}},  // negative operating time: nothing to narrow
    };
    for (const Case &k : cases) {
        TOEEChart ch;
        // Explicit sizes give round numbers: bar 0 is 39 high (cop_bar_height), the other bars 62
        // high, with a 10 px gap (bar_o) between them.
        ch.bar_width = 430;
        ch.bar_height = 62;
        ch.bar_cz_height = 39;
        ch.cop_bar_height = 39;
        ch.bar_o = 10;
        ch.SetValues(k.cop, k.d, k.w, k.j, 50);
        TChartCanvas c(900, 500);
        ch.DrawOEE(c, 5, 27);
        // Bar 0 is always the full width, whatever the percentages.
        EXPECT_EQ(c.Tagged("bar:0", TChartItem::Gradient).front().rect, box(5, 27, 435, 66));
        for (int n = 1; n <= 4; ++n) {
            const QString bar = QStringLiteral("bar:%1").arg(n);
            // Each bar's length is the previous bar's coloured part. In the third case: 430 × 0.9
            // = 387, 387 × 0.8 = 309.6 → 310, 310 × 0.625 = 193.75 → 194; the fourth part is 194 ×
            // 0.96 = 186.24 → 186.
            EXPECT_EQ(width(c, bar), k.lengths[n - 1]) << k.cop << " " << n;
            EXPECT_EQ(width(c, QStringLiteral("bar-part:%1").arg(n)), k.parts[n - 1]) << k.cop << " " << n;
            // Each label box starts 5 pixels after its bar's end.
            EXPECT_EQ(ch.EndBarPos[n].x(), 5 + (n == 1 ? 430 : k.lengths[n - 1]) + 5) << n;
            // Bar 1 starts at 27 + 39 + 10 = 76, and each later bar 62 + 10 = 72 lower.
            EXPECT_EQ(ch.EndBarPos[n].y(), 76 + 72 * (n - 1)) << n;
        }
    }
}

TEST(OEEChart, BarColoursAndLabelBoxes)
{
    TOEEChart ch;
    // No sizes are set here, so the label widths below come from the chart's own defaults.
    ch.SetValues(90, 80, 62.5f, 96, 48);
    TChartCanvas c(400, 200);
    ch.DrawOEE(c, 10, 10);
    const auto grad = [&](const char *tag) { return c.Tagged(tag, TChartItem::Gradient).front(); };
    EXPECT_EQ(grad("bar:0").color, RGBColor(255, 255, 0));
    // 255 × 0.7 = 178.5 gives 178, and further down 255 × 0.9 = 229.5 gives 229: the darkened
    // channel drops its fraction.
    EXPECT_EQ(grad("bar:0").color2, RGBColor(178, 178, 0));  // darkened by 30 %
    EXPECT_EQ(grad("bar:1").color, RGBColor(192, 192, 192));
    EXPECT_EQ(grad("bar:2").color, RGBColor(255, 0, 0));
    EXPECT_EQ(grad("bar-part:3").color, RGBColor(0, 255, 0));
    EXPECT_TRUE(grad("bar:4").frame);
    EXPECT_EQ(grad("label:2").color2, RGBColor(229, 229, 0));  // label boxes: yellow darkened by 10 %

    QStringList shortTexts;
    for (int t = 0; t <= 4; ++t)
        shortTexts << c.Texts(QStringLiteral("label:%1").arg(t));
    // Short labels carry one decimal and the full names two; the ordered-time label is always a
    // whole 100%.
    EXPECT_EQ(shortTexts, (QStringList{"Z:100%", "O:90.0%", "D:80.0%", "W:62.5%", "J:96.0%"}));
    // The short-name label box is 60 px wide; with full names it grows to 155 px.
    EXPECT_EQ(grad("label:1").rect.width(), 65 - 5);
    const TChartItem oee = c.Tagged("oee-label", TChartItem::Text).front();
    EXPECT_EQ(oee.text, QStringLiteral("OEE: 48.00%"));
    EXPECT_EQ(oee.color, RGBColor(0, 0, 255));
    EXPECT_TRUE(oee.bold);
    EXPECT_EQ(oee.size, 12);

    TOEEChart full;
    full.full_name = true;
    full.draw_oee_label = false;
    full.SetValues(90, 80, 62.5f, 96, 48);
    TChartCanvas f(500, 200);
    full.DrawOEE(f, 10, 10);
    QStringList longTexts;
    for (int t = 0; t <= 4; ++t)
        longTexts << f.Texts(QStringLiteral("label:%1").arg(t));
    EXPECT_EQ(longTexts, (QStringList{"Czas Zamówiony: 100%", "Czas Operacyjny: 90.00%", "DOSTĘPNOŚĆ: 80.00%",
                                      "WYKORZYSTANIE: 62.50%", "JAKOŚĆ: 96.00%"}));
    EXPECT_EQ(f.Tagged("label:1", TChartItem::Gradient).front().rect.width(), 160 - 5);
    // With draw_oee_label off, no OEE text is drawn at all, not an empty one.
    EXPECT_TRUE(f.Tagged("oee-label", TChartItem::Text).empty());
}

TEST(OEEChart, PanelsShowTheFiguresOfTheResult)
{
    Figures fx;
    const TChartCanvas c = fx.oee();

    // Panels over the label boxes, at the ends of the bars.
    const auto panel = [&](int n) { return c.Tagged(QStringLiteral("panel:%1").arg(n), TChartItem::Fill).front(); };
    // Each panel starts 5 px after its bar's end: 5 + 430 + 5 = 440, 5 + 387 + 5 = 397, 5 + 310 +
    // 5 = 320, 5 + 194 + 5 = 204. Each is as high as its bar, 39 or 62.
    EXPECT_EQ(panel(0).rect, QRect(440, 27, 400, 39));
    EXPECT_EQ(panel(1).rect, QRect(440, 76, 400, 62));
    EXPECT_EQ(panel(2).rect, QRect(397, 148, 400, 62));
    EXPECT_EQ(panel(3).rect, QRect(320, 220, 300, 62));
    EXPECT_EQ(panel(4).rect, QRect(204, 292, 300, 62));
    EXPECT_EQ(panel(4).color, RGBColor(255, 255, 176));

    EXPECT_EQ(c.Texts("caption"), QStringList{"Wybrana karta"});
    EXPECT_EQ(c.Texts("panel:0"), (QStringList{"Czas zamówiony", "100%", "Zmiana robocza", "08:00:00"}));
    // 07:12:00 is 25920 s of operating time and 00:48:00 the 2880 s of planned stops; the two
    // other stop kinds are zero because Figures never sets them.
    EXPECT_EQ(c.Texts("panel:1"),
              (QStringList{"Czas opearcyjny", "90.00%", "Czasu zamówionego", "TOp:", "07:12:00", "TZ-TOp:",
                           "00:48:00", "TOp = TZ - ", "TPp: ", "00:48:00", "TPz:", "00:00:00", "TUs:", "00:00:00"}));
    // 01:26:24 is 3600 s of breakdowns plus 1584 s of unplanned stops, which is what separates
    // 25920 s from the 20736 s (05:45:36) available.
    EXPECT_EQ(c.Texts("panel:2"),
              (QStringList{"Dostępność", "80.00%", "Czasu operacyjnego", "TD:", "05:45:36", "TOp-TD:", "01:26:24",
                           "TD = TOp - ", "TAw:", "01:00:00", "TPnp:", "00:26:24"}));
    // 02:09:36 is 20736 - 12960 = 7776 s.
    EXPECT_EQ(c.Texts("panel:3"), (QStringList{"Wykorzystanie", "62.50%", "Czasu dostępnego", "TW:", "03:36:00",
                                               "TD-TW:", "02:09:36", "TW=1 000 x 2.5sec."}));
    EXPECT_EQ(c.Texts("panel:4"),
              (QStringList{"Jakość", "96.00%", "Wypodukowanej", "Produkt:", "1 000", "Braki", "40"}));
    // Total availability 72 % = 90 % × 80 %, and TotalOEE 43.20 % = 48 % × 90 %.
    EXPECT_EQ(c.Texts("oee-panel"), (QStringList{"OEE:48.00%", "Totalna Dostępność 72.00%", "TotalOEE 43.20%"}));
    // MTTR 00:30:00 is the 3600 s of breakdowns over 2 breakdowns; MTBF 04:00:00 is 14400 s, half
    // of the 8 h ordered time.
    EXPECT_EQ(c.Texts("ur-panel"), (QStringList{"Ilość awarii: 2", "Średni czas naprawy MTTR: ", "00:30:00",
                                                "Średni odstęp między naprawami MTBF: ", "04:00:00"}));

    // Value colours, places and sizes.
    const auto text = [&](const char *tag, const char *t) {
        // Matching is on the exact text. A missing text records a failure and returns an empty
        // item, so the checks that follow fail instead of reading past the end of a list.
        for (const TChartItem &it : c.Tagged(tag, TChartItem::Text))
            if (it.text == QString::fromUtf8(t))
                return it;
        ADD_FAILURE() << t;
        return TChartItem();
    };
    EXPECT_EQ(text("panel:1", "07:12:00").color, RGBColor(0, 0, 255));
    // Value positions are offsets from the panel's corner, here x 440 and y 76.
    EXPECT_EQ(text("panel:1", "07:12:00").rect.topLeft(), QPoint(440 + 115 + 70, 76 + 5));
    EXPECT_EQ(text("panel:1", "00:48:00").color, RGBColor(0, 128, 0));
    EXPECT_EQ(text("panel:2", "01:26:24").color, RGBColor(255, 0, 0));
    EXPECT_EQ(text("panel:2", "01:26:24").rect.topLeft(), QPoint(397 + 115 + 60, 148 + 20));
    EXPECT_EQ(text("panel:2", "80.00%").size, 20);
    EXPECT_TRUE(text("panel:2", "80.00%").bold);
    EXPECT_EQ(text("panel:2", "TAw:").rect.topLeft(), QPoint(397 + 290, 148 + 1 + 12));
    EXPECT_EQ(text("ur-panel", "00:30:00").rect.topLeft(), QPoint(450 + 250, 360 + 25));
    const TChartItem big = text("oee-panel", "OEE:48.00%");
    EXPECT_EQ(big.size, 36);
    EXPECT_EQ(big.rect, box(16, 366, 324, 428));  // right-aligned to x = 314 of the panel at (10, 360)
    EXPECT_EQ(big.align, int(Qt::AlignRight | Qt::AlignVCenter));
    // A panel's dividing line stays inside the panel.
    for (const TChartItem &l : c.Tagged("panel:4", TChartItem::Line))
        EXPECT_TRUE(panel(4).rect.contains(l.rect)) << l.rect.x();
}

TEST(OEEChart, BandColourQualityMarkAndNoBreakdowns)
{
    struct Band {
        float oee;
        TColor colour;
    } bands[] = {{0, RGBColor(255, 0, 0)},     {40.4f, RGBColor(255, 0, 0)},   {40.5f, RGBColor(255, 0, 0)},
                 {41, RGBColor(255, 255, 0)},  {60.5f, RGBColor(255, 255, 0)}, {60.6f, RGBColor(0, 255, 0)},
                 {100, RGBColor(0, 255, 0)}};
    // The table pins the band edges: 40.5 is still red while 41 is yellow, and 60.5 is still
    // yellow while 60.6 is green.
    for (const Band &b : bands)
        EXPECT_EQ(TAGTool::OEEBandColor(b.oee), b.colour) << b.oee;

    Figures fx;
    // 48 % lies in the yellow band.
    EXPECT_EQ(fx.oee().Tagged("oee-panel", TChartItem::Text).front().color, RGBColor(255, 255, 0));  // 48 %
    // QStringList::filter matches substrings, so an empty result means the quality mark appears
    // nowhere in the panel for normal figures.
    EXPECT_TRUE(fx.oee().Texts("panel:4").filter("[ ! ]").isEmpty());

    // More defects than products: quality clamped, marked in the panel.
    fx.hd.OEE.dwe.Braki = 1200;
    fx.hd.OEE.dwe.ile_awarii = 0;
    fx.hd.ile_awarii = 0;
    fx.hd.OEE.Policz();
    const TChartCanvas c = fx.oee();
    // The mark is the last text drawn in the quality panel.
    const auto mark = c.Tagged("panel:4", TChartItem::Text).back();
    EXPECT_EQ(mark.text, QStringLiteral("[ ! ]"));
    EXPECT_EQ(mark.color, RGBColor(255, 0, 0));
    EXPECT_TRUE(mark.bold);
    EXPECT_EQ(c.Tagged("oee-panel", TChartItem::Text).front().color, RGBColor(255, 0, 0));  // OEE 0
    // With no breakdowns the panel keeps the count and puts a single text in place of the MTTR and
    // MTBF lines.
    EXPECT_EQ(c.Texts("ur-panel"), (QStringList{"Ilość awarii: 0", "MTTR i MTBF nie są wyznaczane "}));
}

TEST(BarChart, LengthsByShareOrByLargestValue)
{
    struct Case {
        std::vector<double> data;
        bool share;
        std::vector<int> lengths;
    } cases[] = {
        {{600, 1800, 0, 1200}, true, {52, 156, 0, 104}},
        {{600, 1800, 0, 1200}, false, {104, 312, 0, 208}},
        {{0, 0, 0}, true, {0, 0, 0}},
        {{0, 0, 0}, false, {0, 0, 0}},
        {{0, 7, 0}, true, {0, 312, 0}},
        {{0, 7, 0}, false, {0, 312, 0}},
        {{1000, 1}, false, {312, 0}},
    };
    for (const Case &k : cases) {
        TVeltraCh w;
        // The scale is 685 - 373 = 312 px long. In share mode 600 of a 3600 sum gives 52 px;
        // scaled to the largest value (1800) it gives 104 px.
        w.HB_Line_left = 373;
        w.HB_Line_Right = 685;
        w.aMax = int(k.data.size());
        for (std::size_t i = 0; i < k.data.size(); ++i)
            w.aData[i + 1] = k.data[i];
        w.HBCalculate(k.share);
        for (std::size_t i = 0; i < k.data.size(); ++i)
            EXPECT_EQ(w.aXData[i + 1], k.lengths[i]) << i << (k.share ? " share" : " max");
    }

    // Shares; a value too small for a pixel is still shown by a line.
    TVeltraCh w;
    TChartCanvas c(800, 100);
    // DrawHBar receives only the row number, so the canvas has to be attached through PrepareImage
    // before drawing.
    w.PrepareImage(c);
    w.HB_Line_left = 373;
    w.HB_Line_Right = 685;
    w.H_height = 23;
    w.aMax = 3;
    w.aData[1] = 1000;
    w.aData[2] = 1;
    w.markers.hm_use = true;
    w.markers.hm_no_mark_if_zero = true;
    w.markers.hm_width = 50;
    w.HBCalculate(false);
    // vDProcent holds each value's share of the sum, 1000 / 1001 × 100, even though the lengths
    // here are scaled to the largest value.
    EXPECT_FLOAT_EQ(w.vDProcent[1], 100000.0f / 1001.0f);
    for (int i = 1; i <= 3; ++i)
        w.DrawHBar(i);
    // Value 1 gets 0 px of length but is drawn as a one-pixel line at the scale start, as high as
    // H_height.
    EXPECT_EQ(c.Tagged("bar:2", TChartItem::Line).front().rect, box(374, 0, 375, 23));
    // Entry 3 was never set; with hm_no_mark_if_zero it gets neither a bar nor a marker.
    EXPECT_TRUE(c.Tagged("bar:3", TChartItem::Line).empty());
    EXPECT_TRUE(c.Tagged("marker:3", TChartItem::Gradient).empty());
    const TChartItem marker = c.Tagged("marker:1", TChartItem::Gradient).front();
    // The marker starts 10 px past the scale end (685) and is hm_width, 50 px, wide.
    EXPECT_EQ(marker.rect, box(373 + 312 + 10, 0, 373 + 312 + 60, 23));
    // Lightening moves a channel toward 255 by the given percent: 0 + 255 × 0.4 = 102.
    EXPECT_EQ(marker.color, RGBColor(255, 255, 102));  // yellow lightened by 40
    EXPECT_EQ(marker.color2, RGBColor(255, 255, 0));
    const TChartItem bar = c.Tagged("bar:1", TChartItem::Gradient).front();
    EXPECT_EQ(bar.color, RGBColor(0, 166, 0));  // lime darkened by 35, to lime
    EXPECT_EQ(bar.color2, RGBColor(0, 255, 0));

    // 255 × 0.3 = 76.5 gives 77, and 255 × 0.65 = 165.75 gives 166: Lighter_Darker rounds. A zero
    // percent leaves the colour unchanged.
    EXPECT_EQ(TVeltraCh::Lighter_Darker(RGBColor(255, 0, 0), 30), RGBColor(255, 77, 77));
    EXPECT_EQ(TVeltraCh::Lighter_Darker(RGBColor(0, 255, 0), -35), RGBColor(0, 166, 0));
    EXPECT_EQ(TVeltraCh::Lighter_Darker(RGBColor(10, 20, 30), 0), RGBColor(10, 20, 30));
}

namespace {

struct StopFigures : Figures {
    StopFigures()
    {
        // Stop positions are 1-based, PS_pozycji is their count, and each class number is stored
        // in podstawa.
        hd.PS_pozycji = 4;
        const struct {
            const char *name;
            int klasa;
            qint64 sec;
        } ps[] = {{"Brak zleceń", 1, 600}, {"Awaria prasy", 5, 1800}, {"Zmiana formy", 3, 0}, {"Inne", 0, 1200}};
        for (int i = 1; i <= 4; ++i) {
            hd.PS[i].nazwa = QString::fromUtf8(ps[i - 1].name);
            hd.PS[i].podstawa = std::uint8_t(ps[i - 1].klasa);
            hd.PS[i].czas = ps[i - 1].sec;
        }
    }
    TChartCanvas stops(bool pareto, bool timem)
    {
        // Height 0 is a start value: PPChart sets the height from the number of rows.
        TChartCanvas c(kBarChartWidth, 0);
        TVeltraCh w;
        TAGTool().PPChart(hd, w, c, pareto, timem, QStringLiteral("Wybrana karta"));
        return c;
    }
};

QStringList rowNames(const TChartCanvas &c, int rows)
{
    QStringList r;
    for (int k = 1; k <= rows; ++k)
        r << c.Texts(QStringLiteral("row:%1").arg(k)).value(0);
    return r;
}

}  // namespace

TEST(StopChart, BarsInPositionOrderOrByTime)
{
    StopFigures fx;
    const TChartCanvas plain = fx.stops(false, false);
    // Each row takes 26 px, plus 50 px for the caption and header.
    EXPECT_EQ(plain.Height(), 4 * 26 + 50);
    EXPECT_EQ(plain.Texts("caption"), QStringList{"Wybrana karta"});
    EXPECT_EQ(plain.Texts("header"), (QStringList{"Przyczyna postoju", "baza"}));
    EXPECT_EQ(rowNames(plain, 4), (QStringList{"Brak zleceń", "Awaria prasy", "Zmiana formy", "Inne"}));
    EXPECT_EQ(plain.Texts("row:1"), (QStringList{"Brak zleceń", "postój planowany"}));
    // Without the minutes option the time is shown as hh:mm:ss next to the share.
    EXPECT_EQ(plain.Texts("marker:2"), QStringList{"50.00%  00:30:00"});
    const int lengths[] = {52, 156, 0, 104};
    for (int k = 1; k <= 4; ++k)
        EXPECT_EQ(width(plain, QStringLiteral("bar:%1").arg(k)), lengths[k - 1]) << k;
    // The bar is 23 px high, placed at the row's vertical position.
    EXPECT_EQ(plain.Tagged("bar:2", TChartItem::Gradient).front().rect, box(373, 75, 373 + 156, 98));
    // A position without time: no bar, no marker.
    EXPECT_TRUE(plain.Tagged("bar:3", TChartItem::Line).empty());
    EXPECT_TRUE(plain.Texts("marker:3").isEmpty());

    // Colours: the bar by the class, the class cell by the configuration's class colour.
    const auto barColour = [&](int k) {
        return plain.Tagged(QStringLiteral("bar:%1").arg(k), TChartItem::Gradient).front().color2;
    };
    EXPECT_EQ(barColour(1), RGBColor(192, 192, 192));
    EXPECT_EQ(barColour(2), RGBColor(255, 0, 0));
    EXPECT_EQ(barColour(4), RGBColor(0, 255, 0));  // class 0 keeps the default colour
    const auto cells = plain.Tagged("row:2", TChartItem::Fill);
    ASSERT_EQ(cells.size(), 2u);
    EXPECT_EQ(cells[0].rect, box(5, 75, 235, 98));
    // The class cell starts one pixel before the name cell ends, so the two overlap by 1 px.
    EXPECT_EQ(cells[1].rect, box(234, 75, 371, 98));
    EXPECT_EQ(cells[1].color, TKK::KategoriaColor(5));

    const TChartCanvas pareto = fx.stops(true, true);
    // The Pareto order sorts by time, largest first: 1800, 1200, 600, 0.
    EXPECT_EQ(rowNames(pareto, 4), (QStringList{"Awaria prasy", "Inne", "Brak zleceń", "Zmiana formy"}));
    const int paretoLengths[] = {156, 104, 52, 0};
    for (int k = 1; k <= 4; ++k)
        EXPECT_EQ(width(pareto, QStringLiteral("bar:%1").arg(k)), paretoLengths[k - 1]) << k;
    // With the minutes option on, 1800 s is shown as 30 and 1200 s as 20, after their shares of
    // the 3600 s total.
    EXPECT_EQ(pareto.Texts("marker:1"), QStringList{"50.00%  30"});
    EXPECT_EQ(pareto.Texts("marker:2"), QStringList{"33.33%  20"});

    // Twenty positions: the largest time first even when it is the last position.
    for (int i = 1; i <= 20; ++i) {
        fx.hd.PS[i].nazwa = QStringLiteral("P%1").arg(i);
        // Times rise with the position, but the last one is largest, so the sort has to reach the
        // end of the list for P20 to come first.
        fx.hd.PS[i].czas = i == 20 ? 5000 : 60 * i;
    }
    fx.hd.PS_pozycji = 20;
    const TChartCanvas twenty = fx.stops(true, false);
    EXPECT_EQ(twenty.Height(), 20 * 26 + 50);
    EXPECT_EQ(rowNames(twenty, 3), (QStringList{"P20", "P19", "P18"}));

    // All times 0: no bars and no markers.
    for (int i = 1; i <= 20; ++i)
        fx.hd.PS[i].czas = 0;
    const TChartCanvas none = fx.stops(false, false);
    // Each drawn item is checked, so even a one-pixel line or an empty marker for a zero time
    // would show up.
    for (const TChartItem &it : none.Items())
        EXPECT_FALSE(it.tag.startsWith("bar:") || it.tag.startsWith("marker:")) << it.tag.toStdString();
}

TEST(DefectChart, BarsRelativeToTheLargestCount)
{
    Figures fx;
    fx.hd.KB_pozycji = 3;
    const qint64 counts[] = {5, 20, 10};
    for (int i = 1; i <= 3; ++i) {
        fx.hd.KB[i].nazwa = QStringLiteral("K%1").arg(i);
        // The 35 defects in total give the shares: 5 / 35 = 14.29 % and 20 / 35 = 57.14 %.
        fx.hd.KB[i].braki = counts[i - 1];
    }
    fx.hd.KB_Podzial = true;
    // These two sums are printed unchanged in the split line when KB_Podzial is on.
    fx.hd.KB_SumaN = 7;
    fx.hd.KB_SumaNN = 28;
    const auto draw = [&](bool pareto) {
        TChartCanvas c(kBarChartWidth, 0);
        TVeltraCh w;
        TAGTool().KBChart(fx.hd, w, c, pareto, QStringLiteral("Wszytskie karty"));
        return c;
    };
    const TChartCanvas plain = draw(false);
    // The split section adds 40 px above the 25 px rows and the 70 px base, as the height without
    // it confirms.
    EXPECT_EQ(plain.Height(), 40 + 3 * 25 + 70);
    EXPECT_EQ(plain.Texts("header"), (QStringList{"Kategoria braków", "Ilość"}));
    EXPECT_EQ(plain.Texts("row:2"), (QStringList{"K2", "20"}));
    // Lengths are relative to the largest count on a 377 px scale: 5 / 20 × 377 = 94.25 → 94 and
    // 10 / 20 × 377 = 188.5 → 188.
    const int lengths[] = {94, 377, 188};
    for (int k = 1; k <= 3; ++k)
        EXPECT_EQ(width(plain, QStringLiteral("bar:%1").arg(k)), lengths[k - 1]) << k;
    EXPECT_EQ(plain.Texts("marker:1"), QStringList{"14.29%"});
    const TChartItem bar = plain.Tagged("bar:1", TChartItem::Gradient).front();
    EXPECT_EQ(bar.color, RGBColor(255, 77, 77));  // red lightened by 30, to red
    EXPECT_EQ(bar.color2, RGBColor(255, 0, 0));
    // The second fill of a row is the category cell, drawn yellow.
    EXPECT_EQ(plain.Tagged("row:1", TChartItem::Fill)[1].color, RGBColor(255, 255, 0));
    EXPECT_EQ(plain.Tagged("marker:1", TChartItem::Gradient).front().rect.width(), 50);
    EXPECT_EQ(plain.Texts("split"),
              (QStringList{"podział braków", "Braki naprawialne: 7    Braki nie naprawialne: 28"}));
    // The split texts sit below the rows: 50 + 3 × 25 + 30.
    EXPECT_EQ(plain.Tagged("split", TChartItem::Text)[1].rect.topLeft(), QPoint(10, 50 + 75 + 30));

    const TChartCanvas pareto = draw(true);
    EXPECT_EQ(rowNames(pareto, 3), (QStringList{"K2", "K3", "K1"}));
    EXPECT_EQ(pareto.Texts("marker:1"), QStringList{"57.14%"});
    const int paretoLengths[] = {377, 188, 94};
    for (int k = 1; k <= 3; ++k)
        EXPECT_EQ(width(pareto, QStringLiteral("bar:%1").arg(k)), paretoLengths[k - 1]) << k;

    fx.hd.KB_Podzial = false;
    // Each draw call builds a new canvas, so the flag change applies without rebuilding fx.
    EXPECT_EQ(draw(false).Height(), 3 * 25 + 70);
    EXPECT_TRUE(draw(false).Texts("split").isEmpty());
}

TEST(ChartImages, SharpAtTheDevicePixelRatioAndShownInTheGallery)
{
    StopFigures fx;
    fx.hd.KB_pozycji = 2;
    // Both defect positions are given whole, so their names and counts are set together.
    fx.hd.KB[1] = {12, 0, 12, QStringLiteral("Rysy")};
    fx.hd.KB[2] = {4, 0, 4, QStringLiteral("Wymiar")};
    fx.hd.KB_Suma = 16;
    fx.hd.produkt_brutto = 1000;
    fx.hd.KB_BrakiProcentStr = QStringLiteral("1.60%");

    const QImage one = OEEChartImage(fx.hd, QStringLiteral("Zmiana robocza"), QStringLiteral("Wybrana karta"), 1);
    const QImage two = OEEChartImage(fx.hd, QStringLiteral("Zmiana robocza"), QStringLiteral("Wybrana karta"), 2);
    EXPECT_EQ(one.size(), QSize(kOEEChartWidth, kOEEChartHeight));
    EXPECT_EQ(two.size(), QSize(2 * kOEEChartWidth, 2 * kOEEChartHeight));
    // The pixel size doubles while the devicePixelRatio keeps the logical size, so the layout
    // stays the same.
    EXPECT_EQ(two.devicePixelRatio(), 2.0);
    // The dark box of the OEE panel, the light yellow of the ordered-time
    // panel, the black frame: at the same logical places in both.
    EXPECT_EQ(QColor(one.pixel(18, 424)), QColor(79, 79, 79));
    // (37, 849) is the 2x pixel inside the logical point (18, 424); the next pair maps the same
    // way.
    EXPECT_EQ(QColor(two.pixel(37, 849)), QColor(79, 79, 79));
    EXPECT_EQ(QColor(one.pixel(540, 63)), QColor(255, 255, 176));
    EXPECT_EQ(QColor(two.pixel(1081, 127)), QColor(255, 255, 176));
    EXPECT_EQ(QColor(two.pixel(0, 0)), QColor(Qt::black));

    const QImage stops = StopChartImage(fx.hd, true, false, QStringLiteral("Wszytskie karty"), 1);
    EXPECT_EQ(stops.size(), QSize(kBarChartWidth, 4 * 26 + 50));
    const QImage defects = AnalysisChartImage(fx.hd, TAnalysisChart::Defects, false, false, false, 2);
    // Two defect rows: 2 × 25 + 70, doubled for ratio 2; the 40 px split section is not included.
    EXPECT_EQ(defects.size(), QSize(2 * kBarChartWidth, 2 * (2 * 25 + 70)));
    EXPECT_EQ(
        AnalysisChartCaption(fx.hd, TAnalysisChart::Defects, false),
        QStringLiteral("Wybrana karta         Braki łącznie: 16 [ 1.60% ]  przy ilości wykonanej brutto: 1 000"));
    fx.hd.ile_kart = 31;
    // The card count appears in the subtitle when the flag passed is true.
    EXPECT_EQ(AnalysisOEESubtitle(fx.hd, true), QStringLiteral("suma czasu zamówionego  [ 31 kart ]"));

    saveToGallery(one, QStringLiteral("chart-oee"));
    saveToGallery(two, QStringLiteral("chart-oee-2x"));
    saveToGallery(stops, QStringLiteral("chart-stops"));
    saveToGallery(defects, QStringLiteral("chart-defects-2x"));
}

namespace {

struct CliRun {
    // -1 is left in place when the process does not finish, and out and err then stay empty.
    int code = -1;
    QByteArray out, err;
};

CliRun cli(const QStringList &args)
{
    CliRun r;
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("DISPLAY"));  // the command needs no display
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    p.setProcessEnvironment(env);
    // The program path comes from ORBANTA_CLI; the command test skips when it is unset.
    p.start(qEnvironmentVariable("ORBANTA_CLI"), args);
    // The wait allows up to 300000 ms, that is 5 minutes, for a slow seed or chart run.
    if (!p.waitForFinished(300000))
        return r;
    r.code = p.exitCode();
    r.out = p.readAllStandardOutput();
    r.err = p.readAllStandardError();
    return r;
}

QVariant scalar(const QString &dbName, const QString &sql)
{
    TFibDatabase db(QStringLiteral("chart"));
    db.DBName = dbName;
    // WIN1250 is the character set used for the connection's text.
    db.DBParams = QStringList{"user_name=SYSDBA", "password=masterkey", "lc_ctype=WIN1250"};
    db.Open();
    return testdb::Scalar(db, sql);
}

}  // namespace

TEST(ChartCommand, WritesThePictureOfAPeriodOrACard)
{
    if (qEnvironmentVariableIsEmpty("ORBANTA_CLI"))
        GTEST_SKIP() << "ORBANTA_CLI not set";
    const QString dbName = testdb::TempDir() + QStringLiteral("/chart-demo.fdb");
    // A fixed seed gives the same demo data on every run.
    const CliRun seed = cli({"seed-demo", "--database", dbName, "--seed", "3"});
    ASSERT_EQ(seed.code, 0) << seed.err.toStdString();
    // The query packs the first card's station, year, month and id into one space-separated
    // string, split into four fields just below.
    const QVariant row = scalar(dbName, QStringLiteral("select first 1 id_sr || ' ' || rok || ' ' || mc || ' ' || id "
                                                       "from karty order by id"));
    const QStringList f = row.toString().split(QLatin1Char(' '));
    // This assert stops the run before f[0..3] is indexed when the row is missing or malformed.
    ASSERT_EQ(f.size(), 4);

    const QString png = testdb::TempDir() + QStringLiteral("/chart.png");
    const CliRun month = cli({"chart", "--database", dbName, "--station", f[0], "--year", f[1], "--month", f[2],
                              "--kind", "oee", "--png", png, "--width", "1720"});
    ASSERT_EQ(month.code, 0) << month.err.toStdString();
    QImage img(png);
    // With --width 1720 the picture is twice the chart's logical height, and the JSON printed on
    // stdout reports the width under szerokosc.
    EXPECT_EQ(img.size(), QSize(1720, 2 * kOEEChartHeight));
    const QJsonObject out = QJsonDocument::fromJson(month.out).object();
    EXPECT_EQ(out.value("szerokosc").toInt(), 1720);
    saveToGallery(img, QStringLiteral("chart-cli-oee"));

    for (const char *kind : {"stops", "defects"}) {
        // The old file is removed so that each kind's size check reads a picture written by that
        // run.
        QFile::remove(png);
        const CliRun card = cli({"chart", "--database", dbName, "--card", f[3], "--kind", kind, "--pareto", "--png",
                                 png, "--width", "1000"});
        ASSERT_EQ(card.code, 0) << kind << card.err.toStdString();
        EXPECT_EQ(QImage(png).width(), 1000) << kind;
    }

    const CliRun badKind = cli({"chart", "--database", dbName, "--card", f[3], "--kind", "pie", "--png", png});
    // An unknown kind ends with exit code 2. A card id that does not exist ends with 1 and the
    // message on stderr.
    EXPECT_EQ(badKind.code, 2);
    const CliRun noCard = cli({"chart", "--database", dbName, "--card", "999999", "--kind", "oee", "--png", png});
    EXPECT_EQ(noCard.code, 1);
    EXPECT_TRUE(noCard.err.contains("Brak karty")) << noCard.err.toStdString();
}
