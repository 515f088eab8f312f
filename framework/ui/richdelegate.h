#pragma once
// Cells that hold rich-label markup (parameter grids, the vertical grid).
#include <QStyledItemDelegate>

class TRichTextDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    // A cell holds markup when its text has a tag or an entity.
    static bool IsMarkup(const QString &s);
};
