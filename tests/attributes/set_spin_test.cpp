// The arrows beside the set name of the attribute windows, clicked in the running
// program on two-surfaces.mtr: the upper arrow goes to the previous set and the
// lower to the next, as "<" and ">" do, stopping at the ends, and the name box keeps
// the set's name rather than the arrows' count.
#include <gtest/gtest.h>

#include "attributes/windows/attribute_windows.h"
#include "attributes/windows/boundary_window.h"
#include "attributes/windows/load_window.h"
#include "attributes/windows/property_window.h"
#include "platform/dialog_items.h"
#include "platform/dialog_templates.h"
#include "platform/input_simulation.h"
#include "platform/window_wrappers.h"
#include "shell/frame_window.h"
#include "tests/attributes/attribute_window_fixture.h"
#include "tests/support/user_input.h"
#include "tests/support/view_input.h"

#include <string>
#include <vector>

namespace {

constexpr int16_t spinItem = 6;

class SetSpin : public TwoSurfacesInFrame {
protected:
    static std::string nameShown(WindowRef window) {
        char text[dialogTextCapacity] = "";
        getDialogItemText(window, attributeName, text);
        return text;
    }
    static int32_t numberShown(WindowRef window) {
        return getControlSelection(getDialogItem(window, attributeSetNumber));
    }
    // The item under the middle of the arrows, which stand just right of the narrowed
    // name box and are as tall as it.
    static PixelRect arrowsOf(WindowRef window) {
        PixelRect field;
        getDialogItemScreenRect(window, attributeName, &field);
        return PixelRect{field.right, field.top, field.right + 18, field.bottom};
    }
    static WindowRef itemUnderArrows(WindowRef window) {
        PixelRect arrows = arrowsOf(window);
        PixelPoint middle{(arrows.left + arrows.right) / 2, (arrows.top + arrows.bottom) / 2};
        screenToClientPoint(window, &middle);
        return findDialogItemAt(window, middle.x, middle.y);
    }
    static void clickArrow(WindowRef window, bool up) {
        PixelRect arrow = arrowsOf(window);
        int32_t middle = (arrow.top + arrow.bottom) / 2;
        if (up) arrow.bottom = middle;
        else arrow.top = middle;
        ASSERT_TRUE(simulateClickAtCentreOf(arrow));
        pumpFor(150);
    }
};

TEST_F(SetSpin, TheNameArrowsStepTheSetsOfEveryAttributeWindowAndStopAtTheEnds) {
    struct Case {
        const char* item;
        WindowRef* window;
        const char* screenshot;
    };
    const Case cases[] = {
        {"Element Property (Structure)", &elementPropertyWindow, "set-spin-property"},
        {"Boundary Condition (Structure)", &boundaryConditionPanel, "set-spin-boundary"},
        {"Load Condition", &loadConditionPanel, "set-spin-load"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        choose("Assign", c.item);
        WindowRef window = *c.window;
        ASSERT_NE(window, nullptr);
        // Three sets, the last current; their names as the window showed them.
        std::vector<std::string> names;
        while (getControlStringCount(getDialogItem(window, attributeSetNumber)) < 3) {
            ASSERT_TRUE(clickDialogItem(window, attributeNew));
            pumpFor(150);
        }
        ASSERT_TRUE(clickDialogItem(window, attributePrevious));
        pumpFor(100);
        ASSERT_TRUE(clickDialogItem(window, attributePrevious));
        pumpFor(100);
        for (int32_t i = 0; i < 3; ++i) {
            ASSERT_EQ(numberShown(window), i);
            names.push_back(nameShown(window));
            if (i < 2) {
                ASSERT_TRUE(clickDialogItem(window, attributeNext));
                pumpFor(100);
            }
        }
        saveScreenshot(window, c.screenshot);

        // The arrows take the right end of the template's name box.
        WindowRef arrows = itemUnderArrows(window);
        ASSERT_NE(arrows, nullptr);
        EXPECT_EQ(getDialogItemClass(arrows), itemSpinControl);
        EXPECT_EQ(getDialogItemNumber(arrows), spinItem);
        EXPECT_EQ(getSpinBuddy(arrows), getDialogItem(window, attributeName));

        const struct Step {
            bool up;
            int32_t shown;
        } steps[] = {{true, 1}, {true, 0}, {true, 0}, {false, 1}, {false, 2}, {false, 2}};
        for (const Step& s : steps) {
            clickArrow(window, s.up);
            EXPECT_EQ(numberShown(window), s.shown) << (s.up ? "up" : "down");
            EXPECT_EQ(nameShown(window), names[s.shown]) << (s.up ? "up" : "down");
        }
    }
}

}  // namespace
