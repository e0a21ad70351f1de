// platform/include/host/dfax.h - stand-in of the direct-fax library
// A real shared library of platform/outside/dfax with the seven exports SetHelpFax,
// uiPhonebook, StartDocFax, StartDocFaxEx, StartDocFaxAio, FreeAllocatedMemory_Fax and
// SetupGDPCallbackAio, built as tvdfax (tvdfax_noaio lacks StartDocFaxAio). Tests install
// it into the driver folder under the name the sample's "*DFaxDLL:" gives. It answers from
// the script here and records what it got; resetAll() restores the defaults.
//
// The callback it is given is called, when the script asks, during the next job call with
// a 256-byte buffer (the size the plug-in relies on).
#pragma once

#include "host/host.h"
#include "win/types.h"

#include <optional>
#include <string>
#include <vector>

namespace host {

struct DirectFaxScript {
  int32_t helpResult = 1;  ///< SetHelpFax
  int32_t result = 1;      ///< the job calls and uiPhonebook
  int32_t callbackSetupResult = 1;
  /// The answer of a job call: narrow text copied to the buffer's start with a NUL, or, with
  /// fillBuffer, repeated over the whole buffer without one.
  std::string reply;
  bool fillBuffer = false;
  bool callBackDuringCall = false;
  // The record StartDocFaxEx fills (texts that are absent stay null).
  uint32_t recordValue = 0;
  BYTE recordBytes[4] = {0, 0, 0, 0};
  std::optional<std::vector<std::u16string>> recordList;
  std::optional<std::u16string> recordTexts[7];

  // What was seen.
  std::vector<std::string> calls;  ///< export names in call order
  std::u16string helpFile;
  std::u16string location;   ///< the UTF-16 text at the start of the last buffer
  uint32_t flags = 0;        ///< of the last StartDocFax or StartDocFaxEx
  HANDLE printer = nullptr;  ///< StartDocFaxEx's
  HWND owner = nullptr;
  bool callbackSet = false;
  BOOL callbackResult = FALSE;  ///< of the call made during a job call
  WORD callbackFlag = 0xFFFF;
  std::string callbackText;
  int frees = 0;        ///< FreeAllocatedMemory_Fax calls
  int liveRecords = 0;  ///< records filled and not freed yet
};

/// The script of the stand-in.
DirectFaxScript& directFax();

}  // namespace host
