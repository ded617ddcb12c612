// A model file of version 200 to 213 rewritten byte by byte as a program of the versions
// 25 to 60 wrote it: first as version 100 (second_series_bytes.h), then with the header,
// boundary sets, set names, property types, curves, load kinds and view of those versions;
// words they did not use yet hold other values than the later programs wrote there.
#pragma once

#include "tests/model/second_series_bytes.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <cstring>
#include <string>
#include <vector>

struct FirstSeriesBytes : SecondSeriesBytes {
    int16_t at16(size_t at) const { return valueAt<int16_t>(at); }
    size_t nameEnd(size_t at) const { return at + 4 + (size_t)at32(at); }

    // Returns false when the file holds what this rewriting does not know.
    // A staged model may hold the boundary rows of its nodes and curves (rows of them in
    // all) and no other per-stage rows.
    // Before 35 each property set keeps its values in the positional list of its type,
    // given in oldLists (one list per set).
    bool rewriteAsFirstSeries(int32_t version, int32_t boundaryRows = 0,
                              const std::vector<std::vector<double>>& oldLists = {}) {
        const int32_t boundarySets = at32(summaryWord(5)), propertySets = at32(summaryWord(6));
        const int32_t loadSets = at32(summaryWord(7)), curves = at32(summaryWord(15));
        // The tens of words 51 and 52 (water table and rainfall by stage) name no records.
        for (int k : {9, 12, 13, 16, 18, 20, 21, 28, 29, 51, 52, 53, 56, 59, 62, 68, 69, 70})
            if (at32(summaryWord(k)) % (k == 51 || k == 52 ? 10 : INT32_MAX) != 0) return false;
        if (entry(slotFieldSettings) != 0 || (curves > 0 && word(8) != curveRecordWords) ||
            !rewriteAs(100, boundaryRows))
            return false;
        if (boundaryRows > 0 && version < firstModelHeaderVersion) rewriteStages(version);
        // The one surface's header words were int16 before 42.
        if (at32(summaryWord(17)) > 0 && version < firstWideSurfaceHeadVersion) {
            const size_t at = (size_t)entry(slotSurfaceMeshes);
            const int32_t words = word(9) - 1;   // less the boundary set word, cut above
            std::string narrow;
            for (int32_t k = 0; k < words; k++) narrow += fileBytesOf<int16_t>((int16_t)at32(at + 4 * (size_t)k));
            erase(at, 4 * (size_t)words);
            insert(at, narrow);
        }
        // Load sets behind the others that change size: kinds 8 and above were 6 and up.
        if (version <= 53) {
            size_t at = (size_t)entry(slotLoadSets);
            for (int32_t i = 0; i < loadSets; i++) {
                at = nameEnd(at);
                const int32_t kind = at32(at), targets = at32(at + 24);
                if (kind == 6 || kind == 7 || at32(at + 4) != 0) return false;
                if (kind > 7) put32(at, kind - 2);
                at += 40 + 32 + 8 * (size_t)targets;
            }
        }
        if (version <= 45 && !cutDisplayBytes(curves)) return false;
        if (version <= 58) {
            size_t at = (size_t)entry(slotCurves);
            for (int32_t c = 0; c < curves; c++)
                if (!rewriteCurve(&at, version)) return false;
        }
        // Element types from 13 on were one lower up to version 55.
        if (version <= 55)
            for (int32_t n = 0; n < propertySets; n++) {
                const size_t record = recordAt(n);
                if (headWord(record, 1) >= 13) setHeadWord(record, 1, headWord(record, 1) - 1);
            }
        if (version < 52) {
            // Six constraint flags and six values: the seventh of each goes.
            size_t at = (size_t)entry(slotBoundarySets);
            for (int32_t i = 0; i < boundarySets; i++) {
                at = nameEnd(at);
                erase(at + 6, 1);
                erase(at + 6 + 6 * 8, 8);
                at += 6 + 6 * 8 + 20;
            }
        }
        const size_t header = (size_t)entry(slotModelHeader);
        if (version < 60) erase(header + 4 * 100, 8 + modelTitleLength);   // the dates and the title
        if (version < 60) put32(summaryWord(31), 77);
        if (version < 57) put32(summaryWord(30), 9);
        if (version < 49) put32(summaryWord(29), 5);
        if (version < 51) erase(header + 4 * 30, 4 * 70);
        if (version < firstCurrentPropertyLayoutVersion && (int32_t)oldLists.size() != propertySets) return false;
        if (version < firstModelHeaderVersion &&
            !rewriteAsOldHeaderSeries(version, boundarySets, propertySets, loadSets, oldLists))
            return false;
        if (version < firstAnalysisOptionsVersion && !rewriteAsSwitchSeries(version)) return false;
        put32(4, version);
        return true;
    }

