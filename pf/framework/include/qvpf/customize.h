// pf/framework/include/qvpf/customize.h - the administrator's customisation of one feature
// An administrator may replace a feature's default option ("DefaultOption") and lock the
// feature to it ("NotChange"). CCustomizeState is that state as a flag word,
// CFeatureCustomizeInfo the customisation every feature object keeps, and CCustomizeInfo
// the stack helper through which the rest of the system asks whether a feature is locked
// and which customised default it has. Texts are compared whole and byte for byte.
#pragma once

#include "win/types.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Qvpf {

class CDMLiteAccess;
class IDeviceModelMgr;

/// The customise flag word of one feature.
class CCustomizeState {
 public:
  static constexpr uint16_t kNone = 0x1;           ///< nothing customised; the whole word
  static constexpr uint16_t kDefaultOption = 0x2;  ///< a customised default option applies
  static constexpr uint16_t kNotChange = 0x4;      ///< locked to the customised default

  CCustomizeState() = default;
  explicit CCustomizeState(uint16_t flags) : m_flags(flags) {}
  virtual ~CCustomizeState() = default;

  uint16_t GetFlags() const { return m_flags; }
  void SetFlags(uint16_t flags) { m_flags = flags; }
  bool HasCustomizedDefault() const { return (m_flags & kDefaultOption) != 0; }
  bool IsNotChangeable() const { return (m_flags & kNotChange) != 0; }

 private:
  uint16_t m_flags = 0;
};

/// Updates \p state from a "*CustomizeFlag:" text: "DefaultOption" adds 0x2, "NotChange"
/// adds 0x2 and 0x4, "None" makes the word exactly 1; any other text leaves it. A null
/// \p keyword changes nothing.
void ParseResetKeyword(CCustomizeState* state, const char* keyword);

/// The customisation a feature reads once from the description: the flag word, the flag
/// text as read, the customised default (deciphered when the feature is encrypted) and
/// the typed answer's type code and size.
class CFeatureCustomizeInfo {
 public:
  CFeatureCustomizeInfo() = default;
  virtual ~CFeatureCustomizeInfo() = default;

  CCustomizeState m_state;
  std::string m_flagText;
  std::string m_customizedDefault;
  int32_t m_valueType = 0;
  int32_t m_valueSize = 0;
};

/// Customisation questions about features, asked of a device-model manager or, without
/// one, of a light feature access. Made on the stack; owns nothing. Each predicate starts
/// from a fresh flag word, so a "*CustomizeFlag:" that cannot be read answers false.
class CCustomizeInfo {
 public:
  explicit CCustomizeInfo(IDeviceModelMgr* manager = nullptr, CDMLiteAccess* lite = nullptr)
      : m_manager(manager), m_lite(lite) {}
  virtual ~CCustomizeInfo() = default;

  /// The texts of \p keyword of \p feature: the manager's GetFeatureKeywordValue, else the
  /// light access's GetFeatureKeyword ("DefaultOption" asked as "*DefaultOption:").
  /// \returns E_FAIL with neither.
  HRESULT GetAttribute(const std::string& feature, const char* keyword,
                       std::vector<std::string>* values);
  /// Adds the feature's "*CustomizeFlag:" to \p state. \returns false when it cannot be read;
  /// an answer without text leaves \p state unchanged and is true.
  bool GetCustomizeState(const std::string& feature, CCustomizeState* state);
  /// Whether the feature is locked ("NotChange").
  bool IsNotChangeable(const std::string& feature);
  /// Whether the feature has a customised default ("DefaultOption" or "NotChange").
  bool HasCustomizedDefault(const std::string& feature);
  /// The feature's "DefaultOption" (through a manager: the customised default when one
  /// applies, else the description's). \returns false, \p option untouched, on failure.
  bool GetCustomizedDefault(const std::string& feature, std::string* option);
  /// Whether the feature is locked and \p option is its customised default.
  bool IsLockedToOption(const std::string& feature, const std::string& option);
  /// Whether \p option is the customised default and also the feature's current option.
  /// Needs a manager: false without one.
  bool IsCustomizedDefaultCurrent(const std::string& feature, const std::string& option);

 private:
  IDeviceModelMgr* m_manager;
  CDMLiteAccess* m_lite;
};

}  // namespace Qvpf
