// The C# bindings driven against the library's portable exports under Mono:
// layouts and marshalling attributes, then every setter read back through the
// getters, the polled events or the test library's state probes. Values are
// distinct per parameter and passed by name, so a binding whose parameters
// are declared in the wrong order delivers them to the wrong fields.
using System;
using System.Collections.Generic;
using System.Reflection;
using System.Runtime.InteropServices;
using System.Text;
using VantorNative;

static class Probe
{
    const string Lib = NativeMethods.Library;  // the test library, mapped like the bindings
    [DllImport(Lib)] public static extern int VNTEST_WindowFlags(int id, [Out] byte[] flags, int capacity);
    [DllImport(Lib)] public static extern int VNTEST_WindowNumbers(int id, [Out] float[] values, int capacity, out int flags, out IntPtr texture);
    [DllImport(Lib)] public static extern int VNTEST_WindowText(int id, int what, int index, [Out] byte[] text, int capacity);
    [DllImport(Lib)] public static extern void VNTEST_WindowCounts(int id, [Out] int[] counts);
    [DllImport(Lib)] public static extern int VNTEST_Label(int id, int index, [Out] float[] values, [Out] int[] runs, [Out] float[] point);
    [DllImport(Lib)] public static extern int VNTEST_Theme([Out] float[] rgba);
    [DllImport(Lib)] public static extern void VNTEST_Overlay([Out] float[] values, [Out] int[] ints, [Out] IntPtr[] textures);
    [DllImport(Lib)] public static extern int VNTEST_OverlayKeys([Out] int[] masks, [Out] uint[] chars);
    [DllImport(Lib)] public static extern void VNTEST_PushEvent(int id, int kind, float x, float y, float value);
    [DllImport(Lib)] public static extern void VNTEST_SetWantsMouse(int id, int wants);
    [DllImport(Lib)] public static extern void VNTEST_SetOverlayMapRect(float x, float y, float width, float height);
    [DllImport(Lib)] public static extern void VNTEST_SetOpen(int id, int open);

    // Indices into VNTEST_WindowFlags.
    public const int FollowPlayer = 0, SyncRotation = 1, PanDisablesFollow = 2, RightClickRecenters = 3,
        TerravueInstalled = 4, CapA = 5, CapB = 6, HideCars = 7, HideMu = 8, ShowEotd = 9,
        HideEotdWhenIcons = 10, TrackLabelsEnabled = 11, StyleSwitches = 12, HideOverlaps = 21;
    // Indices into VNTEST_WindowNumbers.
    public const int Rotation = 0, Zoom = 1, FrameUv = 2, Cull = 6, Boost = 7, EotdSize = 8, TvScales = 9,
        StyleNumbers = 13;

    public static byte[] Flags(int id)
    {
        var flags = new byte[32];
        Array.Resize(ref flags, VNTEST_WindowFlags(id, flags, flags.Length));
        return flags;
    }
    public static float[] Numbers(int id, out int tvFlags, out IntPtr texture)
    {
        var values = new float[32];
        Array.Resize(ref values, VNTEST_WindowNumbers(id, values, values.Length, out tvFlags, out texture));
        return values;
    }
    public static float[] Numbers(int id) { int f; IntPtr t; return Numbers(id, out f, out t); }
    public static string Text(int id, int what, int index)
    {
        var bytes = new byte[512];
        int n = VNTEST_WindowText(id, what, index, bytes, bytes.Length);
        return n < 0 ? null : Encoding.UTF8.GetString(bytes, 0, Math.Min(n, bytes.Length - 1));
    }
    public static int[] Counts(int id) { var c = new int[4]; VNTEST_WindowCounts(id, c); return c; }
    public static List<string> List(int id, int what)
    {
        var names = new List<string>();
        for (string s; (s = Text(id, what, names.Count)) != null;) names.Add(s);
        return names;
    }
}

static class BindingsTest
{
    static int passed, failed;
    static List<string> problems = new List<string>();

