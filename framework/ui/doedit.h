#pragma once
// The generic record editor: adds, edits or clones one record of a data
// object's table in a form built from the object's field configurations
// (one labelled row per slot with Editor.use, at most 16), with an optional
// long text below the rows. The statements are the insert/update
// controller's (framework/iuc.h); this file only moves values between it and
// the controls.
#include "framework/dbeditform.h"
#include "framework/iuc.h"

#include <QDialog>

#include <array>
#include <functional>

class QComboBox;
class QFrame;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class TMultiEdit;
class TVeltraDataObject;
class TXDorskPlus;
class TZeph_DICTIONARY;
class TZeph_Dialog;

// The controls behind the controller's bindings: puts the controls into the
// bindings before a write and the read values back into the controls.
class TIUCControls {
public:
    explicit TIUCControls(TIUC &iu) : IU(iu) {}

    TIUC &IU;
    struct TCgControl {
        TMultiEdit *me = nullptr;
        QPlainTextEdit *memo = nullptr;
        QPlainTextEdit *advmemo = nullptr;
        QComboBox *cb = nullptr;
    };
    std::array<TCgControl, TIUC::Count> W;

    void As_me(int &idx, const QString &field, TMultiEdit *ME, bool no_inc);
    void As_me_join(int &idx, const QString &field, const QString &fieldj, TMultiEdit *ME, bool no_inc);
    void As_me_slid(int &idx, const QString &field, TMultiEdit *ME);
    void As_advmemo(int &idx, const QString &field, QPlainTextEdit *memo);
    void As_memo(int &idx, const QString &field, QPlainTextEdit *memo);
    void As_cb(int &idx, const QString &field, QComboBox *cb);

    // Controls → bindings (kind, value, key, required flag).
    void Collect();
    // Bindings → controls (after GetData), with the text limits.
    void Show();
    // True when a required editor is empty; its edit box turns light red.
    bool ME_NotNullTest();
    // The dictionary of the last binding of `me` with one (sl); the chosen
    // id becomes the editor's tag.
    int slownik(TMultiEdit *me, TZeph_DICTIONARY *dic);

private:
    TCg &bind(int &idx, quint8 mode, const QString &field, bool no_inc);
};

// What one row edits.
struct TRT {
    int id = 0;  // slot of the data object
    QString aField;
    int dict_nr = 0;
    int txt_dict_nr = 0;
};

class TDO_EDIT : public QDialog {
    Q_OBJECT
public:
    static constexpr int Rows = 16;
    static constexpr int RowHeight = 28;

    // db: the database of the table; dialog: the facade of every message;
    // dic: the dictionary pickers of the rows' buttons.
    TDO_EDIT(TVeltraDataObject &doe, TFibDatabase *db, TZeph_Dialog *dialog, TZeph_DICTIONARY *dic,
             QWidget *parent = nullptr);
    ~TDO_EDIT() override;

    TDBEditForm DBE;
    TIUC IU;
    TIUCControls IUC{IU};
    std::array<TMultiEdit *, Rows> tme{};
    std::array<TRT, Rows> RT;
    int rows = 0;  // rows in use
    int idd = 0;   // key of the record; after OK the key written, 0 after cancel
    int id_detail = 0;
    quint8 mode = 0;  // 0 add, 1 edit, 2 clone
    int tag = 0;      // 10 accepted, 0 cancelled
    TVeltraDataObject *DOE;
    QString IniFile;  // named in the database error report

    // Builds the screen and the bindings and reads the record. False (after
    // the error report) when the record cannot be read or no key is had.
    bool BuildForm();

    // The file chosen for a row with the file-name button (TextDict -5);
    // empty = cancelled. Replaceable by tests.
    std::function<QString(const QString &start)> FileChooser;

    void XiButton1Click();
    void XiButton2Click();
    void MultiEditButtonClick(TMultiEdit *me);
    void ResetButtonClick(int row);  // row 0..15
    void MemoButtonClick();

    int exec() override;
    void reject() override;

    // The named controls.
    QFrame *PanelTop;
    QLabel *Label33;
    QLabel *Label34;
    std::array<QFrame *, Rows> Panel{};
    std::array<QLabel *, Rows> LabelA{};
    std::array<QLabel *, Rows> LabelB{};
    std::array<QPushButton *, Rows> XButton{};  // XiButton3 … XiButton18
    QFrame *Panel17;
    QLabel *LabelMemo;
    QPlainTextEdit *AdvMemo1;
    QPushButton *XiButton19;
    QFrame *PanelBottom;
    QPushButton *XiButton1;
    QPushButton *XiButton2;

private:
    void buildRow(int r, int slot);
    void fitSize();
    void dbError(const QString &title, const QString &error);

    TFibDatabase *m_db;
    TZeph_Dialog *m_dialog;
    TZeph_DICTIONARY *m_dic;
};

// Makes the data objects' GoEditor open this editor on the framework
// object's database, facade and dictionaries.
void InstallRecordEditor(TXDorskPlus &x);
