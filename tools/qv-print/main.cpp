// tools/qv-print/main.cpp - prints a document script through the sample's rendering plug-in
// Installs the sample device, puts the rendering plug-in into its driver folder (the
// built pdrender, or the library given with --plugin) and the UI plug-in beside it (the
// built pdui, or the library given with --ui-plugin), prints the script and writes the
// job's bytes to --out. With a UI plug-in the script runs on the application road: GDI
// calls and escapes on a printer DC (CreateDCW with the DEVMODE), whose document events go
// to the UI plug-in and whose drawing reaches the rendering plug-in; --direct (or no UI
// plug-in) prints through the print host alone, the driver's calls as the script gives
// them. --spooled takes the spooled road: the printer's data type is "NT EMF 1.008", the
// DC records the document and the spooler plays it into a PDEV of its own, which writes
// the job (application road only). Reports pages, bytes, and the calls that reached the
// plug-in's hooks and the engine. --render paints the job's pages with the test support's
// PCL XL rasterizer into DIR as page-001.png, ... (what will print).
//
// The application's DEVMODE is the printer's default, or a whole DEVMODE read from
// --devmode (public part and driver data, as the preferences tool writes it), with the
// public fields of each --set changed. --installed adds the printer over the driver files
// an earlier run installed in the root (QV_HOST_ROOT), as they are there now; on such a
// root the printer data that earlier runs stored (the preferences tool's) is read back.
//
//   qv-print [--plugin <library>] [--ui-plugin <library>] [--direct | --spooled] [--out <file>]
//            [--render <dir>] [--devmode <file>] [--set FIELD=VALUE]... [--installed]
//            <script>

#include "host/gdi.h"
#include "host/module.h"
#include "host/picture.h"
#include "host/printhost.h"
#include "host/printui.h"
#include "host/sample_device.h"
#include "host/spooler.h"
#include "host/spoolfile.h"
#include "win/error.h"
#include "win/gdi.h"
#include "win/spooler.h"
#include "pclxl_resident.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

namespace {

void* g_belowHugePages = nullptr;  // kept to the end: never touched

// One print is one short process that keeps allocating and freeing: memory it frees stays
// with it (no trim, no separate mapping of large blocks) rather than going back to the
// system and being faulted in again, and its heap grows in one large piece that the system
// may back with huge pages, so that far fewer first touches of a page fault.

void keepHeap() {
  constexpr size_t kPad = size_t{64} << 20, kHuge = size_t{2} << 20;
  // The largest threshold the allocator takes (32 MB on 64-bit systems, less on 32-bit).
  if (mallopt(M_MMAP_THRESHOLD, 32 << 20) == 0) mallopt(M_MMAP_THRESHOLD, 512 << 10);
  mallopt(M_TRIM_THRESHOLD, 512 << 20);
  mallopt(M_TOP_PAD, static_cast<int>(kPad));
  const auto before = reinterpret_cast<uintptr_t>(sbrk(0));
  // More than the heap has left: it grows now (volatile: the pair is not left out).
  void* volatile grow = std::malloc(size_t{1} << 20);
  std::free(grow);
  const auto after = reinterpret_cast<uintptr_t>(sbrk(0));
  const uintptr_t from = (before + kHuge - 1) & ~(kHuge - 1), to = after & ~(kHuge - 1);
  if (after <= before || to <= from) return;
  madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE);
  // The free top of the heap starts below the first huge page: a block that is never
  // touched takes the space up to it, so that what follows is allocated in huge pages.
  const uintptr_t top = after - mallinfo2().keepcost;
  if (top < from && from - top < kHuge) g_belowHugePages = std::malloc(from - top - sizeof(size_t));
}

