// The scripted recorder: the plan of zoom, perspective, contour and broken-mesh factors
// against their closed forms, and a recorded turn of a plate whose every frame is the
// view image drawn at that frame's angles, pixel for pixel and every row; the view
// settings and the node coordinates come back as they were.
#include <gtest/gtest.h>

#include "graphics/rendering/model_drawing.h"
#include "graphics/rendering/render_switches.h"
#include "graphics/rendering/scene_rendering.h"
#include "graphics/views/view_navigation.h"
#include "graphics/views/view_projection.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "platform/device_contexts.h"
#include "platform/drawing_targets.h"
#include "results/animation_files.h"
#include "results/animation_recorder.h"
#include "tests/analysis/solved_model_fixture.h"
#include "tests/support/report_recorder.h"
#include "tests/support/running_frame.h"
#include "tests/support/test_support.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

ScriptPlan planOf(const char* text, int32_t frames, double distortion = 1.0) {
    std::string script = text;
    FILE* f = fmemopen(script.data(), script.size(), "r");
    ScriptPlan plan = planAnimationScript(f, frames, distortion);
    std::fclose(f);
    return plan;
}

TEST(AnimationScriptPlan, FactorsGrowAsTheCommandsAsk) {
    ScriptPlan zoom = planOf("Z 1 10 2 E", 10);
    for (const ScriptFramePlan& p : zoom.frames) EXPECT_NEAR(p.zoomFactor, std::pow(2.0, 0.1), 1e-15);
    ScriptPlan perspective = planOf("Q 1 4 0 1", 4);
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(perspective.frames[(size_t)k].perspectiveOn, 1);
        EXPECT_NEAR(perspective.frames[(size_t)k].perspectiveStrength, 0.25 * (k + 1), 1e-15);
    }
    // Contour and deform factors start at a; a broken mesh's ratio never goes below 0.
    ScriptPlan mixed = planOf("CON 1 4 0 2 1 DEF 5 6 1 3 BRO 7 8 -0.5 0.5 ROT 1 8 0 40 0", 8, 10.0);
    EXPECT_EQ(mixed.frames[0].renderMode, 4);
    EXPECT_NEAR(mixed.frames[3].contourFactor, 1.5, 1e-15);
    EXPECT_EQ(mixed.frames[3].contourScale, 1);
    EXPECT_NEAR(mixed.frames[4].deformFactor, 10.0, 1e-12);
    EXPECT_NEAR(mixed.frames[5].deformFactor, 20.0, 1e-12);
    EXPECT_EQ(mixed.frames[6].renderMode, 12);
    EXPECT_EQ(mixed.frames[6].brokenMeshRatio, 0.0);
    EXPECT_NEAR(mixed.frames[7].brokenMeshRatio, 0.5, 1e-15);   // raised to 0, then grown by 0.5
    for (const ScriptFramePlan& p : mixed.frames) EXPECT_NEAR(p.rotation[1], 5.0, 1e-15);
    // A mark pixel is one for the whole film.
    ScriptPlan marked = planOf("M 3 4 SH 1 2", 2);
    EXPECT_TRUE(marked.markOn);
    EXPECT_EQ(marked.markX, 2);
    EXPECT_EQ(marked.markY, 3);
}

class RecordedTurn : public InRunningFrame<SolvedModel> {
protected:
    void SetUp() override {
        openGlOn = 0;
        InRunningFrame<SolvedModel>::SetUp();
    }
    void TearDown() override {
        InRunningFrame<SolvedModel>::TearDown();
        openGlOn = 1;
    }
    std::string writeScript(const char* name, const char* commands) {
        std::string path = folder + "/" + name;
        FILE* f = std::fopen(path.c_str(), "w");
        std::fprintf(f, "11\n%s\n", commands);
        std::fclose(f);
        return path;
    }
    static std::vector<uint8_t> viewPixels() {
        BitmapRef b = ViewCanvas.bitmap;
        std::vector<uint8_t> p((size_t)getBitmapStride(b) * getBitmapHeight(b));
        readBitmapPixels(b, p.data(), (int32_t)p.size());
        return p;
    }
};

