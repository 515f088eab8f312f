// Cards from a file: stored as the card value editor stores new cards, or,
// with one bad row, not at all.
#include "cards/cardstore.h"
#include "cards/kartaimport.h"
#include "cards/kartawartosci.h"
#include "cards/tkk.h"
#include "support/testdb.h"

#include <QBuffer>
#include <QFile>
#include <QIODevice>

#include <algorithm>
#include <chrono>
#include <future>
#include <thread>
#include <cstring>
#include <functional>
#include <utility>

#include <gtest/gtest.h>

namespace {

class CardImport : public ::testing::Test {
protected:
    CardImport()
    {
        testdb::Exec(*f.db, "delete from kev");
        testdb::Exec(*f.db, "delete from karty");
        // Two shifts of 8 h, working time as the rest of the shift, defects per category.
        kk.reset();
        kk.K.BazaH = 8;
        kk.K.IleZmian = 2;
        kk.K.KSTOP.ppostoju[1] = {QStringLiteral("Brak zleceń"), 1};
        kk.K.KSTOP.ppostoju[2] = {QStringLiteral("Awaria"), 5};
        kk.K.KSTOP.mode = 2;
        kk.K.KBR.mode = 0;
        kk.K.KBR.kb[1] = QStringLiteral("Rysy");
        TFibUnitOfWork uow(*f.db);
        TStanowiskoRec st;
        st.nazwa = QStringLiteral("Prasa");
        st.zmian = 2;
        st.karta = kk.K.ToBytes();
        station = cardstore::InsertStanowisko(uow, st);
        uow.Commit();
        kk.CS.id = station;
    }
    int cards() { return testdb::Scalar(*f.db, "select count(*) from karty").toInt(); }

    DbFixture f;
    TKK kk;
    int station = 0;
};

}  // namespace

TEST_F(CardImport, AGoodFileIsStoredAsTheEditorStoresNewCards)
{
    const QString file = QString(QChar(0xFEFF))  // the byte-order mark some programs write
                         + QStringLiteral(
                             "stanowisko;rok;mc;dz;zr;t1;t2;iw;la;kb1;kbn1;so1;lka1;status;cc\r\n"
                             "%1;2026;3;2;1;30;15;900;1;4;2;5;1;1;12,5\r\n"
                             "\r\n"
                             "%1;2026;3;2;2;;;;;;;;;;\r\n")
                             .arg(station);
    const TImportWynik r = ImportKart(*f.db, file, 4);
    ASSERT_TRUE(r.bledy.isEmpty()) << r.bledy.value(0).tekst.toStdString();
    ASSERT_EQ(r.ids.size(), 2);
    TFibTransaction tr(f.db.get(), TFibTrKind::Read);
    const TKartaRec k = cardstore::ReadKarta(tr, r.ids[0]);
    // What the editor would have stored for these values.
    TKartaWartosci w;
    w.status = 1;
    w.id_u = 4;
    w.minutyPostojow[1] = 30;
    w.minutyPostojow[2] = 15;
    w.iw = 900;
    w.la = 1;
    w.kb[1] = 4;
    w.kb_np[1] = 2;
    w.so[1] = 5;
    w.tpm[1] = true;
    w.cc = 12.5;
    kk.DT.rok = 2026;
    kk.DT.miesiac = 3;
    kk.DT.dzien = 2;
    kk.DT.zmiana = 1;
    TKartaRec expected = kartawartosci::Wiersz(kk, w, k);
    EXPECT_EQ(kartawartosci::ZKarty(k), kartawartosci::ZKarty(expected));
    EXPECT_EQ(k.tpracy, 480 - 45);
    EXPECT_EQ(k.tpp, 30);
    EXPECT_EQ(k.tawaria, 15);
    EXPECT_EQ(k.braki, 6);
    EXPECT_EQ(QString("%1-%2-%3/%4").arg(k.rok).arg(k.mc).arg(k.dz).arg(k.zr), "2026-3-2/1");
    const TKartaRec empty = cardstore::ReadKarta(tr, r.ids[1]);
    EXPECT_EQ(empty.tpracy, 480);
    EXPECT_EQ(empty.status, 0);
    EXPECT_EQ(testdb::Scalar(*f.db, "select list(ev, '|') from (select ev from kev order by id)").toString(),
              QStringLiteral("Dodano nową kartę  stan: \"Gotowa\"|Dodano nową kartę  stan: \"Realizowana\""));

    // Commas as separators, the decimal point then a point.
    const TImportWynik c =
        ImportKart(*f.db, QStringLiteral("stanowisko,rok,mc,dz,zr,cc\n%1,2026,3,3,1,7.25\n").arg(station), 4);
    ASSERT_TRUE(c.bledy.isEmpty());
    EXPECT_EQ(testdb::Scalar(*f.db, "select cc from karty where id = :id", {c.ids.value(0)}).toDouble(), 7.25);
}

