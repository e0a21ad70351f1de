// pf/framework/src/feature/special_warning.cpp - "WarningDisplaying", kept in the
// user's "don't show this dialog again" key
// The key is the system's own, shared by every process of the user; the printer's two
// values are named by its unique id so several printers of the model do not collide.
#include "qvpf/feature_special.h"

#include "qvpf/curuserreg.h"
#include "qvpf/devicemodelmgr.h"
#include "qvpf/printerdata.h"
#include "qvpf/userreg.h"
#include "win/error.h"

#include <cstring>

namespace Qvpf {

namespace {

// Maps the options "Show" and "NotShow" to two registry values and keeps the base class in step.
// With the printer id P1, "NotShow" stores P1 = "no" and P1IsInitialized = "On"; "Show" leaves
// only the second. Reads take the registry's choice before the default. The devmode variants
// ignore the devmode and use the same two paths.
constexpr char16_t kWarningDontShowKey[] =
    u"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\DontShowMeThisDialogAgain";
constexpr char16_t kInitializedSuffix[] = u"IsInitialized";

}  // namespace

HRESULT CFeature_WarningDisplaying::ReadOption(const char** option) {
  if (option == nullptr) return E_INVALIDARG;
  std::u16string id;
  if (!GetPrinterUniqueId(m_manager->GetPrinterHandle(), &id)) return E_FAIL;
  CCurrentUserRegAccess key(kWarningDontShowKey);
  std::u16string text;
  // Without this marker, a missing id value could mean either "Show" or that no choice was ever
  // stored. Its presence is enough here; the text is not checked.
  if (key.ReadString(id + kInitializedSuffix, text)) {
    const char* chosen = key.ReadString(id, text) ? "NotShow" : "Show";
    *option = chosen;
    // Calls the base class directly, because this class's own WriteOption would write the registry
    // again.
    CFeature_PlugIn::WriteOption(chosen, nullptr);
    return S_OK;
  }
  DWORD type = 0, size = 0;
  const BYTE* value = nullptr;
  if (SUCCEEDED(GetFeatureAttribute("DefaultOption", &type, &value, &size))) {
    *option = reinterpret_cast<const char*>(value);
  }
  return S_OK;
}

HRESULT CFeature_WarningDisplaying::ReadOptionInDevmode(const DEVMODEW*, DWORD,
                                                        const char** option) {
  return ReadOption(option);
}

HRESULT CFeature_WarningDisplaying::WriteOption(const char* option, DWORD* result) {
  if (option == nullptr) return E_INVALIDARG;
  const HANDLE printer = m_manager->GetPrinterHandle();
  std::u16string id, printerKey;
  if (!GetPrinterUniqueId(printer, &id)) return E_FAIL;
  // The dialog key is only changed for a user who already has a key for this printer. Otherwise
  // the option goes to the base class alone.
  if (GetUserPrinterRegPath(printer, printerKey) && CCurrentUserRegAccess(printerKey).KeyExists()) {
    CCurrentUserRegAccess key(kWarningDontShowKey);
    if (std::strcmp(option, "Show") == 0) {
      key.DeleteValue(id);
    } else {
      // Any option other than exactly "Show" ends up here and hides the dialog.
      key.WriteString(id, u"no");
    }
    const std::u16string initialized = id + kInitializedSuffix;
    std::u16string text;
    // Written only when missing or different, so repeated writes leave the marker alone.
    if (!key.ReadString(initialized, text) || text != u"On") key.WriteString(initialized, u"On");
  }
  return CFeature_PlugIn::WriteOption(option, result);
}

HRESULT CFeature_WarningDisplaying::WriteOptionsInDevmode(DEVMODEW*, DWORD, BOOL,
                                                          const PRINT_FEATURE_OPTION* pairs,
                                                          DWORD count, DWORD*, DWORD* result) {
  if (pairs == nullptr || count == 0) return E_INVALIDARG;
  return WriteOption(pairs[0].pszOption, result);
}

}  // namespace Qvpf
