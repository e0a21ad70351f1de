// pf/render/src/entry/rm_trace.cpp - the call trace

#include "qvrender/rm_trace.h"

#include "qvpf/dme.h"
#include "qvpf/driverinfo.h"
#include "qvpf/log.h"
#include "qvpf/ddmadapter.h"
#include "qvpf/devicemodelmgrddm.h"
#include "qvrender/oem_pdev.h"
#include "qvrender/render_pdev.h"
#include "qvrender/rm_access.h"
#include "qvrender/rm_items.h"
#include "win/file.h"
#include "win/handle.h"
#include "win/profile.h"
#include "win/system.h"
#include "win/text.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

// Length limit for a trace text. Text that reaches it is dropped whole, not cut.
constexpr size_t kTraceMaxText = 514;

// Path of the settings file; while it is empty, reading the settings gives flags of 0.
std::u16string g_traceCfgPath;
bool g_traceRead = false;
DWORD g_traceFlags = 0;
std::vector<WORD> g_traceItems;
// -1 while undecided, then 0 or 1 for the call trace.
int g_traceCallsDecided = -1;
LONGLONG g_traceFrequency = 0;
// Counter value at the first TraceIn of a measurement; 0 means that none is running.
LONGLONG g_traceEntry = 0;
LONGLONG g_traceExit = 0;

void TraceReadFlags() {
  // Set before the read can fail, so a missing file or a bad value is not tried again at each
  // TraceIsOn.
  g_traceRead = true;
  g_traceFlags = 0;
  if (g_traceCfgPath.empty()) return;
  WCHAR text[64] = {};
  GetPrivateProfileStringW(u"LOG", u"Log", u"0", text, 64, g_traceCfgPath.c_str());
  // "0x" and at most 8 digits, or decimal digits.
  const std::u16string value(text);
  // Ten characters are the prefix and 8 digits: "0x00000001" passes, while one more zero makes 11
  // and leaves the flags at 0.
  if ((value.rfind(u"0x", 0) == 0 || value.rfind(u"0X", 0) == 0) && value.size() > 10) return;
  int32_t parsed = 0;
  if (Qvpf::DmeParseNumber(text, &parsed) != 1) return;
  g_traceFlags = static_cast<DWORD>(parsed);
  g_traceItems.clear();
  std::u16string section(32768, u'\0');
  // Windows returns the section as lines that each end in a zero character, with an empty line at
  // the end.
  const DWORD n = GetPrivateProfileSectionW(u"LOG", section.data(),
                                            static_cast<DWORD>(section.size()),
                                            g_traceCfgPath.c_str());
  size_t at = 0, lines = 0;
  while (at < n && lines < 256) {
    const std::u16string line(section.c_str() + at);
    // Steps over the line and its terminator: "LOGOUT.DDMID=5" has 14 characters, so the next line
    // starts 15 further on.
    at += line.size() + 1;
    if (line.empty()) break;
    constexpr std::u16string_view key = u"LOGOUT.DDMID=";
    // The key is compared without regard to case and needs at least one character after the equals
    // sign.
    if (line.size() <= key.size() || lstrcmpiW(line.substr(0, key.size()).c_str(),
                                               std::u16string(key).c_str()) != 0)
      continue;
    ++lines;  // at most 256 list lines, whatever else the section holds
    int32_t id = 0;
    if (Qvpf::DmeParseNumber(line.c_str() + key.size(), &id) != 1) continue;
    const WORD item = static_cast<WORD>(id);
    bool known = false;
    // A repeated id is kept once, at its first place, so the list does not dump it twice.
    for (WORD w : g_traceItems) known = known || w == item;
    if (!known) g_traceItems.push_back(item);
  }
}

std::u16string TraceWide(const std::string& text) {
  std::u16string out;
  // Widening through unsigned char keeps bytes above 0x7F positive: 0xE9 becomes 0x00E9, not
  // 0xFFE9.
  for (unsigned char c : text) out.push_back(static_cast<char16_t>(c));
  return out;
}

