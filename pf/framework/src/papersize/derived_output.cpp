// pf/framework/src/papersize/derived_output.cpp - CFeature_OutputPaperSize, the sheet a
// job is printed on
// The chosen form is remembered by a check value of its form name: a form deleted from the
// forms store meanwhile no longer matches, and the feature falls back to its factory
// default. Local forms ("QVL_") mean nothing to the settings interface, which sees them
// as "SpecifySize" with the size stored at the choice.
#include "qvpf/papersize_derived.h"

#include "derived_util.h"
#include "qvpf/attrquery.h"
#include "qvpf/devicemodel.h"
#include "qvpf/devicemodelmgr.h"
#include "qvpf/paperinfo.h"
#include "win/error.h"

#include <cstring>
#include <string>
#include <vector>

namespace Qvpf {
namespace {

// Resource id of the display text for kSameAsPaperSize. GetOptionAttribute reads it through
// GetCachedUiString and keeps it in m_sameAsText.
constexpr UINT kSameAsPaperSizeStringId = 23052;
// Stands in for a form name when the output sheet follows "PaperSize". Its check value therefore
// stays the same whichever paper "PaperSize" has selected.
constexpr char16_t kSameAsFormName[] = u"\\";
constexpr char kFormCrcSetting[] = "SelectedOutputFormCRC";
constexpr char kLocalFormPrefix[] = "QVL_";

// Compares exactly the four characters of the prefix, so "QVL_Card" is a local form and "QVLCard"
// is not. A null option counts as not local.
bool IsLocalFormName(const char* option) {
  return option != nullptr && std::strncmp(option, kLocalFormPrefix, 4) == 0;
}

}  // namespace

// The list is built in three steps: the same-as entry, the standard sizes the printer can output,
// then the forms within the custom-page limits. On E_FAIL the caller's names and count are left
// untouched. The custom size is not requested in either query, so it is not offered here.
HRESULT CFeature_OutputPaperSize::GetOptionArray(const char* const** names, DWORD* count,
                                                 DWORD /*flags*/) {
  // The pointers go before the texts they point at, so m_optionList never holds names that m_texts
  // has already released.
  m_optionList.clear();
  m_texts.Clear();
  m_optionList.push_back(kSameAsPaperSize);
  std::vector<std::string> standard;
  // The macro filter of "PaperSize" is switched off because FilterOptionsByMacro below filters the
  // list under this feature's own name.
  if (!GetPaperSizeOptions(m_manager, kPaperSelectFixed | kPaperSelectNoMacroFilter, &standard))
    return E_FAIL;
  std::vector<std::string> cannotOutput;
  EvaluateMacroOptions(m_manager, "@CM_PaperSize_Fixed_CannotOutput", kPaperSizeFeature,
                       &cannotOutput);
  for (const std::string& option : standard) {
    // The name is kept in m_texts because "standard" ends with this call while the caller goes on
    // using the pointers.
    if (!HoldsName(cannotOutput, option)) m_optionList.push_back(m_texts.Keep(option));
  }
  // This runs before the forms are appended, so the macro judges only the same-as entry and the
  // standard sizes; forms are judged by their dimensions alone.
  FilterOptionsByMacro(m_name, &m_optionList);
  std::vector<std::string> forms;
  if (!AppendFormsWithinLimits(m_manager, kPaperSelectCommon | kPaperSelectLocal, &forms)) {
    return E_FAIL;
  }
  for (const std::string& form : forms) m_optionList.push_back(m_texts.Keep(form));
  *names = m_optionList.data();
  *count = static_cast<DWORD>(m_optionList.size());
  return S_OK;
}

HRESULT CFeature_OutputPaperSize::GetOptionAttribute(const char* option, const char* attribute,
                                                     DWORD* type, const BYTE** value, DWORD* size) {
  if (option == nullptr || attribute == nullptr) return E_FAIL;
  if (Is(option, kSameAsPaperSize)) {
    if (Is(attribute, "DisplayName")) {
      if (!GetCachedUiString(m_manager->GetDeviceDescription(), kSameAsPaperSizeStringId,
                             &m_sameAsText)) {
        return E_FAIL;
      }
      return AnswerWideText(m_sameAsText, type, value, size);
    }
    // The size covers the single character without its terminator, the same way the wide-text
    // answers count.
    if (Is(attribute, "FormName")) {
      *type = kAnswerWideText;
      *value = reinterpret_cast<const BYTE*>(kSameAsFormName);
      *size = sizeof(char16_t);
      return S_OK;
    }
    // All other attributes of the same-as entry are those of the paper now selected in
    // "PaperSize", so its dimensions change along with that selection.
    std::string paper;
    if (FAILED(m_manager->GetOptionString(kPaperSizeFeature, paper))) return E_FAIL;
    return m_manager->GetOptionAttribute(kPaperSizeFeature, paper.c_str(), attribute, type, value,
                                         size);
  }
  // Counterpart of ReadOption, which reports a local form as "SpecifySize" outside the UI. Whoever
  // then asks for that option's dimensions must get the local form's stored size and not the
  // custom page size.
  if (Is(option, kSpecifySize) && Is(attribute, "PaperDimension") && !m_manager->IsUIMode()) {
    const char* current = nullptr;
    // The base class is asked directly, since this class's own ReadOption would already have
    // replaced the local name by "SpecifySize" and the prefix test could not succeed.
    if (SUCCEEDED(CFeature_PlugIn::ReadOption(&current)) && IsLocalFormName(current)) {
      m_manager->GetOptionInt("SelectedLocalFormWidth", m_localForm[0]);
      m_manager->GetOptionInt("SelectedLocalFormLength", m_localForm[1]);
      return AnswerSize(m_localForm, type, value, size);
    }
  }
  return AskPaperSize(m_manager, option, attribute, true, type, value, size);
}

HRESULT CFeature_OutputPaperSize::QueryFeatureAttribute(const char* attribute, DWORD* type,
                                                        const BYTE** value, DWORD* size) {
  // The same-as entry is the default only where the macro allows it. When the macro fails or does
  // not name it, the common class answers with its own default.
  if (attribute != nullptr && Is(attribute, "DefaultOption")) {
    std::vector<std::string> allowed;
    if (EvaluateMacroOptions(m_manager, "@CM_OutputPaperSize", "", &allowed) &&
        HoldsName(allowed, kSameAsPaperSize)) {
      return AnswerNarrowText(kSameAsPaperSize, type, value, size);
    }
  }
  return CFeature_PaperSize_Common::QueryFeatureAttribute(attribute, type, value, size);
}

// Reading may also write: it takes over an inherited value first, then lets the base class read,
// and finally checks that the form chosen earlier is still the same one.
HRESULT CFeature_OutputPaperSize::ReadOption(const char** option) {
  std::vector<std::string> inheritFrom;
  if (SUCCEEDED(m_manager->GetFeatureKeywordValue(m_name, "*InheritFrom:", inheritFrom)) &&
      !inheritFrom.empty() && !inheritFrom.front().empty()) {
    std::string inherited;
    if (SUCCEEDED(m_manager->GetOptionString(inheritFrom.front(), inherited)) &&
        inherited != "INITIAL") {
      // The value is moved, not copied. Marking the source "INITIAL" makes the takeover happen
      // once; otherwise each read would overwrite a later choice with the old inherited value.
      m_manager->SetOptionString(m_name, inherited);
      m_manager->SetOptionString(inheritFrom.front(), "INITIAL");
    }
  }
  HRESULT hr = CFeature_PlugIn::ReadOption(option);
  if (FAILED(hr)) return hr;
  // This returns before the check value is compared, so outside the UI a local form is reported as
  // "SpecifySize" even if its form is gone. Its size was stored by RecordChoice.
  if (!m_manager->IsUIMode() && IsLocalFormName(*option)) {
    *option = kSpecifySize;
    return hr;
  }
  uint16_t crc = 0;
  // A form whose name cannot be had gets 0, which differs from any nonzero stored value and so
  // leads to the factory default.
  if (!FormNameCrc(*option, &crc)) crc = 0;
  int32_t stored = 0;
  // A stored 0 means no check value to compare with, and the option stands as read. Only the low
  // 16 bits count, the width of the check value.
  if (FAILED(m_manager->GetOptionInt(kFormCrcSetting, stored)) || stored == 0 ||
      static_cast<uint16_t>(stored & 0xFFFF) == crc) {
    return hr;
  }
  std::vector<std::string> factoryDefault;
  if (FAILED(m_manager->GetFeatureKeywordValue(m_name, "*FactoryDefault:", factoryDefault)) ||
      factoryDefault.empty()) {
    return hr;  // the value stays
  }
  m_manager->SetOptionString(m_name, factoryDefault.front());
  // Read again, because *option still refers to the value that was just replaced.
  return CFeature_PlugIn::ReadOption(option);
}

HRESULT CFeature_OutputPaperSize::WriteOptionsInDevmode(DEVMODEW* devmode, DWORD size,
                                                        BOOL resolveConflicts,
                                                        const PRINT_FEATURE_OPTION* pairs,
                                                        DWORD count, DWORD* pairsWritten,
                                                        DWORD* result) {
  const HRESULT hr = CFeature_PlugIn::WriteOptionsInDevmode(devmode, size, resolveConflicts, pairs,
                                                            count, pairsWritten, result);
  // The choice is recorded only after a successful write, so a rejected option leaves the earlier
  // check value and local size in place. Only the first pair is considered.
  if (SUCCEEDED(hr) && pairs != nullptr && count > 0) RecordChoice(pairs[0].pszOption);
  return hr;
}

HRESULT CFeature_OutputPaperSize::WriteOption(const char* option, DWORD* result) {
  const HRESULT hr = CFeature_PlugIn::WriteOption(option, result);
  if (SUCCEEDED(hr)) RecordChoice(option);
  return hr;
}

// Stores what later reads depend on: the check value ReadOption compares, and for a local form the
// size GetOptionAttribute gives out as "SpecifySize".
void CFeature_OutputPaperSize::RecordChoice(const char* option) {
  if (option == nullptr) return;
  uint16_t crc = 0;
  if (FormNameCrc(option, &crc)) m_manager->SetOptionInt(kFormCrcSetting, crc);
  DWORD type = 0;
  const BYTE* value = nullptr;
  DWORD size = 0;
  DWORD formType = 0;
  if (FAILED(GetOptionAttribute(option, "FormType", &type, &value, &size)) || value == nullptr ||
      size < sizeof formType) {
    return;
  }
  // Copied bytewise, since the answer is a plain byte pointer with no promise of alignment for a
  // DWORD.
  std::memcpy(&formType, value, sizeof formType);
  if (formType != kPaperKindLocal) return;
  const HRESULT hr = GetOptionAttribute(option, "PaperDimension", &type, &value, &size);
  PaperExtent local{};
  if (!ExtentOf(hr, value, size, &local)) return;
  m_manager->SetOptionInt("SelectedLocalFormWidth", local[0]);
  m_manager->SetOptionInt("SelectedLocalFormLength", local[1]);
}

// Works on the bytes of the "FormName" answer as they come, so writer and reader must both go
// through here to get comparable values. On false *crc is not set, and each caller handles that
// case itself.
bool CFeature_OutputPaperSize::FormNameCrc(const char* option, uint16_t* crc) {
  DWORD type = 0;
  const BYTE* value = nullptr;
  DWORD size = 0;
  if (FAILED(GetOptionAttribute(option, "FormName", &type, &value, &size)) || value == nullptr) {
    return false;
  }
  *crc = CalcCrc16(value, size);
  return true;
}

}  // namespace Qvpf