    static void Expect(bool condition, string what)
    {
        if (!condition) problems.Add(what);
    }
    static void Equal<T>(T want, T got, string what)
    {
        if (!EqualityComparer<T>.Default.Equals(want, got)) problems.Add(what + ": want " + want + ", got " + got);
    }
    static string Bytes(byte[] b) { return BitConverter.ToString(b); }

    static void Case(string name, Action body)
    {
        problems.Clear();
        try { body(); }
        catch (Exception e) { problems.Add("threw " + e.GetType().Name + ": " + e.Message); }
        if (problems.Count == 0) { ++passed; Console.WriteLine("[  OK  ] " + name); return; }
        ++failed;
        Console.WriteLine("[ FAIL ] " + name);
        foreach (string p in problems) Console.WriteLine("         " + p);
    }

    static IEnumerable<MethodInfo> Bindings()
    {
        foreach (MethodInfo m in typeof(NativeMethods).GetMethods(BindingFlags.Static | BindingFlags.Public | BindingFlags.NonPublic))
            if ((m.Attributes & MethodAttributes.PinvokeImpl) != 0) yield return m;
    }

    // Exports that live in the Windows-only part of the library.
    static readonly HashSet<string> WindowsOnly = new HashSet<string> {
        "KXPOPOUT_CreateWindow", "KXPOPOUT_DestroyWindow", "KXPOPOUT_GetRenderEventFunc",
        "UnityPluginLoad", "UnityPluginUnload" };

