#!/usr/bin/env python3
"""Holds the tree and the build to DESIGN.md's table of layers, the one place the layers are
written.

The table (the first under "## Layers" in DESIGN.md) names, row by row, a layer's folders, its
targets, the folders of other layers it may use and what it may include from outside the tree.
The columns folder, targets and may use hold `quoted` items, each maybe followed by a (note)
and a folder maybe a link to itself ([`core/`](core/)); "holds" is for people. A folder ends in
/; a folder a layer may use is another layer's folder, or a folder inside it, which lets the
layer see those headers only. The last column names the libraries of LIBRARIES below, each
maybe kept to the files named for one system ("POSIX in `_posix` files"); "—" there says that
the folder holds no C or C++, "any" and "every layer" that it is named and not checked further
(the tests, fuzz checks and benchmarks). This check reads it and refuses:

- a C or C++ source in a folder that no row names, or in a row that holds none;
- an #include that reaches a file of a layer the including layer may not use. A target that
  cannot see a layer's headers cannot include them by name, but a relative path
  ("../core/GameRules.h") reaches any file whatever the target sees; so every include is
  resolved to a file of the tree as the compiler would find it (beside the including file
  first, then by name among the tree's sources);
- an include that resolves to no file of the tree, and so comes from outside it, of a header
  that the layer's row does not let it take (the C++ standard library, POSIX, Win32, Qt, SDL,
  emscripten; a system's headers may be kept to the files named for it, `X_posix.cpp`);
- with --build, through CMake's file API: a target in a row's folder that the row does not name
  (or that another row names), an include folder or a link of a layer the target's layer may
  not use, and include folders outside the tree where the row takes no library that has its
  own (Qt, SDL).

    scripts/check-layers.py [--build BUILD-DIR [--cmake CMAKE]] [SOURCE-DIR]
    scripts/check-layers.py --self-test        plants each fault in a copy of the tree
"""
import argparse
import json
import os
import pathlib
import re
import shutil
import subprocess
import sys
import tempfile
from dataclasses import dataclass

TABLE_FILE = "DESIGN.md"
TABLE_HEADING = "## Layers"
TABLE = f"{TABLE_FILE}'s table of layers"
COLUMNS = ("folder", "targets", "holds", "may use", "may include from outside the tree")
SOURCE_SUFFIXES = {".c", ".cc", ".cpp", ".cxx", ".h", ".hh", ".hpp", ".inc"}
LINK = re.compile(r"\[([^\]]*)\]\(([^)]*)\)")
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]', re.M)

