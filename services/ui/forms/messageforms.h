#pragma once
// Message dialog (five kinds), information box and database error report.
#include "services/ui/forms/formsbase.h"

class TRichLabel;
class QPushButton;
class QPlainTextEdit;

class TZephMessageDialog : public TZephForm {
    Q_OBJECT
public:
    // Kinds: 0 question, 1 question in red, 2 note, 3 info, 4 stop.
    enum Kind { Question = 0, QuestionRed = 1, Note = 2, Info = 3, Stop = 4 };
    TZephMessageDialog(int kind, const QString &text, QWidget *parent = nullptr);
    int kind() const { return m_kind; }
    TRichLabel *label() const { return m_label; }

    static QString CaptionFor(int kind);

private:
    int m_kind;
    TRichLabel *m_label;
};

// Rich text on a coloured panel with an "OK" button.
class TZephInfoBox : public TZephForm {
    Q_OBJECT
public:
    TZephInfoBox(const QString &info, const QString &caption, const QColor &color, QWidget *parent = nullptr);
};

// The database error report: title, database, error text, settings file.
class TZephDBErrorDialog : public TZephForm {
    Q_OBJECT
public:
    TZephDBErrorDialog(const QString &title, const QString &baseName, const QString &error, const QString &iniFile,
                       QWidget *parent = nullptr);
};
