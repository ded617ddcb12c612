// The soil function editor of seepage sets, reached from the property window of the
// running program on tests/data/model-files/two-surfaces.mtr made a transient plane
// seepage model: the function boxes and the "Edit" buttons, the table edited by clicks
// and typing, the equation, the ascending order on O.K., Cancel, and the table files.
#include <gtest/gtest.h>

#include "attributes/windows/assignment_panels.h"
#include "attributes/records/property_set_records.h"
#include "attributes/windows/relation_graph.h"
#include "attributes/windows/soil_function_editor.h"
#include "attributes/windows/soil_function_graph.h"
#include "platform/device_contexts.h"
#include "platform/drawing_targets.h"
#include "model/analysis_kind.h"
#include "model/element_type_codes.h"
#include "platform/modeless_dialogs.h"
#include "platform/product_variants.h"
#include "session/running_command.h"
#include "tests/attributes/attribute_window_fixture.h"
#include "tests/support/picture_check.h"
#include "tests/support/test_support.h"
#include "tests/support/user_input.h"
#include "tests/support/view_input.h"

#include <cstdio>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr uint16_t okCancelQuestion = 401;

// What the test does in the editor once it has opened, and what it saw there.
std::function<void(WindowRef)> workInEditor;
// Set by the work once its O.K. has closed the editor; otherwise the editor is cancelled.
bool closedByWork = false;
int32_t editorOpenings = 0;
bool propertyWindowHidden = false;
std::string question;

void answerEditor(WindowRef dialog, uint16_t number) {
    if (number == okCancelQuestion) {
        question = dialogTextLines[0];
        clickDialogButton(getDialogItem(dialog, itemOk));
        return;
    }
    if (number != soilFunctionEditorDialog && number != moistureFunctionEditorDialog && number != unsaturatedFunctionsDialog)
        return;
    ++editorOpenings;
    propertyWindowHidden = !isWindowVisible(elementPropertyWindow);
    pumpFor(50);
    closedByWork = false;
    if (workInEditor) workInEditor(dialog);
    if (!closedByWork) clickDialogButton(getDialogItem(dialog, itemCancel));
}

std::string cell(WindowRef dialog, int32_t row, int32_t column) {
    char text[64] = {};
    getListViewCell(getDialogItem(dialog, soilPointList), row, column, text, sizeof text);
    return text;
}
int32_t rows(WindowRef dialog) { return getListViewRowCount(getDialogItem(dialog, soilPointList)); }
std::string itemText(WindowRef dialog, int16_t item) {
    char text[dialogTextCapacity + 1] = {};
    getDialogItemText(dialog, item, text);
    return text;
}
// A row clicked as a person does; the fields under the list then show it.
void clickRow(WindowRef dialog, int32_t row) {
    std::string number = std::to_string(row + 1);
    for (int attempt = 0; attempt < 3 && itemText(dialog, soilRowNumber) != number; ++attempt) {
        ASSERT_TRUE(clickListViewRow(dialog, soilPointList, row));
        for (int waited = 0; waited < 2000 && itemText(dialog, soilRowNumber) != number; waited += 50) pumpFor(50);
    }
    ASSERT_EQ(itemText(dialog, soilRowNumber), number);
}
void typeField(WindowRef dialog, int16_t item, const char* text) {
    ASSERT_TRUE(replaceDialogFieldText(dialog, item, text));
    for (int waited = 0; waited < 3000 && itemText(dialog, item) != text; waited += 50) pumpFor(50);
    pumpFor(50);
}

ColorRef canvasPixel(WindowRef canvas, int32_t x, int32_t y) {
    DcRef previous;
    getCurrentDrawingDc(&previous);
    DcRef dc = acquireWindowDc(canvas);
    ColorRef colour = dc ? getPixelColor(dc, x, y) : 0xFFFFFFFF;
    releaseWindowDc();
    setCurrentDrawingDc(previous);
    return colour;
}

// How many of the working table's points the graph marks in blue where its layout puts them.
int32_t markedSoilPoints(WindowRef dialog, const SoilFunctionRecord& f, bool conductivity) {
    WindowRef canvas = getDialogItem(dialog, soilGraphCanvas);
    PixelRect client;
    getClientRect(canvas, &client);
    SoilGraphLayout g;
    bool laidOut = conductivity ? layOutConductivityGraph(f.points, f.pointCount, relationGraphPlotArea(client), 0, &g)
                                : layOutWaterContentGraph(f.points, f.pointCount, relationGraphPlotArea(client), 0, &g);
    if (!laidOut) return -1;
    int32_t marked = 0;
    for (int32_t i = 0; i < f.pointCount; ++i) {
        PixelPoint p = soilGraphToScreen(g, f.points[i][0], f.points[i][1]);
        marked += canvasPixel(canvas, p.x, p.y) == rgbColor(0, 0, 255);
    }
    return marked;
}

class SoilFunctionEditor : public TwoSurfacesInFrame {
protected:
    void SetUp() override {
        TwoSurfacesInFrame::SetUp();
        if (HasFatalFailure()) return;
        workInEditor = nullptr;
        editorOpenings = 0;
        question.clear();
        setModalDialogObserver(answerEditor);
        clearAllPropertySets();
        analysisSettings.structuralKind = kindNone;
        analysisSettings.fieldKind = elementPlaneSeepage;
        analysisSettings.transient = 1;
        resolveAnalysisKind();
        choose("Assign", "Element Property (Structure)");
    }
    void TearDown() override {
        setModalDialogObserver(nullptr);
        workInEditor = nullptr;
        leaveCurrentCommand(commandNone);
        TwoSurfacesInFrame::TearDown();
    }
    static bool checked(int16_t item) { return getButtonCheckState(getDialogItem(elementPropertyWindow, item)) == 1; }
    static std::string chosenMaterial() {
        WindowRef combo = getDialogItem(elementPropertyWindow, 12);
        char text[256] = "";
        getControlString(combo, getControlSelection(combo), text, sizeof text);
        return text;
    }
    static void pressInWindow(int16_t item) {
        ASSERT_TRUE(clickDialogItem(elementPropertyWindow, item));
        pumpFor(200);
    }
    static std::string folder() {
        std::string f = testSettingsFolder() + "/soil-function-editor";
        std::filesystem::create_directories(f);
        return f;
    }
};

