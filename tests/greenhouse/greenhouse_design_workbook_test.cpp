// The design workbook of the house: its overview and its bill of quantities, read back by
// an independent reader, the amounts, sums and totals evaluated from the book's own
// formulas and held against values worked by hand.
#include <gtest/gtest.h>

#include "greenhouse/greenhouse_definition.h"
#include "greenhouse/greenhouse_design_workbook.h"
#include "greenhouse/greenhouse_frame_geometry.h"
#include "greenhouse/greenhouse_model.h"
#include "greenhouse/greenhouse_quantities.h"
#include "greenhouse/greenhouse_setup_dialog.h"
#include "greenhouse/member_clamps.h"
#include "model/model_file_commands.h"
#include "model/model_file_reader.h"
#include "model/model_tables.h"
#include "results/spreadsheet_book.h"
#include "shell/fresh_model.h"
#include "tests/support/report_recorder.h"
#include "tests/greenhouse/fresh_house.h"
#include "tests/support/test_support.h"
#include "tests/support/workbook_reader.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>

namespace {

constexpr double pi = 3.14159265358979323846;

// The value of a cell of the book, its formula evaluated: sums of products, sums of
// ranges and of cells, and a quotient by a number; a text or an empty cell is 0.
double evaluate(const WorkbookRead& book, const std::string& sheet, int row, int column);

double cellByName(const WorkbookRead& book, const std::string& sheet, const std::string& name) {
    const int column = name[0] - 'A';
    const int row = std::stoi(name.substr(1)) - 1;
    return evaluate(book, sheet, row, column);
}

double evaluateTerm(const WorkbookRead& book, const std::string& sheet, std::string term) {
    double divisor = 1.0;
    if (size_t slash = term.find(")/"); slash != std::string::npos) {
        divisor = std::stod(term.substr(slash + 2));
        term = term.substr(0, slash + 1);
    }
    auto arguments = [&](const std::string& inside, char separator) {
        const size_t at = inside.find(separator);
        return std::make_pair(inside.substr(0, at), inside.substr(at + 1));
    };
    if (term.rfind("PRODUCT(", 0) == 0) {
        auto [a, b] = arguments(term.substr(8, term.size() - 9), ',');
        return cellByName(book, sheet, a) * cellByName(book, sheet, b) / divisor;
    }
    if (term.rfind("SUM(", 0) == 0) {
        const std::string inside = term.substr(4, term.size() - 5);
        if (inside.find(':') != std::string::npos) {
            auto [a, b] = arguments(inside, ':');
            double sum = 0.0;
            for (int r = std::stoi(a.substr(1)); r <= std::stoi(b.substr(1)); ++r)
                sum += cellByName(book, sheet, a.substr(0, 1) + std::to_string(r));
            return sum / divisor;
        }
        auto [a, b] = arguments(inside, ',');
        return (cellByName(book, sheet, a) + cellByName(book, sheet, b)) / divisor;
    }
    return cellByName(book, sheet, term) / divisor;
}

double evaluate(const WorkbookRead& book, const std::string& sheet, int row, int column) {
    const WorkbookCellRead& c = book.cell(sheet, row, column);
    if (c.kind == 'n') return c.number;
    if (c.kind != 'f') return 0.0;
    std::string formula = c.text[0] == '=' ? c.text.substr(1) : c.text;
    double sum = 0.0;
    for (size_t start = 0; start <= formula.size();) {
        size_t plus = formula.find('+', start);
        if (plus == std::string::npos) plus = formula.size();
        sum += evaluateTerm(book, sheet, formula.substr(start, plus - start));
        start = plus + 1;
    }
    return sum;
}

// The row of the sheet whose first column reads the text; -1 when none does.
int rowOf(const WorkbookRead& book, const std::string& sheet, const std::string& text) {
    for (int row = 0; row <= book.lastRow(sheet); ++row)
        if (book.text(sheet, row, 0) == text) return row;
    return -1;
}

double pipePrice(double D, double t, double L) {
    return std::floor(pi * t * (D - t) * L * 7.85e-3 * 2500.0 / 100.0) * 100.0;
}

class GreenhouseDesignWorkbook : public testing::Test {
protected:
    std::string folder;
    char keptModelPath[sizeof modelFilePath] = {};
    char keptModelName[sizeof modelFileName] = {};
    ReportRecorder recorder;
    void SetUp() override {
        std::memcpy(keptModelPath, modelFilePath, sizeof modelFilePath);
        std::memcpy(keptModelName, modelFileName, sizeof modelFileName);
        folder = testSettingsFolder() + "/design-workbook";
        std::filesystem::create_directories(folder);
        startFreshModel();
        startAfresh();
        std::snprintf(modelFilePath, sizeof modelFilePath, "%s/house.kvm", folder.c_str());
        std::snprintf(modelFileName, sizeof modelFileName, "house.kvm");
    }
    void TearDown() override {
        std::memcpy(modelFilePath, keptModelPath, sizeof modelFilePath);
        std::memcpy(modelFileName, keptModelName, sizeof modelFileName);
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
        startAfresh();
    }
};

}  // namespace

