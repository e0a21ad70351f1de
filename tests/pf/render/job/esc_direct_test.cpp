// tests/pf/render/job/esc_direct_test.cpp - direct JPEG images sent through PESC_DIRECT_BLT
// on a page of a job of the sample printer, read back through the test decoder

#include "qvrender/esc_private.h"

#include "direct_blt_input.h"
#include "job_test_base.h"
#include "jpeg_maker.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using Buf = std::vector<uint8_t>;
using pftest::DirectBltChunk;

// Sends JPEG images in chunks through EscDirectBlt on an open page and decodes the printer stream
// to see what was written. Chunks cuts an image into inputs, SendAll sends them and carries the
// transfer id along, and Stream with Names, Find and Number reads the result. MarkNow has to come
// before sending, so that only the output of the step under test is decoded. The state of a
// transfer lives in the context's esc member, where imageOpen and bltTransferId show whether an
// image is still unfinished.
class EscDirectTest : public jobtest::JobTest {
 protected:
  void SetUp() override {
    JobTest::SetUp();
    Qvpf::PgInstallEscapeServices();
    m_ctx = Open({}, {}, {{"pfsst_FeatureSet", "QV"}});
    ASSERT_NE(m_ctx, nullptr);
    ASSERT_TRUE(StartDoc());
    ASSERT_TRUE(Qvpf::PgDrvStartPage(m_ctx));
    // The page is open, with its page matrix written, before any image is sent.
    ASSERT_EQ(Qvpf::PgPrepareForDrawing(m_ctx), 0);
    m_ctx->esc.escapeVersion = kEscVersionMax;
    m_ctx->esc.pageColourSwitch = 1;
    // With the gate closed EscDirectBlt answers 0 and sends nothing, as RefusedChunks shows at its
    // end.
    m_ctx->esc.gateOpen = 1;
  }

  /// \p jpeg cut into chunks of \p sizes bytes (the rest in the last), each as an input.
  std::vector<Buf> Chunks(const Buf& jpeg, std::vector<size_t> sizes, DirectBltChunk c) {
    // Each input names the size of the whole image and its own offset, so the receiver can check
    // that the chunks follow one another.
    std::vector<Buf> out;
    c.total = static_cast<uint32_t>(jpeg.size());
    size_t at = 0;
    // The whole size as a last entry stands for the rest, and the minimum in the loop cuts it to
    // what is left. With sizes {300} this gives one chunk of 300 bytes and one with the remainder;
    // with no sizes it gives a single chunk.
    sizes.push_back(jpeg.size());
    for (size_t n : sizes) {
      n = std::min(n, jpeg.size() - at);
      c.chunkOffset = static_cast<uint32_t>(at);
      c.data.assign(jpeg.begin() + static_cast<std::ptrdiff_t>(at),
                    jpeg.begin() + static_cast<std::ptrdiff_t>(at + n));
      out.push_back(pftest::directBltInput(c));
      at += n;
      // Without this stop, sizes that already cover the image would be followed by a chunk without
      // data.
      if (at == jpeg.size()) break;
    }
    return out;
  }
  /// Later streams start here (the buffer flushed first).
  void MarkNow() {
    // Bytes still in the buffer would otherwise reach the output after the mark and be taken for
    // the next step's.
    ASSERT_EQ(OutFlush(m_ctx->output), 0);
    Mark();
  }
  // A positive answer is the transfer id, 0 means that the blit was not taken, and a negative
  // number is a refusal.
  int Send(const Buf& in) {
    return EscDirectBlt(m_ctx, static_cast<DWORD>(in.size()), in.data(), 0, nullptr, 0);
  }
  /// Sends each input, the transfer id of the first going into the others.
  void SendAll(std::vector<Buf>& inputs) {
    int id = 0;
    for (Buf& in : inputs) {
      // The first input goes out without an id, which starts a transfer. The others need the id
      // from the answer, low byte first, at bytes 24 and 25.
      if (id != 0) {
        in[24] = static_cast<uint8_t>(id);
        in[25] = static_cast<uint8_t>(id >> 8);
      }
      const int r = Send(in);
      ASSERT_GT(r, 0);
      id = r;
    }
  }
  /// The page so far, read back.
  pclxl::Stream Stream() {
    EXPECT_EQ(OutFlush(m_ctx->output), 0);
    // The first page output begins with the job header.
    const std::vector<uint8_t> b = Bytes();
    // Output read after a mark starts in the middle of a page and has no header, so it is decoded
    // as bare operators.
    const bool whole = !b.empty() && (b[0] == 0x1B || b[0] == ')');
    const pclxl::Result r = whole ? pclxl::decodeJob(b) : pclxl::decodeOperators(b);
    EXPECT_TRUE(r.ok) << r.error << " at " << r.errorOffset;
    return r.stream;
  }
  // An unknown operator becomes "?" instead of being left out, so an index into the names is also
  // the index into the elements.
  static std::vector<std::string> Names(const pclxl::Stream& s) {
    std::vector<std::string> n;
    for (const auto& e : s.elements)
      n.push_back(pclxl::operatorName(e.op) != nullptr ? pclxl::operatorName(e.op) : "?");
    return n;
  }
  // Returns the first match from the given position, or null. The pointer leads into the stream
  // passed in, so for a temporary stream it may only be compared with null.
  static const pclxl::Element* Find(const pclxl::Stream& s, const char* op, size_t from = 0) {
    for (size_t i = from; i < s.elements.size(); ++i)
      if (pclxl::operatorName(s.elements[i].op) == std::string(op)) return &s.elements[i];
    return nullptr;
  }
  // A missing attribute is reported as a failure and gives -1, so the rest of the test still runs.
  // The index picks one number of a pair or a box, such as 1 for the y of a point.
  static double Number(const pclxl::Element* e, const char* attribute, size_t index = 0) {
    for (const auto& a : e->attributes) {
      const char* name = pclxl::attributeName(a.id);
      if (name != nullptr && name == std::string(attribute)) return a.value.numbers.at(index);
    }
    ADD_FAILURE() << "no " << attribute << " in " << pclxl::listing(*e);
    return -1;
  }

