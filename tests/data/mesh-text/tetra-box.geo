// A box 2 x 1 x 0.5 in tetrahedra.
SetFactory("OpenCASCADE");
Box(1) = {0, 0, 0, 2, 1, 0.5};
Mesh.CharacteristicLengthMax = 0.35;
