// tools/qv-scanip/main.cpp - runs scanip's exports on picture files as the WIA filter does
// Loads the library with dlopen, binds the exports by name and checks its ordinal table
// (the platform, one per process, is shared with the library: it frees the region array),
// reads a PNM, PNG or JPEG picture, lays it out as the filter's image core does (lines top
// down, 4-byte strides, blue first with the reversal flag set), runs one export and writes
// the result as PNM or PNG. In a 1-bit DIB a set bit is white, in PBM black.
//
//   qv-scanip [--library FILE] process|zoom|clip|deskew IN OUT [options]
//     process: --depth 1|8|24  --brightness N --contrast N --threshold N --dither
//              --rotate 0|90|180|270 --mirror --dpi N --erase L,T,R,B,C (millimetres)
//     zoom:    --size WxH
//     clip:    --region X,Y,W,H          deskew: --region X,Y,W,H --deskew P,Q
//   qv-scanip [--library FILE] decode STREAM OUT
//     decode:  a "mash" stream to PGM (8 bits a pixel) or PPM (24), bytes in stream order
//   qv-scanip [--library FILE] segment PREVIEW [OUT]
//     segment: prints the documents found on an 8-bit preview, one line each ("N: left top
//              width height deskew-x deskew-y"); with OUT, each is clipped and deskewed into
//              a file of its own, OUT with "-N" before its extension
#include <dlfcn.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <cstring>
#include <string>
#include <vector>

#include "image_files.h"
#include "scanext/imageprocessingparam.h"
#include "win/com.h"
#include "win/error.h"
#include "win/module.h"

namespace {

struct Exports {
  ImageProcessingProc process = nullptr;
  GetDefaultThresholdProc threshold = nullptr;
  ImageZoomedProc zoom = nullptr;
  SegmentationProc segment = nullptr;
  ClipDeskewImageProc deskew = nullptr;
  ImageClipProc clip = nullptr;
  DecodeProc decode = nullptr;
};

// The exports by name, and the ordinal table naming each at its ordinal.
bool bindExports(void* library, Exports& e, std::string& why) {
  struct Bound {
    WORD ordinal;
    const char* name;
    void* proc;
  } bound[] = {{kOrdinalImageProcessing, "ImageProcessing", nullptr},
               {kOrdinalGetDefaultThreshold, "GetDefaultThreshold", nullptr},
               {kOrdinalImageZoomed, "ImageZoomed", nullptr},
               {kOrdinalSegmentation, "Segmentation", nullptr},
               {kOrdinalClipDeskewImage, "ClipDeskewImage", nullptr},
               {kOrdinalImageClip, "ImageClip", nullptr},
               {kOrdinalDecode, "Decode", nullptr}};
  for (Bound& b : bound) {
    b.proc = dlsym(library, b.name);
    if (b.proc == nullptr) return why = std::string("no export ") + b.name, false;
  }
  const auto* table = static_cast<const QV_ORDINAL_EXPORT*>(dlsym(library, QV_ORDINAL_TABLE));
  if (table == nullptr) return why = "no ordinal table", false;
  for (const Bound& b : bound) {
    const QV_ORDINAL_EXPORT* t = table;
    while (t->name != nullptr && t->ordinal != b.ordinal) ++t;
    if (t->name == nullptr || std::strcmp(t->name, b.name) != 0) {
      return why = "ordinal " + std::to_string(b.ordinal) + " is not " + b.name, false;
    }
  }
  e.process = reinterpret_cast<ImageProcessingProc>(bound[0].proc);
  e.threshold = reinterpret_cast<GetDefaultThresholdProc>(bound[1].proc);
  e.zoom = reinterpret_cast<ImageZoomedProc>(bound[2].proc);
  e.segment = reinterpret_cast<SegmentationProc>(bound[3].proc);
  e.deskew = reinterpret_cast<ClipDeskewImageProc>(bound[4].proc);
  e.clip = reinterpret_cast<ImageClipProc>(bound[5].proc);
  e.decode = reinterpret_cast<DecodeProc>(bound[6].proc);
  return true;
}

struct Options {
  std::string library = QV_SCANIP_DEFAULT;
  std::string command, in, out;
  int depth = 0, brightness = 0, contrast = 0, threshold = 0, rotate = 0, dpi = 0;
  bool dither = false, mirror = false;
  int erase[5] = {0, 0, 0, 0, 0};
  int size[2] = {0, 0};
  int region[4] = {0, 0, 0, 0};
  int skew[2] = {0, 0};
  bool has_region = false;
};

// "a,b,c" into \p n integers separated by \p sep.
bool numbers(const char* text, char sep, int* out, int n) {
  for (int i = 0; i < n; ++i) {
    char* end = nullptr;
    long v = std::strtol(text, &end, 10);
    if (end == text || v < INT32_MIN || v > INT32_MAX) return false;
    out[i] = static_cast<int>(v);
    if (i + 1 < n && *end != sep) return false;
    text = end + 1;
    if (i + 1 == n && *end != '\0') return false;
  }
  return true;
}

bool parse(int argc, char** argv, Options& o) {
  std::vector<std::string> plain;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    const char* next = i + 1 < argc ? argv[i + 1] : nullptr;
    auto number = [&](int& v) {
      if (next == nullptr || !numbers(next, ',', &v, 1)) return false;
      ++i;
      return true;
    };
    auto list = [&](int* v, int n, char sep) {
      if (next == nullptr || !numbers(next, sep, v, n)) return false;
      ++i;
      return true;
    };
    bool ok = true;
    if (a == "--library" && next != nullptr) {
      o.library = next;
      ++i;
    } else if (a == "--depth")
      ok = number(o.depth);
    else if (a == "--brightness")
      ok = number(o.brightness);
    else if (a == "--contrast")
      ok = number(o.contrast);
    else if (a == "--threshold")
      ok = number(o.threshold);
    else if (a == "--rotate")
      ok = number(o.rotate);
    else if (a == "--dpi")
      ok = number(o.dpi);
    else if (a == "--dither")
      o.dither = true;
    else if (a == "--mirror")
      o.mirror = true;
    else if (a == "--erase")
      ok = list(o.erase, 5, ',');
    else if (a == "--size")
      ok = list(o.size, 2, 'x');
    else if (a == "--region")
      ok = o.has_region = list(o.region, 4, ',');
    else if (a == "--deskew")
      ok = list(o.skew, 2, ',');
    else if (a.rfind("--", 0) == 0)
      ok = false;
    else
      plain.push_back(a);
    if (!ok) return std::fprintf(stderr, "qv-scanip: bad option %s\n", a.c_str()), false;
  }
  // segment alone may go without an output.
  const bool segment = !plain.empty() && plain[0] == "segment";
  if (plain.size() != 3 && !(segment && plain.size() == 2)) return false;
  o.command = plain[0];
  o.in = plain[1];
  if (plain.size() == 3) o.out = plain[2];
  return true;
}

