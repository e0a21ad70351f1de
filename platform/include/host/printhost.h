// platform/include/host/printhost.h - the print host that plays the Unidrv core driver
// A PrintHost loads a printer's rendering plug-in (a real shared library named by the
// driver's plug-in INI, or one given), drives it through IPrintOemUni3 as the core does
// (GetInfo, PublishDriverInterface, DevMode, EnableDriver, EnablePDEV, GetPDEVAdjustment,
// DriverDMS), then documents, pages and drawing calls through the hook table with the
// driver-interface objects of win/winddi.h. A drawing call reaches the plug-in's hook
// when its table has the function and the surface's hook flags name it, else the engine.
// The host writes no job bytes of its own: what the plug-in writes with DrvWriteSpoolBuf
// or WritePrinter is the job. Every call and answer goes to one call log per process.
// A document script (one call a line, see PrintScript) drives a whole job.
#pragma once

#include "host/host.h"
#include "win/printoem.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace host {

/// Who answered a logged call.
enum class CallSide {
  Plugin,   ///< an IPrintOemUni3 method or an export of the plug-in
  Hook,     ///< a driver function of the plug-in's hook table
  Engine,   ///< an engine service (win/winddi.h) or the engine drawing for the plug-in
  Spooler,  ///< the spooler calls the host makes for the job
};

struct PrintCall {
  CallSide side;
  std::string name;  ///< "EnablePDEV", "DrvBitBlt", "EngBitBlt", "StartDocPrinterW", ...
  int64_t answer;    ///< HRESULT, BOOL, count or pointer-is-set (1 / 0)
};

/// The calls of this process since resetAll() (or clearPrintCalls()), in order.
std::vector<PrintCall> printCalls();
void clearPrintCalls();
/// The names of the logged calls of one side, in order.
std::vector<std::string> printCallNames(CallSide side);

/// What the recorded engine drawing services (EngBitBlt, EngStretchBltROP, EngPlgBlt,
/// EngLineTo, EngGradientFill, EngTransparentBlt, EngAlphaBlend, and the engine's
/// drawing of calls the plug-in does not hook) answer from now on; TRUE until set.
/// resetAll() sets them all back.
void setEngineAnswer(std::string_view service, bool answer);

/// A font family of the system, as EnumFontFamiliesW gives it on the screen DC, with
/// its TrueType file (a real path).
struct FontFamily {
  std::u16string name;
  std::filesystem::path file;
  uint8_t charSet = 0;            ///< ANSI_CHARSET
  uint8_t pitchAndFamily = 0x22;  ///< VARIABLE_PITCH | FF_SWISS
};
/// Replaces the system's font families (resetAll(): none).
void setFontFamilies(std::vector<FontFamily> families);
/// The family of that name (case ignored), or null.
const FontFamily* fontFamily(std::u16string_view name);
/// The families of the fonts package of install-deps (DejaVu Sans, DejaVu Serif, DejaVu
/// Sans Mono) that exist on this machine.
std::vector<FontFamily> systemFontFamilies();

/// The plug-in INI of a printer's driver: the dependent file ending in ".ini" that has
/// an [OEMFiles] section; its "OEMDriverFile1" is the rendering plug-in's file name.
/// \returns the plug-in's full Windows path, empty when there is none.
std::u16string renderPluginPath(std::u16string_view printerName);

/// Installs a built rendering plug-in into the printer's driver folder as "pdrender.dll"
/// (the name the sample's plug-in INI gives). \returns its Windows path, empty on failure.
std::u16string installRenderPlugin(std::u16string_view printerName,
                                   const std::filesystem::path& built);

struct PrintHostOptions {
  std::u16string printer;
  /// The plug-in's Windows path; empty: renderPluginPath(printer).
  std::u16string plugin;
  /// The application's DEVMODE (public part and driver data); empty: the printer's default.
  std::vector<uint8_t> applicationDevmode;
  /// The print processor's host (host/spoolfile.h): the spooled job it plays; startDoc
  /// starts no job of its own and the plug-in writes into this one. 0: none.
  DWORD playJob = 0;
};

