// Element library set-up: the start-up state of the dispatcher and its buffers.
#include "analysis/element_library.h"

#include "analysis/element_matrices.h"
#include "analysis/element_preparation.h"
#include "analysis/element_record_buffer.h"
#include "analysis/shape_functions.h"

void initElementStiffnessDispatch() {
    bubbleOption = 0;
    resetElementRecordBuffer();
    clearConstitutiveCache();
    lastElementPropertySet = nullptr;
    recomputeElementData = 1;
    storeElementRecords = 1;
    reuseDecomposedMatrix = 0;
    resetDegenerateElementReport();
}
