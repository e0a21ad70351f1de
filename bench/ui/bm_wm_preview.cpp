// bench/ui/bm_wm_preview.cpp - the watermark editor's preview on an A3 sheet at 96 dpi
// One full paint (the page drawn by the painter, margins blanked, the sheet composed and
// copied to the window) and one drag step (geometry, offsets stored and the precomposed
// watermark layer copied under the cursor) of a 300 x 320 pixel preview. The sample's
// custom size stands in for A3 (297 x 420 mm); a drag step should stay well under 16 ms.

#include "bm_ui_sample.h"
#include "qvpf/layouthandler.h"
#include "qvui/featurecontrols/fc_rowclasses.h"
#include "win/user.h"

#include "host/window.h"

#include <benchmark/benchmark.h>

#include <string>

namespace bm_wm_preview {

using namespace Qvpf;

/// The sample's settings with the preview's paper on the custom size.
class A3Data : public CDataMgr {
 public:
  HRESULT GetOptionString(const std::string& feature, std::string& option) override {
    if (feature == "wmPreviewPaperSize") {
      option = "SpecifySize";
      return S_OK;
    }
    return CDataMgr::GetOptionString(feature, option);
  }
};

/// The editor's preview over a plain window.
class BenchPreview : public CBitmapCtrl_WatermarkPreview {
 public:
  BenchPreview(IDataMgr* data, HWND window)
      : CBitmapCtrl_WatermarkPreview(nullptr, data, nullptr, "BMP_D026_wmPreviewBitmap"),
        m_window(window) {}
  HWND GetControlWindow() const override { return m_window; }

 private:
  HWND m_window;
};

struct Scene {
  bmui::Setup setup;
  A3Data data;
  HWND window = nullptr;
  CLayoutHandler layout;
  Scene() {
    data.SetDeviceModelMgr(&setup.mgr);
    if (setup.ok && layout.Init(setup.desc.get(), &setup.mgr)) data.SetLayoutHandler(&layout);
    WNDCLASSW wc{};
    wc.lpfnWndProc = DefWindowProcW;
    wc.lpszClassName = u"QvWmPreviewBench";
    RegisterClassW(&wc);
    window = CreateWindowExW(0, u"QvWmPreviewBench", u"", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0,
                             300, 320, nullptr, nullptr, nullptr, nullptr);
    data.SetOptionInt("CustomPageWidth", 2970);
    data.SetOptionInt("CustomPageLength", 4200);
    data.SetOptionWide("wmName", u"Bench");
    data.SetOptionWide("wmText", u"CONFIDENTIAL");
    data.SetOptionInt("wmAngle", 30);
  }
  ~Scene() { DestroyWindow(window); }
};

void BM_FullPaint(benchmark::State& state) {
  Scene scene;
  if (!scene.setup.ok || scene.window == nullptr) {
    state.SkipWithError("the sample printer could not be set up");
    return;
  }
  BenchPreview preview(&scene.data, scene.window);
  CMsgInfo paint(WM_PAINT, 0, 0, scene.window);
  if (preview.OnPaint(paint) != 1) {
    state.SkipWithError("the preview does not paint");
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(preview.OnPaint(paint));
}
BENCHMARK(BM_FullPaint)->Unit(benchmark::kMillisecond);

void BM_DragStep(benchmark::State& state) {
  Scene scene;
  if (!scene.setup.ok || scene.window == nullptr) {
    state.SkipWithError("the sample printer could not be set up");
    return;
  }
  BenchPreview preview(&scene.data, scene.window);
  CMsgInfo paint(WM_PAINT, 0, 0, scene.window);
  preview.OnPaint(paint);
  RECT frame{};
  GetWindowRect(scene.window, &frame);
  const RECT sheet = preview.GetSheet();
  host::setCursorPos({frame.left + sheet.left + sheet.right / 2 + 7,
                      frame.top + sheet.top + sheet.bottom / 2 - 5});
  for (auto _ : state) preview.DragStep(true);
}
BENCHMARK(BM_DragStep)->Unit(benchmark::kMicrosecond);

}  // namespace bm_wm_preview
