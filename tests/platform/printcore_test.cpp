// tests/platform/printcore_test.cpp - the core helpers over the sample device's GPD and PPD

#include "host/printcore.h"
#include "host/sample_device.h"
#include "host/spooler.h"
#include "win/error.h"
#include "win/exception.h"
#include "win/printcore.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace printcore_test {

// Copies n strings out of the helper's array, so that a failed comparison shows names rather than
// pointers. The two pointers select the vector's range constructor, and an n of 0 gives an empty
// vector.
std::vector<std::string> names(PCSTR* list, DWORD n) { return {list, list + n}; }

// The size counts bytes and includes the terminator, so it has to be at least 2. For "Tray 1" it
// is 14: 14 / 2 - 1 = 6 characters, and the terminator stays out of the comparison.
std::u16string wide(const BYTE* p, DWORD size) {
  return std::u16string(reinterpret_cast<const char16_t*>(p), size / 2 - 1);
}

// Reads an attribute's bytes as 32-bit numbers: 8 bytes give two, 60 give fifteen. The copy goes
// through memcpy because a BYTE pointer promises no alignment. The size has to be a multiple of
// four, as all its bytes are copied into size / 4 elements.
std::vector<LONG> longs(const BYTE* p, DWORD size) {
  std::vector<LONG> v(size / 4);
  std::memcpy(v.data(), p, size);
  return v;
}

/// A helper of the sample printer on one core, released at the end.
class CoreHelperTest : public ::testing::Test {
 protected:
  // Builds the fixture for one core. The reset comes first because it also clears faults that an
  // earlier test armed with failCoreHelperCalls, and the sample printer must be installed before a
  // helper can be created for its name. An ASSERT that fails here leaves only this function.
  void make(host::CoreDriver core) {
    host::resetAll();
    host::installSampleDevice(core);
    m_unknown = host::createCoreHelper(host::kSamplePrinterName);
    ASSERT_NE(m_unknown, nullptr);
    ASSERT_EQ(m_unknown->QueryInterface(IID_IPrintCoreHelper, reinterpret_cast<void**>(&m_helper)),
              S_OK);
    m_unknown->Release();  // m_helper holds it
    // The default DEVMODE must come from the same core as the helper: the Unidrv helper refuses a
    // PScript5 one, as the PScriptPart case shows. This buffer is the test's own and separate from
    // the DEVMODE the core keeps.
    m_devmode = host::defaultDevmode(host::kSamplePrinterName, core);
  }
  // Googletest calls this even after a fatal failure in SetUp, so the helper may still be null
  // when make stopped early.
  void TearDown() override {
    if (m_helper != nullptr) m_helper->Release();
  }

  // Points into the vector's storage, so call it again after m_devmode has been assigned anew
  // instead of keeping the pointer.
  DEVMODEW* dm() { return reinterpret_cast<DEVMODEW*>(m_devmode.data()); }
  DWORD dmSize() const { return static_cast<DWORD>(m_devmode.size()); }

  // Reads one option as text. Without a DEVMODE the helper answers from the core's own. A failed
  // call becomes the word "(failed)", so an EXPECT_EQ prints a plain mismatch and no string is
  // built from a null pointer.
  std::string option(const char* feature, const DEVMODEW* d = nullptr, DWORD size = 0) {
    PCSTR o = nullptr;
    if (FAILED(m_helper->GetOption(d, size, feature, &o))) return "(failed)";
    return o;
  }

  // Its reference is given back in make, so from then on the object lives through the reference
  // behind m_helper.
  IUnknown* m_unknown = nullptr;
  IPrintCoreHelper* m_helper = nullptr;
  std::vector<uint8_t> m_devmode;
};

class UniHelperTest : public CoreHelperTest {
 protected:
  void SetUp() override { make(host::CoreDriver::Unidrv); }
};

class PsHelperTest : public CoreHelperTest {
 protected:
  void SetUp() override {
    make(host::CoreDriver::PScript5);
    // This query adds a second reference to the one m_helper holds. The release below drops one of
    // the two, and TearDown gives back the other through m_helper, so the tests must not release
    // m_ps themselves.
    ASSERT_EQ(m_helper->QueryInterface(IID_IPrintCoreHelperPS, reinterpret_cast<void**>(&m_ps)),
              S_OK);
    m_helper->Release();
  }
  // Usable until TearDown, and it also offers the calls of the base interface, such as
  // EnumFeatures and SetOptions.
  IPrintCoreHelperPS* m_ps = nullptr;

  // What an attribute call handed back. The data is the helper's memory: the tests read it and do
  // not free it. Check hr before reading the other fields.
  struct Answer {
    HRESULT hr;
    DWORD type = 0;
    const BYTE* data = nullptr;
    DWORD size = 0;
  };
  // Asks for one attribute of one option. The call wants a pointer to a writable PBYTE, hence the
  // local p, which is then kept as a pointer to const. A null attribute name asks for the list of
  // names instead.
  Answer optionAttr(const char* f, const char* o, const char* a) {
    Answer r{};
    PBYTE p = nullptr;
    r.hr = m_ps->GetOptionAttribute(f, o, a, &r.type, &p, &r.size);
    r.data = p;
    return r;
  }
  // The same for an attribute of the feature itself. Here too a null attribute name returns the
  // list of names.
  Answer featureAttr(const char* f, const char* a) {
    Answer r{};
    PBYTE p = nullptr;
    r.hr = m_ps->GetFeatureAttribute(f, a, &r.type, &p, &r.size);
    r.data = p;
    return r;
  }
  // The same for attributes of the whole description, such as "LanguageLevel", so neither feature
  // nor option is given.
  Answer globalAttr(const char* a) {
    Answer r{};
    PBYTE p = nullptr;
    r.hr = m_ps->GetGlobalAttribute(a, &r.type, &p, &r.size);
    r.data = p;
    return r;
  }
};

