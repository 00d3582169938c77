#pragma once

#include <QFont>

// The fonts of the window. "MS Sans Serif" is rarely installed; "DejaVu Sans"
// (its condensed face) at 11 pixels has its 13-pixel line, so the layout keeps
// its proportions.
QFont WindowFont();
// The small font of the hidden text buffer.
QFont MemoFont();
