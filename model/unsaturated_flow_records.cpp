#include "model/unsaturated_flow_records.h"

#include "platform/product_variants.h"

namespace {

struct UnsaturatedFlowRecords {
    UnsaturatedRunOptions options;
    UnsaturatedRunOptions kept;
    InitialPressureProfile profile;
};

UnsaturatedFlowRecords& records() {
    static UnsaturatedFlowRecords state;
    return state;
}

}  // namespace

UnsaturatedRunOptions& unsaturatedRunOptions() { return records().options; }
InitialPressureProfile& initialPressureProfile() { return records().profile; }

void resetUnsaturatedRunOptions() {
    if (!isDistributorVariant()) return;
    UnsaturatedRunOptions& o = records().options;
    o = UnsaturatedRunOptions{};
    o.startingTime = o.initialSpan;
}

// "Input data only" belongs to one opening of the options: the copy leaves it out.
void saveOrRestoreUnsaturatedRunOptions(bool keep) {
    UnsaturatedFlowRecords& r = records();
    UnsaturatedRunOptions& to = keep ? r.kept : r.options;
    const uint8_t inputOnly = to.inputDataOnly;
    to = keep ? r.options : r.kept;
    to.inputDataOnly = inputOnly;
}
