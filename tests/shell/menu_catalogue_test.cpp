// The menus as built, checked item by item against the catalogue in
// tests/data/menu_catalogue.txt, and the menu bar of every edition.
#include <gtest/gtest.h>

#include "model/analysis_kind.h"
#include "model/project_setup.h"
#include "platform/interface_language.h"
#include "platform/menu_primitives.h"
#include "platform/menus.h"
#include "platform/product_variants.h"
#include "shell/frame_window.h"
#include "shell/menu_bar.h"
#include "shell/menu_catalogue.h"
#include "shell/menu_ids.h"
#include "shell/menu_states.h"
#include "shell/menu_table.h"
#include "shell/program_entry.h"
#include "tests/support/test_support.h"

#include <cstdlib>
#include <cctype>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Reads the text catalogue of menus and checks built menus against it: first the menus of the
// table alone, then the bar each edition shows, then how entries change while the program runs.
// Catalogue turns each record into a plain list of items, following references to other records,
// and expectMenuMatches walks a built menu beside that list, going down into submenus. The MenuBar
// fixture picks the edition through an environment variable, starts the program and shuts it down.
// Tests without that fixture build or start what they need and must release it themselves.
struct CatalogueItem {
    bool separator = false;
    int32_t command = 0;
    std::string text;
    int32_t opens = 0;
};

// The body stays raw text, because it may refer to another record. Catalogue::items() works it out
// on demand. The title is empty when the line has none in quotes.
struct CatalogueRecord {
    int32_t id = 0;
    std::string title;
    std::string group;
    std::string body;
};

// The catalogue file, read once.
class Catalogue {
public:
    // The order of the passes matters. Records are read first, then both twin maps are filled, and
    // only then is items() called, since it looks into all three.
    Catalogue() {
        std::ifstream in(std::string(QUADRIVEL_TEST_DATA) + "/menu_catalogue.txt");
        std::string line, group;
        // A line such as - 401 "&File": no items gives 401, &File and the body "no items". The
        // quoted title is optional.
        std::regex recordLine(R"re(^- (\d+)(?: "(.*?)")?: (.*)$)re");
        while (std::getline(in, line)) {
            // A heading sets the group of the records below it, until the next heading; substr(3)
            // drops the "## " in front.
            if (line.rfind("## ", 0) == 0) {
                group = line.substr(3);
                continue;
            }
            std::smatch m;
            // Lines that are neither heading nor record are passed over. The table test's count of
            // 163 notices a record line that no longer fits the pattern.
            if (!std::regex_match(line, m, recordLine)) continue;
            CatalogueRecord r{std::stoi(m[1]), m[2], group, m[3]};
            // A number used twice would stand twice in order, while records would keep the later
            // line only.
            order.push_back(r.id);
            records[r.id] = r;
        }
        for (auto& [id, r] : records) {
            std::smatch m;
            if (std::regex_match(r.body, m, std::regex(R"re(^Korean twin of (\d+) .*$)re"))) twinOf[id] = std::stoi(m[1]);
        }
        // The reverse map must be complete before the loop below, because items() uses it to send
        // a twin's submenus to their own Korean twins.
        for (auto& [twin, english] : twinOf) koreanTwin[english] = twin;
        for (int32_t id : order)
            for (const CatalogueItem& item : items(id))
                if (item.opens) named.insert(item.opens);
    }

    // rfind with position 0 is a prefix test. An id without a record makes at() throw.
    bool isPopupOnly(int32_t id) const { return records.at(id).group.rfind("Submenus", 0) == 0; }
    bool isKoreanTwin(int32_t id) const { return twinOf.count(id) != 0; }
    // Throws for a menu that is not a twin, so ask isKoreanTwin() first.
    int32_t englishOf(int32_t id) const { return twinOf.at(id); }
    bool isNamed(int32_t id) const { return named.count(id) != 0; }

