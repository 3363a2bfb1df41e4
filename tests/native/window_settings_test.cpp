// The settings file's contents without a window: number conversion against
// the C library, line parsing edge cases, the nine-line format and the path
// rule.
#include <gtest/gtest.h>

#include <cfloat>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ostream>
#include <string>

#include "core/atomic_store.h"
#include "core/window_registry.h"
#include "window/window_settings.h"
#include "window/window_record.h"

namespace {

TEST(WindowSettingsNumber, MatchesTheCLibraryInTheCLocale) {
  std::setlocale(LC_ALL, "C");
  const char* cases[] = {
      "12.5",   "  12.5",  "\t-3",   "+7.25", "-2.5e1", "1e",       ".5",    "5.",
      "12abc",  "abc",     "",       " ",     "--5",    "+-5",      "-+5",   "1,5",
      "0x1A",   "0x",      "0x.8",   "0xg",   "1e400",  "-1e400",   "1e-400", "inf",
      "-INF",   "infinity", "1e308", "0000000000000000000000000123", "0.0", "-0",
      "750.5\n", "3\r\n",  "1.5e+3x", "0x1p4",
      "100000000000000000000000000000000000000000000000000000000000000000000000000000000"
      "000000000000000000000000000000000000000000000000000000000000000000000000000000000"
      "000000000000000000000000000000000000000000000000000000000000000000000000000000000"
      "0000000000000000000000000000000000000000000000000000000000000000000000000000000000",
      "0.000000000000000000000000000000000000000000000000000000000000000000000000000000000"
      "000000000000000000000000000000000000000000000000000000000000000000000000000000000"
      "000000000000000000000000000000000000000000000000000000000000000000000000000000000"
      "00000000000000000000000000000000000000000000000000000000000000000000000000000001",
  };
  // where the C library's grammar and from_chars' differ, and rounding edges
  const char* tricky[] = {
      "0x1p+-5", "0x1p-+5", "0x1p++5", "0x1p",     "0x1p+",    "0x1P-3",   "0X.8P-1",  "0x1.8p1",
      "0x.p1",   "-0x",     "0x1e+-5", "0x1.",     "0xG1",     "1e+-5",    "1e-",      "1E+2",
      ".e1",     "1..2",    "-.5e-3",  "\v\f\r\n 4", "infinit",  "infinityx", "INFINITE", "-inFinity",
      "nanx",    "nan(abc)", "nan(",   "NaN(1_a)", "nan()",   "+nan",     "in",       "na",
      "2.4703282292062327e-324", "2.4703282292062328e-324", "4.9406564584124654e-324",
      "1.7976931348623158e308",  "1.7976931348623159e308",  "0x1.fffffffffffff8p1023",
      "0x1.fffffffffffff7ffp1023", "0x0.00000000000008p-1022", "0x1.00000000000008p0",
      "0x1.000000000000081p0",   "0x1.00000000000018p0",    "0x1p-1075", "0x1.0000000000001p-1075",
      "0x1p99999999999999999999", "1e-99999999999999999999", "-0e5",   "0x0p0",    "-0x0.0p+9",
      // exponents are decimal digits only, after hex digits too
      "2eb",     "2e1b",    "1e+f",    "0x1p1f",   "0x1pa",    "0x1.8p+1e",
      // no number: no sign either
      "-.",      "-.e1",    "-x",
  };
  // The same double, bit for bit (a -0 is not a 0); a NaN matches a NaN of its sign.
  auto same = [](double a, double b) {
    if (std::isnan(a) || std::isnan(b))
      return std::isnan(a) && std::isnan(b) && std::signbit(a) == std::signbit(b);
    return std::memcmp(&a, &b, sizeof a) == 0;
  };
  for (const char* text : cases) {
    EXPECT_TRUE(same(parseSettingsNumber(text), std::strtod(text, nullptr))) << "\"" << text << "\"";
  }
  for (const char* text : tricky) {
    EXPECT_TRUE(same(parseSettingsNumber(text), std::strtod(text, nullptr))) << "\"" << text << "\"";
  }
  // beyond the range by its hex digits (four bits each), not by its exponent
  for (const std::string& text : {"0x" + std::string(400, '1') + "p-400", "-0x" + std::string(300, 'f') + ".8p-180"}) {
    EXPECT_TRUE(same(parseSettingsNumber(text.c_str()), std::strtod(text.c_str(), nullptr))) << text;
  }
  EXPECT_TRUE(std::isnan(parseSettingsNumber("nan")));
  EXPECT_TRUE(std::isnan(parseSettingsNumber(" -nan(ind)")));
}

// A record with the requested size already in place, as the window thread
// leaves it before loading.
struct LoadedRecord {
  WindowRef record = makeWindowRecord();
  explicit LoadedRecord(const std::string& fileBytes) {
    atomicStore(record->nativeWindow->windowWidth, 640);
    atomicStore(record->nativeWindow->windowHeight, 480);
    readWindowSettings(fileBytes.data(), fileBytes.size(), *record);
  }
};

TEST(WindowSettingsLoad, OnlyAZoomLineKeepsTheRequestedSizeAndDefaultPosition) {
  LoadedRecord r("mapZoom=750.5\n");
  EXPECT_EQ(r.record->mapZoom.load(), 750.5f);
  EXPECT_EQ(r.record->nativeWindow->windowX.load(), kNoSavedPosition);
  EXPECT_EQ(r.record->nativeWindow->windowY.load(), kNoSavedPosition);
  EXPECT_EQ(r.record->nativeWindow->windowWidth.load(), 640);
  EXPECT_EQ(r.record->nativeWindow->windowHeight.load(), 480);
  EXPECT_FALSE(r.record->alwaysOnTop.load());
}

TEST(WindowSettingsLoad, BooleanValues) {
  struct Case {
    const char* value;
    bool expected;
  } cases[] = {{"0", false}, {"0.0", false}, {"-0", false}, {"1", true},   {"2", true},
               {"yes", false}, {"", false},  {"nan", false}, {"0.001", true}, {" 1", true},
               {"1e-50", false}};  // narrows to a float 0; a NaN is no value
  for (const Case& c : cases) {
    for (const char* key : {"alwaysOnTop", "followPlayer", "syncRotation"}) {
      LoadedRecord r(std::string(key) + "=" + c.value + "\n");
      const PopoutWindow& w = *r.record;
      const bool got = std::strcmp(key, "alwaysOnTop") == 0    ? w.alwaysOnTop.load()
                       : std::strcmp(key, "followPlayer") == 0 ? w.followPlayer.load()
                                                               : w.syncRotation.load();
      EXPECT_EQ(got, c.expected) << key << "=" << c.value;
    }
  }
}

TEST(WindowSettingsLoad, IntegerFieldsTruncateAndOutOfRangeMeansAbsent) {
  struct Case {
    const char* text;
    int32_t x, width;
  } cases[] = {
      {"windowX=123.9\nwindowWidth=700.7\n", 123, 700},
      {"windowX=-0.5\n", 0, 640},  // toward zero: a position of 0
      {"windowX=-20\nwindowWidth=-5\n", -20, -5},
      // beyond int32 is no value: the field keeps what it holds
      {"windowX=1e10\nwindowWidth=3e9\n", kNoSavedPosition, 640},
      {"windowX=-3e9\nwindowWidth=-3e9\n", kNoSavedPosition, 640},
      {"windowX=nan\nwindowWidth=inf\n", kNoSavedPosition, 640},
      {"windowX=30\nwindowX=1e10\nwindowWidth=700\nwindowWidth=-inf\n", 30, 700},
      {"windowX=2147483520\n", 2147483520, 640},  // the largest float below 2^31
      {"windowX=2147483648\n", kNoSavedPosition, 640},
      {"windowX=-2147483648\n", INT32_MIN, 640},  // fits, and is no position
      {"windowWidth=-2147483648\n", kNoSavedPosition, INT32_MIN},  // fits
      {"windowX=-1\n", -1, 640},  // a position on a monitor left of the primary one
      {"windowX=word\nwindowWidth=\n", 0, 0},  // no number reads as 0
  };
  for (const Case& c : cases) {
    LoadedRecord r(c.text);
    EXPECT_EQ(r.record->nativeWindow->windowX.load(), c.x) << c.text;
    EXPECT_EQ(r.record->nativeWindow->windowWidth.load(), c.width) << c.text;
  }
}

TEST(WindowSettingsLoad, KeysAreExactAndTheLastOneWins) {
  struct Case {
    const char* text;
    int32_t x;
    float zoom;
  } cases[] = {
      {"windowX =100\n", kNoSavedPosition, 500.0f},   // the key ends in a blank
      {" windowX=100\n", kNoSavedPosition, 500.0f},   // the key starts with one
      {"WindowX=100\n", kNoSavedPosition, 500.0f},    // case matters
      {"windowX=100\n", 100, 500.0f},
      {"windowX= 100\n", 100, 500.0f},  // blanks after "=" belong to the number
      {"windowX100\nmapZoom\n", kNoSavedPosition, 500.0f},  // no "=": skipped
      {"mapZoom=1\nmapZoom=2\n", kNoSavedPosition, 2.0f},
      {"windowX=5\nwindowX=6\nwindowX=x\n", 0, 500.0f},
      {"[popout]\nunknown=3\nmapZoom=7=8\n", kNoSavedPosition, 7.0f},  // first "=" splits
      {"windowX=10\r\nmapZoom=1.5\r\n", 10, 1.5f},  // CR LF read without text mode
      {"mapZoom=1e300\n", kNoSavedPosition, 500.0f},  // rounds to an infinite float
      // the largest float, and values that round to it or past it
      {"mapZoom=3.4028234663852886e38\n", kNoSavedPosition, FLT_MAX},
      {"mapZoom=3.402823567797336e38\n", kNoSavedPosition, FLT_MAX},
      {"mapZoom=3.4028235677973367e38\n", kNoSavedPosition, 500.0f},  // infinite: absent
      {"mapZoom=-3.402823567797336e38\n", kNoSavedPosition, -FLT_MAX},
      {"mapZoom=1,5\n", kNoSavedPosition, 1.0f},  // a comma is no separator
      {"", kNoSavedPosition, 500.0f},
  };
  for (const Case& c : cases) {
    LoadedRecord r(c.text);
    EXPECT_EQ(r.record->nativeWindow->windowX.load(), c.x) << c.text;
    EXPECT_EQ(r.record->mapZoom.load(), c.zoom) << c.text;
  }
}

TEST(WindowSettingsLoad, LongLinesArriveInPiecesOfOneHundredTwentySevenBytes) {
  // a 137-character line: its last ten characters are read as a line of their own
  LoadedRecord tail(std::string(127, 'x') + "mapZoom=42\n");
  EXPECT_EQ(tail.record->mapZoom.load(), 42.0f);
  // a 200-character value: the first piece holds the key and a number too
  // large for a float, the rest has no "="
  LoadedRecord value("mapRotation=" + std::string(188, '1') + "\nwindowX=3\n");
  EXPECT_EQ(value.record->mapRotation.load(), 0.0f);
  EXPECT_EQ(value.record->nativeWindow->windowX.load(), 3);
  // exactly 127 characters before the newline: one piece, then an empty one
  LoadedRecord exact("mapZoom=" + std::string(118, '0') + "9\nwindowY=4\n");
  EXPECT_EQ(exact.record->mapZoom.load(), 9.0f);
  EXPECT_EQ(exact.record->nativeWindow->windowY.load(), 4);
}

// The nine fields as a record holds them, for comparing whole loads.
struct Fields {
  int32_t x, y, width, height;
  bool top, follow, sync;
  float rotation, zoom;
  bool operator==(const Fields& o) const {
    return x == o.x && y == o.y && width == o.width && height == o.height && top == o.top &&
           follow == o.follow && sync == o.sync && rotation == o.rotation && zoom == o.zoom;
  }
  bool operator!=(const Fields& o) const { return !(*this == o); }
};
std::ostream& operator<<(std::ostream& out, const Fields& f) {
  return out << f.x << "," << f.y << " " << f.width << "x" << f.height << " top " << f.top
             << " follow " << f.follow << " sync " << f.sync << " rotation " << f.rotation
             << " zoom " << f.zoom;
}
Fields fieldsOf(const PopoutWindow& w) {
  const NativeWindow& n = *w.nativeWindow;
  return {n.windowX.load(),       n.windowY.load(),       n.windowWidth.load(),
          n.windowHeight.load(),  w.alwaysOnTop.load(),   w.followPlayer.load(),
          w.syncRotation.load(),  w.mapRotation.load(),   w.mapZoom.load()};
}
// what LoadedRecord holds before it reads anything
const Fields kUntouched{kNoSavedPosition, kNoSavedPosition, 640, 480, false, false, false, 0.0f, 500.0f};

// UTF-16 of ASCII-or-Latin-1 text (and one surrogate pair), in either byte
// order, with or without its mark.
std::string utf16(const std::u16string& text, bool bigEndian, bool mark) {
  std::string out;
  auto put = [&](char16_t u) {
    const char hi = static_cast<char>(u >> 8), lo = static_cast<char>(u & 0xFF);
    out += bigEndian ? hi : lo;
    out += bigEndian ? lo : hi;
  };
  if (mark) put(0xFEFF);
  for (char16_t u : text) put(u);
  return out;
}

// What an editor may leave: the file written by the library, saved again
// with a byte order mark or as UTF-16, with characters of the player's own
// script in a comment, a NUL in the middle, past the size a real file has.
TEST(WindowSettingsLoad, FilesAsEditorsSaveThem) {
  using namespace std::string_literals;
  const std::string nine =
      "windowX=150\r\nwindowY=160\r\nwindowWidth=610\r\nwindowHeight=430\r\nalwaysOnTop=1\r\n"
      "followPlayer=1\r\nsyncRotation=1\r\nmapRotation=45.50\r\nmapZoom=777.0\r\n";
  const std::u16string nine16 =
      u"windowX=150\r\nwindowY=160\r\nwindowWidth=610\r\nwindowHeight=430\r\nalwaysOnTop=1\r\n"
      u"followPlayer=1\r\nsyncRotation=1\r\nmapRotation=45.50\r\nmapZoom=777.0\r\n";
  const Fields all{150, 160, 610, 430, true, true, true, 45.5f, 777.0f};
  const std::string mark = "\xEF\xBB\xBF";
  std::string padded = nine;
  padded.resize(kSettingsFileLimit, ' ');
  struct Case {
    const char* what;
    std::string bytes;
    Fields expected;
  } cases[] = {
      {"UTF-8", nine, all},
      {"UTF-8 with a mark", mark + nine, all},
      {"UTF-16 LE with a mark", utf16(nine16, false, true), all},
      {"UTF-16 BE with a mark", utf16(nine16, true, true), all},
      {"UTF-16 LE without a mark", utf16(nine16, false, false), all},
      {"UTF-16 BE without a mark", utf16(nine16, true, false), all},
      {"UTF-16 with Zürich, Ωmega and a steam engine in a comment",
       utf16(u"; Z\u00fcrich \u03a9mega \U0001F682=9\r\n" + nine16, false, true), all},
      {"UTF-16 with a lone surrogate", utf16(u"\xD800=1\r\n" + nine16, true, true), all},
      {"UTF-16 with an odd last byte", utf16(nine16, false, true) + "7", all},
      {"UTF-16 with an odd last byte right after the last value",
       utf16(nine16.substr(0, nine16.size() - 4), false, true) + "7", all},
      // only an ASCII first character beside a zero byte tells UTF-16
      {"a stray non-ASCII byte and a NUL before UTF-8 lines", "\xE9\0\r\n"s + nine, all},
      {"a mark and nothing else", mark, kUntouched},
      {"a UTF-16 mark and nothing else", "\xFF\xFE", kUntouched},
      {"a NUL ends its line's text", "windowX=150\r\nwindowY=16\0" "0\r\nfollow\0Player=1\r\nmapZoom=777\r\n"s,
       {150, 16, 640, 480, false, false, false, 0.0f, 777.0f}},
      {"a NUL in UTF-16", utf16(std::u16string(u"windowX=150\r\nwindowY=16") + u'\0' + u"0\r\nmapZoom=777\r\n",
                                false, true),
       {150, 16, 640, 480, false, false, false, 0.0f, 777.0f}},
      {"as large as a file may be", padded, all},
      {"one byte larger: absent", padded + " ", kUntouched},
      {"with a mark, as large as a file may be", mark + padded.substr(0, padded.size() - 3), all},
  };
  for (const Case& c : cases) {
    LoadedRecord r(c.bytes);
    EXPECT_EQ(fieldsOf(*r.record), c.expected) << c.what;
  }
}

// A NaN, an infinity or a number no float holds, in any key, is no value:
// alone it leaves the default, after a good line it leaves that line's value.
TEST(WindowSettingsLoad, NonFiniteValuesAreAbsentInEveryKey) {
  const char* keys[] = {"windowX",      "windowY",      "windowWidth", "windowHeight", "alwaysOnTop",
                        "followPlayer", "syncRotation", "mapRotation", "mapZoom"};
  const char* values[] = {"nan", "-nan", "NaN(1)", "inf", "-Infinity", "1e999", "-1e999", "1e39",
                          "0x1p200"};
  for (const char* key : keys) {
    for (const char* value : values) {
      const std::string k(key), v(value);
      LoadedRecord alone(k + "=" + v + "\n");
      EXPECT_EQ(fieldsOf(*alone.record), kUntouched) << k << "=" << v;
      LoadedRecord after(k + "=3\n" + k + "=" + v + "\n");
      LoadedRecord good(k + "=3\n");
      EXPECT_EQ(fieldsOf(*after.record), fieldsOf(*good.record)) << k << "=" << v;
      EXPECT_NE(fieldsOf(*good.record), kUntouched) << k;
    }
  }
}

TEST(WindowSettingsFormat, NineLinesInOrder) {
  WindowRef w = makeWindowRecord();
  atomicStore(w->alwaysOnTop, true);
  atomicStore(w->syncRotation, true);
  atomicStore(w->mapRotation, 12.345f);
  atomicStore(w->mapZoom, 750.25f);
  EXPECT_EQ(formatWindowSettings(*w, ScreenRect{-100, 50, 800, 750}),
            "windowX=-100\nwindowY=50\nwindowWidth=900\nwindowHeight=700\nalwaysOnTop=1\n"
            "followPlayer=0\nsyncRotation=1\nmapRotation=12.35\nmapZoom=750.2\n");
}

TEST(WindowSettingsFormat, NumbersMatchPrintfInTheCLocale) {
  std::setlocale(LC_ALL, "C");
  const float values[] = {0.0f,    -0.0f,  359.999f, 0.005f, 0.015f, 2.675f,  -1e-3f,
                          1e20f,   3.4e38f, 500.0f,  750.25f, 0.05f, -0.05f, INFINITY,
                          -INFINITY, NAN, 16777217.0f};
  for (float v : values) {
    WindowRef w = makeWindowRecord();
    atomicStore(w->mapRotation, v);
    atomicStore(w->mapZoom, v);
    char expected[1024];
    std::snprintf(expected, sizeof expected,
                  "windowX=%d\nwindowY=%d\nwindowWidth=%d\nwindowHeight=%d\nalwaysOnTop=%d\n"
                  "followPlayer=%d\nsyncRotation=%d\nmapRotation=%.2f\nmapZoom=%.1f\n",
                  1, 2, 3, 4, 0, 0, 0, static_cast<double>(v), static_cast<double>(v));
    EXPECT_EQ(formatWindowSettings(*w, ScreenRect{1, 2, 4, 6}), expected) << v;
  }
}

TEST(WindowSettingsFormat, ACommaLocaleChangesNothing) {
  const char* comma = nullptr;
  for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "de_DE"}) {
    if (std::setlocale(LC_ALL, name) && std::strcmp(std::localeconv()->decimal_point, ",") == 0) {
      comma = name;
      break;
    }
  }
  if (comma == nullptr) {
    std::setlocale(LC_ALL, "C");
    GTEST_SKIP() << "no locale with a decimal comma here (the Windows tests cover it)";
  }
  WindowRef w = makeWindowRecord();
  atomicStore(w->mapRotation, 90.5f);
  const std::string text = formatWindowSettings(*w, ScreenRect{0, 0, 10, 10});
  WindowRef back = makeWindowRecord();
  applySettingsLine(*back, "mapRotation=90.5");
  std::setlocale(LC_ALL, "C");
  EXPECT_NE(text.find("mapRotation=90.50\nmapZoom=500.0\n"), std::string::npos) << text;
  EXPECT_EQ(back->mapRotation.load(), 90.5f);
}

