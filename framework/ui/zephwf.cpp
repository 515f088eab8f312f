/*
 * Keeps a registry of numbered window kinds (slots 0 to 100 of L), each slot holding a factory,
 * captions, the live window and its docking, select and modal state, and opens them as reused
 * single windows, fresh nested modal windows or tab pages. Every built window carries its slot
 * number as a property (its tag), so methods given only a window, such as WModalEnd,
 * WC_SetCaptions and the position methods, find their slot through WindowTag. Window places go to
 * the local settings file under a section named by the slot's window_ini_id. A select pick runs as
 * Mode_Select_set, WShowModal, then Mode_Select_res, with the window writing ID_Out and calling
 * WModalEnd. Commands reach windows through the form interface's CommandGetSet.
 */
#include "framework/ui/zephwf.h"

#include "framework/ui/dsexporter.h"
#include "framework/ui/multiedit.h"
#include "services/config/xdorskplus.h"
#include "services/config/zephini.h"
#include "services/db/fibdataset.h"
#include "services/dialogs/zephdialog.h"
#include "services/richlabel/richtext.h"
#include "services/ui/richlabel.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QEventLoop>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QScreen>
#include <QShortcut>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextDocument>

namespace {

// Property name shared by WindowTag and SetWindowTag; it holds the window's slot number.
const char *const kTag = "tag";

// Ends a local event loop when the watched window closes or is hidden.
class CloseWatcher : public QObject {
public:
    // The watcher only points at the loop and does not own it; WShowModal keeps both on its stack
    // for as long as the loop runs.
    CloseWatcher(QWidget *w, QEventLoop *loop) : m_loop(loop) { w->installEventFilter(this); }
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::Close || e->type() == QEvent::Hide)
            m_loop->quit();
        // Returning false lets the window still handle its own close or hide.
        return false;
    }

private:
    QEventLoop *m_loop;
};

// Only QLabel, TRichLabel and button panels get the text; a null panel or any other widget is left
// as it is.
void setPanelText(QWidget *panel, const QString &text)
{
    if (auto *l = qobject_cast<QLabel *>(panel))
        l->setText(text);
    else if (auto *r = qobject_cast<TRichLabel *>(panel))
        r->setText(text);
    else if (auto *b = qobject_cast<QAbstractButton *>(panel))
        b->setText(text);
}

// A cell with no item reads as empty, and rich-text tags are stripped so printing and copying get
// plain text.
QString gridPlainText(const QTableWidget *g, int r, int c)
{
    const QTableWidgetItem *it = g->item(r, c);
    return it ? RichPlainText(it->text()) : QString();
}

}  // namespace

// A null or untagged window gives 0, because an unset property converts to 0; such windows
// therefore resolve to slot 0, which the registry loops skip.
int WindowTag(const QWidget *w) { return w ? w->property(kTag).toInt() : 0; }

void SetWindowTag(QWidget *w, int nr)
{
    if (w)
        w->setProperty(kTag, nr);
}

TZeph_WF::TZeph_WF() = default;
TZeph_WF::~TZeph_WF() = default;

// With no LocalIni set, the framework object's AppLIniFile is used; both may be null, and every
// caller then does nothing.
TZephIniFile *TZeph_WF::ini() const { return LocalIni ? LocalIni : XDP().CFG.A.AppLIniFile.get(); }

TZeph_Dialog *TZeph_WF::dlg() const { return Dialog ? Dialog : XDP().D; }

// An index outside the image list, such as -1, gives an empty icon instead of failing.
QIcon TZeph_WF::icon(int idx) const
{
    const TImageList &imgs = Images ? *Images : RichStandardImages();
    if (idx < 0 || idx >= imgs.size())
        return QIcon();
    return QIcon(QPixmap::fromImage(imgs.at(idx)));
}

// ---- Window positions

