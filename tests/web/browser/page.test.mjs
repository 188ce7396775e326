// The web page in Debian's headless Chromium against the native plug-ins: it loads clean, its
// renders equal plughost's, its editor's pictures equal plughost's shots, the editor's
// gestures reach the values and the address as natively, and what fails is said plainly.
import assert from 'node:assert/strict';
import {copyFileSync, existsSync, readFileSync, writeFileSync} from 'node:fs';
import path from 'node:path';
import {after, before, describe, test} from 'node:test';
import {fileURLToPath} from 'node:url';

import {effectReady, launchChromium, openPage, output, pictureDifference, readFloatWav,
        readPng, run, setting, startXvfb} from './support.mjs';

const source = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../../..');
const {serveFolder} = await import(path.join(source, 'scripts/web-serve.mjs'));

const plughost = setting('QMT_PLUGHOST');
const demophrase = setting('QMT_DEMOPHRASE');
// Every effect of the native build's list (examples too: the tests' site carries them, the
// public one does not), each at a program and values of its own, as an address and as
// plughost options: program 3 + 2k and its first, middle and last parameter moved.
const LIST_VALUES = [0.3, 0.85, 0.04, 0.62, 0.7, 0.25];
const EFFECTS = readFileSync(setting('QMT_WEB_EFFECTS'), 'utf8').split('\n').filter(Boolean)
    .map((line, k) => {
        const [name, id, kind, library] = line.split('\t');
        const {vst2} = JSON.parse(run(plughost, ['info', library, '--json']));
        const last = vst2.numParams - 1;
        const indices = [...new Set([0, Math.floor(last / 2), last])].filter((i) => i >= 0);
        return {id, name, shipped: kind === 'shipped', library,
                program: (3 + 2 * k) % vst2.numPrograms,
                set: indices.map((index, j) => [index, LIST_VALUES[(k + j) % LIST_VALUES.length]])};
    });
// One effect for the tests of the page itself, and another where a second one helps.
const [FIRST] = EFFECTS;
const OTHER = EFFECTS[1 % EFFECTS.length];
const addressOf = (effect) =>
    `?plugin=${effect.id}&program=${effect.program}&set=${effect.set.map(([i, v]) => `${i}:${v}`).join(',')}`;
const hostOptions = (effect) =>
    ['--program', String(effect.program), ...effect.set.flatMap(([i, v]) => ['--set', `${i}=${v}`])];

let server;
let origin;
let browser;

before(async () => {
    server = await serveFolder(setting('QMT_WEB_SITE'), 0);
    origin = `http://127.0.0.1:${server.address().port}`;
    browser = await launchChromium();
});

after(async () => {
    await browser?.close();
    server?.close();
});

