#pragma once
// Memo editor, text viewer, check list, information box with anchors and
// the settings-file editor.
#include "services/dialogs/zephdialog.h"
#include "services/ui/forms/formsbase.h"

class QPlainTextEdit;
class QLabel;
class TRichLabel;
class THTMLCheckList;

// Long-text editor: tool window "memo", 645 × 504, "OK" (tag 10) and "Anuluj".
class TZeph_D_AMEMOE : public TZephForm {
    Q_OBJECT
public:
    explicit TZeph_D_AMEMOE(const QString &text, QWidget *parent = nullptr, bool syntax = true);
    QPlainTextEdit *memo() const { return m_memo; }
    int Tag = 0;

protected:
    void keyPressEvent(QKeyEvent *e) override;

private:
    QPlainTextEdit *m_memo;
};

// Text viewer: 690 × 514, read-only, both scroll bars, "OK".
class TZeph_D_SLView : public TZephForm {
    Q_OBJECT
public:
    TZeph_D_SLView(const QString &caption, const QStringList &lines, QWidget *parent = nullptr);
};

// Check list built from the facade's check_list_set; "OK" copies the ticks back.
class TZeph_D_CheckListForm : public TZephForm {
    Q_OBJECT
public:
    TZeph_D_CheckListForm(Tcheck_list_set &set, int width, int height, QWidget *parent = nullptr);
    THTMLCheckList *list() const { return m_list; }
    int Tag = 0;
    void fullHeight();

private:
    Tcheck_list_set &m_set;
    THTMLCheckList *m_list;
};

// Information box with clickable anchors; result "OK", "ANULUJ" or the anchor
// in upper case. "imgx0".."imgx9" in the text become images 0..9.
class TZeph_D_AINFO : public TZephForm {
    Q_OBJECT
public:
    TZeph_D_AINFO(const QString &info, const QString &caption, bool use_anuluj, QWidget *parent = nullptr);
    QString Result() const { return m_result; }
    TRichLabel *label() const { return m_label; }
    void reject() override;

private:
    TRichLabel *m_label;
    QString m_result = QStringLiteral("OK");
    bool m_anuluj;
};

// Settings-file editor; accepted = saved (the file keeps its encoding,
// lines end with CR LF).
class TZephIniEditor : public TZephForm {
    Q_OBJECT
public:
    TZephIniEditor(const QString &title, const QString &htmlCaption, const QString &fileName, bool readOnly,
                   QWidget *parent = nullptr);
    QPlainTextEdit *memo() const { return m_memo; }
    void accept() override;

private:
    QString m_file;
    bool m_win1250 = false;
    QPlainTextEdit *m_memo;
    QLabel *m_note;
};
