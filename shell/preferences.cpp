// Preferences: defaults, and the preference file "QDVL.prf" of the settings folder.
// The Preferences sheet (preferences_sheet) edits every block. At start-up the rendering words, the grid precision,
// the grid, units and lights are copied into the globals the views read; the view block
// is the views' DisplayOptions itself.
#include "shell/preferences.h"

#include "session/tool_state.h"
#include "shell/preference_file.h"

#include "analysis/elements/skew_supports.h"
#include "graphics/views/drawing_grid.h"
#include "graphics/rendering/face_shading.h"
#include "graphics/views/views.h"
#include "graphics/rendering/gl_lights.h"
#include "graphics/rendering/render_switches.h"
#include "graphics/rendering/shading_options.h"
#include "geometry/geometry_kernel.h"
#include "platform/notices.h"
#include "platform/product_variants.h"
#include "platform/settings_folder.h"
#include "results/unit_system.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <initializer_list>

// Keeps the preference blocks in memory and turns them into a fixed 334-byte image and back. One
// routine, codeBlocks, lists the fields in file order, and a codec that either appends or reads
// serves both directions, so the two cannot drift apart. initPreferenceDefaults has to run before
// readPreferenceFile, because a field that is missing or refused keeps whatever its block already
// holds. Reading then ends by copying selected fields into the globals used elsewhere. Saving
// gathers the blocks again, taking the view words from DisplayOptions first.
int16_t windowSizeChoice = 0;
uint8_t keepLastFrameSize = 0;
int16_t lastFrameWidth = 0, lastFrameHeight = 0;
int16_t contourColorLimit = 64;
SolverPreferences solverPreferences = {1, 1, 1, 0, 7, 1, 1, -2, 1, 20};
int16_t residualIterationCount = 20;

// Resets the block to the values of its static initialiser and refreshes residualIterationCount, a
// separate copy that has to follow the block whenever it is replaced.
void setDefaultSolverPreferences() {
    solverPreferences = SolverPreferences{1, 1, 1, 0, 7, 1, 1, -2, 1, 20};
    residualIterationCount = solverPreferences.residualIterations;
}

EditPreferences editPreferences = {0, 1, 1, 0, 0, 1, 0};
PreferenceBlocks preferenceBlocks{};

namespace {

// Walks the record field by field in file order: writing appends every field, reading
// takes a field only when the image holds it whole and its value is in range.
class RecordCodec {
public:
    // The constructor picks the direction: with out_ set every call appends, with out_ null every
    // call reads from in_. Only a pointer is kept, so the string must outlive the codec.
    explicit RecordCodec(std::string* out) : out_(out) {}
    explicit RecordCodec(const std::string& in) : in_(&in) {}

