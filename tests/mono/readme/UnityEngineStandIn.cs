// The few engine types the README's example uses, so that the test command
// can compile the example against the bindings without the engine.
using System;

namespace UnityEngine
{
    public class Object { }
    public class Component : Object { }
    public class Behaviour : Component { }
    public class MonoBehaviour : Behaviour { }
    public class Texture : Object { public IntPtr GetNativeTexturePtr() { return IntPtr.Zero; } }
    public class RenderTexture : Texture { }
    public enum KeyCode { Backspace = 8, Return = 13, Escape = 27, UpArrow = 273, DownArrow, RightArrow, LeftArrow }
    public static class Input
    {
        public static string inputString = "";
        public static bool GetKeyDown(KeyCode key) { return false; }
        public static bool GetKeyUp(KeyCode key) { return false; }
    }
    public static class GL { public static void IssuePluginEvent(IntPtr callback, int eventID) { } }
}
