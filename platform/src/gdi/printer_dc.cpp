// platform/src/gdi/printer_dc.cpp - DCs of the spooler's printers: pages, jobs, escapes
// A printer DC has the DEVMODE's resolution over its page and records every call for the
// host. It draws no pixels unless the host asked for rastering when it was made; its
// documents are spooler jobs (with no bytes of their own) and its escapes go to the host's
// responder.

#include "gdi/gdi_objects.h"
#include "gdi/mapping.h"

#include "host/gdi.h"
#include "host/printhost.h"
#include "host/printui.h"
#include "host/spooler.h"
#include "host/spoolfile.h"
#include "printui/ui_session.h"
#include "win/docevent.h"
#include "win/error.h"
#include "win/file.h"
#include "win/spooler.h"

#include <algorithm>
#include <cstring>

namespace qv::gdi {
namespace {

/// The calls of one printer DC. A long journal grows in blocks that double up to a
/// limit, and a call once kept never moves.
class CallJournal {
 public:
  size_t size() const { return m_size; }
  // The index must be below size(); it is not checked.
  host::PrinterDcCall& operator[](size_t i) {
    auto [block, at] = locate(i);
    return m_blocks[block][at];
  }
  void push_back(host::PrinterDcCall&& call) {
    // A block is filled only to its reserved capacity, so push_back does not reallocate it. The
    // outer vector may move the block objects as it grows, but the calls they own stay where they
    // are.
    if (m_blocks.empty() || m_blocks.back().size() == m_blocks.back().capacity()) {
      m_blocks.emplace_back();
      // The new block is already in the list, so its own index is the size less one.
      m_blocks.back().reserve(blockSize(m_blocks.size() - 1));
    }
    m_blocks.back().push_back(std::move(call));
    ++m_size;
  }
  template <class F>
  void forEach(F f) const {
    for (const auto& b : m_blocks)
      for (const auto& c : b) f(c);
  }

 private:
  static constexpr size_t kFirst = 64, kLast = 8192;  // kLast = kFirst * 2^7
  // Sizes run 64, 128, 256 up to 4096 for block 6; from block 7 on each block holds 8192.
  static size_t blockSize(size_t block) { return block >= 7 ? kLast : kFirst << block; }
  std::pair<size_t, size_t> locate(size_t i) const {
    // Blocks 0..6 hold kFirst * (2^7 - 1) calls; kLast each after them.
    constexpr size_t kDoubling = kFirst * ((size_t{1} << 7) - 1);
    // The doubling blocks hold 64 * 127 = 8128 calls, so call 8128 is place 0 of block 7. Call
    // 20000 lies 11872 past them, which is block 8, place 3680.
    if (i >= kDoubling) return {7 + (i - kDoubling) / kLast, (i - kDoubling) % kLast};
    // Walks down through the doubling blocks: for call 200, taking off 64 leaves 136, taking off
    // 128 leaves 8, so it is block 2, place 8.
    size_t block = 0;
    while (i >= blockSize(block)) i -= blockSize(block++);
    return {block, i};
  }
  std::vector<std::vector<host::PrinterDcCall>> m_blocks;
  size_t m_size = 0;
};

// records and journals run in parallel: one index, kept in the DC's PrinterLink, serves both.
// Entries stay after their DC is deleted, so its calls can still be read; a reset replaces the
// whole table.
struct PrinterDcTable {
  std::vector<host::PrinterDc> records;
  /// The calls of each record (its own \c calls stay empty).
  std::vector<CallJournal> journals;
  size_t live = 0;           ///< printer DCs not yet deleted: no journal lookups while 0
  bool drawingCalls = true;  ///< host::setPrinterDcJournal
  bool raster = false;
  host::EscapeResponder responder;
  // One font list for each printer name, the names compared without regard to ASCII case.
  std::vector<std::pair<std::u16string, std::vector<host::DeviceFont>>> deviceFonts;
};

PrinterDcTable& prnTable() {
  // Made on first use and not freed, so it stays usable while other static objects are being
  // destroyed.
  static auto* t = new PrinterDcTable;
  return *t;
}

const bool kPrinterDcResetRegistered = host::registerReset([] {
  std::lock_guard<std::recursive_mutex> g(gdiLock());
  // Puts the settings, the responder and the device fonts back to their defaults along with the
  // records. Code that kept a record index while unlocked must test it again, as prnStartDoc and
  // ExtEscape do before storing an answer.
  prnTable() = PrinterDcTable{};
});

// Folds only a to z; other letters must match exactly.
bool prnEqualsNoCase(std::u16string_view a, std::u16string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char16_t x = a[i], y = b[i];
    if (x >= u'a' && x <= u'z') x = static_cast<char16_t>(x - 32);
    if (y >= u'a' && y <= u'z') y = static_cast<char16_t>(y - 32);
    if (x != y) return false;
  }
  return true;
}

// The public part of a DEVMODE, its missing tail zero.
DEVMODEW prnPublicPart(const std::vector<uint8_t>& bytes) {
  DEVMODEW dm{};
  // A shorter DEVMODE leaves the rest of dm zero; in a longer one the driver's private bytes
  // behind the public struct are cut off.
  std::memcpy(&dm, bytes.data(), std::min(bytes.size(), sizeof dm));
  return dm;
}

// The DEVMODE's bytes: the caller's (dmSize + dmDriverExtra), or the printer's default.
bool prnDevmodeBytes(HANDLE printer, const DEVMODEW* pdm, std::vector<uint8_t>& out) {
  if (pdm != nullptr) {
    // The fields for orientation, paper and resolution all lie before dmFormName, so a DEVMODE
    // that reaches this far has them. The form name itself may be missing.
    if (pdm->dmSize < offsetof(DEVMODEW, dmFormName)) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return false;
    }
    const auto* b = reinterpret_cast<const uint8_t*>(pdm);
    out.assign(b, b + pdm->dmSize + pdm->dmDriverExtra);
    return true;
  }
  DWORD needed = 0;
  // This first call only asks for the size; it is expected to fail and set needed.
  GetPrinterW(printer, 2, nullptr, 0, &needed);
  std::vector<BYTE> buf(needed);
  if (needed == 0 || !GetPrinterW(printer, 2, buf.data(), needed, &needed)) return false;
  const auto* info = reinterpret_cast<const PRINTER_INFO_2W*>(buf.data());
  // A printer without a default DEVMODE still succeeds, with out left empty. prnPublicPart then
  // yields zeros, and the DC becomes A4 at 300 dpi.
  if (info->pDevMode != nullptr) {
    const auto* b = reinterpret_cast<const uint8_t*>(info->pDevMode);
    out.assign(b, b + info->pDevMode->dmSize + info->pDevMode->dmDriverExtra);
  }
  return true;
}

