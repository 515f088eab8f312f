#include "cards/kartaimport.h"

#include "cards/cardstore.h"
#include "cards/kartawartosci.h"
#include "cards/tkk.h"
#include "services/db/fibdb.h"

#include <QDate>
#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>

namespace {

// The columns a file may have, and where each value goes.
enum class Kind { Station, Year, Month, Day, Shift, Count, Mark, Tick, Status, Cycle };

struct Column {
    Kind kind = Kind::Count;
    std::function<void(TKartaWartosci &, double)> set;
};

QHash<QString, Column> knownColumns()
{
    QHash<QString, Column> c;
    const auto none = [](TKartaWartosci &, double) {};
    c.insert(QStringLiteral("stanowisko"), {Kind::Station, none});
    c.insert(QStringLiteral("rok"), {Kind::Year, none});
    c.insert(QStringLiteral("mc"), {Kind::Month, none});
    c.insert(QStringLiteral("dz"), {Kind::Day, none});
    c.insert(QStringLiteral("zr"), {Kind::Shift, none});
    for (int i = 1; i <= 20; ++i)
        c.insert(QStringLiteral("t%1").arg(i), {Kind::Count, [i](TKartaWartosci &w, double v) { w.oee[size_t(i)] = int(v); }});
    c.insert(QStringLiteral("iw"), {Kind::Count, [](TKartaWartosci &w, double v) { w.iw = int(v); }});
    c.insert(QStringLiteral("la"), {Kind::Count, [](TKartaWartosci &w, double v) { w.la = int(v); }});
    c.insert(QStringLiteral("lpz"), {Kind::Count, [](TKartaWartosci &w, double v) { w.lpz = int(v); }});
    c.insert(QStringLiteral("cc"), {Kind::Cycle, [](TKartaWartosci &w, double v) { w.cc = v; }});
    c.insert(QStringLiteral("krotnosc"), {Kind::Count, [](TKartaWartosci &w, double v) { w.krotnosc = int(v); }});
    c.insert(QStringLiteral("tpracy"), {Kind::Count, [](TKartaWartosci &w, double v) { w.cp = int(v); }});
    c.insert(QStringLiteral("braki"), {Kind::Count, [](TKartaWartosci &w, double v) { w.braki = int(v); }});
    for (int i = 1; i <= 10; ++i) {
        c.insert(QStringLiteral("kb%1").arg(i), {Kind::Count, [i](TKartaWartosci &w, double v) { w.kb[size_t(i)] = int(v); }});
        c.insert(QStringLiteral("kbn%1").arg(i),
                 {Kind::Count, [i](TKartaWartosci &w, double v) { w.kb_np[size_t(i)] = int(v); }});
        c.insert(QStringLiteral("so%1").arg(i), {Kind::Mark, [i](TKartaWartosci &w, double v) { w.so[size_t(i)] = int(v); }});
        c.insert(QStringLiteral("lka%1").arg(i),
                 {Kind::Tick, [i](TKartaWartosci &w, double v) { w.tpm[size_t(i)] = v != 0; }});
        c.insert(QStringLiteral("lkb%1").arg(i),
                 {Kind::Tick, [i](TKartaWartosci &w, double v) { w.tpm[size_t(i + 11)] = v != 0; }});
    }
    c.insert(QStringLiteral("status"), {Kind::Status, [](TKartaWartosci &w, double v) { w.status = int(v); }});
    return c;
}

// A workstation as the file refers to it.
struct Station {
    bool exists = false;
    QString why;  // when it cannot be used
    int zmian = 0;
    TKK kk;
};

struct Row {
    int line = 0;
    int station = 0;
    int rok = 0, mc = 0, dz = 0, zr = 0;
    TKartaWartosci w;
    QSet<QString> given;
};

QString quoted(const QString &s)
{
    return QStringLiteral("„") + s + QStringLiteral("”");
}

// The first control character of a text (NUL, tab, DEL, C1…); none: -1.
int controlCharacter(const QString &s)
{
    for (const QChar c : s)
        if (c.category() == QChar::Other_Control)
            return c.unicode();
    return -1;
}

}  // namespace

