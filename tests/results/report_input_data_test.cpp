// "Input data" of the text report: the project counts, nodes, elements, boundary and
// property sets as listed, and the elements a construction stage adds and removes.
#include <gtest/gtest.h>

#include "tests/analysis/field_models.h"

#include "attributes/records/element_types.h"
#include "attributes/records/field_conditions.h"
#include "attributes/records/in_situ_stress.h"
#include "model/stage_object_lists.h"
#include "model/stage_table.h"
#include "results/result_reports.h"
#include "results/unit_system.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Checks the input-data tables of the text report by building small models, letting one report
// writer print into memory and comparing the text with rows formatted here from the same numbers.
// Data goes from the model builders into the global tables, through written(), which points the
// shared reportStream at a buffer and sets ReportOptions, and back as a string that the tests
// search or split into lines. Tests that list from modelTables call collectAnalysisElements before
// writing and, where they depend on node or element indices, assign these afterwards. Settings
// that a test changes in shared records affect the next writer call, so their order within a test
// matters.
class ReportInputData : public FieldModel {
protected:
    void TearDown() override {
        // Value-initialising the record drops whatever options a test left behind, such as
        // reportInputData, which written() leaves at 1. The step interval is then set to 1
        // separately, because the fresh record would not be relied on for it.
        ReportOptions = ReportOptionsRecord{};
        ReportOptions.reportStepSelection.interval = 1;
        FieldModel::TearDown();
    }
    // What the writer puts into the report, with or without headings.
    static std::string written(const std::function<void()>& write, bool noHeading = false) {
        // open_memstream keeps the addresses of these two variables and fills them in when the
        // stream is flushed or closed, so they must outlive the stream.
        char* text = nullptr;
        size_t size = 0;
        reportStream = open_memstream(&text, &size);
        // The heading option is set before the writer runs and goes back to 0 after it, so a call
        // without headings does not change the next call in the same test.
        ReportOptions.reportNoHeading = noHeading;
        ReportOptions.reportInputData = 1;
        write();
        // Closing comes before text and size are read: until a flush or close they need not
        // describe what was written. The global pointer is then cleared so that it no longer
        // refers to a closed stream.
        std::fclose(reportStream);
        reportStream = nullptr;
        ReportOptions.reportNoHeading = 0;
        // The string copies exactly size bytes, after which the buffer, which belongs to the
        // caller of open_memstream, can be freed.
        std::string out(text, size);
        std::free(text);
        return out;
    }
    // Splits at newlines and drops them. Blank lines inside the text stay as empty strings, a
    // final newline adds no extra entry, and empty text gives an empty vector, so callers check
    // for that before they take the first line.
    static std::vector<std::string> lines(const std::string& text) {
        std::vector<std::string> out;
        std::istringstream in(text);
        for (std::string line; std::getline(in, line);) out.push_back(line);
        return out;
    }
    // Finds the element by its address and returns its place counted from 1, as the report numbers
    // it; 0 means that it is not in the table.
    static int tableNumberOf(const Element* e) {
        for (int32_t i = 0; i < modelTables.elementCount; ++i)
            if (modelTables.elementTable[i] == e) return (int)i + 1;
        return 0;
    }
    static bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }
    // Formats exactly one double. Whole numbers therefore go through patterns such as "%6.0f",
    // since an integer pattern would not match the argument type. The result is cut at 63
    // characters, far more than the columns used here need.
    static std::string format(const char* f, double v) {
        char text[64];
        std::snprintf(text, sizeof text, f, v);
        return text;
    }
};

