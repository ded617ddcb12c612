// The greenhouse house set-up, its "Project Setup" dialog (template 7001) and the "New Project"
// dialog at launch (7002, with the recent projects): the controls follow the set-up, the
// picture number follows the choices and the group under the pointer.
// LEAST: the pictures are numbered, not drawn (their bitmaps are not in the program). A
// changed set-up is built as the new model (`resetGreenhouseModel`). The preview of a recent
// project builds its members, draws them as the view turns them with the house's length,
// width and crest height, and the table of rafters and purlins, and empties the model again.
#include "greenhouse/greenhouse_setup_dialog.h"
#include "greenhouse/greenhouse_frame_geometry.h"

#include "graphics/rendering/line_element_symbols.h"
#include "graphics/views/view_projection.h"
#include "greenhouse/design_worksheet.h"
#include "greenhouse/dimension_annotation.h"
#include "greenhouse/greenhouse_members.h"
#include "greenhouse/solid_ground_box.h"
#include "greenhouse/greenhouse_definition.h"
#include "greenhouse/greenhouse_model.h"
#include "greenhouse/definition_bar.h"
#include "greenhouse/menu_item_lists.h"
#include "greenhouse/region_table.h"

#include "model/model_file_layout.h"
#include "model/model_file_reader.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "platform/device_contexts.h"
#include "platform/drawing_primitives.h"
#include "platform/drawing_targets.h"

#include "platform/dialog_items.h"
#include "platform/dialog_templates.h"
#include "platform/interface_language.h"
#include "session/running_command.h"
#include "shell/dialog_procedures.h"
#include "shell/file_menu.h"
#include "shell/frame_window.h"
#include "shell/program_entry.h"
#include "shell/recent_files.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <iterator>
#include <vector>

GreenhouseHouseSetup houseSetup = {-1, 1, 0, 1, 0, 2};
int16_t savedHouseSetup[4] = {};
uint8_t simpleArchHouse = 1;
int16_t projectSetupPicture = 0;
int16_t projectSetupHoverZone = 0;
WindowRef projectSetupDialog = nullptr;
int16_t recentListSelection = -1;

