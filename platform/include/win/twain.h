// platform/include/win/twain.h - TWAIN types, structures and constants
// The protocol of the TWAIN standard as published: the entry points of a data source and
// of the source manager, the structures packed on 2 bytes, and the constants the system
// uses, each under its standard name.
#pragma once

#include "win/types.h"

using TW_INT8 = int8_t;
using TW_INT16 = int16_t;
using TW_INT32 = int32_t;
using TW_UINT8 = uint8_t;
using TW_UINT16 = uint16_t;
using TW_UINT32 = uint32_t;
using TW_BOOL = uint16_t;
using TW_HANDLE = HANDLE;
using TW_MEMREF = void*;
using TW_STR32 = char[34];
using TW_STR64 = char[66];
using TW_STR128 = char[130];
using TW_STR255 = char[256];

#pragma pack(push, 2)

// A signed whole part plus an unsigned fraction in 1/65536 steps, so the value is Whole + Frac /
// 65536.0. For 8.5 that is Whole 8, Frac 32768; for -0.5 it is Whole -1, Frac 32768, because the
// fraction only adds.
struct TW_FIX32 {
  TW_INT16 Whole;
  TW_UINT16 Frac;
};

struct TW_FRAME {
  TW_FIX32 Left;
  TW_FIX32 Top;
  TW_FIX32 Right;
  TW_FIX32 Bottom;
};

// Takes 42 bytes: four 16-bit fields and the 34-byte Info. That is no multiple of 4, so the fields
// that follow it in TW_IDENTITY depend on the 2-byte packing.
struct TW_VERSION {
  TW_UINT16 MajorNum;
  TW_UINT16 MinorNum;
  TW_UINT16 Language;
  TW_UINT16 Country;
  TW_STR32 Info;
};

// Names one party of a call; DSENTRYPROC and DSMENTRYPROC both take pointers to it.
struct TW_IDENTITY {
  TW_UINT32 Id;
  TW_VERSION Version;
  TW_UINT16 ProtocolMajor;
  TW_UINT16 ProtocolMinor;
  // DG_ bits or-ed together: control and image support gives 0x0001 | 0x0002 = 0x0003.
  TW_UINT32 SupportedGroups;
  TW_STR32 Manufacturer;
  TW_STR32 ProductFamily;
  TW_STR32 ProductName;
};
using pTW_IDENTITY = TW_IDENTITY*;

// The detail behind a TWRC_FAILURE, fetched with DAT_STATUS / MSG_GET; ConditionCode holds a TWCC_
// value.
struct TW_STATUS {
  TW_UINT16 ConditionCode;
  TW_UINT16 Reserved;
};

struct TW_USERINTERFACE {
  TW_BOOL ShowUI;
  TW_BOOL ModalUI;
  // At offset 4 in either build, because of the packing. Natural alignment would move it to 8 with
  // 64-bit pointers.
  TW_HANDLE hParent;
};

struct TW_EVENT {
  TW_MEMREF pEvent;
  TW_UINT16 TWMessage;
};

// ConType says which container hContainer refers to, so it has to be checked before the memory is
// read as TW_ONEVALUE, TW_RANGE, TW_ARRAY or TW_ENUMERATION.
struct TW_CAPABILITY {
  TW_UINT16 Cap;
  TW_UINT16 ConType;
  TW_HANDLE hContainer;
};

struct TW_ONEVALUE {
  TW_UINT16 ItemType;
  // Starts at offset 2, so it is not aligned to 4 bytes. It holds values of up to 4 bytes; a
  // TW_FIX32 goes in as its bit pattern, not as a number converted to an integer. A TW_FRAME has
  // 16 bytes and needs memory beyond sizeof(TW_ONEVALUE).
  TW_UINT32 Item;
};