// The sets are created as linear, von Mises, linear, so creation order and group order differ: the
// expected rows run 1, 3, 2. A writer that followed the set numbers alone would fail the order
// checks.
TEST_F(ReportInputData, PropertySetsAreGroupedByTypeModelAndIsotropyEachGroupUnderItsHeading) {
    useKind(elementPlaneStress);
    PropertySet* a = material(elementPlaneStress, 1000.0, 0.25);
    PropertySet* b = material(elementPlaneStress, 2000.0, 0.3);
    b->materialModel = materialVonMises;
    PropertySet* c = material(elementPlaneStress, 3000.0, 0.2);
    std::snprintf(a->name, sizeof a->name, "Soft");
    std::snprintf(c->name, sizeof c->name, "Hard");
    // This flag accounts for the "C" expected between the model name and the modulus in row 3; row
    // 1, with blanks there, is the counterpart.
    c->drainageFlag = 1;
    const std::string linearHeading = "  Set       Material        Elastic    Poisson   Thickness    Unit      Thermal\n";
    const std::string vonMisesHeading =
        "  Set       Material        Elastic    Poisson   Thickness    Yield     Tensile    Hardening    Unit      Thermal\n";

    std::string text = written(writePropertySetTables);
    size_t linear = text.find(linearHeading), vonMises = text.find(vonMisesHeading);
    // The search text includes the modulus as well as the number and model, so a row is matched
    // only when set, model and value stand together.
    size_t row1 = text.find("     1  Linear           " + format("%11.3e", 1000.0));
    size_t row3 = text.find("     3  Linear          C" + format("%11.3e", 3000.0));
    size_t row2 = text.find("     2  Von Mises        " + format("%11.3e", 2000.0));
    // These must be fatal and come before the order checks: find returns npos, the largest size_t,
    // for missing text, and a missing later row would otherwise count as standing after everything
    // else.
    ASSERT_NE(linear, std::string::npos) << text;
    ASSERT_NE(vonMises, std::string::npos) << text;
    ASSERT_NE(row1, std::string::npos) << text;
    ASSERT_NE(row2, std::string::npos) << text;
    ASSERT_NE(row3, std::string::npos) << text;
    // Linear 1 and 3 under the first heading, then von Mises 2 under its own.
    EXPECT_LT(linear, row1);
    EXPECT_LT(row1, row3);
    EXPECT_LT(row3, vonMises);
    EXPECT_LT(vonMises, row2);
    EXPECT_TRUE(has(text, "   (Soft)\n")) << text;
    EXPECT_TRUE(has(text, "   (Hard)\n")) << text;

    // An orthotropic set of the same type and model opens a table of its own.
    c->choiceFlag = 0;
    // Set 3 has now left the first linear group, so the expected order changes from 1, 3, 2 to 1,
    // 2, 3, with the orthotropic heading between rows 2 and 3.
    text = written(writePropertySetTables);
    size_t orthotropic = text.find("  Set       Material       *- Elastic Modulus-*   Poisson   Thickness   Unit      Thermal \n");
    ASSERT_NE(orthotropic, std::string::npos) << text;
    EXPECT_LT(text.find("     2  Von Mises"), orthotropic);
    EXPECT_LT(orthotropic, text.find("     3  Linear"));

    // Without headings the section is its rows alone, one line a set.
    std::vector<std::string> bare = lines(written(writePropertySetTables, true));
    // Three sets give three lines, so neither blank lines nor headings remain. The first six
    // characters of a line hold the right-aligned set number.
    ASSERT_EQ(bare.size(), 3u);
    EXPECT_EQ(bare[0].substr(0, 6), "     1");
    EXPECT_EQ(bare[1].substr(0, 6), "     2");
    EXPECT_EQ(bare[2].substr(0, 6), "     3");
}

// For this material model the set's name stands in the model column and its own item names form
// the heading, so the name must not appear a second time in brackets as it does for named linear
// sets.
TEST_F(ReportInputData, AListedSetGetsItsItemNamesAsHeadingAndAnAnchorOnlyTwoEmptyLines) {
    useKind(elementPlaneStress);
    PropertySet* list = createPropertySet(elementPlaneStress, 1);
    list->materialModel = materialPlainList;
    std::snprintf(list->name, sizeof list->name, "Clay table");
    // Two items mean two names and two values; the loop below fills the same two places of both
    // arrays.
    list->itemCount = 2;
    const char* names[2] = {"Gmax", "Ratio"};
    for (int k = 0; k < 2; ++k) {
        // The set holds pointers to its item names, not character arrays, so a name needs storage
        // of its own before it is written.
        list->namedValueNames[k] = static_cast<char*>(std::malloc(16));
        std::snprintf(list->namedValueNames[k], 16, "%s", names[k]);
        list->parameters.rawValues[k] = 10.0 * (k + 1);
    }
    std::string text = written(writePropertySetTables);
    // Heading and values share a column width of 11: "Gmax" is followed by seven blanks and
    // "Ratio" by six, matching the two "%11.3e" values 10 and 20 below them.
    EXPECT_TRUE(has(text, "\n\n  Set       Material       Gmax       Ratio      \n  No.        Model\n"
                          " -----  -----------------  ---------  ---------\n"
                          "     1  Clay table       " + format("%11.3e", 10.0) + format("%11.3e", 20.0) + "\n"))
        << text;
    EXPECT_FALSE(has(text, "(Clay table)"));

    PropertySet* anchor = material(elementAnchor, 500.0, 0.0);
    anchor->itemCount = 1;
    text = written(writePropertySetTables);
    // The anchor is the second set created, hence number 2. Its row follows directly on two line
    // breaks, which shows that no column heading was written for it.
    EXPECT_TRUE(has(text, "\n\n     2  Linear           " + format("%11.3e", 500.0))) << text;
}

