// What the browser tests share: the site served, Debian's Chromium driven by playwright-core,
// the native tools run, and readers of the files both sides write (WAV, PNG) that use
// nothing of the page's own code.
import {spawn, spawnSync} from 'node:child_process';
import {mkdirSync, readFileSync} from 'node:fs';
import {createRequire} from 'node:module';
import path from 'node:path';
import {inflateSync} from 'node:zlib';

export function setting(name) {
    const value = process.env[name];
    if (!value) {
        throw new Error(`${name} is not set (the test is run by ctest, which sets it)`);
    }
    return value;
}

export const output = (() => {
    const folder = process.env.QMT_WEB_TEST_OUTPUT ?? path.resolve('web-browser-output');
    mkdirSync(folder, {recursive: true});
    return folder;
})();

export function playwright() {
    const require = createRequire(path.join(setting('QMT_WEB_NODE_MODULES'), 'index.js'));
    return require('playwright-core');
}

// Debian's Chromium, headless, its own fresh profile, nothing fetched in the background.
export async function launchChromium(extraArgs = []) {
    const {chromium} = playwright();
    return chromium.launch({
        executablePath: process.env.QMT_CHROMIUM ?? '/usr/bin/chromium',
        headless: true,
        args: ['--no-sandbox', '--disable-gpu', '--disable-background-networking',
               '--autoplay-policy=no-user-gesture-required', '--use-fake-device-for-media-stream',
               ...extraArgs],
    });
}

// A page that records console errors, uncaught exceptions and requests off its origin.
export async function openPage(browser, origin, address, {scale = 1, init = null, touch = false} = {}) {
    const context = await browser.newContext({
        deviceScaleFactor: scale,
        viewport: {width: 1000, height: 900},
        acceptDownloads: true,
        hasTouch: touch,
    });
    const page = await context.newPage();
    const problems = [];
    page.on('console', (message) => {
        if (message.type() === 'error') {
            problems.push(`console: ${message.text()}`);
        }
    });
    page.on('pageerror', (error) => problems.push(`exception: ${error.message}`));
    page.on('request', (request) => {
        const url = request.url();
        if (!url.startsWith(origin + '/') && !url.startsWith('data:') && !url.startsWith('blob:')) {
            problems.push(`request off the origin: ${url}`);
        }
    });
    if (init !== null) {
        await page.addInitScript(init);
    }
    await page.goto(origin + '/' + address);
    return {page, context, problems};
}

export async function effectReady(page) {
    await page.waitForFunction(() => document.body.dataset.ready === 'true' ||
                                     !document.getElementById('message').hidden,
                               null, {timeout: 20000});
    const message = await page.locator('#message').textContent();
    if (await page.locator('#message').isVisible()) {
        throw new Error(`the page says: ${message}`);
    }
}

export function run(program, args, options = {}) {
    const result = spawnSync(program, args, {encoding: 'utf8', ...options});
    if (result.status !== 0) {
        throw new Error(`${path.basename(program)} ${args.join(' ')} failed (${result.status}): ` +
                        `${result.stderr}${result.error ?? ''}`);
    }
    return result.stdout;
}

// A virtual X server of the run's own, for the native editor's pictures.
export function startXvfb() {
    const xvfb = process.env.QMT_XVFB ?? 'Xvfb';
    return new Promise((resolve, reject) => {
        const server = spawn(xvfb, ['-displayfd', '3', '-screen', '0', '1280x1024x24', '-nolisten', 'tcp'],
                             {stdio: ['ignore', 'ignore', 'pipe', 'pipe']});
        let text = '';
        server.stdio[3].on('data', (data) => {
            text += data;
            if (text.includes('\n')) {
                resolve({display: `:${text.trim()}`, stop: () => server.kill()});
            }
        });
        server.on('error', reject);
        server.on('exit', (code) => reject(new Error(`Xvfb ended (${code})`)));
    });
}

