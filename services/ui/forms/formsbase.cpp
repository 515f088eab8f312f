/*
 * Holds the shared helpers of the forms module and the TZephForm base. There are factories for
 * buttons and right-aligned button rows, window centring, a fixed-pitch font, the tool-tip
 * palette, and a process-wide closing flag that TZephForm::exec checks before it shows anything.
 * One-line text that is cut with "…" to the width a label gets works in two ways. TFittedLabel
 * keeps the full text itself. SetFittedText lets any QLabel do the same by storing the full text
 * in a dynamic property and attaching one shared event filter.
 */
#include "services/ui/forms/formsbase.h"

#include "services/richlabel/richtext.h"

#include <QApplication>
#include <QFontDatabase>
#include <QToolTip>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QResizeEvent>
#include <QScreen>

#include <algorithm>

namespace zephforms {

// Pixels kept free beside a fitted text (rounding of the text's width).
constexpr int kFitSlack = 6;

QPushButton *Button(const QString &text, const QString &name, QWidget *parent)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setMinimumWidth(90);
    b->setMinimumHeight(30);
    return b;
}

QHBoxLayout *ButtonRow(const QList<QPushButton *> &buttons)
{
    auto *row = new QHBoxLayout;
    row->addStretch(1);
    for (QPushButton *b : buttons)
        row->addWidget(b);
    return row;
}

namespace {

const char *const kFullText = "orbanta_fittedText";

void elide(QLabel *l)
{
    const QString full = l->property(kFullText).toString();
    // room is the contents width less both margins and kFitSlack. For example, a 100-pixel label
    // with no margin cuts the text to 94 pixels.
    const int room = std::max(0, l->contentsRect().width() - 2 * l->margin() - kFitSlack);
    const QString shown = l->fontMetrics().elidedText(full, Qt::ElideRight, room);
    // The text is set only when it changes, which avoids a needless relayout and repaint on every
    // resize.
    if (l->text() != shown)
        l->setText(shown);
}

// Cuts the text again whenever the label's width changes.
class FitFilter : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (e->type() == QEvent::Resize || e->type() == QEvent::FontChange || e->type() == QEvent::StyleChange)
            if (auto *l = qobject_cast<QLabel *>(o))
                elide(l);
        // The filter never consumes an event, so the label still handles its resize and font
        // change itself.
        return false;
    }
};

}  // namespace

void SetFittedText(QLabel *label, const QString &text)
{
    // A TFittedLabel keeps its own full text, so it is not given the property and filter.
    if (auto *f = dynamic_cast<TFittedLabel *>(label)) {
        f->setFullText(text);
        return;
    }
    // The setup runs once per label, on the first call, while the property is not yet set. Later
    // calls only replace the text.
    if (!label->property(kFullText).isValid()) {
        // A single filter object, owned by the application, serves every label.
        static FitFilter *filter = new FitFilter(qApp);
        label->installEventFilter(filter);
        label->setTextFormat(Qt::PlainText);
        label->setWordWrap(false);
        // Its text is cut to the width the layout gives, so it never asks
        // the window for more than a few letters.
        if (label->minimumWidth() == 0)
            label->setMinimumWidth(40);
    }
    label->setProperty(kFullText, text);
    label->setToolTip(text.trimmed());
    elide(label);
}

QString FittedText(const QLabel *label)
{
    if (auto *f = dynamic_cast<const TFittedLabel *>(label))
        return f->fullText();
    return label->property(kFullText).toString();
}

void Center(QWidget *w)
{
    QRect area;
    if (w->parentWidget() && w->parentWidget()->isVisible())
        area = w->parentWidget()->window()->frameGeometry();
    else if (QScreen *s = QGuiApplication::primaryScreen())
        area = s->availableGeometry();
    if (!area.isValid())
        return;
    // This is the top-left corner that centres the window over the area, before it is clamped to
    // the screen holding the area's centre.
    QPoint at = area.center() - QPoint(w->width() / 2, w->height() / 2);
    // Kept on the screen: whole where it fits, its top left corner where not.
    QScreen *s = QGuiApplication::screenAt(area.center());
    if (!s)
        s = QGuiApplication::primaryScreen();
    if (s) {
        const QRect screen = s->availableGeometry();
        // For a screen spanning x 0..1919 and an 800-pixel window asked to go to x = 1500, the
        // window moves to 1120. A window wider than the screen gets the screen's left edge through
        // the outer max, so its top-left corner stays visible.
        at.setX(std::max(screen.left(), std::min(at.x(), screen.right() + 1 - w->width())));
        at.setY(std::max(screen.top(), std::min(at.y(), screen.bottom() + 1 - w->height())));
    }
    w->move(at);
}

