// pf/ui/src/specialpages/sp_listviewdisplayinfo.cpp - the special-pages list model
#include "qvui/specialpages/sp_listviewdisplayinfo.h"

#include "qvpf/critsec.h"
#include "qvpf/datamgr.h"
#include "qvpf/textutil.h"
#include "win/error.h"

#include <algorithm>
#include <cstring>

namespace Qvpf {

namespace {

using CodeMap = CSP_ListViewDisplayInfo::CodeMap;

/// The features whose "*Value:" codes fill each map, in filling order; the paper-size
/// rows (no byte map) fill the unsigned 16-bit map.
struct CodeSource {
  const char* feature;
  bool paperSize;
  // Not used for rows with paperSize set, which carry Count as a filler; it must never index
  // m_byteMaps.
  CodeMap map;
};
// Order matters where two features share a map: a later row overwrites the keyword an earlier one
// stored under the same code.
constexpr CodeSource kCodeSources[] = {
    {"CoverOptions", false, CodeMap::Cover},
    {"SPPaperSize", true, CodeMap::Count},
    {"SPPaperSize2nd", true, CodeMap::Count},
    {"SPPaperColor", false, CodeMap::Color},
    {"SPPaperColor2nd", false, CodeMap::Color},
    {"SPPaperType", false, CodeMap::Type},
    {"SPPaperType2nd", false, CodeMap::Type},
    {"CoverPrintingOptions", false, CodeMap::Printing},
    {"BackCoverPrintingOptions", false, CodeMap::Printing},
    {"InsertOptions", false, CodeMap::Insert},
    {"ExceptionDuplex", false, CodeMap::Duplex},
    {"SPTray8Inserter", false, CodeMap::Tray8},
    {"SPTray8Inserter2nd", false, CodeMap::Tray8},
    {"Units", false, CodeMap::Units},
};

/// A record's fields at its start \p r, little-endian words.
struct RecordWriter {
  // Not owned and not bounds-checked; the caller must provide room for the whole record.
  BYTE* r;
  void Byte(size_t at, uint8_t v) const { r[at] = v; }
  // Keeps only the low 16 bits, low byte first: 0x1234 is stored as 34 12, and 70000 as 70 11,
  // which reads back as 4464.
  void Word(size_t at, int32_t v) const {
    r[at] = static_cast<BYTE>(v & 0xFF);
    r[at + 1] = static_cast<BYTE>((v >> 8) & 0xFF);
  }
};

/// Leading decimal integer: blanks and sign allowed, no digits give 0.
int32_t LeadingDecimal(const std::string& text) {
  // Parsing stops at the first character that is not a digit, so " -12x" gives -12.
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  bool negative = false;
  // The index moves past either sign, while only a minus sets the flag.
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  // Unsigned, because overflow of a signed integer is undefined; "4294967297" wraps to 1.
  uint32_t value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
    value = value * 10u + static_cast<uint32_t>(text[i] - '0');  // wraps: low bits are kept
  return static_cast<int32_t>(negative ? 0u - value : value);
}

}  // namespace

// --- option codes ----------------------------------------------------------------------

void CSP_ListViewDisplayInfo::FillOptionCodeMaps(IDataMgr* data) {
  // Adds to the maps without emptying them first. A feature or option that cannot be read is
  // skipped, so one missing feature does not stop the others.
  for (const CodeSource& source : kCodeSources) {
    std::vector<std::string> options;
    if (FAILED(data->GetOptionNames(source.feature, options))) continue;
    for (const std::string& option : options) {
      std::vector<std::string> values;
      if (FAILED(data->GetOptionKeywordValue(source.feature, option, "*Value:", values)) ||
          values.empty())
        continue;
      const int32_t code = LeadingDecimal(values.front());
      // The code is cut to the width its field has in the stored records: two bytes for a paper
      // size, one for the rest.
      if (source.paperSize) {
        m_paperSizes[static_cast<uint16_t>(code & 0xFFFF)] = option;
      } else {
        m_byteMaps[static_cast<size_t>(source.map)][static_cast<uint8_t>(code & 0xFF)] = option;
      }
    }
  }
}

// Searches by keyword, against the direction of the map. An unknown keyword gives 0, which a
// caller cannot tell from an option whose code is 0.
uint8_t CSP_ListViewDisplayInfo::FindByteCode(CodeMap map, const std::string& keyword) const {
  for (const auto& [code, option] : m_byteMaps[static_cast<size_t>(map)])
    if (option == keyword) return code;
  return 0;
}

uint16_t CSP_ListViewDisplayInfo::FindPaperSizeCode(const std::string& keyword) const {
  for (const auto& [code, option] : m_paperSizes)
    if (option == keyword) return code;
  return 0;
}

// An unknown code gives an empty keyword, so a record with a code the data does not list still
// becomes an element.
std::string CSP_ListViewDisplayInfo::FindByteKeyword(CodeMap map, uint8_t code) const {
  const auto& m = m_byteMaps[static_cast<size_t>(map)];
  const auto it = m.find(code);
  return it == m.end() ? std::string() : it->second;
}

std::string CSP_ListViewDisplayInfo::FindPaperSizeKeyword(uint16_t code) const {
  const auto it = m_paperSizes.find(code);
  return it == m_paperSizes.end() ? std::string() : it->second;
}

// --- reading ---------------------------------------------------------------------------

bool CSP_ListViewDisplayInfo::ReadSummaryValue(IDataMgr* data) {
  std::vector<BYTE> block(kSPSummarySize, 0);
  // Passes the capacity in and receives the number of bytes back.
  DWORD size = kSPSummarySize;
  data->GetBinaryValue("SpecialPagesSummary", block.data(), &size);
  // A size reported beyond the block names bytes that were never read.
  if (size > kSPSummarySize) size = 0;
  // The bytes equal the cached ones, so the list, its selection and the changed flag stay as they
  // are.
  if (!ParseSummaryValue(data, block.data(), size)) return true;
  if (!m_elements.empty()) {
    // A freshly parsed list has nothing selected. The first element is chosen here, and
    // LinkCoverSelection extends that to the back cover when the first is a front cover.
    m_elements.front()->SetState(kSPSelected);
    SyncCoverOptions(data);
    LinkCoverSelection();
    int32_t number = 0;
    // A failed read keeps the earlier number, whereas RefreshNumberInSequence falls back to 0.
    if (SUCCEEDED(data->GetOptionInt("NumberInSequence", number))) m_numberInSequence = number;
  }
  SetChanged(true);
  return true;
}

// Returns false only when the block matches the cache, and true whenever the lists were rebuilt,
// even if they end up empty.
bool CSP_ListViewDisplayInfo::ParseSummaryValue(IDataMgr* data, const BYTE* block, DWORD size) {
  if (block == nullptr) size = 0;
  // An empty cache never counts as a match, so after Clear the same bytes are parsed again.
  if (!m_cached.empty() && m_cached.size() == size &&
      (size == 0 || std::memcmp(m_cached.data(), block, size) == 0))
    return false;
  m_cached.assign(block, block + size);
  // Must come before the records are read, because the readers turn codes into keywords through
  // these maps.
  FillOptionCodeMaps(data);
  // The undo snapshot goes too, since it belongs to the list being replaced.
  DestroyLists();
  m_parsed = SpecialPagesEntryList();
  size_t count = 0;
  // The first four bytes hold the record count, so a block of four bytes or fewer has no records.
  if (size > 4 && size <= kSPSummarySize) count = m_parsed.Parse(m_cached.data(), size);
  if (count == 0) return true;
  // Current only looks at an entry; the loop moves on because each reader below takes one with
  // Next. A new case must do the same. Any nonzero type without its own case is read as an
  // exception.
  for (const SpecialPagesEntry* e = m_parsed.Current(); e != nullptr && e->Type() != 0;
       e = m_parsed.Current()) {
    switch (e->Type()) {
      case kSpecialPagesFrontCover:
      case kSpecialPagesBackCover: AddCoverFromRecord(); break;
      case kSpecialPagesInsert: AddInsertFromRecord(); break;
      default: AddExceptionFromRecord(); break;
    }
  }
  return true;
}

// The readers take the fields from the reader's unpacked entries: a cover at {1 cover
// option, 2 printing, 4 size, 6 length, 8 width, 10 type, 11 colour, 12 inserter,
// 14 units}, an insert at {1 option, 2 size, 4 length, 6 width, 8 type, 9 colour,
// 10 inserter, 12 units, 14 page, 16 sheets}, an exception at {2 size, 4 length,
// 6 width, 8 type, 9 colour, 12 duplex, 13 units, 14 first, 16 last page}.

bool CSP_ListViewDisplayInfo::AddCoverFromRecord() {
  // The offsets are those of the unpacked entry and differ from the packed ones in
  // WriteCoverRecord: the paper size is at 4 here but at 3 there, the colour at 11 here but at 5
  // there.
  SpecialPagesEntry r;
  if (!m_parsed.Next(&r)) return false;
  m_elements.push_back(std::make_unique<CSP_CoverElement>(
      FindByteKeyword(CodeMap::Cover, r.Byte(1)), FindPaperSizeKeyword(r.Word(4)),
      FindByteKeyword(CodeMap::Color, r.Byte(11)), FindByteKeyword(CodeMap::Type, r.Byte(10)),
      FindByteKeyword(CodeMap::Printing, r.Byte(2)), FindByteKeyword(CodeMap::Tray8, r.Byte(12)),
      FindByteKeyword(CodeMap::Units, r.Byte(14)), r.Word(6), r.Word(8),
      r.Type() == kSpecialPagesFrontCover ? kSPFrontCover : kSPBackCover, kSPNotSelected));
  return true;
}

bool CSP_ListViewDisplayInfo::AddInsertFromRecord() {
  SpecialPagesEntry r;
  if (!m_parsed.Next(&r)) return false;
  // The sheet count at 16 is passed before the page at 14, followed by length and width. All four
  // are plain numbers, so a swapped pair would still compile.
  m_elements.push_back(std::make_unique<CSP_InsertElement>(
      FindByteKeyword(CodeMap::Insert, r.Byte(1)), FindPaperSizeKeyword(r.Word(2)),
      FindByteKeyword(CodeMap::Color, r.Byte(9)), FindByteKeyword(CodeMap::Type, r.Byte(8)),
      FindByteKeyword(CodeMap::Tray8, r.Byte(10)), FindByteKeyword(CodeMap::Units, r.Byte(12)),
      r.Word(16), r.Word(14), r.Word(4), r.Word(6), kSPNotSelected));
  return true;
}

bool CSP_ListViewDisplayInfo::AddExceptionFromRecord() {
  SpecialPagesEntry r;
  if (!m_parsed.Next(&r)) return false;
  // Here the state stands in the middle of the arguments, with the duplex keyword and the page
  // range after it.
  m_elements.push_back(std::make_unique<CSP_ExceptionElement>(
      FindPaperSizeKeyword(r.Word(2)), FindByteKeyword(CodeMap::Color, r.Byte(9)),
      FindByteKeyword(CodeMap::Type, r.Byte(8)), FindByteKeyword(CodeMap::Units, r.Byte(13)),
      r.Word(4), r.Word(6), kSPNotSelected, FindByteKeyword(CodeMap::Duplex, r.Byte(12)),
      r.Word(14), r.Word(16)));
  return true;
}

// --- writing ---------------------------------------------------------------------------

bool CSP_ListViewDisplayInfo::FitsSummaryValue() const {
  // Checks the numbers of each kind, not their order in the list.
  size_t fronts = 0, backs = 0, inserts = 0, exceptions = 0;
  for (const auto& e : m_elements) {
    const int32_t kind = e->GetKind();
    if (kind == kSPFrontCover)
      ++fronts;
    else if (kind == kSPInsert)
      ++inserts;
    else if (kind == kSPException)
      ++exceptions;
    else
      ++backs;  // every other kind is written as a back cover
  }
  return fronts <= 1 && backs <= 1 && inserts <= kSPMaxInserts && exceptions <= kSPMaxExceptions;
}

// Packs the list into m_cached and returns a pointer into it, which holds only until the cache is
// next rebuilt or cleared. A list over the limits gives null and size 0 and leaves the cache
// alone.
const BYTE* CSP_ListViewDisplayInfo::BuildSummaryValue(DWORD& size) {
  if (!FitsSummaryValue()) {
    size = 0;
    return nullptr;
  }
  // The full block is zeroed first, so bytes behind the last record are zero. As the cache then
  // holds what was built, ParseSummaryValue sees the same bytes as unchanged when they are read
  // back, and the list keeps its selection and undo.
  m_cached.assign(kSPSummarySize, 0);
  const uint32_t count = static_cast<uint32_t>(m_elements.size());
  // Writes the count low byte first on any platform: 3 becomes 03 00 00 00.
  for (size_t i = 0; i < 4; ++i) m_cached[i] = static_cast<BYTE>(count >> (8 * i));
  BYTE* out = m_cached.data() + 4;
  // Each writer returns the length of its record, which places the next one directly behind it
  // without padding.
  for (const auto& e : m_elements) {
    switch (e->GetKind()) {
      case kSPInsert: out += WriteInsertRecord(out, *e); break;
      case kSPException: out += WriteExceptionRecord(out, *e); break;
      default: out += WriteCoverRecord(out, *e); break;
    }
  }
  *out = 0;
  size = kSPSummarySize;
  return m_cached.data();
}

// Writes fields at fixed offsets and relies on the caller's zeroed block for any byte it does not
// set. Keywords missing from the maps are stored as 0.
size_t CSP_ListViewDisplayInfo::WriteCoverRecord(BYTE* out, const CSPElement& e) const {
  const RecordWriter w{out};
  w.Byte(0, e.GetKind() == kSPFrontCover ? kSpecialPagesFrontCover : kSpecialPagesBackCover);
  w.Byte(1, kSPCoverRecordSize);
  w.Byte(2, FindByteCode(CodeMap::Cover, e.GetCoverOption()));
  w.Word(3, FindPaperSizeCode(e.GetPaperSize()));
  w.Byte(5, FindByteCode(CodeMap::Color, e.GetPaperColor()));
  w.Byte(6, FindByteCode(CodeMap::Type, e.GetPaperType()));
  w.Byte(7, FindByteCode(CodeMap::Printing, e.GetCoverPrintingOption()));
  w.Byte(8, FindByteCode(CodeMap::Tray8, e.GetTray8Inserter()));
  w.Byte(9, FindByteCode(CodeMap::Units, e.GetUnits()));
  w.Word(10, e.GetCustomLength());
  w.Word(12, e.GetCustomWidth());
  return kSPCoverRecordSize;
}

size_t CSP_ListViewDisplayInfo::WriteInsertRecord(BYTE* out, const CSPElement& e) const {
  const RecordWriter w{out};
  w.Byte(0, kSpecialPagesInsert);
  w.Byte(1, kSPInsertRecordSize);
  w.Byte(2, FindByteCode(CodeMap::Insert, e.GetInsertOption()));
  w.Word(3, FindPaperSizeCode(e.GetPaperSize()));
  w.Byte(5, FindByteCode(CodeMap::Color, e.GetPaperColor()));
  w.Byte(6, FindByteCode(CodeMap::Type, e.GetPaperType()));
  w.Byte(7, FindByteCode(CodeMap::Tray8, e.GetTray8Inserter()));
  w.Byte(8, FindByteCode(CodeMap::Units, e.GetUnits()));
  // Quantity and page come before the custom length and width here, while a cover record has only
  // the latter two after its units.
  w.Word(9, e.GetInsertQuantity());
  w.Word(11, e.GetInsertPage());
  w.Word(13, e.GetCustomLength());
  w.Word(15, e.GetCustomWidth());
  return kSPInsertRecordSize;
}

size_t CSP_ListViewDisplayInfo::WriteExceptionRecord(BYTE* out, const CSPElement& e) const {
  const RecordWriter w{out};
  w.Byte(0, kSpecialPagesException);
  w.Byte(1, kSPExceptionRecordSize);
  // An exception has no option byte, so its paper size starts at 2 and the later fields do not
  // line up with those of covers and inserts.
  w.Word(2, FindPaperSizeCode(e.GetPaperSize()));
  w.Byte(4, FindByteCode(CodeMap::Color, e.GetPaperColor()));
  w.Byte(5, FindByteCode(CodeMap::Type, e.GetPaperType()));
  w.Byte(6, FindByteCode(CodeMap::Duplex, e.GetExceptionDuplex()));
  w.Byte(7, FindByteCode(CodeMap::Units, e.GetUnits()));
  w.Word(8, e.GetFirstPage());
  w.Word(10, e.GetLastPage());
  w.Word(12, e.GetCustomLength());
  w.Word(14, e.GetCustomWidth());
  return kSPExceptionRecordSize;
}

// --- the selection ---------------------------------------------------------------------

int32_t CSP_ListViewDisplayInfo::GetSelectionKind(size_t& count) const {
  // The count tells the two meanings of 5 apart: 0 with 5 is an empty selection, 2 with 5 a mixed
  // one. The walk never stops early, so the count is complete even after a mix was found.
  count = 0;
  int32_t kind = 5;
  for (const auto& e : m_elements) {
    if (e->GetState() != kSPSelected) continue;
    const int32_t k = e->GetKind();
    if (count++ == 0) {
      kind = k;
      continue;
    }
    const bool cover = k == kSPFrontCover || k == kSPBackCover;
    // Front and back covers count as one kind, and the first one's kind is returned. An insert or
    // exception beside them turns the result into 5, which no later element changes.
    if (kind == kSPFrontCover || kind == kSPBackCover) {
      if (!cover) kind = 5;
    } else if (kind != 5 && k != kind) {
      kind = 5;
    }
  }
  return kind;
}

// Two selected covers are not a multiple edit; only several inserts or several exceptions are.
bool CSP_ListViewDisplayInfo::IsMultiEdit() const {
  if (GetOpenDialog() != 4) return false;
  size_t count = 0;
  const int32_t kind = GetSelectionKind(count);
  return (kind == kSPInsert || kind == kSPException) && count > 1;
}

// --- the rest --------------------------------------------------------------------------

bool CSP_ListViewDisplayInfo::RefreshNumberInSequence(IDataMgr* data) {
  int32_t number = 0;
  // A failed read counts as 0, so losing a nonzero number is reported as a change.
  if (FAILED(data->GetOptionInt("NumberInSequence", number))) number = 0;
  const bool changed = number != m_numberInSequence;
  m_numberInSequence = number;
  return changed;
}

// Pages 3 to 3 give "3" and 3 to 7 give "3-7"; a null element or another kind gives an empty text.
std::string CSP_ListViewDisplayInfo::GetPageRangeText(const CSPElement* element) const {
  if (element == nullptr || element->GetKind() != kSPException) return {};
  if (element->GetFirstPage() == element->GetLastPage())
    return std::to_string(element->GetFirstPage());
  return std::to_string(element->GetFirstPage()) + "-" + std::to_string(element->GetLastPage());
}

void CSP_ListViewDisplayInfo::DestroyLists() {
  m_undoElements.clear();
  m_elements.clear();
}

// Resets the lists, the cache and the operation state, but keeps the option code maps and the
// sequence number. The flag is set directly, not through SetChanged.
void CSP_ListViewDisplayInfo::Clear() {
  m_cached.clear();
  m_cached.shrink_to_fit();
  DestroyLists();
  m_lastOperation = 0;
  m_openDialog = 0;
  m_changed = false;
}

// --- the process-wide map --------------------------------------------------------------

namespace {

// Guards creation of the map and the lookup of its slots, not the use of the objects handed out.
std::unique_ptr<CCriticalSection2> g_mapLock;
std::unique_ptr<SPDisplayInfoMap> g_map;

// Creation of the lock is not itself guarded, which is why SPDisplayInfoMapAttach should run
// before several threads use the map.
CCriticalSection2& MapLock() {
  if (!g_mapLock) g_mapLock = std::make_unique<CCriticalSection2>();
  return *g_mapLock;
}

}  // namespace

// The map stays owned here; the caller gets a plain pointer that ends with SPDisplayInfoMapDetach.
SPDisplayInfoMap* GetSPDisplayInfoMap() {
  CCritSecLock lock(MapLock());
  if (!g_map) g_map = std::make_unique<SPDisplayInfoMap>();
  return g_map.get();
}

CSP_ListViewDisplayInfo* GetSPDisplayInfo(SPDisplayInfoMap* map, int32_t key) {
  if (map == nullptr) return nullptr;
  CCritSecLock lock(MapLock());
  // Indexing adds an empty slot for a new key, which is filled at once, so each key gets its
  // object on first request. The object is held by pointer and keeps its address when other keys
  // are added.
  auto& slot = (*map)[key];
  if (!slot) slot = std::make_unique<CSP_ListViewDisplayInfo>();
  return slot.get();
}

void DestroySPDisplayInfoMap() {
  // The map is created only after the lock, so without a lock there is no map to empty.
  if (!g_mapLock) return;
  CCritSecLock lock(*g_mapLock);
  // Destroys the objects but keeps the map itself, so a map pointer stays usable while object
  // pointers obtained from it do not.
  if (g_map) g_map->clear();
}

void SPDisplayInfoMapAttach() { MapLock(); }

// The lock goes last, after the guard inside DestroySPDisplayInfoMap has released it. A later
// request would create both anew.
void SPDisplayInfoMapDetach() {
  DestroySPDisplayInfoMap();
  g_map.reset();
  g_mapLock.reset();
}

}  // namespace Qvpf
