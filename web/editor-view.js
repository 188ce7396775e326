// The effect's editor on a canvas: the editor module draws into its own pixels at a scale
// for the screen's, the canvas shows them on whole device pixels, and the
// pointer, wheel, keys and typed text go back to the editor in device pixels.
import {createEditor} from './lib/editor.js';

const SCALES = [1, 1.5, 2, 3];

// The largest of the usual editor scales not above the device pixel ratio (1 below 1).
function usualScaleFor(ratio) {
    let chosen = SCALES[0];
    for (const scale of SCALES) {
        if (scale <= ratio + 1e-6) {
            chosen = scale;
        }
    }
    return chosen;
}

// Two taps this close in time (milliseconds) and place (logical pixels) are a double-click.
const DOUBLE_TAP_MS = 400;
const DOUBLE_TAP_DISTANCE = 12;

function modifiers(event) {
    return (event.shiftKey ? 1 : 0) | (event.ctrlKey ? 2 : 0) | (event.altKey ? 4 : 0) |
           (event.metaKey ? 8 : 0);
}

export class EditorView {
    // canvas: the page's canvas; module: the compiled editor module; edits: the callbacks
    // {onBeginEdit, onEdit, onEndEdit}.
    static async create(canvas, module, edits) {
        const editor = await createEditor(module, edits);
        return new EditorView(canvas, editor);
    }

    constructor(canvas, editor) {
        this.canvas = canvas;
        this.editor = editor;
        this.context = canvas.getContext('2d', {alpha: false});
        this.image = null;
        this.scale = 0;
        this.factor = 1;
        this.dragging = false;
        // The finger or pen on the canvas (its pointer id), the last tap and when one ended.
        this.touch = null;
        this.lastTap = null;
        this.touchEnded = -Infinity;
        this.frame = 0;
        this.paints = 0;
        this.listen();
        this.openAt(window.devicePixelRatio || 1);
        this.watchRatio();
        // The layout around the canvas changes with the window's width and what the page shows.
        new ResizeObserver(() => this.snap()).observe(document.body);
    }

    // Opens the editor for the ratio: at the ratio itself where the editor has artwork for it,
    // else at a half or a third of it shown two or three times as large, pixel for pixel;
    // else at the largest usual scale below the ratio, one canvas pixel on one device pixel (a
    // little smaller, still crisp).
    openAt(ratio) {
        if (this.scale !== 0) {
            this.editor.close();
        }
        let chosen = null;
        for (let factor = 1; factor <= 3 && chosen === null; ++factor) {
            const scale = ratio / factor;
            if (scale < 1 - 1e-6) {
                break;
            }
            const size = this.editor.open(scale);
            if (Math.abs(size.width / this.editor.logicalWidth - scale) < 0.01) {
                chosen = {scale, factor, size};
            } else {
                this.editor.close();
            }
        }
        if (chosen === null) {
            const scale = usualScaleFor(ratio);
            chosen = {scale, factor: 1, size: this.editor.open(scale)};
        }
        this.scale = chosen.scale;
        this.factor = chosen.factor;
        this.width = chosen.size.width;
        this.height = chosen.size.height;
        // The page lays out in 1/64 of a CSS pixel: a canvas whose CSS size is no such
        // multiple would be resampled to fit. A column or row of the page's colour beside the
        // picture makes it one.
        const whole = (n) => {
            for (let padded = n; padded < n + 8; ++padded) {
                const css = padded * chosen.factor * 64 / ratio;
                if (Math.abs(css - Math.round(css)) < 1e-6) {
                    return padded;
                }
            }
            return n;
        };
        this.canvas.width = whole(this.width);
        this.canvas.height = whole(this.height);
        this.image = null;
        this.canvas.style.width = `${this.canvas.width * chosen.factor / ratio}px`;
        this.canvas.style.height = `${this.canvas.height * chosen.factor / ratio}px`;
        this.context.fillStyle = getComputedStyle(document.body).backgroundColor;
        this.context.fillRect(0, 0, this.canvas.width, this.canvas.height);
        this.snap();
        this.paint(true);
        if (performance.getEntriesByName('editor-painted').length === 0) {
            performance.mark('editor-painted');
        }
    }

    // Moves the canvas onto whole device pixels (the page's layout may put it between them,
    // where the browser would resample the picture).
    snap() {
        const ratio = window.devicePixelRatio || 1;
        this.canvas.style.transform = '';
        const box = this.canvas.getBoundingClientRect();
        const dx = Math.round(box.left * ratio) / ratio - box.left;
        const dy = Math.round(box.top * ratio) / ratio - box.top;
        if (dx !== 0 || dy !== 0) {
            this.canvas.style.transform = `translate(${dx}px, ${dy}px)`;
        }
    }

    // Follows the ratio as the window moves between screens or the page is zoomed.
    watchRatio() {
        const ratio = window.devicePixelRatio || 1;
        const query = window.matchMedia(`(resolution: ${ratio}dppx)`);
        query.addEventListener('change', () => {
            this.openAt(window.devicePixelRatio || 1);
            this.watchRatio();
        }, {once: true});
    }

    // Copies what changed since the last paint onto the canvas; all of it when whole is true.
    paint(whole = false) {
        const changed = this.editor.paint();
        if (changed === null && !whole) {
            return false;
        }
        const pixels = this.editor.pixels();
        if (this.image === null || this.image.data !== pixels) {
            this.image = new ImageData(pixels, this.width, this.height);
        }
        if (whole || changed === null) {
            this.context.putImageData(this.image, 0, 0);
        } else {
            this.context.putImageData(this.image, 0, 0, changed.x, changed.y, changed.width,
                                      changed.height);
        }
        ++this.paints;
        return true;
    }

