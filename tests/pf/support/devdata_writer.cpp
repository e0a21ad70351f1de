// tests/pf/support/devdata_writer.cpp - a writer of device-data file pairs

#include "devdata_writer.h"

#include "host/host.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace pftest {

// Keeps only the low 8 bits of v. The writers return *this so that calls chain in the order of the
// bytes.
DdBytes& DdBytes::u8(unsigned v) {
  m_bytes.push_back(static_cast<uint8_t>(v));
  return *this;
}
// Low byte first: 0x1234 is written as 34 12. Bits above the low 16 are dropped.
DdBytes& DdBytes::u16(unsigned v) {
  u8(v & 0xFF);
  return u8((v >> 8) & 0xFF);
}
DdBytes& DdBytes::u32(uint32_t v) {
  u16(v & 0xFFFF);
  return u16(v >> 16);
}
DdBytes& DdBytes::raw(const Bytes& b) {
  m_bytes.insert(m_bytes.end(), b.begin(), b.end());
  return *this;
}
// The length that entry() puts in front counts the complemented terminator too: "AB" becomes 03 00
// BE BD FF.
DdBytes& DdBytes::str(std::string_view ansi) { return entry(ddComplement(ansi)); }
// The length is written in 16 bits, so an entry must stay below 65536 bytes for it to match the
// data that follows.
DdBytes& DdBytes::entry(const Bytes& entryBytes) {
  u16(static_cast<unsigned>(entryBytes.size()));
  return raw(entryBytes);
}
// The 32-bit size covers the 2-byte count and the elements but not itself. An empty list is
// therefore 02 00 00 00 00 00.
DdBytes& DdBytes::list(unsigned count, const Bytes& elements) {
  u32(static_cast<uint32_t>(2 + elements.size()));
  u16(count);
  return raw(elements);
}
// Two ids of 2 bytes give size 6 and count 2: {5, 9} becomes 06 00 00 00 02 00 05 00 09 00.
DdBytes& DdBytes::refs(const std::vector<uint16_t>& ids) {
  DdBytes e;
  for (auto id : ids) e.u16(id);
  return list(static_cast<unsigned>(ids.size()), e.bytes());
}
// The value writers share one layout: a type byte, a 16-bit data length, then the data. Here the
// length is fixed at 4, whatever the type.
DdBytes& DdBytes::valueNumber(uint8_t type, uint32_t v) {
  u8(type);
  u16(4);
  return u32(v);
}
DdBytes& DdBytes::valueFlag(bool v) {
  u8(1);
  u16(1);
  return u8(v ? 1 : 0);
}
DdBytes& DdBytes::valueText(std::string_view ansi) {
  Bytes e = ddComplement(ansi);
  u8(6);
  u16(static_cast<unsigned>(e.size()));
  return raw(e);
}
DdBytes& DdBytes::valueRaw(uint8_t type, const Bytes& b) {
  u8(type);
  u16(static_cast<unsigned>(b.size()));
  return raw(b);
}
// A length of 0 with no data after it, so the value takes 3 bytes.
DdBytes& DdBytes::valueNone(uint8_t type) {
  u8(type);
  return u16(0);
}

// Inverts each byte of the text; an empty text still yields the single byte FF. There is no length
// in front: str() or entry() adds one where the layout needs it.
Bytes ddComplement(std::string_view ansi) {
  Bytes out;
  for (char c : ansi) out.push_back(static_cast<uint8_t>(~static_cast<uint8_t>(c)));
  out.push_back(0xFF);  // the terminator, complemented
  return out;
}

// The five bytes after the terminator (library, id, a zero) are not complemented. The result has
// no length of its own, so it can be passed to entry() or setTextField(), which add it.
Bytes ddResourceRef(std::string_view text, uint16_t library, uint16_t id) {
  Bytes out = ddComplement(text);
  DdBytes tail;
  tail.u16(library).u16(id).u8(0);
  out.insert(out.end(), tail.bytes().begin(), tail.bytes().end());
  return out;
}