# The headers of the C++20 standard library, the C library's in their C++ form only: <cstdint>
# is standard C++, <stdint.h> is kept for C.
STANDARD = frozenset("""
    algorithm any array atomic barrier bit bitset charconv chrono codecvt compare complex
    concepts condition_variable coroutine deque exception execution filesystem format
    forward_list fstream functional future initializer_list iomanip ios iosfwd iostream istream
    iterator latch limits list locale map memory memory_resource mutex new numbers numeric
    optional ostream queue random ranges ratio regex scoped_allocator semaphore set shared_mutex
    source_location span sstream stack stdexcept stop_token streambuf string string_view
    strstream syncstream system_error thread tuple type_traits typeindex typeinfo unordered_map
    unordered_set utility valarray variant vector version
    cassert cctype cerrno cfenv cfloat cinttypes climits clocale cmath csetjmp csignal cstdarg
    cstddef cstdint cstdio cstdlib cstring ctime cuchar cwchar cwctype
""".split())
# The headers POSIX adds to C's, and <sys/file.h>: flock is no POSIX call, but every Unix has it.
POSIX = frozenset("""
    aio.h arpa/inet.h cpio.h dirent.h dlfcn.h fcntl.h fmtmsg.h fnmatch.h ftw.h glob.h grp.h
    iconv.h langinfo.h libgen.h monetary.h mqueue.h ndbm.h net/if.h netdb.h netinet/in.h
    netinet/tcp.h nl_types.h poll.h pthread.h pwd.h regex.h sched.h search.h semaphore.h spawn.h
    strings.h sys/ipc.h sys/mman.h sys/msg.h sys/resource.h sys/select.h sys/sem.h sys/shm.h
    sys/socket.h sys/stat.h sys/statvfs.h sys/time.h sys/times.h sys/types.h sys/uio.h sys/un.h
    sys/utsname.h sys/wait.h syslog.h tar.h termios.h ulimit.h unistd.h utime.h utmpx.h
    wordexp.h sys/file.h
""".split())
WIN32 = frozenset("""
    windows.h windef.h winbase.h winnt.h winuser.h winerror.h winreg.h winioctl.h aclapi.h
    accctrl.h sddl.h shlobj.h shellapi.h shlwapi.h knownfolders.h objbase.h combaseapi.h
    mmsystem.h mmreg.h fileapi.h handleapi.h synchapi.h processthreadsapi.h stringapiset.h
    errhandlingapi.h tlhelp32.h psapi.h userenv.h wtsapi32.h versionhelpers.h
""".split())
# Each library a row may name in its last column: which headers are its, and whether they come
# from include folders of its own, outside the tree (the others are the compiler's own).
LIBRARIES = {
    "the C++ standard library": (STANDARD.__contains__, False),
    "POSIX": (POSIX.__contains__, False),
    "Win32": (lambda name: name.lower() in WIN32, False),
    "Qt": (re.compile(r"Q\w+|Qt\w+/\w+(\.h)?|q\w+\.h").fullmatch, True),
    "SDL": (re.compile(r"SDL\w*\.h|SDL2/\w+\.h").fullmatch, True),
    "emscripten": (re.compile(r"emscripten(/[\w/]+)?\.h").fullmatch, False),
}
# Qt's targets for one of ours: its code generator's and its resources'.
QT_HELPER_TARGET = re.compile(r"(.+?)_(autogen|resources_\d+)")


class TableError(Exception):
    pass


@dataclass
class Row:
    line: int
    folders: tuple  # relative to the tree, without the trailing /
    files: tuple  # named beside the folders, for people (cmake/Install.cmake)
    targets: tuple
    uses: tuple | None  # folders of other layers it may use; None: every layer, not checked
    outside: tuple | None  # (library, the file name's ending or None); None: any header
    holds_code: bool

    @property
    def name(self):
        return self.folders[0] + "/"

    def refuses(self, name, relative):
        """Why the file `relative` of this row may not include the header `name` from outside
        the tree, or None if it may."""
        stem = pathlib.PurePosixPath(relative).stem
        only = []
        for library, ending in self.outside:
            if LIBRARIES[library][0](name):
                if ending is None or stem.endswith("_" + ending):
                    return None
                only.append(f"`_{ending}` files")
        known = next((library for library, (test, _) in LIBRARIES.items() if test(name)), None)
        if known is None and name.endswith(".h") and "c" + name[:-2] in STANDARD:
            return f"C's header, which C++ has as <c{name[:-2]}>"
        if known is None:
            return "no file of the tree, and a header of no library the table knows"
        if only:
            return f"{known}'s, which {self.name} takes in its {' and '.join(only)} only"
        return f"{known}'s, which {self.name} may not include"


def within(relative, folder):
    return relative == folder or relative.startswith(folder + "/")


class Table:
    def __init__(self, rows):
        self.rows = rows
        self.by_folder = {folder: row for row in rows for folder in row.folders}

    def layer_of(self, relative):
        """The row of the longest named folder that holds the path (relative, with /)."""
        best = None
        for folder in self.by_folder:
            if within(relative, folder) and (best is None or len(folder) > len(best)):
                best = folder
        return best, (self.by_folder[best] if best is not None else None)

    def may_reach(self, user, relative):
        """Whether a file of row `user` may reach the file or folder `relative` of the tree: one
        of its own, or one inside a folder it may use that belongs to that folder's layer."""
        folder, row = self.layer_of(relative)
        if row is None:
            return False
        if row is user or user.uses is None:
            return True
        return any(within(relative, used) and self.layer_of(used)[0] == folder for used in user.uses)

    def may_link(self, user, row):
        return row is user or user.uses is None or any(self.layer_of(used)[1] is row for used in user.uses)


