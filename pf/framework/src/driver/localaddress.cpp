// pf/framework/src/driver/localaddress.cpp - the local IPv4 or IPv6 address through "Ws2_32"

#include "qvpf/localaddress.h"

#include "win/module.h"
#include "win/winsock.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

namespace Qvpf {
namespace {

// Finds one address of this machine and writes it as text. GetLocalIPv4Address and
// GetLocalIPv6Address each run a finder that loads the socket library, resolves the host name,
// walks the returned addresses and picks one. An ordinary address wins; a link-local one is held
// back as a fallback for when the rest yields nothing or just loopback. The finder's code and text
// then go through Finish, which fills the caller's buffer and error. The library object is local
// to the finder, so it unloads once the result has been copied out.
constexpr WORD kSocketVersion = 0x0202;
constexpr int kHostNameSize = 260;
constexpr size_t kIPv4TextMax = 40;

// "Ws2_32" loaded by name; FreeLibrary at the end of the call.
class CSocketLibrary {
 public:
  CSocketLibrary() : m_module(LoadLibraryW(u"Ws2_32")) {}
  // Cleanup has to come before FreeLibrary: m_cleanup points into the module and would dangle
  // after the unload.
  ~CSocketLibrary() {
    if (m_started) m_cleanup();
    if (m_module != nullptr) FreeLibrary(m_module);
  }
  // A copy would run the cleanup and FreeLibrary a second time for a single load.
  CSocketLibrary(const CSocketLibrary&) = delete;
  CSocketLibrary& operator=(const CSocketLibrary&) = delete;

  /// The entry point \p name, or null (also when the library is missing).
  template <typename F>
  F Proc(const char* name) const {
    return m_module == nullptr ? nullptr : reinterpret_cast<F>(GetProcAddress(m_module, name));
  }

  /// WSAStartup for version 2.2; false on failure or another granted version. A granted
  /// start-up is cleaned up by the destructor either way.
  bool Start(LPFN_WSASTARTUP startup, LPFN_WSACLEANUP cleanup) {
    WSADATA data{};
    if (startup(kSocketVersion, &data) != 0) return false;
    m_started = true;
    m_cleanup = cleanup;
    return data.wVersion == kSocketVersion;
  }

