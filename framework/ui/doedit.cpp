/*
 * Builds and runs the generic add, edit and clone record form, and moves values between its
 * controls and the insert/update controller. The constructor creates sixteen hidden rows, a hidden
 * long-text panel and the OK/cancel bar. BuildForm shows one row per used field slot and binds
 * each row's editor to the controller at the row's own index. For edit or clone it then reads the
 * record, and TIUCControls::Show pushes the values into the controls. On OK, ME_NotNullTest
 * collects the controls back into the bindings, then IU.OK writes the record and returns its key;
 * InstallRecordEditor routes the data objects' editor hook through this form.
 */
#include "framework/ui/doedit.h"

#include "framework/ui/dictionary.h"
#include "framework/ui/multiedit.h"
#include "framework/veltradataobject.h"
#include "services/config/xdorskplus.h"
#include "services/dialogs/zephdialog.h"
#include "services/ui/forms/formsbase.h"
#include "services/ui/notememo.h"

#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Row geometry in pixels: the right-aligned caption spans x 8..148, and the editor starts at 155,
// so a 314-wide editor ends at x 468.
constexpr int kLabelX = 8;
constexpr int kLabelW = 141;
constexpr int kEditX = 155;
constexpr int kEditW = 314;
// Fixed heights of the header and button bars; fitSize adds 28 per row to them.
constexpr int kTopH = 46;
constexpr int kBottomH = 42;
// The long-text panel's full height, and its reduced height when MemoMini is set.
constexpr int kMemoH = 130;
constexpr int kMemoMiniH = 70;
// Narrowest form width; fitSize only ever widens past it.
constexpr int kMinWidth = 496;

// The kind recorded in a binding for an editor mode; meString and any mode not listed become Text.
TCgKind kindOf(TMultiEditTyp m)
{
    switch (m) {
    case meStringList: return TCgKind::StringList;
    case meInteger: return TCgKind::Integer;
    case meFloat: return TCgKind::Float;
    case meDate: return TCgKind::Date;
    case meDateTime: return TCgKind::DateTime;
    case meBool: return TCgKind::Bool;
    default: return TCgKind::Text;
    }
}

QFrame *panel(const QString &name, int height, QWidget *parent)
{
    auto *p = new QFrame(parent);
    p->setObjectName(name);
    p->setFixedHeight(height);
    return p;
}

// A small square button beside an editor.
QPushButton *smallButton(const QString &text, const QString &name, int size, QWidget *parent)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setFixedSize(size, size);
    // Without focus, a click leaves the caret in the editor beside the button.
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

QLabel *label(const QString &text, const QString &name, QWidget *parent)
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(name);
    // Plain text, so a caption containing '<' or '&' is shown literally rather than as rich text.
    l->setTextFormat(Qt::PlainText);
    return l;
}

}  // namespace

// ---------------------------------------------------------------- bindings and controls

TCg &TIUCControls::bind(int &idx, quint8 mode, const QString &field, bool no_inc)
{
    // Clears any control left at this index by an earlier binding, so Collect and Show never reach
    // a stale widget; at() throws std::out_of_range for an index outside the array.
    W.at(size_t(idx)) = TCgControl();
    return IU.Bind(idx, mode, field, no_inc);
}

void TIUCControls::As_me(int &idx, const QString &field, TMultiEdit *ME, bool no_inc)
{
    // The reference is taken before bind because idx goes to IU.Bind by reference; it still names
    // the slot this binding was made at.
    TCgControl &w = W.at(size_t(idx));
    bind(idx, 0, field, no_inc);
    w.me = ME;
}

void TIUCControls::As_me_join(int &idx, const QString &field, const QString &fieldj, TMultiEdit *ME, bool no_inc)
{
    // c names this binding's slot before As_me passes idx on; the join flag then makes Collect and
    // Show carry the key in the editor's tag.
    TCg &c = IU.C.at(size_t(idx));
    As_me(idx, field, ME, no_inc);
    c.fieldj = fieldj;
    c.join = true;
}

