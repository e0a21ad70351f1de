// pf/jobticket/src/jclitem_reads.h - settings reads shared by the job-attribute items
// Each read asks the device-model manager; a failed read (or no manager) is "unreadable".
#pragma once

#include "qvjobticket/jclitem.h"
#include "qvjobticket/jclitem_codes.h"
#include "qvpf/devicemodelmgr.h"
#include "win/error.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace Qvpf::jclreads {

/// The current option of \p feature; false, \p value empty, when it cannot be read.
inline bool Read(IDeviceModelMgr* manager, const char* feature, std::string& value) {
  value.clear();
  if (manager != nullptr && manager->GetOptionString(feature, value) == S_OK) return true;
  value.clear();
  return false;
}

/// The current option, or an empty text when it cannot be read.
inline std::string ReadOrEmpty(IDeviceModelMgr* manager, const char* feature) {
  std::string value;
  Read(manager, feature, value);
  return value;
}

/// The current option as an integer; false when it cannot be read.
inline bool ReadInt(IDeviceModelMgr* manager, const char* feature, int32_t& value) {
  value = 0;
  return manager != nullptr && manager->GetOptionInt(feature, value) == S_OK;
}

/// Whether \p feature can be read and is exactly \p text.
inline bool Is(IDeviceModelMgr* manager, const char* feature, const char* text) {
  std::string value;
  return Read(manager, feature, value) && value == text;
}

/// "pfsst_DevicePF" reads "Tolvar".
inline bool IsTolvar(IDeviceModelMgr* manager) { return Is(manager, "pfsst_DevicePF", "Tolvar"); }

/// "pfsst_DevicePF" reads "Tolvar" or cannot be read.
inline bool IsTolvarOrUnset(IDeviceModelMgr* manager) {
  std::string family;
  return !Read(manager, "pfsst_DevicePF", family) || family == "Tolvar";
}

/// The attribute \p code with the code of \p option in \p table; nothing when it has none.
inline void WriteAttrFromTable(const CJclItem& item, std::string& header, const char* code,
                               std::span<const JclCodePair> table, std::string_view option) {
  if (const char* value = JclLookupCode(table, option)) item.WriteJobAttr(header, code, value);
}

/// Job type neither Fax nor Form.
inline bool IsPrintJob(int32_t jobType) { return jobType != kJclJobFax && jobType != kJclJobForm; }

}  // namespace Qvpf::jclreads
