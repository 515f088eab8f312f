/*
 * Implements the remembered-password store on top of QtKeychain. Each call builds a read, write or
 * delete job for the service and key given at construction, then blocks on a local event loop
 * until the job reports that it has finished.
 */
#include "users/ui/keychainstore.h"

#include <QEventLoop>
#include <qt6keychain/keychain.h>

namespace {
// The keychain jobs are asynchronous; the login waits for the answer.
void runJob(QKeychain::Job &job)
{
    // The jobs live on the caller's stack, so auto-deletion must be off before the job starts.
    job.setAutoDelete(false);
    QEventLoop loop;
    QObject::connect(&job, &QKeychain::Job::finished, &loop, &QEventLoop::quit);
    job.start();
    loop.exec();
}
}  // namespace

TKeychainPasswordStore::TKeychainPasswordStore(const QString &service, const QString &key)
    : m_service(service), m_key(key)
{
}

QString TKeychainPasswordStore::Read()
{
    QKeychain::ReadPasswordJob job(m_service);
    job.setKey(m_key);
    runJob(job);
    return job.error() == QKeychain::NoError ? job.textData() : QString();
}

bool TKeychainPasswordStore::Write(const QString &password)
{
    if (password.isEmpty()) {
        QKeychain::DeletePasswordJob job(m_service);
        job.setKey(m_key);
        runJob(job);
        // Forgetting an entry that was never stored still counts as success.
        return job.error() == QKeychain::NoError || job.error() == QKeychain::EntryNotFound;
    }
    QKeychain::WritePasswordJob job(m_service);
    job.setKey(m_key);
    job.setTextData(password);
    runJob(job);
    return job.error() == QKeychain::NoError;
}
