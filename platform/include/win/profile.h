// platform/include/win/profile.h - INI files ("profile" functions), narrow and wide
// Section and key names compare without regard to case; a file name without a folder is
// looked for in the Windows folder. Files are read as UTF-16 when they begin with its byte
// order mark, UTF-8 with its mark, else in the ANSI code page; writes keep that form.
// Multi-string results ("a\0b\0\0") that do not fit are cut after \p size - 2
// characters and end with two terminators; they return \p size - 2.
#pragma once

#include "win/types.h"

/// A value (\p section and \p key given), all key names of a section (\p key null) or all
/// section names (\p section null). A missing value gives \p defaultValue (null: empty;
/// trailing blanks cut). Quotes around a value are removed. \returns the characters
/// stored without terminator; a value that does not fit is cut and \p size - 1 returned.
DWORD GetPrivateProfileStringW(LPCWSTR section, LPCWSTR key, LPCWSTR defaultValue, LPWSTR buffer,
                               DWORD size, LPCWSTR file);
DWORD GetPrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR buffer,
                               DWORD size, LPCSTR file);
/// The value as a decimal integer: the digits up to the first other character ("102abc"
/// is 102), 0 for a value below zero, \p defaultValue when the key is missing.
UINT GetPrivateProfileIntW(LPCWSTR section, LPCWSTR key, INT defaultValue, LPCWSTR file);
/// The "key=value" lines of a section as a multi-string (comments left out).
DWORD GetPrivateProfileSectionW(LPCWSTR section, LPWSTR buffer, DWORD size, LPCWSTR file);
DWORD GetPrivateProfileSectionA(LPCSTR section, LPSTR buffer, DWORD size, LPCSTR file);
DWORD GetPrivateProfileSectionNamesW(LPWSTR buffer, DWORD size, LPCWSTR file);
/// Sets a value; a null \p value deletes the key, a null \p key the whole section. The file
/// is made when missing (its folder must exist). Other lines are kept as they are.
BOOL WritePrivateProfileStringW(LPCWSTR section, LPCWSTR key, LPCWSTR value, LPCWSTR file);
BOOL WritePrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR file);
/// Replaces a section's contents with the "key=value" strings of the multi-string
/// \p lines (null deletes the section).
BOOL WritePrivateProfileSectionW(LPCWSTR section, LPCWSTR lines, LPCWSTR file);
/// Writes \p size bytes as two upper-case hex digits each, then the checksum byte (the
/// bytes' sum modulo 256) the same way. A null \p data deletes the key.
BOOL WritePrivateProfileStructW(LPCWSTR section, LPCWSTR key, LPCVOID data, UINT size,
                                LPCWSTR file);
/// Reads what WritePrivateProfileStructW wrote. Succeeds only when the value holds exactly
/// \p size bytes and the checksum matches: else FALSE with ERROR_BAD_LENGTH or
/// ERROR_INVALID_DATA (ERROR_FILE_NOT_FOUND for a missing key), \p data left alone.
BOOL GetPrivateProfileStructW(LPCWSTR section, LPCWSTR key, LPVOID data, UINT size, LPCWSTR file);
