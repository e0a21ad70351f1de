// pf/framework/src/devmodel/devicemodel_plugin.cpp - the description's device model

#include "qvpf/devicemodel_plugin.h"

#include "qvpf/reshandler.h"
#include "win/error.h"

#include <stdexcept>

namespace Qvpf {

CDeviceModel_PlugIn::CDeviceModel_PlugIn(CDeviceDescription_PlugIn* description, BYTE*, HANDLE) {
  if (description == nullptr) throw std::invalid_argument("CDeviceModel_PlugIn");
  m_description = description;
  m_resources = std::make_unique<CResourceHandler>(description->GetFolder());
}

CDeviceModel_PlugIn::~CDeviceModel_PlugIn() {
  m_description = nullptr;
  m_interned.clear();
  m_wideAnswers.clear();
  m_resources.reset();
}

}  // namespace Qvpf
