// pf/ui/include/qvui/featurecontrols/fc_statics.h - feature-specific static texts
// The static texts of particular features with the members each keeps: unit texts with their
// decorators, the output-bin description with a handler of its own, the titles that take the
// bold title font and an information text that stays usable on a read-only sheet.
#pragma once

#include "qvui/controls/statictext.h"
#include "qvui/featurecontrols/fc_decorators.h"
#include "qvui/layout/mixsize.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

namespace Qvpf {

class CToolTip;

class CStaticText_DisplayTrimWidth : public CStaticText {
 public:
  using CStaticText::CStaticText;
  /// The decimal box's init, as CSpinEditBox_TrimWidth.
  bool Init(CToolTip* tip) override;
  /// "InputRange" over the converted range and the unit name. \returns true.
  bool Update() override;

  /// A text its operations fill (empty at first).
  const std::u16string& GetText() const { return m_text; }

 private:
  std::u16string m_text;
};

/// The allowed custom sizes: minimum and maximum width and length in the shown unit.
class CStaticText_FormInfo : public CStaticText {
 public:
  using CStaticText::CStaticText;

  /// The ranges and the text in the default unit; nothing shown when they cannot be read.
  int OnInitDone() override;
  /// The text again when "Units" changed. \returns true.
  bool Update() override;

  /// The range text (empty at first).
  const std::u16string& GetText() const { return m_text; }
  /// The unit code the text was built for, then minimum and maximum width and length in
  /// tenths of a millimetre (0 at first).
  int32_t GetValue(size_t index) const { return index < 5 ? m_values[index] : 0; }
  /// The text of the ranges in unit \p unit (0 mm, 1 inches, 2 points).
  std::u16string BuildText(int32_t unit);

 private:
  bool LoadRanges();

  std::u16string m_text;
  int32_t m_values[5] = {};
};

/// The name of the printer's driver, always in the bold title font.
class CStaticText_ProductName : public CStaticText {
 public:
  CStaticText_ProductName(CSystemUIInfo* owner, IDataMgr* data, HWND dialog,
                          const std::string& name, const std::string& templateName)
      : CStaticText(owner, data, dialog, name, templateName, 0) {}
  /// On a reported change the driver name of the sheet's printer, then the show state.
  bool Update() override;
  bool UseBoldTitleFont() override { return true; }
};

class CStaticText_TrimmingSize : public CStaticText {
 public:
  using CStaticText::CStaticText;
  /// The feature's text with %1 the "TrimWidth" number and %2 "mm" or the inch mark.
  /// \returns true.
  bool Update() override;

  /// A text its operations fill (empty at first).
  const std::u16string& GetText() const { return m_text; }

 private:
  std::u16string m_text;
};

/// The zoom the paper settings give, or the text that N-up or booklet printing decides the
/// size; on "PLW" devices the paper names (the output paper after UI string 13500) first.
class CStaticText_ZoomInfo_AdvancePaperSelection : public CStaticText {
 public:
  CStaticText_ZoomInfo_AdvancePaperSelection(CSystemUIInfo* owner, IDataMgr* data, HWND dialog,
                                             const std::string& name,
                                             const std::string& templateName)
      : CStaticText(owner, data, dialog, name, templateName, 0) {}

  /// Rebuilds the text at every refresh and writes it into the control. \returns true.
  bool Update() override;
  /// The zoom text as the tip. \returns 0.
  LRESULT OnGetToolTipText(CMsgInfo& message) override;
  /// Always on the "PLW" paper tabs' texts; else "pfsst_UseToolTip" decides.
  bool IsToolTipEnabled() override;

  /// The text of a device of another kind into \p out. \returns false when a setting it
  /// needs cannot be read (what was built so far stays).
  bool BuildZoomText(std::u16string& out);
  /// The text of a "PLW" device into \p out; as BuildZoomText.
  bool BuildPaperAndZoomText(std::u16string& out);
  /// \p name without its parenthesised size details and the blanks before them.
  static std::u16string TrimSizeDetails(const std::u16string& name);

  /// The text last built.
  const std::u16string& GetZoomText() const { return m_zoomText; }

