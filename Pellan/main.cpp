#include "Pellan/app/filter_design_app.h"

int main(int argc, char** argv) { return korvane::RunProgram<korvane::pellan::CFilterDesignApp>(argc, argv); }
