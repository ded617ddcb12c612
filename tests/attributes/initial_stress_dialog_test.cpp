// The "In-situ Stress Field" dialog as the user reaches it from the Assign menu: a 3-D
// solid whose bricks span x from 2 to 5 and y from -10 to 5, and a plane strain model.
// The table starts as two rows keyed by the mesh's extent along the vertical direction;
// its refusals, Cancel and OK; the settings kept by a model without stages.
#include <gtest/gtest.h>

#include "tests/graphics/model_builders.h"
#include "tests/graphics/view_fixture.h"
#include "tests/results/member_models.h"
#include "tests/support/picture_check.h"
#include "tests/support/user_input.h"
#include "tests/support/view_input.h"

#include "attributes/records/in_situ_stress.h"
#include "attributes/windows/attribute_windows.h"
#include "model/analysis_kind.h"
#include "model/element_type_codes.h"
#include "model/model_file_commands.h"
#include "model/model_file_layout.h"
#include "model/model_tables.h"
#include "platform/dialog_items.h"
#include "platform/dialog_templates.h"
#include "platform/file_references.h"
#include "platform/product_variants.h"

#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr int16_t tableList = 153, rowLabel = 21, addButton = 3, deleteButton = 4, factorLabel1 = 160,
                  factorLabel2 = 161;

std::function<void(WindowRef)> dialogScript;
bool dialogShown = false;
// The element table example the "?" beside "Read Insitu-Stress" opens: its number and
// how much of its picture is drawn.
uint16_t exampleShown = 0;
int32_t exampleInk = 0;
void answerInSituDialog(WindowRef dialog, uint16_t number) {
    if (number == 1209 || number == 1210) {
        exampleShown = number;
        exampleInk = darkPicturePixels(dialog, 3);
        saveScreenshot(dialog, number == 1209 ? "in-situ-example-2d" : "in-situ-example-3d");
        clickDialogButton(getDialogItem(dialog, itemOk));
        return;
    }
    if ((number != 547 && number != 1202) || !dialogScript) return;
    dialogShown = true;
    pumpFor(20);
    dialogScript(dialog);
}

InSituStressField& field() { return inSituStress.inSituStressField; }

std::string itemText(WindowRef dialog, int16_t item) {
    char text[dialogTextCapacity] = {};
    getDialogItemText(dialog, item, text);
    return text;
}
// The list's headers from the "No." column on, as far as the list has columns.
std::vector<std::string> columnTitlesShown(WindowRef dialog) {
    std::vector<std::string> titles;
    char text[64];
    for (int32_t c = 0; getListViewColumnTitle(getDialogItem(dialog, tableList), c, text, sizeof text) >= 0; ++c)
        titles.push_back(text);
    return titles;
}
std::string cellText(WindowRef dialog, int32_t row, int32_t column) {
    char text[64] = {};
    getListViewCell(getDialogItem(dialog, tableList), row, column, text, sizeof text);
    return text;
}
bool isDialogItemEnabled(WindowRef dialog, int16_t item) { return isWindowEnabled(getDialogItem(dialog, item)); }
bool isChecked(WindowRef dialog, int16_t item) { return getButtonCheckState(getDialogItem(dialog, item)) != 0; }

