// The effect's editor in a page (or Node): the editor module (<name>-editor.wasm) of one
// effect, the same editor the plug-ins open, drawing into pixels of its own. The page shows
// pixels() on a canvas and routes the pointer, the wheel, keys and typed text here; the
// editor's edits come out through the callbacks, one gesture as begin, values, end.
//
// A drag follows the pointer inside the module, as natively: the module pauses there between
// pointer events (the module is built with Binaryen's asyncify for this) and goes on with the
// next pointerMove or pointerUp. The other calls (paint, setValue) may come in meanwhile.

import { compiled, cString, moduleImports } from './wasi.js';

/** Modifier bits of the input calls. */
export const SHIFT = 1;
export const CTRL = 2;
export const ALT = 4;
export const META = 8;

// Buttons as the pointer events number them: 0 main, 1 middle, 2 secondary.
const BUTTON_BITS = [1, 4, 2];
// The bytes the module keeps for a paused call (its locals while it waits).
const ASYNCIFY_NORMAL = 0;
const ASYNCIFY_UNWINDING = 1;
const ASYNCIFY_REWINDING = 2;

/**
 * @typedef {Object} EditCallbacks
 * @property {(index: number) => void} [onBeginEdit]           a gesture on a parameter begins
 * @property {(index: number, value: number) => void} [onEdit] the parameter takes the value 0..1
 * @property {(index: number) => void} [onEndEdit]             the gesture ends
 */

/**
 * @typedef {Object} Rect
 * @property {number} x
 * @property {number} y
 * @property {number} width
 * @property {number} height
 */

export class Editor {
  /**
   * @param {WebAssembly.Instance} instance
   * @param {EditCallbacks} callbacks
   */
  constructor(instance, callbacks) {
    this._e = instance.exports;
    this._memory = this._e.memory;
    this._callbacks = callbacks;
    /** The editor's size at scale 1 (its logical size). */
    this.logicalWidth = this._e.qmt_editor_logical_width();
    this.logicalHeight = this._e.qmt_editor_logical_height();
    /** The effect's name, as hosts list it. */
    this.name = cString(this._memory, this._e.qmt_editor_plugin_name());
    /** Size in device pixels while open. */
    this.width = 0;
    this.height = 0;
    this._buttons = 0;
    this._paused = null; // the call the module paused in: [export, arguments]
    this._running = false; // inside an input call
    this._pixels = null;
    this._damage = new Int32Array(this._memory.buffer, this._e.qmt_editor_damage(), 4);
    this._pause = this._e.qmt_editor_pause_buffer();
    this._pauseSize = this._e.qmt_editor_pause_buffer_size();
  }

  /**
   * Opens the editor at a scale and returns its size in device pixels. The scales are the
   * native editors' (1, 1.25, 1.5, 1.75, 2, 2.5 and 3, with artwork for each); another is
   * taken to the nearest of them: size the canvas by what this returns. The whole picture is damaged: the next paint() returns it all.
   * @param {number} scale
   * @returns {{width: number, height: number}}
   */
  open(scale) {
    this._finishGesture();
    if (!this._e.qmt_editor_open(scale)) {
      throw new Error('the editor could not be opened');
    }
    this.width = this._e.qmt_editor_width();
    this.height = this._e.qmt_editor_height();
    this._pixels = new Uint8ClampedArray(this._memory.buffer, this._e.qmt_editor_pixels(),
      this.width * this.height * 4);
    return { width: this.width, height: this.height };
  }

  /** Closes the editor (a gesture under way ends first). */
  close() {
    this._finishGesture();
    this._e.qmt_editor_close();
    this.width = 0;
    this.height = 0;
    this._pixels = null;
  }

  /**
   * A value changed outside the editor (a program, the address, the processor): the editor
   * shows it at its next paint. No callback follows.
   * @param {number} i
   * @param {number} v 0..1
   */
  setValue(i, v) {
    this._e.qmt_editor_set_value(i, v);
  }

  /**
   * Brings the picture up to date and says what changed since the last paint, in device
   * pixels, or null when nothing did.
   * @returns {Rect|null}
   */
  paint() {
    if (!this._e.qmt_editor_paint()) {
      return null;
    }
    const d = this._damage;
    return { x: d[0], y: d[1], width: d[2], height: d[3] };
  }

