#include "wavefile/tracks/abs_wave_track.h"

namespace korvane {

const plotpoints& AbsWaveTrack::LastEnvelope() const {
  static const plotpoints kEmpty;
  return kEmpty;
}

}  // namespace korvane
