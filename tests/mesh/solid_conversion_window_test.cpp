// The first volume of a plane model in the running program: a square face meshed from
// "4 Edges" with a plane strain set on its elements, extruded from Mesh > "Extrude (Volume)"
// once the user agreed to the question. The geotechnical module keeps the set and gives it
// its 3-D type, applying its project setting for the new dimension; the structural module
// clears the sets, as the question said, without a second notice.
#include <gtest/gtest.h>

#include "attributes/records/attribute_set_tables.h"
#include "attributes/records/in_situ_stress.h"
#include "attributes/records/property_set_records.h"
#include "exchange/geotechnical_project_setting.h"
#include "geometry/geometry_editing.h"
#include "graphics/rendering/model_drawing.h"
#include "graphics/rendering/render_switches.h"
#include "graphics/views/view_navigation.h"
#include "graphics/views/stored_views.h"
#include "graphics/views/view_projection.h"
#include "mesh/mesh_menus.h"
#include "model/analysis_kind.h"
#include "model/element_type_codes.h"
#include "model/model_file_layout.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "platform/dialog_items.h"
#include "platform/product_variants.h"
#include "session/running_command.h"
#include "session/tool_state.h"
#include "session/view_requests.h"
#include "shell/document_commands.h"
#include "shell/frame_window.h"
#include "shell/menu_states.h"
#include "shell/preferences.h"
#include "shell/program_entry.h"
#include "tests/analysis/solved_model_fixture.h"
#include "tests/mesh/mapped_fixture.h"
#include "tests/mesh/mesh_panel_input.h"
#include "tests/support/report_recorder.h"
#include "tests/support/test_support.h"
#include "tests/support/user_input.h"
#include "tests/support/view_input.h"

#include <array>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr const char* solidQuestion = "Model is to be transformed to 3D solid.  All attribute assignments will be cleared!!";

class PlaneSquareInEdition : public SolvedModel {
protected:
    explicit PlaneSquareInEdition(const char* variant) : variant(variant) {}
    void SetUp() override {
        REQUIRE_WINDOW_SYSTEM();
        openGlOn = 0;
        setenv("QUADRIVEL_VARIANT", variant, 1);
        ASSERT_EQ(startProgram(nullptr, "", showNormal), 0);
        // As a user with the preferences' automatic assignment on for surface and volume
        // elements: a new mesh takes the current set.
        editPreferences.assignToSurfaces = editPreferences.assignToVolumes = 1;
        ASSERT_EQ(productVariant, atoi(variant));
        SolvedModel::SetUp();
        // The model fixture starts in the standard edition: the program's own comes back,
        // with the analysis a new model of it starts with.
        productVariant = (ProductVariant)atoi(variant);
        resetGeotechnicalProjectSetting();
        enableMenusForModel(true);
        ElementOrder = 1;
        setDivisionDefaults();
        initMeshPanelSettings();
        identifyExistingNodes = 0;
        useKind(elementPlaneStrain);
        set = material(elementPlaneStrain, 2.0e5, 0.3);
        currentPropertySet = set;
        const std::array<std::array<double, 2>, 4> corners = {{{1, 0}, {2, 0}, {2, 1}, {1, 1}}};
        for (size_t k = 0; k < corners.size(); ++k) {
            const auto& a = corners[k];
            const auto& b = corners[(k + 1) % corners.size()];
            mapped_test::divided(mapped_test::line({a[0], a[1]}, {b[0], b[1]}), 2);
        }
        saveModel();
        prepareShellForOpenedModel(path().c_str(), "model.mtr");
        ASSERT_NE(currentViewWindow, nullptr);
        pumpFor(50);
        fitViewToModel();
        redrawGraphicView(0, true, true);
        pumpFor(50);
        ASSERT_EQ(analysisSettings.analysisDimension, 2);
    }
    void TearDown() override {
        if (mainFrameWindow) {
            leaveCurrentCommand(commandQuit);
            shutDownProgram();
        }
        unsetenv("QUADRIVEL_VARIANT");
        SolvedModel::TearDown();
        openGlOn = 1;
    }
    static void clickAt(double x, double y) {
        double p[3] = {x, y, 0};
        int32_t w[2];
        projectPointToWindow(p, w);
        clickInView(w[0], w[1]);
        pumpFor(60);
    }
    // Elements of the surface meshes (or the volume meshes) that hold a property set.
    static int32_t elementsWithSets(bool volumes) {
        int32_t n = 0;
        auto add = [&n](Element* const* list, int32_t count) {
            for (int32_t e = 0; e < count; ++e) n += list[e]->propertySet != nullptr;
        };
        if (volumes) {
            for (int32_t i = 0; i < modelTables.volumeMeshCount; ++i)
                add(modelTables.volumeMeshTable[i]->elements, modelTables.volumeMeshTable[i]->elementCount);
        } else {
            for (int32_t i = 0; i < modelTables.surfaceMeshCount; ++i)
                if (const SurfaceMesh* s = modelTables.surfaceMeshTable[i]) add(s->elements, s->elementCount);
        }
        return n;
    }
    static bool oneSurface() { return modelTables.surfaceMeshCount == 1; }
    static bool oneVolume() { return modelTables.volumeMeshCount == 1; }

