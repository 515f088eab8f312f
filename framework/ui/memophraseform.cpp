/*
 * Shows the phrases of one dictionary (`m_typ`) from a `TMemoPhraseStore`, with the selected
 * phrase's name and text beside the list. `Reload` pulls the rows into `m_rows`, and the list's
 * row index maps directly into that array. `showCurrent` and `currentId` read the list's current
 * row. The add, save and delete handlers write through the store inside `guarded`, then call
 * `Reload` so the list matches the store again. The dialog accepts only through the choose button,
 * with the chosen id left in `Chosen`.
 */
#include "framework/ui/memophraseform.h"

#include "services/db/fibdb.h"
#include "services/dialogs/zephdialog.h"
#include "services/ui/notememo.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QVBoxLayout>

TZeph_MemoPhraseForm::TZeph_MemoPhraseForm(TMemoPhraseStore &store, TZeph_Dialog *dialog, int typ,
                                           const QString &wname, bool ed, bool sel, const QString &stx,
                                           QWidget *parent)
    : QDialog(parent), m_store(store), D(dialog), m_typ(typ), m_ed(ed), m_stx(stx)
{
    setObjectName(QStringLiteral("Zeph_MemoPhraseForm"));
    setWindowTitle(wname);
    auto *root = new QVBoxLayout(this);
    auto *split = new QSplitter(this);
    List1 = new QListWidget(split);
    List1->setObjectName(QStringLiteral("List1"));
    auto *right = new QWidget(split);
    auto *rl = new QVBoxLayout(right);
    rl->setContentsMargins(0, 0, 0, 0);
    rl->addWidget(new QLabel(QStringLiteral("Nazwa:"), right));
    EditFraza = new QLineEdit(right);
    EditFraza->setObjectName(QStringLiteral("EditFraza"));
    EditFraza->setMaxLength(250);
    // Without `ed`, the name and text are view-only, and the add, save and delete buttons are
    // hidden further down.
    EditFraza->setReadOnly(!ed);
    rl->addWidget(EditFraza);
    Memo1 = new QPlainTextEdit(right);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(!ed);
    ZephAdvMemoSetOnlyStyle(Memo1, false);
    rl->addWidget(Memo1, 1);
    split->setStretchFactor(1, 2);
    root->addWidget(split, 1);
    auto *buttons = new QHBoxLayout;
    auto button = [&](const char *name, const QString &text) {
        auto *b = new QPushButton(text, this);
        b->setObjectName(QString::fromLatin1(name));
        buttons->addWidget(b);
        return b;
    };
    BtnDodaj = button("BtnDodaj", QStringLiteral("Dodaj"));
    BtnZapisz = button("BtnZapisz", QStringLiteral("Zapisz"));
    BtnUsun = button("BtnUsun", QStringLiteral("Usuń"));
    buttons->addStretch(1);
    BtnWybierz = button("BtnWybierz", QStringLiteral("Wybierz"));
    // When choosing is not offered, the cancel button just closes the window, so its caption
    // changes with `sel`.
    BtnAnuluj = button("BtnAnuluj", sel ? QStringLiteral("Anuluj") : QStringLiteral("Zamknij"));
    root->addLayout(buttons);
    for (QPushButton *b : {BtnDodaj, BtnZapisz, BtnUsun})
        b->setVisible(ed);
    BtnWybierz->setVisible(sel);
    BtnWybierz->setDefault(sel);
    connect(List1, &QListWidget::currentRowChanged, this, [this] { showCurrent(); });
    // A double-click picks the phrase only in choosing mode; otherwise it does nothing beyond the
    // row change.
    connect(List1, &QListWidget::itemDoubleClicked, this, [this, sel] {
        if (sel)
            BtnWybierz->click();
    });
    connect(BtnWybierz, &QPushButton::clicked, this, [this] {
        Chosen = currentId();
        // A `currentId` of 0 means no row is selected, so the click is ignored and the dialog
        // stays open.
        if (Chosen != 0)
            accept();
    });
    connect(BtnAnuluj, &QPushButton::clicked, this, &QDialog::reject);
    connect(BtnDodaj, &QPushButton::clicked, this, [this] { add(); });
    connect(BtnZapisz, &QPushButton::clicked, this, [this] { save(); });
    connect(BtnUsun, &QPushButton::clicked, this, [this] { remove(); });
    // The list is filled only after all widgets exist, because `showCurrent` touches the buttons
    // created above.
    Reload();
    resize(720, 440);
}

