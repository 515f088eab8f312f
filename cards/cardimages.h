#pragma once
// The data module's image lists (16 x 16): card state, card status, event
// type and the analysis marks. Image n stands for value n.
#include "framework/veltradataobject.h"

const TImageList &ImageList_stan();    // 0 realizowana, 1 gotowa
const TImageList &ImageList_status();  // card status 0-3
const TImageList &ImageList_ev();      // event type 0-4
const TImageList &ImageList_so();      // assessment stars: score s shows s times image s - 1
