// orbanta-guide-shots: the pictures of the user guide, taken from the
// program itself on a copy of the demo plant, offscreen. The program is
// brought up as its main routine does it (TOrbanta, the Qt dialog facade);
// the script clicks its buttons and menus, and every window that opens
// modally is handed to the next step of the script, which takes its picture
// and closes it. So each picture shows the window as the program makes it.
//
//   orbanta-guide-shots --database PLANT.FDB --work DIR --out DIR
//
// PLANT.FDB (made by `orbanta-cli seed-demo --today ...`) is copied into
// DIR and used there; DIR also holds the settings of the run. A step that
// cannot find its window or control ends the program with status 1, so a
// guide whose pictures cannot be taken is never built.
#include "app/ui/formmain.h"
#include "app/ui/kfactory.h"
#include "app/ui/mt.h"
#include "app/ui/program.h"
#include "cards/kdb.h"
#include "cards/tkk.h"
#include "cards/ui/kartavedytor.h"
#include "framework/ui/veltragrid.h"
#include "oee/ui/analizaokno.h"
#include "services/config/xdorskplus.h"
#include "services/db/fibdataset.h"
#include "services/log/zephlog.h"
#include "services/photo/ui/notatkaform.h"
#include "services/ui/crashdialog.h"
#include "services/ui/dbbackupform.h"
#include "services/ui/forms/messageforms.h"
#include "services/ui/qtdialog.h"
#include "users/passwordstore.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <functional>

namespace {

QString g_out;
QString g_data;  // the run's data folder (ORBANTA_DATA_DIR)
QString g_step;  // what the script is doing, for the failure message

[[noreturn]] void fail(const QString &text)
{
    std::fprintf(stderr, "orbanta-guide-shots: %s (krok: %s)\n", text.toUtf8().constData(),
                 g_step.toUtf8().constData());
    std::fflush(stderr);
    std::_Exit(1);
}

void settle()
{
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
}

void save(const QImage &img, const QString &name)
{
    const QString file = QDir(g_out).filePath(name + QStringLiteral(".png"));
    if (!img.save(file))
        fail(QStringLiteral("nie można zapisać %1").arg(file));
}

// A window's picture under a plain title bar with its title, as a desktop
// shows it (the offscreen platform draws no frames).
QImage withTitle(QWidget *w, const QImage &content)
{
    if (!w->isWindow() || w->windowTitle().isEmpty() || qobject_cast<QMenu *>(w))
        return content;
    const int bar = 26;
    QImage img(content.width() + 2, content.height() + bar + 1, QImage::Format_ARGB32_Premultiplied);
    img.fill(QColor(0x6A, 0x7A, 0x94));
    QPainter p(&img);
    QLinearGradient g(0, 0, 0, bar);
    g.setColorAt(0, QColor(0xE8, 0xEC, 0xF2));
    g.setColorAt(1, QColor(0xC9, 0xD1, 0xDE));
    p.fillRect(QRect(1, 1, img.width() - 2, bar - 1), g);
    QFont f = w->font();
    f.setBold(true);
    p.setFont(f);
    p.setPen(QColor(0x20, 0x28, 0x38));
    p.drawText(QRect(10, 1, img.width() - 20, bar - 1), Qt::AlignVCenter | Qt::AlignLeft, w->windowTitle());
    p.drawImage(1, bar, content);
    return img;
}

void shoot(QWidget *w, const QString &name)
{
    settle();
    save(withTitle(w, w->grab().toImage()), name);
}

template <typename T = QWidget>
T *child(QWidget *w, const char *name)
{
    T *c = w->findChild<T *>(QString::fromUtf8(name));
    if (!c)
        fail(QStringLiteral("brak kontrolki %1 w oknie %2").arg(QString::fromUtf8(name), w->objectName()));
    return c;
}

void click(QWidget *w, const char *name) { child<QPushButton>(w, name)->click(); }

QAction *action(QMenu *menu, const QString &text)
{
    for (QAction *a : menu->actions())
        if (a->text() == text)
            return a;
    fail(QStringLiteral("brak pozycji menu %1").arg(text));
}

// Hands every modal window and pop-up menu, as it opens, to the next step
// queued for it. A step runs from a timer of its own, so the windows it
// opens in turn are handed on while it waits for them.
class Script : public QObject {
public:
    using Step = std::function<void(QWidget *)>;

