// pf/ui/include/qvui/paper/paperindevice.h - the menu of the paper loaded in the device
// CMenuItems_PaperInDevice lists one item per tray the device reports (size, colour and
// type joined by ", "; trays with the same text once) and makes the chosen tray's paper
// the job's: size, type and colour selected silently, a custom size written directly
// into "CustomPageWidth" and "CustomPageLength". It adds items only while the device
// may be asked for its trays.
#pragma once

#include "qvui/controls/menu.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Qvpf {

/// One tray of the menu; a custom size is "SpecifySize" with its size in micrometres.
struct TrayPaperEntry {
  std::string size;
  std::string color;
  std::string type;
  std::u16string text;
  int32_t width = 0;
  int32_t length = 0;
};

class CMenuItems_PaperInDevice : public CMenuItems {
 public:
  using CMenuItems::CMenuItems;
  ~CMenuItems_PaperInDevice() override;

  /// Nothing unless the device may be asked; else the trays read and their items built.
  void Build() override;
  /// The tray of item \p id made the job's. \returns false outside the entry's ids or
  /// when a selection was refused.
  bool HandleCommand(UINT id) override;
  /// One item per tray: grey when it uses a disabled option, checked when current.
  void BuildItems() override;

  /// The three feature names the trays are compared with and written to.
  virtual void SetFeatureNames();
  /// The trays in "InputBin" order, hidden ones and repeated texts left out.
  virtual void CollectTrays();
  /// The options of \p feature in constraint state \p state.
  virtual void GetOptionsInState(const std::string& feature, std::vector<std::string>& out,
                                 int32_t state);
  virtual bool IsTrayConstrained(const TrayPaperEntry& entry, const std::vector<std::string>& sizes,
                                 const std::vector<std::string>& types,
                                 const std::vector<std::string>& colors);
  virtual bool ContainsOption(const std::string& name, const std::vector<std::string>& list);
  /// Whether the job's size, type and colour (and custom size) are the tray's.
  virtual bool IsCurrentTray(const TrayPaperEntry& entry);
  virtual bool ApplyTray(const TrayPaperEntry& entry);
  /// \p option of \p feature through the rules without any message.
  virtual bool SelectSilently(const std::string& feature, const std::string& option);
  /// Tray \p tray's three features into \p entry. \returns false for a tray that is not
  /// fully reported (unreadable, empty, "*Undefined", a malformed "*Size:").
  virtual bool ReadTray(uint32_t tray, TrayPaperEntry& entry);
  virtual std::string MakeTrayFeatureName(const std::string& name, uint32_t tray);
  virtual bool GetTraySizeText(const TrayPaperEntry& entry, std::u16string& out);
  virtual bool GetTrayTypeText(const std::string& option, std::u16string& out);
  virtual bool GetTrayColorText(const std::string& option, std::u16string& out);
  virtual bool IsTrayDefined(const TrayPaperEntry& entry);

  const std::vector<TrayPaperEntry>& GetTrays() const { return m_trays; }
  const std::u16string& GetDuplicateSizes() const { return m_duplicateSizes; }

 protected:
  std::string m_sizeFeature;
  std::string m_colorFeature;
  std::string m_typeFeature;
  std::vector<TrayPaperEntry> m_trays;
  std::u16string m_duplicateSizes;
};

}  // namespace Qvpf