TEST_F(CardImport, OneBadRowOfEachKindAndNothingIsStored)
{
    testdb::Exec(*f.db, "insert into karty (id_sr, rok, mc, dz, zr) values (:s, 2026, 3, 1, 1)", {station});
    const QString file = QStringLiteral(
                             "stanowisko;rok;mc;dz;zr;t1;so1;lka1\n"
                             "%1;2026;3;4;1;10;3;1\n"      // 2: good
                             "999999;2026;3;4;1;0;0;0\n"   // 3: unknown workstation
                             "%1;2026;2;30;1;0;0;0\n"      // 4: not a calendar date
                             "%1;2026;3;4;3;0;0;0\n"       // 5: shift outside 1-2
                             "%1;2026;3;1;1;0;0;0\n"       // 6: card already there
                             "%1;2026;3;5;1;abc;0;0\n"     // 7: not a number
                             "%1;2026;3;6;1;-5;0;0\n"      // 8: negative count
                             "%1;2026;3;7;1;0;6;0\n"       // 9: mark outside 0-5
                             "%1;2026;3;8;1;0;0;2\n"       // 10: tick other than 0 or 1
                             "%1;2026;3;4;1;1;1;1\n"       // 11: same card twice in the file
                             "%1;2026;3;9\n"               // 12: fields missing
                             "%1;2026;3;10;1;99999999999;0;0\n")  // 13: more than the editor takes
                             .arg(station);
    const TImportWynik r = ImportKart(*f.db, file, 4);
    EXPECT_TRUE(r.ids.isEmpty());
    QStringList got;
    for (const TImportBlad &b : r.bledy)
        got << QString::number(b.linia) + ": " + b.tekst;
    // In the file's order, whichever check found them.
    EXPECT_EQ(got, (QStringList{
                       "3: Brak stanowiska o numerze 999999",
                       "4: datowanie 2026-02-30 nie jest datą kalendarzową",
                       "5: zmiana 3 spoza zmian stanowiska (1–2)",
                       QString("6: karta stanowiska %1 z datowaniem 2026-03-01, zmiana 1 jest już w systemie").arg(station),
                       "7: „abc” w kolumnie t1 nie jest liczbą",
                       "8: ujemna wartość -5 w kolumnie t1",
                       "9: ocena 6 w kolumnie so1 spoza zakresu 0–5",
                       "10: w kolumnie lka1 dozwolone jest tylko 0 albo 1, jest 2",
                       QString("11: karta stanowiska %1 z datowaniem 2026-03-04, zmiana 1 jest w pliku drugi raz")
                           .arg(station),
                       "12: 4 pól zamiast 8",
                       "13: liczba 99999999999 w kolumnie t1 spoza zakresu 0–99999999",
                   }));

    // A cycle time the editor's box would not take (nor a float hold).
    const TImportWynik cc = ImportKart(
        *f.db, QStringLiteral("stanowisko;rok;mc;dz;zr;cc\n%1;2026;3;11;1;1e308\n%1;2026;3;12;1;10000000\n"
                              "%1;2026;3;13;1;9999999,99\n")
                   .arg(station),
        4);
    QStringList ccErrors;
    for (const TImportBlad &b : cc.bledy)
        ccErrors << QString::number(b.linia) + ": " + b.tekst;
    EXPECT_EQ(ccErrors, (QStringList{"2: liczba 1e308 w kolumnie cc spoza zakresu 0–9999999,99",
                                     "3: liczba 10000000 w kolumnie cc spoza zakresu 0–9999999,99"}));

    // A field whose conversion would stop at a NUL is refused for the NUL.
    const TImportWynik nul = ImportKart(
        *f.db, QStringLiteral("stanowisko;rok;mc;dz;zr\n%1;2026;3;14;9999999999999").arg(station) + QChar(0) + "1\n", 4);
    ASSERT_EQ(nul.bledy.size(), 1);
    EXPECT_EQ(nul.bledy.first().linia, 2);
    EXPECT_EQ(nul.bledy.first().tekst, "znak sterujący (kod 0) w kolumnie zr");
    EXPECT_EQ(cards(), 1);
    EXPECT_EQ(testdb::Scalar(*f.db, "select count(*) from kev").toInt(), 0);

    const TImportWynik h = ImportKart(*f.db, QStringLiteral("stanowisko;rok;mc;dz;t99\n"), 4);
    QStringList headerErrors;
    for (const TImportBlad &b : h.bledy)
        headerErrors << QString::number(b.linia) + ": " + b.tekst;
    EXPECT_EQ(headerErrors, (QStringList{"1: nieznana kolumna „t99”", "1: brak kolumny „zr”"}));
}

