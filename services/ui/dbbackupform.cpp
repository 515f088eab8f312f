#include "services/ui/dbbackupform.h"

#include "services/db/dbbackup.h"
#include "services/db/fibdb.h"
#include "services/dialogs/zephdialog.h"
#include "services/ui/richlabel.h"

#include <QCloseEvent>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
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
    Memo1->setMaximumBlockCount(20000);
    root->addWidget(Memo1, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    BtnWykonaj = new QPushButton(QStringLiteral("Wykonaj"), this);
    BtnWykonaj->setObjectName(QStringLiteral("BtnWykonaj"));
    BtnZamknij = new QPushButton(QStringLiteral("Zamknij"), this);
    BtnZamknij->setObjectName(QStringLiteral("BtnZamknij"));
    buttons->addWidget(BtnWykonaj);
    buttons->addWidget(BtnZamknij);
    root->addLayout(buttons);
    connect(BtnWykonaj, &QPushButton::clicked, this, &TZeph_DBTools_Backup::Wykonaj);
    connect(BtnZamknij, &QPushButton::clicked, this, &TZeph_DBTools_Backup::reject);
    resize(640, 480);
}

TZeph_DBTools_Backup::~TZeph_DBTools_Backup()
{
    if (m_worker.joinable())
        m_worker.join();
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
    // The window cannot close while the worker runs, so `this` outlives it;
    // every report is queued to the window's thread.
    auto post = [this](std::function<void()> fn) {
        QMetaObject::invokeMethod(this, std::move(fn), Qt::QueuedConnection);
    };
    TDbBackupReport report;
    report.step = [post, this](const QString &s) { post([this, s] { Memo2->appendPlainText(s); }); };
    report.output = [post, this](const QString &s) { post([this, s] { Memo1->appendPlainText(s); }); };
    report.clearOutput = [post, this] { post([this] { Memo1->clear(); }); };
    const QStringList databases = m_databases;
    const TFibServiceLogin login = m_login;
    const QDateTime now = Now();
    m_worker = std::thread([=, this] {
        QStringList made;
        QString error;
        bool ok = true;
        try {
            made = RunDatabaseBackups(databases, login, now, report);
        } catch (const EFibError &e) {
            ok = false;
            error = e.Message;
        } catch (const std::exception &e) {
            ok = false;
            error = QString::fromLocal8Bit(e.what());
        }
        post([this, ok, error, made] { done(ok, error, made); });
    });
}

void TZeph_DBTools_Backup::done(bool ok, const QString &error, const QStringList &made)
{
    if (m_worker.joinable())
        m_worker.join();
    m_made = made;
    BtnWykonaj->setEnabled(true);
    BtnZamknij->setEnabled(true);
    if (!ok) {
        Memo2->appendPlainText(QStringLiteral("Błąd: ") + error);
        if (D)
            D->OK_Stop(error.toHtmlEscaped());
    }
    emit backupFinished(ok);
}

void TZeph_DBTools_Backup::closeEvent(QCloseEvent *e)
{
    if (Running())
        e->ignore();
    else
        QDialog::closeEvent(e);
}

void TZeph_DBTools_Backup::reject()
{
    if (!Running())
        QDialog::reject();
}
