// twain/include/qvtwain/option_page.h - the Image Option page of the scan dialog
// Dialog 109: sharpness, image rotation, mirroring, the negative image and the erase of
// the edges, each with its icon. Changes that alter the preview's look go to the preview
// window as a bitmap rendered again.
#pragma once

#include "win/types.h"
#include "win/user.h"

class CDataSource;

namespace optionpage {

inline constexpr int kOptionDialog = 109;

inline constexpr int kSharpnessIcon = 1064, kSharpnessLabel = 1065, kSharpness = 1080;
inline constexpr int kRotationIcon = 1066, kRotationLabel = 1067, kRotation = 1019;
inline constexpr int kMirrorIcon = 1068, kMirrorLabel = 1069, kFlipHorizontal = 1070,
                     kFlipVertical = 1072;
inline constexpr int kNegativeIcon = 1071, kNegative = 1039;
inline constexpr int kEdgeLabel = 1073;
inline constexpr int kTopIcon = 1074, kTopEdges = 1040, kTopList = 1075;
inline constexpr int kLeftIcon = 1076, kLeftEdges = 1041, kLeftList = 1077;
inline constexpr int kBindingIcon = 1078, kBindingEdge = 1042, kBindingList = 1079;
inline constexpr int kDefaults = 1034;

}  // namespace optionpage

/// Whether the erased edges fit the scan area (Frame, inches): 2 x top mm (with the
/// binding mm) against the height, 2 x left mm against the width, each counted when its
/// flag is on. When they do not, message 60107 shows, owned by the main dialog, and the
/// result is false.
bool CheckEdgeErase(CDataSource& ds, bool top, int topMm, bool left, int leftMm, bool binding,
                    int bindingMm);

INT_PTR CALLBACK OptionPageProc(HWND page, UINT msg, WPARAM wp, LPARAM lp);
