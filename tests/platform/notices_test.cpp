// Notices: the "Notice" and "Solve Status" boxes, the notice the user may
// silence (Escape never silences it), and the message that closes itself.
#include <gtest/gtest.h>

#include "platform/dialog_items.h"
#include "platform/dialog_templates.h"
#include "platform/notices.h"
#include "platform/tool_tips.h"
#include "shell/dialog_procedures.h"
#include "tests/platform/simulated_input.h"
#include "tests/support/test_support.h"

#include <chrono>
#include <string>

namespace {

// Calls the notice functions and checks what the user would see and what comes back. Plain boxes
// are recorded by AnsweredMessageBoxes and compared by text, title and flags; dialogs 399 and 419
// really run, and an observer set beforehand receives the window, copies its text into shownText
// and, for 399, ends it as the variable ending says. The flags, the observer and those two
// variables are global, so a test sets them up before the call.
TEST(Notices, NoticeIsAWarningBoxTitledNoticeUnlessSuppressed) {
    AnsweredMessageBoxes boxes;
    toolTipsEnabled = 1;
    showNotice("File creation error!");
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].text, "File creation error!");
    EXPECT_EQ(boxes.boxes()[0].title, "Notice");
    EXPECT_EQ(boxes.boxes()[0].flags, (uint32_t)(boxOk | boxIconWarning));
    EXPECT_EQ(messageSuppressionFlag, 0);
    EXPECT_EQ(toolTipsEnabled, 1);

    noticeSuppressionFlag = 1;
    showNotice("hidden");
    noticeSuppressionFlag = 0;
    EXPECT_EQ(boxes.boxes().size(), 1u);

    showSolveStatus("The problem has not been solved.");
    ASSERT_EQ(boxes.boxes().size(), 2u);
    EXPECT_EQ(boxes.boxes()[1].title, "Solve Status");
    EXPECT_EQ(boxes.boxes()[1].flags, (uint32_t)(boxOk | boxIconInformation));
}

// How the user ends dialog 399, and what the notice's text shows meanwhile.
enum class Ending { okButton, dontShowButton, escapeKey, closeBox };
Ending ending;
std::string shownText;

void answerDontShowAgain(WindowRef dialog, uint16_t number) {
    // ASSERT_EQ returns from the observer alone, so with another dialog number the test itself
    // goes on and no answer is given here.
    ASSERT_EQ(number, 399);
    char text[dialogTextCapacity];
    getDialogItemText(dialog, 3, text);
    shownText = text;
    PixelRect ok;
    getDialogItemScreenRect(dialog, 1, &ok);
    switch (ending) {
    case Ending::okButton: clickAtCentreOf(ok); break;
    case Ending::dontShowButton: clickDialogButton(getDialogItem(dialog, 2)); break;
    case Ending::escapeKey: pressKeyAt(ok, Qt::Key_Escape); break;
    case Ending::closeBox: postMessage(dialog, msgClose, 0, 0); break;
    }
}

TEST(Notices, OnlyTheSecondButtonSilencesTheNotice) {
    REQUIRE_WINDOW_SYSTEM();
    setModalDialogObserver(answerDontShowAgain);
    struct Case { Ending ending; bool silenced; };
    const Case cases[] = {{Ending::okButton, false}, {Ending::dontShowButton, true},
                          {Ending::escapeKey, false}, {Ending::closeBox, false}};
    for (const Case& c : cases) {
        ending = c.ending;
        // The four cases use the same message, so text left from the previous one would satisfy
        // the check even if the observer never ran.
        shownText.clear();
        EXPECT_EQ(askDontShowAgain("No matching volume for surface rendering."), c.silenced) << (int)c.ending;
        EXPECT_EQ(shownText, "No matching volume for surface rendering.");
    }
    ending = Ending::okButton;
    std::string longText(400, 'n');
    // 400 characters come back as 254: a long message is cut, not refused.
    askDontShowAgain(longText.c_str());
    EXPECT_EQ(shownText, std::string(254, 'n'));
    setModalDialogObserver(nullptr);
}

// Reads the text and presses nothing, so the dialog has to end by itself.
void leaveAlone(WindowRef dialog, uint16_t number) {
    ASSERT_EQ(number, 419);
    char text[dialogTextCapacity];
    getDialogItemText(dialog, 4, text);
    shownText = text;
}

TEST(Notices, TimedMessageClosesItselfWithOne) {
    REQUIRE_WINDOW_SYSTEM();
    setModalDialogObserver(leaveAlone);
    dialogTextLines[1][0] = 0;
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(showTimedMessage("The applied load exceeds the resisting capacity!", 1), 1);
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // A lower bound alone: 0.9 allows for a timer that fires slightly early, and a slow machine
    // does not fail the check.
    EXPECT_GE(seconds, 0.9);
    EXPECT_EQ(shownText, "The applied load exceeds the resisting capacity!");
    EXPECT_EQ(timedMessageSeconds, 1);
    EXPECT_EQ(messageSuppressionFlag, 0);
    setModalDialogObserver(nullptr);
}

TEST(Notices, ToolTipStateComesBackAfterTheQuestion) {
    toolTipsEnabled = 1;
    hideToolTipsForModal();
    toolTipsEnabled = 0;   // what a question in between may do
    // The restore must bring back the 1 that was set when hideToolTipsForModal ran, not the 0
    // written since.
    restoreToolTipState();
    EXPECT_EQ(toolTipsEnabled, 1);
}

}  // namespace
