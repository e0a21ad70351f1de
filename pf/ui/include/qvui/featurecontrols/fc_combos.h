// pf/ui/include/qvui/featurecontrols/fc_combos.h - feature-specific combo boxes
// The combo boxes of particular features: plain, iconic and editable ones, with the members
// each keeps. The tray and paper combo box is the generic family's own.
#pragma once

#include "qvui/controls/combobox.h"
#include "qvui/controls/dspinfo.h"
#include "qvui/controls/editcombobox.h"
#include "qvui/featurecontrols/fc_decorators.h"
#include "qvui/favorites/favorite_apply.h"
#include "qvui/favorites/uicmd_favorite.h"
#include "qvui/specialpages/cst_insertoptions.h"
#include "win/gdi.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

namespace Qvpf {

class CFavoriteRegInfo;
class CFavoriteUIInfo;
class CToolTip;

class CComboBox_AccountingSystem : public CComboBox {
 public:
  using CComboBox::CComboBox;
  ~CComboBox_AccountingSystem() override;
  /// The family's Init, then the decorator as the state source.
  bool Init(CToolTip* tip) override;

  /// The decorator, null until Init.
  CCstHandler_AccountingSystem* GetConstraintHandler() const { return m_handler.get(); }

 private:
  std::unique_ptr<CCstHandler_AccountingSystem> m_handler;
};

class CComboBox_CoverOptions : public CComboBox {
 public:
  using CComboBox::CComboBox;
  ~CComboBox_CoverOptions() override;
  /// The family's Init, then the decorator as the state source.
  bool Init(CToolTip* tip) override;

  /// The decorator, null until Init.
  CCstHandler_CoverOptions* GetConstraintHandler() const { return m_handler.get(); }

 private:
  std::unique_ptr<CCstHandler_CoverOptions> m_handler;
};

/// The creep paper type: "CreepSize" follows the chosen "Normal" or "Thick".
class CComboBox_CreepPaperType : public CComboBox {
 public:
  using CComboBox::CComboBox;
  /// Reads "NormalPaperCreepSize" and "ThickPaperCreepSize" (each kept when readable),
  /// then the family's Init.
  bool Init(CToolTip* tip) override;
  /// ApplyCreepSize, then the show state of the box and its label.
  void RefreshShowState() override;
  /// The family's choice, then ApplyCreepSize.
  LRESULT OnSelChange(CMsgInfo& message) override;
  /// "CreepSize" := the size read for the current "Normal" or "Thick" (no constraint
  /// pass); nothing for another option or a size not read.
  void ApplyCreepSize();

  bool GetFirstFlag() const { return m_firstFlag; }
  bool GetSecondFlag() const { return m_secondFlag; }
  int32_t GetNormalSize() const { return m_normalSize; }
  int32_t GetThickSize() const { return m_thickSize; }

 private:
  bool m_firstFlag = false;   // the normal size was read
  bool m_secondFlag = false;  // the thick size was read
  int32_t m_normalSize = 0;
  int32_t m_thickSize = 0;
};

class CComboBox_CutMethod : public CComboBox {
 public:
  using CComboBox::CComboBox;
  ~CComboBox_CutMethod() override;
  /// The family's Init, then the decorator as the state source.
  bool Init(CToolTip* tip) override;

  /// The decorator, null until Init.
  CCstHandler_CutMethod* GetConstraintHandler() const { return m_handler.get(); }

