// tests/pf/framework/ddmif/ddmif_writeback_test.cpp - font substitutions and capability refresh
// around load and write back. The font-substitution object below keeps the printer's table
// in a map of the test, so a second handler reads what the first one wrote.
#include "ddmif/sample_ddmif.h"

#include "qvpf/devcaps_handler.h"
#include "qvpf/fontsubstitute.h"

#include "host/printhost.h"

namespace ddmiftest {
namespace {

using Qvpf::kDdmIfOk;

// The fixture owns one of these and lends it to each substitution object made for its handlers, so
// it outlives them. Whatever one object saves into stored, a later object loads. The order in
// calls is what the tests compare, and targets gains one handle per constructed object.
struct SubstLog {
  Qvpf::FontSubstTable stored;  ///< the printer's table
  std::vector<std::string> calls;
  std::vector<HANDLE> targets;
};

class TableSubstitute : public Qvpf::CFontSubstitute {
 public:
  TableSubstitute(Qvpf::IDataMgr* dm, HANDLE printer, SubstLog* log)
      : CFontSubstitute(dm, printer), m_log(log) {
    m_log->targets.push_back(printer);
  }
  // Logs the call and leaves m_table as it is; in a new object that table is still empty.
  void ResetToDefaults() override { m_log->calls.push_back("reset"); }
  void Load() override {
    m_log->calls.push_back("load");
    m_table = m_log->stored;
  }
  void CopyTableTo(Qvpf::FontSubstTable& out) override {
    m_log->calls.push_back("copy");
    out = m_table;
  }
  // The swap takes over the caller's pairs and the clear empties what the swap handed back, so
  // code that reads its own table after this call finds nothing in it.
  void SetTable(Qvpf::FontSubstTable& table) override {
    m_log->calls.push_back("set");
    m_table.swap(table);
    table.clear();
  }
  void Save() override {
    m_log->calls.push_back("save");
    m_log->stored = m_table;
  }

 private:
  SubstLog* m_log;
  Qvpf::FontSubstTable m_table;
};

struct RefreshCall {
  HANDLE target;
  bool isPS;
  std::vector<WORD> indices;
  int mode;
};

class RecordingCaps : public Qvpf::CDevCaps_Handler {
 public:
  // The base gets a null manager, which the Refresh override below never touches.
  RecordingCaps(HANDLE target, bool isPS, std::vector<RefreshCall>* calls)
      : CDevCaps_Handler(nullptr, isPS, target, 1), m_calls(calls) {}
  // Copies the indices, because the array belongs to the caller and the record is read after the
  // call has returned. The last argument is not recorded.
  HRESULT Refresh(const WORD* indices, DWORD count, int mode, int) override {
    m_calls->push_back({m_printer, m_isPS, std::vector<WORD>(indices, indices + count), mode});
    return S_OK;
  }

 private:
  std::vector<RefreshCall>* m_calls;
};

class NeighbourHandler : public Qvpf::CDdmIfHandler {
 public:
  NeighbourHandler(HANDLE printer, IPrintCoreHelper* core, int32_t mode,
                   Qvpf::CVNFSingleton* holder, SubstLog* subst, std::vector<RefreshCall>* caps)
      : CDdmIfHandler(printer, core, mode, holder), m_subst(subst), m_caps(caps) {}
  // Read when the substitution object is created, so it has to be set before the load request is
  // sent.
  bool noSubstitute = false;

 protected:
  std::unique_ptr<Qvpf::CFontSubstitute> CreateFontSubstitute(Qvpf::IDataMgr* dm,
                                                              HANDLE target) override {
    if (noSubstitute) return nullptr;
    return std::make_unique<TableSubstitute>(dm, target, m_subst);
  }
  std::unique_ptr<Qvpf::CDevCaps_Handler> CreateCapsHandler(HANDLE target, bool isPS) override {
    return std::make_unique<RecordingCaps>(target, isPS, m_caps);
  }
  // Answers 0 without contacting a device, so the tests need nothing at the address they send.
  int32_t ConfigureByAddress(Qvpf::IDataMgr*, const std::string&, const std::string&) override {
    return 0;
  }

