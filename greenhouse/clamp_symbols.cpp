/*
 * Draws each greenhouse clamp as a closed outline of eight corners, and supplies the section
 * depths and property set colours that go with the members. drawClampCurves picks the clamp curves
 * out of the curve table and drawClampSymbol draws each, with OpenGL or with the pen on the view
 * window. The geometry comes from computeClampSymbolCorners, which only reads the model and
 * answers with an outcome, so notices and drawing stay with the caller. Depths are converted to
 * the house's length unit, and the outline's size follows from them.
 */
#include "greenhouse/clamp_symbols.h"

#include "attributes/records/property_set_records.h"
#include "geometry/vector_math.h"
#include "graphics/rendering/render_switches.h"
#include "graphics/rendering/stock_pens.h"
#include "graphics/views/view_projection.h"
#include "session/view_requests.h"
#include "greenhouse/greenhouse_definition.h"
#include "greenhouse/greenhouse_frame_geometry.h"
#include "greenhouse/greenhouse_setup_dialog.h"
#include "greenhouse/member_clamps.h"
#include "model/element_type_codes.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "platform/drawing_primitives.h"
#include "platform/drawing_targets.h"
#include "platform/notices.h"
#include "platform/product_variants.h"
#include "session/tool_state.h"

#include <GL/gl.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <initializer_list>
#include <vector>

namespace {

struct ClampSymbolState {
    bool clampWarningShown = false;   // the missing member is told once a run
};
ClampSymbolState clampSymbols;

bool holdsNode(const Curve* c, const Node* n) {
    for (int16_t i = 0; i < c->nodeCount; ++i)
        if (c->nodes[i] == n) return true;
    return false;
}

bool holdsElement(const Curve* c, const Element* e) {
    for (int16_t i = 0; i < c->lineElementCount; ++i)
        if (c->lineElements[i] == e) return true;
    return false;
}

// Compares axis by axis, not by distance: points 0.9 of the tolerance apart on all three axes
// still coincide.
bool coincident(const double* a, const double* b) {
    for (int k = 0; k < 3; ++k)
        if (std::fabs(a[k] - b[k]) > CoincidenceTolerance) return false;
    return true;
}

// A zero vector is left as it is, which avoids a division by zero.
void normalise(double v[3]) {
    const double l = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    if (l > 0)
        for (int k = 0; k < 3; ++k) v[k] /= l;
}

// The result must not be one of the inputs, as its components are written while the inputs are
// still being read.
void cross(const double a[3], const double b[3], double out[3]) {
    out[0] = a[1] * b[2] - a[2] * b[1], out[1] = a[2] * b[0] - a[0] * b[2], out[2] = a[0] * b[1] - a[1] * b[0];
}

// The vectors from the crossing to the far nodes of one group, and the depth of its last
// element; a member ending at the clamp runs on straight through it.
struct ClampGroup {
    std::vector<std::array<double, 3>> vectors;
    double depth = 0;
};

}  // namespace

// No set or a shape not listed gives 0. Otherwise the depth goes through metres into the house's
// unit: 60 in a unit of 0.001 m becomes 0.06 for a house in metres.
double getSectionDepth(const PropertySet* set) {
    if (!set) return 0;
    const double* d = set->sectionValues;
    double depth;
    switch (set->sectionShape) {
    // The house's round sets hold their diameter.
    case 0: case 10: case 15: depth = d[0]; break;
    case 2: case 7: case 12: depth = std::max(d[0], d[1]); break;
    default: return 0;
    }
    return depth * metresPerLengthUnit(set->sectionLengthUnit) / metresPerLengthUnit(houseSetup.lengthUnit);
}

namespace {

// The entries index memberKindSets. A set is read only after it is found in the property set
// table, so a pointer to one no longer listed there is passed over. With no set left the depth is
// 0.
double largestDepth(std::initializer_list<int16_t> entries) {
    double depth = 0.0;
    for (int16_t i : entries)
        if (memberKindSets[i] && indexOfPropertySet(memberKindSets[i]) >= 0)
            depth = std::max(depth, getSectionDepth(memberKindSets[i]));
    return depth;
}

}  // namespace

