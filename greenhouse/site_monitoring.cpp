// The Realtime Inspection panel and its record cycle.
#include "greenhouse/site_monitoring.h"

#include "graphics/rendering/model_drawing.h"
#include "graphics/rendering/marker_drawing.h"
#include "graphics/rendering/colour_tables.h"
#include "greenhouse/greenhouse_views.h"
#include "greenhouse/load_indicators.h"
#include "greenhouse/measured_analysis.h"
#include "greenhouse/region_table.h"
#include "greenhouse/site_records.h"
#include "model/model_records.h"
#include "results/deformed_shape.h"
#include "results/diagram_scale.h"
#include "platform/child_processes.h"
#include "platform/device_contexts.h"
#include "platform/drawing_primitives.h"
#include "platform/drawing_targets.h"
#include "platform/window_wrappers.h"
#include "platform/dialog_items.h"
#include "platform/dialog_templates.h"
#include "platform/interface_language.h"
#include "platform/keys_and_time.h"
#include "platform/modeless_dialogs.h"
#include "platform/notices.h"
#include "session/view_requests.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The one state of the panel, shared by the dialog procedure, the record cycle and the start and
// close functions; realtimeInspection() hands out this same object.
RealtimeInspection inspection;

constexpr int16_t inspectionWeatherGroup = 78, inspectionFirstWeatherLabel = 79, inspectionDistortionLabel = 93,
                  inspectionSpeedLabel = 95, inspectionTimeLabel = 96, inspectionPhaseLabel = 102,
                  inspectionNumberLabel = 104, inspectionAuxLabel = 106;
// The value field beside each of these labels has the label's number plus one, so the even numbers
// 8 to 16 are taken too.
constexpr int16_t headLabels[] = {7, 9, 11, 13, 15};
const char* const headTexts[] = {"Date, Time", "Interval", "Class", "Points", "Components"};
const char* const weatherTexts[] = {"Temperature", "Humidity", "Light energy", "Wind direction", "Wind speed",
                                    "Pressure"};
// Indexed by the row of the 15-point record, not by the point's number: row 0 is labelled Point 10
// and row 3 Point 4. Reordering these texts would put the wrong names beside the values.
const char* const pointTexts[] = {"Point 10", "Point 11", "Point 12", "Point 4", "Point 5", "Point 6", "Point 13",
                                  "Point 14", "Point 15", "Point 1", "Point 2", "Point 3", "Point 7", "Point 8",
                                  "Point 9"};
// Of the 11-point record the points come as chosen, middle and mirror rafter.
const char* const pointTexts11[] = {"Point 1", "Point 2", "Point 3", "Point 4", "Point 5", "Point 6", "Point 7",
                                    "Point 8", "Point 9"};