    // The square meshed with Quad 4, its region clicked inside (a plane model picks regions):
    // four elements holding the set.
    void meshTheSquare() {
        WindowRef panel = openPanel("4 Edges");
        ASSERT_NE(panel, nullptr);
        ASSERT_EQ(toolState[wordCurrentTool], toolSelectRegionBoundary);
        ASSERT_TRUE(clickDialogItem(panel, 4));
        clickAt(1.3, 0.6);
        ASSERT_TRUE(isItemEnabled(panel, 1));
        ASSERT_TRUE(clickDialogItem(panel, 1));
        ASSERT_TRUE(pumpProgramUntil(oneSurface, 5000));
        ASSERT_EQ(modelTables.surfaceMeshTable[0]->elementCount, 4);
        ASSERT_EQ(elementsWithSets(false), 4);
    }
    // View > Export View, so that the view-state words are the window's.
    void exportTheView() {
        static std::string file;
        file = folder + "/square.vie";
        FileDialogTyping typing(file);
        ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "View", "Export View..."));
        ASSERT_TRUE(pumpProgramUntil([] { return std::filesystem::exists(file); }, 5000));
        ASSERT_GT(viewStateWords[0], 0);
        ASSERT_GT(viewStateWords[1], 0);
    }
    // Mesh > "Extrude (Volume)" along Z, 2 deep in 4 layers, the face clicked; the question
    // of the first volume answered Yes.
    void extrudeTheSquare(ReportRecorder& reports) {
        reports.answerQuestions(true);
        WindowRef panel = openPanel("Extrude (Volume)");
        ASSERT_NE(panel, nullptr);
        ASSERT_TRUE(clickDialogItem(panel, 10));
        typeInto(panel, 15, "2");
        typeInto(panel, 16, "4");
        clickAt(1.3, 0.3);
        ASSERT_EQ(modelTables.surfaceMeshTable[0]->selected, 1);
        ASSERT_TRUE(isItemEnabled(panel, 1));
        ASSERT_TRUE(clickDialogItem(panel, 1));
        ASSERT_TRUE(pumpProgramUntil(oneVolume, 5000));
        pumpFor(50);
        EXPECT_EQ(reports.texts(RecordedReport::question), std::vector<std::string>{solidQuestion});
        EXPECT_TRUE(reports.notices().empty());
    }

    const char* variant;
    PropertySet* set = nullptr;
};

class GeotechnicalPlaneSquare : public PlaneSquareInEdition {
protected:
    GeotechnicalPlaneSquare() : PlaneSquareInEdition("3") {}
};

class StructuralPlaneSquare : public PlaneSquareInEdition {
protected:
    StructuralPlaneSquare() : PlaneSquareInEdition("0") {}
};

TEST_F(GeotechnicalPlaneSquare, TheFirstVolumeAppliesTheProjectSettingInThreeDimensions) {
    meshTheSquare();
    if (HasFatalFailure()) return;
    exportTheView();
    if (HasFatalFailure()) return;
    ASSERT_EQ(ProjectionSettings.sourceKind, 1);   // curves, as in 2-D models
    ReportRecorder reports;
    AnsweredMessageBoxes boxes(answerOk);
    extrudeTheSquare(reports);
    if (HasFatalFailure()) return;
    for (const RecordedBox& box : boxes.boxes()) ADD_FAILURE() << "unexpected box: " << box.text;
    saveScreenshot(mainFrameWindow, "geotechnical-square-made-solid");

    EXPECT_EQ(analysisSettings.structuralKind, elementSolid);
    EXPECT_EQ(analysisSettings.activeAnalysisKind, elementSolid);
    EXPECT_EQ(analysisSettings.analysisDimension, 3);
    // The set is kept with its 3-D type; the face's elements, now a side of the volume, let it go.
    ASSERT_EQ(attributeSetTables.propertySetCount, 1);
    EXPECT_EQ(attributeSetTables.propertySetTable[0], set);
    EXPECT_EQ(set->elementType, elementSolid);
    EXPECT_EQ(elementsWithSets(false), 0);
    // The in-situ table of 3-D rows, the Project command on surface meshes, the view words cleared.
    EXPECT_EQ(inSituStress.inSituStressField.verticalDirection, 1);
    EXPECT_EQ(inSituStress.inSituStressField.tableColumnCapacity, 11);
    EXPECT_EQ(inSituStress.inSituStressField.valuesPerRow, 10);
    EXPECT_EQ(ProjectionSettings.sourceKind, 2);
    EXPECT_EQ(viewStateWords[0], 0);
    EXPECT_EQ(viewStateWords[1], 0);
    EXPECT_EQ(modelFileState.modelModifiedFlag, 1);
}

TEST_F(StructuralPlaneSquare, TheFirstVolumeClearsTheSetsTheQuestionNamedWithoutASecondNotice) {
    meshTheSquare();
    if (HasFatalFailure()) return;
    exportTheView();
    if (HasFatalFailure()) return;
    const std::array<int16_t, 2> words = {viewStateWords[0], viewStateWords[1]};
    ReportRecorder reports;
    AnsweredMessageBoxes boxes(answerOk);
    extrudeTheSquare(reports);
    if (HasFatalFailure()) return;
    for (const RecordedBox& box : boxes.boxes()) ADD_FAILURE() << "unexpected box: " << box.text;

    EXPECT_EQ(analysisSettings.structuralKind, elementSolid);
    EXPECT_EQ(analysisSettings.analysisDimension, 3);
    EXPECT_EQ(attributeSetTables.propertySetCount, 0);
    EXPECT_EQ(currentPropertySet, nullptr);
    EXPECT_EQ(elementsWithSets(false), 0);
    EXPECT_EQ(elementsWithSets(true), 0);
    // The structural module keeps the words of its view.
    EXPECT_EQ((std::array<int16_t, 2>{viewStateWords[0], viewStateWords[1]}), words);
}

}  // namespace
