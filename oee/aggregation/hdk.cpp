/*
 * Fills the card figures of THD_K in one of two ways: from one card row (DataFromDS) or from sums
 * over a period's cards (GetAllCard, which reads one SQL row of sums and hands it to FromSums).
 * Both ways go through defects(), which needs produkt_brutto already set, and then runEngine(),
 * which fills the OEE engine's input and computes it. TCardRow hides whether a row comes from a
 * dataset or a query. The queries run on RIBQ inside RTRansaction, which restartRead refreshes
 * before each read. GetSOAvg adds per-item average scores, and OEEToFRSV copies the engine's texts
 * into report variables.
 */
#include "oee/aggregation/hdk.h"

#include <algorithm>

#include "cards/kartaschemat.h"
#include "services/db/fibdataset.h"

// The lambda keeps a reference to the dataset, so the dataset must outlive the row, and each read
// goes through FieldByName at the time of the call.
TCardRow::TCardRow(const TFibDataSet &ds) : m_read([&ds](const QString &c) { return ds.FieldByName(c); }) {}

TCardRow::TCardRow(const TFibQuery &q) : m_read([&q](const QString &c) { return q.FieldByName(c); }) {}

// RIBQ is given the address of RTRansaction, which the header declares before RIBQ, so the
// transaction is already constructed. The filter is kept by reference and read anew by every
// query.
THD_K::THD_K(TFibDatabase *db, TKK &kk, const TAnalizaFiltr &filtr)
    : RTRansaction(db, TFibTrKind::Read), RIBQ(db, &RTRansaction), m_kk(kk), m_filtr(filtr)
{
}

namespace {

// A name of the sums' statement: stem and number.
QString col(const char *stem, int i)
{
    // col("BN", 3) gives "BN3", which matches an alias in GetAllCard's statement.
    return QString::fromLatin1(stem) + QString::number(i);
}

QString timeText(qint64 s)
{
    return Tmytime::SecTcDGM(double(s));
}

}  // namespace

// Clears positions 1..20 of PS, the repairable and non-repairable counts and ticks of positions
// 1..10, and PS_Suma. KB braki and names, SO, the counts and the defect sums are left alone, so
// callers reset those themselves.
void THD_K::Reset()
{
    for (int i = 1; i <= 20; ++i) {
        PS[i].podstawa = 0;
        PS[i].czas = 0;
        PS[i].nazwa.clear();
    }
    for (int i = 1; i <= 10; ++i) {
        KB[i].naprawialne = 0;
        KB[i].nie_naprawialne = 0;
        TPM.a[i] = false;
        TPM.b[i] = false;
    }
    PS_Suma = 0;
}

// Defect categories 1..KB_pozycji from the non-repairable (kb<i>) and
// repairable (kbn<i>) counts. With defects entered as one value there are no
// categories and `onlyTotal` is the total.
void THD_K::defects(const std::function<qint64(int)> &nieNapr, const std::function<qint64(int)> &napr,
                    qint64 onlyTotal)
{
    // Only the first GetBRLenght() categories are filled; categories above that keep their earlier
    // values.
    const TKP &K = m_kk.K;
    KB_pozycji = std::uint8_t(m_kk.GetBRLenght());
    KB_Suma = 0;
    KB_SumaN = 0;
    KB_SumaNN = 0;
    for (int i = 1; i <= KB_pozycji; ++i) {
        THD_KB &kb = KB[i];
        kb.nazwa = K.KBR.kb[i];
        const qint64 nn = nieNapr(i);
        // With bnpn set, each category is split. Example: kb=3 and kbn=2 give braki 5 when bnp_asb
        // is set, else 3; KB_SumaN grows by 2 and KB_SumaNN by 3.
        if (K.KBR.bnpn) {
            const qint64 n = napr(i);
            kb.braki = K.KBR.bnp_asb ? nn + n : nn;
            kb.naprawialne = n;
            KB_SumaN += n;
            kb.nie_naprawialne = nn;
            KB_SumaNN += nn;
        } else {
            kb.braki = nn;
        }
        KB_Suma += kb.braki;
    }
    // In mode 1 the per-category loop still runs, but its total is replaced by the single entered
    // value.
    if (K.KBR.mode == 1)
        KB_Suma = onlyTotal;
    KB_Podzial = K.KBR.bnpn;
    // This line uses produkt_brutto, so both callers set it before calling defects().
    produkt_netto = produkt_brutto - KB_Suma;
    KB_BrakiProcent = Tmysystem::procentf(double(produkt_brutto), double(KB_Suma));
    KB_BrakiProcentStr = TmyStr::MyFormatFloat(QStringLiteral("# ##0.00%"), KB_BrakiProcent);
}

