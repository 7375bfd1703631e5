#!/usr/bin/env python3
"""Refuses any include or link across a layer that DESIGN.md's table of layers forbids.

A target that cannot see a layer's headers cannot include them by name, but a relative path
("../core/GameRules.h") reaches any file whatever the target sees. So this check looks at both:

- the sources: every #include of each layer's files is resolved to a file of the tree, as the
  compiler would find it (beside the including file first, then by name among the headers the
  layers show), and a file of a layer that the including layer may not use is refused;
- the build (with --build): through CMake's file API, every target of a layer may have the
  include folders and link the targets of the layers it may use, and of no other; only the
  layers that take a system library (Qt, SDL) have include folders outside the tree.

    scripts/check-layers.py [--build BUILD-DIR [--cmake CMAKE]] [SOURCE-DIR]
    scripts/check-layers.py --self-test        plants bad includes and targets in a copy

The tests, fuzz checks and benchmarks may use every layer and are not checked.
"""
import argparse
import json
import pathlib
import re
import shutil
import subprocess
import sys
import tempfile

# Each layer's folder, the folders of the headers it shows to the layers that use it (its own
# files see all of it), and the layers it may use: DESIGN.md's table. Each front end (the
# desktop, the web edition's module) implements core's views and reaches the media's sound.
LAYERS = {
    "core": (("core",), set()),
    "platform": (("platform",), set()),
    # The sound services' interface, and the MCI command reader the stand-in shares.
    "platform/sound": (("platform/sound/include", "platform/sound/mci"), {"platform/winmm_standin"}),
    "platform/winmm_standin": (("platform/winmm_standin/include",), {"platform/sound", "platform"}),
    "media": (("media",), {"platform/sound"}),
    "wiring": (("wiring",), {"core", "platform"}),
    "desktop": (("desktop",), {"core", "media", "platform", "platform/sound", "wiring"}),
    "web": (("web",), {"core", "media", "platform", "platform/sound"}),
    "tools": (("tools",), set()),
}
# The layers whose targets take a system library's headers: Qt, and SDL for the stand-in.
SYSTEM_HEADERS = {"desktop", "platform/winmm_standin"}
SOURCE_SUFFIXES = {".c", ".cc", ".cpp", ".cxx", ".h", ".hh", ".hpp", ".inc"}
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]', re.M)


def layer_of(relative):
    """The layer a path of the tree (relative, with /) belongs to: the longest layer folder
    that holds it, or None."""
    best = None
    for name in LAYERS:
        if relative == name or relative.startswith(name + "/"):
            if best is None or len(name) > len(best):
                best = name
    return best


def may_reach(user, relative):
    """Whether a file of layer `user` may reach the file or folder `relative` of the tree."""
    target = layer_of(relative)
    if target is None or target == user:
        return True
    shown, _ = LAYERS[target]
    return target in LAYERS[user][1] and any(
        relative == folder or relative.startswith(folder + "/") for folder in shown)


def sources(root):
    for name in LAYERS:
        folder = root / name
        if folder.is_dir():
            for path in sorted(folder.rglob("*")):
                if path.suffix in SOURCE_SUFFIXES and path.is_file():
                    relative = path.relative_to(root).as_posix()
                    if layer_of(relative) == name:
                        yield relative


def check_sources(root):
    """The includes of every layer's files that reach a layer the file's layer may not use."""
    files = list(sources(root))
    problems = []
    for relative in files:
        user = layer_of(relative)
        text = (root / relative).read_text(encoding="utf-8", errors="replace")
        for match in INCLUDE.finditer(text):
            quote, name = match.groups()
            line = text.count("\n", 0, match.start()) + 1
            where = f"{relative}:{line}: #include {quote}{name}{'>' if quote == '<' else quote}"
            # Beside the including file first, as the compiler looks for a quoted name.
            if quote == '"':
                beside = (root / relative).parent / name
                if beside.is_file():
                    resolved = beside.resolve()
                    try:
                        reached = resolved.relative_to(root.resolve()).as_posix()
                    except ValueError:
                        problems.append(f"{where}: reaches outside the tree")
                        continue
                    if not may_reach(user, reached):
                        problems.append(f"{where}: {user} may not use {reached}")
                    continue
            # Then by name among the headers of the layers: the file is one of these.
            found = [f for f in files if f == name or f.endswith("/" + name)]
            if not found or any(layer_of(f) == user for f in found):
                continue
            if not any(may_reach(user, f) for f in found):
                problems.append(f"{where}: {user} may not use {' or '.join(found)}")
    return problems


def check_targets(targets, root, build):
    """targets: (name, folder of its CMakeLists relative to the tree, include folders, names of
    the targets it links directly). The targets of the tests and of folders that are no layer
    are not checked."""
    root, build = pathlib.Path(root).resolve(), pathlib.Path(build).resolve()
    layer_by_target = {name: layer_of(folder) for name, folder, _, _ in targets}
    problems = []
    for name, folder, includes, links in targets:
        user = layer_of(folder)
        if user is None:
            continue
        for include in includes:
            path = pathlib.Path(include).resolve()
            # The build's own folders (generated headers) first: it may lie inside the tree.
            for top in (build, root):
                if path == top or top in path.parents:
                    reached = path.relative_to(top).as_posix()
                    if not may_reach(user, reached):
                        problems.append(f"target {name} ({user}) sees the headers of {reached}")
                    break
            else:
                if user not in SYSTEM_HEADERS:
                    problems.append(f"target {name} ({user}) sees the system's headers in {path}")
        for link in links:
            if link not in layer_by_target:
                continue  # a system library's target, seen by its headers above
            reached = layer_by_target[link]
            if reached is None:
                problems.append(f"target {name} ({user}) links {link}, which is no layer")
            elif reached != user and reached not in LAYERS[user][1]:
                problems.append(f"target {name} ({user}) links {link} ({reached})")
    return problems