// The panel's items for a point count: the head on top, a row a point on the left, the
// weather station and the controls on the right.
std::vector<DialogItemTemplate> inspectionItems(int16_t points) {
    std::vector<DialogItemTemplate> items;
    items.push_back({itemHeadline, itemStaticText, "Realtime Inspection", 6, 4, 200, 12, 0});
    for (int i = 0; i < 5; ++i) {
        items.push_back({headLabels[i], itemStaticText, headTexts[i], 6, (int16_t)(20 + 10 * i), 50, 9, 0});
        items.push_back({(int16_t)(headLabels[i] + 1), itemStaticText, "", 58, (int16_t)(20 + 10 * i), 110, 9, 0});
    }
    for (int16_t p = 0; p < points; ++p) {
        const int16_t y = (int16_t)(74 + 11 * p);
        items.push_back({(int16_t)(inspectionFirstPointBox + p), itemCheckBox, points > 9 ? pointTexts[p] : pointTexts11[p],
                         6, y, 50, 10, 0});
        // The three fields of a row are numbered in sequence, row after row, so row 2 begins at
        // inspectionFirstValue + 6. showRecord relies on this when it simply counts the item up.
        for (int16_t c = 0; c < 3; ++c)
            items.push_back({(int16_t)(inspectionFirstValue + 3 * p + c), itemStaticText, "", (int16_t)(58 + 46 * c), y,
                             44, 9, itemStyleRightAligned});
    }
    items.push_back({inspectionWeatherGroup, itemGroupBox, "Weather station", 204, 66, 110, 74, 0});
    for (int16_t w = 0; w < 6; ++w) {
        items.push_back({(int16_t)(inspectionFirstWeatherLabel + w), itemStaticText, weatherTexts[w], 208,
                         (int16_t)(78 + 10 * w), 60, 9, 0});
        items.push_back({(int16_t)(inspectionFirstWeatherValue + w), itemStaticText, "", 268, (int16_t)(78 + 10 * w), 42,
                         9, itemStyleRightAligned});
    }
    items.push_back({inspectionGraphicBox, itemCheckBox, "Graphic display", 204, 146, 100, 10, 0});
    items.push_back({inspectionSpeedLabel, itemStaticText, "Replay speed", 204, 162, 60, 9, 0});
    items.push_back({inspectionReplaySpeed, itemComboBox, "", 268, 160, 42, 80, 0});
    items.push_back({inspectionTimeLabel, itemStaticText, "Replay time", 204, 176, 60, 9, 0});
    items.push_back({inspectionTimeTrackbar, itemTrackbar, "", 204, 186, 110, 14, 0});
    items.push_back({inspectionReverseWind, itemCheckBox, "Reverse wind direction", 204, 204, 110, 10, 0});
    items.push_back({inspectionPhaseLabel, itemStaticText, "Phase shift", 204, 220, 60, 9, 0});
    items.push_back({inspectionPhaseShift, itemComboBox, "", 268, 218, 42, 80, 0});
    items.push_back({inspectionDistortionLabel, itemStaticText, "Distortion", 204, 236, 60, 9, 0});
    items.push_back({inspectionDistortion, itemEdit, "", 268, 234, 42, 12, 0});
    items.push_back({inspectionScaleTrackbar, itemTrackbar, "", 204, 250, 62, 14, 0});
    items.push_back({inspectionScaleStep, itemComboBox, "", 268, 250, 42, 120, 0});
    items.push_back({inspectionNumberLabel, itemStaticText, "Monitoring No.", 174, 20, 70, 9, 0});
    items.push_back({inspectionMonitoringNumber, itemEdit, "", 264, 18, 46, 12, 0});
    items.push_back({inspectionAuxLabel, itemStaticText, "Rafter of Addional Gages", 174, 36, 90, 9, 0});
    items.push_back({inspectionAuxRafter, itemEdit, "", 264, 34, 46, 12, points > 9 ? 0u : (uint32_t)itemStyleDisabled});
    return items;
}

// The templates below point into these vectors, so they must be defined first and must not change
// size afterwards.
const std::vector<DialogItemTemplate> fivePointItems = inspectionItems(15), threePointItems = inspectionItems(9);
const DialogTemplate inspectionTemplates[] = {
    {inspectionPanelThreeRafters, "Realtime Inspection", 320, 270, threePointItems.data(),
     (int32_t)threePointItems.size(), nullptr},
    {inspectionPanelFiveRafters, "Realtime Inspection", 320, 270, fivePointItems.data(), (int32_t)fivePointItems.size(),
     nullptr},
};
DialogTemplateTable inspectionTemplateTable(inspectionTemplates, 2);

// One item and the text that replaces its English one when the panel opens in Korean; items not
// listed, such as the point boxes, keep the template's text.
struct KoreanText {
    int16_t item;
    const char* text;
};
// The bare numbers 7 to 15 are the head labels and 79 to 84 the six weather labels, so renumbering
// those items means changing them here as well.
const KoreanText koreanTexts[] = {
    {itemHeadline, "실시간 모니터링"}, {7, "날짜, 시각"}, {9, "간격"}, {11, "종류"}, {13, "측점 수"}, {15, "성분 수"},
    {inspectionGraphicBox, "그래픽 표시"}, {inspectionDistortionLabel, "변형 배율"}, {inspectionSpeedLabel, "재생 속도"}, {inspectionTimeLabel, "재생 시각"},
    {inspectionWeatherGroup, "기상 관측"}, {79, "온도"}, {80, "습도"}, {81, "일사량"}, {82, "풍향"}, {83, "풍속"},
    {84, "기압"}, {inspectionReverseWind, "풍향 반전"}, {inspectionPhaseLabel, "위상 이동"},
    {inspectionNumberLabel, "모니터링 번호"}, {inspectionAuxLabel, "추가 게이지 서까래"},
};
// Both class lists are indexed by valueClass - 1 and need the same five entries in the same order.
const char* const classTexts[] = {"Displacement", "Strain", "Stress", "Temperature", "Wind speed"};
const char* const koreanClassTexts[] = {"변위", "변형률", "응력", "온도", "풍속"};

bool korean() { return greenhouseKoreanTexts != 0; }

