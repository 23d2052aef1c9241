// The system's header before the form's: both declare WinMain alike.
#include <windows.h>

#include <Prozel/Prozel.h>

int LiczbaEkranow() { return GetSystemMetrics(SM_CMONITORS); }
