/*
 * Builds the restore window and runs one restore at a time on a worker thread. Wykonaj reads the
 * backup and target fields, locks every input and starts the thread. The thread calls
 * RestoreChecked with a TBackupRun whose step, output and progress callbacks queue updates to
 * Memo2, Memo1 and the progress bar through the event loop. It ends by queueing done, which joins
 * it, unlocks the inputs and reports the result. While the thread is joinable, Running() is true,
 * and closing, Escape, the Close button and a second Wykonaj are all ignored.
 */
#include "services/ui/dbrestoreform.h"

#include "services/db/fibdb.h"
#include "services/db/fibservice.h"
#include "services/dialogs/zephdialog.h"
#include "services/richlabel/richtext.h"
#include "services/ui/richlabel.h"

#include <QCloseEvent>
#include <QDateTime>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

TZeph_DBTools_Restore::TZeph_DBTools_Restore(const QString &databaseName, const TFibServiceLogin &login,
                                             TZeph_Dialog *dialog, QWidget *parent)
    : QDialog(parent), m_server(DatabaseServerOf(databaseName)), m_login(login), D(dialog)
{
    setObjectName(QStringLiteral("Zeph_DBTools_Restore"));
    setWindowTitle(QStringLiteral("Odtworzenie kopii bazy danych"));
    auto *root = new QVBoxLayout(this);
    auto *note = new TRichLabel(
        QStringLiteral("Narzędzie odtworzy kopię bazy danych (*.gbk) do <b>nowej</b> bazy; istniejącej bazy nie "
                       "nadpisuje. Odtworzoną bazę program sprawdza (suma kontrolna kopii, liczba wierszy każdej "
                       "tabeli); niepełną usuwa."),
        this);
    note->setObjectName(QStringLiteral("Label1"));
    note->setWordWrap(true);
    root->addWidget(note);

    const QString database = DatabaseFileOf(databaseName);
    // Keeps the text up to and including the last slash or backslash, e.g. C:\data\x.FDB gives
    // C:\data\; with neither, the index is -1 and the folder is empty.
    const QString folder = database.left(std::max(database.lastIndexOf(QLatin1Char('/')),
                                                  database.lastIndexOf(QLatin1Char('\\'))) + 1);
    auto *grid = new QGridLayout;
    // Adds one row of caption, edit and browse button and stores the new widgets through the
    // reference parameters, so EditKopia, BtnKopia, EditBaza and BtnBaza exist before the connects
    // below use them.
    const auto row = [&](int r, const QString &caption, QLineEdit *&edit, QPushButton *&browse, const char *e,
                         const char *b) {
        auto *l = new QLabel(caption, this);
        edit = new QLineEdit(this);
        edit->setObjectName(QLatin1String(e));
        browse = new QPushButton(QStringLiteral("…"), this);
        browse->setObjectName(QLatin1String(b));
        browse->setFixedWidth(32);
        // A server on another computer has paths of its own: typed, not browsed.
        browse->setEnabled(m_server.isEmpty() || IsThisComputer(m_server));
        grid->addWidget(l, r, 0);
        grid->addWidget(edit, r, 1);
        grid->addWidget(browse, r, 2);
    };
    row(0, QStringLiteral("Plik kopii"), EditKopia, BtnKopia, "EditKopia", "BtnKopia");
    row(1, QStringLiteral("Nowa baza danych"), EditBaza, BtnBaza, "EditBaza", "BtnBaza");
    // Proposes a new file in the database's folder whose name carries a minute-resolution time
    // stamp, so repeated restores get distinct names.
    EditBaza->setText(folder + QStringLiteral("ORBANTA_DB_odtworzona_")
                      + QDateTime::currentDateTime().toString(QStringLiteral("yyyy_MM_dd_HH_mm"))
                      + QStringLiteral(".FDB"));
    root->addLayout(grid);
    Memo2 = new QPlainTextEdit(this);
    Memo2->setObjectName(QStringLiteral("Memo2"));
    Memo2->setReadOnly(true);
    Memo2->setMaximumHeight(90);
    root->addWidget(Memo2);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    Memo1->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    // Only the last 20000 server lines are kept; older ones are dropped from the top.
    Memo1->setMaximumBlockCount(20000);
    root->addWidget(Memo1, 1);
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    // A range of 0 to 1 is valid and empty; the first progress report replaces it with the table
    // count.
    ProgressBar1->setRange(0, 1);
    ProgressBar1->setValue(0);
    ProgressBar1->setFormat(QStringLiteral("tabele: %v z %m"));
    ProgressBar1->setTextVisible(false);  // until the tables are known
    root->addWidget(ProgressBar1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    BtnWykonaj = new QPushButton(QStringLiteral("Wykonaj"), this);
    BtnWykonaj->setObjectName(QStringLiteral("BtnWykonaj"));
    BtnZamknij = new QPushButton(QStringLiteral("Zamknij"), this);
    BtnZamknij->setObjectName(QStringLiteral("BtnZamknij"));
    buttons->addWidget(BtnWykonaj);
    buttons->addWidget(BtnZamknij);
    root->addLayout(buttons);
    connect(BtnWykonaj, &QPushButton::clicked, this, &TZeph_DBTools_Restore::Wykonaj);
    connect(BtnZamknij, &QPushButton::clicked, this, &TZeph_DBTools_Restore::reject);
    // The file dialog opens in the folder captured above, not in the edit's current text.
    connect(BtnKopia, &QPushButton::clicked, this, [this, folder] {
        const QString f = QFileDialog::getOpenFileName(this, QStringLiteral("Plik kopii bazy danych"), folder,
                                                       QStringLiteral("Kopie bazy danych (*.gbk)"));
        if (!f.isEmpty())
            EditKopia->setText(f);
    });
    connect(BtnBaza, &QPushButton::clicked, this, [this] {
        QFileDialog fd(this, QStringLiteral("Nowa baza danych"), EditBaza->text(),
                       QStringLiteral("Bazy danych (*.FDB *.fdb)"));
        fd.setAcceptMode(QFileDialog::AcceptSave);
        fd.setDefaultSuffix(QStringLiteral("FDB"));
        // The restore never writes over a file: the dialog need not ask.
        fd.setOption(QFileDialog::DontConfirmOverwrite);
        if (fd.exec() == QDialog::Accepted && !fd.selectedFiles().isEmpty())
            EditBaza->setText(fd.selectedFiles().constFirst());
    });
    resize(700, 520);
}

TZeph_DBTools_Restore::~TZeph_DBTools_Restore()
{
    // A running restore is cancelled and then waited for, so the thread never outlives the widgets
    // its callbacks touch. m_cancel is always set before the thread starts, so it is non-null
    // here.
    if (m_worker.joinable()) {
        m_cancel->Cancel();
        m_worker.join();
    }
}

void TZeph_DBTools_Restore::Wykonaj()
{
    // A click while a restore runs is ignored; Running stays true until done joins the thread.
    if (Running())
        return;
    const QString backup = EditKopia->text().trimmed();
    const QString target = EditBaza->text().trimmed();
    if (backup.isEmpty() || target.isEmpty()) {
        if (D)
            D->OK_Stop(QStringLiteral("Podaj plik kopii i nazwę nowej bazy danych."));
        return;
    }
    Memo1->clear();
    Memo2->clear();
    m_restored.clear();
    // Every input, the Close button included, is locked for the run; done unlocks them.
    for (QWidget *w : std::initializer_list<QWidget *>{BtnWykonaj, BtnZamknij, BtnKopia, BtnBaza, EditKopia, EditBaza})
        w->setEnabled(false);
    // A fresh cancel object for each run. The run holds only a raw pointer to it, so this member
    // must outlive the thread, which the destructor's join ensures.
    m_cancel = std::make_unique<TBackupCancel>();
    // Queues fn to run in this window's thread, so the worker never touches widgets directly.
    auto post = [this](std::function<void()> fn) { QMetaObject::invokeMethod(this, std::move(fn), Qt::QueuedConnection); };
    TBackupRun run;
    run.login = m_login;
    run.cancel = m_cancel.get();
    run.step = [post, this](const QString &s) { post([this, s] { Memo2->appendPlainText(s); }); };
    run.output = [post, this](const QString &s) { post([this, s] { Memo1->appendPlainText(s); }); };
    run.progress = [post, this](int done, int total) {
        post([this, done, total] {
            ProgressBar1->setTextVisible(true);
            // A total of 0 still gives a range of 0 to 1, and done is clamped to the range, e.g.
            // done 5 of total 3 shows 3 of 3.
            ProgressBar1->setRange(0, std::max(total, 1));
            ProgressBar1->setValue(std::min(done, std::max(total, 1)));
        });
    };
    // A remote server's name becomes a prefix, e.g. server srv and target D:/x.FDB give
    // srv:D:/x.FDB; this name is also what Restored() returns after a success.
    const QString name = m_server.isEmpty() ? target : m_server + QLatin1Char(':') + target;
    Memo2->appendPlainText(QStringLiteral("Odtwarzanie kopii ") + backup);
    // The thread copies backup, name, run and post, so it does not depend on these locals after
    // Wykonaj returns; only EFibError becomes a failure message.
    m_worker = std::thread([=, this] {
        bool ok = true;
        QString message;
        QStringList notes;
        try {
            notes = RestoreChecked(backup, name, run).notes;
        } catch (const EFibError &e) {
            ok = false;
            message = e.Message;
        }
        // Finishing is queued as well, so done runs in the window's thread after every line queued
        // before it.
        post([this, ok, message, notes, name] { done(ok, message, notes, name); });
    });
}

void TZeph_DBTools_Restore::done(bool ok, const QString &message, const QStringList &notes, const QString &target)
{
    if (m_worker.joinable())
        m_worker.join();
    for (QWidget *w : std::initializer_list<QWidget *>{BtnWykonaj, BtnZamknij, EditKopia, EditBaza})
        w->setEnabled(true);
    // The browse buttons follow the same rule as in the constructor rather than simply being
    // re-enabled.
    const bool browsing = m_server.isEmpty() || IsThisComputer(m_server);
    BtnKopia->setEnabled(browsing);
    BtnBaza->setEnabled(browsing);
    // On failure m_restored stays empty, since it was cleared when the run started.
    if (!ok) {
        Memo2->appendPlainText(QStringLiteral("Błąd: ") + message);
        if (D)
            D->OK_Stop(RichEscape(message));
        emit restoreFinished(false);
        return;
    }
    m_restored = target;
    for (const QString &n : notes)
        Memo2->appendPlainText(QStringLiteral("Uwaga: ") + n);
    Memo2->appendPlainText(QStringLiteral("Odtworzono bazę danych ") + target);
    // The notes are HTML-escaped before their newlines become <br>, so the inserted breaks stay
    // markup while the notes' own text cannot.
    if (D)
        D->OK_Info(QStringLiteral("Odtworzono i sprawdzono bazę danych <b>%1</b>.<br><br>Aby na niej pracować: zamknij "
                                  "program na wszystkich stanowiskach i podmień plik bazy na odtworzony (albo wskaż go "
                                  "w pliku serwer.ini).%2")
                       .arg(RichEscape(target),
                            notes.isEmpty() ? QString()
                                            : QStringLiteral("<br><br>") + RichEscape(notes.join(QLatin1Char('\n')))
                                                                               .replace(QLatin1Char('\n'), QStringLiteral("<br>"))));
    emit restoreFinished(true);
}

void TZeph_DBTools_Restore::closeEvent(QCloseEvent *e)
{
    // Refuses to close while the thread runs, so the window outlives it.
    if (Running())
        e->ignore();
    else
        QDialog::closeEvent(e);
}

void TZeph_DBTools_Restore::reject()
{
    // Escape and the Close button both land here and are ignored during a restore.
    if (!Running())
        QDialog::reject();
}
