/*
 * Implements a person picker fed by TUserListProvider, a dictionary window backed by
 * TZephDictStore with its entry editor, and an SQL window that runs single SELECT statements. Both
 * pickers follow the same cycle. reload() fetches rows into m_rows and mirrors them into a table
 * whose row i is always m_rows[i]. applyFilter() then hides rows that do not match the search box,
 * and accept() copies the current visible row into m_result. A database failure arrives as
 * EFibError and is shown in red in the info label, and the dialog stays open.
 */
#include "services/ui/forms/pickerforms.h"

#include "services/db/fibdb.h"
#include "services/richlabel/richtext.h"
#include "services/utils/veltrax.h"
#include "services/ui/forms/messageforms.h"
#include "services/ui/gridmenu.h"
#include "services/ui/notememo.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QSplitter>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {
// Builds the shared table: read-only, whole-row single selection, no row numbers, last column
// stretched, and the context menu from AttachGridMenu.
QTableWidget *grid(const QStringList &headers, QWidget *parent)
{
    auto *g = new QTableWidget(0, int(headers.size()), parent);
    g->setObjectName(QStringLiteral("Grid1"));
    g->setHorizontalHeaderLabels(headers);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->verticalHeader()->setVisible(false);
    g->verticalHeader()->setDefaultSectionSize(24);
    g->horizontalHeader()->setStretchLastSection(true);
    g->setAlternatingRowColors(true);
    AttachGridMenu(g);
    return g;
}

QLabel *infoLabel(QWidget *parent)
{
    auto *l = new QLabel(parent);
    l->setObjectName(QStringLiteral("LabelInfo"));
    return l;
}

// setError colours the label red. setInfo below clears the style sheet, and the filters treat an
// empty style sheet as meaning no error is showing.
void setError(QLabel *l, const QString &t)
{
    l->setStyleSheet(QStringLiteral("color:#c00000"));
    l->setText(t);
}

void setInfo(QLabel *l, const QString &t)
{
    l->setStyleSheet(QString());
    l->setText(t);
}

// Up and Down in a search box move through the visible grid rows.
bool moveInGrid(QTableWidget *g, QKeyEvent *k)
{
    // Returns false for other keys so the search box handles them. Up and Down are always
    // consumed, even at the first or last visible row, so the search box cursor never moves.
    // Hidden rows are skipped: with rows 1 and 2 hidden, Down from row 0 selects row 3.
    if (k->key() != Qt::Key_Down && k->key() != Qt::Key_Up)
        return false;
    const int step = k->key() == Qt::Key_Down ? 1 : -1;
    int r = g->currentRow();
    // With no current row, r is -1, so Down reaches the first visible row and Up finds nothing.
    for (int i = r + step; i >= 0 && i < g->rowCount(); i += step)
        if (!g->isRowHidden(i)) {
            g->selectRow(i);
            return true;
        }
    return true;
}

// After the search text changes the first match is the current row.
void selectFirstVisible(QTableWidget *g)
{
    // The current item is reset first, so when no row is visible currentRow() is -1 and accept()
    // has nothing to take.
    g->clearSelection();
    g->setCurrentItem(nullptr);
    for (int i = 0; i < g->rowCount(); ++i)
        if (!g->isRowHidden(i)) {
            g->selectRow(i);
            return;
        }
}

QTableWidgetItem *cell(const QString &t)
{
    return new QTableWidgetItem(t);
}

// Search words and row text are folded the same way, through WywalOgonki and then lower case, so
// matching ignores case.
QString foldText(const QString &s)
{
    return TmyStr::WywalOgonki(s).toLower();
}
}  // namespace

// ---------------------------------------------------------------- user picker

