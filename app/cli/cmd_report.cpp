// The reports without a display: the monthly and the shift report of a
// workstation and the printed card, as the same PDF the preview prints or
// as the report table in JSON.
#include "app/cli/cli.h"
#include "app/cli/clidatabase.h"

#include "app/ksettings.h"
#include "cards/tkk.h"
#include "framework/report.h"
#include "oee/engine/oeejson.h"
#include "oee/reports/kartaprint.h"
#include "oee/reports/raportmiesiac.h"
#include "oee/reports/raportzmiany.h"
#include "services/db/myfibdatabase.h"

#include <climits>

namespace {

// A required whole number option (its range was checked before the command runs).
bool required(const CliArgs &a, const char *name, int &out)
{
    // When the option is absent, this prints which option is missing and returns false without
    // touching out.
    const QString key = QString::fromLatin1(name);
    if (!a.has(key)) {
        CliErr(QStringLiteral("Podaj --%1\n").arg(key));
        return false;
    }
    out = int(a.number(key, 0));
    return true;
}

// Exactly one of --pdf FILE and --json (where allowed).
bool output(const CliArgs &a, bool jsonAllowed, QString &pdf, bool &json)
{
    pdf = a.value(QStringLiteral("pdf"));
    json = a.has(QStringLiteral("json"));
    // A --pdf given with an empty value gets its own message, separate from a missing output.
    if (a.has(QStringLiteral("pdf")) && pdf.isEmpty()) {
        CliErr(QStringLiteral("Podaj nazwę pliku: --pdf PLIK\n"));
        return false;
    }
    // json == !pdf.isEmpty() is true when neither output is chosen and also when both are. For
    // example, --pdf a.pdf --json gives true == true, which is an error. When jsonAllowed is
    // false, --json alone is refused as well.
    if ((json && !jsonAllowed) || (json == !pdf.isEmpty())) {
        CliErr(jsonAllowed ? QStringLiteral("Podaj --pdf PLIK albo --json\n") : QStringLiteral("Podaj --pdf PLIK\n"));
        return false;
    }
    return true;
}

// Reads the setup, which supplies the company name and footer, through a transaction local to this
// function.
TSets settings(TFibDatabase *db)
{
    TmyFibDataBase fib;
    TFibTransaction tr(db, TFibTrKind::Read);
    TFibQuery q(db, &tr);
    return GetSetup(fib, q);
}

// Returns exit code 1 with a message when the PDF cannot be written, and 0 otherwise.
int save(const TReportDoc &doc, const QString &pdf)
{
    if (!doc.SavePdf(pdf)) {
        CliErr(QStringLiteral("Nie można zapisać pliku %1\n").arg(pdf));
        return 1;
    }
    return 0;
}

int report(const CliArgs &a)
{
    // The report kind is the first positional argument. When it is missing, value(0) gives an
    // empty string, which fails both comparisons.
    const QString kind = a.positional.value(0);
    if (kind != QLatin1String("monthly") && kind != QLatin1String("shifts")) {
        CliErr(QStringLiteral("Podaj rodzaj raportu: monthly albo shifts\n"));
        return kCliUsage;
    }
    // Options that only the monthly report uses are refused for shifts instead of being silently
    // ignored.
    if (kind == QLatin1String("shifts"))
        for (const char *monthlyOnly : {"skip-empty", "no-chart"})
            if (a.has(QLatin1String(monthlyOnly))) {
                CliErr(QStringLiteral("--%1 dotyczy tylko raportu miesięcznego (monthly); raport zmianowy nie ma dni "
                                      "ani wykresu\n")
                           .arg(QLatin1String(monthlyOnly)));
                return kCliUsage;
            }
    int station = 0, year = 0, month = 0;
    QString pdf;
    bool json = false;
    // The checks stop at the first failure, so only one message is printed, and every one of them
    // is a usage error.
    if (!required(a, "station", station) || !required(a, "year", year) || !required(a, "month", month)
        || !output(a, true, pdf, json))
        return kCliUsage;
    const auto db = CliOpenDatabase(a);
    if (!db)
        return 1;
    TKK kk;
    QString why;
    // The workstation is loaded into kk, or the reason is printed, before any report data is read.
    if (!RaportStanowisko(db.get(), station, kk, &why)) {
        CliErr(why + QLatin1Char('\n'));
        return 1;
    }
    try {
        const TSets sets = settings(db.get());
        TJsonOut j;
        TReportDoc doc;
        // Both kinds build their table and headings first, then either the JSON or the document.
        // The footer comes from the setup read above.
        if (kind == QLatin1String("monthly")) {
            const bool skip = a.has(QStringLiteral("skip-empty"));
            const bool noChart = a.has(QStringLiteral("no-chart"));
            const TRaportMiesiac r = RaportMiesiacTabela(db.get(), kk, year, month, skip);
            const TRaportNaglowki n = RaportMiesiacNaglowki(kk.CS.nazwa, year, month, sets.stopka1);
            if (json)
                RaportMiesiacJson(j, r, n, noChart);
            else
                RaportMiesiacDoc(doc, r, n, noChart);
        } else {
            const TRaportZmiany r = RaportZmianyTabela(db.get(), kk, year, month);
            const TRaportNaglowki n = RaportZmianyNaglowki(kk.CS.nazwa, year, month, sets.stopka1);
            if (json)
                RaportZmianyJson(j, r, n);
            else
                RaportZmianyDoc(doc, r, n);
        }
        // Nothing is written to a file here, because output() guarantees that pdf is empty
        // whenever --json is set.
        if (json) {
            CliOut(j.text() + QLatin1Char('\n'));
            return 0;
        }
        return save(doc, pdf);
    } catch (const EFibError &e) {
        CliErr(e.Message + QLatin1Char('\n'));
        return 1;
    }
}

int printCard(const CliArgs &a)
{
    const bool byCard = a.has(QStringLiteral("card"));
    // The equality holds when both --card and --station are given or when neither is, and both
    // cases are errors.
    if (byCard == a.has(QStringLiteral("station"))) {
        CliErr(QStringLiteral("Podaj --station ID albo --card ID\n"));
        return kCliUsage;
    }
    int id = 0;
    QString pdf;
    bool json = false;
    // output() is called with JSON not allowed, so it passes only when a non-empty --pdf is given
    // and --json is not.
    if (!required(a, byCard ? "card" : "station", id) || !output(a, false, pdf, json))
        return kCliUsage;
    const auto db = CliOpenDatabase(a);
    if (!db)
        return 1;
    try {
        const TSets sets = settings(db.get());
        TKK kk;
        TKartaPrint k;
        QString why;
        // A card id reads the filled card straight into k. A station id only loads the workstation
        // into kk, and k is then made an empty card from it below.
        const bool ok = byCard ? KartaGotowaCzytaj(db.get(), id, kk, sets.nazwa_firmy, sets.stopka1, k, &why)
                               : RaportStanowisko(db.get(), id, kk, &why);
        if (!ok) {
            CliErr(why + QLatin1Char('\n'));
            return 1;
        }
        if (!byCard)
            k = KartaPusta(kk, sets.nazwa_firmy, sets.stopka1);
        TReportDoc doc;
        KartaPrintDoc(doc, k);
        return save(doc, pdf);
    } catch (const EFibError &e) {
        CliErr(e.Message + QLatin1Char('\n'));
        return 1;
    }
}

// Here the month must be 1 to 12, unlike oee, so a report always covers one named month.
CliCommand reg("report",
               "report (monthly|shifts) --database NAZWA --station ID --year R --month M [--skip-empty] [--no-chart] "
               "(--pdf PLIK | --json)   raport miesięczny albo zmianowy stanowiska",
               report,
               CliSpec()
                   .Database()
                   .Values({QStringLiteral("pdf")})
                   .Number(QStringLiteral("station"), 1, INT_MAX)
                   .Number(QStringLiteral("year"), 1900, 9999)
                   .Number(QStringLiteral("month"), 1, 12)
                   .Flags({QStringLiteral("skip-empty"), QStringLiteral("no-chart"), QStringLiteral("json")})
                   .Positional(1),
               true);

// Card and station both get ranges here, but which one is required is decided in printCard.
CliCommand regCard("print-card",
                   "print-card --database NAZWA (--station ID | --card ID) --pdf PLIK   "
                   "wzór karty stanowiska albo wypełniona karta (PDF)",
                   printCard,
                   // --json is taken only to say that the card is a PDF.
                   CliSpec()
                       .Database()
                       .Values({QStringLiteral("pdf")})
                       .Number(QStringLiteral("station"), 1, INT_MAX)
                       .Number(QStringLiteral("card"), 1, INT_MAX)
                       .Flags({QStringLiteral("json")}),
                   true);

}  // namespace
