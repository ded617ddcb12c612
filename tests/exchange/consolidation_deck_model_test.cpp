// The 2-D consolidation deck taken from a staged model: two quadrilaterals and a triangle
// on two surfaces, the second stage leaving the triangle's surface out. The sets are
// numbered from 2 after the fixed interface, the triangle's record keeps a blank fourth
// slot, and in the second stage it comes back once, negated, as the removed element.
#include <gtest/gtest.h>

#include "exchange/consolidation_deck_model.h"
#include "exchange/outside_solvers.h"
#include "model/element_type_codes.h"
#include "model/stage_object_lists.h"
#include "model/stage_slots.h"
#include "model/stage_table.h"
#include "tests/analysis/field_models.h"
#include "tests/support/running_frame.h"

namespace {

// The solver kind and the staged flag are globals that outlive a test, so TearDown puts both back
// before the base class takes the model down; otherwise the next test would start with this one's
// solver and staging.
class PlaneConsolidationDeck : public InRunningFrame<FieldModel> {
protected:
    const char* edition() const override { return "6"; }
    void TearDown() override {
        outsideSolverKind = outsideSolverNone;
        analysisSettings.staged = 0;
        InRunningFrame<FieldModel>::TearDown();
    }
};

TEST_F(PlaneConsolidationDeck, AnElementTheStageLeavesOutComesBackNegated) {
    useKind(elementPlaneStrain);
    analysisSettings.modelClass = modelPlane;
    PropertySet* soil = material(elementPlaneStrain, 1.0, 0.3);
    soil->materialModel = 1;
    soil->itemCount = 8;
    // Eight distinct values, 10 to 80, let the check further down show both their order and where
    // the deck breaks them into lines: six on the first, two on the second.
    for (int k = 0; k < 8; ++k) soil->parameters.rawValues[k] = 10.0 * (k + 1);
    std::vector<Node*> n;
    // The order matters: the deck numbers nodes from 1 in this order, so the triangle on n[3],
    // n[4] and n[6] must come out as 4, 5, 7.
    const double at[7][2] = {{0, 0}, {1, 0}, {2, 0}, {0, 1}, {1, 1}, {2, 1}, {1, 2}};
    for (const auto& p : at) n.push_back(node(p[0], p[1]));
    Element* left = elementOf({n[0], n[1], n[4], n[3]}, soil, 2);
    Element* right = elementOf({n[1], n[2], n[5], n[4]}, soil, 2);
    Element* top = elementOf({n[3], n[4], n[6]}, soil, 2);
    SurfaceMesh* base = surfaceOf({left, right});
    SurfaceMesh* crest = surfaceOf({top});
    analysisSettings.staged = 1;
    for (int16_t k = 0; k < 2; ++k) {
        ASSERT_TRUE(createStage());
        Stage* s = stageTables.stageTable[k];
        const std::vector<SurfaceMesh*> held = k == 0 ? std::vector<SurfaceMesh*>{base, crest} : std::vector<SurfaceMesh*>{base};
        // Room for the pointers is made before they are stored, and the stage is made current
        // before its activation is applied.
        ensureStageSurfaceMeshCapacity(s, (int32_t)held.size());
        for (size_t m = 0; m < held.size(); ++m) s->surfaceMeshes[m] = held[m];
        s->surfaceMeshCount = (int32_t)held.size();
        stageTables.currentStageIndex = k;
        stageTables.currentStage = s;
        applyStageActivation(0);
    }
    // The loop leaves the second stage current. Going back to the first gives the later check an
    // index that changes if the conversion walks the stages without restoring it.
    stageTables.currentStageIndex = 0;
    stageTables.currentStage = stageTables.stageTable[0];
    outsideSolverKind = outsidePlaneConsolidation;
    ConsolidationDeckInput input;
    std::string refusal;
    ASSERT_TRUE(consolidationDeckOfModel(input, true, refusal)) << refusal;
    EXPECT_EQ(stageTables.currentStageIndex, 0) << "the shown stage is kept";
    ASSERT_EQ(input.materials.size(), 1u);
    EXPECT_EQ(input.materials[0].modelCode, "   1");
    EXPECT_EQ(input.materials[0].lines, (std::vector<std::vector<double>>{{10, 20, 30, 40, 50, 60}, {70, 80}}));
    ASSERT_EQ(input.nodes.size(), 7u);
    EXPECT_EQ(input.nodes[6], (std::vector<double>{1, 2}));
    ASSERT_EQ(input.stages.size(), 2u);
    const std::vector<ConsolidationElementRecord>& first = input.stages[0].elements;
    ASSERT_EQ(first.size(), 3u);
    EXPECT_EQ(first[2].number, 3);
    EXPECT_EQ(std::vector<int32_t>(first[2].slots, first[2].slots + 4), (std::vector<int32_t>{4, 5, 7, 0}));
    EXPECT_EQ(first[2].property, 2);
    const ConsolidationStage& second = input.stages[1];
    // A later stage lists only what changes: the two quadrilaterals stay active and are not
    // repeated, so the triangle's record is the only one.
    ASSERT_EQ(second.elements.size(), 1u);
    EXPECT_EQ(second.elements[0].number, -3);
    EXPECT_EQ(std::vector<int32_t>(second.elements[0].slots, second.elements[0].slots + 4),
              (std::vector<int32_t>{4, 5, 7, 0}));
    EXPECT_EQ(second.elements[0].property, 2);
    EXPECT_EQ(second.elementChange, 1);
    const std::string deck = formatConsolidationDeck(input);
    // The input holds one material, yet the deck has two: the formatter puts the interface record
    // first as number 1, and the soil follows as number 2 with E marking the last record.
    EXPECT_NE(deck.find("\n    4    1 1000000.0 1000000.0    1000.0       1.0   10000.0       0.0\nE   1    2"),
              std::string::npos)
        << deck;
    // The zero in the fourth slot is written as five blanks, which is why the gap between 7 and
    // property 2 is so wide.
    EXPECT_NE(deck.find("\nE       -3    4    5    7         2          0.000"), std::string::npos) << deck;
}

}  // namespace
