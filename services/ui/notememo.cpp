/*
 * Colours memo text by a small note markup, makes web addresses in it clickable, and builds the
 * memo's numbered pop-up menu. TZephNoteHighlighter colours each text block on its own, and a
 * block state of 1 carries an unclosed {…} comment into the next line. One shared address pattern
 * serves both the underlining in highlightBlock and LinkAt, so a click opens exactly the text
 * shown as a link. ZephAdvMemoSet adds the context menu on top of the styling. Each menu action
 * calls ZephNoteMenuRun with its entry number, and that function alone performs the edits.
 */
#include "services/ui/notememo.h"

#include "services/ui/forms/formsbase.h"
#include "services/utils/veltrax.h"

#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QRegularExpression>
#include <QTextBlock>
#include <QUrl>

namespace {
// Builds a character format; an invalid (default) background colour leaves the background unset,
// so the memo's own background shows through.
QTextCharFormat fmt(const QColor &fg, const QColor &bg = QColor(), bool bold = false)
{
    QTextCharFormat f;
    f.setForeground(fg);
    if (bg.isValid())
        f.setBackground(bg);
    if (bold)
        f.setFontWeight(QFont::Bold);
    return f;
}

const QRegularExpression &linkRe()
{
    static const QRegularExpression re(QStringLiteral("\\b(?:https?://|www\\.)[^\\s\"'<>^|{}]+"),
                                       QRegularExpression::CaseInsensitiveOption);
    return re;
}

bool isSymbol(QChar c)
{
    return c.isPunct() || c.isSymbol();
}
}  // namespace

TZephNoteHighlighter::TZephNoteHighlighter(QTextDocument *doc, bool links) : QSyntaxHighlighter(doc), m_links(links) {}

// Matching is case-insensitive because highlightBlock lowercases each word before the lookup, so
// BEGIN and Begin are coloured too.
const QStringList &TZephNoteHighlighter::Keywords()
{
    static const QStringList k = {
        QStringLiteral("and"),    QStringLiteral("begin"),  QStringLiteral("by"),       QStringLiteral("case"),
        QStringLiteral("const"),  QStringLiteral("delete"), QStringLiteral("do"),       QStringLiteral("else"),
        QStringLiteral("end"),    QStringLiteral("false"),  QStringLiteral("for"),      QStringLiteral("from"),
        QStringLiteral("function"), QStringLiteral("group"), QStringLiteral("if"),      QStringLiteral("insert"),
        QStringLiteral("into"),   QStringLiteral("join"),   QStringLiteral("not"),      QStringLiteral("null"),
        QStringLiteral("of"),     QStringLiteral("or"),     QStringLiteral("order"),    QStringLiteral("procedure"),
        QStringLiteral("repeat"), QStringLiteral("return"), QStringLiteral("select"),   QStringLiteral("set"),
        QStringLiteral("then"),   QStringLiteral("to"),     QStringLiteral("true"),     QStringLiteral("until"),
        QStringLiteral("update"), QStringLiteral("values"), QStringLiteral("var"),      QStringLiteral("where"),
        QStringLiteral("while"),
    };
    return k;
}

// Returns the first address whose span [start, end) contains pos. A pos just past the last
// character matches nothing, and no match gives an empty string.
QString TZephNoteHighlighter::LinkAt(const QString &line, int pos)
{
    auto it = linkRe().globalMatch(line);
    while (it.hasNext()) {
        const auto m = it.next();
        if (pos >= m.capturedStart() && pos < m.capturedEnd())
            return m.captured();
    }
    return QString();
}

