/*
 * Manages up to ten numbered list slots, each with its own dataset, read transaction, write query
 * and write transaction, plus a small in-memory report table. A slot is set up by CreateDS, and
 * the dataset's AfterScroll signal feeds scrolled(). That handler updates the slot's id history
 * and calls the owner's handler right away. It also arms a countdown that the shared 100 ms timer
 * runs down before calling the delayed handler once. DSE and ESE bracket bulk changes so that no
 * scroll notification fires in between, and the marker methods rely on that pairing. Reads return
 * empty, zero or a placeholder for an unused slot or an empty list, and writes report failures
 * through the optional collaborators.
 */
#include "framework/dsarray.h"

#include "services/config/zephini.h"
#include "services/db/myfibdatabase.h"
#include "services/dialogs/zephdialog.h"
#include "services/richlabel/richtext.h"

#include <QDate>
#include <QSet>

namespace {

// Placeholder returned by the date readers for a missing date, and by FBNDateTime and FBNFloat
// when the slot has no dataset.
const QString kNoDate = QStringLiteral("------");

// A value counts as no date when it is invalid or is exactly midnight on the zero date compared
// below, so a stored zero shows as the placeholder rather than as that date.
bool isZeroDateTime(const QDateTime &dt)
{
    return !dt.isValid() || (dt.date() == QDate(1899, 12, 30) && dt.time().msecsSinceStartOfDay() == 0);
}

// A null or invalid variant gives an invalid QDateTime, which isZeroDateTime treats as no date; a
// plain date becomes midnight of that day.
QDateTime toDateTime(const QVariant &v)
{
    if (v.isNull() || !v.isValid())
        return {};
    if (v.typeId() == QMetaType::QDate)
        return QDateTime(v.toDate(), QTime(0, 0));
    return v.toDateTime();
}

}  // namespace

// The interval is set here, but the timer only starts once ScrollTimerSet is first called.
TDSARRAY::TDSARRAY(QObject *parent) : QObject(parent)
{
    Timer1.setInterval(100);
    connect(&Timer1, &QTimer::timeout, this, &TDSARRAY::Timer1Timer);
}

// Destroying the array releases every used slot through CloseAll, so the owner need not close
// slots itself.
TDSARRAY::~TDSARRAY() { CloseAll(); }

// Slot numbers are 1-based: n = 1 maps to A[0] and n = 10 to A[9], while 0 or 11 give null.
TDSARRAYI *TDSARRAY::Slot(int n)
{
    return (n >= 1 && n <= SlotCount) ? &A[n - 1] : nullptr;
}

const TDSARRAYI *TDSARRAY::Slot(int n) const
{
    return (n >= 1 && n <= SlotCount) ? &A[n - 1] : nullptr;
}

// Null both for an out-of-range number and for a slot that CreateDS has not set up or CloseAll has
// released.
TFibDataSet *TDSARRAY::DS(int n) const
{
    const TDSARRAYI *s = Slot(n);
    return (s && s->use) ? s->DS.get() : nullptr;
}

TZephKomunikaty *TDSARRAY::dlg() const { return Komunikaty; }

// Does nothing when no crash-report holder is set.
void TDSARRAY::blad(const QString &sql, const QString &error) const
{
    if (Blad)
        Blad->Zapisz(sql, error);
}

TZephIniFile *TDSARRAY::ini() const { return LocalIni; }

// Calling this again on the same slot keeps the existing read transaction but replaces the dataset
// and the query objects. The old dataset is destroyed, and its AfterScroll connection goes with
// it.
void TDSARRAY::CreateDS(int n, const TDataSetEvent &AScroll, TDataSetView *xdbgrid, const QString &table)
{
    TDSARRAYI *s = Slot(n);
    if (!s)
        return;
    if (!s->T)
        s->T = std::make_unique<TFibTransaction>(DB, TFibTrKind::Read);
    s->T->DefaultDatabase = DB;
    s->DS = std::make_unique<TFibDataSet>(DB, s->T.get());
    s->DS->setObjectName(QStringLiteral("ADS") + QString::number(n));
    TmyFibDataBase::DefaultsDataSet(*s->DS);
    // The lambda captures the slot number, so every scroll of this dataset is routed to scrolled()
    // for the right slot.
    connect(s->DS.get(), &TFibDataSet::AfterScroll, this, [this, n] { scrolled(n); });
    sa[n - 1] = AScroll;
    s->DSR = xdbgrid;
    if (xdbgrid)
        xdbgrid->SetDataSet(s->DS.get());
    s->use = true;
    // The query gets its own transaction, of the default kind, so writes commit or roll back
    // without touching the dataset's read transaction.
    s->TQ = std::make_unique<TFibTransaction>(DB);
    s->Q = std::make_unique<TFibQuery>(DB, s->TQ.get());
    s->table = table;
}

