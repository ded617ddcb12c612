// A plane heat wall whose left edge is a curve without line elements or end points,
// holding the wall at T1 there (its right-hand nodes at T2): opened from File > Open,
// saved with File > Save, closed and opened again, the edge curve keeps its temperature
// and Solve > Solve gives the straight profile T = T1 + (T2 - T1) x / L. Edit > Intersect
// on two other curves of the model leaves the edge and its temperature in place.
#include <gtest/gtest.h>

#include "analysis/drivers/analysis_control.h"
#include "attributes/records/field_conditions.h"
#include "attributes/records/property_set_records.h"
#include "geometry/curve_intersection.h"
#include "graphics/views/views.h"
#include "model/analysis_kind.h"
#include "model/element_type_codes.h"
#include "model/model_file_layout.h"
#include "model/model_file_writer.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "model/result_area_reader.h"
#include "model/result_groups.h"
#include "platform/dialog_items.h"
#include "platform/memory_blocks.h"
#include "session/tool_state.h"
#include "session/view_requests.h"
#include "shell/frame_window.h"
#include "tests/graphics/view_fixture.h"
#include "tests/mesh/mapped_fixture.h"
#include "tests/support/test_support.h"
#include "tests/support/user_input.h"
#include "tests/support/view_input.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr double T1 = 80.0, T2 = 20.0, L = 2.0, conductivity = 2.5;

class HeatEdgeCurve : public ViewFixture {
protected:
    // Four unit-high quadrilaterals along x in one surface mesh, its left edge a curve of
    // the two end nodes alone, written into file as the program writes its models; with
    // crossing, two undivided lines above the wall crossing at (1, 3).
    static void writeWall(const std::string& file, bool crossing = false) {
        analysisSettings.structuralKind = kindNone;
        analysisSettings.fieldKind = elementPlaneHeat;
        resolveAnalysisKind();
        PropertySet* set = createPropertySet(elementPlaneHeat, 1);
        set->materialModel = 1;
        set->choiceFlag = 1;
        for (int s = 0; s < 2; ++s) {
            set->parameters.conductivityX[s] = set->parameters.conductivityY[s] = conductivity;
            set->parameters.conductivityZ[s] = conductivity;
            set->parameters.unitWeight[s] = 1.0;
            set->parameters.thickness[s] = 1.0;
        }
        Node* at[2][5];
        for (int j = 0; j < 2; ++j)
            for (int i = 0; i < 5; ++i) {
                double xyz[3] = {L * i / 4, (double)j, 0.0};
                at[j][i] = addNodeAt(xyz);
            }
        SurfaceMesh* wall = createSurfaceMeshRecord();
        wall->elementCount = 4;
        wall->elements = allocateArray<Element*>(4);
        for (int i = 0; i < 4; ++i) {
            Element* e = createElementRecord(4, 2);
            e->nodes[0] = at[0][i], e->nodes[1] = at[0][i + 1], e->nodes[2] = at[1][i + 1], e->nodes[3] = at[1][i];
            e->propertySet = set;
            wall->elements[i] = e;
        }
        wall->nodeCount = 10;
        wall->nodes = allocateArray<Node*>(10);
        for (int k = 0; k < 10; ++k) wall->nodes[k] = at[k / 5][k % 5];
        appendSurfaceMesh(wall);
        Curve* edge = createCurveRecord();
        edge->kind = 1;
        edge->nodeCount = 2;
        edge->nodes = allocateArray<Node*>(2);
        edge->nodes[0] = at[0][0], edge->nodes[1] = at[1][0];
        edge->fieldSetA = appendFieldConditionSet(0, heatTemperature, T1);
        appendCurve(edge);
        FieldConditionSet* right = appendFieldConditionSet(0, heatTemperature, T2);
        at[0][4]->fieldSetA = at[1][4]->fieldSetA = right;
        if (crossing) {
            mapped_test::line({0, 2}, {2, 4});
            mapped_test::line({0, 4}, {2, 2});
        }
        modelFileHandle = fopen(file.c_str(), "w+b");
        ASSERT_NE(modelFileHandle, nullptr);
        EXPECT_TRUE(writeModelFile(true));
        fclose(modelFileHandle);
        modelFileHandle = nullptr;
    }

    static void openFromMenu(const std::string& file) {
        AnsweredMessageBoxes boxes(answerNo);
        ASSERT_TRUE(openModelFileFromMenu(file, std::filesystem::path(file).filename().string())) << file;
        for (const RecordedBox& box : boxes.boxes()) ADD_FAILURE() << "unexpected box: " << box.text;
    }

    // The open model's edge curve, the first of its curves: the left edge on both its
    // nodes at T1.
    static void expectEdgeAtT1(int32_t curveCount = 1) {
        ASSERT_EQ(modelTables.curveCount, curveCount);
        const Curve* edge = modelTables.curveTable[0];
        EXPECT_EQ(edge->lineElementCount, 0);
        ASSERT_EQ(edge->nodeCount, 2);
        EXPECT_EQ(edge->nodes[0]->coordinates[0], 0.0);
        EXPECT_EQ(edge->nodes[1]->coordinates[0], 0.0);
        ASSERT_NE(edge->fieldSetA, nullptr);
        EXPECT_EQ(edge->fieldSetA->kind, heatTemperature);
        EXPECT_EQ(edge->fieldSetA->values[0], T1);
    }

