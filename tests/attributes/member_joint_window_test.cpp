// Connectivity sets: their names, and the "Member Joint" window of the running program,
// which pins the outer ends of a beam clamped at both ends so that it carries its load
// as a simply supported one.
#include <gtest/gtest.h>

#include "analysis/drivers/analysis_control.h"
#include "analysis/elements/line_elements.h"
#include "analysis/options/results_discard.h"
#include "analysis/solvers/solution_storage.h"
#include "analysis/solvers/solver_status.h"
#include "attributes/records/boundary_sets.h"
#include "attributes/records/connectivity_sets.h"
#include "attributes/records/loads.h"
#include "attributes/windows/attribute_windows.h"
#include "attributes/windows/boundary_window.h"
#include "model/element_type_codes.h"
#include "model/model_file_commands.h"
#include "session/running_command.h"
#include "session/tool_state.h"
#include "shell/program_entry.h"
#include "tests/attributes/attribute_window_fixture.h"
#include "tests/results/member_models.h"
#include "tests/support/test_support.h"
#include "tests/support/user_input.h"
#include "tests/support/view_input.h"

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

ConnectivitySet* namedSet(const char* name) {
    ConnectivitySet* set = appendConnectivitySet();
    snprintf(set->name, sizeof set->name, "%s", name);
    return set;
}

