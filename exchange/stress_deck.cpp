/*
 * Turns a StressDeckInput into the fixed-column text of the 3-D or the 2-D solver. Both entry
 * points clear the deck, refuse a model with a solid set that has no card, then append title,
 * options, materials, nodes, elements, water load and stages in that order. Materials and elements
 * are scanned once per class, so their cards come grouped, yet a set or an element keeps its
 * one-based place in the input as its number, and the element cards and stage lists refer to those
 * numbers. Nothing is kept between calls and the input is left unchanged.
 */
#include "exchange/stress_deck.h"

#include "exchange/deck_text.h"

#include <cstdio>

namespace {

// A label is written for a class other than the one before it, blanks of its width for
// the same class again.
struct LabelMemory {
    // Matches no class, as these start at 0, so the first line written gets its label.
    int16_t last = -1;
    // The width has to be the label's own length, 5 for materials and 10 for elements; otherwise
    // the lines with blanks would move their numbers out of the columns. Three sets of class 0
    // give "MAT1 " once and then five blanks twice.
    void write(std::string& deck, int16_t cls, const char* label, size_t width) {
        deck += cls == last ? std::string(width, ' ') : std::string(label);
        last = cls;
    }
};

// The class indexes the table directly with no range check, so it must be 0 to 6; the loop in
// writeMaterialCards keeps to that. The order follows the class constants, and each label is
// padded to five characters.
const char* materialLabel(int16_t cls) {
    static const char* const labels[] = {"MAT1 ", "MAT2 ", "MATR ", "MATB ", "MATP ", "MATJ1", "MATJ2"};
    return labels[cls];
}

// Indexed directly as well, for classes 0 to 9. The labels are ten characters long, so the element
// number starts in column 11.
const char* elementLabel(int16_t cls) {
    static const char* const labels[] = {"HEXA      ", "PENTA     ", "TETRA     ", "ROD       ", "BAR       ",
                                         "PQUAD     ", "PTRIA     ", "JNT1      ", "JNT3      ", "JNT4      "};
    return labels[cls];
}

// The label is already in columns 1 to 5, so the first line goes on with the set's number. Linear
// elastic sets end there; the other four models add a second line, which has no label and
// therefore opens with a field 20 wide.
void writeSolidLines(std::string& deck, int32_t set, const StressDeckMaterial& m) {
    switch (m.code) {
    case stressLinearElastic:
        putDeckText(deck, "%10d%15.4g%5.2f%5.2f%5.2f%5.3f%10.4g\n", set, m.modulus, m.poisson, m.cohesion, m.friction,
            m.unitWeight, m.earthPressure);
        break;
    case stressDuncanChang:
        putDeckText(deck, "%10d%15.4g%5.2f%5.1f%5.2f%5.3f%10.4g%10.4g\n", set, m.modulus, m.poisson, m.cohesion, m.friction,
            m.unitWeight, m.earthPressure, m.failureFactor);
        putDeckText(deck, "%20.4g%10.4g%10.4g%10.4g%10.4g%10.4g\n", m.janbuK, m.janbuN, m.janbuKur, m.tangentD, m.tangentG,
            m.tangentF);
        break;
    case stressModifiedMohrCoulomb:
    case stressModifiedMohrCoulombShear:
        // The digit's field takes five columns and the modulus ten, together the 15 that the other
        // models give the modulus, so the values behind them keep their columns. The shear form
        // writes 0 for the digit and its modulus in fixed point.
        putDeckText(deck, m.code == stressModifiedMohrCoulomb ? "%10d    1%10.4g%5.2f%5.2f%5.2f%5.3f%10.4g%10.4g\n"
                                                      : "%10d    0%10.4f%5.2f%5.2f%5.2f%5.3f%10.4g%10.4g\n",
            set, m.modulus, m.poisson, m.cohesion, m.friction, m.unitWeight, m.earthPressure, m.upperFailureFactor);
        putDeckText(deck, "%20.4g%10.4g%10.4g%10.4g%10.4g%10.4g\n", m.tensileStrength, m.failureParameter,
            m.stabilizedDeformation, m.stabilizedPoisson, m.failureDeformation, m.failurePoisson);
        break;
    case stressDruckerPrager:
        putDeckText(deck, "%10d%15.4g%5.2f%5.2f%5.2f%5.3f%10.4g%10.4g\n", set, m.modulus, m.poisson, m.cohesion, m.friction,
            m.unitWeight, m.earthPressure, m.hardening);
        putDeckText(deck, "%20.4g\n", m.tensileStrength);
        break;
    default:
        break;   // refused before any card is written
    }
}

void writeMaterialLines(std::string& deck, int32_t set, int32_t plate, const StressDeckMaterial& m) {
    switch (m.materialClass) {
    case stressMaterialSolid:
        writeSolidLines(deck, set, m);
        break;
    case stressMaterialAnisotropic:
        putDeckText(deck, "%10d%15.4g%10.3f%10.1g%10.3f%10.1g\n", set, m.modulusX, m.poissonXY, m.modulusY, m.poissonYZ,
            m.shearModulusYX);
        putDeckText(deck, "%60.3f%10.3f\n", m.earthPressure, m.unitWeight);
        putDeckText(deck, "XYZC      %10.4f%10.4f%10.4f%10.4f%10.4f%10.4f\n", m.localAxes[0], m.localAxes[1], m.localAxes[2],
            m.localAxes[3], m.localAxes[4], m.localAxes[5]);
        break;
    case stressMaterialRod:
        putDeckText(deck, "%10d%15.4g%10.4g%30.4g\n", set, m.modulus, m.sectionArea, m.unitWeight);
        break;
    case stressMaterialBar:
        putDeckText(deck, "%10d%15.4g%10.4g%10.4g%20.4g\n", set, m.modulus, m.sectionArea, m.shearModulus, m.unitWeight);
        putDeckText(deck, "%30.4g%10.4g%10.4g\n", m.inertiaZ, m.inertiaY, m.torsionalConstant);
        break;
    case stressMaterialPlate:
        // The plate number stands before the thickness, before the bending stiffness and, on the
        // next line, before the out-of-plane shear, so all three refer to the same MATP1 or MATP2
        // card.
        putDeckText(deck, "%10d%15d%10.4g%10d%10.4g%10.4g\n", set, plate, m.thickness, plate, m.bendingStiffness,
            m.neutralAxisDistance);
        putDeckText(deck, "%30d%10.4g%30.4g\n", plate, m.outOfPlaneShear, m.unitWeight);
        break;
    case stressMaterialJoint1:
        putDeckText(deck, "%10d%15.4g%10.4g%10.4g%10.4g\n", set, m.shearStiffness, m.thickness, m.shearStrength,
            m.slippingShearStiffness);
        break;
    case stressMaterialJoint2:
        putDeckText(deck, "%10d%15.4g%10.4g%10.4g%10.4g%10.4g\n", set, m.shearStiffness, m.normalShearStiffness,
            m.shearStrength, m.slippingShearStiffness, m.tensileStrength);
        break;
    default:
        break;
    }
}

// An isotropic plate takes one line, another one three, with the first three of the six local axis
// values on the last. The test must stay the same as the one that picks the label in
// writeMaterialCards, or the lines would not fit their label.
void writePlateLines(std::string& deck, int32_t plate, const StressDeckMaterial& m) {
    if (m.isotropic) {
        putDeckText(deck, "%10d%15.4g%10.4g\n", plate, m.modulus, m.poisson);
        return;
    }
    putDeckText(deck, "%10d%15.4g%10.4g%10.4g%10.4g\n", plate, m.modulusX, m.modulusY, m.modulusZ, m.shearModulusYX);
    putDeckText(deck, "%30.4g%10.4g%10.4g\n", m.poissonXY, m.poissonYZ, m.poissonZX);
    putDeckText(deck, "XYZC %35.4g%10.4g%10.4g\n", m.localAxes[0], m.localAxes[1], m.localAxes[2]);
}

void writeMaterialCards(const StressDeckInput& input, std::string& deck) {
    // The MATP1 and MATP2 labels follow the isotropic flag and not the class, so they have a
    // memory of their own.
    LabelMemory labels, plateLabels;
    for (int16_t k = 0; k < stressMaterialClassCount; ++k) {
        int32_t plate = 0;
        for (size_t i = 0; i < input.materials.size(); ++i) {
            const StressDeckMaterial& m = input.materials[i];
            if (m.materialClass != k) continue;
            labels.write(deck, k, materialLabel(k), 5);
            // The number is the set's place among all the materials, since the elements refer to
            // it by that. A solid, a plate, a rod and a second plate come out as set 1 under MAT1,
            // set 3 under MATR, then sets 2 and 4 under MATP with plate numbers 1 and 2.
            writeMaterialLines(deck, (int32_t)i + 1, k == stressMaterialPlate ? ++plate : 0, m);
        }
        if (k != stressMaterialPlate) continue;
        // Counting again from zero over the same sets in the same order gives each plate the
        // number its MATP lines have just used. Another order or filter here would pair plates
        // with the wrong elastic values.
        plate = 0;
        for (const StressDeckMaterial& m : input.materials) {
            if (m.materialClass != k) continue;
            plateLabels.write(deck, m.isotropic ? 1 : 2, m.isotropic ? "MATP1" : "MATP2", 5);
            writePlateLines(deck, ++plate, m);
        }
    }
}

void writeNodeCard(const StressDeckInput& input, std::string& deck) {
    for (size_t n = 0; n < input.nodes.size(); ++n) {
        const StressDeckNode& node = input.nodes[n];
        // This label is four wide and the number field 16, so node numbers end in column 20.
        deck += n == 0 ? "NODE" : "    ";
        putDeckText(deck, "%16i%10.4f%10.4f%10.4f    %1d%1d%1d%1d%1d%1d\n", (int)n + 1, node.coordinates[0],
            node.coordinates[1], node.coordinates[2], node.fixity[0], node.fixity[1], node.fixity[2], node.fixity[3],
            node.fixity[4], node.fixity[5]);
    }
}

// Writes the nodes from the first index up to, but not including, the second, and stops sooner
// when the element has fewer, so a short list is not read past its end.
void writeNodes(std::string& deck, const StressDeckElement& e, size_t from, size_t to) {
    for (size_t k = from; k < to && k < e.nodes.size(); ++k) putDeckText(deck, "%10d", e.nodes[k]);
}

// The material number ends in column 70 for every class: label and number take 20 columns, the
// nodes ten each, and the width of the material field makes up the rest. Four nodes leave a field
// of 10 (20 + 40 + 10), three leave 20 (20 + 30 + 20), and a rod's two leave 30.
void writeElementLine(std::string& deck, int32_t number, const StressDeckElement& e) {
    putDeckText(deck, "%10d", number);
    // Twenty blanks cover the label and number columns, so the second row of nodes stands under
    // the first.
    const char* const secondLine = "\n                    ";
    switch (e.elementClass) {
    case 0:
    case 9:
        writeNodes(deck, e, 0, 4);
        deck += secondLine;
        writeNodes(deck, e, 4, 8);
        putDeckText(deck, "%10d\n", e.material);
        break;
    case 1:
    case 8:
        writeNodes(deck, e, 0, 3);
        deck += secondLine;
        writeNodes(deck, e, 3, 6);
        putDeckText(deck, "%20d\n", e.material);
        break;
    case 2:
    case 5:
    case 7:
        writeNodes(deck, e, 0, 4);
        putDeckText(deck, "%10d\n", e.material);
        break;
    case 3:
        writeNodes(deck, e, 0, 2);
        putDeckText(deck, "%30d\n", e.material);
        break;
    case 4:
        writeNodes(deck, e, 0, 2);
        putDeckText(deck, "%10.3f%10.3f%10.3f\n", e.orientation[0], e.orientation[1], e.orientation[2]);
        // Without a connectivity set the release columns stay blank, while a set with no pinned
        // end writes zeros there. In both forms the line is 70 wide.
        if (!e.hasReleases) {
            putDeckText(deck, "%70d\n", e.material);
            break;
        }
        // One flag per end is repeated for three digits, in columns 28 to 30 and 38 to 40. A bar
        // pinned at its second end alone gives 000 and 111.
        putDeckText(deck, "%28d%1d%1d%8d%1d%1d%30d\n", (int)e.released[0], (int)e.released[0], (int)e.released[0],
            (int)e.released[1], (int)e.released[1], (int)e.released[1], e.material);
        break;
    case 6:
        writeNodes(deck, e, 0, 3);
        putDeckText(deck, "%20d\n", e.material);
        break;
    default:
        break;
    }
}

void writeElementCards(const StressDeckInput& input, std::string& deck) {
    LabelMemory labels;
    // One pass per class groups the cards under their labels, while the number remains the
    // element's place in the input. A tetrahedron followed by a hexahedron is written as HEXA 2
    // and then TETRA 1.
    for (int16_t k = 0; k < 10; ++k)
        for (size_t i = 0; i < input.elements.size(); ++i) {
            if (input.elements[i].elementClass != k) continue;
            labels.write(deck, k, elementLabel(k), 10);
            writeElementLine(deck, (int32_t)i + 1, input.elements[i]);
        }
}

// ADD1 and EXCA1: six numbers a line (2-D: twelve of five columns).
void writeElementList(std::string& deck, const char* label, const std::vector<int32_t>& numbers, size_t perLine = 6,
                      const char* numberFormat = "%10d") {
    // With six a line, a list of seven puts the seventh on a second line behind ten blanks, the
    // width of the label.
    for (size_t i = 0; i < numbers.size(); ++i) {
        if (i == 0) deck += label;
        else if (i % perLine == 0) deck += "\n          ";
        putDeckText(deck, numberFormat, numbers[i]);
    }
    // An empty list has opened no line, so it leaves neither a label nor a line end.
    if (!numbers.empty()) deck += "\n";
}

// CHANGE1 and BOUND1 groups: `perLine` numbers a line, the group's head at its start and
// again every `headEvery` numbers, blanks of its width on the other lines.
template <typename Head>
void writeGroups(std::string& deck, const char* label, const std::vector<StressDeckGroup>& groups, size_t headWidth,
                 size_t headEvery, size_t perLine, const char* numberFormat, Head head) {
    // One flag serves all the groups: the label stands on the first line written, and later groups
    // open with blanks. An empty group writes nothing and leaves the label to the next one.
    bool first = true;
    const std::string blanks(std::string(label).size(), ' ');
    for (const StressDeckGroup& group : groups) {
        const size_t count = group.members.size();
        for (size_t i = 0; i < count; ++i) {
            if (i % perLine == 0) {
                deck += first ? label : blanks;
                first = false;
                // The head is tested only where a line starts, so headEvery must be a multiple of
                // perLine. With 5 and 50, a group of 60 members has its head on its first line and
                // again on its eleventh. The head must write exactly headWidth columns, or the
                // lines without it would not align.
                if (i % headEvery == 0) head(deck, group, i);
                else deck += std::string(headWidth, ' ');
            }
            putDeckText(deck, numberFormat, group.members[i]);
            // Ends a full line or the last short one. Since both cases share one test, a group of
            // exactly ten members gets two line ends and no empty third line.
            if (i % perLine == perLine - 1 || i + 1 == count) deck += "\n";
        }
    }
}

// Eight columns of number and five blanks make the 13 that both callers pass as the head's width;
// behind CHANGE1 the members then start in column 21.
void changeHead(std::string& deck, const StressDeckGroup& group, size_t) { putDeckText(deck, "%8d     ", group.setNumber); }

// The stage index counts from 0 and is written from 1. The first stage has no stage before it to
// differ from, so excavations, changes and bounds are passed over there even if the input holds
// some.
void writeStageCards(const StressDeckStage& stage, int32_t s, std::string& deck) {
    // The list option is split into its last three decimal digits: 120 is written as 1, 2 and 0 in
    // neighbouring columns.
    putDeckText(deck, "STAGE     %5d%5d%5d  %1d%1d%1d%10.4f\n", s + 1, stage.loadSteps, stage.stressField ? 1 : 0,
        stage.listOption / 100 % 10, stage.listOption / 10 % 10, stage.listOption % 10, stage.relaxationRate);
    writeElementList(deck, "ADD1      ", stage.added);
    if (s >= 1) writeElementList(deck, "EXCA1     ", stage.excavated);
    for (size_t i = 0; i < stage.loads.size(); ++i) {
        const StressDeckLoadedNode& load = stage.loads[i];
        deck += i == 0 ? "CLOAD     " : "          ";
        putDeckText(deck, "%10d", load.node);
        // A node takes two lines: indices 0 to 2, the forces, on the first and 3 to 5, the
        // moments, below them.
        for (int half = 0; half < 2; ++half) {
            if (half == 1) deck += "\n                    ";
            for (int k = 3 * half; k < 3 * half + 3; ++k) {
                // A prescribed value takes the place of the force, so a force on the same degree
                // of freedom does not reach the deck. The three digits at the end of the line tell
                // which of the two a column holds.
                if (load.prescribed[k]) putDeckText(deck, "%10.3g", load.values[k]);
                else putDeckText(deck, "%10.2f", load.forces[k]);
            }
            putDeckText(deck, "       %1d%1d%1d", load.prescribed[3 * half], load.prescribed[3 * half + 1],
                load.prescribed[3 * half + 2]);
        }
        deck += "\n";
    }
    if (s < 1) return;
    writeGroups(deck, "CHANGE1", stage.changes, 13, 50, 5, "%10d", changeHead);
    // The digits come from the member that opens the block, so one group must hold only nodes with
    // the same restraint. With 200 between heads they are repeated after 40 lines.
    writeGroups(deck, "BOUND1", stage.bounds, 14, 200, 5, "%10d", [](std::string& d, const StressDeckGroup& g, size_t i) {
        const uint8_t* f = &g.digits[i * 6];
        putDeckText(d, "        %1d%1d%1d%1d%1d%1d", f[0], f[1], f[2], f[3], f[4], f[5]);
    });
}


// The 2-D solver's material labels by class; classes without one are left out.
const char* material2dLabel(int16_t cls) {
    // Follows the order of the class constants. The empty labels belong to rods, plates and the
    // second joint class, and hasMaterial2dCard takes them as having no card.
    static const char* const labels[] = {"MAT1 ", "MAT4 ", "", "MAT2 ", "", "MAT3 ", ""};
    return labels[cls];
}

bool hasMaterial2dCard(int16_t cls) { return material2dLabel(cls)[0] != '\0'; }

void writeMaterial2dLines(std::string& deck, int32_t set, const StressDeckMaterial& m) {
    switch (m.materialClass) {
    case stressMaterialSolid:
    // Both classes go by the material model here, unlike in the 3-D deck, and so
    // formatStress2dDeck checks both before it writes.
    case stressMaterialAnisotropic:
        switch (m.code) {
        case stressLinearElastic:
            // The second line end adds an empty line, so that this model takes two lines like the
            // other solid models.
            putDeckText(deck, "%10d%15.4g%5.2f%5.1f%5.1f%5.1f%10.4g\n\n", set, m.modulus, m.poisson, m.cohesion, m.friction,
                m.unitWeight, m.earthPressure);
            break;
        case stressDuncanChang:
            putDeckText(deck, "%10d%15.4g%5.2f%5.1f%5.2f%5.2f%10.4g%10.4g\n", set, m.modulus, m.poisson, m.cohesion,
                m.friction, m.unitWeight, m.earthPressure, m.failureFactor);
            putDeckText(deck, "%20.4g%10.4g%10.4g%10.4g%10.4g%10.4g\n", m.janbuK, m.janbuN, m.janbuKur, m.tangentD,
                m.tangentG, m.tangentF);
            break;
        case stressModifiedMohrCoulomb:
        case stressModifiedMohrCoulombShear:
            putDeckText(deck, "%10d%15.4g%5.2f%5.1f%5.2f%5.2f%10.4g%10.4g\n", set, m.modulus, m.poisson, m.cohesion,
                m.friction, m.unitWeight, m.earthPressure, m.upperFailureFactor);
            putDeckText(deck, "%20.4g%10.4g%10.4g%10.4g%10.4g%10.4g\n", m.tensileStrength, m.failureParameter,
                m.stabilizedDeformation, m.stabilizedPoisson, m.failureDeformation, m.failurePoisson);
            break;
        case stressDruckerPrager:
            putDeckText(deck, "%10d%15.4g%5.2f%5.1f%5.1f%5.1f%10.4g%10.4g\n", set, m.modulus, m.poisson, m.cohesion,
                m.friction, m.unitWeight, m.earthPressure, m.hardening);
            putDeckText(deck, "%20.4g\n", m.tensileStrength);
            break;
        default:
            break;
        }
        break;
    case stressMaterialBar:
        // No page fills the frame's last two slots: they go as zeros.
        putDeckText(deck, "%10d%15.4g%10.4g%10.4g%5.2f%5g%10.4g\n", set, m.modulus, m.inertiaZ, m.sectionArea, m.unitWeight,
            0.0, 0.0);
        break;
    case stressMaterialJoint1:
        putDeckText(deck, "%10d%15.4g%10.4g%5.1f%5.1f%10.4g%10.4g\n", set, m.shearStiffness, m.normalShearStiffness,
            m.cohesion, m.friction, m.slippingShearStiffness, m.tensileStrength);
        putDeckText(deck, "%20.4g%10.4g\n", m.slippingShearStiffness, m.thickness);
        break;
    default:
        break;
    }
}

void writeElement2dLine(std::string& deck, int32_t number, const StressDeckElement& e) {
    // Nodes are five columns wide here, and a card has four such slots before the material. A beam
    // fills two and uses the other two for its end releases; a triangle leaves the fourth blank.
    // The material therefore stands in the same columns for every shape written.
    auto nodes = [&](size_t count) {
        for (size_t k = 0; k < count && k < e.nodes.size(); ++k) putDeckText(deck, "%5d", e.nodes[k]);
    };
    switch (e.elementClass) {
    case 4:
        putDeckText(deck, "%5d     ", number);
        nodes(2);
        if (e.hasReleases) deck += std::string(e.released[0] ? "    1" : "     ") + (e.released[1] ? "    1" : "     ");
        else deck += "          ";
        putDeckText(deck, "%5d\n", e.material);
        break;
    case 5:
    case 7:
        putDeckText(deck, "%5d     ", number);
        nodes(4);
        putDeckText(deck, "%5d\n", e.material);
        break;
    case 6:
        putDeckText(deck, "%5d     ", number);
        nodes(3);
        putDeckText(deck, "     %5d\n", e.material);
        break;
    default:
        break;   // no card in the 2-D deck
    }
}

// Classes 5 and 6 share a label, but LabelMemory compares classes, so the first triangle after the
// quadrilaterals writes QUAD again. An empty label marks a class without a card.
const char* element2dLabel(int16_t cls) {
    if (cls == 4) return "BEAM      ";
    if (cls == 5 || cls == 6) return "QUAD      ";
    if (cls == 7) return "JOINT     ";
    return "";
}

// The list option goes out as one number here, not as three digits. The first stage again ends
// before the changes and bounds, which need a stage to compare with.
void writeStage2dCards(const StressDeckStage& stage, int32_t s, std::string& deck) {
    putDeckText(deck, "STAGE     %5d%5d%5d%10.3f%10.3f%10.3f%5d%5.2f%5d\n", s + 1, stage.loadSteps, stage.stressField ? 1 : 0,
        stage.stageFactorA, stage.relaxationRate, stage.stageFactorB, stage.listOption, stage.stageFactorC,
        stage.stageCountD);
    writeElementList(deck, "ADD1      ", stage.added, 12, "%5d");
    if (s >= 1) writeElementList(deck, "EXCA1     ", stage.excavated, 12, "%5d");
    for (size_t i = 0; i < stage.loads.size(); ++i) {
        const StressDeckLoadedNode& load = stage.loads[i];
        // One line a node with the x and y forces. The two boundary values follow only if the node
        // has a boundary set in the stage; otherwise the line ends after the forces.
        putDeckText(deck, "%s%10d     %10.2f%10.2f", i == 0 ? "CLOAD" : "     ", load.node, load.forces[0], load.forces[1]);
        if (load.hasBoundary) putDeckText(deck, "%10.2f%10.2f", load.values[0], load.values[1]);
        deck += "\n";
    }
    if (s < 1) return;
    writeGroups(deck, "CHANGE1", stage.changes, 13, 50, 10, "%5d", changeHead);
    // The digits are stored six to a node for both decks, so the step stays 6 although three are
    // written. The head returns after 50 nodes, which is five lines of ten.
    writeGroups(deck, "BOUND1", stage.bounds, 9, 50, 10, "%5d", [](std::string& d, const StressDeckGroup& g, size_t i) {
        const uint8_t* f = &g.digits[i * 6];
        putDeckText(d, "      %1d%1d%1d", f[0], f[1], f[2]);
    });
}

// The solid classes up to `lastClass` choose their card by the material model.
bool refuseCardlessSolids(const StressDeckInput& input, int16_t lastClass, const char* solver, std::string& refusal) {
    // Returns true for a refusal and names the first set that fails, whether or not an element
    // uses it. The comparison relies on the solid and anisotropic classes being the two lowest, 0
    // and 1.
    for (const StressDeckMaterial& m : input.materials)
        if (m.materialClass <= lastClass && !hasStressSolidCard(m.code)) {
            refusal = "The material model of the property set \"" + m.name + "\" has no card in the input file of " +
                      solver + ".";
            return true;
        }
    return false;
}

}  // namespace