    // The items of a record, with "same items ..." and Korean twins worked out.
    // The texts of a twin are left empty: they are the twin's own.
    std::vector<CatalogueItem> items(int32_t id) const {
        // The forms of a body are tried from the most special to the plain list. Three of them
        // call items() again for the record they name, so references must lead to an existing
        // record and must not form a ring.
        const std::string& body = records.at(id).body;
        std::smatch m;
        if (body == "no items") return {};
        if (std::regex_match(body, m, std::regex(R"re(^same items as (\d+), command numbers (\d+) to (\d+)$)re"))) {
            // Items are copied from the other record and numbered anew. With three items and
            // "command numbers 700 to 702" they get 700, 701 and 702, next ends at 703, and 703 -
            // 1 must equal the stated end. Separators use up no number, but items that open a
            // submenu do.
            std::vector<CatalogueItem> out = items(std::stoi(m[1]));
            int32_t next = std::stoi(m[2]);
            for (CatalogueItem& item : out)
                if (!item.separator) item.command = next++;
            EXPECT_EQ(next - 1, std::stoi(m[3])) << id;
            return out;
        }
        // Here the texts and the submenus opened are taken over along with the commands.
        if (std::regex_match(body, m, std::regex(R"re(^same items and command numbers as (\d+)$)re")))
            return items(std::stoi(m[1]));
        if (isKoreanTwin(id)) {
            // A twin has the structure of its English menu: the same length, and separators in the
            // same places. expectMenuMatches relies on this when it indexes both lists with one
            // position.
            std::vector<CatalogueItem> out = items(englishOf(id));
            int32_t last = 0;
            for (CatalogueItem& item : out) {
                if (item.separator) continue;
                // Commands of a twin must rise strictly. English 106, 104, 107 becomes 106, 107,
                // 108: 104 is not above 106, so it turns into 107, and the original 107 then has
                // to move on to 108.
                if (item.command <= last) item.command = last + 1;   // numbered on
                last = item.command;
                item.text.clear();
                // A submenu without a Korean twin keeps its English id, so both menus expect the
                // same one.
                if (item.opens && koreanTwin.count(item.opens)) item.opens = koreanTwin.at(item.opens);
            }
            return out;
        }
        std::vector<CatalogueItem> out;
        std::stringstream parts(body);
        std::string part;
        // A part reads like 193 "Curves" opens 194, with the last piece optional. Parts are split
        // at each semicolon, so a text in the catalogue cannot contain one.
        std::regex itemPart(R"re(^(\d+) "(.*)"(?: opens (\d+))?$)re");
        while (std::getline(parts, part, ';')) {
            // Removes the space that follows the semicolon; the patterns below match from the
            // first character.
            if (!part.empty() && part[0] == ' ') part.erase(0, 1);
            CatalogueItem item;
            if (part == "separator") {
                item.separator = true;
            } else {
                EXPECT_TRUE(std::regex_match(part, m, itemPart)) << id << ": " << part;
                // The match points into part, so its pieces are copied out before the next getline
                // overwrites that string.
                item.command = std::stoi(m[1]);
                item.text = m[2];
                // An unmatched group is an empty string, which stoi would reject with an
                // exception; 0 stands for "opens no submenu".
                item.opens = m[3].matched ? std::stoi(m[3]) : 0;
            }
            out.push_back(item);
        }
        return out;
    }

    std::vector<int32_t> order;
    std::map<int32_t, CatalogueRecord> records;

private:
    std::map<int32_t, int32_t> twinOf, koreanTwin;
    std::set<int32_t> named;
};

// Built at the first call and shared by the tests of the process, so the file is parsed once. An
// expectation that fails during parsing is reported by whichever test asks first.
const Catalogue& catalogue() {
    static Catalogue c;
    return c;
}

// A negative result from the platform call becomes an empty string, so callers cannot tell a
// failed read from an entry without text.
std::string entryText(MenuRef menu, int32_t index) {
    char text[256];
    return getMenuEntryText(menu, index, text, sizeof text) < 0 ? std::string() : std::string(text);
}

