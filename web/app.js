// The page: the index of the effects, or one effect (?plugin=) with its editor, the
// program menu, the input, the player and Render to WAV. The page's main thread holds the
// effect's values (a processor instance of its own, which no audio passes through); the
// audio thread's processor and the editor follow it.
import {createProcessor} from './lib/processor.js';
import {EditorView} from './editor-view.js';
import {formatAddress, parseAddress} from './address.js';
import {DecodeError, decodeInput} from './input.js';
import {writeFloatWav} from './wav.js';

// The site's effects, from the list the build writes beside their modules: [{name, id,
// summary}], in menu order.
const LIST_URL = 'modules/effects.json';
// The rate of the instances that only hold values (a render makes its own at the input's).
const HOLDING_RATE = 48000;
// Frames per processing call of a render, as the native host's render command uses.
const RENDER_BLOCK = 512;
// The address follows the values at most this often while a gesture lasts.
const ADDRESS_INTERVAL_MS = 250;

const $ = (id) => document.getElementById(id);

// Says what went wrong, below what is already said; say('') clears it all.
function say(text) {
    const box = $('message');
    if (!text) {
        box.replaceChildren();
    } else {
        const line = document.createElement('span');
        line.textContent = text;
        box.append(...(box.childElementCount > 0 ? [document.createElement('br')] : []), line);
    }
    box.hidden = box.childElementCount === 0;
}

async function compile(url) {
    const response = await fetch(url);
    if (!response.ok) {
        throw new Error(`${url}: HTTP ${response.status}`);
    }
    // Compiled while it downloads, where the server names the type as WebAssembly's.
    if (typeof WebAssembly.compileStreaming === 'function' &&
        (response.headers.get('Content-Type') ?? '').startsWith('application/wasm')) {
        return WebAssembly.compileStreaming(response);
    }
    return WebAssembly.compile(await response.arrayBuffer());
}

function hasAudioWorklet() {
    return typeof AudioContext === 'function' && typeof AudioWorkletNode === 'function' &&
           'audioWorklet' in AudioContext.prototype;
}

// "A, B and C".
function joinNames(names) {
    return names.length < 2 ? names.join('') : `${names.slice(0, -1).join(', ')} and ${names.at(-1)}`;
}

async function loadList() {
    const response = await fetch(LIST_URL);
    if (!response.ok) {
        throw new Error(`${LIST_URL}: HTTP ${response.status}`);
    }
    const list = await response.json();
    if (!Array.isArray(list) || list.length === 0 ||
        !list.every((e) => typeof e?.name === 'string' && typeof e?.id === 'string' &&
                           typeof e?.summary === 'string')) {
        throw new Error(`${LIST_URL} is not a list of effects`);
    }
    return list;
}

// The site's name in the title and the header, and the index's items.
function showList(list) {
    const siteName = joinNames(list.map((e) => e.name));
    document.title = siteName;
    $('site-name').textContent = siteName;
    const items = list.map((effect) => {
        const item = document.createElement('li');
        const link = document.createElement('a');
        link.href = `?plugin=${encodeURIComponent(effect.id)}`;
        const name = document.createElement('strong');
        name.textContent = effect.name;
        link.append(name);
        const summary = document.createElement('span');
        summary.textContent = effect.summary;
        item.append(link, ' ', summary);
        return item;
    });
    $('effects').replaceChildren(...items);
    return siteName;
}

class EffectPage {
    constructor(effect, siteName, modules, model, factory, editorModule) {
        this.id = effect.id;
        this.name = effect.name;
        this.siteName = siteName;
        this.modules = modules;
        this.model = model;
        // A second instance that is never edited: the programs as they come.
        this.factory = factory;
        this.editorModule = editorModule;
        this.editor = null;
        this.input = null;
        this.demo = null;
        this.context = null;
        this.node = null;
        this.source = null;
        this.microphone = null;
        this.meters = null;
        this.addressTimer = 0;
        this.rendering = false;
        this.reported = null;
    }

    // The values that differ from the current program's own.
    changedValues() {
        const model = this.model;
        this.factory.setProgram(model.program());
        const set = [];
        for (let i = 0; i < model.parameterCount; ++i) {
            if (model.value(i) !== this.factory.value(i)) {
                set.push({index: i, value: model.value(i)});
            }
        }
        return set;
    }

    updateAddress() {
        clearTimeout(this.addressTimer);
        this.addressTimer = 0;
        const search = formatAddress(this.id, this.model.program(), this.changedValues());
        if (search !== location.search) {
            history.replaceState(null, '', search);
        }
    }

    addressSoon() {
        if (this.addressTimer === 0) {
            this.addressTimer = setTimeout(() => this.updateAddress(), ADDRESS_INTERVAL_MS);
        }
    }

