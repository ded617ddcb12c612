/*
 * Turns a seepage model into the solver's fixed-column text deck and saves such a text to disk.
 * formatSeepageDeck is the way in: it clears the deck, then calls the card writers in a fixed
 * order, and each appends to the same string. Columns carry the meaning, so the writers pad with
 * blanks and indent continuation lines to sit under the card's first line. A model the deck cannot
 * hold ends the run with false and a reason in refusal. writeDeckFile is a separate step for the
 * finished text.
 */
#include "exchange/seepage_deck.h"

#include "exchange/deck_text.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>

// Each row divides the time from the previous row's end to its own end into equal parts. Rows (10,
// 2 divisions) and (40, 3 divisions) give 5, 10, then 20, 30, 40.
std::vector<double> expandOutputTimes(const std::vector<TimeStepRow>& rows) {
    std::vector<double> times;
    double previous = 0.0;
    for (const TimeStepRow& row : rows) {
        // A row without divisions adds no times and does not move the start, so the next row spans
        // from the last row that counted.
        if (row.divisions <= 0) continue;
        double step = (row.endTime - previous) / row.divisions;
        // The last time of a row is the end time itself, not a sum of steps, so rounding cannot
        // shift it.
        for (int32_t k = 1; k <= row.divisions; ++k) times.push_back(k == row.divisions ? row.endTime : previous + k * step);
        previous = row.endTime;
    }
    return times;
}

