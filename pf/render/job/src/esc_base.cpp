// pf/render/job/src/esc_base.cpp - CEscapeBase, the receiving side of the private-escape
// protocol by which the UI plug-in hands over the job information
// Before the document starts QPDl may ask for stream mode; DrvStartDoc moves the stream
// state on (1 to 2, anything else to 3). After it QVPV brings the job-information block
// and QPDj the item container; an application job first names its stream file with QPDn
// and the container goes there for the process that renders the job. QPDm answers the UI
// plug-in's questions.

#include "qvrender/rm_escape.h"

#include "qvrender/esc_bytes.h"
#include "qvpf/attrquery.h"
#include "qvpf/qvfile.h"
#include "qvrender/document_info.h"
#include "qvrender/oem_pdev.h"
#include "win/devmode.h"
#include "win/printoem.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace Qvpf {

namespace esc_base {

/// The parts QPDm sub-functions 3 and 4 hand out: the public DEVMODE, the core driver's
/// part and the plug-in's part, each only as far as it lies inside its buffer.
struct DevmodeParts {
  // The pointers borrow from the DEVMODE buffers and own nothing. A part that is absent keeps a
  // null pointer and size 0, so it adds nothing to the total.
  const BYTE* pub = nullptr;
  DWORD pubSize = 0;
  const BYTE* core = nullptr;
  DWORD coreSize = 0;
  const BYTE* plugin = nullptr;
  DWORD pluginSize = 0;
  DWORD total() const { return pubSize + coreSize + pluginSize; }
};

/// \p sizeAt is where the core part keeps its 16-bit size; it is read only when
/// dmDriverExtra is above \p minimumExtra.
DevmodeParts CollectDevmodeParts(DEVOBJ* devobj, COemPDEVUni* object, DWORD sizeAt,
                                 DWORD minimumExtra) {
  // The parts are filled in the order public, core, plug-in. Each early return hands out what has
  // been established so far and leaves the later parts empty.
  DevmodeParts p;
  const DEVMODEW* dm = devobj->pPublicDM;
  if (dm == nullptr) return p;
  p.pub = reinterpret_cast<const BYTE*>(dm);
  p.pubSize = dm->dmSize;
  const DWORD extra = dm->dmDriverExtra;
  const BYTE* driverData = p.pub + p.pubSize;
  DWORD coreSize = 0;
  // The limit is the end of the 16-bit size field: sub-function 3 reads bytes 8 and 9 and passes
  // 10, sub-function 4 reads 114 and 115 and passes 116.
  if (extra > minimumExtra) {
    coreSize = EscReadWord(driverData + sizeAt);
    if (coreSize > extra) return p;  // inconsistent: the public part alone
    p.core = driverData;
    p.coreSize = coreSize;
  }
  const BYTE* plugin = nullptr;
  DWORD available = 0;
  // The plug-in object's own private DEVMODE takes precedence. The pointer in the DEVOBJ is used
  // only when the object has none.
  if (object != nullptr && object->GetPrivateDevmode() != nullptr) {
    plugin = object->GetPrivateDevmode();
    available = object->GetPrivateDevmodeSize();
    if (available < 4) return p;
  } else if (devobj->pOEMDM != nullptr) {
    plugin = static_cast<const BYTE*>(devobj->pOEMDM);
    const BYTE* end = driverData + extra;
    // The plug-in part must begin behind the core part and inside the driver data. With 200 extra
    // bytes, a core part of 120 and the plug-in part right behind it, 80 bytes are available; a
    // pointer outside that range gives 0.
    available =
        plugin >= driverData + coreSize && plugin < end ? static_cast<DWORD>(end - plugin) : 0;
    if (available < 4) return p;
  }
  if (plugin == nullptr) return p;
  p.plugin = plugin;
  // The part states its own size in its first DWORD, which is why at least 4 bytes were required
  // above. A stated size beyond the buffer is cut to what is there.
  p.pluginSize = std::min(EscReadDword(plugin), available);
  return p;
}

// Answers the total size whether or not it copied, so a caller can ask with no buffer first and
// call again with one large enough. A buffer that is too small is left unwritten.
LONG CopyDevmodeParts(const DevmodeParts& p, ULONG outSize, void* out) {
  const DWORD total = p.total();
  if (out == nullptr || outSize < total) return static_cast<LONG>(total);
  auto* o = static_cast<BYTE*>(out);
  std::memcpy(o, p.pub, p.pubSize);
  if (p.coreSize != 0) std::memcpy(o + p.pubSize, p.core, p.coreSize);
  if (p.pluginSize != 0) std::memcpy(o + p.pubSize + p.coreSize, p.plugin, p.pluginSize);
  return static_cast<LONG>(total);
}

// The buffer must be exactly 8 bytes. The value goes into the first DWORD, the second is zero, and
// the answer is the number of bytes written.
LONG EightByteAnswer(DWORD value, ULONG outSize, void* out) {
  if (out == nullptr || outSize != 8) return -1;
  const DWORD answer[2] = {value, 0};
  std::memcpy(out, answer, sizeof answer);
  return 8;
}

}  // namespace esc_base

