// tests/pf/framework/devmode/privatedevmode_test.cpp - header, version and place of the part
#include "qvpf/privatedevmode.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace privatedevmode_test {

using namespace Qvpf;
using Bytes = std::vector<BYTE>;

struct VersionCase {
  const char* text;
  DWORD packed;
};
// The first number fills the top 4 bits, the second the next 4 and the third the byte below; the
// low 16 bits stay zero. A number counts only if a dot follows it, so "6.7.5" loses its 5 and
// packs to 0x67000000.
constexpr VersionCase kVersions[] = {
    {"6.7.5.1", 0x67050000},  // the last number is not read
    {"6.5.0.0", 0x65000000},   {"6.0.0.0", 0x60000000},
    {"7.10.0.0", 0x7A000000},   // the second number keeps its low 4 bits
    {"1.2.300.4", 0x122C0000},  // the third its low byte
    {"6.7.5", 0x67000000},     {"", 0},
};

TEST(PackVersionStringTest, PacksNumbersFollowedByADot) {
  for (const VersionCase& v : kVersions) EXPECT_EQ(PackVersionString(v.text), v.packed) << v.text;
  // The version text and the packed constant are defined separately, so this fails if one is
  // changed without the other.
  EXPECT_EQ(PackVersionString(kDriverVersionText), kQvpfVersion);
}

// Copying with memcpy allows any offset in the byte buffer, aligned or not. Values are in the
// machine's byte order, and the expected bytes below assume little-endian.
void PutDword(Bytes& b, size_t at, DWORD v) { std::memcpy(b.data() + at, &v, 4); }
DWORD GetDword(const Bytes& b, size_t at) {
  DWORD v;
  std::memcpy(&v, b.data() + at, 4);
  return v;
}

TEST(PrivateDevmodeHeaderTest, StampWritesHeaderTwice) {
  Bytes part(40, 0xAA);
  StampPrivateDevmodeHeader(part.data(), 40);
  const Bytes header = {
      0x28, 0x00, 0x00, 0x00,  // size 40
      0x46, 0x50, 0x56, 0x51,  // "FPVQ": the DWORD 0x51565046
      0x00, 0x00, 0x05, 0x67,  // 0x67050000
      0x28, 0x00, 0x00, 0x00,  // the same three again
      0x46, 0x50, 0x56, 0x51,  //
      0x00, 0x00, 0x05, 0x67,  //
  };
  EXPECT_EQ(Bytes(part.begin(), part.begin() + 24), header);
  EXPECT_EQ(part[24], 0xAA) << "the model id is not stamped";
  EXPECT_EQ(GetPrivateDevmodeVersion(part.data(), part.size()), kQvpfVersion);
  // Both version fields still hold 0x67050000, so it is the signature at 16 that decides whether
  // they are believed.
  PutDword(part, 16, 0);  // no repeated signature: a 5.0 part
  EXPECT_EQ(GetPrivateDevmodeVersion(part.data(), part.size()), kQvpfVersion50);
  // A length of 20 ends before the second version field, which starts at offset 20.
  EXPECT_EQ(GetPrivateDevmodeVersion(part.data(), 20), kQvpfVersion50);
}

// A whole DEVMODE: the public part, then the driver-extra area (core part, our part).
struct Devmode {
  // The driver-extra area starts dmSize bytes into the structure and is dmDriverExtra bytes long,
  // so both fields must match the buffer. The zero fill makes a core size that was not written
  // read as 0.
  Devmode(WORD extra) : bytes(sizeof(DEVMODEW) + extra, 0) {
    dm()->dmSize = sizeof(DEVMODEW);
    dm()->dmDriverExtra = extra;
  }
  DEVMODEW* dm() { return reinterpret_cast<DEVMODEW*>(bytes.data()); }
  BYTE* extra() { return bytes.data() + sizeof(DEVMODEW); }
  void CoreSize(size_t at, WORD size) { std::memcpy(extra() + at, &size, 2); }
  void Part(size_t at) { StampPrivateDevmodeHeader(extra() + at, 32); }
  Bytes bytes;
};

