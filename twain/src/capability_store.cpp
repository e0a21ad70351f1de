// twain/src/capability_store.cpp - the source's 28 capability records and their look-up
// The records point into the value tables here and into the settings of the session;
// the resolution ranges are chosen by the pixel type at each look-up, the minimum sizes
// computed from the resolution and unit.

#include "qvtwain/capability_store.h"

#include "qvtwain/data_source.h"
#include "qvtwain/session_settings.h"

#include <cmath>
#include <cstring>

namespace capstore_detail {

// Builds the capability records that the data source gives its device store, and reads, writes and
// converts the numbers behind them. RegisterCapabilities fills the records with raw pointers into
// one static table set and into CDataSource fields, so a write through a record changes the
// setting itself. Look-ups then go through FindCapability, which refreshes a resolution range or a
// minimum size before it returns the record. CurrentNumber and SetCurrentNumber translate between
// the typed storage and a double, picking the width by ItemType.
constexpr TW_UINT32 kAll = TWQC_GET | TWQC_SET | TWQC_GETDEFAULT | TWQC_GETCURRENT | TWQC_RESET;
// Leaves out TWQC_SET and TWQC_RESET, for records whose value may be read but not changed.
constexpr TW_UINT32 kRead = TWQC_GET | TWQC_GETDEFAULT | TWQC_GETCURRENT;
constexpr double kMinimumInches = 0.4;

// Fixed value tables of the records.
struct Tables {
  TW_BOOL trueFalse[2] = {1, 0};
  TW_BOOL uiControllable[1] = {1};
  TW_UINT16 chunky[1] = {TWPC_CHUNKY};
  TW_UINT16 compression[1] = {TWCP_NONE};
  // A range is stored as minimum, maximum and step in that order: this one runs -1000, -800 and so
  // on up to 1000. The TWON_RANGE records rely on that layout and pass a count of 3.
  double brightness[3] = {-1000, 1000, 200};
  double contrast[3] = {-1000, 1000, 200};
  double brightnessDefault = 0, contrastDefault = 0;
  double threshold[3] = {1, 255, 1};
  // A starting value; RegisterCapabilities replaces it with the default that the colour filter
  // reports.
  double thresholdDefault = 255;
  TW_BOOL indicatorsDefault = 1;
  TW_UINT16 orientations[4] = {TWOR_ROT0, TWOR_ROT90, TWOR_ROT180, TWOR_ROT270};
  TW_UINT16 orientationDefault = TWOR_ROT0;
  double rotation[3] = {0, 270, 90};
  double rotationDefault = 0;
  double scaling[3] = {0.25, 4.0, 0.01};
  double scalingDefault = 1.0;
  TW_INT16 xferCount[3] = {-1, 50, 1};
  TW_INT16 xferCountDefault = -1;
  TW_UINT16 fileFormat[1] = {TWFF_BMP};
  TW_UINT16 xferMechs[3] = {TWSX_NATIVE, TWSX_MEMORY, TWSX_FILE};
  TW_UINT16 xferMechDefault = TWSX_NATIVE;
  TW_UINT16 units[4] = {TWUN_INCHES, TWUN_CENTIMETERS, TWUN_PIXELS, TWUN_MILLIMETERS};
  TW_UINT16 unitsDefault = TWUN_INCHES;
  TW_UINT16 flavor[1] = {TWPF_CHOCOLATE};
  TW_UINT16 bitOrder[1] = {TWBO_MSBFIRST};
  // Width and height have separate storage, so that looking up one minimum does not disturb the
  // value the other record points to.
  double minimumWidth = kMinimumInches, minimumHeight = kMinimumInches;
  TW_BOOL enableUiOnly[1] = {1};
  TW_BOOL customData[1] = {1};
  TW_UINT16 segmented[1] = {TWSG_NONE};
  TW_UINT16 autoSize[1] = {TWAS_NONE};
  TW_UINT16 duplex[1] = {TWDX_2PASSDUPLEX};
  // The current duplex switch lives here and not in CDataSource, so registration has to set it
  // back to its default explicitly.
  TW_BOOL duplexEnabledDefault = 0, duplexEnabled = 0;
  TW_UINT16 flips[2] = {TWFR_BOOK, TWFR_FANFOLD};
  TW_UINT16 flipDefault = TWFR_BOOK;
  // Resolution ranges by pixel type, with their defaults A-F.
  double range600[3] = {150, 600, 1};
  double range400[3] = {150, 400, 1};
  // A serves black and white on both axes, and colour across in evaluation mode. B and D are grey
  // across and down, C and E colour across and down outside evaluation mode, and F colour down in
  // evaluation mode.
  double defaultA = 300, defaultB = 300, defaultC = 300;
  double defaultD = 300, defaultE = 300, defaultF = 300;
};

// A single function-local static, built at the first call and kept until the process ends, because
// the records hold plain pointers into it. It is not const: registration, setMinimum and writes
// through the records change its contents.
Tables& tables() {
  static Tables t;
  return t;
}

// The record takes over the three addresses without copying what they point to, so that storage
// must outlive it and must match the width StoredTypeSize gives for the type. Fields not assigned
// below stay zero from the memset.
DsCapabilityItem item(TW_UINT16 cap, TW_UINT16 type, TW_UINT16 container, TW_UINT32 query,
                      void* values, TW_UINT32 count, void* def, void* current) {
  DsCapabilityItem r;
  std::memset(&r, 0, sizeof r);
  r.Cap = cap;
  r.ItemType = type;
  r.GetContainer = container;
  r.CurrentContainer = TWON_ONEVALUE;
  r.QuerySupport = query;
  r.ValueCount = count;
  r.Values = values;
  r.DefaultCount = 1;
  r.Default = def;
  r.CurrentCount = 1;
  // Without storage of its own the current value shares the default's address. Writing such a
  // record through SetCurrentNumber therefore changes the default as well, and CurrentFromDefault
  // finds nothing to copy.
  r.Current = current != nullptr ? current : def;  // fixed: the default is the current
  return r;
}

// Asks the device store directly, since the pixel type record needs no refresh. If the record is
// missing CurrentNumber gives 0, which equals TWPT_BW.
TW_UINT16 pixelType(CDataSource& ds) {
  DsCapabilityItem* pixel = ds.device.GetItemFromId(ICAP_PIXELTYPE);
  return static_cast<TW_UINT16>(CurrentNumber(pixel));
}

// The range and default of a resolution record for \p pixel; false for other types.
bool resolutionFor(CDataSource& ds, TW_UINT16 cap, TW_UINT16 pixel, double*& values,
                   double*& def) {
  // Outputs are written only when the result is true. Example in evaluation mode: a grey look-up
  // of the vertical resolution yields 150 to 600 with defaultD, which registration set to 400,
  // while the horizontal one yields defaultB, 600.
  Tables& t = tables();
  bool across = cap == ICAP_XRESOLUTION;
  switch (pixel) {
    case TWPT_BW:
      values = t.range600;
      def = &t.defaultA;
      return true;
    case TWPT_GRAY:
      values = t.range600;
      def = across ? &t.defaultB : &t.defaultD;
      return true;
    case TWPT_RGB:
    case TWPT_SRGB:
      if (ds.fEvaluationMode) {
        values = t.range600;
        def = across ? &t.defaultA : &t.defaultF;
      } else {
        values = t.range400;
        def = across ? &t.defaultC : &t.defaultE;
      }
      return true;
  }
  return false;
}

void setResolutionRange(CDataSource& ds, DsCapabilityItem* r) {
  double* values = nullptr;
  double* def = nullptr;
  // For a pixel type without a range the record keeps what the last look-up or registration gave
  // it. The current value is left alone in either case; only the range and the default follow the
  // pixel type.
  if (!resolutionFor(ds, r->Cap, pixelType(ds), values, def)) return;
  r->Values = values;
  r->ValueCount = 3;
  r->Default = def;
  r->DefaultCount = 1;
}

void setMinimum(CDataSource& ds, DsCapabilityItem* r) {
  bool width = r->Cap == ICAP_MINIMUMWIDTH;
  // Goes through FindCapability once more, but for a resolution, so the nested call ends in
  // setResolutionRange and does not come back here.
  double resolution =
      CurrentNumber(FindCapability(ds, width ? ICAP_XRESOLUTION : ICAP_YRESOLUTION));
  double value = kMinimumInches;
  switch (ds.Units) {
    // The tiny excess over 0.4 keeps a product that lands just under a whole number from being
    // floored one too low: 300 dpi gives 120 pixels. Centimetres give 1.016 and millimetres 10.16;
    // inches, and units not listed, keep 0.4.
    case TWUN_PIXELS: value = std::floor(resolution * 0.4000000001); break;
    case TWUN_CENTIMETERS: value = kMinimumInches * 2.54; break;
    case TWUN_MILLIMETERS: value = kMinimumInches * 25.4; break;
  }
  double& stored = width ? tables().minimumWidth : tables().minimumHeight;
  stored = value;
  r->Values = r->Default = r->Current = &stored;
}

}  // namespace capstore_detail