// The page in tenths of a millimetre: dmPaperWidth and dmPaperLength when both are given,
// else the form of dmPaperSize, else the form named, else A4; landscape turns it.
void prnPageSize(const DEVMODEW& dm, int& width, int& height) {
  width = 2100;
  height = 2970;
  const auto& forms = host::predefinedForms();
  if ((dm.dmFields & DM_PAPERWIDTH) && (dm.dmFields & DM_PAPERLENGTH) && dm.dmPaperWidth > 0 &&
      dm.dmPaperLength > 0) {
    width = dm.dmPaperWidth;
    height = dm.dmPaperLength;
  } else if (dm.dmPaperSize > 0 && static_cast<size_t>(dm.dmPaperSize) <= forms.size()) {
    // Paper numbers count from 1 and the list from 0. Form sizes are in thousandths of a
    // millimetre, so 210000 / 100 gives 2100 tenths.
    const host::Form& f = forms[static_cast<size_t>(dm.dmPaperSize) - 1];
    width = static_cast<int>(f.size.cx / 100);
    height = static_cast<int>(f.size.cy / 100);
  } else if (dm.dmFields & DM_FORMNAME) {
    // A name that fills dmFormName may have no terminator, so the length is counted with the array
    // size as its limit.
    size_t n = 0;
    while (n < CCHFORMNAME && dm.dmFormName[n] != 0) ++n;
    std::u16string_view name(dm.dmFormName, n);
    // Searches the full list of forms, not only the predefined ones. A name that matches none
    // leaves the A4 size set above.
    for (const host::Form& f : host::forms())
      if (prnEqualsNoCase(f.name, name)) {
        width = static_cast<int>(f.size.cx / 100);
        height = static_cast<int>(f.size.cy / 100);
        break;
      }
  }
  if ((dm.dmFields & DM_ORIENTATION) && dm.dmOrientation == DMORIENT_LANDSCAPE)
    std::swap(width, height);
}

// Tenths of a millimetre at \p dpi, to the nearest pixel.
int prnPixels(int tenthsMm, int dpi) {
  // An inch is 254 tenths of a millimetre. Numerator and divisor are doubled so that adding 254
  // rounds by half a pixel: 2100 at 300 dpi is 1260254 / 508 = 2480, and 2970 gives 3508. The
  // product is formed in 64 bits.
  return static_cast<int>((int64_t{tenthsMm} * dpi * 2 + 254) / 508);
}

constexpr UINT kFilterPlaces = 14;

// Sends a document event to the driver when it asked for it; 0 when not sent. No GDI
// lock is held: the plug-in may make DCs and windows of its own meanwhile.
int prnEvent(const std::shared_ptr<DocEvents>& ev, HDC dc, int event, ULONG cbIn, PVOID in,
             ULONG cbOut = 0, PVOID out = nullptr) {
  // ev is null for a DC whose printer has no UI plug-in, so callers may send events without
  // testing for one.
  if (!ev || !ev->wants(event)) return DOCUMENTEVENT_UNSUPPORTED;
  return qv::printui::documentEvent(ev->printer, ev->spooler, dc, event, cbIn, in, cbOut, out);
}

// QUERYFILTER: the events the driver wants. Only the places given are read; a failure or
// 0 means every event.
void prnQueryFilter(DocEvents& ev) {
  // DOCEVENT_FILTER ends in an array that runs past the struct, so room for the places is added
  // behind it. A vector of DWORD rather than bytes keeps the buffer aligned for the struct's
  // fields.
  std::vector<DWORD> buf(sizeof(DOCEVENT_FILTER) / sizeof(DWORD) + kFilterPlaces, 0);
  auto* f = reinterpret_cast<DOCEVENT_FILTER*>(buf.data());
  // Counts the header and 14 places of 4 bytes, not the slack at the end of buf.
  f->cbSize = static_cast<UINT>(offsetof(DOCEVENT_FILTER, aDocEventCall) + kFilterPlaces * 4);
  f->cElementsAllocated = kFilterPlaces;
  const int r = qv::printui::documentEvent(ev.printer, ev.spooler, nullptr,
                                           DOCUMENTEVENT_QUERYFILTER, 0, nullptr, f->cbSize, f);
  if (r != DOCUMENTEVENT_SUCCESS) return;
  ev.all = false;
  // The count the driver gives, never more than the places it was given.
  const UINT n = std::min<UINT>(f->cElementsReturned, kFilterPlaces);
  ev.wanted.assign(f->aDocEventCall, f->aDocEventCall + n);
}

// The rendering plug-in of the driver behind a DC, enabled for \p devmode; null when the
// driver names none (PScript5) or it is not installed.
std::shared_ptr<host::PrintHost> prnRender(const std::u16string& printer,
                                           const std::vector<uint8_t>& devmode) {
  const std::u16string path = host::renderPluginPath(printer);
  if (path.empty() || GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES) return nullptr;
  host::PrintHostOptions o;
  o.printer = printer;
  o.plugin = path;
  o.applicationDevmode = devmode;
  auto h = std::make_shared<host::PrintHost>(std::move(o));
  // A plug-in that does not open counts as none: the DC keeps the page worked out from its
  // DEVMODE, and its jobs go straight to the spooler.
  if (!h->open()) return nullptr;
  return h;
}

// The resolution, printable area and sheet of the driver's GDIINFO, where it gives them.
void prnTakeGdiInfo(const GDIINFO& g, DeviceCaps& caps) {
  constexpr ULONG kMaxPixels = 1u << 20;
  // Resolution and printable area are taken together or not at all. One value that is zero or too
  // large leaves caps as the DEVMODE made them.
  if (g.ulLogPixelsX == 0 || g.ulLogPixelsY == 0 || g.ulLogPixelsX > 0x7FFF ||
      g.ulLogPixelsY > 0x7FFF || g.ulHorzRes == 0 || g.ulVertRes == 0 || g.ulHorzRes > kMaxPixels ||
      g.ulVertRes > kMaxPixels)
    return;
  caps.dpiX = static_cast<int>(g.ulLogPixelsX);
  caps.dpiY = static_cast<int>(g.ulLogPixelsY);
  caps.width = static_cast<int>(g.ulHorzRes);
  caps.height = static_cast<int>(g.ulVertRes);
  if (g.ulHorzSize > 0 && g.ulHorzSize < kMaxPixels) caps.widthMm = static_cast<int>(g.ulHorzSize);
  if (g.ulVertSize > 0 && g.ulVertSize < kMaxPixels) caps.heightMm = static_cast<int>(g.ulVertSize);
  // The sheet must be at least as large as the printable area, otherwise the upper bounds of the
  // clamps below would be negative. With 2400 printable pixels on a sheet of 2480, offsetX may be
  // 0 to 80.
  if (g.szlPhysSize.cx >= caps.width && g.szlPhysSize.cy >= caps.height &&
      g.szlPhysSize.cx <= LONG{kMaxPixels} && g.szlPhysSize.cy <= LONG{kMaxPixels}) {
    caps.physWidth = g.szlPhysSize.cx;
    caps.physHeight = g.szlPhysSize.cy;
    caps.offsetX = std::clamp<LONG>(g.ptlPhysOffset.x, 0, g.szlPhysSize.cx - caps.width);
    caps.offsetY = std::clamp<LONG>(g.ptlPhysOffset.y, 0, g.szlPhysSize.cy - caps.height);
  }
}