describe('loading', () => {
    test('the index and each effect load with no console error and no request off the origin',
         async () => {
        for (const address of ['', ...EFFECTS.map(addressOf), `?plugin=${OTHER.id}&program=99&set=1:x`]) {
            const {page, context, problems} = await openPage(browser, origin, address);
            if (address === '') {
                await page.getByRole('link', {name: EFFECTS.at(-1).name, exact: true}).waitFor();
            } else {
                await page.waitForFunction(() => document.body.dataset.ready === 'true');
                // Long enough for the first frames and the demo phrase to come in.
                await page.waitForTimeout(300);
            }
            assert.deepEqual(problems, [], address);
            await context.close();
        }
    });

    // The examples are built and tested through the tests' site; the public site, as
    // scripts/web makes it, carries and lists the shipped effects alone, in the list's order.
    test('the public site lists and carries the shipped effects only, the tests\' site all',
         async () => {
        const publicSite = setting('QMT_WEB_PUBLIC_SITE');
        const listed = (site) =>
            JSON.parse(readFileSync(path.join(site, 'modules/effects.json'), 'utf8')).map((e) => e.id);
        const shipped = EFFECTS.filter((e) => e.shipped);
        assert.deepEqual(listed(publicSite), shipped.map((e) => e.id));
        assert.deepEqual(listed(setting('QMT_WEB_SITE')), EFFECTS.map((e) => e.id));
        for (const effect of EFFECTS) {
            for (const kind of ['processor', 'editor']) {
                const file = path.join(publicSite, 'modules', `${effect.id}-${kind}.wasm`);
                assert.equal(existsSync(file), effect.shipped, file);
            }
        }
        const site = await serveFolder(publicSite, 0);
        try {
            const {page, context, problems} =
                await openPage(browser, `http://127.0.0.1:${site.address().port}`, '');
            await page.getByRole('link', {name: shipped.at(-1).name, exact: true}).waitFor();
            const links = await page.locator('#effects a').allTextContents();
            assert.deepEqual(links, shipped.map((e) => e.name));
            const names = shipped.map((e) => e.name);
            const joined = names.length < 2 ? names.join('')
                                            : `${names.slice(0, -1).join(', ')} and ${names.at(-1)}`;
            assert.equal(await page.title(), joined);
            assert.deepEqual(problems, []);
            await context.close();
        } finally {
            site.close();
        }
    });

    test('what the address asks for that the effect lacks is said, and the rest applies',
         async () => {
        const {page, context} = await openPage(browser, origin,
                                               `?plugin=${OTHER.id}&program=99&set=1:x,3:1e999,2:0.25`);
        await page.waitForFunction(() => document.body.dataset.ready === 'true');
        const message = await page.locator('#message').textContent();
        for (const part of ['program 99', '1:x', '3:1e999']) {
            assert.ok(message.includes(part), `${message} names ${part}`);
        }
        assert.equal(await page.evaluate(() => effectPage.model.value(2)), 0.25);
        assert.ok(await page.evaluate(() => Number.isFinite(effectPage.model.value(3))));
        await context.close();
    });

    test('every control has its name and the keyboard reaches each', async () => {
        const {page, context} = await openPage(browser, origin, `?plugin=${FIRST.id}`);
        await effectReady(page);
        for (const [role, name] of [['button', 'Render to WAV'], ['button', 'Play'],
                                    ['button', 'Stop'], ['checkbox', 'Bypass'],
                                    ['combobox', 'Program'], ['button', 'Input file']]) {
            assert.equal(await page.getByRole(role, {name, exact: true}).count(), 1, name);
        }
        assert.equal(await page.getByLabel(`${FIRST.name} editor`, {exact: true}).count(), 1);
        // Tab from the top of the page round everything that takes the focus.
        const reached = new Set();
        const focused = () => page.evaluate(() => {
            const e = document.activeElement;
            return e.getAttribute('aria-label') ?? (e.labels?.[0] ?? e).textContent.trim();
        });
        for (let k = 0; k < 16; ++k) {
            await page.keyboard.press('Tab');
            reached.add(await focused());
            // The editor keeps Tab for its sliders; Escape hands the keyboard on.
            if (await page.evaluate(() => document.activeElement.id === 'editor')) {
                await page.keyboard.press('Escape');
                reached.add(await focused());
            }
        }
        for (const name of [`${FIRST.name} editor`, 'Program', 'Demo phrase', 'Input file', 'Microphone',
                            'Play', 'Stop', 'Loop', 'Bypass', 'Render to WAV']) {
            assert.ok(reached.has(name), `${name} not reached: ${[...reached].join(', ')}`);
        }
        await context.close();
    });
});