 private:
  std::unique_ptr<CCstHandler_CutMethod> m_handler;
};

/// The header/footer font's choices: one entry per font, the font name as its text and an
/// empty option name. A choice writes the name itself, without a constraint pass.
class CDspInfo_HFFont : public CDspInfo_Select {
 public:
  explicit CDspInfo_HFFont(IDataMgr* data) : CDspInfo_Select(data, nullptr) {}
  /// The base binding; a changed one reloads the font list. \returns whether it changed.
  bool SetFeature(const std::string& name) override;
  /// The first option whose text is the current font (0 when none). \returns whether the
  /// current index changed.
  bool ReadValue() override;
  /// Sets the option as current and writes its font name. \returns false for the current one.
  bool SelectVisibleOption(CCstMessageCreator* creator, uint32_t visible) override;
  /// The printer's device fonts, then its TrueType fonts (the substitution table's lists,
  /// without its "no substitution" entry); then GetCurrentFont.
  virtual void LoadFontList();
  /// The feature's font name; an empty one becomes UI string 20540, also written back.
  std::u16string GetCurrentFont();
};

/// The header/footer font: its choices are the printer's fonts (CDspInfo_HFFont).
class CComboBox_HFFont : public CComboBox {
 public:
  using CComboBox::CComboBox;
  /// A CDspInfo_HFFont as the display information (bound on the first update), the tip
  /// attached. \returns false when the control is not available.
  bool Init(CToolTip* tip) override;
  /// The font name itself.
  void GetToolTipItemText(std::u16string& out) override;
};

/// The header/footer colour: a square of the option's colour before each text.
class CComboBox_HFFontColor : public CComboBox {
 public:
  using CComboBox::CComboBox;
  /// The square, text high, black edge, filled with ColorOf the row's option.
  void DrawItemImage(DRAWITEMSTRUCT& item) override;
  /// The colour of a colour option; black for one outside the table.
  static COLORREF ColorOf(const std::string& option);
};

class CComboBox_ImageOrder : public CComboBox {
 public:
  using CComboBox::CComboBox;
  /// A CDspInfo_ImageOrder with strings 13423 and 13424 and the tool tip; false, the
  /// control hidden, when the feature is not available.
  bool Init(CToolTip* tip) override;
};

class CComboBox_InsertOptions : public CComboBox {
 public:
  using CComboBox::CComboBox;
  ~CComboBox_InsertOptions() override;
  /// The family's Init, then the decorator as the state source.
  bool Init(CToolTip* tip) override;

  /// The decorator, null until Init.
  CCstHandler_InsertOptions* GetConstraintHandler() const { return m_handler.get(); }

 private:
  std::unique_ptr<CCstHandler_InsertOptions> m_handler;
};

class CComboBox_MarginsPaperSize : public CComboBox {
 public:
  using CComboBox::CComboBox;
  ~CComboBox_MarginsPaperSize() override;
  /// The family's Init, then the decorator as the state source.
  bool Init(CToolTip* tip) override;
  /// A defined entry's new size first writes its four default margins; then the family's
  /// selection.
  LRESULT OnSelChange(CMsgInfo& message) override;

  /// The decorator, null until Init.
  CCstHandler_PrintMarginsPaperSize* GetConstraintHandler() const { return m_handler.get(); }

 private:
  std::unique_ptr<CCstHandler_PrintMarginsPaperSize> m_handler;
};

/// The paper and duplex lists of the special pages: a "NoChange" entry in multi-edit; a
/// paper choice turns the tray-8 inserter off and couples the covers' papers under "Both".
class CComboBox_NoChange : public CComboBox {
 public:
  using CComboBox::CComboBox;
  /// The special pages' display information (no state source), bound; false, the box
  /// hidden, when its feature is not available.
  bool Init(CToolTip* tip) override;
  /// The base's choice, then the tray-8 switches and the copy between the covers.
  LRESULT OnSelChange(CMsgInfo& message) override;
  virtual bool IsMultiEdit();
};

class CComboBox_OutputColor : public CComboBox {
 public:
  using CComboBox::CComboBox;
  /// As CComboBox_OutputMethod::Init.
  bool Init(CToolTip* tip) override;

 private:
  bool m_shifted = false;
};

class CComboBox_OutputMethod : public CComboBox {
 public:
  using CComboBox::CComboBox;
  /// The no-finisher shift (once, with the label); then the base Init when available,
  /// else hidden and disabled. \returns whether it is available.
  bool Init(CToolTip* tip) override;

