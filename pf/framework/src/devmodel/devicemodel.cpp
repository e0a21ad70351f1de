// pf/framework/src/devmodel/devicemodel.cpp - neutral answers, kept wide texts, the container
// the container

#include "qvpf/devicemodel.h"

#include "qvpf/codepage.h"
#include "qvpf/devicemodel_plugin.h"
#include "win/error.h"

#include <algorithm>
#include <new>

namespace Qvpf {

// Supplies the neutral answers of the base model, keeps wide texts alive for callers, and holds
// the models in a container under one key each. The container owns its models and hands out plain
// pointers, which are valid until Reset or destruction. Create calls leave an occupied key alone,
// while Update calls pass new data to the model already there and, except for the plug-in, create
// it if absent. GPD and PPD models share the core key, so at most one of them exists at a time.
const WCHAR* CKeptWideTexts::Keep(const char* text, DWORD* size) {
  const std::u16string wide = Utf8ToWide(text);
  // An empty result from non-empty text means the conversion failed. Empty input is valid and
  // gives a buffer holding just the terminator. Neither text nor size may be null.
  if (wide.empty() && text[0] != '\0') return nullptr;
  // make_unique fills the array with zeros, so the extra element is already the terminator. The
  // size reported below is in bytes and includes it: "Tray" gives 5 * 2 = 10.
  auto buffer = std::make_unique<WCHAR[]>(wide.size() + 1);
  std::copy(wide.begin(), wide.end(), buffer.get());
  *size = static_cast<DWORD>((wide.size() + 1) * sizeof(WCHAR));
  // The list holds pointers to separate buffers, so growing it moves the pointers but not the
  // texts, and addresses returned earlier stay valid.
  m_texts.push_back(std::move(buffer));
  return m_texts.back().get();
}

// --- CDeviceModel: what a model that cannot answer says --------------------------------

HRESULT CDeviceModel::GetFeatureNodes(std::vector<VnfNodeHandle>*) { return S_OK; }
HRESULT CDeviceModel::Reserved1() { return S_OK; }
// S_OK here does not mean that an answer was written: the output parameters are untouched. Callers
// must set their list pointers and counts to null and zero beforehand.
HRESULT CDeviceModel::GetFeatureNameArray(const char* const**, DWORD*) { return S_OK; }
HRESULT CDeviceModel::GetOptionNameArrayOfNode(const VnfNodeHandle*, const char* const**, DWORD*) {
  return S_OK;
}
HRESULT CDeviceModel::GetOptionNameArray(const char*, const char* const**, DWORD*) { return S_OK; }
HRESULT CDeviceModel::GetFontSubstitution(LPCWSTR, LPCWSTR*) { return S_OK; }
HRESULT CDeviceModel::GetBinaryValue(const char*, BYTE*, DWORD*) { return S_OK; }
HRESULT CDeviceModel::GetOption(const char*, const char**) { return S_OK; }
HRESULT CDeviceModel::GetOptionInDevmode(const DEVMODEW*, DWORD, const char*, const char**) {
  return S_OK;
}
HRESULT CDeviceModel::SetFontSubstitution(LPCWSTR, LPCWSTR) { return S_OK; }
HRESULT CDeviceModel::SetBinaryValue(const char*, const BYTE*, DWORD) { return S_OK; }
// The setters likewise report success without storing anything or touching the result words.
HRESULT CDeviceModel::SetOption(const PRINT_FEATURE_OPTION*, DWORD*) { return S_OK; }
HRESULT CDeviceModel::SetOptionInDevmode(DEVMODEW*, DWORD, const PRINT_FEATURE_OPTION*, DWORD*) {
  return S_OK;
}
HRESULT CDeviceModel::SetOptionsInDevmode(DEVMODEW*, DWORD, BOOL, const PRINT_FEATURE_OPTION*,
                                          DWORD, DWORD*, DWORD*) {
  return S_OK;
}
HRESULT CDeviceModel::GetFeatureAttributeOfNode(const VnfNodeHandle*, const char*, DWORD*,
                                                const BYTE**, DWORD*) {
  return S_OK;
}
HRESULT CDeviceModel::QueryFeatureByName(const char*, const char*, DWORD*, const BYTE**, DWORD*) {
  return S_OK;
}
HRESULT CDeviceModel::GetKeywordValue(const char*, DWORD*, const BYTE**, DWORD*) { return S_OK; }
HRESULT CDeviceModel::GetOptionAttributeOfNode(const VnfNodeHandle*, const char*, const char*,
                                               DWORD*, const BYTE**, DWORD*) {
  return S_OK;
}
HRESULT CDeviceModel::GetOptionAttribute(const char*, const char*, const char*, DWORD*,
                                         const BYTE**, DWORD*) {
  return S_OK;
}
HRESULT CDeviceModel::Reserved2() { return S_OK; }
// Opening an attribute fails, unlike the plain queries above, because S_OK would tell the caller
// that the CDDAttribute had been filled.
HRESULT CDeviceModel::OpenKeywordAttribute(const char*, CDDAttribute*) { return E_FAIL; }
HRESULT CDeviceModel::OpenNodeAttribute(const VnfNodeHandle*, const char*, CDDAttribute*) {
  return E_FAIL;
}
HRESULT CDeviceModel::OpenFeatureAttribute(const char*, const char*, CDDAttribute*) {
  return E_FAIL;
}
HRESULT CDeviceModel::OpenOptionAttributeOfNode(const VnfNodeHandle*, const char*, const char*,
                                                CDDAttribute*) {
  return E_FAIL;
}
HRESULT CDeviceModel::OpenOptionAttribute(const char*, const char*, const char*, CDDAttribute*) {
  return E_FAIL;
}
HRESULT CDeviceModel::SaveSettingsOfKind(HANDLE, SettingsKind) { return S_OK; }
HRESULT CDeviceModel::LoadSettingsOfKind(HANDLE, SettingsKind) { return S_OK; }
void CDeviceModel::SetPublicDevmode(DEVMODEW*) {}
HRESULT CDeviceModel::AttachPrivateDevmode(BYTE*) { return S_OK; }
void CDeviceModel::SetCoreHelperPS(IPrintCoreHelperPS*) {}
void CDeviceModel::SetCoreHelperUni(IPrintCoreHelperUni*) {}
// The name is cleared even though nothing is saved, which matches the core models, where the name
// is also empty after the call.
void CDeviceModel::SaveFavoriteSettings(HANDLE, std::u16string& name) { name.clear(); }
void CDeviceModel::LoadFavoriteSettings(HANDLE, std::u16string& name) { name.clear(); }
HRESULT CDeviceModel::GetDeviceFontNameArray(const char* const**, DWORD*) { return E_FAIL; }
HRESULT CDeviceModel::Reserved3() { return E_FAIL; }
HRESULT CDeviceModel::GetDeviceFontAttribute(const char*, const char*, DWORD*, const BYTE**,
                                             DWORD*) {
  return E_FAIL;
}
HRESULT CDeviceModel::OpenDeviceFontAttribute(const char*, const char*, CDDAttribute*) {
  return E_FAIL;
}
int32_t CDeviceModel::GetFeatureStoreState(StoreIndex, const char*) {
  return kFeatureStoreStateUnknown;
}

// --- CDeviceModelContainer -------------------------------------------------------------

CDeviceModelContainer::~CDeviceModelContainer() { Reset(); }

// Every pointer obtained from GetModel dangles after this. The keys are free again, so the create
// calls can build new models.
void CDeviceModelContainer::Reset() { m_models.clear(); }

void CDeviceModelContainer::CreateGpdModel(IPrintCoreHelperUni* helper) {
  // The key is shared with the PPD model, so whichever core model is created first stays, and a
  // later helper is ignored here. m_isUnidrv changes only after a model has been stored, so it
  // keeps describing the one in place.
  if (m_models.count(kModelKeyCore) != 0) return;
  auto model = std::unique_ptr<CDeviceModel>(new (std::nothrow) CDeviceModel_Gpd(helper));
  if (!model) return;
  m_models.emplace(kModelKeyCore, std::move(model));
  m_isUnidrv = true;
}

void CDeviceModelContainer::CreatePpdModel(IPrintCoreHelperPS* helper) {
  if (m_models.count(kModelKeyCore) != 0) return;
  auto model = std::unique_ptr<CDeviceModel>(new (std::nothrow) CDeviceModel_Ppd(helper));
  if (!model) return;
  m_models.emplace(kModelKeyCore, std::move(model));
  m_isUnidrv = false;
}

HRESULT CDeviceModelContainer::CreatePlugInModel(CDeviceDescription_PlugIn* description,
                                                 BYTE* privateDevmode, HANDLE printer) {
  // When the model exists already, description and printer are ignored and only the private
  // devmode is attached anew below.
  if (m_models.count(kModelKeyPlugIn) == 0) {
    try {
      m_models.emplace(kModelKeyPlugIn,
                       std::make_unique<CDeviceModel_PlugIn>(description, privateDevmode, printer));
    } catch (const std::exception&) {
      // No description or no memory: the key stays empty.
    }
  }
  // The lookup is repeated because construction may have failed; an empty key then becomes E_FAIL.
  // A new model also gets the attach call, so its result is what the caller sees in both cases.
  CDeviceModel* model = GetModel(kModelKeyPlugIn);
  if (model == nullptr) return E_FAIL;
  return model->AttachPrivateDevmode(privateDevmode);
}

void CDeviceModelContainer::CreatePublicModel(DEVMODEW* devmode) {
  if (m_models.count(kModelKeyPublic) != 0) return;
  auto model = std::unique_ptr<CDeviceModel>(new (std::nothrow) CDeviceModel_public(devmode));
  // A failed allocation leaves the key empty without an error, so callers have to expect null from
  // GetModel.
  if (model) m_models.emplace(kModelKeyPublic, std::move(model));
}

CDeviceModel* CDeviceModelContainer::GetModel(int32_t key) {
  auto it = m_models.find(key);
  return it == m_models.end() ? nullptr : it->second.get();
}

bool CDeviceModelContainer::AddModel(int32_t key, std::unique_ptr<CDeviceModel>& model) {
  // On refusal the model is not moved from and still belongs to the caller. After success the
  // caller's pointer is empty.
  if (!model || m_models.count(key) != 0) return false;
  m_models.emplace(key, std::move(model));
  return true;
}

void CDeviceModelContainer::UpdatePublicModel(DEVMODEW* devmode) {
  if (CDeviceModel* model = GetModel(kModelKeyPublic))
    model->SetPublicDevmode(devmode);
  else
    CreatePublicModel(devmode);
}

void CDeviceModelContainer::UpdatePlugInModel(BYTE* privateDevmode) {
  // No model is created here, since that would need the description and the printer, which this
  // call does not have.
  if (CDeviceModel* model = GetModel(kModelKeyPlugIn)) model->AttachPrivateDevmode(privateDevmode);
}

void CDeviceModelContainer::UpdatePpdModel(IPrintCoreHelperPS* helper) {
  // The model in place is kept whatever its kind; the base version of SetCoreHelperPS does
  // nothing, so a model without its own version ignores the helper. m_isUnidrv changes only if a
  // model is created.
  if (CDeviceModel* model = GetModel(kModelKeyCore))
    model->SetCoreHelperPS(helper);
  else
    CreatePpdModel(helper);
}

void CDeviceModelContainer::UpdateGpdModel(IPrintCoreHelperUni* helper) {
  if (CDeviceModel* model = GetModel(kModelKeyCore))
    model->SetCoreHelperUni(helper);
  else
    CreateGpdModel(helper);
}

}  // namespace Qvpf