// Makes the DC in a fixed order: open the printer, let the UI plug-in refuse or replace the
// DEVMODE, start the rendering plug-in, work out the page, then add the DC and its record under
// the lock. The plug-in is told of the finished DC last, with the lock released.
HDC prnCreate(LPCWSTR driver, LPCWSTR device, const DEVMODEW* pdm, bool informationOnly) {
  if (device == nullptr || (driver != nullptr && prnEqualsNoCase(driver, u"DISPLAY"))) {
    SetLastError(device == nullptr ? ERROR_INVALID_PARAMETER : ERROR_NOT_SUPPORTED);
    return nullptr;
  }
  // OpenPrinterW and the event struct take a writable string, so they get this copy.
  std::u16string name(device);
  HANDLE printer = nullptr;
  // From here until the DC's link takes the handle, each failing return has to close it.
  if (!OpenPrinterW(name.data(), &printer, nullptr)) return nullptr;
  std::shared_ptr<DocEvents> events;
  if (host::hasUiPlugin(name)) {
    events = std::make_shared<DocEvents>();
    events->printer = name;
    events->spooler = printer;
    // Must come before the first event, because prnEvent consults the filter read here.
    prnQueryFilter(*events);
    DOCEVENT_CREATEDCPRE pre{const_cast<PWSTR>(driver), name.data(), const_cast<PDEVMODEW>(pdm),
                             informationOnly ? TRUE : FALSE};
    PDEVMODEW given = nullptr;
    // A refusal at this point ends the creation before a DC or a record exists, so only the
    // printer handle has to be undone.
    if (prnEvent(events, nullptr, DOCUMENTEVENT_CREATEDCPRE, sizeof pre, &pre, sizeof given,
                 &given) == DOCUMENTEVENT_FAILURE) {
      ClosePrinter(printer);
      SetLastError(ERROR_CANCELLED);
      return nullptr;
    }
    // The driver may hand a DEVMODE of its own for the DC.
    if (given != nullptr) pdm = given;
  }
  // The DEVMODE is copied here, so neither the caller's nor the driver's pointer is needed for the
  // rest of the DC's life.
  std::vector<uint8_t> devmode;
  if (!prnDevmodeBytes(printer, pdm, devmode)) {
    ClosePrinter(printer);
    return nullptr;
  }
  std::shared_ptr<host::PrintHost> render;
  // Only a DC made by CreateDCW for a printer with a UI plug-in gets a rendering plug-in; an
  // information context does without.
  if (events && !informationOnly) render = prnRender(name, devmode);
  DEVMODEW dm = prnPublicPart(devmode);
  auto caps = std::make_shared<DeviceCaps>();
  // Resolution: dmPrintQuality, dmYResolution for y when given; the DMRES_ codes and 0
  // stand for 300.
  caps->dpiX = dm.dmPrintQuality > 0 ? dm.dmPrintQuality : 300;
  // A print quality of 600 without DM_YRESOLUTION gives 600 by 600; with the flag and a
  // dmYResolution of 1200 it gives 600 by 1200.
  caps->dpiY =
      (dm.dmFields & DM_YRESOLUTION) && dm.dmYResolution > 0 ? dm.dmYResolution : caps->dpiX;
  int w = 0, h = 0;
  prnPageSize(dm, w, h);
  // Tenths to whole millimetres, rounded to nearest: 2159 becomes 216 and 2794 becomes 279.
  caps->widthMm = (w + 5) / 10;
  caps->heightMm = (h + 5) / 10;
  caps->width = std::max(prnPixels(w, caps->dpiX), 1);
  caps->height = std::max(prnPixels(h, caps->dpiY), 1);
  // With a driver behind the DC, GDI answers what the driver's GDIINFO told it.
  if (render) prnTakeGdiInfo(render->gdiInfo(), *caps);

  // Taken only now, because the plug-in calls above must run without the lock.
  std::unique_lock<std::recursive_mutex> g(gdiLock());
  auto dc = std::make_unique<DcObj>();
  PrinterDcTable& t = prnTable();
  if (t.raster && !informationOnly) {
    auto page = std::make_unique<Surface>();
    if (!makeSurface(*page, caps->width, caps->height, 32, true, dibStride(caps->width, 32))) {
      ClosePrinter(printer);
      return nullptr;
    }
    // All bytes 0xFF make the page white.
    std::fill(page->storage.begin(), page->storage.end(), BYTE{0xFF});
    dc->page = std::move(page);
  }
  dc->printerCaps = caps;
  dc->printer = std::make_unique<PrinterLink>();
  // The index this DC's record will get when it is pushed below. The lock is held until then, so
  // no other DC can take it.
  dc->printer->record = t.records.size();
  dc->printer->informationOnly = informationOnly;
  dc->printer->spooler = printer;
  dc->printer->events = events;
  dc->printer->render = render;
  dc->pen = static_cast<HPEN>(GetStockObject(BLACK_PEN));
  dc->brush = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  dc->font = static_cast<HFONT>(GetStockObject(SYSTEM_FONT));
  dc->palette = static_cast<HPALETTE>(GetStockObject(DEFAULT_PALETTE));
  // The stock objects are put into the DC directly, so their selection counts must be raised by
  // hand.
  for (HGDIOBJ o : {static_cast<HGDIOBJ>(dc->pen), static_cast<HGDIOBJ>(dc->brush),
                    static_cast<HGDIOBJ>(dc->font), static_cast<HGDIOBJ>(dc->palette)})
    if (Object* obj = findObject(o)) ++obj->selections;
  host::PrinterDc record;
  record.printer = name;
  record.informationContext = informationOnly;
  record.devmode = devmode;
  record.dpiX = caps->dpiX;
  record.dpiY = caps->dpiY;
  record.pageWidth = caps->width;
  record.pageHeight = caps->height;
  HDC handle = static_cast<HDC>(addObject(std::move(dc)));
  record.dc = handle;
  // Record and journal are added together, which keeps the two lists in step.
  t.records.push_back(std::move(record));
  t.journals.emplace_back();
  ++t.live;
  if (events) {
    // A copy, because once the lock is released another thread may grow or reset the table and
    // leave a pointer into the record dangling.
    std::vector<uint8_t> copy = t.records.back().devmode;
    g.unlock();
    PDEVMODEW used = reinterpret_cast<PDEVMODEW>(copy.data());
    // The event carries the address of the DEVMODE pointer, so its size is that of a pointer and
    // not of the DEVMODE.
    prnEvent(events, handle, DOCUMENTEVENT_CREATEDCPOST, sizeof used, &used);
  }
  return handle;
}