using namespace capstore_detail;

// Size of one item in the TWAIN layout, as opposed to the storage here. The fallback of 2 covers
// the 16-bit integers and TW_BOOL, and also any type not listed.
size_t TwainTypeSize(TW_UINT16 type) {
  switch (type) {
    case TWTY_INT8:
    case TWTY_UINT8: return 1;
    case TWTY_INT32:
    case TWTY_UINT32:
    case TWTY_FIX32: return 4;
    case TWTY_FRAME: return 16;
    case TWTY_STR32: return 34;
    case TWTY_STR64: return 66;
    case TWTY_STR128: return 130;
    case TWTY_STR255: return 256;
  }
  return 2;
}

// Fixed-point numbers are held as doubles, 8 bytes instead of 4, and frames as four doubles.
// Stepping through Values or copying an item must use this size and not TwainTypeSize.
size_t StoredTypeSize(TW_UINT16 type) {
  if (type == TWTY_FIX32) return sizeof(double);
  if (type == TWTY_FRAME) return 4 * sizeof(double);
  return TwainTypeSize(type);
}

TW_FIX32 DoubleToFix32(double d) {
  auto v = static_cast<TW_INT32>(d * 65536.0 + 0.5);
  TW_FIX32 f;
  f.Whole = static_cast<TW_INT16>(v >> 16);
  f.Frac = static_cast<TW_UINT16>(v & 0xFFFF);
  return f;
}

