#pragma once
// The dictionary object: numbered lists of phrases kept in zeph_dict (typ =
// dictionary number 1..50). It knows each dictionary's title and column
// captions, opens the dictionary window of the dialog facade to pick an
// entry, and puts the choice into an editor, a filter button or the caller's
// hands.
#include <QObject>
#include <QString>

#include <array>
#include <functional>

class QMenu;
class TFibDatabase;
class TMultiEdit;
class TMultiFiltr;
class TZeph_Dialog;
struct TZephDictRequest;
struct TZephDictResult;

struct TZeph_DICT_SET_D {
    QString name;      // window title; empty = dictionary not described
    QString c_name;    // caption of the phrase column
    QString c_k_name;  // caption of the code column
    QString c_u_name;  // caption of the notes column
    QString old_c_name;
};

struct TZeph_DICT_SET {
    static constexpr int Count = 50;
    std::array<TZeph_DICT_SET_D, Count> D;  // dictionary n at D[n - 1]
    bool master_edit = false;
    bool old_no_edit_button = false;
};

class TZeph_DICTIONARY : public QObject {
    Q_OBJECT
public:
    explicit TZeph_DICTIONARY(QObject *parent = nullptr);
    ~TZeph_DICTIONARY() override;

    TZeph_DICT_SET S;
    int Return_id = 0;
    QString Return_Field;
    QString Return_Field2;
    QString Return_kod;
    QString Return_Field_HTML;
    QString Return_FieldsCD;
    QMenu *DpopMenu;

    // Collaborators; null = the framework object's facade and the main database.
    TZeph_Dialog *Dialog = nullptr;
    TFibDatabase *DB = nullptr;

    void SetDict(int nr, const QString &aName, const QString &aFraza, const QString &aUwagi, const QString &aKod);
    int ToMultiEdit(quint8 nr, TMultiEdit *e);
    int K_ToMultiEdit(quint8 nr, TMultiEdit *me);
    int ToMultiFiltr(quint8 nr, TMultiFiltr *mf);
    int K_ToMultiFiltr(quint8 nr, TMultiFiltr *mf);
    QString GetFraza(quint8 nr);
    QString CD_GetFraza(int nr1, int nr2, int master_id);
    // Fills the menu with the described dictionaries and pops it up at the mouse.
    void Dict_Menu();
    // Fills the menu only (items carry the dictionary number as data).
    void FillMenu();
    int GetSql(const QString &aSQL, const QString &WName, const QString &fkFname, const QString &ffFname,
               const QString &kname, const QString &fName, const QString &uname);
    // The memo-phrase window for dictionary `nr`: the chosen phrase's text
    // (sspec.sx), or empty with Return_id 0. `ed`: phrases may be changed;
    // `sel`: one may be chosen; `stx`: the caller's text, offered as a new one.
    QString GetMemoSlStr(int nr, const QString &wname, bool ed, bool sel, const QString &stx);
    // The window GetMemoSlStr opens (tests replace it): the chosen id or 0.
    std::function<int(int nr, const QString &wname, bool ed, bool sel, const QString &stx)> MemoWindow;
    QString old_GetFraza(quint8 nr);
    QString old_GetFrazaEDB(quint8 nr, TFibDatabase *db);

private:
    TZeph_Dialog *dlg() const;
    TZephDictRequest request(int nr) const;
    // Runs the picker; true on a choice (Return_ fields set), false on cancel.
    bool pick(const TZephDictRequest &r);
    void cancelled(bool clearKod);
};
