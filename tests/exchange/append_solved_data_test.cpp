// File > "Append Solved Data...": values of another program read into the model file as
// result groups and shown like results of a run.
#include <gtest/gtest.h>
#include "tests/support/running_frame.h"
#include "analysis/drivers/analysis_control.h"
#include "attributes/records/load_combinations.h"
#include "exchange/append_solved_data.h"
#include "model/element_type_codes.h"
#include "model/model_file_reader.h"
#include "model/model_tables.h"
#include "model/result_area_reader.h"
#include "model/result_groups.h"
#include "model/model_file_layout.h"
#include "model/work_lists.h"
#include "platform/dialog_items.h"
#include "platform/file_references.h"
#include "platform/dialog_templates.h"
#include "platform/menus.h"
#include "platform/window_system.h"
#include "graphics/rendering/contour_rendering.h"
#include "graphics/rendering/render_switches.h"
#include "graphics/views/view_projection.h"
#include "platform/drawing_targets.h"
#include "results/contours_animation.h"
#include "results/result_items.h"
#include "results/vector_display.h"
#include "shell/frame_window.h"
#include "shell/main_loop.h"
#include "shell/menu_ids.h"
#include "shell/menu_table.h"
#include "tests/analysis/solved_model_fixture.h"
#include "tests/graphics/view_fixture.h"
#include "tests/support/picture_check.h"
#include "tests/support/test_support.h"
#include "tests/support/user_input.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The field a + b x + c y that the outside program "computed" at the nodes.
constexpr double a = 1.5, b = 2.0, c = -0.75;
double field(const Node* n) { return a + b * n->coordinates[0] + c * n->coordinates[1]; }

class MeshedPlate : public SolvedModel {
protected:
    void SetUp() override {
        SolvedModel::SetUp();
        useKind(elementPlaneStress);
        plate = quadraticMesh(material(0, 2.0e5, 0.3, 1.0), 0.0, 4.0, 0.0, 2.0, 4, 2);
    }
    QuadraticMesh plate;
};

std::function<void(WindowRef, uint16_t)> answer;

// The Open dialog of the data file answered with this path; its filters kept.
std::string chosenFile, shownFilters;
void chooseDataFileInDialog(bool, const char* filters, FileDialogAnswer* reply) {
    shownFilters = filters ? filters : "";
    reply->accept = true;
    reply->path = chosenFile.c_str();
    reply->filterIndex = 1;
}
void observe(WindowRef dialog, uint16_t number) {
    if (answer) answer(dialog, number);
}

