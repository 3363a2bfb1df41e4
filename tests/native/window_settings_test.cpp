// The settings file's contents without a window: number conversion against
// the C library, line parsing edge cases, the nine-line format and the path
// rule.
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/atomic_store.h"
#include "core/window_registry.h"
#include "window/window_settings.h"

namespace {

// Checks the settings text in both directions. Loading tests put text through LoadedRecord, which
// hands it to readWindowSettings as a file, and then inspect the record's fields. Saving tests
// compare the output of formatWindowSettings as text, and the round-trip tests feed that output
// back into LoadedRecord. The locale is state shared by the whole process, so tests that depend on
// it select "C" themselves, and the comma-locale test puts "C" back before it ends.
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
  };
  // The same double, bit for bit (a -0 is not a 0); a NaN matches a NaN of its sign.
  auto same = [](double a, double b) {
    // NaNs need a branch of their own: two of them may differ in their payload bits, which the
    // memcmp below would count as a mismatch.
    if (std::isnan(a) || std::isnan(b))
      return std::isnan(a) && std::isnan(b) && std::signbit(a) == std::signbit(b);
    return std::memcmp(&a, &b, sizeof a) == 0;
  };
  for (const char* text : cases) {
    EXPECT_TRUE(same(parseSettingsNumber(text), std::strtod(text, nullptr))) << "\"" << text << "\"";
  }
  // Expected values come from strtod at run time, so each row only has to be an interesting text.
  // "0x1p+-5", for instance, has no valid exponent, so strtod stops before the "p" and gives 1.
  for (const char* text : tricky) {
    EXPECT_TRUE(same(parseSettingsNumber(text), std::strtod(text, nullptr))) << "\"" << text << "\"";
  }
  // Only NaN-ness is checked here; signs are compared by the loop above, for texts such as "+nan".
  EXPECT_TRUE(std::isnan(parseSettingsNumber("nan")));
  EXPECT_TRUE(std::isnan(parseSettingsNumber(" -nan(ind)")));
}

// A record with the requested size already in place, as the window thread
// leaves it before loading.
struct LoadedRecord {
  WindowRef record = makePopoutWindow();
  explicit LoadedRecord(const std::string& fileText) {
    // The two sizes let a test tell a missing line from an unusable one: without a windowWidth
    // line the width stays 640, while "windowWidth=3e9" turns it into 0.
    atomicStore(record->windowWidth, 640);
    atomicStore(record->windowHeight, 480);
    // tmpfile opens in binary mode, so a CR LF in the test text reaches the reader unchanged on
    // Windows too. The file is deleted when it is closed.
    std::FILE* file = std::tmpfile();
    EXPECT_NE(file, nullptr);
    // gtest's fatal assertions cannot be used in a constructor, so the failure is recorded above
    // and the body returns with nothing loaded.
    if (file == nullptr) return;
    std::fwrite(fileText.data(), 1, fileText.size(), file);
    // Besides going back to the start, this is the repositioning that C requires between writing
    // to a stream and reading from it.
    std::rewind(file);
    readWindowSettings(file, *record);
    std::fclose(file);
  }
};

TEST(WindowSettingsLoad, OnlyAZoomLineKeepsTheRequestedSizeAndDefaultPosition) {
  LoadedRecord r("mapZoom=750.5\n");
  EXPECT_EQ(r.record->mapZoom.load(), 750.5f);
  EXPECT_EQ(r.record->windowX.load(), kNoSavedPosition);
  EXPECT_EQ(r.record->windowY.load(), kNoSavedPosition);
  EXPECT_EQ(r.record->windowWidth.load(), 640);
  EXPECT_EQ(r.record->windowHeight.load(), 480);
  EXPECT_FALSE(r.record->alwaysOnTop.load());
}

// A flag is true when its number, held as a float, differs from 0. "yes" contains no number and
// reads as 0, hence false; NaN is unequal to 0, hence true; 0.001 is true because nothing
// truncates it to an integer first.
TEST(WindowSettingsLoad, BooleanValues) {
  struct Case {
    const char* value;
    bool expected;
  } cases[] = {{"0", false}, {"0.0", false}, {"-0", false}, {"1", true},   {"2", true},
               {"yes", false}, {"", false},  {"nan", true}, {"0.001", true}, {" 1", true},
               {"1e-50", false}};  // narrows to a float 0
  for (const Case& c : cases) {
    for (const char* key : {"alwaysOnTop", "followPlayer", "syncRotation"}) {
      LoadedRecord r(std::string(key) + "=" + c.value + "\n");
      const PopoutWindow& w = *r.record;
      // The last branch takes whatever key is left, so a key added to the list above needs a
      // branch here, or syncRotation would be checked in its place.
      const bool got = std::strcmp(key, "alwaysOnTop") == 0    ? w.alwaysOnTop.load()
                       : std::strcmp(key, "followPlayer") == 0 ? w.followPlayer.load()
                                                               : w.syncRotation.load();
      EXPECT_EQ(got, c.expected) << key << "=" << c.value;
    }
  }
}

