// tests/support/pclxl/pclxl_softfont.h - the soft fonts of a decoded PCL XL stream, read
// by the public format
// A font is BeginFontHeader, its ReadFontHeader pieces (joined) and EndFontHeader; its
// characters are the ReadChar records between BeginChar and EndChar with its name.
#pragma once

#include "pclxl_decoder.h"

#include <cstdint>
#include <string>
#include <vector>

namespace pclxl {

struct SfntEntry {
  std::string tag;
  uint32_t checksum = 0, offset = 0, length = 0;
  uint32_t dataChecksum = 0;  ///< the sum of the words at offset in the segment
};

struct FontSegment {
  std::string tag;  ///< "GT", "BR", ...; the null segment is "\xFF\xFF"
  uint32_t size = 0;
  std::vector<uint8_t> data;
};

struct SoftChar {
  uint16_t code = 0;
  uint32_t declaredSize = 0;  ///< CharDataSize
  std::vector<uint8_t> data;
  uint8_t format = 0, charClass = 0;
  // TrueType records: the glyph index and the glyph data; class 1 adds the metrics.
  uint16_t glyph = 0;
  int16_t leftSideBearing = 0;
  uint16_t advance = 0;
  std::vector<uint8_t> glyphData;
  // Bitmap records.
  int16_t left = 0, top = 0;
  uint16_t width = 0, height = 0;
};

struct SoftFont {
  std::string name;
  uint8_t fontFormat = 0xFF;
  std::vector<uint16_t> pieceLengths;  ///< FontHeaderLength of each ReadFontHeader
  bool ended = false;                  ///< EndFontHeader followed
  std::vector<uint8_t> header;         ///< the pieces joined
  uint8_t format = 0, orientation = 0, scaling = 0, variety = 0;
  uint16_t mapping = 0, numberOfChars = 0;
  std::vector<FontSegment> segments;
  // The GT segment's sfnt.
  uint32_t sfntVersion = 0;
  uint16_t numTables = 0, searchRange = 0, entrySelector = 0, rangeShift = 0;
  std::vector<SfntEntry> entries;  ///< all numTables directory entries
  std::vector<SoftChar> chars;
  bool removed = false;  ///< a RemoveFont with the name came later
};

struct SoftFontResult {
  bool ok = false;
  std::string error;
  std::vector<SoftFont> fonts;  ///< in the order of their headers
};

SoftFontResult readSoftFonts(const Stream& stream);

}  // namespace pclxl
