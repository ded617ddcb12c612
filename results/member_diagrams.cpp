// Member diagrams and frame results. Start-up, reset and display turns;
// LEAST: the state they set arrives with the subsystem itself.
#include "results/member_diagrams.h"

#include "attributes/property_kinds.h"
#include "attributes/property_set_records.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "model/project_setup.h"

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

bool modelHasMemberElements() {
    if (isLineElementModel()) return true;
    for (int32_t c = 0; c < modelTables.curveCount; c++)
        for (const Curve* s = modelTables.curveTable[c]; s; s = s->next)
            for (int32_t e = 0; e < s->lineElementCount; e++)
                if (isTrussOrFramePropertySet(getPropertySetOfObject(s->lineElements[e])) ||
                    isEmbeddedPropertySet(getPropertySetOfObject(s->lineElements[e])))
                    return true;
    return false;
}