// What "absent" means depends on the field: 1e10 leaves a position at kNoSavedPosition, while 3e9
// or inf makes a width 0 rather than the earlier 640. A negative width that fits, such as -5, is
// stored as it is; loading does not judge whether a size is usable.
TEST(WindowSettingsLoad, IntegerFieldsTruncateAndOutOfRangeMeansAbsent) {
  struct Case {
    const char* text;
    int32_t x, width;
  } cases[] = {
      {"windowX=123.9\nwindowWidth=700.7\n", 123, 700},
      {"windowX=-0.5\n", 0, 640},  // toward zero: a position of 0
      {"windowX=-20\nwindowWidth=-5\n", -20, -5},
      {"windowX=1e10\nwindowWidth=3e9\n", kNoSavedPosition, 0},
      {"windowX=-3e9\nwindowWidth=-3e9\n", kNoSavedPosition, 0},
      {"windowX=nan\nwindowWidth=inf\n", kNoSavedPosition, 0},
      {"windowX=2147483520\n", 2147483520, 640},  // the largest float below 2^31
      {"windowX=2147483648\n", kNoSavedPosition, 640},
      {"windowX=-2147483648\n", INT32_MIN, 640},  // fits, and is no position
      {"windowX=-1\n", -1, 640},  // a position on a monitor left of the primary one
      {"windowX=word\nwindowWidth=\n", 0, 0},  // no number reads as 0
  };
  for (const Case& c : cases) {
    LoadedRecord r(c.text);
    EXPECT_EQ(r.record->windowX.load(), c.x) << c.text;
    EXPECT_EQ(r.record->windowWidth.load(), c.width) << c.text;
  }
}

// The last line wins even when its value is no number: after 5 and 6, "windowX=x" leaves 0, not 6.
// Rows without a valid mapZoom line expect 500, the zoom of a new record.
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
      {"mapZoom=1e300\n", kNoSavedPosition, INFINITY},
      {"mapZoom=1,5\n", kNoSavedPosition, 1.0f},  // a comma is no separator
      {"", kNoSavedPosition, 500.0f},
  };
  for (const Case& c : cases) {
    LoadedRecord r(c.text);
    EXPECT_EQ(r.record->windowX.load(), c.x) << c.text;
    EXPECT_EQ(r.record->mapZoom.load(), c.zoom) << c.text;
  }
}

TEST(WindowSettingsLoad, LongLinesArriveInPiecesOfOneHundredTwentySevenBytes) {
  // a 137-character line: its last ten characters are read as a line of their own
  LoadedRecord tail(std::string(127, 'x') + "mapZoom=42\n");
  EXPECT_EQ(tail.record->mapZoom.load(), 42.0f);
  // a 200-character value: the first piece holds the key, the rest has no "="
  LoadedRecord value("mapRotation=" + std::string(188, '1') + "\nwindowX=3\n");
  // The key and "=" take 12 of the 127 bytes, leaving 115 ones in the first piece. That is about
  // 1.1e114, beyond the float range, so it narrows to infinity.
  EXPECT_EQ(value.record->mapRotation.load(), INFINITY);
  EXPECT_EQ(value.record->windowX.load(), 3);
  // exactly 127 characters before the newline: one piece, then an empty one
  LoadedRecord exact("mapZoom=" + std::string(118, '0') + "9\nwindowY=4\n");
  // 8 characters of key and "=", 118 zeros and the 9 make 127. A piece one byte shorter would lose
  // the 9 and read 0.
  EXPECT_EQ(exact.record->mapZoom.load(), 9.0f);
  EXPECT_EQ(exact.record->windowY.load(), 4);
}