// All five numbers are of type ItemType and are stored in 32-bit slots. With TWTY_FIX32 each slot
// is a TW_FIX32 bit pattern, so comparing or stepping the raw integers gives wrong values.
struct TW_RANGE {
  TW_UINT16 ItemType;
  TW_UINT32 MinValue;
  TW_UINT32 MaxValue;
  TW_UINT32 StepSize;
  TW_UINT32 DefaultValue;
  TW_UINT32 CurrentValue;
};

struct TW_ARRAY {
  TW_UINT16 ItemType;
  TW_UINT32 NumItems;
  // First byte of a list that runs on past the struct. The allocation is 6 + NumItems * item size:
  // three TWTY_UINT16 items need 6 + 3 * 2 = 12 bytes. sizeof(TW_ARRAY) is 8 because of the tail
  // padding, so offsetof is the right base.
  TW_UINT8 ItemList[1];
};

struct TW_ENUMERATION {
  TW_UINT16 ItemType;
  TW_UINT32 NumItems;
  // A zero-based position in ItemList, like DefaultIndex, and not the value itself. It has to stay
  // below NumItems.
  TW_UINT32 CurrentIndex;
  TW_UINT32 DefaultIndex;
  // Variable-length as in TW_ARRAY, but the list starts at offset 14. Four TWTY_UINT16 items need
  // 14 + 4 * 2 = 22 bytes.
  TW_UINT8 ItemList[1];
};

struct TW_PENDINGXFERS {
  // The transfers still to come; 0xFFFF, which is -1 in 16 bits, means more are expected but the
  // number is unknown. A loop must not take that value as a real count.
  TW_UINT16 Count;
  TW_UINT32 EOJ;
};

struct TW_CUSTOMDSDATA {
  TW_UINT32 InfoLength;
  TW_HANDLE hData;
};

/// The callback an application registers with DAT_CALLBACK / MSG_REGISTER_CALLBACK.
struct TW_CALLBACK {
  TW_MEMREF CallBackProc;
  // Stays 32 bits wide in the 64-bit build, so a pointer does not fit in it without losing its
  // upper half.
  TW_UINT32 RefCon;
  TW_INT16 Message;
};

struct TW_MEMORY {
  TW_UINT32 Flags;  ///< TWMF_APPOWNS | TWMF_POINTER or TWMF_HANDLE
  TW_UINT32 Length;
  // A plain address with TWMF_POINTER, a memory handle with TWMF_HANDLE; a handle has to be locked
  // before its bytes can be reached.
  TW_MEMREF TheMem;
};

// Describes one piece of the image for each call. BytesPerRow is the distance between rows and may
// exceed the bytes the pixels need, so rows are walked with it and not with a width computed from
// Columns.
struct TW_IMAGEMEMXFER {
  TW_UINT16 Compression;
  TW_UINT32 BytesPerRow;
  TW_UINT32 Columns;
  TW_UINT32 Rows;
  TW_UINT32 XOffset;
  TW_UINT32 YOffset;
  TW_UINT32 BytesWritten;
  // Embedded by value at offset 26. It ends in a pointer, so the whole struct is 42 bytes in the
  // 64-bit build and 38 in the 32-bit one.
  TW_MEMORY Memory;
};
struct TW_IMAGEINFO {
  TW_FIX32 XResolution;
  TW_FIX32 YResolution;
  // Signed, as is ImageLength, because -1 stands for a size not known before the transfer. Check
  // for it before computing a buffer size.
  TW_INT32 ImageWidth;
  TW_INT32 ImageLength;
  TW_INT16 SamplesPerPixel;
  // Always eight entries, of which the first SamplesPerPixel count. For 24-bit colour:
  // SamplesPerPixel 3, entries 8, 8, 8 and BitsPerPixel 24.
  TW_INT16 BitsPerSample[8];
  TW_INT16 BitsPerPixel;
  TW_BOOL Planar;
  TW_INT16 PixelType;
  TW_UINT16 Compression;
};

struct TW_IMAGELAYOUT {
  // Measured in the unit currently set by ICAP_UNITS, so the same numbers mean another area once
  // the unit changes.
  TW_FRAME Frame;
  TW_UINT32 DocumentNumber;
  TW_UINT32 PageNumber;
  TW_UINT32 FrameNumber;
};

