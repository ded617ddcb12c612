// Text comparisons without regard to letter case, as the readers of keyed text files
// and titles need them.
#pragma once

// Negative, 0 or positive as the standard case-insensitive comparison orders the two.
int compareTextNoCase(const char* a, const char* b);
// The pattern occurs somewhere in the text, letters compared without case; an empty
// pattern occurs in every text.
bool containsTextNoCase(const char* text, const char* pattern);
