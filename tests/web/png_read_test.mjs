// The page's PNG decoder (web/png_read.js) against paclook-put's own reading through libpng
// (png_dump): a table of PNG files of every colour type, depth and interlace, written here,
// and broken ones, must come out of both the same, or be refused by both.
//   node png_read_test.mjs --png-dump BIN --reader web/png_read.js --node-modules DIR
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import { createRequire } from 'node:module';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';

import { crc32 } from './png.mjs';

const opt = {};
for (let i = 2; i + 1 < process.argv.length; i += 2) {
  opt[process.argv[i].replace(/^--/, '')] = path.resolve(process.argv[i + 1]);
}
const requireHere = createRequire(import.meta.url);
try {
  globalThis.fflate = createRequire(path.join(opt['node-modules'], 'x.js'))('fflate');
} catch (e) {
  console.log('skipped: fflate is not installed in ' + opt['node-modules']);
  process.exit(77);
}
const paclookPngRead = requireHere(opt.reader);

// ---- A small PNG writer, able to write what no encoder would.

function u32(v) {
  const b = Buffer.alloc(4);
  b.writeUInt32BE(v >>> 0);
  return b;
}

// chunks: { name, data, badCrc, length } (length overrides the one written).
function serialize(chunks) {
  const parts = [Buffer.from([137, 80, 78, 71, 13, 10, 26, 10])];
  for (const c of chunks) {
    const body = Buffer.concat([Buffer.from(c.name, 'latin1'), Buffer.from(c.data)]);
    parts.push(u32(c.length ?? c.data.length), body, u32(crc32(body) ^ (c.badCrc ? 1 : 0)));
  }
  return Buffer.concat(parts);
}

const channelsOf = { 0: 1, 2: 3, 3: 1, 4: 2, 6: 4 };
const adam7 = [
  [0, 0, 8, 8], [4, 0, 8, 8], [0, 4, 4, 8], [2, 0, 4, 4], [0, 2, 2, 4], [1, 0, 2, 2],
  [0, 1, 1, 2],
];

function ihdr(img, over = {}) {
  const d = Buffer.alloc(13);
  d.writeUInt32BE(over.width ?? img.width, 0);
  d.writeUInt32BE(over.height ?? img.height, 4);
  d[8] = over.depth ?? img.depth;
  d[9] = over.colour ?? img.colour;
  d[10] = over.compression ?? 0;
  d[11] = over.filterMethod ?? 0;
  d[12] = over.interlace ?? (img.interlaced ? 1 : 0);
  return { name: 'IHDR', data: d };
}

function packRow(img, y, xs) {
  const ch = channelsOf[img.colour];
  const bits = img.depth;
  const out = Buffer.alloc(Math.ceil((xs.length * ch * bits) / 8));
  let bit = 0;
  for (const x of xs) {
    for (let c = 0; c < ch; ++c, bit += bits) {
      const v = img.samples[(y * img.width + x) * ch + c];
      if (bits === 16) out.writeUInt16BE(v, bit >> 3);
      else if (bits === 8) out[bit >> 3] = v;
      else out[bit >> 3] |= v << (8 - bits - (bit & 7));
    }
  }
  return out;
}

function paeth(a, b, c) {
  const p = a + b - c;
  const pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
  return pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
}

function filterRow(kind, row, prior, bpp) {
  const out = Buffer.alloc(row.length + 1);
  out[0] = kind;
  for (let i = 0; i < row.length; ++i) {
    const a = i >= bpp ? row[i - bpp] : 0, b = prior ? prior[i] : 0;
    const c = prior && i >= bpp ? prior[i - bpp] : 0;
    const guess = [0, a, b, (a + b) >> 1, paeth(a, b, c)][kind] ?? 0;
    out[i + 1] = (row[i] - guess) & 255;
  }
  return out;
}