// The buffer an application allocates for memory transfers has to lie between MinBufSize and
// MaxBufSize; Preferred is the source's suggestion.
struct TW_SETUPMEMXFER {
  TW_UINT32 MinBufSize;
  TW_UINT32 MaxBufSize;
  TW_UINT32 Preferred;
};

struct TW_SETUPFILEXFER {
  // Room for 255 characters and the terminator, in 8-bit char; UTF-16 paths have to be converted
  // and checked for length first.
  TW_STR255 FileName;
  TW_UINT16 Format;
  TW_INT16 VRefNum;
};

/// DAT_PASSTHRU: a command for the device and the data it answers with.
struct TW_PASSTHRU {
  TW_MEMREF pCommand;
  TW_UINT32 CommandBytes;
  TW_INT32 Direction;
  TW_MEMREF pData;
  // The size of the buffer at pData, while DataBytesXfered reports how much of it was really used.
  TW_UINT32 DataBytes;
  TW_UINT32 DataBytesXfered;
};
#pragma pack(pop)

// 4 + 42 + 2 + 2 + 4 + 3 * 34 = 156. Without the packing, SupportedGroups would move from offset
// 50 to 52 and the total would grow to 160.
static_assert(sizeof(TW_IDENTITY) == 156);
// TW_IMAGEINFO: 2 * 4 + 2 * 4 + 2 + 8 * 2 + 4 * 2 = 42. TW_IMAGELAYOUT: a 16-byte frame and three
// 4-byte numbers = 28.
static_assert(sizeof(TW_IMAGEINFO) == 42 && sizeof(TW_IMAGELAYOUT) == 28);
static_assert(sizeof(TW_SETUPMEMXFER) == 12 && sizeof(TW_SETUPFILEXFER) == 260);
// 2 + 4 = 6 and 2 + 5 * 4 = 22; natural alignment would give 8 and 24.
static_assert(sizeof(TW_ONEVALUE) == 6 && sizeof(TW_RANGE) == 22);
// This one catches lost packing in the 64-bit build only, where the handle would move to offset 8;
// with 32-bit pointers it is at 4 either way.
static_assert(offsetof(TW_CUSTOMDSDATA, hData) == 4);
// Code that sizes or walks a container depends on these two list offsets.
static_assert(offsetof(TW_ARRAY, ItemList) == 6 && offsetof(TW_ENUMERATION, ItemList) == 14);

/// DS_Entry of a data source and DSM_Entry of the source manager.
using DSENTRYPROC = TW_UINT16 (*)(pTW_IDENTITY origin, TW_UINT32 dg, TW_UINT16 dat, TW_UINT16 msg,
                                  TW_MEMREF data);
using DSMENTRYPROC = TW_UINT16 (*)(pTW_IDENTITY origin, pTW_IDENTITY dest, TW_UINT32 dg,
                                   TW_UINT16 dat, TW_UINT16 msg, TW_MEMREF data);
/// What an application registers as its callback (the source manager's own signature).
using TWAINCALLBACKPROC = DSMENTRYPROC;

inline constexpr TW_UINT16 TWON_PROTOCOLMAJOR = 2;
inline constexpr TW_UINT16 TWON_PROTOCOLMINOR = 0;

// Data groups.
inline constexpr TW_UINT32 DG_CONTROL = 0x0001;
// Groups are single bits, so that SupportedGroups can combine them.
inline constexpr TW_UINT32 DG_IMAGE = 0x0002;
inline constexpr TW_UINT32 DG_AUDIO = 0x0004;