// What a call needs of its DC outside the lock.
struct PrnLinks {
  // Shared ownership keeps both objects alive for a call in progress even if the DC is deleted
  // meanwhile.
  std::shared_ptr<DocEvents> events;
  std::shared_ptr<host::PrintHost> render;
  // This flag and the two after it are a snapshot. They decide which events to send; the calls
  // look at the DC again under the lock before they change its state.
  bool docOpen = false;
  bool pageOpen = false;
  bool informationOnly = false;
};

// The DC when it is a printer's (ERROR_INVALID_HANDLE otherwise).
DcObj* prnFind(HDC hdc) {
  DcObj* dc = findDc(hdc);
  if (dc == nullptr) return nullptr;
  if (!dc->printer) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  return dc;
}

// The reference holds only under the lock and until another record is added, which may move the
// list.
host::PrinterDc& prnRecord(const DcObj& dc) { return prnTable().records[dc.printer->record]; }

void prnKeepPage(DcObj& dc) {
  // Without rastering there is no page surface, and the record gets no pictures.
  if (!dc.page) return;
  const Surface& s = *dc.page;
  host::PrinterPage page;
  page.width = s.width;
  page.height = s.height;
  page.pixels.reserve(static_cast<size_t>(s.width) * static_cast<size_t>(s.height));
  for (int y = 0; y < s.height; ++y)
    for (int x = 0; x < s.width; ++x) page.pixels.push_back(s.colorOf(s.raw(x, y)));
  prnRecord(dc).pages.push_back(std::move(page));
}

// The caller holds the lock. The picture is kept and the page marked closed before anything is
// sent, so a page that fails to go out is still recorded and is not left open.
int prnEndPage(DcObj& dc) {
  if (!dc.printer->pageOpen) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return SP_ERROR;
  }
  prnKeepPage(dc);
  dc.printer->pageOpen = false;
  if (dc.printer->render) return dc.printer->render->sendPage() ? 1 : SP_ERROR;
  return EndPagePrinter(dc.printer->spooler) ? 1 : SP_ERROR;
}

using PrnGuard = std::lock_guard<std::recursive_mutex>;

}  // namespace

// The calls of a document, kept with the drawing calls off too.
bool documentCall(std::string_view name) {
  for (std::string_view d : {"StartDocW", "StartPage", "EndPage", "EndDoc", "AbortDoc", "ResetDCW",
                             "ExtEscape", "DeleteDC"})
    if (name == d) return true;
  return false;
}

void journal(HDC hdc, const char* name, std::vector<int64_t> args, std::u16string_view text,
             const void* data, size_t size) {
  PrinterDcTable& t = prnTable();
  // Quick way out for drawing on other DCs while no printer DC exists.
  if (t.live == 0) return;
  PrnGuard g(gdiLock());
  // With drawing calls off only the names documentCall knows are kept. prnStartDoc and ExtEscape
  // rely on theirs being kept, since they take the last journal entry as their own.
  if (!t.drawingCalls && !documentCall(name)) return;
  auto* dc = find<DcObj>(hdc, ObjKind::DC);
  if (dc == nullptr || !dc->printer) return;
  host::PrinterDcCall call;
  call.name = name;
  call.args = std::move(args);
  call.text = text;
  if (data != nullptr && size > 0) {
    const auto* b = static_cast<const uint8_t*>(data);
    call.data.assign(b, b + size);
  }
  prnTable().journals[dc->printer->record].push_back(std::move(call));
}

// The first value is the object's OBJ_ code and its attributes follow; a lone 0 stands for an
// unknown handle or a kind that is not described. text is set only for a font, to its face name.
std::vector<int64_t> journalObject(HGDIOBJ h, std::u16string& text) {
  Object* o = findObject(h);
  if (o == nullptr) return {0};
  switch (o->kind) {
    case ObjKind::Pen: {
      auto* p = static_cast<PenObj*>(o);
      return {OBJ_PEN, p->style, p->width, p->color};
    }
    case ObjKind::Brush: {
      auto* b = static_cast<BrushObj*>(o);
      return {OBJ_BRUSH, b->style, b->color, b->hatch};
    }
    case ObjKind::Font: {
      const LOGFONTW& lf = static_cast<FontObj*>(o)->logFont;
      text = std::u16string(lf.lfFaceName, std::char_traits<char16_t>::length(lf.lfFaceName));
      return {OBJ_FONT,    lf.lfHeight, lf.lfWidth,     lf.lfEscapement, lf.lfOrientation,
              lf.lfWeight, lf.lfItalic, lf.lfUnderline, lf.lfStrikeOut,  lf.lfCharSet};
    }
    case ObjKind::Region: {
      auto* r = static_cast<RegionObj*>(o);
      // Four values follow for each rectangle, so a region of two rectangles gives nine values in
      // all.
      std::vector<int64_t> v{OBJ_REGION};
      for (const RECT& rc : r->rects) v.insert(v.end(), {rc.left, rc.top, rc.right, rc.bottom});
      return v;
    }
    case ObjKind::Bitmap: return {OBJ_BITMAP};
    case ObjKind::Palette: return {OBJ_PAL};
    case ObjKind::DC:
    case ObjKind::Icon:
    case ObjKind::ImageList: break;
  }
  return {0};
}

std::vector<host::DeviceFont> printerDeviceFonts(const DcObj& dc) {
  if (!dc.printer) return {};
  const std::u16string& name = prnRecord(dc).printer;
  // The first printer whose name matches answers, and the list is returned as a copy. No match
  // gives an empty list.
  for (const auto& [printer, fonts] : prnTable().deviceFonts)
    if (prnEqualsNoCase(printer, name)) return fonts;
  return {};
}

void printerDcDelete(HDC hdc, DcObj& dc) {
  if (!dc.printer) return;
  // Must come before the link is reset, because journal drops calls on a DC that has none.
  journal(hdc, "DeleteDC", {});
  // A document still open when its DC goes is abandoned.
  if (dc.printer->docOpen) AbortPrinter(dc.printer->spooler);
  ClosePrinter(dc.printer->spooler);
  // The record stays in the table, marked deleted, so the DC's calls and pages can still be read.
  prnRecord(dc).deleted = true;
  dc.printer.reset();
  --prnTable().live;
}

}  // namespace qv::gdi

using namespace qv::gdi;

