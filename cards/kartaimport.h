#pragma once
// Cards from a file: plants that collect shift data elsewhere. One header
// line names the columns (stanowisko, rok, mc, dz, zr, then any of t1..t20,
// iw, la, lpz, cc, krotnosc, tpracy, braki, kb1..kb10, kbn1..kbn10,
// so1..so10, lka1..lka10, lkb1..lkb10, status); UTF-8, fields separated by
// ";" or ",". Every row is stored as the card value editor stores a new card
// with those values. The whole file is checked first; one bad row and
// nothing is stored.
//
// The file is read twice, a line at a time: every row is checked on the
// first pass, and only when all are good the second pass stores them in one
// unit of work. Memory follows the longest row, not the size of the file.
#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>

#include <functional>

class QIODevice;
class TFibDatabase;

struct TImportBlad {
    int linia = 0;  // line of the file, from 1
    QString tekst;
};

struct TImportWynik {
    QList<int> ids;             // the stored cards, in file order
    QList<TImportBlad> bledy;   // empty when the file was stored (or the errors went to onError)
    int bledow = 0;             // how many errors were found, wherever they went
};

// The lines of a file, one at a time: a line ends at CR LF, LF or CR; the
// text is UTF-8. The device is read in pieces of kKawalek bytes, so memory
// follows the longest line, whatever the size of the file.
class TImportLinie {
public:
    static constexpr qint64 kKawalek = 64 * 1024;
    explicit TImportLinie(QIODevice &device) : m_dev(device) {}
    // The next line without its end; false when the device has no more.
    bool Next(QString &line);
    // The number of the line Next gave last, from 1.
    int Numer() const { return m_numer; }

private:
    QIODevice &m_dev;
    QByteArray m_buf;
    qsizetype m_pos = 0;
    bool m_cr = false;  // the last line ended at a CR: an LF right after it is part of that end
    int m_numer = 0;
};

// What the account the cards are written for may do, and who hears of a
// wait: a row that waits on another computer's write of the same card.
struct TImportOpcje {
    QDate datyOd, datyDo;  // valid: only cards dated within (the "+/- 1 dzień" right)
    QString datyPowod;     // said with a card outside them
    // Called once a row has waited waitNoticeMs for another writer (from
    // another thread).
    std::function<void(const TImportBlad &)> onWait;
    int waitNoticeMs = 1000;
};

// `user`: the account the cards and their events are written for. The
// device is read from its start twice (a file or a buffer). With `onError`
// each error goes there as it is found, in the file's order (a database
// failure where it happened), and `bledy` stays empty; without it the
// errors are in `bledy`, in the file's order, database failures first.
TImportWynik ImportKart(TFibDatabase &db, QIODevice &file, int user,
                        const std::function<void(const TImportBlad &)> &onError = {},
                        const TImportOpcje &opcje = {});
// The same for a text in memory.
TImportWynik ImportKart(TFibDatabase &db, const QString &text, int user);