 private:
  bool m_shifted = false;
};

/// The paper list's options: "SpecifySize" shows the custom width and length, in whole
/// millimetres, in the two "%s" of its display text.
/// \p name, the custom-size entry's display text, with the width and length (tenths of a
/// millimetre, shown in whole millimetres, truncated) as its two inserts; at most 255
/// characters. The text is never used as a printf format.
std::u16string FillCustomSizeName(std::u16string_view name, int32_t width, int32_t length);

class CDspInfo_PaperSize : public CDspInfo_Select {
 public:
  using CDspInfo_Select::CDspInfo_Select;
  /// The entry's text; "SpecifySize" filled anew from "CustomPageWidth" and
  /// "CustomPageLength" (tenths of a millimetre), at most 255 characters. A width or
  /// length that cannot be read shows as 0.
  std::u16string GetOptionText(uint32_t index) const override;
  /// The text last composed for "SpecifySize".
  const std::u16string& GetCustomSizeText() const { return m_customSize; }

 private:
  mutable std::u16string m_customSize;
};

class CComboBox_PaperSize : public CComboBox {
 public:
  using CComboBox::CComboBox;
  ~CComboBox_PaperSize() override;
  /// Binds a CDspInfo_PaperSize (to the feature at the first refresh) and the tool tip;
  /// false, the control hidden, when the feature is not available.
  bool Init(CToolTip* tip) override;
  /// "SpecifySize" that the rules allow silently (state 3 or less) opens its dialog at once
  /// without writing the setting; any other choice is the ordinary one.
  LRESULT OnSelChange(CMsgInfo& message) override;
};

class CComboBox_PaperSizePLW : public CComboBox {
 public:
  using CComboBox::CComboBox;
  ~CComboBox_PaperSizePLW() override;
  /// The family's Init, then the decorator as the state source.
  bool Init(CToolTip* tip) override;
  /// As CComboBox_PaperSize's choice ("SpecifySize" is checked as "PaperSize").
  LRESULT OnSelChange(CMsgInfo& message) override;

  /// The decorator, null until Init.
  CCstHandler_Poster* GetConstraintHandler() const { return m_handler.get(); }

 private:
  std::unique_ptr<CCstHandler_Poster> m_handler;
};

/// The body and finishing size lists: "SpecifySize" filled anew, for "FinishingSize" with
/// its "PaperDimension" (the cut's size), else with "CustomPageWidth" and
/// "CustomPageLength" as the paper-size list; a size that cannot be read shows as 0.
class CDspInfo_PerfectBindingPaperSize : public CDspInfo_Select {
 public:
  using CDspInfo_Select::CDspInfo_Select;
  std::u16string GetOptionText(uint32_t index) const override;

 private:
  mutable std::u16string m_customSize;
};

class CComboBox_PerfectBindingPaperSize : public CComboBox {
 public:
  using CComboBox::CComboBox;
  ~CComboBox_PerfectBindingPaperSize() override;
  /// The family's Init, then a CDspInfo_PerfectBindingPaperSize with the decorator as the
  /// state source.
  bool Init(CToolTip* tip) override;
  /// "CenterPaperSize" := the box's own feature, then the family's choice.
  LRESULT OnSelChange(CMsgInfo& message) override;

  /// The decorator, null until Init.
  CCstHandler_CutMethod* GetConstraintHandler() const { return m_handler.get(); }

 private:
  std::unique_ptr<CCstHandler_CutMethod> m_handler;
};

class CComboBox_ProFile : public CComboBox {
 public:
  using CComboBox::CComboBox;
  ~CComboBox_ProFile() override;
  /// The family's Init, then the decorator as the state source.
  bool Init(CToolTip* tip) override;

  /// The decorator, null until Init.
  CCstHandler_ProFile_ComboBox* GetConstraintHandler() const { return m_handler.get(); }
  /// The options shown as the family does, then the stored file's title as the last
  /// item; a shown title that is no longer the stored one refills the list. With
  /// "pfsst_UseComboBoxExtension" "On" the dropped list fits the title only.
  void ApplyChanges(uint8_t flags, bool valueChanged) override;
  /// The file title for "FileName", else the option's display name.
  virtual void GetCurrentOptionText(std::u16string& out);
  void GetToolTipItemText(std::u16string& out) override { GetCurrentOptionText(out); }
  /// The stored path's part after its last backslash; empty without one.
  std::u16string GetProfileFileTitle();
  /// "FileName" is current and the selected item's text is not \p title.
  bool IsShownFileTitleStale(const std::u16string& title);

