/*
 * Wraps the Firebird client's interface API for the rest of the database layer. It provides
 * process-wide master, utility and provider objects, turns status vectors into EFibError, builds
 * parameter buffers and converts between message buffers and QVariant values. An Attachment owns
 * one server attachment with a shared read transaction and a cache of prepared statements, handed
 * out by checkout and returned by checkin. Layout describes a statement's input or output message,
 * which ReadValue and WriteValue read and fill, and ParseSql turns ":name" parameters into "?"
 * before preparing. A mutex-guarded registry of attachments and a counter of connects under way
 * let other threads cancel statements or see an attach in progress.
 */
#include "services/db/fibcore.h"

#include "services/utils/win1250.h"

#include <QDateTime>

#include <cmath>
#include <cstring>
#include <atomic>
#include <mutex>
#include <set>

#include <clocale>

#include <langinfo.h>
#include <signal.h>

using namespace Firebird;

namespace fibcore {

namespace {

// Idle statements kept per attachment beyond those in use.
constexpr size_t kIdleStatements = 96;
// Blobs are read and written in pieces of at most 32 KiB.
constexpr unsigned kSegment = 32 * 1024;
// Character set id whose text is kept as raw bytes instead of being decoded from WIN1250.
constexpr int kCharsetOctets = 1;
// Days from 1858-11-17 (the server's day 0) as a Julian day number.
constexpr qint64 kJulianOfDayZero = 2400001;

// Engine codes decide first and then the SQL code; the message text is consulted only for SQL code
// -902. Example: no matching engine code and SQL code -803 give UniqueViolation.
TFibErrorKind kindOf(int sqlCode, qint64 gds, const QString &text)
{
    switch (gds) {
    case isc_foreign_key:
        return TFibErrorKind::ForeignKey;
    case isc_unique_key_violation:
    case isc_no_dup:
        return TFibErrorKind::UniqueViolation;
    case isc_check_constraint:
        return TFibErrorKind::Check;
    case isc_no_priv:
        return TFibErrorKind::Security;
    case isc_except:
        return TFibErrorKind::Exception;
    case isc_network_error:
    case isc_net_read_err:
    case isc_net_write_err:
    case isc_lost_db_connection:
    case isc_conn_lost:
    case isc_shutdown:
    case isc_att_shutdown:
        return TFibErrorKind::LostConnection;
    default:
        break;
    }
    switch (sqlCode) {
    case -530:
        return TFibErrorKind::ForeignKey;
    case -803:
        return TFibErrorKind::UniqueViolation;
    case -297:
        return TFibErrorKind::Check;
    case -551:
        return TFibErrorKind::Security;
    case -836:
        return TFibErrorKind::Exception;
    default:
        break;
    }
    const QString t = text.toLower();
    if (sqlCode == -902 && (t.contains(QLatin1String("connection")) || t.contains(QLatin1String("network"))
                            || t.contains(QLatin1String("shutdown"))))
        return TFibErrorKind::LostConnection;
    return TFibErrorKind::Other;
}

template <typename T>
T load(const unsigned char *p)
{
    T v;
    // memcpy reads a value at any alignment inside the message buffer.
    std::memcpy(&v, p, sizeof v);
    return v;
}

template <typename T>
void store(unsigned char *p, T v)
{
    std::memcpy(p, &v, sizeof v);
}

double scaled(qint64 v, int scale)
{
    // Example: 12345 with scale -2 gives 123.45.
    return scale == 0 ? double(v) : double(v) * std::pow(10.0, scale);
}

qint64 unscaled(const QVariant &v, int scale)
{
    // Example: 123.45 with scale -2 becomes llround(12345.0), which is 12345; with scale 0 a
    // floating value is rounded, so 2.6 gives 3 and not 2.
    if (scale == 0) {
        if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float)
            return qint64(std::llround(v.toDouble()));
        return v.toLongLong();
    }
    return qint64(std::llround(v.toDouble() * std::pow(10.0, -scale)));
}

QDate dateOf(ISC_DATE d)
{
    // Example: server day 1 becomes Julian day 2400002, which is 1858-11-18.
    return QDate::fromJulianDay(qint64(d) + kJulianOfDayZero);
}

QTime timeOf(ISC_TIME t)
{
    // Server times count tenths of milliseconds: 36000000 becomes 3600000 ms, which is 01:00:00.
    return QTime::fromMSecsSinceStartOfDay(int(t / 10));
}

ISC_DATE iscDate(const QDate &d)
{
    return ISC_DATE(d.toJulianDay() - kJulianOfDayZero);
}

ISC_TIME iscTime(const QTime &t)
{
    // Precision below a millisecond is lost in both directions, so times round-trip only to whole
    // milliseconds.
    return ISC_TIME(t.msecsSinceStartOfDay()) * 10;
}

// Gives the type for a null value, so a null column still reports what it would hold.
QMetaType::Type metaTypeOf(const Field &f)
{
    switch (f.type) {
    case SQL_VARYING:
    case SQL_TEXT:
        // Text in the raw-byte character set becomes QByteArray and other text QString; scaled
        // integers become Double.
        return f.charSet == kCharsetOctets ? QMetaType::QByteArray : QMetaType::QString;
    case SQL_SHORT:
    case SQL_LONG:
        return f.scale ? QMetaType::Double : QMetaType::Int;
    case SQL_INT64:
        return f.scale ? QMetaType::Double : QMetaType::LongLong;
    case SQL_FLOAT:
    case SQL_DOUBLE:
    case SQL_D_FLOAT:
        return QMetaType::Double;
    case SQL_TIMESTAMP:
        return QMetaType::QDateTime;
    case SQL_TYPE_DATE:
        return QMetaType::QDate;
    case SQL_TYPE_TIME:
        return QMetaType::QTime;
    case SQL_BLOB:
        return QMetaType::QByteArray;
    case SQL_BOOLEAN:
        return QMetaType::Bool;
    default:
        return QMetaType::UnknownType;
    }
}

QByteArray textBytes(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::QByteArray:
        return v.toByteArray();
    case QMetaType::Bool:
        // Booleans go as "1" or "0", and dates and timestamps as ISO-style text; anything else
        // goes through its string form to WIN1250.
        return v.toBool() ? QByteArrayLiteral("1") : QByteArrayLiteral("0");
    case QMetaType::QDate:
        return v.toDate().toString(Qt::ISODate).toLatin1();
    case QMetaType::QDateTime:
        return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")).toLatin1();
    default:
        return ToWin1250(v.toString());
    }
}

}  // namespace