/// A brush of the host's drawing calls. A solid brush has a colour; a hatch or pattern
/// brush is realised by the plug-in (DrvRealizeBrush) on first need, once.
struct BrushSpec {
  enum class Kind { Solid, Hatch, Pattern } kind = Kind::Solid;
  ULONG color = 0;  ///< solid colour, or the hatch's foreground
  ULONG hatch = 0;  ///< HS_* of a hatch brush
  /// A pattern's size and 32-bit pixels (top row first).
  SIZEL patternSize{};
  std::vector<ULONG> pattern;
};

/// One figure of a path: its start and its points (device pixels); beziers: the points
/// after the start come in threes.
struct FigureSpec {
  std::vector<POINTL> points;
  bool beziers = false;
  bool closed = false;
};

/// A source image: width, height, bits per pixel (1, 4, 8, 24, 32) and its pixel values,
/// one a pixel, top row first (empty: a ramp the host makes). A 24- or 32-bit pixel is
/// 0xAARRGGBB as a DIB stores it; a 1-, 4- or 8-bit pixel indexes \p palette.
struct ImageSpec {
  LONG width = 0;
  LONG height = 0;
  ULONG bitsPerPixel = 24;
  std::vector<ULONG> pixels;
  /// The colours (0xRRGGBB) of a 1-, 4- or 8-bit image's indexes (empty: a grey ramp
  /// from black to white).
  std::vector<ULONG> palette{};
};

/// The largest image a script or a file may give: each side and the pixel count.
inline constexpr LONG kMaxImageSide = 32767;
inline constexpr int64_t kMaxImagePixels = int64_t{1} << 25;
/// Device coordinates the engine takes: 28.4 fixed point within 32 bits.
inline constexpr LONG kMaxDeviceCoordinate = (LONG{1} << 27) - 1;

/// Reads an uncompressed Windows bitmap file (BITMAPFILEHEADER, BITMAPINFOHEADER, 1, 4, 8,
/// 24 or 32 bits, bottom-up or top-down) into an image; nullopt with \p why set when it
/// is not one or exceeds the limits above.
std::optional<ImageSpec> readBitmapFile(const std::filesystem::path& file, std::string* why);

/// Sets one public field of a DEVMODEW given as "FIELD=VALUE" and its dmFields bit.
/// Fields (case ignored): orientation (portrait, landscape or 1, 2), papersize, paperlength,
/// paperwidth (tenths of a millimetre), scale (percent), copies, defaultsource,
/// printquality (dots per inch, or draft, low, medium, high), color (monochrome, color or
/// 1, 2), duplex (simplex, vertical, horizontal or 1, 2, 3), yresolution, ttoption,
/// collate (0, 1), formname (up to 31 characters), mediatype. false with \p why set for an
/// unknown field, a value out of the field's range or a buffer shorter than a DEVMODEW.
bool setDevmodeField(std::vector<uint8_t>& devmode, std::string_view assignment,
                     std::string* why = nullptr);

/// A whole DEVMODE as an application or the preferences tool keeps it (a public part of
/// dmSize bytes, then dmDriverExtra bytes of driver data) made the host's form: a public
/// part of DEVMODEW's size (a shorter one widened, the fields it lacks left out of
/// dmFields) and the driver data behind it. nullopt with \p why set when the public part
/// is shorter than the fields up to dmFields or longer than DEVMODEW, or the bytes are
/// fewer than the two sizes announce.
std::optional<std::vector<uint8_t>> devmodeFromBytes(const std::vector<uint8_t>& bytes,
                                                     std::string* why = nullptr);

/// Engine objects for tests that call a driver's functions (or the engine services)
/// directly. The arena owns what it makes; everything is freed with it.
class DdiArena {
 public:
  DdiArena();
  ~DdiArena();
  DdiArena(const DdiArena&) = delete;
  DdiArena& operator=(const DdiArena&) = delete;

