// The built-in table of Korean regions, the region chosen for the greenhouse site with
// the loads and place it gives, and the "Region Selection" dialog (group list and subzone
// radio buttons) that the sunshine panel's "Set Region" runs.
#include "greenhouse/region_table.h"

#include "graphics/views/light_sources.h"
#include "greenhouse/greenhouse_definition.h"
#include "greenhouse/greenhouse_setup_dialog.h"
#include "greenhouse/greenhouse_solve.h"
#include "greenhouse/sunshine_panel.h"
#include "model/geometry_section_reader.h"
#include "model/model_file_writer.h"
#include "platform/dialog_items.h"
#include "platform/dialog_templates.h"
#include "platform/drawing_primitives.h"
#include "platform/drawing_targets.h"
#include "platform/interface_language.h"
#include "platform/notices.h"
#include "session/command_codes.h"
#include "session/tool_state.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdio>

// Keeps the wind and snow loads and the place of the greenhouse site, lets the user take them from
// a built-in table or type them, and draws the wind arrow. One dialog procedure serves both the
// region selection dialog and the load page; its edits go straight into the shared globals below,
// so a cancelled selection has to put copies back. Clicking a subzone copies its row into those
// globals, and typing other loads turns the choice to direct input. The site block writes the
// choice as table indexes together with the house set-up, and reading it looks the row up again.
double windSpeed = 0, snowDepth = 0, siteLongitude = 0;
// Both are -1 for direct input. They index regionTable and the rows of its group, and also give
// the list position and the radio button, so one pair serves the table, the dialog and the stored
// block.
int16_t regionIndex = -1, subzoneIndex = -1;
// The pair last chosen in the dialog or applied from the table. It survives when typed loads set
// regionIndex to -1, which lets syncRegionSelection bring the region back once the loads match
// again.
int16_t appliedRegionIndex = -1, appliedSubzoneIndex = -1;
// The loads of the last applied row, kept apart from windSpeed and snowDepth so that typed values
// can be compared with them.
double regionWindSpeed = 0, regionSnowDepth = 0;
// Item number of the last radio button in use. handleLoadConditionCommand takes the items from
// regionFirstSubzoneItem up to this one as subzone clicks, so it must follow every change of the
// buttons shown.
int16_t lastSubzoneButton = 0;
uint8_t deadWeightOn = 0, windLoadOn = 1, snowLoadOn = 0, suddenGustOn = 0;
// In degrees: 0 points the arrow to the right of the picture and 90 points it up.
double windDirection = 0;
double gustTimes[3] = {1, 2, 1};
const char* const directInputEntry = "직접 입력";

