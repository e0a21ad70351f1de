// pf/framework/include/qvpf/preconfig.h - the administrator's pre-configuration
// A section of the model's ".cfg" INI says which features are hidden, dimmed or shown,
// which option a feature starts with and which option it is locked to. CPreConfigInfo
// reads it into three maps and renders them as description text (constraint arrays and
// default options) that the loader merges into the description.
#pragma once

#include "win/error.h"
#include "win/types.h"

#include <map>
#include <string>

namespace Qvpf {

class CPreConfigInfo {
 public:
  /// Feature name (UTF-8) to its stored value.
  using Map = std::map<std::string, std::string>;

  /// Loads the section of \p printer's driver from \p iniPath, or when it is empty from the
  /// driver's first ".cfg" dependent file. A missing file or section leaves the maps empty.
  explicit CPreConfigInfo(HANDLE printer, const std::u16string& iniPath = {});
  virtual ~CPreConfigInfo() = default;

  /// The description text of the maps: display rules, defaults, then enforced options
  /// with their forced and dimming rules, each over its map in feature-name order and
  /// every line ended by a line feed. \returns false with \p text empty when the maps
  /// are empty.
  virtual bool WriteVnfFragment(std::string& text) const;
  /// The enforced or default option of \p feature; false when none is stored.
  virtual bool GetEnforcedValue(const std::string& feature, std::string& value) const;
  virtual bool GetDefaultValue(const std::string& feature, std::string& value) const;

  /// True when the display map holds \p feature with exactly "SHOW".
  bool IsShown(const std::string& feature) const;

  /// True when \p option is the stored default of \p feature and also the feature's
  /// current option, read through \p dataMgr's GetOptionString (HRESULT, feature, out
  /// option).
  template <typename DataMgr>
  bool IsDefaultCurrent(DataMgr& dataMgr, const std::string& feature,
                        const std::string& option) const {
    return IsCurrent(m_default, dataMgr, feature, option);
  }
  /// The same with the enforced option.
  template <typename DataMgr>
  bool IsEnforcedCurrent(DataMgr& dataMgr, const std::string& feature,
                         const std::string& option) const {
    return IsCurrent(m_enforced, dataMgr, feature, option);
  }

  const Map& GetDisplayMap() const { return m_display; }
  const Map& GetDefaultMap() const { return m_default; }
  const Map& GetEnforcedMap() const { return m_enforced; }

  /// The INI section of a driver: its name in UTF-8 with each " ", "/" and "-" made "_".
  static std::string SectionOfDriver(const std::u16string& driverName);

 private:
  void Load(const std::u16string& iniPath);
  void AddEntry(const std::string& entry);

  template <typename DataMgr>
  static bool IsCurrent(const Map& map, DataMgr& dataMgr, const std::string& feature,
                        const std::string& option) {
    auto it = map.find(feature);
    if (it == map.end() || it->second != option) return false;
    std::string current;
    return SUCCEEDED(dataMgr.GetOptionString(feature, current)) && current == option;
  }

  HANDLE m_printer;
  Map m_display;
  Map m_default;
  Map m_enforced;
};

}  // namespace Qvpf
