// Selection of one object by its number (1-based position in its table), as the
// number steps and the typed values of the selection tools ask for it.
#pragma once

#include <cstdint>

// Each selects the object alone (with Shift held, in addition to the selection)
// and redraws the highlight; a number outside the table shows the notice of its
// kind ("Invalid node number!" and the like) and changes nothing. Surfaces and
// volumes differ: without Shift the shown selection is cleared even for a refused
// number, with Shift the object's selection flips, and the bar and the object tip
// follow the number.
bool selectNodeByNumber(int32_t n);
bool selectCurveByNumber(int32_t n);
bool selectSurfacePrimitiveByNumber(int32_t n);
bool selectSurfaceMeshByNumber(int32_t n);
bool selectVolumeMeshByNumber(int32_t n);
// Elements by their position in the list of analysis elements.
bool selectElementByNumber(int32_t n);
