// The seepage node values a seepage model's file holds: per node the flag and head its
// first-table sets prescribe, written by File > Save As, the same after File > Open
// and Save As again, and met by the solved heads of the reopened model.
#include <gtest/gtest.h>

#include "analysis/drivers/field_time_stepping.h"
#include "analysis/solvers/solver_status.h"
#include "attributes/records/field_conditions.h"
#include "model/model_file_commands.h"
#include "model/model_file_layout.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "shell/frame_window.h"
#include "tests/analysis/field_models.h"
#include "tests/support/running_frame.h"
#include "tests/support/user_input.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

std::string bytesOf(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

int64_t slotOffset(const std::string& bytes, int slot) {
    int64_t at = 0;
    std::memcpy(&at, bytes.data() + 120 + 8 * slot, 8);
    return at;
}

struct NodeHead {
    int16_t flag;
    double head;
};

// The rows of slot 8, up to where slot 10 begins (the model has no in-situ stresses).
std::vector<NodeHead> seepageRows(const std::string& bytes, size_t* length) {
    int64_t from = slotOffset(bytes, slotSeepageNodes), to = slotOffset(bytes, slotAnalysisSettings);
    *length = (size_t)(to - from);
    std::vector<NodeHead> rows;
    for (int64_t at = from; at + 10 <= to; at += 10) {
        NodeHead row{};
        std::memcpy(&row.flag, bytes.data() + at, 2);
        std::memcpy(&row.head, bytes.data() + at + 2, 8);
        rows.push_back(row);
    }
    return rows;
}

class SeepageNodeValues : public InRunningFrame<FieldModel> {
protected:
    void SetUp() override {
        InRunningFrame<FieldModel>::SetUp();
        useFieldKind(elementPlaneSeepage);
    }
    void chooseWithTypedPath(const char* item, const std::string& file) {
        FileDialogTyping typing(file);
        ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "File", item));
        pumpProgramUntil([] { return false; }, 300);
        EXPECT_TRUE(typing.typed()) << item;
    }
};

TEST_F(SeepageNodeValues, SaveAsWritesEveryNodesPrescribedHeadAndOpenAndSaveAsAgainKeepThem) {
    // A layer 4 wide and 1 high, heads measured from level 0: the left side held at 12,
    // the right side under an open head of 0.5 (only its nodes up to that level are
    // held), the top middle node at a pressure head of 0.5 (a head of 0.5 + 1), and a
    // flux on the bottom middle node (no head).
    Grid g = grid(fieldMaterial(elementPlaneSeepage, 1e-3), 4, 2, 0.0, 4.0, 0.0, 1.0);
    edgeWith(g.side(3), appendFieldConditionSet(0, seepageConfinedHead, 12.0));
    edgeWith(g.side(1), appendFieldConditionSet(0, seepageOpenHead, 0.5));
    FieldConditionSet* pressure = appendFieldConditionSet(0, seepageConfinedHead, 0.5);
    pressure->headInPressure = 1;
    g.node(4, 4)->fieldSetA = pressure;
    g.node(4, 0)->fieldSetA = appendFieldConditionSet(0, seepageFlux, 1e-4);
    auto expected = [](const Node* n) {
        double x = n->coordinates[0], y = n->coordinates[1];
        if (x == 0.0) return NodeHead{1, 12.0};
        if (x == 4.0) return y <= 0.5 ? NodeHead{1, 0.5} : NodeHead{0, 0.0};
        if (x == 2.0 && y == 1.0) return NodeHead{1, 1.5};
        return NodeHead{0, 0.0};
    };
    openSavedModelInView();
    const std::string copy = folder + "/copy.mtr", again = folder + "/again.mtr";
    chooseWithTypedPath("Save As...", copy);
    const std::string saved = bytesOf(copy);
    size_t length = 0;
    std::vector<NodeHead> rows = seepageRows(saved, &length);
    ASSERT_EQ(length, (size_t)modelTables.nodeCount * 10);
    int held = 0;
    for (int32_t i = 0; i < modelTables.nodeCount; ++i) {
        NodeHead want = expected(modelTables.nodeTable[i]);
        EXPECT_EQ(rows[(size_t)i].flag, want.flag) << i;
        EXPECT_EQ(rows[(size_t)i].head, want.head) << i;
        held += want.flag;
    }
    EXPECT_EQ(held, 3 + 2 + 1);

    chooseWithTypedPath("Open...", copy);
    ASSERT_EQ(std::strcmp(modelFileName, "copy.mtr"), 0);
    chooseWithTypedPath("Save As...", again);
    const std::string resaved = bytesOf(again);
    size_t againLength = 0;
    std::vector<NodeHead> againRows = seepageRows(resaved, &againLength);
    ASSERT_EQ(againLength, length);
    EXPECT_EQ(std::memcmp(saved.data() + slotOffset(saved, slotSeepageNodes),
                          resaved.data() + slotOffset(resaved, slotSeepageNodes), length),
              0);
    saveScreenshot(mainFrameWindow, "seepage-node-values-after-save-as");

    // The reopened model solves with those heads held.
    solveFromTheSolveMenu();
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    for (int32_t i = 0; i < modelTables.nodeCount; ++i)
        if (againRows[(size_t)i].flag) { EXPECT_NEAR(value(modelTables.nodeTable[i]), againRows[(size_t)i].head, 1e-12) << i; }

    // Without first-table sets the section is empty.
    emptyFieldConditionTable(0);
    const std::string bare = folder + "/bare.mtr";
    ASSERT_TRUE(saveModelToPath(bare.c_str()));
    EXPECT_EQ(slotOffset(bytesOf(bare), slotSeepageNodes), slotOffset(bytesOf(bare), slotAnalysisSettings));
}

}  // namespace
