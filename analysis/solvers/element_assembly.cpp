// The element loop of the stiffness assembly, with its progress and its
// Pause and Stop polls once per element node.
#include "analysis/solvers/element_assembly.h"

#include "analysis/elements/element_matrices.h"
#include "analysis/solvers/element_matrix_file.h"
#include "analysis/elements/element_preparation.h"
#include "analysis/solvers/equation_model.h"
#include "analysis/solvers/solution_storage.h"
#include "analysis/solvers/solver_status.h"
#include "analysis/solvers/solver_scratch_files.h"
#include "analysis/solvers/solve_model_view.h"
#include "analysis/solvers/worker_tasks.h"
#include "platform/processor_threads.h"
#include "platform/reporting.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <numeric>
#include <system_error>
#include <thread>
#include <vector>

// Walks the model's elements in order, has each one's stiffness formed as a packed triangle, and
// passes its rows to the caller's scatter function. Small jobs run serially on the calling thread.
// Larger ones use workers that form matrices ahead into a ring of slots, while the calling thread
// empties the slots in element order. Record writing, scattering and keeping of matrices therefore
// stay on the calling thread in both modes. Matrices that were asked to be kept remain in a shared
// store for lookup until the next assembly or until they are forgotten.
uint8_t elementMatricesFormedOnThreads = 0;

