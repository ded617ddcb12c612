// Comparing the bytes of saved greenhouse model files.
#pragma once

#include "greenhouse/greenhouse_model_file.h"

#include <algorithm>
#include <cstdint>
#include <vector>

// A house file's bytes with the save time zeroed: every save renews it, so two saves a
// second apart differ there alone.
inline std::vector<uint8_t> withoutHouseSaveTime(std::vector<uint8_t> bytes) {
    if (bytes.size() >= (size_t)greenhouseBodyOffset + 16)
        std::fill(bytes.begin() + greenhouseBodyOffset + 8, bytes.begin() + greenhouseBodyOffset + 16, 0);
    return bytes;
}
