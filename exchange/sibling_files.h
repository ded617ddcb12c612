// The files the sibling programs bring and leave, read from their bytes alone: the output
// table "OutputTable.txt" and the sections of a result file "PP_<code>.prn". Neither
// reader trusts a count or a marker it has not checked.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

constexpr int32_t siblingTableRoom = 200;
// Component kinds as the result files hold them: nodal vectors, values per point (2, 3),
// principal values with directions (4, 5), line-element values at five points.
constexpr int16_t siblingNodalKind = 1, siblingFirstPrincipalKind = 4, siblingSecondPrincipalKind = 5,
    siblingLineElementKind = 6;
constexpr int32_t siblingItemComponentRoom = 10;

struct SiblingTableComponent {
    int16_t kind = 0;
    std::string name;
};
struct SiblingTableItem {
    int16_t number = 0, dimension = 0, defaultSelection = 0;
    std::vector<int16_t> components;   // 1-based positions in the component table
    std::string label;
};
struct SiblingOutputTable {
    int16_t version = 0;
    std::vector<SiblingTableComponent> components;
    std::vector<SiblingTableItem> items;
    int16_t kindSixCode = 0;   // result code of the first component of kind 6, 0 for none
};
// Parses the table; false with the reason for a table the program cannot hold (more than
// 200 components, an item count outside 1 to 200, a component number outside the table).
bool parseSiblingOutputTable(const std::string& text, SiblingOutputTable& table, std::string& refusal);

// One record of a result section: a node or element number, the point count and the
// values (kind 1: one per dimension; 2, 3: one per point; 4, 5: 2 or 4 per point; 6: five).
struct SiblingResultRecord {
    int32_t number = 0;
    int32_t pointCount = 0;
    std::vector<double> values;
};
constexpr int32_t siblingMostPoints = 27;
// Reads one section (a count record, then its records) from the bytes at offset, each
// record framed by two 4-byte markers holding the payload's length; false for a section
// cut short, a marker that disagrees, a negative count or a point count out of range.
bool readSiblingResultSection(const std::vector<uint8_t>& bytes, size_t& offset, int16_t kind, int16_t dimension,
                              std::vector<SiblingResultRecord>& records);
