// pf/render/xl/include/qvrender/icc_profile.h - ICC profile reader and colour transform
// A transform turns 8-bit RGB (blue, green, red in memory) into 8-bit sRGB, either
// through three tone curves and a 3x3 matrix or through 256-entry input curves and a
// 17x17x17 table. Profiles of the input ('scnr') and display ('mntr') classes with RGB
// data are read; a white point with a gamma builds a matrix transform too. Per colour
// only integer arithmetic runs; both kinds end in the 12-bit sRGB encoding table.
#pragma once

#include "win/types.h"

/// Nodes on each axis of a transform table.
inline constexpr int kIccGridPoints = 17;
inline constexpr size_t kIccTableNodes = 17 * 17 * 17;

/// Modes of a transform.
inline constexpr LONG kIccUnusable = -1;
inline constexpr LONG kIccMatrix = 0;
inline constexpr LONG kIccTable = 1;

struct IccTransform {
  /// 8-bit channel value to a linear 16-bit value (matrix) or the table's 16-bit input.
  WORD curves[3][256];
  /// Rows red, green, blue of the output; 16 fraction bits.
  LONG matrix[9];
  /// 17^3 nodes of red, green, blue (linear sRGB 0..65535), [red][green][blue].
  WORD* table;
  LONG mode;
  /// Three output channels at each corner of the cube 0xEFFF..0xFFFF; corner index
  /// red * 4 + green * 2 + blue (0: low, 1: high).
  LONG nearWhite[24];
  LONG nearWhiteOn;
};

/// Answers of IccLoadProfile.
inline constexpr int kIccBadPath = -1;
inline constexpr int kIccCannotOpen = -2;
inline constexpr int kIccReadFailed = -3;
inline constexpr int kIccCannotClose = -4;
inline constexpr int kIccBadSignature = -5;
inline constexpr int kIccBadClass = -6;
inline constexpr int kIccNoTransform = -7;
inline constexpr int kIccNoMemory = -8;

/// Reads the profile at ANSI \p path into \p t. Every tag offset, size and count is held
/// to the file: a tag reaching past it, a curve count past its tag, a table grid below 2
/// points or tables past their tag answer kIccReadFailed. \returns 0 or a kIcc* answer;
/// on any failure the transform is unusable and owns nothing.
int IccLoadProfile(IccTransform* t, LPCSTR path);

/// The colour-temperature transform of white point \p kelvin (5000, 6500, 9300) and
/// \p gamma10 (gamma x 10: 10, 14, 18, 22, 26). \returns 0, or -1 (unusable) otherwise.
int IccBuildFromWhitePoint(IccTransform* t, int kelvin, int gamma10);

/// Frees the table and marks \p t unusable. \returns 0, or -1 for null.
int IccFreeProfile(IccTransform* t);

/// Converts \p n colours of 3 bytes; a null or unusable transform copies them. \p in and
/// \p out may be the same buffer.
void IccApplyTransform(const IccTransform* t, const BYTE* in, BYTE* out, size_t n);

/// The matrix from XYZ relative to white (\p x, \p y, \p z) to linear sRGB, row-major.
void IccAdaptToD65(double x, double y, double z, double out[9]);

/// The 4096-entry sRGB encoding table: entry i = round(255 * E(i / 4095)).
const BYTE* IccSrgbTable();

/// A zeroed, locked, moveable global block of \p bytes, or null.
void* MemAllocLocked(size_t bytes);
/// Frees a block of MemAllocLocked by its pointer (null is ignored).
void MemFreeLocked(void* p);
