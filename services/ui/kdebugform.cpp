/*
 * Builds the debug tool window and registers it as the view of the TXZephDebug object it is given.
 * The debug object pushes messages, counters, user text and images through the TXZephDebugView
 * overrides, while the reset buttons call back into it. Counters are numbered 1 to 3 from outside
 * and stored at 0 to 2 here.
 */
#include "services/ui/kdebugform.h"

#include "services/ui/notememo.h"

#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {
QPushButton *button(const QString &text, const QString &name, QWidget *parent)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(name);
    return b;
}

// Read-only memos with wrapping off, so long lines scroll sideways instead of breaking.
QPlainTextEdit *memo(const QString &name, QWidget *parent)
{
    auto *m = new QPlainTextEdit(parent);
    m->setObjectName(name);
    m->setReadOnly(true);
    m->setLineWrapMode(QPlainTextEdit::NoWrap);
    ZephAdvMemoSetOnlyStyle(m, false);
    return m;
}
}  // namespace

TZeph_KDEBUG_FORM::TZeph_KDEBUG_FORM(TXZephDebug &debug, QWidget *parent)
    : QWidget(parent, Qt::Tool), m_debug(debug)
{
    setObjectName(QStringLiteral("Zeph_KDEBUG_FORM"));
    setWindowTitle(QStringLiteral("Debug"));
    // With this off, closing this window, even as the last one open, does not quit the
    // application.
    setAttribute(Qt::WA_QuitOnClose, false);
    resize(520, 600);
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(4, 4, 4, 4);

    Panel1 = new QLabel(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setStyleSheet(QStringLiteral("background: #1f3b73; color: white; font-weight: bold; padding: 4px;"));
    root->addWidget(Panel1);

    auto *counters = new QHBoxLayout;
    // Each reset button captures its own i. Clicking resets counter i + 1 in the debug object and
    // shows 0 at once, without waiting for ShowCounter: the second button calls ResetCount(2) and
    // clears PanelCount[1].
    for (int i = 0; i < 3; ++i) {
        PanelCount[i] = new QLabel(QStringLiteral("0"), this);
        PanelCount[i]->setObjectName(QStringLiteral("PanelCount%1").arg(i + 1));
        PanelCount[i]->setFrameShape(QFrame::Panel);
        PanelCount[i]->setMinimumWidth(60);
        counters->addWidget(PanelCount[i]);
        QPushButton *x = button(QStringLiteral("X"), QStringLiteral("ButtonReset%1").arg(i + 1), this);
        x->setFixedWidth(24);
        connect(x, &QPushButton::clicked, this, [this, i] { m_debug.ResetCount(i + 1); PanelCount[i]->setText(QStringLiteral("0")); });
        counters->addWidget(x);
    }
    counters->addStretch();
    // The three size buttons change only the message memo's font, through SetMessageFontSize.
    for (int pt : {8, 10, 12}) {
        QPushButton *b = button(QString::number(pt), QStringLiteral("ButtonFont%1").arg(pt), this);
        b->setFixedWidth(28);
        connect(b, &QPushButton::clicked, this, [this, pt] { SetMessageFontSize(pt); });
        counters->addWidget(b);
    }
    root->addLayout(counters);

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    root->addWidget(PageControl1, 1);

    // Pages created without a parent are reparented by addTab, and the tab widget then owns them;
    // the same holds for MemoStart and the scroll area.
    auto *pMsg = new QWidget;
    auto *lMsg = new QVBoxLayout(pMsg);
    auto *msgBar = new QHBoxLayout;
    QPushButton *clr = button(QStringLiteral("clear"), QStringLiteral("ButtonClear1"), pMsg);
    CheckBoxClear = new QCheckBox(QStringLiteral("Czyść zawsze"), pMsg);
    CheckBoxClear->setObjectName(QStringLiteral("CheckBoxClear"));
    msgBar->addWidget(clr);
    msgBar->addWidget(CheckBoxClear);
    msgBar->addStretch();
    lMsg->addLayout(msgBar);
    MemoMessages = memo(QStringLiteral("MemoMessages"), pMsg);
    lMsg->addWidget(MemoMessages);
    connect(clr, &QPushButton::clicked, MemoMessages, &QPlainTextEdit::clear);
    PageControl1->addTab(pMsg, QStringLiteral("Komunikaty"));

    MemoStart = memo(QStringLiteral("MemoStart"), nullptr);
    PageControl1->addTab(MemoStart, QStringLiteral("Start"));

    auto *pText = new QWidget;
    auto *lText = new QVBoxLayout(pText);
    QPushButton *clr2 = button(QStringLiteral("clear"), QStringLiteral("ButtonClear2"), pText);
    lText->addWidget(clr2, 0, Qt::AlignLeft);
    MemoText = memo(QStringLiteral("MemoText"), pText);
    lText->addWidget(MemoText);
    connect(clr2, &QPushButton::clicked, MemoText, &QPlainTextEdit::clear);
    PageControl1->addTab(pText, QStringLiteral("Tekst"));

    auto *scroll = new QScrollArea;
    Image1 = new QLabel;
    Image1->setObjectName(QStringLiteral("Image1"));
    scroll->setWidget(Image1);
    scroll->setWidgetResizable(true);
    PageControl1->addTab(scroll, QStringLiteral("Obraz"));

    // Registration comes last, so the debug object can reach the view only once every widget
    // exists.
    m_debug.View = this;
}

TZeph_KDEBUG_FORM::~TZeph_KDEBUG_FORM()
{
    // The view is cleared only if it still points here, so a window registered later is not
    // unhooked when an older one is destroyed.
    if (m_debug.View == this)
        m_debug.View = nullptr;
}

void TZeph_KDEBUG_FORM::Setup(const QString &appName, const QStringList &configInfo)
{
    Panel1->setText(appName);
    MemoStart->setPlainText(configInfo.join(QLatin1Char('\n')));
}

void TZeph_KDEBUG_FORM::PutMessages(const QStringList &lines, bool clear)
{
    // New lines go on top of the earlier text. With old text "a" and lines {"b","c"} the memo
    // becomes "b\nc\na". With clear set, or no old text, only the new lines remain.
    const QString old = clear ? QString() : MemoMessages->toPlainText();
    QString text = lines.join(QLatin1Char('\n'));
    if (!old.isEmpty())
        text += QLatin1Char('\n') + old;
    MemoMessages->setPlainText(text);
}

bool TZeph_KDEBUG_FORM::ClearAlways() const { return CheckBoxClear->isChecked(); }

void TZeph_KDEBUG_FORM::ShowCounter(int nr, int value)
{
    // A number outside 1 to 3 is ignored; nr 3 writes PanelCount[2].
    if (nr >= 1 && nr <= 3)
        PanelCount[nr - 1]->setText(QString::number(value));
}

void TZeph_KDEBUG_FORM::PutUserText(const QStringList &lines) { MemoText->setPlainText(lines.join(QLatin1Char('\n'))); }

void TZeph_KDEBUG_FORM::PutImage(const QImage &img)
{
    Image1->setPixmap(QPixmap::fromImage(img));
}

QStringList TZeph_KDEBUG_FORM::TimerList() const
{
    QStringList out;
    // Lists only timers that have a top-level widget as an ancestor at any depth, each as
    // "objectName: class name". Timers with no widget ancestor do not appear.
    for (QWidget *w : QApplication::topLevelWidgets())
        for (QTimer *t : w->findChildren<QTimer *>())
            out << t->objectName() + QStringLiteral(": ") + QLatin1String(t->metaObject()->className());
    return out;
}

void TZeph_KDEBUG_FORM::SetMessageFontSize(int pt)
{
    QFont f = MemoMessages->font();
    f.setPointSize(pt);
    MemoMessages->setFont(f);
}
