// pf/ui/include/qvui/featurecontrols/fc_rowclasses.h - classes the name tables build
// The controls and menu entries that the control name tables name and that no family
// header has yet: each is its base with the values its table row gives (a flag, a kept
// object, an owned object); the screens they belong to add their behaviour.
#pragma once

#include "qvpf/datamgr.h"
#include "qvpf/forms.h"
#include "qvui/controls/bitmapctrl.h"
#include "qvui/controls/button.h"
#include "qvui/controls/combobox.h"
#include "qvui/controls/editbox.h"
#include "qvui/controls/editcombobox.h"
#include "qvui/controls/listview.h"
#include "qvui/controls/menu.h"
#include "qvui/controls/numeditbox.h"
#include "qvui/controls/statictext.h"
#include "qvui/layout/finishingpreview.h"
#include "qvui/layout/mixsize.h"
#include "qvui/paper/paperindevice.h"
#include "qvui/paper/traycombo.h"
#include "qvui/specialpages/spelement.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>

namespace Qvpf {

class GDIInfo;

// --- Pictures ------------------------------------------------------------------------------

/// A step picture of the envelope guide; the control name tells the step, whose text
/// item (31103, 31105, 31107) is laid over the picture at construction.
class CBitmapCtrl_StatusStep : public CBitmapCtrl {
 public:
  CBitmapCtrl_StatusStep(CSystemUIInfo* owner, IDataMgr* data, HWND dialog,
                         const std::string& name);
  ~CBitmapCtrl_StatusStep() override;
  /// The change flags, the window subclassed, invalidated; the show state stays.
  /// \returns true.
  bool Update() override;
  /// Moves dialog item \p id (no repaint) over the picture: left + 3, the picture's top,
  /// the width of layout bitmap 31120 less 21, its height. Nothing when the bitmap, the
  /// item or the picture window is missing, or the bitmap is 21 pixels wide or less.
  void PlaceStepLabel(int id);
  /// The saved background into \p target: the window's content is captured only when
  /// the memory picture is made (first use, or a larger size). \returns true, without
  /// drawing for an empty size; false when the window has no DC.
  bool DrawSavedBackground(HDC target, int32_t width, int32_t height);
  /// DrawSavedBackground.
  bool CaptureBackground(HDC target, int32_t width, int32_t height) override;

 private:
  HDC m_savedDc = nullptr;
  HBITMAP m_savedBitmap = nullptr;
  int32_t m_savedWidth = 0;
  int32_t m_savedHeight = 0;
};

/// \p x and \p y of a "*PrintableOrigin:" text "(x,y)": the decimal numbers between "("
/// and "," and between "," and ")". A number that cannot be read is 0. \returns false
/// when the text has no "(" followed by ",".
bool ParsePrintableOrigin(const std::string& text, long& x, long& y);

/// The current watermark on a small sheet of "wmPreviewPaperSize" in
/// "wmPreviewOrientation": drawn at screen resolution by the watermark painter, margins
/// blanked, the printable part shrunk onto the sheet. In the editor
/// ("BMP_D026_wmPreviewBitmap") it can be dragged, which sets the offsets, and a guide
/// shows its frame and anchor; the tab's preview has a frame and no drag.
class CBitmapCtrl_WatermarkPreview : public CBitmapCtrl {
 public:
  CBitmapCtrl_WatermarkPreview(CSystemUIInfo* owner, IDataMgr* data, HWND dialog,
                               const std::string& name);
  ~CBitmapCtrl_WatermarkPreview() override;

  /// Brushes and the composed picture, then the family's Init.
  bool Init(CToolTip* tip) override;
  /// The label on change, the window subclassed, the state; a repaint unless dragging.
  bool Update() override;
  /// The mouse of the editor's preview; WM_PAINT to OnPaint; the rest to the window.
  LRESULT OnWindowMessage(CMsgInfo& message) override;
  /// \returns 0 when the sheet cannot be prepared, else 1.
  LRESULT OnPaint(CMsgInfo& message) override;

  /// The sheet's geometry and layers for the current settings. \returns false when the
  /// paper's size or printable area cannot be read or the layers cannot be made.
  bool PrepareGeometry();
  /// One step of a drag (\p start: the press). Sets the offsets from the cursor.
  void DragStep(bool start);

