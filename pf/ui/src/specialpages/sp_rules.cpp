// pf/ui/src/specialpages/sp_rules.cpp - the special-pages rule table
// The rows in run order. Variant rows list their pseudo-features with the macros each is
// tested against; "as row N" rows repeat that row's test on their own pseudo-feature.
// Rows 92 to 94 test HCSTACK and MAILBIN against the list of the "None" output method.
#include "sp_rules.h"

namespace Qvpf {

namespace {

// Macros, by the element value they are tested against (S size, T type).
constexpr char kSprT_Punch[] = "@CM_PaperType_CanSelectWhen_Punch";
// Separate from the plain punch list: rows 104 to 106 test it on the same elements for which rows
// 1, 13 and 30 use kSprT_Punch.
constexpr char kSprT_CoilPunch[] = "@CM_PaperType_CanSelectWhen_CoilPunch";
// Punch sizes come as LEF and SEF lists for each of the four patterns. Rows such as 14 and 15 ask
// about one list; rows 2, 16 and 43 name both and break only for a size that is in neither.
constexpr char kSprS_LEF_PunchHole2[] = "@CM_PaperSize_CanSelectWhen_LEF_PunchHole2";
constexpr char kSprS_LEF_PunchHole3[] = "@CM_PaperSize_CanSelectWhen_LEF_PunchHole3";
constexpr char kSprS_LEF_PunchHole4[] = "@CM_PaperSize_CanSelectWhen_LEF_PunchHole4";
constexpr char kSprS_LEF_PunchHole_Coil[] = "@CM_PaperSize_CanSelectWhen_LEF_PunchHole_Coil";
constexpr char kSprS_SEF_PunchHole2[] = "@CM_PaperSize_CanSelectWhen_SEF_PunchHole2";
constexpr char kSprS_SEF_PunchHole3[] = "@CM_PaperSize_CanSelectWhen_SEF_PunchHole3";
constexpr char kSprS_SEF_PunchHole4[] = "@CM_PaperSize_CanSelectWhen_SEF_PunchHole4";
constexpr char kSprS_SEF_PunchHole_Coil[] = "@CM_PaperSize_CanSelectWhen_SEF_PunchHole_Coil";
// A "SpecifySize" element is not looked up in the four Fixed lists: each row that uses one also
// names kSprCustomStaple, so the checker judges the measures instead.
constexpr char kSprS_SEF_Staple2[] = "@CM_PaperSize_Fixed_CanSelectWhen_SEF_Staple2";
constexpr char kSprS_LEF_Staple2[] = "@CM_PaperSize_Fixed_CanSelectWhen_LEF_Staple2";
// Rows 3, 29 and 31 test this type list on inserts, exceptions and covers. They name no
// custom-size macro, so the type is judged for custom sizes as well.
constexpr char kSprT_Staple[] = "@CM_PaperType_CanSelectWhen_Staple";
constexpr char kSprS_LEF_Staple1[] = "@CM_PaperSize_Fixed_CanSelectWhen_LEF_Staple1";
constexpr char kSprS_SEF_Staple1[] = "@CM_PaperSize_Fixed_CanSelectWhen_SEF_Staple1";
constexpr char kSprS_CTriFold[] = "@CM_PaperSize_CanSelectWhen_FoldingType_CTriFold";
constexpr char kSprS_BiFold[] = "@CM_PaperSize_CanSelectWhen_FoldingType_BiFold";
constexpr char kSprT_CTriFold[] = "@CM_PaperType_CanSelectWhen_FoldingType_CTriFold";
constexpr char kSprT_BiFold[] = "@CM_PaperType_CanSelectWhen_FoldingType_BiFold";
// Serves the TWO_FOLD_MULTI variants of rows 24, 26 and 28 and stands alone in rows 63, 71 and 78,
// so a change to this macro is felt in six rows.
constexpr char kSprT_FoldAndStaple[] = "@CM_PaperType_CanSelectWhen_FoldingType_FoldAndStaple";
// One size list per output method for rows 54, 56 and 58; the type lists of the same methods serve
// rows 55, 57 and 59.
constexpr char kSprS_Out_Top[] = "@CM_PaperSize_CanOutput_OutputMethod_Top";
constexpr char kSprS_Out_LargeStack[] = "@CM_PaperSize_CanOutput_OutputMethod_LargeStack";
constexpr char kSprS_Out_HCStack[] = "@CM_PaperSize_CanOutput_OutputMethod_HCStack";
constexpr char kSprS_Out_FaceUp[] = "@CM_PaperSize_CanOutput_OutputMethod_FaceUp";
constexpr char kSprS_Out_FaceDown[] = "@CM_PaperSize_CanOutput_OutputMethod_FaceDown";
constexpr char kSprS_Out_MailBin[] = "@CM_PaperSize_CanOutput_OutputMethod_MailBin";
// Row 60 names this list together with the next one, so a size has to be missing from both to
// break it.
constexpr char kSprS_Small[] = "@CM_PaperSize_Small";
constexpr char kSprS_Big[] = "@CM_PaperSize_Big";
constexpr char kSprT_Duplex[] = "@CM_PaperType_CanSelectWhen_Duplex";
constexpr char kSprT_Out_FaceUp[] = "@CM_PaperType_CanOutput_OutputMethod_FaceUp";
constexpr char kSprT_Out_Top[] = "@CM_PaperType_CanOutput_OutputMethod_Top";
constexpr char kSprT_Out_LargeStack[] = "@CM_PaperType_CanOutput_OutputMethod_LargeStack";
constexpr char kSprT_Out_HCStack[] = "@CM_PaperType_CanOutput_OutputMethod_HCStack";
constexpr char kSprT_Out_FaceDown[] = "@CM_PaperType_CanOutput_OutputMethod_FaceDown";
constexpr char kSprT_Out_MailBin[] = "@CM_PaperType_CanOutput_OutputMethod_MailBin";
constexpr char kSprS_Booklet[] = "@CM_PaperSize_CanSelectWhen_BookletFinishing";
// Has no size counterpart here; only rows 92 to 94 use it.
constexpr char kSprT_Out_None[] = "@CM_PaperType_CanOutput_OutputMethod_None";
constexpr char kSprS_LEF_Rear[] = "@CM_PaperSize_Can_LEF_Rear_Staple";
constexpr char kSprS_SEF_Rear[] = "@CM_PaperSize_Can_SEF_Rear_Staple";
// Used by row 47, and the list after it by row 44, both for covers. The rows for inserts and
// exceptions use the two plain Rear lists above.
constexpr char kSprS_LEF_Rear_OnlySEF[] = "@CM_PaperSize_Can_LEF_Rear_Staple_And_Only_SEF";
constexpr char kSprS_SEF_Rear_OnlyLEF[] = "@CM_PaperSize_Can_SEF_Rear_Staple_And_Only_LEF";
constexpr char kSprT_ZFoldHalfSheet[] = "@CM_PaperType_CanSelectWhen_ZFoldHalfSheet";
// Although the text of these three says SPPaperSize, they are evaluated for "PaperType", and row
// 95 compares them with the element's paper type.
constexpr char kSprT_SPTab[] = "@CM_SPPaperSize_CanSelectBy_SPPaperType_Tab";
constexpr char kSprT_SPOHP[] = "@CM_SPPaperSize_CanSelectBy_SPPaperType_OHP";
constexpr char kSprT_SPExceptThick[] = "@CM_SPPaperSize_CanSelectBy_SPPaperType_ExceptThickType";
// From here to kSprT_Coated the lists name what is barred: a match breaks the rule. An empty list
// lets each value pass, whereas an empty list under a NotIn test breaks each value.
constexpr char kSprS_CannotInvert[] = "@CM_PaperSize_Cannot_Invert";
constexpr char kSprT_CannotInvert[] = "@CM_PaperType_Cannot_Invert";
constexpr char kSprT_Tab[] = "@CM_PaperType_Tab";
constexpr char kSprT_PrePrinted[] = "@CM_PaperType_PrePrinted";
constexpr char kSprT_Coated[] = "@CM_PaperType_Coated";
constexpr char kSprT_PerfectFinishing[] = "@CM_PaperType_CanSelectWhen_PrefectFinishing";

// The custom-size macros, read from the description at each test.
constexpr char kSprCustomStaple[] = "@CM_PaperSize_Custom_CanSelectWhen_Staple";
// Neither custom macro belongs in kSprMacros: ReadCustomSizeLimits reads numbers from the macro's
// text in the description, not a list of options.
constexpr char kSprCustomInvert[] = "@CM_PaperSize_Custom_CanInvert";

// Handed to EvaluateMacro with each size macro. The resulting names are compared as plain text
// with an element's paper size, so both must use the same option names.
constexpr char kSprPaperSize[] = "PaperSize";
constexpr char kSprPaperType[] = "PaperType";

// In evaluation order; each macro is evaluated for the feature its lists hold options of.
constexpr SPRuleMacro kSprMacros[] = {
    {kSprT_Punch, kSprPaperType},
    {kSprT_CoilPunch, kSprPaperType},
    {kSprS_LEF_PunchHole2, kSprPaperSize},
    {kSprS_LEF_PunchHole3, kSprPaperSize},
    {kSprS_LEF_PunchHole4, kSprPaperSize},
    {kSprS_LEF_PunchHole_Coil, kSprPaperSize},
    {kSprS_SEF_PunchHole2, kSprPaperSize},
    {kSprS_SEF_PunchHole3, kSprPaperSize},
    {kSprS_SEF_PunchHole4, kSprPaperSize},
    {kSprS_SEF_PunchHole_Coil, kSprPaperSize},
    {kSprS_SEF_Staple2, kSprPaperSize},
    {kSprS_LEF_Staple2, kSprPaperSize},
    {kSprT_Staple, kSprPaperType},
    {kSprS_LEF_Staple1, kSprPaperSize},
    {kSprS_SEF_Staple1, kSprPaperSize},
    {kSprS_CTriFold, kSprPaperSize},
    {kSprS_BiFold, kSprPaperSize},
    {kSprT_CTriFold, kSprPaperType},
    {kSprT_BiFold, kSprPaperType},
    {kSprT_FoldAndStaple, kSprPaperType},
    {kSprS_Out_Top, kSprPaperSize},
    {kSprS_Out_LargeStack, kSprPaperSize},
    {kSprS_Out_HCStack, kSprPaperSize},
    {kSprS_Out_FaceUp, kSprPaperSize},
    {kSprS_Out_FaceDown, kSprPaperSize},
    {kSprS_Out_MailBin, kSprPaperSize},
    {kSprS_Small, kSprPaperSize},
    {kSprS_Big, kSprPaperSize},
    {kSprT_Duplex, kSprPaperType},
    {kSprT_Out_FaceUp, kSprPaperType},
    {kSprT_Out_Top, kSprPaperType},
    {kSprT_Out_LargeStack, kSprPaperType},
    {kSprT_Out_HCStack, kSprPaperType},
    {kSprT_Out_FaceDown, kSprPaperType},
    {kSprT_Out_MailBin, kSprPaperType},
    {kSprS_Booklet, kSprPaperSize},
    {kSprT_Out_None, kSprPaperType},
    {kSprS_LEF_Rear, kSprPaperSize},
    {kSprS_SEF_Rear, kSprPaperSize},
    {kSprS_LEF_Rear_OnlySEF, kSprPaperSize},
    {kSprS_SEF_Rear_OnlyLEF, kSprPaperSize},
    {kSprT_ZFoldHalfSheet, kSprPaperType},
    {kSprT_SPTab, kSprPaperType},
    {kSprT_SPOHP, kSprPaperType},
    {kSprT_SPExceptThick, kSprPaperType},
    {kSprS_CannotInvert, kSprPaperSize},
    {kSprT_CannotInvert, kSprPaperType},
    {kSprT_Tab, kSprPaperType},
    {kSprT_PrePrinted, kSprPaperType},
    {kSprT_Coated, kSprPaperType},
    {kSprT_PerfectFinishing, kSprPaperType},
};

// --- pseudo-features of the rows ---------------------------------------------------------

constexpr SPRuleVariant kSprR1[] = {{"SP_CNST_6624", kSprT_Punch}};
// Rows like this give a pseudo-feature and one macro only; the second macro and the mirror stay
// null, so no second list is read and nothing is copied.
constexpr SPRuleVariant kSprR3[] = {{"SP_CNST_6623", kSprT_Staple}};
// Being in one of the two lists is enough: a size found only in the LEF list passes. Row 6 repeats
// the test on a pseudo-feature of its own.
constexpr SPRuleVariant kSprR4[] = {{"SP_CNST_6621", kSprS_LEF_Staple2, kSprS_SEF_Staple2}};
// Rows 34 and 46 use the same two lists for exceptions and covers.
constexpr SPRuleVariant kSprR5[] = {{"SP_CNST_6629", kSprS_LEF_Staple1, kSprS_SEF_Staple1}};
constexpr SPRuleVariant kSprR6[] = {{"SP_CNST_6634", kSprS_LEF_Staple2, kSprS_SEF_Staple2}};
// Stricter than row 4, as it names one list only: a size in the SEF list but not in the LEF list
// breaks row 7 and passes rows 4 and 8. Rows 11, 80 and 84 repeat this test on inserts.
constexpr SPRuleVariant kSprR7[] = {{"SP_CNST_6627", kSprS_LEF_Staple2}};
constexpr SPRuleVariant kSprR8[] = {{"SP_CNST_6628", kSprS_SEF_Staple2}};
// Rows 9 and 10 name no custom-size macro, so "SpecifySize" is looked up in the Rear lists like
// any other name and breaks the rule if it is not there.
constexpr SPRuleVariant kSprR9[] = {{"SP_CNST_6630", kSprS_LEF_Rear}};
constexpr SPRuleVariant kSprR10[] = {{"SP_CNST_6631", kSprS_SEF_Rear}};
constexpr SPRuleVariant kSprR11[] = {{"SP_CNST_6632", kSprS_LEF_Staple2}};
constexpr SPRuleVariant kSprR12[] = {{"SP_CNST_6633", kSprS_SEF_Staple2}};
// The list of row 1, here for inserts. An insert whose tray-8 inserter is "On" is passed over, as
// its covers are in row 1.
constexpr SPRuleVariant kSprR13[] = {{"SP_CNST_6644", kSprT_Punch}};
// Needs no macro: a cover or insert from the inserter breaks it while the constraint state of
// "SPTray8Inserter" is not 10. Row 110 asks only for the element and leaves the state out.
constexpr SPRuleVariant kSprR17[] = {{"SP_CNST_6868"}};
// The first exception in the list sets all seven. A pseudo-feature added here is set along with
// the others and gets no test of its own, because the row runs together.
constexpr SPRuleVariant kSprR18[] = {{"SP_CNST_6589"}, {"SP_CNST_6586"}, {"SP_CNST_6595"},
                                     {"SP_CNST_6598"}, {"SP_CNST_6601"}, {"SP_CNST_6604"},
                                     {"SP_CNST_7019"}};
// Any cover sets all four, be it printed or blank, fed or from the inserter.
constexpr SPRuleVariant kSprR19[] = {
    {"SP_CNST_6551"}, {"SP_CNST_6548"}, {"SP_CNST_6553"}, {"SP_CNST_7017"}};
// All three are set as soon as a cover's option is something other than "Both", for example
// "None".
constexpr SPRuleVariant kSprR20[] = {{"SP_CNST_6614"}, {"SP_CNST_6615"}, {"SP_CNST_6616"}};
// A table row holds one test, so row 21 appears three times with three tests: the printing option
// is "Printed", the cover option is not "None", and the paper type is missing from the duplex
// list. One cover may set one, two or all three.
constexpr SPRuleVariant kSprR21Option[] = {{"SP_CNST_6618_OPTION"}};
constexpr SPRuleVariant kSprR21Cover[] = {{"SP_CNST_6618_COVER"}};
constexpr SPRuleVariant kSprR21Type[] = {{"SP_CNST_6618_PAPERTYPE", kSprT_Duplex}};
// The insert counterpart of rows 18 and 19: one insert in the list sets all seven.
constexpr SPRuleVariant kSprR22[] = {{"SP_CNST_6558"}, {"SP_CNST_6566"}, {"SP_CNST_6569"},
                                     {"SP_CNST_6574"}, {"SP_CNST_6577"}, {"SP_CNST_6580"},
                                     {"SP_CNST_6972"}};
// Rows 29 and 30 judge exceptions by the staple and punch type lists; row 31 takes the staple list
// to the covers.
constexpr SPRuleVariant kSprR29[] = {{"SP_CNST_6664", kSprT_Staple}};
constexpr SPRuleVariant kSprR30[] = {{"SP_CNST_6681", kSprT_Punch}};
constexpr SPRuleVariant kSprR31[] = {{"SP_CNST_6704", kSprT_Staple}};
// Rows 32 to 40 put to exceptions the same nine size tests that rows 4 to 12 put to inserts, in a
// different order.
constexpr SPRuleVariant kSprR32[] = {{"SP_CNST_6661", kSprS_SEF_Rear}};
constexpr SPRuleVariant kSprR33[] = {{"SP_CNST_6662", kSprS_SEF_Staple2}};
constexpr SPRuleVariant kSprR34[] = {{"SP_CNST_6663", kSprS_LEF_Staple1, kSprS_SEF_Staple1}};
constexpr SPRuleVariant kSprR35[] = {{"SP_CNST_6665", kSprS_LEF_Rear}};
constexpr SPRuleVariant kSprR36[] = {{"SP_CNST_6666", kSprS_LEF_Staple2, kSprS_SEF_Staple2}};
constexpr SPRuleVariant kSprR37[] = {{"SP_CNST_6667", kSprS_LEF_Staple2}};
constexpr SPRuleVariant kSprR38[] = {{"SP_CNST_6668", kSprS_LEF_Staple2, kSprS_SEF_Staple2}};
constexpr SPRuleVariant kSprR39[] = {{"SP_CNST_6669", kSprS_LEF_Staple2}};
constexpr SPRuleVariant kSprR40[] = {{"SP_CNST_6670", kSprS_SEF_Staple2}};
// Covers are judged here by the list with the Only suffix; rows 74 and 75 judge them by the plain
// Rear lists as well, so one size can break either or both.
constexpr SPRuleVariant kSprR44[] = {{"SP_CNST_6701", kSprS_SEF_Rear_OnlyLEF}};
constexpr SPRuleVariant kSprR45[] = {{"SP_CNST_6702", kSprS_SEF_Staple2}};
// Among rows 44 to 52 the ones with two lists, 46, 48 and 50, look at each cover. The ones with a
// single list look only at blank covers that do not come from the inserter.
constexpr SPRuleVariant kSprR46[] = {{"SP_CNST_6703", kSprS_LEF_Staple1, kSprS_SEF_Staple1}};
constexpr SPRuleVariant kSprR47[] = {{"SP_CNST_6705", kSprS_LEF_Rear_OnlySEF}};
constexpr SPRuleVariant kSprR48[] = {{"SP_CNST_6706", kSprS_LEF_Staple2, kSprS_SEF_Staple2}};
constexpr SPRuleVariant kSprR49[] = {{"SP_CNST_6707", kSprS_LEF_Staple2}};
constexpr SPRuleVariant kSprR50[] = {{"SP_CNST_6708", kSprS_LEF_Staple2, kSprS_SEF_Staple2}};
constexpr SPRuleVariant kSprR51[] = {{"SP_CNST_6709", kSprS_LEF_Staple2}};
constexpr SPRuleVariant kSprR52[] = {{"SP_CNST_6710", kSprS_SEF_Staple2}};
// Row 88 repeats this test on its own pseudo-feature, for the same fed blank covers.
constexpr SPRuleVariant kSprR53[] = {{"SP_CNST_6721", kSprS_BiFold}};
// Only the first entry is tested, against both lists; the second has no macros and is set with it.
// This works only while the row runs together: tested by itself, the second entry would offer null
// macros to a two-list test.
constexpr SPRuleVariant kSprR60[] = {{"SP_CNST_6851", kSprS_Small, kSprS_Big}, {"SP_CNST_6852"}};
// Rows 63, 71 and 78 ask the same question of exceptions, covers and inserts in turn.
constexpr SPRuleVariant kSprR63[] = {{"SP_CNST_7085", kSprT_FoldAndStaple}};
// Names no custom-size macro, as does row 79 for inserts, so "SpecifySize" passes only if the list
// itself contains it.
constexpr SPRuleVariant kSprR64[] = {{"SP_CNST_7087", kSprS_Booklet}};
// Rows 65 to 70 form a block of six single-list tests for exceptions. Rows 72 to 77 repeat it for
// fed blank covers and rows 80 to 85 for inserts, in the same order of lists.
constexpr SPRuleVariant kSprR65[] = {{"SP_CNST_7102", kSprS_LEF_Staple2}};
constexpr SPRuleVariant kSprR66[] = {{"SP_CNST_7103", kSprS_SEF_Staple2}};
constexpr SPRuleVariant kSprR67[] = {{"SP_CNST_7104", kSprS_LEF_Rear}};
constexpr SPRuleVariant kSprR68[] = {{"SP_CNST_7105", kSprS_SEF_Rear}};
// Rows 69 and 70 test the same as rows 65 and 66. Each has its own pseudo-feature, so the
// constraints behind them can be told apart.
constexpr SPRuleVariant kSprR69[] = {{"SP_CNST_7106", kSprS_LEF_Staple2}};
constexpr SPRuleVariant kSprR70[] = {{"SP_CNST_7107", kSprS_SEF_Staple2}};
constexpr SPRuleVariant kSprR71[] = {{"SP_CNST_7079", kSprT_FoldAndStaple}};
// Printed covers and covers from the inserter are passed over by the whole block of rows 72 to 77.
constexpr SPRuleVariant kSprR72[] = {{"SP_CNST_7090", kSprS_LEF_Staple2}};
constexpr SPRuleVariant kSprR73[] = {{"SP_CNST_7091", kSprS_SEF_Staple2}};
constexpr SPRuleVariant kSprR74[] = {{"SP_CNST_7092", kSprS_LEF_Rear}};
constexpr SPRuleVariant kSprR75[] = {{"SP_CNST_7093", kSprS_SEF_Rear}};
constexpr SPRuleVariant kSprR76[] = {{"SP_CNST_7094", kSprS_LEF_Staple2}};
constexpr SPRuleVariant kSprR77[] = {{"SP_CNST_7095", kSprS_SEF_Staple2}};
constexpr SPRuleVariant kSprR78[] = {{"SP_CNST_7070", kSprT_FoldAndStaple}};
constexpr SPRuleVariant kSprR79[] = {{"SP_CNST_7074", kSprS_Booklet}};
constexpr SPRuleVariant kSprR80[] = {{"SP_CNST_7096", kSprS_LEF_Staple2}};
constexpr SPRuleVariant kSprR81[] = {{"SP_CNST_7097", kSprS_SEF_Staple2}};
// Like rows 9 and 10, rows 82 and 83 have no custom-size macro, while the other four of this block
// do.
constexpr SPRuleVariant kSprR82[] = {{"SP_CNST_7098", kSprS_LEF_Rear}};
constexpr SPRuleVariant kSprR83[] = {{"SP_CNST_7099", kSprS_SEF_Rear}};
constexpr SPRuleVariant kSprR84[] = {{"SP_CNST_7100", kSprS_LEF_Staple2}};
constexpr SPRuleVariant kSprR85[] = {{"SP_CNST_7101", kSprS_SEF_Staple2}};
// Rows 86 to 91 are pairs of a size test and a type test: exceptions, then covers, then inserts.
// For covers the size test takes fed blank ones only, but the type test in row 89 takes each
// cover.
constexpr SPRuleVariant kSprR86[] = {{"SP_CNST_7081", kSprS_BiFold}};
constexpr SPRuleVariant kSprR87[] = {{"SP_CNST_7083", kSprT_BiFold}};
constexpr SPRuleVariant kSprR88[] = {{"SP_CNST_7076", kSprS_BiFold}};
constexpr SPRuleVariant kSprR89[] = {{"SP_CNST_7078", kSprT_BiFold}};
constexpr SPRuleVariant kSprR90[] = {{"SP_CNST_7068", kSprS_BiFold}};
constexpr SPRuleVariant kSprR91[] = {{"SP_CNST_7072", kSprT_BiFold}};
// Each of the three is tested by itself, so a type found in two of the lists sets two
// pseudo-features. Only covers whose printing option is not "Blank" are looked at.
constexpr SPRuleVariant kSprR95[] = {
    {"SP_CNST_7965_7966_7967_7968_INDEX1_2", kSprT_SPTab},
    {"SP_CNST_7965_7966_7967_7968_OHPSHEET", kSprT_SPOHP},
    {"SP_CNST_7965_7966_7967_7968_EXCEPTTHICKTYPE", kSprT_SPExceptThick},
};
// Set by a cover whose printing option is "Front" or "Back"; "Both", "Printed" and "Blank" pass.
constexpr SPRuleVariant kSprR96[] = {{"SP_CNST_7915"}};
// A back cover that is not blank is enough; its paper is not looked at.
constexpr SPRuleVariant kSprR97[] = {{"SP_CNST_SC16251"}};
// The name joins the numbers of rows 1, 13 and 30, the three that use the plain punch type list.
// This row looks only for the type "Thin", on each kind of element.
constexpr SPRuleVariant kSprR98[] = {{"SP_CNST_6624_6644_6681_THIN_PAPER"}};
// The list decides for named sizes and kSprCustomInvert for "SpecifySize". Rows 99 to 103 are the
// ones that set their rule through the constraint action.
constexpr SPRuleVariant kSprR99[] = {{"SP_CNST_PaperSize_CannotInvert", kSprS_CannotInvert}};
constexpr SPRuleVariant kSprR100[] = {{"SP_CNST_PaperType_CannotInvert", kSprT_CannotInvert}};
constexpr SPRuleVariant kSprR101[] = {{"SP_CNST_PaperType_Tab", kSprT_Tab}};
// Looks only at covers whose printing option is "Both" and at exceptions whose duplex value is not
// "None", so the listed types may still be used for other sheets.
constexpr SPRuleVariant kSprR102[] = {{"SP_CNST_PaperType_PrePrinted", kSprT_PrePrinted}};
constexpr SPRuleVariant kSprR103[] = {{"SP_CNST_PaperType_Coated", kSprT_Coated}};
constexpr SPRuleVariant kSprR104[] = {{"SP_CNST_8904", kSprT_CoilPunch}};
constexpr SPRuleVariant kSprR105[] = {{"SP_CNST_8905", kSprT_CoilPunch}};
constexpr SPRuleVariant kSprR106[] = {{"SP_CNST_8906", kSprT_CoilPunch}};
// The condition of row 19 on a single pseudo-feature: one cover of whatever kind sets it.
constexpr SPRuleVariant kSprR107[] = {{"SP_CNST_8975"}};
// Set only by an exception whose duplex value is "DuplexShortEdge"; other duplex values pass.
constexpr SPRuleVariant kSprR108[] = {{"SP_CNST_8980"}};
// A list of what is allowed, unlike rows 100 to 103: here a type breaks the rule by being absent.
// Covers, inserts and exceptions are all tested.
constexpr SPRuleVariant kSprR109[] = {{"SP_CNST_9008", kSprT_PerfectFinishing}};
constexpr SPRuleVariant kSprR110[] = {{"SP_CNST_9040"}};

// Variant rows.
constexpr SPRuleVariant kSprR2[] = {
    {"SP_CNST_6700_2HOLES", kSprS_SEF_PunchHole2, kSprS_LEF_PunchHole2, nullptr},
    {"SP_CNST_6700_3HOLES", kSprS_SEF_PunchHole3, kSprS_LEF_PunchHole3, nullptr},
    {"SP_CNST_6700_4HOLES", kSprS_SEF_PunchHole4, kSprS_LEF_PunchHole4, nullptr},
    {"SP_CNST_6700_COIL", kSprS_SEF_PunchHole_Coil, kSprS_LEF_PunchHole_Coil, nullptr},
};
// The fourth value is the mirror, which receives the same result. A size in the 2-hole list but
// not in the 3-hole list sets "SP_CNST_6646_3HOLES" and "SP_CNST_7110_3HOLES" and leaves both
// 2HOLES ones "False".
constexpr SPRuleVariant kSprR14[] = {
    {"SP_CNST_6646_2HOLES", kSprS_LEF_PunchHole2, nullptr, "SP_CNST_7110_2HOLES"},
    {"SP_CNST_6646_3HOLES", kSprS_LEF_PunchHole3, nullptr, "SP_CNST_7110_3HOLES"},
    {"SP_CNST_6646_4HOLES", kSprS_LEF_PunchHole4, nullptr, "SP_CNST_7110_4HOLES"},
    {"SP_CNST_6646_COIL", kSprS_LEF_PunchHole_Coil, nullptr, "SP_CNST_7110_COIL"},
};
// The SEF side of row 14: a size found only in the SEF lists breaks row 14 and passes this one and
// row 16.
constexpr SPRuleVariant kSprR15[] = {
    {"SP_CNST_6648_2HOLES", kSprS_SEF_PunchHole2, nullptr, "SP_CNST_7111_2HOLES"},
    {"SP_CNST_6648_3HOLES", kSprS_SEF_PunchHole3, nullptr, "SP_CNST_7111_3HOLES"},
    {"SP_CNST_6648_4HOLES", kSprS_SEF_PunchHole4, nullptr, "SP_CNST_7111_4HOLES"},
    {"SP_CNST_6648_COIL", kSprS_SEF_PunchHole_Coil, nullptr, "SP_CNST_7111_COIL"},
};
// Also looks at inserts from the inserter, which rows 14 and 15 pass over.
constexpr SPRuleVariant kSprR16[] = {
    {"SP_CNST_6651_2HOLES", kSprS_SEF_PunchHole2, kSprS_LEF_PunchHole2, nullptr},
    {"SP_CNST_6651_3HOLES", kSprS_SEF_PunchHole3, kSprS_LEF_PunchHole3, nullptr},
    {"SP_CNST_6651_4HOLES", kSprS_SEF_PunchHole4, kSprS_LEF_PunchHole4, nullptr},
    {"SP_CNST_6651_COIL", kSprS_SEF_PunchHole_Coil, kSprS_LEF_PunchHole_Coil, nullptr},
};
// Z_FOLD and THREE_FOLD share one size list and the two TWO_FOLD entries another, so within this
// row the entries come out equal in pairs. Rows 25 and 27 are built the same way.
constexpr SPRuleVariant kSprR23[] = {
    {"SP_CNST_6657_Z_FOLD", kSprS_CTriFold, nullptr, nullptr},
    {"SP_CNST_6657_THREE_FOLD", kSprS_CTriFold, nullptr, nullptr},
    {"SP_CNST_6657_TWO_FOLD", kSprS_BiFold, nullptr, nullptr},
    {"SP_CNST_6657_TWO_FOLD_MULTI", kSprS_BiFold, nullptr, nullptr},
};
// For types the last two entries differ: TWO_FOLD uses the bi-fold list and TWO_FOLD_MULTI the
// fold-and-staple list, so a type may break one and pass the other. Rows 26 and 28 follow this
// pattern.
constexpr SPRuleVariant kSprR24[] = {
    {"SP_CNST_6659_Z_FOLD", kSprT_CTriFold, nullptr, nullptr},
    {"SP_CNST_6659_THREE_FOLD", kSprT_CTriFold, nullptr, nullptr},
    {"SP_CNST_6659_TWO_FOLD", kSprT_BiFold, nullptr, nullptr},
    {"SP_CNST_6659_TWO_FOLD_MULTI", kSprT_FoldAndStaple, nullptr, nullptr},
};
// Rows 25 and 26 put the tests of rows 23 and 24 to exceptions.
constexpr SPRuleVariant kSprR25[] = {
    {"SP_CNST_6693_Z_FOLD", kSprS_CTriFold, nullptr, nullptr},
    {"SP_CNST_6693_THREE_FOLD", kSprS_CTriFold, nullptr, nullptr},
    {"SP_CNST_6693_TWO_FOLD", kSprS_BiFold, nullptr, nullptr},
    {"SP_CNST_6693_TWO_FOLD_MULTI", kSprS_BiFold, nullptr, nullptr},
};
constexpr SPRuleVariant kSprR26[] = {
    {"SP_CNST_6695_Z_FOLD", kSprT_CTriFold, nullptr, nullptr},
    {"SP_CNST_6695_THREE_FOLD", kSprT_CTriFold, nullptr, nullptr},
    {"SP_CNST_6695_TWO_FOLD", kSprT_BiFold, nullptr, nullptr},
    {"SP_CNST_6695_TWO_FOLD_MULTI", kSprT_FoldAndStaple, nullptr, nullptr},
};
// Sizes are judged on blank covers, those from the inserter included.
constexpr SPRuleVariant kSprR27[] = {
    {"SP_CNST_6729_Z_FOLD", kSprS_CTriFold, nullptr, nullptr},
    {"SP_CNST_6729_THREE_FOLD", kSprS_CTriFold, nullptr, nullptr},
    {"SP_CNST_6729_TWO_FOLD", kSprS_BiFold, nullptr, nullptr},
    {"SP_CNST_6729_TWO_FOLD_MULTI", kSprS_BiFold, nullptr, nullptr},
};
// Types are judged on each cover, so a printed cover can set entries here that it cannot set in
// row 27.
constexpr SPRuleVariant kSprR28[] = {
    {"SP_CNST_6731_Z_FOLD", kSprT_CTriFold, nullptr, nullptr},
    {"SP_CNST_6731_THREE_FOLD", kSprT_CTriFold, nullptr, nullptr},
    {"SP_CNST_6731_TWO_FOLD", kSprT_BiFold, nullptr, nullptr},
    {"SP_CNST_6731_TWO_FOLD_MULTI", kSprT_FoldAndStaple, nullptr, nullptr},
};
// Rows 41 and 42 do for exceptions what rows 14 and 15 do for inserts, each with mirrors of its
// own.
constexpr SPRuleVariant kSprR41[] = {
    {"SP_CNST_6683_2HOLES", kSprS_LEF_PunchHole2, nullptr, "SP_CNST_7112_2HOLES"},
    {"SP_CNST_6683_3HOLES", kSprS_LEF_PunchHole3, nullptr, "SP_CNST_7112_3HOLES"},
    {"SP_CNST_6683_4HOLES", kSprS_LEF_PunchHole4, nullptr, "SP_CNST_7112_4HOLES"},
    {"SP_CNST_6683_COIL", kSprS_LEF_PunchHole_Coil, nullptr, "SP_CNST_7112_COIL"},
};
constexpr SPRuleVariant kSprR42[] = {
    {"SP_CNST_6685_2HOLES", kSprS_SEF_PunchHole2, nullptr, "SP_CNST_7113_2HOLES"},
    {"SP_CNST_6685_3HOLES", kSprS_SEF_PunchHole3, nullptr, "SP_CNST_7113_3HOLES"},
    {"SP_CNST_6685_4HOLES", kSprS_SEF_PunchHole4, nullptr, "SP_CNST_7113_4HOLES"},
    {"SP_CNST_6685_COIL", kSprS_SEF_PunchHole_Coil, nullptr, "SP_CNST_7113_COIL"},
};
// The two-list form for exceptions: a size that breaks rows 41 and 42 for a hole pattern, being in
// neither list, breaks this entry as well.
constexpr SPRuleVariant kSprR43[] = {
    {"SP_CNST_6688_2HOLES", kSprS_SEF_PunchHole2, kSprS_LEF_PunchHole2, nullptr},
    {"SP_CNST_6688_3HOLES", kSprS_SEF_PunchHole3, kSprS_LEF_PunchHole3, nullptr},
    {"SP_CNST_6688_4HOLES", kSprS_SEF_PunchHole4, kSprS_LEF_PunchHole4, nullptr},
    {"SP_CNST_6688_COIL", kSprS_SEF_PunchHole_Coil, kSprS_LEF_PunchHole_Coil, nullptr},
};
// One entry per output method, each judged by its own list: a size missing only from the Top list
// sets only "SP_CNST_6652_TOP". The entries are not set together.
constexpr SPRuleVariant kSprR54[] = {
    {"SP_CNST_6652_FACEUP", kSprS_Out_FaceUp, nullptr, nullptr},
    {"SP_CNST_6652_TOP", kSprS_Out_Top, nullptr, nullptr},
    {"SP_CNST_6652_LARGESTACK", kSprS_Out_LargeStack, nullptr, nullptr},
    {"SP_CNST_6652_HCSTACK", kSprS_Out_HCStack, nullptr, nullptr},
    {"SP_CNST_6652_FACEDOWN", kSprS_Out_FaceDown, nullptr, nullptr},
    {"SP_CNST_6652_MAILBIN", kSprS_Out_MailBin, nullptr, nullptr},
};
// The type half of row 54, in the same order of methods; size and type can break independently for
// one insert.
constexpr SPRuleVariant kSprR55[] = {
    {"SP_CNST_6654_FACEUP", kSprT_Out_FaceUp, nullptr, nullptr},
    {"SP_CNST_6654_TOP", kSprT_Out_Top, nullptr, nullptr},
    {"SP_CNST_6654_LARGESTACK", kSprT_Out_LargeStack, nullptr, nullptr},
    {"SP_CNST_6654_HCSTACK", kSprT_Out_HCStack, nullptr, nullptr},
    {"SP_CNST_6654_FACEDOWN", kSprT_Out_FaceDown, nullptr, nullptr},
    {"SP_CNST_6654_MAILBIN", kSprT_Out_MailBin, nullptr, nullptr},
};
// Rows 56 and 57 repeat rows 54 and 55 for exceptions.
constexpr SPRuleVariant kSprR56[] = {
    {"SP_CNST_6689_FACEUP", kSprS_Out_FaceUp, nullptr, nullptr},
    {"SP_CNST_6689_TOP", kSprS_Out_Top, nullptr, nullptr},
    {"SP_CNST_6689_LARGESTACK", kSprS_Out_LargeStack, nullptr, nullptr},
    {"SP_CNST_6689_HCSTACK", kSprS_Out_HCStack, nullptr, nullptr},
    {"SP_CNST_6689_FACEDOWN", kSprS_Out_FaceDown, nullptr, nullptr},
    {"SP_CNST_6689_MAILBIN", kSprS_Out_MailBin, nullptr, nullptr},
};
constexpr SPRuleVariant kSprR57[] = {
    {"SP_CNST_6691_FACEUP", kSprT_Out_FaceUp, nullptr, nullptr},
    {"SP_CNST_6691_TOP", kSprT_Out_Top, nullptr, nullptr},
    {"SP_CNST_6691_LARGESTACK", kSprT_Out_LargeStack, nullptr, nullptr},
    {"SP_CNST_6691_HCSTACK", kSprT_Out_HCStack, nullptr, nullptr},
    {"SP_CNST_6691_FACEDOWN", kSprT_Out_FaceDown, nullptr, nullptr},
    {"SP_CNST_6691_MAILBIN", kSprT_Out_MailBin, nullptr, nullptr},
};
// Only fed blank covers are judged by size, while row 59 judges the type of each cover. A cover
// from the inserter can therefore set entries in row 59 but none here.
constexpr SPRuleVariant kSprR58[] = {
    {"SP_CNST_6724_FACEUP", kSprS_Out_FaceUp, nullptr, nullptr},
    {"SP_CNST_6724_TOP", kSprS_Out_Top, nullptr, nullptr},
    {"SP_CNST_6724_LARGESTACK", kSprS_Out_LargeStack, nullptr, nullptr},
    {"SP_CNST_6724_HCSTACK", kSprS_Out_HCStack, nullptr, nullptr},
    {"SP_CNST_6724_FACEDOWN", kSprS_Out_FaceDown, nullptr, nullptr},
    {"SP_CNST_6724_MAILBIN", kSprS_Out_MailBin, nullptr, nullptr},
};
constexpr SPRuleVariant kSprR59[] = {
    {"SP_CNST_6726_FACEUP", kSprT_Out_FaceUp, nullptr, nullptr},
    {"SP_CNST_6726_TOP", kSprT_Out_Top, nullptr, nullptr},
    {"SP_CNST_6726_LARGESTACK", kSprT_Out_LargeStack, nullptr, nullptr},
    {"SP_CNST_6726_HCSTACK", kSprT_Out_HCStack, nullptr, nullptr},
    {"SP_CNST_6726_FACEDOWN", kSprT_Out_FaceDown, nullptr, nullptr},
    {"SP_CNST_6726_MAILBIN", kSprT_Out_MailBin, nullptr, nullptr},
};
// Rows 61 and 62 are the cover counterpart of rows 14 and 15, limited to fed blank covers. With
// row 2 they use the same eight punch size lists.
constexpr SPRuleVariant kSprR61[] = {
    {"SP_CNST_6626_2HOLES", kSprS_LEF_PunchHole2, nullptr, "SP_CNST_7108_2HOLES"},
    {"SP_CNST_6626_3HOLES", kSprS_LEF_PunchHole3, nullptr, "SP_CNST_7108_3HOLES"},
    {"SP_CNST_6626_4HOLES", kSprS_LEF_PunchHole4, nullptr, "SP_CNST_7108_4HOLES"},
    {"SP_CNST_6626_COIL", kSprS_LEF_PunchHole_Coil, nullptr, "SP_CNST_7108_COIL"},
};
constexpr SPRuleVariant kSprR62[] = {
    {"SP_CNST_6697_2HOLES", kSprS_SEF_PunchHole2, nullptr, "SP_CNST_7109_2HOLES"},
    {"SP_CNST_6697_3HOLES", kSprS_SEF_PunchHole3, nullptr, "SP_CNST_7109_3HOLES"},
    {"SP_CNST_6697_4HOLES", kSprS_SEF_PunchHole4, nullptr, "SP_CNST_7109_4HOLES"},
    {"SP_CNST_6697_COIL", kSprS_SEF_PunchHole_Coil, nullptr, "SP_CNST_7109_COIL"},
};
// A type must be in the half-sheet list and in the list of the method. One missing from the first
// list sets all seven entries; one missing only from the FaceUp list sets just
// "SP_CNST_7181_FACEUP".
constexpr SPRuleVariant kSprR92[] = {
    {"SP_CNST_7181_NONE", kSprT_ZFoldHalfSheet, kSprT_Out_None, nullptr},
    {"SP_CNST_7181_TOP", kSprT_ZFoldHalfSheet, kSprT_Out_Top, nullptr},
    {"SP_CNST_7181_LARGESTACK", kSprT_ZFoldHalfSheet, kSprT_Out_LargeStack, nullptr},
    {"SP_CNST_7181_FACEUP", kSprT_ZFoldHalfSheet, kSprT_Out_FaceUp, nullptr},
    {"SP_CNST_7181_FACEDOWN", kSprT_ZFoldHalfSheet, kSprT_Out_FaceDown, nullptr},
    {"SP_CNST_7181_HCSTACK", kSprT_ZFoldHalfSheet, kSprT_Out_None, nullptr},
    {"SP_CNST_7181_MAILBIN", kSprT_ZFoldHalfSheet, kSprT_Out_None, nullptr},
};
// The same pairs of lists for exceptions. NONE, HCSTACK and MAILBIN have identical tests, so they
// come out alike.
constexpr SPRuleVariant kSprR93[] = {
    {"SP_CNST_7183_NONE", kSprT_ZFoldHalfSheet, kSprT_Out_None, nullptr},
    {"SP_CNST_7183_TOP", kSprT_ZFoldHalfSheet, kSprT_Out_Top, nullptr},
    {"SP_CNST_7183_LARGESTACK", kSprT_ZFoldHalfSheet, kSprT_Out_LargeStack, nullptr},
    {"SP_CNST_7183_FACEUP", kSprT_ZFoldHalfSheet, kSprT_Out_FaceUp, nullptr},
    {"SP_CNST_7183_FACEDOWN", kSprT_ZFoldHalfSheet, kSprT_Out_FaceDown, nullptr},
    {"SP_CNST_7183_HCSTACK", kSprT_ZFoldHalfSheet, kSprT_Out_None, nullptr},
    {"SP_CNST_7183_MAILBIN", kSprT_ZFoldHalfSheet, kSprT_Out_None, nullptr},
};
// The same again for inserts, which completes the three kinds of element.
constexpr SPRuleVariant kSprR94[] = {
    {"SP_CNST_7185_NONE", kSprT_ZFoldHalfSheet, kSprT_Out_None, nullptr},
    {"SP_CNST_7185_TOP", kSprT_ZFoldHalfSheet, kSprT_Out_Top, nullptr},
    {"SP_CNST_7185_LARGESTACK", kSprT_ZFoldHalfSheet, kSprT_Out_LargeStack, nullptr},
    {"SP_CNST_7185_FACEUP", kSprT_ZFoldHalfSheet, kSprT_Out_FaceUp, nullptr},
    {"SP_CNST_7185_FACEDOWN", kSprT_ZFoldHalfSheet, kSprT_Out_FaceDown, nullptr},
    {"SP_CNST_7185_HCSTACK", kSprT_ZFoldHalfSheet, kSprT_Out_None, nullptr},
    {"SP_CNST_7185_MAILBIN", kSprT_ZFoldHalfSheet, kSprT_Out_None, nullptr},
};

}  // namespace

// Evaluated by the checker's constructor, one list per entry. A macro that a row names but this
// table lacks has no list, and the list tests then treat the rule as kept.
std::span<const SPRuleMacro> SPRuleMacros() { return kSprMacros; }

// Walked from top to bottom by CSPRuleChecker::Run for each element, and once by ResetRules to set
// each pseudo-feature and mirror to "False". A pseudo-feature has to appear in a row here to be
// reset and tested.
std::span<const SPRule> SPRuleTable() {
  using E = SPRuleElements;
  using T = SPRuleTest;
  // The fifth value of a row: the first variant is tested and the result goes to all of them.
  // Without it each variant is tested by itself.
  constexpr bool kTogether = true;
  // The last value of a row: the rule is set by running its constraint action instead of only
  // storing "True".
  constexpr bool kByAction = true;
  // A row that names this macro sends "SpecifySize" elements to CheckCustomSize, past its own
  // lists; named sizes still use the lists.
  const char* const staple = kSprCustomStaple;
  // Static, so the span stays valid after the return. The first value is only a label and need not
  // be unique, as the three rows numbered 21 show; the checker goes by position.
  static const SPRule kRows[] = {
      {1, E::FedCover, T::TypeNotIn, kSprR1},
      {2, E::FedBlankCover, T::SizeInNeither, kSprR2},
      {3, E::Insert, T::TypeNotIn, kSprR3},
      {4, E::Insert, T::SizeInNeither, kSprR4, false, staple},
      {5, E::Insert, T::SizeInNeither, kSprR5, false, staple},
      {6, E::Insert, T::SizeInNeither, kSprR6, false, staple},
      {7, E::Insert, T::SizeNotIn, kSprR7, false, staple},
      {8, E::Insert, T::SizeNotIn, kSprR8, false, staple},
      {9, E::Insert, T::SizeNotIn, kSprR9},
      {10, E::Insert, T::SizeNotIn, kSprR10},
      {11, E::Insert, T::SizeNotIn, kSprR11, false, staple},
      {12, E::Insert, T::SizeNotIn, kSprR12, false, staple},
      {13, E::FedInsert, T::TypeNotIn, kSprR13},
      {14, E::FedInsert, T::SizeNotIn, kSprR14},
      {15, E::FedInsert, T::SizeNotIn, kSprR15},
      {16, E::Insert, T::SizeInNeither, kSprR16},
      {17, E::FromInserter, T::InserterNotHidden, kSprR17},
      {18, E::Exception, T::Always, kSprR18, kTogether},
      {19, E::Cover, T::Always, kSprR19, kTogether},
      {20, E::Cover, T::CoverOptionNotBoth, kSprR20, kTogether},
      {21, E::Cover, T::PrintingPrinted, kSprR21Option},
      {21, E::Cover, T::CoverOptionNotNone, kSprR21Cover},
      {21, E::Cover, T::TypeNotIn, kSprR21Type},
      {22, E::Insert, T::Always, kSprR22, kTogether},
      {23, E::Insert, T::SizeNotIn, kSprR23},
      {24, E::Insert, T::TypeNotIn, kSprR24},
      {25, E::Exception, T::SizeNotIn, kSprR25},
      {26, E::Exception, T::TypeNotIn, kSprR26},
      {27, E::BlankCover, T::SizeNotIn, kSprR27},
      {28, E::Cover, T::TypeNotIn, kSprR28},
      {29, E::Exception, T::TypeNotIn, kSprR29},
      {30, E::Exception, T::TypeNotIn, kSprR30},
      {31, E::Cover, T::TypeNotIn, kSprR31},
      {32, E::Exception, T::SizeNotIn, kSprR32},
      {33, E::Exception, T::SizeNotIn, kSprR33, false, staple},
      {34, E::Exception, T::SizeInNeither, kSprR34, false, staple},
      {35, E::Exception, T::SizeNotIn, kSprR35},
      {36, E::Exception, T::SizeInNeither, kSprR36, false, staple},
      {37, E::Exception, T::SizeNotIn, kSprR37, false, staple},
      {38, E::Exception, T::SizeInNeither, kSprR38, false, staple},
      {39, E::Exception, T::SizeNotIn, kSprR39, false, staple},
      {40, E::Exception, T::SizeNotIn, kSprR40, false, staple},
      {41, E::Exception, T::SizeNotIn, kSprR41},
      {42, E::Exception, T::SizeNotIn, kSprR42},
      {43, E::Exception, T::SizeInNeither, kSprR43},
      {44, E::FedBlankCover, T::SizeNotIn, kSprR44},
      {45, E::FedBlankCover, T::SizeNotIn, kSprR45, false, staple},
      {46, E::Cover, T::SizeInNeither, kSprR46, false, staple},
      {47, E::FedBlankCover, T::SizeNotIn, kSprR47},
      {48, E::Cover, T::SizeInNeither, kSprR48, false, staple},
      {49, E::FedBlankCover, T::SizeNotIn, kSprR49, false, staple},
      {50, E::Cover, T::SizeInNeither, kSprR50, false, staple},
      {51, E::FedBlankCover, T::SizeNotIn, kSprR51, false, staple},
      {52, E::FedBlankCover, T::SizeNotIn, kSprR52, false, staple},
      {53, E::FedBlankCover, T::SizeNotIn, kSprR53},
      {54, E::Insert, T::SizeNotIn, kSprR54},
      {55, E::Insert, T::TypeNotIn, kSprR55},
      {56, E::Exception, T::SizeNotIn, kSprR56},
      {57, E::Exception, T::TypeNotIn, kSprR57},
      {58, E::FedBlankCover, T::SizeNotIn, kSprR58},
      {59, E::Cover, T::TypeNotIn, kSprR59},
      {60, E::Any, T::SizeInNeither, kSprR60, kTogether},
      {61, E::FedBlankCover, T::SizeNotIn, kSprR61},
      {62, E::FedBlankCover, T::SizeNotIn, kSprR62},
      {63, E::Exception, T::TypeNotIn, kSprR63},
      {64, E::Exception, T::SizeNotIn, kSprR64},
      {65, E::Exception, T::SizeNotIn, kSprR65, false, staple},
      {66, E::Exception, T::SizeNotIn, kSprR66, false, staple},
      {67, E::Exception, T::SizeNotIn, kSprR67},
      {68, E::Exception, T::SizeNotIn, kSprR68},
      {69, E::Exception, T::SizeNotIn, kSprR69, false, staple},
      {70, E::Exception, T::SizeNotIn, kSprR70, false, staple},
      {71, E::Cover, T::TypeNotIn, kSprR71},
      {72, E::FedBlankCover, T::SizeNotIn, kSprR72, false, staple},
      {73, E::FedBlankCover, T::SizeNotIn, kSprR73, false, staple},
      {74, E::FedBlankCover, T::SizeNotIn, kSprR74},
      {75, E::FedBlankCover, T::SizeNotIn, kSprR75},
      {76, E::FedBlankCover, T::SizeNotIn, kSprR76, false, staple},
      {77, E::FedBlankCover, T::SizeNotIn, kSprR77, false, staple},
      {78, E::Insert, T::TypeNotIn, kSprR78},
      {79, E::Insert, T::SizeNotIn, kSprR79},
      {80, E::Insert, T::SizeNotIn, kSprR80, false, staple},
      {81, E::Insert, T::SizeNotIn, kSprR81, false, staple},
      {82, E::Insert, T::SizeNotIn, kSprR82},
      {83, E::Insert, T::SizeNotIn, kSprR83},
      {84, E::Insert, T::SizeNotIn, kSprR84, false, staple},
      {85, E::Insert, T::SizeNotIn, kSprR85, false, staple},
      {86, E::Exception, T::SizeNotIn, kSprR86},
      {87, E::Exception, T::TypeNotIn, kSprR87},
      {88, E::FedBlankCover, T::SizeNotIn, kSprR88},
      {89, E::Cover, T::TypeNotIn, kSprR89},
      {90, E::Insert, T::SizeNotIn, kSprR90},
      {91, E::Insert, T::TypeNotIn, kSprR91},
      {92, E::Cover, T::TypeNotInEither, kSprR92},
      {93, E::Exception, T::TypeNotInEither, kSprR93},
      {94, E::Insert, T::TypeNotInEither, kSprR94},
      {95, E::PrintedCover, T::TypeIn, kSprR95},
      {96, E::Cover, T::PrintingFrontOrBack, kSprR96},
      {97, E::PrintedBackCover, T::Always, kSprR97},
      {98, E::Any, T::TypeThin, kSprR98},
      {99, E::Any, T::SizeIn, kSprR99, false, kSprCustomInvert, kByAction},
      {100, E::Any, T::TypeIn, kSprR100, false, nullptr, kByAction},
      {101, E::Any, T::TypeIn, kSprR101, false, nullptr, kByAction},
      {102, E::PrePrintedCandidate, T::TypeIn, kSprR102, false, nullptr, kByAction},
      {103, E::Any, T::TypeIn, kSprR103, false, nullptr, kByAction},
      {104, E::FedCover, T::TypeNotIn, kSprR104},
      {105, E::FedInsert, T::TypeNotIn, kSprR105},
      {106, E::Exception, T::TypeNotIn, kSprR106},
      {107, E::Cover, T::Always, kSprR107},
      {108, E::Exception, T::DuplexShortEdge, kSprR108},
      {109, E::Any, T::TypeNotIn, kSprR109},
      {110, E::FromInserter, T::Always, kSprR110},
  };
  return kRows;
}

}  // namespace Qvpf