struct FindCase {
  const char* name;
  int32_t coreKind;
  WORD extra;
  size_t sizeField;  // where the core size is written
  WORD coreSize;
  size_t partAt;  // where a part is stamped (SIZE_MAX: none)
  uint32_t dataSize;
  ptrdiff_t found;  // offset in the driver-extra area, -1 none
};
// The part needs 32 bytes plus its data after the core part. With 52 extra bytes and a core size
// of 16, 36 remain: 4 bytes of data fit exactly and 8 do not. A core size of 40 leaves only 12.
// Kind 0 has its size field at 8, kind 1 at 114; an area of 100 bytes cannot hold the latter, so
// the search starts at 0.
const FindCase kFinds[] = {
    {"UnidrvAfterCorePart", 0, 16 + 36, 8, 16, 16, 4, 16},
    {"PScriptAfterCorePart", 1, 120 + 32, 114, 120, 120, 0, 120},
    {"CoreKindNotYetKnown", 2, 16 + 36, 8, 16, 16, 0, -1},
    {"NoSignature", 0, 16 + 36, 8, 16, SIZE_MAX, 0, -1},
    {"DataDoesNotFit", 0, 16 + 36, 8, 16, 16, 8, -1},
    {"CoreSizeBeyondArea", 0, 16 + 36, 8, 40, 16, 0, -1},
    {"UnidrvShortAreaTooSmallForThePart", 0, 10, 8, 0, SIZE_MAX, 0, -1},
    {"PScriptShortAreaStartsAtZero", 1, 100, 114, 0, 0, 0, 0},
};

class FindPrivateDevmodeTest : public ::testing::TestWithParam<FindCase> {};

TEST_P(FindPrivateDevmodeTest, FindsThePartBehindTheCorePart) {
  const FindCase& c = GetParam();
  Devmode d(c.extra);
  // The size field is skipped when it would lie outside the area, as with 114 + 2 against 100
  // bytes; writing it would run past the buffer.
  if (c.sizeField + 2 <= c.extra) d.CoreSize(c.sizeField, c.coreSize);
  if (c.partAt != SIZE_MAX) d.Part(c.partAt);
  BYTE* found = FindPrivateDevmode(d.dm(), c.coreKind, c.dataSize);
  if (c.found < 0)
    EXPECT_EQ(found, nullptr);
  else
    EXPECT_EQ(found, d.extra() + c.found);
}

// The case names become part of the test names, so they must be unique and contain only letters
// and digits.
INSTANTIATE_TEST_SUITE_P(Cases, FindPrivateDevmodeTest, ::testing::ValuesIn(kFinds),
                         [](const auto& i) { return std::string(i.param.name); });

// An input part of the given version and model id: size copy at 12, flags and data from 24.
Bytes OlderPart(DWORD version, DWORD model, DWORD sizeCopy, size_t real, bool repeated = true) {
  // The buffer has the real length, while sizeCopy is only what the header claims. Keeping them
  // apart lets a test claim more or less than is there.
  Bytes part(real, 0);
  PutDword(part, 0, sizeCopy);
  PutDword(part, 4, kQvpfSignature);
  PutDword(part, 8, version);
  PutDword(part, 12, sizeCopy);
  if (repeated) PutDword(part, 16, kQvpfSignature);
  PutDword(part, 20, version);
  // Each byte holds its own offset, so a copied byte shows where it came from.
  for (size_t i = 24; i < real; ++i) part[i] = static_cast<BYTE>(i);  // 24, 25, ...
  // Parts before 6.5 have no model id, so their bytes 24 to 27 keep the pattern as ordinary
  // content.
  if (version >= kQvpfVersion65) PutDword(part, 24, model);
  return part;
}

// The 0xDD fill marks bytes that a conversion did not touch.
Bytes CurrentDefault(DWORD size, DWORD model) {
  Bytes part(size, 0xDD);
  StampPrivateDevmodeHeader(part.data(), size);
  PutDword(part, 24, model);
  return part;
}

