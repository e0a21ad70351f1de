// platform/src/uuid.cpp - UuidCreate and the UUID text form

#include "win/memory.h"
#include "win/rpc.h"
#include "win/text.h"

#include "host/system.h"

#include <deque>
#include <mutex>
#include <random>

namespace {

// Hands out UUIDs and converts them to and from their 36-character text. UuidCreate first uses up
// the values that host::queueUuids has lined up, then falls back to a random generator. The queue,
// its status and the generator form one process-wide state under one mutex. Text from
// UuidToStringW is allocated with LocalAlloc, so it goes back through RpcStringFreeW.
struct UuidState {
  std::mutex lock;
  std::deque<GUID> queued;
  RPC_STATUS status = RPC_S_OK;
  std::mt19937_64 random{std::random_device{}()};
};

UuidState& uuidState() {
  static UuidState s;
  return s;
}

// A reset drops the queue and its status, but the generator runs on without a new seed.
const bool kUuidResetRegistered = host::registerReset([] {
  auto& s = uuidState();
  std::lock_guard<std::mutex> g(s.lock);
  s.queued.clear();
  s.status = RPC_S_OK;
});

int hexValue(WCHAR c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  return -1;
}

}  // namespace

namespace host {
void queueUuids(std::vector<GUID> uuids, LONG status) {
  auto& s = uuidState();
  std::lock_guard<std::mutex> g(s.lock);
  s.queued.assign(uuids.begin(), uuids.end());
  s.status = status;
}
}  // namespace host

RPC_STATUS UuidCreate(UUID* uuid) {
  if (uuid == nullptr) return RPC_S_OUT_OF_MEMORY;
  auto& s = uuidState();
  std::lock_guard<std::mutex> g(s.lock);
  // The queued status accompanies each queued value and returns to RPC_S_OK once the last one is
  // taken.
  if (!s.queued.empty()) {
    *uuid = s.queued.front();
    s.queued.pop_front();
    RPC_STATUS status = s.status;
    if (s.queued.empty()) s.status = RPC_S_OK;
    return status;
  }
  uint64_t a = s.random(), b = s.random();
  uuid->Data1 = static_cast<uint32_t>(a >> 32);
  uuid->Data2 = static_cast<uint16_t>(a >> 16);
  // The top four bits become 4: low bits 0xABCD give 0x4BCD.
  uuid->Data3 = static_cast<uint16_t>((a & 0x0FFF) | 0x4000);  // version 4
  for (int i = 0; i < 8; ++i) uuid->Data4[i] = static_cast<uint8_t>(b >> (8 * i));
  // Keeps the low six bits under the binary prefix 10, so 0xFF becomes 0xBF.
  uuid->Data4[0] = static_cast<uint8_t>((uuid->Data4[0] & 0x3F) | 0x80);  // variant 1
  return RPC_S_OK;
}

RPC_STATUS UuidToStringW(const UUID* uuid, RPC_WSTR* text) {
  if (uuid == nullptr || text == nullptr) return RPC_S_INVALID_STRING_UUID;
  // 36 characters and the terminator.
  auto* out = static_cast<WCHAR*>(LocalAlloc(LMEM_FIXED, 37 * sizeof(WCHAR)));
  if (out == nullptr) return RPC_S_OUT_OF_MEMORY;
  const uint8_t* d = uuid->Data4;
  wsprintfW(out, u"%08lx-%04x-%04x-%02x%02x-%02x%02x%02x%02x%02x%02x", uuid->Data1, uuid->Data2,
            uuid->Data3, d[0], d[1], d[2], d[3], d[4], d[5], d[6], d[7]);
  *text = out;
  return RPC_S_OK;
}

RPC_STATUS UuidFromStringW(RPC_WSTR text, UUID* uuid) {
  if (uuid == nullptr) return RPC_S_INVALID_STRING_UUID;
  // Null text is accepted and means the nil UUID.
  if (text == nullptr) {
    *uuid = GUID{};
    return RPC_S_OK;
  }
  // With the length fixed, text[i + 1] below stays inside the string.
  if (lstrlenW(text) != 36) return RPC_S_INVALID_STRING_UUID;
  uint8_t bytes[16];
  int k = 0;
  for (int i = 0; i < 36;) {
    if (i == 8 || i == 13 || i == 18 || i == 23) {
      if (text[i++] != u'-') return RPC_S_INVALID_STRING_UUID;
      continue;
    }
    int hi = hexValue(text[i]), lo = hexValue(text[i + 1]);
    if (hi < 0 || lo < 0) return RPC_S_INVALID_STRING_UUID;
    bytes[k++] = static_cast<uint8_t>(hi * 16 + lo);
    i += 2;
  }
  // The text has the high byte first, so "12345678" becomes 0x12345678. The output is written only
  // after the whole text has parsed.
  uuid->Data1 =
      uint32_t(bytes[0]) << 24 | uint32_t(bytes[1]) << 16 | uint32_t(bytes[2]) << 8 | bytes[3];
  uuid->Data2 = static_cast<uint16_t>(bytes[4] << 8 | bytes[5]);
  uuid->Data3 = static_cast<uint16_t>(bytes[6] << 8 | bytes[7]);
  for (int i = 0; i < 8; ++i) uuid->Data4[i] = bytes[8 + i];
  return RPC_S_OK;
}

RPC_STATUS RpcStringFreeW(RPC_WSTR* text) {
  if (text == nullptr) return RPC_S_INVALID_STRING_UUID;
  LocalFree(*text);
  *text = nullptr;
  return RPC_S_OK;
}
