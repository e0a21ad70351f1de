// pf/framework/include/qvpf/vnf_desc.h - the loaded device description and its queries
// CDeviceDescription_PlugIn is the query interface every component uses to read the
// description; CDeviceDescription_PlugIn_bin answers it straight from one compiled block.
// Nodes are addressed by VnfNodeHandle: a null handle pointer is the top level, a handle
// whose index is 0 is no node. Every value answer points into the block's string pool and
// stays valid while the description lives. Lookups never throw.
#pragma once

#include "qvpf/critsec.h"
#include "qvpf/vnf_block.h"
#include "win/types.h"

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>
#include <utility>
#include <vector>

namespace Qvpf {

/// A description node: a reserved word (0 in every handle the description makes) and the
/// node's index in the block's node table (only its low 32 bits are read).
struct VnfNodeHandle {
  uint64_t reserved = 0;
  uint64_t index = 0;
};
static_assert(sizeof(VnfNodeHandle) == 16);

/// Something worked out from a description's records alone and kept with it (see Memo).
class CDescriptionMemo {
 public:
  virtual ~CDescriptionMemo() = default;
};

/// The query interface of the loaded description. The base answers 0 to the node queries
/// and keeps the description folder and the cache key; the value lookups belong to the
/// derived class. Below, the run of a handle is the list of sibling records a lookup
/// scans: the top-level list for a null handle, none for index 0, else the node's block.
class CDeviceDescription_PlugIn {
 public:
  CDeviceDescription_PlugIn() = default;
  CDeviceDescription_PlugIn(const CDeviceDescription_PlugIn&) = delete;
  CDeviceDescription_PlugIn& operator=(const CDeviceDescription_PlugIn&) = delete;
  virtual ~CDeviceDescription_PlugIn() = default;

  /// Appends {0, node} to \p nodes for every node of the run whose keyword is \p keyword.
  /// \returns S_OK; E_FAIL for a null keyword or list.
  virtual HRESULT FindNodes(const VnfNodeHandle* handle, const char* keyword,
                            std::vector<VnfNodeHandle>* nodes);
  /// Appends a copy of the value of every node of the run whose keyword equals \p text
  /// (with \p prefix: begins with it). \returns S_OK; E_FAIL for a null text or list.
  virtual HRESULT GetValues(const VnfNodeHandle* handle, std::vector<std::string>* values,
                            const char* text, bool prefix) = 0;
  /// The values of the matching nodes as a null-terminated array owned and cached by the
  /// description: the same question always gets the same array. \p values may be null to
  /// ask for the count only. \returns E_FAIL for a null keyword, else S_OK (an empty array
  /// and count 0 when nothing matches).
  virtual HRESULT GetValueList(const VnfNodeHandle* handle, const char* const** values,
                               uint32_t* count, const char* keyword, bool prefix) = 0;
  /// The node's child index: non-zero when the entry has a block (also an empty one);
  /// non-zero for the null handle, 0 for index 0.
  virtual uint32_t HasChildren(const VnfNodeHandle* handle);
  /// The first node of the run with \p keyword and \p value. For "*Feature:" the top-level
  /// features answer whatever the handle. \returns S_OK; E_FAIL for a null output, keyword
  /// or value, or a feature name the description lacks; E_INVALIDARG for an empty keyword
  /// or no match.
  virtual HRESULT FindKeywordValue(const VnfNodeHandle* handle, VnfNodeHandle* found,
                                   const char* keyword, const char* value) = 0;
  /// The (\p n + 1)-th node of the run with \p keyword. \returns S_OK; E_FAIL for a null
  /// output or keyword; E_INVALIDARG for an empty keyword or fewer matches.
  virtual HRESULT FindChild(const VnfNodeHandle* handle, VnfNodeHandle* found, const char* keyword,
                            uint32_t n) = 0;
  /// The value text of node \p index ("" for an index outside the table).
  virtual const char* GetValueAt(uint32_t index);
  /// The value text of the handle's node.
  virtual const char* GetNodeValue(const VnfNodeHandle* handle);
  /// The node's value text and its length + 1. \returns S_OK; E_FAIL for a null output.
  virtual HRESULT GetNodeText(const VnfNodeHandle* handle, const char** text, uint32_t* size) = 0;
  /// FindChild, then GetNodeText of the node found. \returns E_INVALIDARG for a null
  /// output or a null or empty keyword, else the result of FindChild.
  virtual HRESULT GetAttribute(const VnfNodeHandle* handle, const char** text, uint32_t* size,
                               const char* keyword, uint32_t n) = 0;
  /// Splits a list value such as "LIST(a, b)" into "LIST", "a", "b". Items are trimmed
  /// of blanks and line feeds and end before each "(", "," or ")"; two separators in a
  /// row give the second one as an item, and a text that starts with "(" gives first the
  /// whole text up to its last non-blank. \returns false for a null text.
  virtual bool SplitList(const char* text, std::vector<std::string>* items);
  /// The cache key of the description files.
  virtual void SetKey(uint32_t key) { m_key = key; }
  virtual uint32_t GetKey() { return m_key; }
  /// Keeps \p path up to and including its last "\"; no "\" leaves the folder unchanged.
  virtual void SetFolder(const std::u16string& path);
  /// The folder of the first description file, with its final "\".
  virtual std::u16string GetFolder() { return m_folder; }
  /// Appends the keyword of every node of the run, in order, as views of the description's
  /// own texts. \returns false when the description cannot list them (the base).
  virtual bool GetChildKeywords(const VnfNodeHandle* handle,
                                std::vector<std::string_view>* keywords);