// Cuts to two decimals after a small push upward that makes up for the fixed-point loss. Example:
// 0.01 is stored as Frac 655, or 0.009995; with the push it comes to 1.0004 hundredths and reads
// 0.01 again, where a plain cut would give 0.
double Fix32ToDouble(TW_FIX32 f) {
  if (f.Frac == 0) return f.Whole;
  return static_cast<int>((f.Whole + f.Frac / 65536.0 + 0.00001) * 100) / 100.0;
}

namespace capstore_detail {

// Strings, frames and unknown types have no single number and read as 0. TWTY_FIX32 is read as a
// double because that is how the tables and settings keep it.
double readNumber(TW_UINT16 type, const void* p) {
  switch (type) {
    case TWTY_INT8: return *static_cast<const TW_INT8*>(p);
    case TWTY_UINT8: return *static_cast<const TW_UINT8*>(p);
    case TWTY_INT16: return *static_cast<const TW_INT16*>(p);
    case TWTY_UINT16:
    case TWTY_BOOL: return *static_cast<const TW_UINT16*>(p);
    case TWTY_INT32: return *static_cast<const TW_INT32*>(p);
    case TWTY_UINT32: return *static_cast<const TW_UINT32*>(p);
    case TWTY_FIX32: return *static_cast<const double*>(p);
  }
  return 0;
}

}  // namespace capstore_detail

// Gives 0 for a missing record too, so a caller cannot tell that from a stored zero.
double CurrentNumber(const DsCapabilityItem* item) {
  if (item == nullptr || item->Current == nullptr) return 0;
  return readNumber(item->ItemType, item->Current);
}

// Writes straight into the storage the record points to, without checking the record's range or
// list; the caller has to pass an allowed value. Integer types drop the fraction. A null record or
// an unlisted type changes nothing.
void SetCurrentNumber(DsCapabilityItem* item, double value) {
  if (item == nullptr || item->Current == nullptr) return;
  switch (item->ItemType) {
    case TWTY_INT8: *static_cast<TW_INT8*>(item->Current) = static_cast<TW_INT8>(value); break;
    case TWTY_UINT8: *static_cast<TW_UINT8*>(item->Current) = static_cast<TW_UINT8>(value); break;
    case TWTY_INT16: *static_cast<TW_INT16*>(item->Current) = static_cast<TW_INT16>(value); break;
    case TWTY_UINT16:
    case TWTY_BOOL: *static_cast<TW_UINT16*>(item->Current) = static_cast<TW_UINT16>(value); break;
    case TWTY_INT32: *static_cast<TW_INT32*>(item->Current) = static_cast<TW_INT32>(value); break;
    case TWTY_UINT32:
      *static_cast<TW_UINT32*>(item->Current) = static_cast<TW_UINT32>(value);
      break;
    case TWTY_FIX32: *static_cast<double*>(item->Current) = value; break;
  }
}

