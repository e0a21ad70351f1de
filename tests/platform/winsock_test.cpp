// tests/platform/winsock_test.cpp - "Ws2_32" answered from the host's address list

#include "host/winsock.h"
#include "win/module.h"
#include "win/winsock.h"

#include <gtest/gtest.h>

#include <cstring>

namespace winsock_test {

// Looks an export up by name. The cast is unchecked, so the caller must pass the function type
// that belongs to that name. A missing export gives null, which SetUp tests for.
template <typename F>
F proc(HMODULE m, const char* name) {
  return reinterpret_cast<F>(GetProcAddress(m, name));
}

// Loads the library at run time and calls it through pointers, as a program that does not link to
// it would. The pointers hold from SetUp until TearDown frees the library.
class WinsockTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host::resetAll();
    ws = LoadLibraryW(u"Ws2_32");
    ASSERT_NE(ws, nullptr);
    startup = proc<LPFN_WSASTARTUP>(ws, "WSAStartup");
    cleanup = proc<LPFN_WSACLEANUP>(ws, "WSACleanup");
    hostname = proc<LPFN_GETHOSTNAME>(ws, "gethostname");
    byName = proc<LPFN_GETHOSTBYNAME>(ws, "gethostbyname");
    ntoa = proc<LPFN_INET_NTOA>(ws, "inet_ntoa");
    addr = proc<LPFN_INET_ADDR>(ws, "inet_addr");
    getaddr = proc<LPFN_GETADDRINFO>(ws, "getaddrinfo");
    getname = proc<LPFN_GETNAMEINFO>(ws, "getnameinfo");
    freeaddr = proc<LPFN_FREEADDRINFO>(ws, "freeaddrinfo");
    ASSERT_TRUE(startup && cleanup && hostname && byName && ntoa && addr && getaddr && getname &&
                freeaddr);
  }
  void TearDown() override { FreeLibrary(ws); }

  // Replaces the whole network script. Fields not set here, such as the failure switches, return
  // to their defaults.
  void script(std::vector<std::string> addresses) {
    host::NetworkScript s;
    s.hostName = "tqhost";
    s.addresses = std::move(addresses);
    host::setNetwork(s);
  }
  // Each call needs a matching cleanup(). A failed ASSERT leaves just this helper and not the test
  // that called it.
  void start() {
    WSADATA data;
    ASSERT_EQ(startup(0x0202, &data), 0);
    EXPECT_EQ(data.wVersion, 0x0202);
  }

  HMODULE ws = nullptr;
  LPFN_WSASTARTUP startup;
  LPFN_WSACLEANUP cleanup;
  LPFN_GETHOSTNAME hostname;
  LPFN_GETHOSTBYNAME byName;
  LPFN_INET_NTOA ntoa;
  LPFN_INET_ADDR addr;
  LPFN_GETADDRINFO getaddr;
  LPFN_GETNAMEINFO getname;
  LPFN_FREEADDRINFO freeaddr;
};

TEST_F(WinsockTest, ConstantsHaveThePlatformValues) {
  EXPECT_EQ(AF_INET, 2);
  EXPECT_EQ(AF_INET6, 23);
  EXPECT_EQ(AI_PASSIVE | AI_NUMERICHOST, 5);
  EXPECT_EQ(NI_NUMERICHOST, 2);
}

TEST_F(WinsockTest, StartupAnswersTheScriptedVersionOrError) {
  host::NetworkScript s;
  s.grantedVersion = 0x0101;
  host::setNetwork(s);
  WSADATA data;
  ASSERT_EQ(startup(0x0202, &data), 0);
  // Startup succeeds although 2.2 was asked for and 1.1 granted, so a caller has to look at
  // wVersion and not merely at the return value.
  EXPECT_EQ(data.wVersion, 0x0101);
  EXPECT_EQ(host::wsaStartupsOutstanding(), 1);
  EXPECT_EQ(cleanup(), 0);
  s.startupError = WSASYSNOTREADY;
  host::setNetwork(s);
  EXPECT_EQ(startup(0x0202, &data), WSASYSNOTREADY);
  // A refused startup is not counted and needs no cleanup.
  EXPECT_EQ(host::wsaStartupsOutstanding(), 0);
  char name[64];
  EXPECT_EQ(hostname(name, 64), SOCKET_ERROR);  // not started
}

TEST_F(WinsockTest, HostByNameListsIPv4AddressesInOrder) {
  script({"127.0.0.1", "fe80::1", "169.254.3.4", "10.1.2.3"});
  start();
  char name[260];
  ASSERT_EQ(hostname(name, 260), 0);
  EXPECT_STREQ(name, "tqhost");
  hostent* h = byName(name);
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(h->h_addrtype, AF_INET);
  EXPECT_EQ(h->h_length, 4);
  std::vector<std::string> texts;
  // The list has no count and ends at a null pointer. The IPv6 entry of the script is missing from
  // it, because this hostent holds 4-byte addresses.
  for (char** p = h->h_addr_list; *p != nullptr; ++p) {
    in_addr a;
    std::memcpy(&a, *p, 4);
    // inet_ntoa returns a buffer that a later call may overwrite, so the text is copied into a
    // string at once.
    texts.push_back(ntoa(a));
  }
  EXPECT_EQ(texts, (std::vector<std::string>{"127.0.0.1", "169.254.3.4", "10.1.2.3"}));
  EXPECT_EQ(byName("otherhost"), nullptr);
  EXPECT_EQ(cleanup(), 0);
}

