#pragma once
// The note markup of memos (card notes and comments are typed with it):
// ^…^ black on yellow, |…| yellow bold on red, "…" maroon, // and {…}
// comments blue bold, numbers and symbols dark red, keywords green bold,
// a fixed-pitch font; and the memo's numbered pop-up menu.
#include <QSyntaxHighlighter>

class QMenu;
class QPlainTextEdit;

class TZephNoteHighlighter : public QSyntaxHighlighter {
    Q_OBJECT
public:
    explicit TZephNoteHighlighter(QTextDocument *doc, bool links = false);
    static const QStringList &Keywords();
    static QString LinkAt(const QString &line, int pos);  // web address under pos, or empty

protected:
    void highlightBlock(const QString &text) override;

private:
    bool m_links;
};

// Colouring, font, the pop-up menu and (use_link) clickable web addresses.
void ZephAdvMemoSet(QPlainTextEdit *memo, bool use_link);
// The same colouring without the menu.
void ZephAdvMemoSetOnlyStyle(QPlainTextEdit *memo, bool use_link);
// The memo's pop-up menu; each action carries its number as data and is
// named "MemoMenu<number>".
QMenu *ZephNoteMenu(QPlainTextEdit *memo, QWidget *parent);
// Runs menu entry nr on the memo (1 paste, 2 date, 3 date and time,
// 4 rule line, 8 ^ ^, 9 | |, 10 " ", 11 { }, 12 // at line start, 13 print,
// 14 copy everything).
void ZephNoteMenuRun(QPlainTextEdit *memo, int nr);
