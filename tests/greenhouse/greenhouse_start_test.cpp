// The greenhouse edition started without a file, as a new user meets it: "New Project" over
// the frame, Start building the default simple arch, a double roof of three spans giving six,
// and Cancel in "Project Setup..." keeping the units. The house Start builds is checked
// against its closed forms: roof nodes on the 3.0 m arc, crossings shared, one connected frame.
#include <gtest/gtest.h>

#include "greenhouse/definition_bar.h"
#include "greenhouse/general_setting_sheet.h"
#include "greenhouse/greenhouse_definition.h"
#include "greenhouse/greenhouse_frame_geometry.h"
#include "greenhouse/greenhouse_model.h"
#include "greenhouse/greenhouse_setup_dialog.h"
#include "greenhouse/ground_supports.h"
#include "greenhouse/section_catalogues.h"
#include "greenhouse/span_settings_strip.h"
#include "greenhouse/view_hint.h"
#include "graphics/rendering/model_drawing.h"
#include "graphics/views/view_projection.h"
#include "platform/drawing_targets.h"
#include "platform/printing.h"
#include "platform/device_contexts.h"
#include "session/view_requests.h"
#include "attributes/records/property_set_records.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "platform/dialog_items.h"
#include "platform/dialog_templates.h"
#include "platform/interface_language.h"
#include "platform/product_variants.h"
#include "platform/window_system.h"
#include "mesh/node_coalescing.h"
#include "session/tool_state.h"
#include "shell/frame_window.h"
#include "shell/menu_states.h"
#include "shell/object_numbers.h"
#include "shell/fresh_model.h"
#include "shell/program_entry.h"
#include "tests/support/test_support.h"
#include "tests/support/user_input.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <map>
#include <numeric>
#include <set>
#include <string>
#include <tuple>
#include <unordered_set>
#include <vector>

