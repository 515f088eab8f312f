/*
 * Shows a list of photos held in memory as a single, non-wrapping strip of thumbnails. Pokaz,
 * Dodaj and UsunBiezace each change m_zdjecia and then rebuild every item through odswiez. That
 * rebuild also hides the strip when it is empty, unless it was built to stay visible. Activating
 * an item opens that photo in the modal viewer.
 */
#include "services/photo/ui/fotopasek.h"

#include "services/photo/ui/fotoview.h"

#include <QIcon>
#include <QImage>
#include <QKeyEvent>
#include <QPainter>
#include <QPixmap>

namespace {

// The photo scaled into a square of side `side`, centred on white.
QIcon miniatura(const QByteArray &jpeg, int side)
{
    // Data that does not decode leaves img null, so the icon is just a white square.
    QImage img;
    img.loadFromData(jpeg, "JPEG");
    QPixmap pm(side, side);
    pm.fill(Qt::white);
    if (!img.isNull()) {
        const QImage s = img.scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        QPainter p(&pm);
        // Example: a 640×480 photo scaled to side 72 becomes 72×54 and is drawn at (0, 9), centred
        // vertically.
        p.drawImage((side - s.width()) / 2, (side - s.height()) / 2, s);
    }
    return QIcon(pm);
}

}  // namespace

TZephFotoPasek::TZephFotoPasek(QWidget *parent, bool zawszeWidoczny) : QListWidget(parent), m_zawsze(zawszeWidoczny)
{
    setObjectName(QStringLiteral("ListaZdjec"));
    setViewMode(QListView::IconMode);
    setFlow(QListView::LeftToRight);
    setWrapping(false);
    setMovement(QListView::Static);
    setIconSize(QSize(kMiniatura, kMiniatura));
    setSpacing(4);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // A thumbnail, its name under it and room for the scroll bar.
    setFixedHeight(kMiniatura + fontMetrics().height() + 2 * spacing() + 2 * frameWidth() + 24);
    setToolTip(QStringLiteral("Dwukrotne kliknięcie otwiera zdjęcie"));
    connect(this, &QListWidget::itemActivated, this, [this](QListWidgetItem *it) { Otworz(row(it)); });
    // Starts hidden unless told to stay visible; odswiez decides the visibility after that.
    setVisible(m_zawsze);
}

void TZephFotoPasek::Pokaz(const QList<TZephZdjecie> &zdjecia)
{
    m_zdjecia = zdjecia;
    odswiez();
}

void TZephFotoPasek::Dodaj(const TZephZdjecie &z)
{
    m_zdjecia << z;
    odswiez();
    // odswiez clears the list, so the selection has to be set after it; here the new last photo
    // becomes current.
    setCurrentRow(int(m_zdjecia.size()) - 1);
}

void TZephFotoPasek::UsunBiezace()
{
    const int r = currentRow();
    if (r < 0 || r >= m_zdjecia.size())
        return;
    m_zdjecia.removeAt(r);
    odswiez();
    // The row that took the removed photo's place stays current, or else the last row. Removing
    // row 2 of 3 selects row 1, and an emptied list gets -1, meaning no selection.
    setCurrentRow(std::min(r, int(m_zdjecia.size()) - 1));
}

void TZephFotoPasek::Otworz(int i)
{
    if (i < 0 || i >= m_zdjecia.size())
        return;
    TZeph_FOTO_IMG_Viev v(m_zdjecia[i].jpeg, m_zdjecia[i].nazwa, window());
    v.exec();
}

void TZephFotoPasek::odswiez()
{
    clear();
    for (const TZephZdjecie &z : m_zdjecia) {
        // Names are elided in the middle to 88 pixels, so both the start and the extension stay
        // visible; the tooltip carries the full name.
        auto *it = new QListWidgetItem(miniatura(z.jpeg, kMiniatura), fontMetrics().elidedText(z.nazwa, Qt::ElideMiddle, kMiniatura + 16));
        it->setToolTip(z.nazwa);
        it->setSizeHint(QSize(kMiniatura + 20, kMiniatura + fontMetrics().height() + 8));
        addItem(it);
    }
    setVisible(m_zawsze || !m_zdjecia.isEmpty());
}