namespace {

// Name, wind speed (m/s), snow depth (cm), latitude and longitude (degrees).
const RegionSubzone seoulGyeonggi[] = {
    {"서울", 30, 26, 37.57f, 126.97f},   {"인천", 34, 26, 37.48f, 126.62f},   {"가평", 30, 24, 37.84f, 127.5f},
    {"강화", 28, 22, 37.71f, 126.45f},   {"고양", 30, 24, 37.65f, 126.87f},   {"과천", 28, 24, 37.43f, 126.99f},
    {"광주", 26, 24, 37.43f, 127.23f},   {"광명", 30, 24, 37.48f, 126.86f},   {"구리", 28, 24, 37.59f, 127.13f},
    {"군포", 28, 24, 37.36f, 126.94f},   {"김포", 32, 24, 37.69f, 126.55f},   {"남양주", 28, 24, 37.65f, 127.2f},
    {"동두천", 30, 22, 37.9f, 127.06f},  {"부천", 32, 24, 37.5f, 126.77f},    {"성남", 28, 24, 37.4f, 127.13f},
    {"수원", 28, 24, 37.27f, 126.99f},   {"시흥", 32, 24, 37.4f, 126.81f},    {"안산", 30, 24, 37.3f, 126.84f},
    {"안성", 26, 26, 37.02f, 127.29f},   {"안양", 28, 24, 37.39f, 126.93f},   {"양주", 30, 24, 37.82f, 126.97f},
    {"양평", 26, 24, 37.49f, 127.49f},   {"여주", 24, 26, 37.25f, 127.64f},   {"연천", 28, 24, 38.1f, 127.08f},
    {"오산", 26, 24, 37.15f, 127.08f},   {"용인", 26, 24, 37.17f, 127.3f},    {"옹진", 34, 26, 37.44f, 126.64f},
    {"의왕", 28, 24, 37.35f, 126.98f},   {"의정부", 30, 24, 37.73f, 127.08f}, {"이천", 24, 28, 37.26f, 127.48f},
    {"파주", 30, 24, 37.89f, 126.77f},   {"평택", 26, 26, 37.03f, 126.98f},   {"포천", 30, 22, 37.92f, 127.22f},
    {"하남", 28, 24, 37.54f, 127.21f},   {"화성", 30, 24, 37.21f, 126.95f},
};
// A row's position is what subzoneIndex holds and what the site block stores. Inserting or
// reordering rows would make stored sites point at another place; a new row belongs at the end of
// its group.
const RegionSubzone gangwon[] = {
    {"강릉", 38, 40, 37.81f, 128.85f}, {"고성", 40, 40, 38.39f, 128.47f}, {"대관령", 40, 40, 37.68f, 128.72f},
    {"동해", 38, 40, 37.51f, 129.12f}, {"삼척", 26, 40, 37.39f, 129.23f}, {"속초", 40, 40, 38.25f, 128.56f},
    {"양구", 30, 30, 38.11f, 127.99f}, {"양양", 40, 40, 38.07f, 128.63f}, {"영월", 30, 30, 37.18f, 128.45f},
    {"원주", 26, 26, 37.33f, 127.95f}, {"인제", 28, 30, 38.06f, 128.17f}, {"정선", 34, 40, 37.43f, 128.66f},
    {"철원", 32, 22, 38.15f, 127.3f},  {"춘천", 32, 32, 37.9f, 127.74f},  {"태백", 28, 40, 37.17f, 128.99f},
    {"평창", 30, 40, 37.38f, 128.4f},  {"홍천", 22, 30, 37.68f, 127.88f}, {"화천", 32, 28, 38.11f, 127.7f},
    {"횡성", 24, 34, 37.53f, 127.96f},
};
const RegionSubzone chungbuk[] = {
    {"괴산", 26, 30, 36.81f, 127.78f}, {"단양", 30, 26, 36.98f, 128.36f}, {"보은", 24, 32, 36.49f, 127.73f},
    {"영동", 28, 30, 36.16f, 127.76f}, {"옥천", 28, 30, 36.3f, 127.59f},  {"음성", 26, 28, 36.94f, 127.68f},
    {"제천", 26, 26, 37.16f, 128.19f}, {"증평", 26, 32, 36.78f, 127.61f}, {"진천", 26, 30, 36.85f, 127.43f},
    {"청원", 28, 34, 36.59f, 127.5f},  {"청주", 28, 34, 36.64f, 127.49f}, {"충주", 26, 26, 36.97f, 127.95f},
};
const RegionSubzone daejeonChungnam[] = {
    {"대전", 32, 30, 36.37f, 127.37f}, {"세종", 28, 30, 36.57f, 127.28f}, {"계룡", 32, 32, 36.27f, 127.24f},
    {"공주", 28, 28, 36.49f, 127.1f},  {"금산", 24, 26, 36.1f, 127.48f},  {"논산", 28, 28, 36.21f, 127.14f},
    {"당진", 32, 28, 36.91f, 126.65f}, {"보령", 34, 26, 36.33f, 126.56f}, {"부여", 28, 26, 36.27f, 126.92f},
    {"서산", 34, 30, 36.78f, 126.49f}, {"서천", 36, 32, 36.06f, 126.71f}, {"아산", 28, 26, 36.81f, 126.98f},
    {"예산", 30, 26, 36.74f, 126.81f}, {"천안", 28, 26, 36.78f, 127.12f}, {"청양", 30, 26, 36.42f, 126.78f},
    {"태안", 34, 28, 36.73f, 126.3f},  {"홍성", 32, 26, 36.59f, 126.64f},
};
const RegionSubzone jeonbuk[] = {
    {"고창", 30, 40, 35.35f, 126.6f},  {"군산", 38, 34, 36.0f, 126.76f},  {"김제", 30, 40, 35.79f, 126.87f},
    {"남원", 26, 30, 35.42f, 127.4f},  {"무주", 26, 30, 36.0f, 127.67f},  {"부안", 28, 40, 35.73f, 126.72f},
    {"순창", 26, 36, 35.38f, 127.16f}, {"완주", 30, 26, 35.98f, 127.22f}, {"익산", 30, 28, 36.04f, 126.96f},
    {"임실", 26, 40, 35.61f, 127.28f}, {"장수", 26, 38, 35.66f, 127.52f}, {"전주", 30, 26, 35.84f, 127.12f},
    {"정읍", 26, 40, 35.56f, 126.87f}, {"진안", 26, 34, 35.78f, 127.42f},
};
// 장흥 lies in the south-west with its neighbours, at 126.92 east.
const RegionSubzone gwangjuJeonnam[] = {
    {"광주", 32, 36, 35.17f, 126.89f}, {"강진", 34, 22, 34.64f, 126.79f}, {"고흥", 32, 20, 34.62f, 127.28f},
    {"곡성", 26, 28, 35.28f, 127.29f}, {"광양", 34, 20, 34.98f, 127.58f}, {"구례", 26, 24, 35.2f, 127.46f},
    {"나주", 34, 34, 35.01f, 126.71f}, {"담양", 30, 40, 35.31f, 126.97f}, {"목포", 36, 32, 34.81f, 126.38f},
    {"무안", 34, 36, 34.98f, 126.47f}, {"보성", 30, 20, 34.76f, 127.21f}, {"순천", 24, 22, 35.02f, 127.37f},
    {"신안", 38, 30, 34.86f, 126.3f},  {"여수", 40, 20, 34.74f, 127.74f}, {"영광", 34, 40, 35.28f, 126.47f},
    {"영암", 32, 28, 34.82f, 126.67f}, {"완도", 40, 20, 34.4f, 126.7f},   {"장성", 32, 40, 35.32f, 126.8f},
    {"장흥", 30, 22, 34.69f, 126.92f}, {"진도", 40, 22, 34.47f, 126.32f}, {"함평", 34, 36, 35.05f, 126.54f},
    {"해남", 34, 22, 34.55f, 126.57f}, {"화순", 32, 30, 35.01f, 126.95f},
};
const RegionSubzone daeguGyeongbuk[] = {
    {"대구", 28, 20, 35.88f, 128.65f}, {"경산", 28, 20, 35.81f, 128.81f}, {"경주", 32, 20, 35.87f, 129.22f},
    {"고령", 28, 22, 35.69f, 128.28f}, {"구미", 32, 24, 36.13f, 128.32f}, {"군위", 28, 22, 36.18f, 128.59f},
    {"김천", 32, 28, 36.08f, 128.1f},  {"문경", 28, 34, 36.62f, 128.14f}, {"봉화", 24, 24, 36.94f, 128.91f},
    {"상주", 30, 30, 36.4f, 128.16f},  {"성주", 30, 24, 35.91f, 128.25f}, {"안동", 28, 22, 36.57f, 128.7f},
    {"영덕", 34, 34, 36.54f, 129.4f},  {"영양", 30, 24, 36.65f, 129.15f}, {"영주", 32, 28, 36.87f, 128.52f},
    {"영천", 30, 20, 35.98f, 128.95f}, {"예천", 30, 26, 36.66f, 128.46f}, {"울릉", 40, 40, 37.48f, 130.9f},
    {"울진", 40, 38, 36.99f, 129.41f}, {"의성", 26, 20, 36.35f, 128.69f}, {"청도", 30, 20, 35.65f, 128.73f},
    {"청송", 30, 22, 36.43f, 129.04f}, {"추풍령", 32, 32, 36.22f, 127.99f}, {"칠곡", 30, 22, 36.04f, 128.38f},
    {"포항", 34, 20, 36.03f, 129.38f},
};
// Names are not unique over the table: 고성 stands here with 38 m/s and 20 cm and in gangwon with 40
// m/s and 40 cm. A place is therefore identified by group and row together, never by its name.
const RegionSubzone busanGyeongnam[] = {
    {"부산", 36, 24, 35.2f, 129.08f},  {"울산", 32, 20, 35.56f, 129.32f}, {"고성", 38, 20, 34.98f, 128.32f},
    {"거제", 30, 20, 34.89f, 128.6f},  {"거창", 26, 30, 35.67f, 127.91f}, {"김해", 34, 20, 35.21f, 128.87f},
    {"남해", 34, 20, 34.81f, 127.93f}, {"마산", 36, 20, 35.17f, 128.57f}, {"밀양", 30, 20, 35.49f, 128.74f},
    {"사천", 34, 20, 35.03f, 128.07f}, {"산청", 28, 24, 35.41f, 127.88f}, {"양산", 34, 20, 35.32f, 129.03f},
    {"울주", 32, 20, 35.53f, 129.29f}, {"의령", 32, 20, 35.32f, 128.26f}, {"진주", 32, 20, 35.16f, 128.04f},
    {"진해", 34, 20, 35.11f, 128.75f}, {"창녕", 30, 20, 35.55f, 128.48f}, {"창원", 34, 20, 35.24f, 128.65f},
    {"통영", 38, 20, 34.84f, 128.43f}, {"하동", 32, 20, 35.07f, 127.77f}, {"함안", 34, 20, 35.29f, 128.4f},
    {"함양", 26, 30, 35.52f, 127.73f}, {"합천", 28, 22, 35.56f, 128.17f},
};
const RegionSubzone jeju[] = {
    {"고산", 40, 20, 33.29f, 126.16f}, {"서귀포", 40, 20, 33.24f, 126.56f}, {"성산", 38, 22, 33.39f, 126.88f},
    {"제주", 40, 20, 33.51f, 126.53f},
};

// Takes the row count from the array's own type, so rowCount cannot drift from the rows when a
// place is added. The returned group only points at the rows, which must outlive it; the tables
// above are static.
template <size_t N>
constexpr RegionGroup group(const char* name, const RegionSubzone (&rows)[N]) {
    // A group with more rows than radio buttons stops the build here, because the rows beyond the
    // last button could not be chosen.
    static_assert(N <= regionSubzoneSlots, "every subzone has its button");
    return {name, (int16_t)N, rows};
}

}  // namespace

