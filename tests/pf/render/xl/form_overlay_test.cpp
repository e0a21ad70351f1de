// tests/pf/render/xl/form_overlay_test.cpp - form comments, the overlay streams and their run

#include "qvrender/form_overlay.h"

#include "form_test_base.h"
#include "pclxl_decoder.h"

#include "qvrender/xl_emit.h"

#include <cstring>
#include <random>
#include <string>

namespace form_overlay_test {

using Bytes = std::vector<uint8_t>;

const char kHeader[] = ") HP-PCL XL;2;1;QVXPL2-0.0.0,WINNT-6.2,XPL2DRV-6.7.5.1\n";

void Put(Bytes& b, std::initializer_list<uint8_t> bytes) { b.insert(b.end(), bytes); }
void PutText(Bytes& b, const std::string& s) { b.insert(b.end(), s.begin(), s.end()); }
void PutFloat(Bytes& b, float f) {
  uint8_t v[4];
  std::memcpy(v, &f, 4);
  b.insert(b.end(), v, v + 4);
}
// A comment with a ubyte count.
void PutComment(Bytes& b, const std::string& text) {
  Put(b, {0xC8, 0xC0, uint8_t(text.size())});
  PutText(b, text);
  Put(b, {0xF8, 0x81, 0x47});
}

struct FormValues {
  int16_t originX, originY;
  float scaleX, scaleY;
  int16_t angle;  // the one after the page scale
};

/// A form as a registration job at 600 dpi writes it, with \p pad NewPath operators in
/// front of the page matrix (to move it across the reader's buffers).
Bytes Form(const FormValues& v, size_t pad = 0) {
  Bytes b;
  PutText(b, kHeader);
  PutComment(b, "FormResoX=600");
  PutComment(b, "FormResoY=600");
  PutComment(b, "ColorMode=1");
  std::string longer = "FormResoX=300";  // 33 bytes: copied, not read
  longer.resize(33, '.');
  PutComment(b, longer);
  b.insert(b.end(), pad, 0x85);
  // PageOrigin sint16_xy, SetPageOrigin.
  Put(b, {0xD3, uint8_t(v.originX), uint8_t(v.originX >> 8), uint8_t(v.originY),
          uint8_t(v.originY >> 8), 0xF8, 0x2A, 0x75});
  // PageScale real32_xy, SetPageScale.
  Put(b, {0xD5});
  PutFloat(b, v.scaleX);
  PutFloat(b, v.scaleY);
  Put(b, {0xF8, 0x2B, 0x77});
  // PageAngle sint16 right after the scale, SetPageRotation.
  Put(b, {0xC3, uint8_t(v.angle), uint8_t(v.angle >> 8), 0xF8, 0x29, 0x76});
  // Rectangle sint16_box (100, 100, 300, 200).
  Put(b, {0xE3, 0x64, 0x00, 0x64, 0x00, 0x2C, 0x01, 0xC8, 0x00, 0xF8, 0x42, 0xA0});
  // PageAngle 90 after another attribute: never turned.
  Put(b, {0xC3, 0x5A, 0x00, 0xF8, 0x29, 0x76});
  // PassThrough with three bytes of data.
  Put(b, {0xBF, 0xFA, 0x03, 0x00, 0x00, 0x00, 'a', 'b', 'c'});
  // LineDashStyle uint16_array (10, 20), SetLineDash.
  Put(b, {0xC9, 0xC0, 0x02, 0x0A, 0x00, 0x14, 0x00, 0xF8, 0x4A, 0x70});
  // PageOrigin as uint16_xy: another type, copied as it stands.
  Put(b, {0xD1, 0x0A, 0x00, 0x0A, 0x00, 0xF8, 0x2A, 0x75});
  Put(b, {0x60});  // PopGS
  return b;
}

const FormValues kStored = {100, 50, 1.5f, 0.5f, 90};
// At 1200 dpi: origin and scale doubled.
const FormValues kMacro1200 = {200, 100, 3.0f, 1.0f, 90};
// Turned on A4 at 1200 dpi (9921 x 14031 pixels): origins from the far edges, the angle
// after the scale + 180.
const FormValues kTurned1200 = {9921 - 200, 14031 - 100, 3.0f, 1.0f, 270};

class FormOverlayTest : public formtest::FormFileTest {
 protected:
  void SetUp() override {
    FormFileTest::SetUp();
    m_pdev.jobSettings.resetGraphicsPerPage = 1;  // items 339 and 340
    m_pdev.layout.xResolution = m_pdev.layout.yResolution = 1200;
    m_pdev.layout.physical.width = 2100;
    m_pdev.layout.physical.length = 2970;
    Mgr().texts[1829] = u"C:\\Forms";
    Mgr().texts[340] = u"Letterhead";
  }
  static void PutForm(const Bytes& bytes) {
    pftest::writeHostFile(u"C:\\Forms\\Letterhead.frm", bytes);
  }
  int Define(BOOL now = TRUE) { return FormDefineOverlay(&m_pdev, now, &m_size, &m_colour); }

