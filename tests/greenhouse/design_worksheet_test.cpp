// The preliminary design worksheet: its number texts, the arch of its house and the
// worksheet itself, opened from the launch's "New Project" dialog of the greenhouse edition.
#include <gtest/gtest.h>

#include "greenhouse/general_setting_sheet.h"
#include "greenhouse/design_worksheet.h"
#include "greenhouse/greenhouse_definition.h"
#include "greenhouse/greenhouse_frame_geometry.h"
#include "attributes/records/property_set_records.h"
#include "greenhouse/greenhouse_setup_dialog.h"
#include "greenhouse/region_table.h"
#include "greenhouse/sunshine_panel.h"
#include "greenhouse/worksheet_pictures.h"
#include "platform/device_contexts.h"
#include "platform/dialog_items.h"
#include "platform/dialog_templates.h"
#include "platform/interface_language.h"
#include "session/command_codes.h"
#include "session/tool_state.h"
#include "shell/frame_window.h"
#include "shell/program_entry.h"
#include "shell/recent_files.h"
#include "tests/support/dialog_layout_check.h"
#include "tests/support/print_dialogs.h"
#include "tests/support/test_support.h"
#include "tests/support/user_input.h"

#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr double pi = 3.14159265358979323846;

TEST(WorksheetTexts, QuantitiesTakeTheShorterFormAndCostsTheirCommaGroups) {
    struct Case {
        double value;
        const char* quantity;
        const char* cost;
    };
    const Case cases[] = {
        {60, "60", "60"},                    // "%g" shorter than "60.00"
        {159.3716694, "159.4", "159"},       // one decimal above 100
        {12345.6, "12346", "12,345"},        // no decimals above 1000; cut, not rounded
        {0.5, "0.5", "0"},
        {0.0123456, "0.0123", "0"},          // four decimals above 0.001, shorter than "%g"
        {1e-7, "1e-07", "0"},
        {1234567.89, "1234568", "1,234,567"},
        {-1234.5, "-1234.5", "-1,234"},
        {999.99, "1000.0", "999"},
    };
    for (const Case& c : cases) {
        char text[40];
        formatQuantity(c.value, text);
        EXPECT_STREQ(text, c.quantity) << c.value;
        formatCost(c.value, text);
        EXPECT_STREQ(text, c.cost) << c.value;
    }
}

// A house as tall as half its width has walls of no height: both forms give a half circle.
TEST(WorksheetArch, WallsUnderAHalfCircleOrASegmentOfOneCircle) {
    struct Case {
        double width, height, length, area;
    };
    const double a = std::asin(0.8);   // width 8, height 2: a circle of radius 5 through the eaves
    const Case cases[] = {
        {6, 3.3, 0.6 + 3 * pi, 6 * 0.3 + 4.5 * pi},
        {6, 3, 3 * pi, 4.5 * pi},
        {6, 3 - 1e-9, 3 * pi, 4.5 * pi},
        {8, 2, 10 * a, 25 * a - 3 * 4},
    };
    for (const Case& c : cases) {
        DesignWorksheet s{};
        s.width = c.width, s.height = c.height;
        computeWorksheetArch(s);
        EXPECT_NEAR(s.archLength, c.length, 1e-8) << c.width << " x " << c.height;
        EXPECT_NEAR(s.sectionArea, c.area, 1e-8) << c.width << " x " << c.height;
    }
}

std::string itemText(WindowRef dialog, int32_t item) {
    char text[dialogTextCapacity] = "";
    getDialogItemText(dialog, item, text);
    return text;
}
double itemNumber(WindowRef dialog, int32_t item) {
    std::string text = itemText(dialog, item);
    std::string digits;
    for (char c : text)
        if (c != ',' && c != '(') digits += c;
    return std::strtod(digits.c_str(), nullptr);
}
// A shown quantity against its hand value, to the digits the text keeps.
#define EXPECT_SHOWN(dialog, item, value) \
    EXPECT_NEAR(itemNumber(dialog, item), value, 0.0051 * std::fabs(value) / 10 + 0.0051) << "item " << item

std::function<void(WindowRef)> answerNewProject, answerWorksheet, answerRegion;
void answerDialogs(WindowRef dialog, uint16_t number) {
    if (number == greenhouseNewProjectTemplate && answerNewProject) answerNewProject(dialog);
    if (number == designWorksheetDialog && answerWorksheet) answerWorksheet(dialog);
    if (number == regionSelectionDialog && answerRegion) answerRegion(dialog);
}

void type(WindowRef d, int16_t item, const char* text) {
    ASSERT_TRUE(typeIntoDialogItem(d, item, text)) << "item " << item;
    pumpFor(50);
}

// Kilograms of a pipe of diameter and wall (mm) over a length in metres: steel 78.5 kN/m3.
double pipeKilograms(double diameter, double wall, double length) {
    return pi * (diameter - wall) * wall * 1e-6 * length * 78500 / 9.8;
}

