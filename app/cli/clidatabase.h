#pragma once
// Opening the database named on the command line (--database NAME, --user U,
// --password P or the ISC_PASSWORD environment variable; the embedded engine
// ignores the password).
#include "app/cli/cli.h"
#include "services/db/fibdb.h"

#include <memory>

// Null (and a message on standard error) when --database is missing or the
// database cannot be opened.
std::unique_ptr<TFibDatabase> CliOpenDatabase(const CliArgs &a);

// The database password: --password, ISC_PASSWORD, or for a server
// database asked once at a prompt (without echo) when the input is a
// terminal.
QString CliPassword(const CliArgs &a);
QString CliPromptPassword(const QString &prompt);

// The engine's error in the user's words where there are some: a local file
// another process holds (the program, or another command) says so and what
// to do; any other error as EFibError::ForUser says it.
QString CliDatabaseError(const EFibError &e);
