// pf/ui/include/qvui/pagewriter/xdriver.h - page writers for the pages the plug-in draws
// IXDriver is the back end of the mini drawing layer: CXDriverPS writes PostScript text,
// CXDriverPCL PCL XL (class 2) bytes, both into an attached CXSpooler; CXDriverDisp draws
// with GDI on the target's DC. Paths are GDI path records; a Bézier takes the record and
// the next two, and one without its two followers ends the path there.
#pragma once

#include "qvui/pagewriter/bytebuffer.h"
#include "win/types.h"

#include <cstdint>
#include <span>
#include <string>

struct BITMAPINFO;
struct DEVMODEW;

namespace Qvpf {

/// The drawing device that calls a writer: its DC and DEVMODE.
struct XDrawTarget {
  HDC dc = nullptr;
  const DEVMODEW* devmode = nullptr;
};

/// The drawing device's current state; the writers only need it present.
struct XDrawState {};

/// One path record: a point and its GDI type (PT_LINETO, PT_BEZIERTO, PT_MOVETO, with
/// PT_CLOSEFIGURE closing the figure after it).
struct XPathPoint {
  int32_t x = 0;
  int32_t y = 0;
  uint8_t type = 0;
};
using XPath = std::span<const XPathPoint>;

struct XColor {
  enum Kind : int32_t { kSolid = 0, kPattern = 1 };
  int32_t kind = kSolid;
  COLORREF color = 0;   ///< bytes red, green, blue
  int32_t pattern = 0;  ///< 0-3 for kPattern
};

struct XPen {
  int32_t style = 0;  ///< GDI pen style
  int32_t width = 0;  ///< device units
};

struct XRect {
  int32_t left = 0, top = 0, right = 0, bottom = 0;
};

class IXDriver {
 public:
  virtual ~IXDriver() = default;
  /// The device resolution in dots per inch.
  virtual bool GetResolution(const XDrawTarget* target, int32_t* x, int32_t* y) = 0;
  /// Always true.
  virtual bool IsReady() = 0;
  /// Strokes \p path with \p pen in \p penColor (either may be null).
  virtual bool StrokeFigure(const XDrawTarget* target, const XDrawState* state, XPath path,
                            const XColor* penColor, const XPen* pen) = 0;
  /// Fills \p path with \p brush and outlines it with the pen, as each writer draws.
  virtual bool DrawFigure(const XDrawTarget* target, const XDrawState* state, XPath path,
                          const XColor* penColor, const XPen* pen, const XColor* brush) = 0;
  virtual bool FillFigure(const XDrawTarget* target, const XDrawState* state, XPath path,
                          const XColor* brush) = 0;
  /// Draws the bottom-up DIB \p info / \p bits onto \p dest; \p reserved is not read.
  virtual bool DrawImage(const XDrawTarget* target, const XDrawState* state, const XRect& dest,
                         const BITMAPINFO* info, const void* bits, int32_t reserved, DWORD rop) = 0;
  /// Keeps \p output (not owned) and empties its block.
  virtual void AttachOutput(CXSpooler* output) = 0;
  /// Appends \p len bytes to the holder's block (nothing for null or 0).
  virtual bool AppendBytes(const void* data, size_t len) = 0;
  /// Appends \p text without its terminator (nothing for an empty text).
  virtual bool AppendText(const char* text) = 0;
};

/// The output part of the three writers.
class CXDriver : public IXDriver {
 public:
  void AttachOutput(CXSpooler* output) override;
  bool AppendBytes(const void* data, size_t len) override;
  bool AppendText(const char* text) override;

 protected:
  bool Append(const std::string& text) { return AppendBytes(text.data(), text.size()); }
  CXSpooler* m_output = nullptr;
};

class CXDriverPS : public CXDriver {
 public:
  bool GetResolution(const XDrawTarget* target, int32_t* x, int32_t* y) override;
  bool IsReady() override { return true; }
  bool StrokeFigure(const XDrawTarget* target, const XDrawState* state, XPath path,
                    const XColor* penColor, const XPen* pen) override;
  /// The fill text with the brush only; the pen is not drawn.
  bool DrawFigure(const XDrawTarget* target, const XDrawState* state, XPath path,
                  const XColor* penColor, const XPen* pen, const XColor* brush) override;
  bool FillFigure(const XDrawTarget* target, const XDrawState* state, XPath path,
                  const XColor* brush) override;
  /// 24-bit bottom-up DIBs only; false, with nothing written, for any other.
  bool DrawImage(const XDrawTarget* target, const XDrawState* state, const XRect& dest,
                 const BITMAPINFO* info, const void* bits, int32_t reserved, DWORD rop) override;
};

class CXDriverPCL : public CXDriver {
 public:
  bool GetResolution(const XDrawTarget* target, int32_t* x, int32_t* y) override;
  bool IsReady() override { return true; }
  bool StrokeFigure(const XDrawTarget* target, const XDrawState* state, XPath path,
                    const XColor* penColor, const XPen* pen) override;
  bool DrawFigure(const XDrawTarget* target, const XDrawState* state, XPath path,
                  const XColor* penColor, const XPen* pen, const XColor* brush) override;
  bool FillFigure(const XDrawTarget* target, const XDrawState* state, XPath path,
                  const XColor* brush) override;
  /// Images are not drawn: false, nothing written.
  bool DrawImage(const XDrawTarget* target, const XDrawState* state, const XRect& dest,
                 const BITMAPINFO* info, const void* bits, int32_t reserved, DWORD rop) override;
};

class CXDriverDisp : public CXDriver {
 public:
  /// The screen's LOGPIXELSX and LOGPIXELSY.
  bool GetResolution(const XDrawTarget* target, int32_t* x, int32_t* y) override;
  bool IsReady() override { return true; }
  bool StrokeFigure(const XDrawTarget* target, const XDrawState* state, XPath path,
                    const XColor* penColor, const XPen* pen) override;
  bool DrawFigure(const XDrawTarget* target, const XDrawState* state, XPath path,
                  const XColor* penColor, const XPen* pen, const XColor* brush) override;
  bool FillFigure(const XDrawTarget* target, const XDrawState* state, XPath path,
                  const XColor* brush) override;
  /// StretchDIBits of the whole bitmap; false when it gives GDI_ERROR.
  bool DrawImage(const XDrawTarget* target, const XDrawState* state, const XRect& dest,
                 const BITMAPINFO* info, const void* bits, int32_t reserved, DWORD rop) override;
};

/// One row's bytes in ASCII85 (an all-zero group as "z", a last group of n bytes as n + 1
/// characters), followed by the end mark "~>".
std::string Ascii85Row(std::span<const uint8_t> bytes);

}  // namespace Qvpf