namespace {

constexpr int16_t spanCombo = 33, radioDoubleRoof = 35, radioFrameCentimetre = 19, radioFrameMillimetre = 20;
constexpr int16_t radioSectionCentimetre = 22, radioSectionMillimetre = 23;

std::function<void(WindowRef, uint16_t)> answer;
void answerDialog(WindowRef dialog, uint16_t number) {
    if (answer) answer(dialog, number);
}

std::string itemText(WindowRef dialog, int32_t item) {
    char text[dialogTextCapacity] = "";
    getDialogItemText(dialog, item, text);
    return text;
}

class GreenhouseFirstStart : public testing::Test {
protected:
    void SetUp() override {
        REQUIRE_WINDOW_SYSTEM();
        setenv("QUADRIVEL_VARIANT", "-3", 1);
        boxes = std::make_unique<AnsweredMessageBoxes>();
    }
    void TearDown() override {
        answer = nullptr;
        setModalDialogObserver(nullptr);
        endStartedProgram();
        boxes.reset();
        unsetenv("QUADRIVEL_VARIANT");
        unsetenv("QUADRIVEL_BRAND");
    }
    // Starts the edition without a file; the dialogs are answered by `answer`.
    void start() {
        setModalDialogObserver(answerDialog);
        ASSERT_EQ(startProgram(nullptr, "", showNormal), 0);
        for (const RecordedBox& box : boxes->boxes()) ADD_FAILURE() << box.text;
    }
    std::unique_ptr<AnsweredMessageBoxes> boxes;
};

struct Seen {
    int opened = 0;
    std::string headline, start, doubleRoof;
};

// Union of the nodes joined by line elements: one set for a connected frame.
int32_t connectedParts() {
    std::map<const Node*, const Node*> parent;
    std::function<const Node*(const Node*)> root = [&](const Node* n) {
        while (parent[n] != n) n = parent[n] = parent[parent[n]];
        return n;
    };
    for (int32_t i = 0; i < modelTables.nodeCount; ++i) parent[modelTables.nodeTable[i]] = modelTables.nodeTable[i];
    for (int32_t c = 0; c < modelTables.curveCount; ++c) {
        const Curve* curve = modelTables.curveTable[c];
        for (int16_t e = 0; e < curve->lineElementCount; ++e) {
            const Element* el = curve->lineElements[e];
            parent[root(el->nodes[0])] = root(el->nodes[1]);
        }
    }
    std::set<const Node*> roots;
    for (int32_t i = 0; i < modelTables.nodeCount; ++i) roots.insert(root(modelTables.nodeTable[i]));
    return (int32_t)roots.size();
}

TEST_F(GreenhouseFirstStart, StartBuildsTheDefaultSimpleArchOnItsClosedForms) {
    static Seen seen;
    seen = {};
    answer = [](WindowRef d, uint16_t number) {
        if (number != greenhouseNewProjectTemplate) return;
        ++seen.opened;
        seen.headline = itemText(d, itemHeadline);
        seen.start = itemText(d, itemOk);
        seen.doubleRoof = itemText(d, radioDoubleRoof);
        saveScreenshot(d, "greenhouse-start-new-project");
        clickDialogButton(getDialogItem(d, itemOk));
    };
    start();
    EXPECT_EQ(seen.opened, 1);
    // Korean under the edition's own brand.
    EXPECT_EQ(seen.headline, "새 프로젝트");
    EXPECT_EQ(seen.start, "시작");
    ASSERT_EQ(houseSetup.houseVariant, 0);
    ASSERT_EQ(simpleArchHouse, 1);

    const GreenhouseDefinition& d = greenhouseDefinition;
    EXPECT_DOUBLE_EQ(d.baseWidth, 6.0);
    EXPECT_DOUBLE_EQ(d.crestWidth, 5.4);
    EXPECT_DOUBLE_EQ(d.sideHeight, 1.5);
    EXPECT_DOUBLE_EQ(d.crestHeight, 3.3);
    EXPECT_DOUBLE_EQ(d.roofArcRadius, 3.0);
    const GreenhouseFrameLists& f = greenhouseFrames;
    ASSERT_EQ(f.frameCount, 11);
    EXPECT_EQ(d.sidePurlinsPerSide, 1);
    EXPECT_EQ(d.archPurlinsPerSide, 3);
    // The left roof's centre by hand: on the perpendicular bisector of the chord from the eave
    // (-2.7, 1.5) to the crest (0, 3.3), 3.0 from both.
    const double ex = -2.7, ey = 1.5, cx = 0, cy = 3.3;
    const double half = std::hypot(cx - ex, cy - ey) / 2, dist = std::sqrt(9.0 - half * half);
    const double mx = (ex + cx) / 2 + dist * (cy - ey) / (2 * half), my = (ey + cy) / 2 - dist * (cx - ex) / (2 * half);
    EXPECT_NEAR(mx, 0.0497, 1e-4);
    EXPECT_NEAR(my, 0.3004, 1e-4);

    // The nodes the purlins pass through: the crossings.
    std::unordered_set<const Node*> crossings;
    for (int16_t list = 0; list < f.memberListCount; ++list)
        for (int16_t j = 0; j < f.longitudinalMemberCounts[list]; ++j) {
            const Curve* p = f.longitudinalMembers[list][j];
            for (int16_t k = 0; k < p->nodeCount; ++k) crossings.insert(p->nodes[k]);
        }
    for (int16_t i = 0; i < f.frameCount; ++i) {
        SCOPED_TRACE(i);
        for (int16_t list : {leftRoofList, f.rightRoofList}) {
            const Curve* roof = f.frameMembers[list][i];
            const double sx = list == leftRoofList ? mx : -mx;
            std::vector<double> angles;
            int cross = 0;
            for (int16_t k = 0; k < roof->nodeCount; ++k) {
                const double* x = roof->nodes[k]->coordinates;
                EXPECT_NEAR(std::hypot(x[0] - sx, x[1] - my), 3.0, 1e-9);
                EXPECT_NEAR(x[2], i * 1.0, 1e-12);
                angles.push_back(std::atan2(x[1] - my, x[0] - sx));
                if (crossings.count(roof->nodes[k])) ++cross;
            }
            // Eave, three purlins, crest; the middle nodes between two crossings at equal angles.
            EXPECT_EQ(cross, 5);
            int16_t from = 0;
            for (int16_t k = 1; k < roof->nodeCount; ++k) {
                if (!crossings.count(roof->nodes[k])) continue;
                for (int16_t m = (int16_t)(from + 1); m < k; ++m)
                    EXPECT_NEAR(angles[(size_t)m] - angles[(size_t)m - 1], angles[(size_t)from + 1] - angles[(size_t)from], 1e-9);
                from = k;
            }
        }
        for (int16_t list : {leftWallList, f.rightWallList}) {
            const Curve* side = f.frameMembers[list][i];
            int cross = 1;   // the foot
            for (int16_t k = 1; k < side->nodeCount; ++k) cross += crossings.count(side->nodes[k]) ? 1 : 0;
            EXPECT_EQ(cross, 3) << "foot, side purlin, eave";
            // The eave is one node of side and roof; the crest one of the two roof halves.
            const Curve* roof = f.frameMembers[list == leftWallList ? leftRoofList : f.rightRoofList][i];
            EXPECT_EQ(side->nodes[side->nodeCount - 1], roof->nodes[0]);
        }
        EXPECT_EQ(f.frameMembers[leftRoofList][i]->nodes[f.frameMembers[leftRoofList][i]->nodeCount - 1],
                  f.frameMembers[f.rightRoofList][i]->nodes[f.frameMembers[f.rightRoofList][i]->nodeCount - 1]);
    }
    // One connected frame, no two nodes at one place (the house has no clamps).
    EXPECT_EQ(connectedParts(), 1);
    std::set<std::tuple<long, long, long>> places;
    for (int32_t i = 0; i < modelTables.nodeCount; ++i) {
        const double* x = modelTables.nodeTable[i]->coordinates;
        EXPECT_TRUE(places.insert({std::lround(x[0] * 1e6), std::lround(x[1] * 1e6), std::lround(x[2] * 1e6)}).second)
            << "node " << i;
    }
    // The ground holds the 22 feet with the fixed set of the 18.
    EXPECT_EQ(attributeSetTables.boundarySetCount, greenhouseBoundarySetCount);
    int32_t feet = 0;
    for (int32_t i = 0; i < modelTables.nodeCount; ++i)
        feet += modelTables.nodeTable[i]->boundarySet == greenhouseSupportSets()[fixedBoundaryEntry];
    EXPECT_EQ(feet, 22);
}

TEST_F(GreenhouseFirstStart, ADoubleRoofOfThreeSpansGivesSixAndCancelKeepsTheUnits) {
    static Seen seen;
    seen = {};
    answer = [](WindowRef d, uint16_t number) {
        if (number != greenhouseNewProjectTemplate) return;
        ++seen.opened;
        ASSERT_TRUE(chooseComboEntryByKeys(d, spanCombo, "3"));
        clickDialogButton(getDialogItem(d, radioDoubleRoof));
        pumpFor(20);
        saveScreenshot(d, "greenhouse-start-double-roof");
        clickDialogButton(getDialogItem(d, itemOk));
    };
    start();
    EXPECT_EQ(seen.opened, 1);
    EXPECT_EQ(houseSetup.spanCount, 6);
    EXPECT_EQ(houseSetup.isDoubleRoof, 1);
    EXPECT_EQ(simpleArchHouse, 0);
    EXPECT_GT(modelTables.curveCount, 0);
    // Every span has both roof halves: the inner ones meet at the valleys, so the six spans'
    // members form one frame with no two nodes at one place.
    for (int16_t list = 0; list < greenhouseFrames.memberListCount; ++list)
        EXPECT_EQ(greenhouseFrames.frameMemberCounts[list], greenhouseFrames.frameCount) << "list " << list;
    EXPECT_EQ(connectedParts(), 1);
    // Under the roofs every span has its truss in every truss frame, and the columns of the
    // second roof units (the odd column lines) stand on the lower chords.
    const FramedHouseMembers& framed = greenhouseFrames.framed;
    ASSERT_GT(framed.trussFrameCount, 0);
    for (int16_t s = 0; s < 6; ++s) EXPECT_EQ(framed.lowerChords[s].size(), (size_t)framed.trussFrameCount) << s;
    for (int16_t b = 0; b <= 6; ++b) {
        ASSERT_EQ(framed.columns[b].size(), (size_t)framed.trussFrameCount);
        EXPECT_EQ(framed.columns[b][0]->endPoints[0]->coordinates[1], b % 2 ? greenhouseFrames.trussBottomLevel : 0.0)
            << "column line " << b;
    }
    std::set<std::tuple<long, long, long>> places;
    for (int32_t i = 0; i < modelTables.nodeCount; ++i) {
        const double* x = modelTables.nodeTable[i]->coordinates;
        EXPECT_TRUE(places.insert({std::lround(x[0] * 1e6), std::lround(x[1] * 1e6), std::lround(x[2] * 1e6)}).second);
    }
    pumpFor(50);
    saveScreenshot(mainFrameWindow, "greenhouse-start-six-spans");

    // "Project Setup...": frames in mm, then Cancel: the units and the house stay.
    const int16_t unit = houseSetup.lengthUnit;
    const int32_t curves = modelTables.curveCount;
    static bool answered;
    answered = false;
    answer = [](WindowRef d, uint16_t number) {
        if (number != greenhouseSetupTemplate) return;
        answered = true;
        clickDialogButton(getDialogItem(d, radioFrameMillimetre));
        pumpFor(20);
        EXPECT_EQ(houseSetup.lengthUnit, 2);
        clickDialogButton(getDialogItem(d, itemCancel));
    };
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, greenhouseKoreanTexts ? "파일" : "File",
                                       greenhouseKoreanTexts ? "프로젝트 설정..." : "Project Setup..."));
    pumpFor(100);
    EXPECT_TRUE(answered);
    EXPECT_EQ(houseSetup.lengthUnit, unit);
    EXPECT_EQ(houseSetup.spanCount, 6);
    EXPECT_EQ(modelTables.curveCount, curves);
}

