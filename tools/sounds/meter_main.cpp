// sound-meter: prints how loud and how bright WAV files are, one line per
// file of name=value fields for scripts (see loudness.h for the method):
//   momentary   loudest 400 ms window, LUFS
//   integrated  gated loudness of the whole file, LUFS
//   short       median loudness of its 3 s windows that carry sound, LUFS
//   peak        largest sample, dBFS
//   tail        seconds under -60 dBFS at the end
//   high        power above 4 kHz against 250 Hz..4 kHz, dB
//   centroid    spectral centroid, Hz
//   flatness    spectral flatness, 0 (tones) .. 1 (noise)
//   seconds     length
//   ends        the larger of the first and the last sample, in 16-bit steps
//   dc          the mean of all samples (full scale 1)
// With --stretches S, also the loudness of every S-second stretch in turn.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "loudness.h"

int main(int argc, char** argv) {
  double stretch = 0;
  int first = 1;
  if (argc > 2 && std::strcmp(argv[1], "--stretches") == 0) {
    stretch = std::atof(argv[2]);
    first = 3;
  }
  if (first >= argc) {
    std::fprintf(stderr, "usage: %s [--stretches SECONDS] FILE.wav...\n", argv[0]);
    return 2;
  }
  int failures = 0;
  for (int i = first; i < argc; i++) {
    loudness::Audio a;
    if (!loudness::ReadWav(argv[i], &a)) {
      std::fprintf(stderr, "%s: not a 16-bit or float WAV file\n", argv[i]);
      failures++;
      continue;
    }
    loudness::Spectrum s = loudness::Analyse(a);
    loudness::Weighted w = loudness::Weigh(a);
    std::printf("%s momentary=%.1f integrated=%.1f short=%.1f peak=%.2f tail=%.3f high=%.1f centroid=%.0f "
                "flatness=%.3f seconds=%.3f",
                argv[i], loudness::MomentaryMax(w), loudness::Integrated(w), loudness::ShortTermMedian(w), loudness::PeakDb(a),
                loudness::TailSeconds(a, -60.0), s.highMinusMidDb, s.centroidHz, s.flatness, a.Seconds());
    if (!a.samples.empty()) {
      double sum = 0;
      for (float v : a.samples) sum += v;
      std::printf(" dc=%.5f", sum / static_cast<double>(a.samples.size()));
      float ends = std::max(std::fabs(a.samples.front()), std::fabs(a.samples.back()));
      std::printf(" ends=%d", static_cast<int>(std::lround(ends * 32768.0f)));
    }
    if (stretch > 0) {
      std::printf(" stretches=");
      const char* sep = "";
      for (double v : loudness::Stretches(w, stretch)) {
        std::printf("%s%.1f", sep, v);
        sep = ",";
      }
    }
    std::printf("\n");
  }
  return failures ? 1 : 0;
}
