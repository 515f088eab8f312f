/*
 * Shows one JPEG in a modal dialog and offers copying, printing and saving, plus helpers that
 * connect the dialog and labels to the photo store. The dialog keeps the original bytes, which
 * SaveTo writes back unchanged, and the decoded image, which the label, clipboard and printer use.
 * The free functions go through TZeph_FOTOID: ZephFotoImgView and ZephFotoBigView load by row id,
 * and ZephFotoLoadPicture stores a file the user picks.
 */
#include "services/photo/ui/fotoview.h"

#include "services/photo/zephfoto.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QSaveFile>
#include <QScreen>
#include <QScrollArea>
#include <QVBoxLayout>

TZeph_FOTO_IMG_Viev::TZeph_FOTO_IMG_Viev(const QByteArray &jpeg, const QString &caption, QWidget *parent)
    : QDialog(parent), m_jpeg(jpeg)
{
    setObjectName(QStringLiteral("Zeph_FOTO_IMG_Viev"));
    setWindowTitle(caption);
    // A failed decode leaves m_image null, and the dialog still opens with an empty label.
    m_image.loadFromData(jpeg, "JPEG");
    auto *root = new QVBoxLayout(this);
    ScrollBox1 = new QScrollArea(this);
    ScrollBox1->setObjectName(QStringLiteral("ScrollBox1"));
    Image1 = new QLabel;
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setPixmap(QPixmap::fromImage(m_image));
    Image1->setCursor(Qt::PointingHandCursor);
    // The filter on the picture label is what lets a click on the picture close the dialog (see
    // eventFilter).
    Image1->installEventFilter(this);
    ScrollBox1->setWidget(Image1);
    ScrollBox1->setAlignment(Qt::AlignCenter);
    root->addWidget(ScrollBox1, 1);
    auto *buttons = new QHBoxLayout;
    BtnSchowek = new QPushButton(QStringLiteral("Do schowka"), this);
    BtnSchowek->setObjectName(QStringLiteral("BtnSchowek"));
    BtnDrukuj = new QPushButton(QStringLiteral("Drukuj"), this);
    BtnDrukuj->setObjectName(QStringLiteral("BtnDrukuj"));
    BtnZapisz = new QPushButton(QStringLiteral("Zapisz na dysk"), this);
    BtnZapisz->setObjectName(QStringLiteral("BtnZapisz"));
    buttons->addWidget(BtnSchowek);
    buttons->addWidget(BtnDrukuj);
    buttons->addWidget(BtnZapisz);
    buttons->addStretch(1);
    root->addLayout(buttons);
    connect(BtnSchowek, &QPushButton::clicked, this, &TZeph_FOTO_IMG_Viev::ToClipboard);
    connect(BtnDrukuj, &QPushButton::clicked, this, &TZeph_FOTO_IMG_Viev::Print);
    connect(BtnZapisz, &QPushButton::clicked, this, [this] {
        const QString fn = QFileDialog::getSaveFileName(this, QStringLiteral("Zapisz na dysk"), QString(),
                                                        QStringLiteral("JPG (*.jpg)"));
        if (!fn.isEmpty())
            SaveTo(fn.endsWith(QLatin1String(".jpg"), Qt::CaseInsensitive) ? fn : fn + QStringLiteral(".jpg"));
    });
    // The box sized to the picture, within the screen.
    const QSize avail = screen() ? screen()->availableGeometry().size() * 0.9 : QSize(1200, 900);
    // Adds 40 pixels of width and 80 of height for the margins and the button row, capped at 90%
    // of the available screen. A 3000×2000 photo on a 1920×1080 area gives 1728×972.
    resize(std::min(m_image.width() + 40, avail.width()), std::min(m_image.height() + 80, avail.height()));
}

bool TZeph_FOTO_IMG_Viev::eventFilter(QObject *o, QEvent *e)
{
    if (o == Image1 && e->type() == QEvent::MouseButtonRelease) {
        // Releasing a mouse button on the picture closes the dialog as accepted and consumes the
        // event.
        accept();
        return true;
    }
    return QDialog::eventFilter(o, e);
}

void TZeph_FOTO_IMG_Viev::ToClipboard()
{
    QApplication::clipboard()->setImage(m_image);
}

void TZeph_FOTO_IMG_Viev::Print()
{
    QPrinter printer;
    QPrintDialog dlg(&printer, this);
    if (dlg.exec() != QDialog::Accepted)
        return;
    QPainter p(&printer);
    const QRect page = p.viewport();
    // The window title is printed in a 60-pixel band at the top of the page.
    p.drawText(page.adjusted(0, 0, 0, -page.height() + 60), Qt::AlignLeft | Qt::AlignTop, windowTitle());
    // The picture fills the rest of the page from 80 pixels down, scaled to keep its proportions.
    const QRect area = page.adjusted(0, 80, 0, 0);
    const QImage scaled = m_image.scaled(area.size(), Qt::KeepAspectRatio, Qt::SmoothTransformation);
    p.drawImage(area.topLeft(), scaled);
}

bool TZeph_FOTO_IMG_Viev::SaveTo(const QString &fileName) const
{
    QSaveFile f(fileName);
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves any existing file as it was. Any step that fails makes the result false.
    return f.open(QIODevice::WriteOnly) && f.write(m_jpeg) == m_jpeg.size() && f.commit();
}

void ZephFotoImgView(QLabel *control, const TZeph_FOTOID &store, bool mini, int id)
{
    const QImage img = store.LoadImage(id);
    if (img.isNull()) {
        control->clear();
        return;
    }
    QPixmap pm = QPixmap::fromImage(img);
    // Only a thumbnail request on a label that already has a size is scaled; otherwise the picture
    // is shown at full size.
    if (mini && !control->size().isEmpty())
        pm = pm.scaled(control->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation);
    control->setPixmap(pm);
}

void ZephFotoBigView(const TZeph_FOTOID &store, int id, QWidget *parent)
{
    const QByteArray b = store.LoadBytes(id);
    // When there are no bytes (no such row, no connection or a read failure), nothing opens.
    if (b.isEmpty())
        return;
    TZeph_FOTO_IMG_Viev w(b, store.OrgFileName(id), parent);
    w.exec();
}

void ZephFotoCursor(QWidget *control, int id, const QString &caption)
{
    if (!control)
        return;
    control->setProperty("tag", id);
    control->setToolTip(caption);
    // An id of 0 or below counts as no picture.
    if (id > 0)
        control->setCursor(Qt::PointingHandCursor);
    else
        control->unsetCursor();
}

int ZephFotoLoadPicture(TZeph_FOTOID &store, int id, QWidget *parent)
{
    const QString fn = QFileDialog::getOpenFileName(
        parent, QStringLiteral("Zdjęcie (do %1 MB)").arg(store.LimitBytes() / 1000000), QString(),
        QStringLiteral("JPG (*.jpg *.jpeg)"));
    // Cancelling returns 0 without touching the store.
    return fn.isEmpty() ? 0 : store.InsUpdFromFile(fn, id);
}
