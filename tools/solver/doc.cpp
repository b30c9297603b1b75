int DocCommand(int, char**) { return 2; }
