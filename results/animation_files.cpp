// Offsets are 64-bit in memory as in the file. Edits build the new file under a fresh
// unique name in the same folder and rename it over the old one, so a failed edit leaves
// the old file as it was.
#include "results/animation_files.h"

#include "platform/reporting.h"

#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>

// The four columns run in parallel: entry i of each describes frame i, so they must keep one
// length. assign also clears what was there, which is why AnimationWriter::finish shortens the
// columns one by one instead of calling this. n must not be negative, since the cast would turn it
// into a huge length.
void AnimationFrameTable::resize(int32_t n) {
    offsets.assign((size_t)n, 0);
    sizes.assign((size_t)n, 0);
    rects.assign((size_t)n, PixelRect{0, 0, 0, 0});
    colorMaps.assign((size_t)n, 0);
}

// Rectangles include their right and bottom edges, hence the + 1, and a pixel takes 4 bytes. Left
// 0, right 9, top 0, bottom 4 gives rows of 40 bytes and a frame of 200. The arithmetic is 32-bit,
// so the rectangle must be small enough for its result to fit.
int32_t animationRowBytes(const PixelRect& r) { return 4 * (r.right - r.left + 1); }
int32_t animationFrameBytes(const PixelRect& r) { return animationRowBytes(r) * (r.bottom - r.top + 1); }

namespace {

template <class T>
bool readValues(FILE* file, T* values, size_t n) {
    // Zero items count as success without touching the file, so a table without frames passes
    // through the same chains of calls as a full one.
    return n == 0 || std::fread(values, sizeof(T), n, file) == n;
}
template <class T>
bool writeValues(FILE* file, const T* values, size_t n) {
    return n == 0 || std::fwrite(values, sizeof(T), n, file) == n;
}

// The position is put back after the measurement. -1 when the end cannot be reached; the header
// reader then refuses the file as cut short, because any header is longer than that.
int64_t fileLength(FILE* file) {
    int64_t kept = ftello(file);
    if (fseeko(file, 0, SEEK_END) != 0) return -1;
    int64_t length = ftello(file);
    fseeko(file, kept, SEEK_SET);
    return length;
}

// Color maps are left out of the comparison because the old layout, too, stores one for each
// frame. A single frame is the same as itself.
bool sameFrames(const AnimationFrameTable& t) {
    for (int32_t i = 1; i < t.frameCount(); ++i)
        if (t.sizes[(size_t)i] != t.sizes[0] || std::memcmp(&t.rects[(size_t)i], &t.rects[0], sizeof(PixelRect)) != 0)
            return false;
    return true;
}

// The old layout holds one size and rectangle for all frames.
bool writesOldLayout(const AnimationFrameTable& t) {
    // The old layout stores no offsets: the reader rebuilds them from the one size, so its frames
    // must lie back to back in order, directly behind the header. An empty table goes to the
    // marked layout, as there is no first frame to take the size and rectangle from.
    return t.headerMarker != animationHeaderMarker && t.frameCount() > 0 && sameFrames(t);
}

const char* cutShort = "The animation file is damaged: its header is cut short.";

}  // namespace

// The marked layout has 4 bytes of marker and count, then 30 per frame: offset 8, size 4,
// rectangle 16, color map 2. The old one has 24 fixed bytes (color map 2, size 4, count 2,
// rectangle 16) and a 2-byte color map per frame. Three frames take 94 or 30 bytes.
int64_t animationHeaderBytes(const AnimationFrameTable& t) {
    int64_t n = t.frameCount();
    return writesOldLayout(t) ? 24 + 2 * n : 4 + 30 * n;
}