bool EscIsBareFileName(const WCHAR* name, size_t chars) {
  if (name == nullptr || chars == 0) return false;
  for (size_t i = 0; i < chars; ++i)
    if (name[i] == u'\\' || name[i] == u'/' || name[i] == u':') return false;
  const std::u16string_view n(name, chars);
  return n != u"." && n != u"..";
}

// Sets the three members the handlers rely on, so a handler must be reached through here. An
// answer of 0 makes PgDrvEscape pass the escape on to RmEscape.
LONG CEscapeBase::HandleEscape(SURFOBJ* surface, ULONG escape, ULONG inSize, const void* in,
                               ULONG outSize, void* out) {
  if (surface == nullptr || surface->dhpdev == nullptr) return 0;
  m_surface = surface;
  m_devobj = reinterpret_cast<DEVOBJ*>(surface->dhpdev);
  m_object = static_cast<COemPDEVUni*>(m_devobj->pdevOEM);
  if (m_object == nullptr) return 0;
  // A null pointer forces its size to 0, so the handlers that test the size first never read
  // through it.
  if (in == nullptr) inSize = 0;
  if (out == nullptr) outSize = 0;
  switch (escape) {
    case kEscQueryEscSupport: return QueryEscapeSupport(in, inSize);
    case kEscQVPV: return OnSetJobInfo(inSize, in);
    case kEscQPDj: return OnStreamData(inSize, in, outSize, out);
    case kEscQPDm: return OnQueryInfo(inSize, in, outSize, out);
    case kEscQPDl: return OnEnableStream(inSize, in);
    case kEscQPDn: return OnOpenStreamFile(inSize, in);
    case kEscQPDo: return OnQueryOther(inSize, in);
    default: return 0;
  }
}

// An unlisted code answers 0, which lets the query go on to the render module's own table.
LONG CEscapeBase::QueryEscapeSupport(const void* in, ULONG inSize) {
  static const DWORD kCodes[] = {kEscQVPV, kEscQPDj, kEscQPDm, kEscQPDl, kEscQPDn, 0};
  if (in == nullptr || inSize < 4) return 0;
  return IsCodeInList(EscReadDword(in), kCodes) ? 1 : 0;
}

// Answers 1 even when the tag is absent or the block is refused, so the sender does not learn of
// either. The four tag bytes are skipped before the block is parsed.
LONG CEscapeBase::OnSetJobInfo(ULONG inSize, const void* in) {
  if (inSize < 4 || EscReadDword(in) != kEscTagQVPS) return 1;
  DocumentInfoUni* info = m_object->GetDocumentInfo();
  if (info != nullptr)
    ParseJobInfoBlock(&info->jobInfo, static_cast<const BYTE*>(in) + 4, inSize - 4);
  return 1;
}