class AppendingData : public InRunningFrame<MeshedPlate> {
protected:
    void SetUp() override {
        openGlOn = 0;
        InRunningFrame<MeshedPlate>::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        openSavedModelInView();
        if (HasFatalFailure()) return;
        setModalDialogObserver(observe);
        setFileDialogResponder(chooseDataFileInDialog);
    }
    void TearDown() override {
        setModalDialogObserver(nullptr);
        setFileDialogResponder(nullptr);
        answer = nullptr;
        InRunningFrame<MeshedPlate>::TearDown();
        openGlOn = 1;
    }
    std::string dataFile(const std::string& name, const std::string& text) {
        std::string file = path().substr(0, path().find_last_of('/') + 1) + name;
        std::ofstream(file) << text;
        return file;
    }
    // One nodal item of the linear field, titled, at full precision.
    static std::string nodalItem(const char* title) {
        std::ostringstream s;
        s.precision(17);
        s << "1 " << title << "\n";
        for (int32_t i = 0; i < modelTables.nodeCount; ++i) s << field(modelTables.nodeTable[i]) << "\n";
        return s.str();
    }
    static std::vector<std::string> listLines(WindowRef dialog, int16_t item) {
        std::vector<std::string> lines;
        char text[128];
        WindowRef box = getDialogItem(dialog, item);
        for (int32_t i = 0; i < getControlStringCount(box); ++i) {
            getControlString(box, i, text, sizeof text);
            lines.push_back(text);
        }
        return lines;
    }
    static std::string bytesOf(const char* file) {
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
};

// The dialog opens with nodal text data and empty lists; Append New Item reads the file of
// the field at the nodes; Save keeps it in the model file; the values read back exactly and
// the contour shows them between the field's extremes.
TEST_F(AppendingData, ANodalFieldReadFromATextFileIsStoredAndContoured) {
    ASSERT_EQ(analysisSetup.solutionState, 1);
    std::string file = dataFile("field.txt", "41\n" + nodalItem("Linear field"));
    std::vector<std::string> scalars;
    bool opened = false, kindChecked = false, textChecked = false, selectionButtonsOff = false;
    answer = [&](WindowRef dialog, uint16_t number) {
        if (number == 167) {
            opened = true;
            kindChecked = getButtonCheckState(getDialogItem(dialog, 7)) == 1;
            textChecked = getButtonCheckState(getDialogItem(dialog, 13)) == 1;
            selectionButtonsOff = !isWindowEnabled(getDialogItem(dialog, 5)) && !isWindowEnabled(getDialogItem(dialog, 6));
            EXPECT_TRUE(listLines(dialog, 15).empty());
            chosenFile = file;
            ASSERT_TRUE(pressDialogItem(dialog, 4));
            EXPECT_NE(shownFilters.find("Appending text data files"), std::string::npos) << shownFilters;
            scalars = listLines(dialog, 15);
            saveScreenshot(dialog, "append-solved-data-dialog");
            clickDialogButton(getDialogItem(dialog, itemOk));
        } else if (number == 650) {
            WindowRef items = getDialogItem(dialog, 4);
            char text[128] = {};
            getControlString(items, 0, text, sizeof text);
            EXPECT_STREQ(text, "Linear field");
            setControlSelection(items, 0);
            sendMessage(dialog, msgCommand, (uintptr_t)4 | ((uintptr_t)notifySelectionChange << 16), (intptr_t)items);
            clickDialogButton(getDialogItem(dialog, itemOk));
        } else {
            clickDialogButton(getDialogItem(dialog, itemOk));
        }
    };
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "File", "Append Solved Data..."));
    pumpFor(100);
    ASSERT_TRUE(opened);
    EXPECT_TRUE(kindChecked && textChecked && selectionButtonsOff);
    EXPECT_EQ(scalars, std::vector<std::string>{"Linear field"});
    EXPECT_EQ(analysisSetup.solutionState, 2);

    // The stored list entry and the group, read back from the model file.
    ASSERT_EQ(storedResultItemCounts[0], 1);
    ASSERT_TRUE(loadResultItemsFromFile());
    const ResultItem* item = resultItemAt(1);
    ASSERT_NE(item, nullptr);
    EXPECT_STREQ(item->name, "Linear field");
    EXPECT_EQ(item->dataGroup, 0);
    EXPECT_EQ(item->evaluationCode, evaluateAppendedScalar);
    int32_t count = 0;
    ASSERT_TRUE(loadResultComponent(item->dataGroup, 0, 1, item->evaluationCode, &count));
    ASSERT_EQ(count, modelTables.nodeCount);
    EXPECT_EQ(currentResultLocation, resultAtNodes);
    for (int32_t i = 0; i < count; ++i) EXPECT_EQ(getResultValue(i), field(modelTables.nodeTable[i])) << "node " << i;

    // Its range is the field's at the corners: lowest at (0, 2), highest at (4, 0).
    double lowest = 0, highest = 0;
    ASSERT_TRUE(readStoredComponentRange(0, 0, &lowest, &highest));
    EXPECT_EQ(lowest, a + c * 2.0);
    EXPECT_EQ(highest, a + b * 4.0);

    ASSERT_TRUE(chooseMenuEntry(menuHandleById(menuPostprocessing), 0));   // Contour...
    pumpFor(100);
    EXPECT_EQ(ContourLevels.valueMin, a + c * 2.0);
    EXPECT_EQ(ContourLevels.valueMax, a + b * 4.0);
    std::string shot = saveScreenshot(mainFrameWindow, "append-solved-data-contour");
    // Just inside the lowest corner the lowest band, inside the highest the top one, and
    // halfway along the bottom edge (field 5.5, band 5 of 10 over 0 to 9.5) the middle one.
    Picture picture = Picture::of(ViewCanvas.dc);
    auto colourAt = [&](double x, double y) {
        double p[3] = {x, y, 0};
        int32_t w[2];
        projectPointToWindow(p, w);
        return picture.at(w[0], w[1]);
    };
    auto band = [](int16_t k) {
        uint8_t rgb[3];
        contourBandColour(k, 10, rgb);
        return (ColorRef)(rgb[0] | (uint32_t)rgb[1] << 8 | (uint32_t)rgb[2] << 16);
    };
    EXPECT_EQ(colourAt(0.03, 1.97), band(0)) << shot;
    EXPECT_EQ(colourAt(3.97, 0.03), band(9)) << shot;
    EXPECT_EQ(colourAt(2.0, 0.03), band(5)) << shot;
    EXPECT_EQ(modelTables.elementCount, (int32_t)plate.elements.size()) << "the drawn element list";
}

