// pf/framework/include/qvpf/vnf_attribute.h - one description node as a list of attributes
// CDDAttribute reads the attributes below one node and resolves string-resource
// references ("RESDLL.<option>.<id>") through the resource libraries.
#pragma once

#include "qvpf/reshandler.h"
#include "qvpf/vnf_desc.h"

#include <memory>
#include <string>
#include <vector>

namespace Qvpf {

/// The attributes below one node of a description that outlives this object.
class CDDAttribute {
 public:
  CDDAttribute() = default;
  CDDAttribute(const CDDAttribute&) = delete;
  CDDAttribute& operator=(const CDDAttribute&) = delete;
  virtual ~CDDAttribute() = default;

  /// Keeps \p description and a copy of \p handle, with a new resource handler on the
  /// description's folder.
  void Init(CDeviceDescription_PlugIn* description, const VnfNodeHandle& handle);

  /// \p sub becomes the first child with \p keyword. \returns the description's FindChild
  /// answer; E_FAIL for a null keyword or output, or without a description.
  virtual HRESULT GetSubAttribute(const char* keyword, CDDAttribute* sub);
  /// \p value becomes the first child value with \p keyword. \returns the description's
  /// GetAttribute answer; E_FAIL for a null keyword or output, or without a description.
  virtual HRESULT GetString(const char* keyword, std::string* value);
  /// GetStringList, each string as UTF-8.
  virtual HRESULT GetStringListUtf8(const char* keyword, std::vector<std::string>* strings);
  /// The resource strings of the child values with \p keyword that are "RESDLL." references
  /// whose string loads, in order; other values are skipped. \returns the description's
  /// GetValueList answer; E_FAIL for a null keyword or output, or without a description.
  virtual HRESULT GetStringList(const char* keyword, std::vector<std::u16string>* strings);

 private:
  CDeviceDescription_PlugIn* m_description = nullptr;
  VnfNodeHandle m_handle;
  std::unique_ptr<CResourceHandler> m_resources;
};

}  // namespace Qvpf
