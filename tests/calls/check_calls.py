#!/usr/bin/env python3
"""Fails when a source calls what only its home may call.

    check_calls.py SOURCE_DIR [BUILD_DIR]   check the sources, and the objects built in BUILD_DIR
    check_calls.py --self-test              check the checker on its own table of cases

Four kinds of call have homes (tests/calls/homes.txt):

numbers    the C library's number routines, which follow the locale that a Qt
           program sets to the user's: snprintf and its kin, strtod and its
           kin, ato*, sscanf, std::sto*, std::to_string of a floating value,
           and printf-family calls with a floating conversion (%f %e %g %a);
locale     setlocale, uselocale, std::locale::global;
processes  fork, exec*, posix_spawn, system, popen, QProcess;
writers    whatever makes or writes a file: fopen and its kin with a mode
           that writes (or one that is not a literal), open() flags that
           write or create (O_WRONLY, O_RDWR, O_CREAT, O_TRUNC, O_APPEND,
           O_TMPFILE), creat, tmpfile, mkstemp and its kin, std::ofstream
           and std::fstream, std::filesystem's copy, copy_file and
           resize_file, QSaveFile, QTemporaryFile, QFile::copy, Qt's open
           modes that write (QIODevice::WriteOnly, ReadWrite, Append,
           Truncate, NewOnly; a QBuffer's own QBuffer::WriteOnly writes to
           memory), and, in the objects, QImage::save, QPixmap::save and a
           QImageWriter given a file name.

The sources are read with comments and literals set aside, so that a name in
a comment or a text is no call. The objects that BUILD_DIR's
compile_commands.json names are read with nm as well: they show what a text
search cannot see, such as std::to_string of a double (which calls
vsnprintf) or a call made by a macro.
"""

import json
import os
import re
import shlex
import subprocess
import sys

KINDS = ("numbers", "locale", "processes", "writers")
SOURCE_SUFFIXES = (".cpp", ".h", ".cc", ".hpp", ".cpp.in", ".h.in")

# Calls by name: kind and pattern of the called name.
CALLS = [
    ("numbers", r"(?:v?s(?:n)?printf|v?asprintf|strfrom[dfl]|strto(?:d|f|ld|l|ll|ul|ull|q|uq|imax|umax)(?:_l)?"
                r"|ato(?:f|i|l|ll)|v?s?scanf|v?fscanf|sto(?:d|f|ld|i|l|ll|ul|ull))"),
    ("locale", r"(?:setlocale|uselocale|locale::global)"),
    ("processes", r"(?:fork|vfork|_Fork|execl|execle|execlp|execv|execve|execvp|execvpe|fexecve|posix_spawnp?"
                  r"|system|popen)"),
    ("writers", r"(?:creat|creat64|tmpfile|tmpfile64|mkstemp|mkstemp64|mkostemp|mkostemp64|mkstemps|mkstemps64"
                r"|mkostemps|mkostemps64|copy_file|resize_file)"),
]
# Files opened by stdio: a writer when the mode, the last literal of the
# call, writes, or when the mode is not a literal.
FOPEN_FAMILY = r"(?:fopen|fopen64|freopen|freopen64|fdopen)"
# Names that write files wherever they stand (outside #include lines).
WRITER_NAMES = re.compile(r"\b(?:(?:std::)?(?:w?ofstream|w?fstream|basic_ofstream|basic_fstream)"
                          r"|QSaveFile|QTemporaryFile|QFile::copy"
                          r"|O_(?:WRONLY|RDWR|CREAT|TRUNC|APPEND|TMPFILE)"
                          r"|(?:QIODevice|QIODeviceBase|QFile|QFileDevice)::(?:WriteOnly|ReadWrite|Append|Truncate|NewOnly)"
                          r"|(?:std::)?(?:filesystem|fs)::copy(?=\s*\())\b")
PRINTF_FAMILY = r"(?:printf|fprintf|dprintf|vprintf|vfprintf|vdprintf)"

