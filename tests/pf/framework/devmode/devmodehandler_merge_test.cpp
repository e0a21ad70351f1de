// tests/pf/framework/devmode/devmodehandler_merge_test.cpp - OEMDM_CONVERT and OEMDM_MERGE
// over OEMDMPARAM records on the sample printer, and the readers of outside parts

#include "qvpf/devmodehandler.h"

#include "devmode/sample_handler.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace devmodehandler_merge_test {

using namespace Qvpf;
using pftest::Bytes;
using pftest::HandlerProbe;
using pftest::WholeDevmode;

constexpr DWORD kPartSize = 636;  // the sample's current part under Unidrv

void PutDword(BYTE* p, DWORD v) { std::memcpy(p, &v, 4); }
DWORD GetDword(const BYTE* p) {
  DWORD v;
  std::memcpy(&v, p, 4);
  return v;
}

/// An output part holding a current default: header stamped, model 0x7140, flags 0 and
/// feature data 0x11.
void FillCurrentDefault(BYTE* part) {
  std::memset(part, 0x11, kPartSize);
  StampPrivateDevmodeHeader(part, kPartSize);
  PutDword(part + 24, 0x7140);
  part[28] = 0;
  part[29] = 0;
}

struct ConvertCase {
  const char* name;
  DWORD signature;      ///< of the input part
  DWORD sizeField;      ///< the input's size (and size copy)
  DWORD version;        ///< the input's version (and copy)
  bool repeatHeader;    ///< the signature repeated at 16
  DWORD modelId;        ///< the input's offset 24
  size_t copiedAt;      ///< where the input's byte 24 lands; 0: no feature data copied
  bool restamped;       ///< output flags reset (first sync 1)
  BYTE flag28, flag29;  ///< the output's flag bytes after the convert
};

const ConvertCase kConvertCases[] = {
    // Same model, 6.5 or later: copied in place from offset 24.
    {"SameModelInPlace", kQvpfSignature, 64, 0x65010000, true, 0x7140, 24, false, 0x22, 0x22},
    // Before 6.5 there was no model id: its flags (0x01, 0x02 at 24) and data sit 4 bytes
    // earlier.
    {"Before65FourBytesOn", kQvpfSignature, 64, 0x64000000, true, 0x0201, 28, false, 0x01, 0x02},
    {"OtherModelNothing", kQvpfSignature, 64, 0x67050000, true, 0x9999, 0, false, 0, 0},
    {"Before60Nothing", kQvpfSignature, 64, 0x5F000000, true, 0x7140, 0, false, 0, 0},
    // Without the repeated header the part counts as 5.0.0.0: nothing copied.
    {"NoRepeatedHeader", kQvpfSignature, 64, 0x67050000, false, 0x7140, 0, false, 0, 0},
    // A version below 0x10000000 copies the two flag bytes only.
    {"OldVersionFlagsOnly", kQvpfSignature, 64, 0x01000000, true, 0x7140, 0, false, 0x22, 0x22},
    // Not a "QVPF" part: re-stamped, default data kept, first sync pending.
    {"OtherSignature", 0x12345678, 64, 0x67050000, true, 0x7140, 0, true, 1, 0},
    // A size the driver-extra area cannot hold counts as no part at all.
    {"SizeBeyondDriverExtra", kQvpfSignature, 4000, 0x67050000, true, 0x7140, 0, true, 1, 0},
    {"SizeBelowHeader", kQvpfSignature, 8, 0x67050000, true, 0x7140, 0, true, 1, 0},
};

class ConvertTest : public pftest::SampleHandlerTest,
                    public ::testing::WithParamInterface<ConvertCase> {};

