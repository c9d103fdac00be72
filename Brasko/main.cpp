#include "Brasko/app/brasko_app.h"

int main(int argc, char** argv) { return korvane::RunProgram<korvane::brasko::CBraskoApp>(argc, argv); }
