#!/usr/bin/env node
// pc98-run: runs one DOS command line on DOSBox-X's emulated PC-98 (the WebAssembly build
// of the npm package `emulators`, headless), presses keys one at a time whenever the
// program pauses, writes a PNG of every pause and of the end, and copies a folder back.
// See docs/pc98-test.md.
"use strict";
const fs = require("fs");
const path = require("path");

const usage = `usage: pc98-run.js [options] -- DOS-COMMAND-LINE
  --modules DIR   the node_modules folder with emulators and pngjs ($PC98_NODE_MODULES)
  --dir DIR       the host folder that becomes drive C: (default .)
  --machine KIND  pc9821 (256-colour mode available, started in 16 colours) or pc9801
                  (no extended display functions, no 256-colour mode); default pc9821
  --ems on|off    expanded memory (page frame at D000); default on
  --cycles N      instructions per emulated millisecond; default 30000
  --floppy IMG    a 2HD floppy image (1,261,568-byte raw layout) mounted as A:
  --press KEYS    keys pressed one at a time at each pause: letters, digits, space, \\e (ESC),
                  \\r (Enter)
  --shots DIR     pause-NN.png at every pause, end.png after the run
  --out FOLDER    the folder of C: copied back into --dir after the run (repeatable)
  --quiet MS      emulated milliseconds without a screen change that make a pause (1000)
  --stuck MS      with no key left, emulated milliseconds of a still screen before the run is
                  taken as waiting for a key that will not come (0: wait for the end)
  --timeout S     wall-clock seconds before the run is given up (600)
Prints, for every pause, the emulated milliseconds from the key press (or the start) to the
last change of the screen before it. Exits 0 when the command line ran to its end, 3 when
the program waits for a key that --press has not got (see --stuck), 1 on a timeout.`;

function fail(message) {
  process.stderr.write(`pc98-run: ${message}\n${usage}\n`);
  process.exit(2);
}

function parse(argv) {
  const o = { modules: process.env.PC98_NODE_MODULES, dir: ".", machine: "pc9821", ems: "on",
              cycles: 30000, floppy: null, press: "", shots: null, out: [], quiet: 1000,
              stuck: 0, timeout: 600, command: null };
  for (let i = 0; i < argv.length; ++i) {
    const a = argv[i];
    if (a === "--") { o.command = argv.slice(i + 1).join(" "); break; }
    const value = () => { if (i + 1 >= argv.length) fail(`${a} needs a value`); return argv[++i]; };
    switch (a) {
    case "--modules": o.modules = value(); break;
    case "--dir": o.dir = value(); break;
    case "--machine": o.machine = value(); break;
    case "--ems": o.ems = value(); break;
    case "--cycles": o.cycles = parseInt(value(), 10); break;
    case "--floppy": o.floppy = value(); break;
    case "--press": o.press = value(); break;
    case "--shots": o.shots = value(); break;
    case "--out": o.out.push(value()); break;
    case "--quiet": o.quiet = parseInt(value(), 10); break;
    case "--stuck": o.stuck = parseInt(value(), 10); break;
    case "--timeout": o.timeout = parseInt(value(), 10); break;
    default: fail(`unknown option ${a}`);
    }
  }
  if (!o.command) fail("no DOS command line");
  if (!o.modules) fail("no --modules and no PC98_NODE_MODULES");
  if (!["pc9821", "pc9801"].includes(o.machine)) fail(`unknown machine ${o.machine}`);
  if (!["on", "off"].includes(o.ems)) fail("--ems takes on or off");
  if (!(o.cycles > 0)) fail("--cycles takes a positive count");
  return o;
}

