// tests/pf/render/job/esc_cases.h - the escapes' record sizes as a table of cases, shared
// by the tests over a render context and through the print host
#pragma once

#include "win/types.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace esctest {

using Buf = std::vector<uint8_t>;

// A table of escape calls, each with its code, input bytes, output size and expected answer,
// together with small helpers that turn numbers into byte buffers and back. A test goes through
// the rows, makes the call and compares the answer. This constant marks a size or sub-function
// that the escape refuses; it differs from 0, which the row for a code without an entry expects.
inline constexpr LONG kRefused = -1;

// Makes an input of exactly four bytes in the byte order of the host, as the escapes read it.
inline Buf Dword(DWORD v) {
  Buf b(4);
  std::memcpy(b.data(), &v, 4);
  return b;
}

inline Buf Word(WORD v) {
  Buf b(2);
  std::memcpy(b.data(), &v, 2);
  return b;
}

// The copy allows any alignment. The range is not checked, so the buffer must hold four bytes from
// the offset on.
inline DWORD DwordAt(const Buf& b, size_t at) {
  DWORD v;
  std::memcpy(&v, b.data() + at, 4);
  return v;
}

inline WORD WordAt(const Buf& b, size_t at) {
  WORD v;
  std::memcpy(&v, b.data() + at, 2);
  return v;
}

// The input is given as bytes but the output only as a size, so the caller supplies a buffer for
// it.
struct SizeCase {
  const char* name;
  DWORD code;
  Buf in;
  ULONG outSize;
  LONG answer;
};

// Gives n zero bytes with the sub-function in the first two: Sized(2, 1) is 01 00. A buffer of one
// byte has no room for it and stays zero. For 0x5034 sub-function 0 goes with 4 bytes of output
// and 1 with 850.
inline Buf Sized(size_t n, WORD first = 0) {
  Buf b(n, 0);
  if (n >= 2) std::memcpy(b.data(), &first, 2);
  return b;
}

// Each record at its size, one byte less and one more.
inline const SizeCase kSizes[] = {
    {"GetStatus12", 0x5028, {}, 12, 1},
    {"GetStatus11", 0x5028, {}, 11, kRefused},
    {"GetStatus13", 0x5028, {}, 13, kRefused},
    {"SetStatus12", 0x5029, Sized(12), 0, 1},
    {"SetStatus11", 0x5029, Sized(11), 0, kRefused},
    {"SetStatus13", 0x5029, Sized(13), 0, kRefused},
    {"FormFile4", 0x502B, Sized(4), 0, 1},
    {"FormFile3", 0x502B, Sized(3), 0, kRefused},
    {"FormFile5", 0x502B, Sized(5), 0, kRefused},
    {"QmbSize2", 0x502E, Sized(2, 0), 4, 1},
    {"QmbSize1", 0x502E, Sized(1), 4, kRefused},
    {"QmbSize3", 0x502E, Sized(3, 0), 4, kRefused},
    {"QmbSizeOut3", 0x502E, Sized(2, 0), 3, kRefused},
    {"QmbSizeOut5", 0x502E, Sized(2, 0), 5, kRefused},
    {"QmbNoData", 0x502E, Sized(2, 1), 16, kRefused},
    {"QmbOtherSub", 0x502E, Sized(2, 2), 4, kRefused},
    {"SetOwner850", 0x5033, Sized(850), 0, 1},
    {"SetOwner849", 0x5033, Sized(849), 0, kRefused},
    {"SetOwner851", 0x5033, Sized(851), 0, kRefused},
    {"OwnerSize2", 0x5034, Sized(2, 0), 4, 1},
    {"OwnerSize1", 0x5034, Sized(1), 4, kRefused},
    {"OwnerSize3", 0x5034, Sized(3, 0), 4, kRefused},
    {"OwnerSizeOut3", 0x5034, Sized(2, 0), 3, kRefused},
    {"OwnerSizeOut5", 0x5034, Sized(2, 0), 5, kRefused},
    {"Owner850", 0x5034, Sized(2, 1), 850, 1},
    {"Owner849", 0x5034, Sized(2, 1), 849, kRefused},
    {"Owner851", 0x5034, Sized(2, 1), 851, kRefused},
    {"OwnerNoOutput", 0x5034, Sized(2, 1), 0, kRefused},
    {"PageNum4", 0x500D, {}, 4, 1},
    {"PageNum3", 0x500D, {}, 3, 1},
    {"JobId4", 0x5043, {}, 4, 1},
    {"JobId3", 0x5043, {}, 3, 1},
    {"StartPage4", 0x5044, Sized(4), 4, 1},
    {"StartPage3", 0x5044, Sized(3), 3, 1},
    {"PageInfo44", 0x5001, {}, 44, 1},
    {"PageInfo43", 0x5001, {}, 43, kRefused},
    {"PageInfo45", 0x5001, {}, 45, kRefused},
    {"PageInfo40", 0x5001, {}, 40, kRefused},
    {"SetHeaderFooter768", 0x5007, Sized(768), 0, 1},
    {"SetHeaderFooter767", 0x5007, Sized(767), 0, kRefused},
    {"SetHeaderFooter769", 0x5007, Sized(769), 0, kRefused},
    {"GetHeaderFooter767", 0x5006, {}, 767, kRefused},
    {"GetHeaderFooter769", 0x5006, {}, 769, kRefused},
    {"CopyCountShort", 17, Sized(3), 4, kRefused},
    {"NotInTable", 0x5002, {}, 4, 0},
};

}  // namespace esctest
