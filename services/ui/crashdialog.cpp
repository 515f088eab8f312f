/*
 * Holds the two dialogs of the crash reporter. ZephOfferCrashReport checks for a pending report,
 * marks it seen and shows TZeph_CrashDialog modally. That dialog can show the readable report,
 * collects the user's address and steps, and mails the report file through its replaceable Send
 * function, using the settings and password copied in at construction. A single-shot timer rejects
 * it unless the user works in the input fields, opens the details or presses send.
 * TZeph_EurekaSetBox edits the log's reporter settings in place and, on Zapisz, stores them to the
 * ini and the password through the given secret accessors.
 */
#include "services/ui/crashdialog.h"

#include "services/config/zephini.h"
#include "services/crash/crashhandler.h"
#include "services/ui/richlabel.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QEvent>
#include <QFontDatabase>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTimer>
#include <QVBoxLayout>

// The settings and password are copied, so later changes to the log's settings do not reach an
// open dialog.
TZeph_CrashDialog::TZeph_CrashDialog(const QString &reportPath, const TEurekaSet &set, const QString &smtpPassword,
                                     const QString &appName, QWidget *parent)
    : QDialog(parent), m_path(reportPath), m_set(set), m_password(smtpPassword), m_app(appName)
{
    setObjectName(QStringLiteral("Zeph_CrashDialog"));
    setWindowTitle(QStringLiteral("Veltra Error System"));
    setWindowFlag(Qt::WindowStaysOnTopHint);
    auto *root = new QVBoxLayout(this);
    auto *caption = new QLabel(QStringLiteral("Szczegółowy raport o błedach i problemach"), this);
    caption->setObjectName(QStringLiteral("LabelCaption"));
    QFont f = caption->font();
    f.setBold(true);
    caption->setFont(f);
    root->addWidget(caption);
    LabelMessage = new QLabel(QStringLiteral("W programie wystąpił nieoczekiwany problem ! :("), this);
    LabelMessage->setObjectName(QStringLiteral("LabelMessage"));
    root->addWidget(LabelMessage);
    auto *please = new QLabel(QStringLiteral("Prosimy o powiadomieniu nas o kłopotach z programem"), this);
    please->setObjectName(QStringLiteral("LabelPlease"));
    root->addWidget(please);
    auto *desc = new TRichLabel(QStringLiteral("Wygenerowany został raport ktory mozesz do nas wysłąc.<br>Dane są poufne "
                                               "i anonimowe"),
                                this);
    desc->setObjectName(QStringLiteral("LabelDescription"));
    root->addWidget(desc);
    auto *detailsRow = new QHBoxLayout;
    detailsRow->addWidget(new QLabel(QStringLiteral("Zobacz szczegóły raportu o błędach"), this));
    LinkDetails = new QLabel(QStringLiteral("<a href=\"details\">kliknij tu</a>"), this);
    LinkDetails->setObjectName(QStringLiteral("LinkDetails"));
    LinkDetails->setTextInteractionFlags(Qt::TextBrowserInteraction);
    connect(LinkDetails, &QLabel::linkActivated, this, &TZeph_CrashDialog::ShowDetails);
    detailsRow->addWidget(LinkDetails);
    detailsRow->addStretch(1);
    root->addLayout(detailsRow);
    MemoDetails = new QPlainTextEdit(this);
    MemoDetails->setObjectName(QStringLiteral("MemoDetails"));
    MemoDetails->setReadOnly(true);
    MemoDetails->setLineWrapMode(QPlainTextEdit::NoWrap);
    MemoDetails->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    MemoDetails->hide();
    root->addWidget(MemoDetails, 1);
    root->addWidget(new QLabel(QStringLiteral("Twój adres e-mail (opcjonalnie)"), this));
    EditMail = new QLineEdit(this);
    EditMail->setObjectName(QStringLiteral("EditMail"));
    root->addWidget(EditMail);
    root->addWidget(new QLabel(QStringLiteral("Napisz prosze jakie czynności zostały wykonane kiedy doszło do błędu"), this));
    MemoSteps = new QPlainTextEdit(this);
    MemoSteps->setObjectName(QStringLiteral("MemoSteps"));
    MemoSteps->setMaximumHeight(80);
    root->addWidget(MemoSteps);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    BtnSend = new QPushButton(QStringLiteral("Wyslij e-mail do producenta"), this);
    BtnSend->setObjectName(QStringLiteral("BtnSend"));
    BtnNoSend = new QPushButton(QStringLiteral("Nie wysyłaj"), this);
    BtnNoSend->setObjectName(QStringLiteral("BtnNoSend"));
    buttons->addWidget(BtnSend);
    buttons->addWidget(BtnNoSend);
    root->addLayout(buttons);
    BtnSend->setEnabled(CanSend());
    if (!CanSend()) {
        // Why the button is grey, and where it is set up.
        auto *why = new QLabel(QStringLiteral("Wysyłanie raportów pocztą nie jest skonfigurowane "
                                              "(Ustawienia → Raporty błędów programu)."),
                               this);
        why->setObjectName(QStringLiteral("LabelNoMail"));
        why->setWordWrap(true);
        // count() - 1 puts the note just above the button row, which is the last item added so
        // far.
        root->insertWidget(root->count() - 1, why);
    }
    connect(BtnSend, &QPushButton::clicked, this, &TZeph_CrashDialog::SendReport);
    connect(BtnNoSend, &QPushButton::clicked, this, &QDialog::reject);

    // Closes itself unless the user starts to act on it.
    CloseTimer = new QTimer(this);
    CloseTimer->setSingleShot(true);
    // Converts seconds to milliseconds with a floor of one second: a time_close of 0 or less gives
    // 1000 ms, and 30 gives 30000 ms.
    CloseTimer->setInterval(std::max(1, m_set.time_close) * 1000);
    connect(CloseTimer, &QTimer::timeout, this, &QDialog::reject);
    CloseTimer->start();
    // Only these two fields are watched. Focusing, typing or clicking in them stops the countdown;
    // clicks elsewhere in the dialog do not.
    for (QWidget *w : {static_cast<QWidget *>(EditMail), static_cast<QWidget *>(MemoSteps)})
        w->installEventFilter(this);
    resize(560, 420);
}

