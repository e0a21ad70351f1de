// pf/framework/src/papersize/papersize.cpp - the feature "PaperSize"
// Records of the core's sizes that are spooler forms (and the custom size) are built
// once; the form records again whenever the forms store or the DEVMODE emulation has
// changed. Areas are kept left, bottom, right, top; the spooler's rectangles are left,
// top, right, bottom.
#include "qvpf/papersize.h"

#include "qvpf/codepage.h"
#include "qvpf/cst.h"
#include "qvpf/devicemodel.h"
#include "qvpf/devicemodelmgr.h"
#include "win/error.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <unordered_map>

namespace Qvpf {

namespace {

constexpr char kCustomOption[] = "SpecifySize";
/// The forms Windows predefines come first in the spooler's database.
constexpr DWORD kPredefinedFormCount = 118;
// These are bits of the DEVMODE field dmFields, which tells which members of the structure hold
// valid values. 0xE is 0x2 for the size number plus 0x4 for the length and 0x8 for the width.
constexpr DWORD kFieldPaperSize = 0x2;
constexpr DWORD kFieldsUserSize = 0xE;     // size, length, width
constexpr DWORD kFieldsLengthWidth = 0xC;  // length, width
constexpr DWORD kFieldFormName = 0x10000;

bool SameOptionName(const char* a, const char* b) {
  return a != nullptr && b != nullptr && std::strcmp(a, b) == 0;
}

// The text is stored as "SelectedFormType" and read back by IsSelectedFormLocal, so the spelling
// "Local" must be the same in both places.
const char* KindText(DWORD kind) {
  switch (kind) {
    case kPaperKindFixed: return "Fixed";
    case kPaperKindCommon: return "Common";
    case kPaperKindLocal: return "Local";
    case kPaperKindCustom: return "Custom";
    default: return "";
  }
}

// The answer points into buffer, which must be a member that outlives the call. The size follows
// from the array: two 32-bit values give 8 bytes.
template <size_t N, typename T>
HRESULT Answer(std::array<T, N>& buffer, DWORD answerType, DWORD* type, const BYTE** value,
               DWORD* size) {
  *type = answerType;
  *value = reinterpret_cast<const BYTE*>(buffer.data());
  *size = static_cast<DWORD>(N * sizeof(T));
  return S_OK;
}

// Points into text, so the string has to belong to a record or another lasting owner. The byte
// count leaves out the terminator: "A4" gives 4.
HRESULT AnswerWide(const std::u16string& text, DWORD* type, const BYTE** value, DWORD* size) {
  *type = 6;
  *value = reinterpret_cast<const BYTE*>(text.c_str());
  *size = static_cast<DWORD>(text.size() * sizeof(char16_t));
  return S_OK;
}

}  // namespace

CFeature_PaperSize::CFeature_PaperSize(IDeviceModelMgr* manager, CDeviceModelContainer* container,
                                       const char* name, const VnfNodeHandle& node,
                                       BYTE needOptionUpdate)
    : CFeature_PaperSize_Common(manager, container, name, node, needOptionUpdate) {}

CFeature_PaperSize::~CFeature_PaperSize() = default;

// --- records ----------------------------------------------------------------------------

bool CFeature_PaperSize::EnsureStandardRecords() {
  // An empty list means not built yet, or a build that failed, so a failure at the spooler is
  // tried again by the next caller.
  if (!m_standardRecords.empty()) return true;
  const char* const* options = nullptr;
  DWORD optionCount = 0;
  if (FAILED(LoadOptionNames(&options, &optionCount))) return false;
  const HANDLE printer = m_manager != nullptr ? m_manager->GetPrinterHandle() : nullptr;
  DWORD needed = 0;
  DWORD formCount = 0;
  // The first call passes no buffer and serves only to learn the bytes needed. It is expected to
  // fail for that reason, so needed is tested instead of the result.
  EnumFormsW(printer, 1, nullptr, 0, &needed, &formCount);
  if (needed == 0) return false;
  std::vector<BYTE> buffer(needed);
  if (!EnumFormsW(printer, 1, buffer.data(), needed, &needed, &formCount)) return false;
  // The form names are pointers into buffer. Each entry takes its own copy, because the buffer is
  // gone when this method returns.
  const auto* forms = reinterpret_cast<const FORM_INFO_1W*>(buffer.data());
  for (DWORD i = 0; i < optionCount; ++i) {
    const char* option = options[i];
    if (option == nullptr) continue;
    // Returns formCount when no form fits, which the test below uses to tell a spooler form from
    // the custom size.
    const DWORD index = FindFormIndex(option, forms, formCount);
    FormEntry entry;
    entry.optionName = option;
    if (index < formCount) {
      const FORM_INFO_1W& form = forms[index];
      // Paper numbers count from 1 in the order of the forms database, so the form at index 8 has
      // number 9, which is A4. FindFormIndex does the reverse.
      entry.paperCode = index + 1;
      entry.formName = form.pName != nullptr ? form.pName : u"";
      entry.listKind = kPaperKindFixed;
      int32_t width = 0;
      int32_t length = 0;
      // The option's own dimension takes precedence; the spooler's form size serves only when the
      // option gives none.
      if (SUCCEEDED(GetPaperDimensionOfOption(option, &width, &length))) {
        entry.width = static_cast<DWORD>(width);
        entry.length = static_cast<DWORD>(length);
      } else {
        entry.width = static_cast<DWORD>(form.Size.cx);
        entry.length = static_cast<DWORD>(form.Size.cy);
      }
      // {left, top, right, bottom} becomes left, bottom, right, top.
      RECTL area = form.ImageableArea;
      // The swap leaves the former bottom in area.top, which is why areaBottom is read from there.
      // {5, 5, 205, 292} ends as areaLeft 5, areaBottom 292, areaRight 205, areaTop 5.
      AdjustFormImageableArea(&area);
      entry.areaLeft = area.left;
      entry.areaBottom = area.top;
      entry.areaRight = area.right;
      entry.areaTop = area.bottom;
    } else if (SameOptionName(option, kCustomOption)) {
      // No width or length is set for the custom size: it depends on the current settings and is
      // worked out by UpdateCustomSizeGeometry when asked for.
      entry.paperCode = GetCustomPaperNumber();
      if (!GetFormNameOfOption(kCustomOption, &entry.formName)) entry.formName.clear();
      entry.listKind = kPaperKindCustom;
    } else {
      // An option that is neither a spooler form nor the custom size gets no record, so it is not
      // listed from here and FindRecordByOption does not find it among the standard records.
      continue;
    }
    m_standardRecords.push_back(std::move(entry));
  }
  return !m_standardRecords.empty();
}

// Returns copies, and an empty list while emulation is off, so BuildFormRecords needs no separate
// case for that.
std::vector<FormEntry> CFeature_PaperSize::EmulationForms() {
  std::vector<FormEntry> forms;
  if (m_manager == nullptr || !m_manager->IsDevmodeEmulationEnabled()) return forms;
  if (CForm* store = CForm::GetInstance(m_manager)) {
    store->GetForms(forms, kSelectCommonForms, true);
  }
  return forms;
}

void CFeature_PaperSize::UpdateFormRecords() {
  CForm* store = CForm::GetInstance(m_manager);
  // Taken before the build and stored after it, so a change counted by the store in the meantime
  // leads to another build at the next call. A missing store counts as 0.
  const uint64_t change = store != nullptr ? store->GetChangeCount() : 0;
  const bool emulation = m_manager != nullptr && m_manager->IsDevmodeEmulationEnabled();
  // The emulation forms named as standard records lend them their text instead.
  const size_t standard = m_standardRecords.size();
  // The number of standard records belongs to the key because BuildFormRecords matches emulation
  // forms against them. Had the form records been built while that list was still empty, they
  // would have to be built again once it is filled.
  if (m_formRecordsBuilt && change == m_formRecordsChange && emulation == m_formRecordsEmulation &&
      standard == m_formRecordsStandard) {
    return;
  }
  BuildFormRecords();
  m_formRecordsBuilt = true;
  m_formRecordsChange = change;
  m_formRecordsEmulation = emulation;
  m_formRecordsStandard = standard;
}

// Fills two lists that run in parallel: m_emulationRecords[i] tells whether m_formRecords[i] is an
// emulation form. Both are cleared first, so they are empty together when there is no store.
// Pointers to earlier form records become invalid here.
void CFeature_PaperSize::BuildFormRecords() {
  m_formRecords.clear();
  m_emulationRecords.clear();
  CForm* store = CForm::GetInstance(m_manager);
  if (store == nullptr) return;
  store->GetForms(m_formRecords, kSelectCommonForms, false);
  store->GetForms(m_formRecords, kSelectLocalForms, false);
  const std::vector<FormEntry> emulationForms = EmulationForms();
  for (const FormEntry& form : emulationForms) {
    // An emulation form whose name a standard record already carries is not added, since the same
    // paper would then be offered twice; only its display text is taken over.
    auto standard = std::find_if(m_standardRecords.begin(), m_standardRecords.end(),
                                 [&](const FormEntry& r) { return r.formName == form.formName; });
    if (standard != m_standardRecords.end()) {
      standard->displayText = form.displayText;
    } else {
      m_formRecords.push_back(form);
    }
  }
  // A record is an emulation form when it equals one; only forms of the same option name
  // can.
  std::unordered_multimap<std::string_view, const FormEntry*> byOption;
  // The keys are views into the strings of emulationForms, so that list must not change while the
  // map is in use. A multimap is needed because several forms may share an option name.
  for (const FormEntry& form : emulationForms) byOption.emplace(form.optionName, &form);
  m_emulationRecords.reserve(m_formRecords.size());
  for (const FormEntry& r : m_formRecords) {
    const auto [first, last] = byOption.equal_range(r.optionName);
    // Pushed once for each form record in the same order, which keeps the indexes of both lists
    // equal.
    m_emulationRecords.push_back(
        std::any_of(first, last, [&](const auto& named) { return *named.second == r; }));
  }
}

// Standard records are searched first and win over a form of the same option name. The pointer
// refers into a record list and is only good until that list is rebuilt, so callers that go on to
// change settings should copy the record.
FormEntry* CFeature_PaperSize::FindRecordByOption(const char* option) {
  if (option == nullptr) return nullptr;
  // Must come before UpdateFormRecords, which matches the emulation forms against the standard
  // records. A failure here is not fatal: the forms are still searched.
  EnsureStandardRecords();
  for (FormEntry& r : m_standardRecords) {
    if (r.optionName == option) return &r;
  }
  UpdateFormRecords();
  for (FormEntry& r : m_formRecords) {
    if (r.optionName == option) return &r;
  }
  return nullptr;
}

// The flag separates forms that share a name. A local form carries the user paper number and is
// looked for only among the form records; any other form may also be a standard record.
FormEntry* CFeature_PaperSize::FindRecordByFormName(const std::u16string& name, bool local) {
  if (!local) {
    EnsureStandardRecords();
    for (FormEntry& r : m_standardRecords) {
      if (r.formName == name) return &r;
    }
  }
  UpdateFormRecords();
  const DWORD user = GetUserPaperNumber();
  for (FormEntry& r : m_formRecords) {
    if (r.formName == name && (r.paperCode == user) == local) return &r;
  }
  return nullptr;
}

// Finds the record a DEVMODE describes, trying fixed sizes, then forms, then the custom size.
// Returns null when the paper size bit is not set or nothing fits.
FormEntry* CFeature_PaperSize::FindRecordForDevmode(const DEVMODEW* devmode, DWORD size) {
  if (!IsDevmodeFieldSet(devmode, size, kFieldPaperSize)) return nullptr;
  const DWORD paper = static_cast<DWORD>(GetDmPaperSize(devmode, size));
  const DWORD custom = GetCustomPaperNumber();
  const DWORD user = GetUserPaperNumber();
  // Most numbers identify one paper. The custom and the user number can stand for sheets of
  // various sizes, so there the length and width have to agree as well.
  const bool byNumberAlone = paper != custom && paper != user;
  const auto matches = [&](const FormEntry& r) {
    if (r.paperCode != paper) return false;
    // The custom record has no fixed size to compare, so its number is enough.
    if (byNumberAlone || r.listKind == kPaperKindCustom) return true;
    int32_t value = 0;
    // The DEVMODE counts tenths of a millimetre and the records thousandths: 297000 / 100 is
    // compared with 2970. The division drops the remainder, so 98425 is matched by 984. A
    // dimension that cannot be read rules nothing out.
    if (SUCCEEDED(GetDmPaperLength(devmode, size, &value)) &&
        value != static_cast<int32_t>(r.length) / 100) {
      return false;
    }
    if (SUCCEEDED(GetDmPaperWidth(devmode, size, &value)) &&
        value != static_cast<int32_t>(r.width) / 100) {
      return false;
    }
    return true;
  };
  EnsureStandardRecords();
  FormEntry* customRecord = nullptr;
  for (FormEntry& r : m_standardRecords) {
    if (r.listKind == kPaperKindCustom) {
      // Set aside and tried last. As it matches by number alone, it would otherwise hide a form
      // whose size fits exactly.
      if (customRecord == nullptr) customRecord = &r;
      continue;
    }
    if (matches(r)) return &r;
  }
  UpdateFormRecords();
  for (FormEntry& r : m_formRecords) {
    if (matches(r)) return &r;
  }
  return customRecord != nullptr && matches(*customRecord) ? customRecord : nullptr;
}

// --- option list ------------------------------------------------------------------------

HRESULT CFeature_PaperSize::GetOptionArray(const char* const** names, DWORD* count, DWORD flags) {
  // The order of the list is fixed sizes, common forms, local forms, custom size, emulation forms.
  // The entries point into the records' option names, so they must be copied before a later call
  // rebuilds the records.
  if (names == nullptr || count == nullptr) return E_INVALIDARG;
  if (flags == 0) flags = kPaperSelectDefault;
  EnsureStandardRecords();
  UpdateFormRecords();
  m_optionList.clear();

  if ((flags & kPaperSelectFixed) != 0) {
    std::vector<std::string> oversized;
    // If the macro for oversized paper cannot be evaluated, no fixed size is listed, while the
    // other kinds still are and the call succeeds.
    bool ok = true;
    if (HidesOversizedPaper()) {
      ok = EvaluateConstraintMacro(
          m_manager != nullptr ? m_manager->GetDeviceDescription() : nullptr, m_manager,
          "@CM_PaperSize_Fixed_CannotOutput", "PaperSize", oversized);
    }
    if (ok) {
      for (const FormEntry& r : m_standardRecords) {
        if (r.listKind != kPaperKindFixed) continue;
        if (std::find(oversized.begin(), oversized.end(), r.optionName) != oversized.end()) {
          continue;
        }
        m_optionList.push_back(r.optionName.c_str());
      }
      // Runs while the list holds nothing but fixed sizes, so forms and the custom size are not
      // subject to this filter.
      if ((flags & kPaperSelectNoMacroFilter) == 0) FilterOptionsByMacro(m_name, &m_optionList);
    }
  }

  const bool emulation = m_manager != nullptr && m_manager->IsDevmodeEmulationEnabled();
  std::string displayUserSize;
  // The setting must read exactly "On". It governs common and emulation forms; local forms and the
  // custom size are listed without it.
  const bool showCommon =
      m_manager != nullptr &&
      SUCCEEDED(m_manager->GetOptionString("pfsst_DisplayUserSize", displayUserSize)) &&
      displayUserSize == "On";
  int32_t widthMax = 0, widthMin = 0, lengthMax = 0, lengthMin = 0;
  // Without limits addForms adds nothing, since no form could be shown to fit; the call itself
  // does not fail.
  const bool limited = GetCustomPageLimits(m_manager, &widthMax, &widthMin, &lengthMax, &lengthMin);
  const auto addForms = [&](DWORD kind, bool wantEmulation) {
    if (!limited) return;
    for (size_t i = 0; i < m_formRecords.size(); ++i) {
      const FormEntry& r = m_formRecords[i];
      // Uses the shared index of both lists, so each form is listed either as a regular or as an
      // emulation form, not as both.
      if (r.listKind != kind || m_emulationRecords[i] != wantEmulation) continue;
      // Converted to signed because the limits are signed; a mixed comparison would turn a
      // negative limit into a huge number.
      const auto width = static_cast<int32_t>(r.width);
      const auto length = static_cast<int32_t>(r.length);
      if (width < widthMin || width > widthMax || length < lengthMin || length > lengthMax) {
        continue;
      }
      m_optionList.push_back(r.optionName.c_str());
    }
  };
  if ((flags & kPaperSelectCommon) != 0 && showCommon) addForms(kPaperKindCommon, false);
  if ((flags & kPaperSelectLocal) != 0) addForms(kPaperKindLocal, false);
  if ((flags & kPaperSelectCustom) != 0) {
    for (const FormEntry& r : m_standardRecords) {
      if (r.listKind == kPaperKindCustom) m_optionList.push_back(r.optionName.c_str());
    }
  }
  if ((flags & kPaperSelectEmulation) != 0 && emulation && showCommon) {
    addForms(kPaperKindCommon, true);
  }
  *names = m_optionList.data();
  *count = static_cast<DWORD>(m_optionList.size());
  return S_OK;
}

// --- attributes -------------------------------------------------------------------------

HRESULT CFeature_PaperSize::GetOptionAttribute(const char* option, const char* attribute,
                                               DWORD* type, const BYTE** value, DWORD* size) {
  static constexpr const char* kOwn[] = {"DisplayName",   "DisplayNameBase", "PaperDimension",
                                         "ImageableArea", "FormID",          "FormType",
                                         "FormName"};
  // Only these attributes are answered from the records. All others, a null attribute included, go
  // to the common class before the output pointers are checked.
  const bool own = std::any_of(std::begin(kOwn), std::end(kOwn),
                               [&](const char* n) { return SameOptionName(attribute, n); });
  if (!own)
    return CFeature_PaperSize_Common::GetOptionAttribute(option, attribute, type, value, size);
  if (type == nullptr || value == nullptr || size == nullptr) return E_INVALIDARG;
  FormEntry* record = FindRecordByOption(option);
  if (record == nullptr) return E_FAIL;
  const std::string_view name(attribute);
  const bool custom = SameOptionName(option, kCustomOption);
  if (name == "DisplayName" || name == "DisplayNameBase") {
    // Under emulation the paper is shown by its form name. "DisplayNameBase" skips this step,
    // which gives the derived features a name that does not depend on emulation.
    if (name == "DisplayName" && m_manager != nullptr && m_manager->IsDevmodeEmulationEnabled() &&
        (record->listKind == kPaperKindFixed || record->listKind == kPaperKindCommon)) {
      return AnswerWide(record->formName, type, value, size);
    }
    if (record->listKind == kPaperKindCommon || record->listKind == kPaperKindLocal) {
      return AnswerWide(record->displayText, type, value, size);
    }
    // Fixed sizes and the custom size take their text from the common class, which is asked for
    // "DisplayName" even when the caller wanted "DisplayNameBase".
    return CFeature_PaperSize_Common::GetOptionAttribute(option, "DisplayName", type, value, size);
  }
  if (name == "PaperDimension") {
    if (custom) {
      // The custom size is worked out anew for each question, so a changed setting shows at once.
      // The call also fails if only the printable area cannot be had, because both are updated
      // together.
      if (!UpdateCustomSizeGeometry()) return E_FAIL;
      m_sizeAnswer = {static_cast<DWORD>(m_customWidth), static_cast<DWORD>(m_customLength)};
    } else {
      m_sizeAnswer = {record->width, record->length};
    }
    return Answer(m_sizeAnswer, 8, type, value, size);
  }
  if (name == "ImageableArea") {
    if (custom) {
      if (!UpdateCustomSizeGeometry()) return E_FAIL;
      m_areaAnswer = m_customArea;
    } else {
      // Worked out on a copy: the record keeps the store's area for the next question.
      FormEntry area = *record;
      if (area.listKind == kPaperKindFixed) {
        ComputeStandardImageableArea(area);
      } else {
        ComputeFormImageableArea(area);
      }
      ApplyBorderlessMargins(area);
      ApplySpecifiedMargins(area);
      // Filled in the order left, bottom, right, top, which the caller has to know to read the
      // four values.
      m_areaAnswer = {area.areaLeft, area.areaBottom, area.areaRight, area.areaTop};
    }
    return Answer(m_areaAnswer, 9, type, value, size);
  }
  if (name == "FormName") return AnswerWide(record->formName, type, value, size);
  // Only "FormID" and "FormType" are left at this point. The number goes into a member because the
  // caller receives a pointer to it.
  m_numberAnswer = name == "FormID" ? record->paperCode : record->listKind;
  *type = name == "FormID" ? 4 : 2;
  *value = reinterpret_cast<const BYTE*>(&m_numberAnswer);
  *size = sizeof(m_numberAnswer);
  return S_OK;
}

// --- reading and writing ----------------------------------------------------------------

HRESULT CFeature_PaperSize::ReadOption(const char** option) {
  return ReadOptionInDevmode(nullptr, 0, option);
}

HRESULT CFeature_PaperSize::ReadOptionInDevmode(const DEVMODEW* devmode, DWORD size,
                                                const char** option) {
  // Tries the form recorded at the last choice, then the record matching the DEVMODE, and finally
  // the core's own reading. Store kind 0 and a missing kind go straight to the core.
  if (option == nullptr) return E_FAIL;
  const int32_t kind = m_manager != nullptr ? m_manager->GetCurrentStoreKind() : kNoStoreKind;
  if (kind != 0 && kind != kNoStoreKind) {
    const FormEntry* record = nullptr;
    // The recorded form belongs to the current settings, so it is not consulted for a DEVMODE
    // passed in. For kinds 3 and 4 it counts only after a write through this object has set
    // m_changed; until then the DEVMODE decides.
    if (devmode == nullptr && (m_changed || (kind != 3 && kind != 4))) {
      record = FindSelectedFormEntry(nullptr, 0);
    }
    // Also reached when the recorded form name no longer has a record, for instance after the form
    // was deleted.
    if (record == nullptr) record = FindRecordForDevmode(devmode, size);
    if (record != nullptr) {
      *option = record->optionName.c_str();
      return S_OK;
    }
  }
  return ReadCoreOptionInDevmode(devmode, size, option);
}

HRESULT CFeature_PaperSize::ReadCoreOptionInDevmode(const DEVMODEW* devmode, DWORD size,
                                                    const char** option) {
  // Calls the common class directly and so passes by the records, as a call to this class's
  // ReadOptionInDevmode would lead back here.
  return CFeature_PaperSize_Common::ReadOptionInDevmode(devmode, size, option);
}

HRESULT CFeature_PaperSize::WriteOptionsInDevmode(DEVMODEW* devmode, DWORD size,
                                                  BOOL resolveConflicts,
                                                  const PRINT_FEATURE_OPTION* pairs, DWORD count,
                                                  DWORD* pairsWritten, DWORD* result) {
  // Only the first pair selects the paper. Its option must have a record, otherwise nothing is
  // written at all.
  if (pairs == nullptr || count == 0) return E_FAIL;
  const FormEntry* record = FindRecordByOption(pairs[0].pszOption);
  if (record == nullptr) return E_FAIL;
  // Copies: the record may move while the settings are written.
  const FormEntry chosen = *record;
  m_manager->SetOptionWide("SelectedFormName", chosen.formName);
  // Name and kind are stored together because the name alone is ambiguous: FindSelectedFormEntry
  // needs both to tell a local form from a common one of the same name.
  m_manager->SetOptionString("SelectedFormType", KindText(chosen.listKind));
  // Remains the result for a record of none of the four kinds.
  HRESULT hr = E_FAIL;
  switch (chosen.listKind) {
    case kPaperKindFixed:
      hr = CFeature_PaperSize_Common::WriteOptionsInDevmode(devmode, size, resolveConflicts, pairs,
                                                            count, pairsWritten, result);
      break;
    case kPaperKindCustom: {
      const char* width = nullptr;
      const char* length = nullptr;
      if (FAILED(m_manager->GetOptionInDevmode(devmode, size, "CustomPageWidth", &width)) ||
          FAILED(m_manager->GetOptionInDevmode(devmode, size, "CustomPageLength", &length)) ||
          width == nullptr || length == nullptr) {
        return E_FAIL;
      }
      // The settings hold tenths of a millimetre and SetCustomSizeInDevmode takes thousandths:
      // "2100" becomes 210000.
      hr = SetCustomSizeInDevmode(devmode, size, std::atoi(width) * 100, std::atoi(length) * 100,
                                  result);
      break;
    }
    case kPaperKindCommon:
      hr = m_manager->SetOptionInDevmode(devmode, size, "dmPaperSize",
                                         std::to_string(chosen.paperCode).c_str());
      // The number alone identifies a common form. Length, width and form name are marked as not
      // valid, so values left from an earlier custom or local size do not compete with it.
      ChangeDevmodeFields(devmode, size, kFieldsLengthWidth | kFieldFormName, false);
      break;
    case kPaperKindLocal:
      // A local form is known to this driver only, so the DEVMODE gets the user paper number with
      // explicit dimensions instead of a form number.
      hr = SetUserSizeInDevmode(devmode, size, static_cast<int32_t>(chosen.width),
                                static_cast<int32_t>(chosen.length), result);
      break;
    default: break;
  }
  // From now on ReadOptionInDevmode prefers the recorded form for kinds 3 and 4 too. Only S_OK
  // counts, not other success codes.
  if (hr == S_OK) m_changed = true;
  return hr;
}

HRESULT CFeature_PaperSize::WriteOption(const char* option, DWORD* result) {
  // Wraps the option in a single pair so that both ways of writing follow the same rules; a null
  // DEVMODE with size 0 stands for the current one.
  const PRINT_FEATURE_OPTION pair{m_name, option};
  DWORD written = 0;
  return WriteOptionsInDevmode(nullptr, 0, TRUE, &pair, 1, &written, result);
}

// Width and length arrive in thousandths of a millimetre and are written in tenths: 85600 is
// stored as 856, and a remainder below 100 is lost.
HRESULT CFeature_PaperSize::SetUserSizeInDevmode(DEVMODEW* devmode, DWORD size, int32_t width,
                                                 int32_t length, DWORD*) {
  WriteDevmodeNumber(devmode, size, "dmPaperSize", static_cast<int32_t>(kUserPaperNumber));
  WriteDevmodeNumber(devmode, size, "PaperLength", length / 100);
  WriteDevmodeNumber(devmode, size, "PaperWidth", width / 100);
  // All three bits are needed, because the user paper number says nothing without the dimensions.
  // The form name bit is then cleared, as a name left there would describe another sheet.
  ChangeDevmodeFields(devmode, size, kFieldsUserSize, true);
  ChangeDevmodeFields(devmode, size, kFieldFormName, false);
  return S_OK;
}

// Asks the public model directly instead of going through the manager. On false *value keeps its
// content; a text that is not a number reads as 0 and still counts as success.
bool CFeature_PaperSize::ReadDevmodeNumber(const DEVMODEW* devmode, DWORD size, const char* field,
                                           int32_t* value) {
  CDeviceModel* model = Model(kModelPublic);
  const char* text = nullptr;
  if (model == nullptr || FAILED(model->GetOptionInDevmode(devmode, size, field, &text)) ||
      text == nullptr) {
    return false;
  }
  *value = std::atoi(text);
  return true;
}

HRESULT CFeature_PaperSize::WriteDevmodeNumber(DEVMODEW* devmode, DWORD size, const char* field,
                                               int32_t value) {
  CDeviceModel* model = Model(kModelPublic);
  if (model == nullptr) return E_FAIL;
  // The longest value, "-2147483648", takes 12 characters with its terminator, so it fits.
  char text[16];
  std::snprintf(text, sizeof(text), "%d", value);
  const PRINT_FEATURE_OPTION pair{field, text};
  DWORD result = 0;
  return model->SetOptionInDevmode(devmode, size, &pair, &result);
}

void CFeature_PaperSize::ChangeDevmodeFields(DEVMODEW* devmode, DWORD size, DWORD mask, bool set) {
  int32_t fields = 0;
  // Without the current bits nothing is written, since writing the mask alone would mark all other
  // members as not valid.
  if (!ReadDevmodeNumber(devmode, size, "DMFields", &fields)) return;
  const auto bits = static_cast<DWORD>(fields);
  // With 0x10002 present, setting 0xE gives 0x1000E, and clearing 0x10000 afterwards leaves 0xE.
  // The other bits are carried over unchanged.
  WriteDevmodeNumber(devmode, size, "DMFields",
                     static_cast<int32_t>(set ? (bits | mask) : (bits & ~mask)));
}

// --- selected form ----------------------------------------------------------------------

void CFeature_PaperSize::GetSelectedFormName(std::u16string* name, const DEVMODEW* devmode,
                                             DWORD size) {
  // Cleared first, so a setting that cannot be read leaves an empty name, which
  // FindSelectedFormEntry takes as no selection.
  name->clear();
  const char* text = nullptr;
  if (m_manager != nullptr &&
      SUCCEEDED(m_manager->GetOptionInDevmode(devmode, size, "SelectedFormName", &text)) &&
      text != nullptr) {
    *name = Utf8ToWide(text);
  }
}

bool CFeature_PaperSize::IsSelectedFormLocal() {
  std::string type;
  return m_manager != nullptr && SUCCEEDED(m_manager->GetOptionString("SelectedFormType", type)) &&
         type == "Local";
}

// Returns null both when no form was recorded and when the recorded one has no record any more;
// ReadOptionInDevmode then turns to the DEVMODE. The pointer is subject to the same lifetime as in
// FindRecordByOption.
const FormEntry* CFeature_PaperSize::FindSelectedFormEntry(const DEVMODEW* devmode, DWORD size) {
  std::u16string name;
  GetSelectedFormName(&name, devmode, size);
  if (name.empty()) return nullptr;
  return FindRecordByFormName(name, IsSelectedFormLocal());
}

// --- lookups ----------------------------------------------------------------------------

int32_t CFeature_PaperSize::GetDmPaperSizeOfOption(const char* option) {
  DWORD type = 0, size = 0;
  const BYTE* value = nullptr;
  if (m_manager == nullptr ||
      FAILED(m_manager->GetOptionAttribute("PaperSize", option, "*dmPaperSize:", &type, &value,
                                           &size)) ||
      value == nullptr) {
    return 0;
  }
  return std::atoi(reinterpret_cast<const char*>(value));
}

// Returns an index into forms, or count when none fits. With 150 forms, number 9 gives index 8 and
// number 200 gives 150, meaning none. An option that has a number is not looked up by name, even
// if the number is out of range.
DWORD CFeature_PaperSize::FindFormIndex(const char* option, const FORM_INFO_1W* forms,
                                        DWORD count) {
  const int32_t number = GetDmPaperSizeOfOption(option);
  if (number != 0) {
    // A number outside the database names no form.
    return number >= 1 && static_cast<DWORD>(number) <= count ? static_cast<DWORD>(number) - 1
                                                              : count;
  }
  std::u16string name;
  if (!GetFormNameOfOption(option, &name)) return count;
  const auto named = [&](DWORD i) { return forms[i].pName != nullptr && name == forms[i].pName; };
  // The forms after the predefined ones are searched first, so an added form wins over a
  // predefined one of the same name.
  for (DWORD i = kPredefinedFormCount; i < count; ++i) {
    if (named(i)) return i;
  }
  // The smaller of both counts is the bound, as the spooler may report fewer forms than are
  // predefined; the first loop then does not run at all.
  for (DWORD i = 0; i < std::min(kPredefinedFormCount, count); ++i) {
    if (named(i)) return i;
  }
  return count;
}

// --- DEVMODE fields ---------------------------------------------------------------------

int32_t CFeature_PaperSize::GetDmPaperSize(const DEVMODEW* devmode, DWORD size) {
  // Returns 0 for a field that cannot be read, which callers cannot tell from a stored 0.
  // FindRecordForDevmode checks the field bit beforehand for that reason.
  int32_t value = 0;
  return ReadDevmodeNumber(devmode, size, "dmPaperSize", &value) ? value : 0;
}

HRESULT CFeature_PaperSize::GetDmPaperLength(const DEVMODEW* devmode, DWORD size, int32_t* value) {
  return ReadDevmodeNumber(devmode, size, "PaperLength", value) ? S_OK : E_FAIL;
}

HRESULT CFeature_PaperSize::GetDmPaperWidth(const DEVMODEW* devmode, DWORD size, int32_t* value) {
  return ReadDevmodeNumber(devmode, size, "PaperWidth", value) ? S_OK : E_FAIL;
}

void CFeature_PaperSize::GetDmFormName(std::u16string* name) {
  name->clear();
  CDeviceModel* model = Model(kModelPublic);
  const char* text = nullptr;
  if (model == nullptr || FAILED(model->GetOptionInDevmode(nullptr, 0, "dmFormName", &text)) ||
      text == nullptr) {
    return;
  }
  *name = Utf8ToWide(text);
  // Cut to 255 characters, which together with a terminator makes 256.
  if (name->size() >= 256) name->resize(255);
}

// --- custom size ------------------------------------------------------------------------

bool CFeature_PaperSize::UpdateCustomSizeGeometry() {
  // The dimensions come first, and the area is not updated if they cannot be had.
  return UpdateCustomSizeDimensions() && UpdateCustomImageableArea();
}

bool CFeature_PaperSize::UpdateCustomSizeDimensions() {
  // In the UI the size being edited is in the settings; outside it the size in the DEVMODE counts.
  const bool ui = m_manager != nullptr && m_manager->IsUIMode();
  return ui ? GetSettingsCustomDimensions(&m_customWidth, &m_customLength)
            : GetDevmodeCustomDimensions(&m_customWidth, &m_customLength);
}

bool CFeature_PaperSize::GetSettingsCustomDimensions(int32_t* width, int32_t* length) {
  // Read into locals so that width and length change together or not at all. The settings are in
  // tenths of a millimetre: 2100 becomes 210000.
  int32_t w = 0, l = 0;
  if (m_manager == nullptr || FAILED(m_manager->GetOptionInt("CustomPageWidth", w)) ||
      FAILED(m_manager->GetOptionInt("CustomPageLength", l))) {
    return false;
  }
  *width = w * 100;
  *length = l * 100;
  return true;
}

bool CFeature_PaperSize::GetDevmodeCustomDimensions(int32_t* width, int32_t* length) {
  // The DEVMODE uses the same tenths, so the factor of 100 applies here too, and again neither
  // output changes unless both fields can be read.
  int32_t w = 0, l = 0;
  if (!ReadDevmodeNumber(nullptr, 0, "PaperLength", &l) ||
      !ReadDevmodeNumber(nullptr, 0, "PaperWidth", &w)) {
    return false;
  }
  *width = w * 100;
  *length = l * 100;
  return true;
}

bool CFeature_PaperSize::ComputeFormImageableArea(FormEntry&) { return false; }
bool CFeature_PaperSize::ComputeStandardImageableArea(FormEntry&) { return false; }
bool CFeature_PaperSize::ApplyBorderlessMargins(FormEntry&) { return false; }
bool CFeature_PaperSize::ApplySpecifiedMargins(FormEntry&) { return false; }

DWORD CFeature_PaperSize::GetUserPaperNumber() { return kUserPaperNumber; }

// --- small rules ------------------------------------------------------------------------

void CFeature_PaperSize::AdjustFormImageableArea(RECTL* area) {
  // Turns the spooler's order left, top, right, bottom into left, bottom, right, top by one swap.
  // A second call on the same area would undo it.
  if (area != nullptr) std::swap(area->top, area->bottom);
}

// Oversized sizes are hidden only by an explicit "Off"; a setting that is missing or cannot be
// read leaves them listed.
bool CFeature_PaperSize::HidesOversizedPaper() {
  std::string value;
  return m_manager != nullptr &&
         SUCCEEDED(m_manager->GetOptionString("DisplayOversizedPaper", value)) && value == "Off";
}

// Goes by way of tenths of a millimetre to tenths of a point. With divisor 1000, 297000 becomes
// 2970, then 2970 * 720 / 254 = 8418; rounding adds 5 and gives 842, without it 841. The divisor
// must not be 0, and value * 10 must fit in 32 bits.
int32_t CFeature_PaperSize::MicronsToPoints(int32_t value, int32_t divisor, bool round) {
  const int32_t t = value * 10 / divisor;
  int32_t p = std::abs(t) * 720 / 254;
  if (round) p += 5;
  // The sign is put back last, so negative values round away from zero like positive ones: -297000
  // gives -842.
  return t < 0 ? -(p / 10) : p / 10;
}

// Converts points to tenths of a millimetre and then scales. With multiplier 1000, 842 gives 842 *
// 2540 / 72 = 29703, rounded to 2970, and finally 297000. The way back is not always exact: 210000
// becomes 595 points, and these return as 209900.
int32_t CFeature_PaperSize::PointsToUnits(int32_t value, int32_t multiplier, bool round) {
  int32_t p = std::abs(value) * 2540 / 72;
  if (round) p += 5;
  const int32_t tenths = value < 0 ? -(p / 10) : p / 10;
  // The tenths are whole numbers before they are multiplied, so a larger multiplier changes the
  // unit but adds no precision.
  return tenths * multiplier / 10;
}

}  // namespace Qvpf
