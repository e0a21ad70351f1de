// vek/src/core/constantcolor/source/vek_constantcolorraw.cpp - VEK_ConstantColorRaw,
// VEK_ConstantColor
#include "core/constantcolor/source/vek_constantcolorrawengine.h"
#include "vek/vek_constantcolor.h"

namespace vek {
namespace {

constexpr const char* kEngineText = "VEK_ConstantColorRaw::engine()";
constexpr const char* kConstantColorRawFile = "vek_constantcolorraw";

// Every value must lie in [lo, hi]; the copy holds them as T.
template <class T, class V>
bool narrowed(VEK_Manager* manager, const VEK_Vector<V>& values, V lo, V hi, int32_t line,
              VEK_Vector<T>& out) {
  // All values are checked before any is copied, so a value out of range leaves the output
  // untouched. Without the check a 300 cast to uint8_t would quietly become 44.
  for (const V& v : values) {
    if (v < lo || v > hi) {
      manager->report(kStatusArgument, kEngineText, kConstantColorRawFile, line);
      return false;
    }
  }
  for (const V& v : values) {
    // A failed append returns false without a report from here and may leave a partly filled copy,
    // so callers must drop it.
    if (!out.push_back(static_cast<T>(v))) return false;
  }
  return true;
}

}  // namespace

namespace {
// The generator steps: a destination proxy, the engine, its initiate, registration.
class Generator : public VEK_EngineCreator {
 public:
  using VEK_EngineCreator::VEK_EngineCreator;
  // The destination proxy is made before the engine, and the && keeps initiate from being called
  // on a null engine. Some callers pass a local narrowed vector that dies when they return, so an
  // engine must not keep a reference to values.
  template <class E, class V>
  VEK_Engine* make(const VEK_Header* header, const VEK_Vector<V>& values) {
    VEK_DstBuffer* dst = m_manager->create_dst_proxy();
    E* engine = vek_new<E>(m_manager);
    const bool ok = engine != nullptr && engine->initiate(header, dst, values);
    return settle_engine(engine, ok, nullptr, dst);
  }
};
}  // namespace

// Floating-point values get no range check and no choice by bit depth here; the header goes on to
// initiate as given.
VEK_Engine* VEK_ConstantColorRaw::engine(const VEK_Header* header,
                                         const VEK_Vector<double>& values) {
  return Generator(m_manager).make<VEK_ConstantColorRaw8xNBitsEngine<double>>(header, values);
}

VEK_Engine* VEK_ConstantColorRaw::engine(const VEK_Header* header,
                                         const VEK_Vector<float>& values) {
  return Generator(m_manager).make<VEK_ConstantColorRaw8xNBitsEngine<float>>(header, values);
}

VEK_Engine* VEK_ConstantColorRaw::engine(const VEK_Header* header,
                                         const VEK_Vector<unsigned int>& values) {
  Generator g(m_manager);
  // A null header reads as 0 bits and so takes the default case, which passes the null on to
  // initiate.
  const uint16_t bits = header != nullptr ? header->bits_per_sample : 0;
  switch (bits) {
    // One-bit values are neither checked nor narrowed and stay unsigned int.
    case 1: return g.make<VEK_ConstantColorRaw1Engine<unsigned int>>(header, values);
    case 8: {
      VEK_Vector<uint8_t> v(m_manager);
      if (!narrowed(m_manager, values, 0u, 255u, 206, v)) return nullptr;
      return g.make<VEK_ConstantColorRaw8xNBitsEngine<uint8_t>>(header, v);
    }
    case 16: {
      VEK_Vector<uint16_t> v(m_manager);
      if (!narrowed(m_manager, values, 0u, 65535u, 206, v)) return nullptr;
      return g.make<VEK_ConstantColorRaw8xNBitsEngine<uint16_t>>(header, v);
    }
    case 2:
    case 4: {
      VEK_Vector<uint8_t> v(m_manager);
      // The limit is 3 at 2 bits and 15 at 4 bits, with each value still in its own byte. The
      // bound matters because vek_fill_constant_packed ORs values in without a mask: a 4 in the
      // second 2-bit sample would set a bit of the first.
      if (!narrowed(m_manager, values, 0u, (1u << bits) - 1, 206, v)) return nullptr;
      return g.make<VEK_ConstantColorRaw2xNBitsEngine<uint8_t>>(header, v);
    }
    default: return g.make<VEK_ConstantColorRaw8xNBitsEngine<unsigned int>>(header, values);
  }
}

// Signed values are narrowed to signed samples, so at 8 bits 200 is refused here although the
// unsigned overload accepts it.
VEK_Engine* VEK_ConstantColorRaw::engine(const VEK_Header* header, const VEK_Vector<int>& values) {
  Generator g(m_manager);
  const uint16_t bits = header != nullptr ? header->bits_per_sample : 0;
  switch (bits) {
    case 8: {
      VEK_Vector<int8_t> v(m_manager);
      if (!narrowed(m_manager, values, -128, 127, 125, v)) return nullptr;
      return g.make<VEK_ConstantColorRaw8xNBitsEngine<int8_t>>(header, v);
    }
    case 16: {
      VEK_Vector<int16_t> v(m_manager);
      if (!narrowed(m_manager, values, -32768, 32767, 125, v)) return nullptr;
      return g.make<VEK_ConstantColorRaw8xNBitsEngine<int16_t>>(header, v);
    }
    // Signed input is refused at these depths whatever the values are, even when they would fit,
    // and the argument error is reported before any proxy or engine is made.
    case 2:
    case 4:
      m_manager->report(kStatusArgument, kEngineText, kConstantColorRawFile, 125);
      return nullptr;
    default: return g.make<VEK_ConstantColorRaw8xNBitsEngine<int>>(header, values);
  }
}

// The element type of the vector selects the matching raw overload, so its range rules apply
// unchanged. The raw generator is a temporary that lives only for this call.
VEK_Engine* VEK_ConstantColor::engine(const VEK_Header* header, const VEK_Vector<double>& values) {
  return VEK_ConstantColorRaw(m_manager).engine(header, values);
}
VEK_Engine* VEK_ConstantColor::engine(const VEK_Header* header, const VEK_Vector<float>& values) {
  return VEK_ConstantColorRaw(m_manager).engine(header, values);
}
VEK_Engine* VEK_ConstantColor::engine(const VEK_Header* header,
                                      const VEK_Vector<unsigned int>& values) {
  return VEK_ConstantColorRaw(m_manager).engine(header, values);
}
VEK_Engine* VEK_ConstantColor::engine(const VEK_Header* header, const VEK_Vector<int>& values) {
  return VEK_ConstantColorRaw(m_manager).engine(header, values);
}

}  // namespace vek