TEST_P(ConvertTest, BringsTheInputIntoTheDefault) {
  const ConvertCase& c = GetParam();
  WholeDevmode in(m_core, 64), out(m_core, kPartSize);
  std::memset(in.part(), 0x22, 64);
  PutDword(in.part(), c.sizeField);
  PutDword(in.part() + 4, c.signature);
  PutDword(in.part() + 8, c.version);
  PutDword(in.part() + 12, c.sizeField);
  PutDword(in.part() + 16, c.repeatHeader ? c.signature : 0);
  PutDword(in.part() + 20, c.version);
  PutDword(in.part() + 24, c.modelId);
  FillCurrentDefault(out.part());
  HandlerProbe& h = Handler();
  OEMDMPARAM p = Request(&in, &out, kPartSize);
  ASSERT_EQ(h.ConvertDevmode(&p), S_OK);
  const BYTE* o = out.part();
  EXPECT_EQ(o[28], c.flag28);
  EXPECT_EQ(o[29], c.flag29);
  EXPECT_EQ(GetDword(o + 4), kQvpfSignature);
  if (c.copiedAt != 0) {
    // sizeField - 24 bytes from the input's offset 24 land at copiedAt.
    EXPECT_EQ(GetDword(o + c.copiedAt), c.modelId);
    EXPECT_EQ(o[c.copiedAt + 4], 0x22);
    EXPECT_EQ(o[c.copiedAt + 64 - 24 - 1], 0x22);
    EXPECT_EQ(o[c.copiedAt + 64 - 24], 0x11);
  } else {
    EXPECT_EQ(o[40], 0x11);  // the default data stays
  }
  if (c.restamped) {
    EXPECT_EQ(GetDword(o), kPartSize);
    EXPECT_EQ(GetDword(o + 24), 0x7140u);  // no manager: the model id stays as it was
  }
}

INSTANTIATE_TEST_SUITE_P(Parts, ConvertTest, ::testing::ValuesIn(kConvertCases),
                         [](const auto& i) { return std::string(i.param.name); });

TEST_F(ConvertTest, NegativeQualityTakesThePositiveResolution) {
  WholeDevmode in(m_core, kPartSize), out(m_core, kPartSize);
  FillCurrentDefault(in.part());
  FillCurrentDefault(out.part());
  out.dm()->dmPrintQuality = DMRES_HIGH;
  out.dm()->dmYResolution = 1200;
  HandlerProbe& h = Handler();
  OEMDMPARAM p = Request(&in, &out, kPartSize);
  ASSERT_EQ(h.ConvertDevmode(&p), S_OK);
  EXPECT_EQ(out.dm()->dmPrintQuality, 1200);
  out.dm()->dmPrintQuality = DMRES_DRAFT;
  out.dm()->dmYResolution = 0;
  ASSERT_EQ(h.ConvertDevmode(&p), S_OK);
  EXPECT_EQ(out.dm()->dmPrintQuality, DMRES_DRAFT);
  EXPECT_EQ(h.ConvertDevmode(nullptr), E_FAIL);
  OEMDMPARAM tiny = Request(&in, &out, 31);  // not even a header fits
  EXPECT_EQ(h.ConvertDevmode(&tiny), E_FAIL);
}

// --- Merge -------------------------------------------------------------------------------

struct PaperCase {
  const char* name;
  int32_t owner;
  short inPaper;
  DWORD outFields;
  short outPaper, outWidth, outLength, outOrientation;
  // expected
  short paper, width, length, orientation;
  DWORD fields;
};

constexpr DWORD kSizes = DM_PAPERLENGTH | DM_PAPERWIDTH;