bool TZeph_CrashDialog::eventFilter(QObject *o, QEvent *e)
{
    if (e->type() == QEvent::FocusIn || e->type() == QEvent::KeyPress || e->type() == QEvent::MouseButtonPress)
        CloseTimer->stop();
    // Events pass on unchanged; the filter only observes them.
    return QDialog::eventFilter(o, e);
}

bool TZeph_CrashDialog::CanSend() const
{
    // Mode 1 sends to maker_mail and mode 2 to Mail_atarget. Both need a host, and any other mode,
    // including 0, disables sending. The addresses are trimmed for this check, but the host is
    // not.
    if (m_set.Mail_Mode == 1)
        return !m_set.maker_mail.trimmed().isEmpty() && !m_set.Mail_host.isEmpty();
    if (m_set.Mail_Mode == 2)
        return !m_set.Mail_atarget.trimmed().isEmpty() && !m_set.Mail_host.isEmpty();
    return false;
}

TCrashMail TZeph_CrashDialog::Mail() const
{
    TCrashMail m;
    m.host = m_set.Mail_host;
    m.port = m_set.Mail_port;
    m.login = m_set.Mail_login;
    m.password = m_password;
    m.from = m_set.Mail_adress;
    // Follows CanSend's choice of recipient; any mode other than 1 takes Mail_atarget.
    m.to = m_set.Mail_Mode == 1 ? m_set.maker_mail : m_set.Mail_atarget;
    m.subject = QStringLiteral("Raport bledów ") + m_app;
    // The user's texts are read when the mail is built, so it carries the fields as they are at
    // the moment of sending.
    m.body = CrashMailBody(EditMail->text(), MemoSteps->toPlainText());
    // The report file goes as the attachment; MemoDetails only shows its readable form.
    m.attachment = m_path;
    return m;
}

void TZeph_CrashDialog::ShowDetails()
{
    // Opening the report counts as acting on the dialog, so it no longer closes itself.
    CloseTimer->stop();
    MemoDetails->setPlainText(crash::ReadableReport(m_path));
    MemoDetails->show();
    // Grows the window to at least 760×640 and never shrinks it: 560×420 becomes 760×640, and
    // 900×500 becomes 900×640.
    resize(width() < 760 ? 760 : width(), height() < 640 ? 640 : height());
}

void TZeph_CrashDialog::SendReport()
{
    CloseTimer->stop();
    // Checked again because the slot is public and can be called while the button is disabled.
    if (!CanSend())
        return;
    // Greyed while Send runs. It is enabled again only on failure, since success closes the
    // dialog.
    BtnSend->setEnabled(false);
    QString error;
    // An empty Send counts as a failure with an empty error text.
    if (Send && Send(Mail(), &error)) {
        accept();
        return;
    }
    // On failure the dialog stays open with the error shown, and LastError keeps the text for
    // callers.
    LastError = error;
    BtnSend->setEnabled(true);
    LabelMessage->setText(QStringLiteral("Nie udało się wysłać raportu: ") + error);
}

