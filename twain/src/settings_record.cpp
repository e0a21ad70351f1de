// twain/src/settings_record.cpp - the settings record, "PrevSetting.cfg", the favourite
// file names and DAT_CUSTOMDSDATA

#include "qvtwain/settings_record.h"

#include "qvtwain/user_settings.h"

#include "qvtwain/capability_msg.h"
#include "qvtwain/capability_store.h"
#include "qvtwain/colour_mode.h"
#include "qvtwain/data_source.h"
#include "qvtwain/session_settings.h"
#include "qvtwain/trace.h"
#include "qvtwain/user_settings.h"
#include "win/file.h"
#include "win/handle.h"
#include "win/memory.h"
#include "win/shell.h"

#include <cmath>
#include <cstring>

namespace record_detail {

// Little-endian fields at fixed offsets: the writer takes values, the reader fills them,
// so that one walk over the fields (walkRecord) serves both.
class RecordWriter {
 public:
  explicit RecordWriter(BYTE* bytes) : m_p(bytes) {}
  void u16(size_t at, TW_UINT16 v) { std::memcpy(m_p + at, &v, 2); }
  void u32(size_t at, TW_UINT32 v) { std::memcpy(m_p + at, &v, 4); }
  void i32(size_t at, TW_INT32 v) { std::memcpy(m_p + at, &v, 4); }
  void f64(size_t at, double v) { std::memcpy(m_p + at, &v, 8); }
  // Copies 33 characters and writes the 34th byte as zero, so the stored name ends in a terminator
  // even when the source array is full.
  void text(size_t at, const char (&v)[34]) {
    std::memcpy(m_p + at, v, 33);
    m_p[at + 33] = 0;
  }

 private:
  BYTE* m_p;
};

// Mirrors RecordWriter method for method, with references in place of values, so walkRecord
// compiles against either. The copies go through memcpy because some fields are unaligned: the
// double at offset 226 is not on an 8-byte boundary.
class RecordReader {
 public:
  explicit RecordReader(const BYTE* bytes) : m_p(bytes) {}
  void u16(size_t at, TW_UINT16& v) { std::memcpy(&v, m_p + at, 2); }
  void u32(size_t at, TW_UINT32& v) { std::memcpy(&v, m_p + at, 4); }
  void i32(size_t at, TW_INT32& v) { std::memcpy(&v, m_p + at, 4); }
  void f64(size_t at, double& v) { std::memcpy(&v, m_p + at, 8); }
  void text(size_t at, char (&v)[34]) {
    std::memcpy(v, m_p + at, 34);
    // The bytes may come from a file or an application, so the terminator is forced here rather
    // than expected in the data.
    v[33] = 0;
  }