// Everything is read into a local table and moved out at the end, so a refused file leaves the
// caller's table as it was. The returns use the comma operator: the reason is stored first, then
// false is returned.
bool readAnimationHeader(FILE* file, AnimationFrameTable* table, const char** refusal) {
    static const char* negative = "The animation file is damaged: its number of frames is negative.";
    static const char* badSize = "The animation file is damaged: a frame's size does not fit its picture.";
    static const char* pastEnd = "The animation file is damaged: a frame lies past the end of the file.";
    const char* dummy = nullptr;
    // A caller that wants no reason may pass null; the local pointer then takes the assignments,
    // which need no further checks.
    if (!refusal) refusal = &dummy;
    int64_t length = fileLength(file);
    AnimationFrameTable t;
    int16_t marker = 0, count = 0;
    if (fseeko(file, 0, SEEK_SET) != 0 || !readValues(file, &marker, 1)) return *refusal = cutShort, false;
    t.headerMarker = marker;
    int64_t end = 0;
    if (marker == animationHeaderMarker) {
        if (!readValues(file, &count, 1)) return *refusal = cutShort, false;
        if (count < 0) return *refusal = negative, false;
        // Compared with the file length before the table is sized, so a false count is refused
        // before memory is taken for it. The 64-bit product cannot overflow.
        if (4 + 30 * (int64_t)count > length) return *refusal = cutShort, false;
        t.resize(count);
        std::vector<int32_t> rects((size_t)count * 4);
        if (!readValues(file, t.offsets.data(), (size_t)count) || !readValues(file, t.sizes.data(), (size_t)count) ||
            !readValues(file, rects.data(), rects.size()) || !readValues(file, t.colorMaps.data(), (size_t)count))
            return *refusal = cutShort, false;
        for (int32_t i = 0; i < count; ++i)
            t.rects[(size_t)i] = PixelRect{rects[(size_t)i * 4], rects[(size_t)i * 4 + 1], rects[(size_t)i * 4 + 2],
                                           rects[(size_t)i * 4 + 3]};
        end = 4 + 30 * (int64_t)count;
    } else {
        int32_t size = 0, rect[4] = {};
        if (!readValues(file, &size, 1) || !readValues(file, &count, 1) || !readValues(file, rect, 4))
            return *refusal = cutShort, false;
        if (count < 0) return *refusal = negative, false;
        if (24 + 2 * (int64_t)count > length) return *refusal = cutShort, false;
        // Without the marker, the first 16 bits are themselves a color map number. They are kept
        // so that writeAnimationHeader can put them back in the same place.
        t.oldLayoutColorMap = marker;
        t.resize(count);
        if (!readValues(file, t.colorMaps.data(), (size_t)count)) return *refusal = cutShort, false;
        end = 24 + 2 * (int64_t)count;
        for (int32_t i = 0; i < count; ++i) {
            t.sizes[(size_t)i] = size;
            t.rects[(size_t)i] = PixelRect{rect[0], rect[1], rect[2], rect[3]};
            // With 3 frames of 400 bytes the header ends at 30, and the frames start at 30, 430
            // and 830.
            t.offsets[(size_t)i] = end + (int64_t)i * size;
        }
    }
    // Both layouts pass the same checks, and the later code relies on them: a size is positive and
    // equals 4 * width * height, so readAnimationFrame can use it as a buffer length.
    for (int32_t i = 0; i < t.frameCount(); ++i) {
        const PixelRect& r = t.rects[(size_t)i];
        int64_t width = (int64_t)r.right - r.left + 1, height = (int64_t)r.bottom - r.top + 1;
        // The differences are taken in 64 bits, and the limit on the sides keeps the product at
        // 40,000,000,000 or less, far inside that range. A product too large for the 32-bit size
        // field can never equal it and is refused.
        if (width < 1 || height < 1 || width > 100000 || height > 100000 || 4 * width * height != t.sizes[(size_t)i])
            return *refusal = badSize, false;
        // A frame must start behind the header and end within the file. Gaps between frames are
        // accepted, and a recording stopped early depends on that.
        if (t.offsets[(size_t)i] < end || t.offsets[(size_t)i] + t.sizes[(size_t)i] > length)
            return *refusal = pastEnd, false;
    }
    // The file is left at the first byte behind the header.
    fseeko(file, end, SEEK_SET);
    *table = std::move(t);
    *refusal = nullptr;
    return true;
}