 private:
  SubstLog* m_subst;
  std::vector<RefreshCall>* m_caps;
};

class DdmIfWriteBackTest : public DdmIfTest {
 protected:
  // Installs the handler directly, since an open request through Send would build one with
  // CDdmIfHandler::Create, without the recording objects. With m_handler set, the load request
  // goes straight to Dispatch. The returned pointer is valid only until m_handler is reset or
  // replaced.
  NeighbourHandler* Open(uint32_t mode = 0, bool noSubstitute = false) {
    auto handler = std::make_unique<NeighbourHandler>(m_printer, m_helper, mode, m_holder.get(),
                                                      &m_subst, &m_caps);
    NeighbourHandler* h = handler.get();
    h->noSubstitute = noSubstitute;
    m_handler = std::move(handler);
    EXPECT_EQ(Result(Escape(0, 1001, 0)), kDdmIfOk);
    return h;
  }
  // Fills the data area with 0xEE first, so bytes the handler did not write can be told from NULs
  // it did. The string is built from a range and therefore keeps embedded NULs.
  std::pair<int32_t, std::string> Substitutions(uint32_t size) {
    Escape e(2, 3, 0, Bytes(size, 0xEE));
    Send(e);
    return {e.Result(), std::string(e.Data(), e.Data() + size)};
  }
  // The handler's objects hold pointers to these two members, which are destroyed before the base
  // fixture's m_handler; TearDown resets the handler while both still exist.
  SubstLog m_subst;
  std::vector<RefreshCall> m_caps;
};

// Compared as a whole vector, so the order and the number of entries count as well as the values.
const std::vector<WORD> kRefreshOrder = {2, 6, 5, 22, 7, 30};

TEST_P(DdmIfWriteBackTest, LoadTakesThePrintersTableInMapOrder) {
  m_subst.stored = {{u"Times New Roman", u"LinePrinter"}, {u"Arial", u"Courier"}};
  Open();
  EXPECT_EQ(m_subst.calls, (std::vector<std::string>{"reset", "load", "copy"}));
  EXPECT_EQ(m_subst.targets, std::vector<HANDLE>{m_printer});
  // Arial NUL Courier NUL, Times New Roman NUL LinePrinter NUL, NUL: 14 + 28 + 1.
  const std::string expected("Arial\0Courier\0Times New Roman\0LinePrinter\0\0", 43);
  EXPECT_EQ(SizeOf(3), 43u);
  EXPECT_EQ(Substitutions(43), std::make_pair(kDdmIfOk, expected));
  // One byte short is refused outright: all 42 bytes keep their filler, so no partial list is
  // written.
  EXPECT_EQ(Substitutions(42), std::make_pair(Qvpf::kDdmIfTooSmall, std::string(42, '\xEE')));
}

TEST_P(DdmIfWriteBackTest, ChangedPairsAreWrittenBackForTheNextHandler) {
  m_subst.stored = {{u"Arial", u"Courier"}};
  Open();
  // The length is explicit because the first NUL would otherwise end the string: 6 + 12 + 8 + 8
  // for the four names with their NULs, plus the closing NUL, makes 35.
  const std::string pairs("Arial\0LinePrinter\0Verdana\0Courier\0\0", 35);
  ASSERT_EQ(Result(Escape(3, 3, 0, Bytes(pairs.begin(), pairs.end()))), kDdmIfOk);
  // Drops the calls logged by the load, leaving only those of the write back.
  m_subst.calls.clear();
  ASSERT_EQ(Result(Escape(0, 1002, 0)), kDdmIfOk);
  EXPECT_EQ(m_subst.calls, (std::vector<std::string>{"set", "save"}));
  EXPECT_EQ(m_subst.stored,
            (Qvpf::FontSubstTable{{u"Arial", u"LinePrinter"}, {u"Verdana", u"Courier"}}));

  // Destroys the first handler and its table before the next one loads, so the pairs can only come
  // from m_subst.stored.
  m_handler.reset();
  Open();
  EXPECT_EQ(Substitutions(SizeOf(3)).second, pairs);
}

TEST_P(DdmIfWriteBackTest, WithoutASubstitutionObjectLoadAndWriteBackStillSucceed) {
  m_subst.stored = {{u"Arial", u"Courier"}};
  Open(0, true);
  // The stored pair is never read; the size of 1 is that of an empty list, its closing NUL alone.
  EXPECT_EQ(SizeOf(3), 1u);
  EXPECT_EQ(Result(Escape(0, 1002, 0)), kDdmIfOk);
  EXPECT_TRUE(m_subst.calls.empty());
}

TEST_P(DdmIfWriteBackTest, WriteBackRefreshesTheCapabilitiesByFlags) {
  Open();
  ASSERT_EQ(Result(Escape(0, 1002, 0)), kDdmIfOk);
  ASSERT_EQ(m_caps.size(), 1u);
  EXPECT_EQ(m_caps[0].indices, kRefreshOrder);
  EXPECT_EQ(m_caps[0].mode, 2);
  EXPECT_EQ(m_caps[0].target, m_printer);
  EXPECT_EQ(m_caps[0].isPS, IsPS());
  // Bit 0: the printer opened anew is the target, the printer's entries are refreshed.
  m_subst.targets.clear();
  ASSERT_EQ(Result(Escape(0, 1002, 1)), kDdmIfOk);
  ASSERT_EQ(m_caps.size(), 2u);
  EXPECT_EQ(m_caps[1].indices, kRefreshOrder);
  EXPECT_EQ(m_caps[1].mode, 1);
  EXPECT_NE(m_caps[1].target, m_printer);
  ASSERT_EQ(m_subst.targets.size(), 1u);
  // The substitution object and the capability handler work on the same newly opened handle.
  EXPECT_EQ(m_subst.targets[0], m_caps[1].target);
}

TEST_P(DdmIfWriteBackTest, RefusedWriteBackRefreshesNothing) {
  Open(1);
  EXPECT_EQ(Result(Escape(0, 1002, 0)), Qvpf::kDdmIfFailed);
  EXPECT_TRUE(m_caps.empty());
  m_subst.calls.clear();
  // The same handler, opened in mode 1, refuses flags 0 but accepts bit 0. The refused request
  // recorded no refresh, so this one is the first entry.
  EXPECT_EQ(Result(Escape(0, 1002, 1)), kDdmIfOk);
  ASSERT_EQ(m_caps.size(), 1u);
  EXPECT_EQ(m_caps[0].mode, 1);
  EXPECT_EQ(m_subst.calls, (std::vector<std::string>{"set", "save"}));
}

TEST_P(DdmIfWriteBackTest, DeviceConfigurationRefreshesThePrintersEntries) {
  Open();
  Bytes data(1024, 0);
  // Copies the text without its NUL; the zero-filled buffer terminates it.
  std::memcpy(data.data(), "192.0.2.9", 9);
  ASSERT_EQ(Result(Escape(3, 12, 0, data)), kDdmIfOk);
  ASSERT_EQ(m_caps.size(), 1u);
  EXPECT_EQ(m_caps[0].indices, kRefreshOrder);
  EXPECT_EQ(m_caps[0].mode, 1);
  EXPECT_NE(m_caps[0].target, m_printer);
}

/// A handler whose manager cannot be made.
class NoManagerHandler : public Qvpf::CDdmIfHandler {
 public:
  using CDdmIfHandler::CDdmIfHandler;

