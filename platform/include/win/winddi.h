// platform/include/win/winddi.h - the printer driver interface and its engine services
// The structures the graphics engine hands a printer driver's drawing functions
// (surfaces, clips, brushes, paths, transforms, colour translations, line attributes,
// fonts, strings and glyphs), the driver's enable data and capability records, the DDI
// function numbers and hook flags, and the engine services a driver calls back. Layouts
// are the documented ones; the engine objects a driver receives are made by the print
// host (host/printhost.h) and are only valid during the call that passes them.
#pragma once

#include "win/gdi_modes.h"
#include "win/logfont.h"
#include "win/types.h"

#include <cstddef>

// Handles and scalar types of the interface.
QV_DECLARE_HANDLE(HSURF);
QV_DECLARE_HANDLE(DHSURF);
QV_DECLARE_HANDLE(DHPDEV);
QV_DECLARE_HANDLE(HDEV);
using FLONG = ULONG;
using FIX = LONG;      ///< 28.4 fixed point
using FLOATL = FLOAT;  ///< the driver's float (user-mode drivers use real floats)
using ROP4 = ULONG;
using MIX = ULONG;
using HGLYPH = ULONG;
using PTRDIFF = LONG;  ///< byte offsets inside font records, 32-bit on both builds
using FWORD = SHORT;
using LDECI4 = LONG;
using PFN = void (*)();

inline constexpr HGLYPH HGLYPH_INVALID = 0xFFFFFFFFu;

struct POINTFIX {
  FIX x, y;
};
using PPOINTFIX = POINTFIX*;
struct RECTFX {
  FIX xLeft, yTop, xRight, yBottom;
};
using PRECTFX = RECTFX*;
struct POINTE {
  FLOATL x, y;
};
struct POINTQF {
  LARGE_INTEGER x, y;
};
union FLOAT_LONG {
  FLOATL e;
  LONG l;
};
using PFLOAT_LONG = FLOAT_LONG*;

// --- Surfaces -------------------------------------------------------------------------

inline constexpr USHORT STYPE_BITMAP = 0;
inline constexpr USHORT STYPE_DEVICE = 1;
inline constexpr USHORT STYPE_DEVBITMAP = 3;

inline constexpr ULONG BMF_1BPP = 1;
inline constexpr ULONG BMF_4BPP = 2;
inline constexpr ULONG BMF_8BPP = 3;
inline constexpr ULONG BMF_16BPP = 4;
inline constexpr ULONG BMF_24BPP = 5;
inline constexpr ULONG BMF_32BPP = 6;
inline constexpr ULONG BMF_4RLE = 7;
inline constexpr ULONG BMF_8RLE = 8;
inline constexpr ULONG BMF_JPEG = 9;
inline constexpr ULONG BMF_PNG = 10;

inline constexpr USHORT BMF_TOPDOWN = 0x0001;

struct SURFOBJ {
  DHSURF dhsurf;
  HSURF hsurf;
  DHPDEV dhpdev;  ///< the driver's PDEV; for a Unidrv plug-in the DEVOBJ
  HDEV hdev;
  SIZEL sizlBitmap;
  ULONG cjBits;
  PVOID pvBits;
  PVOID pvScan0;  ///< the first scan line; lDelta is negative for bottom-up bitmaps
  LONG lDelta;
  ULONG iUniq;
  ULONG iBitmapFormat;  ///< BMF_*
  USHORT iType;         ///< STYPE_*
  USHORT fjBitmap;
};

// --- Clipping -------------------------------------------------------------------------

inline constexpr BYTE DC_TRIVIAL = 0;
inline constexpr BYTE DC_RECT = 1;
inline constexpr BYTE DC_COMPLEX = 3;
inline constexpr BYTE FC_RECT = 1;
inline constexpr BYTE FC_RECT4 = 2;
inline constexpr BYTE FC_COMPLEX = 3;
inline constexpr BYTE TC_RECTANGLES = 0;
inline constexpr BYTE TC_PATHOBJ = 2;
inline constexpr BYTE OC_BANK_CLIP = 1;

struct CLIPOBJ {
  ULONG iUniq;
  RECTL rclBounds;
  BYTE iDComplexity;  ///< DC_*
  BYTE iFComplexity;  ///< FC_*
  BYTE iMode;         ///< TC_*
  BYTE fjOptions;
};

// --- Brushes --------------------------------------------------------------------------

inline constexpr FLONG BR_DEVICE_ICM = 0x01;
inline constexpr FLONG BR_HOST_ICM = 0x02;
inline constexpr FLONG BR_CMYKCOLOR = 0x04;
inline constexpr FLONG BR_ORIGCOLOR = 0x08;

/// iSolidColor of a brush that is not solid: the driver realises it.
inline constexpr ULONG kBrushNotSolid = 0xFFFFFFFFu;

struct BRUSHOBJ {
  ULONG iSolidColor;
  PVOID pvRbrush;  ///< the driver's realisation; read it through BRUSHOBJ_pvGetRbrush
  FLONG flColorType;
};

inline constexpr ULONG HS_DDI_MAX = 6;
inline constexpr ULONG RB_DITHERCOLOR = 0x80000000u;

// --- Paths ----------------------------------------------------------------------------

inline constexpr FLONG PO_BEZIERS = 0x0001;
inline constexpr FLONG PO_ELLIPSE = 0x0002;
inline constexpr FLONG PO_ALL_INTEGERS = 0x0004;
inline constexpr FLONG PO_ENUM_AS_INTEGERS = 0x0008;

inline constexpr FLONG PD_BEGINSUBPATH = 0x0001;
inline constexpr FLONG PD_ENDSUBPATH = 0x0002;
inline constexpr FLONG PD_RESETSTYLE = 0x0004;
inline constexpr FLONG PD_CLOSEFIGURE = 0x0008;
inline constexpr FLONG PD_BEZIERS = 0x0010;

struct PATHOBJ {
  FLONG fl;       ///< PO_*
  ULONG cCurves;  ///< lines and Bézier curves of the path
};

/// One piece of a path as PATHOBJ_bEnum gives it: points in 28.4 device coordinates.
struct PATHDATA {
  FLONG flags;  ///< PD_*
  ULONG count;
  POINTFIX* pptfx;
};
using PPATHDATA = PATHDATA*;

// Fill modes of DrvFillPath.
inline constexpr FLONG FP_ALTERNATEMODE = 1;
inline constexpr FLONG FP_WINDINGMODE = 2;

// --- Transforms -----------------------------------------------------------------------

struct XFORMOBJ {
  ULONG ulReserved;
};

