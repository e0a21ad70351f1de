// wia/scanfilt/src/filterstream.cpp - CMyFilterStream: the page in memory
// Every stream operation goes to the inner memory stream; once the page is done and the
// inner stream released, they answer E_UNEXPECTED.

#include "scanfilt/imagefilter.h"

#include "qvwia/module_lock.h"

namespace scanfilt {

// Holds one page in memory between the caller's writes and the filtering at its end. CImageFilter
// creates the stream, calls Initialize with the application's stream and hands the object out as
// the transfer destination. At end of stream it passes m_inner and m_application to
// ProcessFilterImage, then calls ReleaseStreams. The page's settings travel with the stream, and
// FilterPageSettings owns the two profile strings among them.
FilterPageSettings::~FilterPageSettings() {
  SysFreeString(deviceProfile);
  SysFreeString(destinationProfile);
}

// The copy only borrows the profile strings, so it must not free them or outlive this object.
FilterImageSettings FilterPageSettings::view() const {
  FilterImageSettings s = image;
  s.deviceProfile = deviceProfile;
  s.destinationProfile = destinationProfile;
  return s;
}

// The lock is held per stream, so a stream the caller still holds keeps the module in use after
// the filter itself is gone.
CMyFilterStream::CMyFilterStream() { qvwia::LockModule(); }

CMyFilterStream::~CMyFilterStream() {
  ReleaseStreams();
  qvwia::UnlockModule();
}

// Call it once per object, as both pointers are set without releasing earlier ones. If the memory
// stream cannot be created, the application's reference is already stored and the destructor gives
// it back.
HRESULT CMyFilterStream::Initialize(IStream* application) {
  if (application == nullptr) return E_INVALIDARG;
  application->AddRef();
  m_application = application;
  // TRUE makes the memory go away with the last release of the inner stream.
  return CreateStreamOnHGlobal(nullptr, TRUE, &m_inner);
}

// Runs at the end of a page and again from the destructor; the nulls make the second run do
// nothing.
void CMyFilterStream::ReleaseStreams() {
  if (m_application != nullptr) m_application->Release();
  if (m_inner != nullptr) m_inner->Release();
  m_application = nullptr;
  m_inner = nullptr;
}

HRESULT CMyFilterStream::QueryInterface(REFIID riid, void** ppv) {
  if (ppv == nullptr) return E_POINTER;
  *ppv = nullptr;
  if (riid != IID_IUnknown && riid != IID_IStream) return E_NOINTERFACE;
  *ppv = static_cast<IStream*>(this);
  AddRef();
  return S_OK;
}

ULONG CMyFilterStream::AddRef() { return ++m_refs; }

ULONG CMyFilterStream::Release() {
  // Kept in a local because m_refs is gone after the delete.
  const ULONG left = --m_refs;
  if (left == 0) delete this;
  return left;
}

HRESULT CMyFilterStream::Read(void* pv, ULONG cb, ULONG* pcbRead) {
  return m_inner != nullptr ? m_inner->Read(pv, cb, pcbRead) : E_UNEXPECTED;
}
HRESULT CMyFilterStream::Write(const void* pv, ULONG cb, ULONG* pcbWritten) {
  return m_inner != nullptr ? m_inner->Write(pv, cb, pcbWritten) : E_UNEXPECTED;
}
HRESULT CMyFilterStream::Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* newPosition) {
  return m_inner != nullptr ? m_inner->Seek(move, origin, newPosition) : E_UNEXPECTED;
}
HRESULT CMyFilterStream::SetSize(ULARGE_INTEGER size) {
  return m_inner != nullptr ? m_inner->SetSize(size) : E_UNEXPECTED;
}
HRESULT CMyFilterStream::CopyTo(IStream* to, ULARGE_INTEGER cb, ULARGE_INTEGER* read,
                                ULARGE_INTEGER* written) {
  return m_inner != nullptr ? m_inner->CopyTo(to, cb, read, written) : E_UNEXPECTED;
}
HRESULT CMyFilterStream::Commit(DWORD flags) {
  return m_inner != nullptr ? m_inner->Commit(flags) : E_UNEXPECTED;
}
HRESULT CMyFilterStream::Revert() { return m_inner != nullptr ? m_inner->Revert() : E_UNEXPECTED; }
HRESULT CMyFilterStream::LockRegion(ULARGE_INTEGER offset, ULARGE_INTEGER cb, DWORD type) {
  return m_inner != nullptr ? m_inner->LockRegion(offset, cb, type) : E_UNEXPECTED;
}
HRESULT CMyFilterStream::UnlockRegion(ULARGE_INTEGER offset, ULARGE_INTEGER cb, DWORD type) {
  return m_inner != nullptr ? m_inner->UnlockRegion(offset, cb, type) : E_UNEXPECTED;
}
HRESULT CMyFilterStream::Stat(STATSTG* stat, DWORD flags) {
  return m_inner != nullptr ? m_inner->Stat(stat, flags) : E_UNEXPECTED;
}
// The clone comes from the inner stream, so it is a plain memory stream without the page's
// settings.
HRESULT CMyFilterStream::Clone(IStream** out) {
  return m_inner != nullptr ? m_inner->Clone(out) : E_UNEXPECTED;
}

}  // namespace scanfilt