TEST(WindowSettingsFormat, WhatIsSavedLoadsBack) {
  WindowRef w = makeWindowRecord();
  atomicStore(w->followPlayer, true);
  atomicStore(w->mapRotation, -45.25f);
  atomicStore(w->mapZoom, 1234.5f);
  const std::string text = formatWindowSettings(*w, ScreenRect{30, 40, 1030, 840});
  LoadedRecord r(text);
  EXPECT_EQ(r.record->nativeWindow->windowX.load(), 30);
  EXPECT_EQ(r.record->nativeWindow->windowY.load(), 40);
  EXPECT_EQ(r.record->nativeWindow->windowWidth.load(), 1000);
  EXPECT_EQ(r.record->nativeWindow->windowHeight.load(), 800);
  EXPECT_FALSE(r.record->alwaysOnTop.load());
  EXPECT_TRUE(r.record->followPlayer.load());
  EXPECT_FALSE(r.record->syncRotation.load());
  EXPECT_EQ(r.record->mapRotation.load(), -45.25f);
  EXPECT_EQ(r.record->mapZoom.load(), 1234.5f);
}

// Found by fuzzing: a saved "-nan" came back as "nan" at the next save. A
// non-finite value (the host may set one) is written as it is, but loads as
// no value: the next window gets the defaults, never a NaN.
TEST(WindowSettingsFormat, ASecondSaveWritesTheSameTextForEveryFiniteFloat) {
  for (float v : {-0.0f, 131072.01f, 1e30f, -1.5e-40f, 3.4e38f, -3.4028235e38f}) {
    WindowRef w = makeWindowRecord();
    atomicStore(w->mapRotation, v);
    atomicStore(w->mapZoom, v);
    const std::string first = formatWindowSettings(*w, ScreenRect{30, 40, 1030, 840});
    LoadedRecord r(first);
    EXPECT_EQ(formatWindowSettings(*r.record, ScreenRect{30, 40, 1030, 840}), first) << v;
  }
  for (float v : {-NAN, NAN, INFINITY, -INFINITY}) {
    WindowRef w = makeWindowRecord();
    atomicStore(w->mapRotation, v);
    atomicStore(w->mapZoom, v);
    LoadedRecord r(formatWindowSettings(*w, ScreenRect{30, 40, 1030, 840}));
    EXPECT_EQ(r.record->mapRotation.load(), 0.0f) << v;
    EXPECT_EQ(r.record->mapZoom.load(), 500.0f) << v;
    EXPECT_EQ(r.record->nativeWindow->windowX.load(), 30) << v;
  }
}

