/*
 * Picks a painter per cell: text containing '<' or '&' goes to TRichItemDelegate for drawing and
 * sizing, and any other text goes to the plain QStyledItemDelegate.
 */
#include "framework/ui/richcelldelegate.h"

bool TRichTextDelegate::IsMarkup(const QString &s)
{
    // One '&' is enough, so plain text such as A & B takes the rich path.
    return s.contains(QLatin1Char('<')) || s.contains(QLatin1Char('&'));
}

void TRichTextDelegate::paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    if (IsMarkup(index.data(Qt::DisplayRole).toString()))
        TRichItemDelegate::paint(p, option, index);
    else
        QStyledItemDelegate::paint(p, option, index);
}

QSize TRichTextDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    if (IsMarkup(index.data(Qt::DisplayRole).toString()))
        return TRichItemDelegate::sizeHint(option, index);
    return QStyledItemDelegate::sizeHint(option, index);
}