// Data argument types.
inline constexpr TW_UINT16 DAT_NULL = 0x0000;
inline constexpr TW_UINT16 DAT_CAPABILITY = 0x0001;
inline constexpr TW_UINT16 DAT_EVENT = 0x0002;
inline constexpr TW_UINT16 DAT_IDENTITY = 0x0003;
inline constexpr TW_UINT16 DAT_PARENT = 0x0004;
inline constexpr TW_UINT16 DAT_PENDINGXFERS = 0x0005;
inline constexpr TW_UINT16 DAT_SETUPMEMXFER = 0x0006;
inline constexpr TW_UINT16 DAT_SETUPFILEXFER = 0x0007;
inline constexpr TW_UINT16 DAT_STATUS = 0x0008;
inline constexpr TW_UINT16 DAT_USERINTERFACE = 0x0009;
inline constexpr TW_UINT16 DAT_XFERGROUP = 0x000a;
inline constexpr TW_UINT16 DAT_TWUNKIDENTITY = 0x000b;
inline constexpr TW_UINT16 DAT_CUSTOMDSDATA = 0x000c;
inline constexpr TW_UINT16 DAT_DEVICEEVENT = 0x000d;
inline constexpr TW_UINT16 DAT_FILESYSTEM = 0x000e;
inline constexpr TW_UINT16 DAT_PASSTHRU = 0x000f;
inline constexpr TW_UINT16 DAT_CALLBACK = 0x0010;
inline constexpr TW_UINT16 DAT_STATUSUTF8 = 0x0011;
inline constexpr TW_UINT16 DAT_CALLBACK2 = 0x0012;
// Image types start at 0x0101 and control types stay below 0x0100, so the number spaces of the two
// groups do not overlap.
inline constexpr TW_UINT16 DAT_IMAGEINFO = 0x0101;
inline constexpr TW_UINT16 DAT_IMAGELAYOUT = 0x0102;
inline constexpr TW_UINT16 DAT_IMAGEMEMXFER = 0x0103;
inline constexpr TW_UINT16 DAT_IMAGENATIVEXFER = 0x0104;
inline constexpr TW_UINT16 DAT_IMAGEFILEXFER = 0x0105;
inline constexpr TW_UINT16 DAT_CIECOLOR = 0x0106;
inline constexpr TW_UINT16 DAT_GRAYRESPONSE = 0x0107;
inline constexpr TW_UINT16 DAT_RGBRESPONSE = 0x0108;
inline constexpr TW_UINT16 DAT_JPEGCOMPRESSION = 0x0109;
inline constexpr TW_UINT16 DAT_PALETTE8 = 0x010a;
inline constexpr TW_UINT16 DAT_EXTIMAGEINFO = 0x010b;