namespace {

// Each text is exactly five characters wide, which keeps the fields after it on the CONTR card in
// their columns.
const char* permeabilityUnitText(int16_t unit) {
    static const char* const units[] = {" M/S ", " M/H ", " M/D ", " CM/S", " CM/H", " CM/D"};
    return unit >= 0 && unit < 6 ? units[unit] : "";
}

void writeControlCards(const SeepageDeckInput& input, std::string& deck) {
    // A title of more than four characters loses its last four: "dam1.abc" is written as "dam1",
    // while "dam" stays whole.
    std::string title = input.title.size() > 4 ? input.title.substr(0, input.title.size() - 4) : input.title;
    putDeckText(deck, "TITLE     %-40s%15d\n", title.c_str(), 1);
    putDeckText(deck, "CONTR     %5d%5d%10.5g%5d%s%s%5d%5d\n", input.nonlinearSolution, input.maxIterations,
        input.errorTolerance, input.iterationsOverrideTolerance, permeabilityUnitText(input.permeabilityUnit),
        input.solutionStage != 0 ? "    1" : "    0", input.listOutputFlag, input.outputDimensions);
    // A steady run ends here. For a transient one the solution steps go out as end time and number
    // of divisions, not expanded into single times.
    if (!input.transient) return;
    deck += "TPICH            0.0\n";
    for (const TimeStepRow& row : input.solutionSteps) putDeckText(deck, "          %10.3f%5d\n", row.endTime, row.divisions);
}

// Writes one of the two curves for every material that has it, under a single keyword; later
// materials get five blanks in its place. The material number is the position in the list plus
// one, the same number the KXY cards use.
void writeCurveCard(const SeepageDeckInput& input, const char* keyword, bool secondCurve, std::string& deck) {
    bool first = true;
    for (size_t i = 0; i < input.materials.size(); ++i) {
        const SeepageCurve& curve = secondCurve ? input.materials[i].curve2 : input.materials[i].curve1;
        if (!curve.present) continue;
        // Only points with both coordinates count, so the shorter list sets the length.
        size_t count = std::min(curve.x.size(), curve.y.size());
        putDeckText(deck, "%s%5d%5d     ", first ? keyword : "     ", (int)(i + 1), (int)count);
        first = false;
        // Points go in blocks of five, a line of x above a line of y, and the 20 blanks match the
        // width of keyword, number, count and gap. Seven points give x1-5, y1-5, x6-7, y6-7.
        for (size_t start = 0; start < count; start += 5) {
            size_t end = std::min(count, start + 5);
            for (size_t k = start; k < end; ++k) putDeckText(deck, "%10g", curve.x[k]);
            deck += "\n" + std::string(20, ' ');
            for (size_t k = start; k < end; ++k) putDeckText(deck, "%10g", curve.y[k]);
            if (end < count) deck += "\n" + std::string(20, ' ');
        }
        deck += "\n";
    }
}

void writeMaterialCards(const SeepageDeckInput& input, std::string& deck) {
    for (size_t i = 0; i < input.materials.size(); ++i) {
        const SeepageMaterial& set = input.materials[i];
        // The name is cut or padded to exactly ten characters, so a long one cannot push the
        // permeabilities out of their columns.
        putDeckText(deck, "KXY  %5d%-10.10s%10g%10g%10g", (int)(i + 1), set.name.c_str(), set.permeability[0],
            set.permeability[1], set.permeability[2]);
        // Specific storage only matters over time; a steady run gets 0.0 in that column so the
        // card keeps its width.
        if (input.transient) putDeckText(deck, "%10g%10g\n", set.voidRatio, set.specificStorage);
        else putDeckText(deck, "%10g       0.0\n", set.voidRatio);
        // The closing flag is 0 when the material has curve1, which then follows on the TH-K card,
        // and 1 when it has none.
        putDeckText(deck, "          %10g%10g%10g%10g%s", set.suctionHead, set.unitDryWeight, set.specificWeight,
            set.moistureContent, set.curve1.present ? "    0\n" : "    1\n");
    }
    // Tested first so that no card is started when no material has the curve.
    if (std::any_of(input.materials.begin(), input.materials.end(), [](const SeepageMaterial& m) { return m.curve2.present; }))
        writeCurveCard(input, "TH-HP", true, deck);
    if (std::any_of(input.materials.begin(), input.materials.end(), [](const SeepageMaterial& m) { return m.curve1.present; }))
        writeCurveCard(input, "TH-K ", false, deck);
}

void writeNodeCard(const SeepageDeckInput& input, std::string& deck) {
    deck += "NODE\n";
    size_t count = input.nodeCoordinates.size() / 3;
    for (size_t n = 0; n < count; ++n) {
        putDeckText(deck, "%15d     %10g%10g%10g", (int)(n + 1), input.nodeCoordinates[3 * n], input.nodeCoordinates[3 * n + 1],
            input.nodeCoordinates[3 * n + 2]);
        // NaN marks a node without a prescribed flow, and the flow list may be shorter than the
        // node list. In both cases the field is left off; a flow of 0 is still written.
        if (n < input.nodeFlows.size() && !std::isnan(input.nodeFlows[n])) putDeckText(deck, "%10g", input.nodeFlows[n]);
        deck += "\n";
    }
}

// Writes each element as an eight-node brick on two lines, repeating nodes for shapes that have
// fewer. On false the deck already holds the cards and elements written before the refused one.
bool writeElementCard(const SeepageDeckInput& input, std::string& deck, std::string& refusal) {
    // Positions (1-based) of the element's nodes on the brick record's two lines.
    static const int hexahedron[8] = {5, 6, 7, 8, 1, 2, 3, 4};
    // Wedge nodes 21 to 26 come out as 21 21 22 24 on the first line and 23 22 25 26 on the
    // second.
    static const int wedge[8] = {1, 1, 2, 4, 3, 2, 5, 6};
    // Tetrahedron nodes 11 to 14 come out as 11 11 13 13 and 12 14 14 12, so each node appears
    // twice.
    static const int tetrahedron[8] = {1, 1, 3, 3, 2, 4, 4, 2};
    deck += "ELEM\n";
    for (size_t e = 0; e < input.elements.size(); ++e) {
        const SeepageElement& element = input.elements[e];
        const int* order = element.nodes.size() == 8 ? hexahedron : element.nodes.size() == 6 ? wedge
                           : element.nodes.size() == 4                                       ? tetrahedron
                                                                                              : nullptr;
        if (!order) {
            char reason[160];
            snprintf(reason, sizeof reason,
                     "Element %d is no 4-node tetrahedron, 6-node wedge or 8-node hexahedron: the seepage solver "
                     "cannot take it.",
                     (int)(e + 1));
            refusal = reason;
            return false;
        }
        // The tables count from 1, hence the minus one. The shape chosen by node count guarantees
        // that every position lies inside the element's node list.
        auto node = [&](int k) { return (int)element.nodes[(size_t)order[k] - 1]; };
        putDeckText(deck, "%20d%10d%10d%10d%10d%10d\n", (int)(e + 1), node(0), node(1), node(2), node(3), (int)element.material);
        putDeckText(deck, "%20d%10d%10d%10d\n", node(4), node(5), node(6), node(7));
    }
    return true;
}

// A condition with no nodes would produce a card without entries, so it is skipped, as is any kind
// the deck has no card for.
bool inUse(const SeepageCondition& set) {
    return !set.nodes.empty() && (set.kind == seepageTotalHead || set.kind == seepageFace ||
                                  set.kind == seepageFluctuatingHead || set.kind == seepagePumping);
}

// Called once for heads and once for pressures, and each call takes only the sets whose flag
// matches. The keyword is written when the first such set turns up, so no match leaves no trace in
// the deck.
void writeHeadCard(const SeepageDeckInput& input, const char* keyword, bool pressure, std::string& deck) {
    bool any = false;
    for (const SeepageCondition& set : input.conditions) {
        if (!inUse(set) || set.kind != seepageTotalHead || set.prescribedAsPressure != pressure) continue;
        if (!any) deck += keyword;
        for (size_t k = 0; k < set.nodes.size(); ++k) {
            // A line holds ten nodes, and each line repeats the value. Twelve nodes give lines of
            // ten and two; the next set starts a new line because its k is 0 again.
            if (k % 10 == 0) putDeckText(deck, any ? "\n         0%10.3f" : "    0%10.3f", set.value);
            any = true;
            putDeckText(deck, "%5d", (int)set.nodes[k]);
        }
    }
    if (any) deck += "\n";
}

void writeFluctuatingHeadCard(const SeepageDeckInput& input, std::string& deck) {
    bool any = false;
    for (const SeepageCondition& set : input.conditions) {
        if (!inUse(set) || set.kind != seepageFluctuatingHead) continue;
        if (!any) deck += "HNODE";
        int count = (int)set.nodes.size();
        for (size_t k = 0; k < set.nodes.size(); ++k) {
            if (k == 0) putDeckText(deck, any ? "\n     %5d" : "%5d", count);
            else if (k % 10 == 0) deck += "\n          ";
            any = true;
            putDeckText(deck, "%5d", (int)set.nodes[k]);
        }
        deck += "\n";
        size_t rows = std::min(set.seriesTimes.size(), set.seriesValues.size());
        // The keyword stands on the first row of the series only and tells whether the values are
        // pressures or total heads. Times without a value, or values without a time, are dropped.
        for (size_t r = 0; r < rows; ++r)
            putDeckText(deck, "%s%10.1f%10.3f\n", r > 0 ? "          " : set.prescribedAsPressure ? "TPRES     " : "THEAD     ",
                set.seriesTimes[r], set.seriesValues[r]);
    }
}

// Merges all pumping conditions into one table with a row for each distinct time and a column for
// each node. The first pass gathers times and nodes, the second fills in the rates.
bool writePumpingCard(const SeepageDeckInput& input, std::string& deck, std::string& refusal) {
    std::vector<double> times;
    std::vector<int32_t> nodes;
    for (const SeepageCondition& set : input.conditions) {
        if (!inUse(set) || set.kind != seepagePumping) continue;
        // Times within 0.001 of one already listed count as the same, in step with the three
        // decimals they are printed with.
        for (double time : set.seriesTimes)
            if (std::none_of(times.begin(), times.end(), [&](double t) { return std::fabs(t - time) <= 0.001; }))
                times.push_back(time);
        for (int32_t node : set.nodes)
            if (nodes.size() < seepagePumpingNodeLimit && std::find(nodes.begin(), nodes.end(), node) == nodes.end())
                nodes.push_back(node);
    }
    if (times.empty() && nodes.empty()) return true;
    if (times.size() > seepagePumpingTimeLimit) {
        refusal = "The pumping conditions have more than 50 distinct times.";
        return false;
    }
    // Must come before the table is filled, since a rate's row is the position of its time in this
    // list.
    std::sort(times.begin(), times.end());
    // Stored row by row: with 2 nodes, the third time and second node lie at 2 * 2 + 1 = 5. A time
    // and node pair that no condition gives keeps the rate 0.
    std::vector<double> rates(times.size() * nodes.size(), 0.0);
    for (const SeepageCondition& set : input.conditions) {
        if (!inUse(set) || set.kind != seepagePumping) continue;
        size_t rows = std::min(set.seriesTimes.size(), set.seriesValues.size());
        for (size_t r = 0; r < rows; ++r) {
            auto at = std::find_if(times.begin(), times.end(), [&](double t) { return std::fabs(t - set.seriesTimes[r]) <= 0.001; });
            if (at == times.end()) continue;
            for (int32_t node : set.nodes) {
                auto column = std::find(nodes.begin(), nodes.end(), node);
                // The node list stops growing at its limit, so a node may have no column. When two
                // conditions give the same node and time, the later one replaces the earlier.
                if (column != nodes.end())
                    rates[(size_t)(at - times.begin()) * nodes.size() + (size_t)(column - nodes.begin())] = set.seriesValues[r];
            }
        }
    }
    deck += "TPUMP               ";
    for (int32_t node : nodes) putDeckText(deck, "%10d", (int)node);
    deck += "\n";
    for (size_t t = 0; t < times.size(); ++t) {
        putDeckText(deck, "%20.3f", times[t]);
        for (size_t c = 0; c < nodes.size(); ++c) putDeckText(deck, "%10.3f", rates[t * nodes.size() + c]);
        deck += "\n";
    }
    return true;
}

void writeSeepageFaceCard(const SeepageDeckInput& input, std::string& deck) {
    bool any = false;
    for (const SeepageCondition& set : input.conditions) {
        if (!inUse(set) || set.kind != seepageFace) continue;
        // Each set starts with its node count, ending in column 10 both after the keyword and on a
        // later set's new line. Nodes follow twelve to a line.
        if (!any) putDeckText(deck, "SEEP %5d", (int)set.nodes.size());
        else putDeckText(deck, "\n%10d", (int)set.nodes.size());
        any = true;
        for (size_t k = 0; k < set.nodes.size(); ++k) {
            if (k > 0 && k % 12 == 0) deck += "\n          ";
            putDeckText(deck, "%5d", (int)set.nodes[k]);
        }
    }
    if (any) deck += "\n";
}

}  // namespace

