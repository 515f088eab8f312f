/*
 * Builds the dialogs declared in editorforms.h: a memo editor, a read-only text viewer, a check
 * list that copies ticks back into a caller's Tcheck_list_set, an information box whose result is
 * a string, and a settings-file editor. Each one derives from TZephForm and lays out its own
 * widgets in its constructor. Callers run the dialog and then read the result: the public Tag, the
 * list, Result() or the edited file. The settings editor remembers the encoding it read the file
 * in, and its accept() writes the file back in that encoding.
 */
#include "services/ui/forms/editorforms.h"

#include "services/ui/htmlchecklist.h"
#include "services/ui/notememo.h"
#include "services/ui/richlabel.h"
#include "services/utils/win1250.h"

#include <QFile>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSaveFile>
#include <QScreen>
#include <QStringDecoder>
#include <QSyntaxHighlighter>
#include <QVBoxLayout>

// ---------------------------------------------------------------- memo editor

TZeph_D_AMEMOE::TZeph_D_AMEMOE(const QString &text, QWidget *parent, bool syntax)
    : TZephForm(parent, QStringLiteral("memo"))
{
    setObjectName(QStringLiteral("Zeph_D_AMEMOE"));
    setWindowFlag(Qt::Tool, true);
    resize(645, 504);
    auto *lay = new QVBoxLayout(this);
    m_memo = new QPlainTextEdit(this);
    m_memo->setObjectName(QStringLiteral("Memo1"));
    m_memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    // With syntax set, the memo is configured by ZephAdvMemoSet; otherwise it only gets the plain
    // fixed-pitch 10-point font.
    if (syntax)
        ZephAdvMemoSet(m_memo, false);
    else
        m_memo->setFont(zephforms::MemoFont(10));
    m_memo->setPlainText(text);
    lay->addWidget(m_memo, 1);
    QPushButton *ok = zephforms::Button(QStringLiteral("OK"), QStringLiteral("BtnOK"), this);
    QPushButton *no = zephforms::Button(QStringLiteral("Anuluj"), QStringLiteral("BtnAnuluj"), this);
    // Neither button is auto-default, so Enter stays with the memo as a new line and does not
    // press a button; Ctrl+Enter in keyPressEvent accepts instead.
    ok->setAutoDefault(false);
    no->setAutoDefault(false);
    // Tag is set before accept() so a caller that reads Tag after exec() returns sees 10; Anuluj
    // and Escape leave Tag at 0.
    connect(ok, &QPushButton::clicked, this, [this] {
        Tag = 10;
        accept();
    });
    connect(no, &QPushButton::clicked, this, &QDialog::reject);
    lay->addLayout(zephforms::ButtonRow({ok, no}));
    m_memo->setFocus();
}

// Only Ctrl with Return or keypad Enter is taken here. Every other key, including Escape, goes to
// the base dialog's handling.
void TZeph_D_AMEMOE::keyPressEvent(QKeyEvent *e)
{
    // Enter belongs to the memo; Ctrl+Enter accepts.
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && (e->modifiers() & Qt::ControlModifier)) {
        Tag = 10;
        accept();
        return;
    }
    TZephForm::keyPressEvent(e);
}

// ---------------------------------------------------------------- viewer

TZeph_D_SLView::TZeph_D_SLView(const QString &caption, const QStringList &lines, QWidget *parent)
    : TZephForm(parent, caption)
{
    setObjectName(QStringLiteral("Zeph_D_SLView"));
    resize(690, 514);
    auto *lay = new QVBoxLayout(this);
    auto *memo = new QPlainTextEdit(this);
    memo->setObjectName(QStringLiteral("Memo1"));
    memo->setReadOnly(true);
    memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memo->setFont(zephforms::MemoFont(10));
    // The lines are joined with single LF characters, so an empty list shows an empty memo.
    memo->setPlainText(lines.join(QLatin1Char('\n')));
    lay->addWidget(memo, 1);
    QPushButton *ok = zephforms::Button(QStringLiteral("OK"), QStringLiteral("BtnOK"), this);
    // OK is the default button and has focus, so Enter or Space closes the viewer at once.
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    lay->addLayout(zephforms::ButtonRow({ok}));
    ok->setFocus();
}

