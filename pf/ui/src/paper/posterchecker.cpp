// pf/ui/src/paper/posterchecker.cpp - the poster checker
// The recorded settings give the poster grid (the poster mode's "*DdmMap:"), the zoom and
// the imageable sizes of the page and the sheets; the zoomed page must cover the grid but
// leave no whole row and column of sheets blank.
#include "qvui/paper/posterchecker.h"

#include "qvpf/cst_message.h"
#include "qvpf/cst_messages.h"
#include "qvpf/datamgr.h"
#include "qvpf/devicemodelmgr.h"
#include "qvpf/paperinfo.h"
#include "qvui/featurecontrols/fc_decorators.h"
#include "win/error.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <memory>
#include <new>

namespace Qvpf {
namespace {

// Warns when a poster's zoomed page does not suit its grid of sheets. CCstHandler_Poster supplies
// an action that first makes the requested change and then has a CCstPosterChecker record the
// settings and judge them. The verdict is a number: 1 means nothing to report, 2 that the check
// could not be made, 3 that the page exceeds the grid, 4 that too much of the grid stays blank.
// Only 3 and 4 bring up a message.
constexpr const char* kPosterWatched[] = {"PaperSize",        "OutputPaperSize", "ApplicationZoom",
                                          "SpecifyZoomValue", "PageLayout",      "PosterMode"};
constexpr int32_t kTurnedGrid = 258;  // one across, two down, the sheets turned

// Missing data or an unreadable kind counts as another device, for which the check is skipped.
bool IsPlwDevice(IDataMgr* data) {
  std::string kind;
  return data != nullptr && SUCCEEDED(data->GetOptionString("PDLKind", kind)) && kind == "PLW";
}

}  // namespace

// Reads leading blanks, a sign and decimal or "0x" digits, and stops at the first other character.
// "0x0102" gives 258, " -12abc" gives -12, and a text without digits gives 0.
int32_t CCstPosterChecker::ParseInteger(const std::string& text) {
  size_t at = 0;
  while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at]))) ++at;
  bool negative = false;
  if (at < text.size() && (text[at] == '+' || text[at] == '-')) negative = text[at++] == '-';
  int base = 10;
  if (at + 1 < text.size() && text[at] == '0' && (text[at + 1] == 'x' || text[at + 1] == 'X')) {
    base = 16;
    at += 2;
  }
  uint64_t value = 0;
  for (; at < text.size(); ++at) {
    const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(text[at])));
    int digit = -1;
    if (c >= '0' && c <= '9') digit = c - '0';
    if (base == 16 && c >= 'a' && c <= 'f') digit = c - 'a' + 10;
    if (digit < 0) break;
    value = value * static_cast<uint64_t>(base) + static_cast<uint64_t>(digit);
    // Holding the value here keeps a long run of digits from overflowing 64 bits. The limit is one
    // above the largest positive result, so that -2147483648 can still be reached.
    if (value > 0x80000000ULL) value = 0x80000000ULL;  // held at the 32-bit limit
  }
  const int64_t signedValue = negative ? -static_cast<int64_t>(value)
                                       : std::min<int64_t>(static_cast<int64_t>(value), INT32_MAX);
  return static_cast<int32_t>(signedValue);
}

bool CCstPosterChecker::BeginCheck(const std::string& feature, const std::string& option) {
  m_recorded.clear();
  m_opening = false;
  // True with an empty record: there is nothing to check, which is no failure.
  if (!IsPlwDevice(m_data)) return true;
  m_opening = feature == "DocProp" && option == "OPEN";
  for (const char* watched : kPosterWatched) {
    std::string value = option;
    // The feature being changed is recorded with the requested option, and the others with what
    // the data holds now. One unreadable setting makes the whole check fail.
    if (feature != watched && FAILED(m_data->GetOptionString(watched, value))) return false;
    m_recorded.emplace_back(watched, value);
  }
  return true;
}

bool CCstPosterChecker::GetImageableSize(const std::string& paper, SIZE& size) {
  if (m_data == nullptr) return false;
  IDeviceModelMgr* manager = m_data->GetDeviceModelMgr();
  std::unique_ptr<CPaperInfo> info(CPaperInfo::Create(&manager, paper));
  // A paper whose imageable area cannot be read has no size to compare.
  if (info == nullptr || !info->Init()) return false;
  size.cx = info->GetImageableWidth();
  size.cy = info->GetImageableLength();
  return true;
}

// Zoom is a percentage, so sheet extents are multiplied by 100 instead of dividing the page. With
// a 2 by 2 grid and page and sheet both 200 by 280, zoom 200 leaves x and y at 0 and gives 1. Zoom
// 201 makes x -200 and gives 3. Zoom 100 leaves 20000 and 28000, a full sheet each way, and gives
// 4.
int32_t CCstPosterChecker::EvaluateGrid(int32_t poster, int32_t zoom, SIZE page, SIZE sheet) {
  // 64 bits: a large grid's sheet extent times 100 leaves the 32-bit range.
  const int64_t across = (poster >> 8) & 0xFF;
  // The grid packs the columns into the second byte and the rows into the lowest: 258 is 1 across
  // and 2 down.
  const int64_t down = poster & 0xFF;
  const int64_t wi = page.cx, hi = page.cy, wo = sheet.cx, ho = sheet.cy, z = zoom;
  const bool turned = poster == kTurnedGrid;
  // On the turned grid the sheet's length lies across and its width runs down, so the two swap
  // places.
  const int64_t x = (turned ? ho : wo) * across * 100 - wi * z;
  const int64_t y = (turned ? wo : ho) * down * 100 - hi * z;
  int32_t result = x < 0 || y < 0 ? 3 : 1;
  if (turned) {
    // A single column cannot be spared, so only the slack in height counts, measured against the
    // sheet's width.
    if (y > wo * 100) result = 4;
  } else if (x >= wo * 100 && y >= ho * 100) {
    result = 4;
  }
  return result;
}

