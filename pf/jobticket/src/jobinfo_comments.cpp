// pf/jobticket/src/jobinfo_comments.cpp - the comment record, its page table and the
// writer of the "@PJL COMMENT QVJOBINFO " lines

#include "qvjobticket/jobinfo_comments.h"

#include "qvpf/codepage.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

namespace Qvpf {

namespace jobinfo_writer {

// The command text is the head of each line. Its length is taken with sizeof minus one so that the
// terminating zero never enters the output.
constexpr char kPrefix[] = "@PJL COMMENT QVJOBINFO ";
constexpr size_t kPrefixLength = sizeof kPrefix - 1;

// Turns a numeric field into its keyword. A value past the end of the table gives null, which
// callers treat as "no text", so an out-of-range setting is not read from beyond the array.
// Negative fields cast to uint32_t become huge and fail the same test.
const char* Pick(const char* const* table, size_t count, uint32_t value) {
  return value < count ? table[value] : nullptr;
}
// Works only on a real array: given a pointer, sizeof would yield a wrong count.
#define QV_JI_PICK(table, value) Pick(table, sizeof table / sizeof table[0], value)

// In this and the following tables the position is the numeric value held in the record, so
// reordering or inserting an entry changes what existing records print.
constexpr const char* kPdl[] = {"UNKNOWN", "KORVO", "POSTSCRIPT", "PCLXL", "HBPL"};
constexpr const char* kJobType[] = {"PRINT", "DIRECTFAX", "INTERNETFAX", "FORMREGISTRATION"};
constexpr const char* kStored[] = {"IMMEDIATE",   "SECURITY",       "PROOF",
                                   "DELAY",       "QUICKCOPY",      "PERSONALBOX",
                                   "PRIVATEMAILBOX", "PUBLICMAILBOX"};
constexpr const char* kDuplex[] = {"SIMPLEX", "DUPLEX", "TUMBLE"};
constexpr const char* kColor[] = {"GRAYSCALE", "COLOR", "UNICOLOR", "BICOLOR"};
constexpr const char* kNupEx[] = {"UNKNOWN",       "RIGHTTODOWN",   "LEFTTOUP",    "RIGHTTHENDOWN",
                                  "DOWNTHENRIGHT", "LEFTTHENDOWN", "DOWNTHENLEFT"};
constexpr const char* kBooklet[] = {"NOBOOKLET", "NONEDIVIDE", "AUTODIVIDE", "MANUALDIVIDE"};
constexpr const char* kOrder[] = {"1TON", "NTO1"};
// Here 0 means ON and 1 means OFF, the reverse of kOffOn below. STAPLE and PUNCH use this table,
// while SADDLESTAPLE, TONERSAVE and CUD use the other, so the two can't be swapped or merged.
constexpr const char* kOnOff[] = {"ON", "OFF"};
constexpr const char* kOffOn[] = {"OFF", "ON"};
constexpr const char* kStapleEx[] = {"UNKNOWN",    "TOPLEFT",     "TOPDUAL",    "TOPRIGHT",
                                     "RIGHTDUAL",  "BOTTOMRIGHT", "BOTTOMDUAL", "BOTTOMLEFT",
                                     "LEFTDUAL",   "TOPQUAD",     "RIGHTQUAD",  "BOTTOMQUAD",
                                     "LEFTQUAD"};
constexpr const char* kHoles[] = {"UNKNOWN", "TWO", "THREE", "FOUR", "COIL"};
constexpr const char* kLocation[] = {"UNKNOWN", "TOP", "RIGHT", "BOTTOM", "LEFT"};
constexpr const char* kSlip[] = {"NOSLIPSHEET", "EMPTY", "COPY"};
constexpr const char* kOrientation[] = {"UNKNOWN", "PORTRAIT", "ROTATEDPORTRAIT", "LANDSCAPE",
                                        "ROTATEDLANDSCAPE"};
constexpr const char* kMixed[] = {"UNKNOWN", "NONE", "TYPE1", "TYPE2"};
constexpr const char* kBind[] = {"UNKNOWN", "OFF", "TOP", "RIGHT", "BOTTOM", "LEFT"};
constexpr const char* kMode[] = {"UNKNOWN", "COLOR", "MONOCHROME", "EMPTY"};

// The text of one key after the prefix; false when its value gives no text.
bool KeyText(const JobInfoComments& r, int key, std::string& out) {
  const uint32_t v = r.value[key];
  // Signed view for the count keys: a stored 0xFFFFFFFF reads as -1 and is dropped by the positive
  // test instead of printing as a huge number.
  const auto sv = static_cast<int32_t>(v);
  char text[160];
  const char* name = nullptr;
  // Formats a keyword into text, or reports false when Pick found none, so the key yields no line
  // at all.
  auto named = [&](const char* format, const char* table) {
    if (table == nullptr) return false;
    std::snprintf(text, sizeof text, format, table);
    return true;
  };
  // Used for counts where zero or less has no meaning: JOBCOPIES with 2 prints "JOBCOPIES=2", with
  // 0 it prints nothing.
  auto positive = [&](const char* format) {
    if (sv <= 0) return false;
    std::snprintf(text, sizeof text, format, sv);
    return true;
  };
  bool ok = false;
  switch (key) {
    case kJiVersion: ok = named("VERSION=%s", "1.3.0"); break;
    case kJiBegin: ok = named("%s", "BEGIN"); break;
    case kJiPdlType:
      name = QV_JI_PICK(kPdl, v);
      if (name != nullptr) {
        std::snprintf(text, sizeof text, "PDLTYPE=PDL[%s]:VERSION[%s]", name, r.pdlVersion);
        ok = true;
      }
      break;
    case kJiJobType: ok = named("JOBTYPE=%s", QV_JI_PICK(kJobType, v)); break;
    case kJiStoredJobType: ok = named("STOREDJOBTYPE=%s", QV_JI_PICK(kStored, v)); break;
    case kJiJobCopies: ok = positive("JOBCOPIES=%d"); break;
    case kJiPageCopies: ok = positive("PAGECOPIES=%d"); break;
    case kJiDuplexType: ok = named("DUPLEXTYPE=%s", QV_JI_PICK(kDuplex, v)); break;
    case kJiColorMode: ok = named("COLORMODE=%s", QV_JI_PICK(kColor, v)); break;
    case kJiNup: ok = positive("NUP=%d"); break;
    case kJiNupEx: ok = named("NUPEX=%s", QV_JI_PICK(kNupEx, v)); break;
    case kJiPoster: ok = positive("POSTER=%d"); break;
    case kJiBookletType:
      name = QV_JI_PICK(kBooklet, v);
      // Values 0 and 1 need no threshold. The two dividing types, 2 and 3, are written only with a
      // threshold above zero, so AUTODIVIDE with threshold 20 gives
      // "BOOKLETTYPE=TYPE[AUTODIVIDE]:THRESHOLD[20]" and with threshold 0 gives no line.
      if (name != nullptr && v <= 1) {
        std::snprintf(text, sizeof text, "BOOKLETTYPE=TYPE[%s]", name);
        ok = true;
      } else if (name != nullptr && r.bookletThreshold > 0) {
        std::snprintf(text, sizeof text, "BOOKLETTYPE=TYPE[%s]:THRESHOLD[%d]", name,
                      r.bookletThreshold);
        ok = true;
      }
      break;
    case kJiPageOrder: ok = named("PAGEORDER=%s", QV_JI_PICK(kOrder, v)); break;
    case kJiStaple:
      // Written only while the job type value is 0, PRINT. The value is read without looking at
      // its presence flag, so a job type that is set but not marked present still counts.
      ok = r.value[kJiJobType] == 0 && named("STAPLE=%s", QV_JI_PICK(kOnOff, v));
      break;
    case kJiStapleEx: ok = named("STAPLEEX=%s", QV_JI_PICK(kStapleEx, v)); break;
    case kJiSaddleStaple: ok = named("SADDLESTAPLE=%s", QV_JI_PICK(kOffOn, v)); break;
    case kJiPunch:
      ok = r.value[kJiJobType] == 0 && named("PUNCH=%s", QV_JI_PICK(kOnOff, v));
      break;
    case kJiPunchEx: {
      name = QV_JI_PICK(kHoles, v);
      const char* where =
          Pick(kLocation, sizeof kLocation / sizeof kLocation[0],
               static_cast<uint32_t>(r.punchLocation));
      // Both the hole name and the location must be known. A bad location suppresses the whole
      // key, not just its LOCATION part.
      if (name == nullptr || where == nullptr) break;
      // Location 0 is the unknown one and is left out: holes 1 with location 0 gives
      // "PUNCHEX=HOLES[TWO]", with location 4 "PUNCHEX=HOLES[TWO]:LOCATION[LEFT]".
      if (r.punchLocation == 0)
        std::snprintf(text, sizeof text, "PUNCHEX=HOLES[%s]", name);
      else
        std::snprintf(text, sizeof text, "PUNCHEX=HOLES[%s]:LOCATION[%s]", name, where);
      ok = true;
      break;
    }
    case kJiSlipSheet: ok = named("SLIPSHEET=%s", QV_JI_PICK(kSlip, v)); break;
    case kJiTonerSave: ok = named("TONERSAVE=%s", QV_JI_PICK(kOffOn, v)); break;
    case kJiOrientation: ok = named("ORIENTATION=%s", QV_JI_PICK(kOrientation, v)); break;
    case kJiMixedSizeType: ok = named("MIXEDSIZETYPE=%s", QV_JI_PICK(kMixed, v)); break;
    case kJiBindMargin: ok = named("BINDMARGIN=%s", QV_JI_PICK(kBind, v)); break;
    case kJiCud: ok = named("CUD=%s", QV_JI_PICK(kOffOn, v)); break;
    // The three page and sheet totals are printed even when zero, unlike the count keys that go
    // through the positive test.
    case kJiPhysicalPages:
      std::snprintf(text, sizeof text, "PHYSICALPAGES=%lu", static_cast<unsigned long>(v));
      ok = true;
      break;
    case kJiLogicalPages:
      std::snprintf(text, sizeof text, "LOGICALPAGES=%lu", static_cast<unsigned long>(v));
      ok = true;
      break;
    case kJiEstimatedSheets:
      std::snprintf(text, sizeof text, "ESTIMATEDSHEETS=%lu", static_cast<unsigned long>(v));
      ok = true;
      break;
    // Any non-zero value is ON, so this key has no out-of-range case.
    case kJiPassThrough: ok = named("PASSTHROUGH=%s", v != 0 ? "ON" : "OFF"); break;
    case kJiPageInfoBegin: ok = named("%s", "PAGEINFOBEGIN"); break;
    case kJiPageInfoEnd: ok = named("%s", "PAGEINFOEND"); break;
    case kJiEnd: ok = named("%s", "END"); break;
    default: break;
  }
  // Nothing is appended unless a case succeeded, so on false the caller still holds just the
  // prefix and can drop the line.
  if (ok) out.append(text);
  return ok;
}

// Appends the decimal text of \p v.
template <class T>
void AppendNumber(std::string& out, T v) {
  // Twenty-four characters hold any 64-bit integer with its sign. to_chars writes no terminator,
  // so the length comes from the returned pointer.
  char digits[24];
  const auto r = std::to_chars(digits, digits + sizeof digits, v);
  out.append(digits, r.ptr);
}

// "PAGEINFO=" and the parts of one entry (formed directly: this runs once per page).
void PageText(const JobInfoComments& r, const JobInfoPageEntry& e, std::string& out) {
  out.append("PAGEINFO=");
  bool prior = false;
  // Puts the colon in front of a part only when another part came before it, so whichever part is
  // written first follows "PAGEINFO=" directly.
  auto open = [&](const char* name) {
    if (prior) out.push_back(':');
    out.append(name);
    prior = true;
  };
  // An entry without a size skips this part. The length limit of 15 keeps the read bounded even if
  // the text has no terminator within it.
  if (r.present[kJiPartSize] != 0 && e.size[0] != 0) {
    open("SIZE[");
    out.append(e.size, strnlen(e.size, 15));
    out.push_back(']');
  }
  if (r.present[kJiPartMode] != 0) {
    // The literal count must follow the length of kMode, as must the 3 used with kDuplex below.
    const char* mode = Pick(kMode, 4, static_cast<uint32_t>(e.mode));
    open("");
    if (mode != nullptr) {
      out.append("MODE[");
      out.append(mode);
      out.push_back(']');
    }
    // The colour count belongs to the COLOR mode alone, so it is joined to the MODE part with its
    // own colon: "MODE[COLOR]:COLORS[4]".
    if (e.mode == 1 && r.present[kJiPartColors] != 0) {
      out.append(":COLORS[");
      AppendNumber(out, e.colors);
      out.push_back(']');
    }
  }
  if (r.present[kJiPartTray] != 0) {
    open("INTRAY[");
    AppendNumber(out, static_cast<uint32_t>(e.tray));
    out.push_back(']');
  }
  if (r.present[kJiPartDuplex] != 0) {
    const char* duplex = Pick(kDuplex, 3, static_cast<uint32_t>(e.duplex));
    // The name is checked before the part is opened, so an unknown duplex value leaves no stray
    // colon behind.
    if (duplex != nullptr) {
      open("DUPLEX[");
      out.append(duplex);
      out.push_back(']');
    }
  }
}

#undef QV_JI_PICK

}  // namespace jobinfo_writer

// --- Page table ---------------------------------------------------------------------------

JobInfoPageTable::~JobInfoPageTable() {
  // Only the first m_blocksUsed slots hold blocks; the list may have further slots that were never
  // filled in.
  for (uint32_t i = 0; i < m_blocksUsed; ++i) std::free(m_blocks[i]);
  std::free(m_blocks);
}

// Calling it again is harmless once the block list exists.
bool JobInfoPageTable::Init() {
  return m_blocks != nullptr || Grow();
}

// Adds room for kGrowth entries, either by enlarging the last block or by starting a new one.
// Blocks before the last are full and never move. The arithmetic relies on kBlockEntries being a
// multiple of kGrowth. With 100 and 25, say, a room of 150 in two blocks gives lastRoom 50, so the
// second block grows to 75. On failure the entries and the room stay as they were.
bool JobInfoPageTable::Grow() {
  // With no block yet, the last one is treated as full, which leads to the branch that allocates a
  // new block.
  const uint32_t lastRoom =
      m_blocksUsed == 0 ? kBlockEntries : m_room - (m_blocksUsed - 1) * kBlockEntries;
  if (lastRoom < kBlockEntries) {
    // The result goes to a separate variable because a failed realloc leaves the old block valid
    // and still owned by the list.
    void* grown = std::realloc(m_blocks[m_blocksUsed - 1],
                               (lastRoom + kGrowth) * sizeof(JobInfoPageEntry));
    if (grown == nullptr) return false;
    m_blocks[m_blocksUsed - 1] = static_cast<JobInfoPageEntry*>(grown);
  } else {
    if (m_blocksUsed == m_blocksAllocated) {
      const uint32_t slots = m_blocksAllocated + 8;
      void* list = std::realloc(m_blocks, slots * sizeof(JobInfoPageEntry*));
      if (list == nullptr) return false;
      m_blocks = static_cast<JobInfoPageEntry**>(list);
      // The new list and its capacity are stored before the block is allocated, so the table stays
      // consistent if that allocation fails.
      m_blocksAllocated = slots;
    }
    void* block = std::malloc(kGrowth * sizeof(JobInfoPageEntry));
    if (block == nullptr) return false;
    m_blocks[m_blocksUsed++] = static_cast<JobInfoPageEntry*>(block);
  }
  m_room += kGrowth;
  // The current entry may have moved with its block.
  m_current = nullptr;
  return true;
}

// Returns a zeroed entry and makes it current, or null when memory runs out. A later Append may
// move the last block, so callers must not keep entry pointers across calls; fetch them again by
// number.
JobInfoPageEntry* JobInfoPageTable::Append() {
  if (m_count == m_room && !Grow()) return nullptr;
  JobInfoPageEntry* e = &m_blocks[m_count / kBlockEntries][m_count % kBlockEntries];
  std::memset(e, 0, sizeof *e);
  ++m_count;
  m_current = e;
  return e;
}

// Page numbers start at 1, so 0 and anything above the count give null.
const JobInfoPageEntry* JobInfoPageTable::At(uint32_t number) const {
  if (number == 0 || number > m_count) return nullptr;
  const uint32_t i = number - 1;
  return &m_blocks[i / kBlockEntries][i % kBlockEntries];
}

// A number out of range clears the current entry as well as returning null.
JobInfoPageEntry* JobInfoPageTable::Seek(uint32_t number) {
  m_current = const_cast<JobInfoPageEntry*>(At(number));
  return m_current;
}

void JobInfoFreeTable(JobInfoPageTable* table) { delete table; }

// --- Record -------------------------------------------------------------------------------

JobInfoComments* JobInfoNewComments() {
  auto* record = new (std::nothrow) JobInfoComments();
  if (record == nullptr) return nullptr;
  record->pages = new (std::nothrow) JobInfoPageTable();
  if (record->pages == nullptr || !record->pages->Init()) {
    // The record already owns whatever was made of the table, which may be nothing, so one call
    // releases both.
    JobInfoFreeComments(record);
    return nullptr;
  }
  record->present[kJiVersion] = record->present[kJiBegin] = record->present[kJiEnd] = 1;
  JobInfoSetLineEnd(record);
  return record;
}

// The record owns its page table, so pointers to entries die with it.
void JobInfoFreeComments(JobInfoComments* record) {
  if (record == nullptr) return;
  JobInfoFreeTable(record->pages);
  delete record;
}

// Sets a lone line feed. The writer sends lineEndCount bytes, so the zero after it is not output.
void JobInfoSetLineEnd(JobInfoComments* record) {
  if (record == nullptr) return;
  record->lineEnd[0] = 0x0A;
  record->lineEnd[1] = 0;
  record->lineEndCount = 1;
}

// --- Writer -------------------------------------------------------------------------------

int JobInfoWriteComments(JobInfoComments* record, char* buffer, size_t size, int* more) {
  using namespace jobinfo_writer;
  if (more != nullptr) *more = 0;
  if (record == nullptr || buffer == nullptr) return -1;
  JobInfoComments& r = *record;
  const uint32_t entries = r.pages != nullptr ? r.pages->Count() : 0;
  // Runs only at the first call for a record, when nextKey is still 0; calls that resume a partly
  // written record skip it and keep the totals fixed then.
  if (r.nextKey == 0) {
    uint32_t empty = 0;
    // Entries with mode 3, EMPTY, are not counted as physical pages: five entries with two empty
    // ones give PHYSICALPAGES=3. All five still get their PAGEINFO line. Whatever value the caller
    // had put there is replaced.
    for (uint32_t n = 1; n <= entries; ++n)
      if (r.pages->At(n)->mode == 3) ++empty;
    r.value[kJiPhysicalPages] = entries - empty;
    if (entries > 0)
      r.present[kJiPhysicalPages] = r.present[kJiPageInfoBegin] = r.present[kJiPageInfo] =
          r.present[kJiPageInfoEnd] = 1;
    r.nextKey = 1;
    r.nextPage = 1;
    // Pages appended between two calls stay out of the listing, so it agrees with the total
    // already written.
    r.entriesAtStart = entries;
  }
  size_t written = 0;
  std::string line;
  line.reserve(160);
  // Copies one line; false when it does not fit.
  auto put = [&]() {
    line.append(reinterpret_cast<const char*>(r.lineEnd), r.lineEndCount);
    // Lines are copied whole or not at all. written never exceeds size, so the subtraction can't
    // wrap.
    if (line.size() > size - written) return false;
    std::memcpy(buffer + written, line.data(), line.size());
    written += line.size();
    return true;
  };
  // The position lives in the record, not in locals. On a full buffer the function returns without
  // advancing, so the next call builds the same line again and continues from there. Lines come
  // out in the numeric order of the keys.
  for (; r.nextKey <= kJiLastKey; ++r.nextKey) {
    const int key = static_cast<int>(r.nextKey);
    if (r.present[key] == 0) continue;
    if (key == kJiPageInfo) {
      // This one key expands to a line per page, and nextPage lets a resumed call continue in the
      // middle of the list.
      for (; r.nextPage <= r.entriesAtStart; ++r.nextPage) {
        line.assign(kPrefix, kPrefixLength);
        PageText(r, *r.pages->At(r.nextPage), line);
        if (!put()) {
          if (more != nullptr) *more = 1;
          return written == 0 ? -1 : static_cast<int>(written);
        }
      }
      continue;
    }
    line.assign(kPrefix, kPrefixLength);
    // A key marked present but without a printable value is skipped silently.
    if (!KeyText(r, key, line)) continue;
    if (!put()) {
      if (more != nullptr) *more = 1;
      // A buffer that cannot hold even this line would never make progress.
      return written == 0 ? -1 : static_cast<int>(written);
    }
  }
  // Rewinds to the first key, so another call writes the record from the beginning. Since nextKey
  // is 1 and not 0, the page count taken at the first call is reused.
  r.nextKey = 1;
  r.nextPage = 1;
  return static_cast<int>(written);
}

// Writes the PJL Universal Exit Language sequence with a terminating zero. The buffer needs 10
// bytes, but the result is 9, as the zero is not counted.
int JobInfoWriteUel(char* buffer, size_t size) {
  static constexpr char kUel[] = "\x1b%-12345X";
  if (buffer == nullptr || size < sizeof kUel) return kJobInfoBadBuffer;
  std::memcpy(buffer, kUel, sizeof kUel);
  return static_cast<int>(sizeof kUel - 1);
}

// Writes from the start of buffer, in spite of the name, and returns the length without the
// terminating zero.
int JobInfoAppendAnsi(const WCHAR* text, char* buffer, size_t size) {
  if (text == nullptr || buffer == nullptr) return kJobInfoBadBuffer;
  const std::u16string wide(reinterpret_cast<const char16_t*>(text));
  const std::string ansi = WideToAnsi(wide);
  // An empty result counts as a failed conversion only if there was text to convert; empty input
  // succeeds and returns 0.
  if (ansi.empty() && !wide.empty()) return kJobInfoBadConversion;
  if (ansi.size() + 1 > size) return kJobInfoBadBuffer;
  std::memcpy(buffer, ansi.c_str(), ansi.size() + 1);
  return static_cast<int>(ansi.size());
}

}  // namespace Qvpf
