// tests/pf/framework/ddmif/ddmif_devconfig_test.cpp - device configuration requests
#include "ddmif/sample_ddmif.h"

#include "qvpf/adcinfo.h"
#include "qvpf/datamgr.h"
#include "qvpf/privatedevmode.h"

#include "host/adcdevice.h"
#include "host/module.h"

namespace ddmiftest {
namespace {

using Qvpf::kDdmIfFailed;
using Qvpf::kDdmIfOk;

/// Answers device configuration with a scripted code and records what it was asked.
class ConfigHandler : public Qvpf::CDdmIfHandler {
 public:
  using CDdmIfHandler::CDdmIfHandler;
  // Set by the test before it sends the request. The handler turns it into the answer the caller
  // sees, so the two numbers differ for failures.
  int32_t code = 0;
  // Lets a test prove that a malformed record was refused before any configuration was attempted.
  int calls = 0;
  std::string address;
  std::string community;

 protected:
  // Ignores the settings manager, so with this handler the tests see only the parsing of the
  // record and the mapping of the code, with no change to the stored address.
  int32_t ConfigureByAddress(Qvpf::IDataMgr*, const std::string& a, const std::string& c) override {
    ++calls;
    address = a;
    community = c;
    return code;
  }
};

// Builds the request record: the address at byte 0 and the community at byte 512. The copies leave
// out the closing NULs and rely on the zero fill for them, so the size must leave room after each
// text; a test drops that room on purpose to get a malformed record.
Bytes ConfigData(const std::string& address, const std::string& community, size_t size = 1024) {
  Bytes b(size, 0);
  std::memcpy(b.data(), address.c_str(), address.size());
  std::memcpy(b.data() + 512, community.c_str(), community.size());
  return b;
}

class DdmIfConfigTest : public DdmIfTest {
 protected:
  // Creates the handler directly, without the open request 0/1000, and then sends the load request
  // 0/1001 that the later requests depend on. m_config only borrows the object that m_handler owns
  // and dangles once m_handler is replaced.
  void Open() {
    auto handler = std::make_unique<ConfigHandler>(m_printer, m_helper, 0, m_holder.get());
    m_config = handler.get();
    m_handler = std::move(handler);
    ASSERT_EQ(Result(Escape(0, 1001, 0)), kDdmIfOk);
  }
  /// Byte 28 of the plug-in part of the printer's default DEVMODE (the first-sync flag).
  int FirstSyncFlag() {
    DWORD needed = 0;
    // The first call has no buffer and serves to learn the size; the second one fetches the data.
    GetPrinterW(m_printer, 8, nullptr, 0, &needed);
    Bytes info(needed);
    // -1 cannot be mistaken for a flag value, so a failed read fails the comparisons with 0 and 1.
    if (needed == 0 || !GetPrinterW(m_printer, 8, info.data(), needed, &needed)) return -1;
    DEVMODEW* dm = reinterpret_cast<PRINTER_INFO_8W*>(info.data())->pDevMode;
    // The plug-in part lies behind the public DEVMODE and the core driver's private part. The
    // latter's size depends on the core, so the offset has to be worked out for each one. The
    // pointer leads into the local buffer and is not kept.
    const uint32_t core = Qvpf::CoreDriverPartSize(dm, IsPS() ? Qvpf::kCoreKindPostScript
                                                              : Qvpf::kCoreKindUnidrv);
    return reinterpret_cast<const BYTE*>(dm)[dm->dmSize + core + Qvpf::kFirstSyncOffset];
  }
  ConfigHandler* m_config = nullptr;
};

TEST_P(DdmIfConfigTest, FailureCodesAnswerBelowMinus26AfterTheResync) {
  Open();
  ASSERT_EQ(FirstSyncFlag(), 1);
  // Code 3 gives -26 - 3 = -29. The flag still drops from 1 to 0, so the resync takes place even
  // when the configuration fails.
  m_config->code = 3;
  EXPECT_EQ(Result(Escape(3, 12, 0, ConfigData("192.0.2.7", "public"))), -29);
  EXPECT_EQ(m_config->address, "192.0.2.7");
  EXPECT_EQ(m_config->community, "public");
  EXPECT_EQ(FirstSyncFlag(), 0);
}

TEST_P(DdmIfConfigTest, CodesMapToResults) {
  Open();
  // Codes 1 to 8 become -26 minus the code, here shown at both ends as -27 and -34. Codes outside
  // that range, such as 9 and -1, share the general failure.
  const std::pair<int32_t, int32_t> cases[] = {{0, kDdmIfOk}, {1, -27}, {8, -34}, {9, kDdmIfFailed},
                                               {-1, kDdmIfFailed}};
  for (const auto& [code, result] : cases) {
    m_config->code = code;
    EXPECT_EQ(Result(Escape(3, 12, 0, ConfigData("printer.local", "private"))), result) << code;
  }
}

TEST_P(DdmIfConfigTest, TextsMustEndInsideTheData) {
  Open();
  // The community field begins at byte 512, so a record of 520 bytes leaves it eight, and all
  // eight are filled with 'c' with no room for a NUL.
  Bytes noCommunityEnd = ConfigData("a", "", 520);
  std::memset(noCommunityEnd.data() + 512, 'c', 8);
  // A NUL does follow the community text, but the address has to end within its own 512 bytes; it
  // may not run on into the next field.
  Bytes noAddressEnd = ConfigData("", "c");
  std::memset(noAddressEnd.data(), 'a', 512);
  const Bytes cases[] = {ConfigData("a", "", 512), noCommunityEnd, noAddressEnd, Bytes{}};
  for (const Bytes& data : cases) {
    EXPECT_EQ(Result(Escape(3, 12, 0, data)), kDdmIfFailed) << data.size();
  }
  EXPECT_EQ(m_config->calls, 0);
  // The smallest record that passes: 512 bytes of address field and one byte for the NUL of an
  // empty community.
  EXPECT_EQ(Result(Escape(3, 12, 0, ConfigData("a", "", 513))), kDdmIfOk);
}

TEST_P(DdmIfConfigTest, ARunThatCannotStartAnswersMinus27AndKeepsTheAddress) {
  // The real handler replaces the scripted one, and no driver library has been installed in this
  // test. The answer -27 is what code 1 maps to.
  m_handler = std::make_unique<Qvpf::CDdmIfHandler>(m_printer, m_helper, 0, m_holder.get());
  ASSERT_EQ(Result(Escape(0, 1001, 0)), kDdmIfOk);
  ASSERT_EQ(FirstSyncFlag(), 1);
  EXPECT_EQ(Result(Escape(3, 12, 0, ConfigData("192.0.2.7", "public"))), -27);
  std::string address;
  ASSERT_EQ(m_handler->GetManager()->GetOptionString("NetworkAddress", address), S_OK);
  // The address tried must not stay in the settings when the run fails, yet the first-sync flag is
  // cleared all the same.
  EXPECT_EQ(address, "192.168.0.10");
  EXPECT_EQ(FirstSyncFlag(), 0);
}

TEST_P(DdmIfConfigTest, ARunAgainstTheNetworkDeviceAnswers0AndTakesItsAddress) {
  ASSERT_FALSE(host::installDriverLibrary(host::kSamplePrinterName, QV_ADC_NET_BUILT,
                                          u"tq7140adc.dll")
                   .empty());
  // This is what the device reports about itself. It differs from the address in the request, so
  // the checks below can tell which of the two was passed to the library and which was stored.
  host::adcNetwork().texts["_QVZADC_NetworkAddress"] = "198.51.100.30";
  m_handler = std::make_unique<Qvpf::CDdmIfHandler>(m_printer, m_helper, 0, m_holder.get());
  ASSERT_EQ(Result(Escape(0, 1001, 0)), kDdmIfOk);
  EXPECT_EQ(Result(Escape(3, 12, 0, ConfigData("192.0.2.7", "public"))), kDdmIfOk);
  EXPECT_EQ(host::adcNetwork().attributes["_QVZADC_EWSTryAddress"], "192.0.2.7");
  EXPECT_EQ(host::adcNetwork().attributes["_QVZADC_Mode"], "3");
  std::string address;
  ASSERT_EQ(m_handler->GetManager()->GetOptionString("NetworkAddress", address), S_OK);
  EXPECT_EQ(address, "198.51.100.30");
}

/// A run that answers \p code with another address and notes the address it ran for.
class AnsweringRun : public Qvpf::CADCInfomationControl {
 public:
  AnsweringRun(Qvpf::IDataMgr* dm, int32_t code)
      : CADCInfomationControl(nullptr, dm), m_code(code) {}
  // Replaces only the run itself, so the inherited ConfigureByAddress() is what gets tested. It
  // reads the setting in mid-run to show what the base class put there, and it returns an address
  // even for a failure code, so the test can see that the base ignores it then.
  int32_t Run(int mode, std::string& address) override {
    runMode = mode;
    m_dm->GetOptionString("NetworkAddress", during);
    address = "198.51.100.4";
    return m_code;
  }
  int runMode = 0;
  std::string during;