/// A transform's matrix and offset: device = (x * eM11 + y * eM21 + eDx, x * eM12 + y * eM22 +
/// eDy).
struct XFORML {
  FLOATL eM11, eM12, eM21, eM22, eDx, eDy;
};
using PXFORML = XFORML*;

inline constexpr ULONG GX_IDENTITY = 0;
inline constexpr ULONG GX_OFFSET = 1;
inline constexpr ULONG GX_SCALE = 2;
inline constexpr ULONG GX_GENERAL = 3;

inline constexpr ULONG XF_LTOL = 0;       ///< POINTL in, POINTL out
inline constexpr ULONG XF_INV_LTOL = 1;   ///< POINTL in, POINTL out, inverse transform
inline constexpr ULONG XF_LTOFX = 2;      ///< POINTL in, POINTFIX out
inline constexpr ULONG XF_INV_FXTOL = 3;  ///< POINTFIX in, POINTL out, inverse transform

// --- Colour translation ---------------------------------------------------------------

inline constexpr FLONG XO_TRIVIAL = 0x0001;
inline constexpr FLONG XO_TABLE = 0x0002;
inline constexpr FLONG XO_TO_MONO = 0x0004;
inline constexpr FLONG XO_FROM_CMYK = 0x0008;

inline constexpr USHORT PAL_INDEXED = 0x0001;
inline constexpr USHORT PAL_BITFIELDS = 0x0002;
inline constexpr USHORT PAL_RGB = 0x0004;
inline constexpr USHORT PAL_BGR = 0x0008;
inline constexpr USHORT PAL_CMYK = 0x0010;

struct XLATEOBJ {
  ULONG iUniq;
  FLONG flXlate;    ///< XO_*
  USHORT iSrcType;  ///< PAL_*
  USHORT iDstType;
  ULONG cEntries;  ///< entries of pulXlate for XO_TABLE
  ULONG* pulXlate;
};

// --- Lines ----------------------------------------------------------------------------

inline constexpr FLONG LA_GEOMETRIC = 0x00000001;
inline constexpr FLONG LA_ALTERNATE = 0x00000002;
inline constexpr FLONG LA_STARTGAP = 0x00000004;
inline constexpr FLONG LA_STYLED = 0x00000008;

inline constexpr ULONG JOIN_ROUND = 0;
inline constexpr ULONG JOIN_BEVEL = 1;
inline constexpr ULONG JOIN_MITER = 2;
inline constexpr ULONG ENDCAP_ROUND = 0;
inline constexpr ULONG ENDCAP_SQUARE = 1;
inline constexpr ULONG ENDCAP_BUTT = 2;

struct LINEATTRS {
  FLONG fl;  ///< LA_*
  ULONG iJoin;
  ULONG iEndCap;
  FLOAT_LONG elWidth;
  FLOATL eMiterLimit;
  ULONG cstyle;
  PFLOAT_LONG pstyle;
  FLOAT_LONG elStyleState;
};

// --- Blending and colour adjustment ----------------------------------------------------

inline constexpr BYTE AC_SRC_OVER = 0x00;
inline constexpr BYTE AC_SRC_ALPHA = 0x01;

struct BLENDFUNCTION {
  BYTE BlendOp;
  BYTE BlendFlags;
  BYTE SourceConstantAlpha;
  BYTE AlphaFormat;
};

struct BLENDOBJ {
  BLENDFUNCTION BlendFunction;
};

struct COLORADJUSTMENT {
  WORD caSize;
  WORD caFlags;
  WORD caIlluminantIndex;
  WORD caRedGamma;
  WORD caGreenGamma;
  WORD caBlueGamma;
  WORD caReferenceBlack;
  WORD caReferenceWhite;
  SHORT caContrast;
  SHORT caBrightness;
  SHORT caColorfulness;
  SHORT caRedGreenTint;
};

// Stretch modes of DrvStretchBlt: win/gdi_modes.h.

// Gradient fills: TRIVERTEX and GRADIENT_RECT in win/gdi_modes.h.

// --- Fonts ----------------------------------------------------------------------------

inline constexpr FLONG FO_TYPE_RASTER = 0x0001;
inline constexpr FLONG FO_TYPE_DEVICE = 0x0002;
inline constexpr FLONG FO_TYPE_TRUETYPE = 0x0004;
inline constexpr FLONG FO_TYPE_OPENTYPE = 0x0008;
inline constexpr FLONG FO_SIM_BOLD = 0x00002000;
inline constexpr FLONG FO_SIM_ITALIC = 0x00004000;
inline constexpr FLONG FO_EM_HEIGHT = 0x00008000;
inline constexpr FLONG FO_GRAY16 = 0x00010000;
inline constexpr FLONG FO_NOGRAY16 = 0x00020000;
inline constexpr FLONG FO_NOHINTS = 0x00040000;
inline constexpr FLONG FO_NO_CHOICE = 0x00080000;

/// A realised font: iFace is a device font's number (from 1) for FO_TYPE_DEVICE.
struct FONTOBJ {
  ULONG iUniq;
  ULONG iFace;
  ULONG cxMax;
  FLONG flFontType;  ///< FO_*
  ULONG_PTR iTTUniq;
  ULONG_PTR iFile;
  SIZE sizLogResPpi;
  ULONG ulStyleSize;
  PVOID pvConsumer;  ///< the driver's own per-font data
  PVOID pvProducer;
};

struct GLYPHBITS {
  POINTL ptlOrigin;  ///< the bitmap's top left, relative to the glyph's origin
  SIZEL sizlBitmap;
  BYTE aj[1];  ///< 1 bit per pixel, rows padded to whole bytes, top row first
};

union GLYPHDEF {
  GLYPHBITS* pgb;
  PATHOBJ* ppo;
};

struct GLYPHPOS {
  HGLYPH hg;
  GLYPHDEF* pgdf;  ///< null here: FONTOBJ_cGetGlyphs gives a glyph's data
  POINTL ptl;      ///< the glyph's origin in device coordinates
};
using PGLYPHPOS = GLYPHPOS*;

struct GLYPHDATA {
  GLYPHDEF gdf;
  HGLYPH hg;
  FIX fxD;  ///< advance width
  FIX fxA;
  FIX fxAB;
  FIX fxInkTop;
  FIX fxInkBottom;
  RECTL rclInk;
  POINTQF ptqD;
};

inline constexpr FLONG SO_FLAG_DEFAULT_PLACEMENT = 0x00000001;
inline constexpr FLONG SO_HORIZONTAL = 0x00000002;
inline constexpr FLONG SO_VERTICAL = 0x00000004;
inline constexpr FLONG SO_REVERSED = 0x00000008;
inline constexpr FLONG SO_ZERO_BEARINGS = 0x00000010;
inline constexpr FLONG SO_CHAR_INC_EQUAL_BM_BASE = 0x00000020;
inline constexpr FLONG SO_MAXEXT_EQUAL_BM_SIDE = 0x00000040;
inline constexpr FLONG SO_DO_NOT_SUBSTITUTE_DEVICE_FONT = 0x00000080;
inline constexpr FLONG SO_GLYPHINDEX_TEXTOUT = 0x00000100;