// Scans left to right, and the first construct found wins. A // inside a "…" span is therefore
// skipped, while a " after // is part of the comment. Letters, markers and comments jump the index
// past their span. Any other digit, punctuation or symbol character is coloured on its own, so
// "x=10" gives = 1 0 in dark red and x uncoloured.
void TZephNoteHighlighter::highlightBlock(const QString &text)
{
    static const QTextCharFormat caret = fmt(Qt::black, QColor(Qt::yellow));
    static const QTextCharFormat pipe = fmt(QColor(Qt::yellow), QColor(Qt::red), true);
    static const QTextCharFormat quote = fmt(QColor(0x80, 0, 0));
    static const QTextCharFormat comment = fmt(QColor(Qt::blue), QColor(), true);
    static const QTextCharFormat number = fmt(QColor(0xD5, 0, 0));
    static const QTextCharFormat keyword = fmt(QColor(0, 0x80, 0), QColor(), true);

    const int n = int(text.size());
    int i = 0;
    // The state is reset first; only an unclosed { sets it back to 1, and QSyntaxHighlighter
    // re-colours the next line when this state changes.
    setCurrentBlockState(0);
    // Example: "a {b" ends with state 1, so the following line "c} d" is comment up to and
    // including the } and scanning resumes at " d".
    if (previousBlockState() == 1) {  // inside { … } from an earlier line
        const int end = int(text.indexOf(QLatin1Char('}')));
        if (end < 0) {
            setFormat(0, n, comment);
            setCurrentBlockState(1);
            return;
        }
        setFormat(0, end + 1, comment);
        i = end + 1;
    }
    while (i < n) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('/') && i + 1 < n && text.at(i + 1) == QLatin1Char('/')) {
            setFormat(i, n - i, comment);
            break;
        }
        if (c == QLatin1Char('{')) {
            const int end = int(text.indexOf(QLatin1Char('}'), i + 1));
            if (end < 0) {
                setFormat(i, n - i, comment);
                setCurrentBlockState(1);
                break;
            }
            setFormat(i, end - i + 1, comment);
            i = end + 1;
            continue;
        }
        // Without a closing twin on the same line the marker is not a span. It falls through and,
        // being punctuation or a symbol, is coloured dark red like a number.
        if (c == QLatin1Char('^') || c == QLatin1Char('|') || c == QLatin1Char('"')) {
            const int end = int(text.indexOf(c, i + 1));
            if (end > 0) {
                setFormat(i, end - i + 1, c == QLatin1Char('^') ? caret : c == QLatin1Char('|') ? pipe : quote);
                i = end + 1;
                continue;
            }
        }
        // Digits are consumed as part of a word, so the 1 in "x1" is not coloured as a number.
        if (c.isLetter() || c == QLatin1Char('_')) {
            int j = i;
            while (j < n && (text.at(j).isLetterOrNumber() || text.at(j) == QLatin1Char('_')))
                ++j;
            if (Keywords().contains(text.mid(i, j - i).toLower()))
                setFormat(i, j - i, keyword);
            i = j;
            continue;
        }
        if (c.isDigit() || isSymbol(c))
            setFormat(i, 1, number);
        ++i;
    }
    // Links are applied after all other colouring: each character keeps its format but gains an
    // underline and a blue foreground, which replaces its colour.
    if (m_links) {
        auto it = linkRe().globalMatch(text);
        while (it.hasNext()) {
            const auto m = it.next();
            for (int k = int(m.capturedStart()); k < m.capturedEnd(); ++k) {
                QTextCharFormat f = format(k);
                f.setFontUnderline(true);
                f.setForeground(QColor(0, 0, 0xC0));
                setFormat(k, 1, f);
            }
        }
    }
}

namespace {
// Opens a web address clicked in the memo.
class LinkOpener : public QObject {
public:
    explicit LinkOpener(QPlainTextEdit *memo) : QObject(memo), m_memo(memo) {}
    // Returns false, so the release still reaches the editor and places the cursor. A release that
    // ends a drag selection leaves a selection behind and opens nothing.
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::MouseButtonRelease) {
            auto *me = static_cast<QMouseEvent *>(e);
            if (me->button() == Qt::LeftButton && !m_memo->textCursor().hasSelection()) {
                const QTextCursor c = m_memo->cursorForPosition(me->position().toPoint());
                QString link = TZephNoteHighlighter::LinkAt(c.block().text(), c.positionInBlock());
                if (!link.isEmpty()) {
                    // An address typed as www… gets a scheme so that QUrl treats it as a web
                    // address rather than a relative path.
                    if (link.startsWith(QLatin1String("www"), Qt::CaseInsensitive))
                        link.prepend(QStringLiteral("http://"));
                    QDesktopServices::openUrl(QUrl(link));
                }
            }
        }
        return false;
    }

private:
    QPlainTextEdit *m_memo;
};

// The highlighter is a child of the document, so the check stops repeated calls from stacking a
// second highlighter. It also means the first call's use_link stays with the highlighter. The
// opener is parented to the memo and watches the viewport, which is the widget that receives the
// memo's mouse events.
void style(QPlainTextEdit *memo, bool use_link)
{
    if (!memo->document()->findChild<TZephNoteHighlighter *>())
        new TZephNoteHighlighter(memo->document(), use_link);
    memo->setFont(zephforms::MemoFont(10));
    if (use_link && !memo->findChild<LinkOpener *>()) {
        auto *o = new LinkOpener(memo);
        memo->viewport()->installEventFilter(o);
    }
}

