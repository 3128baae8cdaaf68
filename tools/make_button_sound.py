#!/usr/bin/env python3
"""Synthesises the button click, assets/sounds/Button.wav: a short sine blip that falls in
pitch and dies away quickly, so that it sounds like a soft tap rather than a beep.

Regenerate (the output is the same every time) with:
    python3 tools/make_button_sound.py assets/sounds/Button.wav
"""
import math
import struct
import sys
import wave

RATE = 44100        # samples per second, what the game opens the audio device at
LENGTH = 0.060      # seconds
START_HZ = 1400.0   # the blip glides down an octave: a falling pitch reads as "pressed"
END_HZ = 700.0
DECAY = 0.012       # seconds for the level to fall to 1/e
ATTACK = 0.002      # a short fade in keeps the first sample from clicking
PEAK = 0.55         # of full scale, leaving room for other sounds at once


def samples():
    count = int(RATE * LENGTH)
    phase = 0.0
    for i in range(count):
        t = i / RATE
        # Exponential glide of the frequency; the phase is summed so the glide stays smooth.
        freq = START_HZ * (END_HZ / START_HZ) ** (t / LENGTH)
        phase += 2 * math.pi * freq / RATE
        level = PEAK * math.exp(-t / DECAY) * min(1.0, t / ATTACK)
        # The last 5 ms fade to silence, so that the end does not click either.
        level *= min(1.0, (LENGTH - t) / 0.005)
        yield int(round(32767 * level * math.sin(phase)))


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: make_button_sound.py OUT.wav")
    with wave.open(sys.argv[1], "wb") as out:
        out.setnchannels(1)
        out.setsampwidth(2)
        out.setframerate(RATE)
        out.writeframes(b"".join(struct.pack("<h", s) for s in samples()))


if __name__ == "__main__":
    main()
