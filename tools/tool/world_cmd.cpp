// vantrel-tool world ...: placeholder until the world commands land.
#include <cstdio>
int WorldCommand(int, char**) {
  std::fprintf(stderr, "vantrel-tool: world commands are not built yet\n");
  return 2;
}
