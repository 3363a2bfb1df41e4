// A pop-out window's swap chain holder, made with its record.
#include "render/present_targets.h"

std::shared_ptr<PresentTargets> makePresentTargets() { return std::make_shared<PresentTargets>(); }
