#pragma once
// Creating a database through the Firebird client itself (no external tool)
// and giving it the program's structure.
#include <QString>
#include <QStringList>

// Splits a script into statements; understands "SET TERM x ;" and "--" comments.
QStringList SplitSqlScript(const QString &script);

// The program's structure script (resource): the base structure and every
// structure step after it; the base alone (the structure of version 4, as
// databases made before the steps have it); the picture database's.
QString OrbantaSchemaScript();
QString OrbantaBaseSchemaScript();
QString FotoSchemaScript();

struct TDbCreateResult {
    bool ok = false;
    bool exists = false;  // the database was already there; nothing was changed
    QString error;
};

// Creates `name` (a local file, or "host:/path" on a server) with character
// set WIN1250 and dialect 3, then runs `script` on it. Refuses a local file
// that exists (`exists`) and a local path that is a folder (not `exists`);
// a server's refusal to overwrite is reported as existing.
TDbCreateResult CreateFirebirdDatabase(const QString &name, const QString &user, const QString &password,
                                       const QString &script);

// Drops the database `name` (a restore's leftover). False with `error` set
// when it cannot be attached or dropped.
bool DropFirebirdDatabase(const QString &name, const QString &user, const QString &password, QString *error);

// True when `name` has no host part (the embedded engine opens it).
bool IsLocalDatabaseName(const QString &name);
