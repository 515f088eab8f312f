/*
 * Builds the account administration dialogs and the auto-login password form, and installs them as
 * screens of the login object. TZephUsersAdmin lists accounts from a TUserAccounts store and opens
 * TZephUserEditDialog to add or edit one. It writes the result back through Insert or Update,
 * passing the two password changes the dialog reports, and blocks accounts through SetStatus.
 * After each write the list is reloaded and the written account is selected again by id. Database
 * failures arrive as EFibError and are shown through the TZeph_Dialog; when that dialog is null,
 * every message is silent. TZephAutoLoginForm talks only to a TRememberedPasswordStore.
 */
#include "users/ui/usersadmin.h"

#include "framework/ui/dictionary.h"
#include "services/config/zephconfig.h"
#include "services/db/fibdb.h"
#include "services/dialogs/zephdialog.h"
#include "services/richlabel/richtext.h"
#include "services/ui/forms/formsbase.h"
#include "services/ui/gridmenu.h"
#include "services/ui/richlabel.h"
#include "services/utils/veltrax.h"
#include "users/passwordstore.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// Status texts used both in the edit combo (index 0 active, index 1 blocked) and in the list's
// status column.
const QString kActive = QStringLiteral("aktywne");
const QString kBlocked = QStringLiteral("zablokowane");

// Plain line edit with an object name and a length limit; its parent owns it.
QLineEdit *lineEdit(const char *name, const QString &text, int maxLen, QWidget *parent)
{
    auto *e = new QLineEdit(text, parent);
    e->setObjectName(QLatin1String(name));
    e->setMaxLength(maxLen);
    return e;
}

// Masked password entry, limited to 60 characters in both the account dialog and the auto-login
// form.
QLineEdit *passEdit(const QString &name, QWidget *parent)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setEchoMode(QLineEdit::Password);
    e->setMaxLength(60);
    return e;
}

// Shows a stopping message only when a dialog service exists; with a null one, a validation
// failure just returns without telling the user.
void stop(TZeph_Dialog *d, const QString &text)
{
    if (d)
        d->OK_Stop(text);
}

}  // namespace

// ---------------------------------------------------------------- one account