// The cast is needed because isalpha is undefined for negative values, which the bytes of UTF-8
// Korean text can be where char is signed.
bool hasLetters(const std::string& s) {
    for (char c : s)
        if (isalpha((unsigned char)c)) return true;
    return false;
}

// Texts the program gives items when it starts, by menu id and position.
typedef std::map<std::pair<int32_t, int32_t>, std::string> Relabels;

// Compares a built menu with the items of a catalogue record, submenus included.
void expectMenuMatches(MenuRef menu, int32_t id, const Relabels& relabelled = {}) {
    // The traces nest through the recursion, so a failure deep in a submenu prints the whole path
    // of menus and positions that led to it.
    SCOPED_TRACE("menu " + std::to_string(id));
    const Catalogue& c = catalogue();
    std::vector<CatalogueItem> expected = c.items(id);
    // items() leaves a twin's texts empty, so the English texts are fetched separately, to check
    // that the twin's entries really differ from them.
    std::vector<CatalogueItem> english = c.isKoreanTwin(id) ? c.items(c.englishOf(id)) : expected;
    ASSERT_TRUE(isMenu(menu));
    // The started program fills the plane submenu: "Grid XYZ" until planes are made.
    if (id == 133 && expected.empty() && getMenuEntryCount(menu) == 1) {
        // Applies only when the catalogue lists no items and the menu has exactly one entry. Built
        // from the table alone and still empty, the menu goes on to the ordinary count check.
        EXPECT_EQ(entryText(menu, 0), "Grid XYZ");
        return;
    }
    // Fatal, because the loop below reads the menu at every expected index.
    ASSERT_EQ(getMenuEntryCount(menu), (int32_t)expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE("position " + std::to_string(i + 1));
        const CatalogueItem& item = expected[i];
        int32_t state = getMenuEntryState(menu, (int32_t)i);
        if (item.separator) {
            // A separator has neither text nor command to compare.
            EXPECT_TRUE(state & menuEntrySeparator);
            continue;
        }
        std::string text = entryText(menu, (int32_t)i);
        // Relabels counts positions from 1 and the menu calls count from 0, so the key {193, 2}
        // means the entry at index 1 of menu 193.
        std::pair<int32_t, int32_t> at{id, (int32_t)i + 1};
        // A text given at start wins over the catalogue. Otherwise a twin's text must be non-empty
        // and differ from the English one, unless it has no letters to translate, and any other
        // menu must match the catalogue exactly.
        if (relabelled.count(at))
            EXPECT_EQ(text, relabelled.at(at));
        else if (c.isKoreanTwin(id))
            EXPECT_TRUE(!text.empty() && (text != english[i].text || !hasLetters(text))) << text;
        else
            EXPECT_EQ(text, item.text);
        // For an entry that opens a submenu the command number is not compared. The submenu is
        // checked instead, with the same relabels, since a relabelled entry may lie below the
        // bar's own popups.
        if (item.opens) {
            MenuRef sub = getMenuEntrySubmenu(menu, (int32_t)i);
            ASSERT_NE(sub, nullptr);
            expectMenuMatches(sub, item.opens, relabelled);
        } else {
            EXPECT_EQ(getMenuEntryCommand(menu, (int32_t)i), item.command);
        }
    }
}