namespace host {

namespace {

// Record \p i of the table with its calls.
PrinterDc prnWholeRecord(size_t i) {
  PrinterDc r = prnTable().records[i];
  const auto& calls = prnTable().journals[i];
  // The stored record's own calls are empty; they are filled in here from the journal, in the
  // order they were made. The result is a full copy, usable after the lock is released.
  r.calls.reserve(calls.size());
  calls.forEach([&](const PrinterDcCall& c) { r.calls.push_back(c); });
  return r;
}

}  // namespace

std::vector<PrinterDc> printerDcs() {
  PrnGuard g(gdiLock());
  std::vector<PrinterDc> out;
  for (size_t i = 0; i < prnTable().records.size(); ++i) out.push_back(prnWholeRecord(i));
  return out;
}

std::optional<PrinterDc> printerDc(HDC dc) {
  PrnGuard g(gdiLock());
  const auto& all = prnTable().records;
  // Searched from the newest record back: records outlive their DCs, so a handle value used again
  // must find the later DC first.
  for (size_t i = all.size(); i-- > 0;)
    if (all[i].dc == dc) return prnWholeRecord(i);
  return std::nullopt;
}

size_t printerDcCallCount(HDC dc, std::string_view name) {
  PrnGuard g(gdiLock());
  const auto& all = prnTable().records;
  for (size_t i = all.size(); i-- > 0;)
    if (all[i].dc == dc) {
      size_t n = 0;
      // Counts in place, without copying the calls as prnWholeRecord would.
      prnTable().journals[i].forEach([&](const PrinterDcCall& c) {
        if (c.name == name) ++n;
      });
      return n;
    }
  return 0;
}

void setPrinterDcJournal(bool drawingCalls) {
  PrnGuard g(gdiLock());
  prnTable().drawingCalls = drawingCalls;
}

void setPrinterDcRaster(bool on) {
  PrnGuard g(gdiLock());
  // Read when a DC is created, so DCs that already exist keep or lack their page surface.
  prnTable().raster = on;
}

std::u16string printerDcDeviceFont(HDC hdc, ULONG face) {
  std::shared_ptr<PrintHost> render;
  {
    PrnGuard g(gdiLock());
    DcObj* dc = prnFind(hdc);
    if (dc == nullptr || !dc->printer) return {};
    // The pointer is copied out so that the plug-in's host is asked after the lock is released.
    render = dc->printer->render;
  }
  return render ? render->deviceFontName(face) : std::u16string();
}

void setPrinterDeviceFonts(std::u16string_view printerName, std::vector<DeviceFont> fonts) {
  PrnGuard g(gdiLock());
  auto& all = prnTable().deviceFonts;
  // A printer already listed has its fonts replaced, not added to.
  for (auto& [printer, list] : all)
    if (prnEqualsNoCase(printer, printerName)) {
      list = std::move(fonts);
      return;
    }
  all.emplace_back(std::u16string(printerName), std::move(fonts));
}

void setEscapeResponder(EscapeResponder responder) {
  PrnGuard g(gdiLock());
  prnTable().responder = std::move(responder);
}

}  // namespace host

HDC CreateDCW(LPCWSTR pwszDriver, LPCWSTR pwszDevice, LPCWSTR, const DEVMODEW* pdm) {
  return prnCreate(pwszDriver, pwszDevice, pdm, false);
}

HDC CreateICW(LPCWSTR pszDriver, LPCWSTR pszDevice, LPCWSTR, const DEVMODEW* pdm) {
  return prnCreate(pszDriver, pszDevice, pdm, true);
}

namespace qv::gdi {
namespace {

// The DC's links, or nothing when it is no printer DC.
bool prnLinks(HDC hdc, PrnLinks& links) {
  // Copies what the entry points need, so they can send events with the lock released. prnFind has
  // set the last error when the DC belongs to no printer.
  PrnGuard g(gdiLock());
  DcObj* dc = prnFind(hdc);
  if (dc == nullptr) return false;
  links.events = dc->printer->events;
  links.render = dc->printer->render;
  links.docOpen = dc->printer->docOpen;
  links.pageOpen = dc->printer->pageOpen;
  links.informationOnly = dc->printer->informationOnly;
  return true;
}

// Whether a document takes the spooled road: its data type (the document's, else the
// printer's) is "NT EMF 1.008" and the printer spools more than raw data.
bool prnSpooledRoad(HANDLE printer, LPCWSTR datatype) {
  DWORD needed = 0;
  GetPrinterW(printer, 2, nullptr, 0, &needed);
  std::vector<BYTE> buf(needed);
  // If the printer's data cannot be read the answer is false, and the document is started
  // directly.
  if (needed < sizeof(PRINTER_INFO_2W) || !GetPrinterW(printer, 2, buf.data(), needed, &needed))
    return false;
  const auto* info = reinterpret_cast<const PRINTER_INFO_2W*>(buf.data());
  if ((info->Attributes & PRINTER_ATTRIBUTE_RAW_ONLY) != 0) return false;
  // The printer's own data type counts only when the document names none.
  if (datatype == nullptr) datatype = info->pDatatype;
  return datatype != nullptr && prnEqualsNoCase(datatype, host::kEmfDatatype);
}

int prnStartDoc(HDC hdc, const DOCINFOW* lpdi, const PrnLinks& l) {
  std::unique_lock<std::recursive_mutex> g(gdiLock());
  DcObj* dc = prnFind(hdc);
  if (dc == nullptr) return SP_ERROR;
  PrinterLink& p = *dc->printer;
  // Refuses a null DOCINFO, an information context and a second document on the same DC, before
  // anything is journalled.
  if (lpdi == nullptr || p.informationOnly || p.docOpen) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return SP_ERROR;
  }
  std::u16string name = lpdi->lpszDocName != nullptr ? lpdi->lpszDocName : u"";
  std::u16string output = lpdi->lpszOutput != nullptr ? lpdi->lpszOutput : u"";
  std::u16string type = lpdi->lpszDatatype != nullptr ? lpdi->lpszDatatype : u"";
  journal(hdc, "StartDocW", {static_cast<int64_t>(lpdi->fwType)}, name);
  const size_t record = p.record;
  // The index of the entry just journalled. The job number is stored there later, and index and
  // record number stay usable where a reference might not.
  const size_t call = prnTable().journals[record].size() - 1;
  DWORD job = 0;
  if (l.render) {
    // The rendering plug-in's host runs the spooler job, or on the spooled road records it
    // for the spooler.
    const bool spooled = prnSpooledRoad(p.spooler, lpdi->lpszDatatype);
    // The plug-in may make DCs of its own while it starts, so the lock is let go. dc and p must
    // not be used after this, since the DC may be deleted meanwhile.
    g.unlock();
    const bool started = spooled ? l.render->spoolDoc(name) : l.render->startDoc(name);
    job = started ? l.render->jobId() : 0;
    g.lock();
  } else {
    // Output and data type are passed as null when the caller gave none, so that an absent string
    // is not turned into an empty one.
    DOC_INFO_1W doc{name.data(), lpdi->lpszOutput != nullptr ? output.data() : nullptr,
                    lpdi->lpszDatatype != nullptr ? type.data() : nullptr};
    job = StartDocPrinterW(p.spooler, 1, reinterpret_cast<LPBYTE>(&doc));
  }
  auto& records = prnTable().records;
  // The table may have been reset while unlocked; the handle shows whether the record is still
  // this DC's.
  if (record >= records.size() || records[record].dc != hdc) return SP_ERROR;
  // Stored on failure too, as 0.
  prnTable().journals[record][call].answer = job;
  if (job == 0) return SP_ERROR;
  records[record].jobId = job;
  // Looked up afresh, because the DC may be gone although its record remains.
  if (DcObj* again = prnFind(hdc)) again->printer->docOpen = true;
  return static_cast<int>(job);
}

// Ends the open document as aborted after a driver refused it.
void prnAbortAfterEvent(HDC hdc, const PrnLinks& l) {
  if (l.render) {
    // Called without the lock, as the plug-in runs meanwhile; the flags are cleared in a separate
    // locked step after it.
    l.render->endDoc(true);
  } else {
    PrnGuard g(gdiLock());
    if (DcObj* dc = prnFind(hdc)) AbortPrinter(dc->printer->spooler);
  }
  PrnGuard g(gdiLock());
  if (DcObj* dc = prnFind(hdc)) {
    dc->printer->docOpen = false;
    dc->printer->pageOpen = false;
  }
}

}  // namespace

