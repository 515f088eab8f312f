#pragma once
// A row of photo thumbnails (a note's photos in a card's history, the photos
// being added to a note). A double click or Enter on one opens it in the
// picture viewer. Empty, the row hides itself unless told to stay.
#include "services/photo/zephfoto.h"

#include <QListWidget>

class TZephFotoPasek : public QListWidget {
    Q_OBJECT
public:
    explicit TZephFotoPasek(QWidget *parent = nullptr, bool zawszeWidoczny = false);

    // The side of a thumbnail, in pixels.
    static constexpr int kMiniatura = 72;

    void Pokaz(const QList<TZephZdjecie> &zdjecia);
    void Dodaj(const TZephZdjecie &z);
    void UsunBiezace();
    const QList<TZephZdjecie> &Zdjecia() const { return m_zdjecia; }
    // The viewer of photo `i` (modal).
    void Otworz(int i);

private:
    void odswiez();
    QList<TZephZdjecie> m_zdjecia;
    bool m_zawsze;
};
