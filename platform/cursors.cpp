// Cursors: the program sets the pointer shape itself, for the whole program.
#include "platform/cursors.h"

#include "platform/window_system.h"

#include <QApplication>
#include <QCursor>

static void setProgramCursor(Qt::CursorShape shape) {
    if (!isWindowSystemReady()) return;
    if (QApplication::overrideCursor())
        QApplication::changeOverrideCursor(QCursor(shape));
    else
        QApplication::setOverrideCursor(QCursor(shape));
}

void loadCursors() {}
void showArrowCursor() { setProgramCursor(Qt::ArrowCursor); }
void showCrossCursor() { setProgramCursor(Qt::CrossCursor); }
void showWaitCursor() { setProgramCursor(Qt::WaitCursor); }