namespace capstore_detail {

// Copies one item, not the whole value list. Equal addresses are normal here, since fixed records
// use one variable for both default and current.
void copyStored(const DsCapabilityItem* item, void* to, const void* from) {
  if (item == nullptr || to == nullptr || from == nullptr || to == from) return;
  std::memmove(to, from, StoredTypeSize(item->ItemType));
}

}  // namespace capstore_detail

void CurrentFromDefault(DsCapabilityItem* item) {
  if (item != nullptr) copyStored(item, item->Current, item->Default);
}

// The default's storage may serve several records, so the change can reach further than this one:
// defaultA, for example, backs both resolutions in black and white.
void DefaultFromCurrent(DsCapabilityItem* item) {
  if (item != nullptr) copyStored(item, item->Default, item->Current);
}

// Answers for a pixel type that need not be the current one and leaves the records untouched. The
// result points at minimum, maximum and step in the static tables, so the caller must not free it;
// null means no range for that type.
const double* ResolutionRangeFor(CDataSource& ds, TW_UINT16 cap, TW_UINT16 pixelType) {
  double* values = nullptr;
  double* def = nullptr;
  return resolutionFor(ds, cap, pixelType, values, def) ? values : nullptr;
}

// Resolution and minimum-size records are only as fresh as their last look-up. After a change of
// pixel type, resolution or unit, look the record up again instead of keeping the pointer's old
// contents.
DsCapabilityItem* FindCapability(CDataSource& ds, TW_UINT16 cap) {
  DsCapabilityItem* r = ds.device.GetItemFromId(cap);
  if (r == nullptr) return nullptr;
  if (cap == ICAP_XRESOLUTION || cap == ICAP_YRESOLUTION) setResolutionRange(ds, r);
  if (cap == ICAP_MINIMUMWIDTH || cap == ICAP_MINIMUMHEIGHT) setMinimum(ds, r);
  return r;
}