TEST_F(UniHelperTest, AnswersTheUnidrvInterfaceOnly) {
  void* p = nullptr;
  ASSERT_EQ(m_helper->QueryInterface(IID_IPrintCoreHelperUni, &p), S_OK);
  // A successful query adds a reference, which has to be given back here because TearDown releases
  // only m_helper.
  static_cast<IUnknown*>(p)->Release();
  // At this point p still holds the pointer of the first query, so finding it null afterwards
  // shows that a refused query clears it.
  EXPECT_EQ(m_helper->QueryInterface(IID_IPrintCoreHelperPS, &p), E_NOINTERFACE);
  EXPECT_EQ(p, nullptr);
}

TEST_F(UniHelperTest, EnumeratesTheGpdFeaturesAndOptions) {
  PCSTR* list = nullptr;
  DWORD n = 0;
  // The order matters beyond this test: a feature's position here is the position of its option
  // byte in the driver data, so PaperSize has index 1, InputBin 2 and Duplex 3.
  ASSERT_EQ(m_helper->EnumFeatures(&list, &n), S_OK);
  EXPECT_EQ(names(list, n),
            (std::vector<std::string>{"Orientation", "PaperSize", "InputBin", "Duplex", "Collate",
                                      "Resolution", "IsSetByPrintTicket"}));
  ASSERT_EQ(m_helper->EnumOptions("PaperSize", &list, &n), S_OK);
  EXPECT_EQ(names(list, n), (std::vector<std::string>{"A4", "LETTER", "A5", "CUSTOMSIZE"}));
  ASSERT_EQ(m_helper->EnumOptions("InputBin", &list, &n), S_OK);
  EXPECT_EQ(names(list, n), (std::vector<std::string>{"AUTO", "UPPER", "LOWER", "MANUAL"}));
  // The count still holds 4 from InputBin, so the 0 below shows that a refused feature resets it.
  EXPECT_EQ(m_helper->EnumOptions("Staple", &list, &n), E_INVALIDARG);
  EXPECT_EQ(n, 0u);
}

// Defaults of both cores: an all-zero option area reads the description's defaults.
struct DefaultCase {
  host::CoreDriver core;
  const char* feature;
  const char* option;
};
// The two cores name the same thing differently, PaperSize with AUTO trays in the GPD and PageSize
// with Auto in the PPD. The names with a percent sign belong to the PScript5 core itself and not
// to the PPD.
constexpr DefaultCase kDefaults[] = {
    {host::CoreDriver::Unidrv, "Orientation", "PORTRAIT"},
    {host::CoreDriver::Unidrv, "PaperSize", "A4"},
    {host::CoreDriver::Unidrv, "InputBin", "AUTO"},
    {host::CoreDriver::Unidrv, "Duplex", "NONE"},
    {host::CoreDriver::Unidrv, "Collate", "ON"},
    {host::CoreDriver::Unidrv, "Resolution", "Option1"},
    {host::CoreDriver::PScript5, "PageSize", "A4"},
    {host::CoreDriver::PScript5, "InputSlot", "Auto"},
    {host::CoreDriver::PScript5, "Duplex", "None"},
    {host::CoreDriver::PScript5, "Collate", "True"},
    {host::CoreDriver::PScript5, "StapleUnit", "NotInstalled"},
    {host::CoreDriver::PScript5, "%PagePerSheet", "1"},
    {host::CoreDriver::PScript5, "%MetafileSpooling", "True"},
};

// Takes the core from the case, so one test body covers both helpers.
class CoreDefaultTest : public CoreHelperTest, public ::testing::WithParamInterface<DefaultCase> {
 protected:
  void SetUp() override { make(GetParam().core); }
};

// The first read passes no DEVMODE and gets the core's own, the second passes the fixture's
// untouched default buffer. Both have to end at the description's default.
TEST_P(CoreDefaultTest, ReadsTheDefaultFromOwnAndGivenDevmode) {
  EXPECT_EQ(option(GetParam().feature), GetParam().option);
  EXPECT_EQ(option(GetParam().feature, dm(), dmSize()), GetParam().option);
}
INSTANTIATE_TEST_SUITE_P(
    BothCores, CoreDefaultTest, ::testing::ValuesIn(kDefaults), [](const auto& i) {
      // The prefix keeps names apart that both cores share, as in UniDuplex and PsDuplex, since
      // names within a suite must be unique.
      std::string n =
          std::string(i.param.core == host::CoreDriver::Unidrv ? "Uni" : "Ps") + i.param.feature;
      // Googletest allows only letters, digits and underscores in a test name, so "%PagePerSheet"
      // becomes PsPagePerSheet.
      std::erase(n, '%');
      return n;
    });