// The pixels of the picture an item shows that are clearly green, and clearly red.
struct Hues {
    int32_t green = 0, red = 0;
};
Hues pictureHues(WindowRef dialog, int16_t item) {
    Hues h;
    BitmapRef b = getDialogItemBitmap(dialog, item);
    if (!b) return h;
    const int32_t stride = getBitmapStride(b), rows = getBitmapHeight(b), width = getBitmapWidth(b);
    std::vector<uint8_t> pixels((size_t)stride * rows);
    readBitmapPixels(b, pixels.data(), (int32_t)pixels.size());
    for (int32_t y = 0; y < rows; ++y)
        for (int32_t x = 0; x < width; ++x) {
            const uint8_t* p = &pixels[(size_t)y * stride + 4 * x];
            h.green += p[1] > p[2] + 60 && p[1] > p[0] + 60;
            h.red += p[2] > p[1] + 60 && p[2] > p[0] + 60;
        }
    return h;
}

// A picture's pixels, read once, with its colour tests.
struct Picture {
    int32_t width = 0, height = 0, stride = 0;
    std::vector<uint8_t> pixels;
    explicit Picture(BitmapRef b) {
        if (!b) return;
        width = getBitmapWidth(b), height = getBitmapHeight(b), stride = getBitmapStride(b);
        pixels.resize((size_t)stride * height);
        readBitmapPixels(b, pixels.data(), (int32_t)pixels.size());
    }
    const uint8_t* at(int32_t x, int32_t y) const { return &pixels[(size_t)y * stride + 4 * x]; }
    bool inside(int32_t x, int32_t y) const { return x >= 0 && y >= 0 && x < width && y < height; }
    bool dark(int32_t x, int32_t y) const {
        if (!inside(x, y)) return false;
        const uint8_t* p = at(x, y);
        return p[0] < 160 && p[1] < 160 && p[2] < 160 && std::abs(p[2] - p[1]) < 40;
    }
    bool red(int32_t x, int32_t y) const { return inside(x, y) && at(x, y)[2] > at(x, y)[1] + 60; }
    bool green(int32_t x, int32_t y) const { return inside(x, y) && at(x, y)[1] > at(x, y)[2] + 60; }
    bool white(int32_t x, int32_t y) const {
        if (!inside(x, y)) return false;
        const uint8_t* p = at(x, y);
        return p[0] > 240 && p[1] > 240 && p[2] > 240;
    }
    // Whether the test holds within one pixel of the place.
    template <typename Test> bool near(double x, double y, Test test) const {
        const int32_t cx = (int32_t)std::lround(x), cy = (int32_t)std::lround(y);
        for (int32_t dy = -1; dy <= 1; ++dy)
            for (int32_t dx = -1; dx <= 1; ++dx)
                if ((this->*test)(cx + dx, cy + dy)) return true;
        return false;
    }
    bool clearAround(double x, double y) const {
        for (int32_t dy = -1; dy <= 1; ++dy)
            for (int32_t dx = -1; dx <= 1; ++dx)
                if (!white((int32_t)std::lround(x) + dx, (int32_t)std::lround(y) + dy)) return false;
        return true;
    }
    // Runs of pixels passing the test along a row or a column.
    template <typename Test> int32_t runsAlongRow(int32_t y, int32_t from, int32_t to, Test test) const {
        int32_t runs = 0;
        for (int32_t x = from; x <= to; ++x) runs += (this->*test)(x, y) && !(x > from && (this->*test)(x - 1, y));
        return runs;
    }
    template <typename Test> int32_t runsAlongColumn(int32_t x, int32_t from, int32_t to, Test test) const {
        int32_t runs = 0;
        for (int32_t y = from; y <= to; ++y) runs += (this->*test)(x, y) && !(y > from && (this->*test)(x, y - 1));
        return runs;
    }
};

// The three sketches sit in their items, at the size the items were laid out for.
void checkSketchItems(WindowRef d) {
    for (int16_t item : {wsEndViewPicture, wsStructurePicture, wsPipeSectionPicture}) {
        BitmapRef b = getDialogItemBitmap(d, item);
        ASSERT_NE(b, nullptr) << item;
        EXPECT_EQ(getBitmapWidth(b), dialogUnitsToPixelsX(sketchPictureWidth)) << item;
        EXPECT_EQ(getBitmapHeight(b), dialogUnitsToPixelsY(sketchPictureHeight)) << item;
        WindowRef control = getDialogItem(d, item);
        ASSERT_NE(control, nullptr);
        EXPECT_TRUE(isWindowVisible(control)) << item;
        PixelRect rect{};
        getClientRect(control, &rect);
        EXPECT_GE(rect.right - rect.left, getBitmapWidth(b)) << item;
        EXPECT_GE(rect.bottom - rect.top, getBitmapHeight(b)) << item;
    }
}

