/*
 * Shows an update script and, on Wykonaj, checks it and runs it against the database held by FibQ.
 * The script is compiled into Script. A script with dropped commands or no used ones is refused,
 * destructive commands need a Yes, and backUp must make a verified copy before executeupd runs
 * anything. Refusals and errors go through refuse, which fills the log and shows a stop message.
 * After a run Tag becomes 10.
 */
#include "services/ui/dbupdaterform.h"

#include "services/db/dbbackup.h"
#include "services/db/fibdb.h"
#include "services/dialogs/zephdialog.h"
#include "services/ui/richlabel.h"

#include <QEventLoop>
#include <thread>

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QLabel *panelCaption(const QString &text, QWidget *parent)
{
    auto *l = new QLabel(text, parent);
    l->setStyleSheet(QStringLiteral("QLabel { background: #5E86C1; color: white; font-weight: bold; padding: 3px; }"));
    return l;
}

// A read-only, fixed-font, unwrapped text box for the script and the log, so long SQL lines keep
// their layout.
QPlainTextEdit *memo(const char *name, QWidget *parent)
{
    auto *m = new QPlainTextEdit(parent);
    m->setObjectName(QString::fromLatin1(name));
    m->setReadOnly(true);
    m->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    m->setLineWrapMode(QPlainTextEdit::NoWrap);
    return m;
}

}  // namespace

TZeph_DBTools_Updater::TZeph_DBTools_Updater(const QString &caption, const QStringList &script, TFibDatabase *db,
                                             QWidget *parent, TZeph_Dialog *dialog)
    : QDialog(parent), m_script(script), FibQ(db), D(dialog)
{
    setObjectName(QStringLiteral("Zeph_DBTools_Updater"));
    setWindowTitle(QStringLiteral("Aktualizator bazy danych SQL"));
    auto *root = new QVBoxLayout(this);
    Label1 = new QLabel(caption, this);
    Label1->setObjectName(QStringLiteral("Label1"));
    QFont f = Label1->font();
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() * 1.3);
    Label1->setFont(f);
    root->addWidget(Label1);
    auto *note = new TRichLabel(QStringLiteral("Skrypt wykona aktualizację bazy danych SQL.Zaleca się wykonanie kopii bazy "
                                               "danych przed aktualizacją.<br><b><FONT color=\"#FF0000\">Po wykonaniu "
                                               "aktualizacji program zostanie zamkniety.</FONT></b>"),
                                this);
    note->setObjectName(QStringLiteral("Label2"));
    root->addWidget(note);
    root->addWidget(panelCaption(QStringLiteral("  Skrypt aktualizujący bazę danych SQL"), this));
    Memo1 = memo("Memo1", this);
    // The script is shown as given, one list item per line; what actually runs is what
    // Script.compile makes of m_script.
    Memo1->setPlainText(script.join(QLatin1Char('\n')));
    root->addWidget(Memo1, 1);
    root->addWidget(panelCaption(QStringLiteral("  Log aktualizacji"), this));
    Memo2 = memo("Memo2", this);
    root->addWidget(Memo2, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    BtnWykonaj = new QPushButton(QStringLiteral("Wykonaj"), this);
    BtnWykonaj->setObjectName(QStringLiteral("BtnWykonaj"));
    BtnZamknij = new QPushButton(QStringLiteral("Anuluj / Zamknij"), this);
    BtnZamknij->setObjectName(QStringLiteral("BtnZamknij"));
    buttons->addWidget(BtnWykonaj);
    buttons->addWidget(BtnZamknij);
    root->addLayout(buttons);
    connect(BtnWykonaj, &QPushButton::clicked, this, &TZeph_DBTools_Updater::Wykonaj);
    connect(BtnZamknij, &QPushButton::clicked, this, &QDialog::reject);
    resize(640, 560);
}

void TZeph_DBTools_Updater::refuse(const QString &text)
{
    // The log gets the plain text; the message box gets an escaped copy with line breaks turned
    // into <br>.
    Memo2->setPlainText(text);
    if (D)
        D->OK_Stop(text.toHtmlEscaped().replace(QLatin1Char('\n'), QStringLiteral("<br>")));
}

