#pragma once
// The OEE cascade: bars from the ordered time down to the good production,
// each as long as the coloured (kept) part of the bar above it, with a label
// box at the end of each bar.
#include "oee/charts/chartcanvas.h"

#include <QPoint>
#include <array>

class TOEEChart {
public:
    TOEEChart() = default;

    int bar_width = 150;       // full length of the first bars
    int bar_height = 17;       // height of the percentage bars
    int cop_bar_height = 17;   // height of the first label box
    int bar_o = 2;             // vertical gap between bars
    int bar_cz_height = 17;    // height of the ordered-time bar
    QString z_label;           // text inside the ordered-time bar
    bool draw_oee_label = true;
    int oee_left = 100;
    bool use_cop = true;       // draw the ordered-time and operating-time bars
    bool full_name = false;    // long label texts
    int label_font_size = 9;
    int label_width_long = 160;
    int label_width_short = 65;
    // Left-top corner of the label box of each bar: 0 ordered, 1 operating,
    // 2 availability, 3 performance, 4 quality.
    std::array<QPoint, 6> EndBarPos{};
    float COP = 0;
    float Dostepnosc = 0;
    float Wykorzystanie = 0;
    float Jakosc = 0;
    float oee = 0;

    // Stores the five percentages, each above 100 as 100.
    void SetValues(float aCop, float aDostepnosc, float aWykorzystanie, float aJakosc, float aOEE);
    // The cascade with its top-left corner at (aX, aY). Tags: "bar:N" (the
    // bar's background), "bar-part:N" (its coloured part), "label:N".
    void DrawOEE(TChartCanvas &cv, int aX, int aY);

private:
    void bar(TChartCanvas &cv, int n, int x, int y, int len, int h, TColor back, float pct);
    void label(TChartCanvas &cv, int t, int x, int y, int h);
};
