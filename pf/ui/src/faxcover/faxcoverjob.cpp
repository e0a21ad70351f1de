// pf/ui/src/faxcover/faxcoverjob.cpp - the fax cover page as job bytes
#include "qvui/faxcover/faxcoverjob.h"

#include "qvpf/datamgr.h"
#include "qvpf/devicemodelmgr.h"
#include "qvui/faxcover/faxcoversheet.h"
#include "win/error.h"
#include "win/gdi.h"
#include "win/spooler.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace Qvpf {

namespace {

/// The text a pointer field of the packed block points to, when it lies in the block after
/// the record and ends there; empty otherwise.
std::u16string PackedText(std::span<const BYTE> block, size_t field) {
  uintptr_t pointer = 0;
  std::memcpy(&pointer, block.data() + field, sizeof pointer);
  const uintptr_t base = reinterpret_cast<uintptr_t>(block.data());
  // The pointer is an absolute address, so the block must still lie where it was when its fields
  // were filled. It is compared as a number and turned into an offset; a null or outside pointer
  // gives an empty text without being followed.
  if (pointer < base + kCoverSheetRecordSize || pointer >= base + block.size()) return {};
  const size_t at = pointer - base;
  std::u16string text;
  // Asking for i + 1 keeps both bytes of a character inside the block; a single odd byte at the
  // end is ignored. The copy by memcpy allows a text that starts at an odd offset.
  for (size_t i = at; i + 1 < block.size(); i += 2) {
    char16_t c = 0;
    std::memcpy(&c, block.data() + i, 2);
    if (c == 0) return text;
    text.push_back(c);
  }
  return {};  // no terminator inside the block
}

/// The strings of the multi-string at \p field, closed by an empty one inside the block.
std::vector<std::u16string> PackedList(std::span<const BYTE> block, size_t field) {
  uintptr_t pointer = 0;
  std::memcpy(&pointer, block.data() + field, sizeof pointer);
  const uintptr_t base = reinterpret_cast<uintptr_t>(block.data());
  if (pointer < base + kCoverSheetRecordSize || pointer >= base + block.size()) return {};
  std::vector<std::u16string> texts;
  std::u16string current;
  for (size_t i = pointer - base; i + 1 < block.size(); i += 2) {
    char16_t c = 0;
    std::memcpy(&c, block.data() + i, 2);
    if (c != 0) {
      current.push_back(c);
      continue;
    }
    // An empty string closes the list: A, 0, B, 0, 0 gives A and B, and a lone 0 gives an empty
    // list.
    if (current.empty()) return texts;
    texts.push_back(std::move(current));
    // A moved-from string has no promised content, so it is emptied before the next name is
    // gathered.
    current.clear();
  }
  return {};  // not closed inside the block
}

// Reads the leading whole number: "12.7" gives 12, and a text that starts with no number gives 0.
int32_t Number(const std::string& text) {
  return static_cast<int32_t>(std::strtol(text.c_str(), nullptr, 10));
}

}  // namespace

// Fails only for a missing or too short block. A text whose pointer or terminator is bad comes out
// empty and the call still succeeds, so callers see it as a text that was not given.
bool ReadCoverSheetInfo(std::span<const BYTE> block, CoverSheetInfo& info) {
  info = {};
  if (block.data() == nullptr || block.size() < kCoverSheetRecordSize) return false;
  std::memcpy(&info.wanted, block.data(), 4);
  info.paper = block[4];
  info.recipientKind = block[5];
  info.senderFlag = block[6];
  info.recipients = PackedList(block, 8);
  info.recipient = PackedText(block, 16);
  info.message = PackedText(block, 24);
  info.sender[0] = PackedText(block, 32);
  info.sender[1] = PackedText(block, 40);
  info.senderLine48 = PackedText(block, 48);
  info.senderLine56 = PackedText(block, 56);
  // The third sender text lies after the two separate sender lines, so the offsets do not follow
  // the order of the array.
  info.sender[2] = PackedText(block, 64);
  return true;
}

// Rounds to the nearest pixel for sizes from zero up: 210000 at 96 dpi is 793.7, plus 0.5 and cut
// to 794.
int CoverSheetPixels(int32_t micrometres, int dpi) {
  const float scaled = static_cast<float>(micrometres) * static_cast<float>(dpi) / 1000.0f / 25.4f;
  return static_cast<int>(static_cast<double>(scaled) + 0.5);
}

CoverPageBlock::CoverPageBlock(std::span<const uint8_t> page) {
  if (!m_block->Append(page.data(), page.size())) m_block->Clear();
}

// The layout is the used count, the capacity, then the bytes from offset 8. The size follows the
// capacity, not the used count: 5 bytes used of 16 make an item of 28, with zeros from offset 13
// on.
std::vector<BYTE> CoverPageBlock::ItemBytes() const {
  std::vector<BYTE> item(size_t{capacity()} + 12, 0);
  const uint32_t head[2] = {used(), capacity()};
  std::memcpy(item.data(), head, sizeof head);
  // An empty page may have no data pointer, and memcpy must not be given a null one even for zero
  // bytes.
  if (used() != 0) std::memcpy(item.data() + 8, page().data(), used());
  return item;
}

template <class Manager>
void CFaxCoverSheetJobGenerator<Manager>::GetCoverSheetPaperName(std::string& name,
                                                                 const CoverSheetInfo& info) {
  name = info.paper == 0 ? "A4" : info.paper == 1 ? "Letter" : "";
}

