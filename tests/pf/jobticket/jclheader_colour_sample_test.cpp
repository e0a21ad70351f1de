// tests/pf/jobticket/jclheader_colour_sample_test.cpp - whole job headers of the sample
// printer with its colour, screen and image-quality settings, for the two languages inside
// and outside the Tolvar family.
#include "qvjobticket/jclmaker.h"

#include "qvpf/corekind.h"
#include "qvpf/jobinfo.h"
#include "support/sample_manager.h"

#include "host/system.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace jclheader_colour_sample_test {

using namespace Qvpf;

// Compares complete PJL job headers with literal text, for PCL XL and PostScript, each with a
// Tolvar and a non-Tolvar imager. The fixture sets a fixed clock and a common colour job; a test
// then picks language, device family and imager through Set, and Header runs CBJCLMaker over the
// manager and the record. As the whole string is compared, a missing, extra or moved line fails
// just like a wrong value. The makers read the settings when the header is made, so all Set calls
// must come before Header.
const std::string kUel = "\x1B%-12345X";

// Builds on the sample manager's fixture, which provides m_mgr, m_record and Set. What is set up
// here is shared by the four tests, so a change to it alters all the expected headers.
class ColourHeaderTest : public pftest::SampleManagerTest {
 protected:
  // The base has to run first, since it prepares the manager that the Set calls below write to.
  void SetUp() override {
    pftest::SampleManagerTest::SetUp();
    // As with any SYSTEMTIME, the third field is the day of the week (6, Saturday) and the fourth
    // the day of the month. The header writes the date month first, as 02/03/2024.
    host::setClock(SYSTEMTIME{2024, 2, 6, 3, 9, 5, 7, 0});  // 09:05:07, 3 February 2024
    // A recommended colour job of photos, at the sample's defaults otherwise (standard
    // quality, automatic screen, no guarantee print, every switch off).
    Set("ImageAdjustmentMode", "Recommended");
    // Together with the sample's defaults this leads to RENDERMODE=COLOR in both PCL headers and
    // in the Tolvar PostScript one.
    Set("OutputColor", "Auto");
    Set("ImageType", "Photo");
  }
  // The core kind is set through a free function and is not part of the fixture object, so it
  // would outlast the test. Setting it back here keeps a later test from starting with a leftover
  // kind.
  void TearDown() override {
    pftest::SampleManagerTest::TearDown();
    SetCoreKind(kCoreKindNone);
  }
  // Makes a new maker and starts from an empty string on each call, so a test may change a setting
  // and call it again, as the last one does.
  std::string Header() {
    CBJCLMaker maker(&m_mgr, m_record.get(), nullptr);
    std::string text;
    // Does not stop the test on failure: the text made so far is still returned, and the
    // comparison then shows how far the header got.
    EXPECT_TRUE(maker.MakeHeader(text));
    return text;
  }
};

