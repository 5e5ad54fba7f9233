#!/usr/bin/env bash
# Fails when a C++ file includes a header from a layer above its own, or uses a system header
# (POSIX, Win32, GTK/WebKit) outside platform/<os>/ and the web-view backends.
# Layers, lowest first: platform -> core -> data -> setup -> overlay -> app/update -> app -> app/shell -> tools.
# tests/ and bench/ may include anything.
set -euo pipefail
cd "$(dirname "$0")/.."
exec python3 - "$@" <<'EOF'
import os, re, sys

# Longest matching prefix wins; app/update is its own library under the rest of app/.
LAYERS = [
    ("platform/", 0), ("core/", 1), ("data/", 2), ("setup/", 3), ("overlay/", 4),
    ("app/update/", 5), ("app/", 6), ("app/shell/", 7), ("tools/", 8),
]
FREE = ("tests/", "bench/")
# Folders where system headers belong: each OS's platform code and the web-view backends.
SYSTEM_OK = re.compile(r"^(platform/[^/]+/|app/shell/gtk/|app/shell/webview2/)")
SYSTEM_HEADER = re.compile(
    r"^(unistd|fcntl|spawn|dirent|pwd|grp|poll|pthread|signal|dlfcn|termios|syslog|semaphore|"
    r"sched|glob|fnmatch|libgen|execinfo|ucontext|netdb|ifaddrs|utime|wordexp|err|mntent|"
    r"pty|utmp|link|elf|langinfo|sys/.*|netinet/.*|arpa/.*|net/.*|linux/.*|"
    r"gtk/.*|gdk/.*|glib|glib/.*|gio/.*|gobject/.*|webkit2/.*|webkit/.*|jsc/.*|libsoup/.*|"
    r"X11/.*|xcb/.*|cairo|pango/.*)\.h$"
    r"|^(windows|winsock2|ws2tcpip|shlobj|shellapi|shlwapi|knownfolders|objbase|combaseapi|"
    r"wrl|wrl/.*|webview2|webview2environmentoptions|io|direct|tlhelp32|psapi|dbghelp|"
    r"winhttp|bcrypt|wincrypt|userenv|aclapi|sddl|winternl|ntstatus|winreg|winbase|"
    r"wtypes|oleauto|propvarutil|shobjidl|dwmapi|versionhelpers)\.h$",
    re.IGNORECASE)
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')


def layer(path):
    best = None
    for prefix, rank in LAYERS:
        if path.startswith(prefix) and (best is None or len(prefix) > len(best[0])):
            best = (prefix, rank)
    return best


def sources():
    for root, dirs, files in os.walk("."):
        dirs[:] = sorted(d for d in dirs
                         if d not in (".git", "node_modules") and not d.startswith("build"))
        for name in sorted(files):
            if name.endswith((".cpp", ".h", ".hpp", ".cc")):
                yield os.path.relpath(os.path.join(root, name), ".").replace(os.sep, "/")


def main():
    errors = []
    for path in sources():
        if path.startswith(FREE):
            continue
        own = layer(path)
        if own is None:
            errors.append(f"{path}: this folder has no place in the layer order")
            continue
        for number, line in enumerate(open(path, encoding="utf-8", errors="replace"), 1):
            m = INCLUDE.match(line)
            if not m:
                continue
            kind, name = m.groups()
            where = f"{path}:{number}"
            if kind == "<":
                if SYSTEM_HEADER.match(name) and not SYSTEM_OK.match(path):
                    errors.append(
                        f"{where}: system header <{name}> outside platform/ and the backends")
                continue
            local = os.path.normpath(os.path.join(os.path.dirname(path), name)).replace(os.sep, "/")
            target = local if os.path.exists(local) else name
            theirs = layer(target)
            if theirs is not None and theirs[1] > own[1]:
                errors.append(f'{where}: includes "{name}" from {theirs[0]}, above {own[0]}')
    for line in errors:
        print(line, file=sys.stderr)
    if errors:
        print(f"check-layers: {len(errors)} problem(s)", file=sys.stderr)
        return 1
    return 0


sys.exit(main())
EOF
