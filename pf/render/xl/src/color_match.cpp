// pf/render/xl/src/color_match.cpp - the job's colour-matching record
// Settings to creation flags, the stages built from them, the profile message, the
// outside colour-conversion library's loading, the simulation tables, and the record's end.

#include "qvrender/color_match.h"

#include "color_match_items.h"
#include "qvpf/jobowner.h"
#include "qvrender/rm_items.h"
#include "qvrender/rm_memory.h"
#include "qvrender/rm_spool.h"

#include "win/icm.h"
#include "win/memory.h"
#include "win/module.h"
#include "win/resource.h"
#include "win/text.h"
#include "win/user.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace color_match {

#include "color_sim_tables.inc"

using Qvpf::RenderPDev;

// The item's value is a pointer to the text, so the length passed is the size of a pointer, not of
// the text.
bool ReadText(const RenderPDev* pdev, WORD id, const WCHAR** text) {
  WORD type = Qvpf::kItemTypeText;
  DWORD length = sizeof(const WCHAR*);
  const WCHAR* value = nullptr;
  if (Qvpf::ItemRead(id, pdev, &type, &length, &value) != Qvpf::kItemOk) return false;
  *text = value;
  return true;
}

// Brightness, saturation, contrast of one type; false unless all three read.
bool ReadTriple(const RenderPDev* pdev, WORD b, WORD s, WORD c, SHORT out[3]) {
  WORD v[3];
  if (!ColorMatchReadItem16(pdev, b, &v[0]) || !ColorMatchReadItem16(pdev, s, &v[1]) ||
      !ColorMatchReadItem16(pdev, c, &v[2]))
    return false;
  for (int i = 0; i < 3; ++i) out[i] = SHORT(v[i]);
  return true;
}

// Three zeros would build the identity matrix in ColorMatchBuildAdjustMatrix, so such a triple
// gets no stage.
bool AnySet(const SHORT v[3]) { return v[0] != 0 || v[1] != 0 || v[2] != 0; }

// The UTF-16 path in the ANSI code page; false when it does not fit (never cut).
bool AnsiPath(const WCHAR* path, char out[258]) {
  if (path == nullptr || path[0] == 0) return false;
  // The length -1 includes the terminating zero, so the ANSI form with its zero must fit 258
  // bytes; the call returns 0 when it does not.
  return WideCharToMultiByte(CP_ACP, 0, path, -1, out, 258, nullptr, nullptr) > 0;
}

// Folds ASCII letters only. Other letters that differ in case compare as different, so IsBelow
// then answers false.
char16_t Lower(char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c; }

// True when \p path lies below \p folder (a local absolute folder, compared without case).
bool IsBelow(const std::u16string& path, std::u16string folder) {
  while (!folder.empty() && folder.back() == u'\\') folder.pop_back();
  // The separator must stand right after the folder name, with something behind it. For C:\color,
  // the path C:\color\a.icc passes and C:\colors\a.icc does not. The length test comes first
  // because it guards the index.
  if (folder.empty() || path.size() <= folder.size() + 1 || path[folder.size()] != u'\\')
    return false;
  for (size_t i = 0; i < folder.size(); ++i)
    if (Lower(path[i]) != Lower(folder[i])) return false;
  return true;
}

// A profile named by the job's settings is read only from the colour folder or the driver
// folder: a local absolute path below one of them, with no "." or ".." parts, no other
// separators and no streams.
bool IsProfilePathAllowed(const WCHAR* text, HANDLE printer) {
  const std::u16string path(text);
  // The search starts at index 2, behind the drive's own colon, so any further colon or a forward
  // slash refuses the path.
  if (path.size() < 4 || Lower(path[0]) < u'a' || Lower(path[0]) > u'z' || path[1] != u':' ||
      path[2] != u'\\' || path.find_first_of(u"/:", 2) != std::u16string::npos)
    return false;
  // Running up to and including the path's size lets a trailing backslash yield an empty last
  // part, which is refused like a doubled backslash.
  for (size_t start = 3; start <= path.size();) {
    size_t end = path.find(u'\\', start);
    if (end == std::u16string::npos) end = path.size();
    const std::u16string part = path.substr(start, end - start);
    if (part.find_first_not_of(u". ") == std::u16string::npos) return false;  // "", ".", ".."
    start = end + 1;
  }
  WCHAR colour[MAX_PATH] = {};
  // GetColorDirectoryW takes the buffer size in bytes, not in characters.
  DWORD bytes = sizeof colour;
  if (GetColorDirectoryW(nullptr, colour, &bytes) && IsBelow(path, colour)) return true;
  LPWSTR driver = RmGetDriverDirectory(printer);
  // The comparison must be finished before the driver folder's text is freed.
  const bool inDriver = driver != nullptr && IsBelow(path, driver);
  RmFree(driver);
  return inDriver;
}

