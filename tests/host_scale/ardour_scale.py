#!/usr/bin/env python3
"""The editors' factor in Ardour 7's GUI, on a virtual X server of the test's own.

  ardour_scale.py BUILD ROOT PLUGHOST OUTPUT NAME=LIBRARY...

For every effect of the build's list (BUILD/effects/effects.tsv), given with its VST 2 library,
and for each case, Ardour starts on a session with the effect on a track and its own editor
open: as an LV2 plug-in (BUILD/lv2/NAME.lv2) at Ardour's interface scale of 150 % and 200 %
(Ardour hands LV2 editors its scale as ui:scaleFactor), and as a VST 2 plug-in at 100 % on a
desktop whose Xft.dpi is 192 (Ardour tells VST 2 editors nothing: the desktop decides). The
editor's window must have the size of the effect's golden picture at that factor (in its
source folder's golden/) and show it, pixel for pixel.

Exit status 0 when every case passes, 1 otherwise, 77 (skipped) when Ardour, Xvfb, xrdb,
xwininfo or xwd is missing and CI is not true.
"""
import json
import os
import re
import shutil
import struct
import subprocess
import sys
import time
import zlib

TOOLS = {
    "ardour": "Ardour (Debian package ardour)",
    "ardour7-lua": "Ardour's headless interpreter (Debian package ardour)",
    "Xvfb": "Xvfb (Debian package xvfb)",
    "xrdb": "xrdb (Debian package x11-xserver-utils)",
    "xwininfo": "xwininfo (Debian package x11-utils)",
    "xwd": "xwd (Debian package x11-apps)",
}
ARDOUR_CONFIG = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support",
                             "ardour7-config.xml")


class Effect:
    """A listed effect: its names, source folder, VST 2 library, LV2 bundle, the VST 2 unique
    identifier and the LV2 URI (as plughost reads them)."""

    def __init__(self, name, lower, folder, library, bundle, plughost):
        self.name, self.lower, self.folder = name, lower, folder
        self.library, self.bundle = library, bundle
        vst2 = json.loads(subprocess.run([plughost, "info", "--json", library], check=True,
                                         capture_output=True, text=True).stdout)
        self.unique_id = int(vst2["vst2"]["uniqueIDHex"], 16)
        lv2 = json.loads(subprocess.run([plughost, "info", "--json", bundle], check=True,
                                        capture_output=True, text=True).stdout)
        self.lv2_uri = lv2["id"]


def listed_effects(build, plughost, libraries):
    """The effects of the build's list, in its order, each with the library given for it."""
    effects = []
    with open(os.path.join(build, "effects", "effects.tsv")) as table:
        for line in table:
            name, lower, _, folder, _ = line.rstrip("\n").split("\t", 4)
            if name not in libraries:
                raise RuntimeError(f"no library given for {name} (NAME=LIBRARY)")
            effects.append(Effect(name, lower, folder, libraries[name],
                                  os.path.join(build, "lv2", name + ".lv2"), plughost))
    return effects


