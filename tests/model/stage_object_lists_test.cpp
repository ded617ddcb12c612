/*
 * Exercises how objects enter and leave the per-stage lists of curves, surface meshes and volume
 * meshes, and how a stage and a view mode decide what is shown. The fixtures build one small model
 * in which neighbours share a curve or a surface mesh, fill stage lists directly, mark objects as
 * selected and then call the stage functions. Results are compared as text, so the order of
 * entries counts as well as their presence. The functions under test read shared globals such as
 * the pick state, the stage tables and the view mode, so these must be set before the call. The
 * view-mode cases work out the expected picture separately with set arithmetic over the same
 * lists.
 */
#include "model/element_type_codes.h"
#include "tests/model/model_fixture.h"

#include "graphics/views/views.h"
#include "graphics/views/display_filters.h"
#include "model/stage_object_lists.h"
#include "model/stage_view_marks.h"
#include "session/selection_state.h"
#include "session/tool_state.h"
#include "tests/support/test_support.h"

#include <string>
#include <vector>

namespace {

// A staged model: volume V1 bounded by S1 and S2, volume V2 bounded by S2 and S3, a free
// surface S4; S1 bounded by C1 and C2, S2 by C2 and C3, S3 by C4, S4 by C5; C6 is free.
class StageLists : public EmptyModel {
protected:
    // Indexed from 1 so that c[1] is C1 and s[4] is S4; slot 0 stays null and must not be used.
    Curve* c[7] = {};
    SurfaceMesh* s[5] = {};
    VolumeMesh* v[3] = {};

    // Builds bottom up: curves must exist before the surface meshes that point to them, and those
    // before the volume meshes. Later tests rely on this order in the model tables too.
    void SetUp() override {
        EmptyModel::SetUp();
        analysisSettings.staged = 1;
        for (int i = 1; i <= 6; i++) {
            c[i] = createCurveRecord();
            snprintf(c[i]->name, sizeof c[i]->name, "C%d", i);
            appendCurve(c[i]);
        }
        // C2 is shared by S1 and S2, and S2 by V1 and V2. These two overlaps drive the cases where
        // an object must stay because another parent still needs it.
        s[1] = surface({c[1], c[2]});
        s[2] = surface({c[2], c[3]});
        s[3] = surface({c[4]});
        s[4] = surface({c[5]});
        v[1] = volume({s[1], s[2]});
        v[2] = volume({s[2], s[3]});
        for (int i = 1; i <= 4; i++) snprintf(s[i]->name, sizeof s[i]->name, "S%d", i);
        for (int i = 1; i <= 2; i++) snprintf(v[i]->name, sizeof v[i]->name, "V%d", i);
        // The cases set the follows-parent flags they need.
        for (int i = 1; i <= 6; i++) c[i]->followsParent = 0;
        for (int i = 1; i <= 4; i++) s[i]->followsParent = 0;
        // The kind tells the selection functions which objects to look at: in these tests 1 goes
        // with selected curves, 2 with surface meshes and 3 with volume meshes.
        pickState.highlightKind = 1;
    }

    // The mesh gets its own pointer array, but the curves in it are shared with other meshes. The
    // name is left for the caller to set, and lists() prints it.
    static SurfaceMesh* surface(std::initializer_list<Curve*> curves) {
        SurfaceMesh* m = createSurfaceMeshRecord();
        m->curveCount = (int16_t)curves.size();
        m->curves = allocateArray<Curve*>(m->curveCount);
        int i = 0;
        for (Curve* curve : curves) m->curves[i++] = curve;
        appendSurfaceMesh(m);
        return m;
    }
    // With the default of -1 the volume mesh has no elements. A type of zero or more gives it one
    // four-node element whose property set carries that type, which is how the interface test
    // makes its special volumes.
    static VolumeMesh* volume(std::initializer_list<SurfaceMesh*> surfaces, int16_t elementType = -1) {
        VolumeMesh* m = createVolumeMeshRecord();
        m->surfaceCount = (int16_t)surfaces.size();
        m->surfaces = allocateArray<SurfaceMesh*>(m->surfaceCount);
        int i = 0;
        for (SurfaceMesh* surface : surfaces) m->surfaces[i++] = surface;
        if (elementType >= 0) {
            Element* e = element({node(0, 0, 0), node(1, 0, 0), node(0, 1, 0), node(0, 0, 1)},
                                 propertySet(elementType), 3);
            m->elementCount = 1;
            m->elements = allocateArray<Element*>(1);
            m->elements[0] = e;
        }
        appendVolumeMesh(m);
        return m;
    }