// Writes over the start of the file without shortening it, so it can be called first to reserve
// the room and again when the offsets are known. The order of the fields must match
// readAnimationHeader. The count is stored in 16 bits, so callers have to bound the number of
// frames.
bool writeAnimationHeader(FILE* file, const AnimationFrameTable& t) {
    if (fseeko(file, 0, SEEK_SET) != 0) return false;
    int16_t count = (int16_t)t.frameCount();
    if (writesOldLayout(t)) {
        int32_t rect[4] = {t.rects[0].left, t.rects[0].top, t.rects[0].right, t.rects[0].bottom};
        return writeValues(file, &t.oldLayoutColorMap, 1) && writeValues(file, &t.sizes[0], 1) &&
               writeValues(file, &count, 1) && writeValues(file, rect, 4) &&
               writeValues(file, t.colorMaps.data(), (size_t)count);
    }
    std::vector<int32_t> rects;
    for (const PixelRect& r : t.rects) rects.insert(rects.end(), {r.left, r.top, r.right, r.bottom});
    // The constant is written, not t.headerMarker: a table that came from the old layout but no
    // longer fits it is stored here with a proper marker.
    const int16_t marker = animationHeaderMarker;
    return writeValues(file, &marker, 1) && writeValues(file, &count, 1) &&
           writeValues(file, t.offsets.data(), (size_t)count) && writeValues(file, t.sizes.data(), (size_t)count) &&
           writeValues(file, rects.data(), rects.size()) && writeValues(file, t.colorMaps.data(), (size_t)count);
}

// Frames count from 0. The table must have passed readAnimationHeader, as its offsets and sizes
// are used without another check. On failure the buffer may already have been resized or partly
// filled.
bool readAnimationFrame(FILE* file, const AnimationFrameTable& t, int32_t frame, std::vector<uint8_t>* pixels) {
    if (frame < 0 || frame >= t.frameCount()) return false;
    pixels->resize((size_t)t.sizes[(size_t)frame]);
    return fseeko(file, t.offsets[(size_t)frame], SEEK_SET) == 0 && readValues(file, pixels->data(), pixels->size());
}

// ---- The writer ---------------------------------------------------------------------------

bool AnimationWriter::open(const char* to, int32_t frames, const PixelRect& inclusive) {
    // Only the pointer is kept; finish uses it again for its message and for removing the file, so
    // the string must live until then.
    path = to;
    // Checked before fopen, whose "wb" empties an existing file: a refused count leaves that file
    // alone.
    if (frames < 0 || frames > animationFrameLimit) {
        reportNotice("The animation has too many frames.");
        return false;
    }
    file = std::fopen(to, "wb");
    if (!file) {
        reportNoticeFormat("The animation file %s cannot be created.", to);
        return false;
    }
    // This first header holds zero offsets and reserves the space that the frames are written
    // behind. finish can only drop entries, so the final header is never longer than this one and
    // cannot run into the first frame.
    table = AnimationFrameTable{};
    table.resize(frames);
    for (int32_t i = 0; i < frames; ++i) {
        table.rects[(size_t)i] = inclusive;
        table.sizes[(size_t)i] = animationFrameBytes(inclusive);
    }
    written = 0;
    return writeAnimationHeader(file, table);
}

bool AnimationWriter::addFrame(const uint8_t* pixels, int32_t bytes, int16_t colorMap) {
    // Each frame must have exactly the size planned in open, and no more frames are taken than
    // were announced there.
    if (!file || written >= table.frameCount() || bytes != table.sizes[(size_t)written]) return false;
    fseeko(file, 0, SEEK_END);
    // The end of the file is the frame's offset. In the marked layout with 10 planned frames, the
    // first one lands at 304.
    table.offsets[(size_t)written] = ftello(file);
    table.colorMaps[(size_t)written] = colorMap;
    // Counted even if the write below fails; the error stays set on the stream, and finish then
    // rejects the whole file.
    ++written;
    return writeValues(file, pixels, (size_t)bytes);
}

// Closes the file in every case, so a second call returns false at once. After 4 of 10 planned
// frames in the marked layout, the header shrinks from 304 to 124 bytes while the frames stay
// where they are, and the stored offsets lead over the gap.
bool AnimationWriter::finish() {
    if (!file) return false;
    // Frames never recorded (a stopped recording) are not announced.
    table.offsets.resize((size_t)written);
    table.sizes.resize((size_t)written);
    table.rects.resize((size_t)written);
    table.colorMaps.resize((size_t)written);
    // fflush comes before ferror so that data still in the buffer is tried too, and fclose below
    // can still report a late failure.
    bool sound = writeAnimationHeader(file, table) && std::fflush(file) == 0 && std::ferror(file) == 0;
    if (std::fclose(file) != 0) sound = false;
    file = nullptr;
    if (!sound) {
        // A file that could not be completed is removed rather than left with a wrong header.
        std::remove(path);
        reportNoticeFormat("The animation file %s cannot be written.", path);
    }
    return sound;
}

