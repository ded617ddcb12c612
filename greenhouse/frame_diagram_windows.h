// The greenhouse frame-diagram and performance-curve windows.
#pragma once

#include <cstdint>
#include <vector>

#include "graphics/views/plot_probe_tip.h"
#include "platform/drawing_targets.h"
#include "platform/window_system.h"
#include "results/member_diagrams.h"

struct Node;

extern WindowRef performanceCurveWindow;   // null while closed; content starts 110 pixels down

// The "Frame Diagram" window: the members and their force diagrams in a view of its own,
// turned, moved and scaled there without touching the main view.
enum FrameDiagramDrag : int16_t { frameDragNone = 0, frameDragRotate = 1, frameDragPan = 2 };
struct FrameDiagramState {
    WindowRef window;               // null while closed; content starts 110 pixels down
    PixelRect contentRect;
    OffscreenImage image;
    uint8_t areaFilled, selectedMembersOnly, extendSelection;
    int16_t unselectedStyle;        // 0 hide, 1 solid lines, 2 dimmed lines
    uint8_t rotateMode;             // a left drag turns; else it pans
    double modelScale;
    int16_t modelTrackPos, diagramTrackPos;   // last positions acted upon, -1000 at start
    int16_t savedTool;
    double orientation[3][3];
    double modelCentre[3];
    double screenCentre[2];
    double baseScale;
    uint8_t drawingPass;
    // The display switches the window overrides while open.
    DiagramDisplayOptions savedOptions;
    uint8_t savedToolTips;
    int16_t dragKind;               // the drag in progress

    PixelPoint dragStart;
    double dragOrientation[3][3];
    double dragCentre[2];
    // The member nodes' coordinates before a deformed pass moved them.
    std::vector<Node*> markedNodes;
    std::vector<double> keptCoordinates;
    // The probe tip of the member under the pointer, shown while "Data probe" is on.
    PlotProbeTip probeTip;
    int32_t probeMember;            // its line element number, -1 none
    // The program's plain number steps of the current pick kind: -1 the previous object,
    // 1 the next, 0 the first (its number becoming the current one); set at start-up.
    void (*stepObjectNumber)(int16_t how);
    // The tool bars: rotate, pan, main view and reset; previous and next member.
    WindowRef toolBars[2];
};
extern FrameDiagramState frameDiagram;
constexpr uint16_t frameDiagramDialog = 322;

// Control numbers of the window.
enum : int16_t {
    fdDiagramScaleTrack = 1, fdModelScaleTrack = 3, fdRotateButton = 5, fdPanButton = 6, fdMainViewButton = 7,
    fdResetButton = 8, fdPreviousButton = 9, fdNextButton = 10, fdLineDrawing = 11, fdAreaFilled = 12,
    fdSelectedOnly = 13, fdExtendSelection = 14, fdUnselectedGroup = 15, fdSolidLines = 16, fdDimmedLines = 17,
    fdHide = 18, fdMouseHint = 19, fdDataProbe = 24
};

// Opens the window beside the main view, or raises it when open.
void createFrameDiagramWindow();
void closeFrameDiagramWindow();
void handleFrameDiagramCommand(int16_t control);
// Tool buttons 5 to 10: shown down (and enabled) or up; greyed (mode 1) or enabled (mode 2),
// and then up.
void setFrameToolbarButtonDown(int16_t id, bool down);
void setFrameToolbarButtonEnabled(int16_t id, int16_t mode);
// Draws the members and diagrams into the window; nothing while it is closed. A deformed
// shape shown in the main view is drawn deformed, the nodes put back afterwards.
void redrawFrameDiagramWindow();
// The member nodes moved by the deformed shape's factor (on), or put back (off).
void applyFrameDiagramDeformation(bool on);
// The pointer over the window at a client point: the member within 5 pixels in the
// window's view tips its number, the distance along it and the value of the diagram
// shown last there; elsewhere, or with "Data probe" off, the tip goes.
void trackFrameDiagramHover(int32_t x, int32_t y);
void hideFrameDiagramProbeTip();
// The previous (-1) or next (1) member: the plain number step, or with "Extend selection"
// the curve before or after the selected run, cyclically.
void stepFrameDiagramMember(int16_t direction);
// With "Extend selection": something selected, grown to whole members.
void keepFrameDiagramSelection();
void resetFrameDiagramOrientation();
void copyMainViewOrientationToFrameDiagram();
// The trackbar's factor 2^((p - 6000) / 2000) and the position that shows a factor.
double trackbarFactor(int32_t position);
int32_t trackbarPositionOf(double factor);