// Cards of years no list shows, and fields with control characters (a NUL
// the number conversion would stop at), are refused with their lines.
TEST_F(CardImport, YearsOutsideTheYearBoxAndControlCharactersAreRefused)
{
    const QString nul(QChar(0));
    const QString file = QStringLiteral("stanowisko;rok;mc;dz;zr;iw\n"
                                        "%1;202;3;2;1;1\n"         // 2
                                        "%1;26;3;2;1;1\n"          // 3
                                        "%1;1899;12;31;1;1\n"      // 4
                                        "%1;2201;1;1;1;1\n"        // 5
                                        "%1;1900;1;1;1;1\n"        // 6: the first year of the box
                                        "%1;2200;12;31;2;1\n"      // 7: the last
                                        "%1;2026;3;2;1;1")          // 8: a NUL after a good number
                             .arg(station)
                         + nul
                         + QStringLiteral("5\n"
                                          "%1;2026;3;3;1;\t12\n"     // 9: a tab
                                          "%1;2026;3;4;1\u0085;1\n"  // 10: a C1 control
                                          "%1;2026;3;5;1;\x7f\n")    // 11: DEL, where a value may be left out
                               .arg(station);
    const TImportWynik r = ImportKart(*f.db, file, 4);
    QStringList got;
    for (const TImportBlad &b : r.bledy)
        got << QString::number(b.linia) + ": " + b.tekst;
    EXPECT_EQ(got, (QStringList{
                       "2: rok 202 spoza zakresu 1900–2200",
                       "3: rok 26 spoza zakresu 1900–2200",
                       "4: rok 1899 spoza zakresu 1900–2200",
                       "5: rok 2201 spoza zakresu 1900–2200",
                       "8: znak sterujący (kod 0) w kolumnie iw",
                       "9: znak sterujący (kod 9) w kolumnie iw",
                       "10: znak sterujący (kod 133) w kolumnie zr",
                       "11: znak sterujący (kod 127) w kolumnie iw",
                   }));
    EXPECT_TRUE(r.ids.isEmpty());
    EXPECT_EQ(cards(), 0);

    const TImportWynik h = ImportKart(*f.db, QStringLiteral("stanowisko;rok;mc;dz;zr;\x01iw\n"), 4);
    ASSERT_EQ(h.bledy.size(), 1);
    EXPECT_EQ(h.bledy.first().linia, 1);
    EXPECT_EQ(h.bledy.first().tekst, "znak sterujący (kod 1) w wierszu nagłówka");
}

namespace {

// A file that is never held anywhere: line i made when it is read. Counts
// what was asked of it.
class GeneratedFile : public QIODevice {
public:
    GeneratedFile(QByteArray header, qint64 rows, std::function<QByteArray(qint64)> row)
        : m_row(std::move(row)), m_header(std::move(header)), m_rows(rows), m_width(m_row(0).size())
    {
        open(QIODevice::ReadOnly);
    }
    qint64 size() const override { return m_header.size() + m_rows * m_width; }
    qint64 largestRead = 0;
    int rewinds = 0;
    std::function<QByteArray(qint64)> m_row;  // may be changed between passes

    bool seek(qint64 pos) override
    {
        rewinds += pos == 0 ? 1 : 0;
        return QIODevice::seek(pos);
    }

protected:
    qint64 readData(char *data, qint64 maxlen) override
    {
        largestRead = std::max(largestRead, maxlen);
        qint64 at = pos(), n = 0;
        while (n < maxlen && at < size()) {
            if (at < m_header.size()) {
                data[n++] = m_header.at(at++);
                continue;
            }
            const qint64 i = (at - m_header.size()) / m_width, off = (at - m_header.size()) % m_width;
            const QByteArray line = m_row(i);
            const qint64 k = std::min<qint64>(maxlen - n, m_width - off);
            memcpy(data + n, line.constData() + off, size_t(k));
            n += k;
            at += k;
        }
        return n;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    QByteArray m_header;
    qint64 m_rows;
    qint64 m_width;
};

// The resident memory of this process, in KB.
qint64 residentKb()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &l : f.readAll().split('\n'))
        if (l.startsWith("VmRSS:"))
            return l.mid(6).trimmed().split(' ').value(0).toLongLong();
    return -1;
}

}  // namespace