// Messages.
inline constexpr TW_UINT16 MSG_NULL = 0x0000;
inline constexpr TW_UINT16 MSG_GET = 0x0001;
inline constexpr TW_UINT16 MSG_GETCURRENT = 0x0002;
inline constexpr TW_UINT16 MSG_GETDEFAULT = 0x0003;
inline constexpr TW_UINT16 MSG_GETFIRST = 0x0004;
inline constexpr TW_UINT16 MSG_GETNEXT = 0x0005;
inline constexpr TW_UINT16 MSG_SET = 0x0006;
inline constexpr TW_UINT16 MSG_RESET = 0x0007;
// The answer is a mask of TWQC_ bits telling which operations the capability accepts.
inline constexpr TW_UINT16 MSG_QUERYSUPPORT = 0x0008;
// From here on the high byte groups messages by subject. This one travels from the source to the
// application, which may start transferring only after it.
inline constexpr TW_UINT16 MSG_XFERREADY = 0x0101;
inline constexpr TW_UINT16 MSG_CLOSEDSREQ = 0x0102;
inline constexpr TW_UINT16 MSG_CLOSEDSOK = 0x0103;
inline constexpr TW_UINT16 MSG_DEVICEEVENT = 0x0104;
inline constexpr TW_UINT16 MSG_CHECKSTATUS = 0x0201;
inline constexpr TW_UINT16 MSG_OPENDSM = 0x0301;
inline constexpr TW_UINT16 MSG_CLOSEDSM = 0x0302;
inline constexpr TW_UINT16 MSG_OPENDS = 0x0401;
inline constexpr TW_UINT16 MSG_CLOSEDS = 0x0402;
inline constexpr TW_UINT16 MSG_USERSELECT = 0x0403;
inline constexpr TW_UINT16 MSG_DISABLEDS = 0x0501;
inline constexpr TW_UINT16 MSG_ENABLEDS = 0x0502;
inline constexpr TW_UINT16 MSG_ENABLEDSUIONLY = 0x0503;
// Offers a window message to the source; TWRC_DSEVENT means it was consumed, TWRC_NOTDSEVENT that
// the application has to dispatch it itself.
inline constexpr TW_UINT16 MSG_PROCESSEVENT = 0x0601;
// Sent with DAT_PENDINGXFERS after each image; the Count it returns tells whether another transfer
// follows.
inline constexpr TW_UINT16 MSG_ENDXFER = 0x0701;
inline constexpr TW_UINT16 MSG_STOPFEEDER = 0x0702;
inline constexpr TW_UINT16 MSG_CHANGEDIRECTORY = 0x0801;
inline constexpr TW_UINT16 MSG_CREATEDIRECTORY = 0x0802;
inline constexpr TW_UINT16 MSG_DELETE = 0x0803;
inline constexpr TW_UINT16 MSG_FORMATMEDIA = 0x0804;
inline constexpr TW_UINT16 MSG_GETCLOSE = 0x0805;
inline constexpr TW_UINT16 MSG_GETFIRSTFILE = 0x0806;
inline constexpr TW_UINT16 MSG_GETINFO = 0x0807;
inline constexpr TW_UINT16 MSG_GETNEXTFILE = 0x0808;
inline constexpr TW_UINT16 MSG_RENAME = 0x0809;
inline constexpr TW_UINT16 MSG_COPY = 0x080a;
inline constexpr TW_UINT16 MSG_AUTOMATICCAPTUREDIRECTORY = 0x080b;
inline constexpr TW_UINT16 MSG_PASSTHRU = 0x0901;
inline constexpr TW_UINT16 MSG_REGISTER_CALLBACK = 0x0902;

// Return codes.
inline constexpr TW_UINT16 TWRC_SUCCESS = 0;
inline constexpr TW_UINT16 TWRC_FAILURE = 1;
// Not a failure: the request was carried out in part or with an adjusted value, so the caller has
// to read the value back.
inline constexpr TW_UINT16 TWRC_CHECKSTATUS = 2;
inline constexpr TW_UINT16 TWRC_CANCEL = 3;
inline constexpr TW_UINT16 TWRC_DSEVENT = 4;
inline constexpr TW_UINT16 TWRC_NOTDSEVENT = 5;
// The answer to a completed image transfer. Code that accepts only TWRC_SUCCESS would take a
// finished image for an error.
inline constexpr TW_UINT16 TWRC_XFERDONE = 6;
inline constexpr TW_UINT16 TWRC_ENDOFLIST = 7;
inline constexpr TW_UINT16 TWRC_INFONOTSUPPORTED = 8;
inline constexpr TW_UINT16 TWRC_DATANOTAVAILABLE = 9;

