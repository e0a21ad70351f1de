// pf/ui/include/qvui/paper/margins.h - the print margins per paper size
// Entries 1 to 6 pair a paper size ("MarginsEntry<n>_PaperSize", "NotDefined" when the
// entry is unused) with its four margins ("MarginsEntry<n>_Left" ... "_Bottom"); entry 7
// holds the margins of every other size ("Margins_Left" ... "Margins_Bottom"). The set is
// read once when it is made; later changes of the settings do not reach it.
#pragma once

#include "qvui/controls/dspinfo.h"

#include <cstdint>
#include <map>
#include <string>

namespace Qvpf {

class IDataMgr;

class CMargins {
 public:
  struct Entry {
    std::string paperSize;  ///< empty when it cannot be read; "dummy" for entry 7
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
  };

  /// Reads the seven entries; a margin that cannot be read counts 0.
  explicit CMargins(IDataMgr* data);
  virtual ~CMargins() = default;

  /// The paper size of entry \p n; empty for an entry not held.
  std::string GetEntryPaperSize(int32_t n) const;
  /// The margins of entry \p n. \returns false, \p out untouched, for an entry not held.
  bool GetEntryMargins(int32_t n, Entry& out) const;
  /// Writes the description's defaults into the four margin settings of entry \p n; a
  /// side whose default cannot be read keeps its value. The set read here is unchanged.
  void ResetEntryToDefaults(int32_t n);

 private:
  IDataMgr* m_data;
  std::map<int32_t, Entry> m_entries;
};

/// The display information of a margin box. Away from "Portrait" a box edits the side the
/// page turned onto it ("Bottom" shows "Right", "Left" "Bottom", "Right" "Top", "Top"
/// "Left") but keeps the label of the side it was asked for.
class CDspInfo_Margins : public CDspInfo_Value {
 public:
  explicit CDspInfo_Margins(IDataMgr* data, ICstHandler* source = nullptr)
      : CDspInfo_Value(data, source) {}

  /// Binds the side the orientation puts on \p name's side. \returns true on a change.
  bool SetFeature(const std::string& name) override;
  /// The label: the display name of the feature asked for, read once.
  const std::u16string& GetFeatureText() const override;
  /// The feature name asked for, before the orientation's swap.
  const std::string& GetAskedFeature() const { return m_asked; }
  /// \p name with its side turned as "Orientation" \p orientation turns it.
  static std::string TurnedSide(const std::string& name, const std::string& orientation);

 private:
  std::string m_asked;
  mutable std::u16string m_label;
};

}  // namespace Qvpf