    // Creates n stages and empties their lists.
    void createEmptyStages(int n) {
        // Expects a model without stages, because the second loop clears entries 0 to n-1 of the
        // table. Zeroing the counts drops whatever a new stage starts with but leaves its arrays
        // in place.
        for (int i = 0; i < n; i++) ASSERT_TRUE(createStage());
        for (int i = 0; i < n; i++) {
            Stage* stage = stageTables.stageTable[i];
            stage->curveCount = stage->surfaceMeshCount = stage->volumeMeshCount = 0;
        }
    }
    // Replaces the three lists with exactly the given objects, in the given order. Nothing is
    // completed or checked, so a test can hold a surface mesh without its curves. Capacity is
    // ensured before the writes, since the loops store without a bound check.
    static void hold(Stage* stage, std::initializer_list<Curve*> curves, std::initializer_list<SurfaceMesh*> surfaces,
                     std::initializer_list<VolumeMesh*> volumes) {
        stage->curveCount = stage->surfaceMeshCount = stage->volumeMeshCount = 0;
        ensureStageCurveCapacity(stage, (int32_t)curves.size());
        ensureStageSurfaceMeshCapacity(stage, (int32_t)surfaces.size());
        ensureStageVolumeMeshCapacity(stage, (int32_t)volumes.size());
        for (Curve* x : curves) stage->curves[stage->curveCount++] = x;
        for (SurfaceMesh* x : surfaces) stage->surfaceMeshes[stage->surfaceMeshCount++] = x;
        for (VolumeMesh* x : volumes) stage->volumeMeshes[stage->volumeMeshCount++] = x;
    }
    // "C1 C2 | S1 | V1": the live lists of a stage by name.
    static std::string lists(const Stage* stage) {
        // Curves carry a trailing space, the other names a leading one. An empty stage therefore
        // reads "| |", and one with C5 and S4 reads "C5 | S4 |"; expected strings must follow this
        // spacing.
        std::string text;
        for (int i = 0; i < stage->curveCount; i++) text += std::string(stage->curves[i]->name) + " ";
        text += "|";
        for (int i = 0; i < stage->surfaceMeshCount; i++) text += std::string(" ") + stage->surfaceMeshes[i]->name;
        text += " |";
        for (int i = 0; i < stage->volumeMeshCount; i++) text += std::string(" ") + stage->volumeMeshes[i]->name;
        return text;
    }
};

// V1 brings S1 with C1 and C2, then S2 with C2 and C3. C2 is reached twice but must be listed
// once.
TEST_F(StageLists, IncludingAVolumeMeshBringsItsSurfaceMeshesAndTheirCurves) {
    createEmptyStages(1);
    Stage* stage = stageTables.stageTable[0];
    v[1]->selected = 1;
    pickState.highlightKind = 3;
    // Cleared first so that the 1 expected below can come from the call alone.
    selectionState.undoAvailable = 0;
    includeSelectedObjects(stage, true);
    EXPECT_EQ(lists(stage), "C1 C2 C3 | S1 S2 | V1");
    EXPECT_EQ(v[1]->selected, 0);
    EXPECT_EQ(selectionState.undoAvailable, 1);
    EXPECT_EQ(toolState[wordLastAction], objectsIncludedAction);
}

// The second inclusion selects C4 as well as C6. C4 is already there through S3, so the list must
// grow by C6 alone.
TEST_F(StageLists, IncludingSurfaceMeshesBringsTheirCurvesAndCurvesComeAlone) {
    createEmptyStages(1);
    Stage* stage = stageTables.stageTable[0];
    s[3]->selected = s[4]->selected = 1;
    pickState.highlightKind = 2;
    includeSelectedObjects(stage, true);
    EXPECT_EQ(lists(stage), "C4 C5 | S3 S4 |");
    c[6]->selected = c[4]->selected = 1;
    pickState.highlightKind = 1;
    includeSelectedObjects(stage, true);
    EXPECT_EQ(lists(stage), "C4 C5 C6 | S3 S4 |");
}

// Exclusion refusals: the protected objects stay with a notice, the others go.
TEST_F(StageLists, ExclusionRefusesProtectedObjectsAndTakesTheRest) {
    struct Case {
        const char* name;
        int kind;
        std::vector<int> selected;      // curves (kind 1) or surface meshes (kind 2)
        const char* notice;             // null: none
        const char* after;
    } cases[] = {
        {"curve of an included surface mesh", 1, {1, 6}, "Curve(s) in a included surface mesh could not be excluded.",
         "C1 C2 C3 C4 C5 | S1 S2 S3 S4 | V1"},
        {"free curves", 1, {6}, nullptr, "C1 C2 C3 C4 C5 | S1 S2 S3 S4 | V1"},
        {"surface mesh of an included volume", 2, {1, 4}, "Surface mesh(s) in a included volume mesh could not be excluded.",
         "C1 C2 C3 C4 C5 C6 | S1 S2 S3 | V1"},
    };
    // In the third case S4 leaves but C5 stays, because the fixture cleared the follows-parent
    // flag of C5. S1 is refused since V1 is held, while S3 was not selected.
    createEmptyStages(1);
    Stage* stage = stageTables.stageTable[0];
    for (const Case& k : cases) {
        // Lists and selection are reset on each pass, so no case depends on what the one before it
        // removed or left selected.
        hold(stage, {c[1], c[2], c[3], c[4], c[5], c[6]}, {s[1], s[2], s[3], s[4]}, {v[1]});
        for (int i = 1; i <= 6; i++) c[i]->selected = 0;
        for (int i = 1; i <= 4; i++) s[i]->selected = 0;
        for (int i : k.selected) (k.kind == 1 ? c[i]->selected : s[i]->selected) = 1;
        pickState.highlightKind = (int16_t)k.kind;
        // Declared inside the loop so that the count below covers this pass alone.
        AnsweredMessageBoxes boxes;
        excludeSelectedObjects(stage, true);
        EXPECT_EQ(lists(stage), k.after) << k.name;
        // An assertion that ends the test, because the next check reads box 0 and needs it to
        // exist.
        ASSERT_EQ(boxes.boxes().size(), k.notice ? 1u : 0u) << k.name;
        if (k.notice) {
            EXPECT_EQ(boxes.boxes()[0].text, k.notice) << k.name;
        }
        EXPECT_EQ(toolState[wordLastAction], objectsExcludedAction);
    }
}

TEST_F(StageLists, ExcludingAVolumeMeshTakesTheSurfaceMeshesThatFollowIt) {
    // S1 follows its volume, S2 is shared with V2 which stays, S3's flag is clear.
    for (SurfaceMesh* m : {s[1], s[2]}) m->followsParent = 1;
    // C1 bounds S1 alone and goes with it. C2 stays: its flag is clear, and S2, which it also
    // bounds, remains in the stage through V2.
    c[1]->followsParent = 1;
    createEmptyStages(1);
    Stage* stage = stageTables.stageTable[0];
    hold(stage, {c[1], c[2], c[3], c[4]}, {s[1], s[2], s[3]}, {v[1], v[2]});
    v[1]->selected = 1;
    pickState.highlightKind = 3;
    AnsweredMessageBoxes boxes;
    excludeSelectedObjects(stage, true);
    EXPECT_TRUE(boxes.boxes().empty());
    EXPECT_EQ(lists(stage), "C2 C3 C4 | S2 S3 | V2");
}

// Checks that an interface volume enters without being selected once the volumes beside it are
// held, and leaves when one of them goes. The link is found through shared surface meshes.
TEST_F(StageLists, InterfaceVolumesFollowTheirHostOrBothNeighbours) {
    // I lies on V1 (shares S1); J lies between V1 and V2 (shares S1 and S3).
    VolumeMesh* i = volume({s[1]}, elementSurfaceInterface3d);
    VolumeMesh* j = volume({s[1], s[3]}, elementVolumeInterface);
    snprintf(i->name, sizeof i->name, "I");
    snprintf(j->name, sizeof j->name, "J");
    createEmptyStages(1);
    Stage* stage = stageTables.stageTable[0];
    pickState.highlightKind = 3;
    v[1]->selected = 1;
    includeSelectedObjects(stage, true);
    EXPECT_TRUE(stageHoldsVolumeMesh(stage, v[1]));
    EXPECT_TRUE(stageHoldsVolumeMesh(stage, i)) << "the host came in";
    EXPECT_FALSE(stageHoldsVolumeMesh(stage, j)) << "one neighbour only";
    // Inclusion cleared the mark of V1, so V2 is the one newly selected here. With V1 and V2 both
    // held, J has its two neighbours through S1 and S3.
    v[2]->selected = 1;
    includeSelectedObjects(stage, true);
    EXPECT_TRUE(stageHoldsVolumeMesh(stage, j)) << "both neighbours in";
    v[1]->selected = 1;
    excludeSelectedObjects(stage, true);
    EXPECT_FALSE(stageHoldsVolumeMesh(stage, i));
    EXPECT_FALSE(stageHoldsVolumeMesh(stage, j));
    EXPECT_TRUE(stageHoldsVolumeMesh(stage, v[2]));
}

// A swap exchanges the live lists with their backups, so the first call undoes and the second
// redoes. Comparing text also proves that the order survives.
TEST_F(StageLists, UndoAndRedoRestoreTheListsExactly) {
    createEmptyStages(2);
    hold(stageTables.stageTable[0], {c[6]}, {}, {});
    hold(stageTables.stageTable[1], {c[5], c[6]}, {s[4]}, {});
    // Both stages are recorded although the inclusion changes just the first: an undo must not
    // disturb the stage that was left alone.
    std::string before[2] = {lists(stageTables.stageTable[0]), lists(stageTables.stageTable[1])};
    s[1]->selected = 1;
    pickState.highlightKind = 2;
    // New entries go behind existing ones, hence C6 before C1 and C2 in the text expected below.
    includeSelectedObjects(stageTables.stageTable[0], true);
    std::string after = lists(stageTables.stageTable[0]);
    EXPECT_EQ(after, "C6 C1 C2 | S1 |");
    swapStageListBackups();
    EXPECT_EQ(lists(stageTables.stageTable[0]), before[0]);
    EXPECT_EQ(lists(stageTables.stageTable[1]), before[1]);
    swapStageListBackups();
    EXPECT_EQ(lists(stageTables.stageTable[0]), after);

    // Exclusion parks entries behind the live part, so it undoes as well.
    c[6]->selected = 1;
    pickState.highlightKind = 1;
    excludeSelectedObjects(stageTables.stageTable[1], true);
    EXPECT_EQ(lists(stageTables.stageTable[1]), "C5 | S4 |");
    swapStageListBackups();
    EXPECT_EQ(lists(stageTables.stageTable[1]), before[1]);
    swapStageListBackups();
    EXPECT_EQ(lists(stageTables.stageTable[1]), "C5 | S4 |");
}

TEST_F(StageLists, NewCurvesJoinTheCurrentStageWithTheWindowOpenElseEveryStage) {
    createEmptyStages(3);
    for (bool open : {true, false}) {
        for (int k = 0; k < 3; k++) hold(stageTables.stageTable[k], {}, {}, {});
        Curve* fresh = createCurveRecord();
        // The count is taken before appending, so it equals the index of the new curve and marks
        // where the new entries begin.
        int32_t first = modelTables.curveCount;
        appendCurve(fresh);
        stageWindowPresent = open ? 1 : 0;
        // Index and pointer describe the same stage and are set together, so the result does not
        // depend on which of them is read.
        stageTables.currentStageIndex = 1;
        stageTables.currentStage = stageTables.stageTable[1];
        addNewCurvesToStages(first);
        // With the window open the expected answers for the three stages are no, yes, no; with it
        // closed they are yes for all three.
        for (int k = 0; k < 3; k++)
            EXPECT_EQ(stageHoldsCurve(stageTables.stageTable[k], fresh), !open || k == 1)
                << "open " << open << " stage " << k;
    }
    stageWindowPresent = 0;
}

// Unlike new curves, new volume meshes go to both stages even with the window open. S4 was in
// neither stage; it comes in through the volume and brings C5.
TEST_F(StageLists, NewVolumeMeshesJoinEveryStageWithTheirSurfaceMeshes) {
    createEmptyStages(2);
    stageWindowPresent = 1;
    int32_t first = modelTables.volumeMeshCount;
    VolumeMesh* fresh = volume({s[4]});
    addNewVolumeMeshesToStages(first);
    // The flag is a global, so it is put back before the checks and cannot leak into later tests.
    stageWindowPresent = 0;
    for (int k = 0; k < 2; k++) {
        EXPECT_TRUE(stageHoldsVolumeMesh(stageTables.stageTable[k], fresh));
        EXPECT_TRUE(stageHoldsSurfaceMesh(stageTables.stageTable[k], s[4]));
        EXPECT_TRUE(stageHoldsCurve(stageTables.stageTable[k], c[5]));
    }
}

TEST_F(StageLists, ADeletedSurfaceMeshLeavesEveryStage) {
    // C2 also bounds S1, which the stages do not hold; C3 bounds nothing else.
    c[2]->followsParent = c[3]->followsParent = 1;
    createEmptyStages(2);
    for (int k = 0; k < 2; k++) hold(stageTables.stageTable[k], {c[2], c[3]}, {s[2]}, {});
    ModelTables& t = modelTables;
    // The search has no end test; it relies on SetUp having put S2 in the table.
    int32_t at = 0;
    while (t.surfaceMeshTable[at] != s[2]) at++;
    // Closes the gap by moving later entries down, which keeps their order. The record of S2
    // itself stays allocated, so stage lists still point to valid memory and it can be appended
    // again at the end.
    for (int32_t k = at; k < t.surfaceMeshCount - 1; k++) t.surfaceMeshTable[k] = t.surfaceMeshTable[k + 1];
    t.surfaceMeshCount--;
    // Must follow the removal: the call takes no argument, so the model table is what tells it
    // which mesh is gone. C2 leaves because its remaining parent S1 is not in the stage; C3 has no
    // parent left in the model and stays as a free curve.
    purgeDeletedSurfaceMeshesFromStages();
    for (int k = 0; k < 2; k++) EXPECT_EQ(lists(stageTables.stageTable[k]), "C3 | |") << k;
    appendSurfaceMesh(s[2]);   // the fixture frees it with the model
}

// C5 enters both stages as the linked partner of C6. L bounds the held S5, yet that alone does not
// bring it in: it appears just where one of its elements has a property set for the stage. The
// rebuilt list puts C5 before C6, although C6 was the entry held before.
TEST_F(StageLists, RebuiltCurveListsAddLinkedPartnersAndCurvesWithAStageProperty) {
    Curve* line = edgeCurve({node(0, 0), node(1, 0)});
    snprintf(line->name, sizeof line->name, "L");
    SurfaceMesh* m = surface({c[6], line});
    snprintf(m->name, sizeof m->name, "S5");
    c[6]->linkedCurve = c[5];
    createEmptyStages(2);
    // Index 1 is the second stage, so L is expected in stageTable[1] and not in stageTable[0].
    line->lineElements[0]->stagePropertySets[1] = propertySet(elementFrame2d);
    for (int k = 0; k < 2; k++) hold(stageTables.stageTable[k], {c[6]}, {m}, {});
    rebuildStageCurveLists();
    EXPECT_EQ(lists(stageTables.stageTable[0]), "C5 C6 | S5 |");
    EXPECT_EQ(lists(stageTables.stageTable[1]), "C5 C6 L | S5 |");
}

}  // namespace