  /**
   * The picture: RGBA, width * height * 4 bytes, rows from the top; a view of the module's
   * memory, valid until the editor is opened again or closed.
   * @returns {Uint8ClampedArray}
   */
  pixels() {
    return this._pixels;
  }

  /**
   * A button went down at (x, y), in device pixels of the canvas.
   * @param {number} x
   * @param {number} y
   * @param {number} button 0 main, 1 middle, 2 secondary (as PointerEvent.button)
   * @param {number} mods SHIFT | CTRL | ALT | META
   */
  pointerDown(x, y, button, mods) {
    this._buttons |= BUTTON_BITS[button] ?? 0;
    this._input(x, y, mods);
    if (this._paused) {
      this._resume();
      return;
    }
    this._run('qmt_editor_pointer_down', x, y, button, mods);
  }

  /**
   * The pointer moved (with or without a button held).
   * @param {number} x
   * @param {number} y
   * @param {number} mods
   */
  pointerMove(x, y, mods) {
    this._input(x, y, mods);
    if (this._paused) {
      this._resume();
      return;
    }
    this._run('qmt_editor_pointer_move', x, y, mods);
  }

  /**
   * A button went up.
   * @param {number} x
   * @param {number} y
   * @param {number} button
   * @param {number} mods
   */
  pointerUp(x, y, button, mods) {
    this._buttons &= ~(BUTTON_BITS[button] ?? 0);
    // A drag ends with its button: the keys still held do not keep it going here, as a page
    // hears no key releases of its own once the pointer is up.
    this._input(x, y, this._buttons ? mods : 0);
    if (this._paused) {
      // The drag sees the button up and ends; the release itself follows, as natively the
      // button-up message comes after the drag's loop.
      this._resume();
      if (this._paused) {
        return;
      }
    }
    this._run('qmt_editor_pointer_up', x, y, button, mods);
  }

  /**
   * The second press of a double click of the main button, in place of its pointerDown (a
   * pointerdown with PointerEvent.detail 2), as the system reports a double click; its
   * pointerUp follows as usual. A control that takes double clicks resets or opens its value
   * field; another takes it as a press.
   * @param {number} x
   * @param {number} y
   * @param {number} mods
   */
  doubleClick(x, y, mods) {
    this._finishGesture();
    this._input(x, y, mods);
    this._run('qmt_editor_double_click', x, y, mods);
  }

  /**
   * The wheel turned over (x, y); deltaY as WheelEvent.deltaY (positive: towards the user,
   * which lowers a slider), one notch for each call. Notches in a row on one control are one
   * gesture, as natively: it ends at a later paint() once the pointer has left the control
   * or half a second has passed.
   * @param {number} x
   * @param {number} y
   * @param {number} deltaY
   * @param {number} mods
   */
  wheel(x, y, deltaY, mods) {
    if (this._paused || !(deltaY !== 0)) {
      return;
    }
    this._input(x, y, mods);
    this._run('qmt_editor_wheel', x, y, deltaY > 0 ? -1 : 1, mods);
  }

  /**
   * A key went down while the editor has the focus.
   * @param {string} key KeyboardEvent.key ("ArrowUp", "Enter", "a")
   * @param {number} mods
   * @returns {boolean} whether the editor used it (the page then prevents the default)
   */
  keyDown(key, mods) {
    if (this._paused) {
      return false;
    }
    const code = virtualKey(key);
    // A printable character types itself as well (into the value field, when one is open).
    const character = key.length === 1 ? key.charCodeAt(0) : 0;
    if (code === 0 && (character === 0 || character > 255)) {
      return false;
    }
    return this._run('qmt_editor_key_down', code, character, mods) !== 0;
  }

  /**
   * Text typed (an input method's result, a paste) into the value field, when one is open;
   * characters beyond Latin-1 are left out.
   * @param {string} string
   */
  text(string) {
    if (this._paused) {
      return;
    }
    for (const c of string) {
      const code = c.codePointAt(0);
      if (code >= 32 && code <= 255) {
        this._run('qmt_editor_char', code);
      }
    }
  }

  /**
   * The canvas gained or lost the keyboard focus (the editor draws its focus mark only while
   * it has it; losing it ends a value field as natively).
   * @param {boolean} has
   */
  focus(has) {
    this._finishGesture();
    this._run('qmt_editor_focus', has ? 1 : 0);
  }