// Runs on every scroll unless events are off for the slot. OldID keeps the id that was current
// before the move, and IDx becomes the new one (0 on an empty list). Resetting the countdown
// restarts the delayed notification on each move.
void TDSARRAY::scrolled(int n)
{
    TDSARRAYI *s = Slot(n);
    if (!s || !s->use || s->EventsOff)
        return;
    if (onScrollName)
        onScrollName(QStringLiteral("master scroll:") + QString::number(n));
    if (Beep_BeforeScroll && Beep)
        Beep();
    s->Scroll_Count += 1;
    s->OldID = s->IDx;
    s->IDx = ID(n);
    if (sa[n - 1]) {
        if (onScrollName)
            onScrollName(QStringLiteral("scroll A:") + QString::number(n) + QStringLiteral(" lp:")
                         + QString::number(s->Scroll_Count) + QStringLiteral(" ID") + QString::number(s->IDx));
        sa[n - 1](s->DS.get());
    }
    // Each scroll sets the count back to 0, so Timer1Timer waits the full delay after the last
    // move before firing.
    s->ScrollTimerCount = 0;
    s->ScrollTimerFlag = true;
}

// The delay is counted in 100 ms ticks of the shared timer, and the timer keeps running for all
// slots once started.
void TDSARRAY::ScrollTimerSet(int n, const TDataSetEvent &AScroll, int aDelay)
{
    TDSARRAYI *s = Slot(n);
    if (!s)
        return;
    s->OnScrollTimer = AScroll;
    s->ScrollTimerSet = aDelay;
    Timer1.start();
}

// Fires a slot's delayed handler once the slot has waited its delay after a scroll. With a delay
// of 3, the count goes 0→1→2→3 over three ticks and the handler runs on the fourth tick, about 400
// ms after the last move. The flag is cleared first, so the handler runs only once per burst of
// scrolling.
void TDSARRAY::Timer1Timer()
{
    for (int n = 1; n <= SlotCount; ++n) {
        TDSARRAYI &s = A[n - 1];
        if (!s.OnScrollTimer || !s.ScrollTimerFlag)
            continue;
        if (s.ScrollTimerCount < s.ScrollTimerSet) {
            s.ScrollTimerCount += 1;
        } else {
            s.ScrollTimerFlag = false;
            s.OnScrollTimer(s.DS.get());
        }
    }
}

// Returns a null QVariant for a missing slot, an empty list or an unknown field name. The int
// readers built on it therefore give 0 in those cases.
QVariant TDSARRAY::value(int n, const QString &aName) const
{
    const TFibDataSet *ds = DS(n);
    if (!ds || ds->IsEmpty())
        return QVariant();
    const int col = ds->FieldIndex(aName);
    return col < 0 ? QVariant() : ds->FieldValue(ds->CurrentRow(), col);
}

int TDSARRAY::ID(int n) const { return value(n, QStringLiteral("ID")).toInt(); }

int TDSARRAY::GetID(int n, const QString &aName) const { return value(n, aName).toInt(); }

bool TDSARRAY::NoRecord(int n) const
{
    const TFibDataSet *ds = DS(n);
    return !ds || ds->IsEmpty();
}

bool TDSARRAY::LocateId(int n, int key)
{
    TFibDataSet *ds = DS(n);
    return ds && ds->Locate(QStringLiteral("ID"), key);
}

bool TDSARRAY::LocateLockId(int n)
{
    const TDSARRAYI *s = Slot(n);
    return s && LocateId(n, s->LockId);
}

