// platform/src/printhost/print_host.cpp - the print host: the Unidrv core's side of a
// rendering plug-in
// Loading and enabling follow the core's order: the plug-in's class factory makes the
// IPrintOemUni3 object, GetInfo says which helpers it wants, PublishDriverInterface gets
// the GPD helper and then the driver interface, DevMode builds the job DEVMODE's plug-in
// part, EnableDriver gives the hook table, EnablePDEV the PDEV, GetPDEVAdjustment may
// change the surface sizes and DriverDMS gives the device surface's hook flags.

#include "host/printhost.h"

#include "ddi/ddi_objects.h"
#include "host/module.h"
#include "host/printcore.h"
#include "host/sample_device.h"
#include "host/spooler.h"
#include "host/spoolfile.h"
#include "spooler/spooler_state.h"
#include "win/error.h"
#include "win/file.h"
#include "win/handle.h"
#include "win/printcore.h"
#include "win/module.h"
#include "win/profile.h"
#include "win/spooler.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <tuple>

namespace host {
namespace {

using qv::ddi::logCall;

// Plays the printing system's part for one rendering plug-in: it loads the plug-in, enables a PDEV
// and turns document and drawing requests into DDI calls. PrintHost::State holds what the methods
// share, from the plug-in pointer and hook table to the brushes, clip and open job. A request runs
// in a fixed order of document, page and drawing. In a document begun with spoolDoc a drawing call
// becomes a SpoolRecord; otherwise its arguments become DDI objects for the plug-in's function, or
// for the engine when that function is not hooked. close() undoes open() and aborts a document
// still open.
constexpr MIX kMixCopyPen = 0x0D0D;  // R2_COPYPEN for foreground and background

// Eight digits, the prefix and the terminator make 11 bytes. The cast to unsigned shows a failure
// code as its usual hexadecimal form, E_FAIL as 0x80004005.
std::string phHresultText(HRESULT hr) {
  char b[16];
  std::snprintf(b, sizeof b, "0x%08X", static_cast<unsigned>(hr));
  return b;
}

/// The driver interface the core publishes: DrvWriteSpoolBuf writes to the job.
class HostDriverUni final : public IPrintOemDriverUni {
 public:
  HRESULT QueryInterface(REFIID riid, void** ppv) override {
    if (ppv == nullptr) return E_POINTER;
    *ppv = nullptr;
    if (riid == IID_IUnknown || riid == IID_IPrintOemDriverUni) {
      *ppv = static_cast<IPrintOemDriverUni*>(this);
      // The pointer handed out carries its own reference, which the receiver has to release.
      AddRef();
      return S_OK;
    }
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return ++m_refs; }
  ULONG Release() override {
    ULONG n = --m_refs;
    if (n == 0) delete this;
    return n;
  }
  // DrvWriteSpoolBuf is the one service with a body in this class; the others answer E_NOTIMPL,
  // which tells a plug-in to manage without them.
  HRESULT DrvGetDriverSetting(PVOID, PCSTR, PVOID, DWORD, PDWORD, PDWORD) override {
    return E_NOTIMPL;
  }
  HRESULT DrvWriteSpoolBuf(PDEVOBJ pdevobj, PVOID pBuffer, DWORD cbSize,
                           DWORD* pdwResult) override {
    // Cleared before the argument checks, so a caller that ignores the HRESULT still reads 0 bytes
    // written after a refusal.
    if (pdwResult != nullptr) *pdwResult = 0;
    // A null buffer is accepted when the size is 0, which makes an empty write legal.
    if (pdevobj == nullptr || (pBuffer == nullptr && cbSize != 0)) return E_INVALIDARG;
    DWORD written = 0;
    // The handle comes from the DEVOBJ, where enablePdev put the host's own printer handle, so the
    // bytes land in the job that startDoc opened or resumed.
    BOOL ok = WritePrinter(pdevobj->hPrinter, pBuffer, cbSize, &written);
    logCall(CallSide::Spooler, "DrvWriteSpoolBuf", ok ? written : -1);
    if (pdwResult != nullptr) *pdwResult = written;
    return ok ? S_OK : E_FAIL;
  }
  HRESULT DrvXMoveTo(PDEVOBJ, INT, DWORD, INT*) override { return E_NOTIMPL; }
  HRESULT DrvYMoveTo(PDEVOBJ, INT, DWORD, INT*) override { return E_NOTIMPL; }
  HRESULT DrvGetStandardVariable(PDEVOBJ, DWORD, PVOID, DWORD, PDWORD) override {
    return E_NOTIMPL;
  }
  HRESULT DrvGetGPDData(PDEVOBJ, DWORD, PVOID, PVOID, DWORD, PDWORD) override { return E_NOTIMPL; }
  HRESULT DrvUniTextOut(SURFOBJ*, STROBJ*, FONTOBJ*, CLIPOBJ*, RECTL*, RECTL*, BRUSHOBJ*, BRUSHOBJ*,
                        POINTL*, MIX) override {
    return E_NOTIMPL;
  }
  HRESULT DrvWriteAbortBuf(PDEVOBJ, PVOID, DWORD, DWORD) override { return E_NOTIMPL; }

 private:
  // Private, so that the object can go only through Release() and not by a stray delete or as a
  // local variable.
  ~HostDriverUni() = default;
  // Starts at 1 for the creator: open() stores the object in State::driverUni and close() gives
  // that reference back.
  ULONG m_refs = 1;
};

}  // namespace

namespace printhost_detail {

// What the driver answered for one face. Both pointers refer to the driver's memory; the host
// neither copies nor frees it. glyphs stays null when the driver has no DrvQueryFontTree.
struct HostDeviceFont {
  IFIMETRICS* ifi = nullptr;
  FD_GLYPHSET* glyphs = nullptr;
};

/// One enabled PDEV: the DEVOBJ the plug-in sees and what it points at.
struct Pdev {
  DEVOBJ devobj{};
  // devobj points into this buffer once enablePdev has run, so it must not be resized or replaced
  // while the PDEV is enabled.
  std::vector<uint8_t> devmode;
  GDIINFO gdi{};
  DEVINFO devinfo{};
};

// A source bitmap with its colour translation. so describes bits, and xlate's public structure
// points into its own table, so the object is kept on the heap where its address stays put.
struct HostImage {
  SURFOBJ so{};
  std::vector<uint8_t> bits;
  qv::ddi::XlateObj xlate;
};

// The object and its pattern are held by pointer: the realize callback keeps the pattern's
// address, and moving a HostBrush into the map must not change it.
struct HostBrush {
  BrushSpec spec;
  std::unique_ptr<qv::ddi::BrushObj> obj;
  std::unique_ptr<HostImage> pattern;
};

}  // namespace printhost_detail

using namespace printhost_detail;

namespace {

std::unique_ptr<HostImage> makeImage(const ImageSpec& spec) {
  // The product is formed in 64 bits, so two large sides cannot wrap around and slip under the
  // pixel limit.
  if (spec.width > kMaxImageSide || spec.height > kMaxImageSide ||
      static_cast<int64_t>(spec.width) * spec.height > kMaxImagePixels)
    return nullptr;
  auto img = std::make_unique<HostImage>();
  if (!qv::ddi::makeBitmap(spec, img->so, img->bits)) return nullptr;
  if (spec.pixels.empty()) {
    // Without pixels of its own an image is a ramp from left to right.
    ULONG maxValue = spec.bitsPerPixel >= 32 ? 0xFFFFFFFFu : (1u << spec.bitsPerPixel) - 1;
    // A pixel's value is x * maxValue / (width - 1), rounded down: five pixels at 8 bits give 0,
    // 63, 127, 191, 255. The product is formed in 64 bits because a 32-bit maxValue would
    // overflow, and the divisor is at least 1 so that an image one pixel wide does not divide by
    // zero.
    for (LONG y = 0; y < spec.height; ++y) {
      BYTE* row = img->bits.data() + static_cast<size_t>(y) * static_cast<size_t>(img->so.lDelta);
      for (LONG x = 0; x < spec.width; ++x)
        qv::ddi::putBitmapPixel(
            row, x, spec.bitsPerPixel,
            static_cast<ULONG>((static_cast<uint64_t>(x) * maxValue) /
                               static_cast<uint64_t>(std::max<LONG>(spec.width - 1, 1))));
    }
  }
  if (spec.bitsPerPixel <= 8) {
    // Palette images: the image's colours, else a grey ramp.
    ULONG n = 1u << spec.bitsPerPixel;
    for (ULONG i = 0; i < n; ++i) {
      // Spreads the indices over 0 to 255: at 4 bits the step is 17, at 1 bit the two entries are
      // black and white.
      ULONG g = i * 255 / (n - 1);
      // A palette shorter than the index range is filled up with the grey of the missing
      // positions, so a pixel value always has an entry in the table.
      img->xlate.table.push_back(i < spec.palette.size() ? spec.palette[i]
                                                         : g | (g << 8) | (g << 16));
    }
    img->xlate.xo.flXlate = XO_TABLE;
    img->xlate.xo.iSrcType = PAL_INDEXED;
    img->xlate.xo.cEntries = n;
    // Set after the last push_back, because a growing vector moves its elements and an earlier
    // pointer would be left behind.
    img->xlate.xo.pulXlate = img->xlate.table.data();
  } else {
    img->xlate.xo.flXlate = XO_TRIVIAL;
    img->xlate.xo.iSrcType = PAL_BGR;
  }
  img->xlate.xo.iDstType = PAL_BGR;
  return img;
}

}  // namespace

// The host's whole state. The host counts as open when both plugin and pdev are set. docOpen
// covers direct and spooled documents alike, and spooling is true only while a spooled document is
// open. The object stays at one heap address, which the brush and font callbacks rely on.
struct PrintHost::State {
  PrintHostOptions options;
  std::string error;
  HMODULE module = nullptr;
  IPrintOemUni3* plugin = nullptr;
  IUnknown* coreHelper = nullptr;
  IPrintOemDriverUni* driverUni = nullptr;
  HANDLE printer = nullptr;
  // The plug-in's own DEVMODE size from OEMDM_SIZE. It fixes the length of the last part of the
  // DEVMODEs that buildDevmode makes.
  DWORD pluginDmSize = 0;
  std::unique_ptr<Pdev> pdev;
  std::vector<DRVFN> table;
  FLONG hooks = 0;
  SURFOBJ surface{};
  qv::ddi::ClipObj clip;
  std::map<std::string, HostBrush> brushes;
  std::vector<HostDeviceFont> fonts;
  HSURF patterns[HS_DDI_MAX]{};
  bool driverEnabled = false;
  bool docOpen = false;
  bool pageOpen = false;
  DWORD jobId = 0;
  DWORD pages = 0;
  // Counted up for each piece of text drawn, so a driver that caches by iUniq does not take one
  // font object for another.
  ULONG fontUniq = 0;
  /// The spooled road: the document's calls go to the spool file's records.
  bool spooling = false;
  std::vector<SpoolRecord> spool;
  /// The DEVMODE the PDEV was last enabled for, as it was given (the spool file's).
  std::vector<uint8_t> givenDevmode;

  // Returns false so that callers can leave with one statement. A later success does not clear the
  // text, so lastError() tells of the latest failure, not of the latest call.
  bool fail(std::string why) {
    error = std::move(why);
    return false;
  }

  PFN hook(ULONG index) const {
    // When an index appears twice in the driver's table, the first entry wins.
    for (const auto& f : table)
      if (f.iFunc == index) return f.pfn;
    return nullptr;
  }
  /// The plug-in's function when its table has it and, for drawing, the hook flags name it.
  template <typename F>
  F hooked(ULONG index, FLONG flag = 0) const {
    // Drawing functions pass their HOOK_ bit and need both the bit and a table entry. Functions
    // such as DrvStartDoc pass no flag, and the table alone decides.
    if (flag != 0 && (hooks & flag) == 0) return nullptr;
    return reinterpret_cast<F>(hook(index));
  }
  // The plug-in gets its own DEVOBJ back as the DHPDEV, so the value changes whenever reset() puts
  // another Pdev in place.
  DHPDEV dhpdev() const { return reinterpret_cast<DHPDEV>(&pdev->devobj); }

