#pragma once
// The dataset array: up to ten numbered list slots of one screen (for
// example workstations → cards → events). Each slot tells its owner when its
// current record changes and, after the user stops moving, once more through
// a delayed notification, so that a dependent list reloads once and not for
// every row passed. Read operations never fail on an unused slot or an
// empty list.
#include "services/db/fibdataset.h"
#include "services/db/fibdb.h"
#include "services/utils/ostatniblad.h"
#include "services/utils/veltrax.h"

#include <QObject>
#include <QTimer>
#include <QVector>

#include <array>
#include <functional>
#include <memory>

class TZephKomunikaty;
class TZephWybory;
class TZephIniFile;

using TDataSetEvent = std::function<void(TFibDataSet *DS)>;
// A write of the record `id` in the caller's unit of work (throws EFibError).
using TRecordWrite = std::function<void(TFibTransaction &uow, int id)>;

// A view that shows a slot's dataset (a data grid implements it).
class TDataSetView {
public:
    virtual ~TDataSetView() = default;
    virtual void SetDataSet(TFibDataSet *DS) = 0;
};

struct TDSARRAYI {
    bool use = false;
    std::unique_ptr<TFibDataSet> DS;
    std::unique_ptr<TFibQuery> Q;
    std::unique_ptr<TFibTransaction> T;
    std::unique_ptr<TFibTransaction> TQ;
    TDataSetView *DSR = nullptr;  // the view connected to DS
    int LockId = 0;
    bool SelectDisable = false;
    int IDx = 0;
    int OldID = 0;
    int Scroll_Count = 0;
    QString table;
    QString SortString;
    QString OrderString;
    QVector<int> LocalOrdrFields;
    QVector<bool> LocalOrderDirect;
    bool ScrollTimerEnable = false;
    bool ScrollTimerFlag = false;
    int ScrollTimerSet = 0;
    int ScrollTimerCount = 0;
    TDataSetEvent OnScrollTimer;
    bool norec = false;
    bool flag_norec = false;
    bool fl_beof = false;
    bool EventsOff = false;  // DSE / D_SEvent
};

// What LabelCount shows: the HTML text and the label's gradient.
struct TLabelCountLook {
    QString html;
    TColor colorFrom = 0;
    TColor colorTo = 0;
    QString hint;
};

class TDSARRAY : public QObject {
    Q_OBJECT
public:
    static constexpr int SlotCount = 10;

    explicit TDSARRAY(QObject *parent = nullptr);
    ~TDSARRAY() override;

    std::array<TDSARRAYI, SlotCount> A;  // slot n is A[n - 1]
    TFibDatabase *DB = nullptr;
    std::function<void(const QString &)> onScrollName;
    bool Beep_BeforeScroll = false;
    std::function<void()> Beep;  // how to beep (the user interface sets it)
    std::array<TDataSetEvent, SlotCount> sa;
    QTimer Timer1;

    // Collaborators: the messages and questions, the picker of index entries
    // and the local settings file (null: no questions are asked, no entries
    // picked, no orders remembered).
    TZephKomunikaty *Komunikaty = nullptr;
    TZephWybory *Wybory = nullptr;
    TZephIniFile *LocalIni = nullptr;
    // Where a failing statement is kept for a crash report (null: not kept).
    TOstatniBlad *Blad = nullptr;

    // The slot (n = 1..10); null for a number out of range.
    TDSARRAYI *Slot(int n);
    const TDSARRAYI *Slot(int n) const;
    TFibDataSet *DS(int n) const;

    void CreateDS(int n, const TDataSetEvent &AScroll, TDataSetView *xdbgrid, const QString &table);
    void ScrollTimerSet(int n, const TDataSetEvent &AScroll, int aDelay);
    // One tick of the shared timer (100 ms); public so a test can drive it.
    void Timer1Timer();

    int ID(int n) const;
    int GetID(int n, const QString &aName) const;
    bool NoRecord(int n) const;
    bool LocateId(int n, int key);
    bool LocateLockId(int n);
    void LockId(int n);
    QString FBN(int n, const QString &aName) const;
    int FBNI(int n, const QString &aName) const;
    QString FBNIasS(int n, const QString &aName) const;
    bool FBNL(int n, const QString &aName) const;
    QString FBNDate(int n, const QString &aName) const;
    QString FBNDateTime(int n, const QString &aName) const;
    QString FBNFloat(int n, const QString &aName, const QString &aformat) const;

