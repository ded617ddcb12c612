// A model file whose header gives an earlier volume-mesh record version (9, before field
// condition set C) opens from File > Open like any other; below 7 it is refused as
// damaged and the open model stays. The same for surface-mesh records: one of version 14
// opens and solves, one of 13 is refused. A truss set of an old material code in a
// version-213 file opens with the current code and solves, and so does the same truss
// rewritten as files of the series 100 to 126 and of the versions 31 to 60 wrote it, in
// either byte order, and written as the programs of versions 5 to 24 laid out their files;
// so does the strip written as version 15, and a bar of two bricks in the oldest bodies.
#include <gtest/gtest.h>

#include "analysis/drivers/analysis_control.h"
#include "analysis/options/analysis_options.h"
#include "analysis/elements/line_elements.h"
#include "attributes/windows/assignment_panels.h"
#include "attributes/windows/attribute_windows.h"
#include "attributes/records/attribute_set_tables.h"
#include "attributes/records/boundary_sets.h"
#include "attributes/records/element_types.h"
#include "attributes/records/property_set_records.h"
#include "graphics/rendering/model_drawing.h"
#include "graphics/views/model_layers.h"
#include "graphics/views/object_info_windows.h"
#include "graphics/views/views.h"
#include "platform/input_simulation.h"
#include "model/model_file_commands.h"
#include "model/model_file_layout.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "model/result_area_reader.h"
#include "model/result_groups.h"
#include "platform/dialog_items.h"
#include "platform/dialog_templates.h"
#include "results/member_diagrams.h"
#include "results/nodal_value_window.h"
#include "results/unit_system.h"
#include "session/running_command.h"
#include "session/tool_state.h"
#include "session/view_requests.h"
#include "shell/frame_window.h"
#include "shell/menu_ids.h"
#include "shell/menu_table.h"
#include "shell/program_entry.h"
#include "tests/graphics/view_fixture.h"
#include "tests/model/property_record_bytes.h"
#include "tests/model/first_series_bytes.h"
#include "tests/model/old_body_bytes.h"
#include "tests/model/second_series_bytes.h"
#include "tests/support/test_support.h"
#include "tests/support/user_input.h"
#include "tests/support/view_input.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

const AnsweredMessageBoxes* watchedBoxes = nullptr;

class OlderRecordVersions : public ViewFixture {
protected:
    const char* startedModel() const override { return "two-surfaces.mtr"; }

    // Solve > Solve on the open strip of length 2 and A = 1 pulled by P: every node moves
    // u = Px/(EA), v = -nu Py/E, the pulled end PL/(EA); screenshot <shot>-solved.
    static void solveStripByMenuToItsUniformStretch(double E, double nu, double P, const std::string& shot) {
        const double L = 2.0, A = 1.0;
        solveByMenu();
        ASSERT_TRUE(isSolutionAvailable());
        int32_t count = 0;
        ASSERT_TRUE(loadResultComponent(resultNodalValues, 0, 1, evaluateStoredComponent, &count));
        double endMove = 0.0;
        for (int32_t i = 0; i < modelTables.nodeCount; i++) {
            const Node* n = modelTables.nodeTable[i];
            ASSERT_LT(n->firstDof + 1, count);
            // The element library's Gauss points carry seven decimals.
            EXPECT_NEAR(getResultValue(n->firstDof), P * n->coordinates[0] / (E * A), 1e-6 * P * L / E) << "node " << i;
            EXPECT_NEAR(getResultValue(n->firstDof + 1), -nu * P * n->coordinates[1] / E, 1e-6 * P * L / E) << "node " << i;
            if (n->coordinates[0] == L) endMove = getResultValue(n->firstDof);
        }
        EXPECT_NEAR(endMove, P * L / (E * A), 1e-6 * P * L / E);
        saveScreenshot(mainFrameWindow, (shot + "-solved").c_str());
    }

    // strip.mtr with header word 10, the volume-mesh record version, set to version.
    static std::string stripWithVolumeVersion(int32_t version) {
        std::ifstream in(modelPath("strip.mtr"), std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::memcpy(&bytes[40], &version, 4);
        const std::string file = testSettingsFolder() + "/strip-volume-" + std::to_string(version) + ".mtr";
        std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
        return file;
    }
    static std::string bytesOf(const std::string& file) {
        std::ifstream in(file, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    static int32_t wordOf(const std::string& bytes, size_t word) {
        int32_t value = 0;
        if (bytes.size() >= 4 * (word + 1)) std::memcpy(&value, bytes.data() + 4 * word, 4);
        return value;
    }
    // Solve > Solve with the static options accepted, the run confirmed and its end acknowledged.
    static void solveByMenu() {
        solveByMenuAnsweringDialogs([](WindowRef dialog, uint16_t number) {
            if (number == staticOptions) clickDialogButton(getDialogItem(dialog, itemOk));
        });
    }
    // Solve > Solve, then each of the bar's two nodes moved along x by u x / L and not across.
    static void expectBarSolvedToStretch(double u, double L) {
        solveByMenu();
        ASSERT_TRUE(isSolutionAvailable());
        int32_t count = 0;
        ASSERT_TRUE(loadResultComponent(resultNodalValues, 0, 1, evaluateStoredComponent, &count));
        ASSERT_EQ(modelTables.nodeCount, 2);
        for (int32_t i = 0; i < modelTables.nodeCount; i++) {
            const Node* n = modelTables.nodeTable[i];
            ASSERT_LT(n->firstDof + 1, count);
            EXPECT_NEAR(getResultValue(n->firstDof), u * n->coordinates[0] / L, 1e-12 * u) << "node " << i;
            EXPECT_NEAR(getResultValue(n->firstDof + 1), 0.0, 1e-15) << "node " << i;
        }
    }
    static void openByMenu(const std::string& file, const std::string& name) {
        ASSERT_TRUE(openModelFileFromMenu(file, name)) << file;
    }
};

TEST_F(OlderRecordVersions, AnEarlierVolumeRecordVersionOpensAndOneBelowSevenIsRefused) {
    modelFileState.modelModifiedFlag = 0;
    {
        AnsweredMessageBoxes boxes(answerNo);
        FileDialogTyping typing(stripWithVolumeVersion(6));
        ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "File", "Open..."));
        watchedBoxes = &boxes;
        ASSERT_TRUE(pumpProgramUntil([] { return !watchedBoxes->boxes().empty(); }, 10000));
        watchedBoxes = nullptr;
        EXPECT_TRUE(typing.typed());
        ASSERT_FALSE(boxes.boxes().empty());
        EXPECT_EQ(boxes.boxes().back().text, "The data header is damaged.   This file cannot be recovered.");
    }
    {
        AnsweredMessageBoxes boxes(answerNo);
        FileDialogTyping typing(stripWithVolumeVersion(9));
        ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "File", "Open..."));
        ASSERT_TRUE(pumpProgramUntil([] { return std::string(currentModelName) == "strip-volume-9.mtr"; }, 10000));
        EXPECT_TRUE(typing.typed());
        for (const RecordedBox& box : boxes.boxes()) ADD_FAILURE() << "unexpected box: " << box.text;
    }
    EXPECT_GT(modelTables.nodeCount, 0);
    saveScreenshot(mainFrameWindow, "older-volume-record-version-opened");
}

