// The modules under what a page may hand them: a seeded random run of calls for each effect,
// with values, inputs, states, scales, positions, keys and text that no host would send
// among the usual ones. Nothing may trap or throw but where the API says so; the output
// stays finite, a refused state changes nothing, the editor's edits stay within 0..1 and
// come as whole gestures, and the memory never grows (the modules' memory is fixed: a
// growing one would detach the page's views).
//
// QMT_WEB_FUZZ_SEED picks another run, QMT_WEB_FUZZ_STEPS makes it longer (default 4000
// processor and 1500 editor calls an effect). A failure names the seed and the step.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';

import { createEditor } from '../../../web/lib/editor.js';
import { createProcessor } from '../../../web/lib/processor.js';
import { effects, moduleBytes } from './support.mjs';

const seed = Number(process.env.QMT_WEB_FUZZ_SEED ?? 20261214);
const steps = Number(process.env.QMT_WEB_FUZZ_STEPS ?? 4000);

// A small deterministic generator (mulberry32), so that a failing run can be repeated.
function generator(start) {
  let state = start >>> 0;
  const next = () => {
    state = (state + 0x6d2b79f5) >>> 0;
    let t = state;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
  const below = (n) => Math.floor(next() * n);
  const pick = (list) => list[below(list.length)];
  return { next, below, pick };
}

const HOSTILE_NUMBERS = [NaN, Infinity, -Infinity, -1, -0, 2, 1e30, -1e30, 1e-42, 0.5, 0, 1];
const HOSTILE_INDICES = [-1, -2147483648, 2147483647, 9, 16, 1000, 0.5, NaN];

function hostileNumber(random) {
  return random.next() < 0.5 ? random.next() : random.pick(HOSTILE_NUMBERS);
}

function noise(random, block) {
  const kind = random.below(6);
  for (let k = 0; k < block.length; ++k) {
    const x = random.next() * 2 - 1;
    block[k] = kind === 0 ? x : kind === 1 ? x * 1e30 : kind === 2 ? x * 1e-40
      : kind === 3 ? (k % 17 === 0 ? NaN : x) : kind === 4 ? (k % 23 === 0 ? Infinity : x) : 0;
  }
}

for (const name of effects) {
  describe(`${name} under hostile calls`, () => {
    test('the processor stays finite and keeps refused states out', async () => {
      const random = generator(seed);
      const p = await createProcessor(moduleBytes(name, 'processor'), 44100);
      const e = p._e;
      const memoryBytes = e.memory.buffer.byteLength;
      const values = () => Array.from({ length: p.parameterCount }, (_, i) => p.value(i));
      const good = p.saveState();
      for (let step = 0; step < steps; ++step) {
        const where = `${name}, seed ${seed}, step ${step}`;
        switch (random.below(7)) {
          case 0:
            p.setValue(random.next() < 0.8 ? random.below(p.parameterCount) : random.pick(HOSTILE_INDICES),
              hostileNumber(random));
            break;
          case 1:
            p.setProgram(random.next() < 0.7 ? random.below(16) : random.pick(HOSTILE_INDICES));
            assert.ok(p.program() >= 0 && p.program() < p.programCount, `${where}: program ${p.program()}`);
            break;
          case 2:
            p.loadSound(random.next() < 0.7 ? random.below(p.soundCount) : random.pick(HOSTILE_INDICES));
            break;
          case 3: {
            // A saved state with bytes changed, cut short, made longer, or bytes at random.
            const state = random.next() < 0.5 ? p.saveState() : good.slice();
            let bytes = state;
            const how = random.below(4);
            if (how === 0) {
              for (let k = random.below(4) + 1; k > 0; --k) bytes[random.below(bytes.length)] = random.below(256);
            } else if (how === 1) {
              bytes = state.subarray(0, random.below(state.length));
            } else if (how === 2) {
              bytes = new Uint8Array(state.length + random.below(9) + 1);
              bytes.set(state);
            } else {
              bytes = Uint8Array.from({ length: random.below(state.length + 64) }, () => random.below(256));
            }
            const before = values();
            if (p.loadState(bytes)) {
              for (const v of values()) assert.ok(v >= 0 && v <= 1, `${where}: a loaded value ${v}`);
            } else {
              assert.deepEqual(values(), before, `${where}: a refused state changed the values`);
            }
            break;
          }
          case 4: {
            const frames = random.next() < 0.9 ? random.below(p.maxFrames) + 1 : random.pick([0, 1, p.maxFrames]);
            noise(random, p.inputView().subarray(0, frames));
            p.processInPlace(frames);
            for (const out of [p.leftView(), p.rightView()]) {
              for (let k = 0; k < frames; ++k) {
                assert.ok(Number.isFinite(out[k]), `${where}: output ${out[k]} at ${k} of ${frames}`);
              }
            }
            break;
          }
          case 5:
            // The exports themselves, past the checks of processor.js.
            e.qmt_process(random.pick([-1, -2147483648, 2147483647, 4096]));
            e.qmt_value(random.pick(HOSTILE_INDICES));
            e.qmt_value_text(random.pick(HOSTILE_INDICES));
            e.qmt_parameter_name(random.pick(HOSTILE_INDICES));
            e.qmt_program_name(random.pick(HOSTILE_INDICES));
            e.qmt_sound_name(random.pick(HOSTILE_INDICES));
            e.qmt_load_state(random.pick([-1, 2147483647, e.qmt_state_capacity() + 1]));
            break;
          default:
            p.valueText(random.below(p.parameterCount));
            break;
        }
        assert.equal(e.memory.buffer.byteLength, memoryBytes, `${where}: the memory grew`);
      }
    });

    test('the editor takes any input, edits within 0..1 in whole gestures', async () => {
      const random = generator(seed ^ 0x5eed);
      const open = new Map();
      const edits = [];
      const editor = await createEditor(moduleBytes(name, 'editor'), {
        onBeginEdit: (i) => { open.set(i, (open.get(i) ?? 0) + 1); edits.push(['begin', i]); },
        onEdit: (i, v) => edits.push(['value', i, v]),
        onEndEdit: (i) => { open.set(i, (open.get(i) ?? 0) - 1); edits.push(['end', i]); },
      });
      const memory = editor._memory;
      const memoryBytes = memory.buffer.byteLength;
      const KEYS = ['ArrowUp', 'ArrowDown', 'PageUp', 'PageDown', 'Home', 'End', 'Delete', 'Tab',
        'Enter', 'Escape', 'Backspace', 'ArrowLeft', 'ArrowRight', 'a', '5', '.', '-', '%', ' ', 'é', '€', ''];
      const TEXTS = ['0.5', '-6 dB', '75 %', 'abc', '1e999', 'nan', '', '9'.repeat(300), 'ünïcødé ✓', '\u0000\u0007'];
      let scale = 1;
      editor.open(1);
      const editorSteps = Math.round(steps * 1500 / 4000);
      for (let step = 0; step < editorSteps; ++step) {
        const where = `${name}, seed ${seed}, step ${step}`;
        const place = () => (random.next() < 0.9
          ? [random.below(editor.width + 1), random.below(editor.height + 1)]
          : [random.pick([-1, -100000, 100000, 2147483647]), random.pick([-1, 65536, -2147483648])]);
        const mods = random.below(16);
        switch (random.below(12)) {
          case 0: {
            scale = random.next() < 0.8 ? random.pick([1, 1.25, 1.5, 1.75, 2, 2.5, 3]) : random.pick(HOSTILE_NUMBERS);
            try {
              editor.open(scale);
            } catch (error) {
              assert.equal(error.message, 'the editor could not be opened', where);
              editor.open(1);
            }
            break;
          }
          case 1:
            editor.close();
            editor.open(1);
            break;
          case 2: editor.pointerDown(...place(), random.below(3), mods); break;
          case 3: case 4: editor.pointerMove(...place(), mods); break;
          case 5: editor.pointerUp(...place(), random.below(3), mods); break;
          case 6: editor.doubleClick(...place(), mods); break;
          case 7: editor.wheel(...place(), random.pick([-100, 100, -3, 0.5]), mods); break;
          case 8: editor.keyDown(random.pick(KEYS), mods); break;
          case 9: editor.text(random.pick(TEXTS)); break;
          case 10: editor.focus(random.next() < 0.5); break;
          default:
            editor.setValue(random.next() < 0.8 ? random.below(9) : random.pick(HOSTILE_INDICES), hostileNumber(random));
            break;
        }
        const changed = editor.paint();
        if (changed !== null) {
          assert.ok(changed.x >= 0 && changed.y >= 0 && changed.width > 0 && changed.height > 0 &&
            changed.x + changed.width <= editor.width && changed.y + changed.height <= editor.height,
          `${where}: damage ${JSON.stringify(changed)} of ${editor.width}x${editor.height}`);
        }
        assert.equal(editor.pixels().length, editor.width * editor.height * 4, where);
        assert.equal(memory.buffer.byteLength, memoryBytes, `${where}: the memory grew`);
      }
      // Every gesture ends with its buttons up and the editor closed.
      for (const button of [0, 1, 2]) editor.pointerUp(0, 0, button, 0);
      editor.close();
      for (const [kind, i, v] of edits) {
        if (kind === 'value') {
          assert.ok(v >= 0 && v <= 1, `${name}: an edit of ${i} to ${v}`);
        }
      }
      for (const [i, count] of open) {
        assert.equal(count, 0, `${name}: parameter ${i} has ${count} gestures left open`);
      }
      assert.ok(edits.length > 0, `${name}: the run made no edit at all`);
    });
  });
}