bool DocEvents::wants(int event) const {
  return all || std::find(wanted.begin(), wanted.end(), static_cast<DWORD>(event)) != wanted.end();
}

namespace {

// COLORREF (0x00BBGGRR) as the host's brushes take it (0xRRGGBB).
ULONG prnRgb(COLORREF c) { return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF); }

// The pen as the host's brush "pen" and its device width; false for the null pen.
bool prnPen(DcObj& dc, host::PrintHost& h, LONG& width) {
  auto* pen = find<PenObj>(dc.pen, ObjKind::Pen);
  if (pen == nullptr || pen->style == PS_NULL) return false;
  h.setBrush("pen", host::BrushSpec{host::BrushSpec::Kind::Solid, prnRgb(pen->color), 0, {}, {}});
  // A pen of width 0, or one that scales to less than a pixel, is drawn one pixel wide.
  width = std::max(mapWidth(dc, pen->width), 1);
  return true;
}

// The brush as the host's brush "brush"; false for the null brush.
bool prnBrush(DcObj& dc, host::PrintHost& h) {
  auto* brush = find<BrushObj>(dc.brush, ObjKind::Brush);
  if (brush == nullptr || brush->style == BS_NULL) return false;
  host::BrushSpec spec;
  spec.color = prnRgb(brush->color);
  if (brush->style == BS_HATCHED) {
    spec.kind = host::BrushSpec::Kind::Hatch;
    spec.hatch = static_cast<ULONG>(brush->hatch);
  }
  h.setBrush("brush", spec);
  return true;
}

// Null outside an open page and for DCs without a rendering plug-in. The printerRender functions
// start with this test, so they do nothing in those cases.
host::PrintHost* prnRendering(DcObj& dc) {
  if (!dc.printer || !dc.printer->render || !dc.printer->pageOpen) return nullptr;
  return dc.printer->render.get();
}

POINTL prnDevice(const DcObj& dc, POINT p) {
  const POINT d = mapPoint(dc, p);
  return POINTL{d.x, d.y};
}

}  // namespace

void printerRenderLine(DcObj& dc, POINT to) {
  host::PrintHost* h = prnRendering(dc);
  LONG width = 1;
  if (h == nullptr || !prnPen(dc, *h, width)) return;
  const POINTL a = prnDevice(dc, dc.position), b = prnDevice(dc, to);
  // A line one pixel wide goes out as a plain line; a wider one has to be stroked as an open path
  // of two points.
  if (width <= 1) {
    h->lineTo("pen", a, b);
    return;
  }
  h->strokePath({host::FigureSpec{{a, b}, false, false}}, "pen", width);
}

void printerRenderPolygon(DcObj& dc, const POINT* points, int count) {
  host::PrintHost* h = prnRendering(dc);
  if (h == nullptr || points == nullptr || count < 2) return;
  host::FigureSpec figure;
  figure.closed = true;
  for (int i = 0; i < count; ++i) figure.points.push_back(prnDevice(dc, points[i]));
  // Filled before it is stroked, so that the outline lies on top of the fill.
  if (prnBrush(dc, *h))
    h->fillPath({figure}, "brush", dc.polyFillMode == WINDING ? FP_WINDINGMODE : FP_ALTERNATEMODE);
  LONG width = 1;
  if (prnPen(dc, *h, width)) h->strokePath({figure}, "pen", width);
}

void printerRenderPath(DcObj& dc, const std::vector<std::vector<POINT>>& figures,
                       const std::vector<bool>& closed, const std::vector<bool>& beziers, bool fill,
                       bool stroke) {
  host::PrintHost* h = prnRendering(dc);
  if (h == nullptr || figures.empty()) return;
  std::vector<host::FigureSpec> path;
  for (size_t i = 0; i < figures.size(); ++i) {
    if (figures[i].empty()) continue;
    // The points are already in device space, so they are not mapped as in printerRenderPolygon.
    // Adding 8, half of 16, rounds to the nearest pixel: 24 (1.5 pixels) becomes 2, and 23 becomes
    // 1.
    host::FigureSpec f;
    // closed and beziers may be shorter than figures; a missing entry counts as false.
    f.closed = i < closed.size() && closed[i];
    f.beziers = i < beziers.size() && beziers[i];
    // 28.4 to whole device pixels.
    for (const POINT& p : figures[i]) f.points.push_back(POINTL{(p.x + 8) >> 4, (p.y + 8) >> 4});
    path.push_back(std::move(f));
  }
  if (path.empty()) return;
  const bool filled = fill && prnBrush(dc, *h);
  LONG width = 1;
  const bool stroked = stroke && prnPen(dc, *h, width);
  const FLONG mode = dc.polyFillMode == WINDING ? FP_WINDINGMODE : FP_ALTERNATEMODE;
  // The one call fills in alternate mode only.
  if (filled && stroked && mode == FP_ALTERNATEMODE) {
    h->strokeAndFillPath(path, "pen", "brush", width);
    return;
  }
  // Also the way for a winding path with both fill and stroke, which takes two calls.
  if (filled) h->fillPath(path, "brush", mode);
  if (stroked) h->strokePath(path, "pen", width);
}

void printerRenderText(DcObj& dc, POINT origin, int em, std::u16string_view family,
                       std::u16string_view text) {
  host::PrintHost* h = prnRendering(dc);
  if (h == nullptr || text.empty() || em <= 0) return;
  auto* font = find<FontObj>(dc.font, ObjKind::Font);
  const std::u16string_view asked = font != nullptr ? font->logFont.lfFaceName : u"";
  const LONG escapement = font != nullptr ? font->logFont.lfEscapement : 0;
  h->setBrush("text",
              host::BrushSpec{host::BrushSpec::Kind::Solid, prnRgb(dc.textColor), 0, {}, {}});
  const POINTL at{origin.x, origin.y};
  // The name in the DC's font is tried first as a font of the device; 0 means there is none, and
  // the text goes out as TrueType in the family the caller passed. Either way the origin is used
  // unmapped.
  if (const ULONG face = h->deviceFontFace(asked); face != 0) {
    h->deviceText(face, em, "text", at, text, escapement);
    return;
  }
  h->trueTypeText(family, em, "text", at, text, escapement);
}

