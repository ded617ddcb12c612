// A solved model keeps its load sets and combinations through the solve, the save that
// follows and a reopening: the reopened bar solves to P L / (E A) again. A model with
// data the writer cannot store yet is neither saved nor solved over its file. File >
// Update File Status takes the results another run stored in the file. A solid bar
// loaded on every target kind, with the other kinds of set beside, solves the same
// before a Save As and after an Open in either byte order.
#include "model/element_type_codes.h"
#include "tests/analysis/solved_model_fixture.h"
#include "tests/support/running_frame.h"

#include "analysis/elements/line_elements.h"
#include "analysis/elements/traveling_loads.h"
#include "attributes/records/local_axis_sets.h"
#include "model/model_file_layout.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "results/deformed_shape.h"
#include "analysis/solvers/solver_status.h"
#include "model/model_file_writer.h"
#include "platform/memory_blocks.h"
#include "platform/menus.h"
#include "results/result_menus.h"
#include "session/view_requests.h"
#include "shell/menu_table.h"

#include <cstring>
#include <fstream>
#include <iterator>

namespace {

class SavedLoads : public SolvedModel {
protected:
    // A bar of two anchors in a row along X, held at its start, loaded at its end by two
    // load sets of P1 and P2 with a combination of both.
    Node* buildBar() {
        useKind(elementPlaneStress);
        PropertySet* set = material(elementAnchor, E, 0.0);
        set->parameters.sectionArea[0] = A;
        Node *start = node(0, 0), *middle = node(L / 2, 0), *end = node(L, 0);
        for (Curve* curve : {edge({start, middle}), edge({middle, end})}) curve->lineElements[0]->propertySet = set;
        start->boundarySet = support(3);
        middle->boundarySet = end->boundarySet = support(2);
        load(loadNodalForce, loadDirectionX, P1, loadObjectNodes, {end});
        load(loadNodalForce, loadDirectionX, P2, loadObjectNodes, {end});
        addLoadCombination();
        return end;
    }
    static std::string bytesOf(const std::string& file) {
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    const double E = 2.0e5, A = 0.01, L = 3.0, P1 = 40.0, P2 = 20.0;
};

TEST_F(SavedLoads, ASolveASaveAndAReopeningKeepEverySet) {
    Node* end = buildBar();
    solve();
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    const double u = (P1 + P2) * L / (E * A);
    EXPECT_NEAR(nodeValues(resultNodalValues, end, 1)[0], u, 1e-12 * u);

    clearModelTables();
    clearLoadCombinations();
    ASSERT_TRUE(readModelFile(path().c_str()));
    ASSERT_EQ(attributeSetTables.loadSetCount, 2);
    ASSERT_EQ(attributeSetTables.loadCombinationCount, 1);
    EXPECT_EQ(attributeSetTables.loadSetTable[0]->values[0], P1);
    EXPECT_EQ(attributeSetTables.loadSetTable[1]->values[0], P2);
    ASSERT_EQ(attributeSetTables.loadSetTable[1]->objectCount, 1);
    Node* reopenedEnd = static_cast<Node*>(attributeSetTables.loadSetTable[1]->objects[0]);
    EXPECT_EQ(reopenedEnd->coordinates[0], L);

    modelFileState.modelModifiedFlag = 1;
    solve();
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    EXPECT_NEAR(nodeValues(resultNodalValues, reopenedEnd, 1)[0], u, 1e-12 * u);
}

TEST_F(SavedLoads, DataTheWriterCannotStoreKeepsTheFileAsItWas) {
    buildBar();
    saveModel();
    const std::string before = bytesOf(path());
    // The editor's drawing of a freeform section has no place in the file yet.
    PropertySet* set = attributeSetTables.propertySetTable[0];
    const int16_t keptMode = set->sectionMode;
    char drawing = 0;
    set->sectionMode = 2;
    set->freeformGeometry = &drawing;
    modelFileState.modelModifiedFlag = 1;
    const std::string message =
        "The model holds freeform sections, which this version of the program cannot save yet. The model file is left as "
        "it was.";
    {
        AnsweredMessageBoxes boxes;
        EXPECT_FALSE(saveModelToPath(path().c_str()));
        ASSERT_EQ(boxes.boxes().size(), 1u);
        EXPECT_EQ(boxes.boxes()[0].text, message);
    }
    EXPECT_EQ(modelFileState.modelModifiedFlag, 1);
    EXPECT_EQ(bytesOf(path()), before);
    // The solve command saves first: it stops there and the file stays.
    AnsweredMessageBoxes boxes;
    runSolveCommand();
    EXPECT_NE(analysisSetup.solutionState, statusSolved);
    EXPECT_EQ(bytesOf(path()), before);
    EXPECT_EQ(modelFileState.modelModifiedFlag, 1);
    set->freeformGeometry = nullptr;
    set->sectionMode = keptMode;
}

class ResultsOfAnotherRun : public InRunningFrame<SavedLoads> {
protected:
    static void writeFile(const std::string& file, const std::string& bytes) {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out << bytes;
    }
    static bool isGreyed(int32_t state) { return state >= 0 && (state & menuEntryGrayed); }
    static int32_t updateItemState() {
        if (!openMenuByClick(mainFrameWindow, "File")) return -1;
        int32_t state = menuItemState(mainFrameWindow, "File", "Update File Status");
        closeMenusWithEscape();
        return state;
    }
    static void updateFileStatusByMenu() {
        ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "File", "Update File Status"));
        pumpProgramFor(100);
    }
    void openByMenu(bool (*opened)()) {
        FileDialogTyping typing(path());
        ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "File", "Open..."));
        pumpProgramUntil(opened, 20000);
        ASSERT_TRUE(typing.typed());
    }
    static int32_t indexAt(double x) {
        for (int32_t i = 0; i < modelTables.nodeCount; ++i)
            if (modelTables.nodeTable[i]->coordinates[0] == x) return i;
        return -1;
    }
};

