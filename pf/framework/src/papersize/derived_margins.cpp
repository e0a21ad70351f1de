// pf/framework/src/papersize/derived_margins.cpp - CFeature_MarginsPaperSize, the paper
// sizes of the six margin entries
// An entry stores a paper number, not an option name: the "*DdmMap:" value of a standard
// size, or for a common form a check value of its display name without the size part in
// brackets, moved above 20000 so that it never meets a standard number. The form's name is
// kept beside it in "<entry>_SelectedFormName".
#include "qvpf/papersize_derived.h"

#include "derived_util.h"
#include "qvpf/attrquery.h"
#include "qvpf/devicemodel.h"
#include "qvpf/devicemodelmgr.h"
#include "qvpf/textutil.h"
#include "win/error.h"

#include <cstring>
#include <string>
#include <vector>

namespace Qvpf {
namespace {

// Translates between the option names a margin entry shows and the numbers it stores. Writing goes
// through NumberText, which yields 0, a standard number or a form number, and after a successful
// write RecordFormName stores the form's name. ReadOption goes the other way: it takes the stored
// number and searches the current standard sizes or forms for the one that yields it. Both
// directions must therefore use the same paper selections and the same number calculation.
constexpr char kNotDefined[] = "NotDefined";
constexpr UINT kNotDefinedStringId = 35409;
// ReadOption uses this border to choose its search: lower numbers are looked up among the standard
// sizes, the others among the forms.
constexpr uint32_t kFirstFormNumber = 20000;

/// The "*DdmMap:" number of standard size \p option. \returns false without one.
bool GetDdmMapNumber(IDeviceModelMgr* manager, const std::string& option, int32_t* number) {
  std::vector<std::string> values;
  if (FAILED(manager->GetOptionKeywordValue(kPaperSizeFeature, option, "*DdmMap:", values)) ||
      values.empty()) {
    return false;
  }
  *number = StringToLong(values.front());
  return true;
}

}  // namespace

HRESULT CFeature_MarginsPaperSize::GetOptionArray(const char* const** names, DWORD* count,
                                                  DWORD /*flags*/) {
  std::vector<std::string> standard;
  if (!GetPaperSizeOptions(m_manager, kPaperSelectFixed | kPaperSelectNoMacroFilter, &standard)) {
    m_optionList.clear();
    return E_FAIL;
  }
  SetOptionList(standard, &m_texts, &m_optionList);
  // Runs before the forms and "NotDefined" are appended, so the macros filter the standard sizes
  // alone.
  FilterOptionsByMacro(m_name, &m_optionList);
  std::vector<std::string> forms;
  if (!AppendFormsWithinLimits(m_manager, kPaperSelectCommon, &forms)) return E_FAIL;
  // The option list holds bare pointers and \p forms ends with this call, so the texts have to be
  // kept in m_texts.
  for (const std::string& form : forms) m_optionList.push_back(m_texts.Keep(form));
  m_optionList.push_back(kNotDefined);
  *names = m_optionList.data();
  *count = static_cast<DWORD>(m_optionList.size());
  return S_OK;
}

HRESULT CFeature_MarginsPaperSize::GetOptionAttribute(const char* option, const char* attribute,
                                                      DWORD* type, const BYTE** value,
                                                      DWORD* size) {
  if (option == nullptr || attribute == nullptr) return E_FAIL;
  // "NotDefined" is no paper size, so its display name comes from the UI strings and not from
  // "PaperSize".
  if (Is(option, kNotDefined) && Is(attribute, "DisplayName")) {
    if (!GetCachedUiString(m_manager->GetDeviceDescription(), kNotDefinedStringId,
                           &m_notDefinedText)) {
      return E_FAIL;
    }
    return AnswerWideText(m_notDefinedText, type, value, size);
  }
  return AskPaperSize(m_manager, option, attribute, true, type, value, size);
}

HRESULT CFeature_MarginsPaperSize::QueryFeatureAttribute(const char* attribute, DWORD* type,
                                                         const BYTE** value, DWORD* size) {
  // The first entry keeps the common default; the other entries start out as "NotDefined".
  if (attribute != nullptr && Is(attribute, "DefaultOption") &&
      !Is(m_name, "MarginsEntry1_PaperSize")) {
    return AnswerNarrowText(kNotDefined, type, value, size);
  }
  return CFeature_PaperSize_Common::QueryFeatureAttribute(attribute, type, value, size);
}

bool CFeature_MarginsPaperSize::GetFormNumber(const char* option, uint16_t* number) {
  std::u16string name;
  if (!m_manager->GetOptionDisplayName(kPaperSizeFeature, option, name)) return false;
  // The last bracket counts, so earlier ones stay part of the name: "Card (A) (100 x 150)" is
  // reduced to "Card (A) " with its trailing space.
  const size_t open = name.rfind(u'(');
  if (open == std::u16string::npos) return false;
  // A name with nothing before the bracket gets 0, which ReadOption reads back as "NotDefined".
  if (open == 0) {
    *number = 0;
    return true;
  }
  // The units before the "(" and one zero unit, as little-endian bytes.
  std::vector<BYTE> bytes;
  bytes.reserve((open + 1) * 2);
  // The bytes are split by hand so that the result does not depend on the machine's byte order.
  // The check value is what gets stored, so a change to these bytes or to the closing zero unit
  // would stop saved entries from matching their forms.
  for (size_t i = 0; i < open; ++i) {
    bytes.push_back(static_cast<BYTE>(name[i] & 0xFF));
    bytes.push_back(static_cast<BYTE>(name[i] >> 8));
  }
  bytes.insert(bytes.end(), {0, 0});
  uint32_t crc = CalcCrc16(bytes.data(), bytes.size());
  // A check value of 1234 becomes 21234, while 30000 stays. The largest moved value is 39999,
  // which still fits in 16 bits.
  if (crc < kFirstFormNumber) crc += kFirstFormNumber;
  *number = static_cast<uint16_t>(crc);
  return true;
}

bool CFeature_MarginsPaperSize::NumberText(const char* option, std::string* text) {
  if (option == nullptr) return false;
  if (Is(option, kNotDefined)) {
    *text = std::to_string(0);
    return true;
  }
  std::vector<std::string> standard;
  // Standard sizes are tried first; a name that is not among them is treated as a form.
  if (GetPaperSizeOptions(m_manager, kPaperSelectFixed | kPaperSelectNoMacroFilter, &standard) &&
      HoldsName(standard, option)) {
    int32_t number = 0;
    if (!GetDdmMapNumber(m_manager, option, &number)) return false;
    *text = std::to_string(number);
    return true;
  }
  uint16_t number = 0;
  if (!GetFormNumber(option, &number)) return false;
  *text = std::to_string(number);
  return true;
}

HRESULT CFeature_MarginsPaperSize::ReadOption(const char** option) {
  const char* stored = nullptr;
  // The base class delivers the stored number as text. The option is then preset to "NotDefined",
  // which remains the answer with S_OK whenever the number is missing, unreadable, 0 or matches no
  // paper.
  const HRESULT hr = CFeature_PlugIn::ReadOption(&stored);
  *option = kNotDefined;
  if (FAILED(hr)) return hr;
  uint32_t number = 0;
  if (stored == nullptr || !ParseUInt(stored, &number) || number == 0) return S_OK;
  std::vector<std::string> candidates;
  if (number < kFirstFormNumber) {
    if (!GetPaperSizeOptions(m_manager, kPaperSelectFixed | kPaperSelectNoMacroFilter,
                             &candidates)) {
      return S_OK;
    }
    const int32_t wanted = StringToLong(stored);
    for (const std::string& paper : candidates) {
      int32_t ddm = 0;
      if (GetDdmMapNumber(m_manager, paper, &ddm) && ddm == wanted) {
        // The list of candidates ends with this call, so the name is copied to a member; the
        // pointer handed out holds until a later read replaces it.
        m_readOption = paper;
        *option = m_readOption.c_str();
        return S_OK;
      }
    }
    return S_OK;
  }
  if (!AppendFormsWithinLimits(m_manager, kPaperSelectCommon, &candidates)) return S_OK;
  // The number can't be turned back into a name, so each form's number is calculated anew and the
  // first match wins.
  for (const std::string& form : candidates) {
    uint16_t formNumber = 0;
    if (GetFormNumber(form.c_str(), &formNumber) && formNumber == number) {
      m_readOption = form;
      *option = m_readOption.c_str();
      return S_OK;
    }
  }
  return S_OK;
}

HRESULT CFeature_MarginsPaperSize::WriteOptionsInDevmode(DEVMODEW* devmode, DWORD size,
                                                         BOOL resolveConflicts,
                                                         const PRINT_FEATURE_OPTION* pairs,
                                                         DWORD count, DWORD* pairsWritten,
                                                         DWORD* result) {
  std::string text;
  // Just the first pair is translated, so the entry's own option must come first.
  if (pairs == nullptr || count == 0 || !NumberText(pairs[0].pszOption, &text)) return E_FAIL;
  CDeviceModel* description = Model(kModelPlugIn);
  if (description == nullptr) return E_FAIL;
  // The given pairs with the first one's option replaced by its number.
  std::vector<PRINT_FEATURE_OPTION> numbered(pairs, pairs + count);
  // The pair points into \p text, which therefore has to live until SetOptionsInDevmode has
  // returned.
  numbered[0] = {m_name, text.c_str()};
  const HRESULT hr = description->SetOptionsInDevmode(devmode, size, resolveConflicts,
                                                      numbered.data(), count, pairsWritten, result);
  // Uses the option name from the caller's pair, not the number, and runs after success so that a
  // failed write leaves the recorded name as it was.
  if (SUCCEEDED(hr)) RecordFormName(pairs[0].pszOption);
  return hr;
}

HRESULT CFeature_MarginsPaperSize::WriteOption(const char* option, DWORD* result) {
  std::string text;
  if (!NumberText(option, &text)) return E_FAIL;
  const HRESULT hr = CFeature_PlugIn::WriteOption(text.c_str(), result);
  if (SUCCEEDED(hr)) RecordFormName(option);
  return hr;
}

void CFeature_MarginsPaperSize::RecordFormName(const char* option) {
  DWORD type = 0;
  const BYTE* value = nullptr;
  DWORD size = 0;
  // Without a form name the recorded one stays unchanged, and the write that came before still
  // counts as successful.
  if (FAILED(GetOptionAttribute(option, "FormName", &type, &value, &size)) || value == nullptr) {
    return;
  }
  // \p size is in bytes: 12 bytes make 6 units. Zero units at the end are dropped so that they
  // don't become part of the stored name.
  std::u16string formName(size / sizeof(char16_t), u'\0');
  std::memcpy(formName.data(), value, formName.size() * sizeof(char16_t));
  while (!formName.empty() && formName.back() == u'\0') formName.pop_back();
  const std::string entry(m_name);
  // Replaces everything from the last underscore: "MarginsEntry1_PaperSize" becomes
  // "MarginsEntry1_SelectedFormName".
  m_manager->SetOptionWide(entry.substr(0, entry.rfind('_')) + "_SelectedFormName", formName);
}

}  // namespace Qvpf