void TDSARRAY::LockId(int n)
{
    if (TDSARRAYI *s = Slot(n); s && s->use)
        s->LockId = ID(n);
}

// Empty text rather than an error when the slot is unused or its list is empty.
QString TDSARRAY::FBN(int n, const QString &aName) const
{
    const TFibDataSet *ds = DS(n);
    if (!ds || ds->IsEmpty())
        return QString();
    return ds->AsString(aName);
}

int TDSARRAY::FBNI(int n, const QString &aName) const { return value(n, aName).toInt(); }

// Empty text when there is no dataset, but "0" for an empty list or a missing field, because FBNI
// gives 0 there.
QString TDSARRAY::FBNIasS(int n, const QString &aName) const
{
    return DS(n) ? QString::number(FBNI(n, aName)) : QString();
}

bool TDSARRAY::FBNL(int n, const QString &aName) const { return TmyFibDataBase::SQLBool(FBNI(n, aName)); }

// Formats only the date part. A null, invalid or zero-date value gives the dashes placeholder.
QString TDSARRAY::FBNDate(int n, const QString &aName) const
{
    const QDateTime dt = toDateTime(value(n, aName));
    return isZeroDateTime(dt) ? kNoDate : Tmytime::DateStr(dt.date());
}

// Unlike FBNDate, only a missing dataset gives the placeholder; a null value is passed on to
// CzasToStr as an invalid QDateTime.
QString TDSARRAY::FBNDateTime(int n, const QString &aName) const
{
    if (!DS(n))
        return kNoDate;
    return Tmytime::CzasToStr(toDateTime(value(n, aName)), 11);
}

QString TDSARRAY::FBNFloat(int n, const QString &aName, const QString &aformat) const
{
    if (!DS(n))
        return kNoDate;
    return TmyStr::MyFormatFloat(aformat, value(n, aName).toDouble());
}

// Runs one write statement on the slot's query in its own transaction. A
// failure is rolled back, remembered for the crash report and shown.
bool TDSARRAY::runWrite(TDSARRAYI &s, const QString &sql, const QList<QPair<QString, QVariant>> &params)
{
    // The query is restarted with the new statement on each call, so params must name the
    // placeholders of this sql, e.g. ":ss" and ":id".
    TFibQuery &q = *s.Q;
    try {
        q.Restart({sql});
        for (const auto &p : params)
            q.SetParam(p.first, p.second);
        q.ExecQuery();
        q.Transaction->Commit();
        return true;
    } catch (const EFibError &e) {
        // Rolls back before reporting, so the query's transaction is closed on both the success
        // and the failure path.
        q.Transaction->Rollback();
        blad(sql, e.Message);
        if (TZephKomunikaty *d = dlg())
            d->PlainMessage(e.Message);
        return false;
    }
}

bool TDSARRAY::confirmAndRun(int n, const QString &question, const QString &sql, const QString &param)
{
    // The lambda captures by reference, which holds because confirmAndRun calls it before
    // returning. The current record's id is bound to the single named parameter.
    return confirmAndRun(n, question, [&](TFibTransaction &uow, int id) {
        TFibQuery q(uow);
        q.SQL = QStringList{sql};
        q.SetParam(param, id);
        q.ExecQuery();
    });
}

// Checks run in order: the slot must be in use, then a table must be named, then the list must
// have a record, then the user must answer yes. Only then is the write run in a unit of work. The
// handler turns a missing connection into the same EFibError path as a failed statement.
bool TDSARRAY::confirmAndRun(int n, const QString &question, const TRecordWrite &write)
{
    TDSARRAYI *s = Slot(n);
    TZephKomunikaty *d = dlg();
    if (!s || !s->use) {
        if (d)
            d->OK_Stop(QStringLiteral("DS nieaktywny"));
        return false;
    }
    if (s->table.isEmpty()) {
        if (d)
            d->OK_Stop(QStringLiteral("nie zdefiniowana tabela"));
        return false;
    }
    // The id that was current before the latest scroll is stored as the lock id at this point,
    // before the list is checked for a record.
    s->LockId = s->OldID;
    if (NoRecord(n))
        return false;
    // Without a message collaborator no question can be asked, so nothing is written.
    if (!d || !d->YesNo(question, true))
        return false;
    const int id = ID(n);
    try {
        if (!DB)
            throw EFibError(QStringLiteral("Brak połączenia z bazą danych"));
        TFibUnitOfWork uow(*DB);
        write(uow, id);
        uow.Commit();
        return true;
    } catch (const EFibError &e) {
        if (Blad)
            Blad->error = e.Message;
        d->PlainMessage(e.Message);
        return false;
    }
}