 private:
  std::unique_ptr<CCstHandler_ProFile_ComboBox> m_handler;
};

class CComboBox_RGBColorCorrection : public CComboBox {
 public:
  using CComboBox::CComboBox;
  /// Shown and greyed while "GraphicsMode" is "General"; else its display state.
  void RefreshShowState() override;
};

/// The favourite chooser: the stored favourites in their order, each with its picture,
/// the selected one ("FavoriteCurrentSelName") marked by UI string 20627 in the closed box
/// while the settings differ from it, its comment as the tip (shown whatever
/// "pfsst_UseToolTip" says). Choosing one applies it. It embeds a favourites store of its
/// own, made with the data manager.
class CComboBox_SelectFavoriteName : public CComboBox {
 public:
  CComboBox_SelectFavoriteName(CSystemUIInfo* owner, IDataMgr* data, HWND dialog,
                               const std::string& name)
      : CComboBox(owner, data, dialog, name) {}

 protected:
  /// For a variant that reads its pictures under another keyword.
  CComboBox_SelectFavoriteName(CSystemUIInfo* owner, IDataMgr* data, HWND dialog,
                               const std::string& name, std::string keyword)
      : CComboBox(owner, data, dialog, name), m_keyword(std::move(keyword)) {}

 public:
  /// The favourites' display information, the tip, the paper/output tab's layout shift
  /// (label too). \returns false, hidden, when the feature is not available.
  bool Init(CToolTip* tip) override;
  /// Change flags and selection, the change flag, a repaint (the mark), the list, the tip.
  bool Update() override;
  /// No text through the generic route. \returns 0.
  LRESULT OnGetToolTipText(CMsgInfo&) override { return 0; }
  bool IsToolTipEnabled() override { return true; }
  /// Applies the chosen favourite and selects it. \returns 1.
  LRESULT OnSelChange(CMsgInfo& message) override;
  /// GetItemIcon, drawn by DrawIcon.
  void DrawItemIcon(DRAWITEMSTRUCT& item) override;
  /// The name; in the closed box of a changed favourite UI string 20627 before it.
  void DrawItemText(DRAWITEMSTRUCT& item) override;
  /// Registers the control with \p tip with the comment as its text.
  void AttachToolTip(CToolTip* tip) override;
  /// RefreshCommentTip.
  void UpdateToolTipText() override;

  /// The picture of the item's favourite: the bitmap keyword's second value on its option
  /// of "FavoriteDefaultList" (a built-in) or on the feature (a user favourite), an icon of
  /// the first "Layout" library holding icon group 20503. Null without one.
  virtual HICON GetItemIcon(const DRAWITEMSTRUCT& item);
  /// Large system icon size at one pixel up and left of the item; \p icon destroyed.
  virtual void DrawIcon(DRAWITEMSTRUCT& item, HICON icon);
  /// Cuts \p text to "*MaxLength:" of "FavoriteCurrentSelName": UTF-16 units on a UTF-8
  /// device, else bytes of the ANSI code page; never inside a character.
  virtual void FitNameToLength(std::u16string& text);
  /// The selected favourite's comment registered as the control's tip text.
  virtual void AttachCommentTip();
  /// The tip text replaced by the selected favourite's comment.
  virtual void RefreshCommentTip();
  /// Sets the settings to favourite \p name (see Qvpf::ApplyFavorite).
  virtual FavoriteApplyResult ApplyFavorite(const std::u16string& name);
  /// Sets "IsFavoriteChanged". \returns it.
  virtual bool UpdateChangedFlag();