    // A solution's nodal values (one component packed by DOFs, floats) appended behind the
    // model as the programs before 55 stored them: up to 33 a header of 30 words, from 30
    // the step offsets of the increments, then the directory of 30 entries; from 34 a step
    // header of 30 words (the magic from 45), the increments' offsets, a skipped block and
    // the directory; 54 the stored-run tables behind the step lists, one structural run
    // (stage ids runId). Every step's offset names that directory. Blocks have four
    // header words. Words no reader may take hold others. Returns the directory's offset.
    int32_t appendOldResults(int32_t version, const std::vector<float>& values, int32_t increments = 0,
                             int32_t stages = 0, int16_t runId = 7) {
        const size_t area = bytes.size();
        setEntry(directorySize() - 1, (int64_t)area);
        int32_t head[30];
        for (int k = 0; k < 30; k++) head[k] = 8000 + k;
        for (int k : {0, 1, 2, 4, 5, 7, 8}) head[k] = 0;
        head[3] = 30;
        const bool locator = version <= 33;
        if (locator && version < 30) increments = 0;
        if (locator) stages = 0;
        const std::string skipped = locator ? "" : std::string(12, '\x5a');
        std::string runs;
        if (version == 54) {
            runs = fileBytesOf<int16_t>(1);
            for (int32_t w : {0, 0, 0, 0, 0, (int32_t)runId, (int32_t)runId, 0, 0, 0}) runs += fileBytesOf<int32_t>(w);
            runs += fileBytesOf<int16_t>(0);
        }
        const int32_t directory =
            (int32_t)(area + 4 * 30 + 4 * (size_t)(stages + increments) + runs.size() + skipped.size());
        if (locator) {
            head[6] = 3;   // the result option word: no length of anything
            if (version >= 30) head[13] = increments, head[14] = head[15] = head[16] = 0;
        } else {
            head[6] = (int32_t)skipped.size();
            head[13] = head[10] = increments;
            for (int k : {9, 11, 12, 14, 16, 21, 22}) head[k] = 0;
            // Before 54 a stage list kept the stage table's length: 0 said so.
            head[15] = stages, head[18] = version >= 54 ? stages : 0;
            if (version >= 45) head[29] = (int32_t)modelFileMagic;
        }
        std::string out;
        for (int32_t w : head) out += fileBytesOf<int32_t>(w);
        // The lists in their order: stages, then increments.
        for (int32_t i = 0; i < stages + increments; i++) out += fileBytesOf<int32_t>(directory);
        out += runs + skipped;
        const int32_t block = directory + 4 * 30;
        for (int k = 0; k < 30; k++) out += fileBytesOf<int32_t>(k == 1 ? block : 0);
        for (int32_t w : {1, (int32_t)values.size(), 2000, 1}) out += fileBytesOf<int32_t>(w);
        for (float v : values) out += fileBytesOf<float>(v);
        bytes += out;
        return directory;
    }

private:
    // The line-element count of each segment of each curve chain, as the curves were walked.
    std::vector<std::vector<int32_t>> chainLines;

    // Versions 25 to 30: slot 10 the 30 option switches (the solver setting, the output
    // flags and the option words, in other words in 25), no option-word or later settings
    // sections, the load-symbol scales behind the working planes, up to 26 two scales short.
    bool rewriteAsSwitchSeries(int32_t version) {
        const size_t options = (size_t)entry(slotAnalysisSettings), flags = (size_t)entry(slotOutputSwitches);
        if (options == 0 || flags == 0 || entry(slotDynamicSettings) != 0 ||
            entry(slotWorkingPlanes) != entry(slotLoadSymbols))
            return false;
        int16_t word[30], flag[30], switches[30];
        for (int k = 0; k < 30; k++) word[k] = at16(options + 2 * (size_t)k), flag[k] = at16(flags + 2 * (size_t)k);
        // Words the block does not use hold what no reader may take.
        for (int k = 0; k < 30; k++) switches[k] = (int16_t)(7000 + k);
        switches[0] = word[0];
        const bool first = version == 25;
        for (int k = 0; k < 4; k++) switches[(first ? 21 : 2) + k] = word[2 + k];
        for (int k = 0; k < (first ? 8 : 12); k++) switches[(first ? 8 : 10) + k] = flag[k];
        static const int laterFlags25[][2] = {{16, 15}, {17, 16}, {18, 19}, {19, 18}, {20, 21}};
        static const int laterFlags26[][2] = {{23, 15}, {24, 16}, {25, 19}, {26, 18}};
        if (first)
            for (const auto& pair : laterFlags25) switches[pair[0]] = flag[pair[1]];
        else
            for (const auto& pair : laterFlags26) switches[pair[0]] = flag[pair[1]];
        for (int k = 0; k < 30; k++) put16(options + 2 * (size_t)k, switches[k]);
        erase(flags, 60);
        setEntry(slotOutputSwitches, 0);
        if (version <= lastShortLoadSymbolVersion) erase((size_t)entry(slotLoadSymbols) + 6 * 8, 16);
        setEntry(slotLoadSymbols, 0);
        // Sections those versions did not have: empty ones (where a kept section begins too)
        // lose their entry.
        static const int dropped[] = {slotNodalLoads, slotSeepageNodes, slotDynamicMotionSets, slotStages,
                                      slotFieldSettings, slotAnchorLinks, slotLocalAxisSets, slotStepData,
                                      slotLightSources, slotMaterialAxes};
        for (int slot : dropped) {
            bool empty = entry(slot) == 0;
            for (int kept = 0; kept < directorySize() && !empty; kept++)
                empty = std::find(std::begin(dropped), std::end(dropped), kept) == std::end(dropped) &&
                        entry(kept) == entry(slot);
            if (!empty) return false;
        }
        for (int slot : dropped) setEntry(slot, 0);
        return true;
    }

