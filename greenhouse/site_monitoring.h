// The Realtime Inspection of a monitored house: a panel that shows each record of the
// sensors, live from the data-acquisition library or replayed from a site record file,
// and turns it into an analysis of the frame. The main loop's idle step asks for one
// record a pass while the panel is open (pollRealtimeInspection).
#pragma once

#include <cstdint>

#include "platform/shared_libraries.h"
#include "platform/window_system.h"

constexpr uint16_t inspectionPanelThreeRafters = 7053, inspectionPanelFiveRafters = 7054;
enum InspectionItem : int16_t {
    inspectionScaleTrackbar = 1, inspectionTimeTrackbar = 3,
    inspectionDateText = 8, inspectionIntervalText = 10, inspectionClassText = 12, inspectionPointCountText = 14,
    inspectionComponentCountText = 16, inspectionFirstPointBox = 18, inspectionFirstValue = 33,
    inspectionFirstWeatherValue = 85, inspectionGraphicBox = 92, inspectionReplaySpeed = 100,
    inspectionReverseWind = 101, inspectionPhaseShift = 103, inspectionMonitoringNumber = 105,
    inspectionAuxRafter = 107, inspectionDistortion = 94, inspectionScaleStep = 197
};
// The library's file, beside the program's executable.
constexpr const char* dataAgentLibraryFile = "KVAgent32.so";

struct RealtimeInspection {
    uint8_t replayMode = 0, graphicDisplay = 1;
    uint8_t analysisReady = 0;                // the measured analysis was prepared
    uint8_t switchesSaved = 0;                // the load switches below hold the user's own
    int16_t pointClass = 17, layoutClass = 17;
    int16_t auxRafterNumber = 2, monitoredRafterCount = 5;
    int32_t monitoringNumber = 0, writtenMonitoringNumber = 0;
    int32_t lastRecordTime = -1;
    // Replay.
    int32_t recordCursor = 0, lastTick = 0, trackStep = 1;
    int16_t replaySpeedIndex = 5;
    // Live: the library and its entry points, null when not found.
    SharedLibrary agent;
    int32_t (*agentStart)() = nullptr;
    unsigned char (*agentRead)(unsigned char*, int32_t) = nullptr;
    void (*agentStop)() = nullptr;
    uint8_t keptIndicatorsShown = 0, keptWindLoadOn = 0, keptSnowLoadOn = 0;
    // The point whose node is marked in the main view while the pointer is over its row
    // (-1 none), and the pointer's last screen position seen.
    int16_t highlightedPoint = -1;
    PixelPoint lastHover = {-1, -1};
};
RealtimeInspection& realtimeInspection();

// Replay ticks (1/60 s) between records by replay speed entry "1" to "6".
int32_t replayIntervalTicks(int16_t speedIndex);

// Solve > "Site Measurement" and "Site Records Replay".
void startSiteMeasurement();
void startSiteRecordsReplay();
// The idle step: one record, when there is a new one, shown and analysed.
void runInspectionStep();
// The pointer over a point's row of the panel (its check box widened 300 pixels to the
// right) marks that point's node in the main view with an XOR frame, taking the last
// point's mark away. With reset the mark is forgotten (a redraw has taken it away).
void highlightHoveredPoint(bool reset);
// The record into the frame's analysis and the view (nothing with "Graphic display" off).
void applyMeasuredRecord();
