#include <algorithm>
#include <cmath>

#include "framework/audio/SoundManager.h"

namespace audio {

int VolumeToDecibels(double volume) {
    // Outside 0..1 the formula gives a positive volume (refused by the mixer) or a NaN.
    if (!(volume >= 0.0)) volume = 0.0;
    volume = std::min(volume, 1.0);
    int db = int(std::trunc((std::log10(9.0 * volume + 1.0) - 1.0) * 2333.0));
    return db < -2000 ? -10000 : db;
}

}  // namespace audio
