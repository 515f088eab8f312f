#pragma once
// The analysis pictures of one card or of a period's cards, drawn from an
// aggregation object (THD_K) and its OEE result: the OEE picture, the stop
// chart and the defect chart. Plain functions of the data: no widgets, no
// database.
#include "oee/charts/chartcanvas.h"
#include "oee/charts/oeechart.h"
#include "oee/charts/veltrach.h"

#include <QImage>
#include <QString>

class THD_K;

// Logical sizes of the analysis window's chart images. The stop and defect
// charts take their height from their number of bars.
constexpr int kOEEChartWidth = 860;
constexpr int kOEEChartHeight = 480;
constexpr int kBarChartWidth = 850;

class TAGTool {
public:
    // The OEE picture of HD on `i` (its size as set by the caller): the
    // cascade, an information panel at the end of each bar, the OEE panel and
    // the reliability panel. `opiscz` describes the ordered time.
    // Tags: "caption", "bar:N", "bar-part:N", "label:N", "panel:N" (N as the
    // bars), "oee-panel", "ur-panel".
    void BigOEEChart(TChartCanvas &i, const THD_K &HD, const QString &opiscz, const QString &aCaption) const;
    // The stop chart: one bar per configured stop position, `pareto` ordered
    // by time, `timem` times in minutes. Sets the height of `i`.
    // Tags: "caption", "header", "row:K" (cells and texts of bar K),
    // "bar:K", "marker:K".
    void PPChart(const THD_K &HD, TVeltraCh &w, TChartCanvas &i, bool pareto, bool timem,
                 const QString &aCaption) const;
    // The defect chart: one bar per configured defect category, `pareto`
    // ordered by count. Sets the height of `i`. Tags as PPChart, and "split".
    void KBChart(const THD_K &HD, TVeltraCh &w, TChartCanvas &i, bool pareto, const QString &aCaption) const;

    // The band colour of the OEE panel for an OEE in percent (rounded half to
    // even): up to 40 red, 41 to 60 yellow, above lime green.
    static TColor OEEBandColor(float oee);
};

// The three pictures as images at a device pixel ratio (logical width as
// given, 0 = the sizes above).
QImage OEEChartImage(const THD_K &HD, const QString &opiscz, const QString &aCaption, qreal dpr, int width = 0);
QImage StopChartImage(const THD_K &HD, bool pareto, bool timem, const QString &aCaption, qreal dpr, int width = 0);
QImage DefectChartImage(const THD_K &HD, bool pareto, const QString &aCaption, qreal dpr, int width = 0);

// The pictures of the analysis window, with its captions: of the selected
// card (allCards false, HD filled by DataFromDS) or of all listed cards
// (HD filled by GetAllCard). `minutes` (stop times in minutes) applies to
// the selected card only.
enum class TAnalysisChart { OEE, Stops, Defects };
inline constexpr const char *kCaptionCard = "Wybrana karta";
inline constexpr const char *kCaptionAll = "Wszytskie karty";
QString AnalysisChartCaption(const THD_K &HD, TAnalysisChart kind, bool allCards);
// The subtitle of the ordered-time panel.
QString AnalysisOEESubtitle(const THD_K &HD, bool allCards);
QImage AnalysisChartImage(const THD_K &HD, TAnalysisChart kind, bool allCards, bool pareto, bool minutes, qreal dpr,
                          int width = 0);
int AnalysisChartWidth(TAnalysisChart kind);