void THD_K::runEngine(qint64 ordered, qint64 work, qint64 aw, qint64 pp, qint64 pnp, qint64 pz, qint64 us)
{
    // All times are in seconds. Braki and Wykonane come from KB_Suma and produkt_brutto, and
    // ile_awarii from the member, so defects() and the breakdown count must be set before this
    // call. CMP and CNONE are always 0 here.
    ToeeE_dwe &d = OEE.dwe;
    d.CzasZamowiony = ordered;
    d.CPracy = work;
    d.CMP = 0;
    d.CNONE = 0;
    d.CAwarii = aw;
    d.CPostojuP = pp;
    d.CPostojuNP = pnp;
    d.CPrzezbrajania = pz;
    d.CUstawiania = us;
    d.Braki = float(KB_Suma);
    d.Wykonane = float(produkt_brutto);
    d.TrybStratyPrzezbrajania = m_kk.K.KSTOP.klasyfikacja_p;
    d.TrybStratyUstawiania = m_kk.K.KSTOP.klasyfikacja_u;
    d.ile_awarii = ile_awarii;
    OEE.Policz();
}

void THD_K::DataFromDS(const TCardRow &DS)
{
    const TKP &K = m_kk.K;
    // The shift length in seconds is the ordered time for one card.
    const qint64 shift = SekundyZMinut(MinutyZmiany(K));
    // The lambda reads a column by name (n adds the position number) and converts the stored
    // minutes to seconds.
    const auto minuty = [&DS](const karty::TKolumna &c, int n = 0) { return SekundyZMinut(DS.Int(c.Nazwa(n))); };

    PS_pozycji = std::uint8_t(m_kk.GetOeeLength());
    PS_Suma = 0;
    for (int i = 1; i <= PS_pozycji; ++i) {
        PS[i].podstawa = K.KSTOP.ppostoju[i].klasa;
        PS[i].czas = minuty(karty::t, i);
        PS_Suma += PS[i].czas;
        PS[i].nazwa = K.KSTOP.ppostoju[i].nazwa;
    }
    // PS_Reszta goes negative when the entered stops exceed the shift.
    PS_Reszta = shift - PS_Suma;

    ccp = minuty(karty::tpracy);
    czas_cyklu = float(DS.Float(karty::cc.Nazwa()));
    ile_awarii = qint32(DS.Int(karty::la.Nazwa()));
    ile_pz = qint32(DS.Int(karty::lpz.Nazwa()));

    const qint64 iw = DS.Int(karty::iw.Nazwa());
    produkt_brutto = iw;
    // The single braki column is read only in mode 1; otherwise the total comes from the
    // categories.
    defects([&](int i) { return DS.Int(karty::kb.Nazwa(i)); }, [&](int i) { return DS.Int(karty::kbn.Nazwa(i)); },
            K.KBR.mode == 1 ? DS.Int(karty::braki.Nazwa()) : 0);

    // The engine always gets the entered tpracy as working time, whichever KSTOP.mode the text
    // below uses.
    runEngine(shift, minuty(karty::tpracy), minuty(karty::tawaria), minuty(karty::tpp), minuty(karty::tpnp),
              minuty(karty::tpz), minuty(karty::tu));

    const int krotnosc = int(DS.Int(karty::krotnosc.Nazwa()));
    w_as_str = m_kk.CzasCykliLegenda(int(iw), krotnosc, czas_cyklu);

    // The working time the card holds: from the cycle, as entered, or the
    // unclassified rest (never below 0 in the text).
    const qint64 work = K.KSTOP.mode == 0 ? m_kk.CzasCykli(int(iw), krotnosc, czas_cyklu)
                                          : std::max<qint64>(0, minuty(karty::tpracy));
    // Example: a shift of 28800 s, work of 20000 s and stops of 7000 s give marked 27000, so 1800
    // s is unmarked. With stops of 10000 s, marked is 30000 and the text reports an overrun of
    // 1200 s.
    const qint64 marked = work + PS_Suma;
    walidacja_html = QStringLiteral("suma czasów postojów: ") + timeText(PS_Suma) + QStringLiteral("  czas pracy ")
                     + timeText(work) + QStringLiteral("<br>");
    if (shift >= marked)
        walidacja_html += QStringLiteral("czas nieozanczony ") + timeText(shift - marked);
    else
        walidacja_html += QStringLiteral("czas oznaczony (") + timeText(marked)
                          + QStringLiteral(")  przekroczył czas zmiany (") + timeText(shift) + QStringLiteral(") o ")
                          + timeText(marked - shift);

    // The score of each item comes from column so<i>; items above GetSOLength() are not touched.
    SO_Pozycji = m_kk.GetSOLength();
    for (int i = 1; i <= SO_Pozycji; ++i) {
        SO[i].nazwa = K.KSO.names[i];
        SO[i].ocena = qint32(DS.Int(karty::so.Nazwa(i)));
    }

    // All ten ticks of both groups are read; TPM.pozycji only limits how many are shown.
    for (int i = 1; i <= 10; ++i) {
        TPM.a[i] = DS.Int(karty::lka.Nazwa(i)) != 0;
        TPM.b[i] = DS.Int(karty::lkb.Nazwa(i)) != 0;
    }
    TPM.pozycji = std::uint8_t(m_kk.GetTPMLength());
}

