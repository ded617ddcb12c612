// A plane heat wall whose left edge is a curve without line elements or end points,
// holding the wall at T1 there (its right-hand nodes at T2): opened from File > Open,
// saved with File > Save, closed and opened again, the edge curve keeps its temperature
// and Solve > Solve gives the straight profile T = T1 + (T2 - T1) x / L.
#include <gtest/gtest.h>

#include "analysis/analysis_control.h"
#include "attributes/field_conditions.h"
#include "attributes/property_set_records.h"
#include "graphics/views.h"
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
#include "shell/document_commands.h"
#include "shell/frame_window.h"
#include "tests/graphics/view_fixture.h"
#include "tests/support/test_support.h"
#include "tests/support/user_input.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr double T1 = 80.0, T2 = 20.0, L = 2.0, conductivity = 2.5;

class HeatEdgeCurve : public ViewFixture {
protected:
    // Four unit-high quadrilaterals along x in one surface mesh, its left edge a curve of
    // the two end nodes alone, written into file as the program writes its models.
    static void writeWall(const std::string& file) {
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

    // The open model's one curve: the left edge on both its nodes at T1.
    static void expectEdgeAtT1() {
        ASSERT_EQ(modelTables.curveCount, 1);
        const Curve* edge = modelTables.curveTable[0];
        EXPECT_EQ(edge->lineElementCount, 0);
        ASSERT_EQ(edge->nodeCount, 2);
        EXPECT_EQ(edge->nodes[0]->coordinates[0], 0.0);
        EXPECT_EQ(edge->nodes[1]->coordinates[0], 0.0);
        ASSERT_NE(edge->fieldSetA, nullptr);
        EXPECT_EQ(edge->fieldSetA->kind, heatTemperature);
        EXPECT_EQ(edge->fieldSetA->values[0], T1);
    }
};

TEST_F(HeatEdgeCurve, ItsTemperaturesOutlastASaveAndAReopeningAndSolveToTheStraightProfile) {
    const std::string file = testSettingsFolder() + "/heat-edge-wall.mtr";
    std::remove(file.c_str());
    ASSERT_NO_FATAL_FAILURE(writeWall(file));
    ASSERT_NO_FATAL_FAILURE(openFromMenu(file));
    ASSERT_EQ(analysisSettings.fieldKind, elementPlaneHeat);
    ASSERT_NO_FATAL_FAILURE(expectEdgeAtT1());

    modelModifiedFlag = 1;
    {
        AnsweredMessageBoxes boxes(answerNo);
        ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "File", "Save"));
        ASSERT_TRUE(pumpProgramUntil([] { return modelModifiedFlag == 0; }, 10000));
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

    // Whatever options the run asks, O.K.
    solveByMenuAnsweringDialogs([](WindowRef dialog, uint16_t) { clickDialogButton(getDialogItem(dialog, itemOk)); });
    ASSERT_TRUE(isSolutionAvailable());
    int32_t count = 0;
    ASSERT_TRUE(loadResultComponent(resultFieldValues, 0, 1, evaluateStoredComponent, &count));
    ASSERT_EQ(modelTables.nodeCount, 10);
    for (int32_t i = 0; i < modelTables.nodeCount; i++) {
        const Node* n = modelTables.nodeTable[i];
        ASSERT_LT(n->firstDof, count);
        EXPECT_NEAR(getResultValue(n->firstDof), T1 + (T2 - T1) * n->coordinates[0] / L, 1e-10 * T1) << "node " << i;
    }
    saveScreenshot(mainFrameWindow, "heat-edge-wall-solved");
}

}  // namespace
