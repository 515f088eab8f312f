/*
 * Renders widgets to PNG files in a gallery folder one level above the application's folder,
 * making that folder when needed. A widget that was hidden is shown only for the grab.
 */
#include "support/gallery.h"

#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <QWidget>
#include <gtest/gtest.h>

QString GalleryDir()
{
    const QString d = QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../gallery"));
    QDir().mkpath(d);
    return d;
}

void Shoot(QWidget *w, const QString &name)
{
    const bool wasHidden = !w->isVisible();
    if (wasHidden)
        w->show();
    // Pending events run first, so a widget that was just shown is grabbed as it is drawn.
    QApplication::processEvents();
    const QPixmap pm = w->grab();
    const QString file = GalleryDir() + QLatin1Char('/') + name + QStringLiteral(".png");
    EXPECT_TRUE(pm.save(file)) << file.toStdString();
    // A picture 50 × 20 or smaller counts as a failure, as does a file that could not be saved.
    EXPECT_GT(pm.width(), 50) << name.toStdString();
    EXPECT_GT(pm.height(), 20) << name.toStdString();
    if (wasHidden)
        w->hide();
}
