// platform/src/user/dialog_template.h - DLGTEMPLATE and DLGTEMPLATEEX read with bounds
#pragma once

#include "win/types.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace user_impl {

struct DialogItem {
  DWORD style = 0;
  DWORD exStyle = 0;
  short x = 0, y = 0, cx = 0, cy = 0;
  DWORD id = 0;
  std::u16string className;  // an atom (0x80..0x85) gives its platform class name
  std::u16string title;      // an ordinal title is "#<n>"
  std::vector<BYTE> data;    // creation data
};

struct DialogTemplate {
  bool extended = false;
  DWORD style = 0;
  DWORD exStyle = 0;
  short x = 0, y = 0, cx = 0, cy = 0;
  std::u16string menu;
  std::u16string className;
  std::u16string title;
  WORD pointSize = 0;
  WORD weight = 0;
  BYTE italic = 0;
  BYTE charset = 0;
  std::u16string face;
  std::vector<DialogItem> items;
};

/// Writes a DLGTEMPLATE of the platform's own dialogs: the header, then its items.
struct TemplateWriter {
  TemplateWriter(DWORD style, WORD items, short cx, short cy, std::u16string_view caption);
  /// One item (DWORD-aligned); the class "Button" is written as its atom, others by name.
  void item(DWORD style, short x, short y, short cx, short cy, WORD id, std::u16string_view cls,
            std::u16string_view text);
  std::vector<BYTE> bytes;

 private:
  void word(WORD v);
  void dword(DWORD v);
  void text(std::u16string_view t);
};

/// Reads a template of \p size bytes; nothing when a count or a string runs past them.
std::optional<DialogTemplate> parseDialogTemplate(const BYTE* bytes, size_t size);

}  // namespace user_impl