// A plane-stress strip of two eight-node elements (E = 1000, nu = 0.25, L = 2, h = 1,
// t = 1), on rollers at its left end and pulled by P = 30 spread 1/6, 2/3, 1/6 over its
// right end, stored with a version-14 surface-mesh record, opens from File > Open; Solve >
// Solve gives u = P x / (E h t) and v = -nu P y / (E h t) at every node, Save As writes
// the current record versions; the file with its record as version 13 wrote it opens and
// solves the same, and a copy saying 4 is refused.
TEST_F(OlderRecordVersions, AStripInAnEarlierSurfaceRecordOpensSolvesAndIsSavedInTheCurrentOnes) {
    const std::string strip = modelPath("plane-stress-strip-surface-records-14.mtr");
    const std::string stored = bytesOf(strip);
    ASSERT_EQ(wordOf(stored, 9), 14);
    modelFileState.modelModifiedFlag = 0;
    {
        AnsweredMessageBoxes boxes(answerNo);
        openByMenu(strip, "plane-stress-strip-surface-records-14.mtr");
        for (const RecordedBox& box : boxes.boxes()) ADD_FAILURE() << "unexpected box: " << box.text;
    }
    ASSERT_EQ(modelFileState.surfaceMeshRecordVersion, 14);
    ASSERT_EQ(modelTables.surfaceMeshCount, 1);
    ASSERT_EQ(modelTables.nodeCount, 13);
    ASSERT_EQ(modelTables.surfaceMeshTable[0]->elementCount, 2);
    saveScreenshot(mainFrameWindow, "older-surface-record-version-opened");

    solveByMenu();
    ASSERT_TRUE(isSolutionAvailable());
    int32_t count = 0;
    ASSERT_TRUE(loadResultComponent(resultNodalValues, 0, 1, evaluateStoredComponent, &count));
    const double E = 1000.0, nu = 0.25, P = 30.0;
    for (int32_t i = 0; i < modelTables.nodeCount; i++) {
        const Node* n = modelTables.nodeTable[i];
        ASSERT_LT(n->firstDof + 1, count);
        // The element library's Gauss points carry seven decimals.
        EXPECT_NEAR(getResultValue(n->firstDof), P * n->coordinates[0] / E, 1e-6 * P * 2 / E) << "node " << i;
        EXPECT_NEAR(getResultValue(n->firstDof + 1), -nu * P * n->coordinates[1] / E, 1e-6 * P * 2 / E) << "node " << i;
    }
    saveScreenshot(mainFrameWindow, "older-surface-record-version-solved");

    const std::string copy = testSettingsFolder() + "/strip-saved-as.mtr";
    std::filesystem::remove(copy);
    {
        FileDialogTyping typing(copy);
        ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "File", "Save As..."));
        ASSERT_TRUE(pumpProgramUntil([] { return std::string(currentModelName) == "strip-saved-as.mtr"; }, 10000));
        EXPECT_TRUE(typing.typed());
    }
    const std::string saved = bytesOf(copy);
    EXPECT_EQ(wordOf(saved, 1), currentModelFileVersion);
    EXPECT_EQ(wordOf(saved, 8), curveRecordWords);
    EXPECT_EQ(wordOf(saved, 9), surfaceMeshRecordWords);
    EXPECT_EQ(modelFileState.surfaceMeshRecordVersion, surfaceMeshRecordWords);

    // The record as version 13 wrote it, without the layer word (its 13th of 14) and the
    // name length its last word: it opens from the menu and solves as before.
    SecondSeriesBytes earlier;
    earlier.bytes = stored;
    earlier.erase((size_t)earlier.entry(slotSurfaceMeshes) + 4 * 12, 4);
    earlier.put32(36, 13);
    const std::string thirteen = testSettingsFolder() + "/strip-surface-13.mtr";
    std::ofstream(thirteen, std::ios::binary | std::ios::trunc) << earlier.bytes;
    {
        AnsweredMessageBoxes boxes(answerNo);
        openByMenu(thirteen, "strip-surface-13.mtr");
        for (const RecordedBox& box : boxes.boxes()) ADD_FAILURE() << "unexpected box: " << box.text;
    }
    ASSERT_EQ(modelFileState.surfaceMeshRecordVersion, 13);
    ASSERT_EQ(modelTables.surfaceMeshCount, 1);
    EXPECT_EQ(modelTables.surfaceMeshTable[0]->elementCount, 2);
    EXPECT_EQ(modelTables.surfaceMeshTable[0]->nodeCount, 13);
    solveStripByMenuToItsUniformStretch(E, nu, P, "surface-record-version-13");

    // File > Open reads the file before the open model goes; a copy saying 4, a record
    // too short for its count words, is refused with the damaged-file message, and the
    // open model stays.
    const int32_t openNodes = modelTables.nodeCount;
    std::string bytes = stored;
    const int32_t four = 4;
    std::memcpy(&bytes[36], &four, 4);
    const std::string refused = testSettingsFolder() + "/strip-surface-4.mtr";
    std::ofstream(refused, std::ios::binary | std::ios::trunc) << bytes;
    {
        AnsweredMessageBoxes boxes(answerNo);
        FileDialogTyping typing(refused);
        ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "File", "Open..."));
        watchedBoxes = &boxes;
        ASSERT_TRUE(pumpProgramUntil([] { return !watchedBoxes->boxes().empty(); }, 10000));
        watchedBoxes = nullptr;
        EXPECT_TRUE(typing.typed());
        ASSERT_EQ(boxes.boxes().size(), 1u);
        EXPECT_EQ(boxes.boxes().back().text, "The data header is damaged.   This file cannot be recovered.");
    }
    EXPECT_EQ(modelTables.nodeCount, openNodes);
    EXPECT_EQ(bytesOf(copy), saved);
}

// A truss bar (E = 2e5, A = 0.01, L = 2, pulled by P = 30) whose set a version-213 file
// gives material code 3, which truss sets no longer have: File > Open gives it the
// nonlinear elastic code with its values, and Solve > Solve stretches it by P L / (E A).
TEST_F(OlderRecordVersions, ATrussOfAnOldMaterialCodeOpensAsNonlinearElasticAndSolves) {
    const std::string truss = modelPath("truss-version-213-old-material-code.mtr");
    modelFileState.modelModifiedFlag = 0;
    {
        AnsweredMessageBoxes boxes(answerNo);
        openByMenu(truss, "truss-version-213-old-material-code.mtr");
        for (const RecordedBox& box : boxes.boxes()) ADD_FAILURE() << "unexpected box: " << box.text;
    }
    ASSERT_EQ(modelFileState.modelFileVersion, 213);
    ASSERT_EQ(attributeSetTables.propertySetCount, 1);
    const PropertySet* set = attributeSetTables.propertySetTable[0];
    EXPECT_EQ(set->elementType, elementTruss2d);
    EXPECT_EQ(set->materialModel, materialNonlinearElastic);
    const double E = 2.0e5, A = 0.01, L = 2.0, P = 30.0, u = P * L / (E * A);
    EXPECT_EQ(set->parameters.modulusX[0], E);
    EXPECT_EQ(set->parameters.sectionArea[0], A);
    expectBarSolvedToStretch(u, L);
    saveScreenshot(mainFrameWindow, "old-material-code-truss-solved");
}

