// The page on phones and desktops alike, in each engine: on every viewport of the table each
// window's controls can be reached (scrolled to, where the viewport is too small, and then not
// covered by anything) and lie apart from each other, and every board button is at least 44 CSS
// px each way. The page runs in a frame of each size on a page of the test's own, so that every
// engine gets a phone's width (WebKit's MiniBrowser keeps its window wider than a phone).
// KF_WEB_SITE and KF_WEB_ENGINES as for play.test.js.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';
import { engines, launch } from './lib/engines.js';
import { framedSite, press, showing, sizeFrame, until, viewports } from './lib/frame.js';

const site = process.env.KF_WEB_SITE;
if (!site) throw new Error('KF_WEB_SITE: the folder of the built site (bash scripts/web.sh prints it)');
const chosen = (process.env.KF_WEB_ENGINES ?? engines.join(',')).split(',').filter(Boolean);

// Runs in the test's page: what is wrong with the window `selector` of the framed page as it is
// drawn now. Each control is scrolled into view and must then be the element under its own
// middle; no two controls may overlap where they draw (by more than the desktop's own one pixel);
// each board button must be 44 CSS px each way.
const problems = (selector) => {
    const doc = document.getElementById('site').contentDocument;
    const win = doc.defaultView;
    const window_ = doc.querySelector(selector);
    if (!window_) return [`no ${selector}`];
    const drawn = (e) => e.getClientRects().length > 0 && win.getComputedStyle(e).visibility !== 'hidden';
    const controls = [...window_.querySelectorAll('button, textarea, p, h1, h2')].filter(drawn);
    const name = (e) => `${e.tagName.toLowerCase()}${e.id ? `#${e.id}` : ''} "${(e.textContent || e.value || '').slice(0, 8)}"`;
    const found = [];
    if (controls.length === 0) found.push(`${selector} shows no control`);
    const boxes = [];
    for (const e of controls) {
        e.scrollIntoView({ block: 'center', inline: 'center' });
        const r = e.getBoundingClientRect();
        const x = Math.min(Math.max(r.left + r.width / 2, 0), doc.documentElement.clientWidth - 1);
        const y = Math.min(Math.max(r.top + r.height / 2, 0), doc.documentElement.clientHeight - 1);
        const hit = doc.elementFromPoint(x, y);
        if (!hit || !(hit === e || e.contains(hit))) found.push(`${name(e)} is out of reach (${hit ? name(hit) : 'nothing'} at its middle)`);
        // What is drawn: a label with no border and no ground draws only its text.
        const style = win.getComputedStyle(e);
        const bare = parseFloat(style.borderTopWidth) === 0 && style.backgroundImage === 'none'
            && /^(transparent|rgba\(0, 0, 0, 0\))$/.test(style.backgroundColor);
        const range = doc.createRange();
        range.selectNodeContents(e);
        const d = bare ? range.getBoundingClientRect() : r;
        if (d.width > 0 && d.height > 0)
            boxes.push({ e, left: d.left + win.scrollX, top: d.top + win.scrollY, right: d.right + win.scrollX, bottom: d.bottom + win.scrollY });
    }
    for (let i = 0; i < boxes.length; i++) {
        for (let j = i + 1; j < boxes.length; j++) {
            const [a, b] = [boxes[i], boxes[j]];
            if (a.e.contains(b.e) || b.e.contains(a.e)) continue;
            const w = Math.min(a.right, b.right) - Math.max(a.left, b.left);
            const h = Math.min(a.bottom, b.bottom) - Math.max(a.top, b.top);
            // The desktop's own windows let a label's line meet the box below it by a pixel.
            if (w > 2 && h > 2) found.push(`${name(a.e)} and ${name(b.e)} overlap (${w.toFixed(1)} × ${h.toFixed(1)} CSS px)`);
        }
    }
    for (const b of window_.querySelectorAll('#board button')) {
        const r = b.getBoundingClientRect();
        if (r.width < 44 - 1e-3 || r.height < 44 - 1e-3) {
            found.push(`a board button is ${r.width.toFixed(1)} × ${r.height.toFixed(1)} CSS px`);
            break;
        }
    }
    win.scrollTo(0, 0);
    return found;
};

// Every viewport of the table, for the window up now.
async function everyViewport(s, selector) {
    const found = [];
    for (const viewport of viewports) {
        await s.eval(sizeFrame, viewport);
        for (const p of await s.eval(problems, selector)) found.push(`${viewport.join(' × ')}: ${selector}: ${p}`);
    }
    return found;
}

for (const engine of chosen) {
    describe(engine, { concurrency: 1 }, () => {
        test('every window on every viewport: each control reachable and apart, each board button at least 44 CSS px', async () => {
            const framed = await framedSite(site);
            const s = await launch(engine, { viewport: { width: 1300, height: 860, scale: 1 } });
            try {
                await s.goto(framed.server.url);
                await s.eval(sizeFrame, viewports[0]);
                await until(s, 'the title', showing, '#title button', '初級');
                const found = await everyViewport(s, '#title');

                await s.eval(press, '初級');
                await until(s, 'the start message', showing, 'dialog[open]', 'ゲームスタート');
                found.push(...await everyViewport(s, 'dialog[open]'));
                await s.eval(press, 'OK');
                await until(s, 'the first question', showing, '#game [aria-label="問題番号"]', '1問目');
                found.push(...await everyViewport(s, '#game'));

                for (let q = 0; q < 30 && !(await s.eval(showing, 'dialog[open]')); q++) await s.eval(press, 'パス');
                await until(s, 'the end message', showing, 'dialog[open]', 'ゲームオーバー');
                found.push(...await everyViewport(s, 'dialog[open]'));
                await s.eval(press, 'OK');
                await until(s, 'the answer list', showing, 'dialog[open] textarea');
                found.push(...await everyViewport(s, 'dialog[open]'));
                assert.deepEqual(found, []);

                // The desktop's layout wherever it fits across; nothing scrolls on a desktop.
                await s.eval(sizeFrame, [1280, 800]);
                assert.deepEqual(await s.eval(() => {
                    const doc = document.getElementById('site').contentDocument;
                    return [doc.documentElement.dataset.layout, doc.documentElement.scrollHeight <= doc.documentElement.clientHeight];
                }), ['desktop', true]);
                assert.deepEqual(await s.consoleErrors(), [], 'no errors on the console');
            } finally {
                await s.close();
                await framed.stop();
            }
        });
    });
}
