/*
 * Draws the analysis pictures onto a TChartCanvas and renders them to images. TAGTool::BigOEEChart
 * draws the OEE cascade through TOEEChart, then lays an information panel over the end of each
 * bar, followed by the OEE and reliability panels. PPChart and KBChart fill a TVeltraCh with the
 * stop or defect values, size the canvas from the bar count and draw one labelled row per bar. The
 * canvas tag is set before each drawing group, so drawn items carry names such as "row:3" or
 * "panel:2". The free functions create the canvas, pick the caption and chart, and render at the
 * requested pixel ratio.
 */
#include "oee/charts/agtool.h"

#include "cards/kartaschemat.h"
#include "oee/aggregation/hdk.h"

#include <algorithm>
#include <numeric>
#include <vector>

namespace {

constexpr TColor kBlack = 0;
constexpr TColor kWhite = RGBColor(255, 255, 255);
constexpr TColor kSilver = RGBColor(192, 192, 192);
constexpr TColor kGrey = RGBColor(128, 128, 128);
constexpr TColor kRed = RGBColor(255, 0, 0);
constexpr TColor kBlue = RGBColor(0, 0, 255);
constexpr TColor kGreen = RGBColor(0, 128, 0);
constexpr TColor kYellow = RGBColor(255, 255, 0);
constexpr TColor kLime = RGBColor(0, 255, 0);
constexpr TColor kLightYellow = RGBColor(255, 255, 176);

// The silver dividing lines of a panel reach down to y = 100, cut at the
// panel's own bottom edge.
int lineEnd(int h)
{
    // Panels of height 39 end their lines at 38, and panels of 62 at 61; only a panel taller than
    // 101 stops at 100.
    return std::min(100, h - 1);
}

// Texts of one information panel; offset is how far the value column sits to the right of the
// labels at x 115.
struct PanelText {
    QString title, percent, reference;
    QString label1, value1;
    TColor colour1;
    QString label2, value2;
    TColor colour2;
    int offset;
};

void infoPanel(TChartCanvas &cv, int w, int h, const PanelText &p)
{
    // The title, the large bold percent and the reference text fill the part left of the divider
    // at x 112; the two label and value pairs sit to its right.
    cv.Rectangle(0, 0, w, h, kLightYellow, kBlack);
    cv.Line(112, 1, 112, lineEnd(h), kSilver);
    cv.TextOut(5, 1, p.title, 10, kBlack);
    cv.TextOut(5, 17, p.percent, 20, kBlack, true);
    cv.TextOut(5, 44, p.reference, 7, kBlack);
    cv.TextOut(115, 5, p.label1, 11, kBlack);
    cv.TextOut(115 + p.offset, 5, p.value1, 11, p.colour1);
    cv.TextOut(115, 20, p.label2, 11, kBlack);
    cv.TextOut(115 + p.offset, 20, p.value2, 11, p.colour2);
}

// The components of a deducted time, right of a second dividing line.
void breakdown(TChartCanvas &cv, int h, const QString &head, int top, const TOeeSlots &skn, const TOeeSlots &sk)
{
    cv.Line(285, 1, 285, lineEnd(h), kSilver);
    cv.TextOut(290, top, head, 8, kBlack);
    // Up to four components, each 12 px lower; a component whose name or value is empty is left
    // out but keeps its row's place.
    for (int n = 1; n <= 4; ++n) {
        const auto s = std::size_t(n - 1);
        if (!skn[s].isEmpty())
            cv.TextOut(290, top + 12 * n, skn[s], 8, kBlack);
        if (!sk[s].isEmpty())
            cv.TextOut(330, top + 12 * n, sk[s], 8, kBlack);
    }
}

// Slots 1..count of `n` positions, in position order or (pareto) by value,
// largest first, equal values in position order.
template <class Value>
std::vector<int> order(int n, int count, bool pareto, Value value)
{
    // Example: values 3, 7, 7, 1, 9 for positions 1 to 5, with pareto and count 3, give 5, 2, 3.
    // Without pareto the first count positions are kept; count is clamped to 0..n.
    std::vector<int> pos(static_cast<std::size_t>(n));
    std::iota(pos.begin(), pos.end(), 1);
    if (pareto)
        std::stable_sort(pos.begin(), pos.end(), [&](int a, int b) { return value(a) > value(b); });
    pos.resize(std::size_t(std::clamp(count, 0, n)));
    return pos;
}

TColor classBarColour(int klasa, TColor unchanged)
{
    switch (klasa) {
    case kpPlanowany: return kSilver;
    case kpNieplanowany: return RGBColor(0, 128, 128);
    case kpPrzezbrajanie: return kBlue;
    case kpUstawianie: return RGBColor(255, 0, 255);
    case kpAwaria: return kRed;
    case kpMikropostoj: return kGreen;
    // Any other class keeps the bar colour the chart already had.
    default: return unchanged;
    }
}

void barChartFrame(TVeltraCh &w, TChartCanvas &i, int left, int right, int markerWidth)
{
    w.PrepareImage(i);
    w.HB_Line_left = left;
    w.HB_Line_Right = right;
    w.H_height = 23;
    w.H_space = 2;
    w.markers.hm_use = true;
    w.markers.hm_width = markerWidth;
    w.markers.hm_no_mark_if_zero = true;
    w.markers.caption_size = 10;
    // The chart's own labels are off because PPChart and KBChart draw the name cells themselves.
    w.Labels.use = false;
}

}  // namespace