double getRafterPurlinDepth() { return largestDepth({rafterSetEntry, purlinSetEntry}); }

double getFrameMemberDepth() {
    // Rafter, purlin, PortalH, PortalV, PortalPost; truss pillar, upper and lower chords, truss column.
    const double frame = largestDepth({0, 2, 4, 5, 8});
    return simpleArchHouse ? frame : std::max(frame, largestDepth({9, 10, 11, 16}));
}

void setColourFractions(const PropertySet* set, float rgba[4]) {
    for (int k = 0; k < 3; ++k) rgba[k] = set ? set->colour[k] / 255.0f : 0.7f;
    rgba[3] = 1.0f;
}

void shadedSetColourFractions(const PropertySet* set, double weight, float rgba[4]) {
    setColourFractions(set, rgba);
    if (isGreenhouseVariant()) {
        for (int k = 0; k < 3; ++k) rgba[k] = (float)(rgba[k] * weight + (1 - weight) * 0.7);
    } else if (!colorByPropertySet || !set) {
        for (int k = 0; k < 3; ++k) rgba[k] = 0.7f;
    }
}

void applySetColorToGl(const PropertySet* set) {
    float c[4];
    setColourFractions(set, c);
    glColor4f(c[0], c[1], c[2], c[3]);
}

void applyShadedSetColorToGl(const PropertySet* set, double weight) {
    float c[4];
    shadedSetColourFractions(set, weight, c);
    glColor4f(c[0], c[1], c[2], c[3]);
}

// Finds the member the clamp sits on, sorts the attached elements into that member's and the
// crossing one's, builds three axes from them and scales a fixed outline by the section depths.
// The corners are filled only when clampSymbolMade is returned.
ClampSymbolOutcome computeClampSymbolCorners(const Curve* clamp, double corners[8][3]) {
    const Element* link = clamp && clamp->lineElementCount > 0 ? clamp->lineElements[0] : nullptr;
    if (!link || !link->propertySet || link->propertySet->elementType != elementBeamInterface || clamp->nodeCount < 1)
        return clampNotInterface;
    const Node* a = clamp->nodes[0];
    // Curves before the first clamp curve are the members; the minimum keeps the loop inside the
    // table.
    const int32_t members = std::min(greenhouseFrames.firstClampCurve, modelTables.curveCount);
    const int count = std::max<int>(clamp->attachedElementCount, 0);
    std::vector<uint8_t> visited(count, 0);
    const Curve* member = nullptr;
    // The loop does not stop at the first hit: elements of every curve through the node are
    // marked, and the last such curve is the one whose clamp entry is looked up.
    for (int32_t i = 0; i < members; ++i) {
        const Curve* c = modelTables.curveTable[i];
        if (!c || !holdsNode(c, a)) continue;
        member = c;
        for (int j = 0; j < count; ++j)
            if (holdsElement(c, clamp->attachedElements[j])) visited[j] = 1;
    }
    if (!member) return clampOnNoMember;
    const MemberClampEntry entry = findMemberClampEntry(member);
    if (!entry.clampSet) return clampWithoutEntry;
    const double* pa = link->nodes[0]->coordinates;
    ClampGroup groups[2];   // 0 the crossing member, 1 the clamp's own
    for (int j = 0; j < count; ++j) {
        const Element* e = clamp->attachedElements[j];
        if (!e || e->nodeCount < 2) continue;
        ClampGroup& g = groups[visited[j] ? 1 : 0];
        g.depth = getSectionDepth(e->propertySet);
        // An element may run either way, so the end that does not lie at the clamp is taken.
        const double* far = coincident(e->nodes[1]->coordinates, pa) ? e->nodes[0]->coordinates : e->nodes[1]->coordinates;
        g.vectors.push_back({far[0] - pa[0], far[1] - pa[1], far[2] - pa[2]});
    }
    for (ClampGroup& g : groups) {
        if (g.vectors.empty()) return clampWithoutEntry;
        // A lone vector gets its mirror image, so (0, 2, 0) is joined by (0, -2, 0) and the
        // difference below still gives the member's direction.
        if (g.vectors.size() < 2) {
            const auto& v = g.vectors.back();
            g.vectors.push_back({-v[0], -v[1], -v[2]});
        }
    }
    double axis1[3], axis2[3], axis3[3];
    for (int k = 0; k < 3; ++k) {
        axis1[k] = groups[0].vectors[1][k] - groups[0].vectors[0][k];
        axis2[k] = groups[1].vectors[1][k] - groups[1].vectors[0][k];
    }
    // Makes the direction independent of the order of the elements: the member's axis does not
    // point downwards.
    if (axis2[2] < 0)
        for (double& v : axis2) v = -v;
    normalise(axis1);
    normalise(axis2);
    cross(axis1, axis2, axis3);
    const bool flip = std::fabs(axis3[2]) > 0.001 ? axis3[2] < 0 : pa[0] * axis3[2] < 0;
    if (flip)
        for (double& v : axis3) v = -v;
    // This direction puts the outline on the opposite side of the member.
    if (entry.direction == 1)
        for (double& v : axis3) v = -v;
    // Recomputed after the flips, so that the first axis is perpendicular to the other two and the
    // three are right-handed.
    cross(axis2, axis3, axis1);
    const double depthA = groups[0].depth, depthB = groups[1].depth;
    // Depths of 0.06 and 0.04 give 0.12, 0.08 and 0.10; the first corner then lies 0.06, 0.08 and
    // 0.10 from the node along the three axes.
    const double s1 = 2 * depthA, s2 = 2 * depthB, s3 = depthA + depthB;
    // The rows are in drawing order round the outline, and the last joins the first.
    static const double f[8][3] = {{0.5, 1, 1},   {-0.5, 1, 1},   {-1, 0.5, -1}, {-1, -0.5, -1},
                                   {-0.5, -1, 1}, {0.5, -1, 1},   {1, -0.5, -1}, {1, 0.5, -1}};
    for (int c = 0; c < 8; ++c)
        for (int k = 0; k < 3; ++k)
            corners[c][k] = pa[k] + f[c][0] * s1 * axis1[k] + f[c][1] * s2 * axis2[k] + f[c][2] * s3 * axis3[k];
    return clampSymbolMade;
}

