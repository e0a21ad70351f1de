// twain/src/trace_dump.cpp - LogParameters: failure entries with the settings dumps
// Dump lines are "%s = %s": TRUE / FALSE for flags, "%d" for integers, "%lf" for real
// numbers, or the text itself. The password and the key bytes are never written.

#include "qvtwain/data_source.h"
#include "qvtwain/ds_text.h"
#include "qvtwain/trace.h"

#include <cstdio>
#include <string>

namespace tracedump_detail {

// Writes one trace entry for a failure, optionally followed by a listing of the device parameters
// and of the data source's settings. LogParametersW opens the entry with its header, lists
// whichever of the two objects it was given, and closes the trace; that order must hold, since the
// listing is the body of the entry. A short-lived Dump turns the fields into text and passes them
// on line by line to the trace returned by DebugTrace, which is the state the calls share.
// LogParameters brings narrow text onto the same path.
constexpr char16_t kStars[] =
    u"// ***************************************************************************************";

// Formatter over a borrowed trace: it keeps a reference and no text of its own, so the trace must
// outlive it. Flags, integers, reals, rectangles and identities all end in the wide text()
// overload, the one place where name and value are joined; empty(), comment() and section() write
// their lines directly.
class Dump {
 public:
  explicit Dump(CDebugTrace& trace) : m_trace(trace) {}

  void text(const char* name, const std::u16string& value) {
    std::u16string line = AnsiToWide(name);
    line += u" = ";
    line += value;
    m_trace.Line(line);
  }
  void text(const char* name, const std::string& value) { text(name, AnsiToWide(value)); }
  // Zero is FALSE and any other number, negative ones included, is TRUE. The u prefix on the
  // literals selects the wide text() overload.
  void flag(const char* name, long long value) { text(name, value ? u"TRUE" : u"FALSE"); }
  // The value is narrowed to int before printing, so an unsigned 32-bit number with its top bit
  // set shows as negative: 4294967295 appears as -1.
  void integer(const char* name, long long value) {
    text(name, std::to_string(static_cast<int>(value)));
  }
  // Six decimals are printed, so 8.5 becomes 8.500000. snprintf cuts a number too long for the
  // buffer and still ends it with a null.
  void real(const char* name, double value) {
    char number[64];
    std::snprintf(number, sizeof number, "%lf", value);
    text(name, std::string(number));
  }
  // A template, so that integer rectangles and frames of doubles share it. Everything is converted
  // to double first; an integer edge of 100 therefore reads 100.000000.
  template <typename Rect>
  void rect(const std::string& name, const Rect& r) {
    real((name + ".left").c_str(), static_cast<double>(r.left));
    real((name + ".top").c_str(), static_cast<double>(r.top));
    real((name + ".right").c_str(), static_cast<double>(r.right));
    real((name + ".bottom").c_str(), static_cast<double>(r.bottom));
  }
  // The member names are built as temporary strings that live until the call they are passed to
  // returns, so text() and integer() must not keep the pointer. The character arrays go to
  // FieldText together with their size, which bounds the read.
  void identity(const std::string& name, const TW_IDENTITY& id) {
    integer((name + ".Id").c_str(), id.Id);
    integer((name + ".ProtocolMajor").c_str(), id.ProtocolMajor);
    integer((name + ".ProtocolMinor").c_str(), id.ProtocolMinor);
    const std::string version = name + ".Version";
    integer((version + ".MajorNum").c_str(), id.Version.MajorNum);
    integer((version + ".MinorNum").c_str(), id.Version.MinorNum);
    integer((version + ".Language").c_str(), id.Version.Language);
    integer((version + ".Country").c_str(), id.Version.Country);
    text((version + ".Info").c_str(), FieldText(id.Version.Info, sizeof id.Version.Info));
    // This is a set of bits shown as one decimal number: DG_CONTROL (1) with DG_IMAGE (2) reads as
    // 3.
    integer((name + ".SupportedGroups").c_str(), id.SupportedGroups);
    text((name + ".Manufacturer").c_str(), FieldText(id.Manufacturer, sizeof id.Manufacturer));
    text((name + ".ProductFamily").c_str(), FieldText(id.ProductFamily, sizeof id.ProductFamily));
    text((name + ".ProductName").c_str(), FieldText(id.ProductName, sizeof id.ProductName));
  }
  void empty() { m_trace.Line(u""); }
  // A sub-heading such as "// Security ." between two blank lines. It has no closing counterpart;
  // a group runs until the next heading or blank line.
  void comment(const char* title) {
    empty();
    m_trace.Line(u"// " + AnsiToWide(title) + u" .");
    empty();
  }
  // The large banner, used in start and end pairs around a whole listing so that the two kinds can
  // be told apart in the log.
  void section(const char* title) {
    empty();
    m_trace.Line(kStars);
    m_trace.Line(u"// " + AnsiToWide(title) + u" .");
    m_trace.Line(kStars);
    empty();
  }

