#!/usr/bin/env python3
"""Cuts the rendered music where its MIDI file ends.

FluidSynth renders the reverb's tail for seconds after the tune's last event; the desktop's
sequencer reports the tune stopped at its end of track, and the game starts it again at its next
check. So the web edition's music ends where the MIDI file does, with a fade of a few
milliseconds so that the cut does not click.

    scripts/web-music-end.py TUNE.mid RENDERED.wav OUT.wav
"""
import struct
import sys
import wave

FADE_SECONDS = 0.02


def read_number(data, i):
    """A variable-length number at `i` (seven bits a byte, the high bit set on all but the
    last), and where it ends."""
    number = 0
    while True:
        byte = data[i]
        i += 1
        number = number << 7 | byte & 0x7F
        if not byte & 0x80:
            return number, i


def end_seconds(midi):
    """The time of the last end of track, through the tempo changes of every track."""
    if midi[:4] != b"MThd":
        sys.exit("web-music-end: not a MIDI file")
    _, _, division = struct.unpack(">HHH", midi[8:14])
    if division & 0x8000:
        sys.exit("web-music-end: SMPTE time is not used by the generator")
    at = 14
    tempos = []  # (tick, microseconds a quarter note)
    ends = []
    while at < len(midi):
        kind, length = midi[at : at + 4], struct.unpack(">I", midi[at + 4 : at + 8])[0]
        track, at = midi[at + 8 : at + 8 + length], at + 8 + length
        if kind != b"MTrk":
            continue
        i, tick, status = 0, 0, 0
        while i < len(track):
            delta, i = read_number(track, i)
            tick += delta
            if track[i] & 0x80:
                status = track[i]
                i += 1
            if status == 0xFF:
                meta = track[i]
                size, i = read_number(track, i + 1)
                if meta == 0x51:
                    tempos.append((tick, int.from_bytes(track[i : i + 3], "big")))
                if meta == 0x2F:
                    ends.append(tick)
                i += size
            elif status in (0xF0, 0xF7):
                size, i = read_number(track, i)
                i += size
            else:
                i += 1 if status & 0xF0 in (0xC0, 0xD0) else 2
    end = max(ends)
    seconds, last_tick, tempo = 0.0, 0, 500000
    for tick, new_tempo in sorted(tempos):
        if tick >= end:
            break
        seconds += (tick - last_tick) * tempo / division / 1e6
        last_tick, tempo = tick, new_tempo
    return seconds + (end - last_tick) * tempo / division / 1e6


midi_path, rendered_path, out_path = sys.argv[1:4]
with open(midi_path, "rb") as f:
    seconds = end_seconds(f.read())
with wave.open(rendered_path, "rb") as source:
    params = source.getparams()
    if params.sampwidth != 2:
        sys.exit("web-music-end: expected 16-bit samples")
    frames = min(params.nframes, round(seconds * params.framerate))
    samples = bytearray(source.readframes(frames))
fade = round(FADE_SECONDS * params.framerate)
channels = params.nchannels
for frame in range(max(0, frames - fade), frames):
    gain = (frames - frame) / fade
    for channel in range(channels):
        at = (frame * channels + channel) * 2
        (value,) = struct.unpack_from("<h", samples, at)
        struct.pack_into("<h", samples, at, round(value * gain))
with wave.open(out_path, "wb") as out:
    out.setparams(params)
    out.writeframes(bytes(samples))