// The deformed shape's distortion factor in its field, the field's own notice kept quiet.
void showDistortionFactor() {
    if (!realtimeInspectionWindow) return;
    // The earlier value is put back rather than 0, because openRealtimeInspection calls this while
    // it still holds the flag itself.
    const uint8_t kept = messageSuppressionFlag;
    messageSuppressionFlag = 1;
    // Before a deformed picture has set its automatic scale there is no factor to show.
    if (DisplayScaleFactors.automaticDeformationScale > 0)
        setDialogItemReal(realtimeInspectionWindow, inspectionDistortion, getDistortionFactor());
    else
        clearDialogItemText(realtimeInspectionWindow, inspectionDistortion);
    messageSuppressionFlag = kept;
}
// Three points to a rafter: 5 rafters give 15 rows and 3 give 9. A record's own pointCount is two
// higher, 17 or 11, for the weather station's two rows.
int16_t pointCountOfLayout() { return (int16_t)(3 * inspection.monitoredRafterCount); }

// Fills the panel from measuredValues. The last two points of a record are the weather station, so
// of 17 points, 0 to 14 go to the point rows and 15 and 16 to the weather fields.
void showRecord() {
    RealtimeInspection& s = inspection;
    WindowRef w = realtimeInspectionWindow;
    const MeasuredValues& m = measuredValues;
    if (!w) return;
    setDialogItemText(w, inspectionDateText, formatRecordMoment(m.date, m.time).c_str());
    char text[48];
    // readMonitoringRecord stores the new time only after calling this, so lastRecordTime is then
    // still the previous record's. The starts set it to -1, which leaves the interval out for the
    // first record.
    if (s.lastRecordTime > 0) {
        std::snprintf(text, sizeof text, "%10.3f sec", recordIntervalSeconds(s.lastRecordTime, m.time));
        setDialogItemText(w, inspectionIntervalText, text);
    }
    if (m.valueClass >= 1 && m.valueClass <= 5)
        setDialogItemText(w, inspectionClassText, (korean() ? koreanClassTexts : classTexts)[m.valueClass - 1]);
    int16_t item = inspectionFirstValue;
    // Limited by the layout as well as the record: a 17-point record arriving in the 9-row panel
    // fills just those 9 rows until relayoutIfNeeded has reopened it.
    for (int32_t p = 0; p < m.pointCount - 2 && p < pointCountOfLayout(); ++p)
        for (int32_t c = 0; c < m.componentCount; ++c) {
            std::snprintf(text, sizeof text, "%10.6f", m.values[p][c]);
            setDialogItemText(w, item++, text);
        }
    std::snprintf(text, sizeof text, "%4d", m.pointCount - 2);
    setDialogItemText(w, inspectionPointCountText, text);
    std::snprintf(text, sizeof text, "%4d", m.componentCount);
    setDialogItemText(w, inspectionComponentCountText, text);
    // With three components the first weather point fills temperature, humidity and light energy,
    // the second wind direction, wind speed and pressure.
    item = inspectionFirstWeatherValue;
    for (int32_t p = m.pointCount - 2; p < m.pointCount; ++p)
        for (int32_t c = 0; c < m.componentCount; ++c) {
            std::snprintf(text, sizeof text, "%8.1f", m.values[p][c]);
            setDialogItemText(w, item++, text);
        }
}

// One record from the file or the library, shown; false when there is no new one.
bool readMonitoringRecord() {
    RealtimeInspection& s = inspection;
    MeasuredValues& m = measuredValues;
    // A replay takes its records from the file at the chosen pace; a live measurement asks the
    // data agent on each call and tells a new record by its time.
    if (s.replayMode) {
        if (s.recordCursor >= siteRecordCount()) return false;
        const int32_t now = getTicks(), since = now - s.lastTick;
        // At speed index 0 a record waits until 64 ticks have passed, at index 5 there is no wait.
        // A lastTick of 0 makes the difference the full tick count instead of the time since the
        // last read.
        if (since > 0 && since < replayIntervalTicks(s.replaySpeedIndex)) return false;
        const bool read = readSiteRecord(s.recordCursor, true);
        // The cursor moves on even when the read failed, so a bad record is passed over instead of
        // being tried again on every poll.
        ++s.recordCursor;
        s.lastTick = now;
        // The bar moves once every trackStep records. Record 500 of 1000 stands at 6000 of 12000;
        // the product is taken in 64 bits because it leaves the 32-bit range beyond some 178,000
        // records.
        if (realtimeInspectionWindow && s.recordCursor % s.trackStep == 0)
            setTrackbarPosition(getDialogItem(realtimeInspectionWindow, inspectionTimeTrackbar),
                                (int32_t)((int64_t)s.recordCursor * 12000 / siteRecordCount()));
        // Only the two known layouts go further, 9 or 15 points plus the two weather points, with
        // at most three components. Anything else is dropped before it reaches the panel.
        if (!read || (m.pointCount != 11 && m.pointCount != 17) || m.componentCount < 0 || m.componentCount > 3)
            return false;
    } else {
        if (!s.agentRead) return false;
        unsigned char buffer[monitoringRecordSize] = {};
        if (!s.agentRead(buffer, monitoringRecordSize)) return false;
        int32_t time = 0;
        std::memcpy(&time, buffer + 4, 4);
        // The agent may hand over the same record again. Its time is compared before parsing, so a
        // repeat leaves measuredValues and the panel as they are.
        if (time == s.lastRecordTime) return false;
        if (!parseMonitoringRecord(buffer, monitoringRecordSize)) return false;
    }
    // Noted for relayoutIfNeeded, which compares it with the layout the panel was built for.
    s.pointClass = (int16_t)m.pointCount;
    showRecord();
    // The measured wind is the one the arrow shows.
    windDirection = m.values[m.pointCount - 1][0];
    windSpeed = m.values[m.pointCount - 1][1];
    s.lastRecordTime = m.time;
    return true;
}