 private:
  CDebugTrace& m_trace;
};

// N is deduced from the array and counts characters, whereas sizeof on a WCHAR array would count
// bytes and give twice the length. A plain pointer does not compile here, which keeps the bound
// tied to the real array.
template <size_t N>
std::u16string field(const WCHAR (&f)[N]) {
  return FieldText(f, N);
}
template <size_t N>
std::string field(const char (&f)[N]) {
  return FieldText(f, N);
}

// Reached in two ways: directly from LogParametersW and from inside settingsDump for the data
// source's own parameters. A caller that passes both &ds and &ds.deviceParameters, as the transfer
// code does, therefore gets this block twice in one entry.
void deviceDump(Dump& d, const DsDeviceParameters& p) {
  d.flag("fADF", p.fADF);
  d.flag("fADFDuplex", p.fADFDuplex);
  d.integer("wOriginalBinding", p.wOriginalBinding);
  d.flag("fPreview", p.fPreview);
  d.flag("fPushScan", p.fPushScan);
  d.integer("wThreshold", p.wThreshold);
  d.integer("wXResolution", p.wXResolution);
  d.integer("wYResolution", p.wYResolution);
  d.integer("imageType", p.imageType);
  d.rect("rcScan", p.rcScan);
  d.integer("uDevicebpp", p.uDevicebpp);
  d.integer("wXDeviceResolution", p.wXDeviceResolution);
  d.integer("wYDeviceResolution", p.wYDeviceResolution);
  d.rect("rcDevice", p.rcDevice);
  d.rect("rcScanReq", p.rcScanReq);
  d.integer("pTemp_size", p.pTemp_size);
  d.integer("remainLines", p.remainLines);
  d.text("userName", field(p.userName));
  d.comment("Security");
  d.text("groupName", field(p.groupName));
  // The length is written and nothing of the key itself; a field added to this list has to respect
  // the same limit.
  d.integer("cryptKeyLength", p.cryptKeyLength);
  d.comment("Image Compress");
  d.integer("lOriginalImageSize", p.lOriginalImageSize);
  d.integer("lCompressedImageSize", p.lCompressedImageSize);
  d.integer("BlockImageType", p.BlockImageType);
  d.flag("fCompress", p.fCompress);
  d.comment("Action mode");
  d.flag("fRawRaster", p.fRawRaster);
  d.comment("Original surface");
  d.flag("fFirstScanSide", p.fFirstScanSide);
  d.comment("Access point");
  d.flag("fUSB", p.fUSB);
  d.text("connectAddress", field(p.connectAddress));
  d.text("globalIdentity", field(p.globalIdentity));
}

// Reads the data source without changing it, so it can be called in the middle of a failing
// operation. The sequence of calls is the layout of the log. The histograms make up the bulk: 4
// tables of 256 entries add 1024 lines.
void settingsDump(Dump& d, const CDataSource& s) {
  d.comment("BASIC");
  d.integer("UnitsUI", s.UnitsUI);
  d.integer("Units", s.Units);
  d.real("XScaling", s.XScaling);
  d.real("XResolution", s.XResolution);
  d.real("YResolution", s.YResolution);
  d.integer("Exposure", s.Exposure);
  // The entries share one name and are told apart by their order. Each holds X in the low and Y in
  // the high 16 bits, so 300 by 600 prints as 39321900, which is 600 * 65536 + 300.
  for (TW_INT32 custom : s.Resolution_Custom) d.integer("Resolution_Custom", custom);
  d.integer("Scaling_Custom", s.Scaling_Custom);
  d.integer("Scaling_Custom_Selected", s.Scaling_Custom_Selected);
  d.rect("Frame_Custom_ScanSize", s.Frame_Custom_ScanSize);

  d.comment("QUALITY");
  d.integer("ImageAutoCorrection", s.ImageAutoCorrection);
  d.integer("SelectLevel", s.SelectLevel);
  // The position in this list is the index into Level, so the two orders must stay in step.
  const char* const channels[] = {"sRGB", "Red", "Green", "Blue"};
  for (int c = 0; c < 4; ++c) {
    d.comment(channels[c]);
    d.integer("Level.InputShadow", s.Level[c].InputShadow);
    d.integer("Level.InputMidtone", s.Level[c].InputMidtone);
    d.integer("Level.InputHighlight", s.Level[c].InputHighlight);
    d.integer("Level.OutputLow", s.Level[c].OutputLow);
    d.integer("Level.OutputHigh", s.Level[c].OutputHigh);
  }
  // The blank line ends the last channel's group; otherwise the next settings would read as part
  // of Blue.
  d.empty();
  d.integer("sRGBConversion", s.sRGBConversion);
  d.real("Brightness", s.Brightness);
  d.real("Threshold", s.Threshold);

  d.comment("OPTIONS");
  d.integer("Invert", s.Invert);
  d.integer("Vertical", s.Vertical);
  d.integer("Horizontal", s.Horizontal);
  d.integer("Sharpness", s.Sharpness);
  d.integer("Orientation", s.Orientation);
  d.real("Rotation", s.Rotation);
  d.integer("EdgesTop_mm", s.EdgesTop_mm);
  d.integer("EdgesLeft_mm", s.EdgesLeft_mm);
  d.integer("EdgesBinding_mm", s.EdgesBinding_mm);
  d.integer("EdgesTop", s.EdgesTop);
  d.integer("EdgesLeft", s.EdgesLeft);
  d.integer("EdgesBinding", s.EdgesBinding);

  d.comment("Local info");
  d.integer("XferCount", s.XferCount);
  d.integer("CurrentXferCount", s.CurrentXferCount);
  d.integer("XferMech", s.XferMech);
  d.comment("Both side");
  d.integer("ScanCount", s.ScanCount);

  d.comment("Paper size");
  d.rect("Frame", s.Frame);
  d.rect("flatbedFrame", s.flatbedFrame);
  d.rect("adfFrame", s.adfFrame);
  d.integer("flatBedPaperSize", s.flatBedPaperSize);
  d.integer("AdfPaperSize", s.AdfPaperSize);
  d.rect("adfDuplexFrame", s.adfDuplexFrame);
  d.integer("AdfDuplexPaperSize", s.AdfDuplexPaperSize);
  d.integer("beforeScanFrom", s.beforeScanFrom);
  d.integer("FlipRotation", s.FlipRotation);
  d.identity("appIdentity", s.appIdentity);
  d.identity("dsIdentity", s.dsIdentity);

  d.integer("DSStatus.ConditionCode", s.DSStatus.ConditionCode);
  d.integer("DSStatus.Reserved", s.DSStatus.Reserved);
  d.integer("DSState", s.DSState);
  d.text("XferFileName", field(s.XferFileName));
  d.integer("memXferLineCount", s.memXferLineCount);
  d.flag("ShowUI", s.ShowUI);
  d.flag("UIOnly", s.UIOnly);
  d.flag("Indicators", s.Indicators);
  d.text("currentFavorites", field(s.currentFavorites));
  d.integer("previewWidth", s.previewWidth);
  d.integer("previewHeight", s.previewHeight);
  // Table 0 holds the shared counts and tables 1 to 3 one byte position of the preview pixel each,
  // as ComputePreviewHistogram fills them.
  for (int table = 0; table < 4; ++table) {
    char title[32];
    std::snprintf(title, sizeof title, "histogram %d", table);
    d.comment(title);
    for (int i = 0; i < 256; ++i) {
      char name[32];
      // The index is padded to three places so that the lines align, as in "histogram[  7].value".
      // The longest name has 20 characters and fits the buffer.
      std::snprintf(name, sizeof name, "%s[%3d].value", "histogram", i);
      d.integer(name, s.histogram[table][i]);
    }
  }
  d.empty();
  d.integer("PreviewZoomMode", s.PreviewZoomMode);
  d.integer("PreviewZoomed", s.PreviewZoomed);
  d.flag("fStopDash", s.fStopDash);
  d.flag("fB_SeriesStandard", s.fB_SeriesStandard);

  d.comment("Progressbar");
  d.integer("inProgress", s.inProgress);
  d.integer("progressCount", s.progressCount);
  d.integer("progressPeriod", s.progressPeriod);
  d.comment("Operation");
  d.flag("fCancelByUser", s.fCancelByUser);
  d.flag("fCancelTransfer", s.fCancelTransfer);
  d.flag("fPushScan", s.fPushScan);
  d.flag("fBWEnhanced", s.fBWEnhanced);
  d.flag("fCompatibleScan", s.fCompatibleScan);
  d.flag("fPreviewAfterScan", s.fPreviewAfterScan);
  d.text("className", s.className);
  d.integer("focusToPreview", s.focusToPreview);
  d.integer("uMaxFavoritesLength", s.uMaxFavoritesLength);
  d.flag("fEvaluationMode", s.fEvaluationMode);
  d.flag("fEvaluationNegative", s.fEvaluationNegative);
  d.flag("fEvaluationFirstScanSide", s.fEvaluationFirstScanSide);
  d.text("Manufacturer", field(s.Manufacturer));
  d.text("ProductFamily", field(s.ProductFamily));
  d.text("ProductName", field(s.ProductName));
  d.text("StiDevice", s.StiDevice);
  d.text("DialogTitle", s.DialogTitle);
  d.text("guidePath", s.guidePath);
  d.text("registoryPath", s.registoryPath);
  d.integer("PreviewButtonEnabled", s.PreviewButtonEnabled);
  d.integer("CryptKeyLength", s.CryptKeyLength);
  d.text("deviceColorProfile", field(s.deviceColorProfile));
  d.flag("fUSB", s.fUSB);
  d.integer("deviceFlag", s.deviceFlag);
  deviceDump(d, s.deviceParameters);
  d.text("memXferTmpFileName", s.memXferTmpFileName);
  d.integer("sizeCheckFlag", s.sizeCheckFlag);
  d.integer("OrientationTemp", s.OrientationTemp);
  d.flag("fADFUnit", s.fADFUnit);
  d.flag("fBackSide", s.fBackSide);

  const CPreference& p = s.preference;
  d.comment("Settings dlg param");
  d.text("Seting Dlg getConnectAddr", p.connectAddr);
  d.text("Seting Dlg getConnectDispName", p.connectDispName);
  d.text("Seting Dlg getConnectPort", p.connectPort);
  d.text("Seting Dlg getGlobalIdentity", p.globalIdentity);
  d.text("Seting Dlg getUpdate", p.update);
  d.text("Seting Dlg subnet", p.subnet);
  d.integer("Seting Dlg timeout", p.timeout);
  d.flag("Seting Dlg isSaveError", p.isSaveError);
  // Unlike its neighbours, this flag is read from the data source and not from the preference
  // object.
  d.flag("Seting Dlg isSBMScan", s.isSBMScan);
  d.flag("Seting Dlg isUseGlobalIdentity", p.isUseGlobalIdentity);
}

}  // namespace tracedump_detail

// The two pointers are independent and either may be null; with both null the entry consists of
// its header alone. Close comes last on each path, because nothing above returns early.
void LogParametersW(const CDataSource* source, const DsDeviceParameters* device,
                    const char* function, const std::u16string& text) {
  CDebugTrace& trace = DebugTrace();
  tracedump_detail::Dump d(trace);
  trace.EntryHeader(function, text);
  if (device != nullptr) {
    d.section("Start Device LOG current parameters");
    tracedump_detail::deviceDump(d, *device);
    d.section("End Device LOG current parameters");
  }
  if (source != nullptr) {
    d.section("Start TWAIN LOG current parameters");
    tracedump_detail::settingsDump(d, *source);
    d.section("End TWAIN LOG current parameters");
  }
  trace.Close();
}

// A null text is replaced by an empty one before the conversion, so AnsiToWide is not handed a
// null pointer from here.
void LogParameters(const CDataSource* source, const DsDeviceParameters* device,
                   const char* function, const char* text) {
  LogParametersW(source, device, function, AnsiToWide(text != nullptr ? text : ""));
}
