// tests/pf/support/pdui_pictures_watermark.h - pictures of the watermark editor and preview
// The editor as a user opens it for a new text watermark (96 and 144 dpi) and for a bitmap
// one, and its preview alone: placed with offsets (the guide drawn), on A4 landscape,
// repeated over the page, on the custom size, and as the watermark tab shows it (frame,
// smaller shadow) at both resolutions.
#pragma once

#include "pdui_pictures.h"
#include "wm_editor.h"

#include "support/bmp_file.h"

#include "host/gdi.h"
#include "host/system.h"
#include "host/window.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace pftest {

/// What a picture sets before the editor opens (a new watermark when \p isNew).
struct WmScene {
  bool isNew = true;
  int dpi = 96;
  bool tabPreview = false;
  bool previewOnly = false;
  std::function<void(ScreenDataMgr&)> settings;
};

inline std::optional<host::Picture> WmEditorPicture(const ScreenParts& p, const WmScene& scene) {
  host::setScreenDpi(scene.dpi);
  p.data->SetPrinterHandle(p.params->hPrinter);
  Qvpf::CWaterMarkPreDef predefined(p.data);
  Qvpf::CWaterMarkUserDef user(p.data);
  Qvpf::CWaterMarkList list(&predefined, &user);
  p.data->SetOptionString("IsNewWatermark", scene.isNew ? "True" : "False");
  std::optional<host::Picture> shot;
  {
    WmEditorDialog dialog(p.info, p.data, &list, scene.tabPreview);
    host::scriptDialog([&](HWND d) {
      if (scene.settings) {
        scene.settings(*p.data);
        SendMessageW(d, Qvpf::kSettingsChangedMessage, 0, 0);
      }
      host::pump();
      shot = host::renderWindow(scene.previewOnly ? GetDlgItem(d, kWmPreviewItem) : d);
      host::click(GetDlgItem(d, IDCANCEL));
    });
    dialog.Open();
  }
  host::setScreenDpi(96);
  return shot;
}

/// A 240 x 160 picture of four coloured quarters at C:\\Pictures\\wmlogo.bmp. \returns its path.
inline std::u16string WriteWmLogo() {
  qvtest::Bmp bmp(240, 160, 24);
  for (int y = 0; y < 160; ++y)
    for (int x = 0; x < 240; ++x) {
      uint8_t* px = bmp.line(y) + 3 * x;
      const COLORREF c = x < 120 ? (y < 80 ? RGB(220, 30, 30) : RGB(40, 180, 60))
                                 : (y < 80 ? RGB(0, 120, 255) : RGB(255, 190, 0));
      px[0] = GetBValue(c);
      px[1] = GetGValue(c);
      px[2] = GetRValue(c);
    }
  const std::vector<uint8_t> file = bmp.file();
  const auto path = host::hostPath(u"C:\\Pictures\\wmlogo.bmp");
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(file.data()), static_cast<long>(file.size()));
  return u"C:\\Pictures\\wmlogo.bmp";
}

inline void RedTextAtAnAngle(ScreenDataMgr& d) {
  d.SetOptionWide("wmText", u"CONFIDENTIAL");
  d.SetOptionInt("wmColor", static_cast<int32_t>(RGB(200, 0, 0)));
  d.SetOptionInt("wmAngle", 30);
}

inline std::vector<PduiPicture> WatermarkPictures() {
  auto picture = [](const char* name, WmScene scene) {
    return PduiPicture{name, [scene](const ScreenParts& p) { return WmEditorPicture(p, scene); }};
  };
  auto placed = [](ScreenDataMgr& d) {
    RedTextAtAnAngle(d);
    d.SetOptionString("wmPosition", "LeftTop");
    d.SetOptionInt("wmHorizontal", 200);
    d.SetOptionInt("wmVertical", -300);
  };
  auto bitmap = [](ScreenDataMgr& d) {
    d.SetOptionString("wmType", "Bitmap");
    d.SetOptionWide("wmBitmap", WriteWmLogo());
    d.SetOptionInt("wmAngle", 0);
    d.SetOptionInt("wmScale", 200);
  };
  auto landscape = [](ScreenDataMgr& d) {
    RedTextAtAnAngle(d);
    d.SetOptionString("wmPreviewOrientation", "Landscape");
  };
  auto repeated = [](ScreenDataMgr& d) {
    RedTextAtAnAngle(d);
    d.SetOptionString("wmRepeatOnWholePage", "On");
  };
  auto custom = [](ScreenDataMgr& d) {
    RedTextAtAnAngle(d);
    d.SetOptionWide("wmText", u"COPY");
    for (const char* f : {"CustomPageWidth", "PaperWidth"}) d.SetOptionInt(f, 1000);
    for (const char* f : {"CustomPageLength", "PaperLength"}) d.SetOptionInt(f, 2400);
    d.answers["wmPreviewPaperSize"] = "SpecifySize";
  };
  // new, dpi, tab preview, preview only, settings
  return {
      picture("wmedit_new_text", {true, 96, false, false, nullptr}),
      picture("wmedit_new_text_144dpi", {true, 144, false, false, nullptr}),
      picture("wmedit_bitmap", {true, 96, false, false, bitmap}),
      picture("wmpreview_placed_guide", {true, 96, false, true, placed}),
      picture("wmpreview_placed_guide_144dpi", {true, 144, false, true, placed}),
      picture("wmpreview_a4_landscape", {true, 96, false, true, landscape}),
      picture("wmpreview_repeated", {true, 96, false, true, repeated}),
      picture("wmpreview_custom_size", {true, 96, false, true, custom}),
      picture("wmpreview_tab_a4", {true, 96, true, true, RedTextAtAnAngle}),
      picture("wmpreview_tab_a4_144dpi", {true, 144, true, true, RedTextAtAnAngle}),
  };
}

}  // namespace pftest
