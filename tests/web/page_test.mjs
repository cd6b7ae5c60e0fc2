// The web page in headless Chromium or Firefox ESR, driven as a person would: archives through
// the file input or a drop, keys pressed in the page, taps on a phone-sized page, downloads
// caught in a folder. What the page shows and saves is compared with paclook-sim's
// screenshots and the Linux build's files. Every wait is for what is checked next.
//
//   node page_test.mjs SCENARIO --site DIR --browser chromium|firefox --browser-bin BIN
//        --paclook BIN --paclook-sim BIN --pacgen BIN --node-modules DIR [--screenshot PNG]
// Exit 77 (skipped) when puppeteer-core or the browser is missing.
import { execFileSync, spawnSync } from 'node:child_process';
import { createHash } from 'node:crypto';
import fs from 'node:fs';
import { createRequire } from 'node:module';
import os from 'node:os';
import path from 'node:path';

import { decodeBmp } from './bmp.mjs';
import { decodePng, encodePng } from './png.mjs';
import { serveFolder } from './server.mjs';
import { readZip } from './zip.mjs';

const [scenario, ...rest] = process.argv.slice(2);
const opt = {};
// Every value but the browser's name is a path; made absolute, as the runs below change their folder.
for (let i = 0; i + 1 < rest.length; i += 2) {
  const name = rest[i].replace(/^--/, '');
  opt[name] = name === 'browser' || rest[i + 1] === '' ? rest[i + 1] : path.resolve(rest[i + 1]);
}
const firefox = opt.browser === 'firefox';

function skip(why) {
  console.log('skipped: ' + why);
  process.exit(77);
}

const requireModule = createRequire(path.join(opt['node-modules'] || '.', 'x.js'));
let puppeteer;
try {
  puppeteer = requireModule('puppeteer-core');
} catch (e) {
  skip('puppeteer-core is not installed in ' + opt['node-modules']);
}
if (!opt['browser-bin'] || !fs.existsSync(opt['browser-bin'])) skip('no ' + opt.browser);

const work = fs.mkdtempSync(path.join(os.tmpdir(), 'paclook-web-'));
const failures = [];
function check(ok, what) {
  if (!ok) failures.push(what);
  console.log((ok ? 'ok   ' : 'FAIL ') + what);
}

// Example archives from pacgen, each folder holding only what a run should see.
const examples = path.join(work, 'examples');
execFileSync(opt.pacgen, [examples]);
const archives = fs.readdirSync(examples).filter((n) => n.endsWith('.PAC')).sort();
const example = (name) => fs.readFileSync(path.join(examples, name));
const allArchives = () => Object.fromEntries(archives.map((n) => [n, example(n)]));

function folderWith(name, files) {
  const dir = path.join(work, name);
  fs.mkdirSync(dir, { recursive: true });
  for (const [file, bytes] of Object.entries(files)) fs.writeFileSync(path.join(dir, file), bytes);
  return dir;
}

// A run that fails exits 1; its console is what the page must show all the same.
function linuxRun(dir, args) {
  fs.mkdirSync(path.join(dir, 'out'), { recursive: true });
  const run = spawnSync(opt.paclook, [...args, 'out'], { cwd: dir, input: '' });
  return { console: run.stdout, files: readFolder(path.join(dir, 'out')) };
}

function simRun(dir, machine, board, keys, args, typed = '') {
  const shots = path.join(dir, 'shots');
  const console = execFileSync(opt['paclook-sim'],
    ['--machine', machine, ...(board ? ['--board'] : []), '--press', keys, '--type', typed,
      '--shots', shots, '--dir', dir, '--', ...args]);
  const shot = (name) => decodePng(fs.readFileSync(path.join(shots, name)));
  return { console, shots, pause: (n) => shot(`pause-${String(n).padStart(2, '0')}.png`), end: () => shot('end.png') };
}

function readFolder(dir) {
  const files = {};
  for (const name of fs.readdirSync(dir).sort()) files[name] = fs.readFileSync(path.join(dir, name));
  return files;
}

// Pixels, not bytes: the PNG encoders differ, the pictures must not.
function samePicture(a, b) {
  if (a.width !== b.width || a.height !== b.height) return `size ${a.width}x${a.height} vs ${b.width}x${b.height}`;
  let differ = 0;
  for (let i = 0; i < a.rgb.length; i += 3)
    if (a.rgb[i] !== b.rgb[i] || a.rgb[i + 1] !== b.rgb[i + 1] || a.rgb[i + 2] !== b.rgb[i + 2]) ++differ;
  return differ === 0 ? '' : differ + ' pixels differ';
}

const digestOf = (picture) =>
  `${picture.width}x${picture.height} ` + createHash('sha256').update(picture.rgb).digest('hex');

function sameFiles(got, want, what) {
  const names = Object.keys(want);
  check(JSON.stringify(Object.keys(got).sort()) === JSON.stringify(names),
    `${what}: the files ${names.length > 8 ? names.length : names.join(' ')} (got ${Object.keys(got).length > 8 ? Object.keys(got).length : Object.keys(got).sort().join(' ')})`);
  const differing = names.filter((n) => got[n] && !got[n].equals(want[n]));
  check(differing.length === 0, `${what}: byte-identical to the Linux build's` +
    (differing.length ? ` (differ: ${differing.join(' ')})` : ''));
}

const server = await serveFolder(opt.site);
const downloads = path.join(work, 'downloads');
fs.mkdirSync(downloads);
// The machine has no network: the browsers are kept from looking for one.
const browser = await puppeteer.launch(firefox
  ? { browser: 'firefox', executablePath: opt['browser-bin'], headless: true }
  : {
    executablePath: opt['browser-bin'],
    headless: true,
    args: ['--disable-gpu', '--no-first-run', '--disable-background-networking', '--disable-component-update',
      '--disable-sync',
      // As root, Chromium starts only without its sandbox.
      ...(process.getuid && process.getuid() === 0 ? ['--no-sandbox'] : [])],
  });
const context = await browser.createBrowserContext({ downloadBehavior: { policy: 'allow', downloadPath: downloads } });
const page = await context.newPage();
const desktop = { width: 1280, height: 900 };
await page.setViewport(desktop);
const pageErrors = [];
page.on('pageerror', (e) => pageErrors.push(String(e)));
page.on('console', (m) => { if (m.type() === 'error') pageErrors.push('console: ' + m.text()); });

// Defines, in the page, testRgbDigest: the SHA-256 of a canvas's red, green and blue bytes
// with its size, in the form digestOf gives for a decoded picture.
function installRgbDigest() {
  window.testRgbDigest = async (context, width, height) => {
    const rgba = context.getImageData(0, 0, width, height).data;
    const rgb = new Uint8Array(rgba.length / 4 * 3);
    for (let i = 0, j = 0; i < rgba.length; i += 4, j += 3) {
      rgb[j] = rgba[i];
      rgb[j + 1] = rgba[i + 1];
      rgb[j + 2] = rgba[i + 2];
    }
    const hash = new Uint8Array(await crypto.subtle.digest('SHA-256', rgb));
    return `${width}x${height} ` + Array.from(hash, (b) => b.toString(16).padStart(2, '0')).join('');
  };
}

async function openPage(url = server.url + 'index.html') {
  await page.goto(url);
  await page.evaluate(installRgbDigest);
  await page.waitForFunction(() => window.paclookPage && window.paclookPage.ready);
  return page.evaluate(() => ({ module: paclookPage.moduleReadyMs, page: performance.now() }));
}

async function settle(machine, option) {
  await page.click(`input[name=machine][value="${machine}"]`);
  await page.click(`input[name=option][value="${option}"]`);
}

