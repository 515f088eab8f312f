/*
 * Draws the OEE cascade onto a TChartCanvas. SetValues stores the percentages, and DrawOEE walks
 * down the bars, each one as long as the coloured share of the bar above. For every bar it calls
 * bar to draw the background and coloured part, then label to draw the yellow box at the bar's
 * end. Each piece sets its own canvas tag and restores the caller's tag afterwards, and label
 * records every box position in EndBarPos.
 */
#include "oee/charts/oeechart.h"

#include <algorithm>

namespace {

constexpr TColor kBlack = 0;
constexpr TColor kYellow = RGBColor(255, 255, 0);
constexpr TColor kSilver = RGBColor(192, 192, 192);
constexpr TColor kLime = RGBColor(0, 255, 0);
constexpr TColor kRed = RGBColor(255, 0, 0);
constexpr TColor kBlue = RGBColor(0, 0, 255);
constexpr TGradientStyle kBarStyle = gsVertical1;

int rounded(double v)
{
    return int(RoundHalfEven(v));
}

float percent(float v)
{
    return std::clamp(v, 0.0f, 100.0f);
}

QString fmt(const char *pattern, float v)
{
    return TmyStr::MyFormatFloat(QString::fromLatin1(pattern), double(v));
}

// A gradient box from `c` to `c` darkened by 30 %, framed; a box without
// area is not drawn.
void box(TChartCanvas &cv, int x1, int y1, int x2, int y2, TColor c)
{
    if (x2 <= x1 || y2 <= y1)
        return;
    cv.Gradient(x1, y1, x2, y2, c, TmyGraph::Darker(c, 30), kBarStyle, true);
}

}  // namespace

void TOEEChart::SetValues(float aCop, float aDostepnosc, float aWykorzystanie, float aJakosc, float aOEE)
{
    // Only the upper bound is applied here; percent in bar keeps the drawn share from going below
    // 0.
    COP = std::min(aCop, 100.0f);
    Dostepnosc = std::min(aDostepnosc, 100.0f);
    Wykorzystanie = std::min(aWykorzystanie, 100.0f);
    Jakosc = std::min(aJakosc, 100.0f);
    oee = std::min(aOEE, 100.0f);
}

void TOEEChart::bar(TChartCanvas &cv, int n, int x, int y, int len, int h, TColor back, float pct)
{
    const QString keep = cv.tag;
    cv.tag = QStringLiteral("bar:") + QString::number(n);
    box(cv, x, y, x + len, y + h, back);
    // The percentage is first rounded to a whole number: len 150 and pct 72.4 give 72, then 150 *
    // 72 / 100 = 108 pixels of lime.
    const int part = rounded(len * rounded(percent(pct)) / 100.0);
    cv.tag = QStringLiteral("bar-part:") + QString::number(n);
    if (part > 0)
        box(cv, x, y, x + part, y + h, kLime);
    cv.tag = keep;
}

void TOEEChart::label(TChartCanvas &cv, int t, int x, int y, int h)
{
    static const char *const longNames[5] = {"Czas Zamówiony: ", "Czas Operacyjny: ", "DOSTĘPNOŚĆ: ",
                                             "WYKORZYSTANIE: ", "JAKOŚĆ: "};
    static const char *const shortNames[5] = {"Z:", "O:", "D:", "W:", "J:"};
    // Slot 0 is the ordered time, always shown as 100%.
    const float values[5] = {100, COP, Dostepnosc, Wykorzystanie, Jakosc};
    QString text;
    if (t == 0)
        text = full_name ? QStringLiteral("Czas Zamówiony: 100%") : QStringLiteral("Z:100%");
    else if (full_name)
        text = QString::fromUtf8(longNames[t]) + fmt("#0.00%", values[t]);
    else
        text = QString::fromUtf8(shortNames[t]) + fmt("#0.0%", values[t]);
    const int width = full_name ? label_width_long : label_width_short;

    const QString keep = cv.tag;
    cv.tag = QStringLiteral("label:") + QString::number(t);
    // The label box starts 5 pixels right of the bar end, after the connector line.
    EndBarPos[std::size_t(t)] = QPoint(x + 5, y);
    cv.Line(x, y + h / 2, x + 5, y + h / 2, kBlack);
    if (x + width > x + 5 && h > 0)
        cv.Gradient(x + 5, y, x + width, y + h, kYellow, TmyGraph::Darker(kYellow, 10), kBarStyle, true);
    // A zero-width box that Render draws unclipped, so the text starts 4 pixels inside the yellow
    // box at x + 5.
    cv.TextIn(x + 9, y, x + 9, y + h, Qt::AlignLeft | Qt::AlignVCenter, text, label_font_size, kBlack);
    cv.tag = keep;
}

void TOEEChart::DrawOEE(TChartCanvas &cv, int aX, int aY)
{
    int y = aY;
    int L = bar_width;
    if (use_cop) {
        const QString keep = cv.tag;
        cv.tag = QStringLiteral("bar:0");
        box(cv, aX, y, aX + bar_width, y + bar_cz_height, kYellow);
        if (!z_label.isEmpty())
            cv.TextIn(aX + 4, y, aX + 4, y + bar_cz_height, Qt::AlignLeft | Qt::AlignVCenter, z_label, 8, kBlack);
        cv.tag = keep;
        label(cv, 0, aX + bar_width, y, cop_bar_height);
        y += bar_cz_height + bar_o;

        bar(cv, 1, aX, y, bar_width, bar_height, kSilver, COP);
        label(cv, 1, aX + bar_width, y, bar_height);
        y += bar_height + bar_o;
        // Later bars start from the operating-time share: bar_width 150 and COP 80 give L = 120.
        L = rounded(bar_width / 100.0 * COP);
    }
    // A negative operating time (planned stops above the ordered time) leaves
    // no length at all rather than a bar pointing left.
    L = std::clamp(L, 0, std::max(bar_width, 0));

    const float rest[3] = {Dostepnosc, Wykorzystanie, Jakosc};
    for (int k = 0; k < 3; ++k) {
        // Each bar spans L with its measure's share in lime, and the next L is that share of this
        // one: with L 120, availability 90 gives 108, then performance 50 gives 54.
        bar(cv, 2 + k, aX, y, L, bar_height, kRed, rest[k]);
        label(cv, 2 + k, aX + L, y, bar_height);
        // y is not advanced after the last bar, so y + bar_height puts the OEE text just below it.
        if (k < 2) {
            y += bar_height + bar_o;
            L = std::clamp(rounded(L / 100.0 * percent(rest[k])), 0, L);
        }
    }

    if (draw_oee_label) {
        const QString keep = cv.tag;
        cv.tag = QStringLiteral("oee-label");
        cv.TextOut(aX + oee_left, y + bar_height, QStringLiteral("OEE: ") + fmt("#0.00%", oee), 12, kBlue, true);
        cv.tag = keep;
    }
}
