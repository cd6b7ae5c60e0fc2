// Decodes the BMP files that paclook writes to RGB bytes: an info header of 40 bytes, 4 or 8
// bits with a colour table or 24 bits, rows bottom-up and padded to 4 bytes, no compression.
//   offset  0  "BM", file size, reserved, offset of the pixels
//          14  header size (40), width, height, planes, bits per pixel, compression, ...
//          54  colour table: blue, green, red, 0 per entry (4- and 8-bit only)
export function decodeBmp(bytes) {
  const bmp = Buffer.from(bytes);
  if (bmp.toString('latin1', 0, 2) !== 'BM') throw new Error('not a BMP');
  const pixels = bmp.readUInt32LE(10);
  const width = bmp.readInt32LE(18), height = bmp.readInt32LE(22), bits = bmp.readUInt16LE(28);
  if (bmp.readUInt32LE(14) !== 40 || bmp.readUInt32LE(30) !== 0 || height <= 0 || ![4, 8, 24].includes(bits))
    throw new Error(`unsupported BMP: ${bits} bits, compression ${bmp.readUInt32LE(30)}`);
  const stride = Math.ceil(width * bits / 32) * 4;
  const rgb = Buffer.alloc(width * height * 3);
  for (let y = 0; y < height; ++y) {
    const row = pixels + (height - 1 - y) * stride;
    for (let x = 0; x < width; ++x) {
      let at;
      if (bits === 24) {
        at = row + x * 3;
      } else {
        const index = bits === 8 ? bmp[row + x] : (bmp[row + (x >> 1)] >> (x & 1 ? 0 : 4)) & 15;
        at = 54 + index * 4;
      }
      const out = (y * width + x) * 3;
      rgb[out] = bmp[at + 2];
      rgb[out + 1] = bmp[at + 1];
      rgb[out + 2] = bmp[at];
    }
  }
  return { width, height, rgb };
}