TEST(ImportLines, EveryLineEndAlsoAcrossThePiecesTheDeviceIsReadIn)
{
    const QByteArray pad(TImportLinie::kKawalek - 2, 'x');
    const QByteArray text = "a\r\nb\rc\n\n" + pad + "\r\nd\xC5\x82" + QByteArray(3 * TImportLinie::kKawalek, 'y') + "\re";
    QBuffer b;
    b.setData(text);
    b.open(QIODevice::ReadOnly);
    TImportLinie lines(b);
    QStringList got;
    QList<int> numbers;
    for (QString l; lines.Next(l);) {
        got << l;
        numbers << lines.Numer();
    }
    EXPECT_EQ(got, (QStringList{"a", "b", "c", "", pad, QStringLiteral("dł") + QString(3 * TImportLinie::kKawalek, 'y'), "e"}));
    EXPECT_EQ(numbers, (QList<int>{1, 2, 3, 4, 5, 6, 7}));
}

// A file of a million rows is read and checked a piece at a time: the
// memory of the process does not grow with it, and its errors go out as
// they are found.
TEST_F(CardImport, AFileIsCheckedAPieceAtATime)
{
    constexpr qint64 kRows = 1000000;
    GeneratedFile file("stanowisko;rok;mc;dz;zr;iw\n", kRows,
                       [](qint64 i) { return QByteArray::number(100000000 + i) + ";2026;3;2\n"; });
    ASSERT_GT(file.size(), 16 * 1024 * 1024);
    const qint64 before = residentKb();
    qint64 grown = 0;
    int said = 0;
    const TImportWynik r = ImportKart(*f.db, file, 4, [&](const TImportBlad &b) {
        if (said++ % 50000 == 0) {
            grown = std::max(grown, residentKb() - before);
            EXPECT_EQ(b.linia, said + 1);
            EXPECT_EQ(b.tekst, "4 pól zamiast 6");
        }
    });
    EXPECT_EQ(said, kRows);
    EXPECT_EQ(r.bledow, kRows);
    EXPECT_TRUE(r.bledy.isEmpty());
    EXPECT_TRUE(r.ids.isEmpty());
    EXPECT_LE(file.largestRead, TImportLinie::kKawalek);
#if defined(__SANITIZE_ADDRESS__)
    // The address sanitizer keeps freed blocks in quarantine (256 MB): the
    // resident size says nothing of the reader there.
    (void)grown;
#else
    EXPECT_LT(grown, 16 * 1024) << "KB";
#endif
}

// Checked on one pass, stored on the next: a file that changes in between
// is stored not at all.
TEST_F(CardImport, AFileThatChangesBetweenCheckingAndStoringIsNotStored)
{
    const QByteArray st = QByteArray::number(station);
    const auto row = [st](int iw) {
        return [st, iw](qint64 i) {
            return st + ";2026;4;" + QByteArray::number(10 + i % 20).rightJustified(2, '0') + ";" + QByteArray::number(1 + i / 20)
                   + ";" + QByteArray::number(iw).rightJustified(3, '0') + "\n";
        };
    };
    GeneratedFile file("stanowisko;rok;mc;dz;zr;iw\n", 40, row(100));
    const TImportWynik good = ImportKart(*f.db, file, 4);
    ASSERT_TRUE(good.bledy.isEmpty()) << good.bledy.value(0).tekst.toStdString();
    EXPECT_EQ(good.ids.size(), 40);
    EXPECT_EQ(file.rewinds, 2);
    EXPECT_EQ(testdb::Scalar(*f.db, "select sum(iw) from karty").toInt(), 4000);

    testdb::Exec(*f.db, "delete from kev");
    testdb::Exec(*f.db, "delete from karty");
    GeneratedFile changing("stanowisko;rok;mc;dz;zr;iw\n", 40, row(100));
    const auto first = changing.m_row;
    changing.m_row = [&](qint64 i) { return changing.rewinds > 1 ? row(999)(i) : first(i); };  // another value once checked
    const TImportWynik r = ImportKart(*f.db, changing, 4);
    ASSERT_EQ(r.bledy.size(), 1);
    EXPECT_EQ(r.bledy.first().tekst, "Plik zmienił się w trakcie importu");
    EXPECT_TRUE(r.ids.isEmpty());
    EXPECT_EQ(cards(), 0);
}

