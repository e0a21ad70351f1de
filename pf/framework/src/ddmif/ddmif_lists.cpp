// pf/framework/src/ddmif/ddmif_lists.cpp - font substitutions, watermark names, marking data
// and margins
#include "qvpf/ddmif.h"

#include "qvpf/codepage.h"
#include "qvpf/datamgr.h"
#include "qvpf/fontsubstitute.h"
#include "qvpf/papercodes.h"
#include "qvpf/qmbinfo.h"

#include <cstring>

namespace Qvpf {

namespace ddmif_lists {

// These markers are searched for inside the names of margin entries. A _PaperSize entry stores a
// paper keyword, or NotDefined while its slot is free.
constexpr char kOtherSize[] = "_OtherSize";
constexpr char kPaperSize[] = "_PaperSize";
constexpr char kNotDefined[] = "NotDefined";

bool Contains(const std::string& text, const char* part) {
  return text.find(part) != std::string::npos;
}

/// The margin settings' prefix of a paper-size entry: its name up to "_PaperSize".
std::string PaperPrefix(const std::string& entry) { return entry.substr(0, entry.find(kPaperSize)); }

/// Appends \p text and its NUL.
void Put(BYTE*& out, const std::string& text) {
  // The extra byte is the NUL that c_str() supplies. Nothing here checks for room, so callers
  // first compare their buffer with the matching size method.
  std::memcpy(out, text.c_str(), text.size() + 1);
  out += text.size() + 1;
}

}  // namespace ddmif_lists

using namespace ddmif_lists;

// --- Font substitutions -------------------------------------------------------------------

bool CDdmIfHandler::LoadFontSubstitution(HANDLE target) {
  // Declared before subst so that it is destroyed after it, since subst is created with a pointer
  // to this object.
  CDataMgr facade;
  facade.SetDeviceModelMgr(m_mgr.get());
  std::unique_ptr<CFontSubstitute> subst = CreateFontSubstitute(&facade, target);
  if (subst == nullptr) return false;
  // The defaults only fill in: the user's stored table is neither overwritten nor outvoted.
  subst->KeepStoredTable();
  subst->ResetToDefaults();
  subst->Load();
  FontSubstTable table;
  subst->CopyTableTo(table);
  // Cleared only once the new table has been read, so a failed creation keeps the previous pairs.
  // Wide names that convert to the same ANSI text end up as one pair, the last one winning.
  m_fontSubst.clear();
  for (const auto& [name, value] : table) m_fontSubst[WideToAnsi(name)] = WideToAnsi(value);
  return true;
}

bool CDdmIfHandler::WriteFontSubstitution(HANDLE target) {
  FontSubstTable table;
  // Converts the whole map back to wide strings, the reverse of what LoadFontSubstitution does,
  // and hands it over as one table.
  for (const auto& [name, value] : m_fontSubst) table[AnsiToWide(name)] = AnsiToWide(value);
  CDataMgr facade;
  facade.SetDeviceModelMgr(m_mgr.get());
  std::unique_ptr<CFontSubstitute> subst = CreateFontSubstitute(&facade, target);
  if (subst == nullptr) return false;
  subst->SetTable(table);
  subst->Save();
  return true;
}

int32_t CDdmIfHandler::GetFontSubstSize(uint32_t* size) const {
  // Starts at 1 for the NUL that closes the list. The single pair Arial and Helvetica needs 6 + 10
  // + 1 = 17 bytes, and an empty map needs 1.
  uint64_t sum = 1;
  for (const auto& [name, value] : m_fontSubst) sum += name.size() + 1 + value.size() + 1;
  *size = static_cast<uint32_t>(sum);
  return kDdmIfOk;
}

int32_t CDdmIfHandler::GetFontSubst(BYTE* buffer, uint32_t size) const {
  uint32_t need = 0;
  GetFontSubstSize(&need);
  if (size < need) return kDdmIfTooSmall;
  BYTE* out = buffer;
  for (const auto& [name, value] : m_fontSubst) {
    Put(out, name);
    Put(out, value);
  }
  *out = 0;
  return kDdmIfOk;
}

// Reads the layout GetFontSubst writes and merges it into the map: known names are replaced,
// others stay, and pairs read before a malformed one are kept. For the 5 bytes A NUL B NUL NUL,
// the first round leaves n at 1 and the closing NUL then ends the list.
int32_t CDdmIfHandler::SetFontSubst(const BYTE* pairs, uint32_t size) {
  const char* p = reinterpret_cast<const char*>(pairs);
  uint32_t n = size;
  while (n > 0) {
    // An empty name is the end mark, so what follows it is ignored and no pair can have an empty
    // name.
    if (*p == '\0') return kDdmIfOk;
    const void* nameEnd = std::memchr(p, 0, n);
    if (nameEnd == nullptr) return kDdmIfFailed;
    const uint32_t nameLength = static_cast<uint32_t>(static_cast<const char*>(nameEnd) - p);
    // Cannot wrap below zero: the NUL was found within n bytes, so nameLength is at most n - 1.
    const uint32_t rest = n - nameLength - 1;
    const char* value = p + nameLength + 1;
    // If the name's NUL was the last byte, there is nothing left to search and the pair has no
    // value.
    const void* valueEnd = rest > 0 ? std::memchr(value, 0, rest) : nullptr;
    if (valueEnd == nullptr) return kDdmIfFailed;
    const uint32_t valueLength = static_cast<uint32_t>(static_cast<const char*>(valueEnd) - value);
    m_fontSubst[std::string(p, nameLength)] = std::string(value, valueLength);
    p = value + valueLength + 1;
    n = rest - valueLength - 1;
  }
  // Reached when the bytes run out before the closing NUL, and also for a size of 0.
  return kDdmIfFailed;
}

// --- Watermark names --------------------------------------------------------------------

int32_t CDdmIfHandler::GetWatermarkNamesSize(uint32_t* size) const {
  // Counts the closing NUL first, then each name with its own. A name present in both maps is
  // counted, and later written, twice.
  uint64_t sum = 1;
  for (const auto& [name, record] : m_preWatermarks) sum += name.size() + 1;
  for (const auto& [name, record] : m_userWatermarks) sum += name.size() + 1;
  *size = static_cast<uint32_t>(sum);
  return kDdmIfOk;
}

int32_t CDdmIfHandler::GetWatermarkNames(BYTE* buffer, uint32_t size) const {
  uint32_t need = 0;
  GetWatermarkNamesSize(&need);
  if (size < need) return kDdmIfTooSmall;
  BYTE* out = buffer;
  // The order is fixed: names from m_preWatermarks come first, then those from m_userWatermarks.
  for (const auto& [name, record] : m_preWatermarks) Put(out, name);
  for (const auto& [name, record] : m_userWatermarks) Put(out, name);
  *out = 0;
  return kDdmIfOk;
}

// --- Marking data -------------------------------------------------------------------------

int32_t CDdmIfHandler::SetMarkingData(const BYTE* data, uint32_t count) {
  // Empty data is refused and the earlier bytes stay; otherwise they are copied, so the caller may
  // release its buffer.
  if (count == 0) return kDdmIfFailed;
  m_marking.assign(data, data + count);
  return kDdmIfOk;
}

bool CDdmIfHandler::LoadMarkingData() {
  CQmbInfo info(m_mgr.get());
  // Mode 0 selects the user store and every other mode the printer data. SaveMarkingData must
  // choose the same way, or saved data would not be found again.
  if (!info.Load(m_printer, m_mode == 0 ? CQmbInfo::kUserStore : CQmbInfo::kPrinterData)) {
    return false;
  }
  const std::vector<BYTE>* data = info.GetData();
  if (data == nullptr) return false;
  // Takes the smaller of the buffer's length and the reported size: 512 bytes with a size of 100
  // yield 100. The old data is replaced only after loading has succeeded.
  m_marking.assign(data->begin(), data->begin() + std::min<size_t>(data->size(), info.GetSize()));
  return true;
}

bool CDdmIfHandler::SaveMarkingData() {
  // Nothing to save counts as success and leaves the store as it is.
  if (m_marking.empty()) return true;
  CQmbInfo info(m_mgr.get());
  info.SetData(m_marking);
  return info.Save(m_printer, m_mode == 0 ? CQmbInfo::kUserStore : CQmbInfo::kPrinterData);
}

// --- Margins ------------------------------------------------------------------------------

int32_t CDdmIfHandler::GetMarginEntriesSize(uint32_t* size) {
  // The 3 bytes are the final "0", its NUL and the NUL closing the list. One filled slot with
  // paper value "9" adds 2, which makes 5.
  uint64_t sum = 3;
  for (const std::string& entry : m_marginEntries) {
    if (Contains(entry, kOtherSize)) continue;
    std::string value;
    // Unreadable and free slots are passed over instead of failing the call. GetMarginEntries must
    // skip by the same tests, or its output would no longer match this size.
    if (FAILED(m_mgr->GetOptionString(entry, value)) || value == kNotDefined) continue;
    sum += GetPaperSizeDdmValue(m_mgr.get(), value).size() + 1;
  }
  *size = static_cast<uint32_t>(sum);
  return kDdmIfOk;
}

int32_t CDdmIfHandler::GetMarginEntries(BYTE* buffer, uint32_t size) {
  uint32_t need = 0;
  GetMarginEntriesSize(&need);
  if (size < need) return kDdmIfTooSmall;
  BYTE* out = buffer;
  for (const std::string& entry : m_marginEntries) {
    if (Contains(entry, kOtherSize)) continue;
    std::string value;
    if (FAILED(m_mgr->GetOptionString(entry, value)) || value == kNotDefined) continue;
    Put(out, GetPaperSizeDdmValue(m_mgr.get(), value));
  }
  // Stands for the _OtherSize entry skipped above and is written even if no slot is filled;
  // WalkMarginEntries accepts the same "0" as a paper.
  Put(out, "0");
  *out = 0;
  return kDdmIfOk;
}

// Returns false only if a setting could not be read; a paper without an entry gives true with
// *found false. StoreMarginEntry relies on this difference, as it may take a free slot only after
// a complete search.
bool CDdmIfHandler::WalkMarginEntries(const std::string& paper, std::string* prefix,
                                      bool* found) {
  *found = false;
  for (const std::string& entry : m_marginEntries) {
    if (Contains(entry, kOtherSize)) {
      // Paper "0" matches by entry name alone, without reading an option, and uses the fixed
      // prefix "Margins".
      if (paper == "0") {
        *prefix = "Margins";
        *found = true;
        return true;
      }
      continue;
    }
    if (!Contains(entry, kPaperSize)) continue;
    std::string value;
    if (FAILED(m_mgr->GetOptionString(entry, value))) return false;
    if (value == kNotDefined) continue;
    // Slots store a keyword while callers pass the DDM value, so the keyword is converted before
    // the comparison.
    if (GetPaperSizeDdmValue(m_mgr.get(), value) == paper) {
      *prefix = PaperPrefix(entry);
      *found = true;
      return true;
    }
  }
  return true;
}

int32_t CDdmIfHandler::SelectMarginEntry(const std::string& paper) {
  std::string prefix;
  bool found = false;
  // An unreadable setting and an unknown paper give the same error here, and m_margins is then
  // left unchanged.
  if (!WalkMarginEntries(paper, &prefix, &found) || !found) return kDdmIfFailed;
  return LoadMargins(prefix);
}

int32_t CDdmIfHandler::StoreMarginEntry(const std::string& paper) {
  std::string prefix;
  bool found = false;
  if (!WalkMarginEntries(paper, &prefix, &found)) return kDdmIfFailed;
  // An existing slot is reused before a free one is looked for, so storing the same paper twice
  // does not take two slots.
  if (found) return StoreMargins(prefix);
  for (const std::string& entry : m_marginEntries) {
    if (!Contains(entry, kPaperSize)) continue;
    std::string value;
    if (FAILED(m_mgr->GetOptionString(entry, value))) return kDdmIfFailed;
    if (value != kNotDefined) continue;
    // Converted before the slot is written, so an unknown paper leaves the slot free. For an entry
    // named A_PaperSize, the margins then go to A_Left, A_Top and so on.
    const std::string keyword = GetPaperSizeFromDdmValue(m_mgr.get(), paper);
    if (keyword == kNotDefined) return kDdmIfNoPaper;
    if (FAILED(m_mgr->SetOptionString(entry, keyword))) return kDdmIfFailed;
    return StoreMargins(PaperPrefix(entry));
  }
  // No free slot is left.
  return kDdmIfFailed;
}

int32_t CDdmIfHandler::FreeMarginEntry(const std::string& paper) {
  for (const std::string& entry : m_marginEntries) {
    if (!Contains(entry, kPaperSize)) continue;
    std::string value;
    if (FAILED(m_mgr->GetOptionString(entry, value))) return kDdmIfFailed;
    if (value == kNotDefined) continue;
    if (GetPaperSizeDdmValue(m_mgr.get(), value) == paper) {
      // Only the paper keyword is reset. The four margin settings keep their numbers until
      // StoreMarginEntry takes the slot again.
      return SUCCEEDED(m_mgr->SetOptionString(entry, kNotDefined)) ? kDdmIfOk : kDdmIfFailed;
    }
  }
  return kDdmIfFailed;
}

namespace ddmif_lists {

/// The record fields in reading order and the setting suffix each pairs with.
struct MarginPair {
  uint16_t DdmIfMargins::*field;
  const char* suffix;
};

// The return value says whether the orientation could be read, and *portrait is set only then.
// Every value other than "Portrait" counts as landscape.
bool IsPortrait(IDeviceModelMgr* mgr, DEVMODEW* dm, DWORD size, bool* portrait) {
  const char* orientation = nullptr;
  if (FAILED(mgr->GetOptionInDevmode(dm, size, "Orientation", &orientation)) ||
      orientation == nullptr) {
    return false;
  }
  *portrait = std::strcmp(orientation, "Portrait") == 0;
  return true;
}

// The settings are kept in portrait terms, so landscape turns them by a quarter. Left 10, top 20,
// right 30 and bottom 40 are read in landscape as left 40, top 10, right 20 and bottom 30. Both
// tables need four rows, since the callers loop to 4.
const MarginPair* Pairing(bool portrait) {
  static const MarginPair portraitPairs[4] = {{&DdmIfMargins::left, "_Left"},
                                              {&DdmIfMargins::top, "_Top"},
                                              {&DdmIfMargins::bottom, "_Bottom"},
                                              {&DdmIfMargins::right, "_Right"}};
  static const MarginPair landscapePairs[4] = {{&DdmIfMargins::left, "_Bottom"},
                                               {&DdmIfMargins::top, "_Left"},
                                               {&DdmIfMargins::bottom, "_Right"},
                                               {&DdmIfMargins::right, "_Top"}};
  return portrait ? portraitPairs : landscapePairs;
}

}  // namespace ddmif_lists

int32_t CDdmIfHandler::LoadMargins(const std::string& prefix) {
  bool portrait = false;
  if (!IsPortrait(m_mgr.get(), Dm(), DmSize(), &portrait)) return kDdmIfFailed;
  const MarginPair* pairs = Pairing(portrait);
  for (int i = 0; i < 4; ++i) {
    int32_t value = 0;
    if (FAILED(m_mgr->GetOptionInt(prefix + pairs[i].suffix, value))) return kDdmIfFailed;
    // Keeps the low 16 bits, so 65546 becomes 10. Fields are filled one at a time, and those read
    // before a failure keep their new values.
    m_margins.*(pairs[i].field) = static_cast<uint16_t>(value & 0xFFFF);
  }
  return kDdmIfOk;
}

int32_t CDdmIfHandler::StoreMargins(const std::string& prefix) {
  bool portrait = false;
  if (!IsPortrait(m_mgr.get(), Dm(), DmSize(), &portrait)) return kDdmIfFailed;
  // Uses the same pairing as LoadMargins, so storing and loading under one orientation gives back
  // the same four margins.
  const MarginPair* pairs = Pairing(portrait);
  for (int i = 0; i < 4; ++i) {
    if (FAILED(m_mgr->SetOptionInt(prefix + pairs[i].suffix, m_margins.*(pairs[i].field)))) {
      return kDdmIfFailed;
    }
  }
  return kDdmIfOk;
}

}  // namespace Qvpf
