// tests/support/pclxl/pclxl_softfont.cpp - the soft fonts of a decoded PCL XL stream

#include "pclxl_softfont.h"

namespace pclxl {

namespace {

// Rebuilds the soft fonts of a decoded stream in one pass over its elements. Two pointers carry
// the state: open is the font whose header pieces are being joined, chars the font that receives
// character records. EndFontHeader cuts the joined header into segments and reads the sfnt
// directory of GT; each character record is then decoded by the scaling that the header gave. The
// first error ends the run with ok still false, and the fonts gathered so far stay in the result.
constexpr uint16_t kFontName = 0xA8, kFontFormat = 0xA9, kFontHeaderLength = 0xA7,
                   kCharCode = 0xA2, kCharDataSize = 0xA3;

// Big-endian, without a bounds check: callers compare the size first.
uint16_t be16(const std::vector<uint8_t>& v, size_t at) {
  return static_cast<uint16_t>((v[at] << 8) | v[at + 1]);
}
uint32_t be32(const std::vector<uint8_t>& v, size_t at) {
  // Each byte is widened before its shift, so a top byte of 0x80 or more never reaches the sign
  // bit of an int.
  return (uint32_t{v[at]} << 24) | (uint32_t{v[at + 1]} << 16) | (uint32_t{v[at + 2]} << 8) |
         v[at + 3];
}

// First number of the attribute, or -1 when it is absent or empty.
double number(const Element& e, uint16_t id) {
  const Attribute* a = e.find(id);
  return a != nullptr && !a->value.numbers.empty() ? a->value.numbers[0] : -1;
}
std::string name(const Element& e) {
  const Attribute* a = e.find(kFontName);
  return a != nullptr ? a->value.text() : std::string();
}

bool parseHeader(SoftFont& f, std::string& error) {
  const auto& h = f.header;
  // The comma stores the message and returns false in one statement, here and in the checks below.
  if (h.size() < 8) return error = "font header shorter than 8 bytes", false;
  f.format = h[0];
  f.orientation = h[1];
  f.mapping = be16(h, 2);
  f.scaling = h[4];
  f.variety = h[5];
  f.numberOfChars = be16(h, 6);
  size_t at = 8;
  // Fewer than 6 bytes cannot hold a tag and a size; such a rest ends the loop and is refused
  // after it.
  while (at + 6 <= h.size()) {
    FontSegment s;
    s.tag = std::string(h.begin() + at, h.begin() + at + 2);
    s.size = be32(h, at + 2);
    at += 6;
    // Compared with what remains, since at plus a huge size could wrap where size_t has 32 bits.
    if (s.size > h.size() - at) return error = "segment " + s.tag + " past the header", false;
    s.data.assign(h.begin() + at, h.begin() + at + s.size);
    at += s.size;
    // Read before the move below empties s.
    const bool last = s.tag == "\xFF\xFF";
    f.segments.push_back(std::move(s));
    if (last) break;
  }
  if (at != h.size()) return error = "bytes after the null segment", false;
  for (const FontSegment& s : f.segments) {
    if (s.tag != "GT") continue;
    const auto& d = s.data;
    if (d.size() < 12) return error = "GT segment shorter than its sfnt fields", false;
    f.sfntVersion = be32(d, 0);
    f.numTables = be16(d, 4);
    f.searchRange = be16(d, 6);
    f.entrySelector = be16(d, 8);
    f.rangeShift = be16(d, 10);
    // Nine tables, for example, need 12 + 144 = 156 bytes.
    if (12 + size_t{16} * f.numTables > d.size()) return error = "directory past GT", false;
    for (size_t i = 0; i < f.numTables; ++i) {
      const size_t e = 12 + 16 * i;
      SfntEntry entry;
      entry.tag = std::string(d.begin() + e, d.begin() + e + 4);
      entry.checksum = be32(d, e + 4);
      entry.offset = be32(d, e + 8);
      entry.length = be32(d, e + 12);
      // An empty table may carry any offset; its dataChecksum stays 0.
      if (entry.length != 0) {
        if (entry.offset > d.size() || entry.length > d.size() - entry.offset)
          return error = "table " + entry.tag + " past GT", false;
        // Adds big-endian words modulo 2^32. A length of 5 takes two words: the second includes
        // the three bytes after the table, read as zero only past the segment's end.
        for (uint32_t w = 0; w < entry.length; w += 4) {
          uint32_t word = 0;
          for (uint32_t b = 0; b < 4; ++b)
            word = (word << 8) |
                   (entry.offset + w + b < d.size() ? d[entry.offset + w + b] : uint8_t{0});
          entry.dataChecksum += word;
        }
      }
      f.entries.push_back(entry);
    }
  }
  return true;
}

bool parseChar(const SoftFont& f, SoftChar& c, std::string& error) {
  const auto& d = c.data;
  if (d.size() != c.declaredSize) return error = "CharDataSize differs from the data", false;
  if (d.size() < 2) return error = "character record shorter than 2 bytes", false;
  c.format = d[0];
  c.charClass = d[1];
  if (f.scaling == 254) {
    if (d.size() < 10) return error = "bitmap record shorter than 10 bytes", false;
    c.left = static_cast<int16_t>(be16(d, 2));
    c.top = static_cast<int16_t>(be16(d, 4));
    c.width = be16(d, 6);
    c.height = be16(d, 8);
    // Rows are padded to whole bytes: 9 pixels by 2 rows take 4 bytes, a record of 14.
    if (d.size() != 10 + size_t{c.height} * ((c.width + 7u) / 8))
      return error = "bitmap record of another size", false;
    return true;
  }
  // Class 1 puts the side bearing and the advance, 4 bytes, before the glyph index, which ends the
  // head in both cases.
  const size_t head = c.charClass == 1 ? 10 : 6;
  if (d.size() < head) return error = "TrueType record shorter than its head", false;
  // The length field counts itself but not the two bytes before it: a 26-byte record says 24.
  if (be16(d, 2) != d.size() - 2) return error = "record length differs", false;
  if (c.charClass == 1) {
    c.leftSideBearing = static_cast<int16_t>(be16(d, 4));
    c.advance = be16(d, 6);
  }
  c.glyph = be16(d, head - 2);
  c.glyphData.assign(d.begin() + static_cast<std::ptrdiff_t>(head), d.end());
  return true;
}

}  // namespace

SoftFontResult readSoftFonts(const Stream& stream) {
  SoftFontResult r;
  SoftFont* open = nullptr;
  SoftFont* chars = nullptr;
  // Searches from the newest font, so a name downloaded again means its latest header. The pointer
  // holds until the next font is added.
  auto findLast = [&](const std::string& n) -> SoftFont* {
    for (auto it = r.fonts.rbegin(); it != r.fonts.rend(); ++it)
      if (it->name == n && !it->removed) return &*it;
    return nullptr;
  };
  for (const Element& e : stream.elements) {
    switch (e.op) {
      case 0x4F:  // BeginFontHeader
        r.fonts.emplace_back();
        open = &r.fonts.back();
        open->name = name(e);
        open->fontFormat = static_cast<uint8_t>(number(e, kFontFormat));
        // Adding a font may have moved the others in the vector, so the old pointer must not be
        // used again.
        chars = nullptr;
        break;
      case 0x50:  // ReadFontHeader
        if (open == nullptr) return r.error = "ReadFontHeader outside a header", r;
        open->pieceLengths.push_back(static_cast<uint16_t>(number(e, kFontHeaderLength)));
        if (open->pieceLengths.back() != e.data.size())
          return r.error = "FontHeaderLength differs from the data", r;
        open->header.insert(open->header.end(), e.data.begin(), e.data.end());
        break;
      case 0x51:  // EndFontHeader
        if (open == nullptr) return r.error = "EndFontHeader outside a header", r;
        open->ended = true;
        if (!parseHeader(*open, r.error)) return r;
        open = nullptr;
        break;
      case 0x52:  // BeginChar
        chars = findLast(name(e));
        if (chars == nullptr) return r.error = "BeginChar of an unknown font", r;
        break;
      case 0x53: {  // ReadChar
        if (chars == nullptr) return r.error = "ReadChar outside BeginChar", r;
        SoftChar c;
        c.code = static_cast<uint16_t>(number(e, kCharCode));
        c.declaredSize = static_cast<uint32_t>(number(e, kCharDataSize));
        c.data = e.data;
        // Decoded before it is stored, so a refused record never joins the font.
        if (!parseChar(*chars, c, r.error)) return r;
        chars->chars.push_back(std::move(c));
        break;
      }
      case 0x54:  // EndChar
        chars = nullptr;
        break;
      case 0x55: {  // RemoveFont
        // A font whose header came before the bytes read is only named.
        SoftFont* f = findLast(name(e));
        // Only marked, not erased: the list keeps its order and later lookups skip it.
        if (f != nullptr) f->removed = true;
        break;
      }
      default:
        break;
    }
  }
  if (open != nullptr) return r.error = "font header not ended", r;
  r.ok = true;
  return r;
}

}  // namespace pclxl
