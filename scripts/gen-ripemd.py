#!/usr/bin/python3
"""Writes hashing/QorHash64FuncsRIPEMDSteps.inc: the compression functions of
RIPEMD, RIPEMD-128, -160, -256 and -320, expanded step by step from the
tables below, which are laid out as the published descriptions are (per line
the message word and rotation of every step, one row per round; per round the
constant and the boolean function). The two lines of each function are
interleaved so that the processor can overlap their dependency chains, and the
working variables rotate by renaming: at step j the role r (A = 0, B = 1, ...)
is held by variable (r - j) mod n. Written out rather than driven by the tables
at run time because the compiler schedules the written-out form better."""
import sys

# The original RIPEMD: both lines read the words in the same order with the
# same rotations and differ in their constants only.
RIPEMD_WORD = [
    [0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15],
    [7, 4, 13, 1, 10, 6, 15, 3, 12, 0, 9, 5, 14, 2, 11, 8],
    [3, 10, 2, 4, 9, 15, 8, 1, 14, 7, 0, 6, 11, 13, 5, 12],
]
RIPEMD_SHIFT = [
    [11, 14, 15, 12, 5, 8, 7, 9, 11, 13, 14, 15, 6, 7, 9, 8],
    [7, 6, 8, 13, 11, 9, 7, 15, 7, 12, 15, 9, 7, 11, 13, 12],
    [11, 13, 14, 7, 14, 9, 13, 15, 6, 8, 13, 6, 12, 5, 7, 5],
]

# RIPEMD-160: r, r', s and s'; RIPEMD-128 takes their first four rounds.
LEFT_WORD = [
    [0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15],
    [7, 4, 13, 1, 10, 6, 15, 3, 12, 0, 9, 5, 2, 14, 11, 8],
    [3, 10, 14, 4, 9, 15, 8, 1, 2, 7, 0, 6, 13, 11, 5, 12],
    [1, 9, 11, 10, 0, 8, 12, 4, 13, 3, 7, 15, 14, 5, 6, 2],
    [4, 0, 5, 9, 7, 12, 2, 10, 14, 1, 3, 8, 11, 6, 15, 13],
]
RIGHT_WORD = [
    [5, 14, 7, 0, 9, 2, 11, 4, 13, 6, 15, 8, 1, 10, 3, 12],
    [6, 11, 3, 7, 0, 13, 5, 10, 14, 15, 8, 12, 4, 9, 1, 2],
    [15, 5, 1, 3, 7, 14, 6, 9, 11, 8, 12, 2, 10, 0, 4, 13],
    [8, 6, 4, 1, 3, 11, 15, 0, 5, 12, 2, 13, 9, 7, 10, 14],
    [12, 15, 10, 4, 1, 5, 8, 7, 6, 2, 13, 14, 0, 3, 9, 11],
]
LEFT_SHIFT = [
    [11, 14, 15, 12, 5, 8, 7, 9, 11, 13, 14, 15, 6, 7, 9, 8],
    [7, 6, 8, 13, 11, 9, 7, 15, 7, 12, 15, 9, 11, 7, 13, 12],
    [11, 13, 6, 7, 14, 9, 13, 15, 14, 8, 13, 6, 5, 12, 7, 5],
    [11, 12, 14, 15, 14, 15, 9, 8, 9, 14, 5, 6, 8, 6, 5, 12],
    [9, 15, 5, 11, 6, 8, 13, 12, 5, 12, 13, 14, 11, 8, 5, 6],
]
RIGHT_SHIFT = [
    [8, 9, 9, 11, 13, 15, 15, 5, 7, 7, 8, 11, 14, 14, 12, 6],
    [9, 13, 15, 7, 12, 8, 9, 11, 7, 7, 12, 7, 6, 15, 13, 11],
    [9, 7, 15, 11, 8, 6, 6, 14, 12, 13, 5, 14, 13, 13, 7, 5],
    [15, 5, 8, 11, 14, 14, 6, 14, 6, 9, 12, 9, 12, 5, 15, 8],
    [8, 5, 12, 9, 12, 5, 14, 6, 8, 13, 6, 5, 15, 13, 11, 11],
]


def line(word, shift, constants, functions):
    return {"word": word, "shift": shift, "constant": constants, "function": functions}


