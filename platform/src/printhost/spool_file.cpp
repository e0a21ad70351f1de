// platform/src/printhost/spool_file.cpp - the spool file of the spooled road and the
// print processor that plays it

#include "host/spoolfile.h"

#include "host/system.h"
#include "spooler/spooler_state.h"
#include "win/file.h"
#include "win/handle.h"
#include "win/spooler.h"
#include "win/system.h"

#include "win/winddi.h"

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstring>
#include <iterator>

namespace host {
namespace {

using Op = SpoolRecord::Op;

// readSpoolFile refuses any operation number above this one, so a new operation must be numbered
// below EndDoc or this constant must move with it.
constexpr Op kLastOp = Op::EndDoc;
/// The largest DEVMODE a record may hold: a public part and 64 KB of driver data.
constexpr size_t kSfMaxDevmode = sizeof(DEVMODEW) + 65536;
/// The host's own limits on what a call takes.
constexpr uint32_t kSfMaxText = 1u << 16, kSfMaxPoints = 1u << 20, kSfMaxFigures = 1u << 16;
// At 16 bytes a rectangle this caps a clip list at 1 MB.
constexpr uint32_t kSfMaxRects = 1u << 16;

// g_sfKeep decides whether despoolJob leaves the file behind. g_sfHold is only stored and reported
// here; despoolJob does not look at it.
std::atomic<bool> g_sfKeep{false}, g_sfHold{false};
// The variable exists so that the registration runs during static initialization; the callback
// puts both flags back to false.
const bool kSfResetRegistered = registerReset([] {
  g_sfKeep = false;
  g_sfHold = false;
});

// Appends values to out as their bytes lie in memory, without padding or field tags. SfReader
// copies them back the same way, so each method here needs a counterpart there with the same
// widths and order.
class SfWriter {
 public:
  std::vector<uint8_t> out;
  void u8(uint8_t v) { out.push_back(v); }
  void u16(uint16_t v) { raw(&v, 2); }
  void u32(uint32_t v) { raw(&v, 4); }
  void i32(int32_t v) { raw(&v, 4); }
  void f64(double v) { raw(&v, 8); }
  void raw(const void* p, size_t n) {
    // An empty vector may give a null data pointer, so nothing is done with p when there is
    // nothing to copy.
    if (n == 0) return;
    const auto* b = static_cast<const uint8_t*>(p);
    out.insert(out.end(), b, b + n);
  }
  // The count is in char16_t units, not bytes, and no terminator follows: a two-character text
  // takes 4 + 2 * 2 = 8 bytes.
  void text(const std::u16string& t) {
    u32(static_cast<uint32_t>(t.size()));
    for (char16_t c : t) u16(c);
  }
  void narrow(const std::string& t) {
    u32(static_cast<uint32_t>(t.size()));
    raw(t.data(), t.size());
  }
  void bytes(const std::vector<uint8_t>& b) {
    u32(static_cast<uint32_t>(b.size()));
    raw(b.data(), b.size());
  }
  void point(POINTL p) {
    i32(p.x);
    i32(p.y);
  }
  void rect(const RECTL& r) {
    i32(r.left);
    i32(r.top);
    i32(r.right);
    i32(r.bottom);
  }
  // Each figure starts with two flag bytes and a four-byte point count, the 6 bytes
  // SfReader::figures takes as the least a figure can occupy.
  void figures(const std::vector<FigureSpec>& fs) {
    u32(static_cast<uint32_t>(fs.size()));
    for (const FigureSpec& f : fs) {
      u8(f.beziers ? 1 : 0);
      u8(f.closed ? 1 : 0);
      u32(static_cast<uint32_t>(f.points.size()));
      for (const POINTL& p : f.points) point(p);
    }
  }
  void pixels(const std::vector<ULONG>& v) {
    u32(static_cast<uint32_t>(v.size()));
    for (ULONG p : v) u32(p);
  }
  // Each pixel takes four bytes whatever the depth. A 2 by 2 image of 1 bit with two palette
  // entries takes 12 bytes of header, 4 + 16 of pixels and 4 + 8 of palette, 44 in all.
  void image(const ImageSpec& i) {
    i32(i.width);
    i32(i.height);
    u32(i.bitsPerPixel);
    pixels(i.pixels);
    pixels(i.palette);
  }
};

// Reads fields from bytes it does not own, which must outlive it. The first failure sticks: later
// reads give zeros and consume nothing, so a caller can read a whole record and test ok() once at
// the end.
class SfReader {
 public:
  SfReader(const uint8_t* p, size_t n) : m_p(p), m_left(n) {}
  bool ok() const { return m_ok; }
  bool done() const { return m_left == 0; }
  /// The next \p n bytes as a reader of their own, skipped here; false when fewer are left.
  bool take(size_t n, SfReader& part) {
    // A refusal here changes neither reader and does not mark this one failed, so the caller has
    // to act on the result.
    if (!m_ok || n > m_left) return false;
    part = SfReader(m_p, n);
    m_p += n;
    m_left -= n;
    return true;
  }
  const std::string& why() const { return m_why; }
  bool fail(std::string why) {
    // Only the first reason is kept, since later failures may just follow from it.
    if (m_ok) m_why = std::move(why);
    m_ok = false;
    return false;
  }
  bool raw(void* to, size_t n) {
    if (!m_ok) return false;
    if (n == 0) return true;
    // On failure the target is left untouched, which is why the readers below start their values
    // at zero.
    if (n > m_left) return fail("a record runs past its size");
    std::memcpy(to, m_p, n);
    m_p += n;
    m_left -= n;
    return true;
  }
  uint8_t u8() {
    uint8_t v = 0;
    raw(&v, 1);
    return v;
  }
  uint16_t u16() {
    uint16_t v = 0;
    raw(&v, 2);
    return v;
  }
  uint32_t u32() {
    uint32_t v = 0;
    raw(&v, 4);
    return v;
  }
  int32_t i32() {
    int32_t v = 0;
    raw(&v, 4);
    return v;
  }
  double f64() {
    double v = 0;
    raw(&v, 8);
    return v;
  }
  /// A count of items of \p each bytes that the rest can hold, within \p limit.
  uint32_t count(size_t each, uint32_t limit) {
    const uint32_t n = u32();
    if (!m_ok) return 0;
    // Dividing what is left avoids the overflow a multiplication could have: with 20 bytes left
    // and 8 for each item, 20 / 8 gives 2 and a count of 3 is refused. Callers size their
    // containers from the result, so this must come before the allocation.
    if (n > limit || (each != 0 && n > m_left / each)) {
      fail("a count exceeds the record");
      return 0;
    }
    return n;
  }
  bool flag() {
    const uint8_t v = u8();
    // Any other byte fails the record and reads as false.
    if (v > 1) fail("a flag is neither 0 nor 1");
    return v == 1;
  }
  std::u16string text() {
    const uint32_t n = count(2, kSfMaxText);
    std::u16string t(n, u'\0');
    for (uint32_t i = 0; i < n && m_ok; ++i) t[i] = static_cast<char16_t>(u16());
    return t;
  }
  std::string narrow() {
    const uint32_t n = count(1, kSfMaxText);
    std::string t(n, '\0');
    if (n != 0) raw(t.data(), n);
    return t;
  }
  std::vector<uint8_t> bytes(size_t limit) {
    // The limit is clamped before narrowing, because a plain cast would turn a limit of 2^32 into
    // 0.
    const uint32_t n = count(1, static_cast<uint32_t>(std::min<size_t>(limit, UINT32_MAX)));
    std::vector<uint8_t> b(n);
    if (n != 0) raw(b.data(), n);
    return b;
  }
  // An out-of-range value is still returned; the failed state of the reader is what rejects the
  // record.
  LONG coordinate() {
    const int32_t v = i32();
    if (v > kMaxDeviceCoordinate || v < -kMaxDeviceCoordinate)
      fail("a coordinate lies outside the device's range");
    return v;
  }
  POINTL point() {
    POINTL p{};
    p.x = coordinate();
    p.y = coordinate();
    return p;
  }
  RECTL rect() {
    RECTL r{};
    r.left = coordinate();
    r.top = coordinate();
    r.right = coordinate();
    r.bottom = coordinate();
    return r;
  }
  std::vector<FigureSpec> figures() {
    // A figure without points takes 6 bytes, so the count is held to what the rest of the record
    // could contain.
    std::vector<FigureSpec> fs(count(6, kSfMaxFigures));
    uint32_t points = 0;
    for (FigureSpec& f : fs) {
      f.beziers = flag();
      f.closed = flag();
      // The point limit is shared by all figures of the record: after a figure of 1,000,000 points
      // the next may have at most 48,576. As each count stays within the remainder, the
      // subtraction cannot wrap.
      const uint32_t n = count(8, kSfMaxPoints - points);
      points += n;
      f.points.resize(n);
      for (POINTL& p : f.points) p = point();
      // Without this a failed record would still walk through all its remaining figures.
      if (!m_ok) break;
    }
    return fs;
  }
  // A limit of 0 accepts only an empty list, whose count must still be present.
  std::vector<ULONG> pixels(uint32_t limit) {
    std::vector<ULONG> v(count(4, limit));
    for (ULONG& p : v) p = u32();
    return v;
  }
  ImageSpec image() {
    ImageSpec i;
    i.width = i32();
    i.height = i32();
    i.bitsPerPixel = u32();
    if (!m_ok) return i;
    // The sides are checked before the product, which is taken in 64 bits so that it cannot
    // overflow.
    if (i.width < 1 || i.height < 1 || i.width > kMaxImageSide || i.height > kMaxImageSide ||
        int64_t{i.width} * i.height > kMaxImagePixels) {
      fail("an image's size is out of range");
      return i;
    }
    const ULONG b = i.bitsPerPixel;
    if (b != 1 && b != 4 && b != 8 && b != 24 && b != 32) {
      fail("an image's depth is not 1, 4, 8, 24 or 32 bits");
      return i;
    }
    i.pixels = pixels(static_cast<uint32_t>(i.width * i.height));
    // An image without pixels is let through. For 3 by 2, counts of 0 and 6 pass, 5 fails here,
    // and 7 already fails against the limit given to pixels().
    if (m_ok && !i.pixels.empty() && i.pixels.size() != static_cast<size_t>(i.width) * i.height)
      fail("an image's pixels are not its width by its height");
    // A palette may have up to 2^b entries, 16 for 4 bits; at 24 and 32 bits it must be empty.
    i.palette = pixels(b <= 8 ? 1u << b : 0);
    if (m_ok && b <= 8)
      for (ULONG p : i.pixels)
        if (p >= (1u << b) || (!i.palette.empty() && p >= i.palette.size())) {
          fail("a pixel indexes past the palette");
          break;
        }
    return i;
  }
  std::vector<uint8_t> devmode() {
    std::vector<uint8_t> dm = bytes(kSfMaxDevmode);
    // An empty DEVMODE is valid and stands for none in the record.
    if (!m_ok || dm.empty()) return dm;
    std::string why;
    // dmSize and dmDriverExtra lie before dmFields, so this length guarantees that both are
    // present for the sum below.
    if (dm.size() < offsetof(DEVMODEW, dmFields) + 4 || !devmodeFromBytes(dm, &why)) {
      fail("a DEVMODE is not whole" + (why.empty() ? std::string() : ": " + why));
      return {};
    }
    DEVMODEW pub{};
    // The copy takes the shorter of the two sizes into a zeroed structure, as the bytes may hold
    // less than a full DEVMODEW.
    std::memcpy(&pub, dm.data(), std::min(dm.size(), sizeof pub));
    // The sum must match exactly: a dmSize of 220 with a dmDriverExtra of 100 needs 320 bytes, and
    // 321 are refused.
    if (size_t{pub.dmSize} + pub.dmDriverExtra != dm.size())
      fail("a DEVMODE's sizes do not add up to its bytes");
    return dm;
  }

