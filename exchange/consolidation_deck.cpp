#include "exchange/consolidation_deck.h"

#include "exchange/deck_text.h"

#include <cmath>
#include <cstdio>

namespace {

void startRecord(std::string& deck, bool last) { deck += last ? "\nE" : "\n "; }

void writeMaterials(const ConsolidationDeckInput& input, std::string& deck) {
    // The 2-D solver's material 1 is a fixed interface.
    if (input.twoDimensional) deck += "\n    4    1 1000000.0 1000000.0    1000.0       1.0   10000.0       0.0";
    for (size_t i = 0; i < input.materials.size(); ++i) {
        const ConsolidationMaterial& m = input.materials[i];
        startRecord(deck, i + 1 == input.materials.size());
        if (m.modelCode.empty()) continue;
        deck += m.modelCode;
        putDeckText(deck, "%5d", (int)i + (input.twoDimensional ? 2 : 1));
        for (size_t l = 0; l < m.lines.size(); ++l) {
            if (l > 0) deck += "\n          ";
            for (double v : m.lines[l]) {
                if (std::isnan(v)) deck += "          ";
                else putDeckText(deck, "%10.4g", v);
            }
        }
    }
}

void writeNodes(const ConsolidationDeckInput& input, std::string& deck) {
    for (size_t n = 0; n < input.nodes.size(); ++n) {
        startRecord(deck, n + 1 == input.nodes.size());
        putDeckText(deck, "%9d", (int)n + 1);
        for (double x : input.nodes[n]) putDeckText(deck, "%10.4f", x);
    }
}

void writeStage(const ConsolidationDeckInput& input, size_t s, std::string& deck) {
    const ConsolidationStage& stage = input.stages[s];
    startRecord(deck, s + 1 == input.stages.size());
    putDeckText(deck, "%9d%s%5d%5d%5d%5d%5d%10.3f%5d%5d", (int)s + 1, s == 0 ? "    1" : "     ", stage.elementChange,
        stage.boundaryChange, stage.drainageChange, stage.loadFlag, stage.listFlag, stage.timeIncrement,
        stage.timeDivision, stage.consolidationStageValue);
    if (!input.twoDimensional) putDeckText(deck, "%5d", stage.stressField);
    if (s == 0) writeNodes(input, deck);
    for (size_t k = 0; k < stage.elements.size(); ++k) {
        const ConsolidationElementRecord& e = stage.elements[k];
        startRecord(deck, k + 1 == stage.elements.size());
        putDeckText(deck, "%9d", e.number);
        const bool plane = input.twoDimensional;
        for (int k = 0; k < (plane ? 4 : 8); ++k) {
            if (e.slots[k]) putDeckText(deck, plane ? "%5d" : "%10d", e.slots[k]);
            else deck += plane ? "     " : "          ";
        }
        if (plane) putDeckText(deck, "%5d%15.3f", e.property, e.initialHead);
        else putDeckText(deck, "%10d%20.3f%10.3f", e.property, e.initialHead, e.unitWeight);
    }
    for (size_t k = 0; k < stage.boundaries.size(); ++k) {
        const ConsolidationBoundaryRecord& b = stage.boundaries[k];
        startRecord(deck, k + 1 == stage.boundaries.size());
        putDeckText(deck, "%9d     %5d%5d%5d%10.4g%10.4g%10.4g%5d", b.node, b.restrained[0], b.restrained[1], b.restrained[2],
            b.values[0], b.values[1], b.values[2], 0);
    }
    for (size_t k = 0; k < stage.drainage.size(); ++k) {
        const ConsolidationDrainageRecord& d = stage.drainage[k];
        startRecord(deck, k + 1 == stage.drainage.size());
        putDeckText(deck, "%9d%10d%10.3f", d.element, d.code, d.value);
    }
    for (size_t k = 0; k < stage.loads.size(); ++k) {
        const ConsolidationLoadRecord& l = stage.loads[k];
        startRecord(deck, k + 1 == stage.loads.size());
        putDeckText(deck, "%s%5d     %10.2f%10.2f%10.2f", l.nodal ? "        1" : "        0", l.number, l.components[0],
            l.components[1], l.components[2]);
    }
}

void writeHeader2d(const ConsolidationDeckInput& input, const std::string& title, std::string& deck) {
    deck += (input.unitSystem == 1 ? " KN  MDAY" : "  T  MDAY") + title;
    putDeckText(deck, "\n%5d%5d%5d%5d%5d%5d%10.3f%5d     100.0", input.analysisSpace, input.consolidationOff,
        input.materialModel, input.totalStressOff, input.solutionStage, input.newMaterialDataForReanalysis,
        input.creepingLengthCutoff, input.lYieldingCriterion);
    putDeckText(deck, "\n%5d%5d%5d%5d%5d%5d", input.outputSwitchesOff[0], input.outputSwitchesOff[1], input.outputSwitchesOff[2],
        input.outputSwitchesOff[3], input.reanalysisFileCount, input.outputFileCount);
    putDeckText(deck, "\n%5d%5d%5d%5d%5d%5d%5d%5d%5d", 0, 0, 0, 0, 0, 0, 0, 0, 0);
    putDeckText(deck, "\n%10.3f%10.3f", input.waterUnitWeight, input.initialWaterLevel);
}

}  // namespace

std::string formatConsolidationDeck(const ConsolidationDeckInput& input) {
    std::string deck;
    const std::string title = input.title.size() > 4 ? input.title.substr(0, input.title.size() - 4) : input.title;
    if (input.twoDimensional) {
        writeHeader2d(input, title, deck);
        writeMaterials(input, deck);
        for (size_t s = 0; s < input.stages.size(); ++s) writeStage(input, s, deck);
        return deck;
    }
    deck += "  T  MDAY" + title;
    putDeckText(deck, "\n%5d%5d%5d%5d%5d     ", input.consolidationOff, input.materialModel, input.totalStressOff,
        input.optimizeNodeNumbers, input.youngsModulusInput);
    putDeckText(deck, input.creepingLengthCutoff < 10.0 ? "%5.3f" : "%5.2f", input.creepingLengthCutoff);
    putDeckText(deck, "\n%5d%5d%5d%5d", input.outputSwitchesOff[0], input.outputSwitchesOff[1], input.outputSwitchesOff[2],
        input.outputSwitchesOff[3]);
    putDeckText(deck, "\n%10.3f%10.3f", input.waterUnitWeight, input.initialWaterLevel);
    writeMaterials(input, deck);
    for (size_t s = 0; s < input.stages.size(); ++s) writeStage(input, s, deck);
    return deck;
}
