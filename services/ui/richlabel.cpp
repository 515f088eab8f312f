/*
 * A widget that holds one TRichText and keeps the text's font, colour and wrap width in step with
 * the widget. Each setter that changes the text's size calls relayout, which resets the wrap width
 * and tells layouts the hint changed. Without wrapping, relayout also resizes the widget to fit.
 * Painting, hit tests and anchor positions all measure from the same contents-margin origin, so
 * clicks map to where the text was drawn. Moving the mouse switches the cursor over anchors, and a
 * left-button release on an anchor emits AnchorClick.
 */
#include "services/ui/richlabel.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>

TRichLabel::TRichLabel(QWidget *parent) : TRichLabel(QString(), parent) {}

TRichLabel::TRichLabel(const QString &markup, QWidget *parent) : QWidget(parent)
{
    setMouseTracking(true);
    m_text.setImages(RichStandardImages());
    m_text.setFont(font());
    m_text.setColor(palette().color(QPalette::WindowText));
    m_text.setText(markup);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // Runs after the font, colour and text are set, so the first size hint already measures the
    // markup.
    relayout();
}

void TRichLabel::setText(const QString &markup)
{
    m_text.setText(markup);
    relayout();
}

void TRichLabel::setImages(const QList<QImage> &images)
{
    m_text.setImages(images);
    relayout();
}

void TRichLabel::setColor(const QColor &c)
{
    // Only the background changes here; the text colour is set by setTextColor.
    m_background = c;
    update();
}

void TRichLabel::setTextColor(const QColor &c)
{
    m_text.setColor(c);
    update();
}

void TRichLabel::setWordWrap(bool on)
{
    m_wrap = on;
    QSizePolicy sp = sizePolicy();
    sp.setHeightForWidth(on);
    setSizePolicy(sp);
    relayout();
}

void TRichLabel::relayout()
{
    const QMargins m = contentsMargins();
    // Without wrapping the width passed is 0; with wrapping it is at least 1, even when the widget
    // is narrower than its margins.
    m_text.setWrapWidth(m_wrap ? std::max(1, width() - m.left() - m.right()) : 0);
    updateGeometry();
    if (!m_wrap)
        resize(sizeHint());  // grows to its content; a layout re-sets the geometry anyway
    update();
}

QSize TRichLabel::sizeHint() const
{
    const QMargins m = contentsMargins();
    const QSizeF s = m_text.size();
    // Rounds fractional text sizes up so the last pixel column and row are not cut off: 40.2 x
    // 15.5 with 2-pixel margins gives 45 x 20.
    return QSize(int(std::ceil(s.width())) + m.left() + m.right(), int(std::ceil(s.height())) + m.top() + m.bottom());
}

QSize TRichLabel::minimumSizeHint() const
{
    if (m_wrap)
        return QSize(20, fontMetrics().height());
    return sizeHint();
}

int TRichLabel::heightForWidth(int w) const
{
    const QMargins m = contentsMargins();
    // Works on a copy so that the trial widths a layout asks about do not change the wrap width
    // used for painting.
    TRichText t = m_text;
    t.setWrapWidth(std::max(1, w - m.left() - m.right()));
    return int(std::ceil(t.size().height())) + m.top() + m.bottom();
}

QPointF TRichLabel::origin() const
{
    const QMargins m = contentsMargins();
    return QPointF(m.left(), m.top());
}

void TRichLabel::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    if (m_background.isValid())
        p.fillRect(rect(), m_background);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    const QMargins m = contentsMargins();
    m_text.draw(p, origin(), width() - m.left() - m.right());
}

QString TRichLabel::anchorAt(const QPoint &widgetPos) const
{
    return m_text.anchorAt(QPointF(widgetPos) - origin());
}

QPoint TRichLabel::anchorPos(const QString &href) const
{
    const QList<QRectF> r = m_text.anchorRects(href);
    if (r.isEmpty())
        return QPoint(-1, -1);
    return (r.first().center() + origin()).toPoint();
}

void TRichLabel::mouseMoveEvent(QMouseEvent *e)
{
    if (anchorAt(e->position().toPoint()).isEmpty())
        unsetCursor();
    else
        setCursor(Qt::PointingHandCursor);
    QWidget::mouseMoveEvent(e);
}

void TRichLabel::mouseReleaseEvent(QMouseEvent *e)
{
    if (e->button() == Qt::LeftButton) {
        const QString a = anchorAt(e->position().toPoint());
        if (!a.isEmpty()) {
            emit AnchorClick(a);
            // Returns without calling the base handler, so a click on an anchor is not passed on.
            return;
        }
    }
    QWidget::mouseReleaseEvent(e);
}

void TRichLabel::resizeEvent(QResizeEvent *e)
{
    QWidget::resizeEvent(e);
    if (m_wrap) {
        const QMargins m = contentsMargins();
        // The wrapped text reflows to the new width; without wrapping the width stays 0 and the
        // text keeps its own size.
        m_text.setWrapWidth(std::max(1, width() - m.left() - m.right()));
    }
}

void TRichLabel::changeEvent(QEvent *e)
{
    // Font and palette changes that reach the widget are copied into the text, so it follows them
    // without a new setText.
    if (e->type() == QEvent::FontChange) {
        m_text.setFont(font());
        relayout();
    } else if (e->type() == QEvent::PaletteChange) {
        m_text.setColor(palette().color(QPalette::WindowText));
        update();
    }
    QWidget::changeEvent(e);
}