// Size and area are looked up separately, and whichever lookup fails or returns too few texts
// leaves its own values at zero.
template <class Manager>
void CFaxCoverSheetJobGenerator<Manager>::GetCoverSheetGeometry(Manager* manager,
                                                                const CoverSheetInfo& info,
                                                                int32_t size[2], int32_t area[4]) {
  std::string paper;
  GetCoverSheetPaperName(paper, info);
  size[0] = size[1] = 0;
  area[0] = area[1] = area[2] = area[3] = 0;
  if (manager == nullptr) return;
  std::vector<std::string> texts;
  // The manager's order: bottom, top, right, left.
  if (SUCCEEDED(manager->GetOptionKeywordValue("PaperSize", paper, "ImageableArea", texts)) &&
      texts.size() >= 4) {
    // Reordered to left, top, right, bottom, so that Generate can take right minus left as the
    // width and bottom minus top as the height.
    area[0] = Number(texts[3]);
    area[1] = Number(texts[1]);
    area[2] = Number(texts[2]);
    area[3] = Number(texts[0]);
  }
  // Emptied so that the count checked next cannot include texts of the first lookup.
  texts.clear();
  if (SUCCEEDED(manager->GetOptionKeywordValue("PaperSize", paper, "PaperDimension", texts)) &&
      texts.size() >= 2) {
    size[0] = Number(texts[0]);
    size[1] = Number(texts[1]);
  }
}

// The result is emptied first, so every early return hands back an empty page. Otherwise the page
// is drawn into a spooler and then framed by the injection for the printer's language.
template <class Manager>
CoverPageBlock& CFaxCoverSheetJobGenerator<Manager>::Generate(CoverPageBlock& result,
                                                              IDataMgr* data, HANDLE printer,
                                                              const CoverSheetInfo& info,
                                                              const DEVMODEW* devmode) {
  result = CoverPageBlock();
  Manager* manager = data != nullptr ? dynamic_cast<Manager*>(data->GetDeviceModelMgr()) : nullptr;
  if (manager == nullptr || printer == nullptr || devmode == nullptr) return result;

  DWORD needed = 0;
  // The first call only asks for the size; if it fails, needed stays too small and the next check
  // ends the job.
  GetPrinterW(printer, 2, nullptr, 0, &needed);
  if (needed < sizeof(PRINTER_INFO_2W)) return result;
  std::vector<BYTE> buffer(needed);
  if (!GetPrinterW(printer, 2, buffer.data(), needed, &needed)) return result;
  // The name and device mode point into the buffer, which must therefore live until the DC is
  // created.
  const auto* printerInfo = reinterpret_cast<const PRINTER_INFO_2W*>(buffer.data());
  HDC printerDc = CreateDCW(u"WINSPOOL", printerInfo->pPrinterName, nullptr, printerInfo->pDevMode);
  if (printerDc == nullptr) return result;
  HDC memory = CreateCompatibleDC(printerDc);
  // A compatible DC does not depend on the one it was made from, so the printer's DC can go at
  // once.
  DeleteDC(printerDc);
  if (memory == nullptr) return result;

  std::string pdl, paper;
  GetCoverSheetPaperName(paper, info);
  std::unique_ptr<IDFaxCoverSheetInjection> injection;
  if (SUCCEEDED(manager->GetOptionString("PDLKind", pdl))) {
    if (pdl == "PS")
      injection = std::make_unique<CDFaxCoverSheetInjection_PS>();
    else if (pdl == "PCL")
      injection = std::make_unique<CDFaxCoverSheetInjection_PCL>();
  }
  // Another paper than A4 and Letter has no page: neither a 0 x 0 one nor half a frame.
  if (!injection || paper.empty()) {
    DeleteDC(memory);
    return result;
  }

  CPrintDC printDc(memory, manager, const_cast<DEVMODEW*>(devmode));
  CXSpooler spooler;
  printDc.m_output = &spooler;
  ByteBlock output;
  {
    // The graphics ends with this block, before the spooler is read below, so anything its
    // destructor still writes would be included.
    CGraphics graphics(&printDc);
    int32_t size[2], area[4];
    GetCoverSheetGeometry(manager, info, size, area);
    const int x = m_screen->dpiX, y = m_screen->dpiY;
    CoverSheetDrawing drawing;
    drawing.graphics = &graphics;
    drawing.memoryDc = memory;
    // These are screen pixels, the unit the page is laid out in; DrawTextAsPath scales them up to
    // the printer's resolution.
    drawing.pageWidth = CoverSheetPixels(size[0], x);
    drawing.pageHeight = CoverSheetPixels(size[1], y);
    drawing.areaLeft = CoverSheetPixels(area[0], x);
    drawing.areaTop = CoverSheetPixels(area[1], y);
    drawing.areaWidth = CoverSheetPixels(area[2] - area[0], x);
    drawing.areaHeight = CoverSheetPixels(area[3] - area[1], y);
    drawing.screen = std::make_unique<GDIInfo>();
    drawing.info = &info;
    drawing.data = data;
    const FaxPaperSize paperSize{size[0], size[1]};
    const FaxResolution resolution{graphics.m_resolution[0], graphics.m_resolution[1]};
    if (graphics.Driver() == nullptr ||
        !injection->BeginCoverPage(paper, paperSize, resolution, output)) {
      DeleteDC(memory);
      return result;
    }
    DrawCoverSheetPage(drawing);
  }
  DeleteDC(memory);
  // The order makes the job: BeginCoverPage has already written to output, the drawn page follows,
  // and EndCoverPage closes it.
  output.Append(spooler.Block().data(), spooler.Block().used());
  injection->EndCoverPage(output);
  result = CoverPageBlock(output.bytes());
  return result;
}

// The member bodies are in this source file, so another manager type needs its own instantiation
// here or its users will not link.
template class CFaxCoverSheetJobGenerator<CDeviceModelMgr>;

}  // namespace Qvpf
