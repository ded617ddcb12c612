// Input of the outside critical-state program CRISP and the plain node and element table:
// the vertex model (1), the input summary (2), the geometry input (3) and the node and
// element table (4) of a mesh of 8-node or of 20-node hexahedra.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

struct CrispMesh {
    std::string baseName;
    int16_t dimension = 3;                      // the analysis dimension, 2 or 3
    std::vector<std::array<double, 3>> nodes;  // node table order
    std::vector<int32_t> boundarySet;          // per node: 1-based boundary set position, 0 none
    std::vector<std::array<bool, 3>> fixed;    // per node and direction: held by its support (empty: none)
    struct Element {
        std::vector<int32_t> nodes;            // 0-based node positions, the program's own order
        int32_t property = 0;                  // 1-based property set position, 0 none
    };
    std::vector<Element> elements;
    int32_t frontWidth = 0;                    // F: the widest front of the element order, in DOFs
};

// The model's volume meshes as such a mesh; false with the reason when the elements are not
// all 8-node or all 20-node hexahedra (other shapes have no form in these files).
bool collectCrispMesh(CrispMesh& mesh, std::string& refusal);
// The widest front, in degrees of freedom (dimension per node), over the elements in order.
int32_t computeCrispFrontWidth(const CrispMesh& mesh);
// Core words of the frontal solution: F (F + 1) / 2 + 2 F + 502.
int64_t crispCoreWords(int32_t frontWidth);

// Equations of the free freedoms, numbered in node table order, and the entries of their
// skyline profile (each column from its lowest coupled equation to the diagonal).
int32_t crispEquationCount(const CrispMesh& mesh);
int64_t crispProfileEntries(const CrispMesh& mesh);

std::string writeCrispVertexModel(const CrispMesh& mesh);
std::string writeCrispInputSummary(const CrispMesh& mesh);
std::string writeCrispGeometryInput(const CrispMesh& mesh);
std::string writeNodeElementTable(const CrispMesh& mesh);
// The writer of format 1 to 4 over the model's volume meshes, into the file at path (written
// beside it and renamed into place); false after a notice when the mesh has no such form
// or the file cannot be written.
bool exportCrispFormat(int32_t format, const char* path);
