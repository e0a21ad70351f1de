// pf/jobticket/include/qvjobticket/jclitem_codes.h - option-to-code tables of the items
// Many items map the current option of one feature to one device code through a fixed
// table; the tables are constant data that the items and their tests read.
#pragma once

#include <span>
#include <string_view>

namespace Qvpf {

/// One row of an option table: the feature's option and the device code it writes.
struct JclCodePair {
  const char* option;
  const char* code;
};

/// The code of the first row whose option is exactly \p option; null when there is none.
inline const char* JclLookupCode(std::span<const JclCodePair> table, std::string_view option) {
  for (const JclCodePair& row : table) {
    if (option == row.option) return row.code;
  }
  return nullptr;
}

}  // namespace Qvpf
