#pragma once

#include "link/LinkProblem.h"

#include <QString>

// The command line's words for a failed transfer with the calculator: what
// happened and what to try.
QString LinkFailureText(const LinkProblem &problem);