// The filtered rows of every pass; row n of the image data takes filter (n + shift) % 5.
function imageData(img) {
  const bpp = Math.max(1, (channelsOf[img.colour] * img.depth) >> 3);
  const rows = [];
  for (const [x0, y0, dx, dy] of img.interlaced ? adam7 : [[0, 0, 1, 1]]) {
    const xs = [];
    for (let x = x0; x < img.width; x += dx) xs.push(x);
    if (!xs.length) continue;
    let prior = null;
    for (let y = y0; y < img.height; y += dy) {
      const row = packRow(img, y, xs);
      rows.push(filterRow(img.filter ?? (rows.length + img.shift) % 5, row, prior, bpp));
      prior = row;
    }
  }
  return Buffer.concat(rows);
}

// The zlib stream cut into `parts` IDAT chunks of about the same size.
function idats(stream, parts) {
  const out = [];
  for (let i = 0; i < parts; ++i) {
    const from = Math.floor((stream.length * i) / parts);
    const to = Math.floor((stream.length * (i + 1)) / parts);
    out.push({ name: 'IDAT', data: stream.subarray(from, to) });
  }
  return out;
}

function paletteChunk(count) {
  const d = Buffer.alloc(3 * count);
  for (let i = 0; i < d.length; ++i) d[i] = (i * 37 + 11) & 255;
  return { name: 'PLTE', data: d };
}

function trnsChunk(values, bytes = 2) {
  const d = Buffer.alloc(values.length * bytes);
  values.forEach((v, i) => (bytes === 2 ? d.writeUInt16BE(v, 2 * i) : (d[i] = v)));
  return { name: 'tRNS', data: d };
}

// ---- Pictures: samples from a fixed sequence, with the tRNS colour (and, at 16 bits, one
// differing from it in its low byte only) planted among them.

function random(seed) {
  let s = seed >>> 0 || 1;
  return () => ((s = (Math.imul(s, 1103515245) + 12345) >>> 0) >>> 8);
}

function picture(colour, depth, width, height, options = {}) {
  const { interlaced = false, key = null, seed = 1, paletteSize } = options;
  const ch = channelsOf[colour];
  const next = random(seed);
  const top = colour === 3 ? paletteSize : 2 ** depth;
  const samples = new Uint32Array(width * height * ch).map(() => next() % top);
  if (key) {
    for (let p = 0; p < width * height; p += 3) {
      for (let c = 0; c < key.length; ++c) samples[p * ch + c] = key[c] & (top - 1);
      if (depth === 16 && p + 1 < width * height) samples[(p + 1) * ch] = key[0] ^ 1;
    }
  }
  return { colour, depth, width, height, interlaced, samples, shift: seed % 5 };
}

// The chunks of a whole PNG of img: IHDR, `before` (PLTE, tRNS, ...), IDAT in `parts`, IEND.
function chunksOf(img, { before = [], parts = 1, level = 9 } = {}) {
  const stream = zlib.deflateSync(imageData(img), { level });
  return [ihdr(img), ...before, ...idats(stream, parts), { name: 'IEND', data: Buffer.alloc(0) }];
}

// ---- The table.

const cases = [];
function add(name, accept, bytes) { cases.push({ name, accept, bytes }); }

