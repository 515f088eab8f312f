#pragma once
// Where the password for automatic login is remembered. The program keeps it
// in the system keychain (users/ui/keychainstore.h); never in a settings file.
#include <QString>

class TRememberedPasswordStore {
public:
    virtual ~TRememberedPasswordStore() = default;
    // The remembered password; empty when none is stored or the store cannot be reached.
    virtual QString Read() = 0;
    // Remembers `password` (an empty one forgets it); false when the store refused.
    virtual bool Write(const QString &password) = 0;
};

// Keeps the password in memory only (tests, systems without a keychain).
class TMemoryPasswordStore : public TRememberedPasswordStore {
public:
    QString value;
    bool writable = true;
    QString Read() override { return value; }
    bool Write(const QString &password) override
    {
        if (!writable)
            return false;
        value = password;
        return true;
    }
};
