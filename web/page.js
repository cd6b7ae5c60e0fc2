'use strict';
// The page around the module: archives in through the file input or a drop, keys in while
// the program waits (from the keyboard wherever the focus is, the buttons under the screen or
// a tap on it), the screen on the canvas, the console decoded from Shift-JIS, and every BMP
// file the program writes kept for the run: a download when S asked for it, a thumbnail in
// the gallery, a link in the run's list and an entry of the run's ZIP.
(() => {
  const inputDir = '/in';   // the program's current directory: the chosen files only
  const outputDir = '/out'; // drive B:, where the BMP files go
  const putDir = '/put';    // an archive and the edited images to put into it
  const patchedDir = '/patched';
  const machines = {
    'pc9821': { kind: 2, board: 0 },
    'pc9821-board': { kind: 2, board: 1 },
    'pc9801': { kind: 1, board: 0 },
  };

  const byId = (id) => document.getElementById(id);
  const canvas = byId('screen');
  const context = canvas.getContext('2d');
  const consolePane = byId('console');
  const status = byId('status');
  const drop = byId('drop');
  const fileInput = byId('files');
  const again = byId('again');
  const keyButtons = Array.from(document.querySelectorAll('#keys button'));
  const gallery = byId('gallery');
  const viewer = byId('viewer');
  const decoder = new TextDecoder('shift_jis');
  const downloadGapMs = 200;
  const runsListed = 5; // older runs leave the list, and their files the page's memory

  // What the tests and a curious user can read: timings, the console bytes, the pauses.
  const page = window.paclookPage = {
    ready: false, running: false, waiting: false, pauses: 0, redraws: 0, runs: 0,
    consoleBytes: new Uint8Array(0), consoles: [], written: [], downloaded: [],
    // Each time images are put back: the lines the module gave and its exit status.
    puts: 0, putLines: [], putStatus: -1,
    moduleReadyMs: 0, timings: [],
    // What the page holds in memory; a larger file is shown to the program as one it cannot
    // read, with its real size, so that the program answers it with its own message.
    largestFile: 256 * 1024 * 1024,
    // How long a running program's screen stands before the next redraw: about as often as
    // a monitor would show it.
    redrawGapMs: 40,
  };

  let core = null;
  let choice = null;        // the last choice: { entries: [{ file, taken, note }], files }
  let pending = null;       // a choice made during a run, started once the run has ended
  let current = null;       // the run going on or last ended
  let keyWanted = null;     // resolves the program's wait with a key code
  let typedAhead = [];      // keys pressed while the program did not wait
  let saveAsked = false;    // S was the key at the last pause: its file is downloaded
  let held = false;         // the screen S saved stays until the next key
  let keyHeldBack = false;  // a key for the program came while looking back
  let latest = null;        // the program's last picture, drawn or not
  let putLines = [];        // what the module says of the images being put back
  let patchedUrl = null;
  const screens = new window.PaclookScreens();
  let spaceTaken = false;   // the space's press went to the program, so its release must not click
  let drawStarted = 0;      // when the program last started to draw
  let runStarted = 0;
  const listedRuns = [];

  function setStatus(text) { status.textContent = text; }

  // The largest whole factor that leaves room for the console beside and the controls above;
  // on a window narrower than the screen, its width.
  function fitCanvas() {
    const room = drop.clientWidth;
    const across = (room - 16 - 280) / canvas.width;
    const top = drop.getBoundingClientRect().top + window.scrollY;
    const down = (window.innerHeight - top - 110) / canvas.height;
    const whole = Math.floor(Math.min(across, down));
    const scale = whole >= 1 ? whole : Math.min(1, room / canvas.width);
    // The box takes the screen's width, so that the status and the gallery wrap under it.
    canvas.style.width = canvas.parentElement.style.width = canvas.width * scale + 'px';
    canvas.classList.toggle('smooth', scale < 1);
  }

  // The moment of a picture: the run has ended, waits for a key, or is going on.
  const ended = 0, waiting = 1, running = 2;

  function paint({ rgb, width, height }) {
    if (canvas.width !== width || canvas.height !== height) {
      canvas.width = width;
      canvas.height = height;
      fitCanvas();
    }
    const image = context.createImageData(width, height);
    for (let i = 0, j = 0; i < rgb.length; i += 3, j += 4) {
      image.data[j] = rgb[i];
      image.data[j + 1] = rgb[i + 1];
      image.data[j + 2] = rgb[i + 2];
      image.data[j + 3] = 255;
    }
    context.putImageData(image, 0, 0);
  }

  function show(rgb, width, height, consoleBytes, moment) {
    const now = performance.now();
    latest = { rgb, width, height };
    const lines = showConsole(consoleBytes).split('\n');
    noteChosen(lines, moment === ended);
    handOverFiles();
    if (moment === running) {
      page.redraws += 1;
      if (screens.at === null) paint(latest);
      return;
    }
    saveAsked = false;
    if (moment === ended) {
      page.lastRunMs = now - runStarted;
      screens.add({ rgb, width, height, what: 'the end of the run', end: true });
    } else {
      page.timings.push(now - drawStarted);
      page.pauses += 1;
      const archive = archiveShown(lines);
      current.image = archive === current.archive ? current.image + 1 : 1;
      current.archive = archive;
      screens.add({ rgb, width, height, what: archive ? `${archive}, image ${current.image}` : `image ${page.pauses}` });
      page.waiting = true;
    }
    if (screens.at === null) paint(latest);
    describe();
  }

  // The screen's name and the status line for what the page shows: the program's screen,
  // the one S saved, or one looked back at.
  function describe() {
    const looked = screens.looked;
    const shown = looked || screens.newest;
    const label = shown ? shown.what : 'the run is starting';
    const savedText = shown && shown.saved ? `, saved ${shown.saved.join(', ')}` : '';
    canvas.setAttribute('aria-label', `PC-98 screen: ${label}${savedText}${looked && !held ? ', looking back' : ''}`);
    page.holding = held;
    page.lookingBack = looked !== null;
    setStatus(statusOf(shown, label, savedText));
  }

  function statusOf(shown, label, savedText) {
    if (held) {
      const names = shown.saved ? `Saved ${shown.saved.join(', ')}` : page.waiting || !page.running ? 'S saved no file' : 'Saving';
      return `${names} (${shown.what}). ` + (page.running
        ? 'Any key or a tap shows the next image, ESC ends the run.' : 'Any key or a tap shows the end of the run.');
    }
    if (screens.looked) {
      if (keyHeldBack) return 'Key held back: Right or Forward returns to the newest screen.';
      const position = `${screens.at + 1} of ${screens.list.length}`;
      return `Looking back at ${label}${savedText} (${position}): Left or Back before it, Right or Forward after it.`;
    }
    if (!page.running || (shown && shown.end))
      return 'The run has ended. Choose or drop archives, or run them again; Left or Back for the screens seen.';
    if (page.waiting)
      return `Showing ${label}${savedText}: space, Next or a tap on the screen for the next, S to save, ESC to end; Left or Back for the screens before.`;
    return 'Running…';
  }

  function showConsole(bytes) {
    const bells = bytes.filter((b) => b === 7).length;
    if (bells > page.consoleBytes.filter((b) => b === 7).length) ring();
    page.consoleBytes = bytes;
    const text = decoder.decode(bytes.filter((b) => b !== 7));
    if (consolePane.textContent !== text) {
      consolePane.textContent = text;
      consolePane.scrollTop = consolePane.scrollHeight;
    }
    return text;
  }

  function ring() {
    try {
      const audio = ring.audio || (ring.audio = new AudioContext());
      const tone = audio.createOscillator();
      const gain = audio.createGain();
      tone.frequency.value = 2000;
      gain.gain.value = 0.05;
      tone.connect(gain).connect(audio.destination);
      tone.start();
      tone.stop(audio.currentTime + 0.08);
    } catch (e) { /* a page without sound still works */ }
  }

  // The program names each file as it takes it up: alone on its line for an archive, followed
  // by a tab and its note for a file it does not take.
  function consoleLineOf(lines, name) {
    return lines.find((line) => line === name || line.startsWith(name + '\t'));
  }

  function archiveShown(lines) {
    for (let i = lines.length - 1; i >= 0; --i)
      if (current.names.includes(lines[i])) return lines[i];
      else if (current.discs.length && discArchiveLine(lines[i])) return lines[i].split(' -> ')[0];
    return '';
  }

  // An archive the program never reached: the run goes on, ESC ended it, or the program did.
  function notReached(over) {
    if (!over) return 'not reached yet';
    return current.escaped ? 'not reached: the run was ended' : 'not reached';
  }

  function noteChosen(lines, over) {
    if (!current || current.choice !== choice) return;
    for (const entry of choice.entries) {
      if (!entry.taken) continue;
      if (current.discs.length && (discImage(entry.file.name) || cueSheet(entry.file.name))) {
        noteDisc(entry, lines);
        continue;
      }
      const name = entry.file.name;
      const line = consoleLineOf(lines, name);
      entry.note.textContent = line === undefined ? notReached(over)
        : line === name ? 'recognised as an archive'
          : 'not recognised: ' + line.slice(name.length + 1);
    }
  }

  // Disc images: the program reads them through slices of the browser's file, never whole,
  // and names each archive it takes from them as it takes it up.
  const discImage = (name) => /\.(bin|iso|img)$/i.test(name);
  const cueSheet = (name) => /\.cue$/i.test(name);
  // Its name alone, with " -> " and the names its images took instead of names taken, or
  // with a tab and the program's note.
  const discArchiveLine = (line) => /^[^\t]+\.PAC(\t| -> |$)/i.test(line) && !current.names.includes(line.split('\t')[0]);

  // Given to the program by name: each CUE sheet (its BIN files are its tracks), each disc
  // image no sheet stands for, then the other files; none of them: [].
  function discArguments(names) {
    const cues = names.filter(cueSheet);
    const discs = names.filter((n) => cueSheet(n) || (discImage(n) && (cues.length === 0 || /\.iso$/i.test(n))));
    if (discs.length === 0) return [];
    return [...discs.sort(), ...names.filter((n) => !cueSheet(n) && !discImage(n)).sort()];
  }

  // A disc given to the program: what it said of the disc, and the archives it took from
  // the run's discs, listed under the last of them. A BIN file behind a sheet: its track.
  function noteDisc(entry, lines) {
    const name = entry.file.name;
    if (!current.discs.includes(name)) {
      entry.note.textContent = 'a track of the CUE sheet';
      return;
    }
    const said = current.reports.filter((r) => r.startsWith(name + ':'));
    const archives = current.discs[current.discs.length - 1] === name ? lines.filter(discArchiveLine) : [];
    entry.note.textContent = said.length ? said.join('; ')
      : archives.length ? `a disc image: ${archives.length === 1 ? 'one archive' : archives.length + ' archives'} taken from ${current.discs.length === 1 ? 'it' : 'the discs'}`
        : 'a disc image';
    if (!entry.archives) {
      entry.archives = document.createElement('ul');
      entry.note.parentElement.appendChild(entry.archives);
    }
    if (entry.archives.childElementCount === archives.length) return;
    entry.archives.textContent = '';
    for (const line of archives) {
      const item = document.createElement('li');
      const [archive, why] = line.split('\t');
      const [taken, renamed] = archive.split(' -> ');
      item.textContent = `${taken}: ${why !== undefined ? 'not recognised: ' + why
        : renamed ? 'recognised as an archive, images renamed ' + renamed : 'recognised as an archive'}`;
      entry.archives.appendChild(item);
    }
  }

  // The file stands in the module with its size and no bytes; the module reads its slices
  // (disc_read_web.cpp), and a plain read of it fails as a read error.
  function placeSliced(path, file) {
    core.FS.writeFile(path, new Uint8Array(0));
    const node = core.FS.lookupPath(path).node;
    node.usedBytes = file.size;
    node.paclookFile = file;
    const refuse = () => { throw new core.FS.ErrnoError(29); }; // EIO
    node.stream_ops = Object.assign({}, node.stream_ops, { read: refuse, mmap: refuse });
  }

  function listChosen(entries) {
    const list = byId('chosen');
    list.textContent = '';
    byId('chosen-none').hidden = entries.length > 0;
    for (const entry of entries) {
      const item = document.createElement('li');
      const name = document.createElement('span');
      name.className = 'file-name';
      name.textContent = entry.file.name;
      entry.note = document.createElement('span');
      entry.note.className = 'file-note';
      entry.note.textContent = !entry.taken ? 'left out: its name cannot be given to the program'
        : entry.role || 'waiting for the program';
      item.append(name, ` ${entry.file.size.toLocaleString('en')} bytes: `, entry.note);
      list.appendChild(item);
    }
  }

  // Every file the program has written since the last look is taken out of the module.
  function handOverFiles() {
    for (const name of core.FS.readdir(outputDir)) {
      if (name === '.' || name === '..') continue;
      const path = outputDir + '/' + name;
      const bytes = core.FS.readFile(path);
      core.FS.unlink(path);
      if (!name.endsWith('.png')) keep(name, bytes);
      else {
        // An image without pixels has no PNG.
        const png = pngOfHeld(bytes, current.alpha);
        if (png) keep(name, png);
      }
    }
  }

  // A file written again in the same run (S twice on one image) replaces its first version.
  function keep(name, bytes) {
    const run = current;
    const type = name.endsWith('.png') ? 'image/png' : 'image/bmp';
    const url = URL.createObjectURL(new Blob([bytes], { type }));
    page.written.push(name);
    let entry = run.files.get(name);
    if (entry) {
      URL.revokeObjectURL(entry.url);
      Object.assign(entry, { bytes, url });
      entry.link.href = entry.thumb.src = url;
    } else {
      entry = { name, bytes, url };
      run.files.set(name, entry);
      listFile(run, entry);
      galleryAdd(entry);
    }
    if (!saveAsked) return;
    download(name, url);
    const saved = screens.newest;
    saved.saved = (saved.saved || []).filter((n) => n !== name).concat(name);
    describe();
  }

  function listFile(run, entry) {
    if (!run.section) listRun(run);
    entry.link = document.createElement('a');
    entry.link.href = entry.url;
    entry.link.download = entry.name;
    entry.link.textContent = entry.name;
    const item = document.createElement('li');
    item.appendChild(entry.link);
    run.list.appendChild(item);
    run.zipButton.textContent = run.files.size === 1 ? 'Download it as a ZIP' : `Download all ${run.files.size} as one ZIP`;
    run.title.textContent = runTitle(run);
  }

  function runTitle(run) {
    const from = run.names.length === 1 ? run.names[0] : `${run.names.length} archives`;
    return `Run ${run.number} (${from}): ${run.files.size === 1 ? '1 file' : run.files.size + ' files'} saved`;
  }

  function listRun(run) {
    run.section = document.createElement('section');
    run.section.className = 'run';
    const title = run.title = document.createElement('h3');
    run.zipButton = document.createElement('button');
    run.zipButton.type = 'button';
    run.zipButton.hidden = !window.fflate;
    run.zipButton.addEventListener('click', () => downloadZip(run));
    run.list = document.createElement('ul');
    run.section.append(title, run.zipButton, run.list);
    const saved = byId('saved');
    saved.insertBefore(run.section, saved.firstChild);
    byId('saved-none').hidden = true;
    listedRuns.push(run);
    if (listedRuns.length > runsListed) {
      const old = listedRuns.shift();
      old.section.remove();
      for (const entry of old.files.values()) URL.revokeObjectURL(entry.url);
    }
  }

  // PNG files. The module writes, under the .png name, the BMP of the image and, for alpha,
  // the TIM's colour words behind it; the PNG takes the BMP's colour table and rows as they
  // are (4 and 8-bit rows are the same bytes), its transparency from the words: 0x0000
  // clear (0), 0x8000 opaque black (255), any other with bit 15 set 254, the rest 255.
  const crcTable = Array.from({ length: 256 }, (_, n) => {
    let c = n;
    for (let k = 0; k < 8; k++) c = c & 1 ? 0xEDB88320 ^ (c >>> 1) : c >>> 1;
    return c >>> 0;
  });

  function crc32(bytes) {
    let c = 0xFFFFFFFF;
    for (const b of bytes) c = crcTable[(c ^ b) & 0xFF] ^ (c >>> 8);
    return (c ^ 0xFFFFFFFF) >>> 0;
  }

  function chunk(type, data) {
    const out = new Uint8Array(12 + data.length);
    const view = new DataView(out.buffer);
    view.setUint32(0, data.length);
    for (let i = 0; i < 4; i++) out[4 + i] = type.charCodeAt(i);
    out.set(data, 8);
    view.setUint32(8 + data.length, crc32(out.subarray(4, 8 + data.length)));
    return out;
  }

  function alphaOf(word) {
    if (word === 0) return 0;
    return word & 0x8000 && word !== 0x8000 ? 254 : 255;
  }

  // The PNG of a held BMP and its words, or null for an image without pixels.
  function pngOfHeld(held, alpha) {
    const view = new DataView(held.buffer, held.byteOffset, held.byteLength);
    const size = view.getUint32(2, true), offset = view.getUint32(10, true);
    const width = view.getUint32(18, true), height = view.getUint32(22, true);
    const bits = view.getUint16(28, true);
    if (width === 0 || height === 0) return null;
    const word = (i) => (size + 2 * i + 2 <= held.length ? view.getUint16(size + 2 * i, true) : 0);
    const entries = (offset - 54) / 4;
    const stride = Math.floor((width * bits + 31) / 32) * 4;
    const channels = bits === 24 ? (alpha ? 4 : 3) : 0;
    const rowBytes = channels ? width * channels : Math.ceil((width * bits) / 8);
    const raw = new Uint8Array((rowBytes + 1) * height);
    for (let y = 0; y < height; y++) {
      const from = offset + (height - 1 - y) * stride, to = y * (rowBytes + 1) + 1;
      if (!channels) {
        raw.set(held.subarray(from, from + rowBytes), to);
        continue;
      }
      for (let x = 0; x < width; x++) {
        const at = to + x * channels, bgr = from + 3 * x;
        raw[at] = held[bgr + 2];
        raw[at + 1] = held[bgr + 1];
        raw[at + 2] = held[bgr];
        if (alpha) raw[at + 3] = alphaOf(word(y * width + x));
      }
    }
    const header = new Uint8Array(13);
    const headerView = new DataView(header.buffer);
    headerView.setUint32(0, width);
    headerView.setUint32(4, height);
    header[8] = bits === 24 ? 8 : bits;
    header[9] = bits === 24 ? (alpha ? 6 : 2) : 3;
    const parts = [Uint8Array.of(137, 80, 78, 71, 13, 10, 26, 10), chunk('IHDR', header)];
    if (!channels) {
      const colours = new Uint8Array(3 * entries);
      for (let i = 0; i < entries; i++) {
        colours[3 * i] = held[54 + 4 * i + 2];
        colours[3 * i + 1] = held[54 + 4 * i + 1];
        colours[3 * i + 2] = held[54 + 4 * i];
      }
      parts.push(chunk('PLTE', colours));
      if (alpha) parts.push(chunk('tRNS', Uint8Array.from({ length: entries }, (_, i) => alphaOf(word(i)))));
    }
    parts.push(chunk('IDAT', window.fflate.zlibSync(raw, { level: 6 })), chunk('IEND', new Uint8Array(0)));
    const png = new Uint8Array(parts.reduce((n, p) => n + p.length, 0));
    let at = 0;
    for (const p of parts) {
      png.set(p, at);
      at += p.length;
    }
    return png;
  }

  // The run's files in one ZIP, made in the page when asked for: nothing leaves it.
  function downloadZip(run) {
    const entries = {};
    for (const [name, entry] of run.files) entries[name] = entry.bytes;
    const zipped = window.fflate.zipSync(entries, { level: 6 });
    const base = run.names.length === 1 ? run.names[0].replace(/\.[^.]*$/, '') : 'paclook-run-' + run.number;
    const url = URL.createObjectURL(new Blob([zipped], { type: 'application/zip' }));
    download(base + '.zip', url);
    // A moment is enough for the browser to take the download; the bytes then go.
    setTimeout(() => URL.revokeObjectURL(url), 60000);
  }

  function galleryAdd(entry) {
    const item = document.createElement('li');
    const button = document.createElement('button');
    button.type = 'button';
    entry.thumb = document.createElement('img');
    entry.thumb.src = entry.url;
    entry.thumb.alt = '';
    const name = document.createElement('span');
    name.textContent = entry.name;
    button.append(entry.thumb, name);
    button.addEventListener('click', () => openViewer(entry));
    item.appendChild(button);
    gallery.appendChild(item);
    byId('gallery-box').hidden = false;
  }

  function openViewer(entry) {
    byId('viewer-title').textContent = entry.name;
    const image = byId('viewer-image');
    image.src = entry.url;
    image.alt = 'The image ' + entry.name + ' at its own size';
    const link = byId('viewer-download');
    link.href = entry.url;
    link.download = entry.name;
    link.textContent = 'Download ' + entry.name;
    viewer.showModal();
  }
  byId('viewer-close').addEventListener('click', () => viewer.close());

  // Browsers drop some of many downloads started at once: one at a time, a moment apart.
  const queued = [];
  function download(name, url) {
    page.downloaded.push(name);
    queued.push([name, url]);
    if (queued.length === 1) setTimeout(nextDownload, 0);
  }
  function nextDownload() {
    const [name, url] = queued[0];
    const link = document.createElement('a');
    link.href = url;
    link.download = name;
    link.click();
    queued.shift();
    if (queued.length) setTimeout(nextDownload, downloadGapMs);
  }

  // The program's key for a key of the page; null for keys that are the browser's (Tab moves
  // the focus, arrows scroll, shortcuts stay shortcuts).
  function keyCode(event) {
    if (event.altKey || event.metaKey || event.ctrlKey) return null;
    const named = { Escape: 27, Enter: 13, Backspace: 8, ' ': 32 };
    if (event.key in named) return named[event.key];
    if (event.key.length !== 1) return null;
    const code = event.key.charCodeAt(0);
    return code < 256 ? code : null;
  }

  function isTextField(target) {
    if (target instanceof HTMLTextAreaElement || (target instanceof HTMLElement && target.isContentEditable))
      return true;
    return target instanceof HTMLInputElement &&
      !['file', 'radio', 'checkbox', 'button', 'submit', 'reset', 'range', 'color'].includes(target.type);
  }

  function keysForProgram(event) {
    return page.running && !viewer.open && !isTextField(event.target);
  }

  // During a run the keys are the program's wherever the focus is: a space or Enter on the
  // file input types a key instead of opening the file dialog.
  document.addEventListener('keydown', (event) => {
    const arrows = { ArrowLeft: -1, ArrowRight: 1 };
    if (event.key in arrows && screens.list.length && !viewer.open && !(event.target instanceof HTMLInputElement) &&
      !isTextField(event.target) && !event.altKey && !event.ctrlKey && !event.metaKey) {
      event.preventDefault();
      browse(arrows[event.key]);
      return;
    }
    if (held && !page.running && !viewer.open && keyCode(event) !== null) {
      event.preventDefault();
      follow();
      return;
    }
    if (!keysForProgram(event)) return;
    const code = keyCode(event);
    if (code === null) return;
    event.preventDefault();
    if (code === 32) spaceTaken = true;
    press(code);
  });
  document.addEventListener('keyup', (event) => {
    if (event.key !== ' ' || !spaceTaken) return;
    spaceTaken = false;
    event.preventDefault();
  });

  // A key of the page: ESC always ends the run; after S any key shows the program's screen
  // again; while looking back the program's keys are held back.
  function press(code) {
    if (code !== 27 && (held || (screens.looked && !page.running))) {
      follow();
      return;
    }
    if (!page.running) return;
    if (code !== 27 && screens.looked) {
      keyHeldBack = true;
      describe();
      return;
    }
    if (code === 27) {
      current.escaped = true;
      if (held || screens.looked) follow();
    }
    if (!keyWanted) {
      typedAhead.push(code);
      return;
    }
    const resolve = keyWanted;
    keyWanted = null;
    page.waiting = false;
    if (code === 83 || code === 115) {
      saveAsked = true;
      held = true;
      screens.at = screens.list.length - 1;
    }
    drawStarted = performance.now();
    resolve(code);
    describe();
  }

  // Back to the program's screen.
  function follow() {
    held = false;
    keyHeldBack = false;
    screens.at = null;
    if (latest) paint(latest);
    describe();
  }

  // Left and Right, Back and Forward: over the screens seen; at the program's screen Right
  // is the next image.
  function browse(step) {
    const live = page.running && !page.waiting;
    held = false;
    keyHeldBack = false;
    const moved = step < 0 ? screens.back(live) : screens.forward(live);
    if (!moved) {
      if (step > 0 && page.waiting) press(32);
      return;
    }
    paint(screens.looked || latest);
    describe();
  }

  for (const button of keyButtons)
    button.addEventListener('click', () => press(Number(button.dataset.key)));
  byId('key-back').addEventListener('click', () => browse(-1));
  byId('key-forward').addEventListener('click', () => browse(1));
  // A tap or click on the screen is the next image, as a key is.
  canvas.addEventListener('click', () => press(32));

  function clearDir(dir) {
    for (const name of core.FS.readdir(dir))
      if (name !== '.' && name !== '..') core.FS.unlink(dir + '/' + name);
  }

  function placeTooLarge(path, size) {
    core.FS.writeFile(path, new Uint8Array(0));
    const node = core.FS.lookupPath(path).node;
    node.usedBytes = size;
    core.FS.chmod(path, 0);
  }

  async function placeFile(dir, file) {
    const path = dir + '/' + file.name;
    if (discImage(file.name)) placeSliced(path, file);
    else if (file.size > page.largestFile) placeTooLarge(path, file.size);
    else core.FS.writeFile(path, new Uint8Array(await file.arrayBuffer()));
  }

  async function placeFiles(files) {
    clearDir(inputDir);
    clearDir(outputDir);
    for (const file of files) await placeFile(inputDir, file);
  }

  // The command line for the files and the settings chosen in the page, and the form of the
  // saved files (bit 0 PNG, bit 1 alpha, bit 2 every palette, as the module takes it).
  function commandLine(files) {
    const settings = new FormData(byId('settings'));
    const option = settings.get('option');
    const args = option ? [option] : [];
    // Several files go in as a pattern, as one would name them on the command line; disc
    // images by name.
    const discs = discArguments(files.map((f) => f.name));
    if (discs.length) args.push(...discs, 'B:');
    else args.push(files.length === 1 ? files[0].name : '*.*', 'B:');
    const png = settings.get('form') === 'png';
    const form = (png ? 1 : 0) | (png && settings.get('alpha') ? 2 : 0) | (settings.get('palettes') ? 4 : 0);
    return { machine: machines[settings.get('machine')], args, form };
  }

  // Machine and option hold for a whole run; the keys under the screen serve only a run.
  function setRunning(on) {
    page.running = on;
    byId('machine').disabled = byId('option').disabled = byId('form').disabled = on;
    for (const button of keyButtons) button.disabled = !on;
    byId('key-back').disabled = byId('key-forward').disabled = !on && screens.list.length === 0;
    again.disabled = !core || !choice || choice.files.length === 0;
  }

  function clearGallery() {
    gallery.textContent = '';
    byId('gallery-box').hidden = true;
  }

  async function run(runChoice) {
    if (!core) {
      pending = runChoice;
      return;
    }
    const files = runChoice.files;
    let over = false;
    // Read before the lock: the controls of a disabled fieldset are not in its form's data.
    const { machine, args, form } = commandLine(files);
    current = { number: page.runs + 1, choice: runChoice, names: files.map((f) => f.name),
      discs: discArguments(files.map((f) => f.name)).filter((n) => discImage(n) || cueSheet(n)), reports: [],
      files: new Map(), section: null, archive: '', image: 0, alpha: (form & 2) !== 0, escaped: false };
    screens.clear();
    held = false;
    latest = null;
    keyHeldBack = false;
    setRunning(true);
    page.pauses = page.redraws = 0;
    page.timings = [];
    page.consoleBytes = new Uint8Array(0);
    typedAhead = [];
    saveAsked = false;
    clearGallery();
    canvas.setAttribute('aria-label', 'PC-98 screen: the run is starting');
    // Keys go to the program from now on; with the focus on the screen, they are seen to.
    canvas.focus();
    try {
      setStatus('Reading the files…');
      await placeFiles(files);
      noteChosen([]);
      setStatus('Running…');
      runStarted = drawStarted = performance.now();
      await core.ccall('paclook_web_run', 'number',
        ['number', 'number', 'number', 'string', 'string', 'string'],
        [machine.kind, machine.board, form, inputDir, outputDir, args.join('\n')], { async: true });
      over = true;
    } catch (error) {
      // The module is of no further use after a failure inside it: a fresh one takes over.
      keyWanted = null;
      setStatus('The run failed (' + error + '); the program is loaded afresh.');
      core = null;
      loadCore();
    } finally {
      page.runs += 1;
      page.consoles.push(page.consoleBytes);
      page.waiting = false;
      setRunning(false);
      if (over) describe();
      if (pending && core) {
        const next = pending;
        pending = null;
        start(next);
      }
    }
  }

  // Edited images (BMP or PNG) chosen with an archive go back into it, as paclook-put puts
  // them: each goes to the image its name points to (TITLE00.png, TITLE00-p1.png for
  // palette 1), a file named N=NAME to image N.
  const pictureFile = (name) => /\.(bmp|png)$/i.test(name);
  const archiveFile = (name) => /\.pac$/i.test(name);

  function putOf(files) {
    const pictures = files.filter((f) => pictureFile(f.name));
    return pictures.length ? { archives: files.filter((f) => archiveFile(f.name)), pictures } : null;
  }

  function roleOf(entry) {
    if (archiveFile(entry.file.name)) return 'the archive to put the images into';
    return pictureFile(entry.file.name) ? 'an image to put back' : 'left out: neither an archive nor an image';
  }

  // The argument paclook-put takes for the file: its name, or N=NAME for image N.
  function putArgument(name) {
    const numbered = /^(\d{1,4})=/.exec(name);
    return numbered ? numbered[1] + '=' + name : name;
  }

  async function putBack(putChoice) {
    if (!core) {
      pending = putChoice;
      return;
    }
    const archive = putChoice.put.archives[0], pictures = putChoice.put.pictures;
    setStatus('Putting the images back…');
    clearDir(putDir);
    clearDir(patchedDir);
    try {
      for (const file of [archive, ...pictures]) await placeFile(putDir, file);
    } catch (error) {
      setStatus(`Nothing was put back: the files could not be read (${error}).`);
      return;
    }
    const palette = new FormData(byId('settings')).get('palette') ? 1 : 0;
    const out = patchedDir + '/' + archive.name;
    putLines = [];
    const status = core.ccall('paclook_web_put', 'number', ['string', 'string', 'string', 'number', 'string'],
      [putDir, archive.name, pictures.map((f) => putArgument(f.name)).join('\n'), palette, out]);
    page.putLines = putLines;
    page.putStatus = status;
    showPut(putChoice, archive.name, status === 0 ? core.FS.readFile(out) : null);
    clearDir(putDir);
    clearDir(patchedDir);
    page.puts += 1;
  }

  // The module's lines under the chosen files and in the put's own list; the patched
  // archive, when there is one, as a download under the archive's own name.
  function showPut(putChoice, name, patched) {
    const list = byId('put-lines');
    list.textContent = '';
    for (const line of putLines) {
      const item = document.createElement('li');
      item.textContent = line;
      list.appendChild(item);
    }
    for (const entry of putChoice.entries) {
      const said = putLines.find((line) => line.startsWith(entry.file.name + ': '));
      if (entry.taken && said) entry.note.textContent = said.slice(entry.file.name.length + 2);
    }
    const link = byId('put-download');
    if (patchedUrl) URL.revokeObjectURL(patchedUrl);
    patchedUrl = patched ? URL.createObjectURL(new Blob([patched], { type: 'application/octet-stream' })) : null;
    link.hidden = !patched;
    if (patched) {
      link.href = patchedUrl;
      link.download = name;
      link.textContent = 'Download the patched ' + name;
    }
    byId('put-box').hidden = false;
    const refused = putLines.filter((line) => / refused: /.test(line)).length;
    setStatus(patched ? `The images are put into ${name}: download the patched archive (its size is unchanged).`
      : refused ? `Nothing was put back: ${refused === 1 ? 'one image is' : refused + ' images are'} refused, and ${name} is left as it was.`
        : `Nothing was put back: ${putLines.join(' ')}`);
  }

  // A choice made during a run ends it as ESC does; the new run starts when it has ended.
  function start(runChoice) {
    if (!page.running) {
      (runChoice.put ? putBack : run)(runChoice);
      return;
    }
    pending = runChoice;
    setStatus('Ending this run for the new one…');
    press(27);
  }

  function choose(fileList) {
    const entries = Array.from(fileList, (file) => ({
      file,
      // Names that could not reach the program as one argument are left out.
      taken: file.name.length > 0 && !/[\n\\/]/.test(file.name),
    }));
    choice = { entries, files: entries.filter((e) => e.taken).map((e) => e.file) };
    choice.put = putOf(choice.files);
    if (choice.put) for (const entry of entries) entry.role = roleOf(entry);
    listChosen(entries);
    byId('files-chosen').textContent = entries.length === 1 ? entries[0].file.name : `${entries.length} files`;
    again.disabled = !core || choice.files.length === 0;
    if (choice.files.length === 0) {
      setStatus('None of these files can be given to the program.');
      return;
    }
    if (choice.put && choice.put.archives.length !== 1) {
      setStatus('To put edited images back, choose or drop them together with the one archive ' +
        `they came from (${choice.put.archives.length} archives are among these files).`);
      return;
    }
    start(choice);
  }

  // The input is emptied as its dialog opens, so that the same files chosen again (after a
  // change of machine) are a choice too; the text beside it keeps naming the last choice.
  fileInput.addEventListener('click', () => { fileInput.value = ''; });
  fileInput.addEventListener('change', () => { if (fileInput.files.length) choose(fileInput.files); });
  again.addEventListener('click', () => { if (choice && choice.files.length) start(choice); });
  byId('examples').addEventListener('click', tryExamples);

  // The project's example archives, beside the page in a script, loaded when first asked for.
  function tryExamples() {
    if (window.paclookExamples) {
      choose(window.paclookExamples.map(({ name, base64 }) =>
        new File([Uint8Array.from(atob(base64), (c) => c.charCodeAt(0))], name)));
      return;
    }
    setStatus('Loading the examples…');
    const script = document.createElement('script');
    script.src = 'examples/examples.js';
    script.onload = tryExamples;
    script.onerror = () => setStatus('The examples are not beside this page.');
    document.head.appendChild(script);
  }
  // Files dropped anywhere on the page are taken: elsewhere the browser would open them.
  document.addEventListener('dragover', (event) => {
    event.preventDefault();
    drop.classList.add('dragging');
  });
  document.addEventListener('dragleave', (event) => {
    if (!event.relatedTarget) drop.classList.remove('dragging');
  });
  document.addEventListener('drop', (event) => {
    event.preventDefault();
    drop.classList.remove('dragging');
    const files = event.dataTransfer && event.dataTransfer.files;
    if (!files || !files.length) return;
    choose(files);
  });
  window.addEventListener('resize', fitCanvas);
  fitCanvas();

  // A moment for the browser without the clamped delay of chained timers.
  const channel = new MessageChannel();
  const yielded = [];
  channel.port1.onmessage = () => yielded.shift()();
  function yieldToBrowser() {
    return new Promise((resolve) => {
      yielded.push(resolve);
      channel.port2.postMessage(0);
    });
  }

  function loadCore() {
    const loadStarted = performance.now();
    PaclookCore({
      paclookShow: show,
      paclookKey: () => new Promise((resolve) => { keyWanted = resolve; }),
      paclookYield: yieldToBrowser,
      paclookTypedKey: () => (typedAhead.length ? typedAhead.shift() : -1),
      paclookRedrawMs: () => page.redrawGapMs,
      // The run's lines for standard error (a disc image it cannot read), without the page's folder.
      paclookPutLines: (text) => { putLines.push(...text.split('\n').filter((line) => line)); },
      paclookPngRead: (bytes) => window.paclookPngRead(bytes),
      paclookReports: (text) => {
        for (const line of text.split('\n'))
          if (line) current.reports.push(line.replace(/^paclook: /, '').split(inputDir + '/').join(''));
      },
      print: () => {},
      printErr: () => {},
    }).then((module) => {
      module.FS.mkdir(inputDir);
      module.FS.mkdir(outputDir);
      module.FS.mkdir(putDir);
      module.FS.mkdir(patchedDir);
      core = module;
      page.moduleReadyMs = performance.now() - loadStarted;
      page.ready = true;
      setRunning(false);
      if (pending) {
        const next = pending;
        pending = null;
        start(next);
      } else if (page.runs === 0) {
        setStatus('Ready: choose or drop archives.');
      }
    }, (error) => setStatus('The program could not be loaded: ' + error));
  }
  // The page's PNG files are deflated with fflate, as its ZIP is: without it, BMP only.
  if (!window.fflate)
    for (const input of byId('form').querySelectorAll('[value=png], [name=alpha]')) input.disabled = true;
  loadCore();
})();