// The end view of a house of the width and height: the walls (when the house is at least
// half its width high) and the arch drawn where the scale puts them, the dimensions in red.
void checkEndView(WindowRef d, double width, double height) {
    const Picture p(getDialogItemBitmap(d, wsEndViewPicture));
    ASSERT_GT(p.width, 0);
    const double r = width / 2;
    const double s = std::min((p.width - 2.0 * endViewSideMargin) / width,
                              (p.height - endViewTopMargin - endViewBottomMargin) / height);
    const double cx = p.width / 2.0, ground = p.height - endViewBottomMargin, crest = ground - s * height;
    EXPECT_TRUE(p.near(cx, crest, &Picture::dark)) << "the crest";
    EXPECT_TRUE(p.clearAround(cx, ground - s * height / 2)) << "nothing inside the house";
    EXPECT_TRUE(p.near(cx - s * r / 2, ground + 5, &Picture::red)) << "the width's dimension under the ground";
    EXPECT_TRUE(p.near(cx + s * r + 8, ground - s * height / 3, &Picture::red)) << "the height's beside the wall";
    if (height >= r) {
        const double spring = ground - s * (height - r);
        for (double side : {-1.0, 1.0}) {
            EXPECT_TRUE(p.near(cx + side * s * r, (ground + spring) / 2, &Picture::dark)) << "a wall " << side;
            EXPECT_TRUE(p.near(cx + side * s * r * std::sqrt(0.5), spring - s * r * std::sqrt(0.5), &Picture::dark))
                << "the half circle at 45 degrees " << side;
        }
    } else {
        // One circle through the eaves and the crest; no walls.
        const double radius = (r * r + height * height) / (2 * height), centre = crest + s * radius;
        for (double side : {-1.0, 1.0}) {
            for (double x : {side * r / 2, side * 0.9 * r})
                EXPECT_TRUE(p.near(cx + s * x, centre - s * std::sqrt(radius * radius - x * x), &Picture::dark))
                    << "the arch at " << x;
            EXPECT_TRUE(p.clearAround(cx + side * s * r, ground - s * height / 4)) << "no wall " << side;
        }
    }
}

// The side view: one black stroke per rafter just above the ground; between the first two
// rafters a green line per purlin: the side purlins below the eave, the eave, the roof
// purlins and the crest.
void checkStructureView(WindowRef d, int32_t rafters, int32_t sidePurlins, int32_t roofPurlins) {
    const Picture p(getDialogItemBitmap(d, wsStructurePicture));
    ASSERT_GT(p.width, 0);
    const int32_t left = structureViewMargin, right = p.width - 1 - structureViewMargin;
    const int32_t crest = structureViewMargin, ground = p.height - structureViewBottomMargin;
    const int32_t eave = (crest + ground) / 2;
    EXPECT_EQ(p.runsAlongRow(ground - 1, 0, p.width - 1, &Picture::dark), rafters);
    EXPECT_TRUE(p.dark(left, ground - 1));
    EXPECT_TRUE(p.dark(right, ground - 1));
    const int32_t between = left + (int32_t)std::lround(0.5 * (right - left) / (rafters - 1));
    EXPECT_EQ(p.runsAlongColumn(between, eave + 1, ground - 1, &Picture::green), sidePurlins);
    EXPECT_EQ(p.runsAlongColumn(between, crest, ground - 1, &Picture::green), sidePurlins + roofPurlins + 2);
    EXPECT_TRUE(p.green(between, eave));
    EXPECT_TRUE(p.green(between, crest));
}

// The pipe section: a grey ring, the diameter across it and an arrow at its wall in red.
void checkPipeSection(WindowRef d) {
    const Picture p(getDialogItemBitmap(d, wsPipeSectionPicture));
    ASSERT_GT(p.width, 0);
    const int32_t cx = p.width / 3, cy = (p.height - 14) / 2, radius = std::min(cx, cy) - 4;
    for (double a : {0.3, 1.9, 3.6, 5.0})
        EXPECT_TRUE(p.near(cx + (radius - 1) * std::sin(a), cy - (radius - 1) * std::cos(a), &Picture::dark))
            << "the ring at " << a;
    EXPECT_TRUE(p.clearAround(cx, cy - radius / 2)) << "the bore";
    EXPECT_TRUE(p.near(cx - radius / 2, cy, &Picture::red)) << "the diameter";
    EXPECT_TRUE(p.near(cx + radius + 10, cy - radius / 2, &Picture::red)) << "the wall's arrow";
    EXPECT_EQ(getDialogItemBitmap(d, wsPipeSectionPicture), worksheetPicture(greenhouseKoreanTexts ? 3597 : 3596));
    EXPECT_NE(worksheetPicture(3597), worksheetPicture(3596)) << "each language its caption";
}

