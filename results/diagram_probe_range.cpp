// The probe's picked range along the paths of members.
#include "results/diagram_probe_range.h"

#include "analysis/elements/line_elements.h"
#include "model/model_records.h"
#include "model/model_tables.h"

#include <algorithm>
#include <map>
#include <set>

namespace {

// A member curve with its segments: its line elements in order and its two end nodes.
struct Chain {
    std::vector<int32_t> elements;
    const Node* ends[2];
};

// The chains of the model with two lookups: chainOf gives an element's index in list, and endCount
// tells the walk where a path may run on. Only chain ends are counted, so a member ending at an
// inner node of another chain finds a count of 1 there and the path stops.
struct Chains {
    std::vector<Chain> list;
    std::vector<int32_t> chainOf;          // by line element number, -1 none
    std::map<const Node*, int32_t> endCount;  // chain ends at each node
};

// Builds the chains from the curve table. Each chain starts at a curve that no other curve links
// to through next, so the first loop gathers all linked segments before the second one picks the
// heads. Without that pass a segment that also stands in the table would start a chain of its own.
Chains collectChains() {
    Chains out;
    out.chainOf.assign((size_t)std::max<int32_t>(lineElementCount, 0), -1);
    std::set<const Curve*> segments;
    for (int32_t c = 0; c < modelTables.curveCount; ++c)
        for (const Curve* s = modelTables.curveTable[c] ? modelTables.curveTable[c]->next : nullptr; s; s = s->next)
            segments.insert(s);
    for (int32_t c = 0; c < modelTables.curveCount; ++c) {
        const Curve* head = modelTables.curveTable[c];
        if (!head || segments.count(head)) continue;
        Chain chain{{}, {nullptr, nullptr}};
        for (const Curve* s = head; s; s = s->next)
            for (int32_t k = 0; k < s->lineElementCount; ++k) {
                const Element* e = s->lineElements[k];
                // The number indexes chainOf here and the marks later, so an element without a
                // valid number is left out. One that already has a chain is skipped too, which
                // keeps every element on a single chain.
                if (!e || e->nodeCount < 2 || e->lineElementNumber < 0 || e->lineElementNumber >= lineElementCount ||
                    out.chainOf[(size_t)e->lineElementNumber] >= 0)
                    continue;
                // The chain is pushed only after its elements are gathered, so the current size of
                // the list is the index it will get. A chain without elements is dropped and
                // leaves that index to the next one.
                out.chainOf[(size_t)e->lineElementNumber] = (int32_t)out.list.size();
                chain.elements.push_back(e->lineElementNumber);
            }
        if (chain.elements.empty()) continue;
        // The ends are the first node of the first element and the second node of the last. This
        // relies on the elements being listed in order and all running in the direction of the
        // chain.
        chain.ends[0] = numberedLineElements[chain.elements.front()]->nodes[0];
        chain.ends[1] = numberedLineElements[chain.elements.back()]->nodes[1];
        // A chain closed on itself counts twice at its one end node.
        ++out.endCount[chain.ends[0]];
        ++out.endCount[chain.ends[1]];
        out.list.push_back(chain);
    }
    return out;
}

// The position of the element in the chain's order. An element that is not on the chain gives the
// chain's length, so callers look the chain up through chainOf first.
int32_t indexOnChain(const Chain& chain, int32_t element) {
    return (int32_t)(std::find(chain.elements.begin(), chain.elements.end(), element) - chain.elements.begin());
}

// The chain's elements marked on either side of the one at `at`: before it `before`,
// after it `after`, itself `self`.
void markChain(const Chain& chain, int32_t at, int8_t before, int8_t self, int8_t after, std::vector<int8_t>& marks) {
    for (int32_t k = 0; k < (int32_t)chain.elements.size(); ++k)
        marks[(size_t)chain.elements[(size_t)k]] = k < at ? before : k == at ? self : after;
}

// From the node on, through joints where exactly two chain ends meet, the chains met
// until `target` (-1: to the path's end) and for each whether it was entered through its
// first node. With a target, false when the walk does not reach it.
bool walkPath(const Chains& chains, const Node* from, int32_t start, int32_t target,
              std::vector<std::pair<int32_t, bool>>* path) {
    // The starting chain counts as visited, so the walk cannot turn back into it. As no other
    // chain is entered twice either, the walk also ends on a closed ring of members.
    std::vector<bool> visited(chains.list.size(), false);
    visited[(size_t)start] = true;
    const Node* at = from;
    while (true) {
        auto count = chains.endCount.find(at);
        // A count of 1 is a free end, and 3 or more a branching joint where the path has no single
        // continuation. Stopping here is the normal end of a walk without target and a failure of
        // one with a target.
        if (count == chains.endCount.end() || count->second != 2) return target < 0;
        int32_t next = -1;
        bool throughFirst = false;
        for (size_t c = 0; c < chains.list.size() && next < 0; ++c) {
            if (chains.list[c].ends[0] == at && (!visited[c] || (int32_t)c == target)) next = (int32_t)c, throughFirst = true;
            else if (chains.list[c].ends[1] == at && (!visited[c] || (int32_t)c == target)) next = (int32_t)c;
        }
        if (next < 0 || (next == start && target != start)) return target < 0;
        path->push_back({next, throughFirst});
        if (next == target) return true;
        visited[(size_t)next] = true;
        // The walk leaves a chain by the end opposite to the one it entered.
        at = chains.list[(size_t)next].ends[throughFirst ? 1 : 0];
    }
}

}  // namespace