// The session read the file before another run solved it: Update File Status takes the
// stored results (the bar's end moves by (P1 + P2) L / (E A)), and takes them away
// again when the file holds none. An edited model takes none.
TEST_F(ResultsOfAnotherRun, UpdateFileStatusTakesTheResultsStoredInTheFile) {
    buildBar();
    saveModel();
    const std::string unsolved = bytesOf(path());
    solve();
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    const std::string solved = bytesOf(path());
    ASSERT_GT(solved.size(), unsolved.size());
    writeFile(path(), unsolved);
    EXPECT_TRUE(isGreyed(updateItemState()));

    openByMenu([] { return currentViewWindow != nullptr; });
    ASSERT_NE(currentViewWindow, nullptr);
    EXPECT_FALSE(isSolutionAvailable());
    EXPECT_FALSE(isGreyed(updateItemState()));

    writeFile(path(), solved);
    updateFileStatusByMenu();
    ASSERT_TRUE(isSolutionAvailable());
    // Two DOFs a node, in node order, as the run numbered them.
    const std::vector<double> values = component(resultNodalValues, 0);
    ASSERT_EQ(values.size(), 2u * modelTables.nodeCount);
    int32_t end = indexAt(L);
    ASSERT_GE(end, 0);
    const double u = (P1 + P2) * L / (E * A);
    EXPECT_NEAR(values[2 * end], u, 1e-12 * u);
    // The model read unsolved held no analysis elements: the views find the end's value
    // through its DOF numbers, which the taken results must bring.
    const Node* endNode = modelTables.nodeTable[end];
    EXPECT_NEAR(nodeValues(resultNodalValues, endNode, 1)[0], u, 1e-12 * u);
    ASSERT_TRUE(computeNodalDisplacements(6000));
    double moved[3];
    getNodeDisplacement(end, moved);
    EXPECT_NEAR(moved[0], u, 1e-12 * u);
    ASSERT_NE(openMenuByClick(mainFrameWindow, "File"), nullptr);
    saveScreenshot(mainFrameWindow, "update-file-status");
    closeMenusWithEscape();

    writeFile(path(), unsolved);
    updateFileStatusByMenu();
    EXPECT_FALSE(isSolutionAvailable());

    writeFile(path(), solved);
    modelFileState.modelModifiedFlag = 1;
    MessageBoxClick ok("OK");
    updateFileStatusByMenu();
    pumpProgramUntil([] { return false; }, 300);
    EXPECT_EQ(ok.text(), "The model has changed since it was saved: the results in its file are not this model's.");
    EXPECT_FALSE(isSolutionAvailable());
    modelFileState.modelModifiedFlag = 0;

    // The solved file opened from the menu shows the same displaced end.
    openByMenu([] { return isSolutionAvailable(); });
    ASSERT_TRUE(isSolutionAvailable());
    end = indexAt(L);
    ASSERT_GE(end, 0);
    ASSERT_TRUE(computeNodalDisplacements(6000));
    getNodeDisplacement(end, moved);
    EXPECT_NEAR(moved[0], u, 1e-12 * u);
}

