// Teaching views of element matrices, shape functions and recovery: window handles, start-up and idle turns.
// LEAST: the element stiffness view's marks on the model (DOF arrows, nodes, integration points,
// natural axes) and the hover of the recovery view are not built yet: their idle turns do nothing
// (the shape function view's opens its popup; the stiffness probes follow the window's pointer).
#include "teaching/element_matrix_views.h"
#include "teaching/element_stiffness_view.h"
#include "teaching/shape_function_view.h"
#include "teaching/strain_recovery.h"

WindowRef elementStiffnessView = nullptr;
WindowRef shapeFunctionView = nullptr;
WindowRef recoveryView = nullptr;

void initShapeFunctionView() { initShapeFunctionViewDefaults(); }
void initRecoveryView() { resetStrainRecoveryViewSettings(); }
void initElementStiffnessView() { resetElementStiffnessView(); }
void initRecoveryPanel() {}
void trackEquationViewsTogether() {}
void trackElementStiffnessView(int32_t mode) {
    (void)mode;
}
void trackShapeFunctionView() { openDueNodalValuePopup(); }
void trackRecoveryView() {}