const depthsOf = { 0: [1, 2, 4, 8, 16], 2: [8, 16], 3: [1, 2, 4, 8], 4: [8, 16], 6: [8, 16] };
const sizes = [[1, 1], [3, 2], [7, 9], [13, 5]];
let seed = 1;
for (const colour of [0, 2, 3, 4, 6]) {
  for (const depth of depthsOf[colour]) {
    for (const interlaced of [false, true]) {
      for (const [width, height] of sizes) {
        for (const withKey of [false, true]) {
          ++seed;
          const paletteSize = Math.min(2 ** depth, 200);
          const before = [];
          let key = null;
          if (colour === 3) {
            before.push(paletteChunk(paletteSize));
            if (withKey) before.push(trnsChunk([0, 128, 255, 7].slice(0, paletteSize - 1), 1));
          } else if (withKey) {
            // Types 4 and 6 carry alpha already: libpng ignores a tRNS there.
            const top = 2 ** depth - 1;
            key = colour & 2 ? [seed & top, (seed * 7) & top, (seed * 13) & top] : [(seed * 5) & top];
            before.push(trnsChunk(key));
          }
          const img = picture(colour, depth, width, height, { interlaced, key, seed, paletteSize });
          const name = `type ${colour}, ${depth} bits, ${width}x${height}` +
            (interlaced ? ', Adam7' : '') + (withKey ? ', tRNS' : '');
          const options = { before, parts: 1 + (seed % 3), level: seed % 4 ? 9 : 0 };
          add(name, true, serialize(chunksOf(img, options)));
        }
      }
    }
  }
}

// Broken and unusual files, each a change to one small picture.
const grey = picture(0, 8, 7, 5, { seed: 3 });
const indexed = picture(3, 2, 7, 5, { seed: 4, paletteSize: 3 });
const rgb = picture(2, 8, 7, 5, { seed: 5, key: [1, 2, 3] });
const greyChunks = (options) => chunksOf(grey, options);
const indexedChunks = (before = [paletteChunk(4)]) => chunksOf(indexed, { before });
// img with `before` between IHDR and IDAT.
const withChunks = (img, ...before) => serialize(chunksOf(img, { before }));
const chunk = (name, bytes = 3, more = {}) => ({ name, data: Buffer.alloc(bytes), ...more });
const text = { name: 'tEXt', data: Buffer.from('a\0b') };
const valid = serialize(greyChunks());
function changed(chunks, change) {
  change(chunks);
  return serialize(chunks);
}
function withHeader(img, over) {
  const c = chunksOf(img);
  c[0] = ihdr(img, over);
  return serialize(c);
}
const idatStart = 33 + 8;  // IDAT's body in a file of IHDR, IDAT, IEND
const badSum = (z) => Buffer.concat([z.subarray(0, -1), Buffer.from([z[z.length - 1] ^ 1])]);
const badIdatAfter = (c) => c.splice(2, 0, { name: 'IDAT', data: Buffer.from('past'), badCrc: true });
const rows = imageData(grey);
const deflated = (raw) => serialize([ihdr(grey), { name: 'IDAT', data: zlib.deflateSync(raw) },
  chunk('IEND', 0)]);

add('signature changed', false,
  Buffer.concat([Buffer.from([137, 80, 78, 71, 13, 10, 26, 11]), valid.subarray(8)]));
add('only the signature', false, valid.subarray(0, 8));
add('IHDR CRC wrong', false, changed(greyChunks(), (c) => (c[0].badCrc = true)));
add('IHDR of 12 bytes', false, changed(greyChunks(), (c) => (c[0].data = c[0].data.subarray(0, 12))));
add('IDAT before IHDR', false, changed(greyChunks(), (c) => c.splice(0, 2, c[1], c[0])));
add('tEXt before IHDR', false, changed(greyChunks(), (c) => c.unshift(text)));
for (const [name, over] of [
  ['width 0', { width: 0 }], ['height 0', { height: 0 }],
  ['width 4097', { width: 4097 }], ['height 897', { height: 897 }],
  ['grey of 3 bits', { depth: 3 }], ['RGB of 4 bits', { colour: 2, depth: 4 }],
  ['palette of 16 bits', { colour: 3, depth: 16 }], ['grey and alpha of 4 bits', { colour: 4, depth: 4 }],
  ['colour type 5', { colour: 5 }], ['colour type 1', { colour: 1 }],
  ['compression method 1', { compression: 1 }], ['filter method 1', { filterMethod: 1 }],
  ['interlace method 2', { interlace: 2 }],
]) {
  add(name, false, withHeader(grey, over));
}
add('4096 wide', true, serialize(chunksOf(picture(0, 1, 4096, 1, { seed: 9 }))));
add('896 high', true, serialize(chunksOf(picture(2, 16, 1, 896, { seed: 10, interlaced: true }))));
add('IDAT CRC wrong', false, changed(greyChunks(), (c) => (c[1].badCrc = true)));
add('cut short inside IDAT', false, valid.subarray(0, idatStart + 10));
add('cut short inside its CRC', false, valid.subarray(0, valid.length - 12 - 2));
add('no IEND', true, valid.subarray(0, valid.length - 12));
add('IEND CRC wrong', true, changed(greyChunks(), (c) => (c[2].badCrc = true)));
add('bytes after IEND', true, Buffer.concat([valid, Buffer.from('trailing')]));

