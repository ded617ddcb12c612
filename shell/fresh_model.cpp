// A new model across every subsystem that keeps state of the open model.
#include "shell/fresh_model.h"

#include "analysis/analysis_control.h"
#include "analysis/analysis_element_list.h"
#include "analysis/field_time_stepping.h"
#include "attributes/boundary_conditions.h"
#include "attributes/field_conditions.h"
#include "attributes/in_situ_stress.h"
#include "attributes/integration_scheme.h"
#include "attributes/load_combinations.h"
#include "attributes/local_axis_sets.h"
#include "geometry/geometry_kernel.h"
#include "greenhouse/greenhouse_model.h"
#include "mesh/curve_division.h"
#include "graphics/render_faces.h"
#include "model/analysis_kind.h"
#include "model/model_file_layout.h"
#include "model/model_purge.h"
#include "model/model_tables.h"
#include "model/stage_run_table.h"

void startFreshModel() {
    if (!modelTables.nodeTable) initialiseModelObjects();
    // The face list points into the model tables: it goes first.
    releaseRenderFaceList();
    clearModelTables();
    clearAllLocalAxisSets();
    clearLoadCombinations();
    clearUserLoadSets();
    clearFieldConditionTables();
    resetTimeSteppingDefaults();
    resetModelFileState();
    resetStageTable();
    resetAnalysisSettings();
    resetAllSolutionStates();
    setDefaultIntegrationScheme();
    resetAnalysisOptions();
    CoordinateCount = 3;
    ElementOrder = 1;
    maxNodeDofCount = fluidPressureDofMode = 0;
    anchorsPresent = loadCombinationsOn = 0;
    resetInSituStressField();
    resetInSituStageFields(modelFileState.gravityAcceleration, 1.0);
}
