// The desktop program.
#include "app/ui/formmain.h"
#include "app/ui/program.h"
#include "services/config/endrequest.h"
#include "services/config/xdorskplus.h"
#include "services/crash/crashhandler.h"
#include "services/db/fibdb.h"
#include "services/log/zephlog.h"
#include "services/ui/crashdialog.h"
#include "services/db/myfibdatabase.h"
#include "services/ui/forms/formsbase.h"
#include "services/ui/qtdialog.h"
#include "services/ui/qtpolish.h"
#include "services/utils/veltrax.h"
#include "users/ui/keychainstore.h"

#include <QApplication>
#include <QSessionManager>
#include <QThread>
#include <QTimer>

namespace {

TOrbanta *g_program = nullptr;
QtMessageHandler g_previous = nullptr;

// Database errors the program went on without reach its debug window and
// application log; everything goes on to the error stream as before.
void messages(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    if (g_program && context.category && qstrcmp(context.category, lcFib().categoryName()) == 0
        && QThread::currentThread() == QCoreApplication::instance()->thread())
        g_program->TraceDatabaseError(text);
    if (g_previous)
        g_previous(type, context, text);
}

}  // namespace

int main(int argc, char **argv)
{
    int exitCode = 0;
    {
        UsePolishSystemDates();
        QApplication app(argc, argv);
        QApplication::setApplicationName(QStringLiteral("Orbanta"));
        InstallPolishQtTexts();

        // SIGTERM, SIGINT and the session's logout end the program the usual
        // way: open questions answer as cancelled, every event loop ends, the
        // program's objects close their transactions and the attachment.
        TEndRequest endRequest;
        const auto end = [] {
            zephforms::SetClosing();
            QCoreApplication::exit(0);
        };
        QObject::connect(&endRequest, &TEndRequest::requested, &app, end);
        QObject::connect(&app, &QGuiApplication::commitDataRequest, &app, [&endRequest](QSessionManager &) {
            endRequest.Request();
        });

        TXDorskPlus &X = XDP();
        X.SetDialog(std::make_unique<TQtDialog>());
        TZeph_Dialog *dialog = X.D;

        TKeychainPasswordStore rememberedPassword;
        {
            TOrbanta program(X);
            program.Fib->ShowMessage = [dialog](const QString &m) { dialog->PlainMessage(m); };
            program.Create(&rememberedPassword);
            g_program = &program;
            g_previous = qInstallMessageHandler(messages);
            // No application display name: the window system would add it to
            // every window title ("Korekta datowania karty — Orbanta").

            // The crash handler, as the settings say; a report left by the
            // previous run is offered first. "--crash-test" (not in the
            // help) crashes on purpose to try it.
            TKeychainPasswordStore smtpPassword(QStringLiteral("Orbanta"), QStringLiteral("smtp"));
            if (X.CFG.A.WersjaAsStr.isEmpty())
                X.CFG.StandardWersjonID();
            X.LOG->Version = X.CFG.A.WersjaAsStr;
            X.LOG->Eureka_Start();
            if (QCoreApplication::arguments().contains(QStringLiteral("--crash-test"))) {
                X.Blad.esql = QStringLiteral("select * from karty where id = 1 /* --crash-test */");
                X.Blad.ecmt = QStringLiteral("Próba raportu błędu");
                crash::CrashNow();
            }
            if (crash::HasPendingReport(X.LOG->Eureka_log_Path)) {
                const QString pass = X.LOG->Eureka_Set.Mail_Mode != 0 ? smtpPassword.Read() : QString();
                ZephOfferCrashReport(X.LOG->Eureka_log_Path, X.LOG->Eureka_Set, pass, X.CFG.S.AppName);
            }
            X.LOG->Eureka_AntiFreze(X.LOG->Eureka_Set.freeze_on, X.LOG->Eureka_Set.time_freze, &app);

            // A database that cannot be reached ends the program with 1.
            X.DBTools.Terminate = [&exitCode] {
                exitCode = 1;
                QCoreApplication::exit(exitCode);
            };
            TForm_main *form = program.Form.get();
            QObject::connect(form, &TForm_main::closed, &app, [&exitCode] { QCoreApplication::exit(exitCode); });
            // An end asked for while a start-up message was on screen (a
            // serwer.ini that cannot be used, a crash report) closed it; the
            // main window is then not shown at all.
            int code = 0;
            if (!endRequest.Requested()) {
                program.Show();
                // The first activation connects; some window systems never activate a
                // window that was not clicked, so the sequence is also queued here.
                QTimer::singleShot(0, form, &TForm_main::FormActivate);
                code = app.exec();
            }
            // Asked to end from outside, the program ends as asked (0), also
            // when the connection it was making broke off because of it.
            if (endRequest.Requested()) {
                form->SavePosition();
                exitCode = 0;
            } else {
                exitCode = code;
            }
            X.LOG->Eureka_AntiFreze(false, 0, nullptr);
            qInstallMessageHandler(g_previous);
            g_program = nullptr;
        }
    }
    // The client library's own end, once, after every attachment is closed.
    FibEndProcess();
    return exitCode;
}