TEST(WindowSettingsPath, BesideTheExecutableAndNeverCut) {
  const std::wstring exe = L"C:\\Games\\Ironvale\\Ironvale.exe";
  const auto length = static_cast<uint32_t>(exe.size());
  EXPECT_EQ(settingsPathFromModulePath(exe.c_str(), length, 260),
            L"C:\\Games\\Ironvale\\Mods\\Vantor\\popout_window.ini");
  EXPECT_EQ(settingsPathFromModulePath(L"Ironvale.exe", 12, 260),
            L"Ironvale.exeMods\\Vantor\\popout_window.ini");
  EXPECT_EQ(settingsPathFromModulePath(L"C:\\", 3, 260), L"C:\\Mods\\Vantor\\popout_window.ini");
  // the system reports a cut path by filling the whole buffer
  EXPECT_EQ(settingsPathFromModulePath(exe.c_str(), length, length), L"");
  // GetModuleFileName reports failure with a length of 0. That and a null path both give an empty
  // result, meaning no settings path.
  EXPECT_EQ(settingsPathFromModulePath(exe.c_str(), 0, 260), L"");
  EXPECT_EQ(settingsPathFromModulePath(nullptr, 5, 260), L"");
}

// Windows refuses paths past its limit: a temporary name longer than the
// settings file's own would make every save fail there, near the limit.
TEST(WindowSettingsPath, TheTemporaryFileFitsWhereverTheFileFits) {
  // 3 + 238 + 18 = 259 characters, the longest path that fits MAX_PATH (260) with its terminating
  // null.
  const std::wstring atLimit =
      L"C:\\" + std::wstring(259 - 3 - 18, L'd') + L"\\popout_window.ini";  // 259 characters
  ASSERT_EQ(atLimit.size(), 259u);
  // The temporary name has 15 characters: "~vn", eight hex digits padded with zeros, and ".tmp".
  // It replaces the file name in the same folder, so a name of 15 characters is the shortest that
  // gets one.
  struct Case {
    std::wstring path, temporary;
  } cases[] = {
      {L"C:\\Games\\Mods\\Vantor\\popout_window.ini", L"C:\\Games\\Mods\\Vantor\\~vn00c0ffee.tmp"},
      {L"popout_window.ini", L"~vn00c0ffee.tmp"},
      {atLimit, atLimit.substr(0, atLimit.size() - 17) + L"~vn00c0ffee.tmp"},
      {L"D:\\x\\fifteen_chars.x", L"D:\\x\\~vn00c0ffee.tmp"},
      {L"D:\\x\\fourteen_char.", L""},  // too short: the save writes in place
      {L"D:\\x\\", L""},
  };
  for (const Case& c : cases) {
    const std::wstring temporary = temporarySettingsPath(c.path, 0xC0FFEE);
    EXPECT_TRUE(temporary == c.temporary) << c.path.size();
    EXPECT_LE(temporary.size(), c.path.size());
  }
  // Different numbers must give different names, and the largest still fits the eight digits, so
  // the length never varies.
  EXPECT_NE(temporarySettingsPath(atLimit, 1), temporarySettingsPath(atLimit, 2));
  EXPECT_TRUE(temporarySettingsPath(atLimit, 0xFFFFFFFFu).substr(atLimit.size() - 17) ==
              L"~vnffffffff.tmp");
}

