// pf/framework/src/qmb/qmbhandler.cpp - anti-copy marking interaction check

#include "qvpf/qmbhandler.h"

namespace Qvpf {

// Gives fixed answers to the marking interaction queries: interaction is off and nothing is
// pending, whatever window handle is passed in.
CQmbHandler::~CQmbHandler() = default;

bool CQmbHandler::IsInteractionEnabled() { return false; }

int CQmbHandler::GetInteractionKind() { return 2; }

int CQmbHandler::CheckMarkingData(HWND) { return -1; }

bool CQmbHandler::IsMarkingPending() { return false; }

int CQmbHandler::OpenSettings(HWND) { return 2; }

}  // namespace Qvpf
