// Prints, on one line, every character the web edition may draw in its Mincho font.
//
// The site ships only these glyphs of IPAex Mincho (scripts/web.sh), so the list is taken from
// what the site itself holds: the game's module, run here, gives every character the program
// can show from the program's own list of its texts (every window's and box's text, the stage
// tables, the answer list's pieces, the characters of its numbers); and the page's own files
// give their texts: every character beyond ASCII, wherever it stands (a comment costs a glyph
// or two at most), and their ASCII where it stands between tags or inside a string.
//
//   node scripts/web-font-chars.mjs SITE
import { readdirSync, readFileSync } from 'node:fs';
import path from 'node:path';
import { pathToFileURL } from 'node:url';

// The module as built for the page, run without a page: none of its calls is made.
async function moduleCharacters(site) {
    const { default: createGame } = await import(pathToFileURL(path.resolve(site, 'kotonohafuda.js')).href);
    const game = await createGame({ wasmBinary: readFileSync(path.join(site, 'kotonohafuda.wasm')), page: {}, sound: {} });
    return game.shownCharacters();
}

// In the page's files: the text between tags, and quoted strings (attribute values such as
// aria-label, and the texts of its scripts).
const PAGE_TEXT = />([^<>]*)<|"((?:\\.|[^"\\\n])*)"|'((?:\\.|[^'\\\n])*)'|`([^`]*)`/g;
const PAGE_FILE = /\.(html|js|webmanifest|json|css)$/;

function pageCharacters(site) {
    let all = '';
    const files = readdirSync(site, { recursive: true }).map(String).sort();
    for (const name of files) {
        // The module's own file: what it shows comes from the module itself.
        if (!PAGE_FILE.test(name) || name === 'kotonohafuda.js') continue;
        const text = readFileSync(path.join(site, name), 'utf8');
        for (const match of text.matchAll(PAGE_TEXT)) all += match.slice(1).find((g) => g !== undefined);
        all += [...text].filter((c) => c.codePointAt(0) > 0x7f).join('');
    }
    return all;
}

// Only characters that draw or take room (the ideographic space): no controls, no line ends.
function drawn(text) {
    return [...new Set(text)].filter((c) => !/[\p{C}\p{Zl}\p{Zp}]/u.test(c))
        .sort((a, b) => a.codePointAt(0) - b.codePointAt(0));
}

const site = process.argv[2];
if (!site) throw new Error('usage: node scripts/web-font-chars.mjs SITE');
console.log(drawn((await moduleCharacters(site)) + pageCharacters(site)).join(''));
