// pf/ui/src/watermark/wmjobpage_texts.cpp - CWMJobPage: the three PostScript watermark texts
// The coordinate set-up around the renderer's drawing: the origin, the N-up sheet system,
// the clip, the half turn and the mirror. Numbers are written the same under any C locale.
#include "qvui/watermark/wmjobpage.h"

#include "qvpf/attrquery.h"
#include "qvpf/devicemodelmgr.h"
#include "qvpf/watermark.h"

#include <charconv>
#include <cmath>
#include <string>

namespace Qvpf {
namespace {

std::string WmInt(int64_t v) { return std::to_string(v); }

/// \p v with \p decimals places, as "%.*f" writes it in the C locale.
std::string WmFixed(double v, int decimals) {
  char buffer[64];
  // to_chars writes no terminating zero, so the returned end pointer fixes the length of the
  // string.
  const auto r =
      std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::fixed, decimals);
  return std::string(buffer, r.ptr);
}

}  // namespace

bool CWMJobPage::ReadRecord(WatermarkRecord& record) const {
  // The record is reset first, so no values from an earlier read survive a failure.
  record = WatermarkRecord{};
  return m_manager != nullptr && CWatermarkInfo(m_manager).GetWatermark(&record);
}

std::string CWMJobPage::Render(int32_t width, int32_t height, const WMArea& area) const {
  std::string text;
  // Without a generator the text is empty, and the callers still write their set-up around it.
  if (m_generator == nullptr) return text;
  m_generator->RenderWatermark(text, m_manager, {width, height},
                               {area.left, area.top, area.right, area.bottom}, m_printer,
                               m_devmode);
  return text;
}

std::string CWMJobPage::RenderPage() const {
  int32_t width = 0, height = 0;
  GetDrawingSize(width, height);
  return Render(width, height, GetImageableArea());
}

void CWMJobPage::DrawTextWatermark(std::string& out) const {
  // Here the page only calls the procedure that MakeProcedure defines on page 0. The two
  // mixed-size and repeat tests must stay the same in both methods, or a page could call a name
  // that was never defined. In all other cases the drawing is written out in full.
  if (!OptionEquals("EnableMixSizePrint", "True") && OptionEquals("wmRepeatOnWholePage", "Off")) {
    out += "DrawWatermark\r\n";
    return;
  }
  out += "%%DrawWatermark\r\n" + RenderPage() + "\r\n";
}

void CWMJobPage::DrawBitmapWatermark(std::string& out) const { out += RenderPage() + "\r\n"; }

void CWMJobPage::DrawingStep(const WatermarkRecord& record, std::string& out) const {
  if (record.type == 0 || record.type == 2)
    DrawTextWatermark(out);
  else if (record.type == 1)
    DrawBitmapWatermark(out);
}

void CWMJobPage::TurnAndMirror(std::string& out) const {
  const bool mixed = OptionEquals("EnableMixSizePrint", "True");
  const bool background = OptionEquals("WatermarkOptions", "Background");
  const bool repeat = OptionEquals("wmRepeatOnWholePage", "On");
  int32_t wd = 0, hd = 0;
  GetDrawingSizeDots(wd, hd);
  const bool portrait = m_landscape == 0;
  // Moving to the far corner and rotating by 180 sends (x, y) to (wd - x, hd - y), so the page
  // lands on itself. "Landscape" turns only landscape pages and "Portrait" only portrait ones; an
  // unreadable ImageRotation turns nothing.
  if (!mixed && OptionIsNot("ImageRotation", "Off") &&
      (!background || (m_nupCount != 1 && repeat)) &&
      !(portrait && OptionEquals("ImageRotation", "Landscape")) &&
      !(!portrait && OptionEquals("ImageRotation", "Portrait")))
    out += WmInt(wd) + " " + WmInt(hd) + " translate\r\n180 rotate\r\n";
  // Portrait pages are mirrored left to right, x becoming wd - x, and landscape pages top to
  // bottom. A background watermark is not mirrored.
  if (!mixed && OptionIsNot("MirroringImage", "False") && !background) {
    if (portrait)
      out += WmInt(wd) + " 0 translate\r\n-1 1 scale\r\n";
    else
      out += "0 " + WmInt(hd) + " translate\r\n1 -1 scale\r\n";
  }
}

