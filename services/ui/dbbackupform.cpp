/*
 * Runs database backups from a dialog without blocking it. Wykonaj starts RunDatabaseBackups on a
 * std::thread with copies of the inputs and a fresh cancel object. The thread's step, output and
 * progress reports, and its final result, are posted as queued calls to the window's thread. There
 * done joins the thread, restores the buttons and emits backupFinished. While the thread is
 * joinable, the window refuses to close or reject, Przerwij signals the cancel object, and the
 * destructor cancels and joins.
 */
#include "services/ui/dbbackupform.h"

#include "services/db/dbbackup.h"
#include "services/db/fibdb.h"
#include "services/dialogs/zephdialog.h"
#include "services/ui/richlabel.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

TZeph_DBTools_Backup::TZeph_DBTools_Backup(const QStringList &databases, const TFibServiceLogin &login,
                                           TZeph_Dialog *dialog, QWidget *parent)
    : QDialog(parent), m_databases(databases), m_login(login), D(dialog)
{
    setObjectName(QStringLiteral("Zeph_DBTools_Backup"));
    setWindowTitle(QStringLiteral("Kopia baz danych"));
    auto *root = new QVBoxLayout(this);
    auto *note = new TRichLabel(
        QStringLiteral("Narzędzie utworzy kopie baz danych (*.gbk) w katalogu baz danych na serwerze"), this);
    note->setObjectName(QStringLiteral("Label1"));
    root->addWidget(note);
    Memo2 = new QPlainTextEdit(this);
    Memo2->setObjectName(QStringLiteral("Memo2"));
    Memo2->setReadOnly(true);
    Memo2->setMaximumHeight(90);
    root->addWidget(Memo2);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    Memo1->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    // Past 20000 blocks the oldest lines are dropped, which bounds memory on long server output.
    Memo1->setMaximumBlockCount(20000);
    root->addWidget(Memo1, 1);
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    // Starts at 0 of 1, because a 0..0 range would show a busy indicator instead of counts.
    ProgressBar1->setRange(0, 1);
    ProgressBar1->setValue(0);
    ProgressBar1->setFormat(QStringLiteral("tabele: %v z %m"));
    root->addWidget(ProgressBar1);
    auto *buttons = new QHBoxLayout;
    CheckSprawdz = new QCheckBox(QStringLiteral("Sprawdź kopię próbnym odtworzeniem"), this);
    CheckSprawdz->setObjectName(QStringLiteral("CheckSprawdz"));
    CheckSprawdz->setChecked(true);
    buttons->addWidget(CheckSprawdz);
    buttons->addStretch(1);
    BtnWykonaj = new QPushButton(QStringLiteral("Wykonaj"), this);
    BtnWykonaj->setObjectName(QStringLiteral("BtnWykonaj"));
    BtnZamknij = new QPushButton(QStringLiteral("Zamknij"), this);
    BtnZamknij->setObjectName(QStringLiteral("BtnZamknij"));
    BtnPrzerwij = new QPushButton(QStringLiteral("Przerwij"), this);
    BtnPrzerwij->setObjectName(QStringLiteral("BtnPrzerwij"));
    BtnPrzerwij->setEnabled(false);
    buttons->addWidget(BtnWykonaj);
    buttons->addWidget(BtnPrzerwij);
    buttons->addWidget(BtnZamknij);
    root->addLayout(buttons);
    connect(BtnWykonaj, &QPushButton::clicked, this, &TZeph_DBTools_Backup::Wykonaj);
    connect(BtnZamknij, &QPushButton::clicked, this, &TZeph_DBTools_Backup::reject);
    connect(BtnPrzerwij, &QPushButton::clicked, this, &TZeph_DBTools_Backup::Przerwij);
    resize(640, 480);
}

TZeph_DBTools_Backup::~TZeph_DBTools_Backup()
{
    // The program is ending under a running backup: it stops and removes
    // its file before the window goes.
    if (m_worker.joinable()) {
        // Joining is required here, because destroying a joinable std::thread terminates the
        // program.
        m_cancel->Cancel();
        m_worker.join();
    }
}

