// twain/src/capability_msg.cpp - DAT_CAPABILITY: the five operations, the query of the
// allowed operations, the container builders and the value checks
// Stored values are read and written with memcpy: the records point into memory of the
// data source and of the device library, whose alignment is not ours to assume.

#include "qvtwain/capability_msg.h"

#include "qvtwain/capability_store.h"
#include "qvtwain/colour_mode.h"
#include "qvtwain/data_source.h"
#include "qvtwain/session_settings.h"
#include "qvtwain/trace.h"
#include "qvtwain/twain_names.h"
#include "win/memory.h"
#include "win/user.h"

#include <cmath>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <new>

namespace capmsg_detail {

// More items than this in one record are taken as a broken record.
constexpr TW_UINT32 kMaxItems = 0x10000;

// Reports only. The builder that calls this must still return TWCC_LOWMEMORY itself, which is what
// reaches the condition code.
void lowMemory(const char* builder) {
  TraceError("%s: Low Memory\n", builder);
  LogParameters(nullptr, nullptr, builder, "Low Memory");
}

// Writes to the trace and the log and nothing else: the condition code has to be set by the caller
// through its own cc.
void setCapFailure(const char* function, const char* text) {
  TraceError("%s: %s\n", function, text);
  LogParameters(nullptr, nullptr, function, text);
}

// The container fields need unaligned access as much as the stored values do: the 32-bit item of a
// one value or a range starts at byte 2, right after the 16-bit ItemType.
void put16(BYTE* p, TW_UINT16 v) { std::memcpy(p, &v, 2); }
void put32(BYTE* p, TW_UINT32 v) { std::memcpy(p, &v, 4); }
TW_UINT16 get16(const BYTE* p) {
  TW_UINT16 v;
  std::memcpy(&v, p, 2);
  return v;
}
TW_UINT32 get32(const BYTE* p) {
  TW_UINT32 v;
  std::memcpy(&v, p, 4);
  return v;
}
double getDouble(const BYTE* p) {
  double v;
  std::memcpy(&v, p, sizeof v);
  return v;
}
void putDouble(BYTE* p, double v) { std::memcpy(p, &v, sizeof v); }

// Packs a TW_FIX32 so that put32 lays it out in memory as the structure itself: Whole in the low
// 16 bits, Frac in the high ones. 1.5 is Whole 1 and Frac 0x8000, so the result is 0x80000001.
TW_UINT32 fix32Bits(double d) {
  TW_FIX32 f = DoubleToFix32(d);
  return static_cast<TW_UINT16>(f.Whole) | (static_cast<TW_UINT32>(f.Frac) << 16);
}

// Undoes the packing of fix32Bits. Only Whole carries a sign and the fraction is added to it, so
// 0x8000FFFF is -1 + 0.5 = -0.5.
double fix32Exact(TW_UINT32 bits) {
  auto whole = static_cast<TW_INT16>(bits & 0xFFFF);
  return whole + static_cast<TW_UINT16>(bits >> 16) / 65536.0;
}

// Relies on the TWAIN string type codes from STR32 to STR255 being consecutive.
bool isString(TW_UINT16 type) { return type >= TWTY_STR32 && type <= TWTY_STR255; }

// Steps by the stored size, which differs from the size in a container: a FIX32 is stored as an
// 8-byte double but sent as 4 bytes. Mixing up StoredTypeSize and TwainTypeSize would read the
// wrong element from index 1 on.
const BYTE* storedAt(const void* base, size_t index, TW_UINT16 type) {
  return static_cast<const BYTE*>(base) + index * StoredTypeSize(type);
}

// One stored value as the packed TWAIN item of TwainTypeSize bytes.
void writeItem(TW_UINT16 type, const BYTE* stored, BYTE* out) {
  switch (type) {
    case TWTY_FIX32: put32(out, fix32Bits(getDouble(stored))); return;
    case TWTY_FRAME: {
      // Stored top, left, right, bottom; sent Left, Top, Right, Bottom.
      const int order[4] = {1, 0, 2, 3};
      // The index i is the slot in the container and order[i] the stored double it comes from:
      // slot 0, Left, takes the double at byte 8. readOneValue applies the same swap the other way
      // round, so the two tables must stay alike.
      for (int i = 0; i < 4; ++i) put32(out + 4 * i, fix32Bits(getDouble(stored + 8 * order[i])));
      return;
    }
  }
  size_t size = TwainTypeSize(type);
  std::memcpy(out, stored, size);
  if (isString(type)) out[size - 1] = 0;  // cut to the field
}

// The 32-bit item of a one value or a range: narrower items widened, with their sign for
// INT8 and INT16.
TW_UINT32 widenedItem(TW_UINT16 type, const BYTE* stored) {
  switch (type) {
    case TWTY_INT8:
      // The cast to the signed type must come before the widening: an INT8 of 0xFF becomes
      // 0xFFFFFFFF, which still reads as -1, where a plain widening would give 255.
      return static_cast<TW_UINT32>(static_cast<TW_INT32>(static_cast<TW_INT8>(*stored)));
    case TWTY_UINT8: return *stored;
    case TWTY_INT16:
      return static_cast<TW_UINT32>(static_cast<TW_INT32>(static_cast<TW_INT16>(get16(stored))));
    case TWTY_UINT16:
    case TWTY_BOOL: return get16(stored);
    case TWTY_FIX32: return fix32Bits(getDouble(stored));
  }
  return get32(stored);
}

// Allocates a movable, zeroed container of \p bytes and hands it to \p cap.
BYTE* newContainer(TW_CAPABILITY* cap, TW_UINT16 conType, size_t bytes, HGLOBAL& handle) {
  // GHND gives zeroed memory, so bytes the builders leave unwritten are zero. On success the block
  // is returned still locked and the caller has to unlock the handle. The fields of cap are
  // touched only once both allocation and lock have worked, so a failure leaves its old container
  // in place.
  handle = GlobalAlloc(GHND, bytes);
  if (handle == nullptr) return nullptr;
  auto* p = static_cast<BYTE*>(GlobalLock(handle));
  if (p == nullptr) {
    GlobalFree(handle);
    handle = nullptr;
    return nullptr;
  }
  cap->ConType = conType;
  cap->hContainer = handle;
  return p;
}

// Position of the first value equal to \p value (all its stored bytes), or the count.
TW_UINT32 indexOf(const DsCapabilityItem* item, const void* value) {
  // The comparison covers the full stored size, so for texts the bytes behind the terminator count
  // as well. HandleSetCap therefore reads new values into a zeroed buffer.
  size_t size = StoredTypeSize(item->ItemType);
  for (TW_UINT32 i = 0; i < item->ValueCount; ++i)
    if (std::memcmp(storedAt(item->Values, i, item->ItemType), value, size) == 0) return i;
  return item->ValueCount;
}

// Whether a record can be read at all: its three pointers set, counts that fit its
// containers, a known item type.
bool recordUsable(const DsCapabilityItem* item) {
  // CapabilityMsg runs this check once before it calls a handler. The handlers and builders follow
  // the pointers and counts without looking again, so a new path to them needs the same check.
  if (item->Values == nullptr || item->Default == nullptr || item->Current == nullptr) return false;
  if (item->ItemType > TWTY_STR255) return false;
  // The upper limit also bounds the item count times item size that buildList allocates.
  auto fits = [](TW_UINT32 n, TW_UINT32 least) { return n >= least && n <= kMaxItems; };
  // A range is stored as minimum, maximum and step, so fewer than three values would make
  // IsAllowedCapValue read past the end. CAP_XFERCOUNT is checked as a range whatever its
  // container, hence the same minimum for it.
  TW_UINT32 least = item->GetContainer == TWON_RANGE || item->Cap == CAP_XFERCOUNT ? 3 : 1;
  // HandleGetCurrentCap and HandleGetDefaultCap pass Current and Default themselves as the three
  // range values, so with a range container both must hold three entries.
  TW_UINT32 stored = item->CurrentContainer == TWON_RANGE ? 3 : 1;
  return fits(item->ValueCount, least) && fits(item->DefaultCount, stored) &&
         fits(item->CurrentCount, stored);
}

// Beyond this a value has no hundredths in 64 bits.
constexpr double kLargestHundredths = 1e15;

// Value in hundredths, cut toward zero after a nudge away from it.
long long hundredths(double x) {
  // The nudge absorbs binary rounding: 0.29 * 100 comes out just below 29 and would be cut to 28,
  // while (0.29 + 0.001) * 100 is about 29.1 and gives 29. Digits past the hundredths are dropped,
  // so 1.238 gives 123.
  return static_cast<long long>((x + (x < 0 ? -0.001 : 0.001)) * 100);
}

// Checks the bounds first, then the grid, which starts at the minimum or, with ofValue, at zero.
// In hundredths, a range of 50 to 600 in steps of 1 is 5000, 60000 and 100: 75.5 gives (7550 -
// 5000) % 100 = 50 and is refused, 75 gives 0 and passes.
bool inSteps(long long value, long long minimum, long long maximum, long long step, bool ofValue) {
  if (value < minimum || value > maximum) return false;
  // Without a positive step there is no grid, and the remainder below would divide by zero for a
  // step of 0, so just the minimum itself is accepted.
  if (step <= 0) return value == minimum;
  return ((ofValue ? value : value - minimum) % step) == 0;
}

// Two texts of at most \p size bytes, equal but for the case of ASCII letters.
bool sameTextIgnoringCase(const BYTE* a, const BYTE* b, size_t size) {
  auto lower = [](BYTE c) { return c >= 'A' && c <= 'Z' ? BYTE(c - 'A' + 'a') : c; };
  for (size_t i = 0; i < size; ++i) {
    if (lower(a[i]) != lower(b[i])) return false;
    // Both bytes are equal here, so both texts end at this point. What lies behind the terminator
    // is ignored, unlike in a memcmp.
    if (a[i] == 0) return true;
  }
  return true;
}

// The capabilities whose values are kept in dots per inch and have to follow ds.Units when they
// are exchanged with the application.
bool isResolution(TW_UINT16 cap) {
  return cap == ICAP_XRESOLUTION || cap == ICAP_YRESOLUTION || cap == ICAP_XNATIVERESOLUTION ||
         cap == ICAP_YNATIVERESOLUTION;
}

// Every FIX32 item of the container at \p cap, within its block, through \p convert.
void convertFix32Items(TW_CAPABILITY* cap, TW_UINT16 units) {
  HGLOBAL h = cap->hContainer;
  SIZE_T size = GlobalSize(h);
  auto* p = static_cast<BYTE*>(GlobalLock(h));
  if (p == nullptr) return;
  auto convert = [&](size_t offset) {
    // Guards each item on its own, so a block too short for its container type has its complete
    // items converted and nothing written past its end.
    if (offset + 4 <= size)
      put32(p + offset, fix32Bits(ResolutionToUnits(fix32Exact(get32(p + offset)), units)));
  };
  if (size >= 2 && get16(p) == TWTY_FIX32) {
    switch (cap->ConType) {
      case TWON_ONEVALUE: convert(2); break;
      case TWON_RANGE:
        // The five items are minimum, maximum, step, default and current. The step is scaled with
        // the others, so that the grid still fits its bounds in the new unit.
        for (size_t i = 0; i < 5; ++i) convert(2 + 4 * i);
        break;
      case TWON_ARRAY:
      case TWON_ENUMERATION: {
        // These are the item offsets buildList produces: 6 bytes of ItemType and NumItems, plus 8
        // for the two indices of an enumeration. A change of layout there has to be repeated here.
        size_t first = cap->ConType == TWON_ARRAY ? 6 : 14;
        if (size < first) break;
        TW_UINT32 n = get32(p + 2);
        for (TW_UINT32 i = 0; i < n && first + 4 * (size_t{i} + 1) <= size; ++i)
          convert(first + 4 * i);
        break;
      }
    }
  }
  GlobalUnlock(h);
}

// After a successful MSG_SET or MSG_RESET: the settings tied to the capability, and the
// refreshes posted to the dialog parts that show it (posted, as the pages post them, so
// that no page runs inside the triplet).
void afterChange(CDataSource& ds, TW_UINT16 capId) {
  switch (capId) {
    case CAP_XFERCOUNT:
      // A new transfer count starts the counting afresh.
      ds.CurrentXferCount = 0;
      TraceInfo("   Transfer count = %d\n", ds.XferCount);
      break;
    // Orientation and rotation describe one setting in two forms. Whichever was changed recomputes
    // the other by a direct assignment, so the pair stays in step without a second pass through
    // CapabilityMsg.
    case ICAP_ORIENTATION: ds.Rotation = OrientationToRotation(ds.Orientation); break;
    case ICAP_ROTATION: ds.Orientation = RotationToOrientation(ds.Rotation); break;
    case ICAP_SUPPORTEDSIZES:
      UpdateScanFrame(ds);
      TraceInfo("   Frame size: (%02f, %02f)-(%02f, %02f) inches\n", ds.Frame.left, ds.Frame.top,
                ds.Frame.right, ds.Frame.bottom);
      break;
  }
  // Without a visible interface there is nothing to refresh. The settings above have to be updated
  // either way, so they come before this exit.
  if (!ds.ShowUI || ds.hMainDlg == nullptr) return;
  if ((capId == ICAP_BITDEPTH || capId == ICAP_PIXELTYPE) && ColourMode(ds) != 5)
    ds.SelectLevel = 0;
  unsigned parts = CapabilityRefreshParts(capId);
  // The order must match that of ds.hPages, because one index is used for both arrays.
  const unsigned pageBits[kPageCount] = {kRefreshBasicPage, kRefreshQualityPage,
                                         kRefreshOptionPage};
  for (int page = 0; page < kPageCount; ++page)
    if ((parts & pageBits[page]) && ds.hPages[page] != nullptr)
      SendMessageW(ds.hPages[page], kWmRefreshPage, 0, 0);
  if (parts & kRefreshDialog) SendMessageW(ds.hMainDlg, kWmRefreshArea, static_cast<WPARAM>(-1), 0);
}

}  // namespace capmsg_detail

