// Element library set-up: the start-up state of the dispatcher and its buffers.
#include "analysis/elements/element_library.h"

#include "analysis/elements/element_matrices.h"
#include "analysis/elements/element_preparation.h"
#include "analysis/elements/element_record_buffer.h"
#include "analysis/elements/shape_functions.h"

void initElementStiffnessDispatch() {
    bubbleOption = 0;
    resetElementRecordBuffer();
    clearConstitutiveCache();
    lastElementPropertySet = nullptr;
    recomputeElementData = 1;
    storeElementRecords = 1;
    solveState.reuseDecomposedMatrix = 0;
    resetDegenerateElementReport();
}
