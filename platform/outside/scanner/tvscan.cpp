// platform/outside/scanner/tvscan.cpp - stand-in of the scanner's device library
// Opens and closes the scripted scanner (host/twain.h) and keeps the capability store:
// the records the data source registers (copied) and the device's own records (pixel
// types, feeder, physical size, sizes, bit depths and reductions, and the two private
// bit-depth records). Records the host replaces are answered from its script instead.

#include "win/file.h"
#include "win/module.h"
#include "win/types.h"

#include "host/twain.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <set>

namespace {

// The data source's capability record, as exchanged (48 bytes in the 32-bit build).
struct ScanCapRecord {
  uint16_t Cap;
  uint16_t ItemType;
  uint16_t GetContainer;
  uint16_t CurrentContainer;
  uint32_t QuerySupport;
  uint32_t ValueCount;
  // Values, Default and Current are plain addresses. Copying a record does not copy the data
  // behind them, so that data has to outlive the store entry.
  void* Values;
  uint32_t DefaultCount;
  void* Default;
  uint32_t CurrentCount;
  void* Current;
  uint8_t reserved[12];
};

constexpr uint16_t kTyUint16 = 4, kTyBool = 6, kTyFix32 = 7;
constexpr uint16_t kOnEnum = 4, kOnOne = 5;
constexpr uint32_t kQcAll = 0x1F, kQcRead = 0x0D;
constexpr uint16_t kCapUnits = 0x0102;
constexpr uint16_t kCapPhysicalWidth = 0x1111, kCapPhysicalHeight = 0x1112;

// Backing storage for the device's own records, which point into it. In the two-element arrays set
// from the script, index 0 is the default and index 1 the current value. The list lengths are
// repeated as counts in fillStore, so a longer list needs its count changed there as well.
struct OwnValues {
  uint16_t pixelTypes[3] = {0, 1, 2};  // BW, GRAY, RGB
  uint16_t pixelType[2] = {};          // default, current
  uint16_t bools[2] = {1, 0};
  uint16_t feeder[2] = {};
  uint16_t loaded[2] = {};
  double width[2] = {};
  double height[2] = {};
  // TWSS_NONE and every size of the source's paper table.
  uint16_t sizes[31] = {0,      1,      2,      3,      4,      5,      6,      7,
                        9,      10,     11,     13,     14,     15,     16,     29,
                        38,     39,     47,     52,     53,     0x8000, 0x8001, 0x8002,
                        0x8004, 0x8005, 0x8006, 0x8007, 0x8008, 0x8009, 0x8010};
  uint16_t size[2] = {};
  uint16_t depths[4] = {1, 8, 24, 48};
  uint16_t depth[2] = {};
  // Threshold, diffusion and their two high-quality forms.
  uint16_t reductions[4] = {0, 3, 0x8000, 0x8003};
  uint16_t reduction[2] = {};
  uint16_t grayDepth[1] = {8};
  uint16_t colorDepths[2] = {24, 48};
  uint16_t colorDepth[2] = {24, 24};
};

// The data source's device parameters, as exchanged (1664 bytes).
struct ScanRect {
  int32_t left, top, right, bottom;
};
struct ScanDeviceParams {
  int32_t fADF, fADFDuplex;
  uint16_t wOriginalBinding;
  int32_t fPreview, fPushScan;
  uint8_t wThreshold;
  uint16_t wXResolution, wYResolution;
  int32_t imageType;
  ScanRect rcScan;
  int32_t uDevicebpp;
  uint16_t wXDeviceResolution, wYDeviceResolution;
  ScanRect rcDevice, rcScanReq;
  uint8_t reserved88[4];
  int32_t pTemp_size, remainLines;
  char16_t userName[40], password[130], groupName[40];
  int32_t cryptKeyLength;
  uint8_t cryptKey[56];
  int32_t lOriginalImageSize, lCompressedImageSize;
  uint8_t BlockImageType;
  int32_t fCompress, fRawRaster;
  uint16_t pageCount;
  int32_t fFirstScanSide, fUSB;
  char16_t connectAddress[260], globalIdentity[260];
  int32_t useGlobalIdentity;
  uint16_t brightness, contrast, sharpness, exposure;
};
// The caller fills this struct and passes its address, so the field order and sizes are a
// contract. The assertion catches a changed total size, but not two fields of equal size swapped.
static_assert(sizeof(ScanDeviceParams) == 1664);

// The scan in progress: the next line to deliver and the page it reads.
struct ScanProgress {
  // Counted from rcScanReq.top, not from the top of the page.
  int64_t line = 0;
  host::TwainPageImage page;
  bool fromPage = false;
};
// Non-null only while a scan runs: StartScan makes it, and EndScan, the next StartScan or process
// detach deletes it. GetImage refuses to work without it.
ScanProgress* g_scan = nullptr;

int32_t nextOf(std::deque<int32_t>& q, int32_t fallback) {
  if (q.empty()) return fallback;
  int32_t v = q.front();
  q.pop_front();
  return v;
}

// Types 0 to 3 give 1 bit, 4 gives 8 and 6 gives 48; everything else, 5 and negative values
// included, gives 24.
int32_t bitsOfType(int32_t type) {
  if (type >= 0 && type <= 3) return 1;
  return type == 4 ? 8 : type == 6 ? 48 : 24;
}

// One-bit lines still take a byte per pixel, rounded up to a multiple of 8: 10 pixels need 16
// bytes. An unknown depth gives 0, which GetImage treats as nothing to deliver.
int64_t lineBytes(int64_t pixels, int32_t bits) {
  if (pixels <= 0) return 0;
  switch (bits) {
    case 1: return (pixels + 7) / 8 * 8;
    case 8: return pixels;
    case 24: return 3 * pixels;
    case 48: return 6 * pixels;
  }
  return 0;
}

// Pixel x, y of the scan: the feeder's page image or the built-in test page.
void scanPixel(const ScanDeviceParams& p, int64_t x, int64_t y, uint8_t rgb[3]) {
  double xr = p.wXDeviceResolution, yr = p.wYDeviceResolution;
  // Turns device pixels into inches, so page and scan may differ in resolution. At 300 dpi, left
  // 300 and x 150 give 1.5 inches, which is column 300 of a 200 dpi page.
  double xi = (p.rcScanReq.left + static_cast<double>(x)) / xr;
  double yi = (p.rcScanReq.top + static_cast<double>(y)) / yr;
  if (!g_scan->fromPage) {
    host::twainTestPagePixel(xi, yi, rgb);
    return;
  }
  const auto& pg = g_scan->page;
  auto px = static_cast<int64_t>(xi * pg.dpi), py = static_cast<int64_t>(yi * pg.dpi);
  // Past the page's edge the scan is white, so an area larger than the page still yields full
  // lines.
  if (px < 0 || py < 0 || px >= pg.width || py >= pg.height) {
    rgb[0] = rgb[1] = rgb[2] = 255;
    return;
  }
  const uint8_t* s = &pg.rgb[3 * (static_cast<size_t>(py) * pg.width + static_cast<size_t>(px))];
  rgb[0] = s[0], rgb[1] = s[1], rgb[2] = s[2];
}

// One raw line: a byte a pixel for 1 and 8 bits (grey), blue, green, red for 24 bits and
// the same in 16-bit samples for 48 bits.
void scanLine(const ScanDeviceParams& p, int64_t y, uint8_t* out) {
  int64_t w = p.rcScanReq.right - p.rcScanReq.left;
  int32_t bits = p.uDevicebpp;
  // Sets the padding that the loop does not reach: for 10 one-bit pixels, bytes 10 to 15 stay 255.
  std::memset(out, 255, static_cast<size_t>(lineBytes(w, bits)));
  for (int64_t x = 0; x < w; ++x) {
    uint8_t rgb[3];
    scanPixel(p, x, y, rgb);
    if (bits == 1 || bits == 8) {
      // The weights add up to 1000, so white stays 255; pure red gives 76245 / 1000 = 76.
      out[x] = static_cast<uint8_t>((rgb[0] * 299 + rgb[1] * 587 + rgb[2] * 114) / 1000);
    } else if (bits == 24) {
      out[3 * x] = rgb[2], out[3 * x + 1] = rgb[1], out[3 * x + 2] = rgb[0];
    } else {
      for (int c = 0; c < 3; ++c) {
        // 257 spreads 8 bits over the full 16-bit range: 255 becomes 65535 and 128 becomes 0x8080.
        // The index 2 - c puts blue first, and the low byte is written before the high one.
        uint16_t v = static_cast<uint16_t>(rgb[2 - c] * 257);
        out[6 * x + 2 * c] = static_cast<uint8_t>(v & 0xFF);
        out[6 * x + 2 * c + 1] = static_cast<uint8_t>(v >> 8);
      }
    }
  }
}

HINSTANCE g_self = nullptr;
OwnValues g_values;
std::map<uint16_t, ScanCapRecord>* g_store = nullptr;
std::set<uint16_t>* g_replaced = nullptr;  // caps answered from the host's script

ScanCapRecord record(uint16_t cap, uint16_t type, uint16_t container, uint32_t query, void* values,
                     uint32_t count, void* def, void* current) {
  ScanCapRecord r{};
  r.Cap = cap;
  r.ItemType = type;
  r.GetContainer = container;
  // The current value is described as a single value here; installReplacement overwrites this and
  // the two counts of 1 with the host's own.
  r.CurrentContainer = kOnOne;
  r.QuerySupport = query;
  r.ValueCount = count;
  r.Values = values;
  r.DefaultCount = 1;
  r.Default = def;
  r.CurrentCount = 1;
  r.Current = current;
  return r;
}

void fillStore() {
  const auto& s = host::twainOutside().device;
  // Assigned in place, so the addresses held by records stay the same while the contents return to
  // their defaults.
  g_values = OwnValues{};
  auto& v = g_values;
  v.pixelType[0] = v.pixelType[1] = s.pixelType;
  v.feeder[0] = v.feeder[1] = s.feederEnabled;
  v.loaded[0] = v.loaded[1] = s.documentsInFeeder != 0;
  v.width[0] = v.width[1] = s.physicalWidthInches;
  v.height[0] = v.height[1] = s.physicalHeightInches;
  v.size[0] = v.size[1] = s.supportedSize;
  v.depth[0] = v.depth[1] = s.bitDepth;
  auto& st = *g_store;
  st.clear();
  auto add = [&](ScanCapRecord r) { st[r.Cap] = r; };
  add(record(0x0101, kTyUint16, kOnEnum, kQcAll, v.pixelTypes, 3, &v.pixelType[0],
             &v.pixelType[1]));
  add(record(0x1002, kTyBool, kOnOne, kQcAll, v.bools, 2, &v.feeder[0], &v.feeder[1]));
  // The default slot doubles as the one-entry value list.
  add(record(0x1003, kTyBool, kOnOne, kQcRead, &v.loaded[0], 1, &v.loaded[0], &v.loaded[1]));
  add(record(kCapPhysicalWidth, kTyFix32, kOnOne, 1, &v.width[0], 1, &v.width[0], &v.width[1]));
  add(record(kCapPhysicalHeight, kTyFix32, kOnOne, 1, &v.height[0], 1, &v.height[0], &v.height[1]));
  add(record(0x1122, kTyUint16, kOnEnum, kQcAll, v.sizes, 31, &v.size[0], &v.size[1]));
  add(record(0x112b, kTyUint16, kOnEnum, kQcAll, v.depths, 4, &v.depth[0], &v.depth[1]));
  add(record(0x112c, kTyUint16, kOnEnum, kQcAll, v.reductions, 4, &v.reduction[0],
             &v.reduction[1]));
  add(record(0x9001, kTyUint16, kOnOne, kQcRead, v.grayDepth, 1, v.grayDepth, v.grayDepth));
  add(record(0x9002, kTyUint16, kOnEnum, kQcAll, v.colorDepths, 2, &v.colorDepth[0],
             &v.colorDepth[1]));
}

// An empty vector becomes a null pointer, meaning no data. Otherwise the record borrows the
// script's buffer, so resizing that vector while the record is in the store would leave a stale
// address.
uint8_t* bytesOrNull(std::vector<uint8_t>& bytes) { return bytes.empty() ? nullptr : bytes.data(); }

// Installs the host's record for \p cap when it has one. \returns whether it did.
bool installReplacement(uint16_t cap) {
  for (auto& r : host::twainOutside().device.replacedRecords) {
    // With several replacements for one cap, the first in the list wins.
    if (r.cap != cap) continue;
    ScanCapRecord rec =
        record(r.cap, r.itemType, r.getContainer, r.querySupport, bytesOrNull(r.values),
               r.valueCount, bytesOrNull(r.defaultValue), bytesOrNull(r.currentValue));
    rec.CurrentContainer = r.currentContainer;
    rec.DefaultCount = r.defaultCount;
    rec.CurrentCount = r.currentCount;
    (*g_store)[cap] = rec;
    g_replaced->insert(cap);
    return true;
  }
  return false;
}

// Reads a full double through Current, so the record has to hold one; a missing record or a null
// Current gives the fallback.
double currentDouble(uint16_t cap, double fallback) {
  auto it = g_store->find(cap);
  if (it == g_store->end() || it->second.Current == nullptr) return fallback;
  double value = 0;
  std::memcpy(&value, it->second.Current, sizeof value);
  return value;
}

// The physical size follows the current unit (inches, centimetres, millimetres, or pixels
// at the current resolutions).
void followUnits() {
  auto units = g_store->find(kCapUnits);
  // Without a units record the unit stays 0 and the factors stay 1, which means inches.
  uint16_t unit = 0;
  if (units != g_store->end() && units->second.Current != nullptr)
    std::memcpy(&unit, units->second.Current, sizeof unit);
  // A width of 8.5 inches becomes 21.59 with 2.54, 215.9 with 25.4, and 2550 in pixels at 300 dpi.
  double across = 1.0, down = 1.0;
  if (unit == 1) across = down = 2.54;
  if (unit == 6) across = down = 25.4;
  if (unit == 5) {
    across = currentDouble(0x1118, 300.0);
    // A missing vertical resolution takes the horizontal one, so 200 across alone gives 200 down
    // as well.
    down = currentDouble(0x1119, across);
  }
  const auto& s = host::twainOutside().device;
  // The records made by fillStore point at these slots and show the new size without being
  // rebuilt. Both are computed from the inches in the script, so repeated calls do not multiply
  // the factor up.
  g_values.width[0] = g_values.width[1] = s.physicalWidthInches * across;
  g_values.height[0] = g_values.height[1] = s.physicalHeightInches * down;
}

// The event records: the host's bytes (at most the record's size) into the caller's.
int writeEvent(BYTE* record, const std::vector<uint8_t>& bytes, size_t size, int& calls) {
  ++calls;
  // The queued result is used up even when nothing can be copied. A non-zero result leaves the
  // caller's record untouched.
  int32_t result = nextOf(host::twainOutside().device.eventResults, 0);
  if (result == 0 && record != nullptr && !bytes.empty())
    std::memcpy(record, bytes.data(), std::min(bytes.size(), size));
  return result;
}

}  // namespace

