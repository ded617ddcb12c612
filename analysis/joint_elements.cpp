/*
 * Builds the stiffness of a two-node joint from up to six spring constants held in its property
 * set. The springs act along the axes of a neighbouring line element, so that element is found
 * first by a shared node and its geometry supplies the directions. The result goes into the shared
 * packed element matrix, is then turned for skew supports, and is written out only if both record
 * flags are set. A return of 0 means that no matrix was formed.
 */
#include "analysis/joint_elements.h"

#include "analysis/element_matrices.h"
#include "analysis/element_matrix_file.h"
#include "analysis/library_element.h"
#include "analysis/line_elements.h"
#include "analysis/skew_supports.h"
#include "attributes/property_set_records.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "model/project_queries.h"
#include "platform/reporting.h"

const Element* findJointParentElement(const Element* joint) {
    if (!joint || joint->nodeCount < 1) return nullptr;
    const Node* first = joint->nodes[0];
    // Nodes are compared by address, so a coincident node with its own record doesn't match. The
    // first hit in table order wins.
    for (int32_t c = 0; c < modelTables.curveCount; ++c)
        for (const Curve* segment = modelTables.curveTable[c]; segment; segment = segment->next)
            for (int16_t e = 0; e < segment->lineElementCount; ++e) {
                const Element* element = segment->lineElements[e];
                if (!element || element == joint) continue;
                for (int16_t k = 0; k < element->nodeCount; ++k)
                    if (element->nodes[k] == first) return element;
            }
    return nullptr;
}

void getJointSpringConstants(const PropertySet* set, double springs[6]) {
    // Zeroed before the null check, so the caller can read all six values even without a set.
    for (int k = 0; k < 6; ++k) springs[k] = 0.0;
    if (!set) return;
    const PropertyParameters& p = set->parameters;
    bool plane = getModelDimension() == 2;
    if (set->choiceFlag) {
        // The eighteen spring values keep a plane joint's rotation sixth already.
        for (int k = 0; k < 6; ++k) springs[k] = p.springValues[k];
        if (plane) springs[2] = springs[3] = springs[4] = 0.0;
        return;
    }
    springs[0] = p.modulusX[0];
    springs[1] = p.modulusY[0];
    if (plane) {
        // The plane row of the rotation is the fourth of the list.
        springs[5] = p.rotationalSpringX[0];
        return;
    }
    springs[2] = p.modulusZ[0];
    springs[3] = p.rotationalSpringX[0];
    springs[4] = p.rotationalSpringY[0];
    springs[5] = p.rotationalSpringZ[0];
}

int16_t computeJointInterfaceMatrices(LibraryElement* element) {
    const Element* model = element->links;
    const Element* parent = model ? findJointParentElement(model) : nullptr;
    if (!parent || !element->propertySet) {
        // The same notice covers a missing model element and a missing property set.
        reportNotice("The parent element for the joint interface is missing");
        return 0;
    }
    double axes[3][3], L = 0.0;
    if (!computeLineElementGeometry(parent, axes, &L)) {
        reportDegenerateElement();
        return 0;
    }
    int16_t nG = element->dofPerNode;
    // Six DOFs per node is the most the fixed arrays below can hold; this exit gives no notice.
    if (element->nodeCount != 2 || nG < 2 || nG > 6) return 0;
    double all[6];
    getJointSpringConstants(element->propertySet, all);
    bool plane = getModelDimension() == 2;
    // Per node: the springs of its DOFs and, for each DOF, the axis (row of the parent's
    // axes) it is turned by; a plane model's rotation is about z and is not turned.
    double s[6] = {}, B[6][6] = {};
    if (plane) {
        s[0] = all[0], s[1] = all[1];
        if (nG >= 3) s[2] = all[5];
        for (int i = 0; i < 2; ++i)
            for (int j = 0; j < 2; ++j) B[i][j] = axes[i][j];
        if (nG >= 3) B[2][2] = 1.0;
    } else {
        for (int k = 0; k < nG; ++k) s[k] = all[k];
        for (int block = 0; block < nG / 3; ++block)
            for (int i = 0; i < 3; ++i)
                for (int j = 0; j < 3; ++j) B[3 * block + i][3 * block + j] = axes[i][j];
    }
    // K of one node = B' diag(s) B; the element couples the two nodes by +K and -K.
    double K[6][6] = {};
    // If the first two rows of B are (0, 1) and (-1, 0) and the springs are 100 and 10, then
    // K[0][0] = 10 and K[1][1] = 100: the stiff spring now acts along global y.
    for (int i = 0; i < nG; ++i)
        for (int j = 0; j < nG; ++j) {
            double sum = 0.0;
            for (int k = 0; k < nG; ++k) sum += B[k][i] * s[k] * B[k][j];
            K[i][j] = sum;
        }
    int16_t N = (int16_t)(2 * nG);
    zeroPackedElementMatrix(N);
    for (int16_t I = 0; I < N; ++I)
        for (int16_t J = 0; J <= I; ++J) {
            // Only the lower triangle is filled. With nG = 3, I = 4 and J = 1 lie on different
            // nodes, so the entry is -K[1][1].
            double sign = I / nG == J / nG ? 1.0 : -1.0;
            packedElementMatrix[packedSymmetricIndex(I, J)] = sign * K[I % nG][J % nG];
        }
    packedElementMatrixDofCount = N;
    applyNodeSkewAxesToElement(element);
    // Written after the skew turn, so the record holds the turned matrix; N = 6 gives 21 values.
    if (recomputeElementData && storeElementRecords) writeElementMatrixRecord(element, 0, N * (N + 1) / 2);
    return N;
}
