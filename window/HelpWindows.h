#pragma once

#include <QString>

class QWidget;

// The Help menu's windows. Each is made once and shown again (raised) on the
// next call; neither blocks the editor.

// Every key and mouse action of the map, the palette and the fields.
void ShowKeysWindow(QWidget *parent);
QString KeysText();

// The version, the licence and the libraries the program uses.
void ShowAboutWindow(QWidget *parent);
QString AboutText();