// ---------------------------------------------------------------- check list

TZeph_D_CheckListForm::TZeph_D_CheckListForm(Tcheck_list_set &set, int width, int height, QWidget *parent)
    : TZephForm(parent, set.windowname), m_set(set)
{
    setObjectName(QStringLiteral("Zeph_D_CheckListForm"));
    // A width or height of zero or less falls back to 400 or 523.
    resize(width > 0 ? width : 400, height > 0 ? height : 523);
    auto *lay = new QVBoxLayout(this);
    auto *head = new TRichLabel(set.htmltxt, this);
    head->setObjectName(QStringLiteral("HTMLabel1"));
    head->setWordWrap(true);
    head->setContentsMargins(6, 6, 6, 6);
    head->setColor(QColor(0xFF, 0xFF, 0xF0));
    head->setVisible(!set.htmltxt.isEmpty());
    lay->addWidget(head);
    m_list = new THTMLCheckList(this);
    m_list->setObjectName(QStringLiteral("HTMLCheckList1"));
    // Entries 0 through last are added, so set.count is used as the index of the last entry,
    // capped at MaxItems - 1. For example, count 3 adds four entries (0..3).
    const int last = std::min(set.count, Tcheck_list_set::MaxItems - 1);
    for (int i = 0; i <= last; ++i)
        m_list->addCheckItem(set.names[i], set.ch[i]);
    lay->addWidget(m_list, 1);
    QPushButton *full = zephforms::Button(QStringLiteral("↕"), QStringLiteral("BtnFullHeight"), this);
    full->setMinimumWidth(40);
    full->setToolTip(QStringLiteral("Na całą wysokość ekranu"));
    QPushButton *ok = zephforms::Button(QStringLiteral("OK"), QStringLiteral("BtnOK"), this);
    QPushButton *no = zephforms::Button(QStringLiteral("Anuluj"), QStringLiteral("BtnAnuluj"), this);
    ok->setDefault(true);
    connect(full, &QPushButton::clicked, this, &TZeph_D_CheckListForm::fullHeight);
    // Ticks are copied back only on OK, and only for as many rows as the list holds, capped at
    // MaxItems.
    connect(ok, &QPushButton::clicked, this, [this] {
        const int n = std::min<int>(m_list->count(), Tcheck_list_set::MaxItems);
        for (int i = 0; i < n; ++i)
            m_set.ch[i] = m_list->isChecked(i);
        m_set.accept = true;
        Tag = 10;
        accept();
    });
    connect(no, &QPushButton::clicked, this, [this] {
        m_set.accept = false;
        Tag = 0;
        reject();
    });
    auto *row = new QHBoxLayout;
    row->addWidget(full);
    row->addStretch(1);
    row->addWidget(ok);
    row->addWidget(no);
    lay->addLayout(row);
    // accept starts as false, so closing the window or pressing Escape (a plain reject) leaves the
    // set marked as not accepted and the ticks unchanged.
    m_set.accept = false;
}

void TZeph_D_CheckListForm::fullHeight()
{
    // available geometry = the screen without the task bar
    QScreen *s = screen() ? screen() : QGuiApplication::primaryScreen();
    if (!s)
        return;
    const QRect avail = s->availableGeometry();
    // frame is the height of the title bar and borders, the frame height minus the client height.
    // For an available height of 1040 and a 30-pixel frame, the window moves to one pixel below
    // the available top and its client area becomes 1040 - 10 - 30 = 1000 pixels high.
    const int frame = frameGeometry().height() - height();
    move(x(), avail.top() + 1);
    resize(width(), avail.height() - 10 - frame);
}

// ---------------------------------------------------------------- info with anchors

