// The result item catalogue: the one list of result items every post-processing view
// chooses from, built from the analysis kind and the result groups it computes, and
// stored behind the result header so that a view reads back what the run wrote.
#pragma once

struct Node;

#include <cstdint>
#include <cstdio>

struct ResultItem {
    int16_t dataGroup;          // -1 marks the placeholder of an empty list
    int16_t component;          // -1: the whole vector of the group
    int16_t evaluationCode;
    const char* name;
};

constexpr int16_t resultItemRoom = 100;
struct ResultItemCatalogue {
    ResultItem items[resultItemRoom + 1];   // numbered from 1
    int16_t resultItemCount;
    // The owned name buffers of items read back, one per item.
    char names[resultItemRoom + 1][61];
};
extern ResultItemCatalogue resultItemCatalogue;

// 100 whole model, 5 solid part, 4 shell part, 90 frame member sections.
extern int16_t postResultDomain;
extern uint8_t coupledFieldSelected;
extern int16_t resultGroupBoundaryCount;
// The shell wording of the contour options: membrane forces, bending stresses.
extern uint8_t displayMembraneStressAsForce, displayBendingMomentAsStress;
// Where the stored lists begin in the model file, their six counts and block size.
extern int64_t resultItemListStart;
extern int32_t storedResultItemCounts[6];
extern int32_t storedResultItemBlockSize;

int16_t getCatalogueKind();
// Source 0 asks the output options of the run, 1 the result directory.
bool isResultGroupAvailable(int16_t group, int16_t source);
bool isTotalStressOutput();
void countResultGroupBoundary(int16_t count);
void buildResultItemCatalogue(int16_t source);
void buildVectorItemCatalogue(int16_t source);
// The distributor variant's contour list: seepage kinds only, head with its nodal flux and
// water content, pore pressure and the seepage velocities.
void buildDistributorResultItemCatalogue(int16_t source);
// The geotechnical edition's list, from the sibling run's selected components; the
// source is not asked.
void buildGeotechnicalResultItemCatalogue(int16_t source);
// The geotechnical edition's vector list: the imported principal axes, an item a pass of
// each group of principal components and, with two or more passes, one of them all.
void buildGeotechnicalVectorItemCatalogue();
// The directory group of the geotechnical edition's imported member records (the first
// member component's slot), -1 when the run selected none or the edition is another.
int16_t findImportedMemberRecordGroup();
// The directory group the node displacements are stored in: the geotechnical edition's
// import keeps them at their component's slot (the last such component wins), every
// other run in the nodal group.
int16_t nodalDisplacementGroup();
// The step's stored reactions: the geotechnical edition keeps them only in its reaction
// entry, six values a node in table order (-1 when the step has no entry: its first
// imported item stands where reactions do elsewhere); every other run by node DOFs.
int16_t nodalReactionGroup();
int32_t storedReactionStart(const Node* node, int32_t index);
int16_t storedReactionCount(const Node* node);
// The item numbered from 1; null outside 1..resultItemCount.
// The lists of the pre- and post-processor variant and of the variant for an outside
// solver, for the analysis kind (a solid set up as a shell takes the shell list).
void buildProcessingVariantResultItems(int16_t source);
void buildOutsideSolverResultItems(int16_t source);
const ResultItem* resultItemAt(int16_t number);

// The stored name width: 20 bytes up to file version 124, 60 above.
int32_t resultItemNameWidth();
// Writes the six lists at the file's position; false when the bytes did not reach it.
bool writeResultItemLists(FILE* file);
// When set, the six lists are the writer's own (lists kept item by item, as appended
// outside data keeps them) in place of the lists built from the analysis; it sets the counts.
extern bool (*givenResultItemListsWriter)(FILE* file, int32_t* counts);
bool readStoredResultItemList(FILE* file, int32_t listStart, int16_t kind, int16_t domain, const int32_t* counts,
                              bool vectors);
bool loadResultItemsFromFile();
bool loadVectorItemsFromFile();
// The contour list the views use: read back when the run stored lists, else built from
// the groups present. False when a stored list could not be read.
bool fillContourItemCatalogue();

// Plate and shell runs (and solids with shells): the membrane and bending names of the
// catalogue rewritten to the wording of the two switches above, in the entries' own
// buffers; true when a name changed.
bool renamePlateResultItems();
// Set from an item's name in those runs: a bending stress the contour makes from the
// stored moments (6 / t squared), a membrane force from the stored stresses (times t).
extern uint8_t bendingToStressItem, membraneToForceItem;
void mapShellResultItem(const char* name);
