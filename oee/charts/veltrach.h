#pragma once
// Labelled horizontal bar charts on a chart canvas: bar lengths scaled to the
// largest value or to the share of the total, gradient bars, a value marker
// box behind each bar and a gradient background. The stop and defect charts
// of the analysis are built on it. Slot arrays have 33 slots (0..32); bars
// use slots 1..aMax.
#include "oee/charts/chartcanvas.h"

#include <array>
#include <cstdint>

constexpr int kVeltraChSlots = 33;

struct TVeltraChBarSet {
    std::array<TColor, kVeltraChSlots> Colors{};  // bar colour per slot
    std::array<int, kVeltraChSlots> LD{};         // lighten (> 0) / darken (< 0) amount per slot, percent
    bool empty_hsb = true;
    TGradientStyle VB_Style = gsVertical1;        // the bars' gradient
    TGradientStyle HSB_Style = gsHorizontal1;
    bool BarFrame = true;
};

struct TVeltraChLabel {
    bool use = false;  // the slot names under the bars
    bool use_n2 = false;
    int fSize = 8;
    std::array<QString, kVeltraChSlots> names;
    std::array<QString, kVeltraChSlots> names2;  // a second text per slot (a column of the charts)
    int HBLeft = 0;
};

struct TVeltraChMarkSet {
    std::uint8_t caption_size = 10;
    std::uint8_t caption2_size = 8;
    std::uint8_t caption3_size = 8;
    TColor color = 65535;  // yellow
    int LD = 40;
    bool hm_use = false;
    int hm_width = 0;
    std::array<QString, kVeltraChSlots> hm_txt;
    bool hm_no_mark_if_zero = false;
};

class TVeltraCh {
public:
    TVeltraCh();

    TChartCanvas *aCanvas = nullptr;
    std::array<double, kVeltraChSlots> aData{};
    std::array<double, kVeltraChSlots> vDProcent{};  // share of each value in the sum, percent
    TVeltraChBarSet Bar;
    int aMax = 0;
    int H_height = 0;
    int H_space = 0;
    int HB_Line_left = 0;
    int HB_Line_Right = 0;
    TVeltraChLabel Labels;
    TVeltraChMarkSet markers;
    int hpos = 0;
    std::array<int, kVeltraChSlots> aXData{};  // bar lengths, pixels

    // Draws on `image` from now on.
    void PrepareImage(TChartCanvas &image);
    // Slots 1..32 get this colour and lighten/darken amount.
    void SetAllBar(TColor c, int amount);
    // vDProcent and aXData of slots 1..aMax; in share mode a bar's length is
    // its share of the total, otherwise the largest bar fills the length.
    void HBCalculate(bool shareMode);
    // Background: -1 grid, 0 white with a black outline, 1 white, 2 silver to
    // white gradient with a black frame.
    void Tlo(int style);
    void SetFont(int size, TColor c);
    void text(int x, int y, const QString &t);
    // The bar of slot i at hpos (with its marker).
    void DrawHBar(int i);
    int IncHBPos();

    static TColor Lighter_Darker(TColor c, int amount);

private:
    int m_fontSize = 8;
    TColor m_fontColor = 0;
};
