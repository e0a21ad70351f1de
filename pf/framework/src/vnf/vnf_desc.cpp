// pf/framework/src/vnf/vnf_desc.cpp - the loaded description and its lookups
// Every lookup walks one run of the block's node table. The 16-bit hashes in the records
// filter candidates before any text comparison; the walk stops at the run's terminator,
// which the block reader guarantees (and Node() answers past the table's end).
#include "qvpf/vnf_desc.h"

#include "win/error.h"

#include <cstring>
#include <string_view>

namespace Qvpf {
namespace {

constexpr char kFeatureKeyword[] = "*Feature:";
constexpr char kBlanks[] = " \n";
// Shared answer for an empty list, so the caller gets a null-terminated array instead of a null
// pointer.
const char* const kEmptyValueList[] = {nullptr};

// An empty text with prefix set matches every keyword.
bool Matches(std::string_view recorded, const char* text, bool prefix) {
  return prefix ? recorded.starts_with(text) : recorded == text;
}

}  // namespace

// --- CDeviceDescription_PlugIn --------------------------------------------------------

HRESULT CDeviceDescription_PlugIn::FindNodes(const VnfNodeHandle*, const char*,
                                             std::vector<VnfNodeHandle>*) {
  // The base class answers like a description without nodes: success with nothing added here, and
  // zero, null or false in the methods below.
  return S_OK;
}

uint32_t CDeviceDescription_PlugIn::HasChildren(const VnfNodeHandle*) { return 0; }

const char* CDeviceDescription_PlugIn::GetValueAt(uint32_t) { return nullptr; }

const char* CDeviceDescription_PlugIn::GetNodeValue(const VnfNodeHandle*) { return nullptr; }

// Cuts the text at "(", "," and ")" and trims the blanks, so "LIST(a, b)" gives LIST, a and b.
// With null items it only reports whether there is a text.
bool CDeviceDescription_PlugIn::SplitList(const char* text, std::vector<std::string>* items) {
  if (text == nullptr) return false;
  if (items == nullptr) return true;
  const std::string copy(text);
  constexpr size_t npos = std::string::npos;
  size_t i = 0;
  while (i < copy.size()) {
    const size_t start = copy.find_first_not_of(kBlanks, i);
    if (start == npos) break;  // only blanks are left
    const size_t separator = copy.find_first_of("(,)", start);
    // Before a separator at 0 (and without one) the whole text is searched: npos - 1.
    size_t last = copy.find_last_not_of(kBlanks, separator - 1);
    // In "a, ,b" the second round has start 3 at the separator and last 1. Moving last to 3 makes
    // the length 1; otherwise last - start + 1 would wrap.
    if (last != npos && start > last) last = separator;
    items->push_back(last == npos ? copy.substr(start) : copy.substr(start, last - start + 1));
    if (separator == npos) break;
    i = separator + 1;
  }
  return true;
}

bool CDeviceDescription_PlugIn::GetChildKeywords(const VnfNodeHandle*,
                                                 std::vector<std::string_view>*) {
  return false;
}

void CDeviceDescription_PlugIn::SetFolder(const std::u16string& path) {
  const size_t slash = path.rfind(u'\\');
  // Keeps the trailing backslash, so a file name can be appended directly. A path without one
  // leaves the folder unchanged.
  if (slash != std::u16string::npos) m_folder = path.substr(0, slash + 1);
}

// --- CDeviceDescription_PlugIn_bin ----------------------------------------------------

CDeviceDescription_PlugIn_bin::CDeviceDescription_PlugIn_bin(VnfBlockPtr block)
    : m_block(block ? std::move(block) : VnfBlockPtr(new VnfBlock)) {}

CDeviceDescription_PlugIn_bin::~CDeviceDescription_PlugIn_bin() = default;

// Gives the first entry of the run below a node, or 0 if it has none. A null handle means the top
// level, whose run starts at 1. Index 0 is answered with 0 because that entry's childIndex is the
// node count, not a run.
uint32_t CDeviceDescription_PlugIn_bin::RunStart(const VnfNodeHandle* handle) const {
  if (handle == nullptr) return 1;
  const auto index = static_cast<uint32_t>(handle->index);
  if (index == 0) return 0;
  return m_block->Node(index).childIndex;
}

// Never returns null, so results can go straight to strcmp. The pointer leads into the block and
// lives as long as it does.
const char* CDeviceDescription_PlugIn_bin::Text(uint16_t id) const {
  const std::string_view text = m_block->String(id);
  return text.data() != nullptr ? text.data() : "";
}

// Returns the entry index of the match, with 0 for none. n counts full matches from 0: for
// keywords K, L, K starting at entry 4, n = 1 skips entry 4 and returns 6.
uint32_t CDeviceDescription_PlugIn_bin::FindInRun(uint32_t start, const char* keyword,
                                                  const char* value, uint32_t n) const {
  if (start == 0) return 0;
  const uint16_t keywordHash = VnfHash16(keyword);
  const uint16_t valueHash = value != nullptr ? VnfHash16(value) : 0;
  for (uint32_t i = start;; ++i) {
    const VnfBlockNode node = m_block->Node(i);
    if (node.keywordId == 0) return 0;
    // Different texts can share a 16-bit hash, so the comparison is still needed after the hashes
    // agree.
    if (node.keywordHash != keywordHash || std::strcmp(Text(node.keywordId), keyword) != 0)
      continue;
    if (value != nullptr &&
        (node.valueHash != valueHash || std::strcmp(Text(node.valueId), value) != 0))
      continue;
    if (n == 0) return i;
    --n;
  }
}

HRESULT CDeviceDescription_PlugIn_bin::FindNodes(const VnfNodeHandle* handle, const char* keyword,
                                                 std::vector<VnfNodeHandle>* nodes) {
  // Matches are appended to what the caller passed, and finding none still gives S_OK.
  if (keyword == nullptr || nodes == nullptr) return E_FAIL;
  CCritSecLock lock(m_lock);
  const uint32_t start = RunStart(handle);
  if (start == 0) return S_OK;
  const uint16_t hash = VnfHash16(keyword);
  for (uint32_t i = start;; ++i) {
    const VnfBlockNode node = m_block->Node(i);
    if (node.keywordId == 0) break;
    if (node.keywordHash == hash && std::strcmp(Text(node.keywordId), keyword) == 0)
      nodes->push_back(VnfNodeHandle{0, i});
  }
  return S_OK;
}

HRESULT CDeviceDescription_PlugIn_bin::GetValues(const VnfNodeHandle* handle,
                                                 std::vector<std::string>* values, const char* text,
                                                 bool prefix) {
  if (values == nullptr || text == nullptr) return E_FAIL;
  CCritSecLock lock(m_lock);
  const uint32_t start = RunStart(handle);
  if (start == 0) return S_OK;
  for (uint32_t i = start;; ++i) {
    const VnfBlockNode node = m_block->Node(i);
    if (node.keywordId == 0) break;
    // The hash filter isn't used here, since a prefix doesn't hash like the whole keyword. The
    // values are copied, so they stay valid without the block.
    if (Matches(m_block->String(node.keywordId), text, prefix))
      values->emplace_back(Text(node.valueId));
  }
  return S_OK;
}

// Builds each list once and then answers from m_valueLists. The array belongs to this object, so
// callers must neither free it nor use it after the object is gone.
HRESULT CDeviceDescription_PlugIn_bin::GetValueList(const VnfNodeHandle* handle,
                                                    const char* const** values, uint32_t* count,
                                                    const char* keyword, bool prefix) {
  if (keyword == nullptr) return E_FAIL;
  CCritSecLock lock(m_lock);
  auto answer = [&](const char* const* array, uint32_t n) {
    if (values != nullptr) *values = array;
    if (count != nullptr) *count = n;
    return S_OK;
  };
  const uint32_t start = RunStart(handle);
  if (start == 0) return answer(kEmptyValueList, 0);
  // Bit 32 keeps prefix and exact questions about the same run apart: run 5 gives key 5 for exact
  // and 4294967301 for prefix.
  const uint64_t run = start | (prefix ? uint64_t{1} << 32 : 0);
  if (auto it = m_valueLists.find(ListQuestion{run, keyword}); it != m_valueLists.end()) {
    // An empty list is stored with a null array, so the shared empty one is returned in its place.
    if (it->second.second == 0) return answer(kEmptyValueList, 0);
    return answer(it->second.first.get(), it->second.second);
  }
  std::unique_ptr<const char*[]> array;
  const uint32_t n = ListValues(handle, values != nullptr ? &array : nullptr, keyword, prefix);
  // The caller wanted only the count, so no array was built. Nothing is stored, and a later call
  // that asks for values still builds the list.
  if (n != 0 && !array) return answer(nullptr, n);
  // Must be taken before array is moved into the map. The move passes on ownership but leaves the
  // heap address the same.
  const char* const* stored = n == 0 ? kEmptyValueList : array.get();
  m_valueLists.emplace(ListKey{run, keyword}, std::make_pair(std::move(array), n));
  return answer(stored, n);
}

uint32_t CDeviceDescription_PlugIn_bin::ListValues(const VnfNodeHandle* handle,
                                                   std::unique_ptr<const char*[]>* values,
                                                   const char* text, bool prefix) {
  if (text == nullptr) return 0;
  const uint32_t start = RunStart(handle);
  if (start == 0) return 0;
  std::vector<const char*> found;
  const uint16_t hash = VnfHash16(text);
  for (uint32_t i = start;; ++i) {
    const VnfBlockNode node = m_block->Node(i);
    if (node.keywordId == 0) break;
    // Only an exact question can be filtered by hash.
    if (!prefix && node.keywordHash != hash) continue;
    if (Matches(m_block->String(node.keywordId), text, prefix)) found.push_back(Text(node.valueId));
  }
  // The array pointer is set only when something was found. It has one slot more than the count,
  // for the closing null, and its strings stay in the block.
  if (!found.empty() && values != nullptr) {
    *values = std::make_unique<const char*[]>(found.size() + 1);
    std::copy(found.begin(), found.end(), values->get());  // the last stays null
  }
  return static_cast<uint32_t>(found.size());
}

uint32_t CDeviceDescription_PlugIn_bin::HasChildren(const VnfNodeHandle* handle) {
  // The result is the start of the run, not a number of children; only zero or nonzero matters to
  // a yes-or-no test.
  return RunStart(handle);
}

// The first call indexes the values of the "*Feature:" entries at the top level, and later calls
// use that map. It changes m_features, so the caller must hold m_lock, as FindKeywordValue does.
// An unknown name gives E_FAIL, not the E_INVALIDARG of the other searches.
HRESULT CDeviceDescription_PlugIn_bin::FindFeature(VnfNodeHandle* found, const char* name) {
  if (m_features.empty()) {
    for (uint32_t i = 1;; ++i) {
      const VnfBlockNode node = m_block->Node(i);
      if (node.keywordId == 0) break;
      if (std::strcmp(Text(node.keywordId), kFeatureKeyword) == 0)
        m_features.emplace(Text(node.valueId), i);  // a name entered twice keeps its first
    }
  }
  const auto it = m_features.find(name);
  if (it == m_features.end()) return E_FAIL;
  *found = VnfNodeHandle{0, it->second};
  return S_OK;
}

HRESULT CDeviceDescription_PlugIn_bin::FindKeywordValue(const VnfNodeHandle* handle,
                                                        VnfNodeHandle* found, const char* keyword,
                                                        const char* value) {
  if (found == nullptr || keyword == nullptr || value == nullptr) return E_FAIL;
  if (*keyword == 0) return E_INVALIDARG;
  CCritSecLock lock(m_lock);
  // Features are looked up at the top level whatever handle was passed.
  if (std::strcmp(keyword, kFeatureKeyword) == 0) return FindFeature(found, value);
  const uint32_t node = FindInRun(RunStart(handle), keyword, value, 0);
  if (node == 0) return E_INVALIDARG;
  *found = VnfNodeHandle{0, node};
  return S_OK;
}

// n counts from 0 among the children with this keyword, and a null handle searches the top level.
// On failure found is left unchanged.
HRESULT CDeviceDescription_PlugIn_bin::FindChild(const VnfNodeHandle* handle, VnfNodeHandle* found,
                                                 const char* keyword, uint32_t n) {
  if (found == nullptr || keyword == nullptr) return E_FAIL;
  if (*keyword == 0) return E_INVALIDARG;
  CCritSecLock lock(m_lock);
  const uint32_t node = FindInRun(RunStart(handle), keyword, nullptr, n);
  if (node == 0) return E_INVALIDARG;
  *found = VnfNodeHandle{0, node};
  return S_OK;
}

const char* CDeviceDescription_PlugIn_bin::GetValueAt(uint32_t index) {
  return Text(m_block->Node(index).valueId);
}

const char* CDeviceDescription_PlugIn_bin::GetNodeValue(const VnfNodeHandle* handle) {
  // Entry 0 of a compiled block carries no value, so a null handle gives "" here, where the base
  // class gives null.
  return GetValueAt(handle != nullptr ? static_cast<uint32_t>(handle->index) : 0);
}

// The size includes the terminator: "abc" gives 4 and an empty value gives 1. The text stays in
// the block and isn't the caller's to free.
HRESULT CDeviceDescription_PlugIn_bin::GetNodeText(const VnfNodeHandle* handle, const char** text,
                                                   uint32_t* size) {
  if (text == nullptr || size == nullptr) return E_FAIL;
  CCritSecLock lock(m_lock);
  *text = GetNodeValue(handle);
  *size = static_cast<uint32_t>(std::strlen(*text)) + 1;
  return S_OK;
}

HRESULT CDeviceDescription_PlugIn_bin::GetAttribute(const VnfNodeHandle* handle, const char** text,
                                                    uint32_t* size, const char* keyword,
                                                    uint32_t n) {
  if (text == nullptr || size == nullptr || keyword == nullptr || *keyword == 0)
    return E_INVALIDARG;
  // FindChild and GetNodeText take m_lock again on the same thread, so the lock has to be
  // recursive, as a Windows critical section is.
  CCritSecLock lock(m_lock);
  VnfNodeHandle found;
  const HRESULT hr = FindChild(handle, &found, keyword, n);
  if (hr != S_OK) return hr;
  return GetNodeText(&found, text, size);
}

bool CDeviceDescription_PlugIn_bin::GetChildKeywords(const VnfNodeHandle* handle,
                                                     std::vector<std::string_view>* keywords) {
  if (keywords == nullptr) return false;
  CCritSecLock lock(m_lock);
  const uint32_t start = RunStart(handle);
  if (start == 0) return true;
  for (uint32_t i = start;; ++i) {
    const VnfBlockNode node = m_block->Node(i);
    if (node.keywordId == 0) break;
    // The views point into the block and must not outlive it. A keyword that occurs several times
    // is listed each time.
    keywords->emplace_back(Text(node.keywordId));
  }
  return true;
}

bool CDeviceDescription_PlugIn_bin::GetTopHandle(VnfNodeHandle* top) {
  if (top != nullptr) *top = VnfNodeHandle{0, 1};
  return true;
}

bool CDeviceDescription_PlugIn_bin::GetFirstChild(const VnfNodeHandle* handle,
                                                  VnfNodeHandle* child) {
  // A null handle stands for the level above the top entries, whose first child is entry 1.
  if (handle == nullptr) return GetTopHandle(child);
  const uint32_t start = RunStart(handle);
  // A child list without nodes still compiles to a run holding just its terminator, so a nonzero
  // start alone doesn't prove that there is a child.
  if (start == 0 || m_block->Node(start).keywordId == 0) return false;
  // child may be null when the caller only wants to know whether a child exists.
  if (child != nullptr) *child = VnfNodeHandle{0, start};
  return true;
}

}  // namespace Qvpf
