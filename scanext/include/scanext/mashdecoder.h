// scanext/include/scanext/mashdecoder.h - the line decoder of the library's lossless "mash"
// image format
// A stream is a 32-byte big-endian header and one bit string of blocks of 32 pixels: each
// block repeats the line above, holds raw bytes, or predicts its samples (gradient, average,
// left) and codes the residuals with Rice codes. Modes, residual layouts and Rice parameters
// travel as positions in move-to-front lists. The decoder pulls its input through a read
// callback into a window of its own, so the whole stream never needs to be in memory.
#pragma once

#include <cstddef>
#include <cstdint>

namespace scanip_mash {

/// Error numbers of the decoder; 0 is success.
enum MashError : int {
  kMashOk = 0,
  kMashNoMemory = 2,
  kMashBadHeader = 3,        ///< short header, wrong magic or bits per pixel
  kMashBadMode = 4,          ///< block mode 5
  kMashBadDepth = 5,         ///< bits per pixel not 8, 16, 24, 32 (derived check)
  kMashModeMissing = 7,      ///< a value missing from the block-mode list
  kMashLayoutMissing = 8,    ///< a value missing from the residual-layout list
  kMashRiceMissing = 9,      ///< a value missing from a Rice-parameter list
  kMashEndOfStream = 11,     ///< a code reaches past the last byte delivered
  kMashBadBaseChannel = 12,  ///< the channel transform's base names no channel
  kMashLayoutOutside = 13,   ///< a layout-2 code marks position 32
  kMashBadSize = 14,         ///< width or height 0, or a plane above 2^31 - 1 bytes
};

inline constexpr size_t kMashHeaderBytes = 32;

/// The read callback: fills up to \p wanted bytes at \p buffer. \returns the bytes delivered;
/// fewer than wanted marks the end of the input.
using MashRead = size_t (*)(uint8_t* buffer, size_t wanted, void* context);

/// The header fields and the values derived from them.
struct MashHeader {
  uint32_t width = 0, height = 0;
  uint16_t bits_per_pixel = 0;
  uint8_t transform = 0;  ///< bits 7-4 base channel, bit 3 - ch: add the base to channel ch
  uint32_t channels = 0;
  uint64_t line_bytes = 0;
  uint64_t blocks = 0;
  uint32_t last_block = 0;  ///< pixels in the last block
};

/// Reads the header from the first 32 bytes at \p bytes (\p size available).
/// \returns 0, kMashBadHeader or kMashBadSize.
int ParseMashHeader(const uint8_t* bytes, size_t size, MashHeader* header);

struct MashDecoderState;

/// One stream being decoded: open, one decode_line per line, close.
class MashDecoder {
 public:
  MashDecoder() = default;
  ~MashDecoder() { close(); }
  MashDecoder(const MashDecoder&) = delete;
  MashDecoder& operator=(const MashDecoder&) = delete;

  /// Reads and checks the header, allocates the input window and the zero previous line.
  /// \returns 0 or an error number.
  int open(MashRead read, void* context);
  /// Decodes the next line into header().line_bytes bytes at \p destination against
  /// previous_line(). \returns 0 or an error number; after an error the stream is done.
  int decode_line(uint8_t* destination);
  /// Frees the buffers.
  void close();

  const MashHeader& header() const { return header_; }
  /// The line the next line is predicted from; the caller keeps it up to date.
  uint8_t* previous_line();

 private:
  int decodeBlock(uint32_t n, uint8_t* out, const uint8_t* up, bool first_block);

  MashHeader header_;
  MashDecoderState* state_ = nullptr;
};

}  // namespace scanip_mash
