// vek/src/core/channel/source/vek_mergechannel.cpp - channel merge operators and engines
#include <cstring>

#include "core/channel/source/vek_channelengine.h"
#include "vek/vek_channel.h"

namespace vek {
namespace {

// Creates, initiates and registers a merge engine over \p srcs; ends what it cannot use.
template <class E>
VEK_Engine* mergeEngine(VEK_EngineCreator& creator, VEK_Manager* manager,
                        const VEK_Vector<const VEK_Header*>& headers,
                        VEK_Vector<VEK_SrcBuffer*>& srcs, VEK_DstBuffer* dst,
                        const VEK_ColorType* color) {
  E* engine = vek_new<E>(manager);
  if (engine != nullptr) {
    if (engine->initiate(headers, srcs, dst, color)) {
      engine->initiated = true;
    } else {
      // A refused engine is ended here and replaced by null, so from here on it looks the same as
      // a failed allocation.
      engine->end();
      engine = nullptr;
    }
  }
  // Called with a null engine too, so that the sources and the destination reach the creator on
  // every path.
  return creator.regist_engine(engine, srcs, dst);
}

// Takes every input's header and a new source buffer; on failure ends those taken.
bool gatherInputs(const VEK_Vector<VEK_Engine*>& inputs, VEK_Vector<const VEK_Header*>& headers,
                  VEK_Vector<VEK_SrcBuffer*>& srcs) {
  // The inputs are dereferenced without a test, so callers must run anyNull first, as both
  // operators below do.
  for (VEK_Engine* input : inputs) {
    const VEK_Header* h = input->header();
    VEK_SrcBuffer* s = input->src_buffer();
    // The push of s comes last. When an earlier test fails, s is not yet in srcs, and the loop
    // over srcs would miss it; that is why it is ended separately.
    if (h != nullptr && s != nullptr && headers.push_back(h) && srcs.push_back(s)) continue;
    if (s != nullptr) s->end();
    for (VEK_SrcBuffer* taken : srcs) taken->end();
    // Cleared so that the caller is not left with pointers to buffers that have been ended. The
    // headers belong to the inputs and need no such step.
    srcs.clear();
    return false;
  }
  return true;
}

bool anyNull(const VEK_Vector<VEK_Engine*>& inputs) {
  for (VEK_Engine* input : inputs) {
    if (input == nullptr) return true;
  }
  return false;
}

}  // namespace

// Chooses the operator from the first input alone. The chosen operator then looks for null among
// all inputs, and its engine compares their sizes and formats.
VEK_Engine* VEK_MergeChannel::engine(VEK_Vector<VEK_Engine*>& inputs, const VEK_ColorType* color) {
  if (inputs.empty() || inputs[0] == nullptr || inputs[0]->header() == nullptr) {
    m_manager->report(kStatusArgument, "VEK_MergeChannel::engine()", "vek_mergechannel", 50);
    return nullptr;
  }
  // A single input needs no interleaving, so it is returned without a new engine and before color
  // is looked at.
  if (inputs.size() == 1) return inputs[0];
  if (inputs[0]->header()->bits_per_sample == 1)
    return VEK_MergeChannel1bit(m_manager).engine(inputs, color);
  return VEK_MergeChannel8xNbits(m_manager).engine(inputs, color);
}

VEK_Engine* VEK_MergeChannel1bit::engine(VEK_Vector<VEK_Engine*>& inputs,
                                         const VEK_ColorType* color) {
  if (anyNull(inputs)) {
    m_manager->report(kStatusArgument, "VEK_MergeChannel1bit::engine()", "vek_mergechannel1bit",
                      52);
    return nullptr;
  }
  VEK_Vector<const VEK_Header*> headers(m_manager);
  VEK_Vector<VEK_SrcBuffer*> srcs(m_manager);
  if (!gatherInputs(inputs, headers, srcs)) return nullptr;
  VEK_DstBuffer* dst = m_manager->create_dst_proxy();
  return mergeEngine<VEK_MergeChannel1bitEngine>(*this, m_manager, headers, srcs, dst, color);
}

VEK_Engine* VEK_MergeChannel8xNbits::engine(VEK_Vector<VEK_Engine*>& inputs,
                                            const VEK_ColorType* color) {
  if (anyNull(inputs)) {
    m_manager->report(kStatusArgument, "VEK_MergeChannel8xNbits::engine()",
                      "vek_mergechannel8xnbits", 51);
    return nullptr;
  }
  VEK_Vector<const VEK_Header*> headers(m_manager);
  VEK_Vector<VEK_SrcBuffer*> srcs(m_manager);
  if (!gatherInputs(inputs, headers, srcs)) return nullptr;
  VEK_DstBuffer* dst = m_manager->create_dst_proxy();

  // The sample type is taken from the last input. Any input would serve, because the engine's
  // initiate refuses inputs whose sample width or data type differ.
  const VEK_Header* last = headers[headers.size() - 1];
  const VEK_DataType* type = last->data_type();
  const bool u = type == VEK_DataType_u_integer::instance();
  const bool s = type == VEK_DataType_s_integer::instance();
  const bool f = type == VEK_DataType_floating::instance();
  // T appears in no parameter and cannot be deduced, so the calls below have to name it through
  // operator().
  auto make = [&]<class T>() {
    return mergeEngine<VEK_MergeChannel8xNbitsEngine<T>>(*this, m_manager, headers, srcs, dst,
                                                         color);
  };
  switch (last->bits_per_sample) {
    case 8:
      if (u) return make.operator()<uint8_t>();
      if (s) return make.operator()<int8_t>();
      break;
    case 16:
      if (u) return make.operator()<uint16_t>();
      if (s) return make.operator()<int16_t>();
      // A 16-bit floating input matches neither test and leaves the switch for the null
      // registration at the end.
      break;
    case 32:
      if (u) return make.operator()<uint32_t>();
      if (s) return make.operator()<int32_t>();
      if (f) return make.operator()<float>();
      break;
    // Any other width tries the double engine, whose initiate accepts only samples as wide as a
    // double. A 12-bit input is therefore refused there at the latest.
    default: return make.operator()<double>();
  }
  // No engine for this sample format; nothing is reported.
  return regist_engine(nullptr, srcs, dst);
}

bool VEK_MergeChannelEngine::initiate(const VEK_Vector<const VEK_Header*>& headers,
                                      const VEK_Vector<VEK_SrcBuffer*>& sources, VEK_DstBuffer* dst,
                                      const VEK_ColorType* color) {
  const char* kText = "VEK_MergeChannelEngine::initiate()";
  const char* kFile = "vek_mergechannelengine";
  // Has to come first: input_count(), header(k) and src_buffer(k) are used from here on.
  if (!VEK_MultiInputProcessEngine::initiate(headers, sources, dst)) return false;
  const uint64_t n = input_count();
  for (uint64_t k = 0; k < n; ++k) {
    if (!header(k)->is_raw() || !header(k)->palette.empty()) {
      m_manager->report(kStatusUnsupported, kText, kFile, 58);
      return false;
    }
  }
  uint32_t channels = header(0)->channels;
  // Comparing each input with the one before it is enough to make all of them equal. Channel
  // counts may differ and are added up: inputs with 3 and 1 channels give an output with 4.
  for (uint64_t k = 1; k < n; ++k) {
    const VEK_Header* a = header(k - 1);
    const VEK_Header* b = header(k);
    if (a->width != b->width || a->height != b->height ||
        a->bits_per_sample != b->bits_per_sample || a->data_type() != b->data_type()) {
      m_manager->report(kStatusArgument, kText, kFile, 79);
      return false;
    }
    channels += b->channels;
  }
  m_bits = header(0)->bits_per_sample;
  m_width = header(0)->width;
  m_height = header(0)->height;
  m_header.channels = static_cast<uint16_t>(channels);
  m_header.color_type(color);
  // Tested only now, so that the merged channel count and the new colour type are judged together.
  if (!m_header.is_valid()) {
    m_manager->report(kStatusArgument, kText, kFile, 100);
    return false;
  }
  // A source block is one line of that input and a destination block is one merged line, so each
  // execute moves exactly one line of every image.
  for (uint64_t k = 0; k < n; ++k) {
    if (!src_buffer(k)->block_bytes(header(k)->line_bytes())) return false;
  }
  return m_dst->block_bytes(m_header.line_bytes());
}

bool VEK_MergeChannelEngine::execute() {
  // The count goes up before the test. With a height of 2, calls one and two pass with 1 and 2,
  // and the third sees 3 > 2 and ends the run.
  if (++m_lines > m_height) return false;
  // The destination is taken before any source, so a null here leaves no source block to give
  // back.
  uint8_t* out = m_dst->get();
  if (out == nullptr) return false;
  const uint8_t** lines = line_table();
  const uint64_t n = input_count();
  for (uint64_t k = 0; k < n; ++k) {
    lines[k] = src_buffer(k)->get_block();
    if (lines[k] == nullptr) {
      // Only the inputs before k hold a block at this point. They are released, and the
      // destination block goes back with length 0, so no partly filled line is passed on.
      for (uint64_t i = 0; i < k; ++i) src_buffer(i)->release();
      m_dst->release(0);
      return false;
    }
  }
  interleave(lines, out);
  bool ok = true;
  // release() stands to the left of && so that every source is released even after one has failed;
  // with the order swapped, the first failure would skip the rest.
  for (uint64_t k = 0; k < n; ++k) ok = src_buffer(k)->release() && ok;
  // The destination is released first for the same reason, and a failed source release still makes
  // the result false.
  return m_dst->release(m_header.line_bytes()) && ok;
}

bool VEK_MergeChannel1bitEngine::initiate(const VEK_Vector<const VEK_Header*>& headers,
                                          const VEK_Vector<VEK_SrcBuffer*>& sources,
                                          VEK_DstBuffer* dst, const VEK_ColorType* color) {
  if (!VEK_MergeChannelEngine::initiate(headers, sources, dst, color)) return false;
  bool single = true;
  // The 1-bit line function takes exactly one bit per pixel from each input, so an input with
  // several channels cannot be used. Width and data type need a look at the first header only, as
  // the base has found them equal.
  for (uint64_t k = 0; k < input_count(); ++k) single = single && header(k)->channels == 1;
  if (header(0)->bits_per_sample != 1 ||
      header(0)->data_type() != VEK_DataType_u_integer::instance() || !single) {
    m_manager->report(kStatusUnsupported, "VEK_MergeChannel1bitEngine::initiate()",
                      "vek_mergechannel1bitengine", 224);
    return false;
  }
  // One slot per input, which execute fills through line_table() for each line. A failed resize
  // has to fail initiate, because execute writes the slots without checking their number.
  return m_source_lines.resize(input_count(), nullptr);
}

void VEK_MergeChannel1bitEngine::interleave(const uint8_t* const* lines, uint8_t* out) {
  // The line function zeroes as many bytes as the block size says and then fills in the pixels, so
  // unused bits after the last pixel are 0.
  vek_merge_channels_1bit(lines, input_count(), out, m_width, m_dst->block_bytes());
}

}  // namespace vek
