#include "WindowFeature/window_app.h"

int main(int argc, char** argv) { return korvane::RunProgram<korvane::window::CWindowApp>(argc, argv); }