TEST(ConvertOlderVersionTest, VersionFiveCopiesNothing) {
  const Bytes in = OlderPart(0x67050000, 0x7140, 40, 40, false);
  Bytes out = CurrentDefault(48, 0x7140);
  const Bytes before = out;
  EXPECT_EQ(ConvertOlderVersion(in.data(), in.size(), out.data(), out.size()), 0);
  EXPECT_EQ(out, before);
}

// The older part has its flags at 24, where the current layout keeps the model id. Input bytes 24
// to 39 therefore land at 28 to 43, and byte 44 is the first to keep its default.
TEST(ConvertOlderVersionTest, SixFourPartLandsFourBytesFurther) {
  const Bytes in = OlderPart(0x64000000, 0, 40, 40);
  Bytes out = CurrentDefault(48, 0x7140);
  ConvertOlderVersion(in.data(), in.size(), out.data(), out.size());
  EXPECT_EQ(GetDword(out, 24), 0x7140u) << "model id kept";
  for (size_t i = 0; i < 16; ++i)
    EXPECT_EQ(out[28 + i], 24 + i) << "flags at 28 and 29, data at 32";
  EXPECT_EQ(out[44], 0xDD);
}

// From 6.5 on the model id is already at 24, so nothing shifts: bytes 24 to 39 are copied to the
// same offsets, and the defaults remain from 40 on.
TEST(ConvertOlderVersionTest, SixFivePartOfTheSameModelInPlace) {
  const Bytes in = OlderPart(0x65000000, 0x7140, 40, 40);
  Bytes out = CurrentDefault(48, 0x7140);
  ConvertOlderVersion(in.data(), in.size(), out.data(), out.size());
  EXPECT_EQ(Bytes(out.begin() + 24, out.begin() + 40), Bytes(in.begin() + 24, in.end()));
  EXPECT_EQ(out[40], 0xDD);
}

TEST(ConvertOlderVersionTest, RefusedInputsLeaveTheDefault) {
  struct Case {
    const char* name;
    Bytes in;
    DWORD outSize;
  };
  // Each input breaks one condition: model 0x7150 against 0x7140, a version below 6.0, a size copy
  // of 20 that is less than the 24-byte header, and 60 bytes for an output of 48.
  const Case cases[] = {
      {"OtherModel", OlderPart(0x67050000, 0x7150, 40, 40), 48},
      {"OlderThanSix", OlderPart(0x5F000000, 0, 40, 40), 48},
      {"SizeCopyBelow24", OlderPart(0x64000000, 0, 20, 40), 48},
      {"TooLargeForOutput", OlderPart(0x65000000, 0x7140, 60, 60), 48},
  };
  for (const Case& c : cases) {
    Bytes out = CurrentDefault(c.outSize, 0x7140);
    const Bytes before = out;
    ConvertOlderVersion(c.in.data(), c.in.size(), out.data(), out.size());
    EXPECT_EQ(out, before) << c.name;
  }
}

TEST(ConvertOlderVersionTest, SizeCopyBeyondTheRealInputIsNotReadPastIt) {
  // The part claims 64 bytes but only 40 arrived: 16 bytes are copied, the rest zeroed.
  const Bytes in = OlderPart(0x65000000, 0x7140, 64, 40);
  // The output is larger than the claimed 64 bytes, so the part is not refused for its size. Bytes
  // 24 to 39 come from the input, 40 to 63 are claimed but absent and become zero, and from 64 on
  // the default stays.
  Bytes out = CurrentDefault(72, 0x7140);
  ConvertOlderVersion(in.data(), in.size(), out.data(), out.size());
  EXPECT_EQ(Bytes(out.begin() + 24, out.begin() + 40), Bytes(in.begin() + 24, in.end()));
  EXPECT_EQ(Bytes(out.begin() + 40, out.begin() + 64), Bytes(24, 0));
  EXPECT_EQ(out[64], 0xDD);
}

}  // namespace privatedevmode_test
