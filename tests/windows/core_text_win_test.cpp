// Text conversion built for Windows.
#include "../native/text_utf8_test.cpp"
