#pragma once
// The sound of the baselines: SDL2_mixer and FluidSynth with TimGM6mb, driven directly, with
// none of the program's own layer in between.

#include <string>

// A file of the data folder beside the running benchmark.
std::string DataFile(const char* name);

// Opens the device and starts bgm.mid (and, with `effect`, pi002.wav over it).
bool PlayThroughMixer(bool effect);

// Whether the tune started by PlayThroughMixer still plays.
bool MixerMusicPlaying();

// What SDL said last went wrong.
const char* MixerError();
