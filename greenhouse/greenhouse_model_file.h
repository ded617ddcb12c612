// The greenhouse model file (.kvm): the definition, the property sets, the generated
// members' data and the view values, read and written whole. A file is checked to its end
// before anything of the open house changes; a refused file leaves the house as it was.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

constexpr int32_t greenhouseFileMagic = 2345678;
constexpr int32_t greenhouseFileVersion = 18;            // written; 13 to 18 are read
constexpr int32_t oldestGreenhouseFileVersion = 13;
constexpr int32_t damagedGreenhouseHeadVersion = 10000;  // versions from here on are no version at all
constexpr int32_t greenhouseModelDataVersion = 231;      // the general sections' version inside
constexpr int16_t greenhouseDirectorySlots = 100;
constexpr int32_t greenhouseBodyOffset = 40 + 4 * greenhouseDirectorySlots;
// Limits of the counts a file may give.
constexpr int16_t greenhouseShortBlockCapacity = 100, greenhouseShortBlockCount = 56;
constexpr int16_t greenhouseDoubleBlockCapacity = 33;
constexpr int32_t greenhouseSetNameCapacity = 256;      // with its terminating zero
constexpr int32_t greenhouseLoadFactorBlockBytes = 434;
constexpr int16_t greenhouseMiddleNodeLimit = 100;        // middle nodes between two cross points
// The work file a save writes before it takes the model file's name.
constexpr const char* greenhouseWorkFileName = "Quadrivel_Back.mtr";

// The number of property sets before the user's own section sets.
int16_t greenhouseSectionSetStart();

// The current house as the bytes of a .kvm file.
std::vector<uint8_t> encodeGreenhouseModel();
// Reads a whole .kvm image into the current house. On refusal the house is unchanged,
// *notice says why and false is returned.
bool decodeGreenhouseModel(const uint8_t* bytes, size_t length, const char** notice);

// File level: the notice of a refusal or failure is reported.
bool readGreenhouseModelFile(const char* path);
// Writes through the work file beside the target, so that a failed save leaves the old
// file as it was. Results stored after the old file's model data are carried when the
// model is unchanged and its data keep their length; otherwise the house becomes unsolved.
bool saveGreenhouseModelFile(const char* path);
// The path of a start-up command line ("..." allowed) when it names a .kvm file, else empty.
bool startupGreenhousePath(const char* commandLine, char* path, size_t capacity);