void THD_K::restartRead()
{
    // Committing before starting again makes the next read see a fresh snapshot. Closing the query
    // and clearing its SQL and parameters stops a previous statement's parameters from carrying
    // over.
    if (RTRansaction.Active())
        RTRansaction.Commit();
    RTRansaction.StartTransaction();
    RIBQ.Close();
    RIBQ.SQL.clear();
    RIBQ.ClearParams();
}

// The period lines of the analysis filter, with their parameters.
void THD_K::periodLines(QStringList &sql, TFibQuery &q) const
{
    // Only the rok parameter is set here; the caller adds the " and rok=:rok" line itself.
    q.SetParam(QStringLiteral("rok"), int(m_filtr.rok));
    if (m_filtr.mc != 0) {
        sql << QStringLiteral(" and mc=:mc");
        q.SetParam(QStringLiteral("mc"), int(m_filtr.mc));
    }
    // A start day without an end day picks that one day, and a start and end day give an inclusive
    // range. An end day without a start day, or month 0, leaves that part unrestricted.
    if (m_filtr.dz_od != 0 && m_filtr.dz_do == 0) {
        sql << QStringLiteral(" and dz=:dz1");
        q.SetParam(QStringLiteral("dz1"), int(m_filtr.dz_od));
    }
    if (m_filtr.dz_od != 0 && m_filtr.dz_do != 0) {
        sql << QStringLiteral(" and dz>=:dz1  and dz<=:dz2");
        q.SetParam(QStringLiteral("dz1"), int(m_filtr.dz_od));
        q.SetParam(QStringLiteral("dz2"), int(m_filtr.dz_do));
    }
    if (m_filtr.zr != 0) {
        sql << QStringLiteral(" and zr=:zr");
        q.SetParam(QStringLiteral("zr"), int(m_filtr.zr));
    }
}