// An application job with an open stream file gets the raw container written there, unparsed.
// Every other case parses it into the document information here.
LONG CEscapeBase::OnStreamData(ULONG inSize, const void* in, ULONG outSize, void* out) {
  if (m_object->m_applicationJob != 0 && m_object->m_streamFile != nullptr) {
    const int written =
        inSize != 0 ? m_object->m_streamFile->Write(in, static_cast<int>(inSize)) : 0;
    if (written < 0 || static_cast<ULONG>(written) < inSize) return -1;
    // Releasing the file ends the hand-over: one opened file takes one container, and a further
    // QPDj goes to the document information unless QPDn opens a file again.
    m_object->m_streamFile.reset();
    return 1;
  }
  DocumentInfoUni* info = m_object->GetDocumentInfo();
  if (info == nullptr) return 1;
  const LONG parsed = info->ParseBlock(m_object->GetDeviceModelMgr(), inSize,
                                       static_cast<const BYTE*>(in), m_surface);
  if (parsed < 0 || static_cast<ULONG>(parsed) != inSize) return -1;
  // The status goes out only after the whole container has parsed without failure, and its answer
  // then decides this one.
  if (info->statusPresent == 0) return 1;
  const ULONG answer =
      RmEscape(m_surface, kEscSetPescStatus, info->statusSize, info->statusData, outSize, out);
  return answer == 1 ? 1 : -1;
}

LONG CEscapeBase::OnQueryInfo(ULONG inSize, const void* in, ULONG outSize, void* out) {
  // The input must be exactly 8 bytes, though only the first DWORD is looked at.
  if (inSize != 8) return -1;
  switch (EscReadDword(in)) {
    case 2: return esc_base::EightByteAnswer(m_object->m_streamState == 1 ? 2 : 0, outSize, out);
    // Sub-functions 3 and 4 return the same three parts and differ only in where the core part
    // keeps its size.
    case 3:
      return esc_base::CopyDevmodeParts(esc_base::CollectDevmodeParts(m_devobj, m_object, 8, 10),
                                        outSize, out);
    case 4:
      return esc_base::CopyDevmodeParts(esc_base::CollectDevmodeParts(m_devobj, m_object, 114, 116),
                                        outSize, out);
    case 5: {
      const DocumentInfoUni* info = m_object->GetDocumentInfo();
      if (info == nullptr) return -1;
      uint32_t size = 0;
      // Index 1 is buffer 2, the raw setting pairs. The size is answered even when the buffer is
      // missing or too small, so the caller can ask for it first.
      const BYTE* pairs = info->jobInfo.GetAuxBuffer(1, &size);
      if (pairs == nullptr) size = 0;
      if (out != nullptr && size != 0 && outSize >= size) std::memcpy(out, pairs, size);
      return static_cast<LONG>(size);
    }
    case 6: {
      const DWORD s = m_object->m_streamState;
      return esc_base::EightByteAnswer(s == 2 || s == 3 ? 1 : 0, outSize, out);
    }
    default: return -1;
  }
}

LONG CEscapeBase::OnEnableStream(ULONG inSize, const void* in) {
  if (inSize < 8 || EscReadDword(in) != 1) return -1;
  m_object->m_streamState = 1;
  return 1;
}

// Since failures also answer 1, a file that did not open shows only in OnStreamData, which then
// parses the container instead of writing it.
LONG CEscapeBase::OnOpenStreamFile(ULONG inSize, const void* in) {
  if (m_object->m_applicationJob == 0 || inSize < sizeof(WCHAR)) return 1;
  // The name must end within the input.
  const size_t chars = inSize / sizeof(WCHAR);
  // An odd trailing byte is dropped: 7 input bytes give 3 characters. Copying into the string also
  // avoids reading wide characters from an unaligned input.
  std::u16string name(chars, u'\0');
  std::memcpy(name.data(), in, chars * sizeof(WCHAR));
  const size_t end = name.find(u'\0');
  if (end == std::u16string::npos) return 1;
  name.resize(end);
  // Must come before the name is appended to the folder, because a separator in it could lead the
  // path out of that folder.
  if (!EscIsBareFileName(name.data(), name.size())) return 1;
  std::u16string path;
  if (!GetUserTempFolder(&path)) return 1;
  path += name;
  auto file = std::make_unique<CQvFile>();
  // Only a successful open replaces the stream file; after a failed one an earlier file stays in
  // place.
  if (file->Open(path.c_str(), CQvFile::kModeWrite)) m_object->m_streamFile = std::move(file);
  return 1;
}

LONG CEscapeBase::OnQueryOther(ULONG, const void*) { return 0; }

// Zero ends the list, so a code of 0 is never found.
bool CEscapeBase::IsCodeInList(DWORD code, const DWORD* list) {
  if (list == nullptr) return false;
  for (; *list != 0; ++list)
    if (*list == code) return true;
  return false;
}

}  // namespace Qvpf