    // The program and values of the address; what it holds that does not apply is said.
    applyAddress(address) {
        const model = this.model;
        const ignored = [...address.ignored];
        if (address.program !== null) {
            if (address.program < model.programCount) {
                model.setProgram(address.program);
            } else {
                ignored.push(`program ${address.program} (the programs are 0 to ${model.programCount - 1})`);
            }
        }
        for (const {index, value} of address.set) {
            if (index < model.parameterCount) {
                model.setValue(index, value);
            } else {
                ignored.push(`value ${index} (the values are 0 to ${model.parameterCount - 1})`);
            }
        }
        if (ignored.length > 0) {
            say(`The address asked for what ${this.name} does not have, left out: ${ignored.join(', ')}.`);
        }
    }

    async start(address) {
        document.title = `${this.name} — ${this.siteName}`;
        $('effect-name').textContent = this.name;
        $('effect').hidden = false;
        this.applyAddress(address);
        const canvas = $('editor');
        canvas.setAttribute('aria-label', `${this.name} editor`);
        try {
            this.editor = await EditorView.create(canvas, this.editorModule, {
                onBeginEdit: () => {},
                onEdit: (index, value) => this.edited(index, value),
                onEndEdit: () => this.updateAddress(),
            });
            this.editor.onLeave = () => $('program').focus();
            this.showValues();
            this.editor.run();
        } catch (error) {
            // The programs, the player and the render do without it.
            canvas.hidden = true;
            say(`The editor could not be opened (${error.message}); the programs, the player and Render to WAV still work.`);
        }
        this.fillPrograms();
        this.wireControls();
        this.updateAddress();
        if (!hasAudioWorklet()) {
            say('This browser has no AudioWorklet, which playing the effects needs (browsers offer it to ' +
                'pages from https or from this computer only); Render to WAV still works.');
            $('play').disabled = true;
            $('microphone').disabled = true;
        }
        await this.useDemo();
    }

    edited(index, value) {
        this.model.setValue(index, value);
        this.send({type: 'value', index, value: this.model.value(index)});
        this.addressSoon();
    }

    showValues() {
        if (this.editor === null) {
            return;
        }
        for (let i = 0; i < this.model.parameterCount; ++i) {
            this.editor.setValue(i, this.model.value(i));
        }
    }

    // What the audio thread's processor holds: {program, values}, or null while nothing plays.
    audioValues() {
        if (this.node === null) {
            return Promise.resolve(null);
        }
        return new Promise((resolve) => {
            this.reported = (message) => {
                this.reported = null;
                resolve(message);
            };
            this.send({type: 'report'});
        });
    }

    send(message) {
        if (this.node !== null) {
            this.node.port.postMessage(message);
        }
    }

    // The whole of the model's settings, for a processor that may hold others.
    settings() {
        const values = [];
        for (let i = 0; i < this.model.parameterCount; ++i) {
            values.push(this.model.value(i));
        }
        return {type: 'values', program: this.model.program(), values};
    }

    fillPrograms() {
        const select = $('program');
        select.replaceChildren();
        const programs = document.createElement('optgroup');
        programs.label = 'Programs';
        for (let k = 0; k < this.model.programCount; ++k) {
            programs.append(new Option(this.model.programName(k), `p${k}`));
        }
        select.append(programs);
        const soundCount = this.model.soundCount ?? 0;
        if (soundCount > 0) {
            const sounds = document.createElement('optgroup');
            sounds.label = 'Factory sounds';
            for (let k = 0; k < soundCount; ++k) {
                sounds.append(new Option(this.model.soundName(k), `s${k}`));
            }
            select.append(sounds);
        }
        select.value = `p${this.model.program()}`;
    }

    choose(choice) {
        const k = Number(choice.slice(1));
        if (choice[0] === 's') {
            // The menu goes on naming the sound; the address holds it as the program's values.
            this.model.loadSound(k);
        } else {
            this.model.setProgram(k);
        }
        this.showValues();
        this.send(this.settings());
        this.updateAddress();
    }

    wireControls() {
        $('program').addEventListener('change', (event) => this.choose(event.target.value));
        $('demo').addEventListener('click', () => this.useDemo());
        $('file').addEventListener('change', (event) => {
            const file = event.target.files[0];
            if (file) {
                this.useFile(file);
            }
        });
        document.addEventListener('dragover', (event) => {
            event.preventDefault();
            document.body.classList.add('dropping');
        });
        document.addEventListener('dragleave', () => document.body.classList.remove('dropping'));
        document.addEventListener('drop', (event) => {
            event.preventDefault();
            document.body.classList.remove('dropping');
            const file = event.dataTransfer.files[0];
            if (file) {
                this.useFile(file);
            }
        });
        $('microphone').addEventListener('click', () => this.useMicrophone());
        $('play').addEventListener('click', () => this.play());
        $('stop').addEventListener('click', () => this.stop());
        $('loop').addEventListener('change', (event) => {
            if (this.source !== null) {
                this.source.loop = event.target.checked;
            }
        });
        $('bypass').addEventListener('change', (event) =>
            this.send({type: 'bypass', on: event.target.checked}));
        $('render').addEventListener('click', () => this.render());
    }

