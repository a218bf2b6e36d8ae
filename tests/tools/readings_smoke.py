#!/usr/bin/env python3
"""Runs the readings tool on generated WAV files and checks its output.

usage: readings_smoke.py PATH_TO_READINGS
"""
import math
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile

SECONDS = 2.0
TONE_HZ = 440.0
HEADER = "time_s,frequency_hz,stability"

failures = []


def check(condition, message):
    if not condition:
        failures.append(message)
    return condition


def write_wav(path, rate, channels, encoding, frames, declared_frames=None):
    """frames: list of per-frame tuples of floats in -1..1."""
    tag, bits = {"pcm16": (1, 16), "pcm24": (1, 24), "float32": (3, 32), "float64": (3, 64)}[encoding]
    data = bytearray()
    for frame in frames:
        for x in frame:
            if encoding == "pcm16":
                data += struct.pack("<h", round(x * 32767))
            elif encoding == "pcm24":
                data += struct.pack("<i", round(x * 8388607))[:3]
            elif encoding == "float32":
                data += struct.pack("<f", x)
            else:
                data += struct.pack("<d", x)
    block_align = channels * bits // 8
    data_size = (len(frames) if declared_frames is None else declared_frames) * block_align
    fmt = struct.pack("<HHIIHH", tag, channels, rate, rate * block_align, block_align, bits)
    with open(path, "wb") as f:
        f.write(b"RIFF" + struct.pack("<I", 4 + 8 + len(fmt) + 8 + data_size) + b"WAVE")
        f.write(b"fmt " + struct.pack("<I", len(fmt)) + fmt)
        f.write(b"data" + struct.pack("<I", data_size) + data)


def tone(rate, channels, right=lambda x: x):
    frames = []
    for n in range(int(SECONDS * rate)):
        x = 0.5 * math.sin(2 * math.pi * TONE_HZ * n / rate)
        frames.append((x,) if channels == 1 else (x, right(x)))
    return frames


def decimation(rate):
    return max(1, int(rate / 12000 + 0.5))


def parse_rows(lines):
    return [tuple(float(v) for v in line.split(",")) for line in lines]


def check_tone_rows(name, rate, rows, expect_pitch=True):
    d = decimation(rate)
    total = int(SECONDS * rate)
    expected_hops = (total - 1024 * d) // (128 * d) + 1
    check(len(rows) == expected_hops, f"{name}: {len(rows)} rows, expected {expected_hops}")
    for i, (t, f, s) in enumerate(rows[:5]):
        check(abs(t - (1024 + 128 * i) * d / rate) < 1e-6, f"{name}: hop {i} at {t} s")
    late = [(t, f, s) for t, f, s in rows if t > 1.0]
    check(len(late) > 10, f"{name}: too few rows after 1 s")
    for t, f, s in late:
        if expect_pitch:
            cents = 1200 * math.log2(f / TONE_HZ) if f > 0 else math.inf
            if not check(abs(cents) <= 1.0, f"{name}: {f} Hz at {t} s is {cents:.3f} cents off"):
                break
            check(0.0 <= s <= 1.0, f"{name}: stability {s} at {t} s")
        elif not check(f == 0.0 and s == 0.0, f"{name}: pitch {f} Hz at {t} s from a silent mix"):
            break


def error_lines(stderr, path):
    return [line for line in stderr.splitlines() if path in line]


def summary_seconds(stderr):
    match = re.search(r"([0-9.]+) s of audio, ([0-9.]+) s of CPU time", stderr)
    return float(match.group(1)) if match else None


def main():
    readings = sys.argv[1]
    work = tempfile.mkdtemp(prefix="readings_smoke_")
    try:
        run_checks(readings, work)
    finally:
        shutil.rmtree(work)
    for message in failures:
        print("FAIL:", message)
    return 1 if failures else 0


