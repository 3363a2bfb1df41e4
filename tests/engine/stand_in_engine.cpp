// Placeholder until the stand-in engine exists.
int main() { return 0; }
