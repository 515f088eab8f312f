#pragma once
// The plausibility check of a card before it is approved: figures that
// cannot all be true of one shift. Each finding is one Polish line with its
// figures; none means the card may be approved as it is.
#include "cards/kartawartosci.h"
#include "oee/aggregation/hdk.h"

#include <QStringList>

// `hd` holds the card (THD_K::DataFromDS), `K` its workstation's
// configuration (the shift length; a workstation that records no quantity
// is not asked about it).
QStringList KartaUwagi(const THD_K &hd, const TKP &K);

// The same check of values typed into the card value editor, before they
// are stored (the remarks it shows while the card is filled in).
QStringList KartaUwagiWartosci(TKK &kk, const TKartaWartosci &w);

// The approval question listing the findings.
QString KartaUwagiPytanie(const QStringList &uwagi);