// The value is rounded first, so 40.4 is red, 60.5 rounds to 60 and stays yellow, and 60.6 becomes
// lime.
TColor TAGTool::OEEBandColor(float oee)
{
    const qint64 r = RoundHalfEven(double(oee));
    if (r <= 40)
        return kRed;
    if (r <= 60)
        return kYellow;
    return kLime;
}

void TAGTool::BigOEEChart(TChartCanvas &i, const THD_K &HD, const QString &opiscz, const QString &aCaption) const
{
    const TOEEEngine &e = HD.OEE;
    i.tag = QStringLiteral("caption");
    i.Rectangle(0, 0, i.Width(), i.Height(), kWhite, kBlack);
    i.TextOut(10, 5, aCaption, 11, kBlack);

    TOEEChart ch;
    ch.use_cop = true;
    ch.bar_width = 430;
    ch.bar_height = 62;
    ch.cop_bar_height = 39;
    ch.bar_cz_height = 39;
    ch.bar_o = 10;
    ch.oee_left = 100;
    ch.draw_oee_label = false;
    ch.SetValues(e.COP.Procent, e.Dostepnosc.Procent, e.Wykorzystanie.Procent, e.Jakosc.Procent, e.OEE.AsSingle);
    // The caption tag is cleared so the cascade is not drawn under it.
    i.tag.clear();
    ch.DrawOEE(i, 5, 27);

    // The panels cover the label boxes of the bars.
    auto at = [&](int t, int w, int h) {
        i.tag = QStringLiteral("panel:") + QString::number(t);
        // Panel t starts at the end point of bar t as EndBarPos holds it after DrawOEE, so the
        // panels can only be placed once the cascade is drawn; later coordinates are relative to
        // that origin.
        i.SetOrigin(ch.EndBarPos[std::size_t(t)].x(), ch.EndBarPos[std::size_t(t)].y(), w, h);
    };

    // The ordered-time panel is shorter (39) and is drawn by hand: its percent is always 100% and
    // its value is the ordered time in blue.
    at(0, 400, 39);
    i.Rectangle(0, 0, 400, 39, kLightYellow, kBlack);
    i.Line(112, 1, 112, lineEnd(39), kSilver);
    i.TextOut(5, 1, QStringLiteral("Czas zamówiony"), 10, kBlack);
    i.TextOut(5, 14, QStringLiteral("100%"), 16, kBlack, true);
    i.TextOut(115, 5, opiscz, 9, kBlack);
    i.TextOut(115, 20, e.COP.CzasZamowionyAsTxt, 11, kBlue);

    at(1, 400, 62);
    infoPanel(i, 400, 62,
              {QStringLiteral("Czas opearcyjny"), e.COP.ProcentTXT, QStringLiteral("Czasu zamówionego"),
               QStringLiteral("TOp:"), e.COP.SecTXT, kBlue, QStringLiteral("TZ-TOp:"), e.COP.RezerwaSecTxt, kGreen,
               70});
    // The operational panel lists the deducted parts of TZ from y 4; the availability panel does
    // the same for TOp from y 1.
    breakdown(i, 62, QStringLiteral("TOp = TZ - "), 4, e.COP.skn, e.COP.sk);

    at(2, 400, 62);
    infoPanel(i, 400, 62,
              {QStringLiteral("Dostępność"), e.Dostepnosc.ProcentTXT, QStringLiteral("Czasu operacyjnego"),
               QStringLiteral("TD:"), e.Dostepnosc.SecTXT, kBlue, QStringLiteral("TOp-TD:"), e.Dostepnosc.StrataTXT,
               kRed, 60});
    breakdown(i, 62, QStringLiteral("TD = TOp - "), 1, e.Dostepnosc.skn, e.Dostepnosc.sk);

    at(3, 300, 62);
    infoPanel(i, 300, 62,
              {QStringLiteral("Wykorzystanie"), e.Wykorzystanie.ProcentTXT, QStringLiteral("Czasu dostępnego"),
               QStringLiteral("TW:"), e.Wykorzystanie.SecTXT, kBlue, QStringLiteral("TD-TW:"),
               e.Wykorzystanie.StrataTXT, kRed, 60});
    // Performance has no breakdown; the text of HD.w_as_str goes under its two values.
    i.TextOut(115, 40, QStringLiteral("TW=") + HD.w_as_str, 9, kBlack);

    at(4, 300, 62);
    infoPanel(i, 300, 62,
              {QStringLiteral("Jakość"), e.Jakosc.ProcentStr, QStringLiteral("Wypodukowanej"),
               QStringLiteral("Produkt:"), e.Jakosc.produktAsStr, kBlue, QStringLiteral("Braki"),
               e.Jakosc.brakiAsStr, kRed, 60});
    // A red mark flags a quality result that the engine marked as an error.
    if (e.Jakosc.error)
        i.TextOut(115, 35, QStringLiteral("[ ! ]"), 10, kRed, true);

    // OEE panel.
    i.tag = QStringLiteral("oee-panel");
    // The OEE and reliability panels sit at fixed places below the cascade, side by side at x 10
    // and x 450.
    i.SetOrigin(10, 360, 400, 114);
    i.FillRect(0, 0, 400, 114, kWhite);
    i.Gradient(1, 1, 326, 73, RGBColor(228, 228, 228), kGrey, gsVertical1, false);
    i.Rectangle(6, 6, 321, 68, RGBColor(79, 79, 79), kGrey);
    i.Line(6, 67, 321, 67, kWhite);
    i.Line(320, 6, 320, 68, kWhite);
    // The OEE text is right-aligned in the grey box and coloured by OEEBandColor.
    i.TextIn(6, 6, 314, 68, Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("OEE:") + e.OEE.AsString, 36,
             OEEBandColor(e.OEE.AsSingle), true);
    i.TextOut(1, 85, QStringLiteral("Totalna Dostępność ") + e.Dostepnosc.total_procent_txt, 10, kBlack);
    i.TextOut(190, 85, QStringLiteral("TotalOEE ") + e.OEE.TotalAsString, 12, kBlack);

    // Reliability panel.
    i.tag = QStringLiteral("ur-panel");
    i.SetOrigin(450, 360, 400, 114);
    i.FillRect(0, 0, 400, 114, kWhite);
    i.TextOut(1, 1, QStringLiteral("Ilość awarii: ") + QString::number(HD.ile_awarii), 10, kBlack);
    // With no breakdowns, only a line saying that MTTR and MTBF are not determined is drawn.
    if (HD.ile_awarii != 0) {
        i.TextOut(1, 25, QStringLiteral("Średni czas naprawy MTTR: "), 10, kBlack);
        i.TextOut(250, 25, e.UR.MTTRasStr, 10, kBlack);
        i.TextOut(1, 40, QStringLiteral("Średni odstęp między naprawami MTBF: "), 10, kBlack);
        i.TextOut(250, 40, e.UR.MTBFasStr, 10, kBlack);
    } else {
        i.TextOut(1, 25, QStringLiteral("MTTR i MTBF nie są wyznaczane "), 10, kBlack);
    }
    // The origin and tag are reset so later drawing is not shifted or tagged as this panel.
    i.ResetOrigin();
    i.tag.clear();
}

