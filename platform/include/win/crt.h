// platform/include/win/crt.h - the C runtime's calendar time, local time and wide strftime
// The time is the host clock's (host::setClock), local time follows its time-zone bias and
// the locales are the platform's own (GetLocaleInfoW), as the Windows C runtime takes them
// from the system. The process's C locale (setlocale) is never read or changed here.
#pragma once

#include "win/types.h"

#include <cstddef>
#include <cstdint>
#include <ctime>

using __time64_t = int64_t;
using errno_t = int;

/// A locale object of the C runtime; made by _wcreate_locale, freed by _free_locale.
struct _locale_struct;
using _locale_t = _locale_struct*;

/// Seconds since 1970-01-01 UTC by the host clock, also stored in *\p out when given.
__time64_t _time64(__time64_t* out);

/// \p time as local time (tm_isdst 0). \returns 0, or EINVAL for a null pointer or a
/// negative time (\p out then holds -1 in every field).
errno_t _localtime64_s(std::tm* out, const __time64_t* time);

/// A locale for the formatting calls: \p name u"" is the user's default locale, u"C" the C
/// locale, otherwise a locale name such as u"de-DE". \p category is LC_ALL or LC_TIME.
/// \returns nullptr for a locale the platform does not know.
_locale_t _wcreate_locale(int category, const WCHAR* name);
void _free_locale(_locale_t locale);

/// Formats \p time by \p format into \p out (at most \p max units with the terminator) in
/// \p locale: %a %A %c %d %H %I %j %m %M %p %S %w %x %X %y %Y %z %Z and %%; %x and %X follow the locale's short date and time patterns, %Z is
/// the host's time-zone name. \returns the units written without the terminator; 0 when
/// they do not fit or for another conversion (\p out then empty).
size_t _wcsftime_l(WCHAR* out, size_t max, const WCHAR* format, const std::tm* time,
                   _locale_t locale);
/// _wcsftime_l in the C locale (the runtime's locale until a program sets another).
size_t wcsftime(WCHAR* out, size_t max, const WCHAR* format, const std::tm* time);

/// Splits \p path into drive ("C:"), folder (up to and with its last "\" or "/"), file name
/// and extension (from the last "." of the file name). A part not wanted is a null buffer
/// with size 0. \returns 0; EINVAL for a null path or a buffer whose size does not go with
/// it, ERANGE when a part does not fit (every buffer given is then emptied).
errno_t _splitpath_s(const char* path, char* drive, size_t driveSize, char* dir, size_t dirSize,
                     char* fname, size_t fnameSize, char* ext, size_t extSize);
