// C# bindings of VantorNative.dll for the host (the game mod), written from
// include/vantor_native.h: every export with its marshalling, the event
// record and the palette in the library's layout, the command codes, and a
// few helpers. Add this file to the mod's assembly unchanged.
//
// Marshalling rules of the library: C calling convention; strings are
// NUL-terminated UTF-16 read only during the call; every `bool` is one byte;
// InputEvent is 16 bytes and the palette 144. Nothing here allocates per
// frame except the list and label helpers, which build one string per call.
using System;
using System.Collections.Generic;
using System.Runtime.InteropServices;
using System.Text;

namespace VantorNative
{
    /// <summary>The kind of a polled event record.</summary>
    public enum EventKind : int
    {
        Move = 0,       // x, y: fractions of the client area from its top-left corner
        LeftDown = 1,
        LeftUp = 2,
        RightDown = 3,
        RightUp = 4,
        Wheel = 5,      // value: notches (raw delta / 120), positive away from the user
        Command = 6,    // x: the command code, y and value: its two arguments
    }

    /// <summary>The command codes of kind-6 events (InputEvent.x as a float).</summary>
    public enum UiCommand : int
    {
        CenterOnPlayer = 1,
        ToggleFollowMode = 2,
        FollowPlayerCamera = 3,
        FollowSelectedLoco = 4,
        FollowLoco = 5,                 // A: position in the loco list, from 0
        JumpToLocation = 6,             // A: position in the location list, from 0
        RotateMap = 7,                  // A: new rotation in degrees, 0 to below 360
        ResetRotation = 8,
        ToggleSyncRotation = 9,
        ToggleFollowPlayer = 10,
        OpenPopout = 11,
        SelectTheme = 12,               // A: theme number 0 to 5
        OverlayAlphaChanged = 13,       // A: new overlay alpha
        OverlayClosed = 14,
        OverlayMapAlphaChanged = 15,    // A: new map alpha
        SetTerravueFlag = 16,           // A: bit number 0 to 7, B: 1 to switch on, 0 to switch off
        TerravueScaleChanged = 17,      // A: 0 Flare, 1 Junction, 2 Track Width, 3 Crossing; B: value
        AllSwitchesNormal = 18,
        AllSwitchesThrown = 19,
        TogglePanDisablesFollow = 20,
        ToggleRightClickRecenters = 21,
        OverlayMapBgAlphaChanged = 22,  // A: new map background alpha
        HideCarsToggled = 23,
        CullThresholdChanged = 24,      // A: fraction 0.30 to 1.00
        HideMuTrailingUnitsToggled = 25,
        LocoIconBoostChanged = 26,      // A: value
        ShowEotdToggled = 27,
        HideEotdWhenIconsVisibleToggled = 28,
        EotdDotSizeChanged = 29,        // A: value
        TrackLabelsToggled = 30,
        LabelFontSizeMaxChanged = 31,   // A (31 to 47, sliders): the new value
        LabelLineWeightChanged = 32,
        LabelHideBeyondChanged = 33,
        LeaderLinesToggled = 34,
        SpreadLabelsToggled = 35,
        ParallelToTrackToggled = 36,
        MergeSameNameToggled = 37,
        LabelMergeBeyondChanged = 38,
        LabelIndustryBeyondChanged = 39,
        RepairTracksToggled = 40,
        DieselStandsToggled = 41,
        CoalLoadersToggled = 42,
        InterchangesToggled = 43,
        UtilityHideBeyondChanged = 44,
        LabelHideAllBeyondChanged = 45,
        AvoidTrackLinesToggled = 46,
        LabelFontSizeMinChanged = 47,
        LabelHideOverlapsToggled = 48,  // the new state is already in force: see KXPOPOUT_SetTrackLabelHideOverlaps
    }

    /// <summary>The 16-byte event record the host polls.</summary>
    [StructLayout(LayoutKind.Sequential, Pack = 4)]
    public struct InputEvent
    {
        public int kind;
        public float x;
        public float y;
        public float value;

        public EventKind Kind { get { return (EventKind)kind; } }
        /// <summary>The command code of a kind-6 event.</summary>
        public UiCommand Command { get { return (UiCommand)(int)x; } }
        /// <summary>The first argument of a command.</summary>
        public float A { get { return y; } }
        /// <summary>The second argument of a command.</summary>
        public float B { get { return value; } }
    }

