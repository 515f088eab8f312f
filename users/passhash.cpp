#include "users/passhash.h"

#include "services/utils/win1250.h"

#include <sodium.h>

namespace {

// Argon2id with 19 MiB and two passes: a wrong password is checked against
// every active account, so one check has to stay in the tens of milliseconds.
constexpr unsigned long long kOpsLimit = 2;
constexpr size_t kMemLimit = 19u * 1024u * 1024u;

bool sodiumReady()
{
    static const bool ok = sodium_init() >= 0;
    return ok;
}

QByteArray normalised(const QString &password)
{
    return password.toUpper().toUtf8();
}

}  // namespace

namespace passhash {

QString Hash(const QString &password)
{
    if (!sodiumReady())
        return QString();
    const QByteArray p = normalised(password);
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(out, p.constData(), size_t(p.size()), kOpsLimit, kMemLimit) != 0)
        return QString();
    return QString::fromLatin1(out);
}

bool IsHash(const QString &stored)
{
    return stored.startsWith(QLatin1String(crypto_pwhash_argon2id_STRPREFIX))
           || stored.startsWith(QLatin1String(crypto_pwhash_argon2i_STRPREFIX));
}

bool Matches(const QString &stored, const QString &entry, bool *wasPlain)
{
    if (wasPlain)
        *wasPlain = false;
    if (stored.isEmpty() || entry.isEmpty())
        return false;
    if (IsHash(stored)) {
        if (!sodiumReady())
            return false;
        const QByteArray h = stored.toLatin1();
        const QByteArray p = normalised(entry);
        return crypto_pwhash_str_verify(h.constData(), p.constData(), size_t(p.size())) == 0;
    }
    // A plain-text value went through the database's character set, so the
    // entry is compared in the form it would have been stored in.
    const bool same = Win1250Safe(entry).toUpper() == stored.toUpper();
    if (same && wasPlain)
        *wasPlain = true;
    return same;
}

bool NeedsRehash(const QString &stored)
{
    if (!IsHash(stored) || !sodiumReady())
        return false;
    const QByteArray h = stored.toLatin1();
    return crypto_pwhash_str_needs_rehash(h.constData(), kOpsLimit, kMemLimit) != 0;
}

}  // namespace passhash
