/*
 * Paints each item-view cell as rich-label markup. The style first draws the cell's background,
 * selection and focus frame with the text removed. A TRichText built from that text is then drawn
 * over the style's text rectangle, centred vertically and clipped to it. sizeHint measures the
 * same markup with the same font and images, so the row is sized to what paint draws.
 */
#include "services/ui/richdelegate.h"

#include "services/richlabel/richtext.h"

#include <QApplication>
#include <QPainter>

namespace {
constexpr int kPad = 3;
}

void TRichItemDelegate::paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const QString markup = opt.text;
    // The style must not draw the raw markup as plain text, so clearing it leaves only the
    // background, icon and focus frame.
    opt.text.clear();
    const QWidget *w = opt.widget;
    QStyle *style = w ? w->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &opt, p, w);

    TRichText t(markup);
    t.setFont(opt.font);
    t.setImages(RichStandardImages());
    const bool selected = opt.state & QStyle::State_Selected;
    const QVariant fg = index.data(Qt::ForegroundRole);
    // Selected cells ignore the model's foreground brush and take the highlighted-text colour, so
    // the text stays readable on the highlight.
    if (selected || !fg.isValid())
        t.setColor(opt.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
    else
        t.setColor(fg.value<QBrush>().color());
    const QRect r = style->subElementRect(QStyle::SE_ItemViewItemText, &opt, w);
    // Centres the text in the rectangle; text taller than the rectangle starts at its top instead
    // of above it.
    const qreal y = r.top() + std::max<qreal>(0, (r.height() - t.size().height()) / 2);
    p->save();
    p->setClipRect(r);
    t.draw(*p, QPointF(r.left() + kPad, y));
    p->restore();
}

QSize TRichItemDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    TRichText t(opt.text);
    t.setFont(opt.font);
    t.setImages(RichStandardImages());
    const QSize base = QStyledItemDelegate::sizeHint(option, index);
    const QSizeF s = t.size();
    return QSize(std::max(base.width(), int(s.width()) + 2 * kPad + 4), std::max(base.height(), int(s.height()) + 4));
}