QString TZeph_WF::positionSection(QWidget *window, const QString &ex_inikey) const
{
    // A key from the caller wins even for an untagged window or one whose slot disables positions.
    if (!ex_inikey.isEmpty())
        return ex_inikey;
    const int nr = WindowTag(window);
    // Untagged windows reach slot 0 here, so they are stored under slot 0's id unless that slot
    // disables positions.
    if (nr < 0 || nr >= Slots)
        return QString();
    const TWindowsArrayRecord &s = L[nr];
    if (s.window_position_disable || global_window_position_disable)
        return QString();
    // The section is the decimal id: a slot registered with id 17 stores its place in section
    // "17".
    return QString::number(s.window_ini_id);
}

void TZeph_WF::WindowPositionSave(QWidget *window, const QString &ex_inikey)
{
    TZephIniFile *f = ini();
    const QString sec = window ? positionSection(window, ex_inikey) : QString();
    if (!f || sec.isEmpty())
        return;
    const Qt::WindowStates st = window->windowState();
    // When maximized, minimized or full screen, the geometry is that of the state, so the normal
    // place is saved and the state goes to FormState.
    QRect r = (st & (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen)) ? window->normalGeometry()
                                                                                          : window->geometry();
    // A window never shown in normal state can report an empty normal geometry; its current
    // geometry is used instead.
    if (r.isEmpty())
        r = window->geometry();
    // Stored as left,top,right,bottom: x=100, y=50, 800 by 600 gives "100,50,900,650";
    // WindowPositionLoad turns it back into width 800 and height 600.
    f->WriteString(sec, QStringLiteral("FormSize"),
                   QStringLiteral("%1,%2,%3,%4").arg(r.left()).arg(r.top()).arg(r.left() + r.width()).arg(r.top() + r.height()));
    // Minimized is 1 and wins over maximized (2); any other state is 0.
    const int state = (st & Qt::WindowMinimized) ? 1 : ((st & Qt::WindowMaximized) ? 2 : 0);
    f->WriteInteger(sec, QStringLiteral("FormState"), state);
}

namespace {

// A place stored on a larger screen, or on one no longer there, brought
// whole onto the screen the window will show on, its title bar included.
QRect onScreen(const QWidget *window, QRect r)
{
    // The screen is picked by the stored centre, so a place on a removed screen falls back to the
    // window's own screen or the primary one.
    const QScreen *scr = QGuiApplication::screenAt(r.center());
    if (!scr)
        scr = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!scr)
        return r;
    const QRect avail = scr->availableGeometry();
    // The frame is known once the window is shown; before, a usual one.
    const QSize frame = (window->frameGeometry().size() - window->geometry().size()).expandedTo(QSize(8, 30));
    const int border = frame.width() / 2;
    const int title = frame.height() - border;
    // The size shrinks so the frame fits on the screen, but never below the window's minimum size.
    r.setSize(r.size().boundedTo(avail.size() - frame).expandedTo(window->minimumSize()));
    // Right and bottom are pulled in first, then left and top pushed out, so if anything still
    // overflows the top-left corner stays visible; on a 1920-wide screen a 400-wide window at
    // x=1800 moves to right 1915, left 1516.
    if (r.right() + border > avail.right())
        r.moveRight(avail.right() - border);
    if (r.bottom() + border > avail.bottom())
        r.moveBottom(avail.bottom() - border);
    if (r.left() - border < avail.left())
        r.moveLeft(avail.left() + border);
    if (r.top() - title < avail.top())
        r.moveTop(avail.top() + title);
    return r;
}

}  // namespace

