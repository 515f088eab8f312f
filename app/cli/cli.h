#pragma once
// The headless administration and figures program: one file per command,
// each registering itself with a static CliCommand.
#include <QString>
#include <QStringList>
#include <functional>

struct CliArgs {
    QStringList positional;                 // words that are not options
    QList<QPair<QString, QString>> options; // "--name value" pairs, in order
    bool has(const QString &name) const;
    QString value(const QString &name, const QString &def = QString()) const;
    int intValue(const QString &name, int def, bool *ok = nullptr) const;
};

// The words after the command: "--name value" pairs, a name in `flags`
// (or a last word) without a value, everything else positional.
CliArgs CliParse(const QStringList &words, const QStringList &flags);

using CliFunction = std::function<int(const CliArgs &)>;

class CliCommand {
public:
    // `flags` lists the options that take no value (e.g. "only-unapproved").
    // `paints`: the command draws pictures and gets a display-less
    // QGuiApplication (fonts need one) instead of a QCoreApplication.
    CliCommand(const char *name, const char *usage, CliFunction fn, QStringList flags = {}, bool paints = false);
};

// Output helpers: UTF-8 on standard output / standard error.
void CliOut(const QString &text);
void CliErr(const QString &text);
