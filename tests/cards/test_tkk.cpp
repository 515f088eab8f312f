// The card configuration record, its stored form and the configuration object.
#include "cards/tkk.h"
#include "services/utils/win1250.h"
#include "support/testdb.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <functional>
#include <limits>

namespace {

// Writes one counted text slot of 101 bytes: a length byte at off, then the Windows-1250 bytes,
// then tailFill up to byte 100. Callers keep texts within 100 characters so the length fits the
// byte and the slot.
void putText(QByteArray &b, int off, const QString &s, char tailFill)
{
    const QByteArray e = ToWin1250(s);
    b[off] = char(e.size());
    std::memcpy(b.data() + off + 1, e.constData(), size_t(e.size()));
    // Filling stops at index 100, so a 100-byte text gets no filler and the next slot is never
    // touched.
    for (int i = int(e.size()); i < 100; ++i)
        b[off + 1 + i] = tailFill;  // ignored on reading, kept on writing
}

// Copies the four bytes in host order, the same way getInt and getFloat read them back, so the
// test's view of a field matches the codec's on the machine that runs it.
void putInt(QByteArray &b, int off, qint32 v) { std::memcpy(b.data() + off, &v, 4); }
void putFloat(QByteArray &b, int off, float v) { std::memcpy(b.data() + off, &v, 4); }
// memcpy reads at any offset without alignment or aliasing concerns.
qint32 getInt(const QByteArray &b, int off)
{
    qint32 v;
    std::memcpy(&v, b.constData() + off, 4);
    return v;
}
float getFloat(const QByteArray &b, int off)
{
    float v;
    std::memcpy(&v, b.constData() + off, 4);
    return v;
}

// A stored record with every byte set: a pattern everywhere (reserved
// fields, padding, unused entry bytes, Booleans stored as 2 or 0xA5), then
// real texts and the fields the test reads back by name.
QByteArray patternRecord()
{
    // Every byte gets a value below, so any byte the codec failed to keep would show up in the
    // round trip.
    QByteArray b(TKP::Size, '\0');
    // Neighbouring bytes differ by 37 mod 256, so no two adjacent bytes are equal and a field read
    // one byte off gives a different value. For example, byte 0 holds 11 and byte 1 holds 48.
    for (int i = 0; i < b.size(); ++i)
        b[i] = char((i * 37 + 11) & 0xFF);
    // Every counted text gets a valid length and Windows-1250 characters.
    auto texts = [&](int first, int count, const QString &stem) {
        // Slots follow each other every 101 bytes; each slot's filler (0xC0 + i) differs, so a
        // slot copied into the wrong place would be caught.
        for (int i = 0; i < count; ++i)
            putText(b, first + i * 101, stem + QString::number(i + 1), char(0xC0 + i));
    };
    // Stop reasons are 20 entries 116 bytes apart from offset 4: a 101-byte name slot, the class
    // byte at +101, and 14 bytes that keep the pattern.
    for (int i = 0; i < 20; ++i)
        putText(b, 4 + i * 116, QStringLiteral("Przyczyna żółć %1").arg(i + 1), char(0x5A));
    // The defect list starts at 2405, the assessment names at 3433, the criteria at 4443, the two
    // group names at 5469, and the 20 check-list slots at 5671.
    texts(2405, 10, QStringLiteral("Brak ą "));
    texts(3433, 10, QStringLiteral("Ocena ś "));
    texts(4443, 10, QStringLiteral("Kryterium "));
    texts(5469, 2, QStringLiteral("Grupa Ł "));
    texts(5671, 20, QStringLiteral("Punkt ę "));
    // The last check-list slot starts at 5671 + 19 * 101 = 7590; 100 'ź' encode to 100 bytes, so
    // its length byte is 100 and it has no filler.
    putText(b, 5671 + 19 * 101, QString(100, QChar(u'ź')), 0);  // a full-length text
    putText(b, 2405 + 9 * 101, QString(), char(0x77));           // an empty one
    putFloat(b, 2328, 2.5f);
    putInt(b, 2336, 12);
    putInt(b, 2360, -7);
    putInt(b, 3416, 250);
    // 2324 is KSTOP.mode, 2336 krotnosc, 2360 walidacja_pp, 3416 KBR.alert, 7704 BazaH and 7705
    // IleZmian, as the checks below read them.
    b[2324] = 1;
    b[2404] = 2;  // the defect method, in range like every field the figures use
    b[2340] = 2;  // any non-zero Boolean reads as true
    b[2341] = 0;
    b[3415] = 1;
    b[3428] = 0;
    b[7704] = 8;
    b[7705] = 3;
    return b;
}

// Saving must give back the stored bytes exactly, including reserved fields, padding, filler after
// texts and Booleans stored as 2. The codec therefore keeps what it read rather than rebuilding
// those bytes.
TEST(TKPCodec, LoadSaveKeepsEveryByte)
{
    const QByteArray stored = patternRecord();
    TKP k;
    k.FromBytes(stored);
    EXPECT_EQ(k.ToBytes(), stored);

    // Named fields at their offsets.
    EXPECT_EQ(k.KSTOP.ppostoju[1].nazwa, QStringLiteral("Przyczyna żółć 1"));
    // Entry 20's class byte is not set by patternRecord, so it keeps the pattern at 4 + 19 * 116 +
    // 101 = 2309: (2309 * 37 + 11) & 0xFF = 196.
    EXPECT_EQ(k.KSTOP.ppostoju[20].klasa, std::uint8_t(((4 + 19 * 116 + 101) * 37 + 11) & 0xFF));
    EXPECT_EQ(k.KSTOP.mode, 1);
    EXPECT_EQ(k.KSTOP.cc, 2.5f);
    EXPECT_EQ(k.KSTOP.krotnosc, 12);
    EXPECT_EQ(k.KSTOP.walidacja_pp, -7);
    EXPECT_TRUE(k.KSTOP.user_cc);
    EXPECT_FALSE(k.KSTOP.user_k);
    EXPECT_EQ(k.KBR.kb[1], QStringLiteral("Brak ą 1"));
    EXPECT_EQ(k.KBR.kb[10], QString());
    EXPECT_TRUE(k.KBR.bnpn);
    EXPECT_FALSE(k.KBR.bnp_asb);
    EXPECT_EQ(k.KBR.alert, 250);
    EXPECT_EQ(k.KSO.names[10], QStringLiteral("Ocena ś 10"));
    EXPECT_EQ(k.KSO.kryteria[3], QStringLiteral("Kryterium 3"));
    EXPECT_EQ(k.TPM.g1name, QStringLiteral("Grupa Ł 1"));
    EXPECT_EQ(k.TPM.g2name, QStringLiteral("Grupa Ł 2"));
    EXPECT_EQ(k.TPM.names[1][1], QStringLiteral("Punkt ę 1"));
    // names[g][i] sits at 5671 + ((g - 1) * 10 + i - 1) * 101, so group 2, row 9 is the 19th slot
    // and holds "Punkt ę 19".
    EXPECT_EQ(k.TPM.names[2][9], QStringLiteral("Punkt ę 19"));
    EXPECT_EQ(k.TPM.names[2][10], QString(100, QChar(u'ź')));
    EXPECT_EQ(k.BazaH, 8);
    EXPECT_EQ(k.IleZmian, 3);

    // A copy of a loaded record saves the same bytes too.
    TKP copy = k;
    EXPECT_EQ(copy.ToBytes(), stored);
}

// Sets every named field to a distinct non-default value, then checks a sample of them at fixed
// offsets and reads the whole record back.
TEST(TKPCodec, EveryFieldLandsAtItsOffset)
{
    TKP k;
    k.KSTOP.not_use = true;
    for (int i = 1; i <= 20; ++i)
        k.KSTOP.ppostoju[i] = {QStringLiteral("P%1").arg(i), std::uint8_t(i % 7)};
    k.KSTOP.mode = 2;
    k.KSTOP.dodaj_ev = k.KSTOP.pomin_iw = k.KSTOP.staly_cc = k.KSTOP.w_integralnosc = true;
    k.KSTOP.pomin_la = k.KSTOP.pomin_lpz = k.KSTOP.user_cc = k.KSTOP.user_k = true;
    k.KSTOP.cc = 1.25f;
    k.KSTOP.krotnosc = 4;
    k.KSTOP.klasyfikacja_p = 1;
    k.KSTOP.klasyfikacja_u = 2;
    k.KSTOP.walidacja_cc_min = 0.5f;
    k.KSTOP.walidacja_cc_max = 9.5f;
    k.KSTOP.walidacja_k_min = 1;
    k.KSTOP.walidacja_k_max = 99;
    k.KSTOP.walidacja_pp = 45;
    k.KSTOP.i2 = 2, k.KSTOP.i3 = 3, k.KSTOP.i4 = 4, k.KSTOP.i5 = 5;
    k.KSTOP.s1 = 1.5f, k.KSTOP.s2 = 2.5f, k.KSTOP.s3 = 3.5f, k.KSTOP.s4 = 4.5f;
    k.KSTOP.b1 = k.KSTOP.b2 = k.KSTOP.b3 = k.KSTOP.b4 = k.KSTOP.b5 = true;
    k.KBR.mode = 1;
    for (int i = 1; i <= 10; ++i) {
        k.KBR.kb[i] = QStringLiteral("B%1").arg(i);
        k.KSO.names[i] = QStringLiteral("S%1").arg(i);
        k.KSO.kryteria[i] = QStringLiteral("K%1").arg(i);
        k.TPM.names[1][i] = QStringLiteral("G1-%1").arg(i);
        k.TPM.names[2][i] = QStringLiteral("G2-%1").arg(i);
    }
    k.KBR.bnpn = k.KBR.bnp_asb = k.KBR.b2 = true;
    k.KBR.alert = 500;
    k.KBR.i1 = 11, k.KBR.i2 = 12;
    k.KSO.not_use = k.KSO.b1 = k.KSO.b2 = true;
    k.KSO.i1 = 21, k.KSO.i2 = 22;
    k.TPM.not_use = k.TPM.b1 = k.TPM.b2 = true;
    k.TPM.g1name = QStringLiteral("Grupa 1");
    k.TPM.g2name = QStringLiteral("Grupa 2");
    k.TPM.i1 = 31, k.TPM.i2 = 32;
    k.BazaH = 12;
    k.IleZmian = 2;
    k.i1 = 41, k.i2 = 42;
    k.b1 = k.b2 = true;

    const QByteArray b = k.ToBytes();
    ASSERT_EQ(b.size(), TKP::Size);
    // Offset 0 holds KSTOP.not_use; a true Boolean is written as 1.
    EXPECT_EQ(b[0], 1);
    EXPECT_EQ(b[4], 2);  // length of "P1"
    EXPECT_EQ(b.mid(5, 2), QByteArray("P1"));
    // The class byte of entry 1 is 1 % 7 = 1 at 4 + 101 = 105; entry 20's class is 20 % 7 = 6 at
    // 2309.
    EXPECT_EQ(b[4 + 101], 1);
    EXPECT_EQ(b[4 + 19 * 116 + 101], 20 % 7);
    EXPECT_EQ(b[2324], 2);
    EXPECT_EQ(getFloat(b, 2328), 1.25f);
    EXPECT_EQ(getInt(b, 2336), 4);
    // klasyfikacja_p and klasyfikacja_u take one byte each at 2342 and 2343.
    EXPECT_EQ(b[2342], 1);
    EXPECT_EQ(b[2343], 2);
    EXPECT_EQ(getFloat(b, 2348), 9.5f);
    EXPECT_EQ(getInt(b, 2360), 45);
    // i5 = 5 lands at 2376 and s4 = 4.5 at 2392, per the checks here.
    EXPECT_EQ(getInt(b, 2376), 5);
    EXPECT_EQ(getFloat(b, 2392), 4.5f);
    EXPECT_EQ(b[2400], 1);
    EXPECT_EQ(b[2404], 1);
    // The tenth defect slot at 3314 holds length 3 and then "B10".
    EXPECT_EQ(b.mid(2405 + 9 * 101, 4), QByteArray("\x03" "B10"));
    EXPECT_EQ(b[3415], 1);
    EXPECT_EQ(getInt(b, 3416), 500);
    EXPECT_EQ(getInt(b, 3424), 12);
    EXPECT_EQ(b[3428], 1);
    EXPECT_EQ(b[3432], 1);
    EXPECT_EQ(b.mid(3433, 3), QByteArray("\x02" "S1"));
    EXPECT_EQ(b.mid(4443 + 101, 3), QByteArray("\x02" "K2"));
    EXPECT_EQ(getInt(b, 5460), 22);
    EXPECT_EQ(b[5465], 1);
    EXPECT_EQ(b[5468], 1);
    // g2name is the second group slot, 5469 + 101 = 5570.
    EXPECT_EQ(b.mid(5570, 8), QByteArray("\x07" "Grupa 2"));
    // 5671 + 1010 + 909 = 7590 is names[2][10], the last check-list slot.
    EXPECT_EQ(b.mid(5671 + 1010 + 9 * 101, 6), QByteArray("\x05" "G2-10"));
    EXPECT_EQ(getInt(b, 7696), 32);
    EXPECT_EQ(b[7701], 1);
    EXPECT_EQ(b[7704], 12);
    EXPECT_EQ(b[7705], 2);
    EXPECT_EQ(getInt(b, 7712), 42);
    EXPECT_EQ(b[7717], 1);

    // Loading the written bytes gives equal fields and the same bytes again.
    TKP back;
    back.FromBytes(b);
    EXPECT_TRUE(back == k);
    EXPECT_EQ(back.ToBytes(), b);
}

// Texts longer than 100 characters are cut to 100. Characters that Windows-1250 cannot encode
// become '?': '€' is kept and 'ж' is not.
TEST(TKPCodec, TextsAreCutAndUnrepresentableCharactersBecomeQuestionMarks)
{
    TKP k;
    k.KBR.kb[1] = QString(150, QLatin1Char('x'));
    k.KBR.kb[2] = QStringLiteral("Wada żółta €ж");
    TKP back;
    back.FromBytes(k.ToBytes());
    EXPECT_EQ(back.KBR.kb[1], QString(100, QLatin1Char('x')));
    EXPECT_EQ(back.KBR.kb[2], QStringLiteral("Wada żółta €?"));
    // The length byte is capped at 100 even though the text had 150 characters.
    EXPECT_EQ(uchar(k.ToBytes()[2405]), 100);

    // A changed text zeroes the bytes after its new length.
    QByteArray stored = patternRecord();
    k.FromBytes(stored);
    k.KSO.names[1] = QStringLiteral("ab");
    const QByteArray b = k.ToBytes();
    EXPECT_EQ(b.mid(3433, 3), QByteArray("\x02" "ab"));
    EXPECT_EQ(b.mid(3436, 98), QByteArray(98, '\0'));
    EXPECT_EQ(b.mid(3534), stored.mid(3534));
    EXPECT_EQ(b.left(3433), stored.left(3433));
}

// Input shorter than TKP::Size throws ETKPError before anything is changed, so the record in
// memory still saves its earlier bytes.
TEST(TKPCodec, ShortRecordIsAnErrorAndKeepsTheRecord)
{
    TKP k;
    k.FromBytes(patternRecord());
    const QByteArray before = k.ToBytes();
    EXPECT_THROW(k.FromBytes(QByteArray(TKP::Size - 1, '\1')), ETKPError);
    EXPECT_THROW(k.FromBytes(QByteArray()), ETKPError);
    EXPECT_EQ(k.ToBytes(), before);
    // Longer BLOBs are read by their first 7720 bytes.
    TKP l;
    // Bytes past TKP::Size are ignored, so saving gives exactly the first record.
    l.FromBytes(patternRecord() + QByteArray(100, '\xFF'));
    EXPECT_EQ(l.ToBytes(), patternRecord());
}

// ---- the configuration object ----------------------------------------------

class TKKDb : public ::testing::Test, public DbFixture {
protected:
    // Inserts a workstation whose karta column holds the given value and returns the new id.
    int addStation(const QVariant &karta)
    {
        return testdb::Scalar(*db, QStringLiteral("insert into stanowiska (nazwa, karta) values ('S', :k) returning id"),
                              {karta})
            .toInt();
    }
};

TEST_F(TKKDb, LoadFromDBReadsTheRecord)
{
    const int id = addStation(patternRecord());
    TKK kk;
    kk.CS.id = 77;
    EXPECT_TRUE(kk.LoadFromDB(id, *db));
    EXPECT_EQ(kk.K.ToBytes(), patternRecord());
    EXPECT_EQ(kk.CS.id, id);  // the loaded workstation is the current one
    // A successful load leaves no transaction open.
    EXPECT_FALSE(tr->InTransaction());
}

TEST_F(TKKDb, ShortOrMissingRecordFailsAndKeepsTheConfiguration)
{
    TKK kk;
    kk.reset();
    const QByteArray before = kk.K.ToBytes();
    // These cover a record 20 bytes short, a NULL karta (a null QByteArray variant) and an id with
    // no row. Each one must throw, leave K unchanged and close its transaction.
    const int shortId = addStation(QByteArray(TKP::Size - 20, '\3'));
    const int nullId = addStation(QVariant(QMetaType(QMetaType::QByteArray)));
    for (int id : {shortId, nullId, 999999}) {
        SCOPED_TRACE(id);
        EXPECT_THROW(kk.LoadFromDB(id, *db), ETKPError);
        EXPECT_EQ(kk.K.ToBytes(), before);
        EXPECT_FALSE(tr->InTransaction());
    }
}

// A record with a field outside its range is refused with the workstation
// and the field named, as a short one is; the boundaries and a new
// workstation's defaults load.
TEST_F(TKKDb, ConfigurationOutOfRangeFailsWithTheWorkstationAndTheField)
{
    // An empty field text means the record must load; otherwise the error message must contain
    // that text.
    struct Case {
        const char *what;
        std::function<void(TKP &)> set;
        const char *field;  // empty: loads
    } cases[] = {
        {"defaults of a new workstation", [](TKP &) {}, ""},
        {"shift 1 h", [](TKP &k) { k.BazaH = 1; }, ""},
        {"shift 24 h", [](TKP &k) { k.BazaH = 24; }, ""},
        {"one shift", [](TKP &k) { k.IleZmian = 1; }, ""},
        {"methods 2", [](TKP &k) { k.KSTOP.mode = 2; k.KBR.mode = 2; }, ""},
        {"cycle 0", [](TKP &k) { k.KSTOP.cc = 0; }, ""},
        {"shift 0 h", [](TKP &k) { k.BazaH = 0; }, "długość zmiany (BazaH) = 0 h, dozwolone 1–24 h"},
        {"shift 25 h", [](TKP &k) { k.BazaH = 25; }, "długość zmiany (BazaH) = 25 h"},
        {"no shifts", [](TKP &k) { k.IleZmian = 0; }, "liczba zmian (IleZmian) = 0, dozwolone 1–3"},
        {"four shifts", [](TKP &k) { k.IleZmian = 4; }, "liczba zmian (IleZmian) = 4"},
        {"working time 3", [](TKP &k) { k.KSTOP.mode = 3; }, "czasu pracy (KSTOP.mode) = 3, dozwolone 0–2"},
        {"defects 255", [](TKP &k) { k.KBR.mode = 255; }, "braków (KBR.mode) = 255, dozwolone 0–2"},
        {"cycle NaN", [](TKP &k) { k.KSTOP.cc = std::numeric_limits<float>::quiet_NaN(); }, "czas cyklu (KSTOP.cc) = nan"},
        {"cycle inf", [](TKP &k) { k.KSTOP.cc = std::numeric_limits<float>::infinity(); }, "czas cyklu (KSTOP.cc) = inf"},
        {"cycle < 0", [](TKP &k) { k.KSTOP.cc = -2.5f; }, "czas cyklu (KSTOP.cc) = -2.5"},
    };
    // One object serves every case, so a refused load must leave the configuration from the last
    // accepted case in place.
    TKK loaded;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TKK kk;
        kk.reset();
        c.set(kk.K);
        // The workstation's name contains '<' and '>', and the expected message carries it exactly
        // as stored.
        const int id = testdb::Scalar(*db, "insert into stanowiska (nazwa, karta) values ('Prasa <P-1>', :k) returning id",
                                      {kk.K.ToBytes()})
                           .toInt();
        // RangeErrors must report nothing exactly for the cases that load.
        EXPECT_EQ(tkp::RangeErrors(kk.K).isEmpty(), *c.field == 0);
        if (*c.field == 0) {
            EXPECT_TRUE(loaded.LoadFromDB(id, *db));
            EXPECT_EQ(loaded.K, kk.K);
            continue;
        }
        const QByteArray was = loaded.K.ToBytes();
        try {
            loaded.LoadFromDB(id, *db);
            // Reaching this line means no exception was thrown, which fails the case.
            ADD_FAILURE() << "loaded";
        } catch (const ETKPError &e) {
            EXPECT_TRUE(e.Message.contains(QStringLiteral("stanowiska %1 (Prasa <P-1>)").arg(id))) << e.Message.toStdString();
            EXPECT_TRUE(e.Message.contains(QString::fromUtf8(c.field))) << e.Message.toStdString();
        }
        EXPECT_EQ(loaded.K.ToBytes(), was);  // the configuration in memory stays
        EXPECT_FALSE(tr->InTransaction());
    }
}