def cells(line):
    return [cell.strip() for cell in re.split(r"(?<!\\)\|", line.strip())[1:-1]]


def unlinked(cell, where, column):
    """The cell with each link [`x/`](x/) as its text; a link points where its text names."""
    def text(match):
        if match[1].strip("`") != match[2]:
            raise TableError(f"{where}: {column}: {match[0]} names one place and links another")
        return match[1]
    return LINK.sub(text, cell)


def quoted(cell, where, column):
    """The `quoted` items of a cell, less any (note) and links; the rest must be commas or "and"."""
    bare = re.sub(r"\([^()]*\)", "", unlinked(cell, where, column))
    items = re.findall(r"`([^`]+)`", bare)
    if re.sub(r"`[^`]+`|,|\band\b|\s", "", bare):
        raise TableError(f"{where}: {column}: only `quoted` items and (notes): {cell!r}")
    return items


def read_table(root):
    """The rows of the table of layers in the tree's DESIGN.md."""
    path = pathlib.Path(root) / TABLE_FILE
    lines = path.read_text(encoding="utf-8").splitlines()
    start = next((i for i, line in enumerate(lines) if line.strip() == TABLE_HEADING), None)
    if start is None:
        raise TableError(f"{TABLE_FILE}: no heading {TABLE_HEADING!r}")
    first = next((i for i in range(start + 1, len(lines)) if lines[i].startswith("|")
                  or lines[i].startswith("## ")), None)
    if first is None or not lines[first].startswith("|"):
        raise TableError(f"{TABLE_FILE}: no table under {TABLE_HEADING!r}")
    header = [cell.lower() for cell in cells(lines[first])]
    if sorted(header) != sorted(COLUMNS):
        raise TableError(f"{TABLE_FILE}:{first + 1}: the table of layers has the columns "
                         f"{', '.join(COLUMNS)}, not {', '.join(header)}")
    column = {name: header.index(name) for name in COLUMNS}
    rows = []
    number = first + 2
    while number < len(lines) and lines[number].startswith("|"):
        where = f"{TABLE_FILE}:{number + 1}"
        row = cells(lines[number])
        if len(row) != len(COLUMNS):
            raise TableError(f"{where}: {len(row)} cells, not {len(COLUMNS)}")
        rows.append(parse_row(row, column, where, number + 1))
        number += 1
    if not rows:
        raise TableError(f"{TABLE_FILE}:{first + 1}: the table of layers has no rows")
    return check_table(rows, pathlib.Path(root))


def parse_row(row, column, where, line):
    folders, files = [], []
    for item in quoted(row[column["folder"]], where, "folder"):
        (folders if item.endswith("/") else files).append(item.rstrip("/"))
    if not folders:
        raise TableError(f"{where}: names no folder (a folder ends in /)")
    targets = quoted(row[column["targets"]], where, "targets")
    for target in targets:
        if not re.fullmatch(r"\w+", target):
            raise TableError(f"{where}: targets: `{target}` is no target's name")
    uses_cell = row[column["may use"]]
    if uses_cell == "every layer":
        uses = None
    elif uses_cell in ("", "—"):
        uses = ()
    else:
        uses = quoted(uses_cell, where, "may use")
        for used in uses:
            if not used.endswith("/"):
                raise TableError(f"{where}: may use: `{used}` is no folder (a folder ends in /)")
        uses = tuple(used.rstrip("/") for used in uses)
    outside_cell = row[column["may include from outside the tree"]]
    holds_code = outside_cell not in ("", "—")
    outside = ()
    if outside_cell == "any":
        outside = None
    elif holds_code:
        outside = []
        for item in re.split(r",\s*|\s+and\s+", outside_cell):
            match = re.fullmatch(r"(.+?)(?: in `_(\w+)` files)?", item.strip())
            if match[1] not in LIBRARIES:
                raise TableError(f"{where}: may include from outside the tree: {item!r} is none of "
                                 f"{', '.join(LIBRARIES)} (each maybe 'in `_x` files')")
            outside.append((match[1], match[2]))
        outside = tuple(outside)
    return Row(line, tuple(folders), tuple(files), tuple(targets), uses, outside, holds_code)


