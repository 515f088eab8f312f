#pragma once
// Widgets rendered to <build>/gallery/*.png, so their look can be checked by eye.
#include <QString>

class QWidget;

QString GalleryDir();
// Renders `w` (shown for the moment if it is hidden) to GalleryDir()/<name>.png.
void Shoot(QWidget *w, const QString &name);
