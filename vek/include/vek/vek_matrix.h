// vek/include/vek/vek_matrix.h - dense matrices and the parameters of an affine transform
// VEK_Matrix<T> keeps rows x columns elements row by row in manager memory. The double
// matrix builds and inverts 2D homogeneous transforms: points are column vectors
// (x, y, 1), a transform M maps p to M x p, and applying A first and B second is B x A,
// which is why the builders premultiply. The colour matrices use the same layout with
// fixed-point elements.
#pragma once

#include <cstdint>

#include "vek/vek_container.h"
#include "vek/vek_fixedreal.h"
#include "vek/vek_manager.h"

namespace vek {

/// \p degrees reduced to -180 <= a < 180; a value that is not finite comes back as is.
double normalize_degrees(double degrees);

template <class T>
class VEK_Matrix : public VEK_Utility {
 public:
  /// \p rows x \p columns zeros; without memory (reported by the manager) the matrix is
  /// 0 x 0 without a table.
  VEK_Matrix(VEK_Manager* manager, uint32_t rows, uint32_t columns) : VEK_Utility(manager) {
    resize(rows, columns);
  }
  ~VEK_Matrix() override { release(); }

  uint32_t rows() const { return m_rows; }
  uint32_t columns() const { return m_columns; }
  T* data() { return m_table; }
  const T* data() const { return m_table; }
  bool has_table() const { return m_table != nullptr; }
  /// Element (\p r, \p c); only inside the matrix.
  T& operator()(uint32_t r, uint32_t c) { return m_table[uint64_t{r} * m_columns + c]; }
  const T& operator()(uint32_t r, uint32_t c) const { return m_table[uint64_t{r} * m_columns + c]; }
  /// Element (\p r, \p c), or 0 outside the matrix or without a table.
  T element(uint64_t r, uint64_t c) const {
    return m_table != nullptr && r < m_rows && c < m_columns
               ? (*this)(static_cast<uint32_t>(r), static_cast<uint32_t>(c))
               : T();
  }

  /// Gives the matrix the shape \p rows x \p columns: the table stays when the element
  /// count is unchanged and a table exists, otherwise a new zeroed table is taken. On
  /// failure the matrix is 0 x 0 without a table. \returns true on success.
  bool resize(uint32_t rows, uint32_t columns) {
    const uint64_t count = uint64_t{rows} * columns;
    if (m_table == nullptr || count != uint64_t{m_rows} * m_columns) {
      release();
      if (count != 0) {
        // A size past 64 bits asks for everything, which the manager refuses and reports.
        const uint64_t bytes = count > UINT64_MAX / sizeof(T) ? UINT64_MAX : count * sizeof(T);
        m_table = static_cast<T*>(m_manager->callocate(bytes));
        if (m_table == nullptr) return false;
      }
    }
    m_rows = rows;
    m_columns = columns;
    return true;
  }
  /// Sets every element to 0.
  void clear() {
    for (uint64_t i = 0; i < count(); ++i) m_table[i] = T();
  }
  uint64_t count() const { return m_table == nullptr ? 0 : uint64_t{m_rows} * m_columns; }

  /// 1 on the diagonal, 0 elsewhere; false for a matrix that is not square.
  bool identity();
  /// Copies \p other, taking its shape; nothing happens onto itself. False without memory.
  bool assign(const VEK_Matrix& other);
  /// A new matrix in \p manager's memory equal to \p other; null without memory.
  static VEK_Matrix* clone(VEK_Manager* manager, const VEK_Matrix& other);
  /// this = \p a x \p b (either may be this). False when b.rows() differs from
  /// a.columns(), this has no table, or memory runs out.
  bool multiply(const VEK_Matrix& a, const VEK_Matrix& b);
  /// this = \p m x this.
  bool premultiply(const VEK_Matrix& m) { return multiply(m, *this); }
  /// this = [[1, 0, tx], [0, 1, ty], [0, 0, 1]] x this.
  bool translate(double tx, double ty);
  /// this = R x this: R turns the picture clockwise on the page (y grows downward) by a
  /// positive angle in degrees; exact for the quarter turns.
  bool rotate(double degrees);
  /// this = \p source inverted by Gauss-Jordan elimination with row pivoting. False
  /// when \p source is not square, this has at most one row, either has no table, work
  /// memory cannot be taken or a pivot is not above 2^-52; this is then unspecified.
  bool invert(const VEK_Matrix& source);

 private:
  void release() {
    if (m_table != nullptr) m_manager->free(m_table);
    m_table = nullptr;
    m_rows = 0;
    m_columns = 0;
  }

  uint32_t m_rows = 0;
  uint32_t m_columns = 0;
  T* m_table = nullptr;
};

template <class T>
bool VEK_Matrix<T>::identity() {
  if (m_rows != m_columns) return false;
  clear();
  for (uint32_t i = 0; i < m_rows && m_table != nullptr; ++i) (*this)(i, i) = T(1);
  return true;
}

template <class T>
bool VEK_Matrix<T>::assign(const VEK_Matrix& other) {
  if (&other == this) return true;
  if ((m_rows != other.m_rows || m_columns != other.m_columns || m_table == nullptr) &&
      !resize(other.m_rows, other.m_columns))
    return false;
  for (uint64_t i = 0; i < other.count(); ++i) m_table[i] = other.m_table[i];
  return true;
}

template <class T>
VEK_Matrix<T>* VEK_Matrix<T>::clone(VEK_Manager* manager, const VEK_Matrix& other) {
  auto* copy = vek_new<VEK_Matrix>(manager, other.m_rows, other.m_columns);
  if (copy == nullptr) return nullptr;
  if (copy->m_rows != other.m_rows || copy->m_columns != other.m_columns) {
    VEK_Utility::destroy(copy);
    return nullptr;
  }
  for (uint64_t i = 0; i < other.count(); ++i) copy->m_table[i] = other.m_table[i];
  return copy;
}

template <>
bool VEK_Matrix<double>::multiply(const VEK_Matrix& a, const VEK_Matrix& b);
template <>
bool VEK_Matrix<double>::translate(double tx, double ty);
template <>
bool VEK_Matrix<double>::rotate(double degrees);
template <>
bool VEK_Matrix<double>::invert(const VEK_Matrix& source);

/// Parameters of an affine transform: the 3 x 3 forward matrix (source coordinates to
/// output coordinates), the fit flag (output sized to the bounding box of the
/// transformed image), one fill value per channel for output pixels outside the source,
/// and the margin-fill flag of the engines with margins. \p T is int for signed image
/// data and unsigned int for unsigned data.
template <class T>
class VEK_AffineData : public VEK_Matrix<double> {
 public:
  /// The identity, fit 1, no fill values, margin fill 1.
  explicit VEK_AffineData(VEK_Manager* manager)
      : VEK_Matrix<double>(manager, 3, 3), fill_values(manager) {
    identity();
  }

  /// Copies matrix, flags and fill values; nothing happens onto itself.
  bool assign(const VEK_AffineData& other) {
    if (&other == this) return true;
    if (!VEK_Matrix<double>::assign(other)) return false;
    fit = other.fit;
    margin_fill = other.margin_fill;
    return fill_values.assign(other.fill_values.begin(), other.fill_values.end());
  }
  /// Replaces the fill values by a copy of \p values.
  bool set_fill_values(const VEK_Vector<T>& values) {
    return fill_values.assign(values.begin(), values.end());
  }

  uint8_t fit = 1;
  VEK_Vector<T> fill_values;
  uint8_t margin_fill = 1;
};

}  // namespace vek