namespace {

AssembledElementMatrices assembled;

// A start of -1 marks an element with no kept matrix. When nothing is to be kept, the index arrays
// stay empty, so every later lookup fails its range test.
void beginAssembledElementMatrices(int32_t elements) {
    assembled.entries.clear();
    assembled.start.assign(assembled.keep ? (size_t)elements : 0, -1);
    assembled.count.assign(assembled.start.size(), 0);
}

// Stores an offset and not a pointer, because appending may move the entries. Two elements of 21
// entries each, kept first, get starts 0 and 21.
void keepAssembledElementMatrix(int32_t e, const std::vector<double>& stiffness) {
    if (e < 0 || (size_t)e >= assembled.start.size() || stiffness.empty()) return;
    assembled.start[(size_t)e] = (int64_t)assembled.entries.size();
    assembled.count[(size_t)e] = (int32_t)stiffness.size();
    assembled.entries.insert(assembled.entries.end(), stiffness.begin(), stiffness.end());
}

// What a worker leaves for the assembling thread: the element's DOFs, its matrix and
// the record the element routine wrote, in a ring of slots.
struct ElementSlot {
    std::vector<int32_t> equations, positions, ascending;
    std::vector<double> stiffness;
    CapturedElementRecord record;
    int32_t degenerateReports = 0;
    // Written last by the worker, so a match tells the assembling thread that the other members
    // are complete. The initial -1 matches no element.
    std::atomic<int32_t> filledFor{-1};   // the element the slot holds
};

struct ElementWork {
    int32_t elements = 0, ring = 0;
    uint8_t withPrescribed = 0, storeRecords = 1;
    std::vector<ElementSlot> slots;
    // next hands out element numbers to the workers; assembled counts the elements the assembling
    // thread has finished with, which frees their slots.
    std::atomic<int32_t> next{0}, assembled{0};
    std::atomic<bool> abandoned{false};
};

// Gives local indices ordered by equation number, leaving the equations themselves in place.
// Equations 7, -1, 3 give 1, 2, 0: negative ones come first, and equal ones keep their local
// order.
void sortByEquation(const std::vector<int32_t>& equations, std::vector<int32_t>* ascending) {
    ascending->resize(equations.size());
    std::iota(ascending->begin(), ascending->end(), 0);
    std::stable_sort(ascending->begin(), ascending->end(),
                     [&](int32_t x, int32_t y) { return equations[x] < equations[y]; });
}

// Body of one worker. The atomic increment gives each element to exactly one thread, so the
// workers share the load without a fixed division.
void formElementMatrices(ElementWork& work) {
    recomputeElementData = 1;
    storeElementRecords = work.storeRecords;
    lastElementPropertySet = nullptr;
    clearConstitutiveCache();
    deferDegenerateElementReports(true);
    for (;;) {
        int32_t e = work.next.fetch_add(1);
        if (e >= work.elements) break;
        // A slot is reused once the assembling thread has taken the element a ring before.
        while (e >= work.assembled.load(std::memory_order_acquire) + work.ring) {
            if (work.abandoned.load()) break;
            std::this_thread::yield();
        }
        // The break in the wait above leaves only that inner loop; this test ends the worker.
        if (work.abandoned.load()) break;
        // With a ring of 512, elements 0 and 512 share slot 0, so 512 must wait until assembled
        // reaches 1.
        ElementSlot& slot = work.slots[e % work.ring];
        if (isElementAssembled(e)) {
            gatherAssembledElementDofs(e, &slot.equations, &slot.positions);
            int32_t local = (int32_t)slot.equations.size();
            slot.stiffness.assign((size_t)local * (local + 1) / 2, 0.0);
            // Capture is on only around the stiffness routine, so the record lands in this slot
            // for the assembling thread to store later.
            captureElementRecordsOnThisThread(&slot.record);
            equationModel.computeElementStiffness(e, work.withPrescribed, slot.stiffness.data());
            captureElementRecordsOnThisThread(nullptr);
            slot.degenerateReports = takeDeferredDegenerateReports();
            sortByEquation(slot.equations, &slot.ascending);
        }
        // Done for skipped elements too, since the assembling thread waits for every element
        // number in turn.
        slot.filledFor.store(e, std::memory_order_release);
    }
    deferDegenerateElementReports(false);
    releaseElementWorkBuffersOfThisThread();
}

// Returns 0 when the serial loop should be used. The work estimate sums squared node counts: 1000
// elements of 8 nodes give 64000.
int32_t elementWorkerCount(int32_t elements) {
    if (!equationModel.elementStiffnessOnThreads || elements < 2 || !equationModel.elementStiffnessOnThreads())
        return 0;
    int64_t work = 0;
    for (int32_t e = 0; e < elements; ++e) work += (int64_t)getElementNodeCount(e) * getElementNodeCount(e);
    if (!isElementWorkForThreads(work)) return 0;
    int32_t cores = usableProcessorCount();   // its affinity mask, not the machine
    // One processor is left for the assembling thread. Four usable ones and 100 elements give 3
    // workers; a single one gives 0, hence the serial loop.
    return std::max(0, std::min({cores - 1, 8, elements}));
}

void reportAssemblyProgress(int32_t e, int32_t elements) {
    if (solveState.quietSolve || !(isProgressShown() || isProgressStep(e + 1))) return;
    char text[96];
    snprintf(text, sizeof text, "Assembling element %d of %d.", e + 1, elements);
    reportProgressText(text);
    if (isProgressShown()) reportProgressPosition(e);
}

// Adds one element's matrix: the records first, then the rows with a Stop poll after
// each node's rows.
int16_t addElementRows(int32_t e, const std::vector<int32_t>& equations, const std::vector<int32_t>& ascending,
                       std::vector<double>& stiffness, ElementRowScatter scatterRow) {
    int32_t local = (int32_t)equations.size();
    // Written before any row is scattered, so a full disk ends the run with none of this element's
    // rows added.
    writeElementMatrixRecord(e, 0, nullptr, (int32_t)stiffness.size(), stiffness.data());
    if (!solverRunStatus.diskWriteAllowed) return statusDiskFull;
    if (assembled.keep) keepAssembledElementMatrix(e, stiffness);
    int16_t perNode = getElementDofPerNodeExtra(e);
    for (int32_t a = 0; a < local; ++a) {
        // A negative equation number has no row of its own and is skipped here, but the scatter
        // function still receives it among the equations.
        if (equations[a] >= 0) scatterRow(a, equations.data(), ascending.data(), local, stiffness.data());
        // With 3 DOFs per node the poll follows local rows 2, 5, 8 and so on. A stop can leave the
        // element partly added.
        if ((a + 1) % perNode == 0 && isStopRequested()) return statusStopped;
    }
    return statusSolved;
}

// Workers form the matrices ahead; this thread stores the records and adds the rows in
// element order, so the matrix and the records are those of the serial loop.
int16_t assembleWithWorkers(uint8_t withPrescribed, ElementRowScatter scatterRow, int32_t workers) {
    // Returns -1 only when no thread could be started; nothing has been assembled then, and the
    // caller can run the serial loop from the first element.
    ElementWork work;
    work.elements = equationModel.elementCount;
    work.ring = std::min(work.elements, 256 * workers);
    work.withPrescribed = withPrescribed;
    work.storeRecords = storeElementRecords;
    // Built at full size in one go, because the atomic member makes a slot neither copyable nor
    // movable.
    work.slots = std::vector<ElementSlot>(work.ring);
    std::vector<std::thread> threads;
    try {
        for (int32_t k = 0; k < workers; ++k) threads.emplace_back(formElementMatrices, std::ref(work));
    } catch (const std::system_error&) {
        // Fewer threads than asked: the ones made carry the work.
    }
    if (threads.empty()) return -1;
    elementMatricesFormedOnThreads = 1;
    int16_t status = statusSolved;
    for (int32_t e = 0; e < work.elements && status == statusSolved; ++e) {
        if (isElementAssembled(e)) reportAssemblyProgress(e, work.elements);
        ElementSlot& slot = work.slots[e % work.ring];
        while (slot.filledFor.load(std::memory_order_acquire) != e) std::this_thread::yield();
        if (isElementAssembled(e)) {
            if (LibraryElement* view = getSolveElementView(e)) storeCapturedElementRecord(view, &slot.record);
            // Reports the worker held back are repeated here, so they come out on the calling
            // thread in element order.
            for (int32_t k = 0; k < slot.degenerateReports; ++k) reportDegenerateElement();
            status = addElementRows(e, slot.equations, slot.ascending, slot.stiffness, scatterRow);
        }
        // Must follow the last use of the slot, as a worker may refill it immediately afterwards.
        work.assembled.store(e + 1, std::memory_order_release);
    }
    // After an early stop, workers may still be waiting for a free slot; the flag releases them,
    // without which the joins would never return. The joins must finish before work, which the
    // threads use by reference, is destroyed.
    work.abandoned.store(true);
    for (std::thread& t : threads) t.join();
    return status;
}

}  // namespace

