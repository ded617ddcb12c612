// Embedded bar records: every embedded line element (embedded bar or frame) cut at the
// faces of the continuum elements it passes through into pieces, each with its host
// and the natural coordinates of its two ends in that host.
#pragma once

#include <cstdint>

struct Curve;
struct Element;

constexpr int16_t embeddedBarResultArrays = 7;

struct EmbeddedBarRecord {
    int16_t pieceCount;                        // n
    double* boundaries;                        // n + 1 distances from the bar's first node
    double frameOrigin[3];                     // bar-local point = origin + axes x global point
    double frameAxes[3][3];                    // rows: along the bar, then its second and third axes
    double* resultArrays[embeddedBarResultArrays];   // n + 1 values each; the seventh starts at 1
    double (*pieceNaturalCoordinates)[2][3];   // start and end of each piece in its host
    Element* barElement;
    Element** hosts;                           // n; null for a piece outside every host
    Curve* curve;
    uint8_t* boundaryFlags;                    // n + 1
    // Frames: the current force of every member component at every point, row j
    // holding the embeddedFrameComponents values of point j.
    double* componentForces;
    // Staged large-displacement runs: each piece's chord (3 values) where a member that
    // joins a later stage starts to strain; zero for one there from the start.
    double (*startChords)[3];
};
constexpr int16_t embeddedFrameComponents = 6;

extern EmbeddedBarRecord** embeddedBars;
extern int32_t embeddedBarCount;
extern uint8_t embeddedBarsStale;

// A record of n pieces with every array allocated: the seventh result array 1 at every
// boundary, all else zero.
EmbeddedBarRecord* allocateEmbeddedBarRecord(int16_t n, Curve* curve, Element* bar);
void freeEmbeddedBarRecord(EmbeddedBarRecord* record);
void appendEmbeddedBarRecord(EmbeddedBarRecord* record);

// From this many embedded elements a build shows its progress panel.
constexpr int32_t embeddedBarProgressThreshold = 201;
// The modeless "Embedded Bar Construction" panel (unless progress is switched off); the
// previous progress panel comes back on closing.
void openEmbeddedBarProgress(int32_t total);
void closeEmbeddedBarProgress();

// Builds the records of every embedded line element when there are none.
void buildAllEmbeddedBars();
void rebuildAllEmbeddedBars();
void discardAllEmbeddedBars();
// After meshes were made, deleted or restored: the records are built again over the live
// hosts when any curve carries embedded elements (else they would keep the old hosts).
void rebuildEmbeddedBarsOfChangedMeshes();
// Discards every record when the element is a bar element or a host of one.
void discardEmbeddedBarsTouchingElement(const Element* element);
// Builds and appends the record of one embedded element of a curve (none when no host is found).
void buildEmbeddedBar(Curve* curve, Element* bar);
// Natural coordinates of a model point in an element (surface elements by their x and
// y); true when the point lies inside it within the usual tolerances.
bool isPointInsideElement(const Element* element, const double point[3], double natural[3]);
