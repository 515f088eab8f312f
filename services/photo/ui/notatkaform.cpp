/*
 * Extends the memo editor dialog with a photo strip that always stays visible, buttons to add and
 * remove photos, and a red line listing the files that were refused. Chosen files go through
 * DodajPliki, which checks each file's size and JPEG content before handing it to the strip.
 * Zdjecia then returns the strip's list so the caller can store it.
 */
#include "services/photo/ui/notatkaform.h"

#include "services/photo/ui/fotopasek.h"
#include "services/ui/forms/formsbase.h"

#include <QBoxLayout>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>

TZeph_D_Notatka::TZeph_D_Notatka(QWidget *parent) : TZeph_D_AMEMOE(QString(), parent, false)
{
    setObjectName(QStringLiteral("Zeph_D_Notatka"));
    Pasek = new TZephFotoPasek(this, true);
    BtnDodajZdjecie = zephforms::Button(QStringLiteral("Dodaj zdjęcie…"), QStringLiteral("BtnDodajZdjecie"), this);
    BtnUsunZdjecie = zephforms::Button(QStringLiteral("Usuń zdjęcie"), QStringLiteral("BtnUsunZdjecie"), this);
    // Not auto-default, so that pressing Enter in the dialog does not press these buttons.
    for (QPushButton *b : {BtnDodajZdjecie, BtnUsunZdjecie})
        b->setAutoDefault(false);
    LabelZdjecia = new QLabel(this);
    LabelZdjecia->setObjectName(QStringLiteral("LabelZdjecia"));
    LabelZdjecia->setWordWrap(true);
    // Plain text, so file names containing markup characters are shown literally.
    LabelZdjecia->setTextFormat(Qt::PlainText);
    LabelZdjecia->setStyleSheet(QStringLiteral("color: #c00000;"));
    LabelZdjecia->hide();

    auto *row = new QHBoxLayout;
    auto *caption = new QLabel(QStringLiteral("Zdjęcia (JPEG, do %1 MB każde):").arg(kZephFotoMaxBytes / 1000000), this);
    row->addWidget(caption);
    row->addStretch(1);
    row->addWidget(BtnDodajZdjecie);
    row->addWidget(BtnUsunZdjecie);
    // The button row, the strip and the message go right after the base layout's first item. If
    // the base dialog's layout is not a box layout, none of them is added.
    if (auto *lay = qobject_cast<QBoxLayout *>(layout())) {
        lay->insertLayout(1, row);
        lay->insertWidget(2, Pasek);
        lay->insertWidget(3, LabelZdjecia);
    }
    BtnUsunZdjecie->setEnabled(false);
    // The remove button follows the strip's current row and is enabled only while a photo is
    // selected.
    connect(Pasek, &QListWidget::currentRowChanged, this, [this](int r) { BtnUsunZdjecie->setEnabled(r >= 0); });
    connect(BtnUsunZdjecie, &QPushButton::clicked, this, [this] { Pasek->UsunBiezace(); });
    connect(BtnDodajZdjecie, &QPushButton::clicked, this, [this] {
        const QStringList files = QFileDialog::getOpenFileNames(
            this, QStringLiteral("Dodaj zdjęcie"), QString(),
            QStringLiteral("Zdjęcia JPEG (*.jpg *.jpeg *.JPG *.JPEG);;Wszystkie pliki (*)"));
        DodajPliki(files);
    });
}

void TZeph_D_Notatka::DodajPliki(const QStringList &files)
{
    QStringList pominiete;
    for (const QString &fn : files) {
        const QString name = QFileInfo(fn).fileName();
        QFile f(fn);
        // The size is checked from the file system before reading, so an oversized file is never
        // loaded into memory. A missing file falls through to the open failure below.
        if (f.exists() && f.size() > kZephFotoMaxBytes) {
            // Example: a 4,200,000-byte file gives "name: zdjęcie ma 4,2 MB, a najwięcej można
            // zapisać 3 MB".
            pominiete << QStringLiteral("%1: %2").arg(name, ZephFotoZaDuze(f.size()));
            continue;
        }
        if (!f.open(QIODevice::ReadOnly)) {
            pominiete << QStringLiteral("%1: %2").arg(name, QStringLiteral("nie można odczytać pliku"));
            continue;
        }
        const QByteArray bytes = f.readAll();
        const QString why = ZephFotoNiepoprawne(bytes);
        if (!why.isEmpty()) {
            pominiete << QStringLiteral("%1: %2").arg(name, why);
            continue;
        }
        // Accepted photos are appended in the order the files were given, and each one becomes the
        // current row.
        Pasek->Dodaj({name, bytes});
    }
    // The message is replaced on each call, so it lists only this batch's refusals and disappears
    // when there are none.
    LabelZdjecia->setText(pominiete.isEmpty() ? QString()
                                              : QStringLiteral("Nie dodano: ") + pominiete.join(QStringLiteral("; ")));
    LabelZdjecia->setVisible(!pominiete.isEmpty());
}

const QList<TZephZdjecie> &TZeph_D_Notatka::Zdjecia() const { return Pasek->Zdjecia(); }