// Sends one line either to the debugger or to the log file, not to both. Failure to get the folder
// or the file drops the line silently, so tracing does not disturb the caller.
void TraceWriteLine(const std::string& text) {
  if (text.size() >= kTraceMaxText) return;
  if ((g_traceFlags & kTraceToDebugger) != 0) {
    OutputDebugStringW(TraceWide(text + "\n").c_str());
    return;
  }
  WCHAR folder[MAX_PATH] = {};
  if (RmEnsureDebugLogFolder(folder) == 0) return;
  const std::u16string path = std::u16string(folder) + u"\\DDI_UM_TRACE_LOG.txt";
  // Opened and closed for a single line, so no handle is held between calls.
  HANDLE file = Qvpf::OpenLogFileForAppend(path);
  if (file == INVALID_HANDLE_VALUE) return;
  const std::string line = text + "\n";
  DWORD written = 0;
  WriteFile(file, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
  CloseHandle(file);
}

bool TraceCallsOn() {
  // Decided at the first traced call and then kept. Flags loaded later do not change it until
  // TraceResetProcessState runs.
  if (g_traceCallsDecided < 0)
    g_traceCallsDecided = (TraceIsOn() && (g_traceFlags & kTraceCalls) != 0) ? 1 : 0;
  return g_traceCallsDecided == 1;
}

std::string TraceFormat(const char* format, va_list args) {
  char buffer[kTraceMaxText + 1];
  const int n = std::vsnprintf(buffer, sizeof buffer, format, args);
  // An overlong or failed format yields 514 spaces, which TraceWriteLine then drops because of
  // their length. No cut text reaches the trace.
  if (n < 0 || static_cast<size_t>(n) >= kTraceMaxText) return std::string(kTraceMaxText, ' ');
  return std::string(buffer, static_cast<size_t>(n));
}

LONGLONG TraceCounter() {
  LARGE_INTEGER c{};
  QueryPerformanceCounter(&c);
  return c.QuadPart;
}

void TraceTakeFrequency() {
  // The counter frequency is fixed while Windows runs, so one successful query is enough. If the
  // query fails it stays 0 and TraceTime writes nothing.
  if (g_traceFrequency != 0) return;
  LARGE_INTEGER f{};
  if (QueryPerformanceFrequency(&f)) g_traceFrequency = f.QuadPart;
}

struct TraceFieldName {
  const char* name;
  DWORD bit;
};

// Pairs a label with its bit in dmFields. TraceDump writes the labels as spelled here and in this
// order.
constexpr TraceFieldName kTraceFieldNames[29] = {
    {"dmOrientation", 0x1},          {"dmPaperSize", 0x2},
    {"dmPaperLength", 0x4},          {"dmPaperWidth", 0x8},
    {"dmScale", 0x10},               {"dmPosition", 0x20},
    {"dmNup", 0x40},                 {"dmDisplayOrientation", 0x80},
    {"dmCopies", 0x100},             {"dmDefaultSource", 0x200},
    {"dmPrintQuality", 0x400},       {"dmColor", 0x800},
    {"dmDuplex", 0x1000},            {"dmYResolution", 0x2000},
    {"dmTTOption", 0x4000},          {"dmCollate", 0x8000},
    {"dmFormName", 0x10000},         {"dmLogPixels", 0x20000},
    {"dmBitsPerPel", 0x40000},       {"dmPelsWidth", 0x80000},
    {"dmPelsheight", 0x100000},      {"dmDisplayFlags", 0x200000},
    {"dmDisplayFrequen", 0x400000},  {"dmICMMetHod", 0x800000},
    {"dmICMintent", 0x1000000},      {"dmMediaType", 0x2000000},
    {"dmDitherType", 0x4000000},     {"dmPanningHeight", 0x10000000},
    {"dmDisplayFixedOutPut", 0x20000000},
};

/// The password texts of job features, never shown.
bool TraceIsPasswordItem(WORD id) {
  // The ranges include both ends. For a dump without a context this list is the sole test, since
  // the description cannot be asked.
  return id == 1858 || (id >= 5159 && id <= 5161) || id == 5175 || id == 5181 || id == 5182 ||
         id == 5185 || (id >= 29185 && id <= 29192);
}

/// Whether the setting that serves \p id through the description is an "Encrypt" one.
bool TraceIsEncryptedItem(WORD id, const Qvpf::RenderPDev* context) {
  // The context itself must not be null; TraceDumpItem checks that before the call.
  if (context->pdevObject == nullptr || !context->pdevObject->m_manager) return false;
  Qvpf::CDeviceModelMgrDdm& manager = *context->pdevObject->m_manager;
  Qvpf::CDdmAdapter* adapter = manager.FindAdapter(id);
  std::string setting;
  int32_t kind = 0, size = 0;
  // Without an adapter or a setting name the item counts as not encrypted, and its value is shown
  // unless the fixed list covers it.
  if (adapter == nullptr || !adapter->DescribeItem(id, &setting, &kind, &size) || setting.empty())
    return false;
  std::vector<std::string> values;
  return manager.GetFeatureKeywordValue(setting, "*Security:", values) == S_OK && !values.empty() &&
         values.front() == "Encrypt";
}

std::string TraceNarrow(const WCHAR* text) {
  if (text == nullptr) return {};
  // With a length of -1 the count includes the terminator: "abc" gives 4 in a single-byte code
  // page, cut back to 3 below. A count of 0 is a failure and 1 an empty text; both give an empty
  // string.
  const int n = WideCharToMultiByte(CP_ACP, 0, text, -1, nullptr, 0, nullptr, nullptr);
  if (n <= 1) return {};
  std::string out(static_cast<size_t>(n), '\0');
  WideCharToMultiByte(CP_ACP, 0, text, -1, out.data(), n, nullptr, nullptr);
  out.resize(static_cast<size_t>(n - 1));
  return out;
}

}  // namespace