struct STROBJ {
  ULONG cGlyphs;
  FLONG flAccel;  ///< SO_*
  ULONG ulCharInc;
  RECTL rclBkGround;
  GLYPHPOS* pgp;  ///< null until enumerated, unless the positions are all known at once
  LPWSTR pwszOrg;
};

// FONTOBJ_cGetGlyphs modes.
inline constexpr ULONG FO_HGLYPHS = 0;
inline constexpr ULONG FO_GLYPHBITS = 1;
inline constexpr ULONG FO_PATHOBJ = 2;

struct PANOSE {
  BYTE bFamilyType;
  BYTE bSerifStyle;
  BYTE bWeight;
  BYTE bProportion;
  BYTE bContrast;
  BYTE bStrokeVariation;
  BYTE bArmStyle;
  BYTE bLetterform;
  BYTE bMidline;
  BYTE bXHeight;
};

inline constexpr FLONG FM_INFO_TECH_TRUETYPE = 0x00000001;
inline constexpr FLONG FM_INFO_TECH_BITMAP = 0x00000002;
inline constexpr FLONG FM_INFO_TECH_STROKE = 0x00000004;
inline constexpr FLONG FM_INFO_TECH_OUTLINE_NOT_TRUETYPE = 0x00000008;
inline constexpr FLONG FM_INFO_ARB_XFORMS = 0x00000010;
inline constexpr FLONG FM_INFO_1BPP = 0x00000020;
inline constexpr FLONG FM_INFO_INTEGER_WIDTH = 0x00000200;
inline constexpr FLONG FM_INFO_CONSTANT_WIDTH = 0x00001000;
inline constexpr FLONG FM_INFO_NOT_CONTIGUOUS = 0x00002000;
inline constexpr FLONG FM_INFO_TECH_MM = 0x00004000;
inline constexpr FLONG FM_INFO_RETURNS_OUTLINES = 0x00008000;
inline constexpr FLONG FM_INFO_RETURNS_STROKES = 0x00010000;
inline constexpr FLONG FM_INFO_RETURNS_BITMAPS = 0x00020000;
inline constexpr FLONG FM_INFO_DSIG = 0x00040000;
inline constexpr FLONG FM_INFO_RIGHT_HANDED = 0x00080000;
inline constexpr FLONG FM_INFO_INTEGRAL_SCALING = 0x00100000;
inline constexpr FLONG FM_INFO_90DEGREE_ROTATIONS = 0x00200000;
inline constexpr FLONG FM_INFO_OPTICALLY_FIXED_PITCH = 0x00400000;
inline constexpr FLONG FM_INFO_DO_NOT_ENUMERATE = 0x00800000;
inline constexpr FLONG FM_INFO_ISOTROPIC_SCALING_ONLY = 0x01000000;
inline constexpr FLONG FM_INFO_ANISOTROPIC_SCALING_ONLY = 0x02000000;
inline constexpr FLONG FM_INFO_TECH_CFF = 0x04000000;
inline constexpr FLONG FM_INFO_FAMILY_EQUIV = 0x08000000;
inline constexpr FLONG FM_INFO_DBCS_FIXED_PITCH = 0x10000000;
inline constexpr FLONG FM_INFO_NONNEGATIVE_AC = 0x20000000;
inline constexpr FLONG FM_INFO_IGNORE_TC_RA_ABLE = 0x40000000;
inline constexpr FLONG FM_INFO_TECH_TYPE1 = 0x80000000u;

inline constexpr USHORT FM_SEL_ITALIC = 0x0001;
inline constexpr USHORT FM_SEL_UNDERSCORE = 0x0002;
inline constexpr USHORT FM_SEL_NEGATIVE = 0x0004;
inline constexpr USHORT FM_SEL_OUTLINED = 0x0008;
inline constexpr USHORT FM_SEL_STRIKEOUT = 0x0010;
inline constexpr USHORT FM_SEL_BOLD = 0x0020;
inline constexpr USHORT FM_SEL_REGULAR = 0x0040;

/// A font's metrics. The names are UTF-16 texts at the dpwsz* byte offsets from the
/// record's start; cjThis counts the record with its names.
struct IFIMETRICS {
  ULONG cjThis;
  ULONG cjIfiExtra;
  PTRDIFF dpwszFamilyName;
  PTRDIFF dpwszStyleName;
  PTRDIFF dpwszFaceName;
  PTRDIFF dpwszUniqueName;
  PTRDIFF dpFontSim;
  LONG lEmbedId;
  LONG lItalicAngle;
  LONG lCharBias;
  PTRDIFF dpCharSets;
  BYTE jWinCharSet;
  BYTE jWinPitchAndFamily;
  USHORT usWinWeight;
  ULONG flInfo;  ///< FM_INFO_*
  USHORT fsSelection;
  USHORT fsType;
  FWORD fwdUnitsPerEm;
  FWORD fwdLowestPPEm;
  FWORD fwdWinAscender;
  FWORD fwdWinDescender;
  FWORD fwdMacAscender;
  FWORD fwdMacDescender;
  FWORD fwdMacLineGap;
  FWORD fwdTypoAscender;
  FWORD fwdTypoDescender;
  FWORD fwdTypoLineGap;
  FWORD fwdAveCharWidth;
  FWORD fwdMaxCharInc;
  FWORD fwdCapHeight;
  FWORD fwdXHeight;
  FWORD fwdSubscriptXSize;
  FWORD fwdSubscriptYSize;
  FWORD fwdSubscriptXOffset;
  FWORD fwdSubscriptYOffset;
  FWORD fwdSuperscriptXSize;
  FWORD fwdSuperscriptYSize;
  FWORD fwdSuperscriptXOffset;
  FWORD fwdSuperscriptYOffset;
  FWORD fwdUnderscoreSize;
  FWORD fwdUnderscorePosition;
  FWORD fwdStrikeoutSize;
  FWORD fwdStrikeoutPosition;
  BYTE chFirstChar;
  BYTE chLastChar;
  BYTE chDefaultChar;
  BYTE chBreakChar;
  WCHAR wcFirstChar;
  WCHAR wcLastChar;
  WCHAR wcDefaultChar;
  WCHAR wcBreakChar;
  POINTL ptlBaseline;
  POINTL ptlAspect;
  POINTL ptlCaret;
  RECTL rclFontBox;
  BYTE achVendId[4];
  ULONG cKerningPairs;
  ULONG ulPanoseCulture;
  PANOSE panose;
#if UINTPTR_MAX > 0xFFFFFFFFu
  PVOID Align;
#endif
};