// Box 17 switches the conductivity function off; on again, it opens the editor, whose
// Cancel leaves the function off and its table as it was. "Edit" opens it on the table:
// Add doubles the clicked row, a typed x out of order is sorted on O.K. after the
// question, the function is in use and the soil the user's own.
TEST_F(SoilFunctionEditor, TheConductivityTableIsEditedAndSortedOnOk) {
    PropertySet* set = currentPropertySet;
    ASSERT_NE(set, nullptr);
    ASSERT_NE(set->conductivityFunction, nullptr);
    SoilFunctionRecord& k = *set->conductivityFunction;
    const SoilFunctionRecord before = k;
    ASSERT_EQ(before.pointCount, 10);
    ASSERT_TRUE(checked(17));

    pressInWindow(17);
    EXPECT_EQ(editorOpenings, 0) << "a function in use is only switched off";
    EXPECT_EQ(k.inUse, 0);
    EXPECT_FALSE(checked(17));
    pressInWindow(17);
    EXPECT_EQ(editorOpenings, 1);
    EXPECT_TRUE(propertyWindowHidden);
    EXPECT_EQ(k.inUse, 0) << "cancelled";
    EXPECT_FALSE(checked(17));
    EXPECT_EQ(std::memcmp(k.points, before.points, sizeof k.points), 0);
    EXPECT_TRUE(isWindowVisible(elementPropertyWindow));

    struct Seen {
        std::string headline, rowNumber, third, fourth;
        int32_t first = 0, afterAdd = 0;
    } seen;
    workInEditor = [&seen](WindowRef dialog) {
        seen.headline = itemText(dialog, itemHeadline);
        seen.first = rows(dialog);
        clickRow(dialog, 2);
        ASSERT_TRUE(pressDialogItem(dialog, soilAddButton));
        for (int waited = 0; waited < 3000 && rows(dialog) != 11; waited += 50) pumpFor(50);
        seen.afterAdd = rows(dialog);
        seen.rowNumber = itemText(dialog, soilRowNumber);
        seen.third = cell(dialog, 2, 1) + " " + cell(dialog, 2, 2);
        seen.fourth = cell(dialog, 3, 1) + " " + cell(dialog, 3, 2);
        typeField(dialog, soilXEdit, "25");
        EXPECT_EQ(cell(dialog, 3, 1), "25");
        saveScreenshot(dialog, "soil-function-editor-table");
        ASSERT_TRUE(pressDialogItem(dialog, itemOk));
        closedByWork = true;
    };
    pressInWindow(15);
    EXPECT_EQ(editorOpenings, 2);
    EXPECT_EQ(seen.headline, "Hydraulic Conductivity Function");
    EXPECT_EQ(seen.first, 10);
    EXPECT_EQ(seen.afterAdd, 11);
    EXPECT_EQ(seen.rowNumber, "4") << "the lower copy is current";
    EXPECT_EQ(seen.third, seen.fourth);
    EXPECT_EQ(question, "Data will be rearranged in ascending order.");
    EXPECT_EQ(k.inUse, 1);
    EXPECT_TRUE(checked(17));
    ASSERT_EQ(k.pointCount, 11);
    // The doubled row 3 stays once, the edited copy moves to the end.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(k.points[i][0], before.points[i][0]) << i;
    for (int i = 3; i < 10; ++i) EXPECT_EQ(k.points[i][0], before.points[i][0]) << i;
    EXPECT_EQ(k.points[10][0], 25.0);
    EXPECT_EQ(k.points[10][1], before.points[2][1]);
    for (int i = 0; i + 1 < k.pointCount; ++i) EXPECT_LE(k.points[i][0], k.points[i + 1][0]) << i;
    EXPECT_EQ(chosenMaterial(), "User Defined");
}

// "Defined by equation" greys the table and takes a and n (never negative); the points
// are in order, so O.K. asks nothing; the soil is the user's own.
TEST_F(SoilFunctionEditor, TheEquationTakesItsTwoCoefficients) {
    SoilFunctionRecord& k = *currentPropertySet->conductivityFunction;
    ASSERT_EQ(k.byEquation, 0);
    struct Seen {
        bool tableGreyed = false, coefficientsOpen = false, coefficientsGreyedBefore = false;
        bool graphShown = false, graphGoneWithTheEquation = false;
        std::string graphButton;
        int32_t marked = 0;
    } seen;
    const SoilFunctionRecord table = k;
    workInEditor = [&seen, &table](WindowRef dialog) {
        seen.coefficientsGreyedBefore = !isWindowEnabled(getDialogItem(dialog, soilAEdit));
        // The graph of the table, folded away while the equation defines the function.
        ASSERT_TRUE(pressDialogItem(dialog, soilGraphButton));
        pumpFor(100);
        seen.graphButton = itemText(dialog, soilGraphButton);
        seen.graphShown = isWindowVisible(getDialogItem(dialog, soilGraphCanvas));
        seen.marked = markedSoilPoints(dialog, table, true);
        saveScreenshot(dialog, "soil-function-graph");
        ASSERT_TRUE(pressDialogItem(dialog, soilByEquationRadio));
        pumpFor(100);
        seen.tableGreyed = !isWindowEnabled(getDialogItem(dialog, soilAddButton)) &&
                           !isWindowEnabled(getDialogItem(dialog, soilXEdit));
        seen.coefficientsOpen = isWindowEnabled(getDialogItem(dialog, soilAEdit)) &&
                                isWindowEnabled(getDialogItem(dialog, soilNEdit));
        seen.graphGoneWithTheEquation = !isWindowVisible(getDialogItem(dialog, soilGraphCanvas)) &&
                                        !isWindowEnabled(getDialogItem(dialog, soilGraphButton));
        typeField(dialog, soilAEdit, "0.5");
        typeField(dialog, soilNEdit, "2");
        typeField(dialog, soilNEdit, "-3");   // refused: the coefficients are not negative
        ASSERT_TRUE(pressDialogItem(dialog, itemOk));
        closedByWork = true;
    };
    pressInWindow(15);
    EXPECT_TRUE(seen.coefficientsGreyedBefore);
    EXPECT_EQ(seen.graphButton, "Hide Graph");
    EXPECT_TRUE(seen.graphShown);
    EXPECT_EQ(seen.marked, table.pointCount) << "every point marked where the decades put it";
    EXPECT_TRUE(seen.graphGoneWithTheEquation);
    EXPECT_TRUE(seen.tableGreyed);
    EXPECT_TRUE(seen.coefficientsOpen);
    EXPECT_TRUE(question.empty());
    EXPECT_EQ(k.byEquation, 1);
    EXPECT_EQ(k.a, 0.5);
    EXPECT_EQ(k.n, 2.0);
    EXPECT_EQ(chosenMaterial(), "User Defined");
}

