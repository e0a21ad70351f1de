// twain/include/qvtwain/trace.h - trace log and message boxes of the data source
// Every part traces through TraceError / TraceInfo, logs failures with LogParameters and
// shows its messages through the message functions.
#pragma once

#include "qvtwain/ds_records.h"
#include "win/types.h"

class CDataSource;

/// The TRACE value of "debug.ini": bit 0 error messages, bit 1 information messages.
void SetTraceFlags(DWORD flags);
DWORD TraceFlags();

/// printf-style messages (narrow format, "%s" takes a narrow text).
void TraceError(const char* format, ...) __attribute__((format(printf, 1, 2)));
void TraceInfo(const char* format, ...) __attribute__((format(printf, 1, 2)));

/// A failure entry under \p function with the settings dumps; written whatever TRACE says.
void LogParameters(const CDataSource* source, const DsDeviceParameters* device,
                   const char* function, const char* text);

/// The error message \p stringId with the main dialog (or \p owner) as owner. \returns
/// the button pressed.
int ErrorMessageBox(HWND owner, int stringId, CDataSource* source);
