// The user's mouse in the main view: presses, drags, releases and wheel turns sent to
// the view's widget as the window system delivers them, then pumped through the
// program, so that its press handlers and drag loops take them from the queue.
// Buttons and modifiers are those of platform/input_simulation.h.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "platform/input_simulation.h"
#include "platform/window_system.h"
#include "tests/support/test_support.h"

// A press, moves through the points (none for a click) and a release, then pumped.
void dragInView(const std::vector<PixelPoint>& path, uint32_t button = simulatedLeft, uint32_t modifiers = 0);
void clickInView(int32_t x, int32_t y, uint32_t modifiers = 0);
// A press and moves through the points with the button held, not yet released or pumped;
// the release comes later, from an action of actWhenTrue, say.
void pressAndMoveInView(const std::vector<PixelPoint>& path, uint32_t button = simulatedLeft);
// Moves through the points with the button still held from an earlier press.
void moveInView(const std::vector<PixelPoint>& path, uint32_t button = simulatedLeft);
void releaseInView(int32_t x, int32_t y, uint32_t button = simulatedLeft);
// One notch of the wheel (angle 120 away from the user zooms in, -120 out; 0 as it comes).
void turnWheelInView(int32_t x, int32_t y, int angle);
// The angle as a high-resolution wheel or a touchpad sends it: in equal parts, between a
// start and an end of the scroll that turn nothing.
void turnWheelInPartsInView(int32_t x, int32_t y, int angle, int parts);
// One notch of the wheel at a client point of any window (a control among them).
void turnWheelInWindow(WindowRef window, int32_t x, int32_t y, int angle);
// One notch out at the middle of the view, pumped until the view's scale has changed:
// the scale before, or 0 when it did not change.
double zoomOutOneNotchAtViewCentre();

// The view turned to the angles (a, 0, 0) for the first a of the choices at which the
// points p and q fall on one pixel with p the nearer, the whole model fitted in; false
// when none does.
bool lookAlongFitted(const double p[3], const double q[3], std::initializer_list<double> choices);

// The view straight down the z axis at `scale` pixels a unit, the model origin at pixel
// (origin, origin), no perspective: points project by hand as (origin + scale x, ...).
void lookStraightDown(double scale, double origin);

// The user acting while the program is busy in a loop of its own (a run, a play, a drag)
// that serves the window system's events: the condition is looked at every 20 ms while
// events are handled, and the action runs once when it holds; after the time given it
// is given up. True, through `done`, once the action ran.
void actWhenTrue(std::function<bool()> condition, std::function<void()> action, int32_t timeoutMilliseconds,
                 bool* done);

// A double click in the view at (x, y). When the program then waits for the pointer to
// move on, as it does after a double click that picked up a set in bucket mode, the
// pointer moves by (dx, dy) from there; a double click that does not wait is left as it is.
void doubleClickInView(int32_t x, int32_t y, int32_t dx = 3, int32_t dy = 0);

// Keys and text for the field under the centre of the screen rectangle: it takes the
// focus and gets the events directly, whichever window is active.
bool pressKeyInField(const PixelRect& r, uint16_t virtualKey);
bool typeTextInField(const PixelRect& r, const char* text);
// Replaces the text of a dialog's edit as a person does: End, the old text deleted, the
// new one typed.
bool replaceDialogFieldText(WindowRef dialog, int16_t item, const char* text);
// Clicks the value field of the coordinate bar, replaces its text by the text and
// presses Return (with the modifiers held), as a user enters a number there.
bool enterInCoordinateBarField(int16_t field, const char* text, uint32_t modifiers = 0);

// Whether the control (a button, check box or radio button) is wide enough for its whole label.
bool controlHoldsItsLabel(WindowRef control);

// Presses a trackbar's thumb where its position (of a range 0 to `maximum`) puts it, drags
// it in four moves to 40 pixels past the control's end on the side `past` gives (+1 right,
// -1 left) and lets go there, as a user throws it to an end.
void dragTrackbarThumbPastItsEnd(WindowRef trackbar, int32_t past, int32_t maximum = 12000);

// Grey levels (the darkest of red, green and blue) of a dialog item as its window shows
// it, the face it stands on included, row by row; the picture is also saved as
// build/test-artifacts/<name>.png. Empty when the item is missing.
std::vector<uint8_t> dialogItemGreyLevels(WindowRef dialog, int16_t item, const char* name, int32_t* width = nullptr);
// The same pixels in colour, red + 256 green + 65536 blue.
std::vector<uint32_t> dialogItemColours(WindowRef dialog, int16_t item, const char* name, int32_t* width = nullptr);
// The same of a whole window's client area.
std::vector<uint32_t> windowColours(WindowRef window, const char* name, int32_t* width = nullptr);

// A click on a tool-bar button, pumped a little for the tool to start.
void clickToolBarButton(int16_t button);

// The window pixel of a model point of the z = 0 plane.
PixelPoint pixelOfModelPoint(double x, double y);

// A right click at the pixel and a click on the row of the pick list it opens; the row's
// text goes to `label` when given. False when no list opened or it has no such row.
bool chooseFromPickListAt(PixelPoint at, int32_t row, std::string* label = nullptr);
// The same, row 0, while a run's results stand and attribute changes ask the results
// question, which `button` answers; the question's texts, empty when none came.
std::string chooseFromPickListOverResults(PixelPoint at, int16_t button);

// The answers a test gives "Clipping Plane Setting" (Clipping > "Custom Plane..."): the
// nine values typed, then O.K. or Cancel; the fields as the dialog opened with them are
// kept. answerCustomPlane is a modal-dialog observer for its template, 508.
struct CustomPlaneAnswer {
    std::vector<std::string> typed;
    int16_t button = 1;
    std::vector<double> shown;
    bool opened = false;
};
extern CustomPlaneAnswer customAnswer;
void answerCustomPlane(WindowRef dialog, uint16_t number);
