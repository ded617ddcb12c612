// Linking of selected curves into one chain and separation of chains into their
// segments; both ask before results are discarded and mark the model modified.
#include "mesh/object_joining.h"

#include "analysis/options/results_discard.h"
#include "geometry/curve_chains.h"
#include "geometry/usage_marks.h"
#include "geometry/vector_math.h"
#include "graphics/views/selection.h"
#include "graphics/views/views.h"
#include "mesh/node_coalescing.h"
#include "model/model_file_layout.h"
#include "model/model_purge.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "model/stage_object_lists.h"
#include "platform/reporting.h"
#include "session/selection_state.h"
#include "session/running_command.h"
#include "session/command_codes.h"
#include "session/view_requests.h"

#include <algorithm>
#include <vector>

namespace {

const double* startOf(const Curve* c) { return c->endPoints[0] ? c->endPoints[0]->coordinates : nullptr; }
const double* endOf(const Curve* c) {
    const ModelPoint* p = getCurveChainEndPoint(c);
    return p ? p->coordinates : nullptr;
}
bool meet(const double* a, const double* b) { return a && b && isSamePoint(a, b, GeometryTolerance.absolute); }
bool touches(const Curve* a, const Curve* b) {
    return meet(startOf(a), startOf(b)) || meet(startOf(a), endOf(b)) || meet(endOf(a), startOf(b)) ||
           meet(endOf(a), endOf(b));
}

// The curves ordered so that each shares an end point with the next, starting from an
// end of the chain; empty when they do not form one open or closed chain.
std::vector<Curve*> orderIntoChain(std::vector<Curve*> curves) {
    const size_t n = curves.size();
    auto neighbours = [&](size_t i) {
        int32_t k = 0;
        for (size_t j = 0; j < n; ++j) k += j != i && touches(curves[i], curves[j]) ? 1 : 0;
        return k;
    };
    size_t first = 0;
    for (size_t i = 0; i < n; ++i)
        if (neighbours(i) == 1) {
            first = i;
            break;
        }
    std::vector<Curve*> chain{curves[first]};
    curves.erase(curves.begin() + (long)first);
    while (!curves.empty()) {
        auto next = std::find_if(curves.begin(), curves.end(), [&](Curve* c) { return touches(chain.back(), c); });
        if (next == curves.end()) return {};
        chain.push_back(*next);
        curves.erase(next);
    }
    return chain;
}

Curve* lastSegment(Curve* c) {
    while (c->next) c = c->next;
    return c;
}

bool anyInUse(const std::vector<Curve*>& curves) {
    return std::any_of(curves.begin(), curves.end(), [](const Curve* c) { return c->inUse != 0; });
}

std::vector<Curve*> pickedCurves() {
    collectSelectedCurves();
    return std::vector<Curve*>(selectionState.pickedCurveList, selectionState.pickedCurveList + selectionState.pickedCurveCount);
}

void markChanged() {
    modelFileState.modelModifiedFlag = 1;
    requestRedraw(viewRedrawGraphic, redrawKindRenderStyle, true, true);
}

}  // namespace

bool linkSelectedCurves() {
    markCurvesInUse();
    purgeDiscardedCurves();
    std::vector<Curve*> curves = pickedCurves();
    if (curves.size() < 2) return false;
    if (anyInUse(curves)) {
        reportNotice("Meshed curves cannot be linked!");
        return false;
    }
    const bool divided = curves[0]->nodeCount != 0;
    if (std::any_of(curves.begin(), curves.end(), [&](const Curve* c) { return (c->nodeCount != 0) != divided; })) {
        reportNotice("Incompatible Link!                       Divided and undivided curves are mixed.");
        return false;
    }
    std::vector<Curve*> chain = orderIntoChain(curves);
    if (chain.empty()) {
        reportNotice("Incompatible Link!                       Selected curves are not connected.");
        return false;
    }
    if (!confirmDiscardResults(1, "Linking curves", 0)) return false;
    removeCurvesFromTable(chain.data(), (int32_t)chain.size());
    appendCurve(chain[0]);
    for (size_t k = 1; k < chain.size(); ++k) lastSegment(chain[0])->next = chain[k];
    selectionState.pickedCurveList[0] = chain[0];
    selectionState.pickedCurveCount = 1;
    selectionState.pickedCurveSavedCount = 1;
    for (size_t k = 1; k < chain.size(); ++k) chain[k]->selected = 0;
    markChanged();
    return true;
}

bool separateSelectedCurves() {
    markCurvesInUse();
    purgeDiscardedCurves();
    std::vector<Curve*> curves = pickedCurves();
    if (curves.empty()) return false;
    if (anyInUse(curves)) {
        reportNotice("Meshed curves cannot be separated!");
        return false;
    }
    if (std::none_of(curves.begin(), curves.end(), [](const Curve* c) { return c->next != nullptr; })) return false;
    if (!confirmDiscardResults(1, "Separating curves", 0)) return false;
    const int32_t before = modelTables.curveCount;
    for (int32_t c = before - 1; c >= 0; --c) {
        Curve* head = modelTables.curveTable[c];
        if (!head->selected) continue;
        for (Curve* s = head->next; s;) {
            Curve* following = s->next;
            s->next = nullptr;
            appendCurve(s);
            s = following;
        }
        head->next = nullptr;
    }
    addNewCurvesToStages(before);
    markChanged();
    return true;
}

void linkOrMergeSelection(int16_t highlightKind) {
    if (highlightKind == highlightCurves) linkSelectedCurves();
    else if (highlightKind == highlightNodes) absorbSelectedNodes();
    else return;
    setLastCommand(commandLinkMerge);
}
