/*
 * Tests the text, order, name search and selection of the object list. The line formatter is
 * checked directly; the other tests fill the model tables with four curves and four surface
 * meshes, then run collectObjectListEntries and sortObjectLists before reading the panel. Panel,
 * pick state and model tables are globals shared between the tests and the code they call, so the
 * fixture sets them up and resets them around each test.
 */
#include "tests/model/model_fixture.h"

#include "graphics/views/views.h"
#include "model/object_list_panel.h"
#include "tests/support/test_support.h"

#include <cstdio>
#include <string>

namespace {

TEST(ObjectListLines, NumberWidthFollowsTheCountAndMarksShowAsPlus) {
    struct Case {
        // The number is zero-based and printed plus one, so 2 shows as 3. After the mark column it
        // is padded to the digits of the total: 12 gives two places, 1000 gives four, but 10000
        // gives no padding.
        int32_t total, number;
        bool marked;
        const char* line;
    } cases[] = {
        {9, 2, false, " 3 : Wall"},     {12, 2, false, "  3 : Wall"},   {12, 2, true, "+ 3 : Wall"},
        {100, 2, false, "   3 : Wall"}, {1000, 2, true, "+   3 : Wall"}, {10000, 2, false, " 3 : Wall"},
    };
    for (const Case& k : cases) {
        char line[96];
        formatObjectListLine(k.total, k.number, "Wall", k.marked, line, sizeof line);
        EXPECT_STREQ(line, k.line) << k.total;
    }
}

// Curves named "beta", "", "Alpha", "" and surface meshes named "", "Crest", "", "apex".
class ObjectListPanel : public EmptyModel {
protected:
    void SetUp() override {
        EmptyModel::SetUp();
        const char* curveNames[] = {"beta", "", "Alpha", ""};
        for (const char* name : curveNames) {
            Curve* c = createCurveRecord();
            snprintf(c->name, sizeof c->name, "%s", name);
            appendCurve(c);
        }
        const char* surfaceNames[] = {"", "Crest", "", "apex"};
        for (const char* name : surfaceNames) {
            SurfaceMesh* s = createSurfaceMeshRecord();
            snprintf(s->name, sizeof s->name, "%s", name);
            appendSurfaceMesh(s);
        }
        // The order tests expect unnamed entries too, so the filter must start off.
        objectListPanel.namedOnly = 0;
    }
    void TearDown() override {
        resetObjectListState();
        pickState.highlightKind = 1;
        EmptyModel::TearDown();
    }
    // Joins one-based table numbers in list order: beta, Alpha, then the two unnamed curves reads
    // "1324". One digit per entry keeps this unambiguous up to nine records.
    static std::string curveOrder() {
        std::string text;
        for (int i = 0; i < objectListPanel.curveCount; i++) text += std::to_string(objectListPanel.curves[i]->index + 1);
        return text;
    }
    static std::string surfaceOrder() {
        std::string text;
        for (int i = 0; i < objectListPanel.surfaceCount; i++)
            text += std::to_string(objectListPanel.surfaces[i]->index + 1);
        return text;
    }
};

TEST_F(ObjectListPanel, TheThreeOrders) {
    struct Case {
        int16_t order;
        const char* curves;
        const char* surfaces;
    } cases[] = {
        {listOrderByNumber, "1234", "1234"},
        {listOrderAlphabetDescending, "3124", "3142"},   // named curves A to Z first; unnamed meshes first, highest first
        {listOrderAlphabetAscending, "1324", "3124"},
    };
    for (const Case& k : cases) {
        objectListPanel.order = k.order;
        collectObjectListEntries();
        sortObjectLists();
        EXPECT_EQ(curveOrder(), k.curves) << k.order;
        EXPECT_EQ(surfaceOrder(), k.surfaces) << k.order;
    }
}

TEST_F(ObjectListPanel, SearchIgnoresCaseAndCountsOnlyListedLines) {
    objectListPanel.order = listOrderByNumber;
    collectObjectListEntries();
    sortObjectLists();
    pickState.highlightKind = 1;
    searchObjectListByName("AL");
    EXPECT_EQ(modelTables.curveTable[2]->selected, 1);
    EXPECT_EQ(modelTables.curveTable[0]->selected, 0);
    searchObjectListByName("Be");
    EXPECT_EQ(modelTables.curveTable[0]->selected, 1);
    EXPECT_EQ(modelTables.curveTable[2]->selected, 0) << "a search clears the kind's selection";

    // The filter takes effect without collecting again: beta and Alpha remain, so row 1 is table
    // entry 2.
    objectListPanel.namedOnly = 1;
    EXPECT_EQ(listedObjectCount(), 2);
    selectObjectFromList(1);   // the second listed line is Alpha, not the unnamed curve 2
    EXPECT_EQ(modelTables.curveTable[2]->selected, 1);
    EXPECT_EQ(modelTables.curveTable[1]->selected, 0);
}

TEST_F(ObjectListPanel, ALongSearchTextIsCutWithANotice) {
    snprintf(modelTables.curveTable[3]->name, sizeof modelTables.curveTable[3]->name, "%s", std::string(63, 'q').c_str());
    collectObjectListEntries();
    sortObjectLists();
    pickState.highlightKind = 1;
    AnsweredMessageBoxes boxes;
    // A 63-character name cannot contain 64 characters, so the match proves the text was cut; the
    // capitals also need the case-blind comparison.
    searchObjectListByName(std::string(64, 'Q').c_str());
    // A fatal check, because the next line indexes the first box.
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].text, "The name should not exceed 64 characters.");
    EXPECT_EQ(modelTables.curveTable[3]->selected, 1) << "searched with the first 63";
}

}  // namespace