void TIUCControls::As_me_slid(int &idx, const QString &field, TMultiEdit *ME)
{
    // slistid makes Collect read the editor's idd as the key, and makes Show select the list entry
    // by that key.
    TCg &c = IU.C.at(size_t(idx));
    As_me(idx, field, ME, false);
    c.slistid = true;
}

void TIUCControls::As_advmemo(int &idx, const QString &field, QPlainTextEdit *memo)
{
    TCgControl &w = W.at(size_t(idx));
    bind(idx, 4, field, false);
    w.advmemo = memo;
}

void TIUCControls::As_memo(int &idx, const QString &field, QPlainTextEdit *memo)
{
    TCgControl &w = W.at(size_t(idx));
    bind(idx, 1, field, false);
    w.memo = memo;
}

void TIUCControls::As_cb(int &idx, const QString &field, QComboBox *cb)
{
    TCgControl &w = W.at(size_t(idx));
    // Mode 2 stores the combo's current index, not its text.
    bind(idx, 2, field, false);
    w.cb = cb;
}

void TIUCControls::Collect()
{
    // Only bindings that IU reports as used are visited; a binding whose control pointer is null
    // keeps its current value.
    for (int i : IU.Used()) {
        TCg &c = IU.C[size_t(i)];
        const TCgControl &w = W[size_t(i)];
        switch (c.mode) {
        case 0: {
            TMultiEdit *me = w.me;
            if (!me)
                break;
            // Kind and required flag are read from the editor on every collect, so a mode change
            // made after binding is picked up here.
            c.kind = kindOf(me->MeMode());
            c.notnull = me->dbi_notnull();
            switch (me->MeMode()) {
            case meInteger: c.value = me->vInt(); break;
            case meFloat: c.value = me->vFloat(); break;
            case meDate: c.value = me->vDate(); break;
            case meDateTime: c.value = me->vDateTime(); break;
            case meBool: c.value = me->vBool(); break;
            default: c.value = me->text(); break;
            }
            // Key: for a join, the id held in tag (set by the picker, or reset to 0); for a list
            // bound by id, its idd; otherwise 0.
            c.key = c.join ? me->tag : (c.slistid ? me->idd : 0);
            break;
        }
        case 1:
            if (w.memo)
                c.value = w.memo->toPlainText();
            break;
        case 4:
            if (w.advmemo)
                c.value = w.advmemo->toPlainText();
            break;
        case 2:
            if (w.cb)
                c.value = w.cb->currentIndex();
            break;
        default: break;
        }
    }
}

void TIUCControls::Show()
{
    for (int i : IU.Used()) {
        const TCg &c = IU.C[size_t(i)];
        const TCgControl &w = W[size_t(i)];
        switch (c.mode) {
        case 0: {
            TMultiEdit *me = w.me;
            if (!me)
                break;
            // A limit of zero or less leaves the edit box's maximum length as it was.
            if (c.maxLength > 0)
                me->Edit()->setMaxLength(c.maxLength);
            switch (me->MeMode()) {
            case meString: me->setVString(c.value.toString()); break;
            case meInteger: me->setVInt(c.value.toInt()); break;
            case meFloat: me->setVFloat(c.value.toFloat()); break;
            case meDate: me->setVDate(c.value.toDate()); break;
            case meDateTime: me->setVDateTime(c.value.toDateTime()); break;
            case meBool: me->setVBool(c.value.toBool()); break;
            case meStringList:
                // Lists bound by id select the entry whose id is the stored key; other lists take
                // the stored text.
                if (c.slistid)
                    me->SetIDSList(c.key);
                else
                    me->SetEditText(c.value.toString());
                break;
            }
            // Restores the join key, so an untouched join field is collected again with the id it
            // was read with.
            if (c.join)
                me->tag = c.key;
            break;
        }
        case 1:
            if (w.memo)
                w.memo->setPlainText(c.value.toString());
            break;
        case 4:
            if (w.advmemo)
                w.advmemo->setPlainText(c.value.toString());
            break;
        case 2:
            if (w.cb)
                w.cb->setCurrentIndex(c.value.toInt());
            break;
        default: break;
        }
    }
}