TEST_F(UniHelperTest, SetOptionsWritesOneByteAFeatureInTheCorePart) {
  PRINT_FEATURE_OPTION pairs[] = {{"PaperSize", "LETTER"}, {"Duplex", "HORIZONTAL"}};
  // Both start at 99, a value the call would not return here, so the checks below fail if it
  // leaves either one unset.
  DWORD written = 99, result = 99;
  ASSERT_EQ(m_helper->SetOptions(dm(), dmSize(), TRUE, pairs, 2, &written, &result), S_OK);
  EXPECT_EQ(written, 2u);
  EXPECT_EQ(result, SETOPTION_RESULT_NO_CONFLICT);
  // Driver data at 220: "UNID", size 144 at +8, option bytes from +16 in GPD order.
  const BYTE* part = m_devmode.data() + 220;
  EXPECT_EQ(std::memcmp(part, "UNID", 4), 0);
  EXPECT_EQ(part[8], 144);
  EXPECT_EQ(part[16 + 0], 0);  // Orientation: default
  // An option byte holds the option's position counted from 1, because 0 is taken by "use the
  // default". LETTER is second in A4, LETTER, A5, CUSTOMSIZE and so becomes 2.
  EXPECT_EQ(part[16 + 1], 2);  // PaperSize: LETTER, the second option
  EXPECT_EQ(part[16 + 2], 0);  // InputBin
  EXPECT_EQ(part[16 + 3], 3);  // Duplex: HORIZONTAL, the third option
  EXPECT_EQ(option("PaperSize", dm(), dmSize()), "LETTER");
  EXPECT_EQ(option("PaperSize"), "A4");  // the core's own DEVMODE is another one
}

// With a null DEVMODE and size 0, reads and writes go to the DEVMODE inside the helper. The
// caller's buffer must not change, which the last check confirms.
TEST_F(UniHelperTest, NullDevmodeMeansTheCoresOwn) {
  PRINT_FEATURE_OPTION pair{"InputBin", "MANUAL"};
  DWORD written = 0, result = 0;
  ASSERT_EQ(m_helper->SetOptions(nullptr, 0, TRUE, &pair, 1, &written, &result), S_OK);
  EXPECT_EQ(option("InputBin"), "MANUAL");
  auto own = host::coreHelperDevmode(m_helper);
  // Guards the index on the next line: 220 + 16 + 2 = 238 must lie inside the copy. InputBin has
  // index 2, and MANUAL is its fourth option.
  ASSERT_GT(own.size(), 220u + 16 + 2);
  EXPECT_EQ(own[220 + 16 + 2], 4);
  EXPECT_EQ(option("InputBin", dm(), dmSize()), "AUTO");
}

TEST_F(UniHelperTest, RefusesUnknownNamesWithoutWritingAnyPair) {
  // The good pair stands before the bad one on purpose. If the helper wrote while it was still
  // checking, PaperSize would already be LETTER when Duplex is refused. Reading A4 afterwards
  // shows that all names are checked before a byte changes.
  PRINT_FEATURE_OPTION pairs[] = {{"PaperSize", "LETTER"}, {"Duplex", "SIDEWAYS"}};
  DWORD written = 99, result = 0;
  EXPECT_EQ(m_helper->SetOptions(dm(), dmSize(), TRUE, pairs, 2, &written, &result), E_INVALIDARG);
  EXPECT_EQ(written, 0u);
  EXPECT_EQ(option("PaperSize", dm(), dmSize()), "A4");
  PRINT_FEATURE_OPTION unknown{"Staple", "On"};
  EXPECT_EQ(m_helper->SetOptions(dm(), dmSize(), TRUE, &unknown, 1, &written, &result),
            E_INVALIDARG);
  // Starts as a non-null pointer so that the null after the refusal must come from the call.
  PCSTR o = "x";
  EXPECT_EQ(m_helper->GetOption(dm(), dmSize(), "Staple", &o), E_INVALIDARG);
  EXPECT_EQ(o, nullptr);
}

// DEVMODEs the Unidrv helper must refuse.
struct BadDevmodeCase {
  const char* name;
  // Damages the buffer, the size passed along with it, or both. The two are separate so that a
  // case can give a wrong size for an intact buffer. It is a plain function pointer, so the
  // lambdas in the table cannot capture anything.
  void (*spoil)(std::vector<uint8_t>& dm, DWORD& size);
};
const BadDevmodeCase kBadDevmodes[] = {
    {"ShortBuffer", [](std::vector<uint8_t>&, DWORD& size) { size -= 1; }},
    {"OtherSignature", [](std::vector<uint8_t>& dm, DWORD&) { dm[220] = 'X'; }},
    {"OtherCoreSize", [](std::vector<uint8_t>& dm, DWORD&) { dm[220 + 8] = 143; }},
    {"NoDriverData",
     [](std::vector<uint8_t>& dm, DWORD&) {
       // Bytes 70 and 71 are dmDriverExtra, the length of the driver data behind the public part.
       // With both at zero the DEVMODE claims to have none, although the buffer still has its full
       // length.
       dm[70] = 0;
       dm[71] = 0;
     }},
    {"PScriptPart",
     [](std::vector<uint8_t>& dm, DWORD& size) {
       // This DEVMODE is valid, but for the other core. The size has to follow the new vector, or
       // the case would be refused for its length instead of its "PSCR" signature.
       dm = host::defaultDevmode(host::kSamplePrinterName, host::CoreDriver::PScript5);
       size = static_cast<DWORD>(dm.size());
     }},
};