// The fullest of the four headers: it has the finishing and output lines as well as the quality
// and screen lines. The device family is left as the sample has it.
TEST_F(ColourHeaderTest, PclXlOutsideTolvar) {
  // The choice of language also decides the line ends: PCL lines end in a line feed alone,
  // PostScript lines in carriage return and line feed. The universal exit at the front has no line
  // end in either.
  Set("PDLKind", "PCL");
  // With this imager the three screen lines all carry 5. The PostScript test with the same imager
  // and image type expects the same three values, so a change to these screens touches both tests.
  Set("pfsst_ImagerType", "Ordo");
  // The @IDFT=1 line stands alone right before ENTER LANGUAGE here. In the Tolvar header it has
  // the value 0 and comes earlier, together with @TDFT and @GDFT, so the two places must not be
  // merged.
  EXPECT_EQ(Header(), kUel +
                          "@PJL COMMENT DATE=02/03/2024\n"
                          "@PJL COMMENT TIME=09:05:07\n"
                          "@PJL JOB MODE=PRINTER\n"
                          "@PJL SET JOBATTR=\"@LUNA=User\"\n"
                          // the paper and layout lines of the sample's defaults
                          "@PJL SET JOBATTR=\"@TRCH=ON\"\n"
                          "@PJL SET DUPLEX=OFF\n"
                          "@PJL SET BINDING=LONGEDGE\n"
                          "@PJL SET JOBATTR=\"@MSIP=NORMAL\"\n"
                          "@PJL SET JOBATTR=\"@APSP=NORMAL\"\n"
                          "@PJL SET RENDERMODE=COLOR\n"
                          "@PJL SET ECONOMODE=OFF\n"
                          "@PJL SET RET=OFF\n"
                          "@PJL SET JOBATTR=\"@IREC=OFF\"\n"
                          "@PJL SET JOBATTR=\"@TRAP=OFF\"\n"
                          "@PJL SET JOBATTR=\"@IEXT=STANDARD\"\n"
                          "@PJL SET JOBATTR=\"@DSHP=OFF\"\n"
                          "@PJL SET JOBATTR=\"@TGRT=OFF\"\n"
                          "@PJL SET JOBATTR=\"@GGRT=OFF\"\n"
                          "@PJL SET JOBATTR=\"@NLPP=1\"\n"
                          "@PJL SET JOBATTR=\"@JOAU=\"\n"
                          "@PJL SET JOBATTR=\"@CNAM=QVHOST\"\n"
                          "@PJL SET JOBATTR=\"@AOTB=OFF\"\n"
                          // the finishing and output lines of the sample's defaults
                          "@PJL SET FINISH=NONE\n"
                          "@PJL SET STAPLE=NONE\n"
                          "@PJL SET PUNCH=NONE\n"
                          "@PJL SET JOBATTR=\"@FOLD=OFF\"\n"
                          "@PJL SET JOBATTR=\"@BKLT=OFF\"\n"
                          "@PJL SET JOBATTR=\"@TRMR=0\"\n"
                          "@PJL SET JOBOFFSET=OFF\n"
                          "@PJL SET JOBATTR=\"@OCSN=0\"\n"
                          "@PJL SET SLIPSHEET=OFF\n"
                          // Ordo quality row 0: 600 dpi, 8 bits, raster
                          "@PJL SET RESOLUTION=600\n"
                          "@PJL SET BITSPERPIXEL=8\n"
                          "@PJL SET IMAGEADAPT=ON\n"
                          "@PJL SET JOBATTR=\"@DRDM=RASTER\"\n"
                          "@PJL SET JOBATTR=\"@PBLK=OFF\"\n"
                          // Ordo screens of a photo with screen Auto; no curves, and no
                          // colour processing outside the Tolvar family
                          "@PJL SET JOBATTR=\"@TSCR=5\"\n"
                          "@PJL SET JOBATTR=\"@GSCR=5\"\n"
                          "@PJL SET JOBATTR=\"@ISCR=5\"\n"
                          "@PJL SET JOBATTR=\"@GRGU=OFF\"\n"
                          "@PJL SET JOBATTR=\"@TABS=OFF\"\n"
                          "@PJL SET JOBATTR=\"@MDOC=1\"\n"
                          "@PJL SET JOBATTR=\"@FSCM=NORMAL\"\n"
                          "@PJL SET JOBATTR=\"@FLMD=OFF\"\n"
                          "@PJL SET JOBATTR=\"@GREN=OFF\"\n"
                          "@PJL COMMENT ZBTbegin\n"
                          "@PJL COMMENT OID_ATT_DEFAULT_MEDIUM_COLOUR \"White\";\n"
                          "@PJL COMMENT ZBTend\n"
                          "@PJL SET JOBATTR=\"@IDFT=1\"\n"
                          "@PJL ENTER LANGUAGE=PCLXL\n");
}