// AnsiPath comes first because it also refuses a null path, which IsProfilePathAllowed would turn
// into a string unchecked.
int LoadProfile(IccTransform* t, const WCHAR* path, HANDLE printer) {
  char ansi[258];
  if (!AnsiPath(path, ansi) || !IsProfilePathAllowed(path, printer)) return -1;
  return IccLoadProfile(t, ansi);
}

// Loads the library of "*RMKelmIFDLL:" with its seven exports and opens its data file.
void LoadLibraryStage(ColorMatch* cm, const RenderPDev* pdev, HANDLE printer) {
  LPWSTR name = nullptr;
  if (Qvpf::RmGetLibraryFileName(pdev, Qvpf::kRmLibraryKelmIF, &name) != 0) return;
  // A library named by the description must be a plain file of the driver folder.
  const bool bare = name != nullptr && Qvpf::IsBareFileName(name);
  LPWSTR path = bare ? RmGetDriverFilePath(printer, name) : nullptr;
  GlobalFree(name);
  if (path == nullptr) return;
  HMODULE module = LoadLibraryW(path);
  RmFree(path);
  if (module == nullptr) return;
  KelmEntries k{};
  k.load = reinterpret_cast<KelmLoadFn>(GetProcAddress(module, "Kelm_LoadKelm32"));
  k.free = reinterpret_cast<KelmFreeFn>(GetProcAddress(module, "Kelm_FreeKelm32"));
  k.begin = reinterpret_cast<KelmBeginFn>(GetProcAddress(module, "Kelm_CreateParam_Begin32"));
  k.create = reinterpret_cast<KelmCreateFn>(GetProcAddress(module, "Kelm_CreateParam32"));
  k.end = reinterpret_cast<KelmEndFn>(GetProcAddress(module, "Kelm_CreateParam_End32"));
  k.convert = reinterpret_cast<KelmConvertFn>(GetProcAddress(module, "Kelm_ColorConvert32"));
  k.remove = reinterpret_cast<KelmDeleteFn>(GetProcAddress(module, "Kelm_DeleteParam32"));
  // All seven entries or none: the table is stored only when complete, so a single non-null entry
  // in the record later stands for the whole set.
  if (!k.load || !k.free || !k.begin || !k.create || !k.end || !k.convert || !k.remove) {
    FreeLibrary(module);
    return;
  }
  // From here the record owns the module. If the data file cannot be opened, the module stays
  // loaded with a zero handle until ColorMatchDestroy frees it.
  cm->libraryModule = module;
  cm->kelm = k;
  LPWSTR dataName = nullptr;
  if (Qvpf::RmGetLibraryFileName(pdev, Qvpf::kRmLibraryKelm, &dataName) != 0) return;
  const bool dataBare = dataName != nullptr && Qvpf::IsBareFileName(dataName);
  LPWSTR dataPath = dataBare ? RmGetDriverFilePath(printer, dataName) : nullptr;
  GlobalFree(dataName);
  if (dataPath == nullptr) return;
  cm->libraryHandle = k.load(dataPath);
  RmFree(dataPath);
}

constexpr WCHAR kProfileErrorText[] =
    u"ICC Profile cannot be used. \nDocuments will be printed without color correction.";

}  // namespace color_match

using namespace color_match;