namespace {

enum : int16_t {
    groupHouseType = 3, groupSingle = 4, groupMultiple = 5, groupTypes = 6,
    radioSimpleArch = 7, radioThreeQuarter = 8, radioProppedArch = 9, lastHouseRadio = 12,
    radioTenMulti = 13, radioTwelveMulti = 14,
    groupUnit = 15, groupFrameUnit = 16, groupSectionUnit = 17,
    radioFrameMetre = 18, radioFrameMillimetre = 20, radioSectionMetre = 21, radioSectionMillimetre = 23,
    pictureItem = 24, worksheetButton = 31, worksheetPicture = 32, spanCombo = 33,
    radioSingleRoof = 34, radioDoubleRoof = 35
};

// The house, unit and picture controls both dialogs share, where they stand.
const DialogItemTemplate houseItems[] = {
    {groupHouseType, itemGroupBox, "Green House Type", 6, 18, 204, 112, 0},
    {groupSingle, itemGroupBox, "Single", 12, 28, 94, 52, 0},
    {radioSimpleArch, itemRadioButton, "Simple Arch Type", 18, 38, 84, 10, itemStyleGroup},
    {radioProppedArch, itemRadioButton, "Propped Arch Type", 18, 50, 84, 10, 0},
    {radioThreeQuarter, itemRadioButton, "Three Quarter Type", 18, 62, 84, 10, 0},
    {groupMultiple, itemGroupBox, "Multiple", 112, 28, 92, 52, 0},
    {spanCombo, itemComboBox, "", 118, 38, 40, 80, 0},
    {radioSingleRoof, itemRadioButton, "Single Roof", 118, 54, 80, 10, itemStyleGroup},
    {radioDoubleRoof, itemRadioButton, "Double Roof", 118, 66, 80, 10, 0},
    {groupTypes, itemGroupBox, "Types", 12, 86, 192, 38, 0},
    {radioTenMulti, itemRadioButton, "10-Multi-1", 18, 100, 80, 10, itemStyleGroup},
    {radioTwelveMulti, itemRadioButton, "12-Multi-1", 112, 100, 80, 10, 0},
    {groupUnit, itemGroupBox, "Unit", 6, 134, 204, 48, 0},
    {groupFrameUnit, itemGroupBox, "Frame Dimension", 12, 144, 94, 32, 0},
    {radioFrameMetre, itemRadioButton, "m", 18, 158, 24, 10, itemStyleGroup},
    {19, itemRadioButton, "cm", 46, 158, 26, 10, 0},
    {radioFrameMillimetre, itemRadioButton, "mm", 76, 158, 26, 10, 0},
    {groupSectionUnit, itemGroupBox, "Section Dimension", 112, 144, 92, 32, 0},
    {radioSectionMetre, itemRadioButton, "m", 118, 158, 24, 10, itemStyleGroup},
    {22, itemRadioButton, "cm", 146, 158, 26, 10, 0},
    {radioSectionMillimetre, itemRadioButton, "mm", 176, 158, 26, 10, 0},
    {pictureItem, itemPicture, "", 216, 18, 120, 112, 0},
    {worksheetPicture, itemPicture, "", 216, 134, 40, 24, 0},
};

std::vector<DialogItemTemplate> withHouseItems(const DialogItemTemplate& headline,
                                               std::initializer_list<DialogItemTemplate> own) {
    std::vector<DialogItemTemplate> items{headline};
    items.insert(items.end(), std::begin(houseItems), std::end(houseItems));
    items.insert(items.end(), own);
    return items;
}

const std::vector<DialogItemTemplate> setupItems = withHouseItems(
    {itemHeadline, itemStaticText, "Project Setup", 6, 4, 200, 12, 0},
    {{worksheetButton, itemPushButton, "User Sheet", 260, 138, 76, 14, 0},
     {itemOk, itemDefaultButton, "O.K.", 216, 166, 56, 14, 0},
     {itemCancel, itemPushButton, "Cancel", 280, 166, 56, 14, 0}});

enum : int16_t {
    previewPicture = 25, groupExisting = 26, recentCaption = 27, recentList = 28, openSelectedButton = 29,
    searchFileButton = 30
};

// The set-up's controls where they stand in "Project Setup", the existing projects to the right.
const std::vector<DialogItemTemplate> newProjectItems = withHouseItems(
    {itemHeadline, itemStaticText, "New Project", 6, 4, 200, 12, 0},
    {{worksheetButton, itemPushButton, "Worksheet", 260, 138, 76, 14, 0},
     {itemOk, itemDefaultButton, "Start", 216, 166, 120, 14, 0},
     {groupExisting, itemGroupBox, "Existing Projects", 344, 4, 182, 204, 0},
     {recentCaption, itemStaticText, "Recently created file(s)", 350, 16, 170, 10, 0},
     {recentList, itemListBox, "", 350, 28, 170, 48, 0},
     {previewPicture, itemPicture, "", 350, 80, 170, 100, 0},
     {openSelectedButton, itemPushButton, "Open the selected", 350, 186, 83, 14, 0},
     {searchFileButton, itemPushButton, "Search File", 437, 186, 83, 14, 0}});

const DialogTemplate setupTemplates[] = {
    {greenhouseSetupTemplate, "Project Setup", 342, 188, setupItems.data(),
     (int32_t)setupItems.size(), nullptr},
    {greenhouseNewProjectTemplate, "New Project", 532, 214, newProjectItems.data(),
     (int32_t)newProjectItems.size(), nullptr}};
DialogTemplateTable setupTemplateTable(setupTemplates, 2);

bool newProjectRun = false;
PixelRect hoverZones[5];
// The roof and the frame type go back with the four compared values, so that a cancelled
// change of roof never leaves a double roof with a single roof's span count.
GreenhouseHouseSetup setupAtOpening = {};

bool frameTypeOne() { return houseSetup.multiSpanHouseType == multiSpanTenMultiOne; }

// Only one span of the simple arch has no multi-span frame type to choose.
void followSimpleArch(WindowRef dialog) {
    if (houseSetup.houseVariant != 0 || houseSetup.spanCount != 1) {
        enableDialogItem(dialog, radioTwelveMulti);
        return;
    }
    houseSetup.multiSpanHouseType = 1;
    checkRadioButton(dialog, radioTenMulti, radioTwelveMulti, radioTenMulti);
    disableDialogItem(dialog, radioTwelveMulti);
}

// The recent-file list, newest first: entry i of the box is position i + 1 of the list.
void fillRecentProjectList(WindowRef dialog) {
    WindowRef list = getDialogItem(dialog, recentList);
    if (!list) return;
    clearControlStrings(list);
    char name[260];
    for (int16_t position = 1; position <= recentFileCount(); ++position) {
        extractDisplayFileName(recentFilePath(position), name, (int32_t)sizeof name);
        addControlString(list, name);
    }
    setControlSelection(list, -1);
    // A filled list selects nothing: its first click draws the preview, as in an earlier dialog.
    recentListSelection = -1;
    disableDialogItem(dialog, openSelectedButton);
}

// Entry i of the box is position i + 1 of the recent-file list; the opener says its own failures.
bool openRecentProject(int16_t index) {
    if (index < 0 || index >= recentFileCount()) return false;
    return openRecentFileByMenu((int16_t)(index + 1));
}

// The recent-file opener's preview mode: the house of the entry's file alone.
bool readRecentProjectHouse(int16_t index) {
    return readOneSectionOfFile(recentFilePath((int16_t)(index + 1)), slotGreenhouseSite, readGreenhouseHouseSection);
}

struct PreviewText {
    const char* english;
    const char* korean;
};
const PreviewText previewUnits = {"Units", "개수"}, previewDiameter = {"Diameter", "직경"},
                  previewThickness = {"Thickness", "두께"}, previewRafters = {"Rafters", "서까래"},
                  previewPurlins = {"Purlins", "중도리"},
                  previewMissing = {"The file does not exist.", "파일이 존재하지 않습니다."};
const char* text(const PreviewText& t) { return greenhouseKoreanTexts ? t.korean : t.english; }

bool previewRead = false;
BitmapRef previewBitmap = nullptr;

// The drawing area's edges in the picture: 20 pixels in at the sides, 53 below the top (the
// table), 30 above the bottom (the width's dimension below the feet).
constexpr int32_t previewSideMargin = 20, previewTopMargin = 53, previewBottomMargin = 30;

void drawPreviewTable(int32_t left, int32_t top) {
    const GreenhouseDefinition& d = greenhouseDefinition;
    const int32_t L = left, T = top;
    PenRef grey = createSolidPen(1, rgbColor(128, 128, 128));
    PenRef kept = selectPen(grey);
    moveToPoint(L + 20, T - 35), lineToPoint(L + 220, T - 35);
    moveToPoint(L + 20, T - 18), lineToPoint(L + 220, T - 18);
    for (int32_t x : {L + 60, L + 100, L + 160}) moveToPoint(x, T - 52), lineToPoint(x, T - 1);
    selectPen(getStockObject(stockBlackPen));
    deleteGdiObject(grey);
    drawRectangleOutline(L + 20, T - 52, L + 221, T);
    setTransparentBackground(true);
    const bool korean = greenhouseKoreanTexts != 0;
    drawTextAt(L + 65, T - 40, text(previewUnits));
    drawTextAt(L + (korean ? 113 : 110), T - 40, text(previewDiameter));
    drawTextAt(L + (korean ? 173 : 170), T - 40, text(previewThickness));
    drawTextAt(L + 23, T - 23, text(previewRafters));
    drawTextAt(L + 23, T - 6, text(previewPurlins));
    char value[32];
    std::snprintf(value, sizeof value, "%4d", d.rafterCount);
    drawTextAt(L + 63, T - 23, value);
    std::snprintf(value, sizeof value, "%4d", 2 * (d.sidePurlinsPerSide + d.archPurlinsPerSide) + 1);
    drawTextAt(L + 63, T - 6, value);
    const SectionSpec* sections[2] = {&d.rafterSection, &d.purlinSection};
    for (int row = 0; row < 2; ++row) {
        const int32_t y = row == 0 ? T - 23 : T - 6;
        std::snprintf(value, sizeof value, "%10.4f", sections[row]->dimensions[0]);
        drawTextAt(L + 108, y, value);
        std::snprintf(value, sizeof value, "%10.4f", sections[row]->dimensions[2]);
        drawTextAt(L + 160, y, value);
    }
    selectPen(kept);
}

// The three dimensions of the previewed house: its length along the left wall's feet, its
// base width between the last frame's feet and its crest height beside the right foot.
void drawPreviewDimensions() {
    const GreenhouseFrameLists& f = greenhouseFrames;
    if (modelTables.curveCount < 1 || f.frameCount < 1 || f.memberListCount < 4) return;
    const int16_t last = (int16_t)(f.frameCount - 1);
    const Curve* firstCurve = modelTables.curveTable[0];
    const Curve* firstLeftSide = f.frameMembers[leftWallList][0];
    const Curve* lastLeftSide = f.frameMembers[leftWallList][last];
    const Curve* lastRightSide = f.frameMembers[f.rightWallList][last];
    const Curve* lastLeftRoof = f.frameMembers[leftRoofList][last];
    if (!firstCurve || !firstLeftSide || !lastLeftSide || !lastRightSide || !lastLeftRoof) return;
    const double* leftFoot = lastLeftSide->endPoints[0]->coordinates;
    const double* rightFoot = lastRightSide->endPoints[0]->coordinates;
    drawDimensionAnnotation(firstCurve->endPoints[0]->coordinates, leftFoot, -2,
                            leftFoot[2] - firstLeftSide->endPoints[0]->coordinates[2], nullptr, dimensionLabelValue);
    const double width = simpleArchHouse ? greenhouseDefinition.baseWidth : rightFoot[0] - leftFoot[0];
    drawDimensionAnnotation(leftFoot, rightFoot, -2, width, nullptr, dimensionLabelValue);
    drawDimensionAnnotation(rightFoot, lastLeftRoof->endPoints[1]->coordinates, -1, greenhouseDefinition.crestHeight,
                            nullptr, dimensionLabelValue);
}

void drawPreviewPicture(int32_t width, int32_t height) {
    const int32_t left = previewSideMargin, right = width - previewSideMargin;
    const int32_t top = previewTopMargin, bottom = height - 1 - previewBottomMargin;
    if (!previewRead) {
        setTransparentBackground(true);
        drawTextAt(left, top + 10, text(previewMissing));
        return;
    }
    // The house as the view turns it, at one pixel a unit about its centre...
    ViewState.mainScale = 1.0;
    for (int k = 0; k < 3; ++k) ViewState.panOffset[k] = 0;
    ViewState.windowCentre[0] = ViewState.windowCentre[1] = 0;
    ViewState.windowOffset[0] = ViewState.windowOffset[1] = 0;
    updateScaledViewMatrix();
    double low[2] = {1e29, 1e29}, high[2] = {-1e29, -1e29};
    for (int32_t i = 0; i < modelTables.nodeCount; ++i) {
        Node* node = modelTables.nodeTable[i];
        projectPointToScreen(node->coordinates, node->screenCoordinates, 2);
        for (int k = 0; k < 2; ++k) {
            low[k] = std::min(low[k], node->screenCoordinates[k]);
            high[k] = std::max(high[k], node->screenCoordinates[k]);
        }
    }
    // ...then fitted to the area and centred in it. A house without height or width on the
    // screen leaves the other direction to decide the scale.
    const double centre[2] = {(double)(int32_t)((left + right) * 0.5), (double)(int32_t)((top + bottom) * 0.5)};
    const double ratioX = high[0] > low[0] ? (right - left) / (high[0] - low[0]) : 1e29;
    const double ratioY = high[1] > low[1] ? (bottom - top) / (high[1] - low[1]) : 1e29;
    const double scale = std::min(ratioX, ratioY) < 1e29 ? std::min(ratioX, ratioY) : 1.0;
    double offset[2] = {0, 0};
    for (int k = 0; k < 2; ++k) offset[k] = centre[k] - (high[k] + low[k]) * scale * 0.5;
    for (int32_t i = 0; i < modelTables.nodeCount; ++i)
        for (int k = 0; k < 2; ++k) {
            double& c = modelTables.nodeTable[i]->screenCoordinates[k];
            c = c * scale + offset[k];
        }
    // The dimensions project through the same fit.
    ViewState.mainScale = scale;
    ViewState.panOffset[0] = offset[0], ViewState.panOffset[1] = offset[1];
    updateScaledViewMatrix();
    for (int32_t i = 0; i < modelTables.curveCount; ++i) {
        Curve* curve = modelTables.curveTable[i];
        if (!curve) continue;
        for (int16_t e = 0; e < curve->lineElementCount; ++e) drawLineElement(curve->lineElements[e]);
    }
    drawPreviewDimensions();
    drawPreviewTable(left, top);
}

// The previewed house's members are the model's only while the preview is drawn.
void buildPreviewModel() {
    buildGreenhouseFrameGeometry();
    generateGreenhouseMembers();
    generateSolidGroundModel();
    updateViewOriginFromExtents();
}

void forgetPreviewBitmap() {
    if (previewBitmap) deleteGdiObject(previewBitmap);
    previewBitmap = nullptr;
}

}  // namespace