void TZeph_WF::WindowPositionLoad(QWidget *window, const QString &ex_inikey)
{
    TZephIniFile *f = ini();
    const QString sec = window ? positionSection(window, ex_inikey) : QString();
    if (!f || sec.isEmpty())
        return;
    QRect r = window->geometry();
    // The current geometry, written in the stored format, is the default, so a missing key parses
    // as the present place.
    const QString def = QStringLiteral("%1,%2,%3,%4").arg(r.left()).arg(r.top()).arg(r.left() + r.width()).arg(r.top() + r.height());
    const QStringList parts = f->ReadString(sec, QStringLiteral("FormSize"), def).split(QLatin1Char(','));
    // An entry not split into four parts leaves the window's geometry as it is.
    if (parts.size() == 4) {
        bool ok[4];
        const int v[4] = {parts[0].trimmed().toInt(&ok[0]), parts[1].trimmed().toInt(&ok[1]),
                          parts[2].trimmed().toInt(&ok[2]), parts[3].trimmed().toInt(&ok[3])};
        // A damaged entry keeps the window where it is.
        if (ok[0] && ok[1] && ok[2] && ok[3] && v[2] > v[0] && v[3] > v[1] && f->ValueExists(sec, QStringLiteral("FormSize")))
            r = onScreen(window, QRect(v[0], v[1], v[2] - v[0], v[3] - v[1]));
        else if (const QScreen *scr = window->screen(); scr && !scr->availableGeometry().contains(r))
            r = onScreen(window, r);  // a first opening larger than a small screen
    }
    // Only state 2 is applied below; a window saved minimized opens in normal state.
    const int state = f->ReadInteger(sec, QStringLiteral("FormState"), 0);
    // Maximize and minimize are cleared before setGeometry so the geometry becomes the normal one,
    // and maximizing afterwards keeps it as the place to return to.
    window->setWindowState(window->windowState() & ~(Qt::WindowMaximized | Qt::WindowMinimized));
    window->setGeometry(r);
    if (state == 2)
        window->setWindowState(window->windowState() | Qt::WindowMaximized);
}

// Ignores the settings file: sets the slot's default width and height, where 0 keeps the current
// one, unmaximizes, centres the window on its screen and keeps it on screen.
void TZeph_WF::WindowPositionRestore(QWidget *window)
{
    if (!window)
        return;
    const int nr = WindowTag(window);
    QSize size = window->size();
    if (nr >= 0 && nr < Slots) {
        if (L[nr].default_width != 0)
            size.setWidth(L[nr].default_width);
        if (L[nr].default_height != 0)
            size.setHeight(L[nr].default_height);
    }
    window->setWindowState(window->windowState() & ~(Qt::WindowMaximized | Qt::WindowMinimized));
    QRect r(QPoint(0, 0), size);
    if (QScreen *s = window->screen() ? window->screen() : QGuiApplication::primaryScreen())
        r.moveCenter(s->availableGeometry().center());
    window->setGeometry(onScreen(window, r));
}

// ---- Registry

void TZeph_WF::SimpleRegister(int nr, int w_id, const TWindowFactory &FC, const QString &aCaption, int d_width,
                              int d_height)
{
    // A slot number outside 0 to 100, an occupied slot or an id already used shows a stop message
    // and leaves the registry unchanged.
    TWindowsArrayRecord *s = Slot(nr);
    TZeph_Dialog *d = dlg();
    if (!s || s->use) {
        if (d)
            d->OK_Stop(QStringLiteral("próba zarejestrowania okna w zajetej pozycji listy "));
        return;
    }
    // The duplicate-id check skips slot 0, matching the other registry loops.
    for (int i = 1; i < Slots; ++i) {
        if (L[i].use && L[i].window_ini_id == w_id) {
            if (d)
                d->OK_Stop(QStringLiteral("próba zarejestrowania okna o istniejacym ID "));
            return;
        }
    }
    s->use = true;
    s->aFormClass = FC;
    s->Caption = aCaption;
    s->window_ini_id = w_id;
    s->default_height = d_height;
    s->default_width = d_width;
}

// Only use and id are cleared, from slot 1 up; factories, captions and any open windows stay, and
// the slots can be registered again.
void TZeph_WF::UnregisterAll()
{
    for (int i = 1; i < Slots; ++i) {
        L[i].use = false;
        L[i].window_ini_id = 0;
    }
}

