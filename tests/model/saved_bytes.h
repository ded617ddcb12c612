// Comparing the bytes of saved model files.
#pragma once

#include "model/model_file_layout.h"

#include <cstdint>
#include <cstring>
#include <string>

// A model file's bytes with the save time zeroed: every save renews it, so two saves a
// second apart differ there alone.
inline std::string withoutSaveTime(std::string bytes) {
    int64_t header = 0;
    if (bytes.size() >= 128) std::memcpy(&header, bytes.data() + 120, 8);
    size_t at = (size_t)header + 4 * modelSummaryWords + 8;
    if (header > 0 && at + 8 <= bytes.size()) std::memset(&bytes[at], 0, 8);
    return bytes;
}
