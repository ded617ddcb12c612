// Whether a button or picture item of the stage windows shows a given stage picture.
#pragma once

#include "model/stage_pictures.h"
#include "tests/support/picture_check.h"

inline bool showsStagePicture(WindowRef dialog, int16_t item, int16_t picture) {
    return showsPicture(dialog, item, drawStagePicture(picture));
}
