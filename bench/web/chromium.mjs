// Speed of the page in Debian's headless Chromium, beside the native build: the processor per
// sample in the worklet (an offline audio graph) and in the page's own thread, against
// plughost bench; the editor's repaint of one change at 2x; the first paint; module sizes.
// A measurement, not a test: run by scripts/bench-web, which sets what it needs.
//
//   node bench/web/chromium.mjs [SECONDS]   (scripts/bench-web sets up and runs it)
import {readFileSync, statSync} from 'node:fs';
import path from 'node:path';
import {fileURLToPath} from 'node:url';

import {launchChromium, openPage, run, setting} from '../../tests/web/browser/support.mjs';

const source = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const {serveFolder} = await import(path.join(source, 'scripts/web-serve.mjs'));
const seconds = Number(process.argv[2] ?? 5);
const site = setting('QMT_WEB_SITE');
const plughost = setting('QMT_PLUGHOST');
// Every effect of the site's list, with its native library from the table QMT_WEB_EFFECTS
// names (name, lower-case name, shipped or example, library; scripts/bench-web writes it).
const libraries = new Map(readFileSync(setting('QMT_WEB_EFFECTS'), 'utf8').split('\n').filter(Boolean)
    .map((line) => line.split('\t')).map(([, id, , library]) => [id, library]));
const EFFECTS = JSON.parse(readFileSync(path.join(site, 'modules/effects.json'), 'utf8'))
    .map(({id}) => {
        if (!libraries.has(id)) {
            throw new Error(`QMT_WEB_EFFECTS names no native library of ${id}`);
        }
        return [id, libraries.get(id)];
    });

const server = await serveFolder(site, 0);
const origin = `http://127.0.0.1:${server.address().port}`;
const browser = await launchChromium();
const version = browser.version();

// Noise through the worklet in an offline graph (and through one that only copies, and
// through none), the processor in 128-frame blocks on the page's thread, and the native
// library through plughost bench: rounds of them
// interleaved (a loaded machine slows them alike), the median of each kept; nanoseconds per
// sample.
async function processing(page, id, library) {
    await page.evaluate(async ({id, seconds}) => {
        const {createProcessor} = await import('./lib/processor.js');
        const bytes = await (await fetch(`modules/${id}-processor.wasm`)).arrayBuffer();
        const module = await WebAssembly.compile(bytes);
        const rate = 44100;
        const frames = Math.round(seconds * rate);
        const noise = new Float32Array(frames);
        let seed = 1;
        for (let f = 0; f < frames; ++f) {
            seed = (seed * 1664525 + 1013904223) >>> 0;
            noise[f] = seed / 2 ** 31 - 1;
        }
        const buffer = new AudioBuffer({length: frames, sampleRate: rate, numberOfChannels: 1});
        buffer.copyToChannel(noise, 0);
        const processor = await createProcessor(module, rate);
        const input = processor.inputView();
        // The quanta as views made beforehand: making one in the loop would time the engine's
        // allocation beside the processing.
        const quanta = [];
        for (let at = 0; at + 128 <= Math.min(frames, 1024 * 128); at += 128) {
            quanta.push(noise.subarray(at, at + 128));
        }
        // Quanta copied in and processed, as the worklet does, for a time (the page's clock is
        // coarse: a count of samples would take a light effect a fraction of a millisecond);
        // nanoseconds per sample.
        const blocks = (milliseconds) => {
            let done = 0;
            let block = 0;
            const start = performance.now();
            let now = start;
            while (now - start < milliseconds) {
                for (let k = 0; k < 64; ++k) {
                    input.set(quanta[block]);
                    processor.processInPlace(128);
                    block = block + 1 === quanta.length ? 0 : block + 1;
                }
                done += 64 * 128;
                now = performance.now();
            }
            return (now - start) * 1e6 / done;
        };
        // A second's warm-up: the engine compiles the module again, faster, once it runs hot.
        blocks(1000);
        // A worklet that only copies its input to both outputs: what the browser's worklet
        // machinery costs a quantum, whatever the worklet does.
        const copying = URL.createObjectURL(new Blob([`
            registerProcessor('copy', class extends AudioWorkletProcessor {
                process(inputs, outputs) {
                    const input = inputs[0][0];
                    for (const channel of outputs[0]) {
                        if (input) channel.set(input);
                    }
                    return true;
                }
            });`], {type: 'text/javascript'}));
        // The offline graph from the noise to the output: through the effect's worklet, the
        // copying one, or neither.
        const graph = async (through) => {
            const context = new OfflineAudioContext(2, frames, rate);
            const source = new AudioBufferSourceNode(context, {buffer});
            let last = source;
            if (through === 'effect') {
                await context.audioWorklet.addModule('worklet.js');
                const node = new AudioWorkletNode(context, 'effect', {
                    numberOfInputs: 1, numberOfOutputs: 1, outputChannelCount: [2],
                    processorOptions: {module},
                });
                await new Promise((resolve) => { node.port.onmessage = resolve; });
                source.connect(node);
                last = node;
            } else if (through === 'copy') {
                await context.audioWorklet.addModule(copying);
                const node = new AudioWorkletNode(context, 'copy', {
                    numberOfInputs: 1, numberOfOutputs: 1, outputChannelCount: [2],
                });
                source.connect(node);
                last = node;
            }
            last.connect(context.destination);
            source.start();
            const start = performance.now();
            await context.startRendering();
            return (performance.now() - start) * 1e6 / frames;
        };
        window.bench = {
            page: () => blocks(seconds * 1000),
            worklet: () => graph('effect'),
            copying: () => graph('copy'),
            graph: () => graph('none'),
        };
    }, {id, seconds});
    const rounds = {page: [], worklet: [], copying: [], graph: [], native: []};
    for (let round = 0; round < 5; ++round) {
        for (const what of ['page', 'worklet', 'copying', 'graph']) {
            rounds[what].push(await page.evaluate((what) => window.bench[what](), what));
        }
        const report = JSON.parse(run(plughost, ['bench', library, '--seconds', String(seconds),
                                                 '--block', '128', '--json']));
        rounds.native.push(report.processReplacing.noise);
    }
    rounds.ratio = rounds.page.map((page, round) => page / rounds.native[round]);
    const median = (list) => [...list].sort((a, b) => a - b)[list.length >> 1];
    return Object.fromEntries(Object.entries(rounds).map(([what, list]) => [what, median(list)]));
}

