#pragma once
// What the main-window controller needs of its window: the three grids, the
// filters the window's controls set, and the few things it shows. The main
// window implements it; the controller knows nothing else of it.
#include "cards/cardlists.h"
#include "services/photo/zephfoto.h"

#include <QString>

class TVeltraXDBGrid;

class TMainView {
public:
    virtual ~TMainView() = default;

    virtual TVeltraXDBGrid *StationGrid() = 0;
    virtual TVeltraXDBGrid *CardGrid() = 0;
    virtual TVeltraXDBGrid *EventGrid() = 0;

    virtual TStanowiskaFiltr StationFilter() const = 0;
    // The year, the month and the state box; the workstation is the controller's.
    virtual TKartyFiltr CardFilter() const = 0;
    // The notes box and the person filter; the card is the controller's.
    virtual TZdarzeniaFiltr EventFilter() const = 0;

    // The selected workstation's name and short description.
    virtual void ShowStation(const QString &nazwa, const QString &opis) = 0;
    // The month box shows whether the whole year is listed.
    virtual void ShowWholeYear(bool wholeYear) = 0;
    // The name filter box shows whether it found anything.
    virtual void ShowStationCount(int rows) = 0;
    // The selected event's text.
    virtual void ShowEventText(const QString &text) = 0;
    // The selected note's photos (none: the row of thumbnails hides).
    virtual void ShowEventPhotos(const QList<TZephZdjecie> &photos) = 0;
};
