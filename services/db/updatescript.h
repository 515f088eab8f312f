#pragma once
// Structure updates by script: a script of numbered commands ("##" lines
// start a command, "//" lines are comments), each run in a transaction of
// its own and logged with ">Ok" or ">Nie wykonano".
#include <QString>
#include <QStringList>

class TFibDatabase;

struct TUpdateCommand {
    bool use = false;
    quint8 nr = 0;       // the number in the "##" line (0 when it has none)
    bool fail = false;
    QStringList sql;
    QString error;       // the database's message of a failed run
};

class TFUpdateScript {
public:
    static constexpr int kSlots = 201;  // 0 (text before the first "##", never run) .. 200

    TUpdateCommand ucommands[kSlots];
    // Commands past slot 200 that compile could not keep (never run).
    int dropped = 0;

    // Upper-case comparisons against the database's own lists.
    static bool Is_Table(TFibDatabase &ibdb, const QString &tabela);
    static bool Is_Field(TFibDatabase &ibdb, const QString &tabela, const QString &pole);

    // The lines of a script file: UTF-8, or Windows-1250 for a file that is
    // not valid UTF-8; CR LF ends a line too.
    static QStringList ScriptLines(const QByteArray &bytes);

    void compile(const QStringList &s);
    // Runs slots 1..200 in order into the log `S` (cleared first); a failed
    // command does not stop the next. True when every command ran and there
    // was at least one.
    bool executeupd(TFibDatabase &ibq, QStringList &S);

    int UsedCount() const;
    int FailedCount() const;

    // The commands that destroy data or change who may do what (a table
    // dropped, rows of the accounts or rights tables changed, GRANT, REVOKE,
    // database users or roles), each as "polecenie N: what it does".
    QStringList DestructiveCommands() const;
};

// A failed command's reason in Polish, the server's text after it.
QString UpdateFailureText(const class EFibError &e);