# Symbols in objects: what the C library and the C++ library call them.
SYMBOLS = [
    ("numbers", re.compile(r"^(?:__isoc\d+_)?(?:v?s(?:n)?printf|v?asprintf|strfrom[dfl]"
                           r"|strto(?:d|f|ld|l|ll|ul|ull|q|uq|imax|umax)(?:_l)?|ato(?:f|i|l|ll)"
                           r"|v?s?scanf|v?fscanf)(?:_chk)?$|^__(?:v?s(?:n)?printf|v?asprintf)_chk$"
                           r"|^__strto\w*_internal$")),
    ("locale", re.compile(r"^(?:setlocale|uselocale|_ZNSt6locale6globalERKS_)$")),
    ("processes", re.compile(r"^(?:fork|vfork|_Fork|execl|execle|execlp|execv|execve|execvp|execvpe|fexecve"
                             r"|posix_spawnp?|system|popen)$")),
    ("writers", re.compile(r"^(?:creat|tmpfile|mkstemp|mkostemp|mkstemps|mkostemps)(?:64)?$"
                           r"|^_ZNSt1[34]basic_o?fstream|^_ZNK?9QSaveFile|^_ZNK?14QTemporaryFile|^_ZN5QFile4copyE"
                           r"|^_ZNK6QImage4saveERK7QString|^_ZNK7QPixmap4saveERK7QString"
                           r"|^_ZN12QImageWriterC[12]ERK7QString|^_ZN12QImageWriter11setFileNameERK7QString"
                           r"|^_ZNSt10filesystem(?:9copy_file|4copy|11resize_file)E")),
]

WHY = {
    "numbers": "numbers for files, other programs and the read-out go through text/number_format.h "
               "(std::to_chars and std::from_chars, which no locale changes)",
    "locale": "the program never changes the C library's locale; Qt sets it to the user's",
    "processes": "child processes are started in one place",
    "writers": "the program's files are written through files/ (WriteFileAtomically, TStreamedFile, "
               "TScratchFile): each whole or not at all, and each failure with the file and the reason",
}


def split_code(text):
    """The text with comments and the insides of literals blanked (lines
    kept), and the string literals as (start, end, content)."""
    code = list(text)
    strings = []
    i, n = 0, len(text)

    def blank(a, b):
        for k in range(a, b):
            if code[k] != "\n":
                code[k] = " "

    while i < n:
        c = text[i]
        if text.startswith("//", i):
            end = text.find("\n", i)
            end = n if end < 0 else end
            blank(i, end)
            i = end
        elif text.startswith("/*", i):
            end = text.find("*/", i + 2)
            end = n if end < 0 else end + 2
            blank(i, end)
            i = end
        elif c == "R" and text.startswith('"', i + 1) and re.search(r"(?:^|[^\w])(?:u8|[uUL])?$", text[:i]):
            open_paren = text.find("(", i + 2)
            delimiter = text[i + 2:open_paren]
            close = text.find(")" + delimiter + '"', open_paren)
            end = n if close < 0 else close + len(delimiter) + 2
            strings.append((i, end, text[open_paren + 1:close]))
            blank(i + 1, end)
            i = end
        elif c == '"':
            j = i + 1
            while j < n and text[j] != '"':
                j += 2 if text[j] == "\\" else 1
            strings.append((i, j + 1, text[i + 1:j]))
            blank(i + 1, j)
            i = j + 1
        elif c == "'":
            # A digit separator (1'000'000) when the token it stands in is a number.
            k = i
            while k > 0 and (text[k - 1].isalnum() or text[k - 1] in "_'."):
                k -= 1
            if k < i and text[k].isdigit():
                i += 1
                continue
            j = i + 1
            while j < n and text[j] != "'":
                j += 2 if text[j] == "\\" else 1
            blank(i + 1, j)
            i = j + 1
        else:
            i += 1
    return "".join(code), strings


def is_free_call(code, start):
    """Whether the name at `start` is called as the C library's: not as a
    member (a.f, a->f) nor as another scope's function (Other::f)."""
    before = code[:start].rstrip()
    if before.endswith(".") or before.endswith("->"):
        return False
    if before.endswith("::"):
        scope = re.search(r"(\w*)\s*::$", before).group(1)
        return scope in ("", "std", "filesystem", "fs")
    return True


def closing_paren(code, open_at):
    depth = 0
    for k in range(open_at, len(code)):
        if code[k] == "(":
            depth += 1
        elif code[k] == ")":
            depth -= 1
            if depth == 0:
                return k
    return len(code)


FORMAT_SPEC = re.compile(r"%(?:\d+\$)?[-+ #0']*(?:\*(?:\d+\$)?|\d+)?(?:\.(?:\*(?:\d+\$)?|\d+)?)?"
                         r"(?:hh|h|ll|l|L|q|j|z|Z|t)?([a-zA-Z%])")


