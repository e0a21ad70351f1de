// platform/include/win/devmode.h - DEVMODEW, its field bits and values
// DEVMODEW is the platform's public device mode: 220 bytes, the same in the 64-bit and
// the 32-bit build (no pointers), followed in memory by dmDriverExtra bytes of driver
// data. The driver data begins with the core driver's private part; a plug-in's part
// follows it (its start is found through the core part's own size field, below).
#pragma once

#include "win/types.h"

#include <cstddef>

// Describes printer and display settings as one fixed binary record, plus the numbers that go into
// it. A reader tests a bit in dmFields before trusting the matching member, and a writer sets the
// value and its bit together. Driver-private bytes trail the public record: DevmodeDriverExtra
// finds their start from dmSize, and the offsets at the end lead from there to a plug-in's own
// block. The records for the plug-in call carry public and private parts side by side, as input
// and output pairs. Layout assertions stop the build if a type or an order change moves a checked
// member.
inline constexpr int CCHDEVICENAME = 32;
inline constexpr int CCHFORMNAME = 32;
inline constexpr WORD DM_SPECVERSION = 0x0401;

struct DEVMODEW {
  // Holds 32 UTF-16 units including the terminator, so a longer device name cannot be stored
  // whole. Code that needs the full printer name has to get it elsewhere.
  WCHAR dmDeviceName[CCHDEVICENAME];
  WORD dmSpecVersion;
  WORD dmDriverVersion;
  // Counts the public part alone, without the driver data. It is also the distance to that data,
  // so it must be set before DevmodeDriverExtra is called.
  WORD dmSize;
  // A full copy takes dmSize + dmDriverExtra bytes: with 220 and 1000 that is 1220. Copying
  // sizeof(DEVMODEW) loses the driver data while this count still claims it is there.
  WORD dmDriverExtra;
  // One DM_ bit for each member that holds a meaningful value. A member whose bit is clear is to
  // be ignored, even when it is not zero.
  DWORD dmFields;
  // The printer fields; displays use the same 16 bytes for position and orientation.
  short dmOrientation;
  short dmPaperSize;
  // As a signed 16-bit count the length ends at 32767, or 3276.7 mm. A4 is 2970 long and 2100
  // wide.
  short dmPaperLength;  ///< tenths of a millimetre
  short dmPaperWidth;   ///< tenths of a millimetre
  short dmScale;
  short dmCopies;
  short dmDefaultSource;
  // Either a negative DMRES_ grade or a positive resolution in dots per inch. With a positive
  // value, dmYResolution can give the vertical resolution separately.
  short dmPrintQuality;
  short dmColor;
  short dmDuplex;
  short dmYResolution;
  short dmTTOption;
  short dmCollate;
  WCHAR dmFormName[CCHFORMNAME];
  WORD dmLogPixels;
  DWORD dmBitsPerPel;
  DWORD dmPelsWidth;
  DWORD dmPelsHeight;
  // Both names read the same four bytes at offset 180. DM_DISPLAYFLAGS and DM_NUP in dmFields tell
  // which meaning applies, so the two bits should not be set together.
  union {
    DWORD dmDisplayFlags;
    DWORD dmNup;
  };
  DWORD dmDisplayFrequency;
  DWORD dmICMMethod;
  DWORD dmICMIntent;
  DWORD dmMediaType;
  DWORD dmDitherType;
  DWORD dmReserved1;
  DWORD dmReserved2;
  DWORD dmPanningWidth;
  DWORD dmPanningHeight;
};
using PDEVMODEW = DEVMODEW*;
using LPDEVMODEW = DEVMODEW*;
using DEVMODE = DEVMODEW;
using PDEVMODE = DEVMODEW*;

// The size and the offsets hold only with a 2-byte WCHAR: 32 units then fill 64 bytes, which puts
// dmSpecVersion at 64. A 4-byte character type would fail here instead of misreading records at
// run time.
static_assert(sizeof(DEVMODEW) == 220, "DEVMODEW is 220 bytes");
static_assert(offsetof(DEVMODEW, dmSpecVersion) == 64 &&
                  offsetof(DEVMODEW, dmDriverVersion) == 66 && offsetof(DEVMODEW, dmSize) == 68 &&
                  offsetof(DEVMODEW, dmDriverExtra) == 70 && offsetof(DEVMODEW, dmFields) == 72 &&
                  offsetof(DEVMODEW, dmOrientation) == 76 &&
                  offsetof(DEVMODEW, dmPaperSize) == 78 && offsetof(DEVMODEW, dmCopies) == 86 &&
                  offsetof(DEVMODEW, dmColor) == 92 && offsetof(DEVMODEW, dmCollate) == 100 &&
                  offsetof(DEVMODEW, dmFormName) == 102 && offsetof(DEVMODEW, dmLogPixels) == 166 &&
                  offsetof(DEVMODEW, dmBitsPerPel) == 168 && offsetof(DEVMODEW, dmNup) == 180 &&
                  offsetof(DEVMODEW, dmICMMethod) == 188 &&
                  offsetof(DEVMODEW, dmMediaType) == 196 &&
                  offsetof(DEVMODEW, dmPanningHeight) == 216,
              "DEVMODEW field offsets");