void drawRecentProjectPreview(WindowRef dialog, bool read) {
    projectSetupPicture = 800;
    PixelRect area;
    getDialogItemClientRect(dialog, previewPicture, &area);
    previewRead = read;
    if (read) simpleArchHouse = houseSetup.spanCount == 1 && houseSetup.houseVariant == 0;
    const ViewStateRecord keptView = ViewState;
    if (read) buildPreviewModel();
    BitmapRef drawn = drawSketchBitmap(area.right - area.left, area.bottom - area.top, drawPreviewPicture);
    if (read) ViewState = keptView;
    updateScaledViewMatrix();
    discardPreviewModel();
    if (!drawn) return;
    setStaticItemBitmap(dialog, previewPicture, drawn);
    forgetPreviewBitmap();
    previewBitmap = drawn;
}

void discardPreviewModel() {
    clearModelTables();
    clearGreenhouseMembers();
}

namespace {

int16_t handleRecentListCommand(WindowRef dialog, int16_t notification) {
    int32_t index = getControlSelection(getDialogItem(dialog, recentList));
    if (index < 0) return 0;
    if (notification == notifyDoubleClick) {
        recentListSelection = (int16_t)index;
        enableDialogItem(dialog, openSelectedButton);
        return openRecentProject(recentListSelection) ? 2 : 0;
    }
    if (index == recentListSelection) return 0;
    recentListSelection = (int16_t)index;
    if (index >= recentFileCount()) return 0;
    // The preview reads the entry's house over the one being set up: that one comes back.
    const GreenhouseHouseSetup keptSetup = houseSetup;
    const GreenhouseDefinition keptDefinition = greenhouseDefinition;
    const uint8_t keptSimpleArch = simpleArchHouse;
    drawRecentProjectPreview(dialog, readRecentProjectHouse((int16_t)index));
    houseSetup = keptSetup, greenhouseDefinition = keptDefinition, simpleArchHouse = keptSimpleArch;
    enableDialogItem(dialog, openSelectedButton);
    return 0;
}

struct KoreanTwin {
    int16_t item;
    const char* text;
};
const KoreanTwin sharedKoreanTwins[] = {
    {groupHouseType, "온실 형태"}, {groupSingle, "단동"}, {groupMultiple, "연동"}, {groupTypes, "형식"},
    {radioSimpleArch, "아치형"}, {radioProppedArch, "보강 아치형"}, {radioThreeQuarter, "3/4형"},
    {radioSingleRoof, "단지붕"}, {radioDoubleRoof, "복지붕"}, {radioTenMulti, "10-연동-1"},
    {radioTwelveMulti, "12-연동-1"}, {groupUnit, "단위"}, {groupFrameUnit, "골조 치수"},
    {groupSectionUnit, "단면 치수"}};
const KoreanTwin setupKoreanTwins[] = {
    {itemHeadline, "프로젝트 설정"}, {itemOk, "확인"}, {itemCancel, "취소"}, {worksheetButton, "사용자 시트"}};
const KoreanTwin newProjectKoreanTwins[] = {
    {itemHeadline, "새 프로젝트"}, {itemOk, "시작"}, {worksheetButton, "워크시트"},
    {groupExisting, "기존 프로젝트"}, {recentCaption, "최근 생성 파일"}, {openSelectedButton, "선택 파일 열기"},
    {searchFileButton, "파일 찾기"}};

void setKoreanTwins(WindowRef dialog) {
    for (const KoreanTwin& t : sharedKoreanTwins) setDialogItemText(dialog, t.item, t.text);
    if (newProjectRun)
        for (const KoreanTwin& t : newProjectKoreanTwins) setDialogItemText(dialog, t.item, t.text);
    else
        for (const KoreanTwin& t : setupKoreanTwins) setDialogItemText(dialog, t.item, t.text);
}

void initProjectSetupDialog(WindowRef dialog) {
    GreenhouseHouseSetup& s = houseSetup;
    savedHouseSetup[0] = s.houseVariant, savedHouseSetup[1] = s.lengthUnit;
    savedHouseSetup[2] = s.sectionUnit, savedHouseSetup[3] = s.spanCount;
    setupAtOpening = s;
    if (s.houseVariant < 0) s.houseVariant = 0;
    if (WindowRef combo = getDialogItem(dialog, spanCombo)) {
        clearControlStrings(combo);
        char text[8];
        for (int n = 1; n <= 20; ++n) {
            std::snprintf(text, sizeof text, "%d", n);
            addControlString(combo, text);
        }
        // Entry 0 reads "1": the entry of n spans (of a roof) is n - 1.
        setControlSelection(combo, (s.isDoubleRoof ? s.spanCount / 2 : s.spanCount) - 1);
    }
    // The Korean edition offers no three-quarter house.
    if (greenhouseKoreanTexts) {
        setKoreanTwins(dialog);
        disableDialogItem(dialog, radioThreeQuarter);
    }
    if (newProjectRun) setItemHeadlineFont(dialog, groupExisting);
    if (!newProjectRun) {
        hideDialogItem(dialog, worksheetButton);
        hideDialogItem(dialog, worksheetPicture);
    }
    checkRadioButton(dialog, radioSimpleArch, lastHouseRadio, radioSimpleArch + s.houseVariant);
    checkRadioButton(dialog, radioTenMulti, radioTwelveMulti, frameTypeOne() ? radioTenMulti : radioTwelveMulti);
    checkRadioButton(dialog, radioFrameMetre, radioFrameMillimetre, radioFrameMetre + s.lengthUnit);
    checkRadioButton(dialog, radioSectionMetre, radioSectionMillimetre, radioSectionMetre + s.sectionUnit);
    checkRadioButton(dialog, radioSingleRoof, radioDoubleRoof, s.isDoubleRoof ? radioDoubleRoof : radioSingleRoof);
    if (s.houseVariant == 0 && s.spanCount == 1) followSimpleArch(dialog);
    if (newProjectRun) fillRecentProjectList(dialog);
}

void measureProjectSetupHoverAreas(WindowRef dialog) {
    const int16_t groups[5] = {groupSingle, groupMultiple, groupTypes, groupFrameUnit, groupSectionUnit};
    for (int k = 0; k < 5; ++k) getDialogItemClientRect(dialog, groups[k], &hoverZones[k]);
    projectSetupHoverZone = 0;
}

int16_t typesPicture() {
    const GreenhouseHouseSetup& s = houseSetup;
    if (s.spanCount <= 1) return s.houseVariant == 0 ? 3691 : frameTypeOne() ? 2693 : 2695;
    if (s.isDoubleRoof) return frameTypeOne() ? 2782 : 2784;
    return frameTypeOne() ? 2697 : 2699;
}

void showProjectSetupHoverPicture(WindowRef, int16_t x, int16_t y) {
    int16_t zone = 0;
    for (int k = 0; k < 5 && !zone; ++k) {
        const PixelRect& r = hoverZones[k];
        if (x >= r.left && x <= r.right && y >= r.top && y <= r.bottom) zone = (int16_t)(k + 1);
    }
    if (!zone || zone == projectSetupHoverZone) return;
    const GreenhouseHouseSetup& s = houseSetup;
    switch (zone) {
    case 1: projectSetupPicture = s.houseVariant == 0 ? 3691 : frameTypeOne() ? 3692 : 2694; break;
    case 2:
        projectSetupPicture = s.isDoubleRoof ? (frameTypeOne() ? 2781 : 2783) : (frameTypeOne() ? 2696 : 2698);
        break;
    case 3: projectSetupPicture = typesPicture(); break;
    case 4: projectSetupPicture = (int16_t)(3505 + s.lengthUnit); break;
    default: projectSetupPicture = (int16_t)(3508 + s.sectionUnit); break;
    }
    projectSetupHoverZone = zone;
}

void applySpanCountChoice(WindowRef dialog, int16_t notification) {
    if (notification != notifySelectionChange) return;
    int32_t chosen = getControlSelection(getDialogItem(dialog, spanCombo));
    if (chosen < 0) return;
    houseSetup.spanCount = (int16_t)(houseSetup.isDoubleRoof ? 2 * (chosen + 1) : chosen + 1);
    if (simpleArchHouse) {
        enableDialogItem(dialog, radioSimpleArch);
        enableDialogItem(dialog, radioProppedArch);
        disableDialogItem(dialog, radioThreeQuarter);
    } else {
        disableDialogItem(dialog, radioSimpleArch);
        disableDialogItem(dialog, radioThreeQuarter);
        disableDialogItem(dialog, radioProppedArch);
    }
}

int16_t handleProjectSetupCommand(WindowRef dialog, int16_t control, int16_t notification) {
    GreenhouseHouseSetup& s = houseSetup;
    int16_t result = 0;
    switch (control) {
    case itemOk: result = 1; break;
    case itemCancel: result = -1; break;
    case radioSimpleArch: case radioThreeQuarter: case radioProppedArch: case 10: case 11: case lastHouseRadio:
        checkRadioButton(dialog, radioSimpleArch, lastHouseRadio, control);
        s.houseVariant = (int16_t)(control - radioSimpleArch);
        if (control == radioSimpleArch) projectSetupPicture = 3691;
        if (control == radioProppedArch) projectSetupPicture = frameTypeOne() ? 3692 : 2694;
        break;
    case radioTenMulti:
        s.multiSpanHouseType = 1;
        checkRadioButton(dialog, radioTenMulti, radioTwelveMulti, radioTenMulti);
        projectSetupPicture = typesPicture();
        break;
    case radioTwelveMulti:
        s.multiSpanHouseType = 2;
        checkRadioButton(dialog, radioTenMulti, radioTwelveMulti, radioTwelveMulti);
        projectSetupPicture = typesPicture();
        break;
    case radioFrameMetre: case 19: case radioFrameMillimetre:
        checkRadioButton(dialog, radioFrameMetre, radioFrameMillimetre, control);
        s.lengthUnit = (int16_t)(control - radioFrameMetre);
        projectSetupPicture = (int16_t)(3505 + s.lengthUnit);
        break;
    case radioSectionMetre: case 22: case radioSectionMillimetre:
        checkRadioButton(dialog, radioSectionMetre, radioSectionMillimetre, control);
        s.sectionUnit = (int16_t)(control - radioSectionMetre);
        projectSetupPicture = (int16_t)(3508 + s.sectionUnit);
        break;
    case spanCombo: applySpanCountChoice(dialog, notification); break;
    case radioSingleRoof:
        if (s.isDoubleRoof) {
            s.spanCount = (int16_t)(s.spanCount / 2);
            s.isDoubleRoof = 0;
            checkRadioButton(dialog, radioSingleRoof, radioDoubleRoof, radioSingleRoof);
            projectSetupPicture = frameTypeOne() ? 2696 : 2698;
        }
        break;
    case radioDoubleRoof:
        if (!s.isDoubleRoof) {
            s.spanCount = (int16_t)(s.spanCount * 2);
            s.isDoubleRoof = 1;
            checkRadioButton(dialog, radioSingleRoof, radioDoubleRoof, radioDoubleRoof);
            projectSetupPicture = frameTypeOne() ? 2781 : 2783;
        }
        break;
    case worksheetButton:
        // The worksheet sizes a single house of the choices made so far.
        simpleArchHouse = s.spanCount == 1 && s.houseVariant == 0;
        showWindow(dialog, showHide);
        if (openDesignWorksheet(dialog)) return 1;
        showWindow(dialog, showNormal);
        break;
    case recentList: result = handleRecentListCommand(dialog, notification); break;
    case openSelectedButton:
        if (recentListSelection < 0) break;
        if (openRecentProject(recentListSelection)) result = 2;
        else fillRecentProjectList(dialog);
        break;
    case searchFileButton:
        if (openModelByMenu()) result = 2;
        break;
    default: break;
    }
    followSimpleArch(dialog);
    return result;
}

ModalProcedureSpec projectSetupSpec = [] {
    ModalProcedureSpec spec{};
    spec.pattern = patternPointerHover | patternStoresHandle;
    spec.initialisers[0] = initProjectSetupDialog;
    spec.initialisers[1] = measureProjectSetupHoverAreas;
    spec.handler = handleProjectSetupCommand;
    spec.dialogHandle = &projectSetupDialog;
    spec.pointerMoved = showProjectSetupHoverPicture;
    return spec;
}();

}  // namespace