// optionPositions fills the first of three reference lists; the other two are written empty, yet
// still take 6 bytes each. Format versions from 1024 on end with 2 more bytes.
Bytes ddFeature(std::string_view name, uint16_t defaultOption,
                const std::vector<uint16_t>& optionPositions, uint32_t formatVersion) {
  DdBytes b;
  b.str(name).u8(0).u16(defaultOption).u16(0).refs(optionPositions).refs({}).refs({}).u16(0);
  if (formatVersion >= 1024) b.u16(0);
  return b.bytes();
}

// value goes in as it stands, so it must already carry its type and length, as the value writers
// of DdBytes produce them.
Bytes ddOption(std::string_view name, const Bytes& value) {
  DdBytes b;
  b.str(name).u16(0).u16(0).u16(0).refs({}).refs({}).raw(value).u16(0);
  return b.bytes();
}

Bytes ddDimensions(uint16_t a, uint16_t b, uint16_t c, uint16_t d) {
  DdBytes out;
  out.u16(a).u16(b).u16(c).u16(d);
  return out.bytes();
}

// The layout grows with the format version: from 512 on by sizeRule and refD (3 bytes), from 1280
// on by 2 more. Below 512 both arguments are ignored.
Bytes ddPaper(std::string_view name, uint16_t refA, uint16_t refB, uint16_t refC, uint16_t refD,
              uint32_t formatVersion, uint8_t letter, uint8_t sizeRule) {
  DdBytes b;
  b.str(name).u8(letter).u16(refA).u16(refB).u16(refC).u16(0).u16(0);
  if (formatVersion >= 512) b.u8(sizeRule).u16(refD);
  if (formatVersion >= 1280) b.u16(0);
  return b.bytes();
}

// Keys and values are two separate lists, each with its own count; their lengths are not compared
// here. duplex is written only from version 512 on.
Bytes ddMapping(std::string_view name, uint16_t dimensionsRef, const std::vector<uint16_t>& keys,
                const std::vector<uint16_t>& values, uint32_t formatVersion, uint16_t source,
                uint8_t duplex) {
  DdBytes b;
  b.str(name).u16(dimensionsRef).u16(source).refs(keys).refs(values);
  if (formatVersion >= 512) b.u8(duplex);
  if (formatVersion >= 1024) b.u16(0);
  return b.bytes();
}

// All lengths come before the first text, unlike str(), which pairs each text with its length.
// {"A", "BC"} gives 02 00, then 02 00 03 00, then BE FF BD BC FF.
static void ddTextsWithLengths(DdBytes& b, const std::vector<std::string>& texts) {
  b.u16(static_cast<unsigned>(texts.size()));
  for (const auto& t : texts) b.u16(static_cast<unsigned>(ddComplement(t).size()));
  for (const auto& t : texts) b.raw(ddComplement(t));
}

// The font data has a 32-bit length, where entry() would give it 16 bits. The elements of
// font.values are copied unchanged and need their own encoding; below version 1024 they are left
// out.
Bytes ddFont(const DdFont& font, uint32_t formatVersion) {
  DdBytes b;
  b.str(font.name).str(font.name2);
  ddTextsWithLengths(b, font.aliases);
  ddTextsWithLengths(b, font.second);
  b.u16(0);  // bytes not read
  b.u32(static_cast<uint32_t>(font.fontData.size())).raw(font.fontData);
  b.u16(font.w);
  if (formatVersion >= 1024) {
    b.u16(static_cast<unsigned>(font.values.size()));
    for (const auto& v : font.values) b.raw(v);
  }
  return b.bytes();
}

