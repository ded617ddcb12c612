// The bill of quantities of the house and the "Model Configuration" window that shows it:
// the default house's figures against their hand values, the cost texts, the unit costs
// stored with the house, and the window opened from the Help menu, following the bar.
#include <gtest/gtest.h>

#include "attributes/records/property_set_records.h"
#include "greenhouse/definition_bar.h"
#include "greenhouse/general_setting_sheet.h"
#include "geometry/geometry_kinds.h"
#include "greenhouse/design_worksheet.h"
#include "greenhouse/greenhouse_definition.h"
#include "greenhouse/greenhouse_frame_geometry.h"
#include "greenhouse/greenhouse_model_file.h"
#include "greenhouse/greenhouse_quantities.h"
#include "greenhouse/greenhouse_setup_dialog.h"
#include "greenhouse/model_configuration_window.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "platform/dialog_items.h"
#include "platform/dialog_templates.h"
#include "platform/interface_language.h"
#include "platform/modeless_dialogs.h"
#include "platform/window_system.h"
#include "platform/window_wrappers.h"
#include "shell/frame_window.h"
#include "shell/fresh_model.h"
#include "shell/program_entry.h"
#include "tests/greenhouse/fresh_house.h"
#include "tests/support/test_support.h"
#include "tests/support/user_input.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr double pi = 3.14159265358979323846;

std::string itemText(WindowRef dialog, int16_t item) {
    char text[dialogTextCapacity] = {};
    getDialogItemText(dialog, item, text);
    return text;
}

// The default house: 11 rafters 1 m apart, 6 m wide, walls 1.5 m to eaves 5.4 m apart, the
// crest at 3.3 m on roof arcs of 3 m; one side purlin and three roof purlins a side; pipes
// 22.2 x 1.2 mm of steel at 78.5 kN/m³.
TEST(GreenhouseQuantities, TheDefaultHouseGivesItsHandValues) {
    startFreshModel();
    startAfresh();
    simpleArchHouse = 1;
    regenerateGreenhouseModel(4);
    ASSERT_TRUE(greenhouseFramesInModel());
    computeGreenhouseQuantities();
    const GreenhouseQuantities& q = greenhouseQuantities;
    EXPECT_DOUBLE_EQ(q.totalLength, 10.0);
    EXPECT_DOUBLE_EQ(q.planeArea, 60.0);
    EXPECT_EQ(q.purlinLines, 2 * (1 + 3) + 3);
    // A roof arc spans the chord from the eave (-2.7, 1.5) to the crest (0, 3.3): its
    // opening angle a = 2 asin(c / 2R).
    const double chord = std::hypot(2.7, 1.8), a = 2 * std::asin(chord / 6.0);
    EXPECT_NEAR(q.rafterLength, 109.08, 0.005);
    EXPECT_NEAR(q.rafterWeight, 69.17, 0.005);
    EXPECT_NEAR(q.rafterWeight, pi * 21.0 * 1.2 * 1e-6 * q.rafterLength * 78500 / 9.8, 1e-9);
    EXPECT_NEAR(q.purlinLength, 110.0, 1e-9);
    // Shadow: 11 rafters across 6 m and 11 purlins along 10 m, less their crossings.
    const double shadow = 11 * 0.0222 * 6 + 11 * 0.0222 * 10 - 11 * 0.0222 * 11 * 0.0222;
    EXPECT_NEAR(q.shadowArea, shadow, 1e-12);
    EXPECT_NEAR(q.shadowRatio, 6.41, 0.005);
    // Both end walls: the trapezoid under the eaves, the triangle to the crest and the two
    // segments between the roof arcs and their chords, each ½R²(a - sin a), per wall.
    const double wall = (6 + 5.4) / 2 * 1.5 + 5.4 / 2 * 1.8 + 2 * 0.5 * 9 * (a - std::sin(a));
    EXPECT_NEAR(q.frontBackArea, 2 * wall, 1e-9);
    EXPECT_NEAR(q.frontBackArea, 31.01, 0.005);
    EXPECT_NEAR(q.totalArea, q.roofArea + q.sideArea + q.frontBackArea, 1e-9);
    EXPECT_NEAR(q.roofArea, 10 * 2 * 3.0 * a, 1e-9) << "two roof arcs of R a along 10 m";
    // Costs at the default unit costs: 2000 a kilogram, 3000 a square metre.
    EXPECT_NEAR(q.pipeCost, 2000 * q.totalWeight, 1e-6);
    EXPECT_NEAR(q.vinylCost, 3000 * q.totalArea, 1e-6);
    EXPECT_NEAR(q.costSum, q.pipeCost + q.vinylCost + q.clampCost, 1e-6);
    // The pipe breakdown: the rafters' walls and roofs and the purlins are its classes.
    EXPECT_GT(greenhouseQuantities.breakdown.count, 0);
    int32_t rafters = 0;
    for (int16_t k = 0; k < greenhouseQuantities.breakdown.count; ++k)
        if (std::fabs(greenhouseQuantities.breakdown.classes[k].length - 3.0 * a) < 1e-3) rafters += greenhouseQuantities.breakdown.classes[k].count;
    EXPECT_EQ(rafters, 2 * 11) << "both roof halves of every frame";
}