  bool IsEditorPreview() const { return GetControlName() == "BMP_D026_wmPreviewBitmap"; }
  bool IsDragging() const { return m_dragging; }
  const RECT& GetSheet() const { return m_sheet; }  ///< x, y, width, height
  const RECT& GetPage() const { return m_page; }
  const RECT& GetPrintable() const { return m_printable; }
  const RECT& GetMargins() const { return m_margins; }
  double GetScale() const { return m_scale; }
  /// The picture WM_PAINT copies to the window.
  HDC GetComposedDC() const { return m_composed.dc; }

 private:
  struct Layer {
    HDC dc = nullptr;
    HBITMAP bitmap = nullptr;
    HGDIOBJ old = nullptr;
    int width = 0, height = 0;
  };
  bool MakeLayer(Layer& layer, int width, int height);
  void FreeLayer(Layer& layer);
  void FreeLayers();
  bool ReadPrintableArea(const std::string& paper, RECT& out);
  bool ReadMargins(RECT& out);
  void DrawGuide(const RECT& placed);
  void Compose();
  std::string Setting(const char* feature);

  Layer m_composed, m_background, m_pageLayer, m_shadowLayer, m_paperLayer, m_wmLayer;
  HBRUSH m_white = nullptr, m_shadow = nullptr;
  bool m_dragging = false, m_startedOutside = false, m_rebuild = true, m_subclassed = false;
  std::string m_paper, m_orientation;
  GDIInfo* m_screen;
  RECT m_sheet{}, m_page{}, m_printable{}, m_margins{}, m_sheetMargins{}, m_wmSize{};
  POINT m_offsets{};
  double m_scale = 1.0;
};

// --- Buttons -------------------------------------------------------------------------------

class CDFaxHandlerProxy;

/// The fax tab's button: the fax library's phone book, then the button's own action.
class CButton_FaxExeTool : public CButton_DOT {
 public:
  CButton_FaxExeTool(CSystemUIInfo* owner, IDataMgr* data, HWND dialog, const std::string& name,
                     std::string templateName);
  ~CButton_FaxExeTool() override;

  /// The phone book with the dialog as owner (its answer unused), then CButton::OnCommand.
  LRESULT OnCommand(CMsgInfo& message) override;
  CDFaxHandlerProxy* GetProxy() const { return m_proxy.get(); }

 private:
  std::unique_ptr<CDFaxHandlerProxy> m_proxy;
};

/// The stamp font button; it owns the screen's resolution for the font dialog.
class CButton_OpenStampFont : public CButton {
 public:
  CButton_OpenStampFont(CSystemUIInfo* owner, IDataMgr* data, HWND dialog, const std::string& name,
                        std::string templateName);
  ~CButton_OpenStampFont() override;
  /// The label with suffix string 4.
  std::u16string GetDisplayText() override;

  /// The chooser, then an update. \returns 1.
  LRESULT OnCommand(CMsgInfo& message) override;
  /// The font dialog within "wmLogfont"'s "*MinValue:" and "*MaxValue:" (none shown when
  /// either is missing or they do not increase); a confirmed font is stored.
  virtual void ChooseStampFont();
  /// "wmLogfont" with its point sizes as screen pixels (negative heights). \returns
  /// false when the setting cannot be read.
  virtual bool LoadLogFont(LOGFONTW& font);
  /// \p font with its screen sizes back in points, into "wmLogfont".
  virtual bool StoreLogFont(LOGFONTW font);

  GDIInfo* GetGDIInfo() const { return m_gdi.get(); }

 private:
  std::unique_ptr<GDIInfo> m_gdi;
};

/// The paper summary's select button of the paper tab.
class CButton_SelectPaper : public CButtonSummary {
 public:
  using CButtonSummary::CButtonSummary;

  virtual void SetValue(int32_t value) { m_value = value; }
  int32_t GetValue() const { return m_value; }