    // Paints on every animation frame that has something new (the editor's own timers, such
    // as a text field's caret, included).
    run() {
        const tick = () => {
            this.paint();
            this.frame = requestAnimationFrame(tick);
        };
        this.frame = requestAnimationFrame(tick);
    }

    setValue(index, value) {
        this.editor.setValue(index, value);
    }

    // Device pixels of the canvas under the event.
    at(event) {
        const box = this.canvas.getBoundingClientRect();
        const x = Math.floor((event.clientX - box.left) * this.canvas.width / box.width);
        const y = Math.floor((event.clientY - box.top) * this.canvas.height / box.height);
        return [Math.max(0, Math.min(this.canvas.width - 1, x)),
                Math.max(0, Math.min(this.canvas.height - 1, y))];
    }

    listen() {
        const canvas = this.canvas;
        const editor = this.editor;
        canvas.addEventListener('contextmenu', (event) => event.preventDefault());
        canvas.addEventListener('mousedown', (event) => {
            event.preventDefault();
            canvas.focus();
            const [x, y] = this.at(event);
            editor.pointerDown(x, y, event.button, modifiers(event));
            this.dragging = true;
            this.paint();
        });
        // Moves and the release go to the editor wherever the pointer is while a button is
        // down, as a captured mouse does natively.
        window.addEventListener('mousemove', (event) => {
            if (this.dragging || event.target === canvas) {
                const [x, y] = this.at(event);
                editor.pointerMove(x, y, modifiers(event));
            }
        });
        // Away from the editor: nothing of it is under the pointer (a wheel run over a slider
        // ends, as natively when the pointer leaves it).
        canvas.addEventListener('mouseleave', () => {
            if (!this.dragging && this.touch === null) {
                editor.pointerMove(-1, -1, 0);
            }
        });
        window.addEventListener('mouseup', (event) => {
            if (!this.dragging) {
                return;
            }
            this.dragging = event.buttons !== 0;
            const [x, y] = this.at(event);
            editor.pointerUp(x, y, event.button, modifiers(event));
            this.paint();
        });
        // After both presses and releases, as the editor expects it. A double tap is told
        // by the touch handling below, which some browsers follow with a dblclick of their own.
        canvas.addEventListener('dblclick', (event) => {
            if (event.button === 0 && event.timeStamp - this.touchEnded > DOUBLE_TAP_MS) {
                const [x, y] = this.at(event);
                editor.doubleClick(x, y, modifiers(event));
                this.paint();
            }
        });
        this.listenToTouch();
        canvas.addEventListener('wheel', (event) => {
            event.preventDefault();
            const [x, y] = this.at(event);
            // Shift turns a wheel sideways in some browsers: its notch is still the wheel's.
            const delta = event.deltaY !== 0 ? event.deltaY : event.shiftKey ? event.deltaX : 0;
            editor.wheel(x, y, delta, modifiers(event));
            this.paint();
        }, {passive: false});
        canvas.addEventListener('keydown', (event) => {
            // A printable key types its character too, into a value field that is open.
            if (editor.keyDown(event.key, modifiers(event))) {
                event.preventDefault();
            } else if (event.key === 'Escape') {
                // Tab goes round the editor's sliders, as natively; Escape (when no typed
                // value is open) hands the keyboard back to the page.
                this.onLeave?.();
            }
            this.paint();
        });
        // Text that comes whole (a paste) goes to a value field that is open.
        canvas.addEventListener('paste', (event) => {
            editor.text(event.clipboardData.getData('text/plain'));
            event.preventDefault();
            this.paint();
        });
        canvas.addEventListener('focus', () => {
            editor.focus(true);
            this.paint();
        });
        canvas.addEventListener('blur', () => {
            editor.focus(false);
            this.paint();
        });
    }

    // A finger or a pen is the left button, held while it touches (one at a time: a second
    // finger is left to the browser); two taps in a short time at about one place are a
    // double-click. Pointer events for these alone: the mouse keeps the handling above.
    listenToTouch() {
        const canvas = this.canvas;
        const editor = this.editor;
        canvas.addEventListener('pointerdown', (event) => {
            if (event.pointerType === 'mouse' || !event.isPrimary || this.touch !== null) {
                return;
            }
            // No mouse events made up from the touch.
            event.preventDefault();
            canvas.setPointerCapture(event.pointerId);
            canvas.focus();
            this.touch = event.pointerId;
            const [x, y] = this.at(event);
            editor.pointerDown(x, y, 0, modifiers(event));
            this.paint();
        });
        canvas.addEventListener('pointermove', (event) => {
            if (event.pointerId === this.touch) {
                const [x, y] = this.at(event);
                editor.pointerMove(x, y, modifiers(event));
            }
        });
        const lift = (event) => {
            if (event.pointerId !== this.touch) {
                return;
            }
            this.touch = null;
            this.touchEnded = event.timeStamp;
            const [x, y] = this.at(event);
            editor.pointerUp(x, y, 0, modifiers(event));
            const last = this.lastTap;
            const near = (a, b) => Math.abs(a - b) <= DOUBLE_TAP_DISTANCE * this.scale;
            if (event.type === 'pointerup' && last !== null &&
                event.timeStamp - last.time <= DOUBLE_TAP_MS && near(x, last.x) && near(y, last.y)) {
                editor.doubleClick(x, y, modifiers(event));
                this.lastTap = null;
            } else {
                this.lastTap = event.type === 'pointerup' ? {time: event.timeStamp, x, y} : null;
            }
            this.paint();
        };
        canvas.addEventListener('pointerup', lift);
        canvas.addEventListener('pointercancel', lift);
    }
}