    /// <summary>One colour of the palette: red, green, blue, alpha, 0 to 1.</summary>
    [StructLayout(LayoutKind.Sequential, Pack = 4)]
    public struct Rgba
    {
        public float r, g, b, a;
        public Rgba(float r, float g, float b, float a) { this.r = r; this.g = g; this.b = b; this.a = a; }
    }

    /// <summary>The nine colours of a theme (144 bytes), in the library's order.</summary>
    [StructLayout(LayoutKind.Sequential, Pack = 4)]
    public struct ThemePalette
    {
        public Rgba windowBg;
        public Rgba accent;
        public Rgba text;
        public Rgba popupBg;
        public Rgba mapTint;
        public Rgba compassFace;
        public Rgba compassNorth;
        public Rgba compassSouth;
        public Rgba reservedColor;
    }

    /// <summary>The keys KXPOPOUT_SendOverlayKey takes (Windows virtual-key codes).</summary>
    public enum OverlayKey : int
    {
        Backspace = 0x08,
        Enter = 0x0D,
        Escape = 0x1B,
        Left = 0x25,
        Up = 0x26,
        Right = 0x27,
        Down = 0x28,
    }

    /// <summary>The render-event function's signature (runs on the engine's render thread).</summary>
    [UnmanagedFunctionPointer(CallingConvention.Cdecl)]
    public delegate void RenderEventFunc(int eventId);

    /// <summary>The exports, one binding each, named as the library names them.</summary>
    public static class NativeMethods
    {
        public const string Library = "VantorNative";
        /// <summary>The render-event id that draws the in-game overlay; any other id is a window id.</summary>
        public const int OverlayEventId = 0x5E70001;

        // Windows. CreateWindow and DestroyWindow wait for the window thread
        // (up to 7 s and 2 s): call them on the host thread, never on the render thread.
        [DllImport(Library, CallingConvention = CallingConvention.Cdecl, CharSet = CharSet.Unicode)]
        public static extern int KXPOPOUT_CreateWindow([MarshalAs(UnmanagedType.LPWStr)] string title, int width, int height);
        [DllImport(Library, CallingConvention = CallingConvention.Cdecl, CharSet = CharSet.Unicode)]
        public static extern void KXPOPOUT_DestroyWindow(int id);
        /// <summary>The client size; 0 by 0 while the window is minimised too: use KXPOPOUT_IsWindowOpen to tell a close.</summary>
        [DllImport(Library, CallingConvention = CallingConvention.Cdecl, CharSet = CharSet.Unicode)]
        public static extern void KXPOPOUT_GetWindowSize(int id, out int width, out int height);
        /// <summary>True from a successful create until the player closes the window or the host destroys it,
        /// minimised or not; false for an unknown id. Once false, free the window with KXPOPOUT_DestroyWindow.</summary>
        [DllImport(Library, CallingConvention = CallingConvention.Cdecl, CharSet = CharSet.Unicode)]
        [return: MarshalAs(UnmanagedType.U1)]
        public static extern bool KXPOPOUT_IsWindowOpen(int windowId);
        [DllImport(Library, CallingConvention = CallingConvention.Cdecl, CharSet = CharSet.Unicode)]
        public static extern void KXPOPOUT_GetPersistedState(int id, out int followPlayer, out int syncRotation, out float mapRotation, out float mapZoom);