// The counterpart of the test above. The Tolvar header has no finishing and output block from
// FINISH to SLIPSHEET, and lacks IMAGEADAPT, @IREC, @DSHP, @TGRT, @GGRT, @TABS, @MDOC, @FSCM and
// @GREN. In return it gains the curve and colour lines, @BSPM, and @UNPP just before the language
// line.
TEST_F(ColourHeaderTest, PclXlTolvar) {
  Set("PDLKind", "PCL");
  // Family and imager are two separate settings, and the Tolvar tests set both; the tests outside
  // the family set only the imager.
  Set("pfsst_DevicePF", "Tolvar");
  Set("pfsst_ImagerType", "TolvarKWD");
  // Replaces the Photo chosen in SetUp, so this header does not show the values for a photo.
  Set("ImageType", "Standard");
  EXPECT_EQ(Header(), kUel +
                          "@PJL COMMENT DATE=02/03/2024\n"
                          "@PJL COMMENT TIME=09:05:07\n"
                          "@PJL JOB MODE=PRINTER\n"
                          "@PJL SET JOBATTR=\"@LUNA=User\"\n"
                          // the paper and layout lines of the sample's defaults
                          "@PJL SET JOBATTR=\"@TRCH=ON\"\n"
                          "@PJL SET DUPLEX=OFF\n"
                          "@PJL SET BINDING=LONGEDGE\n"
                          "@PJL SET JOBATTR=\"@MSIP=NORMAL\"\n"
                          "@PJL SET JOBATTR=\"@APSP=NORMAL\"\n"
                          "@PJL SET RENDERMODE=COLOR\n"
                          "@PJL SET ECONOMODE=OFF\n"
                          "@PJL SET RET=OFF\n"
                          "@PJL SET JOBATTR=\"@TRAP=OFF\"\n"
                          "@PJL SET JOBATTR=\"@IEXT=STANDARD\"\n"
                          "@PJL SET JOBATTR=\"@NLPP=1\"\n"
                          "@PJL SET JOBATTR=\"@JOAU=\"\n"
                          "@PJL SET JOBATTR=\"@CNAM=QVHOST\"\n"
                          "@PJL SET JOBATTR=\"@AOTB=OFF\"\n"
                          // TolvarKWD quality row 0: 600 dpi, 8 bits, drawing mode 8
                          "@PJL SET RESOLUTION=600\n"
                          "@PJL SET BITSPERPIXEL=8\n"
                          "@PJL SET JOBATTR=\"@DRDM=RASTER\"\n"
                          "@PJL SET JOBATTR=\"@PBLK=OFF\"\n"
                          "@PJL SET JOBATTR=\"@TSCR=11\"\n"
                          "@PJL SET JOBATTR=\"@GSCR=11\"\n"
                          "@PJL SET JOBATTR=\"@ISCR=12\"\n"
                          "@PJL SET JOBATTR=\"@TTRC=11\"\n"
                          "@PJL SET JOBATTR=\"@GTRC=11\"\n"
                          "@PJL SET JOBATTR=\"@ITRC=12\"\n"
                          "@PJL SET JOBATTR=\"@TCPR=11\"\n"
                          "@PJL SET JOBATTR=\"@GCPR=11\"\n"
                          "@PJL SET JOBATTR=\"@ICPR=12\"\n"
                          "@PJL SET JOBATTR=\"@TUCR=11\"\n"
                          "@PJL SET JOBATTR=\"@GUCR=11\"\n"
                          "@PJL SET JOBATTR=\"@IUCR=12\"\n"
                          "@PJL SET JOBATTR=\"@GRGU=OFF\"\n"
                          "@PJL SET JOBATTR=\"@FLMD=OFF\"\n"
                          "@PJL SET JOBATTR=\"@BSPM=ON\"\n"
                          "@PJL SET JOBATTR=\"@TDFT=0\"\n"
                          "@PJL SET JOBATTR=\"@GDFT=0\"\n"
                          "@PJL SET JOBATTR=\"@IDFT=0\"\n"
                          "@PJL COMMENT ZBTbegin\n"
                          "@PJL COMMENT OID_ATT_DEFAULT_MEDIUM_COLOUR \"White\";\n"
                          "@PJL COMMENT ZBTend\n"
                          "@PJL SET JOBATTR=\"@UNPP=OFF\"\n"
                          "@PJL ENTER LANGUAGE=PCLXL\n");
}

