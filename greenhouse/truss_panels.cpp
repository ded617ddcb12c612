// Truss panel counts of the spans, from the column lines (columnPositions after its entry
// 0, the wind-shield width).
#include "greenhouse/truss_panels.h"

#include "greenhouse/greenhouse_definition.h"
#include "greenhouse/greenhouse_setup_dialog.h"

namespace {

// Out-of-range counts are clamped, so loops over the spans run from 0 to greenhouseSpanCapacity
// times.
int16_t spanCountInRange() {
    const int16_t n = houseSetup.spanCount;
    return n < 0 ? 0 : n > greenhouseSpanCapacity ? greenhouseSpanCapacity : n;
}

double columnLine(int16_t i) { return greenhouseDefinition.columnPositions[i + 1]; }

}  // namespace

void computeColumnPositions() {
    GreenhouseDefinition& d = greenhouseDefinition;
    const int16_t n = spanCountInRange();
    const double width = n == 1 && houseSetup.houseVariant == 0 ? d.crestWidth : d.baseWidth;
    // Three spans 8 wide give -12 here, and the loop adds -4, 4 and 12.
    d.columnPositions[1] = -n * width * 0.5;
    for (int16_t i = 1; i <= n; ++i) d.columnPositions[i + 1] = d.columnPositions[i] + width;
}

void copyTrussPanelCountToSpans() {
    GreenhouseDefinition& d = greenhouseDefinition;
    for (int16_t i = 0; i < spanCountInRange(); ++i) d.spanTrussPanelCounts[i] = d.trussPanelCount;
}

// Needs the column positions in place. The negated test also turns away a width that is not a
// number.
void setSpanTrussPanelCount(int16_t span, double width) {
    if (span < 0 || span >= spanCountInRange() || !(width > 0)) return;
    // Adding 0.5 before the cast rounds to nearest: a span of 10 at width 1.5 gives 6.67, so 7,
    // which is then raised to 8.
    int16_t c = (int16_t)((columnLine((int16_t)(span + 1)) - columnLine(span)) / width + 0.5);
    if (c % 2 != 0) ++c;
    greenhouseDefinition.spanTrussPanelCounts[span] = c;
}

void computeTrussPanelWidths() {
    const int16_t n = spanCountInRange();
    const int16_t panels = (int16_t)(greenhouseDefinition.trussPanelCount * n);
    // No spans or no chosen count would mean dividing by zero below, so the counts stay.
    if (panels <= 0) return;
    const double w = (columnLine(n) - columnLine(0)) / panels;
    for (int16_t i = 0; i < n; ++i) setSpanTrussPanelCount(i, w);
}

void rebalanceTrussPanels(int16_t a) {
    const int16_t n = spanCountInRange();
    if (a < 0 || a > n || n < 1) return;
    // An end line leaves its own span out of the stretch, so the width comes from the spans that
    // did not change. An inner line takes the whole house. A single span leaves an empty stretch
    // and keeps its count.
    const int16_t p = a == 0 ? 1 : 0, q = a == n ? (int16_t)(n - 1) : n;
    int32_t sum = 0;
    for (int16_t i = p; i < q; ++i) sum += greenhouseDefinition.spanTrussPanelCounts[i];
    // Counts that sum to nothing give no panel width: the counts stay.
    if (sum <= 0) return;
    // Taken before any count changes, so both neighbours use one width. Spans of 8 and 8 with 8
    // panels each, the line moved by 2, give w = 16 / 16 = 1 and counts of 10 and 6.
    const double w = (columnLine(q) - columnLine(p)) / sum;
    if (a == 0) {
        setSpanTrussPanelCount(0, w);
    } else if (a == n) {
        setSpanTrussPanelCount((int16_t)(a - 1), w);
    } else {
        setSpanTrussPanelCount((int16_t)(a - 1), w);
        setSpanTrussPanelCount(a, w);
    }
}