add('no PLTE, colour-mapped', false, serialize(indexedChunks([])));
add('PLTE CRC wrong', false, changed(indexedChunks(), (c) => (c[1].badCrc = true)));
add('PLTE empty', false, withChunks(indexed, chunk('PLTE', 0)));
add('PLTE of 10 bytes', false, withChunks(indexed, chunk('PLTE', 10)));
add('PLTE twice', false, withChunks(indexed, paletteChunk(4), paletteChunk(4)));
add('PLTE longer than 2 bits index', true, withChunks(indexed, paletteChunk(9)));
add('PLTE in a grey file', true, withChunks(grey, paletteChunk(5)));
add('PLTE of 10 bytes in an RGB file', true, withChunks(rgb, chunk('PLTE', 10)));
add('PLTE empty in an RGB file', false, withChunks(rgb, chunk('PLTE', 0)));
add('index beyond the palette', false, withChunks(indexed, paletteChunk(2)));

add('tRNS CRC wrong', true,
  withChunks(indexed, paletteChunk(4), { ...trnsChunk([0, 9], 1), badCrc: true }));
add('tRNS before PLTE', true, withChunks(indexed, trnsChunk([0, 9], 1), paletteChunk(4)));
add('tRNS longer than PLTE', true, withChunks(indexed, paletteChunk(3), trnsChunk([0, 9, 1, 2], 1)));
add('tRNS twice', true,
  withChunks(indexed, paletteChunk(4), trnsChunk([0], 1), trnsChunk([5, 6, 7], 1)));
add('tRNS of the wrong length, grey', true, withChunks(grey, trnsChunk([1, 2])));
add('tRNS before a suggested PLTE, RGB', true, withChunks(rgb, trnsChunk([1, 2, 3]), paletteChunk(4)));
add('tRNS grey above its depth', true, withChunks(picture(0, 2, 13, 5, { seed: 6 }), trnsChunk([5])));
add('tRNS RGB above its depth', true, withChunks(rgb, trnsChunk([0x101, 0x202, 0x303])));

add('unknown critical chunk', false, withChunks(grey, chunk('ABCD')));
add('unknown ancillary chunk', true, withChunks(grey, chunk('prVt')));
add('ancillary chunk CRC wrong', true, withChunks(grey, { ...text, badCrc: true }));
add('chunk type with a digit', false, withChunks(grey, chunk('pr1t')));
add('chunk length over 2^31', false, withChunks(grey, chunk('prVt', 0, { length: 0x80000000 })));
add('chunk past the end', false, withChunks(grey, chunk('prVt', 0, { length: 1000 })));

add('filter type 5', false, serialize(chunksOf({ ...grey, filter: 5 })));
add('IDAT a byte a chunk, one empty', true,
  changed(greyChunks({ parts: 60 }), (c) => c.splice(5, 0, chunk('IDAT', 0))));
add('image data split by a tEXt', false, changed(greyChunks({ parts: 2 }), (c) => c.splice(2, 0, text)));
add('IDAT CRC wrong past the zlib stream', true, changed(greyChunks(), badIdatAfter));
add('IDAT CRC wrong before the end of the zlib stream', false,
  changed(greyChunks({ parts: 2 }), badIdatAfter));
