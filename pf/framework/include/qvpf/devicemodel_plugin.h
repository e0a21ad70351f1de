// pf/framework/include/qvpf/devicemodel_plugin.h - the description's device model
// CDeviceModel_PlugIn answers for the loaded description: its features, options, global
// keywords and device fonts as typed attribute answers, string-resource references
// resolved, display names with fall-backs, a few fixed paper answers, and an answer cache.
// It keeps no option values: every read and write of a value goes to the settings router
// CPrinterDriverSettings that it owns. CFeatureDataCache holds the printer-data services
// of the settings stores' feature data caches.
#pragma once

#include "qvpf/devicemodel.h"
#include "qvpf/vnf_cache_data.h"
#include "qvpf/vnf_desc.h"
#include "win/types.h"

#include <cstdint>
#include <initializer_list>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Qvpf {

class CResourceHandler;

/// The description's model. Attribute answers are {type code, value pointer, size}; a
/// narrow text read from a node points into the description, every value the model
/// makes stays owned by the model (its answer cache, its interned texts or its kept wide
/// answers) until it is destroyed.
class CDeviceModel_PlugIn : public CDeviceModel {
 public:
  /// Creates the settings router over (\p description, \p printer, \p privateDevmode) and
  /// a resource handler on the description's folder. Throws std::invalid_argument
  /// ("CDeviceModel_PlugIn") for a null description.
  CDeviceModel_PlugIn(CDeviceDescription_PlugIn* description, BYTE* privateDevmode, HANDLE printer);
  ~CDeviceModel_PlugIn() override;

 private:
  CDeviceDescription_PlugIn* m_description = nullptr;
  std::unique_ptr<CResourceHandler> m_resources;
  CDataCache m_cache;
  std::list<std::u16string> m_interned;
  std::map<std::pair<uint64_t, std::string>, std::u16string> m_wideAnswers;
};

/// The printer-data services of the feature data caches ("FeatureDataCache_*" REG_BINARY
/// values under "PrinterDriverData": an 8-byte header, then the payload) and of the two
/// ids that say for which description they were made.
class CFeatureDataCache {
 public:
  CFeatureDataCache() = default;
  virtual ~CFeatureDataCache() = default;

  /// The header before every payload: 0 (4 bytes), version 1 (16 bits), header size 8, 0.
  static constexpr BYTE kHeader[8] = {0, 0, 0, 0, 1, 0, 8, 0};

  /// True when "FeatureDataCache_ID" holds \p id; a missing value counts as id 0.
  bool IsFeatureDataCacheIdCurrent(HANDLE printer, uint32_t id);
  /// The whole value \p name (header included) in a new buffer with its \p size, when the
  /// ids are current for \p id; null otherwise.
  std::unique_ptr<BYTE[]> ReadFeatureDataCache(HANDLE printer, LPCWSTR name, DWORD* size,
                                               uint32_t id);
  /// True when "FeatureDataCache_ID_Check" equals "FeatureDataCache_ID" (a missing ID is
  /// 0; a missing check value is consistent only with ID 0).
  bool IsFeatureDataCacheConsistent(HANDLE printer);
  /// Writes the header and \p payload as the REG_BINARY value \p name; the ids stay.
  bool WriteFeatureDataCache(HANDLE printer, LPCWSTR name, const BYTE* payload, DWORD size);
};

/// The printer-data names of the two ids.
inline constexpr char16_t kFeatureDataCacheIdValue[] = u"FeatureDataCache_ID";
inline constexpr char16_t kFeatureDataCacheIdCheckValue[] = u"FeatureDataCache_ID_Check";

}  // namespace Qvpf
