// The hidden sprite listing tool.
#include "window/mm.h"

void TForm1::Button1Click(QObject *) {}

void TForm1::Button2Click(QObject *) {}
