// Element library set-up.
#pragma once

#include <cstdint>

void initElementStiffnessDispatch();