namespace {

// File names are UTF-8 (Qt writes them so, and the database names are given
// as UTF-8): the client converts a name from UTF-8 to the character set of
// the program's locale, which under the plain C locale cannot hold "ł". The
// character type of a locale without UTF-8 becomes C.UTF-8 before the
// client starts.
void utf8Names()
{
    const char *codeset = nl_langinfo(CODESET);
    if (codeset && (qstricmp(codeset, "UTF-8") == 0 || qstricmp(codeset, "UTF8") == 0))
        return;
    for (const char *name : {"C.UTF-8", "C.utf8", "en_US.UTF-8"})
        if (setlocale(LC_CTYPE, name))
            return;
}

}  // namespace

IMaster *Master()
{
    // The locale change happens once, before fb_get_master_interface first loads the client; Util
    // and Provider go through Master, so the change precedes them as well.
    static IMaster *m = [] {
        utf8Names();
        return fb_get_master_interface();
    }();
    return m;
}

IUtil *Util()
{
    static IUtil *u = Master()->getUtilInterface();
    return u;
}

IProvider *Provider()
{
    static IProvider *p = Master()->getDispatcher();
    return p;
}

namespace {

std::mutex &registryMutex()
{
    static std::mutex m;
    return m;
}

// Attachments currently open, guarded by registryMutex, so that another thread can cancel their
// statements.
std::set<IAttachment *> &registry()
{
    static std::set<IAttachment *> r;
    return r;
}

}  // namespace

namespace {
// Number of attach or create calls under way, read by FibConnectsInProgress.
std::atomic<int> g_connecting{0};

struct Connecting {
    Connecting() { ++g_connecting; }
    ~Connecting() { --g_connecting; }
};
}  // namespace