def check_table(rows, root):
    """The table's rows agree with each other and with the tree: each folder and each target
    named once, each folder there, each folder a row may use in another layer."""
    table = Table(rows)
    seen_folders, seen_targets = {}, {}
    for row in rows:
        where = f"{TABLE_FILE}:{row.line}"
        for folder in row.folders:
            if folder in seen_folders:
                raise TableError(f"{where}: `{folder}/` is named in line {seen_folders[folder]} too")
            seen_folders[folder] = row.line
            if not (root / folder).is_dir():
                raise TableError(f"{where}: `{folder}/`: the tree holds no such folder")
        for path in row.files:
            if not (root / path).is_file():
                raise TableError(f"{where}: `{path}`: the tree holds no such file")
        for target in row.targets:
            if target in seen_targets:
                raise TableError(f"{where}: `{target}` is named in line {seen_targets[target]} too")
            seen_targets[target] = row.line
        for used in row.uses or ():
            if not (root / used).is_dir():
                raise TableError(f"{where}: may use `{used}/`: the tree holds no such folder")
            _, owner = table.layer_of(used)
            if owner is None or owner is row or not owner.holds_code or owner.uses is None:
                raise TableError(f"{where}: may use `{used}/`, which is in no other layer of C++ "
                                 "(the tests, fuzz checks and benchmarks are no layer's to use)")
    return table


def source_files(root):
    """The C and C++ sources of the tree: not in the build trees, nor in the hidden folders
    and downloaded packages that git ignores."""
    root = pathlib.Path(root)
    for folder, subfolders, names in os.walk(root):
        here = pathlib.Path(folder)
        subfolders[:] = sorted(
            name for name in subfolders
            if not name.startswith(".") and name != "node_modules"
            and not (here == root and (name.startswith("build") or name == "out"))
            and not (here / name / "CMakeCache.txt").exists())
        for name in sorted(names):
            if pathlib.PurePosixPath(name).suffix in SOURCE_SUFFIXES:
                yield (here / name).relative_to(root).as_posix()


def check_sources(root, table):
    """The sources outside the table's folders, and the includes that reach what the
    including file's layer may not use."""
    root = pathlib.Path(root)
    files = list(source_files(root))
    problems = []
    for relative in files:
        _, user = table.layer_of(relative)
        if user is None:
            problems.append(f"{relative}: in a folder that {TABLE} does not name")
            continue
        if not user.holds_code:
            problems.append(f"{relative}: {user.name} holds no C or C++ source, by {TABLE}")
            continue
        if user.uses is None and user.outside is None:
            continue
        text = (root / relative).read_text(encoding="utf-8", errors="replace")
        for match in INCLUDE.finditer(text):
            quote, name = match.groups()
            line = text.count("\n", 0, match.start()) + 1
            where = f"{relative}:{line}: #include {quote}{name}{'>' if quote == '<' else quote}"
            problem = check_include(root, table, files, user, relative, quote, name)
            if problem:
                problems.append(f"{where}: {problem}")
    return problems


