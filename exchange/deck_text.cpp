/*
 * Formats each piece in a fixed local buffer, then appends it to the caller's deck.
 */
#include "exchange/deck_text.h"

#include <cstdarg>
#include <cstdio>

void putDeckText(std::string& deck, const char* format, ...) {
    char line[512];
    va_list args;
    va_start(args, format);
    vsnprintf(line, sizeof line, format, args);
    va_end(args);
    deck += line;
}