void TAGTool::PPChart(const THD_K &HD, TVeltraCh &w, TChartCanvas &i, bool pareto, bool timem,
                      const QString &aCaption) const
{
    barChartFrame(w, i, 373, 685, 150);
    // At most 20 stop positions are shown; the height is 26 px per bar plus 50, so 8 positions
    // give 258 px.
    w.aMax = std::min<int>(HD.PS_pozycji, 20);
    i.SetSize(i.Width(), w.aMax * 26 + 50);

    // Without pareto the positions are 1..aMax in order; with it they are ranked largest time
    // first.
    const std::vector<int> shown = order(20, w.aMax, pareto, [&](int p) { return HD.PS[p].czas; });
    for (int k = 1; k <= w.aMax; ++k) {
        const THD_PS &ps = HD.PS[shown[std::size_t(k - 1)]];
        const auto s = std::size_t(k);
        w.aData[s] = double(ps.czas);
        w.Labels.names[s] = ps.nazwa;
        w.Labels.names2[s] = TKK::KatByName(ps.podstawa).toLower();
        // The bar takes the colour of the stop's class, and names2 holds its category name in
        // lower case.
        w.Bar.Colors[s] = classBarColour(ps.podstawa, w.Bar.Colors[s]);
    }
    // This is computed before the row loop, which reads the per-bar percentages from w.vDProcent.
    w.HBCalculate(true);

    i.tag = QStringLiteral("caption");
    w.Tlo(2);
    // The first row is drawn at y 50, below the caption and the header.
    w.hpos = 50;
    w.SetFont(11, kBlack);
    w.text(5, 5, aCaption);
    i.tag = QStringLiteral("header");
    w.SetFont(10, kBlack);
    w.text(5, 30, QStringLiteral("Przyczyna postoju"));
    w.text(234, 30, QStringLiteral("baza"));

    for (int k = 1; k <= w.aMax; ++k) {
        const THD_PS &ps = HD.PS[shown[std::size_t(k - 1)]];
        const auto s = std::size_t(k);
        const int y = w.hpos;
        i.tag = QStringLiteral("row:") + QString::number(k);
        i.Rectangle(5, y, 235, y + 23, kWhite, kBlack);
        i.Rectangle(234, y, 371, y + 23, TKK::KategoriaColor(ps.podstawa), kBlack);
        // Clipping keeps a long name inside its cell; the base cell is filled with the category's
        // colour.
        i.SetTextClip(5, y, 234, y + 23);
        i.TextOut(10, y + 3, w.Labels.names[s], 10, kBlack);
        i.SetTextClip(234, y, 371, y + 23);
        i.TextOut(240, y + 3, w.Labels.names2[s], 10, kBlack);
        i.ClearTextClip();
        i.FrameRect(373, y, 685, y + 23, kSilver);
        // The time is either minutes from MinutyZSekund or the SecTcDGM form of the seconds.
        const QString time = timem ? QString::number(MinutyZSekund(double(ps.czas)))
                                   : Tmytime::SecTcDGM(double(ps.czas));
        w.markers.hm_txt[s] =
            TmyStr::MyFormatFloat(QStringLiteral("0.00%"), w.vDProcent[s]) + QStringLiteral("  ") + time;
        w.DrawHBar(k);
        // Each row draws its bar, then moves hpos down for the next row.
        w.IncHBPos();
    }
    i.tag.clear();
}

