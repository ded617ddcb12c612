// The element loop of the stiffness assembly, with its progress and its
// Pause and Stop polls once per element node.
#include "analysis/element_assembly.h"

#include "analysis/element_preparation.h"
#include "analysis/equation_model.h"
#include "analysis/solution_status_window.h"
#include "analysis/solution_storage.h"
#include "analysis/solver_status.h"
#include "analysis/solver_scratch_files.h"
#include "platform/progress_panel.h"
#include "platform/reporting.h"

#include <algorithm>
#include <cstdio>
#include <numeric>
#include <vector>

// Computes the stiffness of each assembled element, writes it as an element record and hands it
// row by row to a scatter callback, which keeps the loop independent of how the system matrix is
// stored. Progress is reported unless quietSolve is set. The status tells whether the loop
// finished, ran out of disk space or was stopped; in the last two cases the system matrix is only
// partly assembled.
bool isSolverProgressBarShown() { return progressPanel.window && progressPanel.bar; }

int16_t assembleElementStiffnesses(uint8_t withPrescribed, ElementRowScatter scatterRow) {
    clearConstitutiveCache();
    int32_t elements = equationModel.elementCount;
    if (isProgressShown() && !quietSolve) {
        reportProgressRange(elements);
        reportProgressPosition(0);
    }
    // Raised before the first record and tested after each one, so that an element whose record
    // could not be written is not scattered.
    diskWriteAllowed = 1;
    beginElementMatrixRecords(elements);
    std::vector<int32_t> equations, positions, ascending;
    std::vector<double> stiffness;
    char text[96];
    for (int32_t e = 0; e < elements; ++e) {
        if (!isElementAssembled(e)) continue;
        if (!quietSolve && (isProgressShown() || isProgressStep(e + 1))) {
            snprintf(text, sizeof text, "Assembling element %d of %d.", e + 1, elements);
            reportProgressText(text);
            if (isProgressShown()) reportProgressPosition(e);
        }
        gatherAssembledElementDofs(e, &equations, &positions);
        int32_t local = (int32_t)equations.size();
        // The matrix is symmetric and only one triangle is kept: 24 degrees of freedom take 24 *
        // 25 / 2 = 300 values.
        int32_t packed = local * (local + 1) / 2;
        stiffness.assign(packed, 0.0);
        equationModel.computeElementStiffness(e, withPrescribed, stiffness.data());
        writeElementMatrixRecord(e, 0, nullptr, packed, stiffness.data());
        if (!diskWriteAllowed) return statusDiskFull;
        ascending.resize(local);
        std::iota(ascending.begin(), ascending.end(), 0);
        // Orders the local positions by equation number and leaves the equations themselves in
        // place. Equations 7, -1, 3 give the order 1, 2, 0, with negative numbers in front.
        std::stable_sort(ascending.begin(), ascending.end(),
                         [&](int32_t x, int32_t y) { return equations[x] < equations[y]; });
        int16_t perNode = getElementDofPerNodeExtra(e);
        for (int32_t a = 0; a < local; ++a) {
            if (equations[a] >= 0) scatterRow(a, equations.data(), ascending.data(), local, stiffness.data());
            if ((a + 1) % perNode == 0 && isStopRequested()) return statusStopped;
        }
    }
    return statusSolved;
}
