// pf/render/src/entry/oem_pdev.cpp - the per-PDEV objects

#include "qvrender/oem_pdev.h"

#include "qvpf/corekind.h"
#include "qvpf/devicemodelmgr.h"
#include "qvpf/devicemodelmgrddm.h"
#include "qvpf/devmodehandler.h"
#include "qvpf/privatedevmode.h"
#include "qvpf/vnf_cache.h"
#include "qvrender/document_info.h"
#include "win/error.h"
#include "win/exception.h"
#include "win/sync.h"

#include <cstring>
#include <mutex>
#include <new>

namespace Qvpf {

namespace {

// The process-wide private-DEVMODE lock.
std::recursive_mutex& PdevPrivateDevmodeLock() {
  // Created on first use, which C++ makes thread-safe, and never deleted, so it stays usable while
  // other statics are destroyed at exit. Being recursive, it lets a thread that already holds it
  // lock it again.
  static auto* lock = new std::recursive_mutex;
  return *lock;
}

DWORD PdevPrivateSize(HANDLE printer) {
  CDevmodeHandler handler(printer, kDevmodeOwnerRender);
  return handler.GetPrivateDevmodeSize();
}

}  // namespace

COemPDEVBase::~COemPDEVBase() { delete m_docInfo; }

// Takes ownership of info. Passing the pointer already held must change nothing, or the object
// would be deleted and then kept.
void COemPDEVBase::SetDocumentInfo(DocumentInfoUni* info) {
  if (info == m_docInfo) return;
  delete m_docInfo;
  m_docInfo = info;
}

bool COemPDEVBase::TakeOverState(COemPDEVBase* old) {
  if (old == nullptr || old->m_docInfo == nullptr) return true;
  DocumentInfoUni* info = old->m_docInfo;
  // Cleared first so that only one of the two objects ever deletes the document info.
  old->m_docInfo = nullptr;
  SetDocumentInfo(info);
  if (old->m_private.empty()) return true;
  TakeOverConstraintHandler(old);
  // Held to the end of the method, because the manager is given a raw pointer into m_private,
  // which SetPrivateDevmode replaces under the same lock.
  std::lock_guard<std::recursive_mutex> g(PdevPrivateDevmodeLock());
  CDeviceModelMgr* manager = GetDeviceModelMgr();
  if (manager == nullptr) return false;
  // The private copy may have moved since the manager was set up.
  manager->SetPrivateDevmode(m_private.empty() ? nullptr : m_private.data());
  manager->SetPrinterHandle(m_printer);
  manager->SetDeviceDescription(m_description);
  // Needs the DEVMODE, printer and description set above. On failure the stream state and job flag
  // of the old object are not copied.
  if (FAILED(manager->RebindModels(false))) return false;
  manager->LoadSettingsOfKind(m_printer, 4, false, false);
  m_streamState = old->m_streamState;
  m_applicationJob = old->m_applicationJob;
  return true;
}

bool COemPDEVBase::SetPrivateDevmode(DEVMODEW* devmode) {
  if (devmode == nullptr) return false;
  std::lock_guard<std::recursive_mutex> g(PdevPrivateDevmodeLock());
  const DWORD size = PdevPrivateSize(m_printer);
  // Keeps the unsigned subtraction below from wrapping to a huge size.
  if (size < kQvpfHeaderSize) return false;
  const BYTE* part = FindPrivateDevmode(devmode, GetCoreKind(), size - kQvpfHeaderSize);
  if (part == nullptr) return false;
  // Copies header and body together, though the search was given the body size alone. The
  // assignment may reallocate, so a pointer handed to the manager earlier must be set again. When
  // an earlier check fails, the previous copy stays.
  m_private.assign(part, part + size);
  return true;
}

// The base class has no manager; a derived class must override this, as COemPDEVUni does, before
// TakeOverState can get past this call.
CDeviceModelMgr* COemPDEVBase::GetDeviceModelMgr() {
  throw StructuredException{kStatusNotImplemented};
}

bool COemPDEVBase::TakeOverConstraintHandler(COemPDEVBase*) {
  throw StructuredException{kStatusNotImplemented};
}

bool COemPDEVBase::IsSamePrivateDevmode(const BYTE* other) const {
  if (other == nullptr || m_private.size() < kQvpfHeaderSize) return false;
  const DWORD size = static_cast<DWORD>(m_private.size());
  // Reads the size, signature and version at offsets 0, 4 and 8 with memcpy, so the pointer needs
  // no alignment.
  auto headerOk = [size](const BYTE* p) {
    DWORD s = 0, sig = 0, ver = 0;
    std::memcpy(&s, p, 4);
    std::memcpy(&sig, p + 4, 4);
    std::memcpy(&ver, p + 8, 4);
    return s == size && sig == kQvpfSignature && ver == kQvpfVersion;
  };
  // The size field of other must equal ours before memcmp reads that many bytes from it.
  if (!headerOk(m_private.data()) || !headerOk(other)) return false;
  return std::memcmp(m_private.data(), other, size) == 0;
}

// The manager goes first, while the base's private copy that it points into still exists.
COemPDEVUni::~COemPDEVUni() { m_manager.reset(); }

CDeviceModelMgr* COemPDEVUni::GetDeviceModelMgr() { return m_manager.get(); }

bool COemPDEVUni::TakeOverConstraintHandler(COemPDEVBase* old) {
  auto* from = dynamic_cast<COemPDEVUni*>(old);
  if (from == nullptr || !from->m_manager || !m_manager) return false;
  return m_manager->TakeConstraintHandler(*from->m_manager);
}

std::unique_ptr<COemPDEVUni> COemPDEVUni::Build(DEVOBJ* devobj, IPrintCoreHelperUni* core) {
  if (devobj == nullptr) return nullptr;
  std::unique_ptr<COemPDEVUni> object(new (std::nothrow) COemPDEVUni);
  if (!object) return nullptr;
  object->m_printer = devobj->hPrinter;
  object->m_publicDevmode = devobj->pPublicDM;
  try {
    object->m_description = CVNFSingleton::GetInstance()->Get(devobj->hPrinter);
  } catch (const std::exception&) {
    object->m_description = nullptr;
  }
  // Must run before the manager gets its pointer. If no private part is found, m_private stays
  // empty and the manager is given null.
  object->SetPrivateDevmode(devobj->pPublicDM);
  object->m_manager.reset(new (std::nothrow) CDeviceModelMgrDdm);
  if (!object->m_manager) return nullptr;
  CDeviceModelMgrDdm& m = *object->m_manager;
  m.SetPublicDevmode(devobj->pPublicDM);
  m.SetPrivateDevmode(object->m_private.empty() ? nullptr : object->m_private.data());
  m.SetDeviceDescription(object->m_description);
  m.SetCoreHelperUni(core);
  m.SetPrinterHandle(devobj->hPrinter);
  // Runs after all the setters, and the settings are loaded only afterwards.
  m.Initialize(false);
  m.LoadSettingsOfKind(devobj->hPrinter, 4, false, false);
  return object;
}

bool COemPDEVUni::GetSetting(const char* feature, std::string& value) {
  value.clear();
  if (!m_manager || m_publicDevmode == nullptr) return false;
  // Both fields are WORDs and are added as a DWORD: 220 public bytes and 1000 extra give 1220.
  const DWORD size = DWORD{m_publicDevmode->dmSize} + m_publicDevmode->dmDriverExtra;
  const char* option = nullptr;
  if (m_manager->GetOptionInDevmode(m_publicDevmode, size, feature, &option) != S_OK ||
      option == nullptr)
    return false;
  // Copied into the caller's string, so the result does not depend on how long the manager keeps
  // its own text.
  value = option;
  return true;
}

// Changes the DEVMODE that the DEVOBJ pointed to when Build ran, not a copy, so that memory must
// still be valid.
bool COemPDEVUni::SetSetting(const char* feature, const char* value) {
  if (!m_manager || m_publicDevmode == nullptr) return false;
  const DWORD size = DWORD{m_publicDevmode->dmSize} + m_publicDevmode->dmDriverExtra;
  return m_manager->SetOptionInDevmode(m_publicDevmode, size, feature, value) == S_OK;
}

COemPDEVUni* PdevObjectOf(DEVOBJ* devobj) {
  if (devobj == nullptr || devobj->pdevOEM == nullptr) return nullptr;
  // The cast is unchecked: pdevOEM must hold a pointer stored as COemPDEVUni.
  return static_cast<COemPDEVUni*>(devobj->pdevOEM);
}

}  // namespace Qvpf