 private:
  int32_t m_value = 0;
};

/// The select-paper buttons of the special-pages dialogs.
class CButton_SPSelectPaper : public CButtonSummary {
 public:
  using CButtonSummary::CButtonSummary;
};

// --- Boxes ---------------------------------------------------------------------------------

class CEditBox_SheetsPerSubsets : public CEditBox_Value {
 public:
  using CEditBox_Value::CEditBox_Value;
  /// The base's commit, then "BookletFinishing" and "FoldingType" "Off" (direct writes)
  /// when the subsets are over the limit. \returns the base's answer.
  LRESULT OnKillFocus(CMsgInfo& message) override;
};

/// The separator pages: a page list kept in twenty settings (qvui/layout/separators.h).
class CEditBox_SeparatorLocations : public CEditBoxSBCS {
 public:
  using CEditBoxSBCS::CEditBoxSBCS;
  /// Binds its own display information once; hidden (false) when not available.
  bool Init(CToolTip* tip) override;
  /// Accepted while not shown normally; else the window text's page list committed, or
  /// refused with its message, the stored pages back and the focus.
  bool IsValid() override;
  /// As IsValid over the typed text. \returns 1.
  LRESULT OnKillFocus(CMsgInfo& message) override;
  /// The typed text kept across refreshes: the stored pages are shown only when none was
  /// typed.
  int OnInitDone() override;
  /// The stored pages shown again, the message of \p code, the focus to the edit.
  void RefuseText(int code);
};

/// The booklet's subset size in the poster/booklet dialog: a size above the fold-and-staple
/// limit asks (message 08) to switch finishing and folding off, or restores the old size.
class CSpinEditBox_SheetsPerSubsets : public CSpinEditBox {
 public:
  using CSpinEditBox::CSpinEditBox;
  /// The label never carries the suffix text.
  std::u16string GetDisplayText() override;
  /// \returns the value box's answer.
  LRESULT OnKillFocus(CMsgInfo& message) override;
};

// --- Lists ---------------------------------------------------------------------------------

/// The custom-form list of the custom-form dialog.
class CListView_FormList : public CListView {
 public:
  using CListView::CListView;
  ~CListView_FormList() override;

  /// The base's Init without a tool-tip.
  bool Init(CToolTip* tip) override;
  /// Report style, grid lines and full-row select, the three columns, then Update.
  int OnInitDone() override;
  /// Refills when the stored forms differ from the cached ones; then the tab rule.
  bool Update() override;
  /// The selected row's form into the dialog settings (a new form without one).
  LRESULT OnItemChanged(CMsgInfo& message) override;

  /// The process-wide custom-forms store (not owned).
  CForm* GetForms() const { return m_forms; }
  const std::vector<FormEntry>& GetCachedForms() const { return m_cache; }

 private:
  void Refill();
  void SetColumnWidths();
  void ApplyTabRule();

  CForm* m_forms = CForm::GetInstance(GetDataMgr()->GetDeviceModelMgr());
  std::vector<FormEntry> m_cache;
  HIMAGELIST m_images = nullptr;
  bool m_filled = false;
};

/// The special-pages summary list over the list model of key 0: one row per element
/// (position, kind, paper), the rows' selection shared with the elements, row tips.
class CListView_SP_Summary : public CListView {
 public:
  /// Report style, grid lines and full-row select, and the three columns.
  CListView_SP_Summary(CSystemUIInfo* owner, IDataMgr* data, HWND dialog, const std::string& name);
  /// The window procedure put back; the model cleared.
  ~CListView_SP_Summary() override;

  bool Update() override;
  /// No screen tip. \returns 1.
  LRESULT OnGetToolTipText(CMsgInfo&) override { return 1; }
  /// The rows' selection into the elements, covers linked, one refresh asked.
  LRESULT OnClick(CMsgInfo& message) override;
  /// The dialog of the selection's kind through OpenSpecialPageEditDialog.
  LRESULT OnDblClk(CMsgInfo& message) override;
  LRESULT OnItemChanged(CMsgInfo&) override { return 1; }
  /// Keys 32-36, 38 and 40 over a list with elements mark a keyboard move and ask a refresh.
  LRESULT OnListKeyDown(CMsgInfo& message) override;
  void DetachSubclasses() override;

  /// TTN_GETDISPINFOW to OnGetInfoTip; every other message to the previous procedure.
  virtual LRESULT OnWindowMessage(CMsgInfo& message);
  /// Puts the list's procedure in place, once.
  virtual void Subclass();
  /// The previous procedure; DefWindowProcW for a list never subclassed.
  virtual LRESULT CallPreviousProc(CMsgInfo& message);

  void InsertColumns();
  void FillRows();
  void RefreshRows();
  void RefreshTabRows();
  /// UI string 54432, a blank and the row's three texts joined by ";  "; empty at or past
  /// the element count.
  std::u16string GetRowTipText(int32_t row);
  LRESULT OnGetInfoTip(CMsgInfo& message);

  WNDPROC GetPreviousProc() const { return m_previousProc; }
  bool IsMovedByKeys() const { return m_movedByKeys; }

  static LRESULT CALLBACK ListProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

 private:
  void SetRowTexts(int32_t row, const CSPElement& element, bool insert);
  void SetRowSelected(int32_t row, bool selected);

