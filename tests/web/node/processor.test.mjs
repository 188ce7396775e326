// The processor module against the native plug-in: the same input, program and values, and
// the same changes at render-quantum boundaries (128 frames) through plughost render of the
// VST 2 library and through the module, as a page's AudioWorklet drives it. The outputs are
// the same numbers; what no finite input or value may do, neither does a non-finite one.
import assert from 'node:assert/strict';
import path from 'node:path';
import { describe, test } from 'node:test';

import { createProcessor } from '../../../web/lib/processor.js';
import {
  effects, moduleBytes, moduleList, nativeList, nativePlugin, outputDir, readWav, runPlughost,
  testSignal, writeWav,
} from './support.mjs';

const quantum = 128;
const frames = 44100;

// The smallest normal float. The native processing flushes results below it to zero (the
// DSP's denormal guard sets the x86 flush-to-zero and denormals-are-zero modes); WebAssembly
// has no such mode and keeps them, so a sample may be a subnormal in the module where it is 0
// natively. That is the one difference allowed.
const smallestNormal = 1.1754943508222875e-38;

// The largest difference between two outputs (NaN only equal to NaN), and how many samples
// differ only as a flushed subnormal.
function largestDifference(module, native) {
  let largest = 0;
  let at = -1;
  let subnormals = 0;
  for (let k = 0; k < module.length; ++k) {
    const a = module[k];
    const b = native[k];
    if (a === b || (Number.isNaN(a) && Number.isNaN(b))) {
      continue;
    }
    if (Math.abs(a) < smallestNormal && Math.abs(b) < smallestNormal) {
      ++subnormals;
      continue;
    }
    const difference = Number.isNaN(a) || Number.isNaN(b) ? Infinity : Math.abs(a - b);
    if (difference > largest) {
      largest = difference;
      at = k;
    }
  }
  return { largest, at, subnormals };
}

function allFinite(samples) {
  return samples.every(Number.isFinite);
}

// The module's render: the program, the values, then blocks of one quantum with each timed
// change applied before the block it falls on.
async function renderInModule(name, input, { program, set = [], at = [] }) {
  const processor = await createProcessor(moduleBytes(name, 'processor'), 44100);
  if (program !== undefined) {
    processor.setProgram(program);
  }
  for (const [index, value] of set) {
    processor.setValue(index, value);
  }
  const left = new Float32Array(input.length);
  const right = new Float32Array(input.length);
  const view = processor.inputView();
  for (let start = 0; start < input.length; start += quantum) {
    for (const [frame, index, value] of at) {
      if (frame === start) {
        processor.setValue(index, value);
      }
    }
    const count = Math.min(quantum, input.length - start);
    view.set(input.subarray(start, start + count));
    processor.processInPlace(count);
    left.set(processor.leftView().subarray(0, count), start);
    right.set(processor.rightView().subarray(0, count), start);
  }
  return [left, right];
}

function renderNatively(name, inputFile, outputFile, { program, set = [], at = [] }) {
  const args = ['render', nativePlugin(name), inputFile, outputFile, '--block', String(quantum)];
  if (program !== undefined) {
    args.push('--program', String(program));
  }
  for (const [index, value] of set) {
    args.push('--set', `${index}=${value}`);
  }
  for (const [frame, index, value] of at) {
    args.push('--at', `${frame}:${index}=${value}`);
  }
  runPlughost(args);
  return readWav(outputFile);
}

const nonFiniteInput = (() => {
  const signal = testSignal(frames);
  for (const [k, value] of [[1000, NaN], [2000, Infinity], [3000, -Infinity], [3001, NaN]]) {
    signal[k] = value;
  }
  for (let k = 20000; k < 20300; ++k) {
    signal[k] = 3.0e38 * (k % 2 ? 1 : -1);
  }
  return signal;
})();

const cases = [
  { what: 'the first program', settings: {} },
  { what: 'a program and values over it', settings: { program: 5, set: [[0, 0.3], [2, 0.9]] } },
  {
    what: 'changes at quantum boundaries',
    settings: { set: [[1, 0.2]], at: [[1280, 0, 0.8], [4096, 1, 0.95], [8192, 2, 0.1], [30080, 0, 0.05]] },
  },
  { what: 'values beyond the range', settings: { set: [[0, 1.5], [1, -3], [2, 7]] } },
  {
    what: 'values that are not finite',
    settings: { set: [[0, NaN], [1, Infinity]], at: [[2048, 2, -Infinity], [4096, 0, 0.5]] },
    finite: true,
  },
  { what: 'an input that is not finite', input: nonFiniteInput, settings: {}, finite: true },
];