AnimationWriter::~AnimationWriter() {
    // Closes the file when finish was not reached; finish sets the pointer to null, so it is not
    // closed twice.
    if (file) std::fclose(file);
}

// ---- Frame edits ----------------------------------------------------------------------------

namespace {

// Owns the stream and closes it on every return path. Code that closes it earlier must set file to
// null.
struct OpenAnimation {
    FILE* file = nullptr;
    AnimationFrameTable table;
    ~OpenAnimation() {
        if (file) std::fclose(file);
    }
    bool open(const char* path) {
        file = std::fopen(path, "rb");
        if (!file) {
            reportNoticeFormat("The animation file %s cannot be opened.", path);
            return false;
        }
        const char* refusal = nullptr;
        if (!readAnimationHeader(file, &table, &refusal)) {
            reportNotice(refusal);
            return false;
        }
        return true;
    }
};

// A new file beside the path under a unique name, created anew.
struct TemporaryBeside {
    // A name that is not empty means there is a file to remove. replaceWith clears it once the
    // rename has worked; until then the destructor deletes the temporary file on every way out.
    std::string name;
    FILE* file = nullptr;
    explicit TemporaryBeside(const char* path) {
        // Built from the full path, so the file is in the animation's own folder and the rename
        // stays within one file system.
        std::string pattern = std::string(path) + ".edit-XXXXXX";
        // mkstemp writes the chosen letters into its argument, which therefore has to be a
        // writable buffer with a closing zero.
        std::vector<char> buffer(pattern.begin(), pattern.end());
        buffer.push_back(0);
        int fd = mkstemp(buffer.data());
        if (fd < 0) return;
        name = buffer.data();
        file = fdopen(fd, "w+b");
        // The name is already set here, so the destructor still removes the file although no
        // stream was made for it.
        if (!file) ::close(fd);
    }
    ~TemporaryBeside() {
        if (file) std::fclose(file);
        if (!name.empty()) std::remove(name.c_str());
    }
};

// Copies the frames of the source into the temporary file behind what it holds; their
// new offsets into the table from entry `at` on.
bool copyFrames(FILE* source, const AnimationFrameTable& from, int32_t first, int32_t last, FILE* target,
                AnimationFrameTable* into, int32_t at) {
    std::vector<uint8_t> pixels;
    // The range includes last; when last is below first nothing is copied and the call succeeds.
    // Deleting from frame 0 on relies on this, as its first call asks for 0 to -1.
    for (int32_t i = first; i <= last; ++i, ++at) {
        if (!readAnimationFrame(source, from, i, &pixels) || fseeko(target, 0, SEEK_END) != 0) return false;
        // The table must already have room for the entry, and the target must already hold its
        // header, because the offset is simply the present end of the file.
        into->offsets[(size_t)at] = ftello(target);
        into->sizes[(size_t)at] = from.sizes[(size_t)i];
        into->rects[(size_t)at] = from.rects[(size_t)i];
        into->colorMaps[(size_t)at] = from.colorMaps[(size_t)i];
        if (!writeValues(target, pixels.data(), pixels.size())) return false;
    }
    return true;
}

// The temporary file, its header written again, takes the name of the animation.
bool replaceWith(TemporaryBeside& temporary, const AnimationFrameTable& table, const char* path) {
    bool sound = writeAnimationHeader(temporary.file, table) && std::fflush(temporary.file) == 0 &&
                 std::ferror(temporary.file) == 0;
    // Closed before the rename, so a write error that shows only on closing still keeps the old
    // animation in place.
    if (std::fclose(temporary.file) != 0) sound = false;
    temporary.file = nullptr;
    if (sound && std::rename(temporary.name.c_str(), path) == 0) {
        // The name now belongs to the animation; without clearing it the destructor would try to
        // remove a file that has been moved.
        temporary.name.clear();
        return true;
    }
    reportNoticeFormat("The animation file %s cannot be written.", path);
    return false;
}

}  // namespace

