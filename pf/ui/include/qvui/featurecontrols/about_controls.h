// pf/ui/include/qvui/featurecontrols/about_controls.h - the controls of the About dialog
// The four texts of the dialog (model name, version, customisation comment, legal notices)
// are built once when their controls are made; the logo control fits the dialog to its
// picture and writes the comment over it; the logo and the web-site button open the
// maker's web site. The free builders read the description, the UI strings and the
// version resources of this module and of the core driver's UI module.
#pragma once

#include "qvui/controls/bitmapctrl.h"
#include "qvui/controls/button.h"
#include "qvui/controls/statictext.h"
#include "win/gdi.h"

#include <cstdint>
#include <string>

namespace Qvpf {

class CCtrlBase;
class CSystemUIInfo;
class IDataMgr;

/// Items of the About template the logo's fitting moves and scales.
inline constexpr int kAboutBackgroundItem = 30081;
inline constexpr int kAboutCommentItem = 3807;
/// UI strings of the About texts.
inline constexpr UINT kAboutVersionLabelId = 8307;
inline constexpr UINT kAboutVersionFormatId = 8303;
inline constexpr UINT kAboutVersionKindId = 8308;
inline constexpr UINT kAboutVersionTailId = 8305;
inline constexpr UINT kAboutCoreVersionLabelId = 8309;
inline constexpr UINT kAboutWebSiteId = 8311;
inline constexpr UINT kAboutCustomizedId = 26305;
inline constexpr UINT kAboutCommentLabelId = 26306;

/// "*ModelName:" cut before " PCL" or " PS" by "PDLKind"; empty when unreadable.
void BuildModelNameText(IDataMgr* data, std::u16string& out);
/// The version label, line, then the numbers of this module's product version.
void BuildVersionText(IDataMgr* data, CSystemUIInfo* info, std::u16string& out);
/// The customisation comment; empty for a driver without "*PDCTID:".
void BuildCommentText(IDataMgr* data, std::u16string& out);
/// This module's legal notice and, on a PostScript sheet, the core driver's version text.
void BuildLegalNoticeText(IDataMgr* data, std::u16string& out);
/// The product version halves and "LegalCopyRight" of this module's version resource.
/// \returns false when the resource, its translation or the string is missing.
bool ReadOwnVersionResource(DWORD& high, DWORD& low, std::u16string& legal);
/// The same of \p module's resource.
bool ReadModuleVersionResource(HMODULE module, DWORD& high, DWORD& low, std::u16string& legal);
/// S(8309), "ProductVersion", a line break and "LegalCopyRight" of the core driver's UI
/// module. \returns false when that file has no version information or translation.
bool ReadCoreDriverVersionText(IDataMgr* data, std::u16string& out);
/// Every "&" doubled, so that a static text shows it.
void DoubleAmpersands(std::u16string& text);
/// The colour of the texts on the logo: black.
COLORREF GetLogoTextColor(IDataMgr* data);
/// Whether the web-site text \p address is one to open: an absolute http or https address.
bool IsWebAddress(const std::u16string& address);
/// Opens S(8311) in the user's browser when it is a web address.
void OpenMakerWebSite(IDataMgr* data);

class CStaticText_VersionInfo : public CStaticText {
 public:
  /// Builds the text of \p name once and sizes its font by "pfsst_OEM".
  CStaticText_VersionInfo(CSystemUIInfo* owner, IDataMgr* data, HWND dialog,
                          const std::string& name, const std::string& templateName);
  ~CStaticText_VersionInfo() override;

  /// On a change: the font made once, then font and text into the control; the show
  /// state always. \returns true.
  bool Update() override;
  /// With "pfsst_NewCI" "On", black transparent text on the null brush; else 0.
  LRESULT OnCtlColorStatic(CMsgInfo& message) override;
  /// The display state as it stands.
  int32_t GetShowState(HWND window) override;

  const std::u16string& GetText() const { return m_text; }
  const LOGFONTW& GetFontDescription() const { return m_logFont; }
  HFONT GetFont() const { return m_font; }

 private:
  std::u16string m_text;
  LOGFONTW m_logFont{};
  HFONT m_font = nullptr;
};

class CBitmapCtrl_CorporationLogo : public CBitmapCtrl {
 public:
  /// Keeps \p overlay, the comment written over the logo.
  CBitmapCtrl_CorporationLogo(CSystemUIInfo* owner, IDataMgr* data, HWND dialog,
                              const std::string& name, std::u16string overlay);

  /// The picture into the control, then the dialog fitted to it.
  int OnInitDone() override;
  /// The logo, then the overlay in item 3807's place. \returns 1.
  LRESULT OnPaint(CMsgInfo& message) override;

  /// \p window's rectangle in its parent's client coordinates.
  virtual bool GetWindowRectInParent(HWND window, RECT& out);
  virtual bool MoveItemBy(int id, int dx, int dy);
  virtual bool ScaleItem(int id, float sx, float sy);
  virtual void DrawLogo(HDC dc);

  const std::u16string& GetOverlay() const { return m_overlay; }

 private:
  std::u16string m_overlay;
};

class CActionBitmap_Corporation : public CActionBitmap {
 public:
  using CActionBitmap::CActionBitmap;

  bool IsToolTipEnabled() override { return false; }
  int32_t LimitStateWhenReadOnly(int32_t state) override { return state; }
  /// Opens the maker's web site. \returns 1.
  LRESULT OnClick(CMsgInfo& message) override;
  /// The picture's update; then the window sized to the "*Bitmap:" bitmap (library list,
  /// number) without moving it. \returns the update's answer.
  int OnInitDone() override;
};

class CButton_ExecuteWebSite : public CButton {
 public:
  using CButton::CButton;

  /// Opens the maker's web site. \returns 1.
  LRESULT OnCommand(CMsgInfo& message) override;
  int32_t LimitStateWhenReadOnly(int32_t state) override { return state; }
};

/// The About dialog's controls by name; null for any other name.
CCtrlBase* CreateAboutControl(CSystemUIInfo* owner, IDataMgr* data, HWND dialog,
                              const std::string& name, const std::string& templateName);

}  // namespace Qvpf