  // Stands in for an engine drawing service without drawing: the result is whatever engineAnswer
  // holds under this name, and the call goes into the log like a real one.
  BOOL engineDraw(const char* name) {
    BOOL answer = qv::ddi::engineAnswer(name) ? TRUE : FALSE;
    logCall(CallSide::Engine, name, answer);
    return answer;
  }
  BOOL logged(const char* name, BOOL answer) {
    logCall(CallSide::Hook, name, answer);
    return answer;
  }
  HRESULT pluginCall(const char* name, HRESULT hr) {
    logCall(CallSide::Plugin, name, hr);
    return hr;
  }

  // Answers true so that a drawing method can return it directly. For a spooled document this
  // means "recorded": a call that names an unknown brush succeeds here and can fail only when the
  // job is played.
  bool record(SpoolRecord r) {
    spool.push_back(std::move(r));
    return true;
  }
  bool finishSpool(bool abort);
  bool buildDevmode(const std::vector<uint8_t>& application, std::vector<uint8_t>& out);
  bool enablePdev(Pdev& p);
  void queryDeviceFonts();
  void queryHooks();
  BRUSHOBJ* brush(const std::string& id);
  CLIPOBJ* clipObj() { return &clip.co; }
  bool textOut(qv::ddi::FontObj& font, BRUSHOBJ* bo, POINTL origin, std::u16string_view text,
               const std::vector<HGLYPH>& glyphs, const std::vector<FIX>& advances,
               LONG escapement);
};

namespace {

WORD phCorePartSize(const std::vector<uint8_t>& dm) {
  if (dm.size() < sizeof(DEVMODEW)) return 0;
  auto* d = reinterpret_cast<const DEVMODEW*>(dm.data());
  size_t at = d->dmSize + kUnidrvPrivateSizeOffset;
  // The core's private part states its own size in a 16-bit little-endian word. Both the declared
  // extra size and the bytes really present must reach past that word before it is read.
  if (d->dmDriverExtra < kUnidrvPrivateSizeOffset + 2 || at + 2 > dm.size()) return 0;
  WORD size = static_cast<WORD>(dm[at] | (dm[at + 1] << 8));
  // A part larger than the declared extra bytes is treated like a missing one. Callers take 0 as
  // "no core part", which also means that the plug-in's part cannot be located.
  return size <= d->dmDriverExtra ? size : 0;
}

/// The application's public fields that its dmFields names, each within what the field
/// may hold, over the defaults in \p dm; the other fields keep their defaults.
void phMergePublic(DEVMODEW& dm, const std::vector<uint8_t>& application) {
  // A shorter (older) public part has none of the fields after its end.
  DEVMODEW app{};
  WORD publicSize = 0;
  // dmSize is fetched first because it limits the copy below: the smallest of the structure, the
  // size the application claims and the bytes present is taken, and fields beyond that stay zero.
  std::memcpy(&publicSize, application.data() + offsetof(DEVMODEW, dmSize), sizeof publicSize);
  std::memcpy(&app, application.data(),
              std::min<size_t>({sizeof app, publicSize, application.size()}));
  const DWORD f = app.dmFields;
  // Copies a field when its dmFields bit is set and its value passed the check. A refused value
  // leaves both the default and the default's bit alone, so a bad setting does not make the job
  // fail.
  auto take = [&](DWORD bit, short& to, short from, bool ok) {
    if ((f & bit) != 0 && ok) {
      to = from;
      dm.dmFields |= bit;
    }
  };
  take(DM_ORIENTATION, dm.dmOrientation, app.dmOrientation,
       app.dmOrientation == DMORIENT_PORTRAIT || app.dmOrientation == DMORIENT_LANDSCAPE);
  take(DM_PAPERSIZE, dm.dmPaperSize, app.dmPaperSize, app.dmPaperSize >= 0);
  take(DM_PAPERLENGTH, dm.dmPaperLength, app.dmPaperLength, app.dmPaperLength > 0);
  take(DM_PAPERWIDTH, dm.dmPaperWidth, app.dmPaperWidth, app.dmPaperWidth > 0);
  take(DM_SCALE, dm.dmScale, app.dmScale, app.dmScale > 0);
  take(DM_COPIES, dm.dmCopies, app.dmCopies, app.dmCopies > 0);
  take(DM_DEFAULTSOURCE, dm.dmDefaultSource, app.dmDefaultSource, app.dmDefaultSource >= 0);
  // The named levels run from DMRES_HIGH (-4) to DMRES_DRAFT (-1), so this lets through -4 to -1
  // and positive resolutions but not 0.
  take(DM_PRINTQUALITY, dm.dmPrintQuality, app.dmPrintQuality,
       app.dmPrintQuality > 0 || (app.dmPrintQuality >= DMRES_HIGH && app.dmPrintQuality < 0));
  take(DM_COLOR, dm.dmColor, app.dmColor,
       app.dmColor == DMCOLOR_MONOCHROME || app.dmColor == DMCOLOR_COLOR);
  take(DM_DUPLEX, dm.dmDuplex, app.dmDuplex,
       app.dmDuplex >= DMDUP_SIMPLEX && app.dmDuplex <= DMDUP_HORIZONTAL);
  take(DM_YRESOLUTION, dm.dmYResolution, app.dmYResolution, app.dmYResolution > 0);
  take(DM_TTOPTION, dm.dmTTOption, app.dmTTOption, app.dmTTOption >= 1 && app.dmTTOption <= 4);
  take(DM_COLLATE, dm.dmCollate, app.dmCollate, app.dmCollate == 0 || app.dmCollate == 1);
  if ((f & DM_FORMNAME) != 0 && app.dmFormName[0] != 0) {
    std::memcpy(dm.dmFormName, app.dmFormName, sizeof dm.dmFormName);
    // The application's array may be full without a terminator; the last place is forced to zero
    // so that later readers stop inside the field.
    dm.dmFormName[CCHFORMNAME - 1] = 0;
    dm.dmFields |= DM_FORMNAME;
  }
  // These fields are whole DWORDs and are taken without a range check, unlike the shorts above.
  for (auto [bit, to, from] : {std::tuple{DM_MEDIATYPE, &dm.dmMediaType, app.dmMediaType},
                               std::tuple{DM_DITHERTYPE, &dm.dmDitherType, app.dmDitherType},
                               std::tuple{DM_ICMMETHOD, &dm.dmICMMethod, app.dmICMMethod},
                               std::tuple{DM_ICMINTENT, &dm.dmICMIntent, app.dmICMIntent}})
    if ((f & bit) != 0) {
      *to = from;
      dm.dmFields |= bit;
    }
}

/// The print quality as the core takes it: a DMRES_ value picks the GPD's lowest (draft,
/// low) or highest (medium, high) resolution, a number in dots per inch the resolution of
/// that width (else the highest); the public fields then hold the chosen resolution's dots
/// per inch. Nothing changes when the GPD lists no resolution.
void phResolvePrintQuality(const std::u16string& printerName, std::vector<uint8_t>& devmode) {
  auto setup = host::printer(printerName);
  if (!setup || devmode.size() < sizeof(DEVMODEW)) return;
  std::u16string file = setup->dataFile;
  // A bare file name is looked for in the driver's folder; a name with a backslash or colon is
  // already a path and is used as it is.
  if (file.find_first_of(u"\\:") == std::u16string::npos && !setup->driverFolder.empty())
    file = setup->driverFolder + u"\\" + file;
  auto description = host::readCoreDescription(host::hostPath(file));
  const host::CoreFeature* feature =
      description ? description->feature("Resolution") : nullptr;
  if (feature == nullptr) return;
  struct Choice {
    const host::CoreOption* option;
    LONG x, y;
  };
  std::vector<Choice> choices;
  for (const host::CoreOption& o : feature->options) {
    const std::string* dpi = host::findAttribute(o.attributes, "*DPI:");
    LONG x = 0, y = 0;
    // An option counts only when its *DPI entry reads as a pair of positive numbers, for example
    // PAIR(600, 600). The option list may therefore be longer than choices.
    if (dpi != nullptr && std::sscanf(dpi->c_str(), "PAIR(%d, %d)", &x, &y) == 2 && x > 0 && y > 0)
      choices.push_back({&o, x, y});
  }
  if (choices.empty()) return;
  auto* dm = reinterpret_cast<DEVMODEW*>(devmode.data());
  const short quality = dm->dmPrintQuality;
  const Choice* chosen = nullptr;
  // Compares the horizontal resolution alone. Among options of equal width both min_element and
  // max_element give the one listed first.
  auto wider = [](const Choice& a, const Choice& b) { return a.x < b.x; };
  if (quality == DMRES_DRAFT || quality == DMRES_LOW)
    chosen = &*std::min_element(choices.begin(), choices.end(), wider);
  else if (quality == DMRES_MEDIUM || quality == DMRES_HIGH)
    chosen = &*std::max_element(choices.begin(), choices.end(), wider);
  else
    for (const Choice& c : choices)
      if (c.x == quality && (dm->dmYResolution <= 0 || c.y == dm->dmYResolution)) chosen = &c;
  // A number the GPD does not list falls back to the widest resolution: with 300 and 600
  // available, 1200 becomes 600, while DMRES_LOW has already picked 300.
  if (chosen == nullptr) chosen = &*std::max_element(choices.begin(), choices.end(), wider);
  // From here on the field holds dots per inch and no longer a negative level, which is the form
  // enablePdev can compute with.
  dm->dmPrintQuality = static_cast<short>(chosen->x);
  dm->dmYResolution = static_cast<short>(chosen->y);
  dm->dmFields |= DM_PRINTQUALITY | DM_YRESOLUTION;
}

/// The core's own features that stand for public fields take the public fields' values,
/// as the core keeps its option selections in line with the public part: orientation,
/// paper size, input bin, duplex and collation, by the standard option names.
void phSyncCoreFeatures(IUnknown* helper, std::vector<uint8_t>& devmode) {
  // The helper exists only if the plug-in asked for it in open(); without it the core's selections
  // stay as they were copied.
  if (helper == nullptr || devmode.size() < sizeof(DEVMODEW)) return;
  IPrintCoreHelperUni* core = nullptr;
  // A successful query adds a reference, which the Release at the end of the function gives back.
  if (FAILED(helper->QueryInterface(IID_IPrintCoreHelperUni, reinterpret_cast<void**>(&core))) ||
      core == nullptr)
    return;
  auto* dm = reinterpret_cast<DEVMODEW*>(devmode.data());
  struct Paper {
    short id;
    const char* option;
  };
  // A paper size outside this table adds no pair, so the PaperSize selection already in the
  // DEVMODE stays. The bins below work the same way.
  static const Paper kPapers[] = {{DMPAPER_LETTER, "LETTER"},  {DMPAPER_LEGAL, "LEGAL"},
                                  {DMPAPER_A3, "A3"},          {DMPAPER_A4, "A4"},
                                  {DMPAPER_A5, "A5"},          {DMPAPER_B5, "B5"},
                                  {DMPAPER_USER, "CUSTOMSIZE"}};
  static const Paper kBins[] = {{DMBIN_UPPER, "UPPER"},
                                {DMBIN_LOWER, "LOWER"},
                                {DMBIN_MANUAL, "MANUAL"},
                                {DMBIN_AUTO, "AUTO"},
                                {DMBIN_FORMSOURCE, "AUTO"}};
  std::vector<PRINT_FEATURE_OPTION> pairs;
  if (dm->dmFields & DM_ORIENTATION)
    pairs.push_back(
        {"Orientation", dm->dmOrientation == DMORIENT_LANDSCAPE ? "LANDSCAPE_CC90" : "PORTRAIT"});
  if (dm->dmFields & DM_PAPERSIZE)
    for (const auto& p : kPapers)
      if (p.id == dm->dmPaperSize) pairs.push_back({"PaperSize", p.option});
  if (dm->dmFields & DM_DEFAULTSOURCE)
    for (const auto& b : kBins)
      if (b.id == dm->dmDefaultSource) pairs.push_back({"InputBin", b.option});
  if (dm->dmFields & DM_DUPLEX)
    pairs.push_back({"Duplex", dm->dmDuplex == DMDUP_VERTICAL     ? "VERTICAL"
                               : dm->dmDuplex == DMDUP_HORIZONTAL ? "HORIZONTAL"
                                                                  : "NONE"});
  if (dm->dmFields & DM_COLLATE) pairs.push_back({"Collate", dm->dmCollate != 0 ? "ON" : "OFF"});
  // One at a time: a feature this GPD lacks, or an option it lacks, changes nothing.
  for (const auto& pair : pairs) {
    DWORD written = 0, result = 0;
    core->SetOptions(dm, static_cast<DWORD>(devmode.size()), FALSE, &pair, 1, &written, &result);
  }
  core->Release();
}

}  // namespace

// Lays out the job's DEVMODE as the public structure, then the core's private part, then the
// plug-in's. The plug-in is called up to three times: DEFAULT fills its part, CONVERT brings an
// application's part of another size to the current one, and MERGE settles the result against the
// final public fields. out is changed in place throughout, so after a failure its content is not
// usable.
bool PrintHost::State::buildDevmode(const std::vector<uint8_t>& application,
                                    std::vector<uint8_t>& out) {
  auto setup = host::printer(options.printer);
  if (!setup || setup->devmode.size() < sizeof(DEVMODEW))
    return fail("the printer has no default DEVMODE");
  const std::vector<uint8_t>& base = setup->devmode;
  WORD core = phCorePartSize(base);
  out.assign(sizeof(DEVMODEW) + core + pluginDmSize, 0);
  // Copies the public and core parts of the printer's default. The plug-in's part stays zero until
  // the DEFAULT call fills it.
  std::memcpy(out.data(), base.data(), sizeof(DEVMODEW) + core);
  auto* dm = reinterpret_cast<DEVMODEW*>(out.data());
  dm->dmSize = sizeof(DEVMODEW);
  dm->dmDriverExtra = static_cast<WORD>(core + pluginDmSize);

  OEMDMPARAM param{};
  param.cbSize = sizeof param;
  param.hPrinter = printer;
  param.hModule = module;
  // The public part is input and output at once, so a plug-in that alters public fields alters the
  // DEVMODE being built.
  param.pPublicDMIn = dm;
  param.pPublicDMOut = dm;
  param.pOEMDMOut = out.data() + sizeof(DEVMODEW) + core;
  param.cbBufSize = pluginDmSize;
  // As on the sheet road: the plug-in's default is built over the core's part alone.
  dm->dmDriverExtra = core;
  HRESULT hr = pluginCall("DevMode:DEFAULT", plugin->DevMode(OEMDM_DEFAULT, &param));
  // The full size goes back in before the merge, because from now on the plug-in's part belongs to
  // the DEVMODE.
  dm->dmDriverExtra = static_cast<WORD>(core + pluginDmSize);
  if (FAILED(hr)) return fail("DevMode OEMDM_DEFAULT failed: " + phHresultText(hr));

  // The plug-in part merged into the defaults: the application's (converted when it has
  // another size), else the defaults themselves, so that the plug-in brings its private
  // settings in line with the public fields every time, as the core does.
  std::vector<uint8_t> in(out.begin() + static_cast<ptrdiff_t>(sizeof(DEVMODEW) + core), out.end());
  // With no application DEVMODE, or one too short to read, the block is skipped and the defaults
  // alone are merged.
  if (application.size() >= sizeof(DEVMODEW)) {
    const auto* app = reinterpret_cast<const DEVMODEW*>(application.data());
    phMergePublic(*dm, application);
    WORD appCore = phCorePartSize(application);
    // The application's core selections are taken only when their part has exactly the size of
    // this printer's; otherwise the bytes could not be matched up and the default selections stay.
    if (appCore == core && core != 0 && application.size() >= size_t{app->dmSize} + core)
      std::memcpy(out.data() + sizeof(DEVMODEW), application.data() + app->dmSize, core);
    // This and the next step follow the copy of the core part, which would otherwise overwrite the
    // synchronised selections, and precede MERGE, which has to see the final resolution.
    phResolvePrintQuality(options.printer, out);
    phSyncCoreFeatures(coreHelper, out);
    size_t appPluginAt = size_t{app->dmSize} + appCore;
    // The end is limited by the real buffer as well as by the declared sizes, so a DEVMODE that
    // claims more than it carries is not read past its last byte.
    size_t appPluginEnd =
        std::min<size_t>(application.size(), size_t{app->dmSize} + app->dmDriverExtra);
    if (appCore != 0 && appPluginEnd >= appPluginAt + sizeof(OEM_DMEXTRAHEADER)) {
      std::vector<uint8_t> appPart(application.begin() + static_cast<ptrdiff_t>(appPluginAt),
                                   application.begin() + static_cast<ptrdiff_t>(appPluginEnd));
      const auto* header = reinterpret_cast<const OEM_DMEXTRAHEADER*>(appPart.data());
      // A different size means the part was made by another version of the plug-in. The conversion
      // starts from a copy of the defaults, so settings the old part lacks keep their default
      // values.
      if (header->dwSize != pluginDmSize) {
        std::vector<uint8_t> converted = in;
        param.pOEMDMIn = appPart.data();
        param.pOEMDMOut = converted.data();
        hr = pluginCall("DevMode:CONVERT", plugin->DevMode(OEMDM_CONVERT, &param));
        if (FAILED(hr)) return fail("DevMode OEMDM_CONVERT failed: " + phHresultText(hr));
        appPart = std::move(converted);
      }
      in = std::move(appPart);
    }
  }
  // Both pointers are set again here: a conversion may have aimed them at its temporary buffers,
  // and in may have been replaced.
  param.pOEMDMIn = in.data();
  param.pOEMDMOut = out.data() + sizeof(DEVMODEW) + core;
  hr = pluginCall("DevMode:MERGE", plugin->DevMode(OEMDM_MERGE, &param));
  if (FAILED(hr)) return fail("DevMode OEMDM_MERGE failed: " + phHresultText(hr));
  return true;
}

// Fills the DEVOBJ, works out the device metrics from the paper and resolution, and lets the
// plug-in create and then adjust its PDEV. It writes to p and not to State::pdev, so reset() can
// prepare the new PDEV while the old one is still in use.
bool PrintHost::State::enablePdev(Pdev& p) {
  auto* dm = reinterpret_cast<DEVMODEW*>(p.devmode.data());
  WORD core = phCorePartSize(p.devmode);
  p.devobj.dwSize = sizeof(DEVOBJ);
  p.devobj.hEngine = reinterpret_cast<HANDLE>(static_cast<ULONG_PTR>(0xE7610000));
  p.devobj.hPrinter = printer;
  p.devobj.hOEM = module;
  p.devobj.pPublicDM = dm;
  // The plug-in's part starts right after the core's; this offset must agree with the layout made
  // in buildDevmode.
  p.devobj.pOEMDM = p.devmode.data() + sizeof(DEVMODEW) + core;

  // What the core tells GDI before the plug-in adjusts it: the paper of the DEVMODE at
  // its resolution, the whole sheet printable.
  LONG dpi = dm->dmPrintQuality > 0 ? dm->dmPrintQuality : 600;
  // Sizes are in thousandths of a millimetre, so the fallback is 210 by 297 mm.
  SIZEL paper{210000, 297000};
  const auto& forms = predefinedForms();
  // Paper numbers start at 1 while the list starts at 0. A custom or unknown number lies outside
  // the list and keeps the fallback size.
  if (dm->dmPaperSize >= 1 && static_cast<size_t>(dm->dmPaperSize) <= forms.size())
    paper = forms[static_cast<size_t>(dm->dmPaperSize) - 1].size;
  if (dm->dmOrientation == DMORIENT_LANDSCAPE) std::swap(paper.cx, paper.cy);
  GDIINFO& g = p.gdi;
  g = GDIINFO{};
  g.ulVersion = 0x5000;
  g.ulTechnology = DT_RASPRINTER;
  g.ulHorzSize = static_cast<ULONG>(paper.cx / 1000);
  g.ulVertSize = static_cast<ULONG>(paper.cy / 1000);
  // Thousandths of a millimetre times dots per inch, divided by 25400: 210000 at 600 gives 4960
  // pixels, 297000 gives 7015. The product needs 64 bits, since 297000 at 9600 is already
  // 2851200000.
  g.szlPhysSize = SIZEL{static_cast<LONG>(static_cast<int64_t>(paper.cx) * dpi / 25400),
                        static_cast<LONG>(static_cast<int64_t>(paper.cy) * dpi / 25400)};
  g.ulHorzRes = static_cast<ULONG>(g.szlPhysSize.cx);
  g.ulVertRes = static_cast<ULONG>(g.szlPhysSize.cy);
  g.cBitsPixel = 24;
  g.cPlanes = 1;
  g.ulNumColors = 0xFFFFFFFFu;
  g.ulLogPixelsX = g.ulLogPixelsY = static_cast<ULONG>(dpi);
  g.ulAspectX = g.ulAspectY = static_cast<ULONG>(dpi);
  // The diagonal of a square pixel grid: at 600 dots per inch the value is 849.
  g.ulAspectXY = static_cast<ULONG>(std::lround(dpi * std::sqrt(2.0)));
  g.ulDevicePelsDPI = static_cast<ULONG>(dpi);
  p.devinfo = DEVINFO{};

  // An empty function table: the plug-in is offered no core drawing functions to call back into.
  DRVENABLEDATA core_ded{DDI_DRIVER_VERSION_NT5_01, 0, nullptr};
  PDEVOEM oem = nullptr;
  // The plug-in's parameter is not const, so it gets a copy and cannot write into the stored
  // options.
  std::u16string name = options.printer;
  HRESULT hr =
      pluginCall("EnablePDEV",
                 plugin->EnablePDEV(&p.devobj, name.data(), HS_DDI_MAX, patterns, sizeof(GDIINFO),
                                    &p.gdi, sizeof(DEVINFO), &p.devinfo, &core_ded, &oem));
  // Success without a PDEV pointer counts as a failure as well, because the later plug-in calls
  // depend on pdevOEM.
  if (FAILED(hr) || oem == nullptr) return fail("EnablePDEV failed: " + phHresultText(hr));
  p.devobj.pdevOEM = oem;

  // The core asks for the imageable area and then the paper in device pixels.
  DWORD sizes[4] = {static_cast<DWORD>(g.szlPhysSize.cx), static_cast<DWORD>(g.szlPhysSize.cy),
                    g.ulHorzRes, g.ulVertRes};
  for (DWORD id : {kPdevAdjustImageableArea, kPdevAdjustPaperSize}) {
    BOOL done = FALSE;
    hr = plugin->GetPDEVAdjustment(&p.devobj, id, sizes, sizeof sizes, &done);
    pluginCall(id == kPdevAdjustImageableArea ? "GetPDEVAdjustment:8" : "GetPDEVAdjustment:16", hr);
    // Only S_OK together with done changes the metrics. S_FALSE is a success code too but leaves
    // the computed sizes in force.
    if (hr != S_OK || !done) continue;
    if (id == kPdevAdjustImageableArea) {
      g.ulHorzRes = sizes[2];
      g.ulVertRes = sizes[3];
    } else {
      g.szlPhysSize = SIZEL{static_cast<LONG>(sizes[0]), static_cast<LONG>(sizes[1])};
    }
  }
  return true;
}

// Reads the plug-in's hook flags and rebuilds the device surface for the current PDEV. It has to
// run after each change of State::pdev, since the surface carries the PDEV's address and its size
// in pixels.
void PrintHost::State::queryHooks() {
  DWORD flags = 0, needed = 0;
  HRESULT hr = plugin->DriverDMS(&pdev->devobj, &flags, sizeof flags, &needed);
  pluginCall("DriverDMS", hr);
  // If DriverDMS fails no flag is set, so the drawing calls go to the engine even where the table
  // has a function.
  hooks = SUCCEEDED(hr) ? flags : 0;
  surface = SURFOBJ{};
  surface.hsurf = reinterpret_cast<HSURF>(static_cast<ULONG_PTR>(0x5F000001));
  surface.dhpdev = dhpdev();
  // The surface is as large as the imageable area after the plug-in's adjustment, not as the
  // sheet.
  surface.sizlBitmap =
      SIZEL{static_cast<LONG>(pdev->gdi.ulHorzRes), static_cast<LONG>(pdev->gdi.ulVertRes)};
  surface.iBitmapFormat = BMF_24BPP;
  surface.iType = STYPE_DEVICE;
  clip.co.rclBounds = RECTL{0, 0, surface.sizlBitmap.cx, surface.sizlBitmap.cy};
  // What the engine's services may call on this surface: only what the plug-in hooks.
  qv::ddi::DeviceDriver driver;
  driver.bitBlt = hooked<PFN_DrvBitBlt>(INDEX_DrvBitBlt, HOOK_BITBLT);
  driver.strokePath = hooked<PFN_DrvStrokePath>(INDEX_DrvStrokePath, HOOK_STROKEPATH);
  qv::ddi::setDeviceDriver(surface.hsurf, driver);
}

void PrintHost::State::queryDeviceFonts() {
  // Emptied before the test for DrvQueryFont, so that after a reset no pointers from the former
  // PDEV remain, even if there is nothing to query.
  fonts.clear();
  auto query = hooked<PFN_DrvQueryFont>(INDEX_DrvQueryFont);
  auto tree = hooked<PFN_DrvQueryFontTree>(INDEX_DrvQueryFontTree);
  if (query == nullptr) return;
  // Faces count from 1. A face without metrics is still added with a null ifi, which keeps face n
  // at position n - 1.
  for (ULONG face = 1; face <= pdev->devinfo.cFonts; ++face) {
    ULONG_PTR id = 0;
    HostDeviceFont f;
    f.ifi = query(dhpdev(), 0, face, &id);
    logged("DrvQueryFont", f.ifi != nullptr);
    if (tree != nullptr) {
      f.glyphs = static_cast<FD_GLYPHSET*>(tree(dhpdev(), 0, face, QFT_GLYPHSET, &id));
      logged("DrvQueryFontTree", f.glyphs != nullptr);
    }
    fonts.push_back(f);
  }
}

BRUSHOBJ* PrintHost::State::brush(const std::string& id) {
  auto it = brushes.find(id);
  // Null stands for an unknown name. The pointer is good until a brush is set again under the same
  // name or close() clears the map.
  return it == brushes.end() ? nullptr : &it->second.obj->bo;
}

PrintHost::PrintHost(PrintHostOptions options) : m_s(std::make_unique<State>()) {
  m_s->options = std::move(options);
  // Kept as it was given, before any merging: spoolDoc writes it to the StartDoc record, so the
  // job can be played from the application's own settings.
  m_s->givenDevmode = m_s->options.applicationDevmode;
  for (ULONG i = 0; i < HS_DDI_MAX; ++i)
    m_s->patterns[i] = reinterpret_cast<HSURF>(static_cast<ULONG_PTR>(0x5A700000 + i));
}

PrintHost::~PrintHost() { close(); }

// Takes the plug-in from its file to an enabled PDEV. What was gained before a failure stays in
// State; close(), which the destructor also calls, looks at each resource separately and can clean
// up a half-finished start.
bool PrintHost::open() {
  State& s = *m_s;
  if (s.plugin != nullptr) return true;
  std::u16string path =
      s.options.plugin.empty() ? renderPluginPath(s.options.printer) : s.options.plugin;
  if (path.empty()) return s.fail("the printer's driver names no rendering plug-in");
  if (!OpenPrinterW(s.options.printer.data(), &s.printer, nullptr))
    return s.fail("cannot open the printer");
  s.module = LoadLibraryW(path.c_str());
  logCall(CallSide::Spooler, "LoadLibraryW", s.module != nullptr);
  if (s.module == nullptr) return s.fail("cannot load the plug-in: " + moduleLoadError());
  using GetClassObject = HRESULT (*)(REFCLSID, REFIID, LPVOID*);
  auto getClass = reinterpret_cast<GetClassObject>(GetProcAddress(s.module, "DllGetClassObject"));
  if (getClass == nullptr) return s.fail("the plug-in exports no DllGetClassObject");
  IClassFactory* factory = nullptr;
  HRESULT hr = s.pluginCall("DllGetClassObject", getClass(CLSID_OEMRENDER, IID_IClassFactory,
                                                          reinterpret_cast<void**>(&factory)));
  if (FAILED(hr) || factory == nullptr)
    return s.fail("DllGetClassObject failed: " + phHresultText(hr));
  hr = s.pluginCall("CreateInstance", factory->CreateInstance(nullptr, IID_IPrintOemUni3,
                                                              reinterpret_cast<void**>(&s.plugin)));
  // The factory is needed for this single object and is released before the result is tested, so
  // that the failure path does not leak it.
  factory->Release();
  if (FAILED(hr) || s.plugin == nullptr)
    return s.fail("CreateInstance failed: " + phHresultText(hr));

  DWORD value = 0, needed = 0;
  // The answer is only logged; neither an error nor an unexpected signature stops the start.
  s.pluginCall("GetInfo:SIGNATURE",
               s.plugin->GetInfo(OEMGI_GETSIGNATURE, &value, sizeof value, &needed));
  DWORD helpers = 0;
  hr = s.pluginCall(
      "GetInfo:REQUESTEDHELPERINTERFACES",
      s.plugin->GetInfo(OEMGI_GETREQUESTEDHELPERINTERFACES, &helpers, sizeof helpers, &needed));
  // The helper goes out before the driver interface, and a refusal of it is logged but does not
  // stop the start, while a refusal of the driver interface does.
  if (SUCCEEDED(hr) && (helpers & OEMPUBLISH_IPRINTCOREHELPER) != 0) {
    s.coreHelper = createCoreHelper(s.options.printer);
    if (s.coreHelper != nullptr)
      s.pluginCall("PublishDriverInterface:helper", s.plugin->PublishDriverInterface(s.coreHelper));
  }
  s.driverUni = new HostDriverUni;
  hr = s.pluginCall("PublishDriverInterface:driver", s.plugin->PublishDriverInterface(s.driverUni));
  if (FAILED(hr)) return s.fail("PublishDriverInterface failed: " + phHresultText(hr));

  // This call carries no DEVMODE: the plug-in just reports in cbBufSize how many private bytes it
  // needs, and buildDevmode cannot lay out its buffer before that.
  OEMDMPARAM size{};
  size.cbSize = sizeof size;
  size.hPrinter = s.printer;
  size.hModule = s.module;
  hr = s.pluginCall("DevMode:SIZE", s.plugin->DevMode(OEMDM_SIZE, &size));
  if (FAILED(hr)) return s.fail("DevMode OEMDM_SIZE failed: " + phHresultText(hr));
  s.pluginDmSize = size.cbBufSize;
  // Held locally until it is enabled, so isOpen() does not turn true for a PDEV the plug-in has
  // refused.
  auto pdev = std::make_unique<Pdev>();
  if (!s.buildDevmode(s.options.applicationDevmode, pdev->devmode)) return false;

  DRVENABLEDATA ded{};
  hr = s.pluginCall("EnableDriver",
                    s.plugin->EnableDriver(DDI_DRIVER_VERSION_NT5_01, sizeof ded, &ded));
  if (FAILED(hr)) return s.fail("EnableDriver failed: " + phHresultText(hr));
  // Set at once, so that close() calls DisableDriver even if a later step of the start fails.
  s.driverEnabled = true;
  // The entries are copied, and the lookups in hook() no longer depend on how long the plug-in
  // keeps its array.
  if (ded.pdrvfn != nullptr) s.table.assign(ded.pdrvfn, ded.pdrvfn + ded.c);
  if (!s.enablePdev(*pdev)) return false;
  // The two queries after this read State::pdev, so the new PDEV has to be in place first.
  s.pdev = std::move(pdev);
  s.queryHooks();
  s.queryDeviceFonts();
  return true;
}

// Undoes open() in the opposite sense: the document first, then the PDEV, the driver, the plug-in
// object, the interfaces it was given and at last its module, whose code the earlier steps still
// run. Calling it again does no harm, because the pointers are cleared as they are given up.
void PrintHost::close() {
  State& s = *m_s;
  // A document still open is aborted and not finished, so half a job is not printed because the
  // host went away.
  if (s.docOpen) endDoc(true);
  if (s.plugin != nullptr) {
    if (s.pdev && s.pdev->devobj.pdevOEM != nullptr)
      s.pluginCall("DisablePDEV", s.plugin->DisablePDEV(&s.pdev->devobj));
    s.pdev.reset();
    if (s.driverEnabled) s.pluginCall("DisableDriver", s.plugin->DisableDriver());
    s.driverEnabled = false;
    s.brushes.clear();
    s.pluginCall("Release", static_cast<HRESULT>(s.plugin->Release()));
    s.plugin = nullptr;
  }
  // Gives back the host's own reference. A plug-in that took one and still holds it keeps the
  // object alive.
  if (s.driverUni != nullptr) s.driverUni->Release();
  s.driverUni = nullptr;
  if (s.coreHelper != nullptr) s.coreHelper->Release();
  s.coreHelper = nullptr;
  if (s.module != nullptr) {
    using CanUnload = HRESULT (*)();
    auto canUnload = reinterpret_cast<CanUnload>(GetProcAddress(s.module, "DllCanUnloadNow"));
    // Without the export the host assumes the module is still in use and leaves it loaded.
    HRESULT hr = canUnload != nullptr ? canUnload() : S_FALSE;
    s.pluginCall("DllCanUnloadNow", hr);
    // A plug-in that still holds objects stays loaded for the rest of the process.
    if (hr == S_OK) logCall(CallSide::Spooler, "FreeLibrary", FreeLibrary(s.module));
    s.module = nullptr;
  }
  if (s.printer != nullptr) ClosePrinter(s.printer);
  s.printer = nullptr;
  // Withdraws the functions that queryHooks registered for this surface; they point into the
  // plug-in's module.
  qv::ddi::setDeviceDriver(s.surface.hsurf, {});
  s.table.clear();
  s.fonts.clear();
}

bool PrintHost::documentOpen() const { return m_s->docOpen; }

bool PrintHost::isOpen() const { return m_s->plugin != nullptr && m_s->pdev != nullptr; }

// Starts a document whose calls go straight to the plug-in. The job is either a new one or, when
// playJob is set, the spooled job being played, so that the output ends up in that same job.
bool PrintHost::startDoc(std::u16string_view documentName) {
  State& s = *m_s;
  if (!isOpen()) return s.fail("the host is not open");
  if (s.docOpen) return s.fail("a document is already open");
  // A string_view need not end in a terminator, and the calls below take a plain pointer, so the
  // name is copied.
  std::u16string name(documentName);
  if (s.options.playJob != 0) {
    // The print processor writes into the job it plays.
    s.jobId = qv::resumeSpooledJob(s.printer, s.options.playJob) ? s.options.playJob : 0;
    logCall(CallSide::Spooler, "ResumeSpooledJob", s.jobId);
    if (s.jobId == 0) return s.fail("the spooled job cannot be resumed");
  } else {
    DOC_INFO_1W doc{name.data(), nullptr, const_cast<LPWSTR>(u"RAW")};
    s.jobId = StartDocPrinterW(s.printer, 1, reinterpret_cast<LPBYTE>(&doc));
    logCall(CallSide::Spooler, "StartDocPrinterW", s.jobId);
    if (s.jobId == 0) return s.fail("StartDocPrinterW failed");
  }
  // Set before the plug-in is asked: the spooler job exists already, and if DrvStartDoc fails,
  // endDoc() or close() still has to end it.
  s.docOpen = true;
  s.pages = 0;
  auto fn = s.hooked<PFN_DrvStartDoc>(INDEX_DrvStartDoc);
  // A driver without DrvStartDoc is acceptable; the document is then open with the spooler job
  // alone.
  if (fn == nullptr) return true;
  if (!s.logged("DrvStartDoc", fn(&s.surface, name.data(), s.jobId)))
    return s.fail("DrvStartDoc failed");
  return true;
}

// Starts a document whose calls are collected as records and played when it ends. The plug-in
// hears nothing of the document here, but the host must be open all the same, since escapes and
// resets still use its PDEV.
bool PrintHost::spoolDoc(std::u16string_view documentName) {
  State& s = *m_s;
  if (!isOpen()) return s.fail("the host is not open");
  if (s.docOpen) return s.fail("a document is already open");
  std::u16string name(documentName);
  DOC_INFO_1W doc{name.data(), nullptr, const_cast<LPWSTR>(kEmfDatatype)};
  s.jobId = StartDocPrinterW(s.printer, 1, reinterpret_cast<LPBYTE>(&doc));
  logCall(CallSide::Spooler, "StartDocPrinterW", s.jobId);
  if (s.jobId == 0) return s.fail("StartDocPrinterW failed");
  s.docOpen = true;
  s.spooling = true;
  s.pages = 0;
  // Records of an earlier document must not come before the StartDoc record, which is the first
  // one in the file.
  s.spool.clear();
  SpoolRecord start{SpoolRecord::Op::StartDoc};
  start.code = s.jobId;
  start.text = name;
  start.data = s.givenDevmode;
  s.record(std::move(start));
  return true;
}

bool PrintHost::spooling() const { return m_s->spooling; }

// Ends the spooled road: the records become a file, the job is closed, and unless the spooler
// holds jobs it is played at once. The return value then includes the playing, so failures in the
// drawing itself show up here.
bool PrintHost::State::finishSpool(bool abort) {
  // The three flags fall first, so the document counts as closed on each way out, and the next one
  // can start even after an error.
  spooling = false;
  docOpen = false;
  pageOpen = false;
  std::vector<SpoolRecord> records = std::move(spool);
  // A moved-from vector is valid but its content is not specified, hence the explicit clear.
  spool.clear();
  if (abort) {
    logCall(CallSide::Spooler, "AbortPrinter", AbortPrinter(printer));
    return true;
  }
  records.push_back(SpoolRecord{SpoolRecord::Op::EndDoc});
  const std::vector<uint8_t> bytes = writeSpoolFile(records);
  const std::u16string path = spoolFilePath(jobId);
  const std::u16string folder = path.substr(0, path.rfind(u'\\'));
  SHCreateDirectoryExW(nullptr, folder.c_str(), nullptr);
  HANDLE f = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  DWORD written = 0;
  // A short write is as bad as a failed one: the file is kept only if the number of bytes written
  // equals the size of the data.
  const bool stored =
      f != INVALID_HANDLE_VALUE &&
      WriteFile(f, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
      written == bytes.size();
  // Closed before the failure branch: the file was opened without sharing, so it could not be
  // deleted while this handle is open.
  if (f != INVALID_HANDLE_VALUE) CloseHandle(f);
  if (!stored) {
    // A partly written file is removed and the job aborted, so that no job is left without its
    // records.
    DeleteFileW(path.c_str());
    logCall(CallSide::Spooler, "AbortPrinter", AbortPrinter(printer));
    return fail("the spool file cannot be written");
  }
  // The job is spooled; the spooler plays it.
  logCall(CallSide::Spooler, "EndDocPrinter", EndDocPrinter(printer));
  // With held jobs the success means just that the job is stored; playing it is left to a later
  // request.
  if (spoolerHoldsJobs()) return true;
  std::string why;
  const bool played = despoolJob(options.printer, jobId, &why);
  logCall(CallSide::Spooler, "DespoolJob", played);
  return played ? true : fail(why);
}

bool PrintHost::startPage() {
  State& s = *m_s;
  if (!s.docOpen) return s.fail("no document is open");
  // A page still open is ended first, so callers may start pages one after another without calling
  // sendPage() themselves.
  if (s.pageOpen && !sendPage()) return false;
  if (s.spooling) {
    s.pageOpen = true;
    ++s.pages;
    return s.record(SpoolRecord{SpoolRecord::Op::StartPage});
  }
  logCall(CallSide::Spooler, "StartPagePrinter", StartPagePrinter(s.printer));
  // Set before the hook, because the spooler page has begun by now. If DrvStartPage fails, the
  // page remains open and counted.
  s.pageOpen = true;
  ++s.pages;
  auto fn = s.hooked<PFN_DrvStartPage>(INDEX_DrvStartPage);
  if (fn != nullptr && !s.logged("DrvStartPage", fn(&s.surface)))
    return s.fail("DrvStartPage failed");
  return true;
}

bool PrintHost::sendPage() {
  State& s = *m_s;
  if (!s.pageOpen) return s.fail("no page is open");
  // Cleared before anything can fail, so that a page is not sent a second time by startPage(),
  // reset() or endDoc().
  s.pageOpen = false;
  if (s.spooling) return s.record(SpoolRecord{SpoolRecord::Op::EndPage});
  // A driver without DrvSendPage counts as having succeeded.
  BOOL ok = TRUE;
  if (auto fn = s.hooked<PFN_DrvSendPage>(INDEX_DrvSendPage))
    ok = s.logged("DrvSendPage", fn(&s.surface));
  // Runs after the hook, so bytes the plug-in writes in DrvSendPage still belong to this page, and
  // runs even if the hook failed, to balance StartPagePrinter.
  logCall(CallSide::Spooler, "EndPagePrinter", EndPagePrinter(s.printer));
  return ok ? true : s.fail("DrvSendPage failed");
}

bool PrintHost::endDoc(bool abort) {
  State& s = *m_s;
  if (!s.docOpen) return s.fail("no document is open");
  // A normal end sends the open page first; an abort drops it. A failure in sending is left in
  // lastError() and does not stop the document from ending.
  if (s.pageOpen && !abort) sendPage();
  s.pageOpen = false;
  if (s.spooling) return s.finishSpool(abort);
  BOOL ok = TRUE;
  // The plug-in comes before the spooler, because it may still write closing bytes to the job;
  // EDF_ABORTDOC tells it that the document is being dropped.
  if (auto fn = s.hooked<PFN_DrvEndDoc>(INDEX_DrvEndDoc))
    ok = s.logged("DrvEndDoc", fn(&s.surface, abort ? EDF_ABORTDOC : 0));
  if (abort)
    logCall(CallSide::Spooler, "AbortPrinter", AbortPrinter(s.printer));
  else
    logCall(CallSide::Spooler, "EndDocPrinter", EndDocPrinter(s.printer));
  // The document is closed even if DrvEndDoc reported an error, since the spooler job is already
  // over.
  s.docOpen = false;
  return ok ? true : s.fail("DrvEndDoc failed");
}

// Changes the DEVMODE in mid-document, as ResetDC does. The new PDEV is built completely beside
// the old one, so a failure in building or enabling it leaves the old PDEV in use.
bool PrintHost::reset(const std::vector<uint8_t>& devmode) {
  State& s = *m_s;
  if (!isOpen()) return s.fail("the host is not open");
  // ResetDC comes between pages: an open page ends first.
  if (s.pageOpen && !sendPage()) return false;
  // A spooled document records the reset and carries it out here too, because later answers such
  // as the surface size and escapes must match the new DEVMODE.
  if (s.spooling) {
    SpoolRecord r{SpoolRecord::Op::Reset};
    r.data = devmode;
    s.record(std::move(r));
  }
  if (!devmode.empty()) s.givenDevmode = devmode;
  auto next = std::make_unique<Pdev>();
  // An empty argument means "the same settings again": the current DEVMODE serves as the
  // application's and goes through the same merge.
  if (!s.buildDevmode(devmode.empty() ? s.pdev->devmode : devmode, next->devmode)) return false;
  if (!s.enablePdev(*next)) return false;
  // Both PDEVs are alive during this call so that the plug-in can carry its document state from
  // the old one to the new one. The old one is disabled only afterwards.
  HRESULT hr = s.pluginCall("ResetPDEV", s.plugin->ResetPDEV(&s.pdev->devobj, &next->devobj));
  s.pluginCall("DisablePDEV", s.plugin->DisablePDEV(&s.pdev->devobj));
  s.pdev = std::move(next);
  // The old Pdev has just been freed; until this call the surface's dhpdev would still point at
  // it.
  s.queryHooks();
  s.queryDeviceFonts();
  // At this point the new PDEV is in force whatever ResetPDEV answered, and a failure is just
  // reported.
  return SUCCEEDED(hr) ? true : s.fail("ResetPDEV failed: " + phHresultText(hr));
}

ULONG PrintHost::escape(ULONG code, const std::vector<uint8_t>& input, ULONG outputSize,
                        std::vector<uint8_t>* output) {
  State& s = *m_s;
  auto fn = s.hooked<PFN_DrvEscape>(INDEX_DrvEscape);
  if (!isOpen() || fn == nullptr) return 0;
  // The driver works on copies: it cannot change the caller's input, and the output starts as
  // zeros.
  std::vector<uint8_t> in = input, out(outputSize, 0);
  // An empty buffer is passed as null, the sign a driver expects for "no data".
  ULONG answer =
      fn(&s.surface, code, static_cast<ULONG>(in.size()), in.empty() ? nullptr : in.data(),
         outputSize, out.empty() ? nullptr : out.data());
  logCall(CallSide::Hook, "DrvEscape", answer);
  // The output comes back at its full requested length whatever the driver answered, so the caller
  // has to judge by the return value how much of it means anything.
  if (output != nullptr) *output = std::move(out);
  // The DC's PDEV answers at once; an escape that gives nothing back goes to the job too.
  if (s.spooling && outputSize == 0) {
    SpoolRecord r{SpoolRecord::Op::Escape};
    r.code = code;
    r.data = input;
    s.record(std::move(r));
  }
  return answer;
}

void PrintHost::setBrush(const std::string& id, BrushSpec spec) {
  State& s = *m_s;
  // The definition is recorded and the brush is built here as well. Unlike the drawing calls this
  // one does not return early, so the brush is also known to the host after the spooled document
  // has ended.
  if (s.spooling) {
    SpoolRecord r{SpoolRecord::Op::Brush};
    r.brush = id;
    r.brushSpec = spec;
    s.record(std::move(r));
  }
  HostBrush b;
  b.spec = std::move(spec);
  b.obj = std::make_unique<qv::ddi::BrushObj>();
  // A solid brush carries its colour directly. For the other kinds kBrushNotSolid tells the driver
  // that there is no single colour and that the brush has to be realized.
  b.obj->bo.iSolidColor = b.spec.kind == BrushSpec::Kind::Solid ? b.spec.color : kBrushNotSolid;
  if (b.spec.kind == BrushSpec::Kind::Pattern) {
    ImageSpec img{b.spec.patternSize.cx, b.spec.patternSize.cy, 32, b.spec.pattern};
    b.pattern = makeImage(img);
  } else if (b.spec.kind == BrushSpec::Kind::Hatch) {
    // The engine's 8 x 8 monochrome surface of the hatch style: 1 for the lines, which
    // take the brush's colour; 0 the background, white paper.
    ImageSpec img{8, 8, 1, std::vector<ULONG>(64, 0)};
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 8; ++x) {
        // Straight lines run through row 4 and column 4 of the cell. The forward diagonal goes
        // down to the right, from (0,0) to (7,7), the backward one from (7,0) to (0,7).
        const bool horizontal = y == 4, vertical = x == 4;
        const bool forward = x == y, backward = x == 7 - y;
        bool line = false;
        switch (b.spec.hatch) {
          case HS_HORIZONTAL: line = horizontal; break;
          case HS_VERTICAL: line = vertical; break;
          case HS_FDIAGONAL: line = forward; break;
          case HS_BDIAGONAL: line = backward; break;
          case HS_CROSS: line = horizontal || vertical; break;
          default: line = forward || backward; break;
        }
        img.pixels[static_cast<size_t>(y * 8 + x)] = line ? 1 : 0;
      }
    // Index 0 is the white background and index 1 the lines. The mask drops the top byte of the
    // colour.
    img.palette = {0xFFFFFF, b.spec.color & 0xFFFFFF};
    b.pattern = makeImage(img);
  }
  State* state = &s;
  // Taken before b moves into the map: the unique_ptr changes hands but the image stays at the
  // same address. It is null for a solid brush or when the image could not be made, and realizing
  // then fails.
  HostImage* pattern = b.pattern.get();
  // HS_DDI_MAX is one past the last hatch style and tells the driver that the pattern is not a
  // standard hatch.
  ULONG hatch = b.spec.kind == BrushSpec::Kind::Hatch ? b.spec.hatch : HS_DDI_MAX;
  b.obj->realize = [state, pattern, hatch](BRUSHOBJ* pbo) -> BOOL {
    // Looked up when the brush is realized and not when it is set, so the callback follows the
    // table and surface of the moment.
    auto fn = state->hooked<PFN_DrvRealizeBrush>(INDEX_DrvRealizeBrush);
    if (fn == nullptr || pattern == nullptr) return FALSE;
    return state->logged("DrvRealizeBrush", fn(pbo, &state->surface, &pattern->so, nullptr,
                                               &pattern->xlate.xo, hatch));
  };
  // Replaces a brush of the same name and frees its objects, so BRUSHOBJ pointers obtained earlier
  // for that name are no longer valid.
  s.brushes[id] = std::move(b);
}

void PrintHost::setClip(std::vector<RECTL> rects) {
  State& s = *m_s;
  if (s.spooling) {
    SpoolRecord r{SpoolRecord::Op::Clip};
    r.rects = rects;
    s.record(std::move(r));
  }
  s.clip.rects = std::move(rects);
  CLIPOBJ& c = s.clip.co;
  // A new number for each change, because a driver may keep a clip region it has seen and
  // recognise it by iUniq.
  ++c.iUniq;
  c.iMode = TC_RECTANGLES;
  if (s.clip.rects.empty()) {
    c.iDComplexity = DC_TRIVIAL;
    c.iFComplexity = FC_RECT;
    // No rectangles means no clipping, so the bounds grow back to the whole surface.
    c.rclBounds = RECTL{0, 0, s.surface.sizlBitmap.cx, s.surface.sizlBitmap.cy};
    return;
  }
  // The bounds are the smallest rectangle around the whole list: {0,0,10,10} and {20,5,30,40} give
  // {0,0,30,40}. Starting from the first rectangle and not from zero keeps the origin out of it.
  RECTL b = s.clip.rects[0];
  for (const RECTL& r : s.clip.rects) {
    b.left = std::min(b.left, r.left);
    b.top = std::min(b.top, r.top);
    b.right = std::max(b.right, r.right);
    b.bottom = std::max(b.bottom, r.bottom);
  }
  c.rclBounds = b;
  c.iDComplexity = s.clip.rects.size() == 1 ? DC_RECT : DC_COMPLEX;
  c.iFComplexity = s.clip.rects.size() == 1 ? FC_RECT : FC_COMPLEX;
}

namespace {

qv::ddi::PathObj hostPathOf(const std::vector<FigureSpec>& path) {
  qv::ddi::PathObj p;
  for (const auto& f : path) p.addFigure(f.points, f.beziers, f.closed);
  p.finish();
  return p;
}

LINEATTRS hostLineOf(LONG width) {
  LINEATTRS la{};
  la.iJoin = JOIN_ROUND;
  la.iEndCap = ENDCAP_ROUND;
  // Widths above 1 make a geometric line, whose width is read as a floating-point number. Others
  // make a cosmetic line one pixel wide, whose width is an integer. The two share a union, so the
  // flag and the member written must go together.
  if (width > 1) {
    la.fl = LA_GEOMETRIC;
    la.elWidth.e = static_cast<FLOATL>(width);
  } else {
    la.elWidth.l = 1;
  }
  la.eMiterLimit = 10;
  return la;
}

}  // namespace

// Follows the pattern of the drawing methods below: record and return when spooling, else find the
// brush, build the DDI objects on the stack and call the plug-in or the engine. The objects last
// just for the call, so a driver may not keep pointers to them.
bool PrintHost::fillPath(const std::vector<FigureSpec>& path, const std::string& brush,
                         FLONG fillMode) {
  State& s = *m_s;
  if (s.spooling) {
    SpoolRecord r{SpoolRecord::Op::Fill};
    r.brush = brush;
    r.code = fillMode;
    r.figures = path;
    return s.record(std::move(r));
  }
  BRUSHOBJ* bo = s.brush(brush);
  if (!isOpen() || bo == nullptr) return s.fail("unknown brush " + brush);
  auto p = hostPathOf(path);
  POINTL org{0, 0};
  if (auto fn = s.hooked<PFN_DrvFillPath>(INDEX_DrvFillPath, HOOK_FILLPATH))
    return s.logged("DrvFillPath",
                    fn(&s.surface, &p.po, s.clipObj(), bo, &org, kMixCopyPen, fillMode));
  return s.engineDraw("EngFillPath");
}

bool PrintHost::strokePath(const std::vector<FigureSpec>& path, const std::string& brush,
                           LONG width) {
  State& s = *m_s;
  if (s.spooling) {
    SpoolRecord r{SpoolRecord::Op::Stroke};
    r.brush = brush;
    r.width = width;
    r.figures = path;
    return s.record(std::move(r));
  }
  BRUSHOBJ* bo = s.brush(brush);
  if (!isOpen() || bo == nullptr) return s.fail("unknown brush " + brush);
  auto p = hostPathOf(path);
  POINTL org{0, 0};
  LINEATTRS la = hostLineOf(width);
  qv::ddi::XformObj xo;
  if (auto fn = s.hooked<PFN_DrvStrokePath>(INDEX_DrvStrokePath, HOOK_STROKEPATH))
    return s.logged("DrvStrokePath",
                    fn(&s.surface, &p.po, s.clipObj(), &xo.xo, bo, &org, &la, kMixCopyPen));
  return s.engineDraw("EngStrokePath");
}

bool PrintHost::strokeAndFillPath(const std::vector<FigureSpec>& path, const std::string& stroke,
                                  const std::string& fill, LONG width) {
  State& s = *m_s;
  if (s.spooling) {
    // The record's first brush is the stroke and the second the fill; playing the job has to keep
    // that order.
    SpoolRecord r{SpoolRecord::Op::StrokeFill};
    r.brush = stroke;
    r.brush2 = fill;
    r.width = width;
    r.figures = path;
    return s.record(std::move(r));
  }
  BRUSHOBJ* sb = s.brush(stroke);
  BRUSHOBJ* fb = s.brush(fill);
  // Both brushes must exist; there is no way here to leave out the stroke or the fill.
  if (!isOpen() || sb == nullptr || fb == nullptr) return s.fail("unknown brush");
  auto p = hostPathOf(path);
  POINTL org{0, 0};
  LINEATTRS la = hostLineOf(width);
  qv::ddi::XformObj xo;
  if (auto fn =
          s.hooked<PFN_DrvStrokeAndFillPath>(INDEX_DrvStrokeAndFillPath, HOOK_STROKEANDFILLPATH))
    return s.logged("DrvStrokeAndFillPath", fn(&s.surface, &p.po, s.clipObj(), &xo.xo, sb, &la, fb,
                                               &org, kMixCopyPen, FP_ALTERNATEMODE));
  return s.engineDraw("EngStrokeAndFillPath");
}

bool PrintHost::lineTo(const std::string& brush, POINTL from, POINTL to) {
  State& s = *m_s;
  if (s.spooling) {
    SpoolRecord r{SpoolRecord::Op::Line};
    r.brush = brush;
    r.from = from;
    r.to = to;
    return s.record(std::move(r));
  }
  BRUSHOBJ* bo = s.brush(brush);
  if (!isOpen() || bo == nullptr) return s.fail("unknown brush " + brush);
  // Right and bottom are exclusive, hence the added 1: a line from (10,20) to (5,20) has the
  // bounds {5,20,11,21}, whichever end comes first. Without it a horizontal or vertical line would
  // have an empty box.
  RECTL bounds{std::min(from.x, to.x), std::min(from.y, to.y), std::max(from.x, to.x) + 1,
               std::max(from.y, to.y) + 1};
  if (auto fn = s.hooked<PFN_DrvLineTo>(INDEX_DrvLineTo, HOOK_LINETO))
    return s.logged("DrvLineTo", fn(&s.surface, s.clipObj(), bo, from.x, from.y, to.x, to.y,
                                    &bounds, kMixCopyPen));
  // Calls the engine's service itself, where the path methods ask engineDraw for a set answer. The
  // service can come back to the plug-in through the functions that queryHooks registered for the
  // surface.
  return EngLineTo(&s.surface, s.clipObj(), bo, from.x, from.y, to.x, to.y, &bounds, kMixCopyPen);
}

namespace {

/// Lays the glyphs out along the baseline from \p origin with advances in 28.4; the
/// baseline turns \p escapement tenths of a degree counter-clockwise.
void hostLayout(qv::ddi::StrObj& str, POINTL origin, const std::vector<HGLYPH>& glyphs,
                const std::vector<FIX>& advances, LONG escapement) {
  str.positions.clear();
  // Tenths of a degree to radians: 900 gives a quarter turn.
  const double angle = escapement * 3.14159265358979323846 / 1800.0;
  // Device y grows downwards, so the sine is negated to make positive angles turn
  // counter-clockwise.
  const double dx = std::cos(angle), dy = -std::sin(angle);
  // The distance is kept in sixteenths of a pixel and unrounded, so rounding errors do not add up
  // along the line.
  double along = 0;
  RECTL box{origin.x, origin.y - 1, origin.x + 1, origin.y + 1};
  for (size_t i = 0; i < glyphs.size(); ++i) {
    GLYPHPOS g{};
    g.hg = glyphs[i];
    // Each position is rounded from the running total: with advances of 100, which is 6.25 pixels,
    // the glyphs stand at 0, 6, 13 and 19.
    g.ptl = POINTL{origin.x + static_cast<LONG>(std::lround(along * dx / 16)),
                   origin.y + static_cast<LONG>(std::lround(along * dy / 16))};
    str.positions.push_back(g);
    // Reads advances by the glyph's index, so that list must be at least as long as glyphs.
    along += advances[i];
    // The end of the advance is included too, so the box reaches past the last glyph's origin. It
    // follows the baseline with a pixel on either side and does not cover the height of the
    // glyphs.
    LONG ex = origin.x + static_cast<LONG>(std::lround(along * dx / 16));
    LONG ey = origin.y + static_cast<LONG>(std::lround(along * dy / 16));
    box.left = std::min({box.left, g.ptl.x, ex});
    box.right = std::max({box.right, g.ptl.x + 1, ex});
    box.top = std::min({box.top, g.ptl.y - 1, ey - 1});
    box.bottom = std::max({box.bottom, g.ptl.y + 1, ey + 1});
  }
  str.so.cGlyphs = static_cast<ULONG>(glyphs.size());
  // The horizontal flag is given for unturned text alone; a driver may skip the y coordinates when
  // it sees it.
  str.so.flAccel = escapement == 0 ? SO_HORIZONTAL | SO_FLAG_DEFAULT_PLACEMENT
                                   : static_cast<FLONG>(SO_FLAG_DEFAULT_PLACEMENT);
  str.so.rclBkGround = box;
  // With no position array in the STROBJ a driver has to enumerate the glyphs instead of reading
  // them directly.
  str.so.pgp = nullptr;
  str.so.pwszOrg = str.text.data();
}

/// The font's notional-to-device transform: \p scale turned by the escapement.
XFORML hostFontXform(FLOATL scale, LONG escapement) {
  const double angle = escapement * 3.14159265358979323846 / 1800.0;
  auto c = static_cast<FLOATL>(scale * std::cos(angle));
  auto n = static_cast<FLOATL>(scale * std::sin(angle));
  // Unturned text gets exact zeros off the diagonal, whatever the sine and cosine round to, so a
  // driver can test for a plain scale. At 900 the result is close to {0, -scale, scale, 0}.
  if (escapement == 0) return XFORML{scale, 0, 0, scale, 0, 0};
  return XFORML{c, -n, n, c, 0, 0};
}

}  // namespace

bool PrintHost::State::textOut(qv::ddi::FontObj& font, BRUSHOBJ* bo, POINTL origin,
                               std::u16string_view text, const std::vector<HGLYPH>& glyphs,
                               const std::vector<FIX>& advances, LONG escapement) {
  qv::ddi::StrObj str;
  str.text = std::u16string(text);
  // Ties the string to its font object; both live only until this method returns.
  str.font = &font;
  hostLayout(str, origin, glyphs, advances, escapement);
  POINTL org{0, 0};
  // The two null rectangles and the null second brush mean that no extra bars and no opaque
  // background are drawn, just the glyphs in bo.
  if (auto fn = hooked<PFN_DrvTextOut>(INDEX_DrvTextOut, HOOK_TEXTOUT))
    return logged("DrvTextOut", fn(&surface, &str.so, &font.fo, clipObj(), nullptr, nullptr, bo,
                                   nullptr, &org, kMixCopyPen));
  return engineDraw("EngTextOut");
}

// Draws text in one of the driver's own fonts. Glyph handles come from the driver's glyph set and
// widths from DrvQueryAdvanceWidths, and the driver can ask back for glyph data through the font
// object's callback while DrvTextOut runs.
bool PrintHost::deviceText(ULONG face, double emPixels, const std::string& brush, POINTL origin,
                           std::u16string_view text, LONG escapement) {
  State& s = *m_s;
  if (s.spooling) {
    SpoolRecord r{SpoolRecord::Op::DeviceText};
    r.code = face;
    r.em = emPixels;
    r.brush = brush;
    r.from = origin;
    r.text = text;
    // The record has no field of its own for the angle; width carries the escapement in text
    // records.
    r.width = escapement;
    return s.record(std::move(r));
  }
  BRUSHOBJ* bo = s.brush(brush);
  if (!isOpen() || bo == nullptr) return s.fail("unknown brush " + brush);
  // Faces count from 1, so 0 is refused before the subtraction. A face whose DrvQueryFont failed
  // is in the list with null metrics and is refused too, since they are read below.
  if (face == 0 || face > s.fonts.size() || s.fonts[face - 1].ifi == nullptr)
    return s.fail("no device font " + std::to_string(face));
  const HostDeviceFont& df = s.fonts[face - 1];
  qv::ddi::FontObj font;
  font.fo.iUniq = ++s.fontUniq;
  font.fo.iFace = face;
  font.fo.flFontType = FO_TYPE_DEVICE;
  font.fo.sizLogResPpi = SIZE{static_cast<LONG>(s.pdev->gdi.ulLogPixelsX),
                              static_cast<LONG>(s.pdev->gdi.ulLogPixelsY)};
  font.ifi = df.ifi;
  font.emPixels = emPixels;
  // Metrics without an em size are taken as 1000 units, which also keeps the division below away
  // from zero.
  double units = df.ifi->fwdUnitsPerEm > 0 ? df.ifi->fwdUnitsPerEm : 1000;
  // Pixels per font unit: an em of 50 pixels at 1000 units gives 0.05.
  auto scale = static_cast<FLOATL>(emPixels / units);
  font.xform.m = hostFontXform(scale, escapement);
  font.fo.cxMax = static_cast<ULONG>(std::lround(df.ifi->fwdMaxCharInc * scale));
  State* state = &s;
  // Holds the State pointer and looks the hook up on each call; DDI_ERROR is the answer when the
  // driver has no DrvQueryFontData.
  font.queryFontData = [state](FONTOBJ* pfo, ULONG mode, HGLYPH hg, GLYPHDATA* gd, PVOID pv,
                               ULONG cj) -> LONG {
    auto fn = state->hooked<PFN_DrvQueryFontData>(INDEX_DrvQueryFontData);
    if (fn == nullptr) return static_cast<LONG>(DDI_ERROR);
    LONG r = fn(state->dhpdev(), pfo, mode, hg, gd, pv, cj);
    logCall(CallSide::Hook, "DrvQueryFontData", r);
    return r;
  };

  // Glyph handles from the font's glyph set, widths from the driver.
  std::vector<HGLYPH> glyphs;
  for (char16_t c : text) {
    // A character that no run covers keeps handle 0 and still takes a place in the string, so
    // glyphs and advances stay in step with the text.
    HGLYPH hg = 0;
    if (df.glyphs != nullptr)
      for (ULONG r = 0; r < df.glyphs->cRuns; ++r) {
        const WCRUN& run = df.glyphs->awcrun[r];
        if (c >= run.wcLow && c < run.wcLow + run.cGlyphs) {
          // A run without a handle table means that the character code itself is the handle.
          // Otherwise the table is indexed from the run's first character: with wcLow 0x20, 'A'
          // (0x41) reads entry 33.
          hg = run.phg != nullptr ? run.phg[c - run.wcLow] : c;
          break;
        }
      }
    glyphs.push_back(hg);
  }
  // The starting width is the font's average in 28.4 fixed point: 500 units at a scale of 0.05 are
  // 25 pixels, stored as 400.
  std::vector<FIX> advances(glyphs.size(),
                            static_cast<FIX>(std::lround(df.ifi->fwdAveCharWidth * scale * 16)));
  // The driver's widths replace the average as a whole or not at all: if the call fails, its
  // partly filled array is ignored. With no glyphs the call is left out.
  if (auto widths = s.hooked<PFN_DrvQueryAdvanceWidths>(INDEX_DrvQueryAdvanceWidths);
      widths != nullptr && !glyphs.empty()) {
    std::vector<USHORT> w(glyphs.size(), 0);
    if (s.logged("DrvQueryAdvanceWidths", widths(s.dhpdev(), &font.fo, QAW_GETWIDTHS, glyphs.data(),
                                                 w.data(), static_cast<ULONG>(glyphs.size()))))
      for (size_t i = 0; i < w.size(); ++i) advances[i] = w[i];
  }
  return s.textOut(font, bo, origin, text, glyphs, advances, escapement);
}

// Draws text in a TrueType font read from the family's file. Handles and advances come from the
// opened face and not from the driver, and from there on the text takes the same road as device
// text.
bool PrintHost::trueTypeText(std::u16string_view family, double emPixels, const std::string& brush,
                             POINTL origin, std::u16string_view text, LONG escapement) {
  State& s = *m_s;
  if (s.spooling) {
    SpoolRecord r{SpoolRecord::Op::TrueTypeText};
    r.family = family;
    r.em = emPixels;
    r.brush = brush;
    r.from = origin;
    r.text = text;
    r.width = escapement;
    return s.record(std::move(r));
  }
  BRUSHOBJ* bo = s.brush(brush);
  if (!isOpen() || bo == nullptr) return s.fail("unknown brush " + brush);
  const FontFamily* fam = fontFamily(family);
  if (fam == nullptr) return s.fail("no font family " + toUtf8(family));
  qv::ddi::FontObj font;
  if (!qv::ddi::openTrueTypeFont(font, fam->file, fam->name, emPixels, escapement))
    return s.fail("cannot read the TrueType font of " + toUtf8(family));
  font.fo.iUniq = ++s.fontUniq;
  // The same number serves as TrueType identity, so it differs from one call to the next even for
  // the same file and size.
  font.fo.iTTUniq = font.fo.iUniq;
  font.fo.sizLogResPpi = SIZE{static_cast<LONG>(s.pdev->gdi.ulLogPixelsX),
                              static_cast<LONG>(s.pdev->gdi.ulLogPixelsY)};
  std::vector<HGLYPH> glyphs;
  std::vector<FIX> advances;
  // One glyph and one advance per UTF-16 unit, in text order and without kerning.
  for (char16_t c : text) {
    glyphs.push_back(qv::ddi::trueTypeGlyph(*font.face, c));
    advances.push_back(qv::ddi::trueTypeAdvance(*font.face, glyphs.back(), emPixels));
  }
  return s.textOut(font, bo, origin, text, glyphs, advances, escapement);
}

// Draws the image at its own scale with a raster operation, reading it from its top left corner.
// The brush is optional, since many raster operations need none.
bool PrintHost::bitBlt(const ImageSpec& image, RECTL destination, ROP4 rop4,
                       const std::string& brush) {
  State& s = *m_s;
  if (s.spooling) {
    SpoolRecord r{SpoolRecord::Op::BitBlt};
    r.image = image;
    r.rect = destination;
    r.code = rop4;
    r.brush = brush;
    return s.record(std::move(r));
  }
  auto img = makeImage(image);
  BRUSHOBJ* bo = brush.empty() ? nullptr : s.brush(brush);
  // An empty brush name is fine and passes null; a name that is given but unknown is an error, as
  // is an image that makeImage refused.
  if (!isOpen() || !img || (!brush.empty() && bo == nullptr)) return s.fail("bad blit");
  POINTL src{0, 0}, org{0, 0};
  if (auto fn = s.hooked<PFN_DrvBitBlt>(INDEX_DrvBitBlt, HOOK_BITBLT))
    return s.logged("DrvBitBlt", fn(&s.surface, &img->so, nullptr, s.clipObj(), &img->xlate.xo,
                                    &destination, &src, nullptr, bo, &org, rop4));
  return EngBitBlt(&s.surface, &img->so, nullptr, s.clipObj(), &img->xlate.xo, &destination, &src,
                   nullptr, bo, &org, rop4);
}

bool PrintHost::copyBits(const ImageSpec& image, POINTL at) {
  State& s = *m_s;
  if (s.spooling) {
    SpoolRecord r{SpoolRecord::Op::CopyBits};
    r.image = image;
    r.from = at;
    return s.record(std::move(r));
  }
  auto img = makeImage(image);
  if (!isOpen() || !img) return s.fail("bad blit");
  // The destination takes the image's own size, so nothing is scaled: an image of 20 by 10 at
  // (5,5) covers {5,5,25,15}.
  RECTL dest{at.x, at.y, at.x + image.width, at.y + image.height};
  POINTL src{0, 0};
  if (auto fn = s.hooked<PFN_DrvCopyBits>(INDEX_DrvCopyBits, HOOK_COPYBITS))
    return s.logged("DrvCopyBits",
                    fn(&s.surface, &img->so, s.clipObj(), &img->xlate.xo, &dest, &src));
  return s.engineDraw("EngCopyBits");
}

bool PrintHost::stretchBlt(const ImageSpec& image, RECTL destination) {
  State& s = *m_s;
  if (s.spooling) {
    SpoolRecord r{SpoolRecord::Op::Stretch};
    r.image = image;
    r.rect = destination;
    return s.record(std::move(r));
  }
  auto img = makeImage(image);
  if (!isOpen() || !img) return s.fail("bad blit");
  // The whole image is the source here and in the scaling methods below; the ratio to the
  // destination gives the scale.
  RECTL src{0, 0, image.width, image.height};
  POINTL org{0, 0};
  COLORADJUSTMENT ca{sizeof(COLORADJUSTMENT), 0, 0, 10000, 10000, 10000, 0, 10000, 0, 0, 0, 0};
  // The flag and the table entry are those of DrvStretchBlt alone; a driver that hooks just the
  // variant with a raster operation is not tried here.
  if (auto fn = s.hooked<PFN_DrvStretchBlt>(INDEX_DrvStretchBlt, HOOK_STRETCHBLT))
    return s.logged("DrvStretchBlt", fn(&s.surface, &img->so, nullptr, s.clipObj(), &img->xlate.xo,
                                        &ca, &org, &destination, &src, nullptr, COLORONCOLOR));
  return s.engineDraw("EngStretchBlt");
}

bool PrintHost::stretchBltRop(const ImageSpec& image, RECTL destination, const std::string& brush,
                              ROP4 rop4) {
  State& s = *m_s;
  if (s.spooling) {
    SpoolRecord r{SpoolRecord::Op::StretchRop};
    r.image = image;
    r.rect = destination;
    r.brush = brush;
    r.code = rop4;
    return s.record(std::move(r));
  }
  auto img = makeImage(image);
  BRUSHOBJ* bo = s.brush(brush);
  // The brush is required, unlike in bitBlt: an empty name is looked up like the others and fails
  // if no brush has it.
  if (!isOpen() || !img || bo == nullptr) return s.fail("bad blit");
  RECTL src{0, 0, image.width, image.height};
  POINTL org{0, 0};
  COLORADJUSTMENT ca{sizeof(COLORADJUSTMENT), 0, 0, 10000, 10000, 10000, 0, 10000, 0, 0, 0, 0};
  if (auto fn = s.hooked<PFN_DrvStretchBltROP>(INDEX_DrvStretchBltROP, HOOK_STRETCHBLTROP))
    return s.logged("DrvStretchBltROP",
                    fn(&s.surface, &img->so, nullptr, s.clipObj(), &img->xlate.xo, &ca, &org,
                       &destination, &src, nullptr, COLORONCOLOR, bo, rop4));
  return EngStretchBltROP(&s.surface, &img->so, nullptr, s.clipObj(), &img->xlate.xo, &ca, &org,
                          &destination, &src, nullptr, COLORONCOLOR, bo, rop4);
}

bool PrintHost::plgBlt(const ImageSpec& image, const POINTFIX (&corners)[3]) {
  State& s = *m_s;
  if (s.spooling) {
    SpoolRecord r{SpoolRecord::Op::PlgBlt};
    r.image = image;
    std::copy(std::begin(corners), std::end(corners), r.corners);
    return s.record(std::move(r));
  }
  auto img = makeImage(image);
  if (!isOpen() || !img) return s.fail("bad blit");
  RECTL src{0, 0, image.width, image.height};
  POINTL org{0, 0};
  // The DDI takes a pointer it could write through, so the driver gets a copy and the caller's
  // corners stay as they are. Three corners are enough, because the fourth follows from the
  // parallelogram.
  POINTFIX pts[3] = {corners[0], corners[1], corners[2]};
  COLORADJUSTMENT ca{sizeof(COLORADJUSTMENT), 0, 0, 10000, 10000, 10000, 0, 10000, 0, 0, 0, 0};
  if (auto fn = s.hooked<PFN_DrvPlgBlt>(INDEX_DrvPlgBlt, HOOK_PLGBLT))
    return s.logged("DrvPlgBlt", fn(&s.surface, &img->so, nullptr, s.clipObj(), &img->xlate.xo, &ca,
                                    &org, pts, &src, nullptr, COLORONCOLOR));
  return EngPlgBlt(&s.surface, &img->so, nullptr, s.clipObj(), &img->xlate.xo, &ca, &org, pts, &src,
                   nullptr, COLORONCOLOR);
}

bool PrintHost::alphaBlend(const ImageSpec& image, RECTL destination, BYTE constantAlpha,
                           bool perPixel) {
  State& s = *m_s;
  if (s.spooling) {
    SpoolRecord r{SpoolRecord::Op::Alpha};
    r.image = image;
    r.rect = destination;
    r.code = constantAlpha;
    r.flag = perPixel;
    return s.record(std::move(r));
  }
  auto img = makeImage(image);
  if (!isOpen() || !img) return s.fail("bad blit");
  RECTL src{0, 0, image.width, image.height};
  // The constant alpha applies in both cases. AC_SRC_ALPHA adds the image's own alpha channel, so
  // with perPixel the two are multiplied.
  BLENDOBJ blend{{AC_SRC_OVER, 0, constantAlpha, static_cast<BYTE>(perPixel ? AC_SRC_ALPHA : 0)}};
  if (auto fn = s.hooked<PFN_DrvAlphaBlend>(INDEX_DrvAlphaBlend, HOOK_ALPHABLEND))
    return s.logged("DrvAlphaBlend", fn(&s.surface, &img->so, s.clipObj(), &img->xlate.xo,
                                        &destination, &src, &blend));
  return EngAlphaBlend(&s.surface, &img->so, s.clipObj(), &img->xlate.xo, &destination, &src,
                       &blend);
}

bool PrintHost::transparentBlt(const ImageSpec& image, RECTL destination, ULONG transparentColor) {
  State& s = *m_s;
  if (s.spooling) {
    SpoolRecord r{SpoolRecord::Op::Transparent};
    r.image = image;
    r.rect = destination;
    // The colour is recorded, and below passed on, just as it was given; no translation is applied
    // to it here.
    r.code = transparentColor;
    return s.record(std::move(r));
  }
  auto img = makeImage(image);
  if (!isOpen() || !img) return s.fail("bad blit");
  RECTL src{0, 0, image.width, image.height};
  if (auto fn = s.hooked<PFN_DrvTransparentBlt>(INDEX_DrvTransparentBlt, HOOK_TRANSPARENTBLT))
    return s.logged("DrvTransparentBlt", fn(&s.surface, &img->so, s.clipObj(), &img->xlate.xo,
                                            &destination, &src, transparentColor, 0));
  return EngTransparentBlt(&s.surface, &img->so, s.clipObj(), &img->xlate.xo, &destination, &src,
                           transparentColor, 0);
}

bool PrintHost::gradientFill(RECTL rect, ULONG fromColor, ULONG toColor, bool vertical) {
  State& s = *m_s;
  if (s.spooling) {
    SpoolRecord r{SpoolRecord::Op::Gradient};
    r.rect = rect;
    r.code = fromColor;
    r.code2 = toColor;
    r.flag = vertical;
    return s.record(std::move(r));
  }
  if (!isOpen()) return s.fail("the host is not open");
  // TRIVERTEX colours are 16 bits wide with the value in the high byte: 0x80 becomes 0x8000 and
  // 0xFF becomes 0xFF00. Red is taken from bits 16 to 23 of the colour, green from 8 to 15 and
  // blue from the lowest byte.
  auto channel = [](ULONG c, int shift) { return static_cast<USHORT>(((c >> shift) & 0xFF) << 8); };
  TRIVERTEX v[2] = {
      {rect.left, rect.top, channel(fromColor, 16), channel(fromColor, 8), channel(fromColor, 0),
       0},
      {rect.right, rect.bottom, channel(toColor, 16), channel(toColor, 8), channel(toColor, 0), 0}};
  // One rectangle, spanned by vertex 0 at the top left and vertex 1 at the bottom right, which
  // fixes where the two colours lie.
  GRADIENT_RECT mesh{0, 1};
  POINTL org{0, 0};
  ULONG mode = vertical ? GRADIENT_FILL_RECT_V : GRADIENT_FILL_RECT_H;
  qv::ddi::XlateObj xlate;
  xlate.xo.flXlate = XO_TRIVIAL;
  if (auto fn = s.hooked<PFN_DrvGradientFill>(INDEX_DrvGradientFill, HOOK_GRADIENTFILL))
    return s.logged("DrvGradientFill",
                    fn(&s.surface, s.clipObj(), &xlate.xo, v, 2, &mesh, 1, &rect, &org, mode));
  return EngGradientFill(&s.surface, s.clipObj(), &xlate.xo, v, 2, &mesh, 1, &rect, &org, mode);
}

DWORD PrintHost::jobId() const { return m_s->jobId; }
FLONG PrintHost::hookFlags() const { return m_s->hooks; }
// Without a PDEV an empty static buffer is returned, so the reference is valid in that case too. A
// reference to the real one ends with the next successful reset() or with close(). The two methods
// for the device metrics work alike.
const std::vector<uint8_t>& PrintHost::devmode() const {
  static const std::vector<uint8_t> none;
  return m_s->pdev ? m_s->pdev->devmode : none;
}
DWORD PrintHost::pluginDevmodeSize() const { return m_s->pluginDmSize; }
const DEVOBJ* PrintHost::devobj() const { return m_s->pdev ? &m_s->pdev->devobj : nullptr; }
const GDIINFO& PrintHost::gdiInfo() const {
  static const GDIINFO none{};
  return m_s->pdev ? m_s->pdev->gdi : none;
}
const DEVINFO& PrintHost::devInfo() const {
  static const DEVINFO none{};
  return m_s->pdev ? m_s->pdev->devinfo : none;
}
const std::vector<DRVFN>& PrintHost::hookTable() const { return m_s->table; }
ULONG PrintHost::deviceFontCount() const { return static_cast<ULONG>(m_s->fonts.size()); }

// Finds a device font by its family name or its face name and returns its face number, counted
// from 1; 0 means not found. The comparison is exact, capitals included, and the lowest matching
// face wins.
ULONG PrintHost::deviceFontFace(std::u16string_view name) const {
  for (size_t i = 0; i < m_s->fonts.size(); ++i) {
    const IFIMETRICS* ifi = m_s->fonts[i].ifi;
    if (ifi == nullptr || name.empty()) continue;
    const auto* base = reinterpret_cast<const uint8_t*>(ifi);
    for (PTRDIFF at : {ifi->dpwszFamilyName, ifi->dpwszFaceName}) {
      // The metrics hold byte offsets to their strings. An offset of zero or beyond the
      // structure's own size cjThis is skipped.
      if (at <= 0 || static_cast<ULONG>(at) >= ifi->cjThis) continue;
      const auto* text = reinterpret_cast<const char16_t*>(base + at);
      // The number of whole characters between the string's start and the end of the structure,
      // which keeps the search for the terminator inside it.
      const size_t room = (ifi->cjThis - static_cast<ULONG>(at)) / sizeof(char16_t);
      size_t n = 0;
      while (n < room && text[n] != u'\0') ++n;
      // Reaching the end of the room without a terminator means the string is cut off, and it does
      // not count as a match.
      if (n < room && std::u16string_view(text, n) == name) return static_cast<ULONG>(i + 1);
    }
  }
  return 0;
}
std::u16string PrintHost::deviceFontName(ULONG face) const {
  if (face == 0 || face > m_s->fonts.size()) return {};
  const IFIMETRICS* ifi = m_s->fonts[face - 1].ifi;
  // The same offset check as in deviceFontFace, for the family name alone; a bad offset gives an
  // empty name.
  if (ifi == nullptr || ifi->dpwszFamilyName <= 0 ||
      static_cast<ULONG>(ifi->dpwszFamilyName) >= ifi->cjThis)
    return {};
  const auto* text = reinterpret_cast<const char16_t*>(reinterpret_cast<const uint8_t*>(ifi) +
                                                       ifi->dpwszFamilyName);
  const size_t room = (ifi->cjThis - static_cast<ULONG>(ifi->dpwszFamilyName)) / sizeof(char16_t);
  size_t n = 0;
  while (n < room && text[n] != u'\0') ++n;
  return n < room ? std::u16string(text, n) : std::u16string();
}
HMODULE PrintHost::module() const { return m_s->module; }
// Counts the pages started in the current or latest document, including one whose DrvStartPage
// failed. The next document sets it back to 0.
DWORD PrintHost::pages() const { return m_s->pages; }
const std::string& PrintHost::lastError() const { return m_s->error; }

std::u16string renderPluginPath(std::u16string_view printerName) {
  // Looks the plug-in up by the key OEMDriverFile1. open() uses this path when the options name no
  // plug-in, and takes an empty one as an error.
  return oemFilePath(printerName, u"OEMDriverFile1");
}

std::u16string installRenderPlugin(std::u16string_view printerName,
                                   const std::filesystem::path& built) {
  // Passes on the fixed library name pdrender.dll, whatever the built file is called.
  return installDriverLibrary(printerName, built, u"pdrender.dll");
}

}  // namespace host