// Through the file dialog, as a person chooses: a click on the input, then the files.
async function chooseFiles(paths) {
  const [chooser] = await Promise.all([page.waitForFileChooser(), page.click('label[for=files]')]);
  await chooser.accept(paths);
}

// A drop event carrying the files, as the browser builds it for a dragged file; then, in the
// same task, the keys (typed before the program can read any).
async function dropFiles(files, keys = []) {
  const payload = Object.entries(files).map(([name, bytes]) => [name, bytes.toString('base64')]);
  await page.evaluate((payload, keys) => {
    const transfer = new DataTransfer();
    for (const [name, base64] of payload) {
      const bytes = Uint8Array.from(atob(base64), (c) => c.charCodeAt(0));
      transfer.items.add(new File([bytes], name));
    }
    const target = document.getElementById('drop');
    target.dispatchEvent(new DragEvent('dragover', { dataTransfer: transfer, bubbles: true, cancelable: true }));
    target.dispatchEvent(new DragEvent('drop', { dataTransfer: transfer, bubbles: true, cancelable: true }));
    for (const key of keys)
      document.activeElement.dispatchEvent(new KeyboardEvent('keydown', { key, bubbles: true, cancelable: true }));
  }, payload, keys);
}

// A finger's tap in the middle of an element. Firefox refuses the pen angle that puppeteer's
// touchscreen sends with a touch: there the same tap goes without it.
async function tap(selector) {
  const handle = await page.$(selector);
  await handle.scrollIntoView();
  const box = await handle.boundingBox();
  const x = Math.round(box.x + box.width / 2), y = Math.round(box.y + box.height / 2);
  if (!firefox) return page.touchscreen.tap(x, y);
  await page.mainFrame().browsingContext.performActions([{
    type: 'pointer', id: 'finger', parameters: { pointerType: 'touch' },
    actions: [{ type: 'pointerMove', x, y }, { type: 'pointerDown', button: 0 }, { type: 'pointerUp', button: 0 }],
  }]);
}

// The canvas against a picture: a digest of its RGB bytes at its own size first, every pixel
// only when the digests differ (a PNG of the canvas takes long, and most pauses match).
async function canvasDiffers(picture) {
  const digest = await page.evaluate(async () => {
    const canvas = document.getElementById('screen');
    return testRgbDigest(canvas.getContext('2d'), canvas.width, canvas.height);
  });
  return digest === digestOf(picture) ? '' : samePicture(await canvasPicture(), picture);
}

async function canvasPicture() {
  const url = await page.evaluate(() => document.getElementById('screen').toDataURL('image/png'));
  return decodePng(Buffer.from(url.slice(url.indexOf(',') + 1), 'base64'));
}

async function waitForRun(runs) {
  await page.waitForFunction((n) => paclookPage.runs === n, { timeout: 60000 }, runs);
}

async function waitForPause(pause, runs = 0) {
  await page.waitForFunction((n, runs) => paclookPage.runs === runs && paclookPage.pauses === n &&
    paclookPage.waiting, { timeout: 60000 }, pause, runs);
}

async function consoleOfPage() {
  return page.evaluate(() => ({
    bytes: Array.from(paclookPage.consoleBytes),
    text: document.getElementById('console').textContent,
  }));
}

function checkConsole(got, want, what) {
  check(Buffer.from(got.bytes).equals(want), `${what}: console bytes as expected`);
  const text = new TextDecoder('shift_jis').decode(want.filter((b) => b !== 7));
  check(got.text === text, `${what}: console pane shows the text decoded from Shift-JIS`);
}

// The downloads once every one named has landed whole (browsers write under a name of their
// own first).
async function waitForDownloads(names) {
  const deadline = Date.now() + 30000;
  const landed = () => {
    const present = fs.readdirSync(downloads);
    return names.every((n) => present.includes(n)) && !present.some((n) => /\.(crdownload|part)$/.test(n));
  };
  while (!landed() && Date.now() < deadline) await new Promise((r) => setTimeout(r, 20));
  return readFolder(downloads);
}

async function statusText() {
  return page.evaluate(() => document.getElementById('status').textContent);
}

// S saved an image: the page holds it on the screen while the program waits at the next.
async function waitForHold() {
  await page.waitForFunction(() => paclookPage.holding && paclookPage.waiting &&
    !/^Saving/.test(document.getElementById('status').textContent), { timeout: 60000 });
}

async function screenLabel() {
  return page.evaluate(() => document.getElementById('screen').getAttribute('aria-label'));
}

async function chosenNotes() {
  return page.evaluate(() => Array.from(document.querySelectorAll('#chosen li'), (li) => li.textContent));
}

// The gallery's thumbnails as the browser decoded them, at their own size.
async function galleryPictures() {
  const pictures = await page.evaluate(async () => {
    const out = [];
    for (const button of document.querySelectorAll('#gallery button')) {
      const img = button.querySelector('img');
      await img.decode();
      const canvas = document.createElement('canvas');
      canvas.width = img.naturalWidth;
      canvas.height = img.naturalHeight;
      const context = canvas.getContext('2d');
      context.drawImage(img, 0, 0);
      out.push([button.textContent, await testRgbDigest(context, canvas.width, canvas.height)]);
    }
    return out;
  });
  return pictures;
}

function checkGallery(pictures, files, what) {
  const names = Object.keys(files);
  check(JSON.stringify(pictures.map(([n]) => n)) === JSON.stringify(names),
    `${what}: the gallery shows ${names.length} images in the order written`);
  const wrong = pictures.filter(([n, digest]) => !files[n] || digest !== digestOf(decodeBmp(files[n])));
  check(wrong.length === 0, `${what}: each thumbnail decodes to its BMP's picture` +
    (wrong.length ? ` (not: ${wrong.map(([n]) => n).join(' ')})` : ''));
}

// Each pause of a run against paclook-sim's, with the key of each pause pressed where the
// focus is put: [key, selector to focus first or null]; atPause acts first.
async function pressThrough(sim, keys, run = 0, atPause = async () => {}) {
  const differing = [];
  for (let pause = 1; pause <= keys.length; ++pause) {
    await waitForPause(pause, run);
    await atPause(pause);
    const diff = await canvasDiffers(sim.pause(pause));
    if (diff) differing.push(`pause ${pause}: ${diff}`);
    const [key, focus] = keys[pause - 1];
    if (focus) await page.focus(focus);
    await page.keyboard.press(key);
  }
  return differing;
}

// P0848.PAC (a 15-bit, an 8-bit and a 4-bit image), chosen in the file input as a person
// does (the focus on it): space at once goes on, as do space and Enter with the focus back
// on the input, which must not open the file dialog during the run.
async function showPc9821() {
  const name = 'P0848.PAC';
  const sim = simRun(folderWith('sim', { [name]: example(name) }), 'pc9821', false, '  \\r', [name]);
  const load = await openPage();
  await settle('pc9821', '');
  await chooseFiles([path.join(examples, name)]);
  await waitForPause(1);
  // The file dialog opens through a click on the input, which a key on it would make.
  await page.evaluate(() => {
    window.fileDialogs = 0;
    document.getElementById('files').addEventListener('click', () => ++window.fileDialogs);
  });
  check(await page.evaluate(() => document.activeElement.id) === 'screen', 'the run put the focus on the screen');
  check(await screenLabel() === `PC-98 screen: ${name}, image 1`, 'the screen is named after the archive and image');
  const differing = await pressThrough(sim, [[' ', null], [' ', '#files'], ['Enter', '#files']]);
  await waitForRun(1);
  const end = await canvasDiffers(sim.end());
  if (end) differing.push('end: ' + end);
  check(differing.length === 0, '3 pauses and the end screen equal paclook-sim\'s ' + differing.join('; '));
  check(await page.evaluate(() => window.fileDialogs) === 0, 'space and Enter on the file input opened no file dialog');
  checkConsole(await consoleOfPage(), sim.console, 'show');
  check(await page.evaluate(() => document.getElementById('files-chosen').textContent) === name,
    'the file input still names the archive after the run');
  const notes = await chosenNotes();
  check(notes.length === 1 && notes[0] === `${name} ${example(name).length.toLocaleString('en')} bytes: recognised as an archive`,
    `the archive is listed with its size and as recognised: ${notes}`);
  const timings = await page.evaluate(() => paclookPage.timings);
  console.log(`figures: module ready ${load.module.toFixed(1)} ms after the script ran, page ready ` +
    `${load.page.toFixed(1)} ms after navigation; images shown in ${timings.map((t) => t.toFixed(1)).join(', ')} ms`);
}

