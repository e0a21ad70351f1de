// pf/ui/src/docevent/credentialprompt.cpp - the accounting tool's credential prompt
// What the tool does with the prompt value and the rules is its own; the plug-in relies
// only on the calls' results and the "name=value" answer.

#include "qvui/docevent/credentialprompt.h"

#include "qvpf/feature_special.h"
#include "qvpf/scrambler.h"
#include "qvps/coremain.h"
#include "qvui/docevent/multisz.h"
#include "win/gdi.h"
#include "win/memory.h"
#include "win/module.h"
#include "win/resource.h"
#include "win/sync.h"
#include "win/text.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace Qvpf {

namespace {

// Asks the user for accounting credentials through a COM component and copies the answer into the
// caller's slots. RunCredentialPrompt starts a thread and waits for it; the thread creates the
// component, and RunPromptSteps sends it the prompt value and the field rules before opening the
// prompt. TakeCredentialAnswer then splits the answer into pairs and fills the slots, with the
// password scrambled on request. Buffers that held the answer are wiped after use.
struct PromptField {
  const char* name;
  uint32_t flags;
  uint32_t minimum;
  uint32_t maximum;
};
// In the order the rules are handed over.
constexpr PromptField kPromptFields[] = {
    {"UserID", 0x31, 1, 32},
    {"Password", 0x02, 4, 12},
    {"AccountID", 0x12, 0, 32},
};

/// Slot sizes in characters with the terminator.
constexpr size_t kUserIdChars = 33;
constexpr size_t kPasswordChars = 17;
constexpr size_t kAccountIdChars = 33;
/// The password's ANSI form is taken up to this many bytes.
constexpr int kPasswordAnsiBytes = 128;

/// \p text widened into \p slot of \p chars characters when it fits with its terminator.
void PutWhenFits(const char* text, WCHAR* slot, size_t chars) {
  // A null text leaves the slot as it was.
  if (text == nullptr) return;
  WCHAR wide[Qvps::kMultiSzCapacity] = {};
  const int n =
      MultiByteToWideChar(CP_ACP, 0, text, -1, wide, static_cast<int>(Qvps::kMultiSzCapacity));
  // The length -1 makes n include the terminator, so a copied text is always closed. A user ID of
  // 32 characters gives n = 33 and fits; one of 33 gives 34 and leaves the slot untouched.
  if (n > 0 && static_cast<size_t>(n) <= chars) std::memcpy(slot, wide, n * sizeof(WCHAR));
  SecureZeroMemory(wide, sizeof wide);
}

/// The password scrambled (XOR, then Base64) into \p slot when the text fits; an empty
/// password stays empty.
void PutScrambled(const char* password, WCHAR* slot) {
  if (password == nullptr) return;
  WCHAR wide[kPasswordChars] = {};
  const int chars = MultiByteToWideChar(CP_ACP, 0, password, -1, wide, kPasswordChars);
  if (chars <= 0) return;  // more than 16 characters
  BYTE ansi[kPasswordAnsiBytes] = {};
  BYTE mixed[kPasswordAnsiBytes] = {};
  BYTE text[kPasswordAnsiBytes * 2] = {};
  // The count includes the terminator, hence the minus 1. A failed conversion returns 0 and gives
  // -1, which neither branch below accepts.
  const int len = WideCharToMultiByte(CP_ACP, 0, wide, -1, reinterpret_cast<LPSTR>(ansi),
                                      kPasswordAnsiBytes, nullptr, nullptr) -
                  1;
  int32_t mixedLen = 0, textLen = 0;
  if (len == 0) {
    // Base64 is skipped here, so the slot holds just a terminator.
    slot[0] = 0;
  } else if (len > 0 && XorScramble(ansi, len, mixed, &mixedLen, kPasswordAnsiBytes) == 0 &&
             Base64Encode(mixed, mixedLen, text, &textLen, sizeof text) == 0 &&
             static_cast<size_t>(textLen) < kPasswordChars) {
    // The slot takes 16 characters and a terminator. Base64 turns 12 mixed bytes into 16
    // characters, which fit; 13 bytes need at least 18, and the slot stays unchanged.
    for (int32_t i = 0; i < textLen; ++i) slot[i] = text[i];
    slot[textLen] = 0;
  }
  SecureZeroMemory(wide, sizeof wide);
  SecureZeroMemory(ansi, sizeof ansi);
  SecureZeroMemory(mixed, sizeof mixed);
  SecureZeroMemory(text, sizeof text);
}

/// The decimal value of the printer library's prompt string, 0 when it is none.
int32_t PromptValue() {
  Qvps::LoadPrinterLibrary();
  HMODULE library = Qvps::GetPrinterLibrary();
  // Without the printer library the string is looked up in the module of the running program.
  if (library == nullptr) library = GetModuleHandleW(nullptr);
  WCHAR text[1025] = {};
  if (LoadStringW(library, kPromptValueStringId, text, 1024) <= 0) return 0;
  int32_t value = 0;
  for (const WCHAR* p = text; *p != 0; ++p) {
    // One character that is not a digit makes the whole result 0, not just the rest. The limit is
    // tested before multiplying: 214748363 * 10 + 9 = 2147483639 still fits into 32 signed bits.
    if (*p < u'0' || *p > u'9' || value > 214748363) return 0;
    value = value * 10 + (*p - u'0');
  }
  return value;
}

// Shared between the caller and the prompt thread. It lives on the caller's stack, which works
// because the caller waits for the thread to end before reading it.
struct PromptThreadData {
  CredentialRequest* request;
  bool cancelled;
  bool result;
};

// Runs the prompt in a COM apartment of its own, independent of how the calling thread set up COM.
// The outcome travels through the shared data; the thread's exit code is 0 in every case.
DWORD PromptThread(LPVOID parameter) {
  auto* data = static_cast<PromptThreadData*>(parameter);
  // Set first, so each early way out reports failure.
  data->result = false;
  if (FAILED(CoInitialize(nullptr))) return 0;
  const AccountingComponentConfig config = GetAccountingComponentConfig();
  void* object = nullptr;
  if (SUCCEEDED(
          CoCreateInstance(config.clsid, nullptr, CLSCTX_INPROC_SERVER, config.iid, &object)) &&
      object != nullptr) {
    data->request->component = static_cast<IQvAccountingPrompt*>(object);
    data->result = RunPromptSteps(*data->request, GetDesktopWindow(), data->cancelled);
    // The component has to be released before CoUninitialize, and the pointer is cleared so that
    // the request does not keep a dangling one.
    data->request->component->Release();
    data->request->component = nullptr;
  }
  CoUninitialize();
  return 0;
}

}  // namespace