class UniBadDevmodeTest : public UniHelperTest,
                          public ::testing::WithParamInterface<BadDevmodeCase> {};

TEST_P(UniBadDevmodeTest, IsRefused) {
  DWORD size = dmSize();
  // Has to run before dm() is called, since a case may replace the vector and leave older pointers
  // dangling.
  GetParam().spoil(m_devmode, size);
  PCSTR o = nullptr;
  EXPECT_EQ(m_helper->GetOption(dm(), size, "PaperSize", &o), E_INVALIDARG);
  PRINT_FEATURE_OPTION pair{"PaperSize", "A5"};
  DWORD written = 0, result = 0;
  // Writing is held to the same checks as reading, so a damaged DEVMODE is not altered through
  // SetOptions either.
  EXPECT_EQ(m_helper->SetOptions(dm(), size, TRUE, &pair, 1, &written, &result), E_INVALIDARG);
}
INSTANTIATE_TEST_SUITE_P(Cases, UniBadDevmodeTest, ::testing::ValuesIn(kBadDevmodes),
                         [](const auto& i) { return std::string(i.param.name); });

TEST_F(UniHelperTest, AFaultedCallThrowsTheAccessViolationAsOftenAsAsked) {
  // The number is how many calls will fault: 1 covers the next GetOption only, and -1, used
  // further down, makes SetOptions fault until resetAll.
  host::failCoreHelperCalls(host::CoreHelperCall::GetOption, 1);
  PCSTR o = nullptr;
  // Written out instead of using EXPECT_THROW because the code inside the exception is checked
  // too. The ADD_FAILURE is reached only when the call returns normally.
  try {
    m_helper->GetOption(nullptr, 0, "PaperSize", &o);
    ADD_FAILURE() << "no fault";
  } catch (const StructuredException& e) {
    EXPECT_EQ(e.code, 0xC0000005u);
  }
  EXPECT_EQ(m_helper->GetOption(nullptr, 0, "PaperSize", &o), S_OK);  // once only
  host::failCoreHelperCalls(host::CoreHelperCall::SetOptions, -1);
  PRINT_FEATURE_OPTION pair{"PaperSize", "A5"};
  DWORD w = 0, r = 0;
  for (int i = 0; i < 3; ++i)
    EXPECT_THROW(m_helper->SetOptions(nullptr, 0, TRUE, &pair, 1, &w, &r), StructuredException);
  EXPECT_EQ(option("PaperSize"), "A4");  // the faulted calls wrote nothing
  // Lifts the unlimited fault. The helper made before the reset still takes calls afterwards, as
  // the next line shows.
  host::resetAll();
  EXPECT_NO_THROW(m_helper->SetOptions(nullptr, 0, TRUE, &pair, 1, &w, &r));
}

TEST_F(UniHelperTest, FontSubstitutionTableIsThePrinters) {
  // Substitutions are stored per printer and not per helper, and the font name is matched without
  // regard to case, so ARIAL finds the entry for Arial.
  host::setCoreFontSubstitution(host::kSamplePrinterName, u"Arial", u"Univers");
  PCWSTR dev = nullptr;
  ASSERT_EQ(m_helper->GetFontSubstitution(u"ARIAL", &dev), S_OK);
  EXPECT_EQ(std::u16string(dev), u"Univers");
  // A font without a substitute is not an error: the call succeeds and hands back an empty string.
  // Callers have to test the text, not the result code.
  ASSERT_EQ(m_helper->GetFontSubstitution(u"Times New Roman", &dev), S_OK);
  EXPECT_EQ(std::u16string(dev), u"");  // not substituted
  ASSERT_EQ(m_helper->SetFontSubstitution(u"Times New Roman", u"CG Times"), S_OK);
  // A second helper of the same printer sees what the first one sets, and also sees the entry
  // vanish once it is set to null.
  IUnknown* other = host::createCoreHelper(host::kSamplePrinterName);
  IPrintCoreHelper* h2 = nullptr;
  ASSERT_EQ(other->QueryInterface(IID_IPrintCoreHelper, reinterpret_cast<void**>(&h2)), S_OK);
  ASSERT_EQ(h2->GetFontSubstitution(u"times new roman", &dev), S_OK);
  EXPECT_EQ(std::u16string(dev), u"CG Times");
  ASSERT_EQ(m_helper->SetFontSubstitution(u"Times New Roman", nullptr), S_OK);
  ASSERT_EQ(h2->GetFontSubstitution(u"Times New Roman", &dev), S_OK);
  EXPECT_EQ(std::u16string(dev), u"");
  EXPECT_EQ(m_helper->GetFontSubstitution(nullptr, &dev), E_INVALIDARG);
  // The second helper has two references, one from createCoreHelper and one from the query, and
  // the fixture knows of neither.
  h2->Release();
  other->Release();
}

