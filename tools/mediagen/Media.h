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

// The icon for launchers that cut their own shape out of it (a web app's "maskable" icon),
// `size` pixels square: the card on an opaque ground of its paper colour, small enough to
// stay whole inside the circle of 80 % of the width that every such shape keeps.
RgbaImage drawMaskableIcon(int size);
// The sizes of the web edition's icons, besides its maskable one at the largest.
inline constexpr int webIconSizes[] = { 32, 192, 512 };

// An indexed picture in its VGA colours, opaque.
RgbaImage toRgba(const IndexedImage& image);

} // namespace mediagen
