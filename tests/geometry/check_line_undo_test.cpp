// Edit > "Check Line Compatibility" removes a line drawn twice, or a zero-length first
// segment of a chain, while other records name it: a load set, a line-element load, a
// boundary condition, a partner, a primitive, a mesh boundary, a property layer, the water
// table or a stage. Every reference follows the line that is kept, Edit > Undo gives the
// model back field by field, Redo makes the check again, and the beam solved after the
// Undo bends as before. A save in between keeps the change undoable.
#include <gtest/gtest.h>

#include "tests/analysis/frame_models.h"
#include "tests/geometry/curve_fixture.h"
#include "tests/support/running_frame.h"
#include "tests/support/user_input.h"

#include "analysis/drivers/seepage_slope.h"
#include "analysis/solvers/solver_status.h"
#include "attributes/records/attribute_set_tables.h"
#include "attributes/records/property_layer_table.h"
#include "geometry/geometry_menus.h"
#include "model/analysis_kind.h"
#include "model/model_change_record.h"
#include "model/model_file_layout.h"
#include "model/stage_object_lists.h"
#include "model/stage_table.h"
#include "platform/menus.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

struct SegmentImage {
    const Curve* record;
    int32_t kind;
    const ModelPoint* ends[2];
    std::vector<const Node*> nodes;
    std::vector<const Element*> lineElements;
    const Curve* next;
    const Curve* partner;
    const BoundarySet* boundarySet;
    std::vector<const Element*> attached;   // a beam interface's members beside it
    bool operator==(const SegmentImage&) const = default;
};
struct PrimitiveImage {
    const SurfacePrimitive* record;
    std::vector<const Curve*> boundary;
    bool operator==(const PrimitiveImage&) const = default;
};
struct LoadSetImage {
    const LoadSet* record;
    std::vector<const void*> objects;
    int32_t saved;
    bool operator==(const LoadSetImage&) const = default;
};
struct StageImage {
    std::vector<const Curve*> curves;
    int32_t saved;
    bool operator==(const StageImage&) const = default;
};
// Every table and set the check may touch, with the records themselves: an Undo must give
// back the same records, not copies.
struct ModelImage {
    std::vector<const ModelPoint*> points;
    std::vector<const Curve*> curves;
    std::vector<SegmentImage> segments;
    std::vector<const Node*> nodes;
    std::vector<const BoundarySet*> nodeSupports;
    std::vector<const Element*> elements;
    std::vector<PrimitiveImage> primitives;
    std::vector<std::vector<const Curve*>> meshBoundaries;
    std::vector<LoadSetImage> loadSets;
    std::vector<std::pair<const BoundarySet*, const Curve*>> boundarySets;
    std::vector<const Curve*> waterTable;
    std::vector<std::vector<const Curve*>> layers;
    std::vector<StageImage> stages;
    bool operator==(const ModelImage&) const = default;
};

template <typename T, typename C>
std::vector<const T*> listOf(T* const* list, C count) {
    return list ? std::vector<const T*>(list, list + count) : std::vector<const T*>();
}

