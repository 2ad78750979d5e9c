#!/usr/bin/env python3
"""What a viewer sees of a movie of orvel-screen-ticker's count, whatever its
frame rate: the count read back from each frame (the 16 squares at the top
left, black or white) with the frame's presentation time. A frame repeated to
keep a constant rate and a frame held on screen longer look the same to a
viewer, so the figures are of pictures, not frames.

    bench/movie-pictures.py MOVIE

Prints one line: "pictures <distinct counts> of <counts between the first
and the last> longest <longest time one picture stays on screen, s> holds
<pictures on screen over 0.1 s> first <the first frame's count>". A picture
stays until the next new one, the last until the movie's end.
"""
import subprocess
import sys

BITS = 16
SQUARE = 48
HOLD_LIMIT = 0.1


def frame_times(movie):
    out = subprocess.run(
        ["ffprobe", "-v", "error", "-select_streams", "v:0", "-show_entries",
         "frame=best_effort_timestamp_time,pkt_duration_time", "-of", "csv=p=0", movie],
        check=True, capture_output=True, text=True).stdout
    times = []
    for line in out.split():
        fields = line.split(",")
        times.append((float(fields[0]), float(fields[1]) if len(fields) > 1 and fields[1] != "N/A" else 0.0))
    return times


def frame_counts(movie):
    # Each square averaged to one grey pixel, frames in decoding order as
    # ffprobe lists them: none repeated or left out to fit a rate.
    raw = subprocess.run(
        ["ffmpeg", "-v", "error", "-i", movie, "-fps_mode", "passthrough", "-an", "-vf",
         f"crop={BITS * SQUARE}:{SQUARE}:0:0,scale={BITS}:1:flags=area,format=gray",
         "-f", "rawvideo", "-"],
        check=True, capture_output=True).stdout
    counts = []
    for start in range(0, len(raw) - BITS + 1, BITS):
        count = 0
        for grey in raw[start:start + BITS]:
            count = count * 2 + (1 if grey >= 128 else 0)
        counts.append(count)
    return counts


def main():
    movie = sys.argv[1]
    times = frame_times(movie)
    counts = frame_counts(movie)
    if not counts or len(counts) != len(times):
        sys.exit(f"{movie}: {len(counts)} pictures read against {len(times)} frames")
    shown = []  # (count, time it first shows)
    for count, (time, _) in zip(counts, times):
        if not shown or count != shown[-1][0]:
            shown.append((count, time))
    end = times[-1][0] + times[-1][1]
    holds = [after[1] - before[1] for before, after in zip(shown, shown[1:])] + [end - shown[-1][1]]
    distinct = len({count for count, _ in shown})
    span = max(counts) - min(counts) + 1
    print(f"pictures {distinct} of {span} longest {max(holds):.3f} holds {sum(h > HOLD_LIMIT for h in holds)} "
          f"first {shown[0][0]}")


if __name__ == "__main__":
    main()
