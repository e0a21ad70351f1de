// pf/framework/src/devcaps/devcaps_values.cpp - single-value capabilities, extents, resolutions
#include "devcaps_classes.h"

#include "qvpf/cst.h"
#include "qvpf/devicemodelmgr.h"

#include "win/gdi.h"

#include <algorithm>
#include <cstring>

namespace Qvpf {

// The slot must have room for at least one unit, since units - 1 is unsigned. At most units - 1
// units are copied, so the result is always terminated. In a slot of 64, a name of 70 units is cut
// to 63, or to 62 if the 63rd is the first half of a pair.
void CopyNameToSlot(const std::u16string& name, WCHAR* slot, size_t units) {
  size_t n = std::min(name.size(), units - 1);
  // Never leave the first half of a surrogate pair at the cut.
  if (n < name.size() && n > 0 && name[n - 1] >= 0xD800 && name[n - 1] <= 0xDBFF) --n;
  // The whole slot is cleared, not just the end of the name, because complete slots are copied to
  // the caller and into the store.
  std::fill(slot, slot + units, u'\0');
  std::copy(name.begin(), name.begin() + static_cast<std::ptrdiff_t>(n), slot);
}

// --- Single values ----------------------------------------------------------------------

bool CDevCap_Single::GetStoreName(WORD, std::u16string& name) const {
  // A capability without a name has no place in the store, so both reading and writing its entries
  // fail early.
  if (m_name == nullptr) return false;
  name = m_name;
  return true;
}

bool CDevCap_Single::ComputeAndStore(WORD index, void* output, DWORD old, DWORD* result, int kind) {
  if (!Compute(index, output, old, result)) return false;
  // A single value travels as the entry's count, with no data bytes. A failed write leaves the
  // computed answer valid.
  if (m_store != nullptr) WriteStored(index, nullptr, *result, kind);
  return true;
}

bool CDevCap_Duplex::Compute(WORD, void*, DWORD, DWORD* result) {
  std::string value;
  if (m_manager->GetOptionString("DuplexOption", value) != S_OK) return false;
  *result = value == "True" ? 1 : 0;
  return true;
}

bool CDevCap_Staple::Compute(WORD, void*, DWORD, DWORD* result) {
  std::string value;
  // If the option cannot be read, *result keeps what the caller put there and the call still
  // succeeds. Refresh starts from 0, so 0 is stored in that case.
  if (m_manager->GetOptionString("Finisher", value) == S_OK) *result = value == "None" ? 0 : 1;
  return true;
}

bool CDevCap_ColorDevice::Compute(WORD, void*, DWORD, DWORD* result) {
  std::string value;
  if (m_manager->GetOptionString("pfsst_ImagerType", value) == S_OK)
    *result = value == "Mono" || value == "MonoTolvarLM1" || value == "MonoTolvarLM1V2" ? 0 : 1;
  return true;
}

// Reads the printer's entry only and never looks at a user copy. Unlike the base version it does
// not compute when the cache is bypassed; it returns false and leaves that to Answer.
bool CDevCap_ColorDevice::TryStored(WORD index, void*, DWORD, DWORD* result, bool bound) {
  std::u16string name;
  if (!UseCache(bound) || !GetStoreName(index, name)) return false;
  return m_store->ReadPrinterEntry(name + u"_LONGTIME", nullptr, 0, result);
}

// Ignores kind and the change flags: each call computes the value and writes it to the printer's
// entry, the one TryStored reads.
bool CDevCap_ColorDevice::Refresh(WORD index, int, bool) {
  DWORD result = 0;
  std::u16string name;
  if (!Compute(index, nullptr, 0, &result) || !GetStoreName(index, name)) return false;
  return m_store->WritePrinterEntry(name + u"_LONGTIME", nullptr, 0, result, false);
}

bool CDevCap_CollateCaps_PS::Answer(WORD index, bool bound, void* output, DWORD old,
                                    DWORD* result) {
  // Unbound queries get no answer, so the store is not consulted for them.
  return bound && CDevCap_Single::Answer(index, bound, output, old, result);
}

bool CDevCap_CollateCaps_PS::Compute(WORD, void*, DWORD, DWORD* result) {
  std::string spooling;
  if (m_manager->GetOptionString("%MetafileSpooling", spooling) != S_OK) spooling = "False";
  std::string hardDisk, ramDisk, memory, jobType;
  m_manager->GetOptionString("HardDisk", hardDisk);
  m_manager->GetOptionString("RamDisk", ramDisk);
  m_manager->GetOptionString("InstalledMemory", memory);
  m_manager->GetOptionString("JobType", jobType);
  std::vector<std::string> notEnough;
  // The macro yields the memory options that are too small for collating, and the installed memory
  // is then looked up among them.
  EvaluateConstraintMacro(m_manager->GetDeviceDescription(), m_manager,
                          "@CM_InstalledMemory_NotEnough_forCollate", "", notEnough);
  const bool short_ = std::find(notEnough.begin(), notEnough.end(), memory) != notEnough.end();
  // Collating is ruled out only if memory is short, there is no hard disk, and the RAM disk is
  // either absent or not used by the job type. With short memory, no hard disk and a RAM disk,
  // "SecurePrint" still gives 1. Metafile spooling other than "False" gives 1 in every case.
  const bool cannot = short_ && hardDisk == "False" &&
                      (ramDisk == "False" ||
                       (ramDisk == "True" && jobType != "SecurePrint" && jobType != "SamplePrint"));
  *result = spooling == "False" && cannot ? 0 : 1;
  return true;
}

// The list has a single element, the value 1, so the count is 1 with or without a buffer.
bool CDevCap_NupCaps::Compute(WORD, void* output, DWORD, DWORD* result) {
  if (output != nullptr) {
    const uint32_t one = 1;
    std::memcpy(output, &one, sizeof one);
  }
  *result = 1;
  return true;
}

// --- Extents ----------------------------------------------------------------------------

bool CDevCap_xxxExtentCaps::BuildList() {
  // A separate flag marks the list as built, so a model without usable dimensions is not queried
  // again. A failed GetOptionNames leaves the flag unset and can be retried.
  if (m_built) return true;
  std::vector<std::string> options;
  if (m_manager->GetOptionNames("PaperSize", options, 1) != S_OK) return false;
  m_built = true;
  for (const std::string& option : options) {
    DWORD type = 0, size = 0;
    const BYTE* value = nullptr;
    if (m_manager->GetOptionAttribute("PaperSize", option.c_str(), "PaperDimension", &type, &value,
                                      &size) != S_OK ||
        value == nullptr || size != 8)
      continue;
    int32_t wl[2];
    std::memcpy(wl, value, 8);
    m_sizes.emplace_back(wl[0] / 100, wl[1] / 100);
  }
  return true;
}

bool CDevCap_xxxExtentCaps::Compute(WORD index, void*, DWORD, DWORD* result) {
  if (!BuildList()) return false;
  const bool max = index == DC_MAXEXTENT;
  int32_t w = max ? 0 : 65535, l = max ? 0 : 65535;
  // Width and length are compared separately, so the result need not be a real paper: 2100 by 2970
  // and 1000 by 3500 give a maximum of 2100 by 3500. Width goes in the low word and length in the
  // high word, so 2100 by 2970 packs to 0x0B9A0834. With no sizes the maximum is 0 and the minimum
  // 0xFFFFFFFF.
  for (const auto& [width, length] : m_sizes) {
    w = max ? std::max(w, width) : std::min(w, width);
    l = max ? std::max(l, length) : std::min(l, length);
  }
  *result = (static_cast<DWORD>(w) & 0xFFFF) | (static_cast<DWORD>(l) << 16);
  return true;
}

bool CDevCap_xxxExtentCaps::ComputeAndStore(WORD index, void*, DWORD old, DWORD* result, int kind) {
  DWORD maxExtent = old, minExtent = old;
  // Both extents are computed whichever was asked for, so one refresh keeps the stored pair in
  // step. The minimum is written only after the maximum was.
  if (!Compute(DC_MAXEXTENT, nullptr, old, &maxExtent) ||
      !Compute(DC_MINEXTENT, nullptr, old, &minExtent))
    return false;
  *result = index == DC_MAXEXTENT ? maxExtent : minExtent;
  if (m_store != nullptr && WriteStored(DC_MAXEXTENT, nullptr, maxExtent, kind))
    WriteStored(DC_MINEXTENT, nullptr, minExtent, kind);
  return true;
}

bool CDevCap_xxxExtentCaps::GetStoreName(WORD index, std::u16string& name) const {
  name = index == DC_MAXEXTENT ? u"DC_MAXEXTENT" : u"DC_MINEXTENT";
  return true;
}

bool CDevCap_xxxExtentCaps::NeedsRefresh(WORD, int) { return IsFlagOn("CapsExtentChanged"); }

// --- Resolutions ------------------------------------------------------------------------

bool CDevCap_EnumResolutions::BuildList() {
  if (m_built) return true;
  struct Dpi {
    const char* name;
    LONG value;
  };
  static constexpr Dpi kDpi[] = {
      {"DPI600", 600}, {"DPI1200", 1200}, {"DPI300", 300}, {"DPI400", 400}, {"DPI200", 200}};
  std::vector<std::string> options;
  if (m_manager->GetOptionNames("Resolution", options, 0) != S_OK) return false;
  m_built = true;
  // The list follows the model's option order, not the order of the table.
  for (const std::string& option : options) {
    // An option that is none of the five names is left out.
    for (const Dpi& d : kDpi)
      if (option == d.name) m_list.emplace_back(d.value, d.value);
  }
  return true;
}

bool CDevCap_EnumResolutions::Compute(WORD, void* output, DWORD, DWORD* result) {
  if (!BuildList()) return false;
  if (output != nullptr) {
    auto* out = static_cast<BYTE*>(output);
    for (size_t i = 0; i < m_list.size(); ++i) {
      // Each entry is a pair of horizontal and vertical dpi, 8 bytes in all. "DPI600" followed by
      // "DPI1200" gives 600, 600, 1200, 1200 and a count of 2.
      const LONG pair[2] = {m_list[i].first, m_list[i].second};
      std::memcpy(out + i * 8, pair, 8);
    }
  }
  *result = static_cast<DWORD>(m_list.size());
  return true;
}

bool CDevCap_EnumResolutions::GetStoreName(WORD, std::u16string& name) const {
  name = u"DC_ENUMRESOLUTIONS";
  return true;
}

// Only the printer's entry is read, the same one Refresh writes. Returning false when the cache is
// bypassed lets Answer compute the list.
bool CDevCap_EnumResolutions::TryStored(WORD index, void* output, DWORD, DWORD* result,
                                        bool bound) {
  if (!UseCache(bound)) return false;
  const std::u16string name = u"DC_ENUMRESOLUTIONS_LONGTIME";
  DWORD count = 0;
  if (!m_store->ReadPrinterEntry(name, nullptr, 0, &count)) return false;
  if (!m_store->PrinterDataFits(name, GetDataSize(index, count))) return false;
  if (output != nullptr && !m_store->ReadPrinterEntry(name, static_cast<BYTE*>(output),
                                                      GetDataSize(index, count), &count))
    return false;
  *result = count;
  return true;
}

bool CDevCap_EnumResolutions::Refresh(WORD index, int, bool) {
  DWORD count = 0;
  // The first call builds the list and gives the count that sizes the buffer, and the second fills
  // it from the same list. The count cannot change in between because the list is built only once.
  if (!Compute(index, nullptr, 0, &count)) return false;
  std::vector<BYTE> data(static_cast<size_t>(count) * 8);
  Compute(index, data.data(), 0, &count);
  return m_store->WritePrinterEntry(u"DC_ENUMRESOLUTIONS_LONGTIME",
                                    data.empty() ? nullptr : data.data(),
                                    static_cast<DWORD>(data.size()), count, false);
}

}  // namespace Qvpf
