/*
 * Turns the bytes of the sibling programs' files into plain records, without touching the model.
 * The output table is text, walked by a cursor that takes integers and names in turn; the result
 * sections are binary records, each opened, read word by word and closed at exactly its stated
 * length. Counts are checked before they size or index anything. The table parser hands over its
 * result only when the whole text is accepted, while the section reader moves the caller's offset
 * as it goes, so that sections can be read one after another from the same bytes.
 */
#include "exchange/sibling_files.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Holds a reference, so the text must outlive the cursor. Its c_str() ends in a zero byte, which
// stops strtol at the end of the text.
struct TextCursor {
    const std::string& text;
    size_t at = 0;
    bool readInt(int32_t& value) {
        while (at < text.size() && std::isspace((unsigned char)text[at])) ++at;
        if (at >= text.size()) return false;
        const char* start = text.c_str() + at;
        char* end = nullptr;
        long read = strtol(start, &end, 10);
        // Numbers are held to 16 bits because the callers narrow them to int16_t; 40000 is refused
        // here rather than wrapped there.
        if (end == start || read < -32768 || read > 32767) return false;
        at += (size_t)(end - start);
        value = (int32_t)read;
        return true;
    }
    // The rest of a line: leading blanks dropped, "@" starts a comment, the newline right
    // after the numbers is skipped so that a name may stand on the next line; 255 at most.
    std::string restOfLine() {
        std::string out;
        bool first = true, ignoring = false;
        while (at < text.size()) {
            char c = text[at++];
            if (c == '\n') {
                // Only a newline met as the very first character is passed over: "7" followed by a
                // newline and "Stress" gives "Stress".
                if (first) {
                    first = false;
                    continue;
                }
                break;
            }
            first = false;
            if (c == '\r') continue;
            if (c == '@') ignoring = true;
            // Comment text is still consumed up to the newline, so the next read starts on the
            // following line.
            if (ignoring) continue;
            if (out.empty() && (c == ' ' || c == '\t')) continue;
            // Characters past the limit are dropped but consumed, for the same reason.
            if (out.size() < 255) out.push_back(c);
        }
        return out;
    }
};

// The size is tested first because size() - 4 is unsigned and would wrap for a shorter buffer. The
// offset moves only on success.
bool takeWord(const std::vector<uint8_t>& bytes, size_t& offset, int32_t& value) {
    if (bytes.size() < 4 || offset > bytes.size() - 4) return false;
    memcpy(&value, bytes.data() + offset, 4);
    offset += 4;
    return true;
}

bool takeReal(const std::vector<uint8_t>& bytes, size_t& offset, double& value) {
    if (bytes.size() < 8 || offset > bytes.size() - 8) return false;
    memcpy(&value, bytes.data() + offset, 8);
    offset += 8;
    return true;
}

// A record's payload between its two markers, both of which must give its length.
bool openRecord(const std::vector<uint8_t>& bytes, size_t& offset, size_t& payloadEnd) {
    // A payload of 20 bytes takes 28 in the file: 20, the payload, 20. A negative length is
    // refused before the cast to size_t could make it huge.
    int32_t marker = 0;
    if (!takeWord(bytes, offset, marker) || marker < 0) return false;
    // Compared by subtraction from what is left, in this order, so that no sum can overflow and no
    // difference can wrap.
    if ((size_t)marker > bytes.size() - offset || bytes.size() - offset - (size_t)marker < 4) return false;
    payloadEnd = offset + (size_t)marker;
    int32_t closing = 0;
    memcpy(&closing, bytes.data() + payloadEnd, 4);
    return closing == marker;
}

// Fails when the caller read less or more than the payload; the closing marker was already
// compared in openRecord and is just stepped over.
bool closeRecord(size_t& offset, size_t payloadEnd) {
    if (offset != payloadEnd) return false;
    offset += 4;
    return true;
}

}  // namespace

