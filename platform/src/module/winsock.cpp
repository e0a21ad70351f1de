// platform/src/module/winsock.cpp - "Ws2_32": network names answered from the host script

#include "win/winsock.h"

#include "host/module.h"
#include "host/winsock.h"
#include "module/builtin_modules.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace {

// Answers Winsock name and address calls from a scripted network instead of a real resolver.
// setNetwork stores the script; wsaStartup raises a count that the host name, lookup and name-info
// calls check through started() before they answer. One mutex guards script and count, while the
// last error and the buffers behind getHostByName and inetNtoa belong to the calling thread. Text
// addresses are parsed into Address, then filtered and laid out as hostent or addrinfo records.
struct Address {
  int family = AF_INET;
  BYTE bytes[16] = {};
};

// Both script and startups are read and written only with lock held.
struct Network {
  std::mutex lock;
  host::NetworkScript script;
  int startups = 0;
};

// Built on the first call, so it is ready even when a static initializer of another file gets here
// first.
Network& net() {
  static Network n;
  return n;
}

thread_local int t_wsaLastError = 0;

const bool kWinsockResetRegistered = host::registerReset([] {
  std::lock_guard<std::mutex> g(net().lock);
  net().script = host::NetworkScript{};
  net().startups = 0;
});

std::optional<Address> parseIPv4(const char* text) {
  unsigned v[4];
  char tail;
  if (std::sscanf(text, "%3u.%3u.%3u.%3u%c", &v[0], &v[1], &v[2], &v[3], &tail) != 4)
    return std::nullopt;
  Address a;
  for (int i = 0; i < 4; ++i) {
    // Three digits still allow 256 to 999.
    if (v[i] > 255) return std::nullopt;
    a.bytes[i] = static_cast<BYTE>(v[i]);
  }
  return a;
}

// Groups before "::" go to head and those after it to tail. For "fe80::1%3" the suffix is cut,
// head is {fe80}, tail is {1}, and six zero words go between them.
std::optional<Address> parseIPv6(const std::string& text) {
  std::string s = text.substr(0, text.find('%'));  // a scope suffix is ignored
  std::vector<int> head, tail;
  bool gap = false;
  size_t pos = 0;
  // A leading "::" is taken here because the loop would see an empty first group and refuse it.
  // "::" alone then leaves no groups and gives the all-zero address.
  if (s.rfind("::", 0) == 0) {
    gap = true;
    pos = 2;
  }
  while (pos < s.size()) {
    size_t end = s.find(':', pos);
    std::string part = s.substr(pos, end == std::string::npos ? std::string::npos : end - pos);
    if (part.empty() || part.size() > 4) return std::nullopt;
    unsigned v = 0;
    for (char c : part) {
      int d = (c >= '0' && c <= '9') ? c - '0'
              : (c >= 'a' && c <= 'f') ? c - 'a' + 10
              : (c >= 'A' && c <= 'F') ? c - 'A' + 10
                                       : -1;
      if (d < 0) return std::nullopt;
      v = v * 16 + static_cast<unsigned>(d);
    }
    (gap ? tail : head).push_back(static_cast<int>(v));
    if (end == std::string::npos) break;
    pos = end + 1;
    // A second colon right after a group opens the gap. Only one gap can be allowed, since with
    // two the number of zeros in each would be ambiguous.
    if (pos < s.size() && s[pos] == ':') {
      if (gap) return std::nullopt;
      gap = true;
      ++pos;
    }
  }
  size_t words = head.size() + tail.size();
  // Without a gap all eight words must be written out; a gap stands for at least one zero word, so
  // at most seven may be.
  if ((!gap && words != 8) || (gap && words > 7)) return std::nullopt;
  Address a;
  a.family = AF_INET6;
  std::vector<int> all = head;
  all.resize(8 - tail.size(), 0);
  all.insert(all.end(), tail.begin(), tail.end());
  for (int i = 0; i < 8; ++i) {
    // The high byte goes first, which is network order: 0x2001 becomes 0x20, 0x01.
    a.bytes[2 * i] = static_cast<BYTE>(all[i] >> 8);
    a.bytes[2 * i + 1] = static_cast<BYTE>(all[i]);
  }
  return a;
}

std::optional<Address> parseAddress(const std::string& text) {
  if (auto a = parseIPv4(text.c_str())) return a;
  return parseIPv6(text);
}