def check_include(root, table, files, user, relative, quote, name):
    # Beside the including file first, as the compiler looks for a quoted name.
    if quote == '"':
        beside = (root / relative).parent / name
        if beside.is_file():
            try:
                reached = beside.resolve().relative_to(root.resolve()).as_posix()
            except ValueError:
                return "reaches outside the tree"
            if not table.may_reach(user, reached):
                return f"{user.name} may not use {reached}"
            return None
    # Then by name among the tree's sources: the file is one of these.
    found = [f for f in files if f == name or f.endswith("/" + name)]
    if found:
        if any(table.may_reach(user, f) for f in found):
            return None
        return f"{user.name} may not use {' or '.join(found)}"
    # No file of the tree: the header comes from outside it.
    if user.outside is None:
        return None
    return user.refuses(name, relative)


def check_targets(table, targets, root, build):
    """targets: (name, folder of its CMakeLists relative to the tree or outside it, include
    folders, names of the targets it links directly). The targets of the rows that may use
    every layer (the tests) and of folders outside the tree are not checked."""
    root, build = pathlib.Path(root).resolve(), pathlib.Path(build).resolve()
    named = {target: row for row in table.rows for target in row.targets}
    row_by_target = {name: table.layer_of(folder)[1] for name, folder, _, _ in targets}
    problems = []
    for name, folder, includes, links in targets:
        if pathlib.PurePosixPath(folder).is_absolute():
            continue
        _, user = table.layer_of(folder)
        if user is None:
            problems.append(f"target {name} is in {folder}/, a folder that {TABLE} does not name")
            continue
        if user.uses is None:
            continue
        helper = QT_HELPER_TARGET.fullmatch(name)
        if name in named and named[name] is not user:
            problems.append(f"target {name} is in {folder}/, but {TABLE} has it in {named[name].name}")
        elif name not in user.targets and not (helper and helper[1] in user.targets):
            problems.append(f"target {name} is not among the targets of {user.name} in {TABLE}")
        takes_folders = any(LIBRARIES[library][1] for library, _ in user.outside or ())
        for include in includes:
            path = pathlib.Path(include).resolve()
            # The build's own folders (generated headers) first: it may lie inside the tree.
            for top in (build, root):
                if path == top or top in path.parents:
                    reached = path.relative_to(top).as_posix()
                    if not table.may_reach(user, reached):
                        problems.append(f"target {name} ({user.name}) sees the headers of {reached}")
                    break
            else:
                if not takes_folders:
                    problems.append(f"target {name} ({user.name}) sees the system's headers in {path}")
        for link in links:
            if link not in row_by_target:
                continue  # a system library's target, seen by its headers above
            reached = row_by_target[link]
            if reached is None:
                problems.append(f"target {name} ({user.name}) links {link}, which is no layer")
            elif not table.may_link(user, reached):
                problems.append(f"target {name} ({user.name}) links {link} ({reached.name})")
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


def check(root, build=None, cmake="cmake"):
    try:
        table = read_table(root)
    except TableError as error:
        return [str(error)]
    problems = check_sources(root, table)
    if build:
        problems += check_targets(table, targets_from_build(build, cmake), root, build)
    return problems


def copy_tree(root, copy):
    """Copies the tree as source_files() walks it."""
    ignore_top = {name for name in os.listdir(root)
                  if name.startswith(".") or name.startswith("build") or name == "out"}

    def ignore(folder, names):
        here = pathlib.Path(folder)
        return [name for name in names
                if (here == root and name in ignore_top) or name == "node_modules"
                or (here / name / "CMakeCache.txt").exists()]

    shutil.copytree(root, copy, ignore=ignore, dirs_exist_ok=True)


def edit_row(text, folder, old, new):
    """The table's text with `old` replaced by `new` in the row of `folder`."""
    lines = text.splitlines(keepends=True)
    for number, line in enumerate(lines):
        if line.startswith((f"| `{folder}` |", f"| {linked(folder)} |")):
            lines[number] = line.replace(old, new, 1)
            return "".join(lines)
    return text


def linked(folder):
    return f"[`{folder}`]({folder})"