// The first successful call saves the SIGINT, SIGTERM and SIGHUP handlers before fn and puts them
// back afterwards, so handlers the client installs while connecting do not replace the program's;
// later calls run fn directly. After a failed call nothing is restored, and the next call saves
// and restores again.
bool KeepingSignalsDo(const std::function<bool()> &fn)
{
    // The counter covers the whole call, including the direct path taken once kept is set.
    const Connecting connecting;
    static bool kept = false;
    if (kept)
        return fn();
    constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};
    struct sigaction before[std::size(kSignals)];
    for (size_t i = 0; i < std::size(kSignals); ++i)
        sigaction(kSignals[i], nullptr, &before[i]);
    const bool ok = fn();
    if (ok) {
        for (size_t i = 0; i < std::size(kSignals); ++i)
            sigaction(kSignals[i], &before[i], nullptr);
        kept = true;
    }
    return ok;
}

IAttachment *KeepingSignals(const std::function<IAttachment *()> &fn)
{
    IAttachment *att = nullptr;
    KeepingSignalsDo([&] {
        att = fn();
        // A null attachment counts as failure, so the handlers are restored only after a real
        // connection.
        return att != nullptr;
    });
    return att;
}

void RegisterAttachment(IAttachment *att)
{
    std::lock_guard<std::mutex> lock(registryMutex());
    registry().insert(att);
}

void UnregisterAttachment(IAttachment *att)
{
    std::lock_guard<std::mutex> lock(registryMutex());
    registry().erase(att);
}

}  // namespace fibcore

int FibConnectsInProgress()
{
    return fibcore::g_connecting;
}

void FibCancelRunningStatements()
{
    using namespace fibcore;
    // Holding the mutex keeps attachments from being unregistered while they are being cancelled.
    std::lock_guard<std::mutex> lock(registryMutex());
    for (IAttachment *att : registry()) {
        Status st;
        att->cancelOperation(&st, fb_cancel_raise);  // nothing running: an error to ignore
    }
}

#if defined(__SANITIZE_ADDRESS__)
#define ORBANTA_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ORBANTA_ADDRESS_SANITIZER 1
#endif
#endif

#ifdef ORBANTA_ADDRESS_SANITIZER
// Builds with the address sanitizer: its defaults for every program of the
// project. The runtime's watch on dynamic thread-local storage takes a block
// that happens to lie 16 bytes into a page for a layout glibc no longer has
// and reads a range from the words before it; the leak check at exit then
// scans that range and crashes ("Tracer caught signal 11"), ending the
// process with status 1 whatever it did. The blocks are heap blocks the
// check finds anyway, so the watch is off.
extern "C" const char *__asan_default_options()
{
    return "intercept_tls_get_addr=0";
}
#endif

void FibEndProcess()
{
    // Shuts the client library down, giving the application's stop as the reason.
    fb_shutdown(0, fb_shutrsn_app_stopped);
}