// The same archive dropped, on the board: S, space, ESC from the keyboard; S downloads the
// image, which the gallery shows and opens at its own size; a larger window scales by two.
async function showBoard() {
  const name = 'P0848.PAC';
  const sim = simRun(folderWith('sim', { [name]: example(name) }), 'pc9821', true, 'S \\e', [name]);
  const linux = linuxRun(folderWith('linux', { [name]: example(name) }), ['-c', name]);
  const saved = { 'P084800.bmp': linux.files['P084800.bmp'] };
  await openPage();
  await settle('pc9821-board', '');
  await dropFiles({ [name]: example(name) });
  const differing = await pressThrough(sim, [['S', null], [' ', null], ['Escape', null]], 0, async (pause) => {
    if (pause !== 2) return;
    // The program went on after S; the page keeps the saved image with its name until a key.
    await waitForHold();
    const held = await canvasDiffers(sim.pause(1));
    check(held === '' && /^Saved P084800\.bmp \(P0848\.PAC, image 1\)/.test(await statusText()) &&
      await screenLabel() === `PC-98 screen: ${name}, image 1, saved P084800.bmp`,
    `after S the saved image stays, named with its file: ${held} ${await statusText()}`);
    // --screenshot FILE: the whole page with the first image saved, for the documentation.
    if (opt.screenshot) await page.screenshot({ path: opt.screenshot });
    await page.keyboard.press('x');
    await page.waitForFunction(() => !paclookPage.holding);
  });
  await waitForRun(1);
  const end = await canvasDiffers(sim.end());
  if (end) differing.push('end: ' + end);
  check(differing.length === 0, 'ESC ended the run; 3 pauses and the end screen equal paclook-sim\'s ' + differing.join('; '));
  checkConsole(await consoleOfPage(), sim.console, 'show on the board');
  check(await page.evaluate(() => document.getElementById('files-chosen').textContent) === name,
    'the file input names the dropped archive');
  sameFiles(await waitForDownloads(Object.keys(saved)), saved, 'S downloaded the shown image');
  checkGallery(await galleryPictures(), saved, 'S');

  await page.click('#gallery button');
  const shown = await page.evaluate(async () => {
    const img = document.getElementById('viewer-image');
    await img.decode();
    const link = document.getElementById('viewer-download');
    const bytes = new Uint8Array(await (await fetch(link.href)).arrayBuffer());
    return { open: document.getElementById('viewer').open, natural: `${img.naturalWidth}x${img.naturalHeight}`,
      drawn: `${img.clientWidth}x${img.clientHeight}`, name: link.download, bytes: Array.from(bytes) };
  });
  const bmp = decodeBmp(saved['P084800.bmp']);
  check(shown.open && shown.natural === `${bmp.width}x${bmp.height}` && shown.drawn === shown.natural,
    `a click on the thumbnail shows the image at its own size (${shown.drawn})`);
  check(shown.name === 'P084800.bmp' && Buffer.from(shown.bytes).equals(saved['P084800.bmp']),
    'and offers the file itself for download');
  await page.keyboard.press('Escape');
  await page.waitForFunction(() => !document.getElementById('viewer').open);

  // A larger window shows the screen at twice its size, pixels kept sharp.
  await page.setViewport({ width: 2000, height: 1400 });
  await page.waitForFunction(() => document.getElementById('screen').getBoundingClientRect().width === 1280);
  const look = await page.evaluate(() => {
    const canvas = document.getElementById('screen');
    const box = canvas.getBoundingClientRect();
    return [`${canvas.width * 2}x${canvas.height * 2} pixelated`,
      `${box.width}x${box.height} ${getComputedStyle(canvas).imageRendering}`];
  });
  check(look[0] === look[1], `the screen scaled by a whole factor: ${look[1]}`);
  await page.setViewport(desktop);
}

// Every example archive in one run, space at every pause, on each screen: each pause and the
// end against paclook-sim's. The PC-9801 shows nothing and converts.
async function showAll() {
  const files = allArchives();
  await openPage();
  for (const [machine, simMachine, board] of
    [['pc9821', 'pc9821', false], ['pc9821-board', 'pc9821', true], ['pc9801', 'pc9801', false]]) {
    const sim = simRun(folderWith('sim-' + machine, files), simMachine, board, ' '.repeat(200), ['*.*']);
    const pauses = fs.readdirSync(sim.shots).filter((n) => n.startsWith('pause-')).length;
    const runs = await page.evaluate(() => paclookPage.runs);
    await settle(machine, '');
    await chooseFiles(archives.map((n) => path.join(examples, n)));
    const differing = await pressThrough(sim, Array(pauses).fill([' ', null]), runs);
    await waitForRun(runs + 1);
    const end = await canvasDiffers(sim.end());
    if (end) differing.push('end: ' + end);
    check(differing.length === 0, `${machine}: ${pauses} pauses and the end screen equal paclook-sim's ` +
      differing.join('; '));
    checkConsole(await consoleOfPage(), sim.console, machine);
    const timings = (await page.evaluate(() => paclookPage.timings)).sort((a, b) => a - b);
    if (timings.length)
      console.log(`figures: ${machine}: ${timings.length} images shown, median ` +
        `${timings[timings.length >> 1].toFixed(1)} ms, longest ${timings[timings.length - 1].toFixed(1)} ms`);
  }
}

// With -k the program never waits. Five keys and ESC typed as the run starts: the program
// reads one at each image, so ESC stops it at the sixth, as on the machine with the same
// keys typed ahead. With no gap between redraws, the page redraws at every image.
async function noWait() {
  const files = allArchives();
  const typed = 'xxxxx';
  const sim = simRun(folderWith('sim', files), 'pc9821', false, '', ['-k', '*.*'], typed + '\\e');
  await openPage();
  await settle('pc9821', '-k');
  await page.evaluate(() => { paclookPage.redrawGapMs = 0; });
  await dropFiles(files, [...typed, 'Escape']);
  await waitForRun(1);
  checkConsole(await consoleOfPage(), sim.console, 'ESC typed ahead ended a run that does not wait');
  const redraws = await page.evaluate(() => paclookPage.redraws);
  check(redraws > 0, `the screen was redrawn while the program ran (${redraws} times)`);
}