// The printer's data type, as its properties page sets it.
bool setDatatype(std::u16string printer, const char16_t* datatype) {
  HANDLE h = nullptr;
  PRINTER_DEFAULTSW all{nullptr, nullptr, PRINTER_ALL_ACCESS};
  if (!OpenPrinterW(printer.data(), &h, &all)) return false;
  DWORD needed = 0;
  GetPrinterW(h, 2, nullptr, 0, &needed);
  std::vector<BYTE> buf(needed);
  bool ok = needed >= sizeof(PRINTER_INFO_2W) && GetPrinterW(h, 2, buf.data(), needed, &needed);
  if (ok) {
    std::u16string type = datatype;
    reinterpret_cast<PRINTER_INFO_2W*>(buf.data())->pDatatype = type.data();
    ok = SetPrinterW(h, 2, buf.data(), 0) != FALSE;
  }
  ClosePrinter(h);
  return ok;
}

int usage() {
  std::fprintf(
      stderr,
      "usage: qv-print [--plugin <library>] [--ui-plugin <library>] [--direct | --spooled]\n"
      "                [--out <file>] [--render <dir>] [--devmode <file>]\n"
      "                [--set FIELD=VALUE]... [--installed] <script>\n");
  return 2;
}

// The job's pages as PNG files in \p dir; a refused job is reported with its operator.
bool renderPages(const std::vector<uint8_t>& job, const std::filesystem::path& dir) {
  pclxl::RasterOptions options;
  options.residentFonts = pclxl::sampleResidentFonts();
  const pclxl::RasterResult r = pclxl::rasterizeJob(job, options);
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  for (size_t i = 0; i < r.pages.size(); ++i) {
    if (!r.pages[i].painted) continue;
    char name[32];
    std::snprintf(name, sizeof name, "page-%03zu.png", i + 1);
    if (!host::writePng(pclxl::pictureOf(r.pages[i]), dir / name)) {
      std::fprintf(stderr, "qv-print: cannot write %s\n", (dir / name).string().c_str());
      return false;
    }
  }
  if (!r.ok) std::fprintf(stderr, "qv-print: the printer refuses the job: %s\n", r.error.c_str());
  return r.ok;
}

}  // namespace

int main(int argc, char** argv) {
  keepHeap();
  std::string plugin, uiPlugin, out, render, scriptFile, devmodeFile;
  std::vector<std::string> fields;
  bool direct = false, spooled = false, installed = false;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if ((a == "--plugin" || a == "--out" || a == "--devmode") && i + 1 < argc)
      (a == "--plugin" ? plugin : a == "--out" ? out : devmodeFile) = argv[++i];
    else if (a == "--ui-plugin" && i + 1 < argc)
      uiPlugin = argv[++i];
    else if (a == "--direct")
      direct = true;
    else if (a == "--spooled")
      spooled = true;
    else if (a == "--installed")
      installed = true;
    else if (a == "--set" && i + 1 < argc)
      fields.emplace_back(argv[++i]);
    else if (a == "--render" && i + 1 < argc)
      render = argv[++i];
    else if (!a.empty() && a[0] == '-')
      return usage();
    else if (scriptFile.empty())
      scriptFile = a;
    else
      return usage();
  }
  if (scriptFile.empty()) return usage();

  std::ifstream in(scriptFile, std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "qv-print: cannot read %s\n", scriptFile.c_str());
    return 1;
  }
  // Read in one piece: a long document's script is megabytes.
  std::string text;
  std::error_code sizeError;
  if (const auto size = std::filesystem::file_size(scriptFile, sizeError); !sizeError)
    text.reserve(static_cast<size_t>(size));
  for (char buffer[65536]; in.read(buffer, sizeof buffer) || in.gcount() > 0;)
    text.append(buffer, static_cast<size_t>(in.gcount()));
  std::string error;
  auto script =
      host::parsePrintScript(text, &error, std::filesystem::path(scriptFile).parent_path());
  if (!script) {
    std::fprintf(stderr, "qv-print: %s: %s\n", scriptFile.c_str(), error.c_str());
    return 2;
  }

  // One install for one print: the plug-ins are linked into place, not copied.
  host::setInstallLinks(true);
  std::u16string printer = installed ? host::addSamplePrinter() : host::installSampleDevice();
#ifdef QV_PDRENDER_BUILT
  if (plugin.empty()) plugin = QV_PDRENDER_BUILT;
