#pragma once
// The note editor with photos: the memo editor, and under it the row of
// photos the note will carry ("Dodaj zdjęcie…" takes JPEG files, "Usuń
// zdjęcie" drops the one selected). A file that is no JPEG or is too large
// is not taken, and the line under the row says why.
#include "services/photo/zephfoto.h"
#include "services/ui/forms/editorforms.h"

class QLabel;
class QPushButton;
class TZephFotoPasek;

class TZeph_D_Notatka : public TZeph_D_AMEMOE {
    Q_OBJECT
public:
    explicit TZeph_D_Notatka(QWidget *parent = nullptr);

    TZephFotoPasek *Pasek;
    QPushButton *BtnDodajZdjecie, *BtnUsunZdjecie;
    QLabel *LabelZdjecia;  // what was not taken, and why

    // Takes the files that are photos, in order.
    void DodajPliki(const QStringList &files);
    const QList<TZephZdjecie> &Zdjecia() const;
};
