// vek/include/vek/vek_status.h - status records, status codes and the first-error handler
// An operation that fails reports (code, function text, source base name, line) to the
// run's error handler and gives false or null; the handler keeps the first error.
#pragma once

#include <cstdint>
#include <mutex>

#include "vek/vek_object.h"

namespace vek {

/// Status codes. Bit 31: error; bit 30: warning; bits 16-26: the class.
constexpr int32_t kStatusContainer = static_cast<int32_t>(0x80000000u);
constexpr int32_t kStatusMemory = static_cast<int32_t>(0x80010000u);
constexpr int32_t kStatusOutputFull = static_cast<int32_t>(0x80020000u);
constexpr int32_t kStatusVersion = static_cast<int32_t>(0x80040000u);
constexpr int32_t kStatusSequence = static_cast<int32_t>(0x80080000u);
constexpr int32_t kStatusSourceData = static_cast<int32_t>(0x80400000u);
constexpr int32_t kStatusArgument = static_cast<int32_t>(0x80800000u);
constexpr int32_t kStatusUnsupported = static_cast<int32_t>(0x81000000u);
constexpr int32_t kStatusWarning = 0x40000000;

constexpr bool vek_is_error(int32_t code) { return code < 0; }
constexpr bool vek_is_warning(int32_t code) { return (code & 0x40000000) != 0; }

/// One report: code, reporting function (at most 255 characters), base name of the
/// reporting source file (at most 255 characters) and line.
class VEK_Status : public VEK_Utility {
 public:
  static constexpr int kTextChars = 255;

  /// The empty status: code 0, empty texts, line 0.
  explicit VEK_Status(VEK_Manager* manager);
  /// A status from a report; a null \p function or \p path leaves that text empty.
  /// The file text is the part of \p path after its last '/' or '\\'.
  VEK_Status(VEK_Manager* manager, int32_t code, const char* function, const char* path,
             int32_t line);

  /// Copies code, texts and line; onto itself nothing happens.
  void assign(const VEK_Status& other);

  int32_t code() const { return m_code; }
  const char* function() const { return m_function; }
  const char* file() const { return m_file; }
  int32_t line() const { return m_line; }
  /// The code with its low 16 bits cleared.
  int32_t code_class() const {
    return static_cast<int32_t>(static_cast<uint32_t>(m_code) & 0xFFFF0000u);
  }

 private:
  int32_t m_code = 0;
  char m_function[kTextChars + 1] = {};
  char m_file[kTextChars + 1] = {};
  int32_t m_line = 0;
};

/// The error-handler interface of a run.
class VEK_ErrorHandler {
 public:
  virtual const VEK_Status& status() const = 0;
  virtual void report(int32_t code, const char* function, const char* path, int32_t line) = 0;
  virtual void report(int32_t code, const char* function) = 0;
  virtual bool reset() = 0;
  virtual ~VEK_ErrorHandler() = default;
};

/// The one lock of the library.
class VEK_Mutex {
 public:
  virtual ~VEK_Mutex() = default;
  void lock() { m_mutex.lock(); }
  void unlock() { m_mutex.unlock(); }

 private:
  std::mutex m_mutex;
};

/// Keeps the first error of a run: code 0 is ignored; a kept error never changes; a
/// kept warning is replaced only by an error; an empty status by anything.
class VEK_FirstErrorHandler : public VEK_ErrorHandler {
 public:
  explicit VEK_FirstErrorHandler(VEK_Manager* manager) : m_manager(manager), m_status(manager) {}

  /// The kept status, read without the lock.
  const VEK_Status& status() const override { return m_status; }
  void report(int32_t code, const char* function, const char* path, int32_t line) override;
  void report(int32_t code, const char* function) override { report(code, function, "", 0); }
  /// Empties the kept status. \returns true.
  bool reset() override;

 private:
  VEK_Manager* m_manager;
  VEK_Status m_status;
  VEK_Mutex m_mutex;
};

}  // namespace vek
