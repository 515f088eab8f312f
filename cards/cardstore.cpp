/*
 * Maps the card domain's structs onto SQL for stanowiska, karty, kev, spl and zeph_system. Card
 * columns come from the karty schema helpers (Nazwy, Wartosci, KazdaKolumna), so insert, update
 * and read bind or read them by position in one shared order, while the other tables bind named
 * parameters. Most statements go through run, which executes one query in the caller's transaction
 * and returns the first field of a returned row, plus the affected row count on request. The card
 * statements are built once, on first use, into function-local statics.
 */
#include "cards/cardstore.h"

#include "services/utils/win1250.h"

namespace {

// The columns of karty after id, in the order InsertKarta and UpdateKarta
// bind them and ReadKarta reads them.
const QStringList &columns()
{
    return karty::Nazwy();
}

// The first column the card value editor writes (after the workstation,
// the dating, the author and the approval).
int firstValueColumn()
{
    return karty::Pozycja(karty::tpp);
}

}  // namespace

QHash<QString, QVariant> cardstore::KartaKolumny(const TKartaRec &k)
{
    QHash<QString, QVariant> h;
    const QVector<QVariant> v = karty::Wartosci(k);
    // Names and values pair up by index, which needs Wartosci to follow the same order as Nazwy;
    // the id is added separately because the column list starts after it.
    for (int i = 0; i < v.size(); ++i)
        h.insert(columns()[i].toLower(), v[i]);
    h.insert(karty::id.Nazwa(), k.id);
    return h;
}

namespace {

void bindKarta(TFibQuery &q, const TKartaRec &k)
{
    const QVector<QVariant> v = karty::Wartosci(k);
    // The i-th value binds the i-th positional marker, matching the column order of the statements
    // below.
    for (int i = 0; i < v.size(); ++i)
        q.SetParamAt(i, v[i]);
}

void bindStanowisko(TFibQuery &q, const TStanowiskoRec &s)
{
    q.SetParam(QStringLiteral("nazwa"), s.nazwa);
    q.SetParam(QStringLiteral("kopis"), s.kopis);
    q.SetParam(QStringLiteral("id_g"), s.id_g);
    q.SetParam(QStringLiteral("karta"), s.karta);
    q.SetParam(QStringLiteral("zmian"), s.zmian);
    q.SetParam(QStringLiteral("arch"), s.arch);
    q.SetParam(QStringLiteral("opis"), s.opis);
    q.SetParam(QStringLiteral("opis2"), s.opis2);
}

// Runs `sql` with the parameters bound by `bind`; the first column of a
// returned row, when there is one.
template <typename Bind>
QVariant run(TFibTransaction &tr, const QString &sql, Bind bind, int *affected = nullptr)
{
    TFibQuery q(tr);
    q.SQL = QStringList{sql};
    bind(q);
    q.ExecQuery();
    if (affected)
        *affected = q.RowsAffected();
    // Without a returned row the result is an invalid QVariant, which toInt turns into 0 and
    // isValid into false; callers rely on this.
    return q.IsSelect() && !q.Eof() ? q.Fields(0) : QVariant();
}

}  // namespace