extern "C" {

QV_DLLEXPORT BOOL DllMain(HINSTANCE self, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) {
    g_self = self;
    g_store = new std::map<uint16_t, ScanCapRecord>;
    g_replaced = new std::set<uint16_t>;
    // The only fill of the store: script values set before the library loads reach the records,
    // and later changes do not, apart from the physical size, which followUnits reads again.
    fillStore();
  } else if (reason == DLL_PROCESS_DETACH) {
    delete g_store;
    g_store = nullptr;
    delete g_replaced;
    g_replaced = nullptr;
    delete g_scan;
    g_scan = nullptr;
  }
  return TRUE;
}

QV_DLLEXPORT int ScannerOpen(HMODULE, LPCWSTR sti, LPCWSTR, int, int* backSide, LPCWSTR, int,
                             int* adfUnit) {
  auto& s = host::twainOutside().device;
  ++s.openCalls;
  s.stiDevice = sti != nullptr ? sti : u"";
  WCHAR path[MAX_PATH] = {};
  GetModuleFileNameW(g_self, path, MAX_PATH);
  s.openedBy = path;
  int32_t result = s.openResult;
  // Queued results come before the fixed one: with 5 queued and openResult 0, the first open gives
  // 5 and the next 0.
  if (!s.openResults.empty()) {
    result = s.openResults.front();
    s.openResults.pop_front();
  }
  if (result == 0) {
    if (backSide != nullptr) *backSide = s.backSide;
    if (adfUnit != nullptr) *adfUnit = s.adfUnit;
  }
  return result;
}