// The page's list (the module build's effects.json) holds the native build's effects, in its
// order, each with a processor and an editor module; so a new effect is on the page.
test('the module list is the native build\'s list, each with its modules', () => {
  const fields = (e) => ({ name: e.name, id: e.id, shipped: e.shipped });
  assert.deepEqual(moduleList.map(fields), nativeList.map(fields));
  for (const effect of moduleList) {
    assert.match(effect.summary, /\S/, `${effect.name} has no summary`);
    for (const kind of ['processor', 'editor']) {
      assert.ok(moduleBytes(effect.id, kind).length > 0, `${effect.id}-${kind}.wasm`);
    }
  }
});

for (const name of effects) {
  describe(`${name} processor module`, () => {
    test('describes the effect as the native plug-in does', async () => {
      const processor = await createProcessor(moduleBytes(name, 'processor'), 48000);
      const info = runPlughost(['info', nativePlugin(name), '--json']);
      const native = JSON.parse(info);
      const report = Array.isArray(native) ? native[0] : native;
      const parameters = report.parameters ?? [];
      assert.equal(processor.parameterCount, parameters.length);
      assert.ok(processor.maxFrames >= quantum);
      assert.equal(processor.programCount, 16);
      const state = processor.saveState();
      processor.setProgram(3);
      processor.setValue(0, 0.123);
      const changed = processor.saveState();
      assert.ok(processor.loadState(state));
      assert.equal(processor.program(), 0);
      assert.ok(processor.loadState(changed));
      assert.equal(processor.program(), 3);
      assert.equal(processor.value(0), Math.fround(0.123));
      // The factory sounds: each sets the values to its own, a number that is none nothing.
      assert.ok(processor.soundCount > 0);
      for (let k = 0; k < processor.soundCount; ++k) {
        assert.notEqual(processor.soundName(k), '');
        assert.ok(processor.loadSound(k));
      }
      const values = Array.from({ length: processor.parameterCount }, (_, i) => processor.value(i));
      assert.equal(processor.loadSound(processor.soundCount), false);
      assert.equal(processor.loadSound(-1), false);
      assert.deepEqual(Array.from({ length: processor.parameterCount }, (_, i) => processor.value(i)), values);
      assert.ok(processor.loadState(changed));
      // Another effect's state, or one cut short, changes nothing.
      assert.equal(processor.loadState(changed.subarray(0, 20)), false);
      assert.equal(processor.value(0), Math.fround(0.123));
    });

    test('keeps its memory fixed, so the views of it stay valid', async () => {
      const processor = await createProcessor(moduleBytes(name, 'processor'), 44100);
      const left = processor.leftView();
      assert.throws(() => processor._memory.grow(1), RangeError);
      const input = processor.inputView();
      input.set(testSignal(processor.maxFrames));
      for (let k = 0; k < 200; ++k) {
        processor.processInPlace(processor.maxFrames);
        processor.setProgram(k % 16);
      }
      assert.equal(left.length, processor.maxFrames, 'a detached view has length 0');
      assert.ok(left.every(Number.isFinite));
    });

    for (const { what, input, settings, finite } of cases) {
      test(`renders ${what} as the native plug-in`, async (t) => {
        const signal = input ?? testSignal(frames);
        const slug = `${name}-${what.replace(/\W+/g, '-')}`;
        const inputFile = path.join(outputDir, `${slug}-in.wav`);
        writeWav(inputFile, signal);
        const native = renderNatively(name, inputFile, path.join(outputDir, `${slug}-native.wav`), settings);
        const module = await renderInModule(name, signal, settings);
        for (let c = 0; c < 2; ++c) {
          const { largest, at, subnormals } = largestDifference(module[c], native[c]);
          t.diagnostic(`channel ${c}: largest difference ${largest}${at >= 0 ? ` at frame ${at}` : ''}` +
                       `${subnormals ? `; ${subnormals} subnormal samples the native build flushes to 0` : ''}`);
          assert.equal(largest, 0, `channel ${c} differs from the native output by ${largest} at frame ${at}`);
          if (finite) {
            assert.ok(allFinite(module[c]), `channel ${c} is not finite`);
          }
        }
      });
    }
  });
}
