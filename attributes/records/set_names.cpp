// Names of the named attribute sets: unique names made by the program and bounded
// copies into the records' name fields.
#include "attributes/records/set_names.h"

#include <cstdio>
#include <cstring>

namespace {

// A candidate is taken while another set's name begins with it (P1 is taken by P10).
bool isCandidateTaken(const char* candidate, int32_t setCount, OtherSetName otherName, const void* self) {
    size_t length = strlen(candidate);
    for (int32_t i = 0; i < setCount; ++i) {
        const char* other = otherName(i, self);
        if (other && strncmp(other, candidate, length) == 0) return true;
    }
    return false;
}

}  // namespace

void chooseUniqueSetName(char* name, int32_t nameSize, const char* prefix, int32_t number, int32_t setCount,
                         OtherSetName otherName, const void* self) {
    if (!name || nameSize <= 0) return;
    char candidate[64];
    for (int letter = 0; letter <= 26; ++letter) {
        if (letter == 0) snprintf(candidate, sizeof candidate, "%s%d", prefix, (int)number);
        else snprintf(candidate, sizeof candidate, "%s%d%c", prefix, (int)number, 'A' + letter - 1);
        if (!isCandidateTaken(candidate, setCount, otherName, self)) {
            copySetName(name, nameSize, candidate);
            return;
        }
    }
    copySetName(name, nameSize, "NoName");
}

void copySetName(char* name, int32_t nameSize, const char* text) {
    if (!name || nameSize <= 0) return;
    if (!text) text = "";
    size_t length = strlen(text);
    size_t room = (size_t)nameSize - 1;
    if (length > room) {
        length = room;
        // Back off over continuation bytes so that no character is cut in two.
        while (length > 0 && ((unsigned char)text[length] & 0xC0) == 0x80) --length;
    }
    memcpy(name, text, length);
    name[length] = '\0';
}
