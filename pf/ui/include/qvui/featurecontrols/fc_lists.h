// pf/ui/include/qvui/featurecontrols/fc_lists.h - feature-specific list boxes and tree views
// The list boxes and the tree view of particular features with the members each keeps;
// CIconicListBox is the common base of the two icon lists.
#pragma once

#include "qvui/controls/listbox.h"
#include "qvui/controls/treeview.h"
#include "qvui/featurecontrols/fc_decorators.h"
#include "win/gdi.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

namespace Qvpf {

class CWaterMarkList;

class CFavoriteDataCache;
class CToolTip;

/// A list box whose items show an icon; its subclasses set the icon parameters.
class CIconicListBox : public CListBox {
 public:
  using CListBox::CListBox;

  /// The option's "*Icon:" (its second value), else the default icon, from the first Layout
  /// library holding it, at the icon's left edge and size.
  void DrawItemIcon(const DRAWITEMSTRUCT& item, uint32_t option) override;
  /// The text of the option drawn, from the text's left edge.
  void DrawItemText(const DRAWITEMSTRUCT& item, uint32_t option) override;
  /// The item height, scaled to the device context.
  void SetItemHeight(HDC dc) override;

 protected:
  void SetIconParameters(uint32_t defaultIcon, uint16_t iconSize, uint16_t itemHeight,
                         uint16_t textLeft, uint16_t iconLeft) {
    m_defaultIcon = defaultIcon;
    m_iconSize = iconSize;
    m_itemHeight = itemHeight;
    m_textLeft = textLeft;
    m_iconLeft = iconLeft;
  }

 public:
  /// The icon of an option without one of its own.
  uint32_t GetDefaultIcon() const { return m_defaultIcon; }
  /// Icon size, item height and the text's and icon's left edges, in pixels at 96 DPI.
  uint16_t GetIconSize() const { return m_iconSize; }
  uint16_t GetItemHeight() const { return m_itemHeight; }
  uint16_t GetTextLeft() const { return m_textLeft; }
  uint16_t GetIconLeft() const { return m_iconLeft; }

 private:
  uint32_t m_defaultIcon = 0;
  uint16_t m_iconSize = 0;
  uint16_t m_itemHeight = 0;
  uint16_t m_textLeft = 0;
  uint16_t m_iconLeft = 0;
};

class CListBox_FavoriteList : public CListBox {
 public:
  CListBox_FavoriteList(CSystemUIInfo* owner, IDataMgr* data, HWND dialog, const std::string& name,
                        CFavoriteDataCache* favorites, int32_t suffixId = 3)
      : CListBox(owner, data, dialog, name, suffixId), m_favorites(favorites) {}

  /// The cache's display information; hidden (false) when not available.
  bool Init(CToolTip* tip) override;
  /// As the family, then the vertical scroll bar shown exactly when the rows do not fit.
  void ApplyChanges(uint8_t flags, bool valueChanged) override;
  /// The row chosen becomes the current favourite. \returns 1.
  LRESULT OnSelChange(CMsgInfo& message) override;
  /// Icon 20642 for a user favourite, a built-in's "*Bitmap:" icon, at (-2, -2) in the
  /// large icon size.
  void DrawItemIcon(const DRAWITEMSTRUCT& item, uint32_t option) override;
  /// The name beside the small-icon column.
  void DrawItemText(const DRAWITEMSTRUCT& item, uint32_t option) override;

  /// The screen's favourite information (not owned).
  CFavoriteDataCache* GetFavoriteInfo() const { return m_favorites; }
  /// The measured row height; 0 until measured.
  int32_t GetValue() const { return m_value; }

 private:
  CFavoriteDataCache* m_favorites;
  int32_t m_value = 0;
};

class CListBox_GraphicsMode : public CListBox {
 public:
  using CListBox::CListBox;
  ~CListBox_GraphicsMode() override;
  /// The family's Init, then the decorator as the state source.
  bool Init(CToolTip* tip) override;

  /// The decorator, null until Init.
  CCstHandler_GraphicsMode* GetConstraintHandler() const { return m_handler.get(); }

