#!/usr/bin/env python3
"""The manual against what it describes.

  manual_test.py ROOT HTML EXAMPLES TABLES EFFECTS PLUGHOST PLUGIN...

ROOT is the source tree, HTML the built manual (what is installed), EXAMPLES the examples'
pages built beside it, TABLES the generated Markdown tables, EFFECTS the build's list of effects
(effects.tsv), PLUGHOST the host tool and each PLUGIN a plug-in file (a VST 2 library or a CLAP
file) whose `plughost info --json` the tables must equal: names, units, ranges, defaults and
texts. Every listed effect has its page (manual.md in its folder), every parameter its section
on it; the installed manual lists the shipped effects and no example; every link and picture of
the HTML, the README and the Markdown pages must resolve.
"""
import html
import html.parser
import json
import os
import re
import subprocess
import sys
import tempfile
import unittest
import urllib.parse

ROOT, HTML, EXAMPLES, TABLES, EFFECTS, PLUGHOST = sys.argv[1:7]
PLUGINS = sys.argv[7:]
del sys.argv[1:]


def listed_effects():
    """The build's list: per effect its name, lower-case name, whether it ships, and its
    source folder."""
    effects = []
    with open(EFFECTS, encoding="utf-8") as f:
        for line in f:
            name, lower, kind, folder, _summary = line.rstrip("\n").split("\t")
            effects.append({"name": name, "lower": lower, "shipped": kind == "shipped",
                            "folder": folder})
    return effects


LISTED = listed_effects()
BY_LOWER = {e["lower"]: e for e in LISTED}


def has_page(lower):
    return os.path.isfile(os.path.join(ROOT, BY_LOWER[lower]["folder"], "manual.md"))


def built_page(lower):
    """Where the build put an effect's page: the manual for a shipped one, beside it for an
    example."""
    return os.path.join(HTML if BY_LOWER[lower]["shipped"] else EXAMPLES, f"{lower}.html")


def table_rows(path):
    """The body rows of the one Markdown table in a file, as lists of cell texts without
    their code quotes."""
    rows = []
    with open(path, encoding="utf-8") as f:
        lines = [line.rstrip("\n") for line in f if line.startswith("|")]
    for line in lines[2:]:
        cells = re.split(r"(?<!\\)\|", line.strip())[1:-1]
        rows.append([c.strip().replace("\\|", "|").strip("`") for c in cells])
    return rows


class Page(html.parser.HTMLParser):
    """The ids, links and pictures of one HTML page."""

    def __init__(self):
        super().__init__()
        self.ids, self.links, self.pictures = set(), [], []

    def handle_starttag(self, tag, attrs):
        attrs = dict(attrs)
        if "id" in attrs:
            self.ids.add(attrs["id"])
        if tag == "a" and "href" in attrs:
            self.links.append(attrs["href"])
        if tag == "img" and "src" in attrs:
            self.pictures.append(attrs["src"])
        if tag == "link" and "href" in attrs:
            self.links.append(attrs["href"])


def html_faults(*folders):
    """Every link or picture of the HTML pages in the folders that does not resolve: a file
    that is not there (or is empty), or an anchor that its page does not have. Links may go
    from one of the folders into another."""
    pages = {}
    for folder in folders:
        if not os.path.isdir(folder):
            continue
        for name in sorted(os.listdir(folder)):
            if name.endswith(".html"):
                page = Page()
                path = os.path.realpath(os.path.join(folder, name))
                with open(path, encoding="utf-8") as f:
                    page.feed(f.read())
                pages[path] = page
    faults = []
    for at, page in pages.items():
        name = os.path.basename(at)
        folder = os.path.dirname(at)
        for src in page.pictures:
            path = os.path.join(folder, urllib.parse.unquote(src))
            if "://" in src or not os.path.isfile(path) or os.path.getsize(path) == 0:
                faults.append(f"{name}: picture {src} is not there")
        for href in page.links:
            if re.match(r"^[a-z]+:", href):
                faults.append(f"{name}: {href} leaves the manual (it must work offline)")
                continue
            target, _, fragment = href.partition("#")
            path = os.path.realpath(os.path.join(folder, urllib.parse.unquote(target or name)))
            if not os.path.isfile(path):
                faults.append(f"{name}: link {href}: no {target}")
            elif fragment and (path not in pages or fragment not in pages[path].ids):
                faults.append(f"{name}: link {href}: {target or name} has no #{fragment}")
    return faults


