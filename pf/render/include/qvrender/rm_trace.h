// pf/render/include/qvrender/rm_trace.h - the call trace "DDI_UM_TRACE_LOG.txt"
// Off unless the ".cfg" file's section "LOG" key "Log" switches it on. Bits of that word:
//   0x1 trace on, 0x2 every hooked call (entry, exit, time), 0x4 items 1-25 and 257-485,
//   0x8 the DEVMODE field bits, 0x10 items 1-25, 0x20 items 257-485; occasions: 0x10000
//   PDEV enable, 0x20000 reset, 0x80000 start of document, 0x100000 start of page (none
//   set: every occasion); 0x80000000 lines to the debugger instead of the file.
// The framework log (section "Log" key "Log", "DEBUG_LOG.txt") has its own word; the
// plug-in tests its bits 0x1 public DEVMODE, 0x2 field bits, 0x4 private settings,
// 0x10000 merge, 0x20000 convert, 0x40000 PDEV enable and adjustment, 0x100000 start of
// document, 0x200000 start of page.
#pragma once

#include "win/devmode.h"
#include "win/types.h"

#include <vector>

namespace Qvpf {
struct RenderPDev;
}

inline constexpr DWORD kTraceOn = 0x1;
inline constexpr DWORD kTraceCalls = 0x2;
inline constexpr DWORD kTraceItemsAll = 0x4;
inline constexpr DWORD kTraceFields = 0x8;
inline constexpr DWORD kTraceItemsPublic = 0x10;
inline constexpr DWORD kTraceItemsPrivate = 0x20;
inline constexpr DWORD kTraceOccasionEnable = 0x10000;
inline constexpr DWORD kTraceOccasionReset = 0x20000;
inline constexpr DWORD kTraceOccasionStartDoc = 0x80000;
inline constexpr DWORD kTraceOccasionStartPage = 0x100000;
inline constexpr DWORD kTraceToDebugger = 0x80000000u;

/// Finds the printer's ".cfg" dependent file and reads the switch word again.
void TraceLoadSettings(HANDLE printer);
/// The switch word (0 until read or when unreadable).
DWORD TraceFlags();
/// The item ids of the "LOGOUT.DDMID=" lines.
std::vector<WORD> TraceItemList();
bool TraceIsOn();

/// "IN <<" and the text, when call tracing is on (decided once per process).
void TraceIn(const char* format, ...) __attribute__((format(printf, 1, 2)));
/// "OUT>>" and the text, when call tracing is on.
void TraceOut(const char* format, ...) __attribute__((format(printf, 1, 2)));
/// The time since the entry, in nanoseconds.
void TraceTime(const char* name);
/// One line when the trace is on; texts of 514 characters or more are dropped.
void TraceWrite(const char* format, ...) __attribute__((format(printf, 1, 2)));
/// A dump point: \p title, the items of the switched ranges, the field bits of \p devmode
/// (flag 0x8) and the "LOGOUT.DDMID=" items between lines of hyphens, when the trace is
/// on, a dump flag is set or the item list is not empty, and \p occasion is wanted.
/// Nothing without a render context.
void TraceDump(DWORD occasion, const char* title, const Qvpf::RenderPDev* context,
               const DEVMODEW* devmode);
/// One line "[0x%04x] = [...]" with item \p id as read, by its type; nothing for item 0
/// or an unreadable item. Passwords and the items of "Encrypt" settings show "***".
void TraceDumpItem(WORD id, const Qvpf::RenderPDev* context);

/// Forgets the settings, the call-tracing decision and the counters. For hosts and tests.
void TraceResetProcessState();