// A field of many megabytes is shown by its first 80 characters.
TEST_F(CardImport, AHugeFieldIsCutInItsMessage)
{
    const QString huge(10 * 1024 * 1024, QLatin1Char('a'));
    const QString digits(10 * 1024 * 1024, QLatin1Char('9'));
    const TImportWynik r = ImportKart(
        *f.db, QStringLiteral("stanowisko;rok;mc;dz;zr;iw;la\n%1;2026;3;2;1;%2;%3\n").arg(station).arg(huge, digits), 4);
    QStringList got;
    for (const TImportBlad &b : r.bledy)
        got << b.tekst;
    EXPECT_EQ(got, (QStringList{"„" + QString(80, 'a') + "…” w kolumnie iw nie jest liczbą",
                                "liczba " + QString(80, '9') + "… w kolumnie la spoza zakresu 0–99999999"}));
    const TImportWynik h = ImportKart(*f.db, QStringLiteral("stanowisko;rok;mc;dz;zr;") + huge + "\n", 4);
    ASSERT_EQ(h.bledy.size(), 1);
    EXPECT_EQ(h.bledy.first().tekst, "nieznana kolumna „" + QString(80, 'a') + "…”");
}

TEST_F(CardImport, ACardStoredMeanwhileOnAnotherComputerIsSaidWithItsLineAndTheWaitToo)
{
    // Another computer stores the card of line 3 and has not committed yet
    // when this import stores its rows: the import waits on it, says so,
    // and is refused in Polish when the other one commits.
    auto other = testdb::Connect();
    TFibUnitOfWork theirs(*other);
    TKK ok = kk;
    ok.DT.rok = 2026, ok.DT.miesiac = 4, ok.DT.dzien = 2, ok.DT.zmiana = 1;
    const QString file = QStringLiteral("stanowisko;rok;mc;dz;zr;iw\n%1;2026;4;1;1;100\n%1;2026;4;2;1;120\n").arg(station);
    std::promise<TImportBlad> waited;
    TImportOpcje opcje;
    opcje.waitNoticeMs = 200;
    opcje.onWait = [&](const TImportBlad &b) { waited.set_value(b); };
    QByteArray bytes = file.toUtf8();
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    // Not committed yet: the import's check (a read of what is committed)
    // finds no such card, its store then waits on the other's lock.
    TKartaWartosci w;
    w.iw = 5;
    kartawartosci::ZapiszNowa(theirs, ok, w, 0);
    TImportWynik r;
    std::thread import([&] {
        auto mine = testdb::Connect();
        r = ImportKart(*mine, buffer, 0, {}, opcje);
    });
    auto notice = waited.get_future();
    const bool told = notice.wait_for(std::chrono::seconds(8)) == std::future_status::ready;
    theirs.Commit();
    import.join();
    ASSERT_TRUE(told) << "no word while waiting";
    const TImportBlad b = notice.get();
    EXPECT_EQ(b.linia, 3);
    EXPECT_EQ(b.tekst, QStringLiteral("czekam, aż inny komputer skończy zapis tej samej karty…"));
    EXPECT_TRUE(r.ids.isEmpty());
    ASSERT_EQ(r.bledy.size(), 1);
    EXPECT_EQ(r.bledy[0].linia, 3);
    EXPECT_EQ(r.bledy[0].tekst, QStringLiteral("karta stanowiska %1 z datowaniem 2026-04-02, zmiana 1 została w "
                                               "międzyczasie zapisana na innym komputerze")
                                    .arg(station));
    EXPECT_EQ(cards(), 1);  // the other computer's, nothing of the file
}

namespace {

// A file in memory that runs `onStore` when it is rewound to be stored
// (every row checked, before the storing unit of work begins) and `onRows`
// when its rows are first read for storing (the unit of work has begun).
class StoredFile : public QBuffer {
public:
    explicit StoredFile(const QString &text) : m_bytes(text.toUtf8())
    {
        setBuffer(&m_bytes);
        open(QIODevice::ReadOnly);
        m_rewinds = 0;
    }
    std::function<void()> onStore, onRows;

    bool seek(qint64 pos) override
    {
        if (pos == 0 && ++m_rewinds == 2 && onStore)
            std::exchange(onStore, {})();
        return QBuffer::seek(pos);
    }

protected:
    qint64 readData(char *data, qint64 maxlen) override
    {
        if (m_rewinds == 2 && onRows)
            std::exchange(onRows, {})();
        return QBuffer::readData(data, maxlen);
    }

private:
    QByteArray m_bytes;
    int m_rewinds = 0;
};

}  // namespace

