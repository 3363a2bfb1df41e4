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
    public static class GL { public static void IssuePluginEvent(IntPtr callback, int eventID) { } }
}