TZephUserEditDialog::TZephUserEditDialog(const TZephUsersListParams &p, const TUserAccount &a,
                                         const QStringList &departments, TZeph_Dialog *dialog, QWidget *parent)
    : QDialog(parent), m_p(p), m_a(a), m_dialog(dialog)
{
    setObjectName(QStringLiteral("UserEdit"));
    // An id of 0 marks a new account throughout: in this title, in the password rule in accept(),
    // and in the choice between Insert and Update in TZephUsersAdmin::edit.
    setWindowTitle(a.id ? QStringLiteral("Konto użytkownika") : QStringLiteral("Nowe konto użytkownika"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    m_nazwisko = lineEdit("EditNazwisko", a.nazwisko, 100, this);
    m_imie = lineEdit("EditImie", a.imie, 100, this);
    m_funkcja = lineEdit("EditFunkcja", a.funkcja, 100, this);
    m_wydzial = new QComboBox(this);
    m_wydzial->setObjectName(QStringLiteral("ComboWydzial"));
    // The combo is editable, so a department missing from the dictionary can still be typed, as
    // can any department when the dictionary read failed and the list is empty.
    m_wydzial->setEditable(true);
    m_wydzial->addItems(departments);
    m_wydzial->setCurrentText(a.wydzial);
    m_wydzial->lineEdit()->setMaxLength(200);
    m_status = new QComboBox(this);
    m_status->setObjectName(QStringLiteral("ComboStatus"));
    m_status->addItems({kActive, kBlocked});
    // Any nonzero status shows as blocked; account() keeps the original nonzero value when the
    // choice stays blocked.
    m_status->setCurrentIndex(a.status == 0 ? 0 : 1);
    m_profil = new QComboBox(this);
    m_profil->setObjectName(QStringLiteral("ComboProfil"));
    // Profile names occupy p_names[1..pmax] and the combo indices 0..pmax-1, so the stored 0-based
    // profil equals the combo index. pmax is clamped to 1..20 in every place it is used.
    const int pmax = std::clamp(p.p_max, 1, 20);
    for (int n = 1; n <= pmax; ++n)
        m_profil->addItem(p.p_names[size_t(n)]);
    // A stored index beyond the registered profiles is kept as it is.
    if (a.profil >= pmax)
        m_profil->addItem(a.profiln.isEmpty() ? QString::number(a.profil + 1) : a.profiln);
    // Example: with pmax 3 and stored profil 5, the combo holds items 0..2 plus an extra item
    // labelled 6 (or profiln) at index 3. min(5, 3) selects the extra item, and account() then
    // writes profil 5 back unchanged. A negative profil falls back to the first profile.
    m_profil->setCurrentIndex(a.profil >= 0 ? std::min(a.profil, m_profil->count() - 1) : 0);
    m_profilNote = new QLabel(this);
    m_profilNote->setObjectName(QStringLiteral("LabelProfil"));
    m_profilNote->setStyleSheet(QStringLiteral("color: #a00000"));
    m_k1 = lineEdit("EditK1", a.k1, 200, this);
    m_k2 = lineEdit("EditK2", a.k2, 200, this);

    auto *fields = new QGridLayout;
    int r = 0;
    auto row = [&](const QString &label, QWidget *w) {
        fields->addWidget(new QLabel(label, this), r, 0);
        fields->addWidget(w, r++, 1);
    };
    row(QStringLiteral("Nazwisko"), m_nazwisko);
    row(QStringLiteral("Imię"), m_imie);
    row(QStringLiteral("Funkcja"), m_funkcja);
    row(QStringLiteral("Wydział"), m_wydzial);
    row(QStringLiteral("Status"), m_status);
    row(QStringLiteral("Profil"), m_profil);
    // The note gets its own row below the profile combo, with no label.
    fields->addWidget(m_profilNote, r++, 1);
    row(QStringLiteral("Kontakt 1"), m_k1);
    row(QStringLiteral("Kontakt 2"), m_k2);
    fields->setColumnStretch(1, 1);

    auto *passBox = new QGroupBox(QStringLiteral("Hasła"), this);
    auto *pg = new QGridLayout(passBox);
    pg->addWidget(new QLabel(QStringLiteral("nowe hasło"), passBox), 0, 1);
    pg->addWidget(new QLabel(QStringLiteral("powtórz"), passBox), 0, 2);
    // The edits are named EditPass/EditPass2 and EditPassA/EditPassA2. The state label shows only
    // whether a password is stored, never its value.
    m_pass = passRow(QStringLiteral("Pass"), a.hasPass, pg, 1);
    m_passa = passRow(QStringLiteral("PassA"), a.hasPassA, pg, 2);
    auto *note = new QLabel(QStringLiteral("Puste pole pozostawia zapisane hasło. Hasła nie są nigdzie pokazywane."),
                            passBox);
    note->setWordWrap(true);
    pg->addWidget(note, 3, 0, 1, 5);

    auto *rightsBox = new QGroupBox(QStringLiteral("Uprawnienia"), this);
    auto *rl = new QVBoxLayout(rightsBox);
    // Rights are numbered 1..30. p.lu_names, p.lu_mode and a.u are indexed by that number, while
    // m_u holds the checkbox for right n at index n - 1.
    for (int n = 1; n <= 30; ++n) {
        const QString name = p.lu_names[size_t(n)];
        QString text = QStringLiteral("%1. %2").arg(n).arg(name.trimmed());
        if (p.lu_mode[size_t(n)])
            text += QStringLiteral("   [ograniczenie]");
        auto *c = new QCheckBox(text, rightsBox);
        c->setObjectName(QStringLiteral("CheckU%1").arg(n));
        c->setChecked(a.u[size_t(n)]);
        if (p.lu_mode[size_t(n)])
            c->setToolTip(QStringLiteral("Zaznaczone: ograniczenie obowiązuje. Odznacz, aby je znieść."));
        // Numbers the program does not use keep their stored value.
        c->setVisible(!name.isEmpty());
        rl->addWidget(c);
        // Hidden boxes are added too, so m_u always has 30 entries and account() writes back their
        // untouched state.
        m_u << c;
    }
    rl->addStretch(1);

    auto *ok = zephforms::Button(QStringLiteral("OK"), QStringLiteral("BtnOK"), this);
    auto *cancel = zephforms::Button(QStringLiteral("Anuluj"), QStringLiteral("BtnAnuluj"), this);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &TZephUserEditDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // currentIndexChanged also fires for changes made in code, and it only updates the note.
    // activated fires only when the user picks an item, so rights are offered then and not while
    // the dialog is being filled.
    connect(m_profil, &QComboBox::currentIndexChanged, this, &TZephUserEditDialog::profileChanged);
    connect(m_profil, &QComboBox::activated, this, &TZephUserEditDialog::offerProfileRights);

    auto *left = new QVBoxLayout;
    left->addLayout(fields);
    left->addWidget(passBox);
    left->addStretch(1);
    auto *cols = new QHBoxLayout;
    cols->addLayout(left, 1);
    cols->addWidget(rightsBox, 1);
    auto *root = new QVBoxLayout(this);
    root->addLayout(cols);
    root->addLayout(zephforms::ButtonRow({ok, cancel}));
    // Called once directly because the initial index was set before the connection existed.
    profileChanged();
    // At least 860 pixels wide so both columns fit; the height follows the layout.
    resize(std::max(860, sizeHint().width()), sizeHint().height());
}

// Builds one password row in grid row `row`: two masked edits, the stored/absent label, and the
// remove box, which is enabled only when a password is stored.
TZephUserEditDialog::PassRow TZephUserEditDialog::passRow(const QString &name, bool stored, QGridLayout *g, int row)
{
    PassRow r;
    QWidget *box = g->parentWidget();
    g->addWidget(new QLabel(name == QLatin1String("Pass") ? QStringLiteral("Hasło") : QStringLiteral("Hasło 2"), box),
                 row, 0);
    r.a = passEdit(QStringLiteral("Edit") + name, box);
    r.b = passEdit(QStringLiteral("Edit") + name + QStringLiteral("2"), box);
    r.state = new QLabel(stored ? QStringLiteral("zapisane") : QStringLiteral("brak"), box);
    r.state->setObjectName(QStringLiteral("Label") + name);
    r.clear = new QCheckBox(QStringLiteral("usuń"), box);
    r.clear->setObjectName(QStringLiteral("CheckUsun") + name);
    r.clear->setEnabled(stored);
    g->addWidget(r.a, row, 1);
    g->addWidget(r.b, row, 2);
    g->addWidget(r.state, row, 3);
    g->addWidget(r.clear, row, 4);
    // The lambda copies the PassRow, which holds only widget pointers owned by the group box.
    // Checking remove disables both edits; accept() then skips their comparison and change()
    // reports a clear.
    connect(r.clear, &QCheckBox::toggled, this, [r](bool on) {
        r.a->setEnabled(!on);
        r.b->setEnabled(!on);
    });
    return r;
}

void TZephUserEditDialog::profileChanged()
{
    // Only index 0 gets the note, which names the first profile as unrestricted; any other choice
    // empties it.
    m_profilNote->setText(m_profil->currentIndex() == 0
                              ? QStringLiteral("Profil %1: wszystkie uprawnienia, bez ograniczeń")
                                    .arg(m_profil->itemText(0))
                              : QString());
}

void TZephUserEditDialog::offerProfileRights()
{
    const int idx = m_profil->currentIndex();
    // The extra item for an out-of-range stored profile has idx >= pmax and is never offered
    // rights. p_rights is indexed by idx + 1, like p_names.
    if (!m_dialog || idx < 0 || idx >= std::clamp(m_p.p_max, 1, 20))
        return;
    const QList<int> &usual = m_p.p_rights[size_t(idx + 1)];
    if (usual.isEmpty())
        return;
    // Numbers the program does not use keep their stored value.
    const auto used = [this](int n) { return !m_p.lu_names[size_t(n)].isEmpty(); };
    // same stays true only when every used right already matches the profile's usual set; in that
    // case no question is asked.
    bool same = true;
    QStringList lines;
    for (int n = 1; n <= 30; ++n) {
        if (!used(n))
            continue;
        // lines collects the texts of the rights the profile would check, escaped for the
        // rich-text question.
        same = same && m_u[n - 1]->isChecked() == usual.contains(n);
        if (usual.contains(n))
            lines << RichEscape(m_u[n - 1]->text());
    }
    if (same)
        return;
    if (!m_dialog->YesNo(QStringLiteral("Zaznaczyć uprawnienia zwykłe dla profilu <b>%1</b> ?<br><br>%2<br><br>"
                                        "Pozostałe uprawnienia zostaną odznaczone.")
                             .arg(RichEscape(m_profil->itemText(idx)), lines.join(QStringLiteral("<br>"))),
                         false))
        return;
    // Unused numbers are skipped so their hidden stored value survives; every used right outside
    // the usual set is unchecked.
    for (int n = 1; n <= 30; ++n)
        if (used(n))
            m_u[n - 1]->setChecked(usual.contains(n));
}

QString TZephUserEditDialog::entry(const QLineEdit *e) const
{
    // The login ignores leading spaces, so a stored password does not begin with one.
    return TmyStr::BezSpacjiZLewej(e->text());
}

// The remove box wins over anything typed. An empty entry means keep, so an existing password is
// never replaced by an empty one.
TPasswordChange TZephUserEditDialog::change(const PassRow &r) const
{
    if (r.clear->isChecked())
        return TPasswordChange::clear();
    const QString t = entry(r.a);
    return t.isEmpty() ? TPasswordChange::keep() : TPasswordChange::set(t);
}

TPasswordChange TZephUserEditDialog::passChange() const { return change(m_pass); }
TPasswordChange TZephUserEditDialog::passaChange() const { return change(m_passa); }

TUserAccount TZephUserEditDialog::account() const
{
    // Starts from the loaded account, so the id, the password flags and any other field not edited
    // here carry over.
    TUserAccount a = m_a;
    a.nazwisko = m_nazwisko->text().trimmed();
    a.imie = m_imie->text().trimmed();
    a.funkcja = m_funkcja->text().trimmed();
    a.wydzial = m_wydzial->currentText().trimmed();
    // A blocked account keeps the blocking value it had.
    a.status = m_status->currentIndex() == 0 ? 0 : (m_a.status != 0 ? m_a.status : 1);
    const int idx = m_profil->currentIndex();
    const int pmax = std::clamp(m_p.p_max, 1, 20);
    // For the extra out-of-range item, both profil and profiln keep their loaded values; otherwise
    // profiln becomes the registered name of the chosen profile.
    a.profil = idx < pmax ? idx : m_a.profil;
    a.profiln = idx < pmax ? m_p.p_names[size_t(idx + 1)] : m_a.profiln;
    for (int n = 1; n <= 30; ++n)
        a.u[size_t(n)] = m_u[n - 1]->isChecked();
    // Contacts are stored as typed, whereas the name fields above are trimmed.
    a.k1 = m_k1->text();
    a.k2 = m_k2->text();
    return a;
}

void TZephUserEditDialog::accept()
{
    // Checks run in order and stop at the first failure: surname, then each password pair, then
    // the new-account password rule.
    if (m_nazwisko->text().trimmed().isEmpty()) {
        stop(m_dialog, QStringLiteral("Podaj nazwisko"));
        m_nazwisko->setFocus();
        return;
    }
    for (const PassRow *r : {&m_pass, &m_passa}) {
        // Both entries are compared after the same leading-space normalisation used for the stored
        // value. On a mismatch both are cleared, so neither stays in the form.
        if (!r->clear->isChecked() && entry(r->a) != entry(r->b)) {
            stop(m_dialog, QStringLiteral("Hasło i jego powtórzenie nie są zgodne"));
            r->a->clear();
            r->b->clear();
            r->a->setFocus();
            return;
        }
    }
    // A password counts as present when one is stored and not being removed, or when a new one is
    // typed. Example: a new account with both fields empty gives false for both and is refused,
    // while an existing account without passwords may still be saved with none.
    const bool hasPass = m_pass.clear->isChecked() ? false : (m_a.hasPass || !entry(m_pass.a).isEmpty());
    const bool hasPassA = m_passa.clear->isChecked() ? false : (m_a.hasPassA || !entry(m_passa.a).isEmpty());
    if (!m_a.id && !hasPass && !hasPassA) {
        stop(m_dialog, QStringLiteral("Nowe konto musi mieć hasło: podaj je dwa razy"));
        m_pass.a->setFocus();
        return;
    }
    QDialog::accept();
}

// ---------------------------------------------------------------- the list

TZephUsersAdmin::TZephUsersAdmin(TUserAccounts *store, const TZephUsersListParams &p, TZeph_Dialog *dialog,
                                 QWidget *parent)
    : QDialog(parent), m_store(store), m_p(p), m_dialog(dialog)
{
    setObjectName(QStringLiteral("UsersAdmin"));
    setWindowTitle(p.wname);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    m_info = new TRichLabel(p.htmlInfo, this);
    m_info->setObjectName(QStringLiteral("HTMLInfo"));
    m_info->setVisible(!p.htmlInfo.isEmpty());

    // Six columns, matching the cells built in reload(); the table is read-only and selects one
    // whole row at a time.
    m_grid = new QTableWidget(0, 6, this);
    m_grid->setObjectName(QStringLiteral("Grid1"));
    m_grid->setHorizontalHeaderLabels({QStringLiteral("Nazwisko"), QStringLiteral("Imię"), QStringLiteral("Funkcja"),
                                       QStringLiteral("Wydział"),
                                       QStringLiteral("Status"), QStringLiteral("Profil")});
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->verticalHeader()->hide();
    m_grid->horizontalHeader()->setStretchLastSection(true);
    AttachGridMenu(m_grid);

    m_add = zephforms::Button(QStringLiteral("Dodaj"), QStringLiteral("BtnDodaj"), this);
    m_edit = zephforms::Button(QStringLiteral("Edytuj"), QStringLiteral("BtnEdytuj"), this);
    m_block = zephforms::Button(QStringLiteral("Zablokuj"), QStringLiteral("BtnZablokuj"), this);
    m_close = zephforms::Button(QStringLiteral("Zamknij"), QStringLiteral("BtnZamknij"), this);
    connect(m_add, &QPushButton::clicked, this, &TZephUsersAdmin::addAccount);
    connect(m_edit, &QPushButton::clicked, this, &TZephUsersAdmin::editAccount);
    connect(m_block, &QPushButton::clicked, this, &TZephUsersAdmin::blockAccount);
    connect(m_close, &QPushButton::clicked, this, &QDialog::accept);
    // A double-click edits the current row; the clicked cell's coordinates are ignored.
    connect(m_grid, &QTableWidget::cellDoubleClicked, this, [this] { editAccount(); });
    connect(m_grid, &QTableWidget::itemSelectionChanged, this, &TZephUsersAdmin::selectionChanged);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_add);
    buttons->addWidget(m_edit);
    buttons->addWidget(m_block);
    buttons->addStretch(1);
    buttons->addWidget(m_close);
    auto *root = new QVBoxLayout(this);
    root->addWidget(m_info);
    root->addWidget(m_grid, 1);
    root->addLayout(buttons);
    resize(820, 460);
    // The list is filled at construction, so it is ready before exec().
    reload();
}

int TZephUsersAdmin::exec()
{
    // Centering happens on each exec, after the size set in the constructor.
    zephforms::Center(this);
    return QDialog::exec();
}

// Falls back to the 1-based number when the profile is outside 0..19 or has no name; for example,
// an unnamed profil 4 shows as 5.
QString TZephUsersAdmin::profileName(int profil) const
{
    if (profil >= 0 && profil < 20 && !m_p.p_names[size_t(profil + 1)].isEmpty())
        return m_p.p_names[size_t(profil + 1)];
    return QString::number(profil + 1);
}

void TZephUsersAdmin::reload(int selectId)
{
    // A selectId of 0 means keep the current selection; it is read before the rows are replaced.
    if (!selectId)
        selectId = currentId();
    try {
        // A failed read leaves an empty list and a message instead of letting the exception
        // escape.
        m_rows = m_store->List();
    } catch (const EFibError &e) {
        m_rows.clear();
        failed(QStringLiteral("Nie udało się odczytać listy użytkowników"), e.Message);
    }
    m_grid->setRowCount(int(m_rows.size()));
    // Row 0 is selected when the wanted id is not found; -1 means an empty list.
    int sel = m_rows.isEmpty() ? -1 : 0;
    for (int i = 0; i < m_rows.size(); ++i) {
        const TUserAccount &a = m_rows[i];
        const QStringList cells = {a.nazwisko, a.imie, a.funkcja, a.wydzial, a.status == 0 ? kActive : kBlocked,
                                   profileName(a.profil)};
        for (int c = 0; c < cells.size(); ++c) {
            auto *it = new QTableWidgetItem(cells[c]);
            // Every cell of a blocked account is drawn in dark red.
            if (a.status != 0)
                it->setForeground(QColor(160, 0, 0));
            m_grid->setItem(i, c, it);
        }
        if (a.id == selectId)
            sel = i;
    }
    m_grid->resizeColumnsToContents();
    // The last column stretches, so only the others get the 120-pixel minimum.
    for (int c = 0; c + 1 < m_grid->columnCount(); ++c)
        m_grid->setColumnWidth(c, std::max(m_grid->columnWidth(c), 120));
    if (sel >= 0)
        m_grid->selectRow(sel);
    // Called directly so the buttons are right even when selectRow changed nothing or the list is
    // empty.
    selectionChanged();
}

int TZephUsersAdmin::currentId() const
{
    const int r = m_grid->currentRow();
    // 0 means no valid selection, and callers treat it as nothing to do.
    return r >= 0 && r < m_rows.size() ? m_rows[r].id : 0;
}

void TZephUsersAdmin::selectionChanged()
{
    const int r = m_grid->currentRow();
    const bool any = r >= 0 && r < m_rows.size();
    m_edit->setEnabled(any);
    m_block->setEnabled(any);
    // The block button toggles: it reads Odblokuj for a blocked account, matching what
    // blockAccount() will do.
    m_block->setText(any && m_rows[r].status != 0 ? QStringLiteral("Odblokuj") : QStringLiteral("Zablokuj"));
}

void TZephUsersAdmin::failed(const QString &what, const QString &error)
{
    stop(m_dialog, what + QStringLiteral("<br><br>") + RichEscape(error));
}

bool TZephUsersAdmin::edit(TUserAccount a)
{
    QStringList departments;
    try {
        departments = m_store->Phrases(m_p.w_sl);
    } catch (const EFibError &e) {
        // The department stays a free text when its dictionary cannot be read.
        FibTrace(QStringLiteral("Słownik działów"), e);
    }
    TZephUserEditDialog d(m_p, a, departments, m_dialog, this);
    // A failed save shows the error and reopens the same dialog with its entries still filled in,
    // so the user can correct them and retry. Only a successful write or a cancel leaves the loop.
    while (d.exec() == QDialog::Accepted) {
        const TUserAccount changed = d.account();
        try {
            int id = changed.id;
            // The id from the dialog decides the action: a nonzero id updates, while zero inserts
            // and yields the new id for reselection.
            if (id)
                m_store->Update(changed, d.passChange(), d.passaChange());
            else
                id = m_store->Insert(changed, d.passChange(), d.passaChange());
            reload(id);
            return true;
        } catch (const EFibError &e) {
            failed(QStringLiteral("Nie udało się zapisać konta"), e.Message);
        }
    }
    return false;
}

void TZephUsersAdmin::addAccount()
{
    TUserAccount a;
    // A new account starts with every restriction in force.
    for (int n = 1; n <= 30; ++n)
        a.u[size_t(n)] = m_p.lu_mode[size_t(n)];
    // The third profile (index 2) is the default when more than two exist, otherwise the first;
    // its name is copied into profiln.
    a.profil = std::clamp(m_p.p_max, 1, 20) > 2 ? 2 : 0;
    a.profiln = m_p.p_names[size_t(a.profil + 1)];
    edit(a);
}

void TZephUsersAdmin::editAccount()
{
    const int id = currentId();
    if (!id)
        return;
    TUserAccount a;
    try {
        // The account is loaded from the store instead of taken from m_rows, so the dialog edits
        // current data.
        a = m_store->Load(id);
    } catch (const EFibError &e) {
        failed(QStringLiteral("Nie udało się odczytać konta"), e.Message);
        return;
    }
    // An account deleted since the list was read comes back with id 0; the list is refreshed
    // instead of opening an empty editor.
    if (!a.id) {
        reload();
        return;
    }
    edit(a);
}

void TZephUsersAdmin::blockAccount()
{
    const int r = m_grid->currentRow();
    if (r < 0 || r >= m_rows.size())
        return;
    const TUserAccount &a = m_rows[r];
    // Status 0 means active, so the action is to block (status 1); any nonzero status is unblocked
    // to 0.
    const bool block = a.status == 0;
    const QString who = RichEscape(a.nazwisko + QLatin1Char(' ') + a.imie);
    const QString q = block ? QStringLiteral("Zablokować konto <b>%1</b> ?<br>Zablokowane konto nie może się zalogować.")
                                  .arg(who)
                            : QStringLiteral("Odblokować konto <b>%1</b> ?").arg(who);
    // Without a dialog service, the change is made without asking.
    if (m_dialog && !m_dialog->YesNo(q, block))
        return;
    const int id = a.id;
    try {
        m_store->SetStatus(id, block ? 1 : 0);
    } catch (const EFibError &e) {
        failed(QStringLiteral("Nie udało się zmienić statusu konta"), e.Message);
    }
    // The list is reloaded even after a failure, so it shows the status actually stored.
    reload(id);
}

// ---------------------------------------------------------------- auto-login password

TZephAutoLoginForm::TZephAutoLoginForm(bool autologowanie, TRememberedPasswordStore *store, TZeph_Dialog *dialog,
                                       QWidget *parent)
    : QDialog(parent), m_store(store), m_dialog(dialog)
{
    setObjectName(QStringLiteral("AutoLoginSet"));
    setWindowTitle(QStringLiteral("Hasło automatycznego logowania"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    // The text states whether automatic login is on, taken from the caller's flag; this form does
    // not change that setting.
    auto *info = new TRichLabel(
        QStringLiteral("Hasło zostanie zapamiętane w bezpiecznym magazynie haseł systemu.<br>"
                       "Automatyczne logowanie jest <b>%1</b>.")
            .arg(autologowanie ? QStringLiteral("włączone") : QStringLiteral("wyłączone")),
        this);
    info->setObjectName(QStringLiteral("HTMLabel1"));
    m_a = passEdit(QStringLiteral("EditPass"), this);
    m_b = passEdit(QStringLiteral("EditPass2"), this);
    auto *g = new QGridLayout;
    g->addWidget(new QLabel(QStringLiteral("Hasło"), this), 0, 0);
    g->addWidget(m_a, 0, 1);
    g->addWidget(new QLabel(QStringLiteral("Powtórz hasło"), this), 1, 0);
    g->addWidget(m_b, 1, 1);
    auto *ok = zephforms::Button(QStringLiteral("OK"), QStringLiteral("BtnOK"), this);
    auto *del = zephforms::Button(QStringLiteral("Usuń"), QStringLiteral("BtnUsun"), this);
    auto *cancel = zephforms::Button(QStringLiteral("Anuluj"), QStringLiteral("BtnAnuluj"), this);
    ok->setDefault(true);
    del->setToolTip(QStringLiteral("Zapomnij zapamiętane hasło"));
    connect(ok, &QPushButton::clicked, this, &TZephAutoLoginForm::accept);
    connect(del, &QPushButton::clicked, this, &TZephAutoLoginForm::forget);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto *root = new QVBoxLayout(this);
    root->addWidget(info);
    root->addLayout(g);
    root->addLayout(zephforms::ButtonRow({ok, del, cancel}));
    // Fixed size, at least 380 pixels wide.
    setFixedSize(std::max(380, sizeHint().width()), sizeHint().height());
}

void TZephAutoLoginForm::accept()
{
    const QString a = TmyStr::BezSpacjiZLewej(m_a->text());
    // An empty entry is refused here because an empty Write would forget the password; forgetting
    // has its own button.
    if (a.isEmpty() || a != TmyStr::BezSpacjiZLewej(m_b->text())) {
        stop(m_dialog, a.isEmpty() ? QStringLiteral("Podaj hasło") : QStringLiteral("Hasło i jego powtórzenie nie są zgodne"));
        m_a->clear();
        m_b->clear();
        m_a->setFocus();
        return;
    }
    // A null store counts the same as a refusal.
    if (!m_store || !m_store->Write(a)) {
        stop(m_dialog, QStringLiteral("Nie udało się zapamiętać hasła: magazyn haseł systemu jest niedostępny"));
        return;
    }
    QDialog::accept();
}

void TZephAutoLoginForm::forget()
{
    // Writing an empty password is how the store forgets it; the form also closes as accepted
    // after forgetting.
    if (!m_store || !m_store->Write(QString())) {
        stop(m_dialog, QStringLiteral("Nie udało się usunąć hasła: magazyn haseł systemu jest niedostępny"));
        return;
    }
    QDialog::accept();
}

// ---------------------------------------------------------------- installation

void InstallUserScreens(TZeph_Usr &usr, TZeph_Dialog *dialog, TZeph_DICTIONARY *dic, TFibDatabase *db)
{
    // Returns 0 without opening anything when usr.TU(1, true) is false, otherwise the exec result.
    // A fresh store is built for each opening, on db or on usr.CFG.DB.BaseDataBase when db is
    // null, and lives only while the dialog runs.
    usr.UsersListScreen = [&usr, db, dialog](const TZephUsersListParams &p) -> int {
        if (!usr.TU(1, true))
            return 0;
        TUserAccounts store(db ? db : usr.CFG.DB.BaseDataBase);
        TZephUsersAdmin w(&store, p, dialog);
        return w.exec();
    };
    usr.AutoLoginScreen = [dialog](bool autologowanie, TRememberedPasswordStore *store) {
        TZephAutoLoginForm f(autologowanie, store, dialog);
        zephforms::Center(&f);
        f.exec();
    };
    // An existing DictionaryTexts is kept. The one installed here returns three empty strings when
    // dic is null or nr is outside 1..Count; otherwise it returns the name, c_name and c_k_name of
    // set nr - 1.
    if (!usr.DictionaryTexts) {
        usr.DictionaryTexts = [dic](int nr) {
            std::array<QString, 3> t;
            if (dic && nr >= 1 && nr <= TZeph_DICT_SET::Count) {
                const TZeph_DICT_SET_D &d = dic->S.D[size_t(nr - 1)];
                t = {d.name, d.c_name, d.c_k_name};
            }
            return t;
        };
    }
}
