// pf/ui/src/screens/dspadvanced.cpp - the advanced tabs of the printer's sheet
#include "qvui/screens/dspadvanced.h"

namespace Qvpf {
namespace {

// The page subclassed with the plain procedure chain.
void AttachPlainSubclass(CDspTreeTab& tab, HWND page) {
  auto* subclass = new CSubClassBase;
  subclass->Attach(page);
  tab.SetPageSubclass(subclass);
}

}  // namespace

CDspAdvanced::CDspAdvanced(CSystemUIInfo* info, IDataMgr* data, const std::string& templateName,
                           bool mayChange)
    : CDspTreeTab(info, data, templateName, mayChange) {
  InitTree();
}

void CDspAdvanced::SubclassPage(HWND page) { AttachPlainSubclass(*this, page); }

CDspAdvancedConfiguration::CDspAdvancedConfiguration(CSystemUIInfo* info, IDataMgr* data,
                                                     const std::string& templateName,
                                                     bool mayChange)
    : CDspTreeTab(info, data, templateName, mayChange) {
  InitTree();
}

void CDspAdvancedConfiguration::SubclassPage(HWND page) { AttachPlainSubclass(*this, page); }

}  // namespace Qvpf