 protected:
  std::unique_ptr<Qvpf::CDeviceModelMgrDdm> CreateManager() override { return nullptr; }
};

TEST_P(DdmIfWriteBackTest, ALoadWithoutAManagerLeavesEverythingRefused) {
  // Open cannot be used here, because it expects the load to succeed.
  m_handler = std::make_unique<NoManagerHandler>(m_printer, m_helper, 0, m_holder.get());
  EXPECT_EQ(Result(Escape(0, 1001, 0)), Qvpf::kDdmIfFailed);
  EXPECT_FALSE(m_handler->GetDevmodeCopy().empty());
  // A repeated load fails as well, so the first attempt did not leave the handler counted as
  // loaded.
  EXPECT_EQ(Result(Escape(0, 1001, 0)), Qvpf::kDdmIfFailed);
  EXPECT_EQ(Result(Escape(0, 1002, 0)), Qvpf::kDdmIfFailed);
  EXPECT_EQ(Result(Escape(0, 1002, 1)), Qvpf::kDdmIfFailed);
  EXPECT_EQ(Result(Escape(1, 2, 0)), Qvpf::kDdmIfFailed);
  // SizeOf also expects kDdmIfOk, so this query is still answered, with the size of an empty list,
  // unlike the code 2 query above.
  EXPECT_EQ(SizeOf(3), 1u);
}

INSTANTIATE_TEST_SUITE_P(Cores, DdmIfWriteBackTest,
                         ::testing::Values(host::CoreDriver::Unidrv, host::CoreDriver::PScript5),
                         CoreName);

// The printer's own font-substitution object over the sample: Courier ("COUR.UFM", shown as
// "2-Sided Printing") is the default of the installed DejaVu Sans Mono; LinePrinter
// ("LINEPRN.UFM", shown as "unknown") is the default of no installed face.
class DdmIfStoredFontsTest : public DdmIfTest {
 protected:
  // The base SetUp runs host::resetAll, so the font families are set after it.
  void SetUp() override {
    DdmIfTest::SetUp();
    host::setFontFamilies(host::systemFontFamilies());
  }
  // The first call passes no buffer and learns the size from ERROR_MORE_DATA; any other answer,
  // such as that for a missing value, gives an empty result.
  Bytes Stored() {
    DWORD type = 0, needed = 0;
    if (GetPrinterDataExW(m_printer, u"PrinterDriverData", u"FontSubTable", &type, nullptr, 0,
                          &needed) != ERROR_MORE_DATA)
      return {};
    Bytes b(needed);
    GetPrinterDataExW(m_printer, u"PrinterDriverData", u"FontSubTable", &type, b.data(), needed,
                      &needed);
    return b;
  }
  std::string Pairs() {
    const uint32_t size = SizeOf(3);
    Escape e(2, 3, 0, Bytes(size, 0xEE));
    Send(e);
    return std::string(e.Data(), e.Data() + size);
  }
};

// Writes the low byte first, so 'A' (0x0041) becomes 41 00. Embedded NULs are kept and no
// terminator is added.
Bytes Utf16(std::u16string_view units) {
  Bytes b;
  for (char16_t c : units) {
    b.push_back(static_cast<BYTE>(c));
    b.push_back(static_cast<BYTE>(c >> 8));
  }
  return b;
}

TEST_P(DdmIfStoredFontsTest, ReadAndWriteBackKeepTheUsersStoredTable) {
  // One pair for a face with a default of its own, one for a face without.
  const Bytes stored =
      Utf16(std::u16string(u"Arial\0LINEPRN.UFM\0DejaVu Sans Mono\0LINEPRN.UFM\0\0", 48));
  // Stored before the load, which reads it. The 48 units are 6 + 12 + 17 + 12 + 1, or 96 bytes.
  ASSERT_EQ(SetPrinterDataExW(m_printer, u"PrinterDriverData", u"FontSubTable", REG_BINARY,
                              stored.data(), static_cast<DWORD>(stored.size())),
            static_cast<DWORD>(ERROR_SUCCESS));
  OpenAndLoad();
  EXPECT_EQ(Stored(), stored);
  EXPECT_EQ(Pairs(), std::string("Arial\0unknown\0DejaVu Sans Mono\0unknown\0\0", 40));
  ASSERT_EQ(Result(Escape(0, 1002, 0)), kDdmIfOk);
  // Though the request shows both fonts as "unknown", an unchanged write back must leave the
  // stored file names byte for byte the same.
  EXPECT_EQ(Stored(), stored);
}

TEST_P(DdmIfStoredFontsTest, ReadOfANewPrinterShowsTheDefaultsAndStoresNothing) {
  OpenAndLoad();
  EXPECT_EQ(Stored(), Bytes{});
  // These pairs come from the defaults, as nothing is stored: 17 + 17 + 1 = 35 bytes.
  EXPECT_EQ(Pairs(), std::string("DejaVu Sans Mono\0"
                                 "2-Sided Printing\0\0",
                                 35));
}

INSTANTIATE_TEST_SUITE_P(Unidrv, DdmIfStoredFontsTest, ::testing::Values(host::CoreDriver::Unidrv),
                         CoreName);

}  // namespace
}  // namespace ddmiftest
