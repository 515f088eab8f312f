/*
 * Builds the message dialog in its five kinds, the coloured information box and the database error
 * report, each a TZephForm with a button row at the bottom. The message dialog and the information
 * box size their text with messageLabel: the label grows with the text up to 560 pixels and then
 * wraps. Question kinds end with Tak, which accepts, and Nie, which rejects, so the caller reads
 * the answer from the dialog result. The other dialogs have only OK, and the error report adds a
 * copy button.
 */
#include "services/ui/forms/messageforms.h"

#include "services/dialogs/zephdialog.h"
#include "services/richlabel/richtext.h"
#include "services/ui/richlabel.h"

#include <QApplication>
#include <QClipboard>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
constexpr int kMaxTextWidth = 560;

// A label that grows to its text but wraps texts wider than the limit.
TRichLabel *messageLabel(const QString &text, QWidget *parent)
{
    auto *l = new TRichLabel(text, parent);
    l->setObjectName(QStringLiteral("HTMLabel1"));
    // Only text wider than kMaxTextWidth is wrapped. The width is then fixed, and the minimum
    // height comes from heightForWidth so the wrapped lines are not clipped if the layout would
    // shrink the label.
    if (l->sizeHint().width() > kMaxTextWidth) {
        l->setWordWrap(true);
        l->setFixedWidth(kMaxTextWidth);
        l->setMinimumHeight(l->heightForWidth(kMaxTextWidth));
    }
    return l;
}
}  // namespace

// Kinds outside 0 to 3, negative ones included, get the "Stop" caption.
QString TZephMessageDialog::CaptionFor(int kind)
{
    switch (kind) {
    case Question:
    case QuestionRed: return QStringLiteral("Pytanie");
    case Note: return QStringLiteral("Uwaga");
    case Info: return QStringLiteral("Informacja");
    default: return QStringLiteral("Stop");
    }
}

TZephMessageDialog::TZephMessageDialog(int kind, const QString &text, QWidget *parent)
    : TZephForm(parent, CaptionFor(kind)), m_kind(std::clamp(kind, 0, 4))
{
    setObjectName(QStringLiteral("ZephMessageDialog"));
    auto *top = new QHBoxLayout;
    // The initializer has clamped m_kind to 0..4, so this table, one picture index per kind in
    // Kind order, is never read out of range. CaptionFor receives the unclamped kind.
    static const int icons[] = {3, 1, 1, 0, 2};
    top->addWidget(zephforms::Picture(icons[m_kind], 32, this), 0, Qt::AlignTop);
    top->addSpacing(10);
    m_label = messageLabel(text, this);
    // Only the red question gets red text, and only it gets the red band below.
    if (m_kind == QuestionRed)
        m_label->setTextColor(QColor(0xC0, 0, 0));
    top->addWidget(m_label, 1, Qt::AlignVCenter);

    auto *lay = new QVBoxLayout(this);
    lay->setContentsMargins(16, 16, 16, 12);
    if (m_kind == QuestionRed) {  // a red band marks the risky question
        auto *band = new QFrame(this);
        band->setObjectName(QStringLiteral("PanelRed"));
        band->setFixedHeight(5);
        band->setStyleSheet(QStringLiteral("background:#d00000"));
        lay->addWidget(band);
    }
    lay->addLayout(top);
    lay->addSpacing(12);
    // Question and QuestionRed get Tak and Nie; Note, Info and Stop get a single OK.
    if (m_kind <= QuestionRed) {
        QPushButton *yes = zephforms::Button(QStringLiteral("Tak"), QStringLiteral("BtnTak"), this);
        QPushButton *no = zephforms::Button(QStringLiteral("Nie"), QStringLiteral("BtnNie"), this);
        // TZeph_Dialog::YesNoEnterAnswer decides which button is the Enter default, given whether
        // this is the red question.
        QPushButton *enter = TZeph_Dialog::YesNoEnterAnswer(m_kind == QuestionRed) ? yes : no;
        enter->setDefault(true);
        enter->setFocus();  // a focused button takes Enter for itself
        connect(yes, &QPushButton::clicked, this, &QDialog::accept);
        connect(no, &QPushButton::clicked, this, &QDialog::reject);
        lay->addLayout(zephforms::ButtonRow({yes, no}));
    } else {
        QPushButton *ok = zephforms::Button(QStringLiteral("OK"), QStringLiteral("BtnOK"), this);
        ok->setDefault(true);
        connect(ok, &QPushButton::clicked, this, &QDialog::accept);
        lay->addLayout(zephforms::ButtonRow({ok}));
    }
    // Keeps the dialog at least 300 pixels wide when the message is short.
    lay->addStrut(300);
}