// The same bar with its set written as an earlier program wrote it: the point pair of
// the old axis switch behind its values, a flag word of 5 and no colour, and a second,
// unused set behind it. File > Open passes the pair over and reads the second set whole,
// takes the flag as set and the default colour, and Solve > Solve still stretches the
// bar by P L / (E A).
TEST_F(OlderRecordVersions, ATrussSetWithTheOldAxisPointPairOpensAndSolves) {
    PropertyRecordBytes bytes{bytesOf(modelPath("truss-version-213-old-material-code.mtr"))};
    ASSERT_EQ(bytes.version(), 213);
    const size_t record = bytes.recordAt(0);
    ASSERT_EQ(bytes.headWord(record, 1), elementTruss2d);
    ASSERT_EQ(bytes.headWord(record, 4), -1);   // no section values behind the list
    for (int k = 5; k <= 7; k++) bytes.setHeadWord(record, k, 0);
    bytes.setHeadWord(record, 3, 5);
    bytes.addCopyOfRecord(0, "P2");
    bytes.addOldPointPair(0);
    const std::string file = testSettingsFolder() + "/truss-old-point-pair.mtr";
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes.bytes;
    modelFileState.modelModifiedFlag = 0;
    {
        AnsweredMessageBoxes boxes(answerNo);
        openByMenu(file, "truss-old-point-pair.mtr");
        for (const RecordedBox& box : boxes.boxes()) ADD_FAILURE() << "unexpected box: " << box.text;
    }
    ASSERT_EQ(attributeSetTables.propertySetCount, 2);
    const PropertySet* set = attributeSetTables.propertySetTable[0];
    EXPECT_STREQ(set->name, "P1");
    const PropertySet* unused = attributeSetTables.propertySetTable[1];
    EXPECT_STREQ(unused->name, "P2");
    EXPECT_EQ(unused->elementType, elementTruss2d);
    EXPECT_EQ(unused->parameters.modulusX[0], 2.0e5);
    // Each colourless set takes the palette entry of its own position.
    const uint8_t secondPaletteColour[3] = {127, 191, 63};
    for (int k = 0; k < 3; k++) EXPECT_EQ(unused->colour[k], secondPaletteColour[k]) << k;
    EXPECT_EQ(set->elementType, elementTruss2d);
    EXPECT_EQ(set->materialModel, materialNonlinearElastic);
    EXPECT_EQ(set->itemCount, 5);
    EXPECT_EQ(set->optionFlagA, 1);
    EXPECT_EQ(set->sectionShape, -1);
    const uint8_t firstPaletteColour[3] = {63, 191, 255};
    for (int k = 0; k < 3; k++) EXPECT_EQ(set->colour[k], firstPaletteColour[k]) << k;
    const double E = 2.0e5, A = 0.01, L = 2.0, P = 30.0, u = P * L / (E * A);
    EXPECT_EQ(set->parameters.modulusX[0], E);
    EXPECT_EQ(set->parameters.sectionArea[0], A);
    saveScreenshot(mainFrameWindow, "old-point-pair-truss-opened");

    expectBarSolvedToStretch(u, L);
    saveScreenshot(mainFrameWindow, "old-point-pair-truss-solved");
}

// The same truss bar with its file rewritten byte by byte as versions 110 and 125 wrote
// it (no units record before 121, the analysis options in slots 9 and 10 before 115, no
// load factor before 118, head words 11 to 18 of the set unused then and holding other
// values here): File > Open takes each, the set keeps its values, and Solve > Solve
// stretches the bar by P L / (E A).
TEST_F(OlderRecordVersions, TrussFilesOfTheSeries100To126OpenFromTheFileMenuAndSolve) {
    for (int32_t version : {110, 125}) {
        SCOPED_TRACE(version);
        SecondSeriesBytes bytes;
        bytes.bytes = bytesOf(modelPath("truss-version-213-old-material-code.mtr"));
        ASSERT_TRUE(bytes.rewriteAs(version));
        const std::string name = "truss-version-" + std::to_string(version) + ".mtr";
        std::ofstream(testSettingsFolder() + "/" + name, std::ios::binary | std::ios::trunc) << bytes.bytes;
        modelFileState.modelModifiedFlag = 0;
        {
            AnsweredMessageBoxes boxes(answerNo);
            openByMenu(testSettingsFolder() + "/" + name, name);
            for (const RecordedBox& box : boxes.boxes()) ADD_FAILURE() << "unexpected box: " << box.text;
        }
        ASSERT_EQ(modelFileState.modelFileVersion, version);
        if (version < 121) { EXPECT_EQ(currentUnitSystem.forceUnit, preferredUnitSystem.forceUnit); }
        ASSERT_EQ(attributeSetTables.propertySetCount, 1);
        const PropertySet* set = attributeSetTables.propertySetTable[0];
        EXPECT_EQ(set->elementType, elementTruss2d);
        EXPECT_EQ(set->materialModel, materialNonlinearElastic);
        EXPECT_EQ(set->relationKind, 0);
        EXPECT_EQ(set->sectionPartCount, 0);
        EXPECT_EQ(set->linksInUse, 0);
        const double E = 2.0e5, A = 0.01, L = 2.0, P = 30.0, u = P * L / (E * A);
        EXPECT_EQ(set->parameters.modulusX[0], E);
        EXPECT_EQ(set->parameters.sectionArea[0], A);
        saveScreenshot(mainFrameWindow, ("series-truss-" + std::to_string(version) + "-opened").c_str());
        expectBarSolvedToStretch(u, L);
        saveScreenshot(mainFrameWindow, ("series-truss-" + std::to_string(version) + "-solved").c_str());
    }
}