bool TIUCControls::ME_NotNullTest()
{
    // Collect runs first, so the test sees what is in the controls now, not what was last read.
    Collect();
    const QList<int> empty = IU.EmptyRequired();
    for (int i : empty) {
        // Only multi-editors are coloured; an empty required binding with no editor is still
        // counted in the result.
        if (TMultiEdit *me = W[size_t(i)].me) {
            QPalette p = me->Edit()->palette();
            p.setColor(QPalette::Base, QColor(255, 140, 140));
            me->Edit()->setPalette(p);
        }
    }
    // True means at least one required field is empty, so the caller stops the save.
    return !empty.isEmpty();
}

int TIUCControls::slownik(TMultiEdit *me, TZeph_DICTIONARY *dic)
{
    if (!me)
        return 0;
    // nr stays 0 when no binding of this editor has a dictionary number.
    int nr = 0;
    for (int i : IU.Used()) {
        const TCg &c = IU.C[size_t(i)];
        // Editors are matched by object name, not by pointer, and a later matching binding
        // overrides an earlier one.
        if (c.sl != 0 && W[size_t(i)].me && W[size_t(i)].me->objectName() == me->objectName())
            nr = c.sl;
    }
    // Without a dictionary object nothing opens and the editor's tag is left unchanged.
    if (!dic)
        return 0;
    const int id = dic->ToMultiEdit(quint8(nr), me);
    // The picker's result replaces the tag whatever it is, so the next Collect sends it as the
    // join key.
    me->tag = id;
    return id;
}

// ---------------------------------------------------------------- the form

