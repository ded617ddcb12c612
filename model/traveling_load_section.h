// The traveling load's block of the model file: the pattern, the switch and the path,
// after the load combinations in the load section.
#pragma once

#include <cstdint>

// Files of version 219 on carry the block, but for the greenhouse program's.
bool travelingLoadBlockKept();
// The save writes the block: it is kept and the model's train or path is not a new model's.
bool travelingLoadBlockWritten();
// The number of point loads, kept with the model summary ahead of the block.
int32_t travelingPointLoadCountWord();
bool writeTravelingLoadBlock();
// pointLoadCount: the summary's count; false when it or the block is damaged.
bool readTravelingLoadBlock(int32_t pointLoadCount);
