#pragma once

#include "link/LinkProblem.h"

#include <QString>

// The window's words for a failed transfer with the calculator: what
// happened and what to try.
QString LinkFailureMessage(const LinkProblem &problem);
