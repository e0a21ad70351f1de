// pf/ui/include/qvui/watermark/wmjobpage.h - one page start of a PostScript job's watermark
// CWMJobPage holds what the document events know of the page (paper, orientation, layout,
// index) and answers the geometry the watermark texts need: the drawing area and the
// imageable area in micrometres and dots, the heights in points, and the other paper a
// page is printed on (fit to new page, booklet). Its Make operations write the three texts
// sent at the injection points: the background before the page content (102), the
// procedure "DrawWatermark" at the end of the set-up of the first page (17) and the
// foreground before show-page (105).
#pragma once

#include "qvui/watermark/watermarkpainter.h"

#include <cstdint>
#include <string>

namespace Qvpf {

class CDeviceModelMgr;

/// Left, top, right, bottom.
struct WMArea {
  int32_t left = 0, top = 0, right = 0, bottom = 0;
};

class CWMJobPage {
 public:
  CWMJobGenerator<CDeviceModelMgr>* m_generator = nullptr;
  uint16_t m_nupCount = 1;
  int32_t m_resolution = 0;  ///< dots per inch
  IDeviceModelMgr* m_manager = nullptr;
  DEVMODEW* m_devmode = nullptr;
  uint8_t m_landscape = 0;
  int16_t m_paperLength = 0;  ///< tenths of a millimetre
  int16_t m_paperWidth = 0;
  WMArea m_imageable;  ///< micrometres from the paper's top left, y down
  HANDLE m_printer = nullptr;
  uint16_t m_pageIndex = 0;

  /// True only when \p feature's option (the manager's, else the DEVMODE's) is \p text.
  bool OptionEquals(const char* feature, const char* text) const;
  /// 2, 4, 6, 9 or 16 by "MultipleUp"; 1 for any other option or none.
  uint16_t GetNupCount() const;
  /// The paper, exchanged when the drawing area lies across it (micrometres).
  void GetDrawingSize(int32_t& width, int32_t& height) const;
  void GetDrawingSizeDots(int32_t& width, int32_t& height) const;
  WMArea GetImageableArea() const;
  WMArea GetImageableAreaDots() const;
  /// Micrometres to dots at the page's resolution.
  int32_t ToDots(int32_t micrometres) const;
  /// The drawing area's height in points from the paper's tenths of a millimetre.
  int32_t HeightPoints() const;
  /// The same from the drawing size's micrometres, in single precision.
  int32_t HeightPointsSingle() const;
  /// Whether a 1-up page goes onto another paper than its own.
  bool UsesOutputPaper() const;
  bool GetBookletOutputPaper(std::string& name) const;
  /// The zoom in percent that fits the page onto the output paper; 0 when unknown.
  int32_t GetFitZoom() const;
  /// The output paper's imageable area (micrometres); the page's own when there is no
  /// other paper or its area cannot be read.
  WMArea GetOutputImageableArea() const;
  WMArea GetOutputImageableAreaDots() const;
  /// The output paper's size (micrometres); the drawing size when there is no other paper
  /// or its size cannot be read.
  void GetOutputPaperSize(int32_t& width, int32_t& height) const;

  /// The background text (injection point 102), appended to \p out.
  void MakeBackground(std::string& out) const;
  /// The definition of "DrawWatermark" (17), written on the first page only.
  void MakeProcedure(std::string& out) const;
  /// The foreground text (105).
  void MakeForeground(std::string& out) const;

  void PlaceWatermark(std::string& out) const;
  void PlaceSinglePage(std::string& out) const;
  void PlaceOnOutputPaper(std::string& out) const;
  void DrawTextWatermark(std::string& out) const;
  void DrawBitmapWatermark(std::string& out) const;

 private:
  bool ReadOption(const char* feature, std::string& option) const;
  bool OptionIsNot(const char* feature, const char* text) const;
  bool IsTurned() const;
  bool ReadDocumentPaper(std::string& paper) const;
  bool ReadOutputPaper(std::string& paper) const;
  bool OutputPaperName(std::string& name) const;
  bool ReadRecord(WatermarkRecord& record) const;
  std::string Render(int32_t width, int32_t height, const WMArea& area) const;
  std::string RenderPage() const;
  void DrawingStep(const WatermarkRecord& record, std::string& out) const;
  void TurnAndMirror(std::string& out) const;
};

}  // namespace Qvpf