def floating_conversions(format_text):
    return [m.group(0) for m in FORMAT_SPEC.finditer(format_text) if m.group(1) in "fFeEgGaA"]


def format_text(code, strings, start, end):
    """The string literals between start and end, joined as the compiler
    joins adjacent ones; a literal after a macro (PRId64) is kept apart."""
    pieces, last = [], None
    for s, e, content in strings:
        if s < start or e > end:
            continue
        if last is not None and code[last:s].strip():
            pieces.append("\0")
        pieces.append(content)
        last = e
    return "".join(pieces)


def printf_wrappers(code):
    """Functions declared with a printf format attribute, and macros that
    hand __VA_ARGS__ to a printf-family call."""
    names = set()
    for m in re.finditer(r"format\s*\(\s*(?:__)?printf(?:__)?\s*,", code):
        # Before the declaration ([[gnu::format(...)]] void Print(...)) or after it.
        after = re.search(r"(?:\]\]|\)\))[^;{(]*?(\w+)\s*\(", code[m.end():])
        before = re.search(r"(\w+)\s*\([^()]*\)\s*(?:const\s*)?(?:__attribute__\s*\(\()?\s*$", code[:m.start()])
        if after:
            names.add(after.group(1))
        elif before:
            names.add(before.group(1))
    for m in re.finditer(r"#\s*define\s+(\w+)\s*\(((?:[^\n]*\\\n)*[^\n]*)", code):
        if re.search(r"\b" + PRINTF_FAMILY + r"\s*\([^;]*__VA_ARGS__", m.group(2)):
            names.add(m.group(1))
    return names


def scan_source(text, wrappers):
    """Findings in one source: (line, kind, what)."""
    code, strings = split_code(text)
    line_of = lambda at: code.count("\n", 0, at) + 1
    findings = []
    for kind, pattern in CALLS:
        for m in re.finditer(r"\b(" + pattern + r")\s*\(", code):
            if is_free_call(code, m.start()):
                findings.append((line_of(m.start()), kind, m.group(1)))
    for m in re.finditer(r"\bQProcess\b", code):
        findings.append((line_of(m.start()), "processes", "QProcess"))
    without_includes = re.sub(r"(?m)^[ \t]*#[ \t]*include\b.*$", lambda m: " " * len(m.group(0)), code)
    for m in WRITER_NAMES.finditer(without_includes):
        findings.append((line_of(m.start()), "writers", m.group(0)))
    for m in re.finditer(r"\b(" + FOPEN_FAMILY + r")\s*\(", code):
        if not is_free_call(code, m.start()):
            continue
        open_at = m.end() - 1
        literals = [content for start, end, content in strings if open_at < start and end <= closing_paren(code, open_at)]
        if not literals or set(literals[-1]) & set("wa+"):
            findings.append((line_of(m.start()), "writers", m.group(1) + (f' "{literals[-1]}"' if literals else "")))
    callers = r"\b(" + "|".join([PRINTF_FAMILY] + [re.escape(w) for w in sorted(wrappers)]) + r")\s*\("
    for m in re.finditer(callers, code):
        if m.group(1) not in wrappers and not is_free_call(code, m.start()):
            continue
        open_at = m.end() - 1
        conversions = floating_conversions(format_text(code, strings, open_at, closing_paren(code, open_at)))
        if conversions:
            findings.append((line_of(m.start()), "numbers", m.group(1) + " with " + " ".join(conversions)))
    return sorted(set(findings))


def symbol_kind(symbol):
    for kind, pattern in SYMBOLS:
        if pattern.search(symbol):
            return kind
    return None


def read_homes(path):
    homes = []
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            words = line.split("#", 1)[0].split(None, 2)
            if not words:
                continue
            if len(words) < 3 or words[0] not in KINDS:
                sys.exit(f"{path}:{number}: want 'KIND PATH REASON' with KIND one of {', '.join(KINDS)}")
            homes.append((words[0], words[1]))
    return homes


def home_of(homes, kind, path):
    for home_kind, home in homes:
        if home_kind == kind and (path == home or (home.endswith("/") and path.startswith(home))):
            return (home_kind, home)
    return None


def source_files(root):
    for folder, subfolders, files in os.walk(root):
        # Build trees (anything CMake configured) and hidden folders are not sources.
        subfolders[:] = sorted(d for d in subfolders if not d.startswith(".") and
                               not os.path.exists(os.path.join(folder, d, "CMakeCache.txt")))
        for name in sorted(files):
            if name.endswith(SOURCE_SUFFIXES):
                yield os.path.relpath(os.path.join(folder, name), root)