ModelImage imageOfModel() {
    ModelImage m;
    m.points = listOf(modelTables.pointTable, modelTables.pointCount);
    m.curves = listOf(modelTables.curveTable, modelTables.curveCount);
    for (const Curve* head : m.curves)
        for (const Curve* s = head; s; s = s->next)
            m.segments.push_back({s, s->kind, {s->endPoints[0], s->endPoints[1]}, listOf(s->nodes, s->nodeCount),
                                  listOf(s->lineElements, s->lineElementCount), s->next, s->linkedCurve, s->boundarySet,
                                  s->attachedElementCount > 0 ? listOf(s->attachedElements, s->attachedElementCount)
                                                              : std::vector<const Element*>()});
    m.nodes = listOf(modelTables.nodeTable, modelTables.nodeCount);
    for (const Node* n : m.nodes) m.nodeSupports.push_back(n->boundarySet);
    m.elements = listOf(modelTables.elementTable, modelTables.elementCount);
    for (int32_t p = 0; p < modelTables.surfacePrimitiveCount; ++p) {
        const SurfacePrimitive* primitive = modelTables.surfacePrimitiveTable[p];
        m.primitives.push_back({primitive, listOf(primitive->boundaryCurves, primitive->boundaryCurveCount)});
    }
    for (int32_t s = 0; s < modelTables.surfaceMeshCount; ++s)
        m.meshBoundaries.push_back(listOf(modelTables.surfaceMeshTable[s]->curves, modelTables.surfaceMeshTable[s]->curveCount));
    for (int32_t i = 0; i < attributeSetTables.loadSetCount; ++i) {
        const LoadSet* set = attributeSetTables.loadSetTable[i];
        m.loadSets.push_back({set, listOf(set->objects, set->objectCount), set->savedObjectCount});
    }
    for (int32_t b = 0; b < attributeSetTables.boundarySetCount; ++b)
        m.boundarySets.emplace_back(attributeSetTables.boundarySetTable[b], attributeSetTables.boundarySetTable[b]->tangentCurve);
    m.waterTable = listOf(waterTableObjects.curves, waterTableObjects.curveCount);
    for (int16_t k = 0; k < attributeSetTables.propertyLayerCount; ++k)
        m.layers.push_back(listOf(attributeSetTables.propertyLayerTable[k]->boundaryCurves,
                                  attributeSetTables.propertyLayerTable[k]->boundaryCount));
    for (int16_t s = 0; s < stageTables.stageCount; ++s)
        m.stages.push_back({listOf(stageTables.stageTable[s]->curves, stageTables.stageTable[s]->curveCount),
                            stageTables.stageTable[s]->savedCurveCount});
    return m;
}

// Whether any set, list or link of the image names the curve or one of its line elements.
bool namesCurve(const ModelImage& m, const Curve* curve) {
    std::vector<const void*> named{curve};
    for (const Curve* s = curve; s; s = s->next)
        named.insert(named.end(), s->lineElements, s->lineElements + s->lineElementCount);
    auto hit = [&](const void* p) { return std::find(named.begin(), named.end(), p) != named.end(); };
    auto any = [&](const auto& list) { return std::any_of(list.begin(), list.end(), hit); };
    for (const SegmentImage& s : m.segments)
        if (s.partner == curve || any(s.attached)) return true;
    for (const PrimitiveImage& p : m.primitives)
        if (any(p.boundary)) return true;
    for (const auto& list : m.meshBoundaries)
        if (any(list)) return true;
    for (const LoadSetImage& set : m.loadSets)
        if (any(set.objects)) return true;
    for (const auto& b : m.boundarySets)
        if (b.second == curve) return true;
    for (const auto& list : m.layers)
        if (any(list)) return true;
    for (const StageImage& stage : m.stages)
        if (any(stage.curves)) return true;
    return any(m.waterTable) || any(m.elements) || any(m.curves);
}

constexpr double E = 2.0e5, A = 0.01, I = 3.0e-5, L = 6.0, w = 4.0, P = 12.0;

// What a case adds to the beam a-m-b, which is drawn twice with the same members.
struct Built {
    Node *a, *m, *b;
    PropertySet* section;
    Curve *beam, *twin;
    Node* extra = nullptr;
};
class CheckLineUndo;
struct CheckCase {
    const char* name;
    void (*add)(CheckLineUndo&, Built&);
    const char* report;
    double twinLoad;   // a second uniform load, on the line drawn twice
    double midLoad;    // a point load at mid-span
    bool solves;       // a staged model runs stage by stage: not solved here
    bool removesCurve = true;
    void (*checkAfter)(const Built&) = nullptr;
};

class CheckLineUndo : public InRunningFrame<FrameModel>, public testing::WithParamInterface<CheckCase> {
public:
    using FrameModel::load;
    using FrameModel::members;
    using FrameModel::node;
    using FrameModel::pointLoad;
    using FrameModel::support;
};

ModelPoint* pointAt(double x, double y) { return separatePoint(x, y); }

