// pf/render/xl/include/qvrender/color_match.h - colour matching of solid colours and images
// A job's colour-matching record chooses, from the job's settings, up to six stages:
// a simulation table, neutral-colour handling, a colour-temperature or ICC transform, the
// outside colour-conversion library (images of a batch, converted together as pending
// bands), brightness/saturation/contrast, and grey output. Colours are 3 bytes, blue,
// green, red in memory. Results follow the render convention: 0 / negative, or 1 (colour)
// and 2 (grey) from the converters.
#pragma once

#include "qvrender/icc_profile.h"
#include "qvrender/render_pdev.h"
#include "win/types.h"

struct BandList;

/// Creation flags: the stages prepared for the job.
enum ColorMatchCreationFlags : WORD {
  kCmTextAdjust = 0x1,
  kCmTextNeutral = 0x2,
  kCmGraphicsAdjust = 0x4,
  kCmGraphicsNeutral = 0x8,
  kCmImageAdjust = 0x10,
  kCmOneAdjust = 0x20,
  kCmOneNeutral = 0x40,
  kCmColorTemperature = 0x80,
  kCmGraphicsProfile = 0x100,
  kCmImageProfile = 0x200,
  kCmLibrary = 0x400,
  kCmSimulation = 0x800,
};

/// Bitmap flags: the stages of the current image.
enum ColorMatchBitmapFlags : WORD {
  kCmBmpAdjust = 0x2,
  kCmBmpColorTemperature = 0x8,
  kCmBmpProfile = 0x10,
  kCmBmpGrey = 0x20,
  kCmBmpLibrary = 0x100,
  kCmBmpSimulation = 0x200,
};

/// Solid-colour flags (text or graphics flag word).
enum ColorMatchSolidFlags : WORD {
  kCmSolidNeutral = 0x1,
  kCmSolidAdjust = 0x2,
  kCmSolidNeutralAdjust = 0x4,
  kCmSolidColorTemperature = 0x8,
  kCmSolidProfile = 0x10,
  kCmSolidGrey = 0x20,
  kCmSolidSimulation = 0x40,
};

/// Twelve 16.16 values: m00..m22 by rows, then one offset per output channel.
struct ColorAdjustMatrix {
  LONG m[9];
  LONG offset[3];
};

/// Factor and offset, 16.16.
struct NeutralAdjust {
  LONG factor;
  LONG offset;
};

inline constexpr size_t kSimulationGridBytes = 17 * 17 * 17 * 3 * sizeof(WORD);

struct ColorSimulation {
  LONG mode;   ///< 0-5
  LONG set;    ///< 0 or 1
  WORD* grid;  ///< 17^3 nodes of red, green, blue (byte x 257), [red][green][blue]
};

/// The outside colour-conversion library's entry points (results 16-bit).
using KelmLoadFn = ULONGLONG (*)(LPCWSTR dataPath);
using KelmFreeFn = WORD (*)(ULONGLONG handle);
using KelmBeginFn = WORD (*)(ULONGLONG handle, BYTE batchMode, void* context, int one);
using KelmCreateFn = WORD (*)(ULONGLONG handle, const BYTE* pixels, WORD width, WORD height);
using KelmEndFn = WORD (*)(ULONGLONG handle);
using KelmConvertFn = WORD (*)(ULONGLONG handle, const BYTE* in, BYTE* out, WORD width,
                               WORD height);
using KelmDeleteFn = WORD (*)(ULONGLONG handle);

struct KelmEntries {
  KelmLoadFn load;
  KelmFreeFn free;
  KelmBeginFn begin;
  KelmCreateFn create;
  KelmEndFn end;
  KelmConvertFn convert;
  KelmDeleteFn remove;
};

/// The job's colour-matching record (global heap, zeroed).
struct ColorMatch {
  WORD creationFlags;
  WORD textFlags, graphicsFlags;
  WORD bitmapFlags;
  IccTransform* colorTemperature;
  IccTransform* graphicsProfile;
  IccTransform* imageProfile;
  ColorAdjustMatrix* textAdjust;
  ColorAdjustMatrix* graphicsAdjust;
  ColorAdjustMatrix* imageAdjust;
  NeutralAdjust* textNeutral;
  NeutralAdjust* graphicsNeutral;
  ColorSimulation* simulation;
  ULONGLONG libraryHandle;
  IccTransform transforms[2];
  ColorAdjustMatrix adjustStore[3];
  NeutralAdjust neutralStore[2];
  ColorSimulation simulationStore;
  HMODULE libraryModule;
  KelmEntries kelm;
  LONG batchMode;
};

/// The settings behind the creation flags.
struct ColorMatchSettings {
  SHORT text[3], graphics[3], image[3], all[3];  ///< brightness, saturation, contrast
  WORD whitePoint;                               ///< kelvin, after the table
  WORD gamma;                                    ///< gamma x 10, after the table
  const WCHAR* graphicsProfilePath;
  const WCHAR* imageProfilePath;
  LONG imageIsGraphicsProfile;
};

