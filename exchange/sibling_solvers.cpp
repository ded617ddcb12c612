// Interfaces to the geotechnical sibling solvers. Start-up, reset and display turns,
// and the component tables the result views read.
#include "exchange/sibling_solvers.h"

#include "exchange/geotechnical_project_setting.h"
#include "exchange/sibling_files.h"
#include "exchange/unsaturated_project_setup.h"
#include "model/unsaturated_flow_records.h"
#include "platform/product_variants.h"

#include <cstdio>

int16_t siblingSolverSettings[2] = {0, 0};
int16_t WorkFlowOption = 0;
// Only the first siblingOutputComponentCount entries are current. Entries past the count can still
// hold names and kinds of a longer table listed earlier, so readers must stop at the count.
SiblingOutputComponent siblingOutputComponents[siblingComponentRoom] = {};
int16_t siblingOutputComponentCount = 0;
SelectedComponentList GeotechnicalOutputItems = {};

void setUnsaturatedFlowProjectDefaults() { initUnsaturatedFlowAnalysisKind(); }
void setGeotechnicalProjectDefaults() { resetGeotechnicalProjectSetting(); }
// A new model starts from the default run options and without an initial profile.
void resetUnsaturatedFlowData() {
    // Other variants return here with their run options and initial profile untouched.
    if (!isDistributorVariant()) return;
    resetUnsaturatedRunOptions();
    initialPressureProfile() = InitialPressureProfile{};
}
// A new or opened model starts from the Project Setting's defaults (files do not keep it).
void resetGeotechnicalRunState() { resetGeotechnicalProjectSetting(); }

int16_t getGeotechnicalItemKind(int32_t code) {
    // Codes start at 101, so 101 is position 0 and 103 is position 2. A code below 101 gives a
    // negative position, which the range test turns into kind 0.
    int32_t at = code - 101;
    return at >= 0 && at < siblingOutputComponentCount ? siblingOutputComponents[at].kind : (int16_t)0;
}

// One pass fills two lists: every component that fits goes into siblingOutputComponents, and the
// flagged ones also go into GeotechnicalOutputItems. With flags 0, 1, 1 the table holds three
// components and the selected list holds codes 102 and 103.
void listSelectedComponents(const SiblingOutputTable& table, const std::vector<int32_t>& flags) {
    SelectedComponentList& list = GeotechnicalOutputItems;
    // This also puts the tensor slots back to -1, so locateTensorComponentSlots has to run after
    // this function, not before it.
    list = {};
    siblingOutputComponentCount = 0;
    for (size_t k = 0; k < table.components.size() && k < (size_t)siblingComponentRoom; ++k) {
        SiblingOutputComponent& component = siblingOutputComponents[k];
        component.kind = table.components[k].kind;
        snprintf(component.name, sizeof component.name, "%s", table.components[k].name.c_str());
        // Raised before the flag is tested, so that getGeotechnicalItemKind also answers for
        // components that were not selected.
        siblingOutputComponentCount = (int16_t)(k + 1);
        // A component without a flag counts as not selected. Once the selected list is full, later
        // components are still entered in the table.
        if (k >= flags.size() || !flags[k] || list.count >= selectedComponentRoom) continue;
        list.codes[list.count] = (int16_t)(101 + k);
        snprintf(list.names[list.count], sizeof list.names[0], "%.60s", component.name);
        ++list.count;
    }
}