// A 32-bit float WAV: {rate, channels: [Float32Array...]}.
export function readFloatWav(file) {
    const bytes = readFileSync(file);
    const view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
    const id = (at) => bytes.toString('latin1', at, at + 4);
    if (id(0) !== 'RIFF' || id(8) !== 'WAVE') {
        throw new Error(`${file} is no WAV file`);
    }
    let format = null;
    for (let at = 12; at + 8 <= bytes.length;) {
        const size = view.getUint32(at + 4, true);
        if (id(at) === 'fmt ') {
            format = {tag: view.getUint16(at + 8, true), channels: view.getUint16(at + 10, true),
                      rate: view.getUint32(at + 12, true), bits: view.getUint16(at + 22, true)};
            if (format.tag === 0xfffe) {
                format.tag = view.getUint16(at + 32, true);
            }
        } else if (id(at) === 'data') {
            if (format === null || format.tag !== 3 || format.bits !== 32) {
                throw new Error(`${file} is not 32-bit float (${JSON.stringify(format)})`);
            }
            const frames = Math.floor(size / (4 * format.channels));
            const channels = [];
            for (let c = 0; c < format.channels; ++c) {
                const samples = new Float32Array(frames);
                for (let f = 0; f < frames; ++f) {
                    samples[f] = view.getFloat32(at + 8 + 4 * (f * format.channels + c), true);
                }
                channels.push(samples);
            }
            return {rate: format.rate, channels};
        }
        at += 8 + size + (size & 1);
    }
    throw new Error(`${file} has no data`);
}

// An 8-bit RGB or RGBA PNG, not interlaced: {width, height, rgba: Uint8Array}.
export function readPng(source) {
    const bytes = Buffer.isBuffer(source) ? source : readFileSync(source);
    let at = 8;
    let header = null;
    const compressed = [];
    while (at < bytes.length) {
        const length = bytes.readUInt32BE(at);
        const type = bytes.toString('latin1', at + 4, at + 8);
        const body = bytes.subarray(at + 8, at + 8 + length);
        if (type === 'IHDR') {
            header = {width: body.readUInt32BE(0), height: body.readUInt32BE(4), depth: body[8],
                      colour: body[9], interlace: body[12]};
        } else if (type === 'IDAT') {
            compressed.push(body);
        }
        at += 12 + length;
    }
    if (header === null || header.depth !== 8 || ![2, 6].includes(header.colour) || header.interlace) {
        throw new Error(`a PNG this reader does not take: ${JSON.stringify(header)}`);
    }
    const {width, height} = header;
    const channels = header.colour === 6 ? 4 : 3;
    const raw = inflateSync(Buffer.concat(compressed));
    const stride = width * channels;
    const rows = new Uint8Array(height * stride);
    for (let y = 0; y < height; ++y) {
        const filter = raw[y * (stride + 1)];
        const line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
        const out = rows.subarray(y * stride, (y + 1) * stride);
        const previous = y > 0 ? rows.subarray((y - 1) * stride, y * stride) : new Uint8Array(stride);
        for (let x = 0; x < stride; ++x) {
            const a = x >= channels ? out[x - channels] : 0;
            const b = previous[x];
            const c = x >= channels ? previous[x - channels] : 0;
            let predicted = 0;
            if (filter === 1) {
                predicted = a;
            } else if (filter === 2) {
                predicted = b;
            } else if (filter === 3) {
                predicted = (a + b) >> 1;
            } else if (filter === 4) {
                const p = a + b - c;
                const pa = Math.abs(p - a);
                const pb = Math.abs(p - b);
                const pc = Math.abs(p - c);
                predicted = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
            }
            out[x] = (line[x] + predicted) & 0xff;
        }
    }
    const rgba = new Uint8Array(width * height * 4);
    for (let i = 0; i < width * height; ++i) {
        for (let k = 0; k < 3; ++k) {
            rgba[i * 4 + k] = rows[i * channels + k];
        }
        rgba[i * 4 + 3] = channels === 4 ? rows[i * 4 + 3] : 255;
    }
    return {width, height, rgba};
}

// Where two pictures differ: null when they agree, else the count and the first pixel.
export function pictureDifference(a, b) {
    if (a.width !== b.width || a.height !== b.height) {
        return `sizes ${a.width}x${a.height} and ${b.width}x${b.height}`;
    }
    let count = 0;
    let first = null;
    for (let i = 0; i < a.width * a.height; ++i) {
        for (let k = 0; k < 3; ++k) {
            if (a.rgba[i * 4 + k] !== b.rgba[i * 4 + k]) {
                ++count;
                first ??= `(${i % a.width}, ${Math.floor(i / a.width)})`;
                break;
            }
        }
    }
    return count === 0 ? null : `${count} pixels differ, the first at ${first}`;
}
