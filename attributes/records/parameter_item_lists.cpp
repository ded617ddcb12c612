// Parameter item lists by element type, material model, settings and variant.
// A change of any list changes stored data: the lists are the current version's.
#include "attributes/records/parameter_item_lists.h"

#include "analysis/elements/element_preparation.h"
#include "attributes/records/property_set_records.h"
#include "exchange/geotechnical_property_lists.h"
#include "exchange/outside_solvers.h"
#include "model/analysis_kind.h"
#include "model/element_type_codes.h"
#include "model/project_queries.h"
#include "model/project_setup.h"
#include "platform/product_variants.h"

#include <initializer_list>

namespace {

// Collects item codes; counts past the capacity without writing.
struct ItemListBuilder {
    // May be null when the capacity is 0; the builder then just counts.
    PropertyItemCode* codes;
    int16_t capacity;
    // The number of items the list needs, which can be larger than the number written.
    int16_t count;
    void add(PropertyItemCode code) {
        // With capacity 2 and three items, two are written and count ends at 3. Callers compare
        // count with their room to detect the overflow.
        if (count < capacity) codes[count] = code;
        ++count;
    }
    void add(std::initializer_list<PropertyItemCode> items) {
        // Items keep the order given, and that order becomes the slot order in
        // fillCurrentItemList. Reordering a list therefore moves values to other slots.
        for (PropertyItemCode code : items) add(code);
    }
};

bool materialIn(int16_t material, std::initializer_list<int16_t> codes) {
    for (int16_t code : codes)
        if (material == code) return true;
    return false;
}

// Plane stress, plane strain, axisymmetric and solid: leading, material and tail items.
void addContinuumItems(ItemListBuilder& list, const PropertySet* set, int16_t type) {
    int16_t material = set->materialModel;
    // Material 13 leads with 402 instead of 401, and only in the short lists chosen by choiceFlag.
    PropertyItemCode modulus = material == 13 ? 402 : 401;
    // Cam clay sets get no leading items in plane strain, axisymmetric and solid types. The plane
    // stress branch does not ask.
    bool camClay = isCamClayMaterial(set);
    // Both plane stress lists end with 425, which the other continuum types do not have.
    if (type == elementPlaneStress) {
        if (set->choiceFlag) list.add({modulus, 409, 425});
        else list.add({403, 405, 411, 419, 469, 425});
    } else if (type == elementPlaneStrain || type == elementAxisymmetric) {
        if (!camClay) {
            if (set->choiceFlag) list.add({modulus, 409});
            else list.add({403, 405, 411, 419, 469});
        }
    } else if (!camClay) {
        // A solid needs eleven leading items where the plane types need five, because the third
        // direction brings its own.
        if (set->choiceFlag) list.add({modulus, 409});
        else list.add({403, 405, 407, 411, 413, 415, 419, 421, 423, 469, 471});
    }
    // The first matching branch wins, and a material that no branch names adds nothing here. For
    // materials 15 and 16 this also holds in plane stress.
    if (materialIn(material, {1, 19, 21, 23})) list.add(447);
    else if (materialIn(material, {3, 7})) list.add({457, 445, 459, 447});
    else if (materialIn(material, {5, 9})) list.add({461, 445, 459, 449, 463, 497, 447});
    else if (materialIn(material, {11, 12})) list.add({517, 525, 526, 527, 497, 447});
    else if (material == 13) list.add({461, 404, 406, 412, 463, 497, 447});
    else if (material == 14) list.add({461, 445, 410, 1603, 463, 497, 447});
    else if (materialIn(material, {15, 16}) && type != elementPlaneStress) list.add({4041, 4012, 4013, 4023, 409, 447});

    // One of these four branches applies. With drainageFlag off, the first two fail and the set
    // falls to the pore water test, and 439 is added when that fails too. A plane strain set of
    // material 1 with choiceFlag that is not Cam clay and reaches the last branch has 401, 409,
    // 447, 439: four items.
    if (isGeotechnicalDrainedUndrained() && set->drainageFlag) list.add(4026);
    else if (isGeotechnicalConsolidation() && set->drainageFlag) list.add({4027, 4028});
    else if (usesPoreWaterItems(set)) list.add({501, 503, 479});
    else list.add(439);
    if (isSlopeStabilityOtherMaterial(set)) list.add({461, 463, 497});
    // Optional items go at the end, so switching the setting leaves the slots in front of them
    // where they were.
    if (analysisSettings.viscoPlastic) list.add({510, 512});
}

void addPlateShellItems(ItemListBuilder& list, const PropertySet* set) {
    int16_t material = set->materialModel;
    PropertyItemCode modulus = material == 13 ? 402 : 401;
    if (set->choiceFlag) list.add({modulus, 409, 425});
    else list.add({403, 405, 411, 419, 469, 425});
    // Materials 2, 20, 22 and 24 share the list of 1, 19, 21 and 23 here, unlike in the continuum
    // lists. The branches below pair 4 with 3, 8 with 7, 6 with 5 and 10 with 9 in the same way.
    if (materialIn(material, {1, 2, 19, 20, 21, 22, 23, 24})) {
        list.add({447, 439});
        // Comes after 439, so the two items before it keep their slots in both cases.
        if (isGeotechnicalSlopeStability()) list.add({461, 463, 497});
    } else if (materialIn(material, {3, 4, 7, 8})) {
        list.add({457, 445, 459, 447, 439});
    } else if (materialIn(material, {5, 6, 9, 10})) {
        list.add({461, 445, 459, 449, 463, 497, 447, 439});
    }
}

void addEmbeddedFrameItems(ItemListBuilder& list, int16_t material) {
    // The plane lists carry 429 where the spatial ones carry 431, 433 and 435, and the spatial
    // ones also have 409. Slots of the two dimensions therefore do not correspond.
    if (getModelDimension() == 2) {
        if (material == 1) list.add({401, 427, 429, 447, 439});
        else if (material == 2) list.add({451, 427, 429, 455, 457, 453, 439});
        else if (materialIn(material, {3, 7})) list.add({401, 427, 429, 457, 453, 459, 447, 439});
        else if (materialIn(material, {5, 9})) list.add({401, 427, 429, 461, 453, 459, 449, 463, 447, 439});
        else if (materialIn(material, {19, 21, 23})) list.add({401, 427, 429, 457, 522, 447, 439});
        return;
    }
    if (material == 1) list.add({401, 409, 427, 431, 433, 435, 447, 439});
    else if (material == 2) list.add({451, 409, 427, 431, 433, 435, 455, 457, 453, 439});
    else if (materialIn(material, {3, 7})) list.add({401, 409, 427, 431, 433, 435, 457, 453, 459, 447, 439});
    else if (materialIn(material, {5, 9}))
        list.add({401, 409, 427, 431, 433, 435, 461, 453, 459, 449, 463, 447, 439});
    else if (materialIn(material, {19, 21, 23, 26}))
        list.add({401, 409, 427, 431, 433, 435, 457, 523, 524, 447, 439});
}

// Every element type other than the continuum, plate and shell types.
void addOtherTypeItems(ItemListBuilder& list, const PropertySet* set, int16_t type) {
    int16_t material = set->materialModel;
    bool iso = set->choiceFlag;
    bool threeD = getModelDimension() == 3;
    // The list is empty on entry. A type or material without a branch leaves it empty, which is a
    // valid result and not an error.
    switch (type) {
    case elementTruss2d: case elementTruss3d:
        if (materialIn(material, {1, 25})) list.add({401, 427, 447, 439});
        else if (materialIn(material, {19, 21, 23, 26})) list.add({401, 427, 457, 447, 439});
        break;
    case elementFrame2d:
        if (materialIn(material, {1, 25})) list.add({401, 427, 429, 447, 439});
        else if (materialIn(material, {19, 21, 23, 26})) list.add({401, 427, 429, 457, 522, 447, 439});
        break;
    case elementFrame3d:
        if (materialIn(material, {1, 25})) list.add({401, 409, 427, 431, 433, 435, 447, 439});
        else if (materialIn(material, {19, 21, 23, 26}))
            list.add({401, 409, 427, 431, 433, 435, 457, 523, 524, 447, 439});
        break;
    case elementPlaneHeat: case elementAxisymmetricHeat:
        // The isotropic form needs one item; the other form lists one per direction and then the
        // 469 group.
        if (iso) list.add(481);
        else list.add({483, 485, 469});
        break;
    case elementVolumeHeat:
        if (iso) list.add(481);
        else list.add({483, 485, 487, 469, 471});
        break;
    case elementLineHeat: list.add(481); break;
    // Plane seepage interfaces share the list of the plane seepage elements, so a change here
    // affects both.
    case elementPlaneSeepage: case elementAxisymmetricSeepage: case elementSeepageInterface:
    case elementSeepageLineInterface:
        if (iso) list.add(489);
        else list.add({491, 493, 469});
        break;
    case elementVolumeSeepage: case elementSeepage3dInterface: case elementSeepageSurfaceInterface:
        if (iso) list.add(489);
        else list.add({491, 493, 495, 469, 471});
        break;
    case elementSurfaceInterface: case elementVolumeInterface: case elementSurfaceInterface3d:
        // 425 must stay last in each of these lists, because the trim below removes it by lowering
        // count. Material 1 gives four items in plane stress and three elsewhere. An item added
        // behind 425 would be dropped in its place.
        if (material == 1) list.add({465, 417, 443, 425});
        else if (materialIn(material, {2, 3})) list.add({465, 417, 461, 445, 473, 443, 425});
        else if (material == 4) list.add({443, 425});
        // The thickness counts only in plane stress analyses.
        if (list.count > 0 && analysisSettings.activeAnalysisKind != elementPlaneStress) --list.count;
        break;
    // Line interfaces end with 455 instead of 425 and are not trimmed, so their lists have the
    // same length in each analysis kind.
    case elementLineInterface:
        if (material == 1) list.add({465, 417, 443, 455});
        else if (materialIn(material, {2, 3, 19, 21, 23, 26})) list.add({465, 417, 461, 445, 473, 443, 455});
        else if (material == 4) list.add({443, 455});
        break;
    case elementSlipBar:
        // Material 3 has no 511, so its items from 427 on sit one slot earlier than those of
        // materials 1 and 2.
        if (material == 1) list.add({451, 511, 427, 455});
        else if (material == 2) list.add({451, 511, 427, 455, 457, 453});
        else if (material == 3) list.add({451, 427, 455, 445, 461, 473});
        break;
    case elementEmbeddedBar:
        if (material == 1) list.add({401, 427, 447, 439});
        else if (material == 2) list.add({451, 427, 455, 457, 453, 439});
        else if (materialIn(material, {3, 7})) list.add({401, 427, 457, 453, 459, 447, 439});
        else if (materialIn(material, {5, 9})) list.add({401, 427, 461, 453, 459, 449, 463, 447, 439});
        else if (materialIn(material, {19, 21, 23})) list.add({401, 427, 457, 447, 439});
        break;
    case elementEmbeddedFrame: addEmbeddedFrameItems(list, material); break;
    case elementAnchor:
        if (material == 1) list.add({401, 427});
        else if (materialIn(material, {2, 3, 4})) list.add({401, 427, 457});
        break;
    case elementAxisymmetricShell: list.add({401, 409, 425, 447, 439}); break;
    case elementSpring:
        // 457 is appended, so the two items before it have the same slots for each spring
        // material.
        if (material == 27) list.add({507, 509, 457});
        else list.add({507, 509});
        break;
    case elementHertzSpring: list.add({507, 509}); break;
    case elementSlipFrame:
        // Repeats the slip bar lists with the section items of a frame put in: 429 in the plane,
        // and 409, 431, 433 and 435 in space.
        if (!threeD) {
            if (material == 1) list.add({451, 511, 427, 429, 455});
            else if (material == 2) list.add({451, 511, 427, 429, 455, 457, 453});
            else if (material == 3) list.add({451, 427, 429, 455, 445, 461, 473});
        } else {
            if (material == 1) list.add({451, 511, 409, 427, 431, 433, 435, 455});
            else if (material == 2) list.add({451, 511, 409, 427, 431, 433, 435, 455, 457, 453});
            else if (material == 3) list.add({451, 409, 427, 431, 433, 435, 455, 445, 461, 473});
        }
        break;
    case elementJoint:
        if (threeD) list.add({563, 564, 565, 566, 567, 568});
        else list.add({563, 564, 566});
        break;
    case elementBeamInterface:
        if (material == 1) {
            if (threeD) list.add({941, 942, 943, 944, 945, 946});
            else list.add({941, 942, 946});
        } else if (material == 23) {
            // Eighteen items in three groups of six, each stepping by 3: 961 to 976, 962 to 977
            // and 963 to 978. The list is the same in two and three dimensions. Sorting it by
            // number would change the slots.
            list.add({961, 964, 967, 970, 973, 976, 962, 965, 968, 971, 974, 977, 963, 966, 969, 972, 975, 978});
        }
        break;
    case elementPlaneFluid: case elementVolumeFluid: list.add({581, 447, 481, 499}); break;
    default: break;
    }
    // These additions follow the switch, so they land behind the type's own items.
    if (isHeatType(type)) {
        if (analysisSettings.transient) list.add({447, 499});
        if (analysisSettings.destructive) list.add({516, 515});
    }
    if (isSeepageContinuumType(type) || isSeepageInterfaceType(type)) {
        // A plane seepage set with choiceFlag, in a transient run with consolidation settlement,
        // ends with 489, 505, 1757. Without the settlement 1757 moves up from slot 2 to slot 1.
        if (analysisSettings.consolidationSettlement) list.add(505);
        // Transient seepage steps store water by the specific storage: without its item
        // the value could be neither typed nor kept in the model file.
        if (analysisSettings.transient) list.add(1757);
    }
}

void buildStandardList(ItemListBuilder& list, const PropertySet* set, int16_t type) {
    // The three groups exclude each other, and addOtherTypeItems depends on being called with an
    // empty list.
    if (isContinuumType(type)) addContinuumItems(list, set, type);
    else if (isPlateOrShellType(type)) addPlateShellItems(list, set);
    else addOtherTypeItems(list, set, type);
    // Added for each type, even when the type's own list is empty; such a set then has exactly
    // these two items.
    if (isDynamicStructural()) list.add({475, 477});
}

void buildPreAndPostList(ItemListBuilder& list, const PropertySet* set, int16_t type) {
    int16_t kind = outsideSolverKind;
    int16_t material = set->materialModel;
    bool iso = set->choiceFlag;
    // An embedded frame is listed like an ordinary frame of the model's dimension. Only the local
    // type changes, not the set.
    if (type == elementEmbeddedFrame) type = frameTypeOfDimension(getModelDimension());
    // The lists of kind 1 for plane strain and axisymmetric sets; solids of kind 2 share them.
    auto addKindOneContinuum = [&]() {
        if (materialIn(material, {1, 21})) list.add({401, 409, 1601, 461, 463, 497});
        else if (material == 3)
            list.add({401, 409, 461, 463, 1601, 497, 1603, 1605, 1609, 1607, 1611, 1613, 1615});
        else if (material == 5)
            list.add({1617, 409, 461, 463, 1601, 497, 1621, 445, 1631, 1623, 1625, 1627, 1629});
        else if (material == 7)
            list.add({1617, 409, 1619, 463, 1601, 497, 1621, 445, 1631, 1623, 1625, 1627, 1629});
        else if (materialIn(material, {6, 9, 19})) list.add({401, 409, 461, 463, 1601, 497, 459, 445});
        else if (material == 10) list.add({401, 409, 461, 463, 1601, 497, 1737, 1739});
    };
    switch (type) {
    case elementPlaneStrain: case elementAxisymmetric:
        // The solver kind is tested before the material. Kinds other than the two named here leave
        // the list empty.
        if (kind == outsidePlaneStress) addKindOneContinuum();
        else if (kind == outsidePlaneConsolidation) {
            if (materialIn(material, {1, 19, 21})) list.add({1733, 1735, 1711, 1715, 1767, 1769, 1707, 1731});
            else if (materialIn(material, {3, 5, 7, 9}))
                list.add({1701, 1703, 1705, 409, 1767, 1769, 1709, 1713, 1711, 1715, 1725, 1727, 1729, 1707, 1731});
        }
        break;
    case elementSolid:
        if (kind == outsideSolidStress) {
            // The choiceFlag test comes first, so a solid without it gets this list whatever its
            // material is.
            if (!iso) list.add({403, 405, 411, 413, 419, 1601, 497});
            else if (materialIn(material, {1, 19, 21})) list.add({401, 409, 1601, 461, 463, 497});
            else if (materialIn(material, {3, 5, 7})) addKindOneContinuum();
            else if (material == 9) list.add({401, 409, 461, 463, 1601, 497, 459, 445});
        } else if (kind == outsideSolidConsolidation) {
            if (materialIn(material, {1, 19, 21}))
                list.add({1733, 1735, 1711, 1721, 1723, 1707, 1767, 1769, 1771, 1731, 1601});
            else if (materialIn(material, {3, 7, 9}))
                list.add({1701, 1703, 1705, 409, 1707, 1709, 1717, 1719, 1711, 1721, 1723, 1767, 1769, 1771,
                          1725, 1727, 1731, 1601});
            else if (material == 5)
                list.add({1733, 1735, 1711, 1721, 1723, 1751, 1749, 1753, 1767, 1769, 1771, 1601});
        }
        break;
    case elementPlate: case elementShell:
        // Plates and shells do not depend on the solver kind or the material.
        if (iso) list.add({401, 409, 425, 1649, 1645, 1647, 1601});
        else list.add({403, 405, 407, 411, 413, 415, 419, 425, 1649, 1645, 1647, 1601});
        break;
    case elementTruss2d: case elementTruss3d:
        // The trusses lose 1601 for the plane consolidation kind; for a kind not named here they
        // have no items.
        if (kind == outsidePlaneConsolidation) list.add({401, 427});
        else if (kind == outsidePlaneStress || kind == outsideSolidStress || kind == outsideSolidConsolidation)
            list.add({401, 427, 1601});
        break;
    case elementFrame2d:
        if (kind == outsidePlaneStress) list.add({401, 427, 429, 1601, 1741, 1743});
        else if (kind == outsidePlaneConsolidation) list.add({401, 427, 429});
        break;
    case elementFrame3d:
        if (kind == outsideSolidStress) list.add({401, 427, 417, 1601, 433, 431, 435});
        else if (kind == outsideSolidConsolidation) list.add({401, 427, 417, 433, 431, 435, 1601});
        break;
    case elementPlaneSeepage: case elementAxisymmetricSeepage: case elementSeepageInterface:
    case elementSeepageLineInterface:
        if (iso) list.add(489);
        else list.add({491, 493, 469});
        if (analysisSettings.consolidationSettlement) list.add(505);
        break;
    case elementVolumeSeepage: case elementSeepage3dInterface: case elementSeepageSurfaceInterface:
        if (iso) list.add(489);
        else list.add({491, 493, 495});
        // These six follow in each case, whatever the transient setting says. That is why 1757 is
        // not tested for here, unlike in the standard lists.
        list.add({1755, 1757, 1759, 1761, 1763, 1765});
        break;
    case elementSurfaceInterface: case elementVolumeInterface: case elementLineInterface:
    case elementSurfaceInterface3d:
        // For the solid stress kind the surface interface must be tested before the general case,
        // or the general list would take it. It has four items there, the others five.
        if (kind == outsidePlaneStress) list.add({1633, 1635, 461, 463, 1643, 1641, 1745, 1747});
        else if (kind == outsideSolidStress && type == elementSurfaceInterface) list.add({1633, 1637, 1639, 1643});
        else if (kind == outsideSolidStress) list.add({1633, 1635, 1639, 1643, 1641});
        else if (kind == outsidePlaneConsolidation) list.add({1633, 1635, 1711, 1715, 461, 463});
        else if (kind == outsideSolidConsolidation) list.add({1633, 1635, 1711, 1715, 461, 463, 1601});
        break;
    case elementAxisymmetricShell:
        if (kind == outsidePlaneConsolidation) list.add({401, 409, 425});
        break;
    default: break;
    }
}

void buildDistributorList(ItemListBuilder& list, const PropertySet* set, int16_t type) {
    // Mapped as in the pre- and post-processing list. Frames have no branch below, so the result
    // is empty.
    if (type == elementEmbeddedFrame) type = frameTypeOfDimension(getModelDimension());
    bool iso = set->choiceFlag;
    if (type == elementPlaneSeepage || type == elementAxisymmetricSeepage || isPlaneSeepageInterfaceType(type)) {
        if (iso) list.add({489, 1801, 1803, 1805});
        else list.add({491, 493, 1801, 1803, 1805, 469});
    } else if (type == elementVolumeSeepage || isVolumeSeepageInterfaceType(type)) {
        // Unlike the other volume seepage lists, this one puts 469 behind the 1801 group and has
        // no 471.
        if (iso) list.add({489, 1801, 1803, 1805});
        else list.add({491, 493, 495, 1801, 1803, 1805, 469});
    }
}

}  // namespace

