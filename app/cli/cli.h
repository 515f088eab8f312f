#pragma once
// The headless administration and figures program: one file per command,
// each registering itself with a static CliCommand that says which options
// it takes. The dispatcher refuses anything else before the command runs.
#include <QString>
#include <QStringList>
#include <functional>

// Exit status of a bad call (unknown option, missing or malformed value,
// stray word, contradictory options). Data and database errors use 1 and 3.
inline constexpr int kCliUsage = 2;

struct CliArgs {
    QStringList positional;                 // words that are not options
    QList<QPair<QString, QString>> options; // "--name value" pairs, in order
    bool has(const QString &name) const;
    QString value(const QString &name, const QString &def = QString()) const;
    int intValue(const QString &name, int def, bool *ok = nullptr) const;
    // A whole number option (checked by the dispatcher when declared).
    qint64 number(const QString &name, qint64 def) const;
};

// A whole-number option and the values it may take.
struct CliNumber {
    QString name;
    qint64 min = 0;
    qint64 max = 0;
};

// What a command takes. Every option is given at most once.
//   CliSpec().Database().Number("year", 1900, 9999).Flags({"pareto"})
struct CliSpec {
    QStringList values;       // options with a text value ("png")
    QList<CliNumber> numbers; // options with a whole number ("year")
    QStringList flags;        // options without a value ("pareto")
    QStringList required;     // options that must be given ("database")
    int positional = 0;       // positional words it takes; kCliAny: any number
    static constexpr int kCliAny = -1;

    CliSpec &Values(const QStringList &names);
    CliSpec &Number(const QString &name, qint64 min, qint64 max);
    CliSpec &Flags(const QStringList &names);
    CliSpec &Required(const QStringList &names);
    CliSpec &Positional(int n);
    // --database (required), --user and --password of a command that opens a database.
    CliSpec &Database();
};

// Reads the words after the command by `spec`. An unknown option, an option
// given twice, an option without its value, a number that is not a whole
// number or is out of range, a positional word too many or a required
// option left out is a bad call:
// `error` gets the reason (Polish, naming the option or word) and the
// result is incomplete.
CliArgs CliParse(const QStringList &words, const CliSpec &spec, QString *error);

using CliFunction = std::function<int(const CliArgs &)>;

class CliCommand {
public:
    // `paints`: the command draws pictures and gets a display-less
    // QGuiApplication (fonts need one) instead of a QCoreApplication.
    CliCommand(const char *name, const char *usage, CliFunction fn, CliSpec spec, bool paints = false);
};

// Output helpers: UTF-8 on standard output / standard error.
void CliOut(const QString &text);
void CliErr(const QString &text);

// Why the file `path` could not be opened for reading, in Polish (Qt's own
// text only for a reason of another kind).
QString CliReadError(const QString &path, const QString &qtError);