        // View state
        [DllImport(Library, CallingConvention = CallingConvention.Cdecl, CharSet = CharSet.Unicode)]
        public static extern void KXPOPOUT_SetFollowPlayer(int id, [MarshalAs(UnmanagedType.U1)] bool follow);
        [DllImport(Library, CallingConvention = CallingConvention.Cdecl, CharSet = CharSet.Unicode)]
        public static extern void KXPOPOUT_SetMapSyncPlayer(int id, [MarshalAs(UnmanagedType.U1)] bool sync);
        [DllImport(Library, CallingConvention = CallingConvention.Cdecl, CharSet = CharSet.Unicode)]
        public static extern void KXPOPOUT_SetMapRotation(int id, float degrees);
        [DllImport(Library, CallingConvention = CallingConvention.Cdecl, CharSet = CharSet.Unicode)]
        public static extern void KXPOPOUT_SetMapZoom(int id, float zoom);
        [DllImport(Library, CallingConvention = CallingConvention.Cdecl, CharSet = CharSet.Unicode)]
        public static extern void KXPOPOUT_SetPanDisablesFollow(int id, [MarshalAs(UnmanagedType.U1)] bool value);
        [DllImport(Library, CallingConvention = CallingConvention.Cdecl, CharSet = CharSet.Unicode)]
        public static extern void KXPOPOUT_SetRightClickRecenter(int id, [MarshalAs(UnmanagedType.U1)] bool value);
        /// <summary>texture: the engine's native texture (Texture.GetNativeTexturePtr()); (u0, v0) is the top-left corner.</summary>
        [DllImport(Library, CallingConvention = CallingConvention.Cdecl, CharSet = CharSet.Unicode)]
        public static extern void KXPOPOUT_SetFrameTexture(int id, IntPtr texture, float u0, float v0, float u1, float v1);
        [DllImport(Library, CallingConvention = CallingConvention.Cdecl, CharSet = CharSet.Unicode)]
        public static extern void KXPOPOUT_SetStatusText(int id, [MarshalAs(UnmanagedType.LPWStr)] string text);
        /// <summary>list: names separated by '\n' (see Names.Join).</summary>
        [DllImport(Library, CallingConvention = CallingConvention.Cdecl, CharSet = CharSet.Unicode)]
        public static extern void KXPOPOUT_SetLocoList(int id, [MarshalAs(UnmanagedType.LPWStr)] string list);
        [DllImport(Library, CallingConvention = CallingConvention.Cdecl, CharSet = CharSet.Unicode)]
        public static extern void KXPOPOUT_SetLocationList(int id, [MarshalAs(UnmanagedType.LPWStr)] string list);
        [DllImport(Library, CallingConvention = CallingConvention.Cdecl, CharSet = CharSet.Unicode)]
        public static extern void KXPOPOUT_SetTerravueInstalled(int id, [MarshalAs(UnmanagedType.U1)] bool installed);
        [DllImport(Library, CallingConvention = CallingConvention.Cdecl, CharSet = CharSet.Unicode)]
        public static extern void KXPOPOUT_SetTerravueCaps(int id, [MarshalAs(UnmanagedType.U1)] bool capA, [MarshalAs(UnmanagedType.U1)] bool capB);
        [DllImport(Library, CallingConvention = CallingConvention.Cdecl, CharSet = CharSet.Unicode)]
        public static extern void KXPOPOUT_SetTVState(int id, int flags, float flareScale, float junctionScale, float trackWidthScale, float crossingScale);
        [DllImport(Library, CallingConvention = CallingConvention.Cdecl, CharSet = CharSet.Unicode)]
        public static extern void KXPOPOUT_SetIconCullingState(int id, [MarshalAs(UnmanagedType.U1)] bool hideCarsWhenZoomedOut, float cullThreshold,
            [MarshalAs(UnmanagedType.U1)] bool hideMuTrailingUnits, float locoIconBoost, [MarshalAs(UnmanagedType.U1)] bool showEotd,
            [MarshalAs(UnmanagedType.U1)] bool hideEotdWhenIconsVisible, float eotdDotSize);

        // Events: moves up to maxEvents records into events; returns how many.
        [DllImport(Library, CallingConvention = CallingConvention.Cdecl, CharSet = CharSet.Unicode)]
        public static extern int KXPOPOUT_PollInputEvents(int id, [Out] InputEvent[] events, int maxEvents);

        // Track labels. names: count names separated by '\n'; scale may be null (1.0 each).
        [DllImport(Library, CallingConvention = CallingConvention.Cdecl, CharSet = CharSet.Unicode)]
        public static extern void KXPOPOUT_SetTrackLabels(int id, [MarshalAs(UnmanagedType.LPWStr)] string names, [In] float[] labelX,
            [In] float[] labelY, [In] float[] pointX, [In] float[] pointY, [In] int[] firstPoint, [In] int[] pointCount,
            [In] float[] angle, [In] float[] scale, int count);
        [DllImport(Library, CallingConvention = CallingConvention.Cdecl, CharSet = CharSet.Unicode)]
        public static extern void KXPOPOUT_SetTrackLabelStyle(int id, float fontSizeMax, float lineWeight, float hideBeyond,
            [MarshalAs(UnmanagedType.U1)] bool leaderLines, [MarshalAs(UnmanagedType.U1)] bool spreadOverlapping,
            [MarshalAs(UnmanagedType.U1)] bool parallelToTrack, [MarshalAs(UnmanagedType.U1)] bool mergeSameName,
            float mergeBeyond, float industryBeyond, [MarshalAs(UnmanagedType.U1)] bool showRepairTracks,
            [MarshalAs(UnmanagedType.U1)] bool showDieselStands, [MarshalAs(UnmanagedType.U1)] bool showCoalLoaders,
            [MarshalAs(UnmanagedType.U1)] bool showInterchanges, float utilityHideBeyond, float hideAllBeyond,
            [MarshalAs(UnmanagedType.U1)] bool avoidTrackLines, float fontSizeMin);
        [DllImport(Library, CallingConvention = CallingConvention.Cdecl, CharSet = CharSet.Unicode)]
        public static extern void KXPOPOUT_SetTrackLabelsEnabled(int id, [MarshalAs(UnmanagedType.U1)] bool enabled);
        /// <summary>"Hide overlapping labels", off by default: a label whose text would overlap a kept one (larger scale first,
        /// then the order sent) is not drawn, nor are its leader lines.</summary>
        [DllImport(Library, CallingConvention = CallingConvention.Cdecl, CharSet = CharSet.Unicode)]
        public static extern void KXPOPOUT_SetTrackLabelHideOverlaps(int windowId, [MarshalAs(UnmanagedType.U1)] bool hide);