using namespace capmsg_detail;

// Turns stored dots per inch into dots per the given unit: 300 becomes 300 / 2.54 = 118.11 per
// centimetre. Units without a case, inches among them, leave the value as it is.
double ResolutionToUnits(double dpi, TW_UINT16 units) {
  switch (units) {
    case TWUN_CENTIMETERS: return dpi / 2.54;
    case TWUN_MILLIMETERS: return dpi / 25.4;
    case TWUN_PIXELS: return 1.0;
  }
  return dpi;
}

// For each unit this is a plain multiplication, so CapabilityMsg calls it with 1.0 to get the
// factor it hands to HandleSetCap.
double ResolutionFromUnits(double value, TW_UINT16 units) {
  switch (units) {
    case TWUN_CENTIMETERS: return value * 2.54;
    case TWUN_MILLIMETERS: return value * 25.4;
  }
  return value;
}

// Returns a mask of the dialog parts that show the capability, or 0 if no refresh is needed.
// afterChange acts on the bits, so a capability newly shown in the dialog needs a case here.
unsigned CapabilityRefreshParts(TW_UINT16 cap) {
  switch (cap) {
    case ICAP_UNITS: return kRefreshDialog;
    case ICAP_XRESOLUTION:
    case ICAP_YRESOLUTION:
    case ICAP_XSCALING:
    case ICAP_YSCALING:
    case CAP_FEEDERENABLED:
    case ICAP_BITDEPTH:
    case ICAP_PIXELTYPE:
    case ICAP_SUPPORTEDSIZES: return kRefreshBasicPage | kRefreshDialog;
    case ICAP_THRESHOLD: return kRefreshQualityPage | kRefreshDialog;
    case ICAP_ORIENTATION:
    case ICAP_ROTATION: return kRefreshOptionPage;
  }
  return 0;
}

