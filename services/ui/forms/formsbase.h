#pragma once
// Shared pieces of the program's standard dialogs (the forms module).
#include <QColor>
#include <QDialog>
#include <QLabel>
#include <QImage>
#include <QList>
#include <QString>

class QBoxLayout;
class QHBoxLayout;
class QPushButton;

// A label of one line of the data (a name) that asks its layout for the
// whole text's width but takes whatever it is given, down to a few letters:
// the text is cut with "…" to fit, and said whole on the hint.
class TFittedLabel : public QLabel {
public:
    explicit TFittedLabel(QWidget *parent = nullptr);
    void setFullText(const QString &text);
    QString fullText() const { return m_full; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *e) override;

private:
    void fit();
    QString m_full;
};

namespace zephforms {

// A push button with its caption and object name.
QPushButton *Button(const QString &text, const QString &name, QWidget *parent);
// A row of buttons aligned to the right.
QHBoxLayout *ButtonRow(const QList<QPushButton *> &buttons);
// Shows a text of the data (a workstation's, a user's or the company's
// name) on one line that takes the room the window gives it and never more:
// cut with "…" when it does not fit, whole on the label's hint. The text is
// shown as typed, never as markup.
void SetFittedText(QLabel *label, const QString &text);
// The whole text a label given one by SetFittedText shows.
QString FittedText(const QLabel *label);
// Places a window in the middle of the screen (or of its parent).
void Center(QWidget *w);
// Standard picture of the image list, as a label of size × size.
QWidget *Picture(int index, int size, QWidget *parent);
// A fixed-pitch font for memos and editors.
QFont MemoFont(int pointSize = 10);
// Starts the forms module for the program, once: hints (tooltips) of every
// window on a lime background.
void Start();
QColor HintColor();
// The program is ending (asked from outside): dialogs are not shown any more
// and answer as if cancelled, so no modal question keeps the program alive.
void SetClosing();
bool Closing();

}  // namespace zephforms

// Base of the standard dialogs: caption, Escape cancels (QDialog), Enter
// presses the default button.
class TZephForm : public QDialog {
    Q_OBJECT
public:
    explicit TZephForm(QWidget *parent = nullptr, const QString &caption = QString());
    // Runs the dialog centred on the screen.
    int exec() override;
};