struct WCRUN {
  WCHAR wcLow;
  USHORT cGlyphs;
  HGLYPH* phg;  ///< null: the handles are the code points themselves
};

inline constexpr FLONG GS_UNICODE_HANDLES = 0x00000001;
inline constexpr FLONG GS_8BIT_HANDLES = 0x00000002;
inline constexpr FLONG GS_16BIT_HANDLES = 0x00000004;

/// Which UTF-16 code points a font supports and their glyph handles, as runs.
struct FD_GLYPHSET {
  ULONG cjThis;
  FLONG flAccel;
  ULONG cGlyphsSupported;
  ULONG cRuns;
  WCRUN awcrun[1];
};
using PFD_GLYPHSET = FD_GLYPHSET*;

struct FD_KERNINGPAIR {
  WCHAR wcFirst;
  WCHAR wcSecond;
  FWORD fwdKern;
};

/// A simulated style of a font: what differs from the font's IFIMETRICS.
struct FONTDIFF {
  BYTE jReserved1;
  BYTE jReserved2;
  BYTE jReserved3;
  BYTE bWeight;  ///< PANOSE weight
  USHORT usWinWeight;
  USHORT fsSelection;
  FWORD fwdAveCharWidth;
  FWORD fwdMaxCharInc;
  POINTL ptlCaret;
};

/// The simulations of a font: byte offsets from this record to their FONTDIFFs (0: none).
struct FONTSIM {
  PTRDIFF dpBold;
  PTRDIFF dpItalic;
  PTRDIFF dpBoldItalic;
};

struct FD_XFORM {
  FLOATL eXX, eXY, eYX, eYY;
};

struct FD_DEVICEMETRICS {
  FLONG flRealizedType;
  POINTE pteBase;
  POINTE pteSide;
  LONG lD;
  FIX fxMaxAscender;
  FIX fxMaxDescender;
  POINTL ptlUnderline1;
  POINTL ptlStrikeOut;
  POINTL ptlULThickness;
  POINTL ptlSOThickness;
  ULONG cxMax;
  ULONG cyMax;
  ULONG cjGlyphMax;
  FD_XFORM fdxQuantized;
  LONG lNonLinearExtLeading;
  LONG lNonLinearIntLeading;
  LONG lNonLinearMaxCharWidth;
  LONG lNonLinearAvgCharWidth;
  LONG lMinA;
  LONG lMinC;
  LONG lMinD;
  LONG alReserved[1];
};

// DrvQueryFontTree modes.
inline constexpr ULONG QFT_LIGATURES = 1;
inline constexpr ULONG QFT_KERNPAIRS = 2;
inline constexpr ULONG QFT_GLYPHSET = 3;

// DrvQueryFontData modes.
inline constexpr ULONG QFD_GLYPHANDBITMAP = 1;
inline constexpr ULONG QFD_GLYPHANDOUTLINE = 2;
inline constexpr ULONG QFD_MAXEXTENTS = 3;
inline constexpr ULONG QFD_TT_GLYPHANDBITMAP = 4;
inline constexpr ULONG QFD_TT_GRAY1_BITMAP = 5;

// DrvQueryAdvanceWidths modes.
inline constexpr ULONG QAW_GETWIDTHS = 0;
inline constexpr ULONG QAW_GETEASYWIDTHS = 1;

// --- Device capabilities --------------------------------------------------------------

struct CIECHROMA {
  LDECI4 x;
  LDECI4 y;
  LDECI4 Y;
};

struct COLORINFO {
  CIECHROMA Red;
  CIECHROMA Green;
  CIECHROMA Blue;
  CIECHROMA Cyan;
  CIECHROMA Magenta;
  CIECHROMA Yellow;
  CIECHROMA AlignmentWhite;
  LDECI4 RedGamma;
  LDECI4 GreenGamma;
  LDECI4 BlueGamma;
  LDECI4 MagentaInCyanDye;
  LDECI4 YellowInCyanDye;
  LDECI4 CyanInMagentaDye;
  LDECI4 YellowInMagentaDye;
  LDECI4 CyanInYellowDye;
  LDECI4 MagentaInYellowDye;
};

/// What the driver tells the engine about the device at DrvEnablePDEV.
struct GDIINFO {
  ULONG ulVersion;
  ULONG ulTechnology;
  ULONG ulHorzSize;
  ULONG ulVertSize;
  ULONG ulHorzRes;  ///< printable width in pixels
  ULONG ulVertRes;  ///< printable height in pixels
  ULONG cBitsPixel;
  ULONG cPlanes;
  ULONG ulNumColors;
  ULONG flRaster;
  ULONG ulLogPixelsX;
  ULONG ulLogPixelsY;
  ULONG flTextCaps;
  ULONG ulDACRed;
  ULONG ulDACGreen;
  ULONG ulDACBlue;
  ULONG ulAspectX;
  ULONG ulAspectY;
  ULONG ulAspectXY;
  LONG xStyleStep;
  LONG yStyleStep;
  LONG denStyleStep;
  POINTL ptlPhysOffset;
  SIZEL szlPhysSize;  ///< the paper in pixels
  ULONG ulNumPalReg;
  COLORINFO ciDevice;
  ULONG ulDevicePelsDPI;
  ULONG ulPrimaryOrder;
  ULONG ulHTPatternSize;
  ULONG ulHTOutputFormat;
  ULONG flHTFlags;
  ULONG ulVRefresh;
  ULONG ulBltAlignment;
  ULONG ulPanningHorzRes;
  ULONG ulPanningVertRes;
  ULONG xPanningAlignment;
  ULONG yPanningAlignment;
  ULONG cxHTPat;
  ULONG cyHTPat;
  LPBYTE pHTPatA;
  LPBYTE pHTPatB;
  LPBYTE pHTPatC;
  ULONG flShadeBlend;
  ULONG ulPhysicalPixelCharacteristics;
  ULONG ulPhysicalPixelGamma;
};

inline constexpr FLONG GCAPS_BEZIERS = 0x00000001;
inline constexpr FLONG GCAPS_GEOMETRICWIDE = 0x00000002;
inline constexpr FLONG GCAPS_ALTERNATEFILL = 0x00000004;
inline constexpr FLONG GCAPS_WINDINGFILL = 0x00000008;
inline constexpr FLONG GCAPS_HALFTONE = 0x00000010;
inline constexpr FLONG GCAPS_COLOR_DITHER = 0x00000020;
inline constexpr FLONG GCAPS_OPAQUERECT = 0x00000200;
inline constexpr FLONG GCAPS_HORIZSTRIKE = 0x00001000;
inline constexpr FLONG GCAPS_VERTSTRIKE = 0x00002000;
inline constexpr FLONG GCAPS_FONT_RASTERIZER = 0x00100000;