TZeph_D_AINFO::TZeph_D_AINFO(const QString &info, const QString &caption, bool use_anuluj, QWidget *parent)
    : TZephForm(parent, caption), m_anuluj(use_anuluj)
{
    setObjectName(QStringLiteral("Zeph_D_AINFO"));
    // The result starts as the answer that a cancel would give, so a dialog that closes without
    // any click already reports the right value.
    m_result = use_anuluj ? QStringLiteral("ANULUJ") : QStringLiteral("OK");
    m_label = new TRichLabel(TZeph_Dialog::AnchorImages(info), this);
    m_label->setObjectName(QStringLiteral("HTMLabel1"));
    m_label->move(15, 10);
    const QSize ls = m_label->sizeHint();
    m_label->resize(ls);
    // The label sits at (15, 10). A wider label sets the width to its width plus 30, which leaves
    // 15 pixels on each side. A taller label sets the height to its height plus 60, which leaves
    // room for the 30-pixel buttons placed 44 pixels above the bottom.
    int w = 240, h = 101;  // client size for a small text
    if (ls.width() > 210)
        w = ls.width() + 30;
    if (ls.height() > 41)
        h = ls.height() + 60;
    QPushButton *ok = zephforms::Button(QStringLiteral("OK"), QStringLiteral("BtnOK"), this);
    QPushButton *no = zephforms::Button(QStringLiteral("Anuluj"), QStringLiteral("BtnAnuluj"), this);
    ok->setDefault(true);
    no->setVisible(use_anuluj);
    const int bw = 90, bh = 30;
    // With two buttons the width is at least 220. For w = 240, OK spans x 40..130 and Anuluj spans
    // x 138..228. With one button, OK is centred: x 75..165.
    if (use_anuluj) {
        w = std::max(w, 2 * bw + 40);
        ok->setGeometry(w - 2 * bw - 20, h - 44, bw, bh);
        no->setGeometry(w - bw - 12, h - 44, bw, bh);
    } else {
        ok->setGeometry((w - bw) / 2, h - 44, bw, bh);
    }
    setFixedSize(w, h);
    connect(ok, &QPushButton::clicked, this, [this] {
        m_result = QStringLiteral("OK");
        accept();
    });
    // The Anuluj button has already set the result, so it calls QDialog::reject directly and skips
    // the override.
    connect(no, &QPushButton::clicked, this, [this] {
        m_result = QStringLiteral("ANULUJ");
        QDialog::reject();
    });
    // Clicking an anchor closes the dialog as accepted, with the anchor's name in upper case as
    // the result. For example, "tak" becomes "TAK".
    connect(m_label, &TRichLabel::AnchorClick, this, [this](const QString &a) {
        m_result = a.toUpper();
        accept();
    });
}

// Escape and the window's close button end up here. The result becomes ANULUJ when the box has an
// Anuluj button, and OK otherwise.
void TZeph_D_AINFO::reject()
{
    m_result = m_anuluj ? QStringLiteral("ANULUJ") : QStringLiteral("OK");
    QDialog::reject();
}

// ---------------------------------------------------------------- settings file

namespace {
// Colours one line at a time. A line that is a whole [section] after trimming is bold dark blue, a
// line starting with ';' is grey, and any other line has its text before the first '=' in dark
// red.
class IniHighlighter : public QSyntaxHighlighter {
public:
    using QSyntaxHighlighter::QSyntaxHighlighter;

protected:
    void highlightBlock(const QString &text) override
    {
        const QString t = text.trimmed();
        if (t.startsWith(QLatin1Char('[')) && t.endsWith(QLatin1Char(']'))) {
            QTextCharFormat f;
            f.setForeground(QColor(0, 0, 0xA0));
            f.setFontWeight(QFont::Bold);
            setFormat(0, int(text.size()), f);
        } else if (t.startsWith(QLatin1Char(';'))) {
            QTextCharFormat f;
            f.setForeground(QColor(0x80, 0x80, 0x80));
            setFormat(0, int(text.size()), f);
        } else if (const qsizetype eq = text.indexOf(QLatin1Char('=')); eq > 0) {
            QTextCharFormat f;
            f.setForeground(QColor(0x80, 0, 0));
            setFormat(0, int(eq), f);
        }
    }
};
}  // namespace

