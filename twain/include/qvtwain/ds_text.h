// twain/include/qvtwain/ds_text.h - text conversions of the data source
// Narrow texts of the data source are in the ANSI code page (the application's C locale
// stays as it is); fixed text fields of the binary records are read no further than
// the field.
#pragma once

#include "win/types.h"

#include <string>
#include <string_view>

/// ANSI (CP_ACP) to UTF-16 and back; an unconvertible text gives an empty one.
std::u16string AnsiToWide(std::string_view text);
std::string WideToAnsi(std::u16string_view text);

/// The text of a fixed field up to its first terminator or its end.
std::string FieldText(const char* field, size_t size);
std::u16string FieldText(const WCHAR* field, size_t size);