 private:
  const BYTE* m_p;
};

// Field offsets of the record.
enum : size_t {
  // The fields are packed without gaps: the 34-byte name at 6 ends at 40, where the feeder switch
  // begins, and the six edge values at 288 end at 300, the record size. Moving or widening a field
  // shifts those after it and makes saved records unreadable.
  kOffTag = 0,
  kOffLength = 2,
  kOffProduct = 6,
  kOffFeeder = 40,
  kOffDuplex = 42,
  kOffFlip = 44,
  kOffAdfDuplexSize = 46,
  kOffAdfDuplexFrame = 48,
  kOffCustomFrame = 80,
  kOffColourMode = 112,
  kOffFlatbedSize = 116,
  kOffAdfSize = 118,
  kOffFlatbedFrame = 120,
  kOffAdfFrame = 152,
  kOffXResolution = 184,
  kOffYResolution = 192,
  kOffXScaling = 200,
  kOffExposure = 208,
  kOffResolutionCustom = 210,
  kOffScalingCustom = 222,
  kOffScalingSelected = 224,
  kOffThreshold = 226,
  kOffAutoCorrection = 234,
  kOffSRGB = 236,
  kOffLevel = 238,
  kOffSharpness = 278,
  kOffOrientation = 280,
  kOffVertical = 282,
  kOffHorizontal = 284,
  kOffInvert = 286,
  kOffEdges = 288,  // six u16: top, left, binding widths, then the three switches
};

// Every field of \p r at its offset, in file order.
template <class Io, class Record>
void walkRecord(Io& io, Record& r) {
  // A frame is four doubles, 32 bytes in all. The parameter is auto& because the frames are const
  // when encoding and writable when decoding.
  auto frame = [&io](size_t at, auto& f) {
    io.f64(at, f.left);
    io.f64(at + 8, f.top);
    io.f64(at + 16, f.right);
    io.f64(at + 24, f.bottom);
  };
  io.u16(kOffTag, r.tag);
  io.u32(kOffLength, r.length);
  io.text(kOffProduct, r.ProductName);
  io.u16(kOffFeeder, r.feederEnabled);
  io.u16(kOffDuplex, r.duplexEnabled);
  io.u16(kOffFlip, r.flipRotation);
  io.u16(kOffAdfDuplexSize, r.AdfDuplexPaperSize);
  frame(kOffAdfDuplexFrame, r.adfDuplexFrame);
  frame(kOffCustomFrame, r.Frame_Custom_ScanSize);
  io.i32(kOffColourMode, r.colourMode);
  io.u16(kOffFlatbedSize, r.flatBedPaperSize);
  io.u16(kOffAdfSize, r.AdfPaperSize);
  frame(kOffFlatbedFrame, r.flatbedFrame);
  frame(kOffAdfFrame, r.adfFrame);
  io.f64(kOffXResolution, r.XResolution);
  io.f64(kOffYResolution, r.YResolution);
  io.f64(kOffXScaling, r.XScaling);
  io.u16(kOffExposure, r.Exposure);
  // Three 4-byte values at 210, 214 and 218, ending at 222 where the user scaling starts.
  for (size_t i = 0; i < 3; ++i) io.i32(kOffResolutionCustom + 4 * i, r.Resolution_Custom[i]);
  io.u16(kOffScalingCustom, r.Scaling_Custom);
  io.u16(kOffScalingSelected, r.Scaling_Custom_Selected);
  io.f64(kOffThreshold, r.Threshold);
  io.u16(kOffAutoCorrection, r.ImageAutoCorrection);
  io.u16(kOffSRGB, r.sRGBConversion);
  for (size_t c = 0; c < 4; ++c) {
    auto& l = r.Level[c];
    // Each level holds five 16-bit values, 10 bytes. The fourth (c = 3) starts at 268 and ends at
    // 278, the offset of the sharpness.
    const size_t at = kOffLevel + 10 * c;
    io.u16(at, l.InputShadow);
    io.u16(at + 2, l.InputMidtone);
    io.u16(at + 4, l.InputHighlight);
    io.u16(at + 6, l.OutputLow);
    io.u16(at + 8, l.OutputHigh);
  }
  io.u16(kOffSharpness, r.Sharpness);
  io.u16(kOffOrientation, r.Orientation);
  io.u16(kOffVertical, r.Vertical);
  io.u16(kOffHorizontal, r.Horizontal);
  io.u16(kOffInvert, r.Invert);
  io.u16(kOffEdges, r.EdgesTop_mm);
  io.u16(kOffEdges + 2, r.EdgesLeft_mm);
  io.u16(kOffEdges + 4, r.EdgesBinding_mm);
  io.u16(kOffEdges + 6, r.EdgesTop);
  io.u16(kOffEdges + 8, r.EdgesLeft);
  io.u16(kOffEdges + 10, r.EdgesBinding);
}

// Absorbs rounding at the edges of a frame: against a width of 8.5 a right edge of 8.5000005 still
// fits, while 8.50001 does not.
constexpr double kFrameSlack = 1e-6;  // inches

TW_UINT16 currentU16(CDataSource& ds, TW_UINT16 cap) {
  return static_cast<TW_UINT16>(CurrentNumber(FindCapability(ds, cap)));
}

bool finiteFrame(const DsFrame& f) {
  return std::isfinite(f.left) && std::isfinite(f.top) && std::isfinite(f.right) &&
         std::isfinite(f.bottom);
}

bool frameInside(const DsFrame& f, double width, double height) {
  // Equal edges count as ordered, so a frame without area passes; swapped edges do not.
  return finiteFrame(f) && f.left >= -kFrameSlack && f.top >= -kFrameSlack &&
         f.left <= f.right + kFrameSlack && f.top <= f.bottom + kFrameSlack &&
         f.right <= width + kFrameSlack && f.bottom <= height + kFrameSlack;
}

bool knownPaperSize(TW_UINT16 size) {
  double w = 0, h = 0;
  // "No paper size" is accepted without a table lookup. For the others just the success of the
  // lookup matters; the dimensions are dropped.
  return size == TWSS_NONE || PaperSizeInches(size, w, h);
}

// A FIX32 value against a usable record's values.
bool allowedDouble(DsCapabilityItem* item, double value) {
  return item != nullptr && item->Values != nullptr && item->ValueCount >= 3 &&
         std::isfinite(value) && IsAllowedCapValue(item, &value);
}

bool allowedResolution(CDataSource& ds, TW_UINT16 cap, TW_UINT16 pixelType, double value) {
  // The permitted resolutions depend on the pixel type, so the range is fetched for the type asked
  // about, not taken from the capability's own record. A temporary item is wrapped around it to
  // reuse the check in IsAllowedCapValue.
  const double* range = ResolutionRangeFor(ds, cap, pixelType);
  if (range == nullptr || !std::isfinite(value)) return false;
  DsCapabilityItem probe{};
  probe.Cap = cap;
  probe.ItemType = TWTY_FIX32;
  probe.GetContainer = TWON_RANGE;
  probe.ValueCount = 3;
  // The probe borrows the range. The cast only satisfies the type of the field; nothing may be
  // written or freed through it.
  probe.Values = const_cast<double*>(range);
  return IsAllowedCapValue(&probe, &value);
}

// Not above the X (Y) resolution limit of every pixel type. The session's own user
// defaults (50, 125) lie below the ranges' minimum, so that is not checked.
bool belowResolutionLimit(CDataSource& ds, TW_UINT16 cap, TW_UINT32 dpi) {
  for (TW_UINT16 pixel : {TWPT_BW, TWPT_GRAY, TWPT_RGB}) {
    const double* range = ResolutionRangeFor(ds, cap, pixel);
    // One pixel type whose upper limit admits the value is enough, because the colour mode may
    // change before the user resolution is used.
    if (range != nullptr && dpi <= range[1]) return true;
  }
  return false;
}

// The user percentage within the limits of the ICAP_XSCALING range, as the custom dialog
// takes it.
bool customScalingFits(CDataSource& ds, TW_UINT16 percent) {
  DsCapabilityItem* item = FindCapability(ds, ICAP_XSCALING);
  if (item == nullptr || item->Values == nullptr || item->GetContainer != TWON_RANGE ||
      item->ItemType != TWTY_FIX32)
    return false;
  const auto* v = static_cast<const double*>(item->Values);
  // The range holds factors while the user value is a percentage. Adding 0.5 before the cast
  // rounds to the nearest whole number, so limits of 0.25 and 4.0 would admit 25 to 400.
  return percent >= static_cast<int>(v[0] * 100 + 0.5) &&
         percent <= static_cast<int>(v[1] * 100 + 0.5);
}

// Every value of \p r must be one the session can take: it is outside data.
bool recordFits(CDataSource& ds, const DsUiSettingsRecord& r) {
  if (r.colourMode < 0 || r.colourMode > 6) return false;
  if (r.feederEnabled > 1 || r.duplexEnabled > 1) return false;
  for (TW_UINT16 size : {r.flatBedPaperSize, r.AdfPaperSize, r.AdfDuplexPaperSize})
    if (!knownPaperSize(size)) return false;
  // The frames in the record are compared in inches, so the scan area is fetched in inches
  // whatever unit the session uses.
  double width = 0, height = 0;
  PhysicalSizeInInches(ds, width, height, ds.Units);
  for (const DsFrame* f :
       {&r.adfDuplexFrame, &r.Frame_Custom_ScanSize, &r.flatbedFrame, &r.adfFrame})
    if (!frameInside(*f, width, height)) return false;
  // Modes 0 to 3 count as black and white, 4 as gray, 5 and 6 as RGB. The type comes from the
  // record's own mode, not the session's, since that mode has not been applied yet.
  TW_UINT16 pixel = r.colourMode < 4 ? TWPT_BW : r.colourMode == 4 ? TWPT_GRAY : TWPT_RGB;
  if (!allowedResolution(ds, ICAP_XRESOLUTION, pixel, r.XResolution) ||
      !allowedResolution(ds, ICAP_YRESOLUTION, pixel, r.YResolution))
    return false;
  if (!allowedDouble(FindCapability(ds, ICAP_XSCALING), r.XScaling) ||
      !allowedDouble(FindCapability(ds, ICAP_THRESHOLD), r.Threshold))
    return false;
  DsCapabilityItem* orientation = FindCapability(ds, ICAP_ORIENTATION);
  if (orientation == nullptr || orientation->Values == nullptr ||
      !IsAllowedCapValue(orientation, &r.Orientation))
    return false;
  // The level values are stored in 16 bits but may only use the range 0 to 255.
  for (const DsLevel& l : r.Level)
    for (TW_UINT16 v : {l.InputShadow, l.InputMidtone, l.InputHighlight, l.OutputLow, l.OutputHigh})
      if (v > 255) return false;
  if (r.Exposure > 3 || r.Sharpness > 2 || r.Scaling_Custom_Selected > 1) return false;
  for (TW_UINT16 mm : {r.EdgesTop_mm, r.EdgesLeft_mm, r.EdgesBinding_mm})
    if (mm > 20) return false;
  for (TW_UINT16 on : {r.EdgesTop, r.EdgesLeft, r.EdgesBinding})
    if (on > 1) return false;
  // 0 is a user value never set; a later colour mode may use a user resolution.
  if (r.Scaling_Custom != 0 && !customScalingFits(ds, r.Scaling_Custom)) return false;
  // A user resolution is X, in evaluation mode X | Y << 16.
  for (TW_INT32 custom : r.Resolution_Custom) {
    if (custom == 0) continue;
    const auto bits = static_cast<TW_UINT32>(custom);
    // For example 0x012C00C8 splits into x = 200 and y = 300. A plain 300 gives x = 300 and y = 0,
    // and that zero passes the upper limit test for Y. The unsigned type keeps the shift free of
    // sign bits.
    const TW_UINT32 x = bits & 0xFFFF, y = bits >> 16;
    if (x == 0 || !belowResolutionLimit(ds, ICAP_XRESOLUTION, x) ||
        !belowResolutionLimit(ds, ICAP_YRESOLUTION, y))
      return false;
  }
  return true;
}

bool belongsHere(CDataSource& ds, const DsUiSettingsRecord& r) {
  // The tag follows the session's mode, so a record is accepted only under the tag that
  // FillSettingsRecord would write now.
  TW_UINT16 tag = ds.fEvaluationMode ? kSettingsTagEvaluation : kSettingsTag;
  return r.tag == tag && r.length == kSettingsRecordSize;
}

bool sameProduct(const char* a, const char* b) {
  // Folds the letters A to Z only, independent of the locale. The loop stops at a shared
  // terminator or after 34 characters, so it stays inside the two name arrays.
  auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
  for (size_t i = 0; i < 34; ++i) {
    if (lower(a[i]) != lower(b[i])) return false;
    if (a[i] == 0) return true;
  }
  return true;
}

std::u16string joinPath(const std::u16string& folder, const std::u16string& name) {
  // Avoids a doubled backslash. With an empty folder the bare name is returned, which Windows
  // resolves against the current directory.
  if (folder.empty() || folder.back() == u'\\') return folder + name;
  return folder + u"\\" + name;
}

}  // namespace record_detail