void TAGTool::KBChart(const THD_K &HD, TVeltraCh &w, TChartCanvas &i, bool pareto, const QString &aCaption) const
{
    barChartFrame(w, i, 323, 700, 50);
    // At most 10 categories are shown; the height is 25 px per bar plus 70, and 40 more for the
    // split, so 4 categories with a split give 210 px.
    w.aMax = std::min<int>(HD.KB_pozycji, 10);
    i.SetSize(i.Width(), (HD.KB_Podzial ? 40 : 0) + w.aMax * 25 + 70);
    w.SetAllBar(kRed, 30);

    // Bars are ranked by defect count when pareto is set, as the stop chart ranks by time.
    const std::vector<int> shown = order(10, w.aMax, pareto, [&](int c) { return HD.KB[c].braki; });
    for (int k = 1; k <= w.aMax; ++k) {
        const THD_KB &kb = HD.KB[shown[std::size_t(k - 1)]];
        const auto s = std::size_t(k);
        w.aData[s] = double(kb.braki);
        w.Labels.names[s] = kb.nazwa;
        w.Labels.names2[s] = TmyStr::MyFormatFloat(QStringLiteral("0.##"), double(kb.braki));
    }
    w.HBCalculate(false);

    i.tag = QStringLiteral("caption");
    w.Tlo(2);
    w.hpos = 50;
    w.SetFont(11, kBlack);
    w.text(5, 5, aCaption);
    i.tag = QStringLiteral("header");
    w.SetFont(10, kBlack);
    w.text(5, 29, QStringLiteral("Kategoria braków"));
    w.text(234, 29, QStringLiteral("Ilość"));

    for (int k = 1; k <= w.aMax; ++k) {
        const auto s = std::size_t(k);
        const int y = w.hpos;
        i.tag = QStringLiteral("row:") + QString::number(k);
        i.Rectangle(5, y, 235, y + 23, kWhite, kBlack);
        i.Rectangle(234, y, 321, y + 23, kYellow, kBlack);
        i.SetTextClip(5, y, 234, y + 23);
        i.TextOut(10, y + 3, w.Labels.names[s], 10, kBlack);
        i.ClearTextClip();
        i.TextOut(240, y + 3, w.Labels.names2[s], 12, kBlack);
        i.FrameRect(323, y, 700, y + 23, kSilver);
        w.markers.hm_txt[s] = TmyStr::MyFormatFloat(QStringLiteral("0.00%"), w.vDProcent[s]);
        w.DrawHBar(k);
        w.IncHBPos();
    }
    // The repairable and non-repairable totals are written under the last row only when the card
    // splits defects.
    if (HD.KB_Podzial) {
        const int y = w.hpos;
        i.tag = QStringLiteral("split");
        i.TextOut(10, y + 10, QStringLiteral("podział braków"), 10, kBlack);
        i.TextOut(10, y + 30,
                  QStringLiteral("Braki naprawialne: ") + QString::number(HD.KB_SumaN)
                      + QStringLiteral("    Braki nie naprawialne: ") + QString::number(HD.KB_SumaNN),
                  10, kBlack);
    }
    i.tag.clear();
}