TW_UINT16 BuildUpOneValue(TW_CAPABILITY* cap, TW_UINT16 type, const void* value) {
  HGLOBAL h = nullptr;
  // The 2-byte type is followed by an item of at least 4 bytes, even for narrow types. With 6
  // bytes plus the item size, the 32-bit write at offset 2 fits also for a UINT8, which gets 7
  // bytes.
  BYTE* p = newContainer(cap, TWON_ONEVALUE, 6 + TwainTypeSize(type), h);
  if (p == nullptr) {
    lowMemory("BuildUpOneValue");
    return TWCC_LOWMEMORY;
  }
  put16(p, type);
  const auto* stored = static_cast<const BYTE*>(value);
  // Frames and texts do not fit into 32 bits and are written packed. Everything else goes out as a
  // widened 32-bit item.
  if (type == TWTY_FRAME || isString(type))
    writeItem(type, stored, p + 2);
  else
    put32(p + 2, widenedItem(type, stored));
  GlobalUnlock(h);
  return TWCC_SUCCESS;
}

TW_UINT16 BuildUpRangeType(TW_CAPABILITY* cap, TW_UINT16 type, const void* values,
                           const void* current, const void* def, const char* caller) {
  HGLOBAL h = nullptr;
  BYTE* p = newContainer(cap, TWON_RANGE, sizeof(TW_RANGE), h);
  if (p == nullptr) {
    lowMemory("BuildUpRangeType");
    return TWCC_LOWMEMORY;
  }
  put16(p, type);
  switch (type) {
    case TWTY_INT16:
    case TWTY_UINT16:
    case TWTY_INT32:
    case TWTY_UINT32:
    case TWTY_FIX32:
      for (int i = 0; i < 3; ++i)
        put32(p + 2 + 4 * i, widenedItem(type, storedAt(values, i, type)));
      // In TW_RANGE the default value at byte 14 comes before the current one at byte 18, the
      // reverse of this function's parameters.
      put32(p + 14, widenedItem(type, static_cast<const BYTE*>(def)));
      put32(p + 18, widenedItem(type, static_cast<const BYTE*>(current)));
      break;
    default:
      TraceError("%s: Unexpected value type for Range container\n", caller);
      LogParameters(nullptr, nullptr, caller, "Unexpected value type for Range container");
  }
  GlobalUnlock(h);
  return TWCC_SUCCESS;
}

