// Stresses taken over from another model file's results: a plane-stress strip in pure
// bending, whose eight-node elements hold the exact field, solved and saved; then read
// into the same model, into a renumbered copy and into copies whose geometry differs.
#include <gtest/gtest.h>

#include "attributes/records/in_situ_from_stage.h"
#include "analysis/options/analysis_options.h"
#include "attributes/records/element_types.h"
#include "analysis/recovery/slip_bar_forces.h"
#include "attributes/records/in_situ_stress.h"
#include "model/model_file_reader.h"
#include "tests/analysis/slip_bar_models.h"
#include "tests/analysis/bent_strip.h"
#include "attributes/windows/attribute_windows.h"
#include "platform/dialog_items.h"
#include "platform/dialog_templates.h"
#include "tests/support/running_frame.h"
#include "tests/support/user_input.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>

namespace {

using namespace bent_strip;

class StressTakeover : public BentStripModel {
protected:

    // The tables in reverse order and each element's nodes turned by one corner.
    static void renumber() {
        ModelTables& t = modelTables;
        std::reverse(t.nodeTable, t.nodeTable + t.nodeCount);
        std::reverse(t.elementTable, t.elementTable + t.elementCount);
        for (int32_t i = 0; i < t.nodeCount; i++) t.nodeTable[i]->index = i;
        for (int32_t e = 0; e < t.elementCount; e++) {
            Element* element = t.elementTable[e];
            std::rotate(element->nodes, element->nodes + 2, element->nodes + element->nodeCount);
        }
    }
    static int32_t slotTotal() {
        int32_t total = 0;
        for (int32_t e = 0; e < modelTables.elementCount; e++) total += modelTables.elementTable[e]->nodeCount;
        return total;
    }
    // The imported values are the closed form at every node and element node.
    static void expectTheExactField() {
        const ImportedInSituStresses& r = inSituStress.importedInSituStresses;
        ASSERT_EQ(inSituStress.inSituStressesImported, 1);
        const double scale = k * L * L / E;
        for (int32_t i = 0; i < modelTables.nodeCount; i++) {
            const Node* n = modelTables.nodeTable[i];
            ASSERT_LT(n->firstDof + 1, r.displacementCount);
            EXPECT_NEAR(r.displacements[n->firstDof], uOf(n->coordinates), 1e-6 * scale) << "node " << i;
            EXPECT_NEAR(r.displacements[n->firstDof + 1], vOf(n->coordinates), 1e-6 * scale) << "node " << i;
        }
        const int32_t slots = slotTotal();
        ASSERT_GE(r.stressCount, 3 * slots);
        int32_t slot = 0;
        for (int32_t e = 0; e < modelTables.elementCount; e++) {
            const Element* element = modelTables.elementTable[e];
            for (int32_t j = 0; j < element->nodeCount; j++, slot++) {
                const double* c = element->nodes[j]->coordinates;
                EXPECT_NEAR(r.stresses[slot], sxxOf(c), 1e-6 * k) << "element " << e << " node " << j;
                EXPECT_NEAR(r.stresses[slots + slot], 0.0, 1e-6 * k) << "element " << e << " node " << j;
                EXPECT_NEAR(r.stresses[2 * slots + slot], 0.0, 1e-6 * k) << "element " << e << " node " << j;
            }
        }
    }
};

TEST_F(StressTakeover, FromTheSameModelTheBlocksComeAsStored) {
    ASSERT_NO_FATAL_FAILURE(solveBentStrip());
    const std::vector<double> displacements = component(resultNodalValues, 0);
    std::vector<double> stresses;
    for (int c = 0; c < 3; c++) {
        std::vector<double> values = component(resultStresses, c);
        stresses.insert(stresses.end(), values.begin(), values.end());
    }
    AnsweredMessageBoxes boxes;
    ASSERT_TRUE(importInSituStressesFromFile(path().c_str(), nullptr));
    EXPECT_TRUE(boxes.boxes().empty());
    const ImportedInSituStresses& r = inSituStress.importedInSituStresses;
    ASSERT_EQ(r.displacementCount, (int32_t)displacements.size());
    for (size_t i = 0; i < displacements.size(); i++) EXPECT_EQ(r.displacements[i], displacements[i]) << i;
    ASSERT_GE(r.stressCount, (int32_t)stresses.size());
    for (size_t i = 0; i < stresses.size(); i++) EXPECT_EQ(r.stresses[i], stresses[i]) << i;
    expectTheExactField();
}

TEST_F(StressTakeover, ARenumberedCopyTakesItsTwinsValuesInItsOwnNodeOrder) {
    ASSERT_NO_FATAL_FAILURE(solveBentStrip());
    renumber();
    AnsweredMessageBoxes boxes;
    ASSERT_TRUE(importInSituStressesFromFile(path().c_str(), nullptr));
    EXPECT_TRUE(boxes.boxes().empty());
    expectTheExactField();
}

// A renumbered copy of the strip's first half: the source holds more element nodes than
// the copy, whose element still takes its twin's stresses node by node.
TEST_F(StressTakeover, ACopyOfPartOfTheSourceTakesItsTwinsValues) {
    ASSERT_NO_FATAL_FAILURE(solveBentStrip());
    ModelTables& t = modelTables;
    const int32_t nodes = t.nodeCount, elements = t.elementCount;
    auto inFirstHalf = [](const Node* n) { return n->coordinates[0] <= 0.5 * L + 1e-9; };
    std::stable_partition(t.nodeTable, t.nodeTable + t.nodeCount, inFirstHalf);
    std::stable_partition(t.elementTable, t.elementTable + t.elementCount, [&](const Element* e) {
        return std::all_of(e->nodes, e->nodes + e->nodeCount, inFirstHalf);
    });
    t.nodeCount = (int32_t)(std::find_if_not(t.nodeTable, t.nodeTable + nodes, inFirstHalf) - t.nodeTable);
    t.elementCount = 1;
    ASSERT_EQ(t.nodeCount, 8);
    renumber();
    AnsweredMessageBoxes boxes;
    const bool imported = importInSituStressesFromFile(path().c_str(), nullptr);
    EXPECT_TRUE(boxes.boxes().empty());
    if (imported) expectTheExactField();
    EXPECT_EQ(inSituStress.importedInSituStresses.stressCount, 3 * 8);
    t.nodeCount = nodes;
    t.elementCount = elements;
    EXPECT_TRUE(imported);
}

// A bar pulled out of a held block of bricks by slip elements: its bond stresses 0.25 and 0.75 come
// over with the rest, as stored into the same model and by partner into a copy whose
// elements are numbered the other way.
TEST_F(StressTakeover, SlipElementsTakeTheirPartnersBondStresses) {
    SlipBarModel model;
    model.build(1, 0.0, true);
    SlipBarModel::addPull(model.bar[2]);
    saveModel();
    solve();
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    std::vector<const Element*> slips;
    for (int32_t e = 0; e < modelTables.elementCount; e++)
        if (isSlipBarElement(modelTables.elementTable[e])) slips.push_back(modelTables.elementTable[e]);
    ASSERT_EQ(slips.size(), 2u);
    double tau[2];
    SlipBarModel::elasticBondStresses(tau);
    for (bool renumbered : {false, true}) {
        SCOPED_TRACE(renumbered ? "renumbered copy" : "same model");
        // The elements alone reversed: the bar's nodes coincide with the block's, and
        // coincident nodes pair in table order.
        if (renumbered) std::reverse(modelTables.elementTable, modelTables.elementTable + modelTables.elementCount);
        AnsweredMessageBoxes boxes;
        EXPECT_TRUE(importInSituStressesFromFile(path().c_str(), nullptr));
        for (const RecordedBox& box : boxes.boxes()) ADD_FAILURE() << "unexpected box: " << box.text;
        const ImportedInSituStresses& r = inSituStress.importedInSituStresses;
        ASSERT_EQ(r.slipValueCount, 2);
        // In the current element order, each the value of the element it is.
        int32_t next = 0;
        for (int32_t e = 0; e < modelTables.elementCount; e++) {
            const Element* element = modelTables.elementTable[e];
            if (!isSlipBarElement(element)) continue;
            const double expected = tau[element == slips[0] ? 0 : 1];
            EXPECT_NEAR(r.slipValues[next++], expected, 1e-6 * tau[1]) << "element " << e;
        }
    }
}

// A plastic plane-strain solve keeps four stresses an element node (the fourth out of
// plane): a strip pulled by p at x = L, far below yield, has Sxx = p, Syy = Sxy = 0 and
// Szz = nu p, and the import takes all four, into the same model and a renumbered copy.
TEST_F(StressTakeover, APlasticPlaneStrainSourceComesOverWithItsFourStresses) {
    const double p = 2.0;
    useKind(elementPlaneStrain);
    analysisSettings.materialNonlinear = 1;
    initAnalysisOptionDefaults();
    analysisSettings.keepIntermediateResults = 0;
    analysisSettings.failureFactorAnalysis = 0;
    analysisSettings.safetyFactorAnalysis = 0;
    analysisSettings.loadIncrementCount = 2;
    setUniformLoadSteps(2);
    PropertySet* set = material(elementPlaneStrain, E, nu);
    set->materialModel = materialTresca;
    for (int s = 0; s < 2; ++s) {
        set->parameters.yieldStress[s] = 1e6;
        set->parameters.tensileStrength[s] = 1e20;
        set->parameters.hardening[s] = 0.0;
    }
    QuadraticMesh mesh = quadraticMesh(set, 0.0, L, 0.0, 1.0, 2, 1);
    BoundarySet* roller = support(1);
    for (Node* n : mesh.column(0)) n->boundarySet = roller;
    mesh.at(0, 1)->boundarySet = support(3);
    load(loadUniform, loadDirectionX, p, loadObjectCurves, {edge(mesh.column(4), 3)});
    saveModel();
    solve();
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    std::vector<std::vector<double>> stored;
    for (int c = 0; c < 4; c++) stored.push_back(component(resultStresses, c));
    for (const std::vector<double>& values : stored) ASSERT_EQ(values.size(), (size_t)slotTotal());
    const double expected[4] = {p, 0.0, 0.0, nu * p};
    for (bool renumbered : {false, true}) {
        SCOPED_TRACE(renumbered ? "renumbered copy" : "same model");
        if (renumbered) renumber();
        AnsweredMessageBoxes boxes;
        ASSERT_TRUE(importInSituStressesFromFile(path().c_str(), nullptr));
        for (const RecordedBox& box : boxes.boxes()) ADD_FAILURE() << "unexpected box: " << box.text;
        const ImportedInSituStresses& r = inSituStress.importedInSituStresses;
        const int32_t slots = slotTotal();
        ASSERT_EQ(r.stressCount, 4 * slots);
        for (int c = 0; c < 4; c++) {
            if (!renumbered) {
                for (int32_t slot = 0; slot < slots; slot++) EXPECT_EQ(r.stresses[c * slots + slot], stored[c][slot]) << c;
            }
            for (int32_t slot = 0; slot < slots; slot++)
                EXPECT_NEAR(r.stresses[c * slots + slot], expected[c], 1e-6 * p) << "component " << c << " slot " << slot;
        }
    }
    analysisSettings.materialNonlinear = 0;
}

TEST_F(StressTakeover, RefusedSourcesImportNothing) {
    ASSERT_NO_FATAL_FAILURE(solveBentStrip());
    renumber();
    struct Case {
        const char* name;
        double shift;         // moves the first node along x
        bool unsolved;
        const char* notice;
    } cases[] = {
        {"a node moved past the tolerance", 0.01, false, "Mismatching geometry"},
        {"a file without results", 0.0, true, "No displacement data."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clearImportedInSituStresses();
        modelTables.nodeTable[0]->coordinates[0] += c.shift;
        AnsweredMessageBoxes boxes;
        EXPECT_FALSE(importInSituStressesFromFile((c.unsolved ? unsolvedPath() : path()).c_str(), nullptr));
        ASSERT_EQ(boxes.boxes().size(), 1u);
        EXPECT_EQ(boxes.boxes()[0].text, c.notice);
        EXPECT_EQ(inSituStress.inSituStressesImported, 0);
        EXPECT_EQ(inSituStress.importedInSituStresses.stresses, nullptr);
        modelTables.nodeTable[0]->coordinates[0] -= c.shift;
    }
    // A shift within the tolerance still pairs.
    modelTables.nodeTable[0]->coordinates[0] += 1e-4;
    EXPECT_TRUE(importInSituStressesFromFile(path().c_str(), nullptr));
}

// Two bars meeting at coincident duplicate nodes (as at an interface): each duplicate of
// the other mesh pairs once, in order, and each bar finds its own twin; a twin of another
// element type is no partner.
TEST_F(StressTakeover, CoincidentDuplicatesPairOnceAndTypesMustAgree) {
    useKind(elementFrame2d);
    PropertySet* frame = material(elementFrame2d, E, nu);
    Node* a = node(0, 0);
    Node* b = node(1, 0);
    Node* c = node(1, 0);
    Node* d = node(2, 0);
    Element* bars[2] = {elementOf({a, b}, frame, 1), elementOf({c, d}, frame, 1)};
    setElementTable(bars, 2);

    // The other mesh lists the nodes in another order: d, b, a, c.
    ForeignMesh other;
    other.coordinates = {2, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0};
    other.elementStart = {0, 2, 4};
    other.elementNodes = {3, 0, 1, 2};   // bar c-d first, then a-b
    other.elementTypes = {elementFrame2d, elementFrame2d};
    other.elementDofsPerNode = {3, 3};
    MeshPartners partners;
    ASSERT_TRUE(pairWithForeignMesh(other, 1e-3, &partners));
    EXPECT_EQ(partners.nodes, (std::vector<int32_t>{2, 1, 3, 0}));
    EXPECT_EQ(partners.elements, (std::vector<int32_t>{1, 0}));
    EXPECT_FALSE(numbersLikeForeignMesh(other, 1e-3));

    other.elementTypes[1] = elementTruss2d;
    AnsweredMessageBoxes boxes;
    EXPECT_FALSE(pairWithForeignMesh(other, 1e-3, &partners));
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].text, "Mismatching geometry");
}

