int GenerateCommand(int, char**) { return 2; }
