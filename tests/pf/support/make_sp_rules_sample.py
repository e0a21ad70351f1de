#!/usr/bin/env python3
# tests/pf/support/make_sp_rules_sample.py - the special-pages rules of the sample
# Writes, between two marker lines at the end of the sample's tq7140_specialpages.vnfi,
# the rule pseudo-features of the special-pages checker ("True"/"False", temporary), the
# constraint macros the rules test against, the two custom-size macros and the sample's
# rules on the pseudo-features. Everything else in the file stays as written by hand.
# Run from the worktree's top after a change:
#   python3 tests/pf/support/make_sp_rules_sample.py tests/fixtures/ravelline_tq7140
# With --check it only tells (exit 1) whether the committed file is its output.
import pathlib
import sys

FILE = "tq7140_specialpages.vnfi"
BEGIN = "*% --- special-pages rules: written by tests/pf/support/make_sp_rules_sample.py ---"
END = "*% --- end of the special-pages rules ---"

HOLES = ["2HOLES", "3HOLES", "4HOLES", "COIL"]
OUTPUTS = ["FACEUP", "TOP", "LARGESTACK", "HCSTACK", "FACEDOWN", "MAILBIN"]
FOLDS = ["Z_FOLD", "THREE_FOLD", "TWO_FOLD", "TWO_FOLD_MULTI"]
ZFOLD_OUTPUTS = ["NONE", "TOP", "LARGESTACK", "FACEUP", "FACEDOWN", "HCSTACK", "MAILBIN"]


def family(base, variants):
    return [f"SP_CNST_{base}_{v}" for v in variants]


def plain(*numbers):
    return [f"SP_CNST_{n}" for n in numbers]


# The rule pseudo-features, in the order of the rules.
PSEUDO_FEATURES = (
    plain(6624) + family(6700, HOLES) + plain(6623, 6621, 6629, 6634, 6627, 6628, 6630, 6631,
                                               6632, 6633, 6644)
    + family(6646, HOLES) + family(7110, HOLES) + family(6648, HOLES) + family(7111, HOLES)
    + family(6651, HOLES) + plain(6868, 6589, 6586, 6595, 6598, 6601, 6604, 7019, 6551, 6548,
                                  6553, 7017, 6614, 6615, 6616)
    + family(6618, ["OPTION", "COVER", "PAPERTYPE"])
    + plain(6558, 6566, 6569, 6574, 6577, 6580, 6972)
    + family(6657, FOLDS) + family(6659, FOLDS) + family(6693, FOLDS) + family(6695, FOLDS)
    + family(6729, FOLDS) + family(6731, FOLDS)
    + plain(6664, 6681, 6704, 6661, 6662, 6663, 6665, 6666, 6667, 6668, 6669, 6670)
    + family(6683, HOLES) + family(7112, HOLES) + family(6685, HOLES) + family(7113, HOLES)
    + family(6688, HOLES)
    + plain(6701, 6702, 6703, 6705, 6706, 6707, 6708, 6709, 6710, 6721)
    + family(6652, OUTPUTS) + family(6654, OUTPUTS) + family(6689, OUTPUTS)
    + family(6691, OUTPUTS) + family(6724, OUTPUTS) + family(6726, OUTPUTS)
    + plain(6851, 6852) + family(6626, HOLES) + family(7108, HOLES) + family(6697, HOLES)
    + family(7109, HOLES)
    + plain(7085, 7087, 7102, 7103, 7104, 7105, 7106, 7107, 7079, 7090, 7091, 7092, 7093, 7094,
            7095, 7070, 7074, 7096, 7097, 7098, 7099, 7100, 7101, 7081, 7083, 7076, 7078, 7068,
            7072)
    + family(7181, ZFOLD_OUTPUTS) + family(7183, ZFOLD_OUTPUTS) + family(7185, ZFOLD_OUTPUTS)
    + family("7965_7966_7967_7968", ["INDEX1_2", "OHPSHEET", "EXCEPTTHICKTYPE"])
    + plain(7915, "SC16251", "6624_6644_6681_THIN_PAPER", "PaperSize_CannotInvert",
            "PaperType_CannotInvert", "PaperType_Tab", "PaperType_PrePrinted", "PaperType_Coated",
            8904, 8905, 8906, 8975, 8980, 9008, 9040, 7645, 7031)
)