const PaperCase kPaperCases[] = {
    // The rendering side turns a landscape user size upright and the page with it.
    {"RenderTurnsLandscapeUserSize", kDevmodeOwnerRender, 0, kSizes, 0, 2970, 2100,
     DMORIENT_PORTRAIT, DMPAPER_USER, 2100, 2970, DMORIENT_LANDSCAPE, kSizes | DM_PAPERSIZE},
    {"RenderTurnsBackToPortrait", kDevmodeOwnerRender, 0, kSizes, 0, 2970, 2100,
     DMORIENT_LANDSCAPE, DMPAPER_USER, 2100, 2970, DMORIENT_PORTRAIT, kSizes | DM_PAPERSIZE},
    {"RenderKeepsUprightUserSize", kDevmodeOwnerRender, 0, kSizes, 0, 2100, 2970,
     DMORIENT_PORTRAIT, DMPAPER_USER, 2100, 2970, DMORIENT_PORTRAIT, kSizes | DM_PAPERSIZE},
    {"UiKeepsLandscapeUserSize", kDevmodeOwnerUi, 0, kSizes, 0, 2970, 2100, DMORIENT_PORTRAIT,
     DMPAPER_USER, 2970, 2100, DMORIENT_PORTRAIT, kSizes | DM_PAPERSIZE},
    // A user size within 10 of the input's form, either way, becomes that form.
    {"MatchesTheFormTurned", kDevmodeOwnerUi, DMPAPER_A4, kSizes, 0, 2965, 2105,
     DMORIENT_PORTRAIT, DMPAPER_A4, 2100, 2970, DMORIENT_PORTRAIT, DM_PAPERSIZE},
    {"MatchesWithinTen", kDevmodeOwnerRender, DMPAPER_A4, kSizes, 0, 2110, 2980,
     DMORIENT_PORTRAIT, DMPAPER_A4, 2100, 2970, DMORIENT_PORTRAIT, DM_PAPERSIZE},
    {"ElevenIsTooFar", kDevmodeOwnerUi, DMPAPER_A4, kSizes, 0, 2111, 2970, DMORIENT_PORTRAIT,
     DMPAPER_USER, 2111, 2970, DMORIENT_PORTRAIT, kSizes | DM_PAPERSIZE},
    // A paper size beyond the forms database is looked up nowhere.
    {"PaperBeyondTheForms", kDevmodeOwnerUi, 30000, kSizes, 0, 2100, 2970, DMORIENT_PORTRAIT,
     DMPAPER_USER, 2100, 2970, DMORIENT_PORTRAIT, kSizes | DM_PAPERSIZE},
    // An output that names its paper is left as it is.
    {"NamedPaperStays", kDevmodeOwnerRender, DMPAPER_LETTER, DM_PAPERSIZE, DMPAPER_A4, 0, 0,
     DMORIENT_PORTRAIT, DMPAPER_A4, 0, 0, DMORIENT_PORTRAIT, DM_PAPERSIZE},
};

class MergePaperTest : public pftest::SampleHandlerTest,
                       public ::testing::WithParamInterface<PaperCase> {};

TEST_P(MergePaperTest, SetsThePaperFields) {
  const PaperCase& c = GetParam();
  WholeDevmode in(m_core, kPartSize), out(m_core, kPartSize);
  FillCurrentDefault(in.part());
  FillCurrentDefault(out.part());
  in.dm()->dmPaperSize = c.inPaper;
  in.dm()->dmFields = DM_PAPERSIZE;
  DEVMODEW* o = out.dm();
  o->dmFields = c.outFields | DM_NUP;
  o->dmPaperSize = c.outPaper;
  o->dmPaperWidth = c.outWidth;
  o->dmPaperLength = c.outLength;
  o->dmOrientation = c.outOrientation;
  HandlerProbe& h = Handler(c.owner);
  OEMDMPARAM p = Request(&in, &out, kPartSize);
  ASSERT_EQ(h.MergeDevmode(&p), S_OK);
  EXPECT_EQ(o->dmPaperSize, c.paper);
  EXPECT_EQ(o->dmPaperWidth, c.width);
  EXPECT_EQ(o->dmPaperLength, c.length);
  EXPECT_EQ(o->dmOrientation, c.orientation);
  EXPECT_EQ(o->dmFields, c.fields);  // DM_NUP cleared under Unidrv
  EXPECT_EQ(GetDword(out.part()), kPartSize);
}

INSTANTIATE_TEST_SUITE_P(Unidrv, MergePaperTest, ::testing::ValuesIn(kPaperCases),
                         [](const auto& i) { return std::string(i.param.name); });

class PostScriptMergeTest : public pftest::SampleHandlerTest {
 protected:
  PostScriptMergeTest() : SampleHandlerTest(host::CoreDriver::PScript5) {}
};

