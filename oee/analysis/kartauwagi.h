#pragma once
// The plausibility check of a card before it is approved: figures that
// cannot all be true of one shift. Each finding is one Polish line with its
// figures; none means the card may be approved as it is.
#include "oee/aggregation/hdk.h"

#include <QStringList>

// `hd` holds the card (THD_K::DataFromDS), `K` its workstation's
// configuration (the shift length; a workstation that records no quantity
// is not asked about it).
QStringList KartaUwagi(const THD_K &hd, const TKP &K);

// The approval question listing the findings.
QString KartaUwagiPytanie(const QStringList &uwagi);
