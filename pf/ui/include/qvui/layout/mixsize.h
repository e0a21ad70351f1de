// pf/ui/include/qvui/layout/mixsize.h - the mixed-size settings dialog and its pictures
// One dialog class for both mixed-size templates, which records "IsOpenMixSizeDialog";
// the partner size of the current paper; the explanatory text A or B by orientations and
// rotation; and the preview in three forms: one picture by a 770-entry code map (the
// PostScript and other drivers), one picture by a 96-entry pattern table (the second form
// of the settings) and a stack of up to eight layers on the finishing picture (PLW).
#pragma once

#include "qvui/controls/bitmapctrl.h"
#include "qvui/controls/statictext.h"
#include "qvui/layout/finishingpreview.h"
#include "qvui/layout/mixsizepartner.h"
#include "qvui/screens/dspdlg.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Qvpf {

/// The current "PaperSize" is one of the options \p macro gives "PaperSize". False for an
/// empty macro result or an unreadable paper.
bool IsPaperSizeInMacro(IDataMgr* data, const char* macro);

/// "DLG_D010_MixedSizeSettings" and "DLG_D010_MixedSizeSettings_Second".
class CDlgMixedSizeSettings : public CDspDlg {
 public:
  using CDspDlg::CDspDlg;

  /// "IsOpenMixSizeDialog" "True" through the constraint engine, then the base.
  LRESULT OnInitDialog(CMsgInfo& message) override;
  /// With valid controls "IsOpenMixSizeDialog" "False" and IDOK; else 0, the dialog stays.
  LRESULT OnOK(CMsgInfo& message) override;
  /// "IsOpenMixSizeDialog" "False", then the base (IDCANCEL).
  LRESULT OnCancel(CMsgInfo& message) override;
};

/// "TXT_D010_MixPageSize": the display name of the current paper's partner, or nothing.
class CStaticText_MixPageSize : public CStaticText {
 public:
  using CStaticText::CStaticText;
  /// The control base's rule, which plain static texts turn off.
  void ApplyTitleFont() override { CCtrlBase::ApplyTitleFont(); }
  /// The label, then the partner's name. \returns true.
  bool Update() override;
};

/// "TXT_D010_MixSizeInfo": the display name of "MixSizeInfo_A" or of "MixSizeInfo_B".
class CStaticText_MixPageInfo : public CStaticText {
 public:
  using CStaticText::CStaticText;
  /// \returns SetText's answer.
  bool Update() override;
  /// \p paper is among the options "@CM_PaperSize_Small" gives "PaperSize".
  virtual bool IsSmallPaper(const std::string& paper);
  /// \p paper is among the options "@CM_PaperSize_Big" gives "PaperSize".
  virtual bool IsBigPaper(const std::string& paper);
  /// "Portrait" and "Landscape".
  virtual bool IsOrientationRotation(const std::string& rotation);
  /// The control's window text, then the show state. \returns true.
  virtual bool SetText(const std::u16string& text);
  /// A when "Orientation" "Portrait" with "MixPageOrientation" "Landscape" meets an
  /// orientation rotation, or neither does; else B.
  virtual bool SelectTextForSmallPaper(const std::string& rotation);
  /// The same for "Orientation" "Landscape" with "MixPageOrientation" "Portrait".
  virtual bool SelectTextForBigPaper(const std::string& rotation);

 private:
  bool SelectText(const std::string& rotation, const char* orientation, const char* other);
  std::u16string Text(const char* feature);
};

/// The mixed-size preview of the PostScript and the other non-PLW drivers.
class CBitmapCtrl_MixBitmap : public CBitmapCtrl {
 public:
  using CBitmapCtrl::CBitmapCtrl;
  /// The code map, then the memory context and its bitmap.
  ~CBitmapCtrl_MixBitmap() override;

  /// GetCodedBitmapId while "CHK_D010_EnableMixSizePrint" is checked in the dialog, else
  /// the plain picture by "Orientation".
  uint32_t GetBitmapId() override;
  /// The window's own pixels, kept in a memory context of the client size, stretched
  /// onto \p dc. \returns 0 without a screen device context, else 1.
  virtual int PaintBackground(HDC dc, int32_t width, int32_t height);
  /// The picture of the code of the eight settings; 56568 when a value has no weight.
  virtual uint32_t GetCodedBitmapId();
  /// Fills the code map (770 entries) once; the factory runs it right after construction.
  virtual void LoadCodeTable();

  /// Redraws on every refresh.
  bool NeedsRedraw(uint8_t, bool) override { return true; }
  void SetWindowRect(const RECT&) override {}
  bool CaptureBackground(HDC target, int32_t width, int32_t height) override {
    return PaintBackground(target, width, height) != 0;
  }

  std::map<uint32_t, uint32_t>& GetCodeTable() { return m_codes; }
  const std::map<uint32_t, uint32_t>& GetCodeTable() const { return m_codes; }

  /// The process-wide {feature, value} pairs, with the last values read.
  static std::vector<std::pair<std::string, std::string>>& Pairs();

 private:
  std::map<uint32_t, uint32_t> m_codes;
  HDC m_memoryDc = nullptr;
  HBITMAP m_memoryBitmap = nullptr;
};

/// The mixed-size preview of the second form of the settings.
class CBitmapCtrl_MixBitmap_Second : public CBitmapCtrl {
 public:
  using CBitmapCtrl::CBitmapCtrl;
  /// The picture of the pattern code; 27264 or 27265 while mixed size is off or the code
  /// has none.
  uint32_t GetBitmapId() override;
  bool NeedsRedraw(uint8_t, bool) override { return true; }
  /// The pattern code of the current settings; 0 when one cannot be read or the paper is
  /// in neither size macro.
  static uint32_t PatternCode(IDataMgr* data);
};

/// The PLW preview's state; compared as a whole.
struct MixBitmapPlwState {
  uint16_t sheetIndex = 0;
  uint16_t sizeIndex = 0;
  uint16_t zFoldIndex = 0;
  uint16_t stapleIndex = 0;
  uint16_t punchIndex = 0;
  uint16_t mixedSize = 0;
  uint16_t zFoldBinding = 0;

  bool operator==(const MixBitmapPlwState&) const = default;
};

/// The mixed-size preview of the PLW driver: up to eight layers.
class CBitmapCtrl_MixBitmap_PLW : public CFinishingBitmap {
 public:
  /// The finishing picture, no state yet, the key map filled.
  CBitmapCtrl_MixBitmap_PLW(CSystemUIInfo* owner, IDataMgr* data, HWND dialog,
                            const std::string& name);
  ~CBitmapCtrl_MixBitmap_PLW() override;

  /// Keeps the state of the settings; redraws when it changed. \returns false when the
  /// first state cannot be computed.
  bool Update() override;
  /// Appends the layers of the current settings. \returns false when a table index was
  /// invalid (the other layers are still there).
  virtual bool ComposeLayers();
  bool CollectLayers() override { return ComposeLayers(); }

  /// The state of the current settings. \returns false without a data manager.
  static bool ComputeState(IDataMgr* data, MixBitmapPlwState& state);

  const MixBitmapPlwState* GetState() const { return m_state.get(); }
  const std::vector<BitmapLayer>& GetComposed() { return Layers(); }
  int RedrawCount() const { return m_redraws; }

 private:
  bool AddKeyed(const std::string& key);
  std::unique_ptr<MixBitmapPlwState> m_state;
  std::unique_ptr<std::map<std::string, BitmapLayer>> m_keys;
  int m_redraws = 0;
};

}  // namespace Qvpf
