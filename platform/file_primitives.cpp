// File primitives over POSIX file descriptors: positions, reads that fail when
// the file ends early, the byte order of the file being read, and an exchange of
// two files that can always be undone.
#include "platform/file_primitives.h"
#include "platform/file_references.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <fcntl.h>
#include <mutex>
#include <stdio.h>
#include <string>
#include <sys/stat.h>
#include <system_error>
#include <thread>
#include <unistd.h>
#include <vector>

struct OpenFileRecord {
    int descriptor;
};

uint8_t modelFileNativeByteOrder = 1;
uint8_t modelFileStoresDoubles = 1;
const char* const exchangeTemporaryName = "Kes1_Tre";

namespace {

// Reads of the chunked readers go in pieces of this size.
constexpr int32_t readChunkBytes = 32768;

int32_t seek(FileHandle handle, int32_t offset, int whence) {
    if (!handle) return -1;
    off_t position = lseek(handle->descriptor, (off_t)offset, whence);
    if (position < 0) return -1;
    return (int32_t)(uint32_t)(uint64_t)position;   // the low 32 bits: stored offsets are 32-bit
}

// Reads n values of the width; reverses them while the file's byte order is foreign.
int16_t readValues(FileHandle handle, void* buffer, int32_t n, int32_t width) {
    if (n < 0 || n > INT32_MAX / width) return 1;
    int16_t status = readFileBytes(handle, buffer, n * width);
    if (status == 0 && !modelFileNativeByteOrder) reverseValueBytes(buffer, n, width);
    return status;
}

int16_t readInChunks(FileHandle handle, void* buffer, int32_t length) {
    if (length < 0) return 1;
    auto* bytes = static_cast<char*>(buffer);
    for (int32_t done = 0; done < length;) {
        int32_t piece = length - done < readChunkBytes ? length - done : readChunkBytes;
        if (readFileBytes(handle, bytes + done, piece) != 0) return 1;
        done += piece;
    }
    return 0;
}

std::string folderOf(const char* path) {
    const char* slash = strrchr(path, '/');
    return slash ? std::string(path, (size_t)(slash - path + 1)) : std::string();
}

bool exists(const std::string& path) {
    struct stat s;
    return lstat(path.c_str(), &s) == 0;
}

// Moves from to a free temporary name in its folder, never over an existing file
// (a temporary left by an interrupted exchange may hold the only copy of a file).
bool moveToTemporary(const char* from, std::string* temporary) {
    std::string folder = folderOf(from);
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string candidate = folder + exchangeTemporaryName;
        if (attempt > 0) candidate += "." + std::to_string(attempt);
        if (renameat2(AT_FDCWD, from, AT_FDCWD, candidate.c_str(), RENAME_NOREPLACE) == 0) {
            *temporary = candidate;
            return true;
        }
        if (errno == EEXIST) continue;
        if (errno != EINVAL && errno != ENOSYS) return false;
        // No exclusive rename on this file system: a hard link claims the name.
        if (link(from, candidate.c_str()) == 0) {
            if (unlink(from) != 0) {
                unlink(candidate.c_str());
                return false;
            }
            *temporary = candidate;
            return true;
        }
        if (errno != EEXIST) return false;
    }
    return false;
}

}  // namespace

FileHandle openFileByPath(const char* path, int32_t access) {
    if (!path || !*path) return nullptr;
    int flags;
    switch (access) {
    case fileAccessRead: flags = O_RDONLY; break;
    case fileAccessReadWrite: flags = O_RDWR; break;
    case fileAccessOpenAlways: flags = O_RDWR | O_CREAT; break;
    case fileAccessCreateAlways: flags = O_RDWR | O_CREAT | O_TRUNC; break;
    default: return nullptr;
    }
    int descriptor = open(path, flags | O_CLOEXEC, 0666);
    if (descriptor < 0) return nullptr;
    return new OpenFileRecord{descriptor};
}

void closeFileHandle(FileHandle handle) {
    if (!handle) return;
    close(handle->descriptor);
    delete handle;
}

int32_t seekFileFromStart(FileHandle handle, int32_t offset) { return seek(handle, offset, SEEK_SET); }
int32_t seekFileTo(FileHandle handle, int32_t offset) { return seek(handle, offset, SEEK_SET); }
int32_t seekFileFromEnd(FileHandle handle, int32_t offset) { return seek(handle, offset, SEEK_END); }
int32_t seekFileRelative(FileHandle handle, int32_t offset) { return seek(handle, offset, SEEK_CUR); }