TEST_F(ReportInputData, NodesElementsAndBoundarySetsAreListedWithTheirMarksWithAndWithoutHeadings) {
    useKind(elementSolid);
    PropertySet* solid = material(elementSolid, 1000.0, 0.25);
    const double prescribed[3] = {0.005, 0.0, 0.0};
    BoundarySet* held = support(7, prescribed);
    std::vector<Node*> nodes;
    // x runs fastest, then y, then z, over a 3 by 3 by 3 grid. Node 2 (k = 1) is therefore at (1,
    // 0, 0), the coordinates its row is checked for below.
    for (int k = 0; k < 27; ++k) nodes.push_back(node(k % 3, (k / 3) % 3, k / 9));
    nodes[0]->boundarySet = held;
    Element* brick = elementOf(nodes, solid, 3);
    // A second element on four of the brick's nodes: the corner and its neighbours along x, y and
    // z. It adds no nodes, so the node count stays 27.
    Element* loose = elementOf({nodes[0], nodes[1], nodes[3], nodes[9]}, solid, 3);
    volumeWith({brick, loose});
    collectAnalysisElements();
    ASSERT_EQ(modelTables.elementCount, 2);
    // Listed, yet without a set (as a stage that took it away leaves it).
    loose->propertySet = nullptr;
    // No analysis runs in this test, so the number of degrees of freedom per node and the indices
    // are assigned here. Indices count from 0 and the report from 1: index 0 is listed as node 1.
    analysisSetup.maxNodeDofCount = 3;
    for (int32_t i = 0; i < modelTables.nodeCount; ++i) modelTables.nodeTable[i]->index = i;
    for (int32_t i = 0; i < modelTables.elementCount; ++i) modelTables.elementTable[i]->index = i;

    struct Case {
        bool noHeading;
        const char *unset, *noSet, *restrained, *prescribed;
        std::string continuation;
    };
    // Both modes keep the column widths: a missing boundary set takes 10 characters and a missing
    // property set 5, with -1 replacing the dash when headings are off. A restrained direction
    // takes 14 characters, the same as a prescribed value of 11 followed by its 3-character mark.
    const Case cases[] = {{false, "        - ", "  -  ", "      X       ", "(X)", std::string(27, ' ')},
                          {true, "        -1", "  -1 ", "   0.0      0 ", " 0 ", ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.noHeading ? "without headings" : "with headings");
        std::string text = written(writeReportInputData, c.noHeading);
        std::vector<std::string> rows = lines(text);
        // The first node carries set 1, the second none.
        EXPECT_TRUE(has(text, format("%9.0f  ", 1) + format("%13.4f", 0) + format("%13.4f", 0) + format("%13.4f", 0) +
                                  "        1\n"))
            << text;
        EXPECT_TRUE(has(text, format("%9.0f  ", 2) + format("%13.4f", 1) + format("%13.4f", 0) + format("%13.4f", 0) +
                                  c.unset + "\n"));
        // The 27-node element: ten, ten and seven node numbers on three lines.
        std::string first = " " + format("%5.0f", 1) + "   " + getElementTypeName(brick, solid) + "     1" +
                            (c.noHeading ? "" : "    ");
        for (int k = 1; k <= 10; ++k) first += format("%6.0f", k);
        std::string second = c.continuation, third = c.continuation;
        for (int k = 11; k <= 20; ++k) second += format("%6.0f", k);
        for (int k = 21; k <= 27; ++k) third += format("%6.0f", k);
        // The three lines are matched as one string, so the breaks after node numbers 10 and 20
        // and the indent of the continuation lines are checked along with the numbers.
        EXPECT_TRUE(has(text, first + "\n" + second + "\n" + third + "\n")) << text;
        // The element without a set.
        EXPECT_TRUE(has(text, " " + format("%5.0f", 2) + "   None" + c.noSet)) << text;
        // Set 1: u prescribed 0.005, v and w held at 0.
        EXPECT_TRUE(has(text, "     1  " + format("%11.3e", 0.005) + c.prescribed + c.restrained + c.restrained + "\n"))
            << text;
        if (c.noHeading) {
            // The project information is one line of ten counts.
            char counts[128];
            // Ten columns of 8 give 80 characters, within the buffer. Nodes and elements are known
            // to be 27 and 2; the degrees of freedom and set counts are taken from the globals, so
            // the check follows what the builders created.
            std::snprintf(counts, sizeof counts, "%8d%8d%8d%8d%8d%8d%8d%8d%8d%8d", 27, 2, totalDofCount,
                          (int)attributeSetTables.boundarySetCount, 0, 0, 0,
                          (int)attributeSetTables.propertySetCount, 0, 0);
            // A fatal check, because rows[0] of an empty vector must not be read.
            ASSERT_FALSE(rows.empty());
            EXPECT_EQ(rows[0], counts);
            EXPECT_FALSE(has(text, "PROJECT") || has(text, "NODAL COORDINATES") || has(text, "---"));
        }
    }

    // With units on the length unit stands over each coordinate.
    const UnitSystem keptUnits = currentUnitSystem;
    // initResultUnits is called after the unit system changes and again after the kept one is put
    // back, so the changed units last for this one report and do not reach later tests.
    currentUnitSystem = {1, 1, 0, 0, 0};
    initResultUnits(false);
    std::string text = written(writeReportInputData);
    currentUnitSystem = keptUnits;
    initResultUnits(false);
    EXPECT_TRUE(has(text, "   No.             X            Y            Z          Set No\n" + std::string(18, ' ') +
                              "(m)          (m)          (m)          \n --------"))
        << text;
}

