// A triangle-meshed plate extruded in 3 layers of prisms, 1.5 high.
Point(1) = {0, 0, 0}; Point(2) = {2, 0, 0}; Point(3) = {2.5, 1.5, 0}; Point(4) = {0, 1, 0};
Line(1) = {1, 2}; Line(2) = {2, 3}; Line(3) = {3, 4}; Line(4) = {4, 1};
Curve Loop(1) = {1, 2, 3, 4}; Plane Surface(1) = {1};
Mesh.CharacteristicLengthMax = 0.6;
Extrude {0, 0, 1.5} { Surface{1}; Layers{3}; Recombine; }
Mesh.SecondOrderIncomplete = 1;