// The plane stress strip of version 210 rewritten as version 121, its set made Mohr-Coulomb
// with its values stored as versions before 122 wrote them: no unloading factor in the block, so the friction angle, K0, the
// unit weight and the expansion sit one slot early. File > Open and the property window
// of Assign > Element Property (Structure) show every value in its own row, the
// unloading factor 1; the set counts the eleven items of today.
TEST_F(OlderRecordVersions, AMohrCoulombSetOfVersion121ShowsEachValueInItsRowOfThePropertyWindow) {
    SecondSeriesBytes bytes;
    bytes.bytes = bytesOf(modelPath("strip-version-210.mtr"));
    ASSERT_EQ(bytes.version(), 210);
    const size_t record = bytes.recordAt(0);
    ASSERT_EQ(bytes.headWord(record, 1), elementPlaneStress);
    ASSERT_EQ(bytes.headWord(record, 8), 0);
    // Its section number 0 brought the empty section values behind the list (six reals, one
    // real and a word); a plane set has no section.
    ASSERT_EQ(bytes.headWord(record, 4), 0);
    bytes.setHeadWord(record, 4, -1);
    bytes.erase(bytes.valuesEnd(record), 58);
    // E, nu, t, cohesion, tension limit, hardening, friction angle, K0, unit weight, expansion.
    const double stored[] = {1000, 0.25, 1, 20, 5, 0, 30, 0.6, 18, 1e-5};
    bytes.setHeadWord(record, 0, 10);
    bytes.setHeadWord(record, 2, materialMohrCoulomb);
    bytes.setHeadWord(record, 10, 1);   // isotropic, as these versions said it
    for (int k = 0; k < 30; k++) bytes.putValue<double>(bytes.headAt(record) + 60 + 8 * (size_t)k, k < 10 ? stored[k] : 0.0);
    ASSERT_TRUE(bytes.rewriteAs(121));
    const std::string name = "mohr-coulomb-strip-version-121.mtr";
    std::ofstream(testSettingsFolder() + "/" + name, std::ios::binary | std::ios::trunc) << bytes.bytes;
    modelFileState.modelModifiedFlag = 0;
    {
        AnsweredMessageBoxes boxes(answerNo);
        openByMenu(testSettingsFolder() + "/" + name, name);
        for (const RecordedBox& box : boxes.boxes()) ADD_FAILURE() << "unexpected box: " << box.text;
    }
    ASSERT_EQ(modelFileState.modelFileVersion, 121);
    ASSERT_EQ(attributeSetTables.propertySetCount, 1);
    const PropertySet* set = attributeSetTables.propertySetTable[0];
    ASSERT_EQ(set->materialModel, materialMohrCoulomb);
    ASSERT_EQ(set->choiceFlag, 1);
    EXPECT_EQ(set->itemCount, 11);

    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Assign", "Element Property (Structure)"));
    ASSERT_TRUE(pumpProgramUntil([] { return elementPropertyWindow != nullptr; }, 10000));
    WindowRef property = elementPropertyWindow;
    pumpFor(200);
    const struct {
        const char* label;
        double value;
    } rows[] = {{"Modulus of elasticity", 1000}, {"Posson's ratio", 0.25},
                {"Thickness", 1},              {"Cohesion", 20},
                {"Maximum tensile strength", 5}, {"Hardening parameter", 0},
                {"Unloading factor", 1},       {"Angle of internal friction", 30},
                {"Earth pressure coefficient at rest", 0.6}, {"Unit weight", 18},
                {"Thermal expansion coefficient", 1e-5}};
    for (int16_t r = 0; r < 11; r++) {
        SCOPED_TRACE(rows[r].label);
        char label[dialogTextCapacity] = "", text[dialogTextCapacity] = "";
        ASSERT_TRUE(getDialogItemText(property, (int16_t)(71 + r), label));
        ASSERT_TRUE(getDialogItemText(property, (int16_t)(31 + r), text));
        EXPECT_EQ(std::string(label).rfind(rows[r].label, 0), 0u) << label;
        EXPECT_NEAR(std::strtod(text, nullptr), rows[r].value, 1e-12 * std::fabs(rows[r].value)) << text;
    }
    saveScreenshot(property, "mohr-coulomb-set-of-version-121-in-the-property-window");
    leaveCurrentCommand(commandNone);
}

// The same truss bar rewritten as versions 25 to 60 wrote it (option switches in place of
// the options, option words and later settings sections before 31, load records without a
// segment number before 28, load-symbol scales two short up to 26, load records of one target
// before 32, the short property layout before 35, the old header before 44, no set names
// before 43, a one-word block of each boundary set in 35, a header of 30 words before 51,
// no dates or title before 60, six constraint flags before 52, no curve weights before 48
// and two more reals per curve point up to 58, no display bytes up to 45, no layer
// switches): File > Open takes each, and Solve > Solve stretches the bar by P L / (E A).
TEST_F(OlderRecordVersions, TrussFilesOfVersions25To60OpenFromTheFileMenuAndSolve) {
    for (int32_t version : {25, 26, 27, 28, 30, 31, 33, 35, 36, 42, 43, 44, 51, 60}) {
        SCOPED_TRACE(version);
        FirstSeriesBytes bytes;
        bytes.bytes = bytesOf(modelPath("truss-version-213-old-material-code.mtr"));
        // Before 35 the set keeps E, A, unit weight and expansion in that order.
        ASSERT_TRUE(bytes.rewriteAsFirstSeries(version, 0, {{2.0e5, 0.01, 0.0, 0.0}}));
        const std::string name = "truss-version-" + std::to_string(version) + ".mtr";
        std::ofstream(testSettingsFolder() + "/" + name, std::ios::binary | std::ios::trunc) << bytes.bytes;
        modelFileState.modelModifiedFlag = 0;
        {
            AnsweredMessageBoxes boxes(answerNo);
            openByMenu(testSettingsFolder() + "/" + name, name);
            for (const RecordedBox& box : boxes.boxes()) ADD_FAILURE() << "unexpected box: " << box.text;
        }
        ASSERT_EQ(modelFileState.modelFileVersion, version);
        ASSERT_EQ(attributeSetTables.propertySetCount, 1);
        ASSERT_EQ(attributeSetTables.boundarySetCount, 2);
        // No layer switches up to 101: the one layer is shown.
        ASSERT_GE(objectLayerCount, 1);
        EXPECT_EQ(objectLayerTable[0]->state, layerShown);
        const PropertySet* set = attributeSetTables.propertySetTable[0];
        EXPECT_EQ(set->elementType, elementTruss2d);
        if (version < 43) { EXPECT_STREQ(set->name, "No Label"); }
        if (version < 43) { EXPECT_STREQ(attributeSetTables.boundarySetTable[1]->name, "No Label"); }
        if (version >= 43) { EXPECT_STRNE(set->name, "No Label"); }
        const double E = 2.0e5, A = 0.01, L = 2.0, P = 30.0, u = P * L / (E * A);
        EXPECT_EQ(set->parameters.modulusX[0], E);
        EXPECT_EQ(set->parameters.sectionArea[0], A);
        saveScreenshot(mainFrameWindow, ("first-series-truss-" + std::to_string(version) + "-opened").c_str());
        expectBarSolvedToStretch(u, L);
        saveScreenshot(mainFrameWindow, ("first-series-truss-" + std::to_string(version) + "-solved").c_str());
    }
}

// The same truss bar saved as version 213 in the other byte order, then rewritten as
// versions 110 and 125 and as 25, 28, 33, 35, 42, 44, 51 and 60 wrote it: File > Open reads each in that
// order, and Solve > Solve stretches the bar by P L / (E A).
TEST_F(OlderRecordVersions, TrussFilesOfBothOlderSeriesInTheOtherByteOrderOpenFromTheFileMenuAndSolve) {
    openByMenu(modelPath("truss-version-213-old-material-code.mtr"), "truss-version-213-old-material-code.mtr");
    const std::string source = testSettingsFolder() + "/truss-213-other-order.mtr";
    modelFileState.modelFileByteSwap = true;   // a save keeps the order of the model's file
    writtenModelFileVersion = 213;
    const bool saved = saveModelToPath(source.c_str());
    writtenModelFileVersion = currentModelFileVersion;
    ASSERT_TRUE(saved);
    const std::string stored = bytesOf(source);
    ASSERT_EQ((uint32_t)wordOf(stored, 0), __builtin_bswap32(modelFileMagic));
    for (int32_t version : {110, 125, 25, 28, 33, 35, 42, 44, 51, 60}) {
        SCOPED_TRACE(version);
        FirstSeriesBytes bytes;
        bytes.bytes = stored;
        bytes.otherOrder = true;
        ASSERT_EQ(bytes.version(), 213);
        ASSERT_TRUE(version >= 100 ? bytes.rewriteAs(version)
                                   : bytes.rewriteAsFirstSeries(version, 0, {{2.0e5, 0.01, 0.0, 0.0}}));
        ASSERT_EQ(wordOf(bytes.bytes, 1), (int32_t)__builtin_bswap32((uint32_t)version));
        const std::string name = "truss-other-order-" + std::to_string(version) + ".mtr";
        std::ofstream(testSettingsFolder() + "/" + name, std::ios::binary | std::ios::trunc) << bytes.bytes;
        modelFileState.modelModifiedFlag = 0;
        {
            AnsweredMessageBoxes boxes(answerNo);
            openByMenu(testSettingsFolder() + "/" + name, name);
            for (const RecordedBox& box : boxes.boxes()) ADD_FAILURE() << "unexpected box: " << box.text;
        }
        ASSERT_EQ(modelFileState.modelFileVersion, version);
        ASSERT_TRUE(modelFileState.modelFileByteSwap);
        ASSERT_EQ(attributeSetTables.propertySetCount, 1);
        ASSERT_EQ(attributeSetTables.boundarySetCount, 2);
        ASSERT_GE(objectLayerCount, 1);
        EXPECT_EQ(objectLayerTable[0]->state, layerShown);
        const PropertySet* set = attributeSetTables.propertySetTable[0];
        EXPECT_EQ(set->elementType, elementTruss2d);
        const double E = 2.0e5, A = 0.01, L = 2.0, P = 30.0, u = P * L / (E * A);
        EXPECT_EQ(set->parameters.modulusX[0], E);
        EXPECT_EQ(set->parameters.sectionArea[0], A);
        saveScreenshot(mainFrameWindow, ("other-order-truss-" + std::to_string(version) + "-opened").c_str());
        expectBarSolvedToStretch(u, L);
        saveScreenshot(mainFrameWindow, ("other-order-truss-" + std::to_string(version) + "-solved").c_str());
    }
}

