// platform/src/resource/resource.cpp - finding and loading resources of loaded modules

#include "win/resource.h"

#include "common/text.h"
#include "common/read_file.h"
#include "host/host.h"
#include "module/module_table.h"
#include "resource/image_objects.h"
#include "win/error.h"
#include "win/system.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <tuple>

namespace {

// LR_SHARED images: one handle per module, name, type and size.
struct SharedImages {
  std::mutex lock;
  // The size is part of the key, so one icon asked for at 16 x 16 and at 32 x 32 takes two
  // entries.
  std::map<std::tuple<HINSTANCE, std::u16string, UINT, int, int>, HANDLE> handles;
};

// Made on first use and never deleted, so the lock and the map stay usable while other static
// objects are destroyed at exit.
SharedImages& sharedImages() {
  static auto* s = new SharedImages;
  return *s;
}

// The constant exists for its initializer, which registers the callback at start-up. A reset
// forgets the handles but does not destroy the images behind them.
const bool kSharedImagesResetRegistered = host::registerReset([] {
  std::lock_guard<std::mutex> g(sharedImages().lock);
  sharedImages().handles.clear();
});

// Gives both kinds of name one text form for the key: the id 101 becomes "#101", while a text name
// is used in its folded form.
std::u16string sharedImageName(LPCWSTR name) {
  if (IS_INTRESOURCE(name))
    return u"#" + qv::widen(std::to_string(reinterpret_cast<ULONG_PTR>(name)));
  return qv::folded(qv::view(name));
}

// The user's interface languages in order (GetUserPreferredUILanguages), as ids.
std::vector<WORD> uiLanguageIds() {
  ULONG count = 0, chars = 0;
  // The first call, without a buffer, only asks for the length, which counts the terminators; the
  // second one fills the list. A failure of either gives an empty result, which leaves the choice
  // of language to the library's own fallbacks.
  if (!GetUserPreferredUILanguages(MUI_LANGUAGE_ID, &count, nullptr, &chars) || chars == 0)
    return {};
  std::u16string list(chars, u'\0');
  if (!GetUserPreferredUILanguages(MUI_LANGUAGE_ID, &count, list.data(), &chars)) return {};
  std::vector<WORD> ids;
  // The list is a run of null-terminated hexadecimal ids closed by an empty string: "0409",
  // "0407", "" gives 0x0409 and 0x0407. The empty string ends the loop.
  for (size_t at = 0; at < list.size() && list[at] != 0;) {
    const size_t end = list.find(u'\0', at);
    unsigned id = 0;
    for (size_t i = at; i < end && i < list.size(); ++i) {
      const char16_t c = list[i];
      // Setting bit 0x20 turns an upper-case letter into its lower-case one, so both 'A' and 'a'
      // give 10. Digits accumulate from the left: "0409" goes 0, 4, 0x40, 0x409.
      id = id * 16 + static_cast<unsigned>(c <= u'9' ? c - u'0' : (c | 0x20) - u'a' + 10);
    }
    ids.push_back(static_cast<WORD>(id));
    at = end == std::u16string::npos ? list.size() : end + 1;
  }
  return ids;
}

// The single lookup behind the Find functions, the strings and the images; it sets the last error
// whenever it returns null. The name comes before the type here, the reverse of
// ResourceLibrary::find, so take care with the order of the arguments.
const qv::Resource* findIn(HMODULE module, LPCWSTR name, LPCWSTR type,
                           const WORD* language = nullptr) {
  auto lib = qv::moduleResources(module);
  if (!lib) {
    SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
    return nullptr;
  }
  bool typeFound = false;
  // An explicit language replaces the user's list, but it is a preference and no filter: find
  // still falls back to neutral, U.S. English and then the first language present.
  const qv::Resource* r = lib->find(
      type, name, &typeFound, language != nullptr ? std::vector<WORD>{*language} : uiLanguageIds());
  // The library stays loaded while its resources are used, as on the platform.
  if (r == nullptr)
    SetLastError(typeFound ? ERROR_RESOURCE_NAME_NOT_FOUND : ERROR_RESOURCE_TYPE_NOT_FOUND);
  return r;
}

// Its address stands for the data of an empty resource, since data() of an empty vector may be
// null and a null from LoadResource means failure.
BYTE g_emptyResource = 0;

// Reads a little-endian word byte by byte, so the address needs no alignment.
WORD rd16(const BYTE* p) { return static_cast<WORD>(p[0] | p[1] << 8); }

// Picks the group entry nearest to \p cx x \p cy (32 x 32 when both are 0) and returns
// its RT_ICON id; 0 when the group is empty or malformed.
WORD pickIcon(const std::vector<BYTE>& group, int cx, int cy, bool cursor = false) {
  if (group.size() < 6) return 0;
  unsigned n = rd16(&group[4]);
  // The directory is a 6-byte header, with the count at offset 4, and 14 bytes for each entry.
  // Checking the whole table here lets the loop index it without further tests.
  if (group.size() < 6 + 14 * static_cast<size_t>(n)) return 0;
  if (cx == 0) cx = 32;
  if (cy == 0) cy = 32;
  WORD best = 0;
  int bestScore = 0;
  for (unsigned i = 0; i < n; ++i) {
    const BYTE* e = &group[6 + 14 * i];
    // A cursor directory has 16-bit sizes, the height counting both masks.
    int w = cursor ? rd16(e) : e[0] == 0 ? 256 : e[0];
    // A size byte of 0 stands for 256 in an icon directory. In a cursor directory a stored height
    // of 64 means a 32-pixel image.
    int h = cursor ? rd16(e + 2) / 2 : e[1] == 0 ? 256 : e[1];
    int score = std::abs(w - cx) + std::abs(h - cy);
    // The test is strict, so the earlier entry wins a tie: for 32 x 32, entries of 16 x 16 and 48
    // x 48 both score 32 and the first listed is taken. Colour depth plays no part.
    if (best == 0 || score < bestScore) {
      best = rd16(e + 12);
      bestScore = score;
    }
  }
  return best;
}

uint32_t rd32(const BYTE* p) {
  return static_cast<uint32_t>(rd16(p)) | static_cast<uint32_t>(rd16(p + 2)) << 16;
}

// A BMP file's DIB as a packed one: the header and colours, then the rows from bfOffBits
// (which may leave a gap after the colours). Empty when bfOffBits points into the colours
// or past the file; a bfOffBits of 0 means the rows follow the colours.
std::vector<BYTE> packedDibOfFile(const std::vector<BYTE>& file) {
  // The caller must have checked that the file has at least 54 bytes, because the header fields
  // below are read without a test.
  const uint64_t offBits = rd32(&file[10]);
  const BYTE* h = &file[14];
  // The sums are done in 64 bits so that a huge colour count from the file cannot wrap round and
  // pass the range checks.
  const uint64_t headerSize = rd32(h), bits = rd16(h + 14), compression = rd32(h + 16),
                 used = rd32(h + 32);
  // Up to 8 bits a count of 0 means the full table, 256 colours at 8 bits; above that, a table
  // exists only when the count says so.
  uint64_t colours = bits <= 8 ? (used != 0 ? used : uint64_t{1} << bits) : used;
  // Three colour masks follow a 40-byte header of BI_BITFIELDS rows.
  if (compression == 3 && headerSize == 40) colours += 3;
  // An 8-bit file with a 40-byte header and a full table has its rows at 14 + 40 + 1024 = 1078.
  const uint64_t rowsAt = 14 + headerSize + colours * 4;
  if (offBits == 0 || offBits == rowsAt) return std::vector<BYTE>(file.begin() + 14, file.end());
  if (offBits < rowsAt || offBits > file.size() || rowsAt > file.size()) return {};
  // Joins the two parts without the gap: with rowsAt 54 and offBits 70, the 16 bytes between them
  // are dropped.
  std::vector<BYTE> dib(file.begin() + 14, file.begin() + static_cast<std::ptrdiff_t>(rowsAt));
  dib.insert(dib.end(), file.begin() + static_cast<std::ptrdiff_t>(offBits), file.end());
  return dib;
}

std::vector<BYTE> readHostFile(LPCWSTR path) {
  return qv::readWholeFile<std::vector<BYTE>>(host::hostPath(qv::view(path)));
}

}  // namespace