// Each test calls start() itself with the edition it needs, and TearDown removes the variable so
// that the next test does not inherit it.
class MenuBar : public testing::Test {
protected:
    void SetUp() override {
        REQUIRE_WINDOW_SYSTEM();
    }
    void TearDown() override {
        // A test may have shut the program down already, so this goes by whether a main window is
        // still recorded.
        if (mainFrameWindow) shutDownProgram();
        unsetenv("QUADRIVEL_VARIANT");
    }
    void start(const char* variant) {
        // Must come before startProgram. The last argument replaces an existing value, which the
        // loop over the editions depends on.
        setenv("QUADRIVEL_VARIANT", variant, 1);
        // Each edition starts from the settings of a fresh process, not the last one's.
        analysisSettings = AnalysisSettings{};
        // Both helpers must exist before startProgram runs and last until this function returns,
        // so they cover the start and nothing after it.
        AnsweredMessageBoxes startNotices;
        ClosedStartupProjectDialog closed;   // the greenhouse start asks for a new project
        ASSERT_EQ(startProgram(nullptr, "", showNormal), 0);
    }
    struct BarEntry {
        std::string title;
        int32_t menuId;
    };
    // Checks the bar from the outside in: number of entries, then for each its title, the identity
    // of its popup and the popup's contents.
    void expectBar(const std::vector<BarEntry>& expected, const Relabels& relabels = {}) {
        MenuRef bar = getWindowMenu(mainFrameWindow);
        ASSERT_NE(bar, nullptr);
        ASSERT_EQ(getMenuEntryCount(bar), (int32_t)expected.size());
        for (size_t i = 0; i < expected.size(); ++i) {
            MenuRef popup = getMenuEntrySubmenu(bar, (int32_t)i);
            EXPECT_EQ(entryText(bar, (int32_t)i), expected[i].title);
            EXPECT_EQ(menuIdByHandle(popup), expected[i].menuId) << expected[i].title;
            // The Divide menu is built by its owner from the division presets.
            if (expected[i].menuId == 502) {
                // The catalogue's items are not used for this menu; its size and fourth entry
                // stand in for a full comparison.
                EXPECT_EQ(getMenuEntryCount(popup), 22);
                EXPECT_EQ(entryText(popup, 3), " Divide &1");
                continue;
            }
            expectMenuMatches(popup, expected[i].menuId, relabels);
        }
    }
    // Editions differ in three places only. The order matters to other tests as well: Solve is at
    // index 7, Postpro at 8 and Help last at 9.
    std::vector<BarEntry> standardBar(int32_t assign, int32_t solve, int32_t help) {
        // The titles carry the mnemonics the catalogue marks.
        return {{"&File", 401},  {"&Edit", 402},   {"&View", 404},    {"&Graphic", 405},     {"&Divide", 502},
                {"Mesh", 503},  {"&Assign", assign}, {"&Solve", solve}, {"Pos&tpro", 610}, {"Help", help}};
    }
};

TEST(MenuTable, EveryMenuIsBuiltAsTheCatalogueHasIt) {
    REQUIRE_WINDOW_SYSTEM();
    buildMenusFromTable();
    const Catalogue& c = catalogue();
    ASSERT_EQ(c.order.size(), 163u);
    ASSERT_EQ(menuCount, 163);
    std::set<int32_t> tableIds;
    // Compared as sets, because the table need not list its menus in the catalogue's order.
    for (int16_t i = 0; i < menuCount; ++i) tableIds.insert(menuTable[i].menuId);
    EXPECT_EQ(tableIds, std::set<int32_t>(c.order.begin(), c.order.end()));

    for (int32_t id : c.order) {
        MenuRef handle = menuHandleById((int16_t)id);
        // A menu from a "Submenus" group that no item opens must have no handle. Every other menu
        // must exist and match.
        if (c.isPopupOnly(id) && !c.isNamed(id)) {
            EXPECT_EQ(handle, nullptr) << "popup-only menu " << id << " is named by no item";
            continue;
        }
        expectMenuMatches(handle, id);
        const CatalogueRecord& record = c.records.at(id);
        // A twin's title is left out here; the Korean titles on the bar are checked in the
        // greenhouse test.
        if (!c.isKoreanTwin(id)) {
            EXPECT_STREQ(menuTitleByHandle(handle), record.title.c_str()) << id;
        }
    }
    // No program was started, so the test releases the menus it built.
    destroyAllMenus();
}