/// The driver data behind a DEVMODE (dmSize bytes in).
inline BYTE* DevmodeDriverExtra(DEVMODEW* dm) { return reinterpret_cast<BYTE*>(dm) + dm->dmSize; }
// Steps by the record's own dmSize, not by sizeof, so a record written with a shorter or longer
// public part still leads to its driver data. Neither overload checks for null or looks at
// dmDriverExtra; the caller must see that it is large enough before reading. With dmSize 220 the
// result is 220 bytes past dm.
inline const BYTE* DevmodeDriverExtra(const DEVMODEW* dm) {
  return reinterpret_cast<const BYTE*>(dm) + dm->dmSize;
}

// dmFields bits.
inline constexpr DWORD DM_ORIENTATION = 0x00000001;
inline constexpr DWORD DM_PAPERSIZE = 0x00000002;
inline constexpr DWORD DM_PAPERLENGTH = 0x00000004;
inline constexpr DWORD DM_PAPERWIDTH = 0x00000008;
inline constexpr DWORD DM_SCALE = 0x00000010;
// Marks the display position that overlays the printer members from offset 76. The struct declares
// just the printer names for those bytes.
inline constexpr DWORD DM_POSITION = 0x00000020;
inline constexpr DWORD DM_NUP = 0x00000040;
inline constexpr DWORD DM_DISPLAYORIENTATION = 0x00000080;
inline constexpr DWORD DM_COPIES = 0x00000100;
inline constexpr DWORD DM_DEFAULTSOURCE = 0x00000200;
inline constexpr DWORD DM_PRINTQUALITY = 0x00000400;
inline constexpr DWORD DM_COLOR = 0x00000800;
inline constexpr DWORD DM_DUPLEX = 0x00001000;
inline constexpr DWORD DM_YRESOLUTION = 0x00002000;
inline constexpr DWORD DM_TTOPTION = 0x00004000;
inline constexpr DWORD DM_COLLATE = 0x00008000;
inline constexpr DWORD DM_FORMNAME = 0x00010000;
inline constexpr DWORD DM_LOGPIXELS = 0x00020000;
inline constexpr DWORD DM_BITSPERPEL = 0x00040000;
inline constexpr DWORD DM_PELSWIDTH = 0x00080000;
inline constexpr DWORD DM_PELSHEIGHT = 0x00100000;
inline constexpr DWORD DM_DISPLAYFLAGS = 0x00200000;
inline constexpr DWORD DM_DISPLAYFREQUENCY = 0x00400000;
inline constexpr DWORD DM_ICMMETHOD = 0x00800000;
inline constexpr DWORD DM_ICMINTENT = 0x01000000;
inline constexpr DWORD DM_MEDIATYPE = 0x02000000;
inline constexpr DWORD DM_DITHERTYPE = 0x04000000;
inline constexpr DWORD DM_PANNINGWIDTH = 0x08000000;
inline constexpr DWORD DM_PANNINGHEIGHT = 0x10000000;
inline constexpr DWORD DM_DISPLAYFIXEDOUTPUT = 0x20000000;

// DocumentProperties modes and the property-sheet permission bits.
inline constexpr DWORD DM_UPDATE = 1;
// These mode values are a separate set from the dmFields bits although they share the prefix and
// some numbers: DM_COPY equals DM_PAPERSIZE, and DM_NOPERMISSION equals DM_POSITION. Modes combine
// by OR, so reading one buffer and writing another is DM_IN_BUFFER | DM_OUT_BUFFER, 8 | 2 = 10.
inline constexpr DWORD DM_COPY = 2;
inline constexpr DWORD DM_PROMPT = 4;
inline constexpr DWORD DM_MODIFY = 8;
inline constexpr DWORD DM_IN_BUFFER = DM_MODIFY;
inline constexpr DWORD DM_IN_PROMPT = DM_PROMPT;
inline constexpr DWORD DM_OUT_BUFFER = DM_COPY;
inline constexpr DWORD DM_OUT_DEFAULT = DM_UPDATE;
inline constexpr DWORD DM_NOPERMISSION = 0x00000020;
/// The sheet edits a stored default (the printer's or the user's), not a document's.
inline constexpr DWORD DM_USER_DEFAULT = 0x00000040;
inline constexpr DWORD DPS_NOPERMISSION = 0x00000001;

