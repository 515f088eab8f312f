/*
 * Builds the printable control card of a workstation and lays it out into report pages. common
 * turns the configuration TKK into rows for parameters, stop causes, scrap categories, subjective
 * ratings and the checklist, all with empty values. KartaPusta stops there and gives a blank card
 * to fill in by hand. KartaGotowa fills the values from a stored card's THD_K, and
 * KartaGotowaCzytaj first loads that card and its configuration from the database. KartaPrintDoc
 * then draws the sections in a fixed order through a TReportBuilder, each section choosing a
 * blank-form or a filled layout from the gotowa flag.
 */
#include "oee/reports/kartaprint.h"

#include "cards/kartaschemat.h"
#include "cards/tkk.h"
#include "oee/aggregation/hdk.h"
#include "oee/reports/raportpasy.h"
#include "services/db/fibdb.h"

namespace {

// Zero and negative counts give an empty cell, so a filled card shows blanks rather than 0.
QString positive(qint64 v) { return v > 0 ? QString::number(v) : QString(); }

// The parameter rows of a configuration; values are filled in by the caller.
enum class Par { Ilosc, CzasCyklu, Krotnosc, CzasPracy, Awarie, Przezbrojenia, Braki };

// The order of the appended rows fixes their indices, and KartaGotowa fills values by matching
// this list to k.oee_p position by position. With not_use there are no rows at all. Cycle time and
// multiplicity appear only in mode 0, effective work time only in mode 1, and the scrap count only
// when KBR.mode is 1.
QList<QPair<Par, QString>> parametry(const TKK &kk)
{
    QList<QPair<Par, QString>> r;
    const TKSTOP &s = kk.K.KSTOP;
    if (s.not_use)
        return r;
    if (!s.pomin_iw)
        r.append({Par::Ilosc, QStringLiteral("Ilość wykonana (brutto)")});
    if (s.mode == 0 && s.user_cc)
        r.append({Par::CzasCyklu, QStringLiteral("Czas cyklu")});
    if (s.mode == 0 && s.user_k)
        r.append({Par::Krotnosc, QStringLiteral("Krotność na cykl ")});
    if (s.mode == 1)
        r.append({Par::CzasPracy, QStringLiteral("Czas efektywnej pracy")});
    if (!s.pomin_la)
        r.append({Par::Awarie, QStringLiteral("Ilość awarii")});
    if (!s.pomin_lpz)
        r.append({Par::Przezbrojenia, QStringLiteral("Ilość przezbrojeń")});
    if (kk.K.KBR.mode == 1)
        r.append({Par::Braki, QStringLiteral("Ilość braków")});
    return r;
}

// Stop causes are indexed from 1 to GetOeeLength; with not_use the count is 0, so no stop rows are
// built.
int stopCount(const TKK &kk) { return kk.K.KSTOP.not_use ? 0 : kk.GetOeeLength(); }

// What both cards share: names of the rows, the variables.
TKartaPrint common(const TKK &kk, const QString &header2, const QString &stopka)
{
    // Every value starts empty. KartaGotowa relies on these lists having the same sizes and order
    // as the 1-based arrays of the stored card.
    TKartaPrint k;
    for (const auto &p : parametry(kk))
        k.oee_p.append({p.second, QString()});
    for (int i = 1; i <= stopCount(kk); ++i)
        k.OEE.append({kk.K.KSTOP.ppostoju[i].nazwa, TKK::KatByName(kk.K.KSTOP.ppostoju[i].klasa), QString()});
    const int nb = kk.GetBRLenght();
    // Each scrap category goes to exactly one list: braki, with the repairable and unrepairable
    // split, when bnpn is set, otherwise braki2.
    for (int i = 1; i <= nb; ++i) {
        TKartaBrak b;
        b.name = kk.K.KBR.kb[i];
        (kk.K.KBR.bnpn ? k.braki : k.braki2).append(b);
    }
    for (int i = 1; i <= kk.GetSOLength(); ++i)
        k.KSO.append({kk.K.KSO.names[i], kk.K.KSO.kryteria[i]});
    // A checklist row holds the item at the same index from both groups, names[1] and names[2],
    // side by side.
    for (int i = 1; i <= kk.GetTPMLength(); ++i)
        k.TPM.append({kk.K.TPM.names[1][i], kk.K.TPM.names[2][i], QString(), QString()});
    frtool::SetStdVariable(k.V, kk.CS.nazwa, header2, stopka);
    frtool::VAdd(k.V, QStringLiteral("v_tpm_g1"), kk.K.TPM.g1name);
    frtool::VAdd(k.V, QStringLiteral("v_tpm_g2"), kk.K.TPM.g2name);
    return k;
}

QString minutesText(qint64 sec)
{
    // Gives the clock text of the seconds followed by the minute count in square brackets.
    return Tmytime::SecTcDGM2(double(sec)) + QStringLiteral(" [ ") + QString::number(MinutyZSekund(double(sec)))
           + QStringLiteral(" min. ]");
}

}  // namespace

