/*
 * Draws one analysis chart into a PNG file, either for a single card or for a workstation over a
 * year or one month, then prints the file name and pixel size as JSON. The kind, the file, the
 * choice between card and period and their conflicts are all checked before the database is
 * opened, so a bad call never connects. The card path reads through CliReadCard. The period path
 * loads the station's configuration and sets the filter's year and month before GetAllCard. Both
 * end in AnalysisChartImage.
 */
#include "app/cli/cli.h"
#include "app/cli/clicard.h"
#include "app/cli/clidatabase.h"

#include "oee/aggregation/hdk.h"
#include "oee/charts/agtool.h"
#include "oee/engine/oeejson.h"

#include <QImage>
#include <climits>

namespace {

int chart(const CliArgs &a)
{
    // The numbers and their ranges were checked before the command runs.
    const int card = int(a.number(QStringLiteral("card"), 0));
    // 0 means not given: the parser only accepts a station of 1 or more.
    const int station = int(a.number(QStringLiteral("station"), 0));
    const int year = int(a.number(QStringLiteral("year"), 0));
    // Defaults to 0, which the parser also accepts as a given value (range 0..12).
    const int month = int(a.number(QStringLiteral("month"), 0));
    const int width = int(a.number(QStringLiteral("width"), 0));
    const QString kindName = a.value(QStringLiteral("kind"));
    TAnalysisChart kind;
    if (kindName == QLatin1String("oee"))
        kind = TAnalysisChart::OEE;
    else if (kindName == QLatin1String("stops"))
        kind = TAnalysisChart::Stops;
    else if (kindName == QLatin1String("defects"))
        kind = TAnalysisChart::Defects;
    else {
        CliErr(QStringLiteral("Podaj --kind oee, stops albo defects\n"));
        return kCliUsage;
    }
    const QString png = a.value(QStringLiteral("png"));
    if (png.isEmpty()) {
        CliErr(QStringLiteral("Podaj --png PLIK\n"));
        return kCliUsage;
    }
    const bool byCard = a.has(QStringLiteral("card"));
    // Without --card, both --station and --year are needed; --month is optional.
    if (!byCard && (!a.has(QStringLiteral("station")) || !a.has(QStringLiteral("year")))) {
        CliErr(QStringLiteral("Podaj --station ID --year R albo --card ID\n"));
        return kCliUsage;
    }
    // A card has its own dating: a period beside it would be ignored.
    for (const char *p : {"year", "month"})
        if (byCard && a.has(QString::fromLatin1(p))) {
            // A card with --year or --month is refused with status 2 rather than silently ignoring
            // the period.
            CliErr(QStringLiteral("--card nie łączy się z --%1: karta ma swoje datowanie\n").arg(QLatin1String(p)));
            return kCliUsage;
        }
    // Opened only after every usage check has passed.
    const auto db = CliOpenDatabase(a);
    if (!db)
        return 1;

    TKK kk;
    TAnalizaFiltr filtr;
    TFibTransaction tr(db.get(), TFibTrKind::Read);
    TFibQuery q(db.get(), &tr);
    QImage img;
    try {
        THD_K hd(db.get(), kk, filtr);
        if (byCard) {
            // With --card, a given --station restricts the card to that workstation; otherwise 0
            // accepts any.
            if (!CliReadCard(db.get(), q, kk, hd, card, a.has(QStringLiteral("station")) ? station : 0))
                return 1;
        } else {
            // The configuration is loaded in the query's read transaction, and the filter is set
            // before GetAllCard reads the cards.
            kk.LoadFromDB(station, *q.Transaction);
            kk.CS.id = station;
            filtr.rok = std::uint16_t(year);
            filtr.mc = std::uint16_t(month);
            hd.GetAllCard(false);
        }
        // Scales the picture to the requested width. Example: --width 1600 and a chart base width
        // of 800 give dpr 2.0; without --width, dpr is 1.0.
        const qreal dpr = width > 0 ? qreal(width) / AnalysisChartWidth(kind) : 1.0;
        img = AnalysisChartImage(hd, kind, !byCard, a.has(QStringLiteral("pareto")), false, dpr);
    } catch (const EFibError &e) {
        CliErr(e.Message + QLatin1Char('\n'));
        return 1;
    }
    // A failed save ends with status 1 after the chart was drawn, and no JSON is printed.
    if (!img.save(png, "PNG")) {
        CliErr(QStringLiteral("Nie można zapisać pliku %1\n").arg(png));
        return 1;
    }
    TJsonOut j;
    j.beginObject().value("plik", png).value("szerokosc", img.width()).value("wysokosc", img.height()).endObject();
    CliOut(j.text() + QLatin1Char('\n'));
    return 0;
}

// `paints` is true, so the command runs with a display-less QGuiApplication for the fonts. The
// numbers are limited to year 1900..9999, month 0..12 and width 1..16000.
CliCommand reg("chart",
               "chart --database NAZWA (--station ID --year R [--month M] | --card ID) --kind oee|stops|defects "
               "[--pareto] --png PLIK [--width W]   wykres analizy karty albo okresu (PNG)",
               chart,
               CliSpec()
                   .Database()
                   .Values({QStringLiteral("kind"), QStringLiteral("png")})
                   .Number(QStringLiteral("card"), 1, INT_MAX)
                   .Number(QStringLiteral("station"), 1, INT_MAX)
                   .Number(QStringLiteral("year"), 1900, 9999)
                   .Number(QStringLiteral("month"), 0, 12)
                   .Number(QStringLiteral("width"), 1, 16000)
                   .Flags({QStringLiteral("pareto")}),
               true);

}  // namespace