bool TDSARRAY::RecordDeleteWith(int n, const QString &question_field, const QString &guestion2,
                                const TRecordWrite &del)
{
    return confirmAndRun(n,
                         QStringLiteral("Usunąć rekord<br><b>") + RichEscape(FBN(n, question_field))
                             + QStringLiteral("</b><br>") + guestion2,
                         del);
}

// An invalid slot yields an empty table name here, but confirmAndRun rejects that slot before any
// statement is built into a query.
bool TDSARRAY::RecordDelete(int n, const QString &question_field)
{
    const TDSARRAYI *s = Slot(n);
    const QString table = s ? s->table : QString();
    return confirmAndRun(n,
                         QStringLiteral("Usunąć rekord<br><b>") + RichEscape(FBN(n, question_field)) + QStringLiteral("</b>"),
                         QStringLiteral("delete from ") + table + QStringLiteral(" where id = :id"),
                         QStringLiteral("id"));
}

// The procedure is called with the current record's id as its only argument, e.g. "Execute
// Procedure name(:p)" with p = ID(n).
bool TDSARRAY::RecordDeleteProcedure(int n, const QString &procedure_name, const QString &question_field,
                                     const QString &guestion2)
{
    return confirmAndRun(n,
                         QStringLiteral("Usunąć rekord<br><b>") + RichEscape(FBN(n, question_field))
                             + QStringLiteral("</b><br>") + guestion2,
                         QStringLiteral("Execute Procedure ") + procedure_name + QStringLiteral("(:p)"),
                         QStringLiteral("p"));
}

// Flips a boolean marker column on the current record: a stored true is written back as false and
// the reverse. Scroll events are then left off, and the caller must finish with MarkerChange_end.
void TDSARRAY::MarkerChange_before(int n, const QString &afield)
{
    TDSARRAYI *s = Slot(n);
    if (!s || !s->use || NoRecord(n))
        return;
    s->LockId = ID(n);
    const int now = TmyFibDataBase::SQLBool(!FBNL(n, afield));
    runWrite(*s, QStringLiteral("UPDATE ") + s->table + QStringLiteral(" set ") + afield
                     + QStringLiteral("= :ss WHERE id = :id"),
             {{QStringLiteral("ss"), now}, {QStringLiteral("id"), s->LockId}});
    DSE(n);
}

// The statement has no WHERE clause, so it sets the field to 0 on every row of the table. Like
// MarkerChange_before, it leaves events off for MarkerChange_end.
void TDSARRAY::MarkerReset_before(int n, const QString &afield)
{
    TDSARRAYI *s = Slot(n);
    if (!s || !s->use)
        return;
    s->LockId = ID(n);
    runWrite(*s, QStringLiteral(" UPDATE ") + s->table + QStringLiteral("  SET ") + afield + QStringLiteral("=0"), {});
    DSE(n);
}

// Moves back to the record remembered in LockId while events are still off, then re-enables them
// and fires one scroll notification for that position.
void TDSARRAY::MarkerChange_end(int n)
{
    TDSARRAYI *s = Slot(n);
    if (!s || !s->use)
        return;
    LocateLockId(n);  // events are still off: no notification yet
    ESE(n);
    ScrollEvent(n);
}

