/*
 * Copies or packs a database's files into a folder the user picks. The folder is remembered in the
 * application's ini under one section and key. It is loaded on first show and saved on browse,
 * copy or pack. Kopiuj and Spakuj run on the window's thread and keep it painted with
 * processEvents calls that skip user input. Failures are reported through the optional
 * TZeph_Dialog.
 */
#include "services/ui/dbcopyform.h"

#include "services/config/zephini.h"
#include "services/dialogs/zephdialog.h"
#include "services/utils/cabfile.h"
#include "services/utils/dbcopy.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Section and key of the remembered target folder in the application's ini.
const QString kSection = QStringLiteral("kopia_bazy");
const QString kKey = QStringLiteral("pth");
}  // namespace

TZeph_DBTools_KopiaBaz::TZeph_DBTools_KopiaBaz(const QString &databaseName, const QStringList &names,
                                               const QString &archiveBaseName, TZephIniFile *appIni,
                                               TZeph_Dialog *dialog, QWidget *parent)
    : QDialog(parent), m_databaseName(databaseName), m_names(names), m_archiveBase(archiveBaseName), m_ini(appIni),
      D(dialog)
{
    setObjectName(QStringLiteral("Zeph_DBTools_KopiaBaz"));
    setWindowTitle(QStringLiteral("Kopiowani plików baz danych"));
    auto *root = new QVBoxLayout(this);
    root->addWidget(new QLabel(QStringLiteral("Katalog do którego zostaną skopiowane bazy"), this));
    auto *row = new QHBoxLayout;
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    BtnFolder = new QPushButton(QStringLiteral("..."), this);
    BtnFolder->setObjectName(QStringLiteral("BtnFolder"));
    BtnFolder->setFixedWidth(32);
    row->addWidget(Edit1, 1);
    row->addWidget(BtnFolder);
    root->addLayout(row);
    BtnKopiuj = new QPushButton(QStringLiteral("Skopiuj plik(i) do wybranej lokalizacji"), this);
    BtnKopiuj->setObjectName(QStringLiteral("BtnKopiuj"));
    BtnSpakuj = new QPushButton(QStringLiteral("Spakuj plik(i) i zapisz archiwum w wybranej lokalizacji"), this);
    BtnSpakuj->setObjectName(QStringLiteral("BtnSpakuj"));
    CheckBox1 = new QCheckBox(QStringLiteral("Nazwę archiwum uzupełnij datą i godziną"), this);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    CheckBox1->setChecked(true);
    root->addWidget(BtnKopiuj);
    root->addWidget(BtnSpakuj);
    root->addWidget(CheckBox1);
    Panel2 = new QLabel(QStringLiteral("--"), this);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    Panel2->setFrameShape(QFrame::StyledPanel);
    Panel2->setWordWrap(true);
    root->addWidget(Panel2);
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setValue(0);
    root->addWidget(ProgressBar1);
    BtnOK = new QPushButton(QStringLiteral("OK"), this);
    BtnOK->setObjectName(QStringLiteral("BtnOK"));
    root->addWidget(BtnOK, 0, Qt::AlignRight);
    connect(BtnFolder, &QPushButton::clicked, this, &TZeph_DBTools_KopiaBaz::Browse);
    connect(BtnKopiuj, &QPushButton::clicked, this, &TZeph_DBTools_KopiaBaz::Kopiuj);
    connect(BtnSpakuj, &QPushButton::clicked, this, &TZeph_DBTools_KopiaBaz::Spakuj);
    connect(BtnOK, &QPushButton::clicked, this, &QDialog::accept);
    setMinimumWidth(520);
}

void TZeph_DBTools_KopiaBaz::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    if (!first)
        return;
    first = false;
    // The database folder is resolved once, when the window first appears. It is the source for
    // both copy and pack.
    database_path = DatabaseFolderOf(m_databaseName);
    // With no ini given, the field starts empty and nothing is remembered.
    if (m_ini)
        Edit1->setText(m_ini->ReadString(kSection, kKey, QString()));
}

void TZeph_DBTools_KopiaBaz::remember(const QString &folder)
{
    if (!m_ini)
        return;
    m_ini->WriteString(kSection, kKey, folder);
    // Flushed at once only when the ini has a file behind it.
    if (m_ini->IsFileBacked())
        m_ini->UpdateFile();
}

void TZeph_DBTools_KopiaBaz::Browse()
{
    // Without a dialog object there is no folder picker, so the button does nothing.
    if (!D)
        return;
    const QString dir = D->GetFolder(Edit1->text(), QStringLiteral("Wybierz katalog"), windowTitle());
    // An empty result means the picker was cancelled, and the field keeps its text.
    if (dir.isEmpty())
        return;
    Edit1->setText(dir);
    remember(dir);
}

void TZeph_DBTools_KopiaBaz::Kopiuj()
{
    const QString folder = Edit1->text().trimmed();
    // An empty or missing folder stops the copy before anything is written. The folder is
    // remembered only once it exists.
    if (folder.isEmpty() || !QDir(folder).exists()) {
        if (D)
            D->OK_Stop(QStringLiteral("Nie znalazłem wskazanego katalogu"));
        return;
    }
    remember(folder);
    Panel2->setText(QStringLiteral("Rozpoczynam kopiowanie plików"));
    // Lets the status text paint before the blocking copy, while clicks and keys stay queued.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    const TDbCopyOutcome r = CopyDatabaseFiles(database_path, m_names, folder);
    if (r.failed.isEmpty()) {
        Panel2->setText(QStringLiteral("Pliki skopiowane"));
        return;
    }
    // A file that was not copied is said by name, never reported as copied.
    Panel2->setText(QStringLiteral("Nie skopiowano: ") + QString::number(r.failed.size()));
    if (D) {
        QStringList lines;
        for (const QString &f : r.failed)
            lines << f.toHtmlEscaped();
        // Names are HTML-escaped because the message is built as HTML with <br> separators.
        D->OK_Stop(QStringLiteral("Nie skopiowano plików:<br>") + lines.join(QStringLiteral("<br>")));
    }
}

void TZeph_DBTools_KopiaBaz::Spakuj()
{
    const QString folder = Edit1->text().trimmed();
    if (folder.isEmpty() || !QDir(folder).exists()) {
        // Same check as in Kopiuj, but shown as information.
        if (D)
            D->OK_Info(QStringLiteral("Nie znalazłem wskazanego katalogu   "));
        return;
    }
    remember(folder);
    Panel2->setText(QStringLiteral("Kompresuje archiwum"));
    ProgressBar1->setValue(0);
    // The tick box and Now() go to PackArchiveName, which forms the archive name.
    const QString name = PackArchiveName(m_archiveBase, CheckBox1->isChecked(), Now());
    try {
        PackDatabaseFiles(database_path, m_names, folder, name, [this](qint64 total, qint64 done) {
            // Kept in bar units that fit an int.
            const int scale = total > (qint64(1) << 30) ? 1024 : 1;
            ProgressBar1->setMaximum(int(total / scale));
            ProgressBar1->setValue(int(done / scale));
            // Repaints the bar during packing without acting on user input.
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        });
    } catch (const ECabError &e) {
        // On an archive error the status resets and the error is shown; only ECabError is caught
        // here.
        Panel2->setText(QStringLiteral("--"));
        if (D)
            D->OK_Stop(e.Text.toHtmlEscaped());
        return;
    }
    Panel2->setText(QStringLiteral("Archiwum zapisane do pliku ") + name);
}