// The order is the order of the list box and the meaning of a stored regionIndex, so groups must
// keep their places. Reading a site takes the loads from here again, so changing a row's numbers
// also changes the loads of sites already stored with it.
const RegionGroup regionTable[regionGroupCount] = {
    group("서울,경기도", seoulGyeonggi),     group("강원도", gangwon),
    group("충청북도", chungbuk),            group("대전,충청남도", daejeonChungnam),
    group("전라북도", jeonbuk),             group("광주,전라남도", gwangjuJeonnam),
    group("대구,경상북도", daeguGyeongbuk), group("부산,경상남도", busanGyeongnam),
    group("제주도", jeju),
};

namespace {

// These numbers are shared by the region dialog and the load page, so the same functions can fill
// either window. The subzone radios need consecutive numbers, since loops and range tests run from
// the first to lastSubzoneItem.
constexpr int16_t windLabelItem = 4, snowLabelItem = 5, windUnitItem = 8, snowUnitItem = 9,
                  latitudeLabelItem = 15, latitudeDegreeItem = 17, longitudeLabelItem = 18,
                  longitudeDegreeItem = 20, lastSubzoneItem = regionFirstSubzoneItem + regionSubzoneSlots - 1;
// The direct input entry is added behind the groups, so its list position equals the number of
// groups.
constexpr int16_t directInputPosition = regionGroupCount;
// The first time a group had more rows than buttons, once a run.
bool subzoneLimitNoticeShown = false;

constexpr DialogItemTemplate fixedItems[] = {
    {itemHeadline, itemStaticText, "Load Condition", 6, 4, 120, 10, 0},
    {windLabelItem, itemStaticText, "Wind Load(V)", 6, 20, 56, 9, 0},
    {regionWindSpeedItem, itemEdit, "", 64, 18, 36, 12, 0},
    {windUnitItem, itemStaticText, "(m/s)", 102, 20, 24, 9, 0},
    {snowLabelItem, itemStaticText, "Snow Load", 6, 36, 56, 9, 0},
    {regionSnowDepthItem, itemEdit, "", 64, 34, 36, 12, 0},
    {snowUnitItem, itemStaticText, "(cm)", 102, 36, 24, 9, 0},
    {latitudeLabelItem, itemStaticText, "Latitude", 136, 20, 40, 9, 0},
    {regionLatitudeTextItem, itemStaticText, "", 178, 20, 40, 9, 0},
    {latitudeDegreeItem, itemStaticText, "o", 218, 18, 6, 9, 0},
    {longitudeLabelItem, itemStaticText, "Longitude", 136, 36, 40, 9, 0},
    {regionLongitudeTextItem, itemStaticText, "", 178, 36, 40, 9, 0},
    {longitudeDegreeItem, itemStaticText, "o", 218, 34, 6, 9, 0},
    {regionGroupListItem, itemListBox, "", 6, 54, 70, 120, 0},
    {itemOk, itemDefaultButton, "O.K.", 190, 180, 44, 14, 0},
    {itemCancel, itemPushButton, "Cancel", 240, 180, 44, 14, 0},
};
constexpr int32_t fixedItemCount = (int32_t)(sizeof fixedItems / sizeof fixedItems[0]);

// The fixed items, then the subzone radios in five columns of seven.
struct RegionItems {
    // Sized for exactly the fixed items and one radio per slot; the template below passes the same
    // sum as its item count, so both must change together.
    DialogItemTemplate items[fixedItemCount + regionSubzoneSlots];
    // The array is cleared first because a constexpr constructor had to initialise every member
    // before C++20; the loops then fill it at compile time.
    constexpr RegionItems() : items() {
        for (int32_t i = 0; i < fixedItemCount; ++i) items[i] = fixedItems[i];
        // The radios run down each column before moving right. Slot 8 gives column 1 and row 1, so
        // it lies at x = 82 + 42 = 124 and y = 54 + 17 = 71. Only slot 0 carries the group style,
        // which makes the radios one group.
        for (int16_t k = 0; k < regionSubzoneSlots; ++k)
            items[fixedItemCount + k] = {(int16_t)(regionFirstSubzoneItem + k), itemRadioButton, "",
                                         (int16_t)(82 + (k / 7) * 42), (int16_t)(54 + (k % 7) * 17), 40, 10,
                                         k == 0 ? (uint32_t)itemStyleGroup : 0u};
    }
};
constexpr RegionItems regionItems;
const DialogTemplate regionTemplates[] = {
    {regionSelectionDialog, "Region Selection", 290, 200, regionItems.items, fixedItemCount + regionSubzoneSlots,
     nullptr},
};
// The count is given by hand and must match the number of templates in the array.
DialogTemplateTable regionTemplateTable(regionTemplates, 1);

// The load page; with the Korean texts on the same items take their Korean texts in code.
constexpr int16_t windGroupItem = 21, directionPictureItem = 13, housePictureItem = 14;
// The English page uses these items alone, while the Korean page copies them and adds the place
// and the regions. A change here therefore shows on both pages, and items placed below y = 134
// would run into the added ones.
constexpr DialogItemTemplate loadPageItems[] = {
    {itemHeadline, itemStaticText, "Load Condition", 6, 4, 120, 10, 0},
    {deadWeightItem, itemCheckBox, "Dead Weight", 10, 20, 80, 10, 0},
    {windLoadItem, itemCheckBox, "Wind Load(V)", 10, 36, 60, 10, 0},
    {regionWindSpeedItem, itemEdit, "", 72, 34, 36, 12, 0},
    {windUnitItem, itemStaticText, "(m/s)", 110, 36, 24, 9, 0},
    {windGroupItem, itemGroupBox, "", 8, 50, 178, 40, 0},
    {suddenGustItem, itemCheckBox, "Sudden Gust", 14, 58, 70, 10, 0},
    {23, itemStaticText, "T1", 14, 74, 10, 9, 0},
    {gustTimeItems[0], itemEdit, "", 25, 72, 24, 12, 0},
    {25, itemStaticText, "(sec)", 50, 74, 19, 9, 0},
    {26, itemStaticText, "T2", 72, 74, 10, 9, 0},
    {gustTimeItems[1], itemEdit, "", 83, 72, 24, 12, 0},
    {28, itemStaticText, "(sec)", 108, 74, 19, 9, 0},
    {29, itemStaticText, "T3", 129, 74, 10, 9, 0},
    {gustTimeItems[2], itemEdit, "", 140, 72, 24, 12, 0},
    {gustTimesUnitItem, itemStaticText, "(sec)", 165, 74, 19, 9, 0},
    {snowLoadItem, itemCheckBox, "Snow Load", 10, 98, 60, 10, 0},
    {regionSnowDepthItem, itemEdit, "", 72, 96, 36, 12, 0},
    {snowUnitItem, itemStaticText, "(cm)", 110, 98, 24, 9, 0},
    {windDirectionLabelItem, itemStaticText, "Wind Direction", 10, 116, 60, 9, 0},
    {windDirectionItem, itemEdit, "", 72, 114, 36, 12, 0},
    {12, itemPicture, "", 110, 114, 12, 12, 0},
    {directionPictureItem, itemPicture, "", 196, 20, 70, 70, 0},
    {housePictureItem, itemPicture, "", 196, 96, 70, 40, 0},
};
constexpr int32_t loadPageItemCount = (int32_t)(sizeof loadPageItems / sizeof loadPageItems[0]);

// The Korean page adds the place and the region table under the loads: the group list
// and the subzone radios in five columns of seven.
constexpr DialogItemTemplate placeItems[] = {
    {latitudeLabelItem, itemStaticText, "Latitude", 10, 134, 30, 9, 0},
    {regionLatitudeTextItem, itemStaticText, "", 42, 134, 30, 9, 0},
    {latitudeDegreeItem, itemStaticText, "o", 72, 132, 6, 9, 0},
    {longitudeLabelItem, itemStaticText, "Longitude", 88, 134, 40, 9, 0},
    {regionLongitudeTextItem, itemStaticText, "", 130, 134, 34, 9, 0},
    {longitudeDegreeItem, itemStaticText, "o", 164, 132, 6, 9, 0},
    {regionGroupListItem, itemListBox, "", 6, 148, 70, 120, 0},
};
constexpr int32_t placeItemCount = (int32_t)(sizeof placeItems / sizeof placeItems[0]);
// Joins the three parts in one array: load items, place items, radios. The running index n must
// end at the array's size, which is also the sum given in loadPageTemplates.
struct KoreanLoadPageItems {
    DialogItemTemplate items[loadPageItemCount + placeItemCount + regionSubzoneSlots];
    constexpr KoreanLoadPageItems() : items() {
        int32_t n = 0;
        for (const DialogItemTemplate& t : loadPageItems) items[n++] = t;
        for (const DialogItemTemplate& t : placeItems) items[n++] = t;
        // Same grid as in the region dialog but starting at y = 148 beside the list: slot 8 lies
        // at x = 124 and y = 148 + 17 = 165.
        for (int16_t k = 0; k < regionSubzoneSlots; ++k)
            items[n++] = {(int16_t)(regionFirstSubzoneItem + k), itemRadioButton, "", (int16_t)(82 + (k / 7) * 42),
                          (int16_t)(148 + (k % 7) * 17), 40, 10, k == 0 ? (uint32_t)itemStyleGroup : 0u};
    }
};
constexpr KoreanLoadPageItems koreanLoadPageItems;
const DialogTemplate loadPageTemplates[] = {
    {loadConditionPageKorean, "하중 조건", 296, 272, koreanLoadPageItems.items,
     loadPageItemCount + placeItemCount + regionSubzoneSlots, nullptr},
    {loadConditionPageEnglish, "Load Condition", 272, 144, loadPageItems, loadPageItemCount, nullptr},
};
DialogTemplateTable loadPageTemplateTable(loadPageTemplates, 2);

// Labels and units 23 to 31 and the gust times' edits.
constexpr int16_t firstGustItem = 23, lastGustItem = 31;
// Everything that is greyed with the wind switched off. The gust check box is among them but keeps
// its state, so the gust returns as it was when the wind is switched on again.
constexpr int16_t windItems[] = {regionWindSpeedItem, windDirectionLabelItem, windDirectionItem, 12, suddenGustItem};

void enableItem(WindowRef window, int16_t item, bool on) {
    if (on) enableDialogItem(window, item);
    else disableDialogItem(window, item);
}

void showItem(WindowRef window, int16_t item, bool on) {
    if (on) showDialogItem(window, item);
    else hideDialogItem(window, item);
}

// The gust's times are open only with the wind and its gust both on.
void enableGustItems(WindowRef window) {
    // Both switches count, as the gust box can stay checked while the wind is off. With windLoadOn
    // 0 and suddenGustOn 1 the times are closed.
    const bool on = windLoadOn && suddenGustOn;
    // Runs over the item numbers without a list, so an unrelated item given a number in this range
    // would be switched along with the gust.
    for (int16_t item = firstGustItem; item <= lastGustItem; ++item) enableItem(window, item, on);
    showItem(window, housePictureItem, on);
}

// Also ends by calling enableGustItems, because the gust depends on the wind; callers that change
// windLoadOn need only this one call.
void enableWindItems(WindowRef window) {
    for (int16_t item : windItems) enableItem(window, item, windLoadOn != 0);
    showItem(window, directionPictureItem, windLoadOn != 0);
    // Draws after the picture item has been shown; with the wind off it returns at once and the
    // item stays hidden.
    drawWindDirection(window);
    enableGustItems(window);
}

// Tells the two windows of the shared procedure apart: the dead weight box is on the load page and
// not in the region dialog.
bool isLoadPage(WindowRef window) { return getDialogItem(window, deadWeightItem) != nullptr; }

// Sets a number without the program taking it for typing. Changing an edit's text sends a change
// command, and loadConditionPageProc ignores commands while the flag is up. Without it, showing a
// region's wind speed could read back a half-updated pair of loads and drop the region.
void showQuietly(WindowRef window, int16_t item, const char* format, double value) {
    char text[32];
    std::snprintf(text, sizeof text, format, value);
    // The former value is put back instead of 0, so a caller that already suppressed messages
    // stays suppressed.
    uint8_t kept = messageSuppressionFlag;
    messageSuppressionFlag = 1;
    setDialogItemText(window, item, text);
    messageSuppressionFlag = kept;
}

// Six significant digits from "%g" hide the tail of the table's float values: 126.97f widened to
// double still shows as 126.97.
void showLoadsAndPlace(WindowRef window) {
    showQuietly(window, regionWindSpeedItem, "%g", windSpeed);
    showQuietly(window, regionSnowDepthItem, "%g", snowDepth);
    showQuietly(window, regionLatitudeTextItem, "%g", siteLatitude);
    showQuietly(window, regionLongitudeTextItem, "%g", siteLongitude);
}

// Headline and buttons of the region selection commands, or of the load page.
void setKoreanTexts(WindowRef window) {
    // The same texts serve several commands; the two tested here run the window only to choose a
    // region, so it gets that headline and its own button texts.
    const int16_t command = toolState[wordCurrentCommand];
    const bool choosing = command == lightSourceCommand || command == worksheetCommandCode;
    setDialogItemText(window, itemHeadline, choosing ? "지역 설정" : "하중 조건 및 위치");
    if (choosing) {
        setDialogItemText(window, itemOk, "설정");
        setDialogItemText(window, itemCancel, "취소");
    }
    setDialogItemText(window, windLabelItem, "풍속(V)");
    setDialogItemText(window, snowLabelItem, "적설량");
    setDialogItemText(window, latitudeLabelItem, "위도");
    setDialogItemText(window, longitudeLabelItem, "경도");
    if (!isLoadPage(window)) return;
    setDialogItemText(window, deadWeightItem, "자중");
    setDialogItemText(window, suddenGustItem, "순간 돌풍");
    setDialogItemText(window, windDirectionLabelItem, "풍하중 방향");
    for (int16_t unit : {(int16_t)25, (int16_t)28, gustTimesUnitItem}) setDialogItemText(window, unit, "(초)");
}

// The load page's switches, times and direction; the wind and gust items follow them.
void showLoadSwitches(WindowRef window) {
    setCheckBox(window, deadWeightItem, deadWeightOn != 0);
    setCheckBox(window, windLoadItem, windLoadOn != 0);
    setCheckBox(window, snowLoadItem, snowLoadOn != 0);
    setCheckBox(window, suddenGustItem, suddenGustOn != 0);
    // The texts go in quietly, so filling the page does not write rounded values back into
    // gustTimes.
    for (int k = 0; k < 3; ++k) showQuietly(window, gustTimeItems[k], "%g", gustTimes[k]);
    showQuietly(window, windDirectionItem, "%g", windDirection);
    // Comes after the check boxes and covers the gust items too; the snow edit depends on its own
    // switch and is set separately.
    enableWindItems(window);
    enableItem(window, regionSnowDepthItem, snowLoadOn != 0);
}

// The target is written only after a finite number was read. An edit that is empty or holds
// unfinished text leaves the last good value in force, and callers use the result to skip what
// would follow from a change.
bool readItemReal(WindowRef window, int16_t item, double* value) {
    double read = 0;
    if (!getDialogItemReal(window, item, &read) || !std::isfinite(read)) return false;
    *value = read;
    return true;
}

}  // namespace