QWidget *Picture(int index, int size, QWidget *parent)
{
    auto *l = new QLabel(parent);
    l->setObjectName(QStringLiteral("Image1"));
    l->setPixmap(QPixmap::fromImage(RichStandardImage(index, size)));
    l->setFixedSize(size, size);
    return l;
}

QFont MemoFont(int pointSize)
{
    QFont f(QStringLiteral("Courier New"));
    f.setStyleHint(QFont::TypeWriter);
    // If the font matched for Courier New is not fixed pitch, the system's fixed font is used. The
    // point size is set afterwards in either case.
    if (!QFontInfo(f).fixedPitch())
        f = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    f.setPointSize(pointSize);
    return f;
}

namespace {
bool g_closing = false;
}

QColor HintColor() { return QColor(0x00, 0xFF, 0x00); }

void Start()
{
    // The hint window paints with the tool-tip colours; the application
    // palette carries them too for windows whose style sheet draws hints.
    QPalette tip = QToolTip::palette();
    QPalette app = QApplication::palette();
    for (QPalette *p : {&tip, &app}) {
        p->setColor(QPalette::ToolTipBase, HintColor());
        p->setColor(QPalette::ToolTipText, Qt::black);
    }
    QToolTip::setPalette(tip);
    QApplication::setPalette(app);
}

void SetClosing()
{
    g_closing = true;
}

bool Closing()
{
    return g_closing;
}

}  // namespace zephforms

TZephForm::TZephForm(QWidget *parent, const QString &caption) : QDialog(parent)
{
    setWindowTitle(caption);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
}

int TZephForm::exec()
{
    // Once SetClosing has been called, no dialog is centred or shown; each one answers Rejected at
    // once.
    if (zephforms::Closing())
        return QDialog::Rejected;
    zephforms::Center(this);
    return QDialog::exec();
}

TFittedLabel::TFittedLabel(QWidget *parent) : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    setWordWrap(false);
}

void TFittedLabel::setFullText(const QString &text)
{
    m_full = text;
    setToolTip(text.trimmed());
    fit();
    updateGeometry();
}

QSize TFittedLabel::sizeHint() const
{
    // What the whole text would take, with the label's own margins.
    QSize s = QLabel::sizeHint();
    const QFontMetrics fm = fontMetrics();
    // (and the few pixels fit() keeps free, so a text that fits is never cut)
    s.setWidth(s.width() - fm.horizontalAdvance(text()) + fm.horizontalAdvance(m_full) + zephforms::kFitSlack);
    return s;
}

QSize TFittedLabel::minimumSizeHint() const
{
    QSize s = QLabel::minimumSizeHint();
    const QFontMetrics fm = fontMetrics();
    // The minimum width is measured as if only "Wt…" were shown, and never exceeds QLabel's own
    // minimum.
    s.setWidth(std::min(s.width(), s.width() - fm.horizontalAdvance(text()) + fm.horizontalAdvance(QStringLiteral("Wt…"))));
    return s;
}

void TFittedLabel::resizeEvent(QResizeEvent *e)
{
    // The base handles the resize first, so fit() reads the new contents rectangle.
    QLabel::resizeEvent(e);
    fit();
}

void TFittedLabel::fit()
{
    const int room = std::max(0, contentsRect().width() - 2 * margin() - zephforms::kFitSlack);
    const QString shown = fontMetrics().elidedText(m_full, Qt::ElideRight, room);
    if (text() != shown)
        QLabel::setText(shown);
}
