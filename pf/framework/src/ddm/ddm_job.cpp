// pf/framework/src/ddm/ddm_job.cpp - job, security and text adapters
// Password values only pass between the caller and the feature: nothing here logs them.

#include "qvpf/ddmadapters_job.h"

#include "ddm/ddm_util.h"
#include "qvpf/codepage.h"
#include "qvpf/devicemodelmgrddm.h"
#include "qvpf/textutil.h"
#include "win/error.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>

namespace Qvpf {

namespace {

// --- Job type ----------------------------------------------------------------------------

constexpr uint16_t kItemJobType = 334, kItemFormMode = 336;

// Ties one "JobType" option to the numbers of two items, because job type (334) and form mode
// (336) are both stored in that single option.
struct JobTypeRow {
  const char* option;
  int32_t jobType;
  int32_t formMode;
};
// Among the rows with form mode 0 each job type number stands once, which lets SetItemValue search
// by number. Number 6 has no row, so writing it to item 334 fails.
constexpr JobTypeRow kJobTypes[] = {
    {"NormalPrint", 0, 0},    {"SecurePrint", 1, 0},   {"SamplePrint", 2, 0},
    {"SaveToMailBox", 3, 0},  {"DelayedPrint", 4, 0},  {"Fax", 5, 0},
    {"PrivateMailBox", 7, 0}, {"PublicMailBox", 8, 0}, {"Form", 0, 1},
};

// --- Passwords ---------------------------------------------------------------------------

struct PasswordRow {
  // Id served by CDdmAdpt_Password, whose text passes through EncryptString on reading and
  // DecryptString on writing.
  uint16_t scrambled;
  // Id served by CDdmAdpt_PasswordWithEncrypting, which takes the password as plain text in spite
  // of its name.
  uint16_t clear;
  const char* feature;
};
// Both ids of a row lead to the same feature, so a write through either one replaces the same
// stored password.
constexpr PasswordRow kPasswords[] = {
    {1858, 29185, "MailboxPassword"},
    {5159, 29186, "SecurePrintPasscode"},
    {5160, 29187, "JobOwnerNamePassword_Admin"},
    {5161, 29188, "JobOwnerNamePassword_User"},
    {5175, 29189, "JobOwnerNamePassword_Popup"},
    {5181, 29190, "BillingIDPassword_Admin"},
    {5182, 29191, "BillingIDPassword_User"},
    {5185, 29192, "BillingIDPassword_Popup"},
};

/// The feature of a password item; empty for any other id.
std::string PasswordFeature(uint16_t item, bool clear) {
  // The flag picks the id column to compare. 5159 with clear false and 29186 with clear true both
  // give "SecurePrintPasscode", while 29186 with clear false matches no row.
  for (const PasswordRow& row : kPasswords) {
    if ((clear ? row.clear : row.scrambled) == item) return row.feature;
  }
  return {};
}

/// The feature's "*MaxLength:"; -1 when it is missing or not a number from 0 to 32767.
int32_t PasswordMaxLength(CDeviceModelMgrDdm* manager, const std::string& feature) {
  std::vector<std::string> values;
  int32_t length = 0;
  // The order of the tests matters: front() may be called only once the list is known to hold a
  // value. The upper limit also keeps the size sums of the callers small: 32767 gives 2 * (4 *
  // 10923 + 1) = 87386 bytes.
  if (feature.empty() || FAILED(manager->GetFeatureKeywordValue(feature, "*MaxLength:", values)) ||
      values.empty() || !ParseInt(values.front().c_str(), &length) || length < 0 || length > 32767)
    return -1;
  return length;
}

/// Whether \p text is whole Base64: groups of four alphabet characters, "=" only as the
/// padding of the last group; white space is skipped as the decoder skips it.
bool IsBase64Text(const std::string& text) {
  // Padding is counted in both totals: "QUI=" has count 4 and padding 1 and passes, "QUI" has
  // count 3 and fails.
  size_t count = 0, padding = 0;
  // std::isalnum is undefined for negative values, so the characters are taken as unsigned.
  for (unsigned char c : text) {
    if (c == 9 || c == 10 || c == 11 || c == 12 || c == 13 || c == 32) continue;
    // Once a "=" has been seen, the next branch refuses any further alphabet character, so "QQ=A"
    // fails although its length is right.
    if (c == '=') {
      ++padding;
    } else if (padding != 0 || !(std::isalnum(c) || c == '+' || c == '/')) {
      return false;
    }
    ++count;
  }
  // The limit of two refuses "====", whose count alone would pass. Text that is empty or holds
  // nothing but white space has count 0 and is accepted.
  return count % 4 == 0 && padding <= 2;
}

// --- Bidirectional communication ---------------------------------------------------------

std::string BidiSwitchFeature(CDeviceModelMgrDdm* manager, DEVMODEW* devmode, DWORD size,
                              HRESULT* read) {
  // The name of the on/off feature depends on the feature set of the device. The result of that
  // read is handed back apart from the name, because a failed read also yields a name, the one for
  // sets other than "MN".
  std::string set;
  *read = ddm::ReadOption(manager, devmode, size, "pfsst_FeatureSet", &set);
  return SUCCEEDED(*read) && set == "MN" ? "BiDirectionalCommunication" : "GetTrayInfomation";
}

}  // namespace

// --- Job type ----------------------------------------------------------------------------

HRESULT CDdmAdpt_PrintType::GetItemValue(DEVMODEW* devmode, DWORD size, uint16_t item,
                                         int32_t* value) {
  std::string option;
  // A null pointer or a foreign item ends the test before the option is read.
  if (value == nullptr || (item != kItemJobType && item != kItemFormMode) ||
      FAILED(ddm::ReadOption(m_manager, devmode, size, "JobType", &option)))
    return E_FAIL;
  // The option is looked up by name and the item selects the column: "Form" gives 0 for item 334
  // and 1 for item 336, "Fax" gives 5 and 0.
  for (const JobTypeRow& row : kJobTypes) {
    if (option == row.option) {
      *value = item == kItemJobType ? row.jobType : row.formMode;
      return S_OK;
    }
  }
  // An option without a row in the table fails and leaves the caller's value as it was.
  return E_FAIL;
}

// Translates a number back to an option name. As both items write "JobType", setting one replaces
// what was set through the other: form mode 1 after job type 1 turns "SecurePrint" into "Form".
HRESULT CDdmAdpt_PrintType::SetItemValue(DEVMODEW* devmode, DWORD size, uint16_t item,
                                         int32_t value) {
  const char* option = nullptr;
  if (item == kItemJobType) {
    for (const JobTypeRow& row : kJobTypes) {
      // The test for form mode 0 keeps the "Form" row out. That row also has job type 0 and comes
      // last, and as the loop runs on after a match, it would otherwise win over "NormalPrint".
      if (row.formMode == 0 && row.jobType == value) option = row.option;
    }
  } else if (item == kItemFormMode) {
    // Form mode 0 names no option of its own. Returning without a write keeps a job type such as
    // "SecurePrint" that item 334 has set.
    if (value == 0) return S_OK;
    if (value == 1) option = "Form";
  }
  // Reached with no option for a foreign item, a job type without a row, or a form mode other than
  // 0 and 1.
  if (option == nullptr) return E_FAIL;
  return ddm::WriteOption(m_manager, devmode, size, "JobType", option);
}

void CDdmAdpt_PrintType::GetItemIds(std::vector<uint16_t>& ids) {
  ids.push_back(kItemJobType);
  ids.push_back(kItemFormMode);
}

// Appends to the list. The mailbox types 7 and 8 are not offered here although GetItemValue and
// SetItemValue handle them, and fax depends on the device having that option.
bool CDdmAdpt_PrintType::GetAllowedValues(uint16_t item, std::vector<int32_t>& values) {
  if (item == kItemJobType) {
    values.insert(values.end(), {0, 1, 2, 3, 4});
    if (HasOption("JobType", "Fax")) values.push_back(5);
  } else if (item == kItemFormMode) {
    values.insert(values.end(), {0, 1});
  }
  return true;
}

// --- Passwords ---------------------------------------------------------------------------

bool CDdmAdpt_Password::DescribeItem(uint16_t item, std::string* name, int32_t* kind,
                                     int32_t* size) {
  // The length comes from the device model, so the size differs by feature. Without a usable
  // length the item is still described, with size 0. Each output pointer may be null.
  const int32_t length = PasswordMaxLength(m_manager, PasswordFeature(item, false));
  if (name != nullptr) name->clear();
  if (kind != nullptr) *kind = kDdmKindText;
  // Size in bytes of the scrambled text: four Base64 characters for every three bytes begun, a
  // terminator, and two bytes per wide character. Length 8 gives (8 + 2) / 3 = 3 groups, 12 + 1
  // characters, 26 bytes.
  if (size != nullptr) *size = length < 0 ? 0 : 2 * (4 * ((length + 2) / 3) + 1);
  return true;
}

// Returns the text capacity in characters with the terminator, by halving the byte size from
// DescribeItem: 26 bytes become 13. An item without a usable length gives 0.
int32_t CDdmAdpt_Password::GetItemType(uint16_t item, int32_t* type) {
  int32_t bytes = 0;
  DescribeItem(item, nullptr, nullptr, &bytes);
  if (type != nullptr) *type = kDdmTypeText;
  return bytes / 2;
}

// The option holds the clear password; it is scrambled here on its way out. When the read fails,
// its code is returned and the text stays unchanged.
HRESULT CDdmAdpt_Password::GetItemTextWide(DEVMODEW* devmode, DWORD size, uint16_t item,
                                           std::u16string& text) {
  std::string clear;
  const HRESULT hr =
      ddm::ReadOption(m_manager, devmode, size, PasswordFeature(item, false).c_str(), &clear);
  if (FAILED(hr)) return hr;
  text = Utf8ToWide(EncryptString(clear));
  return hr;
}

HRESULT CDdmAdpt_Password::SetItemTextWide(DEVMODEW* devmode, DWORD size, uint16_t item,
                                           const std::u16string& text) {
  // The Base64 test and DecryptString both work on narrow text, so the conversion comes first.
  // What gets stored is the decrypted password, the same form the plain-text adapter writes.
  const std::string scrambled = WideToUtf8(text);
  // Undecodable text would be stored as a password nobody typed.
  if (!IsBase64Text(scrambled)) return E_FAIL;
  return ddm::WriteOption(m_manager, devmode, size, PasswordFeature(item, false).c_str(),
                          DecryptString(scrambled));
}

void CDdmAdpt_Password::GetItemIds(std::vector<uint16_t>& ids) {
  for (const PasswordRow& row : kPasswords) ids.push_back(row.scrambled);
}

// Same description as in CDdmAdpt_Password, but looked up by the clear id and sized for plain
// text.
bool CDdmAdpt_PasswordWithEncrypting::DescribeItem(uint16_t item, std::string* name, int32_t* kind,
                                                   int32_t* size) {
  const int32_t length = PasswordMaxLength(m_manager, PasswordFeature(item, true));
  if (name != nullptr) name->clear();
  if (kind != nullptr) *kind = kDdmKindText;
  // Plain text does not grow as Base64 does: length 8 needs 9 characters with the terminator, so
  // 18 bytes.
  if (size != nullptr) *size = length < 0 ? 0 : 2 * (length + 1);
  return true;
}

// Halves the byte size to characters with the terminator: 18 bytes give 9.
int32_t CDdmAdpt_PasswordWithEncrypting::GetItemType(uint16_t item, int32_t* type) {
  int32_t bytes = 0;
  DescribeItem(item, nullptr, nullptr, &bytes);
  if (type != nullptr) *type = kDdmTypeText;
  return bytes / 2;
}

// Gives empty text and success without reading the option, so the stored password does not leave
// through the clear ids.
HRESULT CDdmAdpt_PasswordWithEncrypting::GetItemTextWide(DEVMODEW*, DWORD, uint16_t,
                                                         std::u16string& text) {
  text.clear();
  return S_OK;
}

HRESULT CDdmAdpt_PasswordWithEncrypting::SetItemTextWide(DEVMODEW* devmode, DWORD size,
                                                         uint16_t item,
                                                         const std::u16string& text) {
  // Reading gives empty text, so a caller that writes back what it has read would erase the
  // password if empty text were stored. It follows that these ids cannot clear a password.
  if (text.empty()) return S_OK;
  return ddm::WriteOption(m_manager, devmode, size, PasswordFeature(item, true).c_str(),
                          WideToUtf8(text));
}

void CDdmAdpt_PasswordWithEncrypting::GetItemIds(std::vector<uint16_t>& ids) {
  for (const PasswordRow& row : kPasswords) ids.push_back(row.clear);
}

// --- Texts -------------------------------------------------------------------------------

void CDdmAdpt_LorebinNo::GetItemIds(std::vector<uint16_t>& ids) { ids.push_back(435); }

// The number is handled as text throughout. Any read failure becomes E_FAIL, and the caller's text
// is then left alone.
HRESULT CDdmAdpt_LorebinNo::GetItemTextWide(DEVMODEW* devmode, DWORD size, uint16_t,
                                            std::u16string& text) {
  std::string number;
  if (FAILED(ddm::ReadOption(m_manager, devmode, size, "MailboxNumber", &number))) return E_FAIL;
  text = Utf8ToWide(number);
  return S_OK;
}

// Empty text is written like any other here, unlike in the adapters that skip it.
HRESULT CDdmAdpt_LorebinNo::SetItemTextWide(DEVMODEW* devmode, DWORD size, uint16_t,
                                            const std::u16string& text) {
  return ddm::WriteOption(m_manager, devmode, size, "MailboxNumber", WideToUtf8(text));
}

// Both ids share the "NetworkAddress" option, and the form of the stored text decides which of
// them shows it.
void CDdmAdpt_NetworkAddress::GetItemIds(std::vector<uint16_t>& ids) {
  ids.push_back(8209);
  ids.push_back(8213);
}

HRESULT CDdmAdpt_NetworkAddress::GetItemTextWide(DEVMODEW* devmode, DWORD size, uint16_t item,
                                                 std::u16string& text) {
  std::string address;
  const HRESULT hr = ddm::ReadOption(m_manager, devmode, size, "NetworkAddress", &address);
  if (FAILED(hr)) return hr;
  // A colon in the stored text assigns it to item 8213, its absence to item 8209. The other item
  // reads as empty but still succeeds.
  const bool colon = address.find(':') != std::string::npos;
  if ((item == 8213 && !colon) || (item == 8209 && colon)) address.clear();
  text = Utf8ToWide(address);
  return hr;
}

HRESULT CDdmAdpt_NetworkAddress::SetItemTextWide(DEVMODEW* devmode, DWORD size, uint16_t,
                                                 const std::u16string& text) {
  // One of the two items reads as empty whenever the other shows the address. Writing both back
  // would erase the address if empty text were stored.
  if (text.empty()) return S_OK;
  return ddm::WriteOption(m_manager, devmode, size, "NetworkAddress", WideToUtf8(text));
}

void CDdmAdpt_StampNameList::GetItemIds(std::vector<uint16_t>& ids) { ids.push_back(298); }

// Item 298 is a second way to the text of item 297: the manager is asked for that item and its
// text is copied into the caller's string.
HRESULT CDdmAdpt_StampNameList::GetItemTextWide(DEVMODEW* devmode, DWORD size, uint16_t,
                                                std::u16string& text) {
  const WCHAR* names = nullptr;
  const HRESULT hr = m_manager->GetItemTextPointer(devmode, size, 297, &names);
  // A u16string must not be assigned from a null pointer, so a null name becomes empty text. On
  // failure the caller's text is kept.
  if (SUCCEEDED(hr)) text = names != nullptr ? names : u"";
  return hr;
}

HRESULT CDdmAdpt_StampNameList::SetItemTextWide(DEVMODEW* devmode, DWORD size, uint16_t,
                                                const std::u16string& text) {
  // Item 297 is written in the ANSI code page. The length passed on counts the bytes after
  // conversion, without a terminator.
  const std::string ansi = WideToAnsi(text);
  return m_manager->SetItemText(devmode, size, 297, ansi.c_str(), static_cast<DWORD>(ansi.size()));
}

// --- Accounting, delayed printing, bidirectional communication -----------------------------

CDdmAdpt_EnableTQR::CDdmAdpt_EnableTQR(CDeviceModelMgrDdm* manager, int32_t kind, int32_t size)
    : CDdmAdpt_MultiIDs(manager, kind, size, &kEnableTQRIds, kEnableTQRRows,
                        std::size(kEnableTQRRows)) {}

// Two on/off items share one setting with the states "None", "Standard" and "UseTool". Starting
// from "None", first = 1 gives "Standard", second = 1 gives "UseTool", second = 0 goes back to
// "Standard" and first = 0 to "None".
HRESULT CDdmAdpt_EnableTQR::SetItemValue(DEVMODEW* devmode, DWORD size, uint16_t item,
                                         int32_t value) {
  std::string current;
  if (FAILED(ddm::ReadOption(m_manager, devmode, size, m_ids->setting, &current))) return E_FAIL;
  const char* option = nullptr;
  if (item == m_ids->first) {
    if (value == 0) option = "None";
    if (value == 1) {
      // Any state but "None" already counts as on. Writing "Standard" here would undo a "UseTool"
      // set through the second item.
      if (current != "None") return S_OK;
      option = "Standard";
    }
  } else if (item == m_ids->second) {
    if (value == 1) option = "UseTool";
    if (value == 0) {
      // With "UseTool" not set there is nothing to switch off, and writing "Standard" would turn a
      // "None" on.
      if (current != "UseTool") return S_OK;
      option = "Standard";
    }
  }
  // No option was chosen: the item is neither of the two, or its value is not 0 or 1.
  if (option == nullptr) return E_FAIL;
  return ddm::WriteOption(m_manager, devmode, size, m_ids->setting, option);
}

// The option holds one decimal number with two bytes packed into it, the high one for item 451 and
// the low one for 452. "2334" is 9 * 256 + 30 and reads as 9 and 30.
HRESULT CDdmAdpt_DelayedPrintTime::GetItemValue(DEVMODEW* devmode, DWORD size, uint16_t item,
                                                int32_t* value) {
  std::string text;
  const HRESULT hr = ddm::ReadOption(m_manager, devmode, size, "DelayedPrintTime", &text);
  // A failed read passes on its own code; a null pointer after a good read gives E_FAIL.
  if (FAILED(hr) || value == nullptr) return FAILED(hr) ? hr : E_FAIL;
  const auto time = static_cast<uint32_t>(StringToLong(text));
  if (item == 451) *value = static_cast<int32_t>((time >> 8) & 0xFF);
  if (item == 452) *value = static_cast<int32_t>(time & 0xFF);
  return S_OK;
}

// Changes one byte and keeps the other, which is why the stored number is read first. From 2334,
// item 451 = 10 gives 2590 (10 and 30), and item 452 = 45 gives 2349 (9 and 45).
HRESULT CDdmAdpt_DelayedPrintTime::SetItemValue(DEVMODEW* devmode, DWORD size, uint16_t item,
                                                int32_t value) {
  std::string text;
  if (FAILED(ddm::ReadOption(m_manager, devmode, size, "DelayedPrintTime", &text))) return E_FAIL;
  auto time = static_cast<uint32_t>(StringToLong(text));
  // Shifting and masking are done unsigned so that a negative value cannot disturb the bit
  // arithmetic.
  const auto v = static_cast<uint32_t>(value);
  // The outer mask drops whatever exceeds the high byte: 256 ends up as 0 there, with the low byte
  // kept.
  if (item == 451) time = ((v << 8) | (time & 0xFF)) & 0xFFFF;
  if (item == 452) time = (time & 0xFF00) | (v & 0xFF);
  return ddm::WriteOption(m_manager, devmode, size, "DelayedPrintTime",
                          IntToString(static_cast<int32_t>(time)));
}

void CDdmAdpt_DelayedPrintTime::GetItemIds(std::vector<uint16_t>& ids) {
  ids.push_back(451);
  ids.push_back(452);
}

// Adds no values and returns false, where adapters with a fixed list return true.
bool CDdmAdpt_DelayedPrintTime::GetAllowedValues(uint16_t, std::vector<int32_t>&) { return false; }

HRESULT CDdmAdpt_ConfigEnableBidi::GetItemValue(DEVMODEW* devmode, DWORD size, uint16_t,
                                                int32_t* value) {
  HRESULT read = S_OK;
  const std::string feature = BidiSwitchFeature(m_manager, devmode, size, &read);
  std::string option;
  // Fails when the feature set could not be read, even though a feature name was returned. Any
  // option other than "On" counts as off.
  if (value == nullptr || FAILED(read) ||
      FAILED(ddm::ReadOption(m_manager, devmode, size, feature.c_str(), &option)))
    return E_FAIL;
  *value = option == "On" ? 1 : 0;
  return S_OK;
}

HRESULT CDdmAdpt_ConfigEnableBidi::SetItemValue(DEVMODEW* devmode, DWORD size, uint16_t,
                                                int32_t value) {
  // Values other than 0 and 1 are refused before anything is read or written.
  if (value != 0 && value != 1) return E_FAIL;
  HRESULT read = S_OK;
  const std::string feature = BidiSwitchFeature(m_manager, devmode, size, &read);
  return ddm::WriteOption(m_manager, devmode, size, feature.c_str(), value == 1 ? "On" : "Off");
}

void CDdmAdpt_ConfigEnableBidi::GetItemIds(std::vector<uint16_t>& ids) { ids.push_back(5199); }

bool CDdmAdpt_ConfigEnableBidi::GetAllowedValues(uint16_t, std::vector<int32_t>& values) {
  values.insert(values.end(), {0, 1});
  return true;
}

// --- Watermark and stamp -----------------------------------------------------------------

CDdmAdpt_WatermarkOptions::CDdmAdpt_WatermarkOptions(CDeviceModelMgrDdm* manager, int32_t kind,
                                                     int32_t size)
    : CDdmAdpt_MultiIDs(manager, kind, size, &kWatermarkOptionsIds, kWatermarkOptionsRows,
                        std::size(kWatermarkOptionsRows)) {}

HRESULT CDdmAdpt_WatermarkOptions::SetItemValue(DEVMODEW* devmode, DWORD size, uint16_t item,
                                                int32_t value) {
  int32_t current = 0;
  // The call names the base class, so the inherited reading is used even if this class or a
  // derived one overrides GetItemValue.
  if (FAILED(CDdmAdpt_MultiIDs::GetItemValue(devmode, size, item, &current))) return E_FAIL;
  // Both items act on one setting. Switching off an item that already reads 0 skips the write and
  // leaves the setting as the other item made it.
  if (value == 0 && current == 0) return S_OK;
  // On a device without the "Background" option the second item is accepted but has no effect, so
  // the caller sees no error.
  if (item == m_ids->second && !HasOption(m_ids->setting, "Background")) return S_OK;
  return SetByValue(devmode, size, item, value);
}

// Item 301 mirrors item 1855. Reads and writes go through the manager under that id and return its
// result unchanged.
HRESULT CDdmAdpt_StampColor::GetItemValue(DEVMODEW* devmode, DWORD size, uint16_t, int32_t* value) {
  return m_manager->GetItemValue(devmode, size, 1855, value);
}
HRESULT CDdmAdpt_StampColor::SetItemValue(DEVMODEW* devmode, DWORD size, uint16_t, int32_t value) {
  return m_manager->SetItemValue(devmode, size, 1855, value);
}
void CDdmAdpt_StampColor::GetItemIds(std::vector<uint16_t>& ids) { ids.push_back(301); }
bool CDdmAdpt_StampColor::GetAllowedValues(uint16_t, std::vector<int32_t>&) { return false; }

HRESULT CDdmAdpt_StampScale::GetItemValue(DEVMODEW* devmode, DWORD size, uint16_t, int32_t* value) {
  // The item counts in tenths of the stored number: "50" reads as 500.
  std::string scale;
  if (value == nullptr || FAILED(ddm::ReadOption(m_manager, devmode, size, "wmScale", &scale)))
    return E_FAIL;
  *value = StringToLong(scale) * 10;
  return S_OK;
}
// Integer division drops the last digit: 505 is stored as "50" and reads back as 500.
HRESULT CDdmAdpt_StampScale::SetItemValue(DEVMODEW* devmode, DWORD size, uint16_t, int32_t value) {
  return ddm::WriteOption(m_manager, devmode, size, "wmScale", IntToString(value / 10));
}
void CDdmAdpt_StampScale::GetItemIds(std::vector<uint16_t>& ids) { ids.push_back(1856); }
bool CDdmAdpt_StampScale::GetAllowedValues(uint16_t, std::vector<int32_t>&) { return false; }

HRESULT CDdmAdpt_HeaderLFHeight::GetItemValue(DEVMODEW* devmode, DWORD size, uint16_t,
                                              int32_t* value) {
  // Base 10 is given explicitly, so a leading zero does not switch to octal. Text that starts with
  // no number reads as 0.
  std::string height;
  if (value == nullptr || FAILED(ddm::ReadOption(m_manager, devmode, size, "HFFontSize", &height)))
    return E_FAIL;
  *value = static_cast<int32_t>(std::strtol(height.c_str(), nullptr, 10));
  return S_OK;
}
HRESULT CDdmAdpt_HeaderLFHeight::SetItemValue(DEVMODEW* devmode, DWORD size, uint16_t,
                                              int32_t value) {
  return ddm::WriteOption(m_manager, devmode, size, "HFFontSize", IntToString(value));
}
void CDdmAdpt_HeaderLFHeight::GetItemIds(std::vector<uint16_t>& ids) { ids.push_back(359); }
bool CDdmAdpt_HeaderLFHeight::GetAllowedValues(uint16_t, std::vector<int32_t>&) { return false; }

HRESULT CDdmAdpt_DefaultFontSize::GetItemValue(DEVMODEW* devmode, DWORD size, uint16_t,
                                               int32_t* value) {
  // The option holds points with a decimal part and the item holds tenths of a point: "10.5" reads
  // as 105.
  std::string points;
  if (value == nullptr) return E_FAIL;
  // When the option cannot be read, the call succeeds and the value passed in stays, so callers
  // need to set a default beforehand.
  if (FAILED(ddm::ReadOption(m_manager, devmode, size, "FontSetupNotAppFontSize", &points)))
    return S_OK;
  *value = static_cast<int32_t>(std::strtod(points.c_str(), nullptr) * 10);
  return S_OK;
}
// The reverse of reading: 105 becomes "10.5" and 100 becomes "10.0". One decimal is enough because
// the item counts in tenths.
HRESULT CDdmAdpt_DefaultFontSize::SetItemValue(DEVMODEW* devmode, DWORD size, uint16_t,
                                               int32_t value) {
  const float points = static_cast<float>(value) / 10.0f;
  char text[64];
  std::snprintf(text, sizeof text, "%.1f", static_cast<double>(points));
  return ddm::WriteOption(m_manager, devmode, size, "FontSetupNotAppFontSize", text);
}
void CDdmAdpt_DefaultFontSize::GetItemIds(std::vector<uint16_t>& ids) { ids.push_back(385); }
bool CDdmAdpt_DefaultFontSize::GetAllowedValues(uint16_t, std::vector<int32_t>&) { return false; }

}  // namespace Qvpf
