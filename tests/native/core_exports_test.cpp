// The per-window state exports, called as the host calls them.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "core/input_event_queue.h"
#include "core/window_registry.h"
#include "support/registered_window.h"
#include "vantor_native.h"

// The host passes UTF-16: wchar_t on Windows, char16_t in the native build.
#define HOST_TEXT(s) reinterpret_cast<const KXP_Char16*>(u##s)

namespace {

// Drives the exported setters and getters against one registered window and checks the outcome
// either through another export or directly in the window record `w`, so the stored form and the
// reported form are both pinned. The fixture supplies `id`, which the exports take, and `w`, the
// record behind that id. Text goes in as UTF-16 with line feeds between list entries and is
// compared as UTF-8. The name lists are read under their own mutexes, and a test makes its setter
// call before it takes the lock. The last test uses an id that has no record.
struct RegisteredWindow : RegisteredWindowTest {
  std::vector<std::string> locos() {
    // The lock covers only the copy into `out`, so a test compares a snapshot and can call the
    // next setter without holding the mutex.
    std::lock_guard<std::mutex> lock(w->locoListMutex);
    std::vector<std::string> out;
    for (const auto& s : w->locoList) out.emplace_back(s.text);
    return out;
  }
};

TEST_F(RegisteredWindow, GettersReportTheInitialRecord) {
  // Both start at -1, a value no expected result has, so an output the getter fails to write shows
  // up as a mismatch.
  int width = -1, height = -1;
  KXPOPOUT_GetWindowSize(id, &width, &height);
  EXPECT_EQ(width, 800);
  EXPECT_EQ(height, 600);
  int follow = -1, sync = -1;
  float rotation = -1, zoom = -1;
  KXPOPOUT_GetPersistedState(id, &follow, &sync, &rotation, &zoom);
  EXPECT_EQ(follow, 0);
  EXPECT_EQ(sync, 0);
  EXPECT_EQ(rotation, 0.0f);
  // 500 is also the zoom reported for an id without a window, so a fresh record and a missing one
  // look alike here.
  EXPECT_EQ(zoom, 500.0f);
}

TEST_F(RegisteredWindow, ClosedWindowReportsZeroSizeButKeepsItsState) {
  w->open.store(false);
  int width = -1, height = -1;
  KXPOPOUT_GetWindowSize(id, &width, &height);
  EXPECT_EQ(width, 0);
  EXPECT_EQ(height, 0);
  // A setter still reaches the record after `open` turns false: the size depends on `open`, while
  // the view state can be changed and read as before.
  KXPOPOUT_SetMapRotation(id, 33.0f);
  int follow, sync;
  float rotation, zoom;
  KXPOPOUT_GetPersistedState(id, &follow, &sync, &rotation, &zoom);
  EXPECT_EQ(rotation, 33.0f);
}

TEST_F(RegisteredWindow, SettersStoreValuesUnchanged) {
  KXPOPOUT_SetFollowPlayer(id, true);
  KXPOPOUT_SetMapSyncPlayer(id, true);
  // 725.5 is more than two full turns and the zoom below is negative: neither may be wrapped or
  // clamped on the way in.
  KXPOPOUT_SetMapRotation(id, 725.5f);
  KXPOPOUT_SetMapZoom(id, -3.0f);
  KXPOPOUT_SetPanDisablesFollow(id, false);
  KXPOPOUT_SetRightClickRecenter(id, false);
  KXPOPOUT_SetTerravueInstalled(id, true);
  // The two capabilities get opposite values, and the four scales in the next call all differ, so
  // arguments stored in the wrong fields are caught.
  KXPOPOUT_SetTerravueCaps(id, true, false);
  KXPOPOUT_SetTVState(id, 0x5, 1.1f, 1.2f, 1.3f, 1.4f);
  KXPOPOUT_SetIconCullingState(id, false, 0.25f, false, 2.0f, false, false, 3.0f);
  int follow, sync;
  float rotation, zoom;
  KXPOPOUT_GetPersistedState(id, &follow, &sync, &rotation, &zoom);
  EXPECT_EQ(follow, 1);
  EXPECT_EQ(sync, 1);
  EXPECT_EQ(rotation, 725.5f);
  EXPECT_EQ(zoom, -3.0f);
  EXPECT_FALSE(w->panDisablesFollow.load());
  EXPECT_FALSE(w->rightClickRecenters.load());
  EXPECT_TRUE(w->terravueInstalled.load());
  EXPECT_TRUE(w->terravueCapA.load());
  EXPECT_FALSE(w->terravueCapB.load());
  EXPECT_EQ(w->terravueFlags.load(), 5);
  // Comparing floats exactly works because the value is only stored and loaded; any arithmetic on
  // the way could change the last bit.
  EXPECT_EQ(w->terravueFlareScale.load(), 1.1f);
  EXPECT_EQ(w->terravueJunctionScale.load(), 1.2f);
  EXPECT_EQ(w->terravueTrackWidthScale.load(), 1.3f);
  EXPECT_EQ(w->terravueCrossingScale.load(), 1.4f);
  EXPECT_FALSE(w->hideCarsWhenZoomedOut.load());
  EXPECT_EQ(w->cullThreshold.load(), 0.25f);
  EXPECT_FALSE(w->hideMuTrailingUnits.load());
  EXPECT_EQ(w->locoIconBoost.load(), 2.0f);
  EXPECT_FALSE(w->showEotd.load());
  EXPECT_FALSE(w->hideEotdWhenIconsVisible.load());
  EXPECT_EQ(w->eotdDotSize.load(), 3.0f);
}

// The drawing makes a non-finite rotation safe where it reads it; what the
// host stored is what the host gets back.
TEST_F(RegisteredWindow, NonFiniteViewStateIsReportedAsStored) {
  KXPOPOUT_SetMapRotation(id, INFINITY);
  KXPOPOUT_SetMapZoom(id, NAN);
  int follow, sync;
  float rotation = 0, zoom = 0;
  KXPOPOUT_GetPersistedState(id, &follow, &sync, &rotation, &zoom);
  EXPECT_EQ(rotation, INFINITY);
  // NaN is unequal even to itself, so an equality check would fail on a correctly stored value.
  EXPECT_TRUE(std::isnan(zoom));
}

TEST_F(RegisteredWindow, FrameTextureStoresRectangleAndTexture) {
  // The address of a local int serves as the texture handle; the checks compare only the pointer.
  int texture = 0;
  // v0 = 1 and v1 = 0 describe a rectangle flipped top to bottom, and the order must survive.
  KXPOPOUT_SetFrameTexture(id, &texture, 0.0f, 1.0f, 1.0f, 0.0f);
  EXPECT_EQ(w->frameTexture.load(), &texture);
  EXPECT_EQ(w->frameV0.load(), 1.0f);
  EXPECT_EQ(w->frameV1.load(), 0.0f);
  // A null texture is a value to store, unlike a null text, which leaves the old one in place.
  KXPOPOUT_SetFrameTexture(id, nullptr, 0, 0, 1, 1);
  EXPECT_EQ(w->frameTexture.load(), nullptr);
}

TEST_F(RegisteredWindow, StatusTextReplacesAndIgnoresNull) {
  KXPOPOUT_SetStatusText(id, HOST_TEXT("Speed 40 km/h \u2013 ok"));
  // The dash is one UTF-16 unit but three UTF-8 bytes, e2 80 93, so the buffer needs more bytes
  // than the text has units.
  EXPECT_STREQ(w->statusText, "Speed 40 km/h \xe2\x80\x93 ok");
  KXPOPOUT_SetStatusText(id, nullptr);
  EXPECT_STREQ(w->statusText, "Speed 40 km/h \xe2\x80\x93 ok");
  KXPOPOUT_SetStatusText(id, HOST_TEXT(""));
  EXPECT_STREQ(w->statusText, "");
}

TEST_F(RegisteredWindow, ListsReplaceWholeAndIgnoreNull) {
  KXPOPOUT_SetLocoList(id, HOST_TEXT("GP9 #12\nSW1500 #4"));
  EXPECT_EQ(locos(), (std::vector<std::string>{"GP9 #12", "SW1500 #4"}));
  KXPOPOUT_SetLocoList(id, nullptr);
  EXPECT_EQ(locos().size(), 2u);
  // An empty text clears the list to no entries at all, not to a single empty entry.
  KXPOPOUT_SetLocoList(id, HOST_TEXT(""));
  EXPECT_TRUE(locos().empty());
  KXPOPOUT_SetLocationList(id, HOST_TEXT("Whittier\nSylva"));
  std::lock_guard<std::mutex> lock(w->locationListMutex);
  ASSERT_EQ(w->locationList.size(), 2u);
  EXPECT_STREQ(w->locationList[1].text, "Sylva");
}

// A list the host builds from huge or hostile data: what is kept, and that
// the slots were reserved exactly (capacity is the count, nothing regrown).
TEST_F(RegisteredWindow, ListsKeepAtMostTheCappedEntriesReservedExactly) {
  // Becomes "N0\nN1\n" and so on up to N4999. Counting starts at zero, so the 4096th and last kept
  // entry is N4095.
  std::u16string numbered;
  for (int i = 0; i < 5000; ++i) numbered += u"N" + [&] {
    std::u16string d;
    for (char c : std::to_string(i)) d += static_cast<char16_t>(c);
    return d;
  }() + u"\n";
  // `entries` is the expected size and `last` the text of the final kept entry. With the cap's
  // number of line feeds plus "x", the x would be one entry too many and is dropped. With three
  // units left before the read limit, "\nBCDEF" gives a line feed, B and C, hence "BC". With four
  // left, the fourth is a lone high surrogate, which turns into U+FFFD (ef bf bd). An overlong
  // entry keeps one byte less than its slot for the terminator.
  struct Case {
    const char* what;
    std::u16string list;
    size_t entries;
    std::string last;
  } cases[] = {
      {"a million line feeds", std::u16string(1000000, u'\n'), kNameListMaxEntries, ""},
      {"exactly the cap with a trailing line feed", std::u16string(kNameListMaxEntries, u'\n'),
       kNameListMaxEntries, ""},
      {"one past the cap", std::u16string(kNameListMaxEntries, u'\n') + u"x",
       kNameListMaxEntries, ""},
      {"5000 names", numbered, kNameListMaxEntries, "N4095"},
      {"16 million units of one entry", std::u16string(16u << 20, u'a') + u"\nB", 1,
       std::string(kListSlotBytes - 1, 'a')},
      {"an entry that starts past the read limit", std::u16string(kNameListMaxUnits, u'a') + u"\nB",
       1, std::string(kListSlotBytes - 1, 'a')},
      {"an entry cut by the read limit", std::u16string(kNameListMaxUnits - 3, u'a') + u"\nBCDEF",
       2, "BC"},
      // the high half is the last unit read: the low half is not joined to it
      {"a pair cut by the read limit", std::u16string(kNameListMaxUnits - 4, u'a') + u"\nBC\U0001F682",
       2, "BC\xef\xbf\xbd"},
  };
  for (const Case& c : cases) {
    KXPOPOUT_SetLocoList(id, reinterpret_cast<const KXP_Char16*>(c.list.c_str()));
    // Released at the end of each pass, so the next setter call does not run while this thread
    // holds the mutex.
    std::lock_guard<std::mutex> lock(w->locoListMutex);
    // Has to be an ASSERT: back() below is undefined on an empty vector.
    ASSERT_EQ(w->locoList.size(), c.entries) << c.what;
    // All cases share one window, so this also covers shrinking: after 4096 names, a list of one
    // entry must not keep the old storage.
    EXPECT_EQ(w->locoList.capacity(), c.entries) << c.what;
    EXPECT_EQ(w->locoList.back().text, c.last) << c.what;
  }
  // the location list has the same caps
  KXPOPOUT_SetLocationList(id, reinterpret_cast<const KXP_Char16*>(cases[0].list.c_str()));
  std::lock_guard<std::mutex> lock(w->locationListMutex);
  EXPECT_EQ(w->locationList.size(), kNameListMaxEntries);
  EXPECT_EQ(w->locationList.capacity(), kNameListMaxEntries);
}

// Every output pointer may be null, alone or with the others; the rest are
// still written.
TEST_F(RegisteredWindow, GettersSkipNullOutputs) {
  // Follow 1 and zoom 750 differ from the defaults 0 and 500, so the loop can tell the window's
  // answers from those for id 0.
  KXPOPOUT_SetFollowPlayer(id, true);
  KXPOPOUT_SetMapZoom(id, 750.0f);
  for (const int32_t who : {id, 0}) {  // a window, and no window (the defaults)
    // Four outputs give 16 combinations; the size getter looks at the two low bits only. With mask
    // 2 the width pointer is null and `width` stays -1, while `height` becomes 600 for the window
    // and 0 for id 0.
    for (unsigned mask = 0; mask < 16; ++mask) {  // bit k set: output k is given
      int width = -1, height = -1;
      KXPOPOUT_GetWindowSize(who, mask & 1 ? &width : nullptr, mask & 2 ? &height : nullptr);
      EXPECT_EQ(width, mask & 1 ? (who ? 800 : 0) : -1);
      EXPECT_EQ(height, mask & 2 ? (who ? 600 : 0) : -1);
      int follow = -1, sync = -1;
      float rotation = -1.0f, zoom = -1.0f;
      KXPOPOUT_GetPersistedState(who, mask & 1 ? &follow : nullptr, mask & 2 ? &sync : nullptr,
                                 mask & 4 ? &rotation : nullptr, mask & 8 ? &zoom : nullptr);
      EXPECT_EQ(follow, mask & 1 ? (who ? 1 : 0) : -1);
      EXPECT_EQ(sync, mask & 2 ? 0 : -1);
      EXPECT_EQ(rotation, mask & 4 ? 0.0f : -1.0f);
      EXPECT_EQ(zoom, mask & 8 ? (who ? 750.0f : 500.0f) : -1.0f);
    }
  }
  pushEvent(w->events, InputEvent{6, 1.0f, 0.0f, 0.0f});
  EXPECT_EQ(KXPOPOUT_PollInputEvents(id, nullptr, 4), 0);
  EXPECT_EQ(queuedEventCount(w->events), 1) << "a poll into null leaves the queue alone";
}

TEST(UnregisteredId, GettersReportDefaultsAndSettersDoNothing) {
  const int32_t id = drawWindowId();  // drawn, never registered
  int width = 5, height = 5;
  KXPOPOUT_GetWindowSize(id, &width, &height);
  EXPECT_EQ(width, 0);
  EXPECT_EQ(height, 0);
  int follow = 5, sync = 5;
  float rotation = 5, zoom = 5;
  KXPOPOUT_GetPersistedState(id, &follow, &sync, &rotation, &zoom);
  EXPECT_EQ(follow, 0);
  EXPECT_EQ(sync, 0);
  EXPECT_EQ(rotation, 0.0f);
  EXPECT_EQ(zoom, 500.0f);
  // There is no record to inspect afterwards, so these calls only have to return without failing.
  KXPOPOUT_SetStatusText(id, HOST_TEXT("x"));
  KXPOPOUT_SetLocoList(id, HOST_TEXT("a"));
  KXPOPOUT_SetFrameTexture(id, nullptr, 0, 0, 1, 1);
  InputEvent out[2];
  EXPECT_EQ(KXPOPOUT_PollInputEvents(id, out, 2), 0);
}

}  // namespace
