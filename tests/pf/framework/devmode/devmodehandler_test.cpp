// tests/pf/framework/devmode/devmodehandler_test.cpp - size, default and stored defaults of
// the DEVMODE handler over the sample printer on both cores

#include "qvpf/devmodehandler.h"

#include "devmode/sample_handler.h"
#include "host/spooler.h"
#include "qvpf/log.h"
#include "qvpf/qvfile.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace devmodehandler_test {

using namespace Qvpf;
using pftest::Bytes;
using pftest::HandlerProbe;
using pftest::StoredPart;
using pftest::WholeDevmode;

// The sample's private feature data: 601 bytes under Unidrv; under PScript5 the one-byte
// "InputBin" maps onto the PPD and has no place (600 bytes). 32 + data, rounded up to 4.
constexpr DWORD kUnidrvPartSize = 636;
constexpr DWORD kPostScriptPartSize = 632;

struct HeaderCase {
  const char* name;
  host::CoreDriver core;
  const char16_t* localePaper;
  std::vector<BYTE> header;
};

const HeaderCase kHeaderCases[] = {
    {"UnidrvA4",
     host::CoreDriver::Unidrv,
     u"9",
     {
         0x7C, 0x02, 0x00, 0x00,  // size 636
         0x46, 0x50, 0x56, 0x51,  // "QVPF"
         0x00, 0x00, 0x05, 0x67,  // "6.7.5.1" packed: 0x67050000
         0x7C, 0x02, 0x00, 0x00,  // size again
         0x46, 0x50, 0x56, 0x51,  // signature again
         0x00, 0x00, 0x05, 0x67,  // version again
         0x40, 0x71, 0x00, 0x00,  // "*ModelID:" 0x7140
         0x01,                    // first sync pending
         0x00,                    // locale paper A4
         0x00, 0x00,              // reserved
     }},
    {"UnidrvLetter",
     host::CoreDriver::Unidrv,
     u"1",
     {
         0x7C, 0x02, 0x00, 0x00, 0x46, 0x50, 0x56, 0x51, 0x00, 0x00, 0x05, 0x67,
         0x7C, 0x02, 0x00, 0x00, 0x46, 0x50, 0x56, 0x51, 0x00, 0x00, 0x05, 0x67,
         0x40, 0x71, 0x00, 0x00,  // model id
         0x01,                    // first sync pending
         0x01,                    // locale paper Letter
         0x00, 0x00,
     }},
    {"PostScriptA4",
     host::CoreDriver::PScript5,
     u"9",
     {
         0x78, 0x02, 0x00, 0x00,  // size 632
         0x46, 0x50, 0x56, 0x51, 0x00, 0x00, 0x05, 0x67,
         0x78, 0x02, 0x00, 0x00, 0x46, 0x50, 0x56, 0x51, 0x00, 0x00, 0x05, 0x67,
         0x40, 0x71, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00,
     }},
};

class DefaultHeaderTest : public pftest::SampleHandlerTest,
                          public ::testing::WithParamInterface<HeaderCase> {
 protected:
  DefaultHeaderTest() : SampleHandlerTest(GetParam().core) {}
};

TEST_P(DefaultHeaderTest, BuildsTheHeaderAndKeepsTheDefaultEverywhere) {
  host::setLocaleInfo(LOCALE_IPAPERSIZE, GetParam().localePaper);
  const Bytes part = BuildDefault();
  ASSERT_GE(part.size(), 32u);
  EXPECT_EQ(Bytes(part.begin(), part.begin() + 32), GetParam().header);
  EXPECT_EQ(part.size(), IsUnidrv() ? kUnidrvPartSize : kPostScriptPartSize);
  // Cached, in printer data and in the ".vnfm" file, whole.
  EXPECT_TRUE(m_handler->IsDefaultCached());
  EXPECT_EQ(StoredDefault(), part);
  EXPECT_EQ(ReadVnfm(), part);
  WholeDevmode out(m_core, static_cast<DWORD>(part.size()));
  OEMDMPARAM p = Request(nullptr, &out, static_cast<DWORD>(part.size()));
  EXPECT_EQ(m_handler->GetDefaultDevmode(&p), S_OK);
  EXPECT_EQ(Bytes(out.part(), out.part() + part.size()), part);
}

INSTANTIATE_TEST_SUITE_P(Cores, DefaultHeaderTest, ::testing::ValuesIn(kHeaderCases),
                         [](const auto& i) { return std::string(i.param.name); });

class HandlerTest : public pftest::SampleHandlerTest {};

TEST_F(HandlerTest, BuiltDefaultCarriesTheDescriptionDefaults) {
  const Bytes part = BuildDefault();
  ASSERT_EQ(part.size(), kUnidrvPartSize);
  const BYTE* data = part.data() + 32;  // feature data, at the layout's offsets
  EXPECT_EQ(Bytes(data + 22, data + 24), (Bytes{0x64, 0x00}));              // AppZoomValue 100
  EXPECT_EQ(Bytes(data + 24, data + 28), (Bytes{0xEC, 0xFF, 0xFF, 0xFF}));  // ShiftOffset -20
  EXPECT_EQ(Bytes(data + 52, data + 54), (Bytes{0x01, 0x00}));              // CopyCount 1
  // "BYTE(4)" is two words starting with "BYTE": TrayMap keeps no default "01020304".
  EXPECT_EQ(Bytes(data + 48, data + 52), (Bytes{0x00, 0x00, 0x00, 0x00}));
}