bool ZephOfferCrashReport(const QString &reportPath, const TEurekaSet &set, const QString &smtpPassword,
                          const QString &appName, QWidget *parent)
{
    // The report is marked seen before the dialog is shown, so it is offered once even if the
    // dialog is dismissed or times out. The result only says that the dialog appeared, not whether
    // mail was sent.
    if (!crash::HasPendingReport(reportPath))
        return false;
    crash::ClearPendingReport(reportPath);
    TZeph_CrashDialog d(reportPath, set, smtpPassword, appName, parent);
    d.exec();
    return true;
}

// ---------------------------------------------------------------------------

TZeph_EurekaSetBox::TZeph_EurekaSetBox(TZeph_Log &log, TZephIniFile &ini, TSecretAccess secret, QWidget *parent)
    : QDialog(parent), m_log(log), m_ini(ini), m_secret(std::move(secret))
{
    setObjectName(QStringLiteral("Zeph_EurekaSetBox"));
    setWindowTitle(QStringLiteral("Konfiguracja systemu raportowania błędów"));
    // e is only read to fill the widgets; Save later writes back into the same log settings.
    const TEurekaSet &e = log.Eureka_Set;
    auto *root = new QVBoxLayout(this);

    auto *place = new QGroupBox(QStringLiteral("Lokalizacja pliku logu"), this);
    auto *pl = new QVBoxLayout(place);
    const QString placeTexts[5] = {QStringLiteral("Nie zapisuj pliku logu"), QStringLiteral("W katalogu danych aplikacji"),
                                   QStringLiteral("W katalogu aplikacji"), QStringLiteral("W katalogu Moje Dokumenty"),
                                   QStringLiteral("W katalogu użykownika:")};
    auto *pg = new QButtonGroup(this);
    for (int i = 0; i < 5; ++i) {
        PathMode[i] = new QRadioButton(placeTexts[i], place);
        PathMode[i]->setObjectName(QStringLiteral("PathMode%1").arg(i));
        // Button ids equal the PathMode values, and the exclusive group keeps one button checked.
        pg->addButton(PathMode[i], i);
        pl->addWidget(PathMode[i]);
    }
    EditUserPath = new QLineEdit(e.UserPath, place);
    EditUserPath->setObjectName(QStringLiteral("EditUserPath"));
    pl->addWidget(EditUserPath);
    // A stored value out of range falls back to the last choice: PathMode 7 checks PathMode[4].
    PathMode[std::min<int>(e.PathMode, 4)]->setChecked(true);
    root->addWidget(place);

    auto *mail = new QGroupBox(QStringLiteral("Wysyłanie raportu pocztą email"), this);
    auto *ml = new QVBoxLayout(mail);
    const QString mailTexts[3] = {QStringLiteral("Nie wysyłaj"), QStringLiteral("Wyślij do producenta"),
                                  QStringLiteral("Wyślij na adres :")};
    auto *mg = new QButtonGroup(this);
    for (int i = 0; i < 3; ++i) {
        MailMode[i] = new QRadioButton(mailTexts[i], mail);
        MailMode[i]->setObjectName(QStringLiteral("MailMode%1").arg(i));
        mg->addButton(MailMode[i], i);
        ml->addWidget(MailMode[i]);
    }
    // The same clamp applies to the mail mode: a stored Mail_Mode of 5 checks MailMode[2].
    MailMode[std::min<int>(e.Mail_Mode, 2)]->setChecked(true);
    auto *form = new QFormLayout;
    auto line = [&](const char *name, const QString &value) {
        auto *l = new QLineEdit(value, mail);
        l->setObjectName(QString::fromLatin1(name));
        return l;
    };
    EditTarget = line("EditTarget", e.Mail_atarget);
    EditSender = line("EditSender", e.Mail_adress);
    EditHost = line("EditHost", e.Mail_host);
    SpinPort = new QSpinBox(mail);
    SpinPort->setObjectName(QStringLiteral("SpinPort"));
    SpinPort->setRange(1, 65535);
    // setValue clamps to the range, so a stored port of 0 shows as 1.
    SpinPort->setValue(e.Mail_port);
    EditLogin = line("EditLogin", e.Mail_login);
    // The password comes from the secret store when a reader is given; otherwise the field starts
    // empty.
    EditPass = line("EditPass", m_secret.read ? m_secret.read() : QString());
    EditPass->setEchoMode(QLineEdit::Password);
    form->addRow(QStringLiteral("Adres odbiorcy:"), EditTarget);
    form->addRow(QStringLiteral("Wyślij z adresu:"), EditSender);
    form->addRow(QStringLiteral("Serwer poczty:"), EditHost);
    form->addRow(QStringLiteral("Port:"), SpinPort);
    form->addRow(QStringLiteral("Użytkownik:"), EditLogin);
    form->addRow(QStringLiteral("Hasło:"), EditPass);
    ml->addLayout(form);
    root->addWidget(mail);

    auto *freeze = new QHBoxLayout;
    CheckFreeze = new QCheckBox(QStringLiteral("Raport, gdy program nie odpowiada przez (s):"), this);
    CheckFreeze->setObjectName(QStringLiteral("CheckFreeze"));
    CheckFreeze->setChecked(e.freeze_on);
    SpinFreeze = new QSpinBox(this);
    SpinFreeze->setObjectName(QStringLiteral("SpinFreeze"));
    SpinFreeze->setRange(5, 600);
    // A stored time outside 5..600 is clamped (2 shows as 5), and Save then writes the clamped
    // value.
    SpinFreeze->setValue(e.time_freze);
    freeze->addWidget(CheckFreeze);
    freeze->addWidget(SpinFreeze);
    freeze->addStretch(1);
    root->addLayout(freeze);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    BtnZapisz = new QPushButton(QStringLiteral("Zapisz"), this);
    BtnZapisz->setObjectName(QStringLiteral("BtnZapisz"));
    BtnAnuluj = new QPushButton(QStringLiteral("Anuluj"), this);
    BtnAnuluj->setObjectName(QStringLiteral("BtnAnuluj"));
    buttons->addWidget(BtnZapisz);
    buttons->addWidget(BtnAnuluj);
    root->addLayout(buttons);
    connect(BtnZapisz, &QPushButton::clicked, this, &TZeph_EurekaSetBox::Save);
    connect(BtnAnuluj, &QPushButton::clicked, this, &QDialog::reject);
    // idToggled fires for the button turned off and for the one turned on. updateEnabled only
    // reads the current states, so the double call is harmless.
    connect(pg, &QButtonGroup::idToggled, this, [this] { updateEnabled(); });
    connect(mg, &QButtonGroup::idToggled, this, [this] { updateEnabled(); });
    connect(CheckFreeze, &QCheckBox::toggled, this, [this] { updateEnabled(); });
    // Sets the first enabled states, because the checks above were made before these connections
    // existed.
    updateEnabled();
}

