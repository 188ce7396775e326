// What the web modules' Node tests share: where the modules and the native plug-ins are, WAV
// and PNG files, and plughost.
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import zlib from 'node:zlib';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../../..');

export const modulesDir = process.env.QMT_WEB_MODULES ?? path.join(root, 'build/wasm/web/modules');
export const plughost = process.env.QMT_PLUGHOST ?? path.join(root, 'build/release/host/plughost/plughost');
export const outputDir = process.env.QMT_WEB_OUTPUT ?? path.join(root, 'build/release/tests/web/output');
fs.mkdirSync(outputDir, { recursive: true });

// The effects of the module build's list (effects.json beside the modules), examples too, by
// their lower-case names.
export const moduleList = JSON.parse(fs.readFileSync(path.join(modulesDir, 'effects.json'), 'utf8'));
export const effects = moduleList.map((effect) => effect.id);

// The native build's effects and their VST 2 libraries (tests/web/CMakeLists.txt writes the
// table: name, lower-case name, shipped or example, library).
const nativeTable = process.env.QMT_WEB_EFFECTS ?? path.join(root, 'build/release/tests/web/effects.tsv');
export const nativeList = fs.readFileSync(nativeTable, 'utf8').split('\n').filter((line) => line)
  .map((line) => {
    const [name, id, kind, library] = line.split('\t');
    return { name, id, shipped: kind === 'shipped', library };
  });

/** The native VST 2 library of an effect, by its lower-case name. */
export function nativePlugin(id) {
  const effect = nativeList.find((e) => e.id === id);
  if (effect === undefined) {
    throw new Error(`the native build (${nativeTable}) lists no effect ${id}`);
  }
  return effect.library;
}

export function moduleBytes(name, kind) {
  return fs.readFileSync(path.join(modulesDir, `${name}-${kind}.wasm`));
}

export function runPlughost(args) {
  return execFileSync(plughost, args, { encoding: 'utf8', stdio: ['ignore', 'pipe', 'pipe'] });
}

/** A mono 32-bit float WAV file. */
export function writeWav(file, samples, rate = 44100) {
  const header = Buffer.alloc(44);
  header.write('RIFF', 0);
  header.writeUInt32LE(36 + samples.length * 4, 4);
  header.write('WAVE', 8);
  header.write('fmt ', 12);
  header.writeUInt32LE(16, 16);
  header.writeUInt16LE(3, 20); // IEEE float
  header.writeUInt16LE(1, 22);
  header.writeUInt32LE(rate, 24);
  header.writeUInt32LE(rate * 4, 28);
  header.writeUInt16LE(4, 32);
  header.writeUInt16LE(32, 34);
  header.write('data', 36);
  header.writeUInt32LE(samples.length * 4, 40);
  const data = Buffer.from(samples.buffer, samples.byteOffset, samples.length * 4);
  fs.writeFileSync(file, Buffer.concat([header, data]));
}

/** The channels of a 32-bit float WAV file, as Float32Arrays. */
export function readWav(file) {
  const bytes = fs.readFileSync(file);
  let channels = 0;
  for (let at = 12; at + 8 <= bytes.length;) {
    const id = bytes.toString('latin1', at, at + 4);
    const size = bytes.readUInt32LE(at + 4);
    if (id === 'fmt ') {
      channels = bytes.readUInt16LE(at + 10);
      const bits = bytes.readUInt16LE(at + 22);
      if (bits !== 32) {
        throw new Error(`${file}: ${bits}-bit samples, not 32-bit float`);
      }
    } else if (id === 'data') {
      const frames = Math.floor(size / 4 / channels);
      const out = Array.from({ length: channels }, () => new Float32Array(frames));
      for (let k = 0; k < frames; ++k) {
        for (let c = 0; c < channels; ++c) {
          out[c][k] = bytes.readFloatLE(at + 8 + (k * channels + c) * 4);
        }
      }
      return out;
    }
    at += 8 + size + (size & 1);
  }
  throw new Error(`${file}: no data`);
}

const crcTable = new Int32Array(256).map((_, n) => {
  let c = n;
  for (let k = 0; k < 8; ++k) {
    c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
  }
  return c;
});

