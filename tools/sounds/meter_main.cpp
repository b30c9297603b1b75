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
// With --stretches S, also the loudness of every S-second stretch in turn.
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
    std::printf("%s momentary=%.1f integrated=%.1f short=%.1f peak=%.2f tail=%.3f high=%.1f centroid=%.0f "
                "flatness=%.3f seconds=%.3f",
                argv[i], loudness::MomentaryMax(a), loudness::Integrated(a), loudness::ShortTermMedian(a), loudness::PeakDb(a),
                loudness::TailSeconds(a, -60.0), s.highMinusMidDb, s.centroidHz, s.flatness, a.Seconds());
    if (stretch > 0) {
      std::printf(" stretches=");
      const char* sep = "";
      for (double v : loudness::Stretches(a, stretch)) {
        std::printf("%s%.1f", sep, v);
        sep = ",";
      }
    }
    std::printf("\n");
  }
  return failures ? 1 : 0;
}
