// The built-in soils of seepage sets and fluids of the flow edition with their default
// values, and the property window's user-defined set that "User Defined" copies.
#pragma once

#include <cstdint>

struct PropertySet;

// The "User Defined" material codes: soils (8; 11 in the distributor edition) and fluids.
constexpr int16_t userDefinedSoil = 8, userDefinedSoilDistributor = 11, userDefinedFluid = 7;

// The user's own soil or fluid values, a record outside the property table; null until a
// value is saved into it. It lives while the property window is open.
extern PropertySet* userDefinedSoilSet;

// 8, or 11 in the distributor edition.
int16_t userDefinedSoilMaterial();
void freeUserDefinedSoilSet();
// Copies the set's soil functions, flags and permeabilities (and the edition's extra soil
// values) into the user-defined set, made when there is none.
void saveSoilTemplate(const PropertySet* set);
void saveFluidTemplate(const PropertySet* set);
// The last set of the table of the user-defined soil material becomes the template.
void restoreUserDefinedTemplate();
// Gives a seepage set the defaults of its soil by edition; "User Defined" copies the
// template, or makes the window's current set the template while there is none. A set
// without its two soil functions is left alone.
void setSoilDefaults(PropertySet* set);
// Gives a fluid set of the flow edition the values of its fluid in the model's units.
void setFluidMaterialDefaults(PropertySet* set);
// After the user edited a seepage or fluid set's values: the set becomes "User Defined"
// and its values the template. False when the analysis keeps no such material.
bool markPropertySetUserDefined(PropertySet* set);
