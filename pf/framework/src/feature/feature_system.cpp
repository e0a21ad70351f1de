// pf/framework/src/feature/feature_system.cpp - the core-only feature and the
// system features OSType, CPUType and PluginType
#include "qvpf/feature.h"

#include "feature_util.h"
#include "qvpf/devicemodel.h"
#include "qvpf/environment.h"
#include "win/error.h"
#include "win/module.h"
#include "win/system.h"

#include <array>

namespace Qvpf {

namespace {

// Answers features whose value comes from the running system or the loaded core: the option names
// are fixed tables, and the current option is worked out afresh on each read.
// CFeature_System::ReadOption funnels into ReadOptionInDevmode with no DEVMODE, and the OS, CPU
// and plug-in versions of that method ignore the DEVMODE anyway. The writes and attribute queries
// of CFeature_System simply fail. The OS table is indexed by GetWindowsVersionKind() minus one, so
// its order must stay in step with that function.
constexpr std::array<const char*, 5> kOSTypeOptions = {"Windows2000", "WindowsXP", "Windows2003",
                                                       "WindowsVista", "Windows10OrLater"};
constexpr std::array<const char*, 2> kCPUTypeOptions = {"Intelx86", "AMD64"};
constexpr std::array<const char*, 2> kPluginTypeOptions = {"PScript", "UniDrv"};

// Hands out a pointer into a constant table with static storage, so the caller frees nothing and
// the names stay valid after the call.
template <size_t N>
HRESULT AnswerTable(const std::array<const char*, N>& table, const char* const** names,
                    DWORD* count) {
  // Both outputs are tested before either is written, so a refused call changes nothing.
  if (names == nullptr || count == nullptr) return E_INVALIDARG;
  *names = table.data();
  *count = static_cast<DWORD>(N);
  return S_OK;
}

using GetNativeSystemInfoFn = void (*)(LPSYSTEM_INFO);

}  // namespace

int CFeature_GpdPpd::GetFeatureType() {
  const BYTE* value = nullptr;
  // Size 0 makes TextOf read up to the terminator. A failed query, or any other group type, ends
  // in the plain type 1.
  if (SUCCEEDED(GetFeatureAttributeText("OpenGroupType", &value)) &&
      TextOf(value, 0) == "InstallableOptions") {
    return 2;
  }
  return 1;
}

int CFeature_GpdPpd::GetInputType() { return 6; }

HRESULT CFeature_System::GetOptionAttribute(const char*, const char*, DWORD*, const BYTE**,
                                            DWORD*) {
  return E_FAIL;
}

HRESULT CFeature_System::QueryFeatureAttribute(const char*, DWORD*, const BYTE**, DWORD*) {
  return E_FAIL;
}

HRESULT CFeature_System::ReadOption(const char** option) {
  return ReadOptionInDevmode(nullptr, 0, option);
}

HRESULT CFeature_System::WriteOptionsInDevmode(DEVMODEW*, DWORD, BOOL, const PRINT_FEATURE_OPTION*,
                                               DWORD, DWORD*, DWORD*) {
  return E_FAIL;
}

HRESULT CFeature_System::WriteOption(const char*, DWORD*) { return E_FAIL; }

HRESULT CFeature_OSType::LoadOptionNames(const char* const** names, DWORD* count) {
  return AnswerTable(kOSTypeOptions, names, count);
}

HRESULT CFeature_OSType::ReadOptionInDevmode(const DEVMODEW*, DWORD, const char** option) {
  const int kind = GetWindowsVersionKind();
  // Kinds count from 1 and the table from 0: kind 1 gives "Windows2000" and kind 5
  // "Windows10OrLater", while 0 or 6 fails before it can index outside the table.
  if (kind < 1 || kind > static_cast<int>(kOSTypeOptions.size())) return E_FAIL;
  *option = kOSTypeOptions[kind - 1];
  return S_OK;
}

HRESULT CFeature_CPUType::LoadOptionNames(const char* const** names, DWORD* count) {
  return AnswerTable(kCPUTypeOptions, names, count);
}

HRESULT CFeature_CPUType::ReadOptionInDevmode(const DEVMODEW*, DWORD, const char** option) {
  // A 32-bit process on a 64-bit system is told the emulated processor by
  // GetSystemInfo; the machine's own comes from GetNativeSystemInfo where the
  // system has it.
  HMODULE kernel = LoadLibraryW(u"Kernel32.dll");
  if (kernel == nullptr) return E_FAIL;
  SYSTEM_INFO info{};
  if (auto native =
          reinterpret_cast<GetNativeSystemInfoFn>(GetProcAddress(kernel, "GetNativeSystemInfo"))) {
    native(&info);
  } else {
    GetSystemInfo(&info);
  }
  // The looked-up function belongs to this module, so the reference is given back only after the
  // call.
  FreeLibrary(kernel);
  switch (info.u.s.wProcessorArchitecture) {
    case PROCESSOR_ARCHITECTURE_INTEL: *option = kCPUTypeOptions[0]; return S_OK;
    case PROCESSOR_ARCHITECTURE_AMD64: *option = kCPUTypeOptions[1]; return S_OK;
    // Any other processor has no name in the table; *option is left as it was.
    default: return E_FAIL;
  }
}

HRESULT CFeature_PluginType::GetOptionArray(const char* const** names, DWORD* count, DWORD) {
  // The last parameter plays no part: the same two names are given whatever it holds.
  return AnswerTable(kPluginTypeOptions, names, count);
}

HRESULT CFeature_PluginType::ReadOptionInDevmode(const DEVMODEW*, DWORD, const char** option) {
  *option = m_container != nullptr && m_container->IsUnidrv() ? kPluginTypeOptions[1]
                                                              : kPluginTypeOptions[0];
  return S_OK;
}

}  // namespace Qvpf
