// pf/render/xl/src/esc_direct.cpp - PESC_DIRECT_BLT: a JPEG image sent in chunks
// One transfer is in progress at a time; its chunks must come in order. An image left
// unfinished is completed with zero bytes before anything else reaches the stream, so the
// announced image data length always holds.

#include "qvrender/esc_private.h"

#include "esc_input.h"
#include "qvrender/img_bands.h"
#include "qvrender/img_compress.h"
#include "qvrender/rm_output.h"
#include "qvrender/xl_emit.h"

using Qvpf::RenderPDev;
using namespace esc_input;

namespace esc_direct {

// Takes a JPEG image in chunks and passes it to the image writer. EscDirectBlt checks the request,
// has the job prepared through the installed services, lets EscTrackDirectBltChunk judge the chunk
// and then writes it. EscFinishDirectImage closes an image that was broken off. Progress is kept
// in the esc state of the device, while the services are one set shared by all devices and must be
// installed before the first chunk, or each chunk fails.
EscJobServices g_services{};

// An id of 0 means that no transfer is open. The counter is kept, so the next transfer gets a
// different id.
void DropTransfer(Qvpf::EscLayoutState& s) {
  s.bltTransferId = 0;
  s.bltExpected = 0;
  s.bltReceived = 0;
}

// All three low bits must be set; one or two are not enough.
bool PageOutput(const RenderPDev* pdev) { return (pdev->pageState & 0x7) == 0x7; }

/// The job prints in two colours and the page is not black and white.
bool TwoColourPage(const RenderPDev* pdev) {
  return pdev->jobSettings.dualColorOn != 0 && pdev->jobSettings.dualColor != 0 &&
         pdev->jobState.pageColorMode != 1;
}

}  // namespace esc_direct

void EscSetJobServices(const EscJobServices& services) { esc_direct::g_services = services; }

const EscJobServices& esc_input::InstalledJobServices() { return esc_direct::g_services; }

// Returns the transfer id, or 0 when the chunk is refused. The first chunk carries offset 0 and id
// 0; later ones must carry the returned id. For a total of 1000, a chunk of 600 at offset 0 opens
// the transfer, and 400 at offset 600 completes and closes it.
WORD EscTrackDirectBltChunk(RenderPDev* pdev, const BYTE* header) {
  if (pdev == nullptr || header == nullptr) return 0;
  Qvpf::EscLayoutState& s = pdev->esc;
  const DWORD total = U32(header + 8);
  const DWORD offset = U32(header + 12);
  const DWORD size = U32(header + 16);
  const WORD id = U16(header + 20);
  if (s.bltTransferId == 0) {
    if (offset != 0 || id != 0) return 0;
    // Ids run from 1 to 16383 and then start again at 1, because 0 stands for no transfer.
    s.bltTransferCounter = s.bltTransferCounter >= 16383 ? 1 : WORD(s.bltTransferCounter + 1);
    s.bltTransferId = s.bltTransferCounter;
    s.bltExpected = total;
    s.bltReceived = 0;
  } else if (id != s.bltTransferId) {
    // A foreign id ends the open transfer, whereas a wrong offset below only refuses the chunk and
    // leaves the transfer as it was.
    esc_direct::DropTransfer(s);
    return 0;
  } else if (offset != s.bltReceived) {
    return 0;
  }
  const WORD current = s.bltTransferId;
  // Subtracting cannot wrap, since received never exceeds expected; adding size to received could.
  if (size > s.bltExpected - s.bltReceived) return 0;
  s.bltReceived += size;
  if (s.bltReceived == s.bltExpected) esc_direct::DropTransfer(s);
  return current;
}

int EscFinishDirectImage(RenderPDev* pdev) {
  if (pdev == nullptr) return -1;
  Qvpf::EscLayoutState& s = pdev->esc;
  esc_direct::DropTransfer(s);
  if (s.imageOpen == 0) return 0;
  int result = 0;
  static constexpr BYTE kZeros[256] = {};
  while (result == 0 && s.imageOwed != 0) {
    // Pads in blocks of up to 256 bytes: 600 owed bytes go out as 256, 256 and 88.
    const DWORD n = s.imageOwed < sizeof kZeros ? s.imageOwed : DWORD{sizeof kZeros};
    if (OutWrite(pdev->output, n, kZeros) < 0) result = -1;
    s.imageOwed -= n;
  }
  s.imageOwed = 0;
  // The end of the image and the page rotation are still attempted after a failed write, and the
  // state is cleared in any case, so a second call finds nothing open.
  if (XlWriteEndImage(pdev) != 0) result = -1;
  if (s.imageRotation != 0 && XlSetPageRotation(pdev, s.imageRotation) != 0) result = -1;
  s.imageOpen = 0;
  s.imageRotation = 0;
  return result;
}

int EscDirectBlt(RenderPDev* pdev, DWORD inSize, const void* in, DWORD, void*, int query) {
  if (pdev == nullptr) return -1;
  if (query != 0) return pdev->esc.gateOpen == 1 ? 1 : 0;
  if (pdev->esc.gateOpen != 1 || EscCheckPrivateSupport(pdev, 4354, nullptr) != 0)
    return kEscNotNow;
  const BYTE* input = static_cast<const BYTE*>(in);
  if (input == nullptr || inSize < 4) return kEscBadSize;
  const DWORD size = UsableSize(inSize, U32(input));
  DirectBlt d;
  if (!ParseDirectBlt(input, input + kHeaderAt, size, &d)) return kEscBadSize;
  if ((d.firstValue >= 1 && d.firstValue <= 3) || d.params == nullptr) return kEscBadSize;
  if (U32(d.params + 28) != kEscDirectRop || esc_direct::TwoColourPage(pdev)) return kEscNotNow;
  // A larger chunk could not be written whole; nothing is written for it.
  if (d.chunkSize > kEscMaxDirectChunk || (d.chunkSize != 0 && d.jpeg == nullptr))
    return kEscBadSize;

  Qvpf::EscLayoutState& s = pdev->esc;
  // Set only around the prepare call, so code reached from it can tell that a direct image is the
  // cause.
  s.inDirectBlt = 1;
  const int prepared = esc_direct::g_services.prepareForDrawing != nullptr
                           ? esc_direct::g_services.prepareForDrawing(pdev)
                           : -1;
  s.inDirectBlt = 0;
  if (prepared != 0) return kEscFailed;

  const WORD before = s.bltTransferId;
  const WORD id = EscTrackDirectBltChunk(pdev, input + kHeaderAt);
  // An id that went from set to 0 on a refused chunk means this chunk broke the transfer off, so
  // its image must be completed. A normal last chunk also clears the id but returns a non-zero
  // one.
  if (before != 0 && s.bltTransferId == 0 && id == 0) EscFinishDirectImage(pdev);
  if (id == 0) return kEscBadSize;
  // Bands drawn earlier must reach the stream before the image does.
  ImgFlushPendingBands(pdev, 1);
  const int drawn = ImgWriteDirectImage(pdev, input, input + kHeaderAt, size);
  if (drawn != 0) return drawn;
  if (esc_direct::PageOutput(pdev) && pdev->jobState.pageColorMode == 0) {
    pdev->jobState.pageColorMode = 2;
    pdev->colorCollector.active = 0;
  }
  return id;
}