using namespace record_detail;

void EncodeSettingsRecord(const DsUiSettingsRecord& r, BYTE (&bytes)[kSettingsRecordSize]) {
  std::memset(bytes, 0, sizeof bytes);
  RecordWriter out(bytes);
  walkRecord(out, r);
}

// The caller must supply a full record of bytes. Nothing is judged here: belongsHere and
// recordFits decide afterwards whether the values can be used.
void DecodeSettingsRecord(const BYTE* bytes, DsUiSettingsRecord& r) {
  RecordReader in(bytes);
  walkRecord(in, r);
}

void FillSettingsRecord(CDataSource& ds, DsUiSettingsRecord& r) {
  r = DsUiSettingsRecord{};
  r.tag = ds.fEvaluationMode ? kSettingsTagEvaluation : kSettingsTag;
  r.length = kSettingsRecordSize;
  std::memcpy(r.ProductName, ds.ProductName, sizeof r.ProductName);
  r.ProductName[33] = 0;
  r.feederEnabled = currentU16(ds, CAP_FEEDERENABLED);
  r.duplexEnabled = currentU16(ds, CAP_DUPLEXENABLED);
  r.flipRotation = currentU16(ds, ICAP_FLIPROTATION);
  r.AdfDuplexPaperSize = ds.AdfDuplexPaperSize;
  r.adfDuplexFrame = ds.adfDuplexFrame;
  r.Frame_Custom_ScanSize = ds.Frame_Custom_ScanSize;
  r.colourMode = ColourMode(ds);
  r.flatBedPaperSize = ds.flatBedPaperSize;
  r.AdfPaperSize = ds.AdfPaperSize;
  r.flatbedFrame = ds.flatbedFrame;
  r.adfFrame = ds.adfFrame;
  r.XResolution = ds.XResolution;
  // Outside evaluation mode Y follows X: a session with X = 300 and Y = 600 is recorded as 300 by
  // 300.
  r.YResolution = ds.fEvaluationMode ? ds.YResolution : ds.XResolution;
  // Below 100 dpi the scaling is recorded as 1.0, so 75 dpi at 2.0 is saved as 75 dpi at 1.0. From
  // 100 dpi on the session's factor is kept.
  r.XScaling = ds.XResolution >= 100 ? ds.XScaling : 1.0;
  r.Exposure = ds.Exposure;
  std::memcpy(r.Resolution_Custom, ds.Resolution_Custom, sizeof r.Resolution_Custom);
  r.Scaling_Custom = ds.Scaling_Custom;
  r.Scaling_Custom_Selected = ds.Scaling_Custom_Selected;
  r.Threshold = ds.Threshold;
  r.ImageAutoCorrection = ds.ImageAutoCorrection;
  r.sRGBConversion = ds.sRGBConversion;
  std::memcpy(r.Level, ds.Level, sizeof r.Level);
  r.Sharpness = ds.Sharpness;
  r.Orientation = ds.Orientation;
  r.Vertical = ds.Vertical;
  r.Horizontal = ds.Horizontal;
  r.Invert = ds.Invert;
  r.EdgesTop_mm = ds.EdgesTop_mm;
  r.EdgesLeft_mm = ds.EdgesLeft_mm;
  r.EdgesBinding_mm = ds.EdgesBinding_mm;
  r.EdgesTop = ds.EdgesTop;
  r.EdgesLeft = ds.EdgesLeft;
  r.EdgesBinding = ds.EdgesBinding;
}