TEST(CoreDescription, GpdPaperInMasterUnitsBecomesMicrometres) {
  auto d = host::readCoreDescription(host::fixturesDir() / "ravelline_tq7140" / "tq7140.gpd");
  ASSERT_TRUE(d);
  EXPECT_FALSE(d->postScript);
  EXPECT_EQ(d->masterUnitsX, 600u);
  EXPECT_EQ(d->masterUnitsY, 600u);
  ASSERT_NE(d->inputSlots(), nullptr);
  EXPECT_EQ(d->inputSlots()->options.size(), 4u);
  // A4: PAIR(4960, 7015) at 600 units an inch, origin PAIR(100, 100), area PAIR(4760, 6815).
  auto a4 = host::corePaper(*d, "A4");
  ASSERT_TRUE(a4);
  // An inch is 25400 micrometres, so a length is units * 25400 / units per inch. The right and
  // bottom edges are origin plus area: 100 + 4760 = 4860 gives 205740, and 100 + 6815 = 6915 gives
  // 292735.
  EXPECT_EQ(a4->size.cx, 209973);                   // 4960 * 25400 / 600 = 209973.3
  EXPECT_EQ(a4->size.cy, 296968);                   // 7015 * 25400 / 600 = 296968.3
  EXPECT_EQ(a4->imageableArea.left, 4233);          // 100
  EXPECT_EQ(a4->imageableArea.top, 4233);           // 100
  EXPECT_EQ(a4->imageableArea.right, 205740);       // 4860
  EXPECT_EQ(a4->imageableArea.bottom, 292735);      // 6915
  EXPECT_FALSE(host::corePaper(*d, "CUSTOMSIZE"));  // no *PageDimensions:
  const host::CoreOption* custom = host::findOption(*d->feature("PaperSize"), "CUSTOMSIZE");
  ASSERT_NE(custom, nullptr);
  EXPECT_EQ(*host::findAttribute(custom->attributes, "*CustPrintableOriginX:"), "100");
  EXPECT_EQ(*host::findAttribute(custom->attributes, "*MaxSize:"), "PAIR(7200, 10800)");
  const host::CoreOption* dpi = host::findOption(*d->feature("Resolution"), "Option1");
  ASSERT_NE(dpi, nullptr);
  EXPECT_EQ(dpi->displayName, u"600 x 600 dots per inch");  // two entries on one line
  EXPECT_EQ(*host::findAttribute(dpi->attributes, "*DPI:"), "PAIR(600, 600)");
}

TEST(CoreDescription, GpdWithoutMasterUnitsCountsTwelveHundred) {
  // Has neither *MasterUnits: nor *DefaultOption:, so both fallbacks apply. At 1200 units an inch,
  // 1200 units are one inch or 25400 micrometres, and 2400 are 50800.
  auto d = host::parseGpd(
      "*% comment\n*Feature: PaperSize\n{\n*Option: A4\n{\n*PageDimensions: PAIR(1200, "
      "2400)\n}\n}\n");
  ASSERT_TRUE(d);
  EXPECT_EQ(d->masterUnitsX, 1200u);
  ASSERT_EQ(d->features.size(), 1u);
  EXPECT_EQ(d->features[0].defaultOption, "A4");  // the first option without *DefaultOption:
  auto p = host::corePaper(*d, "A4");
  ASSERT_TRUE(p);
  EXPECT_EQ(p->size.cx, 25400);
  EXPECT_EQ(p->size.cy, 50800);
}

TEST(CoreDescription, GpdPaperEdgesPastALongStayAtItsEnd) {
  // 25400 units an inch: one unit is a micrometre. The right edge is the origin plus the
  // area, 4000000000, and the numbers past a long read as its largest.
  auto d = host::parseGpd(
      "*MasterUnits: PAIR(25400, 25400)\n*Feature: PaperSize\n{\n*Option: Wide\n{\n"
      "*PageDimensions: PAIR(99999999999999999999, 1000)\n"
      "*PrintableOrigin: PAIR(2000000000, 99999999999999999999)\n"
      "*PrintableArea: PAIR(2000000000, 99999999999999999999)\n}\n}\n");
  ASSERT_TRUE(d);
  auto p = host::corePaper(*d, "Wide");
  ASSERT_TRUE(p);
  constexpr LONG kMax = std::numeric_limits<LONG>::max();
  EXPECT_EQ(p->size.cx, kMax);
  EXPECT_EQ(p->size.cy, 1000);
  EXPECT_EQ(p->imageableArea.left, 2000000000);
  // 2000000000 + 2000000000 does not fit a 32-bit LONG, whose largest value is 2147483647. The sum
  // has to be formed in a wider type and then limited, or the edge would wrap to a negative
  // number.
  EXPECT_EQ(p->imageableArea.right, kMax);
  EXPECT_EQ(p->imageableArea.top, kMax);
  // Origin and area are both read as the largest LONG here, so their sum also has to be limited
  // instead of wrapping.
  EXPECT_EQ(p->imageableArea.bottom, kMax);
}

TEST_F(PsHelperTest, EnumeratesPpdFeaturesThenTheCoresOwn) {
  PCSTR* list = nullptr;
  DWORD n = 0;
  ASSERT_EQ(m_ps->EnumFeatures(&list, &n), S_OK);
  EXPECT_EQ(names(list, n), (std::vector<std::string>{"PageSize", "InputSlot", "Duplex", "Collate",
                                                      "Staple", "StapleUnit", "%PagePerSheet",
                                                      "%MetafileSpooling", "%CustomPageSize"}));
  ASSERT_EQ(m_ps->EnumOptions("PageSize", &list, &n), S_OK);
  EXPECT_EQ(names(list, n), (std::vector<std::string>{"A4", "Letter", "A5", "CustomPageSize"}));
  ASSERT_EQ(m_ps->EnumOptions("InputSlot", &list, &n), S_OK);
  EXPECT_EQ(names(list, n), (std::vector<std::string>{"Auto", "Tray1", "Tray2", "Manual"}));
  // The custom size is set as a line of values and has no list of options to offer. The answer is
  // E_NOTIMPL, which differs from the E_INVALIDARG for an unknown feature.
  EXPECT_EQ(m_ps->EnumOptions("%CustomPageSize", &list, &n), E_NOTIMPL);
}