// Events are turned off while the record count is read and back on afterwards. The colour pair is
// chosen by whether the count is zero.
TLabelCountLook TDSARRAY::LabelCount(int n, int imageIndex, const QString &hint)
{
    TLabelCountLook look;
    DSE(n);
    const TFibDataSet *ds = DS(n);
    const int count = ds ? ds->RecordCount() : 0;
    look.html = QStringLiteral("&nbsp;<IMG src=\"idx:") + QString::number(imageIndex) + QStringLiteral("\"> <b>")
                + TmyStr::MyFormatFloat(QStringLiteral("### ##0"), count) + QStringLiteral("</b> rec.");
    if (count == 0) {
        look.colorFrom = 9079551;
        look.colorTo = 3487231;
    } else {
        look.colorFrom = 11796403;
        look.colorTo = 61952;
    }
    look.hint = hint;
    ESE(n);
    return look;
}

// Codes 1–4 mean first, prior, next and last, and any other code is ignored. Only the jumps to the
// ends set fl_beof.
void TDSARRAY::DSNawigate(int n, int nrc)
{
    TDSARRAYI *s = Slot(n);
    if (!s || !s->use)
        return;
    switch (nrc) {
    case 1:
        s->DS->First();
        s->fl_beof = true;
        break;
    case 2: s->DS->Prior(); break;
    case 3: s->DS->Next(); break;
    case 4:
        s->DS->Last();
        s->fl_beof = true;
        break;
    default: break;
    }
}

// Suppresses scroll notifications and detaches the bound controls until ESE or E_SEvent is called.
// This lets many rows be changed or passed without triggering dependent reloads.
void TDSARRAY::DSE(int n)
{
    TDSARRAYI *s = Slot(n);
    if (!s || !s->use)
        return;
    s->EventsOff = true;
    s->DS->ControlsDisabled = true;
}

void TDSARRAY::ESE(int n)
{
    TDSARRAYI *s = Slot(n);
    if (!s || !s->use)
        return;
    s->EventsOff = false;
    s->DS->ControlsDisabled = false;
}

// With scroll_after, the slot's handlers run for the current row even though it did not move, so
// dependent lists catch up after a bulk change.
void TDSARRAY::E_SEvent(int n, bool scroll_after)
{
    TDSARRAYI *s = Slot(n);
    if (!s || !s->use)
        return;
    ESE(n);
    if (scroll_after) {
        s->fl_beof = true;
        scrolled(n);
    }
}

void TDSARRAY::ScrollEvent(int n)
{
    const TDSARRAYI *s = Slot(n);
    if (s && s->use)
        scrolled(n);
}

void TDSARRAY::NumericFormat(int n, const QString &field, const QString &format)
{
    if (TFibDataSet *ds = DS(n))
        ds->SetDisplayFormat(field, format);
}

// Modes 0, 1 and 2 select date-time, date-only and time-only display; any other mode leaves the
// format unchanged.
void TDSARRAY::TimeFormat(int n, int mode, const QString &field)
{
    TFibDataSet *ds = DS(n);
    if (!ds)
        return;
    switch (mode) {
    case 0: ds->SetDisplayFormat(field, QStringLiteral("yyyy-mm-dd  hh:mm:ss")); break;
    case 1: ds->SetDisplayFormat(field, QStringLiteral("yyyy-mm-dd")); break;
    case 2: ds->SetDisplayFormat(field, QStringLiteral("hh:mm:ss")); break;
    default: break;
    }
}

// An empty list saves empty order strings, so the next load starts unsorted.
void TDSARRAY::OrderStringsSave(int n, const QString &inikey)
{
    TDSARRAYI *s = Slot(n);
    TZephIniFile *f = ini();
    if (!s || !s->use || !f)
        return;
    const bool empty = NoRecord(n);
    f->WriteString(inikey, QStringLiteral("order1A"), empty ? QString() : s->SortString);
    f->WriteString(inikey, QStringLiteral("order1B"), empty ? QString() : s->OrderString);
}

void TDSARRAY::OrderStringsLoad(int n, const QString &inikey)
{
    TDSARRAYI *s = Slot(n);
    TZephIniFile *f = ini();
    if (!s || !s->use || !f)
        return;
    s->SortString = f->ReadString(inikey, QStringLiteral("order1A"), QString());
    s->OrderString = f->ReadString(inikey, QStringLiteral("order1B"), QString());
}