TZephUserPicker::TZephUserPicker(TUserListProvider *provider, const QString &caption, const QString &sql0,
                                 const QString &sql1, const QString &checkName, bool check, QWidget *parent)
    : TZephForm(parent, caption.isEmpty() ? QStringLiteral("Wybierz osobę") : caption), m_provider(provider),
      m_sql0(sql0), m_sql1(sql1)
{
    setObjectName(QStringLiteral("ZephUserGet"));
    resize(640, 480);
    auto *lay = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("Szukaj:"), this));
    m_search = new QLineEdit(this);
    m_search->setObjectName(QStringLiteral("EditSzukaj"));
    m_search->setPlaceholderText(QStringLiteral("nazwisko, imię, funkcja lub wydział"));
    m_search->setClearButtonEnabled(true);
    // The event filter routes Up and Down from the search box to the table.
    m_search->installEventFilter(this);
    top->addWidget(m_search, 1);
    // The checkbox exists only when checkName is given, and toggling it reloads with the other
    // condition.
    if (!checkName.isEmpty()) {
        m_check = new QCheckBox(checkName, this);
        m_check->setObjectName(QStringLiteral("CheckBox1"));
        m_check->setChecked(check);
        connect(m_check, &QCheckBox::toggled, this, &TZephUserPicker::reload);
        top->addWidget(m_check);
    }
    lay->addLayout(top);
    m_grid = grid({QStringLiteral("Nazwisko"), QStringLiteral("Imię"), QStringLiteral("Funkcja"),
                   QStringLiteral("Wydział")},
                  this);
    m_grid->setColumnWidth(0, 160);
    m_grid->setColumnWidth(1, 120);
    m_grid->setColumnWidth(2, 150);
    lay->addWidget(m_grid, 1);
    m_info = infoLabel(this);
    lay->addWidget(m_info);
    QPushButton *ok = zephforms::Button(QStringLiteral("Wybierz"), QStringLiteral("BtnOK"), this);
    QPushButton *no = zephforms::Button(QStringLiteral("Anuluj"), QStringLiteral("BtnAnuluj"), this);
    ok->setDefault(true);
    // OK calls this class's accept, which ignores the click when no visible row is current.
    connect(ok, &QPushButton::clicked, this, &TZephUserPicker::accept);
    connect(no, &QPushButton::clicked, this, &QDialog::reject);
    lay->addLayout(zephforms::ButtonRow({ok, no}));
    connect(m_search, &QLineEdit::textChanged, this, &TZephUserPicker::applyFilter);
    connect(m_grid, &QTableWidget::cellDoubleClicked, this, &TZephUserPicker::accept);
    // The first load runs only after every widget exists, because reload and applyFilter use the
    // table, the search box and the info label.
    reload();
    m_search->setFocus();
}

void TZephUserPicker::reload()
{
    // m_sql1 is used only when the checkbox exists and is checked; otherwise m_sql0 is used.
    const QString cond = m_check && m_check->isChecked() ? m_sql1 : m_sql0;
    try {
        // Without a provider the list is empty. A database error also empties it and leaves the
        // message in red.
        m_rows = m_provider ? m_provider->Users(cond) : QList<TUserRow>();
    } catch (const EFibError &e) {
        m_rows.clear();
        setError(m_info, e.Message);
    }
    // Setting the count to 0 first drops every old item, so no stale cell survives a reload.
    m_grid->setRowCount(0);
    m_grid->setRowCount(int(m_rows.size()));
    for (int i = 0; i < m_rows.size(); ++i) {
        const TUserRow &r = m_rows[i];
        m_grid->setItem(i, 0, cell(r.nazwisko));
        m_grid->setItem(i, 1, cell(r.imie));
        m_grid->setItem(i, 2, cell(r.funkcja));
        m_grid->setItem(i, 3, cell(r.wydzial));
    }
    // The filter runs after each reload so the current search text applies to the new rows.
    applyFilter();
}

void TZephUserPicker::applyFilter()
{
    // FilterUsers returns the m_rows indexes to show. Table rows match m_rows one to one, so index
    // i shows or hides table row i.
    const QList<int> shown = FilterUsers(m_rows, m_search->text());
    for (int i = 0; i < m_grid->rowCount(); ++i)
        m_grid->setRowHidden(i, !shown.contains(i));
    selectFirstVisible(m_grid);
    // The count replaces the label text unless an error is showing and nothing matched, so a load
    // error stays readable over an empty list.
    if (m_info->styleSheet().isEmpty() || !shown.isEmpty())
        setInfo(m_info, QStringLiteral("Liczba osób: %1").arg(shown.size()));
}

// Does nothing without a current visible row, so a click with no selection keeps the dialog open.
// Otherwise it copies id, nazwisko, imie and full() of that row into m_result and closes.
void TZephUserPicker::accept()
{
    const int r = m_grid->currentRow();
    if (r < 0 || r >= m_rows.size() || m_grid->isRowHidden(r))
        return;
    const TUserRow &u = m_rows[r];
    m_result = {u.id, u.nazwisko, u.imie, u.full()};
    QDialog::accept();
}