// No range check here; WShow and DWDock call it only with a valid slot. The tag is set before
// BuildForm, so code run from BuildForm already finds its slot through WindowTag.
QWidget *TZeph_WF::create(int nr)
{
    TWindowsArrayRecord &s = L[nr];
    QWidget *w = s.aFormClass ? s.aFormClass() : nullptr;
    if (!w)
        return nullptr;
    SetWindowTag(w, nr);
    if (auto *fi = dynamic_cast<IZeph_WF_Form_Interface *>(w))
        fi->BuildForm();
    return w;
}

// One window per slot, built on the first call and then shown and raised again; aF is a QPointer,
// so a window deleted elsewhere is rebuilt next time.
void TZeph_WF::WShow(int nr)
{
    TWindowsArrayRecord *s = Slot(nr);
    if (!s || !s->use) {
        if (TZeph_Dialog *d = dlg())
            d->OK_Stop(QStringLiteral("próba otwarcia niezarejestrowanego okna "));
        return;
    }
    if (!s->aF) {
        QWidget *w = create(nr);
        if (!w)
            return;
        w->setWindowTitle(s->Caption);
        s->aF = w;
    }
    s->aF->show();
    s->aF->raise();
}

void TZeph_WF::WHide(int nr)
{
    if (TWindowsArrayRecord *s = Slot(nr); s && s->aF)
        s->aF->hide();
}

// Only the docked flag is reset; TabIndex and DockPC keep their old values.
void TZeph_WF::WDestroy(int nr)
{
    if (TWindowsArrayRecord *s = Slot(nr); s && s->aF) {
        delete s->aF.data();
        s->aF = nullptr;
        s->is_docked = false;
    }
}

bool TZeph_WF::WShowModal(int nr, int command_n1, int command_n2)
{
    TWindowsArrayRecord *s = Slot(nr);
    TZeph_Dialog *d = dlg();
    if (s) {
        // Reset so the result reflects only a WModalEnd made during this run.
        s->MResult = 0;
        // licznik_instancji counts modal copies of this slot open at once; with a limit of 0
        // (meaning 2), a third nested open is refused with a note and returns false.
        const int limit = s->limit_instancji == 0 ? 2 : s->limit_instancji;
        if (s->licznik_instancji >= limit) {
            if (d)
                d->OK_Note(QStringLiteral("Zbyt wiele kolejno otwartych okien"));
            return false;
        }
    }
    if (!s || !s->use) {
        if (d)
            d->OK_Stop(QStringLiteral("próba otwarcia niezarejestrowanego okna "));
        return false;
    }
    // Each modal call builds a new window, unlike WShow, which reuses aF.
    QWidget *w = s->aFormClass ? s->aFormClass() : nullptr;
    if (!w)
        return false;
    // Whatever happens while the window is open, it is freed and its instance released.
    struct Release {
        TWindowsArrayRecord *s;
        QWidget *w;
        QPointer<QWidget> previous;
        bool counted = false;
        ~Release()
        {
            if (counted)
                s->licznik_instancji -= 1;
            s->aF = previous;
            delete w;
        }
    } release{s, w, s->aF};
    SetWindowTag(w, nr);
    if (auto *fi = dynamic_cast<IZeph_WF_Form_Interface *>(w)) {
        fi->BuildForm();
        // The optional command reaches the window after BuildForm and only when command_n1 is
        // nonzero.
        if (command_n1 != 0)
            fi->CommandGetSet(command_n1, command_n2);
    }
    if (!s->Caption.isEmpty())
        w->setWindowTitle(s->Caption);
    s->licznik_instancji += 1;
    release.counted = true;
    // While the window runs, aF points at it, so FMES_Send_Get_nr reaches this modal copy.
    s->aF = w;
    if (ModalRunner) {
        ModalRunner(w);
    } else if (auto *dlgw = qobject_cast<QDialog *>(w)) {
        dlgw->exec();
    } else {
        QEventLoop loop;
        CloseWatcher watch(w, &loop);
        // A plain widget blocks the whole application, and its local loop ends once the window
        // closes or hides.
        w->setWindowModality(Qt::ApplicationModal);
        w->show();
        loop.exec();
    }
    // True only when the window called WModalEnd with a positive value; closing it any other way
    // leaves 0 and gives false.
    return s->MResult > 0;
}