  /// A path of the figures (device pixels, 28.4 inside).
  PATHOBJ* path(const std::vector<FigureSpec>& figures);
  /// A clip of the rectangles (none: DC_TRIVIAL over \p bounds).
  CLIPOBJ* clip(const std::vector<RECTL>& rects, RECTL bounds);
  XFORMOBJ* xform(const XFORML& m);
  /// A colour translation by table (empty: XO_TRIVIAL).
  XLATEOBJ* xlate(const std::vector<ULONG>& table);
  /// A colour translation by function (flXlate 0), as the engine makes between two
  /// palettes of bit fields or of RGB and BGR.
  XLATEOBJ* xlateByFunction(std::function<ULONG(ULONG)> translate, USHORT srcType = PAL_BGR,
                            USHORT dstType = PAL_RGB);
  /// XLATEOBJ_iXlate calls made on a translation of this arena so far.
  uint64_t xlateCalls(XLATEOBJ* xlate) const;
  /// A brush: a solid colour, or (kBrushNotSolid) one that \p realize realises on first need.
  BRUSHOBJ* brush(ULONG solidColor, std::function<BOOL(BRUSHOBJ*)> realize = {});
  /// A bitmap surface of the image (STYPE_BITMAP, top-down).
  SURFOBJ* bitmap(const ImageSpec& image);
  /// A device font whose glyphs come from \p queryFontData (the driver's DrvQueryFontData).
  FONTOBJ* deviceFont(
      ULONG face, IFIMETRICS* ifi, const XFORML& m,
      std::function<LONG(FONTOBJ*, ULONG, HGLYPH, GLYPHDATA*, PVOID, ULONG)> queryFontData = {});
  /// A TrueType font of the family's file at \p emPixels; null when it cannot be read
  /// (or this build has no FreeType).
  FONTOBJ* trueTypeFont(const FontFamily& family, double emPixels);
  /// The glyph handle of a character in a TrueType font of this arena (0: none).
  HGLYPH trueTypeGlyph(FONTOBJ* font, char16_t c);
  /// A string of glyphs at the given positions.
  STROBJ* string(std::u16string text, const std::vector<GLYPHPOS>& positions);

 private:
  struct Impl;
  std::unique_ptr<Impl> m_impl;
};

class PrintHost {
 public:
  explicit PrintHost(PrintHostOptions options);
  ~PrintHost();  ///< close()
  PrintHost(const PrintHost&) = delete;
  PrintHost& operator=(const PrintHost&) = delete;

  /// Loads the plug-in and enables its driver and PDEV. false with lastError() set.
  bool open();
  /// Ends what is open in the core's order: an open document is aborted, DisablePDEV,
  /// DisableDriver, the last Release, and FreeLibrary only when DllCanUnloadNow says S_OK.
  void close();
  bool isOpen() const;
  /// Whether a document is started and not yet ended.
  bool documentOpen() const;

  /// StartDocPrinterW, then DrvStartDoc with the job id. false when either fails.
  bool startDoc(std::u16string_view documentName);
  /// The spooled road (host/spoolfile.h): StartDocPrinterW of data type "NT EMF 1.008"
  /// and no DrvStartDoc; until endDoc the pages, drawing calls, resets and escapes without
  /// output are recorded (escapes still answered by this PDEV at once), and endDoc writes
  /// the spool file, ends the spooler job and lets the spooler play it (despoolJob), whose
  /// result it answers.
  bool spoolDoc(std::u16string_view documentName);
  /// Whether a spooled document is open.
  bool spooling() const;
  /// StartPagePrinter and DrvStartPage.
  bool startPage();
  /// DrvSendPage and EndPagePrinter.
  bool sendPage();
  /// DrvEndDoc (EDF_ABORTDOC when \p abort), then EndDocPrinter (AbortPrinter when
  /// aborting). \returns DrvEndDoc's answer.
  bool endDoc(bool abort = false);
  /// A new PDEV for \p devmode (empty: the current job DEVMODE) enabled next to the old
  /// one, ResetPDEV (old, new), then the old one disabled; its hook flags are asked again.
  bool reset(const std::vector<uint8_t>& devmode = {});
  /// DrvEscape with the input and an output buffer of \p outputSize bytes; 0 without the
  /// hook. \p output (when given) receives the output buffer.
  ULONG escape(ULONG code, const std::vector<uint8_t>& input, ULONG outputSize,
               std::vector<uint8_t>* output = nullptr);