// Cancel gives back the model file as the dialog found it, byte for byte, and no results.
TEST_F(AppendingData, CancelAfterAnAppendPutsTheModelFileBack) {
    const std::string before = bytesOf(modelFilePath);
    std::string file = dataFile("field.txt", "41\n" + nodalItem("Linear field"));
    size_t grown = 0;
    answer = [&](WindowRef dialog, uint16_t number) {
        if (number != 167) return;
        chosenFile = file;
        ASSERT_TRUE(pressDialogItem(dialog, 4));
        grown = bytesOf(modelFilePath).size();
        clickDialogButton(getDialogItem(dialog, itemCancel));
    };
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "File", "Append Solved Data..."));
    pumpFor(100);
    EXPECT_GT(grown, before.size() + 8 * (size_t)modelTables.nodeCount);
    EXPECT_TRUE(bytesOf(modelFilePath) == before);
    EXPECT_EQ(analysisSetup.solutionState, 1);
    EXPECT_TRUE(storedResultItemLists[0].empty());
}

// The reading by the dialog's kind: a table of files and what each appends and says.
TEST_F(AppendingData, TheDialogsKindDecidesWhatAFileAppends) {
    struct Case {
        const char* name;
        int16_t kind;
        std::string text;
        const char* question;         // the button clicked on the question, or null for none
        const char* notice;           // the notice expected, or null
        std::vector<std::string> appended;
    };
    const std::string two = "41\n" + nodalItem("First") + nodalItem("Second");
    const Case cases[] = {
        {"only the code", appendNodalData, "41\n", nullptr, nullptr, {}},
        {"two items, nodal mode, excess declined", appendNodalData, two, "No", nullptr, {}},
        {"two items, nodal mode, excess accepted", appendNodalData, two, "Yes", nullptr, {"First"}},
        {"two items, multiple data", appendMultipleData, two, nullptr, nullptr, {"First", "Second"}},
        {"kind mismatch", appendElementData, two, nullptr, "Change the code of data type from 1 to 2.", {}},
        {"short item declined", appendNodalData, "41\n1 Short\n1.0 2.0\n", "No", nullptr, {}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        std::string file = dataFile("items.txt", k.text);
        std::vector<std::string> appended;
        std::string said;
        answer = [&](WindowRef dialog, uint16_t number) {
            if (number != 167) return;
            clickDialogButton(getDialogItem(dialog, k.kind == appendMultipleData ? 12 : 6 + k.kind));
            {
                chosenFile = file;
                std::unique_ptr<MessageBoxClick> box;
                if (k.question) box.reset(new MessageBoxClick(k.question));
                else if (k.notice) box.reset(new MessageBoxClick("OK"));
                ASSERT_TRUE(pressDialogItem(dialog, 4));
                if (box) said = box->text();
            }
            appended = listLines(dialog, 15);
            clickDialogButton(getDialogItem(dialog, itemCancel));
        };
        ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "File", "Append Solved Data..."));
        pumpFor(100);
        EXPECT_EQ(appended, k.appended);
        if (k.notice) { EXPECT_EQ(said, k.notice); }
        if (k.question) {
            EXPECT_EQ(said, std::string(k.text.find("Short") != std::string::npos ? "Insufficient" : "Excessive") +
                                " data. Is it O.K. to append?"); }
        EXPECT_EQ(analysisSetup.solutionState, 1) << "Cancel takes every appended item away";
    }
    appendSolvedDataKind = appendNodalData;
}

// A nodal vector whose title holds "displ" in any mix of case becomes the displacement
// group that the deformed shape draws; one of another title does not.
TEST_F(AppendingData, ANodalVectorTitledDisplacementInAnyCaseBecomesTheDisplacementGroup) {
    struct Case {
        const char* title;
        bool displacement;
    };
    for (const Case& k : {Case{"Nodal DISPLacement", true}, Case{"u (displ)", true}, Case{"Velocity", false}}) {
        SCOPED_TRACE(k.title);
        std::ostringstream text;
        text << "41\n4 " << k.title << "\n";
        for (int32_t i = 0; i < modelTables.nodeCount; ++i) text << 0.001 * i << " " << -0.002 * i << " 0\n";
        chosenFile = dataFile("vector.txt", text.str());
        int16_t group = -2, slot = -3;
        answer = [&](WindowRef dialog, uint16_t number) {
            if (number != 167) return;
            clickDialogButton(getDialogItem(dialog, 12));   // multiple data
            ASSERT_TRUE(pressDialogItem(dialog, 4));
            group = displacementGroup;
            if (!storedResultItemLists[3].empty()) slot = storedResultItemLists[3].back().group;
            clickDialogButton(getDialogItem(dialog, itemCancel));
        };
        ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "File", "Append Solved Data..."));
        pumpFor(100);
        ASSERT_GE(slot, 0) << "the vector was not appended";
        EXPECT_EQ(group, k.displacement ? slot : -1);
    }
    appendSolvedDataKind = appendNodalData;
}