// GLFW key codes, which simulateKeyPress takes.
function keyCodes(text) {
  const codes = [];
  for (let i = 0; i < text.length; ++i) {
    let c = text[i];
    if (c === "\\" && i + 1 < text.length) {
      c = text[++i];
      if (c === "e") { codes.push({ name: "ESC", code: 256 }); continue; }
      if (c === "r") { codes.push({ name: "Enter", code: 257 }); continue; }
    }
    const upper = c.toUpperCase();
    if (c === " " || (upper >= "A" && upper <= "Z") || (c >= "0" && c <= "9"))
      codes.push({ name: c === " " ? "space" : upper, code: upper.charCodeAt(0) });
    else fail(`no key for ${JSON.stringify(c)}`);
  }
  return codes;
}

function configuration(o) {
  const pc9801 = o.machine === "pc9801";
  const lines = [
    "[dosbox]",
    "machine=pc98",
    "fastbioslogo=true",
    "startbanner=false",
    "memsize=16",
    "[pc98]",
    `pc-98 enable egc=${pc9801 ? "false" : "true"}`,
    `pc-98 enable 256-color=${pc9801 ? "false" : "true"}`,
    "[cpu]",
    "core=normal",
    "cputype=386",
    `cycles=fixed ${o.cycles}`,
    "[dos]",
    `ems=${o.ems === "on" ? "true" : "false"}`,
    "[mixer]",
    "nosound=false",
    "rate=48000",
    "[autoexec]",
    "mount c .",
  ];
  if (o.floppy) lines.push("imgmount a FLOPPY.IMG -t floppy");
  lines.push("c:");
  // The init list holds files only: the folders to copy back are made here.
  for (const folder of o.out) lines.push(`if not exist ${folder.replace(/\//g, "\\")}\\NUL md ${folder.replace(/\//g, "\\")}`);
  lines.push(o.command, "echo done>C:\\RUNDONE.$$$");
  return lines.join("\r\n") + "\r\n";
}

// The package hands each entry's whole ArrayBuffer to the emulator, and Node keeps small
// files in slices of a shared pool: every file gets a buffer of its own.
const ownBytes = (file) => new Uint8Array(fs.readFileSync(file));

function filesUnder(root, prefix = "") {
  const entries = [];
  for (const e of fs.readdirSync(path.join(root, prefix), { withFileTypes: true })) {
    const rel = prefix ? `${prefix}/${e.name}` : e.name;
    if (e.isDirectory()) entries.push(...filesUnder(root, rel));
    else entries.push({ path: rel, contents: ownBytes(path.join(root, rel)) });
  }
  return entries;
}

function findNode(tree, parts) {
  let node = tree;
  for (const part of parts) {
    if (!node || !node.nodes) return null;
    node = node.nodes.find((n) => n.name.toUpperCase() === part.toUpperCase());
  }
  return node || null;
}

async function copyBack(ci, tree, folder, hostDir) {
  const node = findNode(tree, folder.split(/[\\/]/).filter(Boolean));
  if (!node || !node.nodes) return 0;
  let count = 0;
  for (const n of node.nodes) {
    const rel = `${folder}/${n.name}`;
    if (n.nodes) { count += await copyBack(ci, tree, rel, hostDir); continue; }
    fs.mkdirSync(path.join(hostDir, folder), { recursive: true });
    fs.writeFileSync(path.join(hostDir, rel), Buffer.from(await ci.fsReadFile(rel)));
    ++count;
  }
  return count;
}

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

function samePicture(a, b) {
  return a.width === b.width && a.height === b.height && Buffer.compare(a.data, b.data) === 0;
}

