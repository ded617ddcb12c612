// The geometry helpers of the members the definition adds (entrances, bracers, additional
// columns); the builders themselves are declared with the frames they join.
#pragma once

#include <cstdint>

struct Curve;

// The definition's entrance kinds.
enum EntranceKind : int16_t { entranceNone = 0, entranceFrontOnly = 1, entranceFrontAndRear = 2 };

// True unless the span's entrance slot of that end (0 front, 1 rear) holds an entrance.
bool isEndWithoutEntrance(int16_t span, int16_t end);
// The bracer settings against the eave corner of the house: a median at or below the one a
// bracer of that length has is refused (the length that median would take proposed); a
// bracer that does not fit on the side part is refused (the length that would proposed).
bool checkBracerMedian(double length, double median, double* lengthOut, double* medianOut);
bool checkBracerFit(double length, double* lengthOut);
// The upper end of a bracer from p of its length on the arch circle about c.
void intersectBracerWithArch(const double p[3], const double c[3], double length, double radius, double out[3]);
// The point of the arch with p's coordinate on the axis, on the far side of its centre in
// the other axis.
void pointOnArchAtCoordinate(const Curve* arch, int16_t axis, const double p[3], double out[3]);
// Column i of count across the span: one at the centre, pairs at the half base width less
// L1, then less L2.
double additionalColumnOffset(int16_t count, int16_t i);
// The height of the roof at an offset from the span centre: the crest, the arch, the eave.
double archHeightAtOffset(double offset);