TEST_F(RecordedTurn, EachFrameIsTheViewAtItsAngleAndTheSettingsComeBack) {
    useKind(elementPlaneStress);
    PropertySet* set = material(elementPlaneStress, 1000.0, 0.25);
    quadraticMesh(set, 0.0, 2.0, 0.0, 1.0, 4, 2);
    openSavedModelInView();
    ASSERT_FALSE(HasFatalFailure());
    pumpFor(50);
    ASSERT_NE(ViewCanvas.bitmap, nullptr);
    const int32_t width = getBitmapWidth(ViewCanvas.bitmap), height = getBitmapHeight(ViewCanvas.bitmap);
    std::vector<double> coordinates;
    for (int32_t i = 0; i < modelTables.nodeCount; ++i)
        coordinates.insert(coordinates.end(), modelTables.nodeTable[i]->coordinates, modelTables.nodeTable[i]->coordinates + 3);
    const uint8_t perspective = ViewState.perspectiveOn;
    const double zoom = ViewState.zoom;

    std::string script = writeScript("turn.txt", "ROT 1 36 0 360 0 Z 1 10 2 E");
    std::string film = folder + "/turn.ani";
    ReportRecorder reports;
    ASSERT_TRUE(recordAnimationScript(script.c_str(), film.c_str()));
    EXPECT_TRUE(reports.notices().empty());
    const int64_t frameBytes = 4LL * width * height;   // every row
    EXPECT_EQ((int64_t)readWholeFile(film).size(), 4 + 30 * 36 + 36 * frameBytes);
    EXPECT_NEAR(ViewState.zoom, 2.0 * zoom, 1e-12 * zoom);
    EXPECT_EQ(ViewState.perspectiveOn, perspective);
    for (int32_t i = 0; i < modelTables.nodeCount; ++i)
        for (int c = 0; c < 3; ++c) EXPECT_EQ(modelTables.nodeTable[i]->coordinates[c], coordinates[(size_t)i * 3 + c]);

    // The view drawn again at a frame's angles and zoom gives that frame's pixels.
    FILE* f = std::fopen(film.c_str(), "rb");
    AnimationFrameTable table;
    const char* refusal = nullptr;
    ASSERT_TRUE(readAnimationHeader(f, &table, &refusal));
    double last[3] = {ViewState.viewAngles[0], ViewState.viewAngles[1], ViewState.viewAngles[2]};
    for (int32_t k : {35, 20, 9, 3}) {
        SCOPED_TRACE(k);
        ViewState.viewAngles[0] = last[0];
        ViewState.viewAngles[1] = last[1] - 10.0 * (35 - k);
        ViewState.viewAngles[2] = last[2];
        ViewState.zoom = zoom * std::pow(2.0, std::min(k + 1, 10) / 10.0);
        applyZoomFactor();
        makeRotationFromAngles(ViewState.viewAngles, ViewState.orientation);
        updateScaledViewMatrix();
        renderShadedView();   // the frames of a script without a rendering word are shaded
        std::vector<uint8_t> frame;
        ASSERT_TRUE(readAnimationFrame(f, table, k, &frame));
        std::vector<uint8_t> drawn = viewPixels();
        ASSERT_EQ(frame.size(), drawn.size());
        size_t differing = 0;
        for (size_t i = 0; i < frame.size(); ++i) differing += frame[i] != drawn[i];
        EXPECT_EQ(differing, 0u);
    }
    std::fclose(f);
    saveScreenshot(mainFrameWindow, "recorded-turn-last-frame");

    // A script of one E records an empty film; a faulty one records nothing.
    std::string empty = writeScript("empty.txt", "E");
    ASSERT_TRUE(recordAnimationScript(empty.c_str(), (folder + "/empty.ani").c_str()));
    EXPECT_EQ(readWholeFile(folder + "/empty.ani").size(), 4u);
    std::string faulty = writeScript("faulty.txt", "ROT 0 5 0 0 90");
    EXPECT_FALSE(recordAnimationScript(faulty.c_str(), (folder + "/faulty.ani").c_str()));
    EXPECT_EQ(reports.notices(), std::vector<std::string>{"Invalid frame No."});
    EXPECT_FALSE(std::fopen((folder + "/faulty.ani").c_str(), "rb"));
}

}  // namespace