inline constexpr short DMORIENT_PORTRAIT = 1;
inline constexpr short DMORIENT_LANDSCAPE = 2;

// Paper sizes: the 118 predefined ones, in the order of the predefined forms.
enum : short {
  // Only this first value is written out; each following name counts up by one until DMPAPER_LAST.
  // Inserting, removing or moving a name renumbers everything after it, and these numbers are
  // stored in dmPaperSize.
  DMPAPER_LETTER = 1,
  DMPAPER_LETTERSMALL,
  DMPAPER_TABLOID,
  DMPAPER_LEDGER,
  DMPAPER_LEGAL,
  DMPAPER_STATEMENT,
  DMPAPER_EXECUTIVE,
  DMPAPER_A3,
  DMPAPER_A4,
  DMPAPER_A4SMALL,
  DMPAPER_A5,
  DMPAPER_B4,
  DMPAPER_B5,
  DMPAPER_FOLIO,
  DMPAPER_QUARTO,
  DMPAPER_10X14,
  DMPAPER_11X17,
  DMPAPER_NOTE,
  DMPAPER_ENV_9,
  DMPAPER_ENV_10,
  DMPAPER_ENV_11,
  DMPAPER_ENV_12,
  DMPAPER_ENV_14,
  DMPAPER_CSHEET,
  DMPAPER_DSHEET,
  DMPAPER_ESHEET,
  DMPAPER_ENV_DL,
  DMPAPER_ENV_C5,
  DMPAPER_ENV_C3,
  DMPAPER_ENV_C4,
  DMPAPER_ENV_C6,
  DMPAPER_ENV_C65,
  DMPAPER_ENV_B4,
  DMPAPER_ENV_B5,
  DMPAPER_ENV_B6,
  DMPAPER_ENV_ITALY,
  DMPAPER_ENV_MONARCH,
  DMPAPER_ENV_PERSONAL,
  DMPAPER_FANFOLD_US,
  DMPAPER_FANFOLD_STD_GERMAN,
  DMPAPER_FANFOLD_LGL_GERMAN,
  DMPAPER_ISO_B4,
  DMPAPER_JAPANESE_POSTCARD,
  DMPAPER_9X11,
  DMPAPER_10X11,
  DMPAPER_15X11,
  DMPAPER_ENV_INVITE,
  // The two reserved names keep the count in step: without them DMPAPER_LETTER_EXTRA would be 48
  // instead of 50.
  DMPAPER_RESERVED_48,
  DMPAPER_RESERVED_49,
  DMPAPER_LETTER_EXTRA,
  DMPAPER_LEGAL_EXTRA,
  DMPAPER_TABLOID_EXTRA,
  DMPAPER_A4_EXTRA,
  DMPAPER_LETTER_TRANSVERSE,
  DMPAPER_A4_TRANSVERSE,
  DMPAPER_LETTER_EXTRA_TRANSVERSE,
  DMPAPER_A_PLUS,
  DMPAPER_B_PLUS,
  DMPAPER_LETTER_PLUS,
  DMPAPER_A4_PLUS,
  DMPAPER_A5_TRANSVERSE,
  DMPAPER_B5_TRANSVERSE,
  DMPAPER_A3_EXTRA,
  DMPAPER_A5_EXTRA,
  DMPAPER_B5_EXTRA,
  DMPAPER_A2,
  DMPAPER_A3_TRANSVERSE,
  DMPAPER_A3_EXTRA_TRANSVERSE,
  DMPAPER_DBL_JAPANESE_POSTCARD,
  DMPAPER_A6,
  DMPAPER_JENV_KAKU2,
  DMPAPER_JENV_KAKU3,
  DMPAPER_JENV_CHOU3,
  DMPAPER_JENV_CHOU4,
  DMPAPER_LETTER_ROTATED,
  DMPAPER_A3_ROTATED,
  DMPAPER_A4_ROTATED,
  DMPAPER_A5_ROTATED,
  DMPAPER_B4_JIS_ROTATED,
  DMPAPER_B5_JIS_ROTATED,
  DMPAPER_JAPANESE_POSTCARD_ROTATED,
  DMPAPER_DBL_JAPANESE_POSTCARD_ROTATED,
  DMPAPER_A6_ROTATED,
  DMPAPER_JENV_KAKU2_ROTATED,
  DMPAPER_JENV_KAKU3_ROTATED,
  DMPAPER_JENV_CHOU3_ROTATED,
  DMPAPER_JENV_CHOU4_ROTATED,
  DMPAPER_B6_JIS,
  DMPAPER_B6_JIS_ROTATED,
  DMPAPER_12X11,
  DMPAPER_JENV_YOU4,
  DMPAPER_JENV_YOU4_ROTATED,
  DMPAPER_P16K,
  DMPAPER_P32K,
  DMPAPER_P32KBIG,
  DMPAPER_PENV_1,
  DMPAPER_PENV_2,
  DMPAPER_PENV_3,
  DMPAPER_PENV_4,
  DMPAPER_PENV_5,
  DMPAPER_PENV_6,
  DMPAPER_PENV_7,
  DMPAPER_PENV_8,
  DMPAPER_PENV_9,
  DMPAPER_PENV_10,
  DMPAPER_P16K_ROTATED,
  DMPAPER_P32K_ROTATED,
  DMPAPER_P32KBIG_ROTATED,
  DMPAPER_PENV_1_ROTATED,
  DMPAPER_PENV_2_ROTATED,
  DMPAPER_PENV_3_ROTATED,
  DMPAPER_PENV_4_ROTATED,
  DMPAPER_PENV_5_ROTATED,
  DMPAPER_PENV_6_ROTATED,
  DMPAPER_PENV_7_ROTATED,
  DMPAPER_PENV_8_ROTATED,
  DMPAPER_PENV_9_ROTATED,
  DMPAPER_PENV_10_ROTATED,
  DMPAPER_LAST = DMPAPER_PENV_10_ROTATED,
  // Driver-defined sizes start here, well above DMPAPER_LAST at 118, so a value from 256 up has
  // meaning only to the driver that reported it.
  DMPAPER_USER = 256,
};
// Spot checks along the counted list. A name slipped in between A4 and A6 leaves 9 intact but
// turns 70 into 71 and stops the build.
static_assert(DMPAPER_A4 == 9 && DMPAPER_A6 == 70 && DMPAPER_P16K == 93 &&
                  DMPAPER_PENV_10_ROTATED == 118,
              "DMPAPER values");

