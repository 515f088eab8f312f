/*
 * Lays items out left to right with fixed spacing and starts a new line when the next item would
 * pass the right edge. doLayout does all the work: setGeometry calls it to place items, and
 * heightForWidth calls it only to measure. Both calls update the line count that LineCount
 * reports. The layout owns its items and deletes them when it is destroyed.
 */
#include "framework/ui/flowlayout.h"

#include <QWidget>

TFlowLayout::TFlowLayout(QWidget *parent, int hSpacing, int vSpacing) : QLayout(parent), m_h(hSpacing), m_v(vSpacing)
{
    setContentsMargins(0, 0, 0, 0);
}

TFlowLayout::~TFlowLayout()
{
    // takeAt returns null once the list is empty, which ends the loop.
    while (QLayoutItem *item = takeAt(0))
        delete item;
}

void TFlowLayout::addItem(QLayoutItem *item) { m_items.append(item); }

int TFlowLayout::count() const { return int(m_items.size()); }

QLayoutItem *TFlowLayout::itemAt(int index) const { return m_items.value(index); }

QLayoutItem *TFlowLayout::takeAt(int index)
{
    return index >= 0 && index < m_items.size() ? m_items.takeAt(index) : nullptr;
}

// Returning no directions means the layout never asks for more room than its hint in either
// direction.
Qt::Orientations TFlowLayout::expandingDirections() const { return {}; }

bool TFlowLayout::hasHeightForWidth() const { return true; }

int TFlowLayout::heightForWidth(int width) const { return doLayout(QRect(0, 0, width, 0), false); }

QSize TFlowLayout::minimumSize() const
{
    // As narrow as the widest item: everything else wraps.
    QSize s;
    for (const QLayoutItem *item : m_items)
        if (!item->isEmpty())
            s = s.expandedTo(item->minimumSize());
    const QMargins m = contentsMargins();
    return s + QSize(m.left() + m.right(), m.top() + m.bottom());
}

QSize TFlowLayout::sizeHint() const
{
    // All on one line.
    int w = 0, h = 0;
    for (const QLayoutItem *item : m_items) {
        if (item->isEmpty())
            continue;
        const QSize s = item->sizeHint();
        w += (w > 0 ? m_h : 0) + s.width();
        h = std::max(h, s.height());
    }
    const QMargins m = contentsMargins();
    return QSize(w + m.left() + m.right(), h + m.top() + m.bottom());
}

void TFlowLayout::setGeometry(const QRect &rect)
{
    QLayout::setGeometry(rect);
    doLayout(rect, true);
}

int TFlowLayout::doLayout(const QRect &rect, bool apply) const
{
    const QRect r = rect.marginsRemoved(contentsMargins());
    int x = r.x(), y = r.y(), lineHeight = 0;
    // Measuring also resets and recounts the lines, so a heightForWidth call changes LineCount
    // too.
    m_lines = 0;
    // Items of one line share its height and are centred on it.
    QList<QPair<QLayoutItem *, QRect>> line;
    const auto place = [&] {
        if (apply)
            for (auto &[item, g] : line)
                item->setGeometry(QRect(g.x(), g.y() + (lineHeight - g.height()) / 2, g.width(), g.height()));
        line.clear();
    };
    for (QLayoutItem *item : m_items) {
        if (item->isEmpty())
            continue;
        // An item is capped at the available width but never made smaller than its own minimum
        // size.
        const QSize s = item->sizeHint().boundedTo(QSize(r.width(), QWIDGETSIZE_MAX)).expandedTo(item->minimumSize());
        // r.right() + 1 is the first column past the area. Example: width 100, spacing 4, three
        // items 40 wide: x goes 0, then 44 (44 + 40 = 84 fits), then 88 (88 + 40 = 128 > 100), so
        // the third item wraps.
        if (!line.isEmpty() && x + s.width() > r.right() + 1) {
            place();
            x = r.x();
            y += lineHeight + m_v;
            lineHeight = 0;
        }
        if (line.isEmpty())
            ++m_lines;
        line.append({item, QRect(QPoint(x, y), s)});
        x += s.width() + m_h;
        lineHeight = std::max(lineHeight, s.height());
    }
    place();
    const QMargins m = contentsMargins();
    // y already includes the top margin, so subtracting rect.y() and adding the bottom margin
    // gives the full height used.
    return y + lineHeight - rect.y() + m.bottom();
}
