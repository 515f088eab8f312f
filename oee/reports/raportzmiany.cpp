/*
 * Builds the shift report of one workstation for a month and renders it as a report document or as
 * JSON. RaportZmianyTabela reads the month's sums once, and RaportZmianyZSum turns them into four
 * rows of formatted text. RaportZmianyDoc and RaportZmianyJson only lay those strings out. The
 * headers are the monthly report's, with the title replaced.
 */
#include "oee/reports/raportzmiany.h"

#include "cards/tkk.h"
#include "framework/report.h"
#include "oee/engine/oeejson.h"
#include "oee/reports/raportmiesiac.h"
#include "oee/reports/raportpasy.h"

TRaportZmiany RaportZmianyZSum(const TMiesiacSumy &sumy, TKK &kk)
{
    TRaportZmiany r;
    r.rok = sumy.rok;
    r.mc = sumy.mc;
    TAnalizaFiltr unused;
    // One THD_K is reused for all four rows; FromSums reloads it from each shift's sums before its
    // fields are read.
    THD_K hd(nullptr, kk, unused);
    const QString num = QStringLiteral("# ### ##0.##");
    for (int k = 1; k <= 4; ++k) {
        // Shift k, or (k = 4) the whole month without a shift condition.
        hd.FromSums(sumy.Sumy(0, k == 4 ? 0 : k));
        double produkt = 0, braki = 0;
        TRaportZmianyWiersz w;
        w.z = k;
        w.nzr = k <= 3 ? QStringLiteral("Zmiana %1").arg(k) : QStringLiteral("Wszystkie zmiany");
        // With no cards the OEE shows "---" and the three percentages stay empty, while produkt
        // and braki stay 0 and are still formatted.
        if (hd.ile_kart == 0) {
            w.oee = QStringLiteral("---");
        } else {
            produkt = double(hd.produkt_netto);
            braki = double(hd.KB_Suma);
            w.oee = hd.OEE.OEE.AsString;
            w.oeed = hd.OEE.Dostepnosc.ProcentTXT;
            w.oeew = hd.OEE.Wykorzystanie.ProcentTXT;
            w.oeej = hd.OEE.Jakosc.ProcentStr;
        }
        w.produkt = TmyStr::MyFormatFloat(num, produkt);
        w.braki = TmyStr::MyFormatFloat(num, braki);
        // The defect percentage of this report is taken of the net quantity.
        w.brakip = TmyStr::MyFormatFloat(QStringLiteral("# ### ##0.00%"), Tmysystem::procentf(produkt, braki));
        r.wiersze.append(w);
    }
    return r;
}

TRaportZmiany RaportZmianyTabela(TFibDatabase *db, TKK &kk, int rok, int mc)
{
    return RaportZmianyZSum(CzytajMiesiac(db, kk.CS.id, rok, mc), kk);
}

TRaportNaglowki RaportZmianyNaglowki(const QString &stanowisko, int rok, int mc, const QString &stopka)
{
    // Only the title changes; header2 and the footer are the monthly report's.
    TRaportNaglowki n = RaportMiesiacNaglowki(stanowisko, rok, mc, stopka);
    n.header = QStringLiteral("Raport zmianowy OEE ") + stanowisko;
    return n;
}