// A vector per element appended from a text file shows in Postpro > "Vector..." as one line
// arrow at each element's centroid along its vector, the longest a fifth of the model's
// width (4) long on screen and the others in proportion: element e carries (1 + e)(0.8, 0.6).
TEST_F(AppendingData, AnAppendedElementVectorDrawsAnArrowOfItsLengthAtEachCentroid) {
    std::ostringstream text;
    text << "41\n5 Flux\n";
    // Unsolved, the model's elements are its surface meshes' in order.
    int32_t elements = 0;
    for (int32_t m = 0; m < modelTables.surfaceMeshCount; ++m) elements += modelTables.surfaceMeshTable[m]->elementCount;
    ASSERT_EQ(elements, 8);
    for (int32_t e = 0; e < elements; ++e) text << 0.8 * (1 + e) << " " << 0.6 * (1 + e) << " 0\n";
    chosenFile = dataFile("element-vectors.txt", text.str());
    AnsweredMessageBoxes boxes;
    static std::vector<std::string> offered;
    static int16_t rendering = 5;   // "Line arrow on surface"
    rendering = 5;
    answer = [&](WindowRef dialog, uint16_t number) {
        if (number == 167) {
            clickDialogButton(getDialogItem(dialog, 12));   // multiple data
            ASSERT_TRUE(pressDialogItem(dialog, 4));
            clickDialogButton(getDialogItem(dialog, itemOk));
        } else if (number == vectorDisplayDialog) {
            WindowRef items = getDialogItem(dialog, 4);
            char name[128];
            offered.clear();
            int32_t wanted = -1;
            for (int32_t i = 0; i < getControlStringCount(items); ++i) {
                getControlString(items, i, name, sizeof name);
                offered.push_back(name);
                if (std::string(name) == "Flux") wanted = i;
            }
            if (wanted < 0) {
                clickDialogButton(getDialogItem(dialog, itemCancel));
                return;
            }
            setControlSelection(items, wanted);
            sendMessage(dialog, msgCommand, (uintptr_t)4 | ((uintptr_t)notifySelectionChange << 16), (intptr_t)items);
            clickDialogButton(getDialogItem(dialog, rendering));
            clickDialogButton(getDialogItem(dialog, 14));   // no backdrop
            clickDialogButton(getDialogItem(dialog, itemOk));
        } else {
            clickDialogButton(getDialogItem(dialog, itemOk));
        }
    };
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "File", "Append Solved Data..."));
    pumpFor(100);
    for (const RecordedBox& box : boxes.boxes()) ADD_FAILURE() << "unexpected box: " << box.text;
    ASSERT_EQ(analysisSetup.solutionState, 2);
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Postpro", "Vector..."));
    pumpFor(100);
    ASSERT_EQ(DisplayMode, displayVectors) << "offered: " << ::testing::PrintToString(offered);
    const std::string shot = saveScreenshot(mainFrameWindow, "append-solved-element-vectors");
    const Picture picture = Picture::of(ViewCanvas.dc);
    const ColorRef white = rgbColor(255, 255, 255);
    // Within 2 pixels: the arrow's ends are whole pixels.
    auto inkedNear = [&](double x, double y) {
        for (int dy = -2; dy <= 2; ++dy)
            for (int dx = -2; dx <= 2; ++dx)
                if (picture.at((int32_t)std::lround(x) + dx, (int32_t)std::lround(y) + dy) != white) return true;
        return false;
    };
    const int32_t count = modelTables.elementCount;
    ASSERT_EQ(count, 8);
    for (int32_t e = 0; e < count; ++e) {
        SCOPED_TRACE("element " + std::to_string(e));
        const Element* element = modelTables.elementTable[e];
        double centre[3] = {0, 0, 0};
        for (int32_t k = 0; k < element->nodeCount; ++k)
            for (int c = 0; c < 2; ++c) centre[c] += element->nodes[k]->coordinates[c] / element->nodeCount;
        int32_t P[2];
        projectPointToWindow(centre, P);
        // On screen: (0.8, -0.6) per unit, y running down; mid point on the centroid.
        const double length = 0.2 * 4.0 * ViewState.mainScale * (1 + e) / count;
        auto along = [&](double t, double* x, double* y) { *x = P[0] + t * 0.8 * length, *y = P[1] - t * 0.6 * length; };
        double x, y;
        for (double t : {-0.4, 0.3}) {
            along(t, &x, &y);
            EXPECT_TRUE(inkedNear(x, y)) << "on the arrow at " << t << " " << shot;
        }
        along(0.5 + 5.0 / length, &x, &y);
        EXPECT_FALSE(inkedNear(x, y)) << "past the tip " << shot;
    }

    // As solid arrows: one per element, the longest the length scale and the others in
    // proportion, none shorter than twice the head size.
    rendering = 7;   // "Solid arrow on surface"
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Postpro", "Vector..."));
    pumpFor(100);
    saveScreenshot(mainFrameWindow, "append-solved-element-vectors-solid");
    const SolidArrowTables& t = vectorView().arrows;
    const VectorSettingsRecord& settings = vectorView().settings;
    // 32 vertices an arrow with a head, 22 without; the last two stand on its axis' ends.
    const int32_t per = settings.arrowHead == arrowHeadNone ? 22 : 32;
    ASSERT_EQ(t.vertexCount, count * per);
    for (int32_t e = 0; e < count; ++e) {
        const double* tip = t.vertices[e * per + per - 2];
        const double* back = t.vertices[e * per + per - 1];
        const double length = std::sqrt((tip[0] - back[0]) * (tip[0] - back[0]) + (tip[1] - back[1]) * (tip[1] - back[1]) +
                                        (tip[2] - back[2]) * (tip[2] - back[2]));
        EXPECT_NEAR(length, std::max(settings.lengthScale * (1 + e) / count, 2 * settings.headSize), 1e-9) << e;
    }
    appendSolvedDataKind = appendNodalData;
}

