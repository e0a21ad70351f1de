// vek/src/core/scale/source/vek_scalecc.cpp - cubic-convolution operators and the number-type rule
#include "vek/vek_scale.h"

#include "core/scale/share/vek_scaleheightccengine.h"
#include "core/scale/share/vek_scalewidthccengine.h"
#include "vek/vek_fixedreal.h"

namespace vek {

// Instantiates both cubic-convolution passes for four sample types and two number types, and holds
// the operators that chain them into a pipe. VEK_ScaleCC decides the order of the passes and,
// unless the caller says so, whether they run in fixed point. Each pass operator settles the
// trivial sizes itself and leaves the rest to the builder, which picks the engine instance from
// the image header. Failure travels as a null engine, which the next operator reports and returns
// as null.
template class VEK_ScaleWidthCCEngine<char, double>;
template class VEK_ScaleWidthCCEngine<unsigned char, double>;
template class VEK_ScaleWidthCCEngine<short int, double>;
template class VEK_ScaleWidthCCEngine<unsigned short int, double>;
template class VEK_ScaleWidthCCEngine<char, VEK_FixedReal>;
template class VEK_ScaleWidthCCEngine<unsigned char, VEK_FixedReal>;
template class VEK_ScaleWidthCCEngine<short int, VEK_FixedReal>;
template class VEK_ScaleWidthCCEngine<unsigned short int, VEK_FixedReal>;
template class VEK_ScaleHeightCCEngine<char, double>;
template class VEK_ScaleHeightCCEngine<unsigned char, double>;
template class VEK_ScaleHeightCCEngine<short int, double>;
template class VEK_ScaleHeightCCEngine<unsigned short int, double>;
template class VEK_ScaleHeightCCEngine<char, VEK_FixedReal>;
template class VEK_ScaleHeightCCEngine<unsigned char, VEK_FixedReal>;
template class VEK_ScaleHeightCCEngine<short int, VEK_FixedReal>;
template class VEK_ScaleHeightCCEngine<unsigned short int, VEK_FixedReal>;

namespace {

/// Builds one pass: the engine instance by data type, bits per sample and number type.
class VekScaleCCBuilder : public VEK_EngineCreator {
 public:
  using VEK_EngineCreator::VEK_EngineCreator;

  // The engine template is itself a parameter, so one dispatch serves both the width and the
  // height pass. It reads the upstream header without a null check, so callers must have tested
  // upstream and its header first.
  template <template <class, class> class E>
  VEK_Engine* build(VEK_Engine* upstream, uint64_t size, bool fixed, double parameter,
                    const char* text, const char* file) {
    VEK_SrcBuffer* src = upstream->src_buffer();
    VEK_DstBuffer* dst = m_manager->create_dst_proxy();
    const VEK_Header* h = upstream->header();
    const bool is_unsigned = h->data_type() == VEK_DataType_u_integer::instance();
    const bool is_signed = h->data_type() == VEK_DataType_s_integer::instance();
    const uint16_t bits = h->bits_per_sample;
    Made made;
    if (is_unsigned && bits == 8) {
      made = pick<E, unsigned char>(h, src, dst, size, fixed, parameter);
    } else if (is_unsigned && bits == 16) {
      made = pick<E, unsigned short int>(h, src, dst, size, fixed, parameter);
    } else if (is_signed && bits == 8) {
      made = pick<E, char>(h, src, dst, size, fixed, parameter);
    } else if (is_signed && bits == 16) {
      made = pick<E, short int>(h, src, dst, size, fixed, parameter);
    } else {
      // The last argument tells the two refusals apart: 96 for an integer type of another depth,
      // such as 1-bit, and 99 for a data type that is not an integer.
      m_manager->report(kStatusUnsupported, text, file, is_unsigned || is_signed ? 96 : 99);
      // By now the destination proxy exists, so this path hands both buffers on with a null engine
      // instead of simply returning.
      return regist_engine(nullptr, src, dst);
    }
    return settle_engine(made.engine, made.ok, src, dst);
  }

 private:
  // Engine and success are kept apart because an engine can exist although its initiate failed;
  // settle_engine gets both facts.
  struct Made {
    VEK_Engine* engine = nullptr;
    bool ok = false;
  };

  template <template <class, class> class E, class S>
  Made pick(const VEK_Header* h, VEK_SrcBuffer* src, VEK_DstBuffer* dst, uint64_t size, bool fixed,
            double parameter) {
    return fixed ? create<E<S, VEK_FixedReal>>(h, src, dst, size, parameter)
                 : create<E<S, double>>(h, src, dst, size, parameter);
  }