// Marks the pick's own chain on one side of the pick, then every chain met beyond that end as
// whole. With elements 4, 5, 6 running from x = 0 to x = 10 and the pick on 5, the range runs
// toward the first end: 4 is whole, 5 is rangeTowardStart and 6 stays outside. With equal x at
// both ends the last end is taken.
std::vector<int8_t> markProbeRangeFromPick(int32_t element) {
    std::vector<int8_t> marks((size_t)std::max<int32_t>(lineElementCount, 0), rangeOutside);
    const Chains chains = collectChains();
    const int32_t c = element >= 0 && (size_t)element < chains.chainOf.size() ? chains.chainOf[(size_t)element] : -1;
    if (c < 0) return marks;
    const Chain& chain = chains.list[(size_t)c];
    // The range runs to the chain's end of smaller x, and on along the path from there.
    const bool towardLast = chain.ends[1]->coordinates[0] <= chain.ends[0]->coordinates[0];
    const int32_t at = indexOnChain(chain, element);
    if (towardLast) markChain(chain, at, rangeOutside, rangeTowardEnd, rangeWhole, marks);
    else markChain(chain, at, rangeWhole, rangeTowardStart, rangeOutside, marks);
    std::vector<std::pair<int32_t, bool>> path;
    walkPath(chains, chain.ends[towardLast ? 1 : 0], c, -1, &path);
    for (auto [next, first] : path)
        for (int32_t e : chains.list[(size_t)next].elements) marks[(size_t)e] = rangeWhole;
    return marks;
}

// Handles three cases: both picks on one element, on one chain, or on two chains joined by a path.
// The order of the picks matters, since the marks tell the direction from the first to the second.
bool markProbeRangeBetweenPicks(int32_t first, int32_t second, std::vector<int8_t>* marks) {
    marks->assign((size_t)std::max<int32_t>(lineElementCount, 0), rangeOutside);
    const Chains chains = collectChains();
    auto chainOf = [&](int32_t e) { return e >= 0 && (size_t)e < chains.chainOf.size() ? chains.chainOf[(size_t)e] : -1; };
    const int32_t c1 = chainOf(first), c2 = chainOf(second);
    if (c1 < 0 || c2 < 0) return false;
    const Chain& one = chains.list[(size_t)c1];
    const int32_t at1 = indexOnChain(one, first);
    if (c1 == c2) {
        if (first == second) {
            (*marks)[(size_t)first] = rangeBothPicks;
            return true;
        }
        const int32_t at2 = indexOnChain(one, second), lo = std::min(at1, at2), hi = std::max(at1, at2);
        // Both pick elements get the same mark, and probeRangeOnElement tells them apart by its
        // firstPickElement argument. In a chain 4, 5, 6, 7 with the first pick on 7 and the second
        // on 4, both get rangeTowardStart, and 5 and 6 are whole.
        const int8_t ends = at1 < at2 ? rangeTowardEnd : rangeTowardStart;
        for (int32_t k = lo + 1; k < hi; ++k) (*marks)[(size_t)one.elements[(size_t)k]] = rangeWhole;
        (*marks)[(size_t)first] = (*marks)[(size_t)second] = ends;
        return true;
    }
    // The path is sought from the last end of the first chain, then from its first end. On a ring,
    // where both ways reach the second pick, the way through the last end wins.
    for (bool throughLast : {true, false}) {
        std::vector<std::pair<int32_t, bool>> path;
        if (!walkPath(chains, one.ends[throughLast ? 1 : 0], c1, c2, &path)) continue;
        if (throughLast) markChain(one, at1, rangeOutside, rangeTowardEnd, rangeWhole, *marks);
        else markChain(one, at1, rangeWhole, rangeTowardStart, rangeOutside, *marks);
        // The last entry of the path is the second pick's chain, which is only partly covered and
        // is marked below.
        for (size_t k = 0; k + 1 < path.size(); ++k)
            for (int32_t e : chains.list[(size_t)path[k].first].elements) (*marks)[(size_t)e] = rangeWhole;
        const Chain& two = chains.list[(size_t)c2];
        const int32_t at2 = indexOnChain(two, second);
        // Entered through its first node, the second chain is covered from its start up to the
        // pick; entered through the last, from the pick to its end.
        if (path.back().second) markChain(two, at2, rangeWhole, rangeTowardEnd, rangeOutside, *marks);
        else markChain(two, at2, rangeOutside, rangeTowardStart, rangeWhole, *marks);
        return true;
    }
    marks->assign(marks->size(), rangeOutside);
    return false;
}

// The bounds -1 and 2 lie beyond the element's ends, so its end stations fall inside despite
// rounding. With picks at 0.3 and 0.8 and rangeTowardEnd, the first pick's element gives 0.3 to 2
// and the second's -1 to 0.8.
bool probeRangeOnElement(int8_t mark, bool firstPickElement, double first, double second, double* lo, double* hi) {
    switch (mark) {
    case rangeWhole: *lo = -1.0, *hi = 2.0; return true;
    case rangeBothPicks: *lo = std::min(first, second), *hi = std::max(first, second); return true;
    case rangeTowardEnd:
        if (firstPickElement) *lo = first, *hi = 2.0;
        else *lo = -1.0, *hi = second;
        return true;
    case rangeTowardStart:
        if (firstPickElement) *lo = -1.0, *hi = first;
        else *lo = second, *hi = 2.0;
        return true;
    default: return false;
    }
}