void loadDataAgent() {
    RealtimeInspection& s = inspection;
    const std::string folder = programFolder();
    if (!loadSharedLibrary(s.agent, folder.empty() ? std::string() : folder + "/" + dataAgentLibraryFile)) {
        char text[160];
        std::snprintf(text, sizeof text, korean() ? "%s 파일을 찾을 수 없습니다." : "%s cannot be located.",
                      dataAgentLibraryFile);
        showNotice(text);
        return;
    }
    s.agentStart = (int32_t (*)())findLibraryEntry(s.agent, "KVAgentStartForPoll");
    s.agentRead = (unsigned char (*)(unsigned char*, int32_t))findLibraryEntry(s.agent, "KVAgentReadData");
    s.agentStop = (void (*)())findLibraryEntry(s.agent, "KVAgentStop");
    // All three entries or none: the rest of the code tests agentRead or agentStop alone and takes
    // the others as present. The pointers are cleared because they would lead into an unloaded
    // library.
    if (!s.agentStart || !s.agentRead || !s.agentStop) {
        s.agentStart = nullptr, s.agentRead = nullptr, s.agentStop = nullptr;
        unloadSharedLibrary(s.agent);
        return;
    }
    s.agentStart();
}

void unloadDataAgent() {
    RealtimeInspection& s = inspection;
    // The agent has to be stopped while its library is still loaded, since agentStop is code
    // inside that library.
    if (s.agentStop) s.agentStop();
    s.agentStart = nullptr, s.agentRead = nullptr, s.agentStop = nullptr;
    unloadSharedLibrary(s.agent);
}

intptr_t inspectionPanelProc(WindowRef window, uint32_t message, uintptr_t word, intptr_t lng);

// Builds the panel for the rafter count now in the state, so the layout fields must be set before
// the call. It runs at the start of a session and again whenever relayoutIfNeeded changes the
// layout, which also returns the replay speed, wind switches and point boxes to their initial
// settings.
void openRealtimeInspection() {
    RealtimeInspection& s = inspection;
    const int16_t points = pointCountOfLayout();
    realtimeInspectionWindow =
        createPlacedDialog(points > 9 ? inspectionPanelFiveRafters : inspectionPanelThreeRafters,
                           korean() ? "실시간 모니터링" : "Realtime Inspection", &anchorRightOfView, inspectionPanelProc);
    WindowRef w = realtimeInspectionWindow;
    if (!w) return;
    // While this is set, inspectionPanelProc ignores commands, so filling the fields is not taken
    // for input; the monitoring number, for example, is not handed to takeEditNumber.
    messageSuppressionFlag = 1;
    setItemHeadlineFont(w, itemHeadline);
    if (korean())
        for (const KoreanText& t : koreanTexts) setDialogItemText(w, t.item, t.text);
    setCheckBox(w, inspectionGraphicBox, s.graphicDisplay != 0);
    setDialogItemInt(w, inspectionMonitoringNumber, s.monitoringNumber);
    // The field counts rafters from one and the state from zero, so 2 is shown as 3;
    // takeEditNumber subtracts the one again.
    setDialogItemInt(w, inspectionAuxRafter, s.auxRafterNumber + 1);
    WindowRef speed = getDialogItem(w, inspectionReplaySpeed), phase = getDialogItem(w, inspectionPhaseShift);
    for (const char* t : {"1", "2", "3", "4", "5", "6"}) addControlString(speed, t);
    for (const char* t : {"0", "90", "180", "270"}) addControlString(phase, t);
    // Selection 5 is the entry "6", the fastest, and replaySpeedIndex has to be set with it
    // because the notice of the change is suppressed here.
    setControlSelection(speed, 5), setControlSelection(phase, 0);
    s.replaySpeedIndex = 5;
    loadIndicatorSwitches().windPhaseShift = 0, loadIndicatorSwitches().windDirectionReversed = 0;
    WindowRef track = getDialogItem(w, inspectionTimeTrackbar);
    // The range is the same for any number of records; takeTimeTrackbar and readMonitoringRecord
    // convert between it and the record index.
    setTrackbarRange(track, 0, 12000);
    setTrackbarPosition(track, 0);
    // The deformed shape's scale: the fine factor on the bar, the step in the list.
    WindowRef scale = getDialogItem(w, inspectionScaleTrackbar);
    setTrackbarRange(scale, 0, 12000);
    double fine = 1.0;
    if (getActiveFineScale(&fine)) setTrackbarPosition(scale, trackbarPositionOfFactor(fine));
    if (WindowRef steps = fillScaleStepCombo(w, inspectionScaleStep)) setControlSelection(steps, findScaleStepIndex());
    showDistortionFactor();
    // Speed, time and the wind corrections apply to a replay only, so a live measurement shows
    // them disabled.
    if (!s.replayMode)
        for (int16_t item : {(int16_t)inspectionReplaySpeed, (int16_t)inspectionTimeTrackbar, inspectionSpeedLabel, inspectionTimeLabel,
                             (int16_t)inspectionReverseWind, inspectionPhaseLabel, (int16_t)inspectionPhaseShift})
            disableDialogItem(w, item);
    MeasuredAnalysis& a = measuredAnalysis();
    for (int16_t i = 0; i < points; ++i) {
        // Each opening uses all points again, matching the boxes ticked below.
        a.pointUsed[i] = 1;
        setCheckBox(w, inspectionFirstPointBox + i, true);
    }
    messageSuppressionFlag = 0;
    if (!s.replayMode) {
        loadDataAgent();
        // Without the agent the panel stays open but receives no records, and this call leaves the
        // load switches alone.
        if (!s.agentRead) return;
    }
    // The wind arrow shows the measured wind; the user's switches are kept once a session.
    if (!s.switchesSaved) {
        s.keptIndicatorsShown = loadIndicatorSwitches().shown, s.keptWindLoadOn = windLoadOn,
        s.keptSnowLoadOn = snowLoadOn;
        s.switchesSaved = 1;
    }
    windLoadOn = 1, loadIndicatorSwitches().shown = 1, snowLoadOn = 0;
}