TEST_F(ReportInputData, AStageListsTheElementsItAddsAndRemovesByTheirPlacesInEachStage) {
    useKind(elementPlaneStress);
    analysisSettings.staged = 1;
    PropertySet* set = material(elementPlaneStress, 1000.0, 0.25);
    auto strip = [&](double y, int count) {
        std::vector<Element*> elements;
        for (int k = 0; k < count; ++k)
            elements.push_back(elementOf({node(k, y), node(k + 1, y), node(k + 1, y + 1), node(k, y + 1)}, set, 2));
        return surfaceOf(elements);
    };
    SurfaceMesh* lower = strip(0, 12);
    SurfaceMesh* upper = strip(5, 3);
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(createStage());
    // Gives a stage exactly the listed surfaces. The three counts are zeroed first to discard what
    // the stage held, and the capacity is ensured before the pointers are stored, since the loop
    // writes into that array without checking its size.
    auto hold = [](Stage* stage, std::initializer_list<SurfaceMesh*> meshes) {
        stage->curveCount = stage->surfaceMeshCount = stage->volumeMeshCount = 0;
        ensureStageSurfaceMeshCapacity(stage, (int32_t)meshes.size());
        for (SurfaceMesh* m : meshes) stage->surfaceMeshes[stage->surfaceMeshCount++] = m;
    };
    // The element lists are thus 12 long in stage 1, 12 + 3 = 15 in stage 2 and 3 in stage 3. The
    // same upper elements hold places 13 to 15 in stage 2 but 1 to 3 in stage 3.
    hold(stageTables.stageTable[0], {lower});
    hold(stageTables.stageTable[1], {lower, upper});
    hold(stageTables.stageTable[2], {upper});

    // Stage 1 adds all twelve, ten numbers on a line; nothing is removed.
    std::string numbers;
    for (int k = 1; k <= 10; ++k) numbers += format(" %5.0f", k);
    numbers += "\n" + format(" %5.0f", 11) + format(" %5.0f", 12) + "\n";
    // The writer takes the stage by its place from 0, so 0 is stage 1. Comparing the whole text,
    // not a part of it, also proves that no removed list follows.
    std::string text = written([] { writeAddedRemovedElements(0); });
    EXPECT_EQ(text, "\n\n\n\n\n ADDED ELEMENT: 12\n\n" + numbers);
    EXPECT_EQ(written([] { writeAddedRemovedElements(0); }, true), numbers);

    // Stage 2 adds the upper strip at places 13 to 15 of its list and removes nothing.
    text = written([] { writeAddedRemovedElements(1); });
    // The numbers continue from the lower strip, which comes first in this stage's list: 12 + 1 to
    // 12 + 3.
    EXPECT_EQ(text, "\n\n\n\n\n ADDED ELEMENT: 3\n\n" + format(" %5.0f", 13) + format(" %5.0f", 14) + format(" %5.0f", 15) + "\n");
    // Stage 3 keeps the upper strip: in neither list; the lower twelve are removed.
    text = written([] { writeAddedRemovedElements(2); });
    EXPECT_FALSE(has(text, "ADDED")) << text;
    // Removed elements are no longer in stage 3's list, so their numbers are their places in stage
    // 2, where the lower strip holds 1 to 12. The last line of the list therefore ends with 11 and
    // 12.
    EXPECT_TRUE(has(text, " REMOVED ELEMENT: 12\n\n")) << text;
    EXPECT_TRUE(has(text, format(" %5.0f", 11) + format(" %5.0f", 12) + "\n")) << text;
}

