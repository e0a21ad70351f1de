// platform/outside/dfax/dfax_library.cpp - stand-in of the direct-fax library
// Answers from host/dfax.h's script and records every call. The fax information record
// it fills points at strings it allocates; FreeAllocatedMemory_Fax frees them.

#include "host/dfax.h"

#include "win/module.h"
#include "win/types.h"

#include <cstring>
#include <string>

namespace {

host::DirectFaxScript& fax() { return host::directFax(); }

// The record as the library lays it out (72 bytes on 64-bit).
struct FaxRecord {
  uint32_t value;
  BYTE bytes[4];
  // Strings each ended by a NUL, with one more NUL closing the list; null when the script has no
  // list.
  WCHAR* list;
  WCHAR* texts[7];
};

using AddressCallback = BOOL (*)(WORD*, char*);
// Stays set between calls until SetupGDPCallbackAio replaces it or clears it with null.
AddressCallback g_callback = nullptr;

constexpr size_t kBufferSize = 25712;

WCHAR* copyText(const std::u16string& text) {
  auto* out = new WCHAR[text.size() + 1];
  std::memcpy(out, text.c_str(), (text.size() + 1) * sizeof(WCHAR));
  return out;
}

// Records the text the caller passed in. It must run before answer, which writes the reply over
// the same buffer.
void seeBuffer(HWND owner, const BYTE* buffer) {
  fax().owner = owner;
  std::u16string location;
  for (size_t i = 0; buffer != nullptr && i + 1 < kBufferSize; i += 2) {
    WCHAR c;
    // Copied bytewise because a BYTE buffer need not be aligned for WCHAR.
    std::memcpy(&c, buffer + i, 2);
    if (c == 0) break;
    location.push_back(c);
  }
  fax().location = location;
}

// Common end of the fax calls: runs the callback if the script asks for it, then writes the reply,
// but only for result 1 and a buffer.
int32_t answer(BYTE* buffer) {
  auto& s = fax();
  if (s.callBackDuringCall && g_callback != nullptr) {
    char address[256];
    // Filled with non-zero bytes so that what the callback leaves alone shows. One that writes
    // nothing is recorded as 256 bytes of 0x5A, and strnlen stops there without a NUL.
    std::memset(address, 0x5A, sizeof address);
    WORD flag = 0xFFFF;
    s.callbackResult = g_callback(&flag, address);
    s.callbackFlag = flag;
    s.callbackText.assign(address, strnlen(address, sizeof address));
  }
  if (s.result == 1 && buffer != nullptr) {
    if (s.fillBuffer) {
      // Repeats the reply over every byte and leaves no terminator: "abc" becomes "abcabc..." up
      // to the end of the buffer.
      for (size_t i = 0; i < kBufferSize; ++i)
        buffer[i] = static_cast<BYTE>(s.reply.empty() ? 'x' : s.reply[i % s.reply.size()]);
    } else {
      const size_t n = std::min(s.reply.size(), kBufferSize - 1);
      std::memcpy(buffer, s.reply.data(), n);
      buffer[n] = 0;
    }
  }
  return s.result;
}

}  // namespace

extern "C" {

QV_DLLEXPORT BOOL DllMain(HINSTANCE, DWORD, LPVOID) { return TRUE; }

QV_DLLEXPORT int32_t SetHelpFax(const WCHAR* help) {
  fax().calls.emplace_back("SetHelpFax");
  fax().helpFile = help != nullptr ? help : u"";
  return fax().helpResult;
}

QV_DLLEXPORT int32_t uiPhonebook(HWND owner, const WCHAR* location) {
  fax().calls.emplace_back("uiPhonebook");
  fax().owner = owner;
  fax().location = location != nullptr ? location : u"";
  // There is no buffer to fill, so only the callback and the scripted result apply.
  return answer(nullptr);
}

QV_DLLEXPORT int32_t StartDocFax(int32_t, HWND owner, BYTE* buffer, uint32_t flags) {
  fax().calls.emplace_back("StartDocFax");
  fax().flags = flags;
  seeBuffer(owner, buffer);
  return answer(buffer);
}

QV_DLLEXPORT int32_t StartDocFaxEx(int32_t, HWND owner, BYTE* buffer, uint32_t flags,
                                   HANDLE printer, FaxRecord* record) {
  auto& s = fax();
  s.calls.emplace_back("StartDocFaxEx");
  s.flags = flags;
  s.printer = printer;
  seeBuffer(owner, buffer);
  const int32_t result = answer(buffer);
  if (result == 1 && record != nullptr) {
    // Zeroed first so that texts missing from the script stay null, which FreeAllocatedMemory_Fax
    // can pass to delete[].
    std::memset(record, 0, sizeof *record);
    record->value = s.recordValue;
    std::memcpy(record->bytes, s.recordBytes, 4);
    if (s.recordList) {
      std::u16string joined;
      // The NUL after each string is part of the joined text: "a" and "bc" give 6 characters,
      // counting the closing NUL added below.
      for (const std::u16string& t : *s.recordList) joined += t + u'\0';
      joined.push_back(u'\0');
      record->list = new WCHAR[joined.size()];
      std::memcpy(record->list, joined.data(), joined.size() * sizeof(WCHAR));
    }
    for (int i = 0; i < 7; ++i)
      if (s.recordTexts[i]) record->texts[i] = copyText(*s.recordTexts[i]);
    // Counts filled records not yet given back; FreeAllocatedMemory_Fax lowers it.
    ++s.liveRecords;
  }
  return result;
}

QV_DLLEXPORT int32_t StartDocFaxAio(int32_t, HWND owner, BYTE* buffer) {
  fax().calls.emplace_back("StartDocFaxAio");
  seeBuffer(owner, buffer);
  return answer(buffer);
}

// Frees the strings but not the record, which belongs to the caller, and sets its pointers to
// null. A null record is still counted as a call to free, but returns 0.
QV_DLLEXPORT int32_t FreeAllocatedMemory_Fax(FaxRecord* record) {
  fax().calls.emplace_back("FreeAllocatedMemory_Fax");
  ++fax().frees;
  if (record == nullptr) return 0;
  delete[] record->list;
  for (WCHAR*& t : record->texts) {
    delete[] t;
    t = nullptr;
  }
  record->list = nullptr;
  --fax().liveRecords;
  return 1;
}

QV_DLLEXPORT int32_t SetupGDPCallbackAio(AddressCallback callback) {
  fax().calls.emplace_back("SetupGDPCallbackAio");
  g_callback = callback;
  fax().callbackSet = callback != nullptr;
  return fax().callbackSetupResult;
}

}  // extern "C"
