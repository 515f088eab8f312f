#pragma once
// A list of check boxes whose captions are rich-label markup.
#include <QListWidget>

class THTMLCheckList : public QListWidget {
    Q_OBJECT
public:
    explicit THTMLCheckList(QWidget *parent = nullptr);
    void addCheckItem(const QString &markup, bool checked);
    bool isChecked(int i) const;
    void setChecked(int i, bool on);

protected:
    // A click anywhere on a row toggles it (large targets on touch panels).
    void mouseReleaseEvent(QMouseEvent *e) override;
};
