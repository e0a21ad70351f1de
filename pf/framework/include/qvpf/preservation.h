// pf/framework/include/qvpf/preservation.h - the settings-store base and the concrete stores
#pragma once

namespace Qvpf {

/// The base of the nine settings stores.
class CPreservation {
 public:
  virtual ~CPreservation() = default;
};

}  // namespace Qvpf
