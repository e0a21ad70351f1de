// pf/ui/src/featurecontrols/bitmapctrl_nupbooklet.cpp - the N-up and booklet preview
// Each family of keys is numbered consecutively in its enumeration order: the first
// letter group named varies slowest, the last fastest.
#include "qvui/featurecontrols/bitmapctrl_nupbooklet.h"

#include "qvpf/datamgr.h"
#include "win/error.h"

#include <initializer_list>
#include <utility>
#include <vector>

namespace Qvpf {
namespace {

// Booklet keys in numbering order; the letters are then put in key order.
void FillBookletKeys(std::map<std::string, int32_t>& table, int32_t first) {
  // Eight choices of two give 256 keys, so the numbers run from 40028 to 40283. The loops set the
  // numbering and must keep their order, though the key itself puts finishing before orientation:
  // "CBPLCNN" is 40028 and "CBPLCNNB" is 40029.
  int32_t number = first;
  for (const char* colour : {"C", "M"})
    for (const char* orientation : {"P", "L"})
      for (const char* finishing : {"B", "H"})
        for (const char* edge : {"L", "R"})
          for (const char* subsets : {"C", "S"})
            for (const char* staple : {"N", "H"})
              for (const char* rotation : {"N", "R"})
                for (const char* outlines : {"", "B"})
                  table.emplace(std::string(colour) + finishing + orientation + edge + subsets +
                                    staple + rotation + outlines,
                                number++);
}

// N-up keys: the order and outline pairs depend on the pages per sheet.
void FillNupKeys(std::map<std::string, int32_t>& table, int32_t first) {
  // Each pair is an order letter and an outline letter. One page has neither choice, two pages
  // have two orders, and larger counts have four.
  static const std::vector<std::string> kOne = {"NN"};
  static const std::vector<std::string> kTwo = {"NN", "NB", "RN", "RB"};
  static const std::vector<std::string> kMore = {"NN", "NB", "CN", "CB", "RN", "RB", "QN", "QB"};
  // Each colour takes 4 numbers for one page, 16 for two and 32 for each of the six larger counts,
  // 212 in all. Colour thus starts at 40300 and "M" at 40512. A new pair or page count would shift
  // every number after it.
  int32_t number = first;
  for (const char* colour : {"C", "M"})
    for (const char* pages : {"1", "2", "4", "6", "8", "9", "A", "C"}) {
      const std::string count = pages;
      const auto& pairs = count == "1" ? kOne : count == "2" ? kTwo : kMore;
      for (const char* orientation : {"P", "L"})
        for (const std::string& pair : pairs)
          for (const char* rotation : {"N", "R"})
            table.emplace(std::string(colour) + count + orientation + pair + rotation, number++);
    }
}

// Poster keys: the tilings 13 and 14 have no crop marks.
void FillPosterKeys(std::map<std::string, int32_t>& table, int32_t first) {
  // One orientation takes 20 numbers: four for each tiling with crop marks and two for each
  // without. The "CP" keys start at 21000 and the "MB" keys at 21040.
  int32_t number = first;
  for (const char* colour : {"CP", "MB"})
    for (const char* orientation : {"P", "L"})
      for (const char* tiling : {"2", "3", "4", "12", "13", "14"}) {
        const std::string t = tiling;
        const bool cropMarks = t != "13" && t != "14";
        for (const char* crop : {"N", "C"}) {
          // Skipping here uses up no number, so the numbering stays without gaps.
          if (!cropMarks && std::string(crop) == "C") continue;
          for (const char* rotation : {"N", "R"})
            table.emplace(std::string(colour) + orientation + t + crop + rotation, number++);
        }
      }
}

const char* LetterOf(const std::string& option,
                     std::initializer_list<std::pair<const char*, const char*>> table,
                     const char* otherwise) {
  // Compares contents, not pointers, and the first match wins.
  for (const auto& [name, letter] : table)
    if (option == name) return letter;
  return otherwise;
}

// The index of \p option in \p names; 0 when it is not listed.
uint32_t NupIndexOf(const std::string& option, std::initializer_list<const char*> names) {
  uint32_t index = 0;
  for (const char* name : names) {
    if (option == name) return index;
    ++index;
  }
  return 0;
}

int32_t LookUp(const std::map<std::string, int32_t>& table, const std::string& key) {
  const auto it = table.find(key);
  // 0 stands for no picture, for the layout and the poster keys alike.
  return it != table.end() ? it->second : 0;
}

}  // namespace

CBitmapCtrl_NupBooklet::CBitmapCtrl_NupBooklet(CSystemUIInfo* owner, IDataMgr* data, HWND dialog,
                                               const std::string& name)
    : CBitmapCtrl(owner, data, dialog, name) {
  FillBookletKeys(m_layoutPictures, 40028);
  // Both families share one map without clashing: the second character is "B" or "H" in a booklet
  // key, but a digit, "A" or "C" in an N-up key.
  FillNupKeys(m_layoutPictures, 40300);
  FillPosterKeys(m_posterPictures, 21000);
}

int32_t CBitmapCtrl_NupBooklet::LookUpLayoutPicture(const std::string& key) const {
  return LookUp(m_layoutPictures, key);
}

int32_t CBitmapCtrl_NupBooklet::LookUpPosterPicture(const std::string& key) const {
  return LookUp(m_posterPictures, key);
}

// PageLayout picks the family: "None" leads to the N-up pictures, "Booklet" to the booklet ones,
// and every other value, even one that cannot be read, to the posters.
uint32_t CBitmapCtrl_NupBooklet::GetBitmapId() {
  const std::string layout = Current("PageLayout");
  if (layout == "None") {
    // While the booklet dialog is open with its layout off, the two folding choices have pictures
    // of their own, numbered right after the booklet keys. Any other finishing goes on to the N-up
    // key.
    if (Current("IsOpenBookletCreationDialog") == "True" && Current("BookletLayout") == "Off") {
      const std::string finishing = Current("BookletFinishing");
      if (finishing == "Fold") return 40284;
      if (finishing == "FoldAndStaple") return 40285;
    }
    return static_cast<uint32_t>(LookUpLayoutPicture(ComposeNupKey()));
  }
  if (layout != "Booklet") return static_cast<uint32_t>(LookUpPosterPicture(ComposePosterKey()));
  const std::string pages = Current("MultipleUp");
  // These four counts have computed numbers; the rest use the key table.
  if (pages == "2Up" || pages == "4Up" || pages == "6Up" || pages == "8Up")
    return GetBookletNupId();
  return static_cast<uint32_t>(LookUpLayoutPicture(ComposeBookletKey()));
}

uint32_t CBitmapCtrl_NupBooklet::GetBookletNupId() {
  const uint32_t pages = NupIndexOf(Current("MultipleUp"), {"2Up", "4Up", "6Up", "8Up"});
  const uint32_t order = NupIndexOf(
      Current("ImageOrder"), {"Regular_Horz", "Regular_Vert", "Converse_Horz", "Converse_Vert"});
  const uint32_t orientation = NupIndexOf(Current("Orientation"), {"Portrait", "Landscape"});
  const uint32_t finishing =
      NupIndexOf(Current("BookletFinishing"), {"Off", "FoldAndStaple", "Fold"});
  const uint32_t outline = NupIndexOf(Current("DrawOutlines"), {"Off", "On"});
  // Covers 0 to 11: two orientations of six, each with three finishings of two outlines.
  // Landscape, "Fold" and outlines on give 6 + 4 + 1 = 11. An unlisted option counts as the first
  // in its list.
  const uint32_t rest = orientation * 6 + finishing * 2 + outline;
  if (pages == 0) {
    // Two pages a side have only the horizontal orders.
    if (order == 1 || order == 3) return 0;
    // The horizontal orders have indexes 0 and 2, so halving gives 0 and 1, and the numbers fill
    // 14000 to 14023.
    return 14000 + (order / 2) * 12 + rest;
  }
  // Each larger count has four orders of 12, so 48 numbers, and follows directly after the
  // two-page block. "4Up" starts at 14024, and "8Up" ends at 14024 + 96 + 36 + 11 = 14167.
  return 14024 + (pages - 1) * 48 + order * 12 + rest;
}

std::string CBitmapCtrl_NupBooklet::Current(const char* feature) {
  std::string option;
  // An unreadable option becomes empty and matches no name, so the callers fall to their last
  // choice.
  if (FAILED(GetDataMgr()->GetOptionString(feature, option))) option.clear();
  return option;
}

std::string CBitmapCtrl_NupBooklet::ColourLetter() {
  return Current("OutputColor") == "Auto" ? "C" : "M";
}

std::string CBitmapCtrl_NupBooklet::OrientationLetter() {
  return Current("Orientation") == "Portrait" ? "P" : "L";
}

std::string CBitmapCtrl_NupBooklet::RotationLetter() {
  const std::string rotation = Current("ImageRotation");
  // "R" means that the rotation applies to the orientation now chosen, either because it names
  // that one or because it names all.
  return rotation == Current("Orientation") || rotation == "All" ? "R" : "N";
}

std::string CBitmapCtrl_NupBooklet::ComposeBookletKey() {
  const std::string finishing = Current("BookletFinishing");
  std::string key = ColourLetter();
  // Finishing sets two letters: this one tells flat from folded, and a later one is "H" only with
  // staples. Colour, portrait, "FoldAndStaple", "LeftTop", "NoSubsets" and no rotation give
  // "CHPLCHN", number 40064.
  key += finishing == "Off" ? "B" : "H";
  key += OrientationLetter();
  key += Current("BindEdge") == "LeftTop" ? "L" : "R";
  key += Current("Divide") == "NoSubsets" ? "C" : "S";
  key += finishing == "FoldAndStaple" ? "H" : "N";
  key += RotationLetter();
  // The outline letter is added at the end or left out, never written as "N", just as the table's
  // keys have it.
  if (Current("MultipleUp") != "None" && Current("DrawOutlines") == "On") key += "B";
  return key;
}

std::string CBitmapCtrl_NupBooklet::ComposeNupKey() {
  const std::string pages = Current("MultipleUp");
  std::string key = ColourLetter();
  // An unlisted count adds no letter. The key is then too short to match any entry and the picture
  // is 0.
  key += LetterOf(pages,
                  {{"None", "1"},
                   {"2Up", "2"},
                   {"4Up", "4"},
                   {"6Up", "6"},
                   {"8Up", "8"},
                   {"9Up", "9"},
                   {"16Up", "A"},
                   {"32Up", "C"}},
                  "");
  key += OrientationLetter();
  if (pages == "None") {
    // One page has no order and no outline, and the table holds only this pair for it.
    key += "NN";
  } else {
    const std::string order = Current("ImageOrder");
    if (pages == "2Up")
      key += order == "Converse_Horz" ? "R" : "N";
    else
      key += LetterOf(order,
                      {{"Regular_Horz", "N"},
                       {"Regular_Vert", "C"},
                       {"Converse_Horz", "R"},
                       {"Converse_Vert", "Q"}},
                      "N");
    key += Current("DrawOutlines") == "On" ? "B" : "N";
  }
  // The rotation letter comes last, as in the table. Colour, "4Up", portrait, "Regular_Vert",
  // outlines on and no rotation give "C4PCBN", number 40326.
  key += RotationLetter();
  return key;
}

std::string CBitmapCtrl_NupBooklet::ComposePosterKey() {
  std::string key = Current("OutputColor") == "Auto" ? "CP" : "MB";
  key += OrientationLetter();
  // Any mode not listed here counts as tiling "4". Colour, portrait, "2x2", crop marks on and no
  // rotation give "CPP2CN", number 21002.
  key += LetterOf(Current("PosterMode"),
                  {{"1x2", "12"}, {"1x3", "13"}, {"1x4", "14"}, {"2x2", "2"}, {"3x3", "3"}}, "4");
  key += Current("PosterCropMarks") == "On" ? "C" : "N";
  key += RotationLetter();
  return key;
}

}  // namespace Qvpf
