// pf/ui/include/qvui/controls/statictext.h - static texts
// Labels that show their feature's display name (CStaticText, written into the control
// itself; the group and title variants in the bold title font), the name of the current
// unit (CStaticText_Units), the current option's description (CStaticTextDescription),
// and CStaticControl, which keeps its template text and is only shown or hidden.
#pragma once

#include "qvui/controls/ctrlbase.h"

#include <string>

namespace Qvpf {

/// UI strings of the unit names.
inline constexpr int32_t kUnitMillimeterStringId = 13093;
inline constexpr int32_t kUnitInchesStringId = 13094;
inline constexpr int32_t kUnitPointStringId = 35235;

class CStaticText : public CCtrlBase {
 public:
  CStaticText(CSystemUIInfo* owner, IDataMgr* data, HWND dialog, const std::string& name,
              const std::string& templateName, int32_t suffixId = 0);
  int OnInitDone() override;
  /// Rewrites the text only when a change flag is set; the show state always.
  bool Update() override;
  /// The text goes into the control itself.
  int32_t GetTitleId() const override { return GetControlId(); }
  /// Keeps the dialog's font.
  void ApplyTitleFont() override {}
  virtual HWND GetTextWindow() const { return GetControlWindow(); }
  const std::string& GetTemplateName() const { return m_templateName; }

 private:
  std::string m_templateName;
};

/// Layout type 6: the text in the bold title font.
class CStaticTextWithGroup : public CStaticText {
 public:
  CStaticTextWithGroup(CSystemUIInfo* owner, IDataMgr* data, HWND dialog, const std::string& name,
                       const std::string& templateName)
      : CStaticText(owner, data, dialog, name, templateName, 0) {}
  void ApplyTitleFont() override { CCtrlBase::ApplyTitleFont(); }
};

/// Layout type 7: the text with suffix 3, in the bold title font.
class CStaticTextTitle : public CStaticText {
 public:
  CStaticTextTitle(CSystemUIInfo* owner, IDataMgr* data, HWND dialog, const std::string& name,
                   const std::string& templateName)
      : CStaticText(owner, data, dialog, name, templateName, 3) {}
  void ApplyTitleFont() override { CCtrlBase::ApplyTitleFont(); }
};

/// Layout type 8: the "*Description:" of the feature's current option.
class CStaticTextDescription : public CStaticText {
 public:
  CStaticTextDescription(CSystemUIInfo* owner, IDataMgr* data, HWND dialog, const std::string& name,
                         const std::string& templateName)
      : CStaticText(owner, data, dialog, name, templateName, 0) {}
  /// Adds flag 1 when the description differs from the shown text (which it becomes).
  uint8_t GetChangeFlags() override;
  std::u16string GetDisplayText() override { return GetShownText(); }
};

/// The name of the unit "Units" chooses, rewritten at every update.
class CStaticText_Units : public CStaticText {
 public:
  using CStaticText::CStaticText;
  bool Update() override;
};

/// A static item that keeps its template text: only shown, greyed or hidden.
class CStaticControl : public CCtrlBase {
 public:
  CStaticControl(CSystemUIInfo* owner, IDataMgr* data, HWND dialog, const std::string& name,
                 int32_t suffixId = 0)
      : CCtrlBase(owner, data, dialog, name, suffixId) {}
  int OnInitDone() override;
  bool Update() override;
  LRESULT OnContextMenu(CMsgInfo&) override { return 0; }
  virtual HWND GetTextWindow() const { return nullptr; }
};

}  // namespace Qvpf
