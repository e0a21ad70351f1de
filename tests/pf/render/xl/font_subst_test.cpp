// tests/pf/render/xl/font_subst_test.cpp - device fonts for TrueType fonts: the printer's
// substitution table refined by character set and style, and the full scoring by
// character set, equivalent face names, pitch, family, italic and weight

#include "render_test_base.h"

#include "qvrender/font_subst.h"
#include "qvrender/rm_memory.h"

#include "host/printhost.h"
#include "host/system.h"
#include "win/error.h"
#include "win/memory.h"
#include "win/registry.h"
#include "win/spooler.h"

#include <memory>
#include <string>
#include <vector>

namespace font_subst_test {

using Qvpf::DeviceFontEntry;

struct Dev {
  std::u16string name;
  BYTE charset = 0;
  BYTE pitchAndFamily = 0x21;
  WORD weight = 400;
  BYTE italic = 0;
};

class FontSubstTest : public rendertest::RenderTest {
 protected:
  void SetUp() override {
    rendertest::RenderTest::SetUp();
    m_arena = std::make_unique<host::DdiArena>();
  }
  void TearDown() override {
    m_arena.reset();
    rendertest::RenderTest::TearDown();
  }

  void devices(const std::vector<Dev>& list) {
    m_entries.assign(list.size(), DeviceFontEntry{});
    m_pointers.clear();
    for (size_t i = 0; i < list.size(); ++i) {
      DeviceFontEntry& e = m_entries[i];
      std::char_traits<char16_t>::copy(e.name, list[i].name.c_str(),
                                       std::min<size_t>(list[i].name.size(), 31));
      e.charset = list[i].charset;
      e.pitchAndFamily = list[i].pitchAndFamily;
      e.weight = list[i].weight;
      e.italic = list[i].italic;
    }
    for (auto& e : m_entries) m_pointers.push_back(&e);
  }
  /// A TrueType font with these metrics (and FO_SIM_ITALIC when asked).
  FONTOBJ* font(BYTE charset, BYTE pitchAndFamily, USHORT weight, bool italic,
                bool simItalic = false) {
    auto ifi = std::make_unique<IFIMETRICS>();
    *ifi = IFIMETRICS{};
    ifi->cjThis = sizeof(IFIMETRICS);
    ifi->jWinCharSet = charset;
    ifi->jWinPitchAndFamily = pitchAndFamily;
    ifi->usWinWeight = weight;
    ifi->fsSelection = italic ? 1 : 0;
    FONTOBJ* fo = m_arena->deviceFont(0, ifi.get(), XFORML{1, 0, 0, 1, 0, 0});
    fo->flFontType = FO_TYPE_TRUETYPE | (simItalic ? FO_SIM_ITALIC : 0);
    m_ifis.push_back(std::move(ifi));
    return fo;
  }
  /// The multi-string of {TrueType face, device font} pairs.
  void table(const std::vector<std::u16string>& strings) {
    m_table.clear();
    for (const auto& s : strings) m_table += s + u'\0';
    m_table += u'\0';
    m_cache = m_table.data();
  }
  int lookup(FONTOBJ* fo, const char16_t* face, DWORD* index) {
    return Qvpf::FontSubstLookup(&m_cache, fo, face, m_printer, nullptr,
                                 static_cast<DWORD>(m_pointers.size()), m_pointers.data(), index);
  }
  /// The device font FontMatchDevice chooses; -1 when it chooses none.
  long long chosen(FONTOBJ* fo, const char16_t* face) {
    DWORD index = 0;
    return match(fo, face, &index) == Qvpf::kFontSubstChosen ? index : -1;
  }
  int match(FONTOBJ* fo, const char16_t* face, DWORD* index) {
    return Qvpf::FontMatchDevice(&m_cache, fo, face, m_printer, nullptr,
                                 static_cast<DWORD>(m_pointers.size()), m_pointers.data(), index);
  }