inline constexpr short DMBIN_UPPER = 1;
// Same value as DMBIN_UPPER, so a switch cannot have a case for both.
inline constexpr short DMBIN_ONLYONE = 1;
inline constexpr short DMBIN_LOWER = 2;
inline constexpr short DMBIN_MIDDLE = 3;
inline constexpr short DMBIN_MANUAL = 4;
inline constexpr short DMBIN_ENVELOPE = 5;
inline constexpr short DMBIN_ENVMANUAL = 6;
inline constexpr short DMBIN_AUTO = 7;
inline constexpr short DMBIN_TRACTOR = 8;
inline constexpr short DMBIN_SMALLFMT = 9;
inline constexpr short DMBIN_LARGEFMT = 10;
inline constexpr short DMBIN_LARGECAPACITY = 11;
inline constexpr short DMBIN_CASSETTE = 14;
inline constexpr short DMBIN_FORMSOURCE = 15;
inline constexpr short DMBIN_USER = 256;

// The grades are negative to stay apart from a resolution in dots per inch: -4 asks for high
// quality, while 600 means 600 dpi.
inline constexpr short DMRES_DRAFT = -1;
inline constexpr short DMRES_LOW = -2;
inline constexpr short DMRES_MEDIUM = -3;
inline constexpr short DMRES_HIGH = -4;

inline constexpr short DMCOLOR_MONOCHROME = 1;
inline constexpr short DMCOLOR_COLOR = 2;

inline constexpr short DMDUP_SIMPLEX = 1;
// Vertical binds along the long edge and horizontal along the short edge, the names referring to
// how the binding edge lies on a portrait page.
inline constexpr short DMDUP_VERTICAL = 2;
inline constexpr short DMDUP_HORIZONTAL = 3;