describe('Render to WAV', () => {
    test('equals plughost render of the same file, program and values', async () => {
        // The phrase as the tool writes it (float, 44100 Hz) and as 16-bit PCM at 48000 Hz.
        const phrase = path.join(output, 'phrase.wav');
        run(demophrase, [phrase, '--seconds', '3']);
        const pcm = path.join(output, 'phrase-48k-pcm16.wav');
        writeFileSync(pcm, pcm16Copy(readFloatWav(phrase).channels[0], 48000));
        for (const effect of EFFECTS) {
            for (const input of [phrase, pcm]) {
                const label = `${effect.id} ${path.basename(input)}`;
                const {page, context, problems} = await openPage(browser, origin, addressOf(effect));
                await effectReady(page);
                await page.getByLabel('Input file', {exact: true}).setInputFiles(input);
                await page.locator('#input-name').filter({hasText: path.basename(input)}).waitFor();
                const [download] = await Promise.all([
                    page.waitForEvent('download'),
                    page.getByRole('button', {name: 'Render to WAV'}).click(),
                ]);
                const browserFile = path.join(output, `browser-${effect.id}-${path.basename(input)}`);
                await download.saveAs(browserFile);
                const nativeFile = path.join(output, `native-${effect.id}-${path.basename(input)}`);
                run(plughost, ['render', effect.library, input, nativeFile, ...hostOptions(effect)]);
                const browserWav = readFloatWav(browserFile);
                const nativeWav = readFloatWav(nativeFile);
                assert.equal(browserWav.rate, nativeWav.rate, label);
                assert.equal(browserWav.channels.length, 2, label);
                let largest = 0;
                for (let c = 0; c < 2; ++c) {
                    const a = browserWav.channels[c];
                    const b = nativeWav.channels[c];
                    assert.equal(a.length, b.length, label);
                    for (let f = 0; f < a.length; ++f) {
                        largest = Math.max(largest, Math.abs(a[f] - b[f]));
                    }
                }
                console.log(`render ${label}: largest difference ${largest}`);
                assert.ok(largest <= 1e-6, `${label}: largest difference ${largest}`);
                assert.deepEqual(problems, [], label);
                await context.close();
            }
        }
    });

    // What the audio thread plays: the page's worklet in an offline graph, at the address's
    // program and values, equals plughost render in quanta of 128 of the same phrase; with
    // the bypass on it plays the phrase itself, on both channels.
    test('the worklet plays what plughost renders, and the input when bypassed', async () => {
        const seconds = 2;
        const phrase = path.join(setting('QMT_WEB_SITE'), 'phrase.wav');
        const input = readFloatWav(phrase).channels[0].subarray(0, seconds * 44100);
        for (const effect of EFFECTS) {
            const {page, context, problems} = await openPage(browser, origin, addressOf(effect));
            await effectReady(page);
            const played = await page.evaluate(async (seconds) => {
                const bytes = await (await fetch('phrase.wav')).arrayBuffer();
                const rate = 44100;
                const phrase = await new OfflineAudioContext(1, 1, rate).decodeAudioData(bytes);
                const through = async (messages) => {
                    const context = new OfflineAudioContext(2, seconds * rate, rate);
                    await context.audioWorklet.addModule('worklet.js');
                    const node = new AudioWorkletNode(context, 'effect', {
                        numberOfInputs: 1, numberOfOutputs: 1, outputChannelCount: [2],
                        processorOptions: {module: effectPage.modules.processor},
                    });
                    // The worklet answers a report once it has applied every message before
                    // it (and it is ready): only then does the rendering start.
                    const heard = new Set();
                    let wake = () => {};
                    node.port.onmessage = (event) => { heard.add(event.data.type); wake(); };
                    for (const message of [...messages, {type: 'report'}]) node.port.postMessage(message);
                    while (!heard.has('ready') || !heard.has('values')) {
                        await new Promise((resolve) => { wake = resolve; });
                    }
                    const source = new AudioBufferSourceNode(context, {buffer: phrase});
                    source.connect(node).connect(context.destination);
                    source.start();
                    const out = await context.startRendering();
                    return [0, 1].map((c) => Array.from(out.getChannelData(c)));
                };
                const settings = effectPage.settings();
                return {
                    effect: await through([settings]),
                    bypassed: await through([settings, {type: 'bypass', on: true}]),
                };
            }, seconds);
            const nativeFile = path.join(output, `native-worklet-${effect.id}.wav`);
            run(plughost, ['render', effect.library, phrase, nativeFile, '--block', '128', ...hostOptions(effect)]);
            const native = readFloatWav(nativeFile).channels;
            for (let c = 0; c < 2; ++c) {
                let largest = 0;
                for (let f = 0; f < input.length; ++f) {
                    largest = Math.max(largest, Math.abs(played.effect[c][f] - native[c][f]));
                }
                assert.equal(largest, 0, `${effect.id} channel ${c}: the worklet differs by ${largest}`);
                const bypassed = Float32Array.from(played.bypassed[c]);
                const first = bypassed.findIndex((x, f) => x !== input[f]);
                assert.equal(first, -1, `${effect.id} channel ${c}: bypassed, from frame ${first} ` +
                             `${bypassed[first]} where the input is ${input[first]}`);
            }
            assert.deepEqual(problems, [], effect.id);
            await context.close();
        }
    });

    test('a file dropped on the page becomes the input', async () => {
        const {page, context, problems} = await openPage(browser, origin, `?plugin=${OTHER.id}`);
        await effectReady(page);
        await page.evaluate(async () => {
            const bytes = await (await fetch('phrase.wav')).arrayBuffer();
            const data = new DataTransfer();
            data.items.add(new File([bytes], 'dropped.wav', {type: 'audio/wav'}));
            document.querySelector('.hint').dispatchEvent(
                new DragEvent('drop', {dataTransfer: data, bubbles: true, cancelable: true}));
        });
        await page.locator('#input-name').filter({hasText: 'dropped.wav ('}).waitFor();
        assert.deepEqual(problems, []);
        await context.close();
    });

    test('a compressed file renders at its own rate, whole', async () => {
        // FLAC at 32000 Hz: the browser decodes it at the rate its header names, not the
        // audio device's. Its decoder scales samples its own way, so only near the native.
        const phrase = path.join(output, 'phrase-short.wav');
        run(demophrase, [phrase, '--seconds', '2']);
        const pcm = path.join(output, 'phrase-32k-pcm16.wav');
        writeFileSync(pcm, pcm16Copy(readFloatWav(phrase).channels[0], 32000));
        const flac = path.join(output, 'phrase-32k.flac');
        run(setting('QMT_SOX'), [pcm, flac]);
        const effect = FIRST;
        const {page, context} = await openPage(browser, origin, addressOf(effect));
        await effectReady(page);
        await page.getByLabel('Input file', {exact: true}).setInputFiles(flac);
        await page.locator('#input-name').filter({hasText: '32000 Hz'}).waitFor();
        const [download] = await Promise.all([
            page.waitForEvent('download'),
            page.getByRole('button', {name: 'Render to WAV'}).click(),
        ]);
        const browserFile = path.join(output, `browser-${effect.id}-phrase-32k.wav`);
        await download.saveAs(browserFile);
        const nativeFile = path.join(output, `native-${effect.id}-phrase-32k.wav`);
        run(plughost, ['render', effect.library, flac, nativeFile, ...hostOptions(effect)]);
        const a = readFloatWav(browserFile);
        const b = readFloatWav(nativeFile);
        assert.equal(a.rate, 32000);
        assert.equal(a.channels[0].length, b.channels[0].length);
        let largest = 0;
        for (let f = 0; f < a.channels[0].length; ++f) {
            largest = Math.max(largest, Math.abs(a.channels[0][f] - b.channels[0][f]));
        }
        console.log(`render ${effect.id} phrase-32k.flac: largest difference ${largest} (the decoders' scaling)`);
        assert.ok(largest < 1e-3, `largest difference ${largest}`);
        await context.close();
    });
});