  WNDPROC m_previousProc = nullptr;
  std::u16string m_tipText;
  bool m_movedByKeys = false;
  int32_t m_lastDisplayState = 0;
};

// --- Static texts --------------------------------------------------------------------------

/// "CenterMarginInfo" with its "%s" the display name of the "MaxBookletNumber" option.
class CStaticText_CenterMarginInfo : public CStaticText {
 public:
  using CStaticText::CStaticText;
  /// Rewritten on every refresh; empty when "MaxBookletNumber" cannot be read.
  /// \returns true.
  bool Update() override;
};

class CStaticText_FormSizeInfo : public CStaticText {
 public:
  using CStaticText::CStaticText;
  /// "CustomFormSizeInfo" into the control. \returns true.
  bool Update() override;

  /// The process-wide custom-forms store (not owned).
  CForm* GetForms() const { return m_forms; }

 private:
  CForm* m_forms = CForm::GetInstance(GetDataMgr()->GetDeviceModelMgr());
};

/// The envelope guide's page text (item 31109: UI string 31114, 31115 or 31116 by
/// page) and its frame, on the window colour.
class CStaticText_StatusText : public CStaticText {
 public:
  using CStaticText::CStaticText;
  ~CStaticText_StatusText() override;
  /// The window-colour brush; item 31109 gets UI string 31114, centred. \returns 0.
  int OnInitDone() override;
  /// Item 31109: the text of the current page, empty off pages 1 to 3. \returns true.
  bool Update() override;
  /// Window text colour, transparent, the window-colour brush.
  LRESULT OnCtlColorStatic(CMsgInfo& message) override;

 protected:
  HBRUSH m_brush = nullptr;
};

/// The envelope guide's guidance name (item 31163) and its frame, shown on "page3" only.
class CStaticText_GuidanceText : public CStaticText_StatusText {
 public:
  using CStaticText_StatusText::CStaticText_StatusText;
  /// The window-colour brush; hidden and disabled on "page1". \returns 0.
  int OnInitDone() override;
  /// Hidden and disabled off "page3"; there item 31163 shows the display name of the
  /// current "EnvowizGuidance". \returns true.
  bool Update() override;
};

/// A step text of the envelope guide: UI string 31117, 31118 or 31119 by its name, over
/// its step picture.
class CStaticText_StatusStep : public CStaticText {
 public:
  CStaticText_StatusStep(CSystemUIInfo* owner, IDataMgr* data, HWND dialog, const std::string& name,
                         const std::string& templateName, int32_t suffixId = 0);
  /// The kept text into the control, centred. \returns 0.
  int OnInitDone() override;
  /// Centred again and invalidated. \returns true.
  bool Update() override;
  /// Black text, transparent, the hollow brush: the picture shows through.
  LRESULT OnCtlColorStatic(CMsgInfo& message) override;

  const std::u16string& GetStepText() const { return m_text; }

 private:
  std::u16string m_text;
};

// --- Menu entries --------------------------------------------------------------------------

/// The tray items of the paper menu; it keeps the duplicate-size list made for it.
class CMenuItems_InputBin : public CMenuItems {
 public:
  CMenuItems_InputBin(CSystemUIInfo* owner, IDataMgr* data, HWND dialog, const std::string& name,
                      uint16_t firstId, std::u16string duplicateSizes)
      : CMenuItems(owner, data, dialog, name, firstId),
        m_duplicateSizes(std::move(duplicateSizes)) {}

  /// "Auto", "Auto_Type_Color" and "Bypass" as they stand; every other tray with what it
  /// holds.
  std::u16string GetOptionLabel(uint32_t index) override { return GetItemLabel(index); }
  virtual std::u16string GetItemLabel(uint32_t index);
  /// The tray's name, then " - " and its size, feed direction, type and colour.
  virtual std::u16string GetTrayLabel(uint32_t index);

  /// "|name|" for every paper size loaded in more than one tray.
  const std::u16string& GetDuplicateSizes() const { return m_duplicateSizes; }

 private:
  std::u16string m_duplicateSizes;
};

/// The same for the special pages: a tray's paper becomes the first paper's
/// ("MI_SPPaperInDevice") or the second's ("MI_SPPaperInDevice2nd"), and both papers' while
/// "CoverOptions" is "Both".
class CMenuItems_SPPaperInDevice : public CMenuItems_PaperInDevice {
 public:
  using CMenuItems_PaperInDevice::CMenuItems_PaperInDevice;

  void SetFeatureNames() override;
  /// Never while a paper no-change flag is "On".
  bool IsCurrentTray(const TrayPaperEntry& entry) override;
  /// The no-change flags and the item's tray-8 switch "Off" first.
  bool ApplyTray(const TrayPaperEntry& entry) override;
};

}  // namespace Qvpf
