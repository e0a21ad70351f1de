// vek/src/core/affine/source/vek_affineengine.cpp - geometry, clipping and line walking of the
// affine engines
// Each output line is a straight line of source positions from (x0, y0) by (dxx, dxy) per
// pixel. Its pixels inside the valid source rectangle form one stretch, found from the two
// end points; the pixels before and after it take the fill colour.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <type_traits>

#include "vek/vek_affine.h"

namespace vek {

namespace {

constexpr const char* kAffineInitiate = "VEK_AffineEngine::initiate()";
constexpr const char* kAffineFile = "vek_affineengine";
// Steps whose two components both lie within this distance of zero count as no movement at the end
// of initiate_affine().
constexpr double kAffineEpsilon = 2.220446049250313e-16;
constexpr double kLargestSide = 4294967296.0;  // 2^32

/// Whether fill value \p v is a sample of \p bits of the signedness of T.
template <class T>
bool fillRepresentable(T v, uint16_t bits) {
  const int64_t s = static_cast<int64_t>(v);
  if (bits == 1) return s == 0 || s == 1;
  if (bits != 8 && bits != 16) return false;
  if constexpr (std::is_signed_v<T>) {
    const int64_t half = int64_t{1} << (bits - 1);
    return s >= -half && s < half;
  } else {
    return s < (int64_t{1} << bits);
  }
}

struct AffinePoint {
  double x, y;
};

// Applies the first two rows only, so the third row of the matrix has no influence on a position.
AffinePoint affineApply(const VEK_Matrix<double>& m, double x, double y) {
  return {m(0, 0) * x + m(0, 1) * y + m(0, 2), m(1, 0) * x + m(1, 1) * y + m(1, 2)};
}

}  // namespace

// VEK_AffineNNEngine passes four zero margins and clears margin_fill, so it reads the source plane
// directly and no padded copy is made.
bool VEK_AffineEngine::initiate(const VEK_Header* header, VEK_SrcBuffer* src, VEK_DstBuffer* dst,
                                const VEK_AffineData<int>& data, uint32_t left, uint32_t right,
                                uint32_t top, uint32_t bottom) {
  return initiate_affine(header, src, dst, data, left, right, top, bottom);
}

bool VEK_AffineEngine::initiate(const VEK_Header* header, VEK_SrcBuffer* src, VEK_DstBuffer* dst,
                                const VEK_AffineData<unsigned int>& data, uint32_t left,
                                uint32_t right, uint32_t top, uint32_t bottom) {
  return initiate_affine(header, src, dst, data, left, right, top, bottom);
}

// Prepares everything execute() needs: checks, output size, block sizes, fill line, and the start,
// end and steps of the first output line. The order matters: fitting changes m_header, which the
// destination block, the fill line and the end point all depend on.
template <class T>
bool VEK_AffineEngine::initiate_affine(const VEK_Header* header, VEK_SrcBuffer* src,
                                       VEK_DstBuffer* dst, const VEK_AffineData<T>& data,
                                       uint32_t left, uint32_t right, uint32_t top,
                                       uint32_t bottom) {
  // A null header skips these checks and goes on to VEK_ProcessEngine::initiate(), which has to
  // succeed before header is dereferenced below.
  if (header != nullptr) {
    const VEK_DataType* type = header->data_type();
    // Fill values of type int go with signed samples and unsigned int with unsigned ones; the
    // other pairing is an argument error.
    const VEK_DataType* own =
        std::is_signed_v<T> ? static_cast<const VEK_DataType*>(VEK_DataType_s_integer::instance())
                            : VEK_DataType_u_integer::instance();
    const bool integer =
        type == VEK_DataType_u_integer::instance() || type == VEK_DataType_s_integer::instance();
    if (!header->is_raw() || !integer) {
      m_manager->report(kStatusUnsupported, kAffineInitiate, kAffineFile, 121);
      return false;
    }
    if (type != own) {
      m_manager->report(kStatusArgument, kAffineInitiate, kAffineFile, 116);
      return false;
    }
  }
  if (!VEK_ProcessEngine::initiate(header, src, dst)) return false;
  const uint16_t channels = header->channels;
  m_bits = header->bits_per_sample;
  const VEK_Vector<T>& fill = data.fill_values;
  // An empty list is accepted. Otherwise there must be a value for each channel; surplus values
  // are ignored.
  if (!fill.empty()) {
    bool ok = fill.size() >= channels;
    for (uint16_t c = 0; ok && c < channels; ++c) ok = fillRepresentable(fill[c], m_bits);
    if (!ok) {
      m_manager->report(kStatusArgument, kAffineInitiate, kAffineFile, 150);
      return false;
    }
  }
  m_in_width = header->width;
  m_in_height = header->height;

  VEK_Matrix<double> matrix(m_manager, 3, 3);
  if (!matrix.assign(data) || matrix.rows() != 3 || matrix.columns() != 3) {
    m_manager->report(kStatusArgument, kAffineInitiate, kAffineFile, 160);
    return false;
  }
  // Fitting sizes the output to the box around the four transformed corner pixels. A 100 x 50
  // image under x' = -y, y' = x has corners spanning x -49..0 and y 0..99, giving 50 x 100 and a
  // translation by (49, 0). Fractions of a pixel in the size are cut off.
  if (data.fit != 0) {
    const double w = static_cast<double>(m_in_width - 1), h = static_cast<double>(m_in_height - 1);
    const AffinePoint corners[4] = {affineApply(matrix, 0, 0), affineApply(matrix, w, 0), affineApply(matrix, 0, h),
                              affineApply(matrix, w, h)};
    double min_x = corners[0].x, max_x = corners[0].x, min_y = corners[0].y, max_y = corners[0].y;
    for (const AffinePoint& p : corners) {
      min_x = std::min(min_x, p.x);
      max_x = std::max(max_x, p.x);
      min_y = std::min(min_y, p.y);
      max_y = std::max(max_y, p.y);
    }
    const double out_w = std::fabs(max_x - min_x) + 1, out_h = std::fabs(max_y - min_y) + 1;
    // A box that no image of 2^32 lines and columns can hold (or not a number) is refused
    // before it is converted to a size.
    if (!(out_w < kLargestSide) || !(out_h < kLargestSide)) {
      m_manager->report(kStatusArgument, kAffineInitiate, kAffineFile, 175);
      return false;
    }
    m_header.width = static_cast<uint64_t>(out_w);
    m_header.height = static_cast<uint64_t>(out_h);
    if (!matrix.translate(-min_x, -min_y)) return false;
  }

  m_left = left;
  m_right = right;
  m_top = top;
  m_bottom = bottom;
  m_margin_fill = data.margin_fill;
  const bool padded = left != 0 || right != 0 || top != 0 || bottom != 0 || m_margin_fill != 0;
  m_src_line_bytes = header->line_bytes();
  // With padding the source is taken line by line by build_padded_copy(); without it the whole
  // plane is one block, because a transformed line may need source pixels from many rows.
  const uint64_t block = padded ? m_src_line_bytes : header->plane_bytes();
  if (!src->block_bytes(block) || !dst->block_bytes(m_header.line_bytes())) return false;

  m_pixel_bytes = static_cast<uint32_t>((m_bits + 7) / 8) * channels;
  m_padded_width = m_in_width + left + right;
  m_padded_height = m_in_height + top + bottom;
  m_stride = m_src_line_bytes + uint64_t{m_pixel_bytes} * (uint64_t{left} + right);
  // Selects positions in double precision; VEK_AffineNNEngine::sample() tries its 16.16 steps only
  // while this is false.
  m_double = m_padded_width > 0x7fff || m_padded_height > 0x7fff || m_bits >= 16;
  if (padded) {
    m_padded = static_cast<uint8_t*>(m_manager->allocate(m_padded_height * m_stride));
    if (m_padded == nullptr) return false;
  }

  // The valid rectangle is in padded coordinates and includes its borders. Replicated margins lie
  // outside it, although they are present in the plane; with margin_fill it grows by the right and
  // bottom margins.
  m_min_x = left;
  m_min_y = top;
  m_max_x = static_cast<double>(left + m_in_width - 1);
  m_max_y = static_cast<double>(top + m_in_height - 1);
  if (m_margin_fill != 0) {
    m_max_x += right;
    m_max_y += bottom;
  }

  // Long enough for the largest single copy: fill() may take a whole output line, and
  // build_padded_copy() a whole padded row.
  const uint64_t fill_pixels =
      std::max(m_padded_width, m_header.width + uint64_t{left} + uint64_t{right});
  if (m_bits == 1) {
    m_fill_bit = !fill.empty() && fill[0] != 0 ? 1 : 0;
    m_fill_line = static_cast<uint8_t*>(m_manager->allocate((fill_pixels + 7) / 8));
    if (m_fill_line == nullptr) return false;
    std::memset(m_fill_line, m_fill_bit != 0 ? 0xFF : 0, (fill_pixels + 7) / 8);
  } else {
    m_fill_line = static_cast<uint8_t*>(m_manager->callocate(fill_pixels * m_pixel_bytes));
    if (m_fill_line == nullptr) return false;
    for (uint64_t i = 0; !fill.empty() && i < fill_pixels; ++i) {
      uint8_t* p = m_fill_line + i * m_pixel_bytes;
      for (uint16_t c = 0; c < channels; ++c) {
        if (m_bits == 8) {
          p[c] = static_cast<uint8_t>(fill[c]);
        } else {
          // Keeps the low 16 bits, so a signed -1 is stored as 0xFFFF.
          const uint16_t s = static_cast<uint16_t>(fill[c]);
          std::memcpy(p + 2 * c, &s, 2);
        }
      }
    }
  }

  // The matrix maps source to output, but the engine walks the output and needs the source
  // position of each pixel, hence the inverse.
  VEK_Matrix<double> inverse(m_manager, 3, 3);
  if (!inverse.invert(matrix)) {
    m_manager->report(kStatusArgument, kAffineInitiate, kAffineFile, 235);
    return false;
  }
  // Differences between neighbouring output pixels give the constant steps. When the matrix
  // doubles the size, one pixel right moves 0.5 in the source, and the last pixel of a 200-pixel
  // line is at 99.5.
  const AffinePoint p0 = affineApply(inverse, 0, 0), px = affineApply(inverse, 1, 0), py = affineApply(inverse, 0, 1);
  const AffinePoint p1 = affineApply(inverse, static_cast<double>(m_header.width - 1), 0);
  m_x0 = p0.x;
  m_y0 = p0.y;
  m_x1 = p1.x;
  m_y1 = p1.y;
  m_dxx = px.x - p0.x;
  m_dxy = px.y - p0.y;
  m_dyx = py.x - p0.x;
  m_dyy = py.y - p0.y;
  // Moves both end points from source to padded coordinates. With margin_fill half of the right
  // and bottom margins is added, in integer division: left 1 and right 3 give a shift of 2.
  double shift_x = left, shift_y = top;
  if (m_margin_fill != 0) {
    shift_x += right / 2;
    shift_y += bottom / 2;
  }
  m_x0 += shift_x;
  m_x1 += shift_x;
  m_y0 += shift_y;
  m_y1 += shift_y;
  // A step that moves nowhere would sample one source pixel for a whole line or image;
  // it is reported rather than answered with nothing.
  if ((std::fabs(m_dxx) <= kAffineEpsilon && std::fabs(m_dxy) <= kAffineEpsilon) ||
      (std::fabs(m_dyx) <= kAffineEpsilon && std::fabs(m_dyy) <= kAffineEpsilon)) {
    m_manager->report(kStatusArgument, kAffineInitiate, kAffineFile, 258);
    return false;
  }
  m_line = 0;
  return true;
}

// Writes count fill pixels at the cursor. For 1-bit output, cursor, bit and m_acc are shared with
// sample(): m_acc collects pending bits from the top down, and bit says how many it holds.
void VEK_AffineEngine::fill(uint8_t*& cursor, uint32_t& bit, uint64_t count) {
  if (count == 0) return;
  if (m_bits != 1) {
    const uint64_t bytes = count * m_pixel_bytes;
    std::memcpy(cursor, m_fill_line, bytes);
    cursor += bytes;
    return;
  }
  const uint8_t ones = m_fill_bit != 0 ? 0xFF : 0;
  // Completes the byte already begun, so that whole bytes can follow. With bit 6 and count 12, two
  // bits finish it, one whole byte is set, and two bits stay pending in m_acc.
  while (count > 0 && bit != 0) {
    m_acc = static_cast<uint8_t>(m_acc | ((ones & 1) << (7 - bit)));
    --count;
    if (++bit == 8) {
      *cursor++ = m_acc;
      m_acc = 0;
      bit = 0;
    }
  }
  const uint64_t whole = count / 8;
  std::memset(cursor, ones, whole);
  cursor += whole;
  // At most seven bits remain, so the byte cannot fill up here; a later fill() or sample()
  // continues it, or execute() writes it out.
  for (count %= 8; count > 0; --count) {
    m_acc = static_cast<uint8_t>(m_acc | ((ones & 1) << (7 - bit)));
    ++bit;
  }
}

// Builds the padded plane once, rows of the source first: the top and bottom margins copy finished
// rows, side margins included. m_plane is set only at the end, so after a failed read it stays
// null.
bool VEK_AffineEngine::build_padded_copy() {
  const uint64_t side = uint64_t{m_pixel_bytes};
  for (uint64_t y = 0; y < m_in_height; ++y) {
    uint8_t* row = m_padded + (m_top + y) * m_stride;
    // The source line lands directly behind the left margin, whose pixels are then filled or
    // copied from the line's first pixel.
    if (!m_src->get(row + side * m_left, nullptr) || !m_src->release()) return false;
    for (uint64_t i = 0; i < m_left; ++i) {
      std::memcpy(row + side * i, m_margin_fill != 0 ? m_fill_line : row + side * m_left, side);
    }
    uint8_t* last = row + side * m_left + m_src_line_bytes - side;
    for (uint64_t i = 1; i <= m_right; ++i) {
      std::memcpy(last + side * i, m_margin_fill != 0 ? m_fill_line : last, side);
    }
  }
  for (uint64_t y = 0; y < m_top; ++y) {
    uint8_t* row = m_padded + y * m_stride;
    if (m_margin_fill != 0) {
      std::memcpy(row, m_fill_line, m_stride);
    } else {
      std::memcpy(row, m_padded + m_top * m_stride, m_stride);
    }
  }
  for (uint64_t y = m_top + m_in_height; y < m_padded_height; ++y) {
    uint8_t* row = m_padded + y * m_stride;
    if (m_margin_fill != 0) {
      std::memcpy(row, m_fill_line, m_stride);
    } else {
      std::memcpy(row, m_padded + (m_top + m_in_height - 1) * m_stride, m_stride);
    }
  }
  m_plane = m_padded;
  return true;
}

// Produces one output line per call and returns false once all lines are done. The source plane is
// fetched on the first call and kept for the later ones.
bool VEK_AffineEngine::execute() {
  if (m_plane == nullptr) {
    if (m_padded != nullptr) {
      if (!build_padded_copy()) return false;
    } else {
      m_plane = m_src->get_block();
      if (m_plane == nullptr) return false;
    }
  }
  if (m_line >= m_header.height) return false;
  uint8_t* out = m_dst->get();
  if (out == nullptr) return false;
  const uint64_t w = m_header.width;
  const double dw = static_cast<double>(w);
  uint8_t* cursor = out;
  uint32_t bit = 0;
  m_acc = 0;
  double x = m_x0, y = m_y0;
  // Both lambdas move (x, y) on by the pixels written, so a sampled stretch after a filled one
  // starts at its own position.
  auto put_fill = [&](uint64_t n) {
    fill(cursor, bit, n);
    x += static_cast<double>(n) * m_dxx;
    y += static_cast<double>(n) * m_dxy;
  };
  auto put_sample = [&](uint64_t n) {
    // An empty stretch must not reach sample(): VEK_AffineNNEngine computes count - 1 in unsigned
    // arithmetic, which would wrap.
    if (n != 0) sample(cursor, bit, x, y, n);
    x += static_cast<double>(n) * m_dxx;
    y += static_cast<double>(n) * m_dxy;
  };
  auto inside = [&](double px, double py) {
    return m_min_x <= px && px <= m_max_x && m_min_y <= py && py <= m_max_y;
  };
  // Leading outside pixels of the line from (px, py).
  auto first_inside = [&](double px, double py) {
    double tx = 0, ty = 0;
    if (px < m_min_x && m_dxx > 0) tx = (m_min_x - px) / m_dxx;
    if (px > m_max_x && m_dxx < 0) tx = (m_max_x - px) / m_dxx;
    if (py < m_min_y && m_dxy > 0) ty = (m_min_y - py) / m_dxy;
    if (py > m_max_y && m_dxy < 0) ty = (m_max_y - py) / m_dxy;
    const double t = std::ceil(std::max({tx, ty, 0.0}));
    return t >= dw - 1 || std::isnan(t) ? w - 1 : static_cast<uint64_t>(t);
  };
  // Pixels from the line start up to the last inside one, from the end point (ex, ey).
  auto last_inside = [&](double ex, double ey) {
    double cx = dw, cy = dw;
    if (ex > m_max_x && m_dxx > 0) cx = dw - (ex - m_max_x) / m_dxx;
    if (ex < m_min_x && m_dxx < 0) cx = dw - (ex - m_min_x) / m_dxx;
    if (ey > m_max_y && m_dxy > 0) cy = dw - (ey - m_max_y) / m_dxy;
    if (ey < m_min_y && m_dxy < 0) cy = dw - (ey - m_min_y) / m_dxy;
    const double c = std::floor(std::min(cx, cy));
    return !(c > 0) ? uint64_t{0} : c >= dw ? w : static_cast<uint64_t>(c);
  };
  const bool p_in = inside(m_x0, m_y0), e_in = inside(m_x1, m_y1);
  // The rectangle is convex, so when both ends are inside, every pixel between them is too and no
  // stretch has to be computed.
  if (p_in && e_in) {
    put_sample(w);
  } else if (p_in) {
    const uint64_t k = last_inside(m_x1, m_y1);
    put_sample(k);
    put_fill(w - k);
  } else if (e_in) {
    const uint64_t t = first_inside(m_x0, m_y0);
    put_fill(t);
    // Both ends beyond the same side means that the line cannot touch the rectangle.
    put_sample(w - t);
  } else if ((m_x0 < m_min_x && m_x1 < m_min_x) || (m_x0 > m_max_x && m_x1 > m_max_x) ||
             (m_y0 < m_min_y && m_y1 < m_min_y) || (m_y0 > m_max_y && m_y1 > m_max_y)) {
    put_fill(w);
  } else {
    // The line may still pass a corner without entering. In a rectangle of 0..9 on both axes, 11
    // pixels from (-5, 5) to (5, 15) give b = 5 and a last count of 5, so nothing is sampled. The
    // maximum keeps c - b from wrapping when the last count is smaller than b.
    const uint64_t b = first_inside(m_x0, m_y0), c = std::max(b, last_inside(m_x1, m_y1));
    put_fill(b);
    put_sample(c - b);
    put_fill(w - c);
  }
  // Writes the unfinished last byte of a 1-bit line; its unused low bits are zero because m_acc
  // starts each byte at 0.
  if (m_bits == 1 && bit != 0) *cursor = m_acc;
  m_dst->release(m_header.line_bytes());
  // Both end points move down together by one output line, so their distance stays the same. This
  // happens only after the line is released; a call that fails earlier leaves the position
  // unchanged.
  m_x0 += m_dyx;
  m_y0 += m_dyy;
  m_x1 += m_dyx;
  m_y1 += m_dyy;
  ++m_line;
  return true;
}

// Clearing the pointers keeps a repeated call from freeing twice. m_plane is only dropped, as it
// points either into m_padded or to the source's block.
bool VEK_AffineEngine::finish() {
  if (m_padded != nullptr) m_manager->free(m_padded);
  if (m_fill_line != nullptr) m_manager->free(m_fill_line);
  m_padded = nullptr;
  m_fill_line = nullptr;
  m_plane = nullptr;
  return VEK_ProcessEngine::finish();
}

}  // namespace vek
