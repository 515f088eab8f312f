/*
 * Formats a card's dating as text and holds the workstation card configuration. KK() returns one
 * function-local static TKK. LoadFromDB fills it from a stanowiska row only after checking the
 * record's size and ranges, and reset fills it with defaults for a new workstation. The length
 * getters count the filled entries of each configured table from index 1 up to the first gap, so
 * forms show one unbroken run. The name and colour lookups are static and ignore the
 * configuration. CzasCykli turns a produced quantity into seconds of work from the configured or
 * entered cycle time and multiplicity, clamped to the int range.
 */
#include "cards/tkk.h"

#include "services/db/fibdb.h"

#include <limits>

// ---- TDatowanie -------------------------------------------------------------

void TDatowanie::DateToRMD(const QDate &d)
{
    rok = std::uint16_t(d.year());
    miesiac = std::uint16_t(d.month());
    dzien = std::uint16_t(d.day());
}

QString TDatowanie::asString() const
{
    return QStringLiteral("Rok: %1   Miesiąc: %2   Dzień :%3   Zmiana: %4").arg(rok).arg(miesiac).arg(dzien).arg(zmiana);
}

QString TDatowanie::asHTMLString() const
{
    return QStringLiteral("Rok: <b>%1</b>   Miesiąc: <b>%2</b>   Dzień: <b>%3</b>   Zmiana: <b>%4</b>")
        .arg(rok)
        .arg(miesiac)
        .arg(dzien)
        .arg(zmiana);
}

QString TDatowanie::asHTMLStringLong() const
{
    // An impossible dating such as 2025-02-30, or a dating of all zeros, makes an invalid QDate
    // and gets an empty day name.
    const QDate d(rok, miesiac, dzien);
    const QString dayName = d.isValid() ? Tmytime::DzienT(Tmytime::DayOfWeek(d)) : QString();
    return QStringLiteral("<b>") + QString::number(rok) + QStringLiteral("  <b>") + Tmytime::MiesiacAsString(miesiac)
           + QStringLiteral("</b> <b>") + QString::number(dzien) + QStringLiteral("</b> (") + dayName
           + QStringLiteral(")   Zmiana: <b>") + QString::number(zmiana) + QStringLiteral("</b>");
}

// ---- TKK --------------------------------------------------------------------

TKK::TKK() = default;

TKK &KK()
{
    // Built on the first call, then shared by every caller for the rest of the process.
    static TKK kk;
    return kk;
}

bool TKK::LoadFromDB(int n, TFibDatabase &db)
{
    // The read transaction lives only for this call and ends when it returns or throws.
    TFibTransaction tr(&db, TFibTrKind::Read);
    return LoadFromDB(n, tr);
}

bool TKK::LoadFromDB(int n, TFibTransaction &tr)
{
    QByteArray blob;
    QString nazwa;
    bool found = false;
    {
        // The row is copied out and the query closed inside this scope, before any of the checks
        // below can throw.
        TFibQuery q(tr);
        q.SQL = QStringList{QStringLiteral("select karta, nazwa from stanowiska"), QStringLiteral("where id = :id")};
        q.SetParam(QStringLiteral("id"), n);
        q.ExecQuery();
        found = !q.Eof();
        if (found) {
            blob = q.Fields(0).toByteArray();
            nazwa = q.Fields(1).toString();
        }
        q.Close();
    }
    // The checks run in order (missing row, short record, out-of-range fields), and each throws
    // before K or CS.id is touched.
    if (!found)
        throw ETKPError(QStringLiteral("Brak stanowiska o numerze %1").arg(n));
    // Only a shorter record is refused; a longer blob is accepted.
    if (blob.size() < TKP::Size)
        throw ETKPError(QStringLiteral("Konfiguracja karty stanowiska %1 jest niepełna (%2 bajtów zamiast %3)")
                            .arg(n)
                            .arg(blob.size())
                            .arg(TKP::Size));
    TKP k;
    // The record is decoded into a local copy, so K changes only once every check has passed.
    k.FromBytes(blob);
    // Figures computed from such a record would be wrong without a word.
    const QStringList bad = tkp::RangeErrors(k);
    if (!bad.isEmpty())
        throw ETKPError(QStringLiteral("Konfiguracja karty stanowiska %1 (%2) ma wartości spoza zakresu: %3. "
                                       "Popraw je w edytorze stanowiska.")
                            .arg(n)
                            .arg(nazwa, bad.join(QStringLiteral("; "))));
    K = k;
    // Only the id of CS changes; nazwa, grupa and opis keep whatever the caller set.
    CS.id = n;
    return true;
}

