// The map interface tests of tests/native, run again in the Windows build under Wine.
#include "../native/ui_menus_test.cpp"