// Every example archive in converter mode, twice: the run's files listed once each, no
// download of its own for each, one ZIP of them all equal to paclook -c's files, and the
// gallery of them in the order written.
async function convert() {
  const files = allArchives();
  const linux = linuxRun(folderWith('linux', files), ['-c', '*.*']);
  const count = Object.keys(linux.files).length;
  await openPage();
  await settle('pc9821', '-c');
  await chooseFiles(archives.map((n) => path.join(examples, n)));
  await waitForRun(1);
  checkConsole(await consoleOfPage(), linux.console, `${archives.length} archives`);
  checkGallery(await galleryPictures(), linux.files, 'converter mode');
  await page.click('.run button');
  const zipName = 'paclook-run-1.zip';
  const landed = await waitForDownloads([zipName]);
  check(JSON.stringify(Object.keys(landed)) === JSON.stringify([zipName]), `one download, ${zipName}: ${Object.keys(landed)}`);
  if (landed[zipName]) sameFiles(readZip(landed[zipName]), linux.files, `the ZIP's ${count} entries`);
  const ms = [await page.evaluate(() => paclookPage.lastRunMs)];
  // Once more with the module warm, as a user's second run is.
  await page.click('#again');
  await waitForRun(2);
  ms.push(await page.evaluate(() => paclookPage.lastRunMs));
  const lists = await page.evaluate(() => Array.from(document.querySelectorAll('#saved .run'),
    (run) => [run.querySelector('h3').textContent, Array.from(run.querySelectorAll('li'), (li) => li.textContent)]));
  const names = JSON.stringify(Object.keys(linux.files));
  check(lists.length === 2 && lists.every(([, list]) => JSON.stringify(list) === names),
    `saved files listed per run, each once: ${lists.map(([title, list]) => `${title} (${list.length})`).join(', ')}`);
  checkGallery(await galleryPictures(), linux.files, 'the second run');
  for (const [when, t] of [['first run', ms[0]], ['second run', ms[1]]])
    console.log(`figures: ${when}: ${archives.length} archives, ${count} images converted in ` +
      `${t.toFixed(1)} ms, ${(t / count).toFixed(2)} ms per image`);
}

// PNG with alpha and every palette in converter mode: the names that the Linux build's
// --png --alpha --palettes writes, each file decoded by the browser to the pixels and alpha
// of the Linux build's PNG (decoded by the browser too) and, where opaque, to the pixels of
// its --palettes BMP; its ZIP holds the same files.
// A one-image archive (0x5818 bytes: a slot directory) of a TIM with a CLUT of several
// palettes: 4-bit with 16 x 16 entries (16 palettes) or 8-bit with 256 x 4 (4), 32 x 8
// pixels using every entry, the words of every class in turn (0x0000, 0x8000, bit 15 set,
// clear).
function paletteArchive(bits, clutWidth, clutHeight) {
  const entries = clutWidth * clutHeight, width = 32, height = 8;
  const pixelBytes = (width * height * bits) / 8;
  const tim = Buffer.alloc(20 + 2 * entries + 12 + pixelBytes);
  tim.writeUInt32LE(0x10, 0);
  tim.writeUInt32LE(bits === 4 ? 8 : 9, 4);
  tim.writeUInt32LE(12 + 2 * entries, 8);
  tim.writeUInt16LE(clutWidth, 16);
  tim.writeUInt16LE(clutHeight, 18);
  for (let j = 0; j < entries; j++) {
    const colour = ((j % 31) + 1) | ((j >> 3) % 32) << 5 | ((j * 7) % 32) << 10;
    tim.writeUInt16LE([0x0000, 0x8000, colour | 0x8000, colour][j % 4], 20 + 2 * j);
  }
  const image = 20 + 2 * entries;
  tim.writeUInt32LE(12 + pixelBytes, image);
  tim.writeUInt16LE((width * bits) / 16, image + 8);
  tim.writeUInt16LE(height, image + 10);
  const used = bits === 4 ? 16 : 256;
  for (let i = 0; i < width * height; i++) {
    if (bits === 8) tim[image + 12 + i] = i % used;
    else tim[image + 12 + (i >> 1)] |= (i % used) << (i % 2 ? 4 : 0);
  }
  const pac = Buffer.alloc(0x5818, 0xFF);
  pac.writeUInt32LE(104, 0);
  tim.copy(pac, 104);
  return pac;
}

async function png() {
  const palettes = { 'PAL16.PAC': paletteArchive(4, 16, 16), 'PAL4.PAC': paletteArchive(8, 256, 4) };
  const paletteDir = folderWith('palettes', palettes);
  const files = { ...allArchives(), ...palettes };
  const linuxPng = linuxRun(folderWith('linux-png', files), ['--png', '--alpha', '--palettes', '-c', '*.*']);
  const linuxBmp = linuxRun(folderWith('linux-bmp', files), ['--palettes', '-c', '*.*']);
  await openPage();
  await settle('pc9821', '-c');
  await page.click('input[name=form][value="png"]');
  await page.click('input[name=alpha]');
  await page.click('input[name=palettes]');
  await chooseFiles([...archives.map((n) => path.join(examples, n)), ...Object.keys(palettes).map((n) => path.join(paletteDir, n))]);
  await waitForRun(1);
  const listed = await page.evaluate(() => Array.from(document.querySelectorAll('#saved .run li'), (li) => li.textContent));
  check(listed.includes('PAL16-p15.png') && listed.includes('PAL4-p3.png') && !listed.includes('PAL4-p4.png'),
    'every palette: 16 of the 4-bit table, 4 of the 8-bit one');
  const names = Object.keys(linuxPng.files);
  check(JSON.stringify([...listed].sort()) === JSON.stringify(names), `the Linux build's ${names.length} names: ${listed.length} listed`);
  const theirs = Object.fromEntries(names.map((n) => [n, [linuxPng.files[n].toString('base64'),
    linuxBmp.files[n.replace(/\.png$/, '.bmp')].toString('base64')]]));
  const result = await page.evaluate(async (theirs) => {
    const rgba = async (blob) => {
      const bitmap = await createImageBitmap(blob);
      const canvas = new OffscreenCanvas(bitmap.width, bitmap.height);
      const context = canvas.getContext('2d');
      context.drawImage(bitmap, 0, 0);
      return { width: bitmap.width, height: bitmap.height, data: context.getImageData(0, 0, bitmap.width, bitmap.height).data };
    };
    const bytes = (base64) => new Blob([Uint8Array.from(atob(base64), (c) => c.charCodeAt(0))]);
    const wrong = [], alphas = new Set();
    for (const link of document.querySelectorAll('#saved .run li a')) {
      const name = link.textContent;
      if (!theirs[name]) continue;
      const mine = await rgba(await (await fetch(link.href)).blob());
      const png = await rgba(bytes(theirs[name][0]));
      const bmp = await rgba(bytes(theirs[name][1]));
      let same = mine.width === png.width && mine.height === png.height && mine.width === bmp.width && mine.height === bmp.height;
      for (let i = 0; same && i < mine.data.length; i += 4) {
        alphas.add(mine.data[i + 3]);
        for (let c = 0; c < 4; c++) same = same && mine.data[i + c] === png.data[i + c];
        if (mine.data[i + 3] === 255) for (let c = 0; c < 3; c++) same = same && mine.data[i + c] === bmp.data[i + c];
      }
      if (!same) wrong.push(name);
    }
    return { wrong, alphas: [...alphas].sort((a, b) => a - b) };
  }, theirs);
  check(result.wrong.length === 0, `every PNG decodes to the Linux build's pixels and alpha (differ: ${result.wrong.join(' ')})`);
  check(JSON.stringify(result.alphas) === '[0,254,255]', `alpha 0, 254 and 255, and only these: ${result.alphas.join(' ')}`);
  await page.click('.run button');
  const landed = await waitForDownloads(['paclook-run-1.zip']);
  const zipped = landed['paclook-run-1.zip'] ? readZip(landed['paclook-run-1.zip']) : {};
  check(JSON.stringify(Object.keys(zipped).sort()) === JSON.stringify(names), `the ZIP holds the ${names.length} PNG files`);
}