namespace fibcore {

EFibError ErrorFrom(const IStatus *status, const QString &context)
{
    const ISC_STATUS *vector = reinterpret_cast<const ISC_STATUS *>(status->getErrors());
    // The engine code is taken only when the vector starts with an engine-code argument; otherwise
    // it is 0, which matches no case in kindOf.
    const qint64 gds = (vector[0] == isc_arg_gds) ? qint64(vector[1]) : 0;
    const int sqlCode = int(isc_sqlcode(vector));
    QString msg;
    char buf[1024];
    const ISC_STATUS *p = vector;
    // fb_interpret moves p through the vector and yields one message per call; the messages are
    // joined with " - ".
    while (fb_interpret(buf, sizeof buf, &p)) {
        if (!msg.isEmpty())
            msg += QLatin1String(" - ");
        msg += QString::fromUtf8(buf);
    }
    if (msg.isEmpty())
        msg = QStringLiteral("Błąd bazy danych");
    const TFibErrorKind kind = kindOf(sqlCode, gds, msg);
    // A connection that worked and broke (the server stopped, the network
    // cut, the attachment ended) is said in the user's words first; the
    // engine's text follows for whoever looks into it. A connection that
    // could not be made is said by whoever tried to make it.
    if (kind == TFibErrorKind::LostConnection && gds != isc_network_error)
        msg = QStringLiteral("Połączenie z bazą danych zostało przerwane: serwer jest niedostępny albo zamknął "
                             "połączenie. (%1)")
                  .arg(msg);
    // A context such as "Open" puts "Open: " before the message.
    if (!context.isEmpty())
        msg = context + QLatin1String(": ") + msg;
    return EFibError(msg, kind, sqlCode, gds);
}

// ---------------------------------------------------------------------------

Xpb::Xpb(unsigned kind) : m_b(Util()->getXpbBuilder(&m_st, kind, nullptr, 0))
{
    // A failure to get a builder throws here, so every constructed Xpb has one.
    m_st.check();
}

Xpb::~Xpb()
{
    // dispose frees the builder together with its buffer, so a pointer from buffer() is valid only
    // while the Xpb lives.
    m_b->dispose();
}

void Xpb::tag(unsigned char t)
{
    // Each insert is checked at once, so a bad tag throws at the call that added it.
    m_b->insertTag(&m_st, t);
    m_st.check();
}

void Xpb::integer(unsigned char t, int v)
{
    m_b->insertInt(&m_st, t, v);
    m_st.check();
}

void Xpb::string(unsigned char t, const QByteArray &v)
{
    m_b->insertBytes(&m_st, t, v.constData(), unsigned(v.size()));
    m_st.check();
}

unsigned Xpb::length()
{
    // Unlike the inserts, length and buffer do not check the status.
    return m_b->getBufferLength(&m_st);
}

const unsigned char *Xpb::buffer()
{
    return m_b->getBuffer(&m_st);
}

// ---------------------------------------------------------------------------

Layout::~Layout()
{
    // The layout owns the metadata it was given and releases it here or when read replaces it.
    if (meta)
        meta->release();
}

void Layout::read(IMessageMetadata *m)
{
    if (meta)
        meta->release();
    meta = m;
    fields.clear();
    length = 0;
    // Null metadata leaves an empty layout of length 0.
    if (!m)
        return;
    Status st;
    const unsigned n = m->getCount(&st);
    fields.resize(int(n));
    for (unsigned i = 0; i < n; ++i) {
        Field &f = fields[int(i)];
        // The lowest type bit marks a nullable column; clearing it makes 449 and 448 both
        // SQL_VARYING.
        f.type = m->getType(&st, i) & ~1u;
        f.subType = m->getSubType(&st, i);
        f.scale = m->getScale(&st, i);
        f.length = m->getLength(&st, i);
        f.charSet = m->getCharSet(&st, i);
        f.offset = m->getOffset(&st, i);
        f.nullOffset = m->getNullOffset(&st, i);
        const char *alias = m->getAlias(&st, i);
        f.name = QString::fromUtf8(alias ? alias : "");
    }
    length = m->getMessageLength(&st);
    // Errors from the calls above collect in st and are checked once, here.
    st.check();
}

// ---------------------------------------------------------------------------

Prepared::~Prepared()
{
    free();
}

void Prepared::free()
{
    if (!stmt)
        return;
    Status st;
    // A successful free ends the statement object; release is needed only when free fails.
    stmt->free(&st);
    if (st.failed())
        stmt->release();
    stmt = nullptr;
}

// ---------------------------------------------------------------------------

Attachment::~Attachment()
{
    close();
}

// One lazily started read-only, read-committed, record-version, no-wait transaction is shared by
// reads until dropReadTransaction.
ITransaction *Attachment::readTransaction()
{
    if (readTr)
        return readTr;
    if (!att)
        throw EFibError(QStringLiteral("Baza danych nie jest połączona"), TFibErrorKind::LostConnection);
    Xpb tpb(IXpbBuilder::TPB);
    tpb.tag(isc_tpb_read);
    tpb.tag(isc_tpb_read_committed);
    tpb.tag(isc_tpb_rec_version);
    tpb.tag(isc_tpb_nowait);
    Status st;
    readTr = att->startTransaction(&st, tpb.length(), tpb.buffer());
    if (st.failed()) {
        // readTr is reset before throwing, so the next call tries to start a transaction again.
        readTr = nullptr;
        st.check();
    }
    return readTr;
}

void Attachment::dropReadTransaction()
{
    if (!readTr)
        return;
    Status st;
    // A commit is tried first, then a rollback, then release if both fail; readTr is cleared in
    // every case.
    readTr->commit(&st);
    if (st.failed()) {
        st.clear();
        readTr->rollback(&st);
        if (st.failed())
            readTr->release();
    }
    readTr = nullptr;
}

// A cached statement is reused only when it is idle, still prepared and has exactly the same text;
// uses serves as the clock for least-recently-used eviction.
std::shared_ptr<Prepared> Attachment::checkout(ITransaction *tra, const QString &text)
{
    if (!att)
        throw EFibError(QStringLiteral("Baza danych nie jest połączona"), TFibErrorKind::LostConnection);
    ++uses;
    for (const auto &p : statements) {
        if (!p->busy && p->stmt && p->text == text) {
            p->busy = true;
            p->lastUse = uses;
            return p;
        }
    }
    auto p = std::make_shared<Prepared>();
    p->text = text;
    // Preparation uses ParseSql's text, in which each ":name" has already become "?".
    const ParsedSql parsed = ParseSql(text);
    Status st;
    p->stmt = att->prepare(&st, tra, unsigned(parsed.text.size()), parsed.text.constData(), SQL_DIALECT_V6,
                           IStatement::PREPARE_PREFETCH_METADATA);
    if (st.failed()) {
        p->stmt = nullptr;
        st.check();
    }
    p->type = p->stmt->getType(&st);
    p->hasCursor = (p->stmt->getFlags(&st) & IStatement::FLAG_HAS_CURSOR) != 0;
    st.check();
    // A change of structure must not meet statements prepared on the old one.
    if (p->type == isc_info_sql_stmt_ddl)
        releaseIdle();

    // Texts are written as variable-length whatever the server would take,
    // so no value needs padding.
    IMessageMetadata *inMeta = p->stmt->getInputMetadata(&st);
    st.check();
    const unsigned nIn = inMeta->getCount(&st);
    // Fixed-length SQL_TEXT inputs are changed to SQL_VARYING, so WriteValue never meets a
    // fixed-length input.
    bool coerce = false;
    for (unsigned i = 0; i < nIn; ++i)
        coerce = coerce || (inMeta->getType(&st, i) & ~1u) == SQL_TEXT;
    if (coerce) {
        IMetadataBuilder *b = inMeta->getBuilder(&st);
        st.check();
        for (unsigned i = 0; i < nIn; ++i)
            if ((inMeta->getType(&st, i) & ~1u) == SQL_TEXT)
                b->setType(&st, i, SQL_VARYING);
        IMessageMetadata *coerced = b->getMetadata(&st);
        b->release();
        st.check();
        // The original metadata is released and the coerced one passed on; Layout::read takes
        // ownership of whichever it receives.
        inMeta->release();
        inMeta = coerced;
    }
    p->in.read(inMeta);
    p->out.read(p->stmt->getOutputMetadata(&st));
    st.check();
    // Names and positions from ParseSql are kept with the statement for binding by name or by
    // position.
    p->paramNames = parsed.names;
    p->paramPositions = parsed.positions;
    // Backwards, so that a name given twice finds its first column.
    for (int i = p->out.fields.size() - 1; i >= 0; --i)
        p->columns.insert(p->out.fields[i].name.toUpper(), i);

    p->busy = true;
    p->lastUse = uses;
    // DDL statements are handed out but never cached.
    if (p->type != isc_info_sql_stmt_ddl)
        statements.push_back(p);
    // Keep the cache small: the least recently used idle statements go.
    size_t idle = 0;
    for (const auto &s : statements)
        idle += s->busy ? 0 : 1;
    // Only idle statements count, and busy ones are never evicted. Example: with 97 idle, the idle
    // one with the smallest lastUse is freed and removed, leaving 96.
    while (idle > kIdleStatements) {
        auto oldest = statements.end();
        for (auto it = statements.begin(); it != statements.end(); ++it)
            if (!(*it)->busy && (oldest == statements.end() || (*it)->lastUse < (*oldest)->lastUse))
                oldest = it;
        (*oldest)->free();
        statements.erase(oldest);
        --idle;
    }
    return p;
}

// The statement becomes reusable; one whose interface has already been freed is removed from the
// cache instead.
void Attachment::checkin(const std::shared_ptr<Prepared> &p)
{
    p->busy = false;
    if (!p->stmt) {
        for (auto it = statements.begin(); it != statements.end(); ++it) {
            if (*it == p) {
                statements.erase(it);
                break;
            }
        }
    }
}

void Attachment::releaseIdle()
{
    // Busy statements are kept, so a statement checked out during a structure change stays in the
    // cache.
    for (auto it = statements.begin(); it != statements.end();) {
        if (!(*it)->busy) {
            (*it)->free();
            it = statements.erase(it);
        } else {
            ++it;
        }
    }
}

void Attachment::close()
{
    // The loop ends only because each Rollback takes its transaction out of running.
    while (!running.isEmpty())
        running.first()->Rollback();
    dropReadTransaction();
    for (const auto &p : statements)
        p->free();
    statements.clear();
    if (att) {
        // Unregistered before detaching, so FibCancelRunningStatements no longer reaches this
        // attachment.
        UnregisterAttachment(att);
        Status st;
        att->detach(&st);
        if (st.failed())
            att->release();
        att = nullptr;
    }
}

void Attachment::raise(const EFibError &e)
{
    // With an owner the error goes through its RaiseError; without one it is thrown.
    if (owner)
        owner->RaiseError(e);
    else
        throw e;
}

// ---------------------------------------------------------------------------

QVariant ReadValue(const Field &f, const unsigned char *msg)
{
    // A nonzero null indicator gives a null QVariant of the column's type.
    if (load<short>(msg + f.nullOffset) != 0)
        return QVariant(QMetaType(metaTypeOf(f)));
    const unsigned char *p = msg + f.offset;
    switch (f.type) {
    case SQL_VARYING: {
        // A varying value starts with a 2-byte length, followed by its bytes.
        const unsigned short len = load<unsigned short>(p);
        const char *data = reinterpret_cast<const char *>(p + 2);
        if (f.charSet == kCharsetOctets)
            return QByteArray(data, len);
        return FromWin1250(data, len);
    }
    case SQL_TEXT: {
        const char *data = reinterpret_cast<const char *>(p);
        if (f.charSet == kCharsetOctets)
            return QByteArray(data, qsizetype(f.length));
        // Fixed-length text is read at its full declared length.
        return FromWin1250(data, qsizetype(f.length));
    }
    case SQL_SHORT:
        return f.scale ? QVariant(scaled(load<short>(p), f.scale)) : QVariant(int(load<short>(p)));
    case SQL_LONG:
        return f.scale ? QVariant(scaled(load<ISC_LONG>(p), f.scale)) : QVariant(int(load<ISC_LONG>(p)));
    case SQL_INT64:
        return f.scale ? QVariant(scaled(load<ISC_INT64>(p), f.scale)) : QVariant(qlonglong(load<ISC_INT64>(p)));
    case SQL_FLOAT:
        return QVariant(double(load<float>(p)));
    case SQL_DOUBLE:
    case SQL_D_FLOAT:
        return QVariant(load<double>(p));
    case SQL_TIMESTAMP: {
        const ISC_TIMESTAMP ts = load<ISC_TIMESTAMP>(p);
        return QDateTime(dateOf(ts.timestamp_date), timeOf(ts.timestamp_time));
    }
    case SQL_TYPE_DATE:
        return dateOf(load<ISC_DATE>(p));
    case SQL_TYPE_TIME:
        return timeOf(load<ISC_TIME>(p));
    case SQL_BOOLEAN:
        // Any nonzero byte reads as true.
        return QVariant(*p != 0);
    default:
        return QVariant();
    }
}

// Strings count characters, byte arrays count bytes, and other values count the length of the text
// textBytes would send.
qsizetype TextSize(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::QByteArray:
        return v.toByteArray().size();
    case QMetaType::QString:
        return v.toString().size();
    default:
        return textBytes(v).size();
    }
}