void TZeph_DBTools_Backup::Przerwij()
{
    if (!Running())
        return;
    // Can be pressed once per run; Wykonaj enables it again for the next run.
    BtnPrzerwij->setEnabled(false);
    Memo2->appendPlainText(QStringLiteral("Przerywanie kopii…"));
    m_cancel->Cancel();
}

void TZeph_DBTools_Backup::Wykonaj()
{
    if (Running())
        return;
    Memo1->clear();
    Memo2->clear();
    m_made.clear();
    BtnWykonaj->setEnabled(false);
    BtnZamknij->setEnabled(false);
    BtnPrzerwij->setEnabled(true);
    CheckSprawdz->setEnabled(false);
    ProgressBar1->setRange(0, 1);
    ProgressBar1->setValue(0);
    // A new cancel object for each run, so an earlier cancel does not carry over. done still reads
    // it after the thread ends.
    m_cancel = std::make_unique<TBackupCancel>();
    // The window cannot close while the worker runs, so `this` outlives it;
    // every report is queued to the window's thread.
    auto post = [this](std::function<void()> fn) {
        QMetaObject::invokeMethod(this, std::move(fn), Qt::QueuedConnection);
    };
    TDbBackupReport report;
    report.step = [post, this](const QString &s) { post([this, s] { Memo2->appendPlainText(s); }); };
    report.output = [post, this](const QString &s) { post([this, s] { Memo1->appendPlainText(s); }); };
    report.clearOutput = [post, this] { post([this] { Memo1->clear(); }); };
    report.progress = [post, this](int done, int total) {
        post([this, done, total] {
            // A total of 0 gives range 0..1, and done is capped: done 7 with total 5 shows 5 of 5.
            ProgressBar1->setRange(0, std::max(total, 1));
            ProgressBar1->setValue(std::min(done, std::max(total, 1)));
        });
    };
    TBackupCancel *cancel = m_cancel.get();
    const bool verify = CheckSprawdz->isChecked();
    // The thread works on these copies, not on members the window could change.
    const QStringList databases = m_databases;
    const TFibServiceLogin login = m_login;
    const QDateTime now = Now();
    m_worker = std::thread([=, this] {
        QStringList made;
        QString error;
        bool ok = true;
        try {
            made = RunDatabaseBackups(databases, login, now, report, cancel, verify);
        } catch (const EFibError &e) {
            ok = false;
            error = e.Message;
        } catch (const std::exception &e) {
            ok = false;
            error = QString::fromLocal8Bit(e.what());
        }
        // The result also goes through the event loop, so done runs on the window's thread after
        // every report posted before it.
        post([this, ok, error, made] { done(ok, error, made); });
    });
}

void TZeph_DBTools_Backup::done(bool ok, const QString &error, const QStringList &made)
{
    // The thread has already posted and is finishing, so this join is brief. After it, Running()
    // turns false.
    if (m_worker.joinable())
        m_worker.join();
    m_made = made;
    BtnWykonaj->setEnabled(true);
    BtnZamknij->setEnabled(true);
    BtnPrzerwij->setEnabled(false);
    CheckSprawdz->setEnabled(true);
    // A failure after Przerwij is shown as an interrupted backup rather than as an error, with no
    // message box.
    if (!ok && m_cancel && m_cancel->Cancelled()) {
        Memo2->appendPlainText(QStringLiteral("Kopię przerwano; plik kopii usunięto."));
    } else if (!ok) {
        Memo2->appendPlainText(QStringLiteral("Błąd: ") + error);
        if (D)
            D->OK_Stop(error.toHtmlEscaped());
    }
    emit backupFinished(ok);
}

void TZeph_DBTools_Backup::closeEvent(QCloseEvent *e)
{
    // Ignored while a backup runs, so the window the thread writes to stays alive.
    if (Running())
        e->ignore();
    else
        QDialog::closeEvent(e);
}

void TZeph_DBTools_Backup::reject()
{
    // Blocks Esc and Zamknij during a backup for the same reason.
    if (!Running())
        QDialog::reject();
}
