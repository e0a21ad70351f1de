// vek/include/vek/vek_ringbuffer.h - windows of source lines for neighbourhood engines
// A ring buffer keeps the kh rows of a kw x kh window around the line being computed,
// each row one source line widened by the window's border. Lines are read lazily by
// `next`; lines that no window will hold are skipped in the source without a copy.
#pragma once

#include <cstdint>

#include "vek/vek_buffer.h"
#include "vek/vek_container.h"
#include "vek/vek_header.h"
#include "vek/vek_object.h"

namespace vek {

/// Window of a neighbourhood: \p width x \p height pixels, the computed pixel at (\p x, \p y)
/// inside it (x < width, y < height).
struct VEK_KernelAttr {
  VEK_KernelAttr() = default;
  VEK_KernelAttr(uint64_t w, uint64_t h, uint64_t ox, uint64_t oy)
      : width(w), height(h), x(ox), y(oy) {}
  virtual ~VEK_KernelAttr() = default;

  uint64_t width = 1;
  uint64_t height = 1;
  uint64_t x = 0;
  uint64_t y = 0;
};

/// After each `next`, row j holds image line c - y + j of the window of line c (the first
/// `next` gives c = 0); inside a row, image column i sits at window column i + x. Rows and
/// columns outside the image are borders, filled by the variant.
class VEK_RingBuffer : public VEK_Object {
 public:
  using VEK_Object::VEK_Object;
  ~VEK_RingBuffer() override;

  /// Returns the row array and the storage to the manager. \returns true.
  bool finish() override;
  /// Moves the window to the next line and fills it; false when the source fails.
  virtual bool next() = 0;
  /// Moves the window one line on without filling it; lines that no later window holds
  /// are skipped in the source. Past the last line nothing changes.
  virtual bool skip();
  /// Fills the window at the line the skips have reached, without moving further.
  virtual bool refresh();
  /// Takes \p src (its block size becomes one line), the image size and a copy of
  /// \p attr. Raw integer samples of 8, 16 or 32 bits or floating samples of 32 or 64 bits.
  virtual bool initiate(VEK_SrcBuffer* src, const VEK_Header* header, const VEK_KernelAttr& attr);

  /// Row \p j of the window, top to bottom (row_bytes() long).
  uint8_t* row(uint64_t j) const { return m_rows[j]; }
  uint8_t* const* rows() const { return m_rows; }
  uint64_t row_bytes() const { return m_row_length; }
  uint64_t row_count() const { return m_row_count; }
  /// The line whose window the next `next` completes.
  uint64_t current() const { return m_current; }
  /// Source lines taken from or skipped in the source so far.
  uint64_t lines_read() const { return m_lines_read; }
  const VEK_KernelAttr& attributes() const { return m_attr; }

 protected:
  /// Copies the next source line into row \p j after its left border.
  bool read_row(uint64_t j);
  /// Drops the next source line unread.
  bool skip_source();
  /// Finishes a `next`: the window now belongs to `current`.
  void advance();

  uint8_t** m_rows = nullptr;
  uint64_t m_lines_read = 0;
  bool m_filled = false;
  uint64_t m_pending = 0;
  uint64_t m_current = 0;
  uint64_t m_left_border = 0;
  uint64_t m_last_pixel = 0;
  uint64_t m_row_length = 0;
  uint64_t m_row_count = 0;
  uint64_t m_origin_y = 0;
  VEK_SrcBuffer* m_source = nullptr;
  uint8_t* m_storage = nullptr;
  uint64_t m_width = 0;
  uint64_t m_height = 0;
  uint16_t m_pixel_bytes = 0;
  VEK_KernelAttr m_attr;
};

/// Border pixels hold one fill pixel.
class VEK_RingBufferConstantFill : public VEK_RingBuffer {
 public:
  explicit VEK_RingBufferConstantFill(VEK_Manager* manager)
      : VEK_RingBuffer(manager), m_pattern(manager) {}

  /// A ring buffer in manager memory with one unsigned fill value per channel, or null
  /// after a report.
  static VEK_RingBufferConstantFill* create(VEK_Manager* manager, VEK_SrcBuffer* src,
                                            const VEK_Header* header, const VEK_KernelAttr& attr,
                                            const VEK_Vector<unsigned int>& values);

  bool next() override;
  using VEK_RingBuffer::initiate;
  /// The base initiate, then the fill pixel from one value per channel (later values are
  /// ignored), each checked against the sample format: double for 64-bit floating data,
  /// float for 32-bit floating data, int for signed and unsigned int for unsigned data.
  virtual bool initiate(VEK_SrcBuffer* src, const VEK_Header* header, const VEK_KernelAttr& attr,
                        const VEK_Vector<double>& values);
  virtual bool initiate(VEK_SrcBuffer* src, const VEK_Header* header, const VEK_KernelAttr& attr,
                        const VEK_Vector<float>& values);
  virtual bool initiate(VEK_SrcBuffer* src, const VEK_Header* header, const VEK_KernelAttr& attr,
                        const VEK_Vector<int>& values);
  virtual bool initiate(VEK_SrcBuffer* src, const VEK_Header* header, const VEK_KernelAttr& attr,
                        const VEK_Vector<unsigned int>& values);

 private:
  void fill_rows(uint64_t first);
  bool read_rows(uint64_t first);

  VEK_Vector<uint8_t> m_pattern;
};

/// Border pixels repeat the nearest image pixel.
class VEK_RingBufferOutlineCopy : public VEK_RingBuffer {
 public:
  using VEK_RingBuffer::VEK_RingBuffer;

  /// A ring buffer in manager memory, or null after a report.
  static VEK_RingBufferOutlineCopy* create(VEK_Manager* manager, VEK_SrcBuffer* src,
                                           const VEK_Header* header, const VEK_KernelAttr& attr);

  bool next() override;

 private:
  /// Reads row \p j and repeats its first and last pixel into the border columns.
  bool read_outlined(uint64_t j);
  void copy_row(uint64_t to, uint64_t from);
};

}  // namespace vek
