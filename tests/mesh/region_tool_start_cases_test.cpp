// The region tool's start-up clean-up, case by case in the running program: each drawing
// is cleaned when the tool is chosen from the Mesh menu, one Edit > Undo gives back its
// curves, points, sets and line elements record for record, and Redo cleans it again.
#include <gtest/gtest.h>

#include "attributes/records/attribute_set_tables.h"
#include "attributes/records/boundary_sets.h"
#include "attributes/records/property_set_records.h"
#include "geometry/curve_construction.h"
#include "geometry/geometry_kinds.h"
#include "geometry/usage_marks.h"
#include "mesh/mesh_regions.h"
#include "model/element_type_codes.h"
#include "model/model_change_record.h"
#include "model/model_file_commands.h"
#include "model/model_file_layout.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "platform/memory_blocks.h"
#include "session/command_codes.h"
#include "tests/mesh/region_tool_fixture.h"
#include "tests/support/test_support.h"
#include "tests/support/user_input.h"

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

namespace {

struct LineElementImage {
    const Element* record;
    std::vector<const Node*> nodes;
    const PropertySet* propertySet;
    bool operator==(const LineElementImage&) const = default;
};
struct SegmentImage {
    const Curve* record;
    int32_t kind;
    const ModelPoint* ends[2];
    std::vector<double> controlPoints;
    std::vector<const Node*> nodes;
    std::vector<LineElementImage> lineElements;
    const Curve* next;
    const BoundarySet* boundarySet;
    bool operator==(const SegmentImage&) const = default;
};
struct PointImage {
    const ModelPoint* record;
    double x, y, z;
    bool operator==(const PointImage&) const = default;
};
struct SetImage {
    const BoundarySet* record;
    const Curve* tangentCurve;
    bool operator==(const SetImage&) const = default;
};
// The model as the clean-up may change it, field by field and with the records
// themselves: Undo must bring back the same records, not copies.
struct ModelImage {
    std::vector<PointImage> points;
    std::vector<SegmentImage> curves;
    std::vector<std::pair<const Node*, const BoundarySet*>> nodes;
    std::vector<SetImage> sets;
    std::vector<const Element*> analysisElements;
    std::vector<std::pair<const ModelPoint*, const ModelPoint*>> primitives;
    std::vector<std::vector<const Element*>> embeddedMemberHosts;
    bool operator==(const ModelImage&) const = default;
};

ModelImage imageOfModel() {
    ModelImage m;
    for (int32_t i = 0; i < modelTables.pointCount; ++i) {
        const ModelPoint* p = modelTables.pointTable[i];
        m.points.push_back({p, p->coordinates[0], p->coordinates[1], p->coordinates[2]});
    }
    for (int32_t c = 0; c < modelTables.curveCount; ++c)
        for (const Curve* s = modelTables.curveTable[c]; s; s = s->next) {
            SegmentImage image{s, s->kind, {s->endPoints[0], s->endPoints[1]}, {}, {}, {}, s->next, s->boundarySet};
            for (int32_t k = 0; k < s->controlPointCount; ++k)
                image.controlPoints.insert(image.controlPoints.end(), s->controlPoints[k], s->controlPoints[k] + 3);
            image.nodes.assign(s->nodes, s->nodes + s->nodeCount);
            for (int32_t e = 0; e < s->lineElementCount; ++e) {
                const Element* element = s->lineElements[e];
                image.lineElements.push_back(
                    {element, std::vector<const Node*>(element->nodes, element->nodes + element->nodeCount),
                     element->propertySet});
            }
            m.curves.push_back(image);
        }
    for (int32_t i = 0; i < modelTables.nodeCount; ++i)
        m.nodes.emplace_back(modelTables.nodeTable[i], modelTables.nodeTable[i]->boundarySet);
    for (int32_t b = 0; b < attributeSetTables.boundarySetCount; ++b)
        m.sets.push_back({attributeSetTables.boundarySetTable[b], attributeSetTables.boundarySetTable[b]->tangentCurve});
    m.analysisElements.assign(modelTables.elementTable, modelTables.elementTable + modelTables.elementCount);
    for (int32_t i = 0; i < modelTables.surfacePrimitiveCount; ++i)
        m.primitives.emplace_back(modelTables.surfacePrimitiveTable[i]->firstPoint,
                                  modelTables.surfacePrimitiveTable[i]->secondPoint);
    for (int32_t r = 0; r < embeddedMemberCount; ++r)
        m.embeddedMemberHosts.emplace_back(embeddedMemberTable[r]->hosts,
                                           embeddedMemberTable[r]->hosts + embeddedMemberTable[r]->hostCount);
    return m;
}

using regionmodel::line;

// A 4 x 4 square of lines divided in four.
void square() { line(0, 0, 4, 0, 4), line(4, 0, 4, 4, 4), line(4, 4, 0, 4, 4), line(0, 4, 0, 0, 4); }

// The square's left side ends on a point of its own at the bottom side's start.
ModelPoint* squareWithATwinCorner() {
    line(0, 0, 4, 0, 4), line(4, 0, 4, 4, 4), line(4, 4, 0, 4, 4);
    Curve* last = line(0, 4, 0, 0, 0);
    ensurePointTableCapacity(modelTables.pointCount);
    ModelPoint* twin = createModelPointRecord();
    modelTables.pointTable[modelTables.pointCount++] = twin;
    last->endPoints[1] = twin;
    divideCurveChain(last, 4, 1);
    return twin;
}

void rectangleOfFourByFour() {
    double corners[5][3] = {{0, 0, 0}, {0, 4, 0}, {4, 4, 0}, {4, 0, 0}, {0, 0, 0}};
    Curve* c = createCurveRecord();
    c->kind = curveRectangle;
    c->endPoints[0] = c->endPoints[1] = findOrAddPoint(corners[0]);
    resizeCurveControlPoints(c, 5);
    for (int i = 0; i < 5; ++i)
        for (int k = 0; k < 3; ++k) c->controlPoints[i][k] = corners[i][k];
    c->weights[0] = c->weights[1] = 1;
    appendCurve(c);
}

// The square with its bottom side drawn a second time the other way round; both carry
// members of one set.
void squareWithBottomDrawnTwice() {
    square();
    Curve* twice = line(4, 0, 0, 0, 4);
    PropertySet* set = createPropertySet(elementEmbeddedBar, 1);
    for (Curve* c : {modelTables.curveTable[0], twice})
        for (int32_t e = 0; e < c->lineElementCount; ++e) c->lineElements[e]->propertySet = set;
}

// A line of no extent at the square's top right corner that gives a support set its local
// directions and carries it.
void squareWithAZeroLengthTangentCurve() {
    square();
    double corner[3] = {4, 4, 0};
    Curve* dot = appendStraightLine(corner, corner);
    BoundarySet* set = appendBoundarySet();
    set->localDirections = 1;
    set->tangentCurve = dot;
    dot->boundarySet = set;
    // The square's top side's first node carries it too.
    modelTables.curveTable[2]->nodes[0]->boundarySet = set;
}

// The analysis lists every line element, those of the line drawn twice included.
void lineDrawnTwiceInTheAnalysisList() {
    squareWithBottomDrawnTwice();
    std::vector<Element*> all;
    for (int32_t c = 0; c < modelTables.curveCount; ++c)
        for (Curve* s = modelTables.curveTable[c]; s; s = s->next)
            all.insert(all.end(), s->lineElements, s->lineElements + s->lineElementCount);
    setElementTable(all.data(), (int32_t)all.size());
}

// An embedded member names the elements of the line drawn twice as its hosts.
void lineDrawnTwiceHostingAnEmbeddedMember() {
    squareWithBottomDrawnTwice();
    Curve* twice = modelTables.curveTable[4];
    addEmbeddedMember(twice->lineElements[0]->propertySet, twice->lineElements, twice->lineElementCount, nullptr, 0);
}

struct StartUpCase {
    const char* name;
    void (*draw)();
    std::vector<std::string> notices;
};

const StartUpCase startUpCases[] = {
    {"Rectangle", rectangleOfFourByFour, {}},
    {"LinesMeetingAtCoincidentPoints", [] { squareWithATwinCorner(); }, {"1 mismatching end point(s) were removed."}},
    {"LineDrawnTwice", squareWithBottomDrawnTwice, {"1 overlapping curve(s) were removed."}},
    {"ZeroLengthCurveGivingASetItsDirections", squareWithAZeroLengthTangentCurve, {"1 invalid curve(s) were removed."}},
    {"LineHostingAnEmbeddedMember", lineDrawnTwiceHostingAnEmbeddedMember, {"1 overlapping curve(s) were removed."}},
    {"CurveWhoseLineElementsTheAnalysisLists", lineDrawnTwiceInTheAnalysisList, {"1 overlapping curve(s) were removed."}},
};

class RegionToolStartUp : public RegionTool, public ::testing::WithParamInterface<StartUpCase> {};

void PrintTo(const StartUpCase& c, std::ostream* out) { *out << c.name; }

std::vector<std::string> boxTexts(const AnsweredMessageBoxes& boxes) {
    std::vector<std::string> texts;
    for (const auto& box : boxes.boxes()) texts.push_back(box.text);
    return texts;
}

const ModelImage* awaited = nullptr;
bool modelIsAwaited() { return imageOfModel() == *awaited; }

}  // namespace

