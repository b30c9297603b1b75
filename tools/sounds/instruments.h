// The synthesised instruments of the two songs. Each song has its own set:
// the menu song a chamber group (felt piano, harp, flute, strings, celesta,
// an upright bass and a brushed kit), the game song a mallet band (marimba,
// vibraphone, clarinet, kalimba, a glassy pad, a synth bass and a light
// kit of its own). Pitched instruments are sampled once per octave or so,
// so every range keeps its own brightness.
#pragma once

#include <vector>

#include "itwriter.h"

// An instrument ready for a module: its IT record and its samples.
struct Voice {
  it::Instrument instrument;
  std::vector<it::Sample> samples;
};

// Adds the voices to the module in order (instrument n is voices[n - 1]),
// numbering their samples.
void AddVoices(it::Module& m, const std::vector<Voice>& voices);

// ---- The menu song's instruments ------------------------------------------
Voice FeltPiano();
Voice Harp();
Voice Flute();
Voice Strings();
Voice Celesta();
Voice UprightBass();
Voice BrushKick();
Voice BrushSnare();
Voice BrushSwish();
Voice Ride();
Voice Shaker();

// ---- The game song's instruments ------------------------------------------
Voice Marimba();
Voice Vibraphone();
Voice Clarinet();
Voice Kalimba();
Voice GlassPad();
Voice SynthBass();
Voice TightKick();
Voice FingerSnap();
Voice RimClick();
Voice ClosedHat();
Voice OpenHat();
Voice Tom();