  /// Destination (100, 200), 300 x 400, of a 24 x 16 source.
  static DirectBltChunk Base() {
    // A test with a JPEG of another size has to change the source size too, since a size that
    // contradicts the bitmap header is refused.
    DirectBltChunk c;
    c.x = 100, c.y = 200, c.width = 300, c.height = 400;
    c.sourceWidth = 24, c.sourceHeight = 16;
    return c;
  }
};

TEST_F(EscDirectTest, ThreeChunksMakeOneImage) {
  const Buf jpeg = pftest::makeJpeg(24, 16, 3);
  // The frame header lies in the first chunk (its components are read there).
  const size_t third = jpeg.size() / 3;
  BYTE components = 0;
  // Checks the test's own input: if the frame header lay in a later chunk, the number of
  // components could not be found when the first one arrives.
  ASSERT_EQ(JpegScanComponents(jpeg.data(), &components, static_cast<DWORD>(third)), 0);
  std::vector<Buf> inputs = Chunks(jpeg, {third, third}, Base());
  ASSERT_EQ(inputs.size(), 3u);
  MarkNow();
  SendAll(inputs);
  const pclxl::Stream s = Stream();
  const std::vector<std::string> names = Names(s);
  EXPECT_EQ(std::count(names.begin(), names.end(), "BeginImage"), 1);
  EXPECT_EQ(std::count(names.begin(), names.end(), "ReadImage"), 1);
  EXPECT_EQ(std::count(names.begin(), names.end(), "EndImage"), 1);
  const pclxl::Element* begin = Find(s, "BeginImage");
  ASSERT_NE(begin, nullptr);
  EXPECT_EQ(Number(begin, "ColorMapping"), 0);
  EXPECT_EQ(Number(begin, "ColorDepth"), 2);
  EXPECT_EQ(Number(begin, "SourceWidth"), 24);
  EXPECT_EQ(Number(begin, "SourceHeight"), 16);
  EXPECT_EQ(Number(begin, "DestinationSize", 0), 300);
  EXPECT_EQ(Number(begin, "DestinationSize", 1), 400);
  const pclxl::Element* read = Find(s, "ReadImage");
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(Number(read, "StartLine"), 0);
  EXPECT_EQ(Number(read, "BlockHeight"), 16);
  EXPECT_EQ(Number(read, "CompressMode"), 2);
  EXPECT_EQ(Number(read, "PadBytesMultiple"), 3);
  // The three chunks must join into the data of one ReadImage without a gap or an extra byte.
  EXPECT_EQ(read->data, jpeg);
  EXPECT_EQ(names.back(), "EndImage");
  const pclxl::Element* space = Find(s, "SetColorSpace");
  ASSERT_NE(space, nullptr);
  // A JPEG with three components gives 6 here; the one-component image of the rotation test gives
  // 1.
  EXPECT_EQ(Number(space, "ColorSpace"), 6);
  const pclxl::Element* cursor = Find(s, "SetCursor");
  ASSERT_NE(cursor, nullptr);
  EXPECT_EQ(Number(cursor, "Point", 0), 100);
  EXPECT_EQ(Number(cursor, "Point", 1), 200);
  EXPECT_EQ(Find(s, "SetPageRotation"), nullptr);
  const pclxl::Element* rop = Find(s, "SetROP");
  ASSERT_NE(rop, nullptr);
  // 0xCC is the raster operation byte of SRCCOPY.
  EXPECT_EQ(Number(rop, "ROP3"), 0xCC);
  // The default clip: the logical page.
  EXPECT_NE(Find(s, "SetClipRectangle"), nullptr);
  // The data decodes as the image that was sent.
  const pclxl::ImageResult images = pclxl::decodeImages(s);
  ASSERT_TRUE(images.ok) << images.error;
  ASSERT_EQ(images.images.size(), 1u);
  EXPECT_EQ(images.images[0].width, 24u);
  // The last chunk closes the transfer by itself; no further call is needed.
  EXPECT_EQ(m_ctx->esc.imageOpen, 0u);
  EXPECT_EQ(m_ctx->esc.bltTransferId, 0);
}