void TraceDumpItem(WORD id, const Qvpf::RenderPDev* context) {
  if (id == 0) return;
  WORD type = 0;
  DWORD length = 0;
  BYTE value[8] = {};
  // An item that cannot be read leaves no line in the trace.
  if (Qvpf::ItemRead(id, context, &type, &length, value) != Qvpf::kItemOk) return;
  char line[kTraceMaxText];
  // Tested before the value is formatted, so the line for a protected item holds its id and the
  // mask alone.
  if (TraceIsPasswordItem(id) || (context != nullptr && TraceIsEncryptedItem(id, context))) {
    std::snprintf(line, sizeof line, "[0x%04x] = [***]", id);
    TraceWriteLine(line);
    return;
  }
  uint32_t u32 = 0;
  // The value arrives as raw bytes. It is copied out at both widths, and the type then selects
  // which one is printed and whether it is signed: as type 2, 0xFFFF prints as -1.
  std::memcpy(&u32, value, 4);
  uint16_t u16 = 0;
  std::memcpy(&u16, value, 2);
  switch (type) {
    case 1:
    case 10:
      std::snprintf(line, sizeof line, "[0x%04x] = [%d]", id, static_cast<int32_t>(u32));
      break;
    case 2:
      std::snprintf(line, sizeof line, "[0x%04x] = [%d]", id, static_cast<int16_t>(u16));
      break;
    case 3: std::snprintf(line, sizeof line, "[0x%04x] = [0x%02x]", id, u16); break;
    case 4:
      std::snprintf(line, sizeof line, "[0x%04x] = [%ld]", id,
                    static_cast<long>(static_cast<int32_t>(u32)));
      break;
    case 5: std::snprintf(line, sizeof line, "[0x%04x] = [0x%04x]", id, u32); break;
    case 6: {
      const WCHAR* text = nullptr;
      // For this type the 8 bytes hold a pointer to the text, not the text itself.
      std::memcpy(&text, value, sizeof text);
      const std::string narrow = TraceNarrow(text);
      // The id, brackets and terminator take 14 of the 16 characters set aside. Text of up to 497
      // characters is shown; longer text is left out entirely.
      if (narrow.size() + 16 >= kTraceMaxText) return;
      std::snprintf(line, sizeof line, "[0x%04x] = [%s]", id, narrow.c_str());
      break;
    }
    case 8: std::snprintf(line, sizeof line, "[0x%04x] = [0x%x]", id, value[0]); break;
    default: std::snprintf(line, sizeof line, "???"); break;
  }
  TraceWriteLine(line);
}

void TraceLoadSettings(HANDLE printer) {
  const std::u16string cfg = Qvpf::FindDependentFile(printer, u".cfg");
  // A path of MAX_PATH characters or more is treated as no file, which leaves the flags at 0.
  g_traceCfgPath = cfg.size() < MAX_PATH ? cfg : std::u16string();
  // Called directly, not through TraceIsOn, so that a new printer's file is read even if settings
  // were read before.
  TraceReadFlags();
}

DWORD TraceFlags() { return g_traceFlags; }
std::vector<WORD> TraceItemList() { return g_traceItems; }

bool TraceIsOn() {
  // Makes the first query load the flags, so TraceIsOn may be called before TraceLoadSettings.
  if (!g_traceRead) TraceReadFlags();
  return (g_traceFlags & kTraceOn) != 0;
}

