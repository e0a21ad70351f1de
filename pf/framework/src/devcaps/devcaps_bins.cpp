// pf/framework/src/devcaps/devcaps_bins.cpp - DC_BINS and DC_BINNAMES
// The options of "InputBin" by their DEVMODE source numbers, after the form-source bin
// when the application picks the tray, renumbered by the DEVMODE emulation table and
// without the bins the constraint rules hide.
#include "devcaps_classes.h"

#include "qvpf/cst.h"
#include "qvpf/cst_handler.h"
#include "qvpf/devicemodelmgr.h"
#include "qvpf/dme.h"
#include "qvpf/driverinfo.h"
#include "qvpf/textutil.h"

#include "win/gdi.h"
#include "win/memory.h"

#include <algorithm>
#include <cstring>

namespace Qvpf {
namespace {

constexpr WORD kCapsFormSourceBin = 15;
constexpr int32_t kCapsHideAction = 10;

/// The "*DdmMap:" number of a bin option; false without one.
bool CapsBinNumber(IDeviceModelMgr* manager, const std::string& option, WORD& number) {
  std::vector<std::string> values;
  if (manager->GetOptionKeywordValue("InputBin", option, "*DdmMap:", values) != S_OK ||
      values.empty())
    return false;
  number = static_cast<WORD>(StringToLong(values.front()));
  return true;
}

}  // namespace

bool CDevCap_InputBinCaps::GetStoreName(WORD index, std::u16string& name) const {
  name = index == DC_BINS ? u"DC_BINS" : u"DC_BINNAMES";
  return true;
}

DWORD CDevCap_InputBinCaps::GetDataSize(WORD index, DWORD count) const {
  return index == DC_BINS ? count * 2 : count * kBinNameUnits * 2;
}

bool CDevCap_InputBinCaps::NeedsRefresh(WORD, int) { return IsFlagOn("CapsInputBinsChanged"); }

bool CDevCap_InputBinCaps::Compute(WORD index, void* output, DWORD, DWORD* result) {
  if (!BuildList()) return false;
  if (output != nullptr) Fill(index, output);
  *result = static_cast<DWORD>(m_list.size());
  return true;
}

void CDevCap_InputBinCaps::Fill(WORD index, void* output) {
  auto* out = static_cast<BYTE*>(output);
  for (size_t i = 0; i < m_list.size(); ++i) {
    if (index == DC_BINS) {
      std::memcpy(out + i * 2, &m_list[i].number, 2);
    } else {
      WCHAR slot[kBinNameUnits];
      CopyNameToSlot(m_list[i].name, slot, kBinNameUnits);
      std::memcpy(out + i * sizeof slot, slot, sizeof slot);
    }
  }
}

bool CDevCap_InputBinCaps::BuildList() {
  if (!m_list.empty()) return true;
  std::vector<std::string> options;
  if (m_manager->GetOptionNames("InputBin", options, 0) != S_OK) return false;
  MakeList(options);
  return true;
}

void CDevCap_InputBinCaps::MakeList(const std::vector<std::string>& options) {
  std::string method;
  if (m_manager->GetOptionString("PaperTraySelectionMethod", method) == S_OK &&
      method == "Application") {
    BinCapEntry formSource{kCapsFormSourceBin, {}};
    m_manager->GetOptionDisplayName("DefaultSource", "FormSource", formSource.name);
    m_list.push_back(std::move(formSource));
  }

  // Emulation pairs of the bin entry.
  std::vector<DmeBinPair> pairs;
  auto* model = dynamic_cast<CDeviceModelMgr*>(m_manager);
  DmeTable* table = model != nullptr ? model->GetDevmodeEmulationTable() : nullptr;
  DmeTable* loaded = nullptr;
  if (table == nullptr) {
    const std::u16string cfg = FindDependentFile(m_printer, u".cfg");
    if (!cfg.empty()) table = loaded = DmeLoad(cfg.c_str(), 1);
  }
  std::string emulation;
  if (table != nullptr && table->entryCount != 0 &&
      m_manager->GetOptionString("DevmodeEmulation", emulation) == S_OK && emulation == "On") {
    uint16_t count = 0;
    DmeBinPair* list = nullptr;
    if (DmeGetBinList(&table, 3, &count, &list) == 1 && count != 0 && list != nullptr)
      pairs.assign(list, list + count);
    if (list != nullptr) GlobalFree(list);
  }
  if (loaded != nullptr) DmeFree(&loaded);

  std::vector<BinCapEntry> device;
  for (const std::string& option : options) {
    BinCapEntry bin;
    if (!CapsBinNumber(m_manager, option, bin.number)) continue;
    if (!m_manager->GetOptionDisplayName("InputBin", option, bin.name)) continue;
    device.push_back(std::move(bin));
  }
  if (pairs.empty()) {
    m_list.insert(m_list.end(), device.begin(), device.end());
  } else {
    for (const BinCapEntry& bin : device) {
      const bool emulated = std::any_of(pairs.begin(), pairs.end(), [&](const DmeBinPair& p) {
        return static_cast<WORD>(p.appValue) == bin.number;
      });
      if (!emulated) m_list.push_back(bin);
    }
    for (const DmeBinPair& p : pairs) {
      auto it = std::find_if(device.begin(), device.end(), [&](const BinCapEntry& b) {
        return b.number == static_cast<WORD>(p.driverValue);
      });
      if (it != device.end()) m_list.push_back({static_cast<WORD>(p.appValue), it->name});
    }
  }

  // Bins the constraint rules hide.
  std::unique_ptr<ICstHandler> cst(
      CCstHandler::Create(m_manager->GetDeviceDescription(), m_manager));
  if (cst == nullptr) return;
  CCstOptionsInfo info;
  if (!cst->GetConstrainedOptions(0, 0, "InputBin", info)) return;
  for (const CCstOptionsInfo::Entry& e : info.GetList()) {
    WORD hidden = 0;
    if (e.state != kCapsHideAction || !CapsBinNumber(m_manager, e.option, hidden)) continue;
    m_list.erase(std::remove_if(m_list.begin(), m_list.end(),
                                [&](const BinCapEntry& b) { return b.number == hidden; }),
                 m_list.end());
  }
}

bool CDevCap_InputBinCaps::ComputeAndStore(WORD index, void* output, DWORD old, DWORD* result,
                                           int kind) {
  if (!Compute(index, output, old, result)) return false;
  if (m_store == nullptr) return true;
  std::vector<BYTE> numbers(GetDataSize(DC_BINS, *result), 0);
  Fill(DC_BINS, numbers.data());
  if (!WriteStored(DC_BINS, numbers.empty() ? nullptr : numbers.data(), *result, kind)) return true;
  std::vector<BYTE> names(GetDataSize(DC_BINNAMES, *result), 0);
  Fill(DC_BINNAMES, names.data());
  WriteStored(DC_BINNAMES, names.empty() ? nullptr : names.data(), *result, kind);
  return true;
}

}  // namespace Qvpf