// setValue of one parameter and the paint that follows (the module drawing what changed and
// the canvas taking that rectangle), at 2x; milliseconds each.
async function repaint(page) {
    return page.evaluate(() => {
        const view = effectPage.editor;
        // The page's clock counts in steps of 0.1 ms: rounds of 100 repaints, the best and the
        // median round's mean.
        const rounds = [];
        for (let round = 0; round < 20; ++round) {
            const start = performance.now();
            for (let k = 0; k < 100; ++k) {
                view.setValue(0, (k % 2) ? 0.25 : 0.75);
                view.paint();
            }
            rounds.push((performance.now() - start) / 100);
        }
        rounds.sort((a, b) => a - b);
        return {best: rounds[0], median: rounds[rounds.length >> 1]};
    });
}

const rows = [];
for (const [id, library] of EFFECTS) {
    const {page, context} = await openPage(browser, origin, `?plugin=${id}`, {scale: 2});
    await page.waitForFunction(() => document.body.dataset.ready === 'true');
    const first = await page.evaluate(() => ({
        editor: performance.getEntriesByName('editor-painted')[0]?.startTime,
        contentful: performance.getEntriesByName('first-contentful-paint')[0]?.startTime,
    }));
    const speed = await processing(page, id, library);
    const paint = await repaint(page);
    const sizes = ['processor', 'editor'].map((kind) =>
        statSync(path.join(site, 'modules', `${id}-${kind}.wasm`)).size);
    rows.push({id, speed, paint, first, sizes});
    await context.close();
}
await browser.close();
server.close();

const fixed = (x, n = 1) => (x === undefined ? '-' : x.toFixed(n));
console.log(`Chromium ${version}, ${seconds} s of noise per round`);
for (const {id, speed, paint, first, sizes} of rows) {
    console.log(`\n${id}`);
    const nativeNoise = speed.native;
    console.log(`  processor, ns/sample of noise: page thread ${fixed(speed.page, 2)}, ` +
                `worklet ${fixed(speed.worklet)} (through a worklet that only copies ${fixed(speed.copying)}, ` +
                `the offline graph alone ${fixed(speed.graph)}), ` +
                `native processReplacing ${fixed(nativeNoise, 2)} (plughost bench, 128-frame blocks); medians of 5 interleaved rounds; ` +
                `page/native ${fixed(speed.ratio, 2)}x (the median of the rounds' ratios)`);
    console.log(`  repaint of one change at 2x: ${fixed(paint.best, 3)} ms best, ${fixed(paint.median, 3)} ms median`);
    console.log(`  first paint: editor ${fixed(first.editor, 0)} ms, first contentful ${fixed(first.contentful, 0)} ms ` +
                `after navigation`);
    console.log(`  modules: processor ${(sizes[0] / 1024).toFixed(0)} KiB, editor ${(sizes[1] / 1024).toFixed(0)} KiB`);
}
