// Model file bytes edited in the property section: the directory read and moved, and the
// plain property set records (no section values, tables or further blocks) found and
// rewritten the way older programs wrote them. Machine byte order, reals as doubles.
#pragma once

#include "model/model_file_layout.h"

#include <cstdint>
#include <cstring>
#include <string>

// Directory entries at byte 120: 32-bit before 214, 64-bit from it.
inline int64_t directoryEntryOf(const std::string& bytes, int32_t version, int slot) {
    if (version < 214) {
        int32_t v;
        std::memcpy(&v, bytes.data() + 120 + 4 * slot, 4);
        return v;
    }
    int64_t v;
    std::memcpy(&v, bytes.data() + 120 + 8 * slot, 8);
    return v;
}

struct PropertyRecordBytes {
    std::string bytes;

    int32_t word(size_t index) const {
        int32_t value;
        std::memcpy(&value, bytes.data() + 4 * index, 4);
        return value;
    }
    int32_t version() const { return word(1); }
    int32_t directorySize() const { return word(11) == 0 ? sectionDirectoryCapacity : word(11); }
    int64_t entry(int slot) const { return directoryEntryOf(bytes, version(), slot); }
    void setEntry(int slot, int64_t value) {
        if (version() < 214) {
            int32_t v = (int32_t)value;
            std::memcpy(&bytes[120 + 4 * slot], &v, 4);
        } else {
            std::memcpy(&bytes[120 + 8 * slot], &value, 8);
        }
    }
    // Puts the text in at the byte and moves every section behind it on.
    void insert(size_t at, const std::string& text) {
        bytes.insert(at, text);
        for (int slot = 0; slot < directorySize(); slot++)
            if (entry(slot) > (int64_t)at) setEntry(slot, entry(slot) + (int64_t)text.size());
    }

    // The start of plain set record n of the first table.
    size_t recordAt(int n) const {
        size_t at = (size_t)entry(slotPropertySets);
        for (int k = 0; k < n; k++) at = valuesEnd(at);
        return at;
    }
    size_t headAt(size_t record) const { return record + 4 + (size_t)word32At(record); }
    int16_t headWord(size_t record, int k) const {
        int16_t v;
        std::memcpy(&v, bytes.data() + headAt(record) + 2 * k, 2);
        return v;
    }
    void setHeadWord(size_t record, int k, int16_t value) { std::memcpy(&bytes[headAt(record) + 2 * k], &value, 2); }
    // Where the value lists of a plain record end: the point pair of the old switch goes there.
    size_t valuesEnd(size_t record) const { return headAt(record) + 60 + 240 * (headWord(record, 8) ? 2 : 1); }

    // Head word 14 set and its block: one word (two from version 202) and four points of
    // three reals, which the reader passes over.
    void addOldPointPair(int n) {
        const size_t record = recordAt(n);
        setHeadWord(record, 14, 1);
        std::string block;
        const int16_t words[2] = {3, 4};
        block.append(reinterpret_cast<const char*>(words), version() >= 202 ? 4 : 2);
        for (int p = 0; p < 12; p++) {
            const double v = 1000.0 + p;
            block.append(reinterpret_cast<const char*>(&v), 8);
        }
        insert(valuesEnd(record), block);
    }

    // A copy of plain record n, under a name of the same length, put right behind it; the
    // set count of the model summary (word 6) counts it.
    void addCopyOfRecord(int n, const char* name) {
        const size_t record = recordAt(n);
        std::string copy = bytes.substr(record, valuesEnd(record) - record);
        std::memcpy(&copy[4], name, std::strlen(name));
        insert(valuesEnd(record), copy);
        const size_t count = (size_t)entry(slotModelHeader) + 4 * 6;
        const int32_t sets = word32At(count) + 1;
        std::memcpy(&bytes[count], &sets, 4);
    }

private:
    int32_t word32At(size_t at) const {
        int32_t v;
        std::memcpy(&v, bytes.data() + at, 4);
        return v;
    }
};