void printerRenderImage(DcObj& dc, const Surface& src, int sx, int sy, int sw, int sh, int dx,
                        int dy, int dw, int dh, DWORD rop) {
  host::PrintHost* h = prnRendering(dc);
  if (h == nullptr || sw <= 0 || sh <= 0 || dw == 0 || dh == 0) return;
  host::ImageSpec image;
  image.width = sw;
  image.height = sh;
  image.bitsPerPixel = 24;
  image.pixels.reserve(static_cast<size_t>(sw) * static_cast<size_t>(sh));
  for (int y = sy; y < sy + sh; ++y)
    for (int x = sx; x < sx + sw; ++x) {
      // Parts of the source rectangle outside the bitmap are sent as white, so the image has its
      // full sw by sh pixels.
      const bool inside = x >= 0 && y >= 0 && x < src.width && y < src.height;
      image.pixels.push_back(inside ? prnRgb(src.colorOf(src.raw(x, y))) : 0xFFFFFF);
    }
  // A negative width or height extends to the left or upward, so the edges are put in order: dx =
  // 100 with dw = -40 covers 60 to 100.
  const RECTL to{std::min(dx, dx + dw), std::min(dy, dy + dh), std::max(dx, dx + dw),
                 std::max(dy, dy + dh)};
  // The operation is the third byte of the code: SRCCOPY, 0x00CC0020, gives 0xCC and takes the
  // plain copy below.
  const DWORD rop3 = (rop >> 16) & 0xFF;
  if (rop3 == 0xCC) {
    h->stretchBlt(image, to);
    return;
  }
  // Another raster operation reaches the driver as the core hands it over: DrvStretchBltROP
  // with the operation in both bytes of the ROP4 and the DC's brush.
  auto* brush = find<BrushObj>(dc.brush, ObjKind::Brush);
  // Only a solid brush lends its colour to the operation; without one white is used.
  const ULONG color =
      brush != nullptr && brush->style == BS_SOLID ? prnRgb(brush->color) : 0xFFFFFF;
  h->setBrush("rop", host::BrushSpec{host::BrushSpec::Kind::Solid, color, 0, {}, {}});
  // SRCAND has the operation 0x88 and is sent as 0x8888.
  h->stretchBltRop(image, to, "rop", static_cast<ROP4>((rop3 << 8) | rop3));
}

void printerDcBeforeDelete(HDC hdc) {
  PrnLinks l;
  if (!prnLinks(hdc, l) || !l.events) return;
  // Sent while the DC still exists and without the lock, so the plug-in can use the handle.
  prnEvent(l.events, hdc, DOCUMENTEVENT_DELETEDC, 0, nullptr);
  if (l.render) {
    l.render->close();
    PrnGuard g(gdiLock());
    if (DcObj* dc = prnFind(hdc)) {
      // Closing the plug-in's host ends its part, so the link is dropped and docOpen cleared;
      // otherwise printerDcDelete would abort a spooler job this DC did not start itself.
      dc->printer->render.reset();
      dc->printer->docOpen = false;
    }
  }
}

}  // namespace qv::gdi

using namespace qv::gdi;

int StartDocW(HDC hdc, const DOCINFOW* lpdi) {
  PrnLinks l;
  if (!prnLinks(hdc, l)) return SP_ERROR;
  // The event goes out only for a call that can succeed as far as the snapshot shows. Other calls
  // fall through to prnStartDoc, which refuses them and sets the error.
  if (l.events && lpdi != nullptr && !l.docOpen && !l.informationOnly) {
    const DOCINFOW* info = lpdi;
    if (prnEvent(l.events, hdc, DOCUMENTEVENT_STARTDOC, sizeof info, &info) ==
        DOCUMENTEVENT_FAILURE) {
      SetLastError(ERROR_PRINT_CANCELLED);
      return SP_ERROR;
    }
  }
  if (l.events && lpdi != nullptr && !l.docOpen && !l.informationOnly) {
    // The core asks the plug-in what the device does of the job itself.
    std::vector<uint8_t> devmode;
    {
      PrnGuard g(gdiLock());
      // Copied under the lock, because the plug-in is asked with the lock released.
      if (DcObj* dc = prnFind(hdc)) devmode = prnRecord(*dc).devmode;
    }
    ATTRIBUTE_INFO_4 info{};
    const HRESULT hr =
        qv::printui::queryJobAttributes(l.events->printer, l.events->spooler, devmode, info);
    PrnGuard g(gdiLock());
    if (DcObj* dc = prnFind(hdc)) {
      host::PrinterDc& rec = prnRecord(*dc);
      rec.jobAttributesAsked = true;
      rec.jobAttributesAnswer = hr;
      rec.jobAttributes = info;
    }
  }
  const int job = prnStartDoc(hdc, lpdi, l);
  if (job <= 0 || !l.events) return job;
  LONG id = job;
  // The job already exists at this point, so a refusal has to abort it and clear the DC's flags,
  // not merely return an error.
  if (prnEvent(l.events, hdc, DOCUMENTEVENT_STARTDOCPOST, sizeof id, &id) ==
      DOCUMENTEVENT_FAILURE) {
    prnAbortAfterEvent(hdc, l);
    SetLastError(ERROR_PRINT_CANCELLED);
    return SP_ERROR;
  }
  return job;
}

int StartPage(HDC hdc) {
  PrnLinks l;
  if (!prnLinks(hdc, l)) return SP_ERROR;
  if (l.docOpen && !l.pageOpen) prnEvent(l.events, hdc, DOCUMENTEVENT_STARTPAGE, 0, nullptr);
  PrnGuard g(gdiLock());
  DcObj* dc = prnFind(hdc);
  if (dc == nullptr) return SP_ERROR;
  // Journalled before the state is checked, so a refused StartPage is recorded as well.
  journal(hdc, "StartPage", {});
  PrinterLink& p = *dc->printer;
  if (!p.docOpen || p.pageOpen) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return SP_ERROR;
  }
  // With a rendering plug-in its host takes the page; otherwise the spooler does. pageOpen is set
  // only after success, so a failed start leaves no page to end.
  if (l.render ? !l.render->startPage() : !StartPagePrinter(p.spooler)) return SP_ERROR;
  p.pageOpen = true;
  // Each page starts white again, since one surface serves all pages of the DC.
  if (dc->page) std::fill(dc->page->storage.begin(), dc->page->storage.end(), BYTE{0xFF});
  return 1;
}

int EndPage(HDC hdc) {
  PrnLinks l;
  if (!prnLinks(hdc, l)) return SP_ERROR;
  if (l.pageOpen) prnEvent(l.events, hdc, DOCUMENTEVENT_ENDPAGE, 0, nullptr);
  PrnGuard g(gdiLock());
  DcObj* dc = prnFind(hdc);
  if (dc == nullptr) return SP_ERROR;
  journal(hdc, "EndPage", {});
  return prnEndPage(*dc);
}

