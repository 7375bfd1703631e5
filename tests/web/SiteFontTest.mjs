// The built site's Mincho draws every character the site can show: each character the game's
// module says the program can show (its own list of texts and the characters of its numbers,
// asked of the very module the site ships), and each of the page's own texts (the text of
// index.html, and the names it gives to pictures and controls). The font's character map is
// read from its WOFF2 here, with node's own Brotli. A text with a character the font was not
// cut for fails here.
//
//   node SiteFontTest.mjs SITE
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import path from 'node:path';
import { pathToFileURL } from 'node:url';
import { brotliDecompressSync } from 'node:zlib';

const site = process.argv[2];
if (!site) throw new Error('usage: node SiteFontTest.mjs SITE');

// ---- the WOFF2's character map ----

// A UIntBase128 of WOFF2's table directory: gives [value, next offset].
function base128(bytes, at) {
    let value = 0;
    for (let i = 0; i < 5; i++) {
        const b = bytes[at++];
        value = value * 128 + (b & 0x7f);
        if (!(b & 0x80)) return [value, at];
    }
    throw new Error('a UIntBase128 longer than five bytes');
}

// The bytes of the table `wanted` (its four-letter tag), from the font's one compressed stream,
// where every table lies whole after the one before it.
function woff2Table(file, wanted) {
    const view = new DataView(file.buffer, file.byteOffset, file.byteLength);
    assert.equal(file.subarray(0, 4).toString('latin1'), 'wOF2', 'a WOFF2 file');
    const tables = view.getUint16(12);
    const compressedLength = view.getUint32(20);
    // The known tags, by the index a table's flags give.
    const known = ('cmap,head,hhea,hmtx,maxp,name,OS/2,post,cvt ,fpgm,glyf,loca,prep,CFF ,VORG,EBDT,EBLC,'
        + 'gasp,hdmx,kern,LTSH,PCLT,VDMX,vhea,vmtx,BASE,GDEF,GPOS,GSUB,EBSC,JSTF,MATH,CBDT,CBLC,COLR,CPAL,'
        + 'SVG ,sbix,acnt,avar,bdat,bloc,bsln,cvar,fdsc,feat,fmtx,fvar,gvar,hsty,just,lcar,mort,morx,opbd,'
        + 'prop,trak,Zapf,Silf,Glat,Gloc,Feat,Sill').split(',');
    let at = 48;
    let offset = 0;
    let found = null;
    for (let t = 0; t < tables; t++) {
        const flags = file[at++];
        let tag = known[flags & 0x3f];
        if ((flags & 0x3f) === 63) {
            tag = file.subarray(at, at + 4).toString('latin1');
            at += 4;
        }
        let length;
        [length, at] = base128(file, at);
        // glyf and loca are transformed unless their version is 3; any other table only when
        // its version is not 0.
        const version = flags >> 6;
        const transformed = tag === 'glyf' || tag === 'loca' ? version !== 3 : version !== 0;
        if (transformed) [length, at] = base128(file, at);
        if (tag === wanted) found = [offset, length];
        offset += length;
    }
    assert.ok(found, `the font has a ${wanted} table`);
    const stream = brotliDecompressSync(file.subarray(at, at + compressedLength));
    return stream.subarray(found[0], found[0] + found[1]);
}

// Every character the cmap maps to a glyph other than the missing one: from its Unicode
// subtable of format 12 where it has one, else of format 4.
function mappedCharacters(cmap) {
    const view = new DataView(cmap.buffer, cmap.byteOffset, cmap.byteLength);
    const subtables = [];
    for (let i = 0; i < view.getUint16(2); i++) {
        const at = 4 + 8 * i;
        const [platform, encoding] = [view.getUint16(at), view.getUint16(at + 2)];
        const offset = view.getUint32(at + 4);
        const unicode = platform === 0 || (platform === 3 && (encoding === 1 || encoding === 10));
        if (unicode) subtables.push({ offset, format: view.getUint16(offset) });
    }
    const mapped = new Set();
    const twelve = subtables.find((s) => s.format === 12);
    if (twelve) {
        const groups = view.getUint32(twelve.offset + 12);
        for (let g = 0; g < groups; g++) {
            const at = twelve.offset + 16 + 12 * g;
            const [first, last, glyph] = [view.getUint32(at), view.getUint32(at + 4), view.getUint32(at + 8)];
            for (let c = first; c <= last; c++) if (glyph + (c - first) !== 0) mapped.add(c);
        }
        return mapped;
    }
    const four = subtables.find((s) => s.format === 4);
    assert.ok(four, 'the cmap has a Unicode subtable of format 4 or 12');
    const segments = view.getUint16(four.offset + 6) / 2;
    const ends = four.offset + 14;
    const starts = ends + 2 * segments + 2;
    const deltas = starts + 2 * segments;
    const ranges = deltas + 2 * segments;
    for (let s = 0; s < segments; s++) {
        const [first, last] = [view.getUint16(starts + 2 * s), view.getUint16(ends + 2 * s)];
        const delta = view.getInt16(deltas + 2 * s);
        const range = view.getUint16(ranges + 2 * s);
        for (let c = first; c <= last && c !== 0xffff; c++) {
            let glyph;
            if (range === 0) glyph = (c + delta) & 0xffff;
            else {
                glyph = view.getUint16(ranges + 2 * s + range + 2 * (c - first));
                if (glyph !== 0) glyph = (glyph + delta) & 0xffff;
            }
            if (glyph !== 0) mapped.add(c);
        }
    }
    return mapped;
}

// ---- what the site can show ----

// The module as the site ships it, run without a page: none of its calls is made.
async function moduleCharacters() {
    const { default: createGame } = await import(pathToFileURL(path.resolve(site, 'kotonohafuda.js')).href);
    const game = await createGame({ wasmBinary: readFileSync(path.join(site, 'kotonohafuda.wasm')), page: {}, sound: {} });
    return game.shownCharacters();
}

// The page's texts: every text node of index.html but its comments, its script and style
// elements and its <noscript>'s markup (taken as the page shows it), and the names it gives
// (alt, aria-label, title).
function pageCharacters() {
    const page = readFileSync(path.join(site, 'index.html'), 'utf8')
        .replace(/<!--[\s\S]*?-->/g, '')
        .replace(/<(script|style)\b[\s\S]*?<\/\1>/g, '');
    let all = [...page.matchAll(/>([^<>]*)</g)].map((m) => m[1]).join('');
    for (const [, , value] of page.matchAll(/\s(alt|aria-label|title)="([^"]*)"/g)) all += value;
    return all;
}

const drawn = (text) => [...new Set(text)].filter((c) => !/[\p{C}\p{Zl}\p{Zp}]/u.test(c));
const cmap = mappedCharacters(woff2Table(readFileSync(path.join(site, 'fonts', 'mincho.woff2')), 'cmap'));
for (const [what, text] of [['the program', await moduleCharacters()], ['the page', pageCharacters()]]) {
    const shown = drawn(text);
    assert.ok(shown.length > 20, `${what} shows some text (${shown.join('')})`);
    const missing = shown.filter((c) => !cmap.has(c.codePointAt(0)));
    assert.deepEqual(missing, [], `the Mincho lacks characters ${what} shows`);
}
console.log(`site font: ok (${cmap.size} characters)`);
