// pf/render/include/qvrender/devdata.h - the device-data files of a printer model
// A model ships a pair of binary files: a ".ddd" file among the driver's dependent files
// and a ".cdd" file of the same name beside it. They describe the features with their
// options, paper sizes, device fonts, mapping tables and other records. DriverDataOpen
// takes private copies of both; the reader parses records out of the copies.
//
// Every offset, count and length taken from a file is checked against its copy: a read
// that would leave the copy is a format error (code 1), never a read past it.
#pragma once

#include "win/types.h"

#include <string>
#include <vector>

/// Result codes of the reader.
inline constexpr int kDevDataOk = 0;
inline constexpr int kDevDataBadFormat = 1;  ///< bad argument or format error
inline constexpr int kDevDataNotFound = 2;
inline constexpr int kDevDataNoMemory = 4;

/// Format versions from which optional record fields are present.
inline constexpr DWORD kDevDataVersion512 = 512;
inline constexpr DWORD kDevDataVersion1024 = 1024;
inline constexpr DWORD kDevDataVersion1280 = 1280;
inline constexpr DWORD kDevDataVersion8192 = 8192;

/// Offsets of the outer layout.
inline constexpr DWORD kDevDataTitleOffset = 0;
inline constexpr DWORD kDevDataVersionTextOffset = 64;
inline constexpr DWORD kDevDataVersionTextLength = 24;
inline constexpr DWORD kDevDataFormatVersionOffset = 92;
inline constexpr DWORD kDevDataModelOffset = 96;
inline constexpr DWORD kDevDataTextLength = 64;
inline constexpr DWORD kDevDataBodyOffset = 160;
inline constexpr DWORD kDevDataHeaderOffset = 224;
/// Header fields 1-41 follow field 0 (their byte length); 42 ends the table.
inline constexpr int kDevDataHeaderFieldCount = 42;
/// The record kinds of the kind directory, in its fixed order.
inline constexpr int kDevDataKindOrder[] = {3,  4,  5,  6,  17, 7,  8,  9,  10, 11, 12, 13,
                                            14, 15, 16, 18, 19, 20, 21, 22, 23, 24, 25};
inline constexpr int kDevDataKindCount = 23;
/// File selector of a record list entry that names the ".ddd" file.
inline constexpr BYTE kDevDataSelectorDdd = 2;

/// One of the four string scratch buffers of a pair.
struct DevDataScratch {
  DWORD size = 0;
  BOOL inUse = FALSE;
  BYTE* buffer = nullptr;
};

/// State the ".ddd" view owns and the ".cdd" view borrows.
struct DevDataShared {
  DevDataScratch scratch[4];
  HMODULE library = nullptr;    ///< main resource library, loaded on first use
  BOOL libraryTried = FALSE;    ///< its load was attempted
  BOOL resourceStrings = TRUE;  ///< resource references are looked up
};

/// One file of the pair: its private copy and read position.
struct DevDataView {
  const void* open = nullptr;  ///< non-null while the view holds a file
  BYTE* data = nullptr;
  DWORD size = 0;
  DWORD position = 0;
  DevDataView* partner = nullptr;  ///< the ".ddd" view, for the ".cdd" view
  DevDataShared* shared = nullptr;
  WCHAR fileName[MAX_PATH] = {};
  DWORD formatVersion = 0;
  char title[kDevDataTextLength + 1] = {};
  char modelName[kDevDataTextLength + 1] = {};
  WORD versionMajor = 0;
  WORD versionMinor = 0;
  WORD versionBuild = 0;
};

/// The opened pair of device-data files of a printer.
struct DriverData {
  DevDataView ddd;
  DevDataView cdd;
};

/// A value entry: type 1 and 10 give a number, 6 a text, the others raw bytes in place.
struct DevDataValue {
  BYTE type = 0;
  DWORD length = 0;  ///< reported length; 0: no value
  DWORD number = 0;  ///< types 1 (0 or 1) and 10 (signed, as stored)
  std::u16string text;
  const BYTE* raw = nullptr;  ///< other types: the bytes inside the view's copy
};

struct DevDataPair {
  WORD a = 0;
  WORD b = 0;
};
struct DevDataTriple {
  WORD a = 0;
  WORD b = 0;
  WORD c = 0;
};
/// A keyed value; the flag is read only in the lists of flagged keyed values.
struct DevDataKeyedValue {
  WORD key = 0;
  BYTE b = 0;
  WORD w = 0;
  DevDataValue value;
  BYTE flag = 0;
};
struct DevDataReferencePair {
  WORD a = 0;
  WORD b = 0;
  WORD reference = 0;
};
/// The two pairs of a dimensions record (kind 17).
struct DevDataDimensions {
  DevDataPair first;
  DevDataPair second;
};