// Another computer deletes a workstation of the file, or changes its
// template or shifts, after the file was checked: the import waits for that
// write and then stores no card at all, said in Polish at the workstation's
// first row. A delete that comes once the import is storing waits for it
// instead and is refused: the cards are stored with their workstation.
TEST_F(CardImport, AWorkstationDeletedOrChangedWhileTheFileIsStored)
{
    const auto newStation = [&] {
        TFibUnitOfWork uow(*f.db);
        TStanowiskoRec st;
        st.nazwa = QStringLiteral("Tokarka");
        st.zmian = 2;
        st.karta = kk.K.ToBytes();
        const int id = cardstore::InsertStanowisko(uow, st);
        uow.Commit();
        return id;
    };
    const auto fileOf = [&](int id) {
        return QStringLiteral("stanowisko;rok;mc;dz;zr;iw\n%1;2026;5;4;1;100\n%2;2026;5;4;1;90\n%2;2026;5;4;2;80\n")
            .arg(station)
            .arg(id);
    };
    TKP changed = kk.K;
    changed.KSTOP.ppostoju[3] = {QStringLiteral("Przezbrojenie"), 3};
    const QString newConfig = QStringLiteral("konfiguracja karty stanowiska %1 została w międzyczasie zmieniona na "
                                             "innym komputerze; plik sprawdzono według poprzedniej");
    struct Case {
        const char *name;
        const char *other;
        QVariantList params;  // before the workstation's id
        QString said;         // %1: the workstation
    } cases[] = {
        {"deleted", "execute procedure stanowisko_delete(?)", {}, kartawartosci::StanowiskoUsunieteText()},
        {"template", "update stanowiska set karta = ? where id = ?", {changed.ToBytes()}, newConfig},
        {"shifts", "update stanowiska set zmian = 3 where id = ?", {}, newConfig},
    };
    auto mine = testdb::Connect();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const int id = newStation();
        StoredFile file(fileOf(id));
        TFibUnitOfWork theirs(*f.db);
        std::thread commit;
        file.onStore = [&] {
            TFibQuery q(theirs);
            q.SQL = {QString::fromUtf8(c.other)};
            const QVariantList params = c.params + QVariantList{id};
            for (int i = 0; i < params.size(); ++i)
                q.SetParamAt(i, params[i]);
            q.ExecQuery();
            commit = std::thread([&] {
                std::this_thread::sleep_for(std::chrono::milliseconds(300));
                theirs.Commit();
            });
        };
        const TImportWynik r = ImportKart(*mine, file, 4);
        ASSERT_TRUE(commit.joinable());
        commit.join();
        ASSERT_EQ(r.bledy.size(), 1);
        EXPECT_EQ(r.bledy[0].linia, 3);
        EXPECT_EQ(r.bledy[0].tekst, c.said.contains("%1") ? c.said.arg(id) : c.said);
        EXPECT_TRUE(r.ids.isEmpty());
        EXPECT_EQ(cards(), 0);
    }

    // The delete after the import's lock.
    const int id = newStation();
    StoredFile file(fileOf(id));
    QString deleted = QStringLiteral("usunięto");
    std::thread deleter;
    file.onRows = [&] {
        deleter = std::thread([&] {
            auto theirs = testdb::Connect();
            TFibTransaction tr(theirs.get());
            tr.LockTimeout = 5;
            tr.StartTransaction();
            try {
                cardstore::DeleteStanowisko(tr, id);
                tr.Commit();
            } catch (const EFibError &e) {
                deleted = e.Message;
                tr.Rollback();
            }
        });
        std::this_thread::sleep_for(std::chrono::milliseconds(300));  // the delete waits on the import
    };
    const TImportWynik r = ImportKart(*mine, file, 4);
    ASSERT_TRUE(deleter.joinable());
    deleter.join();
    EXPECT_TRUE(r.bledy.isEmpty()) << r.bledy.value(0).tekst.toStdString();
    EXPECT_EQ(r.ids.size(), 3);
    EXPECT_NE(deleted, QStringLiteral("usunięto"));
    EXPECT_EQ(testdb::Scalar(*f.db, "select count(*) from karty K join stanowiska S on S.id = K.id_sr where S.id = :id",
                             {id})
                  .toInt(),
              2);
}