    bool RecordDelete(int n, const QString &question_field);
    bool RecordDeleteProcedure(int n, const QString &procedure_name, const QString &question_field,
                               const QString &guestion2);
    // Asks the delete question of RecordDeleteProcedure, then deletes the
    // current record with `del` in a unit of work; a failure is shown.
    bool RecordDeleteWith(int n, const QString &question_field, const QString &guestion2, const TRecordWrite &del);
    void MarkerChange_before(int n, const QString &afield);
    void MarkerChange_end(int n);
    void MarkerReset_before(int n, const QString &afield);
    TLabelCountLook LabelCount(int n, int imageIndex, const QString &hint = QString());
    void DSNawigate(int n, int nrc);
    void DSE(int n);
    void ESE(int n);
    void D_SEvent(int n) { DSE(n); }
    void E_SEvent(int n, bool scroll_after);
    void ScrollEvent(int n);
    void NumericFormat(int n, const QString &field, const QString &format);
    void TimeFormat(int n, int mode, const QString &field);
    void OrderStringsSave(int n, const QString &inikey);
    void OrderStringsLoad(int n, const QString &inikey);
    static QString OrderStringRemoveUpper(const QString &OldS, const QString &aField);
    // The order clause of a grid's sort fields ("nazwa" or "nazwa DESC"):
    // "order by upper(nazwa)" with " DESC" when descending; empty without a field.
    static QString OrderString(const QString &sortFields);
    // Sorts the slot's loaded rows by a grid's sort fields ("a DESC,b").
    void LocalSort(int n, const QString &sortFields);
    QString HTML_FIELD_LIST(int n, int mode, const QStringList &labels, const QStringList &fields, int indent) const;

    // Dictionary index assignment: ticks the entries of dictionary nr_sl
    // linked to record idd in L_Table (f_s = entry column, f_m = record
    // column); true when anything changed.
    bool Indeks_Set(int nr, int idd, int nr_sl, const QString &L_Table, const QString &f_s, const QString &f_m,
                    const QString &htmlname);
    bool Indeks_SetD(int nr, int idd, int nr_sl, const QString &L_Table, const QString &f_s, const QString &f_m,
                     const QString &htmlname);
    bool Indeks_SetDK(int nr, int idd, int nr_sl, const QString &L_Table, const QString &f_s, const QString &f_m,
                      const QString &htmlname);

    void CloseAll();

private:
    TZephKomunikaty *dlg() const;
    TZephIniFile *ini() const;
    void blad(const QString &sql, const QString &error) const;
    void scrolled(int n);
    QVariant value(int n, const QString &aName) const;
    bool runWrite(TDSARRAYI &s, const QString &sql, const QList<QPair<QString, QVariant>> &params);
    bool confirmAndRun(int n, const QString &question, const QString &sql, const QString &param);
    bool confirmAndRun(int n, const QString &question, const TRecordWrite &write);
    bool indeks(int mode, int nr, int idd, int nr_sl, const QString &L_Table, const QString &f_s,
                const QString &f_m, const QString &htmlname);
};

// The in-memory report table of the monthly and shift reports.
class TVeltraSVDS {
public:
    TVeltraSVDS();
    TFibDataSet VDS;

    void AddInt(const QString &aField);
    void AddStr(const QString &aField, int aSize);
    void AddFloat(const QString &aField);
    void CreateDS();
    void SInt(const QString &aField, int aValue);
    void SStr(const QString &aField, const QString &aValue);
    void Sfloat(const QString &aField, double aValue);
    void VDfFloatNz(const QString &aField, double aValue, const QString &aFormat);
    void VDfIntNz(const QString &aField, qint64 aValue);
    void VDfTimeNz(const QString &aField, double aTime);

    // Size of a text field as defined (0 for other fields).
    int FieldSize(const QString &aField) const;

private:
    void set(const QString &aField, const QVariant &v);
    QList<QPair<QString, int>> m_sizes;
};