// A new set numbered n is "Cn" unless another set's name begins with it, then "CnA" to
// "CnZ", then "NoName".
TEST(ConnectivitySets, ANewSetTakesTheFirstNameNoOtherBeginsWith) {
    const struct {
        std::vector<const char*> present;
        int32_t number;
        const char* expected;
    } cases[] = {
        {{}, 1, "C1"},
        {{"C1", "C10"}, 1, "C1A"},
        {{"C10"}, 1, "C1A"},
        {{"C1", "C1A"}, 1, "C1B"},
        {{"C2"}, 1, "C1"},
        {{"Beam"}, 3, "C3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        startFreshModel();
        for (const char* name : c.present) namedSet(name);
        ConnectivitySet* fresh = appendConnectivitySet();
        nameConnectivitySet(fresh, c.number);
        EXPECT_STREQ(fresh->name, c.expected);
    }
    startFreshModel();
    std::vector<std::string> taken = {"C7"};
    for (char letter = 'A'; letter <= 'Z'; ++letter) taken.push_back(std::string("C7") + letter);
    for (const std::string& name : taken) namedSet(name.c_str());
    ConnectivitySet* fresh = appendConnectivitySet();
    nameConnectivitySet(fresh, 7);
    EXPECT_STREQ(fresh->name, "NoName");
    startFreshModel();
}

// A deleted set is parked behind the live ones and comes back to its place with the
// current set of before; a new set reuses the releases of the current one.
TEST(ConnectivitySets, ACondensedSetComesBackToItsPlace) {
    startFreshModel();
    AttributeSetTables& t = attributeSetTables;
    for (int k = 0; k < 3; ++k) t.currentConnectivitySet = appendNamedConnectivitySet();
    EXPECT_STREQ(t.connectivitySetTable[2]->name, "C3");
    ConnectivitySet* second = t.connectivitySetTable[1];
    second->endRelease[endReleased] = 1;
    t.currentConnectivitySet = second;
    ConnectivitySet* copy = appendNamedConnectivitySet();
    EXPECT_EQ(copy->endRelease[endReleased], 1);
    EXPECT_EQ(copy->unassignedFlag, 1);
    EXPECT_TRUE(areConnectivitySetsEqual(copy, second));
    for (int16_t i = 0; i < t.connectivitySetCount; ++i) t.connectivitySetTable[i]->keepFlag = 1;
    second->keepFlag = 0;
    t.savedCurrentConnectivitySet = second;
    condenseConnectivitySetTable();
    ASSERT_EQ(t.connectivitySetCount, 3);
    EXPECT_EQ(indexOfConnectivitySet(second), -1);
    EXPECT_EQ(t.connectivitySetTable[3], second) << "parked behind the live sets";
    t.currentConnectivitySet = t.connectivitySetTable[1];
    EXPECT_TRUE(restoreConnectivitySetTableOrder());
    EXPECT_EQ(t.connectivitySetCount, 4);
    EXPECT_EQ(indexOfConnectivitySet(second), 1);
    EXPECT_EQ(t.currentConnectivitySet, second);
    startFreshModel();
    EXPECT_EQ(t.connectivitySetCount, 0);
    EXPECT_EQ(t.currentConnectivitySet, nullptr);
}

// A beam of span L clamped at both ends, in two members meeting at mid-span, under w.
// The first member's set pins its left end, the second's its right end: the beam then
// carries w as a simply supported one, end moments 0, wL^2/8 at mid-span and a sag of
// 5wL^4/384EI there.
class MemberJointWindow : public ViewFixture {
protected:
    static constexpr double E = 2.0e8, A = 0.01, I = 1.0e-4, L = 6.0, w = 3.0;
    // The program starts in open(), on the model of the test.
    void SetUp() override {}
    void open(bool members) {
        REQUIRE_WINDOW_SYSTEM();
        openGlOn = 0;
        path = testSettingsFolder() + "/member-joints.mtr";
        PropertySet* set = startMemberModel(elementFrame2d, E, 0.3, A, I);
        double pa[3] = {0, 0, 0}, pm[3] = {L / 2, 0, 0}, pb[3] = {L, 0, 0};
        Node* a = addNodeAt(pa);
        Node* m = addNodeAt(pm);
        Node* b = addNodeAt(pb);
        if (members) {
            left = addMember(a, m, set);
            right = addMember(m, b, set);
            BoundarySet* clamp = appendBoundarySet();
            for (int k = 0; k < boundaryDofLimit; ++k) clamp->dofFree[k] = k < 3 ? 0 : 1, clamp->dofValue[k] = 0.0;
            a->boundarySet = b->boundarySet = clamp;
            LoadSet* load = appendLoadSet();
            load->loadKind = loadUniform;
            load->direction = loadDirectionY;
            for (double& v : load->values) v = 0.0;
            load->values[0] = -w;
            load->objectKind = loadObjectCurves;
            load->dynamicState = loadStatic;
            appendLoadSetObject(load, left);
            appendLoadSetObject(load, right);
        }
        snprintf(modelFileName, sizeof modelFileName, "%s", "member-joints.mtr");
        ASSERT_TRUE(saveModelToPath(path.c_str()));
        ASSERT_EQ(startProgram(nullptr, path.c_str(), showNormal), 0);
        ASSERT_NE(currentViewWindow, nullptr);
        pumpFor(300);
        if (members) left = modelTables.curveTable[0], right = modelTables.curveTable[1];
    }
    void TearDown() override {
        leaveCurrentCommand(commandNone);
        ViewFixture::TearDown();
    }
    // A click on the member's middle, waited on until it is picked.
    static void pickMember(Curve* curve, uint32_t modifiers = 0) {
        redrawModelView();
        static Element* member;
        member = curve->lineElements[0];
        const double* a = member->nodes[0]->screenCoordinates;
        const double* b = member->nodes[1]->screenCoordinates;
        clickInView((int32_t)std::lround(0.5 * (a[0] + b[0])), (int32_t)std::lround(0.5 * (a[1] + b[1])), modifiers);
        ASSERT_TRUE(pumpUntil([] { return member->selected != 0; }, 3000));
    }
    static void choose(const char* menu, const char* item) {
        ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, menu, item)) << menu << " > " << item;
        pumpFor(200);
    }
    static void press(WindowRef dialog, int16_t item) {
        ASSERT_TRUE(clickDialogItem(dialog, item)) << "item " << item;
        pumpFor(150);
    }
    static void useTool(int16_t tool) {
        selectTool(tool);
        pumpFor(50);
    }
    static bool boxChecked(int16_t item) { return getButtonCheckState(getDialogItem(memberJointWindow(), item)) == 1; }
    std::string path;
    Curve *left = nullptr, *right = nullptr;
};