 private:
  const uint8_t* m_p;
  size_t m_left;
  bool m_ok = true;
  std::string m_why;
};

// Writes the fields of one operation in exactly the order sfRead takes them. Nothing in the
// payload names a field, so a change to a case here needs the same change there, and a new
// kSpoolFileVersion if older files must be told apart.
void sfPayload(SfWriter& w, const SpoolRecord& r) {
  switch (r.op) {
    case Op::StartDoc:
      w.u32(r.code);
      w.text(r.text);
      w.bytes(r.data);
      break;
    case Op::StartPage:
    case Op::EndPage:
    case Op::EndDoc: break;
    case Op::Reset: w.bytes(r.data); break;
    case Op::Escape:
      w.u32(r.code);
      w.bytes(r.data);
      break;
    case Op::Brush: {
      const BrushSpec& b = r.brushSpec;
      w.narrow(r.brush);
      w.u8(static_cast<uint8_t>(b.kind));
      w.u32(b.color);
      w.u32(b.hatch);
      w.i32(b.patternSize.cx);
      w.i32(b.patternSize.cy);
      // The pattern's count is written for each kind of brush, and sfRead expects it even where it
      // has to be 0.
      w.pixels(b.pattern);
      break;
    }
    case Op::Clip:
      w.u32(static_cast<uint32_t>(r.rects.size()));
      for (const RECTL& c : r.rects) w.rect(c);
      break;
    case Op::Fill:
      w.narrow(r.brush);
      w.u32(r.code);
      w.figures(r.figures);
      break;
    case Op::Stroke:
      w.narrow(r.brush);
      w.i32(r.width);
      w.figures(r.figures);
      break;
    case Op::StrokeFill:
      w.narrow(r.brush);
      w.narrow(r.brush2);
      w.i32(r.width);
      w.figures(r.figures);
      break;
    case Op::Line:
      w.narrow(r.brush);
      w.point(r.from);
      w.point(r.to);
      break;
    case Op::DeviceText:
    case Op::TrueTypeText:
      // The two text operations share one layout except for this first field, a number for device
      // text and a family name for TrueType text.
      if (r.op == Op::DeviceText)
        w.u32(r.code);
      else
        w.text(r.family);
      w.f64(r.em);
      w.narrow(r.brush);
      w.point(r.from);
      w.text(r.text);
      w.i32(r.width);
      break;
    case Op::BitBlt:
      w.image(r.image);
      w.rect(r.rect);
      w.u32(r.code);
      w.narrow(r.brush);
      break;
    case Op::CopyBits:
      w.image(r.image);
      w.point(r.from);
      break;
    case Op::Stretch:
      w.image(r.image);
      w.rect(r.rect);
      break;
    case Op::StretchRop:
      w.image(r.image);
      w.rect(r.rect);
      w.narrow(r.brush);
      w.u32(r.code);
      break;
    case Op::PlgBlt:
      w.image(r.image);
      // No count goes with the corners; sfRead fills as many as a new SpoolRecord holds.
      for (const POINTFIX& c : r.corners) {
        w.i32(c.x);
        w.i32(c.y);
      }
      break;
    case Op::Alpha:
      w.image(r.image);
      w.rect(r.rect);
      w.u32(r.code);
      w.u8(r.flag ? 1 : 0);
      break;
    case Op::Transparent:
      w.image(r.image);
      w.rect(r.rect);
      w.u32(r.code);
      break;
    case Op::Gradient:
      w.rect(r.rect);
      w.u32(r.code);
      w.u32(r.code2);
      w.u8(r.flag ? 1 : 0);
      break;
  }
}

// Builds a record from the payload of an operation already known to be in range. It does not stop
// at a failure, so the result means something only if in.ok() holds afterwards; the caller also
// has to check that no bytes are left over.
SpoolRecord sfRead(SfReader& in, Op op) {
  SpoolRecord r;
  r.op = op;
  switch (op) {
    case Op::StartDoc:
      r.code = in.u32();
      r.text = in.text();
      r.data = in.devmode();
      break;
    case Op::StartPage:
    case Op::EndPage:
    case Op::EndDoc: break;
    case Op::Reset: r.data = in.devmode(); break;
    case Op::Escape:
      r.code = in.u32();
      // No limit of its own applies here, as count() already holds the size to the bytes left in
      // the record.
      r.data = in.bytes(SIZE_MAX);
      break;
    case Op::Brush: {
      BrushSpec& b = r.brushSpec;
      r.brush = in.narrow();
      const uint8_t kind = in.u8();
      // A bad kind is still cast and read on, but the reader is marked failed and readSpoolFile
      // drops the record.
      if (kind > static_cast<uint8_t>(BrushSpec::Kind::Pattern)) in.fail("an unknown brush kind");
      b.kind = static_cast<BrushSpec::Kind>(kind);
      b.color = in.u32();
      b.hatch = in.u32();
      b.patternSize.cx = in.i32();
      b.patternSize.cy = in.i32();
      if (b.kind == BrushSpec::Kind::Hatch && b.hatch >= HS_DDI_MAX) in.fail("an unknown hatch");
      if (b.kind == BrushSpec::Kind::Pattern) {
        // Sides of at most 256 give at most 256 * 256 = 65536 pixels, the limit passed to pixels()
        // below.
        if (b.patternSize.cx < 1 || b.patternSize.cy < 1 || b.patternSize.cx > 256 ||
            b.patternSize.cy > 256)
          in.fail("a pattern's size is out of range");
        b.pattern = in.pixels(65536);
        // Unlike an image, a pattern brush may not leave its pixels out, since a valid size is
        // never 0.
        if (in.ok() && b.pattern.size() != static_cast<size_t>(b.patternSize.cx) *
                                               static_cast<size_t>(b.patternSize.cy))
          in.fail("a pattern's pixels are not its width by its height");
      } else {
        // This consumes the four-byte count and insists on 0; skipping it would leave bytes over
        // and get the record refused.
        b.pattern = in.pixels(0);
      }
      break;
    }
    case Op::Clip: {
      r.rects.resize(in.count(16, kSfMaxRects));
      for (RECTL& c : r.rects) c = in.rect();
      break;
    }
    case Op::Fill:
      r.brush = in.narrow();
      r.code = in.u32();
      if (r.code != FP_ALTERNATEMODE && r.code != FP_WINDINGMODE) in.fail("an unknown fill mode");
      r.figures = in.figures();
      break;
    case Op::Stroke:
      r.brush = in.narrow();
      r.width = in.i32();
      r.figures = in.figures();
      break;
    case Op::StrokeFill:
      r.brush = in.narrow();
      r.brush2 = in.narrow();
      r.width = in.i32();
      r.figures = in.figures();
      break;
    case Op::Line:
      r.brush = in.narrow();
      r.from = in.point();
      r.to = in.point();
      break;
    case Op::DeviceText:
    case Op::TrueTypeText:
      if (op == Op::DeviceText)
        r.code = in.u32();
      else
        r.family = in.text();
      r.em = in.f64();
      // Written as a negated range so that a NaN, for which both comparisons are false, is refused
      // as well.
      if (in.ok() && !(r.em > 0 && r.em <= 65536)) in.fail("a text size is out of range");
      r.brush = in.narrow();
      r.from = in.point();
      r.text = in.text();
      r.width = in.i32();
      break;
    case Op::BitBlt:
      r.image = in.image();
      r.rect = in.rect();
      r.code = in.u32();
      r.brush = in.narrow();
      break;
    case Op::CopyBits:
      r.image = in.image();
      r.from = in.point();
      break;
    case Op::Stretch:
      r.image = in.image();
      r.rect = in.rect();
      break;
    case Op::StretchRop:
      r.image = in.image();
      r.rect = in.rect();
      r.brush = in.narrow();
      r.code = in.u32();
      break;
    case Op::PlgBlt:
      r.image = in.image();
      for (POINTFIX& c : r.corners) {
        c.x = in.coordinate();
        c.y = in.coordinate();
      }
      break;
    case Op::Alpha:
      r.image = in.image();
      r.rect = in.rect();
      r.code = in.u32();
      // sfPlay narrows this value to a BYTE, where 256 would turn into 0.
      if (r.code > 255) in.fail("a constant alpha above 255");
      r.flag = in.flag();
      break;
    case Op::Transparent:
      r.image = in.image();
      r.rect = in.rect();
      r.code = in.u32();
      break;
    case Op::Gradient:
      r.rect = in.rect();
      r.code = in.u32();
      r.code2 = in.u32();
      r.flag = in.flag();
      break;
  }
  return r;
}

// One record played into the spooler's PDEV.
bool sfPlay(PrintHost& h, const SpoolRecord& r) {
  // Only the document and page calls pass on the host's answer, so only they can stop the job.
  // StartDoc hands over just the text; its job number and DEVMODE are used by despoolJob before
  // playing starts.
  switch (r.op) {
    case Op::StartDoc: return h.startDoc(r.text);
    case Op::StartPage: return h.startPage();
    case Op::EndPage: return h.sendPage();
    case Op::EndDoc: return h.endDoc();
    case Op::Reset: return h.reset(r.data);
    case Op::Escape: h.escape(r.code, r.data, 0); return true;
    case Op::Brush: h.setBrush(r.brush, r.brushSpec); return true;
    case Op::Clip: h.setClip(r.rects); return true;
    // A drawing call the PDEV answers FALSE fails on the direct road too, where GDI
    // goes on: the page goes on here as well.
    case Op::Fill: h.fillPath(r.figures, r.brush, r.code); return true;
    case Op::Stroke: h.strokePath(r.figures, r.brush, r.width); return true;
    case Op::StrokeFill: h.strokeAndFillPath(r.figures, r.brush, r.brush2, r.width); return true;
    case Op::Line: h.lineTo(r.brush, r.from, r.to); return true;
    case Op::DeviceText: h.deviceText(r.code, r.em, r.brush, r.from, r.text, r.width); return true;
    case Op::TrueTypeText:
      h.trueTypeText(r.family, r.em, r.brush, r.from, r.text, r.width);
      return true;
    case Op::BitBlt: h.bitBlt(r.image, r.rect, static_cast<ROP4>(r.code), r.brush); return true;
    case Op::CopyBits: h.copyBits(r.image, r.from); return true;
    case Op::Stretch: h.stretchBlt(r.image, r.rect); return true;
    case Op::StretchRop:
      h.stretchBltRop(r.image, r.rect, r.brush, static_cast<ROP4>(r.code));
      return true;
    case Op::PlgBlt: h.plgBlt(r.image, r.corners); return true;
    case Op::Alpha: h.alphaBlend(r.image, r.rect, static_cast<BYTE>(r.code), r.flag); return true;
    case Op::Transparent: h.transparentBlt(r.image, r.rect, r.code); return true;
    case Op::Gradient: h.gradientFill(r.rect, r.code, r.code2, r.flag); return true;
  }
  // Reached only by an operation that none of the cases names.
  return false;
}

bool sfFail(std::string* why, std::string text) {
  if (why != nullptr) *why = std::move(text);
  return false;
}

// The process image of the spooler's service while the print processor plays a job.
class SfSpoolerProcess {
 public:
  // Keeps the present command line and puts the spooler's in its place until the destructor
  // restores it. A null line is kept as an empty string.
  SfSpoolerProcess() {
    if (LPCWSTR line = GetCommandLineW()) m_line = line;
    setCommandLine(u"C:\\Windows\\System32\\spoolsv.exe");
  }
  ~SfSpoolerProcess() { setCommandLine(m_line); }
  SfSpoolerProcess(const SfSpoolerProcess&) = delete;
  SfSpoolerProcess& operator=(const SfSpoolerProcess&) = delete;