TEST_F(PsHelperTest, CustomPageSizeKeepsItsNumbersAtThePartsEnd) {
  // Two settings work together: the first selects the custom page as the paper, the second gives
  // its width, height, two offsets and feed edge. The numbers are points.
  PRINT_FEATURE_OPTION pairs[] = {{"PageSize", "CustomPageSize"},
                                  {"%CustomPageSize", "595 842 0 0 ShortEdge"}};
  DWORD written = 0, result = 9;
  ASSERT_EQ(m_ps->SetOptions(dm(), dmSize(), TRUE, pairs, 2, &written, &result), S_OK);
  EXPECT_EQ(written, 2u);
  EXPECT_EQ(option("PageSize", dm(), dmSize()), "CustomPageSize");
  EXPECT_EQ(option("%CustomPageSize", dm(), dmSize()), "595 842 0 0 ShortEdge");
  // Driver data at 220: "PSCR", size 248 at +114, option bytes from +120, the custom
  // size as five little-endian LONGs at +228.
  const BYTE* part = m_devmode.data() + 220;
  EXPECT_EQ(std::memcmp(part, "PSCR", 4), 0);
  EXPECT_EQ(part[114], 248);
  EXPECT_EQ(part[120], 4);                      // PageSize: CustomPageSize, the fourth option
  // The low byte comes first: 0x53 + 2 * 256 = 83 + 512 = 595, and 0x4A + 3 * 256 = 74 + 768 =
  // 842. Five LONGs from +228 end at 248, exactly the size of the part.
  const BYTE kCustom[20] = {0x53, 0x02, 0, 0,   // 595
                            0x4A, 0x03, 0, 0,   // 842
                            0,    0,    0, 0,   // width offset
                            0,    0,    0, 0,   // height offset
                            1,    0,    0, 0};  // ShortEdge
  EXPECT_EQ(std::memcmp(part + 228, kCustom, 20), 0);
  // Only four of the five values are given, and the helper refuses the line instead of filling in
  // the rest.
  PRINT_FEATURE_OPTION bad{"%CustomPageSize", "595 842 0 ShortEdge"};
  EXPECT_EQ(m_ps->SetOptions(dm(), dmSize(), TRUE, &bad, 1, &written, &result), E_INVALIDARG);
}

TEST_F(PsHelperTest, PaperAttributesAreMicrometresInPpdCoordinates) {
  // Letter: PaperDimension "612 792", ImageableArea "12 12 600 780" (points).
  auto dim = optionAttr("PageSize", "Letter", "PaperDimension");
  ASSERT_EQ(dim.hr, S_OK);
  EXPECT_EQ(dim.type, kADT_SIZE);
  // A point is 1/72 inch, so 612 * 25400 / 72 = 215900 and 792 * 25400 / 72 = 279400.
  EXPECT_EQ(longs(dim.data, dim.size), (std::vector<LONG>{215900, 279400}));
  auto area = optionAttr("PageSize", "Letter", "ImageableArea");
  ASSERT_EQ(area.hr, S_OK);
  EXPECT_EQ(area.type, kADT_RECT);
  // left 12, top = upper edge 780, right 600, bottom = lower edge 12
  EXPECT_EQ(longs(area.data, area.size), (std::vector<LONG>{4233, 275167, 211667, 4233}));
  auto params = optionAttr("PageSize", "CustomPageSize", "ParamCustomPageSize");
  ASSERT_EQ(params.hr, S_OK);
  EXPECT_EQ(params.type, kADT_CUSTOMSIZEPARAMS);
  // Five groups of three: a number, then the smallest and the largest value. Lengths are
  // converted, so 914 points become 322439, but the orientation's 0 to 3 must stay as it is.
  EXPECT_EQ(longs(params.data, params.size),
            (std::vector<LONG>{1, 25400, 322439,  // width 72 to 914 points
                               2, 25400, 457200,  // height 72 to 1296 points
                               3, 0, 0, 4, 0, 0,  // offsets
                               5, 0, 3}));        // orientation, not a length
  auto hw = optionAttr("PageSize", "CustomPageSize", "HWMargins");
  ASSERT_EQ(hw.hr, S_OK);
  EXPECT_EQ(hw.type, kADT_RECT);
  EXPECT_EQ(longs(hw.data, hw.size), (std::vector<LONG>{4233, 4233, 4233, 4233}));
  auto maxw = optionAttr("PageSize", "CustomPageSize", "MaxMediaWidth");
  ASSERT_EQ(maxw.hr, S_OK);
  EXPECT_EQ(maxw.type, kADT_DWORD);
  EXPECT_EQ(longs(maxw.data, maxw.size), (std::vector<LONG>{322439}));
  // Which attributes exist depends on the option. The custom page has limits and margins but no
  // fixed dimension, A4 is the other way round, and B5 is not an option of this PPD.
  EXPECT_EQ(optionAttr("PageSize", "CustomPageSize", "PaperDimension").hr, E_INVALIDARG);
  EXPECT_EQ(optionAttr("PageSize", "A4", "HWMargins").hr, E_INVALIDARG);
  EXPECT_EQ(optionAttr("PageSize", "B5", "DisplayName").hr, E_INVALIDARG);
}