// The water content editor ("Edit" beside it in a run in time) is always a table; Export
// writes its points with all their digits, Import refuses a count out of range and
// takes a good file.
TEST_F(SoilFunctionEditor, TheWaterContentTableGoesOutToAFileAndComesBackFromOne) {
    SoilFunctionRecord& theta = *currentPropertySet->waterContentFunction;
    const SoilFunctionRecord before = theta;
    ASSERT_GT(before.pointCount, 2);
    const std::string exported = folder() + "/water-content.txt";
    std::filesystem::remove(exported);
    auto write = [](const char* name, const char* text) {
        std::string path = folder() + "/" + name;
        FILE* file = fopen(path.c_str(), "w");
        fputs(text, file);
        fclose(file);
        return path;
    };
    const std::string tooMany = write("too-many.txt", "19\n21\n0 1\n");
    const std::string good = write("good.txt", "19\n3\n-20 0.1\n-5 0.25 0 0.3\n");
    struct Seen {
        std::string headline;
        bool equationGreyed = false;
        std::vector<int32_t> rowsAfterImports;
    } seen;
    std::vector<std::string> notices;
    workInEditor = [&](WindowRef dialog) {
        seen.headline = itemText(dialog, itemHeadline);
        seen.equationGreyed = !isWindowEnabled(getDialogItem(dialog, soilByEquationRadio));
        {
            FileDialogTyping typing(exported);
            ASSERT_TRUE(pressDialogItem(dialog, soilExportButton));
            for (int waited = 0; waited < 10000 && !std::filesystem::exists(exported); waited += 50) pumpFor(50);
            EXPECT_TRUE(typing.typed());
        }
        for (const std::string* file : {&tooMany, &good}) {
            FileDialogTyping typing(*file);
            ASSERT_TRUE(pressDialogItem(dialog, soilImportButton));
            for (int waited = 0; waited < 10000 && !typing.typed(); waited += 50) pumpFor(50);
            pumpFor(100);
            seen.rowsAfterImports.push_back(rows(dialog));
        }
        ASSERT_TRUE(pressDialogItem(dialog, itemOk));
        closedByWork = true;
    };
    {
        AnsweredMessageBoxes boxes(answerOk);
        pressInWindow(16);
        for (const RecordedBox& box : boxes.boxes()) notices.push_back(box.text);
    }
    EXPECT_EQ(seen.headline, "Water Content Function");
    EXPECT_TRUE(seen.equationGreyed);
    EXPECT_EQ(notices, (std::vector<std::string>{"The number of data (21) is out of range."}));
    EXPECT_EQ(seen.rowsAfterImports, (std::vector<int32_t>{before.pointCount, 3}));

    // The exported file: its type, its count, and each point as stored.
    std::istringstream text(readWholeFile(exported));
    int type = 0, count = 0;
    text >> type >> count;
    EXPECT_EQ(type, 19);
    ASSERT_EQ(count, before.pointCount);
    for (int i = 0; i < count; ++i) {
        double x = 0, y = 0;
        text >> x >> y;
        EXPECT_EQ(x, before.points[i][0]) << i;
        EXPECT_EQ(y, before.points[i][1]) << i;
    }

    EXPECT_EQ(theta.inUse, 1);
    EXPECT_TRUE(checked(18));
    ASSERT_EQ(theta.pointCount, 3);
    const double read[3][2] = {{-20, 0.1}, {-5, 0.25}, {0, 0.3}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(theta.points[i][0], read[i][0]) << i;
        EXPECT_EQ(theta.points[i][1], read[i][1]) << i;
    }
}