// A checked backup of the database, on a worker thread while the window
// shows the steps.
bool TZeph_DBTools_Updater::backUp()
{
    const QString file = PreUpdateBackupFile(FibQ->DBName, Now());
    TBackupRun run;
    // An empty user name falls back to SYSDBA; the password is taken as it is.
    run.login.user = FibQ->UserName().isEmpty() ? QStringLiteral("SYSDBA") : FibQ->UserName();
    run.login.password = FibQ->Password();
    run.verify = true;
    run.step = [this](const QString &s) {
        QMetaObject::invokeMethod(this, [this, s] { Memo2->appendPlainText(s); }, Qt::QueuedConnection);
    };
    Memo2->setPlainText(QStringLiteral("Kopia bazy danych przed aktualizacją…"));
    QString error;
    // A local event loop keeps the window painting the queued steps while MakeBackup runs. The
    // thread captures by reference, which holds because it is joined before these locals end.
    QEventLoop loop;
    std::thread worker([&] {
        try {
            MakeBackup(FibQ->DBName, file, run);
        } catch (const EFibError &e) {
            error = e.Message;
        }
        // Quit is queued rather than called, so a worker that finishes before loop.exec starts
        // still ends the loop once the loop runs.
        QMetaObject::invokeMethod(&loop, "quit", Qt::QueuedConnection);
    });
    loop.exec();
    worker.join();
    // Any error message means failure: no command has run and BackupFile is left unchanged.
    if (!error.isEmpty()) {
        refuse(error + QStringLiteral("\nNie wykonano żadnego polecenia skryptu."));
        return false;
    }
    BackupFile = file;
    Memo2->appendPlainText(QStringLiteral("Kopia przed aktualizacją (sprawdzona): ") + BackupFile);
    return true;
}

void TZeph_DBTools_Updater::Wykonaj()
{
    // Disabled first, so the button cannot start a second run while backUp's nested loop handles
    // events; it is re-enabled only when the user declines.
    BtnWykonaj->setEnabled(false);
    Script.compile(m_script);
    if (!FibQ)
        return;
    if (Script.dropped > 0 || Script.UsedCount() == 0) {
        QStringList log;
        Script.executeupd(*FibQ, log);  // runs nothing: says why
        refuse(log.join(QLatin1Char('\n')));
        return;
    }
    const QStringList destructive = Script.DestructiveCommands();
    if (!destructive.isEmpty()) {
        // Without a dialog object the answer counts as No, so destructive scripts never run
        // unattended.
        const bool yes = D && D->YesNo(QStringLiteral("Skrypt usuwa dane albo zmienia konta lub prawa:<br>%1<br><br>"
                                                      "Wykonać go mimo to ?")
                                           .arg(destructive.join(QStringLiteral("<br>")).toHtmlEscaped()),
                                       true);
        if (!yes) {
            Memo2->setPlainText(QStringLiteral("Nie wykonano żadnego polecenia."));
            BtnWykonaj->setEnabled(true);
            return;
        }
    }
    if (!backUp())
        return;
    // The backup lines are kept, and the run's log is appended below them.
    const QString before = Memo2->toPlainText();
    QStringList log;
    Script.executeupd(*FibQ, log);
    // Slot 0 is skipped; each used slot that failed adds a line with its slot index, its nr and
    // its error.
    for (int i = 1; i < TFUpdateScript::kSlots; ++i)
        if (Script.ucommands[i].use && Script.ucommands[i].fail)
            log << QStringLiteral("Polecenie %1 (nr %2) nie wykonane: %3")
                       .arg(i)
                       .arg(Script.ucommands[i].nr)
                       .arg(Script.ucommands[i].error);
    Memo2->setPlainText(before + QLatin1Char('\n') + log.join(QLatin1Char('\n')));
    // Set after any run, including one with failed commands.
    Tag = 10;
}
