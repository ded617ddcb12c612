// Repeated curve references: each curve kept once, at its last position, in the curve
// table and in a surface mesh's boundary list; a stage's parked entries move up behind.
// Curves lying on a mesh: only those whose first line element has both ends on its nodes.
#include <gtest/gtest.h>

#include "mesh/curve_list_upkeep.h"
#include "model/analysis_kind.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "platform/memory_blocks.h"

#include <vector>

TEST(CurveListUpkeep, ACurveListedTwiceIsListedOnceAtItsLastPlace) {
    static Curve a, b, c, parked;
    // a, b, a, c, b with one parked entry behind the live five: a, c, b, then the parked one.
    std::vector<Curve*> list = {&a, &b, &a, &c, &b, &parked, nullptr};
    EXPECT_EQ(removeRepeatedCurves(list.data(), 5, 7), 3);
    EXPECT_EQ(list, (std::vector<Curve*>{&a, &c, &b, &parked, nullptr, nullptr, nullptr}));
    // Nothing repeated: unchanged.
    std::vector<Curve*> once = {&c, &a};
    EXPECT_EQ(removeRepeatedCurves(once.data(), 2, 2), 2);
    EXPECT_EQ(once, (std::vector<Curve*>{&c, &a}));
}

TEST(CurveListUpkeep, TheTableAndEverySurfaceListLoseTheirRepeats) {
    static Curve a, b;
    ModelTables saved = modelTables;
    std::vector<Curve*> table = {&a, &b, &a, nullptr};
    std::vector<Curve*> bounding = {&b, &b, &a};
    SurfaceMesh surface{};
    surface.curves = bounding.data();
    surface.curveCount = 3;
    SurfaceMesh* surfaces[] = {&surface};
    modelTables.curveTable = table.data();
    modelTables.curveCount = 3;
    modelTables.curveCapacity = 4;
    modelTables.surfaceMeshTable = surfaces;
    modelTables.surfaceMeshCount = 1;
    const int16_t staged = analysisSettings.staged;
    analysisSettings.staged = 0;
    removeDuplicateCurveReferences();
    analysisSettings.staged = staged;
    const int32_t tableCount = modelTables.curveCount;
    modelTables = saved;
    EXPECT_EQ(tableCount, 2);
    EXPECT_EQ(table, (std::vector<Curve*>{&b, &a, nullptr, nullptr}));
    EXPECT_EQ(surface.curveCount, 2);
    EXPECT_EQ(bounding[0], &b);
    EXPECT_EQ(bounding[1], &a);
}

TEST(CurveListUpkeep, OnlyCurvesWhoseFirstLineElementLiesOnTheMeshAreAttached) {
    static Node n[5];
    Node* ends[3][2] = {{&n[0], &n[1]}, {&n[1], &n[4]}, {&n[2], &n[3]}};
    static Element line[3];
    Element* lines[3][1];
    for (int i = 0; i < 3; ++i) {
        line[i].nodes = ends[i];
        line[i].nodeCount = 2;
        lines[i][0] = &line[i];
    }
    // lying: both ends on the mesh; half: one end (n[4]) off it; listed: already in its list;
    // bare: no line elements. A second segment's element does not count: first is off.
    static Curve lying, half, listed, bare, chained, chainedTail;
    lying.lineElements = lines[0];
    lying.lineElementCount = 1;
    half.lineElements = lines[1];
    half.lineElementCount = 1;
    listed.lineElements = lines[2];
    listed.lineElementCount = 1;
    chained.lineElements = lines[1];
    chained.lineElementCount = 1;
    chained.next = &chainedTail;
    chainedTail.lineElements = lines[0];
    chainedTail.lineElementCount = 1;
    Node* meshNodes[] = {&n[0], &n[1], &n[2], &n[3]};
    SurfaceMesh surface{};
    surface.nodes = meshNodes;
    surface.nodeCount = 4;
    surface.curves = allocateArray<Curve*>(1);
    surface.curves[0] = &listed;
    surface.curveCount = 1;
    std::vector<Curve*> table = {&half, &listed, &bare, &chained, &lying};
    ModelTables saved = modelTables;
    modelTables.curveTable = table.data();
    modelTables.curveCount = (int32_t)table.size();
    const int32_t appended = attachCurvesLyingOnSurface(&surface);
    const int32_t again = attachCurvesLyingOnSurface(&surface);
    modelTables = saved;
    EXPECT_EQ(appended, 1);
    EXPECT_EQ(again, 0);
    ASSERT_EQ(surface.curveCount, 2);
    EXPECT_EQ(surface.curves[0], &listed);
    EXPECT_EQ(surface.curves[1], &lying);
    freeBlock(surface.curves);
}
