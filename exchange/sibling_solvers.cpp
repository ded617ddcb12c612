// Interfaces to the geotechnical sibling solvers. Start-up, reset and display turns,
// and the component tables the result views read.
// LEAST: the state they set arrives with the subsystem itself; nothing reads the
// output table or the selection yet, so the tables stay empty in a session.
#include "exchange/sibling_solvers.h"

#include "exchange/geotechnical_project_setting.h"

int16_t siblingSolverSettings[2] = {0, 0};
int16_t WorkFlowOption = 0;
SiblingOutputComponent siblingOutputComponents[siblingComponentRoom] = {};
int16_t siblingOutputComponentCount = 0;
SelectedComponentList GeotechnicalOutputItems = {};

void setUnsaturatedFlowProjectDefaults() {}
void setGeotechnicalProjectDefaults() { resetGeotechnicalProjectSetting(); }
void resetUnsaturatedFlowData() {}
// A new or opened model starts from the Project Setting's defaults (files do not keep it).
void resetGeotechnicalRunState() { resetGeotechnicalProjectSetting(); }

int16_t getGeotechnicalItemKind(int32_t code) {
    int32_t at = code - 101;
    return at >= 0 && at < siblingOutputComponentCount ? siblingOutputComponents[at].kind : (int16_t)0;
}
