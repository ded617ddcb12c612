// The hint near the lower right corner of the greenhouse view on how to turn it, shown
// while the view is not turned, and the warning of bracers that could not be placed.
#pragma once

// Some rotation angle of the view is more than 2 degrees from zero either way.
bool isViewTurned();
// In the greenhouse variant, with a view open and not turned, draws the hint (and the
// bracer warning) over the view just presented.
void drawGreenhouseViewHint();