// A record of the other layout reopens the panel for it; a changed monitoring number is written.
void relayoutIfNeeded() {
    RealtimeInspection& s = inspection;
    bool changed = false;
    if ((s.pointClass == 11 || s.pointClass == 17) && s.pointClass != s.layoutClass) {
        // An 11-point record means 3 rafters with the additional gages at index 0, a 17-point one
        // 5 rafters with them at index 2. A rafter entered by the user is replaced by that
        // default.
        s.layoutClass = s.pointClass;
        if (s.layoutClass == 11) s.auxRafterNumber = 0, s.monitoredRafterCount = 3;
        else s.auxRafterNumber = 2, s.monitoredRafterCount = 5;
        changed = true;
    }
    if (s.monitoringNumber != s.writtenMonitoringNumber) {
        writeMonitoringNumber(s.monitoringNumber);
        s.writtenMonitoringNumber = s.monitoringNumber;
    }
    if (!changed) return;
    // Opening the panel again loads the agent in live mode, so the one in use is released first.
    if (!s.replayMode) unloadDataAgent();
    closeWindowQuietly(realtimeInspectionWindow);
    realtimeInspectionWindow = nullptr;
    // The nodes are chosen anew for the new rafter count, so that the values loaded after this
    // call meet the nodes of their own layout.
    if (s.analysisReady) selectMonitoringNodes(s.auxRafterNumber, s.monitoredRafterCount);
    openRealtimeInspection();
    // The new panel is empty; the record that caused the change is still in measuredValues and is
    // shown again.
    if (realtimeInspectionWindow) showRecord();
}

// Runs at every change of the text, so the 1 on the way to 12 is taken as a number too. Text that
// gives no number, zero and negative values change nothing.
void takeEditNumber(int16_t item) {
    RealtimeInspection& s = inspection;
    int32_t value = 0;
    if (!getDialogItemInt(realtimeInspectionWindow, item, &value) || value <= 0) return;
    if (item == inspectionMonitoringNumber && value != s.monitoringNumber) {
        s.monitoringNumber = value;
        writeMonitoringNumber(value);
        // Marks the number as written, so that relayoutIfNeeded does not write it a second time.
        s.writtenMonitoringNumber = value;
    } else if (item == inspectionAuxRafter && value != s.auxRafterNumber + 1 && s.analysisReady) {
        s.auxRafterNumber = (int16_t)(value - 1);
        selectMonitoringNodes(s.auxRafterNumber, s.monitoredRafterCount);
        drawMonitoringPointLabels();
    }
}