class InSituDialog : public ViewFixture {
protected:
    void SetUp() override {
        REQUIRE_WINDOW_SYSTEM();
        setBackground(true);
        openGlOn = 0;
    }
    void TearDown() override {
        setModalDialogObserver(nullptr);
        dialogScript = nullptr;
        ViewFixture::TearDown();
    }
    void openModel(bool solid) {
        path = testSettingsFolder() + "/in-situ-model.mtr";
        PropertySet* set = startMemberModel(solid ? elementSolid : elementPlaneStrain, 1000.0, 0.3, 0.0, 0.0);
        if (solid) {
            const double corner[3] = {2, 0, 0};
            VolumeMesh* block = brickBlock(corner, 3, set, set);
            for (int32_t i = 0; i < block->nodeCount; ++i)
                block->nodes[i]->coordinates[1] = block->nodes[i]->coordinates[1] == 0 ? -10.0 : 5.0;
        } else {
            const double at[4][3] = {{0, -10, 0}, {4, -10, 0}, {4, 5, 0}, {0, 5, 0}};
            Node* nodes[4];
            for (int k = 0; k < 4; ++k) nodes[k] = addNodeAt(at[k]);
            surfaceOver({elementOver({nodes[0], nodes[1], nodes[2], nodes[3]}, set, 2)});
        }
        snprintf(modelFileName, sizeof modelFileName, "%s", "in-situ-model.mtr");
        ASSERT_TRUE(saveModelToPath(path.c_str()));
        ASSERT_EQ(startProgram(nullptr, path.c_str(), showNormal), 0);
        ASSERT_NE(currentViewWindow, nullptr);
        pumpFor(100);
    }
    // Assign > "In-situ Stress" with the script acting in the dialog.
    void runDialog(std::function<void(WindowRef)> script) {
        dialogScript = std::move(script);
        dialogShown = false;
        setModalDialogObserver(answerInSituDialog);
        ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Assign", "In-situ Stress"));
        ASSERT_TRUE(pumpProgramUntil([] { return dialogShown && inSituStressDialog() == nullptr; }, 20000));
        setModalDialogObserver(nullptr);
    }
    static void press(WindowRef dialog, int16_t item) { ASSERT_TRUE(pressDialogItem(dialog, item)); }
    static void clickRow(WindowRef dialog, int32_t row) {
        ASSERT_TRUE(clickListViewRow(dialog, tableList, row));
        static std::string wanted;
        wanted = std::to_string(row + 1);
        static WindowRef shown;
        shown = dialog;
        ASSERT_TRUE(pumpProgramUntil([] { return itemText(shown, rowLabel) == wanted; }, 3000));
    }
    std::string path;
};

TEST_F(InSituDialog, TheTableFollowsTheMeshUntilEditedAndIsPutBackOnCancel) {
    ASSERT_NO_FATAL_FAILURE(openModel(true));
    ASSERT_EQ(field().tableEdited, false);
    AnsweredMessageBoxes boxes(answerOk);
    runDialog([&boxes](WindowRef dialog) {
        // Two rows keyed by the highest and lowest y of the bricks.
        EXPECT_TRUE(isChecked(dialog, 7));
        EXPECT_TRUE(isChecked(dialog, 12)) << "a new model: the table by elevation";
        ASSERT_EQ(field().rowCount, 2);
        EXPECT_EQ(cellText(dialog, 0, 1), "5");
        EXPECT_EQ(cellText(dialog, 1, 1), "-10");
        EXPECT_EQ(cellText(dialog, 0, 0), "1");
        // X instead: the keys of the x extent; back to Y.
        ASSERT_TRUE(clickDialogItem(dialog, 6));
        ASSERT_TRUE(pumpProgramUntil([] { return field().stressTable[1][0] == 2.0; }, 3000));
        EXPECT_EQ(cellText(dialog, 0, 1), "5");
        EXPECT_EQ(cellText(dialog, 1, 1), "2");
        ASSERT_TRUE(clickDialogItem(dialog, 7));
        ASSERT_TRUE(pumpProgramUntil([] { return field().stressTable[1][0] == -10.0; }, 3000));
        saveScreenshot(dialog, "in-situ-two-rows");

        // One row left: OK is refused and the dialog stays.
        clickRow(dialog, 1);
        press(dialog, deleteButton);
        ASSERT_EQ(field().rowCount, 1);
        EXPECT_EQ(field().tableEdited, false) << "a deletion is no edit";
        size_t before = boxes.boxes().size();
        press(dialog, itemOk);
        ASSERT_EQ(boxes.boxes().size(), before + 1);
        EXPECT_EQ(boxes.boxes().back().text, "Two or more elevations should be defined for in-situ stress table.");
        EXPECT_EQ(inSituStressDialog(), dialog);

        // Rows up to 100: the hundredth and every further Add say so.
        clickRow(dialog, 0);
        while (field().rowCount < inSituRowLimit) press(dialog, addButton);
        EXPECT_EQ(boxes.boxes().back().text, "No more elevations are allowable.");
        before = boxes.boxes().size();
        press(dialog, addButton);
        EXPECT_EQ(field().rowCount, inSituRowLimit);
        ASSERT_EQ(boxes.boxes().size(), before + 1);
        EXPECT_EQ(boxes.boxes().back().text, "No more elevations are allowable.");
        saveScreenshot(dialog, "in-situ-hundred-rows");
        press(dialog, itemCancel);
    });
    // Cancel: the table as it opened.
    EXPECT_EQ(field().rowCount, 2);
    EXPECT_EQ(field().stressTable[0][0], 5.0);
    EXPECT_EQ(field().stressTable[1][0], -10.0);
    EXPECT_EQ(inSituStress.inSituStressDefined, 0);

    // OK with the table by depth: the settings are taken and the model keeps them.
    runDialog([](WindowRef dialog) {
        ASSERT_TRUE(clickDialogItem(dialog, 13));
        ASSERT_TRUE(pumpProgramUntil([] { return field().method == depthTable || isChecked(inSituStressDialog(), 18); }, 3000));
        EXPECT_TRUE(isChecked(dialog, 18)) << "by depth: from the ground surface";
        clickRow(dialog, 0);
        ASSERT_TRUE(typeIntoDialogItem(dialog, 23, "-42.5"));
        ASSERT_TRUE(pumpProgramUntil([] { return field().stressTable[0][1] == -42.5; }, 3000));
        press(dialog, itemOk);
    });
    EXPECT_EQ(field().method, depthTable);
    EXPECT_TRUE(field().referenceIsGroundSurface);
    EXPECT_TRUE(field().tableEdited);
    EXPECT_EQ(inSituStress.inSituStressDefined, 1);
    const InSituStressField kept = field();
    ASSERT_TRUE(saveModelToPath(path.c_str()));
    resetInSituStressField();
    field().tableEdited = false;
    ASSERT_TRUE(openModelFile(path.c_str()));
    EXPECT_EQ(field().method, kept.method);
    EXPECT_EQ(field().referenceIsGroundSurface, kept.referenceIsGroundSurface);
    EXPECT_EQ(field().tableEdited, kept.tableEdited);
    EXPECT_EQ(field().rowCount, kept.rowCount);
    EXPECT_EQ(field().valuesPerRow, kept.valuesPerRow);
    for (int r = 0; r < kept.rowCount; ++r)
        for (int c = 0; c < kept.valuesPerRow; ++c) EXPECT_EQ(field().stressTable[r][c], kept.stressTable[r][c]);
    EXPECT_EQ(inSituStress.inSituStressDefined, 1);
}

