/*
 * Imports shift cards from a delimited UTF-8 text in two passes over the same device. In the first
 * pass, TImportLinie yields lines and readHeader matches the header against the knownColumns
 * table. readRow then turns each row into a Row, and checkRow tests it against the database,
 * caching workstations in a map and station/dating keys in a set. Each line also feeds a SHA-256
 * hash. Only if that pass reports no error does the second pass reread the file, lock and recheck
 * the cached workstations, and store every row through ZapiszNowa in one unit of work. It commits
 * only if the reread hash matches.
 */
#include "cards/kartaimport.h"

#include "cards/cardstore.h"
#include "cards/kartakomendy.h"
#include "cards/kartawartosci.h"
#include "cards/tkk.h"
#include "services/db/fibdb.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDate>
#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <cmath>
#include <functional>
#include <map>

namespace {

// The columns a file may have, and where each value goes.
enum class Kind { Station, Year, Month, Day, Shift, Count, Mark, Tick, Status, Cycle };

// kind decides which range check readRow applies; set writes the parsed value into the card
// values. The station and dating columns get a no-op set because readRow keeps those numbers in
// Row itself.
struct Column {
    Kind kind = Kind::Count;
    std::function<void(TKartaWartosci &, double)> set;
};

// Header names are matched lowercased against these keys. Indexed columns write the slot of their
// own number: t3 goes to minutyPostojow[3], lka4 to tpm[4], and lkb columns are shifted by 11, so
// lkb1 goes to tpm[12] and lkb10 to tpm[21].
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
        c.insert(QStringLiteral("t%1").arg(i), {Kind::Count, [i](TKartaWartosci &w, double v) { w.minutyPostojow[size_t(i)] = int(v); }});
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

// A workstation as the file refers to it (only those that exist are kept).
struct Station {
    // zmian and nazwa come from the stanowiska row, and kk from LoadFromDB. linia is the line
    // reported when the second pass refuses this workstation.
    int zmian = 0;
    TKK kk;
    int linia = 0;  // the first row of the file that names it
};

// ccGiven separates an empty or absent cc field from an explicit 0, so the second pass only fills
// in the template's cycle time when the file gave none.
struct Row {
    int line = 0;
    int station = 0;
    int rok = 0, mc = 0, dz = 0, zr = 0;
    TKartaWartosci w;
    bool ccGiven = false;
};

// The header line as the rows are read against it.
struct Header {
    // sep is chosen once from the header line, and every row is split by it with no quoting.
    QChar sep;
    QStringList names;
    QList<Column> columns;
};

using ErrorFn = std::function<void(int line, const QString &text)>;

// A text of the file as a message shows it: a 10 MB field is no message.
QString shown(const QString &s)
{
    // Longer texts are cut to 80 UTF-16 units plus an ellipsis. If unit 80 is the first half of a
    // surrogate pair, the cut falls one earlier so the pair is not split.
    constexpr qsizetype kShown = 80;
    if (s.size() <= kShown)
        return s;
    const qsizetype n = s.at(kShown - 1).isHighSurrogate() ? kShown - 1 : kShown;
    return s.left(n) + QStringLiteral("…");
}

QString quoted(const QString &s)
{
    return QStringLiteral("„") + shown(s) + QStringLiteral("”");
}

// The first control character of a text (NUL, tab, DEL, C1…); none: -1.
int controlCharacter(const QString &s)
{
    // Tab counts as a control character here, so a tab-separated file is refused at its header.
    for (const QChar c : s)
        if (c.category() == QChar::Other_Control)
            return c.unicode();
    return -1;
}

// Every problem in the header is reported before returning, so one run lists all unknown, missing
// and repeated columns together.
bool readHeader(const QString &line, Header &h, const ErrorFn &error)
{
    if (const int code = controlCharacter(line); code >= 0) {
        error(1, QStringLiteral("znak sterujący (kod %1) w wierszu nagłówka").arg(code));
        return false;
    }
    // A semicolon anywhere in the header makes ';' the separator, which leaves ',' free to act as
    // a decimal comma in cc.
    h.sep = line.contains(QLatin1Char(';')) ? QLatin1Char(';') : QLatin1Char(',');
    const QHash<QString, Column> known = knownColumns();
    for (const QString &name : line.split(h.sep))
        h.names << name.trimmed().toLower();
    bool ok = true;
    for (const QString &name : h.names) {
        if (!known.contains(name)) {
            error(1, QStringLiteral("nieznana kolumna %1").arg(quoted(name)));
            ok = false;
        }
        // An unknown name still appends a default Column, which keeps columns index-aligned with
        // names.
        h.columns << known.value(name);
    }
    for (const char *need : {"stanowisko", "rok", "mc", "dz", "zr"})
        if (!h.names.contains(QLatin1String(need))) {
            error(1, QStringLiteral("brak kolumny %1").arg(quoted(QLatin1String(need))));
            ok = false;
        }
    // A repeated name shrinks the set, so "rok;rok" gives 1 against 2.
    if (QSet<QString>(h.names.begin(), h.names.end()).size() != h.names.size()) {
        error(1, QStringLiteral("kolumna podana więcej niż raz"));
        ok = false;
    }
    return ok;
}

// The numbers of one row; false when any is bad (each said).
bool readRow(const QString &text, int line, const Header &h, Row &row, const ErrorFn &error)
{
    const QStringList fields = text.split(h.sep);
    if (fields.size() != h.names.size()) {
        error(line, QStringLiteral("%1 pól zamiast %2").arg(fields.size()).arg(h.names.size()));
        return false;
    }
    row.line = line;
    bool ok = true;
    for (int c = 0; c < h.names.size(); ++c) {
        const QString &name = h.names[c];
        const Column &col = h.columns[c];
        // Nothing a number could hold; a text the card would never show.
        if (const int code = controlCharacter(fields[c]); code >= 0) {
            error(line, QStringLiteral("znak sterujący (kod %1) w kolumnie %2").arg(code).arg(name));
            ok = false;
            continue;
        }
        QString v = fields[c].trimmed();
        // An empty value column keeps the TKartaWartosci default. An empty station or dating field
        // falls through and fails as not a number.
        if (v.isEmpty() && col.kind != Kind::Station && col.kind != Kind::Year && col.kind != Kind::Month
            && col.kind != Kind::Day && col.kind != Kind::Shift)
            continue;  // not given: as the editor leaves the field
        bool number = false;
        double x = 0;
        // A number beyond what the editor's box takes is said as such.
        bool tooLarge = false;
        if (col.kind == Kind::Cycle) {
            // With ';' as separator, "12,5" becomes "12.5" and parses as 12.5. With ',' a comma
            // would already have split the field.
            if (h.sep != QLatin1Char(','))
                v.replace(QLatin1Char(','), QLatin1Char('.'));
            x = v.toDouble(&number);
            // A non-finite parse or a value above kKartaMaxCzasCyklu is reported as out of range
            // rather than as not a number.
            tooLarge = number && (!std::isfinite(x) || x > kKartaMaxCzasCyklu);
            number = number && !tooLarge;
        } else {
            // Only a value in range goes on.
            static const QRegularExpression whole(QStringLiteral("^[+-]?[0-9]+$"));
            // An all-digit text too long for toLongLong, such as twenty nines, fails the parse but
            // matches the regex, so it is reported as out of range. "12.5" matches neither and is
            // reported as not a number.
            x = double(v.toLongLong(&number));
            const bool inRange = number && std::abs(x) <= kKartaMaxLiczba;
            tooLarge = !inRange && whole.match(v).hasMatch();
            number = inRange;
        }
        if (tooLarge) {
            error(line, QStringLiteral("liczba %1 w kolumnie %2 spoza zakresu 0–%3")
                            .arg(shown(v), name,
                                 col.kind == Kind::Cycle ? QStringLiteral("9999999,99") : QString::number(kKartaMaxLiczba)));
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
                error(line,
                      QStringLiteral("rok %1 spoza zakresu %2–%3").arg(shown(v)).arg(kKartaRokMin).arg(kKartaRokMax));
                ok = false;
            }
            break;
        case Kind::Month: row.mc = int(x); break;
        case Kind::Day: row.dz = int(x); break;
        case Kind::Shift: row.zr = int(x); break;
        case Kind::Mark:
            if (x < 0 || x > 5) {
                error(line, QStringLiteral("ocena %1 w kolumnie %2 spoza zakresu 0–5").arg(shown(v), name));
                ok = false;
            }
            break;
        case Kind::Tick:
        case Kind::Status:
            if (x != 0 && x != 1) {
                error(line, QStringLiteral("w kolumnie %1 dozwolone jest tylko 0 albo 1, jest %2").arg(name, shown(v)));
                ok = false;
            }
            break;
        // A negative value within kKartaMaxLiczba passes the parse and is refused only here.
        case Kind::Count:
        case Kind::Cycle:
            if (x < 0) {
                error(line, QStringLiteral("ujemna wartość %1 w kolumnie %2").arg(shown(v), name));
                ok = false;
            }
            break;
        }
        // set also runs after a range error; the row is discarded anyway because ok is false.
        if (col.set)
            col.set(row.w, x);
        if (col.kind == Kind::Cycle)
            row.ccGiven = true;
    }
    return ok;
}

