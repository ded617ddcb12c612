# Puts the gmsh meshes (read by meshio) in the type-33 text form, in the program's own node
# order (.own.txt) and in the alternative one (.alt.txt), with surface and volume elements,
# and writes their counts and total volume, computed here from the corner nodes, to .counts.
import sys
import glob
import os
import meshio
import numpy as np

# meshio (VTK) order -> alternative order (corners first, then bottom, vertical, top mid-sides)
ALTERNATIVE = {
    "triangle": [0, 1, 2], "quad": [0, 1, 2, 3], "triangle6": [0, 1, 2, 3, 4, 5], "quad8": list(range(8)),
    "tetra": [0, 1, 2, 3], "wedge": list(range(6)), "hexahedron": list(range(8)),
    "tetra10": list(range(10)),
    "wedge15": [0, 1, 2, 3, 4, 5, 6, 7, 8, 12, 13, 14, 9, 10, 11],
    "hexahedron20": [0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 16, 17, 18, 19, 12, 13, 14, 15],
}
# own position i takes alternative position P[i] (the reader's table)
P = {6: [0, 3, 1, 4, 2, 5], 8: [0, 4, 1, 5, 2, 6, 3, 7], 10: [0, 4, 1, 5, 2, 6, 7, 8, 9, 3],
     15: [0, 6, 1, 7, 2, 8, 9, 10, 11, 3, 12, 4, 13, 5, 14],
     20: [0, 8, 1, 9, 2, 10, 3, 11, 12, 13, 14, 15, 4, 16, 5, 17, 6, 18, 7, 19]}
SURFACE = {"triangle", "quad", "triangle6", "quad8"}
VOLUME = {"tetra", "wedge", "hexahedron", "tetra10", "wedge15", "hexahedron20"}


def tet_volume(a, b, c, d):
    return abs(np.dot(np.cross(b - a, c - a), d - a)) / 6.0


def corner_volume(kind, pts):
    if kind.startswith("tetra"):
        return tet_volume(*pts[:4])
    if kind.startswith("wedge"):
        a, b, c, d, e, f = pts[:6]
        return tet_volume(a, b, c, d) + tet_volume(b, c, d, e) + tet_volume(c, d, e, f)
    a, b, c, d, e, f, g, h = pts[:8]
    return sum(tet_volume(*t) for t in ((a, b, d, e), (b, c, d, g), (b, e, f, g), (d, e, g, h), (b, d, e, g)))


def own_order(alt, surface):
    n = len(alt)
    if n not in ((6, 8) if surface else (10, 15, 20)):
        return list(alt)
    return [alt[P[n][i]] for i in range(n)]


def write(path, points, surfaces, volumes, own):
    def num(v):
        return " %11d" % v
    def real(v):
        return " %22.15E" % v
    lines = [num(33), num(len(points)) + num(len(surfaces)) + num(len(volumes))]
    for i, p in enumerate(points):
        lines.append(num(i + 1) + "".join(real(c) for c in p))
    for surface, records in ((True, surfaces), (False, volumes)):
        for i, (group, alt) in enumerate(records):
            nodes = own_order(alt, surface) if own else alt
            lines.append(num(i + 1) + num(group) + num(len(nodes)) + "".join(num(k + 1) for k in nodes))
    with open(path, "w") as f:
        f.write("\n".join(lines) + "\n")


# This meshio knows the 15-node prism's nodes but not its dimension.
from meshio import _mesh
_mesh.topological_dimension.setdefault("wedge15", 3)

work = sys.argv[1]
for msh in sorted(glob.glob(os.path.join(work, "*.msh"))):
    m = meshio.read(msh)
    surfaces, volumes, volume = [], [], 0.0
    for block, cells in enumerate(m.cells):
        if cells.type not in SURFACE and cells.type not in VOLUME:
            continue
        order = ALTERNATIVE[cells.type]
        for c in cells.data:
            alt = [int(c[k]) for k in order]
            (surfaces if cells.type in SURFACE else volumes).append((block + 1, alt))
            if cells.type in VOLUME:
                volume += corner_volume(cells.type, [m.points[k] for k in alt])
    base = os.path.splitext(os.path.basename(msh))[0]
    write(base + ".own.txt", m.points, surfaces, volumes, True)
    write(base + ".alt.txt", m.points, surfaces, volumes, False)
    kinds = sorted({cells.type for cells in m.cells if cells.type in SURFACE | VOLUME})
    with open(base + ".counts", "w") as f:
        f.write("%d %d %d %r %s\n" % (len(m.points), len(surfaces), len(volumes), volume, " ".join(kinds)))
