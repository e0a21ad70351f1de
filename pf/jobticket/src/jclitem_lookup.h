// pf/jobticket/src/jclitem_lookup.h - option tables of the setting items
// The setting items turn an option into a one-bit class of a table selection by small
// literal tables; these are the lookup and the class tables that several items share,
// with the on/off code table.
#pragma once

#include "qvjobticket/jclitem_codes.h"

#include <cstdint>
#include <span>
#include <string_view>

namespace Qvpf::jclitem_lookup {

/// An option and its class bit.
struct ClassBit {
  std::string_view option;
  uint16_t bit;
};

/// The bit of \p option in \p map; \p other when it is not listed.
inline uint16_t BitOf(std::span<const ClassBit> map, std::string_view option, uint16_t other) {
  for (const ClassBit& entry : map) {
    if (entry.option == option) return entry.bit;
  }
  return other;
}

/// "OutputColor": automatic, gray, or one of the dual colours.
inline constexpr ClassBit kColourBits[] = {
    {"Auto", 1},          {"Gray", 2},          {"DualColorRed", 4},     {"DualColorGreen", 4},
    {"DualColorBlue", 4}, {"DualColorCyan", 4}, {"DualColorMagenta", 4}, {"DualColorYellow", 4}};
/// "ImageQuality".
inline constexpr ClassBit kQualityBits[] = {
    {"Standard", 1}, {"HighQuality", 2}, {"HighResolution", 4}, {"HalfSpeed", 8}};
/// The on/off switches of a selection.
inline constexpr ClassBit kOnOffBits[] = {{"On", 1}, {"Off", 2}};
/// The on/off switches written as job-attribute values.
inline constexpr JclCodePair kOnOffCodes[] = {{"On", "ON"}, {"Off", "OFF"}};

}  // namespace Qvpf::jclitem_lookup