function pcm16Copy(samples, rate) {
    const bytes = Buffer.alloc(44 + samples.length * 2);
    bytes.write('RIFF', 0, 'latin1');
    bytes.writeUInt32LE(bytes.length - 8, 4);
    bytes.write('WAVEfmt ', 8, 'latin1');
    bytes.writeUInt32LE(16, 16);
    bytes.writeUInt16LE(1, 20);
    bytes.writeUInt16LE(1, 22);
    bytes.writeUInt32LE(rate, 24);
    bytes.writeUInt32LE(rate * 2, 28);
    bytes.writeUInt16LE(2, 32);
    bytes.writeUInt16LE(16, 34);
    bytes.write('data', 36, 'latin1');
    bytes.writeUInt32LE(samples.length * 2, 40);
    for (let f = 0; f < samples.length; ++f) {
        bytes.writeInt16LE(Math.max(-32768, Math.min(32767, Math.round(samples[f] * 32767))), 44 + 2 * f);
    }
    return bytes;
}

describe('the editor', () => {
    let xvfb;
    before(async () => {
        xvfb = await startXvfb();
    });
    after(() => xvfb?.stop());

    // Where the editor has no artwork for a ratio, the page shows it at a half or a third of
    // it, enlarged: the picture is then plughost's at that scale, each pixel repeated.
    test('the canvas equals plughost shot at device scales 1, 1.5, 2 and 3, pixel for pixel',
         async () => {
        for (const effect of EFFECTS) {
            for (const ratio of [1, 1.5, 2, 3]) {
                const label = `${effect.id} at ${ratio}`;
                const {page, context} = await openPage(browser, origin, addressOf(effect), {scale: ratio});
                await effectReady(page);
                const {scale, factor} = await page.evaluate(() => effectPage.editor);
                assert.equal(scale * factor, ratio, label);
                const shot = path.join(output, `native-${effect.id}-${ratio}x.png`);
                run(plughost, ['shot', effect.library, shot, '--scale', String(scale), ...hostOptions(effect)],
                    {env: {...process.env, DISPLAY: xvfb.display}});
                // What the screen shows, in device pixels: the canvas must not be resampled. The
                // screen is cut where the canvas lies (a clip in CSS pixels would round).
                const box = await page.getByLabel(`${effect.name} editor`).boundingBox();
                const {width, height} = await page.evaluate(() => {
                    const view = effectPage.editor;
                    return {width: view.width * view.factor, height: view.height * view.factor};
                });
                const screen = await page.screenshot({scale: 'device'});
                const picture = cut(readPng(screen), Math.round(box.x * ratio), Math.round(box.y * ratio),
                                    width, height);
                writeFileSync(path.join(output, `browser-${effect.id}-${ratio}x.png`), screen);
                const difference = pictureDifference(picture, magnified(readPng(shot), factor));
                assert.equal(difference, null, label);
                await context.close();
            }
        }
    });
});

