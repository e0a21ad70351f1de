// pf/framework/src/ddm/ddm_simplemap.cpp - CDdmAdapter_SimpleMap, the description's items
// Each item is one description setting: PickOne values are the options' numbers, Integer
// values the option text as a decimal number, texts the option text, fonts the setting's
// byte value as a LOGFONTW.

#include "qvpf/ddmadapter.h"

#include "ddm/ddm_util.h"
#include "qvpf/codepage.h"
#include "qvpf/devicemodelmgrddm.h"
#include "win/error.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace Qvpf {

namespace {

// This size sets both the clamp in SimpleMapFontBytes and the stack buffer in GetItemFontWide, so
// a byte count that passed the clamp fits that buffer.
constexpr DWORD kWideFontBytes = sizeof(LOGFONTW);

/// At most \p size bytes of a LOGFONTW; never more than the record holds.
DWORD SimpleMapFontBytes(int32_t size) {
  // The sign is tested before the cast, because -1 as a DWORD would be huge and the clamp would
  // turn it into a full record. A size of 40 stays 40, and 200 becomes the 92 bytes of a LOGFONTW.
  return size <= 0 ? 0 : std::min(static_cast<DWORD>(size), kWideFontBytes);
}

// Works in both directions between LOGFONTA and LOGFONTW. lfFaceName is left out because its
// character type differs, so each caller must convert the name itself.
template <class From, class To>
void CopyFontMetrics(const From& from, To* to) {
  to->lfHeight = from.lfHeight;
  to->lfWidth = from.lfWidth;
  to->lfEscapement = from.lfEscapement;
  to->lfOrientation = from.lfOrientation;
  to->lfWeight = from.lfWeight;
  to->lfItalic = from.lfItalic;
  to->lfUnderline = from.lfUnderline;
  to->lfStrikeOut = from.lfStrikeOut;
  to->lfCharSet = from.lfCharSet;
  to->lfOutPrecision = from.lfOutPrecision;
  to->lfClipPrecision = from.lfClipPrecision;
  to->lfQuality = from.lfQuality;
  to->lfPitchAndFamily = from.lfPitchAndFamily;
}

}  // namespace

CDdmAdapter_SimpleMap::CDdmAdapter_SimpleMap(CDeviceModelMgrDdm* manager, int32_t kind,
                                             int32_t size, CDdmFeature* features)
    : CDdmAdapter(manager, kind, size), m_features(features) {}

// The item methods call this first, so a null m_features fails here and they may use the pointer
// afterwards without a test of their own. GetItemIds and GetAllowedValues do not come through here
// and test it themselves.
bool CDdmAdapter_SimpleMap::DescribeItem(uint16_t item, std::string* name, int32_t* kind,
                                         int32_t* size) {
  return m_features != nullptr && m_features->DescribeItem(item, name, kind, size);
}

// The item's kind decides how the number becomes option text. An Integer value of 12 is written as
// "12", while a PickOne value must belong to an option or nothing is written. Text and font items
// are refused.
HRESULT CDdmAdapter_SimpleMap::SetItemValue(DEVMODEW* devmode, DWORD size, uint16_t item,
                                            int32_t value) {
  std::string setting, text;
  int32_t type = 0, bytes = 0;
  if (!DescribeItem(item, &setting, &type, &bytes)) return E_FAIL;
  if (type == kDdmKindPickOne) {
    if (!m_features->ValueToOption(item, value, &text)) return E_FAIL;
  } else if (type == kDdmKindInteger) {
    text = std::to_string(value);
  } else {
    return E_FAIL;
  }
  return m_manager->SetOptionInDevmode(devmode, size, setting.c_str(), text.c_str());
}

HRESULT CDdmAdapter_SimpleMap::GetItemValue(DEVMODEW* devmode, DWORD size, uint16_t item,
                                            int32_t* value) {
  std::string setting;
  int32_t type = 0, bytes = 0;
  if (!DescribeItem(item, &setting, &type, &bytes) || value == nullptr) return E_FAIL;
  // The result is a 32-bit number, so an item described as wider than 4 bytes is refused rather
  // than cut.
  if ((type != kDdmKindPickOne && type != kDdmKindInteger) || bytes > 4) return E_FAIL;
  const char* option = nullptr;
  const HRESULT hr = m_manager->GetOptionInDevmode(devmode, size, setting.c_str(), &option);
  if (FAILED(hr) || option == nullptr) return hr;
  // strtol stops at the first character that is not a digit, so "12pt" reads as 12 and a text
  // without leading digits as 0.
  if (type == kDdmKindInteger) {
    *value = static_cast<int32_t>(std::strtol(option, nullptr, 10));
    return hr;
  }
  // The lookup fills a local first, so a failed one leaves the caller's value as it was.
  int32_t number = 0;
  if (!m_features->OptionToValue(item, option, &number)) return E_FAIL;
  *value = number;
  return hr;
}

// The kind is not checked here, so PickOne and Integer items give their raw option text. The kind
// check for ANSI callers sits in CDdmAdapter::GetItemText. A setting without text reads as an
// empty string, and a failure leaves the caller's string alone.
HRESULT CDdmAdapter_SimpleMap::GetItemTextWide(DEVMODEW* devmode, DWORD size, uint16_t item,
                                               std::u16string& text) {
  std::string setting;
  if (!DescribeItem(item, &setting, nullptr, nullptr)) return E_FAIL;
  const char* option = nullptr;
  const HRESULT hr = m_manager->GetOptionInDevmode(devmode, size, setting.c_str(), &option);
  if (SUCCEEDED(hr)) text = option != nullptr ? Utf8ToWide(option) : std::u16string();
  return hr;
}