std::string formatAddress(const Address& a) {
  char buf[64];
  if (a.family == AF_INET) {
    std::snprintf(buf, sizeof buf, "%u.%u.%u.%u", a.bytes[0], a.bytes[1], a.bytes[2], a.bytes[3]);
    return buf;
  }
  unsigned w[8];
  for (int i = 0; i < 8; ++i) w[i] = static_cast<unsigned>(a.bytes[2 * i] << 8 | a.bytes[2 * i + 1]);
  // The longest run of two or more zero words becomes "::" (the first such run on a tie).
  int bestAt = -1, bestLen = 1;
  for (int i = 0; i < 8;) {
    int j = i;
    while (j < 8 && w[j] == 0) ++j;
    if (j - i > bestLen) {
      bestAt = i;
      bestLen = j - i;
    }
    i = j == i ? i + 1 : j;
  }
  std::string out;
  for (int i = 0; i < 8; ++i) {
    if (i == bestAt) {
      out += "::";
      // The loop's own increment covers the last word of the run. For 2001:db8:0:0:0:0:0:1 the run
      // starts at 2 with length 5, so i goes to 6 and then to 7.
      i += bestLen - 1;
      continue;
    }
    // After "::" the text already ends in a colon, so none is added.
    if (!out.empty() && out.back() != ':') out += ':';
    std::snprintf(buf, sizeof buf, "%x", w[i]);
    out += buf;
  }
  return out;
}

// An entry that parses as neither IPv4 nor IPv6 is dropped without an error.
std::vector<Address> scriptedAddresses(const host::NetworkScript& s) {
  std::vector<Address> out;
  for (const auto& text : s.addresses)
    if (auto a = parseAddress(text)) out.push_back(*a);
  return out;
}

