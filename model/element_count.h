// The number of elements in the model's element table.
#pragma once

#include <cstdint>

extern int32_t elementCount;
