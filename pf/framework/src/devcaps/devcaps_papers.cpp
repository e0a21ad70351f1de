// pf/framework/src/devcaps/devcaps_papers.cpp - DC_PAPERS, DC_PAPERSIZE, DC_PAPERNAMES
// The options of "PaperSize"; under Unidrv the spooler form the DEVMODE selects is added
// when no option carries its number, under PScript5 options are listed again under their
// DEVMODE number and a custom-size entry closes the list.
#include "devcaps_classes.h"

#include "qvpf/devicemodelmgr.h"
#include "qvpf/environment.h"
#include "qvpf/forms.h"
#include "qvpf/textutil.h"

#include "win/gdi.h"

#include <cstdlib>
#include <cstring>

namespace Qvpf {
namespace {

// Same number as DMPAPER_USER in the Windows headers. It marks the custom-size entry and is never
// taken as a position in the form list.
constexpr DWORD kCapsCustomPaper = 256;

/// The spooler's level-1 forms of \p printer into \p bytes. \returns the count.
DWORD CapsReadForms(HANDLE printer, std::vector<BYTE>& bytes) {
  // The first call only asks for the size. If the list grows before the second call, that call
  // fails and the result is 0 forms. The names in the records point into the same buffer, so it
  // must outlive them.
  DWORD needed = 0, count = 0;
  EnumFormsW(printer, 1, nullptr, 0, &needed, &count);
  if (needed == 0) return 0;
  bytes.assign(needed, 0);
  if (!EnumFormsW(printer, 1, bytes.data(), needed, &needed, &count)) return 0;
  return count;
}

bool CapsIsWindows7OrLater() {
  static const bool later = IsOSVersionAtLeast(6, 1);
  return later;
}

}  // namespace

bool CDevCap_PaperCaps::GetStoreName(WORD index, std::u16string& name) const {
  switch (index) {
    case DC_PAPERS: name = u"DC_PAPERS"; return true;
    case DC_PAPERSIZE: name = u"DC_PAPERSIZE"; return true;
    case DC_PAPERNAMES: name = u"DC_PAPERNAMES"; return true;
  }
  return false;
}

// Each paper takes a WORD for its number, two 32-bit values for its size, or one fixed slot of
// wide characters for its name. Three papers thus need 6 bytes, 24 bytes, or 3 * kPaperNameUnits *
// 2 bytes. Fill writes with these same strides, so both must change together.
DWORD CDevCap_PaperCaps::GetDataSize(WORD index, DWORD count) const {
  switch (index) {
    case DC_PAPERS: return count * 2;
    case DC_PAPERSIZE: return count * 8;
    case DC_PAPERNAMES: return count * kPaperNameUnits * 2;
  }
  return 0;
}

bool CDevCap_PaperCaps::Compute(WORD index, void* output, DWORD, DWORD* result) {
  if (!BuildList()) return false;
  if (output != nullptr) Fill(index, output);
  *result = static_cast<DWORD>(m_list.size());
  return true;
}

void CDevCap_PaperCaps::Fill(WORD index, void* output) {
  auto* out = static_cast<BYTE*>(output);
  for (size_t i = 0; i < m_list.size(); ++i) {
    const PaperCapEntry& e = m_list[i];
    if (index == DC_PAPERS) {
      // The list keeps 32-bit numbers, but DC_PAPERS returns WORDs, so only the low 16 bits reach
      // the caller.
      const WORD number = static_cast<WORD>(e.number);
      std::memcpy(out + i * 2, &number, 2);
    } else if (index == DC_PAPERSIZE) {
      const int32_t size[2] = {e.width, e.length};
      std::memcpy(out + i * 8, size, 8);
    } else if (index == DC_PAPERNAMES) {
      WCHAR slot[kPaperNameUnits];
      CopyNameToSlot(NameOf(e), slot, kPaperNameUnits);
      std::memcpy(out + i * sizeof slot, slot, sizeof slot);
    }
  }
}

bool CDevCap_PaperCaps::BuildList() {
  // A non-empty list marks the work as done, so count, numbers, sizes and names all come from the
  // same entries in the same order. An empty result is built again on the next call.
  if (!m_list.empty()) return true;
  // The flag is set before reading, so a failed enumeration is not repeated. m_formBytes is a
  // member because the names of the m_forms records point into it.
  if (!m_isPS && !m_formsRead) {
    m_formsRead = true;
    const DWORD count = CapsReadForms(m_printer, m_formBytes);
    const auto* forms = reinterpret_cast<const FORM_INFO_1W*>(m_formBytes.data());
    m_forms.assign(forms, forms + count);
  }
  std::vector<std::string> options;
  if (m_manager->GetOptionNames("PaperSize", options, 23) != S_OK) return false;
  AddOptions(options);
  // Must follow AddOptions, because it adds the form only if no option in the list already carries
  // its number.
  AddSelectedForm();
  return true;
}

void CDevCap_PaperCaps::AddOptions(const std::vector<std::string>& options) {
  // An option whose entry cannot be made is left out, and the rest of the list still answers.
  for (const std::string& option : options) MakeEntry(option);
}

bool CDevCap_PaperCaps::GetPaperDimension(const std::string& option, int32_t& width,
                                          int32_t& length) {
  DWORD type = 0, size = 0;
  const BYTE* value = nullptr;
  if (m_manager->GetOptionAttribute("PaperSize", option.c_str(), "PaperDimension", &type, &value,
                                    &size) != S_OK ||
      value == nullptr || size != 8)
    return false;
  int32_t wl[2];
  std::memcpy(wl, value, 8);
  // Brings the value to the tenths of a millimetre that DC_PAPERSIZE reports: 210000 by 297000
  // becomes 2100 by 2970. The spooler's form sizes are divided the same way.
  width = wl[0] / 100;
  length = wl[1] / 100;
  return true;
}

// Number, display name, form name and dimension are all required, and a missing one rejects the
// option. Only the form type may be absent and is then 0. The entry may be partly filled on
// failure, so callers must drop it.
bool CDevCap_PaperCaps::MakeFirstEntry(const std::string& option, PaperCapEntry& entry) {
  std::vector<std::string> ids;
  uint32_t number = 0;
  if (m_manager->GetOptionKeywordValue("PaperSize", option, "FormID", ids) == S_OK &&
      !ids.empty()) {
    if (!ParseUInt(ids.front().c_str(), &number)) return false;
  } else {
    // The model answers the form number as an attribute where it keeps no keyword.
    DWORD type = 0, size = 0;
    const BYTE* value = nullptr;
    if (m_manager->GetOptionAttribute("PaperSize", option.c_str(), "FormID", &type, &value,
                                      &size) != S_OK ||
        value == nullptr || size != 4)
      return false;
    std::memcpy(&number, value, 4);
  }
  entry.number = number;
  if (!m_manager->GetOptionDisplayName("PaperSize", option, entry.displayName)) return false;
  DWORD type = 0, size = 0;
  const BYTE* value = nullptr;
  // The type is checked because the bytes are then read as zero-terminated wide text.
  if (m_manager->GetOptionAttribute("PaperSize", option.c_str(), "FormName", &type, &value,
                                    &size) != S_OK ||
      value == nullptr || type != kAttrTypeWideText)
    return false;
  const auto* text = reinterpret_cast<const char16_t*>(value);
  entry.formName.assign(text, std::char_traits<char16_t>::length(text));
  if (!GetPaperDimension(option, entry.width, entry.length)) return false;
  entry.formType = 0;
  if (m_manager->GetOptionAttribute("PaperSize", option.c_str(), "FormType", &type, &value,
                                    &size) == S_OK &&
      value != nullptr && size >= 4)
    std::memcpy(&entry.formType, value, 4);
  entry.option = option;
  return true;
}

bool CDevCap_PaperCaps::MakeEntry(const std::string& option) {
  PaperCapEntry entry;
  if (!MakeFirstEntry(option, entry)) return false;
  m_list.push_back(std::move(entry));
  return true;
}

void CDevCap_PaperCaps::AddSelectedForm() {
  const DEVMODEW* dm = m_manager->GetPublicDevmode();
  const int16_t paper = dm != nullptr ? dm->dmPaperSize : 0;
  if (paper == 0) return;
  for (const PaperCapEntry& e : m_list)
    if (e.number == static_cast<DWORD>(paper)) return;
  // A number no option carries is taken as a 1-based position in the spooler's form list: 120
  // picks m_forms[119]. Negative numbers, the custom-size number and positions past the end add
  // nothing.
  if (!m_formsRead || paper < 0 || paper == static_cast<int16_t>(kCapsCustomPaper) ||
      static_cast<size_t>(paper) > m_forms.size())
    return;
  const FORM_INFO_1W& form = m_forms[static_cast<size_t>(paper) - 1];
  PaperCapEntry entry;
  entry.number = static_cast<DWORD>(paper);
  entry.width = form.Size.cx / 100;
  entry.length = form.Size.cy / 100;
  if (form.pName != nullptr) entry.formName = form.pName;
  entry.displayName = entry.formName;
  // The extra entry borrows the option currently selected for "PaperSize". Without one it is not
  // added.
  if (m_manager->GetOptionString("PaperSize", entry.option) != S_OK) return;
  m_list.push_back(std::move(entry));
}

bool CDevCap_PaperCaps::IsCustomPaperSelected(bool bound) {
  if (m_isPS || !bound) return false;
  const DEVMODEW* dm = m_manager->GetPublicDevmode();
  const WORD paper = dm != nullptr ? static_cast<WORD>(dm->dmPaperSize) : 0;
  // For example 9 gives false, 120 gives true and 256 gives false. A negative dmPaperSize turns
  // into a large WORD and so gives true.
  return paper != 0 && paper != kCapsCustomPaper && paper > 118;
}

// A printer that is not local, or an unusable forms time, keeps the paper lists out of the stored
// tier. The last test runs after the base call has succeeded: for a form selected by such a number
// it still returns false, so Answer goes on to Compute.
bool CDevCap_PaperCaps::TryStored(WORD index, void* output, DWORD old, DWORD* result, bool bound) {
  if (!m_store->IsLocalPrinter()) return false;
  if (m_store->IsFormsTimeUnusable()) return false;
  if (!CDevCaps::TryStored(index, output, old, result, bound)) return false;
  return !IsCustomPaperSelected(bound);
}

bool CDevCap_PaperCaps::ComputeAndStore(WORD index, void* output, DWORD old, DWORD* result,
                                        int kind) {
  if (CapsIsWindows7OrLater()) {
    // Reloaded before Compute, so that the list is not built from forms read earlier.
    if (CForm* forms = CForm::GetInstance(m_manager)) forms->ReloadAll();
  }
  if (!Compute(index, output, old, result)) return false;
  if (m_store == nullptr) return true;
  StoreAll(*result, kind);
  if (kind == 1) m_store->StampPrinterForms();
  if (kind == 2) m_store->StampUserForms();
  return true;
}

bool CDevCap_PaperCaps::StoreAll(DWORD count, int kind) {
  // The three lists are stored together because they describe the same entries by position. The
  // count must equal m_list.size(), since Fill writes the whole list into a buffer sized by it.
  for (WORD index : {DC_PAPERS, DC_PAPERSIZE, DC_PAPERNAMES}) {
    std::vector<BYTE> buffer(GetDataSize(index, count), 0);
    Fill(index, buffer.data());
    if (!WriteStored(index, buffer.empty() ? nullptr : buffer.data(), count, kind)) return false;
  }
  return true;
}

bool CDevCap_PaperCaps::NeedsRefresh(WORD, int kind) {
  if (kind == 1 && !m_store->IsFormsUnchanged()) return true;
  return IsFlagOn("CapsPapersChanged");
}

// --- PostScript ---------------------------------------------------------------------------

CDevCap_PaperCaps_PS::CDevCap_PaperCaps_PS(IDeviceModelMgr* m, CDevCapsCache* s, HANDLE printer)
    : CDevCap_PaperCaps(m, s, printer, true) {
  // The buffer can be local here because names and sizes are copied into m_formList. The sizes
  // stay in the spooler's unit until an entry is made from them.
  std::vector<BYTE> bytes;
  const DWORD count = CapsReadForms(printer, bytes);
  const auto* forms = reinterpret_cast<const FORM_INFO_1W*>(bytes.data());
  for (DWORD i = 0; i < count; ++i)
    m_formList.push_back(
        {forms[i].pName != nullptr ? forms[i].pName : u"", forms[i].Size.cx, forms[i].Size.cy});
}

bool CDevCap_PaperCaps_PS::BuildList() {
  if (!m_list.empty()) return true;
  std::vector<std::string> options;
  if (m_manager->GetOptionNames("PaperSize", options, 23) != S_OK) return false;
  AddOptions(options);
  // The custom-size entry; a list without it still answers.
  std::vector<std::string> defaults;
  PaperCapEntry custom;
  std::u16string name;
  // The custom entry needs a default option with a readable dimension, whose size it takes over,
  // and a display name for "SpecifySize". It is added after the options, which puts it last.
  if (m_manager->GetFeatureKeywordValue("PaperSize", "DefaultOption", defaults) == S_OK &&
      !defaults.empty() && GetPaperDimension(defaults.front(), custom.width, custom.length) &&
      m_manager->GetOptionDisplayName("PaperSize", "SpecifySize", name)) {
    custom.number = kCapsCustomPaper;
    custom.option = "SpecifySize";
    custom.formName = name;
    custom.displayName = name;
    m_list.push_back(std::move(custom));
  }
  return true;
}

// Adds one or two entries for an option. The second appears only when the form type is 0 and
// "*dmPaperSize:" names another valid form. With FormID 5 and a DEVMODE number 9, the list gets
// entry 5 and then entry 9, which has the size and form name of m_formList[8] but the option's own
// display name.
bool CDevCap_PaperCaps_PS::MakeEntry(const std::string& option) {
  PaperCapEntry first;
  if (!MakeFirstEntry(option, first)) return false;
  const PaperCapEntry copy = first;
  m_list.push_back(std::move(first));
  if (copy.formType != 0) return true;
  DWORD type = 0, size = 0;
  const BYTE* value = nullptr;
  if (m_manager->GetOptionAttribute("PaperSize", option.c_str(), "*dmPaperSize:", &type, &value,
                                    &size) != S_OK ||
      value == nullptr)
    return true;
  long number = 0;
  // The attribute may come as text or as a 32-bit value. Anything shorter leaves number at 0,
  // which the range test below turns away.
  if (type == kAttrTypeText) {
    number = std::atol(reinterpret_cast<const char*>(value));
  } else if (size >= 4) {
    int32_t v = 0;
    std::memcpy(&v, value, 4);
    number = v;
  }
  if (number == static_cast<long>(copy.number)) return true;
  if (number < 1 || static_cast<size_t>(number) > m_formList.size()) return true;
  const SpoolerForm& form = m_formList[static_cast<size_t>(number) - 1];
  PaperCapEntry second;
  second.number = static_cast<DWORD>(number);
  second.width = form.width / 100;
  second.length = form.length / 100;
  second.formType = copy.formType;
  second.option = copy.option;
  second.formName = form.name;
  second.displayName = copy.displayName;
  m_list.push_back(std::move(second));
  return true;
}

}  // namespace Qvpf