// The frames are numbered from 0 and last is included. Ends outside the animation are trimmed, and
// a range that then holds no frame returns false without a notice. Deleting every frame is allowed
// and leaves a header of 4 bytes.
bool deleteAnimationFrames(const char* path, int32_t first, int32_t last) {
    OpenAnimation a;
    if (!a.open(path)) return false;
    int32_t n = a.table.frameCount();
    if (first < 0) first = 0;
    if (first > last || first > n - 1) return false;
    if (last > n - 1) last = n - 1;
    TemporaryBeside temporary(path);
    if (!temporary.file) {
        reportNotice("Failure while creating the temporary file!");
        return false;
    }
    AnimationFrameTable kept;
    kept.headerMarker = a.table.headerMarker;
    kept.oldLayoutColorMap = a.table.oldLayoutColorMap;
    kept.resize(n - (last - first + 1));
    // The header goes in first to reserve its room. Of 10 frames with 2 to 4 deleted, 7 remain: 0
    // and 1 keep their entries, and 5 to 9 move to entries 2 to 6, which is why the second copy
    // starts at first.
    if (!writeAnimationHeader(temporary.file, kept) ||
        !copyFrames(a.file, a.table, 0, first - 1, temporary.file, &kept, 0) ||
        !copyFrames(a.file, a.table, last + 1, n - 1, temporary.file, &kept, first)) {
        reportNoticeFormat("The animation file %s cannot be written.", path);
        return false;
    }
    std::fclose(a.file);
    a.file = nullptr;
    return replaceWith(temporary, kept, path);
}

// Both files are only read and the result is built in a third, so the two paths may name the same
// animation, which doubles it. The file at appendedPath is otherwise left unchanged.
bool appendAnimationFrames(const char* path, const char* appendedPath) {
    OpenAnimation a, b;
    if (!a.open(path) || !b.open(appendedPath)) return false;
    int32_t na = a.table.frameCount(), nb = b.table.frameCount();
    // Checked before a temporary file is made; the sum is formed in 64 bits.
    if ((int64_t)na + nb > animationFrameLimit) {
        reportNotice("The animation has too many frames.");
        return false;
    }
    TemporaryBeside temporary(path);
    if (!temporary.file) {
        reportNotice("Failure while creating the temporary file!");
        return false;
    }
    AnimationFrameTable joined;
    joined.headerMarker = b.table.headerMarker;   // the layout of the header read last
    joined.oldLayoutColorMap = b.table.oldLayoutColorMap;
    joined.resize(na + nb);
    if (!writeAnimationHeader(temporary.file, joined) ||
        !copyFrames(a.file, a.table, 0, na - 1, temporary.file, &joined, 0) ||
        !copyFrames(b.file, b.table, 0, nb - 1, temporary.file, &joined, na)) {
        reportNoticeFormat("The animation file %s cannot be written.", path);
        return false;
    }
    std::fclose(a.file);
    a.file = nullptr;
    return replaceWith(temporary, joined, path);
}

// ---- Scripts ------------------------------------------------------------------------------

int16_t decodeAnimationCommandWord(const char* word) {
    // From here on word[1] exists: for a one-letter word it is the closing zero, which matches
    // none of the second letters.
    if (!word || !word[0]) return 0;
    char a = (char)std::toupper((unsigned char)word[0]), b = (char)std::toupper((unsigned char)word[1]);
    // Upper and lower case are equal. The second letter matters only after D, W, S, H and C, and
    // one that is not listed falls to the last choice: "sm" gives animateShadedWithLines, "SX"
    // gives animateStep. Unknown first letters give 0, which the script check refuses.
    switch (a) {
    case 'R': return animateRotate;
    case 'Z': return animateZoom;
    case 'P': return animatePan;
    case 'D': return b == 'E' ? animateDeform : animateDataItem;
    case 'W': return b == 'I' ? animateWireframe : animateWhiteBand;
    case 'S': return b == 'H' ? animateShaded : b == 'Y' ? animateSymmetry : b == 'M' ? animateShadedWithLines : animateStep;
    case 'H': return b == 'B' ? animateHiddenDimmed : animateHiddenLine;
    case 'O': return animateFaces;
    case 'T': return animateTransparency;
    case 'C': return b == 'B' ? animateContourBorder : b == 'M' ? animateContourMesh : animateContour;
    case 'B': return animateBrokenMesh;
    case 'M': return animateMarkPixel;
    case 'A': return animateOutline;
    case 'N': return animateContourBands;
    case 'Q': return animatePerspective;
    case 'E': return animateEnd;
    default: return 0;
    }
}