#endif
  if (!plugin.empty() && host::installRenderPlugin(printer, plugin).empty()) {
    std::fprintf(stderr, "qv-print: cannot install %s\n", plugin.c_str());
    return 1;
  }
#ifdef QV_PDUI_BUILT
  if (uiPlugin.empty() && !direct) uiPlugin = QV_PDUI_BUILT;
#endif
  if (direct && (!uiPlugin.empty() || spooled)) return usage();
  if (spooled && !setDatatype(printer, host::kEmfDatatype)) {
    std::fprintf(stderr, "qv-print: cannot set the printer's data type\n");
    return 1;
  }
  if (!uiPlugin.empty() && host::installUiPlugin(printer, uiPlugin).empty()) {
    std::fprintf(stderr, "qv-print: cannot install %s\n", uiPlugin.c_str());
    return 1;
  }
  host::setFontFamilies(host::systemFontFamilies());

  host::PrintHostOptions options;
  options.printer = printer;
  if (!devmodeFile.empty() || !fields.empty()) {
    std::vector<uint8_t> dm;
    std::string why;
    if (!devmodeFile.empty()) {
      std::ifstream file(devmodeFile, std::ios::binary);
      std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(file),
                                 std::istreambuf_iterator<char>()};
      auto read = host::devmodeFromBytes(bytes, &why);
      if (!file || !read) {
        std::fprintf(stderr, "qv-print: %s: %s\n", devmodeFile.c_str(),
                     file ? why.c_str() : "cannot read it");
        return 2;
      }
      dm = std::move(*read);
    } else if (auto setup = host::printer(printer)) {
      dm = setup->devmode;
    }
    for (const auto& f : fields)
      if (!host::setDevmodeField(dm, f, &why)) {
        std::fprintf(stderr, "qv-print: --set %s: %s\n", f.c_str(), why.c_str());
        return 2;
      }
    options.applicationDevmode = std::move(dm);
  }
  host::ScriptResult r;
  if (!uiPlugin.empty()) {
    // The application road: the DEVMODE given to CreateDCW, the script as GDI calls.
    const auto* dm = options.applicationDevmode.empty()
                         ? nullptr
                         : reinterpret_cast<const DEVMODEW*>(options.applicationDevmode.data());
    // Nothing here reads the DC's drawing calls back: its record keeps the document's.
    host::setPrinterDcJournal(false);
    HDC dc = CreateDCW(u"WINSPOOL", printer.c_str(), nullptr, dm);
    if (dc == nullptr) {
      std::fprintf(stderr, "qv-print: CreateDCW failed (error %u)\n",
                   static_cast<unsigned>(GetLastError()));
      return 1;
    }
    r = host::runPrintScript(dc, *script);
    DeleteDC(dc);
  } else {
    host::PrintHost h(options);
    if (!h.open()) {
      std::fprintf(stderr, "qv-print: %s\n", h.lastError().c_str());
      return 1;
    }
    r = host::runPrintScript(h, *script);
    h.close();
  }
  if (!out.empty()) {
    std::ofstream o(out, std::ios::binary);
    if (!host::writeJobBytes(printer, o) || !o.flush()) {
      std::fprintf(stderr, "qv-print: cannot write %s\n", out.c_str());
      return 1;
    }
  }
  if (!render.empty()) {
    std::vector<uint8_t> bytes;
    for (const auto& j : host::jobs(printer))
      bytes.insert(bytes.end(), j.bytes.begin(), j.bytes.end());
    if (!renderPages(bytes, render)) return 1;
  }
  std::printf("pages: %u\nbytes: %llu\nhooked calls: %zu\nengine calls: %zu\n",
              static_cast<unsigned>(r.pages),
              static_cast<unsigned long long>(host::jobByteCount(printer)), r.hookedCalls,
              r.engineCalls);
  if (!r.ok) {
    std::fprintf(stderr, "qv-print: %s: %s\n", scriptFile.c_str(), r.error.c_str());
    return 1;
  }
  return 0;
}
