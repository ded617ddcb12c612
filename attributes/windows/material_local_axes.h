// The material local coordinates of the outside stress solver's solids, plates and
// shells (pre- and post-processor edition): a small modal dialog of the current property
// set, 491 for solids (Xx, Xy, Xz, XAx, XAy, XAz) and 492 for plates and shells (the
// first three). The values reach the set only on O.K.
#pragma once

#include <cstdint>

constexpr uint16_t solidLocalAxesDialog = 491, plateLocalAxesDialog = 492;

// The dialog's result: above 0 for O.K., when the six values were stored.
intptr_t editMaterialLocalCoordinates();