TEST(WindowSettingsFormat, NineLinesInOrder) {
  WindowRef w = makePopoutWindow();
  atomicStore(w->alwaysOnTop, true);
  atomicStore(w->syncRotation, true);
  // The nearest float lies slightly above 12.345, so two decimals give 12.35.
  atomicStore(w->mapRotation, 12.345f);
  // 750.25 is exact in binary and so a true tie at one decimal; it goes to the even digit, 750.2.
  atomicStore(w->mapZoom, 750.25f);
  // Position and size come from the rectangle's edges, not from the record: the width is 800 -
  // (-100) = 900 and the height 750 - 50 = 700.
  EXPECT_EQ(formatWindowSettings(*w, ScreenRect{-100, 50, 800, 750}),
            "windowX=-100\nwindowY=50\nwindowWidth=900\nwindowHeight=700\nalwaysOnTop=1\n"
            "followPlayer=0\nsyncRotation=1\nmapRotation=12.35\nmapZoom=750.2\n");
}

TEST(WindowSettingsFormat, NumbersMatchPrintfInTheCLocale) {
  std::setlocale(LC_ALL, "C");
  // The values cover rounding at both precisions, signed zeros and non-finite numbers. 16777217 is
  // 2^24 + 1, which a float cannot hold, so it is stored as 16777216.
  const float values[] = {0.0f,    -0.0f,  359.999f, 0.005f, 0.015f, 2.675f,  -1e-3f,
                          1e20f,   3.4e38f, 500.0f,  750.25f, 0.05f, -0.05f, INFINITY,
                          -INFINITY, NAN, 16777217.0f};
  for (float v : values) {
    WindowRef w = makePopoutWindow();
    atomicStore(w->mapRotation, v);
    atomicStore(w->mapZoom, v);
    // "%f" writes out all integer digits, 39 of them for 3.4e38, and the value appears twice.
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
    // setlocale returns null for a locale that is not installed and changes nothing. On success
    // the locale stays active, which is what the conversions below need.
    if (std::setlocale(LC_ALL, name) && std::strcmp(std::localeconv()->decimal_point, ",") == 0) {
      comma = name;
      break;
    }
  }
  if (comma == nullptr) {
    // A candidate may have been set and then rejected for its decimal point, so the locale is
    // reset before the skip leaves the test.
    std::setlocale(LC_ALL, "C");
    GTEST_SKIP() << "no locale with a decimal comma here (the Windows tests cover it)";
  }
  WindowRef w = makePopoutWindow();
  atomicStore(w->mapRotation, 90.5f);
  const std::string text = formatWindowSettings(*w, ScreenRect{0, 0, 10, 10});
  WindowRef back = makePopoutWindow();
  // A conversion that followed the locale would stop at the point and read 90.
  applySettingsLine(*back, "mapRotation=90.5");
  std::setlocale(LC_ALL, "C");
  EXPECT_NE(text.find("mapRotation=90.50\nmapZoom=500.0\n"), std::string::npos) << text;
  EXPECT_EQ(back->mapRotation.load(), 90.5f);
}

// The rotation and zoom are exact in binary and fit the two and one decimals written, so they can
// be compared with ==.
TEST(WindowSettingsFormat, WhatIsSavedLoadsBack) {
  WindowRef w = makePopoutWindow();
  atomicStore(w->followPlayer, true);
  atomicStore(w->mapRotation, -45.25f);
  atomicStore(w->mapZoom, 1234.5f);
  const std::string text = formatWindowSettings(*w, ScreenRect{30, 40, 1030, 840});
  LoadedRecord r(text);
  EXPECT_EQ(r.record->windowX.load(), 30);
  EXPECT_EQ(r.record->windowY.load(), 40);
  EXPECT_EQ(r.record->windowWidth.load(), 1000);
  EXPECT_EQ(r.record->windowHeight.load(), 800);
  EXPECT_FALSE(r.record->alwaysOnTop.load());
  EXPECT_TRUE(r.record->followPlayer.load());
  EXPECT_FALSE(r.record->syncRotation.load());
  EXPECT_EQ(r.record->mapRotation.load(), -45.25f);
  EXPECT_EQ(r.record->mapZoom.load(), 1234.5f);
}

// Found by fuzzing: a saved "-nan" came back as "nan" at the next save.
TEST(WindowSettingsFormat, ASecondSaveWritesTheSameTextForEveryFloat) {
  for (float v : {-NAN, NAN, INFINITY, -INFINITY, -0.0f, 131072.01f, 1e30f, -1.5e-40f}) {
    WindowRef w = makePopoutWindow();
    atomicStore(w->mapRotation, v);
    atomicStore(w->mapZoom, v);
    const std::string first = formatWindowSettings(*w, ScreenRect{30, 40, 1030, 840});
    LoadedRecord r(first);
    EXPECT_EQ(formatWindowSettings(*r.record, ScreenRect{30, 40, 1030, 840}), first) << v;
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

}  // namespace
