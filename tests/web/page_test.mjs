// The web page in headless Chromium, driven as a person would: archives through the file
// input or a drop, keys pressed in the page, downloads caught in a folder. What the page
// shows and saves is compared with paclook-sim's screenshots and the Linux build's files.
//
//   node page_test.mjs SCENARIO --site DIR --chromium BIN --paclook BIN --paclook-sim BIN
//                      --pacgen BIN --node-modules DIR [--screenshot PNG]
// Exit 77 (skipped) when puppeteer-core or Chromium is missing.
import { execFileSync, spawnSync } from 'node:child_process';
import { createHash } from 'node:crypto';
import fs from 'node:fs';
import { createRequire } from 'node:module';
import os from 'node:os';
import path from 'node:path';

import { decodePng } from './png.mjs';
import { serveFolder } from './server.mjs';

const [scenario, ...rest] = process.argv.slice(2);
const opt = {};
// Every value is a path; made absolute, as the runs below change their folder.
for (let i = 0; i + 1 < rest.length; i += 2) opt[rest[i].replace(/^--/, '')] = path.resolve(rest[i + 1]);

function skip(why) {
  console.log('skipped: ' + why);
  process.exit(77);
}

let puppeteer;
try {
  puppeteer = createRequire(path.join(opt['node-modules'] || '.', 'x.js'))('puppeteer-core');
} catch (e) {
  skip('puppeteer-core is not installed in ' + opt['node-modules']);
}
if (!opt.chromium || !fs.existsSync(opt.chromium)) skip('no Chromium');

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
  return { console, shots };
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

function sameFiles(got, want, what) {
  const names = Object.keys(want);
  check(JSON.stringify(Object.keys(got).sort()) === JSON.stringify(names),
    `${what}: the files ${names.join(' ')} (got ${Object.keys(got).sort().join(' ')})`);
  const differing = names.filter((n) => got[n] && !got[n].equals(want[n]));
  check(differing.length === 0, `${what}: byte-identical to the Linux build's` +
    (differing.length ? ` (differ: ${differing.join(' ')})` : ''));
}

const server = await serveFolder(opt.site);
const downloads = path.join(work, 'downloads');
fs.mkdirSync(downloads);
const browser = await puppeteer.launch({
  executablePath: opt.chromium,
  headless: true,
  // As root, Chromium starts only without its sandbox.
  args: process.getuid && process.getuid() === 0 ? ['--no-sandbox'] : [],
});
const cdp = await browser.target().createCDPSession();
await cdp.send('Browser.setDownloadBehavior',
  { behavior: 'allow', downloadPath: downloads, eventsEnabled: true });
let downloadsDone = 0;
cdp.on('Browser.downloadProgress', (e) => { if (e.state === 'completed') ++downloadsDone; });

const page = await browser.newPage();
await page.setViewport({ width: 1280, height: 900 });
const pageErrors = [];
page.on('pageerror', (e) => pageErrors.push(String(e)));

async function openPage(url = server.url + 'index.html') {
  await page.goto(url);
  await page.waitForFunction(() => window.paclookPage && window.paclookPage.ready);
  return page.evaluate(() => ({ module: paclookPage.moduleReadyMs, page: performance.now() }));
}

async function settle(machine, option) {
  await page.click(`input[name=machine][value="${machine}"]`);
  await page.click(`input[name=option][value="${option}"]`);
}

async function chooseFiles(paths) {
  const input = await page.$('#files');
  await input.uploadFile(...paths);
}

// A drop event carrying the files, as the browser builds it for a dragged file.
async function dropFiles(files) {
  const payload = Object.entries(files).map(([name, bytes]) => [name, bytes.toString('base64')]);
  await page.evaluate((payload) => {
    const transfer = new DataTransfer();
    for (const [name, base64] of payload) {
      const bytes = Uint8Array.from(atob(base64), (c) => c.charCodeAt(0));
      transfer.items.add(new File([bytes], name));
    }
    const target = document.getElementById('drop');
    target.dispatchEvent(new DragEvent('dragover', { dataTransfer: transfer, bubbles: true, cancelable: true }));
    target.dispatchEvent(new DragEvent('drop', { dataTransfer: transfer, bubbles: true, cancelable: true }));
  }, payload);
}