def targets_from_build(build, cmake):
    """The targets of a configured build, read from CMake's file API (the build asks for the
    code model: see the top-level CMakeLists.txt). CMake reads the question before it
    configures, so a build configured once has no answer yet: it is configured again here."""
    reply = pathlib.Path(build) / ".cmake" / "api" / "v1" / "reply"
    indexes = sorted(reply.glob("index-*.json"))
    if not indexes:
        subprocess.run([cmake, str(build)], check=True, stdout=subprocess.DEVNULL)
        indexes = sorted(reply.glob("index-*.json"))
    if not indexes:
        sys.exit(f"check-layers: no code model in {reply}")
    index = json.loads(indexes[-1].read_text())
    model_file = next(o["jsonFile"] for o in index["objects"] if o["kind"] == "codemodel")
    model = json.loads((reply / model_file).read_text())
    details = {}
    for entry in model["configurations"][0]["targets"]:
        details[entry["id"]] = json.loads((reply / entry["jsonFile"]).read_text())
    names = {target_id: target["name"] for target_id, target in details.items()}
    depends = {
        target_id: {d["id"] for d in target.get("dependencies", [])}
        for target_id, target in details.items()
        if target["type"] != "UTILITY"
    }
    targets = []
    for target_id, target in details.items():
        if target["type"] == "UTILITY":
            continue
        deps = {d for d in depends[target_id] if d in depends}
        # The code model lists every target a link reaches; those reached through another are
        # checked where that one links them.
        direct = {d for d in deps if not any(d in depends[e] for e in deps if e != d)}
        includes = {
            i["path"] for group in target.get("compileGroups", []) for i in group.get("includes", [])
        }
        targets.append(
            (target["name"], target["paths"]["source"], sorted(includes), sorted(names[d] for d in direct))
        )
    return targets


def self_test():
    """The check passes the tree as it is and refuses each planted fault."""
    root = pathlib.Path(__file__).resolve().parent.parent
    failures = []
    with tempfile.TemporaryDirectory() as scratch:
        copy = pathlib.Path(scratch)
        for name in LAYERS:
            if (root / name).is_dir() and not (copy / name).exists():
                shutil.copytree(root / name, copy / name)
        if check_sources(copy):
            failures.append("the tree as it is: " + "; ".join(check_sources(copy)))
        plants = [
            ("platform/TickCount.cpp", '#include "../core/GameRules.h"'),
            ("platform/sound/SoundServices_posix.cpp", '#include "../../core/WordList.h"'),
            ("media/M_Function.cpp", '#include "GameRules.h"'),
            ("media/M_Function.cpp", '#include "../platform/sound/WideText_win.h"'),
            ("core/Random.cpp", '#include "TickCount.h"'),
            ("desktop/Style.cpp", '#include "WinmmStandIn.h"'),
            ("tools/mediagen/main.cpp", '#include "../../core/modQuizData.h"'),
        ]
        for relative, line in plants:
            path = copy / relative
            original = path.read_text(encoding="utf-8")
            path.write_text(line + "\n" + original, encoding="utf-8")
            if not any(p.startswith(relative + ":1:") for p in check_sources(copy)):
                failures.append(f"not refused: {line} in {relative}")
            path.write_text(original, encoding="utf-8")

    fake_root, fake_build = "/src", "/src/build"
    good = [
        ("kf_core", "core", ["/src/core"], []),
        ("kf_platform", "platform", ["/src/platform"], []),
        ("kf_winmm_standin", "platform/winmm_standin", ["/src/platform/winmm_standin", "/usr/include/SDL2"], []),
        ("kf_desktop", "desktop", ["/src/desktop", "/src/core", "/usr/include/qt6"], ["kf_core"]),
        ("kf_desktop_autogen", "desktop", ["/src/build/desktop/kf_desktop_autogen/include"], []),
        ("kf_mfunction", "media", ["/src/media", "/src/platform/sound/include"], []),
        ("core_tests", "tests/core", ["/src/core", "/usr/include"], ["kf_core", "gtest"]),
        ("gtest", "/usr/src/googletest", [], []),
    ]
    if check_targets(good, fake_root, fake_build):
        failures.append("good targets refused: " + "; ".join(check_targets(good, fake_root, fake_build)))
    bad = [
        ("kf_platform", "platform", ["/src/platform", "/src/core"], []),
        ("kf_platform", "platform", ["/src/platform"], ["kf_core"]),
        ("kf_core", "core", ["/src/core", "/usr/include/qt6"], []),
        ("kf_mfunction", "media", ["/src/media", "/src/platform/sound"], []),
        ("kf_desktop", "desktop", ["/src/desktop"], ["kf_winmm_standin"]),
        ("kf_core", "core", ["/src/build/desktop/kf_desktop_autogen/include"], []),
    ]
    for target in bad:
        if not check_targets(good + [target], fake_root, fake_build):
            failures.append(f"not refused: {target}")
    for failure in failures:
        print("check-layers self-test:", failure, file=sys.stderr)
    return 1 if failures else 0


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("source", nargs="?", default=pathlib.Path(__file__).resolve().parent.parent)
    parser.add_argument("--build")
    parser.add_argument("--cmake", default="cmake", help="the cmake that configured the build")
    parser.add_argument("--self-test", action="store_true")
    arguments = parser.parse_args()
    if arguments.self_test:
        return self_test()
    root = pathlib.Path(arguments.source)
    problems = check_sources(root)
    if arguments.build:
        problems += check_targets(targets_from_build(arguments.build, arguments.cmake), root, arguments.build)
    for problem in problems:
        print(problem, file=sys.stderr)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
