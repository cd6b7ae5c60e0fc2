// Decodes a PNG to RGB bytes: 8-bit grey, RGB or RGBA, palette, without interlace. That is
// what the simulator's screenshots and the canvas's own PNGs use; anything else is refused.
import zlib from 'node:zlib';

const signature = Buffer.from([137, 80, 78, 71, 13, 10, 26, 10]);
const channels = { 0: 1, 2: 3, 3: 1, 6: 4 };

function paeth(a, b, c) {
  const p = a + b - c;
  const pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
  return pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
}

export function decodePng(bytes) {
  const png = Buffer.from(bytes);
  if (!png.subarray(0, 8).equals(signature)) throw new Error('not a PNG');
  let width = 0, height = 0, type = -1, palette = null;
  const data = [];
  for (let at = 8; at < png.length;) {
    const length = png.readUInt32BE(at);
    const kind = png.toString('latin1', at + 4, at + 8);
    const body = png.subarray(at + 8, at + 8 + length);
    if (kind === 'IHDR') {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      type = body[9];
      if (body[8] !== 8 || !(type in channels) || body[12] !== 0)
        throw new Error('unsupported PNG: depth ' + body[8] + ', type ' + type);
    } else if (kind === 'PLTE') {
      palette = body;
    } else if (kind === 'IDAT') {
      data.push(body);
    }
    at += 12 + length;
  }
  const raw = zlib.inflateSync(Buffer.concat(data));
  const step = channels[type], stride = width * step;
  const pixels = Buffer.alloc(stride * height);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)];
    const line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    const out = y * stride;
    if (filter > 4) throw new Error('bad PNG filter ' + filter);
    for (let x = 0; x < stride; ++x) {
      const a = x >= step ? pixels[out + x - step] : 0;
      const b = y > 0 ? pixels[out - stride + x] : 0;
      const c = x >= step && y > 0 ? pixels[out - stride + x - step] : 0;
      const predicted = filter === 0 ? 0 : filter === 1 ? a : filter === 2 ? b
        : filter === 3 ? (a + b) >> 1 : paeth(a, b, c);
      pixels[out + x] = (line[x] + predicted) & 255;
    }
  }
  const rgb = Buffer.alloc(width * height * 3);
  for (let i = 0, p = 0; i < rgb.length; i += 3, p += step) {
    if (type === 0 || type === 3) {
      const at = pixels[p] * 3;
      for (let k = 0; k < 3; ++k) rgb[i + k] = type === 0 ? pixels[p] : palette[at + k];
    } else {
      rgb[i] = pixels[p];
      rgb[i + 1] = pixels[p + 1];
      rgb[i + 2] = pixels[p + 2];
    }
  }
  return { width, height, rgb };
}

export function crc32(bytes) {
  let c = 0xFFFFFFFF;
  for (const b of bytes) {
    c ^= b;
    for (let k = 0; k < 8; k++) c = c & 1 ? 0xEDB88320 ^ (c >>> 1) : c >>> 1;
  }
  return (c ^ 0xFFFFFFFF) >>> 0;
}

function chunk(kind, body) {
  const out = Buffer.alloc(12 + body.length);
  out.writeUInt32BE(body.length, 0);
  out.write(kind, 4, 'latin1');
  body.copy(out, 8);
  out.writeUInt32BE(crc32(out.subarray(4, 8 + body.length)), 8 + body.length);
  return out;
}

// A PNG as an editor might save one: 8-bit RGB from { width, height, rgb }, or 8-bit
// indexed from { width, height, palette (RGB triples), index (one byte a pixel) }.
export function encodePng({ width, height, rgb, palette, index }) {
  const step = palette ? 1 : 3, stride = width * step;
  const pixels = palette ? index : rgb;
  const raw = Buffer.alloc((stride + 1) * height);
  for (let y = 0; y < height; ++y) Buffer.from(pixels.subarray(y * stride, (y + 1) * stride)).copy(raw, y * (stride + 1) + 1);
  const header = Buffer.alloc(13);
  header.writeUInt32BE(width, 0);
  header.writeUInt32BE(height, 4);
  header[8] = 8;
  header[9] = palette ? 3 : 2;
  return Buffer.concat([signature, chunk('IHDR', header), ...(palette ? [chunk('PLTE', Buffer.from(palette))] : []),
    chunk('IDAT', zlib.deflateSync(raw)), chunk('IEND', Buffer.alloc(0))]);
}
