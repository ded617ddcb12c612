// "Range of Data Values" of the plane frame's Diagram menu: a simply supported beam of
// four members under a uniform load w, opened and solved in the running frame; the
// table lists the ten components of a 2-D frame with their extremes against the beam's
// closed forms.
#include <gtest/gtest.h>

#include "tests/support/running_frame.h"
#include "tests/analysis/frame_models.h"
#include "tests/support/user_input.h"

#include "analysis/elements/line_elements.h"
#include "attributes/records/property_set_records.h"
#include "graphics/rendering/render_switches.h"
#include "platform/dialog_items.h"
#include "platform/dialog_templates.h"
#include "platform/window_system.h"
#include "results/member_shading.h"
#include "results/member_value_range.h"

#include <cmath>
#include <cstdio>
#include <regex>
#include <string>
#include <vector>

namespace {

constexpr double E = 2.0e5, A = 0.01, I = 3.0e-3, L = 8.0, w = 4.0;

TEST(MemberRangeRows, EachKindListsItsComponents) {
    int16_t c[20];
    EXPECT_EQ(listMemberRangeComponents(elementTruss2d, c), 7);
    EXPECT_EQ(listMemberRangeComponents(elementTruss3d, c), 8);
    EXPECT_EQ(listMemberRangeComponents(elementFrame3d, c), 17);
    ASSERT_EQ(listMemberRangeComponents(elementFrame2d, c), 10);
    EXPECT_EQ(std::vector<int16_t>(c, c + 10), (std::vector<int16_t>{0, 1, 3, 7, 8, 10, 14, 16, 17, 19}));
    // Any other kind lists all twenty, and the table has a row for each.
    EXPECT_EQ(listMemberRangeComponents(elementPlaneStress, c), 20);
    EXPECT_EQ(memberRangeRows, 20);
}

class BeamUnderUniformLoad : public FrameModel {
protected:
    void SetUp() override {
        FrameModel::SetUp();
        useKind(elementFrame2d);
        std::vector<Node*> nodes;
        for (int k = 0; k <= 4; ++k) nodes.push_back(node(k * L / 4, 0));
        Curve* beam = members(nodes, section(E, A, I));
        nodes.front()->boundarySet = support(3);
        nodes.back()->boundarySet = support(2);
        load(loadUniform, loadDirectionY, -w, loadObjectCurves, {beam});
    }
};

struct RangeRow {
    std::string name, min, max;
};
std::vector<RangeRow> shownRows;

void readRangeTable(WindowRef dialog, uint16_t number) {
    if (number != memberValueRangeDialog) {
        clickDialogButton(getDialogItem(dialog, itemOk));
        return;
    }
    shownRows.clear();
    for (int16_t r = 0; r < memberRangeRows; ++r) {
        char name[64] = "", low[64] = "", high[64] = "";
        getItemWindowText(getDialogItem(dialog, memberRangeNameItem + r), name, sizeof name);
        getItemWindowText(getDialogItem(dialog, memberRangeMinItem + r), low, sizeof low);
        getItemWindowText(getDialogItem(dialog, memberRangeMaxItem + r), high, sizeof high);
        if (name[0]) shownRows.push_back({name, low, high});
    }
    saveScreenshot(dialog, "member-value-range");
    clickDialogButton(getDialogItem(dialog, itemOk));   // "Close"
}

class RangeInFrame : public InRunningFrame<BeamUnderUniformLoad> {
protected:
    void SetUp() override {
        openGlOn = 0;
        InRunningFrame<BeamUnderUniformLoad>::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        openSavedModelInView();
        shownRows.clear();
    }
    void TearDown() override {
        setModalDialogObserver(nullptr);
        InRunningFrame<BeamUnderUniformLoad>::TearDown();
        openGlOn = 1;
    }
};

double valueOf(const std::string& text) {
    double v = NAN;
    EXPECT_EQ(std::sscanf(text.c_str(), "%lf", &v), 1) << text;
    return v;
}

TEST_F(RangeInFrame, TheTableListsTheTenComponentsOfAPlaneFrameWithTheBeamsExtremes) {
    setModalDialogObserver(readRangeTable);
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Diagram", "Range of Data Values"));
    ASSERT_TRUE(pumpUntil([] { return !shownRows.empty(); }, 5000));
    ASSERT_EQ(shownRows.size(), 10u);
    const std::vector<std::string> names = {"Axial force",     "Shear force",      "Bending moment",   "Axial stress",
                                            "Shear stress",    "Bending stress",   "Combined stress",  "Displacement @ X",
                                            "Displacement @ Y", "Displacement norm"};
    const std::regex format(R"( ?-?\d\.\d{4}e[+-]\d{2})");
    for (size_t r = 0; r < shownRows.size(); ++r) {
        EXPECT_EQ(shownRows[r].name, names[r]);
        EXPECT_TRUE(std::regex_match(shownRows[r].min, format)) << shownRows[r].min;
        EXPECT_TRUE(std::regex_match(shownRows[r].max, format)) << shownRows[r].max;
    }
    auto expectRange = [&](size_t row, double low, double high, double scale) {
        SCOPED_TRACE(shownRows[row].name);
        // Four significant figures are printed.
        EXPECT_NEAR(valueOf(shownRows[row].min), low, 1e-4 * scale);
        EXPECT_NEAR(valueOf(shownRows[row].max), high, 1e-4 * scale);
    };
    const double shear = w * L / 2, moment = w * L * L / 8, deflection = 5 * w * L * L * L * L / (384 * E * I);
    expectRange(0, 0.0, 0.0, shear);
    expectRange(1, -shear, shear, shear);
    // The sagging moment of the span, whichever sign the diagrams give it.
    const double lowMoment = valueOf(shownRows[2].min), highMoment = valueOf(shownRows[2].max);
    EXPECT_NEAR(std::max(std::fabs(lowMoment), std::fabs(highMoment)), moment, 1e-4 * moment);
    EXPECT_NEAR(std::min(std::fabs(lowMoment), std::fabs(highMoment)), 0.0, 1e-4 * moment);
    expectRange(3, 0.0, 0.0, shear / A);
    // The sections turn with the beam, most at its ends by theta = w L^3 / (24 E I): the
    // outline's highest point v moves by -v sin(theta) along the beam and v (cos(theta) - 1)
    // across it; at mid-span the section does not turn.
    SectionOutline outline;
    ASSERT_NE(buildSectionOutline(getPropertySetInCurrentStage(numberedLineElements[0]), &outline), 0);
    double top = 0.0;
    for (int16_t k = 0; k < outline.pointCount; ++k) top = std::max(top, outline.outer[k][1]);
    const double theta = w * L * L * L / (24 * E * I);
    expectRange(7, -top * std::sin(theta), top * std::sin(theta), deflection);
    expectRange(8, -deflection, top * (1 - std::cos(theta)), deflection);
    expectRange(9, 0.0, deflection, deflection);
}

}  // namespace
