// pf/ui/src/watermark/minigdi/minigdi_context.cpp - start token, device contexts, screen info
#include "qvui/watermark/minigdi.h"

#include "qvpf/devicemodelmgr.h"
#include "win/error.h"

#include <string>

namespace Qvpf {

// Supplies what CGraphics starts from: the shared token that names the current device context, a
// driver chosen by context type, and the screen resolution used to scale fonts and bitmaps.
CGSToken& CGSToken::Instance() {
  static CGSToken token;
  return token;
}

IXDriver* CPrintDC::CreateDriver() {
  std::string kind;
  // A missing manager, an unreadable option or a kind not listed below gives null, and CGraphics
  // then refuses to draw.
  if (m_manager == nullptr || FAILED(m_manager->GetOptionString("PDLKind", kind))) return nullptr;
  CXDriver* driver = nullptr;
  if (kind == "PS")
    driver = new CXDriverPS;
  else if (kind == "PCL")
    driver = new CXDriverPCL;
  else
    return nullptr;
  driver->AttachOutput(m_output);
  return driver;
}

IXDriver* CPaintDC::CreateDriver() { return new CXDriverDisp; }

GDIInfo::GDIInfo() {
  HDC screen = GetDC(nullptr);
  if (screen == nullptr) return;
  // Readings of zero or less leave the members at their initial values.
  const int x = GetDeviceCaps(screen, LOGPIXELSX), y = GetDeviceCaps(screen, LOGPIXELSY);
  if (x > 0) dpiX = x;
  if (y > 0) dpiY = y;
  ReleaseDC(nullptr, screen);
}

CGDIObject::CGDIObject() {
  if (!CGSToken::Instance().Started()) throw std::runtime_error(kMiniGdiNotStarted);
}

}  // namespace Qvpf
