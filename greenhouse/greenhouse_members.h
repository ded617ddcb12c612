// The members of a generated greenhouse frame: each curve's member type and its row
// along the house, and the number of rafters along the house.
#pragma once

#include <cstdint>

struct Curve;

extern int16_t greenhouseRafterCount;

// -1 for a curve that is no generated member.
int16_t greenhouseMemberType(const Curve* curve);
int16_t greenhouseRowIndex(const Curve* curve);
void setGreenhouseMember(const Curve* curve, int16_t memberType, int16_t rowIndex);
void clearGreenhouseMembers();

// The rafter members, to which the rows apply.
constexpr bool isRafterMemberType(int16_t type) { return (type >= 0 && type <= 3) || (type >= 13 && type <= 16); }
