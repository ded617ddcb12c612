// Frame and truss members in the shaded views: each member's section outline swept
// along it, over its deflected line while a deformed shape is shown, closed by end caps
// (a freeform section's loops are tubes, closed by its area at the member's free ends),
// handed to the render face list as extra faces. The same solids carry the colour field of a member component.
#pragma once

#include <cstdint>
#include <vector>

struct Curve;
struct Element;
struct PropertySet;
struct RenderFace;

// A section outline about its centroid: outer ring, inner ring of hollow shapes (same
// point count) and the triangles of the area between (indices into outer, then inner).
struct SectionOutline {
    static constexpr int32_t pointLimit = 20;   // round shapes; the I shapes have 12
    double outer[pointLimit][2], inner[pointLimit][2];
    int16_t triangles[2 * pointLimit][3];
    int16_t pointCount = 0, triangleCount = 0;
    bool hollow = false, fan = false;   // fan: solid round caps around a centre point
    bool mirrored = false;              // flipped by its orientation: the walls turn the other way
    // Q / b of each centroidal axis (the first serves shear along y), turned and made
    // absolute, then the outer ring's smallest and largest coordinates.
    double factors[6] = {0, 0, 0, 0, 0, 0};
};
// A section point turned by the section's orientation code: 1 flips vertically, 2
// horizontally, 3 and 4 turn a quarter left and right, 5 a half.
void orientSectionPoint(int16_t orientation, double p[2]);
// How sections are drawn: 1 undefined ones as squares, 2 undefined ones as circles, 3 all
// as squares, 4 all as circles; a square has the section's area, a circle half of it.
extern int16_t sectionShapeMode;
// The shift of a reinforced section's outline: the centroid of the section with its bars
// (each bar's area times its stress ratio less one) less the bare section's; 0 unless the
// "Reinforcement" switch is on. Bars stand from the bare centroid.
void computeSectionReferenceOffset(const PropertySet* set, double offset[2]);
// 0 no outline (an unknown shape, or no area to substitute), 1 polygonal, 2 round; the
// reinforced section's reference offset taken off, then its orientation applied.
constexpr int16_t outlineNone = 0, outlinePolygonal = 1, outlineRound = 2;
int16_t buildSectionOutline(const PropertySet* set, SectionOutline* outline);
// The shear factors of a freeform section: entries 0 and 1 the first moment of the part
// beyond the centroidal axis along z, then y, over the section's width on that axis
// (Q / b, so that tau = V Q / (I b)); entries 2-5 the smallest z and y and the largest z
// and y of the outer loop about the centroid. All turned by the orientation. False
// without loops or with a loop crossing a centroidal line 100 times (with a notice).
bool computeFreeformSectionFactors(const PropertySet* set, double factors[6]);
// The same for a standard section whose stored dimensions name a geometric shape (the
// shape's closed forms, in the model's units): false unless that shape's area is within a
// tenth of the set's.
bool computeStandardSectionFactors(const PropertySet* set, double factors[6]);
// The same for any member section: a freeform section's from its loops, a geometric one's
// from its own shape's closed forms (whatever stands in for it in the drawing), a standard
// one's from the shape its catalogue dimensions name; false for a section without a shape.
bool computeMemberSectionFactors(const PropertySet* set, double factors[6]);

// Members drawn by their sections: trusses and frames, and embedded bars and frames while
// they are rendered by shading.
bool isSectionRenderedMember(const Element* element);
// Model lengths per section length: the magnification of the member's kind (the bars' own
// for embedded bars) times the length factor of the section's unit.
double memberSectionScale(const PropertySet* set);
// Indexes the rendered members by the nodes they meet at (a joint element's first node
// standing for its second); computeJointExtension and the free-end test read it.
void collectMemberJoints();
// A member end that no other rendered member runs on from in line (|cos| 0.999 or more).
bool isFreeMemberEnd(const Element* element, int end);
// A displayed curve that the stage view shows.
bool isRenderedCurve(const Curve* curve);
// A section point (u, v from the centroid, oriented) as a model offset from the member's
// axis: u along minus the local z axis, v along the local y axis, times scale.
void mapSectionPointToModel(const double axes[3][3], const double point[2], double scale, double out[3]);
// How far a member end is carried on into its joint so that its solid closes it: the
// largest projection, on the member's direction towards that end, of the section outline
// of any other truss or frame meeting it there at an angle (|cos| at most 0.995). False
// when none does; extension is then 0.
bool computeJointExtension(const Element* element, int end, double* extension);
// Member parameters of the stations a solid or outline runs through: the rendering
// options' segments (the deformed count while deformed), lengthened before 0 and beyond 1
// at joints while joint finishing is on.
std::vector<double> memberRenderStations(const Element* element, double length, bool deformed, bool jointFinishing);
// The same over n even intervals.
std::vector<double> memberStationsOfSegments(const Element* element, double length, int32_t n, bool jointFinishing);
// Intervals of a shaded member's solid: the deformed count while deformed; drawn through
// OpenGL with its diagram switch on, 2 in the greenhouse edition and the deformed count in
// the others; else the rendering options' count.
int32_t shadedMemberSegments(bool deformed);

// A line-element model whose members show a deformed shape: the buckling mode, or
// the deformed-shape diagram.
bool isFrameDeformedShapeShown();
// A shaded view of a line-element model at work on the model (not its results).
bool isFrameShadedModelView();
// On: in a shaded model view every element of a displayed curve without a property set
// takes a stand-in set, a circular rod of radius 5 % of the mean of the longest and the
// shortest chain length, so that it is drawn. Off: they lose it again.
void assignTemporarySections(bool on);
// The most member elements one build turns into solids; the rest are left out, with a
// notice once in the program's run.
extern int32_t memberShadingElementLimit;   // 200001
// After the model's faces are built: the members' solids appended to the face list; outside
// line models only those of embedded bars rendered by shading. With pixelEndFaces a
// freeform section's end faces are left out: the software renderer paints them by pixels
// (drawFreeformMemberSections).
void buildMemberShadingSolids(bool pixelEndFaces = false);
// Faces of the members in the last build (the re-render builds again while any).
int32_t memberShadingFaceCount();
void freeMemberShadingTables();

// The member and section point (u, v from the centroid, s from 0 at node i to 1 at node j)
// of a corner of a member's solid; the colour field's corners point at theirs through
// workPointers[0].
struct MemberSectionPoint {
    const Element* owner;
    double point[3];
};
// The members' solids for a colour field, apart from the shaded view's: each corner's
// workValue is valueAt its member's section point; stations at the member's sample
// positions. The faces stay until the next build or the free.
// With pixelEndFaces a freeform section's end faces are left to the software contour's
// pixels, as in the shaded view, and the members take the result shading code they are
// painted by (32763 lit, 32762 unlit).
int32_t buildMemberColourFieldFaces(double (*valueAt)(const Element* element, const double point[3]),
                                    RenderFace*** faces, bool pixelEndFaces = false);
void freeMemberColourFieldFaces();
// The member solids' faces last built for the view (the colour field's while one is kept,
// else the shaded view's), each with its corners' members and section points; startCap
// marks the cross-section triangles at node i.
struct MemberSolidFace {
    const RenderFace* face;
    MemberSectionPoint corners[3];
    bool startCap;
};
int32_t shownMemberSolidFaces(const MemberSolidFace** faces);
