// pf/framework/include/qvpf/corekind.h - the process-wide core-kind flag
// Which core printer driver has handed over its helper interface: many feature and
// DEVMODE rules branch on it. Written when the UI plug-in receives the core's interface
// and again when a device-model manager creates its core model.
#pragma once

#include <cstdint>

namespace Qvpf {

inline constexpr int32_t kCoreKindUnidrv = 0;      ///< the Unidrv core
inline constexpr int32_t kCoreKindPostScript = 1;  ///< the PScript5 core
inline constexpr int32_t kCoreKindNone = 2;        ///< no core yet; the value at load

/// The current core kind; kCoreKindNone until SetCoreKind is first called.
int32_t GetCoreKind();

/// Sets the core kind for the whole process; safe from any thread.
void SetCoreKind(int32_t kind);

}  // namespace Qvpf