TEST_F(HandlerTest, BuildRefusesMissingInputsAndSmallBuffers) {
  HandlerProbe& h = Handler();
  const DWORD size = h.GetPrivateDevmodeSize();
  ASSERT_EQ(size, kUnidrvPartSize);
  WholeDevmode in(m_core, 0), out(m_core, size);
  EXPECT_EQ(h.BuildDefaultDevmode(nullptr, &Manager()), E_FAIL);
  OEMDMPARAM small = Request(&in, &out, size - 1);
  EXPECT_EQ(h.BuildDefaultDevmode(&small, &Manager()), E_OUTOFMEMORY);
  OEMDMPARAM noPublic = Request(nullptr, &out, size);
  EXPECT_EQ(h.BuildDefaultDevmode(&noPublic, &Manager()), E_FAIL);
  OEMDMPARAM noManager = Request(&in, &out, size);
  EXPECT_EQ(h.BuildDefaultDevmode(&noManager, nullptr), E_FAIL);
  EXPECT_FALSE(h.IsDefaultCached());
  EXPECT_TRUE(StoredDefault().empty());
}

// --- Size rules --------------------------------------------------------------------------

struct SizeCase {
  const char* name;
  Bytes printerData;  ///< stored as "Default OEM Devmode" when not empty
  Bytes file;         ///< written as the ".vnfm" file when not empty
  DWORD size;         ///< what OEMDM_SIZE answers
};

const SizeCase kSizeCases[] = {
    // The shipped ".vnfm" is a bare header: never used.
    {"ShippedPlaceholderUnused", {}, {}, kUnidrvPartSize},
    {"PrinterDataFirst", pftest::StoredPart(700, 700),
     pftest::StoredPart(40, 40), 700},
    {"FileWhenNoPrinterData", {}, pftest::StoredPart(40, 40), 40},
    {"ThirtyTwoByteFileUnused", {}, pftest::StoredPart(32, 32), kUnidrvPartSize},
    {"ThirtyThreeBytesUsed", {}, pftest::StoredPart(33, 33), 33},
    // Same first three numbers: 6.7.5.x is usable, 6.7.4.0 is not.
    {"LastNumberIgnored", pftest::StoredPart(64, 64, 0x67050009), {}, 64},
    {"OtherVersionRebuilt", pftest::StoredPart(64, 64, 0x67040000), {},
     kUnidrvPartSize},
    // A size field beyond the bytes read, or below the header, never drives a copy.
    {"SizeBeyondBytesRead", pftest::StoredPart(64, 65), {}, kUnidrvPartSize},
    {"SizeBelowHeader", {}, pftest::StoredPart(64, 31), kUnidrvPartSize},
    {"ShorterSizeUsed", {}, pftest::StoredPart(64, 48), 48},
};

class SizeRuleTest : public pftest::SampleHandlerTest,
                     public ::testing::WithParamInterface<SizeCase> {};

TEST_P(SizeRuleTest, AnswersTheFirstUsableDefault) {
  if (!GetParam().printerData.empty()) StoreDefault(GetParam().printerData);
  if (!GetParam().file.empty()) WriteVnfm(GetParam().file);
  HandlerProbe& h = Handler();
  EXPECT_EQ(h.GetPrivateDevmodeSize(), GetParam().size);
  const bool stored = GetParam().size != kUnidrvPartSize;
  EXPECT_EQ(h.IsDefaultCached(), stored);
  // OEMDM_DEFAULT copies exactly that stored default, or finds none to copy.
  WholeDevmode out(m_core, GetParam().size);
  OEMDMPARAM p = Request(nullptr, &out, GetParam().size);
  ASSERT_EQ(h.GetDefaultDevmode(&p), stored ? S_OK : E_FAIL);
  if (!stored) return;
  const Bytes& source = GetParam().printerData.empty() ? GetParam().file : GetParam().printerData;
  EXPECT_EQ(Bytes(out.part(), out.part() + GetParam().size),
            Bytes(source.begin(), source.begin() + GetParam().size));
}

INSTANTIATE_TEST_SUITE_P(Stores, SizeRuleTest, ::testing::ValuesIn(kSizeCases),
                         [](const auto& i) { return std::string(i.param.name); });

TEST_F(HandlerTest, UsableFileDefaultGoesIntoPrinterData) {
  HandlerProbe& h = Handler();
  EXPECT_FALSE(h.IsStoredDefaultUsable());  // the shipped placeholder
  const Bytes file = StoredPart(48, 48);
  WriteVnfm(file);
  EXPECT_TRUE(Handler().IsStoredDefaultUsable());
  EXPECT_EQ(StoredDefault(), file);
  EXPECT_NE(Handler().LoadStoredDefault(), nullptr);
}