function cut(picture, left, top, width, height) {
    const rgba = new Uint8Array(width * height * 4);
    for (let y = 0; y < height; ++y) {
        const from = ((top + y) * picture.width + left) * 4;
        rgba.set(picture.rgba.subarray(from, from + width * 4), y * width * 4);
    }
    return {width, height, rgba};
}

function magnified(picture, factor) {
    if (factor === 1) {
        return picture;
    }
    const width = picture.width * factor;
    const height = picture.height * factor;
    const rgba = new Uint8Array(width * height * 4);
    for (let y = 0; y < height; ++y) {
        for (let x = 0; x < width; ++x) {
            const from = (Math.floor(y / factor) * picture.width + Math.floor(x / factor)) * 4;
            rgba.set(picture.rgba.subarray(from, from + 4), (y * width + x) * 4);
        }
    }
    return {width, height, rgba};
}

// Tarvik's slider panel in logical pixels: column k's slider at 31 + 34k, its handle (14 by
// 12) travelling 147 pixels down from 79 as the value goes from 1 to 0; the value displays
// (30 by 14) at 23 + 34k, 255.
const PANEL = {sliderLeft: 31, pitch: 34, top: 79, travel: 147, displayLeft: 23, displayTop: 255};
const f32 = Math.fround;
const handleTop = (value) => PANEL.top + Math.trunc(f32(1 - value) * PANEL.travel);
const sliderX = (k) => PANEL.sliderLeft + PANEL.pitch * k + 5;
// The value a drag of the handle ends at, by the slider's own rule: the pointer's distance
// from the top over the travel (a tenth of the way from where it started with Shift).
function draggedValue(from, pixels, fine) {
    const moved = handleTop(from) + pixels - PANEL.top;
    const raw = f32(1 - f32(moved / PANEL.travel));
    const value = fine ? f32(from + (raw - from) / 10) : raw;
    return Math.min(1, Math.max(0, value));
}

