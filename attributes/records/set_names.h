// Names of the named attribute sets (property, boundary, load, local axis sets): the
// unique name the program gives a new set, and the bounded copy of a name into the
// fixed name field of a record.
#pragma once

#include <cstdint>

// The name of another set of the table, or null for the set being named itself
// (and for empty slots).
typedef const char* (*OtherSetName)(int32_t index, const void* self);

// Writes prefix, number and a letter (none first, then A to Z) into name: the first
// candidate that no other set's name begins with. "NoName" when all 27 are taken.
// The text never overruns nameSize bytes.
void chooseUniqueSetName(char* name, int32_t nameSize, const char* prefix, int32_t number, int32_t setCount,
                         OtherSetName otherName, const void* self);

// Copies text into a name field of nameSize bytes, cut to nameSize - 1 bytes (never
// inside a UTF-8 sequence) and zero-terminated.
void copySetName(char* name, int32_t nameSize, const char* text);