// Condition codes.
inline constexpr TW_UINT16 TWCC_SUCCESS = 0;
inline constexpr TW_UINT16 TWCC_BUMMER = 1;
inline constexpr TW_UINT16 TWCC_LOWMEMORY = 2;
inline constexpr TW_UINT16 TWCC_NODS = 3;
inline constexpr TW_UINT16 TWCC_MAXCONNECTIONS = 4;
inline constexpr TW_UINT16 TWCC_OPERATIONERROR = 5;
inline constexpr TW_UINT16 TWCC_BADCAP = 6;
// The numbers jump from 6 to 9, so a table of messages cannot be indexed by position in this list.
inline constexpr TW_UINT16 TWCC_BADPROTOCOL = 9;
inline constexpr TW_UINT16 TWCC_BADVALUE = 10;
inline constexpr TW_UINT16 TWCC_SEQERROR = 11;
inline constexpr TW_UINT16 TWCC_BADDEST = 12;
inline constexpr TW_UINT16 TWCC_CAPUNSUPPORTED = 13;
inline constexpr TW_UINT16 TWCC_CAPBADOPERATION = 14;
inline constexpr TW_UINT16 TWCC_CAPSEQERROR = 15;
inline constexpr TW_UINT16 TWCC_DENIED = 16;
inline constexpr TW_UINT16 TWCC_FILEEXISTS = 17;
inline constexpr TW_UINT16 TWCC_FILENOTFOUND = 18;
inline constexpr TW_UINT16 TWCC_NOTEMPTY = 19;
inline constexpr TW_UINT16 TWCC_PAPERJAM = 20;
inline constexpr TW_UINT16 TWCC_PAPERDOUBLEFEED = 21;
inline constexpr TW_UINT16 TWCC_FILEWRITEERROR = 22;
inline constexpr TW_UINT16 TWCC_CHECKDEVICEONLINE = 23;

// Item types.
inline constexpr TW_UINT16 TWTY_INT8 = 0x0000;
inline constexpr TW_UINT16 TWTY_INT16 = 0x0001;
inline constexpr TW_UINT16 TWTY_INT32 = 0x0002;
inline constexpr TW_UINT16 TWTY_UINT8 = 0x0003;
inline constexpr TW_UINT16 TWTY_UINT16 = 0x0004;
inline constexpr TW_UINT16 TWTY_UINT32 = 0x0005;
// Two bytes in a container, as TW_BOOL is 16 bits; the BOOL of win/types.h has four and must not
// be used to step through a list.
inline constexpr TW_UINT16 TWTY_BOOL = 0x0006;
inline constexpr TW_UINT16 TWTY_FIX32 = 0x0007;
inline constexpr TW_UINT16 TWTY_FRAME = 0x0008;
// String items take the full array size in a list, 34 bytes here, whatever the length of the text.
inline constexpr TW_UINT16 TWTY_STR32 = 0x0009;
inline constexpr TW_UINT16 TWTY_STR64 = 0x000a;
inline constexpr TW_UINT16 TWTY_STR128 = 0x000b;
inline constexpr TW_UINT16 TWTY_STR255 = 0x000c;

// Container types.
inline constexpr TW_UINT16 TWON_ARRAY = 3;
// Values of TW_CAPABILITY::ConType. TWON_PROTOCOLMAJOR and TWON_PROTOCOLMINOR share the prefix but
// are unrelated numbers.
inline constexpr TW_UINT16 TWON_ENUMERATION = 4;
inline constexpr TW_UINT16 TWON_ONEVALUE = 5;
inline constexpr TW_UINT16 TWON_RANGE = 6;

// Query-support bits.
inline constexpr TW_UINT32 TWQC_GET = 0x0001;
// A capability that can be read but not changed answers 0x01 | 0x04 | 0x08 = 0x0D; one that
// supports all five operations answers 0x1F.
inline constexpr TW_UINT32 TWQC_SET = 0x0002;
inline constexpr TW_UINT32 TWQC_GETDEFAULT = 0x0004;
inline constexpr TW_UINT32 TWQC_GETCURRENT = 0x0008;
inline constexpr TW_UINT32 TWQC_RESET = 0x0010;

