/*
 * Builds horizontal bar charts on a TChartCanvas. PrepareImage must be called first, because Tlo,
 * text and DrawHBar do nothing without a canvas. HBCalculate turns aData into shares and pixel
 * lengths in aXData. Each DrawHBar then draws one slot's bar, name and marker at the current hpos,
 * and IncHBPos moves hpos down one row between bars.
 */
#include "oee/charts/veltrach.h"

#include <algorithm>

namespace {
constexpr TColor kBlack = 0;
constexpr TColor kWhite = RGBColor(255, 255, 255);
constexpr TColor kSilver = RGBColor(192, 192, 192);
}  // namespace

TVeltraCh::TVeltraCh()
{
    Bar.Colors.fill(65280);  // lime green
    // The other end of each slot's gradient is its colour darkened by 35.
    Bar.LD.fill(-35);
}

void TVeltraCh::PrepareImage(TChartCanvas &image)
{
    aCanvas = &image;
}

void TVeltraCh::SetAllBar(TColor c, int amount)
{
    // Slot 0 is left unchanged; bars use slots 1 to aMax.
    for (int i = 1; i < kVeltraChSlots; ++i) {
        Bar.Colors[std::size_t(i)] = c;
        Bar.LD[std::size_t(i)] = amount;
    }
}

TColor TVeltraCh::Lighter_Darker(TColor c, int amount)
{
    // The sign picks the direction: 20 lightens by 20, -35 darkens by 35, and 0 keeps the colour.
    if (amount > 0)
        return TmyGraph::Lighter(c, amount);
    if (amount < 0)
        return TmyGraph::Darker(c, -amount);
    return c;
}

void TVeltraCh::HBCalculate(bool shareMode)
{
    // An aMax above 32 is cut to 32, keeping the loops inside the slot arrays.
    const int n = std::clamp(aMax, 0, kVeltraChSlots - 1);
    double max = 0;
    double sum = 0;
    for (int i = 1; i <= n; ++i) {
        max = std::max(max, aData[std::size_t(i)]);
        sum += aData[std::size_t(i)];
    }
    // Cleared first so slots above n keep no values from an earlier call.
    vDProcent.fill(0);
    aXData.fill(0);
    const int len = HB_Line_Right - HB_Line_left;
    for (int i = 1; i <= n; ++i) {
        const auto s = std::size_t(i);
        vDProcent[s] = Tmysystem::procentf(sum, aData[s]);
        // Without share mode the largest value fills the line: a length of 200, max 50 and a value
        // of 20 give 40 percent, which is 80 pixels. When max is 0, every length is 0.
        const double a = shareMode ? vDProcent[s] : (max > 0 ? aData[s] * 100.0 / max : 0.0);
        aXData[s] = int(RoundHalfEven(len * a / 100.0));
    }
}

void TVeltraCh::Tlo(int style)
{
    if (!aCanvas)
        return;
    TChartCanvas &c = *aCanvas;
    const int w = c.Width();
    const int h = c.Height();
    switch (style) {
    case -1:
        c.FillRect(0, 0, w, h, kWhite);
        // Grid lines start at 10 so none falls on the outer edge, and the frame is drawn last,
        // over them.
        for (int x = 10; x < w; x += 10)
            c.Line(x, 0, x, h, kSilver);
        for (int y = 10; y < h; y += 10)
            c.Line(0, y, w, y, kSilver);
        c.FrameRect(0, 0, w, h, kBlack);
        break;
    case 0:
        c.Rectangle(0, 0, w, h, kWhite, kBlack);
        break;
    case 1:
        c.Rectangle(0, 0, w, h, kWhite, kWhite);
        break;
    case 2:
        c.Gradient(0, 0, w, h, kSilver, kWhite, gsHorizontal1, false);
        c.FrameRect(0, 0, w, h, kBlack);
        break;
    default:
        break;
    }
}

void TVeltraCh::SetFont(int size, TColor c)
{
    m_fontSize = size;
    m_fontColor = c;
}

void TVeltraCh::text(int x, int y, const QString &t)
{
    if (aCanvas)
        aCanvas->TextOut(x, y, t, m_fontSize, m_fontColor);
}

void TVeltraCh::DrawHBar(int i)
{
    // hpos is not changed here; callers advance it with IncHBPos between slots.
    if (!aCanvas || i < 0 || i >= kVeltraChSlots)
        return;
    TChartCanvas &cv = *aCanvas;
    const auto s = std::size_t(i);
    const QString keep = cv.tag;
    const TColor c = Bar.Colors[s];
    const TColor c2 = Lighter_Darker(c, Bar.LD[s]);
    const double value = aData[s];
    const int len = aXData[s];
    const QString n = QString::number(i);

    if (len > 0) {
        cv.tag = QStringLiteral("bar:") + n;
        cv.Gradient(HB_Line_left, hpos, HB_Line_left + len, hpos + H_height, c2, c, Bar.VB_Style, Bar.BarFrame);
    } else if (value != 0) {
        // Too small for a pixel of length, still shown.
        cv.tag = QStringLiteral("bar:") + n;
        cv.Line(HB_Line_left + 1, hpos, HB_Line_left + 1, hpos + H_height, kBlack);
    }
    if (Labels.use) {
        cv.tag = QStringLiteral("label:") + n;
        cv.TextIn(Labels.HBLeft, hpos, Labels.HBLeft, hpos + H_height, Qt::AlignLeft | Qt::AlignBottom,
                  Labels.names[s], Labels.fSize, kBlack);
    }
    if (markers.hm_use && !(markers.hm_no_mark_if_zero && value == 0)) {
        // The marker hangs off the bar's end: a 10-pixel connector, then a box hm_width wide with
        // its text 4 pixels inside.
        const int x0 = HB_Line_left + len;
        cv.tag = QStringLiteral("marker:") + n;
        cv.Line(x0, hpos + H_height / 2, x0 + 10, hpos + H_height / 2, kBlack);
        cv.Gradient(x0 + 10, hpos, x0 + 10 + markers.hm_width, hpos + H_height,
                    Lighter_Darker(markers.color, markers.LD), markers.color, gsHorizontal1, true);
        cv.TextIn(x0 + 14, hpos, x0 + 14, hpos + H_height, Qt::AlignLeft | Qt::AlignVCenter, markers.hm_txt[s],
                  markers.caption_size, kBlack);
    }
    cv.tag = keep;
}

int TVeltraCh::IncHBPos()
{
    hpos += H_height + H_space;
    return hpos;
}