// The one bounds check for index pairs. Direct input (-1, -1) and stored indexes beyond the table
// both give null, and callers take null as "no region".
const RegionSubzone* findRegionSubzone(int16_t group, int16_t subzone) {
    if (group < 0 || group >= regionGroupCount || subzone < 0 || subzone >= regionTable[group].rowCount) return nullptr;
    return &regionTable[group].rows[subzone];
}

const RegionSubzone* chosenRegion() { return findRegionSubzone(regionIndex, subzoneIndex); }

// Copies the row and remembers it as applied, but leaves regionIndex and subzoneIndex to the
// caller. An index pair without a row changes nothing.
void applySubzone(int16_t group, int16_t subzone) {
    const RegionSubzone* row = findRegionSubzone(group, subzone);
    if (!row) return;
    // Both copies get the same value, so syncRegionSelection finds no difference until the user
    // types another load.
    windSpeed = regionWindSpeed = row->windSpeed;
    snowDepth = regionSnowDepth = row->snowDepth;
    siteLatitude = row->latitude;
    siteLongitude = row->longitude;
    appliedRegionIndex = group;
    appliedSubzoneIndex = subzone;
}

// Fills the list and the radios, or hides them when the texts are not Korean or the window has no
// list. It reads the current choice and does not alter it, so opening the window keeps the region.
void initRegionSelection(WindowRef window) {
    if (!greenhouseKoreanTexts || !getDialogItem(window, regionGroupListItem)) {
        hideDialogItem(window, regionGroupListItem);
        for (int16_t item = regionFirstSubzoneItem; item <= lastSubzoneItem; ++item) hideDialogItem(window, item);
        // Leaves no item in the subzone range while the buttons are hidden, so no command is taken
        // for a subzone click.
        lastSubzoneButton = 0;
        return;
    }
    WindowRef list = getDialogItem(window, regionGroupListItem);
    clearControlStrings(list);
    // List positions are used directly as regionIndex, so the entries must be added in table order
    // with direct input last.
    for (const RegionGroup& g : regionTable) addControlString(list, g.name);
    addControlString(list, directInputEntry);
    setControlSelection(list, regionIndex < 0 ? directInputPosition : regionIndex);
    showSubzoneButtons(window);
}

