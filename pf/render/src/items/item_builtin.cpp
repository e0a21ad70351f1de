// pf/render/src/items/item_builtin.cpp - descriptor look-up and the "*RM" description keys
// The built-in tables hold the schema of every item and the defaults of two device models;
// which model answers is chosen per look-up from the render context's colour device code.

#include "qvrender/rm_items.h"

#include "item_tables.h"
#include "qvrender/render_pdev.h"
#include "qvrender/rm_access.h"

#include "win/memory.h"
#include "win/system.h"
#include "win/text.h"

#include <cstring>

namespace Qvpf {

namespace {

// Resolves an item id to its type, width, length limit and built-in default, and separately turns
// text keys of the printer description into codes or file names. ItemFindDescriptor walks the
// range table, then the descriptor list of the matching range, and BuiltinBlock picks the block of
// defaults by kind and colour device code. The RmGet functions share BuiltinReadKey; they return 0
// on success and 1 on failure, and a failure leaves the output unchanged.
constexpr BYTE kColorClassBW = 1;

struct BuiltinKeyValue {
  const char* text;
  BYTE code;
};

constexpr BuiltinKeyValue kBuiltinColorClasses[] = {{"BW", 1}, {"COLOR", 2}, {"COLORONLY", 18}};
constexpr BuiltinKeyValue kBuiltinDeviceModes[] = {
    {"PRINTER", 0}, {"DIRECTFAX", 1}, {"PRINTER_MN", 2}, {"MF_MN", 3}};

const BYTE* BuiltinBlock(const RenderPDev* pdev, WORD kind) {
  // Code 1 alone selects the black-and-white blocks; a null record and the codes 2 and 18 get the
  // colour defaults.
  const bool bw = pdev != nullptr && pdev->colorDeviceCode == kColorClassBW;
  switch (kind) {
    case 0: return bw ? kItemBlockB : kItemBlockA;
    case 1: return kItemBlockC;
    case 2: return bw ? kItemBlockE : kItemBlockD;
  }
  return nullptr;
}

/// The description key \p key as text (256 bytes), exactly as written.
bool BuiltinReadKey(const RenderPDev* pdev, const char* key, char (&text)[256]) {
  if (pdev == nullptr || pdev->pdevObject == nullptr) return false;
  return PdevGetKeywordValue(pdev->pdevObject, key, sizeof text, text) == 1;
}

template <size_t N>
int BuiltinMatchKey(const RenderPDev* pdev, const char* key, const BuiltinKeyValue (&values)[N],
                    BYTE* out) {
  char text[256] = {};
  if (out == nullptr || !BuiltinReadKey(pdev, key, text)) return 1;
  for (const BuiltinKeyValue& v : values) {
    // The match is exact and case-sensitive, so "Color" finds nothing and the caller gets 1.
    if (std::strcmp(text, v.text) == 0) {
      *out = v.code;
      return 0;
    }
  }
  return 1;
}

}  // namespace

// Width 0 marks an unknown type code, which ItemFindDescriptor and ItemRead refuse. Text counts as
// 8 because a read hands back a pointer, not the characters.
DWORD ItemTypeWidth(WORD type) {
  switch (type) {
    case kItemType32:
    case kItemTypeInt32:
    case kItemTypeUInt32:
    case kItemTypeLong: return 4;
    case kItemTypeInt16:
    case kItemTypeUInt16: return 2;
    case kItemTypeText:
    case kItemTypeBinary: return 8;
    case kItemTypeUInt8: return 1;
  }
  return 0;
}

// ItemCopyBuiltinDefault refuses ids in these ranges, so a read the manager cannot answer goes on
// to the fall-back value.
bool ItemIsFlag(WORD id) {
  return (id >= 1281 && id <= 1376) || (id >= 2305 && id <= 2560) || (id >= 4097 && id <= 4160) ||
         (id >= 4609 && id <= 4640);
}

bool ItemFindDescriptor(const RenderPDev* pdev, WORD id, ItemInfo* info) {
  if (id == 0) return false;
  for (const ItemRange* row = kItemRanges; row->descriptors != nullptr; ++row) {
    if (id < row->first || id > row->last) continue;
    for (const ItemDescriptor* d = row->descriptors; d->id != 0; ++d) {
      if (d->id != id) continue;
      // The reported type sets the width callers see, while storedType still tells how the bytes
      // of the default are decoded.
      const WORD type = d->reportedType != 0 ? d->reportedType : d->storedType;
      if (ItemTypeWidth(type) == 0) return false;
      // With a null info the call only tests whether the id is known and has a usable type.
      if (info != nullptr) {
        info->id = id;
        info->storedType = d->storedType;
        info->type = type;
        info->width = ItemTypeWidth(type);
        info->maxLength = d->maxLength;
        info->kind = row->kind;
        info->offset = d->offset;
        info->defaultValue = BuiltinBlock(pdev, row->kind) + d->offset;
      }
      return true;
    }
    return false;  // only the first row that holds the id is searched
  }
  return false;
}

int RmGetColorDeviceCode(const RenderPDev* pdev, BYTE* out) {
  return BuiltinMatchKey(pdev, "*RMColorDevice:", kBuiltinColorClasses, out);
}

int RmGetDeviceMode(const RenderPDev* pdev, BYTE* out) {
  return BuiltinMatchKey(pdev, "*RMDeviceMode:", kBuiltinDeviceModes, out);
}

int RmGetLibraryFileName(const RenderPDev* pdev, int kind, LPWSTR* out) {
  const char* key = kind == kRmLibraryKelm     ? "*RMKelmDLL:"
                    : kind == kRmLibraryKelmIF ? "*RMKelmIFDLL:"
                    : kind == kRmLibraryMMR    ? "*RMMMRDLL:"
                                               : nullptr;
  char text[256] = {};
  if (out == nullptr || key == nullptr || !BuiltinReadKey(pdev, key, text)) return 1;
  // Length -1 makes the count include the terminator: "ab" gives 3, so 6 bytes are allocated. On
  // success the caller owns the block and releases it with GlobalFree.
  const int chars = MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
  if (chars <= 0) return 1;
  auto* wide = static_cast<LPWSTR>(GlobalAlloc(GPTR, static_cast<SIZE_T>(chars) * sizeof(WCHAR)));
  if (wide == nullptr) return 1;
  if (MultiByteToWideChar(CP_ACP, 0, text, -1, wide, chars) != chars) {
    GlobalFree(wide);
    return 1;
  }
  *out = wide;
  return 0;
}

bool RmIsWindowsXPOrLater() {
  OSVERSIONINFOW v{};
  v.dwOSVersionInfoSize = sizeof v;
  if (!GetVersionExW(&v)) return false;
  // 5.0 fails, 5.1 passes, and 6.0 passes on the major number alone.
  return v.dwMajorVersion > 5 || (v.dwMajorVersion == 5 && v.dwMinorVersion >= 1);
}

}  // namespace Qvpf
