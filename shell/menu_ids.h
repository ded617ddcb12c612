// Menu ids: the numbers of the menu records of the catalogue, by which the dispatcher
// and the menu-state code find a menu and its handler. They are the catalogue's own
// numbers: never renumber them.
#pragma once

#include <cstdint>

// No menu: the id of the record that ends the table, of an item that opens no submenu, and
// of a dispatch that only refreshes.
constexpr int16_t menuNone = 0;

// Menu-bar menus of the standard variants.
constexpr int16_t menuFile = 401;
constexpr int16_t menuEdit = 402;
constexpr int16_t menuView = 404;
constexpr int16_t menuGraphic = 405;
constexpr int16_t menuDivide = 502;
constexpr int16_t menuMesh = 503;
constexpr int16_t menuAssign = 504;
// Takes the place of menuAssign in the flow variant. Both ids share the slot menuHandles.assign,
// so getMenuById gives the bound menu for either.
constexpr int16_t menuFlowAssign = 505;
constexpr int16_t menuSolve = 800;
// Stands in the bar in place of menuSolve in the geotechnical variant; installSolveMenuForVariant
// swaps the two.
constexpr int16_t menuGeotechnicalSolve = 899;
// The result menu a standard bar starts with, and the initial value of currentPostMenuId, before
// which the Solve menu is inserted.
constexpr int16_t menuPostprocessing = 610;
constexpr int16_t menuSolidShellPostprocessing = 611;
constexpr int16_t menuSeepagePostprocessing = 612;
// The seven ids 613 to 619 must stay consecutive and in this order: buildStandardMenuBar finds
// diagram[i] under menuTrussDiagram + i, and getMenuById subtracts again, so 615 is slot 2.
constexpr int16_t menuTrussDiagram = 613;
constexpr int16_t menuFrameDiagram = 614;
constexpr int16_t menuSpaceFrameDiagram = 615;
constexpr int16_t menuBondedTrussDiagram = 616;
constexpr int16_t menuBondedFrameDiagram = 617;
constexpr int16_t menuBondedSpaceFrameDiagram = 618;
constexpr int16_t menuShellDiagram = 619;
constexpr int16_t menuHelp = 920;
// Bound to the help slot instead of menuHelp in the distributor variant.
constexpr int16_t menuDistributorHelp = 926;

// Menu-bar menus of the greenhouse variant and their Korean twins.
constexpr int16_t menuGreenhouseFile = 906;
// The distance between twins varies: 10 here, 1 for 929 and 930, 1000 for 1135 and 2135. The pairs
// are therefore listed in greenhouseMenuTwins and not computed.
constexpr int16_t menuGreenhouseFileKorean = 916;
constexpr int16_t menuGreenhouseView = 907;
constexpr int16_t menuGreenhouseViewKorean = 917;
constexpr int16_t menuGreenhouseGraphic = 929;
constexpr int16_t menuGreenhouseGraphicKorean = 930;
constexpr int16_t menuGreenhouseSolve = 908;
constexpr int16_t menuGreenhouseSolveKorean = 918;
// Uses diagram slot 2, the one menuSpaceFrameDiagram has in the standard variants.
constexpr int16_t menuGreenhouseDiagram = 909;
constexpr int16_t menuGreenhouseDiagramKorean = 919;
// Held in menuHandles.currentPost, not in one of the three post slots of the standard bar.
constexpr int16_t menuGreenhouse3dData = 620;
constexpr int16_t menuGreenhouse3dDataKorean = 621;
constexpr int16_t menuGreenhouseHelp = 927;
constexpr int16_t menuGreenhouseHelpKorean = 928;

// Menus of teaching and result windows.
constexpr int16_t menuInterpolation = 750;
constexpr int16_t menuRecovery = 752;
// Its number lies among the tool-palette popups, between 519 and 521, so a new popup can't take
// 520.
constexpr int16_t menuElementSelect = 520;
constexpr int16_t menuModelMode = 622;

// Tool-palette popups.
constexpr int16_t menuLineConstraint = 511;
constexpr int16_t menuCircleMode = 512;
constexpr int16_t menuEllipseMode = 515;
constexpr int16_t menuCurveKind = 516;
constexpr int16_t menuSurfaceKind = 517;
constexpr int16_t menuSphereMode = 518;
constexpr int16_t menuCurveReshape = 519;
constexpr int16_t menuPrimitiveReshape = 521;
constexpr int16_t menuSurfacePick = 522;
// Found through getBoundSubmenu; getMenuById returns null for it, though it does answer for the
// greenhouse clipping menu 1141.
constexpr int16_t menuClipping = 631;
constexpr int16_t menuCrossPlane = 632;
constexpr int16_t menuCurvePlot = 633;
constexpr int16_t menuParallelPlane = 634;

