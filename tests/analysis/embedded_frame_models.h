// A plane stress cantilever of 8-node elements, three layers deep, bent by an end
// moment (linear end traction, consistent nodal forces), with an optional embedded
// frame along its middle line; solved by the solve command.
#pragma once

#include "model/element_type_codes.h"
#include "tests/analysis/solved_model_fixture.h"

#include <vector>

constexpr double cantileverLength = 10.0, cantileverDepth = 1.0, cantileverModulus = 1000.0,
                 cantileverMoment = 2.0;
constexpr int cantileverLayers = 3;

// The frame: modulus and inertia chosen so that its added (E member - E host) I
// equals the host's E I.
constexpr double frameModulus = 21.0 * cantileverModulus, frameArea = 0.05,
                 frameInertia = cantileverModulus * cantileverDepth * cantileverDepth * cantileverDepth / 12.0 /
                                (frameModulus - cantileverModulus);

inline double hostBendingStiffness() {
    return cantileverModulus * cantileverDepth * cantileverDepth * cantileverDepth / 12.0;
}
// Tip deflection of the beam under the end moment.
inline double beamTipDeflection(double EI) { return cantileverMoment * cantileverLength * cantileverLength / (2 * EI); }

class EmbeddedFrameModel : public SolvedModel {
protected:
    // Builds the cantilever of the given number of elements along it, the frame (when
    // asked) at the given height with the given modulus; returns the node at the
    // middle of its free end.
    Node* buildCantilever(int along, bool withFrame, double frameHeight = cantileverDepth / 2,
                          double modulus = frameModulus) {
        useKind(elementPlaneStress);
        PropertySet* block = material(elementPlaneStress, cantileverModulus, 0.0, 1.0);
        int columns = 2 * along + 1, rows = 2 * cantileverLayers + 1;
        std::vector<Node*> grid((size_t)columns * rows, nullptr);
        auto at = [&](int i, int j) -> Node*& { return grid[(size_t)j * columns + i]; };
        for (int j = 0; j < rows; ++j)
            for (int i = 0; i < columns; ++i)
                if (i % 2 == 0 || j % 2 == 0)
                    at(i, j) = node(cantileverLength * i / (columns - 1), cantileverDepth * j / (rows - 1));
        std::vector<Element*> elements;
        for (int e = 0; e < along; ++e)
            for (int l = 0; l < cantileverLayers; ++l) {
                int i = 2 * e, j = 2 * l;
                elements.push_back(elementOf({at(i, j), at(i + 1, j), at(i + 2, j), at(i + 2, j + 1), at(i + 2, j + 2),
                                              at(i + 1, j + 2), at(i, j + 2), at(i, j + 1)},
                                             block, 2));
            }
        surfaceOf(elements);
        BoundarySet* held = support(3);
        for (int j = 0; j < rows; ++j) at(0, j)->boundarySet = held;
        // Traction -q (y - c) on the free end, q I = M; Simpson's rule is exact for the
        // quadratic edge functions times the linear traction.
        double c = cantileverDepth / 2, q = cantileverMoment / hostBendingStiffness() * cantileverModulus;
        double layer = cantileverDepth / cantileverLayers;
        std::vector<double> nodal(rows, 0.0);
        for (int l = 0; l < cantileverLayers; ++l)
            for (int k = 0; k < 3; ++k) {
                double y = layer * (l + 0.5 * k), weight = k == 1 ? 4.0 : 1.0;
                nodal[2 * l + k] += weight * layer / 6.0 * -q * (y - c);
            }
        for (int j = 0; j < rows; ++j)
            if (nodal[j] != 0.0) load(loadNodalForce, loadDirectionX, nodal[j], loadObjectNodes, {at(columns - 1, j)});
        if (withFrame) {
            PropertySet* frame = material(elementEmbeddedFrame, modulus, 0.3);
            frame->parameters.sectionArea[0] = frameArea;
            frame->parameters.inertiaZ[0] = frameInertia;
            Curve* curve = edge({node(0, frameHeight), node(cantileverLength, frameHeight)});
            curve->lineElements[0]->propertySet = frame;
        }
        return at(columns - 1, cantileverLayers);
    }
};