def read_png(path):
    """8-bit RGB or RGBA, not interlaced: (width, height, rows of 0xRRGGBB)."""
    data = open(path, "rb").read()
    offset, idat, header = 8, b"", None
    while offset < len(data):
        size, kind = struct.unpack_from(">I4s", data, offset)
        body = data[offset + 8 : offset + 8 + size]
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        offset += 12 + size
    width, height, depth, colour, _, _, interlace = header
    if depth != 8 or colour not in (2, 6) or interlace != 0:
        raise ValueError(f"{path}: not an 8-bit RGB(A) picture")
    step = 3 if colour == 2 else 4
    raw = zlib.decompress(idat)
    stride = width * step
    previous = bytearray(stride)
    pixels = []
    at = 0
    for _ in range(height):
        kind = raw[at]
        line = bytearray(raw[at + 1 : at + 1 + stride])
        at += 1 + stride
        for i in range(stride):
            a = line[i - step] if i >= step else 0
            b = previous[i]
            c = previous[i - step] if i >= step else 0
            if kind == 1:
                line[i] = (line[i] + a) & 0xFF
            elif kind == 2:
                line[i] = (line[i] + b) & 0xFF
            elif kind == 3:
                line[i] = (line[i] + (a + b) // 2) & 0xFF
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                pred = a if pa <= pb and pa <= pc else (b if pb <= pc else c)
                line[i] = (line[i] + pred) & 0xFF
        pixels.append([(line[x] << 16) | (line[x + 1] << 8) | line[x + 2] for x in range(0, stride, step)])
        previous = line
    return width, height, pixels


def read_xwd(data):
    """A 24/32-bit ZPixmap window dump: (width, height, rows of 0xRRGGBB)."""
    header_size, _, form, depth, width, height = struct.unpack_from(">6I", data, 0)
    (byte_order,) = struct.unpack_from(">I", data, 28)
    (bits_per_pixel,) = struct.unpack_from(">I", data, 44)
    (line_bytes,) = struct.unpack_from(">I", data, 48)
    (colours,) = struct.unpack_from(">I", data, 76)
    if form != 2 or bits_per_pixel != 32:
        raise ValueError("not a 32-bit ZPixmap dump")
    start = header_size + colours * 12
    order = "<" if byte_order == 0 else ">"
    rows = []
    for y in range(height):
        line = struct.unpack_from(f"{order}{width}I", data, start + y * line_bytes)
        rows.append([p & 0xFFFFFF for p in line])
    return width, height, rows


class Case:
    def __init__(self, name, kind, ui_scale, dpi, golden):
        # golden: the suffix of the picture's name ("-200" for <lower>-200.png)
        self.name, self.kind, self.ui_scale, self.dpi, self.golden = name, kind, ui_scale, dpi, golden


CASES = [
    Case("LV2 at Ardour's 200 %", "lv2", 2.0, None, "-200"),
    Case("LV2 at Ardour's 150 %", "lv2", 1.5, None, "-150"),
    Case("LV2 at Ardour's 100 %", "lv2", 1.0, None, ""),
    Case("VST 2 at 100 % on a desktop of Xft.dpi 192", "vst", 1.0, 192, "-200"),
]


def settings(home, vst_folder, ui_scale):
    folder = os.path.join(home, ".config", "ardour7")
    os.makedirs(folder)
    open(os.path.join(folder, ".a7"), "w").close()
    # The settings the tests that run Ardour share, with our folder to scan.
    config = open(ARDOUR_CONFIG).read().replace("@PLUGIN_FOLDER@", vst_folder)
    open(os.path.join(folder, "config"), "w").write(config)
    # Ardour's interface scale: its font scale, 102400 for 100 %.
    open(os.path.join(folder, "ui_config"), "w").write(f"""<?xml version="1.0" encoding="UTF-8"?>
<Ardour>
  <UI>
    <Option name="font-scale" value="{int(102400 * ui_scale)}"/>
  </UI>
</Ardour>
""")


def make_session(home, env, kind, effect):
    """The session, made by the headless interpreter, with the effect before the fader and its
    own editor open."""
    folder = os.path.join(home, "session")
    add = (f'local p = ARDOUR.LuaAPI.new_plugin(Session, "{effect.lv2_uri}", ARDOUR.PluginType.LV2, "")\n'
           "  t:add_processor_by_index(p, 0, nil, true)\n" if kind == "lv2" else "")
    script = os.path.join(home, "make.lua")
    open(script, "w").write(f"""AudioEngine:set_backend("None (Dummy)", "", "")
AudioEngine:start(false)
Session = create_session("{folder}", "scale", 48000)
local tracks = Session:new_audio_track(1, 2, nil, 1, "{effect.name}", ARDOUR.PresentationInfo.max_order, ARDOUR.TrackMode.Normal, true)
for t in tracks:iter() do
  {add}end
Session:save_state("", false, false, false, false, false)
close_session()
""")
    with open(os.path.join(home, "make.log"), "w") as log:
        subprocess.run(["ardour7-lua", script], env=env, stdout=log, stderr=log, check=True)
    path = os.path.join(folder, "scale.ardour")
    session = open(path).read()
    # The interpreter's engine hints would stop the GUI on a dialog.
    session = re.sub(r"\n[ \t]*<EngineHints[^>]*/>", "", session)
    route = re.search(r'<Route [^>]*id="(\d+)" name="' + re.escape(effect.name) + '"', session)
    if kind == "vst":
        fader = session.find('type="amp"', route.end())
        at = session.rfind("<Processor", 0, fader)
        session = (session[:at] + f'<Processor id="900001" name="{effect.name}" active="1" '
                   f'user-latency="0" use-user-latency="0" type="lxvst" '
                   f'unique-id="{effect.unique_id}" count="1" '
                   'custom="0"><lxvst/></Processor>\n      ' + session[at:])
    processor = re.search(r'<Processor id="(\d+)" name="' + re.escape(effect.name) +
                          r'"[^>]*type="(lv2|lxvst)"', session)
    if route is None or processor is None:
        raise RuntimeError("no track or plug-in in the session the interpreter made")
    window = (f'<Window name="P-{route.group(1)}-{processor.group(1)}" visible="1" x-off="0" '
              'y-off="0" x-size="-1" y-size="-1" custom-ui="1"/>')
    end = session.rfind("</Session>")
    session = session[:end] + "<Extra><UI>" + window + "</UI></Extra>\n" + session[end:]
    open(path, "w").write(session)
    return path


def editor_window(env, name, width, height):
    """The window without children of at least the editor's size inside Ardour's window of the
    plug-in ("<track>: <name> (by ...) [LV2]" or "[VST]", the track named as the plug-in), or
    None. Ardour widens the editor's
    window to its own toolbar's width (392 at 100 %): the editor draws its top-left part."""
    tree = subprocess.run(["xwininfo", "-root", "-tree"], env=env, capture_output=True,
                          text=True).stdout.splitlines()
    for k, line in enumerate(tree):
        if f'"{name}: {name}' not in line:
            continue
        indent = len(line) - len(line.lstrip())
        for inner in tree[k + 1 :]:
            if inner.strip() and len(inner) - len(inner.lstrip()) <= indent:
                break
            found = re.match(r"\s*(0x[0-9a-f]+) .*\)\s+(\d+)x(\d+)\+", inner)
            if found and int(found.group(2)) >= width and int(found.group(3)) >= height:
                index = tree.index(inner)
                following = tree[index + 1] if index + 1 < len(tree) else ""
                if "child" not in following:
                    return found.group(1)
    return None


def run_case(case, effect, build, root, output):
    golden = os.path.join(effect.folder, "golden", effect.lower + case.golden + ".png")
    if not os.path.isfile(os.path.join(root, golden)):
        return (f"no golden picture {golden}: make it with `cmake --build {build} --target snapshot"
                f" && {build}/tools/snapshot/snapshot /tmp/pictures {effect.lower} && cp /tmp/pictures/"
                f"{os.path.basename(golden)} {os.path.join(root, effect.folder, 'golden')}/`")
    home = os.path.join(output, effect.lower + "-" + re.sub(r"[^a-z0-9]+", "-", case.name.lower()))
    shutil.rmtree(home, ignore_errors=True)
    vst_folder = os.path.join(home, "vst")
    os.makedirs(vst_folder)
    shutil.copy(effect.library, vst_folder)
    settings(home, vst_folder, case.ui_scale)
    env = dict(os.environ, HOME=home, XDG_CONFIG_HOME=os.path.join(home, ".config"),
               XDG_CACHE_HOME=os.path.join(home, ".cache"),
               XDG_DATA_HOME=os.path.join(home, ".local", "share"),
               LV2_PATH=os.path.join(build, "lv2"))
    env.pop("GDK_SCALE", None)
    env.pop("LXVST_PATH", None)
    session = make_session(home, env, case.kind, effect)
    width, height, expected = read_png(os.path.join(root, golden))

    read_end, write_end = os.pipe()
    server = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1920x1200x24",
                               "-noreset", "-nolisten", "tcp"], pass_fds=(write_end,),
                              stderr=subprocess.DEVNULL)
    os.close(write_end)
    # The server writes its display number, and a newline, once it accepts connections.
    number = b""
    while not number.endswith(b"\n"):
        chunk = os.read(read_end, 16)
        if not chunk:
            break
        number += chunk
    os.close(read_end)
    env["DISPLAY"] = ":" + number.decode().strip()
    ardour = None
    try:
        if case.dpi is not None:
            subprocess.run(["xrdb", "-merge"], input=f"Xft.dpi: {case.dpi}\n", text=True, env=env,
                           check=True)
        log = open(os.path.join(home, "ardour.log"), "w")
        ardour = subprocess.Popen(["ardour", "--no-splash", "--no-announcements", session], env=env,
                                  stdout=log, stderr=log, start_new_session=True)
        deadline = time.monotonic() + 120
        shown = None
        while time.monotonic() < deadline and ardour.poll() is None:
            time.sleep(1)
            window = editor_window(env, effect.name, width, height)
            if window is None:
                continue
            dump = subprocess.run(["xwd", "-silent", "-id", window], env=env,
                                  capture_output=True).stdout
            try:
                shown = read_xwd(dump)
            except (ValueError, struct.error):
                continue
            shown = (width, height, [row[:width] for row in shown[2][:height]])
            if len(shown[2]) == height and shown[2] == expected:
                return None
        if shown is None:
            return f"no editor window of {width} x {height} or more in Ardour's window of the plug-in"
        wrong = sum(a != b for row, erow in zip(shown[2], expected) for a, b in zip(row, erow))
        return f"the editor's {width} x {height} window differs from {golden} in {wrong} pixels"
    finally:
        if ardour is not None:
            if ardour.poll() is None:
                os.killpg(ardour.pid, 9)
            ardour.wait()
        server.kill()
        server.wait()


def main():
    build, root, plughost, output = (os.path.abspath(a) for a in sys.argv[1:5])
    libraries = dict(pair.split("=", 1) for pair in sys.argv[5:])
    missing = [what for tool, what in TOOLS.items() if shutil.which(tool) is None]
    if missing:
        print("skipped: " + ", ".join(missing) + " not installed")
        return 1 if os.environ.get("CI") == "true" else 77
    os.makedirs(output, exist_ok=True)
    failures = 0
    for effect in listed_effects(build, plughost, libraries):
        for case in CASES:
            problem = run_case(case, effect, build, root, output)
            print(("PASS  " if problem is None else "FAIL  ") + effect.name + ", " + case.name +
                  ("" if problem is None else ": " + problem), flush=True)
            failures += problem is not None
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