void TKK::reset()
{
    // With these defaults only stop reason 1 is named and active, so GetOeeLength gives 1.
    K.BazaH = 8;
    K.IleZmian = 3;
    K.KSTOP.ppostoju[1].nazwa = QStringLiteral("Brak zleceń");
    K.KSTOP.ppostoju[1].klasa = kpPlanowany;
    for (int i = 2; i <= 20; ++i) {
        K.KSTOP.ppostoju[i].nazwa.clear();
        K.KSTOP.ppostoju[i].klasa = kpWylaczony;
    }
    K.KSTOP.mode = 0;
    K.KSTOP.dodaj_ev = true;
    K.KSTOP.pomin_iw = false;
    K.KSTOP.staly_cc = false;
    // The default cycle time is 1 second.
    K.KSTOP.cc = 1.0f;
    K.KSTOP.w_integralnosc = true;
    K.KBR.mode = 0;
    // All category, mark and TPM names are cleared; with KBR.mode 0 and both not_use flags false,
    // GetBRLenght, GetSOLength and GetTPMLength all give 0.
    for (int i = 1; i <= 10; ++i) {
        K.KBR.kb[i].clear();
        K.KSO.names[i].clear();
        K.TPM.names[1][i].clear();
        K.TPM.names[2][i].clear();
    }
    K.KSO.not_use = false;
    K.TPM.not_use = false;
}

int TKK::GetOeeLength() const
{
    // Counting stops at the first reason that is unnamed or switched off: reasons 1 to 3 active
    // with 4 empty give 3, even when 5 is named again.
    int n = 0;
    for (int i = 1; i <= 20; ++i) {
        const TPPostoju &p = K.KSTOP.ppostoju[i];
        if (p.nazwa.isEmpty() || p.klasa == kpWylaczony)
            break;
        n = i;
    }
    return n;
}

int TKK::GetBRLenght() const
{
    // Any non-zero defect mode means there is no per-category list, so the length is 0.
    if (K.KBR.mode != 0)
        return 0;
    int n = 0;
    for (int i = 1; i <= 10 && !K.KBR.kb[i].isEmpty(); ++i)
        n = i;
    return n;
}

int TKK::GetSOLength() const
{
    if (K.KSO.not_use)
        return 0;
    int n = 0;
    for (int i = 1; i <= 10 && !K.KSO.names[i].isEmpty(); ++i)
        n = i;
    return n;
}

int TKK::GetTPMLength() const
{
    if (K.TPM.not_use)
        return 0;
    int n = 0;
    // A TPM row counts when either group names it: group 1 naming items 1 and 2 and group 2 naming
    // item 3 gives 3.
    for (int i = 1; i <= 10 && (!K.TPM.names[1][i].isEmpty() || !K.TPM.names[2][i].isEmpty()); ++i)
        n = i;
    return n;
}

QString TKK::KatByName(int klasa)
{
    switch (klasa) {
    case kpPlanowany: return QStringLiteral("POSTÓJ PLANOWANY");
    case kpNieplanowany: return QStringLiteral("POSTÓJ NIEPLANOWANY");
    case kpPrzezbrajanie: return QStringLiteral("PRZEZBRAJANIE");
    case kpUstawianie: return QStringLiteral("USTAWIANIE");
    case kpAwaria: return QStringLiteral("AWARIA");
    case kpMikropostoj: return QStringLiteral("Mikro Postoje");
    default: return QString();
    }
}