describe('gestures', () => {
    // Each case starts from the address's values (0.5 for the parameters it names), does
    // something on the canvas and expects values; parameters: 0 column 0 (Freq), 1 column 1
    // (Res), 3 column 2 (Atac, resets to 0.75), 7 column 7 (Size, shown 0 to 500).
    const start = '?plugin=tarvik&program=0&set=0:0.5,1:0.5,3:0.2,7:0.5';
    const cases = [
        {name: 'drag', expect: {0: draggedValue(0.5, 20, false)},
         async do(e) { await e.drag(sliderX(0), handleTop(0.5) + 5, 20); }},
        {name: 'Shift-drag', expect: {0: draggedValue(0.5, 20, true)},
         async do(e) { await e.drag(sliderX(0), handleTop(0.5) + 5, 20, 'Shift'); }},
        {name: 'wheel, a notch up', expect: {1: 0.51},
         async do(e) { await e.wheel(sliderX(1), 220, -100); }},
        {name: 'wheel with Shift, a notch down', expect: {1: 0.499},
         async do(e) { await e.wheel(sliderX(1), 220, 100, 'Shift'); }},
        {name: 'double-click resets', expect: {3: 0.75},
         async do(e) { await e.doubleClick(sliderX(2), 225); }},
        {name: 'a typed value', expect: {7: 0.25},
         async do(e) { await e.type(7, '125', 'Enter'); }},
        {name: 'a typed value in percent', expect: {0: 0.75},
         async do(e) { await e.type(0, '75 %', 'Enter'); }},
        {name: 'a typed text that is no value changes nothing', expect: {7: 0.5},
         async do(e) { await e.type(7, 'abc', 'Enter'); }},
        {name: 'Escape leaves a typed value', expect: {0: 0.5},
         async do(e) { await e.type(0, '0.1', 'Escape'); }},
        {name: 'keys: Tab to the first slider, Up, Shift-Up, Page Up', expect: {0: 0.611},
         async do(e) { await e.keys(['Tab', 'ArrowUp', 'Shift+ArrowUp', 'PageUp']); }},
        {name: 'keys: Tab, End then Delete resets', expect: {0: 0.5},
         async do(e) { await e.keys(['Tab', 'End', 'Delete']); }},
        {name: 'keys: Tab twice, Home', expect: {1: 0}, async do(e) { await e.keys(['Tab', 'Tab', 'Home']); }},
    ];

    // The page at the start address, every case done by the driver and its values checked
    // in the page, in the audio thread and in the address.
    async function check(page, cases, driver, label) {
        for (const c of cases) {
            const name = `${c.name} ${label}`;
            await page.goto(origin + '/' + start);
            await effectReady(page);
            await page.getByRole('button', {name: 'Play'}).click();
            await page.waitForFunction(() => effectPage.node !== null);
            const before = await page.evaluate(() =>
                Array.from({length: effectPage.model.parameterCount}, (_, i) => effectPage.model.value(i)));
            await c.do(driver);
            // The wheel's gesture ends a moment after its last notch; the address follows.
            await page.waitForTimeout(400);
            const expected = before.map((v, i) => (i in c.expect ? f32(c.expect[i]) : v));
            const got = await page.evaluate(() =>
                Array.from({length: effectPage.model.parameterCount}, (_, i) => effectPage.model.value(i)));
            for (let i = 0; i < got.length; ++i) {
                assert.ok(Math.abs(got[i] - expected[i]) < 1e-6, `${name}: value ${i} is ${got[i]}, not ${expected[i]}`);
            }
            const audio = await page.evaluate(() => effectPage.audioValues());
            assert.deepEqual(audio.values, got, `${name}: the audio thread's values`);
            const address = await page.evaluate(() => location.search);
            const set = new Map((new URLSearchParams(address).get('set') ?? '').split(',')
                                    .filter(Boolean).map((e) => e.split(':').map(Number)));
            for (const i of Object.keys(c.expect)) {
                const factory = await page.evaluate((i) => {
                    effectPage.factory.setProgram(0);
                    return effectPage.factory.value(i);
                }, Number(i));
                const shown = set.has(Number(i)) ? f32(set.get(Number(i))) : factory;
                assert.equal(shown, got[i], `${name}: the address ${address} for value ${i}`);
            }
        }
    }

    // Where a logical pixel's middle is on the page: the device pixel the native window
    // system reports.
    async function pixelPlace(page) {
        const box = await page.getByLabel('Tarvik editor').boundingBox();
        assert.equal(box.width, 350, 'one canvas pixel a device pixel: its CSS size is logical');
        return (x, y) => [box.x + x + 0.5, box.y + y + 0.5];
    }

    for (const scale of [1, 2]) {
        test(`change the values, the audio thread's and the address as natively, at scale ${scale}`,
             async () => {
            const {page, context, problems} = await openPage(browser, origin, start, {scale});
            await effectReady(page);
            const at = await pixelPlace(page);
            const mouse = page.mouse;
            const driver = {
                async drag(x, y, pixels, key) {
                    if (key) await page.keyboard.down(key);
                    await mouse.move(...at(x, y));
                    await mouse.down();
                    await mouse.move(...at(x, y + pixels), {steps: 5});
                    await mouse.up();
                    if (key) await page.keyboard.up(key);
                },
                async wheel(x, y, delta, key) {
                    await mouse.move(...at(x, y));
                    if (key) await page.keyboard.down(key);
                    await mouse.wheel(0, delta);
                    if (key) await page.keyboard.up(key);
                },
                async doubleClick(x, y) {
                    await mouse.dblclick(...at(x, y));
                },
                async type(parameter, text, last) {
                    const k = [0, 1, 4, 2, 3, 5, 6, 7, 8].indexOf(parameter);
                    await mouse.dblclick(...at(PANEL.displayLeft + PANEL.pitch * k + 15, PANEL.displayTop + 7));
                    await page.keyboard.type(text);
                    await page.keyboard.press(last);
                },
                async keys(list) {
                    await mouse.click(...at(2, 2));
                    for (const key of list) await page.keyboard.press(key);
                },
            };
            await check(page, cases, driver, `at ${scale}`);
            assert.deepEqual(problems, []);
            await context.close();
        });
    }

    // A finger: a drag moves the slider as the mouse's does (the browser's own panning would
    // cancel it), a double tap resets, two taps apart in time do not.
    const touchCases = [
        {name: 'a touch drag', expect: {0: draggedValue(0.5, 20, false)},
         async do(e) { await e.drag(sliderX(0), handleTop(0.5) + 5, 20); }},
        {name: 'a double tap resets', expect: {3: 0.75},
         async do(e) { await e.taps([[sliderX(2), 225], [sliderX(2) + 2, 226]], 50); }},
        {name: 'two taps apart do not reset', expect: {3: 0.2},
         async do(e) { await e.taps([[sliderX(2), 225], [sliderX(2), 225]], 700); }},
    ];
    for (const scale of [1, 2]) {
        test(`a finger on the editor, at scale ${scale}`, async () => {
            const {page, context, problems} = await openPage(browser, origin, start, {scale, touch: true});
            await effectReady(page);
            const at = await pixelPlace(page);
            const cdp = await context.newCDPSession(page);
            const touch = (type, points) => cdp.send('Input.dispatchTouchEvent', {
                type, touchPoints: points.map(([x, y]) => ({x, y})),
            });
            const driver = {
                async drag(x, y, pixels) {
                    await touch('touchStart', [at(x, y)]);
                    for (let step = 1; step <= 5; ++step) {
                        await touch('touchMove', [at(x, y + pixels * step / 5)]);
                    }
                    await touch('touchEnd', []);
                },
                async taps(places, pause) {
                    for (const [k, [x, y]] of places.entries()) {
                        if (k > 0) await page.waitForTimeout(pause);
                        await touch('touchStart', [at(x, y)]);
                        await touch('touchEnd', []);
                    }
                },
            };
            await check(page, touchCases, driver, `at ${scale}`);
            assert.deepEqual(problems, []);
            await context.close();
        });
    }
});