TDO_EDIT::TDO_EDIT(TVeltraDataObject &doe, TFibDatabase *db, TZeph_Dialog *dialog, TZeph_DICTIONARY *dic,
                   QWidget *parent)
    : QDialog(parent), DBE(this, db), DOE(&doe), m_db(db), m_dialog(dialog), m_dic(dic)
{
    setObjectName(QStringLiteral("DO_EDIT"));
    setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFont(QFont(QStringLiteral("Arial"), 9));
    // The controller reads and writes through the form's own dataset on the table's database.
    IU.DB = db;
    IU.DS = &DBE.DS;

    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);

    PanelTop = panel(QStringLiteral("PanelTop"), kTopH, this);
    PanelTop->setAutoFillBackground(true);
    QPalette white = PanelTop->palette();
    white.setColor(QPalette::Window, Qt::white);
    PanelTop->setPalette(white);
    // Label33 is the bold first header line and Label34 the second; BuildForm fills both.
    Label33 = label(QString(), QStringLiteral("Label33"), PanelTop);
    QFont bold = Label33->font();
    bold.setBold(true);
    Label33->setFont(bold);
    Label34 = label(QString(), QStringLiteral("Label34"), PanelTop);
    auto *top = new QVBoxLayout(PanelTop);
    top->setContentsMargins(12, 5, 12, 5);
    top->setSpacing(2);
    top->addWidget(Label33);
    top->addWidget(Label34);
    root->addWidget(PanelTop);

    // All sixteen rows are created up front and stay hidden; buildRow shows only the rows it
    // fills.
    for (int r = 0; r < Rows; ++r) {
        const QString n = QString::number(r + 1);
        QFrame *p = panel(QStringLiteral("Panel") + n, RowHeight, this);
        Panel[size_t(r)] = p;
        QLabel *a = label(QString(), QStringLiteral("LabelA") + n, p);
        a->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        a->setGeometry(kLabelX, 6, kLabelW, 16);
        LabelA[size_t(r)] = a;
        auto *me = new TMultiEdit(p);
        me->setObjectName(QStringLiteral("MultiEdit") + n);
        me->setGeometry(kEditX, 4, kEditW, 20);
        // The clicked editor is passed on, so MultiEditButtonClick can find its row from the
        // editor's name.
        connect(me, &TMultiEdit::OnButtonClick, this, [this, me] { MultiEditButtonClick(me); });
        tme[size_t(r)] = me;
        QLabel *b = label(QString(), QStringLiteral("LabelB") + n, p);
        b->hide();
        LabelB[size_t(r)] = b;
        // Reset buttons are named XiButton3 to XiButton18 for rows 0 to 15; buildRow shows them
        // only for join rows with JoinFieldReset.
        QPushButton *x = smallButton(QStringLiteral("X"), QStringLiteral("XiButton") + QString::number(r + 3), 20, p);
        x->setProperty("tag", r);
        x->hide();
        connect(x, &QPushButton::clicked, this, [this, r] { ResetButtonClick(r); });
        XButton[size_t(r)] = x;
        p->hide();
        root->addWidget(p);
    }

    Panel17 = panel(QStringLiteral("Panel17"), kMemoH, this);
    LabelMemo = label(QString(), QStringLiteral("LabelMemo"), Panel17);
    LabelMemo->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    LabelMemo->setGeometry(kLabelX, 6, kLabelW, 16);
    AdvMemo1 = new QPlainTextEdit(Panel17);
    AdvMemo1->setObjectName(QStringLiteral("AdvMemo1"));
    AdvMemo1->setGeometry(kEditX, 3, kEditW, kMemoH - 6);
    XiButton19 = smallButton(QStringLiteral("..."), QStringLiteral("XiButton19"), 22, Panel17);
    // The button sits left of the memo at x 129, inside the caption column.
    XiButton19->move(kEditX - 26, 26);
    connect(XiButton19, &QPushButton::clicked, this, &TDO_EDIT::MemoButtonClick);
    Panel17->hide();
    root->addWidget(Panel17);

    root->addStretch(1);
    PanelBottom = panel(QStringLiteral("PanelBottom"), kBottomH, this);
    XiButton1 = zephforms::Button(QStringLiteral("OK"), QStringLiteral("XiButton1"), PanelBottom);
    XiButton2 = zephforms::Button(QStringLiteral("Anuluj"), QStringLiteral("XiButton2"), PanelBottom);
    // OK is the default button, so Enter submits the form.
    XiButton1->setDefault(true);
    auto *bottom = new QHBoxLayout(PanelBottom);
    bottom->setContentsMargins(8, 6, 12, 8);
    bottom->addStretch(1);
    bottom->addWidget(XiButton1);
    bottom->addWidget(XiButton2);
    root->addWidget(PanelBottom);
    connect(XiButton1, &QPushButton::clicked, this, &TDO_EDIT::XiButton1Click);
    connect(XiButton2, &QPushButton::clicked, this, &TDO_EDIT::XiButton2Click);
}

TDO_EDIT::~TDO_EDIT() = default;

void TDO_EDIT::dbError(const QString &title, const QString &error)
{
    // Without a dialog facade the error is not reported; without a database the report names no
    // database.
    if (m_dialog)
        m_dialog->DBError(title, m_db ? m_db->DBName : QString(), error, IniFile);
}