  std::unique_ptr<host::DdiArena> m_arena;
  std::vector<std::unique_ptr<IFIMETRICS>> m_ifis;
  std::vector<DeviceFontEntry> m_entries;
  std::vector<DeviceFontEntry*> m_pointers;
  std::u16string m_table;
  LPWSTR m_cache = nullptr;
};

TEST_F(FontSubstTest, TablePicksTheWesternOfTwoSameNamedDeviceFonts) {
  table({u"Arial", u"Helvetica"});
  FONTOBJ* arial = font(0, 0x22, 400, false);
  DWORD index = 99;
  devices({{u"Helvetica", 128}, {u"Helvetica", 0}, {u"Courier", 0}});
  EXPECT_EQ(lookup(arial, u"Arial", &index), Qvpf::kFontSubstChosen);
  EXPECT_EQ(index, 1u);
  // Exact and case-sensitive: no device font named "Helvetica", no substitution.
  devices({{u"helvetica", 0}, {u"Helvetica Narrow", 0}});
  EXPECT_EQ(lookup(arial, u"Arial", &index), Qvpf::kFontSubstNone);
  // Named, but no fitting character set.
  devices({{u"Helvetica", 128}});
  EXPECT_EQ(lookup(arial, u"Arial", &index), Qvpf::kFontSubstNone);
  // A face the table does not name.
  devices({{u"Helvetica", 0}});
  EXPECT_EQ(lookup(arial, u"Verdana", &index), Qvpf::kFontSubstNone);
}

TEST_F(FontSubstTest, TableStyleStepPrefersTheMatchingItalic) {
  table({u"Arial", u"Helvetica"});
  devices({{u"Helvetica", 0, 0x21, 400, 0}, {u"Helvetica", 0, 0x21, 400, 1}});
  DWORD index = 99;
  EXPECT_EQ(lookup(font(0, 0x22, 400, true), u"Arial", &index), Qvpf::kFontSubstChosen);
  EXPECT_EQ(index, 1u);
  EXPECT_EQ(lookup(font(0, 0x22, 400, false), u"Arial", &index), Qvpf::kFontSubstChosen);
  EXPECT_EQ(index, 0u);
  // FO_SIM_ITALIC asks for italic as well.
  EXPECT_EQ(lookup(font(0, 0x22, 400, false, true), u"Arial", &index), Qvpf::kFontSubstChosen);
  EXPECT_EQ(index, 1u);
}

TEST_F(FontSubstTest, LookupArgumentsAndTableFetch) {
  FONTOBJ* fo = font(0, 0x22, 400, false);
  DWORD index = 0;
  devices({{u"Helvetica", 0}});
  EXPECT_EQ(lookup(nullptr, u"Arial", &index), Qvpf::kFontSubstInvalid);
  EXPECT_EQ(lookup(fo, nullptr, &index), Qvpf::kFontSubstInvalid);
  EXPECT_EQ(lookup(fo, u"", &index), Qvpf::kFontSubstNone);
  EXPECT_EQ(Qvpf::FontSubstLookup(&m_cache, fo, u"Arial", m_printer, nullptr, 0,
                                  m_pointers.data(), &index),
            Qvpf::kFontSubstNone);
  // A device font without a name.
  table({u"Arial", u"Helvetica"});
  devices({{u"Helvetica", 0}, {u"", 0}});
  EXPECT_EQ(lookup(fo, u"Arial", &index), Qvpf::kFontSubstInvalid);
  // The printer's table is fetched once into the cache.
  std::u16string stored = std::u16string(u"Arial") + u'\0' + u"Helvetica" + u'\0' + u'\0';
  DWORD size = static_cast<DWORD>(stored.size() * 2);
  ASSERT_EQ(SetPrinterDataW(m_printer, const_cast<LPWSTR>(u"FontSubTableSize"), REG_DWORD,
                            reinterpret_cast<LPBYTE>(&size), 4),
            ERROR_SUCCESS);
  ASSERT_EQ(SetPrinterDataW(m_printer, const_cast<LPWSTR>(u"FontSubTable"), REG_BINARY,
                            reinterpret_cast<LPBYTE>(stored.data()), size),
            ERROR_SUCCESS);
  m_cache = nullptr;
  devices({{u"Helvetica", 0}});
  EXPECT_EQ(lookup(fo, u"Arial", &index), Qvpf::kFontSubstChosen);
  ASSERT_NE(m_cache, nullptr);
  LPWSTR fetched = m_cache;
  EXPECT_EQ(lookup(fo, u"Arial", &index), Qvpf::kFontSubstChosen);
  EXPECT_EQ(m_cache, fetched);
  RmFree(fetched);
  m_cache = nullptr;
}

TEST_F(FontSubstTest, NoMetricsGivesFour) {
  table({u"Arial", u"Helvetica"});
  devices({{u"Helvetica", 0}});
  IFIMETRICS* none = nullptr;
  FONTOBJ* fo = m_arena->deviceFont(0, none, XFORML{1, 0, 0, 1, 0, 0});
  DWORD index = 0;
  EXPECT_EQ(lookup(fo, u"Arial", &index), Qvpf::kFontSubstNoMetrics);
  EXPECT_EQ(match(fo, u"Verdana", &index), Qvpf::kFontSubstNoMetrics);
}

// Name scores: group +2, equal name +4, any other name +1; the charset and style steps
// add the same to every font here (one charset, equal weights, upright), and the family
// step is skipped when a name matched.
struct NameCase {
  const char* title;
  std::u16string face;
  std::vector<std::u16string> devices;
  DWORD chosen;
};

const NameCase kNameCases[] = {
    // "Arial Narrow" is in group 8 through "Arial": Helvetica 2 points, Courier 1.
    {"PrefixGroup", u"Arial Narrow", {u"Courier", u"Helvetica"}, 1},
    // "Times" is in group 10 through "Times New Roman".
    {"TimesGroup", u"Times", {u"Helvetica", u"CS Times Roman"}, 1},
    // Same name ignoring case, no group: 4 points against 1.
    {"EqualName", u"Verdana", {u"Courier", u"VERDANA"}, 1},
    // Group membership (2) loses to an equal name only when the face has no group.
    {"GroupBeatsOther", u"Courier New", {u"Helvetica", u"Courier"}, 1},
    // A vertical face scores vertical names only.
    {"VerticalMincho", u"@ＭＳ 明朝", {u"ＭＳ 明朝", u"@平成明朝"}, 1},
    {"HorizontalMincho", u"ＭＳ 明朝", {u"@平成明朝", u"平成明朝"}, 1},
};

class FontMatchNames : public FontSubstTest, public ::testing::WithParamInterface<NameCase> {};

TEST_P(FontMatchNames, ChoosesByName) {
  const NameCase& c = GetParam();
  table({});
  std::vector<Dev> list;
  for (const auto& n : c.devices) list.push_back({n, 0, 0x20, 400, 0});
  devices(list);
  DWORD index = 99;
  EXPECT_EQ(match(font(0, 0x22, 400, false), c.face.c_str(), &index), Qvpf::kFontSubstChosen);
  EXPECT_EQ(index, c.chosen);
}

INSTANTIATE_TEST_SUITE_P(Cases, FontMatchNames, ::testing::ValuesIn(kNameCases),
                         [](const auto& info) { return std::string(info.param.title); });

TEST_F(FontSubstTest, VerticalFaceNeverScoresAHorizontalFontByName) {
  table({});
  // The first font is the face's horizontal twin (2 points by group if it were scored);
  // the vertical face gives neither font a name point, so the family step decides: the
  // Roman family of the second fits the face.
  devices({{u"ＭＳ 明朝", 128, 0x21, 400, 0}, {u"平成明朝", 128, 0x11, 400, 0}});
  // jWinPitchAndFamily 0x11: fixed pitch (1), Roman family.
  EXPECT_EQ(chosen(font(128, 0x11, 400, false), u"@ＭＳ 明朝"), 1ll);
}

TEST_F(FontSubstTest, StyleStepScores) {
  // Two device fonts that differ only in italic; the wanted style decides. Italic wanted,
  // upright given: 45 + 30 + 10; upright wanted, italic given: 0 + 30 + 10; both below the
  // matching style's 57 + 30 + 10.
  table({});
  devices({{u"Dev A", 0, 0x20, 400, 0}, {u"Dev B", 0, 0x20, 400, 1}});
  EXPECT_EQ(chosen(font(0, 0x22, 400, true), u"Zed"), 1ll);
  EXPECT_EQ(chosen(font(0, 0x22, 400, false), u"Zed"), 0ll);
  // The style step scores only the fonts at the maximum: an upright font of the face's
  // own name (+4 against +1) keeps its lead over an italic one.
  devices({{u"Zed", 0, 0x20, 400, 0}, {u"Dev B", 0, 0x20, 400, 1}});
  EXPECT_EQ(chosen(font(0, 0x22, 400, true), u"Zed"), 0ll);
  // Italic wanted: upright of the same weight 45 + 30 + 10 = 85 beats italic but heavier
  // 57 + 0 - 1 + 10 = 66; upright wanted: italic of the same weight 0 + 30 + 10 = 40 loses
  // to upright but heavier 66.
  devices({{u"Dev A", 0, 0x20, 400, 0}, {u"Dev B", 0, 0x20, 500, 1}});
  EXPECT_EQ(chosen(font(0, 0x22, 400, true), u"Zed"), 0ll);
  devices({{u"Dev A", 0, 0x20, 400, 1}, {u"Dev B", 0, 0x20, 500, 0}});
  EXPECT_EQ(chosen(font(0, 0x22, 400, false), u"Zed"), 1ll);
  // Weight: a heavier device font loses the 30 points.
  devices({{u"Dev A", 0, 0x20, 700, 0}, {u"Dev B", 0, 0x20, 400, 0}});
  EXPECT_EQ(chosen(font(0, 0x22, 400, false), u"Zed"), 1ll);
}

TEST_F(FontSubstTest, FamilyStepWithSwissCorrections) {
  table({});
  // No names match (+1 each): charset, then pitch (+16) and family.
  // Variable-pitch face (t & 3 = 2) prefers a variable-pitch device font (bit 0 set).
  devices({{u"Dev A", 0, 0x30, 400, 0}, {u"Dev B", 0, 0x31, 400, 0}});
  EXPECT_EQ(chosen(font(0, 0x22, 400, false), u"Zed"), 1ll);
  // A Swiss "Century Gothic" fits a Roman device font (+4) better than a Decorative one.
  devices({{u"Dev A", 0, 0x51, 400, 0}, {u"Dev B", 0, 0x11, 400, 0}});
  EXPECT_EQ(chosen(font(0, 0x22, 400, false), u"Century Gothic"), 1ll);
  // A Swiss "Kino MT" fits a Modern one.
  devices({{u"Dev A", 0, 0x11, 400, 0}, {u"Dev B", 0, 0x31, 400, 0}});
  EXPECT_EQ(chosen(font(0, 0x22, 400, false), u"kino mt"), 1ll);
  // The charset counts 16: a device font of the face's charset wins over a better family.
  devices({{u"Dev A", 0, 0x21, 400, 0}, {u"Dev B", 128, 0x31, 400, 0}});
  EXPECT_EQ(chosen(font(128, 0x22, 400, false), u"Zed"), 1ll);
}

TEST_F(FontSubstTest, MatchTriesTheTableFirstAndFailsOnMissingNames) {
  table({u"Arial", u"Dev B"});
  devices({{u"Helvetica", 0}, {u"Dev B", 0}});
  DWORD index = 99;
  EXPECT_EQ(chosen(font(0, 0x22, 400, false), u"Arial"), 1ll);
  devices({{u"Helvetica", 0}, {u"", 0}});
  EXPECT_EQ(match(font(0, 0x22, 400, false), u"Zed", &index), Qvpf::kFontSubstInvalid);
  devices({});
  EXPECT_EQ(match(font(0, 0x22, 400, false), u"Zed", &index), Qvpf::kFontSubstInvalid);
}

TEST_F(FontSubstTest, EightyOneFontsTakeTheScoresFromTheHeap) {
  table({});
  std::vector<Dev> list(81, Dev{u"Dev", 0, 0x20, 400, 0});
  list[80].name = u"Helvetica";
  devices(list);
  DWORD index = 99;
  FONTOBJ* fo = font(0, 0x22, 400, false);
  EXPECT_EQ(chosen(fo, u"Arial"), 80ll);
  host::failGlobalAllocs(1);
  EXPECT_EQ(match(fo, u"Arial", &index), Qvpf::kFontSubstNoMemory);
  host::failGlobalAllocs(0);
  // Eighty fonts stay on the stack.
  list.resize(80);
  devices(list);
  host::failGlobalAllocs(1);
  EXPECT_EQ(match(fo, u"Arial", &index), Qvpf::kFontSubstChosen);
  host::failGlobalAllocs(0);
}

TEST_F(FontSubstTest, EquivalenceTableEntries) {
  DWORD count = 0;
  ASSERT_EQ(Qvpf::FontEquivTableGet(Qvpf::kFontEquivCount, &count, 0, 0, nullptr), 1);
  EXPECT_EQ(count, 15u);
  std::vector<std::u16string> group10;
  for (DWORD i = 0;; ++i) {
    LPWSTR name = nullptr;
    ASSERT_EQ(Qvpf::FontEquivTableGet(Qvpf::kFontEquivName, nullptr, 10, i, &name), 1);
    if (name == nullptr) break;
    group10.push_back(name);
    GlobalFree(name);
  }
  EXPECT_EQ(group10, (std::vector<std::u16string>{
                         u"Times New Roman", u"CS Times Roman", u"Tms Rmn", u"Times Roman",
                         u"TimesRoman", u"Times", u"TmsRmn", u"Varitimes", u"Dutch",
                         u"TimesNewRomanPS"}));
  LPWSTR name = nullptr;
  ASSERT_EQ(Qvpf::FontEquivTableGet(Qvpf::kFontEquivName, nullptr, 3, 1, &name), 1);
  EXPECT_EQ(std::u16string(name), u"@ＭＳ Ｐ明朝");
  GlobalFree(name);
  EXPECT_EQ(Qvpf::FontEquivTableGet(Qvpf::kFontEquivName, nullptr, 15, 0, &name), 0);
  EXPECT_EQ(Qvpf::FontEquivTableGet(3, &count, 0, 0, &name), 0);
  host::failGlobalAllocs(1);
  EXPECT_EQ(Qvpf::FontEquivTableGet(Qvpf::kFontEquivName, nullptr, 0, 0, &name), 0);
  host::failGlobalAllocs(0);
}

TEST_F(FontSubstTest, EnumerationCollectsTrueTypeNamesInTwoPasses) {
  LOGFONTW arial{}, courier{};
  std::char_traits<char16_t>::copy(arial.lfFaceName, u"Arial", 6);
  std::char_traits<char16_t>::copy(courier.lfFaceName, u"Courier", 8);
  Qvpf::FontNameCollector c{0, nullptr};
  auto feed = [&] {
    EXPECT_EQ(Qvpf::FontEnumTrueTypeProc(&arial, nullptr, TRUETYPE_FONTTYPE,
                                         reinterpret_cast<LPARAM>(&c)), 1);
    EXPECT_EQ(Qvpf::FontEnumTrueTypeProc(&courier, nullptr, 1, reinterpret_cast<LPARAM>(&c)), 1);
    EXPECT_EQ(Qvpf::FontEnumTrueTypeProc(&arial, nullptr, TRUETYPE_FONTTYPE | 1,
                                         reinterpret_cast<LPARAM>(&c)), 1);
  };
  feed();
  EXPECT_EQ(c.count, 12u);
  std::vector<WCHAR> buffer(c.count, u'x');
  c = {0, buffer.data()};
  feed();
  EXPECT_EQ(std::u16string(buffer.begin(), buffer.end()),
            std::u16string(u"Arial") + u'\0' + u"Arial" + u'\0');
}

}  // namespace font_subst_test