// Under the structural brand the same dialog speaks English. The brand is fixed once a
// process, so this runs as its own process (as ctest runs every test).
TEST_F(GreenhouseFirstStart, UnderTheStructuralBrandNewProjectIsInEnglish) {
    setenv("QUADRIVEL_BRAND", "3", 1);
    static Seen seen;
    seen = {};
    answer = [](WindowRef d, uint16_t number) {
        if (number != greenhouseNewProjectTemplate) return;
        ++seen.opened;
        seen.headline = itemText(d, itemHeadline);
        seen.start = itemText(d, itemOk);
        saveScreenshot(d, "greenhouse-start-new-project-structural");
        clickDialogButton(getDialogItem(d, itemOk));
    };
    start();
    if (editionBrand != structuralBrand) GTEST_SKIP() << "the brand was fixed earlier in this process";
    EXPECT_EQ(seen.opened, 1);
    EXPECT_EQ(seen.headline, "New Project");
    EXPECT_EQ(seen.start, "Start");
    EXPECT_EQ(greenhouseKoreanTexts, 0);
    EXPECT_EQ(greenhouseFrames.frameCount, 11);
}

// "Project Setup..." with the frames in mm and O.K.: the house stays the same size in the new
// unit, 6.0 m across becoming 6000, and is rebuilt in it.
TEST_F(GreenhouseFirstStart, FramesInMillimetresKeepTheHouseItsSize) {
    answer = [](WindowRef d, uint16_t number) {
        if (number == greenhouseNewProjectTemplate) clickDialogButton(getDialogItem(d, itemOk));
    };
    start();
    ASSERT_EQ(houseSetup.lengthUnit, 0);
    ASSERT_DOUBLE_EQ(greenhouseDefinition.baseWidth, 6.0);
    static bool answered;
    answered = false;
    answer = [](WindowRef d, uint16_t number) {
        if (number != greenhouseSetupTemplate) return;
        answered = true;
        clickDialogButton(getDialogItem(d, radioFrameMillimetre));
        pumpFor(20);
        clickDialogButton(getDialogItem(d, itemOk));
    };
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, greenhouseKoreanTexts ? "파일" : "File",
                                       greenhouseKoreanTexts ? "프로젝트 설정..." : "Project Setup..."));
    pumpFor(100);
    ASSERT_TRUE(answered);
    EXPECT_EQ(houseSetup.lengthUnit, 2);
    const GreenhouseDefinition& d = greenhouseDefinition;
    EXPECT_NEAR(d.baseWidth, 6000, 1e-9);
    EXPECT_NEAR(d.crestWidth, 5400, 1e-9);
    EXPECT_NEAR(d.sideHeight, 1500, 1e-9);
    EXPECT_NEAR(d.crestHeight, 3300, 1e-9);
    EXPECT_NEAR(d.roofArcRadius, 3000, 1e-9);
    EXPECT_NEAR(d.rafterInterval, 1000, 1e-9);
    // The rebuilt crest stands 3300 up, the last frame 10 000 along.
    const GreenhouseFrameLists& f = greenhouseFrames;
    ASSERT_EQ(f.frameCount, 11);
    const Curve* roof = f.frameMembers[leftRoofList][10];
    const double* crest = roof->nodes[roof->nodeCount - 1]->coordinates;
    EXPECT_NEAR(crest[0], 0, 1e-6);
    EXPECT_NEAR(crest[1], 3300, 1e-6);
    EXPECT_NEAR(crest[2], 10000, 1e-6);
    // The rafter is the same steel pipe, 22.2 x 1.2 mm: E 2.0e11 N/m2 is 2.0e5 N/mm2 and
    // A = pi t (D - t) = 79.168 mm2.
    const PropertySet* rafter = memberKindSets[rafterSetEntry];
    EXPECT_NEAR(rafter->parameters.modulusX[0], 2.0e5, 1e-6);
    EXPECT_NEAR(rafter->parameters.sectionArea[0], std::acos(-1.0) * 1.2 * 21.0, 1e-9);
    EXPECT_NEAR(rafter->sectionValues[0], 22.2, 1e-12);
}