void onInspectionPanelControl(int16_t item, int16_t code) {
    RealtimeInspection& s = inspection;
    WindowRef w = realtimeInspectionWindow;
    MeasuredAnalysis& a = measuredAnalysis();
    // The upper limit follows the layout, 9 or 15 boxes. Only the flag changes here; nothing is
    // solved or redrawn for it.
    if (item >= inspectionFirstPointBox && item < inspectionFirstPointBox + pointCountOfLayout()) {
        const int16_t p = (int16_t)(item - inspectionFirstPointBox);
        a.pointUsed[p] = isCheckBoxChecked(w, item) ? 1 : 0;
        return;
    }
    switch (item) {
    // Switching this off stops the solving and drawing in applyMeasuredRecord, while the figures
    // in the panel go on being updated.
    case inspectionGraphicBox: s.graphicDisplay = isCheckBoxChecked(w, item) ? 1 : 0; break;
    case inspectionReplaySpeed:
        // A combo box also reports events such as opening its list; only a new selection counts.
        if (code != (int16_t)notifySelectionChange) return;
        s.replaySpeedIndex = (int16_t)getControlSelection(getDialogItem(w, item));
        applyMeasuredRecord();
        break;
    case inspectionReverseWind:
        loadIndicatorSwitches().windDirectionReversed = isCheckBoxChecked(w, item) ? 1 : 0;
        // The record at hand is solved and drawn again, so the new wind setting shows without
        // waiting for the next record.
        applyMeasuredRecord();
        break;
    case inspectionPhaseShift:
        if (code != (int16_t)notifySelectionChange) return;
        loadIndicatorSwitches().windPhaseShift = (int16_t)getControlSelection(getDialogItem(w, item));
        applyMeasuredRecord();
        break;
    case inspectionMonitoringNumber:
    case inspectionAuxRafter:
        if (code == (int16_t)notifyEditChange) takeEditNumber(item);
        break;
    case inspectionDistortion: {
        double value = 0;
        // The typed factor is the product of the automatic scale, the step and the fine factor,
        // and the fine factor takes up the change: with 50 and 2 for the first two, typing 150
        // gives 1.5.
        const double steps = DisplayScaleFactors.automaticDeformationScale * DisplayScaleFactors.deformedStepFactor;
        // Refuses tiny, negative and unreadable factors, skips a redraw when the factor has not
        // changed, and avoids the division while the product is still 0.
        if (code != (int16_t)notifyEditChange || !getDialogItemReal(w, item, &value) || !(value > 0.00001) ||
            std::fabs(value - getDistortionFactor()) < 1e-15 || steps == 0)
            return;
        DisplayScaleFactors.deformedFineFactor = value / steps;
        if (currentViewWindow) redrawGraphicView(-1, true, false);
        break;
    }
    case inspectionScaleStep:
        if (code != (int16_t)notifySelectionChange) return;
        // Here the step changes and the fine factor does not, so the distortion field is refreshed
        // to the new product.
        setActiveScaleStep((int16_t)getControlSelection(getDialogItem(w, item)));
        showDistortionFactor();
        if (currentViewWindow) redrawGraphicView(-1, true, false);
        break;
    default: break;
    }
}

void takeScaleTrackbar() {
    setActiveFineScale(trackbarScaleFactor(getTrackbarPosition(getDialogItem(realtimeInspectionWindow, inspectionScaleTrackbar))));
    showDistortionFactor();
    if (currentViewWindow) redrawGraphicView(-1, true, false);
}

// Moves the replay to the bar's position and shows that record at once. In live mode or with an
// empty file it does nothing.
void takeTimeTrackbar() {
    RealtimeInspection& s = inspection;
    const int32_t count = siteRecordCount();
    if (!s.replayMode || count < 1) return;
    const int32_t at = getTrackbarPosition(getDialogItem(realtimeInspectionWindow, inspectionTimeTrackbar));
    // Of 300 records, position 6000 gives record 150. The far end, 12000, would give 300, one past
    // the last, and is held at 299.
    s.recordCursor = std::min((int32_t)((int64_t)at * count / 12000), count - 1);
    s.lastTick = 0;
    runInspectionStep();
}

