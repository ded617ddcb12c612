// The custom-view block of the model file (its own slot, behind the view section): the
// five slots of modelFileState.customViews, field by field.
#pragma once

// Whether the block goes into the save: only when a slot is used.
bool anyCustomViewStored();
bool writeCustomViewSection();
// False when the block ends short or holds a value no view can take; the slots are then
// left for the read's set-aside to put back.
bool readCustomViewSection();
