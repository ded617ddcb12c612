// Consolidation settlement of seepage runs: the fall of every node's pore pressure since
// the previous step, integrated over the soil along the vertical through each node with
// the coefficient of volume compressibility, added up over the steps of the run.
#pragma once

// The fall of each node's pore pressure (never negative, the pressures themselves never
// below 0) added, integrated along the vertical, to the node's settlement total.
void computeConsolidationSettlement();
// The integral along the vertical through the point of m_v times the fall, over the
// elements of the analysis kind the line crosses, from the top down to the first gap
// larger than 0.001 of the crossed height. falls holds one value per node (node index).
double integrateSettlementAlongVertical(const double point[3], const double* falls);
// Every node's settlement total, one value per DOF position so that the node's first DOF
// finds its own; false when the block could not be written.
bool writeSettlementResults();