intptr_t inspectionPanelProc(WindowRef window, uint32_t message, uintptr_t word, intptr_t lng) {
    // Comes before the suppression test, so the pointer cannot outlive the window even if it is
    // destroyed while notices are kept quiet.
    if (message == msgDestroy && window == realtimeInspectionWindow) realtimeInspectionWindow = nullptr;
    // Messages that arrive while createPlacedDialog is still running are dropped here as well,
    // because the pointer is assigned only when it returns.
    if (messageSuppressionFlag || window != realtimeInspectionWindow) return 0;
    switch (message) {
    case msgHorizontalScroll:
        // A scroll message carries the handle of its trackbar in lng, which tells the two bars
        // apart.
        if ((WindowRef)lng == getDialogItem(window, inspectionTimeTrackbar)) takeTimeTrackbar();
        else if ((WindowRef)lng == getDialogItem(window, inspectionScaleTrackbar)) takeScaleTrackbar();
        return 1;
    case msgClose: closeRealtimeInspection(); return 1;
    // The low word of a command is the item number and the high word the notification code.
    case msgCommand: onInspectionPanelControl((int16_t)(word & 0xffff), (int16_t)(word >> 16)); return 1;
    default: return 0;
    }
}

// Common end of both starts, which must have set the mode, the layout and the record cursor or
// number before. The panel opens first, then the model is prepared, then the first record is
// tried; if none is there yet, the polling picks it up.
void beginInspection() {
    RealtimeInspection& s = inspection;
    s.graphicDisplay = 1;
    s.switchesSaved = 0;
    // Stays 0 until the model is prepared, which keeps applyMeasuredRecord and the rafter field
    // from working on nodes not yet selected.
    s.analysisReady = 0;
    openRealtimeInspection();
    if (!realtimeInspectionWindow) return;
    s.analysisReady = prepareMeasuredAnalysis(s.auxRafterNumber, s.monitoredRafterCount) ? 1 : 0;
    if (s.analysisReady) drawMonitoringPointLabels();
    if (readMonitoringRecord()) {
        // The first record may have the other layout, so the nodes are settled before its values
        // are loaded.
        relayoutIfNeeded();
        if (s.analysisReady) loadMeasuredValues(measuredValues.values);
    }
}

}  // namespace

RealtimeInspection& realtimeInspection() { return inspection; }

// The wait halves with each speed up to index 4. The last one, and any index out of range such as
// an empty selection's -1, gives 0, no wait.
int32_t replayIntervalTicks(int16_t speedIndex) {
    static const int32_t ticks[] = {64, 32, 16, 8, 4, 0};
    return speedIndex >= 0 && speedIndex < 6 ? ticks[speedIndex] : 0;
}

void startSiteMeasurement() {
    RealtimeInspection& s = inspection;
    // Ends a running session first, so its load switches and model are restored before the state
    // is overwritten.
    closeRealtimeInspection();
    int32_t number = 0;
    if (!readMonitoringNumber(&number)) {
        showNotice(korean() ? "모니터링 번호 설정 파일 'setting.ini'가 없습니다."
                            : "The monitoring number setting file,'setting.ini' does not exist.");
        return;
    }
    s.lastRecordTime = -1;
    s.replayMode = 0;
    // The larger layout is assumed until a record says otherwise; both fields are equal so that
    // relayoutIfNeeded sees no change before then.
    s.pointClass = s.layoutClass = 17;
    s.auxRafterNumber = 2, s.monitoredRafterCount = 5;
    s.monitoringNumber = s.writtenMonitoringNumber = number;
    beginInspection();
}

void startSiteRecordsReplay() {
    RealtimeInspection& s = inspection;
    closeRealtimeInspection();
    // Nothing of the state is touched unless the file opens. The number file, by contrast, is
    // optional for a replay: without it the previous number stays.
    if (!openSiteRecordFile()) return;
    s.replayMode = 1;
    s.lastRecordTime = -1;
    s.recordCursor = 0, s.lastTick = 0;
    // Gives about 200 moves of the bar over a long replay: 1000 records move it every 5. Fewer
    // than 200 would give 0, which cannot serve as the divisor in readMonitoringRecord, hence the
    // 1.
    s.trackStep = std::max(siteRecordCount() / 200, 1);
    s.pointClass = s.layoutClass = 17;
    s.auxRafterNumber = 2, s.monitoredRafterCount = 5;
    int32_t number = 0;
    if (readMonitoringNumber(&number)) s.monitoringNumber = s.writtenMonitoringNumber = number;
    beginInspection();
}

namespace {

// The XOR frame over a monitoring node; drawn twice it is gone.
void drawPointFrame(int16_t point) {
    const MeasuredAnalysis& a = measuredAnalysis();
    // A point of -1, meaning none highlighted, draws nothing, so the caller need not test for it.
    if (!currentViewWindow || point < 0 || point >= a.pointCount || !a.nodes[point]) return;
    const Node* n = a.nodes[point];
    beginWindowDrawing(currentViewWindow, 0);
    const RasterOperation kept = getRasterOperation();
    setRasterOperation(rasterXorPen);
    PenRef pen = createSolidPen(2, ColorRefTable[40]);
    PenRef before = selectPen(pen);
    drawPointMarker(PixelPoint{(int32_t)n->screenCoordinates[0], (int32_t)n->screenCoordinates[1]}, markerFrame);
    // The former pen goes back in first, since a pen must not be deleted while it is selected into
    // a drawing context.
    selectPen(before);
    deleteGdiObject(pen);
    setRasterOperation(kept);
    endWindowDrawing();
}

}  // namespace