/// Answers of ColorMatchCreate.
inline constexpr int kCmMissingArguments = -1;
inline constexpr int kCmNoMemory = -2;
inline constexpr int kCmGraphicsProfileFailed = -3;
inline constexpr int kCmImageProfileFailed = -4;
inline constexpr int kCmLibraryError = -6;
inline constexpr int kCmSimulationFailed = -7;

/// Builds the job's record into \p out from the job's settings. \p check must be non-null;
/// \p printer is the printer handle the driver folder is found by. A profile that cannot
/// be used shows the profile message (OK: go on without it). \returns 0, -1, -2, -3/-4
/// (cancelled) or -7; on any non-zero answer \p *out is null.
int ColorMatchCreate(ColorMatch** out, Qvpf::RenderPDev* pdev, const void* check,
                     HMODULE resourceModule, HANDLE printer);

/// Frees the record and everything it holds; nulls \p cm. \returns 0, or -1 for null.
int ColorMatchDestroy(ColorMatch*& cm);

/// Reads the settings into \p s and \p cm's creation flags (left 0 when a controlling
/// item cannot be read). \returns 0.
int ColorMatchReadSettings(ColorMatch* cm, const Qvpf::RenderPDev* pdev, ColorMatchSettings* s);

/// Builds the stages of the creation flags. \returns 0, -3, -4 or -7.
int ColorMatchBuild(ColorMatch* cm, Qvpf::RenderPDev* pdev, const ColorMatchSettings* s,
                    HANDLE printer);

/// Shows the profile message for \p result (-3 graphics, -4 image). \returns 0 for OK,
/// else \p result.
int ColorMatchShowProfileError(HMODULE resourceModule, const ColorMatchSettings* s, int result);

/// Brightness \p b, saturation \p s, contrast \p c (each clamped to -100..100).
void ColorMatchBuildAdjustMatrix(int b, int s, int c, ColorAdjustMatrix* m);
void ColorMatchBuildNeutralAdjust(int b, int c, NeutralAdjust* n);
void ColorMatchApplyAdjust(const ColorAdjustMatrix* m, const BYTE* in, BYTE* out, size_t n);
/// Builds the simulation grid of the context's simulation mode and set. 0, or -8.
int ColorMatchBuildSimulation(ColorMatch* cm, const Qvpf::RenderPDev* pdev);
/// Looks \p n colours up in \p grid (null: copies).
void ColorMatchApplyTable(const WORD* grid, const BYTE* in, BYTE* out, size_t n);
/// The built-in simulation table of \p set (0, 1) and \p mode (0-5): 17^3 red, green,
/// blue bytes, [red][green][blue].
const BYTE* ColorMatchSimulationTable(int set, int mode);

/// Converts \p count x \p rows solid colours of \p objectType (0 text, 1 graphics).
/// \returns 1 (colour), 2 (grey), -1 (bad arguments or item read) or -5 (too many; copied).
int ColorMatchSolidColor(ColorMatch* cm, const DWORD* detection, Qvpf::RenderPDev* pdev,
                         const void* check, const BYTE* in, BYTE* out, DWORD count, DWORD rows,
                         int objectType, BOOL detectionFirst);

/// Sets the bitmap flags of the next image; tracks the library batch.
void ColorMatchPrepareBitmap(ColorMatch* cm, BandList* list, Qvpf::RenderPDev* base,
                             Qvpf::RenderPDev* pdev, const BYTE* pixels, DWORD width, DWORD height,
                             DWORD bitsPerPixel, int entryKind, BYTE rop3);

/// The batch tracker: 6 (new batch), 7 (same batch) or 8 (not batchable).
int ColorMatchTrackBitmap(BandList* list, DWORD width, DWORD height, DWORD bitsPerPixel,
                          int entryKind, BYTE rop3);

/// Converts one image (format 4: pixels; format 11: the palette). \returns 2 (grey, one
/// byte a colour), 1 (colour), -1 or -5.
int ColorMatchConvertPixels(Qvpf::RenderPDev* pdev, ColorMatch* cm, const BYTE* in, BYTE* out,
                            DWORD width, DWORD height, const BYTE* palette, BYTE* paletteOut,
                            DWORD paletteEntries, BYTE formatCode, DWORD bitsPerPixel,
                            BOOL blackWhitePalette);

/// Converts every pending band in place, through the library when \p useLibrary and the
/// bitmap flags ask for it. \returns 0, -1 (a band cannot be locked), -2 or -6.
int ColorMatchConvertBands(ColorMatch* cm, BandList* list, Qvpf::RenderPDev* pdev, int useLibrary);