/// The device's drawing capabilities and default fonts, filled by DrvEnablePDEV.
struct DEVINFO {
  FLONG flGraphicsCaps;
  LOGFONTW lfDefaultFont;
  LOGFONTW lfAnsiVarFont;
  LOGFONTW lfAnsiFixFont;
  ULONG cFonts;  ///< device fonts; the engine asks DrvQueryFont for 1 .. cFonts
  ULONG iDitherFormat;
  USHORT cxDither;
  USHORT cyDither;
  HPALETTE hpalDefault;
  FLONG flGraphicsCaps2;
};

// --- Enabling a driver ----------------------------------------------------------------

struct DRVFN {
  ULONG iFunc;  ///< INDEX_Drv*
  PFN pfn;
};
using PDRVFN = DRVFN*;

struct DRVENABLEDATA {
  ULONG iDriverVersion;
  ULONG c;
  DRVFN* pdrvfn;
};
using PDRVENABLEDATA = DRVENABLEDATA*;

inline constexpr ULONG DDI_DRIVER_VERSION_NT4 = 0x00020000;
inline constexpr ULONG DDI_DRIVER_VERSION_NT5 = 0x00030000;
inline constexpr ULONG DDI_DRIVER_VERSION_NT5_01 = 0x00030100;

// The numbers of the driver functions in a DRVFN table.
inline constexpr ULONG INDEX_DrvEnablePDEV = 0;
inline constexpr ULONG INDEX_DrvCompletePDEV = 1;
inline constexpr ULONG INDEX_DrvDisablePDEV = 2;
inline constexpr ULONG INDEX_DrvEnableSurface = 3;
inline constexpr ULONG INDEX_DrvDisableSurface = 4;
inline constexpr ULONG INDEX_DrvAssertMode = 5;
inline constexpr ULONG INDEX_DrvOffset = 6;
inline constexpr ULONG INDEX_DrvResetPDEV = 7;
inline constexpr ULONG INDEX_DrvDisableDriver = 8;
inline constexpr ULONG INDEX_DrvCreateDeviceBitmap = 10;
inline constexpr ULONG INDEX_DrvDeleteDeviceBitmap = 11;
inline constexpr ULONG INDEX_DrvRealizeBrush = 12;
inline constexpr ULONG INDEX_DrvDitherColor = 13;
inline constexpr ULONG INDEX_DrvStrokePath = 14;
inline constexpr ULONG INDEX_DrvFillPath = 15;
inline constexpr ULONG INDEX_DrvStrokeAndFillPath = 16;
inline constexpr ULONG INDEX_DrvPaint = 17;
inline constexpr ULONG INDEX_DrvBitBlt = 18;
inline constexpr ULONG INDEX_DrvCopyBits = 19;
inline constexpr ULONG INDEX_DrvStretchBlt = 20;
inline constexpr ULONG INDEX_DrvSetPalette = 22;
inline constexpr ULONG INDEX_DrvTextOut = 23;
inline constexpr ULONG INDEX_DrvEscape = 24;
inline constexpr ULONG INDEX_DrvDrawEscape = 25;
inline constexpr ULONG INDEX_DrvQueryFont = 26;
inline constexpr ULONG INDEX_DrvQueryFontTree = 27;
inline constexpr ULONG INDEX_DrvQueryFontData = 28;
inline constexpr ULONG INDEX_DrvSetPointerShape = 29;
inline constexpr ULONG INDEX_DrvMovePointer = 30;
inline constexpr ULONG INDEX_DrvLineTo = 31;
inline constexpr ULONG INDEX_DrvSendPage = 32;
inline constexpr ULONG INDEX_DrvStartPage = 33;
inline constexpr ULONG INDEX_DrvEndDoc = 34;
inline constexpr ULONG INDEX_DrvStartDoc = 35;
inline constexpr ULONG INDEX_DrvGetGlyphMode = 37;
inline constexpr ULONG INDEX_DrvSynchronize = 38;
inline constexpr ULONG INDEX_DrvSaveScreenBits = 40;
inline constexpr ULONG INDEX_DrvGetModes = 41;
inline constexpr ULONG INDEX_DrvFree = 42;
inline constexpr ULONG INDEX_DrvDestroyFont = 43;
inline constexpr ULONG INDEX_DrvQueryFontCaps = 44;
inline constexpr ULONG INDEX_DrvLoadFontFile = 45;
inline constexpr ULONG INDEX_DrvUnloadFontFile = 46;
inline constexpr ULONG INDEX_DrvFontManagement = 47;
inline constexpr ULONG INDEX_DrvQueryTrueTypeTable = 48;
inline constexpr ULONG INDEX_DrvQueryTrueTypeOutline = 49;
inline constexpr ULONG INDEX_DrvGetTrueTypeFile = 50;
inline constexpr ULONG INDEX_DrvQueryFontFile = 51;
inline constexpr ULONG INDEX_DrvMovePanning = 52;
inline constexpr ULONG INDEX_DrvQueryAdvanceWidths = 53;
inline constexpr ULONG INDEX_DrvSetPixelFormat = 54;
inline constexpr ULONG INDEX_DrvDescribePixelFormat = 55;
inline constexpr ULONG INDEX_DrvSwapBuffers = 56;
inline constexpr ULONG INDEX_DrvStartBanding = 57;
inline constexpr ULONG INDEX_DrvNextBand = 58;
inline constexpr ULONG INDEX_DrvGetDirectDrawInfo = 59;
inline constexpr ULONG INDEX_DrvEnableDirectDraw = 60;
inline constexpr ULONG INDEX_DrvDisableDirectDraw = 61;
inline constexpr ULONG INDEX_DrvQuerySpoolType = 62;
inline constexpr ULONG INDEX_DrvIcmCreateColorTransform = 64;
inline constexpr ULONG INDEX_DrvIcmDeleteColorTransform = 65;
inline constexpr ULONG INDEX_DrvIcmCheckBitmapBits = 66;
inline constexpr ULONG INDEX_DrvIcmSetDeviceGammaRamp = 67;
inline constexpr ULONG INDEX_DrvGradientFill = 68;
inline constexpr ULONG INDEX_DrvStretchBltROP = 69;
inline constexpr ULONG INDEX_DrvPlgBlt = 70;
inline constexpr ULONG INDEX_DrvAlphaBlend = 71;
inline constexpr ULONG INDEX_DrvSynthesizeFont = 72;
inline constexpr ULONG INDEX_DrvGetSynthesizedFontFiles = 73;
inline constexpr ULONG INDEX_DrvTransparentBlt = 74;
inline constexpr ULONG INDEX_DrvQueryPerBandInfo = 75;
inline constexpr ULONG INDEX_DrvQueryDeviceSupport = 76;