int usage() {
  std::fprintf(stderr,
               "usage: qv-scanip [--library FILE] process|zoom|clip|deskew IN OUT [options]\n"
               "       qv-scanip [--library FILE] decode STREAM OUT\n"
               "       qv-scanip [--library FILE] segment PREVIEW [OUT]\n");
  return 2;
}

/// Decodes the "mash" stream in the file \p path into \p out, sized from the stream header.
bool decodeStream(const Exports& e, const std::string& path, qvscanip::Picture& out,
                  std::string& why) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return why = "cannot open", false;
  const std::vector<uint8_t> stream((std::istreambuf_iterator<char>(file)),
                                    std::istreambuf_iterator<char>());
  if (stream.size() < 32 || std::memcmp(stream.data(), "mash", 4) != 0)
    return why = "not a mash stream", false;
  if (stream.size() > 0x7FFFFFFF) return why = "stream too long", false;
  auto be32 = [&](size_t at) {
    return uint64_t{stream[at]} << 24 | uint64_t{stream[at + 1]} << 16 |
           uint64_t{stream[at + 2]} << 8 | stream[at + 3];
  };
  const uint64_t width = be32(4), height = be32(8), bits = uint64_t{stream[12]} << 8 | stream[13];
  if (bits != 8 && bits != 24) return why = "not 8 or 24 bits a pixel", false;
  const uint64_t plane = width * height * (bits / 8);
  if (plane == 0 || plane > 0x7FFFFFFF) return why = "no picture of that size", false;
  out.width = static_cast<int32_t>(width);
  out.height = static_cast<int32_t>(height);
  out.channels = static_cast<int32_t>(bits / 8);
  out.bits = 8;
  out.rows.assign(plane, 0);
  if (e.decode(stream.data(), out.rows.data(), static_cast<int32_t>(stream.size())) != S_OK)
    return why = "Decode failed", false;
  return true;
}