// A straight member of one line element of a set, outside the model's tables.
struct LooseMember {
    ModelPoint ends[2] = {};
    Element element = {};
    Element* elements[1] = {&element};
    Curve curve = {};
    LooseMember(double length, PropertySet* set) {
        ends[1].coordinates[1] = length;
        element.propertySet = set;
        curve.kind = curveStraightLine;
        curve.endPoints[0] = &ends[0], curve.endPoints[1] = &ends[1];
        curve.lineElements = elements;
        curve.lineElementCount = 1;
    }
};

// The entrance frame's lintels, posts and post members are billed as one pipe when their
// lengths agree within half a per cent; a bracer or a column is a class of its own. The
// gate figures take each summed length in its own section: 2.0 m of lintel at 22.2 x 1.2
// weighs pi 21.0 1.2 mm² x 2.0 m x 78.5 kN/m³ / 9.8.
TEST(GreenhouseQuantities, EndWallBracerAndColumnMembersHaveTheirPipeClasses) {
    startFreshModel();
    startAfresh();
    simpleArchHouse = 1;
    regenerateGreenhouseModel(4);
    ASSERT_TRUE(greenhouseFramesInModel());
    computeGreenhouseQuantities();
    const int16_t before = greenhouseQuantities.breakdown.count;
    EXPECT_EQ(greenhouseQuantities.gateLength, 0.0) << "the default house has no added members";
    PropertySet *horizontal = memberKindSets[portalHorizontalSetEntry], *post = memberKindSets[portalPostSetEntry],
                *vertical = memberKindSets[portalVerticalSetEntry], *brace = memberKindSets[6], *column = memberKindSets[7];
    ASSERT_TRUE(horizontal && post && vertical && brace && column);
    LooseMember lintel(2.0, horizontal), postNear(2.009, post), verticalFar(2.02, vertical), bracer(2.0, brace),
        inner(1.5, column);
    SecondaryMembers& m = greenhouseFrames.secondary;
    m.endWallSlots = {{&lintel.curve, &postNear.curve, &verticalFar.curve}};
    m.bracers = {&bracer.curve};
    m.additionalColumns = {&inner.curve};
    m.lengths[secondaryLintelLength] = 2.0;
    m.lengths[secondaryBracerLength] = 1.0;
    greenhouseDefinition.memberSections[bracerSectionRecord].dimensions[0] = 31.8;
    greenhouseDefinition.memberSections[bracerSectionRecord].dimensions[2] = 1.5;
    computeGreenhouseQuantities();
    const PipeBreakdown& b = greenhouseQuantities.breakdown;
    ASSERT_EQ(b.count, before + 4) << "lintel with post; the vertical 1 % longer; bracer; column";
    const PipeClass &gate = b.classes[before], &longer = b.classes[before + 1], &braced = b.classes[before + 2],
                    &columns = b.classes[before + 3];
    EXPECT_EQ(gate.count, 2);
    EXPECT_DOUBLE_EQ(gate.length, 2.0);
    EXPECT_EQ(endWallClassLabel(gate.propertySet), 0);
    EXPECT_EQ(longer.count, 1);
    EXPECT_EQ(endWallClassLabel(longer.propertySet), 1);
    EXPECT_EQ(braced.count, 1) << "a bracer of the lintel's length is not an end-wall member";
    EXPECT_EQ(endWallClassLabel(braced.propertySet), -1);
    EXPECT_DOUBLE_EQ(columns.length, 1.5);
    EXPECT_EQ(endWallClassLabel(indexOfPropertySet(post)), 2);
    EXPECT_DOUBLE_EQ(greenhouseQuantities.gateLength, 3.0);
    const double kilograms = pi * 21.0 * 1.2 * 1e-6 * 2.0 * 78500 / 9.8 + pi * 30.3 * 1.5 * 1e-6 * 1.0 * 78500 / 9.8;
    EXPECT_NEAR(greenhouseQuantities.gateWeight, kilograms, 1e-9);
    EXPECT_NEAR(greenhouseQuantities.totalWeight,
                greenhouseQuantities.rafterWeight + greenhouseQuantities.purlinWeight + kilograms, 1e-9);
    greenhouseFrames.secondary = {};
    startAfresh();
}