// A file that is no archive and an empty one get the program's notes, and the list of chosen
// files says so; a name that cannot reach the program is left out; a file above what the
// page holds gets the message for a file that cannot be read, as a missing file does. The
// page works opened as a file, its ZIP too.
async function badInput() {
  const files = { 'NOTES.TXT': Buffer.from('not an archive\n'), 'EMPTY.PAC': Buffer.alloc(0) };
  const sim = simRun(folderWith('sim', files), 'pc9821', false, '', ['*.*']);
  await openPage();
  await settle('pc9821', '');
  await dropFiles({ ...files, 'A\\B.PAC': example('P0848.PAC') });
  await waitForRun(1);
  checkConsole(await consoleOfPage(), sim.console, 'no archive and an empty file');
  const note = new TextDecoder('shift_jis').decode(sim.console).split('\n').find((l) => l.startsWith('NOTES.TXT\t'));
  const notes = await chosenNotes();
  check(notes.length === 3 && notes[0] === `NOTES.TXT 15 bytes: not recognised: ${note.split('\t')[1]}` &&
    notes[1].startsWith('EMPTY.PAC 0 bytes: not recognised: ') && /left out/.test(notes[2]),
  `the chosen files and what the program made of them: ${notes.join(' | ')}`);

  const big = Buffer.alloc(0x10848);  // a size whose low 16 bits name an archive layout
  const missing = linuxRun(folderWith('missing', {}), ['BIG.PAC']);
  await page.evaluate(() => { paclookPage.largestFile = 0x10000; });
  await dropFiles({ 'BIG.PAC': big });
  await waitForRun(2);
  checkConsole(await consoleOfPage(), missing.console, 'a file above the page\'s limit');
  check(Object.keys(await waitForDownloads([])).length === 0, 'nothing downloaded');

  await openPage('file://' + path.join(opt.site, 'index.html'));
  await settle('pc9821', '-c');
  await dropFiles({ 'P0848.PAC': example('P0848.PAC') });
  await waitForRun(1);
  const fromFile = await page.evaluate(() => ({
    written: paclookPage.written, zip: !document.querySelector('.run button').hidden,
  }));
  check(fromFile.written.length === 3 && fromFile.zip,
    `opened as a file, the page runs the program and offers the ZIP (${fromFile.written.join(' ')})`);
}

// A phone: 390 × 844 with touch. The page fits without sideways scrolling (at 320 too), the
// screen fits its width with the 4:3 shape while its pixels stay paclook-sim's; a tap on it,
// Next, Save and End are the keys.
async function phone() {
  const names = ['P0848.PAC', 'P5DE8.PAC'];
  const files = Object.fromEntries(names.map((n) => [n, example(n)]));
  const sim = simRun(folderWith('sim', files), 'pc9821', false, '  S\\e', ['*.*']);
  const linux = linuxRun(folderWith('linux', files), ['-c', '*.*']);
  const viewport = (width) => ({ width, height: 844, hasTouch: true, ...(firefox ? {} : { isMobile: true }) });
  await page.setViewport(viewport(390));
  await openPage();
  await chooseFiles(names.map((n) => path.join(examples, n)));
  // After Save the saved image stays until a tap, which shows the image the program went on to.
  const actions = [['tap', '#screen'], ['tap', '#key-next'], ['tap', '#key-save'], ['tap', '#key-end']];
  const differing = [];
  for (let pause = 1; pause <= actions.length; ++pause) {
    if (pause === 4) {
      await waitForHold();
      const held = await canvasDiffers(sim.pause(3));
      if (held) differing.push(`held after Save: ${held}`);
      await tap('#screen');
      await page.waitForFunction(() => !paclookPage.holding);
    }
    await waitForPause(pause);
    const diff = await canvasDiffers(sim.pause(pause));
    if (diff) differing.push(`pause ${pause}: ${diff}`);
    if (pause === 1) {
      const fit = await page.evaluate(() => {
        const box = document.getElementById('screen').getBoundingClientRect();
        return { wide: document.documentElement.scrollWidth, width: box.width, height: box.height,
          right: box.right, smooth: getComputedStyle(document.getElementById('screen')).imageRendering };
      });
      check(fit.wide <= 390, `no sideways scrolling at 390 px (the page is ${fit.wide} px wide)`);
      check(fit.right <= 390 && Math.abs(fit.width / fit.height - 4 / 3) < 0.01 && fit.smooth === 'auto',
        `the screen fits the width in 4:3, smoothed: ${fit.width.toFixed(1)} × ${fit.height.toFixed(1)}, ${fit.smooth}`);
      if (opt.screenshot) await page.screenshot({ path: opt.screenshot });
    }
    await tap(actions[pause - 1][1]);
  }
  await waitForRun(1);
  check(differing.length === 0, `4 pauses through taps on the screen, Next, Save, a tap and End equal paclook-sim's ` +
    differing.join('; '));
  checkConsole(await consoleOfPage(), sim.console, 'the phone');
  const saved = { 'P084802.bmp': linux.files['P084802.bmp'] };
  sameFiles(await waitForDownloads(Object.keys(saved)), saved, 'Save downloaded the shown image');
  await page.setViewport(viewport(320));
  const wide = await page.evaluate(() => document.documentElement.scrollWidth);
  check(wide <= 320, `no sideways scrolling at 320 px (the page is ${wide} px wide)`);
  await page.setViewport(desktop);
}

// Files dropped while a run waits end it as ESC does and start theirs; machine and option
// stay locked while a run goes on.
async function midRun() {
  const first = 'P0848.PAC', second = 'P5DE8.PAC';
  const simFirst = simRun(folderWith('sim-first', { [first]: example(first) }), 'pc9821', false, '\\e', [first]);
  const simSecond = simRun(folderWith('sim-second', { [second]: example(second) }), 'pc9821', false, '\\e', [second]);
  await openPage();
  await chooseFiles([path.join(examples, first)]);
  await waitForPause(1);
  const locked = await page.evaluate(() =>
    Array.from(document.querySelectorAll('#settings input[type=radio]')).every((r) => r.matches(':disabled')));
  check(locked, 'machine and option are locked during the run');
  await dropFiles({ [second]: example(second) });
  await waitForPause(1, 1);
  const ended = await page.evaluate(() => Array.from(paclookPage.consoles[0]));
  check(Buffer.from(ended).equals(simFirst.console), 'the drop ended the first run as ESC does');
  const diff = await canvasDiffers(simSecond.pause(1));
  check(diff === '', `the dropped archive's run shows its first image ${diff}`);
  const notes = await chosenNotes();
  check(notes.length === 1 && notes[0].startsWith(second + ' ') && notes[0].endsWith('recognised as an archive'),
    `the chosen list names the dropped archive: ${notes}`);
  await page.keyboard.press('Escape');
  await waitForRun(2);
  checkConsole(await consoleOfPage(), simSecond.console, 'the second run');
  const unlocked = await page.evaluate(() =>
    Array.from(document.querySelectorAll('#settings input[type=radio]')).every((r) => !r.matches(':disabled')));
  check(unlocked, 'machine and option are free again after the run');
}

