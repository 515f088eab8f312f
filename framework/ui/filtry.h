#pragma once
// The filter facade of the framework object: the find box (locate the next
// or previous record whose field matches a phrase) and the filter box (a
// filter of one or two conditions on the loaded rows). Both work on an open
// dataset without touching its query.
#include "framework/filterexpr.h"
#include "services/utils/veltrax.h"

#include <QDialog>
#include <QStringList>

#include <memory>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QTableView;
class QWidget;
class TFibDataSet;
class TMultiEdit;
class TRichLabel;
class TZephIniFile;
struct TOstatniBlad;
class TZeph_DICTIONARY;

// Match kinds of the find box.
enum TFindMatch { fmWhole = 0, fmStart = 1, fmSimilar = 2 };

// Does value match phrase as the find box searches (case ignored when asked)?
bool FindMatches(const QString &value, const QString &phrase, int match, bool ignoreCase);

class TZeph_Filtry_Findbox1 : public QDialog {
    Q_OBJECT
public:
    explicit TZeph_Filtry_Findbox1(QWidget *parent = nullptr);

    // Collaborators; null = the framework object's.
    TZephIniFile *LocalIni = nullptr;
    TZeph_DICTIONARY *Dictionary = nullptr;

    void Setup(int ini_id, TFibDataSet *DS, int dict, const QStringList &captions, const QStringList &fields);
    // The same box on the texts a grid shows: `columns` are the grid's
    // columns the captions name; a match becomes the grid's current row.
    // The inputs are kept under `key`.
    void SetupGrid(const QString &key, QTableView *grid, const QStringList &captions, const QList<int> &columns);
    void LoadSettings();
    void SaveSettings();
    // 1 first, 2 prior, 3 next, 4 last.
    void Go(int what);

    // 0 grey (nothing searched or inputs changed), 1 found, 2 not found / error.
    int State() const { return m_state; }
    QComboBox *FieldBox() const { return m_field; }
    QLineEdit *Phrase() const { return m_phrase; }
    QComboBox *MatchBox() const { return m_match; }
    QCheckBox *IgnoreCase() const { return m_case; }
    // Closing stores the inputs.
    void done(int r) override;

protected:
    void paintEvent(QPaintEvent *) override;

private:
    void setState(int s);
    void goGrid(int what);
    TZephIniFile *ini() const;
    TFibDataSet *m_ds = nullptr;
    QTableView *m_grid = nullptr;
    QList<int> m_columns;
    QString m_section;
    int m_dict = 0;
    QStringList m_fields;
    int m_state = 0;
    QComboBox *m_field;
    QLineEdit *m_phrase;
    QComboBox *m_match;
    QCheckBox *m_case;
    QPushButton *m_dictBtn;
};

class TZeph_Filtry_Filtrbox1 : public QDialog {
    Q_OBJECT
public:
    explicit TZeph_Filtry_Filtrbox1(QWidget *parent = nullptr);

    TZeph_DICTIONARY *Dictionary = nullptr;
    TOstatniBlad *Blad = nullptr;  // the filter applied is the operation under way of a crash report

    void Setup(int ini_id, TFibDataSet *DS, const QList<int> &dicts, const QStringList &kinds,
               const QStringList &captions, const QStringList &fields);
    // The conditions as the inputs stand.
    TFiltrDef Definition() const;
    void Filtruj();
    void UsunFiltr();

    QString filter_label;
    QComboBox *First() const { return m_first; }
    QComboBox *Field(int row) const { return row == 1 ? m_f1 : m_f2; }
    QComboBox *Operator(int row) const { return row == 1 ? m_o1 : m_o2; }
    TMultiEdit *Value(int row) const { return row == 1 ? m_v1 : m_v2; }
    QComboBox *Link() const { return m_link; }
    QPushButton *FilterButton() const { return m_filtruj; }
    QPushButton *ResetButton() const { return m_usun; }
    TRichLabel *Label() const { return m_label; }

private:
    void fieldChosen(int row);
    TFiltrCondition condition(int row) const;
    TFibDataSet *m_ds = nullptr;
    QList<int> m_dicts;
    QList<TFiltrKind> m_kinds;
    QStringList m_captions;
    QStringList m_fields;
    QComboBox *m_first;
    QComboBox *m_f1, *m_o1, *m_f2, *m_o2, *m_link;
    TMultiEdit *m_v1, *m_v2;
    QPushButton *m_filtruj, *m_usun;
    TRichLabel *m_label;
};

class TZeph_Filtry {
public:
    TZeph_Filtry();
    ~TZeph_Filtry();

    QString filter_label;
    TZephIniFile *LocalIni = nullptr;
    TZeph_DICTIONARY *Dictionary = nullptr;
    TOstatniBlad *Blad = nullptr;

    void FindBox(int ini_id, TFibDataSet *DS, int dict, const QStringList &captions, const QStringList &fields);
    // The find box on a grid's shown texts (TZeph_Filtry_Findbox1::SetupGrid).
    void FindBoxGrid(const QString &key, QTableView *grid, const QStringList &captions, const QList<int> &columns);
    void filtrBox(int ini_id, TFibDataSet *DS, const QList<int> &dicts, const QStringList &kinds,
                  const QStringList &captions, const QStringList &fields);
    void filtrBoxButton(QWidget *button, QPushButton *reset, const QList<int> &dicts, const QStringList &kinds,
                        const QStringList &captions, const QStringList &fields, TFibDataSet *DS, int ini_id);
    void filtrButtonReset(QWidget *button, QPushButton *reset, TFibDataSet *DS);

    // The boxes (created on first use and reused).
    TZeph_Filtry_Findbox1 *Findbox();
    TZeph_Filtry_Filtrbox1 *Filtrbox();

    // Installs this object as the find box of the data objects.
    void InstallFindHook();

private:
    std::unique_ptr<TZeph_Filtry_Findbox1> m_find;
    std::unique_ptr<TZeph_Filtry_Filtrbox1> m_filtr;
};

// The warning look of a reset button (on) or its normal look.
void SetWarningScheme(QPushButton *b, bool on);
