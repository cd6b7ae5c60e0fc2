#!/usr/bin/env node
// Compares two PNG screenshots by their decoded pixels (red, green, blue; alpha ignored).
//   pc98-compare.js MODULES same A B
//       every pixel equal, the sizes too
//   pc98-compare.js MODULES text A B ROWS
//       rows 0 to ROWS-1 equal but for one 8 x 16 text cell at most (the blinking cursor)
// Exits 0 when they agree, 1 with the first difference otherwise.
"use strict";
const fs = require("fs");
const path = require("path");

const [modules, mode, fileA, fileB, rowsArg] = process.argv.slice(2);
const { PNG } = require(path.join(modules, "pngjs"));
const a = PNG.sync.read(fs.readFileSync(fileA));
const b = PNG.sync.read(fs.readFileSync(fileB));

function differing(rows) {
  const cells = new Map();
  let first = null;
  for (let y = 0; y < rows; ++y)
    for (let x = 0; x < a.width; ++x) {
      const i = (y * a.width + x) * 4;
      if (a.data[i] === b.data[i] && a.data[i + 1] === b.data[i + 1] && a.data[i + 2] === b.data[i + 2]) continue;
      if (!first) first = `(${x}, ${y}): ${[...a.data.subarray(i, i + 3)]} against ${[...b.data.subarray(i, i + 3)]}`;
      const cell = `${x >> 3},${y >> 4}`;
      cells.set(cell, (cells.get(cell) || 0) + 1);
    }
  return { cells, first };
}

function report(ok, text) {
  if (!ok) console.log(`${path.basename(fileA)} and ${path.basename(fileB)}: ${text}`);
  process.exit(ok ? 0 : 1);
}

if (mode === "same") {
  if (a.width !== b.width || a.height !== b.height)
    report(false, `${a.width} x ${a.height} against ${b.width} x ${b.height}`);
  const { cells, first } = differing(a.height);
  const pixels = [...cells.values()].reduce((s, n) => s + n, 0);
  report(pixels === 0, `${pixels} pixels differ, the first at ${first}`);
} else if (mode === "text") {
  const rows = parseInt(rowsArg, 10);
  if (a.width !== b.width || a.height < rows || b.height < rows) report(false, "sizes differ");
  const { cells, first } = differing(rows);
  report(cells.size <= 1, `${cells.size} text cells differ, the first pixel at ${first}`);
} else {
  console.log("usage: pc98-compare.js MODULES same A B | text A B ROWS");
  process.exit(2);
}
