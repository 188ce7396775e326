// The page's address holds the effect, its program and the values that differ from the
// program's: ?plugin=NAME&program=K&set=I:V,I:V (NAME the effect's lower-case name, values 0
// to 1, programs from 0), so that a sound can be shared as a link.

// The shortest decimal text that reads back as the same 32-bit float: what a host parsing the
// text as a float gets is the value the page holds.
export function valueText(v) {
    const f = Math.fround(v);
    for (let digits = 1; digits <= 9; ++digits) {
        const text = String(Number(f.toPrecision(digits)));
        if (Math.fround(Number(text)) === f) {
            return text;
        }
    }
    return String(f);
}

// Reads the address's search part. Entries that are not index:value with a finite value and a
// whole index are returned in `ignored` for the page to mention.
export function parseAddress(search) {
    const query = new URLSearchParams(search);
    const result = {plugin: query.get('plugin'), program: null, set: [], ignored: []};
    const program = query.get('program');
    if (program !== null) {
        if (/^\d+$/.test(program)) {
            result.program = Number(program);
        } else {
            result.ignored.push(`program=${program}`);
        }
    }
    const set = query.get('set');
    for (const entry of set ? set.split(',') : []) {
        const match = /^(\d+):([-+]?(?:\d+\.?\d*|\.\d+)(?:[eE][-+]?\d+)?)$/.exec(entry.trim());
        // Digits enough to overflow read as infinity: not a value a link can carry.
        if (match === null || !Number.isFinite(Number(match[2]))) {
            result.ignored.push(entry);
            continue;
        }
        result.set.push({index: Number(match[1]), value: Number(match[2])});
    }
    return result;
}

// The search part for the effect, the program and the changed values (sorted by index).
export function formatAddress(plugin, program, set) {
    const parts = [`plugin=${encodeURIComponent(plugin)}`, `program=${program}`];
    if (set.length > 0) {
        const sorted = [...set].sort((a, b) => a.index - b.index);
        parts.push('set=' + sorted.map(({index, value}) => `${index}:${valueText(value)}`).join(','));
    }
    return '?' + parts.join('&');
}
