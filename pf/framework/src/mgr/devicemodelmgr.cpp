// pf/framework/src/mgr/devicemodelmgr.cpp - the device-model manager: set-up, routing, texts
#include "qvpf/devicemodelmgr.h"

#include "qvpf/attrquery.h"

#include "qvpf/codepage.h"
#include "qvpf/corekind.h"
#include "qvpf/cst.h"
#include "qvpf/cst_dmm.h"
#include "qvpf/cst_handler.h"
#include "qvpf/customize.h"
#include "qvpf/datamgr.h"
#include "qvpf/devicemodel.h"
#include "qvpf/dme.h"
#include "qvpf/driverinfo.h"
#include "qvpf/feature.h"
#include "qvpf/forms.h"
#include "qvpf/layouthandler.h"
#include "qvpf/qmbinfo.h"
#include "qvpf/textutil.h"
#include "qvpf/vnf_attribute.h"
#include "qvpf/vnf_cache.h"
#include "win/error.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <list>
#include <memory>
#include <string_view>

namespace Qvpf {
namespace {

// Store kinds that the code below treats specially. Kinds 1, 2 and 3 are tested by plain number in
// ResetFeaturesAfterLoad, and other kinds pass through to the models unchanged.
constexpr int32_t kKindFavorite = 5;
constexpr int32_t kKindDeviceOptions = 7;
constexpr int32_t kKindDriverUpgrade = 8;
constexpr int32_t kKindJob = 4;

/// The six keywords answered from the feature's (or option's) "*CodeRange:" block.
constexpr std::array<std::string_view, 6> kCodeRangeKeywords = {
    "*MinMaxSb:",       "*MinMaxDb:",      "*InhibitCharsSb:",
    "*InhibitCharsDb:", "*MinMaxUnicode:", "*ErrMsgID:"};

// The match is exact, trailing colon included: "*MinMaxSb:" is found, "*MinMaxSb" is not.
bool IsCodeRangeKeyword(std::string_view keyword) {
  for (std::string_view k : kCodeRangeKeywords) {
    if (k == keyword) return true;
  }
  return false;
}

/// The features reset after a load, with the store kind each is kept in.
struct ResetEntry {
  // The name is looked up with FindFeature when the reset runs, so an entry that the current
  // device does not hold is skipped without an error.
  const char* feature;
  // Passed to GetFeatureStoreState after a driver upgrade, to ask how the feature stands in that
  // store. The device-options reset does not look at it.
  int32_t storeKind;
};
// The device-options load resets all of these; the driver-upgrade load decides entry by entry. A
// change to this table therefore affects both paths in ResetFeaturesAfterLoad.
constexpr std::array<ResetEntry, 7> kResetTable = {{
    {"AccountingSystem", 1},
    {"Tobrin_IF_Version", 1},
    {"ZerAra_IF_Version", 1},
    {"wmLogfont", 5},
    {"FormFolder", 5},
    {"RegionalPaperSetting", 7},
    {"SwitchPaperSize", 7},
}};

/// Reset to their defaults after loading a sheet's settings.
constexpr std::array<const char*, 4> kSheetResetFeatures = {"SPPaperSize", "SPPaperSize2nd",
                                                            "wmPreviewPaperSize", "Units"};

/// An attribute value as text: a narrow text up to its terminator or size.
std::string ValueText(const BYTE* value, DWORD size) {
  // A null value becomes an empty string. Otherwise the copy ends at the first zero byte or after
  // size bytes, whichever comes first: the five bytes "A4", 0, "xx" give "A4", and a value without
  // a terminator is not read past its size.
  if (value == nullptr) return {};
  const char* text = reinterpret_cast<const char*>(value);
  return std::string(text, strnlen(text, size));
}

// Reads the 32-bit word at the given index, or gives 0 when the value is null or too short. With
// size 8, index 1 needs 8 bytes and is read, while index 2 needs 12 and gives 0.
int32_t ValueInt(const BYTE* value, DWORD size, size_t index) {
  int32_t v = 0;
  if (value != nullptr && size >= (index + 1) * sizeof(int32_t)) {
    // Copied rather than read through an int32_t pointer, because a byte buffer need not be
    // aligned for one.
    std::memcpy(&v, value + index * sizeof(int32_t), sizeof v);
  }
  return v;
}

}  // namespace

CDeviceModelMgr::CDeviceModelMgr() : CDeviceModelMgr(std::make_unique<CDeviceModelContainer>()) {}

CDeviceModelMgr::CDeviceModelMgr(std::unique_ptr<CDeviceModelContainer> models)
    : m_models(std::move(models)) {}

// The manager owns the features, the constraint handler, the QMB info, the emulation table and the
// model container. The container is released last, after everything that was built on top of the
// models.
CDeviceModelMgr::~CDeviceModelMgr() {
  for (auto& [name, feature] : m_features) delete feature;
  m_features.clear();
  delete m_cstHandler;
  m_cstHandler = nullptr;
  delete m_qmbInfo;
  m_qmbInfo = nullptr;
  DmeFree(&m_dmeTable);
  m_dmeTable = nullptr;
  m_coreOnlyNames.clear();
  m_featureNames.clear();
  m_models.reset();
}

// --- set-up ---------------------------------------------------------------------------

void CDeviceModelMgr::SetCoreHelperPS(IPrintCoreHelperPS* helper) { m_coreHelperPS = helper; }
// The setters here keep the caller's pointer without taking ownership, as the destructor deletes
// none of them. Models that already exist go on using the earlier pointer until Initialize,
// Reinitialize or RebindModels runs RepointModels.
void CDeviceModelMgr::SetCoreHelperUni(IPrintCoreHelperUni* helper) { m_coreHelperUni = helper; }
void CDeviceModelMgr::SetDeviceDescription(CDeviceDescription_PlugIn* description) {
  m_description = description;
}
void CDeviceModelMgr::SetPublicDevmode(DEVMODEW* devmode) { m_publicDevmode = devmode; }
void CDeviceModelMgr::SetPrivateDevmode(BYTE* privateDevmode) { m_privateDevmode = privateDevmode; }

// Hands the current helpers and devmodes to the existing models without rebuilding them. A core
// helper is passed on only when set, whereas both devmode pointers are passed even when null, so
// clearing one reaches its model too.
void CDeviceModelMgr::RepointModels() {
  if (m_coreHelperPS != nullptr) m_models->UpdatePpdModel(m_coreHelperPS);
  if (m_coreHelperUni != nullptr) m_models->UpdateGpdModel(m_coreHelperUni);
  m_models->UpdatePublicModel(m_publicDevmode);
  m_models->UpdatePlugInModel(m_privateDevmode);
}

// The first successful run builds models, features and side tables. A later run finds feature
// names present and only repoints the models, which keeps the features and their names in place.
// The last two parameters are ignored.
HRESULT CDeviceModelMgr::Initialize(bool uiMode, PVOID, PVOID) {
  // Cleared first so that a failure leaves the manager uninitialized. While it is false,
  // CoreForUnheldOptions returns null, so option calls made during set-up reach held features
  // only.
  m_initialized = false;
  m_uiMode = uiMode;
  if (!m_featureNames.empty()) {
    RepointModels();
    m_initialized = true;
    return S_OK;
  }
  // The container is emptied before the models are created, so a retry after a failed set-up
  // starts from nothing. Each model is created only if its source was set beforehand; the setters,
  // the printer handle included, must run before this call.
  m_models->Reset();
  if (m_publicDevmode != nullptr) m_models->CreatePublicModel(m_publicDevmode);
  if (m_coreHelperPS != nullptr) {
    m_models->CreatePpdModel(m_coreHelperPS);
    SetCoreKind(kCoreKindPostScript);
  }
  // Should both helpers be set, this block runs second and the core kind ends up as Unidrv.
  if (m_coreHelperUni != nullptr) {
    m_models->CreateGpdModel(m_coreHelperUni);
    SetCoreKind(kCoreKindUnidrv);
  }
  if (m_description != nullptr) {
    m_models->CreatePlugInModel(m_description, m_privateDevmode, m_printer);
  }
  // Kept for later loads: FinishLoad applies customized defaults only when this is true.
  m_driverCustomized = CDriverCustomizeInfo(this, nullptr, m_printer).IsCustomized();
  if (!BuildFeatureSet()) return E_FAIL;
  // Created at most once, and only after the feature set has been built.
  if (m_qmbInfo == nullptr) m_qmbInfo = new CQmbInfo(this);
  if (m_dmeTable == nullptr) {
    const std::u16string cfg = FindDependentFile(m_printer, u".cfg");
    // Without a ".cfg" file for the printer, DmeLoad is called with a null path instead of an
    // empty one. The table it returns is owned here and released through DmeFree.
    m_dmeTable = DmeLoad(cfg.empty() ? nullptr : cfg.c_str(), 1);
  }
  m_initialized = true;
  return S_OK;
}

// The light variant of Initialize: it refreshes the pointers in an already built manager and never
// builds anything. With no feature names it fails and leaves m_initialized false.
HRESULT CDeviceModelMgr::Reinitialize(bool uiMode) {
  m_initialized = false;
  m_uiMode = uiMode;
  if (m_featureNames.empty()) return E_FAIL;
  RepointModels();
  m_initialized = true;
  return S_OK;
}

// Repoints whatever models exist, needing at least one of the three. Unlike Reinitialize it
// neither looks at the feature names nor changes m_initialized.
HRESULT CDeviceModelMgr::RebindModels(bool uiMode) {
  // The container test has to come first, because Model dereferences m_models.
  if (!m_models || (Model(kModelKeyPlugIn) == nullptr && Model(kModelKeyPublic) == nullptr &&
                    Model(kModelKeyCore) == nullptr))
    return E_FAIL;
  m_uiMode = uiMode;
  RepointModels();
  return S_OK;
}

// Moves the constraint handler from another manager to this one, deleting any handler held here.
// It returns false and changes nothing when other is this manager or has no handler to give.
bool CDeviceModelMgr::TakeConstraintHandler(CDeviceModelMgr& other) {
  if (&other == this || other.m_cstHandler == nullptr) return false;
  delete m_cstHandler;
  m_cstHandler = other.m_cstHandler;
  // Ownership has moved, so the source must forget the pointer; otherwise both destructors would
  // delete the same handler.
  other.m_cstHandler = nullptr;
  // The overlay still refers to the manager it came from and is pointed at this one, so that the
  // rules work on the settings held here.
  if (CCstDMM* overlay = m_cstHandler->GetCstDMM()) overlay->Rebind(this);
  return true;
}

// --- routing --------------------------------------------------------------------------

CFeature* CDeviceModelMgr::FindFeature(const char* name) {
  if (name == nullptr) return nullptr;
  auto it = m_features.find(name);
  return it == m_features.end() ? nullptr : it->second;
}

CDeviceModel* CDeviceModelMgr::Model(int32_t key) { return m_models->GetModel(key); }

// The gate for reading and writing options of features that are not held. It yields the core model
// only after initialization and only when the container is not Unidrv; otherwise such option calls
// fail. Attribute queries do not pass this gate and ask the core model directly.
CDeviceModel* CDeviceModelMgr::CoreForUnheldOptions() {
  if (!m_initialized || m_models->IsUnidrv()) return nullptr;
  return Model(kModelKeyCore);
}

// Binary values exist for held features only; there is no fallback to the core model as there is
// for text options.
HRESULT CDeviceModelMgr::GetBinaryValue(const std::string& feature, BYTE* buffer, DWORD* size) {
  CFeature* f = FindFeature(feature.c_str());
  return f != nullptr ? f->GetBinaryValue(buffer, size) : E_FAIL;
}

HRESULT CDeviceModelMgr::GetOptionWide(const std::string& feature, std::u16string& value) {
  const char* option = nullptr;
  if (FAILED(GetOption(feature.c_str(), &option)) || option == nullptr) return E_FAIL;
  value = Utf8ToWide(option);
  // An empty result from a non-empty option means that the conversion failed. An option that is
  // itself empty is a valid answer.
  if (value.empty() && *option != '\0') return E_FAIL;
  return S_OK;
}

// The text goes through atoi, so "12abc" gives 12 and text without a leading number gives 0, both
// with S_OK. Only the return code separates an option worth 0 from a failed read, which also sets
// value to 0.
HRESULT CDeviceModelMgr::GetOptionInt(const std::string& feature, int32_t& value) {
  const char* option = nullptr;
  if (FAILED(GetOption(feature.c_str(), &option)) || option == nullptr) {
    value = 0;
    return E_FAIL;
  }
  value = std::atoi(option);
  return S_OK;
}

// On failure value is cleared, so no text from an earlier call survives in it.
HRESULT CDeviceModelMgr::GetOptionString(const std::string& feature, std::string& value) {
  const char* option = nullptr;
  if (FAILED(GetOption(feature.c_str(), &option)) || option == nullptr) {
    value.clear();
    return E_FAIL;
  }
  value = option;
  return S_OK;
}

// A held feature answers for itself, and its failure is final: the core model is asked only for
// names that are not in m_features.
HRESULT CDeviceModelMgr::GetOption(const char* feature, const char** option) {
  if (feature == nullptr || option == nullptr) return E_FAIL;
  if (CFeature* f = FindFeature(feature)) return f->GetOption(option);
  CDeviceModel* core = CoreForUnheldOptions();
  return core != nullptr ? core->GetOption(feature, option) : E_FAIL;
}

// Follows the same routing as GetOption, but the option is read from the devmode passed in.
HRESULT CDeviceModelMgr::GetOptionInDevmode(const DEVMODEW* devmode, DWORD size,
                                            const char* feature, const char** option) {
  if (feature == nullptr || option == nullptr) return E_FAIL;
  if (CFeature* f = FindFeature(feature)) return f->GetOptionInDevmode(devmode, size, option);
  CDeviceModel* core = CoreForUnheldOptions();
  return core != nullptr ? core->GetOptionInDevmode(devmode, size, feature, option) : E_FAIL;
}

HRESULT CDeviceModelMgr::SetOptionsInDevmode(DEVMODEW* devmode, DWORD size, BOOL resolveConflicts,
                                             const PRINT_FEATURE_OPTION* pairs, DWORD count,
                                             DWORD* pairsWritten, DWORD* result) {
  if (pairs == nullptr || count == 0) return E_FAIL;
  // The whole batch goes to the feature named in the first pair, which receives all the pairs. If
  // that feature is not held the call fails, whatever the other pairs name, and the core model is
  // not tried.
  CFeature* f = FindFeature(pairs[0].pszFeature);
  if (f == nullptr) return E_FAIL;
  return f->SetOptionsInDevmode(devmode, size, resolveConflicts, pairs, count, pairsWritten,
                                result);
}

HRESULT CDeviceModelMgr::SetBinaryValue(const std::string& feature, const BYTE* data, DWORD size) {
  CFeature* f = FindFeature(feature.c_str());
  return f != nullptr ? f->SetBinaryValue(data, size) : E_FAIL;
}

HRESULT CDeviceModelMgr::SetOptionWide(const std::string& feature, const std::u16string& option) {
  const std::string text = WideToUtf8(option);
  // Text that was not empty but converts to nothing is refused, since passing it on would set an
  // empty option instead.
  if (text.empty() && !option.empty()) return E_FAIL;
  return SetOption(feature.c_str(), text.c_str(), nullptr);
}

HRESULT CDeviceModelMgr::SetOptionInt(const std::string& feature, int32_t value) {
  return SetOption(feature.c_str(), IntToString(value).c_str(), nullptr);
}

HRESULT CDeviceModelMgr::SetOptionString(const std::string& feature, const std::string& option) {
  // Only S_OK counts as success. Any other code, including other success codes, is reported as
  // E_FAIL, so use SetOption itself when the exact code or the result word matters.
  return SetOption(feature.c_str(), option.c_str(), nullptr) == S_OK ? S_OK : E_FAIL;
}

HRESULT CDeviceModelMgr::SetOptionPair(const PRINT_FEATURE_OPTION& pair, DWORD* result) {
  return SetOption(pair.pszFeature, pair.pszOption, result);
}

// The write counterpart of GetOption: a held feature takes the option itself, and for the rest the
// name and option are packed into a pair for the core model. A null feature or option is refused
// before any routing.
HRESULT CDeviceModelMgr::SetOption(const char* feature, const char* option, DWORD* result) {
  if (feature == nullptr || option == nullptr) return E_FAIL;
  if (CFeature* f = FindFeature(feature)) return f->SetOption(option, result);
  CDeviceModel* core = CoreForUnheldOptions();
  if (core == nullptr) return E_FAIL;
  const PRINT_FEATURE_OPTION pair = {feature, option};
  return core->SetOption(&pair, result);
}

// A batch of one, with conflict resolution switched off. The number of pairs written and the
// result word are dropped, so the return code is all the caller learns.
HRESULT CDeviceModelMgr::SetOptionInDevmode(DEVMODEW* devmode, DWORD size, const char* feature,
                                            const char* option) {
  const PRINT_FEATURE_OPTION pair = {feature, option};
  DWORD written = 0;
  DWORD result = 0;
  return SetOptionsInDevmode(devmode, size, FALSE, &pair, 1, &written, &result);
}

// --- lists ----------------------------------------------------------------------------

HRESULT CDeviceModelMgr::GetFeatureNames(std::vector<std::string>& names) {
  const char* const* array = nullptr;
  DWORD count = 0;
  if (FAILED(GetFeatureArray(&array, &count))) return E_FAIL;
  names.insert(names.end(), array, array + count);
  return S_OK;
}

HRESULT CDeviceModelMgr::GetFeatureNames(std::list<std::string>& names) {
  const char* const* array = nullptr;
  DWORD count = 0;
  if (FAILED(GetFeatureArray(&array, &count))) return E_FAIL;
  names.insert(names.end(), array, array + count);
  return S_OK;
}

// Hands out the manager's own array rather than a copy. The caller must not free it, and it stays
// valid only while m_featureNames is left unchanged.
HRESULT CDeviceModelMgr::GetFeatureArray(const char* const** names, DWORD* count) {
  if (names == nullptr || count == nullptr) return E_INVALIDARG;
  *names = m_featureNames.data();
  *count = static_cast<DWORD>(m_featureNames.size());
  return S_OK;
}

// Shared body of the vector and list overloads of GetOptionNames. Names are appended, and on
// failure the container is left as it was.
template <class Names>
HRESULT CDeviceModelMgr::AppendOptionNames(const std::string& feature, Names& names, DWORD flags) {
  const char* const* array = nullptr;
  DWORD count = 0;
  const HRESULT hr = GetOptionArray(feature.c_str(), &array, &count, flags);
  if (FAILED(hr)) return hr;
  // A feature may succeed without delivering an array; then nothing is added and the call still
  // succeeds.
  if (array != nullptr) names.insert(names.end(), array, array + count);
  return S_OK;
}

HRESULT CDeviceModelMgr::GetOptionNames(const std::string& feature, std::vector<std::string>& names,
                                        DWORD flags) {
  return AppendOptionNames(feature, names, flags);
}

HRESULT CDeviceModelMgr::GetOptionNames(const std::string& feature, std::list<std::string>& names,
                                        DWORD flags) {
  return AppendOptionNames(feature, names, flags);
}

HRESULT CDeviceModelMgr::GetOptionArray(const char* feature, const char* const** options,
                                        DWORD* count, DWORD flags) {
  if (feature == nullptr || options == nullptr || count == nullptr) return E_INVALIDARG;
  CFeature* f = FindFeature(feature);
  return f != nullptr ? f->GetOptionArray(options, count, flags) : E_FAIL;
}

// --- keywords and attributes ------------------------------------------------------------

HRESULT CDeviceModelMgr::GetKeywordString(const std::string& keyword, std::string& value) {
  DWORD type = 0;
  const BYTE* data = nullptr;
  DWORD size = 0;
  const HRESULT hr = GetKeywordValue(keyword.c_str(), &type, &data, &size);
  if (FAILED(hr)) return hr;
  if (type != kAttrTypeText) return E_INVALIDARG;
  value = ValueText(data, size);
  ResolveMacroText(value);
  return S_OK;
}

HRESULT CDeviceModelMgr::GetKeywordValue(const char* keyword, DWORD* type, const BYTE** value,
                                         DWORD* size) {
  // The order sets the precedence: a keyword known to several models is answered by the plug-in
  // model first, then the core, then the public one. A model that is absent or fails simply passes
  // the question on.
  for (int32_t key : {kModelKeyPlugIn, kModelKeyCore, kModelKeyPublic}) {
    CDeviceModel* model = Model(key);
    if (model != nullptr && SUCCEEDED(model->GetKeywordValue(keyword, type, value, size))) {
      return S_OK;
    }
  }
  return E_FAIL;
}

HRESULT CDeviceModelMgr::OpenKeywordAttribute(const char* keyword, CDDAttribute* attribute) {
  CDeviceModel* model = Model(kModelKeyPlugIn);
  return model != nullptr ? model->OpenKeywordAttribute(keyword, attribute) : E_FAIL;
}

// Collects a feature keyword as a list of texts appended to values. The number added depends on
// the keyword: one for a plain attribute, two for a bitmap, up to three for an action, and
// whatever the block lists for a code range. Callers that reuse a vector must clear it first.
HRESULT CDeviceModelMgr::GetFeatureKeywordValue(const std::string& feature,
                                                const std::string& keyword,
                                                std::vector<std::string>& values) {
  DWORD type = 0;
  const BYTE* value = nullptr;
  DWORD size = 0;
  CFeature* f = FindFeature(feature.c_str());
  // For a feature that is not held, the core model's text is returned as it is, with no macro,
  // action or bitmap handling.
  if (f == nullptr) {
    CDeviceModel* core = Model(kModelKeyCore);
    if (core == nullptr) return E_FAIL;
    const HRESULT hr =
        core->QueryFeatureByName(feature.c_str(), keyword.c_str(), &type, &value, &size);
    if (FAILED(hr)) return hr;
    values.push_back(ValueText(value, size));
    return S_OK;
  }
  if (IsCodeRangeKeyword(keyword)) {
    CDDAttribute range;
    // If the feature has no "*CodeRange:" block, control falls through and the keyword is looked
    // up as an ordinary attribute below.
    if (SUCCEEDED(f->OpenFeatureAttribute("*CodeRange:", &range))) {
      range.GetStringListUtf8(keyword.c_str(), &values);
      return S_OK;
    }
  }
  HRESULT hr = f->GetFeatureAttribute(keyword.c_str(), &type, &value, &size);
  if (FAILED(hr)) return hr;
  std::string text = ValueText(value, size);
  if (keyword == "*Action:") {
    // Only these two actions carry a block with a target. Any other action is complete as its bare
    // text.
    if (text != "OpenMenu" && text != "OpenDialog") {
      values.push_back(text);
      return S_OK;
    }
    CDDAttribute action;
    hr = f->OpenFeatureAttribute("*Action:", &action);
    if (FAILED(hr)) return hr;
    std::string target;
    std::string page;
    // A missing target becomes an empty string and is still pushed, so the target keeps its place
    // as the second new value. The page is third and is added only when not empty.
    if (FAILED(action.GetString("*Target:", &target))) target.clear();
    if (FAILED(action.GetString("*ActivePage:", &page))) page.clear();
    ResolveMacroText(target);
    ResolveMacroText(page);
    values.push_back(text);
    values.push_back(target);
    if (!page.empty()) values.push_back(page);
    return S_OK;
  }
  if (keyword == "*Bitmap:" || keyword == "*Bitmap2:") {
    // Splits at the first "=": "a=b" gives "a" and "b". Without one the same name is pushed twice,
    // so callers can rely on two values either way.
    const size_t eq = text.find('=');
    if (eq == std::string::npos) {
      values.push_back(text);
      values.push_back(text);
    } else {
      values.push_back(text.substr(0, eq));
      values.push_back(text.substr(eq + 1));
    }
    return S_OK;
  }
  // A default whose "*DataType:" list has at least two items and starts with "BYTE" is returned as
  // hex. Read as text, it would end at its first zero byte.
  if (keyword == "DefaultOption" && m_description != nullptr) {
    DWORD dataType = 0;
    const BYTE* dataValue = nullptr;
    DWORD dataSize = 0;
    std::vector<std::string> items;
    if (SUCCEEDED(
            GetFeatureAttribute(feature.c_str(), "*DataType:", &dataType, &dataValue, &dataSize)) &&
        m_description->SplitList(ValueText(dataValue, dataSize).c_str(), &items) &&
        items.size() >= 2 && items[0] == "BYTE") {
      // Works on value and size from the first query; the data type was fetched into separate
      // variables so that they are still intact here.
      text = BytesToHex(value, size);
    }
  }
  // Reached by ordinary attributes only. Bitmap names and plain action texts have already been
  // returned without macro resolution.
  ResolveMacroText(text);
  values.push_back(text);
  return S_OK;
}

HRESULT CDeviceModelMgr::GetFeatureAttribute(const char* feature, const char* keyword, DWORD* type,
                                             const BYTE** value, DWORD* size) {
  if (CFeature* f = FindFeature(feature)) return f->GetFeatureAttribute(keyword, type, value, size);
  CDeviceModel* core = Model(kModelKeyCore);
  return core != nullptr ? core->QueryFeatureByName(feature, keyword, type, value, size) : E_FAIL;
}

// The option-level counterpart of GetFeatureKeywordValue, also appending to values. Numeric
// records are unpacked into several decimal texts, while actions and code ranges are answered by
// held features only.
HRESULT CDeviceModelMgr::GetOptionKeywordValue(const std::string& feature,
                                               const std::string& option,
                                               const std::string& keyword,
                                               std::vector<std::string>& values) {
  DWORD type = 0;
  const BYTE* value = nullptr;
  DWORD size = 0;
  const char* f = feature.c_str();
  const char* o = option.c_str();
  if (keyword == "PaperDimension") {
    if (FAILED(GetOptionAttribute(f, o, keyword.c_str(), &type, &value, &size))) return E_FAIL;
    // The first two 32-bit words become two separate texts. A record that is too short still gives
    // two values, with "0" for each missing word.
    values.push_back(IntToString(ValueInt(value, size, 0)));
    values.push_back(IntToString(ValueInt(value, size, 1)));
    return S_OK;
  }
  if (keyword == "ImageableArea") {
    if (FAILED(GetOptionAttribute(f, o, keyword.c_str(), &type, &value, &size))) return E_FAIL;
    // Words 1, 3, 2, 0 of the answer: a RECT {left, top, right, bottom} reads as top,
    // bottom, right, left; a paper-size record {left, bottom, right, top} as bottom, top,
    // right, left.
    for (size_t index : {1, 3, 2, 0}) values.push_back(IntToString(ValueInt(value, size, index)));
    return S_OK;
  }
  CFeature* held = FindFeature(f);
  if (keyword == "*Action:") {
    // A feature that is not held has no action, which is reported as success with nothing added.
    // Callers must check values and not just the return code.
    if (held == nullptr) return S_OK;
    HRESULT hr = held->GetOptionAttribute(o, keyword.c_str(), &type, &value, &size);
    if (FAILED(hr)) return hr;
    const std::string text = ValueText(value, size);
    if (text != "OpenDialog" && text != "OpenMenu") {
      values.push_back(text);
      return S_OK;
    }
    CDDAttribute action;
    hr = held->OpenOptionAttribute(o, "*Action:", &action);
    if (FAILED(hr)) return hr;
    std::string target;
    hr = action.GetString("*Target:", &target);
    // Stricter than the feature-level action: here a missing "*Target:" fails the call, and
    // nothing has been added to values by then.
    if (FAILED(hr)) return hr;
    ResolveMacroText(target);
    values.push_back(text);
    values.push_back(target);
    return S_OK;
  }
  if (IsCodeRangeKeyword(keyword)) {
    if (held == nullptr) return S_OK;
    CDDAttribute range;
    const HRESULT hr = held->OpenOptionAttribute(o, "*CodeRange:", &range);
    // The result of opening the block is what the caller gets. Unlike the feature-level lookup, a
    // missing block does not fall back to a plain attribute.
    if (SUCCEEDED(hr)) range.GetStringListUtf8(keyword.c_str(), &values);
    return hr;
  }
  if (FAILED(GetOptionAttribute(f, o, keyword.c_str(), &type, &value, &size))) return E_FAIL;
  // Integer attributes are turned into decimal text so that values holds text throughout; the
  // other types are read as narrow text.
  std::string text =
      type == kAttrTypeInt ? IntToString(ValueInt(value, size, 0)) : ValueText(value, size);
  ResolveMacroText(text);
  values.push_back(text);
  return S_OK;
}

HRESULT CDeviceModelMgr::GetOptionAttribute(const char* feature, const char* option,
                                            const char* keyword, DWORD* type, const BYTE** value,
                                            DWORD* size) {
  if (CFeature* f = FindFeature(feature)) {
    return f->GetOptionAttribute(option, keyword, type, value, size);
  }
  // The core model is asked whether or not the manager is initialized and also under Unidrv, since
  // attribute lookups do not go through CoreForUnheldOptions.
  CDeviceModel* core = Model(kModelKeyCore);
  return core != nullptr ? core->GetOptionAttribute(feature, option, keyword, type, value, size)
                         : E_FAIL;
}

int32_t CDeviceModelMgr::GetFeatureType(const std::string& feature) {
  return GetFeatureType(feature.c_str());
}

int32_t CDeviceModelMgr::GetFeatureType(const char* feature) {
  CFeature* f = FindFeature(feature);
  return f != nullptr ? f->GetFeatureType() : 0;
}

int32_t CDeviceModelMgr::GetInputType(const std::string& feature) {
  return GetInputType(feature.c_str());
}

int32_t CDeviceModelMgr::GetInputType(const char* feature) {
  CFeature* f = FindFeature(feature);
  // A feature that is not held answers 11 here, where GetFeatureType answers 0. Code that tests
  // for an unknown feature must use the value that belongs to the call.
  return f != nullptr ? f->GetInputType() : 11;
}

int32_t CDeviceModelMgr::HasOption(const std::string& feature, const std::string& option) {
  return HasOption(feature.c_str(), option.c_str());
}

// Returns a position and not a yes or no. For the options "A", "B", "C", asking for "C" gives 2
// and asking for "X" gives 3, the count. A feature that is not held, a null option or a failed
// list gives 0.
int32_t CDeviceModelMgr::HasOption(const char* feature, const char* option) {
  CFeature* f = FindFeature(feature);
  if (f == nullptr || option == nullptr) return 0;
  const char* const* options = nullptr;
  DWORD count = 0;
  if (FAILED(f->GetOptionArray(&options, &count, 0)) || options == nullptr) return 0;
  for (DWORD i = 0; i < count; ++i) {
    if (options[i] != nullptr && std::strcmp(options[i], option) == 0) {
      return static_cast<int32_t>(i);
    }
  }
  return static_cast<int32_t>(count);
}

bool CDeviceModelMgr::GetFeatureDisplayName(const std::string& feature, std::u16string& name) {
  const WCHAR* text = nullptr;
  // The pointer is tested as well as the code, because an attribute can be found with a null
  // value, and a null must not be assigned to the string.
  if (FAILED(GetFeatureDisplayName(feature.c_str(), &text)) || text == nullptr) return false;
  name = text;
  return true;
}

HRESULT CDeviceModelMgr::GetFeatureDisplayName(const char* feature, const WCHAR** name) {
  if (feature == nullptr || name == nullptr) return E_INVALIDARG;
  CFeature* f = FindFeature(feature);
  if (f == nullptr) return E_FAIL;
  DWORD type = 0;
  const BYTE* value = nullptr;
  DWORD size = 0;
  const HRESULT hr = f->GetFeatureAttribute("DisplayName", &type, &value, &size);
  // The attribute's bytes are handed out as wide text without copying, so the caller must not free
  // them. On failure the output pointer is left untouched.
  if (SUCCEEDED(hr)) *name = reinterpret_cast<const WCHAR*>(value);
  return hr;
}

bool CDeviceModelMgr::GetOptionDisplayName(const std::string& feature, const std::string& option,
                                           std::u16string& name) {
  const WCHAR* text = nullptr;
  if (FAILED(GetOptionDisplayName(feature.c_str(), option.c_str(), &text)) || text == nullptr) {
    return false;
  }
  name = text;
  return true;
}

HRESULT CDeviceModelMgr::GetOptionDisplayName(const char* feature, const char* option,
                                              const WCHAR** name) {
  if (feature == nullptr || option == nullptr || name == nullptr) return E_INVALIDARG;
  CFeature* f = FindFeature(feature);
  if (f == nullptr) return E_FAIL;
  DWORD type = 0;
  const BYTE* value = nullptr;
  DWORD size = 0;
  // Asks the held feature only. An option of a feature that is not held has no display name here,
  // although GetOptionAttribute could still reach the core model.
  const HRESULT hr = f->GetOptionAttribute(option, "DisplayName", &type, &value, &size);
  if (SUCCEEDED(hr)) *name = reinterpret_cast<const WCHAR*>(value);
  return hr;
}

// --- snapshots and stores -------------------------------------------------------------

std::unique_ptr<OptionSnapshot> CDeviceModelMgr::GetOptionSnapshot() {
  auto snapshot = std::make_unique<OptionSnapshot>();
  for (const char* name : m_featureNames) {
    std::string option;
    // A feature whose option cannot be read is left out of the snapshot, so ApplyOptionSnapshot
    // will not touch it.
    if (SUCCEEDED(GetOptionString(name, option))) (*snapshot)[name] = option;
  }
  return snapshot;
}

void CDeviceModelMgr::ApplyOptionSnapshot(const OptionSnapshot& snapshot) {
  for (const auto& [feature, option] : snapshot) {
    std::string current;
    // Options that already have the wanted value are not written again. "SpecifyZoomValue" is the
    // exception and is written even when equal. A current option that cannot be read counts as
    // different.
    if (FAILED(GetOptionString(feature, current)) || current != option ||
        feature == "SpecifyZoomValue") {
      SetOptionString(feature, option);
    }
  }
}

// A favorite is saved in up to three places: the public and core models store their parts under
// the name in "SettingName", then the plug-in model stores its own. Only the plug-in model's
// result is returned, and without that model the call fails.
HRESULT CDeviceModelMgr::SaveSettingsOfKind(HANDLE target, int32_t kind) {
  if (kind == kKindFavorite) {
    std::u16string name;
    if (SUCCEEDED(GetOptionWide("SettingName", name))) {
      for (int32_t key : {kModelKeyPublic, kModelKeyCore}) {
        // Each model gets a fresh copy of the name, so whatever one call does with its copy cannot
        // affect the next.
        std::u16string favorite = name;
        if (CDeviceModel* model = Model(key)) model->SaveFavoriteSettings(target, favorite);
      }
    }
  }
  CDeviceModel* description = Model(kModelKeyPlugIn);
  if (description == nullptr) return E_FAIL;
  return description->SaveSettingsOfKind(target, static_cast<SettingsKind>(kind));
}

// The order matters: the stored values are loaded first, then FinishLoad resets features and
// applies customized defaults, which would be overwritten if they came before the load. The
// changed flag is only ever raised here; passing false does not clear it.
void CDeviceModelMgr::LoadSettingsOfKind(HANDLE target, int32_t kind, bool markChanged,
                                         bool forceReset) {
  if (kind == kKindFavorite) {
    std::u16string name;
    if (SUCCEEDED(GetOptionWide("SettingName", name))) {
      // For a favorite, the public and core models load their parts before the plug-in model does.
      // If "SettingName" cannot be read, this step is skipped and the plug-in model still loads.
      for (int32_t key : {kModelKeyPublic, kModelKeyCore}) {
        std::u16string favorite = name;
        if (CDeviceModel* model = Model(key)) model->LoadFavoriteSettings(target, favorite);
      }
    }
  }
  if (CDeviceModel* description = Model(kModelKeyPlugIn)) {
    description->LoadSettingsOfKind(target, static_cast<SettingsKind>(kind));
  }
  FinishLoad(kind, forceReset);
  if (markChanged) m_changed = true;
  SetCurrentStoreKind(kind);
}

void CDeviceModelMgr::FinishLoad(int32_t kind, bool force) {
  // Runs for customized and other drivers alike, and before the customized defaults are applied.
  ResetFeaturesAfterLoad(kind, force);
  if (!m_driverCustomized) return;
  // These two kinds go through all held features. Any other kind, a job load for example, touches
  // only features marked "TEMPORARY", so that the other values just loaded are kept.
  if (kind == kKindDeviceOptions || kind == kKindDriverUpgrade) {
    ApplyCustomizedDefaultsToAll();
  } else {
    ApplyCustomizedDefaultsToTemporary();
  }
}

void CDeviceModelMgr::ResetFeaturesAfterLoad(int32_t kind, bool force) {
  // Resets the whole table regardless of stored state, and ignores force.
  if (kind == kKindDeviceOptions) {
    for (const ResetEntry& e : kResetTable) SetFeatureToDefault(e.feature);
    return;
  }
  if (kind == kKindDriverUpgrade) {
    CDeviceModel* description = Model(kModelKeyPlugIn);
    for (const ResetEntry& e : kResetTable) {
      const std::string_view name = e.feature;
      // The two version features are reset after an upgrade whatever the store says, so the old
      // values do not carry over. The others are reset only when their store state is 0 or 3, and
      // keep their value when there is no plug-in model to ask.
      bool reset = name == "Tobrin_IF_Version" || name == "ZerAra_IF_Version";
      if (!reset && description != nullptr) {
        const int32_t state =
            description->GetFeatureStoreState(static_cast<StoreIndex>(e.storeKind), e.feature);
        reset = state == 0 || state == 3;
      }
      if (reset) SetFeatureToDefault(e.feature);
    }
    return;
  }
  // Only kinds 1, 2 and 3 reset the sheet features by themselves; other kinds need force. A job
  // load (kind 4) with force false, as PrepareJobSettings makes it, resets nothing here.
  if (force || kind == 1 || kind == 2 || kind == 3) {
    for (const char* feature : kSheetResetFeatures) SetFeatureToDefault(feature);
  }
}

void CDeviceModelMgr::ApplyCustomizedDefaultsToAll() {
  std::vector<std::string> names;
  names.reserve(m_features.size());
  // The names are copied first so that no option is set while m_features is being walked.
  for (const auto& entry : m_features) names.push_back(entry.first);
  for (const std::string& name : names) ApplyCustomizedDefault(name);
}

void CDeviceModelMgr::ApplyCustomizedDefaultsToTemporary() {
  std::vector<std::string> names;
  for (const auto& entry : m_features) {
    std::vector<std::string> type;
    // A feature without "*OEMDataType:" is passed over. The names are gathered in one pass and the
    // defaults applied in a second, again to keep writes out of the walk over m_features.
    if (SUCCEEDED(GetFeatureKeywordValue(entry.first, "*OEMDataType:", type)) && !type.empty() &&
        type[0] == "TEMPORARY") {
      names.push_back(entry.first);
    }
  }
  for (const std::string& name : names) ApplyCustomizedDefault(name);
}

void CDeviceModelMgr::ApplyCustomizedDefault(const std::string& feature) {
  // The customization only decides whether to act. The value itself comes from the feature's
  // "DefaultOption" attribute, read in SetFeatureToDefault.
  if (CCustomizeInfo(this).HasCustomizedDefault(feature)) SetFeatureToDefault(feature.c_str());
}

// Does nothing when the feature is not held or has no default. The result of the write is not
// reported, so callers cannot tell whether the value changed.
void CDeviceModelMgr::SetFeatureToDefault(const char* feature) {
  CFeature* f = FindFeature(feature);
  if (f == nullptr) return;
  DWORD type = 0;
  const BYTE* value = nullptr;
  DWORD size = 0;
  if (FAILED(f->GetFeatureAttribute("DefaultOption", &type, &value, &size))) return;
  // A default given as bytes (a record) is written as bytes: as text it would stop at its
  // first zero byte.
  if (type == kAttrTypeByte) {
    SetBinaryValue(feature, value, size);
    return;
  }
  SetOptionString(feature, ValueText(value, size));
}

void CDeviceModelMgr::SetPrinterHandle(HANDLE printer) { m_printer = printer; }
HANDLE CDeviceModelMgr::GetPrinterHandle() { return m_printer; }
CDeviceDescription_PlugIn* CDeviceModelMgr::GetDeviceDescription() { return m_description; }
bool CDeviceModelMgr::IsSettingsChanged() { return m_changed; }
void CDeviceModelMgr::SetCurrentStoreKind(int32_t kind) { m_storeKind = kind; }
int32_t CDeviceModelMgr::GetCurrentStoreKind() { return m_storeKind; }
bool CDeviceModelMgr::IsUIMode() { return m_uiMode; }
CQmbInfo* CDeviceModelMgr::GetQmbInfo() { return m_qmbInfo; }
bool CDeviceModelMgr::IsDriverCustomized() { return m_driverCustomized; }
DEVMODEW* CDeviceModelMgr::GetPublicDevmode() { return m_publicDevmode; }
DmeTable* CDeviceModelMgr::GetDevmodeEmulationTable() { return m_dmeTable; }
IPrintCoreHelperPS* CDeviceModelMgr::GetCoreHelperPS() { return m_coreHelperPS; }
IPrintCoreHelperUni* CDeviceModelMgr::GetCoreHelperUni() { return m_coreHelperUni; }

// --- fonts ----------------------------------------------------------------------------

HRESULT CDeviceModelMgr::GetFontSubstitution(const WCHAR* trueTypeFont, const WCHAR** deviceFont) {
  // Font substitution belongs to the core model alone, so both calls fail when no core model
  // exists.
  CDeviceModel* core = Model(kModelKeyCore);
  return core != nullptr ? core->GetFontSubstitution(trueTypeFont, deviceFont) : E_FAIL;
}

HRESULT CDeviceModelMgr::SetFontSubstitution(const WCHAR* trueTypeFont, const WCHAR* deviceFont) {
  CDeviceModel* core = Model(kModelKeyCore);
  return core != nullptr ? core->SetFontSubstitution(trueTypeFont, deviceFont) : E_FAIL;
}

HRESULT CDeviceModelMgr::GetDeviceFontNames(std::vector<std::string>& names) {
  CDeviceModel* description = Model(kModelKeyPlugIn);
  const char* const* array = nullptr;
  DWORD count = 0;
  if (description == nullptr || FAILED(description->GetDeviceFontNameArray(&array, &count))) {
    return E_FAIL;
  }
  if (array != nullptr) names.insert(names.end(), array, array + count);
  return S_OK;
}

HRESULT CDeviceModelMgr::GetSubstituteFontIds(const std::string& font,
                                              std::vector<std::u16string>& names) {
  CDeviceModel* description = Model(kModelKeyPlugIn);
  if (description == nullptr) return E_FAIL;
  CDDAttribute block;
  if (FAILED(description->OpenDeviceFontAttribute(font.c_str(), "*SubstFont:", &block))) {
    return E_FAIL;
  }
  // Reads the IDs from the font's "*SubstFont:" block. A missing block has already failed with
  // E_FAIL, while this line passes on the block's own result.
  return block.GetStringList("*rcNameID:", &names);
}

HRESULT CDeviceModelMgr::GetDeviceFontKeywordValue(const std::string& font,
                                                   const std::string& keyword,
                                                   std::vector<std::string>& values) {
  DWORD type = 0;
  const BYTE* value = nullptr;
  DWORD size = 0;
  const HRESULT hr = GetDeviceFontAttribute(font.c_str(), keyword.c_str(), &type, &value, &size);
  if (SUCCEEDED(hr)) values.push_back(ValueText(value, size));
  return hr;
}

HRESULT CDeviceModelMgr::GetDeviceFontAttribute(const char* font, const char* keyword, DWORD* type,
                                                const BYTE** value, DWORD* size) {
  CDeviceModel* description = Model(kModelKeyPlugIn);
  return description != nullptr
             ? description->GetDeviceFontAttribute(font, keyword, type, value, size)
             : E_FAIL;
}

// --- item placeholders ----------------------------------------------------------------

HRESULT CDeviceModelMgr::SetItemValue(DEVMODEW*, DWORD, uint16_t, int32_t) { return E_FAIL; }
// The item calls in this group answer with failure, zero or false and leave their output
// parameters untouched, so callers must not read an output without checking the return value.
HRESULT CDeviceModelMgr::GetItemValue(DEVMODEW*, DWORD, uint16_t, int32_t*) { return E_FAIL; }
HRESULT CDeviceModelMgr::SetItemText(DEVMODEW*, DWORD, uint16_t, const char*, DWORD) {
  return E_FAIL;
}
HRESULT CDeviceModelMgr::GetItemTextPointer(DEVMODEW*, DWORD, uint16_t, const WCHAR**) {
  return E_FAIL;
}
HRESULT CDeviceModelMgr::GetItemText(DEVMODEW*, DWORD, uint16_t, char*, DWORD*) { return E_FAIL; }
HRESULT CDeviceModelMgr::SetItemFontWide(uint16_t, LOGFONTW) { return E_FAIL; }
HRESULT CDeviceModelMgr::SetItemFont(uint16_t, LOGFONTA) { return E_FAIL; }
HRESULT CDeviceModelMgr::GetItemFontWide(uint16_t, LOGFONTW*) { return E_FAIL; }
HRESULT CDeviceModelMgr::GetItemFont(uint16_t, LOGFONTA*) { return E_FAIL; }
void CDeviceModelMgr::GetItemIds(std::vector<uint16_t>&) {}
int32_t CDeviceModelMgr::GetItemType(uint16_t, int32_t*) { return 0; }
bool CDeviceModelMgr::GetAllowedValues(uint16_t, std::vector<int32_t>&) { return false; }

// --- job preparation and constraints ---------------------------------------------------

CDeviceDescription_PlugIn* CDeviceModelMgr::PrinterDescription() {
  // Get may throw; the exception is turned into a null description, which callers treat as no
  // constraint rules being available.
  try {
    return CVNFSingleton::GetInstance()->Get(m_printer);
  } catch (const std::exception&) {
    return nullptr;
  }
}

// Creates the handler on first need and keeps it from then on, so a description passed later has
// no effect. The result says whether a handler exists, which is true even for a null description
// if one was made or taken over earlier.
bool CDeviceModelMgr::EnsureCstHandler(CDeviceDescription_PlugIn* description) {
  if (m_cstHandler == nullptr && description != nullptr) {
    m_cstHandler = CCstHandler::Create(description, this);
  }
  return m_cstHandler != nullptr;
}

bool CDeviceModelMgr::UpdateConstrainedFeatures() {
  // The printer's description is fetched only when there is no handler yet.
  if (m_cstHandler == nullptr && !EnsureCstHandler(PrinterDescription())) return false;
  m_cstHandler->UpdateConstrainedFeatures();
  return true;
}

bool CDeviceModelMgr::IsFeatureSelectable(const char* feature) {
  // Without a handler, this updates the constraints once so that there are states to read; if that
  // is impossible, the feature counts as selectable. With a handler present, the states are used
  // as they stand, so call UpdateConstrainedFeatures after changing options.
  if (m_cstHandler == nullptr && !UpdateConstrainedFeatures()) return true;
  // States are ordered, and those from kCstDimOut upwards make the feature not selectable.
  return m_cstHandler->GetFeatureState(feature) < kCstDimOut;
}

// The size and its flag are stored as a pair for GetMergedPaperSize. Nothing here applies them to
// an option.
void CDeviceModelMgr::SetMergedPaperSize(uint16_t paperSize, uint32_t paperSizeSet) {
  m_mergedPaperSize = paperSize;
  m_mergedPaperSizeFlag = paperSizeSet;
}

void CDeviceModelMgr::GetMergedPaperSize(uint16_t* paperSize, uint32_t* paperSizeSet) {
  if (paperSize != nullptr) *paperSize = m_mergedPaperSize;
  if (paperSizeSet != nullptr) *paperSizeSet = m_mergedPaperSizeFlag;
}

// Any answer other than 0 makes PrepareJobSettings stop before the constraint rules run.
int32_t CDeviceModelMgr::CheckJobVeto() { return 0; }

// Loads the job's settings, then lets the rules work on them, then writes the changes they ask
// for. A false result may come after settings have been loaded or partly changed, as nothing is
// rolled back.
bool CDeviceModelMgr::PrepareJobSettings() {
  LoadSettingsOfKind(m_printer, kKindJob, false, false);
  if (CheckJobVeto() != 0) return false;
  CFinalSolutionsInfo solutions;
  if (!CheckPerfectBinding(solutions)) return false;
  return ApplyFinalSolutions(solutions);
}

// Settles the output bin first, then the perfect-binding sizes, and finally runs the general
// "Printing"/"START" rules, so those rules see the corrected settings. Only the last step fills
// solutions; the bin change is applied directly.
bool CDeviceModelMgr::CheckPerfectBinding(CFinalSolutionsInfo& solutions) {
  CDeviceDescription_PlugIn* description = PrinterDescription();
  if (description == nullptr || !EnsureCstHandler(description)) return false;
  {
    CCstHandler_OutputBin outputBin(m_cstHandler, this);
    CFinalSolutionsInfo bin;
    outputBin.GetFinalSolutions(0, 0, "", "", bin);
    // More than one proposed bin change counts as unresolved and stops the job preparation. One
    // change is applied at once, and none leaves the bin as it is.
    if (bin.GetList().size() > 1) return false;
    if (bin.GetList().size() == 1) {
      SetOptionString(bin.GetList()[0].feature, bin.GetList()[0].option);
    }
  }
  std::string perfectBinding;
  if (SUCCEEDED(GetOptionString("EnablePerfectBinding", perfectBinding)) &&
      perfectBinding == "True") {
    ApplyPerfectBindingDefaults(description);
  }
  m_cstHandler->GetFinalSolutions(0, 0, "Printing", "START", solutions);
  return true;
}

// Puts the dependent defaults of the perfect-binding page in place, but only when one of its three
// sizes no longer fits. When all three are offered and unmarked, the user's choices are left
// alone.
void CDeviceModelMgr::ApplyPerfectBindingDefaults(CDeviceDescription_PlugIn* description) {
  // Declared before data, which holds a bare pointer to it: locals are destroyed in reverse order,
  // so the layout handler outlives data.
  auto layout = std::make_unique<CLayoutHandler>();
  layout->Init(description, this);
  CDataMgr data;
  data.SetDeviceModelMgr(this);
  data.SetCstHandler(m_cstHandler);
  data.SetLayoutHandler(layout.get());
  // The forms are reloaded before the sizes are checked, so the checks run after any change in the
  // form list.
  if (CForm* forms = CForm::GetInstance(this)) forms->ReloadAll();
  // The sizes must be offered and not marked by the rules; else the page's defaults apply.
  static constexpr const char* kSizes[] = {"FinishingSize", "BodyPaperSize", "CoverPaperSize"};
  bool needed = std::any_of(std::begin(kSizes), std::end(kSizes),
                            [&](const char* f) { return !IsCurrentOptionListed(&data, f); });
  // The marks are consulted only if every size is listed. One hit in either test is enough: if
  // just "CoverPaperSize" is not listed, the defaults of the whole page are applied.
  if (!needed) {
    needed = std::any_of(std::begin(kSizes), std::end(kSizes),
                         [&](const char* f) { return IsCurrentOptionMarked(&data, f); });
  }
  if (!needed) return;
  std::list<std::string> children;
  // Every child in the page's sorted layout is handled in that order, not only the three sizes
  // tested above.
  data.EnumLayoutSorted("TAB_T018_PerfectBinding", children, 0);
  for (const std::string& child : children) ApplyDependentDefaults(&data, child);
}

bool CDeviceModelMgr::ApplyFinalSolutions(CFinalSolutionsInfo& solutions) {
  // True only when there is a core model and it is not Unidrv. It decides whether names may be
  // given the "%" form.
  const bool postScript = !m_models->IsUnidrv() && Model(kModelKeyCore) != nullptr;
  for (CFinalSolutionsInfo::Change& change : solutions.GetList()) {
    const std::string& f = change.feature;
    // A held feature is set under its own name: under the Unidrv core a "%" name reaches
    // nothing. The "%" form is for the PostScript core's own features.
    const bool plain = f == "PaperSize" || f == "PageSize" || f == "Resolution" ||
                       FindFeature(f.c_str()) != nullptr;
    // Under the PostScript core, a feature "Abc" that is not held becomes "%Abc", while "%Abc" is
    // not prefixed twice. The three plain names and held features stay as they are. The new name
    // is stored in the solutions list, so the caller sees it too.
    if (!plain && postScript && (f.empty() || f[0] != '%')) change.feature = "%" + f;
    // The result is not checked: a change that cannot be set does not stop the ones after it.
    SetOptionString(change.feature, change.option);
  }
  return true;
}

// --- macros, emulation, limits --------------------------------------------------------

bool CDeviceModelMgr::ResolveMacroText(std::string& text) {
  // Only text whose first character is "@" is a macro; everything else is left alone and counts as
  // success.
  if (text.empty() || text[0] != '@') return true;
  std::vector<std::string> options;
  if (!EvaluateConstraintMacro(m_description, this, text, "", options)) return false;
  // Only the first result is used. A macro that evaluates to an empty list leaves the text as it
  // was, and the call still returns true.
  if (!options.empty()) text = options.front();
  return true;
}

bool CDeviceModelMgr::IsDevmodeEmulationEnabled() {
  std::string option;
  // An option that cannot be read is treated as not being "Off", so the table alone then decides.
  if (FAILED(GetOptionString("DevmodeEmulation", option))) option.clear();
  if (option == "Off") return false;
  return m_dmeTable != nullptr && m_dmeTable->formDbMode == 1;
}

// Reads the four limits as texts through the manager, converts them with atoi and scales them by
// 100. The four pointers must not be null. On a false return some of them may already hold
// unscaled numbers, so use them only after true.
bool GetCustomPageLimits(IDeviceModelMgr* manager, int32_t* widthMax, int32_t* widthMin,
                         int32_t* lengthMax, int32_t* lengthMin) {
  struct Limit {
    const char* feature;
    const char* keyword;
    int32_t* out;
  };
  const Limit limits[] = {{"CustomPageLength", "*MaxValue:", lengthMax},
                          {"CustomPageLength", "*MinValue:", lengthMin},
                          {"CustomPageWidth", "*MaxValue:", widthMax},
                          {"CustomPageWidth", "*MinValue:", widthMin}};
  for (const Limit& l : limits) {
    std::vector<std::string> values;
    if (FAILED(manager->GetFeatureKeywordValue(l.feature, l.keyword, values)) || values.empty()) {
      return false;
    }
    *l.out = std::atoi(values.front().c_str());
  }
  // Scaling waits until all four limits have been read. A "*MaxValue:" of "1200", for example, is
  // returned as 120000.
  for (const Limit& l : limits) *l.out *= 100;
  return true;
}

bool CDeviceModelMgr::GetCustomPageLimits(int32_t* widthMax, int32_t* widthMin, int32_t* lengthMax,
                                          int32_t* lengthMin) {
  // The qualified name selects the free function above; unqualified, the call would find this
  // member and recurse.
  return Qvpf::GetCustomPageLimits(this, widthMax, widthMin, lengthMax, lengthMin);
}

}  // namespace Qvpf
