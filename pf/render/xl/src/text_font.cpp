// pf/render/xl/src/text_font.cpp - the font of a batch of glyphs
// Chooses the font kind (device font, downloaded TrueType or bitmap font), checks that a
// device font standing in for a TrueType font has every character, and derives the
// character attributes and the PCL XL font name from the font object.

#include "qvrender/text_output.h"

#include "qvrender/font_subst.h"
#include "qvrender/rm_access.h"
#include "qvrender/rm_devfont.h"
#include "text_items.h"
#include "win/memory.h"
#include "win/text.h"

#include <cstdio>
#include <cstring>

namespace Qvpf {

namespace text_font {

// Chooses how a batch of glyphs is drawn (device font, TrueType download or bitmap download) and
// fills the attributes the run is written with. TextSelectFontKind makes the first choice, asking
// FontFindSubstitute when substitution is switched on; TextCheckDeviceChars can then withdraw a
// device font that lacks a character. TextComputeAttributes splits the font's transform into size,
// scale, shear and angle, may turn TrueType into bitmap, and calls TextBuildFontName last. The
// order matters because each step reads the kind the earlier ones left behind.
bool IsTrueType(const FONTOBJ* font) { return (font->flFontType & FO_TYPE_TRUETYPE) != 0; }

/// Kind 1 for a TrueType font that is not drawn as bitmaps, else kind 2.
int FallbackKind(const RenderPDev* pdev, const FONTOBJ* font) {
  return IsTrueType(font) && text_items::Value(pdev, text_items::kTrueTypeAsBitmap) == 0
             ? kTextKindTrueType
             : kTextKindBitmap;
}

/// The face name in the ANSI code page into \p out, at most \p limit bytes and never a
/// split double-byte character; \returns the bytes written (no NUL).
DWORD FaceBytes(const IFIMETRICS* ifi, char* out, DWORD limit) {
  LPCWSTR face = TextFaceName(ifi);
  const size_t chars = std::char_traits<char16_t>::length(face);
  if (chars == 0 || limit == 0) return 0;
  ULONG written = 0;
  EngUnicodeToMultiByteN(out, limit, &written, const_cast<PWSTR>(face),
                         static_cast<ULONG>(chars * sizeof(WCHAR)));
  if (written > limit) written = limit;
  // Step over whole characters; a lead byte whose trail byte was cut goes.
  const UINT acp = GetACP();
  DWORD at = 0;
  while (at < written) {
    const DWORD step = IsDBCSLeadByteEx(acp, static_cast<BYTE>(out[at])) != FALSE ? 2 : 1;
    // With a limit of 67 and a face of 34 double-byte characters, at stops at 66; the lone lead
    // byte in the last place is cleared below and 66 is returned.
    if (at + step > written) break;
    at += step;
  }
  std::memset(out + at, 0, written - at);
  return at;
}

// A suffix goes in whole or not at all: one that would not fit together with its NUL is dropped.
// The name must already be terminated, which TextBuildFontName ensures by zeroing the buffer
// first.
void Append(char* name, const char* text) {
  const size_t have = std::strlen(name), add = std::strlen(text);
  if (have + add < kTextFontNameMax) std::memcpy(name + have, text, add + 1);
}

// Copies the representation instead of converting the value, so 1.0f gives 0x3F800000 and sizes
// that differ only slightly still give different names.
DWORD FloatBits(FLOAT v) {
  DWORD bits = 0;
  std::memcpy(&bits, &v, sizeof bits);
  return bits;
}

}  // namespace text_font

// Gives an empty string, not null, when there are no metrics or the offset leaves no room for one
// character within cjThis, so callers may read the first character unconditionally. Otherwise the
// result points into ifi and lives only as long as it does.
LPCWSTR TextFaceName(const IFIMETRICS* ifi) {
  if (ifi == nullptr || ifi->dpwszFaceName <= 0 ||
      static_cast<size_t>(ifi->dpwszFaceName) + sizeof(WCHAR) > ifi->cjThis)
    return u"";
  return reinterpret_cast<LPCWSTR>(reinterpret_cast<const BYTE*>(ifi) + ifi->dpwszFaceName);
}

// Windows marks the vertical variant of a face with a leading @.
bool TextIsVerticalFace(const IFIMETRICS* ifi) { return TextFaceName(ifi)[0] == u'@'; }

// Success is 0, with *index left at kTextNoDeviceFont when no device font applies. A failed search
// gives -1 and an unsupported variant 1; TextSelectFontKind treats both as failure.
int FontFindSubstitute(RenderPDev* pdev, FONTOBJ* font, DWORD* index) {
  IFIMETRICS* ifi = FONTOBJ_pifi(font);
  if (ifi == nullptr) return -1;
  *index = kTextNoDeviceFont;
  if (pdev->fontItems == nullptr || pdev->fontItemCount == 0 || !text_font::IsTrueType(font))
    return 0;
  LPCWSTR face = TextFaceName(ifi);
  const DWORD variant = text_items::Value(pdev, text_items::kSubstVariant);
  DWORD found = kTextNoDeviceFont;
  // Under variant 2 the substitution table alone decides, and finding nothing there is a success
  // without a device font.
  if (variant == 2) {
    const int r = FontSubstLookup(&pdev->fontSubstTable, font, face, pdev->printer, nullptr,
                                  pdev->fontItemCount, pdev->fontItems, &found);
    if (r == kFontSubstChosen) {
      *index = found;
      return 0;
    }
    return r == kFontSubstNone ? 0 : -1;
  }
  if (variant != 0) return 1;
  int r = FontSubstLookup(&pdev->fontSubstTable, font, face, pdev->printer, nullptr,
                          pdev->fontItemCount, pdev->fontItems, &found);
  // Under variant 0 a miss in the table goes on to FontMatchDevice; any result other than a chosen
  // font then ends in -1.
  if (r == kFontSubstNone)
    r = FontMatchDevice(&pdev->fontSubstTable, font, face, pdev->printer, nullptr,
                        pdev->fontItemCount, pdev->fontItems, &found);
  if (r != kFontSubstChosen) return -1;
  *index = found;
  return 0;
}

int TextSelectFontKind(RenderPDev* pdev, FONTOBJ* font, STROBJ* str, int* kind, DWORD* index) {
  *index = kTextNoDeviceFont;
  *kind = kTextKindTrueType;
  // Such a string carries glyph indices instead of characters, so there are no codes to look up in
  // a device font and the choice is between the two soft kinds.
  if ((str->flAccel & SO_GLYPHINDEX_TEXTOUT) != 0) {
    *kind = text_font::FallbackKind(pdev, font);
    return 0;
  }
  if ((font->flFontType & FO_TYPE_DEVICE) != 0) {
    // iFace counts from 1, so 0 must be refused before it is used as iFace - 1.
    if (font->iFace < 1 || font->iFace > pdev->fontCount || pdev->fontInfos == nullptr ||
        pdev->fontInfos[font->iFace - 1] == nullptr || pdev->fontItems == nullptr)
      return -1;
    const auto* info = reinterpret_cast<const DevFontInfoHeader*>(pdev->fontInfos[font->iFace - 1]);
    for (DWORD i = 0; i < pdev->fontItemCount; ++i) {
      // The two tables are joined by fontId. The index handed back is a position in fontItems,
      // which need not equal iFace - 1.
      if (pdev->fontItems[i] != nullptr && pdev->fontItems[i]->fontId == info->fontId) {
        *index = i;
        *kind = kTextKindDevice;
        return 0;
      }
    }
    return -1;
  }
  if (text_items::Value(pdev, text_items::kTrueTypeHandling) == 3) {
    DWORD found = kTextNoDeviceFont;
    if (FontFindSubstitute(pdev, font, &found) != 0) return -1;
    if (found != kTextNoDeviceFont) {
      *index = found;
      *kind = kTextKindDevice;
      return 0;
    }
  }
  *kind = text_font::FallbackKind(pdev, font);
  return 0;
}

// The answer is in *kind, not in the return value, which is 0 on every path. When the metrics
// cannot be loaded the kind stays as it was and the device font is used unchecked. The characters
// in chars are rewritten in place, so the caller must pass a copy it can spare.
int TextCheckDeviceChars(RenderPDev* pdev, FONTOBJ* font, ULONG count, int* kind, WCHAR* chars,
                         DWORD index) {
  if (index >= pdev->fontItemCount || pdev->fontItems[index] == nullptr) return 0;
  const BYTE charset = pdev->fontItems[index]->charset;
  for (ULONG i = 0; i < count; ++i) {
    if (charset == 128) {
      if (chars[i] == 0x00A0) chars[i] = 0x0020;
      if (chars[i] == 0x00A5) chars[i] = 0x005C;
    } else if ((charset == 2 || charset == 255) && chars[i] >= 0xF000 && chars[i] <= 0xF0FF) {
      // The sum wraps in 16 bits, which strips the private-use prefix: 0xF041 + 0x1000 becomes
      // 0x0041.
      chars[i] = static_cast<WCHAR>(chars[i] + 0x1000);
    }
  }
  // A genuine device font needs the character replacements above but no coverage check.
  if ((font->flFontType & FO_TYPE_DEVICE) != 0) return 0;

  // A TrueType font drawn in a device font: every character must be in the device font.
  BYTE* record = nullptr;
  DWORD size = 0;
  WORD pitch = 590;
  if (DevFontLoadMetrics(pdev, &record, &size, index + 1, nullptr, &pitch) == 0) return 0;
  BYTE* info = DevFontCreateInfo(pdev, record, size);
  if (info == nullptr) {
    HeapFree(pdev->heap, 0, record);
    return 0;
  }
  DevFontGlyphMap map;
  if (DevFontInitGlyphMap(record, &map, size) == 0) {
    const int fallback = text_font::FallbackKind(pdev, font);
    for (ULONG i = 0; i < count; ++i) {
      char bytes[2] = {0, 0};
      const int n = WideCharToMultiByte(CP_ACP, 0, &chars[i], 1, bytes, 2, nullptr, nullptr);
      // The conversion puts '?' in place of a character the code page lacks, so a '?' that was not
      // one in the source means the character is missing.
      if (n == 1 && bytes[0] == '?' && chars[i] != u'?') {
        *kind = fallback;
        continue;
      }
      // The lead byte goes into the high half: 0x82 and 0xA0 give 0x82A0. The casts to BYTE keep a
      // negative char from spreading its sign over the upper bits.
      const DWORD code =
          n == 2 ? (DWORD{static_cast<BYTE>(bytes[0])} << 8) | static_cast<BYTE>(bytes[1])
                 : static_cast<BYTE>(bytes[0]);
      const WORD width = DevFontMapChar(&map, code);
      // Both 0 and 0xFFFF count as absent, and one absent character moves the whole batch to the
      // fallback kind.
      if (width == 0 || width == 0xFFFF) {
        *kind = fallback;
        break;
      }
    }
  }
  HeapFree(pdev->heap, 0, info);
  HeapFree(pdev->heap, 0, record);
  return 0;
}

int TextBuildFontName(RenderPDev* pdev, FONTOBJ* font, STROBJ* /*str*/, int kind, DWORD index,
                      IFIMETRICS* ifi, TextAttributes* attrs) {
  std::memset(attrs->fontName, 0, sizeof attrs->fontName);
  if (kind == kTextKindDevice) {
    if (index < pdev->fontItemCount && pdev->fontItems[index] != nullptr) {
      const DeviceFontEntry& e = *pdev->fontItems[index];
      std::memcpy(attrs->fontName, e.xlFontName, sizeof e.xlFontName);
      // The copied field may be full to its last byte, so the terminator is forced before the
      // name's length is taken.
      attrs->fontName[sizeof e.xlFontName - 1] = '\0';
      attrs->symbolSet = e.xlSymbolSet;
    }
    return 0;
  }
  // The suffixes take at most 7 bytes for a TrueType and 30 for a bitmap font; the face
  // keeps what is left of the 97 (and never more than 94).
  const bool bitmap = kind == kTextKindBitmap;
  attrs->symbolSet = bitmap ? 309 : 590;
  char* name = attrs->fontName;
  text_font::FaceBytes(ifi, name, bitmap ? 67 : 90);
  char part[40];
  // Different fonts can share this face name, so a number from the font object keeps them apart.
  // iUniq differs for each realization, which suits bitmaps; iTTUniq is the same at every size,
  // which suits an outline.
  if (PdevIsTolvarDevice() != FALSE && std::strcmp(name, "EUDC") == 0) {
    const ULONG uniq = bitmap ? font->iUniq : static_cast<ULONG>(font->iTTUniq);
    std::snprintf(part, sizeof part, ":%x", uniq);
    text_font::Append(name, part);
  }
  if (!bitmap) {
    text_font::Append(name, ":OL");
    // An outline's name carries the face's own bold and italic bits. Simulated styles are not
    // named here, since TextComputeAttributes expresses them as shear and bold value.
    if ((ifi->fsSelection & 0x20) != 0) text_font::Append(name, ":B");
    if ((ifi->fsSelection & 0x01) != 0) text_font::Append(name, ":I");
    return 0;
  }
  // Size, angle and horizontal scale become part of a bitmap font's name, so each combination is a
  // separate font. Size 100, angle 90 and scale 1 give :42C80000:0090:3F800000, which is 23 bytes.
  std::snprintf(part, sizeof part, ":%08X:%04u:%08X", text_font::FloatBits(attrs->charSize),
                static_cast<unsigned>(attrs->angle), text_font::FloatBits(attrs->scaleX));
  text_font::Append(name, part);
  text_font::Append(name, ":BM");
  if ((font->flFontType & FO_SIM_BOLD) != 0) text_font::Append(name, ":B");
  if ((font->flFontType & FO_SIM_ITALIC) != 0) text_font::Append(name, ":I");
  // Reset only after the name has been formatted from them; the run is then written unrotated and
  // unscaled.
  attrs->angle = 0;
  attrs->scaleX = 1.0f;
  return 0;
}

int TextComputeAttributes(RenderPDev* pdev, FONTOBJ* font, STROBJ* str, int* kind, DWORD index,
                          TextAttributes* attrs, TtFontTables* tables, IFIMETRICS* ifi) {
  XFORMOBJ* xo = FONTOBJ_pxoGetXform(font);
  if (xo == nullptr) return -1;
  XFORML m{};
  if (XFORMOBJ_iGetXform(xo, &m) == DDI_ERROR) return -1;
  TextDecomposeTransform(m.eM11, m.eM12, m.eM21, m.eM22, attrs);

  const FLOAT upm = static_cast<FLOAT>(ifi->fwdUnitsPerEm);
  attrs->charSize = upm;
  if (attrs->scaleY != 0) {
    // Moves the size of the vertical scale into charSize and leaves only its sign. With 2048 units
    // per em, scaleY -0.05 and scaleX 0.1, charSize becomes 102.4, scaleY -1 and scaleX 2.
    const FLOAT d = attrs->scaleY < 0 ? -attrs->scaleY : attrs->scaleY;
    attrs->charSize = upm * d;
    attrs->scaleY = attrs->scaleY / d;
    attrs->scaleX = attrs->scaleX / d;
  }
  const bool vertical = TextIsVerticalFace(ifi);
  // A vertical face goes straight to bitmap without loading tables; a TrueType font whose tables
  // fail to load follows it.
  if (*kind == kTextKindTrueType &&
      (vertical || TtLoadFontTables(pdev, font, TextFaceName(ifi), tables) != 0))
    *kind = kTextKindBitmap;
  // Must come after the kind is final and charSize is scaled, because both shape the name.
  TextBuildFontName(pdev, font, str, *kind, index, ifi, attrs);
  attrs->subMode = vertical ? 1 : 0;
  attrs->writingMode = vertical ? 1 : 0;
  if (*kind == kTextKindBitmap) {
    attrs->shearX = attrs->shearY = attrs->boldValue = 0;
  } else {
    // Added, not assigned, so a slant already in the transform is kept.
    if ((font->flFontType & FO_SIM_ITALIC) != 0) attrs->shearX += 0.3162f;
    attrs->boldValue = (font->flFontType & FO_SIM_BOLD) != 0 ? 0.015f : 0.0f;
  }
  return 0;
}

}  // namespace Qvpf