bool parseSiblingOutputTable(const std::string& text, SiblingOutputTable& table, std::string& refusal) {
    // Filled apart and copied at the end, so a refused text leaves the caller's table as it was.
    SiblingOutputTable read;
    TextCursor cursor{text};
    int32_t version = 0, count = 0;
    char line[96];
    if (!cursor.readInt(version) || !cursor.readInt(count) || count < 0) {
        refusal = "OutputTable.txt cannot be read.";
        return false;
    }
    if (count > siblingTableRoom) {
        snprintf(line, sizeof line, "Too many output components: %d", (int)count);
        refusal = line;
        return false;
    }
    read.version = (int16_t)version;
    for (int32_t k = 0; k < count; ++k) {
        int32_t number = 0, kind = 0;
        if (!cursor.readInt(number) || !cursor.readInt(kind)) {
            refusal = "OutputTable.txt cannot be read.";
            return false;
        }
        // Codes count from 101 by position: if the third component (k = 2) is the first of this
        // kind, the code is 103. Later ones do not replace it.
        if (read.kindSixCode <= 0 && kind == siblingLineElementKind) read.kindSixCode = (int16_t)(k + 101);
        read.components.push_back({(int16_t)kind, cursor.restOfLine()});
    }
    int32_t items = 0;
    if (!cursor.readInt(items) || items < 1 || items > siblingTableRoom) {
        snprintf(line, sizeof line, "Invalid number of items: %d", (int)items);
        refusal = line;
        return false;
    }
    for (int32_t k = 0; k < items; ++k) {
        SiblingTableItem item;
        int32_t number = 0, dimension = 0, selection = 0, components = 0;
        if (!cursor.readInt(number) || !cursor.readInt(dimension) || !cursor.readInt(selection)) {
            refusal = "OutputTable.txt cannot be read.";
            return false;
        }
        item.number = (int16_t)number;
        item.dimension = (int16_t)dimension;
        item.defaultSelection = (int16_t)selection;
        item.label = cursor.restOfLine();
        if (!cursor.readInt(components) || components < 0 || components > siblingItemComponentRoom) {
            refusal = "OutputTable.txt cannot be read.";
            return false;
        }
        for (int32_t c = 0; c < components; ++c) {
            int32_t component = 0;
            if (!cursor.readInt(component)) {
                refusal = "OutputTable.txt cannot be read.";
                return false;
            }
            // Checked here so that users of the item can take the number less one as an index into
            // the components.
            if (component < 1 || component > count) {
                snprintf(line, sizeof line, "Item %d names the component %d outside the table.", (int)number, (int)component);
                refusal = line;
                return false;
            }
            item.components.push_back((int16_t)component);
        }
        read.items.push_back(item);
    }
    table = read;
    return true;
}

// On failure the offset stays where reading stopped and the records may hold a part, so neither
// should be used.
bool readSiblingResultSection(const std::vector<uint8_t>& bytes, size_t& offset, int16_t kind, int16_t dimension,
                              std::vector<SiblingResultRecord>& records) {
    records.clear();
    if (kind < siblingNodalKind || kind > siblingLineElementKind || (dimension != 2 && dimension != 3)) return false;
    size_t end = 0;
    int32_t count = 0;
    if (!openRecord(bytes, offset, end) || !takeWord(bytes, offset, count) || !closeRecord(offset, end) || count < 0)
        return false;
    // Every record takes at least twelve bytes: a count beyond the file is refused at once.
    if ((size_t)count > (bytes.size() - offset) / 12) return false;
    records.reserve((size_t)count);
    for (int32_t r = 0; r < count; ++r) {
        SiblingResultRecord record;
        if (!openRecord(bytes, offset, end) || !takeWord(bytes, offset, record.number)) return false;
        // A nodal record has no point count: its values follow the number directly, one per
        // dimension, and pointCount stays 0.
        int32_t values = dimension;
        if (kind != siblingNodalKind) {
            if (!takeWord(bytes, offset, record.pointCount)) return false;
            const bool line = kind == siblingLineElementKind;
            int32_t most = line ? 5 : siblingMostPoints;
            if (record.pointCount < 1 || record.pointCount > most || (line && record.pointCount != 5)) return false;
            const bool principal = kind == siblingFirstPrincipalKind || kind == siblingSecondPrincipalKind;
            // Principal points hold an angle and a value in 2-D, three direction components and a
            // value in 3-D. Eight points in 3-D give 32 values, a payload of 4 + 4 + 256 = 264
            // bytes.
            int32_t perPoint = principal ? (dimension == 2 ? 2 : 4) : 1;
            values = record.pointCount * perPoint;
        }
        record.values.resize((size_t)values);
        for (double& value : record.values)
            if (!takeReal(bytes, offset, value)) return false;
        if (!closeRecord(offset, end)) return false;
        records.push_back(std::move(record));
    }
    return true;
}