int32_t getFilePosition(FileHandle handle, int32_t* position) {
    int32_t p = seek(handle, 0, SEEK_CUR);
    if (position) *position = p;
    return p;
}

bool getFileLength(FileHandle handle, int32_t* length) {
    struct stat s;
    if (!handle || fstat(handle->descriptor, &s) != 0 || s.st_size > INT32_MAX) {
        if (length) *length = -1;
        return true;
    }
    if (length) *length = (int32_t)s.st_size;
    return false;
}

bool canWriteFileAt(const char* path) {
    if (!path || !*path) return false;
    struct stat status;
    if (stat(path, &status) == 0) return S_ISREG(status.st_mode) && access(path, W_OK) == 0;
    int descriptor = open(path, O_WRONLY | O_CREAT | O_EXCL, 0666);
    if (descriptor < 0) return false;
    close(descriptor);
    unlink(path);
    return true;
}

int16_t createEmptyFile(FileSpec spec) {
    FileHandle handle = openFileByPath(spec.path, fileAccessCreateAlways);
    if (!handle) return 1;
    closeFileHandle(handle);
    return 0;
}

#include <unistd.h>

FILE* openFileStream(const char* path, const char* mode) {
    if (!path || !mode) return nullptr;
    return fopen(path, mode);
}

void seekFileFromStart(FILE* file, int64_t offset) {
    fseeko(file, (off_t)offset, SEEK_SET);
}

int64_t fileStreamPosition(FILE* file) {
    off_t at = ftello(file);
    return at < 0 ? -1 : (int64_t)at;
}

bool getFileSize(FILE* file, int64_t* size) {
    off_t kept = ftello(file);
    if (kept < 0 || fseeko(file, 0, SEEK_END) != 0) return true;
    off_t end = ftello(file);
    fseeko(file, kept, SEEK_SET);
    if (end < 0) return true;
    *size = (int64_t)end;
    return false;
}

bool setFileEnd(FILE* file, int64_t position) {
    if (fflush(file) != 0) return true;
    if (ftruncate(fileno(file), (off_t)position) != 0) return true;
    return fseeko(file, (off_t)position, SEEK_SET) != 0;
}

