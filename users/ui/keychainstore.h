#pragma once
// The remembered login password in the system keychain (Secret Service,
// KWallet, macOS Keychain or the Windows credential store).
#include "users/passwordstore.h"

class TKeychainPasswordStore : public TRememberedPasswordStore {
public:
    // `service` names the program in the keychain, `key` the entry.
    explicit TKeychainPasswordStore(const QString &service = QStringLiteral("Orbanta"),
                                    const QString &key = QStringLiteral("autologin"));
    QString Read() override;
    bool Write(const QString &password) override;

private:
    QString m_service;
    QString m_key;
};
