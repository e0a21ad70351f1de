// pf/ui/include/qvui/iccprofile/checkiccprofile.h - the check of a chosen ICC profile file
// The file name must fit the feature that stores it ("*MaxLength:", in UTF-8 bytes); the
// file must be an RGB monitor or scanner profile with an XYZ or Lab connection space.
#pragma once

#include <cstdint>
#include <string>

namespace Qvpf {

class IDeviceModelMgr;

class CCommCheckICCProFile {
 public:
  /// Result codes of the last check.
  enum : int32_t {
    kAcceptedIcc = 1,   ///< signature "acsp"
    kAcceptedNicc = 2,  ///< signature "nicc"
    kChecking = 0,      ///< the name passed; the file is being read
    kCannotOpen = -2,   ///< not opened for reading (missing, a folder, a device)
    kTooShort = -3,     ///< fewer than 132 bytes
    kBadSignature = -5,
    kBadSpaceOrClass = -6,  ///< data space not "RGB ", or class not "mntr"/"scnr"
    kBadConnection = -7,    ///< connection space neither "XYZ " nor "Lab "
    kBadName = -10,         ///< empty, or longer than "*MaxLength:"
  };

  /// \p feature stores the file name \p path; \p manager (borrowed) answers its limit.
  CCommCheckICCProFile(std::string feature, std::u16string path, IDeviceModelMgr* manager)
      : m_feature(std::move(feature)), m_path(std::move(path)), m_manager(manager) {}
  virtual ~CCommCheckICCProFile() = default;

  /// True when the file is accepted; ResultCode() tells why not.
  bool CheckProfileFile();
  int32_t ResultCode() const { return m_result; }

 private:
  std::string m_feature;
  std::u16string m_path;
  IDeviceModelMgr* m_manager;
  int32_t m_result = kChecking;
};

}  // namespace Qvpf
