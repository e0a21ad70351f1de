// pf/render/include/qvrender/rm_devfont.h - the device's resident fonts
// Font records (device-data kind 11) are sorted into the fonts offered to GDI and the
// substitution fonts; each offered font gets a description block (header, width table,
// IFIMETRICS, kerning pairs, glyph-map data), each record a font item.
#pragma once

#include "qvrender/render_pdev.h"
#include "win/winddi.h"

namespace Qvpf {

/// One font record as the substitution and default-font code sees it.
struct DevFontItem {
  WCHAR name[32];  ///< the font's wide name
  BYTE pitchAndFamily;
  BYTE charSet;
  WORD weight;
  WORD flags;
  char deviceName[16];  ///< the multibyte face name of the record, blank padded
  WORD pitch;           ///< the record's substitution pitch (590 when it has none)
  DWORD id;             ///< the record's id text as a hexadecimal number
};

/// A row of the device-font name table.
struct DevFontNameRow {
  WCHAR face[32];
  WCHAR family[32];
  WCHAR device[32];
};

/// The 80 rows of the name table.
inline constexpr size_t kDevFontNameRows = 80;
const DevFontNameRow* DevFontNameTable();
/// The row whose device name equals \p deviceName (code page 932, else UTF-8), or null.
const DevFontNameRow* ResolveDeviceFontName(const char* deviceName, size_t bytes);

}  // namespace Qvpf
