// tests/platform/testlib/core/event_log.h - the test library's internal part
// Linked privately into the library: nothing of it may appear among its exports.
#pragma once

#include "win/types.h"

#include <string>

namespace qvtestlib {

/// The key below HKEY_CURRENT_USER that the library reads and writes.
inline constexpr char16_t kKey[] = u"Software\\QvTestLib";

/// Appends "<event>;" to the REG_SZ value "Events" of kKey.
void logEvent(std::u16string_view event);
/// A DWORD value of kKey, or \p fallback.
DWORD readDword(const char16_t* name, DWORD fallback);
/// Writes a REG_SZ value of kKey.
void writeText(const char16_t* name, std::u16string_view text);

}  // namespace qvtestlib