// A plane model: the direction is Y and cannot be changed; the factors are labelled by
// the stresses they scale (the first Sxx, the second Szz).
TEST_F(InSituDialog, APlaneModelLabelsEachFactorByItsStress) {
    ASSERT_NO_FATAL_FAILURE(openModel(false));
    runDialog([](WindowRef dialog) {
        EXPECT_TRUE(isChecked(dialog, 7));
        for (int16_t item : {6, 7, 8}) EXPECT_FALSE(isWindowEnabled(getDialogItem(dialog, item))) << item;
        ASSERT_TRUE(clickDialogItem(dialog, 9));
        ASSERT_TRUE(pumpProgramUntil([] { return isWindowVisible(getDialogItem(inSituStressDialog(), factorLabel1)); }, 3000));
        EXPECT_EQ(itemText(dialog, factorLabel1), "Kox =   Ko    X");
        EXPECT_EQ(itemText(dialog, factorLabel2), "Koz =   Ko    X");
        saveScreenshot(dialog, "in-situ-plane-factors");
        press(dialog, itemCancel);
    });
}

// The geotechnical edition's dialog: the point-by-point option asks for the element
// table file and takes its option only when the file reads; a malformed file gives its
// notice and keeps the table; zero stresses grey the table and the read button, and OK
// commits the layer option as the elevation table and the others as no table stresses.
TEST_F(InSituDialog, TheGeotechnicalOptionsReadTheElementTableOrRefuseIt) {
    ASSERT_NO_FATAL_FAILURE(openModel(false));
    struct Kept {
        int16_t variant = productVariant;
        ~Kept() {
            productVariant = variant;
            inSituStress.geotechnicalInSituOption = inSituByLayers;
            inSituStress.pointTable = InSituPointTable{};
            setFileDialogResponder(nullptr);
        }
    } kept;
    productVariant = variantGeotechnical;
    static std::string chosen;
    const std::string sound = testSettingsFolder() + "/points.txt", short_ = testSettingsFolder() + "/points-short.txt";
    std::ofstream(sound) << "2 3\n5 2\n-1.5 -2.25 0.5\n-3 -4.5 0.75\n9 1\n10 20 30\n";
    std::ofstream(short_) << "2 3\n5 2\n-1.5 -2.25 0.5\n";
    setFileDialogResponder([](bool, const char*, FileDialogAnswer* answer) {
        answer->accept = true;
        answer->path = chosen.c_str();
        answer->filterIndex = 1;
    });
    AnsweredMessageBoxes boxes(answerOk);
    chosen = sound;
    runDialog([](WindowRef dialog) {
        EXPECT_TRUE(isChecked(dialog, 202));
        EXPECT_FALSE(isDialogItemEnabled(dialog, 204));
        EXPECT_TRUE(isDialogItemEnabled(dialog, addButton));
        ASSERT_TRUE(clickDialogItem(dialog, 203));
        ASSERT_TRUE(pumpProgramUntil([] { return inSituStress.geotechnicalInSituOption == inSituAtPoints; }, 5000));
        EXPECT_TRUE(isChecked(dialog, 203));
        EXPECT_TRUE(isDialogItemEnabled(dialog, 204));
        EXPECT_FALSE(isDialogItemEnabled(dialog, addButton));
        saveScreenshot(dialog, "geotechnical-in-situ-at-points");
        press(dialog, itemOk);
    });
    EXPECT_TRUE(boxes.boxes().empty());
    ASSERT_EQ(inSituStress.pointTable.elements.size(), 2u);
    EXPECT_EQ(inSituStress.pointTable.elements[1].rows[0][2], 30.0);
    EXPECT_EQ(field().method, noInSituStress);

    chosen = short_;
    runDialog([](WindowRef dialog) {
        EXPECT_TRUE(isChecked(dialog, 203));
        press(dialog, 204);
        ASSERT_TRUE(pumpProgramUntil([] { return inSituStressDialog() && isWindowVisible(inSituStressDialog()); }, 5000));
        ASSERT_TRUE(clickDialogItem(dialog, 201));
        ASSERT_TRUE(pumpProgramUntil([] { return inSituStress.geotechnicalInSituOption == inSituZero; }, 5000));
        EXPECT_FALSE(isDialogItemEnabled(dialog, 204));
        EXPECT_FALSE(isDialogItemEnabled(dialog, addButton));
        ASSERT_TRUE(clickDialogItem(dialog, 203));
        pumpFor(50);
        EXPECT_TRUE(isChecked(dialog, 201)) << "a refused file keeps the option";
        ASSERT_TRUE(clickDialogItem(dialog, 202));
        ASSERT_TRUE(pumpProgramUntil([] { return inSituStress.geotechnicalInSituOption == inSituByLayers; }, 5000));
        press(dialog, itemOk);
    });
    ASSERT_EQ(boxes.boxes().size(), 2u);
    for (const auto& box : boxes.boxes()) EXPECT_EQ(box.text, "The in-situ stress values of element 5 are incomplete.");
    ASSERT_EQ(inSituStress.pointTable.elements.size(), 2u) << "the table read before stays";
    EXPECT_EQ(field().method, elevationTable);
}