QString KartaCzasPlain(int zr, int rok, int mc, int dz)
{
    // An invalid date, such as day 31 in month 2, leaves the weekday part empty, so the text ends
    // in "()" instead of failing.
    const QDate d(rok, mc, dz);
    return QStringLiteral("Zmiana ") + QString::number(zr) + QStringLiteral("  ") + QString::number(rok)
           + QStringLiteral("  ") + Tmytime::MiesiacAsString(mc) + QStringLiteral("  ") + QString::number(dz)
           + QStringLiteral(" (") + (d.isValid() ? Tmytime::DateToDzienT(d) : QString()) + QLatin1Char(')');
}

TKartaPrint KartaPusta(const TKK &kk, const QString &header2, const QString &stopka)
{
    return common(kk, header2, stopka);
}

TKartaPrint KartaGotowa(const TKK &kk, const THD_K &hd, const TKartaGotowaInfo &info, const QString &header2,
                        const QString &stopka)
{
    TKartaPrint k = common(kk, header2, stopka);
    k.gotowa = true;
    const auto pars = parametry(kk);
    // pars comes from the same parametry(kk) call sequence as k.oee_p in common, so index i
    // addresses the same row in both.
    for (int i = 0; i < pars.size(); ++i) {
        QString &v = k.oee_p[i].val;
        switch (pars[i].first) {
        case Par::Ilosc: v = QString::number(hd.produkt_brutto); break;
        case Par::CzasCyklu: v = TmyStr::MyFormatFloat(QStringLiteral("0.00s."), double(hd.czas_cyklu)); break;
        case Par::Krotnosc: v = QString::number(info.krotnosc); break;
        // tpracy passes through SekundyZMinut first because minutesText takes seconds.
        case Par::CzasPracy: v = minutesText(SekundyZMinut(info.tpracy)); break;
        case Par::Awarie: v = QString::number(hd.ile_awarii); break;
        case Par::Przezbrojenia: v = QString::number(hd.ile_pz); break;
        case Par::Braki: v = QString::number(hd.KB_Suma); break;
        }
    }
    // hd.PS is 1-based, so row i reads PS[i + 1]; a zero time leaves the cell empty instead of
    // showing a zero duration.
    for (int i = 0; i < k.OEE.size(); ++i) {
        const qint64 czas = hd.PS[i + 1].czas;
        k.OEE[i].val = czas == 0 ? QString() : minutesText(czas);
    }
    for (int i = 0; i < k.braki.size(); ++i) {
        const THD_KB &b = hd.KB[i + 1];
        k.braki[i].val = positive(b.naprawialne);
        k.braki[i].valnn = positive(b.nie_naprawialne);
        // The sum column adds the two kinds and, like them, stays empty unless positive.
        k.braki[i].vals = positive(b.naprawialne + b.nie_naprawialne);
    }
    for (int i = 0; i < k.braki2.size(); ++i)
        k.braki2[i].val = positive(hd.KB[i + 1].braki);
    for (int i = 0; i < k.KSO.size(); ++i)
        k.KSO[i].var = QString::number(hd.SO[i + 1].ocena);
    for (int i = 0; i < k.TPM.size(); ++i) {
        k.TPM[i].v1 = hd.TPM.a[i + 1] ? QStringLiteral("X") : QString();
        k.TPM[i].v2 = hd.TPM.b[i + 1] ? QStringLiteral("X") : QString();
    }
    // Every variable produced by OEEToFRSV is added to k.V as text, after the standard variables
    // set in common.
    QMap<QString, QVariant> fx;
    hd.OEEToFRSV(fx);
    for (auto it = fx.cbegin(); it != fx.cend(); ++it)
        frtool::VAdd(k.V, it.key(), it.value().toString());
    k.cczas = info.cczas;
    k.status = info.status;
    k.kd = info.kd;
    k.kz = info.kz;
    return k;
}

