// tests/support/pclxl/pclxl_decoder.h - a PCL XL reader for tests and the dump program
// Reads a job stream (PJL text, the stream header line, a binary little-endian PCL XL
// class 2.0/2.1 stream, trailing PJL text) into a list of operators with their named,
// typed attributes and embedded data. A malformed stream is refused with the offset and
// the reason; the reader never reads past its input nor allocates more than the input
// could hold.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace pclxl {

/// One value: its data-type tag and its numbers (1 for a scalar, 2 for an xy pair, 4 for
/// a box, n for an array); arrays also keep their element bytes as they lie.
struct Value {
  uint8_t tag = 0;
  std::vector<double> numbers;
  std::vector<uint8_t> raw;
  /// The array bytes as text (ubyte arrays).
  std::string text() const { return std::string(raw.begin(), raw.end()); }
};

struct Attribute {
  size_t offset = 0;  ///< of the value's tag
  uint16_t id = 0;
  Value value;
};

struct Point {
  double x, y;
};

struct Element {
  size_t offset = 0;  ///< of the operator byte
  uint8_t op = 0;
  std::vector<Attribute> attributes;
  bool hasData = false;
  std::vector<uint8_t> data;
  std::vector<Point> points;  ///< the embedded point list of a path operator
  /// The attribute \p id, or null.
  const Attribute* find(uint16_t id) const;
};

struct Stream {
  std::string ticket;  ///< the job ticket ("<?xml" to "</bpif>") that may open the job
  std::string pjl;     ///< text before the stream header line
  std::string header;  ///< the stream header line without its line feed
  std::vector<Element> elements;
  std::string trailer;  ///< text after EndSession, from its escape on
};

struct Result {
  bool ok = false;
  size_t errorOffset = 0;
  std::string error;
  Stream stream;
};

/// A whole job: PJL text, the header line, the stream and its trailer.
Result decodeJob(const uint8_t* data, size_t size);
/// A bare operator sequence (no header line), as the emitters write it.
Result decodeOperators(const uint8_t* data, size_t size);
/// The rest of a job from one of its operators on: operators, and the trailer text after
/// EndSession where the job ends in them.
Result decodeJobTail(const uint8_t* data, size_t size);
inline Result decodeJob(const std::vector<uint8_t>& bytes) {
  return decodeJob(bytes.data(), bytes.size());
}
inline Result decodeJobTail(const std::vector<uint8_t>& bytes) {
  return decodeJobTail(bytes.data(), bytes.size());
}
inline Result decodeOperators(const std::vector<uint8_t>& bytes) {
  return decodeOperators(bytes.data(), bytes.size());
}

/// One tagged value at the start of \p data (any data type of the format); \p used gets
/// its length in bytes. A failed result names the reason.
Result decodeValue(const uint8_t* data, size_t size, Value* value, size_t* used);

/// One image read back from BeginImage through its ReadImage blocks to EndImage: the
/// BeginImage values and the rows without their padding.
struct Image {
  size_t element = 0;  ///< index of BeginImage in the stream
  unsigned colorMapping = 0, colorDepth = 0, width = 0, height = 0;
  unsigned destinationWidth = 0, destinationHeight = 0;
  unsigned components = 1;  ///< 3 for direct RGB (the last SetColorSpace)
  size_t rowBytes = 0;
  std::vector<uint8_t> pixels;          ///< height x rowBytes
  std::vector<unsigned> compressModes;  ///< one per ReadImage block
};

struct ImageResult {
  bool ok = false;
  size_t element = 0;  ///< the element that was refused
  std::string error;
  std::vector<Image> images;
};

/// Every image of \p stream, its blocks decoded: no compression, run-length, delta row
/// (the seed row runs on across the blocks of an image). A block whose data does not
/// decode to its rows exactly is refused.
ImageResult decodeImages(const Stream& stream);

/// Run-length (PackBits) data to exactly \p expected bytes; false when it runs short,
/// overruns or has bytes left.
bool unpackRle(const uint8_t* data, size_t size, size_t expected, std::vector<uint8_t>* out);

/// Names as the format gives them; null when unknown.
const char* operatorName(uint8_t op);
const char* attributeName(uint16_t id);
const char* typeName(uint8_t tag);

/// One line per element: "Op Attr=type(v,...) ... data[n]" (texts of comments, font and
/// stream names quoted).
std::string listing(const Element& element);
std::vector<std::string> listing(const Stream& stream);

}  // namespace pclxl