TEST_F(PsHelperTest, TextAttributesCarryTheirTypeAndTerminator) {
  auto slot = optionAttr("InputSlot", "Tray1", "DisplayName");
  ASSERT_EQ(slot.hr, S_OK);
  EXPECT_EQ(slot.type, kADT_UNICODE);
  EXPECT_EQ(slot.size, 14u);  // "Tray 1" and its terminator
  EXPECT_EQ(wide(slot.data, slot.size), u"Tray 1");
  auto inv = optionAttr("Duplex", "None", "Invocation");
  ASSERT_EQ(inv.hr, S_OK);
  EXPECT_EQ(inv.type, kADT_BINARY);
  const char kCode[] = "<</Duplex false>>setpagedevice";
  // Binary data comes without a terminator. The string is built from exactly inv.size bytes, so a
  // counted terminator would make it one longer than kCode and fail the comparison.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(inv.data), inv.size), kCode);
  auto name = featureAttr("PageSize", "DisplayName");
  ASSERT_EQ(name.hr, S_OK);
  EXPECT_EQ(wide(name.data, name.size), u"Paper Size");
  auto def = featureAttr("InputSlot", "DefaultOption");
  ASSERT_EQ(def.hr, S_OK);
  EXPECT_EQ(def.type, kADT_ASCII);
  // ASCII answers do count their terminator: four letters and one zero byte.
  EXPECT_EQ(def.size, 5u);
  EXPECT_STREQ(reinterpret_cast<const char*>(def.data), "Auto");
  auto nick = globalAttr("NickName");
  ASSERT_EQ(nick.hr, S_OK);
  EXPECT_EQ(nick.type, kADT_UNICODE);
  EXPECT_EQ(wide(nick.data, nick.size), u"Ravelline TQ7140 PS");
}

// Feature attributes that are there or not, by the PPD's groups and order entries.
struct FeatureAttrCase {
  const char* feature;
  const char* attribute;
  // When this is a failure, the test stops after checking it, so the type, text and number of such
  // a row are not read.
  HRESULT hr;
  DWORD type;
  // Null selects the comparison with number instead, so a row with a text answer has to set it.
  const char* text;  // kADT_ASCII answers
  LONG number;       // kADT_LONG and kADT_DWORD answers
};
const FeatureAttrCase kFeatureAttrs[] = {
    {"StapleUnit", "OpenGroupType", S_OK, kADT_ASCII, "InstallableOptions", 0},
    {"Staple", "OpenGroupType", E_INVALIDARG, 0, nullptr, 0},  // group "General"
    {"Collate", "OpenUIType", S_OK, kADT_ASCII, "Boolean", 0},
    {"Duplex", "OrderDependencySection", S_OK, kADT_ASCII, "AnySetup", 0},
    {"Duplex", "OrderDependencyValue", S_OK, kADT_LONG, nullptr, 50},
    {"Staple", "OrderDependencyValue", E_INVALIDARG, 0, nullptr, 0},
    {"Duplex", "Nonsense", E_INVALIDARG, 0, nullptr, 0},
    {"Finisher", "DisplayName", E_INVALIDARG, 0, nullptr, 0},
};

class PsFeatureAttrTest : public PsHelperTest,
                          public ::testing::WithParamInterface<FeatureAttrCase> {};

TEST_P(PsFeatureAttrTest, Answers) {
  const auto& c = GetParam();
  auto a = featureAttr(c.feature, c.attribute);
  ASSERT_EQ(a.hr, c.hr);
  // A refused call has no data, and reading a.data below would follow a null pointer.
  if (FAILED(c.hr)) return;
  EXPECT_EQ(a.type, c.type);
  if (c.text != nullptr) {
    EXPECT_EQ(a.size, std::strlen(c.text) + 1);
    EXPECT_STREQ(reinterpret_cast<const char*>(a.data), c.text);
  } else {
    EXPECT_EQ(longs(a.data, a.size), (std::vector<LONG>{c.number}));
  }
}
INSTANTIATE_TEST_SUITE_P(Cases, PsFeatureAttrTest, ::testing::ValuesIn(kFeatureAttrs),
                         [](const auto& i) {
                           // Feature and attribute together are the test's name, so a pair may
                           // appear only once in the table and must consist of letters and digits.
                           return std::string(i.param.feature) + i.param.attribute;
                         });

