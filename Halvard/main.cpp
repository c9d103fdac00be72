#include "Halvard/app/halvard_app.h"

int main(int argc, char** argv) { return korvane::RunProgram<korvane::halvard::CHalvardApp>(argc, argv); }