// Host names compare without regard to case. The casts are needed because tolower is undefined for
// negative char values.
bool sameName(const std::string& a, const char* b) {
  if (b == nullptr || a.size() != std::strlen(b)) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

// Call with the network lock held. On failure it also sets the thread's last error, so callers
// only need to return their own failure value.
bool started() {
  if (net().startups > 0) return true;
  t_wsaLastError = WSANOTINITIALISED;
  return false;
}

// ---- entry points ------------------------------------------------------------------

int wsaStartup(WORD requested, LPWSADATA data) {
  std::lock_guard<std::mutex> g(net().lock);
  const auto& s = net().script;
  // The scripted failure comes back as the return value; the count is not raised, so no cleanup is
  // due.
  if (s.startupError != 0) return s.startupError;
  if (data == nullptr) return WSAEFAULT;
  std::memset(data, 0, sizeof *data);
  data->wVersion = std::min<WORD>(requested, s.grantedVersion);
  data->wHighVersion = s.grantedVersion;
  std::snprintf(data->szDescription, sizeof data->szDescription, "WinSock 2.0");
  std::snprintf(data->szSystemStatus, sizeof data->szSystemStatus, "Running");
  ++net().startups;
  return 0;
}

// Each successful startup needs one cleanup; the count does not go below zero.
int wsaCleanup() {
  std::lock_guard<std::mutex> g(net().lock);
  if (net().startups == 0) {
    t_wsaLastError = WSANOTINITIALISED;
    return SOCKET_ERROR;
  }
  --net().startups;
  return 0;
}

int wsaGetLastError() { return t_wsaLastError; }

int getHostName(char* name, int namelen) {
  std::lock_guard<std::mutex> g(net().lock);
  if (!started()) return SOCKET_ERROR;
  const auto& s = net().script;
  if (s.hostNameFails) {
    t_wsaLastError = WSAEINVAL;
    return SOCKET_ERROR;
  }
  // The buffer must also hold the closing null: a name of 4 characters needs a namelen of 5.
  if (name == nullptr || namelen <= static_cast<int>(s.hostName.size())) {
    t_wsaLastError = WSAEFAULT;
    return SOCKET_ERROR;
  }
  std::memcpy(name, s.hostName.c_str(), s.hostName.size() + 1);
  return 0;
}

// Owns the storage that the hostent points into. The pointers refer to this object's own members,
// so a copy would still point into the source.
struct HostEntry {
  hostent entry{};
  std::string name;
  std::vector<std::array<char, 4>> bytes;
  std::vector<char*> list;
  char* noAliases = nullptr;
};

// A numeric name answers itself, even when lookups are scripted to fail; the host's own name or an
// empty one gives the scripted IPv4 addresses. The result is overwritten by the next successful
// call on the same thread.
hostent* getHostByName(const char* name) {
  static thread_local HostEntry t_entry;
  std::lock_guard<std::mutex> g(net().lock);
  if (!started()) return nullptr;
  const auto& s = net().script;
  std::vector<Address> found;
  if (name != nullptr) {
    if (auto numeric = parseIPv4(name)) {
      found.push_back(*numeric);
    } else if (!s.lookupFails && (sameName(s.hostName, name) || name[0] == '\0')) {
      for (const auto& a : scriptedAddresses(s))
        if (a.family == AF_INET) found.push_back(a);
    }
  }
  if (found.empty()) {
    t_wsaLastError = WSAHOST_NOT_FOUND;
    return nullptr;
  }
  HostEntry& e = t_entry;
  // name cannot be null here, since a null name leaves found empty and has already returned.
  e.name = name[0] == '\0' ? s.hostName : name;
  e.bytes.clear();
  for (const auto& a : found)
    e.bytes.push_back({static_cast<char>(a.bytes[0]), static_cast<char>(a.bytes[1]),
                       static_cast<char>(a.bytes[2]), static_cast<char>(a.bytes[3])});
  e.list.clear();
  // Pointers are taken only once bytes is complete, as growing the vector could move its elements.
  for (auto& b : e.bytes) e.list.push_back(b.data());
  e.list.push_back(nullptr);
  e.entry.h_name = e.name.data();
  e.entry.h_aliases = &e.noAliases;
  e.entry.h_addrtype = AF_INET;
  e.entry.h_length = 4;
  e.entry.h_addr_list = e.list.data();
  return &e.entry;
}

char* inetNtoa(in_addr in) {
  static thread_local char t_text[16];
  const UCHAR* b = &in.S_un.S_un_b.s_b1;
  std::snprintf(t_text, sizeof t_text, "%u.%u.%u.%u", b[0], b[1], b[2], b[3]);
  return t_text;
}

ULONG inetAddr(const char* cp) {
  if (cp == nullptr) return INADDR_NONE;
  auto a = parseIPv4(cp);
  if (!a) return INADDR_NONE;
  in_addr out;
  std::memcpy(&out.S_un.S_addr, a->bytes, 4);
  return out.S_un.S_addr;
}

// One result: the addrinfo with its socket address right behind it.
addrinfo* makeResult(const Address& a, int flags) {
  size_t addrLen = a.family == AF_INET ? sizeof(sockaddr_in) : sizeof(sockaddr_in6);
  // One block holds both parts, so freeAddrInfo releases a result with a single delete. The zero
  // fill also leaves ai_next null, which ends the list.
  auto* block = static_cast<BYTE*>(::operator new(sizeof(addrinfo) + addrLen));
  std::memset(block, 0, sizeof(addrinfo) + addrLen);
  auto* ai = reinterpret_cast<addrinfo*>(block);
  ai->ai_flags = flags;
  ai->ai_family = a.family;
  ai->ai_addrlen = addrLen;
  ai->ai_addr = reinterpret_cast<sockaddr*>(block + sizeof(addrinfo));
  if (a.family == AF_INET) {
    auto* sin = reinterpret_cast<sockaddr_in*>(ai->ai_addr);
    sin->sin_family = AF_INET;
    std::memcpy(&sin->sin_addr, a.bytes, 4);
  } else {
    auto* sin6 = reinterpret_cast<sockaddr_in6*>(ai->ai_addr);
    sin6->sin6_family = AF_INET6;
    std::memcpy(sin6->sin6_addr.u.Byte, a.bytes, 16);
  }
  return ai;
}

void freeAddrInfo(addrinfo* list) {
  while (list != nullptr) {
    // The link is read before its block is freed.
    addrinfo* next = list->ai_next;
    ::operator delete(list);
    list = next;
  }
}

// Errors are returned as codes, and once result is known to be non-null it stays null on every
// failure. A numeric node is tried first; the scripted name is considered only without
// AI_NUMERICHOST.
int getAddrInfo(const char* node, const char*, const addrinfo* hints, addrinfo** result) {
  if (result == nullptr) return WSAEINVAL;
  *result = nullptr;
  std::lock_guard<std::mutex> g(net().lock);
  if (!started()) return WSANOTINITIALISED;
  const auto& s = net().script;
  int family = hints ? hints->ai_family : AF_UNSPEC;
  int flags = hints ? hints->ai_flags : 0;
  if (family != AF_UNSPEC && family != AF_INET && family != AF_INET6) return EAI_FAMILY;
  std::vector<Address> found;
  if (node != nullptr) {
    if (auto numeric = parseAddress(node)) {
      found.push_back(*numeric);
    } else if (!(flags & AI_NUMERICHOST) && !s.addrInfoFails && sameName(s.hostName, node)) {
      found = scriptedAddresses(s);
    }
  }
  // The family filter covers numeric nodes too: "::1" asked for with AF_INET ends up empty and is
  // reported as not found.
  std::erase_if(found, [&](const Address& a) { return family != AF_UNSPEC && a.family != family; });
  if (found.empty() || s.addrInfoFails) return WSAHOST_NOT_FOUND;
  addrinfo** tail = result;
  for (const auto& a : found) {
    *tail = makeResult(a, flags);
    // tail moves to the new record's link, so results keep the order of the script.
    tail = &(*tail)->ai_next;
  }
  return 0;
}

// The answer starts as the numeric text. Unless NI_NUMERICHOST is set, an address from the script
// is replaced by the host name; any other stays numeric, or fails under NI_NAMEREQD.
int getNameInfo(const sockaddr* sa, int len, char* hostBuf, DWORD hostSize, char* servBuf,
                DWORD servSize, int flags) {
  std::lock_guard<std::mutex> g(net().lock);
  if (!started()) return WSANOTINITIALISED;
  if (sa == nullptr) return WSAEFAULT;
  Address a;
  if (sa->sa_family == AF_INET && len >= static_cast<int>(sizeof(sockaddr_in))) {
    std::memcpy(a.bytes, &reinterpret_cast<const sockaddr_in*>(sa)->sin_addr, 4);
  } else if (sa->sa_family == AF_INET6 && len >= static_cast<int>(sizeof(sockaddr_in6))) {
    a.family = AF_INET6;
    std::memcpy(a.bytes, reinterpret_cast<const sockaddr_in6*>(sa)->sin6_addr.u.Byte, 16);
  } else {
    return WSAEAFNOSUPPORT;
  }
  const auto& s = net().script;
  if (s.nameInfoFails) return WSAHOST_NOT_FOUND;
  std::string text = formatAddress(a);
  if (!(flags & NI_NUMERICHOST)) {
    bool own = false;
    // Comparing all 16 bytes works for IPv4 as well, because Address zeroes the 12 it does not
    // use.
    for (const auto& mine : scriptedAddresses(s))
      if (mine.family == a.family && std::memcmp(mine.bytes, a.bytes, 16) == 0) own = true;
    if (own) text = s.hostName;
    else if (flags & NI_NAMEREQD) return WSAHOST_NOT_FOUND;
  }
  if (hostBuf != nullptr) {
    if (hostSize <= text.size()) return WSAEFAULT;
    std::memcpy(hostBuf, text.c_str(), text.size() + 1);
  }
  // The service text is "0" whatever the port is; it needs two bytes with its null.
  if (servBuf != nullptr && servSize > 1) std::snprintf(servBuf, servSize, "0");
  return 0;
}

}  // namespace

namespace qv {

host::ModuleSpec winsockModule() {
  return {u"Ws2_32.dll",
          u"",
          {host::entry("WSAStartup", &wsaStartup), host::entry("WSACleanup", &wsaCleanup),
           host::entry("WSAGetLastError", &wsaGetLastError),
           host::entry("gethostname", &getHostName), host::entry("gethostbyname", &getHostByName),
           host::entry("inet_ntoa", &inetNtoa), host::entry("inet_addr", &inetAddr),
           host::entry("getaddrinfo", &getAddrInfo), host::entry("getnameinfo", &getNameInfo),
           host::entry("freeaddrinfo", &freeAddrInfo)},
          u""};
}

}  // namespace qv

namespace host {

// Replaces the whole script but keeps the startup count.
void setNetwork(NetworkScript script) {
  std::lock_guard<std::mutex> g(net().lock);
  net().script = std::move(script);
}

// Returns a copy made under the lock, so later changes to the script do not reach it.
NetworkScript network() {
  std::lock_guard<std::mutex> g(net().lock);
  return net().script;
}

int wsaStartupsOutstanding() {
  std::lock_guard<std::mutex> g(net().lock);
  return net().startups;
}

}  // namespace host
