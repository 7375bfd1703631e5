#pragma once
#include "ImageWriter.h"
#include "WavWriter.h"

#include <cstdint>
#include <string>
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
// The program icon, the same card seen small, `size` pixels square. The 64 x 64 one is the
// program's own; the others are for the desktop's icon theme.
RgbaImage drawIcon(int size = 64);
// The sizes besides 64 that the desktop's icon theme gets.
inline constexpr int themeIconSizes[] = { 48, 128, 256 };
// The sizes of the Windows icon (icon.ico): what Explorer and the task bar ask for.
inline constexpr int windowsIconSizes[] = { 16, 24, 32, 48, 64, 256 };
// The same icon as an SVG drawing on a 64 x 64 canvas.
std::string drawIconSvg();

} // namespace mediagen
