// tests/pf/framework/devcaps/devcaps_handler_test.cpp - the capability handler on the sample model
// Single values, the only-if-changed refresh and the stored tiers over the sample's own
// device model (the description compiled, the core helper of the sample printer).

#include "qvpf/curuserreg.h"
#include "qvpf/devcaps_handler.h"
#include "qvpf/devicemodelmgr.h"
#include "qvpf/userreg.h"
#include "support/sample_manager.h"

#include "host/registry.h"
#include "host/spooler.h"
#include "host/system.h"
#include "win/gdi.h"
#include "win/spooler.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

/// The sample's model, counting how often the description's options are walked.
class CountingModel : public Qvpf::CDeviceModelMgr {
 public:
  HRESULT GetOptionNames(const std::string& feature, std::vector<std::string>& names,
                         DWORD flags = 0) override {
    ++walks;
    return CDeviceModelMgr::GetOptionNames(feature, names, flags);
  }
  HRESULT GetOptionAttribute(const char* feature, const char* option, const char* keyword,
                             DWORD* type, const BYTE** value, DWORD* size) override {
    ++walks;
    return CDeviceModelMgr::GetOptionAttribute(feature, option, keyword, type, value, size);
  }
  int walks = 0;
};

constexpr const char16_t* kCapsKey = u"PrinterDriverData\\DriverSettings\\Capabilities\\";

class DevCapsHandlerTest : public pftest::BasicSampleManagerTest<CountingModel> {
 protected:
  void SetUp() override {
    BasicSampleManagerTest::SetUp();
    // The forms were installed on the real clock: date them before the stopped one.
    host::setClock(SYSTEMTIME{2026, 12, 4, 17, 9, 0, 0, 0});
    FILETIME installed{};
    GetSystemTimeAsFileTime(&installed);
    host::setRegKeyLastWriteTime(HKEY_LOCAL_MACHINE,
                                 u"SYSTEM\\CurrentControlSet\\Control\\Print\\Forms", installed);
    host::setClock(SYSTEMTIME{2026, 12, 4, 17, 10, 0, 0, 0});
  }
  /// Whether the printer entry \p entry has a "Result".
  bool HasPrinterEntry(const std::u16string& entry) {
    const std::u16string key = kCapsKey + entry;
    DWORD type = 0, value = 0, needed = 0;
    return GetPrinterDataExW(m_printer, key.c_str(), u"Result", &type,
                             reinterpret_cast<BYTE*>(&value), 4, &needed) == ERROR_SUCCESS;
  }
  /// Makes the user's printer key, as the settings stores make it.
  void MakeUserKey() {
    ASSERT_TRUE(Qvpf::GetUserPrinterRegPath(m_printer, m_userKey));
    ASSERT_TRUE(Qvpf::CCurrentUserRegAccess(m_userKey).WriteDword(u"Probe", 1));
  }
  bool HasRecentEntry(const std::u16string& entry) {
    DWORD value = 0;
    return Qvpf::CCurrentUserRegAccess(m_userKey + u"\\DriverSettings\\Capabilities\\" + entry)
        .ReadDword(u"Result", value);
  }
  DEVMODEW& Public() { return *reinterpret_cast<DEVMODEW*>(m_devmode.data()); }

  std::u16string m_userKey;
};

constexpr WORD kPrinterRefresh[] = {DC_PAPERS, DC_BINS,   DC_MAXEXTENT,       DC_COLLATE,
                                    DC_DUPLEX, DC_STAPLE, DC_ENUMRESOLUTIONS, DC_COLORDEVICE};

struct DuplexCase {
  const char* option;
  DWORD answer;
};
constexpr DuplexCase kDuplex[] = {{"True", 1}, {"true", 0}, {"False", 0}};

TEST_F(DevCapsHandlerTest, DuplexIsOneOnlyForExactlyTrue) {
  for (const DuplexCase& c : kDuplex) {
    Set("DuplexOption", c.option);
    Qvpf::CDevCaps_Handler handler(&m_mgr, false, m_printer, 1);
    DWORD result = 7;
    ASSERT_TRUE(handler.Answer(true, DC_DUPLEX, nullptr, 0, &result)) << c.option;
    EXPECT_EQ(result, c.answer) << c.option;
  }
}

