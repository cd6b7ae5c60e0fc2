// Reads the entries of a ZIP file (stored or deflated) through its central directory, so
// that the page's archive is checked by a reader other than the library that wrote it.
//   end record      "PK\5\6" ... entries (u16 at 10), directory offset (u32 at 16)
//   directory entry "PK\1\2" method (u16 at 10), compressed size (u32 at 20), name length
//                   (u16 at 28), extra and comment lengths (30, 32), local header (u32 at 42)
//   local header    "PK\3\4" name and extra lengths (u16 at 26, 28), then the data at 30 + both
import zlib from 'node:zlib';

export function readZip(bytes) {
  const zip = Buffer.from(bytes);
  let end = zip.length - 22;
  while (end >= 0 && zip.readUInt32LE(end) !== 0x06054b50) --end;
  if (end < 0) throw new Error('no end record: not a ZIP');
  const entries = {};
  let at = zip.readUInt32LE(end + 16);
  for (let n = zip.readUInt16LE(end + 10); n > 0; --n) {
    if (zip.readUInt32LE(at) !== 0x02014b50) throw new Error('bad central directory');
    const method = zip.readUInt16LE(at + 10), size = zip.readUInt32LE(at + 20);
    const nameLength = zip.readUInt16LE(at + 28);
    const name = zip.toString('utf8', at + 46, at + 46 + nameLength);
    const local = zip.readUInt32LE(at + 42);
    const data = local + 30 + zip.readUInt16LE(local + 26) + zip.readUInt16LE(local + 28);
    const stored = zip.subarray(data, data + size);
    if (method !== 0 && method !== 8) throw new Error(`${name}: method ${method}`);
    entries[name] = method === 0 ? Buffer.from(stored) : zlib.inflateRawSync(stored);
    at += 46 + nameLength + zip.readUInt16LE(at + 30) + zip.readUInt16LE(at + 32);
  }
  return entries;
}
