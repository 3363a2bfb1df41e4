// The hand-worked label layouts and drawing of tests/native, linked against
// the shipped library's own objects, under Wine.
#include "../native/labels_draw_test.cpp"