// A save removes leftovers by this test alone: nothing but its own names.
TEST(WindowSettingsPath, OnlyTheTemporaryNamesOwnPatternIsALeftover) {
  const struct {
    const wchar_t* name;
    bool ours;
  } cases[] = {
      {L"~vn00c0ffee.tmp", true},  {L"~vnffffffff.tmp", true},   {L"~vn0123abcd.tmp", true},
      {L"~vn00C0FFEE.tmp", false},  // never written in capitals
      {L"~vn00c0ffe.tmp", false},   {L"~vn00c0ffee0.tmp", false}, {L"~vn00c0ffeg.tmp", false},
      {L"~vn00c0ffee.TMP", false},  {L"~vn00c0ffee.tmp.bak", false}, {L"~VN00c0ffee.tmp", false},
      {L"~vn00c0ffee_tmp", false},  {L"x~vn00c0ffe.tmp", false},  {L"popout_window.ini", false},
      {L"~vn", false},              {L"", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(isTemporarySettingsName(c.name), c.ours) << std::wstring(c.name).size();
  EXPECT_FALSE(isTemporarySettingsName(nullptr));
  const std::wstring made = temporarySettingsPath(L"C:\\Mods\\Vantor\\popout_window.ini", 0x1234abcd);
  EXPECT_TRUE(isTemporarySettingsName(made.substr(made.find_last_of(L'\\') + 1).c_str()));
}

}  // namespace