// Turns the job's items into creation flags and the values ColorMatchBuild needs. It answers 0 in
// each case; when one of the first seven items cannot be read, the flags keep their earlier value,
// which is zero in a new record.
int ColorMatchReadSettings(ColorMatch* cm, const RenderPDev* pdev, ColorMatchSettings* s) {
  if (cm == nullptr || s == nullptr) return 0;
  WORD mode, separate, types, correction, textNeutral, graphicsNeutral, library;
  if (!ColorMatchReadItem16(pdev, 270, &mode) || !ColorMatchReadItem16(pdev, 1314, &separate) ||
      !ColorMatchReadItem16(pdev, 273, &types) || !ColorMatchReadItem16(pdev, 286, &correction) ||
      !ColorMatchReadItem16(pdev, 1326, &textNeutral) ||
      !ColorMatchReadItem16(pdev, 1327, &graphicsNeutral) ||
      !ColorMatchReadItem16(pdev, 291, &library))
    return 0;
  WORD flags = 0;
  const bool colour = mode != 1;
  // With separate settings, bits 1, 2 and 4 of the types choose text, graphics and image, each
  // with its own triple. Otherwise a single triple serves all three, so the single and separate
  // flags are never set together.
  if (separate == 1) {
    if ((types & 1) && ReadTriple(pdev, 275, 279, 283, s->text) && AnySet(s->text)) {
      flags |= kCmTextAdjust;
      if (colour && textNeutral == 1) flags |= kCmTextNeutral;
    }
    if ((types & 2) && ReadTriple(pdev, 276, 280, 284, s->graphics) && AnySet(s->graphics)) {
      flags |= kCmGraphicsAdjust;
      if (colour && graphicsNeutral == 1) flags |= kCmGraphicsNeutral;
    }
    if ((types & 4) && ReadTriple(pdev, 277, 281, 285, s->image) && AnySet(s->image))
      flags |= kCmImageAdjust;
  } else if ((types & 7) != 0 && ReadTriple(pdev, 274, 278, 282, s->all) && AnySet(s->all)) {
    flags |= kCmOneAdjust;
    if (colour && (textNeutral == 1 || graphicsNeutral == 1)) flags |= kCmOneNeutral;
  }
  // Colour temperature and profiles exclude each other here, which lets ColorMatchBuild use the
  // first transform for either one.
  if (correction == 1) {
    static constexpr WORD kWhitePoints[6] = {5000, 6500, 9300, 0, 10, 14};
    static constexpr WORD kGammas[10] = {10, 14, 18, 22, 26, 0, 0, 0, 0, 0};
    WORD white, gamma;
    // Both indices are checked before the tables are read; an index out of range leaves the stage
    // off.
    if (ColorMatchReadItem16(pdev, 287, &white) && ColorMatchReadItem16(pdev, 288, &gamma) &&
        white < 6 && gamma < 10) {
      s->whitePoint = kWhitePoints[white];
      s->gamma = kGammas[gamma];
      flags |= kCmColorTemperature;
    }
  } else if (correction == 2) {
    WORD graphicsOn, imageOn;
    if (ColorMatchReadItem16(pdev, 1303, &graphicsOn) &&
        ColorMatchReadItem16(pdev, 1304, &imageOn)) {
      if (graphicsOn == 1 && ReadText(pdev, 1832, &s->graphicsProfilePath) &&
          s->graphicsProfilePath != nullptr && s->graphicsProfilePath[0] != 0)
        flags |= kCmGraphicsProfile;
      WORD same;
      if (imageOn == 1 && ColorMatchReadItem16(pdev, 1305, &same)) {
        s->imageIsGraphicsProfile = same;
        // The result may be ignored: after a failed read the path stays null, as ColorMatchCreate
        // set it, and the test below handles that.
        ReadText(pdev, 1833, &s->imageProfilePath);
        const bool graphicsPath = (flags & kCmGraphicsProfile) != 0;
        const bool imagePath = s->imageProfilePath != nullptr && s->imageProfilePath[0] != 0;
        // An image profile shared with graphics needs the graphics flag; one of its own needs its
        // own path.
        if ((same == 1 && graphicsPath) || (same == 0 && imagePath)) flags |= kCmImageProfile;
      }
    }
  }
  if (library != 0) flags |= kCmLibrary;
  // Simulation takes the place of the outside library, so the two flags never stand together.
  if (pdev != nullptr && pdev->colorSimulationMode != 0 && pdev->jobState.pageColorMode != 1) {
    flags &= WORD(~kCmLibrary);
    flags |= kCmSimulation;
  }
  cm->creationFlags = flags;
  return 0;
}