// Puts the chosen group's names on the shared radio buttons and hides the rest. With direct input
// n is 0 and all of them are hidden. Call it after every change of regionIndex, since it also sets
// the range in which clicks count.
void showSubzoneButtons(WindowRef window) {
    int16_t n = regionIndex >= 0 && regionIndex < regionGroupCount ? regionTable[regionIndex].rowCount : 0;
    if (n > regionSubzoneSlots) {
        if (!subzoneLimitNoticeShown) showNotice("Number of subzone exceeds the limit.");
        subzoneLimitNoticeShown = true;
        n = regionSubzoneSlots;
    }
    // With n = 0 this is one below the first button, which makes the range empty; with 4 rows it
    // is the first button's number plus 3.
    lastSubzoneButton = (int16_t)(regionFirstSubzoneItem - 1 + n);
    for (int16_t k = 0; k < regionSubzoneSlots; ++k) {
        const int16_t item = (int16_t)(regionFirstSubzoneItem + k);
        if (k < n) {
            setDialogItemText(window, item, regionTable[regionIndex].rows[k].name);
            // The buttons are reused from group to group, so the mark left by the former group has
            // to be cleared.
            setCheckBox(window, item, false);
            showDialogItem(window, item);
        } else {
            hideDialogItem(window, item);
        }
    }
    if (regionIndex >= 0 && subzoneIndex >= 0 && subzoneIndex < n)
        checkRadioButton(window, regionFirstSubzoneItem, lastSubzoneButton, regionFirstSubzoneItem + subzoneIndex);
}