// Start with the set-up left as found builds the house again when the tables hold none (a
// preview or the general File > New emptied them): Start never leaves an empty model.
TEST_F(GreenhouseFirstStart, StartAsFoundBuildsTheHouseIntoEmptyTables) {
    answer = [](WindowRef d, uint16_t number) {
        if (number == greenhouseNewProjectTemplate) clickDialogButton(getDialogItem(d, itemOk));
    };
    start();
    const int32_t curves = modelTables.curveCount, nodes = modelTables.nodeCount;
    ASSERT_GT(curves, 0);
    startFreshModel();
    ASSERT_EQ(modelTables.curveCount, 0);
    runStartupProjectDialog();
    EXPECT_EQ(modelTables.curveCount, curves);
    EXPECT_EQ(modelTables.nodeCount, nodes);
    EXPECT_EQ(greenhouseFrames.frameCount, 11);
}

// A new project in cm sections starts its column, brace and portal at the default pipe,
// 22.2 x 1.2 mm as 2.22 x 0.12 cm, whatever the last project gave them.
TEST_F(GreenhouseFirstStart, ANewProjectStartsItsColumnBraceAndPortalAtTheDefaultPipe) {
    answer = [](WindowRef d, uint16_t number) {
        if (number == greenhouseNewProjectTemplate) clickDialogButton(getDialogItem(d, itemOk));
    };
    start();
    ASSERT_EQ(houseSetup.sectionUnit, 2);
    const int16_t records[] = {additionalColumnSectionRecord, bracerSectionRecord, entranceHorizontalSectionRecord,
                               entranceVerticalSectionRecord};
    for (int16_t k : records) greenhouseDefinition.memberSections[k] = {pipeSectionShape, {31.8, 31.8, 1.5, 0}};
    answer = [](WindowRef d, uint16_t number) {
        if (number != greenhouseNewProjectTemplate) return;
        clickDialogButton(getDialogItem(d, radioSectionCentimetre));
        pumpFor(20);
        clickDialogButton(getDialogItem(d, itemOk));
    };
    runStartupProjectDialog();
    ASSERT_EQ(houseSetup.sectionUnit, 1);
    for (int16_t k : records) {
        EXPECT_NEAR(greenhouseDefinition.memberSections[k].dimensions[0], 2.22, 1e-12) << k;
        EXPECT_NEAR(greenhouseDefinition.memberSections[k].dimensions[2], 0.12, 1e-12) << k;
    }
}