// The "?" beside "Read Insitu-Stress" shows the element table file by a picture: dialog
// 1209 for a plane model, 1210 for a solid one; the In-situ Stress dialog comes back.
class InSituExample : public InSituDialog, public ::testing::WithParamInterface<bool> {};

TEST_P(InSituExample, TheExampleOfTheElementTableIsThePictureOfTheModelsDimension) {
    struct Kept {
        int16_t variant = productVariant;
        ~Kept() { productVariant = variant; }
    } kept;
    const bool solid = GetParam();
    ASSERT_NO_FATAL_FAILURE(openModel(solid));
    productVariant = variantGeotechnical;
    exampleShown = 0, exampleInk = 0;
    runDialog([](WindowRef dialog) {
        press(dialog, 205);
        EXPECT_TRUE(isWindowVisible(dialog));
        press(dialog, itemCancel);
    });
    EXPECT_EQ(exampleShown, solid ? 1210 : 1209);
    EXPECT_GT(exampleInk, 200) << "the picture is drawn";
}

INSTANTIATE_TEST_SUITE_P(PlaneAndSolid, InSituExample, ::testing::Bool());

// The value columns after "Elev." by edition and analysis type: the geotechnical edition
// puts the three normal stresses first and carries pore pressure, Ko and the clay's state
// for every plane type; a type the table has no rule for keeps its count.
TEST(InSituColumns, EachEditionAndAnalysisTypeHeadsItsOwnColumns) {
    struct Kept {
        int16_t variant = productVariant, kind = analysisSettings.structuralKind;
        bool camClay = inSituStress.inSituStressField.camClayVariables;
        ~Kept() {
            productVariant = variant, analysisSettings.structuralKind = kind;
            inSituStress.inSituStressField.camClayVariables = camClay;
        }
    } kept;
    struct Case {
        int16_t variant, kind;
        bool camClay;
        const char* titles;  // joined by "|"; null: no rule
        int16_t values;
    };
    const Case cases[] = {
        {variantGeotechnical, elementPlaneStrain, false, "Sxx|Syy|Szz|Txy|u|Ko|Pc|OCR", 9},
        {variantGeotechnical, elementPlaneStress, false, "Sxx|Syy|Szz|Txy|u|Ko|Pc|OCR", 9},
        {variantGeotechnical, elementAxisymmetric, true, "Sxx|Syy|Szz|Txy|u|Ko|Pc|OCR", 9},
        {variantGeotechnical, elementSolid, false, "Sxx|Syy|Szz|Txy|Tyz|Tzx|u|Ko|Pc|OCR", 11},
        {variantGeotechnical, elementShell, false, nullptr, 5},
        {variantStandard, elementPlaneStrain, false, "Sxx|Syy|Txy| Szz", 5},
        {variantStandard, elementPlaneStrain, true, "Sxx|Syy|Txy| Szz|e|Pc", 7},
        {variantStandard, elementSolid, false, "Sxx|Syy|Szz| Txy| Tyz|Tzx", 7},
        {variantStandard, elementShell, false, "Sxx|Syy|Txy", 4},
    };
    for (const Case& c : cases) {
        productVariant = c.variant, analysisSettings.structuralKind = c.kind;
        inSituStress.inSituStressField.camClayVariables = c.camClay;
        const char* const* titles = nullptr;
        int16_t count = 0, values = 5;
        const bool ruled = inSituTableColumnTitles(&titles, &count, &values);
        SCOPED_TRACE(std::to_string(c.variant) + " " + std::to_string(c.kind));
        EXPECT_EQ(ruled, c.titles != nullptr);
        EXPECT_EQ(values, c.values);
        if (!ruled) continue;
        std::string joined;
        for (int16_t i = 0; i < count; ++i) joined += (i ? "|" : "") + std::string(titles[i]);
        EXPECT_EQ(joined, c.titles);
    }
}