// On the graph of the conductivity table: a point dragged down lands under the pointer,
// its conductivity lowered by the decades it crossed on the logarithmic axis; a double
// click between the second and third points puts a new third row under the pointer; a
// double click on a point only selects it, and the Delete key then takes it off.
TEST_F(SoilFunctionEditor, PointsArePickedDraggedAddedAndDeletedOnTheGraph) {
    SoilFunctionRecord& k = *currentPropertySet->conductivityFunction;
    ASSERT_EQ(k.byEquation, 0);
    const SoilFunctionRecord before = k;
    ASSERT_EQ(before.pointCount, 10);
    struct Seen {
        std::string draggedRow, insertedRow, pickedRow;
        int32_t rowsAfterAdd = 0, rowsAfterPick = 0, rowsAfterDelete = 0;
        PixelPoint dropped{}, inserted{};
        SoilGraphLayout g{};
    } seen;
    workInEditor = [&seen, &before](WindowRef dialog) {
        if (itemText(dialog, soilGraphButton) == "Show Graph") {
            ASSERT_TRUE(pressDialogItem(dialog, soilGraphButton));
        }
        WindowRef canvas = getDialogItem(dialog, soilGraphCanvas);
        for (int waited = 0; waited < 3000 && !isWindowVisible(canvas); waited += 50) pumpFor(50);
        pumpFor(100);
        PixelRect client;
        getClientRect(canvas, &client);
        SoilGraphLayout& g = seen.g;
        ASSERT_TRUE(layOutConductivityGraph(before.points, 10, relationGraphPlotArea(client), 0, &g));
        auto at = [&g](const double* point) { return soilGraphToScreen(g, point[0], point[1]); };

        const PixelPoint third = at(before.points[2]);
        seen.dropped = PixelPoint{third.x, third.y + 20};
        ASSERT_LT(seen.dropped.y, g.rect.bottom);
        const std::string unmoved = cell(dialog, 2, 2);
        ASSERT_TRUE(simulateMousePress(canvas, third.x, third.y));
        pumpFor(80);
        ASSERT_TRUE(simulateMouseMove(canvas, third.x, third.y + 10, simulatedLeft));
        for (int waited = 0; waited < 3000 && cell(dialog, 2, 2) == unmoved; waited += 50) pumpFor(50);
        const std::string halfway = cell(dialog, 2, 2);
        ASSERT_TRUE(simulateMouseMove(canvas, seen.dropped.x, seen.dropped.y, simulatedLeft));
        for (int waited = 0; waited < 3000 && cell(dialog, 2, 2) == halfway; waited += 50) pumpFor(50);
        ASSERT_TRUE(simulateMouseRelease(canvas, seen.dropped.x, seen.dropped.y));
        pumpFor(100);
        seen.draggedRow = itemText(dialog, soilRowNumber);

        const PixelPoint second = at(before.points[1]);
        ASSERT_GE(third.x - second.x, 6) << "room between the points";
        seen.inserted = PixelPoint{(second.x + third.x) / 2, (second.y + third.y) / 2 - 15};
        ASSERT_TRUE(simulateDoubleClick(canvas, seen.inserted.x, seen.inserted.y));
        for (int waited = 0; waited < 3000 && rows(dialog) != 11; waited += 50) pumpFor(50);
        pumpFor(100);
        seen.rowsAfterAdd = rows(dialog);
        seen.insertedRow = itemText(dialog, soilRowNumber);

        // The fifth point of the table is the sixth row now.
        const PixelPoint fifth = at(before.points[4]);
        ASSERT_TRUE(simulateDoubleClick(canvas, fifth.x + 1, fifth.y));
        for (int waited = 0; waited < 3000 && itemText(dialog, soilRowNumber) != "6"; waited += 50) pumpFor(50);
        pumpFor(100);
        seen.pickedRow = itemText(dialog, soilRowNumber);
        seen.rowsAfterPick = rows(dialog);
        saveScreenshot(dialog, "soil-graph-point-picked");
        simulateKey(vkDelete);
        for (int waited = 0; waited < 3000 && rows(dialog) != 10; waited += 50) pumpFor(50);
        seen.rowsAfterDelete = rows(dialog);
        ASSERT_TRUE(pressDialogItem(dialog, itemOk));
        closedByWork = true;
    };
    pressInWindow(15);

    EXPECT_EQ(seen.draggedRow, "3") << "the dragged point is the current row";
    EXPECT_EQ(seen.rowsAfterAdd, 11);
    EXPECT_EQ(seen.insertedRow, "3") << "between the second and the third point";
    EXPECT_EQ(seen.pickedRow, "6");
    EXPECT_EQ(seen.rowsAfterPick, 11) << "a double click on a point adds nothing";
    EXPECT_EQ(seen.rowsAfterDelete, 10);
    ASSERT_EQ(k.pointCount, 10);
    const SoilGraphLayout& g = seen.g;
    auto near = [](PixelPoint a, PixelPoint b) { return std::abs(a.x - b.x) <= 1 && std::abs(a.y - b.y) <= 1; };
    // The inserted point and the dragged one lie under the pointer where they were let go.
    EXPECT_TRUE(near(soilGraphToScreen(g, k.points[2][0], k.points[2][1]), seen.inserted));
    EXPECT_GT(k.points[2][0], before.points[1][0]);
    EXPECT_LT(k.points[2][0], before.points[2][0]);
    EXPECT_TRUE(near(soilGraphToScreen(g, k.points[3][0], k.points[3][1]), seen.dropped));
    // 20 pixels down on a decade of yPixelsPerStep pixels, within a pixel either way.
    const double ratio = k.points[3][1] / before.points[2][1];
    EXPECT_LE(ratio, std::pow(10.0, -19.0 / g.yPixelsPerStep));
    EXPECT_GE(ratio, std::pow(10.0, -21.0 / g.yPixelsPerStep));
    EXPECT_NEAR(k.points[3][0], before.points[2][0], g.xStep / g.xPixelsPerStep) << "a vertical move";
    // The rest keep their points; the picked fifth point is gone.
    for (int i = 0; i < 2; ++i) EXPECT_EQ(k.points[i][0], before.points[i][0]) << i;
    EXPECT_EQ(k.points[4][0], before.points[3][0]);
    for (int i = 5; i < 10; ++i) EXPECT_EQ(k.points[i][0], before.points[i][0]) << i;
    EXPECT_EQ(chosenMaterial(), "User Defined");
}

