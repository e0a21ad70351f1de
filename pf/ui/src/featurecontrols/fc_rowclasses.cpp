// pf/ui/src/featurecontrols/fc_rowclasses.cpp - classes the name tables build
#include "qvui/featurecontrols/fc_rowclasses.h"

#include "qvui/featurecontrols/fc_buttons.h"

#include "qvui/watermark/minigdi.h"

namespace Qvpf {

// Builds the stamp font button with a GDIInfo that it owns for its whole life, and hands the
// wording of its text to the shared OpenButtonDisplayText.
CButton_OpenStampFont::CButton_OpenStampFont(CSystemUIInfo* owner, IDataMgr* data, HWND dialog,
                                             const std::string& name, std::string templateName)
    : CButton(owner, data, dialog, name, std::move(templateName)),
      m_gdi(std::make_unique<GDIInfo>()) {}

CButton_OpenStampFont::~CButton_OpenStampFont() { DetachSubclasses(); }

std::u16string CButton_OpenStampFont::GetDisplayText() { return OpenButtonDisplayText(*this); }

}  // namespace Qvpf
