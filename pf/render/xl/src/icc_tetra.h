// pf/render/xl/src/icc_tetra.h - tetrahedral interpolation weights of a cube cell
// Shared by the ICC transforms and the simulation tables: both interpolate a 17^3 grid.
#pragma once

// Tetrahedral weights of three fractions (0..one): (one - largest), (largest - middle),
// (middle - smallest), smallest, and the two intermediate corners (index r*4 + g*2 + b).
template <class T>
struct IccTetra {
  T w0, w1, w2, w3;
  int c1, c2;
};

template <class T>
IccTetra<T> IccTetraOf(T fr, T fg, T fb, T one) {
  if (fr >= fg && fg >= fb) return {one - fr, fr - fg, fg - fb, fb, 4, 6};
  if (fr >= fb && fb >= fg) return {one - fr, fr - fb, fb - fg, fg, 4, 5};
  if (fb >= fr && fr >= fg) return {one - fb, fb - fr, fr - fg, fg, 1, 5};
  if (fg >= fr && fr >= fb) return {one - fg, fg - fr, fr - fb, fb, 2, 6};
  if (fg >= fb && fb >= fr) return {one - fg, fg - fb, fb - fr, fr, 2, 3};
  return {one - fb, fb - fg, fg - fr, fr, 1, 3};  // fb >= fg >= fr
}