namespace {

// Stage 1: V1 with its surfaces and curves, and C6; stage 2: V1 and S4 with C5;
// stage 3: S2 and S3 without volumes, C6.
class StageViewMarks : public StageLists {
protected:
    std::vector<std::vector<const void*>> stageObjects;

    // The base set-up clears the follows-parent flags, so they are raised after it. Hiding or
    // showing a volume mesh then reaches its surface meshes.
    void SetUp() override {
        StageLists::SetUp();
        for (int i = 1; i <= 4; i++) s[i]->followsParent = 1;
        createEmptyStages(3);
        hold(stageTables.stageTable[0], {c[1], c[2], c[3], c[6]}, {s[1], s[2]}, {v[1]});
        hold(stageTables.stageTable[1], {c[1], c[2], c[3], c[5]}, {s[1], s[2], s[4]}, {v[1]});
        hold(stageTables.stageTable[2], {c[2], c[3], c[4], c[6]}, {s[2], s[3]}, {});
    }

    using Set = std::vector<bool>;   // curves 1-6, surfaces 1-4, volumes 1-2
    // Maps an object to its place in a set: curves take 0 to 5, surface meshes 6 to 9 and volume
    // meshes 10 and 11. For example, S1 is at 5 + 1 = 6 and V2 at 9 + 2 = 11.
    static int at(int kind, int i) { return kind == 0 ? i - 1 : kind == 1 ? 5 + i : 9 + i; }
    Set stageSet(int k) const {
        Set set(12, false);
        const Stage* st = stageTables.stageTable[k];
        for (int i = 1; i <= 6; i++) set[at(0, i)] = stageHoldsCurve(st, c[i]);
        for (int i = 1; i <= 4; i++) set[at(1, i)] = stageHoldsSurfaceMesh(st, s[i]);
        for (int i = 1; i <= 2; i++) set[at(2, i)] = stageHoldsVolumeMesh(st, v[i]);
        return set;
    }
    static Set minus(const Set& a, const Set& b) {
        Set r(12);
        for (int i = 0; i < 12; i++) r[i] = a[i] && !b[i];
        return r;
    }
    // Surfaces of the set's volume meshes and curves of its surface meshes join it.
    Set closed(Set set) const {
        // Volumes are handled before surface meshes so that a surface added here also brings its
        // curves. For the reverse view of the first stage, C4 C5 S3 S4 V2 remain after the
        // subtraction; V2 adds S2, and S2 then adds C2 and C3.
        for (int i = 1; i <= 2; i++)
            if (set[at(2, i)])
                for (int k = 0; k < v[i]->surfaceCount; k++)
                    for (int j = 1; j <= 4; j++) set[at(1, j)] = set[at(1, j)] || v[i]->surfaces[k] == s[j];
        for (int j = 1; j <= 4; j++)
            if (set[at(1, j)])
                for (int k = 0; k < s[j]->curveCount; k++)
                    for (int i = 1; i <= 6; i++) set[at(0, i)] = set[at(0, i)] || s[j]->curves[k] == c[i];
        return set;
    }
    // Surface and volume marks are read from the objects, while curves are asked through a
    // function. The result has the same layout as the expected sets.
    Set shown() const {
        Set set(12);
        for (int i = 1; i <= 6; i++) set[at(0, i)] = isCurveShownInStageView(c[i]);
        for (int i = 1; i <= 4; i++) set[at(1, i)] = s[i]->shown;
        for (int i = 1; i <= 2; i++) set[at(2, i)] = v[i]->shown;
        return set;
    }
    static std::string text(const Set& set) {
        // The order must match at(), or a failure would report the wrong objects.
        static const char* names[12] = {"C1", "C2", "C3", "C4", "C5", "C6", "S1", "S2", "S3", "S4", "V1", "V2"};
        std::string t;
        for (int i = 0; i < 12; i++)
            if (set[i]) t += std::string(names[i]) + " ";
        return t;
    }
};

// Compares the marks for each view mode and stage with a set worked out from the lists. The loop
// steps through the modes by number, so it relies on their codes being consecutive from current to
// excluded.
TEST_F(StageViewMarks, EveryModeAtTheFirstAMiddleAndTheLastStage) {
    const Set all(12, true);
    for (int16_t mode = stageViewCurrent; mode <= stageViewExcluded; mode++) {
        for (int16_t k = 0; k < 3; k++) {
            Set current = stageSet(k);
            // At the ends of the stage sequence the missing neighbour is the stage itself: the
            // previous of the first is the first, and the next of the last is the last.
            Set previous = stageSet(k > 0 ? k - 1 : k), next = stageSet(k < 2 ? k + 1 : k);
            Set expected;
            switch (mode) {
            case stageViewCurrent: expected = current; break;
            case stageViewReverse: expected = closed(minus(all, current)); break;
            case stageViewAll: expected = all; break;
            case stageViewPrevious: expected = previous; break;
            case stageViewNext: expected = next; break;
            // The first stage has nothing before it, so its whole content counts as included. For
            // the second, the difference is C5 and S4.
            case stageViewIncluded: expected = k == 0 ? current : closed(minus(current, previous)); break;
            // Excluded at the first stage is measured against the whole model, which equals the
            // reverse view there. At the third stage C1 C5 S1 S4 V1 have gone; closing the set
            // adds S2 through V1 and with it C2 and C3.
            default: expected = closed(minus(k == 0 ? all : previous, current)); break;
            }
            // Start from a different picture each time so that stale marks show.
            for (int i = 1; i <= 6; i++) setCurveShown(c[i], (i + k + mode) % 2);
            stageTables.currentStageIndex = k;
            stageTables.currentStage = stageTables.stageTable[k];
            stageViewMode = mode;
            markObjectsShownForStageView();
            EXPECT_EQ(text(shown()), text(expected)) << "mode " << mode << " stage " << k;
        }
    }
}

TEST_F(StageViewMarks, WithoutACurrentStageEverythingIsShown) {
    for (int i = 1; i <= 6; i++) setCurveShown(c[i], false);
    // Some marks of each kind are cleared beforehand, so a call that did nothing would fail the
    // comparison.
    s[2]->shown = v[1]->shown = 0;
    stageTables.currentStage = nullptr;
    stageViewMode = stageViewCurrent;
    markObjectsShownForStageView();
    EXPECT_EQ(text(shown()), text(Set(12, true)));
}

// S2 is hidden with V1 even though V2 also uses it, whereas S1 keeps its mark because its flag is
// clear. While surfaces are hidden globally, asking to show V1 or S3 must leave their own marks at
// 0.
TEST_F(StageViewMarks, GlobalHidingAndTheFollowsParentFlagKeepSurfaceMarks) {
    s[1]->followsParent = 0;
    setVolumeMeshShown(v[1], false);
    EXPECT_EQ(s[1]->shown, 1) << "does not follow its volume";
    EXPECT_EQ(s[2]->shown, 0);
    EXPECT_EQ(v[1]->shown, 0);
    surfacesHiddenGlobally = 1;
    setVolumeMeshShown(v[1], true);
    // Reset straight after the call, because the switch is a global that later tests would see.
    surfacesHiddenGlobally = 0;
    EXPECT_EQ(v[1]->shown, 0) << "its own mark stays while surfaces are hidden";
    s[3]->shown = 0;
    surfacesHiddenGlobally = 1;
    setSurfaceMeshShown(s[3], true);
    surfacesHiddenGlobally = 0;
    EXPECT_EQ(s[3]->shown, 0);
}

}  // namespace