    Script()
    {
        m_poll.setInterval(5);
        connect(&m_poll, &QTimer::timeout, this, [this] { poll(); });
        m_poll.start();
        m_watchdog.setSingleShot(true);
        connect(&m_watchdog, &QTimer::timeout, this, [] { fail(QStringLiteral("program nie odpowiada")); });
    }

    void then(const QString &what, Step step) { m_steps.push_back({what, std::move(step)}); }

    // Runs `action`, which opens the windows the queued steps expect; all
    // of them must have been used when it returns.
    void run(const QString &what, const std::function<void()> &action)
    {
        g_step = what;
        m_watchdog.start(60000);
        action();
        m_watchdog.stop();
        if (!m_steps.empty())
            fail(QStringLiteral("nie otworzyło się okno kroku %1").arg(m_steps.front().first));
    }

private:
    void poll()
    {
        QWidget *w = QApplication::activePopupWidget();
        if (!w)
            w = QApplication::activeModalWidget();
        if (!w || w->property("guideSeen").toBool() || !w->isVisible())
            return;
        w->setProperty("guideSeen", true);
        if (m_steps.empty())
            fail(QStringLiteral("nieoczekiwane okno %1 (%2)").arg(w->windowTitle(), w->objectName()));
        auto [what, step] = m_steps.front();
        m_steps.pop_front();
        QPointer<QWidget> p(w);
        QTimer::singleShot(0, this, [p, what, step] {
            if (!p)
                fail(QStringLiteral("okno kroku %1 zamknęło się samo").arg(what));
            g_step = what;
            settle();
            step(p);
        });
    }

    QTimer m_poll, m_watchdog;
    std::deque<std::pair<QString, Step>> m_steps;
};

// The password dialog of the facade: types `password` and accepts.
Script::Step password(const QString &password, const QString &picture = QString())
{
    return [password, picture](QWidget *d) {
        if (!picture.isEmpty())
            shoot(d, picture);
        child<QLineEdit>(d, "Edit1")->setText(password);
        click(d, "BtnOK");
    };
}

Script::Step closeWith(const QString &picture)
{
    return [picture](QWidget *d) {
        if (!picture.isEmpty())
            shoot(d, picture);
        if (auto *dialog = qobject_cast<QDialog *>(d))
            dialog->reject();
        else
            d->close();
    };
}

// Shoots every page of a tab control, then closes the window.
Script::Step pages(const char *tabs, const QStringList &pictures)
{
    return [tabs, pictures](QWidget *d) {
        auto *t = child<QTabWidget>(d, tabs);
        for (int i = 0; i < pictures.size(); ++i) {
            if (pictures[i].isEmpty())
                continue;
            if (i >= t->count() || !t->isTabVisible(i))
                fail(QStringLiteral("brak zakładki %1").arg(i));
            t->setCurrentIndex(i);
            shoot(d, pictures[i]);
        }
        qobject_cast<QDialog *>(d)->reject();
    };
}

class Shots {
public:
    Shots(const QString &work) : m_work(work) {}

    int run();

private:
    void selectStation(const QString &name);
    void selectCard(int dz, int zr);
    void lists()
    {
        for (int i = 0; i < 4; ++i) {
            P->Controller->DSA.Timer1Timer();
            settle();
        }
    }
    void showMenu(QMenu *m, QWidget *under, const QString &picture);
    void analysis(const QString &station, int dz, int zr, const std::function<void(TAnaliza &)> &fn);

