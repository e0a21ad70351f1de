// tests/twain/support/twain_caps.h - an opened session asked through DS_Entry for
// capabilities and custom data, and the container bytes of its answers
#pragma once

#include "support/twain_session.h"

#include "qvtwain/capability_store.h"
#include "win/memory.h"

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <vector>

namespace twaintest {

using Bytes = std::vector<uint8_t>;

inline Bytes operator+(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}
/// Little-endian fields of a container.
inline Bytes U16(uint16_t v) { return {uint8_t(v), uint8_t(v >> 8)}; }
inline Bytes U32(uint32_t v) { return U16(uint16_t(v)) + U16(uint16_t(v >> 16)); }
/// A TW_FIX32: Whole, then Frac.
inline Bytes FIX(int16_t whole, uint16_t frac) { return U16(uint16_t(whole)) + U16(frac); }
inline Bytes Zeros(size_t n) { return Bytes(n, 0); }

/// A movable global block holding \p bytes (the application's container).
inline HGLOBAL globalBlock(const Bytes& bytes) {
  HGLOBAL h = GlobalAlloc(GHND, bytes.size());
  if (h == nullptr) return nullptr;
  if (!bytes.empty()) std::memcpy(GlobalLock(h), bytes.data(), bytes.size());
  GlobalUnlock(h);
  return h;
}

/// The whole block of \p h (GlobalSize bytes); the block is freed.
inline Bytes takeBlock(HGLOBAL h) {
  Bytes out(GlobalSize(h));
  if (const void* p = GlobalLock(h)) {
    if (!out.empty()) std::memcpy(out.data(), p, out.size());
    GlobalUnlock(h);
  }
  GlobalFree(h);
  return out;
}

/// An opened session (protocol 2.4 unless the test says otherwise) and its application.
class CapabilityTest : public SessionTest {
 protected:
  void openAs(TW_UINT16 major = 2, TW_UINT16 minor = 4) {
    app_.Id = 1;
    app_.ProtocolMajor = major;
    app_.ProtocolMinor = minor;
    open(major, minor);
  }

  /// Sends \p msg for \p capId with an empty TW_CAPABILITY; the answer's container bytes
  /// go to \p container (the block is freed). \returns the return code.
  TW_UINT16 ask(TW_UINT16 msg, TW_UINT16 capId, Bytes* container = nullptr,
                TW_UINT16* conType = nullptr) {
    TW_CAPABILITY cap{capId, 0, nullptr};
    TW_UINT16 rc = DsEntry(&app_, DG_CONTROL, DAT_CAPABILITY, msg, &cap);
    if (conType != nullptr) *conType = cap.ConType;
    if (cap.hContainer != nullptr) {
      Bytes bytes = takeBlock(cap.hContainer);
      if (container != nullptr) *container = bytes;
    }
    return rc;
  }

  /// MSG_SET of \p capId with a container of \p conType holding \p bytes. The reply
  /// container, when the source put a new one in place, goes to \p reply.
  TW_UINT16 set(TW_UINT16 capId, const Bytes& bytes, TW_UINT16 conType = TWON_ONEVALUE,
                Bytes* reply = nullptr) {
    HGLOBAL mine = globalBlock(bytes);
    TW_CAPABILITY cap{capId, conType, mine};
    TW_UINT16 rc = DsEntry(&app_, DG_CONTROL, DAT_CAPABILITY, MSG_SET, &cap);
    if (cap.hContainer != mine && cap.hContainer != nullptr) {
      Bytes answer = takeBlock(cap.hContainer);
      if (reply != nullptr) *reply = answer;
    }
    GlobalFree(mine);
    return rc;
  }

  /// A one value of \p type with the 32-bit \p item.
  static Bytes one(TW_UINT16 type, uint32_t item) { return U16(type) + U32(item); }

  /// The condition code of the last operation.
  TW_UINT16 condition() { return ds().DSStatus.ConditionCode; }

  TW_IDENTITY app_{};
};

}  // namespace twaintest