/// \p out with "-<index>" before its extension.
std::string numberedPath(const std::string& out, int index) {
  const size_t slash = out.find_last_of('/');
  const size_t dot = out.find_last_of('.');
  const bool has_ext = dot != std::string::npos && (slash == std::string::npos || dot > slash);
  const std::string tag = "-" + std::to_string(index);
  return has_ext ? out.substr(0, dot) + tag + out.substr(dot) : out + tag;
}

/// Segmentation of \p src, printed; with \p out each region clipped and deskewed into a file.
int segmentPreview(const Exports& e, qvscanip::Dib& src, const std::string& out) {
  SegmentationImage image{};
  image.source = {src.pixels.data(), src.channels, src.bits, src.width, src.height, 0, 0, 0};
  image.destination = image.source;
  int32_t count = 0;
  SegmentationRegion* regions = nullptr;
  const HRESULT hr = e.segment(&image, &count, &regions);
  if (hr != S_OK) {
    std::fprintf(stderr, "qv-scanip: Segmentation failed (0x%08X)\n", static_cast<unsigned>(hr));
    return 1;
  }
  std::printf("regions: %d\n", count);
  int failed = 0;
  for (int32_t i = 0; i < count; ++i) {
    const SegmentationRegion& r = regions[i];
    // As the WIA filter stores them: truncated to whole pixels.
    const auto left = static_cast<int32_t>(r.left), top = static_cast<int32_t>(r.top);
    const auto width = static_cast<int32_t>(r.width), height = static_cast<int32_t>(r.height);
    const auto dx = static_cast<int32_t>(r.deskew_x), dy = static_cast<int32_t>(r.deskew_y);
    std::printf("%d: %d %d %d %d %d %d\n", i, left, top, width, height, dx, dy);
    if (out.empty()) continue;
    // A deskewed document is at most the diagonal of its region.
    const int side = width + height + 2;
    qvscanip::Dib dst(src.channels, src.bits, side, side);
    int32_t w = 0, h = 0;
    std::string why;
    const std::string path = numberedPath(out, i);
    if (e.deskew(src.pixels.data(), src.width, src.height, src.bits, src.channels,
                 dst.pixels.data(), left, top, width, height, dx, dy, &w, &h) != S_OK) {
      std::fprintf(stderr, "qv-scanip: region %d: ClipDeskewImage failed\n", i);
      ++failed;
      continue;
    }
    dst.resize(w, h);
    if (!qvscanip::writePicture(path, qvscanip::fromDib(dst), why)) {
      std::fprintf(stderr, "qv-scanip: %s: %s\n", path.c_str(), why.c_str());
      ++failed;
    }
  }
  CoTaskMemFree(regions);
  return failed == 0 ? 0 : 1;
}

struct Layout {
  int32_t channels, bits;
};