// This header has no JOB MODE line. The date and time appear twice, at the start and again right
// before ENTER LANGUAGE; both pairs agree because the clock stands still.
TEST_F(ColourHeaderTest, PostScriptTolvar) {
  Set("PDLKind", "PS");
  // Turns on the colour form of PostScript. Without it the quality and screen lines are not
  // written, as the second half of the last test shows for the other imager.
  Set("pfsst_PostScript", "CSRDecomp");
  Set("pfsst_DevicePF", "Tolvar");
  Set("pfsst_ImagerType", "ColorTolvarLM1");
  // The source profile shows up directly as @RGBP=ADOBERGB. The numbers 51 and 52 in the screen
  // and curve lines belong to this combination of imager, profile and correction, so changing one
  // of these settings means working out the expected numbers again.
  Set("GraphicsMode", "Expert");
  Set("SourceRGBProfile", "AdobeRGB");
  Set("RGBColorCorrection", "Saturation");
  // Only three sets of lines are written here, SCR, TRC and CPR; the UCR set of the PCL XL header
  // is absent. The quality lines come after the screens, whereas in both PCL headers they come
  // before them.
  EXPECT_EQ(Header(), kUel +
                          "@PJL COMMENT DATE=02/03/2024\r\n"
                          "@PJL COMMENT TIME=09:05:07\r\n"
                          "@PJL SET JOBATTR=\"@CNAM=QVHOST\"\r\n"
                          "@PJL SET JOBATTR=\"@NLPP=1\"\r\n"  // one page a sheet
                          "@PJL SET JOBATTR=\"@JOAU=\"\r\n"
                          "@PJL SET RENDERMODE=COLOR\r\n"
                          "@PJL SET ECONOMODE=OFF\r\n"
                          "@PJL SET RET=OFF\r\n"
                          "@PJL SET JOBATTR=\"@RGBG=18\"\r\n"
                          "@PJL SET JOBATTR=\"@PSBR=0\"\r\n"
                          "@PJL SET JOBATTR=\"@CPRO=OFF\"\r\n"
                          "@PJL SET JOBATTR=\"@TRAP=OFF\"\r\n"
                          "@PJL SET JOBATTR=\"@LUNA=User\"\r\n"
                          // ColorTolvarLM1: AdobeRGB with saturation correction
                          "@PJL SET JOBATTR=\"@TSCR=51\"\r\n"
                          "@PJL SET JOBATTR=\"@GSCR=51\"\r\n"
                          "@PJL SET JOBATTR=\"@ISCR=52\"\r\n"
                          "@PJL SET JOBATTR=\"@TTRC=51\"\r\n"
                          "@PJL SET JOBATTR=\"@GTRC=51\"\r\n"
                          "@PJL SET JOBATTR=\"@ITRC=52\"\r\n"
                          "@PJL SET JOBATTR=\"@TCPR=51\"\r\n"
                          "@PJL SET JOBATTR=\"@GCPR=51\"\r\n"
                          "@PJL SET JOBATTR=\"@ICPR=52\"\r\n"
                          "@PJL SET JOBATTR=\"@RGBP=ADOBERGB\"\r\n"
                          "@PJL SET JOBATTR=\"@GRGU=OFF\"\r\n"
                          // no image adaptation for PostScript
                          "@PJL SET RESOLUTION=600\r\n"
                          "@PJL SET BITSPERPIXEL=8\r\n"
                          "@PJL SET JOBATTR=\"@DRDM=RASTER\"\r\n"
                          "@PJL COMMENT DATE=02/03/2024\r\n"
                          "@PJL COMMENT TIME=09:05:07\r\n"
                          "@PJL ENTER LANGUAGE=POSTSCRIPT\r\n");
}