        // Theme
        [DllImport(Library, CallingConvention = CallingConvention.Cdecl, CharSet = CharSet.Unicode)]
        public static extern void KXPOPOUT_SetTheme([In] ref ThemePalette palette, int themeIndex);

        // Engine. The function pointer goes to GL.IssuePluginEvent with a window id or OverlayEventId.
        [DllImport(Library, CallingConvention = CallingConvention.Cdecl, CharSet = CharSet.Unicode)]
        public static extern IntPtr KXPOPOUT_GetRenderEventFunc();
        [DllImport(Library, CallingConvention = CallingConvention.Cdecl, CharSet = CharSet.Unicode)]
        public static extern int KXPOPOUT_GetOverlayEventId();
        // The engine's own entry points: the engine calls them, a host never does.
        [DllImport(Library, CallingConvention = CallingConvention.Cdecl, CharSet = CharSet.Unicode)]
        internal static extern void UnityPluginLoad(IntPtr interfaces);
        [DllImport(Library, CallingConvention = CallingConvention.Cdecl, CharSet = CharSet.Unicode)]
        internal static extern void UnityPluginUnload();

        // In-game overlay. Flags here are ints (0 or 1), not bools.
        /// <summary>The overlay's own window id, for the per-window setters and PollInputEvents (its commands).
        /// After a KXPOPOUT_DestroyWindow of it, the next call makes a new record under a new id.</summary>
        [DllImport(Library, CallingConvention = CallingConvention.Cdecl, CharSet = CharSet.Unicode)]
        public static extern int KXPOPOUT_GetOverlayWindowHandle();
        [DllImport(Library, CallingConvention = CallingConvention.Cdecl, CharSet = CharSet.Unicode)]
        public static extern void KXPOPOUT_SetOverlayVisible(int visible);
        [DllImport(Library, CallingConvention = CallingConvention.Cdecl, CharSet = CharSet.Unicode)]
        public static extern void KXPOPOUT_SetOverlayAlpha(float alpha);
        [DllImport(Library, CallingConvention = CallingConvention.Cdecl, CharSet = CharSet.Unicode)]
        public static extern void KXPOPOUT_SetOverlayMapAlpha(float alpha);
        [DllImport(Library, CallingConvention = CallingConvention.Cdecl, CharSet = CharSet.Unicode)]
        public static extern void KXPOPOUT_SetOverlayMapBgAlpha(float alpha);
        [DllImport(Library, CallingConvention = CallingConvention.Cdecl, CharSet = CharSet.Unicode)]
        public static extern void KXPOPOUT_SetOverlayMapTexture(IntPtr texture, float u0, float v0, float u1, float v1);
        [DllImport(Library, CallingConvention = CallingConvention.Cdecl, CharSet = CharSet.Unicode)]
        public static extern void KXPOPOUT_SetOverlayDeviceTexture(IntPtr texture);
        /// <summary>Display size and mouse in pixels from the top-left; wheelDelta in raw units (120 a notch), summed until the next overlay frame.</summary>
        [DllImport(Library, CallingConvention = CallingConvention.Cdecl, CharSet = CharSet.Unicode)]
        public static extern void KXPOPOUT_SetOverlayInput(float displayWidth, float displayHeight, float mouseX, float mouseY,
            int leftDown, int rightDown, int wheelDelta);
        [DllImport(Library, CallingConvention = CallingConvention.Cdecl, CharSet = CharSet.Unicode)]
        public static extern int KXPOPOUT_PollOverlayInput([Out] InputEvent[] events, int maxEvents);
        [DllImport(Library, CallingConvention = CallingConvention.Cdecl, CharSet = CharSet.Unicode)]
        public static extern int KXPOPOUT_OverlayWantsMouse();
        [DllImport(Library, CallingConvention = CallingConvention.Cdecl, CharSet = CharSet.Unicode)]
        public static extern void KXPOPOUT_GetOverlayMapView(out float width, out float height);
        [DllImport(Library, CallingConvention = CallingConvention.Cdecl, CharSet = CharSet.Unicode)]
        public static extern void KXPOPOUT_GetOverlayMouseMapPos(out float x, out float y);
        /// <summary>The overlay interface's scale: 1 as at 96 DPI (the default), 2 twice the size; kept within 0.5 to 5, NaN gives 1.
        /// Pop-out windows follow their monitor's DPI by themselves.</summary>
        [DllImport(Library, CallingConvention = CallingConvention.Cdecl, CharSet = CharSet.Unicode)]
        public static extern void KXPOPOUT_SetOverlayUiScale(float scale);
        /// <summary>What the player typed (Input.inputString) while the overlay has the pointer; control characters are ignored.</summary>
        [DllImport(Library, CallingConvention = CallingConvention.Cdecl, CharSet = CharSet.Unicode)]
        public static extern void KXPOPOUT_SendOverlayText([MarshalAs(UnmanagedType.LPWStr)] string text);
        /// <summary>key: an OverlayKey; down 1 for a press or a repeat, 0 for the release.</summary>
        [DllImport(Library, CallingConvention = CallingConvention.Cdecl, CharSet = CharSet.Unicode)]
        public static extern void KXPOPOUT_SendOverlayKey(int key, int down);
    }

