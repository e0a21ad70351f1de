// pf/framework/include/qvpf/cst_dmm.h - the tentative-value overlay of the constraint engine
// CCstDMM answers the feature and option questions of the rules through the device-model
// manager, but lets the engine set tentative values that reads see first, so that a choice
// can be evaluated without touching the device model: writes never reach the manager.
// CCstSettingCollector records the switch settings that macros consult while it is
// attached to an overlay.
#pragma once

#include "win/types.h"

#include <list>
#include <map>
#include <string>
#include <vector>

namespace Qvpf {

class IDeviceModelMgr;

/// Feature name -> value of the switches consulted; a later value replaces an earlier.
class CCstSettingCollector {
 public:
  virtual ~CCstSettingCollector() = default;
  virtual void Add(const std::string& feature, const std::string& value) { m_map[feature] = value; }
  /// In feature-name order.
  virtual const std::map<std::string, std::string>& GetMap() const { return m_map; }
  virtual void Clear() { m_map.clear(); }

 private:
  std::map<std::string, std::string> m_map;
};

/// Tentative values over a device-model manager (not owned). Results are S_OK or an
/// error code unless stated.
class CCstDMM {
 public:
  explicit CCstDMM(IDeviceModelMgr* manager) : m_manager(manager) {}
  virtual ~CCstDMM() = default;
  CCstDMM(const CCstDMM&) = delete;
  CCstDMM& operator=(const CCstDMM&) = delete;

  /// True for "PageOrder" always; otherwise whether the manager lists the feature.
  virtual bool HasFeature(const std::string& feature);
  virtual HRESULT GetFeatureNames(std::vector<std::string>& names);
  virtual HRESULT GetOptionNameList(const std::string& feature, std::list<std::string>& names,
                                    DWORD selector);
  /// The manager's option names under a list selector (0: all).
  virtual HRESULT GetOptionNames(const std::string& feature, std::vector<std::string>& names,
                                 DWORD selector);
  virtual HRESULT GetKeywordString(const std::string& keyword, std::string& text);
  virtual HRESULT GetFeatureKeywordValue(const std::string& feature, const std::string& keyword,
                                         std::vector<std::string>& values);
  virtual HRESULT GetOptionKeywordValue(const std::string& feature, const std::string& option,
                                        const std::string& keyword,
                                        std::vector<std::string>& values);
  /// The tentative value as UTF-16 when the feature has one, else the manager's.
  virtual HRESULT GetOptionWide(const std::string& feature, std::u16string& value);
  /// The tentative value when the feature has one, else the manager's.
  virtual HRESULT GetOptionString(const std::string& feature, std::string& value);
  /// The manager's value, ignoring tentative values.
  virtual HRESULT GetModelOptionString(const std::string& feature, std::string& value);
  /// Converted to narrow text for the process locale; E_FAIL when that fails.
  virtual HRESULT SetTentativeWide(const std::string& feature, const std::u16string& option);
  virtual HRESULT SetTentativeInt(const std::string& feature, int32_t value);
  /// Adds or replaces the feature's tentative value. \returns S_OK.
  virtual HRESULT SetTentative(const std::string& feature, const std::string& option);
  virtual void RemoveTentative(const std::string& feature);
  virtual void ClearTentative();
  /// In feature-name order.
  virtual const std::map<std::string, std::string>& GetTentativeMap() const { return m_tentative; }
  virtual IDeviceModelMgr* GetDeviceModelMgr() { return m_manager; }
  /// Takes another manager and drops every tentative value.
  virtual void Rebind(IDeviceModelMgr* manager);
  /// Not owned; null detaches.
  virtual void SetCollector(CCstSettingCollector* collector) { m_collector = collector; }
  virtual CCstSettingCollector* GetCollector() { return m_collector; }

 private:
  IDeviceModelMgr* m_manager;
  std::map<std::string, std::string> m_tentative;
  CCstSettingCollector* m_collector = nullptr;
};

}  // namespace Qvpf
