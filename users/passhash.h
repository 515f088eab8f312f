#pragma once
// Account passwords are stored as Argon2id hashes (libsodium's crypto_pwhash_str
// form, "$argon2id$…") of the upper-cased password, so the login does not
// depend on letter case. A stored value that is not such a hash is an older
// plain-text password, compared without regard to letter case.
#include <QString>

namespace passhash {

// The stored form of a password: the hash of its upper-cased text; empty when
// hashing fails (out of memory).
QString Hash(const QString &password);

// The stored value is a hash (as opposed to a plain-text password).
bool IsHash(const QString &stored);

// Whether `entry` is the password of the stored value. An empty stored value
// or an empty entry never matches. `wasPlain` tells the caller that the value
// is still plain text (and should be stored hashed).
bool Matches(const QString &stored, const QString &entry, bool *wasPlain = nullptr);

// A hash made with weaker settings than the current ones.
bool NeedsRehash(const QString &stored);

}  // namespace passhash