    setInput(input, label) {
        const wasPlaying = this.source !== null || this.microphone !== null;
        this.stop();
        this.input = input;
        $('input-name').textContent = label;
        $('render').disabled = input === null;
        if (wasPlaying && input !== null) {
            this.play();
        }
    }

    async useDemo() {
        if (this.demo === null) {
            try {
                const response = await fetch('phrase.wav');
                if (!response.ok) {
                    throw new Error(`HTTP ${response.status}`);
                }
                this.demo = await decodeInput(await response.arrayBuffer(), 'the demo phrase',
                                              HOLDING_RATE);
            } catch (error) {
                say(`The demo phrase could not be loaded (${error.message}); choose a file instead.`);
                return;
            }
        }
        this.setInput(this.demo, 'The demo phrase: drums and a bass line');
    }

    async useFile(file) {
        try {
            const input = await decodeInput(await file.arrayBuffer(), file.name,
                                            this.context?.sampleRate ?? HOLDING_RATE);
            say('');
            const seconds = input.channels[0].length / input.sampleRate;
            this.setInput(input, `${file.name} (${seconds.toFixed(1)} s at ${input.sampleRate} Hz)`);
        } catch (error) {
            say(error instanceof DecodeError ? error.message : `“${file.name}” could not be read: ${error.message}`);
        }
    }

    async audio() {
        if (this.context === null) {
            const context = new AudioContext({latencyHint: 'interactive'});
            await context.audioWorklet.addModule('worklet.js');
            const node = new AudioWorkletNode(context, 'effect', {
                numberOfInputs: 1,
                numberOfOutputs: 1,
                outputChannelCount: [2],
                processorOptions: {module: this.modules.processor},
            });
            node.port.onmessage = (event) => {
                const message = event.data;
                if (message.type === 'failed') {
                    say(`The effect could not start in the audio thread: ${message.message}`);
                } else if (message.type === 'values') {
                    this.reported?.(message);
                }
            };
            const splitter = context.createChannelSplitter(2);
            node.connect(context.destination);
            node.connect(splitter);
            const meters = [0, 1].map((c) => {
                const analyser = context.createAnalyser();
                analyser.fftSize = 2048;
                splitter.connect(analyser, c);
                return analyser;
            });
            this.context = context;
            this.node = node;
            this.meters = {analysers: meters, buffer: new Float32Array(2048)};
            this.send(this.settings());
            this.send({type: 'bypass', on: $('bypass').checked});
            this.meter();
        }
        if (this.context.state !== 'running') {
            await this.context.resume();
        }
        return this.context;
    }

    // The output's peak level over the last analyser window, on every animation frame.
    meter() {
        const {analysers, buffer} = this.meters;
        let peak = 0;
        for (const analyser of analysers) {
            analyser.getFloatTimeDomainData(buffer);
            for (let i = 0; i < buffer.length; ++i) {
                peak = Math.max(peak, Math.abs(buffer[i]));
            }
        }
        const db = peak > 0 ? 20 * Math.log10(peak) : -Infinity;
        $('level').value = Math.max(-60, Math.min(0, db));
        $('level-text').textContent = db > -60 ? `${db.toFixed(1)} dB` : '−∞ dB';
        requestAnimationFrame(() => this.meter());
    }

    async play() {
        if (!hasAudioWorklet()) {
            return;
        }
        try {
            const context = await this.audio();
            this.stopSource();
            if (this.input === null) {
                return;
            }
            const samples = this.input.channels[0];
            const buffer = context.createBuffer(1, samples.length, this.input.sampleRate);
            buffer.copyToChannel(samples, 0);
            const source = context.createBufferSource();
            source.buffer = buffer;
            source.loop = $('loop').checked;
            source.connect(this.node);
            source.onended = () => {
                if (this.source === source) {
                    this.source = null;
                }
            };
            source.start();
            this.source = source;
        } catch (error) {
            say(`Playing failed: ${error.message}`);
        }
    }

    stopSource() {
        if (this.source !== null) {
            this.source.stop();
            this.source.disconnect();
            this.source = null;
        }
    }

    stop() {
        this.stopSource();
        if (this.microphone !== null) {
            this.microphone.node.disconnect();
            for (const track of this.microphone.stream.getTracks()) {
                track.stop();
            }
            this.microphone = null;
        }
    }

