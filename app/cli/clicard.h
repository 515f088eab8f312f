#pragma once
// One card for a command that takes --card: its row and its workstation's
// configuration.
#include "cards/tkk.h"
#include "oee/aggregation/hdk.h"
#include "services/db/fibdb.h"

// Reads card `card` into `hd` with its workstation's configuration in `kk`
// (the query stays on the card's row). False, said on the error stream,
// when there is no such card or it is not of `station` (0: any station).
bool CliReadCard(TFibDatabase *db, TFibQuery &q, TKK &kk, THD_K &hd, int card, int station = 0);