int16_t assembleElementStiffnesses(uint8_t withPrescribed, ElementRowScatter scatterRow) {
    clearConstitutiveCache();
    int32_t elements = equationModel.elementCount;
    if (isProgressShown() && !solveState.quietSolve) {
        reportProgressRange(elements);
        reportProgressPosition(0);
    }
    solverRunStatus.diskWriteAllowed = 1;
    beginElementMatrixRecords(elements);
    beginAssembledElementMatrices(elements);
    elementMatricesFormedOnThreads = 0;
    if (int32_t workers = elementWorkerCount(elements)) {
        int16_t status = assembleWithWorkers(withPrescribed, scatterRow, workers);
        // A negative status means no worker started, and control falls through to the serial loop.
        if (status >= 0) return status;
    }
    std::vector<int32_t> equations, positions, ascending;
    std::vector<double> stiffness;
    for (int32_t e = 0; e < elements; ++e) {
        if (!isElementAssembled(e)) continue;
        reportAssemblyProgress(e, elements);
        gatherAssembledElementDofs(e, &equations, &positions);
        int32_t local = (int32_t)equations.size();
        stiffness.assign((size_t)local * (local + 1) / 2, 0.0);
        equationModel.computeElementStiffness(e, withPrescribed, stiffness.data());
        sortByEquation(equations, &ascending);
        int16_t status = addElementRows(e, equations, ascending, stiffness, scatterRow);
        if (status != statusSolved) return status;
    }
    return statusSolved;
}

// Gives write access to the store, so a caller can set keep before an assembly; the index arrays
// are sized from it when the assembly begins.
AssembledElementMatrices& assembledElementMatrices() { return assembled; }

// The count is of packed entries, 78 for 12 DOFs, and a mismatch gives null like an element that
// was not kept. The pointer holds only until the store is next filled or cleared.
const double* findAssembledElementMatrix(int32_t element, int32_t count) {
    if (element < 0 || (size_t)element >= assembled.start.size()) return nullptr;
    const int64_t start = assembled.start[(size_t)element];
    if (start < 0 || assembled.count[(size_t)element] != count) return nullptr;
    return assembled.entries.data() + start;
}

// Also turns keeping off, so a later assembly stores nothing unless keep is set again.
void forgetAssembledElementMatrices() {
    assembled.keep = 0;
    assembled.start.clear();
    assembled.count.clear();
    assembled.entries.clear();
}