// An ampersand marks the next character as the item's key: "Input & Output" showed as
// "Input _Output". A lone one stands only before a letter or digit; a shown one is "&&".
TEST(MenuTable, EveryAmpersandEitherMarksALetterOrIsDoubled) {
    // Reads the raw file instead of the parsed records, so each quoted text is covered, titles
    // included.
    std::ifstream in(std::string(QUADRIVEL_TEST_DATA) + "/menu_catalogue.txt");
    std::string line;
    int checked = 0;
    while (std::getline(in, line))
        for (size_t open = line.find('"'); open != std::string::npos; open = line.find('"', open + 1)) {
            // Quotes are taken in pairs. After a text, open moves to its closing quote and the
            // search goes on behind it; a quote without a partner ends the line.
            size_t close = line.find('"', open + 1);
            if (close == std::string::npos) break;
            std::string text = line.substr(open + 1, close - open - 1);
            for (size_t i = 0; i < text.size(); ++i) {
                if (text[i] != '&') continue;
                ++checked;
                // In "Input && Output" the pair at indexes 6 and 7 counts as one check, and
                // skipping the second keeps it from being judged as a lone mark before a space.
                if (i + 1 < text.size() && text[i + 1] == '&') {
                    ++i;
                    continue;
                }
                // The length test comes first, so an ampersand at the very end fails without
                // reading past the text.
                EXPECT_TRUE(i + 1 < text.size() && std::isalnum((unsigned char)text[i + 1])) << text;
            }
            open = close;
        }
    // Without this the test would pass on a file that could not be opened or held no ampersands.
    EXPECT_GT(checked, 0);
}

TEST(MenuTable, LookupsFindNothingForUnknownMenus) {
    REQUIRE_WINDOW_SYSTEM();
    buildMenusFromTable();
    EXPECT_EQ(menuHandleById(4711), nullptr);
    EXPECT_EQ(menuHandleById(menuGreenhouseDeformedShape), nullptr);           // named by no item
    EXPECT_EQ(menuIdByHandle(nullptr), 0);
    // A real menu that does not come from the table, to tell "unknown handle" apart from a null
    // one.
    MenuRef stranger = createPopupMenu();
    EXPECT_EQ(menuIdByHandle(stranger), 0);
    EXPECT_EQ(menuTitleByHandle(stranger), nullptr);
    MenuRecord copy;
    // For an unknown handle the copy is expected to come back with id 0.
    copyMenuRecordByHandle(&copy, stranger);
    EXPECT_EQ(copy.menuId, 0);
    copyMenuRecordByHandle(&copy, menuHandleById(menuView));
    EXPECT_EQ(copy.menuId, 404);
    EXPECT_STREQ(copy.title, "&View");
    // Positions count from 0 here and -1 means not found, so command 106 is the seventh entry of
    // the File menu.
    EXPECT_EQ(findCommandPosition(menuHandleById(menuFile), 106), 6);
    EXPECT_EQ(findCommandPosition(menuHandleById(menuFile), 104), -1);    // opens a submenu
    EXPECT_EQ(findSubmenuPosition(menuHandleById(menuFile), menuHandleById(menuImport)), 3);
    EXPECT_EQ(findSubmenuPosition(menuHandleById(menuFile), stranger), -1);
    // The stranger belongs to no table record, so it is destroyed on its own.
    destroyMenu(stranger);
    destroyAllMenus();
}

TEST_F(MenuBar, EveryEditionShowsItsMenusUnderTheirTitles) {
    struct Edition {
        const char* variant;
        int32_t assign, solve, help;
        const char* about;    // Help item 4 as the edition names it, null when kept
    } editions[] = {
        {"0", 504, 800, 920, "About Quadrivel"},
        {"1", 505, 800, 920, "About Quadrivel"},
        {"2", 504, 800, 926, nullptr},
        {"3", 504, 899, 920, "About Talmuro"},
        {"6", 504, 800, 920, "About MERIDEX"},
    };
    // The editions run one after another in one process, so each must be shut down completely
    // before the next one starts.
    for (const Edition& e : editions) {
        SCOPED_TRACE(std::string("variant ") + e.variant);
        start(e.variant);
        // The curve display submenu names the next action of each switch.
        Relabels relabels = {{{193, 2}, "Show Meshed Curves"}};
        // With a null name no relabel is added, and the fourth Help entry is held to the
        // catalogue's text.
        if (e.about) relabels[{e.help, 4}] = e.about;
        // A stress model started in the standard and the pre- and post-processing
        // editions names its pore-pressure item by the water table.
        if (std::string(e.variant) == "0" || std::string(e.variant) == "6") relabels[{504, 3}] = "Water Table";
        // The menus are labelled before the edition's own kind is set: by the fresh
        // process's structural settings, which name the item by the water table or, in the
        // geotechnical edition, by the pore pressure.
        if (std::string(e.variant) == "2") relabels[{504, 3}] = "Water Table";
        if (std::string(e.variant) == "3") relabels[{504, 3}] = "Pore Pressure";
        expectBar(standardBar(e.assign, e.solve, e.help), relabels);
        shutDownProgram();
        EXPECT_EQ(getLiveMenuCount(), 0) << "a menu outlived the program";
    }
}

