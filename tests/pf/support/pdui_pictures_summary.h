// tests/pf/support/pdui_pictures_summary.h - pictures of the paper and finishing summaries
// The paper/output tab with both summaries filled, and the same tab with the paper menu
// opened by entering the paper summary. The host shows no popup menu, so the menu a
// user would see is drawn here from what TrackPopupMenu was given: each item in the
// system's menu font, a tick before the checked ones, grey for the greyed, a line for a
// separator, laid over the sheet at the point the menu opened.
#pragma once

#include "pdui_pictures.h"

#include "qvpf/forms.h"
#include "qvui/screens/maintabs.h"
#include "win/gdi.h"
#include "win/user.h"

#include "host/picture.h"
#include "host/window.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace pftest {

/// The settings and titles both summaries show in the pictures: an A4 job from tray 2 of
/// a copier that reports A4 in plain paper, two staples on the left, two holes and the
/// transparencies' tray left to the device.
inline void FillSummarySettings(ScreenDataMgr& data) {
  data.answers.insert({{"PaperSize", "A4"},
                       {"InputBin", "Tray2"},
                       {"pfsst_DeviceType", "MFP"},
                       {"pfsst_FeatureSet", "TQ"},
                       {"BiDirectionalCommunication", "On"},
                       {"PaperSize_Tray1", "A5"},
                       {"PaperType_Tray1", ""},
                       {"PaperColor_Tray1", ""},
                       {"PaperSize_Tray2", "A4"},
                       {"PaperSize_Tray3", ""},
                       {"PaperType_Tray2", "Plain"},
                       {"SeparatorOptions", "Blank"},
                       {"OHPPaperTray", "Auto"},
                       {"StapleInMenu", "Staple2"},
                       {"2Staple", "P_L_L_T"},
                       {"PunchHoleInMenu", "2Hole"},
                       {"EnableMixSizePrint", "False"},
                       {"Collate", "On"}});
  data.featureNames.insert({{"PaperSize", u"Paper &Size"}});
  data.optionNames.insert({{{"PaperSize", "A4"}, u"A4 (210 x 297 mm)"},
                           {{"PaperSize", "A5"}, u"A5 (148 x 210 mm)"},
                           {{"PaperType", "Plain"}, u"Plain"},
                           {{"StapleInMenu", "Staple2"}, u"2 Staples"},
                           {{"2Staple", "P_L_L_T"}, u"Left Edge"},
                           {{"PunchHoleInMenu", "2Hole"}, u"2 Holes"},
                           {{"PunchHoleInMenu", "Punch"}, u"Hole Punch"},
                           {{"Collate", "On"}, u"Collated"}});
}

