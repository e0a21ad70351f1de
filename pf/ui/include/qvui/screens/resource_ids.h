// pf/ui/include/qvui/screens/resource_ids.h - the numbers asked of the resource libraries
// The UI strings, group icons and dialog items the plug-in asks for by number; their
// texts and pictures are the libraries' own.
#pragma once

#include <cstdint>

namespace Qvpf::ResId {

/// Appended to the push-button item of a tree tab.
inline constexpr uint32_t kTreePushSuffix = 4;
/// Captions and texts of the numbered messages of the job checks.
inline constexpr uint32_t kJobCheckMessages[] = {4026, 4027, 4028, 4029, 4032, 4033, 4034, 4035,
                                                 4036, 4037, 4113, 4114, 4119, 4120, 4150, 4151,
                                                 4152, 4153, 4154, 4155, 4156, 4157};
/// Message 106: caption and text.
inline constexpr uint32_t kMessage106Caption = 4144;
inline constexpr uint32_t kMessage106Text = 4145;
/// Message 114 (the sheet becomes read-only): caption and text.
inline constexpr uint32_t kReadOnlyCaption = 4164;
inline constexpr uint32_t kReadOnlyText = 4165;
/// Warning icon of a tree-tab item: Windows Vista or later, and before.
inline constexpr uint32_t kTreeWarningIcon = 7018;
inline constexpr uint32_t kTreeWarningIconLegacy = 7019;
/// Default font name of the header/footer settings.
inline constexpr uint32_t kHeaderFooterFont = 20540;
/// Registry key path of the phone-book folder; folder text of the fax address files.
inline constexpr uint32_t kPhonebookKey = 20835;
inline constexpr uint32_t kFaxAddressFolder = 20846;
/// Heading and sender labels of the fax cover page.
inline constexpr uint32_t kFaxCoverHeading = 22547;
inline constexpr uint32_t kFaxCoverSender = 22550;
inline constexpr uint32_t kFaxCoverSenderDetail = 22551;
/// Result texts of a device configuration run.
inline constexpr uint32_t kDeviceConfigResult = 30107;
inline constexpr uint32_t kDeviceConfigResultDetail = 30108;

}  // namespace Qvpf::ResId
