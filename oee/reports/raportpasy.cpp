/*
 * Installs the shared page bands on a report builder and loads one workstation for a report.
 * RaportPasy stores callbacks that the builder runs for each page, and RaportStanowisko fills a
 * TKK from a single read transaction.
 */
#include "oee/reports/raportpasy.h"

#include "cards/cardstore.h"
#include "cards/tkk.h"
#include "framework/report.h"

void RaportPasy(TReportBuilder &b, const QString &header, const QString &header2, const QString &stopka,
                bool naglowekStron)
{
    if (naglowekStron) {
        // The lambda copies both headers, so the caller's strings need not outlive the builder.
        // The header row is 20 high, the second header 18, the rule sits at 40, and Y moves to 46
        // so page content starts below the rule.
        b.PageHeader = [header, header2](TReportBuilder &b) {
            TRepFont big;
            big.size = 12;
            big.bold = true;
            TRepFont small;
            small.size = 8;
            const qreal y = b.Y();
            b.Text(QRectF(b.Left(), y, b.Width() - 110, 20), header, big);
            b.PageNumbers(QRectF(b.Right() - 110, y, 110, 20), QStringLiteral("strona [Page] z [TotalPages#]"),
                          small);
            TRepFont h2;
            h2.size = 10;
            b.Text(QRectF(b.Left(), y + 20, b.Width(), 18), header2, h2);
            b.Line(QPointF(b.Left(), y + 40), QPointF(b.Right(), y + 40), Qt::black, 0.8);
            b.SetY(y + 46);
        };
    }
    // The footer contents end at top + 22 (text at 6, 16 high), inside the 24 reserved here.
    b.FooterHeight = 24;
    b.PageFooter = [stopka](TReportBuilder &b, qreal top) {
        TRepFont f;
        f.size = 8;
        b.Line(QPointF(b.Left(), top + 4), QPointF(b.Right(), top + 4), Qt::black, 0.5);
        b.Text(QRectF(b.Left(), top + 6, b.Width() - 80, 16), stopka, f);
        b.PageNumbers(QRectF(b.Right() - 80, top + 6, 80, 16), QStringLiteral("[Page] z [TotalPages#]"), f);
    };
}

bool RaportStanowisko(TFibDatabase *db, int ids, TKK &kk, QString *error)
{
    try {
        TFibTransaction tr(db, TFibTrKind::Read);
        kk.LoadFromDB(ids, tr);
        const TStanowiskoRec st = cardstore::ReadStanowisko(tr, ids);
        kk.CS.id = ids;
        kk.CS.nazwa = st.nazwa;
        kk.CS.opis = st.kopis;
        return true;
    } catch (const EFibError &e) {
        if (error)
            *error = e.Message;
        return false;
    }
}