void resetGreenhouseHouseSetup() {
    houseSetup = {-1, 1, 0, 1, 0, 2};
    simpleArchHouse = 1;
}

int32_t showGreenhouseDefinitionDialog(bool newProject) {
    leaveCurrentCommand(commandProjectSetup);
    newProjectRun = newProject;
    intptr_t ended = runPatternedDialog(&projectSetupSpec, greenhouseSetupTemplate, mainFrameWindow);
    projectSetupDialog = nullptr;
    const GreenhouseHouseSetup& s = houseSetup;
    simpleArchHouse = s.spanCount == 1 && s.houseVariant == 0;
    if (ended != 1) return 0;
    bool changed = s.houseVariant != savedHouseSetup[0] || s.lengthUnit != savedHouseSetup[1] ||
                   s.sectionUnit != savedHouseSetup[2] || s.spanCount != savedHouseSetup[3];
    return changed ? 0xFF : 1;
}

int32_t showNewProjectDialog() {
    leaveCurrentCommand(commandProjectSetup);
    newProjectRun = true;
    intptr_t ended = runPatternedDialog(&projectSetupSpec, greenhouseNewProjectTemplate, mainFrameWindow);
    projectSetupDialog = nullptr;
    newProjectRun = false;
    forgetPreviewBitmap();
    const GreenhouseHouseSetup& s = houseSetup;
    simpleArchHouse = s.spanCount == 1 && s.houseVariant == 0;
    // A project was opened: its house becomes the working model.
    if (ended == 2) {
        newGreenhouseModel();
        return 1;
    }
    if (ended != 1) return 0;
    bool changed = s.houseVariant != savedHouseSetup[0] || s.lengthUnit != savedHouseSetup[1] ||
                   s.sectionUnit != savedHouseSetup[2] || s.spanCount != savedHouseSetup[3];
    return changed ? -1 : 1;
}