RIPEMD = line(RIPEMD_WORD, RIPEMD_SHIFT, [0, 0x5A827999, 0x6ED9EBA1], ["G1", "G2", "G3"])
RIPEMD_RIGHT = line(RIPEMD_WORD, RIPEMD_SHIFT, [0x50A28BE6, 0, 0x5C4DD124], ["G1", "G2", "G3"])
LEFT_128 = line(LEFT_WORD, LEFT_SHIFT, [0, 0x5A827999, 0x6ED9EBA1, 0x8F1BBCDC], ["F1", "F2", "F3", "F4"])
RIGHT_128 = line(RIGHT_WORD, RIGHT_SHIFT, [0x50A28BE6, 0x5C4DD124, 0x6D703EF3, 0], ["F4", "F3", "F2", "F1"])
LEFT_160 = line(LEFT_WORD, LEFT_SHIFT, [0, 0x5A827999, 0x6ED9EBA1, 0x8F1BBCDC, 0xA953FD4E],
                ["F1", "F2", "F3", "F4", "F5"])
RIGHT_160 = line(RIGHT_WORD, RIGHT_SHIFT, [0x50A28BE6, 0x5C4DD124, 0x6D703EF3, 0x7A6D76E9, 0],
                 ["F5", "F4", "F3", "F2", "F1"])

# name, working variables per line, rounds, lines chained apart (256, 320), left, right
VARIANTS = [
    ("RipemdCompress", 4, 3, False, RIPEMD, RIPEMD_RIGHT),
    ("Ripemd128Compress", 4, 4, False, LEFT_128, RIGHT_128),
    ("Ripemd160Compress", 5, 5, False, LEFT_160, RIGHT_160),
    ("Ripemd256Compress", 4, 4, True, LEFT_128, RIGHT_128),
    ("Ripemd320Compress", 5, 5, True, LEFT_160, RIGHT_160),
]

NAMES = "abcde"


def step(out, names, n, j, tables):
    rnd, pos = divmod(j, 16)
    role = [names[(r - j) % n] for r in range(5 if n == 5 else 4)]
    a, b, c, d = role[:4]
    constant = tables["constant"][rnd]
    k = f" + 0x{constant:08X}u" if constant else ""
    f = tables["function"][rnd]
    w = tables["word"][rnd][pos]
    s = tables["shift"][rnd][pos]
    if n == 4:
        out.append(f"    {a} = Rol32({a} + {f}({b}, {c}, {d}) + X[{w}]{k}, {s});")
    else:
        out.append(f"    {a} = Rol32({a} + {f}({b}, {c}, {d}) + X[{w}]{k}, {s}) + {role[4]};")
        out.append(f"    {c} = Rol32({c}, 10);")


def compress(name, n, rounds, apart, left, right):
    lnames = list(NAMES[:n])
    rnames = [x + x for x in lnames]
    out = [f"inline void {name}(uint32_t* S, const uint32_t* X)", "{"]
    out.append("    uint32_t " + ", ".join(f"{v} = S[{i}]" for i, v in enumerate(lnames)) + ";")
    if apart:
        out.append("    uint32_t " + ", ".join(f"{v} = S[{n + i}]" for i, v in enumerate(rnames)) + ";")
    else:
        out.append("    uint32_t " + ", ".join(f"{r} = {l}" for l, r in zip(lnames, rnames)) + ";")
    for j in range(16 * rounds):
        step(out, lnames, n, j, left)
        step(out, rnames, n, j, right)
        if apart and j % 16 == 15:
            out.append(f"    std::swap({lnames[j // 16]}, {rnames[j // 16]});")
    if apart:
        for i in range(n):
            out.append(f"    S[{i}] += {lnames[i]};")
        for i in range(n):
            out.append(f"    S[{n + i}] += {rnames[i]};")
    else:
        # The two lines meet crosswise: each chaining word takes the next
        # one's old value and one variable of each line.
        out.append(f"    const uint32_t t = S[1] + {lnames[2]} + {rnames[3]};")
        for i in range(1, n):
            out.append(f"    S[{i}] = S[{(i + 1) % n}] + {lnames[(i + 2) % n]} + {rnames[(i + 3) % n]};")
        out.append("    S[0] = t;")
    out.append("}")
    return "\n".join(out)


def main():
    path = sys.argv[1] if len(sys.argv) > 1 else "hashing/QorHash64FuncsRIPEMDSteps.inc"
    with open(path, "w", encoding="ascii") as f:
        f.write("// Generated by scripts/gen-ripemd.py from the tables of the RIPEMD\n")
        f.write("// descriptions; do not edit.\n")
        f.write("// clang-format off\n\n")
        f.write("\n\n".join(compress(*v) for v in VARIANTS) + "\n")


if __name__ == "__main__":
    main()
