// The teaching views as the user reaches them: Solve > FEM Simulation opens each
// window in the running frame; the system equations window is partitioned and
// decomposed by clicks on its buttons and shows the cells in their colours; closing
// a view gives back the tool and the teaching items.
#include <gtest/gtest.h>

#include "tests/support/running_frame.h"
#include "tests/support/user_input.h"
#include "tests/support/x11_windows.h"
#include "tests/teaching/teaching_models.h"

#include "graphics/stock_pens.h"
#include "platform/dialog_templates.h"
#include "platform/input_simulation.h"
#include "platform/menus.h"
#include "shell/menu_ids.h"
#include "shell/menu_table.h"
#include "shell/tool_state.h"
#include "teaching/system_equations.h"

#include <unistd.h>

#include <string>

namespace {

using teaching_models::TwoTriangleModel;

class TeachingWindows : public InRunningFrame<TwoTriangleModel> {
protected:
    static bool teachingItemGreyed(int item) {
        return (getMenuEntryState(menuHandleById(menuFemSimulation), item - 1) & menuEntryGrayed) != 0;
    }
    static void chooseTeachingItem(int item) {
        ASSERT_TRUE(chooseMenuEntry(menuHandleById(menuFemSimulation), item - 1));
        pumpFor(300);
    }
    // A click at the centre of an item of a dialog made from a template.
    static bool clickItem(WindowRef dialog, int16_t item) {
        WindowRef control = getDialogItem(dialog, item);
        if (!control) return false;
        PixelRect r;
        getClientRect(control, &r);
        return simulateClick(control, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
    }
    static std::string titleOf(WindowRef window) {
        char title[64] = "";
        getWindowTitle(window, title, sizeof title);
        return title;
    }
};

TEST_F(TeachingWindows, SystemEquationsAreDecomposedByTheirButtonsAndShowTheirColours) {
    twoTriangles();
    toolState[wordCurrentTool] = toolSelectNode;
    chooseTeachingItem(2);
    ASSERT_NE(systemEquationsView, nullptr);
    EXPECT_EQ(titleOf(systemEquationsView), "System Equations");
    EXPECT_TRUE(teachingItemGreyed(3));
    EXPECT_FALSE(teachingItemGreyed(1));   // the element stiffness view may join it
    EXPECT_EQ(toolState[wordCurrentCommand], -285);

    ASSERT_TRUE(clickItem(systemEquationsView, commandPartition));
    pumpFor(200);
    ASSERT_TRUE(clickItem(systemEquationsView, commandDecompose));
    pumpFor(300);
    ASSERT_TRUE(systemEquations.decomposed);
    saveScreenshot(systemEquationsView, "system-equations-decomposed");

    X11TopWindow window = waitForTopWindow("System Equations", getpid(), 3000);
    ASSERT_NE(window.id, 0u);
    // Position 0 is node 1's x (free), position 5 node 0's x (restrained): both coupled through the first triangle.
    struct Probe {
        int column, row;
        ColorRef colour;
    };
    const ColorRef blue = stockBrushColor(brushPureBlue), silver = stockBrushColor(brushSilver);
    const Probe probes[] = {{0, 0, blue}, {1, 0, blue}, {4, 3, blue}, {5, 0, silver}, {0, 5, silver}, {5, 5, silver}};
    for (const Probe& p : probes) {
        ASSERT_TRUE(systemEquations.shownFilled[(size_t)p.column * systemEquations.n + p.row]);
        PixelRect cell;
        ASSERT_TRUE(computeMatrixCellRect(p.column, p.row, &cell, formSquare));
        uint8_t rgb[3];
        ASSERT_TRUE(readWindowPixel(window.id, (cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2, rgb));
        EXPECT_EQ(rgbColor(rgb[0], rgb[1], rgb[2]), p.colour) << p.column << "," << p.row;
    }

    ASSERT_TRUE(requestWindowClose(window.id));
    pumpFor(300);
    EXPECT_EQ(systemEquationsView, nullptr);
    EXPECT_EQ(toolState[wordCurrentCommand], 0);
    EXPECT_EQ(toolState[wordCurrentTool], toolSelectNode);
    EXPECT_FALSE(teachingItemGreyed(3));
    EXPECT_EQ(dofTable[0], nullptr);
}

}  // namespace
