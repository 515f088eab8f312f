#pragma once
// The window framework: window positions in the local settings file, a
// registry of numbered window kinds opened as single windows, nested modal
// dialogs or docked tabs, commands to windows with the form interface, and
// small shared services (export column set, id list, status-bar panels).
#include "framework/dsexportset.h"
#include "framework/veltradataobject.h"

#include <QDateTime>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <array>
#include <functional>

class QAbstractButton;
class QLabel;
class QStatusBar;
class QTabWidget;
class QTableWidget;
class TFibDataSet;
class TZephIniFile;
class TZeph_Dialog;

// Windows built and commanded by the framework implement this.
class IZeph_WF_Form_Interface {
public:
    virtual ~IZeph_WF_Form_Interface() = default;
    virtual void BuildForm() = 0;
    virtual int CommandGetSet(int aV1, int aV2) = 0;
};

// Creates a window of a registered kind (the window class).
using TWindowFactory = std::function<QWidget *()>;

struct TWindowsArrayRecord {
    bool use = false;
    QPointer<QWidget> aF;
    TWindowFactory aFormClass;
    QString Caption;
    QString CaptionEX;
    int window_ini_id = 0;
    int MResult = 0;
    bool FRefresh = false;
    bool FRelogin = false;
    QString TabCaption;
    int TabIndex = -1;
    bool is_docked = false;
    bool Mode_Select = false;
    QString Mode_Select_caption;
    int ex_id_find = 0;
    QString ex_id_find_caption;
    QString sqlID;
    int default_height = 0;
    int default_width = 0;
    int ID1 = 0;
    int ID2 = 0;
    int ID_Out = 0;
    QString OutText;
    bool window_position_disable = false;
    int licznik_instancji = 0;
    int limit_instancji = 0;  // 0 = 2
    QPointer<QTabWidget> DockPC;  // page control of a docked window
};

struct TIDList {
    bool use = false;
    QList<int> t_id;
    int count = 0;
};

struct TSimpleSQLEdit_r {
    QString aName;
    QString aField;
    int Mode = 0;  // 0 text, 1 yes-no, 2 date-time, 3 date
    QString B_Yes;
    QString b_No;
    int fLength = 0;
    bool dt_d = false;
};

struct TSimpleSQLEdit {
    static constexpr int Fields = 5;
    std::array<TSimpleSQLEdit_r, Fields> ME;
    int count = 0;  // fields filled
    QString table;
    int Master_id = 0;
    QString Master_Id_Field;
    int Mode = 0;
    QString MemoName;
    QString MemoField;
    QString aCaption;
};

struct TDTSFlag {
    bool time_active = false;
    QDateTime Time_start;
    QDateTime time_stop;
    QString TimeAsStr;
    int SPF1 = 0;
    int SPF2 = 0;
};

// The registry slot number a window carries (its tag); 0 when none.
int WindowTag(const QWidget *w);
void SetWindowTag(QWidget *w, int nr);

class TZeph_WF {
public:
    static constexpr int Slots = 101;

    TZeph_WF();
    ~TZeph_WF();

    std::array<TWindowsArrayRecord, Slots> L;
    bool global_window_position_disable = false;
    TDS_Export_set DSE;
    bool hide_flag = false;
    bool close_flag = false;
    TIDList ID_LIST;
    TSimpleSQLEdit SSQLE;
    TDTSFlag DTSet;
    bool lock_message = false;

    // Collaborators; null = the framework object's.
    TZephIniFile *LocalIni = nullptr;
    TZeph_Dialog *Dialog = nullptr;
    // Runs a window modally (default: QDialog::exec, or an application-modal
    // window with a local event loop); tests replace it.
    std::function<void(QWidget *)> ModalRunner;
    // The forms library's simple record editor (not part of this module).
    std::function<int(const TSimpleSQLEdit &, int mode, int idd, int master_id)> SimpleEditor;
    // Images of tabs and menu buttons (null = the standard image list).
    const TImageList *Images = nullptr;

    void WindowPositionSave(QWidget *window, const QString &ex_inikey = QString());
    void WindowPositionLoad(QWidget *window, const QString &ex_inikey = QString());
    void WindowPositionRestore(QWidget *window);

    void SimpleRegister(int nr, int w_id, const TWindowFactory &FC, const QString &aCaption, int d_width,
                        int d_height);
    void UnregisterAll();
    void WShow(int nr);
    void WHide(int nr);
    void WDestroy(int nr);
    bool WShowModal(int nr, int command_n1 = 0, int command_n2 = 0);
    int WShowModalWithSelect(int nr, int find_id, const QString &questions, int command_n1 = 0,
                             int command_n2 = 0);
    void WModalEnd(QWidget *window, int mr);
    void Mode_Select_set(int nr, const QString &caption);
    void Mode_Select_res(int nr);
    void DWDock(int nr, int ico, QTabWidget *pc, const QString &TabCaption);
    void DWUnDock(int nr);
    int FindDockIniID(int tabIndex) const;
    int FMES_Send_Get(QWidget *window, int aV1, int aV2);
    int FMES_Send_Get_nr(int nr, int aV1, int aV2);
    int FMES_Send_Get_PControl(QTabWidget *pc, int aV1, int aV2);
    void GetIdToIDList(const TFibDataSet *DS, const QString &L_field, bool no_test);

    void SSQLEdit_reset();
    void SSQLEdit_Add_Str(const QString &aName, const QString &aField, int fLength);
    void SSQLEdit_Add_DT(const QString &aName, const QString &aField, bool useTime);
    void SSQLEdit_Add_Bool(const QString &aName, const QString &aField, const QString &B_Yes, const QString &b_No);
    void SSQLEdit_Add_Memo(const QString &aName, const QString &aField);
    int SSQLEdit(int mode, int idd, int master_id, const QString &aTable, const QString &aCaption,
                 const QString &MasterIdField);

    void WC_SetCaptions(QWidget *window, QWidget *panel);
    void WC_SetSelectPanel(int nr, QWidget *panel, QWidget *label);
    void WC_MenuButton(QAbstractButton *button, QWidget *control, int idx_v, int idx_nv);
    void WC_VGrid(QTableWidget *grid, const QString &aTitle);
    void WC_VGridMenu(QTableWidget *grid, int command);
    // Two panels: the logged-in user and the profile (empty = the current profile name).
    void WC_StatusBarCreate(QStatusBar *sb, const QString &userName, const QString &profileName = QString());
    QWidget *WC_StatusBarAdd(QStatusBar *sb, int style, bool dark, int pwidth);

    void DS_Exporter();
    void DSE_SetString(int i, const QString &field, const QString &label) { DSE.SetString(i, field, label); }
    void DSE_SetFloat(int i, const QString &field, const QString &label) { DSE.SetFloat(i, field, label); }
    void DSE_SetInteger(int i, const QString &field, const QString &label) { DSE.SetInteger(i, field, label); }

    TWindowsArrayRecord *Slot(int nr) { return (nr >= 0 && nr < Slots) ? &L[nr] : nullptr; }

private:
    TZephIniFile *ini() const;
    TZeph_Dialog *dlg() const;
    QString positionSection(QWidget *window, const QString &ex_inikey) const;
    QWidget *create(int nr);
    QIcon icon(int idx) const;
};
