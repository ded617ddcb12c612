// Embedded bars and frames inside continuum elements: the stiffness of each piece
// added into its host's matrix, the members' forces recovered from the hosts'
// displacements, and their blocks (and those of the anchors) in the result file.
#pragma once

#include <cstdint>
#include <vector>

struct Element;
struct EmbeddedBarRecord;
struct LibraryElement;
struct PropertySet;

// Result arrays of a record, per point of the member.
// The chord force is, in large-displacement runs, the force a piece hands its hosts
// along its displaced chord (the modulus it adds and the held force), per piece.
enum EmbeddedResultArray : int16_t {
    embeddedCurrentForce = 0, embeddedForceChange = 1, embeddedCommittedForce = 2, embeddedHeldForce = 3,
    embeddedChordForce = 4, embeddedTangentRatio = 6
};

// Pieces switched on, forces cleared, tangent ratios 1: the start of a run.
void resetEmbeddedMemberStates();
void commitEmbeddedMemberForces();
bool isEmbeddedSegmentActive(const EmbeddedBarRecord* record, int16_t piece);
// A self-straining force on an embedded bar or frame (tension while the hosts are held):
// its carrying pieces hand it to their hosts' nodes, and the member keeps it as its
// prescribed axial force, which its recovered axial force then holds beside the strain's.
void addEmbeddedMemberPrescribedForce(Element* member, double force);
// A heated host's thermal loads expand the member's section too, over which the
// member's stiffness only adds E member - E host: each carrying piece hands back the
// force E host a host A member T host, T host the host's temperature over the piece
// from its nodes' (converted) temperatures, which the member itself does not keep.
void addEmbeddedMemberHostExpansion();
// Adds the stiffness of every bar and frame piece hosted by the element to its packed matrix.
void addEmbeddedMemberStiffness(const LibraryElement* host);
// The packed stiffness of a bar piece in its host's DOFs (host nodes times
// dofPerNode, the pore-pressure slots of consolidation hosts left empty), its axial
// strain row g over the same DOFs and its length. False when the piece carries nothing.
bool computeEmbeddedBarSegmentStiffness(const EmbeddedBarRecord* record, int16_t piece, const LibraryElement* host,
                                        int16_t dofPerNode, double* packed, double* g, double* length);
// The packed stiffness of a frame piece in its host's DOFs: the member's end
// translations and rotations taken from the host's displacements and their half curl
// at the piece ends, with the modulus E member - E host. False when the piece carries nothing.
bool computeEmbeddedFrameSegmentStiffness(const EmbeddedBarRecord* record, int16_t piece, const LibraryElement* host,
                                          int16_t dofPerNode, double* packed);
// Frame stiffness in member axes (6 x 6 in two dimensions, 12 x 12 in three, row
// stride 12) with the modulus ratio times the member's modulus.
void computeEmbeddedFrameLocalStiffness(const PropertySet* member, double ratio, double length, int16_t dimension,
                                        double K[12][12]);
// The modulus ratio of a piece: (E member - E host) / E host for bars, bounded below
// by 0.001; for frames the same added modulus over E member.
double embeddedModulusRatio(double memberModulus, double hostModulus, bool frame);
// Forces of one member component at the points of a bar (axial) or a frame (axial,
// shear, moment in two dimensions; axial, two shears, torsion, two moments in three)
// from the solved displacements of its hosts; a frame's end rotations are the hosts'
// nodal rotations, half the curl of the displacement averaged over the elements around.
// False (forces 0) for a component the member does not have.
bool computeEmbeddedMemberPointForces(const EmbeddedBarRecord* record, int16_t component, double* forces);
// Whether the member's material limits it by bond and strength.
bool hasBondLaw(const PropertySet* member);
// Every member's forces from the current solution, limited by bond and strength
// where its material has a bond law; pieces that reach a limit or whose hosts have
// failed are switched off. The axial force starts from the prescribed force times the
// load factor reached, which the hosts' nodal loads hold.
void recoverEmbeddedMemberForces(double heldFactor);
// Large displacements: every bar's force from the stretch of each piece between its
// ends carried by the hosts' total displacements (indexed by DOF position), the stretch
// on the piece's length, plus the prescribed force times the load factor reached; each
// piece hands its hosts its added stiffness's share along the displaced piece, and the
// held force turned from the piece's first direction onto that one, whose nodal loads
// the hosts take along the first.
void recoverLargeDisplacementEmbeddedForces(double heldFactor, const double* totals, double* internalForces);
// A stage of a large-displacement run starts on the shape the stages before left
// (totals): each bar keeps, beyond its strain there, the held force those stages gave
// it; a bar that joins the stage strains from its hosts' chords as they stand.
void startLargeDisplacementEmbeddedStage(const double* totals);
// Adds the members' forces to the internal forces of their hosts' nodes (indexed by
// DOF position): a bar piece its accumulated force change less the prescribed force it
// holds, in the share of its modulus that its stiffness adds to the host's; a frame piece its stiffness times the hosts'
// total displacements. Only pieces that carry load add.
void addEmbeddedMemberNodalForces(const double* totalDisplacements, double* internalForces);
// The members' states of a run (forces, force changes, tangent ratios, carrying pieces),
// kept beside the other states of an increment and put back when it is tried again.
// An iterated stage's members start from the forces the stages before left them with,
// and the forces they end it with are kept for the next; what the stage's held strain
// adds comes on top, with the stage's own load factor.
void takeEmbeddedMemberForcesOfStages();
void keepEmbeddedMemberForcesOfStage();
void saveEmbeddedMemberStates(std::vector<double>* copy);
void restoreEmbeddedMemberStates(const std::vector<double>& copy);
// Bond capacity of every point: for a bond strength, strength times perimeter times
// tributary length; for a host-shear bond, the hosts' shear along the member (mean of
// the pieces at the point) in the bond strength's place. False without a bond law.
bool computeBondCapacities(const EmbeddedBarRecord* record, double* capacity);
// The shear stress of a piece's host along the member: the host's point stresses
// extrapolated to its nodes, taken at both piece ends, turned into member axes, the
// mean of the two. False when the host has no stresses in the run.
bool computeSegmentHostShear(const EmbeddedBarRecord* record, int16_t piece, double* shear);
// Where the host stresses of the bond come from: the running nonlinear analysis
// unless replaced. Components in the continuum's order; false when there is none.
extern bool (*embeddedHostPointStress)(int32_t element, int16_t point, double* stress);
// A host has failed when it has no set, or when its material is not linear elastic
// and one of its points has yielded in the run.
bool isHostElementFailed(const Element* host);
// Moves trial toward its neighbour until they differ by at most the capacity, not
// past zero; the change made, or -1 when none was needed.
double clipBondForce(double* trial, double neighbour, double capacity);
// Bond sweeps, unloaded points held at their committed force, and the yield limits
// of component c; a limited point switches off its pieces.
void applyEmbeddedMemberLimits(EmbeddedBarRecord* record, int16_t component, double* trial);

// The result blocks of a step: the embedded bars' point forces with their counts, and
// the anchors' forces. The readers check the counts against the model and leave the
// forces alone (with a notice, once) when they differ or the step has none.
bool storeEmbeddedBarResults();
bool readEmbeddedBarResults();
bool storeAnchorForces();
bool readAnchorForces();
// The anchor forces last stored or read, one per anchor element of the element table,
// and the directory offset of the block they were read from (0: the run's own).
extern double* anchorForces;
extern int32_t anchorForceCount;
extern int64_t anchorForcesOffset;
// None held: another model or its results come in.
void freeAnchorForces();
