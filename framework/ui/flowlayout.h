#pragma once
// A row of controls that wraps onto further lines when its width is short
// (a toolbar on a narrow window), left to right with fixed spacing.
#include <QLayout>
#include <QList>

class TFlowLayout : public QLayout {
public:
    explicit TFlowLayout(QWidget *parent = nullptr, int hSpacing = 4, int vSpacing = 3);
    ~TFlowLayout() override;

    void addItem(QLayoutItem *item) override;
    int count() const override;
    QLayoutItem *itemAt(int index) const override;
    QLayoutItem *takeAt(int index) override;
    Qt::Orientations expandingDirections() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;
    QSize minimumSize() const override;
    QSize sizeHint() const override;
    void setGeometry(const QRect &rect) override;

    // The number of lines the last layout used.
    int LineCount() const { return m_lines; }

private:
    // Lays the items out in `rect` (or only measures); the height used.
    int doLayout(const QRect &rect, bool apply) const;
    QList<QLayoutItem *> m_items;
    int m_h, m_v;
    mutable int m_lines = 0;
};