// A row against the database: its workstation, shifts and dating; the
// workstations found are kept for storing. Database failures are raised.
void checkRow(const Row &row, TFibTransaction &tr, TFibQuery &q, std::map<int, Station> &stations,
              QSet<QPair<int, qint64>> &inFile, const ErrorFn &error)
{
    // On a cache miss the template and the stanowiska row are loaded once per workstation. A
    // template error is reported but not cached, so each later row of that workstation reports it
    // again.
    auto it = stations.find(row.station);
    if (it == stations.end()) {
        Station st;
        try {
            st.kk.LoadFromDB(row.station, tr);
        } catch (const ETKPError &e) {
            error(row.line, e.Message);
            return;
        }
        q.SQL = QStringList{QStringLiteral("select zmian, nazwa from stanowiska where id = :id")};
        q.ClearParams();
        q.SetParam(QStringLiteral("id"), row.station);
        q.ExecQuery();
        st.zmian = q.Fields(0).toInt();
        st.kk.CS.nazwa = q.Fields(1).toString();
        st.linia = row.line;
        q.Close();
        it = stations.emplace(row.station, std::move(st)).first;
    }
    const QString dating = kartawartosci::DatowanieText(row.rok, row.mc, row.dz, row.zr);
    // The dating must be a real calendar day before the shift and the duplicate are checked.
    if (!QDate(row.rok, row.mc, row.dz).isValid()) {
        error(row.line, QStringLiteral("datowanie %1-%2-%3 nie jest datą kalendarzową")
                            .arg(row.rok)
                            .arg(row.mc, 2, 10, QLatin1Char('0'))
                            .arg(row.dz, 2, 10, QLatin1Char('0')));
        return;
    }
    if (row.zr < 1 || row.zr > it->second.zmian) {
        error(row.line, QStringLiteral("zmiana %1 spoza zmian stanowiska (1–%2)").arg(row.zr).arg(it->second.zmian));
        return;
    }
    // A few bytes a card: the only thing kept of every row.
    const QPair<int, qint64> key(row.station, (qint64(row.rok) * 10000 + row.mc * 100 + row.dz) * 100 + row.zr);
    if (inFile.contains(key)) {
        error(row.line,
              QStringLiteral("karta stanowiska %1 z datowaniem %2 jest w pliku drugi raz").arg(row.station).arg(dating));
        return;
    }
    inFile.insert(key);
    // The database check runs even for the first occurrence in the file; a repeat within the file
    // stops before reaching it.
    if (cardstore::KartaIstnieje(tr, row.station, row.rok, row.mc, row.dz, row.zr))
        error(row.line, QStringLiteral("karta stanowiska %1 z datowaniem %2 jest już w systemie").arg(row.station).arg(dating));
}

