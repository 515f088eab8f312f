#pragma once
// The plausibility check of a card before it is approved: figures that
// cannot all be true of one shift. Each finding is one Polish line with its
// figures; none means the card may be approved as it is.
#include "oee/aggregation/hdk.h"

#include <QStringList>

// `hd` holds the card (THD_K::DataFromDS), `shiftHours` the configured
// shift length (TKP::BazaH).
QStringList KartaUwagi(const THD_K &hd, int shiftHours);

// The approval question listing the findings.
QString KartaUwagiPytanie(const QStringList &uwagi);
