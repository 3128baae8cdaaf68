#!/usr/bin/env python3
"""Synthesises the sounds of what happens in a room, assets/sounds/<Name>.wav: short and mono,
at 11025 samples a second where the sound is a tone or a thud and 22050 where it is a click, so
that all of them together stay small in the browser's download.
The button click has a script of its own (make_button_sound.py) and is not touched.

  Pickup    an item taken: two quick notes going up
  Use       an item that fits: a soft knock and a low note under it
  Miss      an item given back: two dull notes going down
  Turn      a wheel or a switch turned one place: a ratchet tick
  Press     a sequence piece, a tile or a spot pressed: a short wooden tap
  Touch     a tap where nothing reacts: a soft, muffled fingertip on wood, quieter than Press
  Open      a flap, a box or a drawer tapped open: a latch and a rising chime
  Unlock    a lock solved: a bolt drawn back with a heavy clunk, then three notes going up
  Stuck     a right answer on a lock that still holds: a latch rattled twice, and no chime
  Door      the exit door swinging open: a low creak
  Complete  the level complete page: a bright arpeggio

Regenerate (the output is the same every time; the noise is seeded) with:
    python3 tools/make_room_sounds.py assets/sounds
"""
import math
import os
import random
import struct
import sys
import wave

LOW, HIGH = 11025, 22050  # a quarter and half the audio device's rate; SDL resamples
RATE = HIGH  # the rate of the sound being made (render sets it)
PEAK = 0.5     # of full scale, leaving room for a button click at the same moment
FADE = 0.004   # seconds of fade at both ends, so that no sound starts or ends on a click


def tone(t, hz):
    return math.sin(2 * math.pi * hz * t)


def env(t, length, decay, attack=0.002):
    """An exponential decay after a short attack, faded to silence at the end."""
    level = math.exp(-t / decay) * min(1.0, t / attack)
    return level * min(1.0, (length - t) / FADE, 1.0)


def notes(steps, length):
    """Notes one after another: steps are (start, hz, decay); each rings until its decay ends."""
    def at(t):
        v = 0.0
        for start, hz, decay in steps:
            if t >= start:
                u = t - start
                # A soft second harmonic makes the note read as a chime rather than a beep.
                v += env(u, length - start, decay) * (0.8 * tone(u, hz) + 0.2 * tone(u, 2 * hz))
        return v
    return at


def pickup():
    return 0.16, notes([(0.0, 880, 0.035), (0.05, 1320, 0.05)], 0.16)


def use():
    length = 0.22
    rng = random.Random(2)

    def at(t):
        knock = env(t, length, 0.012) * (rng.uniform(-1, 1) * 0.5 + tone(t, 320) * 0.5)
        body = env(t, length, 0.07, 0.004) * tone(t, 196)
        return 0.7 * knock + 0.6 * body
    return length, at


def miss():
    length = 0.2

    def at(t):
        # Two falling notes, the second lower: "no".
        first, second = t < 0.09, t >= 0.08
        v = 0.0
        if first:
            v += env(t, 0.09, 0.04) * tone(t, 330 - 300 * t)
        if second:
            u = t - 0.08
            v += env(u, length - 0.08, 0.05) * tone(u, 247 - 200 * u)
        # A touch of odd harmonics dulls it, so that it does not sound like a reward.
        return v * 0.85 + 0.15 * math.copysign(abs(v) ** 0.5, v)
    return length, at


def turn():
    length = 0.05
    rng = random.Random(4)

    def at(t):
        return env(t, length, 0.006, 0.0005) * (0.6 * rng.uniform(-1, 1) + 0.4 * tone(t, 2200))
    return length, at


def press():
    length = 0.07
    rng = random.Random(5)

    def at(t):
        return env(t, length, 0.015, 0.001) * (0.75 * tone(t, 520 - 900 * t) +
                                               0.25 * rng.uniform(-1, 1))
    return length, at


def touch():
    length = 0.06
    rng = random.Random(9)
    state = {"last": 0.0}

    def at(t):
        # Press's tap, low and muffled (a one-pole low-pass over the noise): taken, and nothing
        # answers.
        state["last"] += 0.3 * (rng.uniform(-1, 1) - state["last"])
        return env(t, length, 0.012, 0.001) * (0.6 * tone(t, 240 - 600 * t) + 0.9 * state["last"])
    return length, at


