// pf/framework/src/papersize/papersize_core_util.h - helpers of the core paper sizes
#pragma once

#include "qvpf/forms.h"
#include "win/types.h"

#include <array>
#include <string>

namespace Qvpf {

/// A printable area: left, bottom, right, top edges from the sheet's top-left corner.
using PrintableArea = std::array<LONG, 4>;

/// Stores \p area as the record's printable area.
void SetPrintableArea(FormEntry& entry, const PrintableArea& area);

/// The text of a typed answer as wide text: UTF-16 (type 6) up to its terminator, or
/// narrow UTF-8 (types 5 and 7) converted; \p size bounds both. Empty for a null value.
std::u16string WideTextOf(DWORD type, const BYTE* value, DWORD size);

}  // namespace Qvpf