 private:
  std::u16string m_line;
};

// Reads the whole file in one call. Once the file is open, success and failure both go through
// CloseHandle.
bool sfReadFile(const std::u16string& path, std::vector<uint8_t>& out) {
  HANDLE f = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  if (f == INVALID_HANDLE_VALUE) return false;
  DWORD high = 0;
  const DWORD size = GetFileSize(f, &high);
  // A file of 4 GB or more has a nonzero high part and is refused, because ReadFile's count is a
  // DWORD.
  bool ok = high == 0 && size != INVALID_FILE_SIZE;
  if (ok) {
    out.resize(size);
    DWORD read = 0;
    // An empty file succeeds without a read and is left for readSpoolFile to refuse; a short read
    // counts as failure.
    ok = size == 0 || (ReadFile(f, out.data(), size, &read, nullptr) && read == size);
  }
  CloseHandle(f);
  return ok;
}

}  // namespace

const char* spoolOpName(Op op) {
  // The names stand in the order of the operation numbers, which start at 1: number 1 gives
  // kNames[0] and 22 the last entry. An operation added in the middle needs its name at the same
  // place.
  static const char* const kNames[] = {
      "StartDoc",     "StartPage",   "EndPage",  "Reset",      "Escape",     "Brush",
      "Clip",         "Fill",        "Stroke",   "StrokeFill", "Line",       "DeviceText",
      "TrueTypeText", "BitBlt",      "CopyBits", "Stretch",    "StretchRop", "PlgBlt",
      "Alpha",        "Transparent", "Gradient", "EndDoc"};
  const auto i = static_cast<size_t>(op);
  return i >= 1 && i <= std::size(kNames) ? kNames[i - 1] : "?";
}

// Writes an 8-byte file header, then for each record an 8-byte header and its payload; a StartPage
// is therefore 8 bytes with a size of 0. The order of the records is not checked here, only when
// they are read.
std::vector<uint8_t> writeSpoolFile(const std::vector<SpoolRecord>& records) {
  SfWriter w;
  w.u32(kSpoolFileMagic);
  w.u32(kSpoolFileVersion);
  for (const SpoolRecord& r : records) {
    // The payload gets its own writer because its size has to stand in front of it.
    SfWriter payload;
    sfPayload(payload, r);
    w.u16(static_cast<uint16_t>(r.op));
    // The reader refuses a record in which this field is not 0.
    w.u16(0);
    w.u32(static_cast<uint32_t>(payload.out.size()));
    w.raw(payload.out.data(), payload.out.size());
  }
  return std::move(w.out);
}

// Returns all records or none: the first thing wrong ends the reading with a reason in why, if
// given. Accepted records start with the only StartDoc and end with the only EndDoc.
std::optional<std::vector<SpoolRecord>> readSpoolFile(std::span<const uint8_t> bytes,
                                                      std::string* why) {
  auto refuse = [&](std::string text) -> std::optional<std::vector<SpoolRecord>> {
    if (why != nullptr) *why = std::move(text);
    return std::nullopt;
  };
  SfReader file(bytes.data(), bytes.size());
  // Declarators are evaluated from left to right, so the magic is read before the version.
  const uint32_t magic = file.u32(), version = file.u32();
  if (!file.ok() || magic != kSpoolFileMagic) return refuse("not a spool file");
  if (version != kSpoolFileVersion) return refuse("an unknown spool file version");
  std::vector<SpoolRecord> records;
  while (!file.done()) {
    const uint16_t op = file.u16(), zero = file.u16();
    const uint32_t size = file.u32();
    if (!file.ok()) return refuse("a record header is cut short");
    if (op < 1 || op > static_cast<uint16_t>(kLastOp) || zero != 0)
      return refuse("an unknown operation at record " + std::to_string(records.size() + 1));
    // A placeholder that take() replaces with a reader confined to this record, so a bad payload
    // cannot read into the next one.
    SfReader in(nullptr, 0);
    if (!file.take(size, in)) return refuse("a record runs past the file");
    SpoolRecord r = sfRead(in, static_cast<Op>(op));
    // Leftover bytes show that the size and the operation disagree.
    if (in.ok() && !in.done()) in.fail("a record holds more than its operation takes");
    if (!in.ok())
      return refuse("record " + std::to_string(records.size() + 1) + " (" + spoolOpName(r.op) +
                    "): " + in.why());
    const bool first = records.empty();
    // One comparison covers two faults: a first record that is not StartDoc, and a StartDoc that
    // comes later.
    if (first != (r.op == Op::StartDoc)) return refuse("StartDoc is not the first record");
    if (!first && records.back().op == Op::EndDoc) return refuse("a record after EndDoc");
    records.push_back(std::move(r));
  }
  // A file with only its header ends the loop at once and is refused here, as is one cut off
  // between two records.
  if (records.empty() || records.back().op != Op::EndDoc) return refuse("no EndDoc record");
  return records;
}

std::u16string spoolFilePath(DWORD jobId) {
  std::string n = std::to_string(jobId);
  // Pads to at least five digits: job 7 gives 00007.SPL, while 123456 keeps its six.
  if (n.size() < 5) n.insert(0, 5 - n.size(), '0');
  return u"C:\\Windows\\System32\\spool\\PRINTERS\\" + std::u16string(n.begin(), n.end()) + u".SPL";
}

void setKeepSpoolFiles(bool keep) { g_sfKeep = keep; }

void setSpoolerHoldsJobs(bool hold) { g_sfHold = hold; }

bool spoolerHoldsJobs() { return g_sfHold; }

// Reads the job's file, plays its records through a PrintHost and returns whether all of them were
// accepted. On failure it tries to abort the job and puts the reason in why; on success why is
// left alone.
bool despoolJob(std::u16string_view printer, DWORD jobId, std::string* why) {
  const std::u16string path = spoolFilePath(jobId);
  std::vector<uint8_t> bytes;
  const bool read = sfReadFile(path, bytes);
  std::string error;
  std::optional<std::vector<SpoolRecord>> records;
  if (!read)
    error = "the job's spool file cannot be read";
  else
    records = readSpoolFile(bytes, &error);
  // The StartDoc record carries the job number in code. front() is valid because readSpoolFile
  // never returns an empty list.
  if (records && records->front().code != jobId) {
    records.reset();
    error = "the spool file is another job's";
  }
  bool ok = false;
  if (records) {
    // Declared before h, so it is destroyed after it: the spooler's command line stays in place
    // from before the host opens until the host is gone.
    SfSpoolerProcess spooler;
    PrintHostOptions o;
    o.printer = std::u16string(printer);
    o.applicationDevmode = records->front().data;
    o.playJob = jobId;
    PrintHost h(std::move(o));
    ok = h.open();
    if (!ok) error = "the spooler's PDEV: " + h.lastError();
    // Playing stops at the first refused record, whose name goes into the error.
    for (size_t i = 0; ok && i < records->size(); ++i)
      if (!sfPlay(h, (*records)[i])) {
        ok = false;
        error = std::string("the spooler's PDEV refused ") + spoolOpName((*records)[i].op) + ": " +
                h.lastError();
      }
    // A job the PDEV gave up ends aborted (close() aborts an open document).
    h.close();
  }
  if (!ok) {
    // A job whose file could not be played ends aborted.
    HANDLE p = nullptr;
    std::u16string name(printer);
    if (OpenPrinterW(name.data(), &p, nullptr)) {
      // The fresh handle has to be tied to the job first; if that is refused, AbortPrinter is not
      // called.
      if (qv::resumeSpooledJob(p, jobId)) AbortPrinter(p);
      ClosePrinter(p);
    }
  }
  // Failed jobs lose their file as well, so a job cannot be played a second time unless files are
  // kept.
  if (!g_sfKeep) DeleteFileW(path.c_str());
  return ok ? true : sfFail(why, error);
}

}  // namespace host