// What ImageProcessing's chain leaves for a destination of \p depth: colour becomes gray
// and 8-bit gray becomes 1 bit only for a 1-bit destination; otherwise the source's channels
// and samples stay, 16-bit ones too.
Layout processedLayout(const qvscanip::Dib& src, int depth) {
  Layout out{src.channels, src.bits};
  if (depth != 1) return out;
  if (out.channels == 3) out.channels = 1;
  if (out.channels == 1 && out.bits == 8) out.bits = 1;
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  if (!parse(argc, argv, o)) return usage();
  void* library = dlopen(o.library.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) {
    std::fprintf(stderr, "qv-scanip: %s\n", dlerror());
    return 1;
  }
  Exports exports;
  std::string why;
  if (!bindExports(library, exports, why)) {
    std::fprintf(stderr, "qv-scanip: %s: %s\n", o.library.c_str(), why.c_str());
    return 1;
  }
  if (o.command == "decode") {
    qvscanip::Picture picture;
    if (!decodeStream(exports, o.in, picture, why)) {
      std::fprintf(stderr, "qv-scanip: %s: %s\n", o.in.c_str(), why.c_str());
      return 1;
    }
    if (!qvscanip::writePicture(o.out, picture, why)) {
      std::fprintf(stderr, "qv-scanip: %s: %s\n", o.out.c_str(), why.c_str());
      return 1;
    }
    return 0;
  }
  qvscanip::Picture in;
  if (!qvscanip::readPicture(o.in, in, why)) {
    std::fprintf(stderr, "qv-scanip: %s: %s\n", o.in.c_str(), why.c_str());
    return 1;
  }
  qvscanip::Dib src = qvscanip::toDib(in);
  if (o.command == "segment") return segmentPreview(exports, src, o.out);
  qvscanip::Dib dst;
  bool ok = false;
  if (o.command == "process") {
    const int depth = o.depth != 0 ? o.depth : src.channels * src.bits;
    const bool quarter = o.rotate % 180 != 0;
    const Layout out = processedLayout(src, depth);
    dst = qvscanip::Dib(out.channels, out.bits, quarter ? src.height : src.width,
                        quarter ? src.width : src.height);
    ImageProcessingParam p{};
    const uint32_t dpi = o.dpi != 0 ? static_cast<uint32_t>(o.dpi) : 300;
    p.source = {src.pixels.data(),
                src.channels,
                src.bits,
                src.width,
                src.height,
                dpi,
                static_cast<int32_t>(dpi),
                0};
    p.destination = {dst.pixels.data(),
                     depth == 24 ? 3 : 1,
                     depth == 24 ? 8 : depth,
                     src.width,
                     src.height,
                     dpi,
                     static_cast<int32_t>(dpi),
                     0};
    p.contrast = o.contrast;
    p.brightness = o.brightness;
    p.threshold = o.threshold;
    p.error_diffusion = o.dither ? 1 : 0;
    p.mirror = o.mirror ? 1 : 0;
    p.rotation = o.rotate;
    p.reverse_source = 1;
    p.erase_left = o.erase[0];
    p.erase_top = o.erase[1];
    p.erase_right = o.erase[2];
    p.erase_bottom = o.erase[3];
    p.erase_centre = o.erase[4];
    ok = exports.process(&p) == 1;
  } else if (o.command == "zoom") {
    if (o.size[0] <= 0 || o.size[1] <= 0) return usage();
    dst = qvscanip::Dib(src.channels, src.bits, o.size[0], o.size[1]);
    ImageProcessingParam p{};
    p.source = {src.pixels.data(), src.channels, src.bits, src.width, src.height, 0, 0, 0};
    p.destination = {dst.pixels.data(), dst.channels, dst.bits, o.size[0], o.size[1], 0, 0, 0};
    p.reverse_source = 1;
    ok = exports.zoom(&p) == dst.pixels.size();
  } else if (o.command == "clip" || o.command == "deskew") {
    if (!o.has_region) return usage();
    // A deskewed document is at most the diagonal of its region.
    const int side = o.region[2] + o.region[3] + 2;
    dst = qvscanip::Dib(src.channels, src.bits, o.command == "clip" ? o.region[2] : side,
                        o.command == "clip" ? o.region[3] : side);
    int32_t w = 0, h = 0;
    HRESULT hr =
        o.command == "clip"
            ? exports.clip(src.pixels.data(), src.width, src.height, src.bits, src.channels,
                           dst.pixels.data(), o.region[0], o.region[1], o.region[2], o.region[3])
            : exports.deskew(src.pixels.data(), src.width, src.height, src.bits, src.channels,
                             dst.pixels.data(), o.region[0], o.region[1], o.region[2], o.region[3],
                             o.skew[0], o.skew[1], &w, &h);
    ok = hr == S_OK;
    if (ok && o.command == "deskew") dst.resize(w, h);
    if (ok && o.command == "clip") {
      // The clip is cut at the picture's edge.
      const int x = std::min(std::max(o.region[0], 0), src.width - 1);
      const int y = std::min(std::max(o.region[1], 0), src.height - 1);
      dst.resize(std::min(o.region[2], src.width - x), std::min(o.region[3], src.height - y));
    }
  } else {
    return usage();
  }
  if (!ok) {
    std::fprintf(stderr, "qv-scanip: %s failed\n", o.command.c_str());
    return 1;
  }
  if (!qvscanip::writePicture(o.out, qvscanip::fromDib(dst), why)) {
    std::fprintf(stderr, "qv-scanip: %s: %s\n", o.out.c_str(), why.c_str());
    return 1;
  }
  return 0;
}