// Of two points the Delete button takes none, while the Delete key takes the point
// clicked on the graph.
TEST_F(SoilFunctionEditor, TheDeleteKeyTakesAPickedPointBelowTheButtonsFloor) {
    SoilFunctionRecord& k = *currentPropertySet->conductivityFunction;
    const double table[2][2] = {{-50, 1e-7}, {0, 1e-4}};
    k.byEquation = 0;
    k.pointCount = 2;
    std::memcpy(k.points, table, sizeof table);
    struct Seen {
        int32_t rowsAfterButton = 0, rowsAfterKey = 0;
    } seen;
    workInEditor = [&seen, &table](WindowRef dialog) {
        if (itemText(dialog, soilGraphButton) == "Show Graph") {
            ASSERT_TRUE(pressDialogItem(dialog, soilGraphButton));
        }
        WindowRef canvas = getDialogItem(dialog, soilGraphCanvas);
        for (int waited = 0; waited < 3000 && !isWindowVisible(canvas); waited += 50) pumpFor(50);
        pumpFor(100);
        PixelRect client;
        getClientRect(canvas, &client);
        SoilGraphLayout g;
        ASSERT_TRUE(layOutConductivityGraph(table, 2, relationGraphPlotArea(client), 0, &g));
        clickRow(dialog, 1);
        ASSERT_TRUE(pressDialogItem(dialog, soilDeleteButton));
        pumpFor(150);
        seen.rowsAfterButton = rows(dialog);
        PixelPoint first = soilGraphToScreen(g, table[0][0], table[0][1]);
        ASSERT_TRUE(simulateClick(canvas, first.x, first.y));
        for (int waited = 0; waited < 3000 && itemText(dialog, soilRowNumber) != "1"; waited += 50) pumpFor(50);
        pumpFor(50);
        simulateKey(vkDelete);
        for (int waited = 0; waited < 3000 && rows(dialog) != 1; waited += 50) pumpFor(50);
        seen.rowsAfterKey = rows(dialog);
        ASSERT_TRUE(pressDialogItem(dialog, itemOk));
        closedByWork = true;
    };
    pressInWindow(15);
    EXPECT_EQ(seen.rowsAfterButton, 2);
    EXPECT_EQ(seen.rowsAfterKey, 1);
    ASSERT_EQ(k.pointCount, 1);
    EXPECT_EQ(k.points[0][0], 0.0);
    EXPECT_EQ(k.points[0][1], 1e-4);
}

// Under the Chinese interface the graph button reads "显示图表" and "隐藏图表".
TEST_F(SoilFunctionEditor, TheGraphButtonSpeaksChineseUnderTheChineseInterface) {
    const int16_t keptLanguage = interfaceLanguage;
    struct Restore {
        int16_t language;
        ~Restore() { interfaceLanguage = language; }
    } restore{keptLanguage};
    interfaceLanguage = 3;
    std::vector<std::string> captions;
    workInEditor = [&captions](WindowRef dialog) {
        captions.push_back(itemText(dialog, soilGraphButton));
        for (int press = 0; press < 2; ++press) {
            ASSERT_TRUE(pressDialogItem(dialog, soilGraphButton));
            pumpFor(100);
            captions.push_back(itemText(dialog, soilGraphButton));
        }
    };
    pressInWindow(15);
    ASSERT_EQ(captions.size(), 3u);
    EXPECT_EQ(captions[1], captions[0] == "显示图表" ? "隐藏图表" : "显示图表");
    EXPECT_EQ(captions[2], captions[0]);
    EXPECT_TRUE(captions[0] == "显示图表" || captions[0] == "隐藏图表") << captions[0];
}

// The distributor edition's "Edit Eq." opens the van Genuchten dialog on the set's a and
// n; a typed 1e30 is not taken, O.K. stores what was typed and leaves the function's
// switches alone, and Cancel keeps the set as it was.
struct VanGenuchtenWork {
    std::string headline, a, n;
    const char* typedA = nullptr;
    const char* typedN = nullptr;
    bool ok = true;
    int32_t openings = 0;
    std::vector<std::string> notices;   // what O.K. refused
} vanGenuchten;

void answerVanGenuchten(WindowRef dialog, uint16_t number) {
    if (number != 519) return;
    ++vanGenuchten.openings;
    pumpFor(50);
    vanGenuchten.headline = itemText(dialog, itemHeadline);
    vanGenuchten.a = itemText(dialog, 3);
    vanGenuchten.n = itemText(dialog, 4);
    typeField(dialog, 3, vanGenuchten.typedA);
    typeField(dialog, 4, vanGenuchten.typedN);
    if (vanGenuchten.ok) saveScreenshot(dialog, "van-genuchten-dialog");
    if (!vanGenuchten.ok) {
        clickDialogButton(getDialogItem(dialog, itemCancel));
        return;
    }
    // A field that is no number keeps O.K. from closing, with a notice; the field is then
    // put back as it was shown and O.K. taken.
    AnsweredMessageBoxes boxes;
    clickDialogButton(getDialogItem(dialog, itemOk));
    for (int i = 0; i < 100 && boxes.boxes().empty() && isWindow(dialog) && isWindowVisible(dialog); ++i) pumpFor(10);
    if (boxes.boxes().empty()) return;
    for (const RecordedBox& box : boxes.boxes()) vanGenuchten.notices.push_back(box.text);
    typeField(dialog, 4, vanGenuchten.n.c_str());
    clickDialogButton(getDialogItem(dialog, itemOk));
}

TEST_F(SoilFunctionEditor, TheDistributorEditionEditsTheVanGenuchtenCoefficients) {
    leaveCurrentCommand(commandNone);
    AsDistributorEdition distributor;
    clearAllPropertySets();
    resolveAnalysisKind();
    choose("Assign", "Element Property (Structure)");
    ASSERT_NE(elementPropertyWindow, nullptr);
    PropertySet* set = currentPropertySet;
    ASSERT_NE(set, nullptr);
    ASSERT_NE(set->conductivityFunction, nullptr);
    SoilFunctionRecord& k = *set->conductivityFunction;
    k.a = 0.5, k.n = 1.25;
    const SoilFunctionRecord before = k;
    setModalDialogObserver(answerVanGenuchten);
    vanGenuchten = VanGenuchtenWork{};
    vanGenuchten.typedA = "0.05";
    vanGenuchten.typedN = "1e30";
    pressInWindow(15);
    EXPECT_EQ(vanGenuchten.openings, 1);
    EXPECT_EQ(vanGenuchten.headline, "van Genuchten Equation");
    EXPECT_EQ(vanGenuchten.a, "0.5");
    EXPECT_EQ(vanGenuchten.n, "1.25");
    EXPECT_EQ(k.a, 0.05);
    EXPECT_EQ(k.n, 1.25) << "1e30 is not taken";
    ASSERT_EQ(vanGenuchten.notices.size(), 1u);
    EXPECT_NE(vanGenuchten.notices[0].find("\"1e30\" is not a number. The value is kept."), std::string::npos)
        << vanGenuchten.notices[0];
    EXPECT_EQ(k.inUse, before.inUse);
    EXPECT_EQ(k.byEquation, before.byEquation);
    EXPECT_EQ(std::memcmp(k.points, before.points, sizeof k.points), 0);
    EXPECT_TRUE(isWindowVisible(elementPropertyWindow));

    vanGenuchten.typedA = "7";
    vanGenuchten.typedN = "3";
    vanGenuchten.ok = false;
    pressInWindow(15);
    EXPECT_EQ(vanGenuchten.openings, 2);
    EXPECT_EQ(vanGenuchten.a, "0.05");
    EXPECT_EQ(k.a, 0.05);
    EXPECT_EQ(k.n, 1.25);
    setModalDialogObserver(answerEditor);
}