void THD_K::GetAllCard(bool asReport)
{
    const TKP &K = m_kk.K;
    // Reset does not clear the defect sums or the position counts, so they are set here before the
    // query runs.
    Reset();
    PS_pozycji = std::uint8_t(m_kk.GetOeeLength());
    PS_Suma = 0;
    KB_pozycji = std::uint8_t(m_kk.GetBRLenght());
    KB_Suma = KB_SumaN = KB_SumaNN = 0;

    // A static local is built on the first call only. Part 0 ends with a comma and part 2 starts
    // with one, so the parts must be joined in this order.
    restartRead();
    // The sums' lines, made once: the columns' names are those of the card's
    // table (karty::), the numbered runs in capitals.
    static const QStringList sums = [] {
        const auto upper = [](const karty::TKolumna &c, int n) { return c.Nazwa(n).toUpper(); };
        QString first = QStringLiteral("select ");
        for (int i = 1; i <= karty::t.ile; ++i)
            first += QStringLiteral("SUM(%1) as PP%2,").arg(upper(karty::t, i), QString::number(i));
        for (int i = 1; i <= karty::kb.ile; ++i)
            first += QStringLiteral("SUM(%1)as B%3, SUM(%2)as BN%3, ")
                         .arg(upper(karty::kb, i), upper(karty::kbn, i), QString::number(i));
        first += QStringLiteral("sum(%1) as wykonano, sum(%2) as ccp, sum(%3)as tawariaS,sum(%4)as tppS,"
                                "sum(%5)as tpnpS, ")
                     .arg(karty::iw.Nazwa(), karty::tpracy.Nazwa(), karty::tawaria.Nazwa(), karty::tpp.Nazwa(),
                          karty::tpnp.Nazwa());
        return QStringList{
            first,
            QStringLiteral("sum(%1)as tpzS,sum(%2)as tuS, count(*) as lk,sum(%3) as law, sum(%4) as lpzS  ")
                .arg(karty::tpz.Nazwa(), karty::tu.Nazwa(), karty::la.Nazwa(), karty::lpz.Nazwa()),
            QStringLiteral(", sum(%1) as brakiS ").arg(karty::braki.Nazwa())};
    }();
    // The first two parts always form a complete select list; the braki sum is added only when it
    // will be read.
    QStringList sql = sums.mid(0, 2);
    // Defects entered as one value are summed from their own column.
    const bool oneValue = K.KBR.mode == 1;
    if (oneValue)
        sql << sums[2];
    sql << QStringLiteral("from karty") << QStringLiteral("where id_sr =:idsr") << QStringLiteral("and rok=:rok ");
    RIBQ.SetParam(QStringLiteral("idsr"), m_kk.CS.id);
    // With a report filter the month is always a condition, while day and shift are conditions
    // only when non-zero.
    if (asReport) {
        RIBQ.SetParam(QStringLiteral("rok"), int(rf_rok));
        sql << QStringLiteral(" and mc=:mc");
        RIBQ.SetParam(QStringLiteral("mc"), int(rf_mc));
        if (rf_dz != 0) {
            sql << QStringLiteral(" and dz=:dz1");
            RIBQ.SetParam(QStringLiteral("dz1"), int(rf_dz));
        }
        if (rf_zr != 0) {
            sql << QStringLiteral(" and zr=:zr");
            RIBQ.SetParam(QStringLiteral("zr"), int(rf_zr));
        }
    } else {
        periodLines(sql, RIBQ);
    }
    // The parameters were set while the lines were built, so the SQL and its parameters are
    // complete before ExecQuery.
    RIBQ.SQL = sql;
    RIBQ.ExecQuery();

    // A sum over no rows is null, which reads as 0.
    auto sum = [this](const QString &name) { return RIBQ.FieldByName(name).toLongLong(); };
    THD_Sumy t;
    for (int i = 1; i <= 20; ++i)
        t.pp[i - 1] = sum(col("pp", i));
    for (int i = 1; i <= 10; ++i) {
        t.b[i - 1] = sum(col("B", i));
        t.bn[i - 1] = sum(col("BN", i));
    }
    t.wykonano = sum(QStringLiteral("wykonano"));
    t.ccp = sum(QStringLiteral("ccp"));
    t.tawaria = sum(QStringLiteral("tawariaS"));
    t.tpp = sum(QStringLiteral("tppS"));
    t.tpnp = sum(QStringLiteral("tpnpS"));
    t.tpz = sum(QStringLiteral("tpzS"));
    t.tu = sum(QStringLiteral("tuS"));
    t.lk = sum(QStringLiteral("lk"));
    t.law = sum(QStringLiteral("law"));
    t.lpz = sum(QStringLiteral("lpzS"));
    // Without mode 1, t.braki stays at its default of 0, which FromSums ignores in that mode.
    if (oneValue)
        t.braki = sum(QStringLiteral("brakiS"));
    FromSums(t);
}

void THD_K::FromSums(const THD_Sumy &t)
{
    const TKP &K = m_kk.K;
    // All 20 stop positions are filled and summed here, not only the first PS_pozycji, unlike
    // DataFromDS.
    Reset();
    PS_pozycji = std::uint8_t(m_kk.GetOeeLength());
    PS_Suma = 0;
    for (int i = 1; i <= 20; ++i) {
        PS[i].podstawa = K.KSTOP.ppostoju[i].klasa;
        PS[i].nazwa = K.KSTOP.ppostoju[i].nazwa;
        PS[i].czas = SekundyZMinut(t.pp[i - 1]);
        PS_Suma += PS[i].czas;
    }
    produkt_brutto = t.wykonano;
    // produkt_brutto is set on the line above because defects() needs it.
    defects([&](int i) { return t.b[i - 1]; }, [&](int i) { return t.bn[i - 1]; }, K.KBR.mode == 1 ? t.braki : 0);
    ile_kart = qint32(t.lk);
    ile_awarii = qint32(t.law);
    ile_pz = qint32(t.lpz);

    // The ordered time is one shift per card: with three cards it is three times the shift's
    // seconds.
    const qint64 ordered = SekundyZMinut(MinutyZmiany(K)) * ile_kart;
    runEngine(ordered, SekundyZMinut(t.ccp), SekundyZMinut(t.tawaria), SekundyZMinut(t.tpp), SekundyZMinut(t.tpnp),
              SekundyZMinut(t.tpz), SekundyZMinut(t.tu));
    // The rest is worked out after the engine runs, from the same ordered time the engine got.
    PS_Reszta = ordered - PS_Suma;
}