TEST_F(EscDirectTest, RotationTurnsThePageAroundTheImage) {
  const Buf jpeg = pftest::makeJpeg(24, 16, 1);
  DirectBltChunk c = Base();
  c.rotation = 90;
  std::vector<Buf> inputs = Chunks(jpeg, {120}, c);
  ASSERT_EQ(inputs.size(), 2u);
  MarkNow();
  SendAll(inputs);
  const pclxl::Stream s = Stream();
  const std::vector<std::string> names = Names(s);
  // Gives the index of the first such operator, or the number of names if there is none.
  const auto at = [&](const char* op) {
    return std::find(names.begin(), names.end(), op) - names.begin();
  };
  const pclxl::Element* first = Find(s, "SetPageRotation");
  ASSERT_NE(first, nullptr);
  // A rotation of 90 is written as 360 - 90 = 270. The turn of 90 after the image brings the sum
  // to 360, so later output finds the page as it was.
  EXPECT_EQ(Number(first, "PageAngle"), 270);
  const pclxl::Element* cursor = Find(s, "SetCursor");
  ASSERT_NE(cursor, nullptr);
  EXPECT_EQ(Number(cursor, "Point", 0), 200);
  EXPECT_EQ(Number(cursor, "Point", 1), -500);
  const size_t end = static_cast<size_t>(at("EndImage"));
  // Fails both when EndImage is missing and when nothing follows it, and so guards the two index
  // reads below.
  ASSERT_LT(end + 1, names.size());
  EXPECT_EQ(names[end + 1], "SetPageRotation");
  EXPECT_EQ(Number(&s.elements[end + 1], "PageAngle"), 90);
  EXPECT_LT(at("SetPageRotation"), at("BeginImage"));
  EXPECT_EQ(Number(Find(s, "SetColorSpace"), "ColorSpace"), 1);
}

