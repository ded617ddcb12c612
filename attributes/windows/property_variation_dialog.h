// The "Property Variation" dialog behind the "f" button of a value row of the
// property window: how the row's value varies with the vertical coordinate, the
// height or the depth.
#pragma once

#include <cstdint>

#include "platform/window_system.h"

struct ItemFunctionLink;

constexpr uint16_t propertyVariationDialog = 558;

// Edits the record and the row's base value over the owner window. True on O.K.;
// Cancel leaves the record as it was and the base value untouched.
bool editPropertyVariation(WindowRef owner, const char* itemName, ItemFunctionLink* link, double* baseValue);