add('IDAT cut short past the zlib stream', true,
  Buffer.concat([valid.subarray(0, -12), u32(100), Buffer.from('IDATabc')]));
add('a byte too little image data', false, deflated(rows.subarray(0, rows.length - 1)));
add('more image data than needed', true, deflated(Buffer.concat([rows, Buffer.alloc(40, 1)])));
add('zlib header broken', false,
  changed(greyChunks(), (c) => (c[1].data = Buffer.from([0x78, 0x9d, ...c[1].data.subarray(2)]))));
add('zlib stream cut short', false, changed(greyChunks(), (c) => (c[1].data = c[1].data.subarray(0, 12))));
add('no zlib data', false, changed(greyChunks(), (c) => (c[1].data = Buffer.alloc(0))));
add('zlib checksum wrong', false, changed(greyChunks(), (c) => (c[1].data = badSum(c[1].data))));
// Read after the image is complete, libpng only warns of it.
add('zlib checksum wrong, in an IDAT of its own', true, changed(greyChunks(), (c) => {
  const z = c[1].data;
  c.splice(1, 1, { name: 'IDAT', data: z.subarray(0, -4) }, { name: 'IDAT', data: badSum(z).subarray(-4) });
}));
add('stored block length without its complement', false,
  changed(greyChunks({ level: 0 }), (c) => (c[1].data[5] ^= 1)));
add('bytes after the zlib stream', true,
  changed(greyChunks(), (c) => (c[1].data = Buffer.concat([c[1].data, Buffer.from('extra')]))));

// ---- Both readers over the table.

// The decoder's answer as png_dump prints libpng's; an index beyond the palette is refused
// by the caller, as paclook-put does.
function asDumped(r) {
  if (r.error) return 'refused: ' + r.error;
  const count = r.palette.length / 4;
  if (r.indexed && r.data.some((i) => i >= count)) {
    return "refused: a pixel's index lies beyond its palette";
  }
  const hex = (b) => Buffer.from(b.buffer, b.byteOffset, b.length).toString('hex');
  return `${r.width} ${r.height} ${+r.indexed} ${+r.alpha} ${count} ${hex(r.palette)} ${hex(r.data)}`;
}

const work = fs.mkdtempSync(path.join(os.tmpdir(), 'paclook-png-read-'));
const files = cases.map((c, i) => {
  const file = path.join(work, `${i}.png`);
  fs.writeFileSync(file, c.bytes);
  return file;
});
// libpng's warnings and errors on stderr say nothing the comparison does not.
const dumped = execFileSync(opt['png-dump'], files, {
  maxBuffer: 1 << 28,
  stdio: ['ignore', 'pipe', 'ignore'],
}).toString().split('\n');
fs.rmSync(work, { recursive: true });

const short = (s) => (s.length > 160 ? s.slice(0, 160) + '...' : s);
const failures = [];
cases.forEach((c, i) => {
  // The host tells a file that is no PNG at all apart; the decoder is given PNG files only.
  const libpng = dumped[i].replace('neither a BMP nor a PNG file', 'not a PNG file that can be read');
  const ours = asDumped(paclookPngRead(new Uint8Array(c.bytes)));
  if (libpng.startsWith('refused') === c.accept) {
    failures.push(`${c.name}: libpng ${c.accept ? 'refuses' : 'accepts'} it: ${short(libpng)}`);
  }
  if (ours !== libpng) failures.push(`${c.name}:\n  libpng ${short(libpng)}\n  ours   ${short(ours)}`);
});
// Whatever the input, an answer and no exception.
for (const input of [undefined, null, 'text', new Uint8Array(0), [137, 80]]) {
  if (paclookPngRead(input).error === undefined) failures.push('not refused: ' + String(input));
}
console.log(`${cases.length} files compared`);
if (failures.length) {
  console.log(failures.join('\n'));
  process.exit(1);
}
