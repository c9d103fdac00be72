#pragma once

#include <memory>

#include "device/board/board.h"
#include "device/sources/generator/generator_source.h"
#include "device/sources/scope/scope_source.h"
#include "wave/frame.h"

namespace korvane {

/// The oscilloscope source for a board's model. Null without a board, and for one that describes no usable
/// oscilloscope. `sink` gets the frames on the board's thread, and the last notice on the thread that destroys the
/// source.
std::unique_ptr<BasicSbqUsbWave> CreateSbqUsbWave(std::shared_ptr<BasicUsbDev> device, WaveUpdateCallback sink);

/// The generator source for a board's model. Null without a board, and for one that describes no waveform.
std::unique_ptr<BasicHsfUsbWave> CreateHsfUsbWave(std::shared_ptr<BasicUsbDev> device);
/// The generator built into the Ombe boards, whatever the model: a sweep drives every board of its list with it, the
/// Ombe2062B too, which the oscilloscope drives as a plain one. Null as above.
std::unique_ptr<BasicHsfUsbWave> CreateHsfUsbWaveGrendaVer7(std::shared_ptr<BasicUsbDev> device);

}  // namespace korvane