// Only the missing member is reported, and once, since this runs at each redraw; the other
// outcomes just draw nothing.
void drawClampSymbol(const Curve* clamp) {
    double corners[8][3];
    const ClampSymbolOutcome outcome = computeClampSymbolCorners(clamp, corners);
    if (outcome == clampOnNoMember && !clampSymbols.clampWarningShown) {
        clampSymbols.clampWarningShown = true;
        showNotice("Assigned stringer curve cannot be found.");
    }
    if (outcome != clampSymbolMade) return;
    if (openGlViewFlag) {
        glLineWidth(2.0f);
        glColor4f(0.7f, 0.4f, 0.0f, 1.0f);
        glBegin(GL_LINE_LOOP);
        for (const auto& c : corners) glVertex3dv(c);
        glEnd();
        glLineWidth(1.0f);
        return;
    }
    selectOlivePen();
    int32_t at[2];
    // Starting at the last corner lets the eight lines below close the outline.
    projectPointToWindow(corners[7], at);
    moveToPoint(at[0], at[1]);
    for (const auto& c : corners) {
        projectPointToWindow(c, at);
        lineToPoint(at[0], at[1]);
    }
    selectContrastPen();
}

void drawClampCurves() {
    if (!isGreenhouseVariant() || toolState[wordCurrentTool] != toolGreenhouseJoints || !greenhouseFramesInModel()) return;
    const int32_t first = greenhouseFrames.firstClampCurve;
    if (first < 0 || first >= modelTables.curveCount) return;
    // Without OpenGL the window's device context is held for the whole loop and released once
    // after it; if it cannot be had, nothing is drawn.
    const bool onWindow = !openGlViewFlag;
    if (onWindow && (!currentViewWindow || !acquireWindowDc(currentViewWindow))) return;
    for (int32_t i = first; i < modelTables.curveCount; ++i) drawClampSymbol(modelTables.curveTable[i]);
    if (onWindow) releaseWindowDc();
}