TEST(GreenhouseQuantities, NumberTextsTakeTheShorterFormAndCostsGroupTheirDigits) {
    const struct {
        double value;
        const char* quantity;
    } quantities[] = {{109.0833, "109.1"}, {69.1712, "69.17"}, {60.0, "60"}, {0.5, "0.5"}, {6.4127, "6.41"},
                      {1234.6, "1235"}, {0.0123456, "0.0123"}};
    for (const auto& c : quantities) {
        char text[48];
        formatQuantity(c.value, text);
        EXPECT_STREQ(text, c.quantity) << c.value;
    }
    const struct {
        double value;
        const char* cost;
    } costs[] = {{1234567.89, "1,234,567"}, {-1234567.89, "-1,234,567"}, {999, "999"}, {1000, "1,000"}, {0.7, "0"}};
    for (const auto& c : costs) {
        char text[48];
        formatCost(c.value, text);
        EXPECT_STREQ(text, c.cost) << c.value;
    }
}

// The house file keeps the unit costs in a block of 30 reals after the view block: the
// four costs, then zeros. A house read back brings its own; a file without the block the
// defaults.
TEST(GreenhouseQuantities, UnitCostsAreStoredWithTheHouse) {
    startAfresh();
    std::vector<uint8_t> bytes = encodeGreenhouseModel();
    int32_t end = 0;
    std::memcpy(&end, bytes.data() + 12, 4);
    ASSERT_GE(end, 240);
    double block[unitCostBlockCount];
    std::memcpy(block, bytes.data() + end - 240, sizeof block);
    const double defaults[4] = {2000, 3000, 50, 360};
    for (int16_t k = 0; k < unitCostBlockCount; ++k) EXPECT_EQ(block[k], k < 4 ? defaults[k] : 0.0) << k;
    greenhouseUnitCosts[unitCostPipes] = 2500, greenhouseUnitCosts[unitCostDisasterClamp] = 400;
    bytes = encodeGreenhouseModel();
    setDefaultUnitCosts();
    const char* notice = nullptr;
    ASSERT_TRUE(decodeGreenhouseModel(bytes.data(), bytes.size(), &notice));
    EXPECT_EQ(greenhouseUnitCosts[unitCostPipes], 2500);
    EXPECT_EQ(greenhouseUnitCosts[unitCostVinyl], 3000);
    EXPECT_EQ(greenhouseUnitCosts[unitCostNormalClamp], 50);
    EXPECT_EQ(greenhouseUnitCosts[unitCostDisasterClamp], 400);
    setDefaultUnitCosts();
}

class ModelConfiguration : public testing::Test {
protected:
    void SetUp() override {
        REQUIRE_WINDOW_SYSTEM();
        setenv("QUADRIVEL_VARIANT", "-3", 1);
        boxes = std::make_unique<AnsweredMessageBoxes>();
        startAfresh();
        setModalDialogObserver([](WindowRef dialog, uint16_t number) {
            if (number == greenhouseNewProjectTemplate || number == greenhouseSetupTemplate)
                pressDialogItem(dialog, itemOk);
        });
        ASSERT_EQ(startProgram(nullptr, "", showNormal), 0);
        setModalDialogObserver(nullptr);
        ASSERT_TRUE(pumpUntil([] { return definitionBar != nullptr && greenhouseFramesInModel(); }, 5000));
    }
    void TearDown() override {
        setModalDialogObserver(nullptr);
        endStartedProgram();
        boxes.reset();
        setDefaultUnitCosts();
        startAfresh();
    }
    std::unique_ptr<AnsweredMessageBoxes> boxes;
};