// Returns the number of items needed, which may exceed the capacity; at most capacity codes are
// written. A caller may pass null and 0 to get the count alone.
int16_t buildPropertyItemList(const PropertySet* set, PropertyItemCode* codes, int16_t capacity) {
    // Material 30 has no item list in any variant.
    if (!set || set->materialModel == 30) return 0;
    if (isGeotechnicalVariant() && analysisSettings.analysisFamily != analysisSeepage) {
        int16_t count = listGeotechnicalPropertyItems(set, codes, capacity);
        // A negative count from the geotechnical lists becomes 0, so callers need not handle an
        // error value.
        return count < 0 ? 0 : count;
    }
    ItemListBuilder list{codes, capacity, 0};
    int16_t type = getEffectiveElementType(set);
    // The variant tests run in this order, and the first that holds decides. A geotechnical
    // seepage set that matches neither of the first two ends with an empty list.
    if (isPreAndPostProcessingVariant()) buildPreAndPostList(list, set, type);
    else if (isDistributorVariant()) buildDistributorList(list, set, type);
    else if (!isGeotechnicalVariant()) buildStandardList(list, set, type);
    return list.count;
}

bool propertyItemListFits(const PropertySet* set) {
    // A null set counts 0 items and therefore fits.
    return buildPropertyItemList(set, nullptr, 0) <= propertyValueListRoom;
}

