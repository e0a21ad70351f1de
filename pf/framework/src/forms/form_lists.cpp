// pf/framework/src/forms/form_lists.cpp - the common forms of the spooler and the
// per-user forms of the registry
// A list is replaced only by a reload that got data; each successful change reloads the
// list it changed.

#include "qvpf/attrquery.h"
#include "qvpf/codepage.h"
#include "qvpf/curuserreg.h"
#include "qvpf/forms.h"
#include "qvpf/reshandler.h"
#include "qvpf/textutil.h"
#include "qvpf/vnf_cache.h"

#include "win/error.h"
#include "win/text.h"

#include <exception>

namespace Qvpf {

namespace {

// Implements two sources of forms behind one list interface: CFormCommon works on the spooler's
// forms through CFormDBAccess, CFormLocal on registry subkeys of the current user. Each Reload
// turns its source into FormEntry records, and lookups by name or option work on those records.
// Option names carry a position counted from 1, so they can shift when forms are added or removed.
constexpr UINT kFirstPrinterFormNameId = 20110;
constexpr UINT kPrinterFormNameCount = 20;

enum Change { kAdd, kSet, kDelete };

// info.pName points into name, so the caller's string must stay alive and unchanged while info is
// in use. The copy is needed because pName is a writable pointer and entry is const.
FORM_INFO_1W FormInfoOf(const FormEntry& entry, std::u16string& name) {
  name = entry.formName;
  FORM_INFO_1W info{};
  info.Flags = entry.formFlags;
  info.pName = name.data();
  info.Size = {static_cast<LONG>(entry.width), static_cast<LONG>(entry.length)};
  info.ImageableArea = {entry.areaLeft, entry.areaTop, entry.areaRight, entry.areaBottom};
  return info;
}

}  // namespace

// ---- CFormCommon ------------------------------------------------------------------------

CFormCommon::CFormCommon(HANDLE printer, DWORD maxCount, std::u16string decimalText)
    : CAbstractForm(printer, kCommonFormList, maxCount, std::move(decimalText)),
      m_db(std::make_unique<CFormDBAccess>(printer)) {
  CDeviceDescription_PlugIn* description = nullptr;
  try {
    description = CVNFSingleton::GetInstance()->Get(printer);
  } catch (const std::exception&) {
    description = nullptr;  // no description: no printer-form names
  }
  if (description == nullptr) return;
  CResourceHandler resources(description->GetFolder());
  // Reads the ids 20110 to 20129. A string that cannot be read stays in the list as an empty name,
  // which IsPrinterFormName never matches.
  for (UINT i = 0; i < kPrinterFormNameCount; ++i) {
    std::u16string name;
    if (!resources.GetString(description, kFirstPrinterFormNameId + i, &name)) name.clear();
    m_printerFormNames.push_back(name);
  }
}

bool CFormCommon::IsPrinterFormName(const std::u16string& name) const {
  if (name.empty()) return false;  // a missing string names no form
  for (const std::u16string& own : m_printerFormNames)
    if (own == name) return true;
  return false;
}

bool CFormCommon::Enumerate(std::vector<BYTE>& buffer, DWORD& count) {
  DWORD needed = 0;
  count = 0;
  // The first call has no buffer and is expected to fail; it only asks for the size. If the forms
  // outgrow that size before the second call, that call fails and so does the enumeration.
  m_db->EnumForms(nullptr, 0, &needed, &count);
  if (needed == 0) return false;
  buffer.assign(needed, 0);
  if (!m_db->EnumForms(buffer.data(), needed, &needed, &count)) return false;
  return true;
}

bool CFormCommon::Reload() {
  std::vector<BYTE> buffer;
  DWORD count = 0;
  if (!Enumerate(buffer, count)) return false;
  std::vector<FormEntry> driverForms, otherForms;
  // The names in these records point into buffer, which therefore has to outlive the loop; each
  // entry takes its own copy.
  const auto* forms = reinterpret_cast<const FORM_INFO_1W*>(buffer.data());
  for (DWORD i = 0; i < count; ++i) {
    const FORM_INFO_1W& f = forms[i];
    FormEntry e;
    // Counts over the whole enumeration, not within one list. If the first two forms go to
    // otherForms, a driver form in third place still gets code 3 and "QVC_3".
    e.paperCode = i + 1;
    e.listKind = kCommonFormList;
    e.optionName = OptionName(i + 1);
    e.width = static_cast<DWORD>(f.Size.cx);
    e.length = static_cast<DWORD>(f.Size.cy);
    e.formName = f.pName != nullptr ? std::u16string(f.pName) : std::u16string();
    e.formFlags = f.Flags;
    e.areaLeft = f.ImageableArea.left;
    e.areaTop = f.ImageableArea.top;
    e.areaRight = f.ImageableArea.right;
    e.areaBottom = f.ImageableArea.bottom;
    e.displayText = FormatFormSizeText(m_printer, e.formName, m_decimalText, e.width, e.length);

    bool driverForm = false;
    // Built-in forms always go to otherForms, and so does every form after m_maxCount driver forms
    // have been found. With a maximum of 0 the driver list stays empty.
    if (driverForms.size() < m_maxCount && e.formFlags != FORM_BUILTIN) {
      if (e.formFlags == FORM_PRINTER)
        driverForm = IsPrinterFormName(e.formName);
      else if (e.formFlags == FORM_USER)
        driverForm = e.formName.empty() || e.formName[0] != u'\\';
      else
        driverForm = true;
    }
    (driverForm ? driverForms : otherForms).push_back(std::move(e));
  }
  m_forms = std::move(driverForms);
  m_otherForms = std::move(otherForms);
  return true;
}

bool CFormCommon::Apply(const FormEntry& entry, int change) {
  std::u16string name;
  FORM_INFO_1W info = FormInfoOf(entry, name);
  BOOL ok = FALSE;
  switch (change) {
    case kAdd: ok = m_db->AddForm(&info); break;
    // The entry's name is also the key of the form to change, so a form cannot be renamed this
    // way.
    case kSet: ok = m_db->SetForm(entry.formName, &info); break;
    case kDelete: ok = m_db->DeleteForm(entry.formName); break;
  }
  if (!ok) return false;
  // The result is not passed on: the spooler has already made the change, even if the list cannot
  // be refreshed.
  Reload();
  return true;
}

bool CFormCommon::AddForm(const FormEntry& entry) { return Apply(entry, kAdd); }
bool CFormCommon::SetForm(const FormEntry& entry) { return Apply(entry, kSet); }
bool CFormCommon::DeleteForm(const FormEntry& entry) { return Apply(entry, kDelete); }

bool CFormCommon::FormExists(const std::u16string& name, DWORD listKind, DWORD& flags) {
  if (listKind != kCommonFormList) return false;
  std::vector<BYTE> buffer;
  DWORD count = 0;
  // Asks the spooler afresh and does not search the loaded lists, so forms added by other
  // processes are found too. Case is ignored here, while FindByName compares exactly.
  if (!Enumerate(buffer, count)) return false;
  const auto* forms = reinterpret_cast<const FORM_INFO_1W*>(buffer.data());
  for (DWORD i = 0; i < count; ++i)
    if (forms[i].pName != nullptr && _wcsicmp(forms[i].pName, name.c_str()) == 0) {
      flags = forms[i].Flags;
      return true;
    }
  return false;
}

bool CFormCommon::CanModify(const FormEntry& entry, DWORD changeKind) {
  if (changeKind != kFormChangeModify) return false;
  if (entry.formFlags == FORM_BUILTIN) return false;
  // A printer form may be changed only if its name is among the description's own; user forms pass
  // without a name check.
  if (entry.formFlags == FORM_PRINTER) return IsPrinterFormName(entry.formName);
  return true;
}

void CFormCommon::SetPrinter(HANDLE printer) {
  CAbstractForm::SetPrinter(printer);
  // The base class and m_db each hold a printer handle, so both have to be switched together.
  m_db->SetPrinter(printer);
}

const std::vector<FormEntry>& CFormCommon::GetList(bool which) {
  // true selects the forms Reload kept out of the driver list.
  return which ? m_otherForms : m_forms;
}

std::string CFormCommon::OptionName(size_t index) { return "QVC_" + std::to_string(index); }

// ---- CFormLocal -------------------------------------------------------------------------

CFormLocal::CFormLocal(HANDLE printer, DWORD maxCount, std::u16string decimalText)
    : CAbstractForm(printer, kLocalFormList, maxCount, std::move(decimalText)) {
  try {
    // Every local form is a subkey below this path, with its length and width as values.
    m_keyPath = GetDriverRegKeyPath(printer) + u"\\CustomForms";
  } catch (const std::exception&) {
    m_keyPath.clear();  // no description: no key, every operation fails
  }
  m_registry = std::make_unique<CCurrentUserRegAccess>(m_keyPath);
}

CFormLocal::~CFormLocal() = default;

bool CFormLocal::Reload() {
  std::vector<std::u16string> subKeys;
  if (m_keyPath.empty() || !m_registry->EnumSubKeys(subKeys)) return false;
  m_forms.clear();
  for (const std::u16string& subKey : subKeys) {
    if (m_forms.size() >= m_maxCount) break;
    const std::u16string path = m_keyPath + u"\\" + subKey;
    DWORD length = 0, width = 0;
    if (!ReadCurrentUserDword(path, u"FormLength", length) ||
        !ReadCurrentUserDword(path, u"FormWidth", width))
      return false;
    FormEntry e;
    // Local forms all share this one code, so only their names and option names tell them apart.
    e.paperCode = kLocalFormPaperCode;
    // Subkeys are named by the hex text of the form name, because a registry key name cannot
    // contain a backslash and a form name might.
    e.formName = HexToWString(subKey);
    // The size before the push plus one, so the first form becomes "QVL_1".
    e.optionName = OptionName(m_forms.size() + 1);
    e.listKind = kLocalFormList;
    e.formFlags = 0;
    e.width = width;
    e.length = length;
    // The registry holds only the sheet size, so the area's right and bottom edges are set to the
    // full sheet.
    e.areaRight = static_cast<LONG>(width);
    e.areaBottom = static_cast<LONG>(length);
    e.displayText = FormatFormSizeText(m_printer, e.formName, m_decimalText, width, length);
    m_forms.push_back(std::move(e));
  }
  return true;
}

bool CFormLocal::AddForm(const FormEntry& entry) {
  // An empty name would write into the forms key itself.
  if (m_keyPath.empty() || entry.formName.empty()) return false;
  const std::u16string path = m_keyPath + u"\\" + Utf8ToWide(WStringToHex(entry.formName));
  // Writing to an existing subkey overwrites its two values, which is why SetForm can simply call
  // this method.
  if (!WriteCurrentUserDword(path, u"FormLength", entry.length) ||
      !WriteCurrentUserDword(path, u"FormWidth", entry.width))
    return false;
  Reload();
  return true;
}

bool CFormLocal::SetForm(const FormEntry& entry) { return AddForm(entry); }

bool CFormLocal::DeleteForm(const FormEntry& entry) {
  if (m_keyPath.empty() || entry.formName.empty()) return false;
  // The name alone is enough here, as m_registry was opened on m_keyPath; AddForm needs the full
  // path.
  if (!m_registry->DeleteSubKey(Utf8ToWide(WStringToHex(entry.formName)))) return false;
  Reload();
  return true;
}

bool CFormLocal::FormExists(const std::u16string& name, DWORD listKind, DWORD& flags) {
  if (listKind != kLocalFormList) return false;
  // Searches the loaded list with an exact comparison, unlike the common forms, which are asked
  // from the spooler.
  for (const FormEntry& e : m_forms)
    if (e.formName == name) {
      flags = 0;
      return true;
    }
  return false;
}

bool CFormLocal::CanModify(const FormEntry& /*entry*/, DWORD /*changeKind*/) { return true; }

std::string CFormLocal::OptionName(size_t index) { return "QVL_" + std::to_string(index); }

}  // namespace Qvpf