// A new project in cm frames and cm sections: the house, its pipes and steel keep their
// size, and the bar offers its sizes in cm ("Base Width" from 500), so that a size chosen
// there is the size it reads.
TEST_F(GreenhouseFirstStart, ANewProjectInCentimetresTakesItsPresetsAtTheirSize) {
    answer = [](WindowRef d, uint16_t number) {
        if (number != greenhouseNewProjectTemplate) return;
        clickDialogButton(getDialogItem(d, radioFrameCentimetre));
        clickDialogButton(getDialogItem(d, radioSectionCentimetre));
        pumpFor(20);
        clickDialogButton(getDialogItem(d, itemOk));
    };
    start();
    ASSERT_EQ(houseSetup.lengthUnit, 1);
    ASSERT_EQ(houseSetup.sectionUnit, 1);
    const GreenhouseDefinition& d = greenhouseDefinition;
    const struct { const char* what; double value, expected; } sizes[] = {
        {"base width", d.baseWidth, 600},       {"crest width", d.crestWidth, 540},
        {"side height", d.sideHeight, 150},     {"crest height", d.crestHeight, 330},
        {"arc radius", d.roofArcRadius, 300},   {"rafter interval", d.rafterInterval, 100},
        {"house length", d.houseLength, 1000},  {"rafter diameter", d.rafterSection.dimensions[0], 2.22},
        {"rafter wall", d.rafterSection.dimensions[2], 0.12}, {"purlin diameter", d.purlinSection.dimensions[0], 2.22}};
    for (const auto& s : sizes) EXPECT_NEAR(s.value, s.expected, 1e-9) << s.what;
    // The crest of the last frame at (0, 330, 1000); E 2.0e11 N/m2 is 2.0e7 N/cm2 and the
    // pipe's A = pi t (D - t) = pi 0.12 2.10 cm2.
    const Curve* roof = greenhouseFrames.frameMembers[leftRoofList][10];
    const double* crest = roof->nodes[roof->nodeCount - 1]->coordinates;
    EXPECT_NEAR(crest[1], 330, 1e-6);
    EXPECT_NEAR(crest[2], 1000, 1e-6);
    const PropertySet* rafter = memberKindSets[rafterSetEntry];
    EXPECT_NEAR(rafter->parameters.modulusX[0], 2.0e7, 1e-3);
    EXPECT_NEAR(rafter->parameters.sectionArea[0], std::acos(-1.0) * 0.12 * 2.10, 1e-12);
    // The bar's lists read in cm; the rafter pipe chosen in it is the same pipe in cm.
    char entry[64] = "";
    getControlString(getDialogItem(definitionBar, barBaseWidthList), 0, entry, sizeof entry);
    EXPECT_STREQ(entry, "500");
    EXPECT_NEAR(mainFrameSectionChoices[1].dimensions[0], 2.22, 1e-12);
    ASSERT_TRUE(chooseComboEntryByKeys(definitionBar, barBaseWidthList, "640"));
    pumpUntil([] { return greenhouseDefinition.baseWidth != 600; }, 5000);
    EXPECT_NEAR(greenhouseDefinition.baseWidth, 640, 1e-9);
    saveScreenshot(mainFrameWindow, "greenhouse-start-centimetres");
}

// A house of three spans starts its trusses at their default sections; "Project Setup..."
// in cm sections keeps the truss the user chose (a 60 x 60 x 2.3 mm box is 6 x 6 x 0.23
// cm), a box chosen on the bar then is taken in cm too, and the next new project starts
// at the defaults again: the upper chord 50 x 75 x 2.1 mm, the subsidiary rafter a 19.1 x
// 1.2 mm pipe.
TEST_F(GreenhouseFirstStart, ProjectSetupKeepsTheTrussChosenAndTheNextNewProjectStartsAtTheDefaults) {
    answer = [](WindowRef d, uint16_t number) {
        if (number != greenhouseNewProjectTemplate) return;
        ASSERT_TRUE(chooseComboEntryByKeys(d, spanCombo, "3"));
        pumpFor(20);
        clickDialogButton(getDialogItem(d, itemOk));
    };
    start();
    ASSERT_EQ(houseSetup.spanCount, 3);
    ASSERT_TRUE(pumpUntil([] { return multiSpanBar != nullptr && isWindowVisible(multiSpanBar); }, 5000));
    constexpr int16_t subsidiary = 1, upperChord = 10;
    const SectionSpec* sections = greenhouseDefinition.memberSections;
    auto expectSection = [&](int16_t record, int32_t shape, double a, double b, double t, const char* when) {
        const SectionSpec& s = sections[record];
        EXPECT_EQ(s.shape, shape) << when << ", record " << record;
        EXPECT_NEAR(s.dimensions[0], a, 1e-9) << when << ", record " << record;
        EXPECT_NEAR(s.dimensions[1], b, 1e-9) << when << ", record " << record;
        EXPECT_NEAR(s.dimensions[2], t, 1e-9) << when << ", record " << record;
        // The member kind's set has the section the house gives it.
        EXPECT_NEAR(memberKindSets[record]->sectionValues[0], a, 1e-9) << when << ", record " << record;
    };
    expectSection(upperChord, boxSectionShape, 50, 75, 2.1, "new project");
    expectSection(subsidiary, pipeSectionShape, 19.1, 19.1, 1.2, "new project");

    ASSERT_TRUE(chooseComboEntryByKeys(multiSpanBar, spansUpperChordList, "R:60 x 60 x 2.3"));
    ASSERT_TRUE(pumpUntil([] { return greenhouseDefinition.memberSections[10].dimensions[1] == 60; }, 5000));
    static bool answered;
    answered = false;
    answer = [](WindowRef d, uint16_t number) {
        if (number != greenhouseSetupTemplate) return;
        answered = true;
        clickDialogButton(getDialogItem(d, radioSectionCentimetre));
        pumpFor(20);
        clickDialogButton(getDialogItem(d, itemOk));
    };
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, greenhouseKoreanTexts ? "파일" : "File",
                                       greenhouseKoreanTexts ? "프로젝트 설정..." : "Project Setup..."));
    ASSERT_TRUE(pumpUntil([] { return answered && houseSetup.sectionUnit == 1; }, 5000));
    pumpFor(50);
    expectSection(upperChord, boxSectionShape, 6, 6, 0.23, "after Project Setup");
    expectSection(subsidiary, pipeSectionShape, 1.91, 1.91, 0.12, "after Project Setup");
    ASSERT_TRUE(chooseComboEntryByKeys(multiSpanBar, spansUpperChordList, "R:75 x 100 x 2.3"));
    ASSERT_TRUE(pumpUntil([] { return greenhouseDefinition.memberSections[10].dimensions[1] > 9; }, 5000));
    expectSection(upperChord, boxSectionShape, 7.5, 10, 0.23, "chosen in cm");
    saveScreenshot(mainFrameWindow, "greenhouse-project-setup-keeps-the-truss");

    answer = [](WindowRef d, uint16_t number) {
        if (number != greenhouseNewProjectTemplate) return;
        clickDialogButton(getDialogItem(d, radioSectionMillimetre));
        pumpFor(20);
        clickDialogButton(getDialogItem(d, itemOk));
    };
    runStartupProjectDialog();
    ASSERT_EQ(houseSetup.sectionUnit, 2);
    expectSection(upperChord, boxSectionShape, 50, 75, 2.1, "next new project");
    expectSection(subsidiary, pipeSectionShape, 19.1, 19.1, 1.2, "next new project");
}

