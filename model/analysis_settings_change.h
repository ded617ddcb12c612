// What a change of the analysis settings does to the model: the change step after the
// Project Setup dialog, applying the settings to menus, degrees of freedom and views, the
// restore after Cancel, and turning a 2-D model into a 3-D solid one.
#pragma once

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
// kinds; a 2-D model loses its attribute sets, with a notice when it had any.
void transformModelTo3dSolid();
