// Reading back the PNGs doz writes (one-bit greyscale), to compare their pixels with
// PBM rows. Used by the tests of doz serve.
import { inflateSync } from 'node:zlib';

// The rows of a one-bit greyscale PNG, unfiltered: what the server drew, read
// independently of its PBM.
export function pngRows(png) {
  let width = 0;
  let height = 0;
  const data = [];
  for (let at = 8; at < png.length;) {
    const length = png.readUInt32BE(at);
    const type = png.toString('latin1', at + 4, at + 8);
    const body = png.subarray(at + 8, at + 8 + length);
    if (type === 'IHDR') {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      if (body[8] !== 1 || body[9] !== 0) throw new Error('not a one-bit greyscale PNG');
    }
    if (type === 'IDAT') data.push(body);
    at += 12 + length;
  }
  const raw = inflateSync(Buffer.concat(data));
  const stride = Math.ceil(width / 8);
  const rows = Buffer.alloc(stride * height);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)];
    for (let x = 0; x < stride; ++x) {
      const v = raw[y * (stride + 1) + 1 + x];
      const left = x > 0 ? rows[y * stride + x - 1] : 0;
      const up = y > 0 ? rows[(y - 1) * stride + x] : 0;
      const corner = x > 0 && y > 0 ? rows[(y - 1) * stride + x - 1] : 0;
      let p = 0;
      if (filter === 1) p = left;
      else if (filter === 2) p = up;
      else if (filter === 3) p = (left + up) >> 1;
      else if (filter === 4) {
        const e = left + up - corner;
        const [a, b, c] = [Math.abs(e - left), Math.abs(e - up), Math.abs(e - corner)];
        p = a <= b && a <= c ? left : b <= c ? up : corner;
      }
      rows[y * stride + x] = (v + p) & 0xFF;
    }
  }
  return { width, height, rows };
}
