#pragma once

#include "link/LinkProblem.h"

#include <QString>

// The command line's words for a failed transfer with the calculator: what
// happened and what to try.
QString LinkFailureText(const LinkProblem &problem);

// The same for listing, receiving or sending several: what failed while
// `doing` ("listing the calculator's programs"), and what to try.
QString TransferFailureText(const LinkProblem &problem, const QString &doing);