// Here it is the other way round from the Tolvar form: JOB MODE is written, DATE and TIME are not,
// and a QVJOBINFO block is placed before the language line.
TEST_F(ColourHeaderTest, PostScriptOutsideTolvar) {
  Set("PDLKind", "PS");
  Set("pfsst_PostScript", "CSRDecomp");
  Set("pfsst_ImagerType", "Ordo");
  // The QVJOBINFO lines repeat settings of the job in words of their own, such as NUP=1 beside
  // @NLPP=1, and must stay between their BEGIN and END lines. VERSION comes before BEGIN.
  EXPECT_EQ(Header(), kUel +
                          "@PJL JOB MODE=PRINTER\r\n"
                          "@PJL SET JOBATTR=\"@CNAM=QVHOST\"\r\n"
                          "@PJL SET JOBATTR=\"@NLPP=1\"\r\n"
                          "@PJL SET JOBATTR=\"@JOAU=\"\r\n"
                          "@PJL SET ECONOMODE=OFF\r\n"
                          "@PJL SET RET=OFF\r\n"
                          "@PJL SET JOBATTR=\"@TABS=OFF\"\r\n"
                          "@PJL SET JOBATTR=\"@LUNA=User\"\r\n"
                          "@PJL SET JOBATTR=\"@MDOC=1\"\r\n"
                          "@PJL SET JOBATTR=\"@TRMR=0\"\r\n"
                          "@PJL SET JOBATTR=\"@TSCR=5\"\r\n"
                          "@PJL SET JOBATTR=\"@GSCR=5\"\r\n"
                          "@PJL SET JOBATTR=\"@ISCR=5\"\r\n"
                          "@PJL SET RESOLUTION=600\r\n"
                          "@PJL SET BITSPERPIXEL=8\r\n"
                          "@PJL SET JOBATTR=\"@DRDM=RASTER\"\r\n"
                          "@PJL COMMENT QVJOBINFO VERSION=1.3.0\r\n"
                          "@PJL COMMENT QVJOBINFO BEGIN\r\n"
                          "@PJL COMMENT QVJOBINFO JOBTYPE=PRINT\r\n"
                          "@PJL COMMENT QVJOBINFO DUPLEXTYPE=SIMPLEX\r\n"
                          "@PJL COMMENT QVJOBINFO COLORMODE=COLOR\r\n"
                          "@PJL COMMENT QVJOBINFO NUP=1\r\n"
                          "@PJL COMMENT QVJOBINFO BOOKLETTYPE=TYPE[NOBOOKLET]\r\n"
                          "@PJL COMMENT QVJOBINFO STAPLE=OFF\r\n"
                          "@PJL COMMENT QVJOBINFO PUNCH=OFF\r\n"
                          "@PJL COMMENT QVJOBINFO END\r\n"
                          "@PJL ENTER LANGUAGE=POSTSCRIPT\r\n");
  // Without the colour form of PostScript the gated items write nothing.
  Set("pfsst_PostScript", "Off");
  // Exactly eight lines disappear compared with the header above: ECONOMODE, RET, the three screen
  // lines, RESOLUTION, BITSPERPIXEL and @DRDM. The rest keeps its order, and the QVJOBINFO block
  // still says COLORMODE=COLOR, so that line does not depend on the PostScript form.
  EXPECT_EQ(Header(), kUel +
                          "@PJL JOB MODE=PRINTER\r\n"
                          "@PJL SET JOBATTR=\"@CNAM=QVHOST\"\r\n"
                          "@PJL SET JOBATTR=\"@NLPP=1\"\r\n"
                          "@PJL SET JOBATTR=\"@JOAU=\"\r\n"
                          "@PJL SET JOBATTR=\"@TABS=OFF\"\r\n"
                          "@PJL SET JOBATTR=\"@LUNA=User\"\r\n"
                          "@PJL SET JOBATTR=\"@MDOC=1\"\r\n"
                          "@PJL SET JOBATTR=\"@TRMR=0\"\r\n"
                          "@PJL COMMENT QVJOBINFO VERSION=1.3.0\r\n"
                          "@PJL COMMENT QVJOBINFO BEGIN\r\n"
                          "@PJL COMMENT QVJOBINFO JOBTYPE=PRINT\r\n"
                          "@PJL COMMENT QVJOBINFO DUPLEXTYPE=SIMPLEX\r\n"
                          "@PJL COMMENT QVJOBINFO COLORMODE=COLOR\r\n"
                          "@PJL COMMENT QVJOBINFO NUP=1\r\n"
                          "@PJL COMMENT QVJOBINFO BOOKLETTYPE=TYPE[NOBOOKLET]\r\n"
                          "@PJL COMMENT QVJOBINFO STAPLE=OFF\r\n"
                          "@PJL COMMENT QVJOBINFO PUNCH=OFF\r\n"
                          "@PJL COMMENT QVJOBINFO END\r\n"
                          "@PJL ENTER LANGUAGE=POSTSCRIPT\r\n");
}

}  // namespace jclheader_colour_sample_test
