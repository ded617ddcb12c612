// The outside solvers' decks are built as text, card by card.
#pragma once

#include <string>

// Appends the printf-formatted text (up to 511 characters) to the deck.
void putDeckText(std::string& deck, const char* format, ...) __attribute__((format(printf, 2, 3)));
