// The running-command codes: what toolState's words wordCurrentCommand and
// wordLastCommand hold. Negated menu command numbers for modeless panels and tool
// modes, positive codes for display windows. The numbers are the design's: never
// renumber them.
#pragma once

#include <cstdint>

constexpr int16_t commandNone = 0;

// File and project commands.
constexpr int16_t commandNewModel = -101, commandOpenModel = -102, commandAppendSolvedData = -104;
constexpr int16_t commandSaveModel = -105, commandSaveModelAs = -106, commandExportModel = -107;
constexpr int16_t commandProjectSetup = -109, commandCloseModel = -114, commandQuit = -115;
constexpr int16_t commandReloadView = -167, commandLoadViewFile = -168, commandSaveViewFile = -169;

// Geometry commands.
constexpr int16_t divisionCommand = -121;          // the curve division window
constexpr int16_t constructPlaneCommand = -181;    // the "Construct Plane" panel
constexpr int16_t planeDeletedAction = -182;       // last command: a working plane was deleted
constexpr int16_t commandDeleteObjects = -203;     // Edit > Clear on what a selection tool picked
constexpr int16_t commandCopyObjects = -204;       // Edit > Copy
constexpr int16_t commandPasteObjects = -205;      // Edit > Paste
constexpr int16_t commandLinkMerge = -207;         // Edit > "Link / Merge"
constexpr int16_t commandAbsorbNodes = -208;       // Edit > "Absorb Nodes": no Undo
constexpr int16_t commandIntersect = -210, commandFillet = -211, commandEdgeToCurve = -216;
constexpr int16_t commandProject = -212;           // Edit > Project and its window
constexpr int16_t commandAxisConversion = -219;      // Edit > "Convert Coordinate" > "Axis"

// Mesh commands: the panels of the generators and the mesh editing windows.
constexpr int16_t commandMeshOperation = -217, commandMeshCarving = -218, commandMeshReshaping = -220;
constexpr int16_t meshTwoEdgeSurface = -221, meshFourEdgeSurface = -222, meshThreeEdgeSurface = -223,
                  meshExtrudedSurface = -224, meshRevolvedSurface = -225, meshTranslatedSurface = -226,
                  meshBoxEdges = -228, meshExtrudedVolume = -229, meshRevolvedVolume = -230,
                  meshTranslatedVolume = -231, meshAutoSurface = -232, meshAutoVolume = -233,
                  meshTwistedSurface = -234, meshTwistedVolume = -235, meshPrismEdges = -243,
                  meshTetraEdges = -244, meshAutoPrimitive = -245, meshSurfaceAndEdges = -247,
                  meshAutoTerrain = -250;
constexpr int16_t meshDuplicateMove = -236, meshDuplicateRevolve = -237, meshDuplicateMoveNormal = -238,
                  meshDuplicateMirror = -241;
constexpr int16_t meshExtrudedToCurve = -239, meshExtrudedToMesh = -240, meshExtrudedToPrimitive = -242,
                  meshExtrudedToPlane = -2401;
constexpr int16_t commandMeshDeformation = -2171;
constexpr int16_t commandMeshRefinement = -248;  // the "Mesh Refinement" commands
constexpr int16_t commandCrackTip = -249;        // last command: Undo and Redo toggle the quarter points

// Attribute windows.
constexpr int16_t commandBoundaryWindow = -251;
constexpr int16_t commandPropertySetWindow = -252;
constexpr int16_t commandLoadWindow = -253;
constexpr int16_t commandFieldBoundaryWindow = -254, commandFieldInitialWindow = -255;
constexpr int16_t commandLocalAxisWindow = -256, commandMemberJointWindow = -257, commandDynamicMotionWindow = -258;
constexpr int16_t commandStageWindow = -259, commandLoadCombinationWindow = -260;
constexpr int16_t multiLoadViewCommand = -271, commandWaterTableWindow = -272, commandRainfallMode = -273;
constexpr int16_t commandPropertyLayerWindow = -274;

// Teaching views.
constexpr int16_t commandSystemEquationsView = -285, eigenCommand = -286, commandElementStiffnessView = -287;
constexpr int16_t shapeCommand = -288, recoveryCommand = -289;
constexpr int16_t commandAdaptiveProcessWindow = -290;

// View and result commands.
constexpr int16_t afterFullRender = -144;          // last command: the view was rendered in full
constexpr int16_t cameraViewCommand = -305;
constexpr int16_t contourDisplayCommand = -311;
constexpr int16_t isoSurfaceCommand = -315, surfacePlotCommand = -316;
constexpr int16_t dischargeCommand = -318, flowPathCommand = -319, commandSafetyFactorMode = -320;
constexpr int16_t commandFlowPathWindow = -321, commandMohrCircleWindow = -322, commandYieldSurfaceWindow = -323;
constexpr int16_t diagramScaleCommand = -327, frameSectionCommand = -329, deformedScaleCommand = -330;
constexpr int16_t commandFrameAnimationPanel = -333;
constexpr int16_t commandInfluenceLinePanel = -340, bucklingPanelCommand = -341, commandFrameDiagramWindow = -342;
constexpr int16_t commandTravelingLoadPanel = -351, commandTravelingLoadDiagram = -352;
constexpr int16_t lightSourceCommand = 145;
constexpr int16_t sectionDiagramCommand = 314;
// The plot along a reference curve shows its pierce-line ratios in the coordinate bar.
constexpr int16_t pierceLineCommand = 317;
// The info windows 501 to 507 close through one routine; 511 is "Diagram Info".
constexpr int16_t nodeInfoCommand = 501, curveInfoCommand = 502, surfaceInfoCommand = 503, volumeInfoCommand = 504,
                  elementInfoCommand = 505, primitiveInfoCommand = 506, dataInfoCommand = 507;
constexpr int16_t commandNodalReactionWindow = 509, commandNodalValueWindow = 510, commandOtherInfoWindow = 511;
constexpr int16_t commandDynamicResponseWindow = 610, modeShapeCommand = 615;
constexpr int16_t dynamicStepViewCommand = 620, multiStepViewCommand = 621;
// Display commands 191 and 192 end with nothing to close.
constexpr int16_t firstPlainDisplayCommand = 191, lastPlainDisplayCommand = 192;
// The command word while the view turns in the view, and while a pan redraws.
constexpr int16_t rotateCommandWord = 998, panCommandWord = 999;

// The greenhouse edition.
constexpr int16_t commandPerformanceCurveWindow = -360;
constexpr int16_t worksheetCommandCode = -361;     // the design worksheet's region choice
constexpr int16_t commandSunshineAnalysis = -362, commandClampStatusWindow = -363;

// The result displays and info windows beside which the object and stage lists stay open.
constexpr bool isResultDisplayBesideLists(int16_t code) {
    return code == sectionDiagramCommand || code == pierceLineCommand ||
           (code >= nodeInfoCommand && code <= dataInfoCommand) ||
           (code >= commandNodalReactionWindow && code <= commandOtherInfoWindow) ||
           code == commandDynamicResponseWindow || code == modeShapeCommand || code == frameSectionCommand ||
           code == surfacePlotCommand || code == isoSurfaceCommand || code == contourDisplayCommand;
}
