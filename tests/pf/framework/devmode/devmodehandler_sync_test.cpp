// tests/pf/framework/devmode/devmodehandler_sync_test.cpp - the first sync after a merge and
// the DEVMODE emulation over the sample's ".cfg"

#include "qvpf/devmodehandler.h"

#include "devmode/sample_handler.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>

namespace devmodehandler_sync_test {

using namespace Qvpf;
using pftest::Bytes;
using pftest::HandlerProbe;
using pftest::WholeDevmode;

/// A whole DEVMODE of \p core with a current private part marked for a first sync.
WholeDevmode FreshMerge(host::CoreDriver core, DWORD partSize, BYTE letter) {
  WholeDevmode d(core, partSize);
  StampPrivateDevmodeHeader(d.part(), partSize);
  d.part()[kFirstSyncOffset] = 1;
  d.part()[kLetterOffset] = letter;
  return d;
}

/// Appends the pre-configuration section of the sample's driver on \p core to its ".cfg".
void PreConfigure(host::CoreDriver core, const std::string& lines) {
  std::ofstream cfg(host::hostPath(vnftest::kSampleFolder + u"tq7140.cfg"), std::ios::app);
  cfg << "\r\n[" << (core == host::CoreDriver::Unidrv ? "Ravelline_TQ7140_PCL" : "Ravelline_TQ7140_PS")
      << "]\r\n"
      << lines;
}

struct DuplexCase {
  const char* name;
  host::CoreDriver core;
  const char* preConfig;
  const char* coreDuplex;  ///< after the first sync
  const char* untouched;   ///< the core's option a later sync leaves
};

const DuplexCase kDuplexCases[] = {
    {"UnidrvShortEdge", host::CoreDriver::Unidrv, "Duplex.default=2\r\n", "HORIZONTAL", "NONE"},
    {"UnidrvLongEdge", host::CoreDriver::Unidrv, "Duplex.default=1\r\n", "VERTICAL", "NONE"},
    {"PostScriptShortEdge", host::CoreDriver::PScript5, "Duplex.default=2\r\n", "DuplexTumble",
     "None"},
    {"PostScriptLongEdge", host::CoreDriver::PScript5, "Duplex.default=1\r\n", "DuplexNoTumble",
     "None"},
};

class FirstSyncTest : public pftest::SampleHandlerTest,
                      public ::testing::WithParamInterface<DuplexCase> {
 protected:
  FirstSyncTest() : SampleHandlerTest(GetParam().core) {}
};

TEST_P(FirstSyncTest, PreConfiguredDuplexOnTheFirstSyncOnly) {
  PreConfigure(m_core, GetParam().preConfig);
  HandlerProbe& h = Handler();
  const DWORD size = h.GetPrivateDevmodeSize();
  WholeDevmode d = FreshMerge(m_core, size, IsUnidrv() ? 0 : 1);
  h.SyncPublicDevmode(d.dm(), d.part(), m_helper);
  EXPECT_EQ(CoreOption(d.dm(), "Duplex"), GetParam().coreDuplex);
  EXPECT_EQ(d.part()[kFirstSyncOffset], 0);
  if (IsUnidrv()) {
    EXPECT_EQ(CoreOption(d.dm(), "PaperSize"), "A4");  // byte 29 clear
    EXPECT_EQ(d.dm()->dmICMIntent, static_cast<DWORD>(DMICM_SATURATE));
  } else {
    EXPECT_EQ(CoreOption(d.dm(), "PageSize"), "Letter");  // byte 29 set
    EXPECT_EQ(CoreOption(d.dm(), "%MetafileSpooling"), "False");
  }
  // The part is synchronised now: a later sync leaves the core's duplex alone.
  const PRINT_FEATURE_OPTION pair{"Duplex", GetParam().untouched};
  DWORD written = 0, result = 0;
  ASSERT_EQ(m_helper->SetOptions(d.dm(), DWORD{d.dm()->dmSize} + d.dm()->dmDriverExtra, TRUE,
                                 &pair, 1, &written, &result),
            S_OK);
  h.SyncPublicDevmode(d.dm(), d.part(), m_helper);
  EXPECT_EQ(CoreOption(d.dm(), "Duplex"), GetParam().untouched);
}

INSTANTIATE_TEST_SUITE_P(Cores, FirstSyncTest, ::testing::ValuesIn(kDuplexCases),
                         [](const auto& i) { return std::string(i.param.name); });

class SyncTest : public pftest::SampleHandlerTest {};

TEST_F(SyncTest, NoPreConfigurationLeavesTheCoreDuplex) {
  HandlerProbe& h = Handler();
  WholeDevmode d = FreshMerge(m_core, h.GetPrivateDevmodeSize(), 0);
  h.SyncPublicDevmode(d.dm(), d.part(), m_helper);
  EXPECT_EQ(CoreOption(d.dm(), "Duplex"), "NONE");
  EXPECT_EQ(d.part()[kFirstSyncOffset], 0);
}

// --- DEVMODE emulation -------------------------------------------------------------------

class EmulationTest : public pftest::SampleHandlerTest {};

TEST_F(EmulationTest, TranslatesOtherDriversValuesOfTheCfg) {
  HandlerProbe& h = Handler(kDevmodeOwnerRender);
  const DWORD size = h.GetPrivateDevmodeSize();
  WholeDevmode in(m_core, size), out(m_core, size);
  StampPrivateDevmodeHeader(out.part(), size);
  DEVMODEW* o = out.dm();
  // "bin.TRAY1=14", "media.PAPER_THICK=3" and "media.merge=1", "fields.ICMMETHOD=1".
  o->dmDefaultSource = 14;
  o->dmMediaType = 3;
  o->dmFields = DM_DEFAULTSOURCE | DM_ICMMETHOD;
  OEMDMPARAM p = Request(&in, &out, size);
  in.dm()->dmColor = DMCOLOR_COLOR;  // "color.mode=2": a colour request gives "Auto"
  ASSERT_EQ(h.ApplyDevmodeEmulation(&p), S_OK);
  EXPECT_EQ(o->dmDefaultSource, 1);      // TRAY1
  EXPECT_EQ(o->dmMediaType, 514u);       // PAPER_THICK
  EXPECT_NE(o->dmFields & DM_MEDIATYPE, 0u);
  EXPECT_EQ(o->dmFields & DM_ICMMETHOD, 0u);
  EXPECT_EQ(h.ApplyDevmodeEmulation(nullptr), E_FAIL);
}

TEST_F(EmulationTest, NothingWithoutTheSection) {
  // A ".cfg" without "DME,1": the table says the section is missing.
  std::ofstream(host::hostPath(vnftest::kSampleFolder + u"tq7140.cfg"), std::ios::trunc)
      << "[Log]\r\nLog=0\r\n";
  HandlerProbe& h = Handler(kDevmodeOwnerRender);
  ASSERT_NE(h.GetEmulationTable(), nullptr);
  EXPECT_NE(h.GetEmulationTable()->sectionPresent, 1);
  WholeDevmode in(m_core, 64), out(m_core, 64);
  out.dm()->dmDefaultSource = 14;
  OEMDMPARAM p = Request(&in, &out, 64);
  EXPECT_EQ(h.ApplyDevmodeEmulation(&p), S_OK);
  EXPECT_EQ(out.dm()->dmDefaultSource, 14);
}

}  // namespace devmodehandler_sync_test