  // Works for either pass because both initiate methods take the size, the parameter and the
  // significant bits in the same order.
  template <class Engine>
  Made create(const VEK_Header* h, VEK_SrcBuffer* src, VEK_DstBuffer* dst, uint64_t size,
              double parameter) {
    Made m;
    auto* e = vek_new<Engine>(m_manager);
    m.engine = e;
    // The final 0 leaves the output range at the full sample width, for example 0..255 for
    // unsigned 8-bit data.
    m.ok = e != nullptr && e->initiate(h, src, dst, size, parameter, 0);
    return m;
  }
};

}  // namespace

VEK_Engine* VEK_ScaleUsingFixedReal::engine(VEK_Engine* upstream, uint64_t width, uint64_t height) {
  if (upstream == nullptr || upstream->header() == nullptr) {
    m_manager->report(kStatusArgument, "VEK_ScaleUsingFixedReal::engine()",
                      "vek_scaleusingfixedreal", 42);
    return nullptr;
  }
  // Images of up to 8 bits per sample take the fixed-point path, deeper ones such as 16-bit take
  // double.
  return engine(upstream, width, height, upstream->header()->bits_per_sample <= 8);
}

VEK_Engine* VEK_ScaleCC::engine(VEK_Engine* upstream, uint64_t width, uint64_t height,
                                double parameter) {
  if (upstream == nullptr || upstream->header() == nullptr) {
    m_manager->report(kStatusArgument, "VEK_ScaleCC::engine()", "vek_scalecc", 61);
    return nullptr;
  }
  return engine(upstream, width, height, upstream->header()->bits_per_sample <= 8, parameter);
}

VEK_Engine* VEK_ScaleCC::engine(VEK_Engine* upstream, uint64_t width, uint64_t height, bool fixed) {
  // The default kernel parameter is -1. Halfway between two pixels it gives the weights -0.125,
  // 0.625, 0.625 and -0.125, which sum to one.
  return engine(upstream, width, height, fixed, -1.0);
}

VEK_Engine* VEK_ScaleCC::engine(VEK_Engine* upstream, uint64_t width, uint64_t height, bool fixed,
                                double parameter) {
  if (upstream == nullptr || upstream->header() == nullptr) {
    m_manager->report(kStatusArgument, "VEK_ScaleCC::engine()", "vek_scalecc", 83);
    return nullptr;
  }
  // The pass order keeps the number of lines in the width pass small. Going from 800 to 400 lines,
  // the height pass runs first and the width pass handles 400; going from 100 to 300, the width
  // pass runs first and handles 100.
  if (height < upstream->header()->height) {
    VEK_Engine* e = VEK_ScaleHeightCC(m_manager).engine(upstream, height, fixed, parameter);
    return VEK_ScaleWidthCC(m_manager).engine(e, width, fixed, parameter);
  }
  VEK_Engine* e = VEK_ScaleWidthCC(m_manager).engine(upstream, width, fixed, parameter);
  return VEK_ScaleHeightCC(m_manager).engine(e, height, fixed, parameter);
}

VEK_Engine* VEK_ScaleWidthCC::engine(VEK_Engine* upstream, uint64_t width, bool fixed,
                                     double parameter) {
  const char* kText = "VEK_ScaleWidthCC::engine()";
  const char* kFile = "vek_scalewidthcc";
  if (upstream == nullptr || upstream->header() == nullptr) {
    m_manager->report(kStatusArgument, kText, kFile, 71);
    return nullptr;
  }
  const uint64_t old = upstream->header()->width;
  // An unchanged width adds no engine, and the sample type is not examined in this case.
  if (width == old) return upstream;
  // With a single column all four taps would read the same pixel, and as the weights sum to one
  // the kernel could only repeat it.
  if (old == 1) return VEK_ScaleWidthNN(m_manager).engine(upstream, width);
  return VekScaleCCBuilder(m_manager).build<VEK_ScaleWidthCCEngine>(upstream, width, fixed,
                                                                    parameter, kText, kFile);
}

VEK_Engine* VEK_ScaleHeightCC::engine(VEK_Engine* upstream, uint64_t height, bool fixed,
                                      double parameter) {
  const char* kText = "VEK_ScaleHeightCC::engine()";
  const char* kFile = "vek_scaleheightcc";
  if (upstream == nullptr || upstream->header() == nullptr) {
    m_manager->report(kStatusArgument, kText, kFile, 71);
    return nullptr;
  }
  const uint64_t old = upstream->header()->height;
  if (height == old) return upstream;
  // The same holds for a single line, where the window would contain nothing but copies of it. The
  // test for an equal height comes first, so one line to one line stays without an engine.
  if (old == 1) return VEK_ScaleHeightNN(m_manager).engine(upstream, height);
  return VekScaleCCBuilder(m_manager).build<VEK_ScaleHeightCCEngine>(upstream, height, fixed,
                                                                     parameter, kText, kFile);
}

}  // namespace vek