TEST_F(MenuBar, GreenhouseShowsItsKoreanBarAndItsEnglishOne) {
    start("-3");
    ASSERT_EQ(greenhouseKoreanTexts, 1);
    expectBar({{"파일", 916}, {"보기", 917}, {"그래픽", 930}, {"해석", 918}, {"다이아그램", 919}, {"3D 데이터", 621},
               {"도움", 928}});
    EXPECT_EQ(getMenuById(menuGreenhouseHide),
              menuHandleById(menuGreenhouseHideKorean));   // the slots hold the Korean menus
    EXPECT_EQ(getMenuById(menuGreenhouseGroundModel), menuHandleById(menuGreenhouseGroundModelKorean));

    // The flag is changed first, since the rebuild takes its language from it. The Korean menus
    // are destroyed before the English bar is built.
    greenhouseKoreanTexts = 0;
    destroyAllMenus();
    buildGreenhouseMenuBar();
    expectBar({{"&File", 906}, {"&View", 907}, {"&Graphic", 929}, {"&Solve", 908}, {"Diagram", 909}, {"3D Data", 620},
               {"Help", 927}});
    // No analysis yet: "3D Data" stays grey; "Apply OpenGL(Diagram)" is enabled.
    MenuRef data = getMenuById(menuGreenhouse3dData);
    // Each entry must be grey, whereas in the Graphic menu index 22, the twenty-third entry, must
    // not be.
    for (int32_t i = 0; i < getMenuEntryCount(data); ++i) EXPECT_TRUE(getMenuEntryState(data, i) & menuEntryGrayed);
    EXPECT_FALSE(getMenuEntryState(getMenuById(menuGreenhouseGraphic), 22) & menuEntryGrayed);
}

// A bar built again over the one the window shows takes the place of its menus: as many
// live menus as before, the window showing the new bar, and none left at the end.
TEST_F(MenuBar, ABarBuiltOverTheFirstLetsTheFirstsMenusGo) {
    start("0");
    // Taken after the start, so it is the number of menus one complete bar needs. A rebuild that
    // kept the old ones would raise it.
    const int32_t live = getLiveMenuCount();
    auto titles = [] {
        std::vector<std::string> out;
        // Fetched anew on every call, because the window may show a different bar after the
        // rebuild.
        MenuRef bar = getWindowMenu(mainFrameWindow);
        for (int32_t i = 0; bar && i < getMenuEntryCount(bar); ++i) out.push_back(entryText(bar, i));
        return out;
    };
    const std::vector<std::string> first = titles();
    ASSERT_FALSE(first.empty());
    buildMenuBar();
    EXPECT_EQ(getLiveMenuCount(), live);
    EXPECT_EQ(titles(), first);
    shutDownProgram();
    EXPECT_EQ(getLiveMenuCount(), 0);
}