TEST_F(EscDirectTest, PositionsByRotation) {
  const Buf jpeg = pftest::makeJpeg(8, 8, 1);
  struct Row {
    uint16_t rotation;
    double x, y;
  };
  // Destination (100, 200), 300 x 400.
  for (const Row& r :
       {Row{0, 100, 200}, Row{90, 200, -500}, Row{180, -400, -600}, Row{270, -500, 100}}) {
    // The cursor is given in the turned coordinates. For 90 it is (y, -(x + height)) = (200, -(100
    // + 400)), for 180 it is (-(x + width), -(y + height)) = (-400, -600), and for 270 it is (-(y
    // + width), x) = (-(200 + 300), 100).
    DirectBltChunk c = Base();
    c.rotation = r.rotation;
    c.sourceWidth = c.sourceHeight = 8;
    std::vector<Buf> inputs = Chunks(jpeg, {}, c);
    // A new mark for each rotation, or Find would return the cursor of the first one again.
    MarkNow();
    SendAll(inputs);
    const pclxl::Stream s = Stream();
    const pclxl::Element* cursor = Find(s, "SetCursor");
    ASSERT_NE(cursor, nullptr) << r.rotation;
    EXPECT_EQ(Number(cursor, "Point", 0), r.x) << r.rotation;
    EXPECT_EQ(Number(cursor, "Point", 1), r.y) << r.rotation;
  }
  DirectBltChunk bad = Base();
  bad.rotation = 45;
  bad.sourceWidth = bad.sourceHeight = 8;
  std::vector<Buf> inputs = Chunks(jpeg, {}, bad);
  MarkNow();
  // Only the four quarter turns are accepted, and a refused rotation must not open an image.
  EXPECT_EQ(Send(inputs[0]), -5);
  EXPECT_EQ(Find(Stream(), "BeginImage"), nullptr);
}

TEST_F(EscDirectTest, GivenClipRectangle) {
  const Buf jpeg = pftest::makeJpeg(8, 8, 1);
  DirectBltChunk c = Base();
  c.sourceWidth = c.sourceHeight = 8;
  c.withClip = true;
  c.clip[0] = 10, c.clip[1] = 20, c.clip[2] = 310, c.clip[3] = 420;
  std::vector<Buf> inputs = Chunks(jpeg, {}, c);
  MarkNow();
  SendAll(inputs);
  const pclxl::Stream s = Stream();
  const pclxl::Element* clip = Find(s, "SetClipRectangle");
  ASSERT_NE(clip, nullptr);
  // A SetClipRectangle is written without a given clip too, so its presence proves nothing and the
  // four numbers are compared.
  EXPECT_EQ(Number(clip, "BoundingBox", 0), 10);
  EXPECT_EQ(Number(clip, "BoundingBox", 1), 20);
  EXPECT_EQ(Number(clip, "BoundingBox", 2), 310);
  EXPECT_EQ(Number(clip, "BoundingBox", 3), 420);
}

TEST_F(EscDirectTest, RefusedChunks) {
  const Buf jpeg = pftest::makeJpeg(8, 8, 1);
  DirectBltChunk c = Base();
  c.sourceWidth = c.sourceHeight = 8;
  // The function changes the chunk before the input is built. What a chunk cannot express is
  // patched into the finished bytes inside the loop, chosen by the row's name.
  struct Row {
    const char* name;
    void (*change)(DirectBltChunk&);
    int answer;
  };
  const Row rows[] = {
      {"NotSrcCopy", [](DirectBltChunk& k) { k.rop = 0xEE0086; }, 0},
      {"Reserved", [](DirectBltChunk&) {}, -5},
      {"BitmapSize", [](DirectBltChunk& k) { k.sourceWidth = 9; }, -5},
      {"NotJpeg", [](DirectBltChunk& k) { k.compression = 0; }, -1},
  };
  for (const Row& r : rows) {
    DirectBltChunk k = c;
    r.change(k);
    std::vector<Buf> inputs = Chunks(jpeg, {}, k);
    if (std::string(r.name) == "Reserved") inputs[0][40 + 12] = 1;
    // The chunk was built with a width of 9, and byte 76 goes back to 8, so the two widths in one
    // input disagree.
    if (std::string(r.name) == "BitmapSize") inputs[0][72 + 4] = 8;  // the header keeps 8
    MarkNow();
    EXPECT_EQ(Send(inputs[0]), r.answer) << r.name;
    EXPECT_EQ(Find(Stream(), "BeginImage"), nullptr) << r.name;
    // Ends whatever a row may have left open, so that one row cannot change the answer of the
    // next.
    EscFinishDirectImage(m_ctx);
  }
  // A chunk larger than the stream takes is refused before anything is written.
  DirectBltChunk big = c;
  // One byte above the limit. The total is set to match, so that the size is the only reason to
  // refuse it.
  big.data.assign(kEscMaxDirectChunk + 1, 0);
  big.total = kEscMaxDirectChunk + 1;
  Buf in = pftest::directBltInput(big);
  MarkNow();
  EXPECT_EQ(Send(in), -4);
  EXPECT_TRUE(Stream().elements.empty());
  EXPECT_EQ(m_ctx->esc.bltTransferId, 0);
  // Offsets beyond the real input; a claimed size cannot widen it.
  std::vector<Buf> inputs = Chunks(jpeg, {}, c);
  // One byte is missing at the end, so the data that the input describes reaches past what was
  // passed.
  Buf cut(inputs[0].begin(), inputs[0].end() - 1);
  EXPECT_EQ(Send(cut), -4);
  Buf tiny(39, 0);
  // The first byte claims 200 bytes while only 39 are passed; the real length has to win.
  tiny[0] = 200;
  EXPECT_EQ(Send(tiny), -4);
  // The gate closed: nothing.
  m_ctx->esc.gateOpen = 0;
  EXPECT_EQ(Send(inputs[0]), 0);
}