QImage OEEChartImage(const THD_K &HD, const QString &opiscz, const QString &aCaption, qreal dpr, int width)
{
    // A width of 0 or less takes the default size.
    TChartCanvas c(width > 0 ? width : kOEEChartWidth, kOEEChartHeight);
    TAGTool().BigOEEChart(c, HD, opiscz, aCaption);
    return c.Render(dpr);
}

QImage StopChartImage(const THD_K &HD, bool pareto, bool timem, const QString &aCaption, qreal dpr, int width)
{
    // The height is 0 here; the chart sets it from its bar count.
    TChartCanvas c(width > 0 ? width : kBarChartWidth, 0);
    TVeltraCh w;
    TAGTool().PPChart(HD, w, c, pareto, timem, aCaption);
    return c.Render(dpr);
}

QImage DefectChartImage(const THD_K &HD, bool pareto, const QString &aCaption, qreal dpr, int width)
{
    TChartCanvas c(width > 0 ? width : kBarChartWidth, 0);
    TVeltraCh w;
    TAGTool().KBChart(HD, w, c, pareto, aCaption);
    return c.Render(dpr);
}

QString AnalysisChartCaption(const THD_K &HD, TAnalysisChart kind, bool allCards)
{
    const QString head = QString::fromUtf8(allCards ? kCaptionAll : kCaptionCard);
    if (kind != TAnalysisChart::Defects)
        return head;
    // Only the defect chart adds the totals: the count, the percent and the gross produced
    // quantity.
    return head + (allCards ? QStringLiteral("          ") : QStringLiteral("         "))
           + QStringLiteral("Braki łącznie: ") + TmyStr::MyFormatFloat(QStringLiteral("# ##0"), double(HD.KB_Suma))
           + QStringLiteral(" [ ") + HD.KB_BrakiProcentStr + QStringLiteral(" ]  przy ilości wykonanej brutto: ")
           + TmyStr::MyFormatFloat(QStringLiteral("# ### ##0"), double(HD.produkt_brutto));
}

QString AnalysisOEESubtitle(const THD_K &HD, bool allCards)
{
    if (!allCards)
        return QStringLiteral("Zmiana robocza");
    return QStringLiteral("suma czasu zamówionego  [ ") + QString::number(HD.ile_kart) + QStringLiteral(" kart ]");
}

int AnalysisChartWidth(TAnalysisChart kind)
{
    return kind == TAnalysisChart::OEE ? kOEEChartWidth : kBarChartWidth;
}

QImage AnalysisChartImage(const THD_K &HD, TAnalysisChart kind, bool allCards, bool pareto, bool minutes, qreal dpr,
                          int width)
{
    const QString caption = AnalysisChartCaption(HD, kind, allCards);
    switch (kind) {
    case TAnalysisChart::OEE: return OEEChartImage(HD, AnalysisOEESubtitle(HD, allCards), caption, dpr, width);
    // Stop times are in minutes only for the selected card.
    case TAnalysisChart::Stops: return StopChartImage(HD, pareto, minutes && !allCards, caption, dpr, width);
    case TAnalysisChart::Defects: return DefectChartImage(HD, pareto, caption, dpr, width);
    }
    // This is reached only for a value outside the enum, and returns an empty image.
    return QImage();
}
