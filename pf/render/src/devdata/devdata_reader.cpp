// pf/render/src/devdata/devdata_reader.cpp - field readers, string entries and header fields
// String entries are complemented ANSI text, or references to a string resource of one of
// the libraries that header field 35 names. They are decoded through one of the pair's
// four scratch buffers, so a reference that needs the library name (itself a string
// entry) nests at most four deep.

#include "devdata_reader.h"

#include "qvpf/jobowner.h"
#include "qvrender/rm_memory.h"
#include "qvrender/rm_module.h"
#include "win/module.h"
#include "win/resource.h"
#include "win/text.h"

#include <algorithm>
#include <cstring>

namespace devdata {

// Reads the fields of the device data through a Cursor and builds strings, values and lists from
// them. Readers return kDevDataOk, which is zero, or an error code, so that calls chain as "if
// (int r = ...) return r". The basic ones move the cursor only once the bounds test has passed.
// Header fields have no directory, so walkToField steps through them in order. ReadStringEntry
// decodes text itself or fetches it from a library, using the scratch buffers and library handle
// that the pair shares until ReleaseShared.
int Cursor::skip(DWORD bytes) {
  if (!has(bytes)) return kDevDataBadFormat;
  pos += bytes;
  return kDevDataOk;
}

int Cursor::u8(BYTE& v) {
  if (!has(1)) return kDevDataBadFormat;
  v = view->data[pos];
  pos += 1;
  return kDevDataOk;
}

int Cursor::u16(WORD& v) {
  if (!has(2)) return kDevDataBadFormat;
  // Built byte by byte, low byte first, because fields may lie at odd offsets.
  v = static_cast<WORD>(view->data[pos] | (view->data[pos + 1] << 8));
  pos += 2;
  return kDevDataOk;
}

int Cursor::u32(DWORD& v) {
  if (!has(4)) return kDevDataBadFormat;
  const BYTE* p = view->data + pos;
  v = DWORD(p[0]) | (DWORD(p[1]) << 8) | (DWORD(p[2]) << 16) | (DWORD(p[3]) << 24);
  pos += 4;
  return kDevDataOk;
}

namespace {

// Header fields 0-41: element count and element size; 0 means read from the file.
struct FieldShape {
  BYTE count;
  BYTE size;
};
// The position in the table is the field number. Field 3, {0, 2}, is a 16-bit count followed by
// that many 2-byte elements; field 13, {1, 0}, is one element preceded by its own 16-bit length.
constexpr FieldShape kFieldShapes[kDevDataHeaderFieldCount] = {
    {1, 4}, {1, 2}, {1, 4}, {0, 2}, {1, 2}, {1, 1}, {1, 4}, {1, 1}, {1, 4}, {1, 4}, {1, 2},
    {1, 4}, {1, 4}, {1, 0}, {0, 1}, {1, 4}, {1, 2}, {1, 0}, {1, 0}, {1, 0}, {1, 0}, {1, 0},
    {1, 0}, {1, 1}, {1, 2}, {1, 2}, {1, 4}, {0, 2}, {0, 0}, {1, 0}, {1, 0}, {1, 0}, {1, 0},
    {1, 0}, {0, 2}, {0, 0}, {0, 0}, {1, 0}, {1, 0}, {0, 4}, {1, 2}, {1, 2}};

constexpr int kLibraryField = 35;
constexpr int kResourceTextMax = 512;  // 511 characters and the terminator

int fieldCount(Cursor& c, int field, WORD& count) {
  if (kFieldShapes[field].count != 0) {
    count = kFieldShapes[field].count;
    return kDevDataOk;
  }
  return c.u16(count);
}

// Leaves \p c at the first element of \p field (1-41) with its element count.
int walkToField(const DevDataView* view, int field, Cursor& c, WORD& count) {
  if (view == nullptr || view->open == nullptr || field < 1 || field >= kDevDataHeaderFieldCount)
    return field >= kDevDataHeaderFieldCount ? kDevDataNotFound : kDevDataBadFormat;
  c = Cursor{view, kDevDataHeaderOffset};
  if (int r = c.skip(4)) return r;  // field 0: the block's length
  // Lengths vary, so the place of a field is known only after stepping over those before it. A
  // wrong entry in kFieldShapes would therefore misplace the later fields.
  for (int f = 1; f < field; ++f) {
    WORD n = 0;
    if (int r = fieldCount(c, f, n)) return r;
    for (WORD i = 0; i < n; ++i) {
      WORD size = kFieldShapes[f].size;
      if (size == 0) {
        if (int r = c.u16(size)) return r;
      }
      if (int r = c.skip(size)) return r;
    }
  }
  return fieldCount(c, field, count);
}

HMODULE loadLibraryOfField(const DevDataView* ddd, DWORD element) {
  Cursor c;
  WORD length = 0;
  if (FindHeaderText(ddd, kLibraryField, element, c, length) != kDevDataOk) return nullptr;
  std::u16string name;
  // Resource references are refused for the library name, since resolving one would need the very
  // library being named. The name is appended to the plugin folder, so it must be a bare file
  // name.
  if (ReadStringEntry(c, length, name, false) != kDevDataOk || !Qvpf::IsBareFileName(name))
    return nullptr;
  WCHAR path[MAX_PATH] = {};
  DWORD folder = RmGetPluginFolder(path, MAX_PATH);
  // Leaves room for the terminator, which the zeroed path already supplies.
  if (folder == 0 || folder + name.size() >= MAX_PATH) return nullptr;
  std::copy(name.begin(), name.end(), path + folder);
  // The flags map the library as data, so none of its code runs.
  return LoadLibraryExW(path, nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
}

// The string resource \p id of library \p index (1: the main library). False when it
// cannot be had; a main library that cannot be loaded disables resource strings.
bool readResourceString(const DevDataView* view, WORD index, WORD id, std::u16string& out) {
  const DevDataView* ddd = DddOf(view);
  DevDataShared* shared = SharedOf(view);
  WCHAR text[kResourceTextMax] = {};
  int n = 0;
  if (index == 1) {
    if (!shared->libraryTried) {
      // Set before the load, so that a main library that fails to load is not tried again for
      // later strings.
      shared->libraryTried = TRUE;
      shared->library = loadLibraryOfField(ddd, 0);
      if (shared->library == nullptr) shared->resourceStrings = FALSE;
    }
    if (shared->library == nullptr) return false;
    n = LoadStringW(shared->library, id, text, kResourceTextMax);
  } else {
    // Library numbers count from 1 and field elements from 0, so library 3 is element 2. It is
    // loaded anew for each string.
    HMODULE library = loadLibraryOfField(ddd, index - 1u);
    if (library == nullptr) return false;
    n = LoadStringW(library, id, text, kResourceTextMax);
    FreeLibrary(library);
  }
  if (n <= 0) return false;
  out.assign(text, static_cast<size_t>(std::min(n, kResourceTextMax - 1)));
  return true;
}

// Hands out the first free buffer, enlarged if needed; old contents are not kept. The caller must
// clear inUse when done. Null means that the buffers are all taken or memory ran out.
DevDataScratch* acquireScratch(DevDataShared* shared, DWORD need) {
  for (auto& s : shared->scratch) {
    if (s.inUse) continue;
    if (s.size < need) {
      RmFree(s.buffer);
      s.buffer = static_cast<BYTE*>(RmAlloc(need));
      s.size = s.buffer != nullptr ? need : 0;
      if (s.buffer == nullptr) return nullptr;
    }
    s.inUse = TRUE;
    return &s;
  }
  return nullptr;
}

}  // namespace

int ReadStringEntry(Cursor& c, DWORD length, std::u16string& out, bool allowResource) {
  out.clear();
  if (!c.has(length)) return kDevDataBadFormat;
  const BYTE* bytes = c.here();
  DevDataShared* shared = SharedOf(c.view);
  if (shared == nullptr) return kDevDataBadFormat;
  // Room for the entry and a terminator of our own, for an entry that lacks one.
  DevDataScratch* scratch = acquireScratch(shared, std::max<DWORD>(1024, length + 1));
  if (scratch == nullptr) return kDevDataNoMemory;
  c.pos += length;
  // Text is stored complemented, so its terminator is FF in the file and a plain zero as the last
  // byte marks a reference. The four bytes before it are library and string number, low byte
  // first: 01 00 2C 01 00 is string 300 of library 1.
  if (allowResource && shared->resourceStrings && length > 5 && bytes[length - 1] == 0) {
    const BYTE* ref = bytes + length - 5;
    WORD index = static_cast<WORD>(ref[0] | (ref[1] << 8));
    WORD id = static_cast<WORD>(ref[2] | (ref[3] << 8));
    // Our scratch buffer stays in use during this call, as reading the library's name takes
    // another. If the lookup fails, the entry is decoded as text below.
    if (index != 0 && id != 0 && readResourceString(c.view, index, id, out)) {
      scratch->inUse = FALSE;
      return kDevDataOk;
    }
  }
  char* text = reinterpret_cast<char*>(scratch->buffer);
  for (DWORD i = 0; i < length; ++i) text[i] = static_cast<char>(~bytes[i]);
  text[length] = 0;
  int bytesUsed = static_cast<int>(strnlen(text, length));
  int r = kDevDataOk;
  if (bytesUsed > 0) {
    int n = MultiByteToWideChar(CP_ACP, 0, text, bytesUsed, nullptr, 0);
    if (n > 0) {
      out.resize(static_cast<size_t>(n));
      MultiByteToWideChar(CP_ACP, 0, text, bytesUsed, reinterpret_cast<LPWSTR>(out.data()), n);
    } else {
      r = kDevDataBadFormat;
    }
  }
  scratch->inUse = FALSE;
  return r;
}

int ReadString(Cursor& c, std::u16string& out) {
  WORD length = 0;
  out.clear();
  if (int r = c.u16(length)) return r;
  return length == 0 ? kDevDataOk : ReadStringEntry(c, length, out);
}

int ReadValue(Cursor& c, DevDataValue& out) {
  out = DevDataValue{};
  WORD length = 0;
  if (int r = c.u8(out.type)) return r;
  if (int r = c.u16(length)) return r;
  if (length == 0) return kDevDataOk;
  switch (out.type) {
    case 1: {
      BYTE b = 0;
      if (int r = c.u8(b)) return r;
      // Any nonzero byte counts as 1. The length becomes 4, the size of number, whatever the file
      // gave.
      out.number = b != 0 ? 1 : 0;
      out.length = 4;
      return kDevDataOk;
    }
    case 6: {
      if (int r = ReadStringEntry(c, length, out.text)) return r;
      // In bytes with the terminator: two characters give (2 + 1) * 2 = 6.
      out.length = static_cast<DWORD>((out.text.size() + 1) * sizeof(WCHAR));
      return kDevDataOk;
    }
    case 10: out.length = 4; return c.u32(out.number);
    default:
      if (!c.has(length)) return kDevDataBadFormat;
      // Points into the view's own data rather than a copy, so the value must not outlive the
      // view.
      out.raw = c.here();
      out.length = length;
      c.pos += length;
      return kDevDataOk;
  }
}

int ReadListHeader(Cursor& c, WORD& count) {
  if (int r = c.skip(4)) return r;
  return c.u16(count);
}

int SkipList(Cursor& c) {
  DWORD length = 0;
  if (int r = c.u32(length)) return r;
  return c.skip(length);
}

int ReadReferences(Cursor& c, std::vector<WORD>& out) {
  return ReadList(c, 2, out, [&](WORD& v) { return c.u16(v); });
}

int ReadKeyedValue(Cursor& c, DevDataKeyedValue& out, bool flagged) {
  if (int r = c.u16(out.key)) return r;
  if (int r = c.u8(out.b)) return r;
  if (int r = c.u16(out.w)) return r;
  if (int r = ReadValue(c, out.value)) return r;
  return flagged ? c.u8(out.flag) : kDevDataOk;
}

int ReadKeyedValues(Cursor& c, std::vector<DevDataKeyedValue>& out, bool flagged) {
  // 8 is the fewest bytes an element can take: 2 + 1 + 2, then 3 for a value without data.
  return ReadList(c, 8, out, [&](DevDataKeyedValue& v) { return ReadKeyedValue(c, v, flagged); });
}

int ReadTexts(Cursor& c, std::vector<std::u16string>& out) {
  return ReadList(c, 2, out, [&](std::u16string& t) { return ReadString(c, t); });
}

int ReadValues(Cursor& c, std::vector<DevDataValue>& out) {
  return ReadList(c, 3, out, [&](DevDataValue& v) { return ReadValue(c, v); });
}

int ReadTriples(Cursor& c, std::vector<DevDataTriple>& out) {
  return ReadList(c, 6, out, [&](DevDataTriple& t) {
    // The first two results can be ignored: a read that fails does not move the cursor, so the
    // third then fails too.
    c.u16(t.a);
    c.u16(t.b);
    return c.u16(t.c);
  });
}

int ReadDimensions(Cursor& c, DevDataDimensions& out) {
  if (!c.has(8)) return kDevDataBadFormat;
  c.u16(out.first.a);
  c.u16(out.first.b);
  c.u16(out.second.a);
  c.u16(out.second.b);
  return kDevDataOk;
}

// Works for fields whose elements carry their own length. Index counts from 0, and c is left at
// the first byte of the text.
int FindHeaderText(const DevDataView* view, int field, DWORD index, Cursor& c, WORD& length) {
  WORD count = 0;
  if (int r = walkToField(view, field, c, count)) return r;
  if (kFieldShapes[field].size != 0) return kDevDataBadFormat;
  if (index >= count) return kDevDataNotFound;
  for (DWORD i = 0; i < index; ++i) {
    WORD n = 0;
    if (int r = c.u16(n)) return r;
    if (int r = c.skip(n)) return r;
  }
  return c.u16(length);
}

// Frees what the structure holds but not the structure itself, which DdCloseView deletes.
void ReleaseShared(DevDataShared* shared) {
  if (shared == nullptr) return;
  for (auto& s : shared->scratch) {
    RmFree(s.buffer);
    s = DevDataScratch{};
  }
  if (shared->library != nullptr) FreeLibrary(shared->library);
  shared->library = nullptr;
}

}  // namespace devdata

// Returns 0 for any failure, which callers cannot tell from a stored 0. The step between elements
// is the caller's elementSize, so it has to agree with the field's own size.
DWORD DevDataGetRecordValue(DevDataView* view, int field, DWORD elementSize, DWORD index) {
  using namespace devdata;
  if (elementSize != 1 && elementSize != 2 && elementSize != 4) return 0;
  Cursor c;
  WORD count = 0;
  if (walkToField(view, field, c, count) != kDevDataOk) return 0;
  if (kFieldShapes[field].size == 0 || index >= count) return 0;
  if (c.skip(index * elementSize) != kDevDataOk) return 0;
  BYTE b = 0;
  WORD w = 0;
  DWORD d = 0;
  switch (elementSize) {
    case 1: return c.u8(b) == kDevDataOk ? b : 0;
    case 2: return c.u16(w) == kDevDataOk ? w : 0;
    default: return c.u32(d) == kDevDataOk ? d : 0;
  }
}

LPWSTR DevDataGetRecordEntry(DevDataView* view, int field, DWORD index) {
  using namespace devdata;
  Cursor c;
  WORD length = 0;
  if (FindHeaderText(view, field, index, c, length) != kDevDataOk) return nullptr;
  std::u16string text;
  try {
    if (ReadStringEntry(c, length, text) != kDevDataOk) return nullptr;
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
  // The copy belongs to the caller.
  return RmDuplicateText(reinterpret_cast<LPCWSTR>(text.c_str()));
}