// Values below a range are raised to its lower bound and values above it lowered to the upper
// bound; a NaN or negative cycle becomes 0. Each faulty field gives one RangeErrors entry.
TEST(TKP, ClampBringsEveryFieldIntoItsRange)
{
    TKP k;
    k.BazaH = 0;
    k.IleZmian = 9;
    k.KSTOP.mode = 7;
    k.KBR.mode = 3;
    k.KSTOP.cc = std::numeric_limits<float>::quiet_NaN();
    EXPECT_EQ(tkp::RangeErrors(k).size(), 5);
    tkp::ClampRanges(k);
    EXPECT_TRUE(tkp::RangeErrors(k).isEmpty());
    EXPECT_EQ(k.BazaH, 1);
    // IleZmian 9 is lowered to 3, the upper end of 1–3.
    EXPECT_EQ(k.IleZmian, 3);
    EXPECT_EQ(k.KSTOP.mode, 2);
    EXPECT_EQ(k.KBR.mode, 2);
    EXPECT_EQ(k.KSTOP.cc, 0.0f);
    k.BazaH = 200;
    k.KSTOP.cc = -1;
    tkp::ClampRanges(k);
    EXPECT_EQ(k.BazaH, 24);
    EXPECT_EQ(k.KSTOP.cc, 0.0f);
    k.KSTOP.cc = 12.5f;  // in range: untouched
    tkp::ClampRanges(k);
    EXPECT_EQ(k.KSTOP.cc, 12.5f);
}