void CWMJobPage::PlaceWatermark(std::string& out) const {
  WatermarkRecord record;
  if (!ReadRecord(record)) return;
  const bool nup = OptionIsNot("MultipleUp", "None");
  const bool background = OptionEquals("WatermarkOptions", "Background");
  const bool repeat = OptionEquals("wmRepeatOnWholePage", "On");
  // Kept apart from repeat because both are false when the setting cannot be read.
  const bool noRepeat = OptionEquals("wmRepeatOnWholePage", "Off");
  const bool mixed = OptionEquals("EnableMixSizePrint", "True");
  const bool groupA = OptionEquals("MultipleUp", "4Up") || OptionEquals("MultipleUp", "9Up") ||
                      OptionEquals("MultipleUp", "16Up");
  const bool groupB = OptionEquals("MultipleUp", "2Up") || OptionEquals("MultipleUp", "6Up");
  // When this holds, the sheet's coordinate system is built here: first the origin or the
  // rotation, then the scale to dots.
  const bool gate = nup && (!background || repeat);
  const bool landscape = m_landscape != 0;
  const WMArea d = GetImageableAreaDots();

  out += "gsave\r\n";
  if (!nup || (noRepeat && background) || (!noRepeat && mixed))
    out += "-" + WmInt(d.left) + " -" + WmInt(d.top) + " translate\r\n";
  if (nup && repeat) out += "initclip\r\ninitmatrix\r\n";
  // For the listed N-up layouts this gives the same answer as IsTurned: 2Up in portrait with
  // repeat is across, 4Up in portrait is not. HeightPoints goes through IsTurned, so the two have
  // to agree.
  const bool across =
      (groupA && landscape) || (groupB && !landscape && repeat) || (groupB && landscape && !repeat);
  if (gate && !across && !(mixed && landscape))
    out += "0 " + WmInt(HeightPoints()) + " translate \r\n";
  if (gate && across) out += "90 rotate \r\n";
  // One dot in points: 72 / 600 gives 0.12. The negative second factor makes y grow downwards, as
  // the dot coordinates expect, so it must follow the translate or rotate above.
  const float s = 72.0f / static_cast<float>(m_resolution);
  if (gate) out += WmFixed(s, 2) + " -" + WmFixed(s, 2) + " scale\r\n";
  // rectclip takes x, y, width and height, not two corners. The differences are formed in 64 bits
  // so they cannot overflow.
  if (repeat || !nup)
    out += WmInt(d.left) + " " + WmInt(d.top) + " " + WmInt(int64_t{d.right} - d.left) + " " +
           WmInt(int64_t{d.bottom} - d.top) + " rectclip\r\n";
  // Comes after the clip, so the clip rectangle stays in the unturned page's coordinates.
  TurnAndMirror(out);
  DrawingStep(record, out);
  out += "grestore\r\n";
}

void CWMJobPage::PlaceSinglePage(std::string& out) const {
  WatermarkRecord record;
  // MultipleUp must be readable and "None" here, whereas PlaceWatermark treats an unreadable value
  // like "None".
  if (!OptionEquals("MultipleUp", "None") || OptionEquals("WatermarkOptions", "Background") ||
      !ReadRecord(record))
    return;
  const WMArea d = GetImageableAreaDots();
  // Clip and matrix are reset to the page's defaults, so the set-up below does not depend on what
  // the page left behind; the final grestore brings the old state back.
  out += "gsave\r\ninitclip\r\ninitmatrix\r\n";
  if (m_landscape == 0)
    out += "0 " + WmInt(HeightPointsSingle()) + " translate\r\n";
  else
    out += "90 rotate\r\n";
  const float s = 72.0f / static_cast<float>(m_resolution);
  out += WmFixed(s, 2) + " -" + WmFixed(s, 2) + " scale\r\n";
  out += WmInt(d.left) + " " + WmInt(d.top) + " " + WmInt(int64_t{d.right} - d.left) + " " +
         WmInt(int64_t{d.bottom} - d.top) + " rectclip\r\n";
  TurnAndMirror(out);
  DrawingStep(record, out);
  out += "grestore\r\n";
}