// The window reads ex_id_find to find a record and writes the picked key into ID_Out; the key is
// returned whatever WShowModal returns, and 0 when the window was refused or the slot is out of
// range.
int TZeph_WF::WShowModalWithSelect(int nr, int find_id, const QString &questions, int command_n1, int command_n2)
{
    TWindowsArrayRecord *s = Slot(nr);
    if (!s)
        return 0;
    s->ex_id_find = find_id;
    s->ID_Out = 0;  // a cancelled pick returns no key of an earlier one
    Mode_Select_set(nr, questions);
    WShowModal(nr, command_n1, command_n2);
    Mode_Select_res(nr);
    s->ex_id_find = 0;
    return s->ID_Out;
}

// The window reports its own result; an untagged window sets slot 0's MResult.
void TZeph_WF::WModalEnd(QWidget *window, int mr)
{
    if (TWindowsArrayRecord *s = Slot(WindowTag(window)))
        s->MResult = mr;
}

void TZeph_WF::Mode_Select_set(int nr, const QString &caption)
{
    if (TWindowsArrayRecord *s = Slot(nr)) {
        s->Mode_Select = true;
        s->Mode_Select_caption = caption;
    }
}

void TZeph_WF::Mode_Select_res(int nr)
{
    if (TWindowsArrayRecord *s = Slot(nr)) {
        s->Mode_Select = false;
        s->Mode_Select_caption.clear();
    }
}

// One docked copy per slot; an unregistered slot, an already docked one or a null page control
// does nothing.
void TZeph_WF::DWDock(int nr, int ico, QTabWidget *pc, const QString &TabCaption)
{
    TWindowsArrayRecord *s = Slot(nr);
    if (!s || !s->use || s->is_docked || !pc)
        return;
    QWidget *w = nullptr;
    try {
        w = create(nr);
        if (!w)
            return;
        const QString caption = TabCaption.isEmpty() ? s->Caption : TabCaption;
        w->setWindowTitle(caption);
        // Clearing the window flags makes the form an embeddable page, and it is shown again after
        // being added to the tab.
        w->setWindowFlags(Qt::Widget);
        const int idx = pc->addTab(w, icon(ico), caption);
        pc->setCurrentIndex(idx);
        w->show();
        s->aF = w;
        s->is_docked = true;
        s->TabIndex = idx;
        s->TabCaption = caption;
        s->DockPC = pc;
    } catch (...) {
        delete w;
        s->aF = nullptr;
        s->is_docked = false;
    }
}

// The window is closed first so its own close handling runs, then deleted; the docking fields are
// reset even if no window existed.
void TZeph_WF::DWUnDock(int nr)
{
    TWindowsArrayRecord *s = Slot(nr);
    if (!s)
        return;
    if (s->aF) {
        s->aF->close();
        delete s->aF.data();
    }
    s->aF = nullptr;
    s->is_docked = false;
    s->TabIndex = -1;
    s->DockPC = nullptr;
}

// Returns the window_ini_id of the docked window now on that tab, or 0 if none. With windows on
// tabs 0, 1 and 2, closing tab 0 moves the others to 0 and 1 while TabIndex still holds 1 and 2;
// TabIndex is used only once the page control or window is gone.
int TZeph_WF::FindDockIniID(int tabIndex) const
{
    for (int i = 1; i < Slots; ++i) {
        const TWindowsArrayRecord &s = L[i];
        if (!s.use || !s.is_docked)
            continue;
        // Tabs move when others close: ask the page control where the window is now.
        const int live = (s.DockPC && s.aF) ? s.DockPC->indexOf(s.aF) : s.TabIndex;
        if (live == tabIndex)
            return s.window_ini_id;
    }
    return 0;
}

// -1 means the window lacks the form interface; otherwise the window's own answer is returned.
int TZeph_WF::FMES_Send_Get(QWidget *window, int aV1, int aV2)
{
    if (auto *fi = dynamic_cast<IZeph_WF_Form_Interface *>(window))
        return fi->CommandGetSet(aV1, aV2);
    return -1;
}

