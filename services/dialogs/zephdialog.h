#pragma once
// The dialog facade: every message and small question to the user goes
// through it. The Qt implementation shows dialogs; the scripted one answers
// from a script and records what was asked (tests, the command line).
#include <QString>
#include <QStringList>
#include <QVariant>

class TZeph_Dialog {
public:
    virtual ~TZeph_Dialog() = default;

    // Messages (texts are rich-label markup).
    virtual void OK_Note(const QString &I) = 0;
    virtual void OK_Info(const QString &I) = 0;
    virtual void OK_Stop(const QString &I) = 0;
    virtual bool YesNo(const QString &Q, bool Red) = 0;
    // The database error report: title, database name, error text, settings file.
    virtual void DBError(const QString &WN, const QString &aBaseName, const QString &aError,
                         const QString &aIniFile) = 0;
    // A plain message box (failed selects).
    virtual void PlainMessage(const QString &text) = 0;

    void BoolState_Note(bool state, const QString &StrFalse, const QString &StrTrue)
    {
        OK_Note(state ? StrTrue : StrFalse);
    }
};

// Answers from a script and records every call: "OK_Stop: <text>" and so on.
class TScriptedDialog : public TZeph_Dialog {
public:
    QStringList calls;       // "<operation>: <first text>"
    QList<QVariant> answers; // taken in order by questions; empty = the cancel answer

    void OK_Note(const QString &I) override { calls << QStringLiteral("OK_Note: ") + I; }
    void OK_Info(const QString &I) override { calls << QStringLiteral("OK_Info: ") + I; }
    void OK_Stop(const QString &I) override { calls << QStringLiteral("OK_Stop: ") + I; }
    bool YesNo(const QString &Q, bool) override
    {
        calls << QStringLiteral("YesNo: ") + Q;
        return next().toBool();
    }
    void DBError(const QString &WN, const QString &aBaseName, const QString &aError, const QString &aIniFile) override
    {
        calls << QStringLiteral("DBError: ") + WN + QLatin1Char('|') + aBaseName + QLatin1Char('|') + aError
                     + QLatin1Char('|') + aIniFile;
    }
    void PlainMessage(const QString &text) override { calls << QStringLiteral("Message: ") + text; }

    int count(const QString &operation) const
    {
        int n = 0;
        for (const QString &c : calls)
            if (c.startsWith(operation + QLatin1Char(':')))
                ++n;
        return n;
    }

protected:
    QVariant next() { return answers.isEmpty() ? QVariant() : answers.takeFirst(); }
};