TEST_F(PsHelperTest, GlobalsAndAttributeNameLists) {
  auto level = globalAttr("LanguageLevel");
  ASSERT_EQ(level.hr, S_OK);
  EXPECT_EQ(level.type, kADT_DWORD);
  EXPECT_EQ(longs(level.data, level.size), (std::vector<LONG>{3}));
  auto color = globalAttr("ColorDevice");
  ASSERT_EQ(color.hr, S_OK);
  EXPECT_EQ(color.type, kADT_BOOL);
  EXPECT_EQ(longs(color.data, color.size), (std::vector<LONG>{TRUE}));
  EXPECT_EQ(globalAttr("Nonsense").hr, E_INVALIDARG);
  // A null attribute lists the names, each with its terminator, and one more at the end.
  auto list = featureAttr("Duplex", nullptr);
  ASSERT_EQ(list.hr, S_OK);
  EXPECT_EQ(list.type, kADT_ASCII);
  // The literal ends with a written \0 and the compiler adds another, which gives the closing pair
  // of zero bytes. Both sides are built with an explicit length, since a plain C string would end
  // after "DisplayName".
  const char kNames[] =
      "DisplayName\0DefaultOption\0OpenUIType\0OrderDependencySection\0"
      "OrderDependencyValue\0";
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(list.data), list.size),
            std::string(kNames, sizeof kNames));
  auto opts = optionAttr("PageSize", "CustomPageSize", nullptr);
  ASSERT_EQ(opts.hr, S_OK);
  // The list matches what this option really answers: HWMargins and MaxMediaWidth are in it, while
  // PaperDimension, refused for the custom page, is not.
  const char kCustomNames[] =
      "DisplayName\0Invocation\0HWMargins\0MaxMediaWidth\0"
      "MaxMediaHeight\0ParamCustomPageSize\0";
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(opts.data), opts.size),
            std::string(kCustomNames, sizeof kCustomNames));
}

TEST_F(PsHelperTest, AttributeCallsFaultOnRequest) {
  // Two calls are armed, so the first two throw and the third gets a normal answer from the same
  // helper.
  host::failCoreHelperCalls(host::CoreHelperCall::GetOptionAttribute, 2);
  EXPECT_THROW(optionAttr("PageSize", "A4", "PaperDimension"), StructuredException);
  EXPECT_THROW(optionAttr("PageSize", "A4", "PaperDimension"), StructuredException);
  EXPECT_EQ(optionAttr("PageSize", "A4", "PaperDimension").hr, S_OK);
  EXPECT_EQ(featureAttr("PageSize", "DefaultOption").hr, S_OK);  // other calls unaffected
}

TEST(CoreHelperCreate, NeedsAPrinterWithAReadableDataFile) {
  host::resetAll();
  EXPECT_EQ(host::createCoreHelper(u"Nobody"), nullptr);
  host::installSampleDevice();
  // This is a copy of the printer's settings, so the changed data file takes effect only once
  // addPrinter stores it under the same name. Creation then returns null, as it does for an
  // unknown printer.
  auto setup = host::printer(host::kSamplePrinterName);
  ASSERT_TRUE(setup);
  setup->dataFile = u"missing.gpd";
  host::addPrinter(*setup);
  EXPECT_EQ(host::createCoreHelper(host::kSamplePrinterName), nullptr);
}

// A description is parsed once while its file stands unchanged and shared by every
// reader; each change of the file is seen by the next read, at once or later.
TEST(CoreDescription, IsSharedUntilItsFileChanges) {
  host::resetAll();
  const auto file = host::hostPath(u"C:\\Windows\\Temp\\shared.gpd");
  // Each paper name has two characters, so each version of the file has the same length and its
  // size gives no hint of a change. The temporary stream closes at the end of the statement, so
  // the text is on disk before the next read.
  auto write = [&](const char* paper) {
    std::ofstream(file, std::ios::binary) << "*Feature: PaperSize\n{\n*Option: " << paper
                                          << "\n{\n*PageDimensions: PAIR(1200, 2400)\n}\n}\n";
  };
  // Names the parsed version by its first option, which is the default because the text has no
  // *DefaultOption:. A null description gives "none" instead of a crash.
  auto paper = [](const std::shared_ptr<const host::CoreDescription>& d) {
    return d && d->features.size() == 1 ? d->features[0].defaultOption : std::string("none");
  };
  write("A4");
  auto first = host::sharedCoreDescription(file);
  EXPECT_EQ(paper(first), "A4");
  write("A5");  // the same size, at once
  EXPECT_EQ(paper(host::sharedCoreDescription(file)), "A5");
  // Lets the file grow older than its last write before sharing is checked. Right after a write a
  // new parse would be acceptable, so equal pointers are expected only from here on.
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  auto settled = host::sharedCoreDescription(file);
  // Compares the pointers and not the contents: both calls have to return the same object.
  EXPECT_EQ(settled, host::sharedCoreDescription(file));  // not parsed again
  EXPECT_EQ(paper(settled), "A5");
  auto copy = host::readCoreDescription(file);
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy->features.size(), 1u);
  write("A6");
  EXPECT_EQ(paper(host::sharedCoreDescription(file)), "A6");
  // The reader's shared_ptr keeps the old description alive and unchanged. A changed file leads to
  // a new object, and the one already handed out is not overwritten.
  EXPECT_EQ(paper(first), "A4");  // a reader's copy stays as it was read
  std::filesystem::remove(file);
  // A deleted file must not be answered from the description still remembered for it, and when the
  // file comes back, it is parsed anew.
  EXPECT_EQ(host::sharedCoreDescription(file), nullptr);
  EXPECT_FALSE(host::readCoreDescription(file));
  write("B5");
  EXPECT_EQ(paper(host::sharedCoreDescription(file)), "B5");
}

}  // namespace printcore_test