int TZeph_WF::FMES_Send_Get_nr(int nr, int aV1, int aV2)
{
    TWindowsArrayRecord *s = Slot(nr);
    if (!s || !s->aF)
        return -1;
    return FMES_Send_Get(s->aF, aV1, aV2);
}

int TZeph_WF::FMES_Send_Get_PControl(QTabWidget *pc, int aV1, int aV2)
{
    // While messages are locked every call returns 0, so callers can tell this apart from -1 for a
    // missing window.
    if (lock_message)
        return 0;
    QWidget *w = pc ? pc->currentWidget() : nullptr;
    if (!w)
        return -1;
    return FMES_Send_Get(w, aV1, aV2);
}

void TZeph_WF::GetIdToIDList(const TFibDataSet *DS, const QString &L_field, bool no_test)
{
    // Cleared first, so any early return leaves an empty, unused list.
    ID_LIST = TIDList();
    if (!DS)
        return;
    // Reads the loaded rows without moving the current record.
    const int idCol = DS->FieldIndex(QStringLiteral("ID"));
    const int lCol = DS->FieldIndex(L_field);
    if (idCol < 0 || (!no_test && lCol < 0))
        return;
    // With no_test every row's ID is taken; otherwise only rows whose L_field is nonzero: rows (5,
    // 1) and (7, 0) give [5], count 1, use true.
    for (int r = 0; r < DS->RecordCount(); ++r)
        if (no_test || DS->FieldValue(r, lCol).toInt() != 0)
            ID_LIST.t_id << DS->FieldValue(r, idCol).toInt();
    ID_LIST.count = int(ID_LIST.t_id.size());
    ID_LIST.use = ID_LIST.count > 0;
}

// ---- Simple record editor description

void TZeph_WF::SSQLEdit_reset() { SSQLE = TSimpleSQLEdit(); }

// At most Fields (5) fields, in the order added; further Add calls are ignored.
void TZeph_WF::SSQLEdit_Add_Str(const QString &aName, const QString &aField, int fLength)
{
    if (SSQLE.count >= TSimpleSQLEdit::Fields)
        return;
    TSimpleSQLEdit_r &r = SSQLE.ME[SSQLE.count++];
    r.aName = aName;
    r.aField = aField;
    r.Mode = 0;
    r.fLength = fLength;
}

void TZeph_WF::SSQLEdit_Add_DT(const QString &aName, const QString &aField, bool useTime)
{
    if (SSQLE.count >= TSimpleSQLEdit::Fields)
        return;
    TSimpleSQLEdit_r &r = SSQLE.ME[SSQLE.count++];
    r.aName = aName;
    r.aField = aField;
    // Mode 2 is date with time, 3 date only; dt_d mirrors useTime.
    r.Mode = useTime ? 2 : 3;
    r.dt_d = useTime;
}

void TZeph_WF::SSQLEdit_Add_Bool(const QString &aName, const QString &aField, const QString &B_Yes,
                                 const QString &b_No)
{
    if (SSQLE.count >= TSimpleSQLEdit::Fields)
        return;
    TSimpleSQLEdit_r &r = SSQLE.ME[SSQLE.count++];
    r.aName = aName;
    r.aField = aField;
    r.Mode = 1;
    r.B_Yes = B_Yes;
    r.b_No = b_No;
}

// One memo field per description; a later call replaces the earlier one.
void TZeph_WF::SSQLEdit_Add_Memo(const QString &aName, const QString &aField)
{
    SSQLE.MemoName = aName;
    SSQLE.MemoField = aField;
}

// The description built by SSQLEdit_reset and the Add calls is passed as is; without a
// SimpleEditor the result is 0.
int TZeph_WF::SSQLEdit(int mode, int idd, int master_id, const QString &aTable, const QString &aCaption,
                       const QString &MasterIdField)
{
    SSQLE.table = aTable;
    SSQLE.Mode = mode;
    SSQLE.Master_id = master_id;
    // In mode 1 the master field name is left empty.
    SSQLE.Master_Id_Field = mode == 1 ? QString() : MasterIdField;
    SSQLE.aCaption = aCaption;
    return SimpleEditor ? SimpleEditor(SSQLE, mode, idd, master_id) : 0;
}

