// pf/ui/include/qvui/paper/traycombo.h - the tray list with what each tray holds
// CComboBox_InputBinAndPaperInfo is the combo box of the input trays: beside each tray's
// name its items show, in columns, the feed-direction icon, the loaded paper size with
// its direction, the paper type and the paper colour, as the device reports them in the
// tray features. The device's own tray order ("@CM_InputBin_ADCSequence" less the trays
// the rules hide) is kept in "ValidTray" as "name#name#"; a tray's number follows its
// place there, one higher from the bypass tray on. "Auto" shows the job's own paper type
// and colour when the job-paper flag is set, "Bypass" the bypass paper's type.
#pragma once

#include "qvui/controls/combobox.h"
#include "qvui/controls/tooltip.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Qvpf {

/// The feed-direction icons: a long edge first and a short edge first under "LR".
inline constexpr int kFeedIconLongEdge = 22720;
inline constexpr int kFeedIconShortEdge = 22721;
/// The widest tool tip: the largest 32-bit signed value, so a tip never wraps.
inline constexpr int kTrayTipMaxWidth = 2147483647;

/// Appends the entries of a "ValidTray" text to \p trays: every non-empty run of
/// characters other than "#" that a "#" closes; a last run without its "#" is dropped.
void ParseValidTrays(std::string_view text, std::vector<std::string>& trays);
/// \p trays each followed by "#" ("A#B#"; no tray gives an empty text).
std::string JoinValidTrays(const std::vector<std::string>& trays);

/// The texts one tray item shows.
class CTrayInfo {
 public:
  virtual ~CTrayInfo() = default;

  std::u16string type;
  std::u16string size;  ///< the size, a blank and the direction
  std::u16string color;
};

class CComboBox_InputBinAndPaperInfo : public CComboBox {
 public:
  CComboBox_InputBinAndPaperInfo(CSystemUIInfo* owner, IDataMgr* data, HWND dialog,
                                 const std::string& name, bool jobPaper)
      : CComboBox(owner, data, dialog, name), m_jobPaper(jobPaper) {}
  ~CComboBox_InputBinAndPaperInfo() override;

  /// The combo box's Init with the control's own tool tip (\p tip is not used), then
  /// "ValidTray" written and read back. \returns the combo box's answer.
  bool Init(CToolTip* tip) override;
  /// As the base, then the whole control repainted.
  bool Update() override;
  /// Refills on bits 1 and 4, rebuilds the duplicate sizes, the tray texts and the column
  /// widths, and with the extension on the dropped width; then the selection, the label
  /// and the tip text.
  void ApplyChanges(uint8_t flags, bool valueChanged) override;
  /// The status icon, then the tray's feed-direction icon.
  void DrawItemImage(DRAWITEMSTRUCT& item) override;
  /// The option name, then the tray's columns.
  void DrawItemText(DRAWITEMSTRUCT& item) override;
  /// Makes the own tip's window (never wrapping), then registers the control with it.
  void AttachToolTip(CToolTip* tip) override;
  /// The current item's name and texts, each padded with blanks to its column width.
  void GetToolTipItemText(std::u16string& out) override;

  /// "@CM_InputBin_ADCSequence" of "InputBin" less the bins the rules hide, into
  /// "ValidTray". \returns false when the text could not be written.
  bool StoreValidTrays();
  /// "ValidTray" read back into the valid-tray list, which is emptied first.
  bool LoadValidTrays();
  /// The tray number of visible item \p visible before the tray-number adjustment:
  /// its place in the valid-tray list, one higher from the bypass tray's place on;
  /// -1 for an item that is not a listed tray.
  int32_t GetTrayNumber(uint32_t visible);
  /// The bypass paper's type text.
  bool GetBypassPaperTypeText(std::u16string& out);
  /// The job's paper type and colour texts.
  bool GetAutoPaperTypeText(std::u16string& out);
  bool GetAutoPaperColorText(std::u16string& out);
  /// Tray \p tray's size and direction, type and colour texts (\p tray as GetTrayNumber
  /// gives it).
  bool GetTraySizeText(int32_t tray, std::u16string& out);
  bool GetTrayTypeText(int32_t tray, std::u16string& out);
  bool GetTrayColorText(int32_t tray, std::u16string& out);
  bool HasTrayPaperColor(int32_t tray);
  /// Icon 22720 or 22721 for "SEF" and "LEF" by "pfsst_FeedDirection"; null for any other
  /// direction or an icon that does not load. The caller destroys it.
  HICON LoadFeedDirectionIcon(const std::string& direction);
  /// Every listed option's texts and the column widths.
  void MeasureColumns();
  /// \p text in [left, right) of \p item, vertically centred, cut with an ellipsis.
  void DrawColumnText(const DRAWITEMSTRUCT& item, const std::u16string& text, int left, int right);
  /// \p column with as many blanks as fill \p width (none when it is wider), onto \p out.
  void AppendPaddedColumn(std::u16string& out, const std::u16string& column, int32_t width);

  bool IsJobPaper() const { return m_jobPaper; }
  const std::vector<std::string>& GetValidTrays() const { return m_validTrays; }
  /// The texts of option \p option; null before its first measuring.
  const CTrayInfo* FindTrayInfo(const std::string& option) const;
  int32_t GetNameColumnWidth() const { return m_nameWidth; }
  int32_t GetSizeColumnWidth() const { return m_sizeWidth; }
  int32_t GetTypeColumnWidth() const { return m_typeWidth; }
  int32_t GetColorColumnWidth() const { return m_colorWidth; }
  int32_t GetTotalWidth() const { return m_totalWidth; }
  CToolTip& GetOwnToolTip() { return m_ownTip; }
  const std::u16string& GetDuplicateSizes() const { return m_duplicateSizes; }

 private:
  /// The tray feature \p prefix of \p tray, or "" for a tray that is not listed.
  std::string TrayFeature(const char* prefix, int32_t tray);
  bool IsExtensionOn();
  int DialogUnitsToPixels(int units);
  bool OptionTexts(const std::string& option, uint32_t visible, CTrayInfo& texts);

  std::vector<std::string> m_validTrays;
  bool m_jobPaper;
  std::map<std::string, std::unique_ptr<CTrayInfo>> m_trays;
  int32_t m_nameWidth = 0;
  int32_t m_typeWidth = 0;
  int32_t m_sizeWidth = 0;
  int32_t m_colorWidth = 0;
  int32_t m_totalWidth = 0;
  CToolTip m_ownTip;
  std::u16string m_duplicateSizes;
};

}  // namespace Qvpf
