// The embedded bar records in the model file (their own slot): each record names its
// curve by table position and its bar element by its place among the line elements of
// the curve's chain, then its frame, boundaries and per piece the host and the two
// natural points. The analysis results the records carry are not stored.
#pragma once

#include <cstdint>

struct EmbeddedBarRecord;

// Builds stale records first; true when there are records and every one can be named
// by the elements the save writes (else none are written and a read builds them anew).
bool embeddedBarSectionHeld();
bool writeEmbeddedBarSection();
// A count, curve, ordinal, piece count, boundary or host that the model read cannot
// hold refuses the file.
bool readEmbeddedBarSection();

// The records of a model set aside while another is read.
struct EmbeddedBarImage {
    EmbeddedBarRecord** records = nullptr;
    int32_t count = 0;
    uint8_t stale = 1;
};
void exchangeEmbeddedBarsWithImage(EmbeddedBarImage& image);
// Frees the records of the model being read (or of a part read beside the open one).
void discardEmbeddedBarRecords();