// Capabilities.
inline constexpr TW_UINT16 CAP_XFERCOUNT = 0x0001;
inline constexpr TW_UINT16 ICAP_COMPRESSION = 0x0100;
inline constexpr TW_UINT16 ICAP_PIXELTYPE = 0x0101;
inline constexpr TW_UINT16 ICAP_UNITS = 0x0102;
// Takes a TWSX_ value, which decides whether the native, file or memory transfer operation
// applies.
inline constexpr TW_UINT16 ICAP_XFERMECH = 0x0103;
inline constexpr TW_UINT16 CAP_FEEDERENABLED = 0x1002;
inline constexpr TW_UINT16 CAP_FEEDERLOADED = 0x1003;
inline constexpr TW_UINT16 CAP_INDICATORS = 0x100b;
inline constexpr TW_UINT16 CAP_UICONTROLLABLE = 0x100e;
inline constexpr TW_UINT16 CAP_DUPLEX = 0x1012;
inline constexpr TW_UINT16 CAP_DUPLEXENABLED = 0x1013;
inline constexpr TW_UINT16 CAP_ENABLEDSUIONLY = 0x1014;
inline constexpr TW_UINT16 CAP_CUSTOMDSDATA = 0x1015;
inline constexpr TW_UINT16 CAP_SEGMENTED = 0x1035;
inline constexpr TW_UINT16 ICAP_BRIGHTNESS = 0x1101;
inline constexpr TW_UINT16 ICAP_CONTRAST = 0x1103;
inline constexpr TW_UINT16 ICAP_FILTER = 0x1106;
inline constexpr TW_UINT16 ICAP_IMAGEFILEFORMAT = 0x110c;
inline constexpr TW_UINT16 ICAP_ORIENTATION = 0x1110;
inline constexpr TW_UINT16 ICAP_PHYSICALWIDTH = 0x1111;
inline constexpr TW_UINT16 ICAP_PHYSICALHEIGHT = 0x1112;
inline constexpr TW_UINT16 ICAP_XRESOLUTION = 0x1118;
inline constexpr TW_UINT16 ICAP_YRESOLUTION = 0x1119;
inline constexpr TW_UINT16 ICAP_BITORDER = 0x111c;
inline constexpr TW_UINT16 ICAP_PIXELFLAVOR = 0x111f;
inline constexpr TW_UINT16 ICAP_PLANARCHUNKY = 0x1120;
inline constexpr TW_UINT16 ICAP_ROTATION = 0x1121;
inline constexpr TW_UINT16 ICAP_SUPPORTEDSIZES = 0x1122;
inline constexpr TW_UINT16 ICAP_THRESHOLD = 0x1123;
inline constexpr TW_UINT16 ICAP_XSCALING = 0x1124;
inline constexpr TW_UINT16 ICAP_YSCALING = 0x1125;
inline constexpr TW_UINT16 ICAP_BITDEPTH = 0x112b;
inline constexpr TW_UINT16 ICAP_BITDEPTHREDUCTION = 0x112c;
inline constexpr TW_UINT16 ICAP_MINIMUMHEIGHT = 0x1130;
inline constexpr TW_UINT16 ICAP_MINIMUMWIDTH = 0x1131;
inline constexpr TW_UINT16 ICAP_FLIPROTATION = 0x1136;
// This entry and the next are out of numeric order (0x1116 after 0x1136), so the list cannot be
// searched as a sorted one.
inline constexpr TW_UINT16 ICAP_XNATIVERESOLUTION = 0x1116;
inline constexpr TW_UINT16 ICAP_YNATIVERESOLUTION = 0x1117;
inline constexpr TW_UINT16 ICAP_AUTOSIZE = 0x1156;

