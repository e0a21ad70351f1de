// platform/outside/quenlib/quenlib_library.cpp - stand-in of the job-management library
// Answers from host/quenlib.h's script and records every call. A connection is a small
// object of its own; the calls check that they are given one it made.

#include "host/quenlib.h"

#include "win/module.h"
#include "win/types.h"

#include <algorithm>
#include <cstring>
#include <set>
#include <string>

namespace {

// Plays a connection-based job service whose results come from the shared script. Quenlib_Init
// makes a connection and enters it in a set of live ones; the calls that take a connection look it
// up there first and fail when it is absent, until Quenlib_Uninit removes it. Each call is logged
// before its arguments are checked, so refused calls appear in the log too. Quenlib_SetW copies
// the caller's blocks into the script, so they can be examined after the caller has freed them.
host::QuenlibScript& lib() { return host::quenlib(); }

struct Connection {
  std::u16string clientId;
};

std::set<Connection*>& connections() {
  static std::set<Connection*> live;
  return live;
}

// Only the pointer's value is compared, without reading through it, so null, foreign and already
// closed connections all come back as null.
Connection* known(void* connection) {
  auto* c = static_cast<Connection*>(connection);
  return connections().count(c) != 0 ? c : nullptr;
}

using LogMethod = void (*)(const WCHAR*);
LogMethod g_log = nullptr;

void log(const char16_t* text) {
  if (g_log != nullptr) g_log(text);
}

/// A block's bytes as its first word gives their count (at most \p limit).
std::vector<uint8_t> blockBytes(const uint8_t* block, uint32_t limit) {
  if (block == nullptr) return {};
  uint32_t size = 0;
  // The count includes its own 4 bytes, as copying starts at the block's beginning: a count of 16
  // copies 16 bytes, and 5000 is cut to a limit of 4096.
  std::memcpy(&size, block, 4);
  size = std::min(size, limit);
  return {block, block + size};
}

}  // namespace

extern "C" {

QV_DLLEXPORT BOOL DllMain(HINSTANCE, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) ++lib().attaches;
  if (reason == DLL_PROCESS_DETACH) ++lib().detaches;
  return TRUE;
}

QV_DLLEXPORT void Quenlib_SetLogMethodW(LogMethod method) {
  lib().calls.emplace_back("Quenlib_SetLogMethodW");
  // Stored before the log call below, so the new method itself receives that message; null turns
  // logging off.
  g_log = method;
  lib().logMethodSet = method != nullptr;
  log(u"Quenlib_SetLogMethodW");
}

QV_DLLEXPORT void* Quenlib_Init(DWORD) {
  lib().calls.emplace_back("Quenlib_Init");
  if (!lib().initSucceeds) return nullptr;
  auto* c = new Connection;
  connections().insert(c);
  ++lib().openConnections;
  return c;
}

QV_DLLEXPORT BOOL Quenlib_Uninit(void* connection) {
  lib().calls.emplace_back("Quenlib_Uninit");
  Connection* c = known(connection);
  if (c == nullptr) return FALSE;
  connections().erase(c);
  delete c;
  --lib().openConnections;
  // The connection is gone by now, even when the scripted result is FALSE.
  return lib().uninitResult;
}

QV_DLLEXPORT const WCHAR* Quenlib_GetClientIdW(void* connection) {
  lib().calls.emplace_back("Quenlib_GetClientIdW");
  Connection* c = known(connection);
  if (c == nullptr || !lib().clientId) return nullptr;
  // Copied into the connection so that the returned pointer stays valid until the next such call
  // on it or its Quenlib_Uninit.
  c->clientId = *lib().clientId;
  return c->clientId.c_str();
}

QV_DLLEXPORT BOOL Quenlib_GetJobIdW(void* connection, WCHAR* buffer, int chars) {
  lib().calls.emplace_back("Quenlib_GetJobIdW");
  lib().jobIdBufferChars = chars;
  if (known(connection) == nullptr || buffer == nullptr || chars <= 0 || !lib().jobId) return FALSE;
  const std::u16string& id = *lib().jobId;
  // Fills the whole buffer without a terminator: "AB" into 5 characters gives ABABA.
  if (lib().fillJobId) {
    for (int i = 0; i < chars; ++i) buffer[i] = id.empty() ? u'9' : id[i % id.size()];
    return TRUE;
  }
  const size_t n = std::min(id.size(), static_cast<size_t>(chars - 1));
  std::memcpy(buffer, id.data(), n * sizeof(WCHAR));
  buffer[n] = 0;
  return TRUE;
}

QV_DLLEXPORT BOOL Quenlib_SetW(void* connection, const void* attributes) {
  lib().calls.emplace_back("Quenlib_SetW");
  if (known(connection) == nullptr || attributes == nullptr) return FALSE;
  const auto* block = static_cast<const uint8_t*>(attributes);
  host::QuenlibSetRecord record;
  record.attributes = blockBytes(block, 4096);
  // The job block's address is the attribute block's last 8 bytes.
  if (record.attributes.size() >= 12) {
    // The minimum of 12 is the 4-byte count plus the 8-byte address. In a 24-byte block the
    // address starts at offset 16; memcpy avoids relying on its alignment.
    uint64_t address = 0;
    std::memcpy(&address, block + record.attributes.size() - 8, 8);
    record.job =
        blockBytes(reinterpret_cast<const uint8_t*>(static_cast<uintptr_t>(address)), 4096);
  }
  lib().sets.push_back(std::move(record));
  return lib().setResult;
}

QV_DLLEXPORT BOOL Quenlib_Send(void* connection) {
  lib().calls.emplace_back("Quenlib_Send");
  if (known(connection) == nullptr) return FALSE;
  ++lib().sends;
  return lib().sendResult;
}

}  // extern "C"