// The defaults the worksheet opens with for a simple arch house in m, looked over.
void checkOpeningWorksheet(WindowRef d) {
    // The labels in the Korean text mode.
    const struct {
        int16_t item;
        const char *english, *korean;
    } labels[] = {{itemHeadline, "Preliminary Design Worksheet", "예비 설계 워크시트"},
                  {wsSetRegion, "Set Region", "지역 설정"},
                  {wsPrint, "Print", "인쇄"},
                  {itemCancel, "Cancel", "취소"},
                  {itemOk, "O.K.", "확인"}};
    for (const auto& label : labels) EXPECT_EQ(itemText(d, label.item), greenhouseKoreanTexts ? label.korean : label.english);
    EXPECT_EQ(toolState[wordCurrentCommand], worksheetCommandCode);
    EXPECT_EQ(itemText(d, wsWidth), "6");
    EXPECT_EQ(itemText(d, wsLength), "10");
    EXPECT_EQ(itemText(d, wsHeight), "3.3");
    EXPECT_EQ(itemText(d, wsRidgeCount), "10");
    EXPECT_EQ(itemText(d, wsRidgeWidth), "0.54") << "0.9 x 6 / 10 cut to hundredths";
    EXPECT_EQ(itemText(d, wsRafterCount), "11");
    EXPECT_EQ(itemText(d, wsRafterInterval), "1");
    EXPECT_EQ(itemText(d, wsPipeUnitCost), "2000");
    EXPECT_EQ(itemText(d, wsVinylUnitCost), "3000");
    EXPECT_EQ(itemText(d, wsTotalArea), "60");
    EXPECT_EQ(itemText(d, wsAreaInLocalUnit), "(18.18") << "60 m2 over 3.3 m2 to the local unit";
    EXPECT_EQ(itemText(d, wsAreaUnitClose), ")");
    // Walls 0.3 under a half circle of radius 3.
    const double arch = 0.6 + 3 * pi, section = 1.8 + 4.5 * pi;
    EXPECT_EQ(itemText(d, wsVolume), "159.4");
    EXPECT_SHOWN(d, wsVolume, section * 10);
    EXPECT_EQ(itemText(d, wsPlantArea), "54");
    EXPECT_EQ(itemText(d, wsPlantRatio), "90");
    EXPECT_EQ(itemText(d, wsTotalLength), "10");
    EXPECT_EQ(worksheetLengthCheckPicture, 3594);
    EXPECT_EQ(getDialogItemBitmap(d, wsLengthCheckPicture), worksheetPicture(3594));
    EXPECT_GT(pictureHues(d, wsLengthCheckPicture).green, 10) << "a green tick: the rafters span the length";
    EXPECT_EQ(pictureHues(d, wsLengthCheckPicture).red, 0);
    EXPECT_EQ(getDialogItemBitmap(d, wsFullPlantingPicture), worksheetPicture(3629));
    // The units beside the values in the house's metres, the currency beside the costs.
    const bool korean = greenhouseKoreanTexts != 0;
    for (int16_t item : {wsTotalAreaUnit, wsPlantAreaUnit, wsRoofAreaUnit, wsSideAreaUnit, wsFrontBackAreaUnit, wsCoverAreaUnit})
        EXPECT_EQ(itemText(d, item), "(m²)") << item;
    EXPECT_EQ(itemText(d, wsVolumeUnit), "(m³)");
    for (int16_t item : {wsTotalLengthUnit, wsRafterLengthUnit, wsPurlinLengthUnit, wsPipeLengthUnit})
        EXPECT_EQ(itemText(d, item), "(m)") << item;
    EXPECT_EQ(itemText(d, wsPipeWeightUnit), "(kg)");
    EXPECT_EQ(itemText(d, wsLocalAreaUnit), korean ? "평" : "");
    EXPECT_EQ(itemText(d, wsPipeUnitCostUnit), korean ? "원/kg" : "Won/kg");
    EXPECT_EQ(itemText(d, wsVinylUnitCostUnit), korean ? "원/m²" : "Won/m²");
    for (int16_t item : {wsPipeCostUnit, wsVinylCostUnit, wsCostSumUnit}) EXPECT_EQ(itemText(d, item), korean ? "원" : "Won");
    EXPECT_EQ(dialogLayoutFaults(d), "");
    EXPECT_EQ(itemText(d, wsPurlinTotal), "11");
    EXPECT_EQ(getControlSelection(getDialogItem(d, wsRafterSectionCombo)), 1) << "22.2 x 1.2";
    EXPECT_EQ(itemText(d, wsRegionText), "지역 미지정") << "no region chosen";
    EXPECT_SHOWN(d, wsRafterLength, 11 * arch);
    EXPECT_SHOWN(d, wsPurlinLength, 110);
    const double kg = pipeKilograms(22.2, 1.2, 11 * arch) + pipeKilograms(22.2, 1.2, 110);
    EXPECT_SHOWN(d, wsPipeWeight, kg);
    const double cover = (arch - 3.3) * 10 + 33 + 2 * section;
    EXPECT_SHOWN(d, wsCoverArea, cover);
    EXPECT_SHOWN(d, wsPipeCost, std::trunc(2000 * kg));
    EXPECT_SHOWN(d, wsCostSum, std::trunc(2000 * kg + 3000 * cover));
    checkSketchItems(d);
    checkEndView(d, 6, 3.3);
    checkStructureView(d, 11, designWorksheet.sidePurlins, designWorksheet.roofPurlins);
    checkPipeSection(d);
}

