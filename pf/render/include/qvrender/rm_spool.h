// pf/render/include/qvrender/rm_spool.h - the render settings file and spooler look-ups
// Plain functions over a printer handle, a file name or the device data. Each returns a
// new block (free it with RmFree) or null, or one of the documented result codes.
#pragma once

#include "qvrender/devdata.h"
#include "win/spooler.h"
#include "win/types.h"

/// Results of the form look-ups.
inline constexpr int kRmFormOk = 1;
inline constexpr int kRmFormNotFound = 2;  ///< spooler error, index beyond the count
inline constexpr int kRmFormNoForms = 3;   ///< nothing to enumerate, second query failed
inline constexpr int kRmFormBadArgs = 10;  ///< missing argument, index 0, no memory

/// A form's level-1 data with its own copy of the name (pName points at it).
struct RmFormRecord {
  FORM_INFO_1W form;
  LPWSTR name;
};

/// A form's sizes in 0.1 mm and its name (at most 31 characters and a terminator).
struct RmFormSize {
  WORD width, height, left, top, right, bottom;
  WCHAR name[32];
};

/// The settings file: the plug-in's folder and the ".ddd" file's name with the text after
/// its last '.' replaced by "cfg". Null without a name or when the path reaches 260
/// characters.
LPWSTR RmGetSettingsFilePath(const DriverData* data);
/// The lines of \p section of INI file \p file as a multi-string in a buffer of (file size
/// + 1) characters; null for a missing or empty file or section.
LPWSTR RmReadIniSection(LPCWSTR file, LPCWSTR section);

/// The font-substitution table: pairs {application font name, device font name}, each
/// null-terminated, ended by an empty string. From the printer data "FontSubTableSize"
/// and "FontSubTable" when both are there, else built from the device data.
LPWSTR RmGetFontSubstTable(HANDLE printer);
/// One pair {alias, font name} per alias of every device-font record; null when a record
/// cannot be read.
LPWSTR RmBuildFontSubstTable(DriverData* data);
/// The value of the first pair whose key equals \p key exactly (case-sensitive), or null.
LPCWSTR RmScanMultiSzPair(LPCWSTR table, LPCWSTR key);

/// The forms database (level 1) as a new array: 1, 3 when it cannot be enumerated, 10
/// without memory.
int RmEnumForms(HANDLE printer, FORM_INFO_1W** forms, DWORD* needed, DWORD* count);
/// A new level-1 record of form \p name: 1; 2 for a spooler error other than a too small
/// buffer; 3 when no buffer is needed or the second query fails; 10 for a missing name or
/// output, or no memory.
int RmGetFormByName(HANDLE printer, LPCWSTR name, FORM_INFO_1W** form);
/// Form \p index (1-based) with a copy of its name: 1; 2 beyond the count; 3 without
/// forms; 10 for index 0, a missing output or no memory.
int RmGetFormByIndex(HANDLE printer, DWORD index, RmFormRecord** record);
/// A new copy of the name of form \p index; results as RmGetFormByIndex.
int RmGetFormName(HANDLE printer, DWORD index, LPWSTR* name);
/// True when form \p index is a built-in form (flag bit 0).
bool RmIsBuiltinForm(HANDLE printer, DWORD index);
/// The sizes of form \p name (when given) or \p index, rounded to 0.1 mm: 1, or the result
/// of the look-up.
int RmGetFormSize(HANDLE printer, LPCWSTR name, DWORD index, RmFormSize* size);

/// New copies of the printer's level-5 information and of its driver information.
PRINTER_INFO_5W* RmGetPrinterInfo5(HANDLE printer);
void* RmGetPrinterDriverInfo(HANDLE printer, DWORD level);
/// The folder of the driver file with its trailing backslash: the text up to the last
/// backslash before the first ".DLL" (any case) of the driver path; null without either.
LPWSTR RmGetDriverDirectory(HANDLE printer);
/// The driver folder joined to \p fileName; null when either is missing.
LPWSTR RmGetDriverFilePath(HANDLE printer, LPCWSTR fileName);
/// The driver's per-user registry path ("Software\<sub-key>") with a trailing backslash,
/// at most 511 characters; null when it cannot be had.
LPWSTR RmGetDriverRegistryKeyPath(HANDLE printer);
