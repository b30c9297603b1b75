// vantrel-tool image ...: placeholder until the image commands land.
#include <cstdio>
int ImageCommand(int, char**) {
  std::fprintf(stderr, "vantrel-tool: image commands are not built yet\n");
  return 2;
}
