#pragma once
// The insert/update controller of the generic record editor: which table
// column each editing control stands for, reading one record into those
// bindings and writing them back as one INSERT or UPDATE. It keeps the
// controls' values, not the controls (the form copies them in before a write
// and out after a read), so its statements run and are tested without a
// display. Table and column names come from the program's data objects,
// never from what the user typed; every value is a bound parameter.
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <array>

class TFibDatabase;
class TFibDataSet;
class TFibQuery;
class TFibTransaction;

// What a mode-0 binding's editor holds (the kinds of the multi-edit).
enum class TCgKind : quint8 { Text, StringList, Integer, Float, Date, DateTime, Bool };

// One column binding.
struct TCg {
    bool use = false;
    quint8 mode = 0;  // 0 editor, 1 memo, 2 combo box, 3 integer in vint, 4 rich memo
    QString field;    // column; for a joined binding the column of the shown text
    QString fieldj;   // joined binding: the key column, the one written
    bool join = false;
    bool notnull = false;  // the editor is marked required
    int vint = 0;
    int sl = 0;            // dictionary number of slownik
    bool slistid = false;  // the editor's list holds ids

    // The control's contents.
    TCgKind kind = TCgKind::Text;
    // Text (editor or memo), int, float, bool, QDate, QDateTime, or the combo
    // box's item index; a null date stands for "no date".
    QVariant value;
    int key = 0;        // joined: the chosen key (the editor's tag); string list with slistid: the chosen id
    int maxLength = 0;  // text editors: the column's length in characters (0 = not known)

    // The column the binding writes.
    QString Column() const { return join ? fieldj : field; }
};

class TIUC {
public:
    static constexpr int Count = 101;

    TIUC();

    std::array<TCg, Count> C;
    TFibDatabase *DB = nullptr;  // where OK writes and the text lengths are read
    TFibDataSet *DS = nullptr;   // reads the record
    quint8 mode = 0;             // 0 add, 1 edit, 2 clone
    QString tabela;
    bool use_zeph_dialog = false;
    int idd = 0;
    int g_id = 0;
    bool use_g = false;  // the key comes from a generator and is written explicitly
    QString g_name;
    int id_key = 0;
    QString id_key_field;

    // Binding idx := a fresh used one of that mode and column; idx advances
    // unless no_inc.
    TCg &Bind(int &idx, quint8 bmode, const QString &field, bool no_inc = false);
    // Mode 3: the caller puts the value into vint.
    void As_vInt(int &idx, const QString &field);

    // The used bindings in order.
    QList<int> Used() const;
    QString SelectSQL() const;
    QStringList InsertSQL() const;
    QStringList UpdateSQL() const;
    // Parameter binding of Insert and Update (name, value), in binding order.
    QList<QPair<QString, QVariant>> Params() const;

    // Reads record idd into the bindings (edit and clone mode only): from a
    // select of the bound columns, or, with external_select, from DS as the
    // caller opened it. Throws EFibError, also when the record is not there.
    void GetData(bool external_select);
    // The columns' lengths of the used text bindings (maxLength); a failed
    // read leaves them unknown.
    void ReadTextLimits();
    // Mode-0 bindings marked required whose editor is empty: a text editor
    // without text, a date or date-time editor without a date.
    QList<int> EmptyRequired() const;

    // Each runs in the caller's unit of work and throws EFibError.
    int Insert(TFibTransaction &uow);   // the new record's key
    void Update(TFibTransaction &uow);  // also throws when the record is gone
    int OK(TFibTransaction &uow);       // edit: Update, idd; add and clone: Insert
    // OK in a unit of work of its own on DB, committed once.
    int OK();
    // The generator's next value, in a unit of work of its own on DB.
    int NextGenerator(const QString &generator);

private:
    QStringList columns() const;
};

// The zero date of the database's date convention (1899-12-30) and a null
// date both stand for "no date".
bool IUCIsZeroDate(const QDate &d);
bool IUCIsZeroDateTime(const QDateTime &d);
