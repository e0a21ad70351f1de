// pf/render/xl/include/qvrender/xl_matrix.h - page matrices and the page-matrix cache
// Matrices are 2x3 floats applied to row vectors; A x B applies A first. One product
// serves every form below.
#pragma once

#include "qvrender/render_pdev.h"
#include "qvrender/xl_state.h"

/// \p out = \p a x \p b (\p out may be \p a or \p b).
void XfMatrixProduct(Qvpf::XlMatrix* out, const Qvpf::XlMatrix& a, const Qvpf::XlMatrix& b);
/// \p a = \p a x \p b.
void XfMatrixMultiplyInPlace(Qvpf::XlMatrix* a, const Qvpf::XlMatrix& b);
/// \p out = \p a x \p b. -1 for a null argument.
int XfMatrixProductChecked(Qvpf::XlMatrix* out, const Qvpf::XlMatrix* a, const Qvpf::XlMatrix* b);
/// The matrix that applies \p a, then \p b.
void XfMatrixMultiply(Qvpf::XlMatrix* out, const Qvpf::XlMatrix& a, const Qvpf::XlMatrix& b);
/// The identity. 0; -1 without a matrix.
int XfMatrixIdentity(Qvpf::XlMatrix* m);
/// Translates before the matrix: dx += m11*tx + m21*ty, dy += m12*tx + m22*ty.
void XfPreTranslate(Qvpf::XlMatrix* m, FLOAT tx, FLOAT ty);
/// Negates m21 and m22.
void XfFlipY(Qvpf::XlMatrix* m);

/// Resets the graphics state and zeroes the cached page matrix (its validity flag kept),
/// so that the next matrix is written. -1 for a null PDEV.
int XlResetMatrix(Qvpf::RenderPDev* pdev);
/// Writes \p m (XlWriteMatrix) unless the cache is valid and holds exactly \p m; stores
/// it after a successful write. -1 on failure.
int XlApplyMatrix(Qvpf::RenderPDev* pdev, const Qvpf::XlMatrix& m);