TEST_F(MemberJointWindow, PinnedOuterEndsMakeTheClampedBeamSimplySupported) {
    ASSERT_NO_FATAL_FAILURE(open(true));
    {
        AnsweredMessageBoxes boxes(answerOk);
        choose("Assign", "Member Joint");
        for (const auto& box : boxes.boxes()) ADD_FAILURE() << box.text;
    }
    WindowRef window = memberJointWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(activeAttributeWindow, window);
    ASSERT_EQ(attributeSetTables.connectivitySetCount, 1);
    ConnectivitySet* first = attributeSetTables.currentConnectivitySet;
    EXPECT_STREQ(first->name, "C1");
    EXPECT_EQ(toolState[wordCurrentTool], toolSelectLineElement);

    // C1 pins the left end; assigned to the left member.
    press(window, 8);
    EXPECT_EQ(first->endRelease[startReleased], 1);
    EXPECT_TRUE(boxChecked(8));
    ASSERT_NO_FATAL_FAILURE(pickMember(left));
    press(window, attributeAssign);
    EXPECT_EQ(left->lineElements[0]->connectivitySet, first);
    EXPECT_EQ(first->unassignedFlag, 0);

    // C2, made from C1, pins the right end instead; assigned to the right member.
    press(window, attributeNew);
    ASSERT_EQ(attributeSetTables.connectivitySetCount, 2);
    ConnectivitySet* second = attributeSetTables.currentConnectivitySet;
    EXPECT_STREQ(second->name, "C2");
    EXPECT_TRUE(boxChecked(8)) << "a new set takes the releases of the current one";
    press(window, 8);
    press(window, 9);
    EXPECT_EQ(second->endRelease[startReleased], 0);
    EXPECT_EQ(second->endRelease[endReleased], 1);
    ASSERT_NO_FATAL_FAILURE(pickMember(right));
    press(window, attributeAssign);
    EXPECT_EQ(right->lineElements[0]->connectivitySet, second);
    EXPECT_EQ(left->lineElements[0]->connectivitySet, first);
    saveWindowImage(mainFrameWindow, testArtifactPath("member-joint-view.png").c_str());
    saveScreenshot(window, "member-joint-window");

    // Both members picked carry different sets.
    ASSERT_NO_FATAL_FAILURE(pickMember(left, simulatedShift));
    ASSERT_TRUE(right->lineElements[0]->selected);
    {
        AnsweredMessageBoxes boxes(answerOk);
        choose("Assign", "Check");
        ASSERT_EQ(boxes.boxes().size(), 1u);
        EXPECT_EQ(boxes.boxes()[0].text, "Connectivities of the selected elements are not uniform!");
    }
    EXPECT_EQ(attributeSetTables.currentConnectivitySet, second);

    // C3 made, C2 chosen and deleted; Undo brings it back to its place, current again.
    press(window, attributeNew);
    ASSERT_EQ(attributeSetTables.connectivitySetCount, 3);
    ConnectivitySet* third = attributeSetTables.currentConnectivitySet;
    press(window, attributePrevious);
    ASSERT_EQ(attributeSetTables.currentConnectivitySet, second);
    {
        AnsweredMessageBoxes boxes(answerOk);
        press(window, attributeDelete);
    }
    ASSERT_EQ(attributeSetTables.connectivitySetCount, 2);
    EXPECT_EQ(attributeSetTables.currentConnectivitySet, third) << "the set now in the deleted one's place";
    EXPECT_EQ(right->lineElements[0]->connectivitySet, nullptr);
    choose("Edit", "Undo");
    ASSERT_EQ(attributeSetTables.connectivitySetCount, 3);
    EXPECT_EQ(attributeSetTables.connectivitySetTable[1], second);
    EXPECT_EQ(attributeSetTables.connectivitySetTable[2], third);
    EXPECT_EQ(attributeSetTables.currentConnectivitySet, second);
    EXPECT_EQ(right->lineElements[0]->connectivitySet, second);
    char name[64] = {};
    getDialogItemText(window, attributeName, name);
    EXPECT_STREQ(name, "C2");

    // A pick tool keeps the window; the Solve command closes it.
    useTool(toolSelectCurve);
    EXPECT_EQ(memberJointWindow(), window);
    ASSERT_EQ(solveFromMenuStoringResults(), statusSolved);
    EXPECT_EQ(memberJointWindow(), nullptr);
    ASSERT_TRUE(lineElementResults.allocated);

    const Element* a = left->lineElements[0];
    const Element* b = right->lineElements[0];
    const double* endsA = memberEndForcesOf(a->lineElementNumber);
    const double* endsB = memberEndForcesOf(b->lineElementNumber);
    const double moment = w * L * L / 8, sag = 5 * w * L * L * L * L / (384 * E * I);
    EXPECT_NEAR(endsA[2], 0.0, 1e-10 * moment) << "the pinned left end";
    EXPECT_NEAR(endsB[8], 0.0, 1e-10 * moment) << "the pinned right end";
    EXPECT_NEAR(std::fabs(endsA[8]), moment, 1e-10 * moment) << "mid-span";
    EXPECT_NEAR(std::fabs(endsB[2]), moment, 1e-10 * moment);
    const Node* middle = a->nodes[1];
    EXPECT_NEAR(nodalDisplacementsOf(middle->numberedNodeIndex)[1], -sag, 1e-10 * sag);
}

