// What a change of the analysis settings does to the model: the change step after the
// Project Setup dialog, applying the settings to menus, degrees of freedom and views, the
// restore after Cancel, and turning a 2-D model into a 3-D solid one.
#pragma once

#include <cstdint>
#include <string>

// Run by the Project Setup dialog when O.K. found a change: clears what no longer fits.
void applyProjectSetupChanges();
// Asks before a change that would clear attribute sets the model holds; true to go on
// (and always for a new model or a change that clears nothing).
bool confirmProjectSetupChanges();
// After the dialog returned 1 (a new model: any non-zero result).
void applyAnalysisSettings();
// After Cancel or O.K. without change: the settings and units as the dialog opened.
void restoreAnalysisSettings();
// True when the slope-stability mode is on now and was off when the dialog opened, or the reverse.
bool slopeStabilityModeChanged();
// Connectivity, boundary, load and dynamic motion sets, load combinations and line-element results.
void clearStructuralAttributeSets();
// Frees every local axis set and every link of the model's objects to one.
void clearLocalAxisSetsAndLinks();
// The structural kind becomes the 3-D solid (or 3-D fluid), heat and seepage kinds their 3-D
// kinds; a 2-D model loses its attribute sets, with a notice when it had any (none when the
// user was asked before, asked). The geotechnical edition keeps the sets and gives them
// their 3-D types instead.
void transformModelTo3dSolid(bool asked = false);

// The kind of the geotechnical edition for a kind of the structural solver: the plane
// kinds (with their heat and seepage kinds, plates, 2-D trusses and frames) plane strain,
// the axisymmetric ones axisymmetric, shells and the 3-D continua 3-D; the 3-D trusses,
// 3-D frames and other codes stay.
int16_t geotechnicalKindFor(int16_t kind);
// The data a reset of everything would take from the model, as a question names it
// ("property sets, load sets and boundary sets"); empty when it holds none.
std::string describeModelAttributeSets();
// The model turned to the geotechnical edition: results go, the kind is mapped and the
// in-situ stress table sized for it. With clearSets the attribute sets of the other
// solver go too; kept, the plane stress sets become plane strain ones so that they fit.
void switchToGeotechnicalEdition(bool clearSets);