TEST_F(DevCapsHandlerTest, OnlyIfChangedWritesOnlyWhatTheFlagsMark) {
  Qvpf::CDevCaps_Handler handler(&m_mgr, false, m_printer, 1);
  handler.Refresh(kPrinterRefresh, 8, 1, 1);
  // Every flag "Off": bins, extents, duplex and staple are left; colour is always rewritten
  // (resolutions too, but the sample has no "Resolution" to list); papers too, since no
  // forms time was stored yet.
  for (const char16_t* entry :
       {u"DC_BINS_LONGTIME", u"DC_BINNAMES_LONGTIME", u"DC_MAXEXTENT_LONGTIME",
        u"DC_MINEXTENT_LONGTIME", u"DC_DUPLEX_LONGTIME", u"DC_STAPLE_LONGTIME"})
    EXPECT_FALSE(HasPrinterEntry(entry)) << std::string(entry, entry + 8);
  EXPECT_TRUE(HasPrinterEntry(u"DC_COLORDEVICE_LONGTIME"));
  EXPECT_TRUE(HasPrinterEntry(u"DC_PAPERS_LONGTIME"));

  Set("CapsOtherChanged", "On");
  Set("CapsExtentChanged", "On");
  handler.Refresh(kPrinterRefresh, 8, 1, 1);
  EXPECT_TRUE(HasPrinterEntry(u"DC_DUPLEX_LONGTIME"));
  EXPECT_TRUE(HasPrinterEntry(u"DC_STAPLE_LONGTIME"));
  EXPECT_TRUE(HasPrinterEntry(u"DC_MAXEXTENT_LONGTIME"));
  EXPECT_TRUE(HasPrinterEntry(u"DC_MINEXTENT_LONGTIME"));
  EXPECT_FALSE(HasPrinterEntry(u"DC_BINS_LONGTIME"));
  // The flags go back to "Off" after an only-if-changed refresh.
  for (const char* flag :
       {"CapsOtherChanged", "CapsInputBinsChanged", "CapsExtentChanged", "CapsPapersChanged"}) {
    std::string value;
    ASSERT_EQ(m_mgr.GetOptionString(flag, value), S_OK) << flag;
    EXPECT_EQ(value, "Off") << flag;
  }
}

TEST_F(DevCapsHandlerTest, AStoredTierIsReadWithoutWalkingTheDescription) {
  {
    Qvpf::CDevCaps_Handler refresh(&m_mgr, false, m_printer, 1);
    refresh.Refresh(kPrinterRefresh, 8, 1, 0);
  }
  ASSERT_TRUE(HasPrinterEntry(u"DC_PAPERNAMES_LONGTIME"));
  m_mgr.walks = 0;
  Qvpf::CDevCaps_Handler handler(&m_mgr, false, m_printer, 1);
  for (WORD index : {DC_PAPERS, DC_PAPERSIZE, DC_PAPERNAMES, DC_MAXEXTENT, DC_MINEXTENT, DC_DUPLEX,
                     DC_STAPLE, DC_COLORDEVICE}) {
    std::vector<BYTE> output(64 * 1024, 0);
    DWORD result = 0;
    EXPECT_TRUE(handler.Answer(false, index, output.data(), 0, &result)) << index;
  }
  EXPECT_EQ(m_mgr.walks, 0);
}

