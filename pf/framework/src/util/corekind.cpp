// pf/framework/src/util/corekind.cpp - the process-wide core-kind flag

#include "qvpf/corekind.h"

#include <atomic>

namespace Qvpf {
namespace {
std::atomic<int32_t> g_coreKind{kCoreKindNone};
}

int32_t GetCoreKind() { return g_coreKind.load(std::memory_order_acquire); }
void SetCoreKind(int32_t kind) { g_coreKind.store(kind, std::memory_order_release); }

}  // namespace Qvpf