// The same truss bar written from its tables as the programs of versions 18 to 24 laid out
// their files (no magic; one body of records; up to 21 in little-endian order whatever the
// mark says): File > Open takes each, in either byte order, and Solve > Solve stretches the
// bar by P L / (E A).
TEST_F(OlderRecordVersions, TrussFilesOfVersions18To24OpenFromTheFileMenuAndSolve) {
    struct Row {
        int32_t version;
        bool otherOrder;
    };
    for (const Row row : {Row{18, false}, Row{21, true}, Row{22, false}, Row{24, false}, Row{24, true}}) {
        SCOPED_TRACE(std::to_string(row.version) + (row.otherOrder ? " other byte order" : ""));
        openByMenu(modelPath("truss-version-213-old-material-code.mtr"), "truss-version-213-old-material-code.mtr");
        OldBodyBytes image;
        image.version = row.version;
        image.otherOrder = row.otherOrder;
        image.propertyValues = {{2.0e5, 0.01, 0.0, 0.0}};
        std::memcpy(image.optionFlags, modelFileState.analysisOptionFlags, sizeof image.optionFlags);
        ASSERT_TRUE(image.write());
        const std::string name =
            "truss-body-" + std::to_string(row.version) + (row.otherOrder ? "-other-order" : "") + ".mtr";
        std::ofstream(testSettingsFolder() + "/" + name, std::ios::binary | std::ios::trunc) << image.bytes;
        modelFileState.modelModifiedFlag = 0;
        {
            AnsweredMessageBoxes boxes(answerNo);
            openByMenu(testSettingsFolder() + "/" + name, name);
            for (const RecordedBox& box : boxes.boxes()) ADD_FAILURE() << "unexpected box: " << box.text;
        }
        ASSERT_EQ(modelFileState.modelFileVersion, row.version);
        ASSERT_EQ(attributeSetTables.propertySetCount, 1);
        ASSERT_EQ(attributeSetTables.boundarySetCount, 2);
        const PropertySet* set = attributeSetTables.propertySetTable[0];
        EXPECT_EQ(set->elementType, elementTruss2d);
        const double E = 2.0e5, A = 0.01, L = 2.0, P = 30.0, u = P * L / (E * A);
        EXPECT_EQ(set->parameters.modulusX[0], E);
        EXPECT_EQ(set->parameters.sectionArea[0], A);
        saveScreenshot(mainFrameWindow, ("body-truss-" + std::to_string(row.version) + "-opened").c_str());
        expectBarSolvedToStretch(u, L);
        saveScreenshot(mainFrameWindow, ("body-truss-" + std::to_string(row.version) + "-solved").c_str());
    }
}

// The truss bar written as the programs of versions 5 to 13 laid out their files (16-bit
// counts, short records, plane points in two rows; a plane-truss analysis, whose type the
// sets of these files take): File > Open takes each, and its axial force diagram, solved
// by the program as it is asked for, gives P and the pulled end moved by P L / (E A).
// Versions 12 and 13 kept no element list: the bar opens without its set, which the user
// assigns from Assign > Element Property by clicking the bar, and then solves the same.
TEST_F(OlderRecordVersions, TrussFilesOfVersions5To13OpenFromTheFileMenuAndSolve) {
    struct Row {
        int32_t version;
        bool otherOrder;
        int16_t coordinates;
    };
    for (const Row row : {Row{5, false, 3}, Row{7, false, 2}, Row{9, true, 3}, Row{11, false, 3}, Row{12, true, 2},
                          Row{13, false, 3}}) {
        SCOPED_TRACE(std::to_string(row.version) + (row.otherOrder ? " other byte order" : ""));
        {
            // The bar assigned in the row before is not kept.
            AnsweredMessageBoxes boxes(answerNo);
            openByMenu(modelPath("truss-version-213-old-material-code.mtr"), "truss-version-213-old-material-code.mtr");
        }
        OldBodyBytes image;
        image.version = row.version;
        image.otherOrder = row.otherOrder;
        image.coordinateCount = row.coordinates;
        // Sets of these files take the analysis kind as their type.
        image.kind = elementTruss2d;
        image.propertyValues = {{2.0e5, 0.01, 0.0, 0.0}};
        std::memcpy(image.optionFlags, modelFileState.analysisOptionFlags, sizeof image.optionFlags);
        ASSERT_TRUE(image.write());
        const std::string name = "truss-body-" + std::to_string(row.version) + ".mtr";
        std::ofstream(testSettingsFolder() + "/" + name, std::ios::binary | std::ios::trunc) << image.bytes;
        modelFileState.modelModifiedFlag = 0;
        {
            AnsweredMessageBoxes boxes(answerNo);
            openByMenu(testSettingsFolder() + "/" + name, name);
            for (const RecordedBox& box : boxes.boxes()) ADD_FAILURE() << "unexpected box: " << box.text;
        }
        ASSERT_EQ(modelFileState.modelFileVersion, row.version);
        ASSERT_EQ(attributeSetTables.propertySetCount, 1);
        const PropertySet* set = attributeSetTables.propertySetTable[0];
        const double E = 2.0e5, A = 0.01, L = 2.0, P = 30.0, u = P * L / (E * A);
        EXPECT_EQ(set->elementType, elementTruss2d);
        EXPECT_EQ(set->parameters.modulusX[0], E);
        EXPECT_EQ(set->parameters.sectionArea[0], A);
        ASSERT_EQ(modelTables.curveCount, 1);
        ASSERT_EQ(modelTables.curveTable[0]->lineElementCount, 1);
        Element* bar = modelTables.curveTable[0]->lineElements[0];
        saveScreenshot(mainFrameWindow, ("body-truss-" + std::to_string(row.version) + "-opened").c_str());
        if (row.version >= 12) {
            ASSERT_EQ(bar->propertySet, nullptr);
            ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Assign", "Element Property (Structure)"));
            ASSERT_TRUE(pumpProgramUntil([] { return elementPropertyWindow != nullptr; }, 5000));
            redrawModelView();
            const double* a = modelTables.nodeTable[0]->screenCoordinates;
            const double* b = modelTables.nodeTable[1]->screenCoordinates;
            clickInView((int32_t)std::lround((a[0] + b[0]) / 2), (int32_t)std::lround((a[1] + b[1]) / 2));
            pumpFor(200);
            ASSERT_TRUE(clickDialogItem(elementPropertyWindow, attributeAssign));
            pumpFor(200);
            ASSERT_EQ(bar->propertySet, set);
            leaveCurrentCommand(commandNone);
            pumpFor(100);
            ASSERT_EQ(elementPropertyWindow, nullptr);
        } else {
            ASSERT_EQ(bar->propertySet, set);
        }
        // A plane-truss analysis is solved by the line-element solver as its diagrams are
        // asked for (Auto Solve is on for line models, Solve > Solve off).
        ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Diagram", "Axial Force Dia"));
        ASSERT_TRUE(pumpProgramUntil([] { return isSolutionAvailable(); }, 30000));
        pumpFor(150);
        ASSERT_NE(lineElementResults.nodalDisplacements, nullptr);
        for (int32_t i = 0; i < modelTables.nodeCount; i++) {
            const Node* n = modelTables.nodeTable[i];
            EXPECT_NEAR(nodalDisplacementsOf(n->index)[0], u * n->coordinates[0] / L, 1e-12 * u) << "node " << i;
            EXPECT_NEAR(nodalDisplacementsOf(n->index)[1], 0.0, 1e-15) << "node " << i;
        }
        int32_t forceLabels = 0;
        for (int32_t k = 0; k < diagramValueLabelCount; ++k)
            forceLabels += diagramValueLabels[k].category == diagramForce && std::fabs(diagramValueLabels[k].value - P) < 1e-9 * P;
        EXPECT_GE(forceLabels, 1);
        saveScreenshot(mainFrameWindow, ("body-truss-" + std::to_string(row.version) + "-solved").c_str());
    }
}