    // Versions 35 to 43: the header in its old places; before 43 the sets without names,
    // in 35 a boundary set's word block one word.
    bool rewriteAsOldHeaderSeries(int32_t version, int32_t boundarySets, int32_t propertySets, int32_t loadSets,
                                  const std::vector<std::vector<double>>& oldLists) {
        const size_t header = (size_t)entry(slotModelHeader);
        int32_t current[30], old[30];
        for (int k = 0; k < 30; k++) current[k] = at32(header + 4 * (size_t)k);
        static const int placeOfOldWord[30] = {0,  -1, -1, 2,  3,  4,  -1, 5,  6,  7,  8,  9,  10, -1, -1,
                                               12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, -1, 24, 27, -1};
        for (int k = 0; k < 30; k++) old[k] = placeOfOldWord[k] >= 0 ? current[placeOfOldWord[k]] : 6000 + k;
        const size_t options = (size_t)entry(slotAnalysisSettings);
        old[26] = at16(options + 2 * 10) | 0x3300;   // the flag in the low byte
        old[29] = at16(options + 2 * 8);
        for (int k = 0; k < 30; k++) put32(header + 4 * (size_t)k, old[k]);
        if (version >= firstSetNameVersion && version >= 36) return true;
        // From the last set back, so that the sets before keep the layout recordAt walks.
        for (int32_t n = propertySets - 1; n >= 0 && version < firstSetNameVersion; n--) {
            const size_t record = recordAt(n);
            if (version < firstCurrentPropertyLayoutVersion && !putOldPropertyLayout(record, version, oldLists[n]))
                return false;
            erase(record, 4 + (size_t)at32(record));
        }
        size_t at = (size_t)entry(slotBoundarySets);
        for (int32_t i = 0; i < boundarySets; i++) {
            if (version < firstSetNameVersion) erase(at, 4 + (size_t)at32(at));
            else at = nameEnd(at);
            at += 6 + 6 * 8;
            if (version < 36) erase(at + 2, 18);
            at += version < 36 ? 2 : 20;
        }
        if (version >= firstSetNameVersion) return true;
        at = (size_t)entry(slotLoadSets);
        for (int32_t i = 0; i < loadSets; i++) {
            erase(at, 4 + (size_t)at32(at));
            if (version < firstLoadSectionVersion) {
                if (!putOldLoadRecord(&at, version)) return false;
                continue;
            }
            at += 40 + 32 + 8 * (size_t)at32(at + 24);
        }
        return true;
    }

    // A static load set of at most one target as a record before 32: target kind, load
    // kind, direction, target and element index, from 28 the segment and a spare word; the values,
    // then the location word.
    bool putOldLoadRecord(size_t* at, int32_t version) {
        const size_t head = *at;
        const int32_t targets = at32(head + 24);
        if (targets > 1 || at32(head + 4) != 0) return false;
        const size_t target = head + 40 + 32;
        int32_t words[7] = {at32(head + 20), at32(head), at32(head + 8),
                            targets ? at32(target) : -1, targets ? at32(target + 4) : 0, 0, 4242};
        // A line element by its segment of the chain and its place there (the later records
        // count along the whole chain).
        const int32_t lineElementTarget = 11;
        if (targets && words[0] == lineElementTarget) {
            if (words[3] < 0 || words[3] >= (int32_t)chainLines.size()) return false;
            const std::vector<int32_t>& lines = chainLines[(size_t)words[3]];
            while ((size_t)words[5] < lines.size() && words[4] >= lines[(size_t)words[5]])
                words[4] -= lines[(size_t)words[5]++];
            if ((size_t)words[5] == lines.size()) return false;
        }
        std::string record;
        // No segment number and spare word before 28.
        for (int k = 0; k < (version >= 28 ? 7 : 5); k++) record += fileBytesOf<int32_t>(words[k]);
        record += bytes.substr(head + 40, 32) + fileBytesOf<int16_t>((int16_t)at32(head + 12));
        const size_t end = target + 8 * (size_t)targets;
        insert(head, record);
        erase(head + record.size(), end - head);
        *at = head + record.size();
        return true;
    }

