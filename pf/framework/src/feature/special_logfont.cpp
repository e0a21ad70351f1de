// pf/framework/src/feature/special_logfont.cpp - "wmLogfont", the watermark font
// An unset value (empty, or nothing but zeros) stands for the default font, which is
// built once from two resource strings: the character set and the face name.
#include "qvpf/feature_special.h"

#include "special_util.h"

#include "qvpf/devicemodelmgr.h"
#include "qvpf/reshandler.h"
#include "qvpf/textutil.h"
#include "qvpf/vnf_desc.h"
#include "win/error.h"
#include "win/text.h"

#include <algorithm>
#include <cstring>

namespace Qvpf {

namespace {

// Substitutes a default font wherever the plug-in feature reads or writes an unset value.
// BuildDefault fills m_defaultRecord and m_defaultText once per object, on demand, so the raw
// bytes and the hex text always describe the same font. Read overrides call the base class first
// and replace its answer; write overrides replace the input and then call the base class. The
// pointers handed out refer to those members, so they stay valid only as long as the feature
// object.
constexpr UINT kCharSetStringId = 21090;
constexpr UINT kFaceNameStringId = 50109;

/// Empty or only "0" characters.
bool IsUnsetText(const char* text) {
  // Null counts as unset, so writers can pass an option pointer without checking it first. "0000"
  // is unset, "0048" is not.
  if (text == nullptr) return true;
  for (; *text != '\0'; ++text) {
    if (*text != '0') return false;
  }
  return true;
}

// A size of 0 also counts as zero bytes, because all_of is true for an empty range.
bool IsZeroBytes(const BYTE* data, DWORD size) {
  return data == nullptr || std::all_of(data, data + size, [](BYTE b) { return b == 0; });
}

}  // namespace

CFeature_LogFont::CFeature_LogFont(IDeviceModelMgr* manager, CDeviceModelContainer* container,
                                   const char* name, const VnfNodeHandle& node)
    : CFeature_Special(manager, container, name, node) {}

CFeature_LogFont::~CFeature_LogFont() = default;

void CFeature_LogFont::BuildDefault() {
  if (m_built) return;
  // Set before the strings are fetched, so the build runs once per object whatever the lookups
  // return.
  m_built = true;
  CDeviceDescription_PlugIn* description = m_manager->GetDeviceDescription();
  m_resources = std::make_unique<CResourceHandler>(description != nullptr ? description->GetFolder()
                                                                          : std::u16string());
  std::u16string charSet, faceName;
  m_resources->GetString(description, kCharSetStringId, &charSet);
  m_resources->GetString(description, kFaceNameStringId, &faceName);

  m_defaultRecord = LOGFONTW{};
  m_defaultRecord.lfHeight = 72;
  m_defaultRecord.lfWeight = FW_NORMAL;
  // _wtoi gives 0 for text that does not start with a number, and the cast keeps the low 8 bits:
  // "128" becomes 128.
  m_defaultRecord.lfCharSet = static_cast<BYTE>(_wtoi(charSet.c_str()));
  m_defaultRecord.lfQuality = 2;
  // Copies at most LF_FACESIZE - 1 characters; the terminator comes from the record having been
  // zeroed above.
  const size_t faceLength = std::min<size_t>(faceName.size(), LF_FACESIZE - 1);
  std::copy_n(faceName.begin(), faceLength, m_defaultRecord.lfFaceName);

  const std::string hex = BytesToHex(reinterpret_cast<const BYTE*>(&m_defaultRecord), m_recordSize);
  std::memcpy(m_defaultText, hex.c_str(), std::min(hex.size() + 1, sizeof m_defaultText));
}

HRESULT CFeature_LogFont::QueryFeatureAttribute(const char* attribute, DWORD* type,
                                                const BYTE** value, DWORD* size) {
  if (!IsDefaultOptionAttribute(attribute)) {
    return CFeature_PlugIn::QueryFeatureAttribute(attribute, type, value, size);
  }
  BuildDefault();
  if (type != nullptr) *type = kAttrTypeByte;
  // Unlike the option reads, this answers with the raw record, not its hex text. The caller gets a
  // pointer into this object and must not free it.
  if (value != nullptr) *value = reinterpret_cast<const BYTE*>(&m_defaultRecord);
  if (size != nullptr) *size = m_recordSize;
  return S_OK;
}

HRESULT CFeature_LogFont::ReadOption(const char** option) {
  const HRESULT hr = CFeature_PlugIn::ReadOption(option);
  // The success test comes first because *option is only looked at after a read that worked.
  if (SUCCEEDED(hr) && IsUnsetText(*option)) {
    BuildDefault();
    *option = m_defaultText;
  }
  return hr;
}

HRESULT CFeature_LogFont::ReadOptionInDevmode(const DEVMODEW* devmode, DWORD size,
                                              const char** option) {
  const HRESULT hr = CFeature_PlugIn::ReadOptionInDevmode(devmode, size, option);
  if (SUCCEEDED(hr) && IsUnsetText(*option)) {
    BuildDefault();
    *option = m_defaultText;
  }
  return hr;
}

HRESULT CFeature_LogFont::WriteOption(const char* option, DWORD* result) {
  if (IsUnsetText(option)) {
    BuildDefault();
    option = m_defaultText;
  }
  return CFeature_PlugIn::WriteOption(option, result);
}

HRESULT CFeature_LogFont::WriteOptionsInDevmode(DEVMODEW* devmode, DWORD size,
                                                BOOL resolveConflicts,
                                                const PRINT_FEATURE_OPTION* pairs, DWORD count,
                                                DWORD* pairsWritten, DWORD* result) {
  // Only the first pair is checked for an unset font; later pairs are passed on as they came.
  if (pairs == nullptr || count == 0 || !IsUnsetText(pairs[0].pszOption)) {
    return CFeature_PlugIn::WriteOptionsInDevmode(devmode, size, resolveConflicts, pairs, count,
                                                  pairsWritten, result);
  }
  BuildDefault();
  // The caller's pairs are const, so the replacement goes into a copy. Only the pointers are
  // copied, and the vector lives until the base call has returned.
  std::vector<PRINT_FEATURE_OPTION> replaced(pairs, pairs + count);
  replaced[0].pszOption = m_defaultText;
  return CFeature_PlugIn::WriteOptionsInDevmode(devmode, size, resolveConflicts, replaced.data(),
                                                count, pairsWritten, result);
}

HRESULT CFeature_LogFont::ReadBinaryValue(BYTE* buffer, DWORD* size) {
  // Remembered before the base call, which may overwrite *size with the length of its answer.
  const DWORD capacity = size != nullptr ? *size : 0;
  const HRESULT hr = CFeature_PlugIn::ReadBinaryValue(buffer, size);
  // A call without a buffer keeps the base answer, and so does a buffer too small for a whole
  // record. A successful read of 0 bytes counts as unset and gets the default.
  if (SUCCEEDED(hr) && buffer != nullptr && size != nullptr && IsZeroBytes(buffer, *size) &&
      capacity >= m_recordSize) {
    BuildDefault();
    std::memcpy(buffer, &m_defaultRecord, m_recordSize);
    *size = m_recordSize;
  }
  return hr;
}

HRESULT CFeature_LogFont::WriteBinaryValue(const BYTE* data, DWORD size) {
  // size is passed on unchanged below, so this limit keeps the base class from being given a
  // length beyond the end of m_defaultRecord. A longer block of zeros goes through as it is.
  if (size <= m_recordSize && IsZeroBytes(data, size)) {
    BuildDefault();
    data = reinterpret_cast<const BYTE*>(&m_defaultRecord);
  }
  return CFeature_PlugIn::WriteBinaryValue(data, size);
}

}  // namespace Qvpf