    /// <summary>Joins names for the list and label setters.</summary>
    public static class Names
    {
        /// <summary>
        /// The names separated by '\n', so that the library's entry i is names[i]:
        /// a '\n' or NUL inside a name becomes a space, and a trailing empty name
        /// gets the extra '\n' the library needs to keep it.
        /// </summary>
        public static string Join(IList<string> names)
        {
            if (names == null || names.Count == 0) return "";
            var joined = new StringBuilder();
            for (int i = 0; i < names.Count; ++i)
            {
                if (i > 0) joined.Append('\n');
                string name = names[i] ?? "";
                foreach (char c in name) joined.Append(c == '\n' || c == '\0' ? ' ' : c);
            }
            if (string.IsNullOrEmpty(names[names.Count - 1])) joined.Append('\n');
            return joined.ToString();
        }
    }

    /// <summary>Polls a queue into one buffer reused every frame; no allocation per poll.</summary>
    public sealed class EventPoller
    {
        public const int QueueCapacity = 256;  // a queue never holds more
        readonly InputEvent[] events;
        int count;

        public EventPoller() : this(QueueCapacity) { }
        public EventPoller(int capacity) { events = new InputEvent[Math.Max(1, capacity)]; }

        /// <summary>The records of the last poll are events[0] to events[Count - 1].</summary>
        public InputEvent[] Events { get { return events; } }
        public int Count { get { return count; } }

        /// <summary>A pop-out window's queue, or the overlay's commands (its window id).</summary>
        public int PollWindow(int windowId)
        {
            return count = Clamp(NativeMethods.KXPOPOUT_PollInputEvents(windowId, events, events.Length));
        }

        /// <summary>The overlay's map input.</summary>
        public int PollOverlay()
        {
            return count = Clamp(NativeMethods.KXPOPOUT_PollOverlayInput(events, events.Length));
        }

        int Clamp(int n) { return n < 0 ? 0 : (n > events.Length ? events.Length : n); }
    }

    /// <summary>What the host hands to the engine's plug-in events, fetched once.</summary>
    public static class RenderEvents
    {
        static IntPtr func;
        static int overlayEventId;

        /// <summary>For GL.IssuePluginEvent(RenderEvents.Func, windowId or RenderEvents.OverlayId).</summary>
        public static IntPtr Func
        {
            get
            {
                if (func == IntPtr.Zero) func = NativeMethods.KXPOPOUT_GetRenderEventFunc();
                return func;
            }
        }

        /// <summary>The event id that draws the in-game overlay, as the library reports it.</summary>
        public static int OverlayId
        {
            get
            {
                if (overlayEventId == 0) overlayEventId = NativeMethods.KXPOPOUT_GetOverlayEventId();
                return overlayEventId;
            }
        }
    }
}