    QString m_work;
    TXDorskPlus &X = XDP();
    TMemoryPasswordStore m_store;
    std::unique_ptr<TOrbanta> P;
    TForm_main *F = nullptr;
    Script S;
};

void Shots::selectStation(const QString &name)
{
    TFibDataSet *ds = P->Controller->DSA.DS(1);
    for (int r = 0; r < ds->RecordCount(); ++r)
        if (ds->FieldValue(r, QStringLiteral("nazwa")).toString() == name) {
            if (!P->Controller->DSA.LocateId(1, ds->FieldValue(r, QStringLiteral("ID")).toInt()))
                break;
            lists();
            return;
        }
    fail(QStringLiteral("brak stanowiska %1").arg(name));
}

void Shots::selectCard(int dz, int zr)
{
    TFibDataSet *ds = P->Controller->DSA.DS(2);
    for (int r = 0; r < ds->RecordCount(); ++r)
        if (ds->FieldValue(r, QStringLiteral("dz")).toInt() == dz && ds->FieldValue(r, QStringLiteral("zr")).toInt() == zr) {
            if (!P->Controller->DSA.LocateId(2, ds->FieldValue(r, QStringLiteral("ID")).toInt()))
                break;
            lists();
            return;
        }
    fail(QStringLiteral("brak karty %1/%2").arg(dz).arg(zr));
}

// A menu's picture with a thin frame, as it stands out on the screen.
QImage framed(QWidget *menu)
{
    QImage img = menu->grab().toImage();
    QPainter p(&img);
    p.setPen(QColor(0x80, 0x80, 0x80));
    p.drawRect(img.rect().adjusted(0, 0, -1, -1));
    return img;
}

// A pop-up menu drawn under its button, pictured with the part of the
// window around it (the offscreen screen is smaller than the window, so
// the menu is placed where a real screen would show it).
void Shots::showMenu(QMenu *m, QWidget *under, const QString &picture)
{
    g_step = picture;
    m->setProperty("guideSeen", true);  // shown by the script itself
    m->popup(under->mapToGlobal(QPoint(0, under->height())));
    settle();
    const QImage menu = framed(m);
    m->hide();
    m->setProperty("guideSeen", false);
    QImage img = F->grab().toImage();
    QPoint at = under->mapTo(F, QPoint(0, under->height()));
    at.setX(std::min(at.x(), img.width() - menu.width()));
    QPainter p(&img);
    p.drawImage(at, menu);
    p.end();
    // Only the part of the window around the menu.
    const QRect around = QRect(at, menu.size()).adjusted(-260, -70, 260, 40).intersected(img.rect());
    save(img.copy(around), picture);
}

// The analysis window of `station` on the plant's month, card dz/zr
// selected; `fn` runs in it and closes it.
void Shots::analysis(const QString &station, int dz, int zr, const std::function<void(TAnaliza &)> &fn)
{
    selectStation(station);
    S.then(QStringLiteral("analiza ") + station, [dz, zr, fn](QWidget *d) {
        auto *a = qobject_cast<TAnaliza *>(d);
        if (!a)
            fail(QStringLiteral("to nie jest okno analizy"));
        a->block = true;
        a->SpinEdit_rok->setValue(2026);
        a->SpinEdit_mc->setValue(11);
        a->block = false;
        a->ApplyFilter(false);
        a->AN->K_Get();
        TFibDataSet *ds = a->AN->DSA.DS(1);
        bool found = false;
        for (int r = 0; r < ds->RecordCount() && !found; ++r)
            if (ds->FieldValue(r, QStringLiteral("dz")).toInt() == dz && ds->FieldValue(r, QStringLiteral("zr")).toInt() == zr)
                found = a->AN->DSA.LocateId(1, ds->FieldValue(r, QStringLiteral("ID")).toInt());
        if (!found)
            fail(QStringLiteral("brak karty %1/%2 w analizie").arg(dz).arg(zr));
        for (int i = 0; i < 4; ++i) {
            a->AN->DSA.Timer1Timer();
            settle();
        }
        fn(*a);
        a->reject();
    });
    S.run(QStringLiteral("ANALIZA ") + station, [this] { F->XiButton12->click(); });
}

int Shots::run()
{
    X.SetDialog(std::make_unique<TQtDialog>());
    P = std::make_unique<TOrbanta>(X);
    P->Create(&m_store);
    F = P->Form.get();
    F->resize(1280, 720);
    F->show();

    // Start: the connection panel and the password, as the szef logs in.
    S.then(QStringLiteral("hasło przy starcie"), [this](QWidget *d) {
        shoot(d, QStringLiteral("haslo"));
        QImage img = F->grab().toImage();
        QPainter p(&img);
        const QImage dlg = withTitle(d, d->grab().toImage());
        const QPoint at((img.width() - dlg.width()) / 2, img.height() / 2 + 20);
        p.drawImage(at, dlg);
        p.end();
        save(withTitle(F, img), QStringLiteral("start"));
        password(QStringLiteral("szef"))(d);
    });
    S.run(QStringLiteral("start"), [this] { F->FormActivate(); });
    for (int i = 0; i < 3; ++i)
        F->Timer1Timer();
    if (!F->Panel_connect->isHidden())
        fail(QStringLiteral("panel połączenia nie zniknął"));

    // The plant's month.
    F->SpinEdit1->setValue(2026);
    F->SpinEdit2->setValue(11);
    settle();

    // The main window on the card of the worked example.
    selectStation(QStringLiteral("Gniazdo zgrzewania ZG-2"));
    selectCard(17, 2);
    shoot(F, QStringLiteral("okno-glowne"));
    showMenu(F->AdvPopupMenu2, F->XiButton3, QStringLiteral("menu-ustawienia"));
    showMenu(F->AdvPopupMenu_edit, F->XiButton19, QStringLiteral("menu-karty"));

    // A note: the editor of a new note with a text typed, left without storing.
    S.then(QStringLiteral("notatka"), [](QWidget *d) {
        auto *memo = d->findChild<QPlainTextEdit *>();
        if (!memo)
            fail(QStringLiteral("brak pola notatki"));
        memo->setPlainText(QStringLiteral("Wymieniono końcówki elektrod.\nPróbne zgrzeiny bez zastrzeżeń."));
        // A photo of the worn electrode tip: a grey plate with a dark crack.
        if (auto *n = qobject_cast<TZeph_D_Notatka *>(d)) {
            QImage img(640, 480, QImage::Format_RGB32);
            img.fill(QColor(150, 155, 160));
            QPainter p(&img);
            p.setBrush(QColor(110, 90, 70));
            p.setPen(Qt::NoPen);
            p.drawEllipse(QPoint(320, 240), 150, 150);
            p.setPen(QPen(QColor(30, 30, 30), 6));
            p.drawPolyline(QPolygon({QPoint(230, 170), QPoint(300, 230), QPoint(340, 220), QPoint(420, 320)}));
            p.end();
            const QString file = QDir::temp().filePath(QStringLiteral("koncowka-elektrody.jpg"));
            img.save(file, "JPEG", 85);
            n->DodajPliki({file});
            QFile::remove(file);
        }
        shoot(d, QStringLiteral("notatka"));
        qobject_cast<QDialog *>(d)->reject();
    });
    S.run(QStringLiteral("notatka"), [this] { F->XiButton16->click(); });

    // The workstation editor and the forms of a card, on the turning station.
    selectStation(QStringLiteral("Tokarka CNC T-01"));
    S.then(QStringLiteral("edytor stanowiska"),
           pages("PageControl1", {QString(), QStringLiteral("edytor-postoje"), QStringLiteral("edytor-braki"),
                                  QString(), QStringLiteral("edytor-lista")}));
    S.run(QStringLiteral("Edytuj stanowisko"), [this] { F->XiButton9->click(); });

    S.then(QStringLiteral("nowa karta"), closeWith(QStringLiteral("nowa-karta")));
    S.run(QStringLiteral("Nowa"), [this] { F->XiButton6->click(); });

    selectCard(16, 1);
    S.then(QStringLiteral("karta"), pages("AdvPageControl1",
                                          {QStringLiteral("karta-postoje"), QStringLiteral("karta-braki"),
                                           QStringLiteral("karta-ocena"), QStringLiteral("karta-lista")}));
    S.run(QStringLiteral("Edytuj kartę"), [this] { F->XiButton7->click(); });

    S.then(QStringLiteral("korekta datowania"), closeWith(QStringLiteral("korekta-datowania")));
    S.run(QStringLiteral("Zmień datowanie karty"),
          [this] { action(F->AdvPopupMenu_edit, QStringLiteral("Zmień datowanie karty"))->trigger(); });

    S.then(QStringLiteral("wydruk wzoru karty"), closeWith(QStringLiteral("wydruk-wzoru")));
    S.run(QStringLiteral("Wydruk wzoru karty"), [this] { F->XiButton11->click(); });

    // The analysis of the worked example's card, its reports and its print.
    analysis(QStringLiteral("Gniazdo zgrzewania ZG-2"), 17, 2, [this](TAnaliza &a) {
        const QStringList tabs{QStringLiteral("analiza-karta"), QStringLiteral("analiza-postoje"),
                               QStringLiteral("analiza-oee"), QStringLiteral("analiza-braki")};
        for (int i = 0; i < tabs.size(); ++i) {
            a.PageControl1->setCurrentIndex(i);
            shoot(&a, tabs[i]);
        }
        a.PageControl1->setCurrentIndex(2);
        S.then(QStringLiteral("legenda"), closeWith(QStringLiteral("legenda")));
        a.Button_legenda->click();
        a.PageControl1->setCurrentIndex(0);

        const auto report = [this](const QString &picture) {
            return [picture](QWidget *d) {
                child<QSpinBox>(d, "SpinEdit1")->setValue(2026);
                child<QSpinBox>(d, "SpinEdit2")->setValue(11);
                click(d, "XiButton1");  // "Odśwież"
                shoot(d, picture);
                qobject_cast<QDialog *>(d)->reject();
            };
        };
        S.then(QStringLiteral("raport miesięczny"), report(QStringLiteral("raport-miesieczny")));
        action(a.PopupMenu_raporty, QStringLiteral("Raport miesięczny"))->trigger();
        S.then(QStringLiteral("raport zmianowy"), report(QStringLiteral("raport-zmianowy")));
        action(a.PopupMenu_raporty, QStringLiteral("Raport zbiorczy z podzialem na zmiany"))->trigger();
        S.then(QStringLiteral("wydruk karty"), closeWith(QStringLiteral("wydruk-karty")));
        a.Button_wydruk->click();
    });

    // Approving a card whose figures raise a doubt: the status menu, then
    // the question, answered "Nie".
    analysis(QStringLiteral("Frezarka 5-osiowa F-01"), 16, 1, [this](TAnaliza &a) {
        S.then(QStringLiteral("menu statusu"), [this](QWidget *m) {
            auto *menu = qobject_cast<QMenu *>(m);
            if (!menu)
                fail(QStringLiteral("to nie jest menu statusu"));
            settle();
            save(framed(menu), QStringLiteral("status-menu"));
            // Chosen as a user does, so the menu answers with the entry.
            menu->setActiveAction(action(menu, QStringLiteral("Zatwierdzona")));
            QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
            QApplication::sendEvent(menu, &enter);
        });
        S.then(QStringLiteral("pytanie o zatwierdzenie"), [](QWidget *d) {
            shoot(d, QStringLiteral("zatwierdzenie-watpliwosci"));
            click(d, "BtnNie");
        });
        a.Button_status->click();
    });

    // Settings: the program's settings, the user administration and one account.
    S.then(QStringLiteral("ustawienia"), [this](QWidget *d) {
        shoot(d, QStringLiteral("ustawienia"));
        S.then(QStringLiteral("lista użytkowników"), [this](QWidget *u) {
            shoot(u, QStringLiteral("uzytkownicy"));
            S.then(QStringLiteral("konto"), closeWith(QStringLiteral("uzytkownik")));
            click(u, "BtnEdytuj");
            click(u, "BtnZamknij");
        });
        click(d, "XiButton2");
        click(d, "XiButton_no");
    });
    S.run(QStringLiteral("Ustawienia programu"),
          [this] { action(F->AdvPopupMenu2, QStringLiteral("Ustawienia programu, uprawnienia personelu"))->trigger(); });

    // The backup runs on the plant's copy; the picture shows the server's lines.
    S.then(QStringLiteral("kopia zapasowa"), [](QWidget *d) {
        auto *w = qobject_cast<TZeph_DBTools_Backup *>(d);
        if (!w)
            fail(QStringLiteral("to nie jest okno kopii"));
        QEventLoop loop;
        bool ok = false;
        QObject::connect(w, &TZeph_DBTools_Backup::backupFinished, &loop, [&](bool r) {
            ok = r;
            loop.quit();
        });
        w->BtnWykonaj->click();
        if (!ok)
            loop.exec();
        if (!ok)
            fail(QStringLiteral("kopia zapasowa się nie udała"));
        // The run's data folder reads as a user's own.
        for (QPlainTextEdit *m : {w->Memo1, w->Memo2})
            m->setPlainText(m->toPlainText().replace(g_data, QStringLiteral("/home/operator/.local/share")));
        shoot(d, QStringLiteral("kopia-zapasowa"));
        w->BtnZamknij->click();
    });
    S.run(QStringLiteral("Kopia zapasowa bazy danych"),
          [this] { action(F->AdvPopupMenu2, QStringLiteral("Kopia zapasowa bazy danych"))->trigger(); });

    // The crash-report settings as "Raporty błędów programu" opens them
    // (the mail password of the system keychain left out).
    g_step = QStringLiteral("raporty błędów");
    if (!X.LOG || !X.CFG.A.AppIniFile)
        fail(QStringLiteral("brak ustawień raportów błędów"));
    {
        TZeph_EurekaSetBox box(*X.LOG, *X.CFG.A.AppIniFile, TSecretAccess{}, F);
        shoot(&box, QStringLiteral("raporty-bledow"));
    }

    // Nobody logged in: "Nowa" asks for a password; an analyst may not add cards.
    F->XiButton2->click();  // "wyloguj"
    S.then(QStringLiteral("hasło dla przycisku"), password(QStringLiteral("analityk")));
    S.then(QStringLiteral("brak uprawnień"), closeWith(QStringLiteral("brak-uprawnien")));
    S.run(QStringLiteral("Nowa bez logowania"), [this] { F->XiButton6->click(); });

    // Two windows that need a failure: a database that cannot be reached and a crash report.
    g_step = QStringLiteral("brak połączenia");
    {
        TZephDBErrorDialog d(QStringLiteral("Brak połączenia z bazą danych"),
                             QStringLiteral("serwer1:/var/lib/firebird/3.0/data/ORBANTA_DB.FDB"),
                             QStringLiteral("Unable to complete network request to host \"serwer1\".\n"
                                            "Failed to establish a connection."),
                             QStringLiteral("/opt/orbanta/serwer.ini"));
        shoot(&d, QStringLiteral("brak-polaczenia"));
    }
    g_step = QStringLiteral("raport awarii");
    {
        const QString report = QDir(m_work).filePath(QStringLiteral("orbanta_Log_Error.elf"));
        QFile f(report);
        if (!f.open(QIODevice::WriteOnly))
            fail(QStringLiteral("nie można zapisać %1").arg(report));
        f.write("Orbanta: raport o awarii\n");
        f.close();
        TEurekaSet set;
        TZeph_CrashDialog d(report, set, QString(), X.CFG.S.AppName);
        shoot(&d, QStringLiteral("raport-awarii"));
    }

    P.reset();
    return 0;
}

}  // namespace

