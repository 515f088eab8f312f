#pragma once
// The image lists live with the cards (the analysis draws them as well).
#include "cards/cardimages.h"
