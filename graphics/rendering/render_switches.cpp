// The switches of the views and their start values.
#include "graphics/rendering/render_switches.h"

int16_t DisplayMode = displayWireframe;
int16_t renderStyle = styleWireframe;

uint8_t glAvailable = 1;
uint8_t openGlOn = 1;
uint8_t diagramOpenGlOn = 1;
int16_t drawingEngine = 0;
uint8_t glContextReady = 0;
uint8_t openGlViewFlag = 0;

uint8_t translucentOn = 0;
int16_t transparencyRange[2] = {60, 90};
double transparencyExponent = 2.0;
uint8_t depthCuedOn = 0;
uint8_t stereoOn = 0;
uint8_t shadowShown = 0;
uint8_t shadowOutdated = 0;
uint8_t backgroundTitleShown = 0;
uint8_t resultBackgroundTitleShown = 0;
uint8_t memberSectionContourShown = 0;
int16_t embeddedBarRendering = 1;
uint8_t groundPlaneShown = 0;

uint8_t colorByPropertySet = 0;
uint8_t overlayPassActive = 0;
uint8_t layerFilterOn = 0;
uint8_t gridColorsOnce = 0, gridColorsSet = 0;
uint8_t volumeMeshPreviewOn = 0;
int16_t displayedObjectScope = 0;

namespace {

// The constructor turns on four flags during program start; the other 44 stay 0 from the array's
// own zero fill.
struct FlagDefaults {
    FlagDefaults() {
        DisplayFlags[flagSnapshotAfterRender] = 1;
        DisplayFlags[flagPlanesByCoordinates] = 1;
        DisplayFlags[flagInstantUpdate] = 1;
        DisplayFlags[flagSkipInvisibleSurfaces] = 1;
    }
};

}  // namespace

uint8_t DisplayFlags[displayFlagCount] = {};
// The array's zero fill is static initialisation, finished before this constructor runs, so it
// cannot wipe the four ones.
static FlagDefaults flagDefaults;

// Filled by position, so the values must follow the member order of the record: the twelfth,
// highlightLineOption, is 2 and gives wide highlight lines.
DisplayOptionsRecord DisplayOptions = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 2, 1, 1, 1};

bool isDisplayOptionOn(int item) {
    // The order here is the item numbering, so item 3 reads contourImageKept. An item below 0 or
    // above 8 counts as off.
    const int16_t kept[9] = {DisplayOptions.hiddenRemovalKept,    DisplayOptions.shadedImageKept,
                             DisplayOptions.translucentImageKept, DisplayOptions.contourImageKept,
                             DisplayOptions.isoSurfaceImageKept,  DisplayOptions.surfacePlotImageKept,
                             DisplayOptions.outlineImageKept,     DisplayOptions.vectorImageKept,
                             DisplayOptions.depthCuedImageKept};
    return item >= 0 && item < 9 && kept[item] != 0;
}

// Both conditions must hold: with openGlOn set, mode 4 (contours) gives true, while mode 1
// (wireframe) and mode 10 (vectors) give false.
bool isOpenGlRenderedMode() {
    if (!openGlOn) return false;
    switch (DisplayMode) {
    case displayShaded: case displayTranslucent: case displayContours: case displayHiddenLines:
    case displayOutline: case displayShadedWithLines: case displayHiddenWithBack:
        return true;
    default:
        return false;
    }
}
