// Screenshots of the title, a board and the answer list in each engine, at a desktop size
// (1280 × 800) and a phone size (390 × 844 CSS px at three device pixels to the px), into
// OUT/ENGINE-SIZE-VIEW.png; and of the title, the start message, a board and the answer list
// on the smallest phone upright with its browser's bars (320 × 460) and across (568 × 320), in
// a frame of that size (OUT/ENGINE-WIDTHxHEIGHT-VIEW.png), as far down as the page scrolls to
// show the view's last control; prints each file, and any error the page
// wrote to the console. With KF_SHOTS_VIEWPORTS=all, the framed views are taken on every
// viewport of the layout's table (lib/frame.js), to hold one page's layout to another's.
//   node screenshots.js SITE OUT [ENGINE,...]
import { mkdirSync } from 'node:fs';
import path from 'node:path';
import { engines, launch } from './lib/engines.js';
import { answerListFor, answerListText, messageBox, playStage, pressOk, titleShown } from './lib/player.js';
import { framedSite, press, showing, sizeFrame, until, viewports } from './lib/frame.js';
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
    for (const engine of (only ?? engines.join(',')).split(',')) {
        for (const viewport of process.env.KF_SHOTS_VIEWPORTS === 'all' ? viewports : [[320, 460], [568, 320]]) {
            const framed = await framedSite(site);
            const s = await launch(engine, { viewport: { width: 1300, height: 860, scale: 1 } });
            const shot = async (view, last) => {
                await s.eval((css) => {
                    const doc = document.getElementById('site').contentDocument;
                    const element = [...doc.querySelectorAll(css)].filter((e) => e.getClientRects().length).at(-1);
                    if (element) element.scrollIntoView({ block: 'end' });
                    return doc.fonts.ready.then(() => new Promise((r) => requestAnimationFrame(() => r(true))));
                }, last);
                const file = path.join(out, `${engine}-${viewport.join('x')}-${view}.png`);
                await s.screenshotOf('#site', file);
                console.log(file);
            };
            try {
                await s.goto(framed.server.url);
                await s.eval(sizeFrame, viewport);
                await until(s, 'the title', showing, '#title button', '初級');
                await shot('title', '#title-credit');
                await s.eval(press, '初級');
                await until(s, 'the start message', showing, 'dialog[open]', 'ゲームスタート');
                await shot('start', 'dialog[open] button');
                await s.eval(press, 'OK');
                await until(s, 'the first question', showing, '#game [aria-label="問題番号"]', '1問目');
                await shot('board', '#game button');
                for (let q = 0; q < 30 && !(await s.eval(showing, 'dialog[open]')); q++) await s.eval(press, 'パス');
                await until(s, 'the end message', showing, 'dialog[open]', 'ゲームオーバー');
                await s.eval(press, 'OK');
                await until(s, 'the answer list', showing, 'dialog[open] textarea');
                await new Promise((r) => setTimeout(r, 300));
                await shot('answers', 'dialog[open] button');
            } finally {
                await s.close();
                await framed.stop();
            }
        }
    }
} finally {
    clearInterval(keep);
}
