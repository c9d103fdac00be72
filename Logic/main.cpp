#include "Logic/app/logic_app.h"

int main(int argc, char** argv) { return korvane::RunProgram<korvane::logic::CLogicApp>(argc, argv); }