HRSRC FindResourceW(HMODULE hModule, LPCWSTR lpName, LPCWSTR lpType) {
  // The handle is the address of the library's Resource itself. SizeofResource and LoadResource
  // cast it back, which is why they need no module.
  return reinterpret_cast<HRSRC>(const_cast<qv::Resource*>(findIn(hModule, lpName, lpType)));
}

HRSRC FindResourceExW(HMODULE hModule, LPCWSTR lpType, LPCWSTR lpName, WORD wLanguage) {
  return reinterpret_cast<HRSRC>(
      const_cast<qv::Resource*>(findIn(hModule, lpName, lpType, &wLanguage)));
}

DWORD SizeofResource(HMODULE, HRSRC hResInfo) {
  if (hResInfo == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
  }
  return static_cast<DWORD>(reinterpret_cast<qv::Resource*>(hResInfo)->data.size());
}

HGLOBAL LoadResource(HMODULE, HRSRC hResInfo) {
  if (hResInfo == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  auto& data = reinterpret_cast<qv::Resource*>(hResInfo)->data;
  // Hands out the library's own bytes, not a copy; LockResource can therefore return the same
  // pointer, and FreeResource has nothing to release.
  return data.empty() ? &g_emptyResource : data.data();
}

LPVOID LockResource(HGLOBAL hResData) { return hResData; }
BOOL FreeResource(HGLOBAL) { return FALSE; }

int LoadStringW(HINSTANCE hInstance, UINT uID, LPWSTR lpBuffer, int cchBufferMax) {
  if (lpBuffer == nullptr) return 0;
  // Strings are stored in bundles of 16, numbered from 1: string 20110 is in bundle 1257, at
  // position 14.
  const qv::Resource* bundle = findIn(hInstance, MAKEINTRESOURCEW((uID >> 4) + 1), RT_STRING);
  const WCHAR* text = nullptr;
  size_t length = 0;
  if (bundle != nullptr) {
    const auto& d = bundle->data;
    size_t pos = 0;
    // A bundle has no index, so the strings before the wanted one are stepped over. Each is a
    // length word and that many UTF-16 units without a terminator; an unused position is just a
    // zero length.
    for (UINT i = 0; i <= (uID & 15) && pos + 2 <= d.size(); ++i) {
      size_t len = rd16(&d[pos]);
      if (i == (uID & 15)) {
        text = reinterpret_cast<const WCHAR*>(&d[pos + 2]);
        // A length that claims more than the bundle holds is cut to the units really there.
        length = std::min(len, (d.size() - pos - 2) / 2);
      }
      pos += 2 + 2 * len;
    }
  }
  // A missing bundle, a missing string and an empty string all end here with the same error, which
  // replaces the one set by findIn.
  if (length == 0) {
    if (cchBufferMax > 0) lpBuffer[0] = 0;
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return 0;
  }
  // With a buffer size of 0, lpBuffer is really the address of a pointer. It receives the text
  // inside the resource, which has no terminator, so the caller must use the returned length.
  if (cchBufferMax == 0) {
    *reinterpret_cast<const WCHAR**>(lpBuffer) = text;
    return static_cast<int>(length);
  }
  // One unit is kept for the terminator: a buffer of 4 takes 3 units of a longer text.
  size_t n = std::min(length, static_cast<size_t>(cchBufferMax - 1));
  std::memcpy(lpBuffer, text, n * sizeof(WCHAR));
  lpBuffer[n] = 0;
  return static_cast<int>(n);
}

namespace {

// Loads the image anew at each call and knows nothing of sharing, which LoadImageW adds. The cases
// without a module come before the module lookups, as system images are in no library.
HANDLE loadImageOnce(HINSTANCE hInst, LPCWSTR name, UINT type, int cx, int cy, UINT fuLoad) {
  if (type == IMAGE_ICON && hInst == nullptr && (fuLoad & LR_LOADFROMFILE) == 0) {
    // The system icons: made at the size asked.
    const auto id = reinterpret_cast<ULONG_PTR>(name);
    if (!IS_INTRESOURCE(name)) return nullptr;
    return qv::systemIcon(static_cast<WORD>(id), cx, cy);
  }
  if (type == IMAGE_BITMAP) {
    if (fuLoad & LR_LOADFROMFILE) {
      auto file = readHostFile(name);
      // The 14-byte file header and a 40-byte info header are the least accepted; packedDibOfFile
      // relies on this check.
      if (file.size() < 14 + 40 || file[0] != 'B' || file[1] != 'M') {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return nullptr;
      }
      std::vector<BYTE> dib = packedDibOfFile(file);
      if (dib.empty()) {
        SetLastError(ERROR_INVALID_DATA);
        return nullptr;
      }
      return qv::makeBitmap(dib.data(), dib.size());
    }
    const qv::Resource* r = findIn(hInst, name, RT_BITMAP);
    return r == nullptr ? nullptr : qv::makeBitmap(r->data.data(), r->data.size());
  }
  if (type == IMAGE_CURSOR && hInst == nullptr && (fuLoad & LR_LOADFROMFILE) == 0) {
    // The system cursors: their id stands as the handle.
    const auto id = reinterpret_cast<ULONG_PTR>(name);
    if (!IS_INTRESOURCE(name) || id < 32512 || id > 32651) return nullptr;
    return reinterpret_cast<HANDLE>(id);
  }
  if (type == IMAGE_CURSOR && (fuLoad & LR_LOADFROMFILE) == 0) {
    const qv::Resource* group = findIn(hInst, name, RT_GROUP_CURSOR);
    if (group == nullptr) return nullptr;
    // Loading takes two lookups: the group only lists sizes and ids, and the id chosen from it
    // names the resource that holds the image.
    WORD id = pickIcon(group->data, cx, cy, true);
    const qv::Resource* image = id == 0 ? nullptr : findIn(hInst, MAKEINTRESOURCEW(id), RT_CURSOR);
    // The image follows its hot spot.
    if (image == nullptr || image->data.size() < 4 + 40) return nullptr;
    return qv::makeIcon(image->data.data() + 4, image->data.size() - 4);
  }
  if (type == IMAGE_ICON || type == IMAGE_CURSOR) {
    if (fuLoad & LR_LOADFROMFILE) {
      auto file = readHostFile(name);
      const WORD kind = type == IMAGE_CURSOR ? 2 : 1;  // a .cur file or an .ico file
      if (file.size() < 6 + 16 || rd16(&file[0]) != 0 || rd16(&file[2]) != kind) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return nullptr;
      }
      // The first image of the file.
      uint32_t size = rd16(&file[14]) | static_cast<uint32_t>(rd16(&file[16])) << 16;
      // The first directory entry starts at byte 6, with the size 8 bytes into it and the offset
      // 12 bytes into it, hence 14 and 18.
      uint32_t offset = rd16(&file[18]) | static_cast<uint32_t>(rd16(&file[20])) << 16;
      // Comparing with the bytes left avoids adding offset and size, a 32-bit sum that could wrap
      // to a small number.
      if (offset > file.size() || size > file.size() - offset) return nullptr;
      return qv::makeIcon(file.data() + offset, size);
    }
    const qv::Resource* group = findIn(hInst, name, RT_GROUP_ICON);
    if (group == nullptr) return nullptr;
    WORD id = pickIcon(group->data, cx, cy);
    const qv::Resource* image = id == 0 ? nullptr : findIn(hInst, MAKEINTRESOURCEW(id), RT_ICON);
    return image == nullptr ? nullptr : qv::makeIcon(image->data.data(), image->data.size());
  }
  SetLastError(ERROR_INVALID_PARAMETER);
  return nullptr;
}

}  // namespace

