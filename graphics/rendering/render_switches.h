// The switches that decide how the views are drawn: the display mode, the user's
// OpenGL switch and the open OpenGL frame, the render style and the Render menu's
// switches, the display flags, and the "View" preferences (DisplayOptions).
#pragma once

#include <cstdint>

// What the graphic window shows now.
constexpr int16_t displayWireframe = 1, displayShaded = 2, displayTranslucent = 3, displayContours = 4,
    displayHiddenLines = 6, displayIsoSurfaces = 7, displaySurfacePlot = 8, displayVectors = 10,
    displayOutline = 11, displayBrokenMesh = 12, displayPhreaticSurface = 13, displayFlowPath = 14,
    displayFlowDischarge = 15, displayShadedWithLines = 16, displayHiddenWithBack = 17, displayDeformedShape = 19;
extern int16_t DisplayMode;

// The rendering chosen in the Render menu; a redraw of the model (kind 0) draws by it.
constexpr int16_t styleWireframe = 0, styleHiddenRemoved = 1, styleShaded = 2, styleTranslucent = 3,
    styleOutline = 4, styleBrokenMesh = 5, styleShadedWithLines = 6, styleIsoSurfaces = 7, styleParticles = 9,
    styleSeepageItems = 13, styleHiddenWithBack = 17;
extern int16_t renderStyle;

extern uint8_t glAvailable;          // the view window makes an OpenGL context; 1, never changed
extern uint8_t openGlOn;             // "Use OpenGL": views are drawn through OpenGL; 1 at start
extern int16_t drawingEngine;        // the preferences' engine: 0 OpenGL, 1 the window system's drawing
extern uint8_t glContextReady;       // the view window has made its context
extern uint8_t openGlViewFlag;       // an OpenGL frame is open; the GDI image copies then do nothing
extern uint8_t diagramOpenGlOn;      // "Apply OpenGL(Diagram)": the member diagrams and solids go through OpenGL; 1 at start

// Render menu switches.
extern uint8_t translucentOn;        // the shaded image is drawn translucent
// The software translucency: percent seen edge-on and face-on, and the exponent between.
extern int16_t transparencyRange[2];
extern double transparencyExponent;
extern uint8_t depthCuedOn;          // "Depth Cued"
extern uint8_t stereoOn;             // "Stereo"
extern uint8_t shadowShown;          // "Shadow"
extern uint8_t shadowOutdated;
extern uint8_t backgroundTitleShown;        // the logo in the model display modes 1, 6, 11 and 17
extern uint8_t resultBackgroundTitleShown;  // the same for the other modes
extern uint8_t memberSectionContourShown;
extern int16_t embeddedBarRendering;        // 0 not shown, 1 chained, 2 single, 3 double line, 4 shading
extern uint8_t groundPlaneShown;

// Drawing switches read by the model passes.
extern uint8_t colorByPropertySet;   // elements and surfaces in the colours of their property sets
extern uint8_t overlayPassActive;    // a second image is drawn over the first
extern uint8_t layerFilterOn;        // object layers are filtered
extern uint8_t gridColorsOnce, gridColorsSet;
extern uint8_t volumeMeshPreviewOn;  // the volume-meshing preview owns the window
// Which objects a result display covers: 0 all, 1 selected, 2 clipping plane, 3 cross planes, 4 parallel planes.
extern int16_t displayedObjectScope;

// The display flags, addressed by item number.
constexpr int displayFlagCount = 48;
extern uint8_t DisplayFlags[displayFlagCount];
enum DisplayFlagItem : int {
    flagCrossPlaneShown = 0,   // items 0 to 2: the cross plane normal to x, y, z is shown
    flagContourDrawn = 9,
    flagShutInvisibleNodes = 24,
    flagSnapshotAfterRender = 25,
    flagNumbersShown = 27,
    flagCurrentSetOnlyShown = 35,
    flagPlanesByCoordinates = 36,
    flagSavedContourAlgorithm = 37,
    flagZoomDragActive = 38,
    flagFrameMembersShaded = 39,
    flagThickShellsShown = 40,
    flagInstantUpdate = 41,
    flagFastRedraw = 42,
    flagSkipInvisibleSurfaces = 43,
    flagSkipCompatibilityCheck = 44,
    flagPaletteSetDuringZoom = 46
};

// The "View" preferences: which pictures are kept after a view change, and the highlight.
struct DisplayOptionsRecord {
    int16_t hiddenRemovalKept, shadedImageKept, translucentImageKept, contourImageKept, isoSurfaceImageKept,
        surfacePlotImageKept, outlineImageKept, vectorImageKept, depthCuedImageKept;
    int16_t consistentMultiStepScale;
    int16_t fontSizeClass;
    int16_t highlightLineOption;     // 1 thin highlight lines, any other value wide
    int16_t highlightUnderCursor, objectTips, dialogItemTips;
};
extern DisplayOptionsRecord DisplayOptions;
// The keep switch of an item of the redraw tables: 0 hidden lines ... 8 depth cued.
bool isDisplayOptionOn(int item);

// True when OpenGL is the user's choice and the display mode is one it draws.
bool isOpenGlRenderedMode();
