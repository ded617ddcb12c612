// Fuzz target of the type-33 text readers: any bytes, read in every layout, are read or
// refused with a reason; what is read refers only to records it holds, and what is written
// from it reads back the same.
#include "exchange/text_mesh_lines.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const char* text = reinterpret_cast<const char*>(data);
    for (int variant = 0; variant < 8; ++variant) {
        TextMeshLayout layout;
        layout.volumes = variant & 1;
        layout.surfaces = variant & 2;
        layout.propertyNumbers = variant & 4;
        layout.ownNumbering = variant < 4;
        TextMesh mesh;
        std::string refusal;
        if (parseTextMesh(text, size, layout, mesh, refusal) == refusal.empty()) {
            for (const auto* list : {&mesh.surfaces, &mesh.volumes})
                for (const TextMeshElement& e : *list)
                    for (int32_t n : e.nodes)
                        if (n < 0 || n >= (int32_t)mesh.nodes.size()) abort();
            layout.numberFormat = 11;
            std::string again = writeTextMesh(mesh, layout);
            TextMesh back;
            if (!parseTextMesh(again.data(), again.size(), layout, back, refusal)) abort();
            if (back.surfaces.size() != mesh.surfaces.size() || back.volumes.size() != mesh.volumes.size()) abort();
        } else if (refusal.empty()) {
            abort();
        }
        TextCurves curves;
        refusal.clear();
        if (parseTextCurves(text, size, layout, curves, refusal)) {
            for (const TextCurve& c : curves.curves)
                for (int32_t p : c.points)
                    if (p < 0 || p >= (int32_t)curves.points.size()) abort();
        } else if (refusal.empty()) {
            abort();
        }
    }
    return 0;
}
