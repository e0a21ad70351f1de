// pf/framework/include/qvpf/codepage.h - conversions between code pages and UTF-16
// Feature names and values are UTF-8 inside the framework; Windows, the registry and the
// user interface take UTF-16; the print stream may want the ANSI code page. Conversions
// never fail visibly: on any failure the result is empty. Every input ends at its first
// null character, and invalid sequences come out as the system's replacement characters.
#pragma once

#include "win/types.h"

#include <string>

namespace Qvpf {

/// \p codePage as MultiByteToWideChar takes it: CP_ACP (the ANSI code page), CP_UTF8, ...
std::u16string MultiByteToWide(const std::string& text, UINT codePage);
std::string WideToMultiByte(const std::u16string& text, UINT codePage);

std::u16string Utf8ToWide(const std::string& text);
std::string WideToUtf8(const std::u16string& text);
/// A character the ANSI code page lacks becomes its best fit or default character.
std::u16string AnsiToWide(const std::string& text);
std::string WideToAnsi(const std::u16string& text);
std::string Utf8ToAnsi(const std::string& text);
std::string AnsiToUtf8(const std::string& text);

/// Converts the C string \p text into a new array stored in \p *out (release it with
/// delete[]). \returns its length in characters with the terminator, or 0: when the size
/// probe fails \p *out is left as it was, when the conversion fails it is set to null.
int MultiByteToWideBuffer(const char* text, WCHAR** out, UINT codePage);

}  // namespace Qvpf