def object_symbols(build_dir, root):
    """(source, symbol, object) for every undefined symbol of every object
    built from a source of the repository."""
    database = os.path.join(build_dir, "compile_commands.json")
    if not os.path.exists(database):
        sys.exit(f"no {database}: configure the build with CMake first")
    with open(database, encoding="utf-8") as f:
        entries = json.load(f)
    objects = {}
    for e in entries:
        source = os.path.relpath(os.path.join(e["directory"], e["file"]), root)
        words = e.get("arguments") or shlex.split(e["command"])
        output = os.path.join(e["directory"], e.get("output") or words[words.index("-o") + 1])
        if not source.startswith("..") and os.path.isfile(output) and os.path.exists(os.path.join(root, source)):
            objects[output] = source
    found = []
    for output, source in sorted(objects.items()):
        listing = subprocess.run(["nm", "-u", "--format=posix", output], check=True, capture_output=True, text=True)
        found += [(source, line.split()[0], output) for line in listing.stdout.splitlines() if line.strip()]
    return found, len(objects)


def call_lines(output, source, symbol):
    """The lines of `source` whose code in the object calls `symbol`, as
    its relocations and line table tell; none when the object has no
    line table."""
    relocations = subprocess.run(["objdump", "-r", output], check=True, capture_output=True, text=True).stdout
    section, lines = None, set()
    for line in relocations.splitlines():
        header = re.match(r"RELOCATION RECORDS FOR \[(.*)\]:", line)
        if header:
            section = header.group(1)
            continue
        words = line.split()
        if len(words) != 3 or not section or not section.startswith(".text") or \
                re.split(r"[-+]", words[2])[0] != symbol:
            continue
        # With -i the chain of inlined calls, innermost first; the line in the source is the one wanted.
        places = subprocess.run(["addr2line", "-i", "-e", output, "-j", section, "0x" + words[0]], check=True,
                                capture_output=True, text=True).stdout.split()
        for place in places:
            file, _, number = place.rpartition(":")
            if file.endswith("/" + source) and number.split()[0].isdigit():
                lines.add(int(number.split()[0]))
                break
    return sorted(lines)


def demangled(symbol):
    done = subprocess.run(["c++filt", symbol], capture_output=True, text=True)
    return done.stdout.strip() if done.returncode == 0 and done.stdout.strip() else symbol


def check(root, build_dir):
    homes_file = os.path.join(os.path.dirname(os.path.abspath(__file__)), "homes.txt")
    homes = read_homes(homes_file)
    texts = {}
    for path in source_files(root):
        with open(os.path.join(root, path), encoding="utf-8", errors="replace") as f:
            texts[path] = f.read()
    wrappers = set()
    for text in texts.values():
        wrappers |= printf_wrappers(split_code(text)[0])

    failures, kinds, used = [], set(), set()
    for path, text in texts.items():
        for line, kind, what in scan_source(text, wrappers):
            home = home_of(homes, kind, path)
            if home:
                used.add(home)
            else:
                failures.append(f"{path}:{line}: {what} ({kind})")
                kinds.add(kind)
    scanned = 0
    if build_dir:
        symbols, scanned = object_symbols(build_dir, root)
        for source, symbol, output in sorted(set(symbols)):
            kind = symbol_kind(symbol)
            if not kind:
                continue
            home = home_of(homes, kind, source)
            if home:
                used.add(home)
                continue
            lines = call_lines(output, source, symbol)
            where = f"{source}:{','.join(map(str, lines))}" if lines else source
            failures.append(f"{where}: its object calls {demangled(symbol)} ({kind})")
            kinds.add(kind)
    for home in homes:
        if home not in used:
            failures.append(f"tests/calls/homes.txt: {home[1]} makes no {home[0]} call any more: remove its line")

    for failure in failures:
        print(failure)
    for kind in sorted(kinds):
        print(f"{kind}: {WHY[kind]}")
    if failures:
        print("A call of these kinds belongs in its home (tests/calls/homes.txt): use the home's functions, or "
              "name a new home there with its reason.")
        return 1
    print(f"{len(texts)} sources and {scanned} objects: every number, locale, process and file writer call is in its "
          "home")
    return 0