/// What every parsed record holds; each kind adds its fields. Free with DevDataFreeRecord.
struct DevDataRecord {
  virtual ~DevDataRecord() = default;
  int kind = 0;
  WORD id = 0;
  BYTE selector = 0;
  const DevDataView* view = nullptr;
};

/// Kinds 3 and 4.
struct DevDataFeatureRecord : DevDataRecord {
  std::u16string name;
  BYTE b = 0;
  WORD defaultOption = 0;  ///< 1-based index into options
  WORD reference = 0;
  std::vector<WORD> options;  ///< positions of the option records (kind 13 / 14)
  std::vector<WORD> list2;
  std::vector<WORD> list3;
  WORD reference2 = 0;
  std::u16string name2;  ///< from version 1024
};

/// Kinds 5 and 6.
struct DevDataMappingRecord : DevDataRecord {
  std::u16string name;
  WORD dimensionsRef = 0;
  WORD w = 0;
  std::vector<WORD> keys;
  std::vector<WORD> values;  ///< parallel to keys
  BYTE b = 0;                ///< from version 512
  std::u16string name2;      ///< from version 1024
  DevDataDimensions dimensions;
};

/// Kinds 7 and 8.
struct DevDataKeyedSetRecord : DevDataRecord {
  DevDataKeyedValue keyed;
  WORD w = 0;
  std::u16string name;
  std::vector<DevDataKeyedValue> flagged;
  std::vector<DevDataKeyedValue> values;
};

/// Kind 9.
struct DevDataKeyedListRecord : DevDataRecord {
  std::vector<DevDataKeyedValue> flagged;
  DevDataReferencePair pair;
};

/// Kind 10.
struct DevDataPaperRecord : DevDataRecord {
  std::u16string name;
  BYTE b = 0;
  WORD refA = 0, refB = 0, refC = 0;
  WORD w1 = 0, w2 = 0;
  BYTE b2 = 0;    ///< from version 512
  WORD refD = 0;  ///< from version 512; 0: none
  WORD w3 = 0;    ///< from version 1280
  DevDataDimensions a, bDims, c, d;
};

/// Kind 11.
struct DevDataFontRecord : DevDataRecord {
  std::u16string name;
  std::u16string name2;
  std::vector<std::u16string> aliases;
  std::vector<std::u16string> second;
  std::vector<BYTE> fontData;  ///< full read only
  WORD w = 0;
  std::vector<DevDataValue> values;  ///< from version 1024
};

/// Kind 12.
struct DevDataImageRecord : DevDataRecord {
  BYTE imageKind = 0;
  WORD w1 = 0, w2 = 0;
  DWORD total = 0;
  std::vector<BYTE> data;  ///< full read only
};

/// Kinds 13 and 14.
struct DevDataOptionRecord : DevDataRecord {
  std::u16string name;
  WORD w = 0;
  WORD reference = 0;
  WORD reference2 = 0;             ///< full read only
  std::vector<WORD> list1, list2;  ///< full read only
  DevDataValue value;
  WORD reference3 = 0;
};

/// Kind 15.
struct DevDataNamedSetRecord : DevDataRecord {
  WORD w = 0;
  std::vector<DevDataKeyedValue> flagged;
  std::u16string name;
  std::u16string name2;
  WORD w2 = 0;  ///< from version 1280
};

/// Kind 16.
struct DevDataDataSetRecord : DevDataRecord {
  std::vector<DevDataKeyedValue> flagged;
  BYTE b1 = 0, b2 = 0;
  std::vector<BYTE> data;
};

/// Kind 17.
struct DevDataDimensionsRecord : DevDataRecord {
  DevDataDimensions dimensions;
};

/// Kind 18.
struct DevDataBlockRecord : DevDataRecord {
  std::vector<BYTE> data;
};

/// Kind 19 (version 512 and later).
struct DevDataLabelRecord : DevDataRecord {
  std::u16string name;
  BYTE flag = 0;
  std::u16string name2;  ///< from version 1024
};

/// Kind 20.
struct DevDataMatrixRecord : DevDataRecord {
  WORD w = 0;
  BYTE b = 0;
  WORD width = 0, height = 0;
  const BYTE* cells = nullptr;  ///< width x height bytes inside the view's copy
};

/// Kinds 21 and 24.
struct DevDataKeyedValuesRecord : DevDataRecord {
  std::u16string name;
  std::vector<std::pair<WORD, DevDataValue>> entries;
};

/// Kind 22.
struct DevDataValueSetRecord : DevDataRecord {
  WORD w1 = 0, w2 = 0;
  BYTE a = 0;
  WORD b = 0;  ///< 4 when a is 1
  BYTE b2 = 0;
  WORD w3 = 0, w4 = 0;
  std::vector<std::u16string> texts;
  std::vector<DevDataValue> values;
};

