// pf/framework/src/devmode/devmodehandler_merge.cpp - DEVMODE handler: convert and merge
// The input part of a convert or merge is the core driver's copy of what an application
// handed in: it is read only as far as its own size and the driver-extra area reach, and
// one that does not hold together counts as no "QVPF" part at all.
#include "qvpf/devmodehandler.h"

#include "devmode/devmodehandler_util.h"
#include "qvpf/corekind.h"
#include "qvpf/dmliteaccess.h"
#include "qvpf/privatedevmode.h"
#include "win/error.h"
#include "win/spooler.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <cstdlib>
#include <utility>

namespace Qvpf {
namespace dmhandler {

constexpr size_t kSignatureOffset = 4;
/// The paper fields must be there in both public DEVMODEs (dmPaperWidth ends at 84).
constexpr WORD kPaperFieldsEnd = 84;
/// A form matches a user size within this many tenths of a millimetre, either way.
constexpr int32_t kPaperTolerance = 10;

bool Near(int32_t a, int32_t b) { return std::abs(a - b) <= kPaperTolerance; }

/// Whether \p dm's public part reaches the end of the field at \p offset of \p width bytes.
bool HasField(const DEVMODEW* dm, size_t offset, size_t width) {
  return dm != nullptr && dm->dmSize >= offset + width;
}

}  // namespace dmhandler

HRESULT CDevmodeHandler::ConvertDevmode(OEMDMPARAM* param) {
  if (param == nullptr) return E_FAIL;
  auto* out = static_cast<BYTE*>(param->pOEMDMOut);
  // The output holds a current default: at least its header must fit the buffer.
  if (out == nullptr || param->cbBufSize < kQvpfHeaderSize) return E_FAIL;
  const auto* in = static_cast<const BYTE*>(param->pOEMDMIn);
  const size_t inSize = CDevmodeHandler::InputPartSize(param->pPublicDMIn, in);
  const bool samePart = inSize >= dmhandler::kSignatureOffset + 4 &&
                        dmhandler::ReadPartDword(in + dmhandler::kSignatureOffset) ==
                            dmhandler::ReadPartDword(out + dmhandler::kSignatureOffset);
  if (!samePart) {
    StampHeader(out);
    InitDefaultFlags(out, nullptr);  // the default data stays
  } else if (GetPrivateDevmodeVersion(in, inSize) < 0x10000000) {
    if (inSize > kLetterOffset) {
      out[kFirstSyncOffset] = in[kFirstSyncOffset];
      out[kLetterOffset] = in[kLetterOffset];
    }
  } else {
    ConvertOlderVersion(in, inSize, out, std::min<size_t>(param->cbBufSize, kDefaultDevmodeCapacity));
  }
  DEVMODEW* pub = param->pPublicDMOut;
  if (dmhandler::HasField(pub, offsetof(DEVMODEW, dmYResolution), sizeof(short)) &&
      pub->dmPrintQuality < 0 && pub->dmYResolution > 0)
    pub->dmPrintQuality = pub->dmYResolution;
  return S_OK;
}

HRESULT CDevmodeHandler::MergeDevmode(OEMDMPARAM* param) {
  if (FAILED(ConvertDevmode(param))) return E_FAIL;
  StampHeader(static_cast<BYTE*>(param->pOEMDMOut));
  if (GetCoreKind() != kCoreKindUnidrv) return S_OK;
  HandlePaperInfo(param);
  if (param->pPublicDMOut != nullptr) param->pPublicDMOut->dmFields &= ~DM_NUP;
  return S_OK;
}

void CDevmodeHandler::HandlePaperInfo(OEMDMPARAM* param) {
  const DEVMODEW* in = param->pPublicDMIn;
  DEVMODEW* out = param->pPublicDMOut;
  if (in == nullptr || out == nullptr || in->dmSize < dmhandler::kPaperFieldsEnd ||
      out->dmSize < dmhandler::kPaperFieldsEnd || param->pOEMDMIn == nullptr)
    return;
  CDMLiteAccess* lite = EnsureLiteAccess(const_cast<DEVMODEW*>(in),
                                         static_cast<BYTE*>(param->pOEMDMIn), nullptr, false);
  std::string handling;
  const bool change = lite != nullptr &&
                      lite->GetFeatureOption("ChangePaperInfoHandling", &handling) == S_OK &&
                      handling == "On";
  if (change && (in->dmFields & DM_PAPERSIZE) != 0 && in->dmPaperSize != 0) {
    out->dmPaperSize = in->dmPaperSize;
    out->dmFields |= DM_PAPERSIZE;
    if (in->dmPaperSize == DMPAPER_USER) {
      if (in->dmPaperWidth != 0 && in->dmPaperLength != 0) {
        out->dmPaperWidth = in->dmPaperWidth;
        out->dmPaperLength = in->dmPaperLength;
        out->dmFields |= DM_PAPERSIZE | DM_PAPERLENGTH | DM_PAPERWIDTH;
      }
    } else {
      int32_t width = 0, length = 0;
      if (GetFormSize(in->dmPaperSize, &width, &length)) {
        out->dmPaperWidth = static_cast<short>(std::min(width, length));
        out->dmPaperLength = static_cast<short>(std::max(width, length));
        out->dmFields |= DM_PAPERLENGTH | DM_PAPERWIDTH;
      }
    }
  } else {
    MatchUserPaper(in, out);
  }
  // The rendering side keeps a user size upright and turns the page instead.
  if (m_ownerKind == kDevmodeOwnerRender && out->dmPaperSize == DMPAPER_USER &&
      out->dmPaperLength < out->dmPaperWidth) {
    std::swap(out->dmPaperLength, out->dmPaperWidth);
    out->dmOrientation = out->dmOrientation == DMORIENT_PORTRAIT ? DMORIENT_LANDSCAPE
                                                                  : DMORIENT_PORTRAIT;
  }
}

void CDevmodeHandler::MatchUserPaper(const DEVMODEW* in, DEVMODEW* out) {
  const DWORD sizes = DM_PAPERLENGTH | DM_PAPERWIDTH;
  if ((out->dmFields & sizes) != sizes || (out->dmFields & DM_PAPERSIZE) != 0) return;
  int32_t width = 0, length = 0;
  const bool matches =
      in->dmPaperSize != 0 && GetFormSize(in->dmPaperSize, &width, &length) &&
      ((dmhandler::Near(out->dmPaperWidth, width) && dmhandler::Near(out->dmPaperLength, length)) ||
       (dmhandler::Near(out->dmPaperWidth, length) && dmhandler::Near(out->dmPaperLength, width)));
  out->dmFields |= DM_PAPERSIZE;
  if (!matches) {
    out->dmPaperSize = DMPAPER_USER;
    return;
  }
  out->dmPaperSize = in->dmPaperSize;
  out->dmPaperWidth = static_cast<short>(width);
  out->dmPaperLength = static_cast<short>(length);
  if (in->dmPaperSize != DMPAPER_USER) out->dmFields &= ~sizes;
}

bool CDevmodeHandler::GetFormSize(int32_t paperSize, int32_t* width, int32_t* length) {
  if (paperSize < 1) return false;
  DWORD needed = 0, count = 0;
  EnumFormsW(m_printer, 1, nullptr, 0, &needed, &count);
  if (needed == 0) return false;
  std::vector<BYTE> buffer(needed);
  if (!EnumFormsW(m_printer, 1, buffer.data(), needed, &needed, &count)) return false;
  // Paper size n is form n - 1: only sizes within the database are looked up.
  if (static_cast<DWORD>(paperSize) > count) return false;
  FORM_INFO_1W form;
  std::memcpy(&form, buffer.data() + (paperSize - 1) * sizeof(FORM_INFO_1W), sizeof form);
  *width = form.Size.cx / 100;
  *length = form.Size.cy / 100;
  return true;
}

}  // namespace Qvpf