TEST_F(EscDirectTest, UnfinishedTransferIsCompletedBeforeOtherOutput) {
  const Buf jpeg = pftest::makeJpeg(24, 16, 3);
  DirectBltChunk c = Base();
  // With a rotation the forced end has to turn the page back as well as close the image.
  c.rotation = 180;
  std::vector<Buf> inputs = Chunks(jpeg, {300}, c);
  MarkNow();
  const int id = Send(inputs[0]);
  ASSERT_GT(id, 0);
  // A wrong offset is refused and the transfer stays.
  Buf wrong = inputs[1];
  wrong[24] = static_cast<uint8_t>(id);
  // The right offset is 300, 0x012C. Setting its low byte to 99, 0x63, makes it 0x0163, which is
  // 355.
  wrong[16] = 99;
  EXPECT_EQ(Send(wrong), -4);
  EXPECT_EQ(m_ctx->esc.bltTransferId, id);
  EXPECT_EQ(m_ctx->esc.imageOpen, 1u);
  // Another id ends it: the rest of the data as zero bytes, EndImage, the turn back.
  Buf other = inputs[1];
  other[24] = static_cast<uint8_t>(id + 1);
  // The answer is the same as for the wrong offset, but here the open transfer is given up.
  EXPECT_EQ(Send(other), -4);
  EXPECT_EQ(m_ctx->esc.bltTransferId, 0);
  EXPECT_EQ(m_ctx->esc.imageOpen, 0u);
  const pclxl::Stream s = Stream();
  const pclxl::Element* read = Find(s, "ReadImage");
  ASSERT_NE(read, nullptr);
  // The length of the data was already announced for the whole image, so it has to be filled up
  // before EndImage or the decoder would take later operators for image data.
  ASSERT_EQ(read->data.size(), jpeg.size());
  EXPECT_TRUE(std::equal(jpeg.begin(), jpeg.begin() + 300, read->data.begin()));
  EXPECT_TRUE(
      std::all_of(read->data.begin() + 300, read->data.end(), [](uint8_t b) { return b == 0; }));
  const std::vector<std::string> names = Names(s);
  ASSERT_GE(names.size(), 2u);
  EXPECT_EQ(names[names.size() - 2], "EndImage");
  EXPECT_EQ(names.back(), "SetPageRotation");

  // Other drawing ends an unfinished image as well.
  MarkNow();
  // This input still carries no id, because only copies of the second were patched, so it starts a
  // new transfer.
  ASSERT_GT(Send(inputs[0]), 0);
  EXPECT_EQ(Qvpf::PgPrepareForDrawing(m_ctx), 0);
  EXPECT_EQ(m_ctx->esc.imageOpen, 0u);
  const pclxl::Stream again = Stream();
  const pclxl::Element* second = Find(again, "ReadImage");
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->data.size(), jpeg.size());
  const std::vector<std::string> after = Names(again);
  ASSERT_GE(after.size(), 2u);
  EXPECT_EQ(after[after.size() - 2], "EndImage");
  EXPECT_EQ(after.back(), "SetPageRotation");
}

