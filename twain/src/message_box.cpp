// twain/src/message_box.cpp - messages of the data source, first form: the error is
// traced and logged; the boxes come with the platform's message box.

#include "qvtwain/message_box.h"

#include "qvtwain/data_source.h"
#include "qvtwain/ds_text.h"
#include "qvtwain/trace.h"

int ErrorMessageBox(HWND, int stringId, CDataSource* source) {
  std::u16string text;
  if (source != nullptr) source->language.GetStringTo(stringId, text);
  TraceError("ErrorMessageBox: %s [%d]\n", WideToAnsi(text).c_str(), 1);
  LogParametersW(source, nullptr, "ErrorMessageBox", text);
  return 1;  // IDOK
}