// The plane-stress strip (E = 1000, nu = 0.25, L = 2, h = 1, t = 1, P = 30) written as a
// version-15 program laid out its files (each set its six values alone, no set option
// words, load records of one node each): File > Open takes it and Solve > Solve gives
// u = P x / (E h t) and v = -nu P y / (E h t) at every node.
TEST_F(OlderRecordVersions, AStripOfVersion15OpensFromTheFileMenuAndSolves) {
    openByMenu(modelPath("plane-stress-strip-surface-records-14.mtr"), "plane-stress-strip-surface-records-14.mtr");
    const double E = 1000.0, nu = 0.25, P = 30.0;
    OldBodyBytes image;
    image.version = 15;
    image.propertyValues = {{E, E, nu, 1.0, 0.0, 0.0}};
    std::memcpy(image.optionFlags, modelFileState.analysisOptionFlags, sizeof image.optionFlags);
    ASSERT_TRUE(image.write());
    const std::string name = "strip-body-15.mtr";
    std::ofstream(testSettingsFolder() + "/" + name, std::ios::binary | std::ios::trunc) << image.bytes;
    modelFileState.modelModifiedFlag = 0;
    {
        AnsweredMessageBoxes boxes(answerNo);
        openByMenu(testSettingsFolder() + "/" + name, name);
        for (const RecordedBox& box : boxes.boxes()) ADD_FAILURE() << "unexpected box: " << box.text;
    }
    ASSERT_EQ(modelFileState.modelFileVersion, 15);
    ASSERT_EQ(modelTables.surfaceMeshCount, 1);
    ASSERT_EQ(modelTables.nodeCount, 13);
    saveScreenshot(mainFrameWindow, "body-strip-15-opened");
    ASSERT_NO_FATAL_FAILURE(solveStripByMenuToItsUniformStretch(E, nu, P, "body-strip-15"));
}

// The same strip, a bar of E = 1000, A = h t = 1 and L = 2 pulled by P = 30, written as
// the programs before version 5 laid out their files (the counts in line, no settings,
// curves without line elements; version 2 with its view in the body, its meshes' node
// lists and no element list, which is made from the meshes): File > Open takes each and
// Solve > Solve moves the pulled end by P L / (E A), every node by u = P x / (E A).
TEST_F(OlderRecordVersions, StripFilesOfVersions2To4OpenFromTheFileMenuAndSolveToPLOverEA) {
    struct Row {
        int32_t version;
        bool otherOrder;
        int16_t viewPitch;
        bool listStored;
    };
    for (const Row row : {Row{2, false, 0, false}, Row{3, true, 5, true}, Row{4, false, 5, true}}) {
        SCOPED_TRACE(std::to_string(row.version) + (row.otherOrder ? " other byte order" : ""));
        {
            AnsweredMessageBoxes boxes(answerNo);
            openByMenu(modelPath("plane-stress-strip-surface-records-14.mtr"), "plane-stress-strip-surface-records-14.mtr");
        }
        const double E = 1000.0, nu = 0.25, P = 30.0;
        OldBodyBytes image;
        image.version = row.version;
        image.otherOrder = row.otherOrder;
        image.viewPitch = row.viewPitch;
        image.elementListStored = row.listStored;
        image.propertyValues = {{E, E, nu, 1.0, 0.0, 0.0}};
        std::memcpy(image.optionFlags, modelFileState.analysisOptionFlags, sizeof image.optionFlags);
        ASSERT_TRUE(image.write());
        const std::string name = "strip-body-" + std::to_string(row.version) + ".mtr";
        std::ofstream(testSettingsFolder() + "/" + name, std::ios::binary | std::ios::trunc) << image.bytes;
        modelFileState.modelModifiedFlag = 0;
        {
            AnsweredMessageBoxes boxes(answerNo);
            openByMenu(testSettingsFolder() + "/" + name, name);
            for (const RecordedBox& box : boxes.boxes()) ADD_FAILURE() << "unexpected box: " << box.text;
        }
        ASSERT_EQ(modelFileState.modelFileVersion, row.version);
        ASSERT_EQ(modelTables.surfaceMeshCount, 1);
        ASSERT_EQ(modelTables.nodeCount, 13);
        ASSERT_EQ(modelTables.elementCount, 2);
        saveScreenshot(mainFrameWindow, ("body-strip-" + std::to_string(row.version) + "-opened").c_str());
        ASSERT_NO_FATAL_FAILURE(
            solveStripByMenuToItsUniformStretch(E, nu, P, "body-strip-" + std::to_string(row.version)));
    }
}