namespace {

// Holes are kept in pages of this size, on page boundaries of the file.
constexpr int64_t holePageBytes = 4096;

bool isZeroPage(const uint8_t* bytes) {
    static const uint8_t zeros[holePageBytes] = {};
    return std::memcmp(bytes, zeros, holePageBytes) == 0;
}

bool putBytes(FILE* file, const uint8_t* bytes, int64_t n) {
    return n <= 0 || fwrite(bytes, 1, (size_t)n, file) == (size_t)n;
}

// Runs of new pages at least this long skip the page cache.
constexpr int64_t directRunBytes = 1 << 20;
// They go through an aligned copy of this many bytes at a time.
constexpr int64_t directPieceBytes = 4 << 20;

// The direct descriptor, aligned pieces and writer of one call's runs, made with its
// first run and kept for the rest. The writer thread puts one piece on the disk while
// the caller looks for holes and fills the other piece.
struct DirectPages {
    struct Piece {
        const uint8_t* bytes;   // the caller's, alive until the call returns
        off_t at;
        int64_t length;
        int slot;
    };
    int descriptor = -1;
    void* pieces[2] = {};
    int nextSlot = 0;
    bool refused = false;   // the file takes no direct writes: the stream writes every run
    std::mutex guard;
    std::condition_variable changed;
    std::deque<Piece> queued;
    bool busy[2] = {};
    bool failed = false;          // a direct write failed: the pieces after it are not tried
    std::vector<Piece> unwritten; // what the stream must write again
    bool closing = false;
    bool ownWriter = false;       // no thread to be had: the caller writes each piece itself
    std::thread writer;
    DirectPages() = default;
    DirectPages(const DirectPages&) = delete;
    DirectPages& operator=(const DirectPages&) = delete;
    ~DirectPages() {
        finish();
        free(pieces[0]);
        free(pieces[1]);
        if (descriptor >= 0) close(descriptor);
    }
    bool write(const Piece& piece) const {
        return pwrite(descriptor, pieces[piece.slot], (size_t)piece.length, piece.at) == (ssize_t)piece.length;
    }
    void run() {
        std::unique_lock<std::mutex> lock(guard);
        for (;;) {
            changed.wait(lock, [this] { return closing || !queued.empty(); });
            if (queued.empty()) return;
            const Piece piece = queued.front();
            queued.pop_front();
            const bool skip = failed;
            lock.unlock();
            const bool written = !skip && write(piece);
            lock.lock();
            if (!written) failed = true, unwritten.push_back(piece);
            busy[piece.slot] = false;
            changed.notify_all();
        }
    }
    // Waits for every piece handed over; the writer ends.
    void finish() {
        if (!writer.joinable()) return;
        {
            std::lock_guard<std::mutex> lock(guard);
            closing = true;
        }
        changed.notify_all();
        writer.join();
    }
    // The piece at slot, filled, goes to the disk; false once a direct write has failed.
    bool hand(const Piece& piece) {
        if (ownWriter) {
            if (write(piece)) return true;
            failed = true;
            unwritten.push_back(piece);
            return false;
        }
        {
            std::lock_guard<std::mutex> lock(guard);
            if (failed) return false;
            busy[piece.slot] = true;
            queued.push_back(piece);
        }
        changed.notify_all();
        return true;
    }
    // A slot whose last piece is written, to fill next; -1 once a direct write has failed.
    int freeSlot() {
        const int slot = nextSlot;
        nextSlot = 1 - nextSlot;
        if (ownWriter) return failed ? -1 : slot;
        std::unique_lock<std::mutex> lock(guard);
        changed.wait(lock, [this, slot] { return failed || !busy[slot]; });
        return failed ? -1 : slot;
    }
};

// Whole pages past the file's end written straight to the disk, from at on: the cache
// would hold them dirty, and on a machine whose cache is full of others' writes the
// writer is made to wait for those. False when the file takes no direct writes or a
// write has failed: the stream then writes the run again (and what failed before it, at
// the call's end), and meets a failure itself.
bool putPagesDirect(FILE* file, const uint8_t* bytes, int64_t n, off_t at, DirectPages& direct) {
#if defined(__linux__) && defined(O_DIRECT)
    if (direct.descriptor < 0) {
        char path[64];
        snprintf(path, sizeof path, "/proc/self/fd/%d", fileno(file));
        direct.descriptor = open(path, O_WRONLY | O_DIRECT | O_CLOEXEC);
        if (direct.descriptor < 0) return false;
    }
    for (void*& piece : direct.pieces)
        if (!piece && posix_memalign(&piece, (size_t)holePageBytes, (size_t)directPieceBytes) != 0) {
            piece = nullptr;
            return false;
        }
    if (!direct.writer.joinable() && !direct.ownWriter) {
        try {
            direct.writer = std::thread([&direct] { direct.run(); });
        } catch (const std::system_error&) {
            direct.ownWriter = true;
        }
    }
    for (int64_t done = 0; done < n; done += directPieceBytes) {
        const int64_t length = std::min(n - done, directPieceBytes);
        const int slot = direct.freeSlot();
        if (slot < 0) return false;
        std::memcpy(direct.pieces[slot], bytes + done, (size_t)length);
        if (!direct.hand({bytes + done, at + (off_t)done, length, slot})) return false;
    }
    return true;
#else
    (void)file, (void)bytes, (void)n, (void)at, (void)direct;
    return false;
#endif
}

// Every direct piece on the disk, or written again through the stream where one failed;
// the stream is left at position. False when the stream fails too.
bool settleDirectPages(FILE* file, DirectPages& direct, off_t position) {
    direct.finish();
    if (direct.unwritten.empty()) return true;
    direct.refused = true;
    for (const DirectPages::Piece& piece : direct.unwritten)
        if (fseeko(file, piece.at, SEEK_SET) != 0 || !putBytes(file, piece.bytes, piece.length)) return false;
    direct.unwritten.clear();
    return fseeko(file, position, SEEK_SET) == 0;
}

// A run of data bytes at the file's position start + done: its whole pages past the end
// directly when there are enough of them, the rest through the stream.
bool putRun(FILE* file, const uint8_t* bytes, int64_t n, off_t at, int64_t end, DirectPages& direct) {
    const int64_t first = (std::max<int64_t>((int64_t)at, end) + holePageBytes - 1) / holePageBytes * holePageBytes;
    const int64_t last = ((int64_t)at + n) / holePageBytes * holePageBytes;
    if (direct.refused || last - first < directRunBytes) return putBytes(file, bytes, n);
    const int64_t head = first - (int64_t)at;
    if (!putBytes(file, bytes, head) || fflush(file) != 0) return false;
    if (!putPagesDirect(file, bytes + head, last - first, (off_t)first, direct)) {
        direct.refused = true;
        return putBytes(file, bytes + head, n - head);
    }
    if (fseeko(file, (off_t)last, SEEK_SET) != 0) return false;
    return putBytes(file, bytes + (last - (int64_t)at), (int64_t)at + n - last);
}

}  // namespace