void fillCurrentItemList(const PropertySet* set) {
    PropertyItemCode codes[propertyValueListRoom];
    int16_t count = buildPropertyItemList(set, codes, propertyValueListRoom);
    // The count can be larger than the array, and reading on to it would run past the end of
    // codes. Items beyond the room are left out.
    if (count > propertyValueListRoom) count = propertyValueListRoom;
    // Emptied first, so a null set or an empty list leaves no items of the previous set behind.
    currentItemList.count = 0;
    for (int16_t slot = 0; slot < count; ++slot) setCurrentItem(slot, codes[slot]);
}

void setPropertyValueCount(PropertySet* set) {
    // Returns without writing, so the set keeps the itemCount it had.
    if (!set || set->materialModel == 30) return;
    if (isGeotechnicalVariant() && analysisSettings.analysisFamily != analysisSeepage) {
        countGeotechnicalPropertyValues(set);
        return;
    }
    int16_t count = buildPropertyItemList(set, nullptr, 0);
    // Held to the same room as fillCurrentItemList, so the stored count matches the number of
    // slots that function fills.
    set->itemCount = count > propertyValueListRoom ? propertyValueListRoom : count;
}

void countStandardPropertyItems(PropertySet* set) { setPropertyValueCount(set); }

void countPropertyItems(PropertySet* set) {
    if (!set || set->materialModel == 30) return;
    // For seepage in the geotechnical variant neither branch applies and itemCount stays as it
    // was, whereas a direct call of setPropertyValueCount would write it.
    if (isGeotechnicalVariant() && analysisSettings.analysisFamily != analysisSeepage) countGeotechnicalPropertyValues(set);
    else if (!isGeotechnicalVariant()) countStandardPropertyItems(set);
}

void countAllPropertyItems() {
    // Empty table slots need no test here, since countPropertyItems returns on null.
    for (int16_t i = 0; i < attributeSetTables.propertySetCount; ++i)
        countPropertyItems(attributeSetTables.propertySetTable[i]);
}
