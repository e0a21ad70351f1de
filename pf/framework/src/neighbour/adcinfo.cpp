// pf/framework/src/neighbour/adcinfo.cpp - device configuration run
#include "qvpf/adcinfo.h"

#include "qvpf/codepage.h"
#include "qvpf/datamgr.h"

namespace Qvpf {

// Tries a device configuration run against a given address and community name. RunWithAddress
// lends both values to the data manager's options, calls Run, then puts the old community back
// whatever the result, but the old address only when the run did not succeed. Run itself ignores
// its arguments and answers kRunCannotStart.
int32_t CADCInfomationControl::Run(int mode, std::string& address) {
  (void)mode;
  (void)address;
  return kRunCannotStart;
}

int32_t CADCInfomationControl::RunWithAddress(const std::string& address,
                                              const std::string& community) {
  if (m_dm == nullptr) return kRunCannotStart;
  m_addressRun = true;
  std::string oldAddress;
  std::string oldCommunity;
  m_dm->GetOptionString("NetworkAddress", oldAddress);
  m_dm->GetOptionString("CommunityName", oldCommunity);
  m_dm->SetOptionString("NetworkAddress", address);
  m_dm->SetOptionString("CommunityName", AnsiToUtf8(community));
  // Run takes the address by non-const reference, so it works on a copy, and that copy is what a
  // successful run stores.
  std::string found = address;
  const int32_t result = Run(3, found);
  if (result == kRunOk) {
    m_dm->SetOptionString("NetworkAddress", found);
    for (const char* changed :
         {"CapsOtherChanged", "CapsPapersChanged", "CapsInputBinsChanged", "CapsExtentChanged"}) {
      m_dm->SetOptionString(changed, "On");
    }
  } else {
    m_dm->SetOptionString("NetworkAddress", oldAddress);
  }
  m_dm->SetOptionString("CommunityName", oldCommunity);
  m_addressRun = false;
  return result;
}

}  // namespace Qvpf