// Which drawing calls a surface's driver takes over (EngAssociateSurface, DriverDMS).
inline constexpr FLONG HOOK_BITBLT = 0x00000001;
inline constexpr FLONG HOOK_STRETCHBLT = 0x00000002;
inline constexpr FLONG HOOK_PLGBLT = 0x00000004;
inline constexpr FLONG HOOK_TEXTOUT = 0x00000008;
inline constexpr FLONG HOOK_PAINT = 0x00000010;
inline constexpr FLONG HOOK_STROKEPATH = 0x00000020;
inline constexpr FLONG HOOK_FILLPATH = 0x00000040;
inline constexpr FLONG HOOK_STROKEANDFILLPATH = 0x00000080;
inline constexpr FLONG HOOK_LINETO = 0x00000100;
inline constexpr FLONG HOOK_COPYBITS = 0x00000400;
inline constexpr FLONG HOOK_MOVEPANNING = 0x00000800;
inline constexpr FLONG HOOK_SYNCHRONIZE = 0x00001000;
inline constexpr FLONG HOOK_STRETCHBLTROP = 0x00002000;
inline constexpr FLONG HOOK_SYNCHRONIZEACCESS = 0x00004000;
inline constexpr FLONG HOOK_TRANSPARENTBLT = 0x00008000;
inline constexpr FLONG HOOK_ALPHABLEND = 0x00010000;
inline constexpr FLONG HOOK_GRADIENTFILL = 0x00020000;
inline constexpr FLONG HOOK_FLAGS = 0x0003B5FF;

// DrvEndDoc flags.
inline constexpr FLONG EDF_ABORTDOC = 0x00000001;

// Palette modes of EngCreatePalette.
inline constexpr ULONG PAL_MODE_INDEXED = PAL_INDEXED;
inline constexpr ULONG PAL_MODE_BITFIELDS = PAL_BITFIELDS;
inline constexpr ULONG PAL_MODE_RGB = PAL_RGB;
inline constexpr ULONG PAL_MODE_BGR = PAL_BGR;

// --- The driver functions a plug-in hooks (their documented signatures) ---------------

using PFN_DrvBitBlt = BOOL (*)(SURFOBJ* psoTrg, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco,
                               XLATEOBJ* pxlo, RECTL* prclTrg, POINTL* pptlSrc, POINTL* pptlMask,
                               BRUSHOBJ* pbo, POINTL* pptlBrush, ROP4 rop4);
using PFN_DrvCopyBits = BOOL (*)(SURFOBJ* psoDest, SURFOBJ* psoSrc, CLIPOBJ* pco, XLATEOBJ* pxlo,
                                 RECTL* prclDest, POINTL* pptlSrc);
using PFN_DrvStretchBlt = BOOL (*)(SURFOBJ* psoDest, SURFOBJ* psoSrc, SURFOBJ* psoMask,
                                   CLIPOBJ* pco, XLATEOBJ* pxlo, COLORADJUSTMENT* pca,
                                   POINTL* pptlHTOrg, RECTL* prclDest, RECTL* prclSrc,
                                   POINTL* pptlMask, ULONG iMode);
using PFN_DrvStretchBltROP = BOOL (*)(SURFOBJ* psoDest, SURFOBJ* psoSrc, SURFOBJ* psoMask,
                                      CLIPOBJ* pco, XLATEOBJ* pxlo, COLORADJUSTMENT* pca,
                                      POINTL* pptlHTOrg, RECTL* prclDest, RECTL* prclSrc,
                                      POINTL* pptlMask, ULONG iMode, BRUSHOBJ* pbo, ROP4 rop4);
using PFN_DrvPlgBlt = BOOL (*)(SURFOBJ* psoTrg, SURFOBJ* psoSrc, SURFOBJ* psoMsk, CLIPOBJ* pco,
                               XLATEOBJ* pxlo, COLORADJUSTMENT* pca, POINTL* pptlBrushOrg,
                               POINTFIX* pptfx, RECTL* prcl, POINTL* pptl, ULONG iMode);
using PFN_DrvRealizeBrush = BOOL (*)(BRUSHOBJ* pbo, SURFOBJ* psoTarget, SURFOBJ* psoPattern,
                                     SURFOBJ* psoMask, XLATEOBJ* pxlo, ULONG iHatch);
using PFN_DrvStrokePath = BOOL (*)(SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* pco, XFORMOBJ* pxo,
                                   BRUSHOBJ* pbo, POINTL* pptlBrushOrg, LINEATTRS* plineattrs,
                                   MIX mix);
using PFN_DrvFillPath = BOOL (*)(SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* pco, BRUSHOBJ* pbo,
                                 POINTL* pptlBrushOrg, MIX mix, FLONG flOptions);
using PFN_DrvStrokeAndFillPath = BOOL (*)(SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* pco, XFORMOBJ* pxo,
                                          BRUSHOBJ* pboStroke, LINEATTRS* plineattrs,
                                          BRUSHOBJ* pboFill, POINTL* pptlBrushOrg, MIX mixFill,
                                          FLONG flOptions);
using PFN_DrvLineTo = BOOL (*)(SURFOBJ* pso, CLIPOBJ* pco, BRUSHOBJ* pbo, LONG x1, LONG y1, LONG x2,
                               LONG y2, RECTL* prclBounds, MIX mix);
using PFN_DrvAlphaBlend = BOOL (*)(SURFOBJ* psoDest, SURFOBJ* psoSrc, CLIPOBJ* pco, XLATEOBJ* pxlo,
                                   RECTL* prclDest, RECTL* prclSrc, BLENDOBJ* pBlendObj);
using PFN_DrvGradientFill = BOOL (*)(SURFOBJ* psoDest, CLIPOBJ* pco, XLATEOBJ* pxlo,
                                     TRIVERTEX* pVertex, ULONG nVertex, PVOID pMesh, ULONG nMesh,
                                     RECTL* prclExtents, POINTL* pptlDitherOrg, ULONG ulMode);
using PFN_DrvTransparentBlt = BOOL (*)(SURFOBJ* psoDst, SURFOBJ* psoSrc, CLIPOBJ* pco,
                                       XLATEOBJ* pxlo, RECTL* prclDst, RECTL* prclSrc,
                                       ULONG iTransColor, ULONG ulReserved);
