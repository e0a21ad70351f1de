// pf/framework/src/forms/forms.cpp - FormEntry, the list base, the spooler calls and CForm
// CForm is the one object of the process; every operation but the two maximum queries
// runs under the forms lock, which is re-entrant so the access probe can work through
// the same operations.

#include "qvpf/forms.h"

#include "qvpf/codepage.h"
#include "qvpf/critsec.h"
#include "qvpf/datamgr.h"
#include "qvpf/devicemodelmgr.h"
#include "qvpf/textutil.h"

#include "win/error.h"

#include <cstdlib>

namespace Qvpf {

namespace {

// Routes form requests to the list that owns them. CForm holds the common list and the per-user
// list, and picks one by the listKind of the entry it is given. GetInstance builds both lists for
// the first manager it gets; later managers only change the printer handle and the decimal text.
// CAbstractForm supplies the searches over loaded entries, and CFormDBAccess passes calls to the
// spooler at level 1. The change count lets a caller notice that entries it copied may be out of
// date.
constexpr char16_t kProbeFormName[] = u"FormForTryDBAccess";
constexpr int kProbeSuffixes = 100;  // counters 0 to 99

CCriticalSection2& FormsLock() {
  static CCriticalSection2 lock;
  return lock;
}

/// A decimal keyword of the description; 0 when missing.
template <class Source>
DWORD KeywordNumber(Source* source, const char* keyword) {
  std::string text;
  // Only an exact S_OK counts as found. Text without a leading number also gives 0, which as a
  // list maximum means no forms.
  if (source == nullptr || source->GetKeywordString(keyword, text) != S_OK) return 0;
  return static_cast<DWORD>(std::atoi(text.c_str()));
}

}  // namespace

bool FormEntry::operator==(const FormEntry& o) const {
  // displayText is left out of the comparison: it is built from the name, the size and the decimal
  // text.
  return paperCode == o.paperCode && width == o.width && length == o.length &&
         areaLeft == o.areaLeft && areaBottom == o.areaBottom && areaRight == o.areaRight &&
         areaTop == o.areaTop && listKind == o.listKind && optionName == o.optionName &&
         formName == o.formName && formFlags == o.formFlags;
}

// ---- CFormDBAccess ----------------------------------------------------------------------

BOOL CFormDBAccess::AddForm(FORM_INFO_1W* info) {
  return AddFormW(m_printer, 1, reinterpret_cast<LPBYTE>(info));
}

BOOL CFormDBAccess::DeleteForm(const std::u16string& name) {
  // The spooler functions take a writable name pointer, so they are given a copy of the const
  // string.
  std::u16string copy = name;
  return DeleteFormW(m_printer, copy.data());
}

BOOL CFormDBAccess::EnumForms(BYTE* buffer, DWORD size, DWORD* needed, DWORD* count) {
  return EnumFormsW(m_printer, 1, buffer, size, needed, count);
}

BOOL CFormDBAccess::SetForm(const std::u16string& name, FORM_INFO_1W* info) {
  std::u16string copy = name;
  return SetFormW(m_printer, copy.data(), 1, reinterpret_cast<LPBYTE>(info));
}

BOOL CFormDBAccess::GetForm(const std::u16string& name, BYTE* buffer, DWORD size, DWORD* needed) {
  std::u16string copy = name;
  return GetFormW(m_printer, copy.data(), 1, buffer, size, needed);
}

// ---- CAbstractForm ----------------------------------------------------------------------

bool CAbstractForm::FindByName(const std::u16string& name, FormEntry& entry) {
  // Searches m_forms only, so forms a list keeps apart, as CFormCommon does, are not found. On a
  // miss entry is left untouched.
  for (const FormEntry& e : m_forms)
    if (e.formName == name) {
      entry = e;
      return true;
    }
  return false;
}

bool CAbstractForm::FindByOptionName(const std::string& name, FormEntry& entry) {
  for (const FormEntry& e : m_forms)
    if (e.optionName == name) {
      entry = e;
      return true;
    }
  return false;
}

bool CAbstractForm::AppendForms(std::vector<FormEntry>& list, bool which) {
  const std::vector<FormEntry>& mine = GetList(which);
  list.insert(list.end(), mine.begin(), mine.end());
  return true;
}

bool CAbstractForm::OwnsEntry(const FormEntry& entry) { return entry.listKind == m_listKind; }

// A class with a single list ignores the selector; CFormCommon overrides this to offer its second
// list.
const std::vector<FormEntry>& CAbstractForm::GetList(bool /*which*/) { return m_forms; }

// ---- CForm ------------------------------------------------------------------------------

CForm* CForm::GetInstance(IDeviceModelMgr* manager) {
  CCritSecLock lock(FormsLock());
  static CForm form;
  // Runs on each call, so the shared object follows the manager passed last. A null manager leaves
  // the binding as it is.
  form.Bind(manager);
  return &form;
}

CForm::~CForm() {
  CCritSecLock lock(FormsLock());
  m_forms.clear();
}

CAbstractForm* CForm::Owner(const FormEntry& entry) {
  // Finds nothing until a manager has been bound, since m_forms is empty before; the callers then
  // report false.
  for (auto& form : m_forms)
    if (form->OwnsEntry(entry)) return form.get();
  return nullptr;
}

bool CForm::AddForm(const FormEntry& entry) {
  CCritSecLock lock(FormsLock());
  // Counted before the attempt, so a change that fails raises the count too.
  ++m_changeCount;
  CAbstractForm* owner = Owner(entry);
  return owner != nullptr && owner->AddForm(entry);
}

bool CForm::SetForm(const FormEntry& entry) {
  CCritSecLock lock(FormsLock());
  ++m_changeCount;
  CAbstractForm* owner = Owner(entry);
  return owner != nullptr && owner->SetForm(entry);
}

bool CForm::DeleteForm(const FormEntry& entry) {
  CCritSecLock lock(FormsLock());
  ++m_changeCount;
  CAbstractForm* owner = Owner(entry);
  return owner != nullptr && owner->DeleteForm(entry);
}

bool CForm::ReloadAll() {
  CCritSecLock lock(FormsLock());
  ++m_changeCount;
  for (auto& form : m_forms) form->Reload();
  return true;
}

bool CForm::FindByName(const std::u16string& name, DWORD listKind, FormEntry& entry) {
  CCritSecLock lock(FormsLock());
  // Owner looks only at listKind, so the entry is used as the search key before it receives the
  // result.
  entry.listKind = listKind;
  CAbstractForm* owner = Owner(entry);
  return owner != nullptr && owner->FindByName(name, entry);
}

bool CForm::FindByOptionName(const std::string& name, FormEntry& entry) {
  CCritSecLock lock(FormsLock());
  for (auto& form : m_forms)
    if (form->FindByOptionName(name, entry)) return true;
  return false;
}

bool CForm::GetForms(std::vector<FormEntry>& list, DWORD selection, bool which) {
  CCritSecLock lock(FormsLock());
  bool result = true;
  // The common list is made first, the per-user list second.
  if ((selection & kSelectCommonForms) != 0) {
    // Fails when no list has been built yet. A selection with neither bit set succeeds and adds
    // nothing.
    result = m_forms.size() > 0 && m_forms[0]->AppendForms(list, which);
    if (!result) return false;
  }
  if ((selection & kSelectLocalForms) != 0)
    result = m_forms.size() > 1 && m_forms[1]->AppendForms(list, false);
  return result;
}

bool CForm::FormExists(const std::u16string& name, DWORD listKind, DWORD& flags) {
  CCritSecLock lock(FormsLock());
  for (auto& form : m_forms)
    if (form->FormExists(name, listKind, flags)) return true;
  return false;
}

bool CForm::CanModify(const FormEntry& entry, DWORD changeKind) {
  CCritSecLock lock(FormsLock());
  CAbstractForm* owner = Owner(entry);
  return owner != nullptr && owner->CanModify(entry, changeKind);
}

int32_t CForm::GetAccessLevel() {
  CCritSecLock lock(FormsLock());
  // 0 means not probed yet. The levels are 1 when a form cannot be added, 2 when it can be added
  // but not changed, and 3 when both work; the result is kept until ResetProcessState.
  if (m_accessLevel != 0) return m_accessLevel;

  // A name no form of the database has yet: "FormForTryDBAccess", then with 0, 01, 012...
  std::u16string name = kProbeFormName;
  DWORD flags = 0;
  int counter = 0;
  while (FormExists(name, kCommonFormList, flags) && counter < kProbeSuffixes)
    name += Utf8ToWide(IntToString(counter++));
  // Asked again because the loop also ends when the counter runs out, with the last name still
  // unchecked.
  if (FormExists(name, kCommonFormList, flags)) {
    // Every name is taken: nothing is tried, and nothing of the user's is touched.
    m_accessLevel = 1;
    return m_accessLevel;
  }

  FormEntry entry;
  entry.listKind = kCommonFormList;
  entry.formName = name;
  entry.formFlags = FORM_USER;
  // The spooler measures in thousandths of a millimetre, so this is a 210 x 297 mm sheet.
  entry.width = 210000;
  entry.length = 297000;
  entry.areaRight = 210000;
  entry.areaBottom = 297000;
  if (!AddForm(entry)) {
    m_accessLevel = 1;
    return m_accessLevel;
  }
  // The size differs by 2 mm each way, so SetForm has a real change to make.
  entry.width = 212000;
  entry.length = 299000;
  const bool changed = SetForm(entry);
  // The probe form is removed whether or not the change worked, and only after it was tried. The
  // level does not depend on the removal.
  DeleteForm(entry);
  m_accessLevel = changed ? 3 : 2;
  return m_accessLevel;
}

DWORD CForm::CountLocalForms() {
  std::vector<FormEntry> list;
  // Takes the lock itself, so none is needed here; the count covers the loaded entries, not the
  // registry's current state.
  GetForms(list, kSelectLocalForms, false);
  return static_cast<DWORD>(list.size());
}

DWORD CForm::CountCommonForms() {
  std::vector<FormEntry> list;
  GetForms(list, kSelectCommonForms, false);
  return static_cast<DWORD>(list.size());
}

DWORD CForm::GetMaxLocalForms(IDataMgr* dataMgr) {
  return KeywordNumber(dataMgr, "*MaxLocalForm:");
}

DWORD CForm::GetMaxCommonForms(IDataMgr* dataMgr) {
  return KeywordNumber(dataMgr, "*MaxCommonForm:");
}

void CForm::Bind(IDeviceModelMgr* manager) {
  if (manager == nullptr) return;
  CCritSecLock lock(FormsLock());
  std::u16string decimal;
  if (manager->GetOptionWide("DecimalComma", decimal) != S_OK) decimal.clear();
  // The maximums are read only when the lists are built, so a later manager with other limits does
  // not change them.
  if (m_forms.empty()) {
    HANDLE printer = manager->GetPrinterHandle();
    // The order matters: GetForms takes index 0 for the common list and index 1 for the per-user
    // list.
    m_forms.push_back(
        std::make_unique<CFormCommon>(printer, KeywordNumber(manager, "*MaxCommonForm:"), decimal));
    m_forms.push_back(
        std::make_unique<CFormLocal>(printer, KeywordNumber(manager, "*MaxLocalForm:"), decimal));
    ReloadAll();
    return;
  }
  for (auto& form : m_forms) {
    // The entries are not reloaded here, so those loaded for the earlier printer stay until the
    // next reload.
    form->SetPrinter(manager->GetPrinterHandle());
    form->SetDecimalText(decimal);
  }
}

void CForm::ResetProcessState() {
  CCritSecLock lock(FormsLock());
  // Passing null fetches the object without binding it. With the lists cleared, the next real
  // manager builds them again, and the access level is probed anew.
  CForm* form = GetInstance(nullptr);
  form->m_forms.clear();
  form->m_accessLevel = 0;
  ++form->m_changeCount;
}

uint64_t CForm::GetChangeCount() {
  CCritSecLock lock(FormsLock());
  return m_changeCount;
}

}  // namespace Qvpf
