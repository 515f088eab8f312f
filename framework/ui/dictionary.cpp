/*
 * Opens dictionary pick windows and hands the chosen entry to an edit, a filter or the caller.
 * SetDict fills slot nr (1 to Count) of S.D. request turns a slot into a TZephDictRequest, and
 * pick shows it through dlg()'s DictWindow and stores the choice in the Return_ fields. Each
 * public picker then copies those fields to its target, or calls cancelled when nothing was
 * chosen. Dict_Menu offers every named slot in a popup menu. GetMemoSlStr instead picks a memo
 * phrase, through MemoWindow or TZeph_MemoPhraseForm, and reads its text with TMemoPhraseStore.
 */
#include "framework/ui/dictionary.h"

#include "framework/memophrases.h"
#include "framework/ui/memophraseform.h"
#include "services/db/fibdb.h"

#include "framework/ui/multiedit.h"
#include "services/config/xdorskplus.h"
#include "services/dialogs/zephdialog.h"
#include "services/richlabel/richtext.h"

#include <QCursor>
#include <QMenu>

// The menu has no parent and is deleted in the destructor.
TZeph_DICTIONARY::TZeph_DICTIONARY(QObject *parent) : QObject(parent), DpopMenu(new QMenu)
{
    DpopMenu->setObjectName(QStringLiteral("DpopMenu"));
}

TZeph_DICTIONARY::~TZeph_DICTIONARY() { delete DpopMenu; }

// Dialog, when set, takes precedence over XDP().D.
TZeph_Dialog *TZeph_DICTIONARY::dlg() const { return Dialog ? Dialog : XDP().D; }

void TZeph_DICTIONARY::SetDict(int nr, const QString &aName, const QString &aFraza, const QString &aUwagi,
                               const QString &aKod)
{
    // Slots are numbered from 1. A number out of range is ignored.
    if (nr < 1 || nr > TZeph_DICT_SET::Count)
        return;
    TZeph_DICT_SET_D &d = S.D[nr - 1];
    d.name = aName;
    // An empty aFraza falls back to the slot's name.
    d.c_name = aFraza.isEmpty() ? aName : aFraza;
    d.c_k_name = aKod;
    d.c_u_name = aUwagi;
}

TZephDictRequest TZeph_DICTIONARY::request(int nr) const
{
    TZephDictRequest r;
    r.db = DB;
    r.typ = nr;
    r.master_edit = S.master_edit;
    // For a number out of range, the request carries only db, typ and master_edit.
    if (nr >= 1 && nr <= TZeph_DICT_SET::Count) {
        const TZeph_DICT_SET_D &d = S.D[nr - 1];
        r.title = d.name;
        r.c_name = d.c_name;
        r.c_k_name = d.c_k_name;
        r.c_u_name = d.c_u_name;
    }
    return r;
}

bool TZeph_DICTIONARY::pick(const TZephDictRequest &r)
{
    TZeph_Dialog *d = dlg();
    // Without a dialog a default result is used. An id of 0 always counts as no choice.
    const TZephDictResult res = d ? d->DictWindow(r) : TZephDictResult();
    if (res.id == 0)
        return false;
    Return_id = res.id;
    Return_Field = res.fraza;
    Return_kod = res.kod;
    Return_Field2 = res.fraza2;
    // The code is shown bold before the phrase, and both are escaped, so markup in the data shows
    // as text.
    Return_Field_HTML = QStringLiteral("<b>") + RichEscape(res.kod) + QStringLiteral("</b> ") + RichEscape(res.fraza);
    return true;
}

// The id and field are always cleared, the code only when clearKod is set. Return_Field2 and
// Return_Field_HTML keep their earlier values.
void TZeph_DICTIONARY::cancelled(bool clearKod)
{
    Return_id = 0;
    Return_Field.clear();
    if (clearKod)
        Return_kod.clear();
}

int TZeph_DICTIONARY::ToMultiEdit(quint8 nr, TMultiEdit *e)
{
    if (!pick(request(nr))) {
        cancelled(false);
        return 0;
    }
    if (e) {
        e->SetEditText(Return_Field);
        e->tag = Return_id;
    }
    return Return_id;
}

int TZeph_DICTIONARY::K_ToMultiEdit(quint8 nr, TMultiEdit *me)
{
    if (!pick(request(nr))) {
        cancelled(false);
        return 0;
    }
    if (me) {
        // For example, code "A1" and phrase "Tekst" give "[A1]  Tekst".
        me->SetEditText(QStringLiteral("[") + Return_kod + QStringLiteral("]  ") + Return_Field);
        me->tag = Return_id;
    }
    return Return_id;
}