// With no selection, the inserted text is just the marker pair, for example ^^. The cursor ends
// after the closing marker.
void wrapSelection(QPlainTextEdit *memo, const QString &open, const QString &close)
{
    QTextCursor c = memo->textCursor();
    const QString sel = c.selectedText();
    c.insertText(open + sel + close);
    memo->setTextCursor(c);
}
}  // namespace

void ZephAdvMemoSetOnlyStyle(QPlainTextEdit *memo, bool use_link)
{
    style(memo, use_link);
}

void ZephAdvMemoSet(QPlainTextEdit *memo, bool use_link)
{
    style(memo, use_link);
    memo->setContextMenuPolicy(Qt::CustomContextMenu);
    // A fresh menu is built for every request; WA_DeleteOnClose frees it once it closes, and popup
    // does not block.
    QObject::connect(memo, &QWidget::customContextMenuRequested, memo, [memo](const QPoint &pos) {
        QMenu *m = ZephNoteMenu(memo, memo);
        m->setAttribute(Qt::WA_DeleteOnClose);
        m->popup(memo->mapToGlobal(pos));
    });
}

QMenu *ZephNoteMenu(QPlainTextEdit *memo, QWidget *parent)
{
    auto *menu = new QMenu(parent);
    menu->setObjectName(QStringLiteral("PopupMemo"));
    const struct {
        int nr;
        const char *cap;
    } items[] = {
        {1, "wklej tekst ze schowka"},
        {2, "wstaw date"},
        {3, "wstaw date i czas"},
        {4, "wstaw rozdzielacz ____"},
        {8, "oznacz zaznaczony tekst znacznikami ^ ^"},
        {9, "oznacz zaznaczony tekst znacznikami | |"},
        {10, "oznacz zaznaczony tekst znacznikami \"\""},
        {11, "oznacz zaznaczony tekst znacznikami { }"},
        {12, "wstaw // na początku linii"},
        {13, "Drukuj"},
        {14, "Zapisz całość do schowka"},
    };
    // Separators go before entries 8 and 13, splitting inserts, marking and whole-text actions
    // into groups. Using memo as the connection context drops each connection when the memo is
    // destroyed.
    for (const auto &it : items) {
        if (it.nr == 8 || it.nr == 13)
            menu->addSeparator();
        QAction *a = menu->addAction(QString::fromUtf8(it.cap));
        a->setObjectName(QStringLiteral("MemoMenu%1").arg(it.nr));
        a->setData(it.nr);
        const int nr = it.nr;
        QObject::connect(a, &QAction::triggered, memo, [memo, nr] { ZephNoteMenuRun(memo, nr); });
    }
    return menu;
}

void ZephNoteMenuRun(QPlainTextEdit *memo, int nr)
{
    // A read-only memo still allows printing and copying, which do not change the text. Every
    // other entry is ignored there.
    if (memo->isReadOnly() && nr != 13 && nr != 14)
        return;
    switch (nr) {
    case 1: memo->insertPlainText(QApplication::clipboard()->text()); break;
    // The date is written year-month-day and followed by a space so typing can continue directly.
    case 2: memo->insertPlainText(QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char(' ')); break;
    case 3: memo->insertPlainText(Tmytime::CzasToStr(QDateTime::currentDateTime(), 4) + QLatin1Char(' ')); break;
    case 4: memo->insertPlainText(QString(50, QLatin1Char('_'))); break;
    case 8: wrapSelection(memo, QStringLiteral("^"), QStringLiteral("^")); break;
    case 9: wrapSelection(memo, QStringLiteral("|"), QStringLiteral("|")); break;
    case 10: wrapSelection(memo, QStringLiteral("\""), QStringLiteral("\"")); break;
    case 11: wrapSelection(memo, QStringLiteral("{"), QStringLiteral("}")); break;
    case 12: {
        // Works on a copy of the cursor, so the memo's own cursor and selection stay as they were.
        // The // goes before the start of the block that holds the cursor.
        QTextCursor c = memo->textCursor();
        c.movePosition(QTextCursor::StartOfBlock);
        c.insertText(QStringLiteral("//"));
        break;
    }
    case 13: {
        QPrinter printer;
        QPrintDialog dlg(&printer, memo);
        if (dlg.exec() == QDialog::Accepted)
            memo->document()->print(&printer);
        break;
    }
    case 14:
        // Leaves the whole text selected after copying.
        memo->selectAll();
        memo->copy();
        break;
    // Numbers without an entry, such as 5 to 7, do nothing.
    default: break;
    }
}
