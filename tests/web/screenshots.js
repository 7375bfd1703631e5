// Screenshots of the title, a board and the answer list in each engine, at a desktop size
// (1280 × 800) and a phone size (390 × 844 CSS px at three device pixels to the px), into
// OUT/ENGINE-SIZE-VIEW.png; prints each file, and any error the page wrote to the console.
//   node screenshots.js SITE OUT [ENGINE,...]
import { mkdirSync } from 'node:fs';
import path from 'node:path';
import { engines, launch } from './lib/engines.js';
import { answerListFor, answerListText, messageBox, playStage, pressOk, titleShown } from './lib/player.js';
import { serve, stageTables } from './lib/site.js';

const [site, out, only] = process.argv.slice(2);
if (!site || !out) throw new Error('usage: node screenshots.js SITE OUT [ENGINE,...]');
mkdirSync(out, { recursive: true });
const sizes = { desktop: { width: 1280, height: 800, scale: 1 }, phone: { width: 390, height: 844, scale: 3 } };
const tables = stageTables();
const keep = setInterval(() => {}, 1000);

try {
    for (const engine of (only ?? engines.join(',')).split(',')) {
        for (const [size, viewport] of Object.entries(sizes)) {
            const server = await serve(site);
            const s = await launch(engine, { viewport });
            const shot = async (view) => {
                // The fonts and pictures drawn before the picture is taken.
                await s.eval(() => document.fonts.ready.then(() => new Promise((r) => requestAnimationFrame(() => r(true)))));
                const file = path.join(out, `${engine}-${size}-${view}.png`);
                await s.screenshot(file);
                console.log(file);
            };
            try {
                await s.goto(server.url);
                await titleShown(s);
                await shot('title');
                const { asked } = await playStage(s, 0, tables[0], async (q) => q === 4 && (await shot('board')));
                await pressOk(s, await messageBox(s, 'ゲームオーバー'));
                const shown = await answerListText(s);
                await shot('answers');
                if (shown.value !== answerListFor(asked)) console.error(`${engine} ${size}: the answer list differs`);
                for (const e of await s.consoleErrors()) console.error(`${engine} ${size} console: ${e}`);
            } finally {
                await s.close();
                await server.stop();
            }
        }
    }
} finally {
    clearInterval(keep);
}
