// pf/render/src/devdata/devdata_reader.h - field readers over a view's copy (private)
// A cursor reads little-endian fields at a position of one view; every read is checked
// against the copy's size first and fails with kDevDataBadFormat when it would leave it.
#pragma once

#include "qvrender/devdata.h"

#include <string>
#include <vector>

namespace devdata {

/// A read position in one view.
struct Cursor {
  const DevDataView* view = nullptr;
  DWORD pos = 0;

  /// Whether \p bytes more bytes lie inside the copy (overflow-safe).
  bool has(DWORD bytes) const { return pos <= view->size && bytes <= view->size - pos; }
  int skip(DWORD bytes);
  int u8(BYTE& v);
  int u16(WORD& v);
  int u32(DWORD& v);
  const BYTE* here() const { return view->data + pos; }
};

/// Decodes the string entry of \p length bytes at the cursor into \p out (complemented
/// ANSI text, or a resource reference when \p allowResource and strings are enabled).
int ReadStringEntry(Cursor& c, DWORD length, std::u16string& out, bool allowResource = true);
/// A u16 length, then a string entry of that length when it is not 0.
int ReadString(Cursor& c, std::u16string& out);
/// A value entry {u8 type, u16 length, value}.
int ReadValue(Cursor& c, DevDataValue& out);
/// Skips the header of a list of elements and gives its count.
int ReadListHeader(Cursor& c, WORD& count);

/// \p n elements of at least \p minBytes bytes each, read by \p readOne; a count that
/// cannot fit in the rest of the copy is refused before anything is allocated.
template <class T, class ReadOne>
int ReadCounted(Cursor& c, WORD n, DWORD minBytes, std::vector<T>& out, ReadOne readOne) {
  if (!c.has(DWORD(n) * minBytes)) return kDevDataBadFormat;
  out.resize(n);
  for (auto& v : out)
    if (int r = readOne(v)) return r;
  return kDevDataOk;
}

/// A list of elements {u32 byte length, u16 count, elements}.
template <class T, class ReadOne>
int ReadList(Cursor& c, DWORD minBytes, std::vector<T>& out, ReadOne readOne) {
  WORD n = 0;
  if (int r = ReadListHeader(c, n)) return r;
  return ReadCounted(c, n, minBytes, out, readOne);
}
/// Skips a whole list by its byte length.
int SkipList(Cursor& c);
int ReadReferences(Cursor& c, std::vector<WORD>& out);
int ReadKeyedValue(Cursor& c, DevDataKeyedValue& out, bool flagged);
int ReadKeyedValues(Cursor& c, std::vector<DevDataKeyedValue>& out, bool flagged);
int ReadTexts(Cursor& c, std::vector<std::u16string>& out);
int ReadValues(Cursor& c, std::vector<DevDataValue>& out);
int ReadTriples(Cursor& c, std::vector<DevDataTriple>& out);
int ReadDimensions(Cursor& c, DevDataDimensions& out);

/// Parses the record of \p kind at the cursor; references to kind-17 records are read
/// from the pair \p ddd, \p cdd.
int ParseRecord(Cursor& c, int kind, BOOL full, DevDataView* ddd, DevDataView* cdd,
                DevDataRecord** out);

/// Positions \p c at the start of text element \p index of header \p field of \p view,
/// giving the element's byte length. \returns a code.
int FindHeaderText(const DevDataView* view, int field, DWORD index, Cursor& c, WORD& length);

/// The view that owns the pair's shared state.
inline DevDataShared* SharedOf(const DevDataView* view) { return view->shared; }
/// The ".ddd" view of the pair \p view belongs to.
inline const DevDataView* DddOf(const DevDataView* view) {
  return view->partner != nullptr ? view->partner : view;
}

/// Releases the shared state: the scratch buffers and the main resource library.
void ReleaseShared(DevDataShared* shared);

}  // namespace devdata