void hashLine(QCryptographicHash &h, const QString &line)
{
    // Hashes the decoded UTF-16 bytes plus a separator, so CR LF and LF files of the same text
    // hash alike. Any change in content or line breaks changes the hash.
    h.addData(QByteArrayView(reinterpret_cast<const char *>(line.utf16()), line.size() * 2));
    h.addData(QByteArrayView("\n", 1));
}

}  // namespace

// Collects bytes across chunks and decodes UTF-8 only once the whole line is in hand, so a
// character split between two reads stays intact. m_cr carries a CR at the end of one chunk over
// to skip an LF at the start of the next.
bool TImportLinie::Next(QString &line)
{
    QByteArray bytes;
    bool any = false;
    for (;;) {
        if (m_pos >= m_buf.size()) {
            m_buf = m_dev.read(kKawalek);
            m_pos = 0;
            if (m_buf.isEmpty())
                break;
        }
        if (m_cr) {
            m_cr = false;
            if (m_buf.at(m_pos) == '\n') {
                ++m_pos;
                continue;
            }
        }
        any = true;
        const char *begin = m_buf.constData() + m_pos;
        const char *end = m_buf.constData() + m_buf.size();
        const char *eol = std::find_if(begin, end, [](char c) { return c == '\n' || c == '\r'; });
        bytes.append(begin, eol - begin);
        if (eol == end) {
            m_pos = m_buf.size();
            continue;
        }
        m_cr = *eol == '\r';
        m_pos = eol - m_buf.constData() + 1;
        ++m_numer;
        line = QString::fromUtf8(bytes);
        return true;
    }
    if (!any)
        return false;
    // The last line, without an end.
    ++m_numer;
    line = QString::fromUtf8(bytes);
    return true;
}