int main(int argc, char **argv)
{
    QString database, work;
    for (int i = 1; i + 1 < argc; i += 2) {
        const QString k = QString::fromLocal8Bit(argv[i]), v = QString::fromLocal8Bit(argv[i + 1]);
        if (k == QLatin1String("--database"))
            database = v;
        else if (k == QLatin1String("--work"))
            work = v;
        else if (k == QLatin1String("--out"))
            g_out = v;
    }
    if (database.isEmpty() || work.isEmpty() || g_out.isEmpty()) {
        std::fprintf(stderr, "użycie: orbanta-guide-shots --database ZAKLAD.FDB --work KATALOG --out KATALOG\n");
        return 2;
    }

    // A fresh run: the plant's copy, its settings and the program folder in
    // `work`; no picture of an earlier run left in `out`.
    work = QDir(work).absolutePath();
    QDir(work).removeRecursively();
    QDir outDir(g_out);
    for (const QString &f : outDir.entryList({QStringLiteral("*.png")}, QDir::Files))
        outDir.remove(f);
    const QString data = work + QStringLiteral("/dane");
    g_data = data;
    const QString bazy = data + QStringLiteral("/veltrasoft/orbanta/bazy");
    const QString program = work + QStringLiteral("/program/");
    if (!QDir().mkpath(bazy) || !QDir().mkpath(program) || !QDir().mkpath(g_out)
        || !QFile::copy(database, bazy + QStringLiteral("/ORBANTA_DB.FDB"))) {
        std::fprintf(stderr, "orbanta-guide-shots: nie można przygotować %s\n", work.toUtf8().constData());
        return 1;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("ORBANTA_DATA_DIR", data.toUtf8());
    qputenv("ORBANTA_PROGRAM_DIR", program.toUtf8());

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Orbanta"));
    Shots shots(work);
    return shots.run();
}