// The pipe prices, the pyeong and the tenths the book's cells are made of.
TEST(GreenhouseDesignFigures, PricesPyeongAndTenthsAsWorkedByHand) {
    // 25.4 x 1.5 of 6 m: pi 1.5 23.9 6 0.00785 = 5.305 kg, 13262 truncated to hundreds.
    EXPECT_NEAR(pi * 1.5 * 23.9 * 6 * 0.00785, 5.305, 5e-4);
    EXPECT_EQ(pipePiecePrice(25.4, 1.5, 6.0), 13200.0);
    const struct { double area; int32_t pyeong; } pyeong[] = {{59.4, 18}, {61.05, 19}, {60.0, 18}, {0.0, 0}};
    for (const auto& c : pyeong) EXPECT_EQ(constructionPyeong(c.area), c.pyeong) << c.area;
    // Truncated, not rounded; areas of 3276.8 and more keep their tenths too.
    const struct { double value, tenths; } tenths[] = {{12.38, 12.3}, {17.1, 17.1}, {3276.85, 3276.8}, {12345.67, 12345.6}};
    for (const auto& c : tenths) EXPECT_DOUBLE_EQ(roundDownToTenth(c.value), c.tenths) << c.value;
}

// The default house (11 rafters 1 m apart, 6 m wide, walls 1.5 m, crest 3.3 m on roof arcs
// of R = 3, pipes 22.2 x 1.2): the overview's figures, the bill's rows and its totals.
TEST_F(GreenhouseDesignWorkbook, TheDefaultHouseGivesItsOverviewAndItsBillOfCosts) {
    simpleArchHouse = 1;
    regenerateGreenhouseModel(4);
    ASSERT_TRUE(greenhouseFramesInModel());
    ASSERT_TRUE(writeGreenhouseWorkbook()) << testing::PrintToString(recorder.texts(RecordedReport::notice)) << testing::PrintToString(recorder.reports().size());
    const WorkbookRead book = readWorkbook(folder + "/house(Design).xlsx");
    ASSERT_TRUE(book.read) << book.error;
    ASSERT_EQ(book.sheets, (std::vector<std::string>{"개요", "물량"}));
    const std::string o = "개요", b = "물량";
    EXPECT_EQ(book.text(o, 0, 0), "Arbolet  설계 개요 및 견적");
    EXPECT_EQ(book.text(o, 1, 0), "설계 개요");
    EXPECT_EQ(book.text(b, 1, 0), "물량 및 비용");
    EXPECT_TRUE(book.merged(o, 0, 0, 0, 10));

    // Overview. The roof arc from the eave (-2.7, 1.5) to the crest (0, 3.3) opens
    // a = 2 asin(c / 2R); the wall leans from its foot at -3 to the eave.
    const double a = 2 * std::asin(std::hypot(2.7, 1.8) / 6.0), wall = std::hypot(0.3, 1.5);
    EXPECT_EQ(book.text(o, 5, 0), "길이");
    EXPECT_DOUBLE_EQ(book.number(o, 5, 1), 10.0);
    EXPECT_DOUBLE_EQ(book.number(o, 6, 1), 6.0);
    EXPECT_DOUBLE_EQ(book.number(o, 7, 1), 60.0);
    EXPECT_NEAR(book.number(o, 10, 1), 11 * (2 * wall + 2 * 3.0 * a), 1e-9);
    EXPECT_NEAR(book.number(o, 11, 1), 11 * 10.0, 1e-9);
    EXPECT_EQ(book.text(o, 13, 2), "kg");
    const double roof = std::floor(10 * 2 * 3.0 * a * 10) / 10, side = std::floor(10 * 2 * wall * 10) / 10;
    const double upper = std::floor((9 * a - 9 * std::sin(a) + 5.4 * 1.8) * 10) / 10, lower = 17.1;
    EXPECT_DOUBLE_EQ(book.number(o, 19, 1), roof);
    EXPECT_DOUBLE_EQ(book.number(o, 20, 1), side);
    EXPECT_NEAR(book.number(o, 21, 1), upper + lower, 1e-12);
    EXPECT_EQ(book.text(o, 22, 1), "=B20+B21+B22");
    EXPECT_NEAR(evaluate(book, o, 22, 1), roof + side + upper + lower, 1e-9);
    const double shadow = 11 * 0.0222 * 6 + 11 * 0.0222 * 10 - 11 * 0.0222 * 11 * 0.0222;
    EXPECT_NEAR(book.number(o, 30, 1), shadow, 1e-12);
    EXPECT_NEAR(book.number(o, 31, 1), shadow / 60 * 100, 1e-12);
    EXPECT_EQ(book.text(o, 31, 2), "%");

    // Bill: every amount the product of its own row's quantity and price.
    EXPECT_EQ(book.text(b, 3, 0), "품명");
    EXPECT_EQ(book.text(b, 3, 6), "공급가액");
    const int rafters = rowOf(book, b, "서까래");
    ASSERT_GT(rafters, 0);
    EXPECT_EQ(book.text(b, rafters, 1), "22.2x1.2mm");
    EXPECT_NEAR(book.number(b, rafters, 2), 3.0 * a + 2 * wall, 1e-9);
    EXPECT_EQ(book.number(b, rafters, 4), 11);
    EXPECT_EQ(book.number(b, rafters, 5), pipePrice(22.2, 1.2, 3.0 * a + 2 * wall));
    for (int row = 4; row <= book.lastRow(b); ++row) {
        const WorkbookCellRead& amount = book.cell(b, row, 6);
        if (amount.kind == 'f' && amount.text.rfind("=PRODUCT(E", 0) == 0 && amount.text.find("/") == std::string::npos) {
            EXPECT_EQ(amount.text, "=PRODUCT(E" + std::to_string(row + 1) + ",F" + std::to_string(row + 1) + ")") << row;
        }
    }
    EXPECT_EQ(rowOf(book, b, "지중 서까래"), -1) << "no underground rafters";
    EXPECT_EQ(rowOf(book, b, "지중 도리"), -1);
    const int vinyl = rowOf(book, b, "비닐");
    ASSERT_GT(vinyl, 0);
    EXPECT_DOUBLE_EQ(book.number(b, vinyl + 1, 4), roof);
    EXPECT_DOUBLE_EQ(book.number(b, vinyl + 4, 4), lower);
    EXPECT_NEAR(evaluate(book, b, vinyl, 4), roof + side + upper + lower, 1e-9);
    EXPECT_NEAR(evaluate(book, b, vinyl, 6), 500 * (roof + side + upper + lower), 1e-6);
    const int pipes = rowOf(book, b, "파이프 ");
    ASSERT_EQ(pipes, 4);
    double pipeSum = 0;
    for (int row = pipes + 1; row < vinyl; ++row) {
        const double D = std::stod(book.text(b, row, 1)), t = std::stod(book.text(b, row, 1).substr(book.text(b, row, 1).find('x') + 1));
        EXPECT_EQ(book.number(b, row, 5), pipePrice(D, t, book.number(b, row, 2))) << row;
        pipeSum += book.number(b, row, 4) * book.number(b, row, 5);
    }
    EXPECT_NEAR(evaluate(book, b, pipes, 6), pipeSum, 1e-6);
    // The string-tying pipe takes the eave purlin's length, the end posts their 8 m.
    const int string = rowOf(book, b, "끈묵기 파이프");
    EXPECT_DOUBLE_EQ(book.number(b, string, 2), book.number(b, rowOf(book, b, "곡부 도리"), 2));
    EXPECT_EQ(book.number(b, string + 1, 5), pipePrice(48.1, 2.3, 8.0));

    // The totals: the fixtures, openers, door, pads and others of 11 rafters by hand; the
    // frame and cover work 60 m2 / 3.3 = 18 pyeong at 25000.
    const double fixing = 11 * 600 + 22 * 200 + 22 * 100 + 55 * 1000 + 33 * 200;
    const double opening = 2 * 16000 + 2 * pipePrice(25.4, 1.5, 10.0);
    const double door = 2 * 180000, pads = 11 * 4000 + 22 * 200 + 22 * 100 + 55 * 1000, others = 3 * 25000 + 120 * 70;
    EXPECT_EQ(rowOf(book, b, "죔쇠"), -1) << "a house held fixed has no clamps";
    const double net = pipeSum + 500 * (roof + side + upper + lower) + fixing + opening + door + pads + others + 18 * 25000;
    const int netRow = rowOf(book, b, "순공사비 합계");
    ASSERT_GT(netRow, 0);
    const std::string netFormula = book.text(b, netRow, 6);
    EXPECT_EQ(std::count(netFormula.begin(), netFormula.end(), '+'), 7) << netFormula << ": eight terms";
    EXPECT_NEAR(evaluate(book, b, netRow, 6), net, 1e-6);
    const int totalRow = rowOf(book, b, "총공사비 합계");
    EXPECT_NEAR(evaluate(book, b, totalRow, 6), net + 2000000, 1e-6);
    const int taxRow = rowOf(book, b, "부가세");
    EXPECT_NEAR(evaluate(book, b, taxRow, 6), 0.1 * (net + 2000000), 1e-6);
    EXPECT_NEAR(evaluate(book, b, rowOf(book, b, "총액"), 6), 1.1 * (net + 2000000), 1e-5);
    EXPECT_EQ(rowOf(book, b, "총액"), book.lastRow(b));
    // The six blank rows of the others come to 0.
    const int otherRow = rowOf(book, b, "기타");
    for (int k = 3; k <= 8; ++k) EXPECT_EQ(evaluate(book, b, otherRow + k, 6), 0.0) << k;
}