QV_DLLEXPORT int ScannerClose() {
  ++host::twainOutside().device.closeCalls;
  return 0;
}

QV_DLLEXPORT int DocumentInFeeder(int* count) {
  auto& s = host::twainOutside().device;
  ++s.feederCalls;
  if (count != nullptr) *count = s.documentsInFeeder;
  return 0;
}

QV_DLLEXPORT int IsReserved(int* reserved) {
  auto& s = host::twainOutside().device;
  ++s.isReservedCalls;
  if (reserved != nullptr) *reserved = s.reservedFlag;
  return s.isReservedResult;
}

QV_DLLEXPORT int ReserveUnit(ScanDeviceParams* p) {
  auto& s = host::twainOutside().device.scan;
  ++s.reserveCalls;
  if (p == nullptr) return -20;
  s.lastPassword = p->password;
  int32_t result = nextOf(s.reserveResults, 0);
  // A queued failure takes precedence; the password is compared only when the reservation would
  // otherwise succeed.
  if (result == 0 && s.checkPassword && s.lastPassword != s.expectedPassword) result = -9;
  return result;
}

QV_DLLEXPORT int StartScan(ScanDeviceParams* p) {
  auto& s = host::twainOutside().device.scan;
  ++s.startCalls;
  if (p == nullptr) return -20;
  int32_t result = nextOf(s.startResults, 0);
  // A failed start returns before anything changes: the parameters, the queued pages and a scan
  // already running stay as they were.
  if (result != 0) return result;
  s.lastImageType = p->imageType;
  s.lastPreview = p->fPreview != 0;
  p->uDevicebpp = bitsOfType(p->imageType);
  // A scripted resolution of 0 means the device accepts the requested one.
  p->wXDeviceResolution = s.deviceXResolution != 0 ? s.deviceXResolution : p->wXResolution;
  p->wYDeviceResolution = s.deviceYResolution != 0 ? s.deviceYResolution : p->wYResolution;
  p->rcScanReq = p->rcScan;
  // Only the far edge moves: left 100 with a delivered width of 800 gives right 900. GetImage and
  // GetImageBlockSize then work from the adjusted size.
  if (s.deliveredWidth != 0) p->rcScanReq.right = p->rcScanReq.left + s.deliveredWidth;
  if (s.deliveredHeight != 0) p->rcScanReq.bottom = p->rcScanReq.top + s.deliveredHeight;
  p->rcDevice = p->rcScanReq;
  auto& device = host::twainOutside().device;
  // A preview or a scan outside the feeder uses no sheet, and the count stops at 0.
  if (device.feederConsumesSheets && p->fADF != 0 && p->fPreview == 0 && device.documentsInFeeder > 0)
    --device.documentsInFeeder;
  delete g_scan;
  g_scan = new ScanProgress;
  // Each successful start takes one page from the queue; once it is empty, scanPixel uses the
  // built-in test page.
  if (!s.pages.empty()) {
    g_scan->page = std::move(s.pages.front());
    g_scan->fromPage = true;
    s.pages.pop_front();
  }
  return 0;
}