/// Kind 23.
struct DevDataTriplesRecord : DevDataRecord {
  std::vector<DevDataKeyedValue> flagged;
  std::vector<DevDataTriple> triples;
};

/// Kind 25 (version 8192 and later).
struct DevDataTextPairRecord : DevDataRecord {
  std::u16string name;
  std::u16string name2;
};

/// Opens the pair of the printer's driver: the first dependent file whose extension is
/// ".ddd" (any case) and the ".cdd" file of that name, each copied privately under
/// lock 0; reads both identification blocks and remembers the ".ddd" format version as
/// the process's device-data version. \returns a new pair, or null when a file is missing
/// or unreadable or an identification block is invalid.
DriverData* DriverDataOpen(HANDLE printer);
/// Closes both views and frees \p data. \returns true when both views were open.
bool DriverDataClose(DriverData* data);
/// The format version of the ".ddd" file opened last (lock 0); 0 before any.
DWORD DevDataGetProcessVersion();

/// Parses the version text ("...:major.minor.build", up to \p length bytes): major and
/// minor at most 255, build at most 65535. \returns false for an invalid text.
bool DevDataParseVersionText(const char* text, size_t length, WORD* major, WORD* minor,
                             WORD* build);

/// Parses the record at 1-based \p position of the list of \p kind. \p full also reads
/// font and image data. \returns a code; *\p out is the record on 0, else null.
int DevDataReadRecord(BOOL full, DevDataView* ddd, DevDataView* cdd, int kind, DWORD position,
                      DevDataRecord** out);
/// Parses the first record of \p kind with \p id.
int DevDataReadRecordById(BOOL full, DevDataView* ddd, DevDataView* cdd, int kind, WORD id,
                          DevDataRecord** out);
/// Answers a query id: 1 and 259 give the model name as a new text (kind 1, free it with
/// RmFree); 274-277, 278-281, 282-285 the feature records 274, 278, 282 (kind 4); 4097-4371
/// kind 3 (but 4129 and 4363-4365 kind 4); 0x8001, 0x8002, 0x8003, 0x800B kinds 10, 5, 6
/// and 19 with the record id in the low 16 bits of the DWORD at \p value; other ids kind
/// 4. For kinds 3 and 4 with a \p value, the option whose value equals it (kind 13 or 14;
/// \p value points at the value in the option's type: a DWORD, WORD, float, byte or a
/// UTF-16 text).
int DevDataQueryRecord(BOOL full, DevDataView* ddd, DevDataView* cdd, DWORD queryId,
                       const void* value, int* outKind, void** out);
/// Element \p index (0-based) of the fixed-size header \p field, read with \p elementSize
/// (1, 2 or 4) bytes and zero-extended; 0 when there is none.
DWORD DevDataGetRecordValue(DevDataView* view, int field, DWORD elementSize, DWORD index);
/// A new copy of text element \p index (0-based) of header \p field (free with RmFree),
/// or null.
LPWSTR DevDataGetRecordEntry(DevDataView* view, int field, DWORD index);
/// The two pairs of reference C of a paper record. \returns 0, or 1 for another kind.
int DevDataGetPaperDimensions(const DevDataRecord* record, const DevDataPair** first,
                              const DevDataPair** second);
/// Element \p index (1-based) of the value list of a device-font or value-set record:
/// its type, length and value (a pointer to the number, the text or the raw bytes).
/// An index of 0 or beyond the count gives 0 and leaves the outputs alone; 1 for other
/// kinds.
int DevDataGetRecordElement(const DevDataRecord* record, DWORD index, BYTE* type, DWORD* length,
                            const void** value);
/// Frees *\p record when \p kind is its kind or -1, and clears the pointer in every case.
/// \returns 0 when freed; 1 for a null record or another kind.
int DevDataFreeRecord(DevDataRecord** record, int kind);

/// Text conversions of the render module.
/// The code page \p requested when the system knows it and it is not 0, else the ANSI one.
UINT RmChooseCodePage(UINT requested);
/// \p text as a new zero-filled buffer in \p codePage (free with RmFree), or null.
LPSTR RmWideToAnsiAlloc(LPCWSTR text, UINT codePage);
/// The first \p bytes bytes of \p text, up to its first null, as a new UTF-16 text (free
/// with RmFree), or null.
LPWSTR RmAnsiToWideAlloc(LPCSTR text, size_t bytes, UINT codePage);
/// Converts \p text into \p out of \p outChars characters, always terminated.
/// \returns the characters written without the terminator.
int RmAnsiToWideBuffer(LPCSTR text, LPWSTR out, int outChars, UINT codePage);