# Size macros allow A4 and LETTER, type macros Plain and Thick, but for these.
SIZES = "LIST(A4,LETTER)"
TYPES = "LIST(Plain,Thick)"
MACROS = [
    ("CM_PaperType_CanSelectWhen_Punch", TYPES),
    ("CM_PaperType_CanSelectWhen_CoilPunch", TYPES),
] + [(f"CM_PaperSize_CanSelectWhen_{side}_PunchHole{h}", SIZES)
     for side in ("LEF", "SEF") for h in ("2", "3", "4", "_Coil")] + [
    ("CM_PaperSize_Fixed_CanSelectWhen_SEF_Staple2", SIZES),
    ("CM_PaperSize_Fixed_CanSelectWhen_LEF_Staple2", SIZES),
    ("CM_PaperType_CanSelectWhen_Staple", TYPES),
    ("CM_PaperSize_Fixed_CanSelectWhen_LEF_Staple1", SIZES),
    ("CM_PaperSize_Fixed_CanSelectWhen_SEF_Staple1", SIZES),
    ("CM_PaperSize_CanSelectWhen_FoldingType_CTriFold", SIZES),
    ("CM_PaperSize_CanSelectWhen_FoldingType_BiFold", SIZES),
    ("CM_PaperType_CanSelectWhen_FoldingType_CTriFold", TYPES),
    ("CM_PaperType_CanSelectWhen_FoldingType_BiFold", TYPES),
    ("CM_PaperType_CanSelectWhen_FoldingType_FoldAndStaple", TYPES),
] + [(f"CM_PaperSize_CanOutput_OutputMethod_{o}", SIZES)
     for o in ("Top", "LargeStack", "HCStack", "FaceUp", "FaceDown", "MailBin")] + [
    # Small and big sizes apart: a size in only one of them is known.
    ("CM_PaperSize_Small", "LIST(A5)"),
    ("CM_PaperSize_Big", SIZES),
    ("CM_PaperType_CanSelectWhen_Duplex", TYPES),
] + [(f"CM_PaperType_CanOutput_OutputMethod_{o}", TYPES)
     for o in ("FaceUp", "Top", "LargeStack", "HCStack", "FaceDown", "MailBin")] + [
    ("CM_PaperSize_CanSelectWhen_BookletFinishing", SIZES),
    # Without an output method only plain paper: Thick passes the other output methods.
    ("CM_PaperType_CanOutput_OutputMethod_None", "LIST(Plain)"),
    ("CM_PaperSize_Can_LEF_Rear_Staple", SIZES),
    ("CM_PaperSize_Can_SEF_Rear_Staple", SIZES),
    ("CM_PaperSize_Can_LEF_Rear_Staple_And_Only_SEF", SIZES),
    ("CM_PaperSize_Can_SEF_Rear_Staple_And_Only_LEF", SIZES),
    ("CM_PaperType_CanSelectWhen_ZFoldHalfSheet", TYPES),
    ("CM_SPPaperSize_CanSelectBy_SPPaperType_Tab", TYPES),
    ("CM_SPPaperSize_CanSelectBy_SPPaperType_OHP", TYPES),
    ("CM_SPPaperSize_CanSelectBy_SPPaperType_ExceptThickType", TYPES),
    ("CM_PaperSize_Cannot_Invert", SIZES),
    ("CM_PaperType_Cannot_Invert", TYPES),
    ("CM_PaperType_Tab", TYPES),
    ("CM_PaperType_PrePrinted", TYPES),
    ("CM_PaperType_Coated", TYPES),
    ("CM_PaperType_CanSelectWhen_PrefectFinishing", TYPES),
]