bool writeFileDataLeavingHoles(FILE* file, const void* buffer, int64_t n) {
    if (n <= 0) return n < 0;
    // What the stream holds back goes first, so that the file's end is the one the data makes.
    struct stat status;
    if (fflush(file) != 0 || fstat(fileno(file), &status) != 0) return true;
    const off_t start = ftello(file);
    // Only a plain file written where it is positioned can be left with holes.
    const int flags = fcntl(fileno(file), F_GETFL);
    if (start < 0 || !S_ISREG(status.st_mode) || flags < 0 || (flags & O_APPEND))
        return !putBytes(file, static_cast<const uint8_t*>(buffer), n);
    const int64_t end = (int64_t)status.st_size;
    const uint8_t* bytes = static_cast<const uint8_t*>(buffer);
    // Pieces end on the file's page boundaries; a piece is a hole when it is a whole page
    // of zeros at or past the end. Runs of pieces of one kind go in one write or one seek.
    auto pieceEnd = [&](int64_t done) {
        const int64_t at = (int64_t)start + done;
        return std::min(n, (at / holePageBytes + 1) * holePageBytes - (int64_t)start);
    };
    auto isHole = [&](int64_t done, int64_t stop) {
        const int64_t at = (int64_t)start + done;
        return at >= end && stop - done == holePageBytes && isZeroPage(bytes + done);
    };
    int64_t done = 0;
    bool leftHoles = false;
    DirectPages direct;
    while (done < n) {
        int64_t stop = pieceEnd(done);
        const bool hole = isHole(done, stop);
        while (stop < n) {
            const int64_t next = pieceEnd(stop);
            if (isHole(stop, next) != hole) break;
            stop = next;
        }
        if (hole) {
            if (fseeko(file, start + (off_t)stop, SEEK_SET) != 0) return true;
            leftHoles = true;
        } else if (!putRun(file, bytes + done, stop - done, start + (off_t)done, end, direct)) {
            return true;
        }
        done = stop;
    }
    if (!settleDirectPages(file, direct, start + (off_t)n)) return true;
    // A file that ends in a hole still reaches the end of the bytes.
    if (leftHoles) {
        const off_t last = start + (off_t)n;
        if (fflush(file) != 0 || fstat(fileno(file), &status) != 0) return true;
        if (status.st_size < last && ftruncate(fileno(file), last) != 0) return true;
    }
    return false;
}

int32_t readFileBytes(FILE* file, void* buffer, int32_t n) {
    if (n <= 0) return 0;
    return fread(buffer, 1, (size_t)n, file) == (size_t)n ? 0 : 1;
}

bool writeFileData(FILE* file, int32_t* count, const void* buffer) {
    if (*count <= 0) {
        *count = 0;
        return false;
    }
    size_t written = fwrite(buffer, 1, (size_t)*count, file);
    bool failed = written != (size_t)*count;
    *count = (int32_t)written;
    return failed;
}
int16_t readFileBytes(FileHandle handle, void* buffer, int32_t length) {
    if (!handle || length < 0 || (length > 0 && !buffer)) return 1;
    auto* bytes = static_cast<char*>(buffer);
    int32_t done = 0;
    while (done < length) {
        ssize_t got = read(handle->descriptor, bytes + done, (size_t)(length - done));
        if (got < 0 && errno == EINTR) continue;
        // The end of the file before length bytes is a failure: the caller must
        // never take the buffer's old bytes for data.
        if (got <= 0) return 1;
        done += (int32_t)got;
    }
    return 0;
}

