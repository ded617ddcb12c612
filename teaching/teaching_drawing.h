// Drawing shared by the teaching windows: a picture drawn into the window's own
// off-screen image and copied in one step, and triangles filled in a colour ramp.
#pragma once

#include "platform/device_contexts.h"
#include "platform/drawing_targets.h"

// Makes the image current over the window's client area, cleared to white; false when
// there is no window or no image could be made. endTeachingPicture copies the area from
// the given top down to the window and gives the previous drawing target back.
bool beginTeachingPicture(OffscreenImage* image, WindowRef window, PixelRect* client);
void endTeachingPicture(OffscreenImage* image, WindowRef window, const PixelRect& client, int32_t top);
// A page of a teaching picture for printing: a new bitmap of the size, white, drawn by
// the function at screen scale; the caller deletes it. Null when none could be made.
BitmapRef drawTeachingPage(WindowRef window, int32_t width, int32_t height, void (*draw)());
// Blue through green to red for f from 0 to 1.
ColorRef blueToRedShade(double f);
void fillTriangleInColour(const PixelPoint points[3], ColorRef colour);

// The drag a teaching window runs while a mouse button is down, which also picks the
// pointer: the hand to move, the turning cursor to rotate, the four arrows to spread.
enum TeachingDragCode : int16_t { teachingDragNone = 0, teachingDragMove = 2, teachingDragRotate = 3, teachingDragGap = 4 };
// Shows the drag's cursor, the arrow for none.
void showTeachingDragCursor(int16_t dragCode);
