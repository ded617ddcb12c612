// The result items a run offers in the edition the program was started as: a plane-strain
// block solved from the Solve menu of the pre- and post-processor edition; the contour
// list the views then use holds the edition's own items, in its menu order.
#include <gtest/gtest.h>

#include "tests/analysis/solved_model_fixture.h"
#include "tests/support/running_frame.h"
#include "tests/support/user_input.h"

#include "analysis/drivers/analysis_control.h"
#include "analysis/drivers/analysis_element_list.h"
#include "platform/product_variants.h"
#include "results/result_items.h"
#include "shell/menu_ids.h"
#include "shell/menu_table.h"

#include <string>
#include <vector>

namespace {

template <ProductVariant variant>
class EditionRun : public InRunningFrame<SolvedModel> {
protected:
    const char* edition() const override { return "6"; }
    void SetUp() override {
        InRunningFrame<SolvedModel>::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        ASSERT_EQ(productVariant, variant);
    }
    // A block 2 x 1 of four 8-node elements held on its left side, pulled on its right.
    void solveFromMenu() {
        // These editions take the analysis kind from the outside solvers' setup: chosen
        // as the standard edition would.
        productVariant = variantStandard;
        useKind(elementPlaneStrain);
        productVariant = variant;
        for (int16_t option : {outputDisplacement, outputNormalStress, outputNormalStrain})
            modelFileState.analysisOptionFlags[option] = 1;
        QuadraticMesh block = quadraticMesh(material(elementPlaneStrain, 1000.0, 0.3), 0.0, 2.0, 0.0, 1.0, 2, 1);
        BoundarySet* held = support(3);
        for (Node* n : block.column(0)) n->boundarySet = held;
        std::vector<void*> side;
        for (Node* n : block.column(4)) side.push_back(n);
        load(loadNodalForce, loadDirectionX, 1.0, loadObjectNodes, side);
        openSavedModelInView();
        if (HasFatalFailure()) return;
        AnsweredMessageBoxes boxes(answerOk);
        ASSERT_TRUE(chooseMenuEntry(menuHandleById(menuSolve), 14 - 1));
        for (int turn = 0; turn < 20 && analysisSetup.solutionState != statusSolved; ++turn) pumpOneMessage();
        ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    }
    static std::vector<std::string> contourItems() {
        std::vector<std::string> names;
        if (!fillContourItemCatalogue()) return names;
        for (int16_t i = 1; i <= resultItemCatalogue.resultItemCount; ++i) names.push_back(resultItemAt(i)->name);
        return names;
    }
};

using ProcessingEditionRun = EditionRun<variantPreAndPostProcessing>;

TEST_F(ProcessingEditionRun, APlaneStrainRunOffersItsStressesStrainsAndDisplacements) {
    REQUIRE_WINDOW_SYSTEM();
    solveFromMenu();
    if (HasFatalFailure()) return;
    saveScreenshot(mainFrameWindow, "processing-edition-run");
    // The standard list of this run adds the principal and equivalent stresses the run
    // stored; the edition's list leaves them out.
    EXPECT_EQ(contourItems(), (std::vector<std::string>{"Normal Stress X", "Normal Stress Y", "Shear Stress XY",
                                                        "Normal Strain X", "Normal Strain Y", "Shear Strain XY",
                                                        "Displacement X", "Displacement Y", "Displacement Norm"}));
}

}  // namespace