// The convection rows: an element side on a convective curve of a plane surface, a face of a
// convective bounding surface of a volume; h with its element and the nodes on the boundary.
TEST_F(ReportInputData, ConvectionRowsNameTheElementsAlongTheConvectiveBoundaryWithTheirNodesOnIt) {
    const double h = 25.0;
    auto number = [] {
        for (int32_t i = 0; i < modelTables.nodeCount; ++i) modelTables.nodeTable[i]->index = i;
        for (int32_t i = 0; i < modelTables.elementCount; ++i) modelTables.elementTable[i]->index = i;
    };
    // Builds one expected row: running number, h, element number, then the boundary nodes in the
    // order given. The offset grows by what each call printed, and the remaining size shrinks with
    // it. Node numbers come from index, so number() must have run before.
    auto expected = [&](int running, int element, const char* elementFormat, std::initializer_list<const Node*> on) {
        char text[256];
        int at = std::snprintf(text, sizeof text, " %6d  %11.3e", running, h);
        at += std::snprintf(text + at, sizeof text - (size_t)at, elementFormat, element);
        for (const Node* n : on) at += std::snprintf(text + at, sizeof text - (size_t)at, "   %6d  ", n->index + 1);
        return std::string(text) + "\n";
    };
    {
        SCOPED_TRACE("two quadrilaterals along a convective curve");
        useKind(elementPlaneStress);
        PropertySet* set = material(elementPlaneStress, 1.0, 0.0);
        Node *n0 = node(0, 0), *n1 = node(1, 0), *n2 = node(2, 0), *n3 = node(2, 1), *n4 = node(1, 1), *n5 = node(0, 1);
        SurfaceMesh* surface = surfaceOf({elementOf({n0, n1, n4, n5}, set, 2), elementOf({n1, n2, n3, n4}, set, 2)});
        // The curve is made of the same node objects as the bottom sides of the two
        // quadrilaterals; these shared nodes link the curve to the elements beside it.
        Curve* bottom = edge({n0, n1, n2});
        bottom->fieldSetA = appendFieldConditionSet(0, heatConvection, h);
        // The curve is attached to the surface by hand, with the array allocated before its single
        // entry is stored.
        surface->curveCount = 1;
        surface->curves = allocateArray<Curve*>(1);
        surface->curves[0] = bottom;
        collectAnalysisElements();
        ASSERT_EQ(modelTables.elementCount, 2);
        number();
        analysisSettings.modelClass = modelPlane;
        // The middle node n1 belongs to both sides, so it appears in both rows: nodes n0 and n1
        // with element 1, n1 and n2 with element 2.
        EXPECT_EQ(written(writeConvectionBoundaryRows),
                  expected(1, 1, "   %6d ", {n0, n1}) + expected(2, 2, "   %6d ", {n1, n2}));
        // A curve whose set is not a convection gives no rows.
        bottom->fieldSetA = appendFieldConditionSet(0, heatConvection + 1, h);
        // The curve and the value h are unchanged and only the kind of the set differs, so it is
        // the kind that decides whether rows are written.
        EXPECT_EQ(written(writeConvectionBoundaryRows), "");
    }
}