int32_t CCstPosterChecker::Evaluate() {
  if (!IsPlwDevice(m_data)) return 1;
  std::vector<std::string> map;
  // A "*DdmMap:" without a value gives no grid either.
  if (FAILED(m_data->GetOptionKeywordValue("PosterMode", GetRecordedOption("PosterMode"),
                                           "*DdmMap:", map)) ||
      map.empty())
    return 2;
  const int32_t poster = ParseInteger(map.front());
  if (GetRecordedOption("PageLayout") != "Poster") return 1;
  if (GetRecordedOption("ApplicationZoom") != "On") return 1;
  const std::string input = GetRecordedOption("PaperSize");
  std::string output = GetRecordedOption("OutputPaperSize");
  // The marker for "same as input" is no paper to look up, so it is replaced before the sizes are
  // read.
  if (output == kSameAsPaperSize) output = input;
  const int32_t zoom = ParseInteger(GetRecordedOption("SpecifyZoomValue"));
  SIZE page{}, sheet{};
  // A page without extent would make any grid look blank, so it counts as not checkable.
  if (!GetImageableSize(input, page) || page.cx <= 0 || page.cy <= 0) return 2;
  if (output == input)
    sheet = page;
  else if (!GetImageableSize(output, sheet))
    return 2;
  return EvaluateGrid(poster, zoom, page, sheet);
}

void CCstPosterChecker::ShowResult(const std::string& feature, const std::string& option) {
  const int32_t result = Evaluate();
  if (result != 3 && result != 4) return;
  std::u16string libraries;
  m_data->GetResourceDllNames(u"String", libraries);
  // The changed feature is passed to the message separately or left out, and the page layout is
  // not listed.
  CCstMessage::Settings remaining;
  for (const auto& [name, value] : m_recorded)
    if (name != "PageLayout" && name != feature) remaining.push_back({name, value, 0});
  // While the properties are being opened no single change is to blame, so those messages get the
  // remaining settings only.
  if (result == 3 && !m_opening) {
    CCstMessage_25(m_data, libraries, m_owner).ShowMessage(4129, 4132, feature, option, remaining);
  } else if (result == 3) {
    CCstMessage_34(m_data, libraries, m_owner).ShowMessage(remaining);
  } else if (!m_opening) {
    CCstMessage_26(m_data, libraries, m_owner).ShowMessage(feature, option, remaining);
  } else {
    CCstMessage_35(m_data, libraries, m_owner).ShowMessage(remaining);
  }
}

// Gives an empty string for a feature that was not recorded.
std::string CCstPosterChecker::GetRecordedOption(const std::string& feature) const {
  for (const auto& [name, value] : m_recorded)
    if (name == feature) return value;
  return {};
}

// --- CCstHandler_Poster ------------------------------------------------------------------

CConstraintAction* CCstHandler_Poster::GetConstraintAction(const char* feature, const char* option,
                                                           CWhyCstInfo& why) {
  // Has to run before the action is created, because the state is taken from why afterwards.
  CheckOptionRefreshing(0, 0, feature, option, why);
  return new (std::nothrow) CConstraintAction_Poster(why.GetState());
}

// False means the settings could not be read. A poor grid brings up a message but still returns
// true.
bool CCstHandler_Poster::CheckPoster(const std::string& feature, const std::string& option) {
  CCstPosterChecker checker(m_data, m_owner);
  if (!checker.BeginCheck(feature, option)) return false;
  checker.ShowResult(feature, option);
  return true;
}

// --- CConstraintAction_Poster ------------------------------------------------------------

bool CConstraintAction_Poster::Apply(const char* feature, const char* option,
                                     IDeviceModelMgr* manager, CWhyCstInfo& why,
                                     ICstHandler* handler, CCstMessageCreator* creator) {
  auto* poster = dynamic_cast<CCstHandler_Poster*>(handler);
  // Only the poster handler makes this action; another handler gets the change alone.
  const auto check = [&] { return poster == nullptr || poster->CheckPoster(feature, option); };
  // With nothing in conflict the change is written directly and no standard action is needed.
  if (why.GetConstrainingSettings().empty() && why.GetSolutions().empty()) {
    if (manager != nullptr) manager->SetOptionString(feature, option);
    return check();
  }
  std::unique_ptr<CConstraintAction> standard(CConstraintAction::Create(why.GetState()));
  // When the standard action does not go through, the grid is not checked.
  if (standard == nullptr || !standard->Apply(feature, option, manager, why, handler, creator))
    return false;
  // Checked after the action, so the record includes any other settings it changed along the way.
  return check();
}

}  // namespace Qvpf
