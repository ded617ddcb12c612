// Modeless panels and the passing notice.
#include "platform/modeless_dialogs.h"

WindowRef activePanel = nullptr;
WindowRef secondaryPanel = nullptr;
WindowRef passingNoticeWindow = nullptr;

void closePassingNotice() {
    if (!passingNoticeWindow) return;
    WindowRef window = passingNoticeWindow;
    passingNoticeWindow = nullptr;
    destroyWindow(window);
}