// reset rewrites only some fields, such as shift settings, the first stop reason and the stop-time
// flags. Other fields, for example krotnosc and the criteria, keep their loaded values.
TEST(TKK, ResetSetsTheNewWorkstationDefaultsOnly)
{
    TKK kk;
    kk.K.FromBytes(patternRecord());
    const TKP before = kk.K;
    kk.reset();
    EXPECT_EQ(kk.K.BazaH, 8);
    EXPECT_EQ(kk.K.IleZmian, 3);
    EXPECT_EQ(kk.K.KSTOP.ppostoju[1].nazwa, QStringLiteral("Brak zleceń"));
    EXPECT_EQ(kk.K.KSTOP.ppostoju[1].klasa, 1);
    // Only the first stop reason is set after reset, so one row is in use.
    EXPECT_EQ(kk.GetOeeLength(), 1);
    EXPECT_EQ(kk.K.KSTOP.ppostoju[20].nazwa, QString());
    EXPECT_EQ(kk.K.KSTOP.mode, 0);
    EXPECT_TRUE(kk.K.KSTOP.dodaj_ev);
    EXPECT_FALSE(kk.K.KSTOP.staly_cc);
    EXPECT_EQ(kk.K.KSTOP.cc, 1.0f);
    EXPECT_EQ(kk.GetBRLenght(), 0);
    EXPECT_EQ(kk.GetSOLength(), 0);
    EXPECT_EQ(kk.GetTPMLength(), 0);
    // Not reset: kept from the record in memory.
    EXPECT_EQ(kk.K.KSTOP.krotnosc, before.KSTOP.krotnosc);
    EXPECT_EQ(kk.K.KSTOP.user_cc, before.KSTOP.user_cc);
    EXPECT_EQ(kk.K.KBR.bnpn, before.KBR.bnpn);
    EXPECT_EQ(kk.K.KSO.kryteria[1], before.KSO.kryteria[1]);
    EXPECT_EQ(kk.K.TPM.g1name, before.TPM.g1name);
}

