// The fixed catalogues of pipes and box sections the member kinds of a multi-span house
// choose from, the list text of a section, and the lookup of a section's catalogue row.
#pragma once

#include <cstdint>
#include <cstddef>

#include "greenhouse/greenhouse_definition.h"

constexpr int32_t boxSectionShape = 12;

enum SectionCatalogueKind : int16_t {
    columnCatalogue, subsidiaryRafterCatalogue, trussChordCatalogue, trussDiagonalCatalogue, trussVerticalCatalogue,
    crossBeamCatalogue, sideBeamCatalogue, trussColumnCatalogue, trussPurlinCatalogue, buttressCatalogue,
    eavePurlinCatalogue, sectionCatalogueCount
};

struct SectionCatalogue {
    const SectionSpec* rows;
    int16_t count;
};
SectionCatalogue sectionCatalogue(SectionCatalogueKind kind);

// "R:a x b x t" for a box, "C:d x t" for any other shape; text holds at least 256 characters.
void formatMemberSectionText(const SectionSpec& section, char* text, size_t capacity);
// The first row of the same shape whose three dimensions each differ by less than 1e-6;
// count (the list's "Other" entry) when none does.
int16_t findCatalogueSection(int16_t count, const SectionSpec* rows, const SectionSpec& section);

// The truss panel counts offered: 6, 8, ..., 20.
constexpr int16_t trussPanelChoiceCount = 8;
constexpr int16_t trussPanelChoice(int16_t k) { return (int16_t)(6 + 2 * k); }