// Pixels in a rectangle of the view window as shown whose strongest channel is the given
// one (0 red, 2 blue) by more than 100: the smoothed text's own colour.
int32_t shownPixelsOf(int channel, const PixelRect& area) {
    BitmapRef image = copyWindowImage(currentViewWindow);
    if (!image) return -1;
    const int32_t width = getBitmapWidth(image), height = getBitmapHeight(image), stride = getBitmapStride(image);
    std::vector<uint8_t> bytes((size_t)stride * height);
    readBitmapPixels(image, bytes.data(), (int32_t)bytes.size());
    deleteGdiObject(image);
    int32_t n = 0;
    for (int32_t y = std::max(area.top, 0); y < std::min(area.bottom, height); ++y)
        for (int32_t x = std::max(area.left, 0); x < std::min(area.right, width); ++x) {
            const uint8_t* p = &bytes[(size_t)y * stride + x * 4];
            const int rgb[3] = {p[2], p[1], p[0]};
            bool strongest = true;
            for (int k = 0; k < 3; ++k) strongest = strongest && (k == channel || rgb[channel] > rgb[k] + 100);
            n += strongest;
        }
    return n;
}

// The house's view as started is not turned: its lower right corner shows the hint in blue,
// 400 from the right and 80 from the bottom; a view turned past 2 degrees shows none, and
// turned back to within 2 degrees of zero the hint is back. Bracers switched on, which
// this build never places, add the red warning at (30, 30) to the hint only.
TEST_F(GreenhouseFirstStart, TheUnturnedViewShowsHowToTurnItAndTheBracerWarning) {
    answer = [](WindowRef d, uint16_t number) {
        if (number == greenhouseNewProjectTemplate) clickDialogButton(getDialogItem(d, itemOk));
    };
    start();
    ASSERT_NE(currentViewWindow, nullptr);
    pumpFor(100);
    PixelRect client;
    getClientRect(currentViewWindow, &client);
    const PixelRect hint = {client.right - 320, client.bottom - 75, client.right, client.bottom - 20};
    const PixelRect warning = {30, 30, 500, 52};
    constexpr int red = 0, blue = 2;
    auto turnTo = [](double x, double y) {
        const double angles[3] = {x, y, 0};
        for (int k = 0; k < 3; ++k) ViewState.viewAngles[k] = angles[k];
        makeRotationFromAngles(angles, ViewState.orientation);
        updateScaledViewMatrix();
        redrawGraphicView(-1, true, true);
        pumpFor(100);
    };
    const struct { double x, y; bool turned; uint8_t bracers; } cases[] = {
        {0, 0, false, 0}, {30, -20, true, 0}, {1.5, -1.9, false, 0}, {358.5, 0, false, 0},
        {0, 0, false, 1}, {0, 2.5, true, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "angles " << c.x << ", " << c.y << ", bracers " << int(c.bracers));
        greenhouseDefinition.sideBracerOn = c.bracers;
        turnTo(c.x, c.y);
        EXPECT_EQ(isViewTurned(), c.turned);
        const int32_t hinted = shownPixelsOf(blue, hint), warned = shownPixelsOf(red, warning);
        if (c.turned) EXPECT_EQ(hinted, 0);
        else EXPECT_GT(hinted, 100);
        if (c.bracers && !c.turned) EXPECT_GT(warned, 50);
        else EXPECT_EQ(warned, 0);
        if (c.bracers && !c.turned) saveScreenshot(mainFrameWindow, "greenhouse-view-hint-and-bracer-warning");
    }
    greenhouseDefinition.sideBracerOn = 0;
}

// "Project Setup..." turning the simple arch into a house of three spans shows the second
// bar with it, and back to one span closes it: the bars follow the house set up.
TEST_F(GreenhouseFirstStart, ProjectSetupShowsTheSecondBarForAHouseOfSpansAndClosesItForTheArch) {
    answer = [](WindowRef d, uint16_t number) {
        if (number == greenhouseNewProjectTemplate) clickDialogButton(getDialogItem(d, itemOk));
    };
    start();
    ASSERT_EQ(houseSetup.spanCount, 1);
    ASSERT_TRUE(multiSpanBar == nullptr || !isWindowVisible(multiSpanBar));
    static const char* spans;
    answer = [](WindowRef d, uint16_t number) {
        if (number != greenhouseSetupTemplate) return;
        ASSERT_TRUE(chooseComboEntryByKeys(d, spanCombo, spans));
        pumpFor(20);
        clickDialogButton(getDialogItem(d, itemOk));
    };
    const struct { const char* spans; int16_t count; bool bar; } steps[] = {{"3", 3, true}, {"1", 1, false}};
    for (const auto& step : steps) {
        SCOPED_TRACE(step.spans);
        spans = step.spans;
        ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, greenhouseKoreanTexts ? "파일" : "File",
                                           greenhouseKoreanTexts ? "프로젝트 설정..." : "Project Setup..."));
        static int16_t count;
        count = step.count;
        ASSERT_TRUE(pumpUntil([] { return houseSetup.spanCount == count; }, 5000));
        pumpFor(100);
        EXPECT_EQ(multiSpanBar != nullptr && isWindowVisible(multiSpanBar), step.bar);
        EXPECT_EQ(greenhouseSpanCount(), count);
        if (step.bar) saveScreenshot(mainFrameWindow, "greenhouse-project-setup-three-spans");
    }
}