// A stop row counts only while both its name is non-empty and its class is non-zero; counting ends
// at the first row that fails either test.
TEST(TKK, RowsInUseStopAtTheFirstGap)
{
    struct Stop { const char *name; int klasa; };
    struct Case {
        const char *what;
        std::vector<Stop> stops;
        int expected;
    };
    const std::vector<Case> cases = {
        {"classes 1, 0, 2", {{"A", 1}, {"B", 0}, {"C", 2}}, 1},
        {"name with class 0 ends", {{"A", 3}, {"B", 5}, {"C", 0}, {"D", 1}}, 2},
        {"class with empty name ends", {{"A", 6}, {"", 2}, {"C", 1}}, 1},
        {"first empty", {{"", 1}, {"B", 1}}, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TKK kk;
        for (size_t i = 0; i < c.stops.size(); ++i)
            kk.K.KSTOP.ppostoju[int(i) + 1] = {QString::fromUtf8(c.stops[i].name), std::uint8_t(c.stops[i].klasa)};
        EXPECT_EQ(kk.GetOeeLength(), c.expected);
        // KSTOP.not_use has no effect on the stop-row count.
        kk.K.KSTOP.not_use = true;  // not looked at
        EXPECT_EQ(kk.GetOeeLength(), c.expected);
    }

    TKK kk;
    for (int i = 1; i <= 20; ++i)
        kk.K.KSTOP.ppostoju[i] = {QStringLiteral("P"), 2};
    EXPECT_EQ(kk.GetOeeLength(), 20);

    for (int i = 1; i <= 10; ++i)
        kk.K.KBR.kb[i] = QStringLiteral("B");
    EXPECT_EQ(kk.GetBRLenght(), 10);
    // With KBR.mode set to 1 no defect rows are counted; with mode 0, clearing row 4 ends the
    // count at 3.
    kk.K.KBR.mode = 1;
    EXPECT_EQ(kk.GetBRLenght(), 0);
    kk.K.KBR.mode = 0;
    kk.K.KBR.kb[4].clear();
    EXPECT_EQ(kk.GetBRLenght(), 3);

    kk.K.KSO.names[1] = QStringLiteral("S1");
    kk.K.KSO.names[2] = QStringLiteral("S2");
    kk.K.KSO.names[4] = QStringLiteral("S4");
    // Row 3 is empty, so S4 is never reached and the count is 2.
    EXPECT_EQ(kk.GetSOLength(), 2);
    kk.K.KSO.not_use = true;
    EXPECT_EQ(kk.GetSOLength(), 0);

    // Check list: a row counts when either group names it.
    kk.K.TPM.names[2][4] = QStringLiteral("tylko grupa 2");
    EXPECT_EQ(kk.GetTPMLength(), 0);  // rows 1-3 empty in both groups
    kk.K.TPM.names[1][1] = QStringLiteral("a");
    kk.K.TPM.names[2][2] = QStringLiteral("b");
    kk.K.TPM.names[1][3] = QStringLiteral("c");
    EXPECT_EQ(kk.GetTPMLength(), 4);
    kk.K.TPM.not_use = true;
    EXPECT_EQ(kk.GetTPMLength(), 0);
}

TEST(TKK, CzasCykli)
{
    struct Case {
        const char *what;
        int mode;
        bool user_cc, user_k;
        float cc;
        int krotnosc;
        int q, k0;
        float c0;
        int expected;
    };
    // The time is the quantity divided by the multiplicity, rounded half to even, times the cycle.
    // For example, 5 / 2 = 2.5 rounds to 2, times 10 gives 20; 7 / 2 = 3.5 rounds to 4, giving 40.
    // With user_cc and user_k, c0 and k0 replace cc and krotnosc: 9 / 3 = 3, times 1.5 = 4.5,
    // which rounds to 4. A multiplicity of 0 counts as 1. Modes 1 and 2 give 0, and a product
    // above INT_MAX gives INT_MAX.
    const Case cases[] = {
        {"no quantity", 0, false, false, 10, 2, 0, 0, 0, 0},
        {"2.5 cycles round to 2", 0, false, false, 10, 2, 5, 9, 99, 20},
        {"3.5 cycles round to 4", 0, false, false, 10, 2, 7, 9, 99, 40},
        {"multiplicity 0 divides by 1", 0, false, false, 3, 0, 7, 5, 0, 21},
        {"operator's values", 0, true, true, 10, 2, 9, 3, 1.5f, 4},
        {"operator's multiplicity 0", 0, false, true, 2, 5, 4, 0, 0, 8},
        {"time half rounds to even", 0, true, false, 0, 1, 5, 0, 0.5f, 2},
        {"mode 1", 1, false, false, 10, 2, 500, 2, 1, 0},
        {"mode 2", 2, true, true, 10, 2, 500, 2, 1, 0},
        // Boxes within their ranges whose product is beyond an int: the
        // largest time, never a wrapped negative one.
        {"1,000,000 x 200,000 s", 0, true, true, 0, 1, 1000000, 1, 200000, INT_MAX},
        {"largest boxes", 0, true, true, 0, 1, 99999999, 1, 9999999.99f, INT_MAX},
        {"a configured cycle of 1e30 s", 0, false, false, 1e30f, 1, 5, 1, 0, INT_MAX},
        {"just below the limit", 0, true, true, 0, 1, 2147483, 1, 1000, 2147483000},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TKK kk;
        kk.K.KSTOP.mode = std::uint8_t(c.mode);
        kk.K.KSTOP.user_cc = c.user_cc;
        kk.K.KSTOP.user_k = c.user_k;
        kk.K.KSTOP.cc = c.cc;
        kk.K.KSTOP.krotnosc = c.krotnosc;
        EXPECT_EQ(kk.CzasCykli(c.q, c.k0, c.c0), c.expected);
    }
}

TEST(TKK, CzasCykliLegenda)
{
    TKK kk;
    kk.K.KSTOP.cc = 2.5f;
    // Thousands are separated by spaces and the cycle shown is cc unless user_cc is set. With
    // user_cc, c0 is shown to two decimals (0.125 as 0.13) and "[U]" is added.
    EXPECT_EQ(kk.CzasCykliLegenda(12500, 3, 7.0f), QStringLiteral("12 500 x 2.5sec."));
    kk.K.KSTOP.user_cc = true;
    EXPECT_EQ(kk.CzasCykliLegenda(1234567, 3, 0.125f), QStringLiteral("1 234 567 x 0.13sec. [U]"));
    EXPECT_EQ(kk.CzasCykliLegenda(0, 0, 3.0f), QStringLiteral("0 x 3sec. [U]"));
}

// Known codes give fixed texts, wrapped in a font colour when asked. Codes outside the known set
// give an empty string, and KategoriaColor gives white for them.
TEST(TKK, NamesAndColours)
{
    const struct {
        QString got, expected;
    } cases[] = {
        {TKK::GetStanName(0, false), QStringLiteral("realizowana")},
        {TKK::GetStanName(1, true), QStringLiteral("<font color=\"clgreen\">gotowa</font>")},
        {TKK::GetStanName(0, true), QStringLiteral("<font color=\"red\">realizowana</font>")},
        {TKK::GetStanName(2, true), QString()},
        {TKK::GetStatusName(0, true), QStringLiteral("<font color=\"black\">niesprawdzona</font>")},
        {TKK::GetStatusName(1, false), QStringLiteral("zatwierdzona")},
        {TKK::GetStatusName(1, true), QStringLiteral("<font color=\"green\">zatwierdzona</font>")},
        {TKK::GetStatusName(2, true), QStringLiteral("<font color=\"red\">niepewna</font>")},
        {TKK::GetStatusName(3, false), QStringLiteral("anulowana")},
        {TKK::GetStatusName(4, false), QString()},
        {TKK::GetStatusName(4, true), QString()},
        {TKK::GetStatusName(256, false), QString()},
        {TKK::KatByName(0), QString()},
        {TKK::KatByName(1), QStringLiteral("POSTÓJ PLANOWANY")},
        {TKK::KatByName(6), QStringLiteral("Mikro Postoje")},
        {TKK::KatByName(7), QString()},
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.got, c.expected);
    EXPECT_EQ(TKK::KategoriaColor(0), RGBColor(255, 255, 255));
    EXPECT_EQ(TKK::KategoriaColor(2), RGBColor(0xB3, 0xCE, 0xC4));
    EXPECT_EQ(TKK::KategoriaColor(5), RGBColor(0xFF, 0x80, 0x80));
    EXPECT_EQ(TKK::KategoriaColor(7), RGBColor(255, 255, 255));
}

TEST(TDatowanie, Texts)
{
    TDatowanie dt;
    dt.zmiana = 2;
    // DateToRMD sets the year, month and day and leaves zmiana as it was.
    dt.DateToRMD(QDate(2024, 3, 5));  // a Tuesday
    EXPECT_EQ(dt.rok, 2024);
    EXPECT_EQ(dt.zmiana, 2);
    // The plain text has "Dzień :" with the space before the colon; the HTML form does not.
    EXPECT_EQ(dt.asString(), QStringLiteral("Rok: 2024   Miesiąc: 3   Dzień :5   Zmiana: 2"));
    EXPECT_EQ(dt.asHTMLString(),
              QStringLiteral("Rok: <b>2024</b>   Miesiąc: <b>3</b>   Dzień: <b>5</b>   Zmiana: <b>2</b>"));
    // The long form names the month and the weekday; 5 March 2024 is a Tuesday.
    EXPECT_EQ(dt.asHTMLStringLong(), QStringLiteral("<b>2024  <b>Marzec</b> <b>5</b> (Wtorek)   Zmiana: <b>2</b>"));
    const TKK kk;
    // A new TKK's date fields are all zero.
    EXPECT_EQ(kk.DT.asString(), QStringLiteral("Rok: 0   Miesiąc: 0   Dzień :0   Zmiana: 0"));
}

}  // namespace
