#pragma once

#include "link/LinkProblem.h"

#include <QString>

// The window's words for a failed transfer with the calculator: what
// happened and what to try.
QString LinkFailureMessage(const LinkProblem &problem);

// The same for listing, receiving or sending several: what failed while
// `doing` ("la lecture de la liste des programmes"), and what to try.
QString TransferFailureMessage(const LinkProblem &problem, const QString &doing);