// Returns false with a message, stored only when error is non-null, in three cases: no card has
// that id, the workstation configuration cannot be loaded, or a database call throws EFibError. kk
// is handed to RaportStanowisko for the workstation read from the card, and out is assigned only
// on success.
bool KartaGotowaCzytaj(TFibDatabase *db, int idk, TKK &kk, const QString &header2, const QString &stopka,
                       TKartaPrint &out, QString *error)
{
    auto fail = [error](const QString &e) {
        if (error)
            *error = e;
        return false;
    };
    // The read transaction and the query live inside the try block, so any EFibError raised while
    // opening, running or reading becomes a false return.
    try {
        TFibTransaction tr(db, TFibTrKind::Read);
        TFibQuery q(db, &tr);
        q.SQL = QStringList{
            QStringLiteral("select K.*, u1.nazwisko ||' '|| u1.imie as user_d, u2.nazwisko ||' '|| u2.imie as user_z"),
            QStringLiteral("from karty K"), QStringLiteral("left join zeph_users U1 on u1.id = K.id_u"),
            QStringLiteral("left join zeph_users U2 on u2.id = K.id_u_ok"), QStringLiteral("where K.id = :id")};
        q.SetParam(QStringLiteral("id"), idk);
        q.ExecQuery();
        if (q.Eof())
            return fail(QStringLiteral("Brak karty o numerze %1").arg(idk));
        // The workstation id must come from the card row first, because its configuration has to
        // be loaded into kk before THD_K is built from it.
        const int ids = q.AsInteger(karty::id_sr.Nazwa());
        QString why;
        if (!RaportStanowisko(db, ids, kk, &why))
            return fail(why);
        TAnalizaFiltr unused;
        // THD_K is built with an empty filter, then DataFromDS fills it from the current row of q.
        // That is why this runs before q.Close.
        THD_K hd(db, kk, unused);
        hd.DataFromDS(q);
        TKartaGotowaInfo info;
        info.cczas = KartaCzasPlain(q.AsInteger(karty::zr.Nazwa()), q.AsInteger(karty::rok.Nazwa()),
                                    q.AsInteger(karty::mc.Nazwa()), q.AsInteger(karty::dz.Nazwa()));
        info.status = TKK::GetStatusName(q.AsInteger(karty::ok.Nazwa()), false);
        info.kd = q.AsString(QStringLiteral("user_d")).trimmed();
        info.kz = q.AsString(QStringLiteral("user_z")).trimmed();
        info.krotnosc = q.AsInt64(karty::krotnosc.Nazwa());
        info.tpracy = q.AsInt64(karty::tpracy.Nazwa());
        // Closed only after every field, including the joined user names, has been read.
        q.Close();
        out = KartaGotowa(kk, hd, info, header2, stopka);
        return true;
    } catch (const EFibError &e) {
        return fail(e.Message);
    }
}

// ---- Layout

namespace {

// The fill of section title bars, the fill of table header cells, and the colour of cell borders
// and remark boxes.
const QColor kSection(220, 220, 220);
const QColor kHeadFill(242, 242, 242);
const QColor kLine(90, 90, 90);

TRepFont font(qreal size, bool bold = false, bool italic = false)
{
    TRepFont f;
    f.size = size;
    f.bold = bold;
    f.italic = italic;
    return f;
}

// A table that repeats its column header on a new page.
class Table {
public:
    // m_x holds the column boundaries, one more than the number of widths. The last width is
    // ignored and that column stretches to b.Right(). For example, with Left 40 and Right 555,
    // widths {210,150,70,0} give boundaries 40, 250, 400, 470, 555.
    Table(TReportBuilder &b, QList<qreal> widths, QStringList titles) : m_b(b), m_titles(std::move(titles))
    {
        qreal x = b.Left();
        m_x << x;
        for (int i = 0; i < widths.size(); ++i) {
            x += i == widths.size() - 1 ? b.Right() - x : widths[i];
            m_x << x;
        }
    }
    int Columns() const { return int(m_x.size()) - 1; }
    QRectF Cell(int c, qreal y, qreal h) const { return QRectF(m_x[c], y, m_x[c + 1] - m_x[c], h); }