def self_test():
    """The check passes the tree as it is and refuses each planted fault."""
    root = pathlib.Path(__file__).resolve().parent.parent
    failures = []
    with tempfile.TemporaryDirectory() as scratch:
        copy = pathlib.Path(scratch) / "tree"
        copy_tree(root, copy)
        if check(copy):
            failures.append("the tree as it is: " + "; ".join(check(copy)))

        # Headers planted in each layer, for the planted sources below to include. The tree
        # with them must still pass.
        headers = ["core/PlantedCore.h", "platform/PlantedPlatform.h",
                   "platform/sound/include/PlantedApi.h", "platform/sound/PlantedSound_win.h",
                   "platform/sound/mci/PlantedMci.h", "platform/winmm_standin/include/PlantedStandIn.h",
                   "wiring/PlantedWiring.h", "tests/support/PlantedSupport.h"]
        for header in headers:
            (copy / header).write_text("#pragma once\n", encoding="utf-8")
        if check(copy):
            failures.append("the tree with the planted headers: " + "; ".join(check(copy)))

        # A source planted in a layer's folder, one include each, and whether the check must
        # refuse it: another layer's header by a relative path or by name, a header its layer
        # does not show, headers from outside the tree; and their like that the layer may take.
        includes = [
            ("platform/Planted.cpp", '"../core/PlantedCore.h"', True),
            ("platform/sound/Planted_posix.cpp", '"../../core/PlantedCore.h"', True),
            ("media/Planted.cpp", '"PlantedCore.h"', False),
            ("media/Planted.cpp", '"PlantedWiring.h"', True),
            ("media/Planted.cpp", '"../platform/sound/PlantedSound_win.h"', True),
            ("media/Planted.cpp", '"PlantedApi.h"', False),
            ("core/Planted.cpp", '"PlantedPlatform.h"', True),
            ("core/Planted.cpp", '"../tests/support/PlantedSupport.h"', True),
            ("desktop/Planted.cpp", '"PlantedStandIn.h"', True),
            ("desktop/Planted.cpp", '"PlantedMci.h"', True),
            ("desktop/Planted.cpp", '"../core/PlantedCore.h"', False),
            ("desktop/Planted.cpp", '"PlantedWiring.h"', False),
            ("web/Planted.cpp", '"PlantedWiring.h"', True),
            ("tools/mediagen/Planted.cpp", '"../../core/PlantedCore.h"', True),
            ("platform/sound/Planted.cpp", '"PlantedStandIn.h"', False),
            ("platform/winmm_standin/Planted.cpp", '"PlantedMci.h"', False),
            ("platform/winmm_standin/Planted.cpp", '"../sound/PlantedSound_win.h"', True),
            ("tests/core/Planted.cpp", '"../../wiring/PlantedWiring.h"', False),
            ("core/Planted.cpp", "<unistd.h>", True),
            ("core/Planted.cpp", "<windows.h>", True),
            ("core/Planted.cpp", "<QWidget>", True),
            ("core/Planted.cpp", "<SDL.h>", True),
            ("core/Planted.cpp", "<emscripten/emscripten.h>", True),
            ("core/Planted.cpp", "<pthread.h>", True),
            ("core/Planted.cpp", "<stdint.h>", True),
            ("core/Planted.cpp", '"unistd.h"', True),
            ("core/Planted.cpp", "<boost/optional.hpp>", True),
            ("core/Planted.cpp", "<cstdint>", False),
            ("media/Planted.cpp", "<unistd.h>", True),
            ("wiring/Planted.cpp", "<sys/stat.h>", True),
            ("tools/mediagen/Planted.cpp", "<QImage>", True),
            ("platform/Planted.cpp", "<unistd.h>", True),
            ("platform/Planted_posix.cpp", "<unistd.h>", False),
            ("platform/Planted_posix.cpp", "<windows.h>", True),
            ("platform/Planted_win.cpp", "<windows.h>", False),
            ("platform/Planted_win.cpp", "<emscripten/emscripten.h>", True),
            ("platform/Planted_web.cpp", "<emscripten/emscripten.h>", False),
            ("platform/Planted_web.cpp", "<QTimer>", True),
            ("platform/winmm_standin/Planted.cpp", "<unistd.h>", False),
            ("platform/winmm_standin/Planted.cpp", "<SDL.h>", True),
            ("platform/winmm_standin/Planted_sdl.cpp", "<SDL_mixer.h>", False),
            ("desktop/Planted.cpp", "<QWidget>", False),
            ("desktop/Planted.cpp", "<emscripten/emscripten.h>", True),
            ("desktop/Planted.cpp", "<unistd.h>", True),
            ("desktop/Planted_posix.cpp", "<unistd.h>", False),
            ("desktop/Planted_posix.cpp", "<windows.h>", True),
            ("desktop/Planted_win.cpp", "<windows.h>", False),
            ("web/Planted.cpp", "<emscripten/bind.h>", False),
            ("web/Planted.cpp", "<QWidget>", True),
            ("web/Planted.cpp", "<unistd.h>", True),
            ("tests/core/Planted.cpp", "<windows.h>", False),
        ]
        for relative, name, refused in includes:
            path = copy / relative
            path.write_text(f"#include {name}\n", encoding="utf-8")
            problems = [p for p in check(copy) if p.startswith(relative + ":")]
            if refused and not problems:
                failures.append(f"not refused: #include {name} in {relative}")
            if not refused and problems:
                failures.append(f"refused: {'; '.join(problems)}")
            path.unlink()

        # Sources where the table has none.
        for relative in ("foo/bar.cpp", "stray.h", "scripts/helper.cc", "web/site/page.cpp",
                         "docs/shot.inc", "tools/other/main.c"):
            path = copy / relative
            path.parent.mkdir(parents=True, exist_ok=True)
            path.write_text("int x;\n", encoding="utf-8")
            if not any(p.startswith(relative + ":") for p in check(copy)):
                failures.append(f"not refused: a source {relative}")
            path.unlink()

        # The table itself: the check takes what it says, and refuses what it cannot hold.
        (copy / "desktop/Planted.cpp").write_text('#include "../core/PlantedCore.h"\n', encoding="utf-8")
        design = copy / TABLE_FILE
        original = design.read_text(encoding="utf-8")
        tables = [
            ("the table of layers taken away",
             "".join(line for line in original.splitlines(keepends=True) if not line.startswith("|")),
             "no table"),
            ("a column of the table renamed", original.replace("| folder |", "| place |", 1),
             "the columns"),
            ("desktop/ no longer using core/", edit_row(original, "desktop/", "`core/`, ", ""),
             "desktop/ may not use core/PlantedCore.h"),
            ("media/ using a folder that is not there",
             edit_row(original, "media/", "`platform/sound/include/`", "`platform/sound/inc/`"), "inc/"),
            ("core/ using tests/", edit_row(original, "core/", "| — |", "| `tests/` |"), "tests/"),
            ("core/ taking a library the table does not know",
             edit_row(original, "core/", "the C++ standard library |", "the C++ standard library, Boost |"),
             "Boost"),
            ("a front end named twice",
             edit_row(original, "web/", linked("web/"), linked("desktop/")), "`desktop/` is named"),
            ("a folder linked to another", edit_row(original, "media/", "(media/)", "(wiring/)"),
             "names one place and links another"),
            ("a target named twice",
             edit_row(original, "media/", "`kf_mfunction`", "`kf_core`"), "`kf_core` is named"),
            ("prose among the folders a layer may use",
             edit_row(original, "media/", "`platform/sound/include/`",
                      "the `platform/sound/include/` folder"), "quoted"),
        ]
        for what, text, expected in tables:
            if text == original:
                failures.append(f"the plant {what!r} found nothing to change in {TABLE_FILE}")
                continue
            design.write_text(text, encoding="utf-8")
            if not any(expected in p for p in check(copy)):
                failures.append(f"not refused: {what} ({'; '.join(check(copy)) or 'passed'})")
            design.write_text(original, encoding="utf-8")

        try:
            failures += self_test_targets(read_table(copy))
        except TableError as error:
            failures.append(f"the targets, against a table that cannot be read: {error}")
    for failure in failures:
        print("check-layers self-test:", failure, file=sys.stderr)
    return 1 if failures else 0


