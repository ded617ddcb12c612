// A new model across every subsystem that keeps state of the open model.
#include "shell/fresh_model.h"

#include "results/frame_walk.h"

#include "analysis/drivers/analysis_control.h"
#include "analysis/drivers/analysis_element_list.h"
#include "analysis/drivers/field_time_stepping.h"
#include "analysis/drivers/seepage_slope.h"
#include "analysis/solvers/solution_storage.h"
#include "attributes/records/attribute_set_tables.h"
#include "attributes/records/boundary_conditions.h"
#include "attributes/records/field_conditions.h"
#include "attributes/records/in_situ_stress.h"
#include "attributes/records/integration_scheme.h"
#include "greenhouse/greenhouse_model.h"
#include "mesh/boundary_node_order.h"
#include "mesh/curve_division.h"
#include "graphics/rendering/render_faces.h"
#include "graphics/views/working_planes.h"
#include "mesh/volume_front.h"
#include "mesh/volume_meshing.h"
#include "model/analysis_kind.h"
#include "model/model_file_layout.h"
#include "model/model_purge.h"
#include "model/model_tables.h"
#include "model/stage_table.h"

void startFreshModel() {
    if (!modelTables.nodeTable) initialiseModelObjects();
    // The face list points into the model tables: it goes first; so does a volume mesher's
    // front kept for inspection, which names the model's nodes.
    releaseRenderFaceList();
    freeVolumeFront();
    tetraMesherDisplayActive = 0;
    meshDiagnosticMode = 0;
    clearModelTables();
    // The rainfall names the curves and meshes just freed.
    resetRainfallData();
    resetAttributeSetLists();
    clearUserLoadSets();
    resetTimeSteppingDefaults();
    resetModelFileState();
    resetStageTables();
    resetAnalysisSettings();
    resetAllSolutionStates();
    resetSolveState();
    setDefaultIntegrationScheme();
    resetAnalysisOptions();
    resetAnalysisSetup();
    ElementOrder = 1;
    resetInSituStressField();
    resetInSituStageFields(modelFileState.gravityAcceleration, 1.0);
    freeWorkingPlanes();
    resetFrameWalk();
    nodeOrderState() = NodeOrderState{};
}
