// Services shared by the element routines: the grow-only record buffer of an
// element's per-point data, guarded scratch-file block transfers and the
// directional permeabilities of a property set.
#pragma once

#include <cstdint>
#include <cstdio>

struct PropertySet;

extern thread_local double* elementRecordBuffer;
extern thread_local int32_t elementRecordBufferCapacity;    // doubles

// Makes the capacity at least n doubles, keeping the contents; never shrinks.
void reserveElementRecordBuffer(int32_t n);
// Frees the buffer: capacity 0, no block.
void resetElementRecordBuffer();
// Nothing for a null file or n <= 0.
void writeScratchBytes(FILE* file, const void* buffer, int64_t n);
// Reads n bytes; false when the file is null, n <= 0 or fewer bytes were there.
bool readScratchBytes(FILE* file, void* buffer, int64_t n);
// (kx, ky, kz) of the first value set; isotropic sets give kx three times. Flag 0
// (a dry point) multiplies each by 1e9.
void getDirectionalPermeabilities(const PropertySet* set, int16_t flag, double out[3]);