inline constexpr short DMTT_BITMAP = 1;
inline constexpr short DMTT_DOWNLOAD = 2;
inline constexpr short DMTT_SUBDEV = 3;
inline constexpr short DMTT_DOWNLOAD_OUTLINE = 4;

// Zero is a real choice here, so only the DM_COLLATE bit distinguishes "do not collate" from a
// member that was never filled in.
inline constexpr short DMCOLLATE_FALSE = 0;
inline constexpr short DMCOLLATE_TRUE = 1;

inline constexpr DWORD DMICMMETHOD_NONE = 1;
inline constexpr DWORD DMICMMETHOD_SYSTEM = 2;
inline constexpr DWORD DMICMMETHOD_DRIVER = 3;
inline constexpr DWORD DMICMMETHOD_DEVICE = 4;
inline constexpr DWORD DMICMMETHOD_USER = 256;

inline constexpr DWORD DMICM_SATURATE = 1;
inline constexpr DWORD DMICM_CONTRAST = 2;
inline constexpr DWORD DMICM_COLORIMETRIC = 3;
inline constexpr DWORD DMICM_ABS_COLORIMETRIC = 4;
inline constexpr DWORD DMICM_USER = 256;

inline constexpr DWORD DMMEDIA_STANDARD = 1;
inline constexpr DWORD DMMEDIA_TRANSPARENCY = 2;
inline constexpr DWORD DMMEDIA_GLOSSY = 3;
inline constexpr DWORD DMMEDIA_USER = 256;

inline constexpr DWORD DMDITHER_NONE = 1;
inline constexpr DWORD DMDITHER_COARSE = 2;
inline constexpr DWORD DMDITHER_FINE = 3;
inline constexpr DWORD DMDITHER_LINEART = 4;
inline constexpr DWORD DMDITHER_ERRORDIFFUSION = 5;
// The named dither values jump from 5 to 10, so they cannot be used as a dense table index.
inline constexpr DWORD DMDITHER_GRAYSCALE = 10;
inline constexpr DWORD DMDITHER_USER = 256;

// Goes into dmNup: with this value the print system arranges several pages on a sheet, while
// DMNUP_ONEUP leaves that to the application.
inline constexpr DWORD DMNUP_SYSTEM = 1;
inline constexpr DWORD DMNUP_ONEUP = 2;

// OEM plug-in DEVMODE modes and the header its private part begins with.
inline constexpr DWORD OEMDM_SIZE = 1;
// The modes are plain numbers, not bits: 3 is a conversion, not size and default together. Compare
// them with ==.
inline constexpr DWORD OEMDM_DEFAULT = 2;
inline constexpr DWORD OEMDM_CONVERT = 3;
inline constexpr DWORD OEMDM_MERGE = 4;

// Must come first in a plug-in's private data, so that the core driver can read size, signature
// and version without knowing the rest. dwSize counts the whole private structure, this header
// included.
struct OEM_DMEXTRAHEADER {
  DWORD dwSize;
  DWORD dwSignature;
  DWORD dwVersion;
};
using POEM_DMEXTRAHEADER = OEM_DMEXTRAHEADER*;
static_assert(sizeof(OEM_DMEXTRAHEADER) == 12, "OEM_DMEXTRAHEADER layout");

// What the core driver hands a plug-in's DevMode call.
struct OEMDMPARAM {
  // The record contains pointers and handles, so its size differs between 32-bit and 64-bit builds
  // and no fixed size is asserted.
  DWORD cbSize;
  PVOID pdriverobj;
  HANDLE hPrinter;
  HANDLE hModule;
  PDEVMODEW pPublicDMIn;
  PDEVMODEW pPublicDMOut;
  PVOID pOEMDMIn;
  PVOID pOEMDMOut;
  // Counts the bytes for the plug-in's private output. In an OEMDM_SIZE call the plug-in reports
  // the needed size here.
  DWORD cbBufSize;
};
using POEMDMPARAM = OEMDMPARAM*;

// The core drivers' private parts at the start of the driver data. Each records its own
// size in a 16-bit field: the plug-in's part starts that many bytes into the driver data.
inline constexpr size_t kUnidrvPrivateSizeOffset = 8;     ///< Unidrv: WORD at offset 8
// Reading this WORD needs at least 116 bytes of driver data. If it holds 600 and dmSize is 220,
// the plug-in's part starts at byte 820 of the record.
inline constexpr size_t kPScriptPrivateSizeOffset = 114;  ///< PScript5: WORD at offset 114
