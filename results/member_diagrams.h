// Member diagrams and frame results.
#pragma once

#include <cstdint>
#include "platform/window_system.h"

extern int16_t frameWorkMode;      // work mode of the frame: 1 modelling, 3 member diagrams shown, 10 greenhouse
extern uint8_t memberProbeShownA;       // values of the member-diagram probe are on the screen
extern uint8_t memberProbeShownB;
extern uint8_t memberProbeShownC;
extern WindowRef frameSectionPanel;     // the "Frame Section" panel, null when closed

void initMemberDiagramDefaults();
void initMemberRendering();
void resetInfluenceLines();
void clearShownDiagrams();
// A line-element model, or line members (embedded bars included) on the curves.
bool modelHasMemberElements();
void resetDisplayScaleFactors();
void resetInfluenceLinePanel();
void resetFrameSectionDisplay();
void resetMemberDiagramDisplay();
void trackMemberProbeShiftCtrl();
void trackMemberProbeCtrl();
void trackMemberProbeAlt();
void endMemberProbeA();
void endMemberProbeB();
void trackFrameSectionPanel();