bool TZephUserPicker::eventFilter(QObject *o, QEvent *e)
{
    // Only search-box key presses that moveInGrid handles are swallowed; every other event goes to
    // the base filter.
    if (o == m_search && e->type() == QEvent::KeyPress && moveInGrid(m_grid, static_cast<QKeyEvent *>(e)))
        return true;
    return TZephForm::eventFilter(o, e);
}

// ---------------------------------------------------------------- dictionary entry

TZephDictEntryDialog::TZephDictEntryDialog(const TZephDictRequest &r, const TDictEntry &e, QWidget *parent)
    : TZephForm(parent, e.id ? QStringLiteral("Zmiana wpisu") : QStringLiteral("Nowy wpis")), m_entry(e)
{
    setObjectName(QStringLiteral("ZephDictEntry"));
    auto *lay = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    m_fraza = new QLineEdit(e.fraza, this);
    m_fraza->setObjectName(QStringLiteral("EditFraza"));
    m_fraza->setMaxLength(250);
    m_fraza->setMinimumWidth(320);
    // Field captions come from the request's c_name, c_k_name and c_u_name, with fixed defaults
    // when those are empty.
    form->addRow((r.c_name.isEmpty() ? QStringLiteral("Fraza") : r.c_name) + QLatin1Char(':'), m_fraza);
    // For old_table requests only the phrase field is built. m_kod and m_uwagi are not created,
    // and entry() then keeps kod and uwagi from the entry passed in.
    if (!r.old_table) {
        m_kod = new QLineEdit(e.kod, this);
        m_kod->setObjectName(QStringLiteral("EditKod"));
        m_kod->setMaxLength(50);
        form->addRow((r.c_k_name.isEmpty() ? QStringLiteral("Kod") : r.c_k_name) + QLatin1Char(':'), m_kod);
        m_uwagi = new QLineEdit(e.uwagi, this);
        m_uwagi->setObjectName(QStringLiteral("EditUwagi"));
        m_uwagi->setMaxLength(1000);
        form->addRow((r.c_u_name.isEmpty() ? QStringLiteral("Uwagi") : r.c_u_name) + QLatin1Char(':'), m_uwagi);
    }
    lay->addLayout(form);
    m_note = infoLabel(this);
    m_note->setStyleSheet(QStringLiteral("color:#c00000"));
    lay->addWidget(m_note);
    QPushButton *ok = zephforms::Button(QStringLiteral("OK"), QStringLiteral("BtnOK"), this);
    QPushButton *no = zephforms::Button(QStringLiteral("Anuluj"), QStringLiteral("BtnAnuluj"), this);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &TZephDictEntryDialog::accept);
    connect(no, &QPushButton::clicked, this, &QDialog::reject);
    lay->addLayout(zephforms::ButtonRow({ok, no}));
}

// Starts from the entry passed in, so id and any other fields survive. It overwrites only the
// texts of the fields that exist, trimmed.
TDictEntry TZephDictEntryDialog::entry() const
{
    TDictEntry e = m_entry;
    e.fraza = m_fraza->text().trimmed();
    if (m_kod)
        e.kod = m_kod->text().trimmed();
    if (m_uwagi)
        e.uwagi = m_uwagi->text().trimmed();
    return e;
}

void TZephDictEntryDialog::accept()
{
    // A phrase made only of spaces counts as empty, and the dialog stays open with a red note.
    if (m_fraza->text().trimmed().isEmpty()) {
        m_note->setText(QStringLiteral("Fraza nie może być pusta"));
        return;
    }
    QDialog::accept();
}

// ---------------------------------------------------------------- dictionary window