// A caller sizes its list buffer by the count it was answered: a stored entry whose list
// would be refused answers no count either.
TEST_F(DevCapsHandlerTest, AStoredCountIsAnsweredOnlyWithAListThatFitsIt) {
  Qvpf::CDevCapsCache store(m_printer, true);
  const BYTE four[4] = {1, 0, 2, 0};
  ASSERT_TRUE(store.WritePrinterEntry(u"DC_BINS_LONGTIME", four, 4, 3, false));
  DWORD count = 0;
  EXPECT_FALSE(Qvpf::CDevCaps_Handler(&m_mgr, false, m_printer, 1)
                   .Answer(false, DC_BINS, nullptr, 0, &count));
  const BYTE six[6] = {1, 0, 2, 0, 3, 0};
  ASSERT_TRUE(store.WritePrinterEntry(u"DC_BINS_LONGTIME", six, 6, 3, false));
  Qvpf::CDevCaps_Handler handler(&m_mgr, false, m_printer, 1);
  ASSERT_TRUE(handler.Answer(false, DC_BINS, nullptr, 0, &count));
  ASSERT_EQ(count, 3u);
  WORD bins[3] = {};
  ASSERT_TRUE(handler.Answer(false, DC_BINS, bins, 0, &count));
  EXPECT_EQ(count, 3u);
  EXPECT_EQ(bins[2], 3);
}