// Builds a fixed part of 133 bytes (81 + 52) and appends the variable tables behind it. Each
// table's place is d.size() taken just before it is appended, stored in a 16-bit field counted
// from the start of the block, so the block must stay below 64 KB. An absent table leaves its
// field 0. The texts here are plain, not complemented.
Bytes ddFontMetrics(const DdFontMetrics& m) {
  Bytes d(81 + 52, 0);
  // put8 and put16 overwrite bytes that already exist, so their target must lie within d; append16
  // grows it.
  auto put8 = [&](size_t at, unsigned v) { d[at] = static_cast<uint8_t>(v); };
  auto put16 = [&](size_t at, unsigned v) {
    d[at] = static_cast<uint8_t>(v);
    d[at + 1] = static_cast<uint8_t>(v >> 8);
  };
  auto append16 = [&](unsigned v) {
    d.push_back(static_cast<uint8_t>(v));
    d.push_back(static_cast<uint8_t>(v >> 8));
  };
  put16(8, m.ascent);
  put16(12, m.externalLeading);
  put8(14, m.italic);
  put16(17, m.weight);
  put8(19, m.charset);
  put16(20, m.fixedPitch);
  put16(22, m.height);
  put8(24, m.pitchAndFamily);
  put16(25, m.average);
  put16(27, m.maxWidth);
  put8(29, m.first);
  put8(30, m.last);
  put8(31, m.defaultIndex);
  put8(32, m.breakIndex);
  // Extended metrics at 81 (offset field 53 left 0).
  put16(81 + 14, static_cast<uint16_t>(m.capHeight));
  put16(81 + 16, static_cast<uint16_t>(m.xHeight));
  put16(81 + 32, static_cast<uint16_t>(m.underlineOffset));
  put16(81 + 34, static_cast<uint16_t>(m.underlineWidth));
  put16(81 + 44, static_cast<uint16_t>(m.strikeOffset));
  put16(81 + 46, static_cast<uint16_t>(m.strikeWidth));
  put16(81 + 48, static_cast<unsigned>(m.kerning.size()));
  // The name follows the fixed part directly, so this offset is 133. With the name "AB" and its
  // two zero bytes, the next table starts at 137.
  put16(39, static_cast<unsigned>(d.size()));
  d.insert(d.end(), m.deviceName.begin(), m.deviceName.end());
  d.push_back(0);
  d.push_back(0);  // the second text, empty
  if (!m.id.empty()) {
    put16(73, static_cast<unsigned>(d.size()));
    d.insert(d.end(), m.id.begin(), m.id.end());
    d.push_back(0);
  }
  // No count is stored with the widths, whereas the kerning count already stands in the extended
  // metrics.
  if (!m.widths.empty()) {
    put16(57, static_cast<unsigned>(d.size()));
    for (int16_t w : m.widths) append16(static_cast<uint16_t>(w));
  }
  if (!m.kerning.empty()) {
    put16(65, static_cast<unsigned>(d.size()));
    for (const auto& k : m.kerning) {
      d.push_back(k.first);
      d.push_back(k.second);
      append16(static_cast<uint16_t>(k.amount));
    }
  }
  if (!m.pairs.empty() || !m.ranges.empty()) {
    const size_t section = d.size();
    put16(77, static_cast<unsigned>(section));
    // The 16-byte section must exist before its fields are set; the tables follow it. Their
    // offsets also count from the start of the block, not from the section.
    d.resize(section + 16, 0);
    if (!m.ranges.empty()) {
      put16(section + 6, static_cast<unsigned>(d.size()));
      append16(static_cast<unsigned>(m.ranges.size()));
      for (const auto& r : m.ranges) append16(r.first), append16(r.last), append16(r.width);
    }
    if (!m.pairs.empty()) {
      put16(section + 14, static_cast<unsigned>(d.size()));
      append16(static_cast<unsigned>(m.pairs.size()));
      for (const auto& p : m.pairs) append16(p.code), append16(p.width);
    }
  }
  return d;
}