TEST_F(ReportInputData, AConvectiveFaceOfABrickGivesOneRowWithTheBrickAndTheFacesFourNodes) {
    const double h = 8.0;
    useKind(elementSolid);
    PropertySet* set = material(elementSolid, 1.0, 0.0);
    // The faces are stored in the order listed here, so surfaces[1] below is the top face. It
    // alone gets a convection set, which is why one row is expected from six faces.
    VolumeMesh* brick = brickWithFaces(set, 1, 1, 1, {brickBase, brickTop, brickFront, brickRight, brickBack, brickLeft});
    brick->surfaces[1]->fieldSetA = appendFieldConditionSet(0, heatConvection, h);
    collectAnalysisElements();
    for (int32_t i = 0; i < modelTables.nodeCount; ++i) modelTables.nodeTable[i]->index = i;
    for (int32_t i = 0; i < modelTables.elementCount; ++i) modelTables.elementTable[i]->index = i;
    const Element* e = brick->elements[0];
    // Guards the expected row: a result of 0 would mean that the brick was not collected, and the
    // row would then be built around an invalid number.
    ASSERT_GT(tableNumberOf(e), 0);
    analysisSettings.modelClass = modelVolume;
    const Element* top = brick->surfaces[1]->elements[0];
    char text[256];
    // The row names the brick, not the face element that carries the convection. Two blanks follow
    // the element number here, against one in the rows of a plane model.
    int at = std::snprintf(text, sizeof text, " %6d  %11.3e   %6d  ", 1, h, tableNumberOf(e));
    // The nodes follow the face element's own order, not their order in the brick.
    for (int k = 0; k < 4; ++k) at += std::snprintf(text + at, sizeof text - (size_t)at, "   %6d  ", top->nodes[k]->index + 1);
    EXPECT_EQ(written(writeConvectionBoundaryRows), std::string(text) + "\n");
}

// A staged step's own data: its size (one line of three counts without headings), the
// nodes' and elements' sets, and the in-situ stress table by elevation.
TEST_F(ReportInputData, AStagedStepListsItsSizeSetsAndInSituStresses) {
    useKind(elementPlaneStrain);
    analysisSettings.staged = 1;
    PropertySet* set = material(elementPlaneStrain, 1.0, 0.0);
    BoundarySet* held = support(3);
    Node *a = node(0, 0), *b = node(1, 0), *c = node(1, 1), *d = node(0, 1);
    a->boundarySet = held;
    surfaceOf({elementOf({a, b, c, d}, set, 2)});
    collectAnalysisElements();
    ASSERT_EQ(modelTables.elementCount, 1);
    for (int32_t i = 0; i < modelTables.nodeCount; ++i) modelTables.nodeTable[i]->index = i;
    InSituStressField& field = inSituStress.inSituStressField;
    // The in-situ field is global, so a full copy is kept before the test overwrites it.
    const InSituStressField kept = field;
    field.method = elevationTable;
    field.rowCount = 2;
    field.valuesPerRow = 5;
    // Each row is the elevation followed by Sxx, Syy, Txy and Szz, in the order of the table
    // heading checked below.
    const double rows[2][5] = {{10.0, -1.5, -3.0, 0.0, -2.25}, {0.0, -4.5, -9.0, 0.0, -6.75}};
    for (int r = 0; r < 2; ++r)
        for (int k = 0; k < 5; ++k) field.stressTable[r][k] = rows[r][k];

    std::string text = written(writeStepInputData);
    std::string bare = written(writeStepInputData, true);
    // Put back once both reports are written and before the checks, because a failing ASSERT
    // leaves the test at once and would skip a later restore.
    field = kept;
    // Looks up the number under which the support was stored, counted from 1, so the expected row
    // does not assume that it is the first set. The lambda is called on the spot and gives 0 if
    // the set is absent.
    const int heldNumber = [&] {
        for (int16_t s = 0; s < attributeSetTables.boundarySetCount; ++s)
            if (attributeSetTables.boundarySetTable[s] == held) return s + 1;
        return 0;
    }();
    EXPECT_TRUE(has(text, " DATA SIZE IN THE STEP:\n\n      Number of nodes          =       4\n"
                          "      Number of elements       =       1\n      Number of load cond.     =       0\n"))
        << text;
    char row[64];
    // Two consecutive rows are matched together: node 1 with its set number and node 2 with a
    // dash, because only the first node was given a support.
    std::snprintf(row, sizeof row, "%9d       %4d\n%9d          - \n", 1, heldNumber, 2);
    EXPECT_TRUE(has(text, std::string(" --------     ----------\n\n") + row)) << text;
    EXPECT_TRUE(has(text, " -----   -----\n\n     1     1\n")) << text;
    std::string table = "  No.    Elevation      Sxx         Syy         Txy         Szz\n"
                        " -----   ---------   ---------   ---------   ---------   ---------\n";
    for (int r = 0; r < 2; ++r) {
        table += format("%4.0f", r + 1);
        for (double v : rows[r]) table += format("%12.4f", v);
        table += "\n";
    }
    EXPECT_TRUE(has(text, " IN-SITU STRESS:\n\n" + table)) << text;
    std::vector<std::string> bareLines = lines(bare);
    ASSERT_FALSE(bareLines.empty());
    // Three columns of 8 characters: 4 nodes, 1 element and 0 load conditions, the same counts as
    // in the version with headings.
    EXPECT_EQ(bareLines[0], "       4       1       0");
    EXPECT_FALSE(has(bare, "DATA SIZE") || has(bare, "IN-SITU") || has(bare, "---")) << bare;
}

