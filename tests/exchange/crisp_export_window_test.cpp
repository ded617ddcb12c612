// File > Export... as a user reaches the CRISP input and the node and element table: the
// type picked in the save dialog's list, the name typed, the file read back; a mesh of
// another shape refused with the program's notice.
#include <gtest/gtest.h>

#include "exchange/text_mesh_model.h"
#include "model/analysis_kind.h"
#include "model/element_type_codes.h"
#include "model/model_tables.h"
#include "shell/fresh_model.h"
#include "tests/graphics/view_fixture.h"
#include "tests/support/test_support.h"
#include "tests/support/user_input.h"

#include <filesystem>
#include <sstream>

namespace {

// Positions in the save dialog's list of File > Export....
constexpr int32_t inputSummaryType = 4, nodeElementTableType = 6;

class CrispExportWindow : public ViewFixture {
protected:
    // Started with a model so that a view is open; the mesh is then imported into a new one.
    const char* startedModel() const override { return "two-surfaces.mtr"; }
    static std::string fixture(const char* name) { return std::string(QUADRIVEL_TEST_DATA) + "/mesh-text/" + name; }
    // The export of the type to the file name; what the file holds and the boxes shown.
    static std::string exportAs(int32_t type, const char* name, std::vector<std::string>* boxes) {
        static std::string target;
        static AnsweredMessageBoxes* shown;
        target = testSettingsFolder() + "/" + name;
        std::filesystem::remove(target);
        AnsweredMessageBoxes answered(answerOk);
        shown = &answered;
        {
            FileDialogTypeChoice choice(type);
            FileDialogTyping typing(target);
            EXPECT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "File", "Export..."));
            // Written, or refused with a notice.
            pumpProgramUntil([] { return (std::filesystem::exists(target) && std::filesystem::file_size(target) > 0) ||
                                         !shown->boxes().empty(); },
                             15000);
            EXPECT_TRUE(choice.chosen());
            EXPECT_TRUE(typing.typed());
        }
        pumpFor(100);
        for (const RecordedBox& box : answered.boxes()) boxes->push_back(box.text);
        return std::filesystem::exists(target) ? readWholeFile(target) : std::string();
    }
};

// The box of 24 linear hexahedra on 60 nodes, no supports: every node a vertex node with
// three freedoms, 180 equations.
TEST_F(CrispExportWindow, TheChosenTypeWritesTheSummaryOrTheTableOfTheHexahedralMesh) {
    startFreshModel();
    // A solid stress model, as Project Setup makes it.
    analysisSettings.structuralKind = elementSolid;
    resolveAnalysisKind();
    ASSERT_EQ(analysisSettings.analysisDimension, 3);
    TextMeshImportChoices read;
    ASSERT_TRUE(importTextMeshFile(fixture("hexa-box-order1.own.txt").c_str(), read));
    ASSERT_EQ(modelTables.nodeCount, 60);

    std::vector<std::string> boxes;
    const std::string summary = exportAs(inputSummaryType, "box-summary.txt", &boxes);
    EXPECT_TRUE(boxes.empty()) << boxes.front();
    EXPECT_EQ(summary.rfind("          ====================\n          Input Data for CRISP\n", 0), 0u) << summary.substr(0, 200);
    char line[128];
    std::snprintf(line, sizeof line, "Total Number of Vertex Node                  %10d\n", 60);
    EXPECT_NE(summary.find(line), std::string::npos);
    std::snprintf(line, sizeof line, "Total Number of Elements                     %10d\n", 24);
    EXPECT_NE(summary.find(line), std::string::npos);
    std::snprintf(line, sizeof line, "\n\nTotal DOF in Solution %10d\n", 180);
    EXPECT_NE(summary.find(line), std::string::npos);

    const std::string table = exportAs(nodeElementTableType, "box-table.txt", &boxes);
    EXPECT_TRUE(boxes.empty()) << boxes.front();
    std::istringstream in(table);
    int nodes = 0, elements = 0, freedoms = 0, midside = -1, vertices = 0;
    in >> nodes >> elements >> freedoms >> midside >> vertices;
    EXPECT_EQ(nodes, 60);
    EXPECT_EQ(elements, 24);
    EXPECT_EQ(freedoms, 180);
    EXPECT_EQ(midside, 0);
    EXPECT_EQ(vertices, 60);
    saveScreenshot(mainFrameWindow, "crisp-export");
}

TEST_F(CrispExportWindow, AMeshOfTetrahedraIsRefusedWithTheNotice) {
    startFreshModel();
    TextMeshImportChoices read;
    ASSERT_TRUE(importTextMeshFile(fixture("tetra-box-order1.own.txt").c_str(), read));
    std::vector<std::string> boxes;
    const std::string text = exportAs(inputSummaryType, "tetra-summary.txt", &boxes);
    EXPECT_EQ(boxes, std::vector<std::string>{"CRISP files take meshes of 8-node or of 20-node hexahedra only."});
    EXPECT_EQ(text, "");
}

}  // namespace