void TDO_EDIT::buildRow(int r, int slot)
{
    // RT records which slot the row shows and which dictionaries its button uses.
    const TVeltraFieldsConfig &s = DOE->F[size_t(slot)];
    const TVFConfigEdit &e = s.Editor;
    RT[size_t(r)] = TRT{slot, s.FieldName, e.JoinFieldDict, e.TextDict};
    Panel[size_t(r)]->show();
    LabelA[size_t(r)]->setText(s.FName);
    TMultiEdit *me = tme[size_t(r)];
    int width = kEditW;

    // A join row shows a field of the joined record read-only. The binding's field is
    // JoinFieldName and its fieldj is the row's own field, and the key travels in the editor's
    // tag.
    if (e.JoinField) {
        if (e.aWidth != 0)
            width = e.aWidth;
        me->setMeMode(meString);
        me->setROnly(true);
        IUC.As_me_join(r, e.JoinFieldName, s.FieldName, me, true);
        // The caption becomes the shown field's caption when the data object has that field.
        const int shown = DOE->IndexByField(e.JoinFieldName);
        if (shown >= 0)
            LabelA[size_t(r)]->setText(DOE->F[size_t(shown)].FName);
        if (e.JoinFieldReset) {
            // The X button sits one pixel right of the editor, e.g. at x 155 + 120 + 1 = 276 for a
            // 120-wide editor.
            XButton[size_t(r)]->move(kEditX + width + 1, 4);
            XButton[size_t(r)]->show();
        }
    } else {
        // Default widths per field type, which a nonzero Editor.aWidth overrides; a vfTime field
        // is edited as a date-time.
        TMultiEditTyp kind = meString;
        switch (s.FType) {
        case vfInteger: kind = meInteger; width = 120; break;
        case vfFloat: kind = meFloat; width = 120; break;
        case vfDate: kind = meDate; width = 100; break;
        case vfTime: kind = meDateTime; width = 100; break;
        case vfDateTime: kind = meDateTime; width = 150; break;
        case vfBool: kind = meBool; width = 80; break;
        default: break;
        }
        if (e.aWidth != 0)
            width = e.aWidth;
        // Custom on/off texts replace the editor's own only when they are given.
        if (kind == meBool) {
            if (!s.AsBool.txton.isEmpty())
                me->MeOnTxt = s.AsBool.txton;
            if (!s.AsBool.txtoff.isEmpty())
                me->MeOffTxt = s.AsBool.txtoff;
        }
        me->setMeMode(kind);
        // Defaults are set only when adding; edit and clone get the record's values later from
        // Show.
        if (mode == 0) {
            switch (kind) {
            case meString: me->setVString(e.DefaultAsString); break;
            case meInteger: me->setVInt(e.DefaultAsInteger); break;
            case meFloat: me->setVFloat(e.DefaultAsFloat); break;
            case meDate: me->setVDate(e.DefaultAsDateTime.date()); break;
            case meDateTime: me->setVDateTime(e.DefaultAsDateTime); break;
            case meBool: me->setVBool(e.DefaultAsBool); break;
            default: break;
            }
        }
        // The binding is made at index r, so binding and row share one index.
        IUC.As_me(r, s.FieldName, me, true);
    }
    me->setGeometry(kEditX, 4, width, 20);
    // The unit caption goes 20 px right of the editor, leaving room for the 20 px reset button;
    // e.g. width 100 puts it at x 275.
    if (!e.unit_name.isEmpty()) {
        QLabel *u = LabelB[size_t(r)];
        u->setText(e.unit_name);
        u->adjustSize();
        u->move(kEditX + width + 20, 6);
        u->show();
    }
    // The editor's button is shown unless the field config says noButton.
    me->setMeButton(!e.noButton);
    me->setDbi_notnull(e.notNull);
}