// A house 8 wide, 2 high and 12 long under one circle of radius 5, 13 rafters of 31.8 x 1.5,
// 2 + 4 purlins a side of 30 x 1.2 (no list entry), five ridges; 강원도/강릉 as the region.
void fillWorksheet(WindowRef d) {
    type(d, wsWidth, "8");
    type(d, wsHeight, "2");
    type(d, wsLength, "12");
    EXPECT_EQ(itemText(d, wsRafterInterval), "1.2") << "12 over ten intervals";
    EXPECT_EQ(itemText(d, wsTotalLength), "12");
    EXPECT_EQ(worksheetLengthCheckPicture, 3594);
    type(d, wsRafterCount, "13");
    EXPECT_SHOWN(d, wsTotalLength, 14.4);
    EXPECT_EQ(worksheetLengthCheckPicture, 3598) << "13 rafters at 1.2 overrun 12";
    EXPECT_EQ(getDialogItemBitmap(d, wsLengthCheckPicture), worksheetPicture(3598));
    EXPECT_GT(pictureHues(d, wsLengthCheckPicture).red, 10) << "a red cross";
    EXPECT_EQ(pictureHues(d, wsLengthCheckPicture).green, 0);
    type(d, wsRafterCount, "0");
    EXPECT_EQ(designWorksheet.rafterCount, 13) << "no rafters refused";
    EXPECT_EQ(worksheetLengthCheckPicture, 3598);
    type(d, wsRafterCount, "13");
    type(d, wsRidgeCount, "5");
    type(d, wsRidgeWidth, "1.6");
    EXPECT_TRUE(isWindowVisible(getDialogItem(d, wsFullPlantingPicture))) << "5 x 1.6 x 12 covers 8 x 12";
    EXPECT_FALSE(isWindowVisible(getDialogItem(d, wsPlantRatio)));
    EXPECT_GT(pictureHues(d, wsFullPlantingPicture).green, 20) << "the ridges drawn wall to wall";
    saveScreenshot(d, "greenhouse-design-worksheet-full-planting");
    EXPECT_EQ(dialogLayoutFaults(d), "");
    type(d, wsRidgeWidth, "1.2");
    EXPECT_FALSE(isWindowVisible(getDialogItem(d, wsFullPlantingPicture)));
    EXPECT_EQ(itemText(d, wsPlantRatio), "75");
    type(d, wsSidePurlins, "2");
    type(d, wsRoofPurlins, "4");
    EXPECT_EQ(itemText(d, wsPurlinTotal), "15");
    checkEndView(d, 8, 2);
    checkStructureView(d, 13, 2, 4);
    type(d, wsRafterD, "31.8");
    type(d, wsRafterT, "1.5");
    EXPECT_EQ(getControlSelection(getDialogItem(d, wsRafterSectionCombo)), 5) << "31.8 x 1.5";
    type(d, wsPurlinD, "30");
    EXPECT_EQ(getControlSelection(getDialogItem(d, wsPurlinSectionCombo)), mainFrameSectionChoiceCount)
        << "no entry of 30 x 1.2: Other";
    type(d, wsPipeUnitCost, "1500");
    type(d, wsPipeUnitCost, "15x");
    EXPECT_EQ(designWorksheet.pipeUnitCost, 1500) << "a text with letters after the number is ignored";
    type(d, wsPipeUnitCost, "1500");

    const double a = std::asin(0.8), arch = 10 * a, section = 25 * a - 12;
    EXPECT_SHOWN(d, wsTotalArea, 96);
    EXPECT_SHOWN(d, wsVolume, 12 * section);
    EXPECT_SHOWN(d, wsRafterLength, 13 * arch);
    EXPECT_SHOWN(d, wsPurlinLength, 180);
    EXPECT_SHOWN(d, wsPipeLength, 13 * arch + 180);
    const double kg = pipeKilograms(31.8, 1.5, 13 * arch) + pipeKilograms(30, 1.2, 180);
    EXPECT_SHOWN(d, wsPipeWeight, kg);
    const double roof = (arch - 2) * 12, cover = roof + 24 + 2 * section;
    EXPECT_SHOWN(d, wsRoofArea, roof);
    EXPECT_SHOWN(d, wsSideArea, 24);
    EXPECT_SHOWN(d, wsFrontBackArea, 2 * section);
    EXPECT_SHOWN(d, wsCoverArea, cover);
    EXPECT_SHOWN(d, wsPipeCost, std::trunc(1500 * kg));
    EXPECT_SHOWN(d, wsVinylCost, std::trunc(3000 * cover));
    EXPECT_SHOWN(d, wsCostSum, std::trunc(1500 * kg + 3000 * cover));
    EXPECT_NE(itemText(d, wsVinylCost).find(','), std::string::npos) << itemText(d, wsVinylCost);

    answerRegion = [](WindowRef r) {
        ASSERT_TRUE(chooseComboEntryByKeys(r, regionGroupListItem, "강원도"));
        pumpUntil([] { return regionIndex == 1; }, 3000);
        ASSERT_TRUE(clickDialogItem(r, regionFirstSubzoneItem));
        pumpUntil([] { return windSpeed == 38; }, 3000);
        ASSERT_TRUE(pressDialogItem(r, itemOk));
    };
    ASSERT_TRUE(clickDialogItem(d, wsSetRegion));
    pumpUntil([] { return isWindowVisible(designWorksheet.window) && regionIndex == 1; }, 5000);
    pumpFor(100);
    EXPECT_EQ(itemText(d, wsRegionText), "강릉");
}