async function main() {
  const o = parse(process.argv.slice(2));
  require(path.join(o.modules, "emulators"));
  const { PNG } = require(path.join(o.modules, "pngjs"));
  const emulators = global.emulators;
  emulators.pathPrefix = path.join(o.modules, "emulators", "dist") + "/";
  // screenshot() builds its answer with the browser's ImageData class.
  global.ImageData = class { constructor(data, width, height) { Object.assign(this, { data, width, height }); } };

  const keys = keyCodes(o.press);
  const files = filesUnder(o.dir);
  if (o.floppy) files.push({ path: "FLOPPY.IMG", contents: ownBytes(o.floppy) });
  const ci = await emulators.dosboxXJspiDirect([configuration(o), ...files]);

  // The sound samples are the emulated clock: the mixer makes them at 48 kHz of emulated
  // time whatever the speed of the host.
  let samples = 0, frames = 0, lastChangeSamples = 0;
  ci.events().onSoundPush((s) => { samples += s.length; });
  ci.events().onFrame(() => { ++frames; lastChangeSamples = samples; });
  const emulatedMs = (n) => n / 48;

  const picture = async () => {
    const shot = await ci.screenshot();
    return { width: shot.width, height: shot.height, data: Buffer.from(shot.data.buffer, shot.data.byteOffset, shot.data.byteLength) };
  };
  const writeShot = (name, p) => {
    if (!o.shots) return;
    fs.mkdirSync(o.shots, { recursive: true });
    const png = new PNG({ width: p.width, height: p.height });
    p.data.copy(png.data);
    for (let i = 3; i < png.data.length; i += 4) png.data[i] = 255;
    fs.writeFileSync(path.join(o.shots, name), PNG.sync.write(png));
  };
  const finished = async () => findNode(await ci.fsTree(), ["RUNDONE.$$$"]) !== null;

  const started = Date.now();
  const timedOut = () => Date.now() - started > o.timeout * 1000;
  // False when the run timed out first.
  const waitEmulated = async (ms) => {
    const at = samples;
    while (emulatedMs(samples - at) < ms) {
      if (timedOut()) return false;
      await sleep(20);
    }
    return true;
  };

  let pressedAt = 0, framesAtPress = 0, pause = 0, status = 0, lastDoneCheck = 0;
  for (;;) {
    if (timedOut()) {
      process.stderr.write("pc98-run: timed out\n");
      status = 1;
      break;
    }
    await sleep(50);
    if (Date.now() - lastDoneCheck > 250) {
      lastDoneCheck = Date.now();
      if (await finished()) {
        // The DOS prompt's cursor blinks, so the end screen is never still: one quiet period
        // after the command line has ended is the end.
        if (!await waitEmulated(o.quiet)) continue;
        writeShot("end.png", await picture());
        console.log(keys.length ? `end, ${keys.length} keys not pressed` : "end");
        break;
      }
    }
    if (frames === framesAtPress) continue;
    if (keys.length === 0) {
      if (o.stuck > 0 && emulatedMs(samples - lastChangeSamples) >= o.stuck) {
        writeShot(`pause-${String(pause + 1).padStart(2, "0")}.png`, await picture());
        process.stderr.write("pc98-run: the program waits and --press has no key left; run stopped\n");
        status = 3;
        break;
      }
      continue;
    }
    if (emulatedMs(samples - lastChangeSamples) < o.quiet) continue;
    // Still for a quiet period: grab twice, a quiet period apart, to be sure.
    const first = await picture();
    const framesBefore = frames;
    if (!await waitEmulated(o.quiet)) continue;
    const second = await picture();
    if (frames !== framesBefore || !samePicture(first, second)) continue;
    ++pause;
    writeShot(`pause-${String(pause).padStart(2, "0")}.png`, second);
    const key = keys.shift();
    console.log(`pause ${pause}: drawn ${emulatedMs(lastChangeSamples - pressedAt).toFixed(0)} ms after ` +
                `${pause === 1 ? "the start" : "the key"}; pressing ${key.name}`);
    pressedAt = samples;
    framesAtPress = frames;
    ci.simulateKeyPress(key.code);
  }

  const tree = await ci.fsTree();
  for (const folder of o.out) {
    const n = await copyBack(ci, tree, folder, o.dir);
    console.log(`copied back: ${folder} (${n} files)`);
  }
  console.log(`session: ${((Date.now() - started) / 1000).toFixed(1)} s, ${emulatedMs(samples).toFixed(0)} emulated ms`);
  await ci.exit().catch(() => {});
  process.exit(status);
}

main().catch((e) => { process.stderr.write(`pc98-run: ${e && e.stack || e}\n`); process.exit(1); });
