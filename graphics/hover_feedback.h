// Hover feedback of the views: the highlight of the object under the pointer and the cursor tip.
#pragma once

// After a redraw: clears the hover highlight and redraws the tip at the last pointer position.
void refreshHoverAfterRedraw();