QVariant BlobValue(const Field &f, const QByteArray &bytes)
{
    // Text blobs, subtype 1, are decoded from WIN1250; every other subtype stays as bytes.
    if (f.subType == 1)
        return FromWin1250(bytes);
    return bytes;
}

QByteArray ReadBlob(IAttachment *att, ITransaction *tra, const unsigned char *quad)
{
    ISC_QUAD id = load<ISC_QUAD>(quad);
    Status st;
    IBlob *blob = att->openBlob(&st, tra, &id, 0, nullptr);
    st.check();
    QByteArray out;
    char buf[kSegment];
    for (;;) {
        unsigned len = 0;
        const int r = blob->getSegment(&st, sizeof buf, buf, &len);
        // Full and partial segments are both appended; any other result ends the loop, and the
        // status then tells end of data from an error.
        if (r == IStatus::RESULT_OK || r == IStatus::RESULT_SEGMENT) {
            out.append(buf, qsizetype(len));
            continue;
        }
        break;
    }
    // On error the blob is released and the error rethrown; otherwise close ends the blob, with
    // release only if close fails.
    if (st.failed()) {
        const EFibError e = st.error();
        blob->release();
        throw e;
    }
    blob->close(&st);
    if (st.failed())
        blob->release();
    return out;
}

namespace {

// Example: 70000 bytes go as 32768, 32768 and 4464; empty bytes make an empty blob. The id is
// stored into the message only after close succeeds.
void writeBlob(unsigned char *p, const QByteArray &bytes, IAttachment *att, ITransaction *tra)
{
    ISC_QUAD id{};
    Status st;
    IBlob *blob = att->createBlob(&st, tra, &id, 0, nullptr);
    st.check();
    for (qsizetype at = 0; at < bytes.size(); at += kSegment) {
        const unsigned len = unsigned(std::min<qsizetype>(kSegment, bytes.size() - at));
        blob->putSegment(&st, len, bytes.constData() + at);
        // A failed segment cancels the blob, releasing it if even the cancel fails, and the
        // segment's error is the one thrown.
        if (st.failed()) {
            const EFibError e = st.error();
            st.clear();
            blob->cancel(&st);
            if (st.failed())
                blob->release();
            throw e;
        }
    }
    blob->close(&st);
    if (st.failed()) {
        const EFibError e = st.error();
        blob->release();
        throw e;
    }
    store(p, id);
}

}  // namespace