describe('the program menu', () => {
    // A program, then a factory sound: the values are the effect's own for them, in the page,
    // in the audio thread and in the address, which gives them back when it is opened again.
    test('programs and factory sounds set the values everywhere and the address keeps them',
         async () => {
        const {page, context, problems} = await openPage(browser, origin, `?plugin=${FIRST.id}&set=0:0.3`);
        await effectReady(page);
        await page.getByRole('button', {name: 'Play'}).click();
        await page.waitForFunction(() => effectPage.node !== null);
        const menu = page.getByRole('combobox', {name: 'Program'});
        const values = () => page.evaluate(() =>
            Array.from({length: effectPage.model.parameterCount}, (_, i) => effectPage.model.value(i)));
        // What a new instance holds after the same choice.
        const fresh = (choice) => page.evaluate(async (choice) => {
            const {createProcessor} = await import('./lib/processor.js');
            const p = await createProcessor(effectPage.modules.processor, 44100);
            if (choice.sound !== undefined) {
                p.loadSound(choice.sound);
            } else {
                p.setProgram(choice.program);
            }
            return Array.from({length: p.parameterCount}, (_, i) => p.value(i));
        }, choice);
        const soundCount = await page.evaluate(() => effectPage.model.soundCount);
        const choices = [{option: 'p5', program: 5}];
        if (soundCount > 0) {
            choices.push({option: `s${soundCount - 1}`, sound: soundCount - 1});
        }
        for (const choice of choices) {
            await menu.selectOption(choice.option);
            const got = await values();
            assert.deepEqual(got, await fresh(choice), choice.option);
            assert.deepEqual((await page.evaluate(() => effectPage.audioValues())).values, got, choice.option);
            await page.waitForFunction(() => !effectPage.addressTimer);
            const address = await page.evaluate(() => location.search);
            const again = await openPage(browser, origin, address);
            await effectReady(again.page);
            assert.deepEqual(await again.page.evaluate(() =>
                Array.from({length: effectPage.model.parameterCount}, (_, i) => effectPage.model.value(i))),
                             got, `${choice.option}: ${address}`);
            await again.context.close();
        }
        assert.deepEqual(problems, []);
        await context.close();
    });
});