// Must agree with the cases in writeSolidLines and writeMaterial2dLines: a code accepted here but
// without a case there would leave a label with no values behind it.
bool hasStressSolidCard(int16_t code) {
    return code == stressLinearElastic || code == stressDuncanChang || code == stressModifiedMohrCoulomb ||
           code == stressModifiedMohrCoulombShear || code == stressDruckerPrager;
}

bool formatStress3dDeck(const StressDeckInput& input, std::string& deck, std::string& refusal) {
    deck.clear();
    // The check stops at the solid class because an anisotropic set is written from its own
    // fields, whatever its model code. The deck has been cleared by now, so a refusal leaves it
    // empty.
    if (refuseCardlessSolids(input, stressMaterialSolid, "ZEPH-3D", refusal)) return false;
    // Takes the last four characters as the extension, so "dam.abc" becomes "dam". A title of four
    // characters or fewer is kept whole.
    const std::string title = input.title.size() > 4 ? input.title.substr(0, input.title.size() - 4) : input.title;
    putDeckText(deck, "TITLE     %-40s%10d\n", title.c_str(), input.listOutputFlag);
    putDeckText(deck, "ANALYSIS%7d%5d%10g%5d%5d\n", input.solutionStage, input.automaticConstraintOff, input.stiffnessCutoff,
        input.modelType, input.unitSystem);
    writeMaterialCards(input, deck);
    writeNodeCard(input, deck);
    writeElementCards(input, deck);
    putDeckText(deck, "LOAD      %20.4g%10.4g\n", input.initialWaterLevel, input.waterUnitWeight);
    for (size_t s = 0; s < input.stages.size(); ++s) writeStageCards(input.stages[s], (int32_t)s, deck);
    return true;
}

