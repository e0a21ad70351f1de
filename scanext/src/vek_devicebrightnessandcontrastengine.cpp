// scanext/src/vek_devicebrightnessandcontrastengine.cpp - the correction's engine
// Each pixel goes through the processor of its image kind; the processor and the model's
// table selector are made once at initiate, so a line only reads tables.
#include "scanext/vek_devicebrightnessandcontrast.h"

namespace vek {
namespace {

// Corrects 8-bit lines pixel by pixel. initiate checks the format, then builds a table selector
// and a processor in memory from the manager; process runs each pixel through that processor, and
// finish or the destructor releases both.
constexpr const char* kInitiate = "VEK_DeviceBrightnessAndContrastEngine::initiate()";
constexpr const char* kBrightnessContrastFile = "vek_devicebrightnessandcontrastengine";

}  // namespace

VEK_DeviceBrightnessAndContrastEngine::~VEK_DeviceBrightnessAndContrastEngine() {
  release_processor();
}

bool VEK_DeviceBrightnessAndContrastEngine::initiate(
    const VEK_Header* header, VEK_SrcBuffer* src, VEK_DstBuffer* dst,
    const VEK_DeviceBrightnessAndContrast::Param* param) {
  if (!check_interface(kInitiate, kBrightnessContrastFile, 106)) return false;
  if (!VEK_ProcessLineToLineEngine::initiate(header, src, dst)) return false;
  const VEK_ColorType* color = header->color_type();
  if (header->data_type() != VEK_DataType_u_integer::instance() || header->bits_per_sample != 8 ||
      (header->channels != 1 && header->channels != 3) ||
      (color != VEK_ColorType_s_rgb::instance() && color != VEK_ColorType_gray::instance())) {
    m_manager->report(kStatusUnsupported, kInitiate, kBrightnessContrastFile, 115);
    return false;
  }
  m_param = *param;
  const uint64_t line = header->line_bytes();
  if (!src->block_bytes(line) || !dst->block_bytes(line)) return false;

  // The channel count decides first; the mono setting matters only for one-channel images.
  const ImageKind kind = header->channels == 3 ? kImageKindColor
                         : m_param.mono != 0   ? kImageKindMono
                                               : kImageKindGray;
  void* selector = m_manager->allocate(kTableSelectorSize);
  if (selector == nullptr) return false;  // the manager has reported
  m_selector = ConstructTableSelector(m_param.model, selector);
  void* processor = m_manager->allocate(kImageProcessorSize);
  // The selector made above stays in m_selector and is freed later by release_processor.
  if (processor == nullptr) return false;
  m_processor = ConstructImageProcessor(kind, processor);
  // The last step of the setup: without it the processor would have no tables to read.
  m_processor->SelectTables(m_param.brightness, m_param.contrast, *m_selector);
  return true;
}

bool VEK_DeviceBrightnessAndContrastEngine::process(const void* src_line, void* dst_line) {
  const uint16_t channels = m_header.channels;
  // The processor is null before a successful initiate and after finish, so a line arriving then
  // is refused.
  if (m_processor == nullptr || m_header.bits_per_sample != 8 || (channels != 3 && channels != 1)) {
    return false;
  }
  auto* in = static_cast<const uint8_t*>(src_line);
  auto* out = static_cast<uint8_t*>(dst_line);
  const uint64_t pixels = m_header.line_bytes() / channels;
  for (uint64_t i = 0; i < pixels; ++i, in += channels, out += channels)
    m_processor->ProcessPixel(in, out);
  return true;
}

// The processor goes first because it holds tables handed out by the selector. Both were built in
// place, so each needs an explicit destructor call before its block is freed. Clearing the
// pointers makes a second call do nothing, as when the destructor follows finish.
void VEK_DeviceBrightnessAndContrastEngine::release_processor() {
  if (m_processor != nullptr) {
    m_processor->~ImageProcessorCore();
    m_manager->free(m_processor);
    m_processor = nullptr;
  }
  if (m_selector != nullptr) {
    m_selector->~IImageProcessingTableSelector();
    m_manager->free(m_selector);
    m_selector = nullptr;
  }
}

bool VEK_DeviceBrightnessAndContrastEngine::finish() {
  release_processor();
  return VEK_ProcessEngine::finish();
}

}  // namespace vek