void runStartupProjectDialog() {
    messageSuppressionFlag = 0;
    const int32_t ended = showNewProjectDialog();
    // Start with the set-up as found builds the house too while there is none: the tables
    // may have been emptied by a preview.
    const bool noHouse = modelTables.curveCount == 0 && modelTables.nodeCount == 0;
    if (ended < 0 || (ended == 1 && noHouse)) {
        // A new project: the house just set up becomes the model, from the preset of its
        // kind unless the design worksheet gave it its sizes.
        leaveCurrentCommand(commandProjectSetup);
        updateWindowTitles();
        // Other units keep the sizes: the member kinds' steel and sections, and the
        // definition's own (the worksheet gave its sizes in the new units already).
        const int16_t frameFrom = savedHouseSetup[1], sectionFrom = savedHouseSetup[2];
        if (greenhouseBusy) convertMemberKindSetUnits(frameFrom, houseSetup.lengthUnit, sectionFrom, houseSetup.sectionUnit);
        else convertHouseUnits(frameFrom, houseSetup.lengthUnit, sectionFrom, houseSetup.sectionUnit);
        convertMenuItemListsToUnits();
        if (!greenhouseBusy) applyDefinitionPreset();
        // The column, brace and portal start at their default pipe, after the worksheet too.
        resetAddedMemberSections();
        showDefinitionBarsForHouse();
        showDefinitionBarValues();
        resetGreenhouseModel(0);
        modelFileState.modelModifiedFlag = 0;
    }
    messageSuppressionFlag = 0;
}

