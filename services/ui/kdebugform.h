#pragma once
// The debug window: the program name on top, three counters with reset
// buttons, pages for messages, the start-up facts, a free text and a
// picture, and three message font sizes.
#include "services/config/zephdebug.h"

#include <QWidget>

class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QTabWidget;

class TZeph_KDEBUG_FORM : public QWidget, public TXZephDebugView {
public:
    explicit TZeph_KDEBUG_FORM(TXZephDebug &debug, QWidget *parent = nullptr);
    ~TZeph_KDEBUG_FORM() override;

    // Top panel text and the start-up page.
    void Setup(const QString &appName, const QStringList &configInfo);

    // TXZephDebugView
    void PutMessages(const QStringList &lines, bool clear) override;
    bool ClearAlways() const override;
    void ShowCounter(int nr, int value) override;
    void PutUserText(const QStringList &lines) override;
    void PutImage(const QImage &img) override;
    QStringList TimerList() const override;

    void SetMessageFontSize(int pt);

    QLabel *Panel1;
    QLabel *PanelCount[3];
    QTabWidget *PageControl1;
    QPlainTextEdit *MemoMessages;
    QCheckBox *CheckBoxClear;
    QPlainTextEdit *MemoStart;
    QPlainTextEdit *MemoText;
    QLabel *Image1;

private:
    TXZephDebug &m_debug;
};
