#pragma once
// Inside the database layer: the client interface, its status, the
// attachment with its read transaction and its prepared statements, and the
// message layouts values are read from and written to.
#include "services/db/fibdb.h"

#include <firebird/Interface.h>

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QVector>

#include <functional>
#include <memory>
#include <vector>

namespace fibcore {

Firebird::IMaster *Master();
Firebird::IUtil *Util();
Firebird::IProvider *Provider();

// The error of a failed call, with its kind and codes.
EFibError ErrorFrom(const Firebird::IStatus *status, const QString &context = QString());

// Attaches (or creates) through `fn`: the client library takes over SIGINT
// and SIGTERM at the first attachment of the process; the handlers the
// program had are put back, so the program decides how it ends.
Firebird::IAttachment *KeepingSignals(const std::function<Firebird::IAttachment *()> &fn);
// The same for any first call into the engine (a service manager): `fn`
// returns whether it connected.
bool KeepingSignalsDo(const std::function<bool()> &fn);

// Attachments whose running statements an end request may cancel (from
// another thread). Registered while open.
void RegisterAttachment(Firebird::IAttachment *att);
void UnregisterAttachment(Firebird::IAttachment *att);

// The status of one call (or a few in a row).
class Status {
public:
    Status() : m_raw(Master()->getStatus()), m_w(m_raw) {}
    ~Status() { m_raw->dispose(); }
    Status(const Status &) = delete;
    Status &operator=(const Status &) = delete;

    Firebird::CheckStatusWrapper *operator&() { return &m_w; }
    bool failed() const { return (m_w.getState() & Firebird::IStatus::STATE_ERRORS) != 0; }
    void check(const QString &context = QString()) const
    {
        if (failed())
            throw ErrorFrom(&m_w, context);
    }
    void clear() { m_w.init(); }
    EFibError error() const { return ErrorFrom(&m_w); }

private:
    Firebird::IStatus *m_raw;
    Firebird::CheckStatusWrapper m_w;
};

// A parameter block built with the client's builder.
class Xpb {
public:
    explicit Xpb(unsigned kind);
    ~Xpb();
    Xpb(const Xpb &) = delete;
    Xpb &operator=(const Xpb &) = delete;
    void tag(unsigned char t);
    void integer(unsigned char t, int v);
    void string(unsigned char t, const QByteArray &v);
    unsigned length();
    const unsigned char *buffer();

private:
    Status m_st;
    Firebird::IXpbBuilder *m_b;
};

// One field of a message.
struct Field {
    unsigned type = 0;  // SQL_… without the null bit
    int subType = 0;
    int scale = 0;
    unsigned length = 0;
    unsigned charSet = 0;
    unsigned offset = 0;
    unsigned nullOffset = 0;
    QString name;  // the alias, as the server gives it
};

// A message: its metadata, its fields and its length.
struct Layout {
    Firebird::IMessageMetadata *meta = nullptr;
    QVector<Field> fields;
    unsigned length = 0;

    Layout() = default;
    ~Layout();
    Layout(const Layout &) = delete;
    Layout &operator=(const Layout &) = delete;
    // Takes over `m` (a reference already held).
    void read(Firebird::IMessageMetadata *m);
};

// A statement prepared on an attachment. Used by one query at a time.
struct Prepared {
    QString text;       // as the caller wrote it
    Firebird::IStatement *stmt = nullptr;
    unsigned type = 0;  // isc_info_sql_stmt_…
    bool hasCursor = false;
    Layout in;
    Layout out;
    QVector<QString> paramNames;  // per "?" of the prepared text, upper case; empty for a plain "?"
    QVector<int> paramPositions;  // the plain "?" number of each position, or -1
    QHash<QString, int> columns;  // upper-case alias → first column with it
    bool busy = false;
    quint64 lastUse = 0;

    ~Prepared();
    void free();
};

// One attachment: what a TFibDatabase holds while connected. Transactions
// and queries keep it alive, never the database component itself.
struct Attachment {
    Firebird::IAttachment *att = nullptr;
    TFibDatabase *owner = nullptr;  // cleared when the component goes
    QList<TFibTransaction *> running;
    Firebird::ITransaction *readTr = nullptr;
    std::vector<std::shared_ptr<Prepared>> statements;
    quint64 uses = 0;

    ~Attachment();
    bool alive() const { return att != nullptr; }
    // The read-only, read-committed transaction that every read shares; it
    // never holds back other stations' garbage and costs no start per read.
    Firebird::ITransaction *readTransaction();
    void dropReadTransaction();
    // A statement for `text`, prepared in `tra` unless an idle one exists.
    std::shared_ptr<Prepared> checkout(Firebird::ITransaction *tra, const QString &text);
    void checkin(const std::shared_ptr<Prepared> &p);
    void releaseIdle();
    // Rolls back what runs, frees the statements and detaches.
    void close();
    void raise(const EFibError &e);  // through the component's error filter when it still exists
};

// Values between QVariant and a message buffer.
QVariant ReadValue(const Field &f, const unsigned char *msg);
// Writes `v` into field `f` of `msg`; BLOBs are created in `tra`.
void WriteValue(const Field &f, unsigned char *msg, const QVariant &v, Firebird::IAttachment *att,
                Firebird::ITransaction *tra);
// Bytes a parameter value takes as text (at most; enough to size a message).
qsizetype TextSize(const QVariant &v);
// A BLOB's value: the text of a text BLOB, the bytes of any other.
QVariant BlobValue(const Field &f, const QByteArray &bytes);
QByteArray ReadBlob(Firebird::IAttachment *att, Firebird::ITransaction *tra, const unsigned char *quad);

// The text as prepared: named parameters become "?", their names in order.
struct ParsedSql {
    QByteArray text;
    QVector<QString> names;  // upper case; empty for a plain "?"
    QVector<int> positions;  // the plain "?" number, or -1
};
ParsedSql ParseSql(const QString &sql);

}  // namespace fibcore