TEST_F(PostScriptMergeTest, LeavesThePublicFieldsAlone) {
  WholeDevmode in(m_core, kPartSize), out(m_core, kPartSize);
  FillCurrentDefault(in.part());
  FillCurrentDefault(out.part());
  out.dm()->dmFields = kSizes | DM_NUP;
  out.dm()->dmPaperWidth = 2970;
  out.dm()->dmPaperLength = 2100;
  const Bytes before(out.bytes.begin(), out.bytes.begin() + sizeof(DEVMODEW));
  OEMDMPARAM p = Request(&in, &out, kPartSize);
  ASSERT_EQ(Handler(kDevmodeOwnerRender).MergeDevmode(&p), S_OK);
  EXPECT_EQ(Bytes(out.bytes.begin(), out.bytes.begin() + sizeof(DEVMODEW)), before);
  // The part is stamped with this core's size rule (632 bytes under PScript5).
  EXPECT_EQ(GetDword(out.part()), 632u);
}

TEST_F(ConvertTest, MergeFailsWithoutARequest) {
  EXPECT_EQ(Handler().MergeDevmode(nullptr), E_FAIL);
}

// --- Outside parts under truncation and noise ---------------------------------------------

class OutsidePartTest : public pftest::SampleHandlerTest {};

TEST_F(OutsidePartTest, StoredDefaultReaderStaysInsideWhatWasRead) {
  // Every truncation of a valid default: exact-size buffers, so the sanitizers see any
  // read beyond them.
  const Bytes full = pftest::StoredPart(48, 48);
  for (size_t n = 0; n <= full.size(); ++n) {
    std::vector<BYTE> cut(full.begin(), full.begin() + n);
    EXPECT_EQ(CDevmodeHandler::IsUsableDefault(n == 0 ? nullptr : cut.data(), n), n == 48) << n;
  }
  std::mt19937 rng(7140);
  for (int i = 0; i < 2000; ++i) {
    std::vector<BYTE> noise(rng() % 96);
    for (BYTE& b : noise) b = static_cast<BYTE>(rng());
    if (noise.size() >= 12 && (i & 1) != 0) PutDword(noise.data() + 8, kQvpfVersion);
    if (noise.size() >= 4 && (i & 2) != 0) PutDword(noise.data(), rng() % 128);
    const bool usable = CDevmodeHandler::IsUsableDefault(noise.data(), noise.size());
    if (usable) {
      EXPECT_LE(GetDword(noise.data()), noise.size());
    }
  }
}

TEST_F(OutsidePartTest, PrinterDataTruncationsAreNeverUsed) {
  const Bytes full = pftest::StoredPart(64, 64);
  for (size_t n : {1u, 12u, 31u, 32u, 33u, 63u}) {
    StoreDefault(Bytes(full.begin(), full.begin() + n));
    EXPECT_EQ(Handler().GetPrivateDevmodeSize(), kPartSize) << n;
  }
}

TEST_F(OutsidePartTest, ConvertReadsOnlyTheInputPart) {
  std::mt19937 rng(2100);
  HandlerProbe& h = Handler();
  for (int i = 0; i < 1500; ++i) {
    // An input DEVMODE whose driver-extra area ends exactly at the end of its buffer.
    const DWORD carried = rng() % 80;
    WholeDevmode in(m_core, carried);
    for (size_t k = 0; k < carried; ++k) in.part()[k] = static_cast<BYTE>(rng());
    if (carried >= 24 && (i & 1) != 0) {
      PutDword(in.part() + 4, kQvpfSignature);
      PutDword(in.part() + 16, kQvpfSignature);
      PutDword(in.part() + 20, (i & 2) != 0 ? 0x64000000 : 0x67050000);
      PutDword(in.part() + 24, 0x7140);
    }
    if (carried >= 16 && (i & 4) != 0) {
      PutDword(in.part(), rng() % 128);
      PutDword(in.part() + 12, rng() % 700);
    }
    std::vector<BYTE> exact(in.bytes);  // no slack behind the driver-extra area
    auto* dm = reinterpret_cast<DEVMODEW*>(exact.data());
    WholeDevmode out(m_core, kPartSize);
    FillCurrentDefault(out.part());
    OEMDMPARAM p = Request(nullptr, &out, kPartSize);
    p.pPublicDMIn = dm;
    p.pOEMDMIn = exact.data() + in.partAt;
    ASSERT_EQ(h.ConvertDevmode(&p), S_OK);
    const size_t size = CDevmodeHandler::InputPartSize(dm, exact.data() + in.partAt);
    EXPECT_LE(size, carried);
  }
}

}  // namespace devmodehandler_merge_test