int ApplySettingsRecord(CDataSource& ds, const DsUiSettingsRecord& r, bool applyAll) {
  // Both checks finish before the first assignment, so a refused record returns 0 and leaves the
  // session as it was. Keep new checks ahead of this point, or a bad record could be applied
  // halfway.
  if (!belongsHere(ds, r) || !recordFits(ds, r)) return 0;
  SetCurrentNumber(FindCapability(ds, CAP_FEEDERENABLED), r.feederEnabled);
  SetColourMode(ds, r.colourMode);
  ds.flatBedPaperSize = r.flatBedPaperSize;
  ds.AdfPaperSize = r.AdfPaperSize;
  ds.flatbedFrame = r.flatbedFrame;
  ds.adfFrame = r.adfFrame;
  ds.XResolution = r.XResolution;
  ds.YResolution = r.YResolution;
  SetCurrentNumber(FindCapability(ds, CAP_DUPLEXENABLED), r.duplexEnabled);
  // Any value other than 1 becomes 0, so a 2 in the record is applied as 0.
  SetCurrentNumber(FindCapability(ds, ICAP_FLIPROTATION), r.flipRotation == 1 ? 1 : 0);
  ds.AdfDuplexPaperSize = r.AdfDuplexPaperSize;
  ds.adfDuplexFrame = r.adfDuplexFrame;
  // Determined only after the record's feeder and duplex values are in place, because the result
  // selects the paper size and frame that become current below.
  ds.beforeScanFrom = ScanSourceKind(ds);
  ds.Frame_Custom_ScanSize = r.Frame_Custom_ScanSize;
  ds.Scaling_Custom = r.Scaling_Custom;
  std::memcpy(ds.Resolution_Custom, r.Resolution_Custom, sizeof ds.Resolution_Custom);
  // With applyAll false, the session keeps its own scaling, exposure and scaling choice here, and
  // the image processing values after the early return further down.
  if (applyAll) {
    ds.XScaling = r.XScaling;
    ds.Exposure = r.Exposure;
    ds.Scaling_Custom_Selected = r.Scaling_Custom_Selected;
  }
  // Starts from the flatbed and switches to the duplex feeder for 2 or the simplex feeder for 1.
  // Size and frame are chosen together so that the capability and ds.Frame describe the same
  // paper.
  TW_UINT16 size = ds.flatBedPaperSize;
  const DsFrame* frame = &ds.flatbedFrame;
  if (ds.beforeScanFrom == 2) {
    size = ds.AdfDuplexPaperSize;
    frame = &ds.adfDuplexFrame;
  } else if (ds.beforeScanFrom == 1) {
    size = ds.AdfPaperSize;
    frame = &ds.adfFrame;
  }
  SetCurrentNumber(FindCapability(ds, ICAP_SUPPORTEDSIZES), size);
  ds.Frame = *frame;
  if (!applyAll) return 1;
  ds.Threshold = r.Threshold;
  ds.ImageAutoCorrection = r.ImageAutoCorrection;
  ds.sRGBConversion = r.sRGBConversion;
  std::memcpy(ds.Level, r.Level, sizeof ds.Level);
  ds.Sharpness = r.Sharpness;
  ds.Orientation = r.Orientation;
  ds.Vertical = r.Vertical;
  ds.Horizontal = r.Horizontal;
  ds.Invert = r.Invert;
  ds.EdgesTop_mm = r.EdgesTop_mm;
  ds.EdgesLeft_mm = r.EdgesLeft_mm;
  ds.EdgesBinding_mm = r.EdgesBinding_mm;
  ds.EdgesTop = r.EdgesTop;
  ds.EdgesLeft = r.EdgesLeft;
  ds.EdgesBinding = r.EdgesBinding;
  return 1;
}