QV_DLLEXPORT int GetImageBlockSize(ScanDeviceParams* p) {
  auto& s = host::twainOutside().device.scan;
  ++s.blockSizeCalls;
  if (p == nullptr) return -20;
  int32_t result = nextOf(s.blockSizeResults, 0);
  if (result != 0) return result;
  // 800 pixels at 24 bits make 2400 bytes a line, so 100 lines need 240000 bytes and a blockLines
  // of 16 makes it 38400. A queued block size overrides either.
  int64_t line = lineBytes(p->rcDevice.right - p->rcDevice.left, p->uDevicebpp);
  int64_t lines = p->rcDevice.bottom - p->rcDevice.top;
  if (s.blockLines > 0) lines = s.blockLines;
  int64_t size = line * lines;
  if (!s.blockSizes.empty()) {
    size = s.blockSizes.front();
    s.blockSizes.pop_front();
  }
  p->lOriginalImageSize = static_cast<int32_t>(size);
  return 0;
}

QV_DLLEXPORT int GetImage(BYTE* buffer, int* bytes, ScanDeviceParams* p, int (*progress)(int)) {
  auto& s = host::twainOutside().device.scan;
  ++s.getImageCalls;
  // The hook gets a zero-based block number and runs before the checks, so a hook that ends the
  // scan makes this call return -20.
  if (s.beforeBlock) s.beforeBlock(s.getImageCalls - 1);
  if (bytes == nullptr || p == nullptr || g_scan == nullptr) return -20;
  int64_t line = lineBytes(p->rcScanReq.right - p->rcScanReq.left, p->uDevicebpp);
  int64_t height = p->rcScanReq.bottom - p->rcScanReq.top;
  // Only whole lines are delivered: 10000 bytes hold 4 lines of 2400, or 3 when just 3 remain. The
  // test for line > 0 also prevents a division by zero.
  int64_t lines = line > 0 ? std::min<int64_t>(*bytes / line, height - g_scan->line) : 0;
  if (lines < 0) lines = 0;
  if (buffer != nullptr)
    for (int64_t i = 0; i < lines; ++i) scanLine(*p, g_scan->line + i, buffer + i * line);
  g_scan->line += lines;
  int64_t delivered = lines * line;
  // Changes only the reported byte count; the lines written and the scan position stay as
  // computed.
  if (!s.deliveredBytes.empty()) {
    delivered = s.deliveredBytes.front();
    s.deliveredBytes.pop_front();
  }
  *bytes = static_cast<int>(delivered);
  // 1 comes with the block that reaches the last line, 0 while lines remain, unless a queued
  // result replaces it.
  int32_t result = g_scan->line >= height ? 1 : 0;
  result = nextOf(s.getImageResults, result);
  // A progress callback returning 0 cancels. The block has already been written and counted by
  // then, and the cancel code replaces the scripted result.
  if (progress != nullptr && progress(static_cast<int>(delivered)) == 0) return 0x60000;
  return result;
}