TImportWynik ImportKart(TFibDatabase &db, const QString &text, int user)
{
    TImportWynik r;
    const auto error = [&](int line, const QString &t) { r.bledy.append({line, t}); };

    QStringList lines = text.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
    if (!lines.isEmpty() && lines.first().startsWith(QChar(0xFEFF)))
        lines.first().remove(0, 1);
    if (lines.isEmpty() || lines.first().trimmed().isEmpty()) {
        error(1, QStringLiteral("brak wiersza nagłówka z nazwami kolumn"));
        return r;
    }
    if (const int code = controlCharacter(lines.first()); code >= 0) {
        error(1, QStringLiteral("znak sterujący (kod %1) w wierszu nagłówka").arg(code));
        return r;
    }
    const QChar sep = lines.first().contains(QLatin1Char(';')) ? QLatin1Char(';') : QLatin1Char(',');
    const QHash<QString, Column> known = knownColumns();
    QStringList header;
    for (const QString &h : lines.first().split(sep))
        header << h.trimmed().toLower();
    for (const QString &h : header)
        if (!known.contains(h))
            error(1, QStringLiteral("nieznana kolumna %1").arg(quoted(h)));
    for (const char *need : {"stanowisko", "rok", "mc", "dz", "zr"})
        if (!header.contains(QLatin1String(need)))
            error(1, QStringLiteral("brak kolumny %1").arg(quoted(QLatin1String(need))));
    if (QSet<QString>(header.begin(), header.end()).size() != header.size())
        error(1, QStringLiteral("kolumna podana więcej niż raz"));
    if (!r.bledy.isEmpty())
        return r;

    // Every row: numbers first.
    QList<Row> rows;
    for (int n = 1; n < lines.size(); ++n) {
        const int line = n + 1;
        if (lines[n].trimmed().isEmpty())
            continue;
        const QStringList fields = lines[n].split(sep);
        if (fields.size() != header.size()) {
            error(line, QStringLiteral("%1 pól zamiast %2").arg(fields.size()).arg(header.size()));
            continue;
        }
        Row row;
        row.line = line;
        bool ok = true;
        for (int c = 0; c < header.size(); ++c) {
            const QString name = header[c];
            // Nothing a number could hold; a text the card would never show.
            if (const int code = controlCharacter(fields[c]); code >= 0) {
                error(line, QStringLiteral("znak sterujący (kod %1) w kolumnie %2").arg(code).arg(name));
                ok = false;
                continue;
            }
            QString v = fields[c].trimmed();
            if (v.isEmpty() && known[name].kind != Kind::Station && known[name].kind != Kind::Year
                && known[name].kind != Kind::Month && known[name].kind != Kind::Day && known[name].kind != Kind::Shift)
                continue;  // not given: as the editor leaves the field
            const Column &col = known[name];
            bool number = false;
            double x = 0;
            // A number beyond what the editor's box takes is said as such.
            bool tooLarge = false;
            if (col.kind == Kind::Cycle) {
                if (sep != QLatin1Char(','))
                    v.replace(QLatin1Char(','), QLatin1Char('.'));
                x = v.toDouble(&number);
                tooLarge = number && (!std::isfinite(x) || x > kKartaMaxCzasCyklu);
                number = number && !tooLarge;
            } else {
                // Only a value in range goes on (the conversion may stop
                // early, at a NUL for one, and still say it read a number).
                static const QRegularExpression whole(QStringLiteral("^[+-]?[0-9]+$"));
                x = double(v.toLongLong(&number));
                const bool inRange = number && std::abs(x) <= kKartaMaxLiczba;
                tooLarge = !inRange && whole.match(v).hasMatch();
                number = inRange;
            }
            if (tooLarge) {
                error(line, QStringLiteral("liczba %1 w kolumnie %2 spoza zakresu 0–%3")
                                .arg(v, name,
                                     col.kind == Kind::Cycle ? QStringLiteral("9999999,99")
                                                             : QString::number(kKartaMaxLiczba)));
                ok = false;
                continue;
            }
            if (!number) {
                error(line, QStringLiteral("%1 w kolumnie %2 nie jest liczbą").arg(quoted(v), name));
                ok = false;
                continue;
            }
            switch (col.kind) {
            case Kind::Station: row.station = int(x); break;
            case Kind::Year:
                // A card of another year would be stored where no list shows it.
                row.rok = int(x);
                if (x < kKartaRokMin || x > kKartaRokMax) {
                    error(line, QStringLiteral("rok %1 spoza zakresu %2–%3").arg(v).arg(kKartaRokMin).arg(kKartaRokMax));
                    ok = false;
                }
                break;
            case Kind::Month: row.mc = int(x); break;
            case Kind::Day: row.dz = int(x); break;
            case Kind::Shift: row.zr = int(x); break;
            case Kind::Mark:
                if (x < 0 || x > 5) {
                    error(line, QStringLiteral("ocena %1 w kolumnie %2 spoza zakresu 0–5").arg(v, name));
                    ok = false;
                }
                break;
            case Kind::Tick:
            case Kind::Status:
                if (x != 0 && x != 1) {
                    error(line, QStringLiteral("w kolumnie %1 dozwolone jest tylko 0 albo 1, jest %2").arg(name, v));
                    ok = false;
                }
                break;
            case Kind::Count:
            case Kind::Cycle:
                if (x < 0) {
                    error(line, QStringLiteral("ujemna wartość %1 w kolumnie %2").arg(v, name));
                    ok = false;
                }
                break;
            }
            if (col.set)
                col.set(row.w, x);
            row.given.insert(name);
        }
        if (ok)
            rows.append(row);
    }

    // Against the database: the workstation, its shifts, the dating.
    std::map<int, Station> stations;
    QSet<QString> inFile;
    try {
        TFibTransaction tr(&db, TFibTrKind::Read);
        TFibQuery q(tr);
        for (const Row &row : rows) {
            auto it = stations.find(row.station);
            if (it == stations.end()) {
                Station st;
                try {
                    st.kk.LoadFromDB(row.station, q);
                    st.exists = true;
                    q.SQL = QStringList{QStringLiteral("select zmian, nazwa from stanowiska where id = :id")};
                    q.ClearParams();
                    q.SetParam(QStringLiteral("id"), row.station);
                    q.ExecQuery();
                    st.zmian = q.Fields(0).toInt();
                    st.kk.CS.nazwa = q.Fields(1).toString();
                    q.Close();
                } catch (const ETKPError &e) {
                    st.exists = false;
                    st.why = e.Message;
                }
                it = stations.emplace(row.station, std::move(st)).first;
            }
            if (!it->second.exists) {
                error(row.line, it->second.why);
                continue;
            }
            const QString dating = kartawartosci::DatowanieText(row.rok, row.mc, row.dz, row.zr);
            if (!QDate(row.rok, row.mc, row.dz).isValid()) {
                error(row.line, QStringLiteral("datowanie %1-%2-%3 nie jest datą kalendarzową")
                                    .arg(row.rok)
                                    .arg(row.mc, 2, 10, QLatin1Char('0'))
                                    .arg(row.dz, 2, 10, QLatin1Char('0')));
                continue;
            }
            if (row.zr < 1 || row.zr > it->second.zmian) {
                error(row.line, QStringLiteral("zmiana %1 spoza zmian stanowiska (1–%2)").arg(row.zr).arg(it->second.zmian));
                continue;
            }
            const QString key = QStringLiteral("%1/%2").arg(row.station).arg(dating);
            if (inFile.contains(key)) {
                error(row.line, QStringLiteral("karta stanowiska %1 z datowaniem %2 jest w pliku drugi raz")
                                    .arg(row.station)
                                    .arg(dating));
                continue;
            }
            inFile.insert(key);
            if (cardstore::KartaIstnieje(tr, row.station, row.rok, row.mc, row.dz, row.zr))
                error(row.line,
                      QStringLiteral("karta stanowiska %1 z datowaniem %2 jest już w systemie").arg(row.station).arg(dating));
        }
    } catch (const EFibError &e) {
        error(0, e.Message);
    }
    if (!r.bledy.isEmpty()) {
        // In the file's order, whichever check found them.
        std::stable_sort(r.bledy.begin(), r.bledy.end(),
                         [](const TImportBlad &a, const TImportBlad &b) { return a.linia < b.linia; });
        return r;
    }

    // Everything right: one unit of work for the whole file.
    try {
        TFibUnitOfWork uow(db);
        for (const Row &row : rows) {
            Station &st = stations[row.station];
            st.kk.CS.id = row.station;
            st.kk.DT.rok = std::uint16_t(row.rok);
            st.kk.DT.miesiac = std::uint16_t(row.mc);
            st.kk.DT.dzien = std::uint16_t(row.dz);
            st.kk.DT.zmiana = std::uint16_t(row.zr);
            TKartaWartosci w = row.w;
            w.id_u = user;
            // A cycle time not in the file: what the editor starts a new card with.
            const TKSTOP &S = st.kk.K.KSTOP;
            if (!row.given.contains(QStringLiteral("cc")) && S.mode == 0 && S.user_cc && !S.not_use)
                w.cc = double(S.cc);
            r.ids << kartawartosci::ZapiszNowa(uow, st.kk, w, user);
        }
        uow.Commit();
    } catch (const EFibError &e) {
        r.ids.clear();
        error(0, e.Message);
    }
    return r;
}