  // Drawing on the device surface; each answers what the hook or the engine answered.
  /// Defines (or replaces) brush \p id for later calls.
  void setBrush(const std::string& id, BrushSpec brush);
  /// The clip of later calls: the rectangles (none: no clip).
  void setClip(std::vector<RECTL> rects);
  bool fillPath(const std::vector<FigureSpec>& path, const std::string& brush,
                FLONG fillMode = FP_ALTERNATEMODE);
  bool strokePath(const std::vector<FigureSpec>& path, const std::string& brush, LONG width);
  bool strokeAndFillPath(const std::vector<FigureSpec>& path, const std::string& stroke,
                         const std::string& fill, LONG width);
  bool lineTo(const std::string& brush, POINTL from, POINTL to);
  /// Text in device font \p face (1 ..) laid out with the plug-in's advance widths;
  /// \p escapement: the baseline's angle in tenths of a degree, counter-clockwise.
  bool deviceText(ULONG face, double emPixels, const std::string& brush, POINTL origin,
                  std::u16string_view text, LONG escapement = 0);
  /// Text in a TrueType family of setFontFamilies(), laid out with its advances.
  bool trueTypeText(std::u16string_view family, double emPixels, const std::string& brush,
                    POINTL origin, std::u16string_view text, LONG escapement = 0);
  /// DrvBitBlt with \p rop4 (0xCCCC: source copy), DrvCopyBits, DrvStretchBlt to
  /// \p destination, DrvPlgBlt to a parallelogram.
  bool bitBlt(const ImageSpec& image, RECTL destination, ROP4 rop4, const std::string& brush = {});
  bool copyBits(const ImageSpec& image, POINTL at);
  bool stretchBlt(const ImageSpec& image, RECTL destination);
  bool stretchBltRop(const ImageSpec& image, RECTL destination, const std::string& brush,
                     ROP4 rop4);
  bool plgBlt(const ImageSpec& image, const POINTFIX (&corners)[3]);
  bool alphaBlend(const ImageSpec& image, RECTL destination, BYTE constantAlpha, bool perPixel);
  bool transparentBlt(const ImageSpec& image, RECTL destination, ULONG transparentColor);
  bool gradientFill(RECTL rect, ULONG fromColor, ULONG toColor, bool vertical);

  // What the host holds.
  DWORD jobId() const;
  /// The hook flags the plug-in's DriverDMS gave the device surface.
  FLONG hookFlags() const;
  /// The job DEVMODE: public part, core part, plug-in part.
  const std::vector<uint8_t>& devmode() const;
  /// The plug-in's part of the DEVMODE (its DevMode size).
  DWORD pluginDevmodeSize() const;
  const DEVOBJ* devobj() const;
  const GDIINFO& gdiInfo() const;
  const DEVINFO& devInfo() const;
  /// The plug-in's hook table as EnableDriver gave it.
  const std::vector<DRVFN>& hookTable() const;
  /// The device fonts the plug-in described (DrvQueryFont for 1 .. DEVINFO cFonts).
  ULONG deviceFontCount() const;
  /// The device font (1 ..) whose IFIMETRICS family or face name is \p name; 0 for none.
  ULONG deviceFontFace(std::u16string_view name) const;
  /// The family name of device font \p face (1 ..); empty for none.
  std::u16string deviceFontName(ULONG face) const;
  HMODULE module() const;
  /// Pages started in the document so far.
  DWORD pages() const;
  const std::string& lastError() const;

  struct State;

 private:
  std::unique_ptr<State> m_s;
};

