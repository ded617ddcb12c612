// Render modes without a drawing of their own here (transparency, contours, hidden lines,
// faces, broken mesh) are planned and stored, and drawn as the model view.
#include "results/animation_recorder.h"

#include "analysis/drivers/analysis_control.h"
#include "graphics/rendering/model_drawing.h"
#include "graphics/rendering/scene_rendering.h"
#include "graphics/views/view_navigation.h"
#include "graphics/views/view_projection.h"
#include "model/analysis_kind.h"
#include "model/companion_files.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "platform/device_contexts.h"
#include "platform/drawing_targets.h"
#include "platform/file_references.h"
#include "platform/program_hooks.h"
#include "platform/reporting.h"
#include "results/animation_files.h"
#include "results/contours_animation.h"
#include "results/deformed_shape.h"
#include "results/result_steps.h"

#include <cmath>
#include <cstring>
#include <string>

namespace {

// Records a script in two passes: its commands are first spread over one plan per frame, then each
// frame is drawn in the graphic window by its plan and its pixels go to the writer. The script is
// validated before planning, which gives the number of frames the plan is sized by. Rotation, zoom
// and pan are increments on the view, so frames have to be drawn in order, while the deformed
// shape is built each time from the kept coordinates. KeptForRecording gives back the shape, the
// perspective and the contour settings however the recording ends.
bool readNumbers(FILE* f, short* first, short* last) { return std::fscanf(f, "%hd %hd", first, last) == 2; }

}  // namespace

ScriptPlan planAnimationScript(FILE* script, int32_t frames, double distortion) {
    ScriptPlan plan;
    // Frames that no command names keep the defaults: shaded, not deformed and with the view
    // unchanged from the frame before.
    plan.frames.assign((size_t)std::max(0, frames), ScriptFramePlan{});
    // A count that is not set is taken as three coordinates.
    int16_t coordinates = analysisSetup.CoordinateCount > 0 ? analysisSetup.CoordinateCount : (int16_t)3;
    for (;;) {
        char word[4] = {};
        short a = 0, b = 0;
        // At most three letters are read, which leaves the fourth place for the closing zero.
        if (std::fscanf(script, "%3s", word) != 1) break;
        int16_t code = decodeAnimationCommandWord(word);
        // The end command is tested first because it carries no numbers. A range that cannot be
        // read also ends the plan, with the commands so far kept.
        if (code == animateEnd || !readNumbers(script, &a, &b)) break;
        // Here the two numbers are a pixel position counted from 1, not a frame range. The mark
        // holds for the whole recording, and a later one replaces it.
        if (code == animateMarkPixel) {
            plan.markOn = true, plan.markX = a - 1, plan.markY = b - 1;
            continue;
        }
        // Script frames count from 1 and include both ends: 3 to 7 gives first 2, last 6 and n 5.
        // last is cut to the plan but n is not, so a share is still that of the whole range.
        int32_t first = a - 1, last = std::min<int32_t>(b - 1, frames - 1), n = b - a + 1;
        double d[3] = {0.0, 0.0, 0.0};
        short s = 0;
        // Calls set for the planned frames of the range, and not at all when the range starts
        // beyond them. Where two commands set the same value, the later one in the script wins.
        auto each = [&](auto&& set) {
            for (int32_t k = std::max(0, first); k <= last; ++k) set(plan.frames[(size_t)k], k);
        };
        switch (code) {
        case animateRotate:
            std::fscanf(script, "%lf %lf %lf", &d[0], &d[1], &d[2]);
            each([&](ScriptFramePlan& p, int32_t) {
                // The angles are totals for the range: 90 over 10 frames gives 9 a frame, which
                // the recorder adds up.
                for (int i = 0; i < coordinates && i < 3; ++i) p.rotation[i] = d[i] / n;
            });
            break;
        case animateZoom:
            std::fscanf(script, "%lf", &d[0]);
            // Zoom multiplies from frame to frame, so the share is the n-th root: a factor of 8
            // over 3 frames gives 2 each, and 2 * 2 * 2 is 8.
            each([&](ScriptFramePlan& p, int32_t) { p.zoomFactor = std::pow(d[0], 1.0 / n); });
            break;
        case animatePan:
            std::fscanf(script, "%lf %lf", &d[0], &d[1]);
            each([&](ScriptFramePlan& p, int32_t) { p.pan[0] = d[0] / n, p.pan[1] = d[1] / n; });
            break;
        case animatePerspective:
            std::fscanf(script, "%lf %lf", &d[0], &d[1]);
            each([&](ScriptFramePlan& p, int32_t k) {
                p.perspectiveOn = 1;
                // The + 1 makes the last frame reach the end value: 0 to 8 over 4 frames gives 2,
                // 4, 6, 8.
                p.perspectiveStrength = d[0] + (k - first + 1) * (d[1] - d[0]) / n;
            });
            break;
        case animateDataItem:
            std::fscanf(script, "%hd", &s);
            each([&](ScriptFramePlan& p, int32_t) { p.dataItem = s; });
            break;
        case animateWireframe: case animateShaded: case animateHiddenLine: case animateFaces:
        case animateShadedWithLines: case animateHiddenDimmed: {
            uint8_t mode = code == animateWireframe ? 1 : code == animateShaded ? 2 : code == animateHiddenLine ? 6
                           : code == animateFaces ? 11 : code == animateShadedWithLines ? 16 : 17;
            each([&](ScriptFramePlan& p, int32_t) { p.renderMode = mode; });
            break;
        }
        case animateOutline: each([&](ScriptFramePlan& p, int32_t) { p.outline = 1; }); break;
        case animateTransparency:
            std::fscanf(script, "%lf %lf", &d[0], &d[1]);
            each([&](ScriptFramePlan& p, int32_t) {
                p.renderMode = 3, p.transparency[0] = d[0], p.transparency[1] = d[1];
            });
            break;
        case animateContour:
            std::fscanf(script, "%lf %lf %hd", &d[0], &d[1], &s);
            each([&](ScriptFramePlan& p, int32_t k) {
                p.renderMode = 4, p.contourScale = (uint8_t)s;
                // Starts at the first value and stops one share short of the second: 0 to 8 over 4
                // frames gives 0, 2, 4, 6. A following range can then start at 8 without repeating
                // a value.
                p.contourFactor = d[0] + (k - first) * (d[1] - d[0]) / n;
            });
            break;
        case animateBrokenMesh: {
            std::fscanf(script, "%lf %lf", &d[0], &d[1]);
            // Runs on from one frame to the next: 1 to 0 over 4 frames gives 1, 0.75, 0.5 and
            // 0.25.
            double v = d[0];
            each([&](ScriptFramePlan& p, int32_t) {
                if (v < 0.0) v = 0.0;
                p.renderMode = 12, p.brokenMeshRatio = v;
                v += (d[1] - d[0]) / n;
            });
            break;
        }
        case animateDeform:
            std::fscanf(script, "%lf %lf", &d[0], &d[1]);
            // Spread like the contour factor and then scaled: 0 to 1 over 4 frames with a
            // distortion of 10 gives 0, 2.5, 5 and 7.5.
            each([&](ScriptFramePlan& p, int32_t k) { p.deformFactor = (d[0] + (k - first) * (d[1] - d[0]) / n) * distortion; });
            break;
        case animateSymmetry: each([&](ScriptFramePlan& p, int32_t) { p.symmetry = 1; }); break;
        case animateContourBands:
            std::fscanf(script, "%hd", &s);
            each([&](ScriptFramePlan& p, int32_t) { p.bandCount = (int8_t)s; });
            break;
        case animateContourBorder:
            std::fscanf(script, "%hd", &s);
            each([&](ScriptFramePlan& p, int32_t) { p.borderOverlay = (int8_t)s; });
            break;
        case animateContourMesh:
            std::fscanf(script, "%hd", &s);
            each([&](ScriptFramePlan& p, int32_t) { p.meshOverlay = (int8_t)s; });
            break;
        case animateWhiteBand: each([&](ScriptFramePlan& p, int32_t) { p.whiteBand = 1; }); break;
        case animateStep:
            std::fscanf(script, "%hd", &s);
            each([&](ScriptFramePlan& p, int32_t) { p.step = s; });
            break;
        default: break;
        }
    }
    return plan;
}

