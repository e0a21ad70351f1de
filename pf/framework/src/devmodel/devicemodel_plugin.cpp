// pf/framework/src/devmodel/devicemodel_plugin.cpp - the description's device model
// Attribute answers are built from description nodes; values go to the settings router.
// Everything the model makes for an answer is kept (answer cache, interned texts, kept
// answers) so that returned pointers stay valid while the model lives.

#include "qvpf/devicemodel_plugin.h"

#include "qvpf/codepage.h"
#include "qvpf/driversettings.h"
#include "qvpf/reshandler.h"
#include "qvpf/vnf_attribute.h"
#include "win/error.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <string_view>

namespace Qvpf {

namespace {

// Searched for anywhere in a node text, not just at its start. A text that holds it is a reference
// to a string resource and has to be loaded; other texts are taken literally.
constexpr char kStringResMark[] = "RESDLL.StringRes.";
constexpr char16_t kUnknown[] = u"unknown";
// Boolean answers point at these two bytes. They have static storage, so such an answer needs
// neither a cache entry nor a copy to stay valid.
constexpr BYTE kTrueByte = 1;
constexpr BYTE kFalseByte = 0;

// Exact, case-sensitive comparison. The null test has to come first, because comparing a
// string_view with a null pointer would read through it; a null text simply matches nothing.
bool Is(const char* text, std::string_view expected) { return text != nullptr && expected == text; }

// Last resort of the display name methods. The answer points at a static array and is not cached,
// so a later question tries the real lookup again. The size counts bytes with the terminator: 7
// letters plus 1, times 2, gives 16. The type may be null, the value and the size may not.
void AnswerUnknown(DWORD* type, const BYTE** value, DWORD* size) {
  if (type != nullptr) *type = kAnswerWideText;
  *value = reinterpret_cast<const BYTE*>(kUnknown);
  *size = sizeof(kUnknown);
}

}  // namespace

// Lookups go straight through m_description without testing it, so a null description is refused
// here, before any helper is built from it. The settings router and the resource handler are both
// set up from the same description, the latter from its folder.
CDeviceModel_PlugIn::CDeviceModel_PlugIn(CDeviceDescription_PlugIn* description,
                                         BYTE* privateDevmode, HANDLE printer) {
  if (description == nullptr) throw std::invalid_argument("CDeviceModel_PlugIn");
  m_description = description;
  m_settings = std::make_unique<CPrinterDriverSettings>(description, printer, privateDevmode);
  m_resources = std::make_unique<CResourceHandler>(description->GetFolder());
}

// Ends the life of the pointers handed out from these containers: interned names, kept wide and
// narrow texts, and option values. Callers must have finished with them before the model goes.
CDeviceModel_PlugIn::~CDeviceModel_PlugIn() {
  m_description = nullptr;
  m_interned.clear();
  m_kept.clear();
  m_keptNarrow.clear();
  m_values.clear();
  m_resources.reset();
  m_settings.reset();
}

// --- Lookups -----------------------------------------------------------------------------

HRESULT CDeviceModel_PlugIn::FindFeatureNode(const char* feature, VnfNodeHandle* node) {
  // A null name fails here instead of reaching the description. The null parent makes the search
  // start at the root, where the "*Feature:" entries are looked up by value.
  if (feature == nullptr) return E_FAIL;
  return m_description->FindKeywordValue(nullptr, node, "*Feature:", feature);
}

HRESULT CDeviceModel_PlugIn::FindOptionNode(const VnfNodeHandle* feature, const char* option,
                                            VnfNodeHandle* node) {
  // Searches below the given feature node, so equal option names under different features do not
  // get mixed up.
  if (option == nullptr) return E_FAIL;
  return m_description->FindKeywordValue(feature, node, "*Option:", option);
}

HRESULT CDeviceModel_PlugIn::FindFontNode(const char* font, VnfNodeHandle* node) {
  if (font == nullptr) return E_FAIL;
  return m_description->FindKeywordValue(nullptr, node, "*DeviceFont:", font);
}

// Reads into locals first, so a miss leaves the caller's outputs untouched and the caller can go
// on to make the answer. The type is optional; value and size are written without a test and must
// be valid.
bool CDeviceModel_PlugIn::FromCache(const std::string& key, DWORD* type, const BYTE** value,
                                    DWORD* size) {
  uint32_t t = 0;
  const BYTE* data = nullptr;
  uint32_t s = 0;
  if (!m_cache.Find(key, &t, &data, &s)) return false;
  if (type != nullptr) *type = t;
  *value = data;
  *size = s;
  return true;
}

// Stores a private copy and then answers from the cache, so the caller receives the cache's
// pointer and not one into a temporary. The callers in this file come here after a miss on the
// same key.
void CDeviceModel_PlugIn::ToCache(const std::string& key, DWORD answerType, const BYTE* data,
                                  DWORD dataSize, DWORD* type, const BYTE** value, DWORD* size) {
  auto copy = std::make_unique<BYTE[]>(dataSize);
  // An empty answer may come with a null data pointer, which memcpy must not be given even for
  // zero bytes.
  if (dataSize != 0) std::memcpy(copy.get(), data, dataSize);
  // The buffer changes hands here; copy is empty afterwards, which is why the answer is read back
  // by key below.
  m_cache.Add(key, answerType, std::move(copy), dataSize);
  FromCache(key, type, value, size);
}

// Key for the kept texts, built on the node's index instead of its name, so nodes with equal names
// stay apart. Index 12 without option and keyword gives "*%*12*%**%**%*"; a null node is written
// as "root".
std::string CDeviceModel_PlugIn::KeptKey(const VnfNodeHandle* node, const char* option,
                                         const char* keyword) {
  const std::string index = node == nullptr ? "root" : std::to_string(node->index);
  return MakeAnswerKey(index.c_str(), option, keyword);
}

// Common path for answers that have a fall-back: look in the cache, else run make and store what
// it delivers under the fixed answerType. False means that make failed; the outputs are then
// unwritten and nothing is cached, so the caller supplies its own answer and the next question
// runs make again.
bool CDeviceModel_PlugIn::Cached(const std::string& key, DWORD answerType, DWORD* type,
                                 const BYTE** value, DWORD* size,
                                 const std::function<HRESULT(const BYTE**, DWORD*)>& make) {
  if (FromCache(key, type, value, size)) return true;
  const BYTE* data = nullptr;
  DWORD dataSize = 0;
  // make fills locals, not the caller's outputs. Its data has to live just until ToCache has
  // copied it.
  if (FAILED(make(&data, &dataSize))) return false;
  ToCache(key, answerType, data, dataSize, type, value, size);
  return true;
}

// --- Names and values --------------------------------------------------------------------

HRESULT CDeviceModel_PlugIn::GetFeatureNodes(std::vector<VnfNodeHandle>* nodes) {
  return m_description->FindNodes(nullptr, "*Feature:", nodes);
}

// Null arguments give E_INVALIDARG and a failed list gives E_FAIL, whatever the description
// reported. The option variant below differs on both counts: E_FAIL for null arguments, and the
// description's own code for the rest.
HRESULT CDeviceModel_PlugIn::GetFeatureNameArray(const char* const** names, DWORD* count) {
  if (names == nullptr || count == nullptr) return E_INVALIDARG;
  if (FAILED(m_description->GetValueList(nullptr, names, count, "*Feature:", false))) return E_FAIL;
  return S_OK;
}

HRESULT CDeviceModel_PlugIn::GetOptionNameArrayOfNode(const VnfNodeHandle* node,
                                                      const char* const** names, DWORD* count) {
  if (names == nullptr || count == nullptr) return E_FAIL;
  return m_description->GetValueList(node, names, count, "*Option:", false);
}

// The feature is resolved first, so an unknown or null feature fails before names and count are
// looked at.
HRESULT CDeviceModel_PlugIn::GetOptionNameArray(const char* feature, const char* const** names,
                                                DWORD* count) {
  VnfNodeHandle node;
  if (FAILED(FindFeatureNode(feature, &node))) return E_FAIL;
  return GetOptionNameArrayOfNode(&node, names, count);
}

HRESULT CDeviceModel_PlugIn::GetBinaryValue(const char* feature, BYTE* buffer, DWORD* size) {
  if (feature == nullptr) return E_FAIL;
  return m_settings->GetFeatureValueBytes(feature, buffer, size);
}

// Shares the path of GetOptionInDevmode, with a null DEVMODE of size 0 standing for "none given by
// the caller".
HRESULT CDeviceModel_PlugIn::GetOption(const char* feature, const char** option) {
  return GetOptionInDevmode(nullptr, 0, feature, option);
}

// The router delivers a std::string, while the caller wants a plain pointer, so the text is parked
// in m_values under the feature name. There is one slot per feature: the next successful call for
// the same feature overwrites it, and an earlier pointer for that feature should be used no longer
// than that.
HRESULT CDeviceModel_PlugIn::GetOptionInDevmode(const DEVMODEW* devmode, DWORD size,
                                                const char* feature, const char** option) {
  if (feature == nullptr || option == nullptr) return E_FAIL;
  std::string value;
  // The router only reads the DEVMODE it is given.
  const HRESULT hr =
      m_settings->GetFeatureValue(const_cast<DEVMODEW*>(devmode), size, feature, value);
  // Leaves before the slot is touched, so a failed query does not disturb the value kept from an
  // earlier one.
  if (FAILED(hr)) return hr;
  std::string& kept = m_values[feature];
  kept = std::move(value);
  *option = kept.c_str();
  return hr;
}

HRESULT CDeviceModel_PlugIn::SetBinaryValue(const char* feature, const BYTE* data, DWORD size) {
  if (feature == nullptr) return E_FAIL;
  return m_settings->SetFeatureValueBytes(feature, data, size);
}

HRESULT CDeviceModel_PlugIn::SetOption(const PRINT_FEATURE_OPTION* pair, DWORD* result) {
  return SetOptionInDevmode(nullptr, 0, pair, result);
}

// The pair and both of its strings must be present. On success result, if given, becomes 0; on
// failure it keeps what the caller had in it, so the HRESULT has to be tested first.
HRESULT CDeviceModel_PlugIn::SetOptionInDevmode(DEVMODEW* devmode, DWORD size,
                                                const PRINT_FEATURE_OPTION* pair, DWORD* result) {
  if (pair == nullptr || pair->pszFeature == nullptr || pair->pszOption == nullptr) return E_FAIL;
  const HRESULT hr = m_settings->SetFeatureValue(devmode, size, pair->pszFeature, pair->pszOption);
  if (SUCCEEDED(hr) && result != nullptr) *result = 0;
  return hr;
}

// Hands on the first pair and reports how many were written through written. With resolveConflicts
// set, count must be exactly 1; without it a larger count is accepted, so pairs = 3 still writes
// pairs[0] and sets *written to 1. Both outputs are optional and stay untouched on failure.
HRESULT CDeviceModel_PlugIn::SetOptionsInDevmode(DEVMODEW* devmode, DWORD size,
                                                 BOOL resolveConflicts,
                                                 const PRINT_FEATURE_OPTION* pairs, DWORD count,
                                                 DWORD* written, DWORD* result) {
  if ((resolveConflicts && count != 1) || pairs == nullptr || count == 0) return E_FAIL;
  DWORD flag = 0;
  const HRESULT hr = SetOptionInDevmode(devmode, size, pairs, &flag);
  if (SUCCEEDED(hr)) {
    if (written != nullptr) *written = 1;
    if (result != nullptr) *result = 0;
  }
  return hr;
}

HRESULT CDeviceModel_PlugIn::SaveSettingsOfKind(HANDLE target, SettingsKind kind) {
  return m_settings->SaveSettingsOfKind(target, kind);
}

HRESULT CDeviceModel_PlugIn::LoadSettingsOfKind(HANDLE target, SettingsKind kind) {
  return m_settings->LoadSettingsOfKind(target, kind);
}

HRESULT CDeviceModel_PlugIn::AttachPrivateDevmode(BYTE* privateDevmode) {
  m_settings->AttachPrivateDevmode(privateDevmode);
  return S_OK;
}

// A null name is turned into an empty one, so the router gets a valid string in either case.
int32_t CDeviceModel_PlugIn::GetFeatureStoreState(StoreIndex index, const char* feature) {
  return m_settings->GetFeatureState(index, feature != nullptr ? feature : "");
}

// --- Attribute dispatch ------------------------------------------------------------------

HRESULT CDeviceModel_PlugIn::GetFeatureAttributeOfNode(const VnfNodeHandle* node,
                                                       const char* keyword, DWORD* type,
                                                       const BYTE** value, DWORD* size) {
  // All four pointers are required here, even the type that the helpers would accept as null.
  // "DisplayName" and "DefaultOption" are names of computed answers; what is not caught below is
  // looked up literally as a child keyword, so it must be spelled as in the description, such as
  // "*InputType:".
  if (keyword == nullptr || type == nullptr || value == nullptr || size == nullptr) return E_FAIL;
  if (Is(keyword, "DisplayName")) return GetFeatureDisplayName(node, type, value, size);
  if (Is(keyword, "DefaultOption")) return GetDefaultOption(node, type, value, size);
  // These two hold a reference "A.B.C" instead of a finished text and must be resolved before they
  // are of use to the caller.
  if (Is(keyword, "*Bitmap:") || Is(keyword, "*Bitmap2:"))
    return GetFeatureReference(node, keyword, type, value, size);
  return GetAnswerText(node, keyword, type, value, size);
}

HRESULT CDeviceModel_PlugIn::QueryFeatureByName(const char* feature, const char* keyword,
                                                DWORD* type, const BYTE** value, DWORD* size) {
  VnfNodeHandle node;
  if (FAILED(FindFeatureNode(feature, &node))) return E_FAIL;
  return GetFeatureAttributeOfNode(&node, keyword, type, value, size);
}

HRESULT CDeviceModel_PlugIn::GetKeywordValue(const char* keyword, DWORD* type, const BYTE** value,
                                             DWORD* size) {
  // Two names get special answers and are given without star and colon; MakeKeyword adds them for
  // the lookup. Other keywords go through unchanged, so they need their full "*...:" spelling to
  // be found.
  if (keyword == nullptr || type == nullptr || value == nullptr || size == nullptr) return E_FAIL;
  // The temporary from MakeKeyword lives until the call has returned, which is enough, since the
  // answer points at a static byte and not into the keyword.
  if (Is(keyword, "ColorDevice"))
    return GetBooleanAnswer(nullptr, MakeKeyword(keyword).c_str(), type, value, size);
  // Answered as raw text whose size leaves out the terminator, unlike the general text answers.
  if (Is(keyword, "Product"))
    return GetTextWithoutTerminator(nullptr, MakeKeyword(keyword).c_str(), type, value, size);
  return GetAnswerText(nullptr, keyword, type, value, size);
}

HRESULT CDeviceModel_PlugIn::GetOptionAttributeOfNode(const VnfNodeHandle* node, const char* option,
                                                      const char* keyword, DWORD* type,
                                                      const BYTE** value, DWORD* size) {
  // The order of the tests below matters: the watermark list first, then the display name, then
  // the paper and reference cases, and last the plain text of the option node.
  if (option == nullptr || keyword == nullptr || type == nullptr || value == nullptr ||
      size == nullptr)
    return E_FAIL;
  // The name of the feature decides the branch. It may be null, in which case Is matches no
  // special feature.
  const char* feature = m_description->GetNodeValue(node);
  // Must stand before the display name test: this feature handles all its keywords itself, so even
  // "DisplayName" is read there as an ordinary keyword without an "unknown" fall-back.
  if (Is(feature, "WaterMarkDefaultList"))
    return GetWatermarkListAttribute(node, option, keyword, type, value, size);
  if (Is(keyword, "DisplayName")) return GetOptionDisplayName(node, option, type, value, size);
  // Paper answers are fixed values, split between the custom size and the named ones. A keyword of
  // the other group drops through to the plain lookup: "HWMargins" asked of "CustomPageSize" is
  // searched as a child keyword. Bitmap keywords of "PageSize" also end there and come back
  // unresolved.
  if (Is(feature, "PageSize")) {
    if (Is(option, "CustomPageSize")) {
      if (Is(keyword, "ImageableArea"))
        return GetCustomImageableArea(node, option, type, value, size);
      if (Is(keyword, "PaperDimension"))
        return GetCustomPaperDimension(node, option, type, value, size);
    } else {
      if (Is(keyword, "HWMargins")) return GetHWMargins(node, option, type, value, size);
      if (Is(keyword, "MaxMediaHeight")) return GetMaxMediaHeight(node, option, type, value, size);
      if (Is(keyword, "MaxMediaWidth")) return GetMaxMediaWidth(node, option, type, value, size);
    }
  } else {
    // Outside "PageSize" these keywords are references, so the answer is the resolved "name=C"
    // text and not the node's own text.
    if (Is(keyword, "*Bitmap:") || Is(keyword, "*Bitmap2:") || Is(keyword, "*Icon:"))
      return GetOptionReference(node, option, keyword, type, value, size);
    if (Is(keyword, "*rcRegisterNameID:"))
      return GetOptionRegisterName(node, option, type, value, size);
  }
  // Reached when no special case applied. An option that is not in the description fails here with
  // the lookup's own code, whereas the display name cases above answer "unknown" with S_OK.
  VnfNodeHandle optionNode;
  if (const HRESULT hr = FindOptionNode(node, option, &optionNode); FAILED(hr)) return hr;
  return GetAnswerText(&optionNode, keyword, type, value, size);
}

HRESULT CDeviceModel_PlugIn::GetOptionAttribute(const char* feature, const char* option,
                                                const char* keyword, DWORD* type,
                                                const BYTE** value, DWORD* size) {
  VnfNodeHandle node;
  if (FAILED(FindFeatureNode(feature, &node))) return E_FAIL;
  return GetOptionAttributeOfNode(&node, option, keyword, type, value, size);
}

// --- Attribute lists -----------------------------------------------------------------------

HRESULT CDeviceModel_PlugIn::OpenKeywordAttribute(const char* keyword, CDDAttribute* attribute) {
  if (keyword == nullptr) return E_FAIL;
  return OpenChildAttribute(nullptr, keyword, attribute);
}

// The node may be null, which means the root, as in OpenKeywordAttribute.
HRESULT CDeviceModel_PlugIn::OpenNodeAttribute(const VnfNodeHandle* node, const char* keyword,
                                               CDDAttribute* attribute) {
  if (keyword == nullptr) return E_FAIL;
  return OpenChildAttribute(node, keyword, attribute);
}

// Passes the lookup's own error code on, where QueryFeatureByName turns it into E_FAIL. Feature
// and option lookups of the Open methods behave alike in this.
HRESULT CDeviceModel_PlugIn::OpenFeatureAttribute(const char* feature, const char* keyword,
                                                  CDDAttribute* attribute) {
  VnfNodeHandle node;
  if (const HRESULT hr = FindFeatureNode(feature, &node); FAILED(hr)) return hr;
  return OpenChildAttribute(&node, keyword, attribute);
}

HRESULT CDeviceModel_PlugIn::OpenOptionAttributeOfNode(const VnfNodeHandle* node,
                                                       const char* option, const char* keyword,
                                                       CDDAttribute* attribute) {
  VnfNodeHandle optionNode;
  if (const HRESULT hr = FindOptionNode(node, option, &optionNode); FAILED(hr)) return hr;
  return OpenChildAttribute(&optionNode, keyword, attribute);
}

HRESULT CDeviceModel_PlugIn::OpenOptionAttribute(const char* feature, const char* option,
                                                 const char* keyword, CDDAttribute* attribute) {
  VnfNodeHandle node;
  if (const HRESULT hr = FindFeatureNode(feature, &node); FAILED(hr)) return hr;
  return OpenOptionAttributeOfNode(&node, option, keyword, attribute);
}

HRESULT CDeviceModel_PlugIn::OpenChildAttribute(const VnfNodeHandle* node, const char* keyword,
                                                CDDAttribute* attribute) {
  // Shared end of the Open methods, and the place where attribute is tested for null. A null
  // keyword gives E_FAIL but an empty one E_INVALIDARG. The first matching child, index 0, is
  // taken, and attribute is initialised only once that child has been found.
  if (keyword == nullptr || attribute == nullptr) return E_FAIL;
  if (keyword[0] == '\0') return E_INVALIDARG;
  VnfNodeHandle child;
  if (const HRESULT hr = m_description->FindChild(node, &child, keyword, 0); FAILED(hr)) return hr;
  attribute->Init(m_description, child);
  return S_OK;
}

// --- Device fonts --------------------------------------------------------------------------

HRESULT CDeviceModel_PlugIn::GetDeviceFontNameArray(const char* const** names, DWORD* count) {
  if (names == nullptr || count == nullptr) return E_INVALIDARG;
  if (FAILED(m_description->GetValueList(nullptr, names, count, "*DeviceFont:", false)))
    return E_FAIL;
  return S_OK;
}

HRESULT CDeviceModel_PlugIn::GetDeviceFontAttribute(const char* font, const char* keyword,
                                                    DWORD* type, const BYTE** value, DWORD* size) {
  // Unlike the feature and option queries, a null type is accepted, because both paths below treat
  // it as optional. An unknown font fails for ordinary keywords but still gets the display name
  // "unknown" with S_OK.
  if (font == nullptr || keyword == nullptr || value == nullptr || size == nullptr) return E_FAIL;
  if (Is(keyword, "DisplayName")) return GetDeviceFontDisplayName(font, type, value, size);
  VnfNodeHandle node;
  if (const HRESULT hr = FindFontNode(font, &node); FAILED(hr)) return hr;
  return GetAnswerText(&node, keyword, type, value, size);
}

HRESULT CDeviceModel_PlugIn::OpenDeviceFontAttribute(const char* font, const char* keyword,
                                                     CDDAttribute* attribute) {
  VnfNodeHandle node;
  if (const HRESULT hr = FindFontNode(font, &node); FAILED(hr)) return hr;
  return OpenChildAttribute(&node, keyword, attribute);
}

HRESULT CDeviceModel_PlugIn::GetDeviceFontTextWide(const char* font, const char* keyword,
                                                   const BYTE** value, DWORD* size) {
  VnfNodeHandle node;
  if (const HRESULT hr = FindFontNode(font, &node); FAILED(hr)) return hr;
  return GetAnswerTextWide(&node, keyword, nullptr, value, size);
}

// Prefers the resource name and falls back to the plain one. The second attempt follows any
// failure of the first, be it a missing keyword or a resource string that could not be loaded. The
// type is written on success only.
HRESULT CDeviceModel_PlugIn::GetDeviceFontName(const char* font, DWORD* type, const BYTE** value,
                                               DWORD* size) {
  HRESULT hr = GetDeviceFontTextWide(font, "*rcNameID:", value, size);
  if (FAILED(hr)) hr = GetDeviceFontTextWide(font, "*Name:", value, size);
  if (FAILED(hr)) return E_FAIL;
  if (type != nullptr) *type = kAnswerWideText;
  return S_OK;
}

// Cannot fail once value and size are valid: a font without a usable name, or one that does not
// exist, is answered with "unknown".
HRESULT CDeviceModel_PlugIn::GetDeviceFontDisplayName(const char* font, DWORD* type,
                                                      const BYTE** value, DWORD* size) {
  const std::string key = MakeAnswerKey(font, nullptr, "DisplayName");
  // The lambda passes a null type because Cached sets the type itself from its second argument.
  if (Cached(key, kAnswerWideText, type, value, size,
             [&](const BYTE** v, DWORD* s) { return GetDeviceFontName(font, nullptr, v, s); }))
    return S_OK;
  AnswerUnknown(type, value, size);
  return S_OK;
}

// --- Texts -----------------------------------------------------------------------------------

HRESULT CDeviceModel_PlugIn::GetWatermarkListAttribute(const VnfNodeHandle* node,
                                                       const char* option, const char* keyword,
                                                       DWORD* type, const BYTE** value,
                                                       DWORD* size) {
  // The option is looked up before the cache is asked, so an unknown option is an error and never
  // an "unknown" text.
  VnfNodeHandle optionNode;
  if (const HRESULT hr = FindOptionNode(node, option, &optionNode); FAILED(hr)) return hr;
  // These four keywords are answered as wide text and cached; the others come back narrow. Callers
  // have to go by the returned type, not assume one encoding for the whole list.
  if (!Is(keyword, "*Name:") && !Is(keyword, "*Text:") && !Is(keyword, "*Bitmap:") &&
      !Is(keyword, "*FontFaceName:"))
    return GetAnswerText(&optionNode, keyword, type, value, size);
  const std::string key = MakeAnswerKey(m_description->GetNodeValue(node), option, keyword);
  if (FromCache(key, type, value, size)) return S_OK;
  const BYTE* data = nullptr;
  DWORD dataSize = 0;
  // A failure is passed on and nothing is cached for it, so the next question tries again.
  const HRESULT hr = GetAnswerTextWide(&optionNode, keyword, nullptr, &data, &dataSize);
  if (FAILED(hr)) return hr;
  ToCache(key, kAnswerWideText, data, dataSize, type, value, size);
  return S_OK;
}

// The type is dropped here and in the text helpers that follow. Callers know the encoding from the
// method: the ones ending in Wide give UTF-16 with the size in bytes, the others narrow text.
HRESULT CDeviceModel_PlugIn::GetGlobalText(const char* keyword, const BYTE** value, DWORD* size) {
  return GetAnswerText(nullptr, keyword, nullptr, value, size);
}

HRESULT CDeviceModel_PlugIn::GetNodeTextWide(const VnfNodeHandle* node, const char* keyword,
                                             const BYTE** value, DWORD* size) {
  return GetAnswerTextWide(node, keyword, nullptr, value, size);
}

HRESULT CDeviceModel_PlugIn::GetNodeText(const VnfNodeHandle* node, const char* keyword,
                                         const BYTE** value, DWORD* size) {
  return GetAnswerText(node, keyword, nullptr, value, size);
}

HRESULT CDeviceModel_PlugIn::GetOptionTextWide(const VnfNodeHandle* node, const char* option,
                                               const char* keyword, const BYTE** value,
                                               DWORD* size) {
  VnfNodeHandle optionNode;
  if (const HRESULT hr = FindOptionNode(node, option, &optionNode); FAILED(hr)) return hr;
  return GetAnswerTextWide(&optionNode, keyword, nullptr, value, size);
}

HRESULT CDeviceModel_PlugIn::GetOptionText(const VnfNodeHandle* node, const char* option,
                                           const char* keyword, const BYTE** value, DWORD* size) {
  VnfNodeHandle optionNode;
  if (const HRESULT hr = FindOptionNode(node, option, &optionNode); FAILED(hr)) return hr;
  return GetAnswerText(&optionNode, keyword, nullptr, value, size);
}

HRESULT CDeviceModel_PlugIn::GetFeatureOptionText(const char* feature, const char* option,
                                                  const char* keyword, const BYTE** value,
                                                  DWORD* size) {
  VnfNodeHandle node;
  if (const HRESULT hr = FindFeatureNode(feature, &node); FAILED(hr)) return hr;
  return GetOptionText(&node, option, keyword, value, size);
}

// A missing keyword is an error, not false. When the text is there, just the exact spellings
// "FALSE" and "False" give 0; other text, an empty one included, gives 1.
HRESULT CDeviceModel_PlugIn::GetBooleanAnswer(const VnfNodeHandle* node, const char* keyword,
                                              DWORD* type, const BYTE** value, DWORD* size) {
  // The text goes into locals, so the caller's value and size stay unwritten if the lookup fails.
  const BYTE* text = nullptr;
  DWORD textSize = 0;
  if (const HRESULT hr = GetAnswerText(node, keyword, nullptr, &text, &textSize); FAILED(hr))
    return hr;
  const char* t = reinterpret_cast<const char*>(text);
  const bool isFalse = Is(t, "FALSE") || Is(t, "False");
  if (type != nullptr) *type = kAnswerBool;
  *value = isFalse ? &kFalseByte : &kTrueByte;
  *size = 1;
  return S_OK;
}

// Shortens the reported size only; the bytes and their terminator remain in place. "ABC" comes
// back from GetAnswerText with size 4 and leaves with 3.
HRESULT CDeviceModel_PlugIn::GetTextWithoutTerminator(const VnfNodeHandle* node,
                                                      const char* keyword, DWORD* type,
                                                      const BYTE** value, DWORD* size) {
  if (const HRESULT hr = GetAnswerText(node, keyword, nullptr, value, size); FAILED(hr)) return hr;
  if (type != nullptr) *type = kAnswerRawText;
  // The size is unsigned, so the test keeps a zero from wrapping round to a huge number.
  if (*size > 0) --*size;
  return S_OK;
}

// First half of both answer methods. It tests value and size on their behalf, though it writes
// neither, so they can store the answer without further checks. The child is returned as well,
// because the wide variant builds its key from it.
HRESULT CDeviceModel_PlugIn::FindChildText(const VnfNodeHandle* node, const char* keyword,
                                           const BYTE** value, DWORD* size, VnfNodeHandle* child,
                                           const char** text) {
  if (keyword == nullptr || value == nullptr || size == nullptr) return E_FAIL;
  if (keyword[0] == '\0') return E_INVALIDARG;
  // Index 0 asks for the first child with this keyword; further ones of the same name are not
  // considered.
  if (const HRESULT hr = m_description->FindChild(node, child, keyword, 0); FAILED(hr)) return hr;
  uint32_t textSize = 0;
  return m_description->GetNodeText(child, text, &textSize);
}

// Narrow answer with two sources. A literal text is returned in place, pointing into the
// description without a copy. A resource reference is loaded, converted to UTF-8 and cached.
HRESULT CDeviceModel_PlugIn::GetAnswerText(const VnfNodeHandle* node, const char* keyword,
                                           DWORD* type, const BYTE** value, DWORD* size) {
  VnfNodeHandle child;
  const char* text = nullptr;
  if (const HRESULT hr = FindChildText(node, keyword, value, size, &child, &text); FAILED(hr))
    return hr;
  if (std::strstr(text, kStringResMark) == nullptr) {
    if (type != nullptr) *type = kAnswerText;
    *value = reinterpret_cast<const BYTE*>(text);
    *size = static_cast<DWORD>(std::strlen(text) + 1);
    return S_OK;
  }
  // The reference text itself is the key, without node or keyword, so nodes that name the same
  // resource share one loaded string.
  if (FromCache(text, type, value, size)) return S_OK;
  std::u16string loaded;
  if (!LoadResourceString(text, &loaded)) return E_FAIL;
  // A local that is gone on return, so the answer must go through ToCache and be taken from the
  // copy.
  const std::string narrow = WideToUtf8(loaded);
  ToCache(text, kAnswerText, reinterpret_cast<const BYTE*>(narrow.c_str()),
          static_cast<DWORD>(narrow.size() + 1), type, value, size);
  return S_OK;
}

// Wide counterpart of GetAnswerText. Here even a literal text needs storage, since its conversion
// to UTF-16 makes a new string; it is held in m_kept instead of the answer cache.
HRESULT CDeviceModel_PlugIn::GetAnswerTextWide(const VnfNodeHandle* node, const char* keyword,
                                               DWORD* type, const BYTE** value, DWORD* size) {
  VnfNodeHandle child;
  const char* text = nullptr;
  if (const HRESULT hr = FindChildText(node, keyword, value, size, &child, &text); FAILED(hr))
    return hr;
  std::u16string wide;
  if (std::strstr(text, kStringResMark) == nullptr)
    wide = Utf8ToWide(text);
  else if (!LoadResourceString(text, &wide))
    return E_FAIL;
  // One kept text per node and keyword: a repeated question reuses it.
  const std::u16string& kept =
      m_kept.try_emplace(KeptKey(&child, nullptr, nullptr), wide).first->second;
  if (type != nullptr) *type = kAnswerWideText;
  *value = reinterpret_cast<const BYTE*>(kept.c_str());
  *size = static_cast<DWORD>((kept.size() + 1) * sizeof(char16_t));
  return S_OK;
}

// Works in two steps: the reference is split into module and string id, then that string is read
// from that module. False covers a failure of either step.
bool CDeviceModel_PlugIn::LoadResourceString(const char* text, std::u16string* string) {
  std::u16string module;
  uint32_t id = 0;
  if (!ResolveResDllReference(text, &module, &id)) return false;
  return m_resources->GetStringFrom(module, static_cast<int>(id), string);
}

bool CDeviceModel_PlugIn::ResolveResDllReference(const std::string& text, std::u16string* module,
                                                 uint32_t* id) {
  // The namespace must be spelled out, because inside the class the unqualified name would find
  // this member and hide the free function.
  return Qvpf::ResolveResDllReference(m_description, text, module, id);
}

// --- Names with fall-backs, cached ----------------------------------------------------------

HRESULT CDeviceModel_PlugIn::GetFeatureName(const VnfNodeHandle* node, DWORD* type,
                                            const BYTE** value, DWORD* size) {
  // Serves feature and option nodes alike, as both carry the same two keywords. The resource name
  // comes first, and any failure to get it leads to the plain "*Name:".
  HRESULT hr = GetAnswerTextWide(node, "*rcNameID:", nullptr, value, size);
  if (FAILED(hr)) hr = GetAnswerTextWide(node, "*Name:", nullptr, value, size);
  if (FAILED(hr)) return E_FAIL;
  if (type != nullptr) *type = kAnswerWideText;
  return S_OK;
}

// Resolves the option and then treats its node like a feature node, so options follow the same
// order of names.
HRESULT CDeviceModel_PlugIn::GetOptionName(const VnfNodeHandle* node, const char* option,
                                           DWORD* type, const BYTE** value, DWORD* size) {
  VnfNodeHandle optionNode;
  if (FAILED(FindOptionNode(node, option, &optionNode))) return E_FAIL;
  return GetFeatureName(&optionNode, type, value, size);
}

// No second source here: without a loadable "*rcRegisterNameID:" this fails, and
// GetOptionRegisterName answers "unknown".
HRESULT CDeviceModel_PlugIn::GetOptionRegisterNameText(const VnfNodeHandle* node,
                                                       const char* option, DWORD* type,
                                                       const BYTE** value, DWORD* size) {
  VnfNodeHandle optionNode;
  if (FAILED(FindOptionNode(node, option, &optionNode))) return E_FAIL;
  if (FAILED(GetAnswerTextWide(&optionNode, "*rcRegisterNameID:", nullptr, value, size)))
    return E_FAIL;
  if (type != nullptr) *type = kAnswerWideText;
  return S_OK;
}

HRESULT CDeviceModel_PlugIn::GetFeatureDisplayName(const VnfNodeHandle* node, DWORD* type,
                                                   const BYTE** value, DWORD* size) {
  // Keyed by the feature's name, with the option part left empty: "PageSize" gives
  // "*%*PageSize*%**%*DisplayName*%*". The empty part keeps it distinct from the keys of its
  // options.
  const std::string key = MakeAnswerKey(m_description->GetNodeValue(node), nullptr, "DisplayName");
  if (Cached(key, kAnswerWideText, type, value, size,
             [&](const BYTE** v, DWORD* s) { return GetFeatureName(node, nullptr, v, s); }))
    return S_OK;
  // Still S_OK: a nameless feature is shown as "unknown" and is not an error to the caller.
  AnswerUnknown(type, value, size);
  return S_OK;
}

HRESULT CDeviceModel_PlugIn::GetOptionDisplayName(const VnfNodeHandle* node, const char* option,
                                                  DWORD* type, const BYTE** value, DWORD* size) {
  // Three sources in turn: the option's own name, the option text itself for features of integer
  // input, and "unknown".
  const std::string key = MakeAnswerKey(m_description->GetNodeValue(node), option, "DisplayName");
  if (Cached(key, kAnswerWideText, type, value, size,
             [&](const BYTE** v, DWORD* s) { return GetOptionName(node, option, nullptr, v, s); }))
    return S_OK;
  // Integer features can be asked about values that have no option node, such as "25"; the value
  // is then its own display name. A named option never gets here, since Cached has already
  // answered it. The type local is needed although unused, because GetFeatureAttributeOfNode
  // refuses a null type.
  DWORD inputType = 0;
  const BYTE* input = nullptr;
  DWORD inputSize = 0;
  if (option != nullptr &&
      SUCCEEDED(GetFeatureAttributeOfNode(node, "*InputType:", &inputType, &input, &inputSize)) &&
      Is(reinterpret_cast<const char*>(input), "Integer")) {
    // Interned so that the pointer outlives this call. For "25" the size is (2 + 1) * 2 = 6 bytes.
    const WCHAR* text = InternText(option);
    if (type != nullptr) *type = kAnswerWideText;
    *value = reinterpret_cast<const BYTE*>(text);
    *size = static_cast<DWORD>((std::char_traits<char16_t>::length(text) + 1) * sizeof(WCHAR));
    return S_OK;
  }
  AnswerUnknown(type, value, size);
  return S_OK;
}

HRESULT CDeviceModel_PlugIn::GetOptionRegisterName(const VnfNodeHandle* node, const char* option,
                                                   DWORD* type, const BYTE** value, DWORD* size) {
  // Same scheme as the display name but without the integer case, so a missing register name leads
  // directly to "unknown" with S_OK.
  const std::string key =
      MakeAnswerKey(m_description->GetNodeValue(node), option, "*rcRegisterNameID:");
  if (Cached(key, kAnswerWideText, type, value, size, [&](const BYTE** v, DWORD* s) {
        return GetOptionRegisterNameText(node, option, nullptr, v, s);
      }))
    return S_OK;
  AnswerUnknown(type, value, size);
  return S_OK;
}

HRESULT CDeviceModel_PlugIn::GetDefaultOption(const VnfNodeHandle* node, DWORD* type,
                                              const BYTE** value, DWORD* size) {
  // Without a usable "*DefaultOption:" entry the first "*Option:" child is taken as the default,
  // so the order of options in the description matters. A feature with neither fails.
  if (SUCCEEDED(GetAnswerText(node, MakeKeyword("DefaultOption").c_str(), type, value, size)))
    return S_OK;
  return GetAnswerText(node, "*Option:", type, value, size);
}

// --- Fixed paper answers ---------------------------------------------------------------------

HRESULT CDeviceModel_PlugIn::FixedAnswer(const VnfNodeHandle* node, const char* option,
                                         const char* keyword, DWORD answerType,
                                         std::initializer_list<int32_t> words, DWORD* type,
                                         const BYTE** value, DWORD* size) {
  // The values are constants, yet they go through the cache, because the vector below is local and
  // the caller needs a lasting pointer. The option enters the key only and is not looked up. With
  // the keyword in the key, answers with equal words keep separate entries.
  const std::string key = MakeAnswerKey(m_description->GetNodeValue(node), option, keyword);
  if (FromCache(key, type, value, size)) return S_OK;
  // Each word takes 4 bytes, so a rectangle of four words has size 16 and a single number size 4.
  std::vector<int32_t> data(words);
  ToCache(key, answerType, reinterpret_cast<const BYTE*>(data.data()),
          static_cast<DWORD>(data.size() * sizeof(int32_t)), type, value, size);
  return S_OK;
}

HRESULT CDeviceModel_PlugIn::GetCustomImageableArea(const VnfNodeHandle* node, const char* option,
                                                    DWORD* type, const BYTE** value, DWORD* size) {
  // The last two words equal the custom paper dimension below and the first two are zero, so the
  // area covers the full sheet. Change both methods together to keep that so.
  return FixedAnswer(node, option, "ImageableArea", kAnswerRect, {0, 0, 210000, 297000}, type,
                     value, size);
}

HRESULT CDeviceModel_PlugIn::GetCustomPaperDimension(const VnfNodeHandle* node, const char* option,
                                                     DWORD* type, const BYTE** value, DWORD* size) {
  return FixedAnswer(node, option, "PaperDimension", kAnswerSize, {210000, 297000}, type, value,
                     size);
}

HRESULT CDeviceModel_PlugIn::GetHWMargins(const VnfNodeHandle* node, const char* option,
                                          DWORD* type, const BYTE** value, DWORD* size) {
  // Carries the same four words as the custom imageable area, but for the named paper sizes and
  // under its own key.
  return FixedAnswer(node, option, "HWMargins", kAnswerRect, {0, 0, 210000, 297000}, type, value,
                     size);
}

HRESULT CDeviceModel_PlugIn::GetMaxMediaHeight(const VnfNodeHandle* node, const char* option,
                                               DWORD* type, const BYTE** value, DWORD* size) {
  return FixedAnswer(node, option, "MaxMediaHeight", kAnswerLong, {1116000}, type, value, size);
}

HRESULT CDeviceModel_PlugIn::GetMaxMediaWidth(const VnfNodeHandle* node, const char* option,
                                              DWORD* type, const BYTE** value, DWORD* size) {
  return FixedAnswer(node, option, "MaxMediaWidth", kAnswerLong, {840000}, type, value, size);
}

// --- Reference forms "A.B.C" -------------------------------------------------------------------

HRESULT CDeviceModel_PlugIn::ResolveReferenceText(const char* text, DWORD* type, const BYTE** value,
                                                  DWORD* size, const std::string& keptKey) {
  // Splits at the first two dots and turns "A.B.C" into the "*Name:" of option B in feature A, an
  // equals sign and C. If that name is "Draft" and C is "7", the answer is "Draft=7".
  const std::string t(text);
  const size_t first = t.find('.');
  // The second search starts behind the first dot and is skipped if there is none. In "A.B.C" the
  // dots are at 1 and 3, so the middle part has length 3 - 1 - 1 = 1.
  const size_t second = first == std::string::npos ? std::string::npos : t.find('.', first + 1);
  const std::string a = t.substr(0, first);
  const std::string b = first == std::string::npos
                            ? std::string()
                            : t.substr(first + 1, second == std::string::npos ? std::string::npos
                                                                              : second - first - 1);
  // Everything after the second dot belongs to this part, further dots included: "A.B.C.D" gives
  // "C.D". With fewer than two dots it is empty and the answer ends in the equals sign.
  const std::string c = second == std::string::npos ? std::string() : t.substr(second + 1);
  const BYTE* name = nullptr;
  DWORD nameSize = 0;
  // Without a second part the option name is empty, and the result depends on whether such an
  // option is found. Any failed lookup becomes E_FAIL.
  if (FAILED(GetFeatureOptionText(a.c_str(), b.c_str(), "*Name:", &name, &nameSize))) return E_FAIL;
  const std::string answer = std::string(reinterpret_cast<const char*>(name)) + "=" + c;
  // answer is a local, so the text is kept under the caller's key and the pointer is taken from
  // there. An entry that already exists is left as it was, which protects pointers given out
  // before.
  const std::string& kept = m_keptNarrow.try_emplace(keptKey, answer).first->second;
  if (type != nullptr) *type = kAnswerText;
  *value = reinterpret_cast<const BYTE*>(kept.c_str());
  *size = static_cast<DWORD>(kept.size() + 1);
  return S_OK;
}

HRESULT CDeviceModel_PlugIn::ResolveFeatureReference(const VnfNodeHandle* node, const char* keyword,
                                                     DWORD* type, const BYTE** value, DWORD* size) {
  const BYTE* text = nullptr;
  DWORD textSize = 0;
  // value and size are tested before the lookup, as ResolveReferenceText writes them unchecked.
  if (value == nullptr || size == nullptr || FAILED(GetNodeText(node, keyword, &text, &textSize)))
    return E_FAIL;
  return ResolveReferenceText(reinterpret_cast<const char*>(text), type, value, size,
                              KeptKey(node, nullptr, keyword));
}

HRESULT CDeviceModel_PlugIn::ResolveOptionReference(const VnfNodeHandle* node, const char* option,
                                                    const char* keyword, DWORD* type,
                                                    const BYTE** value, DWORD* size) {
  const BYTE* text = nullptr;
  DWORD textSize = 0;
  if (value == nullptr || size == nullptr ||
      FAILED(GetOptionText(node, option, keyword, &text, &textSize)))
    return E_FAIL;
  // The key is made of the feature node's index plus the option name, as the option node itself is
  // not at hand here.
  return ResolveReferenceText(reinterpret_cast<const char*>(text), type, value, size,
                              KeptKey(node, option, keyword));
}

HRESULT CDeviceModel_PlugIn::GetFeatureReference(const VnfNodeHandle* node, const char* keyword,
                                                 DWORD* type, const BYTE** value, DWORD* size) {
  // Asks the cache by feature name first, so the reference is split and looked up once per
  // successful answer. A reference that cannot be resolved is reported as a failure and not as
  // "unknown".
  const std::string key = MakeAnswerKey(m_description->GetNodeValue(node), nullptr, keyword);
  if (FromCache(key, type, value, size)) return S_OK;
  const BYTE* data = nullptr;
  DWORD dataSize = 0;
  if (const HRESULT hr = ResolveFeatureReference(node, keyword, nullptr, &data, &dataSize);
      FAILED(hr))
    return hr;
  // Stores a copy of the kept text, so later answers come from the cache without touching
  // m_keptNarrow.
  ToCache(key, kAnswerText, data, dataSize, type, value, size);
  return S_OK;
}

HRESULT CDeviceModel_PlugIn::GetOptionReference(const VnfNodeHandle* node, const char* option,
                                                const char* keyword, DWORD* type,
                                                const BYTE** value, DWORD* size) {
  // Same scheme as for features, with the option name filling the middle part of the key.
  const std::string key = MakeAnswerKey(m_description->GetNodeValue(node), option, keyword);
  if (FromCache(key, type, value, size)) return S_OK;
  const BYTE* data = nullptr;
  DWORD dataSize = 0;
  if (const HRESULT hr = ResolveOptionReference(node, option, keyword, nullptr, &data, &dataSize);
      FAILED(hr))
    return hr;
  ToCache(key, kAnswerText, data, dataSize, type, value, size);
  return S_OK;
}

// --- Small services -----------------------------------------------------------------------------

std::string CDeviceModel_PlugIn::MakeKeyword(const char* name) {
  // "ColorDevice" becomes "*ColorDevice:". A null name gives an empty keyword, which the child
  // lookups reject with E_INVALIDARG.
  if (name == nullptr) return {};
  return std::string("*") + name + ":";
}

// A separator follows each part even if it is missing, so the position of a part counts: A, null,
// B gives "*%*A*%**%*B*%*", while A, B, null gives "*%*A*%*B*%**%*". A null part and an empty one
// produce the same key.
std::string CDeviceModel_PlugIn::MakeAnswerKey(const char* first, const char* second,
                                               const char* third) {
  std::string key = "*%*";
  for (const char* part : {first, second, third}) {
    if (part != nullptr) key += part;
    key += "*%*";
  }
  return key;
}

// Equal texts share one stored string, found by a linear search; a null text counts as empty. The
// pointer goes into the stored string, so m_interned must be a container that leaves its elements
// in place when one is added at the end.
const WCHAR* CDeviceModel_PlugIn::InternText(const char* text) {
  const std::u16string wide = Utf8ToWide(text != nullptr ? text : "");
  auto it = std::find(m_interned.begin(), m_interned.end(), wide);
  if (it == m_interned.end()) it = m_interned.insert(m_interned.end(), wide);
  return it->c_str();
}

}  // namespace Qvpf