TEST_P(RegionToolStartUp, OneUndoGivesBackTheDrawingAndRedoCleansItAgain) {
    const StartUpCase& c = GetParam();
    c.draw();
    modelFileState.modelModifiedFlag = 0;
    const ModelImage drawn = imageOfModel();

    AnsweredMessageBoxes boxes;
    openRegionToolOn([] {}, 1);
    if (HasFatalFailure()) return;
    EXPECT_EQ(boxTexts(boxes), c.notices);
    EXPECT_EQ(modelFileState.modelModifiedFlag, 1);
    const ModelImage cleaned = imageOfModel();
    ASSERT_FALSE(cleaned == drawn);
    ASSERT_TRUE(canUndoModelChange());
    const bool firstOrLast = c.draw == startUpCases[0].draw || c.draw == std::end(startUpCases)[-1].draw;
    // Framed again: the undivided rectangle alone gave the view one point to fit.
    zoomToFitCommand();
    redrawGraphicView(0, true, true);
    pumpFor(100);
    if (firstOrLast) capture(std::string("region-tool-start-up-") + c.name + ".png");

    awaited = &drawn;
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Edit", "Undo"));
    EXPECT_TRUE(pumpProgramUntil(modelIsAwaited, 5000));
    EXPECT_TRUE(imageOfModel().points == drawn.points);
    EXPECT_TRUE(imageOfModel().curves == drawn.curves);
    EXPECT_TRUE(imageOfModel().sets == drawn.sets);
    EXPECT_TRUE(imageOfModel().analysisElements == drawn.analysisElements);
    if (firstOrLast) capture(std::string("region-tool-start-up-") + c.name + "-undone.png");

    awaited = &cleaned;
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Edit", "Redo"));
    EXPECT_TRUE(pumpProgramUntil(modelIsAwaited, 5000));
    // The square's region, found again in the cleaned curves, meshes.
    PixelPoint inside = pixelOf(1.5, 2.5);
    ASSERT_TRUE(simulateDoubleClick(currentViewWindow, inside.x, inside.y));
    ASSERT_TRUE(pumpProgramUntil([] { return modelTables.surfaceMeshCount == 1; }, 5000));
    EXPECT_NEAR(meshArea(modelTables.surfaceMeshTable[0]), 16.0, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(Cases, RegionToolStartUp, ::testing::ValuesIn(startUpCases),
                         [](const ::testing::TestParamInfo<StartUpCase>& info) { return std::string(info.param.name); });

// A ball standing on the twin corner: after the merge the ball and the square's sides name
// the one corner left, no point is left that nothing uses, and a save and reopen keeps
// those references.
TEST_F(RegionTool, AMergedPrimitivePointNamesTheCurvesCornerAndSurvivesSaveAndOpen) {
    ModelPoint* twin = squareWithATwinCorner();
    SurfacePrimitive* ball = createSurfacePrimitiveRecord();
    ball->kind = 82;
    ball->firstPoint = twin;
    ball->secondPoint = twin;
    ball->radius1 = ball->radius2 = 0.25;
    appendSurfacePrimitive(ball);
    AnsweredMessageBoxes boxes;
    openRegionToolOn([] {}, 1);
    if (HasFatalFailure()) return;

    auto expectOneCorner = [](const char* when) {
        SCOPED_TRACE(when);
        const ModelPoint* corner = modelTables.curveTable[0]->endPoints[0];
        EXPECT_EQ(modelTables.curveTable[3]->endPoints[1], corner);
        EXPECT_EQ(modelTables.surfacePrimitiveTable[0]->firstPoint, corner);
        EXPECT_EQ(modelTables.surfacePrimitiveTable[0]->secondPoint, corner);
        ASSERT_EQ(modelTables.pointCount, 4);
        markUsedModelPoints();
        for (int32_t i = 0; i < modelTables.pointCount; ++i) EXPECT_NE(modelTables.pointTable[i]->inUse, 0) << i;
    };
    expectOneCorner("after the start");
    EXPECT_EQ(std::count(modelTables.pointTable, modelTables.pointTable + modelTables.pointCount, twin), 0);

    leaveCurrentCommand(commandQuit);
    forgetModelChange();
    const std::string file = testSettingsFolder() + "/merged-ball-corner.mtr";
    ASSERT_TRUE(saveModelToPath(file.c_str()));
    ASSERT_TRUE(readModelFile(file.c_str()));
    ASSERT_EQ(modelTables.curveCount, 4);
    ASSERT_EQ(modelTables.surfacePrimitiveCount, 1);
    expectOneCorner("after save and open");
}