 private:
  bool IsLayoutSized();
  std::u16string m_zoomText;
};

class CStaticText_OutputBin : public CStaticTextDescription {
 public:
  using CStaticTextDescription::CStaticTextDescription;
  ~CStaticText_OutputBin() override;
  /// The description's Init, then its own output-bin handler when it has none.
  bool Init(CToolTip* tip) override;
  /// Applies the bin change the settings require when it is the only change, then the
  /// description's refresh.
  bool Update() override;

  /// Its output-bin handler, made by Init; not the state source of its display information.
  CCstHandler_OutputBin* GetOutputBinHandler() const { return m_outputBin.get(); }
  /// Replaces its output-bin handler.
  void SetOutputBinHandler(std::unique_ptr<CCstHandler_OutputBin> handler) {
    m_outputBin = std::move(handler);
  }

 private:
  std::unique_ptr<CCstHandler_OutputBin> m_outputBin;
};

class CStaticText_BookletCreationUnits : public CStaticText_Units {
 public:
  using CStaticText_Units::CStaticText_Units;
  ~CStaticText_BookletCreationUnits() override;
  /// The family's Init, then the decorator as the state source.
  bool Init(CToolTip* tip) override;

  /// The decorator, null until Init.
  CCstHandler_BookletCreationUnitsText* GetConstraintHandler() const { return m_handler.get(); }

 private:
  std::unique_ptr<CCstHandler_BookletCreationUnitsText> m_handler;
};

class CStaticText_BookletFinishingUnits : public CStaticText_Units {
 public:
  using CStaticText_Units::CStaticText_Units;
  ~CStaticText_BookletFinishingUnits() override;
  /// The family's Init, then the decorator as the state source.
  bool Init(CToolTip* tip) override;

  /// The decorator, null until Init.
  CCstHandler_BookletFinishingUnitsText* GetConstraintHandler() const { return m_handler.get(); }

 private:
  std::unique_ptr<CCstHandler_BookletFinishingUnitsText> m_handler;
};

class CStaticText_PrintPositionUnits : public CStaticText_Units {
 public:
  using CStaticText_Units::CStaticText_Units;
  ~CStaticText_PrintPositionUnits() override;
  /// The family's Init, then the decorator as the state source.
  bool Init(CToolTip* tip) override;

  /// The decorator, null until Init.
  CCstHandler_PrintPositionUnits* GetConstraintHandler() const { return m_handler.get(); }

 private:
  std::unique_ptr<CCstHandler_PrintPositionUnits> m_handler;
};

class CStaticText_TabMarginShiftUnitsText : public CStaticText_Units {
 public:
  using CStaticText_Units::CStaticText_Units;
  ~CStaticText_TabMarginShiftUnitsText() override;
  /// The family's Init, then the decorator as the state source.
  bool Init(CToolTip* tip) override;

  /// The decorator, null until Init.
  CCstHandler_TabMarginShift* GetConstraintHandler() const { return m_handler.get(); }

 private:
  std::unique_ptr<CCstHandler_TabMarginShift> m_handler;
};

/// A folding-type title: the bold title font and the folding decorator.
class CStaticTextTitle_FoldingType : public CStaticTextTitle {
 public:
  using CStaticTextTitle::CStaticTextTitle;
  ~CStaticTextTitle_FoldingType() override;
  /// The family's Init, then the decorator as the state source.
  bool Init(CToolTip* tip) override;

  /// The decorator, null until Init.
  CCstHandler_FoldingType* GetConstraintHandler() const { return m_handler.get(); }

 private:
  std::unique_ptr<CCstHandler_FoldingType> m_handler;
};

/// The title of the favourites: the bold title font.
class CStaticText_Favorites : public CStaticTextTitle {
 public:
  using CStaticTextTitle::CStaticTextTitle;
  /// It follows the paper/output tab's layout shift.
  bool Init(CToolTip* tip) override;
};

/// An information text of the device settings.
class CStaticText_Info : public CStaticText {
 public:
  using CStaticText::CStaticText;
  /// Stays usable on a sheet that may not change settings.
  int32_t LimitStateWhenReadOnly(int32_t state) override { return state; }
};

}  // namespace Qvpf
