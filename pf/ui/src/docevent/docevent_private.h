// pf/ui/src/docevent/docevent_private.h - helpers shared by the document-event sources
#pragma once

#include "qvpf/datamgr.h"
#include "qvpf/devicemodelmgr.h"
#include "qvpf/layouthandler.h"
#include "qvpf/reshandler.h"
#include "qvpf/vnf_desc.h"
#include "win/types.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace Qvpf::docevent {

/// Counts the events running on one object; the second and later are nested ones, raised
/// by the object's own escapes.
class DepthGuard {
 public:
  explicit DepthGuard(uint32_t& depth) : m_depth(depth) { ++m_depth; }
  ~DepthGuard() { --m_depth; }
  DepthGuard(const DepthGuard&) = delete;
  DepthGuard& operator=(const DepthGuard&) = delete;
  bool Nested() const { return m_depth > 1; }

 private:
  uint32_t& m_depth;
};

/// \p text into the UTF-16 slot of \p chars characters at \p offset of \p block, cut to
/// fit with its terminator, the rest of the slot zero.
inline void PutSlot(BYTE* block, size_t offset, size_t chars, std::u16string_view text) {
  const size_t n = text.size() < chars ? text.size() : chars - 1;
  std::memset(block + offset, 0, chars * sizeof(WCHAR));
  std::memcpy(block + offset, text.data(), n * sizeof(WCHAR));
}

/// A UTF-16 text of at most \p chars units, to its first NUL.
inline std::u16string_view SlotText(const WCHAR* text, size_t chars) {
  size_t n = 0;
  while (n < chars && text[n] != 0) ++n;
  return {text, n};
}

/// The data manager of the checks' messages and dialogs, over an object's manager.
class JobCheckDataMgr {
 public:
  JobCheckDataMgr(CDeviceDescription_PlugIn* description, CDeviceModelMgr& manager)
      : m_resources(description != nullptr ? description->GetFolder() : std::u16string()) {
    m_data.SetDeviceModelMgr(&manager);
    if (description != nullptr) m_layout.Init(description, &manager);
    m_data.SetResourceHandler(&m_resources);
    m_data.SetLayoutHandler(&m_layout);
    m_data.GetResourceDllNames(u"String", m_libraries);
  }
  IDataMgr* Data() { return &m_data; }
  const std::u16string& Libraries() const { return m_libraries; }

 private:
  CDataMgr m_data;
  CResourceHandler m_resources;
  CLayoutHandler m_layout;
  std::u16string m_libraries;
};

}  // namespace Qvpf::docevent