HANDLE LoadImageW(HINSTANCE hInst, LPCWSTR name, UINT type, int cx, int cy, UINT fuLoad) {
  if (!(fuLoad & LR_SHARED) || (fuLoad & LR_LOADFROMFILE) || name == nullptr)
    return loadImageOnce(hInst, name, type, cx, cy, fuLoad);
  auto key = std::make_tuple(hInst, sharedImageName(name), type, cx, cy);
  {
    std::lock_guard<std::mutex> g(sharedImages().lock);
    auto it = sharedImages().handles.find(key);
    if (it != sharedImages().handles.end()) return it->second;
  }
  HANDLE h = loadImageOnce(hInst, name, type, cx, cy, fuLoad);
  // A failure is not remembered, so a later call tries again.
  if (h == nullptr) return nullptr;
  // Marked before the handle enters the map, so nobody can get it from there unmarked.
  if (type != IMAGE_BITMAP) qv::shareIcon(static_cast<HICON>(h));
  std::lock_guard<std::mutex> g(sharedImages().lock);
  sharedImages().handles.emplace(key, h);
  return h;
}

HBITMAP LoadBitmapW(HINSTANCE hInstance, LPCWSTR lpBitmapName) {
  return static_cast<HBITMAP>(LoadImageW(hInstance, lpBitmapName, IMAGE_BITMAP, 0, 0, 0));
}

HICON LoadIconW(HINSTANCE hInstance, LPCWSTR lpIconName) {
  return static_cast<HICON>(LoadImageW(hInstance, lpIconName, IMAGE_ICON, 32, 32, 0));
}

BOOL DestroyIcon(HICON hIcon) { return qv::destroyIcon(hIcon) ? TRUE : FALSE; }