 private:
  int32_t m_code;
};

class RunHandler : public Qvpf::CDdmIfHandler {
 public:
  using CDdmIfHandler::CDdmIfHandler;
  int32_t code = 0;
  int runMode = 0;
  std::string during;

 protected:
  // The run object lives only for this call, so its notes are copied to the handler before it
  // goes.
  int32_t ConfigureByAddress(Qvpf::IDataMgr* facade, const std::string& a,
                             const std::string& c) override {
    AnsweringRun run(facade, code);
    const int32_t result = run.ConfigureByAddress(a, c);
    runMode = run.runMode;
    during = run.during;
    return result;
  }
};

// During the run the tried address stands in the settings. Code 5 answers -31 and brings the old
// address back; code 0 stores the one the run returned. Restoring on failure matters because the
// setting is shared with the rest of the manager.
TEST_P(DdmIfConfigTest, ASilentRunTakesTheDevicesAddressOnlyOnSuccess) {
  auto handler = std::make_unique<RunHandler>(m_printer, m_helper, 0, m_holder.get());
  RunHandler* h = handler.get();
  m_handler = std::move(handler);
  ASSERT_EQ(Result(Escape(0, 1001, 0)), kDdmIfOk);
  const auto address = [&] {
    std::string a;
    m_handler->GetManager()->GetOptionString("NetworkAddress", a);
    return a;
  };
  h->code = 5;
  EXPECT_EQ(Result(Escape(3, 12, 0, ConfigData("192.0.2.7", "public"))), -31);
  EXPECT_EQ(h->runMode, 3);
  EXPECT_EQ(h->during, "192.0.2.7");
  EXPECT_EQ(address(), "192.168.0.10");
  h->code = 0;
  EXPECT_EQ(Result(Escape(3, 12, 0, ConfigData("192.0.2.7", "public"))), kDdmIfOk);
  EXPECT_EQ(address(), "198.51.100.4");
}

INSTANTIATE_TEST_SUITE_P(Cores, DdmIfConfigTest,
                         ::testing::Values(host::CoreDriver::Unidrv, host::CoreDriver::PScript5),
                         CoreName);

}  // namespace
}  // namespace ddmiftest
