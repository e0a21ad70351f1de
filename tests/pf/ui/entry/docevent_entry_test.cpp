// tests/pf/ui/entry/docevent_entry_test.cpp - the document-event entry, its registry and
// the QUERYFILTER answer

#include "qvui/entry/docevent_entry.h"

#include "qvui/docevent/docevent.h"
#include "qvui/entry/ui_statics.h"

#include "host/host.h"
#include "fake_devicemodelmgr.h"
#include "win/error.h"
#include "win/handle.h"
#include "win/sync.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <map>
#include <string>
#include <vector>

namespace {

// Sends document events to DocEventEntry and checks both its answer and the map that keeps one
// object per printer handle. CREATEDCPRE puts an object in the map and DELETEDC takes it out; the
// handles are made-up numbers that serve as keys. The filter question needs neither handle nor
// object: it fills the caller's buffer with the event numbers of a kind, and the list is longer
// for kinds 1 and 3 while a named mutex exists. The last cases check a keyword lookup and the
// process-wide tables.
HANDLE FakePrinter(uintptr_t n) { return reinterpret_cast<HANDLE>(0x5000 + n); }

class DocEventEntryTest : public ::testing::Test {
 protected:
  void SetUp() override { host::resetAll(); }
  // The map outlives a test, so an object left by one case would be found by the next. begin() is
  // read afresh each round because a removal invalidates the iterator to its entry.
  void TearDown() override {
    // Objects left by a case go with it.
    Qvpf::CCritSecLock lock(DocEventMapLock());
    while (!GetDocEventMap().empty()) RemoveDocEvent(GetDocEventMap().begin()->first);
  }
  // Only CREATEDCPRE carries input, a struct on this stack frame that is valid just for the call;
  // other events go with size 0 and null.
  int Event(HANDLE printer, int event, int kind, bool informationContext = false) {
    DOCEVENT_CREATEDCPRE pre{nullptr, nullptr, nullptr, informationContext ? TRUE : FALSE};
    const bool create = event == DOCUMENTEVENT_CREATEDCPRE;
    return DocEventEntry(printer, nullptr, event, create ? sizeof pre : 0, create ? &pre : nullptr,
                         0, nullptr, nullptr, kind);
  }
};

TEST_F(DocEventEntryTest, ObjectLivesFromCreateToDeleteDc) {
  const HANDLE p = FakePrinter(1);
  EXPECT_EQ(Event(p, DOCUMENTEVENT_STARTDOC, 3), 0) << "no object yet";
  EXPECT_EQ(Event(p, DOCUMENTEVENT_CREATEDCPRE, 3), 1) << "the object's handler answers";
  ASSERT_NE(FindDocEvent(p), nullptr);
  // An object exists here and the answer is still 0, as it was for STARTDOC without one; the
  // answer alone does not tell, so FindDocEvent is asked as well.
  EXPECT_EQ(Event(p, DOCUMENTEVENT_ENDDOCPOST, 3), 0);
  // DELETEDC: the handler's 0 becomes 1, and the object is gone after it.
  EXPECT_EQ(Event(p, DOCUMENTEVENT_DELETEDC, 3), 1);
  EXPECT_EQ(FindDocEvent(p), nullptr);
  EXPECT_EQ(Event(p, DOCUMENTEVENT_DELETEDC, 3), 0) << "nothing left to delete";
}

TEST_F(DocEventEntryTest, InformationContextGetsNoObject) {
  const HANDLE p = FakePrinter(2);
  EXPECT_EQ(Event(p, DOCUMENTEVENT_CREATEDCPRE, 3, true), 1);
  EXPECT_EQ(FindDocEvent(p), nullptr);
  for (int event : {DOCUMENTEVENT_STARTDOC, DOCUMENTEVENT_ENDDOC, DOCUMENTEVENT_DELETEDC})
    EXPECT_EQ(Event(p, event, 3), 0) << event;
}

TEST_F(DocEventEntryTest, KindsWithoutAnObjectClass) {
  struct Case {
    int kind;
    int createResult;
  };
  for (const Case c : {Case{2, 0}, Case{4, 0}, Case{5, 0}, Case{0, 0}}) {
    // Each kind gets a handle of its own, 0x500C for kind 2, so an entry left by one kind cannot
    // answer for another.
    const HANDLE p = FakePrinter(10 + static_cast<uintptr_t>(c.kind));
    EXPECT_EQ(Event(p, DOCUMENTEVENT_CREATEDCPRE, c.kind), c.createResult) << c.kind;
    EXPECT_EQ(FindDocEvent(p), nullptr) << c.kind;
    EXPECT_EQ(Event(p, DOCUMENTEVENT_DELETEDC, c.kind), 0) << c.kind;
  }
  // Kind 5 is refused before anything else, the filter question included.
  std::vector<DWORD> buf(8, 0);
  auto* f = reinterpret_cast<DOCEVENT_FILTER*>(buf.data());
  // Eight DWORDs hold the four header fields and four places, room enough for an answer; a
  // returned count other than 0 would show that kind 5 got one.
  f->cElementsAllocated = 4;
  EXPECT_EQ(DocEventEntry(FakePrinter(3), nullptr, DOCUMENTEVENT_QUERYFILTER, 0, nullptr,
                          buf.size() * 4, f, nullptr, 5),
            0);
  EXPECT_EQ(f->cElementsReturned, 0u);
}

TEST_F(DocEventEntryTest, SecondCreateReplacesTheFirstObject) {
  const HANDLE p = FakePrinter(4);
  Event(p, DOCUMENTEVENT_CREATEDCPRE, 1);
  // Kept for its address alone: the second create takes this object out of the map, so the pointer
  // must not be followed afterwards.
  Qvpf::CDocEvent* first = FindDocEvent(p);
  Event(p, DOCUMENTEVENT_CREATEDCPRE, 1);
  ASSERT_NE(FindDocEvent(p), nullptr);
  EXPECT_NE(FindDocEvent(p), first);
  Event(FakePrinter(5), DOCUMENTEVENT_CREATEDCPRE, 3);
  EXPECT_EQ(GetDocEventMap().size(), 2u) << "one object per printer handle";
}

// --- Filter ---------------------------------------------------------------------------

struct FilterCase {
  const char* name;
  int kind;
  // True when the test holds the kind's named mutex while it asks; in the table this adds event 11
  // and changes nothing else.
  bool mutexHeld;
  std::vector<DWORD> events;
};

const FilterCase kFilters[] = {
    {"Unidrv", 3, false, {1, 4, 5, 7, 8, 10, 13, 14}},
    {"UnidrvWithSettingsInterface", 3, true, {1, 4, 5, 7, 8, 10, 11, 13, 14}},
    {"PostScript", 1, false, {1, 4, 5, 6, 10, 13, 14}},
    {"PostScriptWithSettingsInterface", 1, true, {1, 4, 5, 6, 10, 11, 13, 14}},
    {"OtherKind", 2, false, {1, 10}},
};

class DocEventFilterTest : public ::testing::TestWithParam<FilterCase> {
 protected:
  void SetUp() override { host::resetAll(); }
};

// The buffer is the header, the places and one guard word: for 14 places 4 + 14 + 1 = 19 DWORDs,
// with the guard at index 18. cbSize covers the guard too, so only cElementsAllocated tells the
// entry where to stop.
std::vector<DWORD> Filter(int kind, UINT places, UINT* needed = nullptr) {
  std::vector<DWORD> buf(offsetof(DOCEVENT_FILTER, aDocEventCall) / 4 + places + 1, 0xAAAAAAAA);
  auto* f = reinterpret_cast<DOCEVENT_FILTER*>(buf.data());
  f->cbSize = static_cast<UINT>(buf.size() * 4);
  f->cElementsAllocated = places;
  EXPECT_EQ(DocEventEntry(nullptr, nullptr, DOCUMENTEVENT_QUERYFILTER, 0, nullptr, f->cbSize, f,
                          nullptr, kind),
            1);
  if (needed != nullptr) *needed = f->cElementsNeeded;
  const size_t at = offsetof(DOCEVENT_FILTER, aDocEventCall) / 4;
  EXPECT_EQ(buf[at + places], 0xAAAAAAAAu) << "nothing past the places offered";
  return std::vector<DWORD>(buf.begin() + static_cast<ptrdiff_t>(at),
                            buf.begin() + static_cast<ptrdiff_t>(at + f->cElementsReturned));
}

TEST_P(DocEventFilterTest, ListsTheKindsEvents) {
  const FilterCase& c = GetParam();
  HANDLE held = nullptr;
  if (c.mutexHeld) {
    held = CreateMutexA(nullptr, TRUE, SettingsInterfaceMutexName(c.kind).c_str());
    ASSERT_NE(held, nullptr);
  }
  UINT needed = 0;
  EXPECT_EQ(Filter(c.kind, 14, &needed), c.events);
  EXPECT_EQ(needed, c.events.size());
  // Too few places: the first ones, and the count the caller needs.
  const std::vector<DWORD> firstTwo(c.events.begin(), c.events.begin() + 2);
  EXPECT_EQ(Filter(c.kind, 2, &needed), firstTwo);
  EXPECT_EQ(needed, c.events.size());
  // Closed before the probe, which would otherwise find this mutex and not one left by the entry.
  if (held != nullptr) CloseHandle(held);
  // The question leaves no mutex of its own behind.
  if (c.kind == 1 || c.kind == 3) {
    HANDLE probe = CreateMutexA(nullptr, TRUE, SettingsInterfaceMutexName(c.kind).c_str());
    // CreateMutexA succeeds on an existing name too, so the last error is what tells a new mutex
    // from a found one; it must be read before another call changes it.
    EXPECT_NE(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
    CloseHandle(probe);
  }
}

// gtest takes the row's name as the test suffix, so names must be unique and free of spaces and
// punctuation.
INSTANTIATE_TEST_SUITE_P(Kinds, DocEventFilterTest, ::testing::ValuesIn(kFilters),
                         [](const auto& i) { return std::string(i.param.name); });

// --- Model keyword --------------------------------------------------------------------

struct KeywordManager : pftest::FakeDeviceModelMgr {
  HRESULT GetKeywordString(const std::string& keyword, std::string& value) override {
    // Noted before the lookup, so the test sees the exact text asked for even when the lookup
    // fails.
    asked = keyword;
    auto it = keywords.find(keyword);
    if (it == keywords.end()) return E_FAIL;
    value = it->second;
    return S_OK;
  }
  std::map<std::string, std::string> keywords;
  std::string asked;
};

TEST(ModelKeywordTest, ReadsStarNameColonAsExactTrue) {
  KeywordManager mgr;
  struct Case {
    const char* value;
    bool expected;
  };
  for (const Case c : {Case{"True", true}, Case{"true", false}, Case{"False", false}}) {
    mgr.keywords["*CapSupport_ENABLE_FAX_COVER_SHEET:"] = c.value;
    EXPECT_EQ(IsModelKeywordTrue(&mgr, "CapSupport_ENABLE_FAX_COVER_SHEET"), c.expected) << c.value;
    EXPECT_EQ(mgr.asked, "*CapSupport_ENABLE_FAX_COVER_SHEET:");
  }
  mgr.keywords.clear();
  EXPECT_FALSE(IsModelKeywordTrue(&mgr, "CapSupport_ENABLE_FAX_COVER_SHEET"));
}

// --- Process-wide tables --------------------------------------------------------------

TEST(UiStaticsTest, LayoutCodeTable) {
  const auto& table = LayoutCodeTable();
  ASSERT_EQ(table.size(), 105u);
  struct Probe {
    size_t index;
    const char* code;
    DWORD picture;
    LONG x, y;
  };
  for (const Probe p : {Probe{0, "lbp", 26113, 23, 44}, Probe{104, "rl", 26180, 104, 41},
                        Probe{7, "lL11lpr", 26117, 96, -1}, Probe{75, "lLTp", 24144, 93, 53},
                        Probe{86, "l16Klr", 24146, 52, 80}, Probe{63, "rLTlp", 26173, 31, 85}}) {
    EXPECT_EQ(table[p.index].code, p.code) << p.index;
    EXPECT_EQ(table[p.index].pictureId, p.picture) << p.index;
    EXPECT_EQ(table[p.index].x, p.x) << p.index;
    EXPECT_EQ(table[p.index].y, p.y) << p.index;
  }
  for (size_t i = 0; i < table.size(); ++i) {
    EXPECT_EQ(table[i].fourth, 3u) << i;
    // Rows 4 to 11 and 36 to 43, sixteen in all, have y at -1; the comparison fails both for a
    // missing -1 and for one in another row.
    const bool topRow = (i >= 4 && i <= 11) || (i >= 36 && i <= 43);
    EXPECT_EQ(table[i].y == -1, topRow) << i << " " << table[i].code;
    for (size_t j = 0; j < i; ++j) EXPECT_NE(table[i].code, table[j].code) << i << " " << j;
  }
  EXPECT_EQ(SwitchTextOn(), "On");
  EXPECT_TRUE(FavoritesCache().empty());
}

}  // namespace
