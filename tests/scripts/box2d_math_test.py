"""The shared Box2D of the desktop build was compiled with the C library's sinf, cosf,
atan2f and expf, which round differently from one platform to the next; the engine's
own (engine/math/portable_math.h) stand in for them everywhere else. This shows that
none of Box2D's is on the game's path: from every Box2D function the engine calls, the
machine code of the library reaches no C library function but sqrtf (exact everywhere)
and the usual runtime ones, and makes no call through a pointer that could lead there.
    box2d_math_test.py LIBENGINE.a LIBBOX2D.so"""
import re
import subprocess
import sys

ALLOWED = {"sqrtf", "__assert_fail", "memcpy", "memmove", "memset", "malloc", "free", "realloc", "__stack_chk_fail",
           "_Unwind_Resume", "__cxa_pure_virtual", "__gxx_personality_v0"}


def run(*cmd):
    return subprocess.run(cmd, check=True, capture_output=True, text=True).stdout


def plain(name):
    """A symbol as nm names it: without the version objdump adds (f@@Base)."""
    return re.sub(r"@@?Base$", "", name)


def main(engine, box2d):
    exported = {l.split()[0] for l in run("nm", "-D", "--defined-only", "--format=posix", box2d).splitlines() if l}
    wanted = {l.split()[0] for l in run("nm", "-u", "--format=posix", engine).splitlines()
              if l and not l.endswith(":")} & exported
    if not wanted:
        print(f"box2d math: the engine calls nothing of {box2d}?")
        return 1
    # Each function's calls and jumps out of itself, from the disassembly.
    calls, current = {}, None
    head = re.compile(r"^[0-9a-f]+ <(.+)>:$")
    direct = re.compile(r"\s(?:call|jmp)\s+[0-9a-f]+ <([^>+]+)(?:\+0x[0-9a-f]+)?>")
    indirect = re.compile(r"\scall\s+\*")
    for line in run("objdump", "-d", "--no-show-raw-insn", box2d).splitlines():
        m = head.match(line)
        if m:
            current = plain(m.group(1))
            calls.setdefault(current, set())
            continue
        if current is None:
            continue
        m = direct.search(line)
        if m and plain(m.group(1)) != current:
            calls[current].add(plain(m.group(1)))
        elif indirect.search(line):
            calls[current].add("*pointer")
    seen, bad = reach(sorted(wanted), calls, exported)
    # The walk sees such a call where there is one: the box with an angle turns it by sinf and cosf.
    _, turned = reach(["_ZN14b2PolygonShape8SetAsBoxEffRK6b2Vec2f"], calls, exported)
    if not {"sinf", "cosf"} <= set(turned) and not "sincosf" in turned:
        print("box2d math: the walk missed the sine in b2PolygonShape::SetAsBox: " + ", ".join(turned))
        return 1
    if bad:
        print("box2d math: the engine's Box2D calls reach " + ", ".join(sorted(set(bad))))
        return 1
    print(f"box2d math: {len(wanted)} Box2D functions the engine calls reach {len(seen)} functions, "
          "no C library call but sqrtf and the runtime's (b2PolygonShape::SetAsBox with an angle, "
          "which the engine never calls, reaches " + ", ".join(sorted(set(turned))) + ")")
    return 0


def reach(roots, calls, exported):
    """Every function reached from roots, and the C library functions (or pointer calls) among them."""
    seen, todo, bad = set(), list(roots), []
    while todo:
        f = todo.pop()
        if f in seen:
            continue
        seen.add(f)
        if f.endswith("@plt"):
            name = f[:-4]
            if name not in ALLOWED and name not in exported:
                bad.append(name)
            elif name in exported:
                todo.append(name)
            continue
        if f == "*pointer":
            bad.append("a call through a pointer")
            continue
        todo.extend(calls.get(f, ()))
    return seen, bad


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:3]))
