// Recorded animations (".ani"): the frame table of a file, its header read and written,
// the one writer every recorder uses, frames read back, frames deleted and appended, and
// the commands of an animation script with the check of a script before it is recorded.
#pragma once

#include <cstdint>
#include <cstdio>
#include <vector>

#include "platform/window_system.h"

constexpr int16_t animationHeaderMarker = 1000;
constexpr int32_t animationFrameLimit = 10000;

// Frame rectangles are inclusive (0, 0, width - 1, height - 1); a frame's pixels are its
// rows top first, 4 bytes a pixel (blue, green, red, unused), all rows stored.
struct AnimationFrameTable {
    int16_t headerMarker = animationHeaderMarker;   // first value of the last header read
    int16_t oldLayoutColorMap = 0;                  // the common code of an old-layout file
    std::vector<int64_t> offsets;
    std::vector<int32_t> sizes;
    std::vector<PixelRect> rects;
    std::vector<int16_t> colorMaps;
    int32_t frameCount() const { return (int32_t)sizes.size(); }
    void resize(int32_t n);
};

int32_t animationRowBytes(const PixelRect& inclusive);
int32_t animationFrameBytes(const PixelRect& inclusive);

// Bytes of the header of a table as it would be written.
int64_t animationHeaderBytes(const AnimationFrameTable& table);
// Reads and checks the whole header against the file before any frame is used: a negative
// count, a size that is not row bytes times height, a frame past the end of the file or a
// header cut short refuse the file; *refusal then names why and *table is not touched.
bool readAnimationHeader(FILE* file, AnimationFrameTable* table, const char** refusal);
bool writeAnimationHeader(FILE* file, const AnimationFrameTable& table);
// The frame's pixels; false when they cannot be read.
bool readAnimationFrame(FILE* file, const AnimationFrameTable& table, int32_t frame, std::vector<uint8_t>* pixels);

// The one writer of every recorder: the header as a placeholder, the frames in order,
// then the header again with the real offsets.
struct AnimationWriter {
    FILE* file = nullptr;
    AnimationFrameTable table;
    int32_t written = 0;
    // False (with the notice) when the file cannot be made.
    bool open(const char* path, int32_t frames, const PixelRect& inclusive);
    bool addFrame(const uint8_t* pixels, int32_t bytes, int16_t colorMap);
    // Writes the header again and closes; false when a write failed (the file is removed).
    bool finish();
    ~AnimationWriter();
    const char* path = nullptr;
};

// Deletes frames first to last (from 0, inclusive) of the file: a first below 0 is 0, a
// last beyond the frames the last frame, a range wholly beyond them changes nothing. The
// new file is built beside the old one and takes its name; false (with the notice) when
// nothing changed.
bool deleteAnimationFrames(const char* path, int32_t first, int32_t last);
// Appends every frame of the second file after the last frame of the first.
bool appendAnimationFrames(const char* path, const char* appendedPath);

// The command code of a script word by its first letters, 0 for none.
enum AnimationCommand : int16_t {
    animateRotate = 1, animateZoom = 2, animatePan = 3, animateDataItem = 4, animateWireframe = 5, animateShaded = 6,
    animateHiddenLine = 7, animateFaces = 8, animateTransparency = 9, animateContour = 10, animateDeform = 11,
    animateBrokenMesh = 12, animateSymmetry = 13, animateMarkPixel = 14, animateStep = 15, animateOutline = 20,
    animateShadedWithLines = 21, animateHiddenDimmed = 22, animateContourBands = 23, animateContourBorder = 24,
    animateContourMesh = 25, animateWhiteBand = 26, animatePerspective = 27, animateEnd = 99
};
int16_t decodeAnimationCommandWord(const char* word);
// Reads the script after its file-type code: the number of frames it records, or -1 after
// the notice of the first fault. Step numbers must lie above first and not above end.
int32_t validateAnimationScript(FILE* script, int32_t stepFirst, int32_t stepEnd);
