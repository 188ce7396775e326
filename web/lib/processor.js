// The effect's processing in a page, an AudioWorkletGlobalScope or Node: the processor module
// (<name>-processor.wasm) of one effect, instantiated once, with its own fixed memory. After
// createProcessor returns, nothing here allocates on the processing path: process() copies into
// and out of the module's own buffers, processInPlace() not even that.

import { compiled, cString, moduleImports } from './wasi.js';

/**
 * @typedef {Object} ParameterInfo
 * @property {string} name          the host's name of the parameter (at most 8 characters)
 * @property {string} unit          its unit text ("dB", "%"; may be empty)
 * @property {string} symbol        its stable symbol (as the LV2 port and the CLAP parameter)
 * @property {number} defaultValue  the value a program starts with, 0..1
 */

/**
 * One instance of one effect.
 */
export class Processor {
  /** @param {WebAssembly.Instance} instance */
  constructor(instance) {
    const e = instance.exports;
    this._e = e;
    this._memory = e.memory;
    // Kept apart: the exports object has many properties, and the engines look them up the
    // slow way, which would cost a light effect's quantum a tenth of its time.
    this._process = e.qmt_process;
    this._setValue = e.qmt_set_value;
    /** The largest block process() and processInPlace() take, in frames (at least 128). */
    this.maxFrames = e.qmt_max_frames();
    /** The effect's name, as hosts list it. */
    this.name = cString(this._memory, e.qmt_plugin_name());
    /** Number of parameters. */
    this.parameterCount = e.qmt_parameter_count();
    /** @type {ParameterInfo[]} */
    this.parameters = [];
    for (let i = 0; i < this.parameterCount; ++i) {
      this.parameters.push({
        name: cString(this._memory, e.qmt_parameter_name(i)).trim(),
        unit: cString(this._memory, e.qmt_parameter_unit(i)).trim(),
        symbol: cString(this._memory, e.qmt_parameter_symbol(i)),
        defaultValue: e.qmt_parameter_default(i),
      });
    }
    /** Number of programs (16); programs are numbered from 0, as `plughost --program`. */
    this.programCount = e.qmt_program_count();
    /** Number of factory sounds (named settings, beside the 16 programs). */
    this.soundCount = e.qmt_sound_count();
    const frames = this.maxFrames;
    this._input = new Float32Array(this._memory.buffer, e.qmt_input_buffer(), frames);
    this._left = new Float32Array(this._memory.buffer, e.qmt_left_buffer(), frames);
    this._right = new Float32Array(this._memory.buffer, e.qmt_right_buffer(), frames);
  }

  /**
   * A parameter's value, 0..1 as VST 2 has them (the value last set, as it was set).
   * @param {number} i
   */
  value(i) {
    return this._e.qmt_value(i);
  }

  /**
   * Sets a parameter's value as a VST 2 host does: stored as given, and the processing takes
   * it from its next block (a value outside 0..1 or not finite is handled as the native
   * plug-ins handle it: the output stays finite). An index that is no parameter does nothing.
   * Call it between blocks (in a worklet: before process() of the quantum it applies to).
   * @param {number} i
   * @param {number} v
   */
  setValue(i, v) {
    this._setValue(i, v);
  }

  /**
   * The host text of the current value ("-6.0", "250"), as `plughost info` shows it.
   * @param {number} i
   * @returns {string}
   */
  valueText(i) {
    return cString(this._memory, this._e.qmt_value_text(i)).trim();
  }

  /**
   * A program's name.
   * @param {number} k from 0
   * @returns {string}
   */
  programName(k) {
    return cString(this._memory, this._e.qmt_program_name(k));
  }

  /** The current program, from 0. */
  program() {
    return this._e.qmt_program();
  }

  /**
   * Makes a program current and applies its values; a number outside the bank does nothing.
   * @param {number} k from 0
   */
  setProgram(k) {
    this._e.qmt_set_program(k);
  }

  /**
   * A factory sound's name.
   * @param {number} k from 0
   * @returns {string}
   */
  soundName(k) {
    return cString(this._memory, this._e.qmt_sound_name(k));
  }

  /**
   * Applies a factory sound's values to the current program (its name stays), as the native
   * plug-ins load one; false, changing nothing, for no such sound.
   * @param {number} k from 0
   * @returns {boolean}
   */
  loadSound(k) {
    return this._e.qmt_load_sound(k) !== 0;
  }

  /**
   * The whole state (current program, values, the bank with its names) as the CLAP plug-ins
   * save it.
   * @returns {Uint8Array} a copy
   */
  saveState() {
    const size = this._e.qmt_save_state();
    if (size <= 0) {
      return new Uint8Array(0);
    }
    return new Uint8Array(this._memory.buffer, this._e.qmt_state_buffer(), size).slice();
  }

  /**
   * Restores a state saveState made for the same effect; false (and nothing changed) for
   * anything else: another effect, a newer version, bytes cut short, a value not finite.
   * @param {Uint8Array|ArrayBuffer} bytes
   * @returns {boolean}
   */
  loadState(bytes) {
    const data = bytes instanceof Uint8Array ? bytes : new Uint8Array(bytes);
    if (data.length > this._e.qmt_state_capacity()) {
      return false;
    }
    new Uint8Array(this._memory.buffer, this._e.qmt_state_buffer(), data.length).set(data);
    return this._e.qmt_load_state(data.length) !== 0;
  }

  /**
   * Processes one block of the mono input into the two outputs (replacing them). Allocates
   * nothing.
   * @param {Float32Array} input
   * @param {Float32Array} left
   * @param {Float32Array} right
   */
  process(input, left, right) {
    const frames = input.length;
    if (frames > this.maxFrames || left.length < frames || right.length < frames) {
      throw new RangeError(`a block of at most ${this.maxFrames} frames, outputs as long`);
    }
    this._input.set(input);
    this._process(frames);
    // Copied by hand: a subarray would be a new object on every block.
    const l = this._left;
    const r = this._right;
    for (let k = 0; k < frames; ++k) {
      left[k] = l[k];
      right[k] = r[k];
    }
  }

  /** The module's input buffer (maxFrames samples): write a block here for processInPlace. */
  inputView() {
    return this._input;
  }

  /** The module's left output buffer (maxFrames samples). */
  leftView() {
    return this._left;
  }

  /** The module's right output buffer (maxFrames samples). */
  rightView() {
    return this._right;
  }

  /**
   * Processes the first frames of inputView() into leftView() and rightView(): no copy at all.
   * @param {number} frames at most maxFrames
   */
  processInPlace(frames) {
    if (!(frames >= 0 && frames <= this.maxFrames)) {
      throw new RangeError(`a block of at most ${this.maxFrames} frames`);
    }
    this._process(frames | 0);
  }
}

/**
 * One instance of the effect of a processor module, at a sample rate (stored for the host's
 * sake: the effects work at 44100 samples per second whatever it is, as natively).
 * @param {WebAssembly.Module|ArrayBuffer|ArrayBufferView} moduleOrBytes <name>-processor.wasm
 * @param {number} sampleRate
 * @returns {Promise<Processor>}
 */
export async function createProcessor(moduleOrBytes, sampleRate) {
  const module = await compiled(moduleOrBytes);
  let instance = null;
  const imports = moduleImports(module, () => instance.exports.memory);
  instance = await WebAssembly.instantiate(module, imports);
  instance.exports._initialize?.();
  if (!instance.exports.qmt_create(sampleRate)) {
    throw new Error('the effect could not be made (out of memory)');
  }
  return new Processor(instance);
}
