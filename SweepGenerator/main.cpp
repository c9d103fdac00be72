#include "SweepGenerator/app/sweep_app.h"

int main(int argc, char** argv) { return korvane::RunProgram<korvane::sweep::CSweepGeneratorApp>(argc, argv); }