// Text Out writes the selected item as a data file of its own: "41", the kind, the name,
// the values, a two-dimensional vector as x, y and "  0.0". Remove takes one group out of
// the model file; the groups stored after it move up and keep their values exactly.
TEST_F(AppendingData, TextOutWritesTheSelectedItemAndRemoveKeepsTheOthers) {
    std::ostringstream items;
    items.precision(17);
    items << "41\n" << nodalItem("First") << "4 Move\n";
    auto move = [](const Node* n) { return std::make_pair(0.25 * n->coordinates[0], -0.125 * n->coordinates[1]); };
    for (int32_t i = 0; i < modelTables.nodeCount; ++i)
        items << move(modelTables.nodeTable[i]).first << " " << move(modelTables.nodeTable[i]).second << " 0\n";
    items << "1 Second\n";
    for (int32_t i = 0; i < modelTables.nodeCount; ++i) items << -field(modelTables.nodeTable[i]) << "\n";
    const std::string file = dataFile("three.txt", items.str());
    const std::string folder = file.substr(0, file.find_last_of('/') + 1);
    const std::string vectorOut = folder + "move-out.txt", vectorAgain = folder + "move-again.txt",
                      scalarOut = folder + "second-out.txt";
    for (const std::string& f : {vectorOut, vectorAgain, scalarOut}) std::remove(f.c_str());

    std::string expectedVector = "41\n4\nMove\n", expectedScalar = "41\n1\nSecond\n";
    char line[96];
    for (int32_t i = 0; i < modelTables.nodeCount; ++i) {
        auto [x, y] = move(modelTables.nodeTable[i]);
        std::snprintf(line, sizeof line, "%g %g   0.0\n", x, y);
        expectedVector += line;
        std::snprintf(line, sizeof line, "%g\n", -field(modelTables.nodeTable[i]));
        expectedScalar += line;
    }

    std::vector<std::string> scalarsBefore, scalarsAfter, vectorsAfter;
    size_t sizeBefore = 0, sizeAfter = 0;
    bool opened = false;
    answer = [&](WindowRef dialog, uint16_t number) {
        if (number != 167) return;
        opened = true;
        clickDialogButton(getDialogItem(dialog, 12));   // Multiple data
        chosenFile = file;
        ASSERT_TRUE(pressDialogItem(dialog, 4));
        scalarsBefore = listLines(dialog, 15);
        auto textOut = [&](int16_t list, const std::string& target) {
            ASSERT_TRUE(clickListViewRow(dialog, list, 0));
            pumpFor(40);
            ASSERT_TRUE(isWindowEnabled(getDialogItem(dialog, 6)));
            chosenFile = target;
            MessageBoxClick notice("OK", 3000);   // none is expected
            ASSERT_TRUE(pressDialogItem(dialog, 6));
            EXPECT_FALSE(notice.answered()) << notice.text();
        };
        textOut(21, vectorOut);
        sizeBefore = bytesOf(modelFilePath).size();
        ASSERT_TRUE(clickListViewRow(dialog, 15, 0));   // "First"
        pumpFor(40);
        {
            MessageBoxClick notice("OK", 3000);
            ASSERT_TRUE(pressDialogItem(dialog, 5));
            EXPECT_FALSE(notice.answered()) << notice.text();
        }
        sizeAfter = bytesOf(modelFilePath).size();
        scalarsAfter = listLines(dialog, 15);
        vectorsAfter = listLines(dialog, 21);
        EXPECT_FALSE(isWindowEnabled(getDialogItem(dialog, 5)));
        textOut(15, scalarOut);
        textOut(21, vectorAgain);
        saveScreenshot(dialog, "append-solved-data-removed");
        clickDialogButton(getDialogItem(dialog, itemOk));
    };
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "File", "Append Solved Data..."));
    pumpFor(100);
    ASSERT_TRUE(opened);
    EXPECT_EQ(scalarsBefore, (std::vector<std::string>{"First", "Second"}));
    EXPECT_EQ(scalarsAfter, std::vector<std::string>{"Second"});
    EXPECT_EQ(vectorsAfter, std::vector<std::string>{"Move"});
    EXPECT_EQ(bytesOf(vectorOut.c_str()), expectedVector);
    EXPECT_EQ(bytesOf(vectorAgain.c_str()), expectedVector) << "the vector block moved up whole";
    EXPECT_EQ(bytesOf(scalarOut.c_str()), expectedScalar);
    // The nodal item's block: its values and at least a header's worth.
    EXPECT_GE(sizeBefore - sizeAfter, 8 * (size_t)modelTables.nodeCount);
    EXPECT_LT(sizeBefore - sizeAfter, 8 * (size_t)modelTables.nodeCount + 256);
    EXPECT_EQ(analysisSetup.solutionState, 2);

    // After Save the file keeps the two items, the scalar at its values exactly.
    ASSERT_TRUE(loadResultItemsFromFile());
    const ResultItem* second = resultItemAt(1);
    ASSERT_NE(second, nullptr);
    EXPECT_STREQ(second->name, "Second");
    int32_t count = 0;
    ASSERT_TRUE(loadResultComponent(second->dataGroup, 0, 1, second->evaluationCode, &count));
    ASSERT_EQ(count, modelTables.nodeCount);
    for (int32_t i = 0; i < count; ++i) EXPECT_EQ(getResultValue(i), -field(modelTables.nodeTable[i])) << "node " << i;
    EXPECT_EQ(resultItemAt(2), nullptr);
    appendSolvedDataKind = appendNodalData;
}