    static int Main()
    {
        Case("records have the library's layout", () =>
        {
            Equal(16, Marshal.SizeOf(typeof(InputEvent)), "InputEvent size");
            Equal(144, Marshal.SizeOf(typeof(ThemePalette)), "ThemePalette size");
            string[] fields = { "kind", "x", "y", "value" };
            for (int i = 0; i < fields.Length; ++i)
                Equal(4 * i, (int)Marshal.OffsetOf(typeof(InputEvent), fields[i]), "InputEvent." + fields[i]);
            string[] slots = { "windowBg", "accent", "text", "popupBg", "mapTint", "compassFace", "compassNorth",
                               "compassSouth", "reservedColor" };
            for (int i = 0; i < slots.Length; ++i)
                Equal(16 * i, (int)Marshal.OffsetOf(typeof(ThemePalette), slots[i]), "ThemePalette." + slots[i]);
            Equal(NativeMethods.OverlayEventId, NativeMethods.KXPOPOUT_GetOverlayEventId(), "overlay event id");
            Equal(99024897, RenderEvents.OverlayId, "RenderEvents.OverlayId");
        });

        Case("every binding: C calling convention, UTF-16 strings, one-byte bools in and out, export present", () =>
        {
            int count = 0;
            foreach (MethodInfo m in Bindings())
            {
                ++count;
                var import = (DllImportAttribute)m.GetCustomAttributes(typeof(DllImportAttribute), false)[0];
                Equal(CallingConvention.Cdecl, import.CallingConvention, m.Name + " calling convention");
                Equal(CharSet.Unicode, import.CharSet, m.Name + " character set");
                foreach (ParameterInfo p in m.GetParameters())
                {
                    Type t = p.ParameterType.IsByRef ? p.ParameterType.GetElementType() : p.ParameterType;
                    var marshal = p.GetCustomAttributes(typeof(MarshalAsAttribute), false);
                    UnmanagedType? as_ = marshal.Length > 0 ? ((MarshalAsAttribute)marshal[0]).Value : (UnmanagedType?)null;
                    if (t == typeof(bool)) Equal(UnmanagedType.U1, as_.GetValueOrDefault(UnmanagedType.Bool), m.Name + "(" + p.Name + ")");
                    if (t == typeof(string)) Equal(UnmanagedType.LPWStr, as_.GetValueOrDefault(UnmanagedType.LPStr), m.Name + "(" + p.Name + ")");
                }
                if (m.ReturnType == typeof(bool))
                {
                    var ret = m.ReturnParameter.GetCustomAttributes(typeof(MarshalAsAttribute), false);
                    UnmanagedType? as_ = ret.Length > 0 ? ((MarshalAsAttribute)ret[0]).Value : (UnmanagedType?)null;
                    Equal(UnmanagedType.U1, as_.GetValueOrDefault(UnmanagedType.Bool), m.Name + " result");
                }
                if (WindowsOnly.Contains(m.Name)) continue;
                try { Marshal.Prelink(m); }
                catch (Exception e) { problems.Add(m.Name + ": " + e.GetType().Name); }
            }
            Equal(44, count, "bindings");
            var one = new bool[] { true };
            Equal(1, Buffer.ByteLength(one), "bool[] element size");
        });

        int id = NativeMethods.KXPOPOUT_GetOverlayWindowHandle();
        const int Unknown = 424242;

        Case("window getters: the overlay's record, and defaults for an unknown id", () =>
        {
            Expect(id > 0, "overlay window id " + id);
            Equal(id, NativeMethods.KXPOPOUT_GetOverlayWindowHandle(), "second call");
            int w, h;
            NativeMethods.KXPOPOUT_GetWindowSize(id, width: out w, height: out h);
            Equal("800x600", w + "x" + h, "record's initial client size");
            NativeMethods.KXPOPOUT_GetWindowSize(Unknown, width: out w, height: out h);
            Equal("0x0", w + "x" + h, "unknown id");
            int follow, sync; float rotation, zoom;
            NativeMethods.KXPOPOUT_GetPersistedState(Unknown, followPlayer: out follow, syncRotation: out sync, mapRotation: out rotation, mapZoom: out zoom);
            Equal("0 0 0 500", follow + " " + sync + " " + rotation + " " + zoom, "unknown id");
        });

        Case("open or not: the record's open flag as a one-byte bool, false for an unknown id", () =>
        {
            Equal(true, NativeMethods.KXPOPOUT_IsWindowOpen(id), "the overlay's record");
            Probe.VNTEST_SetOpen(id, 0);  // as the window thread does when the player closes a window
            Equal(false, NativeMethods.KXPOPOUT_IsWindowOpen(id), "closed");
            Probe.VNTEST_SetOpen(id, 1);
            Equal(true, NativeMethods.KXPOPOUT_IsWindowOpen(id), "open again");
            Equal(false, NativeMethods.KXPOPOUT_IsWindowOpen(Unknown), "unknown id");
            Equal(false, NativeMethods.KXPOPOUT_IsWindowOpen(0), "id 0");
        });

        Case("one-flag setters: C# true and false arrive as 1 and 0, each in its own field", () =>
        {
            var setters = new KeyValuePair<int, Action<bool>>[] {
                Pair(Probe.FollowPlayer, v => NativeMethods.KXPOPOUT_SetFollowPlayer(id, v)),
                Pair(Probe.SyncRotation, v => NativeMethods.KXPOPOUT_SetMapSyncPlayer(id, v)),
                Pair(Probe.PanDisablesFollow, v => NativeMethods.KXPOPOUT_SetPanDisablesFollow(id, v)),
                Pair(Probe.RightClickRecenters, v => NativeMethods.KXPOPOUT_SetRightClickRecenter(id, v)),
                Pair(Probe.TerravueInstalled, v => NativeMethods.KXPOPOUT_SetTerravueInstalled(id, v)),
                Pair(Probe.TrackLabelsEnabled, v => NativeMethods.KXPOPOUT_SetTrackLabelsEnabled(id, v)),
                Pair(Probe.HideOverlaps, v => NativeMethods.KXPOPOUT_SetTrackLabelHideOverlaps(id, v)),
            };
            foreach (var s in setters)
                foreach (bool v in new[] { true, false, true })
                {
                    byte[] before = Probe.Flags(id);
                    s.Value(v);
                    byte[] after = Probe.Flags(id);
                    before[s.Key] = (byte)(v ? 1 : 0);
                    Equal(Bytes(before), Bytes(after), "flag " + s.Key + " set to " + v);
                }
            int follow, sync; float rotation, zoom;
            NativeMethods.KXPOPOUT_SetFollowPlayer(id, true);
            NativeMethods.KXPOPOUT_SetMapSyncPlayer(id, false);
            NativeMethods.KXPOPOUT_SetMapRotation(id, 123.5f);
            NativeMethods.KXPOPOUT_SetMapZoom(id, 750.25f);
            NativeMethods.KXPOPOUT_GetPersistedState(id, followPlayer: out follow, syncRotation: out sync, mapRotation: out rotation, mapZoom: out zoom);
            Equal("1 0 123.5 750.25", follow + " " + sync + " " + rotation + " " + zoom, "persisted state");
        });

        Case("many-argument setters keep their parameter order", () =>
        {
            foreach (bool a in new[] { true, false })
            {
                NativeMethods.KXPOPOUT_SetTerravueCaps(id, capA: a, capB: !a);
                byte[] f = Probe.Flags(id);
                Equal(Bytes(new[] { B(a), B(!a) }), Bytes(new[] { f[Probe.CapA], f[Probe.CapB] }), "Terravue caps");

                NativeMethods.KXPOPOUT_SetIconCullingState(id, hideCarsWhenZoomedOut: a, cullThreshold: 0.55f,
                    hideMuTrailingUnits: !a, locoIconBoost: 2.5f, showEotd: a, hideEotdWhenIconsVisible: !a, eotdDotSize: 12.0f);
                float[] n = Probe.Numbers(id);
                f = Probe.Flags(id);
                Equal(Bytes(new[] { B(a), B(!a), B(a), B(!a) }),
                      Bytes(new[] { f[Probe.HideCars], f[Probe.HideMu], f[Probe.ShowEotd], f[Probe.HideEotdWhenIcons] }),
                      "icon culling switches");
                Equal("0.55 2.5 12", n[Probe.Cull] + " " + n[Probe.Boost] + " " + n[Probe.EotdSize], "icon culling numbers");

                bool[] sw = { a, !a, a, a, !a, a, !a, !a, a };
                NativeMethods.KXPOPOUT_SetTrackLabelStyle(id, fontSizeMax: 21, lineWeight: 2.5f, hideBeyond: 3100,
                    leaderLines: sw[0], spreadOverlapping: sw[1], parallelToTrack: sw[2], mergeSameName: sw[3],
                    mergeBeyond: 160, industryBeyond: 210, showRepairTracks: sw[4], showDieselStands: sw[5],
                    showCoalLoaders: sw[6], showInterchanges: sw[7], utilityHideBeyond: 220, hideAllBeyond: 8100,
                    avoidTrackLines: sw[8], fontSizeMin: 9);
                f = Probe.Flags(id);
                n = Probe.Numbers(id);
                var wantSwitches = new byte[sw.Length];
                for (int i = 0; i < sw.Length; ++i) wantSwitches[i] = B(sw[i]);
                var gotSwitches = new byte[sw.Length];
                Array.Copy(f, Probe.StyleSwitches, gotSwitches, 0, sw.Length);
                Equal(Bytes(wantSwitches), Bytes(gotSwitches), "label style switches");
                Equal("21 2.5 3100 160 210 220 8100 9", Join(n, Probe.StyleNumbers, 8), "label style numbers");
            }
            NativeMethods.KXPOPOUT_SetTVState(id, flags: 0x5A, flareScale: 0.1f, junctionScale: 0.2f, trackWidthScale: 0.3f, crossingScale: 0.4f);
            int tv; IntPtr texture;
            NativeMethods.KXPOPOUT_SetFrameTexture(id, texture: (IntPtr)0x12345678, u0: 0.125f, v0: 0.25f, u1: 0.75f, v1: 0.875f);
            float[] v = Probe.Numbers(id, out tv, out texture);
            Equal(0x5A, tv, "Terravue flags");
            Equal("0.1 0.2 0.3 0.4", Join(v, Probe.TvScales, 4), "Terravue scales");
            Equal((IntPtr)0x12345678, texture, "frame texture");
            Equal("0.125 0.25 0.75 0.875", Join(v, Probe.FrameUv, 4), "frame sub-rectangle");
        });

        Case("status text arrives as UTF-16 and is stored as UTF-8", () =>
        {
            string[] texts = { "Grün — 東京 🚂 100% ##a", "", "ASCII only" };
            foreach (string t in texts)
            {
                NativeMethods.KXPOPOUT_SetStatusText(id, t);
                Equal(t, Probe.Text(id, 0, 0), "status");
            }
            NativeMethods.KXPOPOUT_SetStatusText(id, null);
            Equal("ASCII only", Probe.Text(id, 0, 0), "a null text changes nothing");
        });

        Case("name lists through Names.Join keep one entry per name, in order", () =>
        {
            var cases = new string[][] {
                new string[] { },
                new[] { "" },
                new[] { "Yard##2", "" },
                new[] { "Yard##2", "100% Ore", "Zürich Hbf", "東京駅", "a\r" },
                new[] { "", "", "third" },
                new[] { "a", null },
                new[] { null, "b" },
            };
            foreach (string[] names in cases)
            {
                string label = "[" + string.Join("|", names) + "]";
                NativeMethods.KXPOPOUT_SetLocoList(id, Names.Join(names));
                NativeMethods.KXPOPOUT_SetLocationList(id, Names.Join(Reversed(names)));
                Equal(string.Join("|", names), string.Join("|", Probe.List(id, 1).ToArray()), "locos " + label);
                Equal(names.Length, Probe.Counts(id)[0], "loco count " + label);
                Equal(string.Join("|", Reversed(names)), string.Join("|", Probe.List(id, 2).ToArray()), "locations " + label);
            }
            NativeMethods.KXPOPOUT_SetLocoList(id, Names.Join(new[] { "two\nlines", "nul\0inside", "last" }));
            Equal("two lines|nul inside|last", string.Join("|", Probe.List(id, 1).ToArray()), "separators inside names");
            NativeMethods.KXPOPOUT_SetLocoList(id, null);
            Equal(3, Probe.Counts(id)[0], "a null list changes nothing");
            Equal("", Names.Join(null), "no names at all");
        });

        Case("track labels: every array lands in its own field", () =>
        {
            string[] names = { "Coal ##1", "Öl 50%", "駅" };
            float[] lx = { 0.1f, 0.2f, 0.3f }, ly = { 0.4f, 0.5f, 0.6f };
            float[] px = { 1, 2, 3, 4, 5 }, py = { -1, -2, -3, -4, -5 };
            int[] first = { 0, 2, 2 }, count = { 2, 0, 3 };
            float[] angle = { 10, 20, 30 }, scale = { 1.5f, 0.75f, 2 };
            foreach (bool withScale in new[] { true, false })
            {
                NativeMethods.KXPOPOUT_SetTrackLabels(id, names: Names.Join(names), labelX: lx, labelY: ly, pointX: px,
                    pointY: py, firstPoint: first, pointCount: count, angle: angle, scale: withScale ? scale : null,
                    count: names.Length);
                int[] counts = Probe.Counts(id);
                Equal(3, counts[2], "labels");
                Equal(5, counts[3], "points");
                for (int i = 0; i < names.Length; ++i)
                {
                    var v = new float[4]; var r = new int[2]; var p = new float[2];
                    Probe.VNTEST_Label(id, i, v, r, p);
                    Equal(names[i], Probe.Text(id, 3, i), "name " + i);
                    string want = lx[i] + " " + ly[i] + " " + angle[i] + " " + (withScale ? scale[i] : 1.0f) + " " + first[i] + " " + count[i];
                    Equal(want, Join(v, 0, 4) + " " + r[0] + " " + r[1], "label " + i + (withScale ? "" : " without scales"));
                }
                for (int i = 0; i < px.Length; ++i)
                {
                    var p = new float[2];
                    Probe.VNTEST_Label(id, i, new float[4], new int[2], p);
                    Equal(px[i] + " " + py[i], p[0] + " " + p[1], "point " + i);
                }
            }
            NativeMethods.KXPOPOUT_SetTrackLabels(id, null, null, null, null, null, null, null, null, null, 3);
            Equal(0, Probe.Counts(id)[2], "null names empty the set");
        });

        Case("theme: the palette's 36 floats in order, and the index", () =>
        {
            var palette = new ThemePalette();
            var stored = new float[36];
            palette.windowBg = new Rgba(0.01f, 0.02f, 0.03f, 0.04f);
            palette.accent = new Rgba(0.05f, 0.06f, 0.07f, 0.08f);
            palette.text = new Rgba(0.09f, 0.10f, 0.11f, 0.12f);
            palette.popupBg = new Rgba(0.13f, 0.14f, 0.15f, 0.16f);
            palette.mapTint = new Rgba(0.17f, 0.18f, 0.19f, 0.20f);
            palette.compassFace = new Rgba(0.21f, 0.22f, 0.23f, 0.24f);
            palette.compassNorth = new Rgba(0.25f, 0.26f, 0.27f, 0.28f);
            palette.compassSouth = new Rgba(0.29f, 0.30f, 0.31f, 0.32f);
            palette.reservedColor = new Rgba(0.33f, 0.34f, 0.35f, 0.36f);
            NativeMethods.KXPOPOUT_SetTheme(ref palette, themeIndex: 3);
            Equal(3, Probe.VNTEST_Theme(stored), "theme index");
            for (int i = 0; i < 36; ++i) Equal((float)Math.Round(0.01 * (i + 1), 2), stored[i], "palette float " + i);
        });

        Case("overlay values: visibility, clamped alphas, textures, input", () =>
        {
            var v = new float[12]; var ints = new int[4]; var tex = new IntPtr[2];
            float mx, my, w, h;
            NativeMethods.KXPOPOUT_GetOverlayMouseMapPos(x: out mx, y: out my);
            Equal("-1 -1", mx + " " + my, "mouse map position before a frame drew the map");
            NativeMethods.KXPOPOUT_GetOverlayMapView(width: out w, height: out h);
            Equal("0 0", w + " " + h, "map view before a frame drew the map");
            foreach (int visible in new[] { 1, 0, 7 })
            {
                NativeMethods.KXPOPOUT_SetOverlayVisible(visible);
                Probe.VNTEST_Overlay(v, ints, tex);
                Equal(visible != 0 ? 1 : 0, ints[0], "visible " + visible);
            }
            var alphas = new[] { new[] { 0f, 0.1f, 0f, 0f }, new[] { 5f, 1f, 1f, 1f }, new[] { float.NaN, 1f, 1f, 1f },
                                 new[] { 0.5f, 0.5f, 0.5f, 0.5f }, new[] { -1f, 0.1f, 0f, 0f } };
            foreach (float[] a in alphas)
            {
                NativeMethods.KXPOPOUT_SetOverlayAlpha(a[0]);
                NativeMethods.KXPOPOUT_SetOverlayMapAlpha(a[0]);
                NativeMethods.KXPOPOUT_SetOverlayMapBgAlpha(a[0]);
                Probe.VNTEST_Overlay(v, ints, tex);
                Equal(a[1] + " " + a[2] + " " + a[3], Join(v, 0, 3), "alphas for " + a[0]);
            }
            NativeMethods.KXPOPOUT_SetOverlayMapTexture(texture: (IntPtr)0xABC0, u0: 0.1f, v0: 0.9f, u1: 0.8f, v1: 0.2f);
            NativeMethods.KXPOPOUT_SetOverlayDeviceTexture((IntPtr)0xDEF0);
            for (int i = 0; i < 2; ++i)
                NativeMethods.KXPOPOUT_SetOverlayInput(displayWidth: 1920, displayHeight: 1080, mouseX: 300, mouseY: 150,
                    leftDown: 1, rightDown: 0, wheelDelta: 120);
            Probe.VNTEST_Overlay(v, ints, tex);
            Equal("0.1 0.9 0.8 0.2", Join(v, 3, 4), "map sub-rectangle");
            Equal((IntPtr)0xABC0, tex[0], "map texture");
            Equal((IntPtr)0xDEF0, tex[1], "device texture");
            Equal("1920 1080 300 150", Join(v, 7, 4), "display and mouse");
            Equal("1 0 240", ints[1] + " " + ints[2] + " " + ints[3], "buttons and summed wheel");
            NativeMethods.KXPOPOUT_SetOverlayInput(displayWidth: 1920, displayHeight: 1080, mouseX: 300, mouseY: 150,
                leftDown: 0, rightDown: 1, wheelDelta: 0);
            Probe.VNTEST_Overlay(v, ints, tex);
            Equal("0 1 240", ints[1] + " " + ints[2] + " " + ints[3], "buttons swapped, no wheel added");

            Probe.VNTEST_SetOverlayMapRect(100, 50, 400, 200);
            NativeMethods.KXPOPOUT_GetOverlayMapView(width: out w, height: out h);
            Equal("400 200", w + " " + h, "map view");
            NativeMethods.KXPOPOUT_GetOverlayMouseMapPos(x: out mx, y: out my);
            Equal("0.5 0.5", mx + " " + my, "mouse map position");
            foreach (int wants in new[] { 1, 0 })
            {
                Probe.VNTEST_SetWantsMouse(0, wants);
                Equal(wants, NativeMethods.KXPOPOUT_OverlayWantsMouse(), "overlay wants the mouse");
            }
            Probe.VNTEST_Overlay(v, ints, tex);
            Equal("1", Join(v, 11, 1), "interface scale before the host set one");
            var scales = new[] { new[] { 2f, 2f }, new[] { 1.25f, 1.25f }, new[] { 9f, 5f }, new[] { 0f, 0.5f },
                                 new[] { float.NaN, 1f } };
            foreach (float[] s in scales)
            {
                NativeMethods.KXPOPOUT_SetOverlayUiScale(s[0]);
                Probe.VNTEST_Overlay(v, ints, tex);
                Equal(s[1].ToString(), Join(v, 11, 1), "interface scale for " + s[0]);
            }
            NativeMethods.KXPOPOUT_SetOverlayUiScale(1f);
        });

        Case("overlay keyboard: what the player typed as UTF-16, the interface's keys by their codes", () =>
        {
            var masks = new int[2];
            var chars = new uint[16];
            Func<string> frame = () =>
            {
                int n = Probe.VNTEST_OverlayKeys(masks, chars);
                var s = masks[0] + " " + masks[1];
                for (int i = 0; i < n; ++i) s += " " + chars[i].ToString("X");
                return s;
            };
            NativeMethods.KXPOPOUT_SetOverlayVisible(1);
            // Input.inputString as Unity hands it: a non-BMP character as its pair, control characters mixed in
            NativeMethods.KXPOPOUT_SendOverlayText("o\u0416\b\U0001F682");
            Equal("0 0 6F 416 1F682", frame(), "text, a surrogate pair joined, Backspace as a character ignored");
            NativeMethods.KXPOPOUT_SendOverlayText("\uD83D");
            NativeMethods.KXPOPOUT_SendOverlayText("\uDE82");
            Equal("0 0 1F682", frame(), "a pair split over two calls");
            NativeMethods.KXPOPOUT_SendOverlayText(null);
            NativeMethods.KXPOPOUT_SendOverlayKey((int)OverlayKey.Escape, 1);
            NativeMethods.KXPOPOUT_SendOverlayKey((int)OverlayKey.Escape, 0);
            NativeMethods.KXPOPOUT_SendOverlayKey((int)OverlayKey.Down, 1);
            NativeMethods.KXPOPOUT_SendOverlayKey(0x41, 1);
            Equal("65 64", frame(), "Esc pressed and let go, Down held, an unknown key ignored");
            NativeMethods.KXPOPOUT_SetOverlayVisible(0);
            NativeMethods.KXPOPOUT_SendOverlayText("x");
            NativeMethods.KXPOPOUT_SendOverlayKey((int)OverlayKey.Enter, 1);
            NativeMethods.KXPOPOUT_SendOverlayKey((int)OverlayKey.Down, 0);
            Equal("0 0", frame(), "nothing typed into a hidden overlay, but a release passes");
        });

        Case("polling: fields in order, no filtering by the interface's state, a reused buffer", () =>
        {
            var poller = new EventPoller();
            Equal(0, poller.PollWindow(id), "empty queue");
            Probe.VNTEST_PushEvent(id, 1, 0.25f, 0.75f, 0);
            Probe.VNTEST_PushEvent(id, 5, 0.5f, 0.125f, -1.5f);
            Probe.VNTEST_PushEvent(id, 6, 5, 3, 0);
            Equal(3, poller.PollWindow(id), "three events");
            InputEvent[] e = poller.Events;
            Equal("LeftDown 0.25 0.75 0", e[0].Kind + " " + e[0].x + " " + e[0].y + " " + e[0].value, "event 0");
            Equal("Wheel 0.5 0.125 -1.5", e[1].Kind + " " + e[1].x + " " + e[1].y + " " + e[1].value, "event 1");
            Equal("Command FollowLoco 3 0", e[2].Kind + " " + e[2].Command + " " + e[2].A + " " + e[2].B, "event 2");

            // the window thread keeps the interface's gestures out of the queue
            // as they happen; what is queued is the host's, release included
            Probe.VNTEST_SetWantsMouse(id, 1);
            Probe.VNTEST_PushEvent(id, 2, 0.1f, 0.1f, 0);
            Probe.VNTEST_PushEvent(id, 6, 7, 90, 0);
            Equal(2, poller.PollWindow(id), "all while the interface holds the mouse");
            Equal("LeftUp RotateMap 90", poller.Events[0].Kind + " " + poller.Events[1].Command + " " + poller.Events[1].A,
                  "release and command");
            Probe.VNTEST_SetWantsMouse(id, 0);

            var small = new EventPoller(2);
            for (int i = 0; i < 3; ++i) Probe.VNTEST_PushEvent(0, 0, i, 0, 0);
            Equal(2, small.PollOverlay(), "overlay, first poll");
            Equal(1, small.PollOverlay(), "overlay, second poll");
            Equal(2.0f, small.Events[0].x, "oldest left first");

            poller.PollWindow(id);
            long before = GC.GetAllocatedBytesForCurrentThread();
            for (int i = 0; i < 1000; ++i)
            {
                Probe.VNTEST_PushEvent(id, 2, 0.5f, 0.5f, 0);
                poller.PollWindow(id);
                poller.PollOverlay();
            }
            Equal(0L, GC.GetAllocatedBytesForCurrentThread() - before, "bytes allocated by 1000 polls");
        });

        Case("a poller made for fewer than one record polls one at a time", () =>
        {
            foreach (int capacity in new[] { 0, -5 })
            {
                var poller = new EventPoller(capacity);
                Equal(1, poller.Events.Length, "buffer for " + capacity);
                for (int i = 0; i < 2; ++i) Probe.VNTEST_PushEvent(id, 2, 0.5f, 0.5f, i);
                Equal("1 1 0", poller.PollWindow(id) + " " + poller.PollWindow(id) + " " + poller.PollWindow(id),
                      "three polls of two records, capacity " + capacity);
            }
        });

        Case("the command enumeration: 48 codes, 1 to 48", () =>
        {
            var values = (int[])Enum.GetValues(typeof(UiCommand));
            Equal(48, values.Length, "codes");
            for (int i = 0; i < values.Length; ++i) Equal(i + 1, values[i], "code " + i);
            Equal(7, Enum.GetValues(typeof(EventKind)).Length, "event kinds");
        });

        Console.WriteLine(passed + " passed, " + failed + " failed");
        return failed == 0 ? 0 : 1;
    }

    static KeyValuePair<int, Action<bool>> Pair(int index, Action<bool> set) { return new KeyValuePair<int, Action<bool>>(index, set); }
    static byte B(bool v) { return (byte)(v ? 1 : 0); }
    static string[] Reversed(string[] a) { var r = (string[])a.Clone(); Array.Reverse(r); return r; }
    static string Join(float[] v, int start, int count)
    {
        var parts = new string[count];
        for (int i = 0; i < count; ++i) parts[i] = v[start + i].ToString();
        return string.Join(" ", parts);
    }
}
