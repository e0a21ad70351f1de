// pf/ui/src/watermark/watermarklist.cpp - CWaterMarkList and the preview settings' sync
#include "qvui/watermark/watermarklist.h"

#include "qvpf/datamgr.h"
#include "qvpf/watermark.h"
#include "qvui/screens/uicmd_default.h"

#include <memory>

namespace Qvpf {

namespace wm_list {

/// The watermark editor, whose controls are bound to the wm* settings.
constexpr char kEditTemplate[] = "DLG_D026_EditWatermark";

// Takes only the first listed default, and leaves value untouched when the keyword is unreadable
// or has no entries.
bool FirstDefault(IDataMgr* dm, const char* feature, std::string& value) {
  std::vector<std::string> values;
  if (FAILED(dm->GetFeatureKeywordValue(feature, "DefaultOption", values)) || values.empty())
    return false;
  value = values.front();
  return true;
}

}  // namespace wm_list

using namespace wm_list;

CWaterMarkList::CWaterMarkList(CWaterMarkPreDef* predefined, CWaterMarkUserDef* user)
    : m_predefined(predefined), m_user(user) {}

CWaterMarkList* CWaterMarkList::GetInstance(IDataMgr* dm) {
  // Built on the first call with that call's data manager; later calls return the same list and
  // ignore their argument.
  static std::unique_ptr<CWaterMarkList> instance;
  if (instance == nullptr) {
    CWaterMarkPreDef* predefined = CWaterMarkPreDef::GetInstance(dm);
    CWaterMarkUserDef* user = CWaterMarkUserDef::GetInstance(dm);
    instance = std::make_unique<CWaterMarkList>(predefined, user);
  }
  return instance.get();
}

bool CWaterMarkList::IsPredefinedName(const std::u16string& name) {
  return m_predefined->Contains(name);
}

bool CWaterMarkList::IsUserName(const std::u16string& name) { return m_user->Contains(name); }

bool CWaterMarkList::IsKnownName(const std::u16string& name) {
  return IsUserName(name) || IsPredefinedName(name);
}

// A current name that cannot be read or is not a user watermark counts as unmodified.
bool CWaterMarkList::IsUserWatermarkModified(IDataMgr* dm) {
  std::u16string name;
  if (FAILED(dm->GetOptionWide("wmName", name)) || !IsUserName(name)) return false;
  return m_user->IsModified(dm);
}

HRESULT CWaterMarkList::UpdateUserWatermark(IDataMgr* dm, bool revert) {
  std::u16string name;
  if (FAILED(dm->GetOptionWide("wmName", name)) || !IsUserName(name)) return E_FAIL;
  return m_user->Update(dm, revert);
}

// Defaults are applied before the lookup, so settings are reset even when the name turns out to be
// unknown and E_FAIL is returned. An empty name asks for the defaults alone, as the delete methods
// do. Predefined entries are tried first and win over a user entry of the same name.
HRESULT CWaterMarkList::LoadWatermark(IDataMgr* dm, const std::u16string& name) {
  ResetEditDefaults(dm);
  if (name.empty()) return S_OK;
  if (SUCCEEDED(m_predefined->Load(dm, name))) return S_OK;
  if (SUCCEEDED(m_user->Load(dm, name))) return S_OK;
  return E_FAIL;
}

HRESULT CWaterMarkList::DeleteUserWatermark(IDataMgr* dm, const std::u16string& name) {
  // The editor is reset only after the deletion succeeds, so a refused name leaves the current
  // settings alone.
  if (name.empty() || !IsUserName(name) || FAILED(m_user->Delete(name))) return E_FAIL;
  LoadWatermark(dm, u"");
  return S_OK;
}

HRESULT CWaterMarkList::DeleteAllUserWatermarks(IDataMgr* dm) {
  if (FAILED(m_user->DeleteAll())) return E_FAIL;
  LoadWatermark(dm, u"");
  return S_OK;
}

HRESULT CWaterMarkList::StoreUserWatermark(IDataMgr* dm, const std::u16string& name) {
  // A user entry under a predefined name would be hidden, since LoadWatermark looks among the
  // predefined ones first.
  if (name.empty() || IsPredefinedName(name)) return E_FAIL;
  return m_user->Store(dm, name);
}

// Predefined entries do not use up the user limit: 10 of them and a limit of 20 give 30.
DWORD CWaterMarkList::GetCapacity(IDataMgr* dm) {
  return m_predefined->GetCount() + m_user->GetLimit(dm);
}

DWORD CWaterMarkList::GetUserLimit(IDataMgr* dm) { return m_user->GetLimit(dm); }

DWORD CWaterMarkList::GetCount() { return m_predefined->GetCount() + m_user->GetCount(); }

HRESULT CWaterMarkList::GetNames(std::vector<std::u16string>& names) {
  names.clear();
  if (FAILED(m_user->GetNames(names))) return E_FAIL;
  const auto& predefined = m_predefined->GetNames();
  // Puts the predefined names in front, keeping the order within both groups: user names A, B and
  // predefined X give X, A, B.
  names.insert(names.begin(), predefined.begin(), predefined.end());
  return S_OK;
}

void CWaterMarkList::ResetEditDefaults(IDataMgr* dm) {
  // The editor belongs to the document properties.
  CUICmd_Default(dm, 1, 0, kEditTemplate).Execute();
}

// Colour preview returns to its default, while paper size and orientation follow the document's
// current values. A source that cannot be read leaves its preview setting as it was.
void SyncWatermarkPreviewSettings(IDataMgr* dm) {
  std::string value;
  if (FirstDefault(dm, "wmPreviewInColor", value)) dm->SetOptionString("wmPreviewInColor", value);
  if (SUCCEEDED(dm->GetOptionString("PaperSize", value)))
    dm->SetOptionString("wmPreviewPaperSize", value);
  if (SUCCEEDED(dm->GetOptionString("Orientation", value)))
    dm->SetOptionString("wmPreviewOrientation", value);
}

}  // namespace Qvpf
