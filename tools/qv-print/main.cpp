// tools/qv-print/main.cpp - prints a document script through the sample's rendering plug-in
// Installs the sample device, puts the rendering plug-in into its driver folder (the
// built pdrender, or the library given with --plugin), prints the script through the
// print host and writes the job's bytes to --out. Reports pages, bytes, and the calls
// that reached the plug-in's hooks and the engine. --render paints the job's pages with the
// test support's PCL XL rasterizer into DIR as page-001.png, ... (what will print).
//
//   qv-print [--plugin <library>] [--out <file>] [--render <dir>] <script>

#include "host/module.h"
#include "host/picture.h"
#include "host/printhost.h"
#include "host/sample_device.h"
#include "host/spooler.h"
#include "pclxl_resident.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

int usage() {
  std::fprintf(stderr,
               "usage: qv-print [--plugin <library>] [--out <file>] [--render <dir>] <script>\n");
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
  std::string plugin, out, render, scriptFile;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if ((a == "--plugin" || a == "--out") && i + 1 < argc)
      (a == "--plugin" ? plugin : out) = argv[++i];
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
  std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  std::string error;
  auto script =
      host::parsePrintScript(text, &error, std::filesystem::path(scriptFile).parent_path());
  if (!script) {
    std::fprintf(stderr, "qv-print: %s: %s\n", scriptFile.c_str(), error.c_str());
    return 2;
  }

  std::u16string printer = host::installSampleDevice();
#ifdef QV_PDRENDER_BUILT
  if (plugin.empty()) plugin = QV_PDRENDER_BUILT;
#endif
  if (!plugin.empty() && host::installRenderPlugin(printer, plugin).empty()) {
    std::fprintf(stderr, "qv-print: cannot install %s\n", plugin.c_str());
    return 1;
  }
  host::setFontFamilies(host::systemFontFamilies());

  host::PrintHostOptions options;
  options.printer = printer;
  host::PrintHost h(options);
  if (!h.open()) {
    std::fprintf(stderr, "qv-print: %s\n", h.lastError().c_str());
    return 1;
  }
  host::ScriptResult r = host::runPrintScript(h, *script);
  h.close();
  auto jobs = host::jobs(printer);
  std::vector<uint8_t> bytes;
  for (const auto& j : jobs) bytes.insert(bytes.end(), j.bytes.begin(), j.bytes.end());
  if (!out.empty()) {
    std::ofstream o(out, std::ios::binary);
    o.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
    if (!o) {
      std::fprintf(stderr, "qv-print: cannot write %s\n", out.c_str());
      return 1;
    }
  }
  if (!render.empty() && !renderPages(bytes, render)) return 1;
  std::printf("pages: %u\nbytes: %zu\nhooked calls: %zu\nengine calls: %zu\n",
              static_cast<unsigned>(r.pages), bytes.size(), r.hookedCalls, r.engineCalls);
  if (!r.ok) {
    std::fprintf(stderr, "qv-print: %s: %s\n", scriptFile.c_str(), r.error.c_str());
    return 1;
  }
  return 0;
}
