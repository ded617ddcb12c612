// The exchange of the two property set tables of a coupled model, so that the main
// table always holds the sets of the pass being run.
#pragma once

// Exchanges the tables and every mesh element's two property links.
void swapCoupledPropertyTables();