// A model solved for two load combinations keeps one result directory per combination and
// their places in its step catalogue. The plate is pulled by t along x at x = 4 (the
// consistent loads t/6, 2t/3, t/3 of the quadratic sides), held at x = 0: u = f t x / E
// for the combination factor f. Appending a nodal item moves every step by the one list
// entry it adds (a 60-byte name and three 4-byte codes); removing the stresses moves both
// steps back by their entries and the later step also by the removed block, which ends
// where the next block of the first step begins. Both combinations read back after Save.
TEST_F(AppendingData, AppendAndRemoveMoveTheStepsOfALoadCombinationModel) {
    const double E = 2.0e5, t = 30.0, factors[2] = {1.0, 2.0};
    const std::vector<Node*> end = plate.column(8);
    load(loadNodalForce, loadDirectionX, t / 6, loadObjectNodes, {end[0], end[4]});
    load(loadNodalForce, loadDirectionX, 2 * t / 3, loadObjectNodes, {end[1], end[3]});
    load(loadNodalForce, loadDirectionX, t / 3, loadObjectNodes, {end[2]});
    for (Node* n : plate.column(0)) n->boundarySet = support(1);
    plate.at(0, 0)->boundarySet = support(3);
    clearLoadCombinations();
    for (double f : factors) {
        LoadCombination* combination = addLoadCombination();
        for (int s = 0; s < 3; ++s) combination->loadSetUsed[s] = 1, combination->loadSetFactors[s] = f;
    }
    attributeSetTables.loadCombinationsOn = 1;
    saveModel();
    {
        // The analysis options as they open.
        answer = [](WindowRef dialog, uint16_t number) {
            if (number >= 800 && number <= 900) clickDialogButton(getDialogItem(dialog, itemOk));
        };
        AnsweredMessageBoxes boxes(answerOk);
        ASSERT_TRUE(chooseMenuEntry(menuHandleById(menuSolve), 14 - 1));
        for (int turn = 0; turn < 20 && analysisSetup.solutionState != statusSolved; ++turn) pumpOneMessage();
        ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    }
    // The step places, the first directory and the end of the item lists (a 60-byte name
    // and three 4-byte codes an entry) as the model file holds them.
    const int32_t entry = 60 + 3 * 4;
    auto storedSteps = [entry](std::vector<int32_t>* places, std::vector<int32_t>* first, int32_t* listsEnd) {
        FILE* file = std::fopen(modelFilePath, "rb");
        ASSERT_NE(file, nullptr);
        ASSERT_TRUE(readStepResultHeader(file, modelFileState.modelSectionDirectory[slotResultArea],
                                         resultArea.stepResultHeader));
        const ResultStepList& steps = resultArea.resultStepCatalogue[combinationStepList];
        places->assign(steps.offsets, steps.offsets + steps.count);
        ASSERT_EQ(places->size(), 2u);
        ASSERT_TRUE(readResultDirectory(file, (*places)[0]));
        first->assign(resultArea.resultDirectory, resultArea.resultDirectory + resultDirectoryCapacity);
        std::fclose(file);
        *listsEnd = resultItemListStart;
        for (int32_t count : storedResultItemCounts) *listsEnd += entry * count;
    };
    std::vector<int32_t> solved, appended, removed, firstSolved, firstAppended, firstRemoved;
    int32_t solvedLists = 0, appendedLists = 0, removedLists = 0;
    storedSteps(&solved, &firstSolved, &solvedLists);
    ASSERT_LT(solved[0], solved[1]);

    const std::string file = dataFile("field.txt", "41\n" + nodalItem("Field"));
    size_t stressEntries = 0;
    bool opened = false;
    answer = [&](WindowRef dialog, uint16_t number) {
        if (number != 167) return;
        opened = true;
        chosenFile = file;
        ASSERT_TRUE(pressDialogItem(dialog, 4));
        storedSteps(&appended, &firstAppended, &appendedLists);
        std::vector<std::string> scalars = listLines(dialog, 15), vectors = listLines(dialog, 21);
        const auto row = std::find(scalars.begin(), scalars.end(), "Normal Stress X");
        ASSERT_NE(row, scalars.end());
        ASSERT_TRUE(clickListViewRow(dialog, 15, (int32_t)(row - scalars.begin())));
        pumpFor(40);
        {
            MessageBoxClick notice("OK", 3000);   // none is expected
            ASSERT_TRUE(pressDialogItem(dialog, 5));
            EXPECT_FALSE(notice.answered()) << notice.text();
        }
        stressEntries = scalars.size() + vectors.size() - listLines(dialog, 15).size() - listLines(dialog, 21).size();
        clickDialogButton(getDialogItem(dialog, itemOk));
    };
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "File", "Append Solved Data..."));
    pumpFor(100);
    ASSERT_TRUE(opened);
    ASSERT_GT(stressEntries, 0u);
    storedSteps(&removed, &firstRemoved, &removedLists);

    // The first directory follows the lists, the second keeps its distance behind it.
    EXPECT_EQ(appendedLists, solvedLists + entry);
    EXPECT_EQ(appended[0], appendedLists);
    EXPECT_EQ(appended[1] - appended[0], solved[1] - solved[0]);
    int32_t S = firstAppended[(size_t)resultStresses], N = appended[1];
    for (int32_t i = 0; i < resultDirectoryCapacity - 1; ++i)
        if (firstAppended[(size_t)i] > S) N = std::min(N, firstAppended[(size_t)i]);
    EXPECT_EQ(removedLists, appendedLists - entry * (int32_t)stressEntries);
    EXPECT_EQ(removed[0], removedLists);
    EXPECT_EQ(removed[1] - removed[0], appended[1] - appended[0] - (N - S));
    EXPECT_EQ(firstRemoved[(size_t)resultStresses], 0);

    // Both combinations' displacements at the pulled end, and the appended field.
    for (size_t k = 0; k < 2; ++k) {
        SCOPED_TRACE(k);
        FILE* stored = std::fopen(modelFilePath, "rb");
        ASSERT_NE(stored, nullptr);
        ASSERT_TRUE(readResultDirectory(stored, removed[k]));
        std::fclose(stored);
        std::vector<double> u = component(resultNodalValues, 0);
        for (const Node* n : {end[0], end[2], end[4]}) {
            ASSERT_LT((size_t)n->firstDof, u.size());
            // Stored in single precision.
            EXPECT_NEAR(u[(size_t)n->firstDof], factors[k] * t * 4.0 / E, 1e-6 * factors[k] * t * 4.0 / E);
        }
    }
    int32_t group = -1;
    for (const StoredResultItemEntry& e : storedResultItemLists[0])
        if (std::string(e.name) == "Field") group = e.group;
    ASSERT_GE(group, 0);
    FILE* stored = std::fopen(modelFilePath, "rb");
    ASSERT_NE(stored, nullptr);
    ASSERT_TRUE(readResultDirectory(stored, removed[0]));
    std::fclose(stored);
    int32_t count = 0;
    ASSERT_TRUE(loadResultComponent(group, 0, 1, evaluateAppendedScalar, &count));
    ASSERT_EQ(count, modelTables.nodeCount);
    for (int32_t i = 0; i < count; ++i) EXPECT_EQ(getResultValue(i), field(modelTables.nodeTable[i])) << "node " << i;
}