TZephInfoBox::TZephInfoBox(const QString &info, const QString &caption, const QColor &color, QWidget *parent)
    : TZephForm(parent, caption)
{
    setObjectName(QStringLiteral("ZephInfoBox"));
    auto *lay = new QVBoxLayout(this);
    auto *panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("Panel1"));
    panel->setFrameShape(QFrame::StyledPanel);
    panel->setAutoFillBackground(true);
    QPalette pal = panel->palette();
    // An invalid colour, such as a default-constructed QColor, falls back to a fixed pale
    // background.
    pal.setColor(QPalette::Window, color.isValid() ? color : QColor(0xFF, 0xFF, 0xE1));
    panel->setPalette(pal);
    auto *pl = new QHBoxLayout(panel);
    pl->setContentsMargins(12, 12, 12, 12);
    pl->addWidget(zephforms::Picture(0, 32, panel), 0, Qt::AlignTop);
    pl->addSpacing(8);
    auto *label = messageLabel(info, panel);
    // The text is forced to black so it stays readable on the panel colour, whatever the
    // application palette is.
    label->setTextColor(Qt::black);
    pl->addWidget(label, 1);
    lay->addWidget(panel, 1);
    QPushButton *ok = zephforms::Button(QStringLiteral("OK"), QStringLiteral("BtnOK"), this);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    lay->addLayout(zephforms::ButtonRow({ok}));
    lay->addStrut(300);
}

TZephDBErrorDialog::TZephDBErrorDialog(const QString &title, const QString &baseName, const QString &error,
                                       const QString &iniFile, QWidget *parent)
    : TZephForm(parent, title.isEmpty() ? QStringLiteral("Błąd bazy danych") : title)
{
    setObjectName(QStringLiteral("ZephDBError"));
    auto *lay = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    top->addWidget(zephforms::Picture(2, 32, this), 0, Qt::AlignTop);
    top->addSpacing(8);
    // Each caller-supplied string goes through RichEscape before it is joined with the markup; the
    // ind and font tags are handed to TRichLabel as written.
    auto *head = new TRichLabel(QStringLiteral("<b>") + RichEscape(title) + QStringLiteral("</b><br>")
                                    + QStringLiteral("Baza danych:<ind=\"110\"><font color=\"clMaroon\">")
                                    + RichEscape(baseName) + QStringLiteral("</font><br>Plik ustawień:<ind=\"110\">")
                                    + RichEscape(iniFile),
                                this);
    head->setObjectName(QStringLiteral("HTMLabel1"));
    top->addWidget(head, 1);
    lay->addLayout(top);
    // The error text sits in a read-only plain text box, so long messages scroll and can be
    // selected.
    auto *err = new QPlainTextEdit(error, this);
    err->setObjectName(QStringLiteral("MemoError"));
    err->setReadOnly(true);
    err->setMinimumSize(480, 140);
    lay->addWidget(err, 1);
    QPushButton *copy = zephforms::Button(QStringLiteral("Kopiuj"), QStringLiteral("BtnKopiuj"), this);
    QPushButton *ok = zephforms::Button(QStringLiteral("OK"), QStringLiteral("BtnOK"), this);
    ok->setDefault(true);
    // [=] copies the four strings into the lambda, so the button still works after the constructor
    // returns. The clipboard gets the title, database, settings file and error, one per line.
    connect(copy, &QPushButton::clicked, this, [=] {
        QApplication::clipboard()->setText(title + QLatin1Char('\n') + baseName + QLatin1Char('\n') + iniFile
                                           + QLatin1Char('\n') + error);
    });
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    lay->addLayout(zephforms::ButtonRow({copy, ok}));
}