TImportWynik ImportKart(TFibDatabase &db, QIODevice &file, int user, const std::function<void(const TImportBlad &)> &onError,
                        const TImportOpcje &opcje)
{
    TImportWynik r;
    // Every error is counted in bledow, then either passed on at once or kept for the result.
    const ErrorFn error = [&](int line, const QString &t) {
        ++r.bledow;
        if (onError)
            onError({line, t});
        else
            r.bledy.append({line, t});
    };
    const auto done = [&] {
        if (!onError)  // in the file's order, whichever check found them
            std::stable_sort(r.bledy.begin(), r.bledy.end(),
                             [](const TImportBlad &a, const TImportBlad &b) { return a.linia < b.linia; });
        return r;
    };

    // A random-access device is rewound so a device already read from is read whole.
    if (!file.isSequential())
        file.seek(0);
    TImportLinie lines(file);
    QString text;
    const bool any = lines.Next(text);
    // U+FEFF is stripped only from the first line, and the second pass strips it the same way, so
    // the two hashes agree.
    if (any && text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    if (!any || text.trimmed().isEmpty()) {
        error(1, QStringLiteral("brak wiersza nagłówka z nazwami kolumn"));
        return done();
    }
    Header h;
    if (!readHeader(text, h, error))
        return done();
    // What was checked is what is stored: the second pass must read the same.
    QCryptographicHash checked(QCryptographicHash::Sha256);
    hashLine(checked, text);

    // Every row: its numbers, then against the database.
    std::map<int, Station> stations;
    QSet<QPair<int, qint64>> inFile;
    {
        // One read transaction and one query object serve every row's checks.
        TFibTransaction tr(&db, TFibTrKind::Read);
        TFibQuery q(tr);
        bool dbFailed = false;
        while (lines.Next(text)) {
            // Blank lines are hashed too because the second pass hashes every line before skipping
            // any.
            hashLine(checked, text);
            if (text.trimmed().isEmpty())
                continue;
            Row row;
            if (!readRow(text, lines.Numer(), h, row, error) || dbFailed)
                continue;
            // The range applies only when datyOd is valid and the dating is a real date. An
            // impossible date is left for checkRow to report. A row outside the range gets no
            // database check and no duplicate key.
            if (opcje.datyOd.isValid() && QDate(row.rok, row.mc, row.dz).isValid()
                && (QDate(row.rok, row.mc, row.dz) < opcje.datyOd || QDate(row.rok, row.mc, row.dz) > opcje.datyDo)) {
                error(row.line, QStringLiteral("datowanie %1 poza %2 (od %3 do %4)")
                                    .arg(kartawartosci::DatowanieText(row.rok, row.mc, row.dz, row.zr), opcje.datyPowod,
                                         opcje.datyOd.toString(Qt::ISODate), opcje.datyDo.toString(Qt::ISODate)));
                continue;
            }
            try {
                checkRow(row, tr, q, stations, inFile, error);
            } catch (const EFibError &e) {
                error(0, e.Message);
                dbFailed = true;  // the numbers of the rest are still checked
            }
        }
    }
    // Any error in the first pass means the file is not reread and nothing is stored.
    if (r.bledow > 0)
        return done();

    // Everything right: one unit of work for the whole file.
    if (file.isSequential() || !file.seek(0)) {
        error(0, QStringLiteral("Nie można ponownie odczytać pliku"));
        return done();
    }
    const QString changed = QStringLiteral("Plik zmienił się w trakcie importu");
    // A fresh reader restarts line numbers at 1, so Numer matches the lines checked in the first
    // pass.
    TImportLinie again(file);
    QCryptographicHash stored(QCryptographicHash::Sha256);
    // A row that waits on another writer's lock (the same card being stored
    // on another computer) is said while it waits, once.
    std::mutex waitMutex;
    std::condition_variable waitCv;
    int waitingLine = 0;  // the row being stored, 0 between rows
    bool finished = false;
    std::thread watcher;
    if (opcje.onWait)
        watcher = std::thread([&] {
            std::unique_lock<std::mutex> lock(waitMutex);
            int told = 0;
            while (!finished) {
                const int line = waitingLine;
                if (line == 0 || line == told) {
                    waitCv.wait(lock);
                    continue;
                }
                if (waitCv.wait_for(lock, std::chrono::milliseconds(opcje.waitNoticeMs),
                                    [&] { return finished || waitingLine != line; }))
                    continue;
                told = line;
                opcje.onWait({line, QStringLiteral("czekam, aż inny komputer skończy zapis tej samej karty…")});
            }
        });
    const auto storing = [&](int line) {
        {
            std::lock_guard<std::mutex> lock(waitMutex);
            waitingLine = line;
        }
        waitCv.notify_all();
    };
    // stopWatcher is declared after watcher, so it is destroyed first on any exit from here,
    // including exceptions. It joins the thread before the std::thread is destroyed and before the
    // locals the thread uses go away.
    struct StopWatcher {
        std::mutex &m;
        std::condition_variable &cv;
        bool &finished;
        std::thread &t;
        ~StopWatcher()
        {
            {
                std::lock_guard<std::mutex> lock(m);
                finished = true;
            }
            cv.notify_all();
            if (t.joinable())
                t.join();
        }
    } stopWatcher{waitMutex, waitCv, finished, watcher};
    // failedLine ties the caught error to a row. It stays 0 for failures not tied to one, such as
    // a changed file.
    int failedLine = 0;
    try {
        // Every card goes into this one unit of work and is committed only at the end, so any
        // throw below stores nothing.
        TFibUnitOfWork uow(db);
        // The file's workstations are locked, in the order of their ids, and
        // seen again before the first card: one deleted or given another
        // template or number of shifts since the check gets no card (the
        // rows were checked, and would be computed, by the old one), and
        // none is deleted or changed until the cards are stored.
        for (auto &[id, st] : stations) {
            std::optional<TStanowiskoRec> now;
            try {
                now = kartakomendy::StanowiskoZablokowane(uow, id);
            } catch (const EFibError &e) {
                // Only a lock conflict is reworded, keeping its kind and codes; any other database
                // error is rethrown as it came.
                if (!FibLockConflict(e))
                    throw;
                failedLine = st.linia;
                throw EFibError(QStringLiteral("stanowisko %1 jest w tej chwili zmieniane na innym komputerze; "
                                               "blokada nie zwolniła się w ciągu %2 s. Spróbuj ponownie.")
                                    .arg(id)
                                    .arg(uow.LockTimeout),
                                e.Kind, e.SQLCode, e.GDSCode);
            }
            if (!now) {
                failedLine = st.linia;
                throw EFibError(kartawartosci::StanowiskoUsunieteText());
            }
            // The current template is round-tripped through FromBytes and ToBytes and compared
            // with the one the rows were checked against, together with the shift count. An
            // unreadable template counts as changed.
            TKP wzor;
            bool same = now->zmian == st.zmian;
            try {
                wzor.FromBytes(now->karta);
                same = same && wzor.ToBytes() == st.kk.K.ToBytes();
            } catch (const ETKPError &) {
                same = false;
            }
            if (!same) {
                failedLine = st.linia;
                throw EFibError(QStringLiteral("konfiguracja karty stanowiska %1 została w międzyczasie zmieniona "
                                               "na innym komputerze; plik sprawdzono według poprzedniej")
                                    .arg(id));
            }
        }
        // Errors are silenced here because every row already passed. Any row that fails now means
        // the file differs from what was checked.
        const ErrorFn none = [](int, const QString &) {};
        // The header is hashed but not parsed again; the first pass's Header is reused, and a
        // changed header shows only in the final hash comparison.
        for (bool first = true; again.Next(text); first = false) {
            if (first && text.startsWith(QChar(0xFEFF)))
                text.remove(0, 1);
            hashLine(stored, text);
            if (first || text.trimmed().isEmpty())
                continue;
            Row row;
            const bool read = readRow(text, again.Numer(), h, row, none);
            const auto it = stations.find(row.station);
            if (!read || it == stations.end())
                throw EFibError(changed);
            Station &st = it->second;
            // One TKK per workstation is reused for all its rows, with the id and dating
            // overwritten before each store.
            st.kk.CS.id = row.station;
            st.kk.DT.rok = std::uint16_t(row.rok);
            st.kk.DT.miesiac = std::uint16_t(row.mc);
            st.kk.DT.dzien = std::uint16_t(row.dz);
            st.kk.DT.zmiana = std::uint16_t(row.zr);
            TKartaWartosci w = row.w;
            w.id_u = user;
            // A cycle time not in the file: what the editor starts a new card with.
            const TKSTOP &S = st.kk.K.KSTOP;
            // The template's cycle time is used only when no cc value was given, KSTOP mode is 0,
            // user_cc is set and not_use is clear.
            if (!row.ccGiven && S.mode == 0 && S.user_cc && !S.not_use)
                w.cc = double(S.cc);
            // Marks this row as the one possibly waiting for the watcher; storing(0) afterwards
            // marks the gap between rows.
            storing(again.Numer());
            try {
                r.ids << kartawartosci::ZapiszNowa(uow, st.kk, w, user);
            } catch (const EFibError &e) {
                // Another computer stored the same card after this file was
                // checked, or holds it in a write not yet committed.
                const QString card = QStringLiteral("karta stanowiska %1 z datowaniem %2")
                                         .arg(row.station)
                                         .arg(kartawartosci::DatowanieText(row.rok, row.mc, row.dz, row.zr));
                if (e.Kind == TFibErrorKind::UniqueViolation) {
                    failedLine = again.Numer();
                    throw EFibError(card + QStringLiteral(" została w międzyczasie zapisana na innym komputerze"),
                                    e.Kind, e.SQLCode, e.GDSCode);
                }
                if (FibLockConflict(e)) {
                    failedLine = again.Numer();
                    throw EFibError(card + QStringLiteral(" jest w tej chwili zapisywana na innym komputerze; blokada "
                                                          "nie zwolniła się w ciągu %1 s. Spróbuj ponownie.")
                                               .arg(uow.LockTimeout),
                                    e.Kind, e.SQLCode, e.GDSCode);
                }
                // Other errors from ZapiszNowa keep their message and are reported with failedLine
                // 0.
                throw;
            }
            storing(0);
        }
        // The hash comparison comes after all stores but before the commit, so a change found only
        // at the end still leaves nothing committed.
        if (stored.result() != checked.result())
            throw EFibError(changed);
        uow.Commit();
    } catch (const EFibError &e) {
        // ids is cleared on any EFibError in this block, whether from a check, a store or the
        // commit, so the result lists no stored card.
        r.ids.clear();
        error(failedLine, e.Message);
    }
    return done();
}

// The text is encoded as UTF-8 into a random-access buffer, which can be rewound for the second
// pass. Errors are collected in bledy and the default options apply.
TImportWynik ImportKart(TFibDatabase &db, const QString &text, int user)
{
    QByteArray bytes = text.toUtf8();
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    return ImportKart(db, buffer, user);
}
