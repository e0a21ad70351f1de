// pf/framework/include/qvpf/textutil.h - text edits, number parsing, hexadecimal and form
// encodings, and the scrambled storage of secret settings
// Small free functions shared by the framework and the UI plug-in. None throws; every
// string result is a new string. Narrow strings hold bytes, wide strings UTF-16 units.
#pragma once

#include "win/types.h"

#include <string>
#include <string_view>

namespace Qvpf {

// --- Text edits -----------------------------------------------------------------------

/// Removes menu accelerator marks: every "(&x)" group of exactly four units vanishes,
/// "&&" becomes "&" and any other "&" vanishes ("&&&" gives "&"). A "(&" without its
/// closing ")" loses only the "&".
std::u16string RemoveAcceleratorMarks(std::u16string_view text);

/// Removes every line feed (U+000A); carriage returns stay.
std::u16string RemoveLineFeeds(std::u16string_view text);

/// Cuts \p text at its first "%s", then at its first line feed, then drops trailing
/// spaces (U+0020 only). A text made only of spaces stays as it is.
std::u16string TrimToFirstLine(std::u16string_view text);

/// Changes a-z into A-Z; every other byte stays.
std::string ToUpperAscii(std::string_view text);

// --- Numbers --------------------------------------------------------------------------

/// Exact decimal: digits only, no sign or blank, at most 4294967295. A null or empty text
/// gives 0. \returns false, with \p *value untouched, on any other text or a null \p value.
bool ParseUInt(const char* text, uint32_t* value);

/// Exact signed decimal: as ParseUInt, or "-" and digits down to -2147483648 ("-" alone
/// gives 0). "+" is refused. \returns false with \p *value untouched on failure.
bool ParseInt(const char* text, int32_t* value);

/// Zero to eight hexadecimal digits (either case); empty or null text gives 0.
/// \returns false with \p *value untouched on any other text.
bool ParseHex32(const char* text, uint32_t* value);

/// "0x"/"0X" followed by at least one more character is read by ParseHex32, every other
/// text by ParseUInt ("0x" alone fails). \returns false for a null \p value.
bool ParseUIntAutoRadix(const char* text, uint32_t* value);

/// strtol with radix 16 after a leading "0x"/"0X", else radix 10: leading blanks and a
/// sign are read, parsing stops at the first unusable character, and values beyond 32
/// bits are clamped to the 32-bit limits.
int32_t StringToLong(const std::string& text);

/// Decimal text, "-" before negative values.
std::string IntToString(int32_t value);

/// A length in tenths of a millimetre as points, rounded to the nearest point in integer
/// steps ((m x 1000 / 254) x 72 / 100 + 5) / 10 on the magnitude m; the sign is kept.
int32_t TenthMmToPoints(int32_t tenthMm);

// --- Hexadecimal renderings -----------------------------------------------------------

/// Four lower-case hexadecimal digits for each UTF-16 unit, in order.
std::string WStringToHex(std::u16string_view text);

/// The inverse of WStringToHex. A length that is not a multiple of 4 gives an empty
/// result; decoding stops at the first group with a non-hexadecimal character (the units
/// before it are the result); a group of value 0 adds nothing.
std::u16string HexToWString(std::u16string_view hex);

/// Two lower-case hexadecimal digits for each byte: the form binary feature values are
/// stored in.
std::string BytesToHex(const BYTE* data, uint32_t count);

/// Decodes \p hex two digits at a time (a last odd digit alone) into \p buffer. Only
/// hexadecimal digits are accepted. \returns S_OK with the bytes copied (\p *capacity
/// unchanged: the count is half the text length, rounded up; empty text copies nothing);
/// E_OUTOFMEMORY with \p *capacity set to the needed count when it is too small; E_FAIL
/// on a non-hexadecimal character or a null pointer. Nothing is copied on failure.
HRESULT HexToBytes(std::string_view hex, BYTE* buffer, uint32_t* capacity);

// --- Encodings ------------------------------------------------------------------------

/// Form encoding: ASCII letters and digits stay, a space becomes "+", every other byte
/// "%" and two upper-case hexadecimal digits ("-", ".", "_" and "~" included).
std::string UrlEncode(std::string_view text);

/// The stored form of a secret setting ("*Security:" "Encrypt"): the bytes scrambled
/// with XorScramble, then Base64Encode. Empty for an empty text or when a step fails.
std::string EncryptString(std::string_view text);

/// The inverse of EncryptString: Base64Decode (white space skipped), XorScramble, then
/// the bytes up to the first zero. Empty for an empty text, empty decoded data or when a
/// step fails.
std::string DecryptString(const std::string& text);

}  // namespace Qvpf