  /// The keyword of the favourites' pictures.
  const std::string& GetKeyword() const { return m_keyword; }
  /// The comment shown as the tip.
  const std::u16string& GetText() const { return m_text; }
  /// The favourites store it embeds.
  CUICmd_Favorite& GetFavoriteStore() { return m_store; }

 private:
  /// The name of the drawn item in the control's variant.
  std::u16string ItemName(const DRAWITEMSTRUCT& item);
  void ReadComment();

  std::string m_keyword = "*Bitmap:";
  std::u16string m_text;
  CToolTip* m_commentTip = nullptr;
  CUICmd_Favorite m_store{GetDataMgr()};
};

/// The Init of the favourites' companions (picture, title, save and edit buttons): the
/// paper/output tab's layout shift for the control window, then the base Init.
/// \returns false, hidden, when the control's feature is not available.
bool InitFavoritesCompanion(CCtrlBase& control, CToolTip* tip);

class CComboBox_SettingsToChange : public CComboBox {
 public:
  using CComboBox::CComboBox;
  /// A changed choice empties "NetworkAddress" first; then the base's.
  LRESULT OnCommand(CMsgInfo& message) override;
  /// The base's, then the label whatever changed.
  void ApplyChanges(uint8_t flags, bool valueChanged) override;
};

class CComboBox_SpecifyJobOwnerName : public CComboBox {
 public:
  using CComboBox::CComboBox;
  ~CComboBox_SpecifyJobOwnerName() override;
  /// The family's Init, then the decorator as the state source.
  bool Init(CToolTip* tip) override;

  /// The decorator, null until Init.
  CCstHandler_SpecifyJobOwnerName_ComboBox* GetConstraintHandler() const { return m_handler.get(); }

 private:
  std::unique_ptr<CCstHandler_SpecifyJobOwnerName_ComboBox> m_handler;
};

class CComboBox_TabMarginShift : public CComboBox {
 public:
  using CComboBox::CComboBox;
  /// The ordinary choice, then the template's "TabMarginShiftValue" written at once (also
  /// when the current option is picked again). \returns 1.
  LRESULT OnSelChange(CMsgInfo& message) override;
};

class CComboBox_TonerSave : public CComboBox {
 public:
  using CComboBox::CComboBox;
  /// Its title text ("TXT_T005_TonerSave" bound to "TonerSaveTitleComboBox") follows it.
  void RefreshShowState() override;
};

/// The favourite chooser that reads its pictures under "*Bitmap2:": rows 26 pixels high
/// at 96 dpi, the picture at (4, top + 1) and the text from 31, scaled by the dpi.
class CComboBox_SelectFavoriteName_Kestro : public CComboBox_SelectFavoriteName {
 public:
  CComboBox_SelectFavoriteName_Kestro(CSystemUIInfo* owner, IDataMgr* data, HWND dialog,
                                      const std::string& name)
      : CComboBox_SelectFavoriteName(owner, data, dialog, name, "*Bitmap2:") {}
  void DrawIcon(DRAWITEMSTRUCT& item, HICON icon) override;
  void OffsetOptionIcon(DRAWITEMSTRUCT& item) override;
  void SetTextLeft(DRAWITEMSTRUCT& item) override;
  int GetItemHeight(HDC dc) override;
};

class CIconicComboBox_ImageOrder : public CIconicComboBox {
 public:
  using CIconicComboBox::CIconicComboBox;
  /// As CComboBox_ImageOrder.
  bool Init(CToolTip* tip) override;
};

class CIconicComboBox_PosterMode : public CIconicComboBox {
 public:
  using CIconicComboBox::CIconicComboBox;
  ~CIconicComboBox_PosterMode() override;
  /// The family's Init, then the decorator as the state source.
  bool Init(CToolTip* tip) override;

  /// The decorator, null until Init.
  CCstHandler_Poster* GetConstraintHandler() const { return m_handler.get(); }

