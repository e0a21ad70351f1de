// twain/src/trace.cpp - trace switch, debugger messages and message boxes of the data
// source, in their first form: messages go to the debugger output; the log file, its
// dumps and the message windows come with the trace log and the window system.

#include "qvtwain/trace.h"

#include "win/system.h"

#include <cstdarg>
#include <cstdio>

namespace trace_detail {

DWORD g_traceFlags = 0;

void output(const char* format, va_list args) {
  char text[1024];
  std::vsnprintf(text, sizeof text, format, args);
  OutputDebugStringA(text);
}

}  // namespace trace_detail

void SetTraceFlags(DWORD flags) { trace_detail::g_traceFlags = flags; }
DWORD TraceFlags() { return trace_detail::g_traceFlags; }

void TraceError(const char* format, ...) {
  if ((trace_detail::g_traceFlags & 1) == 0) return;
  va_list args;
  va_start(args, format);
  trace_detail::output(format, args);
  va_end(args);
}

void TraceInfo(const char* format, ...) {
  if ((trace_detail::g_traceFlags & 2) == 0) return;
  va_list args;
  va_start(args, format);
  trace_detail::output(format, args);
  va_end(args);
}

void LogParameters(const CDataSource*, const DsDeviceParameters*, const char*, const char*) {}

int ErrorMessageBox(HWND, int stringId, CDataSource*) {
  TraceError("ErrorMessageBox: %d\n", stringId);
  return 1;  // IDOK
}
