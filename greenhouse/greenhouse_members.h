// The members of a generated greenhouse frame: each curve's member type and its row
// along the house, and the number of rafters along the house.
#pragma once

#include <cstdint>

struct Curve;

int16_t greenhouseRafterCount();
void setGreenhouseRafterCount(int16_t count);

// -1 for a curve that is no generated member.
int16_t greenhouseMemberType(const Curve* curve);
int16_t greenhouseRowIndex(const Curve* curve);
void setGreenhouseMember(const Curve* curve, int16_t memberType, int16_t rowIndex);
void clearGreenhouseMembers();

// Where a purlin was placed: span number (span + 1, 0 when not placed), side number (1 left
// side part, 2 left arch, 3 right arch, 4 right side part, 0 when not placed) and its level
// in the member list it was placed in.
struct GreenhouseMemberPlace {
    uint8_t spanNumber, sideNumber;
    int16_t indexInList;
};
GreenhouseMemberPlace greenhouseMemberPlace(const Curve* curve);
void setGreenhouseMemberPlace(const Curve* curve, const GreenhouseMemberPlace& place);
// The member's place in the construction order; -1 until numbered.
int32_t greenhouseMemberNumber(const Curve* curve);
void setGreenhouseMemberNumber(const Curve* curve, int32_t number);

// The rafter members, to which the rows apply.
constexpr bool isRafterMemberType(int16_t type) { return (type >= 0 && type <= 3) || (type >= 13 && type <= 16); }