// Steel wire clamps on the second roof purlin hold it on each of the 11 rafters: the clamp
// group lists the kind with 11 at 150, and the net total takes the group as a ninth term.
TEST_F(GreenhouseDesignWorkbook, ClampsOfAKindAreCountedOnTheirPurlinsAndPriced) {
    simpleArchHouse = 1;
    regenerateGreenhouseModel(4);
    setMemberClampEntry(greenhouseFrames.longitudinalMembers[leftRoofList][1], memberKindSets[firstClampSetEntry],
                        clampLongitudinal);
    regenerateGreenhouseModel(4);
    const std::string kindName = memberKindSets[firstClampSetEntry]->name;
    ASSERT_TRUE(writeGreenhouseWorkbook());
    const WorkbookRead book = readWorkbook(folder + "/house(Design).xlsx");
    ASSERT_TRUE(book.read) << book.error;
    const std::string b = "물량";
    const int clamps = rowOf(book, b, "죔쇠");
    ASSERT_GT(clamps, 0);
    EXPECT_EQ(book.text(b, clamps + 1, 0), kindName);
    EXPECT_EQ(book.text(b, clamps + 1, 3), "개");
    EXPECT_EQ(book.number(b, clamps + 1, 4), 11);
    EXPECT_EQ(book.number(b, clamps + 1, 5), 150);
    EXPECT_EQ(book.text(b, clamps + 2, 0), "고정 장치") << "one kind, one row";
    EXPECT_NEAR(evaluate(book, b, clamps, 4), 11, 1e-12);
    EXPECT_NEAR(evaluate(book, b, clamps, 6), 11 * 150, 1e-9);
    const std::string net = book.text(b, rowOf(book, b, "순공사비 합계"), 6);
    EXPECT_EQ(std::count(net.begin(), net.end(), '+'), 8) << net;
    EXPECT_NE(net.find("+G" + std::to_string(clamps + 1) + "+"), std::string::npos) << net;
    // The overview counts the same clamps among all of the profile's.
    EXPECT_EQ(book.number("개요", 27, 1), 11);
}
