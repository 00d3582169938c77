// The test drive: "test IA", its timer and the speed scroll bar.
#include "window/mm.h"

void TForm1::SpeedButton1Click(QObject *) {}

void TForm1::ScrollBar1Change(QObject *) {}

void TForm1::Timer_mov_carTimer(QObject *) {}

int32_t TForm1::int_sinus(int32_t) { return 0; }

int32_t TForm1::int_cosinus(int32_t) { return 0; }

void TForm1::collision_test(int32_t, int32_t) {}