    // The range is checked on reading only; writing stores the value as it is. A value written
    // outside its range is therefore dropped at the next read. Bytes go low first: 1075 is 0x0433
    // and is stored as 33 04, and -2 is stored as FE FF.
    void word(int16_t& v, int16_t low, int16_t high) {
        if (out_) {
            uint16_t u = (uint16_t)v;
            out_->push_back((char)(u & 0xff));
            out_->push_back((char)(u >> 8));
            return;
        }
        if (at_ + 2 <= in_->size()) {
            int16_t read = (int16_t)((uint8_t)(*in_)[at_] | ((uint8_t)(*in_)[at_ + 1] << 8));
            if (read >= low && read <= high) v = read;
        }
        // Moves on even when the value was refused or did not fit, so a bad field does not shift
        // the ones after it. Once a field runs past the end, every later one does too and is left
        // alone.
        at_ += 2;
    }
    // For values that form no continuous range. The word passes through a local copy, so a value
    // outside the list never reaches v. When writing, or when the image has ended, the copy equals
    // v and the loop changes nothing.
    void wordOf(int16_t& v, std::initializer_list<int16_t> allowed) {
        int16_t read = v;
        word(read, INT16_MIN, INT16_MAX);
        for (int16_t a : allowed)
            if (a == read) v = read;
    }
    void real(double& v, double low, double high) {
        if (out_) {
            uint64_t bits;
            memcpy(&bits, &v, 8);
            for (int i = 0; i < 8; i++) out_->push_back((char)((bits >> (8 * i)) & 0xff));
            return;
        }
        if (at_ + 8 <= in_->size()) {
            uint64_t bits = 0;
            for (int i = 0; i < 8; i++) bits |= (uint64_t)(uint8_t)(*in_)[at_ + i] << (8 * i);
            double read;
            memcpy(&read, &bits, 8);
            // NaN and infinity are refused along with values outside the limits, which are
            // themselves allowed.
            if (std::isfinite(read) && read >= low && read <= high) v = read;
        }
        at_ += 8;
    }
    void bytes(uint8_t* p, size_t n) {
        if (out_) {
            out_->append((const char*)p, n);
            return;
        }
        at_ += n;   // reserved: never read back into settings
    }

private:
    std::string* out_ = nullptr;
    const std::string* in_ = nullptr;
    size_t at_ = 0;
};

constexpr double realLimit = 1e10;

// The order of calls here is the file layout. Behind the 4 leading bytes the blocks start at 4
// grid, 36 tolerance, 92 rendering, 140 light, 252 view, 282 screen, 290 units, 300 solver and 320
// edit, ending at 334. Adding, removing or resizing a field moves everything behind it, so the
// version and the file size must change with it.
void codeBlocks(RecordCodec& c, PreferenceBlocks& b) {
    GridPreferences& g = b.grid;
    for (int16_t& colour : g.axisColour) c.word(colour, 1, 4);
    c.word(g.axisShown, 0, 1);
    c.word(g.axisShape, 0, 1);
    c.word(g.axisThickness, 1, 128);
    c.word(g.gridPitch, 1, 128);
    c.wordOf(g.markingInterval, {0, 5, 10, 12});
    c.word(g.gridPlane, 0, 2);
    c.bytes(g.reserved, sizeof g.reserved);
    c.real(g.gridScale, 1e-6, realLimit);

    TolerancePreferences& t = b.tolerance;
    c.word(t.inputRange, 1, 20);
    c.word(t.searchRange, 1, 20);
    c.word(t.intersectionIterations, 1, 20);
    c.word(t.dataTruncation, 0, 1);
    c.bytes(t.reserved, sizeof t.reserved);
    c.real(t.curveTolerance, 1e-6, realLimit);
    c.real(t.surfaceTolerance, 1e-6, realLimit);
    c.real(t.primitivePrecision, 1e-6, realLimit);
    c.real(t.gridPrecision, 1e-6, realLimit);
    c.real(t.modelSizeFactor, 1e-6, realLimit);

    RenderingPreferences& r = b.rendering;
    c.real(r.transparencyGradient, 0.1, 10);
    c.real(r.shininess, 1, 10);
    c.word(r.reflectionFormula, 0, 1);
    c.wordOf(r.contourColours, {16, 32, 64, 128, 256});
    c.word(r.shadingContrast, 0, 100);
    c.word(r.shadingBrightness, 0, 100);
    c.word(r.transparencyMinimum, 0, 100);
    c.word(r.transparencyMaximum, 0, 100);
    c.word(r.previewOption, 0, 2);
    c.word(r.shadeSmoothing, 0, 1);
    c.word(r.optimumContrast, 0, 1);
    c.word(r.drawingEngine, 0, 1);
    c.word(r.vertexInterpolation, 0, 1);
    c.word(r.shadingColour, 0, 2);
    c.word(r.gradientAngle, 0, 2);
    c.word(r.shadingOverlay, 0, 8);
    c.bytes(r.reserved, sizeof r.reserved);

    LightPreferences& l = b.light;
    for (double& spare : l.spare) c.real(spare, -realLimit, realLimit);
    for (int16_t& on : l.on) c.word(on, 0, 1);
    c.word(l.relativeToView, 0, 1);
    for (int16_t& level : l.intensity) c.word(level, 0, 100);
    c.bytes(l.reserved, sizeof l.reserved);
    for (auto& direction : l.direction)
        for (double& component : direction) c.real(component, -1, 1);

    ViewPreferences& v = b.view;
    for (int i = 0; i < 10; i++) c.word(v.words[i], 0, 1);
    c.word(v.words[10], 1, 8);
    c.word(v.words[11], 1, 2);
    for (int i = 12; i < 15; i++) c.word(v.words[i], 0, 1);

    // Screen, solver and edit settings are coded straight from and into their globals, not through
    // b, so reading an image changes them at once.
    ScreenPreferences& s = screenPreferences;
    c.word(s.windowResolution, 1, 6);
    c.word(s.rememberWindowSize, 0, 1);
    c.word(s.windowBackground, 0, 1);
    c.word(s.modelessDialogPosition, 0, 1);

    UnitsPreferences& u = b.units;
    // The upper limit depends on the running variant: a stored 3 is taken by the geotechnical one,
    // while any other keeps the value it had.
    c.word(u.unitsOn, 0, isGeotechnicalVariant() ? 4 : 1);
    c.word(u.forceUnit, 0, 8);
    c.word(u.lengthUnit, 0, 4);
    c.word(u.timeUnit, 0, 2);
    c.word(u.temperatureUnit, 0, 2);

    SolverPreferences& p = solverPreferences;
    c.word(p.frontalBufferCount, 1, 128);
    c.word(p.progressMessages, 0, 1);
    c.word(p.noticeOfCompletion, 0, 1);
    c.word(p.checkDiskSpace, 0, 1);
    c.word(p.smoothingMethod, 7, 12);
    c.word(p.materialAwareSmoothing, 0, 1);
    c.word(p.automaticNumbering, 0, 1);
    c.wordOf(p.startupSolverBrand, {3, 0, -2});
    c.word(p.constraintMethod, 1, 2);
    c.word(p.residualIterations, 1, 128);

    EditPreferences& e = editPreferences;
    // The order of this list is the file order of the seven words.
    for (int16_t* w : {&e.attributeEditing, &e.geometryEditing, &e.assignToFrames, &e.assignToSurfaces,
                       &e.assignToVolumes, &e.assignTopHierarchyOnly, &e.stagedInheritance})
        c.word(*w, 0, 1);
}

// The live grid is the preferences' grid: their defaults, then the stored block.
void applyGridBlock(const GridPreferences& g) {
    applyGridSettings(GridSettingsRecord{g.axisColour[0], g.axisColour[1], g.axisColour[2], g.axisShown, g.axisShape,
                                         g.axisThickness, g.gridPitch, g.markingInterval, g.gridPlane, g.gridScale});
}

}  // namespace

