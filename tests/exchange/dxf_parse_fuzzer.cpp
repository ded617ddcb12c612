// Fuzz target of the DXF reader: any bytes are read or refused with a reason, never read
// past; what is read refers only to nodes it holds and keeps no block definition.
#include "exchange/dxf_parse.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    DxfDrawing d;
    bool read = parseDxfText(reinterpret_cast<const char*>(data), size, d);
    if (read != d.refusal.empty()) {
        fprintf(stderr, "dxf fuzzer: the result and the refusal disagree\n");
        abort();
    }
    if (!read) return 0;
    const int32_t nodes = (int32_t)d.nodes.size();
    for (const DxfFace& f : d.faces) {
        if (f.nodeCount < 3 || f.nodeCount > 4 || f.block >= 0) abort();
        for (int k = 0; k < f.nodeCount; ++k)
            if (f.nodes[k] < 0 || f.nodes[k] >= nodes) abort();
    }
    for (const DxfSolid& s : d.solids)
        for (int32_t n : s.nodes)
            if (n < 0 || n >= nodes || s.block >= 0) abort();
    for (const DxfCurve& c : d.curves)
        if (c.block >= 0 || (!c.points.empty() && c.points.size() < 2)) abort();
    return 0;
}