// ---- Look and feel

void TZeph_WF::WC_SetCaptions(QWidget *window, QWidget *panel)
{
    // The panel shows CaptionEX when set, else Caption; the window title is the caption, six
    // spaces, then the application title or, if empty, the application name.
    TWindowsArrayRecord *s = Slot(WindowTag(window));
    if (!s || !window)
        return;
    setPanelText(panel, s->CaptionEX.isEmpty() ? s->Caption : s->CaptionEX);
    const QString app = XDP().CFG.A.Title.isEmpty() ? XDP().CFG.S.AppName : XDP().CFG.A.Title;
    window->setWindowTitle(s->Caption + QStringLiteral("      ") + app);
}

void TZeph_WF::WC_SetSelectPanel(int nr, QWidget *panel, QWidget *label)
{
    TWindowsArrayRecord *s = Slot(nr);
    if (!s)
        return;
    if (panel)
        panel->setVisible(s->Mode_Select);
    setPanelText(label, s->Mode_Select_caption);
}

// isHidden reads the widget's own flag rather than its parents', so the toggle works before the
// window is shown; the icon is idx_v when the control is now visible, idx_nv when hidden.
void TZeph_WF::WC_MenuButton(QAbstractButton *button, QWidget *control, int idx_v, int idx_nv)
{
    if (!control)
        return;
    control->setVisible(control->isHidden());
    if (button)
        button->setIcon(icon(control->isHidden() ? idx_nv : idx_v));
}

// Makes a read-only two-column list with 100 rows; the title is kept as a property for printing.
void TZeph_WF::WC_VGrid(QTableWidget *grid, const QString &aTitle)
{
    if (!grid)
        return;
    grid->setProperty("printTitle", aTitle);
    // Print and copy-current read columns 0 and 1, so at least two exist.
    grid->setColumnCount(std::max(2, grid->columnCount()));
    grid->setRowCount(100);
    grid->horizontalHeader()->setVisible(false);
    grid->verticalHeader()->setVisible(false);
    grid->verticalHeader()->setDefaultSectionSize(18);
    grid->setSelectionMode(QAbstractItemView::NoSelection);
    grid->setShowGrid(false);
    grid->setFrameShape(QFrame::NoFrame);
    grid->setAlternatingRowColors(true);
    QPalette p = grid->palette();
    p.setColor(QPalette::AlternateBase, ColorOf(16245723));
    grid->setPalette(p);
    grid->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Ctrl+C copies the grid as plain text (tags removed).
    if (!grid->findChild<QShortcut *>(QStringLiteral("vgridCopy"))) {
        auto *sc = new QShortcut(QKeySequence::Copy, grid);
        sc->setObjectName(QStringLiteral("vgridCopy"));
        sc->setContext(Qt::WidgetWithChildrenShortcut);
        QObject::connect(sc, &QShortcut::activated, grid, [this, grid] { WC_VGridMenu(grid, 2); });
    }
}