/// \p menu drawn as a popup onto \p picture at \p at (picture coordinates).
inline void DrawShownMenu(host::Picture& picture, const host::MenuRecord& menu, POINT at) {
  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof metrics;
  SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
  HDC dc = CreateCompatibleDC(nullptr);
  HFONT font = CreateFontIndirectW(&metrics.lfMenuFont);
  HGDIOBJ oldFont = SelectObject(dc, font);
  constexpr int kRow = 18, kSeparator = 9, kLeft = 24, kRight = 16;
  int width = 0, height = 4;
  for (const std::u16string& item : menu.items) {
    SIZE size{};
    GetTextExtentPoint32W(dc, item.c_str(), static_cast<int>(item.size()), &size);
    width = std::max(width, static_cast<int>(size.cx));
    height += item == u"-" ? kSeparator : kRow;
  }
  width += kLeft + kRight;
  HBITMAP bitmap = CreateCompatibleBitmap(dc, width, height);
  HGDIOBJ oldBitmap = SelectObject(dc, bitmap);
  RECT all{0, 0, width, height};
  FillRect(dc, &all, GetSysColorBrush(COLOR_MENU));
  HPEN dark = CreatePen(PS_SOLID, 1, RGB(128, 128, 128));
  HGDIOBJ oldPen = SelectObject(dc, dark);
  MoveToEx(dc, 0, 0, nullptr);
  for (POINT p :
       {POINT{width - 1, 0}, POINT{width - 1, height - 1}, POINT{0, height - 1}, POINT{0, 0}})
    LineTo(dc, p.x, p.y);
  SetBkMode(dc, TRANSPARENT);
  int y = 2;
  for (size_t i = 0; i < menu.items.size(); ++i) {
    const std::u16string& item = menu.items[i];
    const UINT state = i < menu.states.size() ? menu.states[i] : 0;
    if (item == u"-") {
      MoveToEx(dc, 3, y + kSeparator / 2, nullptr);
      LineTo(dc, width - 3, y + kSeparator / 2);
      y += kSeparator;
      continue;
    }
    SetTextColor(
        dc, (state & MFS_GRAYED) == MFS_GRAYED ? RGB(128, 128, 128) : GetSysColor(COLOR_MENUTEXT));
    RECT text{kLeft, y, width - kRight, y + kRow};
    DrawTextW(dc, item.c_str(), static_cast<int>(item.size()), &text,
              DT_LEFT | DT_VCENTER | DT_SINGLELINE);
    if ((state & MFS_CHECKED) != 0) {
      // A tick in the check column.
      HPEN ink = CreatePen(PS_SOLID, 2, GetSysColor(COLOR_MENUTEXT));
      HGDIOBJ previous = SelectObject(dc, ink);
      MoveToEx(dc, 7, y + 9, nullptr);
      LineTo(dc, 10, y + 13);
      LineTo(dc, 16, y + 5);
      SelectObject(dc, previous);
      DeleteObject(ink);
    }
    y += kRow;
  }
  SelectObject(dc, oldPen);
  DeleteObject(dark);
  SelectObject(dc, oldBitmap);
  SelectObject(dc, oldFont);
  DeleteObject(font);
  DeleteDC(dc);
  if (auto drawn = host::pictureOfBitmap(bitmap)) {
    // The picture grows downwards where the menu reaches below the sheet.
    const int bottom = at.y + drawn->height + 4;
    if (bottom > picture.height) {
      picture.pixels.resize(static_cast<size_t>(bottom) * static_cast<size_t>(picture.width),
                            GetSysColor(COLOR_BACKGROUND));
      picture.height = bottom;
    }
    for (int py = 0; py < drawn->height; ++py)
      for (int px = 0; px < drawn->width; ++px) {
        const int x = at.x + px, yy = at.y + py;
        if (x >= 0 && yy >= 0 && x < picture.width && yy < picture.height)
          picture.pixels[static_cast<size_t>(yy) * static_cast<size_t>(picture.width) +
                         static_cast<size_t>(x)] = drawn->at(px, py);
      }
  }
  DeleteObject(bitmap);
}

/// The paper/output tab in the core UI's sheet with both summaries filled; with
/// \p openMenu the paper menu a click into the paper summary opens, drawn over it.
inline std::optional<host::Picture> SummaryTabPicture(const ScreenParts& parts, bool openMenu) {
  // The paper sizes are the forms store's: none that an earlier case added.
  Qvpf::CForm::ResetProcessState();
  FillSummarySettings(*parts.data);
  std::optional<host::Picture> shot;
  CoreSheet sheet(
      Qvpf::kSheetKindDocument, parts.params,
      [&](Qvpf::CSystemUIInfo* info, std::vector<std::unique_ptr<Qvpf::CDspTab>>& tabs) {
        tabs.push_back(std::make_unique<Qvpf::CTabPaperOutput>(info, parts.data,
                                                               "TAB_T003_PaperOutput", true));
      });
  sheet.Run([&](HWND s) {
    host::pump();
    const size_t before = host::shownMenus().size();
    if (openMenu) {
      host::focus(GetDlgItem(host::sheetPage(s, 0), 6300));
      host::pump();
    }
    shot = host::renderWindow(s);
    const auto menus = host::shownMenus();
    if (shot && menus.size() > before) {
      RECT sheetRect{};
      GetWindowRect(s, &sheetRect);
      const host::MenuRecord& menu = menus.back();
      DrawShownMenu(*shot, menu,
                    POINT{menu.point.x - sheetRect.left, menu.point.y - sheetRect.top});
    }
    host::clickSheetButton(s, IDCANCEL);
  });
  Qvpf::CForm::ResetProcessState();
  return shot;
}

inline std::vector<PduiPicture> SummaryPictures() {
  return {
      {"summary_paper_menu", [](const ScreenParts& p) { return SummaryTabPicture(p, true); }},
  };
}

}  // namespace pftest
