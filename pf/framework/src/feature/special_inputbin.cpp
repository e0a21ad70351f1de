// pf/framework/src/feature/special_inputbin.cpp - "InputBin" kept in step with the
// PostScript core's "InputSlot", and "DefaultSource" with the form source
// Each bin option names its core slot ("*PPDKeywordMap:"); several bins may feed one
// slot. A read that finds the bin and the slot apart picks the first usable bin of the
// slot, so a change made in the core's own UI is kept.
#include "qvpf/feature_special.h"

#include "qvpf/cst.h"
#include "qvpf/devicemodel.h"
#include "qvpf/devicemodelmgr.h"
#include "win/error.h"

#include <algorithm>

namespace Qvpf {

namespace {

constexpr char kInputSlot[] = "InputSlot";
constexpr char kHcfMacro[] = "@CM_InputBin_CannotSelectWhen_HCFTray";

}  // namespace

CFeature_InputBin::CFeature_InputBin(IDeviceModelMgr* manager, CDeviceModelContainer* container,
                                     const char* name, const VnfNodeHandle& node)
    : CFeature_Special(manager, container, name, node) {
  BuildKeywordMap(container);
}

bool CFeature_InputBin::IsPostScriptCore() const {
  return m_container != nullptr && !m_container->IsUnidrv();
}

const char* CFeature_InputBin::FindBinOfSlot(const std::string& slot) {
  std::vector<std::string> refused;
  EvaluateConstraintMacro(m_manager->GetDeviceDescription(), m_manager, kHcfMacro, m_name, refused);
  for (const auto& [bin, core] : m_optionMap) {
    if (core == slot && std::find(refused.begin(), refused.end(), bin) == refused.end()) {
      return bin.c_str();
    }
  }
  return nullptr;
}

HRESULT CFeature_InputBin::WriteOption(const char* option, DWORD* result) {
  const HRESULT hr = CFeature_PlugIn::WriteOption(option, result);
  if (SUCCEEDED(hr) && IsPostScriptCore()) {
    std::string slot;
    if (MapOptionToCore(option, &slot)) m_manager->SetOptionString(kInputSlot, slot);
  }
  return hr;
}

HRESULT CFeature_InputBin::WriteOptionsInDevmode(DEVMODEW* devmode, DWORD size,
                                                 BOOL resolveConflicts,
                                                 const PRINT_FEATURE_OPTION* pairs, DWORD count,
                                                 DWORD* pairsWritten, DWORD* result) {
  const HRESULT hr = CFeature_PlugIn::WriteOptionsInDevmode(devmode, size, resolveConflicts, pairs,
                                                            count, pairsWritten, result);
  if (SUCCEEDED(hr) && IsPostScriptCore() && pairs != nullptr && count > 0) {
    std::string slot;
    if (MapOptionToCore(pairs[0].pszOption, &slot)) {
      m_manager->SetOptionInDevmode(devmode, size, kInputSlot, slot.c_str());
    }
  }
  return hr;
}

HRESULT CFeature_InputBin::ReadOption(const char** option) {
  const HRESULT hr = CFeature_PlugIn::ReadOption(option);
  if (FAILED(hr) || !IsPostScriptCore()) return hr;
  std::string slot, binSlot;
  if (FAILED(m_manager->GetOptionString(kInputSlot, slot)) || !MapOptionToCore(*option, &binSlot) ||
      binSlot == slot) {
    return hr;
  }
  if (const char* bin = FindBinOfSlot(slot)) {
    *option = bin;  // points into the option map, which outlives the write below
    WriteOption(bin, nullptr);
  } else {
    m_manager->SetOptionString(kInputSlot, binSlot);
  }
  return hr;
}

HRESULT CFeature_InputBin::ReadOptionInDevmode(const DEVMODEW* devmode, DWORD size,
                                               const char** option) {
  const HRESULT hr = CFeature_PlugIn::ReadOptionInDevmode(devmode, size, option);
  if (FAILED(hr) || !IsPostScriptCore()) return hr;
  const char* slotText = nullptr;
  std::string binSlot;
  if (FAILED(m_manager->GetOptionInDevmode(devmode, size, kInputSlot, &slotText)) ||
      slotText == nullptr || !MapOptionToCore(*option, &binSlot) || binSlot == slotText) {
    return hr;
  }
  const std::string slot = slotText;
  // The answer stays the bin read; the model's own text may change with the repair.
  *option = m_optionMap.find(*option)->first.c_str();
  // The caller's DEVMODE is repaired in place.
  DEVMODEW* target = const_cast<DEVMODEW*>(devmode);
  if (const char* bin = FindBinOfSlot(slot)) {
    const PRINT_FEATURE_OPTION pair{m_name, bin};
    DWORD written = 0, result = 0;
    WriteOptionsInDevmode(target, size, FALSE, &pair, 1, &written, &result);
  } else {
    m_manager->SetOptionInDevmode(target, size, kInputSlot, binSlot.c_str());
  }
  return hr;
}

// --- DefaultSource -------------------------------------------------------------------

HRESULT CFeature_DefaultSource::ReadOption(const char** option) {
  const DEVMODEW* devmode = m_manager->GetPublicDevmode();
  if (devmode != nullptr && devmode->dmDefaultSource == DMBIN_FORMSOURCE) {
    *option = m_formSource;
    return S_OK;
  }
  return CFeature_PlugIn::ReadOption(option);
}

HRESULT CFeature_DefaultSource::ReadOptionInDevmode(const DEVMODEW* devmode, DWORD size,
                                                    const char** option) {
  const DEVMODEW* tested = devmode != nullptr ? devmode : m_manager->GetPublicDevmode();
  if (tested != nullptr && tested->dmDefaultSource == DMBIN_FORMSOURCE) {
    *option = m_formSource;
    return S_OK;
  }
  return CFeature_PlugIn::ReadOptionInDevmode(devmode, size, option);
}

}  // namespace Qvpf