// Returns the highest frame number the commands reach, or -1 after a notice. Reading starts at the
// script's present position and consumes it, so a caller that wants to read the commands
// afterwards has to rewind.
int32_t validateAnimationScript(FILE* script, int32_t stepFirst, int32_t stepEnd) {
    int32_t count = 0;
    auto refuse = [](const char* text) {
        reportNotice(text);
        return -1;
    };
    for (;;) {
        char word[4] = {};
        // At most three characters are taken, which fits the buffer with its closing zero. White
        // space is skipped, so line breaks have no meaning.
        int got = std::fscanf(script, "%3s", word);
        if (got == EOF) return count >= 1 ? count : refuse("No animation command!");
        if (got != 1) return refuse("Invalid animation command!");
        int16_t code = decodeAnimationCommandWord(word);
        short first = 0, last = 0;
        // A word without two numbers (an E word, usually) ends the script.
        if (std::fscanf(script, "%hd %hd", &first, &last) != 2) return count;
        // Script frames count from 1, unlike those of deleteAnimationFrames; only animateMarkPixel
        // may start at 0.
        int lowest = code == animateMarkPixel ? 0 : 1;
        if (first < lowest || last > animationFrameLimit || first > last) return refuse("Invalid frame No.");
        // This command has no further numbers and does not lengthen the animation.
        if (code == animateMarkPixel) continue;
        if (last > count) count = last;
        // An unknown word has code 0 and is refused here, after its two frame numbers were read;
        // without those numbers it would already have ended the script above.
        if (code < 1 || code > 27 || (code >= 16 && code <= 19)) return refuse("Invalid command character!");
        double d[3];
        short s = 0;
        // The values are read to check that they are there and to bring the file to the next
        // command word; apart from the data item and the step number, they are not judged. If one
        // is missing, the next word is met where a number is due, and the script is refused.
        switch (code) {
        case animateRotate:
            if (std::fscanf(script, "%lf %lf %lf", &d[0], &d[1], &d[2]) != 3) return refuse("Invalid rotation command!");
            break;
        case animateZoom:
            if (std::fscanf(script, "%lf", &d[0]) != 1) return refuse("Invalid zoom command!");
            break;
        case animatePan:
            if (std::fscanf(script, "%lf %lf", &d[0], &d[1]) != 2) return refuse("Invalid pan command!");
            break;
        case animateDataItem:
            if (std::fscanf(script, "%hd", &s) != 1) return refuse("Invalid data command!");
            if (s < 1) return refuse("Invalid data item!");
            break;
        case animateTransparency:
            if (std::fscanf(script, "%lf %lf", &d[0], &d[1]) != 2) return refuse("Invalid transparency command!");
            break;
        case animateContour:
            if (std::fscanf(script, "%lf %lf %hd", &d[0], &d[1], &s) != 3) return refuse("Invalid contour command!");
            break;
        case animateDeform:
            if (std::fscanf(script, "%lf %lf", &d[0], &d[1]) != 2) return refuse("Invalid deform command!");
            break;
        case animateBrokenMesh:
            if (std::fscanf(script, "%lf %lf", &d[0], &d[1]) != 2) return refuse("Invalid contour command!");
            break;
        case animateStep:
            // stepFirst itself is excluded and stepEnd included: with 0 and 5, steps 1 to 5 pass.
            if (std::fscanf(script, "%hd", &s) != 1 || s <= stepFirst || s > stepEnd)
                return refuse("The step number is out of range!");
            break;
        case animateContourBands:
            if (std::fscanf(script, "%hd", &s) != 1) return refuse("Invalid contour number command!");
            break;
        case animateContourBorder:
            if (std::fscanf(script, "%hd", &s) != 1) return refuse("Invalid contour border command!");
            break;
        case animateContourMesh:
            if (std::fscanf(script, "%hd", &s) != 1) return refuse("Invalid contour mesh command!");
            break;
        case animatePerspective:
            if (std::fscanf(script, "%lf %lf", &d[0], &d[1]) != 2) return refuse("Invalid perspective command!");
            break;
        // The remaining commands take nothing after their frame range. A surplus number behind one
        // would be read as the next command word.
        default: break;
        }
    }
}
