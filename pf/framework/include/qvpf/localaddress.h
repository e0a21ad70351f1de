// pf/framework/include/qvpf/localaddress.h - the local computer's network address
// Recorded in the job information: the caller asks for IPv4 first and for IPv6 only when
// IPv4 fails. "Ws2_32" is loaded by name for each call.
#pragma once

#include "win/types.h"

#include <span>

namespace Qvpf {

/// Error codes of the address queries.
enum : WORD {
  kAddrOk = 0,
  kAddrStartupFailed = 5,    ///< WSAStartup failed or did not grant version 2.2
  kAddrHostNameFailed = 6,   ///< gethostname failed
  kAddrLookupFailed = 7,     ///< gethostbyname failed (IPv4)
  kAddrNoLibrary = 8,        ///< "Ws2_32" or one of its functions is missing
  kAddrNone = 9,             ///< no address at all
  kAddrLoopbackOnly = 10,    ///< only the loopback or (IPv6) excluded link-local addresses
  kAddrResolveFailed = 113,  ///< (IPv6) an address lookup or its numeric conversion failed
};

/// The local IPv4 address as dotted text into \p text (the caller's zeroed 41 bytes): a
/// 169.254 address only when nothing but the loopback address is left. \returns 1 with
/// \p error 0, or 0 with an empty text and the code.
int GetLocalIPv4Address(std::span<char> text, WORD& error);
/// The local IPv6 address as 32 lower-case hexadecimal digits, two a byte in address order;
/// a link-local address only when no other one is left. \returns as GetLocalIPv4Address.
int GetLocalIPv6Address(std::span<char> text, WORD& error);

}  // namespace Qvpf