void TZeph_EurekaSetBox::updateEnabled()
{
    EditUserPath->setEnabled(PathMode[4]->isChecked());
    // Sender, server, port, login and password serve both sending modes. The target address serves
    // only mode 2, since mode 1 goes to maker_mail.
    const bool smtp = !MailMode[0]->isChecked();
    for (QWidget *w : {static_cast<QWidget *>(EditSender), static_cast<QWidget *>(EditHost),
                       static_cast<QWidget *>(SpinPort), static_cast<QWidget *>(EditLogin),
                       static_cast<QWidget *>(EditPass)})
        w->setEnabled(smtp);
    EditTarget->setEnabled(MailMode[2]->isChecked());
    SpinFreeze->setEnabled(CheckFreeze->isChecked());
}

void TZeph_EurekaSetBox::Save()
{
    TEurekaSet &e = m_log.Eureka_Set;
    // The exclusive groups leave one button checked, so each loop sets its mode once.
    for (int i = 0; i < 5; ++i)
        if (PathMode[i]->isChecked())
            e.PathMode = quint8(i);
    e.UserPath = EditUserPath->text().trimmed();
    for (int i = 0; i < 3; ++i)
        if (MailMode[i]->isChecked())
            e.Mail_Mode = quint8(i);
    e.Mail_atarget = EditTarget->text().trimmed();
    e.Mail_adress = EditSender->text().trimmed();
    e.Mail_host = EditHost->text().trimmed();
    e.Mail_port = SpinPort->value();
    e.Mail_login = EditLogin->text().trimmed();
    // The password is stored untrimmed, unlike the other text fields.
    e.Mail_pass = EditPass->text();
    e.freeze_on = CheckFreeze->isChecked();
    e.time_freze = SpinFreeze->value();
    // Stores into the ini object first, then writes it to disk only when it has a backing file.
    m_log.Eureka_SaveConfig(m_ini);
    if (m_ini.IsFileBacked())
        m_ini.UpdateFile();
    // The password also goes to the secret store when a writer is given.
    if (m_secret.write)
        m_secret.write(e.Mail_pass);
    m_log.Eureka_ReportPath();
    accept();
}