def markdown_faults(files, made=()):
    """Every relative link or picture of the Markdown files that names a file that is not
    there (relative to the file), but for pictures the build draws (file names in made)."""
    faults = []
    for md in files:
        with open(md, encoding="utf-8") as f:
            text = f.read()
        text = re.sub(r"```.*?```", "", text, flags=re.S)
        for target in re.findall(r"\]\(([^)\s]+)\)", text):
            if re.match(r"^[a-z]+:", target) or target.startswith("#"):
                continue
            path = os.path.join(os.path.dirname(md), target.partition("#")[0])
            if not os.path.exists(path) and not (target.startswith("images/") and
                                                 os.path.basename(target) in made):
                faults.append(f"{os.path.relpath(md, ROOT)}: {target} is not there")
    return faults


def info(plugin):
    out = subprocess.run([PLUGHOST, "info", plugin, "--json"], check=True,
                         capture_output=True, text=True).stdout
    report = json.loads(out)
    return report[0] if isinstance(report, list) else report


class EachEffectHasItsPage(unittest.TestCase):
    def test_each_listed_effect_has_its_manual_page(self):
        missing = [f"{e['folder']}/manual.md is missing: write {e['name']}'s manual page there "
                   f"(another effect's manual.md shows the form), then build the manual target"
                   for e in LISTED if not has_page(e["lower"])]
        self.assertEqual(missing, [], "\n".join(missing))

    def test_the_manual_lists_the_shipped_effects_and_no_example(self):
        index, nav = Page(), Page()
        with open(os.path.join(HTML, "index.html"), encoding="utf-8") as f:
            text = f.read()
        index.feed(text)
        nav.feed(text[text.index("<nav"):text.index("</nav>")])
        for e in LISTED:
            page = f"{e['lower']}.html"
            with self.subTest(effect=e["name"]):
                if e["shipped"]:
                    self.assertIn(page, nav.links)
                    self.assertIn(page, index.links)
                    self.assertIn(f"images/{e['lower']}.png", index.pictures)
                    self.assertTrue(os.path.isfile(built_page(e["lower"])) or
                                    not has_page(e["lower"]))
                else:
                    self.assertNotIn(page, index.links)
                    self.assertFalse(os.path.exists(os.path.join(HTML, page)),
                                     "an example's page is not installed")
                    self.assertFalse(os.path.exists(os.path.join(HTML, "images",
                                                                 f"{e['lower']}.png")))
                    if has_page(e["lower"]):
                        self.assertTrue(os.path.isfile(built_page(e["lower"])),
                                        "an example's page is made beside the manual")


