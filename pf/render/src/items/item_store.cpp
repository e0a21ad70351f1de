// pf/render/src/items/item_store.cpp - reading and writing device items
// A read tries the override list, the manager, the built-in default and the fall-back in
// this order; items 346 and 8205 have rules of their own, and a table of applicability
// rules zeroes items that mean nothing under the current values of 270, 271 and 293.

#include "qvrender/rm_items.h"

#include "qvpf/devicemodelmgrddm.h"
#include "qvrender/oem_pdev.h"
#include "qvrender/render_pdev.h"
#include "win/error.h"

#include <cstring>
#include <iterator>

namespace Qvpf {

namespace {

const WCHAR g_itemEmptyText[1] = {0};

struct StoreInitialOverride {
  WORD id;
  WORD type;
  DWORD value;
};

constexpr StoreInitialOverride kStoreInitialOverrides[kItemOverrideCount - 1] = {
    {455, 8, 3},  {270, 8, 0}, {454, 8, 0}, {1335, 1, 0}, {346, 8, 11}, {20, 2, 600},
    {21, 2, 600}, {292, 8, 2}, {17, 2, 3},  {1307, 1, 0}, {467, 8, 0},  {291, 8, 0},
};

/// The PDEV object's manager with the DEVMODE it works on, or false.
bool StoreManager(const RenderPDev* pdev, CDeviceModelMgrDdm** manager, DEVMODEW** devmode,
                  DWORD* size) {
  if (pdev == nullptr || pdev->pdevObject == nullptr) return false;
  COemPDEVUni* object = pdev->pdevObject;
  if (!object->m_manager) return false;
  *manager = object->m_manager.get();
  *devmode = object->m_publicDevmode;
  *size = object->m_publicDevmode == nullptr
              ? 0
              : DWORD{object->m_publicDevmode->dmSize} + object->m_publicDevmode->dmDriverExtra;
  return true;
}

/// A record whose signatures are broken is read as no record at all.
const RenderPDev* StoreContext(const RenderPDev* pdev) {
  return RenderPDevIsValid(pdev) ? pdev : nullptr;
}

/// Writes the low bytes of \p v: \p width of them, never more than \p length.
void StorePut(void* value, DWORD length, DWORD width, DWORD v) {
  const DWORD n = length < width ? length : width;
  BYTE bytes[4] = {static_cast<BYTE>(v), static_cast<BYTE>(v >> 8), static_cast<BYTE>(v >> 16),
                   static_cast<BYTE>(v >> 24)};
  std::memcpy(value, bytes, n > 4 ? 4 : n);
}

DWORD StoreGet(const void* value, DWORD width) {
  BYTE bytes[4] = {};
  std::memcpy(bytes, value, width > 4 ? 4 : width);
  return DWORD{bytes[0]} | DWORD{bytes[1]} << 8 | DWORD{bytes[2]} << 16 | DWORD{bytes[3]} << 24;
}

/// A stored default of \p stored type widened to 32 bits (signed types sign-extended).
DWORD StoreBuiltinNumber(const BYTE* at, WORD stored) {
  switch (stored) {
    case kItemTypeUInt8: return at[0];
    case kItemTypeInt16:
      return static_cast<DWORD>(
          static_cast<int32_t>(static_cast<int16_t>(static_cast<uint16_t>(at[0] | at[1] << 8))));
    case kItemTypeUInt16: return static_cast<DWORD>(at[0] | at[1] << 8);
  }
  return StoreGet(at, 4);
}

/// Reads a controlling item as a number; false when it cannot be read.
bool StoreReadControl(const RenderPDev* pdev, WORD id, DWORD* out) {
  WORD type = 0;
  DWORD length = 0;
  BYTE value[8] = {};
  if (ItemRead(id, pdev, &type, &length, value) != kItemOk) return false;
  *out = StoreGet(value, length);
  return true;
}

bool StoreIn(WORD id, WORD first, WORD last) { return id >= first && id <= last; }

/// The applicability rule of \p id: 0 none, else the controlling condition number.
int StoreRuleOf(WORD id) {
  if (id == 1307) return 1;
  if (id == 454 || id == 1308 || id == 1311 || id == 1318) return 2;
  if (StoreIn(id, 392, 400) || id == 1317) return 3;
  if (StoreIn(id, 278, 281) || id == 291) return 4;
  if (StoreIn(id, 273, 277) || StoreIn(id, 282, 288) || id == 1303 || id == 1304 || id == 1832 ||
      id == 1833)
    return 5;
  return 0;
}

ULONG_PTR StoreWiden(const void* value, WORD type) {
  switch (type) {
    case kItemTypeInt16: {
      int16_t v;
      std::memcpy(&v, value, 2);
      return static_cast<ULONG_PTR>(static_cast<LONG_PTR>(v));
    }
    case kItemTypeUInt16: {
      uint16_t v;
      std::memcpy(&v, value, 2);
      return v;
    }
    case kItemTypeUInt8: return *static_cast<const BYTE*>(value);
    case kItemTypeText: {
      const WCHAR* p;
      std::memcpy(&p, value, sizeof p);
      return reinterpret_cast<ULONG_PTR>(p);
    }
    case kItemTypeInt32: {
      int32_t v;
      std::memcpy(&v, value, 4);
      return static_cast<ULONG_PTR>(static_cast<LONG_PTR>(v));
    }
  }
  return StoreGet(value, 4);
}

/// The read length ItemGetValue asks for a type code; false for codes it refuses.
bool StoreGetterLength(WORD type, DWORD* length) {
  switch (type) {
    case kItemType32:
    case kItemTypeInt32:
    case kItemTypeUInt32: *length = 4; return true;
    case kItemTypeInt16:
    case kItemTypeUInt16: *length = 2; return true;
    case kItemTypeUInt8: *length = 1; return true;
    // A text is read as a text whatever the descriptor stores: a number widened to a
    // machine word is no string pointer.
    case kItemTypeText: *length = sizeof(const WCHAR*); return true;
  }
  return false;
}

/// A read of \p length bytes as \p type; the low bytes of the value, 0 when it fails.
DWORD StoreTypedRead(const RenderPDev* pdev, WORD id, WORD type, DWORD length) {
  BYTE value[8] = {};
  if (ItemRead(id, pdev, &type, &length, value) != kItemOk) return 0;
  return StoreGet(value, length < 4 ? length : 4);
}

}  // namespace

const WCHAR* ItemEmptyText() { return g_itemEmptyText; }

int ItemFallbackValue(WORD id, WORD type, DWORD* length, void* value) {
  if (value == nullptr || length == nullptr) return kItemFailed;
  if (id == 29244 || id == 29245) {
    const DWORD n = *length != 0 ? *length : 4;
    StorePut(value, n, 4, 10000);
    *length = n > 4 ? 4 : n;
    return kItemOk;
  }
  DWORD width = 0;
  switch (type) {
    case 1:
    case 4:
    case 5:
    case 7:
    case 10: width = 4; break;
    case 2:
    case 3: width = 2; break;
    case 8: width = 1; break;
    default: return kItemFailed;
  }
  if (*length == 0) *length = width;
  StorePut(value, *length, width, id == 270 ? 1 : 0);
  return kItemOk;
}

int ItemCopyBuiltinDefault(const RenderPDev* /*pdev*/, const ItemInfo& info, WORD type,
                           DWORD* length, void* value) {
  if (value == nullptr || length == nullptr || type == 0 || info.defaultValue == nullptr)
    return kItemFailed;
  const WORD id = info.id;
  if (id == 14 || StoreIn(id, 392, 403) || ItemIsFlag(id)) return kItemFailed;
  if (id == 311) {
    // Only meaningful while the defaults of 309 and 310 (offsets 596 and 600) agree.
    const BYTE* block = info.defaultValue - info.offset;
    if (std::memcmp(block + 596, block + 600, 4) != 0) return kItemFailed;
  }
  if (info.storedType == kItemTypeText) {
    const WCHAR* text = reinterpret_cast<const WCHAR*>(info.defaultValue);
    DWORD chars = 0;
    const DWORD most = info.maxLength / 2;
    while (chars < most && text[chars] != 0) ++chars;
    if (chars == most) text = ItemEmptyText(), chars = 0;  // no terminator: never read past
    std::memcpy(value, &text, sizeof text);
    *length = chars * 2 + 2;
    return kItemOk;
  }
  if (info.storedType == kItemTypeBinary) return kItemFailed;
  if (*length == 0) *length = info.width;
  StorePut(value, *length, info.width, StoreBuiltinNumber(info.defaultValue, info.storedType));
  return kItemOk;
}

int ItemCheckApplicable(const RenderPDev* pdev, WORD id) {
  const int rule = StoreRuleOf(id);
  if (rule == 0) return 1;
  DWORD v = 0;
  if (rule == 1) {
    if (!StoreReadControl(pdev, 271, &v)) return -1;
    return (v & 0xFF) == 8 ? 1 : 0;
  }
  if (rule != 5) {
    if (!StoreReadControl(pdev, 270, &v)) return -1;
    const bool bw = v == 1;
    if (rule == 2) return bw ? 1 : 0;
    if (rule == 3 || bw) return bw ? 0 : 1;  // rule 4 goes on to item 293 when colour
  }
  if (!StoreReadControl(pdev, 293, &v)) return -1;
  return v == 2 || v == 4 ? 1 : 0;
}

int ItemApplyRules(const RenderPDev* pdev, WORD id, WORD type, DWORD* length, void* value) {
  if (ItemCheckApplicable(pdev, id) == 1) return kItemOk;
  return ItemFallbackValue(id, type, length, value);
}

ULONG_PTR ItemNotApplicableValue(WORD id, void* value) {
  DWORD width = 0;
  if (id == 1832 || id == 1833) {
    const WCHAR* none = nullptr;
    if (value != nullptr) std::memcpy(value, &none, sizeof none);
    return 0;
  }
  if (id == 273 || StoreIn(id, 392, 400) || id == 1303 || id == 1304 || id == 1307 || id == 1308 ||
      id == 1311 || id == 1317 || id == 1318)
    width = 4;
  else if (StoreIn(id, 274, 288) || id == 291)
    width = 2;
  else if (id == 454)
    width = 1;
  if (value != nullptr && width != 0) std::memset(value, 0, width);
  return 0;
}

int ItemRead(WORD id, const RenderPDev* context, WORD* type, DWORD* length, void* value) {
  const RenderPDev* pdev = StoreContext(context);
  if (type == nullptr || length == nullptr || value == nullptr) return kItemFailed;

  // 1. The override list.
  if (pdev != nullptr && id != 0) {
    for (const ItemOverride& e : pdev->itemOverrides) {
      if (e.id == 0) break;
      if (e.id != id || e.valid != 1) continue;
      if (*length >= 1 && *length <= 4) {
        std::memcpy(value, e.value, *length);
        return kItemOk;
      }
      const DWORD width = e.type == 2 || e.type == 3 ? 2 : e.type == 8 ? 1 : 4;
      std::memcpy(value, e.value, width);
      *type = e.type;
      *length = width;
      return kItemOk;
    }
  }

  // 2. The descriptor, unless the caller decides.
  ItemInfo info;
  const bool known = ItemFindDescriptor(pdev, id, &info);
  WORD t = *type;
  DWORD len = *length;
  if (t == 0 || len == 0) {
    t = known ? info.type : WORD{kItemTypeUInt16};
    len = known ? info.width : 0;
  }
  if (ItemTypeWidth(t) == 0) return kItemFailed;  // no such type code
  // A number read always has room for its type, so a success writes a whole value.
  if (t != kItemTypeText && t != kItemTypeBinary && len == 0) len = ItemTypeWidth(t);

  CDeviceModelMgrDdm* manager = nullptr;
  DEVMODEW* devmode = nullptr;
  DWORD size = 0;
  const bool hasManager = StoreManager(pdev, &manager, &devmode, &size);
  int result = kItemOk;

  if (t == kItemTypeText) {
    // 3. Text: the manager's string, else the built-in default, else the empty text.
    const WCHAR* text = nullptr;
    if (hasManager && SUCCEEDED(manager->GetItemTextPointer(devmode, size, id, &text)) &&
        text != nullptr) {
      std::memcpy(value, &text, sizeof text);
    } else {
      text = ItemEmptyText();
      std::memcpy(value, &text, sizeof text);
      // Only a text default can answer: a number would overwrite the pointer.
      result = known && info.storedType == kItemTypeText
                   ? ItemCopyBuiltinDefault(pdev, info, t, &len, value)
                   : kItemFailed;
      if (result != kItemOk) result = ItemFallbackValue(id, t, &len, value);
    }
  } else if (t == kItemTypeBinary) {
    // 4. Binary items read as zero bytes.
    std::memset(value, 0, len);
  } else {
    // 5. Numbers: the manager, else the built-in default, else the fall-back.
    int32_t answer = 0;
    if (hasManager && SUCCEEDED(manager->GetItemValue(devmode, size, id, &answer))) {
      StorePut(value, len, 4, static_cast<DWORD>(answer));
    } else {
      result = known ? ItemCopyBuiltinDefault(pdev, info, t, &len, value) : kItemFailed;
      if (result != kItemOk) result = ItemFallbackValue(id, t, &len, value);
    }
  }
  if (result != kItemOk) return result;

  // 8. Special items; 9. applicability of the others.
  if (id == 346) {
    DWORD resolution = 0;
    if (StoreReadControl(pdev, 20, &resolution) && resolution != 600) StorePut(value, len, 4, 0);
  } else if (id == 8205) {
    DWORD printType = 0;
    if (StoreReadControl(pdev, 336, &printType) && printType == 1)
      StorePut(value, len, 4, 0x01010802u);
  } else {
    result = ItemApplyRules(pdev, id, t, &len, value);
    if (result != kItemOk) return result;
  }

  // 10. The final type and length.
  *type = t;
  *length = len;
  return kItemOk;
}

ULONG_PTR ItemGetValue(const RenderPDev* pdev, WORD id, WORD type) {
  DWORD length = 0;
  if (!StoreGetterLength(type, &length)) return 0;
  BYTE value[8] = {};
  WORD t = type;
  if (ItemRead(id, pdev, &t, &length, value) != kItemOk) return 0;
  return StoreWiden(value, t);
}

ULONG_PTR ItemGetValueOrDefault(const RenderPDev* pdev, WORD id, WORD type, DWORD length) {
  BYTE value[8] = {};
  WORD t = type;
  if (ItemRead(id, pdev, &t, &length, value) != kItemOk) return kItemNoValue;
  if (id == 346 || id == 8205) return StoreWiden(value, t);
  switch (ItemCheckApplicable(StoreContext(pdev), id)) {
    case 1: return StoreWiden(value, t);
    case 0: return ItemNotApplicableValue(id, value);
  }
  return kItemNoValue;
}

DWORD ItemGetDword(const RenderPDev* pdev, WORD id) {
  return StoreTypedRead(pdev, id, kItemType32, 4);
}

SHORT ItemGetInt16(const RenderPDev* pdev, WORD id) {
  return static_cast<SHORT>(StoreTypedRead(pdev, id, kItemTypeInt16, 2));
}

WORD ItemGetUInt16(const RenderPDev* pdev, WORD id) {
  return static_cast<WORD>(StoreTypedRead(pdev, id, kItemTypeUInt16, 2));
}

DWORD ItemGetFlags6(const RenderPDev* pdev) { return StoreTypedRead(pdev, 6, kItemTypeUInt32, 4); }

int ItemWrite(WORD id, const RenderPDev* context, const DWORD* value) {
  const RenderPDev* pdev = StoreContext(context);
  ItemInfo info;
  if (!ItemFindDescriptor(pdev, id, &info)) return kItemFailed;
  if (info.type == kItemTypeText || info.type == kItemTypeBinary) return kItemOk;
  CDeviceModelMgrDdm* manager = nullptr;
  DEVMODEW* devmode = nullptr;
  DWORD size = 0;
  if (value == nullptr || !StoreManager(pdev, &manager, &devmode, &size)) return kItemFailed;
  return SUCCEEDED(manager->SetItemValue(devmode, size, id, static_cast<int32_t>(*value)))
             ? kItemOk
             : kItemFailed;
}

void ItemSnapshotLoad(RenderPDev* pdev, bool capture) {
  if (!RenderPDevIsValid(pdev)) return;
  for (size_t n = 0; n < kItemOverrideCount; ++n) {
    ItemOverride& e = pdev->itemOverrides[n];
    e = ItemOverride{};
    if (n < std::size(kStoreInitialOverrides)) {
      e.id = kStoreInitialOverrides[n].id;
      e.type = kStoreInitialOverrides[n].type;
      StorePut(e.value, 4, 4, kStoreInitialOverrides[n].value);
    }
  }
  pdev->jobFlags &= ~DWORD{kJobOverridesLoaded};
  if (!capture) return;
  for (ItemOverride& e : pdev->itemOverrides) {
    if (e.id == 0) break;
    WORD type = 0;
    DWORD length = 0;
    BYTE value[8] = {};
    if (ItemRead(e.id, pdev, &type, &length, value) != kItemOk) continue;
    std::memset(e.value, 0, sizeof e.value);
    std::memcpy(e.value, value, length < 4 ? length : 4);
    e.type = type;
    e.valid = 1;
  }
  pdev->jobFlags |= kJobOverridesLoaded;
}

}  // namespace Qvpf
