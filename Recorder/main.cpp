#include "Recorder/app/recorder_app.h"

int main(int argc, char** argv) { return korvane::RunProgram<korvane::recorder::CRecorderApp>(argc, argv); }