    // A plain set (no second list, section or partner) in the layout before 35: the value
    // count and type, from 29 the material code, from 33 the flag and section number, then
    // the values.
    bool putOldPropertyLayout(size_t record, int32_t version, const std::vector<double>& values) {
        if (headWord(record, 8) != 0 || headWord(record, 4) >= 0) return false;
        std::string words = fileBytesOf<int16_t>((int16_t)values.size()) + fileBytesOf<int16_t>(headWord(record, 1));
        if (version >= 29) words += fileBytesOf<int16_t>(headWord(record, 2));
        if (version >= 33) words += fileBytesOf<int16_t>(headWord(record, 3)) + fileBytesOf<int16_t>(-1);
        for (double v : values) words += fileBytesOf<double>(v);
        const size_t head = headAt(record), end = valuesEnd(record);
        insert(head, words);   // first: a section right behind the record moves on with it
        erase(head + words.size(), end - head);
        return true;
    }

    // The stage section of versions 35 to 43: up to 42 stages without names, up to 40 a
    // head of the stage count alone, two more lists in each stage up to 38 (one up to 39),
    // no per-stage property rows of the elements up to 37.
    void rewriteStages(int32_t version) {
        const size_t at = (size_t)entry(slotStages);
        const int32_t stages = at32(at), rows = at32(at + 4 * 3), values = at32(at + 4 * 7);
        const size_t headBytes = 4 * 30 + 8 * (size_t)at32(at + 4 * 29) + 8 * (size_t)rows * (size_t)values;
        size_t p = at + headBytes;
        for (int32_t s = 0; s < stages; s++) {
            if (version < firstSetNameVersion) erase(p, 4 + (size_t)at32(p));
            else p = nameEnd(p);
            const size_t w = p;
            p += 4 * 30 + 4 * (size_t)(at32(w + 4 * 10) + at32(w + 4 * 11) + at32(w + 4 * 12));
            if (version <= 38) {
                put32(w + 4 * 13, 1);
                insert(p, fileBytesOf<int32_t>(-77));
                p += 4;
            }
            if (version <= 39) {
                put32(w + 4 * 14, 2);
                insert(p, fileBytesOf<int32_t>(-88) + fileBytesOf<int32_t>(99999));
                p += 8;
            }
            p += 24 * (size_t)at32(w + 4 * 21);
        }
        const int32_t elements = at32(summaryWord(3)) + at32(summaryWord(4));
        if (version <= 37) erase(p, 4 * (size_t)stages * (size_t)elements);
        if (version <= 40) {
            erase(at, headBytes);
            insert(at, fileBytesOf<int16_t>((int16_t)stages));
        }
    }

    // The view section without its count block and display bytes, as up to version 45.
    bool cutDisplayBytes(int32_t curves) {
        const size_t counts = (size_t)entry(slotViewState) + 2 + 8 + 72 + 8 + 24 + 16 + 4;
        if (entry(slotViewState) == 0 || at32(counts + 4 * 10) != 0 || at32(counts + 4) != curves) return false;
        erase(counts, 4 * 30 + 2 * (size_t)(at32(counts + 4) + at32(counts + 8) + at32(counts + 12)));
        return true;
    }

    // One curve with its chain: two reals more in each attached point up to 58, the second
    // vector from 58, the weights from 48.
    bool rewriteCurve(size_t* at, int32_t version) {
        chainLines.emplace_back();
        for (bool more = true; more;) {
            const size_t head = *at;
            if (at16(head + 2 * 15) >= 0) return false;   // a property block
            const int32_t nodes = at16(head + 4), lines = at16(head + 6), controls = at16(head + 8);
            const int32_t seeds = at16(head + 20), attached = at16(head + 28), name = at16(head + 32);
            chainLines.back().push_back(lines);
            size_t p = head + 36 + 4 * (size_t)(attached > 0 ? attached : 0) + (size_t)(name > 0 ? name : 0) + 4 +
                       4 * (size_t)(nodes + lines) + 24 * (size_t)controls;
            for (int32_t s = 0; s < seeds; s++) {
                insert(p + 24, fileBytesOf(123.0) + fileBytesOf(-456.0));
                p += 24 + 16 + 4;
            }
            if (version < 58) {
                erase(p + 24, 24);
                p += 48;
            } else {
                p += 72;
            }
            if (version < 48) erase(p, 16);
            else p += 16;
            p += 24;
            more = at16(p) != 0;
            *at = p + 2;
        }
        return true;
    }
};
