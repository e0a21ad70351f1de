// pf/framework/src/vnf/vnf_cache_data.cpp - answer cache and process-wide attribute cache

#include "qvpf/vnf_cache_data.h"

#include <cstring>

namespace Qvpf {
namespace {

// The attribute cache's lock, made at module load and held for its creation and each use.
CCriticalSection2 g_attributeCacheLock;
// Null until the first GetInstance and again after ReleaseInstance. A pointer fetched before the
// release must not be used after it.
std::unique_ptr<CAttributeCache_Singleton> g_attributeCache;

// The map of each cached keyword; -1 for a keyword that has none.
int MapOf(const char* keyword) {
  static constexpr const char* kKeywords[] = {
      "*OEMDataType:", "*Featuretype:", "*GPDKeywordMap:", "*PPDKeywordMap:",
      "*InputType:",   "*Security:",    "*DataType:",      "*FeatureProperty:"};
  // Runs parallel to kKeywords, so the two tables must change together. Both keyword-map keywords
  // share map 2: "*PPDKeywordMap:" at position 3 gives 2, and "*FeatureProperty:" at position 7
  // gives 6.
  static constexpr int kMaps[] = {0, 1, 2, 2, 3, 4, 5, 6};
  if (keyword == nullptr) return -1;
  for (size_t i = 0; i < std::size(kKeywords); ++i)
    if (std::strcmp(keyword, kKeywords[i]) == 0) return kMaps[i];
  return -1;
}

}  // namespace

// Each output pointer may be null, and on a miss none is written. The data still belongs to the
// cache and is valid until the key is added again or the cache goes away.
bool CDataCache::Find(const std::string& key, uint32_t* type, const BYTE** data, uint32_t* size) {
  const auto it = m_entries.find(key);
  if (it == m_entries.end()) return false;
  if (type != nullptr) *type = it->second.type;
  if (data != nullptr) *data = it->second.data.get();
  if (size != nullptr) *size = it->second.size;
  return true;
}

// Takes over the buffer. An existing entry for the key is replaced and its buffer freed, while
// null data leaves it as it was.
void CDataCache::Add(const std::string& key, uint32_t type, std::unique_ptr<BYTE[]> data,
                     uint32_t size) {
  if (!data) return;
  m_entries[key] = Entry{type, std::move(data), size};
}

CAttributeCache_Singleton* CAttributeCache_Singleton::GetInstance() {
  CCritSecLock lock(g_attributeCacheLock);
  if (!g_attributeCache) g_attributeCache.reset(new CAttributeCache_Singleton);
  return g_attributeCache.get();
}

void CAttributeCache_Singleton::ReleaseInstance() {
  CCritSecLock lock(g_attributeCacheLock);
  g_attributeCache.reset();
}

void CAttributeCache_Singleton::Put(const VnfNodeHandle* handle, const char* keyword,
                                    const char* value) {
  const int map = MapOf(keyword);
  if (map < 0 || handle == nullptr) return;
  CCritSecLock lock(g_attributeCacheLock);
  // emplace keeps the first value stored for a node. Only the pointer is kept, so the text must
  // outlive its use through Get.
  m_maps[map].emplace(static_cast<int32_t>(handle->index), value);
}

// Null stands for a keyword that isn't cached, a null handle or a node with no stored value. The
// lock covers the lookup, not the later use of the pointer.
const char* CAttributeCache_Singleton::Get(const VnfNodeHandle* handle, const char* keyword) {
  const int map = MapOf(keyword);
  if (map < 0 || handle == nullptr) return nullptr;
  CCritSecLock lock(g_attributeCacheLock);
  const auto it = m_maps[map].find(static_cast<int32_t>(handle->index));
  return it != m_maps[map].end() ? it->second : nullptr;
}

}  // namespace Qvpf