// Three archives: space, then S at P0848.PAC's second image, held with its name; Left looks
// back (a key for the program then is held back), Right on to the program's screen and, there,
// on to the next image; ESC at P5DE8.PAC's first leaves PC3F0.PAC not reached. After the run,
// Back and Forward go over the screens seen, the end last.
async function browse() {
  const names = ['P0848.PAC', 'P5DE8.PAC', 'PC3F0.PAC'];
  const files = Object.fromEntries(names.map((n) => [n, example(n)]));
  const sim = simRun(folderWith('sim', files), 'pc9821', false, ' S \\e', ['*.*']);
  await openPage();
  await settle('pc9821', '');
  await chooseFiles(names.map((n) => path.join(examples, n)));
  const differing = [];
  const shows = async (picture, what) => {
    const diff = await canvasDiffers(picture);
    if (diff) differing.push(`${what}: ${diff}`);
  };
  await waitForPause(1);
  await page.keyboard.press(' ');
  await waitForPause(2);
  await page.keyboard.press('S');
  await waitForHold();
  await shows(sim.pause(2), 'held after S');
  const held = await statusText();
  check(held.startsWith('Saved P084801.bmp (P0848.PAC, image 2)'), `the status names the saved image: ${held}`);
  await page.keyboard.press('ArrowLeft');
  await shows(sim.pause(1), 'Left from the held image');
  check(/^Looking back at P0848\.PAC, image 1 \(1 of 3\)/.test(await statusText()), `Left looks back: ${await statusText()}`);
  await page.keyboard.press(' ');
  check(await page.evaluate(() => paclookPage.waiting && paclookPage.pauses === 3) &&
    /^Key held back/.test(await statusText()), `a key while looking back is held back: ${await statusText()}`);
  await page.keyboard.press('ArrowRight');
  await shows(sim.pause(2), 'Right to the saved image');
  check(/saved P084801\.bmp/.test(await screenLabel()), `the saved image is named with its file: ${await screenLabel()}`);
  await page.keyboard.press('ArrowRight');
  await shows(sim.pause(3), 'Right to the program\'s screen');
  check(/^Showing P0848\.PAC, image 3/.test(await statusText()), `back at the program's screen: ${await statusText()}`);
  await page.keyboard.press('ArrowRight');
  await waitForPause(4);
  await shows(sim.pause(4), 'Right at the program\'s screen, the next image');
  await page.keyboard.press('Escape');
  await waitForRun(1);
  await shows(sim.end(), 'the end');
  checkConsole(await consoleOfPage(), sim.console, 'browsing');
  const notes = await chosenNotes();
  check(notes.length === 3 && notes[2].endsWith('not reached: the run was ended') &&
    notes.slice(0, 2).every((n) => n.endsWith('recognised as an archive')), `after ESC: ${notes.join(' | ')}`);
  const title = await page.evaluate(() => document.querySelector('#saved .run h3').textContent);
  check(title === 'Run 1 (3 archives): 1 file saved', `the run's title counts the files saved: ${title}`);

  for (const [button, picture, what] of [['#key-back', sim.pause(4), 'Back'], ['#key-back', sim.pause(3), 'Back twice'],
    ['#key-forward', sim.pause(4), 'Forward'], ['#key-forward', sim.end(), 'Forward to the end']]) {
    await page.click(button);
    await shows(picture, `after the run, ${what}`);
  }
  check(differing.length === 0, 'every screen looked at equals paclook-sim\'s ' + differing.join('; '));
}

// The button for a visitor without archives: pacgen's examples, beside the page byte for
// byte as pacgen writes them, run as if chosen, served and opened as a file alike.
async function tryExamples() {
  const sim = simRun(folderWith('sim', allArchives()), 'pc9821', false, '\\e', ['*.*']);
  const beside = fs.readdirSync(path.join(opt.site, 'examples')).filter((n) => n.endsWith('.PAC')).sort();
  const same = beside.filter((n) => archives.includes(n) && fs.readFileSync(path.join(opt.site, 'examples', n)).equals(example(n)));
  check(same.length === archives.length && beside.length === archives.length,
    `the site's examples are pacgen's ${archives.length} archives: ${same.length} of ${beside.length} equal`);
  for (const [url, runs] of [[undefined, 0], ['file://' + path.join(opt.site, 'index.html'), 0]]) {
    await openPage(url);
    await settle('pc9821', '');
    await page.click('#examples');
    await waitForPause(1, runs);
    const diff = await canvasDiffers(sim.pause(1));
    const notes = await chosenNotes();
    check(diff === '' && notes.length === archives.length && notes[0].startsWith(`${archives[0]} ${example(archives[0]).length.toLocaleString('en')} bytes`),
      `${url ? 'opened as a file' : 'served'}: the button runs the ${notes.length} examples, the first image as paclook-sim's ${diff}`);
    await page.keyboard.press('Escape');
    await waitForRun(runs + 1);
    checkConsole(await consoleOfPage(), sim.console, 'the examples ended with ESC');
  }
}

// axe-core before, during and after a run: no serious or critical violation; the
// accessibility tree names the screen; the tab order follows the page; focus is visible.
async function accessible() {
  const axeSource = fs.readFileSync(requireModule.resolve('axe-core/axe.min.js'), 'utf8');
  async function axe(when) {
    await page.addScriptTag({ content: axeSource });
    const violations = await page.evaluate(async () =>
      (await axe.run(document, { resultTypes: ['violations'] })).violations.map((v) => ({
        id: v.id, impact: v.impact, nodes: v.nodes.map((n) => n.target.join(' ')),
      })));
    const grave = violations.filter((v) => v.impact === 'serious' || v.impact === 'critical');
    check(grave.length === 0, `axe ${when}: no serious or critical violation ` +
      grave.map((v) => `${v.id} (${v.impact}) at ${v.nodes.join(', ')}`).join('; '));
    for (const v of violations.filter((v) => !grave.includes(v))) console.log(`note: axe ${when}: ${v.id} (${v.impact})`);
  }
  const name = 'P0848.PAC';
  await openPage();
  await axe('before a run');
  // Tab from the top of the page: the controls in reading order, each showing a ring (the
  // file input's on its label).
  const order = [];
  const rings = [];
  await page.evaluate(() => document.activeElement.blur());
  const wanted = ['files', 'examples', 'machine=pc9821', 'option=', 'form=bmp', 'alpha=1', 'palettes=1', 'palette=1', 'screen', 'console'];
  for (let i = 0; i < wanted.length; ++i) {
    await page.keyboard.press('Tab');
    const [focused, ring] = await page.evaluate(() => {
      const e = document.activeElement;
      const style = getComputedStyle(e.id === 'files' ? e.labels[0] : e);
      return [e.id || `${e.name}=${e.value}`, `${style.outlineStyle} ${style.outlineWidth}`];
    });
    order.push(focused);
    if (ring !== 'solid 3px') rings.push(`${focused}: ${ring}`);
  }
  check(JSON.stringify(order) === JSON.stringify(wanted), `the tab order: ${order.join(', ')}`);
  check(rings.length === 0, 'each shows where the focus is ' + rings.join(', '));

  await chooseFiles([path.join(examples, name)]);
  for (const pause of [1, 2]) {
    await waitForPause(pause);
    if (pause === 1) {
      // The run put the focus on the screen after a click (the file dialog's): its ring shows all the same.
      const ring = await page.evaluate(() => {
        const style = getComputedStyle(document.activeElement);
        return `${document.activeElement.id} ${style.outlineStyle} ${style.outlineWidth}`;
      });
      check(ring === 'screen solid 3px', `the focused screen shows its ring: ${ring}`);
    }
    const found = await page.$(`aria/PC-98 screen: ${name}, image ${pause}`);
    check(found !== null && await found.evaluate((e) => e.id) === 'screen',
      `the accessibility tree names the screen "PC-98 screen: ${name}, image ${pause}"`);
    if (pause === 1) {
      await axe('during a run');
      await page.keyboard.press('S');
      await waitForHold();
      await axe('with the saved image held');
      await page.keyboard.press(' ');
    }
  }
  await page.keyboard.press('Escape');
  await waitForRun(1);
  await axe('after a run');
  await page.click('#gallery button');
  await axe('with an image opened');
}