// A new house of three spans takes the defaults of every house but the simple arch: 5.4 m
// spans, 2.8 m sides, a 4.4 m crest and 22 rafters 1.0 m apart, so a house (22 - 1) x 1.0
// = 21 m long on 31.8 x 1.5 mm pipe. Project Setup back to one span gives the simple arch
// its own defaults again: 11 rafters, 10 m long, 22.2 x 1.2 mm.
TEST_F(GreenhouseFirstStart, ANewHouseOfSpansTakesTheOtherHousesDefaultsAndOneSpanTheArchs) {
    answer = [](WindowRef d, uint16_t number) {
        if (number != greenhouseNewProjectTemplate) return;
        ASSERT_TRUE(chooseComboEntryByKeys(d, spanCombo, "3"));
        clickDialogButton(getDialogItem(d, itemOk));
    };
    start();
    ASSERT_EQ(houseSetup.spanCount, 3);
    ASSERT_EQ(houseSetup.lengthUnit, 0);
    const auto expectHouse = [](double base, double side, double crest, int16_t rafters, double length, double pipe,
                                double wall) {
        const GreenhouseDefinition& d = greenhouseDefinition;
        EXPECT_NEAR(d.baseWidth, base, 1e-9);
        EXPECT_NEAR(d.sideHeight, side, 1e-9);
        EXPECT_NEAR(d.crestHeight, crest, 1e-9);
        EXPECT_EQ(d.rafterCount, rafters);
        EXPECT_EQ(greenhouseFrames.frameCount, rafters);
        EXPECT_NEAR(d.rafterSection.dimensions[0], pipe, 1e-12);
        EXPECT_NEAR(d.rafterSection.dimensions[2], wall, 1e-12);
        EXPECT_NEAR(d.purlinSection.dimensions[0], pipe, 1e-12);
        // The frames stand along the house from end to end.
        ASSERT_GT(modelTables.nodeCount, 0);
        double lowest = 1e30, highest = -1e30;
        for (int32_t i = 0; i < modelTables.nodeCount; ++i) {
            const double z = modelTables.nodeTable[i]->coordinates[2];
            lowest = std::min(lowest, z), highest = std::max(highest, z);
        }
        EXPECT_NEAR(highest - lowest, length, 1e-9);
        EXPECT_EQ(connectedParts(), 1);
    };
    {
        SCOPED_TRACE("three spans");
        expectHouse(5.4, 2.8, 4.4, 22, 21.0, 31.8, 1.5);
    }
    pumpFor(50);
    saveScreenshot(mainFrameWindow, "greenhouse-new-three-spans-at-their-defaults");

    answer = [](WindowRef d, uint16_t number) {
        if (number != greenhouseSetupTemplate) return;
        ASSERT_TRUE(chooseComboEntryByKeys(d, spanCombo, "1"));
        clickDialogButton(getDialogItem(d, itemOk));
    };
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, greenhouseKoreanTexts ? "파일" : "File",
                                       greenhouseKoreanTexts ? "프로젝트 설정..." : "Project Setup..."));
    ASSERT_TRUE(pumpUntil([] { return houseSetup.spanCount == 1 && greenhouseFrames.frameCount == 11; }, 5000));
    SCOPED_TRACE("back to the simple arch");
    expectHouse(6.0, 1.5, 3.3, 11, 10.0, 22.2, 1.2);
}

}  // namespace

namespace {

std::string menuText(const char* english, const char* korean) { return greenhouseKoreanTexts ? korean : english; }

bool chooseNumberingItem(const char* english, const char* korean) {
    const bool chosen = chooseSubmenuItemByClicks(mainFrameWindow, menuText("View", "보기").c_str(),
                                                  menuText("Show Number", "번호 표시").c_str(), menuHandles.numberDisplay,
                                                  menuText(english, korean).c_str());
    pumpFor(100);
    return chosen;
}

}  // namespace

