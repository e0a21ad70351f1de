// pf/framework/include/qvpf/vnf_cache_data.h - caches of answers computed from the description
// CDataCache keeps typed answers under a text key for one owner (the plug-in device
// model); CAttributeCache_Singleton keeps, for the whole process, the value pointers of
// seven per-feature attributes that the settings stores read again and again.
#pragma once

#include "qvpf/vnf_desc.h"
#include "win/types.h"

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>

namespace Qvpf {

/// A store of computed answers: type code, data block and size under a text key.
class CDataCache {
 public:
  CDataCache() = default;
  CDataCache(const CDataCache&) = delete;
  CDataCache& operator=(const CDataCache&) = delete;
  virtual ~CDataCache() = default;

  /// The entry under \p key (each output may be null). \returns false when absent.
  virtual bool Find(const std::string& key, uint32_t* type, const BYTE** data, uint32_t* size);
  /// Stores {type, data, size} under \p key, replacing an earlier entry; the cache owns
  /// \p data from then on. A null \p data is ignored.
  virtual void Add(const std::string& key, uint32_t type, std::unique_ptr<BYTE[]> data,
                   uint32_t size);

 private:
  struct Entry {
    uint32_t type = 0;
    std::unique_ptr<BYTE[]> data;
    uint32_t size = 0;
  };
  std::map<std::string, Entry> m_entries;
};

/// Process-wide cache from a node index to the value pointer of one of seven attributes:
/// "*OEMDataType:", "*Featuretype:", "*GPDKeywordMap:" and "*PPDKeywordMap:" (one map for
/// both), "*InputType:", "*Security:", "*DataType:", "*FeatureProperty:". Its entries are
/// nodes and values of the loaded description, so it is never cleared while that lives.
class CAttributeCache_Singleton {
 public:
  /// The process's cache, created on first use under the cache's lock.
  static CAttributeCache_Singleton* GetInstance();
  /// Destroys the process's cache; the next GetInstance makes a new one. For the unload
  /// of the module and for hosts that load another description.
  static void ReleaseInstance();

  CAttributeCache_Singleton(const CAttributeCache_Singleton&) = delete;
  CAttributeCache_Singleton& operator=(const CAttributeCache_Singleton&) = delete;
  virtual ~CAttributeCache_Singleton() = default;

  /// Adds the handle's node index with \p value to the keyword's map; an index already
  /// there keeps its first value. Nothing for another keyword or a null handle.
  virtual void Put(const VnfNodeHandle* handle, const char* keyword, const char* value);
  /// The stored value for the handle's node in the keyword's map; null when absent.
  virtual const char* Get(const VnfNodeHandle* handle, const char* keyword);

 private:
  CAttributeCache_Singleton() = default;
  std::array<std::map<int32_t, const char*>, 7> m_maps;
};

}  // namespace Qvpf