namespace capmsg_detail {

// A list container: ItemType, NumItems, the 32-bit fields of \p extra, then the items.
TW_UINT16 buildList(TW_CAPABILITY* cap, TW_UINT16 conType, TW_UINT16 type, const void* values,
                    TW_UINT32 count, std::initializer_list<TW_UINT32> extra, const char* builder) {
  const size_t item = TwainTypeSize(type);
  // Each extra field moves the items by 4 bytes: they start at 6 in an array and at 14 in an
  // enumeration. Items are packed at their own size here, not widened, so an enumeration of three
  // UINT16 takes 14 + 3 * 2 = 20 bytes.
  const size_t first = 6 + 4 * extra.size();
  HGLOBAL h = nullptr;
  BYTE* p = newContainer(cap, conType, first + item * count, h);
  if (p == nullptr) {
    lowMemory(builder);
    return TWCC_LOWMEMORY;
  }
  put16(p, type);
  put32(p + 2, count);
  size_t at = 6;
  for (TW_UINT32 v : extra) {
    put32(p + at, v);
    at += 4;
  }
  for (TW_UINT32 i = 0; i < count; ++i)
    writeItem(type, storedAt(values, i, type), p + first + item * i);
  GlobalUnlock(h);
  return TWCC_SUCCESS;
}

}  // namespace capmsg_detail

