// pf/framework/include/qvpf/dme.h - DEVMODE emulation table
// Applications that write DEVMODE values meant for another driver (paper-source, media
// and collate numbers, a dmFields mask) are read through a table from section "DME,1" of
// the model's ".cfg" file. Plain C style: the table, its entry array and pair arrays are
// zero-filled global-heap blocks released by DmeFree; results are 1 for success and
// negative codes for failures; nothing throws.
#pragma once

#include "win/devmode.h"
#include "win/types.h"

#include <cstdint>

namespace Qvpf {

// Result codes.
inline constexpr int kDmeOk = 1;
inline constexpr int kDmeNullArgument = -1;  ///< also: an entry without a pair array
inline constexpr int kDmeBadIndex = -2;
inline constexpr int kDmeOutOfMemory = -3;
inline constexpr int kDmeNoPair = -4;
inline constexpr int kDmeFieldRange = -5;

// Entry indexes and their group ids.
inline constexpr uint16_t kDmeFields = 0;      ///< group 6
inline constexpr uint16_t kDmeCollate = 1;     ///< group 18
inline constexpr uint16_t kDmeResolution = 2;  ///< group 14
inline constexpr uint16_t kDmeBin = 3;         ///< group 13
inline constexpr uint16_t kDmeMedia = 4;       ///< group 24
inline constexpr uint16_t kDmeColor = 5;       ///< group 15
inline constexpr uint16_t kDmeEntryCount = 6;

/// One mapping: the number an application writes and the value this driver uses. For the
/// fields entry the application value is an action: 1 clears the DM_ bit, 2 sets it.
struct DmeValuePair {
  int32_t driverValue;
  int32_t appValue;
  uint8_t differs;  ///< 1 when the two values differ, as the loader set it
};

struct DmeEntry {
  uint16_t groupId;
  uint16_t changed;  ///< 1 when the section changed an attribute or a pair
  int16_t merge;     ///< -1 where the group does not use it
  int16_t defaultValue;
  int16_t mode;
  int16_t windowsValue;  ///< 1: start from the built-in standard Windows list
  uint16_t pairCount;
  DmeValuePair* pairs;
};

struct DmeTable {
  int32_t sectionPresent;  ///< 1 when the file has section "DME,1" (any case)
  uint8_t formDbMode;      ///< low 8 bits of "formdb.mode"
  uint16_t entryCount;     ///< always kDmeEntryCount
  DmeEntry* entries;
};

/// A (driver value, application value) pair of DmeGetBinList.
struct DmeBinPair {
  int32_t driverValue;
  int32_t appValue;
};

/// Reads the table from the INI file \p iniPath (\p unused is ignored; callers pass 1).
/// A file without the section gives the initial table. \returns null for a null path, a
/// missing file or when memory runs out.
DmeTable* DmeLoad(LPCWSTR iniPath, int unused);

/// Releases the pair arrays, the entry array and the table; a null table is ignored.
/// \p *table is left as it was.
void DmeFree(DmeTable** table);

/// \returns 1 with \p *merge of entry 1 to 4; -1 for a null table or output; -2 for any
/// other \p index.
int DmeGetMerge(const DmeTable* table, uint16_t index, int16_t* merge);

/// The dmFields mask \p fields adjusted by the fields entry and the merge values of the
/// collate (with \p collate translated), resolution, bin and media entries. \returns 1 with
/// \p *out; -1 for a null table or output; an inner step's code with \p *out untouched.
int DmeAdjustFields(DmeTable** table, DWORD fields, int16_t collate, DWORD* out);

/// Translates dmCollate, dmDefaultSource and dmMediaType of \p devmode in that order,
/// each written back at once. \returns 1; -1 for a null table or DEVMODE; otherwise the
/// first failing step's code with the fields before it already rewritten.
int DmeConvertDevmode(DmeTable** table, DEVMODEW* devmode);

/// The bin entry's pairs whose differs flag is 1, in order, as a new GlobalAlloc array
/// the caller frees with GlobalFree (\p unused is ignored; callers pass 3). \returns 1,
/// with count 0 and null when there are none; -3 out of memory; -1 for a null argument.
int DmeGetBinList(DmeTable** table, int unused, uint16_t* count, DmeBinPair** pairs);

/// "0x"/"0X" and one or more hexadecimal digits, or one or more decimal digits; no sign
/// or blank, wrapping in 32 bits. \returns 1 with \p *value, 0 for a null output or any
/// other text.
int DmeParseNumber(LPCWSTR text, int32_t* value);

/// Looks in \p section (a multi-string of lines, numbered from 1) from line \p firstLine
/// on for a line longer than \p key that begins with it (any ASCII case): the first such
/// line, or with \p lastMatch the last. \returns its number with a new GlobalAlloc copy of
/// the rest of the line in \p *value (the caller frees it); 0 without a match, for a
/// \p firstLine of 0, a null text or when \p *value already holds a copy.
uint16_t DmeFindKeyValue(uint16_t firstLine, BOOL lastMatch, LPCWSTR section, LPCWSTR key,
                         LPWSTR* value);

/// The size in bytes of the file opened for shared reading; 0 when it cannot be opened.
DWORD GetFileSizeByName(LPCWSTR path);

}  // namespace Qvpf
