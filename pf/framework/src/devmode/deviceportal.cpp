// pf/framework/src/devmode/deviceportal.cpp - job-accounting values kept beside the driver
#include "qvpf/deviceportal.h"

#include "qvpf/printerdata.h"

#include <algorithm>
#include <vector>

namespace Qvpf {
namespace {

// Holds job-accounting settings as feature and option texts in m_values and translates them to and
// from two printer data values. Get and Set touch the map alone, while Save and Load move it to
// and from the printer. One value is a number for the account mode, the other a list of
// "key=value" lines. The two tables decide which further feature names are accepted and how each
// is written.
constexpr char16_t kAccountMode[] = u"AccountMode";
constexpr char16_t kAccountModeUser[] = u"User";
constexpr char16_t kAccountModeAdministrator[] = u"Administrator";
constexpr char16_t kFlagsKey[] = u"Flags";

struct PortalFlag {
  const char16_t* feature;
  DWORD bit;
  const char16_t* setText;
  const char16_t* clearText;
};
// Each bit is part of the stored number, so changing one alters the meaning of saved data.
// "EnterName" with HideAccountID_Admin at "True" gives 0x1 + 0x10, stored as "Flags=17".
constexpr PortalFlag kPortalFlags[] = {
    {u"SpecifyJobOwnerName_Admin", 0x1, u"EnterName", u"LoginName"},
    {u"AccountPopup_Admin", 0x2, u"On", u"Off"},
    {u"DisplayPreviousAccountSettings_Admin", 0x4, u"True", u"False"},
    {u"HideJobOwnerName_Admin", 0x8, u"True", u"False"},
    {u"HideAccountID_Admin", 0x10, u"True", u"False"},
};

struct PortalInfo {
  const char16_t* feature;
  const char16_t* key;
};
// In the order of the lines written.
constexpr PortalInfo kPortalInfos[] = {
    {u"JobOwnerName_Admin", u"UserId"},
    {u"AccountID_Admin", u"AccountId"},
    {u"JobOwnerNamePassword_Admin", u"Password"},
    {u"BillingID_Admin", u"ChargeUserId"},
    {u"BillingIDPassword_Admin", u"ChargePassword"},
};

// A non-empty run of decimal digits that fits a DWORD.
bool ParsePortalFlags(const std::u16string& text, DWORD* value) {
  // Ten digits are enough for 4294967295 and keep the 64-bit sum from overflowing.
  if (text.empty() || text.size() > 10) return false;
  uint64_t v = 0;
  for (char16_t c : text) {
    if (c < u'0' || c > u'9') return false;
    v = v * 10 + static_cast<uint64_t>(c - u'0');
  }
  // 4294967296 passes the length test but is refused here, with *value left untouched.
  if (v > 0xFFFFFFFFu) return false;
  *value = static_cast<DWORD>(v);
  return true;
}

std::u16string PortalDecimal(DWORD value) {
  std::u16string digits;
  // The loop runs at least once, so that 0 becomes "0" and not an empty text.
  do {
    digits.insert(digits.begin(), static_cast<char16_t>(u'0' + value % 10));
    value /= 10;
  } while (value != 0);
  return digits;
}

}  // namespace

CDevicePortal::~CDevicePortal() = default;

bool CDevicePortal::IsAccountFeature(const std::u16string& feature) {
  if (feature == kAccountMode) return true;
  for (const PortalFlag& f : kPortalFlags)
    if (feature == f.feature) return true;
  for (const PortalInfo& i : kPortalInfos)
    if (feature == i.feature) return true;
  return false;
}

bool CDevicePortal::Get(const std::u16string& feature, std::u16string* text) const {
  if (text == nullptr || !IsAccountFeature(feature)) return false;
  const auto found = m_values.find(feature);
  if (found == m_values.end()) return false;
  *text = found->second;
  return true;
}

bool CDevicePortal::Set(const std::u16string& feature, const std::u16string& text) {
  if (!IsAccountFeature(feature)) return false;
  // The option text is not checked; Save counts a flag text other than setText as clear.
  m_values[feature] = text;
  return true;
}

bool CDevicePortal::Save(HANDLE printer) {
  std::u16string text;
  // An unset mode is stored as 0, which Load turns into "Administrator".
  const DWORD mode = Get(kAccountMode, &text) && text == kAccountModeUser ? 1 : 0;
  if (!SetPrinterDataDword(printer, u"", kJobAccountModeValue, mode)) return false;

  DWORD flags = 0;
  for (const PortalFlag& f : kPortalFlags)
    if (Get(f.feature, &text) && text == f.setText) flags |= f.bit;
  // The flags line is written even when it is zero, so that Load can restore the clear texts.
  std::vector<std::u16string> lines = {std::u16string(kFlagsKey) + u"=" + PortalDecimal(flags)};
  for (const PortalInfo& i : kPortalInfos)
    if (Get(i.feature, &text)) lines.push_back(std::u16string(i.key) + u"=" + text);
  return SetPrinterDataMultiString(printer, u"", kJobAccountInfoValue, lines);
}

bool CDevicePortal::Load(HANDLE printer) {
  DWORD mode = 0;
  if (GetPrinterDataDword(printer, u"", kJobAccountModeValue, mode))
    m_values[kAccountMode] = mode == 1 ? kAccountModeUser : kAccountModeAdministrator;

  std::vector<std::u16string> lines;
  // An unreadable list is no failure: the entries already in the map stay as they are.
  if (!GetPrinterDataMultiString(printer, u"", kJobAccountInfoValue, lines)) return true;
  bool haveFlags = false;
  DWORD flags = 0;
  for (const std::u16string& line : lines) {
    // The split is at the first equals sign, so "UserId=a=b" keeps "a=b" as its value.
    const size_t equals = line.find(u'=');
    if (equals == std::u16string::npos) continue;
    const std::u16string key = line.substr(0, equals), value = line.substr(equals + 1);
    if (key == kFlagsKey) {
      DWORD parsed = 0;
      if (ParsePortalFlags(value, &parsed)) {
        flags = parsed;
        haveFlags = true;
      }
      continue;
    }
    const auto info = std::find_if(std::begin(kPortalInfos), std::end(kPortalInfos),
                                   [&](const PortalInfo& i) { return key == i.key; });
    if (info != std::end(kPortalInfos)) m_values[info->feature] = value;
  }
  // Without a valid flags line the flag entries keep what they had.
  if (haveFlags)
    for (const PortalFlag& f : kPortalFlags)
      m_values[f.feature] = (flags & f.bit) != 0 ? f.setText : f.clearText;
  return true;
}

}  // namespace Qvpf
