// tests/pf/framework/driver/localaddress_test.cpp - local address choice over the scripted network

#include "qvpf/localaddress.h"

#include "host/module.h"
#include "host/winsock.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace localaddress_test {

// One address list is checked against both families. A code of 0 goes with the expected text, and
// a nonzero code goes with an empty text.
struct AddressCase {
  const char* name;
  std::vector<std::string> addresses;
  std::string ipv4;  ///< the text, or empty with the code
  WORD ipv4Code;
  std::string ipv6;
  WORD ipv6Code;
};

const AddressCase kAddressCases[] = {
    {"Default",
     {"192.0.2.10", "2001:db8::10"},
     "192.0.2.10",
     0,
     "20010db8000000000000000000000010",
     0},
    {"LoopbackThenLinkLocal", {"127.0.0.1", "169.254.7.1"}, "169.254.7.1", 0, "", 9},
    {"TwoLinkLocalTakesSecond", {"169.254.1.1", "169.254.2.2"}, "169.254.2.2", 0, "", 9},
    {"LinkLocalLoopbackThenRoutable",
     {"169.254.1.1", "127.0.0.1", "10.0.0.5"},
     "10.0.0.5",
     0,
     "",
     9},
    {"LoopbackOnly", {"127.0.0.1", "::1"}, "", 10, "", 10},
    // The scripted lookups fail outright when the host has no address of the family.
    {"Nothing", {}, "", 7, "", 113},
    {"Ipv6LoopbackAndExcludedLinkLocal", {"::1", "fe80::1"}, "", 7, "", 10},
    {"Ipv6OtherExcludedLinkLocal", {"fe80::ffff:ffff:fffd"}, "", 7, "", 10},
    {"Ipv6ExcludedThenLinkLocal",
     {"fe80::1", "fe80::2"},
     "",
     7,
     "fe800000000000000000000000000002",
     0},
    {"Ipv6FirstLinkLocalWins",
     {"fe80::2", "fe80::1", "fe80::3"},
     "",
     7,
     "fe800000000000000000000000000002",
     0},
    {"Ipv6LoopbackThenLinkLocal",
     {"::1", "fe80::abcd"},
     "",
     7,
     "fe80000000000000000000000000abcd",
     0},
    {"Ipv6RoutableBeatsLinkLocal",
     {"fe80::9", "::1", "2001:db8::1:2"},
     "",
     7,
     "20010db8000000000000000000010002",
     0},
};

class AddressTestBase : public ::testing::Test {
 protected:
  // The scripted network is shared by all tests in the process, so it is reset before each one to
  // keep a script from reaching the next case.
  void SetUp() override { host::resetAll(); }

  // Runs \p get over a 41-byte buffer filled with junk; checks the result and that every
  // start-up was cleaned up.
  static void Check(const std::function<int(std::span<char>, WORD&)>& get, const std::string& text,
                    WORD code) {
    // IPv6 text needs 33 of these bytes, 32 digits and the terminator. The junk fill holds no
    // terminator, so reading an empty text back after a failure proves that the function wrote one
    // itself.
    char buf[41];
    std::fill(std::begin(buf), std::end(buf), 'j');
    // Starts at a value no case expects, so a success must actively store 0.
    WORD error = 0xffff;
    EXPECT_EQ(get(buf, error), code == 0 ? 1 : 0);
    EXPECT_EQ(error, code);
    EXPECT_EQ(std::string(buf), text);
    // Checked after failures too: a start-up that succeeded has to be paired with a clean-up on
    // early exits such as a failed host name query.
    EXPECT_EQ(host::wsaStartupsOutstanding(), 0);
  }
};

class LocalAddressTest : public AddressTestBase,
                         public ::testing::WithParamInterface<AddressCase> {};

TEST_P(LocalAddressTest, Chooses) {
  host::NetworkScript s;
  s.addresses = GetParam().addresses;
  // The script must be in place before the address functions run, because they read the host
  // through it.
  host::setNetwork(s);
  Check(Qvpf::GetLocalIPv4Address, GetParam().ipv4, GetParam().ipv4Code);
  Check(Qvpf::GetLocalIPv6Address, GetParam().ipv6, GetParam().ipv6Code);
}
INSTANTIATE_TEST_SUITE_P(Hosts, LocalAddressTest, ::testing::ValuesIn(kAddressCases),
                         [](const auto& i) { return std::string(i.param.name); });

struct FailureCase {
  const char* name;
  // Alters a default script, so each row differs from a working network in one setting.
  std::function<void(host::NetworkScript&)> script;
  WORD ipv4Code;
  WORD ipv6Code;
};

// The codes follow the stage that failed: 5 for start-up or an unsuitable version, 6 for the host
// name, 7 for the IPv4 lookup. The low byte of a Winsock version is the major number, so 0x0102 is
// version 2.1 and is refused just like 1.1. The last three rows break a call that only one family
// uses, so the other family must still succeed with 0.
const FailureCase kFailureCases[] = {
    {"StartupFails", [](host::NetworkScript& s) { s.startupError = 10091; }, 5, 5},
    {"OldVersionGranted", [](host::NetworkScript& s) { s.grantedVersion = 0x0101; }, 5, 5},
    {"MinorVersionDiffers", [](host::NetworkScript& s) { s.grantedVersion = 0x0102; }, 5, 5},
    {"HostNameFails", [](host::NetworkScript& s) { s.hostNameFails = true; }, 6, 6},
    {"LookupFails", [](host::NetworkScript& s) { s.lookupFails = true; }, 7, 0},
    {"AddrInfoFails", [](host::NetworkScript& s) { s.addrInfoFails = true; }, 0, 113},
    {"NameInfoFails", [](host::NetworkScript& s) { s.nameInfoFails = true; }, 0, 9},
};

class LocalAddressFailureTest : public AddressTestBase,
                                public ::testing::WithParamInterface<FailureCase> {};

TEST_P(LocalAddressFailureTest, Codes) {
  host::NetworkScript s;
  GetParam().script(s);
  host::setNetwork(s);
  // No addresses are set here, so a success returns those of the default script.
  Check(Qvpf::GetLocalIPv4Address, GetParam().ipv4Code == 0 ? "192.0.2.10" : "",
        GetParam().ipv4Code);
  Check(Qvpf::GetLocalIPv6Address,
        GetParam().ipv6Code == 0 ? "20010db8000000000000000000000010" : "", GetParam().ipv6Code);
}
INSTANTIATE_TEST_SUITE_P(Scripts, LocalAddressFailureTest, ::testing::ValuesIn(kFailureCases),
                         [](const auto& i) { return std::string(i.param.name); });

// Uses no fixture and therefore resets the host itself, before the module is removed. The reset at
// the end keeps the missing library from affecting later tests.
TEST(LocalAddressLibraryTest, MissingLibrary) {
  host::resetAll();
  host::unregisterModule(u"Ws2_32");
  WORD error = 0;
  char buf[41] = {};
  EXPECT_EQ(Qvpf::GetLocalIPv4Address(buf, error), 0);
  // Both families report the missing library with their own code 8, distinct from the 5 of a
  // failed start-up.
  EXPECT_EQ(error, 8);
  EXPECT_EQ(Qvpf::GetLocalIPv6Address(buf, error), 0);
  EXPECT_EQ(error, 8);
  host::resetAll();
}

}  // namespace localaddress_test