// The ISO's sectors as raw Mode 2 Form 1 sectors of 2352 bytes, as a BIN holds them: sync,
// header (the address from 00:02:00, mode 2), the subheader twice (data), the user data. EDC
// and ECC stay zero: the reader does not check them, and the host reads the same file.
function rawMode2(iso) {
  const count = iso.length / 2048;
  const raw = Buffer.alloc(count * 2352);
  const bcd = (n) => Math.floor(n / 10) * 16 + (n % 10);
  for (let s = 0; s < count; s++) {
    const at = s * 2352, address = s + 150;
    raw.fill(0xFF, at + 1, at + 11);
    raw.set([bcd(Math.floor(address / 4500)), bcd(Math.floor(address / 75) % 60), bcd(address % 75), 2], at + 12);
    raw[at + 18] = raw[at + 22] = 0x08;
    iso.copy(raw, at + 24, s * 2048, s * 2048 + 2048);
  }
  return raw;
}

// Disc images made here (genisoimage, and its sectors wrapped into a BIN with a CUE sheet):
// two folders, one archive name in both, a file that is no archive and a filler that makes
// the image far larger than what the page may read of it. Through the file dialog in
// converter mode, each gives the console, the archives and the files (in its ZIP) of
// paclook -c over the same image, read in slices; shown on the PC-9821, the pauses are
// paclook-sim's; a broken image gets the reader's line.
async function disc() {
  const tree = path.join(work, 'disc-tree');
  const picked = (names) => Object.fromEntries(names.map((n) => [n, example(n)]));
  folderWith('disc-tree/DATA', picked(['P0848.PAC', 'P2E3C.PAC', 'P5818.PAC']));
  folderWith('disc-tree/MORE', { ...picked(['P0848.PAC', 'P8640.PAC']), 'README.TXT': Buffer.from('no archive\n') });
  folderWith('disc-tree', { 'FILLER.DAT': Buffer.alloc(8 << 20, 0x5A) });
  const made = spawnSync('genisoimage', ['-quiet', '-o', path.join(work, 'GAME.iso'), tree]);
  if (made.error) skip('genisoimage is not installed');
  const iso = fs.readFileSync(path.join(work, 'GAME.iso'));
  const cue = Buffer.from('FILE "GAME.BIN" BINARY\r\n  TRACK 01 MODE2/2352\r\n    INDEX 01 00:00:00\r\n');
  const discs = folderWith('discs', { 'GAME.ISO': iso, 'GAME.BIN': rawMode2(iso), 'GAME.CUE': cue, 'BAD.ISO': Buffer.from('not a disc\n') });
  const linuxOf = (name, names) => linuxRun(folderWith('linux-' + names.join('+'), Object.fromEntries(
    names.map((n) => [n, fs.readFileSync(path.join(discs, n))]))), ['-c', name]);
  const archivesSum = [...fs.readdirSync(path.join(tree, 'DATA')), ...fs.readdirSync(path.join(tree, 'MORE'))]
    .filter((n) => n.endsWith('.PAC')).length;
  await openPage();
  await settle('pc9821', '-c');
  // Every byte the page takes out of a File, whole or sliced.
  await page.evaluate(() => {
    window.testBytesRead = 0;
    const read = Blob.prototype.arrayBuffer;
    Blob.prototype.arrayBuffer = function () {
      window.testBytesRead += this.size;
      return read.call(this);
    };
  });
  let runs = 0;
  for (const [what, names, zipName] of [['the ISO', ['GAME.ISO'], 'GAME.zip'],
    ['the CUE sheet and its BIN', ['GAME.CUE', 'GAME.BIN'], 'paclook-run-2.zip']]) {
    const linux = linuxOf(names[0], names);
    const taken = new TextDecoder('shift_jis').decode(linux.console).split('\n')
      .filter((l) => /\.PAC( -> |$)/.test(l)).map((l) => l.split(' -> '));
    check(taken.length === archivesSum, `${what}: the Linux build takes the ${taken.length} archives on the disc`);
    await page.evaluate(() => { window.testBytesRead = 0; });
    await chooseFiles(names.map((n) => path.join(discs, n)));
    await waitForRun(++runs);
    checkConsole(await consoleOfPage(), linux.console, what);
    const listed = await page.evaluate(() => Array.from(document.querySelectorAll('#chosen li li'), (li) => li.textContent));
    const recognised = ([name, renamed]) => `${name}: recognised as an archive${renamed ? ', images renamed ' + renamed : ''}`;
    check(taken.some(([, renamed]) => renamed) && JSON.stringify(listed) === JSON.stringify(taken.map(recognised)),
      `${what}: the chosen list names the disc's archives as the Linux build took them: ${listed.join(', ')}`);
    // Written in the disc's order, the files come sorted by name.
    const pictures = (await galleryPictures()).sort(([a], [b]) => (a < b ? -1 : a > b ? 1 : 0));
    checkGallery(pictures, linux.files, what + ', sorted by name,');
    await page.click('.run button');
    const landed = await waitForDownloads([zipName]);
    if (landed[zipName]) sameFiles(readZip(landed[zipName]), linux.files, `${what}: the ZIP's entries`);
    else check(false, `${what}: ${zipName} downloaded`);
    const image = fs.statSync(path.join(discs, names[names.length - 1])).size;
    const read = await page.evaluate(() => window.testBytesRead);
    check(read > 0 && read < image / 8, `${what}: ${read} bytes read of the image's ${image}`);
  }

  for (const [what, name, said] of [['a broken image', 'BAD.ISO', 'no ISO 9660 volume descriptor'],
    ['a CUE sheet without its BIN', 'GAME.CUE', 'cannot open GAME.BIN, which the CUE sheet names']]) {
    const bad = linuxOf(name, [name]);
    await chooseFiles([path.join(discs, name)]);
    await waitForRun(++runs);
    checkConsole(await consoleOfPage(), bad.console, what);
    const notes = await chosenNotes();
    const size = fs.statSync(path.join(discs, name)).size;
    check(notes.length === 1 && notes[0].startsWith(`${name} ${size} bytes: ${name}: not a readable disc image: ${said}`),
      `${what}: the reader's line in the chosen list: ${notes.join(' | ')}`);
  }

  const sim = simRun(path.join(work, 'linux-GAME.ISO'), 'pc9821', false, '  \\e', ['GAME.ISO']);
  await settle('pc9821', '');
  await chooseFiles([path.join(discs, 'GAME.ISO')]);
  const labels = [];
  const differing = await pressThrough(sim, [[' ', null], [' ', null], ['Escape', null]], runs,
    async () => labels.push(await screenLabel()));
  await waitForRun(++runs);
  check(differing.length === 0, 'shown from the ISO: each pause equals paclook-sim\'s ' + differing.join(', '));
  check(JSON.stringify(labels) === JSON.stringify(['P0848.PAC, image 1', 'P0848.PAC, image 2', 'P0848.PAC, image 3']
    .map((l) => 'PC-98 screen: ' + l)), `the screen named after the disc's archive: ${labels.join(', ')}`);
  checkConsole(await consoleOfPage(), sim.console, 'shown from the ISO');
}

// paclook-put's run on the Linux build: what --dry-run says, its exit status, and the
// archive it writes with -o.
function linuxPut(dir, archive, args, palette) {
  const options = palette ? ['--palette'] : [];
  const dry = spawnSync(opt['paclook-put'], ['--dry-run', ...options, archive, ...args], { cwd: dir });
  const lines = dry.stdout.toString().split('\n').filter((l) => l);
  if (dry.status !== 0 && lines.length === 0)
    lines.push(...dry.stderr.toString().split('\n').filter((l) => l).map((l) => l.replace(/^paclook-put: /, '')));
  const out = path.join(dir, 'patched.PAC');
  const put = spawnSync(opt['paclook-put'], [...options, '-o', out, archive, ...args], { cwd: dir });
  const patched = put.status === 0 ? fs.readFileSync(out) : null;
  fs.rmSync(out, { force: true });
  return { status: dry.status, lines, patched, wrote: put.status };
}