const CheckCase cases[] = {
    {"LoadSet", [](CheckLineUndo&, Built& m) { CheckLineUndo::load(loadUniform, loadDirectionY, -w, loadObjectCurves, {m.twin}); },
     "1 overlapping curve(s) were removed.", w, 0, true},
    {"LineElementLoad",
     [](CheckLineUndo&, Built& m) {
         CheckLineUndo::pointLoad(-P, 0.0, loadObjectLineElements, m.twin->lineElements[1]);
     },
     "1 overlapping curve(s) were removed.", 0, P, true},
    {"BoundarySet", [](CheckLineUndo&, Built& m) { m.twin->boundarySet = CheckLineUndo::support(1); },
     "1 overlapping curve(s) were removed.", 0, 0, true},
    {"Partner",
     [](CheckLineUndo&, Built& m) {
         Curve* partner = standaloneLine(pointAt(0, -1), pointAt(L, -1));
         partner->linkedCurve = m.twin;
         m.twin->linkedCurve = partner;
     },
     "1 overlapping curve(s) were removed.", 0, 0, true},
    {"Primitive",
     [](CheckLineUndo&, Built& m) {
         SurfacePrimitive* patch = createSurfacePrimitiveRecord();
         patch->boundaryCurveCount = 1;
         patch->boundaryCurves = allocateArray<Curve*>(1);
         patch->boundaryCurves[0] = m.twin;
         appendSurfacePrimitive(patch);
     },
     "1 overlapping curve(s) were removed.", 0, 0, true},
    // The line that bounds a mesh is the one kept: the beam goes, and its load follows.
    {"MeshBoundary",
     [](CheckLineUndo&, Built& m) {
         SurfaceMesh* surface = createSurfaceMeshRecord();
         surface->curveCount = 1;
         surface->curves = allocateArray<Curve*>(1);
         surface->curves[0] = m.twin;
         appendSurfaceMesh(surface);
     },
     "1 overlapping curve(s) were removed.", 0, 0, true},
    {"PropertyLayer",
     [](CheckLineUndo&, Built& m) {
         PropertyLayer* layer = appendPropertyLayer();
         layer->propertySet = m.section;
         layer->boundaryCurves[0] = m.twin;
         layer->boundaryCurves[1] = m.beam;
         layer->boundaryCount = 2;
     },
     "1 overlapping curve(s) were removed.", 0, 0, true},
    {"WaterTable",
     [](CheckLineUndo&, Built& m) { waterTableObjects.curves[waterTableObjects.curveCount++] = m.twin; },
     "1 overlapping curve(s) were removed.", 0, 0, true},
    {"Stage",
     [](CheckLineUndo&, Built& m) {
         analysisSettings.staged = 1;
         ASSERT_TRUE(createStage());
         Stage* stage = stageTables.stageTable[0];
         ensureStageCurveCapacity(stage, 2);
         stage->curves[0] = m.twin;
         stage->curves[1] = m.beam;
         stage->curveCount = stage->savedCurveCount = 2;
     },
     "1 overlapping curve(s) were removed.", 0, 0, false},
    // A chain whose first segment has no length: its record takes the second segment's
    // shape, and the second segment's partner finds it there.
    {"DegenerateFirstSegment",
     [](CheckLineUndo&, Built&) {
         ModelPoint *p = pointAt(0, 2), *q = pointAt(L, 2);
         Curve* head = standaloneLine(p, p);
         Curve* second = standaloneLine(p, q);
         modelTables.curveTable[--modelTables.curveCount] = nullptr;
         head->next = second;
         Curve* partner = standaloneLine(q, pointAt(L, 3));
         partner->linkedCurve = second;
         second->linkedCurve = partner;
         CheckLineUndo::load(loadUniform, loadDirectionY, -w, loadObjectCurves, {head});
     },
     "1 invalid curve(s), 1 overlapping curve(s) were removed.", 0, 0, true},
    // Two members meet at x = L + 1 on two nodes, the second one supported there: the nodes
    // merge, and the node kept takes the support.
    {"MergedEndNodeSupport",
     [](CheckLineUndo&, Built& m) {
         Node* joint = CheckLineUndo::node(L + 1, 0);
         CheckLineUndo::members({CheckLineUndo::node(L + 1, 2), joint}, m.section);
         m.extra = CheckLineUndo::node(L + 1, 0);
         CheckLineUndo::members({m.extra, CheckLineUndo::node(L + 3, 0)}, m.section);
         m.extra->boundarySet = CheckLineUndo::support(3);
     },
     "1 mismatching node(s), 1 overlapping curve(s) were removed.", 0, 0, false, true,
     [](const Built& m) {
         EXPECT_EQ(std::count(modelTables.nodeTable, modelTables.nodeTable + modelTables.nodeCount, m.extra), 0);
         const Node* joint = nullptr;
         for (int32_t i = 0; i < modelTables.nodeCount; ++i)
             if (modelTables.nodeTable[i]->coordinates[0] == L + 1 && modelTables.nodeTable[i]->coordinates[1] == 0)
                 joint = modelTables.nodeTable[i];
         ASSERT_NE(joint, nullptr);
         EXPECT_EQ(joint->boundarySet, m.extra->boundarySet);
     }},
    // A beam interface beside the line's second member lists the kept line's instead.
    {"BeamInterfaceMembers",
     [](CheckLineUndo&, Built& m) {
         Curve* interface = standaloneLine(pointAt(L / 2, 1), pointAt(L / 2, 2));
         interface->attachedElements = allocateArray<Element*>(1);
         interface->attachedElements[0] = m.twin->lineElements[1];
         interface->attachedElementCount = 1;
     },
     "1 overlapping curve(s) were removed.", 0, 0, true, true,
     [](const Built& m) {
         const Curve* interface = modelTables.curveTable[modelTables.curveCount - 1];
         ASSERT_EQ(interface->attachedElementCount, 1);
         EXPECT_EQ(interface->attachedElements[0], m.beam->lineElements[1]);
     }},
    // A member whose end node lies on the beam's end node: the nodes merge, and the load
    // on the merged node stays on the node kept in its place.
    {"MergedEndNodeLoad",
     [](CheckLineUndo&, Built& m) {
         m.extra = CheckLineUndo::node(L, 0);
         CheckLineUndo::members({m.extra, CheckLineUndo::node(L + 2, 0)}, m.section);
         CheckLineUndo::load(loadNodalForce, loadDirectionY, -P, loadObjectNodes, {m.extra});
     },
     "1 mismatching node(s), 1 overlapping curve(s) were removed.", 0, 0, false, true,
     [](const Built& m) {
         const LoadSet* nodal = attributeSetTables.loadSetTable[attributeSetTables.loadSetCount - 1];
         ASSERT_EQ(nodal->objectCount, 1);
         EXPECT_EQ(nodal->objects[0], m.b);
         EXPECT_EQ(std::count(modelTables.nodeTable, modelTables.nodeTable + modelTables.nodeCount, m.extra), 0);
     }},
};

