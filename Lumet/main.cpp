#include "Lumet/app/lumet_app.h"

int main(int argc, char** argv) { return korvane::RunProgram<korvane::lumet::CLumetApp>(argc, argv); }
