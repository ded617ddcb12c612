// The member records of the curves of a greenhouse frame.
#include "greenhouse/greenhouse_members.h"

#include <unordered_map>

namespace {

// Keeps what the generator knows about each curve in one map beside the model, so that the curves
// themselves carry none of it. Three setters fill separate parts of a record, in any order, and
// the getters answer with defaults for an unknown curve. The state is shared by the whole program.
int16_t rafterCount = 0;

struct MemberRecord {
    int16_t memberType;
    int16_t rowIndex;
    GreenhouseMemberPlace place;
    int32_t memberNumber;
};
// Keyed by curve: a house of many spans has thousands of members, each looked up per step.
std::unordered_map<const Curve*, MemberRecord> members;

// The pointer stays valid while other members are added, but not past clearGreenhouseMembers.
const MemberRecord* findMember(const Curve* curve) {
    const auto it = members.find(curve);
    return it == members.end() ? nullptr : &it->second;
}

}  // namespace

int16_t greenhouseMemberType(const Curve* curve) {
    const MemberRecord* m = findMember(curve);
    return m ? m->memberType : (int16_t)-1;
}

int16_t greenhouseRowIndex(const Curve* curve) {
    const MemberRecord* m = findMember(curve);
    return m ? m->rowIndex : (int16_t)-1;
}

void setGreenhouseMember(const Curve* curve, int16_t memberType, int16_t rowIndex) {
    // Creates the record or, if one exists, changes these two fields only, leaving place and
    // number as set before.
    const auto [it, added] = members.try_emplace(curve, MemberRecord{memberType, rowIndex, {}, -1});
    if (!added) it->second.memberType = memberType, it->second.rowIndex = rowIndex;
}

GreenhouseMemberPlace greenhouseMemberPlace(const Curve* curve) {
    const MemberRecord* m = findMember(curve);
    return m ? m->place : GreenhouseMemberPlace{};
}

void setGreenhouseMemberPlace(const Curve* curve, const GreenhouseMemberPlace& place) {
    const auto [it, added] = members.try_emplace(curve, MemberRecord{-1, -1, place, -1});
    if (!added) it->second.place = place;
}

int32_t greenhouseMemberNumber(const Curve* curve) {
    const MemberRecord* m = findMember(curve);
    return m ? m->memberNumber : -1;
}

void setGreenhouseMemberNumber(const Curve* curve, int32_t number) {
    const auto [it, added] = members.try_emplace(curve, MemberRecord{-1, -1, {}, number});
    if (!added) it->second.memberNumber = number;
}

// Keys are addresses: a record left behind could be taken for that of a new curve at the same
// address. The rafter count is not reset here.
void clearGreenhouseMembers() { members.clear(); }

int16_t greenhouseRafterCount() { return rafterCount; }
void setGreenhouseRafterCount(int16_t count) { rafterCount = count; }