describe('plain messages', () => {
    const cases = [
        {name: 'a file that does not decode', message: /“noise\.mp3” could not be decoded as audio/,
         async do(page) {
             await page.getByLabel('Input file', {exact: true})
                 .setInputFiles({name: 'noise.mp3', mimeType: 'audio/mpeg', buffer: Buffer.from('not audio at all')});
         }},
        {name: 'a microphone refused', message: /microphone was refused/,
         async do(page) {
             // The user says no to the browser's question (a fake microphone is there).
             const cdp = await page.context().newCDPSession(page);
             const {targetInfo} = await cdp.send('Target.getTargetInfo');
             await cdp.send('Browser.setPermission', {permission: {name: 'microphone'}, setting: 'denied',
                                                      origin, browserContextId: targetInfo.browserContextId});
             await page.getByRole('button', {name: 'Microphone'}).click();
             await cdp.detach();
         }},
        {name: 'a browser without AudioWorklet', message: /no AudioWorklet/,
         init: () => { delete window.AudioWorkletNode; }, async do() {}},
    ];
    for (const c of cases) {
        test(c.name, async () => {
            const {page, context} = await openPage(browser, origin, `?plugin=${EFFECTS.at(-1).id}`,
                                                   {init: c.init ?? null});
            await page.waitForFunction(() => document.body.dataset.ready === 'true');
            await c.do(page);
            await page.locator('#message').filter({hasText: c.message}).waitFor({timeout: 5000});
            await context.close();
        });
    }
});
