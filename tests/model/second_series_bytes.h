// A model file of version 200 to 213 (either byte order, doubles, no stress field, no
// stages, plain static load sets) rewritten byte by byte as a program of the series
// 100 to 126 wrote it: the sections those versions laid out otherwise are cut or moved,
// and the words they did not use yet are given other values than the later programs
// wrote there, so that a reader taking them would go wrong.
#pragma once

#include "model/model_file_layout.h"
#include "tests/model/property_record_bytes.h"

#include <cstdint>
#include <cstring>
#include <string>

struct SecondSeriesBytes : PropertyRecordBytes {
    int32_t at32(size_t at) const { return valueAt<int32_t>(at); }
    void put32(size_t at, int32_t v) { putValue<int32_t>(at, v); }
    void put16(size_t at, int16_t v) { putValue<int16_t>(at, v); }
    size_t summaryWord(int k) const { return (size_t)entry(slotModelHeader) + 4 * (size_t)k; }

    // Takes out n bytes at the byte; every section behind them moves back.
    void erase(size_t at, size_t n) {
        bytes.erase(at, n);
        for (int slot = 0; slot < directorySize(); slot++)
            if (entry(slot) > (int64_t)at) setEntry(slot, entry(slot) - (int64_t)n);
    }

    // The end of the section at the slot: the nearest section behind it.
    int64_t sectionEnd(int slot) const {
        int64_t end = entry(directorySize() - 1);
        for (int s = 0; s < directorySize() - 1; s++)
            if (entry(s) > entry(slot) && entry(s) < end) end = entry(s);
        return end;
    }

    // Returns false when the file holds what this rewriting does not know. A staged model
    // may hold no per-stage rows but the boundary rows of nodes and curves (rows of them
    // in all), which end its stage section and which files up to version 100 did not have.
    bool rewriteAs(int32_t version, int32_t boundaryRows = 0) {
        if (this->version() < 200 || this->version() > 213 || entry(slotInSituStress) != 0 ||
            (at32(summaryWord(27)) != 0) != (boundaryRows > 0) || at32(summaryWord(7)) < 0)
            return false;
        if (boundaryRows > 0 && version <= 100) {
            const int32_t stages = at32((size_t)entry(slotStages));
            const size_t bytesOfRows = 4 * (size_t)stages * (size_t)boundaryRows;
            erase((size_t)sectionEnd(slotStages) - bytesOfRows, bytesOfRows);
        }
        const int32_t propertySets = at32(summaryWord(6)), loadSets = at32(summaryWord(7));
        const int32_t surfaces = at32(summaryWord(17)), extraReals = at32(summaryWord(50));
        // Load sets first: their section lies behind the others that change size.
        if (version < 118 && loadSets > 0) {
            size_t at = (size_t)entry(slotLoadSets);
            for (int32_t i = 0; i < loadSets; i++) {
                at += 4 + (size_t)at32(at);
                const int32_t kind = at32(at), mode = at32(at + 4), targets = at32(at + 24);
                if (mode != 0 || kind == 5) return false;
                at += 40 + 32;
                erase(at, 8);   // the load factor
                at += 8 * (size_t)targets;
            }
        }
        if (version < 123 && surfaces > 0) {
            // The boundary set word of each surface-mesh record; one surface of no facets,
            // property block or name is all this knows to walk.
            if (surfaces != 1) return false;
            erase((size_t)entry(slotSurfaceMeshes) + 24, 4);
        }
        for (int32_t n = 0; n < propertySets; n++) {
            const size_t record = recordAt(n);
            if (headWord(record, 4) >= 0 || headWord(record, 11) || headWord(record, 14) || headWord(record, 15) ||
                headWord(record, 18))
                return false;
            if (version < 120) {
                setHeadWord(record, 11, 1);
                setHeadWord(record, 12, 2);
                setHeadWord(record, 13, 4);
                setHeadWord(record, 14, 1);
            }
            if (version < 126) setHeadWord(record, 18, 1);
            setHeadWord(record, 15, 3);
            setHeadWord(record, 16, 7);
            setHeadWord(record, 17, 9);
        }
        const size_t options = (size_t)entry(slotAnalysisSettings);
        if (options == 0) return false;
        if (version < 101) put16(options + 60 + 2 * 6, 77);
        if (version < 104) {
            for (int k = 12; k < 30; k++) put16(options + 60 + 2 * (size_t)k, 5);
            erase(options + 120, 240);   // the reals
        }
        if (version < 115) {
            // The integration scheme in slot 9, the options in slot 10.
            setEntry(slotInSituStress, (int64_t)options);
            setEntry(slotAnalysisSettings, (int64_t)options + 60);
        }
        const size_t reals = summaryWord(100) + 8 + modelTitleLength;
        if (version < 121) erase(reals + 8 * (size_t)extraReals, 12);
        if (version < 103 && extraReals == 1) {
            // Counts other than 0 and 1 named no reals then.
            erase(reals, 8);
            put32(summaryWord(50), 2);
        }
        if (version <= 101 && !cutLayerSwitches()) return false;
        if (version < 123) put32(summaryWord(99), 9);   // an edition no program writes
        put32(4, version);
        return true;
    }

    // The layer switches that end the view section (a words-per-layer word of 1, the
    // count, a word per layer) came after version 101.
    bool cutLayerSwitches() {
        if (entry(slotViewState) == 0) return true;
        const size_t end = (size_t)sectionEnd(slotViewState);
        for (int16_t n = 0; n <= 100; n++) {
            const size_t count = end - 2 * (size_t)n - 2;
            if (valueAt<int16_t>(count - 2) == 1 && valueAt<int16_t>(count) == n) {
                erase(count - 2, 4 + 2 * (size_t)n);
                return true;
            }
        }
        return false;
    }
};
