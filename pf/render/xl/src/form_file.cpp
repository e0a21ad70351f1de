// pf/render/xl/src/form_file.cpp - form-file paths and the form file as the job's output
// Form names come from the user's settings and choose a file to write or to read, so a
// completed path must name a plain file: device paths, stream names, reserved device
// names and ".." components are refused before any folder is made or file opened.

#include "qvrender/form_file.h"

#include "qvrender/rm_access.h"
#include "qvrender/rm_items.h"
#include "qvrender/rm_output.h"
#include "win/file.h"
#include "win/memory.h"
#include "win/resource.h"

#include <array>
#include <string>
#include <string_view>

using Qvpf::OutputStream;
using Qvpf::RenderPDev;

namespace {

constexpr WORD kFormItemFolder = 1829;
constexpr WORD kFormItemRegisterName = 338;

bool FormIsSeparator(char16_t c) { return c == u'\\' || c == u'/' || c == 0x00A5; }

bool FormIsDriveLetter(char16_t c) { return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'); }

char16_t FormUpper(char16_t c) { return c >= u'a' && c <= u'z' ? char16_t(c - 32) : c; }

// The part of a name that Windows matches against the device names: up to the first dot,
// trailing spaces dropped.
bool FormIsReservedName(std::u16string_view component) {
  std::u16string_view base = component.substr(0, component.find(u'.'));
  while (!base.empty() && base.back() == u' ') base.remove_suffix(1);
  std::u16string upper;
  for (char16_t c : base) upper += FormUpper(c);
  static constexpr std::array<std::u16string_view, 4> kPlain = {u"CON", u"PRN", u"AUX", u"NUL"};
  for (std::u16string_view n : kPlain)
    if (upper == n) return true;
  return upper.size() == 4 && (upper.starts_with(u"COM") || upper.starts_with(u"LPT")) &&
         upper[3] >= u'1' && upper[3] <= u'9';
}

bool FormIsPlainFilePath(std::u16string_view p) {
  if (p.size() >= 4 && FormIsSeparator(p[0]) && FormIsSeparator(p[1]) &&
      (p[2] == u'.' || p[2] == u'?') && FormIsSeparator(p[3]))
    return false;
  for (size_t i = 0; i < p.size(); ++i)
    if (p[i] == u':' && !(i == 1 && FormIsDriveLetter(p[0]))) return false;
  size_t start = 0;
  for (size_t i = 0; i <= p.size(); ++i) {
    if (i < p.size() && !FormIsSeparator(p[i])) continue;
    const std::u16string_view part = p.substr(start, i - start);
    if (part == u".." || FormIsReservedName(part)) return false;
    start = i + 1;
  }
  return true;
}

// "\\..." or "X:\...": the path names its own place.
bool FormIsRooted(std::u16string_view p) {
  if (p.size() >= 2 && p[0] == u'\\' && p[1] == u'\\') return true;
  return p.size() >= 3 && FormIsDriveLetter(p[0]) && p[1] == u':' && p[2] == u'\\';
}

// Read as text whatever the built-in tables store (item 340 is kept there as 16 bits).
const WCHAR* FormItemText(RenderPDev* pdev, WORD id) {
  WORD type = Qvpf::kItemTypeText;
  DWORD length = sizeof(const WCHAR*);
  const WCHAR* text = nullptr;
  if (Qvpf::ItemRead(id, pdev, &type, &length, &text) != Qvpf::kItemOk || text == nullptr)
    return u"";
  return text;
}

int FormCopyOut(const std::u16string& text, LPWSTR out) {
  if (text.size() >= MAX_PATH) return -1;
  text.copy(out, text.size());
  out[text.size()] = 0;
  return 0;
}

}  // namespace

int FormJoinPath(RenderPDev* pdev, WORD nameItem, LPWSTR out) {
  if (out == nullptr) return -1;
  out[0] = 0;
  std::u16string path = FormItemText(pdev, kFormItemFolder);
  if (path.size() > kFormFolderChars) return -1;
  if (!path.empty() && path.back() != u'\\') path += u'\\';
  path += FormItemText(pdev, nameItem);
  if (path.size() > kFormJoinedChars) path.resize(kFormJoinedChars);
  return FormCopyOut(path, out);
}

int FormCompletePath(RenderPDev* pdev, LPCWSTR path, LPWSTR out) {
  if (path == nullptr || out == nullptr) return -1;
  out[0] = 0;
  std::u16string full;
  if (!FormIsRooted(path)) {
    LPWSTR folder = RmGetDefaultFormFolder(pdev != nullptr ? pdev->pdevObject : nullptr);
    if (folder == nullptr) return -1;
    full = folder;
    GlobalFree(folder);
  }
  full += path;
  WCHAR extension[kFormExtensionChars + 1] = {};
  const OutputStream* stream = pdev != nullptr ? pdev->output : nullptr;
  LoadStringW(stream != nullptr ? stream->resourceModule : RmGetResourceModule(), kIdsFormExtension,
              extension, static_cast<int>(kFormExtensionChars + 1));
  full += u'.';
  full += extension;
  if (!FormIsPlainFilePath(full)) return -1;
  return FormCopyOut(full, out);
}

int OutOpenFormFile(RenderPDev* pdev) {
  if (!Qvpf::RenderPDevIsValid(pdev) || pdev->output == nullptr) return -1;
  OutputStream* stream = pdev->output;
  WCHAR joined[MAX_PATH];
  WCHAR path[MAX_PATH];
  if (FormJoinPath(pdev, kFormItemRegisterName, joined) != 0 ||
      FormCompletePath(pdev, joined, path) != 0)
    return -1;
  const std::u16string full(path);
  const size_t cut = full.rfind(u'\\');
  if (cut == std::u16string::npos) return -1;
  // The folder keeps its backslash, so that a drive's root is a folder too.
  const std::u16string folder = full.substr(0, cut + 1);
  const std::u16string name = full.substr(cut + 1);

  switch (RmCreateFolderTree(stream->resourceModule, folder.c_str())) {
    case 0: break;
    case -1: return 0;  // the user was told; the form goes to the printer
    default: return -1;
  }

  WCHAR shortFolder[MAX_PATH];
  const DWORD n = GetShortPathNameW(folder.c_str(), shortFolder, MAX_PATH);
  if (n == 0 || n >= MAX_PATH) return -1;
  std::u16string shortPath(shortFolder, n);
  if (shortPath.back() != u'\\') shortPath += u'\\';
  WCHAR file[MAX_PATH];
  if (FormCopyOut(shortPath + name, file) != 0) return -1;

  stream->writeErrorTextId = Qvpf::kIdsFormFileWriteError;
  if (stream->sinkMode != Qvpf::kOutSinkPrinter) return 0;
  if (OutOpenFileSink(stream, file) != 0) OutSetSink(stream, Qvpf::kOutSinkFile);
  return 0;
}