namespace cardstore {

int InsertStanowisko(TFibTransaction &tr, const TStanowiskoRec &s)
{
    return run(tr,
               QStringLiteral("insert into stanowiska (nazwa, kopis, id_g, karta, zmian, arch, opis, opis2) "
                              "values (:nazwa, :kopis, :id_g, :karta, :zmian, :arch, :opis, :opis2) returning id"),
               [&](TFibQuery &q) { bindStanowisko(q, s); })
        .toInt();
}

bool UpdateStanowisko(TFibTransaction &tr, const TStanowiskoRec &s)
{
    int n = 0;
    run(tr,
        QStringLiteral("update stanowiska set nazwa = :nazwa, kopis = :kopis, id_g = :id_g, karta = :karta, "
                       "zmian = :zmian, arch = :arch, opis = :opis, opis2 = :opis2 where id = :id"),
        [&](TFibQuery &q) {
            bindStanowisko(q, s);
            q.SetParam(QStringLiteral("id"), s.id);
        },
        &n);
    // No matching id means 0 rows affected, so the result is false.
    return n > 0;
}

void DeleteStanowisko(TFibTransaction &tr, int id)
{
    run(tr, QStringLiteral("Execute Procedure STANOWISKO_DELETE(:p)"),
        [&](TFibQuery &q) { q.SetParam(QStringLiteral("p"), id); });
}

TStanowiskoRec ReadStanowisko(TFibTransaction &tr, int id, QString *grupa)
{
    TStanowiskoRec s;
    // Clearing first means a missing workstation also leaves `grupa` empty.
    if (grupa)
        grupa->clear();
    TFibQuery q(tr);
    q.SQL = QStringList{QStringLiteral("select S.id, S.nazwa, S.kopis, S.id_g, S.karta, S.zmian, S.arch, S.opis, "
                                       "S.opis2, SL.fraza as grupa from stanowiska S"),
                        QStringLiteral("left join zeph_dict SL on SL.id = S.id_g"),
                        QStringLiteral("where S.id = :id")};
    q.SetParam(QStringLiteral("id"), id);
    q.ExecQuery();
    // With no row, the default record with id 0 is returned.
    if (q.Eof())
        return s;
    s.id = q.AsInteger(QStringLiteral("id"));
    s.nazwa = q.AsString(QStringLiteral("nazwa"));
    s.kopis = q.AsString(QStringLiteral("kopis"));
    s.id_g = q.AsInteger(QStringLiteral("id_g"));
    s.karta = q.AsBytes(QStringLiteral("karta"));
    s.zmian = q.AsInteger(QStringLiteral("zmian"));
    s.arch = q.AsInteger(QStringLiteral("arch"));
    s.opis = q.AsString(QStringLiteral("opis"));
    s.opis2 = q.AsString(QStringLiteral("opis2"));
    if (grupa)
        *grupa = q.AsString(QStringLiteral("grupa"));
    return s;
}

int InsertKarta(TFibTransaction &tr, const TKartaRec &k)
{
    // Built once per process, with one marker for each column, so the statement text never changes
    // between calls.
    static const QString sql = [] {
        QStringList marks;
        for (int i = 0; i < columns().size(); ++i)
            marks << QStringLiteral("?");
        return QStringLiteral("insert into karty (") + columns().join(QLatin1Char(',')) + QStringLiteral(") values (")
               + marks.join(QLatin1Char(',')) + QStringLiteral(") returning id");
    }();
    return run(tr, sql, [&](TFibQuery &q) { bindKarta(q, k); }).toInt();
}

bool UpdateKarta(TFibTransaction &tr, const TKartaRec &k)
{
    static const QString sql = [] {
        QStringList sets;
        for (const QString &c : columns())
            sets << c + QStringLiteral("=?");
        return QStringLiteral("update karty set ") + sets.join(QLatin1Char(',')) + QStringLiteral(" where id=?");
    }();
    int n = 0;
    run(tr, sql,
        [&](TFibQuery &q) {
            bindKarta(q, k);
            // The id binds to the marker after all the column markers, at index columns().size().
            q.SetParamAt(int(columns().size()), k.id);
        },
        &n);
    return n > 0;
}

bool UpdateKartaWartosci(TFibTransaction &tr, const TKartaRec &k)
{
    static const QString sql = [] {
        QStringList sets;
        // Only the columns from firstValueColumn onwards are set, after status and id_u; the
        // lambda below binds in exactly that order (status, id_u, values, id).
        for (const QString &c : columns().mid(firstValueColumn()))
            sets << c + QStringLiteral("=?");
        return QStringLiteral("update karty set ") + karty::status.Nazwa() + QStringLiteral("=?, ")
               + karty::id_u.Nazwa() + QStringLiteral("=?, ") + sets.join(QLatin1Char(','))
               + QStringLiteral(" where id=?");
    }();
    int n = 0;
    run(tr, sql,
        [&](TFibQuery &q) {
            const QVector<QVariant> v = karty::Wartosci(k);
            int p = 0;
            q.SetParamAt(p++, k.status);
            q.SetParamAt(p++, k.id_u);
            // This starts at the same index as the mid() above, so each value meets its own
            // marker.
            for (int i = firstValueColumn(); i < v.size(); ++i)
                q.SetParamAt(p++, v[i]);
            q.SetParamAt(p, k.id);
        },
        &n);
    return n > 0;
}

void DeleteKarta(TFibTransaction &tr, int id)
{
    run(tr, QStringLiteral("Execute Procedure karta_delete(:p)"),
        [&](TFibQuery &q) { q.SetParam(QStringLiteral("p"), id); });
}

bool SetKartaDatowanie(TFibTransaction &tr, int id, int rok, int mc, int dz, int zr)
{
    int n = 0;
    // The row count shows whether the id existed; 0 makes the result false.
    run(tr, QStringLiteral("UPDATE karty set  rok=:rok, mc=:mc, dz=:dz, zr=:zr \nWHERE id = :id"),
        [&](TFibQuery &q) {
            q.SetParam(QStringLiteral("id"), id);
            q.SetParam(QStringLiteral("rok"), rok);
            q.SetParam(QStringLiteral("mc"), mc);
            q.SetParam(QStringLiteral("dz"), dz);
            q.SetParam(QStringLiteral("zr"), zr);
        },
        &n);
    return n > 0;
}

bool SetKartaStatus(TFibTransaction &tr, int id, int ok, int id_u_ok)
{
    int n = 0;
    // As with dating, 0 rows means the card was not found.
    run(tr, QStringLiteral("UPDATE karty set ok=:ok, id_u_ok=:uok \nWHERE id = :id"),
        [&](TFibQuery &q) {
            q.SetParam(QStringLiteral("id"), id);
            q.SetParam(QStringLiteral("ok"), ok);
            q.SetParam(QStringLiteral("uok"), id_u_ok);
        },
        &n);
    return n > 0;
}

TKartaRec ReadKarta(TFibTransaction &tr, int id, bool lock)
{
    TKartaRec k;
    TFibQuery q(tr);
    q.SQL = QStringList{QStringLiteral("select ") + karty::id.Nazwa() + QStringLiteral(", ")
                        + columns().join(QLatin1Char(',')) + QStringLiteral(" from karty where id = :id")
                        + (lock ? QStringLiteral(" with lock") : QString())};
    q.SetParam(QStringLiteral("id"), id);
    q.ExecQuery();
    if (q.Eof())
        return k;
    int i = 0;
    // Each call takes the next field: the id first, then the columns in KazdaKolumna's order,
    // which must match columns(). Double members read as double and all others as int.
    const auto next = [&] { return q.Fields(i++); };
    k.id = next().toInt();
    karty::KazdaKolumna(k, [&](const karty::TKolumna &, int, auto &v) {
        if constexpr (std::is_same_v<std::decay_t<decltype(v)>, double>)
            v = next().toDouble();
        else
            v = next().toInt();
    });
    return k;
}

TOstatnieZdarzenie OstatnieZdarzenie(TFibTransaction &tr, int idk)
{
    TOstatnieZdarzenie z;
    TFibQuery q(tr);
    q.SQL = QStringList{QStringLiteral("select first 1 E.czas, coalesce(U.nazwisko || ' ' || U.imie, '') from kev E "
                                       "left join zeph_users U on U.id = E.id_user where E.id_kk = :id "
                                       "order by E.czas desc, E.id desc")};
    q.SetParam(QStringLiteral("id"), idk);
    q.ExecQuery();
    if (!q.Eof()) {
        z.czas = q.Fields(0).toDateTime();
        z.kto = q.Fields(1).toString();
    }
    return z;
}

QString NazwiskoImie(TFibTransaction &tr, int id_u)
{
    return run(tr, QStringLiteral("select nazwisko || ' ' || imie from zeph_users where id = :id"),
               [&](TFibQuery &q) { q.SetParam(QStringLiteral("id"), id_u); })
        .toString();
}

QString OpisStanowiska(TFibTransaction &tr, int id)
{
    return run(tr, QStringLiteral("select opis from stanowiska where id = :id"),
               [&](TFibQuery &q) { q.SetParam(QStringLiteral("id"), id); })
        .toString();
}

// The select returns an id only when a card with that dating exists, so isValid tells existence.
bool KartaIstnieje(TFibTransaction &tr, int id_sr, int rok, int mc, int dz, int zr)
{
    return run(tr,
               QStringLiteral("select id from karty where id_sr = :id_sr and rok=:rok and mc=:mc and dz=:dz and "
                              "zr=:zr "),
               [&](TFibQuery &q) {
                   q.SetParam(QStringLiteral("id_sr"), id_sr);
                   q.SetParam(QStringLiteral("rok"), rok);
                   q.SetParam(QStringLiteral("mc"), mc);
                   q.SetParam(QStringLiteral("dz"), dz);
                   q.SetParam(QStringLiteral("zr"), zr);
               })
        .isValid();
}

int InsertZdarzenie(TFibTransaction &tr, const TKartaZdarzenie &e)
{
    return run(tr,
               QStringLiteral("Insert into kev ( czas,mode,typ,id_kk,id_st,id_user,ev  ) Values ( "
                              ":czas,:mode,:typ,:id_kk,:id_st,:id_user,:ev) returning id"),
               [&](TFibQuery &q) {
                   q.SetParam(QStringLiteral("czas"), e.czas);
                   q.SetParam(QStringLiteral("mode"), e.mode);
                   q.SetParam(QStringLiteral("typ"), e.typ);
                   q.SetParam(QStringLiteral("id_kk"), e.id_kk);
                   q.SetParam(QStringLiteral("id_st"), e.id_st);
                   q.SetParam(QStringLiteral("id_user"), e.id_user);
                   // Longer texts are cut to kEventTextMax characters instead of failing the
                   // insert.
                   q.SetParam(QStringLiteral("ev"), e.ev.left(kEventTextMax));
               })
        .toInt();
}

void SaveShortList(TFibTransaction &tr, int nr, const QStringList &entries)
{
    QString text;
    // Every entry, the last one included, ends with CR LF: {"a", "b"} gives "a\r\nb\r\n", which is
    // then stored encoded as Windows-1250.
    for (const QString &l : entries)
        text += l + QStringLiteral("\r\n");
    run(tr, QStringLiteral("update spl set lista = :lista where id = :id"),
        [&](TFibQuery &q) {
            q.SetParam(QStringLiteral("id"), nr);
            q.SetParam(QStringLiteral("lista"), ToWin1250(text));
        });
}

void SaveSystemIni(TFibTransaction &tr, int id, const QByteArray &ini)
{
    // Matching on id updates an existing row and inserts a missing one in a single statement.
    run(tr, QStringLiteral("update or insert into zeph_system (id, ini) values (:id, :ini) matching (id)"),
        [&](TFibQuery &q) {
            q.SetParam(QStringLiteral("id"), id);
            q.SetParam(QStringLiteral("ini"), ini);
        });
}

}  // namespace cardstore