void restoreSavedHouseSetup() {
    houseSetup.houseVariant = savedHouseSetup[0];
    houseSetup.lengthUnit = savedHouseSetup[1];
    houseSetup.sectionUnit = savedHouseSetup[2];
    houseSetup.spanCount = savedHouseSetup[3];
    houseSetup.isDoubleRoof = setupAtOpening.isDoubleRoof;
    houseSetup.multiSpanHouseType = setupAtOpening.multiSpanHouseType;
}

void runGreenhouseProjectSetup() {
    // The house is made anew from the defaults, which hold the house itself meanwhile: in
    // other units it keeps its sizes and sections, and the next new project still starts
    // from the defaults it would have started from.
    swapDefinitionDefaults(true);
    const int32_t ended = showGreenhouseDefinitionDialog(false) & 0xFF;
    if (ended == 0) restoreSavedHouseSetup();
    else if (ended == 0xFF) {
        updateWindowTitles();
        // What the defaults do not hold is converted where it stands.
        convertHouseUnits(savedHouseSetup[1], houseSetup.lengthUnit, savedHouseSetup[2], houseSetup.sectionUnit);
        convertMenuItemListsToUnits();
        applyDefinitionPreset();
        resetAddedMemberSections();
        showDefinitionBarsForHouse();
        showDefinitionBarValues();
        resetGreenhouseModel(0);
    }
    swapDefinitionDefaults(false);
}