// Capability values.
inline constexpr TW_UINT16 TWPT_BW = 0;
inline constexpr TW_UINT16 TWPT_GRAY = 1;
inline constexpr TW_UINT16 TWPT_RGB = 2;
inline constexpr TW_UINT16 TWPT_SRGB = 10;
inline constexpr TW_UINT16 TWUN_INCHES = 0;
inline constexpr TW_UINT16 TWUN_CENTIMETERS = 1;
inline constexpr TW_UINT16 TWUN_PIXELS = 5;
inline constexpr TW_UINT16 TWUN_MILLIMETERS = 6;
inline constexpr TW_UINT16 TWOR_ROT0 = 0;
// The value counts quarter turns: degrees are 90 * value, so TWOR_ROT270 is 3.
inline constexpr TW_UINT16 TWOR_ROT90 = 1;
inline constexpr TW_UINT16 TWOR_ROT180 = 2;
inline constexpr TW_UINT16 TWOR_ROT270 = 3;
inline constexpr TW_UINT16 TWPC_CHUNKY = 0;
inline constexpr TW_UINT16 TWCP_NONE = 0;
// TW_MEMORY::Flags combines one owner bit with one form bit: TWMF_APPOWNS | TWMF_POINTER is 0x0001
// | 0x0008 = 0x0009.
inline constexpr TW_UINT32 TWMF_APPOWNS = 0x0001;
inline constexpr TW_UINT32 TWMF_DSMOWNS = 0x0002;
inline constexpr TW_UINT32 TWMF_DSOWNS = 0x0004;
inline constexpr TW_UINT32 TWMF_POINTER = 0x0008;
inline constexpr TW_UINT32 TWMF_HANDLE = 0x0010;
inline constexpr TW_UINT16 TWFF_BMP = 2;
inline constexpr TW_UINT16 TWSX_NATIVE = 0;
inline constexpr TW_UINT16 TWSX_FILE = 1;
inline constexpr TW_UINT16 TWSX_MEMORY = 2;
// Zero is the darkest shade, so a one-bit image has black for 0; reading it the other way gives a
// negative.
inline constexpr TW_UINT16 TWPF_CHOCOLATE = 0;
// The leftmost pixel is in the highest bit of a byte: 0x80 sets only the first of eight pixels.
inline constexpr TW_UINT16 TWBO_MSBFIRST = 1;
inline constexpr TW_UINT16 TWSG_NONE = 0;
inline constexpr TW_UINT16 TWAS_NONE = 0;
inline constexpr TW_UINT16 TWDX_2PASSDUPLEX = 2;
inline constexpr TW_UINT16 TWFR_BOOK = 0;
inline constexpr TW_UINT16 TWFR_FANFOLD = 1;
inline constexpr TW_UINT16 TWBR_THRESHOLD = 0;
inline constexpr TW_UINT16 TWBR_DIFFUSION = 3;
// All 16 bits set, since the Language field of TW_VERSION is unsigned and cannot hold -1 as such.
inline constexpr TW_UINT16 TWLG_USERLOCALE = 0xFFFF;
inline constexpr TW_UINT16 TWCY_USA = 1;

// Supported sizes.
inline constexpr TW_UINT16 TWSS_NONE = 0;
inline constexpr TW_UINT16 TWSS_A4 = 1;
inline constexpr TW_UINT16 TWSS_JISB5 = 2;
inline constexpr TW_UINT16 TWSS_USLETTER = 3;
inline constexpr TW_UINT16 TWSS_USLEGAL = 4;
inline constexpr TW_UINT16 TWSS_A5 = 5;
inline constexpr TW_UINT16 TWSS_ISOB4 = 6;
inline constexpr TW_UINT16 TWSS_ISOB6 = 7;
// Codes have gaps and follow neither size nor name, so sizes have to be looked up by constant and
// not computed from the number.
inline constexpr TW_UINT16 TWSS_USLEDGER = 9;
inline constexpr TW_UINT16 TWSS_USEXECUTIVE = 10;
inline constexpr TW_UINT16 TWSS_A3 = 11;
inline constexpr TW_UINT16 TWSS_A6 = 13;
inline constexpr TW_UINT16 TWSS_C4 = 14;
inline constexpr TW_UINT16 TWSS_C5 = 15;
inline constexpr TW_UINT16 TWSS_C6 = 16;
// ISO and JIS B sizes differ: ISO B5 is 176 x 250 mm, JIS B5 182 x 257 mm, so this cannot be
// swapped with TWSS_JISB5.
inline constexpr TW_UINT16 TWSS_ISOB5 = 29;
inline constexpr TW_UINT16 TWSS_JISB4 = 38;
inline constexpr TW_UINT16 TWSS_JISB6 = 39;
inline constexpr TW_UINT16 TWSS_C3 = 47;
inline constexpr TW_UINT16 TWSS_USSTATEMENT = 52;
inline constexpr TW_UINT16 TWSS_BUSINESSCARD = 53;