class TablesEqualThePlugins(unittest.TestCase):
    def test_each_parameter_as_hosts_see_it(self):
        self.assertTrue(PLUGINS, "no plug-ins named")
        for plugin in PLUGINS:
            report = info(plugin)
            name = report["name"].lower()
            rows = table_rows(os.path.join(TABLES, f"{name}-host.md"))
            with self.subTest(plugin=plugin):
                self.assertEqual(len(rows), len(report["parameters"]), "one row per parameter")
                for row, p in zip(rows, report["parameters"]):
                    index, pname, unit, span, default, low, middle, high, symbol = row
                    self.assertEqual(int(index), p["index"])
                    self.assertEqual(pname, p["name"].strip(), f"name of {index}")
                    if report["format"] != "clap":  # CLAP has no units
                        self.assertEqual(unit if unit != "(none)" else "", p["unit"].strip())
                    self.assertEqual(span, f"{p['min']:g} to {p['max']:g}", f"range of {index}")
                    self.assertAlmostEqual(float(default), p["default"], places=5)
                    texts = p["texts"]
                    self.assertEqual([low, middle, high],
                                     [texts["min"].strip(), texts["default"].strip(),
                                      texts["max"].strip()], f"texts of {index} ({pname})")

    def test_each_parameter_has_its_place_on_its_page(self):
        for plugin in PLUGINS:
            report = info(plugin)
            name = report["name"].lower()
            panel = table_rows(os.path.join(TABLES, f"{name}-panel.md"))
            shown = sorted(int(row[-1]) for row in panel)
            self.assertEqual(shown, list(range(len(report["parameters"]))),
                             f"{name}: the panel's table names each parameter once")
            if not has_page(name):
                continue  # told once, by the test of the pages
            page = Page()
            with open(built_page(name), encoding="utf-8") as f:
                page.feed(f.read())
            for row in panel:
                anchor = re.search(r"\(#([^)]+)\)", row[0]).group(1)
                self.assertIn(anchor, page.ids, f"{name}.html has no section for {row[0]}")

    def test_the_effects_table_names_each_effect(self):
        rows = table_rows(os.path.join(TABLES, "plugins.md"))
        reports = {info(p)["name"]: info(p) for p in PLUGINS}
        named = {re.match(r"\[([^\]]+)\]", row[0]).group(1): row for row in rows}
        shipped = {e["name"] for e in LISTED if e["shipped"]}
        self.assertEqual(set(named), shipped, "the table names the shipped effects")
        for effect, report in reports.items():
            if effect not in shipped:
                continue
            sounds = [p for p in report["presets"] if p["id"].startswith("sound:")]
            self.assertEqual(int(named[effect][-2]), len(report["parameters"]))
            self.assertEqual(int(named[effect][-1]), len(sounds))

    def test_each_sound_with_its_picture(self):
        # The CLAP files list the factory sounds as presets keyed "sound:NAME".
        for plugin in (p for p in PLUGINS if p.endswith(".clap")):
            report = info(plugin)
            name = report["name"].lower()
            sounds = [p["name"] for p in report["presets"] if p["id"].startswith("sound:")]
            if BY_LOWER[name]["shipped"]:
                self.assertGreater(len(sounds), 0, f"{name} lists no sounds")
            if not has_page(name):
                continue
            page = Page()
            with open(built_page(name), encoding="utf-8") as f:
                text = f.read()
            page.feed(text)
            for sound in sounds:
                slug = re.sub(r"[^a-z0-9]+", "-", sound.lower()).strip("-")
                with self.subTest(effect=name, sound=sound):
                    self.assertIn(f"{name}-sound-{slug}", page.ids)
                    self.assertIn(f"sounds/{name}-{slug}.png", page.pictures)
                    self.assertIn(html.escape(sound, quote=False), text)


class EveryLinkResolves(unittest.TestCase):
    def test_the_html(self):
        self.assertTrue(os.path.isfile(os.path.join(HTML, "index.html")))
        self.assertEqual(html_faults(HTML, EXAMPLES), [])

    def test_the_markdown(self):
        files = [os.path.join(ROOT, "README.md")]
        for folder in ("docs", os.path.join("docs", "manual")):
            files += [os.path.join(ROOT, folder, n)
                      for n in sorted(os.listdir(os.path.join(ROOT, folder))) if n.endswith(".md")]
        files += [os.path.join(ROOT, e["folder"], "manual.md") for e in LISTED
                  if has_page(e["lower"])]
        # The editors' pictures are drawn by the build, not kept in the source.
        made = {f"{e['lower']}.png" for e in LISTED}
        self.assertEqual(markdown_faults(files, made), [])

    def test_a_broken_page_is_found(self):
        # The checker itself: a missing page, a missing anchor, a missing picture and a link
        # out of the manual are each reported.
        with tempfile.TemporaryDirectory() as folder:
            with open(os.path.join(folder, "a.html"), "w") as f:
                f.write('<h1 id="top">A</h1><a href="#top">ok</a><a href="b.html">gone</a>'
                        '<a href="#nowhere">x</a><img src="p.png"><a href="https://x.org">o</a>')
            self.assertEqual(len(html_faults(folder)), 4)
            # A link into another folder of the manual resolves there, anchor and all.
            os.mkdir(os.path.join(folder, "other"))
            with open(os.path.join(folder, "other", "b.html"), "w") as f:
                f.write('<a href="../a.html#top">ok</a><a href="../a.html#gone">x</a>')
            self.assertEqual(html_faults(folder, os.path.join(folder, "other")),
                             html_faults(folder) + ["b.html: link ../a.html#gone: ../a.html "
                                                    "has no #gone"])


if __name__ == "__main__":
    unittest.main(verbosity=2)
