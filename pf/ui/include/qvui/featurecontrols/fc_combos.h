// pf/ui/include/qvui/featurecontrols/fc_combos.h - feature-specific combo boxes
// The combo boxes of particular features: plain, iconic and editable ones, with the members
// each keeps. The tray and paper combo box is the generic family's own.
#pragma once

#include "qvui/controls/combobox.h"
#include "qvui/controls/dspinfo.h"
#include "qvui/controls/editcombobox.h"
#include "qvui/featurecontrols/fc_decorators.h"
#include "qvui/favorites/uicmd_favorite.h"
#include "qvui/specialpages/cst_insertoptions.h"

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

class CComboBox_CreepPaperType : public CComboBox {
 public:
  using CComboBox::CComboBox;

  bool GetFirstFlag() const { return m_firstFlag; }
  bool GetSecondFlag() const { return m_secondFlag; }

 private:
  bool m_firstFlag = false;
  bool m_secondFlag = false;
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

class CComboBox_HFFont : public CComboBox {
 public:
  using CComboBox::CComboBox;
};

class CComboBox_HFFontColor : public CComboBox {
 public:
  using CComboBox::CComboBox;
};

class CComboBox_ImageOrder : public CComboBox {
 public:
  using CComboBox::CComboBox;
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

  /// The decorator, null until Init.
  CCstHandler_PrintMarginsPaperSize* GetConstraintHandler() const { return m_handler.get(); }

 private:
  std::unique_ptr<CCstHandler_PrintMarginsPaperSize> m_handler;
};

class CComboBox_NoChange : public CComboBox {
 public:
  using CComboBox::CComboBox;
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

class CComboBox_PerfectBindingPaperSize : public CComboBox {
 public:
  using CComboBox::CComboBox;
  ~CComboBox_PerfectBindingPaperSize() override;
  /// The family's Init, then the decorator as the state source.
  bool Init(CToolTip* tip) override;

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

 private:
  std::unique_ptr<CCstHandler_ProFile_ComboBox> m_handler;
};

class CComboBox_RGBColorCorrection : public CComboBox {
 public:
  using CComboBox::CComboBox;
  /// Shown and greyed while "GraphicsMode" is "General"; else its display state.
  void RefreshShowState() override;
};

/// The favourite chooser; it embeds a favourites store of its own, made with the data
/// manager.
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
  /// The keyword of the favourites' pictures.
  const std::string& GetKeyword() const { return m_keyword; }
  /// A text its operations fill (empty at first).
  const std::u16string& GetText() const { return m_text; }
  /// The favourites store it embeds.
  CUICmd_Favorite& GetFavoriteStore() { return m_store; }

 private:
  std::string m_keyword = "*Bitmap:";
  std::u16string m_text;
  CUICmd_Favorite m_store{GetDataMgr()};
};

class CComboBox_SettingsToChange : public CComboBox {
 public:
  using CComboBox::CComboBox;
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

/// The favourite chooser that reads its pictures under "*Bitmap2:".
class CComboBox_SelectFavoriteName_Kestro : public CComboBox_SelectFavoriteName {
 public:
  CComboBox_SelectFavoriteName_Kestro(CSystemUIInfo* owner, IDataMgr* data, HWND dialog,
                                      const std::string& name)
      : CComboBox_SelectFavoriteName(owner, data, dialog, name, "*Bitmap2:") {}
};

class CIconicComboBox_ImageOrder : public CIconicComboBox {
 public:
  using CIconicComboBox::CIconicComboBox;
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

class CEditComboBox_HFFontSize : public CEditComboBox {
 public:
  using CEditComboBox::CEditComboBox;

  int32_t GetFirstValue() const { return m_first; }
  int32_t GetSecondValue() const { return m_second; }

 private:
  int32_t m_first = 0;
  int32_t m_second = 0;
};

class CEditComboBox_Favoriate_PCLPLW : public CEditComboBox_Favorite {
 public:
  using CEditComboBox_Favorite::CEditComboBox_Favorite;
  /// The limits of the bound feature's text; 0 without display information.
  int32_t GetMaxLength() override;
  int32_t GetMinLength() override;

  /// A text its operations fill (empty at first).
  const std::u16string& GetFirstText() const { return m_firstText; }
  /// The same.
  const std::u16string& GetSecondText() const { return m_secondText; }

 private:
  std::u16string m_firstText;
  std::u16string m_secondText;
};

class CEditComboBox_Favorite_PS : public CEditComboBox_Favorite {
 public:
  using CEditComboBox_Favorite::CEditComboBox_Favorite;
  /// Keeping the parts of the screen's favourite information (not owned).
  CEditComboBox_Favorite_PS(CSystemUIInfo* owner, IDataMgr* data, HWND dialog,
                            const std::string& name, CFavoriteRegInfo* regInfo,
                            CFavoriteUIInfo* uiInfo)
      : CEditComboBox_Favorite(owner, data, dialog, name), m_regInfo(regInfo), m_uiInfo(uiInfo) {}
  /// The limits of the bound feature's text; 0 without display information.
  int32_t GetMaxLength() override;
  int32_t GetMinLength() override;

  int32_t GetValue() const { return m_value; }
  CFavoriteRegInfo* GetFavoriteRegInfo() const { return m_regInfo; }
  CFavoriteUIInfo* GetFavoriteUIInfo() const { return m_uiInfo; }

 private:
  int32_t m_value = 0;
  CFavoriteRegInfo* m_regInfo = nullptr;
  CFavoriteUIInfo* m_uiInfo = nullptr;
};

class CComboBox_Favorite_PS : public CEditComboBox_Favorite_PS {
 public:
  using CEditComboBox_Favorite_PS::CEditComboBox_Favorite_PS;
};

}  // namespace Qvpf