namespace {

// What the recording changes and gives back.
struct KeptForRecording {
    // The members copy the settings as the object is made, so it has to be made before the
    // recording changes any of them.
    ContourSettingsRecord contour = ContourSettings;
    uint8_t perspectiveOn = ViewState.perspectiveOn;
    double perspectiveFactor = ViewState.perspectiveFactor;
    std::vector<double> coordinates;
    // Three values a node in table order, so node i starts at i * 3. The recorder also uses them
    // as the undeformed shape.
    KeptForRecording() {
        for (int32_t i = 0; i < modelTables.nodeCount; ++i)
            coordinates.insert(coordinates.end(), modelTables.nodeTable[i]->coordinates,
                               modelTables.nodeTable[i]->coordinates + 3);
    }
    // Runs on every return after the object is made, early failures included.
    ~KeptForRecording() {
        ContourSettings = contour;
        ViewState.perspectiveOn = perspectiveOn;
        ViewState.perspectiveFactor = perspectiveFactor;
        for (int32_t i = 0; i < modelTables.nodeCount && (size_t)i * 3 + 2 < coordinates.size(); ++i)
            std::memcpy(modelTables.nodeTable[i]->coordinates, &coordinates[(size_t)i * 3], 3 * sizeof(double));
    }
};

}  // namespace