TW_UINT16 BuildUpArrayType(TW_CAPABILITY* cap, TW_UINT16 type, const void* values,
                           TW_UINT32 count) {
  return buildList(cap, TWON_ARRAY, type, values, count, {}, "BuildUpArrayType");
}

TW_UINT16 BuildUpEnumerationType(TW_CAPABILITY* cap, TW_UINT16 type, const void* values,
                                 TW_UINT32 count, TW_UINT32 currentIndex, TW_UINT32 defaultIndex) {
  // The order of the two extra fields is fixed by TWAIN: the current index first, then the default
  // index.
  return buildList(cap, TWON_ENUMERATION, type, values, count, {currentIndex, defaultIndex},
                   "BuildUpEnumerationType");
}

// Decides by the kind of record: a list must contain the value, a range must have it on its grid,
// and a BOOL one value must match a listed entry. Whatever falls through is refused, so a one
// value capability of another type accepts no new value. The value must be in stored form and in
// the record's own unit.
bool IsAllowedCapValue(const DsCapabilityItem* item, const void* value) {
  const TW_UINT16 type = item->ItemType;
  const auto* v = static_cast<const BYTE*>(value);
  if (item->GetContainer == TWON_ENUMERATION || item->Cap == CAP_DUPLEX ||
      item->Cap == ICAP_FILTER) {
    for (TW_UINT32 i = 0; i < item->ValueCount; ++i) {
      const BYTE* entry = storedAt(item->Values, i, type);
      if (type == TWTY_STR32) {
        // Short texts match regardless of case. 34 is the size of a TW_STR32, so the stored entry
        // and the value must both have that many bytes unless they end earlier.
        if (sameTextIgnoringCase(entry, v, 34)) return true;
      } else if (std::memcmp(entry, v, StoredTypeSize(type)) == 0) {
        return true;
      }
    }
    return false;
  }
  if (item->GetContainer == TWON_RANGE || item->Cap == CAP_XFERCOUNT) {
    const BYTE* r = static_cast<const BYTE*>(item->Values);
    switch (type) {
      case TWTY_FIX32: {
        // Stored FIX32 values are doubles, so minimum, maximum and step lie 8 bytes apart. The
        // INT16 and UINT16 cases below step by 2.
        const double x[4] = {getDouble(v), getDouble(r), getDouble(r + 8), getDouble(r + 16)};
        for (double d : x)
          if (!(std::fabs(d) < kLargestHundredths)) return false;  // NaN too
        return inSteps(hundredths(x[0]), hundredths(x[1]), hundredths(x[2]), hundredths(x[3]),
                       false);
      }
      case TWTY_INT16: {
        auto s = [&](const BYTE* p) {
          return static_cast<long long>(static_cast<TW_INT16>(get16(p)));
        };
        long long minimum = s(r);
        // With a positive minimum the transfer count must itself be a multiple of the step. For
        // minimum 1 and step 2 that allows 2 and 4 but not 3, where counting from the minimum
        // would allow 3 and refuse 2.
        bool ofValue = item->Cap == CAP_XFERCOUNT && minimum > 0;
        return inSteps(s(v), minimum, s(r + 2), s(r + 4), ofValue);
      }
      case TWTY_UINT16: return inSteps(get16(v), get16(r), get16(r + 2), get16(r + 4), false);
    }
    // Range types without a case above have no step check, so their values are refused.
    return false;
  }
  if (item->GetContainer == TWON_ONEVALUE && type == TWTY_BOOL) {
    for (TW_UINT32 i = 0; i < item->ValueCount; ++i)
      if (get16(storedAt(item->Values, i, type)) == get16(v)) return true;
  }
  return false;
}

