// pf/render/xl/src/xl_matrix.cpp - the matrix product and the page-matrix cache

#include "qvrender/xl_matrix.h"

#include "qvrender/xl_emit.h"

#include <cstring>

using Qvpf::RenderPDev;
using Qvpf::XlMatrix;

// Multiplies matrices in row-vector order, so the product applies a first and then b, and sends
// page matrices through XlWriteMatrix. The product is built in a local before it is stored, which
// lets out be one of the operands, as XfMatrixMultiplyInPlace needs.
void XfMatrixProduct(XlMatrix* out, const XlMatrix& a, const XlMatrix& b) {
  const XlMatrix r{a.m11 * b.m11 + a.m12 * b.m21,      a.m11 * b.m12 + a.m12 * b.m22,
                   a.m21 * b.m11 + a.m22 * b.m21,      a.m21 * b.m12 + a.m22 * b.m22,
                   a.dx * b.m11 + a.dy * b.m21 + b.dx, a.dx * b.m12 + a.dy * b.m22 + b.dy};
  *out = r;
}

void XfMatrixMultiplyInPlace(XlMatrix* a, const XlMatrix& b) { XfMatrixProduct(a, *a, b); }

int XfMatrixProductChecked(XlMatrix* out, const XlMatrix* a, const XlMatrix* b) {
  if (out == nullptr || a == nullptr || b == nullptr) return -1;
  XfMatrixProduct(out, *a, *b);
  return 0;
}

void XfMatrixMultiply(XlMatrix* out, const XlMatrix& a, const XlMatrix& b) {
  XfMatrixProduct(out, a, b);
}

int XfMatrixIdentity(XlMatrix* m) {
  if (m == nullptr) return -1;
  *m = XlMatrix{1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f};
  return 0;
}

// The shift acts before the matrix, so it is scaled by it: with m11 = 2, a tx of 5 adds 10 to dx.
void XfPreTranslate(XlMatrix* m, FLOAT tx, FLOAT ty) {
  m->dx += m->m11 * tx + m->m21 * ty;
  m->dy += m->m12 * tx + m->m22 * ty;
}

void XfFlipY(XlMatrix* m) {
  m->m21 = -m->m21;
  m->m22 = -m->m22;
}

int XlResetMatrix(RenderPDev* pdev) {
  // Also rejects a null pdev before the cache is touched.
  if (XlResetGraphicsState(pdev) != 0) return -1;
  pdev->matrixCache.matrix = XlMatrix{};
  return 0;
}

int XlApplyMatrix(RenderPDev* pdev, const XlMatrix& m) {
  if (pdev == nullptr) return -1;
  Qvpf::XlMatrixCache& c = pdev->matrixCache;
  if (c.valid != 0 && std::memcmp(&c.matrix, &m, sizeof m) == 0) return 0;
  if (XlWriteMatrix(pdev, m) != 0) return -1;
  // Stored only after a successful write.
  c.matrix = m;
  return 0;
}
