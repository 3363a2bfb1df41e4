// The per-window state exports built for Windows, where the host's UTF-16 is wchar_t.
#include "../native/core_exports_test.cpp"
