#pragma once
// Cells that may hold rich-label markup (parameter grids, the vertical grid):
// markup is drawn by the rich-label renderer, plain text as usual.
#include "services/ui/richdelegate.h"

class TRichTextDelegate : public TRichItemDelegate {
    Q_OBJECT
public:
    using TRichItemDelegate::TRichItemDelegate;
    void paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    // A cell holds markup when its text has a tag or an entity.
    static bool IsMarkup(const QString &s);
};
