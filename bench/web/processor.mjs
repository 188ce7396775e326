#!/usr/bin/env node
// The processor modules in Node beside the native plug-ins, in one run: nanoseconds per
// sample of the replacing processing on noise in blocks of 128 (a render quantum), the native
// figure from plughost bench of the VST 2 library, rounds of the two interleaved and the
// median kept; then the modules' sizes and the editor's repaint of one change at scale 2.
//
//   node bench/web/processor.mjs [--seconds S] [--rounds N]
//
// It reads the modules of the wasm preset (build/wasm/web/modules, every effect of their
// effects.json) and the native release build (build/release), or the folder QMT_WEB_MODULES,
// the plughost QMT_PLUGHOST and the table of native libraries QMT_WEB_EFFECTS name.
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';

import { createEditor } from '../../web/lib/editor.js';
import { createProcessor } from '../../web/lib/processor.js';
import {
  effects, moduleBytes, modulesDir, nativePlugin, runPlughost,
} from '../../tests/web/node/support.mjs';

function option(name, fallback) {
  const at = process.argv.indexOf(name);
  return at > 0 && at + 1 < process.argv.length ? Number(process.argv[at + 1]) : fallback;
}

if (process.argv.includes('--help')) {
  console.log('usage: node bench/web/processor.mjs [--seconds S] [--rounds N]');
  process.exit(0);
}
const seconds = option('--seconds', 1);
const rounds = option('--rounds', 5);
const quantum = 128;

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
}

function nativeNanoseconds(name) {
  const report = JSON.parse(runPlughost(['bench', nativePlugin(name), '--seconds', String(seconds),
    '--block', String(quantum), '--json']));
  return report.processReplacing.noise;
}

// Noise copied into the module's input and processed there, one quantum at a time for the
// time given, as the worklet does it. The quanta are views made beforehand: making one in
// the loop would time the engine's allocation beside the processing.
const noiseQuanta = (() => {
  let seed = 1;
  const noise = new Float32Array(quantum * 1024);
  for (let k = 0; k < noise.length; ++k) {
    seed = (Math.imul(seed, 1664525) + 1013904223) >>> 0;
    noise[k] = seed / 2147483648 - 1;
  }
  return Array.from({ length: 1024 }, (_, k) => noise.subarray(k * quantum, (k + 1) * quantum));
})();

function moduleNanoseconds(processor, time = seconds) {
  const input = processor.inputView();
  let frames = 0;
  let block = 0;
  const start = process.hrtime.bigint();
  const end = start + BigInt(Math.round(time * 1e9));
  let now = start;
  while (now < end) {
    for (let k = 0; k < 64; ++k) {
      input.set(noiseQuanta[block]);
      processor.processInPlace(quantum);
      block = (block + 1) & 1023;
      frames += quantum;
    }
    now = process.hrtime.bigint();
  }
  return Number(now - start) / frames;
}

console.log(`processing per sample, blocks of ${quantum}, noise, median of ${rounds} interleaved rounds of ${seconds} s`);
console.log('(node/native: the median of the rounds\' ratios, each round timing the two one after the other)');
console.log('effect    native ns   node ns   node/native');
for (const name of effects) {
  const processor = await createProcessor(moduleBytes(name, 'processor'), 44100);
  // A second's warm-up: the engine compiles the hot functions again, optimised, meanwhile.
  moduleNanoseconds(processor, 1);
  const native = [];
  const module = [];
  const ratios = [];
  for (let round = 0; round < rounds; ++round) {
    native.push(nativeNanoseconds(name));
    module.push(moduleNanoseconds(processor));
    ratios.push(module[round] / native[round]);
  }
  const n = median(native);
  const m = median(module);
  console.log(`${name.padEnd(8)} ${n.toFixed(2).padStart(10)} ${m.toFixed(2).padStart(9)} ${median(ratios).toFixed(2).padStart(12)}`);
}

console.log('\nmodule sizes (bytes, and gzip -9 as a server sends them)');
for (const file of fs.readdirSync(modulesDir).filter((f) => f.endsWith('.wasm')).sort()) {
  const bytes = fs.readFileSync(path.join(modulesDir, file));
  const gzipped = zlib.gzipSync(bytes, { level: 9 }).length;
  console.log(`${file.padEnd(24)} ${String(bytes.length).padStart(9)} ${String(gzipped).padStart(9)}`);
}

console.log('\neditor repaint of one changed value at scale 2 (setValue, paint), median of 200');
for (const name of effects) {
  const editor = await createEditor(moduleBytes(name, 'editor'));
  editor.open(2);
  editor.paint();
  const times = [];
  let area = 0;
  for (let k = 0; k < 200; ++k) {
    editor.setValue(0, (k % 10) / 10 + 0.05);
    const start = process.hrtime.bigint();
    const damaged = editor.paint();
    times.push(Number(process.hrtime.bigint() - start) / 1e6);
    area = damaged ? damaged.width * damaged.height : 0;
  }
  console.log(`${name.padEnd(8)} ${median(times).toFixed(3)} ms, ${area} pixels of ${editor.width * editor.height} damaged`);
}
