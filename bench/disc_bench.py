"""paclook over a whole game disc (bench/run --disc): a synthetic BIN/CUE of 640 MiB holding 300
archives in 4 folders beside one large file that is none, in raw Mode 2 Form 1 sectors (sync,
header and subheader; EDC and ECC are left zero, which nothing here reads). Each round times,
in an order that rotates from round to round:
  disc     paclook -c GAME.cue OUT, straight from the disc image
  files    paclook -c over the same archives extracted as files (one quoted pattern a folder)
  bchunk   the way without it: bchunk GAME.bin GAME.cue to an ISO image, iso-read of every
           archive out of it, then paclook -c over the files
It prints the medians and the disc run's time over the files' run (target at most 1.15)."""
import os
import shutil
import statistics
import subprocess
import sys
import time

DISC_BYTES = 640 * 1024 * 1024 * 2048 // 2352  # the user data of a 640 MiB BIN
ARCHIVES, FOLDERS = 300, 4
TARGET = 1.15


def make_folder(src, pacgen):
    examples = os.path.join(src, ".examples")
    subprocess.run([pacgen, examples], check=True, stdout=subprocess.DEVNULL)
    names = sorted(n for n in os.listdir(examples) if n.upper().endswith(".PAC"))
    for i in range(ARCHIVES):
        folder = os.path.join(src, "D%d" % (i % FOLDERS))
        os.makedirs(folder, exist_ok=True)
        # Each under a name of its own, so that a run's output names never run out.
        name = names[(i // FOLDERS) % len(names)]
        shutil.copy(os.path.join(examples, name), os.path.join(folder, "A%04d.PAC" % i))
    shutil.rmtree(examples)
    used = sum(os.path.getsize(os.path.join(d, f)) for d, _, fs in os.walk(src) for f in fs)
    with open(os.path.join(src, "MOVIE.DAT"), "wb") as f:
        f.truncate(DISC_BYTES - used - 1024 * 1024)  # the rest of the disc: no archive


def raw_mode2(iso, bin_path):
    sync = b"\x00" + b"\xff" * 10 + b"\x00"
    tail = bytes(280)  # EDC and ECC
    sub = b"\x00\x00\x08\x00" * 2
    with open(iso, "rb") as src, open(bin_path, "wb") as out:
        lba = 0
        while True:
            chunk = src.read(2048 * 512)
            if not chunk:
                break
            parts = []
            for at in range(0, len(chunk), 2048):
                f = lba + 150
                bcd = lambda v: (v // 10) << 4 | v % 10
                header = bytes([bcd(f // 75 // 60), bcd(f // 75 % 60), bcd(f % 75), 2])
                parts += [sync, header, sub, chunk[at:at + 2048], tail]
                lba += 1
            out.write(b"".join(parts))


def timed(command, cwd):
    start = time.perf_counter()
    subprocess.run(command, cwd=cwd, check=True, stdout=subprocess.DEVNULL, shell=isinstance(command, str))
    return time.perf_counter() - start


def fresh(path):
    shutil.rmtree(path, ignore_errors=True)
    os.makedirs(path)


def run(args):
    for tool, package in (("genisoimage", "genisoimage"), ("bchunk", "bchunk"), ("iso-read", "libcdio-utils")):
        if not shutil.which(tool):
            sys.exit(f"bench/run --disc: {tool} is missing (Debian package {package})")
    paclook = args.paclook or os.path.join(args.build, "paclook")
    pacgen = os.path.join(args.build, "tools", "pacgen")
    work = os.path.join(args.work, "disc")
    fresh(work)
    src = os.path.join(work, "src")
    make_folder(src, pacgen)
    subprocess.run(["genisoimage", "-quiet", "-o", os.path.join(work, "game.iso"), src], check=True)
    raw_mode2(os.path.join(work, "game.iso"), os.path.join(work, "GAME.bin"))
    os.remove(os.path.join(work, "game.iso"))
    with open(os.path.join(work, "GAME.cue"), "w") as cue:
        cue.write('FILE "GAME.bin" BINARY\n  TRACK 01 MODE2/2352\n    INDEX 01 00:00:00\n')
    patterns = ["src/D%d/*.PAC" % i for i in range(FOLDERS)]
    archives = sorted(os.path.join("D%d" % i, n) for i in range(FOLDERS)
                      for n in os.listdir(os.path.join(src, "D%d" % i)))

    def disc():
        fresh(os.path.join(work, "out"))
        return timed([paclook, "-c", "GAME.cue", "out"], work)

    def files():
        fresh(os.path.join(work, "out"))
        return timed([paclook, "-c"] + patterns + ["out"], work)

    def bchunk():
        fresh(os.path.join(work, "out"))
        fresh(os.path.join(work, "x"))
        script = "bchunk GAME.bin GAME.cue x/game >/dev/null && " + " && ".join(
            "mkdir -p x/%s && iso-read -i x/game01.iso -e /%s -o x/%s" % (os.path.dirname(a), a.lower(), a)
            for a in archives) + " && %s -c %s out" % (paclook, " ".join("'x/D%d/*.PAC'" % i for i in range(FOLDERS)))
        return timed(script, work)

    kinds = {"disc": disc, "files": files, "bchunk": bchunk}
    times = {k: [] for k in kinds}
    ratios = []
    order = list(kinds)
    for r in range(args.rounds):
        got = {}
        for k in order[r % 3:] + order[:r % 3]:
            got[k] = kinds[k]()
            times[k].append(got[k])
        ratios.append(got["disc"] / got["files"])
    disc_bmps = len(os.listdir(os.path.join(work, "out")))
    print(f"a disc of {os.path.getsize(os.path.join(work, 'GAME.bin')) / 2**20:.0f} MiB, {len(archives)} archives, "
          f"{disc_bmps} BMP files a run, {args.rounds} rounds (medians)")
    for k in kinds:
        print(f"  {k:8} {statistics.median(times[k]):8.3f} s")
    ratio = statistics.median(ratios)
    print(f"  disc / files {ratio:.3f} (target at most {TARGET}): {'met' if ratio <= TARGET else 'NOT met'}")
    shutil.rmtree(work)
    return 0 if ratio <= TARGET else 1