// The distributor edition's "Edit Table", enabled by "By Table", opens both tables (dialog 542) on the water
// content function, all 20 of its points. An edit there, the switch to the conductivity
// function, an edit of that and the switch back keep both edits, and O.K. stores both;
// Cancel after edits of both stores neither.
TEST_F(SoilFunctionEditor, TheDistributorEditionEditsBothTablesInOneDialog) {
    leaveCurrentCommand(commandNone);
    AsDistributorEdition distributor;
    clearAllPropertySets();
    resolveAnalysisKind();
    choose("Assign", "Element Property (Structure)");
    ASSERT_NE(elementPropertyWindow, nullptr);
    PropertySet* set = currentPropertySet;
    ASSERT_NE(set, nullptr);
    ASSERT_NE(set->waterContentFunction, nullptr);
    ASSERT_NE(set->conductivityFunction, nullptr);
    SoilFunctionRecord& w = *set->waterContentFunction;
    SoilFunctionRecord& k = *set->conductivityFunction;
    w.pointCount = soilFunctionPointLimit;
    for (int i = 0; i < soilFunctionPointLimit; ++i) w.points[i][0] = i, w.points[i][1] = 100.0 - i;
    k.pointCount = 3;
    for (int i = 0; i < 3; ++i) k.points[i][0] = 10.0 * i, k.points[i][1] = 1e-5 * (i + 1);

    struct Seen {
        std::string headline, valueColumnAtFirst, valueColumnSwitched, firstRowBack;
        int32_t rowsAtFirst = 0, rowsSwitched = 0;
        bool waterContentRadioAtFirst = false;
    } seen;
    bool ok = true;
    workInEditor = [&](WindowRef dialog) {
        seen.headline = itemText(dialog, itemHeadline);
        seen.rowsAtFirst = rows(dialog);
        seen.valueColumnAtFirst = cell(dialog, 0, 2);
        seen.waterContentRadioAtFirst = getButtonCheckState(getDialogItem(dialog, soilWaterContentRadio)) == 1;
        clickRow(dialog, 0);
        typeField(dialog, soilYEdit, "55");
        clickDialogButton(getDialogItem(dialog, soilConductivityRadio));
        pumpFor(100);
        seen.rowsSwitched = rows(dialog);
        seen.valueColumnSwitched = cell(dialog, 0, 2);
        clickRow(dialog, 2);
        typeField(dialog, soilYEdit, "0.25");
        clickDialogButton(getDialogItem(dialog, soilWaterContentRadio));
        pumpFor(100);
        seen.firstRowBack = cell(dialog, 0, 2);
        if (ok) saveScreenshot(dialog, "unsaturated-soil-functions");
        closedByWork = ok;
        if (ok) clickDialogButton(getDialogItem(dialog, itemOk));
    };
    // "By Table" enables "Edit Table"; its short label leaves the middle of the radio
    // empty, so it is chosen from the keyboard.
    activateWindowForInput(elementPropertyWindow);
    focusDialogItem(elementPropertyWindow, 18);
    pumpFor(50);
    simulateKey(vkSpace);
    for (int waited = 0; waited < 3000 && !set->optionFlagA; waited += 50) pumpFor(50);
    ASSERT_NE(set->optionFlagA, 0);
    pressInWindow(16);
    EXPECT_EQ(editorOpenings, 1);
    EXPECT_EQ(seen.headline, "Water Content and Conductivity Function");
    EXPECT_TRUE(seen.waterContentRadioAtFirst);
    EXPECT_EQ(seen.rowsAtFirst, soilFunctionPointLimit);
    EXPECT_EQ(seen.valueColumnAtFirst, "100");
    EXPECT_EQ(seen.rowsSwitched, 3);
    EXPECT_EQ(seen.valueColumnSwitched, "1e-05");
    EXPECT_EQ(seen.firstRowBack, "55") << "the water content table waited while the other was shown";
    EXPECT_EQ(w.pointCount, soilFunctionPointLimit);
    EXPECT_EQ(w.points[0][1], 55.0);
    EXPECT_EQ(w.points[soilFunctionPointLimit - 1][1], 100.0 - (soilFunctionPointLimit - 1));
    EXPECT_EQ(k.pointCount, 3);
    EXPECT_EQ(k.points[2][1], 0.25);
    EXPECT_EQ(k.points[1][1], 2e-5);

    const SoilFunctionRecord wBefore = w, kBefore = k;
    ok = false;
    pressInWindow(16);
    EXPECT_EQ(editorOpenings, 2);
    EXPECT_EQ(std::memcmp(&w, &wBefore, sizeof w), 0);
    EXPECT_EQ(std::memcmp(&k, &kBefore, sizeof k), 0);

    // A count beyond the table (a damaged file) shows and stores the table's 20 points.
    // With the graph shown the zoom buttons carry their pictures.
    w.pointCount = soilFunctionPointLimit + 5;
    int32_t rowsShown = 0;
    bool zoomShown = false, outPicture = false, inPicture = false, swapped = true;
    workInEditor = [&](WindowRef dialog) {
        rowsShown = rows(dialog);
        // The graph stays as the last opening left it.
        if (itemText(dialog, soilGraphButton) == "Show Graph") {
            clickDialogButton(getDialogItem(dialog, soilGraphButton));
            pumpFor(100);
        }
        zoomShown = isWindowVisible(getDialogItem(dialog, soilZoomOutButton)) &&
                    isWindowVisible(getDialogItem(dialog, soilZoomInButton));
        outPicture = showsPicture(dialog, soilZoomOutButton, drawSoilZoomPicture(soilZoomOutPicture));
        inPicture = showsPicture(dialog, soilZoomInButton, drawSoilZoomPicture(soilZoomInPicture));
        swapped = showsPicture(dialog, soilZoomOutButton, drawSoilZoomPicture(soilZoomInPicture));
        saveScreenshot(dialog, "unsaturated-soil-functions-graph");
        clickDialogButton(getDialogItem(dialog, soilGraphButton));
        pumpFor(100);
        closedByWork = true;
        clickDialogButton(getDialogItem(dialog, itemOk));
    };
    pressInWindow(16);
    EXPECT_EQ(editorOpenings, 3);
    EXPECT_EQ(rowsShown, soilFunctionPointLimit);
    EXPECT_EQ(w.pointCount, soilFunctionPointLimit);
    EXPECT_TRUE(zoomShown);
    EXPECT_TRUE(outPicture) << "zoom out shows picture 697";
    EXPECT_TRUE(inPicture) << "zoom in shows picture 698";
    EXPECT_FALSE(swapped);
    workInEditor = nullptr;
}

