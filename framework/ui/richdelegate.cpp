/*
 * Draws cells whose text contains '<' or '&' as TRichText, with the standard images and the cell's
 * font and colour. Other cells, and their size hints, go to QStyledItemDelegate.
 */
#include "framework/ui/richdelegate.h"

#include "services/richlabel/richtext.h"

#include <QApplication>
#include <QPainter>

bool TRichTextDelegate::IsMarkup(const QString &s)
{
    return s.contains(QLatin1Char('<')) || s.contains(QLatin1Char('&'));
}

void TRichTextDelegate::paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const QString text = index.data(Qt::DisplayRole).toString();
    if (!IsMarkup(text)) {
        QStyledItemDelegate::paint(p, option, index);
        return;
    }
    QStyleOptionViewItem o(option);
    initStyleOption(&o, index);
    // The style draws background, selection and focus with the text removed, and the rich text is
    // then drawn on top.
    o.text.clear();
    const QWidget *w = o.widget;
    QStyle *style = w ? w->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &o, p, w);
    TRichText rt(text);
    rt.setImages(RichStandardImages());
    rt.setFont(o.font);
    const QVariant fg = index.data(Qt::ForegroundRole);
    rt.setColor(fg.isValid() ? fg.value<QBrush>().color() : o.palette.color(QPalette::Text));
    const QSizeF s = rt.size();
    // Vertically centred, but a text taller than the cell starts at its top; the text sits 2
    // pixels in from the left and is clipped to the cell.
    const qreal y = o.rect.top() + std::max<qreal>(0, (o.rect.height() - s.height()) / 2);
    p->save();
    p->setClipRect(o.rect);
    rt.draw(*p, QPointF(o.rect.left() + 2, y));
    p->restore();
}

QSize TRichTextDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const QString text = index.data(Qt::DisplayRole).toString();
    if (!IsMarkup(text))
        return QStyledItemDelegate::sizeHint(option, index);
    TRichText rt(text);
    rt.setImages(RichStandardImages());
    rt.setFont(option.font);
    const QSizeF s = rt.size();
    // Rounded up and padded: a text of 50.3 by 14.2 gives 55 by 17.
    return QSize(int(std::ceil(s.width())) + 4, int(std::ceil(s.height())) + 2);
}