// Help > "Design Configuration" opens the window at the view's right, at the top of the
// screen; it shows the house, follows a length typed on the bar, and takes unit costs.
TEST_F(ModelConfiguration, TheHelpItemOpensTheWindowWhichFollowsTheBarAndTheUnitCosts) {
    const bool korean = greenhouseKoreanTexts != 0;
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, korean ? "도움" : "Help",
                                       korean ? "설계 개요" : "Design Configuration"));
    ASSERT_TRUE(pumpUntil([] { return modelConfigurationWindow != nullptr; }, 3000));
    WindowRef w = modelConfigurationWindow;
    EXPECT_EQ(activePanel, w);
    PixelRect placed, screen{0, 0, getScreenWidth(), getScreenHeight()};
    getWindowRect(w, &placed);
    EXPECT_EQ(placed.top, 0);
    EXPECT_LE(placed.right, screen.right) << "kept on the screen";
    EXPECT_EQ(itemText(w, mcTotalLength), "10");
    EXPECT_EQ(itemText(w, mcPlaneArea), "60");
    EXPECT_EQ(itemText(w, mcRafterLength), "109.1");
    EXPECT_EQ(itemText(w, mcRafterWeight), "69.17");
    EXPECT_EQ(itemText(w, mcShadowRatio), "6.41");
    EXPECT_EQ(itemText(w, mcFrontBackArea), "31.01");
    EXPECT_EQ(itemText(w, mcPipeUnitCost), "2000");
    EXPECT_EQ(itemText(w, mcDisasterClampUnitCost), "360");
    EXPECT_EQ(itemText(w, 48), "(m)");
    EXPECT_EQ(itemText(w, 50), "(m²)");
    saveScreenshot(w, "greenhouse-model-configuration");

    // A second choice of the item raises the same window.
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, korean ? "도움" : "Help",
                                       korean ? "설계 개요" : "Design Configuration"));
    pumpFor(100);
    EXPECT_EQ(modelConfigurationWindow, w);

    // A length typed on the bar: the window shows the longer house.
    ASSERT_TRUE(typeIntoDialogItem(definitionBar, barLengthItem, "12"));
    ASSERT_TRUE(pumpUntil([] { return itemText(modelConfigurationWindow, mcTotalLength) == "12"; }, 3000));
    EXPECT_EQ(itemText(w, mcPlaneArea), "72");

    // Letters after the digits do not convert: the pipe cost stays. Half the unit cost
    // halves it at once, and the sum with it.
    const std::string pipes = itemText(w, mcPipeCost), sum = itemText(w, mcCostSum);
    ASSERT_TRUE(typeIntoDialogItem(w, mcPipeUnitCost, "1000x"));
    pumpFor(100);
    EXPECT_EQ(greenhouseUnitCosts[unitCostPipes], 2000);
    EXPECT_EQ(itemText(w, mcPipeCost), pipes);
    ASSERT_TRUE(typeIntoDialogItem(w, mcPipeUnitCost, "1000"));
    ASSERT_TRUE(pumpUntil([] { return greenhouseUnitCosts[unitCostPipes] == 1000; }, 3000));
    const double weight = greenhouseQuantities.totalWeight;
    char expected[48];
    formatCost(1000 * weight, expected);
    EXPECT_EQ(itemText(w, mcPipeCost), expected);
    formatCost(greenhouseQuantities.costSum, expected);
    EXPECT_EQ(itemText(w, mcCostSum), expected);
    EXPECT_NE(itemText(w, mcCostSum), sum);
    saveScreenshot(w, "greenhouse-model-configuration-after-bar");

    // Closing forgets the window and the panel.
    sendMessage(w, msgClose, 0, 0);
    pumpFor(50);
    EXPECT_EQ(modelConfigurationWindow, nullptr);
    EXPECT_NE(activePanel, w);
}

}  // namespace

namespace {

// The entrance frame's classes are named in the breakdown: a lintel billed with a post of
// its length as "  Horiz.", a vertical of its own length as "  Vert."; a bracer has no name.
TEST_F(ModelConfiguration, TheBreakdownNamesTheEntranceFrameClasses) {
    const bool korean = greenhouseKoreanTexts != 0;
    computeGreenhouseQuantities();
    const int16_t before = greenhouseQuantities.breakdown.count;
    ASSERT_LE(before + 3, mcLastClassRow - mcFirstClassRow + 1) << "the added classes have rows";
    LooseMember lintel(2.0, memberKindSets[portalHorizontalSetEntry]), post(2.0, memberKindSets[portalPostSetEntry]),
        vertical(2.5, memberKindSets[portalVerticalSetEntry]), bracer(1.0, memberKindSets[6]);
    SecondaryMembers& m = greenhouseFrames.secondary;
    m.endWallSlots = {{&lintel.curve, &vertical.curve, &post.curve}};
    m.bracers = {&bracer.curve};
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, korean ? "도움" : "Help",
                                       korean ? "설계 개요" : "Design Configuration"));
    ASSERT_TRUE(pumpUntil([] { return modelConfigurationWindow != nullptr; }, 3000));
    WindowRef w = modelConfigurationWindow;
    const int16_t first = breakdownClassItem((int16_t)(mcFirstClassRow + before));
    const int16_t second = breakdownClassItem((int16_t)(mcFirstClassRow + before + 1));
    const int16_t third = breakdownClassItem((int16_t)(mcFirstClassRow + before + 2));
    EXPECT_EQ(itemText(w, first), korean ? "  수평재" : "  Horiz.");
    EXPECT_EQ(itemText(w, first + 1), "22.2x1.2");
    EXPECT_EQ(itemText(w, first + 2), "2");
    EXPECT_EQ(itemText(w, first + 3), "2") << "the lintel and the post";
    EXPECT_EQ(itemText(w, second), korean ? "  수직재" : "  Vert.");
    EXPECT_EQ(itemText(w, second + 2), "2.5");
    EXPECT_EQ(itemText(w, third), "");
    EXPECT_EQ(itemText(w, third + 2), "1");
    saveScreenshot(w, "greenhouse-model-configuration-entrance-classes");
    sendMessage(w, msgClose, 0, 0);
    pumpFor(50);
    m = {};
}

}  // namespace