int TZeph_DICTIONARY::ToMultiFiltr(quint8 nr, TMultiFiltr *mf)
{
    if (!pick(request(nr))) {
        cancelled(false);
        return 0;
    }
    // The plain filter gets the escaped phrase, while K_ToMultiFiltr passes the bold-code HTML.
    if (mf)
        mf->set_filtr(RichEscape(Return_Field), Return_id);
    return Return_id;
}

int TZeph_DICTIONARY::K_ToMultiFiltr(quint8 nr, TMultiFiltr *mf)
{
    if (!pick(request(nr))) {
        cancelled(false);
        return 0;
    }
    if (mf)
        mf->set_filtr(Return_Field_HTML, Return_id);
    return Return_id;
}

QString TZeph_DICTIONARY::GetFraza(quint8 nr)
{
    if (!pick(request(nr))) {
        cancelled(true);
        return QString();
    }
    return Return_Field;
}

QString TZeph_DICTIONARY::CD_GetFraza(int nr1, int nr2, int master_id)
{
    TZephDictRequest r = request(nr1);
    // The second slot's column name replaces the first slot's, and the rest of the request comes
    // from nr1.
    if (nr2 >= 1 && nr2 <= TZeph_DICT_SET::Count)
        r.c_name = S.D[nr2 - 1].c_name;
    r.master_id = master_id;
    if (!pick(r)) {
        cancelled(true);
        // Unlike the other pickers, Return_Field2 is cleared as well.
        Return_Field2.clear();
        return QString();
    }
    return Return_Field;
}

void TZeph_DICTIONARY::FillMenu()
{
    DpopMenu->clear();
    for (int nr = 1; nr <= TZeph_DICT_SET::Count; ++nr) {
        const QString &name = S.D[nr - 1].name;
        if (name.isEmpty())
            continue;
        QAction *a = DpopMenu->addAction(name);
        a->setData(nr);
        // The menu's actions, and their connections, are deleted by the next clear().
        connect(a, &QAction::triggered, this, [this, nr] { GetFraza(quint8(nr)); });
    }
}

void TZeph_DICTIONARY::Dict_Menu()
{
    FillMenu();
    // popup does not block. A chosen item runs GetFraza later and leaves its result in
    // Return_Field.
    DpopMenu->popup(QCursor::pos());
}

int TZeph_DICTIONARY::GetSql(const QString &aSQL, const QString &WName, const QString &fkFname,
                             const QString &ffFname, const QString &kname, const QString &fName,
                             const QString &uname)
{
    TZephDictRequest r;
    r.db = DB;
    // The custom SQL request uses typ 1 and gets none of the slot settings.
    r.typ = 1;
    r.master_edit = S.master_edit;
    r.sql = aSQL;
    r.title = WName;
    r.fkFname = fkFname;
    r.ffFname = ffFname;
    r.c_k_name = kname;
    r.c_name = fName;
    r.c_u_name = uname;
    if (!pick(r)) {
        cancelled(true);
        return 0;
    }
    return Return_id;
}

QString TZeph_DICTIONARY::old_GetFraza(quint8 nr) { return old_GetFrazaEDB(nr, DB); }

QString TZeph_DICTIONARY::old_GetFrazaEDB(quint8 nr, TFibDatabase *db)
{
    TZephDictRequest r = request(nr);
    r.db = db;
    r.old_table = true;
    // old_c_name, when set, replaces the slot's title.
    if (nr >= 1 && nr <= TZeph_DICT_SET::Count && !S.D[nr - 1].old_c_name.isEmpty())
        r.title = S.D[nr - 1].old_c_name;
    // Editing is offered only when master_edit is on and old_no_edit_button is off.
    r.master_edit = !S.old_no_edit_button && S.master_edit;
    if (!pick(r)) {
        cancelled(true);
        return QString();
    }
    return Return_Field;
}

QString TZeph_DICTIONARY::GetMemoSlStr(int nr, const QString &wname, bool ed, bool sel, const QString &stx)
{
    // Falls back to the configured base database when DB is null.
    TFibDatabase *db = DB ? DB : XDP().CFG.DB.BaseDataBase;
    TMemoPhraseStore store(db);
    int id = 0;
    // A MemoWindow callback replaces the built-in form. Both return the chosen id, or 0 for none.
    if (MemoWindow) {
        id = MemoWindow(nr, wname, ed, sel, stx);
    } else {
        TZeph_MemoPhraseForm w(store, dlg(), nr, wname, ed, sel, stx);
        if (w.exec() == QDialog::Accepted)
            id = w.Chosen;
    }
    if (id == 0) {
        Return_id = 0;
        return QString();
    }
    Return_id = id;
    // A read error is logged, Return_id is reset to 0 and an empty string is returned.
    try {
        return store.Text(id);
    } catch (const EFibError &e) {
        FibTrace(QStringLiteral("GetMemoSlStr"), e);
        Return_id = 0;
        return QString();
    }
}
