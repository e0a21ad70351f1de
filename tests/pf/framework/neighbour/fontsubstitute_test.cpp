// tests/pf/framework/neighbour/fontsubstitute_test.cpp - the font substitution table
// Over the sample printer on each core: the description's device fonts Courier ("COUR.UFM",
// default for DejaVu Sans Mono) and LinePrinter ("LINEPRN.UFM", no display name, default
// for the missing Liberation Serif), the installed DejaVu families, and "DontSubstiture"
// shown as "Send as TrueType".
#include "qvpf/fontsubstitute.h"

#include "qvpf/corekind.h"
#include "qvpf/datamgr.h"
#include "qvpf/devicemodelmgr.h"
#include "qvpf/vnf_cache.h"
#include "win/printcore.h"
#include "win/registry.h"
#include "win/spooler.h"

#include "host/gdi.h"
#include "host/printcore.h"
#include "host/printhost.h"
#include "host/sample_device.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace fontsubst_test {
namespace {

using Qvpf::FontNameList;
using Qvpf::FontSubstTable;
using Bytes = std::vector<BYTE>;

// This choice stands for no substitution: setting it on the Unidrv table removes the face's entry,
// and reading a face without an entry answers it.
constexpr char16_t kNone[] = u"Send as TrueType";
constexpr char16_t kCourier[] = u"2-Sided Printing";  // Courier's display name in the sample
constexpr char16_t kLinePrinter[] = u"unknown";       // the description's answer for no name

// Writes each unit low byte first, as the registry value holds it: 'A' becomes 41 00. The view
// carries its own length, so zeros inside the text are kept.
Bytes Utf16(std::u16string_view units) {
  Bytes b;
  for (char16_t c : units) {
    b.push_back(static_cast<BYTE>(c));
    b.push_back(static_cast<BYTE>(c >> 8));
  }
  return b;
}

class FontSubstituteTest : public ::testing::Test {
 protected:
  // The core is fixed at construction because SetUp already depends on it; the PScript5 fixture
  // passes its own.
  explicit FontSubstituteTest(host::CoreDriver core = host::CoreDriver::Unidrv) : m_core(core) {}
  void SetUp() override {
    host::resetAll();
    host::installSampleDevice(m_core);
    host::setFontFamilies(host::systemFontFamilies());
    const bool uni = m_core == host::CoreDriver::Unidrv;
    // The core kind is global state that outlives the fixture, so TearDown sets it back to none.
    // It is set before Make(), whose result differs by core.
    Qvpf::SetCoreKind(uni ? Qvpf::kCoreKindUnidrv : Qvpf::kCoreKindPostScript);
    ASSERT_TRUE(OpenPrinterW(const_cast<LPWSTR>(host::kSamplePrinterName), &m_printer, nullptr));
    m_helperUnknown = host::createCoreHelper(host::kSamplePrinterName);
    ASSERT_NE(m_helperUnknown, nullptr);
    void* core = nullptr;
    ASSERT_EQ(m_helperUnknown->QueryInterface(
                  uni ? IID_IPrintCoreHelperUni : IID_IPrintCoreHelperPS, &core),
              S_OK);
    // The void pointer is read as the common base of both interfaces. It is cast back down below
    // according to the same `uni` flag, so the two choices must agree.
    m_helper = static_cast<IPrintCoreHelper*>(core);
    m_public = host::defaultDevmode(host::kSamplePrinterName, m_core);
    // Printer, description, DEVMODE and core helper are all in place before Initialize, and the
    // data manager gets the manager only after that succeeded.
    m_mgr.SetPrinterHandle(m_printer);
    m_mgr.SetDeviceDescription(m_holder.Get(m_printer));
    m_mgr.SetPublicDevmode(reinterpret_cast<DEVMODEW*>(m_public.data()));
    if (uni)
      m_mgr.SetCoreHelperUni(static_cast<IPrintCoreHelperUni*>(m_helper));
    else
      m_mgr.SetCoreHelperPS(static_cast<IPrintCoreHelperPS*>(m_helper));
    ASSERT_EQ(m_mgr.Initialize(true), S_OK);
    m_dm.SetDeviceModelMgr(&m_mgr);
  }
  void TearDown() override {
    // TearDown also runs when an ASSERT stopped SetUp halfway, hence the null tests. The helpers
    // are released before the printer handle is closed.
    if (m_helper != nullptr) m_helper->Release();
    if (m_helperUnknown != nullptr) m_helperUnknown->Release();
    if (m_printer != nullptr) ClosePrinter(m_printer);
    Qvpf::SetCoreKind(Qvpf::kCoreKindNone);
    host::resetAll();
  }

