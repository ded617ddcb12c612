// Waiting for one whole click of any mouse button, in a local event loop: the process
// sleeps until the window system has an event for it, and the press and release of the
// click are taken by the wait, not passed to the window under the pointer.
#pragma once

// Returns after one press and release of the left, right or middle button; a button that
// is already down when the wait starts ends it on its release. At once when there is no
// window system.
void waitForOneMouseClick();
