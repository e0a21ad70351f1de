// pf/framework/src/userreg/regnames.h - listing the names below a key of the current user
#pragma once

#include "win/types.h"

#include <string>
#include <vector>

namespace Qvpf {

/// Sub-key names (\p subKeys) or value names of the key \p path below HKEY_CURRENT_USER
/// into \p names, in registry order, names of up to \p maxChars characters; the listing
/// stops at the first longer one. \returns false when the key does not open.
bool ListRegNames(const std::u16string& path, bool subKeys, DWORD maxChars,
                  std::vector<std::u16string>& names);

}  // namespace Qvpf
