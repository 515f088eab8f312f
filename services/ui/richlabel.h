#pragma once
// The HTML label of the program: shows rich-label markup (services/richlabel),
// sizes itself to its content and reports clicks on anchors.
#include "services/richlabel/richtext.h"

#include <QWidget>

class TRichLabel : public QWidget {
    Q_OBJECT
public:
    explicit TRichLabel(QWidget *parent = nullptr);
    explicit TRichLabel(const QString &markup, QWidget *parent = nullptr);

    void setText(const QString &markup);
    QString text() const { return m_text.text(); }
    void setImages(const QList<QImage> &images);  // default: the standard image list
    // Background colour (invalid: transparent, the parent shows through).
    void setColor(const QColor &c);
    QColor color() const { return m_background; }
    void setTextColor(const QColor &c);
    // Wrap lines to the widget's width instead of growing to the text.
    void setWordWrap(bool on);
    bool wordWrap() const { return m_wrap; }

    const TRichText &richText() const { return m_text; }
    QString anchorAt(const QPoint &widgetPos) const;
    // Widget position of the first piece of an anchor (tests click there).
    QPoint anchorPos(const QString &href) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return m_wrap; }
    int heightForWidth(int w) const override;

signals:
    void AnchorClick(const QString &anchor);

protected:
    void paintEvent(QPaintEvent *) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
    void changeEvent(QEvent *e) override;

private:
    void relayout();
    QPointF origin() const;
    mutable TRichText m_text;
    QColor m_background;
    bool m_wrap = false;
};
