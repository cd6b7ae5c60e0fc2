'use strict';
// PNG pictures for the put feature, decoded as paclook-put's libpng reading gives them, so a
// picture puts back the same in the page as on the host: palette indices one a byte for a
// colour-mapped file, red, green, blue and alpha for any other (16-bit samples cut to their
// high byte, grey scaled up, tRNS turned into alpha). What libpng refuses is refused.
(function () {
  const refusal = 'not a PNG file that can be read';
  // No image paclook writes is larger: a bigger one is refused before its pixels take memory.
  const maxWidth = 4096, maxHeight = 896;
  const signature = [137, 80, 78, 71, 13, 10, 26, 10];
  const channelsOf = { 0: 1, 2: 3, 3: 1, 4: 2, 6: 4 };
  const depthsOf = { 0: [1, 2, 4, 8, 16], 2: [8, 16], 3: [1, 2, 4, 8], 4: [8, 16], 6: [8, 16] };
  // Adam7: each pass's first column and row, and its steps.
  const passes = [
    [0, 0, 8, 8], [4, 0, 8, 8], [0, 4, 4, 8], [2, 0, 4, 4], [0, 2, 2, 4], [1, 0, 2, 2],
    [0, 1, 1, 2],
  ];

  let crcTable = null;
  function crc32(bytes, from, to) {
    if (!crcTable) {
      crcTable = new Int32Array(256);
      for (let n = 0; n < 256; ++n) {
        let c = n;
        for (let k = 0; k < 8; ++k) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
        crcTable[n] = c;
      }
    }
    let c = -1;
    for (let i = from; i < to; ++i) c = crcTable[(c ^ bytes[i]) & 255] ^ (c >>> 8);
    return (c ^ -1) >>> 0;
  }

  function u32(b, at) { return (b[at] << 24 | b[at + 1] << 16 | b[at + 2] << 8 | b[at + 3]) >>> 0; }
  function u16(b, at) { return b[at] << 8 | b[at + 1]; }
  function isLetter(c) { return (c >= 65 && c <= 90) || (c >= 97 && c <= 122); }

  // The chunk at `at`, or null where libpng stops: a header or body past the end, a length
  // over 2^31 - 1, a type that is not four letters.
  function chunkAt(b, at) {
    if (b.length - at < 8) return null;
    const length = u32(b, at);
    if (length > 0x7fffffff || length > b.length - at - 12) return null;
    for (let i = 4; i < 8; ++i) if (!isLetter(b[at + i])) return null;
    const end = at + 8 + length;
    return {
      name: String.fromCharCode(b[at + 4], b[at + 5], b[at + 6], b[at + 7]),
      data: b.subarray(at + 8, end),
      crcOk: crc32(b, at + 4, end) === u32(b, end),
      next: end + 4,
      critical: b[at + 4] < 97,
    };
  }

  function readHeader(c) {
    if (!c || c.name !== 'IHDR' || c.data.length !== 13 || !c.crcOk) return null;
    const d = c.data;
    const h = {
      width: u32(d, 0), height: u32(d, 4), depth: d[8], colour: d[9], interlaced: d[12] === 1,
    };
    const depths = depthsOf[h.colour];
    if (!depths || depths.indexOf(h.depth) < 0 || d[10] !== 0 || d[11] !== 0 || d[12] > 1) {
      return null;
    }
    if (h.width === 0 || h.height === 0 || h.width > maxWidth || h.height > maxHeight) return null;
    h.channels = channelsOf[h.colour];
    h.top = h.depth === 16 ? 0xffff : (1 << h.depth) - 1;
    // Grey below 8 bits scales up by repeating its bits, which is multiplying by 255 / top.
    h.eight = h.depth === 16 ? (v) => v >> 8 : (v) => (v * 255) / h.top;
    return h;
  }

  // PLTE, truncated to what the depth can index; false where libpng gives up.
  function takePalette(h, c, s) {
    if (s.havePalette || !c.crcOk) return false;
    s.havePalette = true;
    if (!(h.colour & 2)) return true;  // a grey file's palette is ignored
    if (c.data.length > 768 || c.data.length % 3) return h.colour !== 3;
    if (c.data.length === 0) return false;
    const most = h.colour === 3 ? 1 << h.depth : 256;
    s.palette = c.data.subarray(0, Math.min(c.data.length, 3 * most));
    // A tRNS before PLTE still counts as present but no longer makes anything transparent.
    s.transparency = null;
    return true;
  }

  // tRNS where libpng keeps it; one it finds out of place or malformed is ignored.
  function takeTransparency(h, c, s) {
    if (s.haveTransparency || !c.crcOk) return;
    const d = c.data;
    if (h.colour === 0 && d.length === 2) {
      s.transparency = [u16(d, 0)];
    } else if (h.colour === 2 && d.length === 6) {
      s.transparency = [u16(d, 0), u16(d, 2), u16(d, 4)];
    } else if (h.colour === 3 && s.palette && d.length > 0 && d.length <= s.palette.length / 3) {
      s.transparency = d;
    } else {
      return;
    }
    s.haveTransparency = true;
  }

  // The chunks before the image data; the state they leave, with where the data starts.
  function readBeforeImage(b, h) {
    const s = { havePalette: false, palette: null, haveTransparency: false, transparency: null };
    for (let at = 33; ;) {
      const c = chunkAt(b, at);
      if (!c) return null;
      if (c.name === 'IDAT') {
        if (h.colour === 3 && !s.palette) return null;
        s.idatAt = at;
        return s;
      }
      if (c.name === 'PLTE') {
        if (!takePalette(h, c, s)) return null;
      } else if (c.name === 'tRNS') {
        takeTransparency(h, c, s);
      } else if (c.critical) {
        return null;  // IHDR again, IEND before any image, or a critical chunk not known
      }
      at = c.next;
    }
  }

  // The image data of the run of IDAT chunks, joined, with where each chunk starts in it.
  // `cut`: the run ends at a broken chunk or the end of the file, which libpng never reaches
  // if the zlib stream ends before.
  function joinImageData(b, at) {
    const parts = [], starts = [];
    let total = 0, c = chunkAt(b, at);
    for (; c && c.name === 'IDAT' && c.crcOk; c = chunkAt(b, c.next)) {
      parts.push(c.data);
      starts.push(total);
      total += c.data.length;
    }
    if (!parts.length) return null;
    const joined = new Uint8Array(total);
    let put = 0;
    for (const p of parts) joined.set(p, put), put += p.length;
    return { bytes: joined, starts, cut: !c || c.name === 'IDAT' };
  }

  // Each Adam7 pass (or the whole image) that holds pixels, with its size and place.
  function layout(h) {
    const list = h.interlaced ? passes : [[0, 0, 1, 1]];
    const out = [];
    let at = 0;
    for (const [x0, y0, dx, dy] of list) {
      const width = Math.ceil((h.width - x0) / dx), height = Math.ceil((h.height - y0) / dy);
      if (width <= 0 || height <= 0) continue;
      const stride = Math.ceil((width * h.depth * h.channels) / 8);
      out.push({ x0, y0, dx, dy, width, height, stride, at });
      at += (stride + 1) * height;
    }
    return { passes: out, bytes: at };
  }

  function paeth(a, b, c) {
    const p = a + b - c;
    const pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
    return pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
  }

  // Undoes one row's filter in place; `prior` is the row above in its pass, or null.
  function unfilter(raw, at, stride, prior, bpp) {
    const kind = raw[at];
    const row = at + 1;
    for (let i = 0; i < stride; ++i) {
      const left = i >= bpp ? raw[row + i - bpp] : 0;
      const up = prior === null ? 0 : raw[prior + i];
      const corner = prior === null || i < bpp ? 0 : raw[prior + i - bpp];
      let add;
      switch (kind) {
      case 0: add = 0; break;
      case 1: add = left; break;
      case 2: add = up; break;
      case 3: add = (left + up) >> 1; break;
      case 4: add = paeth(left, up, corner); break;
      default: return false;
      }
      raw[row + i] = (raw[row + i] + add) & 255;
    }
    return true;
  }

  // Sample `c` of pixel `x` in the row starting at `row`, at the file's own depth.
  function sample(raw, row, x, c, h) {
    const i = x * h.channels + c;
    if (h.depth === 16) return raw[row + 2 * i] << 8 | raw[row + 2 * i + 1];
    if (h.depth === 8) return raw[row + i];
    const bit = i * h.depth;
    return (raw[row + (bit >> 3)] >> (8 - h.depth - (bit & 7))) & ((1 << h.depth) - 1);
  }

  // One pixel as red, green, blue, alpha into out[o..o+3], as libpng's expand, strip_16,
  // gray_to_rgb and add_alpha leave it.
  function putColour(raw, row, x, h, key, out, o) {
    const top = h.top, eight = h.eight;
    const grey = !(h.colour & 2);
    const first = grey ? 1 : 3;
    let transparent = key !== null;
    for (let c = 0; c < first; ++c) {
      const v = sample(raw, row, x, c, h);
      // The key is compared at the file's depth, its bits above that ignored.
      if (transparent && v !== (key[c] & top)) transparent = false;
      out[o + c] = eight(v);
    }
    if (grey) out[o + 1] = out[o + 2] = out[o];
    if (h.colour & 4) out[o + 3] = eight(sample(raw, row, x, first, h));
    else out[o + 3] = transparent ? 0 : 255;
  }

  function decodePixels(raw, h, s, plan) {
    const indexed = h.colour === 3;
    const out = new Uint8Array(h.width * h.height * (indexed ? 1 : 4));
    const bpp = Math.max(1, (h.depth * h.channels) >> 3);
    for (const p of plan.passes) {
      let prior = null;
      for (let y = 0; y < p.height; ++y) {
        const at = p.at + y * (p.stride + 1);
        if (!unfilter(raw, at, p.stride, prior, bpp)) return null;
        prior = at + 1;
        const line = (p.y0 + y * p.dy) * h.width;
        for (let x = 0; x < p.width; ++x) {
          const to = line + p.x0 + x * p.dx;
          if (indexed) out[to] = sample(raw, prior, x, 0, h);
          else putColour(raw, prior, x, h, s.transparency, out, 4 * to);
        }
      }
    }
    return out;
  }

  function paletteOf(s) {
    if (!s.palette) return new Uint8Array(0);
    const count = s.palette.length / 3;
    const out = new Uint8Array(4 * count);
    for (let i = 0; i < count; ++i) {
      out.set(s.palette.subarray(3 * i, 3 * i + 3), 4 * i);
      out[4 * i + 3] = s.transparency && i < s.transparency.length ? s.transparency[i] : 255;
    }
    return out;
  }

  function adler32(bytes) {
    let a = 1, b = 0;
    for (let i = 0; i < bytes.length;) {
      for (const end = Math.min(bytes.length, i + 5552); i < end; ++i) b += a += bytes[i];
      a %= 65521, b %= 65521;
    }
    return (b * 65536 + a) >>> 0;
  }

  // The shortest start of the image data (past zlib's header) for which `enough` holds.
  function shortest(z, enough) {
    let lo = 3, hi = z.length - 4;
    while (lo < hi) {
      const mid = (lo + hi) >> 1;
      if (enough(z.subarray(2, mid))) hi = mid;
      else lo = mid + 1;
    }
    return lo;
  }

  // Where the deflate data ends: decoding it to the end runs out of nothing.
  function deflateEnd(z, out) {
    return shortest(z, (d) => {
      try {
        globalThis.fflate.inflateSync(d, { out });
        return true;
      } catch (e) {
        return false;
      }
    });
  }

  // Where the image's last byte comes out: the shortest start of the data that decodes to
  // the whole image (the stream holds no more than the image here).
  function imageEnd(z, size) {
    return shortest(z, (d) => {
      let got = 0;
      new globalThis.fflate.Inflate((part) => (got += part.length)).push(d, false);
      return got >= size;
    });
  }

  // Bytes from..to in one of libpng's reads of the image data: 8192 bytes of one IDAT chunk.
  function oneRead(starts, from, to) {
    let i = starts.length - 1;
    while (i > 0 && starts[i] > from) --i;
    const start = starts[i], next = i + 1 < starts.length ? starts[i + 1] : Infinity;
    return to < next && ((from - start) >> 13) === ((to - start) >> 13);
  }

  // libpng checks zlib's checksum, the four bytes after the deflate data, and gives up on a
  // wrong one found in the read that completes the image; one found a read later only warns.
  function checksumRefused(z, raw, out) {
    const sum = adler32(raw), n = z.bytes.length;
    if (u32(z.bytes, n - 4) === sum) return false;
    const end = deflateEnd(z.bytes, out);
    if (end + 4 > n) return true;
    if (u32(z.bytes, end) === sum) return false;
    return oneRead(z.starts, imageEnd(z.bytes, raw.length) - 1, end + 3);
  }

  // fflate takes a stored block's length without checking its complement, as zlib does:
  // the stored blocks at the start, up to the image's end, walked here (each starts a byte).
  function storedLengthBroken(z, size) {
    for (let at = 2, out = 0; out <= size && at + 5 <= z.length && !(z[at] & 6);) {
      const length = z[at + 1] | z[at + 2] << 8;
      if ((length ^ (z[at + 3] | z[at + 4] << 8)) !== 0xffff) return true;
      if (z[at] & 1) break;
      at += 5 + length, out += length;
    }
    return false;
  }

  function inflate(z, size) {
    // One byte more than the image needs: data beyond it is allowed, and decoding stops there.
    const out = new Uint8Array(size + 1);
    const raw = globalThis.fflate.unzlibSync(z.bytes, { out });
    if (raw.length < size || storedLengthBroken(z.bytes, size)) return null;
    // With more data than the image needs, libpng stops reading before the checksum.
    if (raw.length > size) return z.cut ? null : raw;
    // Where the image's data may be cut or wrong, its start decoded again, apart from it.
    const scratch = new Uint8Array(size + 1);
    if (z.cut && deflateEnd(z.bytes, scratch) + 4 > z.bytes.length) return null;
    return checksumRefused(z, raw, scratch) ? null : raw;
  }

  function decode(b) {
    if (!(b instanceof Uint8Array) || b.length < 8) return null;
    for (let i = 0; i < 8; ++i) if (b[i] !== signature[i]) return null;
    const h = readHeader(chunkAt(b, 8));
    const s = h && readBeforeImage(b, h);
    const joined = s && joinImageData(b, s.idatAt);
    if (!joined) return null;
    const plan = layout(h);
    const raw = inflate(joined, plan.bytes);
    const data = raw && decodePixels(raw, h, s, plan);
    if (!data) return null;
    return {
      width: h.width,
      height: h.height,
      indexed: h.colour === 3,
      alpha: (h.colour & 4) !== 0 || s.haveTransparency,
      palette: h.colour === 3 ? paletteOf(s) : new Uint8Array(0),
      data,
    };
  }

  function paclookPngRead(bytes) {
    try {
      return decode(bytes) || { error: refusal };
    } catch (e) {
      return { error: refusal };  // fflate throws on broken deflate data
    }
  }

  globalThis.paclookPngRead = paclookPngRead;
  if (typeof module !== 'undefined') module.exports = paclookPngRead;
})();
