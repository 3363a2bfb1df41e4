// The fixed label layouts of tests/native, linked against the shipped
// library's own objects (no test hooks), under Wine.
#include "../native/labels_golden_test.cpp"
