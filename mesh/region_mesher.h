// The plane-region mesher on its own records: the checks of the boundary curves, the
// corner marking and conversion for quadratic elements, the compatible re-division,
// and the driver that meshes the region the curves enclose.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

struct RegionCurve;
struct RegionNode;

// The boundary curves of the run, their nodes in order (every node of the run's node table).
extern std::vector<RegionCurve> regionCurves;
extern double mismatchTolerance;

// Answers of the dialogs about nearly meeting curve ends.
constexpr int16_t mismatchGenerate = 1, mismatchCancel = -1, mismatchShow = 2, mismatchIgnore = 3;
// Asks the user what to do with nearly meeting ends (dialog 608 or 605): the modal
// dialog unless replaced. Unset: cancel.
using MismatchQuestion = int16_t (*)(int16_t dialog, double* tolerance);
extern MismatchQuestion askAboutMismatchingEnds;
// Asked when quadrilaterals meet an odd boundary, whether to mix triangles in for the run:
// the O.K./Cancel box unless replaced; true on O.K.
using QuadOnlyQuestion = bool (*)();
extern QuadOnlyQuestion askToMixTrianglesIn;
// Told of each end node the link merges into a kept one, so that the model's curves follow.
using EndAbsorption = void (*)(RegionNode* absorbed, RegionNode* kept);
extern EndAbsorption absorbMismatchingEnd;
// Shows the marked ends (junctionMark) that "Show" asked for; unset: nothing drawn.
using EndDisplay = void (*)(const std::vector<RegionNode*>& ends);
extern EndDisplay showMismatchingEnds;

// Curve ends the run took onto a node inside another curve at the same place (the end's
// node, the node kept); the caller's curves follow them when the mesh is kept.
extern std::vector<std::pair<RegionNode*, RegionNode*>> linkedCurveEnds;

bool markBoundaryCorners();
void convertToQuadraticElements();
bool checkSuspectedCurveEnds();
// mode 1: no closed boundary is an error.
bool checkClosedBoundaryEnds(int16_t mode);
void markDanglingCurves();
// Divisions a curve would need: the count of intervals of its nodes.
int32_t countCurveDivisions(const RegionCurve& curve);
// The driver; on success the elements and nodes stand in regionMeshLists.
bool meshRegionBySubdivision();
// Releases every record of the run and empties its lists.
void finishRegionMeshRun();

// Re-divides picked curves so the boundary suits the element order (after code 1, one
// more division per odd curve; else the curve with the longest end element); false
// with code 5 when no curve may change.
bool makeCompatibleDivision();
// Re-divides one curve with more divisions at the same grading; the window side
// installs the model's own division, unset the nodes move along the old polyline.
using CurveRedivision = void (*)(RegionCurve* curve, int32_t addedDivisions);
extern CurveRedivision redivideCurve;
