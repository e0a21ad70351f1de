// vek/src/framework/base/source/vek_status.cpp - status records and the first-error handler
#include "vek/vek_status.h"

#include <cstring>

namespace vek {
namespace {

// Keeps one status record with bounded copies of the function and file names, so the record
// doesn't depend on the caller's strings. report() builds a temporary status and assigns it under
// the mutex if it outranks the one held; reset() replaces the record with a default one.
void copyText(char* to, const char* from) {
  if (from == nullptr) {
    to[0] = '\0';
    return;
  }
  // The length is capped at kTextChars, so the target needs room for one more byte, the
  // terminator.
  size_t n = strnlen(from, VEK_Status::kTextChars);
  std::memcpy(to, from, n);
  to[n] = '\0';
}

// The later of the last '/' and the last '\' wins; without either the whole path.
const char* baseName(const char* path) {
  if (path == nullptr) return nullptr;
  const char* slash = std::strrchr(path, '/');
  const char* backslash = std::strrchr(path, '\\');
  const char* sep = slash > backslash ? slash : backslash;
  return sep == nullptr ? path : sep + 1;
}

}  // namespace

VEK_Status::VEK_Status(VEK_Manager* manager) : VEK_Utility(manager) {}

VEK_Status::VEK_Status(VEK_Manager* manager, int32_t code, const char* function, const char* path,
                       int32_t line)
    : VEK_Utility(manager), m_code(code), m_line(line) {
  copyText(m_function, function);
  copyText(m_file, baseName(path));
}

void VEK_Status::assign(const VEK_Status& other) {
  if (&other == this) return;
  m_code = other.m_code;
  copyText(m_function, other.m_function);
  copyText(m_file, other.m_file);
  m_line = other.m_line;
}

void VEK_FirstErrorHandler::report(int32_t code, const char* function, const char* path,
                                   int32_t line) {
  if (code == 0) return;
  std::lock_guard<VEK_Mutex> lock(m_mutex);
  // The kept code is read under the same lock that guards the assignment, so two threads can't
  // both find the record empty and overwrite each other.
  int32_t kept = m_status.code();
  if (vek_is_error(kept)) return;
  // The first warning is kept until an error arrives, and the first error then stays: warning,
  // error, error leaves the second report in place.
  if (kept == 0 || (vek_is_warning(kept) && vek_is_error(code))) {
    m_status.assign(VEK_Status(m_manager, code, function, path, line));
  }
}

bool VEK_FirstErrorHandler::reset() {
  std::lock_guard<VEK_Mutex> lock(m_mutex);
  m_status.assign(VEK_Status(m_manager));
  return true;
}

}  // namespace vek