// Fills the record's own stores and points each stage at its store; a stage whose flag is off
// keeps its null pointer. The flags must come from ColorMatchReadSettings with the same settings,
// since they tell which fields are filled.
int ColorMatchBuild(ColorMatch* cm, RenderPDev* pdev, const ColorMatchSettings* s, HANDLE printer) {
  const WORD f = cm->creationFlags;
  if (f & kCmTextAdjust) {
    ColorMatchBuildAdjustMatrix(s->text[0], s->text[1], s->text[2], &cm->adjustStore[0]);
    cm->textAdjust = &cm->adjustStore[0];
  }
  if (f & kCmTextNeutral) {
    ColorMatchBuildNeutralAdjust(s->text[0], s->text[2], &cm->neutralStore[0]);
    cm->textNeutral = &cm->neutralStore[0];
  }
  if (f & kCmGraphicsAdjust) {
    ColorMatchBuildAdjustMatrix(s->graphics[0], s->graphics[1], s->graphics[2],
                                &cm->adjustStore[1]);
    cm->graphicsAdjust = &cm->adjustStore[1];
  }
  if (f & kCmGraphicsNeutral) {
    ColorMatchBuildNeutralAdjust(s->graphics[0], s->graphics[2], &cm->neutralStore[1]);
    cm->graphicsNeutral = &cm->neutralStore[1];
  }
  if (f & kCmImageAdjust) {
    ColorMatchBuildAdjustMatrix(s->image[0], s->image[1], s->image[2], &cm->adjustStore[2]);
    cm->imageAdjust = &cm->adjustStore[2];
  }
  // One stored matrix serves text, graphics and image through three pointers, so changing it
  // changes all of them.
  if (f & kCmOneAdjust) {
    ColorMatchBuildAdjustMatrix(s->all[0], s->all[1], s->all[2], &cm->adjustStore[0]);
    cm->textAdjust = cm->graphicsAdjust = cm->imageAdjust = &cm->adjustStore[0];
  }
  if (f & kCmOneNeutral) {
    ColorMatchBuildNeutralAdjust(s->all[0], s->all[2], &cm->neutralStore[0]);
    cm->textNeutral = cm->graphicsNeutral = &cm->neutralStore[0];
  }
  // A failure here only leaves the stage off and does not reach the return value.
  if ((f & kCmColorTemperature) &&
      IccBuildFromWhitePoint(&cm->transforms[0], s->whitePoint, s->gamma) == 0)
    cm->colorTemperature = &cm->transforms[0];

  int rc = 0;
  bool graphicsFailed = false;
  if (f & kCmGraphicsProfile) {
    if (LoadProfile(&cm->transforms[0], s->graphicsProfilePath, printer) == 0) {
      cm->graphicsProfile = &cm->transforms[0];
    } else {
      graphicsFailed = true;
      rc = kCmGraphicsProfileFailed;
    }
  }
  // After a failed graphics profile the image profile is not tried, so the first failure is the
  // one reported. A shared profile is only a second pointer to the same transform, not a second
  // load.
  if ((f & kCmImageProfile) && !graphicsFailed) {
    if (s->imageIsGraphicsProfile == 1) {
      cm->imageProfile = cm->graphicsProfile;
    } else if (LoadProfile(&cm->transforms[1], s->imageProfilePath, printer) == 0) {
      cm->imageProfile = &cm->transforms[1];
    } else {
      rc = kCmImageProfileFailed;
    }
  }
  // A library that cannot be loaded is not an error: the handle stays zero and the return code is
  // unchanged.
  if ((f & kCmLibrary) && cm->libraryHandle == 0) LoadLibraryStage(cm, pdev, printer);
  // A failure here replaces an earlier profile code, so ColorMatchCreate then gives up without
  // asking the user.
  if ((f & kCmSimulation) && ColorMatchBuildSimulation(cm, pdev) != 0) rc = kCmSimulationFailed;
  return rc;
}

