// tests/pf/support/devdata_writer.h - a writer of device-data file pairs (".ddd"/".cdd")
// Builds both files of a pair from records given kind by kind: the identification block,
// the header fields 1-41, the kind directory in its fixed order, one record list per kind
// and the records, each in the file its selector names. The sample device's pair is made
// with it (make_sample_devdata); tests make their own pairs to show one behaviour.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace pftest {

using Bytes = std::vector<uint8_t>;

/// Little-endian fields appended one after another.
class DdBytes {
 public:
  DdBytes& u8(unsigned v);
  DdBytes& u16(unsigned v);
  DdBytes& u32(uint32_t v);
  DdBytes& raw(const Bytes& b);
  /// A "string" field: u16 length, then the string entry (complemented text).
  DdBytes& str(std::string_view ansi);
  /// A "string" field holding the given entry bytes (for references and odd entries).
  DdBytes& entry(const Bytes& entryBytes);
  /// A list of elements {u32 byte length of the rest, u16 count, elements}.
  DdBytes& list(unsigned count, const Bytes& elements);
  DdBytes& refs(const std::vector<uint16_t>& ids);
  /// Value entries {u8 type, u16 length, value}.
  DdBytes& valueNumber(uint8_t type, uint32_t v);  ///< type 10 (4 bytes)
  DdBytes& valueFlag(bool v);                      ///< type 1 (1 byte)
  DdBytes& valueText(std::string_view ansi);       ///< type 6 (string entry)
  DdBytes& valueRaw(uint8_t type, const Bytes& b);
  DdBytes& valueNone(uint8_t type);  ///< length 0
  const Bytes& bytes() const { return m_bytes; }
  size_t size() const { return m_bytes.size(); }

 private:
  Bytes m_bytes;
};

/// The stored bytes of a string entry: every byte of \p ansi and its terminator
/// complemented.
Bytes ddComplement(std::string_view ansi);
/// A resource-reference entry: the complemented \p text, then {u16 library, u16 id, 0}.
Bytes ddResourceRef(std::string_view text, uint16_t library, uint16_t id);

/// Record bodies (the fields after {u32 length, u16 id}) of the kinds the sample uses.
Bytes ddFeature(std::string_view name, uint16_t defaultOption,
                const std::vector<uint16_t>& optionPositions, uint32_t formatVersion);
/// An option; \p value is a whole value entry (DdBytes().valueNumber(...).bytes()).
Bytes ddOption(std::string_view name, const Bytes& value);
Bytes ddDimensions(uint16_t a, uint16_t b, uint16_t c, uint16_t d);
/// \p letter is the media-size letter ('Q' custom), \p sizeRule the custom-size rule byte.
Bytes ddPaper(std::string_view name, uint16_t refA, uint16_t refB, uint16_t refC, uint16_t refD,
              uint32_t formatVersion, uint8_t letter = 0, uint8_t sizeRule = 0);
/// A tray (kind 5) or paper type (kind 6): \p source is the media-source code, \p duplex
/// the byte that allows back faces.
Bytes ddMapping(std::string_view name, uint16_t dimensionsRef, const std::vector<uint16_t>& keys,
                const std::vector<uint16_t>& values, uint32_t formatVersion, uint16_t source = 0,
                uint8_t duplex = 0);
struct DdFont {
  std::string name;
  std::string name2;
  std::vector<std::string> aliases;
  std::vector<std::string> second;
  Bytes fontData;
  uint16_t w = 0;
  std::vector<Bytes> values;  ///< whole value entries, from version 1024
};
Bytes ddFont(const DdFont& font, uint32_t formatVersion);

/// The font data of a font record (the render module's layout: a printer font metrics
/// header of 81 bytes, the extended metrics at 81, then names, id text, width table,
/// kerning pairs and width-map section). Metrics in design units of 1000 per em.
struct DdFontMetrics {
  uint16_t ascent = 800, height = 1100, externalLeading = 100;
  uint8_t italic = 0;
  uint16_t weight = 400;
  uint8_t charset = 0;
  uint16_t fixedPitch = 0;
  uint8_t pitchAndFamily = 0;  ///< bit 0 variable pitch
  uint16_t average = 0, maxWidth = 0;
  uint8_t first = 0x20, last = 0x20, defaultIndex = 0, breakIndex = 0;
  std::string deviceName;       ///< followed by a second, empty text
  std::string id;               ///< hexadecimal id text
  std::vector<int16_t> widths;  ///< the direct table (first to last); empty: none
  struct Kern {
    uint8_t first, second;
    int16_t amount;
  };
  std::vector<Kern> kerning;
  struct Pair {
    uint16_t code, width;
  };
  std::vector<Pair> pairs;  ///< sorted by code
  struct Range {
    uint16_t first, last, width;
  };
  std::vector<Range> ranges;
  int16_t capHeight = 0, xHeight = 0, underlineOffset = 0, underlineWidth = 0, strikeOffset = 0,
          strikeWidth = 0;
};
Bytes ddFontMetrics(const DdFontMetrics& m);

class DevDataWriter {
 public:
  explicit DevDataWriter(uint32_t formatVersion) : m_formatVersion(formatVersion) {}

  std::string title = "Device data";
  std::string versionText = "QVDD:1.0.0";  ///< both files
  std::string cddVersionText;              ///< empty: versionText
  std::string model = "Model";

  uint32_t formatVersion() const { return m_formatVersion; }
  /// A fixed-size header field (one value, or a list where the field starts with a count).
  void setFixedField(int field, const std::vector<uint32_t>& values);
  /// A text header field: its elements' entry bytes.
  void setTextField(int field, const std::vector<Bytes>& entries);
  /// Adds a record with \p body; selector 2 puts it in the ".ddd" file, 1 in the ".cdd".
  void addRecord(int kind, uint16_t id, const Bytes& body, uint8_t selector = 2);
  /// Replaces the body of the first record of \p kind with \p id (added when there is none).
  void replaceRecord(int kind, uint16_t id, const Bytes& body);

  Bytes ddd() const;
  Bytes cdd() const;

 private:
  struct Record {
    int kind;
    uint16_t id;
    Bytes body;
    uint8_t selector;
  };
  struct Pair {
    Bytes ddd, cdd;
  };
  Bytes headerFields() const;
  Pair build() const;

  uint32_t m_formatVersion;
  std::vector<std::pair<int, Bytes>> m_fields;  ///< fields set, encoded
  std::vector<Record> m_records;
};

/// Writes \p bytes to the Windows path \p path of the host (folders made).
void writeHostFile(std::u16string_view path, const Bytes& bytes);
/// The bytes of the host file at the Windows path \p path (empty when it is missing).
Bytes readHostFile(std::u16string_view path);

}  // namespace pftest
