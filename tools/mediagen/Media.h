#pragma once
#include "ImageWriter.h"
#include "WavWriter.h"

#include <cstdint>
#include <vector>

namespace mediagen {

// The background music as a Standard MIDI File, about a minute long, made to loop.
std::vector<std::uint8_t> composeBackgroundMusic();

// A short bright two-note chime for a right answer.
Sound correctAnswerChime();
// A short low buzz for a wrong answer or a pass.
Sound wrongAnswerTone();

// The 96 x 128 splash picture in the sixteen VGA colours.
IndexedImage drawSplash();
// The 64 x 64 program icon, the same card seen small.
RgbaImage drawIcon();

} // namespace mediagen