TEST_F(WinsockTest, InetAddrIsInNetworkOrder) {
  ULONG v = addr("192.0.2.10");
  // Looks at the bytes in memory, where the first octet comes first. On a little-endian machine
  // the same value reads as the number 0x0A0200C0.
  const auto* b = reinterpret_cast<const BYTE*>(&v);
  EXPECT_EQ(b[0], 192);
  EXPECT_EQ(b[3], 10);
  EXPECT_EQ(addr("300.1.1.1"), INADDR_NONE);
  EXPECT_EQ(addr("x"), INADDR_NONE);
}

struct NameCase {
  const char* name;
  const char* address;
  const char* text;
};

class NameInfoTest : public WinsockTest, public ::testing::WithParamInterface<NameCase> {};

// Turns text into an address and back, so each case checks parsing and formatting together. The
// numeric flags on both calls keep name lookup out of it.
TEST_P(NameInfoTest, NumericTextRoundTrips) {
  script({GetParam().address});
  start();
  addrinfo hints{};
  hints.ai_flags = AI_PASSIVE | AI_NUMERICHOST;
  hints.ai_family = AF_UNSPEC;
  addrinfo* res = nullptr;
  ASSERT_EQ(getaddr(GetParam().address, nullptr, &hints, &res), 0);
  ASSERT_NE(res, nullptr);
  char text[NI_MAXHOST];
  ASSERT_EQ(getname(res->ai_addr, static_cast<int>(res->ai_addrlen), text, sizeof text, nullptr, 0,
                    NI_NUMERICHOST),
            0);
  EXPECT_STREQ(text, GetParam().text);
  freeaddr(res);
  cleanup();
}

// LongestZeroRun has two runs of zero groups, one of two and one of three. The longer is shortened
// to "::" and the other stays written out. Hexadecimal digits come back in lower case.
const NameCase kNameCases[] = {
    {"IPv4", "192.0.2.10", "192.0.2.10"},
    {"Loopback6", "::1", "::1"},
    {"LinkLocal", "fe80::1", "fe80::1"},
    {"LongestZeroRun", "2001:db8:0:0:1:0:0:0", "2001:db8:0:0:1::"},
    {"UpperCaseIn", "FE80::FFFF:FFFF:FFFD", "fe80::ffff:ffff:fffd"},
    {"Full", "2001:db8:1:2:3:4:5:6", "2001:db8:1:2:3:4:5:6"},
};
INSTANTIATE_TEST_SUITE_P(Texts, NameInfoTest, ::testing::ValuesIn(kNameCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(WinsockTest, AddrInfoOfTheHostFollowsTheListAndFamily) {
  script({"::1", "192.0.2.1", "fe80::1"});
  start();
  // A zeroed family is AF_UNSPEC, so both kinds of address are returned, in the order of the
  // script.
  addrinfo hints{};
  hints.ai_flags = AI_PASSIVE;
  addrinfo* res = nullptr;
  ASSERT_EQ(getaddr("tqhost", nullptr, &hints, &res), 0);
  std::vector<int> families;
  for (addrinfo* p = res; p != nullptr; p = p->ai_next) families.push_back(p->ai_family);
  EXPECT_EQ(families, (std::vector<int>{AF_INET6, AF_INET, AF_INET6}));
  auto* six = reinterpret_cast<sockaddr_in6*>(res->ai_addr);
  EXPECT_EQ(six->sin6_addr.u.Byte[15], 1);
  freeaddr(res);
  hints.ai_family = AF_INET6;
  hints.ai_flags = AI_PASSIVE | AI_NUMERICHOST;
  // At this point res still holds the pointer to the list freed above, so the null check after
  // these calls shows that a failing call overwrites it.
  EXPECT_EQ(getaddr("tqhost", nullptr, &hints, &res), WSAHOST_NOT_FOUND);     // not numeric
  EXPECT_EQ(getaddr("192.0.2.1", nullptr, &hints, &res), WSAHOST_NOT_FOUND);  // not IPv6
  EXPECT_EQ(res, nullptr);
  cleanup();
}

TEST_F(WinsockTest, ScriptedFailures) {
  host::NetworkScript s;
  s.hostNameFails = true;
  s.lookupFails = true;
  s.addrInfoFails = true;
  host::setNetwork(s);
  // No startup error is scripted, so startup succeeds and the failures below come from the three
  // switches.
  start();
  char name[64];
  EXPECT_EQ(hostname(name, 64), SOCKET_ERROR);
  EXPECT_EQ(byName("qvhost"), nullptr);
  addrinfo* res = nullptr;
  // The hints may be null, which asks for no particular family or flags.
  EXPECT_EQ(getaddr("qvhost", nullptr, nullptr, &res), WSAHOST_NOT_FOUND);
  cleanup();
}

}  // namespace winsock_test