 private:
  std::unique_ptr<CCstHandler_GraphicsMode> m_handler;
};

/// The header/footer items in three columns: name, how it prints ("HF<X>ToPrint") and
/// where ("HF<X>Position"); a double-click moves "HF<X>ToPrint" to its next choice.
class CListBox_HFPrintedItems : public CListBox {
 public:
  using CListBox::CListBox;
  /// The base update, then the whole list redrawn.
  bool Update() override;
  /// LBN_DBLCLK to OnDoubleClick; the rest as the list box.
  LRESULT OnCommand(CMsgInfo& message) override;
  /// The three columns: 1..W/2, W/2+1..2W/3 and 2W/3+1..W of the row's right edge W.
  void DrawItemText(const DRAWITEMSTRUCT& item, uint32_t option) override;
  /// Nothing on a read-only sheet or for a disabled "HF<X>ToPrint". \returns whether the
  /// next selectable choice was made.
  virtual LRESULT OnDoubleClick(CMsgInfo& message);

  struct Columns {
    std::u16string name, print, position;
  };
  /// The texts of the visible row \p visible; a column that cannot be read is empty.
  Columns GetItemColumns(uint32_t visible);
  /// UI string 20521-20526 of a position option; empty for another one.
  std::u16string GetPositionText(const std::string& position);
};

class CListBox_MarginsEntry : public CListBox {
 public:
  using CListBox::CListBox;
  /// The family's update, then every row drawn again.
  bool Update() override;
  /// UI string 35407 for the other sizes; an entry's paper by its base display name, or
  /// the name of "NotDefined".
  void DrawItemText(const DRAWITEMSTRUCT& item, uint32_t option) override;
  /// The row text of "MarginsEntryList" option \p entry.
  std::u16string GetEntryText(const std::string& entry);
};

class CListBox_OptionList : public CListBox {
 public:
  using CListBox::CListBox;

  /// Shown while available and not hidden (state 9); usable also when not 8. No read-only
  /// limit: the sheet's permission is tested by CycleOption.
  void RefreshShowState() override;
  /// A double-click cycles the row's option; the rest as the family's.
  LRESULT OnCommand(CMsgInfo& message) override;
  /// The family's, then the scroll bar shown exactly when the rows do not fit.
  void ApplyChanges(uint8_t flags, bool valueChanged) override;
  /// No icon.
  void DrawItemIcon(const DRAWITEMSTRUCT&, uint32_t) override {}
  /// The option's name on the left half, the current value of its feature on the right.
  void DrawItemText(const DRAWITEMSTRUCT& item, uint32_t option) override;
  /// The next selectable value of the feature of the current row, through the constraints;
  /// "NetworkAddress" emptied. \returns whether it was chosen (1 on a read-only sheet).
  LRESULT CycleOption(CMsgInfo& message);

  /// The row height measured from the font (0 until measured).
  int32_t GetValue() const { return m_value; }

 private:
  int32_t m_value = 0;
};

/// The perfect-binding summary: a row per setting, "title: value", lengths in the chosen
/// unit, indented by "*Rank:", a mark icon for a marked value, grey while dimmed.
class CListBox_PB_Summary : public CListBox {
 public:
  using CListBox::CListBox;
  /// Destroys the icons it loaded itself; shared ones stay.
  ~CListBox_PB_Summary() override;
  /// Rows choose nothing. \returns 0.
  LRESULT OnCommand(CMsgInfo&) override { return 0; }
  /// The family's refill, then the minimum right edge (first time) and the text extent.
  void ApplyChanges(uint8_t flags, bool valueChanged) override;
  /// The family's colours, grey text as well for a feature in state 9.
  void SetItemTextColor(const DRAWITEMSTRUCT& item, COLORREF& previous) override;
  /// The warning or information icon for a marked value.
  void DrawItemIcon(const DRAWITEMSTRUCT& item, uint32_t option) override;
  /// The row text after the indent.
  void DrawItemText(const DRAWITEMSTRUCT& item, uint32_t option) override;
  /// Moves \p left by the option's "*Rank:" indent ("1" one icon, "2" two).
  virtual void GetIndent(uint32_t option, int32_t& left);
  /// The text's width in the dialog's font.
  virtual int32_t MeasureText(const std::u16string& text);
  /// Limits both to the text row's height (less one), unless that is 0.
  virtual void LimitIconSize(int32_t& width, int32_t& height);
  /// MulDiv(tmHeight - 2, LOGPIXELSY, 96).
  virtual int32_t GetTextItemHeight(HDC dc);
  /// The system icon \p id at that size, or null; \p owned tells whether it is ours.
  virtual HICON LoadItemIcon(LPCWSTR id, int32_t width, int32_t height, bool& owned);

