// platform/outside/kelm/kelm_library.cpp - stand-in of the colour-conversion library
// Records each call, answers from the host script, and converts by inverting bytes.

#include "host/kelm.h"

#include "host/module.h"
#include "win/file.h"
#include "win/handle.h"

#include <algorithm>

namespace {

host::KelmScript& kelmScript() {
  static host::KelmScript s;
  return s;
}

// The constant exists for its initialiser, which registers the reset during static initialisation.
// A reset assigns a fresh script, so logged calls, queued answers and missing exports go together.
const bool kKelmResetRegistered = host::registerReset([] { kelmScript() = host::KelmScript{}; });

// A name without queued answers gives 0. With 5 and 7 queued, three calls give 5, 7 and 0.
WORD kelmAnswer(const std::string& name) {
  auto& q = kelmScript().answers[name];
  if (q.empty()) return 0;
  const WORD a = q.front();
  q.pop_front();
  return a;
}

WORD kelmRecord(const char* name, ULONGLONG handle, std::vector<uint64_t> args = {},
                const void* context = nullptr) {
  kelmScript().calls.push_back({name, handle, std::move(args), context});
  return kelmAnswer(name);
}

ULONGLONG kelmLoad(LPCWSTR dataPath) {
  auto& s = kelmScript();
  s.dataPath = dataPath != nullptr ? std::u16string(dataPath) : std::u16string();
  // The queued answer is taken but dropped here: a failed load shows only as a handle of 0.
  kelmRecord("Kelm_LoadKelm32", 0);
  if (dataPath == nullptr) return 0;
  HANDLE f = CreateFileW(dataPath, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  if (f == INVALID_HANDLE_VALUE) return 0;
  CloseHandle(f);
  return s.handle;
}

WORD kelmFree(ULONGLONG handle) { return kelmRecord("Kelm_FreeKelm32", handle); }

WORD kelmBegin(ULONGLONG handle, BYTE batchMode, void* context, int last) {
  return kelmRecord("Kelm_CreateParam_Begin32", handle, {batchMode, uint64_t(last)}, context);
}

// Logs the size and just the first pixel, enough to tell images apart: a 2 by 1 image starting 10,
// 20, 30 gives {2, 1, 10, 20, 30}.
std::vector<uint64_t> kelmImageArgs(const BYTE* pixels, WORD width, WORD height) {
  std::vector<uint64_t> a = {width, height};
  if (pixels != nullptr && width != 0 && height != 0)
    a.insert(a.end(), {pixels[0], pixels[1], pixels[2]});
  return a;
}

WORD kelmCreate(ULONGLONG handle, const BYTE* pixels, WORD width, WORD height) {
  return kelmRecord("Kelm_CreateParam32", handle, kelmImageArgs(pixels, width, height));
}

WORD kelmEnd(ULONGLONG handle) { return kelmRecord("Kelm_CreateParam_End32", handle); }

WORD kelmConvert(ULONGLONG handle, const BYTE* in, BYTE* out, WORD width, WORD height) {
  // Recorded before the loop, because with in and out the same buffer the logged pixel would
  // otherwise be the inverted one.
  const WORD a = kelmRecord("Kelm_ColorConvert32", handle, kelmImageArgs(in, width, height));
  // A non-zero answer leaves out untouched. Rows are packed without padding, so 2 by 2 pixels are
  // 12 bytes.
  if (a == 0 && in != nullptr && out != nullptr)
    for (size_t i = 0, n = size_t(width) * height * 3; i < n; ++i) out[i] = BYTE(255 - in[i]);
  return a;
}

WORD kelmDelete(ULONGLONG handle) { return kelmRecord("Kelm_DeleteParam32", handle); }

}  // namespace

namespace host {

KelmScript& kelmLibrary() { return kelmScript(); }

std::vector<std::string> kelmCallNames() {
  std::vector<std::string> names;
  for (const auto& c : kelmScript().calls) names.push_back(c.name);
  return names;
}

std::u16string installKelmLibrary(std::u16string_view fileName, std::u16string_view folder) {
  const std::vector<ModuleEntry> all = {
      entry("Kelm_LoadKelm32", &kelmLoad),           entry("Kelm_FreeKelm32", &kelmFree),
      entry("Kelm_CreateParam_Begin32", &kelmBegin), entry("Kelm_CreateParam32", &kelmCreate),
      entry("Kelm_CreateParam_End32", &kelmEnd),     entry("Kelm_ColorConvert32", &kelmConvert),
      entry("Kelm_DeleteParam32", &kelmDelete),
  };
  std::vector<ModuleEntry> kept;
  const auto& missing = kelmScript().missingExports;
  for (const auto& e : all)
    if (std::find(missing.begin(), missing.end(), e.name) == missing.end()) kept.push_back(e);
  std::u16string path = std::u16string(folder) + u"\\" + std::u16string(fileName);
  registerModule({std::u16string(fileName), path, kept, u""});
  return path;
}

}  // namespace host
