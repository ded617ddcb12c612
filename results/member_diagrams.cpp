// Member diagrams and frame results. Start-up, reset and display turns;
// LEAST: the state they set arrives with the subsystem itself.
#include "results/member_diagrams.h"

int16_t frameWorkMode = 1;
uint8_t memberProbeShownA = 0;
uint8_t memberProbeShownB = 0;
uint8_t memberProbeShownC = 0;
WindowRef frameSectionPanel = nullptr;

void initMemberDiagramDefaults() {}
void initMemberRendering() {}
void resetInfluenceLines() {}
void clearShownDiagrams() {}
void resetDisplayScaleFactors() {}
void resetInfluenceLinePanel() {}
void resetFrameSectionDisplay() {}
void resetMemberDiagramDisplay() {}
void trackMemberProbeShiftCtrl() {}
void trackMemberProbeCtrl() {}
void trackMemberProbeAlt() {}
void endMemberProbeA() {
    memberProbeShownA = 0;
}
void endMemberProbeB() {}
void trackFrameSectionPanel() {}
