// The member records of the curves of a greenhouse frame.
// LEAST: the frame generator that fills them is not built; they are set one by one.
#include "greenhouse/greenhouse_members.h"

#include <vector>

int16_t greenhouseRafterCount = 0;

namespace {

struct MemberRecord {
    const Curve* curve;
    int16_t memberType;
    int16_t rowIndex;
};
std::vector<MemberRecord> members;

const MemberRecord* findMember(const Curve* curve) {
    for (const MemberRecord& m : members)
        if (m.curve == curve) return &m;
    return nullptr;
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
    for (MemberRecord& m : members)
        if (m.curve == curve) {
            m.memberType = memberType, m.rowIndex = rowIndex;
            return;
        }
    members.push_back({curve, memberType, rowIndex});
}

void clearGreenhouseMembers() { members.clear(); }