// The view block is the views' DisplayOptions: read into them, written from them.
void viewBlockIntoDisplayOptions(const ViewPreferences& v) {
    DisplayOptionsRecord& d = DisplayOptions;
    // These nine pointers must stand in the same order as the first nine entries of the array in
    // displayOptionsIntoViewBlock, or switches would trade places on each save and load.
    int16_t* kept[9] = {&d.hiddenRemovalKept,  &d.shadedImageKept, &d.translucentImageKept,
                        &d.contourImageKept,   &d.isoSurfaceImageKept, &d.surfacePlotImageKept,
                        &d.outlineImageKept,   &d.vectorImageKept, &d.depthCuedImageKept};
    for (int i = 0; i < 9; i++) *kept[i] = v.words[i];
    d.consistentMultiStepScale = v.words[9];
    d.fontSizeClass = v.words[10];
    d.highlightLineOption = v.words[11];
    d.highlightUnderCursor = v.words[12];
    d.objectTips = v.words[13];
    d.dialogItemTips = v.words[14];
}

void displayOptionsIntoViewBlock(ViewPreferences* v) {
    const DisplayOptionsRecord& d = DisplayOptions;
    const int16_t words[15] = {d.hiddenRemovalKept,    d.shadedImageKept,     d.translucentImageKept,
                               d.contourImageKept,     d.isoSurfaceImageKept, d.surfacePlotImageKept,
                               d.outlineImageKept,     d.vectorImageKept,     d.depthCuedImageKept,
                               d.consistentMultiStepScale, d.fontSizeClass,   d.highlightLineOption,
                               d.highlightUnderCursor, d.objectTips,          d.dialogItemTips};
    memcpy(v->words, words, sizeof words);
}

