// Notices. The program's own procedures ignore the messages a box causes
// while it is up (messageSuppressionFlag).
#include "platform/notices.h"

#include "platform/window_system.h"
#include "shell/frame_window.h"

#include <QApplication>

#include <cstdarg>
#include <cstdio>

uint8_t noticeSuppressionFlag = 0;

void showNotice(const char* text) {
    if (noticeSuppressionFlag) return;
    messageSuppressionFlag = 1;
    messageBox(mainFrameWindow, text, "Notice", boxOk | boxIconWarning);
    messageSuppressionFlag = 0;
}

void showNoticeFormat(const char* format, ...) {
    char text[1024];
    va_list args;
    va_start(args, format);
    vsnprintf(text, sizeof text, format, args);
    va_end(args);
    showNotice(text);
}

int32_t showSolveStatus(const char* text) {
    messageSuppressionFlag = 1;
    int32_t result = messageBox(mainFrameWindow, text, "Solve Status", boxOk | boxIconInformation);
    messageSuppressionFlag = 0;
    return result;
}

bool askYesNo(const char* text) {
    messageSuppressionFlag = 1;
    int32_t answer = messageBox(mainFrameWindow, text, "Confirmation", boxYesNo | boxIconWarning);
    messageSuppressionFlag = 0;
    return answer == answerYes;
}

void beepWarning() {
    if (isWindowSystemReady()) QApplication::beep();
}