void CWMJobPage::PlaceOnOutputPaper(std::string& out) const {
  WatermarkRecord record;
  if (!ReadRecord(record)) return;
  const int32_t zoom = GetFitZoom();
  if (zoom == 0) return;  // no size to fit the page by: no watermark on this page
  // The output area is divided by this factor to express it in page units: a zoom of 50 gives 0.5
  // and doubles the lengths.
  const double f = zoom / 100.0;
  const WMArea o = GetOutputImageableAreaDots(), d = GetImageableAreaDots();
  const double ow = o.right - o.left, oh = o.bottom - o.top;
  const double dw = d.right - d.left, dh = d.bottom - d.top;
  // Centres the enlarged output area on the page area. With both widths 4000 and f 0.5, x is
  // -(4000 - 2000) = -2000 and w is 8000, so the clip runs from -2000 to 6000 around the centre
  // 2000. The negated absolute value keeps the offset from becoming positive.
  const auto x = static_cast<int64_t>(-std::fabs(std::trunc(ow * 0.5 / f - dw * 0.5 + 0.5)));
  const auto y = static_cast<int64_t>(-std::fabs(std::trunc(oh * 0.5 / f - dh * 0.5 + 0.5)));
  const auto w = static_cast<int64_t>(std::trunc(ow / f + 0.5));
  const auto h = static_cast<int64_t>(std::trunc(oh / f + 0.5));
  out += "gsave\r\n";
  out += WmInt(x) + " " + WmInt(y) + " " + WmInt(w) + " " + WmInt(h) + " rectclip\r\n";
  if (!OptionEquals("wmRepeatOnWholePage", "On")) {
    out += WmInt(-int64_t{o.left}) + " " + WmInt(-int64_t{o.top}) + " translate\r\n";
    if (record.type == 0 || record.type == 2)
      DrawTextWatermark(out);
    else
      out += RenderPage();
  } else {
    // Steps back from the clip's corner by the output area's scaled margin to reach the sheet's
    // corner. The scale by 1 / f, 2.00 for f 0.5, then cancels the zoom, so the drawing can use
    // the output paper's own size.
    out += WmFixed(x - o.left / f, 0) + " " + WmFixed(y - o.top / f, 0) + " translate\r\n";
    out += WmFixed(1 / f, 2) + " " + WmFixed(1 / f, 2) + " scale\r\n";
    int32_t width = 0, height = 0;
    GetOutputPaperSize(width, height);
    out += Render(width, height, GetOutputImageableArea());
  }
  out += "\r\ngrestore\r\n";
}

void CWMJobPage::MakeBackground(std::string& out) const {
  if (!HasWatermarkName(m_manager) || !OptionEquals("WatermarkOptions", "Background")) return;
  if (OptionEquals("WatermarkFirstPageOnly", "On") && m_pageIndex != 0) return;
  // A repeated watermark is drawn once per sheet, by its first page: with four pages per sheet,
  // pages 0, 4 and 8. The zero test protects the modulo.
  if (OptionEquals("wmRepeatOnWholePage", "On") && m_nupCount != 0 && m_pageIndex % m_nupCount != 0)
    return;
  if (UsesOutputPaper())
    PlaceOnOutputPaper(out);
  else
    PlaceWatermark(out);
}

void CWMJobPage::MakeForeground(std::string& out) const {
  if (!HasWatermarkName(m_manager) || OptionEquals("WatermarkOptions", "Background")) return;
  if (OptionEquals("WatermarkFirstPageOnly", "On") && m_pageIndex != 0) {
    const bool repeat = OptionEquals("wmRepeatOnWholePage", "On");
    // With repeat on and four pages per sheet, pages 1 to 3 still belong to the first sheet and go
    // on; page 4 and later ones stop here.
    if (m_nupCount == 1 || OptionEquals("wmRepeatOnWholePage", "Off") ||
        (repeat && m_pageIndex >= m_nupCount))
      return;
  }
  if (UsesOutputPaper())
    PlaceOnOutputPaper(out);
  else if (m_nupCount == 1 && !OptionEquals("EnableMixSizePrint", "True"))
    PlaceSinglePage(out);
  else
    PlaceWatermark(out);
}

void CWMJobPage::MakeProcedure(std::string& out) const {
  WatermarkRecord record;
  // Only page 0 writes the definition, and only for the types and settings under which
  // DrawTextWatermark emits the call.
  if (!HasWatermarkName(m_manager) || m_pageIndex != 0 || !ReadRecord(record) ||
      OptionEquals("EnableMixSizePrint", "True") || (record.type != 0 && record.type != 2) ||
      !OptionEquals("wmRepeatOnWholePage", "Off"))
    return;
  // The procedure goes into global memory, so a restore at the end of a page does not remove it.
  // currentglobal leaves the old mode on the stack, and the closing setglobal puts it back.
  out += "\r\ncurrentglobal true setglobal globaldict /DrawWatermark {\r\ngsave\r\n";
  out += RenderPage();
  out += "grestore} put setglobal\r\n";
}

}  // namespace Qvpf