bool formatStress2dDeck(const StressDeckInput& input, std::string& deck, std::string& refusal) {
    deck.clear();
    if (refuseCardlessSolids(input, stressMaterialAnisotropic, "ZEPH-2D", refusal)) return false;
    const std::string title = input.title.size() > 4 ? input.title.substr(0, input.title.size() - 4) : input.title;
    putDeckText(deck, "TITLE     %-40s%15d\n", title.c_str(), input.listOutputFlag);
    putDeckText(deck, "ANALYSIS%7d%5d    0%5d    0%5d    1000.0\n", input.modelType, input.safetyFactorFormula,
        input.solutionStage, input.nonlinearSolution);
    putDeckText(deck, "MATERIAL%12.1f\n", input.atmosphericPressure);
    LabelMemory labels;
    for (int16_t k = 0; k < stressMaterialClassCount; ++k) {
        // A class that is passed over still counts in the numbering, so the material numbers on
        // the element cards stay valid.
        if (!hasMaterial2dCard(k)) continue;
        for (size_t i = 0; i < input.materials.size(); ++i) {
            if (input.materials[i].materialClass != k) continue;
            labels.write(deck, k, material2dLabel(k), 5);
            writeMaterial2dLines(deck, (int32_t)i + 1, input.materials[i]);
        }
    }
    for (size_t n = 0; n < input.nodes.size(); ++n) {
        const StressDeckNode& node = input.nodes[n];
        putDeckText(deck, "%s%11i%15.4f%10.4f       %1d%1d%1d\n", n == 0 ? "NODE" : "    ", (int)n + 1, node.coordinates[0],
            node.coordinates[1], node.fixity[0], node.fixity[1], node.fixity[2]);
    }
    // A fresh memory is needed because materials and elements both count their classes from 0.
    // After a joint material of class 5, a quadrilateral of class 5 would otherwise get blanks in
    // place of QUAD.
    LabelMemory elementLabels;
    for (int16_t k = 0; k < 10; ++k)
        for (size_t i = 0; i < input.elements.size(); ++i) {
            if (input.elements[i].elementClass != k || !element2dLabel(k)[0]) continue;
            elementLabels.write(deck, k, element2dLabel(k), 10);
            writeElement2dLine(deck, (int32_t)i + 1, input.elements[i]);
        }
    putDeckText(deck, "LOAD      %25.4g%10.4g\n", input.initialWaterLevel, input.waterUnitWeight);
    for (size_t s = 0; s < input.stages.size(); ++s) writeStage2dCards(input.stages[s], (int32_t)s, deck);
    return true;
}