int EndDoc(HDC hdc) {
  PrnLinks l;
  if (!prnLinks(hdc, l)) return SP_ERROR;
  if (l.docOpen) prnEvent(l.events, hdc, DOCUMENTEVENT_ENDDOC, 0, nullptr);
  int answer = 1;
  {
    PrnGuard g(gdiLock());
    DcObj* dc = prnFind(hdc);
    if (dc == nullptr) return SP_ERROR;
    journal(hdc, "EndDoc", {});
    PrinterLink& p = *dc->printer;
    if (!p.docOpen) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return SP_ERROR;
    }
    // A page left open is finished and kept as by EndPage; its result does not affect the answer.
    if (p.pageOpen) prnEndPage(*dc);
    p.docOpen = false;
    // Only the spooler's own job is ended under the lock. The rendering plug-in's host is called
    // after it is released.
    if (!l.render) answer = EndDocPrinter(p.spooler) ? 1 : SP_ERROR;
  }
  if (l.render) answer = l.render->endDoc() ? 1 : SP_ERROR;
  prnEvent(l.events, hdc, DOCUMENTEVENT_ENDDOCPOST, 0, nullptr);
  return answer;
}

int AbortDoc(HDC hdc) {
  PrnLinks l;
  if (!prnLinks(hdc, l)) return SP_ERROR;
  if (l.docOpen) prnEvent(l.events, hdc, DOCUMENTEVENT_ABORTDOC, 0, nullptr);
  {
    PrnGuard g(gdiLock());
    DcObj* dc = prnFind(hdc);
    if (dc == nullptr) return SP_ERROR;
    journal(hdc, "AbortDoc", {});
    PrinterLink& p = *dc->printer;
    if (!p.docOpen) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return SP_ERROR;
    }
    p.docOpen = false;
    // An open page is dropped: unlike EndDoc, no picture of it is kept and nothing is sent.
    p.pageOpen = false;
    if (!l.render) return AbortPrinter(p.spooler) ? 1 : SP_ERROR;
  }
  l.render->endDoc(true);
  return 1;
}

HDC ResetDCW(HDC hdc, const DEVMODEW* lpdm) {
  PrnLinks l;
  if (!prnLinks(hdc, l)) return nullptr;
  const DEVMODEW* given = lpdm;
  PDEVMODEW replaced = nullptr;
  if (l.events)
    prnEvent(l.events, hdc, DOCUMENTEVENT_RESETDCPRE, sizeof given, &given, sizeof replaced,
             &replaced);
  if (replaced != nullptr) lpdm = replaced;
  std::vector<uint8_t> devmode;
  {
    PrnGuard g(gdiLock());
    DcObj* dc = prnFind(hdc);
    if (dc == nullptr) return nullptr;
    // A new DEVMODE is accepted between pages, not inside one, and not for an information context.
    if (dc->printer->pageOpen || dc->printer->informationOnly) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return nullptr;
    }
    // A null DEVMODE takes the printer's default.
    if (!prnDevmodeBytes(dc->printer->spooler, lpdm, devmode)) return nullptr;
    journal(hdc, "ResetDCW", {});
    prnRecord(*dc).devmode = devmode;
  }
  if (l.render && !l.render->reset(devmode)) return nullptr;
  if (l.events) {
    PDEVMODEW used = reinterpret_cast<PDEVMODEW>(devmode.data());
    if (prnEvent(l.events, hdc, DOCUMENTEVENT_RESETDCPOST, sizeof used, &used) ==
        DOCUMENTEVENT_FAILURE) {
      bool open = false;
      {
        PrnGuard g(gdiLock());
        // Asked again rather than taken from the snapshot, because the plug-in has run since then.
        // Only an open document has anything to abort.
        if (DcObj* dc = prnFind(hdc)) open = dc->printer->docOpen;
      }
      if (open) prnAbortAfterEvent(hdc, l);
      SetLastError(ERROR_PRINT_CANCELLED);
      return nullptr;
    }
  }
  return hdc;
}

int ExtEscape(HDC hdc, int iEscape, int cjInput, LPCSTR lpInData, int cjOutput, LPSTR lpOutData) {
  host::EscapeResponder responder;
  host::EscapeRequest request;
  size_t record = 0, call = 0;
  PrnLinks l;
  {
    PrnGuard g(gdiLock());
    DcObj* dc = findDc(hdc);
    if (dc == nullptr) return 0;
    if (cjInput < 0 || cjOutput < 0 || (cjInput > 0 && lpInData == nullptr)) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return -1;
    }
    // Tested after the parameters, so bad sizes give -1 on other DCs too.
    if (!dc->printer) return 0;  // no driver behind other DCs answers escapes
    journal(hdc, "ExtEscape", {iEscape, cjInput, cjOutput}, {}, lpInData,
            static_cast<size_t>(cjInput));
    record = dc->printer->record;
    // ExtEscape is kept in the journal even with drawing calls off, so the last entry is the one
    // just added.
    call = prnTable().journals[record].size() - 1;
    // Copied out so that it can run without the lock and may even replace itself or reset the
    // table.
    responder = prnTable().responder;
    request.dc = hdc;
    request.printer = prnTable().records[record].printer;
    request.escape = iEscape;
    // Both spans refer to the caller's own buffers, so what the responder writes to the output
    // reaches the caller directly. A null output pointer leaves that span empty.
    request.input = std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(lpInData),
                                             static_cast<size_t>(cjInput));
    if (lpOutData != nullptr)
      request.output =
          std::span<uint8_t>(reinterpret_cast<uint8_t*>(lpOutData), static_cast<size_t>(cjOutput));
    l.events = dc->printer->events;
    l.render = dc->printer->render;
  }
  int answer = 0;
  if (l.events) {
    // The driver's document event first, then the rendering plug-in's DrvEscape.
    DOCEVENT_ESCAPE esc{iEscape, cjInput, const_cast<LPSTR>(lpInData)};
    // The result of the event is not used. The answer comes from the rendering plug-in when there
    // is one, otherwise from the responder.
    prnEvent(l.events, hdc, DOCUMENTEVENT_ESCAPE, sizeof esc, &esc, static_cast<ULONG>(cjOutput),
             lpOutData);
    if (l.render) {
      std::vector<uint8_t> in(lpInData, lpInData + cjInput);
      std::vector<uint8_t> out;
      answer = static_cast<int>(
          l.render->escape(static_cast<ULONG>(iEscape), in, static_cast<ULONG>(cjOutput), &out));
      // Copies no more than the caller's buffer holds: 100 bytes of answer for a cjOutput of 64
      // are cut to 64.
      if (lpOutData != nullptr && !out.empty())
        std::memcpy(lpOutData, out.data(), std::min(out.size(), static_cast<size_t>(cjOutput)));
    } else if (responder) {
      answer = responder(request);
    }
  } else {
    if (!responder) return 0;
    answer = responder(request);
  }
  PrnGuard g(gdiLock());
  auto& records = prnTable().records;
  // The table may have been reset by the responder.
  auto& journals = prnTable().journals;
  // The answer is stored only if record, handle and entry still match; the caller gets it either
  // way.
  if (record < records.size() && records[record].dc == hdc && call < journals[record].size())
    journals[record][call].answer = answer;
  return answer;
}