namespace {

// The user's switch over the flags that the stage rules read: V1 is excluded with S1
// unhooked, so S1 stays beside the shared S2; S3's volume stays, and including V1 again
// brings nothing twice.
TEST_F(StageLists, AnUnhookedSurfaceMeshStaysWhenItsVolumeLeavesTheStage) {
    for (int i = 1; i <= 3; i++) s[i]->followsParent = 1;
    for (int i = 1; i <= 4; i++) c[i]->followsParent = 1;
    createEmptyStages(1);
    Stage* stage = stageTables.stageTable[0];
    hold(stage, {c[1], c[2], c[3], c[4]}, {s[1], s[2], s[3]}, {v[1], v[2]});

    struct Case {
        int16_t kind;
        bool follows;
        int32_t changed;
    };
    // S1 stays selected through the three calls. The first changes nothing, as no curve is
    // selected; the second clears the flag and counts 1; the third finds it clear already and
    // counts 0.
    s[1]->selected = 1;
    for (Case k : {Case{highlightCurves, false, 0}, Case{highlightSurfaceMeshes, false, 1},
                   Case{highlightSurfaceMeshes, false, 0}}) {
        pickState.highlightKind = k.kind;
        EXPECT_EQ(setFollowsParentOfSelection(k.follows), k.changed) << k.kind;
    }
    EXPECT_EQ(s[1]->followsParent, 0);
    s[1]->selected = 0;

    v[1]->selected = 1;
    pickState.highlightKind = highlightVolumeMeshes;
    // C1 has its flag set but still stays, because S1, which it bounds, remains in the stage.
    excludeSelectedObjects(stage, true);
    EXPECT_EQ(lists(stage), "C1 C2 C3 C4 | S1 S2 S3 | V2");
    // Hooked again, it leaves with the next exclusion of its volume.
    v[1]->selected = 1;
    includeSelectedObjects(stage, true);
    EXPECT_EQ(lists(stage), "C1 C2 C3 C4 | S1 S2 S3 | V2 V1");
    pickState.highlightKind = highlightVolumeMeshes;
    // Inclusion clears the mark, so V1 is selected again. With volume meshes as the kind, the flag
    // change below reaches the surface meshes of V1, and the selection is still there for the
    // exclusion that follows.
    v[1]->selected = 1;
    EXPECT_EQ(setFollowsParentOfSelection(true), 1) << "S1 of V1; S2 follows already";
    excludeSelectedObjects(stage, true);
    EXPECT_EQ(lists(stage), "C2 C3 C4 | S2 S3 | V2");
    v[1]->selected = 1;
    // Returning objects go to the end of their lists: C1 behind C4, S1 behind S3 and V1 behind V2.
    // C2 and S2 never left, so they keep their places and are not added again.
    includeSelectedObjects(stage, true);
    EXPECT_EQ(lists(stage), "C2 C3 C4 C1 | S2 S3 S1 | V2 V1");
}

}  // namespace