bool recordAnimationScript(const char* scriptPath, const char* outputPath) {
    FILE* script = openCompanionFileAt(scriptPath, 11);
    if (!script) return false;
    // Sets StepBrowseRange, which the check of the script's step numbers takes its limits from.
    setStepBrowseRange(currentStepBrowseKind());
    int32_t frames = validateAnimationScript(script, StepBrowseRange.first, StepBrowseRange.end);
    if (frames < 0) {
        std::fclose(script);
        return false;
    }
    // The check has read through the script, so it is read again from the start; the file-type
    // code is passed over because the plan begins at the first command.
    std::rewind(script);
    short code = 0;
    std::fscanf(script, "%hd", &code);
    KeptForRecording kept;
    keepModelCentreFixedOnScreen();
    // Displacements of the shape, when the model has them.
    std::vector<double> displacements((size_t)modelTables.nodeCount * 3, 0.0);
    // Without a solution the displacements stay zero, and the deform factors then leave the shape
    // as it is.
    if (isSolutionAvailable() && takeLoadedStepDisplacements())
        for (int32_t i = 0; i < modelTables.nodeCount; ++i) getNodeDisplacement(i, &displacements[(size_t)i * 3]);
    ScriptPlan plan = planAnimationScript(script, frames, getDistortionFactor());
    std::fclose(script);

    BitmapRef canvas = ViewCanvas.bitmap;
    if (!canvas || getBitmapWidth(canvas) < 1) {
        reportNotice("The graphic window has no picture to record.");
        return false;
    }
    PixelRect rect = {0, 0, getBitmapWidth(canvas) - 1, getBitmapHeight(canvas) - 1};
    AnimationWriter writer;
    if (!writer.open(outputPath, frames, rect)) return false;
    // The angles start from the orientation on the screen, so the script turns the view the user
    // has set.
    extractViewAngles(ViewState.orientation, ViewState.viewAngles);
    std::vector<uint8_t> pixels((size_t)animationFrameBytes(rect));
    int16_t coordinates = analysisSetup.CoordinateCount > 0 ? analysisSetup.CoordinateCount : (int16_t)3;
    for (int32_t k = 0; k < frames; ++k) {
        const ScriptFramePlan& p = plan.frames[(size_t)k];
        // Script steps count from 1, hence the - 1. The default of -1 leaves the shown step alone.
        if (p.step >= 1 && analysisSettings.staged) showResultStep(p.step - 1, true);
        // Set for each frame, so one without a perspective command is drawn without perspective
        // even if the window had it on.
        ViewState.perspectiveOn = p.perspectiveOn;
        if (p.perspectiveOn) ViewState.perspectiveFactor = p.perspectiveStrength;
        for (int i = 0; i < coordinates && i < 3; ++i) ViewState.viewAngles[i] += p.rotation[i];
        ViewState.zoom *= p.zoomFactor;
        applyZoomFactor();
        ViewState.panOffset[0] += p.pan[0];
        ViewState.panOffset[1] += p.pan[1];
        // Follows the changes of angles, zoom and pan, so that the drawing below sees all three.
        makeRotationFromAngles(ViewState.viewAngles, ViewState.orientation);
        updateScaledViewMatrix();
        // Always starts from the kept coordinates, so deformation does not pile up over the
        // frames: 10 with a displacement of 0.2 and a factor of 5 gives 11 in any frame.
        for (int32_t i = 0; i < modelTables.nodeCount; ++i)
            for (int c = 0; c < coordinates && c < 3; ++c)
                modelTables.nodeTable[i]->coordinates[c] =
                    kept.coordinates[(size_t)i * 3 + c] + p.deformFactor * displacements[(size_t)i * 3 + c];
        if (p.renderMode == 2) renderShadedView();
        else redrawModelView();
        // The bitmap is fetched again because drawing may have replaced it. The buffer and the
        // frame rectangle fit only the size found at the start, so any other size ends the
        // recording.
        canvas = ViewCanvas.bitmap;
        if (!canvas || getBitmapWidth(canvas) != rect.right + 1 || getBitmapHeight(canvas) != rect.bottom + 1) break;
        readBitmapPixels(canvas, pixels.data(), (int32_t)pixels.size());
        // Blackens one pixel by clearing its blue, green and red bytes. In a picture 100 wide,
        // column 2 of row 1 begins at byte (100 + 2) * 4 = 408. A mark outside the picture is
        // passed over.
        if (plan.markOn && plan.markX >= 0 && plan.markX <= rect.right && plan.markY >= 0 && plan.markY <= rect.bottom)
            std::memset(&pixels[((size_t)plan.markY * (rect.right + 1) + plan.markX) * 4], 0, 3);
        if (!writer.addFrame(pixels.data(), (int32_t)pixels.size(), 0)) break;
        // Asked after the frame has been added, so a stop does not lose the frame just drawn.
        if (isStopRequested()) break;
    }
    return writer.finish();
}

void makeAnimationFromMenu() {
    std::string script = chooseDataFile(11);
    if (script.empty()) return;
    const char *filter = nullptr, *extension = nullptr;
    getDataFileFilter(5, &filter, &extension);
    std::string output = chooseFilePath(true, programFrameWindow(), filter, extension, "untitled.ani", 0);
    if (output.empty()) return;
    // The window still shows the last recorded shape; by now the node coordinates are restored,
    // and this draws them.
    if (recordAnimationScript(script.c_str(), output.c_str())) redrawModelView();
}