void PrintTo(const CheckCase& c, std::ostream* out) { *out << c.name; }

// Every partner link names a segment of the table.
bool partnersAreLive(const ModelImage& m) {
    for (const SegmentImage& s : m.segments)
        if (s.partner && std::none_of(m.segments.begin(), m.segments.end(),
                                      [&](const SegmentImage& t) { return t.record == s.partner; }))
            return false;
    return true;
}

std::vector<std::string> boxTexts(const AnsweredMessageBoxes& boxes) {
    std::vector<std::string> texts;
    for (const auto& box : boxes.boxes()) texts.push_back(box.text);
    return texts;
}

// Undo and Redo are awaited by the model's image.
const ModelImage* awaited = nullptr;
bool modelIsAwaited() { return imageOfModel() == *awaited; }

TEST_P(CheckLineUndo, UndoGivesBackEveryReferenceAndRedoRedirectsThemAgain) {
    const CheckCase& c = GetParam();
    useKind(elementFrame2d);
    Built m;
    m.a = node(0, 0), m.m = node(L / 2, 0), m.b = node(L, 0);
    m.section = section(E, A, I);
    m.beam = members({m.a, m.m, m.b}, m.section);
    m.twin = members({m.a, m.m, m.b}, m.section);
    m.a->boundarySet = support(3);
    m.b->boundarySet = support(2);
    load(loadUniform, loadDirectionY, -w, loadObjectCurves, {m.beam});
    c.add(*this, m);
    if (HasFatalFailure()) return;

    // Two equal members side by side: twice the bending stiffness.
    const double twoEI = 2 * E * I;
    const double sag = -(5 * (w + c.twinLoad) * L * L * L * L / 384 + c.midLoad * L * L * L / 48) / twoEI;
    double solvedSag = 0;
    if (c.solves) {
        solve();
        ASSERT_EQ(analysisSetup.solutionState, statusSolved);
        solvedSag = nodeValues(resultNodalValues, m.m, 3)[1];
        EXPECT_NEAR(solvedSag, sag, 1e-10 * std::fabs(sag));
    }
    const ModelImage before = imageOfModel();
    modelFileState.modelModifiedFlag = 0;

    AnsweredMessageBoxes boxes;
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Edit", "Check Line Compatibility"));
    static AnsweredMessageBoxes* answered;
    answered = &boxes;
    ASSERT_TRUE(pumpProgramUntil([] { return !answered->boxes().empty(); }, 5000));
    EXPECT_EQ(boxTexts(boxes), std::vector<std::string>{c.report});
    EXPECT_EQ(modelFileState.modelModifiedFlag, 1);
    ASSERT_TRUE(canUndoModelChange());
    const ModelImage after = imageOfModel();
    ASSERT_EQ(after.curves.size(), before.curves.size() - (c.removesCurve ? 1 : 0));
    if (c.checkAfter) c.checkAfter(m);
    if (c.removesCurve) {
        const Curve* removed = nullptr;
        for (const Curve* curve : before.curves)
            if (std::find(after.curves.begin(), after.curves.end(), curve) == after.curves.end()) removed = curve;
        ASSERT_NE(removed, nullptr);
        EXPECT_EQ(removed, std::string(c.name) == "MeshBoundary" ? m.beam : m.twin);
        const Curve* kept = removed == m.twin ? m.beam : m.twin;
        // Nothing names the removed line or its members any more; what named it names the
        // kept line, and the loads and supports are all still there.
        EXPECT_FALSE(namesCurve(after, removed));
        EXPECT_TRUE(namesCurve(before, removed) || std::string(c.name) == "DegenerateFirstSegment");
        if (removed->boundarySet) { EXPECT_EQ(kept->boundarySet, removed->boundarySet); }
        if (removed->linkedCurve) { EXPECT_EQ(kept->linkedCurve, removed->linkedCurve); }
    }
    EXPECT_TRUE(partnersAreLive(after));
    EXPECT_EQ(after.loadSets.size(), before.loadSets.size());
    for (size_t i = 0; i < after.loadSets.size(); ++i)
        EXPECT_EQ(after.loadSets[i].objects.size(), before.loadSets[i].objects.size()) << "load set " << i;
    EXPECT_EQ(after.boundarySets, before.boundarySets);
    pumpFor(100);
    std::string shot = testArtifactPath(("check-line-undo-" + std::string(c.name) + ".png").c_str());
    EXPECT_TRUE(saveWindowImageWithMenus(mainFrameWindow, shot.c_str()));

    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Edit", "Undo"));
    awaited = &before;
    EXPECT_TRUE(pumpProgramUntil(modelIsAwaited, 5000));
    EXPECT_FALSE(canUndoModelChange());

    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Edit", "Redo"));
    awaited = &after;
    EXPECT_TRUE(pumpProgramUntil(modelIsAwaited, 5000));
    // A save frees nothing the change names: it can still be undone after it.
    saveModel();
    EXPECT_TRUE(imageOfModel() == after);
    EXPECT_TRUE(canUndoModelChange());

    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Edit", "Undo"));
    awaited = &before;
    EXPECT_TRUE(pumpProgramUntil(modelIsAwaited, 5000));
    if (!c.solves) return;
    solve();
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    EXPECT_NEAR(nodeValues(resultNodalValues, m.m, 3)[1], solvedSag, 1e-12 * std::fabs(sag));
}

INSTANTIATE_TEST_SUITE_P(NamedLines, CheckLineUndo, testing::ValuesIn(cases),
                         [](const testing::TestParamInfo<CheckCase>& info) { return std::string(info.param.name); });

}  // namespace
