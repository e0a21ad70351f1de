// tests/vek/support/vek_test_support.h - managers, headers and checks shared by the vek tests
// FailingMemoryManager lets a test refuse memory from a chosen allocation on, so that
// the failure paths run the same way in every build (the C heap refuses nothing here).
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <memory>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "vek/vek.h"

namespace vek::test {

/// Gives back a library object made by makeOnHeap: the library's classes free nothing
/// themselves (their operator delete does nothing).
struct HeapDeleter {
  template <class T>
  void operator()(T* object) const {
    object->~T();
    ::operator delete(object);
  }
};
template <class T>
using HeapPtr = std::unique_ptr<T, HeapDeleter>;

/// A library object in ordinary heap memory, outside any manager.
template <class T, class... Args>
HeapPtr<T> makeOnHeap(Args&&... args) {
  return HeapPtr<T>(new (::operator new(sizeof(T))) T(std::forward<Args>(args)...));
}

// The sample types the tests name most.
inline const VEK_DataType* const kU = VEK_DataType_u_integer::instance();
inline const VEK_DataType* const kS = VEK_DataType_s_integer::instance();
inline const VEK_DataType* const kF = VEK_DataType_floating::instance();

class FailingMemoryManager : public VEK_MemoryManager {
 public:
  /// The next \p n allocations succeed, every later one fails.
  void fail_after(uint64_t n) { m_left = n; }
  /// Allocations of more than \p bytes fail.
  void fail_above(uint64_t bytes) { m_limit = bytes; }
  void never_fail() {
    m_left = UINT64_MAX;
    m_limit = UINT64_MAX;
  }
  uint64_t allocations() const { return m_allocations; }

  void* allocate(uint64_t bytes) override { return grant(bytes) ? std::malloc(bytes) : nullptr; }
  void* callocate(uint64_t bytes) override {
    return grant(bytes) ? std::calloc(1, bytes) : nullptr;
  }
  void free(void* memory) override { std::free(memory); }

 private:
  bool grant(uint64_t bytes) {
    if (bytes > m_limit || bytes > SIZE_MAX || m_left == 0) return false;
    if (m_left != UINT64_MAX) --m_left;
    ++m_allocations;
    return true;
  }
  uint64_t m_left = UINT64_MAX;
  uint64_t m_limit = UINT64_MAX;
  uint64_t m_allocations = 0;
};

using TestManager = VEK_ManagerImpl<FailingMemoryManager, VEK_FirstErrorHandler, VEK_BlockWorkflow>;

/// The first-error handler that also records every report, in order, as "code text".
class RecordingErrorHandler : public VEK_FirstErrorHandler {
 public:
  using VEK_FirstErrorHandler::report;
  using VEK_FirstErrorHandler::VEK_FirstErrorHandler;
  void report(int32_t code, const char* function, const char* path, int32_t line) override {
    char head[16];
    std::snprintf(head, sizeof head, "%08X ", static_cast<unsigned>(code));
    reports.push_back(head + std::string(function != nullptr ? function : ""));
    VEK_FirstErrorHandler::report(code, function, path, line);
  }
  std::vector<std::string> reports;
};

using RecordingManager =
    VEK_ManagerImpl<FailingMemoryManager, RecordingErrorHandler, VEK_BlockWorkflow>;

struct Report {
  uint32_t code;
  const char* function;
  const char* file = "";
  int32_t line = 0;
};

/// Sets \p h to a \p width x \p height image of \p bits per sample and \p channels.
inline void setHeader(VEK_Header& h, uint64_t width, uint64_t height, uint16_t bits,
                      uint16_t channels,
                      const VEK_DataType* type = VEK_DataType_u_integer::instance(),
                      const VEK_ColorType* color = VEK_ColorType_none::instance()) {
  h.width = width;
  h.height = height;
  h.bits_per_sample = bits;
  h.channels = channels;
  h.data_type(type);
  h.color_type(color);
}

/// Checks the kept status of \p manager against \p expected.
inline void expectStatus(VEK_Manager& manager, const Report& expected) {
  const VEK_Status& s = manager.status();
  EXPECT_EQ(static_cast<uint32_t>(s.code()), expected.code);
  EXPECT_STREQ(s.function(), expected.function);
  EXPECT_STREQ(s.file(), expected.file);
  EXPECT_EQ(s.line(), expected.line);
}

inline void expectNoError(VEK_Manager& manager) {
  EXPECT_EQ(manager.status().code(), 0) << manager.status().function();
}

}  // namespace vek::test
