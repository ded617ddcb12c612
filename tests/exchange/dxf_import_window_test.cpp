// File > Import > "DXF (2D/3D)" in the running program: the ezdxf drawing chosen in the
// file dialog joins the open model and is drawn; a damaged drawing gets its notice and the
// model keeps what it had.
#include <gtest/gtest.h>

#include "exchange/dxf_import.h"
#include "exchange/dxf_parse.h"
#include "exchange/part_placement.h"
#include "platform/dialog_templates.h"
#include "graphics/views/view_navigation.h"
#include "model/model_tables.h"
#include "shell/frame_window.h"
#include "shell/menu_ids.h"
#include "shell/menu_table.h"
#include "tests/graphics/view_fixture.h"
#include "tests/support/test_support.h"
#include "tests/support/user_input.h"

#include <fstream>

namespace {

bool placementShown = false;

// The drawing is placed where the file puts it.
void acceptPlacement(WindowRef dialog, uint16_t number) {
    if (number != partPlacementDialog) return;
    placementShown = true;
    saveScreenshot(dialog, "dxf-import-placement");
    pressDialogItem(dialog, itemOk);
}

class DxfImportWindow : public ViewFixture {
protected:
    const char* startedModel() const override { return "two-surfaces.mtr"; }
    void SetUp() override {
        ViewFixture::SetUp();
        placementShown = false;
        setModalDialogObserver(acceptPlacement);
    }
    void TearDown() override {
        setModalDialogObserver(nullptr);
        ViewFixture::TearDown();
    }
    static std::string fixture(const char* name) { return std::string(QUADRIVEL_TEST_DATA) + "/dxf/" + name; }
    static bool importByMenu(const std::string& path) {
        FileDialogTyping typing(path);
        if (!chooseSubmenuItemByClicks(mainFrameWindow, "File", "Import", menuHandleById(menuImport), "DXF (2D/3D)"))
            return false;
        static const FileDialogTyping* waiting;
        waiting = &typing;
        return pumpProgramUntil([] { return waiting->typed(); }, 10000);
    }
};

TEST_F(DxfImportWindow, TheChosenDrawingJoinsTheModelAndIsDrawn) {
    const int32_t curvesBefore = modelTables.curveCount, surfacesBefore = modelTables.surfaceMeshCount;
    std::string text = readWholeFile(fixture("drawing-r2000.dxf"));
    DxfDrawing drawing;
    ASSERT_TRUE(parseDxfText(text.data(), text.size(), drawing));
    static int32_t wanted;
    wanted = curvesBefore + (int32_t)drawing.curves.size();
    {
        AnsweredMessageBoxes boxes;
        ASSERT_TRUE(importByMenu(fixture("drawing-r2000.dxf")));
        ASSERT_TRUE(pumpProgramUntil([] { return modelTables.curveCount == wanted; }, 10000));
        EXPECT_TRUE(boxes.boxes().empty());
    }
    EXPECT_TRUE(placementShown);
    EXPECT_EQ(lastDxfImport().versionLabel, "(AutoCAD 2000)");
    EXPECT_GT(modelTables.surfaceMeshCount, surfacesBefore);
    EXPECT_EQ(modelTables.volumeMeshCount, 1);
    fitViewToModel();
    pumpFor(100);
    capture("dxf-import-r2000.png");
    saveScreenshot(mainFrameWindow, "dxf-import-r2000-frame");
}

TEST_F(DxfImportWindow, ADamagedDrawingIsRefusedWithANoticeAndTheModelKeepsItsObjects) {
    const int32_t curves = modelTables.curveCount, points = modelTables.pointCount, nodes = modelTables.nodeCount;
    std::string damaged = testSettingsFolder() + "/damaged.dxf";
    {
        std::string text = readWholeFile(fixture("drawing-r12.dxf"));
        std::ofstream out(damaged, std::ios::binary);
        out << text.substr(0, text.size() / 2);
    }
    AnsweredMessageBoxes boxes;
    ASSERT_TRUE(importByMenu(damaged));
    static const AnsweredMessageBoxes* recorded;
    recorded = &boxes;
    ASSERT_TRUE(pumpProgramUntil([] { return !recorded->boxes().empty(); }, 10000));
    EXPECT_NE(boxes.boxes()[0].text.find("The DXF file is damaged"), std::string::npos) << boxes.boxes()[0].text;
    EXPECT_EQ(modelTables.curveCount, curves);
    EXPECT_EQ(modelTables.pointCount, points);
    EXPECT_EQ(modelTables.nodeCount, nodes);
    EXPECT_FALSE(placementShown);
    saveScreenshot(mainFrameWindow, "dxf-import-refused");
}

}  // namespace
