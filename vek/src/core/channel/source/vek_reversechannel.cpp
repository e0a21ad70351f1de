// vek/src/core/channel/source/vek_reversechannel.cpp - channel reversal operators and engines
#include "core/channel/source/vek_channelengine.h"
#include "vek/vek_channel.h"

namespace vek {

// Builds engines that reverse the order of the channels in every pixel, as in turning RGB into
// BGR. The general operator picks the 1-bit or the whole-byte operator from the sample width in
// the header, and a one-channel image comes back as its own upstream because there is nothing to
// reverse. The chosen operator makes its engine, whose initiate checks the format, stores the line
// geometry and sets the destination block to one line. After that, process relies on those stored
// values alone, so initiate has to succeed first.
VEK_Engine* VEK_ReverseChannel::engine(VEK_Engine* upstream) {
  const char* kText = "VEK_ReverseChannel::engine()";
  if (upstream == nullptr || upstream->header() == nullptr) {
    m_manager->report(kStatusArgument, kText, "vek_reversechannel", 40);
    return nullptr;
  }
  const VEK_Header* h = upstream->header();
  if (h->channels == 1) return upstream;
  if (h->bits_per_sample == 1) return VEK_ReverseChannel1bit(m_manager).engine(upstream);
  // Zero is excluded separately because 0 % 8 is also 0. A 32-bit sample passes this test and is
  // refused later by the engine's initiate, which takes 8 and 16 bits only.
  if (h->bits_per_sample != 0 && h->bits_per_sample % 8 == 0)
    return VEK_ReverseChannel8xNbits(m_manager).engine(upstream);
  m_manager->report(kStatusUnsupported, kText, "vek_reversechannel", 61);
  return nullptr;
}

VEK_Engine* VEK_ReverseChannel1bit::engine(VEK_Engine* upstream) {
  if (upstream == nullptr || upstream->header() == nullptr) {
    m_manager->report(kStatusArgument, "VEK_ReverseChannel1bit::engine()", "vek_reversechannel1bit",
                      43);
    return nullptr;
  }
  // Tested here as well, so that it also holds for a call that does not come through
  // VEK_ReverseChannel.
  if (upstream->header()->channels == 1) return upstream;
  return make_engine<VEK_ReverseChannel1bitEngine>(upstream);
}

VEK_Engine* VEK_ReverseChannel8xNbits::engine(VEK_Engine* upstream) {
  if (upstream == nullptr || upstream->header() == nullptr) {
    m_manager->report(kStatusArgument, "VEK_ReverseChannel8xNbits::engine()",
                      "vek_reversechannel8xnbits", 45);
    return nullptr;
  }
  if (upstream->header()->channels == 1) return upstream;
  return make_engine<VEK_ReverseChannel8xNbitsEngine>(upstream);
}

bool VEK_ReverseChannel1bitEngine::initiate(const VEK_Header* header, VEK_SrcBuffer* src,
                                            VEK_DstBuffer* dst) {
  const char* kText = "VEK_ReverseChannel1bitEngine::initiate()";
  const char* kFile = "vek_reversechannel1bitengine";
  if (!check_interface(kText, kFile, 130)) return false;
  if (!VEK_ProcessLineToLineEngine::initiate(header, src, dst)) return false;
  if (header->bits_per_sample != 1 || header->data_type() != VEK_DataType_u_integer::instance() ||
      !header->is_raw()) {
    m_manager->report(kStatusUnsupported, kText, kFile, 138);
    return false;
  }
  m_channels = header->channels;
  // One factor is widened before the multiplication, so the product is formed in 64 bits.
  m_line_bits = uint64_t{header->channels} * header->width;
  m_line_bytes = header->line_bytes();
  return m_dst->block_bytes(m_line_bytes);
}

bool VEK_ReverseChannel1bitEngine::process(const void* src_line, void* dst_line) {
  // Dividing the stored bits by the channels gives back the width: 10 pixels of 3 channels are 30
  // bits, and 30 / 3 = 10. Padding bits at the end of the line are not counted.
  vek_reverse_channels_1bit(static_cast<const uint8_t*>(src_line), static_cast<uint8_t*>(dst_line),
                            m_line_bits / m_channels, m_channels, m_line_bytes);
  return true;
}

bool VEK_ReverseChannel8xNbitsEngine::initiate(const VEK_Header* header, VEK_SrcBuffer* src,
                                               VEK_DstBuffer* dst) {
  const char* kText = "VEK_ReverseChannel8xNbitsEngine::initiate()";
  const char* kFile = "vek_reversechannel8xnbitsengine";
  if (!check_interface(kText, kFile, 113)) return false;
  if (!VEK_ProcessLineToLineEngine::initiate(header, src, dst)) return false;
  if ((header->bits_per_sample != 8 && header->bits_per_sample != 16) || !header->is_raw()) {
    m_manager->report(kStatusUnsupported, kText, kFile, 121);
    return false;
  }
  m_bits = header->bits_per_sample;
  m_channels = header->channels;
  m_line_bytes = header->line_bytes();
  return m_dst->block_bytes(m_line_bytes);
}

bool VEK_ReverseChannel8xNbitsEngine::process(const void* src_line, void* dst_line) {
  // The width is worked out from the line length: 300 bytes of 8-bit samples with 3 channels give
  // 2400 / 24 = 100 pixels.
  const uint64_t pixels = m_line_bytes * 8 / (uint64_t{m_bits} * m_channels);
  if (m_bits == 8) {
    vek_reverse_channels(static_cast<const uint8_t*>(src_line), static_cast<uint8_t*>(dst_line),
                         pixels, m_channels);
  } else {
    // Only 16 bits can arrive here, since initiate refuses every width but 8 and 16. Whole samples
    // are moved, so their byte order stays as it was.
    vek_reverse_channels(static_cast<const uint16_t*>(src_line), static_cast<uint16_t*>(dst_line),
                         pixels, m_channels);
  }
  return true;
}

}  // namespace vek