// The device handler's own model takes the same road: a stored bin list is used only when
// its size is exactly its count of 2-byte numbers; else the bins are computed afresh (the
// sample's own list).
TEST_F(DevCapsHandlerTest, DeviceHandlerUsesOnlyAStoredListOfItsExactSize) {
  // As the OEM UI object asks: unbound first, then with its model bound.
  auto answer = [this](std::vector<WORD>* bins) {
    Qvpf::CDevCaps_HandlerForDevice handler(&m_mgr, false, m_printer);
    auto ask = [&handler](void* output, DWORD* result) {
      return handler.Answer(false, DC_BINS, output, 0, result) ||
             handler.Answer(true, DC_BINS, output, 0, result);
    };
    DWORD count = 0;
    EXPECT_TRUE(ask(nullptr, &count));
    bins->assign(count + 4, 0xFFFF);  // room past the count stays untouched
    DWORD again = 0;
    EXPECT_TRUE(ask(bins->data(), &again));
    EXPECT_EQ(again, count);
    return count;
  };
  std::vector<WORD> computed;
  // The sample's own list: its four bins and the two the .cfg emulates.
  const DWORD count = answer(&computed);
  ASSERT_NE(count, 3u);

  Qvpf::CDevCapsCache store(m_printer, true);
  struct Case {
    const char* name;
    size_t bytes;  // stored "Data" for a "Result" of 3
    bool used;
  };
  const Case cases[] = {{"Short", 4, false}, {"Exact", 6, true}, {"Long", 8, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<BYTE> data = {7, 0, 8, 0, 9, 0, 10, 0};
    ASSERT_TRUE(store.WritePrinterEntry(u"DC_BINS_LONGTIME", data.data(),
                                        static_cast<DWORD>(c.bytes), 3, false));
    std::vector<WORD> bins;
    if (c.used) {
      EXPECT_EQ(answer(&bins), 3u);
      EXPECT_EQ(bins[0], 7);
      EXPECT_EQ(bins[2], 9);
      EXPECT_EQ(bins[3], 0xFFFF) << "nothing copied past the count";
    } else {
      EXPECT_EQ(answer(&bins), count);
      EXPECT_EQ(bins, computed);
    }
  }
}

TEST_F(DevCapsHandlerTest, StoredPapersAreNeverUsedForAPrinterThatIsNotLocal) {
  {
    Qvpf::CDevCaps_Handler refresh(&m_mgr, false, m_printer, 1);
    refresh.Refresh(kPrinterRefresh, 8, 1, 0);
  }
  DWORD result = 0;
  EXPECT_TRUE(Qvpf::CDevCaps_Handler(&m_mgr, false, m_printer, 1)
                  .Answer(false, DC_PAPERS, nullptr, 0, &result));
  auto setup = host::printer(host::kSamplePrinterName);
  ASSERT_TRUE(setup.has_value());
  setup->attributes &= ~PRINTER_ATTRIBUTE_LOCAL;
  host::addPrinter(*setup);
  EXPECT_FALSE(Qvpf::CDevCaps_Handler(&m_mgr, false, m_printer, 1)
                   .Answer(false, DC_PAPERS, nullptr, 0, &result));
  // The single values keep their stored answers.
  EXPECT_TRUE(Qvpf::CDevCaps_Handler(&m_mgr, false, m_printer, 1)
                  .Answer(false, DC_COLORDEVICE, nullptr, 0, &result));
}

struct BoundPaperCase {
  const char* name;
  short paper;
  bool computedAgain;  // the user's stored copy is not used: the answer is computed
};
constexpr BoundPaperCase kBoundPaper[] = {
    {"A4", DMPAPER_A4, false}, {"Number118", 118, false}, {"Number119", 119, true},
    {"Custom256", 256, false}, {"Number300", 300, true},
};

class DevCapsBoundPaperTest : public DevCapsHandlerTest,
                              public ::testing::WithParamInterface<BoundPaperCase> {};

TEST_P(DevCapsBoundPaperTest, AboveOneHundredEighteenTheStoredCopyIsNotUsed) {
  MakeUserKey();
  Public().dmPaperSize = GetParam().paper;
  Qvpf::CDevCaps_Handler handler(&m_mgr, false, m_printer, 1);
  DWORD result = 0;
  ASSERT_TRUE(handler.Answer(true, DC_PAPERS, nullptr, 0, &result));
  EXPECT_GT(result, 0u);
  // A computed answer is also kept as the user's recent entry.
  EXPECT_EQ(HasRecentEntry(u"DC_PAPERS"), GetParam().computedAgain);
}
INSTANTIATE_TEST_SUITE_P(Papers, DevCapsBoundPaperTest, ::testing::ValuesIn(kBoundPaper),
                         [](const auto& i) { return std::string(i.param.name); });

struct SheetCase {
  const char* name;
  int origin;
  bool mayChange;
  const char* changed;  // a change flag set "On" first, or null
  bool printerEntry;    // DC_DUPLEX_LONGTIME written in printer data
  bool userEntry;       // and in the user's copies
};
constexpr SheetCase kSheet[] = {
    {"DeviceSheetUnchanged", 0, true, nullptr, false, false},
    {"DeviceSheetChanged", 0, true, "CapsOtherChanged", true, false},
    {"DeviceSheetReadOnly", 0, false, "CapsOtherChanged", false, false},
    {"PrintingDefaults", 1, true, "CapsOtherChanged", true, false},
    {"UserPreferences", 2, true, "CapsOtherChanged", false, true},
    {"ApplicationSheet", 3, true, "CapsOtherChanged", false, false},
};

class DevCapsSheetTest : public DevCapsHandlerTest,
                         public ::testing::WithParamInterface<SheetCase> {};

TEST_P(DevCapsSheetTest, ConfirmedSheetRefreshesByItsOrigin) {
  MakeUserKey();
  // The forms time stored, so that only the flags decide.
  ASSERT_TRUE(Qvpf::CDevCapsCache(m_printer, true).StampPrinterForms());
  host::advanceClock(1000);
  if (GetParam().changed != nullptr) Set(GetParam().changed, "On");
  Qvpf::RefreshCapabilitiesAfterSheet(&m_mgr, false, m_printer, GetParam().origin,
                                      GetParam().mayChange);
  EXPECT_EQ(HasPrinterEntry(u"DC_DUPLEX_LONGTIME"), GetParam().printerEntry);
  EXPECT_EQ(HasRecentEntry(u"DC_DUPLEX_LONGTIME"), GetParam().userEntry);
  const bool refreshed = GetParam().printerEntry || GetParam().userEntry;
  if (GetParam().changed != nullptr) {
    std::string value;
    ASSERT_EQ(m_mgr.GetOptionString(GetParam().changed, value), S_OK);
    EXPECT_EQ(value, refreshed ? "Off" : "On");
  }
}
INSTANTIATE_TEST_SUITE_P(Origins, DevCapsSheetTest, ::testing::ValuesIn(kSheet),
                         [](const auto& i) { return std::string(i.param.name); });

}  // namespace
