/*
 * Answers, from constant tables keyed by node count alone, how many faces a solid element has and
 * which of its nodes bound each one. elementFaceNodes checks the face index against
 * elementFaceCount before it picks a table, so the two switches and the row counts of the tables
 * must agree. The pointer handed out leads into static data that callers must not free.
 */
#include "attributes/records/element_faces.h"

namespace {

const int8_t four[][elementFaceNodeLimit] = {
    {0, 1, 2, -1, -1, -1, -1, -1}, {0, 3, 1, -1, -1, -1, -1, -1}, {0, 2, 3, -1, -1, -1, -1, -1},
    {1, 3, 2, -1, -1, -1, -1, -1}};
const int8_t six[][elementFaceNodeLimit] = {
    {0, 1, 4, 3, -1, -1, -1, -1}, {1, 2, 5, 4, -1, -1, -1, -1}, {2, 0, 3, 5, -1, -1, -1, -1},
    {0, 2, 1, -1, -1, -1, -1, -1}, {3, 4, 5, -1, -1, -1, -1, -1}};
const int8_t eight[][elementFaceNodeLimit] = {
    {0, 4, 7, 3, -1, -1, -1, -1}, {1, 2, 6, 5, -1, -1, -1, -1}, {0, 1, 5, 4, -1, -1, -1, -1},
    {3, 7, 6, 2, -1, -1, -1, -1}, {0, 3, 2, 1, -1, -1, -1, -1}, {4, 5, 6, 7, -1, -1, -1, -1}};
// Rows of the quadratic elements alternate corner and mid-side node, starting at a corner: entries
// 0, 2 and 4 of the first row are corners.
const int8_t ten[][elementFaceNodeLimit] = {
    {0, 1, 2, 3, 4, 5, -1, -1}, {0, 6, 9, 7, 2, 1, -1, -1}, {2, 7, 9, 8, 4, 3, -1, -1}, {0, 5, 4, 8, 9, 6, -1, -1}};
const int8_t fifteen[][elementFaceNodeLimit] = {
    {0, 1, 2, 7, 11, 10, 9, 6}, {2, 3, 4, 8, 13, 12, 11, 7}, {4, 5, 0, 6, 9, 14, 13, 8},
    {0, 5, 4, 3, 2, 1, -1, -1}, {9, 10, 11, 12, 13, 14, -1, -1}};
const int8_t twenty[][elementFaceNodeLimit] = {
    {0, 8, 12, 19, 18, 11, 6, 7}, {2, 3, 4, 10, 16, 15, 14, 9}, {0, 1, 2, 9, 14, 13, 12, 8},
    {4, 5, 6, 11, 18, 17, 16, 10}, {0, 7, 6, 5, 4, 3, 2, 1}, {12, 13, 14, 15, 16, 17, 18, 19}};

}  // namespace

int16_t elementFaceCount(int16_t nodeCount) {
    switch (nodeCount) {
    case 4: case 10: return 4;
    case 6: case 15: return 5;
    case 8: case 20: return 6;
    default: return 0;
    }
}

const int8_t* elementFaceNodes(int16_t nodeCount, int16_t face) {
    if (face < 0 || face >= elementFaceCount(nodeCount)) return nullptr;
    switch (nodeCount) {
    case 4: return four[face];
    case 6: return six[face];
    case 8: return eight[face];
    case 10: return ten[face];
    case 15: return fifteen[face];
    // Only 20 gets here, since other counts have no faces.
    default: return twenty[face];
    }
}