 private:
  HMODULE m_module;
  bool m_started = false;
  LPFN_WSACLEANUP m_cleanup = nullptr;
};

// Looks up the entry points every query needs, starts the library and reads the host
// name; \p othersFound says whether the caller's own entry points are all there.
WORD StartWithHostName(CSocketLibrary& lib, bool othersFound, char (&name)[kHostNameSize]) {
  auto startup = lib.Proc<LPFN_WSASTARTUP>("WSAStartup");
  auto cleanup = lib.Proc<LPFN_WSACLEANUP>("WSACleanup");
  auto gethostname = lib.Proc<LPFN_GETHOSTNAME>("gethostname");
  // Checked before Start, so a missing entry point is reported without WSAStartup having run.
  if (!startup || !cleanup || !gethostname || !othersFound) return kAddrNoLibrary;
  if (!lib.Start(startup, cleanup)) return kAddrStartupFailed;
  return gethostname(name, kHostNameSize) == 0 ? kAddrOk : kAddrHostNameFailed;
}

// Turns a finder's code into the return value: 1 for kAddrOk with a non-empty span, otherwise 0.
// The code is stored first, so a caller passing an empty span still learns it.
int Finish(WORD code, const std::string& result, std::span<char> text, WORD& error) {
  error = code;
  if (text.empty()) return 0;
  std::memset(text.data(), 0, text.size());
  if (code != kAddrOk) return 0;
  // At most size - 1 bytes go over the zeroed span, so the last byte stays null. A 12-character
  // address in a 16-byte span leaves four null bytes.
  std::memcpy(text.data(), result.data(), std::min(result.size(), text.size() - 1));
  return 1;
}

WORD FindIPv4(std::string& result) {
  CSocketLibrary lib;
  auto gethostbyname = lib.Proc<LPFN_GETHOSTBYNAME>("gethostbyname");
  auto inet_ntoa = lib.Proc<LPFN_INET_NTOA>("inet_ntoa");
  auto inet_addr = lib.Proc<LPFN_INET_ADDR>("inet_addr");
  char name[kHostNameSize] = {};
  // Relies on kAddrOk being zero: any other code ends the search here.
  if (WORD code = StartWithHostName(lib, gethostbyname && inet_ntoa && inet_addr, name))
    return code;
  const hostent* host = gethostbyname(name);
  if (host == nullptr) return kAddrLookupFailed;

  // The four bytes are already in network order, as in_addr expects. inet_ntoa returns a buffer
  // that its next call overwrites, hence the std::string copy.
  auto text = [&](const char* bytes) {
    in_addr a{};
    std::memcpy(&a, bytes, 4);
    const char* t = inet_ntoa(a);
    return t == nullptr ? std::string() : std::string(t).substr(0, kIPv4TextMax);
  };
  std::string candidate, fallback;
  // For the list loopback, 169.254.x.y, ordinary: loopback becomes the candidate without stopping
  // the loop, the second goes to fallback, the third replaces the candidate and breaks.
  for (char** p = host->h_addr_list; p != nullptr && *p != nullptr; ++p) {
    const auto* b = reinterpret_cast<const BYTE*>(*p);
    if (fallback.empty() && b[0] == 169 && b[1] == 254) {
      fallback = text(*p);
      continue;
    }
    candidate = text(*p);
    if (candidate != "127.0.0.1") break;
  }
  // Loopback is still the candidate only if no later entry replaced it, so the link-local fallback
  // is the last choice before giving up.
  if (candidate == "127.0.0.1") {
    if (fallback.empty()) return kAddrLoopbackOnly;
    candidate = fallback;
  }
  result = !candidate.empty() ? candidate : fallback;
  return result.empty() ? kAddrNone : kAddrOk;
}

// Matches two exact link-local addresses, fe80::1 and fe80::ffff:ffff:fffd, over all 16 bytes.
bool IsExcludedLinkLocal(const BYTE* b) {
  static constexpr BYTE kOne[16] = {0xfe, 0x80, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
  static constexpr BYTE kFffd[16] = {0xfe, 0x80, 0,    0,    0,    0,    0,    0,
                                     0,    0,    0xff, 0xff, 0xff, 0xff, 0xff, 0xfd};
  return std::memcmp(b, kOne, 16) == 0 || std::memcmp(b, kFffd, 16) == 0;
}

// Picks an address as text in one pass, then parses that text again to get its 16 bytes. The
// result is 32 hex digits without colons.
WORD FindIPv6(std::string& result) {
  CSocketLibrary lib;
  auto getaddrinfo = lib.Proc<LPFN_GETADDRINFO>("getaddrinfo");
  auto getnameinfo = lib.Proc<LPFN_GETNAMEINFO>("getnameinfo");
  auto freeaddrinfo = lib.Proc<LPFN_FREEADDRINFO>("freeaddrinfo");
  char name[kHostNameSize] = {};
  if (WORD code = StartWithHostName(lib, getaddrinfo && getnameinfo && freeaddrinfo, name))
    return code;

  addrinfo hints{};
  hints.ai_flags = AI_PASSIVE;
  hints.ai_family = AF_UNSPEC;
  addrinfo* list = nullptr;
  if (getaddrinfo(name, nullptr, &hints, &list) != 0) return kAddrResolveFailed;

  // Leaves the target string alone on failure, so an earlier candidate survives an entry that
  // can't be converted.
  auto convert = [&](const addrinfo* ai, std::string& into) {
    char buf[NI_MAXHOST] = {};
    if (getnameinfo(ai->ai_addr, static_cast<int>(ai->ai_addrlen), buf, sizeof buf, nullptr, 0,
                    NI_NUMERICHOST) != 0)
      return false;
    into = buf;
    return true;
  };
  std::string candidate, fallback;
  bool excluded = false;
  for (const addrinfo* ai = list; ai != nullptr; ai = ai->ai_next) {
    if (ai->ai_family != AF_INET6 || ai->ai_addr == nullptr) continue;
    const BYTE* b = reinterpret_cast<const sockaddr_in6*>(ai->ai_addr)->sin6_addr.u.Byte;
    if (b[0] != 0xfe || b[1] != 0x80) {
      if (convert(ai, candidate) && candidate != "::1") break;
      continue;
    }
    // The first usable link-local address is kept. Once it is set, later ones can't turn excluded
    // back on.
    if (!fallback.empty()) continue;
    if (IsExcludedLinkLocal(b)) {
      excluded = true;
    } else if (convert(ai, fallback) && !fallback.empty()) {
      excluded = false;
    }
  }
  // The entries are not needed any more: candidate and fallback hold their own text.
  freeaddrinfo(list);

  std::string chosen;
  if (candidate == "::1") {
    if (fallback.empty()) return kAddrLoopbackOnly;
    chosen = fallback;
  } else if (!candidate.empty()) {
    chosen = candidate;
  } else if (excluded) {
    // With fe80::1 as the sole entry, excluded is true and both strings are empty, so the answer
    // is loopback only, not "none".
    return kAddrLoopbackOnly;
  } else if (!fallback.empty()) {
    chosen = fallback;
  } else {
    return kAddrNone;
  }

  hints = addrinfo{};
  hints.ai_flags = AI_PASSIVE | AI_NUMERICHOST;
  hints.ai_family = AF_INET6;
  list = nullptr;
  if (getaddrinfo(chosen.c_str(), nullptr, &hints, &list) != 0 || list == nullptr ||
      list->ai_addr == nullptr) {
    // A successful call may still have handed over a list without an address; it must be freed on
    // this path too.
    if (list != nullptr) freeaddrinfo(list);
    return kAddrResolveFailed;
  }
  const BYTE* b = reinterpret_cast<const sockaddr_in6*>(list->ai_addr)->sin6_addr.u.Byte;
  char hex[33] = {};
  // Each step writes two digits and a null that the next step overwrites. The last one starts at
  // offset 30 and ends at 32, just filling the 33 bytes.
  for (int i = 0; i < 16; ++i) std::snprintf(hex + 2 * i, 3, "%02x", b[i]);
  freeaddrinfo(list);
  result = hex;
  return kAddrOk;
}

}  // namespace

// Finish takes result by reference and reads it in its body, after FindIPv4 has returned, so the
// order in which the arguments are evaluated doesn't matter.
int GetLocalIPv4Address(std::span<char> text, WORD& error) {
  std::string result;
  return Finish(FindIPv4(result), result, text, error);
}

// The text is 32 characters, so a span needs 33 bytes to hold it whole.
int GetLocalIPv6Address(std::span<char> text, WORD& error) {
  std::string result;
  return Finish(FindIPv6(result), result, text, error);
}

}  // namespace Qvpf
