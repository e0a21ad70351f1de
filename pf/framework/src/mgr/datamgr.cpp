// pf/framework/src/mgr/datamgr.cpp - the settings facade
// Forwards go through the getters, never the members, so that a facade whose getters are
// overridden sends every question to the services it names.
#include "qvpf/datamgr.h"

#include "qvpf/cst.h"
#include "qvpf/cst_action.h"
#include "qvpf/cst_handler.h"
#include "qvpf/layouthandler_if.h"
#include "qvpf/reshandler.h"
#include "win/error.h"

#include <array>
#include <cstdio>
#include <cstring>

namespace Qvpf {
namespace datamgr_detail {

// Gives callers one entry point for print settings and passes their questions to four services:
// the device-model manager, the constraint handler, the layout handler and the resource handler.
// Most calls go straight through; three kinds do more. The PostScript memory feature leaves the
// usual route and goes to the core UI helper as a packed string list, picture keywords have their
// macros resolved by the constraint handler, and SelectOption lets a constraint action make the
// change. The services must be in place before any call that uses them, since what the getters
// return is used without a test.
constexpr char kPSMemoryFeature[] = "UsedPSMemory";
// The key under which the memory value is handed to the core UI helper, in place of the feature
// name that callers use.
constexpr char kPSMemoryOption[] = "%PSMemory";
// "%PSMemory" with its zero, the value with its zero, and the list's closing zero.
constexpr size_t kPSMemoryListSize = 64;
// sizeof counts the closing zero, so this is 9 + 1 = 10, the first byte after the key's
// terminator.
constexpr size_t kPSMemoryValueStart = sizeof(kPSMemoryOption);
// 64 - 10 - 2 = 52 characters; the 2 keeps room for the value's own zero and the zero that ends
// the list.
constexpr size_t kPSMemoryMaxValue = kPSMemoryListSize - kPSMemoryValueStart - 2;

// The empty test comes first so that a blank value counts as plain text.
bool IsMacroName(const std::string& text) { return !text.empty() && text[0] == '@'; }

// The first text \p macro yields; \p text stays when it yields none.
void ResolvePictureMacro(ICstHandler* handler, std::string& text) {
  // Only the first result is used, and the macro gets an empty argument. If evaluation fails or
  // yields nothing, the caller keeps the "@" name itself, so an unresolved macro stays visible in
  // the answer.
  std::vector<std::string> yielded;
  if (handler->EvaluateMacro(text.c_str(), "", yielded) && !yielded.empty()) text = yielded.front();
}

}  // namespace datamgr_detail

using namespace datamgr_detail;

// --- Wiring ------------------------------------------------------------------------------

void CDataMgr::SetCoreHelperPS(IPrintCoreHelperPS* helper) {
  // The helper goes to the manager only. SetPSMemory works through m_coreUI, which this call does
  // not set.
  GetDeviceModelMgr()->SetCoreHelperPS(helper);
}
void CDataMgr::SetCoreHelperUni(IPrintCoreHelperUni* helper) {
  GetDeviceModelMgr()->SetCoreHelperUni(helper);
}
void CDataMgr::SetDeviceDescription(CDeviceDescription_PlugIn* description) {
  GetDeviceModelMgr()->SetDeviceDescription(description);
}
void CDataMgr::SetPublicDevmode(DEVMODEW* devmode) {
  GetDeviceModelMgr()->SetPublicDevmode(devmode);
}
void CDataMgr::SetPrivateDevmode(BYTE* privateDevmode) {
  GetDeviceModelMgr()->SetPrivateDevmode(privateDevmode);
}

// --- Settings ----------------------------------------------------------------------------

HRESULT CDataMgr::GetBinaryValue(const std::string& feature, BYTE* buffer, DWORD* size) {
  return GetDeviceModelMgr()->GetBinaryValue(feature, buffer, size);
}
HRESULT CDataMgr::GetOptionWide(const std::string& feature, std::u16string& value) {
  return GetDeviceModelMgr()->GetOptionWide(feature, value);
}
HRESULT CDataMgr::GetOptionInt(const std::string& feature, int32_t& value) {
  return GetDeviceModelMgr()->GetOptionInt(feature, value);
}

HRESULT CDataMgr::GetOptionString(const std::string& feature, std::string& option) {
  // Reduces the manager's status to S_OK or E_FAIL, so callers cannot tell one failure from
  // another. The text is cleared on failure, leaving no stale or partial option behind;
  // GetKeywordString, by contrast, keeps the caller's old text and the original status.
  if (SUCCEEDED(GetDeviceModelMgr()->GetOptionString(feature, option))) return S_OK;
  option.clear();
  return E_FAIL;
}

HRESULT CDataMgr::GetDevmodeOption(const DEVMODEW* devmode, DWORD size, const char* feature,
                                   const char** option) {
  return GetDeviceModelMgr()->GetOptionInDevmode(devmode, size, feature, option);
}

// Sends a list of pairs either to the manager or, when the first pair is the memory feature, to
// SetPSMemory. On that second route devmode, size and resolveConflicts play no part and
// pairsWritten is not written, so a caller should initialise it. A memory pair in any later
// position goes to the manager with the others.
HRESULT CDataMgr::SetDevmodeOptions(DEVMODEW* devmode, DWORD size, BOOL resolveConflicts,
                                    const PRINT_FEATURE_OPTION* pairs, DWORD count,
                                    DWORD* pairsWritten, DWORD* result) {
  // Only the first pair decides: the memory pair goes alone, the rest is dropped.
  if (pairs != nullptr && count > 0 && pairs[0].pszFeature != nullptr &&
      std::strcmp(pairs[0].pszFeature, kPSMemoryFeature) == 0) {
    // A null option becomes empty text, because a std::string cannot be built from a null pointer.
    return SetPSMemory(pairs[0].pszOption != nullptr ? pairs[0].pszOption : "", result);
  }
  return GetDeviceModelMgr()->SetOptionsInDevmode(devmode, size, resolveConflicts, pairs, count,
                                                  pairsWritten, result);
}

HRESULT CDataMgr::SetBinaryValue(const std::string& feature, const BYTE* data, DWORD size) {
  return GetDeviceModelMgr()->SetBinaryValue(feature, data, size);
}
HRESULT CDataMgr::SetOptionWide(const std::string& feature, const std::u16string& option) {
  return GetDeviceModelMgr()->SetOptionWide(feature, option);
}
HRESULT CDataMgr::SetOptionInt(const std::string& feature, int32_t value) {
  return GetDeviceModelMgr()->SetOptionInt(feature, value);
}

HRESULT CDataMgr::SetOptionString(const std::string& feature, const std::string& option) {
  // Each setter that takes an option as text makes this check, so the memory feature reaches the
  // core UI helper whichever one is called. A new text setter needs it too.
  if (feature == kPSMemoryFeature) {
    // This overload has no result parameter, so the helper's result word lands in a local and only
    // the HRESULT is returned.
    DWORD dropped = 0;
    return SetPSMemory(option, &dropped);
  }
  return GetDeviceModelMgr()->SetOptionString(feature, option);
}

HRESULT CDataMgr::SetOptionPair(const PRINT_FEATURE_OPTION& pair, DWORD* result) {
  // The null test must precede strcmp, which needs a real string; a null feature goes on to the
  // manager.
  if (pair.pszFeature != nullptr && std::strcmp(pair.pszFeature, kPSMemoryFeature) == 0)
    return SetPSMemory(pair.pszOption != nullptr ? pair.pszOption : "", result);
  return GetDeviceModelMgr()->SetOptionPair(pair, result);
}

HRESULT CDataMgr::SetOption(const char* feature, const char* option, DWORD* result) {
  // The same detour as in SetOptionPair, for callers that hold the two names separately.
  if (feature != nullptr && std::strcmp(feature, kPSMemoryFeature) == 0)
    return SetPSMemory(option != nullptr ? option : "", result);
  return GetDeviceModelMgr()->SetOption(feature, option, result);
}

// Packs the key and the value into a list of zero-terminated strings and hands it to the core UI
// helper. The length is checked first, so an overlong value gives E_INVALIDARG even when no helper
// is set; a missing helper gives E_FAIL. An empty value is accepted and sent as an empty string.
HRESULT CDataMgr::SetPSMemory(const std::string& value, DWORD* result) {
  // Longer values would push the closing zeros out of the list.
  if (value.size() > kPSMemoryMaxValue) return E_INVALIDARG;
  if (m_coreUI == nullptr) return E_FAIL;
  // The zero fill supplies the value's terminator and the list's closing zero, neither of which is
  // copied below.
  std::array<char, kPSMemoryListSize> list{};
  std::memcpy(list.data(), kPSMemoryOption, sizeof(kPSMemoryOption));
  std::memcpy(list.data() + kPSMemoryValueStart, value.data(), value.size());
  // The 12 is the 10 bytes of the key with its zero plus the two closing zeros. For "4096" the
  // size is 16: key in bytes 0 to 9, value in 10 to 13, zeros in 14 and 15. The longest value, 52,
  // gives 64 and fills the array exactly. Changing the key means changing this number.
  const auto size = static_cast<DWORD>(value.size() + 12);
  // The flag asks the driver to leave conflicts with other settings in place instead of resolving
  // them.
  return m_coreUI->SetOptions(m_coreUIObject, SETOPTIONS_FLAG_KEEP_CONFLICT, list.data(), size,
                              result);
}

// --- Choices -----------------------------------------------------------------------------

bool CDataMgr::SelectOption(const std::string& feature, int32_t option, ICstHandler* handler,
                            HWND owner) {
  // A failed lookup does not stop the choice; the message creator is then built with whatever the
  // list holds.
  std::u16string libraries;
  GetResourceDllNames(u"String", libraries);
  // Lives on this stack frame and is lent by pointer, so it is valid only until the call below
  // returns.
  CCstMessageCreator creator(this, libraries, owner);
  return SelectOption(feature, option, handler, &creator);
}

bool CDataMgr::SelectOption(const std::string& feature, int32_t option, ICstHandler* handler,
                            CCstMessageCreator* creator) {
  // Twelve characters hold the longest 32-bit value, "-2147483648", which is 11 characters, and
  // its zero.
  char text[12];
  std::snprintf(text, sizeof(text), "%d", static_cast<int>(option));
  return ApplyConstraintAction(feature.c_str(), text, handler, creator);
}

// Takes the option as text and so skips the number formatting; otherwise it follows the same path
// as the integer form with a window.
bool CDataMgr::SelectOption(const std::string& feature, const std::string& option,
                            ICstHandler* handler, HWND owner) {
  std::u16string libraries;
  GetResourceDllNames(u"String", libraries);
  CCstMessageCreator creator(this, libraries, owner);
  return ApplyConstraintAction(feature.c_str(), option.c_str(), handler, &creator);
}

// Asks the handler which action suits this choice and lets that action carry it out on the
// manager. The handler is used at once, so it must not be null, although the manager comes from
// the facade's own getter.
bool CDataMgr::ApplyConstraintAction(const char* feature, const char* option, ICstHandler* handler,
                                     CCstMessageCreator* creator) {
  // Filled while the action is chosen and then passed to Apply, so both steps must share this one
  // object. Being declared before the action, it also outlives it.
  CWhyCstInfo why;
  // The returned action belongs to this method and is freed on every way out.
  std::unique_ptr<CConstraintAction> action(handler->GetConstraintAction(feature, option, why));
  // No action means nothing was applied, and the caller sees the same false that Apply may return.
  if (action == nullptr) return false;
  return action->Apply(feature, option, GetDeviceModelMgr(), why, handler, creator);
}

// Chooses the action as ApplyConstraintAction does, but ends in ApplySilently, which receives
// neither a message creator nor the reasons. It suits callers that have no window to show a
// message in.
bool CDataMgr::ApplyConstraintActionSilently(const char* feature, const char* option,
                                             ICstHandler* handler) {
  CWhyCstInfo why;
  std::unique_ptr<CConstraintAction> action(handler->GetConstraintAction(feature, option, why));
  if (action == nullptr) return false;
  return action->ApplySilently(feature, option, GetDeviceModelMgr(), handler);
}

// --- Features, options and keywords ------------------------------------------------------

HRESULT CDataMgr::GetFeatureNames(std::list<std::string>& names) {
  return GetDeviceModelMgr()->GetFeatureNames(names);
}
HRESULT CDataMgr::GetFeatureNames(std::vector<std::string>& names) {
  return GetDeviceModelMgr()->GetFeatureNames(names);
}
HRESULT CDataMgr::GetFeatureArray(const char* const** names, DWORD* count) {
  return GetDeviceModelMgr()->GetFeatureArray(names, count);
}
HRESULT CDataMgr::GetOptionNames(const std::string& feature, std::list<std::string>& names,
                                 DWORD flags) {
  return GetDeviceModelMgr()->GetOptionNames(feature, names, flags);
}
HRESULT CDataMgr::GetOptionNames(const std::string& feature, std::vector<std::string>& names,
                                 DWORD flags) {
  return GetDeviceModelMgr()->GetOptionNames(feature, names, flags);
}

HRESULT CDataMgr::GetKeywordString(const std::string& keyword, std::string& value) {
  // Read into a local first, so the caller's value keeps its old text when the keyword cannot be
  // read.
  std::string text;
  const HRESULT hr = GetDeviceModelMgr()->GetKeywordString(keyword, text);
  if (SUCCEEDED(hr)) value = std::move(text);
  return hr;
}

HRESULT CDataMgr::GetKeywordValue(const char* keyword, DWORD* type, const BYTE** value,
                                  DWORD* size) {
  return GetDeviceModelMgr()->GetKeywordValue(keyword, type, value, size);
}
HRESULT CDataMgr::GetDescriptionKeywordValue(const char* keyword, CDDAttribute* attribute) {
  return GetDeviceModelMgr()->OpenKeywordAttribute(keyword, attribute);
}

// Picture keywords take the route that resolves macros; the others go straight to the manager. The
// comparison is exact and includes the closing colon, so "*Bitmap" without it is treated as an
// ordinary keyword.
HRESULT CDataMgr::GetFeatureKeywordValue(const std::string& feature, const std::string& keyword,
                                         std::vector<std::string>& values) {
  if (keyword == "*Bitmap:" || keyword == "*Bitmap2:")
    return GetFeatureBitmap(feature, keyword, values);
  return GetDeviceModelMgr()->GetFeatureKeywordValue(feature, keyword, values);
}

// The raw form of the question: even for a picture keyword the value comes back as the manager
// holds it, with no macro resolved.
HRESULT CDataMgr::GetFeatureAttribute(const char* feature, const char* keyword, DWORD* type,
                                      const BYTE** value, DWORD* size) {
  return GetDeviceModelMgr()->GetFeatureAttribute(feature, keyword, type, value, size);
}

HRESULT CDataMgr::GetOptionKeywordValue(const std::string& feature, const std::string& option,
                                        const std::string& keyword,
                                        std::vector<std::string>& values) {
  // Options have one picture keyword more than features, "*Icon:".
  if (keyword == "*Bitmap:" || keyword == "*Bitmap2:" || keyword == "*Icon:")
    return GetOptionBitmap(feature, option, keyword, values);
  return GetDeviceModelMgr()->GetOptionKeywordValue(feature, option, keyword, values);
}

HRESULT CDataMgr::GetOptionAttribute(const char* feature, const char* option, const char* keyword,
                                     DWORD* type, const BYTE** value, DWORD* size) {
  return GetDeviceModelMgr()->GetOptionAttribute(feature, option, keyword, type, value, size);
}

// Resolves only the second entry, and only when it is a macro. With {"a", "@b"} and a macro that
// yields "c" and "d", the caller receives "a" and "c". Lists of fewer than two entries are passed
// on as they are.
HRESULT CDataMgr::GetFeatureBitmap(const std::string& feature, const std::string& keyword,
                                   std::vector<std::string>& values) {
  // A separate list keeps index 1 tied to this feature's own entries, since values may already
  // hold others, and leaves values untouched on failure.
  std::vector<std::string> picture;
  const HRESULT hr = GetDeviceModelMgr()->GetFeatureKeywordValue(feature, keyword, picture);
  if (FAILED(hr)) return hr;
  if (picture.size() >= 2 && IsMacroName(picture[1]))
    ResolvePictureMacro(GetCstHandler(), picture[1]);
  // Appends and does not replace, so a caller that reuses its vector must clear it first.
  values.insert(values.end(), picture.begin(), picture.end());
  return S_OK;
}

// Turns a single "name=value" entry into two strings, appended as name and then value. Failures
// return before anything is appended, so values grows by two entries or not at all.
HRESULT CDataMgr::GetOptionBitmap(const std::string& feature, const std::string& option,
                                  const std::string& keyword, std::vector<std::string>& values) {
  std::vector<std::string> picture;
  const HRESULT hr = GetDeviceModelMgr()->GetOptionKeywordValue(feature, option, keyword, picture);
  if (FAILED(hr)) return hr;
  // Both an empty answer and one with several entries are refused, because the split below works
  // on one string.
  if (picture.size() != 1) return E_FAIL;
  const std::string& text = picture.front();
  // Splits at the first equals sign: "a=b=c" gives "a" and "b=c". Without a sign the whole text
  // serves as both, so "x" gives "x" and "x".
  const size_t equals = text.find('=');
  std::string name = equals == std::string::npos ? text : text.substr(0, equals);
  std::string value = equals == std::string::npos ? text : text.substr(equals + 1);
  // Only the value is resolved. For a lone "@m" the name therefore stays "@m" while the value
  // becomes the macro's first result.
  if (IsMacroName(value)) ResolvePictureMacro(GetCstHandler(), value);
  values.push_back(std::move(name));
  values.push_back(std::move(value));
  return S_OK;
}

int32_t CDataMgr::GetFeatureType(const std::string& feature) {
  return GetDeviceModelMgr()->GetFeatureType(feature);
}
int32_t CDataMgr::GetFeatureType(const char* feature) {
  return GetDeviceModelMgr()->GetFeatureType(feature);
}
int32_t CDataMgr::GetInputType(const std::string& feature) {
  return GetDeviceModelMgr()->GetInputType(feature);
}
int32_t CDataMgr::GetInputType(const char* feature) {
  return GetDeviceModelMgr()->GetInputType(feature);
}
int32_t CDataMgr::HasOption(const std::string& feature, const std::string& option) {
  return GetDeviceModelMgr()->HasOption(feature, option);
}
int32_t CDataMgr::HasOption(const char* feature, const char* option) {
  return GetDeviceModelMgr()->HasOption(feature, option);
}
bool CDataMgr::GetFeatureDisplayName(const std::string& feature, std::u16string& name) {
  return GetDeviceModelMgr()->GetFeatureDisplayName(feature, name);
}
HRESULT CDataMgr::GetFeatureDisplayName(const char* feature, const WCHAR** name) {
  return GetDeviceModelMgr()->GetFeatureDisplayName(feature, name);
}
bool CDataMgr::GetOptionDisplayName(const std::string& feature, const std::string& option,
                                    std::u16string& name) {
  return GetDeviceModelMgr()->GetOptionDisplayName(feature, option, name);
}
HRESULT CDataMgr::GetOptionDisplayName(const char* feature, const char* option,
                                       const WCHAR** name) {
  return GetDeviceModelMgr()->GetOptionDisplayName(feature, option, name);
}

// --- Snapshots, stores and the printer ---------------------------------------------------

std::unique_ptr<OptionSnapshot> CDataMgr::GetOptionSnapshot() {
  // Ownership of the snapshot passes to the caller through the unique_ptr.
  return GetDeviceModelMgr()->GetOptionSnapshot();
}
void CDataMgr::ApplyOptionSnapshot(const OptionSnapshot& snapshot) {
  GetDeviceModelMgr()->ApplyOptionSnapshot(snapshot);
}
HRESULT CDataMgr::SaveSettingsOfKind(HANDLE target, int32_t kind) {
  return GetDeviceModelMgr()->SaveSettingsOfKind(target, kind);
}
// Returns nothing, unlike SaveSettingsOfKind, so a caller cannot learn from this call whether the
// load succeeded.
void CDataMgr::LoadSettingsOfKind(HANDLE target, int32_t kind, bool markChanged, bool forceReset) {
  GetDeviceModelMgr()->LoadSettingsOfKind(target, kind, markChanged, forceReset);
}
void CDataMgr::SetPrinterHandle(HANDLE printer) { GetDeviceModelMgr()->SetPrinterHandle(printer); }
HANDLE CDataMgr::GetPrinterHandle() { return GetDeviceModelMgr()->GetPrinterHandle(); }
// The answer is the manager's "settings changed" state; nothing is read from a store here.
bool CDataMgr::HasSavedChanges() { return GetDeviceModelMgr()->IsSettingsChanged(); }

// --- Fonts -------------------------------------------------------------------------------

HRESULT CDataMgr::GetFontSubstitution(const WCHAR* trueTypeFont, const WCHAR** deviceFont) {
  return GetDeviceModelMgr()->GetFontSubstitution(trueTypeFont, deviceFont);
}
HRESULT CDataMgr::SetFontSubstitution(const WCHAR* trueTypeFont, const WCHAR* deviceFont) {
  return GetDeviceModelMgr()->SetFontSubstitution(trueTypeFont, deviceFont);
}
DEVMODEW* CDataMgr::GetPublicDevmode() { return GetDeviceModelMgr()->GetPublicDevmode(); }
HRESULT CDataMgr::GetDeviceFontNames(std::vector<std::string>& names) {
  return GetDeviceModelMgr()->GetDeviceFontNames(names);
}
HRESULT CDataMgr::GetDeviceFontSubstitute(const std::string& font,
                                          std::vector<std::u16string>& names) {
  return GetDeviceModelMgr()->GetSubstituteFontIds(font, names);
}
HRESULT CDataMgr::GetDeviceFontAttribute(const std::string& font, const std::string& keyword,
                                         std::vector<std::string>& values) {
  return GetDeviceModelMgr()->GetDeviceFontKeywordValue(font, keyword, values);
}
HRESULT CDataMgr::GetDeviceFontAttribute(const char* font, const char* keyword, DWORD* type,
                                         const BYTE** value, DWORD* size) {
  return GetDeviceModelMgr()->GetDeviceFontAttribute(font, keyword, type, value, size);
}

// --- The sheet layout --------------------------------------------------------------------

bool CDataMgr::GetLayoutResourceDlls(std::list<std::string>& libraries) {
  // This and the other layout questions go to the layout handler alone, so they need no
  // device-model manager.
  return GetLayoutHandler()->GetResourceDllList(libraries);
}
// SelectOption calls this with the kind "String" to find the libraries for its messages, so a
// change here also affects those.
bool CDataMgr::GetResourceDllNames(const std::u16string& kind, std::u16string& libraries) {
  return GetLayoutHandler()->GetDefaultResourceDll(kind, libraries);
}
bool CDataMgr::EnumTopLevels(const std::string& sheetKind, std::list<std::string>& names) {
  return GetLayoutHandler()->EnumTopLevels(sheetKind, names);
}
bool CDataMgr::EnumTabs(const std::string& sheetKind, std::list<std::string>& names) {
  return GetLayoutHandler()->EnumTabs(sheetKind, names);
}
bool CDataMgr::EnumLayoutSorted(const std::string& name, std::list<std::string>& names, int sort) {
  // Any nonzero sort value, negative ones included, asks for sorted names.
  return GetLayoutHandler()->EnumHierarchy(name, names, sort != 0);
}
bool CDataMgr::EnumLayout(const std::string& name, std::list<std::string>& names,
                          bool documentOrder) {
  return GetLayoutHandler()->EnumLayout(name, names, documentOrder);
}
bool CDataMgr::GetResource(const std::string& name, const std::string& attribute,
                           std::u16string& libraries, uint32_t& id) {
  return GetLayoutHandler()->GetResource(name, attribute, libraries, id);
}
bool CDataMgr::GetFeature(const std::string& name, std::string& feature) {
  return GetLayoutHandler()->GetFeature(name, feature);
}
bool CDataMgr::GetLayoutFeatures(const std::string& name, std::vector<std::string>& features) {
  return GetLayoutHandler()->GetFeatures(name, features);
}
int32_t CDataMgr::GetLayoutTypeID(const std::string& name) {
  return GetLayoutHandler()->GetLayoutTypeID(name);
}
std::string CDataMgr::GetLayoutAttrID(std::string& text, const std::string& keyword,
                                      const std::string& name) {
  return GetLayoutHandler()->GetLayoutAttrID(text, keyword, name);
}
int32_t CDataMgr::GetLayoutLevel(const std::string& name) {
  return GetLayoutHandler()->GetLayoutLevel(name);
}

// --- Constraint questions ----------------------------------------------------------------

bool CDataMgr::GetConstrainedFeatures(UINT_PTR a, DWORD b, CCstFeaturesInfo& info) {
  return GetCstHandler()->GetConstrainedFeatures(a, b, info);
}
bool CDataMgr::GetConstrainedOptions(UINT_PTR a, DWORD b, const char* feature,
                                     CCstOptionsInfo& info) {
  return GetCstHandler()->GetConstrainedOptions(a, b, feature, info);
}
bool CDataMgr::CheckOptionRefreshing(UINT_PTR a, DWORD b, const char* feature, const char* option,
                                     CWhyCstInfo& why) {
  return GetCstHandler()->CheckOptionRefreshing(a, b, feature, option, why);
}
bool CDataMgr::CheckOptionCollecting(UINT_PTR a, DWORD b, const char* feature, const char* option,
                                     CWhyCstInfo& why) {
  return GetCstHandler()->CheckOptionCollecting(a, b, feature, option, why);
}
bool CDataMgr::RunConstraintPass(UINT_PTR a, DWORD b, const char* feature, const char* option,
                                 CFinalSolutionsInfo& solutions) {
  // Resolution runs in a free function that is lent the handler, not in a handler method as with
  // the checks above.
  return RunConstraintResolution(GetCstHandler(), a, b, feature, option, solutions);
}
void CDataMgr::UpdateConstraintState() { GetCstHandler()->UpdateConstrainedFeatures(); }
int32_t CDataMgr::GetConstraintState(const char* feature) {
  return GetCstHandler()->GetFeatureState(feature);
}
bool CDataMgr::EvaluateMacro(const char* macro, const char* argument,
                             std::vector<std::string>& results) {
  // Passes the caller's argument through and returns the whole result list, whereas the picture
  // lookups use an empty argument and keep one result.
  return GetCstHandler()->EvaluateMacro(macro, argument, results);
}

// --- Resources ---------------------------------------------------------------------------

HMODULE CDataMgr::FindResourceModule(const std::u16string& libraries, int id, LPCWSTR type) {
  // The parameters change order on the way: the id goes before the type, and the last argument is
  // fixed at 0.
  return GetResourceHandler()->GetModule(libraries, id, type, 0);
}
void CDataMgr::SetResourceFolder(const std::u16string& folder) {
  GetResourceHandler()->SetFolder(folder);
}
bool CDataMgr::LoadString(UINT id, std::u16string& text) {
  // Uses the device description the manager holds at the time of the call, so SetDeviceDescription
  // affects which context is searched.
  return GetResourceHandler()->GetString(GetDeviceModelMgr()->GetDeviceDescription(), id, &text);
}
bool CDataMgr::LoadString(CDeviceDescription_PlugIn* context, UINT id, std::u16string& text) {
  // Takes the context from the caller, so the manager is not asked at all.
  return GetResourceHandler()->GetString(context, id, &text);
}
bool CDataMgr::LoadString(const std::u16string& libraries, int id, std::u16string& text) {
  // Looks in the named libraries and uses no device description. The id is signed here and
  // unsigned in the other two forms, so the argument types decide which overload is chosen.
  return GetResourceHandler()->GetStringFrom(libraries, id, &text);
}

}  // namespace Qvpf