// The canvas against a picture: a digest of its RGB bytes first, every pixel only when the
// digests differ (a PNG of the canvas takes long, and most pauses match).
async function canvasDiffers(picture) {
  const digest = await page.evaluate(async () => {
    const canvas = document.getElementById('screen');
    const rgba = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    const rgb = new Uint8Array(rgba.length / 4 * 3);
    for (let i = 0, j = 0; i < rgba.length; i += 4, j += 3) {
      rgb[j] = rgba[i];
      rgb[j + 1] = rgba[i + 1];
      rgb[j + 2] = rgba[i + 2];
    }
    const hash = new Uint8Array(await crypto.subtle.digest('SHA-256', rgb));
    return `${canvas.width}x${canvas.height} ` + Array.from(hash, (b) => b.toString(16).padStart(2, '0')).join('');
  });
  const want = `${picture.width}x${picture.height} ` + createHash('sha256').update(picture.rgb).digest('hex');
  return digest === want ? '' : samePicture(await canvasPicture(), picture);
}

async function canvasPicture() {
  const url = await page.evaluate(() => document.getElementById('screen').toDataURL('image/png'));
  return decodePng(Buffer.from(url.slice(url.indexOf(',') + 1), 'base64'));
}

async function waitForRun(runs) {
  await page.waitForFunction((n) => paclookPage.runs === n, { timeout: 60000 }, runs);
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

async function waitForDownloads(count) {
  const deadline = Date.now() + 30000;
  while (downloadsDone < count && Date.now() < deadline) await new Promise((r) => setTimeout(r, 20));
  return readFolder(downloads);
}

// Shows P0848.PAC (a 15-bit, an 8-bit and a 4-bit image): S at the first pause, space at the
// second, ESC at the third; every pause and the end screen against paclook-sim's.
async function showScenario(machine, board, give) {
  const name = 'P0848.PAC';
  const bytes = fs.readFileSync(path.join(examples, name));
  const sim = simRun(folderWith('sim', { [name]: bytes }), 'pc9821', board, 'S \\e', [name]);
  const linux = linuxRun(folderWith('linux', { [name]: bytes }), ['-c', name]);
  const keys = ['S', ' ', 'Escape'];
  // --screenshot FILE: the whole page at the first pause, for the documentation.
  const screenshotAt = opt.screenshot ? 1 : 0;

  const load = await openPage();
  await settle(machine, '');
  await give(name, bytes);
  for (let pause = 1; pause <= keys.length; ++pause) {
    await page.waitForFunction((n) => paclookPage.pauses === n && paclookPage.waiting, {}, pause);
    const shot = decodePng(fs.readFileSync(path.join(sim.shots, `pause-0${pause}.png`)));
    const diff = await canvasDiffers(shot);
    check(diff === '', `pause ${pause}: canvas equals paclook-sim's screenshot ${diff}`);
    if (pause === screenshotAt) await page.screenshot({ path: opt.screenshot });
    await page.keyboard.press(keys[pause - 1]);
  }
  await waitForRun(1);
  const diff = await canvasDiffers(decodePng(fs.readFileSync(path.join(sim.shots, 'end.png'))));
  check(diff === '', `ESC ended the run; the end screen equals paclook-sim's ${diff}`);
  checkConsole(await consoleOfPage(), sim.console, 'show');
  sameFiles(await waitForDownloads(1), { 'P084800.bmp': linux.files['P084800.bmp'] },
    'S downloaded the shown image');
  // A larger window shows the screen at twice its size, pixels kept sharp.
  await page.setViewport({ width: 2000, height: 1400 });
  await page.waitForFunction(() => {
    const canvas = document.getElementById('screen');
    return canvas.style.width === canvas.width * 2 + 'px';
  }, { timeout: 5000 }).catch(() => {});
  const look = await page.evaluate(() => {
    const canvas = document.getElementById('screen');
    return [`${canvas.width * 2}px ${canvas.height * 2}px pixelated`,
      `${canvas.style.width} ${canvas.style.height} ${getComputedStyle(canvas).imageRendering}`];
  });
  check(look[0] === look[1], `the screen scaled by a whole factor: ${look[1]}`);
  await page.setViewport({ width: 1280, height: 900 });
  const timings = await page.evaluate(() => paclookPage.timings);
  console.log(`figures: module ready ${load.module.toFixed(1)} ms after the script ran, page ready ` +
    `${load.page.toFixed(1)} ms after navigation; images shown in ${timings.map((t) => t.toFixed(1)).join(', ')} ms`);
}

// Every example archive in one run, space at every pause, on each screen: each pause and the
// end against paclook-sim's. The PC-9801 shows nothing and converts.
async function showAll() {
  const files = Object.fromEntries(archives.map((n) => [n, fs.readFileSync(path.join(examples, n))]));
  await openPage();
  for (const [machine, simMachine, board] of
    [['pc9821', 'pc9821', false], ['pc9821-board', 'pc9821', true], ['pc9801', 'pc9801', false]]) {
    const sim = simRun(folderWith('sim-' + machine, files), simMachine, board, ' '.repeat(200), ['*.*']);
    const shots = fs.readdirSync(sim.shots).filter((n) => n.startsWith('pause-')).sort();
    const runs = await page.evaluate(() => paclookPage.runs);
    await settle(machine, '');
    await chooseFiles(archives.map((n) => path.join(examples, n)));
    let differing = [];
    for (let pause = 1; pause <= shots.length; ++pause) {
      await page.waitForFunction((n) => paclookPage.pauses === n && paclookPage.waiting, {}, pause);
      const diff = await canvasDiffers(decodePng(fs.readFileSync(path.join(sim.shots, shots[pause - 1]))));
      if (diff) differing.push(`pause ${pause}: ${diff}`);
      await page.keyboard.press(' ');
    }
    await waitForRun(runs + 1);
    const diff = await canvasDiffers(decodePng(fs.readFileSync(path.join(sim.shots, 'end.png'))));
    if (diff) differing.push('end: ' + diff);
    check(differing.length === 0, `${machine}: ${shots.length} pauses and the end screen equal paclook-sim's ` +
      differing.join('; '));
    checkConsole(await consoleOfPage(), sim.console, machine);
    const timings = (await page.evaluate(() => paclookPage.timings)).sort((a, b) => a - b);
    if (timings.length)
      console.log(`figures: ${machine}: ${timings.length} images shown, median ` +
        `${timings[timings.length >> 1].toFixed(1)} ms, longest ${timings[timings.length - 1].toFixed(1)} ms`);
  }
}

// With -k the program never waits: the page redraws the screen while it runs, and ESC
// pressed meanwhile is typed ahead and stops the run at the next image.
async function noWait() {
  const files = Object.fromEntries(archives.map((n) => [n, fs.readFileSync(path.join(examples, n))]));
  const whole = simRun(folderWith('sim', files), 'pc9821', false, '', ['-k', '*.*']).console;
  await openPage();
  await settle('pc9821', '-k');
  await chooseFiles(archives.map((n) => path.join(examples, n)));
  await page.waitForFunction(() => paclookPage.redraws > 0 || paclookPage.runs > 0);
  await page.keyboard.press('Escape');
  await waitForRun(1);
  const got = Buffer.from((await consoleOfPage()).bytes);
  // What the program writes when ESC stops it: what follows the name when ESC is typed ahead.
  const one = 'P0848.PAC';
  const stopped = simRun(folderWith('sim-esc', { [one]: files[one] }), 'pc9821', false, '', ['-k', one], '\\e').console;
  const aborted = stopped.subarray(stopped.indexOf(one) + one.length);
  const before = got.subarray(0, got.length - aborted.length);
  check(got.subarray(before.length).equals(aborted), 'ESC ended a run that does not wait');
  check(whole.subarray(0, before.length).equals(before) && before.length < whole.length,
    'before ESC, the console is the start of the whole run\'s');
  const redraws = await page.evaluate(() => paclookPage.redraws);
  check(redraws > 0, `the screen was redrawn while the program ran (${redraws} times)`);
}

const scenarios = {
  'show-all': showAll,
  'no-wait': noWait,
  'show-pc9821': () => showScenario('pc9821', false,
    async (name) => chooseFiles([path.join(examples, name)])),
  'show-board': () => showScenario('pc9821-board', true,
    async (name, bytes) => dropFiles({ [name]: bytes })),

  // Every example archive at once through the file input, in converter mode.
  convert: async () => {
    const files = Object.fromEntries(archives.map((n) => [n, fs.readFileSync(path.join(examples, n))]));
    const linux = linuxRun(folderWith('linux', files), ['-c', '*.*']);
    await openPage();
    await settle('pc9821', '-c');
    await chooseFiles(archives.map((n) => path.join(examples, n)));
    await waitForRun(1);
    const count = Object.keys(linux.files).length;
    checkConsole(await consoleOfPage(), linux.console, `${archives.length} archives`);
    sameFiles(await waitForDownloads(count), linux.files, `converter mode, ${count} BMP files`);
    const ms = [await page.evaluate(() => paclookPage.lastRunMs)];
    // Once more with the module warm, as a user's second run is.
    await page.click('#again');
    await waitForRun(2);
    ms.push(await page.evaluate(() => paclookPage.lastRunMs));
    for (const [when, t] of [['first run', ms[0]], ['second run', ms[1]]])
      console.log(`figures: ${when}: ${archives.length} archives, ${count} images converted in ` +
        `${t.toFixed(1)} ms, ${(t / count).toFixed(2)} ms per image`);
  },

  // A file that is no archive and an empty one get the program's notes; a file above what the
  // page holds gets the message for a file that cannot be read, as a missing file does.
  'bad-input': async () => {
    const files = { 'NOTES.TXT': Buffer.from('not an archive\n'), 'EMPTY.PAC': Buffer.alloc(0) };
    const sim = simRun(folderWith('sim', files), 'pc9821', false, '', ['*.*']);
    await openPage();
    await settle('pc9821', '');
    await dropFiles(files);
    await waitForRun(1);
    checkConsole(await consoleOfPage(), sim.console, 'no archive and an empty file');

    const big = Buffer.alloc(0x10848);  // a size whose low 16 bits name an archive layout
    const missing = linuxRun(folderWith('missing', {}), ['BIG.PAC']);
    await page.evaluate(() => { paclookPage.largestFile = 0x10000; });
    await dropFiles({ 'BIG.PAC': big });
    await waitForRun(2);
    checkConsole(await consoleOfPage(), missing.console, 'a file above the page\'s limit');
    check(Object.keys(await waitForDownloads(0)).length === 0, 'nothing downloaded');

    await openPage('file://' + path.join(opt.site, 'index.html'));
    check(true, 'the page loads its module when opened as a file');
  },
};

try {
  if (!scenarios[scenario]) throw new Error('unknown scenario ' + scenario);
  await scenarios[scenario]();
  check(pageErrors.length === 0, 'no error in the page ' + pageErrors.join('; '));
} catch (e) {
  failures.push(String(e.stack || e));
  console.log('FAIL ' + (e.stack || e));
} finally {
  await browser.close();
  server.close();
  fs.rmSync(work, { recursive: true, force: true });
}
console.log(`${scenario}: ${failures.length === 0 ? 'passed' : failures.length + ' checks failed'}`);
process.exit(failures.length === 0 ? 0 : 1);