bool TDO_EDIT::BuildForm()
{
    const TVFConfigMasterEdit &m = DOE->Editor;
    switch (mode) {
    case 0: setWindowTitle(QStringLiteral("Dodaj ...")); break;
    case 1: setWindowTitle(QStringLiteral("Edytuj ...")); break;
    default: setWindowTitle(QStringLiteral("Sklonuj ....")); break;
    }
    Label33->setText(m.Header1);
    Label34->setText(m.Header2);
    IU.tabela = DOE->Tabela;
    IU.use_g = m.use_generator;
    IU.g_name = m.Generator;
    IU.mode = mode;
    // Adding with a generator takes the new key before the form opens; a generator error aborts
    // the form.
    if (mode == 0) {
        if (IU.use_g) {
            try {
                IU.idd = IU.NextGenerator(m.Generator);
            } catch (const EFibError &e) {
                dbError(QStringLiteral("Nie udało się nadać klucza nowemu rekordowi"), e.Message);
                return false;
            }
        }
    } else {
        // Edit and clone start from the caller's key, which the read below needs.
        IU.idd = idd;
    }

    // Slot 0 is the key: never a row.
    rows = 0;
    // Slots are scanned in order from 1; once 16 rows are filled, later used slots get no row.
    for (int slot = 1; slot < TVeltraDataObject::SlotCount && rows < Rows; ++slot)
        if (DOE->F[size_t(slot)].Editor.use)
            buildRow(rows++, slot);

    // Extra bindings follow the rows: the long text at index rows, then the detail id.
    int idx = rows;
    if (!m.MemoField.isEmpty()) {
        IUC.As_advmemo(idx, m.MemoField, AdvMemo1);
        LabelMemo->setText(m.MemoLabel);
        ZephAdvMemoSet(AdvMemo1, false);
        // MemoMini shrinks the panel to 70 px with a 64 px editor and hides the ... button.
        if (m.MemoMini) {
            XiButton19->hide();
            Panel17->setFixedHeight(kMemoMiniH);
            AdvMemo1->setGeometry(kEditX, 3, kEditW, 64);
        }
        Panel17->show();
    }
    if (!m.DIDField.isEmpty()) {
        // at keeps the index because As_vInt takes idx by reference; the binding gets the caller's
        // detail id, not a control's value.
        const int at = idx;
        IU.As_vInt(idx, m.DIDField);
        IU.C[size_t(at)].vint = id_detail;
    }

    IUC.Collect();  // the kinds of the editors
    IU.ReadTextLimits();
    if (mode == 1 || mode == 2) {
        try {
            if (m.UseExtSQL) {
                // Any open transaction is rolled back before the dataset is reopened on ExtSQL
                // with the parameter id set to the record key.
                if (DBE.DS.Transaction && DBE.DS.Transaction->InTransaction())
                    DBE.DS.Transaction->Rollback();
                DBE.DS.Close();
                DBE.DS.SelectSQL = QStringList{m.ExtSQL};
                DBE.DS.ClearParams();
                DBE.DS.SetParam(QStringLiteral("id"), idd);
                DBE.DS.Open();
            }
            IU.GetData(m.UseExtSQL);
        } catch (const EFibError &e) {
            dbError(QStringLiteral("Nie udało się odczytać rekordu"), e.Message);
            return false;
        }
        // A clone is a new record: with a generator it needs a key of its own.
        if (mode == 2 && IU.use_g) {
            try {
                IU.idd = IU.NextGenerator(m.Generator);
            } catch (const EFibError &e) {
                dbError(QStringLiteral("Nie udało się nadać klucza nowemu rekordowi"), e.Message);
                return false;
            }
        }
    }
    IUC.Show();
    // Comes last because fitSize measures the rows already shown and sized.
    fitSize();
    return true;
}

void TDO_EDIT::fitSize()
{
    // Width is the rightmost edge of each row's editor, visible reset button or unit caption, plus
    // 13, and at least 496; e.g. an editor 400 wide ends at x 554 and gives 567.
    int w = kMinWidth;
    for (int r = 0; r < rows; ++r) {
        const TMultiEdit *me = tme[size_t(r)];
        int right = me->geometry().right();
        // isHidden is used, not isVisible, because BuildForm calls this before the form is shown,
        // when isVisible would be false for every widget.
        if (!XButton[size_t(r)]->isHidden())
            right = std::max(right, XButton[size_t(r)]->geometry().right());
        if (!LabelB[size_t(r)]->isHidden())
            right = std::max(right, LabelB[size_t(r)]->geometry().right());
        w = std::max(w, right + 13);
    }
    // Height is the two bars, plus 28 per row, plus the long-text panel when shown; e.g. three
    // rows with a full memo give 46 + 42 + 84 + 130 = 302.
    int h = kTopH + kBottomH + rows * RowHeight;
    if (!Panel17->isHidden())
        h += Panel17->height();
    setFixedSize(w, h);
}