THD_Sumy &THD_Sumy::operator+=(const THD_Sumy &o)
{
    // Adds every field, including the card count and braki, so sums read for separate sets of
    // cards can be combined and passed once to FromSums.
    for (int i = 0; i < 20; ++i)
        pp[i] += o.pp[i];
    for (int i = 0; i < 10; ++i) {
        b[i] += o.b[i];
        bn[i] += o.bn[i];
    }
    wykonano += o.wykonano;
    ccp += o.ccp;
    tawaria += o.tawaria;
    tpp += o.tpp;
    tpnp += o.tpnp;
    tpz += o.tpz;
    tu += o.tu;
    lk += o.lk;
    law += o.law;
    lpz += o.lpz;
    braki += o.braki;
    return *this;
}

void THD_K::HRaport(std::uint16_t rok, std::uint16_t mc, std::uint16_t dz, std::uint16_t zr)
{
    // The rf_* values stay set after the call; GetAllCard(true) reads only these, not the analysis
    // filter.
    rf_rok = rok;
    rf_mc = mc;
    rf_dz = dz;
    rf_zr = zr;
    GetAllCard(true);
}

void THD_K::GetSOAvg()
{
    // Names are copied even when no query follows.
    SO_Pozycji = m_kk.GetSOLength();
    for (int i = 1; i <= SO_Pozycji; ++i)
        SO[i].nazwa = m_kk.K.KSO.names[i];
    // One fresh snapshot for all items: starting a transaction costs a
    // synchronous write, and the items then agree with each other.
    if (SO_Pozycji > 0)
        restartRead();
    // Each item needs its own statement, so the query is cleared inside the loop but stays in the
    // snapshot started above.
    for (int i = 1; i <= SO_Pozycji; ++i) {
        RIBQ.Close();
        RIBQ.SQL.clear();
        RIBQ.ClearParams();
        QStringList sql{QStringLiteral("select sum(so%1) as soc, count(*) as cso from karty   where so%1 <>0 and "
                                       "id_sr =:idsr")
                            .arg(i),
                        QStringLiteral("and rok=:rok ")};
        RIBQ.SetParam(QStringLiteral("idsr"), m_kk.CS.id);
        periodLines(sql, RIBQ);
        RIBQ.SQL = sql;
        RIBQ.ExecQuery();
        const qint64 soc = RIBQ.FieldByName(QStringLiteral("soc")).toLongLong();
        const qint64 cso = RIBQ.FieldByName(QStringLiteral("cso")).toLongLong();
        // Only cards with a non-zero score are counted. Example: scores summing to 14 over 4
        // scored cards give 3.5, and no scored cards gives 0.
        SO[i].srednia = cso > 0 ? float(double(soc) / double(cso)) : 0.0f;
    }
}

void THD_K::OEEToFRSV(QMap<QString, QVariant> &fx) const
{
    // The values are the engine's text fields as last computed by runEngine.
    fx[QStringLiteral("oee_cz")] = OEE.COP.CzasZamowionyAsTxt;
    fx[QStringLiteral("oee_co")] = OEE.COP.SecTXT;
    fx[QStringLiteral("oee_copr")] = OEE.COP.ProcentTXT;
    fx[QStringLiteral("oee_coinfo")] = OEE.COP.Skladniki;
    fx[QStringLiteral("oee_ds")] = OEE.Dostepnosc.SecTXT;
    fx[QStringLiteral("oee_dspr")] = OEE.Dostepnosc.ProcentTXT;
    fx[QStringLiteral("oee_dss")] = OEE.Dostepnosc.StrataTXT;
    fx[QStringLiteral("oee_dsinfo")] = OEE.Dostepnosc.Skladniki;
    fx[QStringLiteral("oee_w")] = OEE.Wykorzystanie.SecTXT;
    fx[QStringLiteral("oee_wpr")] = OEE.Wykorzystanie.ProcentTXT;
    fx[QStringLiteral("oee_ws")] = OEE.Wykorzystanie.StrataTXT;
    fx[QStringLiteral("oee_winfo")] = OEE.Wykorzystanie.Skladniki;
    fx[QStringLiteral("oee_jpr")] = OEE.Jakosc.ProcentStr;
    fx[QStringLiteral("oee_oee")] = OEE.OEE.AsString;
    fx[QStringLiteral("oee_ur_mttr")] = OEE.UR.MTTRasStr;
    fx[QStringLiteral("oee_ur_mtbf")] = OEE.UR.MTBFasStr;
    // The breakdown count is the one last passed to the engine, written as a plain number.
    fx[QStringLiteral("oee_ur_la")] = QString::number(OEE.dwe.ile_awarii);
}