void TraceIn(const char* format, ...) {
  if (!TraceCallsOn()) return;
  va_list args;
  va_start(args, format);
  const std::string text = TraceFormat(format, args);
  va_end(args);
  TraceTakeFrequency();
  // Taken only when no measurement is running, so nested calls keep the start of the outermost
  // one.
  if (g_traceEntry == 0) g_traceEntry = TraceCounter();
  TraceWriteLine("IN <<" + text);
}

void TraceOut(const char* format, ...) {
  if (!TraceCallsOn()) return;
  va_list args;
  va_start(args, format);
  const std::string text = TraceFormat(format, args);
  va_end(args);
  TraceTakeFrequency();
  // Overwritten at each TraceOut, so the time runs from the first entry to the latest exit before
  // TraceTime.
  g_traceExit = TraceCounter();
  TraceWriteLine("OUT>>" + text);
}

void TraceTime(const char* name) {
  if (!TraceCallsOn() || g_traceFrequency == 0) return;
  // Counter ticks to nanoseconds.
  const LONGLONG d = (g_traceExit - g_traceEntry) * 1000000000LL / g_traceFrequency;
  // Clearing the start lets the next TraceIn begin a new measurement.
  g_traceEntry = 0;
  g_traceExit = 0;
  char line[kTraceMaxText];
  if (d == 0)
    std::snprintf(line, sizeof line, "OUT>>%s -> Calling Time is less than 1 nanosecond.", name);
  else
    std::snprintf(line, sizeof line, "OUT>>%s -> Calling Time is %lld nanoseconds.", name,
                  static_cast<long long>(d));
  TraceWriteLine(line);
}

void TraceWrite(const char* format, ...) {
  va_list args;
  va_start(args, format);
  const std::string text = TraceFormat(format, args);
  va_end(args);
  // Needs the general switch alone, unlike TraceIn and TraceOut, which also need the call trace
  // flag.
  if (TraceIsOn()) TraceWriteLine(text);
}

void TraceDump(DWORD occasion, const char* title, const Qvpf::RenderPDev* context,
               const DEVMODEW* devmode) {
  if (context == nullptr || !TraceIsOn()) return;
  const DWORD f = g_traceFlags;
  constexpr DWORD dumps = kTraceItemsAll | kTraceFields | kTraceItemsPublic | kTraceItemsPrivate;
  // Without a dump flag or a listed item there is nothing to show, so not even the title is
  // written.
  if ((f & dumps) == 0 && g_traceItems.empty()) return;
  constexpr DWORD occasions =
      kTraceOccasionEnable | kTraceOccasionReset | kTraceOccasionStartDoc | kTraceOccasionStartPage;
  // With no occasion flag set, a dump is written on any occasion; once one is set, the given
  // occasion must be among those set.
  if ((f & occasions) != 0 && (f & occasion) == 0) return;
  const std::string hyphens(69, '-');
  TraceWriteLine(title != nullptr ? title : "");
  TraceWriteLine(hyphens);
  if ((f & (kTraceItemsAll | kTraceItemsPrivate)) != 0) {
    // Starts at 257 when private items alone are wanted. Otherwise it starts at 1, and the test in
    // the loop skips 26 to 256.
    const WORD first = (f & (kTraceItemsAll | kTraceItemsPublic)) != 0 ? 1 : 257;
    for (WORD id = first; id <= 485; ++id)
      if (id <= 25 || id >= 257) TraceDumpItem(id, context);
  } else if ((f & kTraceItemsPublic) != 0) {
    for (WORD id = 1; id <= 25; ++id) TraceDumpItem(id, context);
  }
  if ((f & kTraceFields) != 0 && devmode != nullptr) {
    TraceWriteLine("\nDEVMODE(dmFields)");
    for (const TraceFieldName& n : kTraceFieldNames)
      TraceWriteLine(std::string(n.name) + " = " + ((devmode->dmFields & n.bit) ? "ON" : "OFF"));
  }
  // Listed items are dumped whatever the range flags say, so an item in both appears twice.
  for (WORD id : g_traceItems) TraceDumpItem(id, context);
  TraceWriteLine(hyphens);
}

// Puts the trace state back to its starting values. The path is cleared too, so the next TraceIsOn
// reads flags of 0 until TraceLoadSettings supplies a file.
void TraceResetProcessState() {
  g_traceCfgPath.clear();
  g_traceRead = false;
  g_traceFlags = 0;
  g_traceItems.clear();
  g_traceCallsDecided = -1;
  g_traceFrequency = 0;
  g_traceEntry = 0;
  g_traceExit = 0;
}
