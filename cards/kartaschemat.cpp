/*
 * Turns second-based times into the whole minutes a card keeps, fills a card row's class sums from
 * its stop minutes, and lays out the karty column names. The names table is built once, on first
 * use, from kKolumny. A single column adds its stem, and a numbered run adds stem1 … stemN. Each
 * column's name is mapped to the index of its first entry. Nazwa, Pozycja and Wartosci all read
 * that one table, so names, positions and values keep the same order.
 */
#include "cards/kartaschemat.h"

#include "services/utils/veltrax.h"

#include <map>

qint64 MinutyZSekund(double sekundy)
{
    return RoundHalfEven(sekundy / 60.0);
}

TKartaRec ZbudujWiersz(const TKP &K, TKartaRec k)
{
    // Indexed by TKlasaPostoju; 0 (switched off) is never summed.
    int sumy[kpMikropostoj + 1] = {};
    // A reason whose class fails JestKlasaPostoju adds to no sum, but its minutes stay in k.
    // Example: reasons 3 and 7 of class kpAwaria, with 15 and 20 minutes, give tawaria 35.
    for (int i = 1; i <= 20; ++i) {
        const int klasa = K.KSTOP.ppostoju[i].klasa;
        if (JestKlasaPostoju(klasa))
            sumy[klasa] += k.minutyPostojow[size_t(i)];
    }
    k.tpp = sumy[kpPlanowany];
    k.tpnp = sumy[kpNieplanowany];
    k.tpz = sumy[kpPrzezbrajanie];
    k.tu = sumy[kpUstawianie];
    k.tawaria = sumy[kpAwaria];
    k.tmp = sumy[kpMikropostoj];
    return k;
}

namespace karty {

namespace {

struct TNazwy {
    QStringList wszystkie;                   // Nazwy()
    std::map<std::string_view, int> pozycje;  // a column's first name in `wszystkie`, by its name
};

const TNazwy &nazwy()
{
    static const TNazwy n = [] {
        TNazwy r;
        for (const TKolumna *c : kKolumny) {
            const QString stem = QString::fromLatin1(c->nazwa.data(), qsizetype(c->nazwa.size()));
            // The position is taken before the names are appended, so it is the column's first
            // index. If t follows N names, t maps to N and t1…t20 fill N…N+19. With emplace, a
            // repeated name keeps its first entry.
            r.pozycje.emplace(c->nazwa, int(r.wszystkie.size()));
            if (c->ile == 0)
                r.wszystkie << stem;
            for (int i = 1; i <= c->ile; ++i)
                r.wszystkie << stem + QString::number(i);
        }
        return r;
    }();
    return n;
}

}  // namespace

const QString &TKolumna::Nazwa(int n) const
{
    static const QString key = QStringLiteral("id");
    // id is not in kKolumny, so it has no entry in the table and is answered by this fixed string.
    if (nazwa == id.nazwa)
        return key;
    Q_ASSERT(ile == 0 ? n == 0 : n >= 1 && n <= ile);
    // For a run, column n sits n-1 after the run's first name: kb with n 3 is Pozycja(kb)+2.
    return Nazwy().at(Pozycja(*this) + (ile == 0 ? 0 : n - 1));
}

const QStringList &Nazwy()
{
    return nazwy().wszystkie;
}

int Pozycja(const TKolumna &c)
{
    const auto &p = nazwy().pozycje;
    const auto it = p.find(c.nazwa);
    return it == p.end() ? -1 : it->second;
}

QVector<QVariant> Wartosci(const TKartaRec &k)
{
    QVector<QVariant> v;
    v.reserve(Nazwy().size());
    // KazdaKolumna walks kKolumny in the same order nazwy() was built in, so each value lines up
    // with its name in Nazwy().
    KazdaKolumna(k, [&v](const TKolumna &, int, const auto &x) { v << QVariant(x); });
    return v;
}

}  // namespace karty
