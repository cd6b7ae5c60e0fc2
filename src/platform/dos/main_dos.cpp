// PACLOOK.EXE: the program over DOS, its expanded memory and the PC-98 machine.
#include "driver/paclook_main.h"

extern "C" int main(int argc, char** argv) { paclook_main(argc, argv); }