namespace {

// The live copies other subsystems read.
void applyLiveCopies() {
    const PreferenceBlocks& b = preferenceBlocks;
    toolState[wordPreviewOption] = b.rendering.previewOption;
    toolState[wordRenderKind] = b.rendering.shadingOverlay;
    const RenderingPreferences& r = b.rendering;
    // Only a changed engine turns "Use OpenGL" over: the switch keeps what was chosen since.
    if (r.drawingEngine != drawingEngine) {
        drawingEngine = r.drawingEngine;
        // Engine 0 means OpenGL on, engine 1 means off.
        openGlOn = drawingEngine == 0 ? 1 : 0;
    }
    shadingGray = r.shadingColour;
    // The interpolation the page shows is the one the pictures use from the start.
    interpolateBySurfaceNormal = r.vertexInterpolation;
    optimumContrast = (uint8_t)r.optimumContrast;
    transparencyRange[0] = r.transparencyMinimum;
    transparencyRange[1] = r.transparencyMaximum;
    transparencyExponent = r.transparencyGradient;
    smoothingAngleChoice = r.gradientAngle;
    smoothAcrossSurfaces = (uint8_t)(r.shadeSmoothing & 0xff);
    gridPrecision = b.tolerance.gridPrecision;
    // Of the tolerance block only the grid precision and the search range are copied here; the
    // latter becomes the pick tolerance, 5 by default.
    pickState.pickTolerance = preferredPickTolerance();
    applyGridBlock(b.grid);
    preferredUnitSystem = UnitSystem{b.units.unitsOn, b.units.forceUnit, b.units.lengthUnit, b.units.timeUnit,
                                     b.units.temperatureUnit};
    LightSourceTableRecord& kept = preferenceLightSettings;
    for (int i = 0; i < 3; i++) {
        kept.on[i] = b.light.on[i];
        kept.intensity[i] = b.light.intensity[i];
        // Copies only as many components as the model has coordinates, at most three. With two
        // coordinates the third component in the live table stays as it was.
        for (int k = 0; k < analysisSetup.CoordinateCount && k < 3; k++) kept.direction[i][k] = b.light.direction[i][k];
    }
    kept.relativeToView = b.light.relativeToView;
    applyPreferenceLightSettings();
    lightReflectionFormula = b.rendering.reflectionFormula;
    lightShininess = b.rendering.shininess;
    // Results opened before any run are read in the axes of the preferred method: a
    // penalty run stores its skewed nodes in global axes, a condensed one in the support's.
    nodalConstraintMethod = solverPreferences.constraintMethod == constraintPenalty ? constraintPenalty
                                                                                   : constraintStaticCondensation;
}

}  // namespace

int16_t preferredPickTolerance() { return preferenceBlocks.tolerance.searchRange; }

void setDefaultPreferenceBlocks() {
    PreferenceBlocks& b = preferenceBlocks;
    // Clears everything first, so the reserved bytes are zero and go into the file as zeros.
    b = PreferenceBlocks{};
    bool prePost = isPreAndPostProcessingVariant();
    // Each default has to lie within the limits in codeBlocks, or it would be refused when read
    // back. The axis colours 2, 4, 1 make X red, Y green and Z blue.
    b.grid = GridPreferences{{2, 4, 1}, 1, (int16_t)(prePost ? 1 : 0), 10, 16, 10, 0, {}, 1.0};
    // The last value, 1e-6, sits exactly on its lower limit; it survives the round trip because
    // the limit is inclusive and the bits are stored unchanged.
    b.tolerance = TolerancePreferences{4, 5, 7, 0, {}, 0.001, 0.01, 0.0001, 0.05, 1e-6};
    b.rendering = RenderingPreferences{2.0, 3.0, 1, 64, 60, 100, 60, 90, 0, 1, 0, 0, 1, 1, 0, 5, {}};
    b.light = LightPreferences{{0, 0, 0}, {1, 1, 0}, 0, {10, 5, 5}, {},
                               {{0.4, 0.5, 0.5099}, {-0.5, 0.1, 0.8653}, {0.6, -0.4, 0.4472}}};
    b.view = ViewPreferences{{1, 1, 1, 1, 1, 1, 1, 1, 1, (int16_t)(prePost ? 0 : 1), 1, 2, 1, 1, 1}};
    b.units = UnitsPreferences{0, 1, 0, 0, 0};
    // Needed because collectPreferenceRecord refills the view block from DisplayOptions; without
    // this step the new defaults would be overwritten by the old options at the next save.
    viewBlockIntoDisplayOptions(b.view);
    setDefaultScreenPreferences();
    setDefaultSolverPreferences();
    editPreferences = EditPreferences{0, 1, 1, 0, 0, 1, 0};
}