QV_DLLEXPORT int EndScan(int flag, void*) {
  host::twainOutside().device.scan.endScanFlags.push_back(flag);
  // Deleting null does nothing, so ending twice or without a start is allowed; the flag is logged
  // each time.
  delete g_scan;
  g_scan = nullptr;
  return 0;
}

QV_DLLEXPORT int EndWait() {
  ++host::twainOutside().device.scan.endWaitCalls;
  return 0;
}
QV_DLLEXPORT int GetScannerEvent(BYTE* record) {
  auto& s = host::twainOutside().device;
  return writeEvent(record, s.scannerEvent, 32, s.eventCalls);
}
QV_DLLEXPORT int GetScannerEventExOption(BYTE* record) {
  auto& s = host::twainOutside().device;
  return writeEvent(record, s.scannerEventEx, 96, s.eventExCalls);
}

QV_DLLEXPORT void SetLocale(LPCWSTR locale) {
  host::twainOutside().device.locales.push_back(locale != nullptr ? locale : u"");
}

QV_DLLEXPORT int AddItem(const ScanCapRecord* item) {
  if (item == nullptr || g_store == nullptr) return 0;
  // The mark is cleared first because installReplacement sets it again when the script has this
  // cap. The host's record then wins over the source's.
  g_replaced->erase(item->Cap);
  if (!installReplacement(item->Cap)) (*g_store)[item->Cap] = *item;
  return 1;
}

QV_DLLEXPORT ScanCapRecord* GetItemFromId(uint16_t cap) {
  if (g_store == nullptr) return nullptr;
  // Refreshed on each lookup, since the unit or resolution may have changed since the last one.
  if (cap == kCapPhysicalWidth || cap == kCapPhysicalHeight) followUnits();
  // An installed replacement is not installed again until AddItem clears its mark, so edits made
  // through the returned pointer survive. A cap without one is checked every time, so a
  // replacement scripted later still takes effect.
  if (g_replaced->count(cap) == 0) installReplacement(cap);
  // Map entries do not move when others are added, so the returned pointer stays valid until the
  // store is deleted; AddItem for the same cap rewrites the record in place.
  auto it = g_store->find(cap);
  return it == g_store->end() ? nullptr : &it->second;
}

}  // extern "C"