// Acts on a selection change only; other notifications of the list do nothing. The loads shown
// stay as they are, because a group alone names no place.
void selectRegionGroup(WindowRef window, int16_t code) {
    if (code != (int16_t)notifySelectionChange) return;
    uint8_t kept = messageSuppressionFlag;
    messageSuppressionFlag = 1;
    const int32_t chosen = getControlSelection(getDialogItem(window, regionGroupListItem));
    messageSuppressionFlag = kept;
    // A negative position means that nothing is selected, and the present choice stays.
    if (chosen < 0) return;
    if (chosen >= directInputPosition) {
        regionIndex = subzoneIndex = -1;
    } else {
        // The first subzone is marked; its values come only with a click on it.
        regionIndex = (int16_t)chosen;
        subzoneIndex = 0;
    }
    showSubzoneButtons(window);
    // For direct input this clears the applied pair as well. syncRegionSelection then returns
    // early, so typing a former region's loads does not bring that region back.
    appliedRegionIndex = regionIndex;
    appliedSubzoneIndex = subzoneIndex;
}

// Runs after each typed load and decides whether the loads still are those of the applied region.
// With 서울 applied (30 m/s), retyping the speed passes through "3", which switches to direct input,
// and then "30", which matches again and restores group and subzone.
void syncRegionSelection(WindowRef window) {
    WindowRef list = getDialogItem(window, regionGroupListItem);
    if (!greenhouseKoreanTexts || !list || appliedRegionIndex < 0) return;
    // Both loads must agree within 0.0001; one of them being off is enough to leave the region.
    // The applied pair is kept here, which is what makes the way back possible.
    if (std::fabs(windSpeed - regionWindSpeed) >= 1e-4 || std::fabs(snowDepth - regionSnowDepth) >= 1e-4) {
        regionIndex = subzoneIndex = -1;
        setControlSelection(list, directInputPosition);
    } else {
        regionIndex = appliedRegionIndex;
        subzoneIndex = appliedSubzoneIndex;
        setControlSelection(list, regionIndex);
    }
    showSubzoneButtons(window);
}

// Returns 1 for O.K., -1 for Cancel and 0 to stay open. The values are already in the globals by
// then, so O.K. has nothing left to copy.
int32_t handleLoadConditionCommand(WindowRef window, int16_t item, int16_t code) {
    // Tested before the switch because the end of this range moves with the chosen group. In the
    // first group the third button gives subzone 2, 가평: 30 m/s, 24 cm, 37.84 and 127.5 degrees.
    if (item >= regionFirstSubzoneItem && item <= lastSubzoneButton) {
        checkRadioButton(window, regionFirstSubzoneItem, lastSubzoneButton, item);
        subzoneIndex = (int16_t)(item - regionFirstSubzoneItem);
        applySubzone(regionIndex, subzoneIndex);
        showLoadsAndPlace(window);
        return 0;
    }
    switch (item) {
    case itemOk: return 1;
    case itemCancel: return -1;
    case regionWindSpeedItem:
    case regionSnowDepthItem:
        // Edits also report other events, such as losing the focus; only a change of the text is
        // read.
        if (code != (int16_t)notifyEditChange) return 0;
        if (readItemReal(window, item, item == regionWindSpeedItem ? &windSpeed : &snowDepth))
            syncRegionSelection(window);
        return 0;
    case regionGroupListItem: selectRegionGroup(window, code); return 0;
    default: break;
    }
    if (!isLoadPage(window)) return 0;
    // The check boxes turn themselves: the switch takes what the box shows.
    switch (item) {
    case deadWeightItem: deadWeightOn = isCheckBoxChecked(window, item); break;
    case windLoadItem:
        windLoadOn = isCheckBoxChecked(window, item);
        enableWindItems(window);
        break;
    case snowLoadItem:
        snowLoadOn = isCheckBoxChecked(window, item);
        enableItem(window, regionSnowDepthItem, snowLoadOn != 0);
        break;
    case suddenGustItem:
        suddenGustOn = isCheckBoxChecked(window, item);
        enableGustItems(window);
        break;
    case windDirectionItem:
        // The arrow is redrawn with each readable change, so it turns while the user types.
        if (code == (int16_t)notifyEditChange && readItemReal(window, item, &windDirection)) drawWindDirection(window);
        break;
    default:
        for (int k = 0; k < 3; ++k)
            if (item == gustTimeItems[k] && code == (int16_t)notifyEditChange) readItemReal(window, item, &gustTimes[k]);
        break;
    }
    return 0;
}

