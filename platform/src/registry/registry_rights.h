// platform/src/registry/registry_rights.h - registry writes made on behalf of a service
// The spooler keeps printer data below HKEY_LOCAL_MACHINE with rights of its own: while
// a scope is alive on a thread, that thread's writes ignore the host's write denial.
#pragma once

namespace qv {

class RegistryServiceScope {
 public:
  RegistryServiceScope();
  RegistryServiceScope(const RegistryServiceScope&) = delete;
  RegistryServiceScope& operator=(const RegistryServiceScope&) = delete;
  ~RegistryServiceScope();
};

}  // namespace qv