// Asks whether to go on without the profile. OK answers 0; Cancel, or a message box that cannot be
// shown, hands back the failure code.
int ColorMatchShowProfileError(HMODULE resourceModule, const ColorMatchSettings* s, int result) {
  const WCHAR* path = s == nullptr                         ? nullptr
                      : result == kCmGraphicsProfileFailed ? s->graphicsProfilePath
                                                           : s->imageProfilePath;
  WCHAR format[257] = {}, caption[257] = {}, message[385] = {};
  const WCHAR* text = kProfileErrorText;
  bool haveCaption = false;
  if (path != nullptr && path[0] != 0) {
    LoadStringW(resourceModule, 4090, format, 256);
    haveCaption = LoadStringW(resourceModule, 4089, caption, 256) > 0;
    // The message names only the file, the part behind the last backslash: C:\color\a.icc gives
    // a.icc. If the text cannot be formatted, the built-in one stays in use.
    if (haveCaption) {
      const WCHAR* name = path;
      for (const WCHAR* p = path; *p != 0; ++p)
        if (*p == u'\\') name = p + 1;
      // One insert is meant; every further one a text may name reads an empty text.
      static const WCHAR kEmpty[] = u"";
      DWORD_PTR args[99];
      args[0] = reinterpret_cast<DWORD_PTR>(name);
      for (int i = 1; i < 99; ++i) args[i] = reinterpret_cast<DWORD_PTR>(kEmpty);
      if (FormatMessageW(FORMAT_MESSAGE_FROM_STRING | FORMAT_MESSAGE_ARGUMENT_ARRAY, format, 0, 0,
                         message, 385, reinterpret_cast<va_list*>(args)) > 0)
        text = message;
    }
  }
  const int answer = MessageBoxW(GetActiveWindow(), text, haveCaption ? caption : nullptr,
                                 MB_OKCANCEL | MB_ICONINFORMATION);
  return answer == IDOK ? 0 : result;
}

// Builds the whole record or nothing. The check argument is only tested for null. An output
// pointer is cleared once the arguments pass, and set only on success.
int ColorMatchCreate(ColorMatch** out, RenderPDev* pdev, const void* check, HMODULE resourceModule,
                     HANDLE printer) {
  if (out == nullptr || check == nullptr || pdev == nullptr) return kCmMissingArguments;
  *out = nullptr;
  // Zeroed memory matters: clear flags, null stages and a zero library handle are what the
  // reading, building and destroying code starts from.
  auto* cm = static_cast<ColorMatch*>(GlobalAlloc(GPTR, sizeof(ColorMatch)));
  if (cm == nullptr) return kCmNoMemory;
  // ColorMatchDestroy hands both transforms to IccFreeProfile even if no profile was loaded, so
  // their state is set before anything can fail.
  for (auto& t : cm->transforms) t.mode = kIccUnusable;
  ColorMatchSettings settings{};
  int rc = ColorMatchReadSettings(cm, pdev, &settings);
  if (rc == 0) rc = ColorMatchBuild(cm, pdev, &settings, printer);
  // When the user accepts, the code becomes 0 and the record is kept with the stages that did
  // succeed.
  if (rc == kCmGraphicsProfileFailed || rc == kCmImageProfileFailed)
    rc = ColorMatchShowProfileError(resourceModule, &settings, rc);
  if (rc != 0) {
    ColorMatchDestroy(cm);
    return rc;
  }
  *out = cm;
  return 0;
}

// Takes the pointer by reference and sets it to null, so a second call through the same variable
// answers -1 instead of freeing again.
int ColorMatchDestroy(ColorMatch*& cm) {
  if (cm == nullptr) return -1;
  // The stage pointers only share the two stored transforms; each is freed once.
  for (auto& t : cm->transforms) IccFreeProfile(&t);
  // These entries are code inside the library, so they must be called before FreeLibrary unloads
  // it.
  if (cm->libraryHandle != 0 && cm->kelm.remove != nullptr) {
    cm->kelm.remove(cm->libraryHandle);
    cm->kelm.free(cm->libraryHandle);
  }
  if (cm->libraryModule != nullptr) FreeLibrary(cm->libraryModule);
  cm->libraryModule = nullptr;
  cm->kelm = KelmEntries{};
  cm->libraryHandle = 0;
  cm->colorTemperature = cm->graphicsProfile = cm->imageProfile = nullptr;
  cm->textAdjust = cm->graphicsAdjust = cm->imageAdjust = nullptr;
  cm->textNeutral = cm->graphicsNeutral = nullptr;
  cm->simulation = nullptr;
  // Only the grid is a separate allocation; the simulation record itself lies inside the object
  // freed below.
  if (cm->simulationStore.grid != nullptr) GlobalFree(cm->simulationStore.grid);
  cm->simulationStore.grid = nullptr;
  GlobalFree(cm);
  cm = nullptr;
  return 0;
}