void locateTensorComponentSlots(const SiblingOutputTable& table, const std::vector<int32_t>& itemSelection,
                                const std::vector<int32_t>& flags, int16_t dimension) {
    int32_t* slots = GeotechnicalOutputItems.tensorComponentSlots;
    slots[0] = slots[1] = slots[2] = -1;
    if (dimension != 2) return;
    const SiblingTableItem* tensor = nullptr;
    for (size_t k = 0; k < table.items.size() && !tensor; ++k) {
        const SiblingTableItem& item = table.items[k];
        if (k >= itemSelection.size() || !itemSelection[k] || (item.dimension != 0 && item.dimension != dimension) ||
            item.components.size() < 3)
            continue;
        // Items name their components by number from 1, hence the bounds test and the subtraction
        // before the table is indexed.
        const int16_t first = item.components[0];
        if (first >= 1 && (size_t)first <= table.components.size() && table.components[(size_t)first - 1].kind == firstSiblingValueKind)
            tensor = &item;
    }
    if (!tensor) return;
    // Counts flagged components in table order, the order in which listSelectedComponents fills
    // its list, so the count is a list position. With flags 1, 0, 1, 1, 1 and a tensor item of
    // components 3, 4, 5, the slots become 1, 2, 3.
    int32_t selected = 0;
    for (size_t c = 0; c < table.components.size() && c < flags.size(); ++c) {
        if (!flags[c]) continue;
        for (int k = 0; k < 3; ++k)
            if ((size_t)tensor->components[(size_t)k] == c + 1) slots[k] = selected;
        ++selected;
    }
}

bool writeSiblingComponentSelection(const std::string& folder, const SiblingOutputTable& table,
                                    const std::vector<int32_t>& itemSelection, int16_t dimension) {
    std::vector<int32_t> flags(table.components.size(), 0);
    for (size_t k = 0; k < table.items.size(); ++k) {
        const SiblingTableItem& item = table.items[k];
        if (k >= itemSelection.size() || !itemSelection[k]) continue;
        if (item.dimension != 0 && item.dimension != dimension) continue;
        // Items may share a component; setting its flag twice still selects it once.
        for (int16_t component : item.components) flags[(size_t)component - 1] = 1;
    }
    listSelectedComponents(table, flags);
    locateTensorComponentSlots(table, itemSelection, flags, dimension);
    const std::string base = folder + "/";
    FILE* file = fopen((base + "brenwick.ppi").c_str(), "wb");
    if (!file) return false;
    // The byte length frames the flags on both sides: 12 components give 48, then 48 bytes of
    // flags, then 48 again. The reader checks both copies.
    int32_t length = (int32_t)(flags.size() * 4);
    bool written = fwrite(&length, 4, 1, file) == 1 && fwrite(flags.data(), 4, flags.size(), file) == flags.size() &&
                   fwrite(&length, 4, 1, file) == 1;
    // fclose stands first so that the file is closed even after a failed write; its result also
    // reports buffered data that could not be written.
    written = fclose(file) == 0 && written;
    file = fopen((base + "brenwick.ppd").c_str(), "w");
    if (!file) return false;
    const SelectedComponentList& list = GeotechnicalOutputItems;
    fprintf(file, "%d\n", (int)list.count);
    for (int16_t k = 0; k < list.count; ++k) fprintf(file, "%d  0    0   %s\n", (int)list.codes[k], list.names[k]);
    return fclose(file) == 0 && written;
}

bool readSiblingComponentSelection(const std::string& folder, const SiblingOutputTable& table, int16_t dimension) {
    FILE* file = fopen((folder + "/brenwic.ppi").c_str(), "rb");
    if (!file) return false;
    std::vector<int32_t> flags(table.components.size(), 0);
    int32_t leading = 0, trailing = 0;
    // The leading length is compared before any flag is read, so a record made for another number
    // of components is refused.
    bool read = fread(&leading, 4, 1, file) == 1 && leading == (int32_t)(flags.size() * 4) &&
                fread(flags.data(), 4, flags.size(), file) == flags.size() && fread(&trailing, 4, 1, file) == 1 &&
                trailing == leading;
    fclose(file);
    // Leaving before listSelectedComponents keeps the previous selection intact when the file is
    // unusable.
    if (!read) return false;
    listSelectedComponents(table, flags);
    // The selection program chose components, not items: an item counts as chosen when all
    // its components are, so that the slots never name another run's positions.
    std::vector<int32_t> chosen(table.items.size(), 0);
    for (size_t k = 0; k < table.items.size(); ++k) {
        // An item without components would otherwise pass the loop untested and count as chosen.
        bool all = !table.items[k].components.empty();
        for (int16_t component : table.items[k].components)
            all = all && component >= 1 && (size_t)component <= flags.size() && flags[(size_t)component - 1];
        chosen[k] = all;
    }
    locateTensorComponentSlots(table, chosen, flags, dimension);
    return true;
}