TEST_F(MenuBar, WithoutAModelOnlyFileAndHelpCanBeUsed) {
    start("0");
    MenuRef bar = getWindowMenu(mainFrameWindow);
    for (int32_t b = 0; b < getMenuEntryCount(bar); ++b) {
        MenuRef popup = getMenuEntrySubmenu(bar, b);
        int32_t id = menuIdByHandle(popup);
        bool usable = id == 401 || id == 920;
        int32_t enabled = 0;
        // Counts entries that are neither grey nor separators; a separator would otherwise pass
        // for a usable entry.
        for (int32_t i = 0; i < getMenuEntryCount(popup); ++i)
            if (!(getMenuEntryState(popup, i) & (menuEntryGrayed | menuEntrySeparator))) ++enabled;
        if (usable)
            EXPECT_GT(enabled, 0) << id;
        else
            EXPECT_EQ(enabled, 0) << id;
    }
    // The same menus are then opened up by reporting a model; the first entries of Mesh and Edit
    // stand for the rest.
    enableMenusForModel(true);
    EXPECT_FALSE(getMenuEntryState(getMenuById(menuMesh), 0) & menuEntryGrayed);
    EXPECT_FALSE(getMenuEntryState(getMenuById(menuEdit), 0) & menuEntryGrayed);
}

TEST_F(MenuBar, MenusOutsideTheBarAreStillFoundById) {
    start("0");
    MenuRef bar = getWindowMenu(mainFrameWindow);
    MenuRef diagram = getMenuById(menuTrussDiagram);
    ASSERT_NE(diagram, nullptr);
    // Not on the bar, yet found by its id above: the lookup does not depend on where a menu is
    // shown.
    EXPECT_EQ(findSubmenuPosition(bar, diagram), -1);
    EXPECT_EQ(getMenuById(0), nullptr);
    EXPECT_EQ(getMenuById(-401), nullptr);
    // This submenu is reached through getBoundSubmenu only; getMenuById gives null for it although
    // the menu exists.
    EXPECT_EQ(getMenuById(menuDuplicate), nullptr);
    EXPECT_EQ(getBoundSubmenu(menuDuplicate), menuHandleById(menuDuplicate));
}

TEST_F(MenuBar, TheMeshMenuFollowsTheModelClassAndTheEdition) {
    start("3");
    MenuRef mesh = getMenuById(menuMesh);
    // Takes positions counted from 1, as a reader counts menu lines, and subtracts one for the
    // call.
    auto greyed = [mesh](int16_t position) { return (getMenuEntryState(mesh, position - 1) & menuEntryGrayed) != 0; };
    // The model class has to be set before the call that works out the grey states. The same order
    // is kept for the line model below.
    analysisSettings.modelClass = modelVolume;
    enableMenusForModel(true);
    EXPECT_TRUE(greyed(15));     // "Prism Edges (Volume)" in the geotechnical edition
    for (int16_t p : {1, 2, 3, 14, 16, 18, 21, 22, 24, 27}) EXPECT_FALSE(greyed(p)) << p;

    analysisSettings.modelClass = modelLineElements;     // frames and trusses
    updateMeshMenuState();
    for (int16_t p : {1, 2, 3, 18, 21, 24, 25, 26, 27}) EXPECT_TRUE(greyed(p)) << p;
    // Position 14 stays usable for both classes, which shows that the line model does not simply
    // grey the whole menu.
    EXPECT_FALSE(greyed(14));
}

TEST_F(MenuBar, AnalysisMenusComeAndGoBeforeTheirPlace) {
    start("0");
    MenuRef bar = getWindowMenu(mainFrameWindow);
    // Ten entries in this edition. After the insertion there are eleven, with the diagram menu at
    // index 9, where Help stood, and Help at index 10.
    int32_t count = getMenuEntryCount(bar);
    auto idAt = [bar](int32_t i) { return menuIdByHandle(getMenuEntrySubmenu(bar, i)); };

    // A diagram menu goes in just before Help under its own title.
    insertMenuBarPopup(getMenuById(menuFrameDiagram));
    ASSERT_EQ(getMenuEntryCount(bar), count + 1);
    EXPECT_EQ(idAt(count - 1), 614);
    EXPECT_EQ(entryText(bar, count - 1), "Dia&gram");
    EXPECT_EQ(idAt(count), 920);
    // Removal goes by menu id, insertion by handle. Taking the menu off the bar must not destroy
    // it.
    removeMenuFromMenuBar(614);
    EXPECT_EQ(getMenuEntryCount(bar), count);
    EXPECT_NE(getMenuById(menuFrameDiagram), nullptr);        // the menu survives

    // The Solve menu of the edition stands once, before the post-processing menu.
    installSolveMenuForVariant();
    // The second call is deliberate: it must replace the Solve menu already there, so the count
    // stays the same.
    installSolveMenuForVariant();
    ASSERT_EQ(getMenuEntryCount(bar), count);
    EXPECT_EQ(idAt(7), 800);
    EXPECT_EQ(idAt(8), 610);
}