// Show Example opens dialog 168 over the Append dialog with the example of the chosen kind
// and format: its title line as tabled, a drawn picture, and O.K. back to the Append dialog.
// Below the single kinds' example files two drawings of the 12-node, 9-element mesh: on a
// grid of 56 x 44 pixel cells whose bottom left nodes lie at (24, 233) and (244, 233), the
// numbering on the left and the values on the right. Points are placed by hand from there.
TEST_F(AppendingData, ShowExampleTitlesTheExampleOfTheChosenKindAndFormat) {
    struct Point {
        int32_t x, y;
    };
    struct Case {
        int16_t kindRadio, formatRadio;
        const char* title;
        bool meshes;
        Point number, value;   // where a label or arrow of each drawing shows
    };
    const Case cases[] = {
        // node 4's number "4" right above it; its value "22.5" likewise
        {7, 13, "Nodal Data (Text) Example", true, {198, 226}, {424, 226}},
        // element 1's number and value centred on its centroid (52, 211)
        {8, 14, "Element Data (Binanary) Example", true, {52, 211}, {272, 211}},
        // element 1's first corner pulled 11/20 of the way to the centroid: (39, 221)
        {9, 13, "Element Nodal Data (Text) Example", true, {39, 221}, {259, 221}},
        // node 4's displacement (0.02, 0) at 800 px a unit: an arrow from (412, 233) to (428, 233)
        {10, 14, "Nodal Vector (Binanary) Example", true, {198, 226}, {420, 233}},
        // element 4's flux (1.5, 0) at 12 px a unit: from its centroid (384, 211) to (402, 211)
        {11, 13, "Element Vector (Text) Example", true, {52, 211}, {392, 211}},
        {12, 14, "Multiple Data (Binanary) Example", false, {198, 226}, {420, 233}},
    };
    // Edge midpoints in either drawing: element 1's bottom, the diagonal of the second
    // cell from node 2 to node 7, the left and the right side.
    const Point edges[] = {{52, 233}, {108, 211}, {24, 211}, {192, 211}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        std::string title, heading;
        int32_t dark = 0;
        std::vector<int32_t> edgeDark, labelDark;
        bool backInAppend = false;
        answer = [&](WindowRef dialog, uint16_t number) {
            if (number == 168) {
                char text[dialogTextCapacity] = {};
                getDialogItemText(dialog, 3, text);
                title = text;
                getWindowTitle(dialog, text, sizeof text);
                heading = text;
                dark = darkPicturePixels(dialog, 2);
                for (int32_t shift : {0, 220})
                    for (const Point& p : edges) edgeDark.push_back(darkPicturePixelsNear(dialog, 2, p.x + shift, p.y, 1));
                labelDark = {darkPicturePixelsNear(dialog, 2, c.number.x, c.number.y, 3),
                             darkPicturePixelsNear(dialog, 2, c.value.x, c.value.y, 3)};
                saveScreenshot(dialog, (std::string("append-solved-data-example-") + std::to_string(c.kindRadio)).c_str());
                clickDialogButton(getDialogItem(dialog, itemOk));
                return;
            }
            if (number != 167) return;
            clickDialogButton(getDialogItem(dialog, c.kindRadio));
            clickDialogButton(getDialogItem(dialog, c.formatRadio));
            {
                MessageBoxClick notice("OK", 3000);   // none is expected
                ASSERT_TRUE(pressDialogItem(dialog, 3));
                pumpFor(40);
                EXPECT_FALSE(notice.answered()) << notice.text();
            }
            backInAppend = isWindowVisible(dialog);
            clickDialogButton(getDialogItem(dialog, itemCancel));
        };
        ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "File", "Append Solved Data..."));
        pumpFor(100);
        EXPECT_EQ(title, c.title);
        EXPECT_EQ(heading, "Solved Data Example");
        EXPECT_GT(dark, 300) << "a drawn example";
        EXPECT_TRUE(backInAppend);
        ASSERT_EQ(edgeDark.size(), 8u);
        for (size_t k = 0; k < edgeDark.size(); ++k)
            EXPECT_EQ(edgeDark[k] > 0, c.meshes) << "edge point " << k;
        EXPECT_EQ(labelDark[0] > 0, c.meshes) << "numbering";
        EXPECT_EQ(labelDark[1] > 0, c.meshes) << "value";
    }
    appendSolvedDataKind = appendNodalData;
    appendSolvedDataBinary = 0;
}

}  // namespace
