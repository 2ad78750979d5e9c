#!/usr/bin/env bash
# How close a recording's pictures are to the screen: a still page of text
# filling a private 1920 x 1080 screen, recorded for a while by each of
# Orvel's two recorders at the best quality (x264's veryfast preset, CRF 18)
# and by the ffmpeg program's own x11grab at the same preset and CRF, one
# after the other. For each movie: its bytes, and the SSIM (in dB) and PSNR
# of its frames against the screen as read by `import`, over the whole movie
# and from its second second on.
# Goal: as close as ffmpeg's at no more bytes.
#
#   bench/recording-quality.sh [build folder] [seconds]
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(realpath "${1:-build/release}")
seconds=${2:-10}
driver="$build/bench/orvel-bench-recording"

source bench/private-desktop.sh
require_built "$driver" orvel-bench-recording
require_tools ffmpeg import display
source bench/recording-figures.sh
private_desktop_enter "$0" "$build" "$seconds"
private_desktop_start 1920x1080

# A page of small text beside a coloured column, as a terminal or an editor shows.
sed -n '1,70{s/[^[:print:]]//g; s/%/%%/g; p}' bench/README.md >"$work/page.txt"
ffmpeg -v error -y -f lavfi -i color=white:s=1920x1080:d=1 -vf \
    "drawtext=fontfile=/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf:textfile=$work/page.txt:fontsize=13:x=10:y=8:fontcolor=black:line_spacing=2,drawbox=x=1500:y=0:w=400:h=1080:color=0x3366aa@1:t=fill" \
    -frames:v 1 "$work/page.png"
display -window root "$work/page.png" || true
import -window root "$work/screen.png"

# closeness MOVIE FROM: "SSIM <dB> PSNR <dB>" of the movie's frames from FROM
# seconds on against the screen.
closeness() {
    ffmpeg -ss "$2" -i "$1" -loop 1 -i "$work/screen.png" -lavfi \
        "[0:v]format=yuv420p,split[m1][m2];[1:v]format=yuv420p,split[s1][s2];[m1][s1]ssim=shortest=1;[m2][s2]psnr=shortest=1" \
        -f null - 2>&1 | awk '/ SSIM / { ssim = $NF; gsub(/[()]/, "", ssim) }
                              / PSNR / { for (i = 1; i <= NF; i++) if ($i ~ /^average:/) { split($i, a, ":"); psnr = a[2] } }
                              END { printf "SSIM %s dB PSNR %s dB", ssim, psnr }'
}

"$driver" stream "$seconds" 1920x1080 "$work/stream.mp4" >"$work/stream.out" 2>"$work/stream.err"
"$driver" x11grab "$seconds" 1920x1080 "$work/x11grab.mp4" >"$work/x11grab.out" 2>"$work/x11grab.err"
ffmpeg_x11grab "$seconds" 1920x1080 0 0 "$work/ffmpeg.mp4"
echo "load average: $(load_average)"
peer_bytes=$(stat -c %s "$work/ffmpeg.mp4")
peer_ssim=$(closeness "$work/ffmpeg.mp4" 0 | awk '{ print $2 }')
for name in stream x11grab ffmpeg; do
    movie="$work/$name.mp4"
    bytes=$(stat -c %s "$movie")
    whole=$(closeness "$movie" 0)
    printf '%-8s %8d bytes  whole: %s  from 1 s: %s\n' "$name" "$bytes" "$whole" "$(closeness "$movie" 1)"
    # The goal's figures: the bytes against ffmpeg's, and how much closer
    # to the screen (SSIM over the whole movie) in dB.
    [ "$name" = ffmpeg ] || printf '         %.2f x ffmpeg'"'"'s bytes, SSIM %+.2f dB against it\n' \
        "$(echo "$bytes / $peer_bytes" | bc -l)" "$(echo "$whole" | awk -v peer="$peer_ssim" '{ print $2 - peer }')"
done