// Assign > "Clear" takes a picked member's set off it and Undo puts it back; "Condense
// Set" drops the sets no member carries, keeping the order of the others.
TEST_F(MemberJointWindow, ClearTakesTheSetOffAMemberAndCondenseDropsTheUnusedSets) {
    ASSERT_NO_FATAL_FAILURE(open(true));
    {
        AnsweredMessageBoxes boxes(answerOk);
        choose("Assign", "Member Joint");
    }
    WindowRef window = memberJointWindow();
    ASSERT_NE(window, nullptr);
    ConnectivitySet* first = attributeSetTables.currentConnectivitySet;
    ASSERT_NE(first, nullptr);
    press(window, 8);
    ASSERT_NO_FATAL_FAILURE(pickMember(left));
    press(window, attributeAssign);
    ASSERT_EQ(left->lineElements[0]->connectivitySet, first);
    // C2 is left unused; C3 goes on the right member.
    press(window, attributeNew);
    ConnectivitySet* unused = attributeSetTables.currentConnectivitySet;
    press(window, attributeNew);
    ConnectivitySet* third = attributeSetTables.currentConnectivitySet;
    press(window, 9);
    ASSERT_NO_FATAL_FAILURE(pickMember(right));
    press(window, attributeAssign);
    ASSERT_EQ(right->lineElements[0]->connectivitySet, third);
    ASSERT_EQ(attributeSetTables.connectivitySetCount, 3);

    ASSERT_NO_FATAL_FAILURE(pickMember(left));
    {
        AnsweredMessageBoxes boxes(answerOk);
        choose("Assign", "Clear");
    }
    EXPECT_EQ(left->lineElements[0]->connectivitySet, nullptr);
    EXPECT_EQ(right->lineElements[0]->connectivitySet, third) << "only the picked member loses its set";
    choose("Edit", "Undo");
    EXPECT_EQ(left->lineElements[0]->connectivitySet, first);

    press(window, attributePrevious);
    ASSERT_EQ(attributeSetTables.currentConnectivitySet, unused);
    {
        AnsweredMessageBoxes boxes(answerOk);
        choose("Assign", "Condense Set");
    }
    ASSERT_EQ(attributeSetTables.connectivitySetCount, 2);
    EXPECT_EQ(attributeSetTables.connectivitySetTable[0], first);
    EXPECT_EQ(attributeSetTables.connectivitySetTable[1], third);
    EXPECT_NE(attributeSetTables.currentConnectivitySet, unused);
    EXPECT_EQ(left->lineElements[0]->connectivitySet, first);
    EXPECT_EQ(right->lineElements[0]->connectivitySet, third);
    saveScreenshot(window, "member-joint-condensed");
}

// With the window open, a member chosen from the curve tool's pick list (a right click)
// is given the current set after the results-discard question: "No" leaves the member
// without a set and still picked, "Yes" gives it the set.
TEST_F(MemberJointWindow, AMemberChosenFromThePickListIsGivenTheSetAfterTheQuestion) {
    ASSERT_NO_FATAL_FAILURE(open(true));
    choose("Assign", "Member Joint");
    ASSERT_NE(memberJointWindow(), nullptr);
    ConnectivitySet* set = attributeSetTables.currentConnectivitySet;
    ASSERT_NE(set, nullptr);
    useTool(toolSelectCurve);
    ASSERT_EQ(memberJointWindow(), activeAttributeWindow);
    redrawModelView();
    const double* a = left->lineElements[0]->nodes[0]->screenCoordinates;
    const double* b = left->lineElements[0]->nodes[1]->screenCoordinates;
    const PixelPoint middle{(int32_t)std::lround(0.5 * (a[0] + b[0])), (int32_t)std::lround(0.5 * (a[1] + b[1]))};
    // Results stand as after a run from the menu, where the question is asked.
    const struct {
        int16_t button;
        bool assigned;
    } answers[] = {{2, false}, {1, true}};
    for (const auto& c : answers) {
        SCOPED_TRACE(c.button);
        const std::string texts = chooseFromPickListOverResults(middle, c.button);
        EXPECT_NE(texts.find("Action : Assigning an element connectivity|"), std::string::npos) << texts;
        EXPECT_EQ(left->lineElements[0]->connectivitySet, c.assigned ? set : nullptr);
        EXPECT_EQ(right->lineElements[0]->connectivitySet, nullptr);
        if (!c.assigned) EXPECT_EQ(left->selected, 1);
    }
    saveWindowImage(mainFrameWindow, testArtifactPath("member-joint-from-pick-list.png").c_str());
}

TEST_F(MemberJointWindow, AModelWithoutMembersGetsNoWindow) {
    ASSERT_NO_FATAL_FAILURE(open(false));
    AnsweredMessageBoxes boxes(answerOk);
    choose("Assign", "Member Joint");
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].text, "No frame member exist.");
    EXPECT_EQ(memberJointWindow(), nullptr);
}

}  // namespace