    async useMicrophone() {
        if (!navigator.mediaDevices?.getUserMedia) {
            say('This browser offers the page no microphone (it needs a secure address, such as 127.0.0.1 or https).');
            return;
        }
        let stream;
        try {
            stream = await navigator.mediaDevices.getUserMedia({
                audio: {echoCancellation: false, noiseSuppression: false, autoGainControl: false},
            });
        } catch (error) {
            say(error.name === 'NotAllowedError'
                    ? 'The microphone was refused: allow it for this page in the browser to play through it.'
                    : error.name === 'NotFoundError' ? 'There is no microphone to play through.'
                                                     : `The microphone could not be opened: ${error.message}`);
            return;
        }
        try {
            const context = await this.audio();
            this.setInput(null, 'The microphone (Render to WAV needs a file or the demo phrase)');
            const node = context.createMediaStreamSource(stream);
            node.connect(this.node);
            this.microphone = {stream, node};
            say('');
        } catch (error) {
            for (const track of stream.getTracks()) {
                track.stop();
            }
            say(`Playing failed: ${error.message}`);
        }
    }

    // Renders the whole input offline through a new processor at the input's rate, set as
    // the address says, and downloads it as 32-bit float stereo WAV.
    async render() {
        if (this.input === null || this.rendering) {
            return;
        }
        this.rendering = true;
        const button = $('render');
        const state = $('render-state');
        button.disabled = true;
        try {
            const input = this.input;
            const processor = await createProcessor(this.modules.processor, input.sampleRate);
            processor.setProgram(this.model.program());
            for (const {index, value} of this.changedValues()) {
                processor.setValue(index, value);
            }
            const samples = input.channels[0];
            const frames = samples.length;
            const left = new Float32Array(frames);
            const right = new Float32Array(frames);
            const block = Math.min(RENDER_BLOCK, processor.maxFrames);
            const inView = processor.inputView();
            const leftView = processor.leftView();
            const rightView = processor.rightView();
            let lastBreak = performance.now();
            for (let at = 0; at < frames; at += block) {
                const n = Math.min(block, frames - at);
                inView.set(samples.subarray(at, at + n));
                processor.processInPlace(n);
                left.set(leftView.subarray(0, n), at);
                right.set(rightView.subarray(0, n), at);
                // Long files: the page stays responsive and shows how far it is.
                if (performance.now() - lastBreak > 50) {
                    state.textContent = `Rendering… ${Math.floor(100 * at / frames)}%`;
                    await new Promise((resolve) => setTimeout(resolve));
                    lastBreak = performance.now();
                }
            }
            const wav = writeFloatWav([left, right], input.sampleRate);
            const stem = input.name.replace(/\.[^.]*$/, '').replace(/[^\w.-]+/g, '-');
            const link = document.createElement('a');
            link.href = URL.createObjectURL(new Blob([wav], {type: 'audio/wav'}));
            link.download = `${stem}-${this.id}.wav`;
            link.click();
            setTimeout(() => URL.revokeObjectURL(link.href), 60000);
            state.textContent = `Rendered ${(frames / input.sampleRate).toFixed(1)} s at ${input.sampleRate} Hz.`;
        } catch (error) {
            state.textContent = '';
            say(`Render to WAV failed: ${error.message}`);
        } finally {
            this.rendering = false;
            button.disabled = this.input === null;
        }
    }
}

async function main() {
    let list;
    try {
        list = await loadList();
    } catch (error) {
        say(`The list of effects could not be loaded: ${error.message}`);
        return;
    }
    const siteName = showList(list);
    const address = parseAddress(location.search);
    if (address.plugin === null) {
        $('index').hidden = false;
        return;
    }
    const id = address.plugin.toLowerCase();
    const effect = list.find((e) => e.id === id);
    if (effect === undefined) {
        $('index').hidden = false;
        say(`There is no effect called “${address.plugin}” here: choose one from the list.`);
        return;
    }
    let modules;
    try {
        const [processor, editor] = await Promise.all(
            [compile(`modules/${id}-processor.wasm`), compile(`modules/${id}-editor.wasm`)]);
        modules = {processor, editor};
    } catch (error) {
        say(`The effect could not be loaded: ${error.message}`);
        return;
    }
    const model = await createProcessor(modules.processor, HOLDING_RATE);
    const factory = await createProcessor(modules.processor, HOLDING_RATE);
    const page = new EffectPage(effect, siteName, modules, model, factory, modules.editor);
    // The page's state for the browser's console (and the tests, which read it there).
    window.effectPage = page;
    await page.start(address);
    document.body.dataset.ready = 'true';
}

main().catch((error) => say(`The page failed to start: ${error.message}`));
