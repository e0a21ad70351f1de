// platform/include/host/gdi.h - host settings of the drawing layer
// The screen's resolution that GetDeviceCaps answers and the largest surface a bitmap
// may have; what printer DCs recorded and drew, and who answers their escapes. resetAll()
// returns all of it to the defaults.
#pragma once

#include "host/host.h"
#include "win/printoemui.h"
#include "win/types.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace host {

/// LOGPIXELSX and LOGPIXELSY of every DC that draws for the screen (96 until set;
/// 120 and 144 are the other usual values).
void setScreenDpi(int dpi);
int screenDpi();

/// Bitmaps whose pixel bytes would exceed \p bytes are refused (ERROR_NOT_ENOUGH_MEMORY);
/// 256 MiB until set.
void setSurfaceLimit(uint64_t bytes);

/// GDI objects and DCs alive now (stock objects not counted), to find leaks in tests.
size_t gdiObjectCount();
/// DestroyIcon calls since the reset on icons that are not the caller's to destroy (loaded
/// with LR_SHARED, or the system's); Windows leaves those icons alive.
size_t sharedIconDestroyCalls();

/// One call on a printer DC: its name ("SelectObject", "TextOutW", "StartPage", ...), its
/// numbers in the order of the call's parameters (points as x, y; a selected object as its
/// OBJ_ type and record: a pen's style, width and colour, a brush's style, colour and
/// hatch, a font's height, width, escapement, orientation, weight, italic, underline,
/// strike-out and character set), its text (a face name, a string drawn, a document name)
/// and bytes (an escape's input, a DIB's header and colours). \c answer is set for the
/// calls whose answer the host gives (ExtEscape) and for StartDocW (the job id).
struct PrinterDcCall {
  std::string name;
  std::vector<int64_t> args;
  std::u16string text;
  std::vector<uint8_t> data;
  int64_t answer = 0;
};

/// A page drawn on a printer DC while rastering was on: 0x00BBGGRR values, row by row.
struct PrinterPage {
  int width = 0;
  int height = 0;
  std::vector<COLORREF> pixels;
  COLORREF at(int x, int y) const {
    return pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)];
  }
};

/// A printer DC or information context made since resetAll(), kept after DeleteDC.
struct PrinterDc {
  HDC dc = nullptr;
  std::u16string printer;
  bool informationContext = false;
  std::vector<uint8_t> devmode;  ///< the DEVMODE it was made with, driver data included
  int dpiX = 0, dpiY = 0;
  int pageWidth = 0, pageHeight = 0;  ///< device pixels
  DWORD jobId = 0;                    ///< of the latest StartDocW
  /// What the driver's UI plug-in answered to QueryJobAttributes (level 4) at the latest
  /// StartDocW, and the attributes after it (job values from the DEVMODE: copies, one page
  /// a side, resolution, 100 % scaling); unasked without a UI plug-in.
  bool jobAttributesAsked = false;
  HRESULT jobAttributesAnswer = 0;
  ATTRIBUTE_INFO_4 jobAttributes{};
  bool deleted = false;
  std::vector<PrinterDcCall> calls;
  std::vector<PrinterPage> pages;  ///< one per EndPage while rastering was on

  std::vector<std::string> callNames() const {
    std::vector<std::string> names;
    for (const auto& c : calls) names.push_back(c.name);
    return names;
  }
};

/// Every printer DC made since resetAll(), in the order of making.
std::vector<PrinterDc> printerDcs();
/// The latest printer DC of the handle \p dc, or none.
std::optional<PrinterDc> printerDc(HDC dc);
/// How many calls named \p name the last record of \p dc holds (no copy of the record).
size_t printerDcCallCount(HDC dc, std::string_view name);

/// Whether printer DCs keep their drawing calls (selections, modes, lines, text, ...) in
/// their records' \c calls; on until set. Off, a record keeps its document's calls only
/// (StartDocW, StartPage, EndPage, EndDoc, AbortDoc, ResetDCW, ExtEscape, DeleteDC): a
/// program that prints and never reads the drawing back does not keep every call of a
/// long job. Reset by resetAll().
void setPrinterDcJournal(bool drawingCalls);

/// Printer DCs made from now on draw their pages as pixels too (a 32-bit page of the
/// DC's size, white at StartPage, kept at EndPage); off until set. A page over the
/// surface limit is refused (CreateDCW fails).
void setPrinterDcRaster(bool on);

/// A font of the printer itself, as EnumFontFamiliesW gives it on the printer's DCs and
/// information contexts (DEVICE_FONTTYPE) after the system's TrueType families.
struct DeviceFont {
  std::u16string name;      ///< the LOGFONTW face name
  std::u16string fullName;  ///< ENUMLOGFONTW's full name (the face name when empty)
  uint8_t charSet = 0;
  uint8_t pitchAndFamily = 0x31;  ///< FIXED_PITCH | FF_MODERN
  uint32_t metricFlags = 0;       ///< NEWTEXTMETRICW's ntmFlags (0x20000: PostScript OpenType)
  bool trueType = false;          ///< TRUETYPE_FONTTYPE besides DEVICE_FONTTYPE
};
/// The family name of device font \p face (1 ..) of the rendering plug-in behind the
/// printer DC \p dc; empty when it has none of that face or no plug-in.
std::u16string printerDcDeviceFont(HDC dc, ULONG face);

/// Replaces the device fonts of the printer \p printerName (none until set).
void setPrinterDeviceFonts(std::u16string_view printerName, std::vector<DeviceFont> fonts);

/// An ExtEscape on a printer DC as the responder sees it; \c output is the caller's
/// buffer of cjOutput bytes (empty without one).
struct EscapeRequest {
  HDC dc = nullptr;
  std::u16string printer;
  int escape = 0;
  std::span<const uint8_t> input;
  std::span<uint8_t> output;
};
/// Answers every ExtEscape of printer DCs from now on (the escape's result); none (every
/// escape answers 0) until set. Called without the drawing layer's lock held.
using EscapeResponder = std::function<int(const EscapeRequest&)>;
void setEscapeResponder(EscapeResponder responder);

}  // namespace host