namespace capmsg_detail {

// A container of \p conType over \p count stored \p values; a one value holds \p current,
// a range the three values with \p current and \p def. Another container fails, the
// condition code left as it is.
int buildContainer(const DsCapabilityItem* item, TW_CAPABILITY* cap, TW_UINT16& cc,
                   TW_UINT16 conType, const void* values, TW_UINT32 count, const void* current,
                   const void* def, const char* caller) {
  TW_UINT16 built = TWCC_SUCCESS;
  switch (conType) {
    case TWON_ARRAY: built = BuildUpArrayType(cap, item->ItemType, values, count); break;
    case TWON_ENUMERATION:
      built = BuildUpEnumerationType(cap, item->ItemType, values, count,
                                     indexOf(item, item->Current), indexOf(item, item->Default));
      break;
    case TWON_ONEVALUE: built = BuildUpOneValue(cap, item->ItemType, current); break;
    case TWON_RANGE:
      built = BuildUpRangeType(cap, item->ItemType, values, current, def, caller);
      break;
    // Leaves cc alone, so the application sees the TWCC_CAPBADOPERATION that CapabilityMsg set
    // before calling the handler.
    default: return 1;
  }
  cc = built;
  return built == TWCC_SUCCESS ? 0 : 1;
}

}  // namespace capmsg_detail

int HandleGetCap(CDataSource&, DsCapabilityItem* item, TW_CAPABILITY* cap, TW_UINT16& cc) {
  // Offers everything the capability can take, in GetContainer. The current and default requests
  // use CurrentContainer instead, so the two replies may differ in container type.
  return buildContainer(item, cap, cc, item->GetContainer, item->Values, item->ValueCount,
                        item->Current, item->Default, "HandleGetCap");
}

int HandleGetCurrentCap(CDataSource&, DsCapabilityItem* item, TW_CAPABILITY* cap, TW_UINT16& cc) {
  // Current serves as the value list and as both the current and the default value. In a range
  // reply its three entries give minimum, maximum and step, and the first one also fills the last
  // two fields.
  return buildContainer(item, cap, cc, item->CurrentContainer, item->Current, item->CurrentCount,
                        item->Current, item->Current, "HandleGetCurrentCap");
}

int HandleGetDefaultCap(CDataSource&, DsCapabilityItem* item, TW_CAPABILITY* cap, TW_UINT16& cc) {
  return buildContainer(item, cap, cc, item->CurrentContainer, item->Default, item->DefaultCount,
                        item->Default, item->Default, "HandleGetDefaultCap");
}

namespace capmsg_detail {

// readOneValue itself returns Ok or BadHandle. NoMemory is set by HandleSetCap when it has no
// buffer to read into. Both failures end in the same condition code and differ in the text that is
// logged.
enum class ReadResult { Ok, BadHandle, NoMemory };

// The one value's item, read within \p size bytes of \p p, into \p stored.
ReadResult readOneValue(const BYTE* p, SIZE_T size, TW_UINT16 type, BYTE* stored) {
  const size_t field = TwainTypeSize(type);
  if (isString(type)) {
    // Needs a size of at least 2, which HandleSetCap has checked: the subtraction is unsigned and
    // would otherwise wrap to a huge room.
    size_t room = size - 2;
    size_t chars = field - 2;  // 32, 64, 128 or 255 characters kept
    if (type == TWTY_STR255) chars = 255;
    size_t n = 0;
    while (n < room && n < chars && p[2 + n] != 0) ++n;
    // A text that fills all its characters needs no terminator, but a shorter one must end inside
    // the block. A STR32 with room for 3 bytes and no zero among them is refused.
    if (n == room && n < chars) return ReadResult::BadHandle;  // unterminated in the block
    // Copies no terminator. The text is closed by the zeros the caller has put into the buffer.
    std::memcpy(stored, p + 2, n);
    return ReadResult::Ok;
  }
  if (size < 2 + field) return ReadResult::BadHandle;
  switch (type) {
    case TWTY_FIX32: {
      TW_FIX32 f;
      std::memcpy(&f, p + 2, 4);
      putDouble(stored, Fix32ToDouble(f));
      return ReadResult::Ok;
    }
    case TWTY_FRAME: {
      // Sent Left, Top, Right, Bottom; stored top, left, right, bottom.
      const int order[4] = {1, 0, 2, 3};
      for (int i = 0; i < 4; ++i) {
        TW_FIX32 f;
        std::memcpy(&f, p + 2 + 4 * i, 4);
        putDouble(stored + 8 * order[i], Fix32ToDouble(f));
      }
      return ReadResult::Ok;
    }
  }
  // Narrow types take just their own bytes from the start of the item. On little-endian Windows
  // these are the low bytes of a widened 32-bit item, so the value comes out unchanged.
  std::memcpy(stored, p + 2, field);
  return ReadResult::Ok;
}

// A value in another unit, turned into the stored one and onto the range's steps.
void fromUnits(const DsCapabilityItem* item, BYTE* stored, double factor) {
  double v = getDouble(stored) * factor;
  if (item->GetContainer == TWON_RANGE) {
    const BYTE* r = static_cast<const BYTE*>(item->Values);
    double minimum = getDouble(r), step = getDouble(r + 16);
    // Brings back the exact grid value that conversion and rounding have blurred: 118.11 per
    // centimetre times 2.54 is 299.9994, and with minimum 50 and step 1 it becomes 50 + 250 = 300.
    // Without this the step check could refuse a value the application had just been offered.
    if (step > 0 && std::isfinite(v)) v = minimum + std::round((v - minimum) / step) * step;
  }
  putDouble(stored, v);
}

}  // namespace capmsg_detail

