// twain/src/image_transfer.cpp - the TWAIN operations around one image
// What the application hands in (structures, global blocks, the file name) is read within
// its bounds; the memory transfer maps its temporary file without a name, so no other
// process can stand in its own content for the scan.

#include "qvtwain/image_transfer.h"

#include "qvtwain/capability_msg.h"
#include "qvtwain/capability_store.h"
#include "qvtwain/colour_mode.h"
#include "qvtwain/data_source.h"
#include "qvtwain/dialog_messages.h"
#include "qvtwain/scan_errors.h"
#include "qvtwain/scan_exec.h"
#include "qvtwain/session_settings.h"
#include "qvtwain/trace.h"
#include "qvtwain/transfer_image.h"
#include "win/file.h"
#include "win/handle.h"
#include "win/mapping.h"
#include "win/memory.h"
#include "win/text.h"
#include "win/user.h"

#include <algorithm>
#include <cstring>

namespace imagetransfer_detail {

// Answers the TWAIN messages for layout, image information, transfer set-up, pending pages and the
// three ways of handing over an image. ds.DSState gates them: set-up is accepted from 400 to 600,
// image information only at 600, and a scan moves the state to 700. Native and file transfers scan
// and deliver the whole image in one call. The memory transfer scans at its first call and hands
// out blocks over several, with ds.memXferLineCount marking the position. MSG_ENDXFER then decides
// whether another page follows, and ds.fCancelTransfer tells it to stop asking the feeder.
constexpr double kLayoutEpsilon = 1e-10;
constexpr double kMinimumLayoutInches = 0.4;
constexpr TW_INT32 kDeviceCancelled = 0x60000;
constexpr TW_INT32 kFeederEmpty = 0x23A00;
constexpr TW_UINT16 kAllPending = 0xFFFF;
constexpr unsigned long long kLargeBase = 1048576, kSmallBase = 65536;
constexpr unsigned long long kLargeMemory = 1ull << 30;

// Lets a handler set the condition code and return TWRC_FAILURE in one statement, so the two stay
// in step.
TW_UINT16 failWith(CDataSource& ds, TW_UINT16 condition) {
  ds.DSStatus.ConditionCode = condition;
  return TWRC_FAILURE;
}

bool feederEnabled(CDataSource& ds) {
  return CurrentNumber(FindCapability(ds, CAP_FEEDERENABLED)) != 0;
}

// CurrentNumber reads the Current value, so a copy of the item with Current pointing at the
// default is given to it. The item itself is not changed, and a missing item or default gives 0.
double defaultNumber(const DsCapabilityItem* item) {
  if (item == nullptr || item->Default == nullptr) return 0;
  DsCapabilityItem copy = *item;
  copy.Current = item->Default;
  return CurrentNumber(&copy);
}

// 0xFFFF (pages until the feeder is empty) as the pages still asked for.
TW_UINT16 remainingCount(CDataSource& ds, TW_UINT16 count) {
  // Only 0xFFFF is translated, and only when a page limit is set. With 5 pages asked for and 2
  // done it becomes 3; with a negative ds.XferCount it is passed on as it is. Any other count is
  // returned unchanged.
  if (count != kAllPending || ds.XferCount < 0) return count;
  int remain = std::max(0, ds.XferCount - ds.CurrentXferCount);
  TraceInfo("  Spec Xfer page: %d, Current Xfer page: %d, Remain Xfer page: %d\n", ds.XferCount,
            ds.CurrentXferCount, remain);
  return static_cast<TW_UINT16>(remain);
}

// May be called at any time, since deleting a null pointer does nothing and the pointer is cleared
// afterwards. Whether the scanner closes with the guard depends on its closeAtEnd.
void deleteLongLivedGuard(CDataSource& ds) {
  delete ds.openGuard;
  ds.openGuard = nullptr;
}

// Bytes of one row, padded to a multiple of 4. A width of 101 pixels gives 16 bytes at depth 1,
// 104 at depth 8, 304 at depth 24 and 608 at depth 48. Any other depth returns the width itself,
// without padding.
unsigned long long rowBytesOfDepth(int depth, unsigned long long width) {
  switch (depth) {
    case 1: return (width + 31) / 32 * 32 / 8;
    case 8: return (width + 3) / 4 * 4;
    case 24: return (3 * width + 3) / 4 * 4;
    case 48: return (6 * width + 3) / 4 * 4;
  }
  return width;
}

// Units per inch. Pixels also fall through to 1.0, so callers must deal with TWUN_PIXELS before
// they use the factor.
double unitFactor(TW_UINT16 units) {
  switch (units) {
    case TWUN_CENTIMETERS: return 2.54;
    case TWUN_MILLIMETERS: return 25.4;
  }
  return 1.0;
}

const char* unitName(TW_UINT16 units) {
  switch (units) {
    case TWUN_CENTIMETERS: return "cm";
    case TWUN_PIXELS: return "pixels";
    case TWUN_MILLIMETERS: return "mm";
  }
  return "inches";
}

void traceLayout(const CDataSource& ds, const TW_FRAME& f) {
  TraceInfo("  Top = %f, Buttom = %f, Left = %f, Right = %f [%s]\n", Fix32ToDouble(f.Top),
            Fix32ToDouble(f.Bottom), Fix32ToDouble(f.Left), Fix32ToDouble(f.Right),
            unitName(ds.Units));
}

void refreshLayoutViews(CDataSource& ds) {
  // Without the source's own window there is nothing to redraw.
  if (!ds.ShowUI || ds.hMainDlg == nullptr) return;
  SendMessageW(ds.hMainDlg, kWmRefreshArea, static_cast<WPARAM>(-1), 0);
  if (ds.hPages[kBasicPage] != nullptr) SendMessageW(ds.hPages[kBasicPage], kWmRefreshPage, 0, 0);
  if (ds.hPreviewWnd != nullptr) InvalidateRect(ds.hPreviewWnd, nullptr, FALSE);
}

// The progress dialog's bar back to 0 for a transfer. \returns false (with
// fCancelByUser set) when the dialog cannot be made.
bool startProgress(CDataSource& ds) {
  if (CreateProgressDialog(ds) == 0) return false;
  ScanProgressDialog().SetPosition(0);
  return true;
}

// ds.sizeCheckFlag tells where the held image lives: 1 for the temporary file, 2 for the memory
// block. The flag must therefore still have its old value when this runs.
void freeHeldImage(CDataSource& ds) {
  if (ds.sizeCheckFlag == 1 && !ds.memXferTmpFileName.empty()) {
    DeleteFileW(ds.memXferTmpFileName.c_str());
    ds.memXferTmpFileName.clear();
  }
  if (ds.sizeCheckFlag == 2 && ds.scannedImage != nullptr) {
    GlobalFree(ds.scannedImage);
    ds.scannedImage = nullptr;
  }
}

// The processed image's file, mapped read-only for the duration of one call.
struct MappedScan {
  HANDLE file = INVALID_HANDLE_VALUE;
  HANDLE mapping = nullptr;
  const BYTE* view = nullptr;
  unsigned long long bytes = 0;
  ~MappedScan() { release(); }
  // The view goes before the mapping and the mapping before the file. The fields are reset so that
  // the destructor finds nothing left to close after an explicit release.
  void release() {
    if (view != nullptr) UnmapViewOfFile(view);
    if (mapping != nullptr) CloseHandle(mapping);
    if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
    view = nullptr, mapping = nullptr, file = INVALID_HANDLE_VALUE;
  }
};

// On failure the handles opened so far stay in m, whose destructor closes them.
bool mapScan(CDataSource& ds, MappedScan& m) {
  auto fail = [&](const char* trace, const char* entry) {
    TraceError("%s", trace);
    LogParameters(&ds, nullptr, "ImageMemXferMsg", entry);
    return false;
  };
  m.file = CreateFileW(ds.memXferTmpFileName.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                       OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (m.file == INVALID_HANDLE_VALUE)
    return fail("ERROR: ImageMemXferMsg CreateFile() \n", "ERROR: CreateFile()");
  DWORD high = 0;
  DWORD low = GetFileSize(m.file, &high);
  m.bytes = (static_cast<unsigned long long>(high) << 32) | low;
  // An empty file fails here, because Windows refuses to map a file of length zero.
  m.mapping = CreateFileMappingW(m.file, nullptr, PAGE_READONLY, 0, 0, nullptr);
  if (m.mapping == nullptr)
    return fail("ERROR: ImageMemXferMsg CreateFileMapping() \n", "ERROR: CreateFileMapping()");
  m.view = static_cast<const BYTE*>(MapViewOfFile(m.mapping, FILE_MAP_READ, 0, 0, 0));
  if (m.view == nullptr)
    return fail("ERROR: ImageMemXferMsg MapViewOfFile() \n", "ERROR: MapViewOfFile().");
  return true;
}

// The scan of a native or file transfer into memory. \returns the return code of the scan
// (0 when nothing went wrong) and the image through \p image.
TW_UINT16 scanToMemory(CDataSource& ds, BYTE*& image, TW_INT32& endState) {
  image = nullptr;
  endState = 0;
  ds.progressPeriod = 2;
  ds.DSState = 700;
  ds.sizeCheckFlag = 2;
  TW_UINT16 rc = 0;
  ScanImageToHandle(ds, rc, image);
  // The device is told 1 when no image came and 0 when one did. A compatible scan skips the call
  // and leaves endState at 0.
  if (!ds.fCompatibleScan) endState = ds.device.EndScan(image == nullptr ? 1 : 0, &ds.deviceParameters);
  return rc;
}

// Closing steps that scanAndDeliver runs after any scan, whether it succeeded or not. The
// orientation goes back to the value kept in OrientationTemp.
void endMemoryScan(CDataSource& ds, TW_INT32 endState) {
  if (endState == kDeviceCancelled) ds.fCancelTransfer = 1;
  ScanProgressDialog().Destroy();
  ds.Orientation = ds.OrientationTemp;
  ds.device.EndWait();
}

void closeScanner(CDataSource& ds) {
  ds.device.ScannerClose();
  // Clearing bit 0 makes the next DeviceOpenGuard::Open really open the device instead of
  // returning early.
  ds.deviceFlag &= ~1u;
}

}  // namespace imagetransfer_detail

using namespace imagetransfer_detail;

// ---- DeviceOpenGuard ----

DeviceOpenGuard::~DeviceOpenGuard() {
  // Without closeAtEnd the scanner outlives the guard and stays open for the next page.
  if (closeAtEnd) Close();
}

TW_INT32 DeviceOpenGuard::Open() {
  CDataSource& ds = *session;
  // A scanner that is already open counts as success, but opened is not set, so this guard does
  // not take over the duty of closing it.
  if (ds.deviceFlag & 1u) return 0;
  ds.fUSB = 1;
  WCHAR identity[512] = {}, address[512] = {};
  // copy writes no terminator; stopping at 511 characters leaves the last zeroed element to end
  // the string.
  if (ds.preference.isUseGlobalIdentity) ds.preference.globalIdentity.copy(identity, 511);
  ds.preference.connectAddr.copy(address, 511);
  ds.device.ScannerClose();
  TW_INT32 state = ds.device.ScannerOpen(ds.hModule, ds.StiDevice.c_str(), address, ds.fUSB,
                                         &ds.fBackSide, identity,
                                         ds.preference.isUseGlobalIdentity, &ds.fADFUnit);
  if (state == 0) {
    ds.deviceFlag |= 1u;
    opened = 1;
  }
  return state;
}

void DeviceOpenGuard::Close() {
  CDataSource& ds = *session;
  // Both conditions matter: the scanner is closed only by a guard that opened it, and not a second
  // time if closeScanner has already cleared the bit.
  if (opened && (ds.deviceFlag & 1u)) closeScanner(ds);
  opened = 0;
}

// ---- Geometry ----

PixelFrame FrameToPixels(const CDataSource& ds) {
  const DsFrame& f = ds.Frame;
  const double x = ds.XResolution, y = ScanYResolution(ds);
  PixelFrame p{};
  // The cast cuts off fractions, and the epsilon keeps a product just under a whole number from
  // losing a pixel. An edge at 0.29 inches and 100 dpi comes out as 28.999999999999996 in floating
  // point; with the epsilon it becomes 29 instead of 28.
  p.x0 = static_cast<long long>((f.left + kLayoutEpsilon) * x);
  p.y0 = static_cast<long long>((f.top + kLayoutEpsilon) * y);
  // The far edge is the near edge plus the truncated size, so the pixel size depends on the
  // frame's extent and not on where it lies.
  p.x1 = p.x0 + static_cast<long long>((f.right - f.left + kLayoutEpsilon) * x);
  p.y1 = p.y0 + static_cast<long long>((f.bottom - f.top + kLayoutEpsilon) * y);
  return p;
}

void ImagePixelSize(const CDataSource& ds, long long& width, long long& length) {
  const PixelFrame p = FrameToPixels(ds);
  const double fx = ScanScaleX(ds), fy = ScanScaleY(ds);
  const bool quarter = ds.Orientation == TWOR_ROT90 || ds.Orientation == TWOR_ROT270;
  // A quarter turn swaps the sides first, and the scales then apply to the output axes. A frame of
  // 600 by 900 pixels with scales 0.5 and 1 gives 300 by 900 upright, but 450 by 600 when turned.
  width = static_cast<long long>(static_cast<double>(quarter ? p.y1 - p.y0 : p.x1 - p.x0) * fx);
  length = static_cast<long long>(static_cast<double>(quarter ? p.x1 - p.x0 : p.y1 - p.y0) * fy);
}

// ---- Layout ----

TW_FRAME InchesToLayoutFrame(const CDataSource& ds, const DsFrame& f) {
  DsFrame u = f;
  if (ds.Units == TWUN_PIXELS) {
    const double x = ds.XResolution, y = ScanYResolution(ds);
    auto px = [](double v, double res) {
      // Pixel edges are cut to whole numbers with the same epsilon as in FrameToPixels, but each
      // edge on its own.
      return static_cast<double>(static_cast<long long>((v + kLayoutEpsilon) * res));
    };
    u = {px(f.left, x), px(f.top, y), px(f.right, x), px(f.bottom, y)};
  } else {
    // Inches times the factor: 8.5 inches become 21.59 centimetres.
    const double k = unitFactor(ds.Units);
    u = {f.left * k, f.top * k, f.right * k, f.bottom * k};
  }
  TW_FRAME out{};
  out.Left = DoubleToFix32(u.left);
  out.Top = DoubleToFix32(u.top);
  out.Right = DoubleToFix32(u.right);
  out.Bottom = DoubleToFix32(u.bottom);
  return out;
}

// The reverse of InchesToLayoutFrame, except that pixel edges were truncated there and do not
// regain their fraction.
DsFrame LayoutFrameToInches(const CDataSource& ds, const TW_FRAME& frame) {
  DsFrame f{Fix32ToDouble(frame.Left), Fix32ToDouble(frame.Top), Fix32ToDouble(frame.Right),
            Fix32ToDouble(frame.Bottom)};
  if (ds.Units == TWUN_PIXELS) {
    const double x = ds.XResolution, y = ScanYResolution(ds);
    // Avoids a division by zero when no usable resolution is set.
    if (x <= 0 || y <= 0) return DsFrame{};
    return {f.left / x, f.top / y, f.right / x, f.bottom / y};
  }
  const double k = unitFactor(ds.Units);
  return {f.left / k, f.top / k, f.right / k, f.bottom / k};
}

TW_FRAME CurrentLayoutFrame(CDataSource& ds) { return InchesToLayoutFrame(ds, ds.Frame); }

DsFrame DefaultLayoutFrame(CDataSource& ds) {
  // Starts from the current frame, so whatever PaperSizeFrame does not write keeps its present
  // value. ds.Frame itself is not touched.
  DsFrame frame = ds.Frame;
  auto size = static_cast<TW_UINT16>(defaultNumber(FindCapability(ds, ICAP_SUPPORTEDSIZES)));
  PaperSizeFrame(ds, size, frame);
  return frame;
}

// Takes a frame in inches and changes nothing unless it passes every test. It must lie within the
// physical area and measure at least 0.4 inches each way, so edges at 1.0 and 1.3 are refused.
bool SetLayoutFrame(CDataSource& ds, const DsFrame& f) {
  double width = 0, height = 0;
  PhysicalSizeInInches(ds, width, height, ds.Units);
  // Written so that NaN fails every test.
  const bool good = f.right - f.left >= kMinimumLayoutInches &&
                    f.bottom - f.top >= kMinimumLayoutInches && f.right <= width &&
                    f.bottom <= height && f.right > 0 && f.bottom > 0 && f.left >= 0 && f.top >= 0;
  if (!good) return false;
  ds.Frame = f;
  // A frame set by its edges no longer stands for a named paper size.
  SetCurrentNumber(FindCapability(ds, ICAP_SUPPORTEDSIZES), TWSS_NONE);
  return true;
}

TW_UINT16 ImageLayoutMsg(pTW_IDENTITY, TW_UINT16 msg, TW_MEMREF data) {
  CDataSource& ds = *TheDataSource();
  ds.DSStatus.ConditionCode = TWCC_SUCCESS;
  auto* layout = static_cast<TW_IMAGELAYOUT*>(data);
  if (layout == nullptr) return failWith(ds, TWCC_BADVALUE);
  // Fills the whole answer; the document, page and frame numbers are fixed at 1.
  auto reply = [&](const TW_FRAME& frame) {
    layout->Frame = frame;
    layout->DocumentNumber = layout->PageNumber = layout->FrameNumber = 1;
    traceLayout(ds, frame);
    return TWRC_SUCCESS;
  };
  switch (msg) {
    case MSG_GET:
    case MSG_GETCURRENT: return reply(CurrentLayoutFrame(ds));
    case MSG_GETDEFAULT: return reply(InchesToLayoutFrame(ds, DefaultLayoutFrame(ds)));
    case MSG_SET: {
      traceLayout(ds, layout->Frame);
      // The application's frame is in the current units, while ds.Frame is kept in inches.
      if (!SetLayoutFrame(ds, LayoutFrameToInches(ds, layout->Frame)))
        return failWith(ds, TWCC_BADVALUE);
      refreshLayoutViews(ds);
      return TWRC_SUCCESS;
    }
    case MSG_RESET: {
      const DsFrame def = DefaultLayoutFrame(ds);
      if (!SetLayoutFrame(ds, def)) return failWith(ds, TWCC_BADVALUE);
      // Has to follow SetLayoutFrame, which has just set the paper size to TWSS_NONE; this puts
      // the default size back.
      CurrentFromDefault(FindCapability(ds, ICAP_SUPPORTEDSIZES));
      refreshLayoutViews(ds);
      return reply(InchesToLayoutFrame(ds, def));
    }
  }
  return failWith(ds, TWCC_BADPROTOCOL);
}

// ---- Before the transfer ----

TW_UINT16 ImageInfoMsg(pTW_IDENTITY, TW_UINT16 msg, TW_MEMREF data) {
  CDataSource& ds = *TheDataSource();
  if (ds.DSState != 600) return failWith(ds, TWCC_SEQERROR);
  if (msg != MSG_GET) return failWith(ds, TWCC_BADPROTOCOL);
  auto* info = static_cast<TW_IMAGEINFO*>(data);
  if (info == nullptr) return failWith(ds, TWCC_BADVALUE);
  info->XResolution = DoubleToFix32(ResolutionToUnits(ds.XResolution, ds.Units));
  info->YResolution = DoubleToFix32(ResolutionToUnits(ScanYResolution(ds), ds.Units));
  long long width = 0, length = 0;
  // The size is worked out from the settings, with rotation and scaling included, not measured on
  // a scanned image.
  ImagePixelSize(ds, width, length);
  info->ImageWidth = static_cast<TW_INT32>(width);
  info->ImageLength = static_cast<TW_INT32>(length);
  const DsCapabilityItem* pixel = FindCapability(ds, ICAP_PIXELTYPE);
  const DsCapabilityItem* depth = FindCapability(ds, ICAP_BITDEPTH);
  // A missing capability is answered as 24-bit RGB.
  info->PixelType = static_cast<TW_INT16>(pixel != nullptr ? CurrentNumber(pixel) : TWPT_RGB);
  info->BitsPerPixel = static_cast<TW_INT16>(depth != nullptr ? CurrentNumber(depth) : 24);
  info->Planar = FALSE;
  info->Compression = TWCP_NONE;
  std::memset(info->BitsPerSample, 0, sizeof info->BitsPerSample);
  // Below 24 bits a pixel is one sample holding all its bits, so 8 gives a single sample of 8.
  // From 24 up there are three: 8:8:8 for 24 and 16:16:16 for 48.
  if (info->BitsPerPixel < 24) {
    info->SamplesPerPixel = 1;
    info->BitsPerSample[0] = info->BitsPerPixel;
  } else {
    info->SamplesPerPixel = 3;
    const TW_INT16 sample = info->BitsPerPixel == 48 ? 16 : 8;
    for (int i = 0; i < 3; ++i) info->BitsPerSample[i] = sample;
  }
  TraceInfo("  w: %d, h: %d, %dbpp, %ddpi, samples: %d (%d:%d:%d)\n", info->ImageWidth,
            info->ImageLength, info->BitsPerPixel, static_cast<int>(ds.XResolution),
            info->SamplesPerPixel, info->BitsPerSample[0], info->BitsPerSample[1],
            info->BitsPerSample[2]);
  return TWRC_SUCCESS;
}

TW_UINT16 SetupMemXferMsg(pTW_IDENTITY, TW_UINT16 msg, TW_MEMREF data) {
  CDataSource& ds = *TheDataSource();
  if (msg != MSG_GET) return failWith(ds, TWCC_BADPROTOCOL);
  if (ds.DSState < 400 || ds.DSState > 600) return failWith(ds, TWCC_SEQERROR);
  auto* setup = static_cast<TW_SETUPMEMXFER*>(data);
  if (setup == nullptr) return failWith(ds, TWCC_BADVALUE);
  long long width = 0, length = 0;
  ImagePixelSize(ds, width, length);
  // Negative sizes become 0 before the unsigned conversion, which would otherwise turn them into
  // huge numbers.
  const auto w = static_cast<unsigned long long>(std::max(0LL, width));
  const auto rows = static_cast<unsigned long long>(std::max(0LL, length));
  const int depth = static_cast<int>(CurrentNumber(FindCapability(ds, ICAP_BITDEPTH)));
  // The reply holds 32-bit sizes, so the row is capped at what they can carry.
  const unsigned long long row = std::min<unsigned long long>(rowBytesOfDepth(depth, w), 0xFFFFFFFFu);

  MEMORYSTATUSEX memory{};
  memory.dwLength = sizeof memory;
  // A failed memory query counts as little memory and selects the small base.
  const bool large = GlobalMemoryStatusEx(&memory) && memory.ullAvailVirtual >= kLargeMemory;
  unsigned long long base = large ? kLargeBase : kSmallBase;
  // Rounds the buffer down to whole rows, but never below one row. With rows of 2552 bytes the
  // large base of 1048576 holds 410 of them and becomes 1046320. A row of 0 is skipped, as it
  // would divide by zero.
  if (row != 0) base = std::max(base / row * row, row);
  // No more than the whole image is proposed: 100 rows of 2552 bytes need only 255200. An image
  // without rows gives 0.
  const unsigned long long preferred = std::min(base, row * rows);
  setup->MinBufSize = static_cast<TW_UINT32>(row);
  setup->MaxBufSize = static_cast<TW_UINT32>(preferred);
  setup->Preferred = static_cast<TW_UINT32>(preferred);
  TraceInfo(" SetupMemXferMsg: min=%d max=%d prefe=%d [%ld]\n", static_cast<int>(setup->MinBufSize),
            static_cast<int>(setup->MaxBufSize), static_cast<int>(setup->Preferred),
            static_cast<long>(base));
  ds.DSStatus.ConditionCode = TWCC_SUCCESS;
  return TWRC_SUCCESS;
}

// The queries return the stored name, and succeed even when no structure is passed. MSG_SET tests
// the path on disk before it stores the name, so a refused path leaves the earlier name in force.
TW_UINT16 SetupFileXferMsg(pTW_IDENTITY, TW_UINT16 msg, TW_MEMREF data) {
  CDataSource& ds = *TheDataSource();
  ds.DSStatus.ConditionCode = TWCC_SUCCESS;
  if (ds.DSState < 400 || ds.DSState > 600) return failWith(ds, TWCC_SEQERROR);
  auto* setup = static_cast<TW_SETUPFILEXFER*>(data);
  switch (msg) {
    case MSG_GET:
    case MSG_GETCURRENT:
    case MSG_GETDEFAULT:
      if (setup != nullptr) {
        // Clearing the field first and copying at most its size less one keeps the returned name
        // terminated.
        std::memset(setup->FileName, 0, sizeof setup->FileName);
        std::memcpy(setup->FileName, ds.XferFileName,
                    strnlen(ds.XferFileName, sizeof setup->FileName - 1));
        setup->Format = TWFF_BMP;
        setup->VRefNum = 0;
      }
      return TWRC_SUCCESS;
    case MSG_SET: {
      if (setup == nullptr) return failWith(ds, TWCC_BADVALUE);
      // The name is read within its 256 bytes; files are always BMP, Format is not read.
      char name[sizeof setup->FileName + 1] = {};
      // The local buffer is one byte longer than the field, so a name that fills the field still
      // ends in a zero.
      std::memcpy(name, setup->FileName, strnlen(setup->FileName, sizeof setup->FileName));
      WCHAR path[MAX_PATH] = {};
      // An empty name is denied, and so is one whose converted path with its terminator does not
      // fit in MAX_PATH characters.
      if (name[0] == 0 || MultiByteToWideChar(CP_ACP, 0, name, -1, path, MAX_PATH) == 0)
        return failWith(ds, TWCC_DENIED);
      // A file that opens here is left as it is. Its name is accepted, and the application learns
      // from TWCC_FILEEXISTS, together with a success code, that the file is already there.
      HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
      if (file != INVALID_HANDLE_VALUE) {
        CloseHandle(file);
        std::memcpy(ds.XferFileName, name, sizeof name);
        ds.DSStatus.ConditionCode = TWCC_FILEEXISTS;
        return TWRC_SUCCESS;
      }
      // Creating the file shows that the path can be written, and leaves an empty file there until
      // the transfer.
      file = CreateFileW(path, GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
      if (file == INVALID_HANDLE_VALUE) return failWith(ds, TWCC_DENIED);
      CloseHandle(file);
      std::memcpy(ds.XferFileName, name, sizeof name);
      return TWRC_SUCCESS;
    }
  }
  return failWith(ds, TWCC_BADPROTOCOL);
}

// ---- Pending transfers ----

namespace imagetransfer_detail {

// Whether another page follows in the feeder, asked of the opened scanner.
bool anotherPage(CDataSource& ds, DeviceOpenGuard& guard) {
  TW_INT32 state = guard.Open();
  // Errors other than a cancel answer yes, so they do not end the page sequence here. The same
  // rule holds for the queries below.
  if (state != 0) return state != kDeviceCancelled;
  int reserved = 1;
  state = ds.device.IsReserved(&reserved);
  // reserved starts at 1, so a call that does not write it goes on to the feeder query.
  if (reserved == 0) return state != 0 && state != kDeviceCancelled;
  int count = 0;
  state = ds.device.DocumentInFeeder(&count);
  if (state != 0) return state != kDeviceCancelled;
  return count != 0;
}

// The feeder ran empty before the pages asked for.
TW_UINT16 pageCheck(CDataSource& ds) {
  // -1 sets no page limit, so an empty feeder is then the normal end. With 5 pages asked for and 3
  // done, the feeder-empty error is reported instead.
  if (ds.XferCount == -1 || ds.CurrentXferCount >= ds.XferCount) return TWRC_SUCCESS;
  TW_UINT16 rc = TWRC_SUCCESS;
  TW_INT32 showUI = ds.ShowUI;
  ConvertAndDeviceErrorMessage(ds, kFeederEmpty, rc, nullptr);
  // Puts the flag back to its value before the message, because endTransfer still reads it to
  // choose the next state.
  ds.ShowUI = showUI;
  return rc;
}

TW_UINT16 endTransfer(CDataSource& ds, TW_PENDINGXFERS& pending) {
  pending.Count = 0;
  TW_UINT16 rc = TWRC_SUCCESS;
  // Without a feeder, or after a cancelled transfer, the count stays 0 and the device is not
  // asked.
  if (feederEnabled(ds) && !ds.fCancelTransfer) {
    DeviceOpenGuard guard(ds, true);
    if (anotherPage(ds, guard)) {
      // Can still be 0 while paper remains, namely once all the pages asked for have been
      // transferred.
      pending.Count = remainingCount(ds, kAllPending);
    } else {
      rc = pageCheck(ds);
    }
    // The sequence is over: the scan is ended and the scanner closed, including one that was kept
    // open between pages by the guard stored in ds.
    if (pending.Count == 0) {
      ds.device.EndScan(1, &ds.deviceParameters);
      closeScanner(ds);
      deleteLongLivedGuard(ds);
    }
  }
  if (ds.DSState != 600 && ds.DSState != 700) return failWith(ds, TWCC_SEQERROR);
  // With the dialog shown and no page left, the user scans again from state 500.
  ds.DSState = pending.Count == 0 && ds.ShowUI ? 500 : 600;
  return rc;
}

}  // namespace imagetransfer_detail

TW_UINT16 PendingXfersMsg(pTW_IDENTITY, TW_UINT16 msg, TW_MEMREF data) {
  CDataSource& ds = *TheDataSource();
  ds.DSStatus.ConditionCode = TWCC_SUCCESS;
  auto* pending = static_cast<TW_PENDINGXFERS*>(data);
  TW_UINT16 rc = TWRC_SUCCESS;
  if (pending == nullptr) {
    rc = failWith(ds, TWCC_BADVALUE);
  } else if (msg == MSG_GET) {
    if (ds.DSState >= 400 && ds.DSState <= 700) {
      // Without a feeder there is one image to come until its transfer has started, and none after
      // that.
      TW_UINT16 count = ds.DSState == 700 ? 0 : 1;
      if (feederEnabled(ds)) {
        DeviceOpenGuard guard(ds, true);
        int documents = 0;
        // If the scanner cannot be opened, documents stays 0 and the application is told that no
        // page is waiting.
        if (guard.Open() == 0) ds.device.DocumentInFeeder(&documents);
        count = static_cast<TW_UINT16>(documents);
      }
      pending->Count = remainingCount(ds, count);
    } else {
      rc = failWith(ds, TWCC_SEQERROR);
    }
  } else if (msg == MSG_RESET) {
    if (ds.DSState == 600 || ds.DSState == 700) {
      ds.DSState = 500;
      pending->Count = 0;
      // Resetting the counter gives the next sequence its full number of pages in remainingCount.
      ds.CurrentXferCount = 0;
    } else {
      rc = failWith(ds, TWCC_SEQERROR);
    }
  } else if (msg == MSG_ENDXFER) {
    rc = endTransfer(ds, *pending);
  } else {
    rc = failWith(ds, TWCC_BADPROTOCOL);
  }
  // Cleared last and after every message, even a failed one, because endTransfer needs the flag
  // before that.
  ds.fCancelTransfer = 0;
  return rc;
}

// ---- The transfers ----

namespace imagetransfer_detail {

// The road the native and file transfers share: the scanner opened, the scan into memory,
// \p deliver turning the image into what the application receives, the end of the scan.
// A scan that gives neither an image nor a reason fails with \p noImage.
template <class Deliver>
TW_UINT16 scanAndDeliver(CDataSource& ds, TW_UINT16 rc, TW_UINT16 noImage, Deliver deliver) {
  DeviceOpenGuard guard(ds, !feederEnabled(ds));
  if (guard.Open() != 0) {
    ds.DSStatus.ConditionCode = TWCC_CHECKDEVICEONLINE;
    rc = TWRC_CHECKSTATUS;
  } else if (!startProgress(ds)) {
    rc = failWith(ds, TWCC_LOWMEMORY);
  } else {
    BYTE* image = nullptr;
    TW_INT32 endState = 0;
    const TW_UINT16 scanRc = scanToMemory(ds, image, endState);
    if (scanRc != 0) rc = scanRc;
    if (image != nullptr) {
      // Once there is an image, the result of deliver replaces any code the scan returned.
      rc = deliver(image);
      // The raw image is freed here, so deliver must convert or write it and not keep the pointer.
      GlobalFree(image);
    } else if (scanRc == 0) {
      rc = failWith(ds, noImage);
    }
    endMemoryScan(ds, endState);
  }
  // A failure closes the scanner even where the guard would leave it open. closeScanner also
  // clears the open bit, so the guard's own Close then does nothing.
  if (rc != TWRC_SUCCESS && rc != TWRC_XFERDONE) closeScanner(ds);
  return rc;
}

}  // namespace imagetransfer_detail

TW_UINT16 ImageNativeXferMsg(pTW_IDENTITY, TW_UINT16 msg, TW_MEMREF data) {
  CDataSource& ds = *TheDataSource();
  if (msg != MSG_GET) return failWith(ds, TWCC_BADPROTOCOL);
  ds.DSStatus.ConditionCode = TWCC_SUCCESS;
  if (data == nullptr) return failWith(ds, TWCC_BADVALUE);
  if (ColourMode(ds) == 6) return failWith(ds, TWCC_BADPROTOCOL);
  TW_UINT16 rc = scanAndDeliver(ds, TWRC_SUCCESS, TWCC_BUMMER, [&](const BYTE* image) {
    // The DIB is a block separate from the raw image. Its handle goes to the application, which
    // under TWAIN has to free it.
    HGLOBAL dib = RawImageToDib(ds, image);
    if (dib != nullptr) {
      *static_cast<HGLOBAL*>(data) = dib;
      return TWRC_XFERDONE;
    }
    TraceError("ImageNativeXferMsg (to DIB): Low Memory\n");
    LogParameters(&ds, nullptr, "ImageNativeXferMsg", "(to DIB): Low Memory.");
    return failWith(ds, TWCC_LOWMEMORY);
  });
  // The flag makes the following MSG_ENDXFER skip the feeder and report no pages left.
  if (rc == TWRC_FAILURE || rc == TWRC_CHECKSTATUS || rc == TWRC_CANCEL) ds.fCancelTransfer = 1;
  return rc;
}

TW_UINT16 ImageFileXferMsg(pTW_IDENTITY, TW_UINT16 msg, TW_MEMREF) {
  CDataSource& ds = *TheDataSource();
  if (msg != MSG_GET) return failWith(ds, TWCC_BADPROTOCOL);
  // Set in advance, because the delivery step below returns TWRC_FAILURE without a condition of
  // its own.
  ds.DSStatus.ConditionCode = TWCC_OPERATIONERROR;
  // 48-bit images have no BMP form: refused before the scan, as the native transfer is.
  if (ColourMode(ds) == 6) return failWith(ds, TWCC_BADPROTOCOL);
  TW_UINT16 rc = scanAndDeliver(ds, TWRC_FAILURE, TWCC_OPERATIONERROR, [&](const BYTE* image) {
    return ScanRawToDIBFile(ds, image) == 1 ? TWRC_XFERDONE : TWRC_FAILURE;
  });
  if (rc == TWRC_FAILURE || rc == TWRC_CHECKSTATUS) ds.fCancelTransfer = 1;
  return rc;
}

TW_UINT16 ImageMemXferMsg(pTW_IDENTITY, TW_UINT16 msg, TW_MEMREF data) {
  CDataSource& ds = *TheDataSource();
  auto* xfer = static_cast<TW_IMAGEMEMXFER*>(data);
  // Zeroed before any check, so a call that fails early does not appear to have delivered data.
  if (xfer != nullptr) xfer->BytesWritten = 0;
  if (msg != MSG_GET || xfer == nullptr) {
    ds.fCancelTransfer = 1;
    return failWith(ds, msg != MSG_GET ? TWCC_BADPROTOCOL : TWCC_BADVALUE);
  }
  ds.DSStatus.ConditionCode = TWCC_SUCCESS;
  TW_UINT16 rc = TWRC_SUCCESS;
  TW_INT32 endState = 0;
  // A line count of 0 is the sign of a new image and triggers the scan below. Calls for later
  // blocks arrive in state 700 with a count above 0 and go straight to step 3.
  if (ds.DSState < 700) ds.memXferLineCount = 0;

  // 2. The scan, at the first block of an image.
  if (ds.memXferLineCount == 0) {
    deleteLongLivedGuard(ds);
    // Kept in ds and not on the stack, since the scanner has to stay open across the calls that
    // fetch the remaining blocks.
    ds.openGuard = new DeviceOpenGuard(ds, !feederEnabled(ds));
    if (ds.openGuard->Open() != 0) {
      ds.DSStatus.ConditionCode = TWCC_CHECKDEVICEONLINE;
      rc = TWRC_CHECKSTATUS;
    } else if (!startProgress(ds)) {
      rc = failWith(ds, TWCC_LOWMEMORY);
    } else {
      // Must come before the flag is cleared, as freeHeldImage uses it to find what the previous
      // image left behind.
      freeHeldImage(ds);
      ds.sizeCheckFlag = 0;
      ds.progressPeriod = 3;
      ds.DSState = 700;
      BYTE* image = nullptr;
      TW_UINT16 scanRc = 0;
      if (ScanImageToHandle(ds, scanRc, image) == 0) ds.DSState = 600;
      if (image != nullptr) GlobalFree(image);  // the file destination hands back none
      rc = scanRc;
      // A cancel by the user overrides whatever code the scan returned.
      if (ds.fCancelByUser) {
        rc = TWRC_CANCEL;
        ds.DSStatus.ConditionCode = TWCC_OPERATIONERROR;
      }
      // No file name means the scan left no file, so the device scan is ended with 1. A reason
      // already in rc is kept.
      if (ds.memXferTmpFileName.empty()) {
        if (!ds.fCompatibleScan) endState = ds.device.EndScan(1, &ds.deviceParameters);
        if (rc == TWRC_SUCCESS) rc = failWith(ds, TWCC_BUMMER);  // no image and no reason
      }
    }
  }

  // 3. The image in its file, mapped for this call only.
  MappedScan mapped;
  const BYTE* image = nullptr;
  if (rc == TWRC_SUCCESS) {
    if (ds.sizeCheckFlag == 1) {
      if (mapScan(ds, mapped)) {
        image = mapped.view;
        // Limits the recorded size to what is really mapped, in case the file is shorter than the
        // scan announced.
        ds.scanGeometry.imageBytes = std::min(ds.scanGeometry.imageBytes, mapped.bytes);
      } else {
        rc = failWith(ds, TWCC_BUMMER);
      }
    } else {
      image = static_cast<const BYTE*>(ds.scannedImage);
    }
  }

  // 4. One block.
  if (rc == TWRC_SUCCESS && image != nullptr) {
    if (ReadRawBlock(ds, *xfer, image) == 0) {
      rc = TWRC_FAILURE;
      TraceError("ERROR: ImageMemXferMsg\n");
      LogParameters(&ds, nullptr, "ImageMemXferMsg", "ERROR: ImageMemXferMsg.");
    } else {
      TraceInfo(" Columns: %d, BytesPerRow: %d, Rows: %d, YOffset: %d, BytesWritten: %d\n",
                static_cast<int>(xfer->Columns), static_cast<int>(xfer->BytesPerRow),
                static_cast<int>(xfer->Rows), static_cast<int>(xfer->YOffset),
                static_cast<int>(xfer->BytesWritten));
      const PixelFrame p = FrameToPixels(ds);
      // Uses OrientationTemp, the value that ds.Orientation gets back at the end of the image.
      const bool quarter = ds.OrientationTemp == TWOR_ROT90 || ds.OrientationTemp == TWOR_ROT270;
      const double lines = static_cast<double>(quarter ? p.x1 - p.x0 : p.y1 - p.y0);
      const double factor = quarter ? ScanScaleX(ds) : ScanScaleY(ds);
      // The blocks fill the last part of the bar, after the scan itself. With period 3 it starts
      // at 200 / 3, about 66, and at half the lines stands at 50 / 3 + 200 / 3, shown as 83.
      const double period = std::max(1, ds.progressPeriod);
      // Skipped for an image without lines, which would divide by zero.
      if (factor * lines > 0)
        ScanProgressDialog().SetPosition(
            static_cast<int>(ds.memXferLineCount * 100 / (factor * lines) / period +
                             (period == 2 ? 100 : 200) / period));
      // The end is the last row of the image held, whatever the settings say now.
      TW_INT32 outW = 0, outH = 0;
      OutputSize(ds.scanGeometry, outW, outH);
      if (ds.memXferLineCount >= outH) {
        rc = TWRC_XFERDONE;
        if (!ds.fCompatibleScan) endState = ds.device.EndScan(0, &ds.deviceParameters);
        ds.device.EndWait();
        deleteLongLivedGuard(ds);
      }
    }
  }

  // 5. The progress dialog's messages.
  ScanProgressDialog().Pump();
  // Read after the pump, so a cancel that comes in with those messages counts for this very block,
  // even the last one.
  if (ds.fCancelByUser) {
    rc = TWRC_CANCEL;
    ds.DSStatus.ConditionCode = TWCC_OPERATIONERROR;
  }
  // The view and handles must be gone before freeHeldImage deletes the file, since Windows refuses
  // to delete a file that is still mapped.
  mapped.release();

  // 6. The end of the image: last block, cancel or failure.
  if (rc != TWRC_SUCCESS) {
    ScanProgressDialog().Destroy();
    ds.Orientation = ds.OrientationTemp;
    // Makes the next call start a new scan.
    ds.memXferLineCount = 0;
    freeHeldImage(ds);
    // A finished image has already ended the device scan and dropped its guard in step 4; only a
    // cancel or a failure still needs it here.
    if (rc != TWRC_XFERDONE) {
      if (!ds.fCompatibleScan) {
        TW_INT32 st = ds.device.EndScan(1, &ds.deviceParameters);
        // A zero result does not wipe out a state returned by an earlier EndScan.
        if (st != 0) endState = st;
      }
      ds.device.EndWait();
      // Closed explicitly, because a guard without closeAtEnd would leave the scanner open when
      // deleted.
      if (ds.openGuard != nullptr) ds.openGuard->Close();
      deleteLongLivedGuard(ds);
    }
  }
  // A cancel reported by the device counts even when the last block was delivered and rc says the
  // transfer is done.
  if (rc == TWRC_FAILURE || rc == TWRC_CHECKSTATUS || rc == TWRC_CANCEL || endState == kDeviceCancelled)
    ds.fCancelTransfer = 1;
  return rc;
}