// Command words carry the item number in the low half and the notification code in the high half.
intptr_t loadConditionPageProc(WindowRef window, uint32_t message, uintptr_t word, intptr_t) {
    switch (message) {
    case msgInitDialog:
        // The load page's switches are filled only when the window has them, and the region list
        // comes last, after the loads and the place are shown.
        if (greenhouseKoreanTexts) setKoreanTexts(window);
        showLoadsAndPlace(window);
        if (isLoadPage(window)) showLoadSwitches(window);
        initRegionSelection(window);
        return 1;
    case msgCommand: {
        if (messageSuppressionFlag) return 1;
        const int32_t result = handleLoadConditionCommand(window, (int16_t)(word & 0xffff), (int16_t)(word >> 16));
        if (result != 0) endDialog(window, result);
        return 1;
    }
    default: return 0;
    }
}

// Runs the region dialog on the live globals and returns true when O.K. left another group or
// subzone than before. Every result other than 1 counts as cancelled and restores all ten saved
// values.
bool chooseRegion(WindowRef owner) {
    const int16_t keptRegion = regionIndex, keptSubzone = subzoneIndex;
    const int16_t keptApplied[2] = {appliedRegionIndex, appliedSubzoneIndex};
    const double keptValues[6] = {windSpeed, snowDepth, siteLatitude, siteLongitude, regionWindSpeed, regionSnowDepth};
    const uint8_t keptKorean = greenhouseKoreanTexts;
    // The region list is filled only with Korean texts on, so the switch is forced for the time of
    // the modal dialog and put back before the result is looked at.
    greenhouseKoreanTexts = 1;
    const intptr_t result = runModalDialog(regionSelectionDialog, owner, loadConditionPageProc);
    greenhouseKoreanTexts = keptKorean;
    if (result == 1) return regionIndex != keptRegion || subzoneIndex != keptSubzone;
    // Cancel: the subzones clicked leave no loads or place behind either.
    regionIndex = keptRegion, subzoneIndex = keptSubzone;
    appliedRegionIndex = keptApplied[0], appliedSubzoneIndex = keptApplied[1];
    windSpeed = keptValues[0], snowDepth = keptValues[1], siteLatitude = keptValues[2];
    siteLongitude = keptValues[3], regionWindSpeed = keptValues[4], regionSnowDepth = keptValues[5];
    return false;
}

void resetRegionChoice() {
    regionIndex = subzoneIndex = appliedRegionIndex = appliedSubzoneIndex = -1;
    windSpeed = snowDepth = siteLongitude = regionWindSpeed = regionSnowDepth = 0;
}

void resetGreenhouseLoadSwitches() {
    deadWeightOn = snowLoadOn = suddenGustOn = 0;
    windLoadOn = 1;
    windDirection = 0;
    gustTimes[0] = 1, gustTimes[1] = 2, gustTimes[2] = 1;
    windGustDynamicOn = 0;
}

// State of a new site: no region, no loads, latitude 37 and wind as the only load switched on.
// Reading a site starts from here too, so a value the block lacks does not stay from the model
// before.
void resetGreenhouseSite() {
    resetRegionChoice();
    resetGreenhouseLoadSwitches();
    siteLatitude = 37.0;
    latitudeFromRegion = true;
}

namespace {
// Region, subzone, follows; then the house set-up and the definition's counts.
constexpr int16_t siteWordCount = 12, siteRealCount = 13;
// Bounds both arrays of SiteBlock, and readSiteBlock refuses larger counts before it reads into
// them.
constexpr int16_t siteCountLimit = 100;
// Where the house starts: behind the three words region, subzone and follows, and behind the four
// reals latitude, longitude, wind and snow.
constexpr int16_t houseFirstWord = 3, houseFirstReal = 4;

struct SiteBlock {
    int16_t wordCount = 0, realCount = 0;
    int16_t words[siteCountLimit] = {};
    double reals[siteCountLimit] = {};
};

// Counts first, so that a block of a later writer with more values still reads.
bool readSiteBlock(SiteBlock& b) {
    if (!readShorts(&b.wordCount, 1) || b.wordCount < 0 || b.wordCount > siteCountLimit) return false;
    if (!readShorts(b.words, b.wordCount)) return false;
    if (!readShorts(&b.realCount, 1) || b.realCount < 0 || b.realCount > siteCountLimit) return false;
    return readReals(b.reals, b.realCount);
}

bool inRange(int16_t v, int16_t low, int16_t high) { return v >= low && v <= high; }

// The house of the block; false, with nothing changed, when the block has none or it is unsound.
bool applyHouseOfBlock(const SiteBlock& b) {
    if (b.wordCount < siteWordCount || b.realCount < siteRealCount) return false;
    const int16_t* w = b.words + houseFirstWord;
    const double* r = b.reals + houseFirstReal;
    // The words are, in order, the house variant, span count, double roof, multi-span type, two
    // units and three member counts. Everything is checked before the first assignment, so a bad
    // value cannot leave a house half taken over.
    if (!inRange(w[0], -1, 5) || !inRange(w[1], 1, 40) || !inRange(w[2], 0, 1) || !inRange(w[3], 1, 2) ||
        !inRange(w[4], 0, 2) || !inRange(w[5], 0, 2) || w[6] < 0 || w[7] < 0 || w[8] < 0)
        return false;
    for (int k = 0; k < siteRealCount - houseFirstReal; ++k)
        if (!std::isfinite(r[k]) || r[k] < 0) return false;
    houseSetup = {w[0], w[1], (uint8_t)w[2], w[3], w[4], w[5]};
    GreenhouseDefinition& d = greenhouseDefinition;
    d.rafterCount = w[6], d.sidePurlinsPerSide = w[7], d.archPurlinsPerSide = w[8];
    // Each measure goes into the working field and its input twin, so that both agree after
    // reading.
    d.baseWidth = d.inputBaseWidth = r[0];
    d.crestHeight = d.inputCrestHeight = r[1];
    d.sideHeight = d.inputSideHeight = r[2];
    d.crestWidth = d.inputCrestWidth = r[3];
    d.rafterInterval = d.inputRafterInterval = r[4];
    // Comes after the rafter count and the interval have been set in d.
    fillRafterIntervals(d);
    // The block holds a single value for the first two dimensions, the writer's dimensions[0];
    // reading gives it to both.
    d.rafterSection.dimensions[0] = d.rafterSection.dimensions[1] = r[5];
    d.rafterSection.dimensions[2] = r[6];
    d.purlinSection.dimensions[0] = d.purlinSection.dimensions[1] = r[7];
    d.purlinSection.dimensions[2] = r[8];
    return true;
}
}  // namespace

