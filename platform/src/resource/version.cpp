// platform/src/resource/version.cpp - version information over the VS_VERSIONINFO resource

#include "win/version.h"

#include "common/text.h"
#include "module/module_table.h"
#include "win/error.h"
#include "win/resource.h"

#include <algorithm>
#include <cstring>

namespace {

// Finds version resource 1 of the file at the path. With no languages given, find prefers the
// neutral version, then the U.S. English one.
const qv::Resource* versionBlock(LPCWSTR path) {
  auto lib = qv::libraryResourcesByPath(qv::view(path));
  if (!lib) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return nullptr;
  }
  // The block lives as long as the library object; keep it alive for the caller's copy.
  static thread_local std::shared_ptr<const qv::ResourceLibrary> t_keep;
  // Only the latest library is held for each thread, so a returned pointer is good until this
  // thread's next call.
  t_keep = lib;
  const qv::Resource* r = lib->find(RT_VERSION, MAKEINTRESOURCEW(1), nullptr);
  if (r == nullptr) SetLastError(ERROR_RESOURCE_TYPE_NOT_FOUND);
  return r;
}

WORD versionRd16(const BYTE* p) { return static_cast<WORD>(p[0] | p[1] << 8); }
size_t align4(size_t v) { return (v + 3) & ~size_t{3}; }

// One node of the block: [length, value length, type, key, pad, value, pad, children].
struct Node {
  const BYTE* base;
  size_t length, valueLength, type;
  std::u16string key;
  size_t valueAt, childrenAt;
};

// Reads one node's header and key and works out where its value and children start, as offsets
// from the node's own start. False means the node does not fit in the bytes available.
bool readNode(const BYTE* p, size_t avail, Node& n) {
  if (avail < 6) return false;
  n.base = p;
  n.length = versionRd16(p);
  n.valueLength = versionRd16(p + 2);
  n.type = versionRd16(p + 4);
  // Refusing lengths below 6 also guarantees that a walk over siblings moves forward.
  if (n.length < 6 || n.length > avail) return false;
  size_t pos = 6;
  n.key.clear();
  while (pos + 2 <= n.length && versionRd16(p + pos) != 0) {
    n.key += static_cast<char16_t>(versionRd16(p + pos));
    pos += 2;
  }
  // Steps over the key's terminator and pads: an 11-character key ends at 6 + 22 + 2 = 30, so the
  // value is at 32.
  pos = align4(pos + 2);
  n.valueAt = pos;
  // Text nodes (type 1) count their value in UTF-16 units, the others in bytes.
  size_t valueBytes = n.type == 1 ? n.valueLength * 2 : n.valueLength;
  n.childrenAt = align4(pos + valueBytes);
  return n.valueAt <= n.length;
}

}  // namespace

DWORD GetFileVersionInfoSizeW(LPCWSTR lptstrFilename, LPDWORD lpdwHandle) {
  if (lpdwHandle != nullptr) *lpdwHandle = 0;
  const qv::Resource* r = versionBlock(lptstrFilename);
  return r == nullptr ? 0 : static_cast<DWORD>(r->data.size());
}

BOOL GetFileVersionInfoW(LPCWSTR lptstrFilename, DWORD, DWORD dwLen, LPVOID lpData) {
  if (lpData == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const qv::Resource* r = versionBlock(lptstrFilename);
  if (r == nullptr) return FALSE;
  // A buffer that is too small gets the start of the block, and the call still succeeds.
  std::memcpy(lpData, r->data.data(), std::min<size_t>(dwLen, r->data.size()));
  return TRUE;
}

BOOL VerQueryValueW(LPCVOID pBlock, LPCWSTR lpSubBlock, LPVOID* lplpBuffer, PUINT puLen) {
  if (pBlock == nullptr || lplpBuffer == nullptr) return FALSE;
  const BYTE* p = static_cast<const BYTE*>(pBlock);
  Node node;
  // No size is passed in, so the block's own first word is taken as its extent; the caller must
  // hand over a complete block.
  if (!readNode(p, versionRd16(p), node)) return FALSE;
  std::u16string_view rest = qv::view(lpSubBlock);
  // Each part of the path goes one level down; a path of only "\" stays at the root and gives its
  // value.
  while (!rest.empty()) {
    while (!rest.empty() && rest.front() == u'\\') rest.remove_prefix(1);
    if (rest.empty()) break;
    size_t end = rest.find(u'\\');
    std::u16string_view part = rest.substr(0, end);
    rest = end == std::u16string_view::npos ? std::u16string_view() : rest.substr(end);
    bool found = false;
    for (size_t at = node.childrenAt; at + 6 <= node.length;) {
      Node child;
      if (!readNode(node.base + at, node.length - at, child)) break;
      if (qv::equalsNoCase(child.key, part)) {
        node = child;
        found = true;
        break;
      }
      // Siblings start on 4-byte boundaries: a child at 40 with length 30 is followed by one at
      // 72.
      at = align4(at + child.length);
    }
    if (!found) {
      SetLastError(ERROR_RESOURCE_TYPE_NOT_FOUND);
      return FALSE;
    }
  }
  // A value that claims more than its node holds is cut to the node.
  const size_t room = node.length - node.valueAt;
  const size_t unit = node.type == 1 ? 2 : 1;
  const size_t valueLength = std::min(node.valueLength, room / unit);
  *lplpBuffer = const_cast<BYTE*>(node.base + node.valueAt);
  // The length is in the node's own unit, characters for text and bytes for binary.
  if (puLen != nullptr) *puLen = static_cast<UINT>(valueLength);
  return valueLength != 0 ? TRUE : FALSE;
}
