#pragma once
// Shared pieces of the program's standard dialogs (the forms module).
#include <QColor>
#include <QDialog>
#include <QImage>
#include <QList>
#include <QString>

class QBoxLayout;
class QHBoxLayout;
class QPushButton;

namespace zephforms {

// A push button with its caption and object name.
QPushButton *Button(const QString &text, const QString &name, QWidget *parent);
// A row of buttons aligned to the right.
QHBoxLayout *ButtonRow(const QList<QPushButton *> &buttons);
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