std::u16string GetSettingsFolder(CDataSource& ds) {
  // The OEM module is loaded just for this query when it is not bound yet, and unloaded again
  // afterwards. A module that was already bound stays bound for its other users.
  const bool wasBound = ds.oem.Module() != nullptr;
  if (!wasBound) ds.oem.Load(ds.hModule);
  // Cleared first, so if no path is written the folder comes out empty and no directory is
  // created.
  WCHAR path[MAX_PATH] = {};
  ds.oem.GetAppPath(path, MAX_PATH);
  if (!wasBound) ds.oem.Unload();
  std::u16string folder = path;
  if (!folder.empty()) SHCreateDirectoryExW(nullptr, folder.c_str(), nullptr);
  return folder;
}

void SaveCurrentUI(const std::u16string& folder, const std::u16string& fileName, CDataSource& ds) {
  DsUiSettingsRecord record;
  FillSettingsRecord(ds, record);
  BYTE bytes[kSettingsRecordSize];
  EncodeSettingsRecord(record, bytes);
  if (!folder.empty()) SHCreateDirectoryExW(nullptr, folder.c_str(), nullptr);
  // The record is already encoded when the file is opened, because CREATE_ALWAYS empties an
  // existing file at once. Share mode 0 keeps other programs from opening it during the write.
  HANDLE file = CreateFileW(joinPath(folder, fileName).c_str(), GENERIC_WRITE, 0, nullptr,
                            CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return;
  DWORD written = 0;
  WriteFile(file, bytes, sizeof bytes, &written, nullptr);
  CloseHandle(file);
}

namespace record_detail {

// The whole record of a file, when it belongs to this product and mode.
bool readRecordFile(const std::u16string& folder, const std::u16string& fileName, CDataSource& ds,
                    DsUiSettingsRecord& record) {
  // Zeroed so that decoding has defined bytes to work on when the file is missing or short.
  BYTE bytes[kSettingsRecordSize] = {};
  DWORD read = 0;
  HANDLE file = CreateFileW(joinPath(folder, fileName).c_str(), GENERIC_READ, FILE_SHARE_READ,
                            nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file != INVALID_HANDLE_VALUE) {
    if (!ReadFile(file, bytes, sizeof bytes, &read, nullptr)) read = 0;
    CloseHandle(file);
  }
  DecodeSettingsRecord(bytes, record);
  // The byte count is what rejects a missing, unreadable or short file. In a longer file only the
  // first record's worth of bytes is looked at.
  return read == sizeof bytes && belongsHere(ds, record) &&
         sameProduct(record.ProductName, ds.ProductName);
}

}  // namespace record_detail

bool IsSettingsRecordFile(const std::u16string& folder, const std::u16string& fileName,
                          CDataSource& ds) {
  DsUiSettingsRecord record;
  // True means that size, tag, length and product name match. The values themselves are not
  // range-checked, so ApplySettingsRecord may still refuse such a file.
  return readRecordFile(folder, fileName, ds, record);
}

int LoadCurrentUIFromReg(const std::u16string& folder, const std::u16string& fileName,
                         CDataSource& ds, bool applyAll) {
  // Runs before the file is read, so the custom values are reset even when the load fails and
  // returns 0.
  ResetCustomValues(ds);

  DsUiSettingsRecord record;
  if (!readRecordFile(folder, fileName, ds, record) ||
      ApplySettingsRecord(ds, record, applyAll) == 0) {
    TraceError("Registory read error: data miss match!\n");
    LogParameters(nullptr, nullptr, "LoadCurrentUIFromReg",
                  "Registory read error: data miss match!");
    return 0;
  }
  return 1;
}

namespace record_detail {

// The escapes of the reserved characters, in their order; "%" first so that no escape is
// read twice. The dot and the space follow, escaped only at the ends of a name.
constexpr struct {
  char16_t c;
  const char16_t* escape;
} kEscapes[] = {{u'%', u"%25"}, {u'\\', u"%5c"}, {u'/', u"%2f"}, {u':', u"%3a"},
                {u'*', u"%2a"}, {u'?', u"%3f"},  {u'"', u"%22"}, {u'<', u"%3c"},
                {u'>', u"%3e"}, {u'|', u"%7c"},  {u'.', u"%2e"}, {u' ', u"%20"}};
// Counts the table entries ahead of the dot. A new character to be escaped everywhere must be
// inserted before the dot, and this number raised with it.
constexpr size_t kPlainEscapes = 10;  // the dot and the space only at the ends

char16_t upperAscii(char16_t c) { return c >= u'a' && c <= u'z' ? char16_t(c - u'a' + u'A') : c; }

// Whether the name stands for a device: CON, PRN, AUX, NUL, COM1-9 or LPT1-9, alone or
// before an extension, whatever the case.
bool reservedDeviceName(const std::u16string& name) {
  // Cuts at the first dot, then drops trailing spaces, so "con .txt" is compared as "CON". Without
  // a dot the whole name is taken.
  std::u16string base = name.substr(0, name.find(u'.'));
  while (!base.empty() && base.back() == u' ') base.pop_back();
  std::u16string up;
  for (char16_t c : base) up += upperAscii(c);
  for (const char16_t* device : {u"CON", u"PRN", u"AUX", u"NUL"})
    if (up == device) return true;
  // The length and digit tests leave "COM0" and "COM10" as ordinary names.
  return up.size() == 4 && (up.compare(0, 3, u"COM") == 0 || up.compare(0, 3, u"LPT") == 0) &&
         up[3] >= u'1' && up[3] <= u'9';
}

std::u16string hexEscape(char16_t c) {
  const char16_t* digits = u"0123456789abcdef";
  // Writes the low 8 bits only, which suffices for the ASCII first letter of a device name: 'C' is
  // 0x43 and gives "%43".
  return std::u16string{u'%', digits[(c >> 4) & 0xF], digits[c & 0xF]};
}

int hexValue(char16_t c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  // Capital hex digits are refused too, matching the lower-case form that hexEscape writes.
  return -1;
}

}  // namespace record_detail

std::u16string EscapeFavoriteName(const std::u16string& name) {
  std::u16string out;
  for (size_t i = 0; i < name.size(); ++i) {
    char16_t c = name[i];
    const char16_t* escape = nullptr;
    for (size_t e = 0; e < kPlainEscapes; ++e)
      if (kEscapes[e].c == c) escape = kEscapes[e].escape;
    // A dot or space inside the name stays readable: " a.b." becomes "%20a.b%2e". In a name of one
    // character that character counts as an end.
    const bool atEnd = i == 0 || i + 1 == name.size();
    if (escape == nullptr && atEnd && (c == u'.' || c == u' '))
      escape = c == u'.' ? u"%2e" : u"%20";
    // Changing the first letter is enough to stop the match with a device: "CON" becomes "%43ON",
    // and the rest of the name is left alone.
    if (escape == nullptr && i == 0 && reservedDeviceName(name)) {
      out += hexEscape(c);
      continue;
    }
    if (escape != nullptr)
      out += escape;
    else
      out += c;
  }
  return out;
}

std::u16string UnescapeFavoriteName(const std::u16string& fileName) {
  std::u16string out;
  for (size_t i = 0; i < fileName.size(); ++i) {
    // Two characters must follow the percent sign; a "%2" at the end of the name is copied as it
    // stands.
    if (fileName[i] == u'%' && i + 2 < fileName.size()) {
      std::u16string code = fileName.substr(i, 3);
      bool known = false;
      for (const auto& e : kEscapes)
        if (code == e.escape) {
          out += e.c;
          known = true;
        }
      // The first letter of a reserved device name.
      int hi = hexValue(code[1]), lo = hexValue(code[2]);
      if (!known && i == 0 && hi >= 0 && lo >= 0) {
        auto c = static_cast<char16_t>(hi * 16 + lo);
        // These are the first letters of CON, COM, PRN, AUX, NUL and LPT, in both cases because
        // escaping keeps the case. Thus "%63on" turns back into "con", while "%42" at the start
        // stays unchanged.
        if (std::u16string(u"CPANLcpanl").find(c) != std::u16string::npos) {
          out += c;
          known = true;
        }
      }
      if (known) {
        // Skips the two digits; the loop steps over the percent sign. Decoded characters are not
        // read again, so "%255c" yields "%5c" and not a backslash.
        i += 2;
        continue;
      }
    }
    out += fileName[i];
  }
  return out;
}

namespace record_detail {

// One buffer shared by all such calls: the next MSG_GET that uses it overwrites what an
// application got before.
BYTE g_customData[kSettingsRecordSize];  // MSG_GET's buffer for old applications

bool oldProtocol(const TW_IDENTITY& app) {
  return app.ProtocolMajor <= 1 && app.ProtocolMinor <= 7;
}

bool noPointer(TW_HANDLE h) {
  auto v = reinterpret_cast<uintptr_t>(h);
  return v == 0 || v == 0xFFFF || v == 0xFFFFFFFFu;
}

// An old application's plain pointer, taken only where 300 bytes are known to be there:
// at the start of a global block of at least that size.
BYTE* plainBlock(TW_HANDLE p) {
  // The static buffer is no global block, so it has to be recognised before GlobalHandle is asked.
  // This lets an application hand back the pointer it received from MSG_GET.
  if (p == g_customData) return g_customData;
  HGLOBAL block = GlobalHandle(p);
  if (block == nullptr || GlobalSize(block) < kSettingsRecordSize) return nullptr;
  return static_cast<BYTE*>(p);
}

TW_UINT16 customFail(CDataSource& ds, TW_UINT16 condition) {
  ds.DSStatus.ConditionCode = condition;
  return TWRC_FAILURE;
}

}  // namespace record_detail

TW_UINT16 CustomDsDataMsg(pTW_IDENTITY, TW_UINT16 msg, TW_MEMREF data) {
  CDataSource& ds = *TheDataSource();
  // Cleared at the start so that a condition left by an earlier call is not reported for this one.
  ds.DSStatus.ConditionCode = TWCC_SUCCESS;
  if (ds.DSState != 400) return customFail(ds, TWCC_SEQERROR);
  auto* custom = static_cast<TW_CUSTOMDSDATA*>(data);
  if (msg != MSG_GET && msg != MSG_SET) return TWRC_SUCCESS;
  if (custom == nullptr) return customFail(ds, TWCC_BADVALUE);
  const bool old = oldProtocol(ds.appIdentity);
  if (msg == MSG_GET) {
    DsUiSettingsRecord record;
    FillSettingsRecord(ds, record);
    BYTE bytes[kSettingsRecordSize];
    EncodeSettingsRecord(record, bytes);
    if (old) {
      BYTE* target = g_customData;
      if (!noPointer(custom->hData)) {
        // An application that brings its own pointer gets the data there, provided the block is
        // large enough; otherwise the call fails without writing.
        target = plainBlock(custom->hData);
        if (target == nullptr) return customFail(ds, TWCC_BADVALUE);
      }
      std::memcpy(target, bytes, sizeof bytes);
      custom->hData = target;
    } else {
      // Newer applications receive a movable block handle, which becomes theirs to free. It is
      // released here only when it cannot be locked.
      HGLOBAL block = GlobalAlloc(GHND, kSettingsRecordSize);
      void* p = block != nullptr ? GlobalLock(block) : nullptr;
      if (p == nullptr) {
        if (block != nullptr) GlobalFree(block);
        return customFail(ds, TWCC_LOWMEMORY);
      }
      std::memcpy(p, bytes, sizeof bytes);
      GlobalUnlock(block);
      custom->hData = block;
    }
    custom->InfoLength = kSettingsRecordSize;
    return TWRC_SUCCESS;
  }
  // The length must match exactly, and both it and the handle are checked before any memory is
  // read.
  if (custom->InfoLength != kSettingsRecordSize || custom->hData == nullptr)
    return customFail(ds, TWCC_BADVALUE);
  BYTE bytes[kSettingsRecordSize];
  if (old) {
    const BYTE* source = plainBlock(custom->hData);
    if (source == nullptr) return customFail(ds, TWCC_BADVALUE);
    std::memcpy(bytes, source, sizeof bytes);
  } else {
    HGLOBAL block = custom->hData;
    const void* p = GlobalLock(block);
    if (p == nullptr) return customFail(ds, TWCC_BADVALUE);
    // The size test is kept in a variable so that the block is unlocked on both paths before a
    // short one is refused.
    const bool whole = GlobalSize(block) >= kSettingsRecordSize;
    if (whole) std::memcpy(bytes, p, sizeof bytes);
    GlobalUnlock(block);
    if (!whole) return customFail(ds, TWCC_BADVALUE);
  }
  DsUiSettingsRecord record;
  DecodeSettingsRecord(bytes, record);
  // Works on the local copy, with the same tag, length and range checks as a record from a file; a
  // refusal leaves the current settings in place.
  if (ApplySettingsRecord(ds, record, true) == 0) return customFail(ds, TWCC_BADVALUE);
  return TWRC_SUCCESS;
}
