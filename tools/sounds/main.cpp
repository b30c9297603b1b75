// Writes the game's sounds into the folder given on the command line: the
// 22 effects as WAV files and the two music modules. The output depends on
// nothing but this program, so every build makes the same bytes.
#include <cstdio>
#include <string>

#include "effects.h"
#include "music.h"
#include "synth.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s OUTPUT_FOLDER\n", argv[0]);
    return 2;
  }
  std::string folder = argv[1];
  int failures = 0;
  for (const EffectMaker& e : kEffects) {
    if (!synth::WriteWav(folder + "/" + e.name, MakeEffect(e))) {
      std::fprintf(stderr, "cannot write %s/%s\n", folder.c_str(), e.name);
      failures++;
    }
  }
  if (!it::Write(folder + "/VANT_IN.IT", MakeMenuSong())) failures++;
  if (!it::Write(folder + "/VANTREL.IT", MakeGameSong())) failures++;
  if (failures) std::fprintf(stderr, "%d sound files could not be written\n", failures);
  return failures ? 1 : 0;
}