TZephDictWindow::TZephDictWindow(TZephDictStore *store, const TZephDictRequest &r, QWidget *parent)
    : TZephForm(parent, r.title.isEmpty() ? QStringLiteral("Słownik") : r.title), m_store(store), m_req(r)
{
    setObjectName(QStringLiteral("ZephDictionary"));
    resize(620, 480);
    // deleteEntry asks through Confirm, and addEntry and editEntry ask through EditEntry. As set
    // here, Confirm opens the red question, and EditEntry opens the entry dialog and writes the
    // edited entry back only when that dialog is accepted.
    Confirm = [this](const QString &q) {
        TZephMessageDialog d(TZephMessageDialog::QuestionRed, q, this);
        return d.exec() == QDialog::Accepted;
    };
    EditEntry = [this](TDictEntry &e) {
        TZephDictEntryDialog d(m_req, e, this);
        if (d.exec() != QDialog::Accepted)
            return false;
        e = d.entry();
        return true;
    };
    auto *lay = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("Szukaj:"), this));
    m_search = new QLineEdit(this);
    m_search->setObjectName(QStringLiteral("EditSzukaj"));
    m_search->setClearButtonEnabled(true);
    m_search->installEventFilter(this);
    top->addWidget(m_search, 1);
    lay->addLayout(top);
    const QString fc = r.c_name.isEmpty() ? QStringLiteral("Fraza") : r.c_name;
    m_grid = grid({fc, r.c_k_name.isEmpty() ? QStringLiteral("Kod") : r.c_k_name,
                   r.c_u_name.isEmpty() ? QStringLiteral("Uwagi") : r.c_u_name},
                  this);
    m_grid->setColumnWidth(0, 260);
    m_grid->setColumnWidth(1, 90);
    const bool old = r.old_table;
    // The code and remarks columns are hidden for old tables. They are also hidden when the
    // request gives neither a caption for them nor any sql.
    m_grid->setColumnHidden(1, old || (r.c_k_name.isEmpty() && r.sql.isEmpty()));
    m_grid->setColumnHidden(2, old || (r.c_u_name.isEmpty() && r.sql.isEmpty()));
    lay->addWidget(m_grid, 1);
    m_info = infoLabel(this);
    lay->addWidget(m_info);

    // Add, change and delete are visible only when master_edit is set and no sql is given, and
    // each of their slots checks the same condition again.
    const bool editable = r.master_edit && r.sql.isEmpty();
    QPushButton *add = zephforms::Button(QStringLiteral("Dodaj"), QStringLiteral("BtnDodaj"), this);
    QPushButton *edit = zephforms::Button(QStringLiteral("Zmień"), QStringLiteral("BtnZmien"), this);
    QPushButton *del = zephforms::Button(QStringLiteral("Usuń"), QStringLiteral("BtnUsun"), this);
    for (QPushButton *b : {add, edit, del}) {
        b->setVisible(editable);
        // autoDefault is off so these buttons never take Enter on focus; Enter goes to the default
        // Wybierz button.
        b->setAutoDefault(false);
    }
    connect(add, &QPushButton::clicked, this, &TZephDictWindow::addEntry);
    connect(edit, &QPushButton::clicked, this, &TZephDictWindow::editEntry);
    connect(del, &QPushButton::clicked, this, &TZephDictWindow::deleteEntry);
    QPushButton *ok = zephforms::Button(QStringLiteral("Wybierz"), QStringLiteral("BtnOK"), this);
    QPushButton *no = zephforms::Button(QStringLiteral("Anuluj"), QStringLiteral("BtnAnuluj"), this);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &TZephDictWindow::accept);
    connect(no, &QPushButton::clicked, this, &QDialog::reject);
    auto *row = new QHBoxLayout;
    row->addWidget(add);
    row->addWidget(edit);
    row->addWidget(del);
    row->addStretch(1);
    row->addWidget(ok);
    row->addWidget(no);
    lay->addLayout(row);
    connect(m_search, &QLineEdit::textChanged, this, &TZephDictWindow::applyFilter);
    connect(m_grid, &QTableWidget::cellDoubleClicked, this, &TZephDictWindow::accept);
    reload();
    m_search->setFocus();
}

void TZephDictWindow::showError(const QString &what, const QString &error)
{
    setError(m_info, what + QStringLiteral(": ") + error);
}

// selectId names the entry to select after loading. 0 selects none, and an entry hidden by the
// filter is not selected either.
void TZephDictWindow::reload(int selectId)
{
    try {
        m_rows = m_store ? m_store->List(m_req) : QList<TDictEntry>();
    } catch (const EFibError &e) {
        m_rows.clear();
        showError(QStringLiteral("Błąd odczytu słownika"), e.Message);
    }
    m_grid->setRowCount(0);
    m_grid->setRowCount(int(m_rows.size()));
    int sel = -1;
    for (int i = 0; i < m_rows.size(); ++i) {
        const TDictEntry &e = m_rows[i];
        m_grid->setItem(i, 0, cell(e.fraza));
        m_grid->setItem(i, 1, cell(e.kod));
        m_grid->setItem(i, 2, cell(e.uwagi));
        if (selectId && e.id == selectId)
            sel = i;
    }
    applyFilter();
    // applyFilter has already selected the first visible row; this replaces that choice with the
    // requested entry.
    if (sel >= 0 && !m_grid->isRowHidden(sel))
        m_grid->selectRow(sel);
}