// The zoom pictures: 697 a double arrow spreading from the middle, heads at both ends and
// the middle column clear above the shaft; 698 two arrows closing on a bar in the middle.
TEST_F(SoilFunctionEditor, TheZoomPicturesSpreadAndCloseOnTheMiddle) {
    struct Pixels {
        int32_t width = 0, height = 0, stride = 0;
        std::vector<uint8_t> bytes;
        bool dark(int32_t x, int32_t y) const {
            const uint8_t* p = &bytes[(size_t)y * stride + x * 4];
            return p[0] < 64 && p[1] < 64 && p[2] < 64;
        }
        // Any dark pixel in the column between two rows.
        bool darkInColumn(int32_t x, int32_t y0, int32_t y1) const {
            for (int32_t y = y0; y <= y1; ++y)
                if (dark(x, y)) return true;
            return false;
        }
    };
    auto read = [](uint16_t number) {
        Pixels p;
        BitmapRef bitmap = drawSoilZoomPicture(number);
        if (!bitmap) return p;
        p.width = getBitmapWidth(bitmap), p.height = getBitmapHeight(bitmap), p.stride = getBitmapStride(bitmap);
        p.bytes.resize((size_t)p.stride * p.height);
        readBitmapPixels(bitmap, p.bytes.data(), (int32_t)p.bytes.size());
        deleteGdiObject(bitmap);
        return p;
    };
    const Pixels out = read(soilZoomOutPicture), in = read(soilZoomInPicture);
    ASSERT_GT(out.width, 10);
    ASSERT_GT(out.height, 6);
    ASSERT_EQ(in.width, out.width);
    const int32_t m = out.width / 2, y = out.height / 2;
    // A head's barbs run 5 pixels back from its tip and 3 across: three pixels back they
    // stand off the shaft's row.
    EXPECT_TRUE(out.darkInColumn(1 + 3, 0, y - 1)) << "the left head";
    EXPECT_TRUE(out.darkInColumn(out.width - 2 - 3, 0, y - 1)) << "the right head";
    EXPECT_FALSE(out.darkInColumn(m, 0, y - 1)) << "no bar in the middle";
    EXPECT_TRUE(in.darkInColumn(m, 1, y - 1)) << "the bar";
    EXPECT_TRUE(in.darkInColumn(m - 2 - 3, 0, y - 1)) << "the left arrow's head by the bar";
    EXPECT_FALSE(in.darkInColumn(1, 0, y - 1)) << "a tail at the left end";
    EXPECT_EQ(drawSoilZoomPicture(699), nullptr);
}