std::string bytesOfFile(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A solid bar of two bricks along x, on rollers at x = 0, pulled along x at x = L by
// load sets on every target kind that carries a load to its end face: nodes, the face's
// surface mesh, the face element itself and the four edges of the face as curves. Each
// gives the face equal corner forces, so the bar is uniformly stretched: u = sigma x / E,
// v = -nu sigma y / E, w = -nu sigma z / E, sigma = P / A. Line elements carry theirs on
// a truss beside it. Sets on the other targets (the volume, its cells, a surface
// primitive) and sets of the other load forms (harmonic, transient, corner points) are
// in the model but out of the combination that is solved; so are a second local axis
// set, an orthotropic property set and a boundary set nothing carries.
class EveryLoadTargetBar : public InRunningFrame<SolvedModel> {
protected:
    void buildBar() {
        useKind(elementSolid);
        PropertySet* steel = material(elementSolid, E, nu);
        std::snprintf(steel->name, sizeof steel->name, "Steel");
        Node* at[3][4];
        for (int i = 0; i < 3; ++i) {
            const double x = i * L / 2;
            at[i][0] = node(x, 0, 0), at[i][1] = node(x, a, 0), at[i][2] = node(x, a, a), at[i][3] = node(x, 0, a);
        }
        std::vector<Element*> bricks;
        for (int i = 0; i < 2; ++i) {
            Node** s = at[i];
            Node** e = at[i + 1];
            // Brick order: the bottom face (z = 0) then the top, each from x, y = 0 round.
            bricks.push_back(elementOf({s[0], e[0], e[1], s[1], s[3], e[3], e[2], s[2]}, steel, 3));
        }
        VolumeMesh* volume = volumeWith(bricks);
        std::snprintf(volume->name, sizeof volume->name, "Bar");
        Node** end = at[2];
        SurfaceMesh* face = surfaceOf({elementOf({end[0], end[1], end[2], end[3]}, nullptr, 2)});
        std::snprintf(face->name, sizeof face->name, "End face");
        std::vector<Curve*> edges;
        for (int k = 0; k < 4; ++k) edges.push_back(edge({end[k], end[(k + 1) % 4]}));
        // Rollers at x = 0; one corner held, a second held across so the bar cannot turn.
        BoundarySet* roller = support(1);
        for (Node* n : at[0]) n->boundarySet = roller;
        at[0][0]->boundarySet = support(7);
        at[0][1]->boundarySet = support(5);
        BoundarySet* spare = support(6);
        spare->localDirections = 1;

        // Carried to the end: P = 4 (2 fn) + qs A + qe A + 4 qc a + 4 ql a.
        LoadSet* nodal = load(loadNodalForce, loadDirectionX, fn, loadObjectNodes, {end[0], end[1], end[2], end[3]});
        std::snprintf(nodal->name, sizeof nodal->name, "Nodes");
        load(loadUniform, loadDirectionX, qs, loadObjectSurfaces, {face});
        load(loadUniform, loadDirectionX, qe, loadObjectSurfaceElements, {face->elements[0]});
        load(loadUniform, loadDirectionX, qc, loadObjectCurves, {edges[0], edges[1], edges[2], edges[3]});
        // Beside it a truss of two members, held at x = 0 and along its line, under ql
        // along both members: u = ql (L x - x^2 / 2) / (E Ab).
        PropertySet* rod = material(elementTruss3d, E, nu);
        std::snprintf(rod->name, sizeof rod->name, "Rod");
        for (int s = 0; s < 2; ++s) rod->parameters.sectionArea[s] = Ab;
        Curve* truss = edge({node(0, trussY, 0), node(L / 2, trussY, 0), node(L, trussY, 0)});
        BoundarySet* guide = support(6);
        for (int k = 0; k < truss->lineElementCount; ++k) truss->lineElements[k]->propertySet = rod;
        for (int k = 0; k < truss->nodeCount; ++k) truss->nodes[k]->boundarySet = k ? guide : support(7);
        load(loadUniform, loadDirectionX, ql, loadObjectLineElements, {truss->lineElements[0], truss->lineElements[1]});
        carried = attributeSetTables.loadSetCount;

        // Out of the solved combination.
        load(loadBodyForce, loadDirectionY, -7.5, loadObjectVolumes, {volume});
        load(loadThermal, loadNoDirection, 30, loadObjectVolumeElements, {bricks[1]});
        SurfacePrimitive* ball = createSurfacePrimitiveRecord();
        ball->kind = 82;
        ModelPoint* centre = createModelPointRecord();
        centre->coordinates[0] = L, centre->coordinates[1] = centre->coordinates[2] = a / 2;
        ensurePointTableCapacity(modelTables.pointCount);
        centre->index = modelTables.pointCount;
        modelTables.pointTable[modelTables.pointCount++] = centre;
        ball->firstPoint = ball->secondPoint = centre;
        ball->radius1 = 2.5, ball->radius2 = 0.75;
        appendSurfacePrimitive(ball);
        load(loadUniform, loadNormalToSurface, 4, loadObjectEntities, {ball});
        LoadSet* corners = load(loadBilinear, loadDirectionX, 0, loadObjectSurfaces, {face});
        allocateCornerPoints(corners);
        corners->cornerPoints->defined[1] = corners->cornerPoints->defined[3] = 1;
        corners->cornerPoints->points[1][2] = -4;
        corners->cornerPoints->points[3][0] = 2.25;
        LoadSet* shaker = load(loadPointForce, loadDirectionY, 11, loadObjectNodes, {end[2]});
        shaker->dynamicState = loadHarmonic;
        shaker->harmonicStart = 0.5, shaker->harmonicEnd = 20, shaker->harmonicDelay = 0.125;
        shaker->harmonicFrequency = 3;
        for (int k = 0; k < 4; k++) shaker->harmonicAmplitudes[k] = 10 * k + 1;
        LoadSet* history = load(loadNodalForce, loadDirectionZ, 0, loadObjectNodes, {end[1]});
        history->dynamicState = loadTransient;
        allocateStepTable(history);
        LoadStepTable* table = history->stepTable;
        table->times = reallocateArray(table->times, 3);
        table->rows = static_cast<double(*)[4]>(reallocateBlock(table->rows, 3, 32));
        table->stepCount = 3;
        for (int r = 0; r < 3; r++) {
            table->times[r] = 0.5 * r;
            for (int k = 0; k < 4; k++) table->rows[r][k] = r * 10 + k;
        }
        loadCurrentStepValues(history);

        LoadCombination* solved = addLoadCombination();
        std::snprintf(solved->name, sizeof solved->name, "Pull");
        for (int k = 0; k < solved->columnCount; ++k) {
            solved->loadSetUsed[k] = k < carried;
            solved->loadSetFactors[k] = k == 0 ? 2.0 : 1.0;
        }
        attributeSetTables.loadCombinationsOn = 1;

        LocalAxisSet* tilted = allocateLocalAxisSet();
        std::snprintf(tilted->name, sizeof tilted->name, "Tilted");
        tilted->kind = localAxisSurface, tilted->arrangement = localAxisRectangular;
        tilted->reversed = tilted->axisBDefined = 1;
        tilted->axisB[1][1] = 4;
        face->localAxisSet = tilted;
        LocalAxisSet* radial = allocateLocalAxisSet();
        radial->kind = localAxisVolume, radial->arrangement = localAxisRadial, radial->axisSelector = 1;
        radial->complete = radial->axisADefined = 1;
        radial->axisA[1][0] = 2.5;

        PropertySet* layered = createPropertySet(elementSolid, 1);
        std::snprintf(layered->name, sizeof layered->name, "Layered");
        layered->materialModel = 1;
        layered->choiceFlag = 0;
        layered->parameters.modulusX[0] = 1000, layered->parameters.modulusY[0] = 500;
        layered->parameters.poissonXY[0] = 0.25;
    }

    double P() const { return 4 * 2 * fn + (qs + qe) * a * a + 4 * qc * a; }

    // Every node against its closed form, 1e-9 of the largest end displacement; gives
    // the values.
    std::vector<double> expectClosedForm() const {
        const double sigma = P() / (a * a);
        const double scale = std::max(P() * L / (E * a * a), ql * L * L / (2 * E * Ab));
        std::vector<double> all;
        for (int32_t i = 0; i < modelTables.nodeCount; ++i) {
            const Node* n = modelTables.nodeTable[i];
            const double x = n->coordinates[0];
            const std::vector<double> d = nodeValues(resultNodalValues, n, 3);
            double expected[3] = {sigma * x / E, -nu * sigma * n->coordinates[1] / E, -nu * sigma * n->coordinates[2] / E};
            if (n->coordinates[1] == trussY) expected[0] = ql * (L * x - x * x / 2) / (E * Ab), expected[1] = expected[2] = 0;
            for (int k = 0; k < 3; ++k) {
                EXPECT_NEAR(d[k], expected[k], 1e-9 * scale) << "node " << i << " direction " << k;
                all.push_back(d[k]);
            }
        }
        return all;
    }

    static bool fileIsSwapped(const std::string& file) {
        const std::string bytes = bytesOfFile(file);
        int32_t version = 0;
        std::memcpy(&version, bytes.data() + 4, 4);
        return version != currentModelFileVersion;
    }

    const double E = 2.0e5, nu = 0.3, L = 3.0, a = 0.2;
    const double fn = 5.0, qs = 250.0, qe = 125.0, qc = 20.0, ql = 10.0, Ab = 0.01, trussY = -1.0;
    int16_t carried = 0;
};

// Solved, saved by File > Save As and reopened by File > Open in each byte order, the
// bar and the truss move as before and as their closed forms say; every set comes back.
// The program keeps the byte order of the file a model came from, and a solve leaves
// the model in this machine's order: the other order is that of a model read from such
// a file and changed, so its copy holds no results and the reopened model is solved anew.
TEST_F(EveryLoadTargetBar, SolvedBeforeSaveAsAndAfterOpenInEitherByteOrderMovesAsItsClosedForm) {
    for (bool otherOrder : {false, true}) {
        SCOPED_TRACE(otherOrder ? "other byte order" : "machine byte order");
        clearModelTables();
        clearLoadCombinations();
        clearAllLocalAxisSets();
        buildBar();
        modelFileState.modelFileByteSwap = false;
        analysisSetup.solutionState = 1;
        openSavedModelInView();
        solveFromTheSolveMenu();
        ASSERT_EQ(analysisSetup.solutionState, statusSolved);
        const std::vector<double> before = expectClosedForm();
        const double end = P() * L / (E * a * a);

        if (otherOrder) modelFileState.modelFileByteSwap = true, modelFileState.modelModifiedFlag = 1;
        const std::string name = otherOrder ? "bar-other-order.mtr" : "bar-machine-order.mtr";
        const std::string copy = folder + "/" + name;
        {
            FileDialogTyping typing(copy);
            ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "File", "Save As..."));
            pumpProgramUntil([] { return false; }, 300);
            ASSERT_TRUE(typing.typed());
            EXPECT_EQ(typing.dialogTitle(), "Save As");
        }
        EXPECT_EQ(fileIsSwapped(copy), otherOrder);

        clearModelTables();
        clearLoadCombinations();
        clearAllLocalAxisSets();
        {
            // Nothing is dropped or refused on the way: any box or notice is a fault.
            AnsweredMessageBoxes boxes;
            ReportRecorder reports;
            ASSERT_TRUE(openModelFileFromMenu(copy, name));
            for (const RecordedBox& box : boxes.boxes()) ADD_FAILURE() << "unexpected box: " << box.text;
            for (const std::string& notice : reports.notices()) ADD_FAILURE() << "unexpected notice: " << notice;
        }
        EXPECT_EQ(modelFileState.modelFileByteSwap, otherOrder);
        ASSERT_EQ(attributeSetTables.loadSetCount, 11);
        ASSERT_EQ(attributeSetTables.loadCombinationCount, 1);
        for (int k = 0; k < attributeSetTables.loadSetCount; ++k) {
            EXPECT_EQ(attributeSetTables.loadCombinations[0]->loadSetUsed[k], k < carried) << k;
            EXPECT_EQ(attributeSetTables.loadCombinations[0]->loadSetFactors[k], k == 0 ? 2.0 : 1.0) << k;
        }
        EXPECT_EQ(attributeSetTables.localAxisSetCount, 2);
        EXPECT_EQ(attributeSetTables.propertySetCount, 3);
        EXPECT_EQ(modelTables.surfacePrimitiveCount, 1);
        if (!otherOrder) {
            ASSERT_TRUE(isSolutionAvailable());
            EXPECT_EQ(expectClosedForm(), before);
        } else {
            EXPECT_FALSE(isSolutionAvailable());
        }
        analysisSetup.solutionState = 1;
        modelFileState.modelModifiedFlag = 1;
        solveFromTheSolveMenu();
        ASSERT_EQ(analysisSetup.solutionState, statusSolved);
        const std::vector<double> after = expectClosedForm();
        ASSERT_EQ(after.size(), before.size());
        for (size_t k = 0; k < after.size(); ++k) EXPECT_NEAR(after[k], before[k], 1e-12 * end) << k;
        fitViewToModel();
        pumpFor(50);
        saveScreenshot(mainFrameWindow, otherOrder ? "every-load-target-bar-other-order" : "every-load-target-bar");
    }
}

}  // namespace