TColor TKK::KategoriaColor(int klasa)
{
    switch (klasa) {
    case kpPlanowany: return RGBColor(0xD8, 0xD8, 0xD8);
    case kpNieplanowany: return RGBColor(0xB3, 0xCE, 0xC4);
    case kpPrzezbrajanie: return RGBColor(0xB9, 0xB9, 0xFF);
    case kpUstawianie: return RGBColor(0xFF, 0xB7, 0xFF);
    case kpAwaria: return RGBColor(0xFF, 0x80, 0x80);
    case kpMikropostoj: return RGBColor(0xFF, 0xFF, 0x00);
    // Any class outside the table gets white.
    default: return RGBColor(0xFF, 0xFF, 0xFF);
    }
}

// Without html the plain text is returned; otherwise the colour name goes into the font tag
// exactly as given.
static QString fontColored(const QString &text, const char *colour, bool html)
{
    if (!html)
        return text;
    return QStringLiteral("<font color=\"") + QLatin1String(colour) + QStringLiteral("\">") + text
           + QStringLiteral("</font>");
}

QString TKK::GetStanName(int stan, bool html)
{
    switch (stan) {
    case 0: return fontColored(QStringLiteral("realizowana"), "red", html);
    case 1: return fontColored(QStringLiteral("gotowa"), "clgreen", html);
    default: return QString();
    }
}

QString TKK::GetStatusName(int status, bool html)
{
    switch (status) {
    case 0: return fontColored(QStringLiteral("niesprawdzona"), "black", html);
    case 1: return fontColored(QStringLiteral("zatwierdzona"), "green", html);
    case 2: return fontColored(QStringLiteral("niepewna"), "red", html);
    case 3: return fontColored(QStringLiteral("anulowana"), "red", html);
    default: return QString();
    }
}

int TKK::CzasCykli(int ilosc, int krotnosc, float cc) const
{
    // Any non-zero stop mode means the working time is not derived from cycles.
    if (K.KSTOP.mode != 0)
        return 0;
    const double c = K.KSTOP.user_cc ? double(cc) : double(K.KSTOP.cc);
    qint64 k = K.KSTOP.user_k ? krotnosc : K.KSTOP.krotnosc;
    // A multiplicity of 0 would divide by zero, so it counts as 1.
    if (k == 0)
        k = 1;
    // Cycles are the quantity divided by the multiplicity, with halves rounded to even: 25 pieces
    // at multiplicity 2 give 12.5, so 12 cycles; at a cycle time of 3.5 s that is 42 s.
    const qint64 cykle = RoundHalfEven(double(ilosc) / double(k));
    // A quantity and a cycle time each within their boxes can still make a
    // time of years: it stays the largest time an int holds (far beyond any
    // shift, so the card shows the overrun) instead of wrapping round.
    const double t = double(cykle) * c;
    // The negated comparison also sends a NaN product here, so it returns the int maximum.
    if (!(t < double(std::numeric_limits<int>::max())))
        return std::numeric_limits<int>::max();
    // A negative product, for example from a negative quantity, is clamped at the int minimum.
    if (!(t > double(std::numeric_limits<int>::min())))
        return std::numeric_limits<int>::min();
    return int(RoundHalfEven(t));
}

QString TKK::CzasCykliLegenda(int ilosc, int /*krotnosc*/, float cc) const
{
    // The legend shows the quantity times the cycle time in use and ignores the multiplicity;
    // "[U]" marks a time the user entered.
    const float c = K.KSTOP.user_cc ? cc : K.KSTOP.cc;
    QString cykl = TmyStr::MyFormatFloat(QStringLiteral("0.##sec."), double(c));
    if (K.KSTOP.user_cc)
        cykl += QStringLiteral(" [U]");
    return TmyStr::MyFormatFloat(QStringLiteral("# ### ##0"), double(ilosc)) + QStringLiteral(" x ") + cykl;
}