// Submenus of the standard variants.
constexpr int16_t menuRecentFiles = 209;
// A submenu id is known to getBoundSubmenu when it stands in standardSubmenuIds, as this one does.
// Defining an id here is not enough.
constexpr int16_t menuImport = 194;
constexpr int16_t menuAutoMeshOver = 198;
constexpr int16_t menuSaveAsText = 196;
constexpr int16_t menuExtrudeTo = 199;
constexpr int16_t menuBubble = 170;
constexpr int16_t menuCaptureImage = 131;
constexpr int16_t menuSolidShellCaptureImage = 141;
constexpr int16_t menuSeepageCaptureImage = 1411;
constexpr int16_t menuCheckConnectivity = 149;
constexpr int16_t menuSpareCheckConnectivity = 896;
constexpr int16_t menuGeotechnicalCheckConnectivity = 898;
constexpr int16_t menuFemSimulation = 132;
constexpr int16_t menuRecoveryMethod1 = 163;
constexpr int16_t menuRecoveryMethod2 = 164;
constexpr int16_t menuDisplayedRecoveryMethod = 165;
constexpr int16_t menuElementOrientation = 152;
constexpr int16_t menuSwitchSession = 166;
constexpr int16_t menuResponseSpectrum = 181;
constexpr int16_t menuSolidShellResponseSpectrum = 182;
constexpr int16_t menuSlopeStability = 172;
constexpr int16_t menuSolidShellSlopeStability = 173;
constexpr int16_t menuRecoveryComponent = 171;
constexpr int16_t menuLightSource = 179;
constexpr int16_t menuGetPlane = 133;
constexpr int16_t menuStageSelection = 144;
constexpr int16_t menuIncrementSelection = 145;
constexpr int16_t menuAdaptiveCycleSelection = 146;
constexpr int16_t menuModeSelection = 148;
constexpr int16_t menuNodalValues = 142;
constexpr int16_t menuSolidShellNodalValues = 143;
constexpr int16_t menuHideObjects = 134;
constexpr int16_t menuShowAssignment = 192;
constexpr int16_t menuCurveDisplay = 193;
// Shares the slot menuHandles.customViewSet with greenhouse ids 1135 and 2135.
constexpr int16_t menuSetCustomView = 135;
constexpr int16_t menuGetCustomView = 136;
constexpr int16_t menuDuplicate = 137;
constexpr int16_t menuPresetView = 138;
// Cut from four entries to two in the geotechnical variant, so its item positions differ there.
constexpr int16_t menuMeshRefinement = 129;
constexpr int16_t menuSpecialTreatment = 140;
constexpr int16_t menuContourKind = 139;
constexpr int16_t menuVectorKind = 160;
constexpr int16_t menuSeepageResult = 150;
constexpr int16_t menuDeformedShape = 153;
constexpr int16_t menuSolidShellDeformedShape = 154;
// The ids 201 to 207 run in the same order as the diagram menus 613 to 619, 412 below them: 615
// goes with 203.
constexpr int16_t menuTrussDiagramReverse = 201;
constexpr int16_t menuFrameDiagramReverse = 202;
constexpr int16_t menuSpaceFrameDiagramReverse = 203;
constexpr int16_t menuBondedTrussDiagramReverse = 204;
constexpr int16_t menuBondedFrameDiagramReverse = 205;
constexpr int16_t menuBondedSpaceFrameDiagramReverse = 206;
constexpr int16_t menuShellDiagramReverse = 207;
constexpr int16_t menuConvertCoordinate = 208;
// These ids don't run parallel to the diagram menus: 167 to 169, then 176 to 178, with the shell
// at 175. No offset leads from a diagram id to its text format.
constexpr int16_t menuTrussDiagramTextFormat = 167;
constexpr int16_t menuFrameDiagramTextFormat = 168;
constexpr int16_t menuSpaceFrameDiagramTextFormat = 169;
constexpr int16_t menuBondedTrussDiagramTextFormat = 176;
constexpr int16_t menuBondedFrameDiagramTextFormat = 177;
constexpr int16_t menuBondedSpaceFrameDiagramTextFormat = 178;
constexpr int16_t menuShellDiagramTextFormat = 175;

// Submenus of the greenhouse variant and their Korean twins.
constexpr int16_t menuGreenhouseRecentFiles = 213;
constexpr int16_t menuGreenhouseExcel = 214;
constexpr int16_t menuGreenhouseExcelKorean = 215;
constexpr int16_t menuGreenhouseHide = 941;
constexpr int16_t menuGreenhouseHideKorean = 942;
// 1000 more than the standard id 135, and 2000 more for the Korean twin. The likeness is no rule:
// 1139 is the attribute display, while 139 is the contour kind.
constexpr int16_t menuGreenhouseSetCustomView = 1135;
constexpr int16_t menuGreenhouseSetCustomViewKorean = 2135;
constexpr int16_t menuGreenhouseGetCustomView = 1136;
constexpr int16_t menuGreenhouseGetCustomViewKorean = 2136;
constexpr int16_t menuGreenhousePresetView = 1138;
constexpr int16_t menuGreenhousePresetViewKorean = 2138;
constexpr int16_t menuGreenhouseAttributeDisplay = 1139;
constexpr int16_t menuGreenhouseAttributeDisplayKorean = 2139;
constexpr int16_t menuGreenhouseClipping = 1141;
constexpr int16_t menuGreenhouseClippingKorean = 2141;
constexpr int16_t menuGreenhouseFrameModel = 1142;
constexpr int16_t menuGreenhouseFrameModelKorean = 2142;
constexpr int16_t menuGreenhouseGroundModel = 1143;
constexpr int16_t menuGreenhouseGroundModelKorean = 2143;
constexpr int16_t menuGreenhouseNumberDisplay = 1144;
constexpr int16_t menuGreenhouseNumberDisplayKorean = 2144;
constexpr int16_t menuGreenhouseDynamicResponse = 1145;
constexpr int16_t menuGreenhouseDynamicResponseKorean = 2145;
constexpr int16_t menuGreenhouseDeformedShape = 1140;
constexpr int16_t menuGreenhouseDeformedShapeKorean = 2140;

// Menus that their owners build themselves: the disc display's, and one without a handler.
constexpr int16_t menuDiscSize = 161;
constexpr int16_t menuDiscColour = 162;
// The ids here are int16_t, which ends at 32767, so five digits still fit.
constexpr int16_t menuDiscFile = 10901;
constexpr int16_t menuDiscView = 10903;
constexpr int16_t menuDiscColourScale = 10904;
constexpr int16_t menuDiscOption = 10905;
constexpr int16_t menuNoHandler = 400;