TZephIniEditor::TZephIniEditor(const QString &title, const QString &htmlCaption, const QString &fileName,
                               bool readOnly, QWidget *parent)
    : TZephForm(parent, title), m_file(fileName)
{
    setObjectName(QStringLiteral("ZephIniEdytor"));
    resize(640, 520);
    auto *lay = new QVBoxLayout(this);
    auto *cap = new TRichLabel(htmlCaption, this);
    cap->setObjectName(QStringLiteral("HTMLabel1"));
    cap->setVisible(!htmlCaption.isEmpty());
    lay->addWidget(cap);
    auto *fn = new QLabel(fileName, this);
    fn->setObjectName(QStringLiteral("LabelFile"));
    fn->setTextInteractionFlags(Qt::TextSelectableByMouse);
    lay->addWidget(fn);
    m_memo = new QPlainTextEdit(this);
    m_memo->setObjectName(QStringLiteral("Memo1"));
    m_memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_memo->setFont(zephforms::MemoFont(10));
    m_memo->setReadOnly(readOnly);
    // The highlighter is parented to the memo's document, which owns it, so the pointer need not
    // be kept.
    new IniHighlighter(m_memo->document());
    // If the file cannot be opened, the memo stays empty and the encoding stays UTF-8. Saving then
    // creates the file.
    QFile f(fileName);
    if (f.open(QIODevice::ReadOnly)) {
        const QByteArray raw = f.readAll();
        QStringDecoder utf8(QStringDecoder::Utf8);
        QString text = utf8.decode(raw);
        // Any invalid UTF-8 sequence makes the whole file be read as Windows-1250 instead.
        // m_win1250 makes accept() write that encoding back.
        if (utf8.hasError()) {
            m_win1250 = true;
            text = FromWin1250(raw);
        }
        // CR LF pairs become LF for editing; accept() turns every LF back into CR LF.
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        m_memo->setPlainText(text);
    }
    lay->addWidget(m_memo, 1);
    m_note = new QLabel(this);
    m_note->setObjectName(QStringLiteral("LabelInfo"));
    m_note->setStyleSheet(QStringLiteral("color:#c00000"));
    lay->addWidget(m_note);
    if (readOnly) {
        QPushButton *close = zephforms::Button(QStringLiteral("Zamknij"), QStringLiteral("BtnAnuluj"), this);
        connect(close, &QPushButton::clicked, this, &QDialog::reject);
        lay->addLayout(zephforms::ButtonRow({close}));
    } else {
        QPushButton *save = zephforms::Button(QStringLiteral("Zapisz"), QStringLiteral("BtnZapisz"), this);
        QPushButton *no = zephforms::Button(QStringLiteral("Anuluj"), QStringLiteral("BtnAnuluj"), this);
        save->setAutoDefault(false);
        no->setAutoDefault(false);
        connect(save, &QPushButton::clicked, this, &TZephIniEditor::accept);
        connect(no, &QPushButton::clicked, this, &QDialog::reject);
        lay->addLayout(zephforms::ButtonRow({save, no}));
    }
    m_memo->setFocus();
}

void TZephIniEditor::accept()
{
    // A read-only editor never writes the file; an accept there only closes the dialog as
    // rejected.
    if (m_memo->isReadOnly()) {
        QDialog::reject();
        return;
    }
    QString text = m_memo->toPlainText();
    text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    // A non-empty text always ends with CR LF. An empty memo writes an empty file.
    if (!text.isEmpty() && !text.endsWith(QStringLiteral("\r\n")))
        text += QStringLiteral("\r\n");
    // QSaveFile writes to a temporary file and replaces the target only on commit(), so if any
    // step fails the old file stays whole. In that case the dialog stays open and shows the
    // message.
    QSaveFile f(m_file);
    if (!f.open(QIODevice::WriteOnly) || f.write(m_win1250 ? ToWin1250(text) : text.toUtf8()) < 0 || !f.commit()) {
        m_note->setText(QStringLiteral("Nie można zapisać pliku ") + m_file);
        return;
    }
    QDialog::accept();
}