  _input(x, y, mods) {
    this._e.qmt_editor_input(x, y, this._buttons, mods);
  }

  // Calls an export; when the module pauses inside it (a drag waits for the pointer), the
  // call is remembered for _resume.
  _run(name, ...args) {
    this._running = true;
    let result;
    try {
      result = this._e[name](...args);
    } finally {
      this._running = false;
    }
    if (this._e.asyncify_get_state() === ASYNCIFY_UNWINDING) {
      this._e.asyncify_stop_unwind();
      this._paused = [name, args];
      return 0;
    }
    return result;
  }

  _resume() {
    const [name, args] = this._paused;
    this._paused = null;
    this._e.asyncify_start_rewind(this._pause);
    this._run(name, ...args);
  }

  // Lets a drag under way end (its button released) before another call.
  _finishGesture() {
    for (let guard = 0; this._paused && guard < 100; ++guard) {
      this._buttons = 0;
      this._e.qmt_editor_input(-1, -1, 0, 0);
      this._resume();
    }
  }

  // The module's wait in a drag: pause it until the next pointer event.
  _poll(input, output, count, eventCount) {
    const dv = new DataView(this._memory.buffer);
    // The wait "ended on its own": one event, the clock's, with no error.
    if (count > 0) {
      for (let k = 0; k < 32; k += 4) {
        dv.setUint32(output + k, 0, true);
      }
      dv.setBigUint64(output, dv.getBigUint64(input, true), true);
    }
    dv.setUint32(eventCount, count > 0 ? 1 : 0, true);
    const state = this._e.asyncify_get_state();
    if (state === ASYNCIFY_REWINDING) {
      this._e.asyncify_stop_rewind();
      return 0;
    }
    // Only an input call pauses (a drag); a wait inside paint() or setValue() returns at once.
    if (state === ASYNCIFY_NORMAL && this._running && this._buttons !== 0) {
      dv.setUint32(this._pause, this._pause + 8, true);
      dv.setUint32(this._pause + 4, this._pause + this._pauseSize, true);
      this._e.asyncify_start_unwind(this._pause);
    }
    return 0;
  }
}

// The Windows virtual key of a KeyboardEvent.key: the keys the editors use, letters and
// digits; 0 for the others.
function virtualKey(key) {
  const named = {
    ArrowUp: 0x26, ArrowDown: 0x28, ArrowLeft: 0x25, ArrowRight: 0x27,
    PageUp: 0x21, PageDown: 0x22, Home: 0x24, End: 0x23,
    Delete: 0x2e, Backspace: 0x08, Tab: 0x09, Enter: 0x0d, Escape: 0x1b, ' ': 0x20,
  };
  if (key in named) {
    return named[key];
  }
  if (key.length === 1) {
    const c = key.toUpperCase().charCodeAt(0);
    if ((c >= 0x41 && c <= 0x5a) || (c >= 0x30 && c <= 0x39)) {
      return c;
    }
  }
  return 0;
}

/**
 * The editor of an editor module, closed (open() it at a scale).
 * @param {WebAssembly.Module|ArrayBuffer|ArrayBufferView} moduleOrBytes <name>-editor.wasm
 * @param {EditCallbacks} callbacks
 * @returns {Promise<Editor>}
 */
export async function createEditor(moduleOrBytes, callbacks = {}) {
  const module = await compiled(moduleOrBytes);
  let instance = null;
  let editor = null;
  const own = {
    env: {
      qmt_begin_edit: (i) => callbacks.onBeginEdit?.(i),
      qmt_edit: (i, v) => callbacks.onEdit?.(i, v),
      qmt_end_edit: (i) => callbacks.onEndEdit?.(i),
    },
  };
  const hooks = { pollOneoff: (...args) => editor._poll(...args) };
  const imports = moduleImports(module, () => instance.exports.memory, own, hooks);
  instance = await WebAssembly.instantiate(module, imports);
  instance.exports._initialize?.();
  if (!instance.exports.qmt_editor_create()) {
    throw new Error('the editor could not be made (out of memory)');
  }
  editor = new Editor(instance, callbacks);
  return editor;
}