namespace {

// Header fields 0-41: element count and size; 0 means the file gives it.
struct DdShape {
  int count;
  int size;
};
// Indexed by field number, with no range check in the functions that use it, so a field must be 0
// to 41. Size 0 marks a text, which brings its own length.
constexpr DdShape kDdShapes[42] = {
    {1, 4}, {1, 2}, {1, 4}, {0, 2}, {1, 2}, {1, 1}, {1, 4}, {1, 1}, {1, 4}, {1, 4}, {1, 2},
    {1, 4}, {1, 4}, {1, 0}, {0, 1}, {1, 4}, {1, 2}, {1, 0}, {1, 0}, {1, 0}, {1, 0}, {1, 0},
    {1, 0}, {1, 1}, {1, 2}, {1, 2}, {1, 4}, {0, 2}, {0, 0}, {1, 0}, {1, 0}, {1, 0}, {1, 0},
    {1, 0}, {0, 2}, {0, 0}, {0, 0}, {1, 0}, {1, 0}, {0, 4}, {1, 2}, {1, 2}};

// The order of the lists in the directory; kind 17 stands between 6 and 7. A record of a kind not
// listed here would have its body written but get no list entry.
constexpr int kDdKindOrder[23] = {3,  4,  5,  6,  17, 7,  8,  9,  10, 11, 12, 13,
                                  14, 15, 16, 18, 19, 20, 21, 22, 23, 24, 25};

// For a counted field the two zero bytes are the count; for a single text they are its length. A
// fixed field gets as many zeros as its size.
Bytes defaultField(int field) {
  DdBytes b;
  const DdShape s = kDdShapes[field];
  if (s.count == 0) return b.u16(0).bytes();
  if (s.size == 0) return b.u16(0).bytes();  // one text element of length 0
  for (int i = 0; i < s.size; ++i) b.u8(0);
  return b.bytes();
}

// Cuts the text at length. Shorter text is padded by the zeros already in out; a text that fills
// the field has no terminator.
void putText(Bytes& out, size_t at, const std::string& text, size_t length) {
  std::copy_n(text.begin(), std::min(text.size(), length), out.begin() + at);
}

}  // namespace

// A field with count 1 takes exactly one value and gets no count in front. Each value is cut to
// the element size of the field.
void DevDataWriter::setFixedField(int field, const std::vector<uint32_t>& values) {
  const DdShape s = kDdShapes[field];
  if (s.size == 0) throw std::invalid_argument("not a fixed-size field");
  DdBytes b;
  if (s.count == 0)
    b.u16(static_cast<unsigned>(values.size()));
  else if (values.size() != 1)
    throw std::invalid_argument("field holds one value");
  for (uint32_t v : values) {
    if (s.size == 1)
      b.u8(v);
    else if (s.size == 2)
      b.u16(v);
    else
      b.u32(v);
  }
  m_fields.emplace_back(field, b.bytes());
}

// The entries must already be encoded, for example by ddComplement() or ddResourceRef(); only
// their lengths are added here.
void DevDataWriter::setTextField(int field, const std::vector<Bytes>& entries) {
  const DdShape s = kDdShapes[field];
  if (s.size != 0) throw std::invalid_argument("not a text field");
  DdBytes b;
  if (s.count == 0)
    b.u16(static_cast<unsigned>(entries.size()));
  else if (entries.size() != 1)
    throw std::invalid_argument("field holds one text");
  for (const auto& e : entries) b.entry(e);
  m_fields.emplace_back(field, b.bytes());
}

// Changes the first record with this kind and id and keeps its selector and its place among the
// records. Without a match the record is added with the default selector.
void DevDataWriter::replaceRecord(int kind, uint16_t id, const Bytes& body) {
  for (auto& r : m_records) {
    if (r.kind == kind && r.id == id) {
      r.body = body;
      return;
    }
  }
  addRecord(kind, id, body);
}

// Does not look for duplicates: adding the same kind and id twice gives two bodies and two list
// entries.
void DevDataWriter::addRecord(int kind, uint16_t id, const Bytes& body, uint8_t selector) {
  m_records.push_back(Record{kind, id, body, selector});
}

// Starts at field 1 because build() writes the 4-byte length of this result in front of it. If a
// field was set more than once, the last setting wins.
Bytes DevDataWriter::headerFields() const {
  DdBytes b;
  for (int f = 1; f < 42; ++f) {
    Bytes field = defaultField(f);
    for (const auto& [n, bytes] : m_fields)
      if (n == f) field = bytes;
    b.raw(field);
  }
  return b.bytes();
}