  std::unique_ptr<Qvpf::CFontSubstitute> Make() {
    return Qvpf::CFontSubstitute::Create(&m_dm, m_printer);
  }
  // Reads in two calls: the first has no buffer and yields the size, the second fetches the bytes.
  // A value that is missing or has no bytes does not answer ERROR_MORE_DATA, so both give an empty
  // result and cannot be told apart here.
  Bytes Stored(const char16_t* name) {
    DWORD type = 0, needed = 0;
    if (GetPrinterDataExW(m_printer, u"PrinterDriverData", name, &type, nullptr, 0, &needed) !=
        ERROR_MORE_DATA)
      return {};
    Bytes b(needed);
    GetPrinterDataExW(m_printer, u"PrinterDriverData", name, &type, b.data(), needed, &needed);
    return b;
  }
  // Gives 0 for a value that is missing or not exactly four bytes long.
  DWORD StoredSize() {
    const Bytes b = Stored(u"FontSubTableSize");
    DWORD v = 0;
    if (b.size() == 4) std::memcpy(&v, b.data(), 4);
    return v;
  }
  // Writes only the table and not "FontSubTableSize", so a test that loads afterwards shows that
  // Load works without the size value.
  void Store(const Bytes& table) {
    ASSERT_EQ(SetPrinterDataExW(m_printer, u"PrinterDriverData", u"FontSubTable", REG_BINARY,
                                table.data(), static_cast<DWORD>(table.size())),
              static_cast<DWORD>(ERROR_SUCCESS));
  }
  static FontSubstTable Table(Qvpf::CFontSubstitute& s) {
    FontSubstTable t;
    s.CopyTableTo(t);
    return t;
  }

