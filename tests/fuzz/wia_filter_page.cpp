// tests/fuzz/wia_filter_page.cpp - the WIA filter's image core on any page and settings
// The input's first 40 bytes are the settings (ten 32-bit values: brightness, contrast,
// rotation, deskew X and Y, depth, crop X, Y, width, height), the rest the page. Pages whose
// file header asks for more than 4 MiB are skipped so that the run stays within the
// fuzzer's memory.

#include <cstdint>
#include <cstring>

#include "fuzz_reader.h"
#include "host/host.h"
#include "host/stream.h"
#include "scanfilt/filter_image.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  qvfuzz::Reader in(data, size);
  scanfilt::FilterImageSettings s;
  s.brightness = in.Take<int32_t>();
  s.contrast = in.Take<int32_t>();
  s.rotation = in.Take<int32_t>();
  s.deskewX = in.Take<int32_t>();
  s.deskewY = in.Take<int32_t>();
  s.depth = in.Take<int32_t>();
  scanfilt::FilterCrop crop;
  crop.x = in.Take<int32_t>();
  crop.y = in.Take<int32_t>();
  crop.width = in.Take<int32_t>();
  crop.height = in.Take<int32_t>();
  s.xResolution = 300;
  s.colorConversionOff = 1;
  if (in.size() >= 6) {
    uint32_t file_size = 0;
    std::memcpy(&file_size, in.data() + 2, 4);
    if (file_size > (4u << 20)) return 0;
  }
  std::vector<uint8_t> page(in.data(), in.data() + in.size());
  IStream* source = host::streamOf(page);
  IStream* destination = host::streamOf({});
  ULONG64 written = 0;
  scanfilt::ProcessFilterImage(s, source, destination, &written, crop);
  source->Release();
  destination->Release();
  return 0;
}