// DisplayOptions is the master for the view words: a change made only in preferenceBlocks.view is
// lost here unless viewBlockIntoDisplayOptions has carried it over first.
std::string collectPreferenceRecord() {
    std::string image;
    RecordCodec c(&image);
    int16_t version = preferenceFileVersion, second = 1;
    displayOptionsIntoViewBlock(&preferenceBlocks.view);
    c.word(version, 0, 0);
    c.word(second, 0, 0);
    codeBlocks(c, preferenceBlocks);
    return image;
}

bool applyPreferenceRecord(const std::string& image) {
    // The length test comes first, so an empty or one-byte image is refused before its bytes are
    // looked at.
    if (image.size() < 2 || (int16_t)((uint8_t)image[0] | ((uint8_t)image[1] << 8)) != preferenceFileVersion)
        return false;
    RecordCodec c(image);
    int16_t version = 0, second = 0;
    // Both words are read into locals just to move the codec past the first 4 bytes; the second
    // one is not checked.
    c.word(version, INT16_MIN, INT16_MAX);
    c.word(second, INT16_MIN, INT16_MAX);
    codeBlocks(c, preferenceBlocks);
    viewBlockIntoDisplayOptions(preferenceBlocks.view);
    // Brings the separate count in line with the block just read. The other live copies are left
    // to the caller.
    residualIterationCount = solverPreferences.residualIterations;
    return true;
}

// Sets the grid and the render kind live straight away; the remaining live copies wait for
// readPreferenceFile.
void initPreferenceDefaults() {
    setDefaultPreferenceBlocks();
    applyGridBlock(preferenceBlocks.grid);
    windowSizeChoice = 0;
    keepLastFrameSize = 0;
    lastFrameWidth = 0;
    lastFrameHeight = 0;
    toolState[wordRenderKind] = preferenceBlocks.rendering.shadingOverlay;
}

namespace {

bool writeImage(FILE* file, const std::string& image) {
    // The result is held back so that fclose runs even after a short write. Closing counts too,
    // since buffered bytes may fail only then.
    bool written = fwrite(image.data(), 1, image.size(), file) == image.size();
    return fclose(file) == 0 && written;
}

}  // namespace

// Returns false only when a new file cannot be created or written whole, and then the live copies
// are not made. An image of another version still returns true: the blocks stay as they were and
// are copied.
bool readPreferenceFile() {
    const std::string path = settingsFilePath("QDVL.prf");
    FILE* file = fopen(path.c_str(), "r+b");
    if (file) {
        std::string image(preferenceFileSize, '\0');
        // Cuts the buffer to the bytes really read. Left at full length, a short file would seem
        // to hold zeros, and a zero passes many ranges, such as 0 to 1, and would replace a
        // default of 1.
        image.resize(fread(image.data(), 1, preferenceFileSize, file));
        fclose(file);
        applyPreferenceRecord(image);
    } else {
        file = fopen(path.c_str(), "wb");
        if (!file) return false;
        // With no file to open, the current blocks, normally the defaults, become the new one.
        if (!writeImage(file, collectPreferenceRecord())) return false;
    }
    applyLiveCopies();
    return true;
}

bool savePreferences() {
    // This mode opens an existing file without creating or emptying it. The image overwrites it
    // from the start; bytes beyond 334 would stay, but reading stops there. The live copies are
    // not refreshed by a save.
    FILE* file = fopen(settingsFilePath("QDVL.prf").c_str(), "r+b");
    if (!file) {
        showNotice("Fail to create preference file!");
        return false;
    }
    if (!writeImage(file, collectPreferenceRecord())) {
        showNotice("Fail to create preference file!");
        return false;
    }
    return true;
}
