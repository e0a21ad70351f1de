// pf/framework/src/vnf/vnf_attribute.cpp - attributes of one node, references resolved

#include "qvpf/vnf_attribute.h"

#include "qvpf/codepage.h"
#include "win/error.h"

namespace Qvpf {

// Sets up the object for one node and can be called again to move it to another. A null
// description is accepted: the resource handler then gets an empty folder, and the getters below
// return E_FAIL.
void CDDAttribute::Init(CDeviceDescription_PlugIn* description, const VnfNodeHandle& handle) {
  m_description = description;
  m_handle = handle;
  m_resources = std::make_unique<CResourceHandler>(description != nullptr ? description->GetFolder()
                                                                          : std::u16string());
}

// Finds the first child with this keyword (n = 0) and initialises sub on it with the same
// description. On failure sub keeps what it had.
HRESULT CDDAttribute::GetSubAttribute(const char* keyword, CDDAttribute* sub) {
  if (keyword == nullptr || sub == nullptr || m_description == nullptr) return E_FAIL;
  VnfNodeHandle found;
  const HRESULT hr = m_description->FindChild(&m_handle, &found, keyword, 0);
  if (hr == S_OK) sub->Init(m_description, found);
  return hr;
}

HRESULT CDDAttribute::GetString(const char* keyword, std::string* value) {
  if (keyword == nullptr || value == nullptr || m_description == nullptr) return E_FAIL;
  const char* text = nullptr;
  uint32_t size = 0;
  const HRESULT hr = m_description->GetAttribute(&m_handle, &text, &size, keyword, 0);
  // The recorded text is copied as it stands, with no resource reference resolved, up to its null.
  // That is why size, which counts the terminator too, isn't needed.
  if (hr == S_OK) *value = text;
  return hr;
}

// Appends to strings rather than replacing them. A null keyword is refused by GetStringList, which
// leaves wide empty.
HRESULT CDDAttribute::GetStringListUtf8(const char* keyword, std::vector<std::string>* strings) {
  if (strings == nullptr) return E_FAIL;
  std::vector<std::u16string> wide;
  const HRESULT hr = GetStringList(keyword, &wide);
  for (const std::u16string& s : wide) strings->push_back(WideToUtf8(s));
  return hr;
}

HRESULT CDDAttribute::GetStringList(const char* keyword, std::vector<std::u16string>* strings) {
  if (keyword == nullptr || strings == nullptr || m_description == nullptr) return E_FAIL;
  const char* const* values = nullptr;
  uint32_t count = 0;
  const HRESULT hr = m_description->GetValueList(&m_handle, &values, &count, keyword, false);
  // A keyword that isn't there is no error: CDeviceDescription_PlugIn_bin answers S_OK with a
  // count of 0. It also keeps the array in its own list cache, so nothing is freed here.
  if (hr != S_OK || values == nullptr) return hr;
  for (uint32_t i = 0; i < count; ++i) {
    std::u16string libraries;
    uint32_t id = 0;
    std::u16string text;
    // A value whose reference or string can't be resolved is left out and the result stays S_OK.
    // The output can thus be shorter than count, and positions in the two lists need not match.
    if (ResolveResDllReference(m_description, values[i], &libraries, &id) &&
        m_resources->GetStringFrom(libraries, static_cast<int>(id), &text))
      strings->push_back(std::move(text));
  }
  return hr;
}

}  // namespace Qvpf