void highlightHoveredPoint(bool reset) {
    RealtimeInspection& s = inspection;
    if (reset) {
        // Only forgets the point and draws nothing. After a redraw the frame is already gone, and
        // a second XOR would bring it back instead of erasing it.
        s.highlightedPoint = -1;
        return;
    }
    WindowRef w = realtimeInspectionWindow;
    PixelPoint at{};
    WindowRef under = getQueuePointer(&at);
    if (!w || !under) return;
    // The rows are compared through getWindowRect, which works in screen coordinates, so the
    // pointer is converted from those of the window under it.
    clientToScreenPoint(under, &at);
    if (at.x == s.lastHover.x && at.y == s.lastHover.y) return;
    s.lastHover = at;
    int16_t found = -1;
    for (int16_t i = 0; i < pointCountOfLayout() && found < 0; ++i) {
        WindowRef box = getDialogItem(w, (int16_t)(inspectionFirstPointBox + i));
        if (!box) continue;
        PixelRect r;
        getWindowRect(box, &r);
        // The row reaches 300 pixels beyond its box, so pointing at the values beside it counts
        // too.
        if (at.x >= r.left && at.x < r.right + 300 && at.y >= r.top && at.y < r.bottom) found = i;
    }
    if (found < 0 || found == s.highlightedPoint) return;
    // The first call erases the old frame by drawing it again, the second draws the new one. Off
    // the rows neither runs and the last frame stays.
    drawPointFrame(s.highlightedPoint);
    drawPointFrame(found);
    s.highlightedPoint = found;
}

// One turn of the cycle: the hover frame, a new record if there is one, the layout for it, then
// the model. The layout comes before the model because the nodes must match the record's points.
void runInspectionStep() {
    if (!realtimeInspectionWindow) return;
    highlightHoveredPoint(false);
    if (!readMonitoringRecord()) return;
    relayoutIfNeeded();
    applyMeasuredRecord();
}

void pollRealtimeInspection() { runInspectionStep(); }

void applyMeasuredRecord() {
    RealtimeInspection& s = inspection;
    if (!s.graphicDisplay || !s.analysisReady) return;
    MeasuredAnalysis& a = measuredAnalysis();
    // The first record sets the automatic scales; later records keep them, so that the
    // pictures of the records compare.
    DisplayScaleFactorsRecord& f = DisplayScaleFactors;
    // All four flags are written every time, so a request left by another view does not rescale
    // the pictures in mid-session.
    f.recomputeDeformationScale = f.recomputeForceScale = f.recomputeMomentScale = f.recomputeBondStressScale =
        a.firstRecord ? 1 : 0;
    // The values are loaded first, the displacements are solved from them, and only then is the
    // view drawn.
    loadMeasuredValues(measuredValues.values);
    solveMeasuredDisplacements();
    if (currentViewWindow) {
        redrawGraphicView(-1, true, false);
        highlightHoveredPoint(true);
    }
    // The automatic deformation scale may not exist before the first picture, so the field is
    // filled after it. firstRecord is cleared last because it is read here and for the flags
    // above.
    if (a.firstRecord) showDistortionFactor();
    a.firstRecord = 0;
}

// Without an open panel it returns at once, so the starts can call it unconditionally.
void closeRealtimeInspection() {
    RealtimeInspection& s = inspection;
    if (!realtimeInspectionWindow) return;
    if (s.replayMode) closeSiteRecordFile();
    else unloadDataAgent();
    WindowRef w = realtimeInspectionWindow;
    // Cleared before the window closes, so that inspectionPanelProc treats the messages of the
    // closing as foreign and does not act on them.
    realtimeInspectionWindow = nullptr;
    if (activePanel == w) activePanel = nullptr;
    closeWindowQuietly(w);
    // Clearing the mark afterwards keeps the values from being restored twice and lets the next
    // session save its own.
    if (s.switchesSaved) {
        loadIndicatorSwitches().shown = s.keptIndicatorsShown, windLoadOn = s.keptWindLoadOn,
        snowLoadOn = s.keptSnowLoadOn;
        s.switchesSaved = 0;
    }
    // The model is put back only if prepareMeasuredAnalysis succeeded, and the flag is then reset
    // so this happens once.
    if (s.analysisReady) undoMeasuredAnalysis();
    s.analysisReady = 0;
}