    void Header()
    {
        // Header cells narrower than 40 points centre their title; wider ones align it left.
        const qreal y = m_b.Band(18);
        for (int c = 0; c < Columns(); ++c) {
            const QRectF r = Cell(c, y, 18);
            m_b.Text(r, m_titles.value(c), font(8, true), (r.width() < 40 ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignVCenter,
                     Qt::black, kHeadFill, kLine);
        }
        m_page = m_b.PageIndex();
    }
    // A row of height h; `fill(y)` places its cells.
    void Row(qreal h, const std::function<void(qreal)> &fill)
    {
        // When a row does not fit in the room left, a new page is started and the column titles
        // are repeated, so every page of a table begins with its header.
        if (m_b.Room() < h) {
            m_b.NewPage();
            Header();
        }
        const qreal y = m_b.Band(h);
        if (m_b.PageIndex() != m_page)
            m_page = m_b.PageIndex();
        fill(y);
    }
    void CellText(int c, qreal y, qreal h, const QString &text, const TRepFont &f = font(9),
                  int flags = Qt::AlignLeft | Qt::AlignVCenter)
    {
        // Cell text always word-wraps and gets a kLine border with no fill.
        m_b.Text(Cell(c, y, h), text, f, flags | Qt::TextWordWrap, Qt::black, QColor(), kLine);
    }
    // The height of a row whose text in column c wraps (at least h).
    qreal Fit(int c, const QString &text, const TRepFont &f, qreal h) const
    {
        // Measures the text at the column's width and adds 4 points of padding, never going below
        // h.
        return std::max(h, TReportBuilder::TextHeight(text, f, Cell(c, 0, 1).width()) + 4);
    }

private:
    TReportBuilder &m_b;
    QStringList m_titles;
    QList<qreal> m_x;
    int m_page = -1;
};

void section(TReportBuilder &b, const QString &title, qreal keep)
{
    // KeepTogether asks for the 22 points of the title band and skip, plus keep. Callers pass the
    // header and first row heights, so a title is not left alone at the foot of a page.
    b.Skip(8);
    b.KeepTogether(22 + keep);
    const qreal y = b.Band(20);
    b.Text(QRectF(b.Left(), y, b.Width(), 20), title, font(10, true), Qt::AlignLeft | Qt::AlignVCenter, Qt::black,
           kSection);
    b.Skip(2);
}

void uwagi(TReportBuilder &b, const QString &t1, const QString &t2, qreal h)
{
    // Draws a framed box of height h with a bold label at its top left, and a second label 15
    // points lower only when t2 is non-empty.
    b.Skip(4);
    const qreal y = b.Band(h);
    const QRectF r(b.Left(), y, b.Width(), h);
    b.Box(r, QColor(), kLine, 0.8);
    b.Text(QRectF(r.left() + 2, r.top() + 2, 80, 14), t1, font(8, true), Qt::AlignLeft | Qt::AlignTop);
    if (!t2.isEmpty())
        b.Text(QRectF(r.left() + 2, r.top() + 15, 80, 14), t2, font(8, true), Qt::AlignLeft | Qt::AlignTop);
}

void title(TReportBuilder &b, const TKartaPrint &k)
{
    const qreal y = b.Band(26);
    b.Text(QRectF(b.Left(), y, b.Width() - 110, 24),
           QStringLiteral("karta kontrolna dla stanowiska : ") + k.V.Value(QStringLiteral("v_header")), font(13, true));
    // The page number text takes the right 110 points of the title line, and the title text is
    // narrowed by the same amount.
    b.PageNumbers(QRectF(b.Right() - 110, y, 110, 24), QStringLiteral("strona [Page] z [TotalPages#]"), font(8));
    const qreal y2 = b.Band(18);
    b.Text(QRectF(b.Left(), y2, b.Width(), 18), k.V.Value(QStringLiteral("v_header2")), font(9));
    b.Skip(4);
    // A blank card gets empty boxes for year, month, day and shift, to be written by hand. A
    // filled card gets four lines with the dating, status, who added the card and who approved it.
    if (!k.gotowa) {
        const qreal y3 = b.Band(44);
        const QString labels[4] = {QStringLiteral("Rok"), QStringLiteral("Miesiąc"), QStringLiteral("Dzień"),
                                   QStringLiteral("Zmiana")};
        const qreal w[4] = {80, 70, 60, 60};
        qreal x = b.Left();
        for (int i = 0; i < 4; ++i) {
            b.Text(QRectF(x, y3, w[i], 14), labels[i], font(8));
            b.Box(QRectF(x, y3 + 14, w[i] - 6, 26), QColor(), Qt::black, 1);
            x += w[i];
        }
        b.Text(QRectF(x + 10, y3 + 14, b.Right() - x - 10, 26),
               QStringLiteral("Kartę wprowadzono          nr ID ............"), font(9),
               Qt::AlignLeft | Qt::AlignVCenter);
    } else {
        const QString lines[4] = {QStringLiteral("Datowanie: ") + k.cczas, QStringLiteral("status: ") + k.status,
                                  QStringLiteral("Kartę dodał: ") + k.kd, QStringLiteral("Kartę zatwierdził: ") + k.kz};
        for (const QString &l : lines) {
            const qreal yy = b.Band(16);
            b.Text(QRectF(b.Left(), yy, b.Width(), 16), l, font(9));
        }
    }
}

void sekcjaParametry(TReportBuilder &b, const TKartaPrint &k)
{
    if (k.oee_p.isEmpty())
        return;
    const qreal rowH = 24;
    b.Skip(8);
    // The whole parameter block is kept on one page: 24 points per row.
    b.KeepTogether(k.oee_p.size() * rowH);
    const qreal top = b.Y();
    const qreal nameW = 220, boxW = 170;
    for (const TKartaParametr &p : k.oee_p) {
        const qreal y = b.Band(rowH);
        b.Text(QRectF(b.Left(), y, nameW, rowH), p.par, font(9, true));
        b.Text(QRectF(b.Left() + nameW, y + 2, boxW, rowH - 4), p.val, font(10), Qt::AlignLeft | Qt::AlignVCenter,
               Qt::black, QColor(), Qt::black);
    }
    // On a blank card, the width to the right of the value boxes becomes a remarks box as tall as
    // the rows just drawn. The Y check skips it when no band was added.
    if (!k.gotowa && b.Y() > top) {
        // The remarks beside the parameters.
        const qreal x = b.Left() + nameW + boxW + 16;
        const QRectF r(x, top + 2, b.Right() - x, b.Y() - top - 4);
        b.Box(r, QColor(), kLine, 0.8);
        b.Text(QRectF(r.left() + 2, r.top() + 2, 60, 14), QStringLiteral("uwagi"), font(8, true),
               Qt::AlignLeft | Qt::AlignTop);
    }
}

void oeeBlock(TReportBuilder &b, const TKartaPrint &k)
{
    // Values are looked up by name in the card's variables. On a blank card these are whatever k.V
    // holds after common.
    auto v = [&k](const char *name) { return k.V.Value(QString::fromLatin1(name)); };
    struct Line {
        QString label;
        QString pr;
        QString text;
        QString info;
    };
    const Line lines[] = {
        {QStringLiteral("CZAS OZNACZONY"), QString(), v("oee_cz"), QString()},
        {QStringLiteral("CZAS OPERACYJNY"), v("oee_copr"), QStringLiteral("czasu oznaczonego  ") + v("oee_co"),
         v("oee_coinfo")},
        {QStringLiteral("DOSTĘPNOŚĆ"), v("oee_dspr"),
         QStringLiteral("czasu operacyjnego  ") + v("oee_ds") + QStringLiteral("     strata czasu ") + v("oee_dss"),
         v("oee_dsinfo")},
        {QStringLiteral("WYKORZYSTANIE"), v("oee_wpr"),
         QStringLiteral("czasu dostępnego  ") + v("oee_w") + QStringLiteral("     strata czasu ") + v("oee_ws"),
         v("oee_winfo")},
        {QStringLiteral("JAKOŚĆ"), v("oee_jpr"), QStringLiteral(" produktu"), QString()},
    };
    const qreal labelW = 130, prW = 70;
    // The frame height is computed before drawing so the box can be drawn first and kept on one
    // page. Info text must be measured with the same italic 7.5 font and width used when drawing
    // it, or it would spill past the frame.
    qreal h = 22;
    for (const Line &l : lines)
        h += 18 + (l.info.isEmpty() ? 0 : TReportBuilder::TextHeight(l.info, font(7.5, false, true),
                                                                       b.Width() - labelW - 8));
    // 22 for the final OEE line, 18 for the failures and MTTR/MTBF line, and 6 spare. The starting
    // 22 covers the "OEE" heading, so five lines with no info give 22 + 90 + 46 = 158 points.
    h += 22 + 18 + 6;
    b.Skip(6);
    b.KeepTogether(h);
    const qreal top = b.Band(h);
    b.Box(QRectF(b.Left(), top, b.Width(), h), QColor(), Qt::black, 1);
    qreal y = top + 2;
    b.Text(QRectF(b.Left() + 4, y, 100, 20), QStringLiteral("OEE"), font(11, true));
    y += 20;
    for (const Line &l : lines) {
        b.Text(QRectF(b.Left() + 4, y, labelW, 18), l.label, font(9, true));
        b.Text(QRectF(b.Left() + labelW, y, prW, 18), l.pr, font(9, true));
        b.Text(QRectF(b.Left() + labelW + prW, y, b.Width() - labelW - prW - 4, 18), l.text, font(9));
        y += 18;
        if (!l.info.isEmpty()) {
            const qreal ih = TReportBuilder::TextHeight(l.info, font(7.5, false, true), b.Width() - labelW - 8);
            b.Text(QRectF(b.Left() + labelW, y, b.Width() - labelW - 8, ih), l.info, font(7.5, false, true),
                   Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, QColor(60, 60, 60));
            y += ih;
        }
    }
    b.Text(QRectF(b.Left() + 4, y + 2, b.Width() - 8, 20), QStringLiteral("OEE ") + v("oee_oee"), font(12, true));
    y += 22;
    b.Text(QRectF(b.Left() + 4, y, b.Width() - 8, 18),
           QStringLiteral(" Awarii:  ") + v("oee_ur_la") + QStringLiteral("      MTTR: ") + v("oee_ur_mttr")
               + QStringLiteral("     MTBF:  ") + v("oee_ur_mtbf"),
           font(9));
}

void postoje(TReportBuilder &b, const TKartaPrint &k)
{
    if (k.OEE.isEmpty())
        return;
    // Blank rows are taller than filled ones to leave room for handwriting.
    const qreal rowH = k.gotowa ? 18 : 22;
    section(b, QStringLiteral("Klasyfikacja przyczyn postojów, dane dla OEE"), 18 + rowH);
    // The blank layout has a Sum column and a time grid for each cause. The filled layout shows
    // one time per cause and is then followed by the OEE block, which is drawn only here, when the
    // card is filled and has stop rows.
    if (!k.gotowa) {
        Table t(b, {210, 150, 70, 0},
                {QStringLiteral("Przyczyna postoju"), QStringLiteral("Klasyfikacja"), QStringLiteral("Suma"),
                 QStringLiteral("Czasy (minut)")});
        t.Header();
        for (const TKartaPostoj &p : k.OEE) {
            const qreal h = t.Fit(0, p.name, font(9, true), rowH);
            t.Row(h, [&](qreal y) {
                t.CellText(0, y, h, p.name, font(9, true));
                t.CellText(1, y, h, p.kl, font(8));
                t.CellText(2, y, h, QString());
                // Boxes for the times written down during the shift.
                const QRectF c = t.Cell(3, y, h);
                b.Box(c, QColor(), kLine, 1);
                // Five vertical lines split the time cell into six equal boxes.
                const int n = 6;
                for (int i = 1; i < n; ++i) {
                    const qreal x = c.left() + c.width() * i / n;
                    b.Line(QPointF(x, c.top()), QPointF(x, c.bottom()), QColor(170, 170, 170), 0.5);
                }
            });
        }
        return;
    }
    Table t(b, {250, 170, 0},
            {QStringLiteral("Przyczyna postoju"), QStringLiteral("Klasyfikacja"), QStringLiteral("Czas ")});
    t.Header();
    for (const TKartaPostoj &p : k.OEE) {
        const qreal h = t.Fit(0, p.name, font(9, true), rowH);
        t.Row(h, [&](qreal y) {
            t.CellText(0, y, h, p.name, font(9, true));
            t.CellText(1, y, h, p.kl, font(8));
            t.CellText(2, y, h, p.val, font(9));
        });
    }
    oeeBlock(b, k);
}

void brakiPodzial(TReportBuilder &b, const TKartaPrint &k)
{
    if (k.braki.isEmpty())
        return;
    const qreal rowH = k.gotowa ? 18 : 22;
    section(b, QStringLiteral("Klasyfikacja braków z podziałem na braki naprawialne i nie naprawialne"), 18 + rowH);
    // Blank layout: empty cells for repairable and unrepairable counts and their sums, followed by
    // a remarks box. Filled layout: right-aligned counts and a bold sum per category.
    if (!k.gotowa) {
        Table t(b, {200, 150, 70, 150, 0},
                {QStringLiteral("Kategoria"), QStringLiteral("Ilości naprawialnych"), QStringLiteral("Suma NNP"),
                 QStringLiteral("Ilości nienaprawialnych"), QStringLiteral("Suma NP")});
        t.Header();
        for (const TKartaBrak &r : k.braki) {
            const qreal h = t.Fit(0, r.name, font(9, true), rowH);
            t.Row(h, [&](qreal y) {
                t.CellText(0, y, h, r.name, font(9, true));
                for (int c = 1; c < 5; ++c)
                    t.CellText(c, y, h, QString());
            });
        }
        uwagi(b, QStringLiteral("uwagi"), QString(), 40);
        return;
    }
    Table t(b, {250, 150, 150, 0},
            {QStringLiteral("Kategoria"), QStringLiteral("Ilości naprawialnych"), QStringLiteral("Ilości nienaprawialnych"),
             QStringLiteral("Suma")});
    t.Header();
    for (const TKartaBrak &r : k.braki) {
        const qreal h = t.Fit(0, r.name, font(9, true), rowH);
        t.Row(h, [&](qreal y) {
            t.CellText(0, y, h, r.name, font(9, true));
            t.CellText(1, y, h, r.val, font(9), Qt::AlignRight | Qt::AlignVCenter);
            t.CellText(2, y, h, r.valnn, font(9), Qt::AlignRight | Qt::AlignVCenter);
            t.CellText(3, y, h, r.vals, font(9, true), Qt::AlignRight | Qt::AlignVCenter);
        });
    }
}

void brakiRazem(TReportBuilder &b, const TKartaPrint &k)
{
    if (k.braki2.isEmpty())
        return;
    const qreal rowH = k.gotowa ? 18 : 22;
    section(b, QStringLiteral("Klasyfikacja braków"), 18 + rowH);
    // braki2 holds categories without the repairable split: on a blank card there are empty count
    // and sum cells, on a filled card one count per category.
    if (!k.gotowa) {
        Table t(b, {250, 330, 0}, {QStringLiteral("Kategoria"), QStringLiteral("Ilości braków"), QStringLiteral("Suma ")});
        t.Header();
        for (const TKartaBrak &r : k.braki2) {
            const qreal h = t.Fit(0, r.name, font(9, true), rowH);
            t.Row(h, [&](qreal y) {
                t.CellText(0, y, h, r.name, font(9, true));
                t.CellText(1, y, h, QString());
                t.CellText(2, y, h, QString());
            });
        }
        uwagi(b, QStringLiteral("uwagi"), QString(), 40);
        return;
    }
    Table t(b, {250, 0}, {QStringLiteral("Kategoria"), QStringLiteral("Ilości braków")});
    t.Header();
    for (const TKartaBrak &r : k.braki2) {
        const qreal h = t.Fit(0, r.name, font(9, true), rowH);
        t.Row(h, [&](qreal y) {
            t.CellText(0, y, h, r.name, font(9, true));
            t.CellText(1, y, h, r.val, font(9));
        });
    }
}

void ocena(TReportBuilder &b, const TKartaPrint &k)
{
    if (k.KSO.isEmpty())
        return;
    section(b, QStringLiteral("Subiektywna ocena procesu / jakości"), 18 + 26);
    const TRepFont name = font(9, true), crit = font(7.5, false, true);
    if (!k.gotowa) {
        const qreal box = 26;
        // The second column takes whatever is left after the 50-point rating column and six
        // 26-point mark columns. The last width only fixes the count, since the final column
        // stretches to the right edge.
        Table t(b, {50, b.Width() - 50 - 6 * box, box, box, box, box, box, box},
                {QStringLiteral("ocena "), QStringLiteral("Przedmiot i kryteria oceny"), QStringLiteral("0"),
                 QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4"), QStringLiteral("5")});
        t.Header();
        const qreal textW = t.Cell(1, 0, 1).width();
        for (const TKartaSO &s : k.KSO) {
            const qreal ch = s.var.isEmpty() ? 0 : TReportBuilder::TextHeight(s.var, crit, textW);
            // The row fits a 16-point title line plus the wrapped criteria and 4 points of
            // padding, and is never less than 26.
            const qreal h = std::max<qreal>(26, 16 + ch + 4);
            t.Row(h, [&](qreal y) {
                t.CellText(0, y, h, QString());
                const QRectF c = t.Cell(1, y, h);
                b.Box(c, QColor(), kLine, 1);
                b.Text(QRectF(c.left(), c.top() + 1, c.width(), 16), s.par, name, Qt::AlignLeft | Qt::AlignVCenter);
                if (!s.var.isEmpty())
                    b.Text(QRectF(c.left(), c.top() + 17, c.width(), ch), s.var, crit,
                           Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, QColor(60, 60, 60));
                // Columns 2 to 7 are the marks 0 to 5, each with a 12-point tick box in its
                // centre.
                for (int m = 2; m < 8; ++m) {
                    const QRectF mc = t.Cell(m, y, h);
                    b.Box(mc, QColor(), kLine, 1);
                    b.Box(QRectF(mc.center().x() - 6, mc.center().y() - 6, 12, 12), QColor(), Qt::black, 0.8);
                }
            });
        }
    } else {
        // A filled card shows the stored rating in bold in the first column and the subject beside
        // it, with rows sized to the wrapped subject.
        Table t(b, {60, 0}, {QStringLiteral("ocena "), QStringLiteral("Przedmiot i kryteria oceny")});
        t.Header();
        for (const TKartaSO &s : k.KSO) {
            const qreal h = t.Fit(1, s.par, font(9), 18);
            t.Row(h, [&](qreal y) {
                t.CellText(0, y, h, s.var, font(10, true), Qt::AlignCenter);
                t.CellText(1, y, h, s.par, font(9));
            });
        }
    }
    // The scale legend follows either layout, and only a blank card adds the remarks box.
    const qreal y = b.Band(16);
    b.Text(QRectF(b.Left(), y, b.Width(), 16), QStringLiteral("0 - nie dotyczy  1 - najgorsza  5 - najlepsza"),
           font(8, false, true));
    if (!k.gotowa)
        uwagi(b, QStringLiteral("uwagi"), QString(), 40);
}

void lista(TReportBuilder &b, const TKartaPrint &k)
{
    if (k.TPM.isEmpty())
        return;
    const qreal rowH = 20;
    section(b, QStringLiteral("Lista kontrolna "), 18 + rowH);
    // Each group gets half the width: a name column and a 30-point mark column. Row height is the
    // larger of the fits of the two names.
    const qreal half = b.Width() / 2, box = 30;
    Table t(b, {half - box, box, half - box, box},
            {k.V.Value(QStringLiteral("v_tpm_g1")), QString(), k.V.Value(QStringLiteral("v_tpm_g2")), QString()});
    t.Header();
    for (const TKartaTPM &r : k.TPM) {
        const qreal h = std::max(t.Fit(0, r.k1, font(9), rowH), t.Fit(2, r.k2, font(9), rowH));
        t.Row(h, [&](qreal y) {
            const QString names[2] = {r.k1, r.k2};
            const QString marks[2] = {r.v1, r.v2};
            for (int g = 0; g < 2; ++g) {
                t.CellText(2 * g, y, h, names[g], font(9));
                const QRectF c = t.Cell(2 * g + 1, y, h);
                b.Box(c, QColor(), kLine, 1);
                // A group with no item at this index keeps its empty mark cell but gets no tick
                // box.
                if (names[g].isEmpty())
                    continue;
                const QRectF m(c.center().x() - 6, c.center().y() - 6, 12, 12);
                b.Text(m, marks[g], font(9, true), Qt::AlignCenter, Qt::black, QColor(), Qt::black);
            }
        });
    }
}

}  // namespace

void KartaPrintDoc(TReportDoc &doc, const TKartaPrint &k)
{
    // Any earlier pages are dropped, so the document holds only this card.
    doc.pages.clear();
    doc.title = QStringLiteral("karta kontrolna dla stanowiska : ") + k.V.Value(QStringLiteral("v_header"));
    TReportBuilder b(doc);
    b.FooterHeight = 24;
    const QString stopka = k.V.Value(QStringLiteral("v_stopka"));
    // The footer captures the footer text by value and draws a rule, that text, and the page
    // numbers within the 24 points reserved by FooterHeight.
    b.PageFooter = [stopka](TReportBuilder &b, qreal top) {
        b.Line(QPointF(b.Left(), top + 4), QPointF(b.Right(), top + 4), Qt::black, 0.5);
        b.Text(QRectF(b.Left(), top + 6, b.Width() - 110, 16), stopka, font(8));
        b.PageNumbers(QRectF(b.Right() - 110, top + 6, 110, 16), QStringLiteral("strona [Page] z [TotalPages#]"),
                      font(8));
    };
    // The first page is opened before any band is drawn. Sections then follow in a fixed order,
    // and each one returns early when it has no rows.
    b.NewPage();
    title(b, k);
    sekcjaParametry(b, k);
    postoje(b, k);
    brakiPodzial(b, k);
    brakiRazem(b, k);
    ocena(b, k);
    lista(b, k);
    b.Skip(10);
    // A blank card gets signature lines and room for closing remarks, reserved together before
    // drawing. A filled card gets a box for handwritten remarks.
    if (!k.gotowa) {
        b.KeepTogether(20 + 70);
        const qreal y = b.Band(22);
        b.Text(QRectF(b.Left(), y, b.Width(), 20),
               QStringLiteral("Kartę wypełnił ....................................................               "
                              "Kartę zatwierdził ............................................. ......."),
               font(9));
        uwagi(b, QStringLiteral("uwagi "), QStringLiteral("końcowe"), 70);
    } else {
        uwagi(b, QStringLiteral("uwagi "), QStringLiteral("odręczne"), 70);
    }
    // Called once after all content, to end the last page.
    b.Finish();
}