// The pre- and post-processing edition's editor (dialog 529) shows the relative
// conductivity over the moisture content on log10(1 + |y|): the smallest moisture content
// a tenth of the plot's width from its left edge, the largest 0.9 of it, the largest
// conductivity 0.9 of the plot's height above its bottom. A double click between the
// second and third points adds the third row with the values under the pointer.
TEST_F(SoilFunctionEditor, ThePreAndPostProcessingEditionDrawsTheMoistureGraph) {
    leaveCurrentCommand(commandNone);
    const ProductVariant kept = productVariant;
    productVariant = variantPreAndPostProcessing;
    struct Restore {
        ProductVariant variant;
        ~Restore() {
            leaveCurrentCommand(commandNone);
            productVariant = variant;
        }
    } restore{kept};
    clearAllPropertySets();
    resolveAnalysisKind();
    choose("Assign", "Element Property (Structure)");
    ASSERT_NE(elementPropertyWindow, nullptr);
    ASSERT_NE(currentPropertySet, nullptr);
    ASSERT_NE(currentPropertySet->conductivityFunction, nullptr);
    SoilFunctionRecord& k = *currentPropertySet->conductivityFunction;
    const double table[4][2] = {{0.1, 0.01}, {0.2, 0.1}, {0.3, 0.5}, {0.4, 1.0}};
    k.byEquation = 0;
    k.pointCount = 4;
    std::memcpy(k.points, table, sizeof table);
    struct Seen {
        std::string headline, valueTitle, insertedRow;
        int32_t dialogNumber = 0, rowsAfterAdd = 0;
        bool firstMarked = false, lastMarked = false;
        PixelRect plot{};
        PixelPoint inserted{};
    } seen;
    workInEditor = [&seen, &table](WindowRef dialog) {
        seen.dialogNumber = getDialogTemplateNumber(dialog);
        seen.headline = itemText(dialog, itemHeadline);
        if (itemText(dialog, soilGraphButton) == "Show Graph") {
            ASSERT_TRUE(pressDialogItem(dialog, soilGraphButton));
        }
        WindowRef canvas = getDialogItem(dialog, soilGraphCanvas);
        for (int waited = 0; waited < 3000 && !isWindowVisible(canvas); waited += 50) pumpFor(50);
        pumpFor(100);
        PixelRect r;
        getClientRect(canvas, &r);
        r.bottom -= 30, r.top += 5, r.left += 60, r.right -= 10;
        seen.plot = r;
        const double w = r.right - r.left, h = r.bottom - r.top;
        auto blue = [canvas](double x, double y) {
            return canvasPixel(canvas, (int32_t)std::lround(x), (int32_t)std::lround(y)) == rgbColor(0, 0, 255);
        };
        seen.firstMarked = blue(r.left + 0.1 * w, r.bottom - 0.9 * h * std::log10(1.01) / std::log10(2.0));
        seen.lastMarked = blue(r.left + 0.9 * w, r.bottom - 0.9 * h);
        saveScreenshot(dialog, "moisture-graph");
        auto screenX = [&](double x) { return (int32_t)std::lround(r.left + 0.1 * w + (x - 0.1) * 0.8 * w / 0.3); };
        seen.inserted = PixelPoint{(screenX(table[1][0]) + screenX(table[2][0])) / 2, r.top + (int32_t)(0.4 * h)};
        ASSERT_TRUE(simulateDoubleClick(canvas, seen.inserted.x, seen.inserted.y));
        for (int waited = 0; waited < 3000 && rows(dialog) != 5; waited += 50) pumpFor(50);
        pumpFor(100);
        seen.rowsAfterAdd = rows(dialog);
        seen.insertedRow = itemText(dialog, soilRowNumber);
        ASSERT_TRUE(pressDialogItem(dialog, itemOk));
        closedByWork = true;
    };
    pressInWindow(15);
    EXPECT_EQ(seen.dialogNumber, moistureFunctionEditorDialog);
    EXPECT_EQ(seen.headline, "Relative Conductivity");
    EXPECT_TRUE(seen.firstMarked);
    EXPECT_TRUE(seen.lastMarked);
    EXPECT_EQ(seen.rowsAfterAdd, 5);
    EXPECT_EQ(seen.insertedRow, "3");
    ASSERT_EQ(k.pointCount, 5);
    // The inverse of the mapping at the pointer.
    const PixelRect& r = seen.plot;
    const double w = r.right - r.left, h = r.bottom - r.top;
    const double x = (seen.inserted.x - (r.left + 0.1 * w)) / (0.8 * w / 0.3) + 0.1;
    const double y = std::pow(10.0, (seen.inserted.y - r.bottom) / (-0.9 * h / std::log10(2.0))) - 1;
    EXPECT_NEAR(k.points[2][0], x, 1e-12);
    EXPECT_NEAR(k.points[2][1], y, 1e-12);
    EXPECT_EQ(k.points[1][0], 0.2);
    EXPECT_EQ(k.points[3][0], 0.3);
}

// The axes against the tables' own ranges: conductivities from 1e-9 to 1.1e-4 over pore
// pressures -100 to 20 take the decades 1e-10 to 1e-2 (a decade of room each way) and a
// 20-unit pressure grid from -100 to 20; water contents 0.05 to 0.35 over -100 to 0 a
// 0.05 grid from 0 (a fraction is never below 0) to 0.4 and a 10-unit pressure grid.
TEST(SoilFunctionGraphs, AxesFollowTheRangesOfTheTables) {
    PixelRect area;
    setPixelRect(&area, 45, 12, 285, 312);
    const double conductivity[4][2] = {{-100, 1.0313e-09}, {-50, 2.36e-8}, {0, 0.0001}, {20, 0.00011}};
    SoilGraphLayout g;
    ASSERT_TRUE(layOutConductivityGraph(conductivity, 4, area, 0, &g));
    EXPECT_TRUE(g.logarithmic);
    EXPECT_NEAR(g.yBottom, 1e-10, 1e-22);
    EXPECT_NEAR(g.yTop, 1e-2, 1e-14);
    EXPECT_EQ(g.yIntervals, 8);
    EXPECT_DOUBLE_EQ(g.xStep, 20.0);
    EXPECT_EQ(g.firstXLine, -5);
    EXPECT_EQ(g.lastXLine, 1);
    EXPECT_EQ(g.yPixelsPerStep, 300 / 8);
    EXPECT_EQ(g.xPixelsPerStep, 240 / 6);
    // One decade up per tenfold conductivity, the top at 1e-2.
    PixelPoint a = soilGraphToScreen(g, -100, 1e-4), b = soilGraphToScreen(g, 20, 1e-2);
    EXPECT_EQ(a.y - b.y, 2 * (300 / 8));
    EXPECT_EQ(b.y, g.rect.top);
    EXPECT_EQ(a.x, g.rect.left);
    EXPECT_EQ(b.x, g.rect.right);
    for (int k = 0; k < 8; ++k) EXPECT_NEAR(g.decadeOffsets[k], (300 / 8) * std::log10(k + 2.0), 1.0) << k;
    // Zoomed to the last step the pressures spread tenfold about their centre.
    ASSERT_TRUE(layOutConductivityGraph(conductivity, 4, area, 9, &g));
    EXPECT_DOUBLE_EQ(g.xStep, 200.0);
    EXPECT_EQ(g.firstXLine, -3);
    EXPECT_EQ(g.lastXLine, 3);

    const double water[3][2] = {{-100, 0.05}, {-10, 0.2}, {0, 0.35}};
    ASSERT_TRUE(layOutWaterContentGraph(water, 3, area, 0, &g));
    EXPECT_FALSE(g.logarithmic);
    EXPECT_DOUBLE_EQ(g.yBottom, 0.0);
    EXPECT_NEAR(g.yTop, 0.4, 1e-12);
    EXPECT_EQ(g.yIntervals, 8);
    EXPECT_NEAR(g.yStep, 0.05, 1e-12);
    EXPECT_DOUBLE_EQ(g.xStep, 10.0);
    EXPECT_EQ(g.firstXLine, -10);
    EXPECT_EQ(g.lastXLine, 0);
    PixelPoint dry = soilGraphToScreen(g, -100, 0.0);
    EXPECT_EQ(dry.x, g.rect.left);
    EXPECT_EQ(dry.y, g.rect.bottom);

    const double single[1][2] = {{0, 1}};
    EXPECT_FALSE(layOutWaterContentGraph(single, 1, area, 0, &g));
}

}  // namespace