// The strip with a third load set that names no target, written as versions 2, 3 and 15
// wrote it (its one record with target -1 and values no run may take): File > Open marks
// that set as having no target from version 3 on (version 2 left the mark clear), the
// two loaded sets stay unmarked, and Solve > Solve still moves every node by
// u = P x / (E A), the pulled end by P L / (E A).
TEST_F(OlderRecordVersions, ALoadSetWithoutTargetOpensMarkedFromVersion3AndTheStripSolvesToPLOverEA) {
    struct Row {
        int32_t version;
        bool otherOrder;
        bool marked;
    };
    for (const Row row : {Row{2, false, false}, Row{3, true, true}, Row{15, false, true}}) {
        SCOPED_TRACE(std::to_string(row.version) + (row.otherOrder ? " other byte order" : ""));
        {
            AnsweredMessageBoxes boxes(answerNo);
            openByMenu(modelPath("plane-stress-strip-surface-records-14.mtr"), "plane-stress-strip-surface-records-14.mtr");
        }
        // These files keep one target a set: a set of n targets comes back as n sets.
        int32_t loadedSets = 0;
        for (int16_t i = 0; i < attributeSetTables.loadSetCount; i++)
            loadedSets += attributeSetTables.loadSetTable[i]->objectCount;
        ASSERT_GE(loadedSets, 1);
        LoadSet* idle = appendLoadSet();
        ASSERT_EQ(idle->objectCount, 0);
        for (double& v : idle->values) v = 5.0e3;
        const double E = 1000.0, nu = 0.25, P = 30.0;
        OldBodyBytes image;
        image.version = row.version;
        image.otherOrder = row.otherOrder;
        // Version 2 in its zero-pitch view form, without the element list.
        image.viewPitch = row.version == 2 ? 0 : 5;
        image.elementListStored = row.version != 2;
        image.propertyValues = {{E, E, nu, 1.0, 0.0, 0.0}};
        std::memcpy(image.optionFlags, modelFileState.analysisOptionFlags, sizeof image.optionFlags);
        ASSERT_TRUE(image.write());
        const std::string name = "strip-idle-load-" + std::to_string(row.version) + ".mtr";
        std::ofstream(testSettingsFolder() + "/" + name, std::ios::binary | std::ios::trunc) << image.bytes;
        modelFileState.modelModifiedFlag = 0;
        {
            AnsweredMessageBoxes boxes(answerNo);
            openByMenu(testSettingsFolder() + "/" + name, name);
            for (const RecordedBox& box : boxes.boxes()) ADD_FAILURE() << "unexpected box: " << box.text;
        }
        ASSERT_EQ(modelFileState.modelFileVersion, row.version);
        ASSERT_EQ(attributeSetTables.loadSetCount, loadedSets + 1);
        for (int16_t i = 0; i < attributeSetTables.loadSetCount; i++) {
            const LoadSet* set = attributeSetTables.loadSetTable[i];
            const bool last = i == attributeSetTables.loadSetCount - 1;
            EXPECT_EQ(set->noTarget, last && row.marked ? 1 : 0) << "set " << i;
            EXPECT_EQ(set->objectCount, last ? 0 : 1) << "set " << i;
        }
        EXPECT_EQ(attributeSetTables.loadSetTable[attributeSetTables.loadSetCount - 1]->values[0], 5.0e3);
        saveScreenshot(mainFrameWindow, ("body-strip-idle-load-" + std::to_string(row.version) + "-opened").c_str());
        ASSERT_NO_FATAL_FAILURE(
            solveStripByMenuToItsUniformStretch(E, nu, P, "body-strip-idle-load-" + std::to_string(row.version)));
    }
}

// A bar of two bricks in one volume (L = 2, A = 1 x 0.5, E = 1000, nu = 0.25) held at
// x = 0 so that it narrows freely and pulled by P = 30 spread over its four end nodes,
// stored as version 2 wrote it (the volume record with its node list, the end face's
// element of two words, no element list): File > Open, Solve > Solve moves every node
// by u = P x / (E A), v = -nu P y / (E A), w = -nu P z / (E A), the pulled end P L / (E A),
// as trilinear bricks give a uniform stretch exactly. The same bar written from the open
// model as version 10 (value C) in the other byte order and 19 (a 32-bit element count)
// opens and solves alike.
TEST_F(OlderRecordVersions, ABrickBarOfTheOldBodiesOpensFromTheFileMenuAndSolvesToPLOverEA) {
    const double E = 1000.0, nu = 0.25, P = 30.0, L = 2.0, A = 0.5;
    struct Row {
        int32_t version;
        bool otherOrder;
    };
    const std::string seed = "brick-bar-body-version-2-no-element-list.mtr";
    {
        AnsweredMessageBoxes boxes(answerNo);
        openByMenu(modelPath(seed.c_str()), seed);
        for (const RecordedBox& box : boxes.boxes()) ADD_FAILURE() << "unexpected box: " << box.text;
    }
    for (const Row row : {Row{2, false}, Row{10, true}, Row{19, false}}) {
        SCOPED_TRACE(std::to_string(row.version) + (row.otherOrder ? " other byte order" : ""));
        if (row.version != 2) {
            OldBodyBytes image;
            image.version = row.version;
            image.otherOrder = row.otherOrder;
            image.propertyValues = {{E, E, E, nu, nu, nu, 0.0, 0.0}};
            std::memcpy(image.optionFlags, modelFileState.analysisOptionFlags, sizeof image.optionFlags);
            ASSERT_TRUE(image.write());
            const std::string name = "brick-bar-body-" + std::to_string(row.version) + ".mtr";
            std::ofstream(testSettingsFolder() + "/" + name, std::ios::binary | std::ios::trunc) << image.bytes;
            modelFileState.modelModifiedFlag = 0;
            AnsweredMessageBoxes boxes(answerNo);
            openByMenu(testSettingsFolder() + "/" + name, name);
            for (const RecordedBox& box : boxes.boxes()) ADD_FAILURE() << "unexpected box: " << box.text;
        }
        ASSERT_EQ(modelFileState.modelFileVersion, row.version);
        ASSERT_EQ(modelTables.volumeMeshCount, 1);
        ASSERT_EQ(modelTables.volumeMeshTable[0]->elementCount, 2);
        ASSERT_EQ(modelTables.nodeCount, 12);
        const std::string shot = "body-brick-bar-" + std::to_string(row.version);
        saveScreenshot(mainFrameWindow, (shot + "-opened").c_str());
        solveByMenu();
        ASSERT_TRUE(isSolutionAvailable());
        int32_t count = 0;
        ASSERT_TRUE(loadResultComponent(resultNodalValues, 0, 1, evaluateStoredComponent, &count));
        const double strain = P / (E * A), end = strain * L;
        int pulled = 0;
        for (int32_t i = 0; i < modelTables.nodeCount; i++) {
            const Node* n = modelTables.nodeTable[i];
            ASSERT_LT(n->firstDof + 2, count);
            EXPECT_NEAR(getResultValue(n->firstDof), strain * n->coordinates[0], 1e-9 * end) << "node " << i;
            EXPECT_NEAR(getResultValue(n->firstDof + 1), -nu * strain * n->coordinates[1], 1e-9 * end) << "node " << i;
            EXPECT_NEAR(getResultValue(n->firstDof + 2), -nu * strain * n->coordinates[2], 1e-9 * end) << "node " << i;
            if (n->coordinates[0] == L) {
                pulled++;
                EXPECT_NEAR(getResultValue(n->firstDof), P * L / (E * A), 1e-9 * end) << "node " << i;
            }
        }
        EXPECT_EQ(pulled, 4);
        saveScreenshot(mainFrameWindow, (shot + "-solved").c_str());
    }
}