TEST_F(HandlerTest, DefaultCopyChecksTheBuffer) {
  StoreDefault(StoredPart(64, 64));
  HandlerProbe& h = Handler();
  WholeDevmode out(m_core, 64);
  EXPECT_EQ(h.GetDefaultDevmode(nullptr), E_FAIL);
  OEMDMPARAM small = Request(nullptr, &out, 63);
  EXPECT_EQ(h.GetDefaultDevmode(&small), E_OUTOFMEMORY);
  OEMDMPARAM noOut = Request(nullptr, nullptr, 64);
  EXPECT_EQ(h.GetDefaultDevmode(&noOut), E_FAIL);
}

TEST_F(HandlerTest, RefreshRebuildsAFreshDefaultOfTheOtherLocale) {
  Bytes part = BuildDefault();  // built under an A4 locale, first sync pending
  host::setLocaleInfo(LOCALE_IPAPERSIZE, u"1");
  HandlerProbe& h = Handler();
  WholeDevmode out(m_core, kUnidrvPartSize);
  OEMDMPARAM p = Request(nullptr, &out, kUnidrvPartSize);
  EXPECT_EQ(h.GetDefaultDevmode(&p, false), S_OK);
  EXPECT_EQ(h.GetDefaultDevmode(&p, true), E_FAIL);
  // Without full access nobody could store the rebuilt one: the default stays in use.
  host::setPrinterAdministrator(host::kSamplePrinterName, false);
  EXPECT_EQ(h.GetDefaultDevmode(&p, true), S_OK);
  host::setPrinterAdministrator(host::kSamplePrinterName, true);
  // Once synchronised, the default is no longer refused.
  part[kFirstSyncOffset] = 0;
  StoreDefault(part);
  EXPECT_EQ(Handler().GetDefaultDevmode(&p, true), S_OK);
}

TEST_F(HandlerTest, NonAdministratorBuildsAndKeepsTheCache) {
  host::setPrinterAdministrator(host::kSamplePrinterName, false);
  const Bytes part = BuildDefault();
  ASSERT_EQ(part.size(), kUnidrvPartSize);
  EXPECT_TRUE(StoredDefault().empty());  // the printer-data write failed quietly
  EXPECT_TRUE(m_handler->IsDefaultCached());
  EXPECT_EQ(m_handler->GetPrivateDevmodeSize(), kUnidrvPartSize);
  WholeDevmode out(m_core, kUnidrvPartSize);
  OEMDMPARAM p = Request(nullptr, &out, kUnidrvPartSize);
  EXPECT_EQ(m_handler->GetDefaultDevmode(&p), S_OK);
  EXPECT_EQ(Bytes(out.part(), out.part() + kUnidrvPartSize), part);
  EXPECT_FALSE(m_handler->IsStoredDefaultUsable() && !StoredDefault().empty());
}

TEST_F(HandlerTest, SavingKeepsTheFileTime) {
  const FILETIME shipped{0x12345678, 0x01D00000};
  HANDLE f = CreateFileW(VnfmPath().c_str(), FILE_WRITE_ATTRIBUTES, 0, nullptr, OPEN_EXISTING,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(f, INVALID_HANDLE_VALUE);
  ASSERT_TRUE(SetFileTime(f, nullptr, nullptr, &shipped));
  CloseHandle(f);
  const Bytes part = BuildDefault();
  EXPECT_EQ(ReadVnfm(), part);
  WIN32_FIND_DATAW data{};
  ASSERT_TRUE(FindFileData(VnfmPath().c_str(), &data));
  EXPECT_EQ(data.ftLastWriteTime.dwLowDateTime, shipped.dwLowDateTime);
  EXPECT_EQ(data.ftLastWriteTime.dwHighDateTime, shipped.dwHighDateTime);
  // No temporary file is left beside it.
  WIN32_FIND_DATAW temp{};
  EXPECT_FALSE(FindFileData((vnftest::kSampleFolder + u"dvm*.tmp").c_str(), &temp));
}

TEST_F(HandlerTest, HandlerLoadsTheEmulationTableOfTheCfg) {
  HandlerProbe& h = Handler();
  ASSERT_NE(h.GetEmulationTable(), nullptr);
  EXPECT_EQ(h.GetEmulationTable()->sectionPresent, 1);
  EXPECT_EQ(h.GetOwnerKind(), kDevmodeOwnerUi);
  EXPECT_FALSE(GetLogIniPath().empty());
}

struct LocaleCase {
  const char16_t* value;
  bool letter;
};

TEST_F(HandlerTest, LetterLocaleIsPaperSizeOne) {
  const LocaleCase cases[] = {{u"1", true}, {u"9", false}, {u"10", false}, {u"", false}};
  for (const LocaleCase& c : cases) {
    host::setLocaleInfo(LOCALE_IPAPERSIZE, c.value);
    EXPECT_EQ(IsLetterLocale(), c.letter) << host::toUtf8(c.value);
  }
}

}  // namespace devmodehandler_test