    // Solve > Solve, whatever options the run asks answered with O.K.: all ten nodes on
    // T = T1 + (T2 - T1) x / L.
    static void solveToTheStraightProfile() {
        solveByMenuAnsweringDialogs([](WindowRef dialog, uint16_t) { clickDialogButton(getDialogItem(dialog, itemOk)); });
        ASSERT_TRUE(isSolutionAvailable());
        int32_t count = 0;
        ASSERT_TRUE(loadResultComponent(resultFieldValues, 0, 1, evaluateStoredComponent, &count));
        ASSERT_EQ(modelTables.nodeCount, 10);
        for (int32_t i = 0; i < modelTables.nodeCount; i++) {
            const Node* n = modelTables.nodeTable[i];
            ASSERT_LT(n->firstDof, count);
            EXPECT_NEAR(getResultValue(n->firstDof), T1 + (T2 - T1) * n->coordinates[0] / L, 1e-10 * T1)
                << "node " << i;
        }
    }
};

TEST_F(HeatEdgeCurve, ItsTemperaturesOutlastASaveAndAReopeningAndSolveToTheStraightProfile) {
    const std::string file = testSettingsFolder() + "/heat-edge-wall.mtr";
    std::remove(file.c_str());
    ASSERT_NO_FATAL_FAILURE(writeWall(file));
    ASSERT_NO_FATAL_FAILURE(openFromMenu(file));
    ASSERT_EQ(analysisSettings.fieldKind, elementPlaneHeat);
    ASSERT_NO_FATAL_FAILURE(expectEdgeAtT1());

    modelFileState.modelModifiedFlag = 1;
    {
        AnsweredMessageBoxes boxes(answerNo);
        ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "File", "Save"));
        ASSERT_TRUE(pumpProgramUntil([] { return modelFileState.modelModifiedFlag == 0; }, 10000));
        for (const RecordedBox& box : boxes.boxes()) ADD_FAILURE() << "unexpected box: " << box.text;
    }
    {
        AnsweredMessageBoxes boxes(answerNo);
        ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "File", "Close"));
        pumpProgramUntil([] { return currentViewWindow == nullptr; }, 5000);
    }
    ASSERT_EQ(currentViewWindow, nullptr);
    ASSERT_NO_FATAL_FAILURE(openFromMenu(file));
    ASSERT_NO_FATAL_FAILURE(expectEdgeAtT1());
    saveScreenshot(mainFrameWindow, "heat-edge-wall-reopened");

    ASSERT_NO_FATAL_FAILURE(solveToTheStraightProfile());
    saveScreenshot(mainFrameWindow, "heat-edge-wall-solved");
}

// The two lines above the wall are picked in Edit > Intersect and cut at their crossing;
// the wall's edge, a curve with nodes and no line elements, keeps its place and its
// temperature, and the run still holds the left side at T1.
TEST_F(HeatEdgeCurve, ItsTemperaturesOutlastAnIntersectionOfOtherCurvesAndSolveToTheStraightProfile) {
    const std::string file = testSettingsFolder() + "/heat-edge-wall-crossing.mtr";
    std::remove(file.c_str());
    ASSERT_NO_FATAL_FAILURE(writeWall(file, true));
    ASSERT_NO_FATAL_FAILURE(openFromMenu(file));
    ASSERT_NO_FATAL_FAILURE(expectEdgeAtT1(3));

    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Edit", "Intersect"));
    ASSERT_TRUE(pumpProgramUntil([] { return intersectionPanel != nullptr; }, 5000));
    ASSERT_EQ(toolState[wordCurrentTool], toolSelectCurve);
    const double picks[2][2] = {{0.5, 2.5}, {0.5, 3.5}};
    for (int i = 0; i < 2; ++i) {
        const PixelPoint p = pixelOfModelPoint(picks[i][0], picks[i][1]);
        clickInView(p.x, p.y, i ? (uint32_t)simulatedShift : 0u);
        static int32_t line;
        line = 1 + i;
        ASSERT_TRUE(pumpProgramUntil([] { return modelTables.curveTable[line]->selected != 0; }, 5000)) << i;
    }
    ASSERT_TRUE(clickDialogItem(intersectionPanel, 1));
    ASSERT_TRUE(pumpProgramUntil([] { return modelTables.curveCount != 3; }, 5000));
    saveScreenshot(mainFrameWindow, "heat-edge-wall-intersected");

    // The two lines became four; the edge stays first.
    ASSERT_NO_FATAL_FAILURE(expectEdgeAtT1(5));
    int atCrossing = 0;
    for (int32_t i = 1; i < modelTables.curveCount; ++i)
        for (const ModelPoint* end : modelTables.curveTable[i]->endPoints)
            if (std::hypot(end->coordinates[0] - 1, end->coordinates[1] - 3) < 1e-9) ++atCrossing;
    EXPECT_EQ(atCrossing, 4);
    ASSERT_NO_FATAL_FAILURE(solveToTheStraightProfile());
}

}  // namespace