struct GreenhouseLaunch {
    GreenhouseLaunch() {
        setenv("QUADRIVEL_VARIANT", "-3", 1);
        resetGreenhouseDefinition();
        resetGreenhouseHouseSetup();
        resetRegionChoice();
    }
    ~GreenhouseLaunch() {
        setModalDialogObserver(nullptr);
        answerNewProject = answerWorksheet = answerRegion = nullptr;
        shutDownProgram();
        resetRegionChoice();
        resetGreenhouseDefinition();
        unsetenv("QUADRIVEL_VARIANT");
    }
};

// From "New Project" at launch, "Worksheet": the defaults and estimates of a simple arch
// house, then values typed and the estimates followed against the closed forms; O.K. gives
// the house to the definition and starts the project. Opened again from "New Project",
// changes and a region chosen are all dropped by Cancel, and the dialog comes back.
TEST(DesignWorksheet, TheWorksheetSizesTheHouseAndOkGivesItToTheDefinition) {
    REQUIRE_WINDOW_SYSTEM();
    GreenhouseLaunch launch;
    static int worksheets;
    worksheets = 0;
    answerNewProject = [](WindowRef d) {
        EXPECT_EQ(itemText(d, 31), greenhouseKoreanTexts ? "워크시트" : "Worksheet");
        ASSERT_TRUE(pressDialogItem(d, 31));
        pumpFor(200);
        // No worksheet came: the dialog is closed, so that the launch goes on.
        if (worksheets == 0 && isWindowVisible(d)) sendMessage(d, msgClose, 0, 0);
    };
    answerWorksheet = [](WindowRef d) {
        ++worksheets;
        checkOpeningWorksheet(d);
        fillWorksheet(d);
        saveScreenshot(d, "greenhouse-design-worksheet");
        ASSERT_TRUE(pressDialogItem(d, itemOk));
    };
    setModalDialogObserver(answerDialogs);
    {
        AnsweredMessageBoxes boxes;
        ASSERT_EQ(startProgram(nullptr, "", showNormal), 0);
        for (const RecordedBox& box : boxes.boxes()) ADD_FAILURE() << box.text;
    }
    ASSERT_EQ(worksheets, 1);
    EXPECT_EQ(projectSetupDialog, nullptr) << "O.K. of the worksheet starts the project";
    EXPECT_EQ(designWorksheet.window, nullptr);
    EXPECT_EQ(toolState[wordCurrentCommand], 0);
    EXPECT_EQ(toolState[wordLastCommand], worksheetCommandCode);
    const GreenhouseDefinition& g = greenhouseDefinition;
    EXPECT_EQ(g.rafterCount, 13);
    EXPECT_EQ(g.sidePurlinsPerSide, 2);
    EXPECT_EQ(g.archPurlinsPerSide, 4);
    EXPECT_DOUBLE_EQ(g.rafterInterval, 1.2);
    EXPECT_DOUBLE_EQ(g.inputRafterInterval, 1.2);
    EXPECT_DOUBLE_EQ(g.rafterSection.dimensions[0], 31.8);
    EXPECT_DOUBLE_EQ(g.rafterSection.dimensions[2], 1.5);
    EXPECT_DOUBLE_EQ(g.purlinSection.dimensions[0], 30);
    EXPECT_DOUBLE_EQ(g.purlinSection.dimensions[2], 1.2);
    EXPECT_DOUBLE_EQ(g.inputBaseWidth, 8);
    EXPECT_NEAR(g.inputCrestWidth, 6, 1e-12);
    EXPECT_DOUBLE_EQ(g.inputSideHeight, 1);
    EXPECT_DOUBLE_EQ(g.inputCrestHeight, 2);
    // Eaves 1 in and 1 up from the crest's ends: the roof leans at 45°, radius 3 / cos 45°.
    EXPECT_NEAR(g.inputRoofArcRadius, 3 * std::sqrt(2.0), 1e-12);
    EXPECT_NEAR(g.roofArcRadius, 3 * std::sqrt(2.0), 1e-12);
    EXPECT_EQ(greenhouseBusy, 1);
    EXPECT_EQ(appliedRegionIndex, 1);
    EXPECT_EQ(appliedSubzoneIndex, 0);
    EXPECT_NEAR(siteLatitude, 37.81, 1e-5);

    // Cancel: width and a region of another group typed and chosen, then all dropped.
    const GreenhouseDefinition before = greenhouseDefinition;
    static bool shownAgain;
    shownAgain = false;
    answerNewProject = [](WindowRef d) {
        ASSERT_TRUE(pressDialogItem(d, 31));
        pumpFor(100);
        shownAgain = isWindowVisible(d);
        ASSERT_TRUE(pressDialogItem(d, itemOk));
    };
    answerWorksheet = [](WindowRef d) {
        ++worksheets;
        EXPECT_EQ(itemText(d, wsRegionText), "강릉") << "the chosen region";
        type(d, wsWidth, "9");
        // One rafter spans no length: a length typed then is refused, the interval as it was.
        type(d, wsRafterCount, "1");
        const double length = designWorksheet.length;
        type(d, wsLength, "5");
        EXPECT_EQ(itemText(d, wsRafterInterval), "1");
        EXPECT_DOUBLE_EQ(designWorksheet.rafterInterval, 1);
        EXPECT_DOUBLE_EQ(designWorksheet.length, length);
        answerRegion = [](WindowRef r) {
            ASSERT_TRUE(chooseComboEntryByKeys(r, regionGroupListItem, "제주도"));
            pumpUntil([] { return regionIndex == 8; }, 3000);
            ASSERT_TRUE(clickDialogItem(r, regionFirstSubzoneItem));
            pumpFor(100);
            ASSERT_TRUE(pressDialogItem(r, itemOk));
        };
        ASSERT_TRUE(clickDialogItem(d, wsSetRegion));
        pumpUntil([] { return isWindowVisible(designWorksheet.window) && regionIndex == 8; }, 5000);
        EXPECT_EQ(regionIndex, 8);
        ASSERT_TRUE(pressDialogItem(d, itemCancel));
    };
    EXPECT_EQ(showNewProjectDialog(), 1);
    EXPECT_EQ(worksheets, 2);
    EXPECT_TRUE(shownAgain) << "New Project comes back after Cancel";
    EXPECT_EQ(regionIndex, 1);
    EXPECT_EQ(subzoneIndex, 0);
    EXPECT_EQ(appliedRegionIndex, 1);
    EXPECT_NEAR(siteLatitude, 37.81, 1e-5);
    EXPECT_EQ(windSpeed, 38);
    EXPECT_DOUBLE_EQ(greenhouseDefinition.inputBaseWidth, before.inputBaseWidth);
    EXPECT_EQ(greenhouseDefinition.rafterCount, before.rafterCount);
    EXPECT_EQ(toolState[wordCurrentCommand], 0);
}

