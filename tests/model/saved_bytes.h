// Comparing the bytes of saved model files.
#pragma once

#include "model/model_file_layout.h"

#include <cstdint>
#include <cstring>
#include <string>

// A model file's bytes with the save time zeroed: every save renews it, so two saves a
// second apart differ there alone. Files of either byte order.
inline std::string withoutSaveTime(std::string bytes) {
    int64_t header = 0;
    uint32_t magic = modelFileMagic;
    if (bytes.size() >= 128) {
        std::memcpy(&magic, bytes.data(), 4);
        std::memcpy(&header, bytes.data() + 120, 8);
    }
    if (magic != modelFileMagic) header = (int64_t)__builtin_bswap64((uint64_t)header);
    size_t at = (size_t)header + 4 * modelSummaryWords + 8;
    if (header > 0 && at + 8 <= bytes.size()) std::memset(&bytes[at], 0, 8);
    return bytes;
}