TEST_F(EscDirectTest, ColourJpegMakesAnUndecidedPageColour) {
  m_ctx->pageState |= 0x7;
  const Buf colour = pftest::makeJpeg(8, 8, 3);
  const Buf grey = pftest::makeJpeg(8, 8, 1);
  DirectBltChunk c = Base();
  c.sourceWidth = c.sourceHeight = 8;
  // Puts the whole JPEG into one chunk and raises the total by the offset, so the chunk still fits
  // the image it claims to belong to. The braces run the two calls from left to right: the colour
  // test first, then the write.
  const auto draw = [&](const Buf& jpeg, uint32_t offset) {
    DirectBltChunk k = c;
    k.total = static_cast<uint32_t>(jpeg.size() + offset);
    k.chunkOffset = offset;
    k.data = jpeg;
    const Buf in = pftest::directBltInput(k);
    return std::pair{
        JpegIsColour(in.data(), in.data() + 4, static_cast<DWORD>(in.size())),
        ImgWriteDirectImage(m_ctx, in.data(), in.data() + 4, static_cast<DWORD>(in.size()))};
  };
  m_ctx->jobState.pageColorMode = 0;
  EXPECT_EQ(draw(grey, 0), std::pair(false, 0));
  EXPECT_EQ(m_ctx->jobState.pageColorMode, 0);
  // The same colour JPEG is not recognised at offset 40, because only a chunk at offset 0 is
  // looked at, and the page stays undecided.
  EXPECT_EQ(draw(colour, 40).first, false);  // not a first chunk
  EXPECT_EQ(m_ctx->jobState.pageColorMode, 0);
  EXPECT_EQ(draw(colour, 0), std::pair(true, 0));
  EXPECT_EQ(m_ctx->jobState.pageColorMode, 2);
  // A black-and-white page stays.
  m_ctx->jobState.pageColorMode = 1;
  EXPECT_EQ(draw(colour, 0).second, 0);
  // Only an undecided page, mode 0, can become colour; mode 1 has been decided and a colour image
  // does not change it.
  EXPECT_EQ(m_ctx->jobState.pageColorMode, 1);
}

TEST_F(EscDirectTest, DirectBltMakesThePageColourAndStopsTheDetection) {
  ASSERT_EQ(Qvpf::PgPrepareForDrawing(m_ctx), 0);  // the page is out, its colour undecided
  m_ctx->jobState.pageColorMode = 0;
  m_ctx->colorCollector.active = 1;
  // The image is grey on purpose. ImgWriteDirectImage leaves the page undecided for a grey JPEG,
  // while the escape makes it colour whatever the image holds.
  const Buf jpeg = pftest::makeJpeg(8, 8, 1);
  DirectBltChunk c = Base();
  c.sourceWidth = c.sourceHeight = 8;
  std::vector<Buf> inputs = Chunks(jpeg, {}, c);
  ASSERT_GT(Send(inputs[0]), 0);
  EXPECT_EQ(m_ctx->jobState.pageColorMode, 2);
  // Once the page counts as colour there is nothing left to detect, so the collector must be
  // switched off.
  EXPECT_EQ(m_ctx->colorCollector.active, 0);
}

TEST_F(EscDirectTest, PageEndCompletesTheImage) {
  const Buf jpeg = pftest::makeJpeg(24, 16, 3);
  std::vector<Buf> inputs = Chunks(jpeg, {300}, Base());
  // Sends only the first 300 bytes, which leaves the image open when the page ends.
  ASSERT_GT(Send(inputs[0]), 0);
  // Ending the page must finish the image first, so that no transfer id is carried over to the
  // next page.
  ASSERT_TRUE(Qvpf::PgDrvSendPage(m_ctx));
  EXPECT_EQ(m_ctx->esc.imageOpen, 0u);
  EXPECT_EQ(m_ctx->esc.bltTransferId, 0);
}

}  // namespace