// The worksheet sizes its pipes in mm whatever the house's section unit: a new project
// of cm sections takes its 22.2 x 1.2 rafter as 2.22 x 0.12 cm, and the worksheet opened
// again over that house still offers and matches "22.2 x 1.2".
TEST(DesignWorksheet, ItsPipesAreInMillimetresAndTheHouseTakesThemInItsSectionUnit) {
    REQUIRE_WINDOW_SYSTEM();
    GreenhouseLaunch launch;
    static int worksheets;
    worksheets = 0;
    answerNewProject = [](WindowRef d) {
        clickDialogButton(getDialogItem(d, 22));   // sections in cm
        pumpFor(20);
        ASSERT_TRUE(pressDialogItem(d, 31));
        pumpFor(200);
        if (worksheets == 0 && isWindowVisible(d)) sendMessage(d, msgClose, 0, 0);
    };
    answerWorksheet = [](WindowRef d) {
        ++worksheets;
        char entry[64] = "";
        getControlString(getDialogItem(d, wsRafterSectionCombo), 1, entry, sizeof entry);
        EXPECT_STREQ(entry, "22.2 x 1.2");
        EXPECT_EQ(getControlSelection(getDialogItem(d, wsRafterSectionCombo)), 1) << "22.2 x 1.2";
        EXPECT_EQ(itemText(d, wsRafterD), "22.2");
        ASSERT_TRUE(pressDialogItem(d, itemOk));
    };
    setModalDialogObserver(answerDialogs);
    {
        AnsweredMessageBoxes boxes;
        ASSERT_EQ(startProgram(nullptr, "", showNormal), 0);
    }
    ASSERT_EQ(worksheets, 1);
    ASSERT_EQ(houseSetup.sectionUnit, 1);
    const GreenhouseDefinition& g = greenhouseDefinition;
    EXPECT_NEAR(g.rafterSection.dimensions[0], 2.22, 1e-12);
    EXPECT_NEAR(g.rafterSection.dimensions[2], 0.12, 1e-12);
    EXPECT_NEAR(g.purlinSection.dimensions[0], 2.22, 1e-12);
    // In the frame's m: pi t (D - t) = pi 0.12 2.10 cm2, 7.917e-5 m2.
    EXPECT_NEAR(memberKindSets[rafterSetEntry]->parameters.sectionArea[0], pi * 0.12 * 2.10 * 1e-4, 1e-15);
    // The sections the worksheet does not size are in cm too: the eave purlin's 22.2 x 1.2 mm,
    // and the column, brace and portal at their default pipe.
    const int16_t unsized[] = {eavePurlinSectionRecord, additionalColumnSectionRecord, bracerSectionRecord,
                               entranceHorizontalSectionRecord, entranceVerticalSectionRecord};
    for (int16_t k : unsized) {
        EXPECT_NEAR(g.memberSections[k].dimensions[0], 2.22, 1e-12) << k;
        EXPECT_NEAR(g.memberSections[k].dimensions[2], 0.12, 1e-12) << k;
    }
    // Again over the house in cm, whose bar offers its pipes in cm.
    answerNewProject = [](WindowRef d) {
        ASSERT_TRUE(pressDialogItem(d, 31));
        pumpFor(100);
        if (isWindowVisible(d)) clickDialogButton(getDialogItem(d, itemCancel));
        pumpFor(50);
        if (isWindowVisible(d)) sendMessage(d, msgClose, 0, 0);
    };
    answerWorksheet = [](WindowRef d) {
        ++worksheets;
        char entry[64] = "";
        getControlString(getDialogItem(d, wsRafterSectionCombo), 1, entry, sizeof entry);
        EXPECT_STREQ(entry, "22.2 x 1.2");
        EXPECT_EQ(getControlSelection(getDialogItem(d, wsRafterSectionCombo)), 1);
        saveScreenshot(d, "greenhouse-worksheet-over-centimetre-sections");
        ASSERT_TRUE(pressDialogItem(d, itemCancel));
    };
    showNewProjectDialog();
    EXPECT_EQ(worksheets, 2);
}