// A heat wall stored as version 3 wrote it in the other byte order (the kind four below
// today's plane heat, 2 long, k = 2.5, its left nodes held at 80 and its right ones at
// 20): File > Open gives a plane heat model, and Solve > Solve gives the straight
// profile T = 80 - 30 x.
TEST_F(OlderRecordVersions, AHeatWallOfAnOldBodyOpensFromTheFileMenuAndSolvesToTheStraightProfile) {
    const std::string seed = "heat-wall-body-version-3-other-order.mtr";
    {
        AnsweredMessageBoxes boxes(answerNo);
        openByMenu(modelPath(seed.c_str()), seed);
        for (const RecordedBox& box : boxes.boxes()) ADD_FAILURE() << "unexpected box: " << box.text;
    }
    ASSERT_EQ(modelFileState.modelFileVersion, 3);
    EXPECT_EQ(analysisSettings.fieldKind, elementPlaneHeat);
    EXPECT_EQ(analysisSettings.structuralKind, kindNone);
    ASSERT_EQ(modelTables.nodeCount, 10);
    saveScreenshot(mainFrameWindow, "body-heat-wall-3-opened");
    // Whatever options the run asks, O.K.
    solveByMenuAnsweringDialogs([](WindowRef dialog, uint16_t) { clickDialogButton(getDialogItem(dialog, itemOk)); });
    ASSERT_TRUE(isSolutionAvailable());
    int32_t count = 0;
    ASSERT_TRUE(loadResultComponent(resultFieldValues, 0, 1, evaluateStoredComponent, &count));
    for (int32_t i = 0; i < modelTables.nodeCount; i++) {
        const Node* n = modelTables.nodeTable[i];
        ASSERT_LT(n->firstDof, count);
        EXPECT_NEAR(getResultValue(n->firstDof), 80.0 - 30.0 * n->coordinates[0], 1e-10 * 80.0) << "node " << i;
    }
    saveScreenshot(mainFrameWindow, "body-heat-wall-3-solved");
}

// A sphere about (0, 0, 0) of radius 3 and a flat plane on (5, -3), (9, -3), (11, 3),
// stored as version 14 wrote its geometry entities: File > Open shows them, and with the
// Select Surface tool a double click on the sphere's centre opens "Primitive Info" on
// primitive 1, a sphere without boundary curves; a click on the plane shows primitive 2,
// a flat plane.
TEST_F(OlderRecordVersions, GeometryEntitiesOfAnOldBodyOpenFromTheFileMenuAndShowInThePrimitiveInfoWindow) {
    const std::string seed = "sphere-and-plane-body-version-14.mtr";
    {
        AnsweredMessageBoxes boxes(answerNo);
        openByMenu(modelPath(seed.c_str()), seed);
        for (const RecordedBox& box : boxes.boxes()) ADD_FAILURE() << "unexpected box: " << box.text;
    }
    ASSERT_EQ(modelFileState.modelFileVersion, 14);
    ASSERT_EQ(modelTables.surfacePrimitiveCount, 2);
    sendMessage(mainFrameWindow, msgCommand, (uintptr_t)toolZoomToFit, 0);
    pumpProgramFor(50);
    redrawGraphicView(-1, true, true);
    pumpProgramFor(50);
    saveScreenshot(mainFrameWindow, "body-entities-14-opened");
    clickToolBarButton(toolSelectSurface);
    PixelPoint at = pixelOfModelPoint(0, 0);
    ASSERT_TRUE(simulateDoubleClick(currentViewWindow, at.x, at.y));
    ASSERT_TRUE(pumpProgramUntil([] { return primitiveInfoWindow != nullptr; }, 3000));
    auto textOf = [](int16_t item) {
        char text[256] = "";
        getDialogItemText(primitiveInfoWindow, item, text);
        return std::string(text);
    };
    EXPECT_EQ(textOf(1), "1");
    EXPECT_EQ(textOf(2), "Type = Sphere");
    EXPECT_EQ(textOf(4), "Number of Boundary Curves = None");
    saveScreenshot(primitiveInfoWindow, "body-entities-14-sphere-info");
    at = pixelOfModelPoint(8, 0);
    clickInView(at.x, at.y);
    ASSERT_TRUE(pumpProgramUntil([] { return infoWindowState.currentPrimitive == modelTables.surfacePrimitiveTable[1]; }, 3000));
    EXPECT_EQ(textOf(1), "2");
    EXPECT_EQ(textOf(2), "Type = Flat Plane");
    saveScreenshot(primitiveInfoWindow, "body-entities-14-plane-info");
    clickToolBarButton(toolSelectNode);
    EXPECT_EQ(primitiveInfoWindow, nullptr);
}

}  // namespace

// Solved truss bars (E A = 1920, L = 2, P = 30) stored by the programs before 55, each in
// its own result layout: the values behind an old body (24), the old result locator with
// an increments list (30) and in the other byte order (33), the short step header (54).
// File > Open shows them solved, and Postpro > Nodal Values > "Display Nodal Value" for
// the pulled end's number reads the stored u = P L / (E A) with no solve.
TEST_F(OlderRecordVersions, SolvedBarsOfVersionsBefore55ShowTheirStoredStretchInTheNodalValueWindow) {
    const double E = 1.92e5, A = 0.01, L = 2.0, P = 30.0, u = P * L / (E * A);
    struct Row {
        const char* file;
        int32_t version;
    };
    for (const Row row : {Row{"solved-truss-body-version-24.mtr", 24}, Row{"solved-truss-version-30.mtr", 30},
                          Row{"solved-truss-version-33-other-order.mtr", 33}, Row{"solved-truss-version-54.mtr", 54}}) {
        SCOPED_TRACE(row.file);
        modelFileState.modelModifiedFlag = 0;
        // No notice on the way: a stored result the reader cannot take would give one.
        AnsweredMessageBoxes boxes(answerNo);
        openByMenu(modelPath(row.file), row.file);
        ASSERT_EQ(modelFileState.modelFileVersion, row.version);
        ASSERT_TRUE(isSolutionAvailable());
        ASSERT_EQ(modelTables.nodeCount, 2);
        const Node* pulled = modelTables.nodeTable[1];
        ASSERT_EQ(pulled->coordinates[0], L);
        int32_t count = 0;
        ASSERT_TRUE(loadResultComponent(resultNodalValues, 0, 1, evaluateStoredComponent, &count));
        ASSERT_LT(pulled->firstDof + 1, count);
        EXPECT_NEAR(getResultValue(pulled->firstDof), u, 1e-12 * u);
        EXPECT_EQ(getResultValue(pulled->firstDof + 1), 0.0);

        ASSERT_TRUE(chooseSubmenuItemByClicks(mainFrameWindow, "Postpro", "Nodal Values",
                                              menuHandleById(menuNodalValues), "Display Nodal Value"));
        ASSERT_TRUE(pumpProgramUntil([] { return nodalValueWindow != nullptr; }, 3000));
        ASSERT_TRUE(typeIntoDialogItem(nodalValueWindow, nodalNumberField, "2"));
        ASSERT_TRUE(chooseComboEntryByKeys(nodalValueWindow, nodalModeCombo, "Displacements"));
        pumpProgramFor(50);
        char text[128] = {};
        getDialogItemText(nodalValueWindow, nodalFirstValueLabel, text);
        EXPECT_STREQ(text, "u = 0.03125");
        getDialogItemText(nodalValueWindow, nodalFirstValueLabel + 1, text);
        EXPECT_STREQ(text, "v = 0");
        saveScreenshot(mainFrameWindow, ("old-results-" + std::to_string(row.version) + "-opened").c_str());
        saveScreenshot(nodalValueWindow, ("old-results-" + std::to_string(row.version) + "-nodal-value").c_str());
        closeNodalValueWindow(0);
        for (const RecordedBox& box : boxes.boxes()) ADD_FAILURE() << "unexpected box: " << box.text;
    }
}