SELF_TEST = [
    # (source, the kinds found)
    ('std::snprintf(b, sizeof b, "%d", n);', ["numbers"]),
    ('char b[8]; sprintf(b, "%x", n);', ["numbers"]),
    ('const double v = std::strtod(t, &end);', ["numbers"]),
    ('return strtold_l(t.c_str(), nullptr, c);', ["numbers"]),
    ('int n = atoi(argv[1]);', ["numbers"]),
    ('auto v = std::stod(text);', ["numbers"]),
    ('std::fprintf(stderr, "%.21Lg\\n", v);', ["numbers"]),
    ('printf("%s: %10.3f %%\\n", name, share);', ["numbers"]),
    ('printf("%a", x);', ["numbers"]),
    ('std::fprintf(stderr, "trajectories-run: %s\\n", e.what());', []),
    ('printf("100%% of %d", n);', []),
    ('printf("%%f is not a conversion");', []),
    ('std::fprintf(out, "%" PRId64 "e", n);', []),
    ('// std::snprintf(buffer, sizeof buffer, "%.17Le", v);', []),
    ('/* strtod */ const char* t = "snprintf(x) setlocale(y) fork()";', []),
    ('const char* t = R"(strtod("1.5") system("ls"))";', []),
    ('const long n = 1\'000\'000; std::snprintf(b, 8, "%ld", n);', ["numbers"]),
    ('const char quote = \'"\'; setlocale(LC_ALL, "");', ["locale"]),
    ('std::locale::global(std::locale(""));', ["locale"]),
    ('QLocale::system().decimalPoint();', []),
    ('throw std::system_error(errno, std::generic_category());', []),
    ('if (std::system("ls") != 0) return;', ["processes"]),
    ('const pid_t child = ::fork(); if (child == 0) execvp(argv[0], argv);', ["processes", "processes"]),
    ('QProcess runner;', ["processes"]),
    ('parser.stod(text); list.fork(); plan->system(1);', []),
    ('[[gnu::format(printf, 2, 3)]] void Print(const char* format, ...);\nout.Print("%lld,%s\\n", p, s);', []),
    ('[[gnu::format(printf, 2, 3)]] void Print(const char* format, ...);\nout_.Print("%lld,%.21Lg\\n", p, v);',
     ["numbers"]),
    ('#define CHECK(c, ...) do { if (!(c)) std::fprintf(stderr, __VA_ARGS__); } while (false)\n'
     'CHECK(ok, "read %s as %Lg", t, v);', ["numbers"]),
    ('#define CHECK(c, ...) do { if (!(c)) std::fprintf(stderr, __VA_ARGS__); } while (false)\n'
     'CHECK(ok, "read %s as %s", t, shown);', []),
    ('#define CHECK(c, ...)                 \\\n    do {                              \\\n'
     '        std::fprintf(stderr, __VA_ARGS__); \\\n    } while (false)\n'
     'CHECK(ok, "%s reads back as %.21Lg", t, v);', ["numbers"]),
    ('std::FILE* file = std::fopen(path.c_str(), "wb");', ["writers"]),
    ('FILE* log = fopen("/tmp/trajectories.log", "a+");', ["writers"]),
    ('FILE* file = fopen(path, mode);', ["writers"]),
    ('std::FILE* file = std::fopen("write.txt", "rb");', []),
    ('std::FILE* out = fdopen(fd, "w");', ["writers"]),
    ('std::ofstream out(path, std::ios::binary | std::ios::trunc);', ["writers"]),
    ('std::ofstream(Path("old.png")) << "old";', ["writers"]),
    ('std::fstream both(path);', ["writers"]),
    ('#include <fstream>\nstd::ifstream in(path, std::ios::binary);', []),
    ('const int fd = ::open(p.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);', ["writers", "writers", "writers"]),
    ('const int create = O_RDWR | O_APPEND; posix_spawn_file_actions_addopen(&a, 1, p, create, 0644);',
     ["writers", "writers"]),
    ('const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);', []),
    ('QFile file(name); file.open(QIODevice::WriteOnly | QIODevice::Truncate);', ["writers", "writers"]),
    ('QFile file(name); if (file.open(QIODevice::ReadOnly)) return file.readAll();', []),
    ('QBuffer buffer(&bytes); buffer.open(QBuffer::WriteOnly);', []),
    ('QSaveFile out(name);', ["writers"]),
    ('file_ = std::make_unique<QTemporaryFile>();', ["writers"]),
    ('QFile::copy(from, to);', ["writers"]),
    ('std::filesystem::copy_file(from, to); fs::resize_file(to, 0);', ["writers", "writers"]),
    ('fs::copy(from, to, fs::copy_options::recursive);', ["writers"]),
    ('std::copy(a.begin(), a.end(), out); fs::remove(p); fs::create_directories(d);', []),
    ('std::FILE* points = std::tmpfile();', ["writers"]),
    ('char name[] = "/tmp/t-XXXXXX"; const int fd = mkstemp(name); const int old = creat(n, 0600);',
     ["writers", "writers"]),
    ('char dir[] = "/tmp/t-XXXXXX"; mkdtemp(dir);', []),
    ('// std::ofstream(path) << text; fopen(path, "w"); QSaveFile\nconst char* t = "O_WRONLY QTemporaryFile";', []),
    # A picture saved by Qt is seen in the objects (QImage::save of a file name), not in the text.
    ('painter.save(); image.save(QString::fromStdString(path), "PNG");', []),
]

