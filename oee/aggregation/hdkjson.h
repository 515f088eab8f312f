#pragma once
// The card figures as JSON: every field of THD_K except its database objects,
// with "OEE" as the engine's figures.
#include "oee/engine/oeejson.h"

class THD_K;

void HDKToJson(TJsonOut &j, const THD_K &hd, const char *key = nullptr);