// Runs a store call and turns an `EFibError` into a message through `D`, when one is given, plus a
// false result. Other exception types pass through to the caller.
bool TZeph_MemoPhraseForm::guarded(const std::function<void()> &fn)
{
    try {
        fn();
        return true;
    } catch (const EFibError &e) {
        if (D)
            D->OK_Stop(QStringLiteral("Nie udało się zapisać frazy:<br>") + e.Message.toHtmlEscaped());
        return false;
    }
}

void TZeph_MemoPhraseForm::Reload(int selectId)
{
    // If listing fails, `m_rows` keeps its previous rows, and the list is rebuilt from those.
    guarded([&] { m_rows = m_store.List(m_typ); });
    List1->clear();
    // The first row is selected by default, or none when the list is empty. A row whose id equals
    // `selectId` overrides this, for example the phrase just added or saved.
    int row = m_rows.isEmpty() ? -1 : 0;
    for (int i = 0; i < m_rows.size(); ++i) {
        List1->addItem(m_rows[i].fraza);
        if (m_rows[i].id == selectId)
            row = i;
    }
    List1->setCurrentRow(row);
    // Called directly so the editors and the enabled state of the buttons follow the rebuilt list,
    // whether or not the row change emits a signal.
    showCurrent();
}

int TZeph_MemoPhraseForm::currentId() const
{
    const int r = List1->currentRow();
    // Guards against a list row that has no matching entry in `m_rows`, and returns 0 in that
    // case.
    return r >= 0 && r < m_rows.size() ? m_rows[r].id : 0;
}

void TZeph_MemoPhraseForm::showCurrent()
{
    const int r = List1->currentRow();
    const bool has = r >= 0 && r < m_rows.size();
    EditFraza->setText(has ? m_rows[r].fraza : QString());
    Memo1->setPlainText(has ? m_rows[r].sx : QString());
    BtnWybierz->setEnabled(has);
    BtnZapisz->setEnabled(has);
    BtnUsun->setEnabled(has);
}

void TZeph_MemoPhraseForm::add()
{
    if (!m_ed)
        return;
    // The caller's text becomes the new phrase's text; its first line its name.
    const QString text = m_stx.isEmpty() ? Memo1->toPlainText() : m_stx;
    // The name is the first line, trimmed and cut to 60 characters; for example, "Intro\nbody"
    // gives the name "Intro" and keeps the whole text.
    QString name = text.section(QLatin1Char('\n'), 0, 0).trimmed().left(60);
    if (name.isEmpty())
        name = QStringLiteral("Nowa fraza");
    int id = 0;
    if (guarded([&] { id = m_store.Add(m_typ, name, text); }))
        Reload(id);
}

void TZeph_MemoPhraseForm::save()
{
    const int id = currentId();
    if (!m_ed || id == 0)
        return;
    if (guarded([&] { m_store.Update(id, EditFraza->text().trimmed(), Memo1->toPlainText()); }))
        Reload(id);
}

void TZeph_MemoPhraseForm::remove()
{
    const int id = currentId();
    if (!m_ed || id == 0)
        return;
    // Without a dialog service there is no confirmation, and the phrase is deleted at once.
    if (D && !D->YesNo(QStringLiteral("Czy usunąć frazę <b>") + EditFraza->text().toHtmlEscaped() + QStringLiteral("</b> ?"),
                       true))
        return;
    if (guarded([&] { m_store.Delete(id); }))
        Reload();
}