// View > "Show Number": "Node Number" puts the node tool up with the nodes' numbers in blue
// over the house, "Element Number" the element tool with the elements' in red, and "Remove
// Number" takes them off and gives back the tool that was current before.
TEST_F(GreenhouseFirstStart, ShowNumberLabelsTheNodesOrElementsUntilRemoved) {
    answer = [](WindowRef d, uint16_t number) {
        if (number == greenhouseNewProjectTemplate) clickDialogButton(getDialogItem(d, itemOk));
    };
    start();
    ASSERT_NE(currentViewWindow, nullptr);
    pumpFor(100);
    PixelRect client;
    getClientRect(currentViewWindow, &client);
    // Above the view hint, which is blue too.
    const PixelRect house = {client.left, client.top, client.right, client.bottom - 90};
    constexpr int red = 0, blue = 2;
    const int16_t before = toolState[wordCurrentTool];
    const int32_t blueBefore = shownPixelsOf(blue, house), redBefore = shownPixelsOf(red, house);

    ASSERT_TRUE(chooseNumberingItem("Node Number", "절점 번호"));
    EXPECT_EQ(toolState[wordCurrentTool], toolSelectNode);
    EXPECT_TRUE(numbersShown);
    EXPECT_GT(shownPixelsOf(blue, house), blueBefore + 200);
    saveScreenshot(mainFrameWindow, "greenhouse-node-numbers");
    ASSERT_TRUE(chooseNumberingItem("Remove Number", "번호 지우기"));
    EXPECT_FALSE(numbersShown);
    EXPECT_EQ(toolState[wordCurrentTool], before);
    EXPECT_EQ(shownPixelsOf(blue, house), blueBefore);

    ASSERT_TRUE(chooseNumberingItem("Element Number", "요소 번호"));
    EXPECT_EQ(toolState[wordCurrentTool], toolSelectLineElement);
    EXPECT_GT(shownPixelsOf(red, house), redBefore + 200);
    saveScreenshot(mainFrameWindow, "greenhouse-element-numbers");
    ASSERT_TRUE(chooseNumberingItem("Remove Number", "번호 지우기"));
    EXPECT_EQ(toolState[wordCurrentTool], before);
    EXPECT_EQ(shownPixelsOf(red, house), redBefore);
}

namespace {

// What the merge's two dialogs are answered with, and the status the second one showed.
struct MergeAnswers {
    int16_t tolerance = itemCancel, status = itemCancel;
    int asked = 0;
    std::string toleranceHeadline, toleranceLabel, absorbButton, statusText;
    uint16_t statusDialog = 0;
} mergeAnswers;

}  // namespace

// "Merge Nodes": a frame's foot moved onto a node of its roof is a member end lying on
// another node. Cancel in the tolerance dialog or in the status dialog changes nothing;
// Absorb and O.K. say "1 node was absorbed into 1 node." (in Korean while the edition's
// Korean texts are on) and leave both members on one node.
TEST_F(GreenhouseFirstStart, MergeNodesJoinsAMemberEndWithTheNodeItLiesOn) {
    answer = [](WindowRef d, uint16_t number) {
        if (number == greenhouseNewProjectTemplate) clickDialogButton(getDialogItem(d, itemOk));
        if (number == absorptionToleranceDialog) {
            char title[64] = "";
            getWindowTitle(d, title, (int32_t)sizeof title);
            mergeAnswers.toleranceHeadline = title;
            mergeAnswers.toleranceLabel = itemText(d, 4);
            mergeAnswers.absorbButton = itemText(d, itemOk);
            pressDialogItem(d, mergeAnswers.tolerance);
        }
        if (number == absorptionStatusDialog || number == absorptionStatusKoreanDialog) {
            ++mergeAnswers.asked;
            mergeAnswers.statusDialog = number;
            mergeAnswers.statusText = itemText(d, 4);
            pressDialogItem(d, mergeAnswers.status);
        }
    };
    start();
    ASSERT_NE(currentViewWindow, nullptr);
    Curve* wall = greenhouseFrames.frameMembers[leftWallList][0];
    Curve* roof = greenhouseFrames.frameMembers[leftRoofList][0];
    ASSERT_GT(roof->nodeCount, 2);
    Node* foot = wall->nodes[0];
    Node* onRoof = roof->nodes[1];
    for (int k = 0; k < 3; ++k) foot->coordinates[k] = onRoof->coordinates[k];
    const int32_t nodes = modelTables.nodeCount;

    const struct { int16_t tolerance, status; int asked; bool merged; } steps[] = {
        {itemCancel, itemOk, 0, false}, {itemOk, itemCancel, 1, false}, {itemOk, itemOk, 1, true}};
    for (const auto& step : steps) {
        SCOPED_TRACE(testing::Message() << "tolerance " << step.tolerance << ", status " << step.status);
        mergeAnswers = {step.tolerance, step.status, 0, "", "", "", "", 0};
        ASSERT_TRUE(chooseNumberingItem("Merge Nodes", "절점 병합"));
        pumpFor(100);
        const bool korean = greenhouseKoreanTexts != 0;
        EXPECT_EQ(mergeAnswers.toleranceHeadline, korean ? "절점 흡수" : "Node Absorption");
        EXPECT_EQ(mergeAnswers.toleranceLabel, korean ? "허용 오차:" : "Tolerance:");
        EXPECT_EQ(mergeAnswers.absorbButton, korean ? "흡수" : "Absorb");
        EXPECT_EQ(mergeAnswers.asked, step.asked);
        if (step.asked) {
            EXPECT_EQ(mergeAnswers.statusDialog, korean ? absorptionStatusKoreanDialog : absorptionStatusDialog);
            EXPECT_EQ(mergeAnswers.statusText, korean ? "1개 절점이 1개 절점에 흡수되었습니다." : "1 node was absorbed into 1 node.");
        }
        EXPECT_EQ(modelTables.nodeCount, step.merged ? nodes - 1 : nodes);
        EXPECT_EQ(wall->nodes[0] == roof->nodes[1], step.merged);
        for (int32_t i = 0; i < modelTables.nodeCount; ++i) EXPECT_EQ(modelTables.nodeTable[i]->workLink, nullptr);
    }
    saveScreenshot(mainFrameWindow, "greenhouse-merged-nodes");
}