// "nazwa DESC" → d = 6 and field "nazwa", which gives "order by upper(nazwa) DESC"; "nazwa" gives
// "order by upper(nazwa)". The search for DESC is case-sensitive.
QString TDSARRAY::OrderString(const QString &sortFields)
{
    const int d = int(sortFields.indexOf(QStringLiteral("DESC")));
    const QString field = (d >= 0 ? sortFields.left(d) : sortFields).trimmed();
    if (field.isEmpty())
        return QString();  // no sort chosen: no clause
    return QStringLiteral("order by upper(") + field + QLatin1Char(')') + (d >= 0 ? QStringLiteral(" DESC") : QString());
}

// When aField occurs in the clause, every "upper(" and every ")" is removed, e.g. "order by
// upper(nazwa) DESC" → "order by nazwa DESC"; otherwise the text is returned unchanged.
QString TDSARRAY::OrderStringRemoveUpper(const QString &OldS, const QString &aField)
{
    if (!OldS.contains(aField))
        return OldS;
    QString s = OldS;
    s.remove(QStringLiteral("upper("));
    s.remove(QLatin1Char(')'));
    return s;
}

void TDSARRAY::LocalSort(int n, const QString &sortFields)
{
    TDSARRAYI *s = Slot(n);
    if (!s || !s->use)
        return;
    // Spaces are removed before splitting, so "a DESC,b" becomes the parts "aDESC" (descending,
    // field a) and "b" (ascending). Names that match no column are skipped, so the sort uses only
    // known fields.
    QString text = sortFields;
    text.remove(QLatin1Char(' '));
    s->LocalOrdrFields.clear();
    s->LocalOrderDirect.clear();
    for (const QString &part : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const bool desc = part.contains(QStringLiteral("DESC"));
        QString name = part;
        name.remove(QStringLiteral("DESC"));
        const int col = s->DS->FieldIndex(name);
        if (col < 0)
            continue;
        s->LocalOrdrFields << col;
        s->LocalOrderDirect << desc;
    }
    s->DS->SortRows(s->LocalOrdrFields, s->LocalOrderDirect);
}

// Pairs each label with the field at the same position. A missing field entry reads an empty name,
// and field values are escaped before they go into the rich text. Mode 1 starts the list on a new
// line.
QString TDSARRAY::HTML_FIELD_LIST(int n, int mode, const QStringList &labels, const QStringList &fields,
                                  int indent) const
{
    const QString ind = QStringLiteral("<ind=\"") + QString::number(indent) + QStringLiteral("\">");
    QString out = mode == 1 ? QStringLiteral("<br>") + ind : ind;
    for (int i = 0; i < labels.size(); ++i) {
        if (i > 0)
            out += QStringLiteral("<br>");
        out += QStringLiteral("<font color=\"clBlue\">") + labels[i] + QStringLiteral("</font>") + ind
               + RichEscape(FBN(n, fields.value(i)));
    }
    return out;
}

bool TDSARRAY::Indeks_Set(int nr, int idd, int nr_sl, const QString &L_Table, const QString &f_s,
                          const QString &f_m, const QString &htmlname)
{
    return indeks(0, nr, idd, nr_sl, L_Table, f_s, f_m, htmlname);
}

bool TDSARRAY::Indeks_SetD(int nr, int idd, int nr_sl, const QString &L_Table, const QString &f_s,
                           const QString &f_m, const QString &htmlname)
{
    return indeks(1, nr, idd, nr_sl, L_Table, f_s, f_m, htmlname);
}

bool TDSARRAY::Indeks_SetDK(int nr, int idd, int nr_sl, const QString &L_Table, const QString &f_s,
                            const QString &f_m, const QString &htmlname)
{
    return indeks(2, nr, idd, nr_sl, L_Table, f_s, f_m, htmlname);
}