// Where the user sees them: Assign > "In-situ Stress" in the geotechnical edition heads
// the layer table "No.", "Elev." and the edition's columns, the list's further columns
// blank.
class GeotechnicalInSituColumns : public InSituDialog, public ::testing::WithParamInterface<bool> {};

TEST_P(GeotechnicalInSituColumns, TheLayerTableIsHeadedByTheEditionsColumns) {
    struct Kept {
        int16_t variant = productVariant, capacity = inSituStress.inSituStressField.tableColumnCapacity;
        ~Kept() { productVariant = variant, inSituStress.inSituStressField.tableColumnCapacity = capacity; }
    } kept;
    const bool solid = GetParam();
    ASSERT_NO_FATAL_FAILURE(openModel(solid));
    productVariant = variantGeotechnical;
    // As the edition's project setting leaves it for the model's type.
    field().tableColumnCapacity = solid ? 11 : 9;
    static std::vector<std::string> shown;
    shown.clear();
    static bool solidModel;
    solidModel = solid;
    runDialog([](WindowRef dialog) {
        shown = columnTitlesShown(dialog);
        saveScreenshot(dialog, solidModel ? "geotechnical-in-situ-columns-solid" : "geotechnical-in-situ-columns-plane");
        press(dialog, itemCancel);
    });
    const std::vector<std::string> expected =
        solid ? std::vector<std::string>{"No.", "Elev.", "Sxx", "Syy", "Szz", "Txy", "Tyz", "Tzx", "u", "Ko", "Pc", "OCR"}
              : std::vector<std::string>{"No.", "Elev.", "Sxx", "Syy", "Szz", "Txy", "u", "Ko", "Pc", "OCR"};
    EXPECT_EQ(shown, expected);
}

INSTANTIATE_TEST_SUITE_P(PlaneAndSolid, GeotechnicalInSituColumns, ::testing::Bool());

}  // namespace