void WriteValue(const Field &f, unsigned char *msg, const QVariant &v, IAttachment *att, ITransaction *tra)
{
    // An invalid or null QVariant sets the indicator to -1 and leaves the value bytes unwritten.
    const bool isNull = !v.isValid() || v.isNull();
    store<short>(msg + f.nullOffset, isNull ? -1 : 0);
    if (isNull)
        return;
    unsigned char *p = msg + f.offset;
    switch (f.type) {
    case SQL_VARYING: {
        const QByteArray b = textBytes(v);
        // The layout was widened for a long value before this is called.
        const unsigned short len = static_cast<unsigned short>(std::min<qsizetype>(b.size(), f.length));
        store(p, len);
        std::memcpy(p + 2, b.constData(), len);
        break;
    }
    case SQL_SHORT:
        store(p, short(unscaled(v, f.scale)));
        break;
    case SQL_LONG:
        store(p, ISC_LONG(unscaled(v, f.scale)));
        break;
    case SQL_INT64:
        store(p, ISC_INT64(unscaled(v, f.scale)));
        break;
    case SQL_FLOAT:
        store(p, v.toFloat());
        break;
    case SQL_DOUBLE:
    case SQL_D_FLOAT:
        store(p, v.toDouble());
        break;
    case SQL_TIMESTAMP: {
        // A QDate is taken as midnight, and an invalid value becomes 1899-12-30 00:00 instead of
        // raising an error.
        QDateTime dt = v.typeId() == QMetaType::QDate ? QDateTime(v.toDate(), QTime(0, 0)) : v.toDateTime();
        if (!dt.isValid())
            dt = QDateTime(QDate(1899, 12, 30), QTime(0, 0));
        ISC_TIMESTAMP ts;
        ts.timestamp_date = iscDate(dt.date());
        ts.timestamp_time = iscTime(dt.time());
        store(p, ts);
        break;
    }
    case SQL_TYPE_DATE: {
        const QDate d = v.typeId() == QMetaType::QDateTime ? v.toDateTime().date() : v.toDate();
        // An invalid date is written as 1899-12-30, as for timestamps.
        store(p, iscDate(d.isValid() ? d : QDate(1899, 12, 30)));
        break;
    }
    case SQL_TYPE_TIME: {
        const QTime t = v.typeId() == QMetaType::QDateTime ? v.toDateTime().time() : v.toTime();
        store(p, iscTime(t.isValid() ? t : QTime(0, 0)));
        break;
    }
    case SQL_BLOB:
        // Byte arrays are written as they are; every other value is written as WIN1250 text.
        writeBlob(p, v.typeId() == QMetaType::QByteArray ? v.toByteArray() : ToWin1250(v.toString()), att, tra);
        break;
    case SQL_BOOLEAN:
        *p = v.toBool() ? 1 : 0;
        break;
    default:
        // A parameter the server could not type ("? is null"): only its null flag counts.
        break;
    }
}