// Builds a check list of one dictionary's entries, ticks those already linked to record idd, shows
// it, and then writes only the ticks the user changed. Returns false when the slot or the
// collaborators are missing, when a read fails, when the dialog is cancelled or when nothing
// changed.
bool TDSARRAY::indeks(int mode, int nr, int idd, int nr_sl, const QString &L_Table, const QString &f_s,
                      const QString &f_m, const QString &htmlname)
{
    TDSARRAYI *s = Slot(nr);
    TZephKomunikaty *d = Komunikaty;
    TZephWybory *w = Wybory;
    if (!s || !s->use || !d || !w)
        return false;
    TFibQuery &q = *s->Q;
    QList<int> ids;
    QStringList names;
    QList<bool> ticks;
    try {
        // Any transaction left open on the slot's query is rolled back, so the reads below start
        // in a fresh one.
        if (q.Transaction->InTransaction())
            q.Transaction->Rollback();
        q.Transaction->StartTransaction();
        q.Close();
        q.ClearParams();
        switch (mode) {
        case 0:
            q.SQL = {QStringLiteral("select * from slownik where typ = :typ order by upper(fraza)")};
            break;
        case 1:
            q.SQL = {QStringLiteral("select * from zeph_dict where typ = :typ order by upper(fraza)")};
            break;
        default:
            q.SQL = {QStringLiteral("select s2.fraza as kategoria, S1.id,  s1.fraza as fraza from zeph_dict S1 "),
                     QStringLiteral(" left join zeph_dict S2 on s2.id = s1.id_o "),
                     QStringLiteral(" where s1.typ = :typ order  by upper (s2.fraza), upper( s1.fraza)")};
            break;
        }
        q.SetParam(QStringLiteral("typ"), nr_sl);
        q.ExecQuery();
        // Stops at the check list's capacity, so ids, names and ticks stay within the bounds of
        // the arrays filled below.
        while (!q.Eof() && ids.size() < Tcheck_list_set::MaxItems) {
            ids << q.AsInteger(QStringLiteral("id"));
            const QString fraza = RichEscape(q.AsString(QStringLiteral("fraza")));
            if (mode == 0) {
                names << fraza;
            } else if (mode == 1) {
                const QString uwagi = RichEscape(q.AsString(QStringLiteral("uwagi")));
                names << QStringLiteral("<b>") + fraza + QStringLiteral("</b> ")
                             + (uwagi.isEmpty() ? QString() : QStringLiteral("<i>") + uwagi + QStringLiteral("</i>"));
            } else {
                names << QStringLiteral("<b>") + RichEscape(q.AsString(QStringLiteral("kategoria")))
                             + QStringLiteral("</b><ind=\"120\">") + fraza;
            }
            q.Next();
        }
        q.Close();
        // The entries already linked to the record.
        q.SQL = {QStringLiteral("select ") + f_s + QStringLiteral(" from ") + L_Table + QStringLiteral(" where ") + f_m
                 + QStringLiteral(" = :m")};
        q.ClearParams();
        q.SetParam(QStringLiteral("m"), idd);
        q.ExecQuery();
        QSet<int> linked;
        while (!q.Eof()) {
            // The first selected column is f_s, the dictionary entry id linked to record idd.
            linked.insert(q.Fields(0).toInt());
            q.Next();
        }
        q.Close();
        q.Transaction->Commit();
        for (int id : ids)
            ticks << linked.contains(id);
    } catch (const EFibError &e) {
        q.Close();
        q.Transaction->Rollback();
        blad(q.SQLText(), e.Message);
        d->PlainMessage(e.Message);
        return false;
    }

    Tcheck_list_set &cl = w->check_list_set;
    cl.clear();
    cl.windowname = QStringLiteral("Indeks");
    cl.htmltxt = htmlname;
    // The count holds the index of the last entry, so it is -1 for an empty dictionary.
    cl.count = int(names.size()) - 1;
    for (int i = 0; i < names.size(); ++i) {
        cl.names[i] = names[i];
        cl.ch[i] = ticks[i];
    }
    if (!w->CheckList(400, 500) || !cl.accept)
        return false;

    // The ticks changed are written together or not at all: a failure
    // leaves the links as they were and is shown.
    QList<int> changes;
    // Only positions whose tick differs from the loaded state are written: a new tick inserts a
    // link and a cleared tick deletes one.
    for (int i = 0; i < ids.size(); ++i)
        if (cl.ch[i] != ticks[i])
            changes << i;
    if (changes.isEmpty())
        return false;
    const QString ins = QStringLiteral("Insert into ") + L_Table + QStringLiteral(" (") + f_s + QLatin1Char(',') + f_m
                        + QStringLiteral(") values(:") + f_s + QStringLiteral(",:") + f_m + QLatin1Char(')');
    const QString del = QStringLiteral("delete from ") + L_Table + QStringLiteral(" where ") + f_s
                        + QStringLiteral(" = :") + f_s + QStringLiteral(" and ") + f_m + QStringLiteral("=:") + f_m;
    // Holds the statement currently running, so a failure reports the statement that failed.
    QString sql;
    try {
        if (!DB)
            throw EFibError(QStringLiteral("Brak połączenia z bazą danych"));
        TFibUnitOfWork uow(*DB);
        for (int i : changes) {
            sql = cl.ch[i] ? ins : del;
            TFibQuery wq(uow);
            wq.SQL = QStringList{sql};
            wq.SetParam(f_s, ids[i]);
            wq.SetParam(f_m, idd);
            wq.ExecQuery();
        }
        uow.Commit();
        return true;
    } catch (const EFibError &e) {
        blad(sql, e.Message);
        d->PlainMessage(e.Message);
        return false;
    }
}

