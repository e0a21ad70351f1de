// wia/scanuiext/include/scanuiext/ip_address.h - the address check of the Connection page
#pragma once

#include <string_view>

namespace scanuiext {

/// Four dot-separated parts of 1 to 3 decimal digits, each at most 255.
bool IsValidIpv4Address(std::u16string_view text);
/// Groups of 1 to 4 hexadecimal digits between colons: eight of them, or at most eight
/// with one double colon (also at the start); the last group is not empty and may be
/// followed by '%' and a zone, which is not checked. Only the first 255 characters count.
bool IsValidIpv6Address(std::u16string_view text);
/// Not empty, and an IPv4 or IPv6 address.
bool IsValidIpAddress(std::u16string_view text);

}  // namespace scanuiext