function crc32(bytes) {
  let c = -1;
  for (const b of bytes) {
    c = crcTable[(c ^ b) & 255] ^ (c >>> 8);
  }
  return (c ^ -1) >>> 0;
}

/** Writes RGBA pixels as a PNG file (to look at what differs). */
export function writePng(file, width, height, rgba) {
  const chunk = (type, data) => {
    const length = Buffer.alloc(4);
    length.writeUInt32BE(data.length);
    const body = Buffer.concat([Buffer.from(type, 'latin1'), data]);
    const crc = Buffer.alloc(4);
    crc.writeUInt32BE(crc32(body));
    return Buffer.concat([length, body, crc]);
  };
  const header = Buffer.alloc(13);
  header.writeUInt32BE(width, 0);
  header.writeUInt32BE(height, 4);
  header[8] = 8;
  header[9] = 6;
  const raw = Buffer.alloc((width * 4 + 1) * height);
  for (let y = 0; y < height; ++y) {
    Buffer.from(rgba.buffer, rgba.byteOffset + y * width * 4, width * 4).copy(raw, y * (width * 4 + 1) + 1);
  }
  fs.writeFileSync(file, Buffer.concat([
    Buffer.from([137, 80, 78, 71, 13, 10, 26, 10]),
    chunk('IHDR', header), chunk('IDAT', zlib.deflateSync(raw)), chunk('IEND', Buffer.alloc(0)),
  ]));
}

/** An 8-bit RGB or RGBA PNG file (not interlaced) as {width, height, rgba}. */
export function readPng(file) {
  const bytes = fs.readFileSync(file);
  let width = 0;
  let height = 0;
  let colorType = 0;
  const data = [];
  for (let at = 8; at < bytes.length;) {
    const length = bytes.readUInt32BE(at);
    const type = bytes.toString('latin1', at + 4, at + 8);
    const body = bytes.subarray(at + 8, at + 8 + length);
    if (type === 'IHDR') {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      colorType = body[9];
      if (body[8] !== 8 || (colorType !== 2 && colorType !== 6) || body[12] !== 0) {
        throw new Error(`${file}: not an 8-bit RGB(A) PNG file`);
      }
    } else if (type === 'IDAT') {
      data.push(body);
    }
    at += 12 + length;
  }
  const raw = zlib.inflateSync(Buffer.concat(data));
  const channels = colorType === 6 ? 4 : 3;
  const stride = width * channels;
  const rows = new Uint8Array(stride * height);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)];
    for (let x = 0; x < stride; ++x) {
      const value = raw[y * (stride + 1) + 1 + x];
      const a = x >= channels ? rows[y * stride + x - channels] : 0;
      const b = y > 0 ? rows[(y - 1) * stride + x] : 0;
      const c = x >= channels && y > 0 ? rows[(y - 1) * stride + x - channels] : 0;
      let predicted = 0;
      if (filter === 1) predicted = a;
      else if (filter === 2) predicted = b;
      else if (filter === 3) predicted = (a + b) >> 1;
      else if (filter === 4) {
        const p = a + b - c;
        const pa = Math.abs(p - a);
        const pb = Math.abs(p - b);
        const pc = Math.abs(p - c);
        predicted = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      }
      rows[y * stride + x] = (value + predicted) & 255;
    }
  }
  const rgba = new Uint8Array(width * height * 4);
  for (let k = 0; k < width * height; ++k) {
    rgba[k * 4] = rows[k * channels];
    rgba[k * 4 + 1] = rows[k * channels + 1];
    rgba[k * 4 + 2] = rows[k * channels + 2];
    rgba[k * 4 + 3] = 255;
  }
  return { width, height, rgba };
}

/** A repeatable test signal: noise, a sine, a burst and silence. */
export function testSignal(frames) {
  const out = new Float32Array(frames);
  let seed = 12345;
  for (let k = 0; k < frames; ++k) {
    seed = (Math.imul(seed, 1103515245) + 12345) >>> 0;
    const noise = (seed / 4294967296 - 0.5) * 0.6;
    const sine = 0.5 * Math.sin((2 * Math.PI * 220 * k) / 44100);
    out[k] = k < frames / 2 ? noise + sine : k < (frames * 3) / 4 ? sine : 0;
  }
  return out;
}
