// platform/include/host/quenlib.h - stand-in of the job-management library "Quenlib64.dll"
// A real shared library of platform/outside/quenlib with the seven exports
// Quenlib_SetLogMethodW, Quenlib_Init, Quenlib_Uninit, Quenlib_GetClientIdW,
// Quenlib_GetJobIdW, Quenlib_SetW and Quenlib_Send, built as quenlib64 (quenlib64_nosend
// lacks Quenlib_Send). Tests install it under the name "Quenlib64.dll" into a folder and
// name that folder in "SOFTWARE\Tarvenic\Pellisk" "InstalledPath". It answers from the
// script here and records what it got; resetAll() restores the defaults.
//
// Its exports, as the library documents them:
//   void Quenlib_SetLogMethodW(void (*log)(const WCHAR*));
//   void* Quenlib_Init(DWORD reserved);                  null: no connection
//   BOOL Quenlib_Uninit(void* connection);
//   const WCHAR* Quenlib_GetClientIdW(void* connection); null: none
//   BOOL Quenlib_GetJobIdW(void* connection, WCHAR* buffer, int chars);
//   BOOL Quenlib_SetW(void* connection, const void* attributeBlock);
//   BOOL Quenlib_Send(void* connection);
#pragma once

#include "host/host.h"
#include "win/types.h"

#include <optional>
#include <string>
#include <vector>

namespace host {

/// One Quenlib_SetW call: the attribute block (its size from its first word, at most
/// 4096 bytes) and the job block its last field points to (its size from its own first
/// word), both as they were during the call.
struct QuenlibSetRecord {
  std::vector<uint8_t> attributes;
  std::vector<uint8_t> job;
};

struct QuenlibScript {
  bool initSucceeds = true;  ///< Quenlib_Init gives a connection
  /// The client id (nullopt: Quenlib_GetClientIdW gives null). A text of any length is
  /// given as it stands.
  std::optional<std::u16string> clientId = u"QV-CLIENT";
  /// The job id Quenlib_GetJobIdW copies (nullopt: it fails). With fillJobId the buffer is
  /// filled to the size it was told, without a terminator.
  std::optional<std::u16string> jobId = u"17";
  bool fillJobId = false;
  BOOL setResult = TRUE;
  BOOL sendResult = TRUE;
  BOOL uninitResult = TRUE;

  // What was seen.
  std::vector<std::string> calls;  ///< export names in call order
  int attaches = 0;                ///< DllMain process attaches (loads)
  int detaches = 0;
  bool logMethodSet = false;
  int openConnections = 0;
  int jobIdBufferChars = 0;  ///< the size Quenlib_GetJobIdW was told
  std::vector<QuenlibSetRecord> sets;
  int sends = 0;
};

/// The script of the stand-in.
QuenlibScript& quenlib();

/// The registry place the library's folder is read from (below HKCU and HKLM).
inline constexpr char16_t kQuenlibKey[] = u"SOFTWARE\\Tarvenic\\Pellisk";
inline constexpr char16_t kQuenlibValue[] = u"InstalledPath";

}  // namespace host
