// Upload speed of a full-screen picture: 640 x 480 24-bit pixels into a
// 16-bit surface, with error diffusion (backgrounds, the title picture)
// and without.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "data/image.h"

namespace {

constexpr int Width = 640, Height = 480;

// Red ramps across and green ramps down, each ending at 254 (639 * 255 / 640), while blue is an
// XOR pattern that jumps between neighbours, so few adjacent pixels are alike.
std::vector<uint8_t> Picture() {
  std::vector<uint8_t> rgb((size_t)Width * Height * 3);
  for (int y = 0; y < Height; y++)
    for (int x = 0; x < Width; x++) {
      uint8_t* p = &rgb[((size_t)y * Width + x) * 3];
      p[0] = (uint8_t)(x * 255 / Width);
      p[1] = (uint8_t)(y * 255 / Height);
      p[2] = (uint8_t)((x ^ y) & 255);
    }
  return rgb;
}

// The picture and the surface are made once before the loop, so only the conversion is timed.
void Convert(benchmark::State& state, int depth, int dither) {
  std::vector<uint8_t> rgb = Picture();
  std::vector<uint16_t> surface((size_t)Width * Height);
  for (auto _ : state) {
    ConvertPixels(surface.data(), depth, Width, rgb.data(), 24, Width, Width, Height, nullptr, dither);
    // Nothing reads the surface, so these two calls keep the compiler from dropping the writes to
    // it.
    benchmark::DoNotOptimize(surface.data());
    benchmark::ClobberMemory();
  }
  // Items are pixels, 307200 a pass; starting from the 64-bit iteration count keeps the product
  // from overflowing an int.
  state.SetItemsProcessed(state.iterations() * Width * Height);
}

void BM_ConvertDithered16(benchmark::State& state) { Convert(state, 16, -1); }
// 15-bit pixels also fill one uint16_t each, so the same surface serves both depths.
void BM_ConvertDithered15(benchmark::State& state) { Convert(state, 15, -1); }
void BM_ConvertPlain16(benchmark::State& state) { Convert(state, 16, 0); }

BENCHMARK(BM_ConvertDithered16)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ConvertDithered15)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ConvertPlain16)->Unit(benchmark::kMillisecond);

}  // namespace
