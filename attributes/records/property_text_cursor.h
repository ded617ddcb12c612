// Reading and writing the property files' text: whole lines, lines with something on
// them, and integers and finite reals in a range, each step refusing what does not fit.
#pragma once

#include "attributes/records/property_set_references.h"

#include <cmath>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

// Appends one printf-formatted line (up to 255 characters) to the text.
inline void appendTextLine(std::string* text, const char* format, ...) __attribute__((format(printf, 2, 3)));
inline void appendTextLine(std::string* text, const char* format, ...) {
    char line[256];
    va_list arguments;
    va_start(arguments, format);
    vsnprintf(line, sizeof line, format, arguments);
    va_end(arguments);
    *text += line;
}

// True for an element type code the program has a name for.
inline bool isKnownPropertyElementType(int16_t type) {
    char name[64] = "";
    elementTypeName(type, name);
    return name[0] != 0;
}

class TextCursor {
public:
    explicit TextCursor(const std::string& text) : at_(text.c_str()), end_(text.c_str() + text.size()) {}
    // The rest of the current line, without its end.
    std::string line() {
        const char* start = at_;
        while (at_ < end_ && *at_ != '\n') ++at_;
        std::string taken(start, at_);
        if (at_ < end_) ++at_;
        if (!taken.empty() && taken.back() == '\r') taken.pop_back();
        return taken;
    }
    // The next line that holds more than blanks.
    bool filledLine(std::string* taken) {
        while (at_ < end_) {
            *taken = line();
            if (taken->find_first_not_of(" \t") != std::string::npos) return true;
        }
        return false;
    }
    bool atEnd() const { return at_ >= end_; }
    bool integer(long low, long high, long* value) {
        char* after = nullptr;
        *value = std::strtol(at_, &after, 10);
        if (after == at_ || after > end_) return false;
        at_ = after;
        return *value >= low && *value <= high;
    }
    bool real(double* value) {
        char* after = nullptr;
        *value = std::strtod(at_, &after);
        if (after == at_ || after > end_) return false;
        at_ = after;
        return std::isfinite(*value);
    }

private:
    const char* at_;
    const char* end_;
};