int RegisterCapabilities(CDataSource& ds) {
  Tables& t = tables();
  // The evaluation defaults follow the mode read at load.
  bool eval = ds.fEvaluationMode != 0;
  // In evaluation mode A to C become 600 and D to F become 400, which gives 600 across and 400
  // down for grey and colour; black and white uses A for both.
  t.defaultA = t.defaultB = t.defaultC = eval ? 600 : 300;
  t.defaultD = t.defaultE = t.defaultF = eval ? 400 : 300;
  t.duplexEnabled = t.duplexEnabledDefault;
  // Outside evaluation mode both resolution records share XResolution, so setting either one moves
  // the other. Evaluation mode gives the vertical one its own field.
  double* yCurrent = eval ? &ds.YResolution : &ds.XResolution;
  DsCapabilityItem records[] = {
      item(CAP_UICONTROLLABLE, TWTY_BOOL, TWON_ONEVALUE, TWQC_GET, t.trueFalse, 2, t.uiControllable,
           nullptr),
      item(ICAP_PLANARCHUNKY, TWTY_UINT16, TWON_ENUMERATION, kRead, t.chunky, 1, t.chunky, nullptr),
      item(ICAP_COMPRESSION, TWTY_UINT16, TWON_ENUMERATION, kRead, t.compression, 1, t.compression,
           nullptr),
      item(ICAP_BRIGHTNESS, TWTY_FIX32, TWON_RANGE, kAll, t.brightness, 3, &t.brightnessDefault,
           &ds.Brightness),
      item(ICAP_CONTRAST, TWTY_FIX32, TWON_RANGE, kAll, t.contrast, 3, &t.contrastDefault,
           &ds.contrast),
      item(ICAP_THRESHOLD, TWTY_FIX32, TWON_RANGE, kAll, t.threshold, 3, &t.thresholdDefault,
           &ds.Threshold),
      item(CAP_INDICATORS, TWTY_BOOL, TWON_ONEVALUE, kAll, t.trueFalse, 2, &t.indicatorsDefault,
           &ds.Indicators),
      item(ICAP_ORIENTATION, TWTY_UINT16, TWON_ENUMERATION, kAll, t.orientations, 4,
           &t.orientationDefault, &ds.Orientation),
      item(ICAP_ROTATION, TWTY_FIX32, TWON_RANGE, kAll, t.rotation, 3, &t.rotationDefault,
           &ds.Rotation),
      item(ICAP_XSCALING, TWTY_FIX32, TWON_RANGE, kAll, t.scaling, 3, &t.scalingDefault,
           &ds.XScaling),
      item(ICAP_YSCALING, TWTY_FIX32, TWON_RANGE, kAll, t.scaling, 3, &t.scalingDefault,
           &ds.XScaling),
      item(CAP_XFERCOUNT, TWTY_INT16, TWON_ONEVALUE, kAll, t.xferCount, 3, &t.xferCountDefault,
           &ds.XferCount),
      item(ICAP_IMAGEFILEFORMAT, TWTY_UINT16, TWON_ENUMERATION, kAll, t.fileFormat, 1, t.fileFormat,
           nullptr),
      item(ICAP_XFERMECH, TWTY_UINT16, TWON_ENUMERATION, kAll, t.xferMechs, 3, &t.xferMechDefault,
           &ds.XferMech),
      item(ICAP_UNITS, TWTY_UINT16, TWON_ENUMERATION, kAll, t.units, 4, &t.unitsDefault, &ds.Units),
      item(ICAP_PIXELFLAVOR, TWTY_UINT16, TWON_ENUMERATION, kAll, t.flavor, 1, t.flavor, nullptr),
      item(ICAP_BITORDER, TWTY_UINT16, TWON_ENUMERATION, kRead, t.bitOrder, 1, t.bitOrder, nullptr),
      item(ICAP_XRESOLUTION, TWTY_FIX32, TWON_RANGE, kAll, t.range400, 3, &t.defaultC,
           &ds.XResolution),
      item(ICAP_YRESOLUTION, TWTY_FIX32, TWON_RANGE, kAll, t.range400, 3, &t.defaultE, yCurrent),
      item(ICAP_MINIMUMWIDTH, TWTY_FIX32, TWON_ONEVALUE, TWQC_GET, &t.minimumWidth, 1,
           &t.minimumWidth, nullptr),
      item(ICAP_MINIMUMHEIGHT, TWTY_FIX32, TWON_ONEVALUE, TWQC_GET, &t.minimumHeight, 1,
           &t.minimumHeight, nullptr),
      item(CAP_ENABLEDSUIONLY, TWTY_BOOL, TWON_ONEVALUE, kRead, t.enableUiOnly, 1, t.enableUiOnly,
           nullptr),
      item(CAP_CUSTOMDSDATA, TWTY_BOOL, TWON_ONEVALUE, kRead, t.customData, 1, t.customData,
           nullptr),
      item(CAP_SEGMENTED, TWTY_UINT16, TWON_ENUMERATION, kAll, t.segmented, 1, t.segmented,
           nullptr),
      item(ICAP_AUTOSIZE, TWTY_UINT16, TWON_ENUMERATION, kAll, t.autoSize, 1, t.autoSize, nullptr),
      item(CAP_DUPLEX, TWTY_UINT16, TWON_ONEVALUE, kRead, t.duplex, 1, t.duplex, nullptr),
      item(CAP_DUPLEXENABLED, TWTY_BOOL, TWON_ONEVALUE, kAll, t.trueFalse, 2,
           &t.duplexEnabledDefault, &t.duplexEnabled),
      item(ICAP_FLIPROTATION, TWTY_UINT16, TWON_ENUMERATION,
           TWQC_GET | TWQC_SET | TWQC_GETDEFAULT | TWQC_GETCURRENT, t.flips, 2, &t.flipDefault,
           &ds.FlipRotation),
  };
  static_assert(sizeof records / sizeof records[0] == 28);
  for (auto& r : records) ds.device.AddItem(&r);

  // The threshold record already holds the address of this variable, so assigning it after AddItem
  // still changes the default it reports.
  t.thresholdDefault = ds.colorFilter.GetDefaultThreshold();
  // Has to be read before Unload below, because the return value reports whether the filter module
  // was bound: 0 if it was, 1 if not.
  bool filterBound = ds.colorFilter.Module() != nullptr;
  ds.PreviewZoomMode = 1;
  ds.PreviewZoomed = 100;
  // The records' current pointers lead to these fields, so the plain assignments also set what the
  // capabilities answer.
  ds.Indicators = t.indicatorsDefault;
  ds.XferMech = t.xferMechDefault;
  ds.XferCount = t.xferCountDefault;
  ds.Units = t.unitsDefault;
  ds.CurrentXferCount = 0;
  ResetScanSettings(ds);
  ResetOptionSettings(ds);
  ResetQualitySettings(ds);
  ds.colorFilter.Unload();
  return filterBound ? 0 : 1;
}