 private:
  std::unique_ptr<CCstHandler_Poster> m_handler;
};

/// The font size of the font set-up: decimal points with one decimal in the user's
/// separator ("DecimalComma"), snapped down to half points when typed.
class CEditComboBox_FontSize : public CEditComboBox {
 public:
  using CEditComboBox::CEditComboBox;
  /// True for a box not in state 0; else IsSizeTextValid of the edit text. A refusal puts
  /// the stored text back, shows the range message and gives the box the focus.
  bool IsValid() override;
  /// Label, text limit, "*MinValue:"/"*MaxValue:" (whole points) and the separator.
  void UpdateLabel(uint8_t flags, bool valueChanged) override;
  /// The control's variant of \p text with every "." as the separator.
  std::u16string& SelectTextForControl(std::u16string& out, const std::u16string& text) override;
  /// A valid size snapped to half points, shown and written; an invalid one refused.
  LRESULT OnEditKillFocus(CMsgInfo& message) override;
  /// Digits and the separator only, a length within the limits, and within the size range.
  bool IsSizeTextValid(const std::u16string& text);
  void ShowRangeError();
  /// \p tenths snapped down to a multiple of five.
  static int32_t SnapToHalfPoint(int32_t tenths);

  const std::u16string& GetSeparator() const { return m_separator; }
  int32_t GetFirstValue() const { return m_first; }
  int32_t GetSecondValue() const { return m_second; }

 private:
  void ReadSeparator();

  std::u16string m_separator;
  int32_t m_first = 0;   // size minimum, whole points
  int32_t m_second = 0;  // size maximum
};

/// The font size of the header/footer: whole points.
class CEditComboBox_HFFontSize : public CEditComboBox {
 public:
  using CEditComboBox::CEditComboBox;
  bool IsValid() override;
  /// Label, text limit and "*MinValue:"/"*MaxValue:".
  void UpdateLabel(uint8_t flags, bool valueChanged) override;
  /// A valid size as a plain decimal number (007 is 7), shown and written.
  LRESULT OnEditKillFocus(CMsgInfo& message) override;
  bool IsSizeTextValid(const std::u16string& text);
  void ShowRangeError();

  int32_t GetFirstValue() const { return m_first; }
  int32_t GetSecondValue() const { return m_second; }

 private:
  int32_t m_first = 0;   // size minimum
  int32_t m_second = 0;  // size maximum
};

/// The name of the favourite save dialog: a new name, or a user favourite's to overwrite
/// (the list). OK refuses a built-in's name (57), on a Tolvar device a stored one too, a new
/// name when the user favourites are at their maximum (29, the options of
/// "SelectFavoriteName") and a name the rules refuse (119 or 24, the last accepted text
/// back).
class CEditComboBox_Favoriate_PCLPLW : public CEditComboBox_Favorite {
 public:
  using CEditComboBox_Favorite::CEditComboBox_Favorite;
  ~CEditComboBox_Favoriate_PCLPLW() override;
  /// The user favourites as its display information, the tip. \returns false, hidden,
  /// when the feature is not available.
  bool Init(CToolTip* tip) override;
  bool IsValid() override;
  /// Nothing to check before a hot-key action.
  bool CheckValid() override { return true; }
  /// The base's, then the selected user favourite's name (empty for a built-in).
  int OnInitDone() override;
  /// The chosen user favourite's name as the text. \returns 1.
  LRESULT OnSelChange(CMsgInfo& message) override;
  /// The typed text, cut to the maximum length.
  LRESULT OnEditUpdate(CMsgInfo& message) override;
  /// A text the rules refuse: 119 or 24 and the edit undone; else the text written.
  LRESULT OnEditKillFocus(CMsgInfo& message) override;
  /// The limits of the bound feature's text; 0 without display information.
  int32_t GetMaxLength() override;
  int32_t GetMinLength() override;

  /// The "String" libraries of its messages.
  const std::u16string& GetFirstText() const { return m_firstText; }
  /// The last accepted text.
  const std::u16string& GetSecondText() const { return m_secondText; }

 private:
  void ShowNameMessage();