def run_checks(readings, work):
    good = [  # name, rate, channels, encoding, right channel from left, pitch expected
        ("mono16_44100", 44100, 1, "pcm16", None, True),
        ("stereo24_48000", 48000, 2, "pcm24", lambda x: x, True),
        ("stereo_float_96000_left_only", 96000, 2, "float32", lambda x: 0.0, True),
        ("mono16_8000", 8000, 1, "pcm16", None, True),
        ("mono_float_192000", 192000, 1, "float32", None, True),
        ("stereo16_22050", 22050, 2, "pcm16", lambda x: x, True),
        ("stereo16_48000_cancelling", 48000, 2, "pcm16", lambda x: -x, False),
    ]
    paths = {}
    for name, rate, channels, encoding, right, _ in good:
        paths[name] = os.path.join(work, name + ".wav")
        write_wav(paths[name], rate, channels, encoding, tone(rate, channels, right or (lambda x: x)))

    bad = {
        "missing": os.path.join(work, "missing.wav"),
        "text": os.path.join(work, "text.wav"),
        "three_channels": os.path.join(work, "three_channels.wav"),
        "rate_4000": os.path.join(work, "rate_4000.wav"),
        "float64": os.path.join(work, "float64.wav"),
        "truncated": os.path.join(work, "truncated.wav"),
        "same_name": os.path.join(work, "again", "mono16_44100.wav"),
    }
    with open(bad["text"], "w") as f:
        f.write("not audio\n")
    write_wav(bad["three_channels"], 48000, 3, "pcm16", [(0.0, 0.0, 0.0)] * 48000)
    write_wav(bad["rate_4000"], 4000, 1, "pcm16", tone(4000, 1))
    write_wav(bad["float64"], 48000, 1, "float64", tone(48000, 1))
    write_wav(bad["truncated"], 48000, 1, "pcm16", tone(48000, 1)[:48000], declared_frames=96000)
    os.makedirs(os.path.dirname(bad["same_name"]))
    shutil.copy(paths["mono16_44100"], bad["same_name"])

    # Table mode: good and bad files mixed in one call.
    out = os.path.join(work, "out")
    inputs = [paths[good[0][0]], bad["missing"]] + [paths[g[0]] for g in good[1:]] \
        + [p for k, p in bad.items() if k != "missing"]
    result = subprocess.run([readings, "--out", out] + inputs, capture_output=True, text=True)
    check(result.returncode == 1, f"--out: exit status {result.returncode}, expected 1")
    check(result.stdout == "", "--out: rows on standard output")

    for key, path in bad.items():
        check(len(error_lines(result.stderr, path)) == 1, f"--out: no single error line for {key}:\n{result.stderr}")
    for key in ("missing", "text", "three_channels", "rate_4000", "float64", "truncated"):
        check(not os.path.exists(os.path.join(out, key + ".csv")), f"--out: a table for the bad file {key}")
    check(abs((summary_seconds(result.stderr) or 0) - SECONDS * len(good)) < 1e-3,
          f"--out: summary does not total {SECONDS * len(good)} s:\n{result.stderr}")

    tables = {}
    for name, rate, _, _, _, pitched in good:
        table = os.path.join(out, name + ".csv")
        if not check(os.path.exists(table), f"--out: no {table}"):
            continue
        with open(table) as f:
            lines = f.read().splitlines()
        check(lines[0] == HEADER, f"{name}: header {lines[0]!r}")
        tables[name] = lines[1:]
        check_tone_rows(name, rate, parse_rows(lines[1:]), pitched)

    # Standard output: a missing file first, the good one still measured.
    tone_path = paths["mono16_44100"]
    result = subprocess.run([readings, bad["missing"], tone_path], capture_output=True, text=True)
    check(result.returncode == 1, f"stdout: exit status {result.returncode}, expected 1")
    missing_errors = error_lines(result.stderr, bad["missing"])
    check(len(missing_errors) == 1, f"stdout: missing file not reported on one line:\n{result.stderr}")
    lines = result.stdout.splitlines()
    check(lines[:1] == ["file," + HEADER], f"stdout: header {lines[:1]}")
    check(all(line.startswith(tone_path + ",") for line in lines[1:]), "stdout: rows not led by the file")
    rows = [line[len(tone_path) + 1:] for line in lines[1:]]
    check(rows == tables.get("mono16_44100"), "stdout: rows differ from the --out table")

    # Every file readable: success.
    result = subprocess.run([readings, tone_path], capture_output=True, text=True)
    check(result.returncode == 0, f"all good: exit status {result.returncode}\n{result.stderr}")


if __name__ == "__main__":
    sys.exit(main())
