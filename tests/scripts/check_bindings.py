#!/usr/bin/env python3
"""The C# bindings against the C header, mechanically: every export of the
DLL has exactly one binding, with the header's parameter count and each
parameter's C type marshalled the one way this library expects; the event
record, the overlay's event id and the command codes agree too."""
import argparse
import re
import sys

from check_report import report

# C type (as written in the header) -> the C# forms that marshal it correctly
PARAM = {
    "int": {"int"},
    "float": {"float"},
    "bool": {"[MarshalAs(UnmanagedType.U1)] bool"},
    "void*": {"IntPtr"},
    "const KXP_Char16*": {"[MarshalAs(UnmanagedType.LPWStr)] string"},
    "int*": {"out int", "ref int"},
    "float*": {"out float", "ref float"},
    "const float*": {"[In] float[]"},
    "const int*": {"[In] int[]"},
    "InputEvent*": {"[Out] InputEvent[]"},
    "const KXP_ThemePalette*": {"[In] ref ThemePalette"},
    "struct IUnityInterfaces*": {"IntPtr"},
}
RETURN = {"void": "void", "int": "int", "bool": "bool", "KXP_RenderEventFunc": "IntPtr"}
# C return types whose C# form needs a return attribute (a one-byte bool)
RETURN_ATTR = {"bool": "[return: MarshalAs(UnmanagedType.U1)]"}
# header parameter names that are C# keywords
RENAMED = {"out": "events"}


def strip_c_comments(text):
    text = re.sub(r"/\*.*?\*/", " ", text, flags=re.S)
    return re.sub(r"//[^\n]*", " ", text)


def norm(s):
    s = re.sub(r"\s+", " ", s).strip()
    return re.sub(r"\s*\*", "*", s)


def header_functions(path):
    text = strip_c_comments(open(path, encoding="utf-8").read())
    text = re.sub(r"^\s*#.*$", " ", text, flags=re.M)
    funcs = {}
    for m in re.finditer(r"([A-Za-z_][\w\s\*]*?)\b(\w+)\s*\(([^()]*)\)\s*;", text):
        ret, name, params = norm(m.group(1)), m.group(2), m.group(3)
        if ret.startswith("typedef"):
            continue
        types = []
        for p in [p.strip() for p in params.split(",")]:
            if p in ("", "void"):
                continue
            pm = re.match(r"(.*?)(\w+)$", norm(p))
            types.append((norm(pm.group(1)), pm.group(2)))
        funcs[name] = (ret, types)
    return funcs


