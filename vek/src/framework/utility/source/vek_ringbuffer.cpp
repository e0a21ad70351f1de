// vek/src/framework/utility/source/vek_ringbuffer.cpp - VEK_RingBuffer and its two variants
#include "vek/vek_ringbuffer.h"

#include <cstring>
#include <type_traits>

#include "vek/vek_descriptor.h"
#include "vek/vek_manager.h"
#include "vek/vek_status.h"

namespace vek {
namespace {

// Slides a window of image lines down an image for a kernel, with rows widened so that the kernel
// can reach past the edges. A create() call builds the ring and initiate() lays out its rows; each
// next() then moves the window down by one line plus the skips made since the last one. The steps
// share three counters: m_current is the line the next window belongs to, m_pending the skips not
// yet applied, and m_lines_read the lines already taken from the source. The two variants differ
// in what they put outside the image: a constant pixel or the nearest edge pixel.
constexpr const char* kRingBufferFile = "vek_ringbuffer";
constexpr const char* kInitiate = "VEK_RingBuffer::initiate()";
constexpr const char* kFillInitiate = "VEK_RingBufferConstantFill::initiate()";

// Accepts whole-byte samples only, so the division by 8 in initiate() leaves no remainder.
bool supportedSamples(const VEK_Header& h) {
  const uint16_t b = h.bits_per_sample;
  if (h.data_type() == VEK_DataType_u_integer::instance() ||
      h.data_type() == VEK_DataType_s_integer::instance())
    return b == 8 || b == 16 || b == 32;
  if (h.data_type() == VEK_DataType_floating::instance()) return b == 32 || b == 64;
  return false;
}

// Last step of both create() functions: a ring whose initiate() failed is ended here, and the
// caller gets null instead of a half-built ring.
template <class R>
R* createRing(R* ring, bool ok) {
  if (ring == nullptr) return nullptr;
  if (!ok) {
    ring->end();
    return nullptr;
  }
  ring->initiated = true;
  return ring;
}

}  // namespace

VEK_RingBuffer::~VEK_RingBuffer() { finish(); }

// Also reached from the destructor; the pointers are nulled so that a second call frees nothing
// twice. The block is freed through m_storage, since m_rows[0] need not point to its start once
// rows have been exchanged.
bool VEK_RingBuffer::finish() {
  if (m_rows != nullptr) m_manager->free(m_rows);
  if (m_storage != nullptr) m_manager->free(m_storage);
  m_rows = nullptr;
  m_storage = nullptr;
  return true;
}

// Both refusals come before any member is set or memory is taken. The kernel origin must lie
// inside the kernel, so the attr.x pixels on the left and the attr.width - 1 - attr.x on the right
// add up to the attr.width - 1 extra pixels of a row.
bool VEK_RingBuffer::initiate(VEK_SrcBuffer* src, const VEK_Header* header,
                              const VEK_KernelAttr& attr) {
  if (src == nullptr || header == nullptr || attr.width == 0 || attr.height == 0 ||
      attr.x >= attr.width || attr.y >= attr.height || !header->is_valid()) {
    m_manager->report(kStatusArgument, kInitiate, kRingBufferFile, 93);
    return false;
  }
  if (!supportedSamples(*header) || !header->is_raw()) {
    m_manager->report(kStatusUnsupported, kInitiate, kRingBufferFile, 113);
    return false;
  }
  m_source = src;
  m_width = header->width;
  m_height = header->height;
  m_pixel_bytes = static_cast<uint16_t>(header->bits_per_sample * header->channels / 8);
  m_attr.width = attr.width;
  m_attr.height = attr.height;
  m_attr.x = attr.x;
  m_attr.y = attr.y;
  // Byte offsets within a widened row. For a kernel 3 wide with x = 1, an image 100 wide and
  // 3-byte pixels, the image starts at byte 3, its last pixel at 300, and the row has 306 bytes.
  m_left_border = attr.x * m_pixel_bytes;
  m_last_pixel = (attr.x + m_width - 1) * m_pixel_bytes;
  m_row_length = (attr.width - 1 + m_width) * m_pixel_bytes;
  m_row_count = attr.height;
  m_origin_y = attr.y;
  m_storage = static_cast<uint8_t*>(m_manager->allocate(m_row_count * m_row_length));
  if (m_storage == nullptr) return false;
  // The row table is separate from the pixels, so a variant can reorder rows without copying them.
  m_rows = static_cast<uint8_t**>(m_manager->allocate(m_row_count * sizeof(uint8_t*)));
  if (m_rows == nullptr) return false;
  for (uint64_t j = 0; j < m_row_count; ++j) m_rows[j] = m_storage + j * m_row_length;
  // The source delivers lines without borders, hence the image width here and not m_row_length.
  return m_source->block_bytes(m_width * m_pixel_bytes);
}

// Defers the work where it can: the skip is only counted, and next() later applies all pending
// skips in one move. At the end of the image it does nothing and still succeeds.
bool VEK_RingBuffer::skip() {
  if (m_current >= m_height) return true;
  ++m_current;
  ++m_pending;
  // The limit is one more than the skips that leave a line in use, and next() drops that extra
  // line itself. With 3 rows filled, skips 1 to 3 are only counted; a fourth drops a source line
  // at once and m_pending stays at 3.
  if (m_pending <= m_row_count && (m_filled || m_pending <= m_origin_y + 1)) return true;
  // No window will hold this line: drop it in the source.
  --m_pending;
  return skip_source();
}

bool VEK_RingBuffer::refresh() {
  if (m_pending == 0) return true;
  --m_current;
  --m_pending;
  return next();
}

// Writes the line behind the left border and releases it at once, as the row now holds its own
// copy. The count must rise with each line taken, because next() compares it with m_height to find
// the end of the image.
bool VEK_RingBuffer::read_row(uint64_t j) {
  if (!m_source->get(m_rows[j] + m_left_border, nullptr)) return false;
  ++m_lines_read;
  return m_source->release();
}

bool VEK_RingBuffer::skip_source() {
  ++m_lines_read;
  return m_source->skip();
}

// Ends each successful next(): the window has caught up, so no skip is pending.
void VEK_RingBuffer::advance() {
  ++m_current;
  m_pending = 0;
}

// ---- constant fill ----

VEK_RingBufferConstantFill* VEK_RingBufferConstantFill::create(
    VEK_Manager* manager, VEK_SrcBuffer* src, const VEK_Header* header, const VEK_KernelAttr& attr,
    const VEK_Vector<unsigned int>& values) {
  auto* ring = vek_new<VEK_RingBufferConstantFill>(manager);
  return createRing(ring, ring != nullptr && ring->initiate(src, header, attr, values));
}

namespace {

/// Appends the bytes of \p sample to \p pattern.
template <class S>
bool append(VEK_Vector<uint8_t>& pattern, const S& sample) {
  // Copies the sample in its memory order, so one append per channel leaves exactly one pixel,
  // m_pixel_bytes long, in the pattern.
  const auto* p = reinterpret_cast<const uint8_t*>(&sample);
  for (size_t i = 0; i < sizeof sample; ++i) {
    if (!pattern.push_back(p[i])) return false;
  }
  return true;
}

/// Appends to \p pattern the fill samples of integer \p values (type V, signed or not),
/// each checked against the range of its sample size. \p lines are the report lines of a
/// wrong data type or too few values, of an 8-bit and of a 16-bit value out of range
/// (a 32-bit sample holds every value).
template <class V>
bool integerPattern(VEK_Manager* manager, const VEK_Header* header, const VEK_Vector<V>& values,
                    const VEK_DataType* type, const int32_t (&lines)[3],
                    VEK_Vector<uint8_t>& pattern) {
  using S8 = std::conditional_t<std::is_signed_v<V>, int8_t, uint8_t>;
  using S16 = std::conditional_t<std::is_signed_v<V>, int16_t, uint16_t>;
  using S32 = std::conditional_t<std::is_signed_v<V>, int32_t, uint32_t>;
  if (header->data_type() != type || values.size() < header->channels) {
    manager->report(kStatusArgument, kFillInitiate, kRingBufferFile, lines[0]);
    return false;
  }
  // One sample of type S, refused at \p line when \p v does not keep its value in S.
  auto put = [&](auto sample_type, V v, int32_t line) {
    using S = decltype(sample_type);
    // The round trip through S shows whether the value fits. For 8-bit unsigned samples 256 comes
    // back as 0 and is refused; for signed ones 200 comes back as -56, while -1 survives.
    if (static_cast<V>(static_cast<S>(v)) != v) {
      manager->report(kStatusArgument, kFillInitiate, kRingBufferFile, line);
      return false;
    }
    return append(pattern, static_cast<S>(v));
  };
  for (uint16_t c = 0; c < header->channels; ++c) {
    const uint16_t bits = header->bits_per_sample;
    // The last branch can only mean 32 bits, since the base initiate() has already refused other
    // integer sizes.
    const bool ok = bits == 8    ? put(S8{}, values[c], lines[1])
                    : bits == 16 ? put(S16{}, values[c], lines[2])
                                 : put(S32{}, values[c], 0);
    if (!ok) return false;
  }
  return true;
}

/// Appends to \p pattern the fill samples of floating \p values (type F); the data must be
/// floating of F's size, else a report at \p line.
template <class F>
bool floatingPattern(VEK_Manager* manager, const VEK_Header* header, const VEK_Vector<F>& values,
                     int32_t line, VEK_Vector<uint8_t>& pattern) {
  if (header->data_type() != VEK_DataType_floating::instance() ||
      header->bits_per_sample != sizeof(F) * 8 || values.size() < header->channels) {
    manager->report(kStatusArgument, kFillInitiate, kRingBufferFile, line);
    return false;
  }
  for (uint16_t c = 0; c < header->channels; ++c) {
    const F s = values[c];
    if (!append(pattern, s)) return false;
  }
  return true;
}

}  // namespace

// The base call must come first in all four overloads: it rejects a null header, which the pattern
// builder reads without a check.
bool VEK_RingBufferConstantFill::initiate(VEK_SrcBuffer* src, const VEK_Header* header,
                                          const VEK_KernelAttr& attr,
                                          const VEK_Vector<unsigned int>& values) {
  return VEK_RingBuffer::initiate(src, header, attr) &&
         integerPattern(m_manager, header, values, VEK_DataType_u_integer::instance(),
                        {664, 675, 685}, m_pattern);
}

bool VEK_RingBufferConstantFill::initiate(VEK_SrcBuffer* src, const VEK_Header* header,
                                          const VEK_KernelAttr& attr,
                                          const VEK_Vector<int>& values) {
  return VEK_RingBuffer::initiate(src, header, attr) &&
         integerPattern(m_manager, header, values, VEK_DataType_s_integer::instance(),
                        {726, 737, 747}, m_pattern);
}

bool VEK_RingBufferConstantFill::initiate(VEK_SrcBuffer* src, const VEK_Header* header,
                                          const VEK_KernelAttr& attr,
                                          const VEK_Vector<float>& values) {
  return VEK_RingBuffer::initiate(src, header, attr) &&
         floatingPattern(m_manager, header, values, 788, m_pattern);
}

bool VEK_RingBufferConstantFill::initiate(VEK_SrcBuffer* src, const VEK_Header* header,
                                          const VEK_KernelAttr& attr,
                                          const VEK_Vector<double>& values) {
  return VEK_RingBuffer::initiate(src, header, attr) &&
         floatingPattern(m_manager, header, values, 826, m_pattern);
}

// Fills whole rows, borders included, from first to the end of the window. Lines read afterwards
// overwrite only the image part, so the borders and the rows below the image keep the fill.
void VEK_RingBufferConstantFill::fill_rows(uint64_t first) {
  if (first >= m_row_count) return;
  if (m_pixel_bytes == 1) {
    // One call covers several rows only because they are contiguous and in order, which holds as
    // long as this class does not exchange row pointers.
    std::memset(m_rows[first], m_pattern[0], (m_row_count - first) * m_row_length);
    return;
  }
  uint8_t* row = m_rows[first];
  for (uint64_t at = 0; at < m_row_length; at += m_pixel_bytes) {
    std::memcpy(row + at, m_pattern.data(), m_pixel_bytes);
  }
  for (uint64_t j = first + 1; j < m_row_count; ++j) std::memcpy(m_rows[j], row, m_row_length);
}

// Stops quietly when the image has no more lines; the remaining rows then stay as fill_rows() left
// them.
bool VEK_RingBufferConstantFill::read_rows(uint64_t first) {
  for (uint64_t j = first; j < m_row_count && m_lines_read < m_height; ++j) {
    if (!read_row(j)) return false;
  }
  advance();
  return true;
}

bool VEK_RingBufferConstantFill::next() {
  const uint64_t p = m_pending;
  uint64_t first = 0;
  if (!m_filled) {
    // The window's first line lies below image line 0 by the skips made so far.
    if (p > m_origin_y && m_current < m_height && !skip_source()) return false;
    fill_rows(0);
    m_filled = true;
    // Rows above the image keep the fill. With m_origin_y = 2 and no skips, reading starts at row
    // 2; after one skip it starts at row 1.
    first = p < m_origin_y ? m_origin_y - p : 0;
    return read_rows(first);
  }
  // A move of m_row_count + 1 lines leaves one line between the old and the new window; it must
  // leave the source unread.
  if (p >= m_row_count && m_current < m_height && !skip_source()) return false;
  if (p + 1 < m_row_count) {
    // Rows are contiguous and never exchanged here: move their contents up.
    for (uint64_t j = 0; j + p + 1 < m_row_count; ++j) {
      // Going upwards from row 0 matters: each row is copied before it is overwritten. With 5 rows
      // and p = 1, rows 2, 3 and 4 move to 0, 1 and 2, and rows 3 and 4 are refilled.
      std::memcpy(m_rows[j], m_rows[j + p + 1], m_row_length);
    }
    first = m_row_count - p - 1;
  }
  fill_rows(first);
  return read_rows(first);
}

// ---- outline copy ----

VEK_RingBufferOutlineCopy* VEK_RingBufferOutlineCopy::create(VEK_Manager* manager,
                                                             VEK_SrcBuffer* src,
                                                             const VEK_Header* header,
                                                             const VEK_KernelAttr& attr) {
  auto* ring = vek_new<VEK_RingBufferOutlineCopy>(manager);
  return createRing(ring, ring != nullptr && ring->initiate(src, header, attr));
}

void VEK_RingBufferOutlineCopy::copy_row(uint64_t to, uint64_t from) {
  std::memcpy(m_rows[to], m_rows[from], m_row_length);
}

// Reads a line and repeats its first and last pixel into the borders. A kernel 5 wide with x = 1
// gets 1 pixel on the left and 3 on the right. The cases for 1 and 3 bytes give the same result as
// the general one.
bool VEK_RingBufferOutlineCopy::read_outlined(uint64_t j) {
  if (!read_row(j)) return false;
  uint8_t* row = m_rows[j];
  const uint8_t* first = row + m_left_border;
  const uint8_t* last = row + m_last_pixel;
  uint8_t* behind = row + m_last_pixel + m_pixel_bytes;
  const uint64_t after = m_attr.width - 1 - m_attr.x;
  switch (m_pixel_bytes) {
    case 1:
      for (uint64_t i = 0; i < m_attr.x; ++i) row[i] = first[0];
      for (uint64_t i = 0; i < after; ++i) behind[i] = last[0];
      break;
    case 3:
      for (uint64_t i = 0; i < m_attr.x; ++i) {
        row[3 * i] = first[0];
        row[3 * i + 1] = first[1];
        row[3 * i + 2] = first[2];
      }
      for (uint64_t i = 0; i < after; ++i) {
        behind[3 * i] = last[0];
        behind[3 * i + 1] = last[1];
        behind[3 * i + 2] = last[2];
      }
      break;
    default:
      for (uint64_t i = 0; i < m_attr.x; ++i) {
        std::memcpy(row + i * m_pixel_bytes, first, m_pixel_bytes);
      }
      for (uint64_t i = 0; i < after; ++i) {
        std::memcpy(behind + i * m_pixel_bytes, last, m_pixel_bytes);
      }
      break;
  }
  return true;
}

bool VEK_RingBufferOutlineCopy::next() {
  const uint64_t p = m_pending;
  uint64_t first = 0;
  if (!m_filled) {
    if (p > m_origin_y && m_current < m_height && !skip_source()) return false;
    if (m_lines_read < m_height && !read_outlined(0)) return false;
    // Rows above image line 0 repeat it.
    const uint64_t above = p < m_origin_y ? m_origin_y - p : 0;
    for (uint64_t j = 1; j <= above && j < m_row_count; ++j) copy_row(j, 0);
    first = above + 1;
    m_filled = true;
  } else {
    if (p >= m_row_count && m_current < m_height && !skip_source()) return false;
    if (p + 1 < m_row_count) {
      // Kept rows move by exchanging pointers, not contents.
      for (uint64_t j = 0; j + p + 1 < m_row_count; ++j) {
        // An exchange keeps every row buffer in the table, so the freed ones can be read into
        // again. With 5 rows and p = 1 the old rows end up in the order 2, 3, 4, 1, 0.
        uint8_t* kept = m_rows[j + p + 1];
        m_rows[j + p + 1] = m_rows[j];
        m_rows[j] = kept;
      }
      first = m_row_count - p - 1;
    }
  }
  // Rows must be handled in rising order, as a row below the image copies the one above it, which
  // may itself be a copy. Row 0 has none above and keeps its contents.
  for (uint64_t j = first; j < m_row_count; ++j) {
    if (m_lines_read < m_height) {
      if (!read_outlined(j)) return false;
    } else if (j > 0) {
      copy_row(j, j - 1);  // below the image: repeat the last line
    }
  }
  advance();
  return true;
}

}  // namespace vek