// An indexed BMP's pixels as indices, rows top to bottom, and its colour table as RGB.
function bmpIndices(bytes) {
  const offset = bytes.readUInt32LE(10), width = bytes.readInt32LE(18), height = bytes.readInt32LE(22);
  const bits = bytes.readUInt16LE(28), stride = Math.ceil((width * bits) / 32) * 4;
  const palette = [], index = Buffer.alloc(width * height);
  for (let at = 54; at < offset; at += 4) palette.push(bytes[at + 2], bytes[at + 1], bytes[at]);
  for (let y = 0; y < height; y++)
    for (let x = 0; x < width; x++) {
      const byte = bytes[offset + (height - 1 - y) * stride + Math.floor((x * bits) / 8)];
      index[y * width + x] = bits === 8 ? byte : x % 2 ? byte & 15 : byte >> 4;
    }
  return { width, height, bits, palette, index };
}

// Edited images chosen or dropped with their archive: the page's lines, status and patched
// archive are paclook-put's, for a round trip, edits in BMP and PNG (a file renamed N=NAME
// among them), a changed palette, refusals and an archive paclook does not recognise.
async function putBack() {
  const archive = 'P0848.PAC', pac = example(archive);
  const pngs = linuxRun(folderWith('put-png', { [archive]: pac }), ['--png', '-c', archive]).files;
  const alphas = linuxRun(folderWith('put-alpha', { [archive]: pac }), ['--png', '--alpha', '-c', archive]).files;
  const bmps = linuxRun(folderWith('put-bmp', { [archive]: pac }), ['-c', archive]).files;
  const red = decodePng(pngs['P084800.png']);
  red.rgb.set([255, 0, 0], 3 * (red.width + 1));
  const indexed = bmps['P084801.bmp'], edited = Buffer.from(indexed);
  const lastRow = indexed.readUInt32LE(10);
  edited[lastRow] ^= 0x11;  // the bottom row's first pixel to another index of the table
  const retouched = decodeBmp(bmps['P084802.bmp']);
  // A pixel painted in another colour of the image's palette, as an editor's picker would.
  const target = 3 * (2 * retouched.width + 2);
  let other = 0;
  while (retouched.rgb.subarray(other, other + 3).equals(retouched.rgb.subarray(target, target + 3))) other += 3;
  retouched.rgb.copyWithin(target, other, other + 3);
  const pal = paletteArchive(4, 16, 4);
  const palBmps = linuxRun(folderWith('put-pal', { 'PALS.PAC': pal }), ['--palettes', '-c', 'PALS.PAC']).files;
  const recoloured = bmpIndices(palBmps['PALS-p2.bmp']);
  recoloured.palette.splice(15, 3, 8, 16, 24);
  const cases = [
    { what: 'a round trip of --png --alpha', archive, pac, files: alphas },
    { what: 'edits in PNG and BMP, one renamed', archive, pac,
      files: { 'P084800.png': encodePng(red), 'P084801.bmp': edited, '2=retouched.png': encodePng(retouched) } },
    { what: 'a changed palette with --palette', archive: 'PALS.PAC', pac: pal, palette: true,
      files: { 'PALS-p2.png': encodePng(recoloured) } },
    { what: 'refusals', archive, pac,
      files: { 'P084800.png': encodePng({ width: 4, height: 4, rgb: Buffer.alloc(48) }),
        'NOSUCH00.png': pngs['P084801.png'], 'P084801.bmp': indexed } },
    { what: 'an archive paclook does not recognise', archive: 'NOTPAC.PAC', pac: Buffer.alloc(1000),
      files: { 'NOTPAC.png': pngs['P084801.png'] } },
  ];
  await openPage();
  for (const [n, c] of cases.entries()) {
    const dir = folderWith('put-' + n, { [c.archive]: c.pac, ...c.files });
    const names = Object.keys(c.files);
    const args = names.map((name) => (/^\d+=/.test(name) ? name.split('=')[0] + '=' + name : name));
    const linux = linuxPut(dir, c.archive, args, c.palette);
    await page.evaluate((on) => { document.querySelector('input[name=palette]').checked = on; }, !!c.palette);
    for (const name of fs.readdirSync(downloads)) fs.rmSync(path.join(downloads, name));
    // Chosen in the file dialog and dropped, by turns.
    if (n % 2) await dropFiles({ [c.archive]: c.pac, ...c.files });
    else await chooseFiles([c.archive, ...names].map((name) => path.join(dir, name)));
    await page.waitForFunction((k) => paclookPage.puts === k, { timeout: 60000 }, n + 1);
    const got = await page.evaluate(() => ({ lines: paclookPage.putLines, status: paclookPage.putStatus,
      link: !document.getElementById('put-download').hidden, notes: Array.from(document.querySelectorAll('#chosen li'), (li) => li.textContent) }));
    check(JSON.stringify(got.lines) === JSON.stringify(linux.lines) && got.status === linux.status,
      `${c.what}: the page says what paclook-put says, status ${linux.status} (${got.lines.join('; ')})`);
    check(got.link === (linux.patched !== null), `${c.what}: a download ${linux.patched ? 'offered' : 'withheld'}`);
    const said = linux.lines.filter((line) => names.some((name) => line.startsWith(name + ': ')));
    check(said.every((line) => got.notes.some((note) => note.endsWith(line.slice(line.indexOf(': ') + 2)))),
      `${c.what}: each image's note under the chosen files`);
    if (!linux.patched) continue;
    await page.click('#put-download');
    const landed = (await waitForDownloads([c.archive]))[c.archive];
    check(landed && landed.equals(linux.patched), `${c.what}: the patched archive equals paclook-put's, byte for byte`);
    check(landed && landed.length === c.pac.length, `${c.what}: its size unchanged`);
    if (n === 0) check(landed && landed.equals(c.pac), `${c.what}: the archive comes back as it was`);
    // --screenshot FILE: the page with the edits put back, for the documentation.
    if (n === 1 && opt.screenshot) await page.screenshot({ path: opt.screenshot, fullPage: true });
  }
}

const scenarios = {
  'show-pc9821': showPc9821,
  'show-board': showBoard,
  'show-all': showAll,
  'no-wait': noWait,
  convert,
  png,
  'bad-input': badInput,
  phone,
  'mid-run': midRun,
  browse,
  examples: tryExamples,
  accessible,
  disc,
  put: putBack,
};

try {
  if (!scenarios[scenario]) throw new Error('unknown scenario ' + scenario);
  console.log(`${opt.browser}: ${await browser.version()}`);
  await scenarios[scenario]();
  check(pageErrors.length === 0, 'no error in the page ' + pageErrors.join('; '));
  check(server.misses.length === 0, 'the page asked for no missing file ' + server.misses.join(' '));
} catch (e) {
  failures.push(String(e.stack || e));
  console.log('FAIL ' + (e.stack || e));
  if (pageErrors.length) console.log('errors in the page: ' + pageErrors.join('; '));
  console.log('status: ' + await page.evaluate(() => document.getElementById('status').textContent).catch(() => '?'));
} finally {
  await browser.close();
  server.close();
  fs.rmSync(work, { recursive: true, force: true });
}
console.log(`${scenario}: ${failures.length === 0 ? 'passed' : failures.length + ' checks failed'}`);
process.exit(failures.length === 0 ? 0 : 1);