// As the user reaches it: the strip solved from the Solve menu, then Assign > "In-situ
// Stress", the radio "Stress imported from external model", the solved file typed into
// the Open dialog and O.K.
std::function<void(WindowRef)> dialogScript;
bool dialogShown = false;
void answerInSituDialog(WindowRef dialog, uint16_t number) {
    if (number != 547 || !dialogScript) return;
    dialogShown = true;
    std::function<void(WindowRef)> script = std::move(dialogScript);
    dialogScript = nullptr;
    pumpFor(20);
    script(dialog);
}

class StressTakeoverWindow : public InRunningFrame<StressTakeover> {
protected:
    void TearDown() override {
        setModalDialogObserver(nullptr);
        dialogScript = nullptr;
        InRunningFrame<StressTakeover>::TearDown();
    }
};

TEST_F(StressTakeoverWindow, TheRadioTakesOverTheChosenFilesResults) {
    buildBentStrip();
    ASSERT_NO_FATAL_FAILURE(openSavedModelInView());
    ASSERT_NO_FATAL_FAILURE(solveFromTheSolveMenu());
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    const std::string source = folder + "/source.mtr";
    std::filesystem::copy_file(path(), source, std::filesystem::copy_options::overwrite_existing);
    ASSERT_EQ(inSituStress.inSituStressesImported, 0);

    dialogShown = false;
    dialogScript = [source](WindowRef dialog) {
        FileDialogTyping typing(source);
        ASSERT_TRUE(clickDialogItem(dialog, 14));
        ASSERT_TRUE(pumpProgramUntil([] { return inSituStress.inSituStressesImported != 0; }, 20000));
        EXPECT_TRUE(typing.typed());
        ASSERT_TRUE(pumpProgramUntil([] { return getButtonCheckState(getDialogItem(inSituStressDialog(), 14)) != 0; }, 3000));
        saveScreenshot(dialog, "in-situ-imported-from-results");
        ASSERT_TRUE(pressDialogItem(dialog, itemOk));
    };
    setModalDialogObserver(answerInSituDialog);
    {
        AnsweredMessageBoxes boxes(answerOk);
        ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Assign", "In-situ Stress"));
        ASSERT_TRUE(pumpProgramUntil([] { return dialogShown && inSituStressDialog() == nullptr; }, 30000));
        for (const RecordedBox& box : boxes.boxes()) ADD_FAILURE() << "unexpected box: " << box.text;
    }
    setModalDialogObserver(nullptr);
    EXPECT_EQ(inSituStress.inSituStressField.method, importedStresses);
    expectTheExactField();
}

}  // namespace