// Builds a 3x3 matrix and an offset in 16.16 fixed point, with fractions cut towards zero. Each
// row sums to k, so a grey stays grey whatever the saturation. All zeros give k = 1, sat = 1 and
// no offset: the identity.
void ColorMatchBuildAdjustMatrix(int b, int s, int c, ColorAdjustMatrix* m) {
  b = std::clamp(b, -100, 100);
  s = std::clamp(s, -100, 100);
  c = std::clamp(c, -100, 100);
  const double k = 1.0 + 0.003 * c;
  // The range is lopsided: -100 halves the saturation factor to 0.5, while 100 doubles it to 2.
  const double sat = s < 0 ? 1.0 + 0.005 * s : 1.0 + 0.01 * s;
  // The second term keeps white in place when contrast changes. Contrast 100 gives k = 1.3 and an
  // offset of -76.5: 255 stays 255, while 128 falls to 89.9. Brightness 100 adds 50.
  const double o = 0.5 * b + (1.0 - k) * 255.0;
  const double v[9] = {0.7 * sat + 0.3 * k, 0.59 * (k - sat),      0.11 * (k - sat),
                       0.3 * (k - sat),     0.41 * sat + 0.59 * k, 0.11 * (k - sat),
                       0.3 * (k - sat),     0.59 * (k - sat),      0.89 * sat + 0.11 * k};
  for (int i = 0; i < 9; ++i) m->m[i] = LONG(v[i] * 65536.0);
  for (auto& off : m->offset) off = LONG(o * 65536.0);
}

// The one-channel form of the matrix above: its factor is the row sum k and its offset is the
// same, so a grey comes out alike by either way, apart from rounding.
void ColorMatchBuildNeutralAdjust(int b, int c, NeutralAdjust* n) {
  b = std::clamp(b, -100, 100);
  c = std::clamp(c, -100, 100);
  const double k = 1.0 + 0.003 * c;
  n->factor = LONG(k * 65536.0);
  n->offset = LONG((0.5 * b + (1.0 - k) * 255.0) * 65536.0);
}

const BYTE* ColorMatchSimulationTable(int set, int mode) {
  if (set < 0 || set > 1 || mode < 0 || mode > 5) return nullptr;
  return kColorSimTables[set][mode];
}

// Widens the chosen byte table into a grid the record owns. A non-zero answer makes
// ColorMatchBuild report a failed simulation.
int ColorMatchBuildSimulation(ColorMatch* cm, const RenderPDev* pdev) {
  if (cm == nullptr || pdev == nullptr) return -8;
  auto* grid = static_cast<WORD*>(GlobalAlloc(GPTR, kSimulationGridBytes));
  if (grid == nullptr) return -8;
  static constexpr LONG kModes[7] = {0, 0, 2, 1, 3, 4, 5};
  const DWORD m = pdev->colorSimulationMode;
  ColorSimulation& s = cm->simulationStore;
  // Maps the setting to a table index; 2 stays 2, 3 becomes 1 and 4 becomes 3. Values from 7 up
  // use table 0. Mode and set thus stay in the range for which ColorMatchSimulationTable returns a
  // table, so its result is not tested.
  s.mode = m < 7 ? kModes[m] : 0;
  s.set = pdev->simulationSet == 1 ? 1 : 0;
  const BYTE* table = ColorMatchSimulationTable(s.set, s.mode);
  // 17 steps on each of three axes with 3 values a point make 14739 entries. Multiplying by 257
  // repeats the byte in both halves: 0x80 becomes 0x8080 and 0xFF becomes 0xFFFF, so full scale
  // stays full scale.
  for (size_t i = 0; i < 17 * 17 * 17 * 3; ++i) grid[i] = WORD(table[i] * 257);
  s.grid = grid;
  cm->simulation = &s;
  return 0;
}
