#include "oee/reports/miesiacsumy.h"

#include "cards/kartaschemat.h"
#include "services/db/fibdb.h"

namespace {

// The columns of the select: the dating, then the sums' columns.
constexpr const karty::TKolumna *kKolumny[] = {
    &karty::dz,  &karty::zr,   &karty::t,   &karty::kb, &karty::kbn, &karty::iw,    &karty::tpracy, &karty::tawaria,
    &karty::tpp, &karty::tpnp, &karty::tpz, &karty::tu, &karty::la,  &karty::braki, &karty::lpz};

// Where column `c` (the first of a numbered run) is in a row of the select.
// Worked out when the program starts: whether two columns are the same
// object is not a constant in every build (the sanitized one refuses it).
int pozycja(const karty::TKolumna &c)
{
    int p = 0;
    for (const karty::TKolumna *k : kKolumny) {
        if (k == &c)
            return p;
        p += k->ile == 0 ? 1 : k->ile;
    }
    throw "the column is not in the select";
}

const int cDz = pozycja(karty::dz), cZr = pozycja(karty::zr), cT1 = pozycja(karty::t),
              cKb1 = pozycja(karty::kb), cKbn1 = pozycja(karty::kbn), cIw = pozycja(karty::iw),
              cTpracy = pozycja(karty::tpracy), cTawaria = pozycja(karty::tawaria), cTpp = pozycja(karty::tpp),
              cTpnp = pozycja(karty::tpnp), cTpz = pozycja(karty::tpz), cTu = pozycja(karty::tu),
              cLa = pozycja(karty::la), cBraki = pozycja(karty::braki), cLpz = pozycja(karty::lpz);

}  // namespace

const THD_Sumy &TMiesiacSumy::Sumy(int dz, int zr) const
{
    static const THD_Sumy none;
    if (zr < 0 || zr > 3 || dz < 0 || dz > 31)
        return none;
    if (dz == 0)
        return miesiac[std::size_t(zr)];
    return zr == 0 ? dzien[std::size_t(dz)] : zmiana[std::size_t(dz)][std::size_t(zr)];
}

QStringList MiesiacSelect()
{
    QStringList names;
    for (const karty::TKolumna *c : kKolumny) {
        if (c->ile == 0)
            names << c->Nazwa();
        for (int i = 1; i <= c->ile; ++i)
            names << c->Nazwa(i);
    }
    return {QStringLiteral("select ") + names.join(QStringLiteral(", ")), QStringLiteral("from karty"),
            QStringLiteral("where id_sr = :idsr and rok = :rok and mc = :mc")};
}

TMiesiacSumy CzytajMiesiac(TFibDatabase *db, int idsr, int rok, int mc)
{
    TMiesiacSumy m;
    m.rok = rok;
    m.mc = mc;
    TFibTransaction tr(db, TFibTrKind::Read);
    TFibQuery q(db, &tr);
    q.SQL = MiesiacSelect();
    q.SetParam(QStringLiteral("idsr"), idsr);
    q.SetParam(QStringLiteral("rok"), rok);
    q.SetParam(QStringLiteral("mc"), mc);
    // A null column counts as 0, as it does in a SUM.
    auto v = [&q](int i) { return q.Fields(i).toLongLong(); };
    for (q.ExecQuery(); !q.Eof(); q.Next()) {
        THD_Sumy s;
        for (int i = 0; i < karty::t.ile; ++i)
            s.pp[std::size_t(i)] = v(cT1 + i);
        for (int i = 0; i < karty::kb.ile; ++i) {
            s.b[std::size_t(i)] = v(cKb1 + i);
            s.bn[std::size_t(i)] = v(cKbn1 + i);
        }
        s.wykonano = v(cIw);
        s.ccp = v(cTpracy);
        s.tawaria = v(cTawaria);
        s.tpp = v(cTpp);
        s.tpnp = v(cTpnp);
        s.tpz = v(cTpz);
        s.tu = v(cTu);
        s.law = v(cLa);
        s.braki = v(cBraki);
        s.lpz = v(cLpz);
        s.lk = 1;
        const int dz = int(v(cDz));
        const int zr = int(v(cZr));
        m.miesiac[0] += s;
        if (zr >= 1 && zr <= 3)
            m.miesiac[std::size_t(zr)] += s;
        if (dz >= 1 && dz <= 31) {
            m.dzien[std::size_t(dz)] += s;
            if (zr >= 1 && zr <= 3)
                m.zmiana[std::size_t(dz)][std::size_t(zr)] += s;
        }
    }
    q.Close();
    return m;
}
