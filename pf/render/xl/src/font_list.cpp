// pf/render/xl/src/font_list.cpp - the list of soft fonts sent on the current page

#include "qvrender/font_list.h"

#include "qvrender/xl_emit.h"
#include "win/memory.h"

#include <cstring>

namespace Qvpf {

namespace font_list {

bool SameName(const DownloadedFont* font, const char* name) {
  return std::strncmp(font->name, name, kFontListNameMax) == 0;
}

// The record owns its large table, which has to go first. The pointer is null for a small font,
// since FontListAdd allocates records zeroed.
void FreeRecord(DownloadedFont* font) {
  if (font->largeCodes != nullptr) GlobalFree(font->largeCodes);
  GlobalFree(font);
}

int WriteRemove(RenderPDev* pdev, const DownloadedFont* font) {
  const size_t length = strnlen(font->name, kFontListNameMax);
  return XlWriteRemoveFont(pdev, static_cast<WORD>(length),
                           reinterpret_cast<const BYTE*>(font->name));
}

}  // namespace font_list

// Frees the records without writing to the stream, unlike FontRemoveDownloaded, and leaves the
// text state alone.
void FontListDiscard(RenderPDev* pdev) {
  if (pdev == nullptr) return;
  while (pdev->fontList != nullptr) {
    DownloadedFont* font = pdev->fontList;
    pdev->fontList = font->next;
    font_list::FreeRecord(font);
  }
  pdev->fontListCount = 0;
}

// Follows a font's removal: FontDownloadHeader calls it after FontListRemove, which does not do so
// itself, and FontRemoveDownloaded once the list is empty.
void FontResetTextState(XlGraphicsState* state) {
  XlGraphicsState& g = *state;
  g.textStateUnknown = 1;
  g.charAngle = 0;
  g.charScale[0] = g.charScale[1] = 1.0f;
  g.charShear[0] = g.charShear[1] = 0.0f;
  g.charBold = 0.0f;
  g.charSubMode = 0;
  g.writingMode = 0;
  std::memset(g.fontName, 0, sizeof g.fontName);
  // Copies the 7 characters without a terminator; the memset before it supplies that.
  std::memcpy(g.fontName, "No Font", 7);
  g.charSize = 0.0f;
  g.symbolSet = 0;
}

// Leaves the named font at the front of the list, found or new. A found font keeps its table
// whatever large and capacity ask for, so FontDownloadHeader checks the room beforehand.
int FontListAdd(RenderPDev* pdev, int large, DWORD capacity, const char* name, int* found) {
  if (pdev == nullptr || name == nullptr || found == nullptr) return -1;
  const size_t length = strnlen(name, kFontListNameMax);
  // The name has to leave a byte free, because its terminator is the zero already in the new
  // record.
  if (length >= kFontListNameMax) return -1;
  *found = 0;
  DownloadedFont* first = pdev->fontList;
  if (first != nullptr && font_list::SameName(first, name)) {
    *found = 1;
    return 0;
  }
  // Starts at the second record, as the first was compared above; prev is kept to unlink the match
  // before it moves to the front.
  for (DownloadedFont* prev = first; prev != nullptr && prev->next != nullptr;
       prev = prev->next) {
    DownloadedFont* font = prev->next;
    if (!font_list::SameName(font, name)) continue;
    prev->next = font->next;
    font->next = pdev->fontList;
    pdev->fontList = font;
    *found = 1;
    return 0;
  }
  auto* font = static_cast<DownloadedFont*>(GlobalAlloc(GMEM_FIXED | GMEM_ZEROINIT, sizeof(DownloadedFont)));
  if (font == nullptr) return -1;
  std::memcpy(font->name, name, length);
  if (large != 0) {
    if (capacity == 0 || capacity > 0x10000) {
      GlobalFree(font);
      return -1;
    }
    font->largeCodes = static_cast<WORD*>(GlobalAlloc(GMEM_FIXED | GMEM_ZEROINIT, sizeof(WORD) * capacity));
    if (font->largeCodes == nullptr) {
      GlobalFree(font);
      return -1;
    }
    font->largeTable = 1;
    font->largeCapacity = capacity;
  }
  font->next = pdev->fontList;
  pdev->fontList = font;
  ++pdev->fontListCount;
  return 0;
}

// Returns 0 in every case, so the caller has to read found and code: a known value gives found =
// 1, a new one gets the next code with found = 0, and a full table gives 0xFFFF. For an unlisted
// name code stays untouched.
int FontListMapCode(WORD value, WORD* code, const char* name, int* found, DownloadedFont* list) {
  if (found != nullptr) *found = 0;
  if (code == nullptr || name == nullptr || found == nullptr) return 0;
  DownloadedFont* font = list;
  while (font != nullptr && !font_list::SameName(font, name)) font = font->next;
  if (font == nullptr) return 0;
  WORD* table = font->largeTable != 0 ? font->largeCodes : font->codes;
  const DWORD capacity = font->largeTable != 0 ? font->largeCapacity : kFontListSmallCodes;
  for (DWORD i = 0; i < font->glyphCount; ++i) {
    if (table[i] != value) continue;
    *code = static_cast<WORD>(i);
    *found = 1;
    return 0;
  }
  // The caller keeps the table from filling; a full one gets no new code.
  if (font->glyphCount >= capacity || font->glyphCount == 0xFFFF) {
    *code = 0xFFFF;
    return 0;
  }
  // The index is the code under which the glyph is sent, so entries may not move while the font is
  // held. The third new value, for example, gets code 2.
  table[font->glyphCount] = value;
  *code = font->glyphCount;
  ++font->glyphCount;
  return 0;
}

// The record is unlinked and freed even when the write fails; -1 then means that the stream, not
// the list, is the problem. An unlisted name gives -1 as well.
int FontListRemove(RenderPDev* pdev, const char* name) {
  if (pdev == nullptr || name == nullptr) return -1;
  DownloadedFont* prev = nullptr;
  DownloadedFont* font = pdev->fontList;
  while (font != nullptr && !font_list::SameName(font, name)) {
    prev = font;
    font = font->next;
  }
  if (font == nullptr) return -1;
  if (prev == nullptr)
    pdev->fontList = font->next;
  else
    prev->next = font->next;
  if (pdev->fontListCount != 0) --pdev->fontListCount;
  const int written = font_list::WriteRemove(pdev, font);
  font_list::FreeRecord(font);
  return written != 0 ? -1 : 0;
}

// Removes from the tail, so the font added or found last goes last. A failed write stops the loop
// and leaves the remaining fonts listed.
int FontRemoveDownloaded(RenderPDev* pdev) {
  if (pdev == nullptr) return -1;
  while (pdev->fontList != nullptr) {
    DownloadedFont* prev = nullptr;
    DownloadedFont* last = pdev->fontList;
    while (last->next != nullptr) {
      prev = last;
      last = last->next;
    }
    if (prev == nullptr)
      pdev->fontList = nullptr;
    else
      prev->next = nullptr;
    if (pdev->fontListCount != 0) --pdev->fontListCount;
    const int written = font_list::WriteRemove(pdev, last);
    // Unlinked already: freed even when the write failed.
    font_list::FreeRecord(last);
    if (written != 0) return -1;
    // Reset only after the last font is gone.
    if (pdev->fontList == nullptr) FontResetTextState(&pdev->xl);
  }
  return 0;
}

}  // namespace Qvpf