  DWORD m_size = 0xDEAD;
  int m_defined = 0;
  DWORD m_colour = 0xDEAD;
};

// The stream definition: name, BeginStream, length, ReadStream and its data length.
Bytes StreamHead(const char* name, uint32_t n) {
  Bytes b = {0xC8, 0xC1, 0x05, 0x00};
  PutText(b, name);
  Put(b, {0xF8, 0x8B, 0x5B, 0xC2, uint8_t(n), uint8_t(n >> 8), uint8_t(n >> 16), uint8_t(n >> 24),
          0xF8, 0x8C, 0x5C});
  if (n < 256)
    Put(b, {0xFB, uint8_t(n)});  // the data length in one byte
  else
    Put(b, {0xFA, uint8_t(n), uint8_t(n >> 8), uint8_t(n >> 16), uint8_t(n >> 24)});
  return b;
}

TEST_F(FormOverlayTest, DefinesBothStreamsAdaptedToTheJob) {
  const Bytes form = Form(kStored);
  PutForm(form);
  ASSERT_EQ(Define(), 0);
  EXPECT_EQ(m_size, form.size());
  EXPECT_EQ(m_colour, 1u);
  const uint32_t n = static_cast<uint32_t>(form.size());
  Bytes expected = StreamHead("MACRO", n);
  const Bytes macro = Form(kMacro1200);
  expected.insert(expected.end(), macro.begin(), macro.end());
  expected.push_back(0x5D);  // EndStream
  const Bytes rotbk = StreamHead("ROTBK", n);
  expected.insert(expected.end(), rotbk.begin(), rotbk.end());
  const Bytes turned = Form(kTurned1200);
  expected.insert(expected.end(), turned.begin(), turned.end());
  expected.push_back(0x5D);
  const Bytes out = Output();
  EXPECT_EQ(out, expected);

  // Read back: two streams of the file's length, each a stream of its own.
  const pclxl::Result r = pclxl::decodeOperators(out);
  ASSERT_TRUE(r.ok) << r.error << " at " << r.errorOffset;
  ASSERT_EQ(r.stream.elements.size(), 6u);
  for (size_t i : {1u, 4u}) {
    const pclxl::Element& read = r.stream.elements[i];
    EXPECT_EQ(read.op, 0x5C);
    EXPECT_EQ(read.data.size(), form.size());
    const pclxl::Result inner = pclxl::decodeJob(read.data);
    ASSERT_TRUE(inner.ok) << inner.error << " at " << inner.errorOffset;
    const pclxl::Attribute* origin = inner.stream.elements[4].find(0x2A);
    ASSERT_NE(origin, nullptr);
    EXPECT_EQ(origin->value.numbers[0], i == 1 ? 200 : 9721);
  }
}

TEST_F(FormOverlayTest, ReportsWithoutDefiningUnlessAskedTo) {
  PutForm(Form(kStored));
  ASSERT_EQ(Define(FALSE), 0);
  EXPECT_EQ(m_size, Form(kStored).size());
  EXPECT_TRUE(Output().empty());
}

TEST_F(FormOverlayTest, NothingWithoutTheOverlaySetting) {
  PutForm(Form(kStored));
  m_pdev.jobSettings.resetGraphicsPerPage = 0;
  ASSERT_EQ(Define(), 0);
  EXPECT_EQ(m_size, 0u);
  EXPECT_TRUE(Output().empty());
}

TEST_F(FormOverlayTest, MissingFormPrintsWithoutIt) {
  ASSERT_EQ(Define(), 0);
  EXPECT_EQ(m_size, 0u);
  EXPECT_EQ(m_colour, 0u);
  EXPECT_TRUE(Output().empty());
}

TEST_F(FormOverlayTest, PathThatCannotBeBuiltFails) {
  Mgr().texts[1829] = u"C:\\" + std::u16string(125, u'F');  // 128 characters
  EXPECT_EQ(Define(), -1);
  Mgr().texts[1829] = u"C:\\Forms";
  Mgr().texts[340] = u"..\\Letterhead";
  EXPECT_EQ(Define(), -1);
  EXPECT_EQ(m_size, 0u);
}

TEST_F(FormOverlayTest, FormsOnEveryBufferBoundaryCopyFaithfully) {
  // The page matrix lands on and around the 4096-byte load boundary: values, their
  // attribute ids and the peek behind them cross it.
  const size_t before = Form(kStored).size() - 72;  // bytes from the PageOrigin on
  ASSERT_EQ(Form(kStored)[before - 1], 0x47);
  for (size_t at = 4080; at <= 4100; ++at) {
    const size_t pad = at - before;
    const Bytes form = Form(kStored, pad);
    PutForm(form);
    m_job.close(m_printer);
    m_job.open(m_printer, &m_pdev);
    m_stream = m_job.stream;
    ASSERT_EQ(Define(), 0) << at;
    ASSERT_EQ(m_size, form.size()) << at;
    const Bytes out = Output();
    const Bytes macro = Form(kMacro1200, pad);
    const size_t head = StreamHead("MACRO", uint32_t(form.size())).size();
    ASSERT_GE(out.size(), head + macro.size()) << at;
    EXPECT_TRUE(std::equal(macro.begin(), macro.end(), out.begin() + std::ptrdiff_t(head))) << at;
  }
}

struct BadForm {
  const char* name;
  Bytes bytes;  // after the header line
};

const BadForm kBadForms[] = {
    {"InvalidByte", {0x00}},
    {"AttributeWithoutValue", {0xF8, 0x2A, 0x75}},
    {"ValueWithoutAttribute", {0xC0, 0x01, 0x43}},
    {"ValueWithTwoByteAttributeTag", {0xC0, 0x01, 0xF9, 0x2A, 0x00, 0x75}},
    {"ArrayCountReal", {0xC8, 0xC5, 0x00, 0x00, 0x80, 0x3F, 0x41, 0xF8, 0x81, 0x47}},
    {"ArrayCountSigned", {0xC8, 0xC3, 0x01, 0x00, 0x41, 0xF8, 0x81, 0x47}},
    {"ArrayCutShort", {0xC8, 0xC0, 0x05, 'a', 'b'}},
    {"ScalarCutShort", {0xC2, 0x01, 0x02}},
    {"DataLengthCutShort", {0xBF, 0xFA, 0x03, 0x00}},
    {"DataCutShort", {0xBF, 0xFA, 0x10, 0x00, 0x00, 0x00, 'a', 'b', 'c'}},
    {"AttributeIdCutShort", {0xC0, 0x01, 0xF8}},
    {"HeaderLineWithoutEnd", {')', ' ', 'H', 'P'}},
};

class BadFormTest : public FormOverlayTest, public ::testing::WithParamInterface<BadForm> {};

TEST_P(BadFormTest, IsRefusedWhole) {
  Bytes form = Form(kStored);
  form.insert(form.end(), GetParam().bytes.begin(), GetParam().bytes.end());
  PutForm(form);
  ASSERT_EQ(Define(), 0);
  EXPECT_EQ(m_size, 0u);
  EXPECT_TRUE(Output().empty());
}

INSTANTIATE_TEST_SUITE_P(Tokens, BadFormTest, ::testing::ValuesIn(kBadForms),
                         [](const auto& i) { return std::string(i.param.name); });

TEST_F(FormOverlayTest, WriteFailureReachesTheCaller) {
  Bytes form = Form(kStored);
  // 5000 bytes of data: more than the output buffer, so the copy reaches the sink.
  Put(form, {0xBF, 0xFA, 0x88, 0x13, 0x00, 0x00});
  form.insert(form.end(), 5000, 0x55);
  PutForm(form);
  ASSERT_EQ(OutSetSink(m_stream, Qvpf::kOutSinkFile), 0);  // no file: every write fails
  m_stream->outputFile = INVALID_HANDLE_VALUE;
  EXPECT_EQ(Define(), -1);
  EXPECT_EQ(m_size, form.size());
}

TEST_F(FormOverlayTest, RegistrationCommentsNameResolutionAndColour) {
  m_pdev.layout.xResolution = 600;
  m_pdev.layout.yResolution = 300;
  EXPECT_EQ(FormWriteRegistrationComments(&m_pdev, 0x32), 1);  // colour, 3 colours found
  EXPECT_EQ(FormWriteRegistrationComments(&m_pdev, 1), 1);
  EXPECT_EQ(FormWriteRegistrationComments(&m_pdev, 3), 1);  // fixed colour mode
  Bytes expected;
  for (const char* mode : {"ColorMode=2", "ColorMode=1", "ColorMode=0"}) {
    PutComment(expected, "FormResoX=600");
    PutComment(expected, "FormResoY=300");
    PutComment(expected, mode);
  }
  EXPECT_EQ(Output(), expected);
}

TEST_F(FormOverlayTest, RegisteredFormPlaysBackAtItsOwnResolution) {
  // A form written by the registration comments and the page writers, read at 600 dpi.
  m_pdev.layout.xResolution = m_pdev.layout.yResolution = 600;
  ASSERT_TRUE(CreateDirectoryW(u"C:\\Forms", nullptr));
  ASSERT_EQ(OutOpenFileSink(m_stream, u"C:\\Forms\\Letterhead.frm"), 0);
  ASSERT_EQ(OutWrite(m_stream, DWORD(std::strlen(kHeader)), kHeader), int(std::strlen(kHeader)));
  FormWriteRegistrationComments(&m_pdev, 2);
  ASSERT_EQ(XlSetPageOrigin(&m_pdev, 300, 400), 0);
  ASSERT_EQ(XlSetPageScale(&m_pdev, 1.0f, 1.0f), 0);
  ASSERT_EQ(XlSetPageRotation(&m_pdev, 90), 0);
  ASSERT_EQ(OutCloseFileSink(m_stream), 0);
  const Bytes form = pftest::readHostFile(u"C:\\Forms\\Letterhead.frm");
  ASSERT_EQ(Define(), 0);
  EXPECT_EQ(m_size, form.size());
  EXPECT_EQ(m_colour, 2u);
  const Bytes out = Output();
  const size_t head = StreamHead("MACRO", uint32_t(form.size())).size();
  ASSERT_GE(out.size(), head + form.size());
  EXPECT_TRUE(std::equal(form.begin(), form.end(), out.begin() + std::ptrdiff_t(head)));
}

// Truncated and mutated forms: refused whole (nothing written) or defined with streams of
// exactly the file's length; never a read past the file (the sanitizer build checks).
TEST_F(FormOverlayTest, TruncatedAndMutatedFormsAreRefusedOrCopiedWhole) {
  const Bytes original = Form(kStored, 4050);  // the page matrix across the first load
  auto feed = [&](const Bytes& form) {
    PutForm(form);
    m_job.close(m_printer);
    m_job.open(m_printer, &m_pdev);
    m_stream = m_job.stream;
    ASSERT_EQ(Define(), 0);
    const Bytes out = Output();
    if (m_size == 0) {
      EXPECT_TRUE(out.empty());
      return;
    }
    ++m_defined;
    ASSERT_EQ(m_size, form.size());
    const size_t head = StreamHead("MACRO", uint32_t(form.size())).size();
    ASSERT_EQ(out.size(), 2 * (head + form.size() + 1));
    EXPECT_EQ(out[head + form.size()], 0x5D);
    EXPECT_EQ(out.back(), 0x5D);
  };
  for (size_t n = 0; n <= original.size(); n += 97)
    feed(Bytes(original.begin(), original.begin() + std::ptrdiff_t(n)));
  feed(original);
  std::mt19937 random(20261216);
  for (int round = 0; round < 60; ++round) {
    Bytes mutated = original;
    for (int k = 0; k < 4; ++k) mutated[random() % mutated.size()] = uint8_t(random());
    feed(mutated);
  }
  EXPECT_GT(m_defined, 0);
}

struct RunCase {
  const char* name;
  LONG manualDuplex;
  WORD side;
  LONG binding;  // page layout duplex value: 0 simplex, 1 short edge, 2 long edge
  WORD tray;
  const char* stream;
};

const RunCase kRuns[] = {
    {"Simplex", 0, 0, 0, 1, "MACRO"},
    {"DuplexBack", 0, 1, 2, 1, "MACRO"},
    {"ManualFront", 1, 0, 2, 1, "MACRO"},
    {"ManualBackLongEdge", 1, 1, 2, 1, "ROTBK"},
    {"ManualBackShortEdge", 1, 1, 1, 1, "MACRO"},
    {"ManualBackShortEdgeTray4", 1, 1, 1, 4, "ROTBK"},
    {"ManualBackLongEdgeTray4", 1, 1, 2, 4, "MACRO"},
};

class RunOverlayTest : public FormOverlayTest, public ::testing::WithParamInterface<RunCase> {};

TEST_P(RunOverlayTest, ExecutesTheStreamOfTheSide) {
  const RunCase& c = GetParam();
  m_pdev.jobSettings.manualDuplex = c.manualDuplex;
  m_pdev.jobState.sideIndex = c.side;
  m_pdev.layout.duplexBinding = c.binding;
  m_pdev.layout.inputTray = c.tray;
  ASSERT_EQ(FormRunOverlay(&m_pdev), 0);
  Bytes expected = {0x61, 0xC8, 0xC1, 0x05, 0x00};  // PushGS, the name
  PutText(expected, c.stream);
  Put(expected, {0xF8, 0x8B, 0x5E, 0x60});  // StreamName, ExecStream, PopGS
  EXPECT_EQ(Output(), expected);
}

INSTANTIATE_TEST_SUITE_P(Sides, RunOverlayTest, ::testing::ValuesIn(kRuns),
                         [](const auto& i) { return std::string(i.param.name); });

TEST_F(FormOverlayTest, RunFailsWithoutOutput) {
  m_stream->sinkMode = Qvpf::kOutSinkNone;
  EXPECT_EQ(FormRunOverlay(&m_pdev), -1);
}

}  // namespace form_overlay_test
