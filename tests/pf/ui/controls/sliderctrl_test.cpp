// tests/pf/ui/controls/sliderctrl_test.cpp - the slider and the time picker on the bench
// The slider's range, page size and ticks from the feature, thumb moves through the
// constraint engine (a refused one shows the rule's message and writes nothing), page steps
// written directly and stopped at the ends; the time picker's format, the value shown as
// hour and minute, a picked time stored as hour * 256 + minute without a refresh, and the
// picker's up-down part taken as the picker.
#include "qvui/controls/sliderctrl.h"

#include "control_bench.h"
#include "qvui/controls/dspinfo.h"
#include "qvui/controls/timectrl.h"

#include "host/messagebox.h"
#include "host/window.h"
#include "win/commctrl.h"

#include <gtest/gtest.h>

#include <string>

namespace sliderctrl_test {
namespace {

using namespace Qvpf;

constexpr int kChoiceBench = 1401;
constexpr int kSlider = 1436, kPicker = 1439;

class SliderCtrlTest : public pftest::ControlBenchTest {
 protected:
  void SetUp() override {
    ControlBenchTest::SetUp();
    if (HasFatalFailure()) return;
    MakeSheet(kSheetKindDocument, true, kChoiceBench);
  }
  CSliderCtrl* OpenSlider() {
    auto* slider = dynamic_cast<CSliderCtrl*>(Create("SLD_D901_Darkness"));
    if (slider != nullptr) m_screen->InitDone();
    return slider;
  }
  LRESULT Tb(UINT message) { return SendMessageW(m_screen->Item(kSlider), message, 0, 0); }
  int32_t Value(const char* feature) {
    int32_t value = -1;
    m_data.GetOptionInt(feature, value);
    return value;
  }
};

TEST_F(SliderCtrlTest, RangePageAndTicksComeFromTheFeature) {
  CSliderCtrl* slider = OpenSlider();
  ASSERT_NE(slider, nullptr);
  EXPECT_EQ(slider->GetFrequency(), 10);
  EXPECT_EQ(Tb(TBM_GETRANGEMIN), 0);
  EXPECT_EQ(Tb(TBM_GETRANGEMAX), 100);
  EXPECT_EQ(Tb(TBM_GETPAGESIZE), 10);
  EXPECT_EQ(Tb(TBM_GETNUMTICS), 11) << "0, 10, ..., 100";
  EXPECT_EQ(Tb(TBM_GETPOS), 50);
  EXPECT_EQ(m_screen->ItemText(1435), u"Darkness:");
}

TEST_F(SliderCtrlTest, ThumbMovesGoThroughTheConstraintEngine) {
  ASSERT_NE(OpenSlider(), nullptr);
  const int before = m_screen->RefreshPasses();
  ASSERT_TRUE(host::slide(m_screen->Item(kSlider), 80));
  EXPECT_EQ(Value("BenchDarkness"), 80);
  EXPECT_GE(m_screen->RefreshPasses() - before, 1);
  EXPECT_TRUE(host::messageBoxes().empty());

  Set("FoldPosition", "Left");  // refuses 91 to 100
  m_screen->Refresh();
  host::setUnscriptedMessageBoxAnswer(IDOK);
  ASSERT_TRUE(host::slide(m_screen->Item(kSlider), 100));
  EXPECT_EQ(Value("BenchDarkness"), 80) << "refused";
  EXPECT_FALSE(host::messageBoxes().empty()) << "the rule's message";
  m_screen->Refresh();
  EXPECT_EQ(Tb(TBM_GETPOS), 80) << "the refresh puts the thumb back";
}

struct PageCase {
  const char* name;
  int32_t from;
  UINT key;
  int32_t to;
};
const PageCase kPages[] = {
    {"DownFrom95", 95, VK_NEXT, 100},
    {"UpFrom5", 5, VK_PRIOR, 0},
    {"DownFrom50", 50, VK_NEXT, 60},
    {"UpFrom50", 50, VK_PRIOR, 40},
};

class SliderPageTest : public SliderCtrlTest, public ::testing::WithParamInterface<PageCase> {};

TEST_P(SliderPageTest, PageStepsWriteDirectlyAndStopAtTheEnds) {
  const PageCase& c = GetParam();
  Set("BenchDarkness", std::to_string(c.from).c_str());
  Set("FoldPosition", "Left");  // a thumb move to 100 would be refused with a message
  ASSERT_NE(OpenSlider(), nullptr);
  m_screen->Refresh();
  ASSERT_EQ(Tb(TBM_GETPOS), c.from);
  ASSERT_TRUE(host::key(m_screen->Item(kSlider), c.key));
  EXPECT_EQ(Value("BenchDarkness"), c.to);
  EXPECT_EQ(Tb(TBM_GETPOS), c.to);
  EXPECT_TRUE(host::messageBoxes().empty()) << "no constraint pass";
}
INSTANTIATE_TEST_SUITE_P(Table, SliderPageTest, ::testing::ValuesIn(kPages),
                         [](const auto& i) { return std::string(i.param.name); });

// --- The time picker ---------------------------------------------------------------------------

class TimeCtrlTest : public SliderCtrlTest {
 protected:
  CTimeCtrl* OpenPicker() {
    auto* picker = dynamic_cast<CTimeCtrl*>(Create("TIM_D901_WakeTime"));
    if (picker != nullptr) m_screen->InitDone();
    return picker;
  }
  SYSTEMTIME Shown() {
    SYSTEMTIME time{};
    SendMessageW(m_screen->Item(kPicker), DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&time));
    return time;
  }
};

TEST_F(TimeCtrlTest, ValueShowsAsHourAndMinute) {
  ASSERT_NE(OpenPicker(), nullptr);
  EXPECT_EQ(Value("BenchWakeTime"), 0x0905);
  EXPECT_EQ(Shown().wHour, 9);
  EXPECT_EQ(Shown().wMinute, 5);
  EXPECT_EQ(m_screen->ItemText(kPicker), u" 09 : 05") << "the format \"' 'HH' : 'mm\"";
  EXPECT_EQ(m_screen->ItemText(1438), u"Wake-up Time:");
  Set("BenchWakeTime", "4660");  // 0x1234: 18:52
  m_screen->Refresh();
  EXPECT_EQ(m_screen->ItemText(kPicker), u" 18 : 52");
}

TEST_F(TimeCtrlTest, PickedTimeIsStoredWithoutARefresh) {
  ASSERT_NE(OpenPicker(), nullptr);
  const int before = m_screen->RefreshPasses();
  SYSTEMTIME time = Shown();
  time.wHour = 23;
  time.wMinute = 59;
  ASSERT_TRUE(host::pickDateTime(m_screen->Item(kPicker), time));
  EXPECT_EQ(Value("BenchWakeTime"), 0x173B);
  EXPECT_EQ(m_screen->LastResult(), 1);
  EXPECT_EQ(m_screen->RefreshPasses(), before) << "no update request";
}

TEST_F(TimeCtrlTest, UpDownPartCountsAsThePicker) {
  CTimeCtrl* picker = OpenPicker();
  ASSERT_NE(picker, nullptr);
  HWND updown = GetWindow(m_screen->Item(kPicker), GW_CHILD);
  ASSERT_NE(updown, nullptr) << "DTS_TIMEFORMAT has its up-down part";
  EXPECT_EQ(picker->GetChildWindow(), updown);
  EXPECT_TRUE(picker->IsControlWindow(updown));
  EXPECT_TRUE(picker->IsControlWindow(m_screen->Item(kPicker)));
  EXPECT_FALSE(picker->IsControlWindow(nullptr));
  // A step of the up-down part changes the minute field and reaches the control.
  ASSERT_TRUE(host::spin(updown, 1));
  EXPECT_NE(Value("BenchWakeTime"), 0x0905);
}

}  // namespace
}  // namespace sliderctrl_test
