// pf/render/xl/include/qvrender/text_attributes.h - the PCL XL text state of one batch of
// glyphs
#pragma once

#include "win/types.h"

namespace Qvpf {

/// The text output's font name: 97 bytes at most and a NUL.
inline constexpr DWORD kTextFontNameMax = 98;

struct TextAttributes {
  WORD angle;  ///< CharAngle, 0-359
  FLOAT scaleX, scaleY;
  FLOAT shearX, shearY;
  FLOAT boldValue;
  BYTE subMode;      ///< 1 for a vertical font
  BYTE writingMode;  ///< 1 for a vertical font
  char fontName[kTextFontNameMax];  ///< NUL-terminated
  FLOAT charSize;
  WORD symbolSet;
};

}  // namespace Qvpf