// "Print" puts the worksheet as it stands on one page (a PDF file here, with no printer):
// the worksheet's dark pixels, its texts and frames, are on the page where the 4 % corner
// and the printer's scale put them; the worksheet stays open and Cancel ends it.
TEST(DesignWorksheet, PrintPutsTheWorksheetAsItStandsOnOnePage) {
    REQUIRE_WINDOW_SYSTEM();
    GreenhouseLaunch launch;
    static int worksheets;
    static std::vector<std::string> misses;
    static bool stillOpen;
    worksheets = 0, misses.clear(), stillOpen = false;
    answerNewProject = [](WindowRef d) {
        if (worksheets == 0) {
            ASSERT_TRUE(pressDialogItem(d, 31));
            pumpFor(200);
        }
        if (isWindowVisible(d)) sendMessage(d, msgClose, 0, 0);
    };
    answerWorksheet = [](WindowRef d) {
        ++worksheets;
        pumpFor(100);
        const std::string pdf = testArtifactPath("greenhouse-design-worksheet-print.pdf");
        misses = printedWindowMisses(d, pdf, [&] { return printToPdfByClick(pdf, d, wsPrint); });
        stillOpen = isWindowVisible(d);
        ASSERT_TRUE(pressDialogItem(d, itemCancel));
    };
    setModalDialogObserver(answerDialogs);
    {
        AnsweredMessageBoxes boxes;
        ASSERT_EQ(startProgram(nullptr, "", showNormal), 0);
        for (const RecordedBox& box : boxes.boxes()) ADD_FAILURE() << box.text;
    }
    EXPECT_EQ(worksheets, 1);
    EXPECT_TRUE(stillOpen);
    EXPECT_TRUE(misses.empty()) << misses.size() << " missed, first " << (misses.empty() ? "" : misses[0]);
}

// In the English text mode the worksheet keeps the English area fields, yet with no region
// chosen its region text reads in Korean as in the Korean mode; Cancel ends it unchanged.
TEST(DesignWorksheet, WithNoRegionTheRegionTextIsKoreanInTheEnglishTextModeToo) {
    REQUIRE_WINDOW_SYSTEM();
    GreenhouseLaunch launch;
    static int worksheets;
    worksheets = 0;
    answerNewProject = [](WindowRef d) {
        if (worksheets == 0) {
            // The worksheet takes its text mode when it opens.
            greenhouseKoreanTexts = 0;
            ASSERT_TRUE(pressDialogItem(d, 31));
            pumpFor(200);
        }
        if (isWindowVisible(d)) sendMessage(d, msgClose, 0, 0);
    };
    answerWorksheet = [](WindowRef d) {
        ++worksheets;
        EXPECT_EQ(itemText(d, wsRegionText), "지역 미지정");
        EXPECT_EQ(itemText(d, wsAreaInLocalUnit), "") << "no Korean area unit in this mode";
        EXPECT_EQ(itemText(d, wsTotalArea), "60");
        saveScreenshot(d, "greenhouse-design-worksheet-english-no-region");
        ASSERT_TRUE(pressDialogItem(d, itemCancel));
    };
    setModalDialogObserver(answerDialogs);
    {
        AnsweredMessageBoxes boxes;
        ASSERT_EQ(startProgram(nullptr, "", showNormal), 0);
        for (const RecordedBox& box : boxes.boxes()) ADD_FAILURE() << box.text;
    }
    greenhouseKoreanTexts = 1;
    EXPECT_EQ(worksheets, 1);
    EXPECT_EQ(regionIndex, -1);
}

}  // namespace