int16_t writeFileCounted(FileHandle handle, int32_t* count, const void* buffer) {
    if (!handle || !count || *count < 0 || (*count > 0 && !buffer)) {
        if (count) *count = 0;
        return 1;
    }
    const auto* bytes = static_cast<const char*>(buffer);
    int32_t wanted = *count, done = 0;
    while (done < wanted) {
        ssize_t put = write(handle->descriptor, bytes + done, (size_t)(wanted - done));
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) break;
        done += (int32_t)put;
    }
    *count = done;
    return done == wanted ? 0 : 1;
}

int16_t readFileChars(FileHandle handle, char* buffer, int32_t n) { return readFileBytes(handle, buffer, n); }
int16_t readFileCharsChunked(FileHandle handle, char* buffer, int32_t n) { return readInChunks(handle, buffer, n); }

int16_t readFileShorts(FileHandle handle, int16_t* buffer, int32_t n) { return readValues(handle, buffer, n, 2); }
int16_t readFileLongs(FileHandle handle, int32_t* buffer, int32_t n) { return readValues(handle, buffer, n, 4); }
int16_t readFileDoubles(FileHandle handle, double* buffer, int32_t n) { return readValues(handle, buffer, n, 8); }
int16_t readFileDoubleValues(FileHandle handle, double* buffer, int32_t n) { return readValues(handle, buffer, n, 8); }
int16_t readFileFloat(FileHandle handle, float* value) { return readValues(handle, value, 1, 4); }

int16_t readFileDoublesChunked(FileHandle handle, double* buffer, int32_t n) {
    if (n < 0 || n > INT32_MAX / 8) return 1;
    int16_t status = readInChunks(handle, buffer, n * 8);
    if (status == 0 && !modelFileNativeByteOrder) reverseValueBytes(buffer, n, 8);
    return status;
}

int16_t readFileReals(FileHandle handle, double* buffer, int32_t n) {
    if (modelFileStoresDoubles) return readValues(handle, buffer, n, 8);
    if (n < 0) return 1;
    for (int32_t i = 0; i < n; ++i) {
        float value;
        // A failed read ends the reading: what follows would not be the file's data.
        if (readFileFloat(handle, &value) != 0) return 1;
        buffer[i] = (double)value;
    }
    return 0;
}

void reverseValueBytes(void* buffer, int32_t count, int32_t width) {
    auto* bytes = static_cast<unsigned char*>(buffer);
    for (int32_t i = 0; i < count; ++i) {
        unsigned char* value = bytes + (size_t)i * (size_t)width;
        for (int32_t j = 0; j < width / 2; ++j) {
            unsigned char t = value[j];
            value[j] = value[width - 1 - j];
            value[width - 1 - j] = t;
        }
    }
}

int16_t exchangeFiles(FileSpec a, FileSpec b) {
    if (!a.path || !b.path || !*a.path || !*b.path) return 1;
    if (renameat2(AT_FDCWD, a.path, AT_FDCWD, b.path, RENAME_EXCHANGE) == 0) return 0;
    // The file system cannot swap names at once: go through the temporary name.
    if (errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP) return exchangeFilesThroughTemporaryName(a, b);
    return 1;
}

int16_t exchangeFilesThroughTemporaryName(FileSpec a, FileSpec b) {
    if (!a.path || !b.path || !*a.path || !*b.path) return 1;
    if (!exists(a.path) || !exists(b.path)) return 1;
    std::string temporary;
    if (!moveToTemporary(a.path, &temporary)) return 1;
    if (rename(b.path, a.path) != 0) {
        rename(temporary.c_str(), a.path);
        return 1;
    }
    if (rename(temporary.c_str(), b.path) != 0) {
        rename(a.path, b.path);
        rename(temporary.c_str(), a.path);
        return 1;
    }
    return 0;
}

int32_t absoluteIntValue(int32_t value) { return value < 0 ? (int32_t)(0u - (uint32_t)value) : value; }

void copyDoubleArray(const double* source, double* destination, int16_t n) {
    for (int16_t i = 0; i < n; ++i) destination[i] = source[i];
}

void copyDoubleArrayPlain(const double* source, double* destination, int16_t n) { copyDoubleArray(source, destination, n); }