# Custom sizes in thousandths of a millimetre: a range, then conditions.
CUSTOM_MACROS = [
    # Stapling takes 100 x 148 to 297 x 432 mm, but not wider than 210 mm from 297 mm long.
    ("CM_PaperSize_Custom_CanSelectWhen_Staple",
     "SIZE^(100000,148000,297000,432000)^>WIDTH(210000)^>=LENGTH(297000)-"),
    # Inverting takes 90 x 90 to 320 x 432 mm.
    ("CM_PaperSize_Custom_CanInvert", "SIZE^(90000,90000,320000,432000)-"),
]

# The sample's rules: coated special pages dim the inserter; while an Add dialog is open
# some of its choices are dimmed or hidden.
RULES = [
    ("SPRuleCoatedNoInserter",
     ["SP_CNST_PaperType_Coated.True,NORMAL,NONE", "SPTray8Inserter.On,DIMOUT,NONE"]),
    ("SPOpenCoversBothDifferent",
     ["IsOpenAddCoversDialog.True,NORMAL,NONE", "CoverOptions.BothDifferent,HIDE,NONE"]),
    ("SPOpenCoversPrintBothSides",
     ["IsOpenAddCoversDialog.True,NORMAL,NONE", "CoverPrintingOptions.PrintBothSides,DIMOUT,NONE"]),
    ("SPOpenExceptionsTwoSided",
     ["IsOpenAddExceptionsDialog.True,NORMAL,NONE", "ExceptionDuplex.TwoSided,DIMOUT,NONE"]),
    ("SPOpenInsertsSpecifySize",
     ["IsOpenAddInsertsDialog.True,NORMAL,NONE", "SPPaperSize.SpecifySize,DIMOUT,NONE"]),
    ("SPOpenInsertsThick",
     ["IsOpenAddInsertsDialog.True,NORMAL,NONE", "SPPaperType.Thick,HIDE,NONE"]),
]


def section():
    lines = [BEGIN,
             "*% The pseudo-features the special-pages checker writes; none is kept in the",
             "*% private DEVMODE."]
    for name in PSEUDO_FEATURES:
        lines += [f"*Feature: {name}", "{", '    *DataType: "CHAR(8)"', '    *OEMDataType: "TEMPORARY"',
                  "    *DefaultOption: False", "    *Option: False", "    *Option: True", "}", ""]
    lines.append("*% The macros the rules test special pages against.")
    for name, value in MACROS:
        lines += [f"*ConstraintMacro: {name}", "{", f"    *Return: {value}", "}", ""]
    # Quoted: a word ends after its parentheses.
    for name, value in CUSTOM_MACROS:
        lines += [f"*ConstraintMacro: {name}", "{", f'    *Return: "{value}"', "}", ""]
    lines.append("*% Rules on the pseudo-features and on the open Add dialogs.")
    for name, constraints in RULES:
        lines += [f"*ConstraintsArray: {name}", "{"]
        lines += [f"    *Constraint: LIST({c})" for c in constraints]
        lines += ["}", ""]
    lines.append(END)
    return "\n".join(lines) + "\n"


def main():
    args = [a for a in sys.argv[1:] if a != "--check"]
    check = "--check" in sys.argv[1:]
    if len(args) != 1:
        print(f"usage: {sys.argv[0]} [--check] <sample folder>", file=sys.stderr)
        return 2
    path = pathlib.Path(args[0]) / FILE
    text = path.read_text()
    start = text.find(BEGIN)
    head = text if start < 0 else text[:start]
    if not head.endswith("\n\n"):
        head = head.rstrip("\n") + "\n\n"
    wanted = head + section()
    if check:
        if text != wanted:
            print(f"{path} is not what {sys.argv[0]} writes; rerun it", file=sys.stderr)
            return 1
        return 0
    path.write_text(wanted)
    return 0


if __name__ == "__main__":
    sys.exit(main())