TEST_F(MenuBar, GeotechnicalSolveMenuFollowsAPausedSolution) {
    start("3");
    MenuRef solve = getMenuById(menuGeotechnicalSolve);
    auto greyed = [solve](int32_t position) { return (getMenuEntryState(solve, position - 1) & menuEntryGrayed) != 0; };
    enableMenusForModel(true);
    // With false, entries 1 and 5 are grey and 4 is usable; with true, 1 and 5 become usable.
    // Going from one to the other shows that the call also lifts the grey it set.
    setGeotechnicalSolveMenuState(false);
    EXPECT_TRUE(greyed(1));
    EXPECT_FALSE(greyed(4));
    EXPECT_TRUE(greyed(5));
    setGeotechnicalSolveMenuState(true);
    EXPECT_FALSE(greyed(1));
    EXPECT_FALSE(greyed(5));
}

TEST_F(MenuBar, OpeningAPopupBringsTheMenusUpToDate) {
    start("0");
    MenuRef saveAsText = menuHandleById(menuSaveAsText);
    enableMenuItemAt(saveAsText, 3);
    // The message carries the File menu as the popup being opened. The checks on the text-export
    // submenu below show that a menu other than the opened one is up to date as well.
    sendMessage(mainFrameWindow, msgInitMenuPopup, (uintptr_t)menuHandleById(menuFile), 0);
    EXPECT_EQ(lastPopupMenu, menuHandleById(menuFile));
    // This installation offers the FLAC3D export under its own name.
    EXPECT_FALSE(getMenuEntryState(saveAsText, 2) & menuEntryGrayed);
    EXPECT_EQ(entryText(saveAsText, 2), "Flac3D Data");
}

// Not a MenuBar test, so it sets, starts, shuts down and clears by itself, for two runs under the
// same brand.
TEST(MenuBarOfTheStructuralBrand, NamesItsAboutItem) {
    REQUIRE_WINDOW_SYSTEM();
    setenv("QUADRIVEL_BRAND", "3", 1);
    setenv("QUADRIVEL_VARIANT", "0", 1);
    ASSERT_EQ(startProgram(nullptr, "", showNormal), 0);
    char text[64];
    // Index 3 is the fourth Help entry, the same one the edition test relabels.
    getMenuEntryText(getMenuById(menuHelp), 3, text, sizeof text);
    EXPECT_STREQ(text, "About Trelvane");
    shutDownProgram();
    // The greenhouse of that brand shows its English menus.
    setenv("QUADRIVEL_VARIANT", "-3", 1);
    {
        // Scoped to the start alone, as the greenhouse start asks for a new project.
        ClosedStartupProjectDialog closed;
        ASSERT_EQ(startProgram(nullptr, "", showNormal), 0);
    }
    // The same variant gives the flag 1 in the greenhouse test, so the brand decides here.
    EXPECT_EQ(greenhouseKoreanTexts, 0);
    EXPECT_EQ(menuIdByHandle(getMenuEntrySubmenu(getWindowMenu(mainFrameWindow), 0)), 906);
    shutDownProgram();
    // The environment belongs to the whole process; a brand left set would change the names that
    // later tests expect.
    unsetenv("QUADRIVEL_BRAND");
    unsetenv("QUADRIVEL_VARIANT");
}

}  // namespace