// ---------------------------------------------------------------------------

namespace {

bool isWordChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$');
}

// Statements whose text may hold ":name" of their own (procedure bodies).
bool keepsColons(const QString &sql)
{
    // Only the first 16 characters are looked at, upper-cased, so "execute block" in lower case
    // matches too.
    static const char *const kWords[] = {"CREATE", "ALTER", "RECREATE", "DROP", "DECLARE", "EXECUTE BLOCK"};
    const QString head = sql.trimmed().left(16).toUpper();
    for (const char *w : kWords)
        if (head.startsWith(QLatin1String(w)))
            return true;
    return false;
}

}  // namespace

// Example: "select * from t where a = :id and b = ?" becomes "select * from t where a = ? and b =
// ?" with names ["ID", ""] and positions [-1, 0]; each "?" gets the next plain number, and each
// name gets -1.
ParsedSql ParseSql(const QString &sql)
{
    ParsedSql r;
    // Procedure bodies use ":name" for their own variables, so such statements are only converted
    // to WIN1250.
    if (keepsColons(sql)) {
        r.text = ToWin1250(sql);
        return r;
    }
    QString out;
    out.reserve(sql.size());
    int plain = 0;
    const qsizetype n = sql.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = sql.at(i);
        // Quoted text is copied unchanged, so ":x" or "?" inside a literal is never a parameter;
        // an unclosed quote copies to the end.
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            const qsizetype end = sql.indexOf(c, i + 1);
            const qsizetype stop = end < 0 ? n - 1 : end;
            out += sql.mid(i, stop - i + 1);
            i = stop;
            continue;
        }
        // Line and block comments are copied whole for the same reason; an unclosed one runs to
        // the end of the text.
        if (c == QLatin1Char('-') && i + 1 < n && sql.at(i + 1) == QLatin1Char('-')) {
            const qsizetype end = sql.indexOf(QLatin1Char('\n'), i);
            const qsizetype stop = end < 0 ? n - 1 : end;
            out += sql.mid(i, stop - i + 1);
            i = stop;
            continue;
        }
        if (c == QLatin1Char('/') && i + 1 < n && sql.at(i + 1) == QLatin1Char('*')) {
            const qsizetype end = sql.indexOf(QLatin1String("*/"), i + 2);
            const qsizetype stop = end < 0 ? n - 1 : end + 1;
            out += sql.mid(i, stop - i + 1);
            i = stop;
            continue;
        }
        if (c == QLatin1Char('?')) {
            r.names.append(QString());
            r.positions.append(plain++);
            out += c;
            continue;
        }
        // A colon right after a word character, as in "a:b", is not a parameter, and a name must
        // begin with a letter or underscore.
        if (c == QLatin1Char(':') && i + 1 < n && (sql.at(i + 1).isLetter() || sql.at(i + 1) == QLatin1Char('_'))
            && (i == 0 || !isWordChar(sql.at(i - 1)))) {
            qsizetype j = i + 1;
            while (j < n && isWordChar(sql.at(j)))
                ++j;
            r.names.append(sql.mid(i + 1, j - i - 1).toUpper());
            r.positions.append(-1);
            out += QLatin1Char('?');
            i = j - 1;
            continue;
        }
        out += c;
    }
    // The rewritten text, with names turned into "?", is sent as WIN1250 bytes.
    r.text = ToWin1250(out);
    return r;
}

}  // namespace fibcore
