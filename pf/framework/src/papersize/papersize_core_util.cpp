// pf/framework/src/papersize/papersize_core_util.cpp - helpers of the core paper sizes
#include "papersize/papersize_core_util.h"

#include "feature/feature_util.h"
#include "qvpf/codepage.h"
#include "qvpf/devicemodel.h"

#include <cstring>

namespace Qvpf {

// Copies a four-edge area into a form record and decodes typed answers into wide text.
void SetPrintableArea(FormEntry& entry, const PrintableArea& area) {
  entry.areaLeft = area[0];
  entry.areaBottom = area[1];
  entry.areaRight = area[2];
  entry.areaTop = area[3];
}

std::u16string WideTextOf(DWORD type, const BYTE* value, DWORD size) {
  if (value == nullptr) return {};
  if (type != kAnswerWideText) return Utf8ToWide(TextOf(value, size));
  std::u16string text;
  // Testing i + 1 avoids a wrap at size 0 and ignores an odd last byte: size 5 yields at most two
  // characters.
  for (DWORD i = 0; i + 1 < size; i += sizeof(WCHAR)) {
    WCHAR c = 0;
    std::memcpy(&c, value + i, sizeof c);
    if (c == 0) break;
    text.push_back(c);
  }
  return text;
}

}  // namespace Qvpf