// The order here is the file format: readers find values by position, so new ones may only be
// added at the end, with the counts raised. The load switches, gust times and wind direction are
// not in this block.
bool writeGreenhouseSiteSection() {
    const GreenhouseHouseSetup& h = houseSetup;
    const GreenhouseDefinition& d = greenhouseDefinition;
    const int16_t words[] = {siteWordCount, regionIndex, subzoneIndex, (int16_t)(latitudeFromRegion ? 1 : 0),
                             h.houseVariant, h.spanCount, (int16_t)h.isDoubleRoof, h.multiSpanHouseType,
                             h.lengthUnit, h.sectionUnit, d.rafterCount, d.sidePurlinsPerSide,
                             d.archPurlinsPerSide, siteRealCount};
    const double reals[siteRealCount] = {siteLatitude, siteLongitude, windSpeed, snowDepth,
                                         d.baseWidth, d.crestHeight, d.sideHeight, d.crestWidth, d.rafterInterval,
                                         d.rafterSection.dimensions[0], d.rafterSection.dimensions[2],
                                         d.purlinSection.dimensions[0], d.purlinSection.dimensions[2]};
    // The count of the reals follows the words directly, so one call writes 1 + 12 + 1 = 14
    // shorts; then come the 13 reals.
    return writeShorts(words, siteWordCount + 2) && writeDoubles(reals, siteRealCount);
}

// Takes only the house from the same block and leaves region, loads and place untouched. False
// means that the block could not be read or holds no sound house.
bool readGreenhouseHouseSection() {
    SiteBlock b;
    return readSiteBlock(b) && applyHouseOfBlock(b);
}

// A block that cannot be read leaves the defaults set by the reset. Otherwise each value is taken
// as far as the count reaches, and the result is true even when the block brings no house.
bool readGreenhouseSiteSection() {
    resetGreenhouseSite();
    SiteBlock b;
    if (!readSiteBlock(b)) return false;
    const int16_t count = b.realCount;
    const int16_t* words = b.words;
    const double* reals = b.reals;
    const int16_t region = words[0], subzone = words[1];
    const bool follows = words[2] != 0;
    const double latitude = reals[0], longitude = reals[1];
    if (count >= 1 && std::isfinite(latitude)) siteLatitude = std::clamp(latitude, -90.0, 90.0);
    if (count >= 2 && std::isfinite(longitude)) siteLongitude = longitude;
    // Wind and snow are taken as a pair: if one is missing or not finite, both keep the reset's 0.
    if (count >= 4 && std::isfinite(reals[2]) && std::isfinite(reals[3])) windSpeed = reals[2], snowDepth = reals[3];
    latitudeFromRegion = follows;
    // The table's row gives the region its loads and place; the latitude stays the one
    // stored, which the user may have set apart from the region.
    if (findRegionSubzone(region, subzone)) {
        const double kept = siteLatitude;
        regionIndex = region, subzoneIndex = subzone;
        applySubzone(region, subzone);
        // A stored latitude of 40 with region 서울 stays 40 when follows is 0; otherwise the row's
        // 37.57 holds.
        if (!follows) siteLatitude = kept;
    }
    // Files of the site alone keep the house as it is.
    applyHouseOfBlock(b);
    return true;
}

// Turns a fixed arrow, 70 pixels long and centred on (cx, cy), counterclockwise as seen on the
// screen. Pixel y grows downwards, hence the minus before x * s: at 0 degrees the tip is at (cx +
// 35, cy), at 90 at (cx, cy - 35). The size does not follow the picture.
void windArrowPoints(double directionDegrees, int32_t cx, int32_t cy, PixelPoint out[7]) {
    static const int16_t arrow[7][2] = {{-35, -5}, {20, -5}, {20, -10}, {35, 0}, {20, 10}, {20, 5}, {-35, 5}};
    const double t = directionDegrees * M_PI / 180, c = std::cos(t), s = std::sin(t);
    for (int k = 0; k < 7; ++k) {
        const double x = arrow[k][0], y = arrow[k][1];
        out[k] = PixelPoint{(int32_t)std::lround(cx + x * c + y * s), (int32_t)std::lround(cy - x * s + y * c)};
    }
}

// Paints into an offscreen image and hands its bitmap to the picture item. It can be called at any
// time: with the wind off, without a page or on a window lacking the item it does nothing.
void drawWindDirection(WindowRef page) {
    if (!windLoadOn || !page || !getDialogItem(page, directionPictureItem)) return;
    PixelRect r{};
    getDialogItemClientRect(page, directionPictureItem, &r);
    const int32_t w = r.right - r.left, h = r.bottom - r.top;
    // A picture this small leaves no room for the ring, which is drawn 2 pixels inside the edges.
    if (w < 8 || h < 8) return;
    OffscreenImage picture{};
    if (!createOffscreenImage(&picture, page, 0, 0, w - 1, h - 1)) return;
    DcRef previous;
    // The drawing functions work on a current DC shared by the program, so the one in use is
    // remembered and set again after painting.
    getCurrentDrawingDc(&previous);
    const PixelRect area{0, 0, w, h};
    beginOffscreenDrawing(&picture, nullptr, &area, true);
    // A ring for the plan of the site, the arrow blowing across it.
    PenRef grey = createSolidPen(1, rgbColor(160, 160, 160));
    PenRef salmon = createSolidPen(1, rgbColor(250, 128, 114));
    BrushRef red = createSolidBrush(rgbColor(255, 0, 0));
    PenRef keptPen = selectPen(grey);
    frameEllipse(2, 2, w - 2, h - 2);
    PixelPoint points[7];
    windArrowPoints(windDirection, w / 2, h / 2, points);
    BrushRef keptBrush = currentFillBrush;
    PenRef keptEdge = currentEdgePen;
    currentFillBrush = red, currentEdgePen = salmon;
    // On the white picture the fill is copied: merged it would leave the white.
    setCopyPenMode();
    fillPolygon(points, 7);
    selectPen(salmon);
    drawClosedPolyline(points, 7);
    // The shared brush and pens go back before the new ones are deleted. Otherwise the globals
    // would name deleted objects, and GDI does not delete a pen still selected in a DC.
    currentFillBrush = keptBrush, currentEdgePen = keptEdge;
    // Done while the offscreen DC is still current, so the pen returns to the DC it was taken
    // from.
    selectPen(keptPen);
    setCurrentDrawingDc(previous);
    setStaticItemBitmap(page, directionPictureItem, (GdiRef)getOffscreenBitmap(&picture));
    discardOffscreenImage(&picture);
    releaseImageBitmap(&picture);
    deleteGdiObject(grey);
    deleteGdiObject(salmon);
    deleteGdiObject(red);
}