void TZephDictWindow::applyFilter()
{
    // Every space-separated word must appear in the folded phrase, code and remarks. The search
    // "ab cd" shows a row only if both "ab" and "cd" are found, and an empty search shows all
    // rows.
    const QStringList words = foldText(m_search->text()).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    int shown = 0;
    for (int i = 0; i < m_rows.size(); ++i) {
        const TDictEntry &e = m_rows[i];
        const QString hay = foldText(e.fraza + QLatin1Char('\t') + e.kod + QLatin1Char('\t') + e.uwagi);
        const bool show = std::all_of(words.begin(), words.end(), [&](const QString &w) { return hay.contains(w); });
        m_grid->setRowHidden(i, !show);
        shown += show;
    }
    selectFirstVisible(m_grid);
    // As in the person picker, a red load error stays visible while nothing matches.
    if (m_info->styleSheet().isEmpty() || shown > 0)
        setInfo(m_info, QStringLiteral("Liczba wpisów: %1").arg(shown));
}

// Gives the m_rows index of the current row, or -1 when there is none or the filter hides it.
int TZephDictWindow::currentIndex() const
{
    const int r = m_grid->currentRow();
    return r >= 0 && r < m_rows.size() && !m_grid->isRowHidden(r) ? r : -1;
}

void TZephDictWindow::addEntry()
{
    // Adding is blocked under the same condition that hides the buttons.
    if (!m_req.master_edit || !m_req.sql.isEmpty())
        return;
    TDictEntry e;
    e.fraza = m_search->text().trimmed();  // what was searched for and not found
    if (!EditEntry(e))
        return;
    try {
        // After a successful add the search is cleared so the new entry is not filtered out, and
        // reload(id) selects it. A failure leaves the list as it was and shows the error.
        const int id = m_store->Add(m_req, e);
        m_search->clear();
        reload(id);
    } catch (const EFibError &err) {
        showError(QStringLiteral("Nie można dodać wpisu"), err.Message);
    }
}

void TZephDictWindow::editEntry()
{
    const int i = currentIndex();
    if (!m_req.master_edit || !m_req.sql.isEmpty() || i < 0)
        return;
    // A copy is edited, so m_rows stays unchanged if the user cancels or the update fails.
    TDictEntry e = m_rows[i];
    if (!EditEntry(e))
        return;
    try {
        m_store->Update(m_req, e);
        reload(e.id);
    } catch (const EFibError &err) {
        showError(QStringLiteral("Nie można zmienić wpisu"), err.Message);
    }
}

void TZephDictWindow::deleteEntry()
{
    const int i = currentIndex();
    if (!m_req.master_edit || !m_req.sql.isEmpty() || i < 0)
        return;
    const TDictEntry e = m_rows[i];
    // The phrase is escaped because the question is shown as rich text.
    if (!Confirm(QStringLiteral("Czy usunąć wpis <b>") + RichEscape(e.fraza) + QStringLiteral("</b> ?")))
        return;
    try {
        m_store->Delete(m_req, e.id);
        // Reloads without a selection, since the deleted entry is gone; the filter then selects
        // the first visible row.
        reload();
    } catch (const EFibError &err) {
        showError(QStringLiteral("Nie można usunąć wpisu"), err.Message);
    }
}

// Does nothing without a current visible row. Otherwise the result takes the id, phrase and code
// of that row.
void TZephDictWindow::accept()
{
    const int i = currentIndex();
    if (i < 0)
        return;
    const TDictEntry &e = m_rows[i];
    // fraza2 is filled only for a positive master_id with a store present; otherwise it stays
    // empty.
    m_result = {e.id, e.fraza, e.kod, QString()};
    if (m_req.master_id > 0 && m_store) {
        try {
            m_result.fraza2 = m_store->Phrase(m_req.master_id);
        } catch (const EFibError &e) {
            m_result.fraza2.clear();  // the choice itself stands
            FibTrace(QStringLiteral("Kategoria słownika"), e);
        }
    }
    QDialog::accept();
}