  /// "title: value" of option \p option; the title alone when its value cannot be read.
  std::u16string GetRowText(uint32_t option);
  /// A length in tenths of a millimetre in "PerfectBindingUnits", with its unit text.
  std::u16string FormatLength(const std::string& value, int32_t decimals);

  int32_t GetFirstValue() const { return m_first; }
  int32_t GetSecondValue() const { return m_second; }
  int32_t GetThirdValue() const { return m_third; }

 private:
  struct ItemIcon {
    HICON icon = nullptr;
    bool owned = false;
  };

  int32_t m_first = 0;   // text extent: the widest row in pixels
  int32_t m_second = 0;  // minimum right edge, the client width at the first refill
  int32_t m_third = 0;
  ItemIcon m_warning;
  ItemIcon m_information;
};

/// The watermark names, bound to "wmName"; a double click is a click on Edit.
class CListBox_WaterMark : public CListBox {
 public:
  using CListBox::CListBox;
  /// A CDspInfo_WaterMarkList over the process's list (or the one set).
  bool Init(CToolTip* tip) override;
  LRESULT OnCommand(CMsgInfo& message) override;
  LRESULT OnDblClk(CMsgInfo& message) override;
  void ApplyChanges(uint8_t flags, bool valueChanged) override;
  /// A watermark chosen while emphasis printing is on: asks once. \returns true when the
  /// refusal cleared "wmName".
  virtual bool CheckEmphasisConflict();
  /// Another list than the process's (not owned); before Init.
  void SetWaterMarkList(CWaterMarkList* list) { m_watermarks = list; }

 private:
  CWaterMarkList* m_watermarks = nullptr;
};

class CListBox_DualColorHue : public CIconicListBox {
 public:
  CListBox_DualColorHue(CSystemUIInfo* owner, IDataMgr* data, HWND dialog, const std::string& name,
                        int32_t suffixId = 3)
      : CIconicListBox(owner, data, dialog, name, suffixId) {
    SetIconParameters(28242, 32, 34, 53, 12);
  }
};

class CListBox_ImageType : public CIconicListBox {
 public:
  CListBox_ImageType(CSystemUIInfo* owner, IDataMgr* data, HWND dialog, const std::string& name,
                     int32_t suffixId = 3)
      : CIconicListBox(owner, data, dialog, name, suffixId) {
    SetIconParameters(22142, 36, 38, 57, 18);
  }
};

class CTreeView_Favorite : public CTreeView {
 public:
  CTreeView_Favorite(CSystemUIInfo* owner, IDataMgr* data, HWND dialog, const std::string& name,
                     CFavoriteDataCache* favorites, int32_t suffixId = 3)
      : CTreeView(owner, data, dialog, name, suffixId), m_favorites(favorites) {}

  ~CTreeView_Favorite() override;

  /// The label, then the first rebuild.
  int OnInitDone() override;
  /// Rebuilds the tree when another favourite became current. \returns false.
  bool Update() override;
  /// 1 when the current favourite's stored name is not the one shown (remembered then).
  uint8_t GetChangeFlags() override;
  /// The layout's "Name" string for the control, with the suffix string.
  std::u16string GetDisplayText() override;
  /// One node per tab of the document sheets.
  void BuildChildNodes() override;

  /// The screen's favourite information (not owned).
  CFavoriteDataCache* GetFavoriteInfo() const { return m_favorites; }
  /// The stored name of the favourite shown (empty at first).
  const std::u16string& GetText() const { return m_text; }

 private:
  CFavoriteDataCache* m_favorites;
  std::u16string m_text;
};

}  // namespace Qvpf
