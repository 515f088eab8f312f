#pragma once
// Card figures for the analysis, charts, reports and the filled card print:
// one card (DataFromDS) or the sums over the cards of a period (GetAllCard),
// each run through the owned OEE engine. Figures of many cards always come
// from sums, never from averaged per-card figures; the assessment items are
// the one exception (GetSOAvg).
#include "cards/tkk.h"
#include "oee/engine/oeeengine.h"
#include "services/db/fibdb.h"

#include <QMap>
#include <QString>
#include <QVariant>
#include <array>
#include <cstdint>
#include <functional>

class TFibDataSet;

// One stop position.
struct THD_PS {
    std::uint8_t podstawa = 0;  // stop class from the configuration (TKlasaPostoju)
    qint64 czas = 0;            // seconds
    QString nazwa;
    QString nazwap;
};

// One defect category.
struct THD_KB {
    qint64 braki = 0;            // defects counted for the category
    qint64 naprawialne = 0;      // column kbn<i>
    qint64 nie_naprawialne = 0;  // column kb<i>
    QString nazwa;
};

// One subjective-assessment item.
struct THD_SO {
    QString nazwa;
    qint32 ocena = 0;   // score of one card
    float srednia = 0;  // average over cards
};

// The check-list ticks of one card.
struct THD_TPM {
    TArray1<bool, 10> a;  // lka<i>
    TArray1<bool, 10> b;  // lkb<i>
    std::uint8_t pozycji = 0;
};

// The analysis filter: written by the analysis window, read by the
// aggregation and the analysis data. 0 in month, day or shift leaves that
// part of the date unrestricted.
struct TAnalizaFiltr {
    std::uint16_t rok = 0;
    std::uint16_t mc = 0;
    std::uint16_t dz_od = 0;
    std::uint16_t dz_do = 0;
    std::uint16_t zr = 0;
    bool tylko_niezatwierdzone = false;  // not applied to the sums
};

// A card row read by column name: the current row of a dataset or of a
// query (columns of table karty; names are matched without regard to case).
class TCardRow {
public:
    TCardRow(const TFibDataSet &ds);  // NOLINT: implicit on purpose
    TCardRow(const TFibQuery &q);     // NOLINT
    explicit TCardRow(std::function<QVariant(const QString &)> reader) : m_read(std::move(reader)) {}

    QVariant value(const QString &column) const { return m_read(column); }
    qint64 Int(const QString &column) const { return value(column).toLongLong(); }
    double Float(const QString &column) const { return value(column).toDouble(); }

private:
    std::function<QVariant(const QString &)> m_read;
};

// The sums of a set of cards that every figure of many cards comes from:
// the columns of karty as stored (minutes, counts), and the number of cards.
struct THD_Sumy {
    std::array<qint64, 20> pp{};  // t1..t20
    std::array<qint64, 10> b{};   // kb1..kb10
    std::array<qint64, 10> bn{};  // kbn1..kbn10
    qint64 wykonano = 0;          // iw
    qint64 ccp = 0;               // tpracy
    qint64 tawaria = 0;
    qint64 tpp = 0;
    qint64 tpnp = 0;
    qint64 tpz = 0;
    qint64 tu = 0;
    qint64 lk = 0;                // cards
    qint64 law = 0;               // la
    qint64 lpz = 0;               // lpz (changeovers)
    qint64 braki = 0;             // braki (defects entered as one value)
    THD_Sumy &operator+=(const THD_Sumy &o);
};

class THD_K {
public:
    // On `db` (the program's main database), with the configuration object
    // and the analysis filter (kept by reference: it outlives this object).
    THD_K(TFibDatabase *db, TKK &kk, const TAnalizaFiltr &filtr);
    THD_K(const THD_K &) = delete;
    THD_K &operator=(const THD_K &) = delete;

    qint64 produkt_brutto = 0;
    qint64 produkt_netto = 0;
    qint64 ccp = 0;
    float czas_cyklu = 0;
    qint32 ile_awarii = 0;
    qint32 ile_pz = 0;
    TArray1<THD_PS, 20> PS;
    std::uint8_t PS_pozycji = 0;
    qint64 PS_Suma = 0;
    qint64 PS_Reszta = 0;
    TArray1<THD_KB, 10> KB;
    std::uint8_t KB_pozycji = 0;
    qint64 KB_Suma = 0;
    qint64 KB_SumaN = 0;
    qint64 KB_SumaNN = 0;
    float KB_BrakiProcent = 0;
    QString KB_BrakiProcentStr;
    bool KB_Podzial = false;
    TArray1<THD_SO, 10> SO;
    qint32 SO_Pozycji = 0;
    qint32 ile_kart = 0;
    TOEEEngine OEE;
    QString w_as_str;
    THD_TPM TPM;
    QString walidacja_html;
    TFibTransaction RTRansaction;
    TFibQuery RIBQ;
    std::uint16_t rf_rok = 0;
    std::uint16_t rf_mc = 0;
    std::uint16_t rf_dz = 0;
    std::uint16_t rf_zr = 0;

    void Reset();
    // One card: the current row of a dataset or query of cards.
    void DataFromDS(const TCardRow &DS);
    // The cards of the current workstation (TKK.CS.id) in the analysis
    // filter, or in the report filter (rf_*) when asReport. Database errors
    // propagate (EFibError).
    void GetAllCard(bool asReport);
    void HRaport(std::uint16_t rok, std::uint16_t mc, std::uint16_t dz, std::uint16_t zr);
    // The figures of sums read elsewhere (what GetAllCard does with the row
    // of its statement): the same figures for the same cards.
    void FromSums(const THD_Sumy &s);
    // The average score of each assessment item over the analysis filter.
    void GetSOAvg();
    // The report variables of the OEE result. The values are the texts
    // themselves (what the report shows), never expressions to evaluate.
    void OEEToFRSV(QMap<QString, QVariant> &fx) const;

private:
    void restartRead();
    void periodLines(QStringList &sql, TFibQuery &q) const;
    void defects(const std::function<qint64(int)> &nieNapr, const std::function<qint64(int)> &napr,
                 qint64 onlyTotal);
    void runEngine(qint64 ordered, qint64 work, qint64 aw, qint64 pp, qint64 pnp, qint64 pz, qint64 us);

    TKK &m_kk;
    const TAnalizaFiltr &m_filtr;
};