int HandleSetCap(CDataSource&, DsCapabilityItem* item, TW_CAPABILITY* cap, TW_UINT16& cc,
                 double unitFactor) {
  // Preset for the failures below, which return 1 without setting a code of their own.
  cc = TWCC_BADVALUE;
  if (cap->ConType == TWON_ENUMERATION) {
    TW_UINT16 built =
        BuildUpEnumerationType(cap, item->ItemType, item->Default, 1, indexOf(item, item->Current),
                               indexOf(item, item->Default));
    cc = built;
    return built == TWCC_SUCCESS ? 0 : 1;
  }
  if (cap->ConType != TWON_ONEVALUE) {
    setCapFailure("HandleSetCap", "Invalid Item type");
    return 1;
  }
  HGLOBAL h = cap->hContainer;
  SIZE_T size = GlobalSize(h);
  auto* p = static_cast<const BYTE*>(GlobalLock(h));
  // The item type must be exactly that of the record, as no conversion between types is done. The
  // size test comes before get16 so that the type is not read from a block without room for it.
  if (p == nullptr || size < 2 || get16(p) != item->ItemType) {
    if (p != nullptr) GlobalUnlock(h);
    setCapFailure("HandleSetCap", "Invalid handle value");
    return 1;
  }
  const size_t storedSize = StoredTypeSize(item->ItemType);
  // The buffer must start zeroed: readOneValue leaves the bytes behind a text untouched, and the
  // memcmp in IsAllowedCapValue compares those too.
  std::unique_ptr<BYTE[]> stored(new (std::nothrow) BYTE[storedSize]());
  ReadResult read =
      stored ? readOneValue(p, size, item->ItemType, stored.get()) : ReadResult::NoMemory;
  GlobalUnlock(h);
  if (read == ReadResult::BadHandle) {
    setCapFailure("HandleSetCap", "Invalid handle value");
    return 1;
  }
  if (read == ReadResult::NoMemory) {
    setCapFailure("HandleSetCap", "Invalid Item error or  Not enough memory");
    return 1;
  }
  // Must come before the check, since the record's values are in dots per inch.
  if (unitFactor != 1.0 && item->ItemType == TWTY_FIX32) fromUnits(item, stored.get(), unitFactor);
  if (!IsAllowedCapValue(item, stored.get())) return 1;
  // The first write to the record on this path, so a value refused above leaves the current one as
  // it was.
  std::memcpy(item->Current, stored.get(), storedSize);
  cc = TWCC_SUCCESS;
  return 0;
}

int HandleResetCap(CDataSource& ds, DsCapabilityItem* item, TW_CAPABILITY* cap, TW_UINT16& cc) {
  const size_t storedSize = StoredTypeSize(item->ItemType);
  std::unique_ptr<BYTE[]> before(new (std::nothrow) BYTE[storedSize]);
  if (!before) {
    setCapFailure("HandleResetCap", "Invalid Item error or  Not enough memory");
    cc = TWCC_LOWMEMORY;
    return 1;
  }
  std::memcpy(before.get(), item->Current, storedSize);
  // Both pointers may name the same memory, in which case clearing Current would wipe out the
  // default before it is copied.
  if (item->Current != item->Default) {
    std::memset(item->Current, 0, storedSize);
    std::memcpy(item->Current, item->Default, storedSize);
  }
  if (HandleGetDefaultCap(ds, item, cap, cc) != 0) {
    // No reply, so no reset: the value stays what it was.
    std::memcpy(item->Current, before.get(), storedSize);
    return 1;
  }
  HGLOBAL reply = cap->hContainer;
  // Takes the reply through the normal set path, so a default sent as a one value is checked like
  // one from the application. It is still in stored units here, because CapabilityMsg converts the
  // reply after this handler has returned.
  int result = HandleSetCap(ds, item, cap, cc);
  if (cap->hContainer != reply) GlobalFree(reply);  // replaced by a new enumeration
  return result;
}