using PFN_DrvTextOut = BOOL (*)(SURFOBJ* pso, STROBJ* pstro, FONTOBJ* pfo, CLIPOBJ* pco,
                                RECTL* prclExtra, RECTL* prclOpaque, BRUSHOBJ* pboFore,
                                BRUSHOBJ* pboOpaque, POINTL* pptlOrg, MIX mix);
using PFN_DrvQueryFont = IFIMETRICS* (*)(DHPDEV dhpdev, ULONG_PTR iFile, ULONG iFace,
                                         ULONG_PTR* pid);
using PFN_DrvQueryFontTree = PVOID (*)(DHPDEV dhpdev, ULONG_PTR iFile, ULONG iFace, ULONG iMode,
                                       ULONG_PTR* pid);
using PFN_DrvQueryFontData = LONG (*)(DHPDEV dhpdev, FONTOBJ* pfo, ULONG iMode, HGLYPH hg,
                                      GLYPHDATA* pgd, PVOID pv, ULONG cjSize);
using PFN_DrvQueryAdvanceWidths = BOOL (*)(DHPDEV dhpdev, FONTOBJ* pfo, ULONG iMode, HGLYPH* phg,
                                           PVOID pvWidths, ULONG cGlyphs);
using PFN_DrvGetGlyphMode = ULONG (*)(DHPDEV dhpdev, FONTOBJ* pfo);
using PFN_DrvDitherColor = ULONG (*)(DHPDEV dhpdev, ULONG iMode, ULONG rgb, ULONG* pul);
using PFN_DrvStartDoc = BOOL (*)(SURFOBJ* pso, LPWSTR pwszDocName, DWORD dwJobId);
using PFN_DrvEndDoc = BOOL (*)(SURFOBJ* pso, FLONG fl);
/// DrvEndDoc flag: the document was aborted.
inline constexpr FLONG ED_ABORTDOC = 0x00000001;
using PFN_DrvStartPage = BOOL (*)(SURFOBJ* pso);
using PFN_DrvSendPage = BOOL (*)(SURFOBJ* pso);
using PFN_DrvEscape = ULONG (*)(SURFOBJ* pso, ULONG iEsc, ULONG cjIn, PVOID pvIn, ULONG cjOut,
                                PVOID pvOut);

// --- Engine services ------------------------------------------------------------------

/// A palette of \p cColors entries (PAL_INDEXED) or bit fields; null with
/// ERROR_INVALID_PARAMETER for an indexed palette without colours.
HPALETTE EngCreatePalette(ULONG iMode, ULONG cColors, ULONG* pulColors, FLONG flRed, FLONG flGreen,
                          FLONG flBlue);
/// FALSE for a palette that EngCreatePalette did not make (or that is gone).
BOOL EngDeletePalette(HPALETTE hpal);

/// The glyph set of \p cChars single-byte codes from \p nFirstChar: one run, each code
/// its own UTF-16 code point and glyph handle. One block from GlobalAlloc (free it with
/// GlobalFree); null for a count that is not 1 .. 65536 - nFirstChar.
FD_GLYPHSET* EngComputeGlyphSet(INT nCodePage, INT nFirstChar, INT cChars);

/// The bytes of resource \p iName of type \p iType of the loaded module \p h, their size
/// in *\p pulSize; null (size 0) when missing.
PVOID EngFindResource(HANDLE h, int iName, int iType, PULONG pulSize);

/// Fills \p prcl (clipped to the surface) with \p iColor. Bitmaps of 1 to 32 bits per
/// pixel are filled; a device surface's erase is recorded for the host.
BOOL EngEraseSurface(SURFOBJ* pso, RECTL* prcl, ULONG iColor);

/// The engine's own drawing: each call is recorded for the host (host/printhost.h) and
/// answers what the host set for it (TRUE unless set otherwise).
BOOL EngBitBlt(SURFOBJ* psoTrg, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco, XLATEOBJ* pxlo,
               RECTL* prclTrg, POINTL* pptlSrc, POINTL* pptlMask, BRUSHOBJ* pbo, POINTL* pptlBrush,
               ROP4 rop4);
BOOL EngStretchBltROP(SURFOBJ* psoDest, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco,
                      XLATEOBJ* pxlo, COLORADJUSTMENT* pca, POINTL* pptlHTOrg, RECTL* prclDest,
                      RECTL* prclSrc, POINTL* pptlMask, ULONG iMode, BRUSHOBJ* pbo, ROP4 rop4);
BOOL EngPlgBlt(SURFOBJ* psoTrg, SURFOBJ* psoSrc, SURFOBJ* psoMsk, CLIPOBJ* pco, XLATEOBJ* pxlo,
               COLORADJUSTMENT* pca, POINTL* pptlBrushOrg, POINTFIX* pptfx, RECTL* prcl,
               POINTL* pptl, ULONG iMode);
BOOL EngLineTo(SURFOBJ* pso, CLIPOBJ* pco, BRUSHOBJ* pbo, LONG x1, LONG y1, LONG x2, LONG y2,
               RECTL* prclBounds, MIX mix);
BOOL EngGradientFill(SURFOBJ* psoDest, CLIPOBJ* pco, XLATEOBJ* pxlo, TRIVERTEX* pVertex,
                     ULONG nVertex, PVOID pMesh, ULONG nMesh, RECTL* prclExtents,
                     POINTL* pptlDitherOrg, ULONG ulMode);
BOOL EngTransparentBlt(SURFOBJ* psoDst, SURFOBJ* psoSrc, CLIPOBJ* pco, XLATEOBJ* pxlo,
                       RECTL* prclDst, RECTL* prclSrc, ULONG iTransColor, ULONG ulReserved);
BOOL EngAlphaBlend(SURFOBJ* psoDest, SURFOBJ* psoSrc, CLIPOBJ* pco, XLATEOBJ* pxlo, RECTL* prclDest,
                   RECTL* prclSrc, BLENDOBJ* pBlendObj);
/// Frees a path the engine made for the driver (CLIPOBJ_ppoGetPath).
void EngDeletePath(PATHOBJ* ppo);

/// Converts \p BytesInUnicodeString bytes of UTF-16 to the ANSI code page, at most
/// \p MaxBytesInMultiByteString bytes, no terminator added; the bytes written go to
/// *\p BytesInMultiByteString (when given).
void EngUnicodeToMultiByteN(LPSTR MultiByteString, ULONG MaxBytesInMultiByteString,
                            PULONG BytesInMultiByteString, PWSTR UnicodeString,
                            ULONG BytesInUnicodeString);

