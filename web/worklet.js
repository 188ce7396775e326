// The effect in the audio thread. The processor module comes compiled from the page; values,
// programs and the bypass arrive as messages, which the worklet's thread delivers between
// render quanta. process() only copies between the module's buffers and the outputs, whole
// arrays at a time (a copy by the engine, as fast before the worklet's code is optimised as
// after): it allocates nothing, never waits and posts nothing.
import {createProcessor} from './lib/processor.js';

class EffectWorklet extends AudioWorkletProcessor {
    constructor(options) {
        super();
        this.processor = null;
        this.input = null;
        // Views of the module's buffers as long as a quantum, made again only if the quantum's
        // length ever changes.
        this.frames = 0;
        this.inputQuantum = null;
        this.leftQuantum = null;
        this.rightQuantum = null;
        this.bypassed = false;
        // Messages that came before the module was ready, applied in order once it is.
        this.waiting = [];
        this.port.onmessage = (event) => this.receive(event.data);
        createProcessor(options.processorOptions.module, sampleRate).then(
            (processor) => {
                this.processor = processor;
                this.input = processor.inputView();
                this.viewQuanta(128);
                for (const message of this.waiting) {
                    this.apply(message);
                }
                this.waiting = null;
                this.port.postMessage({type: 'ready', maxFrames: processor.maxFrames});
            },
            (error) => this.port.postMessage({type: 'failed', message: String(error)}));
    }

    receive(message) {
        if (this.processor === null) {
            this.waiting.push(message);
        } else {
            this.apply(message);
        }
    }

    apply(message) {
        const processor = this.processor;
        switch (message.type) {
        case 'value':
            processor.setValue(message.index, message.value);
            break;
        case 'values':
            // A program or sound the page chose, then the values that differ from it.
            if (message.program !== undefined) {
                processor.setProgram(message.program);
            }
            if (message.sound !== undefined) {
                processor.loadSound(message.sound);
            }
            for (let i = 0; i < message.values.length; ++i) {
                if (processor.value(i) !== message.values[i]) {
                    processor.setValue(i, message.values[i]);
                }
            }
            break;
        case 'bypass':
            this.bypassed = message.on;
            break;
        case 'report': {
            // The values the audio thread holds, for the page to compare (answered here, in
            // the message handler, never from process()).
            const values = [];
            for (let i = 0; i < processor.parameterCount; ++i) {
                values.push(processor.value(i));
            }
            this.port.postMessage({type: 'values', program: processor.program(), values});
            break;
        }
        }
    }

    viewQuanta(frames) {
        const processor = this.processor;
        this.frames = frames;
        this.inputQuantum = processor.inputView().subarray(0, frames);
        this.leftQuantum = processor.leftView().subarray(0, frames);
        this.rightQuantum = processor.rightView().subarray(0, frames);
    }

    process(inputs, outputs) {
        const output = outputs[0];
        const outLeft = output[0];
        const outRight = output.length > 1 ? output[1] : output[0];
        const frames = outLeft.length;
        const channel = inputs[0].length > 0 ? inputs[0][0] : null;
        if (this.processor === null || frames > this.input.length) {
            for (let f = 0; f < frames; ++f) {
                const x = channel === null ? 0 : channel[f];
                outLeft[f] = x;
                outRight[f] = x;
            }
            return true;
        }
        if (frames !== this.frames) {
            this.viewQuanta(frames);
        }
        if (channel === null) {
            this.inputQuantum.fill(0);
        } else {
            this.inputQuantum.set(channel);
        }
        this.processor.processInPlace(frames);
        if (this.bypassed) {
            // The effect still runs, so that switching back is seamless; the input is heard.
            for (let c = 0; c < output.length; ++c) {
                if (channel === null) {
                    output[c].fill(0);
                } else {
                    output[c].set(channel);
                }
            }
        } else {
            outLeft.set(this.leftQuantum);
            if (outRight !== outLeft) {
                outRight.set(this.rightQuantum);
            }
        }
        return true;
    }
}

registerProcessor('effect', EffectWorklet);