def csharp_bindings(path):
    text = open(path, encoding="utf-8").read()
    text = re.sub(r"//[^\n]*", " ", text)
    found = []
    pattern = (r"\[DllImport\(([^\]]*)\)\]\s*(\[return:[^\]]*\]\s*)?(?:public|internal)\s+static\s+extern\s+"
               r"([\w\.]+)\s+(\w+)\s*\(([^;]*)\)\s*;")
    for m in re.finditer(pattern, text):
        attrs, ret_attr, ret, name, params = m.group(1), m.group(2), m.group(3), m.group(4), m.group(5)
        entry = re.search(r'EntryPoint\s*=\s*"(\w+)"', attrs)
        params = [re.sub(r"\s+", " ", p).strip() for p in params.split(",")] if params.strip() else []
        types = []
        for p in params:
            pm = re.match(r"(.*?)\s*(@?\w+)$", p)
            types.append((re.sub(r"\]\s*", "] ", pm.group(1)).strip(), pm.group(2)))
        found.append({"name": entry.group(1) if entry else name, "ret": ret, "types": types,
                      "attrs": re.sub(r"\s+", " ", attrs),
                      "ret_attr": re.sub(r"\s+", " ", ret_attr or "").strip()})
    return found


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--root", required=True)
    args = ap.parse_args()
    root = args.root
    header = header_functions(f"{root}/include/vantor_native.h")
    bindings = csharp_bindings(f"{root}/bindings/csharp/VantorNative.cs")
    exports = [l.strip() for l in open(f"{root}/tests/scripts/expected_exports.txt")
               if l.strip() and not l.startswith("#")]
    cs_text = open(f"{root}/bindings/csharp/VantorNative.cs", encoding="utf-8").read()
    h_text = open(f"{root}/include/vantor_native.h", encoding="utf-8").read()
    groups = []

    def group(name, problems):
        groups.append((name, problems))

    # 1. one binding per export, and the header declares every export
    problems = []
    names = [b["name"] for b in bindings]
    for e in exports:
        if e not in header:
            problems.append(f"{e}: exported but not declared in the header")
        if names.count(e) != 1:
            problems.append(f"{e}: {names.count(e)} bindings")
    for n in sorted(set(names) - set(exports)):
        problems.append(f"{n}: bound but not exported")
    for n in sorted(set(header) - set(exports)):
        problems.append(f"{n}: declared in the header but not exported")
    group(f"{len(exports)} exports, one binding each", problems)

    # 2. each binding's signature and marshalling
    problems = []
    for b in bindings:
        if b["name"] not in header:
            continue
        ret, ctypes = header[b["name"]]
        where = b["name"]
        if "CallingConvention = CallingConvention.Cdecl" not in b["attrs"]:
            problems.append(f"{where}: calling convention not stated as Cdecl")
        if "CharSet = CharSet.Unicode" not in b["attrs"]:
            problems.append(f"{where}: CharSet.Unicode not stated")
        if RETURN.get(ret) != b["ret"]:
            problems.append(f"{where}: returns {b['ret']}, header {ret}")
        if RETURN_ATTR.get(ret, "") != b["ret_attr"]:
            problems.append(f"{where}: return marshalled as '{b['ret_attr']}', header {ret} needs "
                            f"'{RETURN_ATTR.get(ret, '')}'")
        if len(ctypes) != len(b["types"]):
            problems.append(f"{where}: {len(b['types'])} parameters, header {len(ctypes)}")
            continue
        for i, ((c, cname), (cs, csname)) in enumerate(zip(ctypes, b["types"])):
            if RENAMED.get(cname, cname) != csname:
                problems.append(f"{where}: parameter {i + 1} is named '{csname}', header '{cname}'")
            allowed = PARAM.get(c)
            if allowed is None:
                problems.append(f"{where}: parameter {i + 1}: header type {c} has no rule here")
            elif cs not in allowed:
                problems.append(f"{where}: parameter {i + 1} is '{cs}', header '{c}' needs "
                                + " or ".join(f"'{a}'" for a in sorted(allowed)))
    group("signatures and marshalling", problems)

    # 3. the event record's fields in order
    problems = []
    hm = re.search(r"typedef struct InputEvent \{(.*?)\} InputEvent;", strip_c_comments(h_text), re.S)
    cm = re.search(r"public struct InputEvent\s*\{(.*?)\n    \}", cs_text, re.S)
    h_fields = re.findall(r"(\w+)\s+(\w+);", hm.group(1)) if hm else []
    c_fields = re.findall(r"public (int|float) (\w+);", cm.group(1)) if cm else []
    ctype = {"int32_t": "int", "float": "float"}
    if [(ctype.get(t, t), n) for t, n in h_fields] != c_fields or not c_fields:
        problems.append(f"InputEvent fields: header {h_fields}, C# {c_fields}")
    if "[StructLayout(LayoutKind.Sequential" not in (cs_text[:cs_text.find("public struct InputEvent")][-200:]):
        problems.append("InputEvent is not sequential")
    group("InputEvent layout", problems)

    # 4. constants and command codes
    problems = []
    hid = re.search(r"#define KXP_OVERLAY_EVENT_ID (\w+)", h_text)
    cid = re.search(r"const int OverlayEventId = (\w+);", cs_text)
    if not hid or not cid or int(hid.group(1), 0) != int(cid.group(1), 0):
        problems.append(f"OverlayEventId: header {hid and hid.group(1)}, C# {cid and cid.group(1)}")
    cpp = dict((n, int(v)) for n, v in re.findall(r"(\w+) = (\d+),",
               open(f"{root}/ui/ui_command.h").read()))
    em = re.search(r"public enum UiCommand : int\s*\{(.*?)\}", cs_text, re.S)
    cs = dict((n, int(v)) for n, v in re.findall(r"(\w+) = (\d+),", em.group(1))) if em else {}
    if cpp != cs:
        for n in sorted(set(cpp) | set(cs)):
            if cpp.get(n) != cs.get(n):
                problems.append(f"UiCommand.{n}: library {cpp.get(n)}, C# {cs.get(n)}")
    group("overlay event id and the command codes", problems)

    # 5. the overlay's key codes
    problems = []
    hkeys = dict((n.title(), int(v, 0)) for n, v in re.findall(r"#define KXP_KEY_(\w+) (\w+)", h_text))
    km = re.search(r"public enum OverlayKey : int\s*\{(.*?)\}", cs_text, re.S)
    ckeys = dict((n, int(v, 0)) for n, v in re.findall(r"(\w+) = (\w+),", km.group(1))) if km else {}
    if hkeys != ckeys or not hkeys:
        problems.append(f"key codes: header {hkeys}, C# {ckeys}")
    group("overlay key codes", problems)

    return report(groups)


if __name__ == "__main__":
    sys.exit(main())