// Writes the rules as a list of \"key=value\" strings. At most one code range is added, the first
// matching flag in the order below winning; without a match the range is left out. Limits of 0 and
// 32 give \"ValidLength=0-32\". A string that cannot be added makes the whole call fail.
bool BuildFieldRules(uint32_t flags, uint32_t minimum, uint32_t maximum, Qvps::CMultiSzA& rules) {
  const char* range = (flags & kRuleDoubleByte) != 0 ? "CodeRange=0x20-0x7e,0xa1-0xdf,0x8140-0xfcfc"
                      : (flags & kRuleHighByte) != 0 ? "CodeRange=0xa0-0xff"
                      : (flags & kRuleAscii) != 0    ? "CodeRange=0x20-0x7e"
                      : (flags & kRuleDigits) != 0   ? "CodeRange=0x30-0x39"
                                                     : nullptr;
  if (range != nullptr && !rules.Add(range)) return false;
  char length[48];
  std::snprintf(length, sizeof length, "ValidLength=%u-%u", static_cast<unsigned>(minimum),
                static_cast<unsigned>(maximum));
  if (!rules.Add(length)) return false;
  return rules.Add((flags & kRuleNotEmpty) != 0 ? "NullValid=False" : "NullValid=True");
}

// Returns true once the answer has been split, even if single values did not fit; such slots keep
// their earlier content.
bool TakeCredentialAnswer(const char* answer, uint32_t size, CredentialRequest& request) {
  if (answer == nullptr || size == 0 || request.result == nullptr) return false;
  // The component's answer is its own: closed here by two NULs inside its buffer.
  char copy[kCredentialAnswerSize + 2] = {};
  const uint32_t n = size < kCredentialAnswerSize ? size : kCredentialAnswerSize;
  std::memcpy(copy, answer, n);
  copy[n] = '\0';
  copy[n + 1] = '\0';
  // The last two bytes of the range are cleared too, so the list ends within the given size: with
  // n = 100, bytes 98 to 101 are NUL.
  if (n >= 2) copy[n - 1] = copy[n - 2] = '\0';
  Qvps::CMultiSzPairA pairs('=');
  pairs.Assign(copy);
  SecureZeroMemory(copy, sizeof copy);
  DocEventCredentials& slots = *request.result;
  PutWhenFits(pairs.GetValue("UserID"), slots.userId, kUserIdChars);
  PutWhenFits(pairs.GetValue("AccountID"), slots.accountId, kAccountIdChars);
  if (request.scramble != 0)
    PutScrambled(pairs.GetValue("Password"), slots.password);
  else
    PutWhenFits(pairs.GetValue("Password"), slots.password, kPasswordChars);
  return true;
}

// The prompt opens only after every field has accepted its rules; an earlier failure returns false
// and leaves cancelled alone.
bool RunPromptSteps(CredentialRequest& request, HWND owner, bool& cancelled) {
  IQvAccountingPrompt* component = request.component;
  if (component == nullptr) return false;
  component->SetPromptValue(PromptValue());
  for (const PromptField& f : kPromptFields) {
    Qvps::CMultiSzA rules;
    if (!BuildFieldRules(f.flags, f.minimum, f.maximum, rules)) return false;
    if (component->SetFieldRule(f.name, rules.Data()) != 0) return false;
  }
  char answer[kCredentialAnswerSize] = {};
  const HRESULT hr = component->Prompt(owner, "UserID", answer, kCredentialAnswerSize);
  // Result 1 means the user cancelled and 0 that there is an answer; other results count as
  // failure without cancellation. The flag is only ever set here, so the caller's starting value
  // survives otherwise.
  if (hr == 1) cancelled = true;
  const bool taken = hr == 0 && TakeCredentialAnswer(answer, kCredentialAnswerSize, request);
  SecureZeroMemory(answer, sizeof answer);
  return taken;
}

bool RunCredentialPrompt(CredentialRequest& request, void*, bool& cancelled) {
  // The incoming cancelled value is passed along, so it comes back unchanged unless the prompt
  // sets it.
  PromptThreadData data{&request, cancelled, false};
  HANDLE thread = CreateThread(nullptr, 0, PromptThread, &data, 0, nullptr);
  if (thread == nullptr) return false;
  // Blocks the calling thread until the prompt is closed; returning earlier would leave the thread
  // with pointers to dead stack data.
  WaitForSingleObject(thread, INFINITE);
  CloseHandle(thread);
  cancelled = data.cancelled;
  return data.result;
}

}  // namespace Qvpf