bool TZephDictWindow::eventFilter(QObject *o, QEvent *e)
{
    if (o == m_search && e->type() == QEvent::KeyPress && moveInGrid(m_grid, static_cast<QKeyEvent *>(e)))
        return true;
    return TZephForm::eventFilter(o, e);
}

// ---------------------------------------------------------------- SQL editor

TZephSQLEditor::TZephSQLEditor(TFibDatabase *db, QWidget *parent)
    : TZephForm(parent, QStringLiteral("Edytor SQL")), m_db(db)
{
    setObjectName(QStringLiteral("ZephEdytorSQL"));
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    resize(820, 600);
    auto *lay = new QVBoxLayout(this);
    auto *split = new QSplitter(Qt::Vertical, this);
    m_sql = new QPlainTextEdit(split);
    m_sql->setObjectName(QStringLiteral("MemoSQL"));
    ZephAdvMemoSetOnlyStyle(m_sql, false);
    m_sql->setPlaceholderText(QStringLiteral("select … from …"));
    m_grid = grid({}, split);
    // Last-column stretching is off so that resizeColumnsToContents after a run gives each column
    // its own width.
    m_grid->horizontalHeader()->setStretchLastSection(false);
    split->addWidget(m_sql);
    split->addWidget(m_grid);
    split->setStretchFactor(0, 1);
    // The result table gets three times as much spare height as the SQL text.
    split->setStretchFactor(1, 3);
    lay->addWidget(split, 1);
    m_info = infoLabel(this);
    m_info->setWordWrap(true);
    lay->addWidget(m_info);
    QPushButton *run = zephforms::Button(QStringLiteral("Wykonaj"), QStringLiteral("BtnWykonaj"), this);
    run->setToolTip(QStringLiteral("F9 lub Ctrl+Enter"));
    QPushButton *close = zephforms::Button(QStringLiteral("Zamknij"), QStringLiteral("BtnZamknij"), this);
    run->setAutoDefault(false);
    // Neither button becomes the default through focus, so Enter does not click either of them.
    close->setAutoDefault(false);
    connect(run, &QPushButton::clicked, this, &TZephSQLEditor::run);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    lay->addLayout(zephforms::ButtonRow({run, close}));
    setInfo(m_info, QStringLiteral("Tylko zapytania SELECT; zmiany w bazie nie są możliwe."));
    m_sql->setFocus();
}

void TZephSQLEditor::run()
{
    // The previous result, headers included, is cleared first, so a rejected or failing query
    // leaves an empty table under the message.
    m_grid->clear();
    m_grid->setRowCount(0);
    m_grid->setColumnCount(0);
    QString why;
    // The text must pass SqlIsSingleSelect; when it does not, why holds the reason, which is shown
    // in red.
    if (!SqlIsSingleSelect(m_sql->toPlainText(), nullptr, &why)) {
        setError(m_info, why);
        return;
    }
    try {
        const TSqlRows r = RunReadOnlySelect(m_db, m_sql->toPlainText());
        m_grid->setColumnCount(int(r.columns.size()));
        m_grid->setHorizontalHeaderLabels(r.columns);
        m_grid->setRowCount(int(r.rows.size()));
        for (int i = 0; i < r.rows.size(); ++i)
            for (int c = 0; c < r.rows[i].size(); ++c) {
                const QVariant &v = r.rows[i][c];
                // NULL shows as an empty cell and a byte array as its size, so 2048 bytes appear
                // as "(BLOB 2048 B)".
                QString t = v.isNull() ? QString() : v.toString();
                if (v.typeId() == QMetaType::QByteArray)
                    t = QStringLiteral("(BLOB %1 B)").arg(v.toByteArray().size());
                m_grid->setItem(i, c, cell(t));
            }
        m_grid->resizeColumnsToContents();
        // The truncated flag adds a note that only the first rows are shown.
        setInfo(m_info, QStringLiteral("Wierszy: %1%2").arg(r.rows.size()).arg(
                            r.truncated ? QStringLiteral(" (pokazano tylko pierwsze)") : QString()));
    } catch (const EFibError &e) {
        setError(m_info, e.Message);
    }
}

void TZephSQLEditor::keyPressEvent(QKeyEvent *e)
{
    // F9, or Return or Enter with Ctrl held, runs the query when the key reaches the dialog; other
    // keys go to the base class.
    if (e->key() == Qt::Key_F9
        || ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && (e->modifiers() & Qt::ControlModifier))) {
        run();
        return;
    }
    TZephForm::keyPressEvent(e);
}