void TDO_EDIT::XiButton1Click()
{
    // With a required field empty, the form stays open after the message and nothing is written.
    if (IUC.ME_NotNullTest()) {
        if (m_dialog)
            m_dialog->OK_Stop(QStringLiteral("Oznaczone pola nie mogą być puste!  "));
        return;
    }
    try {
        // OK writes the record and returns the key written, which the editor hook hands back.
        idd = IU.OK();
    } catch (const EFibError &e) {
        // Nothing was stored: the form stays open with what was entered.
        dbError(QStringLiteral("Nie udało się zapisać rekordu"), e.Message);
        return;
    }
    // tag 10 marks acceptance for callers that read the form after exec.
    tag = 10;
    accept();
}

void TDO_EDIT::XiButton2Click() { reject(); }

void TDO_EDIT::reject()
{
    // Escape and the window's close button cancel as "Anuluj" does.
    idd = 0;
    tag = 0;
    QDialog::reject();
}

void TDO_EDIT::MultiEditButtonClick(TMultiEdit *me)
{
    // The row is read from the editor's name: "MultiEdit3" gives 3 after the nine-letter prefix,
    // which is RT[2]; other names, and rows beyond those in use, are ignored.
    const QString name = me->objectName();
    if (!name.startsWith(QLatin1String("multiedit"), Qt::CaseInsensitive))
        return;
    bool ok = false;
    const int row = name.mid(9).toInt(&ok);
    if (!ok || row < 1 || row > rows)
        return;
    const TRT &rt = RT[size_t(row - 1)];
    // The join dictionary takes precedence over the text dictionary; a TextDict of -5 asks for a
    // file name instead, and any other value does nothing.
    if (rt.dict_nr != 0) {
        if (m_dic)
            m_dic->ToMultiEdit(quint8(rt.dict_nr), me);
    } else if (rt.txt_dict_nr > 0) {
        if (m_dic)
            m_dic->ToMultiEdit(quint8(rt.txt_dict_nr), me);
    } else if (rt.txt_dict_nr == -5) {
        // FileChooser, when set, replaces the file dialog; both start from the current text, and
        // an empty answer keeps it.
        const QString f = FileChooser ? FileChooser(me->text()) : QFileDialog::getOpenFileName(this, QString(), me->text());
        if (!f.isEmpty())
            me->SetEditText(f);
    }
}

void TDO_EDIT::ResetButtonClick(int row)
{
    if (row < 0 || row >= Rows)
        return;
    // Clearing the tag makes the next Collect send key 0 for the join field, and the text is
    // cleared to match.
    tme[size_t(row)]->tag = 0;
    tme[size_t(row)]->SetEditText(QString());
}

void TDO_EDIT::MemoButtonClick()
{
    if (!m_dialog)
        return;
    // An empty answer from the long-text editor leaves the memo as it was.
    const QString s = m_dialog->ADVMemoEdit(AdvMemo1->toPlainText());
    if (!s.isEmpty())
        AdvMemo1->setPlainText(s);
}

int TDO_EDIT::exec()
{
    // The form is centred before the modal loop starts.
    zephforms::Center(this);
    return QDialog::exec();
}

void InstallRecordEditor(TXDorskPlus &x)
{
    // The hook captures x by reference, so the framework object must outlive every later editor
    // call.
    TVeltraDataObject::EditorHook = [&x](TVeltraDataObject &obj, int mode, int idd, int idetail) {
        // The form is a modal child of the active window and is destroyed when the hook returns.
        TDO_EDIT f(obj, x.CFG.DB.BaseDataBase, x.D, x.DIC, QApplication::activeWindow());
        f.IniFile = x.CFG.A.SerwerIniFileName;
        f.idd = idd;
        f.mode = quint8(mode);
        f.id_detail = idetail;
        // A failed build returns 0 after its error report, the same result as a cancel.
        if (!f.BuildForm())
            return 0;
        f.exec();
        // The key written on OK, or 0 on cancel or close, because reject clears idd.
        return f.idd;
    };
}