/// A document script: one call a line, words separated by blanks, "#" begins a comment.
///   doc "<name>"             start the document
///   page                     start a page (the previous one is sent first)
///   endpage                  end the page (DrvSendPage, EndPagePrinter)
///   blank                    a whole page with nothing drawn
///   brush <id> solid <rgb> | hatch <HS 0-5> <rgb> | pattern <w> <h> <rgb>...
///   clip <l> <t> <r> <b> ... | clip none
///   fill <brush> alternate|winding <x>,<y> ...  [| <x>,<y> ... next figure]
///   stroke <brush> <width> <x>,<y> ...  (a figure "<x>,<y> bezier <x>,<y> ..." is a start
///                                        point and Bézier points in threes)
///   strokefill <stroke> <fill> <width> <x>,<y> ...
///   line <brush> <x1>,<y1> <x2>,<y2>
///   devtext <face> <em> <brush> <x>,<y> "<text>" [angle <tenths of a degree>]
///   tttext "<family>" <em> <brush> <x>,<y> "<text>" [angle <tenths of a degree>]
///   image <id> <w>x<h>x<bpp> [palette <rgb>...] [pixels <value>...]
///   image <id> file "<bitmap file>"   (relative to the script's folder)
///   bitblt <image> <l> <t> <r> <b> [rop <hex>] [brush <id>]
///   copybits <image> <x>,<y>
///   stretch <image> <l> <t> <r> <b>
///   stretchrop <image> <l> <t> <r> <b> <brush> <rop hex>
///   plgblt <image> <x>,<y> <x>,<y> <x>,<y>
///   alpha <image> <l> <t> <r> <b> <constant alpha> [perpixel]
///   transparent <image> <l> <t> <r> <b> <colour>
///   gradient <l> <t> <r> <b> <from rgb> <to rgb> [vertical]
///   escape <code> [<hex bytes>] [out <size>]
///   reset [landscape|portrait] [<field>=<value>...]   (ResetDC; an open page ends first)
///   devmode <field>=<value>...   the same as reset with these fields (setDevmodeField)
///   user "<name>"  |  computer "<name>"   the names GetUserNameW and GetComputerNameW give
///   abort                    end the document as aborted
///   end                      end the document
/// <image> is <w>x<h>x<bpp> (a ramp) or the id of an image line above. Numbers are decimal
/// or 0x-hexadecimal; coordinates lie within kMaxDeviceCoordinate, images within
/// kMaxImageSide and kMaxImagePixels. Colours (<rgb>, palettes, 24- and 32-bit pixels)
/// are 0xRRGGBB, the device palette's form and a DIB's.
struct ScriptLine {
  int number = 0;  ///< line number in the text, from 1
  std::vector<std::string> words;
};

struct PrintScript {
  std::vector<ScriptLine> lines;
  /// Where the image files of the script are found (empty: the current folder).
  std::filesystem::path folder;
};

/// Parses a script. A malformed line is refused: nullopt, with "line <n>: <why>" in
/// \p error. Image files are found in \p folder.
std::optional<PrintScript> parsePrintScript(std::string_view text, std::string* error = nullptr,
                                            const std::filesystem::path& folder = {});

struct ScriptResult {
  bool ok = false;
  std::string error;  ///< "line <n>: <why>" of the first call that failed
  DWORD pages = 0;
  size_t hookedCalls = 0;  ///< drawing and document calls that reached the plug-in
  size_t engineCalls = 0;  ///< calls the engine drew
};

/// Runs a parsed script on an open host; a document still open at the end is ended.
ScriptResult runPrintScript(PrintHost& host, const PrintScript& script);

/// Runs a parsed script on the application road: its calls as an application makes them
/// on the printer DC \p dc (StartDocW, StartPage, EndPage, EndDoc, AbortDoc, paths filled
/// and stroked with the brush's pen and brush, LineTo, ExtTextOutW at the baseline in the
/// device font of that face or the TrueType family, StretchDIBits of the images, ExtEscape,
/// ResetDCW). A call GDI has no such road for here (copybits, stretchrop, plgblt, alpha,
/// transparent, gradient, a bitblt with another rop or a brush, a pattern brush) fails with
/// its line. A document still open at the end is ended. The counts are the print host's
/// behind the DC.
ScriptResult runPrintScript(HDC dc, const PrintScript& script);

}  // namespace host