def open_():
    length = 0.36
    latch_len, chime = 0.03, notes([(0.05, 523.25, 0.08), (0.13, 783.99, 0.1)], 0.36)
    rng = random.Random(6)

    def at(t):
        latch = env(t, latch_len, 0.006, 0.0005) * rng.uniform(-1, 1) if t < latch_len else 0.0
        return 0.6 * latch + 0.8 * chime(t)
    return length, at


def stuck():
    length = 0.24
    rng = random.Random(10)

    def at(t):
        # The latch of Open, rattled twice against its catch, over a low wooden body: the lock
        # is met but does not give, so there is no chime.
        v = 0.0
        for start in (0.0, 0.09):
            u = t - start
            if 0 <= u < 0.08:
                v += env(u, 0.08, 0.01, 0.0005) * (0.55 * rng.uniform(-1, 1) + 0.45 * tone(u, 180))
        return v
    return length, at


def unlock():
    # As short as Open, so that the browser's download hardly grows.
    length = 0.34
    rng = random.Random(8)
    chime = notes([(0.09, 659.25, 0.05), (0.14, 880.0, 0.05), (0.19, 1318.5, 0.07)], length)
    state = {"last": 0.0}

    def at(t):
        # The bolt: a scrape of filtered noise sliding back, ended by a low clunk as it stops.
        v = 0.0
        if t < 0.06:
            state["last"] += 0.35 * (rng.uniform(-1, 1) - state["last"])
            v += 0.5 * min(1.0, t / 0.008) * (1 - t / 0.06) * state["last"]
        if t >= 0.06:
            u = t - 0.06
            v += env(u, length - 0.06, 0.025, 0.001) * (0.8 * tone(u, 110 - 80 * u) +
                                                        0.3 * rng.uniform(-1, 1))
        return v + 0.7 * chime(t)
    return length, at


def door():
    length = 0.9
    rng = random.Random(7)
    state = {"phase": 0.0, "last": 0.0}

    def at(t):
        # A creak: a low saw whose pitch wobbles up as the hinge gives, through a little noise.
        hz = 95 + 50 * (t / length) + 12 * math.sin(2 * math.pi * 7 * t)
        state["phase"] = (state["phase"] + hz / RATE) % 1.0
        saw = 2 * state["phase"] - 1
        noise = rng.uniform(-1, 1)
        # A one-pole low-pass keeps the saw from buzzing.
        state["last"] += 0.25 * (0.7 * saw + 0.3 * noise - state["last"])
        swell = min(1.0, t / 0.12) * min(1.0, (length - t) / 0.25)
        return swell * state["last"] * 1.6
    return length, at


def complete():
    length = 1.2
    return length, notes([(0.0, 523.25, 0.12), (0.12, 659.25, 0.12), (0.24, 783.99, 0.14),
                          (0.36, 1046.5, 0.35)], length)


# Each sound's peak, as a share of PEAK (the long and dense ones are set lower so that every
# sound is heard about as loud as the button click), and its rate: the tones and thuds have
# nothing above 3 kHz worth keeping; the ticks and taps are mostly noise, which needs more.
SOUNDS = {"Pickup": (pickup, 1.0, LOW), "Use": (use, 1.0, LOW), "Miss": (miss, 0.65, LOW),
          "Turn": (turn, 1.0, HIGH), "Press": (press, 1.0, HIGH),
          "Touch": (touch, 0.45, LOW), "Open": (open_, 1.0, LOW),
          "Unlock": (unlock, 0.85, LOW), "Stuck": (stuck, 0.8, LOW),
          "Door": (door, 0.55, LOW), "Complete": (complete, 0.9, LOW)}


def render(make, level, rate):
    global RATE
    RATE = rate
    length, at = make()
    count = int(RATE * length)
    raw = [at(i / RATE) for i in range(count)]
    top = max(1e-9, max(abs(v) for v in raw))
    for i, v in enumerate(raw):
        t = i / RATE
        edge = min(1.0, t / FADE, (length - t) / FADE)
        yield int(round(32767 * PEAK * level * max(0.0, edge) * v / top))


def main():
    if len(sys.argv) != 2 or not os.path.isdir(sys.argv[1]):
        sys.exit("usage: make_room_sounds.py SOUNDS_DIR (an existing folder)")
    for name, (make, level, rate) in SOUNDS.items():
        path = os.path.join(sys.argv[1], name + ".wav")
        with wave.open(path, "wb") as out:
            out.setnchannels(1)
            out.setsampwidth(2)
            samples = list(render(make, level, rate))
            out.setframerate(rate)
            out.writeframes(b"".join(struct.pack("<h", s) for s in samples))
        print(path, os.path.getsize(path), "bytes")


if __name__ == "__main__":
    main()