void RaportZmianyDoc(TReportDoc &doc, const TRaportZmiany &r, const TRaportNaglowki &n)
{
    doc.pages.clear();
    doc.title = n.header;
    TReportBuilder b(doc);
    // With false no page header is drawn; the headers appear once, in the title bands below, and
    // every page still gets the footer.
    RaportPasy(b, n.header, n.header2, n.stopka, false);
    b.NewPage();

    // Report title: the header on maroon, the second header under it.
    TRepFont title;
    title.size = 14;
    title.bold = true;
    qreal y = b.Band(28);
    b.Text(QRectF(b.Left(), y, b.Width(), 28), n.header, title, Qt::AlignLeft | Qt::AlignVCenter, Qt::white,
           QColor(128, 0, 0));
    TRepFont h2;
    h2.size = 10;
    y = b.Band(24);
    b.Text(QRectF(b.Left(), y + 2, b.Width(), 20), n.header2, h2);
    b.Skip(8);

    const QColor buttonFace(240, 240, 240), frame(120, 120, 120);
    TRepFont barFont;
    barFont.size = 11;
    barFont.bold = true;
    TRepFont label;
    label.size = 9;
    TRepFont value;
    value.size = 12;
    value.bold = true;
    TRepFont oeeValue;
    oeeValue.size = 16;
    oeeValue.bold = true;
    TRepFont line;
    line.size = 10;

    // The three figure boxes and the OEE box share five units of width. Example: with a width of
    // 550, boxW is 100 and the figures with their gaps take 330. The extra 10 before the OEE box
    // brings x to Left + 340, and the OEE box gets what remains up to Right.
    const qreal boxW = (b.Width() - 3 * 10 - 20) / 5;  // three figures, the OEE box twice as wide
    for (const TRaportZmianyWiersz &w : r.wiersze) {
        // The 148 is the sum of the block's three bands (24, 64 and 48) plus its trailing skip of
        // 12, so the bar, the boxes and the totals of one shift are asked for as one unit.
        b.KeepTogether(24 + 64 + 48 + 12);
        y = b.Band(24);
        b.Text(QRectF(b.Left(), y, b.Width(), 22), w.nzr, barFont, Qt::AlignLeft | Qt::AlignVCenter, Qt::black,
               buttonFace, frame);
        y = b.Band(64);
        const QString labels[3] = {QStringLiteral("Dostępność"), QStringLiteral("Wykorzystanie"),
                                   QStringLiteral("Jakość")};
        const QString values[3] = {w.oeed, w.oeew, w.oeej};
        qreal x = b.Left();
        for (int i = 0; i < 3; ++i) {
            b.Box(QRectF(x, y + 4, boxW, 56), QColor(), frame, 0.6);
            b.Text(QRectF(x, y + 6, boxW, 18), labels[i], label, Qt::AlignHCenter | Qt::AlignVCenter);
            b.Text(QRectF(x, y + 26, boxW, 30), values[i], value, Qt::AlignHCenter | Qt::AlignVCenter);
            x += boxW + 10;
        }
        x += 10;
        // The OEE box runs to the right margin, so it takes whatever width the three boxes and
        // gaps leave.
        const qreal oeeW = b.Right() - x;
        b.Box(QRectF(x, y + 4, oeeW, 56), QColor(255, 255, 220), Qt::black, 1.2);
        b.Text(QRectF(x, y + 6, oeeW, 18), QStringLiteral("OEE"), label, Qt::AlignHCenter | Qt::AlignVCenter);
        b.Text(QRectF(x, y + 24, oeeW, 34), w.oee, oeeValue, Qt::AlignHCenter | Qt::AlignVCenter);
        y = b.Band(48);
        b.Text(QRectF(b.Left(), y + 4, b.Width(), 18), QStringLiteral("Produkt ") + w.produkt, line);
        b.Text(QRectF(b.Left(), y + 24, b.Width(), 18),
               QStringLiteral("Braki: ") + w.braki + QStringLiteral(" ( ") + w.brakip + QStringLiteral(" )"), line);
        b.Skip(12);
    }
    b.Finish();
}

void RaportZmianyJson(TJsonOut &j, const TRaportZmiany &r, const TRaportNaglowki &n)
{
    j.beginObject();
    // The headers come first, then rok and mc, then one object per row under "bloki", with every
    // row field written, including the empty ones.
    j.value("naglowek", n.header).value("naglowek2", n.header2).value("stopka", n.stopka);
    j.value("rok", r.rok).value("mc", r.mc);
    j.beginArray("bloki");
    for (const TRaportZmianyWiersz &w : r.wiersze) {
        j.beginObject()
            .value("z", w.z)
            .value("nzr", w.nzr)
            .value("mwg", w.mwg)
            .value("mp", w.mp)
            .value("noactiv", w.noactiv)
            .value("produkt", w.produkt)
            .value("braki", w.braki)
            .value("brakip", w.brakip)
            .value("kg", w.kg)
            .value("kwh", w.kwh)
            .value("oee", w.oee)
            .value("oeed", w.oeed)
            .value("oeew", w.oeew)
            .value("oeej", w.oeej)
            .endObject();
    }
    j.endArray();
    j.endObject();
}