// Each step is wrapped on its own so that a failing rollback or close does not stop the release of
// the remaining slots. The dataset is freed before the transactions it uses.
void TDSARRAY::CloseAll()
{
    for (TDSARRAYI &s : A) {
        if (!s.use)
            continue;
        try {
            if (s.T && s.T->InTransaction())
                s.T->Rollback();
        } catch (...) {
        }
        try {
            if (s.DS)
                s.DS->Close();
        } catch (...) {
        }
        // The view may be gone already; it lets go of the dataset when that is freed.
        s.DSR = nullptr;
        s.DS.reset();
        s.Q.reset();
        s.TQ.reset();
        s.T.reset();
        s.use = false;
    }
}

// ---- TVeltraSVDS

TVeltraSVDS::TVeltraSVDS() = default;

void TVeltraSVDS::AddInt(const QString &aField) { VDS.AddField(aField); }

// Sizes are stored under the upper-cased name, so FieldSize matches field names in any case.
void TVeltraSVDS::AddStr(const QString &aField, int aSize)
{
    VDS.AddField(aField);
    m_sizes.append({aField.toUpper(), aSize});
}

void TVeltraSVDS::AddFloat(const QString &aField) { VDS.AddField(aField); }

void TVeltraSVDS::CreateDS() { VDS.OpenEmpty(); }

// Returns 0 for integer and float fields and for unknown names, which SStr treats as no limit.
int TVeltraSVDS::FieldSize(const QString &aField) const
{
    for (const auto &p : m_sizes)
        if (p.first == aField.toUpper())
            return p.second;
    return 0;
}

void TVeltraSVDS::set(const QString &aField, const QVariant &v)
{
    VDS.SetFieldValue(VDS.CurrentRow(), aField, v);
}

void TVeltraSVDS::SInt(const QString &aField, int aValue) { set(aField, aValue); }

// Text longer than the defined size is cut, e.g. size 5 turns "abcdefgh" into "abcde".
void TVeltraSVDS::SStr(const QString &aField, const QString &aValue)
{
    const int size = FieldSize(aField);
    set(aField, size > 0 ? aValue.left(size) : aValue);
}

void TVeltraSVDS::Sfloat(const QString &aField, double aValue) { set(aField, aValue); }

// A zero value is stored as empty text, so zero cells show blank in the report.
void TVeltraSVDS::VDfFloatNz(const QString &aField, double aValue, const QString &aFormat)
{
    SStr(aField, aValue == 0 ? QString() : TmyStr::MyFormatFloat(aFormat, aValue));
}

void TVeltraSVDS::VDfIntNz(const QString &aField, qint64 aValue)
{
    SStr(aField, aValue == 0 ? QString() : TmyStr::MyFormatFloat(QStringLiteral("# ### ##0.##"), double(aValue)));
}

// Times under 30 are stored as empty text, and longer ones are formatted by SecTcDGM.
void TVeltraSVDS::VDfTimeNz(const QString &aField, double aTime)
{
    SStr(aField, aTime < 30 ? QString() : Tmytime::SecTcDGM(aTime));
}