  host::CoreDriver m_core;
  HANDLE m_printer = nullptr;
  IUnknown* m_helperUnknown = nullptr;
  IPrintCoreHelper* m_helper = nullptr;
  // Holds the bytes behind the DEVMODE pointer given to `m_mgr`. Members are destroyed in reverse
  // order, so this buffer and `m_holder` outlive the manager, and the manager outlives `m_dm`,
  // which points to it.
  Bytes m_public;
  Qvpf::CVNFSingleton m_holder;
  Qvpf::CDeviceModelMgr m_mgr;
  Qvpf::CDataMgr m_dm;
};

// --- Unidrv -------------------------------------------------------------------------------

TEST_F(FontSubstituteTest, UnidrvListsItsFacesAndChoices) {
  auto s = Make();
  ASSERT_NE(dynamic_cast<Qvpf::CFontSubstituteUni*>(s.get()), nullptr);
  FontNameList faces;
  ASSERT_EQ(s->GetTrueTypeFonts(faces), S_OK);
  EXPECT_EQ(faces, (FontNameList{u"DejaVu Sans", u"DejaVu Sans Mono", u"DejaVu Serif"}));
  // The stale entry shows that the list is replaced and not appended to.
  FontNameList choices{u"stale"};
  ASSERT_EQ(s->GetSubstituteChoices(choices), S_OK);
  EXPECT_EQ(choices, (FontNameList{kNone, kCourier, kLinePrinter}));
}

TEST_F(FontSubstituteTest, OnePairIsStoredAsDocumented) {
  auto s = Make();
  // Arial is not among the installed families, yet the pair is accepted and stored.
  ASSERT_EQ(s->SetSubstitute(u"Arial", kCourier), S_OK);
  s->Save();
  // "Arial" 0, "COUR.UFM" 0, then the final 0: 2 x 6 + 2 x 9 + 2 = 32 bytes.
  const Bytes expected = {'A', 0, 'r', 0, 'i', 0, 'a', 0, 'l', 0, 0,   0,                  //
                          'C', 0, 'O', 0, 'U', 0, 'R', 0, '.', 0, 'U', 0, 'F', 0, 'M', 0,  //
                          0,   0, 0,   0};
  EXPECT_EQ(Stored(u"FontSubTable"), expected);
  EXPECT_EQ(StoredSize(), 32u);
}

TEST_F(FontSubstituteTest, SavedTableLoadsBack) {
  auto s = Make();
  FontSubstTable table{{u"DejaVu Sans", kLinePrinter}, {u"Ä Schrift", kCourier}};
  s->SetTable(table);
  // SetTable takes the contents out of the caller's table, so the expected value below has to be
  // written out again.
  EXPECT_TRUE(table.empty());
  s->Save();
  // A second object starts without the first one's table, so what it shows can only come from the
  // printer data.
  auto again = Make();
  again->Load();
  EXPECT_EQ(Table(*again),
            (FontSubstTable{{u"DejaVu Sans", kLinePrinter}, {u"Ä Schrift", kCourier}}));
}

TEST_F(FontSubstituteTest, StoredTableSavesBackToTheSameBytes) {
  // Faces in the map's order, both metric names known to the description.
  const Bytes stored = Utf16(std::u16string(u"Arial\0LINEPRN.UFM\0Zapf\0COUR.UFM\0\0", 33));
  Store(stored);
  auto s = Make();
  s->Load();
  EXPECT_EQ(Table(*s), (FontSubstTable{{u"Arial", kLinePrinter}, {u"Zapf", kCourier}}));
  // Emptying the value first means the comparison below passes only if Save wrote the bytes again.
  ASSERT_TRUE(SetPrinterDataExW(m_printer, u"PrinterDriverData", u"FontSubTable", REG_BINARY,
                                nullptr, 0) == ERROR_SUCCESS);
  s->Save();
  EXPECT_EQ(Stored(u"FontSubTable"), stored);
  EXPECT_EQ(StoredSize(), 66u);
}

TEST_F(FontSubstituteTest, DefaultsComeFromTheInstalledSubstFontFaces) {
  auto s = Make();
  // No Save follows: the reset itself writes the table and its size. "DejaVu Sans Mono" takes 17
  // units, "COUR.UFM" 9 and the final zero 1, so 27 units or 54 bytes.
  s->ResetToDefaults();
  // LinePrinter's Liberation Serif is not installed.
  const FontSubstTable expected{{u"DejaVu Sans Mono", kCourier}};
  EXPECT_EQ(Table(*s), expected);
  EXPECT_EQ(Stored(u"FontSubTable"), Utf16(std::u16string(u"DejaVu Sans Mono\0COUR.UFM\0\0", 27)));
  EXPECT_EQ(StoredSize(), 54u);
  auto loaded = Make();
  loaded->Load();
  EXPECT_EQ(Table(*loaded), expected);
}

TEST_F(FontSubstituteTest, DefaultsReplaceTheTableWithEveryInstalledDefault) {
  // LinePrinter's default installed too; the entry set before is gone.
  auto families = host::systemFontFamilies();
  // Borrows the file of an installed family; what the defaults look for is the family name.
  families.push_back({u"Liberation Serif", families.front().file});
  host::setFontFamilies(families);
  auto s = Make();
  s->SetSubstitute(u"DejaVu Sans", kCourier);
  s->ResetToDefaults();
  EXPECT_EQ(Table(*s),
            (FontSubstTable{{u"DejaVu Sans Mono", kCourier}, {u"Liberation Serif", kLinePrinter}}));
}

TEST_F(FontSubstituteTest, DefaultsWithoutInstalledSubstitutesLeaveTheStoredTable) {
  const Bytes before = Utf16(std::u16string(u"Old Face\0COUR.UFM\0\0", 19));
  Store(before);
  host::setFontFamilies({});  // no TrueType fonts at all
  // With no installed face to match, the reset has nothing to write and the older pair stays in
  // the printer data.
  Make()->ResetToDefaults();
  EXPECT_EQ(Stored(u"FontSubTable"), before);

  auto sans = host::systemFontFamilies();  // only DejaVu Sans, which no device font names
  std::erase_if(sans, [](const host::FontFamily& f) { return f.name != u"DejaVu Sans"; });
  ASSERT_EQ(sans.size(), 1u);
  host::setFontFamilies(sans);
  auto s = Make();
  s->ResetToDefaults();
  // The object's own table is empty although the stored one still holds "Old Face", so the two may
  // differ after such a reset.
  EXPECT_TRUE(Table(*s).empty());
  EXPECT_EQ(Stored(u"FontSubTable"), before);
  // The size value was not written either; Stored answers a missing value with no bytes.
  EXPECT_EQ(Stored(u"FontSubTableSize"), Bytes{});
}

TEST_F(FontSubstituteTest, NoSubstitutionRemovesAndAnswers) {
  auto s = Make();
  // The preset text shows that the answer is overwritten even when the face has no entry.
  std::u16string answer = u"x";
  ASSERT_EQ(s->GetSubstitute(u"DejaVu Sans", answer), S_OK);
  EXPECT_EQ(answer, kNone);
  s->SetSubstitute(u"DejaVu Sans", kCourier);
  ASSERT_EQ(s->GetSubstitute(u"DejaVu Sans", answer), S_OK);
  EXPECT_EQ(answer, kCourier);
  s->SetSubstitute(u"DejaVu Sans", kLinePrinter);  // replaced
  EXPECT_EQ(Table(*s), (FontSubstTable{{u"DejaVu Sans", kLinePrinter}}));
  s->SetSubstitute(u"DejaVu Sans", kNone);
  EXPECT_TRUE(Table(*s).empty());
  s->SetSubstitute(u"Never Set", kNone);  // nothing to remove
  EXPECT_TRUE(Table(*s).empty());
}

TEST_F(FontSubstituteTest, MetricNameGoneFromTheDescriptionLoadsWithoutDisplayName) {
  // The pair whose metric file the description no longer knows is kept with an empty display name
  // instead of being dropped, and the pair after it still loads.
  Store(Utf16(std::u16string(u"Face A\0GONE.UFM\0Face B\0COUR.UFM\0\0", 33)));
  auto s = Make();
  s->Load();
  EXPECT_EQ(Table(*s), (FontSubstTable{{u"Face A", u""}, {u"Face B", kCourier}}));
}

struct StoredCase {
  const char* name;
  Bytes value;
  // Expected face and metric file names as parsed, before the metric name is turned into a display
  // name.
  std::vector<std::pair<std::u16string, std::u16string>> pairs;
};

class StoredTableTest : public FontSubstituteTest,
                        public ::testing::WithParamInterface<StoredCase> {};

TEST_P(StoredTableTest, ReadsOnlyWithinTheValue) {
  // The parser is static and is checked on the raw bytes first, so a failure can be told from one
  // in reading the printer data.
  const auto pairs = Qvpf::CFontSubstituteUni::ParseStoredTable(GetParam().value);
  EXPECT_EQ(pairs, GetParam().pairs);
  // And through the printer data, whatever "FontSubTableSize" says.
  Store(GetParam().value);
  // Far more than the longest case, which has 32 bytes, so a reader going by this number would run
  // past the value.
  const DWORD lie = 4096;
  SetPrinterDataExW(m_printer, u"PrinterDriverData", u"FontSubTableSize", REG_DWORD,
                    reinterpret_cast<const BYTE*>(&lie), sizeof lie);
  auto s = Make();
  s->Load();
  FontSubstTable expected;
  // Load turns metric names into display names: "COUR.UFM" gives Courier's, while "X" is unknown
  // to the description and gives an empty text.
  for (const auto& [face, metric] : GetParam().pairs)
    expected.emplace(face, metric == u"COUR.UFM" ? kCourier : u"");
  EXPECT_EQ(Table(*s), expected);
}

Bytes Plus(Bytes b, std::initializer_list<BYTE> more) {
  b.insert(b.end(), more);
  return b;
}

// Units: "A" 2, "COUR.UFM" 9, "B" 2, "X" 2 and the final zero 1, together 16 or 32 bytes. The
// cases below cut this at known places.
const Bytes kTwoPairs = Utf16(std::u16string(u"A\0COUR.UFM\0B\0X\0\0", 16));

// A pair counts only when both texts have their zero. Cutting after 13 units leaves "B" without a
// metric name, so one pair remains; dropping just the final zero loses nothing. An odd last byte
// cannot form a unit and is ignored. An empty face ends the list, even with a full pair behind it.
INSTANTIATE_TEST_SUITE_P(
    Values, StoredTableTest,
    ::testing::ValuesIn(std::vector<StoredCase>{
        {"Whole", kTwoPairs, {{u"A", u"COUR.UFM"}, {u"B", u"X"}}},
        {"WithoutFinalZero",
         Bytes(kTwoPairs.begin(), kTwoPairs.end() - 2),
         {{u"A", u"COUR.UFM"}, {u"B", u"X"}}},
        {"MetricCut", Bytes(kTwoPairs.begin(), kTwoPairs.begin() + 2 * 13), {{u"A", u"COUR.UFM"}}},
        {"FaceCut", Utf16(std::u16string(u"A\0COUR.UFM\0Bro", 14)), {{u"A", u"COUR.UFM"}}},
        {"OddLastByte",
         Plus(Bytes(kTwoPairs.begin(), kTwoPairs.end() - 2), {0x41}),
         {{u"A", u"COUR.UFM"}, {u"B", u"X"}}},
        {"EmptyFaceEnds", Utf16(std::u16string(u"\0A\0COUR.UFM\0\0", 13)), {}},
        {"OneByte", Bytes{0x41}, {}},
        {"Empty", Bytes{}, {}},
        {"NoTerminatorAtAll", Utf16(u"COUR.UFM"), {}},
    }),
    [](const auto& i) { return std::string(i.param.name); });

// --- PScript5 -----------------------------------------------------------------------------

class FontSubstitutePSTest : public FontSubstituteTest {
 protected:
  FontSubstitutePSTest() : FontSubstituteTest(host::CoreDriver::PScript5) {}
  // Asks the core directly, past the object under test. A failed call, a null and an empty text
  // all become "(none)", which is how a removed entry reads.
  std::u16string Core(const char16_t* face) {
    PCWSTR device = nullptr;
    if (FAILED(static_cast<IPrintCoreHelperPS*>(m_helper)->GetFontSubstitution(face, &device)) ||
        device == nullptr || *device == 0)
      return u"(none)";
    return device;
  }
};

TEST_F(FontSubstitutePSTest, EntriesGoToTheCoresTable) {
  auto s = Make();
  ASSERT_NE(dynamic_cast<Qvpf::CFontSubstitutePS*>(s.get()), nullptr);
  // Put into the core behind the object's back, so the answer below must be read from the core's
  // table.
  host::setCoreFontSubstitution(host::kSamplePrinterName, u"DejaVu Serif", u"Times PS");
  std::u16string answer = u"x";
  ASSERT_EQ(s->GetSubstitute(u"DejaVu Serif", answer), S_OK);
  EXPECT_EQ(answer, u"Times PS");
  ASSERT_EQ(s->GetSubstitute(u"DejaVu Sans", answer), S_OK);
  // Unlike Unidrv, a face without an entry answers an empty text here and not "Send as TrueType".
  EXPECT_EQ(answer, u"");

  ASSERT_EQ(s->SetSubstitute(u"DejaVu Sans", u"Courier PS"), S_OK);
  EXPECT_EQ(Core(u"DejaVu Sans"), u"Courier PS");
  // An empty text and the "Send as TrueType" choice both remove the entry, and each change reaches
  // the core at once, without Save.
  ASSERT_EQ(s->SetSubstitute(u"DejaVu Sans", u""), S_OK);
  EXPECT_EQ(Core(u"DejaVu Sans"), u"(none)");
  ASSERT_EQ(s->SetSubstitute(u"DejaVu Serif", kNone), S_OK);
  EXPECT_EQ(Core(u"DejaVu Serif"), u"(none)");
}

TEST_F(FontSubstitutePSTest, OffersOnlyPlainDeviceFonts) {
  // Expected: the second name where there is one ("Courier PS Regular"), otherwise the first
  // ("Albertus"). The doubled Albertus shows once, and sorting puts it before Courier although it
  // was listed last. The OpenType and TrueType entries are left out.
  host::setPrinterDeviceFonts(host::kSamplePrinterName,
                              {{u"Courier PS", u"Courier PS Regular"},
                               {u"OpenType PS", u"", 0, 0x31, 0x20000},
                               {u"TrueType Device", u"", 0, 0x31, 0, true},
                               {u"Albertus", u""},
                               {u"Albertus", u""}});
  auto s = Make();
  FontNameList choices;
  ASSERT_EQ(s->GetSubstituteChoices(choices), S_OK);
  EXPECT_EQ(choices, (FontNameList{kNone, u"Albertus", u"Courier PS Regular"}));
  FontNameList faces;
  ASSERT_EQ(s->GetTrueTypeFonts(faces), S_OK);
  EXPECT_EQ(faces, (FontNameList{u"DejaVu Sans", u"DejaVu Sans Mono", u"DejaVu Serif"}));
}

}  // namespace
}  // namespace fontsubst_test
