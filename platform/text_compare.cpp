/*
 * Orders and searches texts without regard to letter case; a null counts as empty in the ordering
 * but matches nothing in the search.
 */
#include "platform/text_compare.h"

#include <cctype>
#include <strings.h>

int compareTextNoCase(const char* a, const char* b) { return strcasecmp(a ? a : "", b ? b : ""); }

bool containsTextNoCase(const char* text, const char* pattern) {
    if (!text || !pattern) return false;
    for (const char* start = text;; ++start) {
        const char* t = start;
        const char* p = pattern;
        while (*p && *t && std::tolower((unsigned char)*t) == std::tolower((unsigned char)*p)) ++t, ++p;
        // Tested before the end of the text, so an empty pattern matches an empty text.
        if (!*p) return true;
        if (!*start) return false;
    }
}