DevDataWriter::Pair DevDataWriter::build() const {
  const Bytes fields = headerFields();
  const uint32_t L = static_cast<uint32_t>(fields.size());
  // 234 is the 224-byte head plus the length L (4), a zero (4) and the directory count (2). Each
  // of the 23 directory entries takes 7 bytes: with L = 100 the directory ends at 495.
  const size_t directoryEnd = 234 + L + 23 * 7;
  // The ".ddd" file has one list per kind; the ".cdd" directory points at one empty list.
  size_t dddLists = 0;
  for (int k = 0; k < 23; ++k) {
    size_t n = std::count_if(m_records.begin(), m_records.end(),
                             [&](const Record& r) { return r.kind == kDdKindOrder[k]; });
    // A list is 6 bytes of head and 7 per record. Two records in all make 23 * 6 + 2 * 7 = 152
    // bytes, whichever file holds their bodies.
    dddLists += 6 + n * 7;
  }
  const size_t cddLists = 6;
  Bytes dddRecords, cddRecords;
  std::vector<uint32_t> offsets;
  for (const auto& r : m_records) {
    bool inDdd = r.selector == 2;
    Bytes& into = inDdd ? dddRecords : cddRecords;
    // Offsets count from the start of the file that holds the body, and must be known before the
    // lists are written. In the example, the first body lies at 495 + 152 = 647 in the ".ddd" file
    // or at 495 + 6 = 501 in the ".cdd" file.
    offsets.push_back(
        static_cast<uint32_t>(directoryEnd + (inDdd ? dddLists : cddLists) + into.size()));
    DdBytes rec;
    // This size includes its own 4 bytes and the 2 of the id, unlike the size that list() writes.
    rec.u32(static_cast<uint32_t>(6 + r.body.size())).u16(r.id).raw(r.body);
    into.insert(into.end(), rec.bytes().begin(), rec.bytes().end());
  }
  auto file = [&](bool ddd) {
    Bytes out(224, 0);
    putText(out, 0, title, 64);
    putText(out, 64, ddd || cddVersionText.empty() ? versionText : cddVersionText, 24);
    // The format version is stored high byte first, against the order used elsewhere: 1024 becomes
    // 00 00 04 00.
    out[92] = static_cast<uint8_t>(m_formatVersion >> 24);
    out[93] = static_cast<uint8_t>(m_formatVersion >> 16);
    out[94] = static_cast<uint8_t>(m_formatVersion >> 8);
    out[95] = static_cast<uint8_t>(m_formatVersion);
    putText(out, 96, model, 64);
    DdBytes b;
    b.u32(L).raw(fields).u32(0).u16(23);
    size_t listAt = directoryEnd;
    DdBytes lists;
    for (int k = 0; k < 23; ++k) {
      b.u8(0).u16(0).u32(static_cast<uint32_t>(listAt));
      // In the ".cdd" file listAt never moves, so all 23 entries share the one empty list.
      if (!ddd) continue;
      DdBytes entries;
      unsigned n = 0;
      for (size_t i = 0; i < m_records.size(); ++i) {
        if (m_records[i].kind != kDdKindOrder[k]) continue;
        // The entry names every record, also one whose body is in the ".cdd" file; selector 2
        // means the offset is in this file.
        entries.u8(m_records[i].selector).u16(m_records[i].id).u32(offsets[i]);
        ++n;
      }
      lists.u32(0).u16(n).raw(entries.bytes());
      // Must match the size summed in dddLists, or the body offsets computed above would be wrong.
      listAt += 6 + n * 7;
    }
    if (!ddd) lists.u32(0).u16(0);
    b.raw(lists.bytes()).raw(ddd ? dddRecords : cddRecords);
    out.insert(out.end(), b.bytes().begin(), b.bytes().end());
    return out;
  };
  return Pair{file(true), file(false)};
}

// Each call builds both files; call build() once when the pair is needed.
Bytes DevDataWriter::ddd() const { return build().ddd; }
Bytes DevDataWriter::cdd() const { return build().cdd; }

// Creates the missing folders and replaces an existing file. A failed write is not reported.
void writeHostFile(std::u16string_view path, const Bytes& bytes) {
  std::filesystem::path real = host::hostPath(path);
  std::filesystem::create_directories(real.parent_path());
  std::ofstream out(real, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

// A file that cannot be opened gives an empty result, the same as an empty file. The stream buffer
// iterators keep whitespace bytes, which formatted reading would skip.
Bytes readHostFile(std::u16string_view path) {
  std::ifstream in(host::hostPath(path), std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace pftest
