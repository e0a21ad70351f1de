// pf/ui/src/watermark/wmjobgenerator.cpp - CWMJobGenerator: the job's watermark as writer text
// The watermark is drawn on a memory DC made from the printer's DC; the writer that the
// printer's "PDLKind" chooses fills the output, which is handed back as text.
#include "qvui/watermark/watermarkpainter.h"

#include "qvpf/devicemodelmgr.h"
#include "qvpf/driverinfo.h"
#include "win/spooler.h"

namespace Qvpf {
namespace {

/// Micrometres to painter units: the product in 32 bits, the divisions in single precision.
int WmToPixels(int32_t micrometres, int dpi) {
  return static_cast<int>(
      static_cast<double>(static_cast<float>(micrometres * dpi) / 1000 / 25.4f) + 0.5);
}

}  // namespace

template <class Manager>
void CWMJobGenerator<Manager>::RenderWatermark(std::string& out, IDeviceModelMgr* manager,
                                               const WMPaperSize& paper, const RECT& imageable,
                                               HANDLE printer, DEVMODEW* devmode) {
  out.clear();
  auto* model = dynamic_cast<Manager*>(manager);
  if (model == nullptr || printer == nullptr) return;
  const int dpiX = m_screen->dpiX, dpiY = m_screen->dpiY;
  const int width = WmToPixels(paper.width, dpiX), height = WmToPixels(paper.height, dpiY);
  const RECT area{WmToPixels(imageable.left, dpiX), WmToPixels(imageable.top, dpiY),
                  WmToPixels(imageable.right, dpiX), WmToPixels(imageable.bottom, dpiY)};

  CPrinterInfoBuf info(printer, 2);
  if (!info.Refresh()) return;
  const auto* level2 = info.Get<PRINTER_INFO_2W>();
  HDC printerDc = CreateDCW(u"WINSPOOL", level2->pPrinterName, nullptr, level2->pDevMode);
  if (printerDc == nullptr) return;
  HDC memoryDc = CreateCompatibleDC(printerDc);
  if (memoryDc != nullptr) {
    CXSpooler output;
    {
      CPrintDC context(memoryDc, model, devmode);
      context.m_output = &output;
      CGraphics graphics(&context);
      CWatermarkPainter painter(&graphics, memoryDc, width, height, area, {0, 0, 0, 0});
      std::string placement;
      if (SUCCEEDED(model->GetOptionString("WatermarkOptions", placement)) &&
          placement == "Transparency")
        painter.m_transparency = true;
      CWatermarkInfo watermark(model);
      if (watermark.GetWatermark(&painter.m_record)) {
        if (painter.m_record.type == 1)
          painter.DrawBitmap();
        else if (painter.m_record.type == 0 || painter.m_record.type == 2)
          painter.DrawText();
      }
    }
    out = reinterpret_cast<const char*>(output.Block().data());
    DeleteDC(memoryDc);
  }
  DeleteDC(printerDc);
}

template class CWMJobGenerator<CDeviceModelMgr>;

}  // namespace Qvpf
