#include "oee/reports/miesiacsumy.h"

#include "services/db/fibdb.h"

namespace {

// Column order of the select: dz, zr, then the sums' columns.
enum Col { cDz, cZr, cT1, cKb1 = cT1 + 20, cKbn1 = cKb1 + 10, cIw = cKbn1 + 10, cTpracy, cTawaria, cTpp, cTpnp,
           cTpz, cTu, cLa, cBraki, cLpz };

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
    QString cols = QStringLiteral("select dz, zr");
    for (int i = 1; i <= 20; ++i)
        cols += QStringLiteral(", t%1").arg(i);
    for (int i = 1; i <= 10; ++i)
        cols += QStringLiteral(", kb%1").arg(i);
    for (int i = 1; i <= 10; ++i)
        cols += QStringLiteral(", kbn%1").arg(i);
    cols += QStringLiteral(", iw, tpracy, tawaria, tpp, tpnp, tpz, tu, la, braki, lpz");
    return {cols, QStringLiteral("from karty"),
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
        for (int i = 0; i < 20; ++i)
            s.pp[std::size_t(i)] = v(cT1 + i);
        for (int i = 0; i < 10; ++i) {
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