  std::u16string m_firstText;
  std::u16string m_secondText;
};

/// The name box of the PostScript save settings dialog: the stored names (registry order,
/// at most the dialog's number of entries), then one entry for a new name, whose text is
/// the first option's of the box's feature and counts as no name. Entry n selects option
/// n of the feature; the name itself is "SettingName".
class CEditComboBox_Favorite_PS : public CEditComboBox_Favorite {
 public:
  using CEditComboBox_Favorite::CEditComboBox_Favorite;
  /// Keeping the parts of the screen's favourite information (not owned).
  CEditComboBox_Favorite_PS(CSystemUIInfo* owner, IDataMgr* data, HWND dialog,
                            const std::string& name, CFavoriteRegInfo* regInfo,
                            CFavoriteUIInfo* uiInfo)
      : CEditComboBox_Favorite(owner, data, dialog, name), m_regInfo(regInfo), m_uiInfo(uiInfo) {}
  ~CEditComboBox_Favorite_PS() override;

  /// Item heights, the list filled, an empty name; then an update.
  int OnInitDone() override;
  /// The base's bits; with the refill flag set the list is filled again (bit 1).
  uint8_t GetChangeFlags() override;
  /// On a change the display information's entry selected and its name taken; then the
  /// input limits, the show state and the tool-tip text.
  void ApplyChanges(uint8_t flags, bool valueChanged) override;
  /// Only the show state: the edit keeps what was typed or chosen.
  void UpdateState() override;
  /// The chosen entry through the constraint engine; its name taken. \returns 1.
  LRESULT OnSelChange(CMsgInfo& message) override;
  /// The typed text cut to the maximum length; then the Save button's state.
  LRESULT OnEditUpdate(CMsgInfo& message) override;
  /// A typed name checked and taken (119 or 24 and the last name back when refused),
  /// then its entry selected.
  LRESULT OnEditKillFocus(CMsgInfo& message) override;
  /// OK's check: the typed name taken, or refused with 119 or 24. A box not shown
  /// clears the name and accepts.
  bool IsValid() override;
  /// IsValid when text was typed, else true (the check before a hot key).
  bool CheckValid() override;
  /// Alt+D as the Delete button's mnemonic first, then the edit.
  LRESULT EditWindowProc(CMsgInfo& message) override;
  /// The stored name, or the new-name entry's text, single line, vertically centred.
  void DrawItemText(DRAWITEMSTRUCT& item) override;
  /// "SettingName"'s limits as the dialog read them.
  int32_t GetMaxLength() override;
  int32_t GetMinLength() override;

  /// "SettingName" set to the stored name at \p index, empty for the new-name entry.
  void SelectNameByIndex(uint32_t index);
  /// "BTN_D018_SaveSetting" enabled while \p text is a name (not empty, not the new-name
  /// entry's text).
  void UpdateSaveButton(const std::u16string& text);
  /// The new-name entry's text.
  std::u16string GetNewEntryText() const;
  /// The list index of \p name: its own when listed, else the new-name entry's.
  uint32_t IndexOfName(const std::u16string& name) const;

  int32_t GetValue() const { return m_value; }
  CFavoriteRegInfo* GetFavoriteRegInfo() const { return m_regInfo; }
  CFavoriteUIInfo* GetFavoriteUIInfo() const { return m_uiInfo; }

 protected:
  /// The dialog's start: an empty name (save) or the current one's entry (load).
  virtual void SelectStartEntry();
  /// Selects entry \p index through the constraint engine and takes its name.
  void ChooseEntry(uint32_t index);
  void ShowNameMessage();
  std::u16string CurrentName() const;

 private:
  int32_t m_value = 0;  ///< stored names listed
  CFavoriteRegInfo* m_regInfo = nullptr;
  CFavoriteUIInfo* m_uiInfo = nullptr;
};

/// The name list of the PostScript load settings dialog; it starts at the current name.
class CComboBox_Favorite_PS : public CEditComboBox_Favorite_PS {
 public:
  using CEditComboBox_Favorite_PS::CEditComboBox_Favorite_PS;

 protected:
  void SelectStartEntry() override;
};

}  // namespace Qvpf