/// The font's transform from notional (design) space to device space.
XFORMOBJ* FONTOBJ_pxoGetXform(FONTOBJ* pfo);
/// The font's metrics: a TrueType font's from its file, a device font's as its driver gave them.
IFIMETRICS* FONTOBJ_pifi(FONTOBJ* pfo);
/// The whole TrueType file of the font; null (size 0) for other fonts.
PVOID FONTOBJ_pvTrueTypeFontFile(FONTOBJ* pfo, ULONG* pcjFile);
/// Glyph data of one glyph (\p cGlyph 1): FO_GLYPHBITS gives its bitmap, FO_PATHOBJ its
/// outline as a path. *\p ppvGlyph points at a GLYPHDATA valid until the next call.
/// \returns the glyphs given (1), 0 on failure (no such glyph, no font file).
ULONG FONTOBJ_cGetGlyphs(FONTOBJ* pfo, ULONG iMode, ULONG cGlyph, HGLYPH* phg, PVOID* ppvGlyph);

/// The matrix and offset of the transform; \returns its GX_* complexity, or
/// DDI_ERROR (0xFFFFFFFF) for a null transform.
ULONG XFORMOBJ_iGetXform(XFORMOBJ* pxo, XFORML* pxform);
/// Transforms \p cPoints points by \p iMode (XF_LTOL: POINTL to POINTL, XF_LTOFX: POINTL
/// to POINTFIX), rounding to nearest. FALSE for another mode or a null argument.
BOOL XFORMOBJ_bApplyXform(XFORMOBJ* pxo, ULONG iMode, ULONG cPoints, PVOID pvIn, PVOID pvOut);
inline constexpr ULONG DDI_ERROR = 0xFFFFFFFFu;

/// A source colour index in the destination's colours: itself for XO_TRIVIAL (or a null
/// translation), the table entry for XO_TABLE (0 past its end).
ULONG XLATEOBJ_iXlate(XLATEOBJ* pxlo, ULONG iColor);

/// Starts (again) the enumeration of the path's pieces.
void PATHOBJ_vEnumStart(PATHOBJ* ppo);
/// Fills \p ppd with the next piece (its points stay valid until the path is freed);
/// \returns TRUE while more pieces follow, FALSE with the last one (still filled) and
/// for an empty path (count 0).
BOOL PATHOBJ_bEnum(PATHOBJ* ppo, PATHDATA* ppd);
/// The bounds of every point of the path, in 28.4 device coordinates.
void PATHOBJ_vGetBounds(PATHOBJ* ppo, PRECTFX prectfx);

/// The clip region as a path of closed rectangles (free it with EngDeletePath); null for
/// a trivial clip.
PATHOBJ* CLIPOBJ_ppoGetPath(CLIPOBJ* pco);

/// Storage of \p cj bytes for the brush's realisation, freed with the brush; the driver's
/// DrvRealizeBrush calls it and fills the block.
PVOID BRUSHOBJ_pvAllocRbrush(BRUSHOBJ* pbo, ULONG cj);
/// The brush's realisation: on first need the engine calls the driver's DrvRealizeBrush,
/// once per brush. Null for a solid brush or when the realisation failed.
PVOID BRUSHOBJ_pvGetRbrush(BRUSHOBJ* pbo);

/// Starts (again) the enumeration of the string's glyph positions.
void STROBJ_vEnumStart(STROBJ* pstro);
/// The next batch of glyph positions in *\p pc and *\p ppgpos; \returns TRUE while more
/// batches follow, FALSE with the last batch.
BOOL STROBJ_bEnum(STROBJ* pstro, ULONG* pc, PGLYPHPOS* ppgpos);

/// The intersection of two rectangles; FALSE (and an empty \p lprcDst) when they do not
/// meet.
BOOL IntersectRect(LPRECT lprcDst, const RECT* lprcSrc1, const RECT* lprcSrc2);

// The documented sizes of the capability records (64-bit layouts; the 32-bit build has
// 4-byte pointers and so shorter records).
#if UINTPTR_MAX > 0xFFFFFFFFu
static_assert(sizeof(GDIINFO) == 320, "GDIINFO layout");
static_assert(sizeof(DEVINFO) == 312, "DEVINFO layout");
static_assert(sizeof(SURFOBJ) == 80 && offsetof(SURFOBJ, sizlBitmap) == 32 &&
                  offsetof(SURFOBJ, pvBits) == 48 && offsetof(SURFOBJ, iType) == 76,
              "SURFOBJ layout");
static_assert(sizeof(IFIMETRICS) == 192, "IFIMETRICS layout");
#else
static_assert(sizeof(GDIINFO) == 304, "GDIINFO layout");
static_assert(sizeof(DEVINFO) == 300, "DEVINFO layout");
static_assert(sizeof(IFIMETRICS) == 184, "IFIMETRICS layout");
#endif
static_assert(sizeof(FD_DEVICEMETRICS) == 124, "FD_DEVICEMETRICS layout");
static_assert(sizeof(COLORINFO) == 120 && offsetof(GDIINFO, ciDevice) == 108, "COLORINFO layout");
static_assert(offsetof(DEVINFO, lfDefaultFont) == 4 && offsetof(DEVINFO, cFonts) == 280,
              "DEVINFO fields");
static_assert(sizeof(CLIPOBJ) == 24 && sizeof(COLORADJUSTMENT) == 24 && sizeof(BLENDOBJ) == 4,
              "small DDI records");
static_assert(offsetof(IFIMETRICS, fwdUnitsPerEm) == 56 &&
                  offsetof(IFIMETRICS, chFirstChar) == 108 &&
                  offsetof(IFIMETRICS, rclFontBox) == 144 && offsetof(IFIMETRICS, panose) == 172,
              "IFIMETRICS fields");
static_assert(sizeof(FD_KERNINGPAIR) == 6, "FD_KERNINGPAIR layout");
static_assert(HOOK_BITBLT + HOOK_STRETCHBLT + HOOK_PLGBLT + HOOK_TEXTOUT + HOOK_STROKEPATH +
                      HOOK_FILLPATH + HOOK_STROKEANDFILLPATH + HOOK_LINETO + HOOK_COPYBITS +
                      HOOK_STRETCHBLTROP + HOOK_TRANSPARENTBLT + HOOK_ALPHABLEND +
                      HOOK_GRADIENTFILL ==
                  0x3A5EF,
              "the full hook set");
static_assert(HOOK_BITBLT + HOOK_STRETCHBLT + HOOK_TEXTOUT + HOOK_STROKEPATH + HOOK_FILLPATH +
                      HOOK_STROKEANDFILLPATH + HOOK_COPYBITS + HOOK_STRETCHBLTROP ==
                  0x24EB,
              "the reduced hook set");