// Command 1 previews and prints, 2 copies the whole grid, 3 copies the current row's second
// column; other values do nothing.
void TZeph_WF::WC_VGridMenu(QTableWidget *grid, int command)
{
    if (!grid)
        return;
    switch (command) {
    case 1: {
        QPrinter printer;
        QPrintPreviewDialog preview(&printer);
        preview.setWindowTitle(QStringLiteral("Podgląd"));
        preview.resize(600, 600);
        const QString title = grid->property("printTitle").toString();
        // The preview may ask for pages more than once, and the text is rebuilt each time; only
        // the first two columns print, and rows with both empty are skipped.
        QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, &preview, [grid, title](QPrinter *pr) {
            QString html = QStringLiteral("<h3>") + title.toHtmlEscaped() + QStringLiteral("</h3><table>");
            for (int r = 0; r < grid->rowCount(); ++r) {
                if (gridPlainText(grid, r, 0).isEmpty() && gridPlainText(grid, r, 1).isEmpty())
                    continue;
                html += QStringLiteral("<tr><td>") + gridPlainText(grid, r, 0).toHtmlEscaped()
                        + QStringLiteral("</td><td>") + gridPlainText(grid, r, 1).toHtmlEscaped()
                        + QStringLiteral("</td></tr>");
            }
            html += QStringLiteral("</table>");
            QTextDocument doc;
            doc.setHtml(html);
            doc.setDocumentMargin(10);
            doc.print(pr);
        });
        preview.exec();
        break;
    }
    case 2: {
        QString out;
        for (int r = 0; r < grid->rowCount(); ++r) {
            QStringList cells;
            bool any = false;
            for (int c = 0; c < grid->columnCount(); ++c) {
                // Pasted into a spreadsheet as a table: no cell may start a formula.
                cells << SpreadsheetText(gridPlainText(grid, r, c));
                any = any || !cells.last().isEmpty();
            }
            // Blank rows are skipped; cells are tab-separated and rows end in CR LF, so a row "A",
            // "1" copies as A, tab, 1, CR LF.
            if (any)
                out += cells.join(QLatin1Char('\t')) + QStringLiteral("\r\n");
        }
        QApplication::clipboard()->setText(out);
        break;
    }
    case 3:
        // With no current row (-1) the first row is copied.
        QApplication::clipboard()->setText(gridPlainText(grid, std::max(0, grid->currentRow()), 1));
        break;
    default:
        break;
    }
}

void TZeph_WF::WC_StatusBarCreate(QStatusBar *sb, const QString &userName, const QString &profileName)
{
    if (!sb)
        return;
    // The profile name defaults to the current profile's name; both names are escaped because the
    // labels show rich text.
    const QString profile = profileName.isEmpty() ? XDP().CFG.CS.profil_c_name : profileName;
    const QString nb = QStringLiteral("&nbsp;&nbsp;&nbsp;&nbsp;");
    auto *user = new TRichLabel(nb + QStringLiteral(" Zalogowany <b> ") + RichEscape(userName)
                                    + QStringLiteral("</b>") + nb,
                                sb);
    // Object names let other code find these panels later.
    user->setObjectName(QStringLiteral("Panel_user"));
    auto *prof = new TRichLabel(nb + QStringLiteral(" Profil <b> ") + RichEscape(profile) + QStringLiteral("</b>")
                                    + nb,
                                sb);
    prof->setObjectName(QStringLiteral("Panel_profil"));
    sb->addWidget(user);
    sb->addWidget(prof);
}

QWidget *TZeph_WF::WC_StatusBarAdd(QStatusBar *sb, int style, bool dark, int pwidth)
{
    if (!sb)
        return nullptr;
    // Style 1 gives a rich-text label, any other value a plain label; the caller fills the
    // returned panel.
    QWidget *panel = style == 1 ? static_cast<QWidget *>(new TRichLabel(sb)) : new QLabel(sb);
    panel->setFixedWidth(pwidth);
    panel->setAutoFillBackground(true);
    QPalette p = panel->palette();
    p.setColor(QPalette::Window, dark ? QColor(64, 64, 64) : QColor(240, 240, 240));
    p.setColor(QPalette::WindowText, dark ? Qt::white : Qt::black);
    panel->setPalette(p);
    // A rich label also gets its text colour set directly, matching the palette.
    if (auto *r = qobject_cast<TRichLabel *>(panel))
        r->setTextColor(dark ? Qt::white : Qt::black);
    sb->addWidget(panel);
    return panel;
}

void TZeph_WF::DS_Exporter()
{
    // Opens the exporter modally on the shared column set DSE, passing Dialog as set, which may be
    // null.
    TDS_ExporterForm f(DSE);
    f.Dialog = Dialog;
    f.exec();
}