SYMBOL_SELF_TEST = [
    ("snprintf", "numbers"), ("__snprintf_chk", "numbers"), ("vsnprintf", "numbers"), ("strtold_l", "numbers"),
    ("__isoc23_strtol", "numbers"), ("__isoc99_sscanf", "numbers"), ("atoi", "numbers"), ("strfromd", "numbers"),
    ("setlocale", "locale"), ("_ZNSt6locale6globalERKS_", "locale"), ("posix_spawnp", "processes"),
    ("execvp", "processes"), ("system", "processes"), ("fprintf", None), ("vfprintf", None), ("strlen", None),
    ("newlocale", None), ("_ZNSt6localeC1Ev", None), ("__cxa_atexit", None),
    ("_ZNK6QImage4saveERK7QStringPKci", "writers"), ("_ZNK6QImage4saveEP9QIODevicePKci", None),
    ("_ZNK7QPixmap4saveERK7QStringPKci", "writers"), ("_ZN12QImageWriterC1ERK7QStringRK10QByteArray", "writers"),
    ("_ZN12QImageWriterC1EP9QIODeviceRK10QByteArray", None), ("_ZN12QImageWriter11setFileNameERK7QString", "writers"),
    ("_ZN9QSaveFileC1ERK7QString", "writers"), ("_ZN14QTemporaryFileC1Ev", "writers"),
    ("_ZN5QFile4copyERK7QStringS2_", "writers"), ("_ZN5QFile4openE6QFlagsIN13QIODeviceBase12OpenModeFlagEE", None),
    ("_ZNSt14basic_ofstreamIcSt11char_traitsIcEEC1EPKcSt13_Ios_Openmode", "writers"),
    ("_ZNSt13basic_fstreamIcSt11char_traitsIcEED1Ev", "writers"),
    ("_ZNSt14basic_ifstreamIcSt11char_traitsIcEEC1EPKcSt13_Ios_Openmode", None),
    ("_ZNSt10filesystem9copy_fileERKNS_7__cxx114pathES3_NS_12copy_optionsE", "writers"),
    ("_ZNSt10filesystem4copyERKNS_7__cxx114pathES3_NS_12copy_optionsE", "writers"),
    ("_ZNSt10filesystem6removeERKNS_7__cxx114pathE", None), ("tmpfile64", "writers"), ("mkostemp", "writers"),
    ("creat", "writers"), ("mkdtemp", None), ("fopen", None), ("open", None),
]


def self_test():
    failures = 0
    for source, kinds in SELF_TEST:
        code = split_code(source)[0]
        found = sorted(kind for _, kind, _ in scan_source(source, printf_wrappers(code)))
        if found != sorted(kinds):
            print(f"FAILED: {source!r}: found {found}, want {sorted(kinds)}")
            failures += 1
    for symbol, kind in SYMBOL_SELF_TEST:
        if symbol_kind(symbol) != kind:
            print(f"FAILED: symbol {symbol}: {symbol_kind(symbol)}, want {kind}")
            failures += 1
    print(f"{len(SELF_TEST) + len(SYMBOL_SELF_TEST)} cases, {failures} failed")
    return 1 if failures else 0


if __name__ == "__main__":
    if sys.argv[1:] == ["--self-test"]:
        sys.exit(self_test())
    if len(sys.argv) not in (2, 3):
        sys.exit(__doc__)
    sys.exit(check(os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2]) if len(sys.argv) == 3 else None))