bool formatSeepageDeck(const SeepageDeckInput& input, std::string& deck, std::string& refusal) {
    deck.clear();
    refusal.clear();
    std::vector<double> outputTimes;
    if (input.transient) {
        // Checked before any card is written, so this refusal leaves the deck empty; a refusal by
        // the element or pumping card leaves it partly filled.
        outputTimes = expandOutputTimes(input.outputSteps);
        if (outputTimes.size() > seepageOutputTimeLimit) {
            refusal = "The output time steps give more than 1000 output times.";
            return false;
        }
    }
    writeControlCards(input, deck);
    writeMaterialCards(input, deck);
    writeNodeCard(input, deck);
    if (!writeElementCard(input, deck, refusal)) return false;
    // The highest prescribed total head, with pressures left out. Heads of 8 and 12.5 give 12.5;
    // with none above 0 it stays 0.
    double head1 = 0.0;
    for (const SeepageCondition& set : input.conditions)
        if (inUse(set) && set.kind == seepageTotalHead && !set.prescribedAsPressure) head1 = std::max(head1, set.value);
    putDeckText(deck, "HEAD1    1%10.3f    1%5d\n", head1, (int)(input.nodeCoordinates.size() / 3));
    writeHeadCard(input, "HEAD ", false, deck);
    writeHeadCard(input, "INIT ", true, deck);
    writeFluctuatingHeadCard(input, deck);
    if (!writePumpingCard(input, deck, refusal)) return false;
    writeSeepageFaceCard(input, deck);
    if (input.transient) {
        deck += "PRINT     ";
        for (size_t k = 0; k < outputTimes.size(); ++k) {
            if (k > 0 && k % 6 == 0) deck += "\n          ";
            putDeckText(deck, "%10.3f", outputTimes[k]);
        }
        deck += "\n";
    }
    return true;
}

// Expects text with bare '\n' line ends and writes each as a carriage return and line feed. An
// existing file at the path is replaced.
bool writeDeckFile(const std::string& path, const std::string& text) {
    std::string crlf;
    crlf.reserve(text.size() + text.size() / 20);
    for (char c : text) {
        if (c == '\n') crlf += '\r';
        crlf += c;
    }
    // Binary mode stops the stream from translating line ends itself, which on Windows would add a
    // second carriage return.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out.write(crlf.data(), (std::streamsize)crlf.size());
    // Closing before the state is tested flushes the buffer, so a write that fails only at that
    // point, as on a full disk, still returns false.
    out.close();
    return (bool)out;
}