  /// The memo of type \p T kept with the description, made on the first call and freed with
  /// it. The records never change, so what is worked out from them alone stays right; \p T
  /// guards its own contents.
  template <class T>
  T& Memo() {
    std::lock_guard<std::mutex> lock(m_memoLock);
    std::unique_ptr<CDescriptionMemo>& memo = m_memos[std::type_index(typeid(T))];
    if (!memo) memo = std::make_unique<T>();
    return static_cast<T&>(*memo);
  }

 private:
  std::u16string m_folder;
  uint32_t m_key = 0;
  std::mutex m_memoLock;
  std::map<std::type_index, std::unique_ptr<CDescriptionMemo>> m_memos;
};

/// The loaded description over one compiled block. The block never changes; the value-list
/// cache and the feature index grow under the description's lock.
class CDeviceDescription_PlugIn_bin : public CDeviceDescription_PlugIn {
 public:
  explicit CDeviceDescription_PlugIn_bin(VnfBlockPtr block);
  ~CDeviceDescription_PlugIn_bin() override;

  HRESULT FindNodes(const VnfNodeHandle* handle, const char* keyword,
                    std::vector<VnfNodeHandle>* nodes) override;
  HRESULT GetValues(const VnfNodeHandle* handle, std::vector<std::string>* values, const char* text,
                    bool prefix) override;
  HRESULT GetValueList(const VnfNodeHandle* handle, const char* const** values, uint32_t* count,
                       const char* keyword, bool prefix) override;
  uint32_t HasChildren(const VnfNodeHandle* handle) override;
  HRESULT FindKeywordValue(const VnfNodeHandle* handle, VnfNodeHandle* found, const char* keyword,
                           const char* value) override;
  HRESULT FindChild(const VnfNodeHandle* handle, VnfNodeHandle* found, const char* keyword,
                    uint32_t n) override;
  const char* GetValueAt(uint32_t index) override;
  const char* GetNodeValue(const VnfNodeHandle* handle) override;
  HRESULT GetNodeText(const VnfNodeHandle* handle, const char** text, uint32_t* size) override;
  HRESULT GetAttribute(const VnfNodeHandle* handle, const char** text, uint32_t* size,
                       const char* keyword, uint32_t n) override;
  bool GetChildKeywords(const VnfNodeHandle* handle,
                        std::vector<std::string_view>* keywords) override;

  /// The number of run nodes whose keyword equals \p text (with \p prefix: begins with
  /// it). When there are some and \p values is given, it receives a new array of their
  /// value pointers followed by a null pointer. Takes no lock.
  virtual uint32_t ListValues(const VnfNodeHandle* handle, std::unique_ptr<const char*[]>* values,
                              const char* text, bool prefix);
  /// Sets \p top to the first top-level record (index 1). \returns true.
  virtual bool GetTopHandle(VnfNodeHandle* top);
  /// The first record of the handle's block (GetTopHandle for a null handle). \returns
  /// false for index 0 or a node without a block or with an empty one.
  virtual bool GetFirstChild(const VnfNodeHandle* handle, VnfNodeHandle* child);

  /// The compiled block.
  const VnfBlock& Block() const { return *m_block; }

 private:
  uint32_t RunStart(const VnfNodeHandle* handle) const;
  const char* Text(uint16_t id) const;
  /// The node of the run at \p start whose keyword (and, given, value) matches, counting
  /// \p n matches first; 0 when there is none.
  uint32_t FindInRun(uint32_t start, const char* keyword, const char* value, uint32_t n) const;
  HRESULT FindFeature(VnfNodeHandle* found, const char* name);

  VnfBlockPtr m_block;
  // The value lists asked for, by run and keyword (empty answers too); looked up by a
  // view of the keyword, so a question builds no key.
  struct ListKey {
    uint64_t run;  // the run's start, the prefix flag in bit 32
    std::string keyword;
  };
  struct ListQuestion {
    uint64_t run;
    std::string_view keyword;
  };
  struct ListHash {
    using is_transparent = void;
    size_t operator()(const ListKey& k) const { return (*this)(ListQuestion{k.run, k.keyword}); }
    size_t operator()(const ListQuestion& q) const {
      return std::hash<std::string_view>{}(q.keyword) ^ (q.run * 0x9E3779B97F4A7C15ull);
    }
  };
  struct ListEqual {
    using is_transparent = void;
    template <class A, class B>
    bool operator()(const A& a, const B& b) const {
      return a.run == b.run && std::string_view(a.keyword) == std::string_view(b.keyword);
    }
  };
  std::unordered_map<ListKey, std::pair<std::unique_ptr<const char*[]>, uint32_t>, ListHash,
                     ListEqual>
      m_valueLists;
  std::unordered_map<std::string, uint32_t> m_features;
  CCriticalSection2 m_lock;
};

}  // namespace Qvpf