def self_test_targets(table):
    failures = []
    fake_root, fake_build = "/src", "/src/build"
    good = [
        ("kf_core", "core", ["/src/core"], []),
        ("kf_platform", "platform", ["/src/platform"], []),
        ("kf_winmm_standin", "platform/winmm_standin",
         ["/src/platform/winmm_standin", "/src/platform", "/usr/include/SDL2"], ["kf_platform"]),
        ("kf_sound", "platform/sound", ["/src/platform/sound/include", "/src/platform/winmm_standin/include"],
         ["kf_winmm_standin"]),
        ("kf_desktop", "desktop", ["/src/desktop", "/src/core", "/usr/include/qt6"], ["kf_core"]),
        ("kf_desktop_autogen", "desktop", ["/src/build/desktop/kf_desktop_autogen/include"], []),
        ("kf_desktop_resources_1", "desktop", ["/usr/include/qt6"], []),
        ("kotonohafuda", "desktop", ["/src/desktop", "/src/wiring", "/src/platform/sound/include"],
         ["kf_desktop", "kf_wiring", "kf_sound"]),
        ("kf_wiring", "wiring", ["/src/wiring", "/src/core", "/src/platform"], ["kf_core", "kf_platform"]),
        ("kf_mfunction", "media", ["/src/media", "/src/platform/sound/include"], []),
        ("core_tests", "tests/core", ["/src/core", "/usr/include"], ["kf_core", "gtest"]),
        ("gtest", "/usr/src/googletest", [], []),
    ]
    problems = check_targets(table, good, fake_root, fake_build)
    if problems:
        failures.append("good targets refused: " + "; ".join(problems))
    bad = [
        ("kf_platform", "platform", ["/src/platform", "/src/core"], []),
        ("kf_platform", "platform", ["/src/platform"], ["kf_core"]),
        ("kf_platform", "platform", ["/src/platform", "/usr/include/SDL2"], []),
        ("kf_core", "core", ["/src/core", "/usr/include/qt6"], []),
        ("kf_core", "core", ["/src/core"], ["core_tests"]),
        ("kf_core", "core", ["/src/core"], ["gtest"]),
        ("kf_mfunction", "media", ["/src/media", "/src/platform/sound"], []),
        ("kf_desktop", "desktop", ["/src/desktop"], ["kf_winmm_standin"]),
        ("kf_desktop", "desktop", ["/src/desktop", "/src/platform/sound/mci"], []),
        ("kf_core", "core", ["/src/build/desktop/kf_desktop_autogen/include"], []),
        ("kf_web", "web", ["/src/web", "/src/wiring"], []),
        ("kf_extra", "core", ["/src/core"], []),
        ("kf_mfunction", "core", ["/src/core"], []),
        ("kf_core_autogen", "desktop", ["/src/desktop"], []),
        ("kf_stray", "stray", ["/src/stray"], []),
    ]
    for target in bad:
        if not check_targets(table, good + [target], fake_root, fake_build):
            failures.append(f"not refused: {target}")
    return failures


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("source", nargs="?", default=pathlib.Path(__file__).resolve().parent.parent)
    parser.add_argument("--build")
    parser.add_argument("--cmake", default="cmake", help="the cmake that configured the build")
    parser.add_argument("--self-test", action="store_true")
    arguments = parser.parse_args()
    if arguments.self_test:
        return self_test()
    problems = check(pathlib.Path(arguments.source), arguments.build, arguments.cmake)
    for problem in problems:
        print(problem, file=sys.stderr)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