// The equivalent nodal heat and flow of the input data against the integrals of the sets
// over their lines and areas: qL/2 at each end of a linear edge, QA/4 at each corner of a
// bilinear area, 2 pi r Q for a ring source and 2 pi q (r/2 + 1/6) at the ends of a ring edge of
// length 1 from r. Values of 1e-6 and less are not listed.
TEST_F(ReportInputData, EquivalentNodalHeatAndFlowAreTheIntegralsOfTheSetsAtTheirNodes) {
    const double pi = M_PI;
    // One model with its expected nodal values. Building the grid and placing the sets are
    // separate, because the loop first writes a report of the bare grid and calls sets only after
    // that. Grid positions count half elements, so the corners of the linear elements are at even
    // i and j.
    struct Case {
        const char* name;
        int16_t kind;
        int nx;
        double x0, x1;
        const char* title;
        // Puts the sets on the grid and answers the expected value by grid position (i, j).
        std::function<std::map<std::pair<int, int>, double>(Grid&)> sets;
    };
    const Case cases[] = {
        {"a flux along a plane heat edge and two point sources", elementPlaneHeat, 2, 0.0, 2.0,
         " EQUIVALENT NODAL HEAT CONDITIONS:",
         [](Grid& g) {
             // Each of the two edges has length 1, so its ends get 3 x 1 / 2 = 1.5, and the shared
             // node at i = 2 gets 1.5 from both, 3.0 in all.
             edgeWith(g.side(0), appendFieldConditionSet(0, heatFlux, 3.0));
             g.node(4, 2)->fieldSetA = appendFieldConditionSet(0, heatPointSource, 5.0);
             // Exactly at the listing limit, so this node is left out of the expected map; the
             // comparison of sizes below would notice if it were listed.
             g.node(0, 2)->fieldSetA = appendFieldConditionSet(0, heatPointSource, 1e-6);
             return std::map<std::pair<int, int>, double>{{{0, 0}, 1.5}, {{2, 0}, 3.0}, {{4, 0}, 1.5}, {{4, 2}, 5.0}};
         }},
        {"a region source over one bilinear area", elementPlaneHeat, 1, 0.0, 2.0, " EQUIVALENT NODAL HEAT CONDITIONS:",
         [](Grid& g) {
             // The area is 2 x 1, so each corner gets 4 x 2 / 4 = 2.
             g.mesh->fieldSetA = appendFieldConditionSet(0, heatRegionSource, 4.0);
             return std::map<std::pair<int, int>, double>{{{0, 0}, 2.0}, {{2, 0}, 2.0}, {{0, 2}, 2.0}, {{2, 2}, 2.0}};
         }},
        {"a ring flux and a ring source", elementAxisymmetricHeat, 2, 1.0, 3.0, " EQUIVALENT NODAL HEAT CONDITIONS:",
         [pi](Grid& g) {
             edgeWith(g.side(0), appendFieldConditionSet(0, heatFlux, 3.0));
             g.node(4, 2)->fieldSetA = appendFieldConditionSet(0, heatPointSource, 2.0);
             // The node is at radius r and the segment's other end at towards; the sign depends on
             // which is further out. For r = 1 towards 2 the value is 6 pi (1/2 + 1/6) = 4 pi. The
             // middle node sums to 12 pi and the outer one gets 8 pi, together 24 pi, which is the
             // flux 3 times the ring area 8 pi.
             const auto end = [pi](double r, double towards) {
                 // 2 pi q times the integral of N r over the unit segment.
                 return 2 * pi * 3.0 * (towards > r ? r / 2 + 1.0 / 6 : r / 2 - 1.0 / 6);
             };
             return std::map<std::pair<int, int>, double>{{{0, 0}, end(1, 2)},
                                                          {{2, 0}, end(2, 1) + end(2, 3)},
                                                          {{4, 0}, end(3, 2)},
                                                          {{4, 2}, 2 * pi * 3.0 * 2.0}};
         }},
        {"a seepage flux along an edge and a point source", elementPlaneSeepage, 2, 0.0, 2.0,
         " EQUIVALENT NODAL FLOW CONDITIONS:",
         [](Grid& g) {
             // Half of -0.5 over a side of length 1 gives -0.25 at both ends. The negative values
             // must be listed too, so the limit for small values applies to the magnitude.
             edgeWith(g.side(1), appendFieldConditionSet(0, seepageFlux, -0.5));
             g.node(0, 0)->fieldSetA = appendFieldConditionSet(0, seepagePointSource, 0.7);
             return std::map<std::pair<int, int>, double>{{{4, 0}, -0.25}, {{4, 2}, -0.25}, {{0, 0}, 0.7}};
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one fixture, so the model and the field condition tables are emptied for
        // each; otherwise sets of an earlier case could add to the listed values.
        startFreshModel();
        clearFieldConditionTables();
        useFieldKind(c.kind);
        Grid g = grid(fieldMaterial(c.kind, 1.0), c.nx, 1, c.x0, c.x1, 0.0, 1.0);
        collectAnalysisElements();
        analysisSettings.modelClass = modelPlane;
        // Without sets the model lists neither table.
        std::string bare = written(writeReportInputData);
        EXPECT_FALSE(has(bare, "EQUIVALENT NODAL") || has(bare, "CONVECTION")) << bare;

        // This call changes the model as well as returning the expected values, so it has to come
        // after the bare report and before the next one.
        const std::map<std::pair<int, int>, double> expected = c.sets(g);
        std::string text = written(writeReportInputData);
        size_t at = text.find(c.title);
        ASSERT_NE(at, std::string::npos) << text;
        // The search starts at the title found above, so an identical rule under an earlier table
        // is not taken by mistake. The rule is 21 characters long with its line break, which is
        // the offset used below to reach the first row.
        size_t rows = text.find(" --------  ---------\n", at);
        ASSERT_NE(rows, std::string::npos) << text;
        std::map<int, double> listed;
        std::istringstream in(text.substr(rows + 21));
        for (std::string line; std::getline(in, line) && !line.empty();) {
            int number = 0;
            double q = 0.0;
            ASSERT_EQ(std::sscanf(line.c_str(), "%d %lf", &number, &q), 2) << line;
            // Printing the parsed numbers again must give the same line, which checks the column
            // layout as well as the values.
            EXPECT_EQ(line, format(" %6.0f  ", number) + format("%11.3e", q));
            listed[number] = q;
        }
        // Equal sizes rule out extra nodes, which the loop over the expected places below would
        // not see.
        ASSERT_EQ(listed.size(), expected.size()) << text;
        for (const auto& [place, q] : expected) {
            const Node* n = g.node(place.first, place.second);
            int number = 0;
            for (int32_t i = 0; i < modelTables.nodeCount; ++i)
                if (modelTables.nodeTable[i] == n) number = (int)i + 1;
            // Checked before listed[number] is used, since operator[] on a map would insert a
            // missing entry as 0.
            ASSERT_TRUE(listed.count(number)) << "node at " << place.first << ", " << place.second << "\n" << text;
            // The report prints four significant digits. Rounding shifts a value by at most 0.0005
            // of a leading part between 1 and 10, so 5e-4 of the value covers it: 4 pi = 12.566 is
            // listed as 12.57, off by about 3e-4 of itself.
            EXPECT_NEAR(listed[number], q, 5e-4 * std::fabs(q)) << "node at " << place.first << ", " << place.second;
        }
        // The heat table stands before the convection table; a seepage model has none.
        size_t convection = text.find(" CONVECTION BOUNDARY CONDITIONS:");
        if (c.kind == elementPlaneSeepage) EXPECT_EQ(convection, std::string::npos);
        else EXPECT_GT(convection, at);
    }
}

}  // namespace