HRESULT CDdmAdapter_SimpleMap::SetItemTextWide(DEVMODEW* devmode, DWORD size, uint16_t item,
                                               const std::u16string& text) {
  std::string setting;
  if (!DescribeItem(item, &setting, nullptr, nullptr)) return E_FAIL;
  // The converted string is a temporary that lives until the call returns, so its pointer must not
  // be kept beyond this statement.
  return m_manager->SetOptionInDevmode(devmode, size, setting.c_str(), WideToUtf8(text).c_str());
}

// Fonts are stored under the setting's name through the manager, which is why no DEVMODE is
// passed. Only as many bytes as the item describes are written, at most one whole record.
HRESULT CDdmAdapter_SimpleMap::SetItemFontWide(uint16_t item, LOGFONTW font) {
  std::string setting;
  int32_t type = 0, bytes = 0;
  if (!DescribeItem(item, &setting, &type, &bytes) || type != kDdmKindLogfont) return E_FAIL;
  return m_manager->SetBinaryValue(setting, reinterpret_cast<const BYTE*>(&font),
                                   SimpleMapFontBytes(bytes));
}

HRESULT CDdmAdapter_SimpleMap::SetItemFont(uint16_t item, LOGFONTA font) {
  LOGFONTW wide{};
  CopyFontMetrics(font, &wide);
  // A face name that fills all LF_FACESIZE bytes has no terminator, so the length is bounded
  // before the string is built.
  const std::u16string face =
      AnsiToWide(std::string(font.lfFaceName, strnlen(font.lfFaceName, LF_FACESIZE)));
  // At most 31 of the 32 units are copied. The last one keeps the zero from the initialisation and
  // ends the name.
  const size_t n = std::min(face.size(), static_cast<size_t>(LF_FACESIZE - 1));
  std::copy_n(face.begin(), n, wide.lfFaceName);
  return SetItemFontWide(item, wide);
}

HRESULT CDdmAdapter_SimpleMap::GetItemFontWide(uint16_t item, LOGFONTW* font) {
  std::string setting;
  int32_t type = 0, bytes = 0;
  if (!DescribeItem(item, &setting, &type, &bytes) || type != kDdmKindLogfont || font == nullptr)
    return E_FAIL;
  // The buffer starts zeroed, so a stored value shorter than the record leaves the remaining
  // fields zero. The caller's font is written only after the read succeeded.
  BYTE buffer[kWideFontBytes] = {};
  DWORD n = SimpleMapFontBytes(bytes);
  const HRESULT hr = m_manager->GetBinaryValue(setting, buffer, &n);
  if (SUCCEEDED(hr)) std::memcpy(font, buffer, sizeof buffer);
  return hr;
}

// Reads the wide record and narrows it. The face name may shrink on the way: 20 characters of two
// bytes each need 40 bytes, so 15 of them, 30 bytes, are kept.
HRESULT CDdmAdapter_SimpleMap::GetItemFont(uint16_t item, LOGFONTA* font) {
  LOGFONTW wide{};
  if (font == nullptr || FAILED(GetItemFontWide(item, &wide))) return E_FAIL;
  CopyFontMetrics(wide, font);
  size_t length = 0;
  while (length < LF_FACESIZE && wide.lfFaceName[length] != 0) ++length;
  const std::string face =
      ddm::AnsiWithin(std::u16string(wide.lfFaceName, length), LF_FACESIZE - 1);
  // Clearing the whole array supplies the terminator, since the name copied next takes at most
  // LF_FACESIZE - 1 bytes.
  std::memset(font->lfFaceName, 0, sizeof font->lfFaceName);
  std::memcpy(font->lfFaceName, face.data(), face.size());
  return S_OK;
}

void CDdmAdapter_SimpleMap::GetItemIds(std::vector<uint16_t>& ids) {
  if (m_features != nullptr) m_features->GetItemIds(ids, kDdmKindSelfDescribed);
}

// Applies the base constructor's kind rule to each item, since one adapter serves items of
// different kinds. A text described with 64 bytes reports 32. An unknown item or kind returns 0
// and leaves the type unwritten.
int32_t CDdmAdapter_SimpleMap::GetItemType(uint16_t item, int32_t* type) {
  int32_t input = 0, bytes = 0;
  if (!DescribeItem(item, nullptr, &input, &bytes)) return 0;
  int32_t code = 0, size = 0;
  switch (input) {
    case kDdmKindPickOne:
    case kDdmKindInteger:
      code = kDdmTypeInteger;
      size = 4;
      break;
    case kDdmKindText:
      code = kDdmTypeText;
      size = bytes / 2;
      break;
    case kDdmKindLogfont:
      code = kDdmTypeFont;
      size = static_cast<int32_t>(sizeof(LOGFONTA));
      break;
    default: return 0;
  }
  if (type != nullptr) *type = code;
  return size;
}

bool CDdmAdapter_SimpleMap::GetAllowedValues(uint16_t item, std::vector<int32_t>& values) {
  return m_features != nullptr && m_features->GetAllowedValues(item, values);
}

}  // namespace Qvpf