TW_UINT16 CapabilityMsg(pTW_IDENTITY, TW_UINT16 msg, TW_MEMREF data) {
  CDataSource& ds = *TheDataSource();
  auto* cap = static_cast<TW_CAPABILITY*>(data);
  if (cap == nullptr) {
    setCapFailure("CapabilityMsg", "Invalid handle value");
    ds.DSStatus.ConditionCode = TWCC_BADVALUE;
    return TWRC_FAILURE;
  }
  // The condition code is narrowed down on the way: unsupported while no record is found, bad
  // operation once there is one, and after that whatever the builder or handler reports.
  TW_UINT16 cc = TWCC_CAPUNSUPPORTED;
  TW_UINT16 rc = TWRC_FAILURE;
  const TW_UINT16 capId = cap->Cap;
  TraceInfo(" Cap = %s \n", CapabilityName(capId).c_str());
  if (DsCapabilityItem* item = FindCapability(ds, capId)) {
    cc = TWCC_CAPBADOPERATION;
    using Handler = int (*)(CDataSource&, DsCapabilityItem*, TW_CAPABILITY*, TW_UINT16&);
    Handler handler = nullptr;
    TW_UINT32 bit = 0;
    switch (msg) {
      case MSG_GET: bit = TWQC_GET, handler = &HandleGetCap; break;
      case MSG_GETCURRENT: bit = TWQC_GETCURRENT, handler = &HandleGetCurrentCap; break;
      case MSG_GETDEFAULT: bit = TWQC_GETDEFAULT, handler = &HandleGetDefaultCap; break;
      // Has no handler in the table because HandleSetCap takes the unit factor as well and is
      // called directly below.
      case MSG_SET: bit = TWQC_SET; break;
      case MSG_RESET: bit = TWQC_RESET, handler = &HandleResetCap; break;
    }
    if (msg == MSG_QUERYSUPPORT) {
      // Gives BuildUpOneValue the four bytes it reads for a UINT32. This query needs no permission
      // bit and does not touch the record's values, so it is answered even for a record that
      // recordUsable would reject.
      TW_UINT32 query = item->QuerySupport;
      cc = BuildUpOneValue(cap, TWTY_UINT32, &query);
      if (cc == TWCC_SUCCESS) rc = TWRC_SUCCESS;
    } else if (bit != 0 && (item->QuerySupport & bit) != 0) {
      // Stored resolutions are in dots per inch, so with that unit selected nothing has to be
      // converted.
      const bool resolution = isResolution(capId) && ds.Units != TWUN_INCHES;
      int result = 1;
      if (!recordUsable(item)) {
        cc = TWCC_BUMMER;
      } else if (msg == MSG_SET) {
        double factor = resolution ? ResolutionFromUnits(1.0, ds.Units) : 1.0;
        result = HandleSetCap(ds, item, cap, cc, factor);
      } else {
        result = handler(ds, item, cap, cc);
      }
      if (result == 0) {
        rc = TWRC_SUCCESS;
        // Replies to the get operations and to a reset were built in stored units and are
        // converted here. After MSG_SET the container is the application's own input and stays as
        // it was sent.
        if (resolution && msg != MSG_SET) convertFix32Items(cap, ds.Units);
        if (msg == MSG_SET || msg == MSG_RESET) afterChange(ds, capId);
      }
    }
  }
  const TW_IDENTITY& app = ds.appIdentity;
  // Applications of protocol 1.0 to 1.5 get the older general code: for an unknown capability they
  // see TWCC_BADCAP, while one of 1.6 or 2.0 sees TWCC_CAPUNSUPPORTED. Lower codes such as
  // TWCC_BADVALUE pass unchanged.
  if (app.ProtocolMajor <= 1 && app.ProtocolMinor <= 5 && cc >= TWCC_CAPUNSUPPORTED)
    cc = TWCC_BADCAP;
  // Written on success too, so that the status of an earlier failure does not linger.
  ds.DSStatus.ConditionCode = cc;
  return rc;
}
